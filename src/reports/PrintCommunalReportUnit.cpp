/*
 * Prints the communal waste report forms: a template is loaded, parameterised statements are bound
 * to it as IBXQuery plus a number, and the same figures go to the document export. The four forms
 * with levels run through PrintOokWithLevels, which takes statement names from OokQueryResource,
 * reads the inputs by ReadOokLevelInputs and turns them into text by OokLevels. The document's
 * data sets form a list addressed by position, so their order and the tables of sums must change
 * together. The closing totals row reads the sets before it and copies report variables, so it is
 * appended after both are in place.
 */
#include "PrintCommunalReportUnit.h"

#include "AppErrors.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CommunalPrintRules.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ReportFormat.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "SlowdownProbe.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

// The Bdo case leaves the switch, so its template name is also the result for a value outside the
// enumeration. For the 2016 forms PrintOokWithLevels adds ".rtf" to the returned name to get the
// document template.
QString OokTemplateName(TOokForm form)
{
    switch (form) {
    case TOokForm::Ook16:
        return QStringLiteral("ook_16");
    case TOokForm::Ook16Zero:
        return QStringLiteral("ook_16_zero");
    case TOokForm::Ook18:
        return QStringLiteral("ook_18");
    case TOokForm::Bdo:
        break;
    }
    return QStringLiteral("bdo_ook");
}

// Returns an empty string for a number the form has no statement for. Different numbers may return
// one resource; then the caller has to split the rows, as ShapeBdoOokTables does for 2 and 3 and
// for 7, 8 and 10.
QString OokQueryResource(TOokForm form, int n, int year)
{
    const QString number = QString::number(n);
    switch (form) {
    case TOokForm::Ook16:
        if (n < 1 || n > 23)
            return {};
        // After 2016 two statements of this form are replaced: number 17 gives SQL_OOK_16_17 for
        // 2016 and SQL_OOK_17_17 for 2017, while number 18 stays SQL_OOK_16_18 in both years.
        if (year > 2016 && (n == 17 || n == 23))
            return QStringLiteral("SQL_OOK_17_") + number;
        return QStringLiteral("SQL_OOK_16_") + number;
    case TOokForm::Ook16Zero:
        if (n < 1 || n > 6)
            return {};
        if (n == 6 && year > 2016)
            return QStringLiteral("SQL_OOK_17_ZERO_6");
        return QStringLiteral("SQL_OOK_16_ZERO_") + number;
    case TOokForm::Ook18:
    case TOokForm::Bdo:
        break;
    }
    // The 2018 numbering has gaps at 11 and 15, which leaves the 24 numbers that
    // Ook18DocQueryOrder lists. A number added here has to be placed there as well to reach the
    // document.
    if (n < 1 || n > 26 || n == 11 || n == 15)
        return {};
    // The BDO form is the 2018 form with some statements replaced; a number not matched in this
    // block falls through to the 2018 resource below.
    if (form == TOokForm::Bdo) {
        if (n == 2 || n == 3)
            return QStringLiteral("SQL_BDO_OOK_2");
        if (n == 7 || n == 8 || n == 10)
            return QStringLiteral("SQL_BDO_OOK_7");
        if (n == 20)
            return QStringLiteral("SQL_BDO_OOK_20");
        // The boundary is the same as in OokLevels: 2020 reads SQL_BDO_OOK_19_20 and 2021 reads
        // SQL_BDO_OOK_19, so the recycled mass and the caption above it change in the same year.
        if (n == 19)
            return year > 2020 ? QStringLiteral("SQL_BDO_OOK_19") : QStringLiteral("SQL_BDO_OOK_19_20");
    }
    return QStringLiteral("SQL_OOK_18_") + number;
}

// Positions in this list, counted from 0, are what Ook18DocSums refers to: position 3 is query 2,
// position 7 is query 4 and position 17 is query 10. Moving or inserting a number shifts the sums
// onto other tables. Query 1 must stay first, because the totals row takes the report date from
// position 0 and PrintPszok18Form replaces that position.
const std::vector<int> &Ook18DocQueryOrder()
{
    static const std::vector<int> order{1, 24, 25, 2,  3,  16, 26, 4, 5,  6,  7,  18,
                                        8, 12, 13, 19, 20, 10, 14, 9, 21, 22, 17, 23};
    return order;
}

// Works from its arguments alone, without touching the database. The form and year choose the
// captions and the divisor of the recycling level; the inputs decide whether a level is a number
// or "-".
TOokLevels OokLevels(TOokForm form, int year, const TOokLevelInputs &in)
{
    TOokLevels levels;
    const bool bdo = form == TOokForm::Bdo;
    // From 2021 the level is of all communal waste (the codes of groups 15 and 20).
    const bool allCommunal = bdo && year > 2020;
    levels.recycledTableCaption =
        allCommunal ? QStringLiteral("a) Odpady komunalne przekazane do przygotowania do ponownego użycia i recyklingu")
                    : QStringLiteral("a) Papier, metale, tworzywa sztuczne i szkło przekazane do przygotowania do "
                                     "ponownego użycia i recyklingu");
    levels.recycledMassCaption = QStringLiteral("Masa odpadów %1 przekazanych do przygotowania do ponownego użycia "
                                                "i recyklingu [Mg]")
                                     .arg(allCommunal ? QStringLiteral("komunalnych")
                                                      : QStringLiteral("papieru, metali, tworzyw sztucznych i szkła"));
    levels.recyclingCaption =
        allCommunal ? QStringLiteral("Osiągnięty poziom przygotowania do ponownego użycia i recyklingu odpadów "
                                     "komunalnych [%]")
                    : QStringLiteral("Osiągnięty poziom recyklingu i przygotowania do ponownego użycia papieru, "
                                     "metali, tworzyw sztucznych i szkła [%]");
    // The captions are set before this return, so a report that calculates no levels still gets
    // them, while the figures keep their initial values.
    if (!in.calculate)
        return levels;
    const QLocale polish(QLocale::Polish);
    // The BDO form divides by the share only in 2020, the year it was filed with one.
    const bool withShare = !bdo || year == 2020;
    // The fee is held as a fraction and printed as a percentage with a decimal comma: 0.305
    // becomes "30,50". For the BDO form in years other than 2020 the share keeps its initial
    // value, as it takes no part in the level.
    if (withShare)
        levels.share = polish.toString(in.fee * 100, 'f', 2);
    // Only the BDO form from 2021 counts the recycled waste by its codes.
    const bool byMarks = !bdo || year <= 2020;
    // The order of the branches matters: the zero and mark checks apply to each formula below
    // them. With a fee of 0.3 and 200 collected, the last branch divides by 60. With 1000
    // inhabitants and a gusMass of 0.3, the gusFormula branch divides by 90 instead. Without the
    // share the divisor is the plain 200.
    if (in.collected == 0 || (byMarks && !in.packagingMarked))
        levels.recycling = QStringLiteral("-");
    else if (!withShare)
        levels.recycling = CommunalLevelText(in.recycled, in.collected);
    else if (in.gusFormula)
        levels.recycling = CommunalLevelText(in.recycled, in.fee * in.inhabitants * in.gusMass);
    else
        levels.recycling = CommunalLevelText(in.recycled, in.fee * in.collected);
    // The construction level depends on its mark in every form and year, unlike the recycling
    // level, which stops consulting a mark for the BDO form from 2021.
    levels.construction =
        in.constructionMarked ? CommunalLevelText(in.construction, in.constructionCollected) : QStringLiteral("-");
    levels.oub95 = FormatOok16Mass(in.oub95);
    levels.recycledMass = FormatOok16Mass(in.recycled);
    levels.collectedMass = FormatOok16Mass(in.collected);
    // The divisor is a product of two header values, so a demography of 1000 and an oub95 of 0.2
    // compare the landfilled mass with 200. No mark is consulted for this level.
    levels.bio = CommunalLevelText(in.bioLandfilled, in.oub95 * in.demography);
    return levels;
}

