/*
 * Prints two waste report forms, PrintOokForm and PrintPszokForm, each as a preview and as data
 * for a DOC template. Both check the working context, put the report's criteria into
 * TCardReportQueries and draw their SQL resources through it, so that the queries of one print
 * share the same values. Helpers then reshape the results: they blank repeated names, sum the
 * masses and add formatted mass texts. The preview gets masses as ready texts, while the DOC
 * export gets raw masses and a formatting function attached to it.
 */
#include "PrintCommunalCardReportUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CommunalPrintRules.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ReportFormat.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"

#include <QRegularExpression>
#include <cfenv>
#include <cmath>

namespace {

// A value rounded to 7 significant digits, as the DOC forms print masses.
double SevenDigits(double value)
{
    // The text is written and read back in the C locale, so the trip loses only digits: 1234.56789
    // becomes 1234.568.
    return value == 0 ? 0.0 : QString::number(value, 'g', 7).toDouble();
}

QString CardMassText(double mass, int decimals)
{
    return FormatFloat(QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0')), SevenDigits(mass));
}

} // namespace

QString FormatOokMass(double mass)
{
    if (mass > 0.5 || mass == 0)
        return CardMassText(mass, 1);
    if (mass > 0.05)
        return CardMassText(mass, 2);
    return CardMassText(mass, mass <= 0.005 ? 4 : 3);
}

// Three decimals, and four for non-zero masses up to 0.005: 0.3 gets three, 0.003 four, and an
// exact 0 three.
QString FormatPszokMass(double mass)
{
    return CardMassText(mass, mass != 0 && mass <= 0.005 ? 4 : 3);
}

// Rounds to one decimal with ties to the even digit: 0.25 gives 0.2 and 0.35 gives 0.4. The
// rounded sums apply this to each mass before adding, not to the total.
double RoundOokMass(double mass)
{
    // nearbyint follows the current rounding mode, so ties-to-even is set for this one step and
    // the caller's mode is put back before returning.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // the mass as printed with 9 decimals first, so that binary noise never decides a tie
    const double rounded = std::nearbyint(std::round(mass * 1e10) / 1e9) / 10;
    std::fesetround(mode);
    return rounded;
}

namespace {

// What the DOC level divides; a divisor of 0 where the level has none.
std::pair<double, double> OokDocRecyclingShares(const TOokDocLevelInputs &in)
{
    // A fee of 0 or less gives a divisor of 0, which the two callers below turn into a level of 0
    // or into its text.
    if (in.fee <= 0)
        return {0, 0};
    // Count type 1 divides sums of already rounded masses, type 0 the exact ones; a negative mass
    // counts as 0 in the divisor. With type 1, 12 recycled, 100 handed over and a fee of 0.4, the
    // divisor is 40 and the level 30.
    if (in.countType == 1)
        return {in.roundedRecycled, std::max(0.0, in.roundedHandedOver) * in.fee};
    if (in.countType == 0)
        return {in.recycled, std::max(0.0, in.allMass) * in.fee};
    return {0, 0};
}

} // namespace

double OokDocRecyclingLevel(const TOokDocLevelInputs &in)
{
    if (!in.recycling)
        return -1;
    const auto [numerator, divisor] = OokDocRecyclingShares(in);
    return divisor > 0 ? numerator / divisor * 100 : 0;
}

// Shares the division's inputs with OokDocRecyclingLevel but differs in the special cases: an
// empty text instead of -1, and a divisor of 0 is passed on for CommunalLevelText to put into
// words.
QString OokDocRecyclingLevelText(const TOokDocLevelInputs &in)
{
    if (!in.recycling)
        return {};
    const auto [numerator, divisor] = OokDocRecyclingShares(in);
    return CommunalLevelText(numerator, divisor);
}

namespace {

// Compared exactly with the longname of a row in ContractorRows; a row under this name is left out
// of the rounded handed-over sum, so the wording has to match what the queries return.
const QString kOwnStorage = QString::fromUtf8("Magazyn podmiotu odbierającego");

// The queries of one print: every resource gets the values of the report
// it names; those reading "el" or "st" get the counted elements and the own
// storage as common table expressions.
class TCardReportQueries
{
public:
    // The SQL texts of the two shared expressions are read once here and reused by each Make call.
    // The host is kept by reference and must outlive this object.
    TCardReportQueries(IReportHost &host, QVariantMap values) : m_host(host), m_values(std::move(values))
    {
        m_elements = m_host.CreateResourceQuery(QStringLiteral("SQL_OOK_ELEMENTS"))->Sql();
        m_stored = m_host.CreateResourceQuery(QStringLiteral("SQL_OOK_STORED"))->Sql();
    }

