/*
 * Builds the printout of one KEZSEiE card, with its form picked by the era of the current period.
 * PrintKezseieReport drives the run: it empties the DOC export, loads the form, sets the
 * variables, gathers eight data sets and hands the same sets to the report and to the DOC export
 * before the output. KezseieCollected, KezseieManaged and KezseieKinds bind the same range values
 * and turn query records into rows of ready text. Those rows are filled by position, so a change
 * in a field table must be matched by the row indexes in the function that fills it.
 */
#include "PrintKezseieReportUnit.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "CardReportUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ProgramUtils.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"

#include <QLocale>
#include <map>

namespace {

// The masses of the forms: 4 decimals, an empty cell for nothing.
QString KezseieMassText(double mass)
{
    // The locale is built once and gives a decimal comma: 12.5 becomes "12,5000". The test below
    // looks at the unrounded mass, so 0.00001 still prints as "0,0000", while zero and negative
    // masses give an empty cell.
    static const QLocale polish(QLocale::Polish);
    return mass > 0 ? polish.toString(mass, 'f', 4) : QString();
}

QVariantMap KezseieRangeValues(const TKeZseieReportParameter &parameter)
{
    // The upper bound goes in as the day after DateTo (31 March gives 1 April), the form a strict
    // "less than" needs to take in the whole last day. The names here must match the parameters of
    // the range queries.
    return {{QStringLiteral("kezseie_id"), parameter.KezseieId},
            {QStringLiteral("from_date"), parameter.DateFrom.date()},
            {QStringLiteral("to_next"), parameter.DateTo.date().addDays(1)},
            {QStringLiteral("print_kinds"), parameter.PrintKinds ? 1 : 0}};
}

QVariant KezseieField(const TReportQuery &query, int row, const char *name)
{
    // Source columns are looked up by name, so their order in the SQL is free; the output rows, in
    // contrast, depend on position.
    return query.Value(row, query.FieldIndex(QLatin1String(name)));
}

QString PersonText(const TKeZseieReportParameter &parameter)
{
    // A report without a person is allowed and leaves the person column and variable empty.
    return parameter.Person ? parameter.Person->name.text() + QLatin1Char(' ') + parameter.Person->surname.text()
                            : QString();
}

// The month text of a monthly card, else the date.
QString KezseieDateText(bool monthly, const QString &month, const QDate &date)
{
    return monthly ? month : DateCellText(date);
}

// The order is the index used in KezseieCollected: 3 and 4 hold the received masses, 5 and 6 their
// numbers, 7 and 8 the transfer card, 9 the managed mass, 10 the person. The fields are text
// because dates and masses arrive already formatted.
const TCardReportField kCollectedFields[] = {
    {"date", TReportFieldType::String, 12},
    {"type", TReportFieldType::String, 2},
    {"code", TReportFieldType::String, 10},
    {"com_received_mass_1", TReportFieldType::String, 20},
    {"com_received_mass_2", TReportFieldType::String, 20},
    {"com_received_number_1", TReportFieldType::String, 50},
    {"com_received_number_2", TReportFieldType::String, 50},
    {"com_kpo_mass", TReportFieldType::String, 20},
    {"com_kpo_number", TReportFieldType::String, 50},
    {"com_manage_mass", TReportFieldType::String, 50},
    {"person", TReportFieldType::String, 40},
};

// ManagedRow and the monthly sums fill these by index: 3 is the produced mass, 4 the managed mass
// with its symbol in 5 or 6, 7 and 8 the two masses of parts, 9 to 11 the transfer, 12 the person.
const TCardReportField kManagedFields[] = {
    {"date", TReportFieldType::String, 12},
    {"type", TReportFieldType::String, 2},
    {"code", TReportFieldType::String, 10},
    {"com_produced_mass", TReportFieldType::String, 20},
    {"com_manage_mass", TReportFieldType::String, 20},
    {"com_r_symbol", TReportFieldType::String, 20},
    {"com_d_symbol", TReportFieldType::String, 20},
    {"com_parts_mass", TReportFieldType::String, 20},
    {"com_zseie_to_use_mass", TReportFieldType::String, 20},
    {"com_kpo_mass", TReportFieldType::String, 20},
    {"com_kpo_number", TReportFieldType::String, 255},
    {"com_kpo_date", TReportFieldType::String, 12},
    {"person", TReportFieldType::String, 40},
};

// Unlike the other two tables this one has no type column at index 1, so AppendEmptyRow does not
// fit it, and a range without kinds leaves the table empty.
const TCardReportField kKindFields[] = {
    {"pname", TReportFieldType::String, 300}, {"zname", TReportFieldType::String, 300},
    {"mass1", TReportFieldType::String, 20},  {"mass2", TReportFieldType::String, 20},
    {"mass3", TReportFieldType::String, 20},  {"mass4", TReportFieldType::String, 20},
};

// An empty row of the data set but its type "0": a table without lines prints one empty line.
void AppendEmptyRow(TMemoryDataSet &data, int fields)
{
    // The cells start as empty strings, and index 1 must be the type column, so the caller's table
    // needs at least two fields.
    QVariantList row(fields, QString());
    row[1] = QStringLiteral("0");
    data.AppendRow(row);
}

// Makes one row for each query record; the type decides which cells beyond date, type and person
// get a value.
std::shared_ptr<TMemoryDataSet> KezseieCollected(IReportHost &host, const TKeZseieReportParameter &parameter)
{
    auto data = CreateCardReportDataSet(host, kCollectedFields);
    const auto query = BoundResourceQuery(host, QStringLiteral("SQL_KEZSEIE5"), KezseieRangeValues(parameter));
    const QString person = PersonText(parameter);
    for (int r = 0; r < query->RecordCount(); ++r) {
        const int type = KezseieField(*query, r, "type").toInt();
        const bool received = type == 1 || type == 2;
        // A receipt is monthly by itself (type 1) or by its transfer card.
        const bool monthly = type == 1 ? KezseieField(*query, r, "monthly").toInt() != 0
                                       : KezseieField(*query, r, "kpo_monthly").toInt() != 0;
        // The month text must come from the same source as the flag above: the entry's own columns
        // for type 1, the transfer card's for the other types.
        const QString month =
            (type == 1 ? KezseieField(*query, r, "month") : KezseieField(*query, r, "kpo_month")).toString();
        QVariantList row(std::size(kCollectedFields), QString());
        row[0] = KezseieDateText(monthly, month, KezseieField(*query, r, "date").toDate());
        row[1] = QString::number(type);
        const double mass = KezseieField(*query, r, "mass").toDouble();
        // The origin is an offset between paired columns. With zseie_type 1 a receipt puts its
        // mass in row[4] and its number in row[6]; with another value they go to row[3] and
        // row[5].
        const int origin = KezseieField(*query, r, "zseie_type").toInt() == 1 ? 1 : 0;
        if (received || type == 11) {
            row[3 + origin] = KezseieMassText(mass);
            QString number;
            // The number cell says where the equipment came from: voivodship and address for type
            // 11, the letter "Z" for a receipt without obligation, else the number of the received
            // card.
            if (type == 11)
                number = KezseieField(*query, r, "dep_voivodship").toString() + QLatin1Char(' ') +
                         KezseieField(*query, r, "dep_address").toString();
            else if (KezseieField(*query, r, "no_obligation").toInt() != 0)
                number = QStringLiteral("Z");
            else
                number = KezseieField(*query, r, "received_card").toString();
            // Trimming removes the joining space that stays when the voivodship or the address is
            // empty.
            row[5 + origin] = number.trimmed();
        } else if (type == 3) {
            // A transfer shows the mass of its card, kpo_mass, and not the entry's own mass that
            // types 1, 2, 4 and 11 use.
            row[7] = KezseieMassText(KezseieField(*query, r, "kpo_mass").toDouble());
            row[8] = KezseieField(*query, r, "kpo_number").toString();
        } else if (type == 4) {
            row[9] = KezseieMassText(mass);
        }
        row[10] = person;
        data->AppendRow(row);
    }
    // The check comes after the loop, so the placeholder row appears only when the range has no
    // entries.
    if (data->RecordCount() == 0)
        AppendEmptyRow(*data, int(std::size(kCollectedFields)));
    return data;
}

// One waste entry as a row; `date` is the text of its date column.
QVariantList ManagedRow(const TReportQuery &query, int r, const QString &person)
{
    const int type = KezseieField(query, r, "type").toInt();
    QVariantList row(std::size(kManagedFields), QString());
    // The monthly flag is read from the transfer card for all types here; there is no exception by
    // type as in KezseieCollected.
    const bool monthly = KezseieField(query, r, "kpo_monthly").toInt() != 0;
    row[0] = KezseieDateText(monthly, KezseieField(query, r, "kpo_month").toString(),
                             KezseieField(query, r, "date").toDate());
    row[1] = QString::number(type);
    row[2] = KezseieField(query, r, "code").toString();
    // A type fills its own columns and the rest stay empty strings. A type not listed still gives
    // a row with date, type, code and person.
    switch (type) {
    case 5:
        row[3] = KezseieMassText(KezseieField(query, r, "produced_mass").toDouble());
        break;
    case 6:
    case 7:
        row[4] = KezseieMassText(KezseieField(query, r, "managed_mass").toDouble());
        // Type 6 writes its R symbol to column 5 and type 7 its D symbol to column 6; the mass
        // column is shared.
        row[type == 6 ? 5 : 6] = KezseieField(query, r, type == 6 ? "r_symbol" : "d_symbol").toString();
        break;
    case 8:
        // Types 8 and 9 read the same parts_mass and differ only in the target: type 8 goes to
        // column 8, type 9 to column 7.
        row[8] = KezseieMassText(KezseieField(query, r, "parts_mass").toDouble());
        break;
    case 9:
        row[7] = KezseieMassText(KezseieField(query, r, "parts_mass").toDouble());
        break;
    case 10:
        row[9] = KezseieMassText(KezseieField(query, r, "kpo_mass").toDouble());
        row[10] = KezseieField(query, r, "kpo_number").toString();
        row[11] = DateCellText(KezseieField(query, r, "kpo_date").toDate());
        break;
    case 12:
        // This type takes given_mass and puts a fixed text in place of a card number, so the card
        // date in column 11 stays empty.
        row[9] = KezseieMassText(KezseieField(query, r, "given_mass").toDouble());
        row[10] = QStringLiteral("Wywóz poza RP");
        break;
    default:
        break;
    }
    row[12] = person;
    return row;
}

// Without MonthSum the entries are copied in query order. With it the same query rows are scanned
// again for each month, so the rows come out grouped by month whatever order the query gave.
std::shared_ptr<TMemoryDataSet> KezseieManaged(IReportHost &host, const TKeZseieReportParameter &parameter)
{
    auto data = CreateCardReportDataSet(host, kManagedFields);
    const auto query = BoundResourceQuery(host, QStringLiteral("SQL_KEZSEIE2"), KezseieRangeValues(parameter));
    const QString person = PersonText(parameter);
    if (!parameter.MonthSum) {
        for (int r = 0; r < query->RecordCount(); ++r)
            data->AppendRow(ManagedRow(*query, r, person));
    } else {
        // Each month: the produced waste summed per code, then the month's other entries.
        for (int month = 1; month <= 12; ++month) {
            // The map adds up masses of the same code and keeps the codes sorted: two entries of
            // 1.5 and 2.0 under one code give a single row with "3,5000".
            std::map<QString, double> produced;
            for (int r = 0; r < query->RecordCount(); ++r)
                if (KezseieField(*query, r, "type").toInt() == 5 &&
                    KezseieField(*query, r, "date").toDate().month() == month)
                    produced[KezseieField(*query, r, "code").toString()] +=
                        KezseieField(*query, r, "produced_mass").toDouble();
            for (const auto &[code, mass] : produced) {
                // A code whose sum is not above zero gets no row at all, whereas the plain listing
                // would keep its entries with an empty mass.
                if (!(mass > 0))
                    continue;
                QVariantList row(std::size(kManagedFields), QString());
                // A summed row stands for several entries, so it carries the month name in place
                // of a date.
                row[0] = MonthNameOfNumber(month).toLower();
                row[1] = QStringLiteral("5");
                row[2] = code;
                row[3] = KezseieMassText(mass);
                row[12] = person;
                data->AppendRow(row);
            }
            // Type 5 must stay excluded here, or produced waste would show once in the sums and
            // again line by line.
            for (int r = 0; r < query->RecordCount(); ++r)
                if (KezseieField(*query, r, "type").toInt() != 5 &&
                    KezseieField(*query, r, "date").toDate().month() == month)
                    data->AppendRow(ManagedRow(*query, r, person));
        }
    }
    if (data->RecordCount() == 0)
        AppendEmptyRow(*data, int(std::size(kManagedFields)));
    return data;
}

// The kinds of equipment with their masses; `totals` gets the four column sums.
std::shared_ptr<TMemoryDataSet> KezseieKinds(IReportHost &host, const TKeZseieReportParameter &parameter,
                                             double (&totals)[4])
{
    auto data = CreateCardReportDataSet(host, kKindFields);
    const auto query = BoundResourceQuery(host, QStringLiteral("SQL_KEZSEIE10"), KezseieRangeValues(parameter));
    // Holds the parentid of the previous row, so the query has to deliver rows of one group next
    // to each other: parents 7, 7, 9 print the name, a blank and the next name. A first row with
    // parentid 0 equals the start value and prints no name.
    int group = 0;
    for (int r = 0; r < query->RecordCount(); ++r) {
        // The sums use the raw numbers and not the rounded cell texts, so rounding does not build
        // up. They are added to what the caller passes, which must start at zero.
        for (int i = 0; i < 4; ++i)
            totals[i] += KezseieField(*query, r, QStringLiteral("mass%1").arg(i + 1).toLatin1().constData()).toDouble();
        const int parent = KezseieField(*query, r, "parentid").toInt();
        // The group's name only on its first line.
        data->AppendRow({parent == group ? QString() : KezseieField(*query, r, "pname").toString(),
                         KezseieField(*query, r, "zname").toString(),
                         KezseieMassText(KezseieField(*query, r, "mass1").toDouble()),
                         KezseieMassText(KezseieField(*query, r, "mass2").toDouble()),
                         KezseieMassText(KezseieField(*query, r, "mass3").toDouble()),
                         KezseieMassText(KezseieField(*query, r, "mass4").toDouble())});
        group = parent;
    }
    return data;
}

} // namespace