// Both the preview variables and the document's FormatMass function go through here, which keeps a
// mass written alike in the two outputs.
QString FormatOok16Mass(double mass)
{
    return FormatFloat(QStringLiteral("#,##0.000"), mass);
}

namespace {

// The queries the templates of the 2018 and BDO forms print from.
const int kOok18TemplateQueries[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 16, 18, 24, 25, 26};

// Binds the report id but leaves the query closed; whoever consumes it opens it. Each call makes a
// separate query, so the preview and the export can read the same statement without sharing a row
// position.
std::shared_ptr<TReportQuery> OokQuery(IReportHost &host, const QString &resource, int reportId)
{
    auto query = host.CreateResourceQuery(resource);
    query->SetParamValue(QStringLiteral("communal_report_id"), reportId);
    return query;
}

// Reads the first row and gives 0 for an empty result, a null or a column the statement does not
// return. A renamed column therefore shows up as a zero figure and not as an error.
double OokNumber(const TReportDataSet &set, const char *field)
{
    const int index = set.FieldIndex(QLatin1String(field));
    return set.RecordCount() > 0 && index >= 0 ? set.Value(0, index).toDouble() : 0.0;
}

// Collects what OokLevels needs by running statements of its own, apart from those bound to the
// template. Query 1 supplies the header values, five consecutive queries the masses, and
// SQL_OOK_MARKS tells whether the marks are in use.
TOokLevelInputs ReadOokLevelInputs(TOokForm form, int year, int reportId, IReportHost &host)
{
    // The id is bound before Open, and the returned pointer keeps the query alive for the one
    // expression that reads it.
    auto opened = [&](int n) {
        auto query = OokQuery(host, OokQueryResource(form, n, year), reportId);
        query->Open();
        return query;
    };
    TOokLevelInputs in;
    const auto header = opened(1);
    in.calculate = OokNumber(*header, "calculate_recycling") != 0;
    in.fee = OokNumber(*header, "recycling_fee");
    in.gusFormula = OokNumber(*header, "recycling_formula") != 0;
    in.inhabitants = OokNumber(*header, "inhabitant_count");
    in.gusMass = OokNumber(*header, "communal_mass_gus");
    in.oub95 = OokNumber(*header, "mass_oub95");
    in.demography = OokNumber(*header, "demography");
    // the zero report reads the year's totals from its queries 2 to 6
    const int first = form == TOokForm::Ook16Zero ? 2 : 19;
    // The five totals sit in the same sequence in both numberings, so an offset from the first is
    // enough: recycled is query 19 or 2, collected 20 or 3, and landfilled 23 or 6. For the 2016
    // form and its zero report that last number is one whose statement changes after 2016.
    in.recycled = OokNumber(*opened(first), "mass_total");
    in.collected = OokNumber(*opened(first + 1), "mass_total");
    in.construction = OokNumber(*opened(first + 2), "mass_total");
    in.constructionCollected = OokNumber(*opened(first + 3), "mass_total");
    in.bioLandfilled = OokNumber(*opened(first + 4), "mass_total");
    // This statement takes no report id, so it is created directly and not through OokQuery. An
    // empty result counts as unmarked, and OokLevels then prints "-" for the levels that depend on
    // the mark.
    const auto marks = host.CreateResourceQuery(QStringLiteral("SQL_OOK_MARKS"));
    marks->Open();
    in.packagingMarked = OokNumber(*marks, "packaging") > 0;
    in.constructionMarked = OokNumber(*marks, "construction") > 0;
    return in;
}

// Some of a statement's rows under names of their own: one of the tables the
// BDO form reads together.
class TOokTableRows : public TReportDataSet
{
public:
    // The column names are fixed here, and a row is expected to bring its values in the same
    // order; Append does not check the count.
    explicit TOokTableRows(QStringList columns) : m_columns(std::move(columns)) {}

    void Append(QVariantList row) { m_rows.push_back(std::move(row)); }

    int RecordCount() const override { return int(m_rows.size()); }
    QStringList FieldNames() const override { return m_columns; }
    // A row outside the table throws from at(), while a field index outside the row, including the
    // -1 of an unknown name, yields an invalid QVariant.
    QVariant Value(int row, int field) const override { return m_rows.at(size_t(row)).value(field); }

private:
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
};

using TOokTables = std::map<int, std::shared_ptr<TReportDataSet>>;

// Ascending with nulls first, as the engine sorts.
int CompareOokKey(const QVariant &a, const QVariant &b)
{
    // Two nulls give 1 - 1 = 0, a null a gives 0 - 1 = -1 and a null b gives 1 - 0 = 1, so nulls
    // come first and are equal among themselves.
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull());
    const qlonglong x = a.toLongLong();
    const qlonglong y = b.toLongLong();
    // Comparing instead of subtracting avoids overflow for ids far apart.
    return x < y ? -1 : x > y ? 1 : 0;
}