    // Builds a fresh query on each call: the expressions are put in front, the SQL is set, then
    // the parameters are bound, and the query is left closed for whoever reads it. Values in
    // `extra` replace those of the report under the same key.
    std::shared_ptr<TReportQuery> Make(const QString &resource, const QVariantMap &extra = {}) const
    {
        auto query = m_host.CreateResourceQuery(resource);
        // a table expression is named only when read: the database refuses one left unused
        const auto reads = [&](const char *name) {
            // The word boundary keeps a longer alias that ends in the same letters from matching:
            // "el." is found in "el.mass" but not in "model.mass".
            return QRegularExpression(QStringLiteral("\\b%1\\.").arg(QLatin1String(name)))
                .match(query->Sql())
                .hasMatch();
        };
        QStringList expressions;
        if (reads("el"))
            expressions << QStringLiteral("el AS (\n") + m_elements + QStringLiteral("\n)");
        if (reads("st"))
            expressions << QStringLiteral("st AS (\n") + m_stored + QStringLiteral("\n)");
        // The SQL must be complete before the parameters are looked up below, since the
        // expressions can carry parameters of their own.
        if (!expressions.isEmpty())
            query->SetSql(QStringLiteral("WITH ") + expressions.join(QStringLiteral(",\n")) + QLatin1Char('\n') +
                          query->Sql());
        QVariantMap values = m_values;
        values.insert(extra);
        // Only parameters that the SQL names are set, so one map of values can serve resources
        // with different parameters. Names are compared without regard to case.
        for (auto it = values.begin(); it != values.end(); ++it)
            for (const TQueryParam &param : query->Params())
                if (param.name.compare(it.key(), Qt::CaseInsensitive) == 0) {
                    query->SetParamValue(it.key(), it.value());
                    break;
                }
        return query;
    }