QString KezseieReportTemplate(int era)
{
    // Eras of 1 and below share the first form and anything above 2 gets the last one, so no era
    // is left without a template.
    if (era <= 1)
        return QStringLiteral("kezseie_11");
    return era == 2 ? QStringLiteral("kezseie_15") : QStringLiteral("kezseie_19");
}

void PrintKezseieReport(TKeZseieReportParameter &parameter, IReportHost &host)
{
    // The company, department and period are used below without a test, so the context must have
    // all three selected by this point.
    const TWorkingContext &context = CardPrintContext();
    // Data sets of an earlier printout are dropped before the new ones are registered by
    // SetDocDataSets.
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    // One name serves both outputs: "kezseie_15" is the report template and "kezseie_15.rtf" the
    // DOC form.
    const QString form = KezseieReportTemplate(PeriodEra(*context.CurrentPeriod));
    flow.LoadTemplate(form);
    flow.SetDocTemplate(form + QStringLiteral(".rtf"));
    report.SetVariable(QStringLiteral("company_id"), context.CurrentCompany->Id);
    report.SetVariable(QStringLiteral("department_id"), context.CurrentDepartment->Id);
    report.SetVariable(QStringLiteral("period_id"), context.CurrentPeriod->Id);
    report.SetVariable(QStringLiteral("kezseie_id"), parameter.KezseieId);
    report.SetVariable(QStringLiteral("from_date"), DateCellText(parameter.DateFrom));
    report.SetVariable(QStringLiteral("to_date"), DateCellText(parameter.DateTo));
    report.SetVariable(QStringLiteral("Person"), PersonText(parameter));
    // The form gets -1 for true, as text here and as a number for "monthly", while the queries get
    // 1 for the same print_kinds setting.
    report.SetVariable(QStringLiteral("print_kinds"),
                       parameter.PrintKinds ? QStringLiteral("-1") : QStringLiteral("0"));
    report.SetVariable(QStringLiteral("monthly"), parameter.MonthSum ? -1 : 0);
    const QVariantMap values{{QStringLiteral("kezseie_id"), parameter.KezseieId},
                             {QStringLiteral("company_id"), context.CurrentCompany->Id},
                             {QStringLiteral("department_id"), context.CurrentDepartment->Id}};
    const auto card = BoundResourceQuery(host, QStringLiteral("SQL_KEZSEIE3"), values);
    const auto place = BoundResourceQuery(host, QStringLiteral("SQL_KEZSEIE4"), values);
    // The activities from the source the setting "keo_activity" chooses; none for another mode.
    const int mode = DataDao()->GetKeoActivityMode();
    std::shared_ptr<TReportDataSet> activity;
    // The query number is 6 plus the mode, so modes 0 to 3 use SQL_KEZSEIE6 to SQL_KEZSEIE9; mode
    // 2 runs SQL_KEZSEIE8.
    if (mode >= 0 && mode <= 3) {
        activity = BoundResourceQuery(host, QStringLiteral("SQL_KEZSEIE%1").arg(6 + mode), values);
    } else {
        // An empty set with four activity columns keeps "Activity" bound for any other mode, so
        // the steps below need no special case.
        static const TCardReportField kNoActivity[] = {{"produce", TReportFieldType::Integer, 0},
                                                       {"collect", TReportFieldType::Integer, 0},
                                                       {"recycle", TReportFieldType::Integer, 0},
                                                       {"dispose", TReportFieldType::Integer, 0}};
        activity = CreateCardReportDataSet(host, kNoActivity);
    }
    const auto collected = KezseieCollected(host, parameter);
    const auto managed = KezseieManaged(host, parameter);
    // The zeroes matter because KezseieKinds only adds to the array. The totals become variables
    // after that call, and a total of zero turns into an empty text.
    double totals[4] = {};
    const auto kinds = KezseieKinds(host, parameter, totals);
    for (int i = 0; i < 4; ++i)
        report.SetVariable(QStringLiteral("total%1").arg(i + 1), KezseieMassText(totals[i]));
    const QVariantMap range = KezseieRangeValues(parameter);
    const auto groups = BoundResourceQuery(host, QStringLiteral("SQL_KEZSEIE11"), range);
    const auto kindList = BoundResourceQuery(host, QStringLiteral("SQL_KEZSEIE12"), range);
    // The report finds its data by these names, which must stay equal to those in the templates.
    report.SetDataSet(QStringLiteral("Card"), card);
    report.SetDataSet(QStringLiteral("Place"), place);
    report.SetDataSet(QStringLiteral("Activity"), activity);
    report.SetDataSet(QStringLiteral("Collected"), collected);
    report.SetDataSet(QStringLiteral("Managed"), managed);
    report.SetDataSet(QStringLiteral("Kinds"), kinds);
    report.SetDataSet(QStringLiteral("Groups"), groups);
    report.SetDataSet(QStringLiteral("KindList"), kindList);
    // The DOC export gets the same eight objects as a plain list without names, so their order has
    // to stay as the DOC forms expect it.
    SetDocDataSets(host, {card, place, activity, collected, managed, kinds, groups, kindList});
    FillStandardReportVariables(report);
    // A card not found in the cache leaves the export name as it was; the printout itself does not
    // depend on this lookup.
    if (const auto listed = LookupCachedBean<TKezseie>(clkKezseieCards, parameter.KezseieId))
        report.ExportName = DocumentExportName(QStringLiteral("kezseie"), {listed->number.text()});
    // No PDF name means the preview, and false tells the flow that the pages were not prepared
    // beforehand, as nothing above calls PrepareReport.
    flow.Output(QString(), false);
    flow.Finish();
}