// The installations' lists 2 (not biodegradable) and 3 (biodegradable) from
// the statement's sums by ids: the sums of the same texts, code and method
// summed into one row, sorted by code, installation and method.
void AddOokInstallationRows(const TReportQuery &query, TOokTableRows &notBio, TOokTableRows &isBio)
{
    // Groups in memory by every column except mass, then sorts and splits the groups. The
    // statement must return mass, bio and the three id columns, because their indexes are used
    // below without a check.
    const QStringList columns = query.FieldNames();
    const int mass = query.FieldIndex(QStringLiteral("mass"));
    const int sortedBy[] = {query.FieldIndex(QStringLiteral("wastecode_id")),
                            query.FieldIndex(QStringLiteral("plant_id")),
                            query.FieldIndex(QStringLiteral("processing_symbol_id"))};
    struct TRow
    {
        QString key;
        QVariantList values;
    };
    // Groups stay in the order of their first row until the sort. The hash holds positions and not
    // pointers, since the vector may move its elements as it grows.
    std::vector<TRow> rows;
    QHash<QString, size_t> rowOfKey;
    for (int row = 0; row < query.RecordCount(); ++row) {
        TRow line;
        for (int field = 0; field < columns.size(); ++field) {
            const QVariant value = query.Value(row, field);
            line.values << value;
            // The closing separator keeps the texts "ab", "c" apart from "a", "bc", and the marker
            // for null keeps it apart from an empty text. Leaving mass out is what lets rows with
            // different masses meet under one key.
            if (field != mass)
                line.key += (value.isNull() ? QStringLiteral("\x1e") : value.toString()) + QLatin1Char('\x1f');
        }
        const auto found = rowOfKey.constFind(line.key);
        // The first row of a key is kept whole and supplies the texts; later rows of that key
        // contribute nothing but their mass.
        if (found == rowOfKey.constEnd()) {
            rowOfKey.insert(line.key, rows.size());
            rows.push_back(std::move(line));
            continue;
        }
        // SUM: nulls left out, null when every one is
        QVariant &sum = rows[*found].values[mass];
        // Masses of null, 2.5, null and 1 under one key end as 3.5: the first number replaces the
        // null, the next null changes nothing and the last number is added.
        const QVariant add = line.values.at(mass);
        if (sum.isNull())
            sum = add;
        else if (!add.isNull())
            sum = sum.toDouble() + add.toDouble();
    }
    // The ids decide first and the key breaks ties. Keys are unique by now, so the order is fully
    // determined although std::sort is not stable.
    std::sort(rows.begin(), rows.end(), [&](const TRow &a, const TRow &b) {
        for (int field : sortedBy)
            if (const int order = CompareOokKey(a.values.at(field), b.values.at(field)))
                return order < 0;
        return a.key < b.key;
    });
    // A null bio counts as 0 and goes to the first list. Rows are handed over in sorted order, so
    // both lists stay sorted. The list is chosen before the row is moved, as C++17 evaluates the
    // object of a call ahead of its arguments.
    const int bio = query.FieldIndex(QStringLiteral("bio"));
    for (TRow &row : rows)
        (row.values.at(bio).toInt() == 0 ? notBio : isBio).Append(std::move(row.values));
}

} // namespace

// Makes five tables from two statements. It opens both queries itself, so their parameters must be
// bound beforehand, and it copies the rows, so the tables do not need the queries afterwards.
TBdoOokTables ShapeBdoOokTables(TReportQuery &installations, TReportQuery &recovered, int year)
{
    SLOWDOWN_PROBE("ShapeBdoOokTables");
    TBdoOokTables tables;
    installations.Open();
    auto notBio = std::make_shared<TOokTableRows>(installations.FieldNames());
    auto isBio = std::make_shared<TOokTableRows>(installations.FieldNames());
    AddOokInstallationRows(installations, *notBio, *isBio);
    tables.installations = notBio;
    tables.bioInstallations = isBio;

    recovered.Open();
    // The first three columns of the recovered statement are read by position and must be code,
    // description and collected_mass in that order. The fourth is picked by name for each table
    // and renamed to manage_mass.
    const QStringList columns{QStringLiteral("code"), QStringLiteral("description"), QStringLiteral("collected_mass"),
                              QStringLiteral("manage_mass")};
    const bool byCode = year > 2020;
    // Each entry ties a member of the result to the mass column that fills it. From 2021 packaging
    // and other are taken from the columns by code, before that from those by flag; construction
    // has one column for all years.
    const std::pair<std::shared_ptr<TReportDataSet> TBdoOokTables::*, const char *> parts[] = {
        {&TBdoOokTables::packaging, byCode ? "code_packaging_mass" : "flag_packaging_mass"},
        {&TBdoOokTables::other, byCode ? "code_other_mass" : "flag_other_mass"},
        {&TBdoOokTables::construction, "construction_mass"}};
    for (const auto &[table, massField] : parts) {
        auto rows = std::make_shared<TOokTableRows>(columns);
        const int mass = recovered.FieldIndex(QLatin1String(massField));
        // Zero, negative and null masses are left out. A source row can enter more than one table:
        // with a packaging mass of 2 and a construction mass of 1 it appears in both, each time
        // with its own mass and the same collected_mass.
        for (int row = 0; row < recovered.RecordCount(); ++row)
            if (recovered.Value(row, mass).toDouble() > 0)
                rows->Append({recovered.Value(row, 0), recovered.Value(row, 1), recovered.Value(row, 2),
                              recovered.Value(row, mass)});
        tables.*table = rows;
    }
    return tables;
}

namespace {

// The BDO form's tables that read the same processing lines, each statement
// run once, by their query numbers.
TOokTables ReadBdoOokTables(int year, int reportId, IReportHost &host)
{
    // Numbers 2 and 7 stand for their whole groups, because OokQueryResource gives the same
    // resource to 3, and to 8 and 10. The keys of the returned map are the query numbers under
    // which OokDataSet looks the tables up.
    const auto installations = OokQuery(host, OokQueryResource(TOokForm::Bdo, 2, year), reportId);
    const auto recovered = OokQuery(host, OokQueryResource(TOokForm::Bdo, 7, year), reportId);
    const TBdoOokTables tables = ShapeBdoOokTables(*installations, *recovered, year);
    return {{2, tables.installations},
            {3, tables.bioInstallations},
            {7, tables.packaging},
            {8, tables.other},
            {10, tables.construction}};
}

// The data set of query n: a table read together with others, else the
// query's own.
std::shared_ptr<TReportDataSet> OokDataSet(const TOokTables &tables, TOokForm form, int n, int year, int reportId,
                                           IReportHost &host)
{
    // For forms other than BDO the map is empty, so each call creates a fresh query. For a number
    // in the map the preview and the document receive the same object.
    const auto table = tables.find(n);
    if (table != tables.end())
        return table->second;
    return OokQuery(host, OokQueryResource(form, n, year), reportId);
}

// A DOC data set made of a query's rows when the export opens it: a preview
// alone reads the query once, for its own pages.
class TCommunalDocRowsSet : public TMemoryDataSet
{
public:
    using TFill = std::function<void(TReportDataSet &query, TMemoryDataSet &rows)>;