    std::shared_ptr<TReportQuery> Opened(const QString &resource, const QVariantMap &extra = {}) const
    {
        auto query = Make(resource, extra);
        query->Open();
        return query;
    }

private:
    IReportHost &m_host;
    QVariantMap m_values;
    QString m_elements;
    QString m_stored;
};

// A missing field or a row past the end gives a null value, so callers may read row 0 of an empty
// result; as a number it counts as 0.
QVariant CardField(const TReportDataSet &set, int row, const char *name)
{
    const int index = set.FieldIndex(QLatin1String(name));
    return index >= 0 && row < set.RecordCount() ? set.Value(row, index) : QVariant();
}

double CardNumber(const TReportDataSet &set, int row, const char *name)
{
    return CardField(set, row, name).toDouble();
}

QString ContractorText(const TReportDataSet &set, int row)
{
    QStringList parts;
    for (const char *name : {"longname", "street", "house_nr", "flat_nr", "postal_code", "city"})
        parts << CardField(set, row, name).toString();
    return parts.join(QLatin1Char(' '));
}

// What a table of contractors shows in its last column.
enum class TMethodColumn { None, MethodType, ManageType, SymbolAndType };

// The rows of a table of contractors or installations: the name and address
// on the first row of each (a contractor, a branch and an installation are
// told apart by their kind), the code and kind on the first row of a code
// within it when `groupCodes`. No row is taken for the one before the first,
// so a first row always names where its waste went. Also the sum of the
// masses rounded to one decimal of the rows that are not the undertaking's
// own storage.
struct TContractorRows
{
    std::shared_ptr<TMemoryDataSet> rows;
    double roundedHandedOver = 0;
};

// Opens the given query, reads it through and closes it again; the returned rows are a separate
// copy. The query must return the rows of one contractor, and of one code within it, together,
// because only neighbouring rows are compared.
TContractorRows ContractorRows(TReportQuery &query, bool groupCodes, TMethodColumn method)
{
    TContractorRows result;
    auto rows = std::make_shared<TMemoryDataSet>();
    // wide enough for a name of 200 characters with its address
    rows->AddField(QStringLiteral("contrahent_data"), TReportFieldType::String, 600);
    rows->AddField(QStringLiteral("code"), TReportFieldType::String, 10);
    rows->AddField(QStringLiteral("description"), TReportFieldType::String, 1000);
    rows->AddField(QStringLiteral("manage_mass"), TReportFieldType::Float);
    // The last column is named manage_type or method_type depending on `method`, and is left out
    // for None. The values of each row below must follow the same choice, or they no longer match
    // the columns.
    if (method == TMethodColumn::ManageType)
        rows->AddField(QStringLiteral("manage_type"), TReportFieldType::String, 100);
    else if (method != TMethodColumn::None)
        rows->AddField(QStringLiteral("method_type"), TReportFieldType::String, 100);
    rows->Open();
    query.Open();
    // A contractor key always contains "/", so this start value never equals one and the first row
    // prints its name.
    QString previousContractor = QStringLiteral("none");
    QString previousCode;
    for (int row = 0; row < query.RecordCount(); ++row) {
        const QString contractor = CardField(query, row, "contrahent_kind").toString() + QLatin1Char('/') +
                                   CardField(query, row, "contrahent_id").toString();
        const QString code = CardField(query, row, "wastecode_id").toString();
        const bool sameContractor = contractor == previousContractor;
        // The code is printed again when the contractor changes, even if it is the same code: rows
        // A/1, A/1, B/1 show it on the first and third. Without `groupCodes` it is printed on each
        // row.
        const bool sameCode = groupCodes && sameContractor && code == previousCode;
        previousContractor = contractor;
        previousCode = code;
        const double mass = CardNumber(query, row, "manage_mass");
        QVariantList values{sameContractor ? QString() : ContractorText(query, row),
                            sameCode ? QString() : CardField(query, row, "code").toString(),
                            sameCode ? QString() : CardField(query, row, "description").toString(), mass};
        const QString symbol = CardField(query, row, "symbol").toString();
        const QString type = CardField(query, row, "manage_type").toString();
        // With symbol "R5" and type "T", ManageType gives "R5-T" and SymbolAndType "R5 - T";
        // without a symbol both give the type alone.
        if (method == TMethodColumn::MethodType)
            values << CardField(query, row, "method_type").toString();
        else if (method == TMethodColumn::ManageType)
            values << (symbol.isEmpty() ? type : symbol + QLatin1Char('-') + type);
        else if (method == TMethodColumn::SymbolAndType)
            values << (symbol.isEmpty() ? type : symbol + QStringLiteral(" - ") + type);
        rows->AppendRow(values);
        // Rounded row by row and then added: two rows of 0.14 add 0.1 each, giving 0.2, where the
        // exact sum 0.28 would round to 0.3.
        if (CardField(query, row, "longname").toString() != kOwnStorage)
            result.roundedHandedOver += RoundOokMass(mass);
    }
    query.Close();
    result.rows = rows;
    return result;
}

// A copy of a data set with the text of each mass field as the printout
// shows it ("<field>_text"; empty for no value). A table of the form never
// stays empty: with `placeholder`, no row gives one of "-" and masses of 0.
std::shared_ptr<TMemoryDataSet> WithMassTexts(TReportDataSet &source, const QStringList &masses,
                                              QString (*massText)(double), bool placeholder = false)
{
    // The source is only read, so the DOC export can use the same rows without the text columns
    // and the placeholder.
    auto copy = std::make_shared<TMemoryDataSet>();
    const QStringList fields = source.FieldNames();
    for (const QString &field : fields)
        copy->AddField(field,
                       masses.contains(field, Qt::CaseInsensitive) ? TReportFieldType::Float : TReportFieldType::String,
                       1000);
    for (const QString &mass : masses)
        copy->AddField(mass + QStringLiteral("_text"), TReportFieldType::String, 30);
    copy->Open();
    for (int row = 0; row < source.RecordCount(); ++row) {
        QVariantList values;
        for (int field = 0; field < fields.size(); ++field)
            values << source.Value(row, field);
        // The texts follow the copied fields in the order in which their columns were added above;
        // a mass of 0 is formatted, unlike a null one.
        for (const QString &mass : masses) {
            const QVariant value = source.Value(row, source.FieldIndex(mass));
            values << (value.isNull() ? QString() : massText(value.toDouble()));
        }
        copy->AppendRow(values);
    }
    if (placeholder && source.RecordCount() == 0) {
        QVariantList values;
        for (const QString &field : fields)
            values << (masses.contains(field, Qt::CaseInsensitive) ? QVariant(0.0) : QVariant(QStringLiteral("-")));
        // The placeholder's text columns go through the same rule, so its 0 looks like any other 0
        // of that form.
        for (int mass = 0; mass < masses.size(); ++mass)
            values << massText(0);
        copy->AppendRow(values);
    }
    return copy;
}

std::shared_ptr<TMemoryDataSet> LevelRow(const QString &level)
{
    auto row = std::make_shared<TMemoryDataSet>();
    row->AddField(QStringLiteral("level"), TReportFieldType::String, 20);
    row->Open();
    row->AppendRow({level});
    return row;
}

QString TemplateMassText(double mass)
{
    return OokMassText(mass);
}

// The masses of the rows of a table of codes.
struct TCodeSums
{
    double collected = 0;
    double recycled = 0; // recycled and reused
    double other = 0;
    double roundedRecycled = 0;
};

// Adds to the sums instead of resetting them, so that a second set can be counted into the same
// totals. Recycling and reuse are rounded separately: 0.06 and 0.06 add 0.12 to the exact sum and
// 0.2 to the rounded one.
void AddCodeSums(TReportDataSet &set, TCodeSums &sums)
{
    for (int row = 0; row < set.RecordCount(); ++row) {
        const double recycling = CardNumber(set, row, "recycling_mass");
        const double reuse = CardNumber(set, row, "reuse_mass");
        sums.collected += CardNumber(set, row, "manage_mass");
        sums.recycled += recycling + reuse;
        sums.other += CardNumber(set, row, "other_mass");
        sums.roundedRecycled += RoundOokMass(recycling) + RoundOokMass(reuse);
    }
}

const QStringList kCodeMasses{QStringLiteral("manage_mass"), QStringLiteral("recycling_mass"),
                              QStringLiteral("reuse_mass"), QStringLiteral("other_mass")};

// The values that the resources of one print can ask for; Make passes on just those a query names.
// The context is dereferenced here, so RequireCardReportContext must have run before.
QVariantMap CardReportValues(int communeId, int personId, const TOokPeriod &period, int keoType,
                             std::pair<int, int> kinds)
{
    const TWorkingContext &context = WorkingContext();
    return {{QStringLiteral("department_id"), context.CurrentDepartment->Id},
            {QStringLiteral("company_id"), context.CurrentCompany->Id},
            {QStringLiteral("commune_id"), communeId},
            {QStringLiteral("person_id"), personId},
            {QStringLiteral("keo_type"), keoType},
            {QStringLiteral("kind_0"), kinds.first},
            {QStringLiteral("kind_1"), kinds.second},
            // typed dates: the period never depends on how the system writes dates
            {QStringLiteral("date_from"), period.From},
            {QStringLiteral("date_to"), period.To},
            {QStringLiteral("date_from2"), period.From2},
            {QStringLiteral("date_to2"), period.To2},
            {QStringLiteral("date_prev"), period.Prev}};
}

// Takes the result of a null test on the commune, so that the callers can stop with a message
// before they read CommuneInfo, the period or the department.
void RequireCardReportContext(bool commune)
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentCompany || !context.CurrentPeriod || !context.CurrentDepartment)
        throw EAppError(QStringLiteral("Nie wybrano firmy, oddziału lub okresu."));
    if (!commune)
        throw EAppError(QStringLiteral("Nie wybrano gminy."));
}

