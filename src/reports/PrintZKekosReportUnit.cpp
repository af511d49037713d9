/*
 * Gathers the data of the sludge statement and prints it. ZKekosData runs the numbered queries for
 * the current company, period and department, and reshapes some results into memory sets; a
 * contractor in the parameter changes where address, holder decisions and applications come from.
 * PrintZKekosStatement checks the selection, hands the sets to the DOC export, then sets the
 * report's variables and data sets from the same data. FillZKekosStatementData does the gathering
 * and export part alone. The helpers turn missing rows, nulls and placeholder dates into blanks,
 * so an incomplete statement can still be printed.
 */
#include "PrintZKekosReportUnit.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CardReportUtils.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ProgramUtils.h"
#include "ReportFormat.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"

namespace {

// The DOC decision set, with the texts the template prints beside it.
const TCardReportField kZKekosDecisionFields[] = {
    {"decision_type", TReportFieldType::String, 20}, {"sign", TReportFieldType::String, 255},
    {"create_date", TReportFieldType::Date, 0},      {"date_from", TReportFieldType::Date, 0},
    {"date_to", TReportFieldType::Date, 0},          {"organization", TReportFieldType::String, 255},
    {"scope", TReportFieldType::String, 255},        {"create_text", TReportFieldType::String, 10},
    {"period_text", TReportFieldType::String, 30}};

// These names are both the columns read from the address query and the columns of the set built
// from it, so a new one must exist under the same name in both address queries to show a value.
const char *const kZKekosAddressFields[] = {"voivodship", "commune", "city", "house_nr", "flat_nr", "postal_code",
                                            "street",     "phone",   "fax",  "nip",      "regon"};

// Defines the set and also drives the copying from the query, column by column by name. Both
// application queries feed it, whichever of them was chosen.
const TCardReportField kZKekosApplicationFields[] = {
    {"manage_mass", TReportFieldType::Float, 0},    {"dry_manage_mass", TReportFieldType::Float, 0},
    {"longname", TReportFieldType::String, 255},    {"adress", TReportFieldType::String, 255},
    {"area", TReportFieldType::Float, 0},           {"soil_type", TReportFieldType::String, 255},
    {"purpose", TReportFieldType::String, 255},     {"voivodship_id", TReportFieldType::String, 255},
    {"poviat_id", TReportFieldType::String, 255},   {"commune_id", TReportFieldType::String, 255},
    {"soil_number", TReportFieldType::String, 255}, {"soil_geodetic", TReportFieldType::String, 255}};

// The composition lines: caption and the column suffix of the query.
const struct
{
    const char *caption;
    const char *column;
} kZKekosCompositionLines[] = {{"Odczyn pH", "ph"},
                               {"Zawartość suchej masy [%]", "dm"},
                               {"Zawartość substancji organicznych [% s.m.]", "os"},
                               {"Zawartość azotu ogólnego [% s.m.]", "ng"},
                               {"w tym: azotu amonowego [% s.m.]", "na"},
                               {"Zawartość fosforu ogólnego [% s.m.]", "phospohorus"},
                               {"Zawartość wapnia [% s.m.]", "calcium"},
                               {"Zawartość magnezu [% s.m.]", "magnesium"},
                               {"Kadm [mg/kg s.m.]", "cadmium"},
                               {"Miedź [mg/kg s.m.]", "copper"},
                               {"Nikiel [mg/kg s.m.]", "nickel"},
                               {"Ołów [mg/kg s.m.]", "lead"},
                               {"Cynk [mg/kg s.m.]", "zinc"},
                               {"Rtęć [mg/kg s.m.]", "mercury"},
                               {"Chrom [mg/kg s.m.]", "chrome"}};

// A missing column or row gives an invalid QVariant. Reading row 0 of an empty result is therefore
// allowed, and yields an empty text, 0 or an invalid date after conversion.
QVariant ZKekosField(const TReportDataSet &set, int row, const char *name)
{
    const int index = set.FieldIndex(QLatin1String(name));
    return index >= 0 && row < set.RecordCount() ? set.Value(row, index) : QVariant();
}

// Set means exactly -1, so a stored 1 does not count. The treatment columns follow another rule
// and are tested for non-zero.
bool ZKekosFlag(const TReportDataSet &set, int row, const char *name)
{
    return ZKekosField(set, row, name).toInt() == -1;
}

std::shared_ptr<TReportQuery> ZKekosQuery(IReportHost &host, const char *resource, const QVariantMap &values)
{
    return BoundResourceQuery(host, QLatin1String(resource), values);
}

// The issue date, blank before 1901; the validity from - to, each end blank
// when it stands for no date.
QString ZKekosCreateText(const QDate &date)
{
    return date.isValid() && date.year() > 1900 ? DateCellText(date) : QString();
}

// The separator stays when an end is blank: a start in 2014 with an end in 2091 or later prints
// the start followed by " - ", and two blank ends leave just " - ".
QString ZKekosPeriodText(const QDate &from, const QDate &to)
{
    const QString start = from.isValid() && from.year() > 1900 ? DateCellText(from) : QString();
    const QString end = to.isValid() && to.year() < 2091 ? DateCellText(to) : QString();
    return start + QStringLiteral(" - ") + end;
}

// The plant's decisions: the DOC kind is the last flag that applies, the
// printed scope joins every one.
void ZKekosPlantDecisions(const TReportDataSet &decisions, TMemoryDataSet &set)
{
    // The order matters twice: it is the word order of the scope, and the last match wins as the
    // kind. With collect and recycle set, the kind is "Odzysk" and the scope "Zbieranie Odzysk".
    // With no flag set both are empty, and the row is still added.
    const struct
    {
        const char *flag;
        const char *word;
    } kinds[] = {
        {"produce", "Wytwarzanie"}, {"collect", "Zbieranie"}, {"recycle", "Odzysk"}, {"dispose", "Unieszkodliwianie"}};
    for (int r = 0; r < decisions.RecordCount(); ++r) {
        QString type;
        QStringList scope;
        for (const auto &kind : kinds)
            if (ZKekosFlag(decisions, r, kind.flag)) {
                type = QString::fromUtf8(kind.word);
                scope << type;
            }
        const QDate created = ZKekosField(decisions, r, "create_date").toDate();
        const QDate from = ZKekosField(decisions, r, "from_date").toDate();
        const QDate to = ZKekosField(decisions, r, "expire_date").toDate();
        // The values follow kZKekosDecisionFields by position. The dates go in unchanged, and the
        // placeholder years are blanked just in the two texts at the end.
        set.AppendRow({type, ZKekosField(decisions, r, "sign"), created, from, to,
                       ZKekosField(decisions, r, "organization"), scope.join(QLatin1Char(' ')),
                       ZKekosCreateText(created), ZKekosPeriodText(from, to)});
    }
}

// Fills the same columns as the plant's decisions, but a contractor's decision has no flags: its
// description serves as kind and as scope. A date is blank when invalid; the year limits of the
// plant's texts do not apply here.
void ZKekosContractorDecisions(const TReportDataSet &decisions, TMemoryDataSet &set)
{
    for (int r = 0; r < decisions.RecordCount(); ++r) {
        const QString description = ZKekosField(decisions, r, "description").toString();
        const QDate created = ZKekosField(decisions, r, "create_date").toDate();
        const QDate from = ZKekosField(decisions, r, "from_date").toDate();
        const QDate to = ZKekosField(decisions, r, "expire_date").toDate();
        set.AppendRow({description, ZKekosField(decisions, r, "sign"), created, from, to,
                       ZKekosField(decisions, r, "organization"), description,
                       created.isValid() ? DateCellText(created) : QString(),
                       (from.isValid() ? DateCellText(from) : QString()) + QStringLiteral(" - ") +
                           (to.isValid() ? DateCellText(to) : QString())});
    }
}

// The texts the statement prints as its composition table: empty where no
// card gave a value.
std::shared_ptr<TMemoryDataSet> ZKekosComposition(const TReportDataSet &composition)
{
    // The columns are texts, not numbers, so that a missing value can be blank instead of 0. The
    // set is made for the printed report and is not part of the DOC export.
    auto set = std::make_shared<TMemoryDataSet>();
    for (const char *field : {"caption", "min", "max", "avg"})
        set->AddField(QLatin1String(field), TReportFieldType::String, 60);
    // Reads the first row of the query. A null gives an empty text, while a measured zero gives
    // "0.00", so the reader can tell the two apart.
    const auto text = [&](const QString &column) {
        const QVariant value = ZKekosField(composition, 0, column.toLatin1().constData());
        return value.isNull() ? QString() : FormatFloat(QStringLiteral("0.00"), value.toDouble());
    };
    for (const auto &line : kZKekosCompositionLines) {
        // The suffix completes three column names: "ph" reads "minph", "maxph" and "avgph". A
        // misspelt suffix raises no error and leaves the three cells blank.
        const QString column = QLatin1String(line.column);
        set->AppendRow({QString::fromUtf8(line.caption), text(QStringLiteral("min") + column),
                        text(QStringLiteral("max") + column), text(QStringLiteral("avg") + column)});
    }
    return set;
}

// Before 2015 the first card's treatment text; from 2015 the words of the
// treatments any card of the year ticked.
QString ZKekosTreatment(const TReportDataSet &treatment, int year)
{
    // The year decides which columns are used: 2014 takes treatment_type as it stands, 2015 builds
    // the text from the tick columns.
    if (year < 2015)
        return ZKekosField(treatment, 0, "treatment_type").toString();
    const struct
    {
        const char *column;
        const char *word;
    } kinds[] = {{"fermentation", "fermentacja "},   {"drying", "suszenie "},
                 {"dehydration", "odwodnienie "},    {"composting", "kompostowanie "},
                 {"hygienisation", "higienizacja "}, {"other", "inne "}};
    // Each word brings its own blank, so fermentation and drying give "fermentacja suszenie " with
    // one at the end. Without a tick the text is empty.
    QString text;
    for (const auto &kind : kinds)
        if (ZKekosField(treatment, 0, kind.column).toInt() != 0)
            text += QString::fromUtf8(kind.word);
    return text;
}

// Carries one gathering of data to both users, the DOC export and the report, so that they show
// the same figures. The first group holds query results as they came, the second the memory sets
// built from them.
struct TZKekosData
{
    std::shared_ptr<TReportDataSet> head, period, treatment, composition, salmonella, produced;
    std::shared_ptr<TMemoryDataSet> decisions, address, holderDecisions, forms, applications;
};

// Needs a current company and period, whose ids it reads without a check; PrintZKekosStatement
// tests them beforehand. A contractor id of 0 stands for no contractor and selects the other
// queries throughout.
TZKekosData ZKekosData(const TZKekosReportParameter &parameter, IReportHost &host)
{
    const TWorkingContext &context = WorkingContext();
    const int contractor = parameter.Contrahent ? parameter.Contrahent->Id : 0;
    // The department is bound under two names, department_id and dep_id, with the same value. One
    // map serves the queries below.
    const QVariantMap values{{QStringLiteral("company_id"), context.CurrentCompany->Id},
                             {QStringLiteral("department_id"), parameter.DepartmentId},
                             {QStringLiteral("dep_id"), parameter.DepartmentId},
                             {QStringLiteral("period_id"), context.CurrentPeriod->Id},
                             {QStringLiteral("contrahent_id"), contractor}};
    TZKekosData data;
    data.head = ZKekosQuery(host, "SQL_ZKEKOS1", values);
    data.period = ZKekosQuery(host, "SQL_ZKEKOS2", values);
    // Kept in a variable because it may be used twice: for the plant itself, and again as the
    // holder's decisions when there is no contractor.
    const auto plantDecisions = ZKekosQuery(host, "SQL_ZKEKOS3", values);
    data.decisions = CreateCardReportDataSet(host, kZKekosDecisionFields);
    ZKekosPlantDecisions(*plantDecisions, *data.decisions);
    data.address = host.CreateClientDataSet();
    for (const char *field : kZKekosAddressFields)
        data.address->AddField(QLatin1String(field), TReportFieldType::String, 255);
    data.holderDecisions = CreateCardReportDataSet(host, kZKekosDecisionFields);
    const auto address = ZKekosQuery(host, contractor != 0 ? "SQL_ZKEKOS5" : "SQL_ZKEKOS4", values);
    QVariantList row;
    // Nulls become empty texts, and the row is added even if the query found nothing, so the
    // holder's set has exactly one row.
    for (const char *field : kZKekosAddressFields)
        row << ZKekosField(*address, 0, field).toString();
    data.address->AppendRow(row);
    // With a contractor, its own decisions are queried; without one, the plant is the holder and
    // the rows already read are converted a second time.
    if (contractor != 0)
        ZKekosContractorDecisions(*ZKekosQuery(host, "SQL_ZKEKOS6", values), *data.holderDecisions);
    else
        ZKekosPlantDecisions(*plantDecisions, *data.holderDecisions);
    data.treatment = ZKekosQuery(host, "SQL_ZKEKOS7", values);
    data.composition = ZKekosQuery(host, "SQL_ZKEKOS8", values);
    data.salmonella = ZKekosQuery(host, "SQL_ZKEKOS9", values);
    data.forms = host.CreateClientDataSet();
    QVariantList counts;
    // The query runs three times, with waste_form bound to 0, 1 and 2, and the results go to
    // waste_form1 to waste_form3. The copied map keeps the extra value out of the later queries.
    // The row is added after the loop, when its three columns exist.
    for (int form = 0; form < 3; ++form) {
        data.forms->AddField(QStringLiteral("waste_form%1").arg(form + 1), TReportFieldType::Integer);
        QVariantMap formValues = values;
        formValues.insert(QStringLiteral("waste_form"), form);
        counts << ZKekosField(*ZKekosQuery(host, "SQL_ZKEKOS10", formValues), 0, "waste_form").toInt();
    }
    data.forms->AppendRow(counts);
    data.produced = ZKekosQuery(host, "SQL_ZKEKOS11", values);
    data.applications = CreateCardReportDataSet(host, kZKekosApplicationFields);
    // The contractor decides the source here as well, and the rows are copied into one fixed
    // layout, so the template needs a single set of names. A column the chosen query lacks becomes
    // null.
    const auto applied = ZKekosQuery(host, contractor != 0 ? "SQL_ZKEKOS13" : "SQL_ZKEKOS12", values);
    for (int r = 0; r < applied->RecordCount(); ++r) {
        QVariantList line;
        for (const TCardReportField &field : kZKekosApplicationFields)
            line << ZKekosField(*applied, r, field.name);
        data.applications->AppendRow(line);
    }
    return data;
}

// The one place that lists the sets for the export, used for filling alone and for printing. Keep
// the sequence when adding a set, so both callers go on handing over the same list.
void ZKekosDocDataSets(IReportHost &host, const TZKekosData &data)
{
    SetDocDataSets(host, {data.head, data.period, data.decisions, data.address, data.holderDecisions, data.treatment,
                          data.composition, data.salmonella, data.forms, data.produced, data.applications});
}

} // namespace