    // The fields are added by the function that builds the set, after construction and before the
    // export opens it; the fill must append values in that field order.
    TCommunalDocRowsSet(std::shared_ptr<TReportDataSet> query, TFill fill)
        : m_query(std::move(query)), m_fill(std::move(fill))
    {}

    void Open(IReportExpressionContext *context = nullptr) override
    {
        // The old rows are dropped first, so opening the set again rebuilds it instead of doubling
        // the rows.
        EmptyDataSet();
        m_query->Open();
        m_fill(*m_query, *this);
        m_query->Close();
        // The base class is opened last, when the copied rows are already in place.
        TMemoryDataSet::Open(context);
    }

private:
    std::shared_ptr<TReportDataSet> m_query;
    TFill m_fill;
};

// The rows of an installation table of the DOC form: the installation named
// on its first row, the code and kind on the first row of a code.
// The collection point's form gives the storage year alone. Both start from
// no installation, so a first row handed to a contractor without an
// installation (id 0) still names it.
std::shared_ptr<TMemoryDataSet> Ook16InstallationRows(std::shared_ptr<TReportQuery> source, bool withStorage,
                                                      bool pszok = false)
{
    // The flags are captured by value, because the fill runs when the export opens the set, after
    // this function has returned.
    auto rows = std::make_shared<TCommunalDocRowsSet>(std::move(source), [withStorage, pszok](TReportDataSet &query,
                                                                                              TMemoryDataSet &rows) {
        auto field = [&](int row, const char *name) { return query.Value(row, query.FieldIndex(QLatin1String(name))); };
        QVariant previousPlant = -1;
        QVariant previousCode = -1;
        for (int row = 0; row < query.RecordCount(); ++row) {
            const QVariant plant = field(row, "plant_id");
            const QVariant code = field(row, "wastecode_id");
            const bool samePlant = plant.toInt() == previousPlant.toInt();
            // A code counts as repeated only within the same installation. For the pairs of plant
            // and code (1, 5), (1, 5), (2, 5) the second row is left blank in both places and the
            // third prints both again. Just neighbouring rows are compared, so the statement has
            // to deliver them grouped by installation and code.
            const bool sameCode = samePlant && code.toInt() == previousCode.toInt();
            previousPlant = plant;
            previousCode = code;
            QVariantList values{samePlant ? QString() : field(row, "plant_data").toString(),
                                sameCode ? QString() : field(row, "code").toString(),
                                sameCode ? QString() : field(row, "description").toString(), field(row, "mass"),
                                field(row, "processing_symbol").toString()};
            // This sixth value and the storage_time field added below hang on the same flag; a row
            // and the field list would no longer match if one of them changed alone.
            if (withStorage)
                values << (pszok ? field(row, "period_name").toString()
                                 : field(row, "stored_semester").toString() + QLatin1Char(' ') +
                                       field(row, "period_name").toString());
            rows.AppendRow(values);
        }
    });
    rows->AddField(QStringLiteral("plant_data"), TReportFieldType::String, 255);
    rows->AddField(QStringLiteral("code"), TReportFieldType::String, 10);
    rows->AddField(QStringLiteral("description"), TReportFieldType::String, 255);
    rows->AddField(QStringLiteral("mass"), TReportFieldType::Float);
    rows->AddField(QStringLiteral("processing_symbol"), TReportFieldType::String, 10);
    if (withStorage)
        rows->AddField(QStringLiteral("storage_time"), TReportFieldType::String, 50);
    return rows;
}

// Works on the functions already present in the export and skips the step if FormatMass is not
// among them. A call without arguments is formatted as a mass of 0.
void AttachOok16MassFormat(TfrxDOCExport &doc)
{
    if (doc.UDFList)
        if (TEkUDF *function = doc.UDFList->Find(QStringLiteral("FormatMass")))
            function->OnCalculate = [](const QVariantList &args, QVariant &result) {
                result = FormatOok16Mass(args.isEmpty() ? 0.0 : args.first().toDouble());
            };
}

// The DOC data sets of the 2016 form and of its zero report: the queries in
// their order, the installation tables (2, 3 and 5) of the 2016 form as rows.
void SetOok16DocDataSets(TOokForm form, int year, int reportId, IReportHost &host)
{
    // The export object is shared with other reports, so sets left from an earlier print are
    // released before new ones are added.
    TfrxDOCExport &doc = host.GetDocExport();
    doc.FreeDataSets();
    const int count = form == TOokForm::Ook16Zero ? 6 : 23;
    // Query n lands at position n - 1, which Ook16DocSums relies on; the installation tables are
    // wrapped in place and do not shift the rest.
    for (int n = 1; n <= count; ++n) {
        auto query = OokQuery(host, OokQueryResource(form, n, year), reportId);
        if (form == TOokForm::Ook16 && (n == 2 || n == 3 || n == 5))
            doc.DataSets.push_back(Ook16InstallationRows(query, n == 5));
        else
            doc.DataSets.push_back(query);
    }
    AttachOok16MassFormat(doc);
}

// The DOC data sets of the 2018 and BDO forms: the queries in their DOC
// order, each from the resource the printout takes (the BDO form's own 2, 3,
// 7, 8, 10, 19 and 20: a document must not show other figures than its
// preview); tables read together are the preview's own.
void SetOok18DocDataSets(TOokForm form, int year, int reportId, IReportHost &host, const TOokTables &tables = {})
{
    TfrxDOCExport &doc = host.GetDocExport();
    doc.FreeDataSets();
    // Positions come from the shared order list and not from the query numbers, so this loop must
    // add exactly one set per number for the sums to find their tables.
    for (int n : Ook18DocQueryOrder())
        doc.DataSets.push_back(OokDataSet(tables, form, n, year, reportId, host));
    AttachOok16MassFormat(doc);
}

// A sum of a preview's table that its DOC form prints.
struct TOokDocSum
{
    // The field name under which the sum appears in the totals row, and so the name the document
    // template uses.
    const char *name;
    int source; // the DOC data set, from 0
    const char *field;
    bool listing;  // a mass of the listing tables
    // With -1 nothing is subtracted. Otherwise it is a position in the same list, and the field
    // subtracted has the same name as the one summed.
    int less = -1; // a data set whose first row's field is subtracted
};

// The sums of the 2018 and BDO forms (and the 2018 collection point's).
const std::vector<TOokDocSum> &Ook18DocSums()
{
    // Positions follow Ook18DocQueryOrder: 1 is query 24, 2 is query 25, 8 is query 5.
    // evidence_not_construction adds up collected_mass of position 1 and takes away the first
    // row's collected_mass of position 2, so totals of 120 and 20 print as 100.
    static const std::vector<TOokDocSum> sums{
        {"evidence_sum", 1, "collected_mass", false},
        {"evidence_stored_sum", 1, "stored_mass", false},
        {"evidence_not_construction", 1, "collected_mass", false, 2},
        {"evidence_construction", 2, "collected_mass", false},
        {"managed_sum", 3, "mass", true},
        {"managed_bio_sum", 4, "mass", true},
        {"stored_sum", 7, "stored_mass", false},
        {"selective_small_sum", 8, "selective_small", false},
        {"selective_big_sum", 8, "selective_big", false},
        {"selective_mass_sum", 8, "selective_mass", false},
        {"not_bio_mass_sum", 8, "not_bio_mass", false},
        {"mixed_small_sum", 9, "mixed_small", false},
        {"mixed_big_sum", 9, "mixed_big", false},
        {"mixed_mass_sum", 9, "mixed_mass", false},
        {"packaging_sum", 10, "manage_mass", true},
        {"sorted_sum", 11, "mass", true},
        {"other_sum", 12, "manage_mass", true},
        {"construction_sum", 17, "manage_mass", true},
    };
    return sums;
}

// The sums of the 2016 form, its data sets by query number.
const std::vector<TOokDocSum> &Ook16DocSums()
{
    // The position is the query number less one: construction_sum at 9 is query 10 and sorted_sum
    // at 17 is query 18. Positions 1, 2 and 4 are the reshaped installation tables, which keep the
    // mass field needed here.
    static const std::vector<TOokDocSum> sums{
        {"plain_sum", 1, "mass", false},
        {"bio_sum", 2, "mass", false},
        {"stored_sum", 3, "stored_mass", false},
        {"earlier_sum", 4, "mass", false},
        {"rest_selective_sum", 5, "selective_mass", false},
        {"rest_mixed_sum", 5, "mixed_mass", false},
        {"packaging_sum", 6, "manage_mass", false},
        {"packaging_stored_sum", 7, "manage_mass", false},
        {"construction_sum", 9, "manage_mass", false},
        {"construction_stored_sum", 10, "manage_mass", false},
        {"sorted_sum", 17, "mass", false},
    };
    return sums;
}

// The sums of the 2016 collection point's form, its data sets by query number.
const std::vector<TOokDocSum> &Pszok16DocSums()
{
    // Positions again are the query number less one, now within the SQL_PSZOK_16 statements.
    static const std::vector<TOokDocSum> sums{
        {"plain_sum", 1, "mass", false},
        {"bio_sum", 2, "mass", false},
        {"stored_sum", 3, "stored_mass", false},
        {"earlier_sum", 4, "mass", false},
        {"rest_sum", 5, "selective_mass", false},
        {"packaging_sum", 6, "manage_mass", false},
        {"packaging_stored_sum", 7, "manage_mass", false},
        {"construction_sum", 9, "manage_mass", false},
        {"construction_stored_sum", 10, "manage_mass", false},
    };
    return sums;
}

// The last DOC data set of the communal report forms: one row of what the
// preview computes besides its queries - its variables (levels, captions,
// footer), the report's date as printed and the sums of its tables - so that
// the document carries every figure of the preview. The export opens its data
// sets in order, so the tables before this one are open when it is.
class TOokDocTotals : public TMemoryDataSet
{
public:
    // The BDO form lists its masses with four decimals, the others with three.
    TOokDocTotals(std::vector<std::shared_ptr<TReportDataSet>> sources, std::vector<std::pair<QString, QString>> fixed,
                  const std::vector<TOokDocSum> &sums, bool bdo = false)
        : m_sources(std::move(sources)), m_fixed(std::move(fixed)), m_sums(sums), m_bdo(bdo)
    {}