// Sets how the DOC export's FormatMass writes a number. Each form attaches its own rule on each
// print, because the export is reached through the host and not made per form; an export without
// that function is left as it is.
void AttachCardMassFormat(TfrxDOCExport &doc, QString (*format)(double))
{
    if (doc.UDFList)
        if (TEkUDF *function = doc.UDFList->Find(QStringLiteral("FormatMass")))
            function->OnCalculate = [format](const QVariantList &args, QVariant &result) {
                result = format(args.isEmpty() ? 0.0 : args.first().toDouble());
            };
}

// The 20 03 01 masses by the kind of commune: urban areas, rural areas, or
// both apart; nothing for a commune of no kind.
std::shared_ptr<TMemoryDataSet> MixedWasteMasses(const TCardReportQueries &queries, const QVariant &communeType)
{
    auto masses = std::make_shared<TMemoryDataSet>();
    QVariantMap row;
    for (const char *area : {"city", "vil"})
        for (const char *kind : {"rec", "land", "other"}) {
            const QString name = QStringLiteral("mass_%1_%2").arg(QLatin1String(area), QLatin1String(kind));
            masses->AddField(name, TReportFieldType::Float);
        }
    masses->Open();
    const auto fill = [&](const char *area, int type0, int type1) {
        const auto sums = queries.Opened(QStringLiteral("SQL_OOK5"),
                                         {{QStringLiteral("type_0"), type0}, {QStringLiteral("type_1"), type1}});
        row.insert(QStringLiteral("mass_%1_rec").arg(QLatin1String(area)), CardNumber(*sums, 0, "mass"));
        row.insert(QStringLiteral("mass_%1_land").arg(QLatin1String(area)), CardNumber(*sums, 0, "landfill_mass"));
        row.insert(QStringLiteral("mass_%1_other").arg(QLatin1String(area)), CardNumber(*sums, 0, "other_mass"));
    };
    // A null kind must be ruled out first, since toInt() would turn it into 0 and fill the city
    // columns.
    if (!communeType.isNull()) {
        // Kinds 0 and 1 put the masses of both query types into one area, city or village. Kind 2
        // splits them: type 0 goes to the city columns and type 1 to the village ones, with -1 as
        // the second parameter.
        switch (communeType.toInt()) {
        case 0:
            fill("city", 0, 1);
            break;
        case 1:
            fill("vil", 0, 1);
            break;
        case 2:
            fill("city", 0, -1);
            fill("vil", 1, -1);
            break;
        default:
            break;
        }
    }
    // One row is appended in any case, even with no field set, so the printout needs no
    // placeholder for this set.
    masses->AppendRecord(row);
    return masses;
}