// The temporary data may go after this call because the sets are passed on as shared pointers.
void FillZKekosStatementData(const TZKekosReportParameter &parameter, IReportHost &host)
{
    ZKekosDocDataSets(host, ZKekosData(parameter, host));
}

void PrintZKekosStatement(TZKekosReportParameter &parameter, IReportHost &host)
{
    const TWorkingContext &context = WorkingContext();
    // Stops before the export's earlier sets are freed and before ZKekosData reads both ids.
    if (!context.CurrentCompany || !context.CurrentPeriod)
        throw EAppError(QStringLiteral("Nie wybrano firmy lub okresu."));
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(QStringLiteral("zkekos"));
    flow.SetDocTemplate(QStringLiteral("zkekos.rtf"));
    const TZKekosData data = ZKekosData(parameter, host);
    ZKekosDocDataSets(host, data);
    report.SetVariable(QStringLiteral("company_id"), context.CurrentCompany->Id);
    report.SetVariable(QStringLiteral("department_id"), parameter.DepartmentId);
    report.SetVariable(QStringLiteral("period_id"), context.CurrentPeriod->Id);
    report.SetVariable(QStringLiteral("contrahent_id"), parameter.Contrahent ? parameter.Contrahent->Id : 0);
    // Treatment, salmonella and forms reach the report as variables, not as data sets; the export
    // gets them as sets too.
    report.SetVariable(QStringLiteral("treatment"),
                       ZKekosTreatment(*data.treatment, PeriodYear(*context.CurrentPeriod)));
    // A null sum prints as blank, and a sum of 0 as "0.00", the same rule as in the composition
    // table.
    report.SetVariable(
        QStringLiteral("parasites"),
        ZKekosField(*data.composition, 0, "sumparasites").isNull()
            ? QString()
            : FormatFloat(QStringLiteral("0.00"), ZKekosField(*data.composition, 0, "sumparasites").toDouble()));
    // True from the first positive count; no row or a null reads as 0 and gives false.
    report.SetVariable(QStringLiteral("isolated"), ZKekosField(*data.salmonella, 0, "salmonella").toInt() > 0);
    report.SetVariable(QStringLiteral("today"), DateCellText(QDate::currentDate()));
    // The variables count from 0 and the columns from 1, so form0 comes from waste_form1. Results
    // of 4, 0 and 1 give true, false, true.
    for (int form = 0; form < 3; ++form)
        report.SetVariable(
            QStringLiteral("form%1").arg(form),
            ZKekosField(*data.forms, 0, QStringLiteral("waste_form%1").arg(form + 1).toLatin1().constData()).toInt() >
                0);
    report.SetDataSet(QStringLiteral("Head"), data.head);
    report.SetDataSet(QStringLiteral("Period"), data.period);
    report.SetDataSet(QStringLiteral("Decisions"), data.decisions);
    report.SetDataSet(QStringLiteral("Holder"), data.address);
    report.SetDataSet(QStringLiteral("HolderDecisions"), data.holderDecisions);
    // The report gets the prepared caption, min, max and avg lines, whereas the export received
    // the query's single wide row.
    report.SetDataSet(QStringLiteral("Composition"), ZKekosComposition(*data.composition));
    report.SetDataSet(QStringLiteral("Produced"), data.produced);
    report.SetDataSet(QStringLiteral("Applications"), data.applications);
    FillStandardReportVariables(report);
    flow.Output(QString(), false);
    flow.Finish();
}