    // Builds the one row when the export reaches it, since the sums need the rows of the earlier
    // sets. Opened on its own before them, it would have nothing reliable to add up.
    void Open(IReportExpressionContext *context = nullptr) override
    {
        EmptyDataSet();
        // The fields are added on the first opening and kept, so a second one does not add them
        // twice.
        if (FieldNames().isEmpty()) {
            for (const auto &[name, value] : m_fixed)
                AddField(name, TReportFieldType::String, 250);
            for (const TOokDocSum &sum : m_sums)
                AddField(QLatin1String(sum.name), TReportFieldType::String, 50);
            AddField(QStringLiteral("report_date"), TReportFieldType::String, 20);
        }
        // Values are matched to fields by position, so this sequence has to mirror the one above:
        // fixed texts, sums, date.
        QVariantList values;
        for (const auto &[name, value] : m_fixed)
            values << value;
        // The extra decimal needs both conditions: managed_sum has four decimals on the BDO form
        // and three on the 2018 form, while stored_sum has three on both.
        for (const TOokDocSum &sum : m_sums)
            values << FormatFloat(QLatin1String(sum.listing && m_bdo ? "#,##0.0000" : "#,##0.000"),
                                  Total(sum.source, sum.field, sum.less));
        // Position 0 is the header query in each form. Without a row or a date there the field is
        // left empty.
        const QVariant date = Field(0, "date");
        values << (date.isNull() ? QString() : date.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy")));
        AppendRow(values);
        TMemoryDataSet::Open(context);
    }

private:
    // A missing set, an empty one and an unknown column all give an invalid QVariant, which reads
    // as 0 in a subtraction and as no date in Open.
    QVariant Field(size_t source, const char *name) const
    {
        if (source >= m_sources.size() || !m_sources[source] || m_sources[source]->RecordCount() == 0)
            return {};
        const int index = m_sources[source]->FieldIndex(QLatin1String(name));
        return index < 0 ? QVariant() : m_sources[source]->Value(0, index);
    }
    // A source position beyond the list throws, while an unknown column totals 0 and null masses
    // count as 0. Rows of 10 and 5 with 3 in the first row of the set to subtract give 12.
    double Total(int source, const char *field, int less) const
    {
        double total = 0;
        const auto &set = m_sources.at(size_t(source));
        const int index = set ? set->FieldIndex(QLatin1String(field)) : -1;
        for (int row = 0; index >= 0 && row < set->RecordCount(); ++row)
            total += set->Value(row, index).toDouble();
        if (less >= 0)
            total -= Field(size_t(less), field).toDouble();
        return total;
    }

    // A copy of the export's list taken before this set joins it, so the set does not hold a
    // pointer to itself and the positions stay as they were at that moment.
    std::vector<std::shared_ptr<TReportDataSet>> m_sources;
    std::vector<std::pair<QString, QString>> m_fixed;
    // Kept by reference, so the list passed in has to outlive the set; the callers pass static
    // lists.
    const std::vector<TOokDocSum> &m_sums;
    bool m_bdo;
};

// The 2016 form gives every query of its template its statement.
const int kOok16TemplateQueries[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};

const int kOok16ZeroTemplateQueries[] = {1, 2, 3, 4, 5, 6};

// The common course of the 2016, zero, 2018 and BDO forms. The array names the queries bound to
// the preview, and its length is deduced from the argument; the document's list is built
// separately and can hold more queries than the preview prints.
template <size_t N>
void PrintOokWithLevels(TOokForm form, const int (&queries)[N], TOOK16ReportParameter &parameter, IReportHost &host)
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentCompany || !context.CurrentPeriod)
        throw EAppError(QStringLiteral("Nie wybrano firmy lub okresu."));
    // The statements find the report by its id in the database, so a report that has not been
    // stored has nothing to print from.
    if (!parameter.CommunalReport || parameter.CommunalReport->Id <= 0)
        throw EAppError(QStringLiteral("Zapisz sprawozdanie przed wydrukiem."));
    const int reportId = parameter.CommunalReport->Id;
    const int year = PeriodYear(*context.CurrentPeriod);
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(OokTemplateName(form));
    const bool form16 = form == TOokForm::Ook16 || form == TOokForm::Ook16Zero;
    flow.SetDocTemplate(form16                  ? OokTemplateName(form) + QStringLiteral(".rtf")
                        : form == TOokForm::Bdo ? QStringLiteral("bdo_ook.rtf")
                                                : QStringLiteral("ook_18.rtf"));
    // the document shares these tables with the preview
    const TOokTables tables = form == TOokForm::Bdo ? ReadBdoOokTables(year, reportId, host) : TOokTables{};
    // The two functions place the sets differently, by query number or by the 2018 order, and the
    // choice of sums further down has to follow the same split.
    if (form16)
        SetOok16DocDataSets(form, year, reportId, host);
    else
        SetOok18DocDataSets(form, year, reportId, host, tables);
    // Query n keeps its own number in the name the template refers to, whatever its position in
    // the document's list. Apart from the BDO tables, the preview gets queries separate from the
    // export's.
    for (int n : queries)
        report.SetDataSet(QStringLiteral("IBXQuery%1").arg(n), OokDataSet(tables, form, n, year, reportId, host));
    FillStandardReportVariables(report);
    report.SetVariable(QStringLiteral("communal_report_id"), reportId);
    const TOokLevels levels = OokLevels(form, year, ReadOokLevelInputs(form, year, reportId, host));
    report.SetVariable(QStringLiteral("level_share"), levels.share);
    report.SetVariable(QStringLiteral("level_recycling"), levels.recycling);
    report.SetVariable(QStringLiteral("level_construction"), levels.construction);
    report.SetVariable(QStringLiteral("mass_oub95"), levels.oub95);
    report.SetVariable(QStringLiteral("level_bio"), levels.bio);
    report.SetVariable(QStringLiteral("mass_recycled"), levels.recycledMass);
    report.SetVariable(QStringLiteral("mass_collected"), levels.collectedMass);
    report.SetVariable(QStringLiteral("recycled_table_caption"), levels.recycledTableCaption);
    report.SetVariable(QStringLiteral("recycled_mass_caption"), levels.recycledMassCaption);
    report.SetVariable(QStringLiteral("recycling_caption"), levels.recyclingCaption);
    {
        TfrxDOCExport &doc = host.GetDocExport();
        std::vector<std::pair<QString, QString>> fixed;
        // The texts are read back from the report after the variables have been set, so the
        // document repeats what the preview shows. A variable set later than this would not reach
        // the totals row.
        for (const char *name : {"footer", "level_share", "level_recycling", "level_construction", "mass_oub95",
                                 "level_bio", "mass_recycled", "mass_collected", "recycled_table_caption",
                                 "recycled_mass_caption", "recycling_caption"})
            fixed.emplace_back(QLatin1String(name), report.Variable(QLatin1String(name)).toString());
        // Static because TOokDocTotals keeps a reference to it beyond this block. The zero report
        // thus has a totals row with the variables and the date but no sums.
        static const std::vector<TOokDocSum> none;
        // The list is copied into the new set before that set is appended to it, and the append
        // comes last so that the other sets are opened first.
        doc.DataSets.push_back(std::make_shared<TOokDocTotals>(doc.DataSets, std::move(fixed),
                                                               form == TOokForm::Ook16Zero ? none
                                                               : form == TOokForm::Ook16   ? Ook16DocSums()
                                                                                           : Ook18DocSums(),
                                                               form == TOokForm::Bdo));
    }
    flow.Output(QString(), false);
    flow.Finish();
}