// The owners breaking the commune's rules: the name once for consecutive
// addresses of one owner.
std::shared_ptr<TMemoryDataSet> OwnerRows(TReportQuery &query)
{
    auto rows = std::make_shared<TMemoryDataSet>();
    rows->AddField(QStringLiteral("longname"), TReportFieldType::String, 300);
    rows->AddField(QStringLiteral("long_adres"), TReportFieldType::String, 500);
    rows->Open();
    query.Open();
    QString previous;
    for (int row = 0; row < query.RecordCount(); ++row) {
        const QString name = CardField(query, row, "longname").toString();
        // Only neighbouring names are compared, so the query must return the addresses of an owner
        // together.
        const bool same = name == previous;
        previous = name;
        QStringList address;
        for (const char *field : {"street", "house_nr", "flat_nr", "postal_code", "city"})
            address << CardField(query, row, field).toString();
        rows->AppendRow({same ? QString() : name, address.join(QLatin1Char(' '))});
    }
    query.Close();
    return rows;
}

} // namespace

// Collects the data and the levels first, then fills the DOC export, then the preview. Results
// that are also needed for sums are opened here and reused by the preview, while the DOC export
// gets queries of its own, made with the same values and not opened here.
void PrintOokForm(TOOKReportParameter &parameter, IReportHost &host)
{
    RequireCardReportContext(parameter.CommuneInfo != nullptr);
    const TWorkingContext &context = WorkingContext();
    const int year = PeriodYear(*context.CurrentPeriod);
    const TOokPeriod period = OokPeriod(parameter.PeriodPart, year);
    const auto kinds = OokCommuneKindPair(parameter.CommuneKind);
    const TCardReportQueries queries(host,
                                     CardReportValues(parameter.CommuneInfo->Id, parameter.PersonId, period, 0, kinds));
    const int countType = Settings().OokCountType;

    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(QStringLiteral("ook"));
    flow.SetDocTemplate(QStringLiteral("ook.rtf"));

    const auto commune = queries.Opened(QStringLiteral("SQL_OOK1"));
    TContractorRows handedOver =
        ContractorRows(*queries.Make(QStringLiteral("SQL_OOK3")), true, TMethodColumn::MethodType);
    const auto masses = MixedWasteMasses(queries, CardField(*commune, 0, "commune_type"));
    const auto bio = queries.Opened(QStringLiteral("SQL_OOK14"));
    // With count type 1 the bio waste from its separate query joins the rounded handed-over sum,
    // rounded the same way; this must happen before `level` takes that sum.
    if (countType == 1)
        handedOver.roundedHandedOver += RoundOokMass(CardNumber(*bio, 0, "manage_mass"));
    const auto bioLandfilled =
        ContractorRows(*queries.Make(QStringLiteral("SQL_OOK15")), false, TMethodColumn::None).rows;
    const auto bioTreated =
        ContractorRows(*queries.Make(QStringLiteral("SQL_OOK16")), true, TMethodColumn::ManageType).rows;
    // The same resource serves both tables of sorted waste, and `construction` picks the rows: 0
    // for packaging, -1 for construction.
    const QVariantMap packaging{{QStringLiteral("construction"), 0}};
    const QVariantMap construction{{QStringLiteral("construction"), -1}};
    const auto packagingRows = queries.Opened(QStringLiteral("SQL_OOK17"));
    const auto packagingSorted = queries.Opened(QStringLiteral("SQL_OOK_SORTED"), packaging);
    const auto constructionRows = queries.Opened(QStringLiteral("SQL_OOK20"));
    const auto constructionSorted = queries.Opened(QStringLiteral("SQL_OOK_SORTED"), construction);
    TCodeSums packagingSums;
    AddCodeSums(*packagingRows, packagingSums);
    AddCodeSums(*packagingSorted, packagingSums);
    TCodeSums constructionSums;
    AddCodeSums(*constructionRows, constructionSums);
    AddCodeSums(*constructionSorted, constructionSums);
    const double allMass = CardNumber(*queries.Opened(QStringLiteral("SQL_OOK18")), 0, "all_mass");

    TOokDocLevelInputs level;
    level.recycling = parameter.Recycling;
    level.countType = countType;
    level.fee = parameter.Fee;
    level.allMass = allMass;
    level.recycled = packagingSums.recycled;
    level.roundedHandedOver = handedOver.roundedHandedOver;
    level.roundedRecycled = packagingSums.roundedRecycled;
    const double levelV = OokDocRecyclingLevel(level);
    // Here other_mass counts as recovered too, unlike in level V. With 30 recovered of 40
    // collected level VI is 75; with nothing collected it is 0, and it is -1 when no level was
    // asked for.
    const double constructionRecovered = constructionSums.recycled + constructionSums.other;
    const double levelVI = !parameter.Recycling             ? -1
                           : constructionSums.collected > 0 ? constructionRecovered / constructionSums.collected * 100
                                                            : 0;
    // the printed levels: none when not calculated, "-" where the divisor is 0
    const QString textV =
        parameter.Recycling ? CommunalLevelText(packagingSums.recycled, allMass * parameter.Fee) : QString();
    // The preview's text of level V uses exact masses under each count type, while this one
    // follows the count type, so the two can differ for type 1.
    const QString docTextV = OokDocRecyclingLevelText(level);
    const QString textVI =
        parameter.Recycling ? CommunalLevelText(constructionRecovered, constructionSums.collected) : QString();
    int owners = 0;
    if (parameter.ContractCountType == 1) {
        owners = queries.Opened(QStringLiteral("SQL_OOK_CONTRACTS"), {{QStringLiteral("breaking"), 0}})->RecordCount();
    } else {
        const int households = CardField(*commune, 0, "household_nr").toInt();
        const int others = CardField(*commune, 0, "other_nr").toInt();
        const int sum = kinds.first + kinds.second;
        // The number follows the pair of kinds: a sum of -1 gives the households, 0 the others,
        // and any other sum both together.
        owners = sum == -1 ? households : sum == 0 ? others : households + others;
    }
    const auto breaking = queries.Opened(QStringLiteral("SQL_OOK_CONTRACTS"), {{QStringLiteral("breaking"), -1}});
    const auto owners10 = OwnerRows(*breaking);

    // The levels go in twice: as numbers, where -1 stands for not calculated, and as ready texts.
    // The values of the row must keep the order of the fields.
    auto header = std::make_shared<TMemoryDataSet>();
    header->AddField(QStringLiteral("rok"), TReportFieldType::String, 10);
    header->AddField(QStringLiteral("kwartal"), TReportFieldType::String, 15);
    header->AddField(QStringLiteral("IV_mass"), TReportFieldType::String, 1000);
    header->AddField(QStringLiteral("V_mass"), TReportFieldType::Float);
    header->AddField(QStringLiteral("VI_mass"), TReportFieldType::Float);
    header->AddField(QStringLiteral("VII_number"), TReportFieldType::Integer);
    // the levels as the DOC form prints them: never -1, "-" where the divisor is 0
    header->AddField(QStringLiteral("V_level"), TReportFieldType::String, 20);
    header->AddField(QStringLiteral("VI_level"), TReportFieldType::String, 20);
    header->Open();
    header->AppendRow({QString(context.CurrentPeriod->period_name), period.Label, parameter.Biomass, levelV, levelVI,
                       owners, docTextV, textVI});

    TfrxDOCExport &doc = host.GetDocExport();
    doc.FreeDataSets();
    doc.DataSets = {header,
                    queries.Make(QStringLiteral("SQL_OOK1")),
                    queries.Make(QStringLiteral("SQL_OOK2")),
                    handedOver.rows,
                    masses,
                    queries.Make(QStringLiteral("SQL_OOK14")),
                    bioLandfilled,
                    bioTreated,
                    queries.Make(QStringLiteral("SQL_OOK17")),
                    queries.Make(QStringLiteral("SQL_OOK20")),
                    owners10,
                    queries.Make(QStringLiteral("SQL_OOK_SORTED"), packaging),
                    queries.Make(QStringLiteral("SQL_OOK_SORTED"), construction)};
    AttachCardMassFormat(doc, &FormatOokMass);

    // the template's sections, its masses written by its own rule
    const auto printed = [](const std::shared_ptr<TMemoryDataSet> &rows) {
        return WithMassTexts(*rows, {QStringLiteral("manage_mass")}, &TemplateMassText, true);
    };
    report.SetDataSet(QStringLiteral("Commune"), commune);
    report.SetDataSet(QStringLiteral("Company"), queries.Opened(QStringLiteral("SQL_OOK2")));
    report.SetDataSet(QStringLiteral("HandedOver"), printed(handedOver.rows));
    // No placeholder here: MixedWasteMasses gives one row in each case, and each of its fields is
    // a mass.
    report.SetDataSet(QStringLiteral("Mixed"), WithMassTexts(*masses, masses->FieldNames(), &TemplateMassText));
    report.SetDataSet(QStringLiteral("BioLandfilled"), printed(bioLandfilled));
    report.SetDataSet(QStringLiteral("BioTreated"), printed(bioTreated));
    report.SetDataSet(QStringLiteral("Packaging"), WithMassTexts(*packagingRows, kCodeMasses, &TemplateMassText, true));
    report.SetDataSet(QStringLiteral("PackagingSorted"),
                      WithMassTexts(*packagingSorted, kCodeMasses, &TemplateMassText));
    report.SetDataSet(QStringLiteral("Construction"),
                      WithMassTexts(*constructionRows, kCodeMasses, &TemplateMassText, true));
    report.SetDataSet(QStringLiteral("ConstructionSorted"),
                      WithMassTexts(*constructionSorted, kCodeMasses, &TemplateMassText));
    report.SetDataSet(QStringLiteral("PackagingLevel"), LevelRow(textV));
    report.SetDataSet(QStringLiteral("ConstructionLevel"), LevelRow(textVI));
    report.SetDataSet(QStringLiteral("Breaking"), WithMassTexts(*owners10, {}, &TemplateMassText, true));
    FillStandardReportVariables(report);
    // For 2024 the label "ROK" gives "ROK 2024", while a label such as "I" gives "I 2024 ROKU".
    const QString title = period.Label == QStringLiteral("ROK")
                              ? QStringLiteral("ROK %1").arg(year)
                              : QStringLiteral("%1 %2 ROKU").arg(period.Label).arg(year);
    const std::pair<const char *, QVariant> variables[] = {
        {"title_period", title},
        {"bio_mass", OokMassText(CardNumber(*bio, 0, "manage_mass"))},
        {"biomass", parameter.Biomass},
        {"owner_count", owners}};
    for (const auto &[name, value] : variables)
        report.SetVariable(QLatin1String(name), value);
    flow.Output(QString(), false);
    flow.Finish();
}

