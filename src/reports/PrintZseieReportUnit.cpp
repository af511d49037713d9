/*
 * Prints three reports on waste electrical equipment, each by the same path: StartZseieReport
 * loads the template and sets the variables, the returned values are bound to the resource
 * queries, and the results go to the named report data sets and to the DOC export. Two of the
 * reports cover a chosen half-year and merge six range queries into one group table, blanking the
 * group name and mostly the masses on repeated rows. The third covers the whole period and passes
 * its query results on directly.
 */
#include "PrintZseieReportUnit.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CardReportUtils.h"
#include "DataUnit.h"
#include "ProgramUtils.h"
#include "ReportFormat.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"

namespace {

// Group 90066 is split over two of the range queries: each of its rows
// carries the masses of its own query.
constexpr int kZrSplitGroup = 90066;

// The reports before 2018 list the kinds of the built-in catalogue in six
// ranges, in this order: above and below two ids, or one of two more.
struct TZseieKindRange
{
    // A 0 stands for an unused id. With above and below both 0 no id can match the pair, so the
    // fifth range takes just 90067 and 90072.
    int above, below, also, also2;
};
// The rows are printed in this order. Repeated groups are found by comparing neighbouring rows, so
// reordering the ranges can also change where names and masses appear.
constexpr TZseieKindRange kZseieKindRanges[] = {{0, 90033, 0, 0},     {90033, 90057, 0, 0}, {90057, 90066, 90114, 0},
                                                {90067, 90072, 0, 0}, {0, 0, 90067, 90072}, {90073, 90114, 0, 0}};

// The group rows of one range of kinds.
std::shared_ptr<TReportQuery> ZseieGroupRows(IReportHost &host, const QString &resource, QVariantMap values,
                                             const TZseieKindRange &range)
{
    // The map is taken by value, so the ids of one range never reach the caller's map or the next
    // range.
    values.insert(QStringLiteral("kind_above"), range.above);
    values.insert(QStringLiteral("kind_below"), range.below);
    values.insert(QStringLiteral("kind_also"), range.also);
    values.insert(QStringLiteral("kind_also2"), range.also2);
    return BoundResourceQuery(host, resource, values);
}

// One decimal with a thousands separator. A null value converts to 0 and prints as a zero mass;
// blank cells come from not calling this at all.
QString ZrMassText(const QVariant &kg)
{
    return FormatFloat(QStringLiteral("#,##0.0"), kg.toDouble());
}

// Gives a null QVariant for an unknown column or a row past the end, which callers then read as 0
// or as empty text.
QVariant ZrField(const TReportDataSet &set, int row, const char *name)
{
    const int index = set.FieldIndex(QLatin1String(name));
    return index >= 0 && row < set.RecordCount() ? set.Value(row, index) : QVariant();
}

// The start every WEEE report shares: the built-in template and its DOC
// form, the report variables, and the values its queries bind (the dates only
// with a range).
QVariantMap StartZseieReport(TReportFlow &flow, const QString &form, const TZseieReportParameter &parameter,
                             const QString &semester, const std::pair<QDate, QDate> &range)
{
    // Company and period are read straight from this context, so both have to be set.
    const TWorkingContext &context = CardPrintContext();
    TReport &report = flow.Report();
    flow.LoadTemplate(form);
    flow.SetDocTemplate(form + QStringLiteral(".rtf"));
    report.SetVariable(QStringLiteral("company_id"), context.CurrentCompany->Id);
    report.SetVariable(QStringLiteral("period_id"), context.CurrentPeriod->Id);
    FillStandardReportVariables(report);
    report.SetVariable(QStringLiteral("person_id"), parameter.PersonId);
    report.SetVariable(QStringLiteral("semester"), semester);
    QVariantMap values{{QStringLiteral("company_id"), context.CurrentCompany->Id},
                       {QStringLiteral("period_id"), context.CurrentPeriod->Id},
                       {QStringLiteral("person_id"), parameter.PersonId}};
    // The report receives the dates as text, the queries as QDate. Two invalid dates mean no
    // range, and then neither the variables nor the query values get date entries.
    if (range.first.isValid()) {
        report.SetVariable(QStringLiteral("date_from"), DateCellText(range.first));
        report.SetVariable(QStringLiteral("date_to"), DateCellText(range.second));
        values.insert(QStringLiteral("date_from"), range.first);
        values.insert(QStringLiteral("date_to"), range.second);
    }
    return values;
}

// The half-year reports: "I", "II", or no label without a half-year.
QString ZseieSemester(int choice)
{
    return choice == 0 ? QStringLiteral("I") : choice == 1 ? QStringLiteral("II") : QString();
}

std::pair<QDate, QDate> ZseieHalfYearOfPeriod(int choice)
{
    const TPeriod &period = *CardPrintContext().CurrentPeriod;
    return ZseieHalfYearRange(choice, period.date_from, period.date_to);
}

} // namespace