// The queries the 2018 form of a selective collection point prints from,
// besides its header.
const int kPszok18TemplateQueries[] = {2, 3, 4, 5, 7, 8, 10, 18, 24};

} // namespace

// The 2016 form of the collection point: 14 statements that do not vary by year and no levels, so
// the totals row carries the footer, the date and the sums.
void PrintPszok16Form(TPszok16ReportParameter &parameter, IReportHost &host)
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentCompany || !context.CurrentPeriod)
        throw EAppError(QStringLiteral("Nie wybrano firmy lub okresu."));
    if (!parameter.CommunalReport || parameter.CommunalReport->Id <= 0)
        throw EAppError(QStringLiteral("Zapisz sprawozdanie przed wydrukiem."));
    const int reportId = parameter.CommunalReport->Id;
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(QStringLiteral("pszok_16"));
    flow.SetDocTemplate(QStringLiteral("pszok_16.rtf"));
    TfrxDOCExport &doc = host.GetDocExport();
    doc.FreeDataSets();
    for (int n = 1; n <= 14; ++n) {
        const QString resource = QStringLiteral("SQL_PSZOK_16_%1").arg(n);
        // One resource is turned into two queries, one for the template and one for the document,
        // which may be reshaped below without affecting the preview.
        report.SetDataSet(QStringLiteral("IBXQuery%1").arg(n), OokQuery(host, resource, reportId));
        auto query = OokQuery(host, resource, reportId);
        if (n == 2 || n == 3 || n == 5)
            doc.DataSets.push_back(Ook16InstallationRows(query, n == 5, true));
        else
            doc.DataSets.push_back(query);
    }
    AttachOok16MassFormat(doc);
    FillStandardReportVariables(report);
    report.SetVariable(QStringLiteral("communal_report_id"), reportId);
    // The footer is copied as text here, so the standard variables must have been filled by this
    // point.
    doc.DataSets.push_back(std::make_shared<TOokDocTotals>(
        doc.DataSets,
        std::vector<std::pair<QString, QString>>{
            {QStringLiteral("footer"), report.Variable(QStringLiteral("footer")).toString()}},
        Pszok16DocSums()));
    flow.Output(QString(), false);
    flow.Finish();
}