// Follows the same course as PrintOokForm, but with a fixed period part and commune kind and with
// keo_type 1 instead of 0. It calculates no levels: the header gets only sums of masses.
void PrintPszokForm(TPszokReportParameter &parameter, IReportHost &host)
{
    RequireCardReportContext(parameter.CommuneInfo != nullptr);
    const TWorkingContext &context = WorkingContext();
    const int year = PeriodYear(*context.CurrentPeriod);
    const TOokPeriod period = OokPeriod(6, year);
    const TCardReportQueries queries(
        host, CardReportValues(parameter.CommuneInfo->Id, parameter.PersonId, period, 1, OokCommuneKindPair(0)));

    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(QStringLiteral("pszok"));
    flow.SetDocTemplate(QStringLiteral("pszok.rtf"));

    const auto handedOver =
        ContractorRows(*queries.Make(QStringLiteral("SQL_OOK3")), true, TMethodColumn::MethodType).rows;
    const auto bio =
        ContractorRows(*queries.Make(QStringLiteral("SQL_OOK16")), true, TMethodColumn::SymbolAndType).rows;
    const auto packaging = queries.Opened(QStringLiteral("SQL_OOK17"));
    const auto construction = queries.Opened(QStringLiteral("SQL_OOK20"));
    TCodeSums packagingSums;
    AddCodeSums(*packaging, packagingSums);
    TCodeSums constructionSums;
    AddCodeSums(*construction, constructionSums);

    auto header = std::make_shared<TMemoryDataSet>();
    header->AddField(QStringLiteral("rok"), TReportFieldType::String, 5);
    header->AddField(QStringLiteral("paper_metal_sum"), TReportFieldType::Float);
    header->AddField(QStringLiteral("constr_processed_sum"), TReportFieldType::Float);
    header->AddField(QStringLiteral("constr_collected_sum"), TReportFieldType::Float);
    header->Open();
    // The construction sum adds other_mass to recycling and reuse, while the packaging sum leaves
    // it out.
    header->AppendRow({QString(context.CurrentPeriod->period_name), packagingSums.recycled,
                       constructionSums.recycled + constructionSums.other, constructionSums.collected});

    TfrxDOCExport &doc = host.GetDocExport();
    doc.FreeDataSets();
    doc.DataSets = {
        header, queries.Make(QStringLiteral("SQL_OOK2")),  queries.Make(QStringLiteral("SQL_OOK1")), handedOver,
        bio,    queries.Make(QStringLiteral("SQL_OOK17")), queries.Make(QStringLiteral("SQL_OOK20"))};
    // Replaces the rule that an earlier print may have set on the same export; the preview below
    // formats with the same function, so both outputs follow one rule.
    AttachCardMassFormat(doc, &FormatPszokMass);

    report.SetDataSet(QStringLiteral("Header"), header);
    report.SetDataSet(QStringLiteral("Company"), queries.Opened(QStringLiteral("SQL_OOK2")));
    report.SetDataSet(QStringLiteral("Commune"), queries.Opened(QStringLiteral("SQL_OOK1")));
    const QStringList mass{QStringLiteral("manage_mass")};
    report.SetDataSet(QStringLiteral("HandedOver"), WithMassTexts(*handedOver, mass, &FormatPszokMass, true));
    report.SetDataSet(QStringLiteral("Bio"), WithMassTexts(*bio, mass, &FormatPszokMass, true));
    report.SetDataSet(QStringLiteral("Packaging"), WithMassTexts(*packaging, kCodeMasses, &FormatPszokMass, true));
    report.SetDataSet(QStringLiteral("Construction"),
                      WithMassTexts(*construction, kCodeMasses, &FormatPszokMass, true));
    FillStandardReportVariables(report);
    report.SetVariable(QStringLiteral("rok"), QString(context.CurrentPeriod->period_name));
    flow.Output(QString(), false);
    flow.Finish();
}