// For a period of 1 January to 31 December 2019, choice 0 gives 1 January to 30 June and choice 1
// gives 1 July to 31 December. The middle dates take their year from the start of the period.
// Another choice returns two invalid dates, which StartZseieReport treats as no range.
std::pair<QDate, QDate> ZseieHalfYearRange(int choice, const QDate &periodFrom, const QDate &periodTo)
{
    if (choice == 0)
        return {periodFrom, QDate(periodFrom.year(), 6, 30)};
    if (choice == 1)
        return {QDate(periodFrom.year(), 7, 1), periodTo};
    return {};
}

void PrintZrReport(TZseieReportParameter &parameter, IReportHost &host)
{
    TReportFlow flow(host);
    const QString semester = ZseieSemester(parameter.PeriodChoice);
    const QVariantMap values = StartZseieReport(flow, QStringLiteral("zr"), parameter, semester,
                                                ZseieHalfYearOfPeriod(parameter.PeriodChoice));
    const auto firm = BoundResourceQuery(host, QStringLiteral("SQL_ZR1"), values);
    const auto points = BoundResourceQuery(host, QStringLiteral("SQL_ZR2"), values);
    const auto person = BoundResourceQuery(host, QStringLiteral("SQL_ZR9"), values);
    // the groups of the 2018 classification follow the kinds of the catalogue
    const auto groups2018 = BoundResourceQuery(host, QStringLiteral("SQL_ZSEIE_18_3"), values);
    auto groups = host.CreateClientDataSet();
    for (const char *field : {"group_desc", "kind_desc"})
        groups->AddField(QLatin1String(field), TReportFieldType::String, 1000);
    // The masses are text columns here, so a repeated row can show an empty cell instead of a
    // zero.
    for (const char *field : {"received_mass1", "received_mass2", "given_mass"})
        groups->AddField(QLatin1String(field), TReportFieldType::String, 10);
    // Declared outside the range loop, so a group that continues into the next range is still
    // recognised. The -1 makes the first row open a group, as long as no group has that id.
    int lastGroup = -1;
    for (const TZseieKindRange &kinds : kZseieKindRanges) {
        const auto query = ZseieGroupRows(host, QStringLiteral("SQL_ZR_GROUPS"), values, kinds);
        for (int r = 0; r < query->RecordCount(); ++r) {
            const int group = ZrField(*query, r, "group_id").toInt();
            QString groupDesc, mass1, mass2, given;
            // Rows of an ordinary group 5, 5 print name and masses once, then a row with the kind
            // only. Rows of 90066, 90066 print the name once but the masses on both.
            if (group != lastGroup || lastGroup == kZrSplitGroup) {
                if (group != lastGroup)
                    groupDesc = ZrField(*query, r, "group_desc").toString();
                lastGroup = group;
                mass1 = ZrMassText(ZrField(*query, r, "received_mass1"));
                mass2 = ZrMassText(ZrField(*query, r, "received_mass2"));
                given = ZrMassText(ZrField(*query, r, "given_mass"));
            }
            groups->AppendRow({groupDesc, ZrField(*query, r, "kind_desc").toString(), mass1, mass2, given});
        }
    }
    // Carries the half-year label to the DOC form as a one-row table; the report has it as the
    // variable semester.
    auto halfYear = host.CreateClientDataSet();
    halfYear->AddField(QStringLiteral("semester"), TReportFieldType::String, 2);
    halfYear->AppendRow({semester});
    TReport &report = flow.Report();
    report.SetDataSet(QStringLiteral("Firm"), firm);
    report.SetDataSet(QStringLiteral("Points"), points);
    report.SetDataSet(QStringLiteral("Groups"), groups);
    report.SetDataSet(QStringLiteral("Groups2018"), groups2018);
    report.SetDataSet(QStringLiteral("Person"), person);
    // The DOC form does not get groups2018; that set goes to the report alone.
    SetDocDataSets(host, {firm, points, groups, halfYear, person});
    flow.Output(QString(), false);
    flow.Finish();
}