// Prints the collection point's report from the statements of the 2018 form; the header statement
// and the templates are its own.
void PrintPszok18Form(TPszok16ReportParameter &parameter, IReportHost &host)
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentCompany || !context.CurrentPeriod)
        throw EAppError(QStringLiteral("Nie wybrano firmy lub okresu."));
    if (!parameter.CommunalReport || parameter.CommunalReport->Id <= 0)
        throw EAppError(QStringLiteral("Zapisz sprawozdanie przed wydrukiem."));
    const int reportId = parameter.CommunalReport->Id;
    const int year = PeriodYear(*context.CurrentPeriod);
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(QStringLiteral("pszok_18"));
    flow.SetDocTemplate(QStringLiteral("pszok_18.rtf"));
    // Builds the complete 2018 list, including queries this preview does not print, so the
    // positions in Ook18DocSums stay valid.
    SetOok18DocDataSets(TOokForm::Ook18, year, reportId, host);
    // Position 0 is query 1, the header. The replacement must follow the call that builds the list
    // and precede the totals row, which copies the list and takes the report date from this set.
    host.GetDocExport().DataSets[0] = OokQuery(host, QStringLiteral("SQL_PSZOK_18_1"), reportId);
    report.SetDataSet(QStringLiteral("IBXQuery1"), OokQuery(host, QStringLiteral("SQL_PSZOK_18_1"), reportId));
    // The header is bound separately above, as its statement is not among those of
    // OokQueryResource. No tables are shared here, so each number gets a query of its own.
    for (int n : kPszok18TemplateQueries)
        report.SetDataSet(QStringLiteral("IBXQuery%1").arg(n),
                          OokQuery(host, OokQueryResource(TOokForm::Ook18, n, year), reportId));
    FillStandardReportVariables(report);
    report.SetVariable(QStringLiteral("communal_report_id"), reportId);
    TfrxDOCExport &doc = host.GetDocExport();
    doc.DataSets.push_back(std::make_shared<TOokDocTotals>(
        doc.DataSets,
        std::vector<std::pair<QString, QString>>{
            {QStringLiteral("footer"), report.Variable(QStringLiteral("footer")).toString()}},
        Ook18DocSums()));
    flow.Output(QString(), false);
    flow.Finish();
}

// This entry and the three after it pass on a form and its query numbers; templates, statements,
// levels and sums follow from the form.
void PrintOok16Form(TOOK16ReportParameter &parameter, IReportHost &host)
{
    PrintOokWithLevels(TOokForm::Ook16, kOok16TemplateQueries, parameter, host);
}

void PrintOok16ZeroForm(TOOK16ReportParameter &parameter, IReportHost &host)
{
    PrintOokWithLevels(TOokForm::Ook16Zero, kOok16ZeroTemplateQueries, parameter, host);
}

void PrintOok18Form(TOOK16ReportParameter &parameter, IReportHost &host)
{
    PrintOokWithLevels(TOokForm::Ook18, kOok18TemplateQueries, parameter, host);
}

// Uses the same query numbers as the 2018 form; OokQueryResource and the shared tables make the
// contents differ.
void PrintBdoOokForm(TOOK16ReportParameter &parameter, IReportHost &host)
{
    PrintOokWithLevels(TOokForm::Bdo, kOok18TemplateQueries, parameter, host);
}

// Parts 0 to 6 take their range from OokPeriod, and a part outside them collapses to the single
// day passed in.
TOokzPeriod OokzPeriod(int periodPart, int year, const QDate &today)
{
    TOokzPeriod period;
    if (periodPart >= 0 && periodPart <= 6) {
        const TOokPeriod rule = OokPeriod(periodPart, year);
        period.from = rule.From;
        period.to = rule.To;
    } else {
        period.from = today;
        period.to = today;
    }
    // The word is chosen apart from the range: 4 and 5 are half-yearly, 6 and above yearly, the
    // rest quarterly. Part 7 therefore reads "rocznego" with both dates set to today, and a
    // negative part reads "kwartalnego".
    if (periodPart == 4 || periodPart == 5)
        period.kindWord = QString::fromUtf8("półrocznego");
    else if (periodPart >= 6)
        period.kindWord = QStringLiteral("rocznego");
    else
        period.kindWord = QStringLiteral("kwartalnego");
    return period;
}

// Takes just the word from the period, which does not depend on the dates, so passing the current
// date has no effect on the text.
QString OokzTopic(int periodPart, bool keo, int year)
{
    const QString word = OokzPeriod(periodPart, year, QDate::currentDate()).kindWord;
    const QString who = keo ? QString::fromUtf8("odbierający odpady komunalne od właścicieli nieruchomości")
                            : QString::fromUtf8("opróżniający zbiorniki bezodpływowe i transportujący nieczystości "
                                                "od właścicieli nieruchomości");
    // Both markers are filled in one call, so a percent sign with a digit inside the first text
    // would not be taken for a marker.
    return QString::fromUtf8("Załącznik do sprawozdania %1 sporządzanego przez podmiot %2").arg(word, who);
}

// The name serves both outputs: for 2023 PrintOokzForm loads "ookz_23" and gives the document
// "ookz_23.rtf", for 2022 "ookz" and "ookz.rtf".
QString OokzTemplateName(int year)
{
    return year > 2022 ? QStringLiteral("ookz_23") : QStringLiteral("ookz");
}

// Sorts in memory by the rules of the Polish language and returns a copy of the rows. The query is
// opened and closed here, so the caller just has to bind its parameters.
std::shared_ptr<TReportDataSet> SortedOokzRows(TReportQuery &query)
{
    SLOWDOWN_PROBE("SortedOokzRows");
    query.Open();
    QCollator collator(QLocale(QLocale::Polish, QLocale::Poland));
    collator.setCaseSensitivity(Qt::CaseSensitive);
    const int owner = query.FieldIndex(QStringLiteral("owner_name"));
    const int contract = query.FieldIndex(QStringLiteral("contract_id"));
    const int address = query.FieldIndex(QStringLiteral("address_id"));
    // Holds the keys of one row and its number in the query. The collation key is computed once
    // per row, so the many comparisons of the sort do not collate the texts again.
    struct TOrder
    {
        int row;
        bool noName;
        QCollatorSortKey name;
        qlonglong contract;
        qlonglong address;
    };
    std::vector<TOrder> order;
    order.reserve(size_t(query.RecordCount()));
    for (int row = 0; row < query.RecordCount(); ++row) {
        const QVariant name = query.Value(row, owner);
        // the engine compares names without their trailing spaces
        QString text = name.toString();
        // Trimming affects the comparison alone: "Nowak" and "Nowak  " tie and are ordered by
        // contract and address, while the returned row keeps the text as it was read.
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        order.push_back({row, name.isNull(), collator.sortKey(text), query.Value(row, contract).toLongLong(),
                         query.Value(row, address).toLongLong()});
    }
    // Null names come first and tie with each other, then the name decides, then the contract and
    // the address. An empty name that is not null sorts after the null ones.
    std::sort(order.begin(), order.end(), [](const TOrder &a, const TOrder &b) {
        if (a.noName != b.noName)
            return a.noName;
        if (const int names = a.name.compare(b.name))
            return names < 0;
        return std::tie(a.contract, a.address) < std::tie(b.contract, b.address);
    });
    auto rows = std::make_shared<TOokTableRows>(query.FieldNames());
    const int columns = int(query.FieldNames().size());
    // The sorted entries hold row numbers and not values, so the rows must be copied before the
    // query is closed.
    for (const TOrder &line : order) {
        QVariantList values;
        for (int field = 0; field < columns; ++field)
            values << query.Value(line.row, field);
        rows->Append(std::move(values));
    }
    query.Close();
    return rows;
}

namespace {

// The rows of one list for the DOC form: number, name, property address.
std::shared_ptr<TMemoryDataSet> OokzDocRows(std::shared_ptr<TReportDataSet> source)
{
    // The source arrives sorted by SortedOokzRows, so the row index plus one is the running
    // number, matching the order of the preview. In the address the flat number follows the house
    // number directly; the other parts are separated by a space.
    auto rows = std::make_shared<TCommunalDocRowsSet>(std::move(source), [](TReportDataSet &query,
                                                                            TMemoryDataSet &rows) {
        auto field = [&](int row, const char *name) {
            return query.Value(row, query.FieldIndex(QLatin1String(name))).toString();
        };
        for (int row = 0; row < query.RecordCount(); ++row)
            rows.AppendRow({QString::number(row + 1), field(row, "longname"),
                            field(row, "street") + QLatin1Char(' ') + field(row, "house_nr") + field(row, "flat_nr") +
                                QLatin1Char(' ') + field(row, "postal_code") + QLatin1Char(' ') + field(row, "city")});
    });
    rows->AddField(QStringLiteral("lp"), TReportFieldType::String, 5);
    rows->AddField(QStringLiteral("longname"), TReportFieldType::String, 255);
    rows->AddField(QStringLiteral("address"), TReportFieldType::String, 255);
    return rows;
}

} // namespace

// Prints the attachment with two lists, signed and ended contracts, both read once by
// SortedOokzRows and then shared by the preview and the document. It works from the department,
// commune and period and needs no stored report.
void PrintOokzForm(TOOKZReportParameter &parameter, IReportHost &host)
{
    // The department is required here in addition to the company and period, because its id is a
    // parameter of both statements.
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentCompany || !context.CurrentPeriod || !context.CurrentDepartment)
        throw EAppError(QStringLiteral("Nie wybrano firmy, oddziału lub okresu."));
    if (!parameter.CommuneInfo)
        throw EAppError(QStringLiteral("Nie wybrano gminy."));
    const int year = PeriodYear(*context.CurrentPeriod);
    const TOokzPeriod period = OokzPeriod(parameter.PeriodPart, year, QDate::currentDate());
    const QString topic = OokzTopic(parameter.PeriodPart, parameter.Keo, year);
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(OokzTemplateName(year));
    flow.SetDocTemplate(OokzTemplateName(year) + QStringLiteral(".rtf"));
    // Both lists are read with the same parameters, so they cover the same department, commune and
    // range. The keo and ozb values are opposites: Keo set sends 0 and 1, Keo unset sends 1 and 0.
    auto query = [&](const char *resource) {
        auto q = host.CreateResourceQuery(QLatin1String(resource));
        // typed dates: the range never depends on how the system writes dates
        const std::pair<const char *, QVariant> values[] = {{"department_id", context.CurrentDepartment->Id},
                                                            {"commune_id", parameter.CommuneInfo->Id},
                                                            {"keo", parameter.Keo ? 0 : 1},
                                                            {"ozb", parameter.Keo ? 1 : 0},
                                                            {"report_year", year},
                                                            {"data_from", period.from},
                                                            {"data_to", period.to}};
        for (const auto &[name, value] : values)
            q->SetParamValue(QLatin1String(name), value);
        return q;
    };
    // the document shares the lists of the preview
    const auto signedRows = SortedOokzRows(*query("SQL_OOKZ1"));
    // The temporary query lives until the end of this statement, which is enough because the
    // result is a copy of its rows.
    const auto endedRows = SortedOokzRows(*query("SQL_OOKZ2"));
    report.SetDataSet(QStringLiteral("Signed"), signedRows);
    report.SetDataSet(QStringLiteral("Ended"), endedRows);
    FillStandardReportVariables(report);
    report.SetVariable(QStringLiteral("topic"), topic);
    report.SetVariable(QStringLiteral("report_year"), year);
    report.SetVariable(QStringLiteral("date_from"), period.from);
    report.SetVariable(QStringLiteral("date_to"), period.to);

    auto topicSet = std::make_shared<TMemoryDataSet>();
    topicSet->AddField(QStringLiteral("topic"), TReportFieldType::String, 200);
    topicSet->Open();
    topicSet->AppendRow({topic});
    TfrxDOCExport &doc = host.GetDocExport();
    // The assignment fixes the order of the sets: topic, signed, ended. The two wrappers read the
    // shared lists when the export opens them, so a preview alone does not build the document
    // rows.
    doc.DataSets = {topicSet, OokzDocRows(signedRows), OokzDocRows(endedRows)};
    flow.Output(QString(), false);
    flow.Finish();
}