void PrintZseie18Report(TZseieReportParameter &parameter, IReportHost &host)
{
    TReportFlow flow(host);
    // The whole period is used and PeriodChoice is not read, hence the "-" in place of a half-year
    // label.
    const TPeriod &period = *CardPrintContext().CurrentPeriod;
    const QVariantMap values = StartZseieReport(flow, QStringLiteral("zseie_18"), parameter, QStringLiteral("-"),
                                                {period.date_from, period.date_to});
    TReport &report = flow.Report();
    // Slot 0 stays empty so that the index equals the number in the resource name.
    std::shared_ptr<TReportQuery> queries[12];
    for (int n = 1; n <= 11; ++n)
        queries[n] = BoundResourceQuery(host, QStringLiteral("SQL_ZSEIE_18_%1").arg(n), values);
    // Matched to the queries by index: query 5 becomes "Plants". The null entry pairs with the
    // empty slot 0 and is not read, as the loops start at 1.
    const char *const names[] = {nullptr,    "Firm",   "Person",   "Groups",    "Points",   "Plants",
                                 "Received", "Reused", "Recycled", "Recovered", "Disposed", "Parts"};
    for (int n = 1; n <= 11; ++n)
        report.SetDataSet(QLatin1String(names[n]), queries[n]);
    // the plants' part only for a company that processes equipment
    report.SetPageVisible(2, queries[5]->RecordCount() > 0);
    // The plants' query goes to the DOC form even when its page is hidden in the report.
    SetDocDataSets(host, {queries[1], queries[2], queries[3], queries[4], queries[5], queries[6], queries[7],
                          queries[8], queries[9], queries[10], queries[11]});
    flow.Output(QString(), false);
    flow.Finish();
}

void PrintPzseieReport(TZseieReportParameter &parameter, IReportHost &host)
{
    TReportFlow flow(host);
    const QString semester = ZseieSemester(parameter.PeriodChoice);
    const QVariantMap values = StartZseieReport(flow, QStringLiteral("pzseie"), parameter, semester,
                                                ZseieHalfYearOfPeriod(parameter.PeriodChoice));
    // Only slots 1 and 8 to 11 are filled, numbered like their resources; the others stay null and
    // must not be passed on.
    std::shared_ptr<TReportQuery> queries[12];
    for (int n : {1, 8, 9, 10, 11})
        queries[n] = BoundResourceQuery(host, QStringLiteral("SQL_ZPZR%1").arg(n), values);
    auto halfYear = host.CreateClientDataSet();
    halfYear->AddField(QStringLiteral("semester"), TReportFieldType::String, 5);
    halfYear->AppendRow({semester});
    auto groups = host.CreateClientDataSet();
    for (const char *field : {"group_desc", "kind_desc"})
        groups->AddField(QLatin1String(field), TReportFieldType::String, 200);
    for (const char *field : {"received_mass", "recycled_mass", "parts_mass"})
        groups->AddField(QLatin1String(field), TReportFieldType::Float);
    // Groups are told apart by their description here, not by id, so neighbouring rows with equal
    // descriptions count as one group, also across two ranges.
    QString lastGroup;
    for (const TZseieKindRange &kinds : kZseieKindRanges) {
        const auto query = ZseieGroupRows(host, QStringLiteral("SQL_ZPZR_GROUPS"), values, kinds);
        for (int r = 0; r < query->RecordCount(); ++r) {
            const QString group = ZrField(*query, r, "group_desc").toString();
            const QVariant kind = ZrField(*query, r, "kind_desc");
            if (group != lastGroup) {
                lastGroup = group;
                // The first row of a group carries its name and masses, kept as numbers. There is
                // no exception for group 90066 as in PrintZrReport.
                groups->AppendRow({group, kind, ZrField(*query, r, "received_mass"),
                                   ZrField(*query, r, "recycled_mass"), ZrField(*query, r, "parts_mass")});
            } else {
                // Null values leave the mass cells empty; zeros would print as real masses.
                groups->AppendRow({QString(), kind, QVariant(), QVariant(), QVariant()});
            }
        }
    }
    TReport &report = flow.Report();
    report.SetDataSet(QStringLiteral("Firm"), queries[1]);
    report.SetDataSet(QStringLiteral("Groups"), groups);
    report.SetDataSet(QStringLiteral("Recycled"), queries[8]);
    report.SetDataSet(QStringLiteral("Recovered"), queries[9]);
    report.SetDataSet(QStringLiteral("Disposed"), queries[10]);
    report.SetDataSet(QStringLiteral("Person"), queries[11]);
    SetDocDataSets(host, {halfYear, queries[1], groups, queries[8], queries[9], queries[10], queries[11]});
    flow.Output(QString(), false);
    flow.Finish();
}
