/*
 * Builds the figures of the environmental fee statement for the current company, period and area,
 * and hands them to two outputs: the printed report and the DOC form. PrintEnvironmentalFeesReport
 * drives the run. It collects the charges together with the boiler and poultry data sets, fills
 * the numbered slots of the DOC export, and then feeds the report partly from those same slots.
 * Queries come from named resources that share one parameter binder, while the water, sewage and
 * part of the air figures come from the data layer. Slot positions are a contract between the slot
 * table, the fill routine, the reopen functions and the report.
 */
#include "PrintOplatyReportUnit.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "CardReportUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "FeeConventions.h"
#include "PrintReportUnit.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "SlowdownProbe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace {

// Throws when no company or period is chosen. The callers rely on this and dereference
// CurrentCompany and CurrentPeriod without a test of their own.
const TWorkingContext &OplatyContext()
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentCompany || !context.CurrentPeriod)
        throw EAppError(QStringLiteral("Nie wybrano firmy lub okresu."));
    return context;
}

// Exact name match over the query's parameter list. It lets one binder serve queries that take
// different sets of parameters.
bool HasParam(const TReportQuery &query, const QString &name)
{
    for (const TQueryParam &p : query.Params())
        if (p.name == name)
            return true;
    return false;
}

// Binds the standard parameters the query has: company, period, half-year
// (under either name) and the area.
void BindOplatyParams(TReportQuery &query, int areaId)
{
    const TWorkingContext &context = OplatyContext();
    const std::pair<const char *, int> values[] = {{"company_id", context.CurrentCompany->Id},
                                                   {"period_id", context.CurrentPeriod->Id},
                                                   {"semester", context.CurrentSemester},
                                                   {"semestr", context.CurrentSemester},
                                                   {"adm_id", areaId}};
    // Names the query lacks are skipped rather than set. Parameters outside this list, such as
    // plant_id or sludge_id, are left alone here and get their values later through
    // TOplatyDocFunctions::Reopen.
    for (const auto &[name, value] : values)
        if (HasParam(query, QLatin1String(name)))
            query.SetParamValue(QLatin1String(name), value);
}

// Parameters are bound before Open, so the rows already belong to the current company, period and
// area. The header and omitted-vehicles queries are opened with area 0.
std::shared_ptr<TReportQuery> OpenedOplatyQuery(IReportHost &host, const QString &resource, int areaId)
{
    auto query = host.CreateResourceQuery(resource);
    BindOplatyParams(*query, areaId);
    query->Open();
    return query;
}

// Reads the single figure of a summing query. An empty result gives 0, and so does a null sum,
// since a null variant converts to 0.
double FirstNumber(TReportQuery &query)
{
    return query.RecordCount() > 0 ? query.Value(0, 0).toDouble() : 0.0;
}

// Resolves the column name on each call. The longer loops below resolve their columns once with
// OplatyColumn instead.
QVariant Field(const TReportDataSet &set, int row, const char *name)
{
    return set.Value(row, set.FieldIndex(QLatin1String(name)));
}

// Both ends are inclusive: 2013 and 2026 are inside, 2012 and 2027 outside. The payment threshold,
// the DOC template and the report's "sem" variable all hang on this range, so moving a bound
// changes all three.
bool IsYearlyPeriod(int year)
{
    return year >= 2013 && year <= 2026;
}

// The ids of the company's live departments in the area, read from the
// database: the departments the data layer hands back may be bare ids.
std::set<int> AreaDepartments(IReportHost &host, int areaId)
{
    auto query = OpenedOplatyQuery(host, QStringLiteral("SQL_ZOS_AREA_DEPARTMENTS"), areaId);
    // A set, because callers only ask whether an id is in it, and repeated ids do no harm.
    std::set<int> ids;
    for (int row = 0; row < query->RecordCount(); ++row)
        ids.insert(query->Value(row, 0).toInt());
    return ids;
}

// A record without a department belongs to no area and so drops out of the sums and tables that
// ask here.
bool IsAreaOf(const TDepartmentPtr &department, const std::set<int> &area)
{
    return department && area.count(department->Id) > 0;
}

// Water and wastewater belong to the statement up to 2017; the data layer's
// own fee figures of each point, record and area are summed.
void ReadWaterCharges(IReportHost &host, TOplatyCharges &charges, int areaId)
{
    // The lists below are read for the company without an area, so the department ids are fetched
    // once and each record is tested against them.
    const std::set<int> area = AreaDepartments(host, areaId);
    const TWorkingContext &context = OplatyContext();
    TDataDao &dao = *DataDao();
    TFeeWatersourceList points;
    dao.GetFeeWatersourceList(context.CurrentCompany, context.CurrentPeriod, context.CurrentSemester, points);
    for (const auto &point : points) {
        if (!IsAreaOf(point->department, area))
            continue;
        // A point without stats adds nothing to the charges, though BuildOplatyWaterDataSet still
        // prints it with a fee of 0.
        const TFeeWaterStatsPtr stats = dao.GetFeeWaterStats(*point);
        if (!stats)
            continue;
        // Type 0 is groundwater and takes three charges. Types 1 and 2 are surface water and take
        // two, leaving chargeC out. Other types count nowhere. BuildOplatyWaterDataSet repeats
        // this choice for its rows, so a change here has to be made there as well.
        if (point->source_type == 0)
            charges.water[0] += stats->chargeA + stats->chargeB + stats->chargeC;
        else if (point->source_type == 1 || point->source_type == 2)
            charges.water[1] += stats->chargeA + stats->chargeB;
    }
    TFeeSludgeList records;
    dao.GetFeeSludgeList(context.CurrentCompany, context.CurrentPeriod, context.CurrentSemester, records);
    for (const auto &record : records) {
        // The range test also protects the index below, as sewage has one element for each type
        // from 0 to 5.
        if (!IsAreaOf(record->department, area) || record->sludge_type < 0 || record->sludge_type > 5)
            continue;
        TFeeSludgeStatsList lines;
        dao.GetFeeSludgeStatsList(*record, lines);
        // One figure per record: max_c of the first line is taken and those of the other lines are
        // not added. BuildOplatySewageDataSet reads the fee of its rows the same way.
        if (!lines.empty())
            charges.sewage[record->sludge_type] += lines.front()->max_c;
    }
    TFeeRainwaterAreaList areas;
    dao.GetFeeRainwaterAreaList(context.CurrentCompany, areas);
    for (const auto &rainArea : areas) {
        if (!IsAreaOf(rainArea->department, area))
            continue;
        // The call hands back both values. The sum needs just the fee, while the rate is printed
        // by BuildOplatyRainwaterDataSet.
        double rate = 0;
        double fee = 0;
        dao.GetFeeRainwaterAreaFee(*rainArea, *context.CurrentPeriod, context.CurrentSemester, rate, fee);
        charges.rainwater += fee;
    }
}

// ---------------------------------------------------------------- the DOC form

constexpr std::array<TOplatyDocSlot, 50> kOplatyDocSlots{{
    {"", nullptr},
    {"", nullptr},
    {"", "SQL_ZOS_GMINY1"},
    {"", "SQL_ZOS_ROZ1_TABA_INST"},
    {"", "SQL_ZOS_ROZ1_TABA_URZ"},
    {"", "SQL_ZOS_ROZ1_TABA_DEC"},
    {"", "SQL_ZOS_ROZ1_TABA_USE"},
    {"", "SQL_ZOS_ROZ1_TABA_SOU"},
    {"", "SQL_ZOS_ROZ1_TABA_SUB"},
    {"", "SQL_ZOS_ROZ1_TABA_GMINY"},
    {"DsRoz1TabBLista", "SQL_ZOS_ROZ1_TABB_LISTA"},
    {"DsRoz1TabB", "SQL_ZOS_ROZ1_TABB"},
    {"DsRoz1TabBGminy", "SQL_ZOS_ROZ1_TABB_GMINY"},
    {"DsRoz1TabC", nullptr},
    {"DsRoz1TabCGminy", "SQL_ZOS_ROZ1_TABC_GMINY"},
    {"DsRoz1TabD", "SQL_ZOS_ROZ1_TABD"},
    {"DsRoz2Gminy", "SQL_ZOS_GMINY2"},
    {"DsRoz2TabA", "SQL_ZOS_ROZ2_TABA"},
    {"DsRoz2Dec", "SQL_ZOS_ROZ2_TABA_DEC"},
    {"DsRoz2TabAGminy", "SQL_ZOS_ROZ2_TABA_GMINY"},
    {"DsRoz2TabB", "SQL_ZOS_ROZ2_TABB"},
    {"DsRoz2TabBGminy", "SQL_ZOS_ROZ2_TABB_GMINY"},
    {"DsRoz3Gminy", "SQL_ZOS_GMINY3"},
    {"DsRoz3TabCDec", "SQL_ZOS_ROZ3_TABC_DEC"},
    {"DsRoz3TabC", "SQL_ZOS_ROZ3_TABC"},
    {"DsRoz3TabCGminy", "SQL_ZOS_ROZ3_TABC_GMINY"},
    {"DsRoz3TabCArea", "SQL_ZOS_ROZ3_TABC_AREA"},
    {"DsRoz3TabADec", "SQL_ZOS_ROZ3_TABA_DEC"},
    {"DsRoz3TabA", "SQL_ZOS_ROZ3_TABA"},
    {"DsRoz3TabAGminy", "SQL_ZOS_ROZ3_TABA_GMINY"},
    {"DsRoz3TabABzt", "SQL_ZOS_ROZ3_TABA_BZT"},
    {"DsRoz3TabAChzt", "SQL_ZOS_ROZ3_TABA_CHZT"},
    {"DsRoz3TabAzawiesina", "SQL_ZOS_ROZ3_TABA_ZAWIESINA"},
    {"DsRoz3TabAjony", "SQL_ZOS_ROZ3_TABA_JONY"},
    {"DsRoz3TabAfenole", "SQL_ZOS_ROZ3_TABA_FENOLE"},
    {"DsRoz3TabAmetaleS", "SQL_ZOS_ROZ3_TABA_METALE_A"},
    {"DsRoz3TabAmetale", "SQL_ZOS_ROZ3_TABA_METALE"},
    {"DsRoz3TabApozostale", "SQL_ZOS_ROZ3_TABA_POZOSTALE"},
    {"DsRoz3TabAsuma", "SQL_ZOS_ROZ3_TABA_SUMA"},
    {"DsRozIITabABBZT", "SQL_ZOS_ROZ2_TABAB_BZT"},
    {"DsRozIITabABChZT", "SQL_ZOS_ROZ2_TABAB_CHZT"},
    {"DsRozIITabABZo", "SQL_ZOS_ROZ2_TABAB_ZAWIESINA"},
    {"DsRozIITabABCl", "SQL_ZOS_ROZ2_TABAB_CL"},
    {"DsRozIITabABFen", "SQL_ZOS_ROZ2_TABAB_FENOLE"},
    {"DsRozIITabABSumaMetali", "SQL_ZOS_ROZ2_TABAB_SUMA_METALI"},
    {"DsRozIITabABMetale", "SQL_ZOS_ROZ2_TABAB_METALE"},
    {"DsRozIITabABPozostale", "SQL_ZOS_ROZ2_TABAB_POZOSTALE"},
    {"DsRoz1TabEDec", "SQL_ZOS_ROZ1_TABE_DEC"},
    {"DsRoz1TabEData", nullptr},
    {"DsRoz1TabEGminy", "SQL_ZOS_ROZ1_TABE_GMINY"},
}};

// The detail queries the RTF user functions reopen, for one DOC preparation.
struct TOplatyDocFunctions
{
    // Has the same positions as kOplatyDocSlots, with null where a slot has no resource. The
    // pointers are shared with the DOC export's data sets, so reopening a query here changes the
    // rows that the export reads.
    std::vector<std::shared_ptr<TReportQuery>> slots;

    // Moves detail queries to another master record. With the indexes 4 to 7, "plant_id" and 12,
    // the four queries in those slots are run again for installation 12. An empty slot, or a query
    // without that parameter, is passed over. The indexes are not range-checked, so slots must
    // already have its full size.
    void Reopen(std::initializer_list<int> indexes, const char *param, const QVariant &value)
    {
        for (int index : indexes) {
            const auto &query = slots[size_t(index)];
            if (!query || !HasParam(*query, QLatin1String(param)))
                continue;
            // The new value takes effect when the query is opened again, hence the order: close,
            // set, open.
            query->Close();
            query->SetParamValue(QLatin1String(param), value);
            query->Open();
        }
    }
};

// Gives exactly one row. When the company query finds nothing, the period and half-year are still
// there and the texts are empty.
std::shared_ptr<TMemoryDataSet> OplatyHeaderDataSet(IReportHost &host)
{
    const TWorkingContext &context = OplatyContext();
    auto header = host.CreateClientDataSet();
    // The row appended below is positional: its nine values must stay in the order of these nine
    // fields.
    const std::pair<const char *, int> fields[] = {{"period", 4},    {"sem", 2},       {"name", 250},
                                                   {"addres1", 250}, {"addres2", 250}, {"regon", 20},
                                                   {"nip", 20},      {"fax", 50},      {"email", 50}};
    for (const auto &[name, size] : fields)
        header->AddField(QLatin1String(name), TReportFieldType::String, size);
    auto company = OpenedOplatyQuery(host, QStringLiteral("SQL_ZOS_HEADER"), 0);
    const auto text = [&](const char *name) {
        return company->RecordCount() > 0 ? Field(*company, 0, name).toString() : QString();
    };
    header->AppendRow({context.CurrentPeriod->period_name.text(),
                       context.CurrentSemester != 0 ? QStringLiteral("II") : QStringLiteral("I"), text("longname"),
                       text("street") + QLatin1Char(' ') + text("house_nr") + QLatin1Char(' ') + text("flat_nr"),
                       text("postal_code") + QLatin1Char(' ') + text("city"), text("regon"), text("nip"), text("fax"),
                       text("email")});
    return header;
}

// Gives one wide row holding every charge, the rounded totals and the flags that tell which
// sections have a charge. Column names are built from the array positions, so the templates depend
// on the order inside TOplatyCharges.
std::shared_ptr<TMemoryDataSet> OplatyChargesDataSet(IReportHost &host, const TOplatyCharges &charges, int year)
{
    auto set = host.CreateClientDataSet();
    QVariantList row;
    // Adds the column and its value in one step, which keeps the fields and the row in the same
    // order. The column type follows the value: a bool gives a Boolean column, anything else a
    // Float one.
    const auto add = [&](const QString &name, const QVariant &value) {
        set->AddField(name, value.typeId() == QMetaType::Bool ? TReportFieldType::Boolean : TReportFieldType::Float);
        row << value;
    };
    // The array counts from 0 and the columns from 1: air[0] becomes charge_11 and air[4] becomes
    // charge_15. In the same way sewage[0] becomes charge_311 and sewage[5] becomes charge_316.
    for (int n = 0; n < 5; ++n)
        add(QStringLiteral("charge_1%1").arg(n + 1), charges.air[n]);
    for (int n = 0; n < 2; ++n)
        add(QStringLiteral("charge_2%1").arg(n + 1), charges.water[n]);
    for (int n = 0; n < 6; ++n)
        add(QStringLiteral("charge_31%1").arg(n + 1), charges.sewage[n]);
    add(QStringLiteral("charge_33"), charges.rainwater);
    const TOplatyTotals totals = OplatyTotals(charges.SumI(), charges.SumII(), charges.SumIII(), year);
    add(QStringLiteral("suma_I"), totals.sumI);
    add(QStringLiteral("suma_II"), totals.sumII);
    add(QStringLiteral("suma_III"), totals.sumIII);
    add(QStringLiteral("suma_All"), totals.sumAll);
    add(QStringLiteral("has_fee_12"), false);
    // The flags test the exact sums, not the rounded ones. A section of 0.30 is shown although its
    // rounded sum is 0.
    add(QStringLiteral("print_I"), charges.SumI() > 0);
    add(QStringLiteral("print_II"), charges.SumII() > 0);
    add(QStringLiteral("print_III"), charges.SumIII() > 0);
    // Added by hand because add would give a text a Float column. The field and its value both
    // have to come last.
    set->AddField(QStringLiteral("vehicles_note"), TReportFieldType::String, 1000);
    row << charges.omitted;
    set->AppendRow(row);
    return set;
}

} // namespace

// Returns an empty text when no vehicle fee was left out, judged by the "records" count of the
// query's first row.
QString OplatyOmittedVehiclesNote(IReportHost &host)
{
    auto omitted = OpenedOplatyQuery(host, QStringLiteral("SQL_ZOS_VEHICLES_OMITTED"), 0);
    if (omitted->RecordCount() == 0 || Field(*omitted, 0, "records").toInt() == 0)
        return {};
    // Two fixed decimals with a decimal comma: a charge of 120.5 is printed as 120,50.
    return QStringLiteral("Pominięto opłaty za silniki spalinowe pojazdów firmy (%1 zł): pojazdy należą do obszaru "
                          "adresu firmy, a w danych firmy nie podano województwa.")
        .arg(QString::number(Field(*omitted, 0, "charge").toDouble(), 'f', 2)
                 .replace(QLatin1Char('.'), QLatin1Char(',')));
}

// The years 2009 to 2017 share one template and 2018 has its own. All other years, earlier ones
// included, fall to zos_19. The DOC templates are split differently, at 2013.
QString OplatyTemplateName(int year)
{
    if (year >= 2009 && year <= 2017)
        return QStringLiteral("zos");
    return year == 2018 ? QStringLiteral("zos_18") : QStringLiteral("zos_19");
}

// The yearly range is tested first, so the later tests see only 2013 to 2026. For example, 2012
// gives zos.rtf and 2013 gives zos_13.rtf, while the printed report uses "zos" for both.
QString OplatyDocTemplateName(int year)
{
    if (!IsYearlyPeriod(year))
        return QStringLiteral("zos.rtf");
    if (year <= 2017)
        return QStringLiteral("zos_13.rtf");
    return year == 2018 ? QStringLiteral("zos_18.rtf") : QStringLiteral("zos_19.rtf");
}

// The section sums are returned rounded whether they are payable or not, and only sumAll applies
// the threshold. For 2015 with 950.60, 800.00 and 1200.49, the sections become 951, 800 and 1200.
// The second does not exceed 800, so sumAll is 951 + 1200 = 2151.
TOplatyTotals OplatyTotals(double sumI, double sumII, double sumIII, int year)
{
    // A fee that does not exceed the threshold is not paid: the sum as
    // counted, in grosze, must be above it (799,50 is not).
    const double threshold = IsYearlyPeriod(year) ? 800 : 400;
    // whole złoty; the added thousandth keeps a sum like 0.4999999 from rounding down
    const auto whole = [](double sum) { return std::floor(sum + 0.001 + 0.5); };
    // Comparing in whole grosze keeps floating-point noise from deciding: 800.0000001 counts as
    // 800.00 and is not above the threshold, while 800.01 is.
    const auto grosze = [](double sum) { return std::round(sum * 100); };
    TOplatyTotals totals;
    // Each section is tested and rounded by itself before it is added, so sumAll equals the sum of
    // the printed amounts that exceed the threshold.
    for (double sum : {sumI, sumII, sumIII})
        if (grosze(sum) > grosze(threshold))
            totals.sumAll += whole(sum);
    totals.sumI = whole(sumI);
    totals.sumII = whole(sumII);
    totals.sumIII = whole(sumIII);
    return totals;
}

// The fee of one poultry kind on one farm. With 1000 places, a breeding time of 50 and a rate of
// 20 it is 10 * 50 / 100 * 20 = 100.00, or 600.00 without a decision.
double PoultryKindFee(int roostCount, double breedTime, double rate, bool noDecision)
{
    // Dividing by 100.0 keeps the count's fraction. The sixfold fee is formed from this unrounded
    // value: 0.004 gives 0.024 and then 0.02, whereas rounding first would give 0.
    const double fee = roostCount / 100.0 * breedTime / 100.0 * rate;
    // to grosze, half up, as the fee grid stores it
    return std::round((noDecision ? fee * 6 : fee) * 100 + 1e-6) / 100;
}

// The places are the installations, the HEADER12 figure, the boilers, the vehicles and the poultry
// farms, in that order. Different routines fill them, so the sum holds only after the last of them
// has run.
double TOplatyCharges::SumI() const
{
    return air[0] + air[1] + air[2] + air[3] + air[4];
}

// Groundwater comes first and surface water second. ReadWaterCharges fills both, and it is not
// called for years after 2017.
double TOplatyCharges::SumII() const
{
    return water[0] + water[1];
}

// Rainwater plus the six sewage types, unrounded; OplatyTotals does the rounding.
double TOplatyCharges::SumIII() const
{
    double sum = rainwater;
    for (double s : sewage)
        sum += s;
    return sum;
}

namespace {

// The position of a column of a query read, for its rows.
int OplatyColumn(const TReportDataSet &set, const char *name)
{
    // Callers resolve their columns before the row loop, so a column missing from a query stops
    // the report by name even when there are no rows.
    const int at = set.FieldIndex(QLatin1String(name));
    if (at < 0)
        throw EAppError(QStringLiteral("Brak kolumny %1 w danych wykazu opłat").arg(QLatin1String(name)));
    return at;
}

// The charges but those of the boilers and the poultry farms, which their
// data sets sum.
void ReadOtherCharges(IReportHost &host, int areaId, TOplatyCharges &charges)
{
    const TWorkingContext &context = OplatyContext();
    // A: the installations' substance fees, each rounded to grosze as table A prints them
    auto plants = OpenedOplatyQuery(host, QStringLiteral("SQL_ZOS_HEADER11"), areaId);
    // The data layer returns the stats of the whole company. The first column of this query tells
    // which installations lie in the area.
    std::set<int> inArea;
    for (int row = 0; row < plants->RecordCount(); ++row)
        inArea.insert(plants->Value(row, 0).toInt());
    // Without installations in the area no line could match, so the three stats reads are skipped.
    if (!inArea.empty())
        for (int kind = 0; kind <= 2; ++kind) {
            TFeeTechPlantStatsList stats;
            DataDao()->GetTechPlantStatsOfPeriod(*context.CurrentCompany, *context.CurrentPeriod,
                                                 context.CurrentSemester, kind, stats);
            // Each line is rounded before it is added, so the sum agrees with the printed lines:
            // three fees of 0.004 add up to 0.00, not to 0.01.
            for (const auto &line : stats)
                if (inArea.count(line->plant_id))
                    charges.air[0] += std::round(line->feeAll * 100) / 100;
        }
    const int year = PeriodYear(*context.CurrentPeriod);
    auto petrol = OpenedOplatyQuery(host, QStringLiteral("SQL_ZOS_HEADER12"), areaId);
    charges.air[1] = FirstNumber(*petrol);
    // the vehicles' stored fees, as table D prints them
    auto engines = OpenedOplatyQuery(host, QStringLiteral("SQL_ZOS_HEADER14"), areaId);
    charges.air[3] = FirstNumber(*engines);
    // Omitted vehicle fees are only mentioned in this note and are not added to air[3]. The note
    // is read with area 0, so it does not depend on the chosen area.
    charges.omitted = OplatyOmittedVehiclesNote(host);
    if (year <= 2017)
        ReadWaterCharges(host, charges, areaId);
}

// Builds table C with one row per commune and four columns for each boiler kind. The section sum
// goes out through total. SQL_TABC2 gives the kinds and thereby the columns, SQL_TABC1 the
// figures, which are added up in memory before any row is written.
std::shared_ptr<TMemoryDataSet> BoilerDataSet(IReportHost &host, int areaId, double &total)
{
    SLOWDOWN_PROBE("BoilerDataSet");
    auto kindsQuery = OpenedOplatyQuery(host, QStringLiteral("SQL_TABC2"), areaId);
    std::map<int, int> kindNumber; // kind id -> n
    std::vector<bool> inCubicMetres;
    for (int row = 0; row < kindsQuery->RecordCount(); ++row) {
        // Kinds are numbered from 1 in the order of the query, and the number becomes the column
        // suffix. Another query order would move the figures to other columns of the template.
        kindNumber[kindsQuery->Value(row, 0).toInt()] = row + 1;
        // A 0 in the second column marks a kind whose fuel is kept in cubic metres. The vector
        // counts from 0, one place below the kind's number.
        inCubicMetres.push_back(kindsQuery->Value(row, 1).toInt() == 0);
    }
    const int kinds = kindsQuery->RecordCount();

    auto set = host.CreateClientDataSet();
    // Every column is text because the figures are formatted here, so a cell can also be left
    // blank.
    set->AddField(QStringLiteral("commune"), TReportFieldType::String, 45);
    set->AddField(QStringLiteral("sume"), TReportFieldType::String, 10);
    for (int n = 1; n <= kinds; ++n)
        for (const char *field : {"CauldronCount", "CauldronFuel", "Fee", "Fees"})
            set->AddField(QLatin1String(field) + QString::number(n), TReportFieldType::String, 10);

    // the rows summed here per commune (by id) and kind
    struct TKindSum
    {
        qint64 quantity = 0;
        // rates adds up the rates for a plain average; rated counts the rows that had one.
        double expend = 0, rates = 0, fees = 0;
        int rated = 0;
        // Tells a kind without rows in the commune, whose four cells stay empty, from a kind whose
        // figures are zero.
        bool any = false;
    };
    struct TCommuneSum
    {
        QString name;
        double fees = 0;
        // One entry per kind in column order, so kind number n is found at n - 1.
        std::vector<TKindSum> kinds;
    };
    // Ordered by commune id, which is also the order of the printed rows.
    std::map<int, TCommuneSum> communes;
    auto rows = OpenedOplatyQuery(host, QStringLiteral("SQL_TABC1"), areaId);
    const int cCommuneId = OplatyColumn(*rows, "commune_id"), cCommune = OplatyColumn(*rows, "commune"),
              cKind = OplatyColumn(*rows, "kind_id"), cQuantity = OplatyColumn(*rows, "quantity"),
              cExpend = OplatyColumn(*rows, "expend"), cFee = OplatyColumn(*rows, "fee"),
              cFees = OplatyColumn(*rows, "fees");
    total = 0;
    for (int r = 0; r < rows->RecordCount(); ++r) {
        const double fees = rows->Value(r, cFees).toDouble();
        // Added before the rows are filtered. The fee of a department without a commune, or of a
        // kind without columns, is thus still in the section sum, which may exceed the sum of the
        // printed rows.
        total += fees;
        const int communeId = rows->Value(r, cCommuneId).toInt();
        if (communeId <= 0)
            continue; // a department without a commune has no row of its own
        TCommuneSum &commune = communes[communeId];
        // An empty kind list marks a commune met for the first time; the name is then taken and
        // the list sized.
        if (commune.kinds.empty()) {
            commune.name = rows->Value(r, cCommune).toString();
            commune.kinds.resize(size_t(kinds));
        }
        // Added before the kind is looked up, so the commune's sum includes kinds that have no
        // columns of their own.
        commune.fees += fees;
        const auto number = kindNumber.find(rows->Value(r, cKind).toInt());
        if (number == kindNumber.end())
            continue;
        TKindSum &kind = commune.kinds[size_t(number->second - 1)];
        kind.any = true;
        kind.quantity += rows->Value(r, cQuantity).toLongLong();
        kind.expend += rows->Value(r, cExpend).toDouble();
        kind.fees += fees;
        // A row without a rate is left out of both the sum and the count. Taking it as 0 would
        // pull the average down.
        if (const QVariant rate = rows->Value(r, cFee); !rate.isNull()) {
            kind.rates += rate.toDouble();
            ++kind.rated;
        }
    }
    // every figure with the decimals of its column: "434,50", not "434,5"
    const auto fixed = [](double value, int decimals) {
        return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
    };
    for (const auto &[id, commune] : communes) {
        // All cells start as null, so a kind that is skipped below stays blank.
        QVariantList row(2 + 4 * kinds);
        row[0] = commune.name;
        row[1] = fixed(commune.fees, 2);
        for (int n = 0; n < kinds; ++n) {
            const TKindSum &kind = commune.kinds[size_t(n)];
            if (!kind.any)
                continue;
            // Two leading columns, then four for each kind: the third kind, n = 2, starts at
            // column 10 and ends at 13.
            const int at = 2 + 4 * n;
            const bool some = kind.quantity != 0;
            // With a quantity of 0 the count and the fuel are left blank, while the rate and the
            // fees are still printed. For a kind in cubic metres, a stored 12345 is printed as
            // 12,345.
            row[at] = some ? QString::number(kind.quantity) : QString();
            // gas is stored in m³ and printed in thousands of them, as the form's column says
            row[at + 1] = some ? fixed(inCubicMetres[size_t(n)] ? kind.expend / 1000 : kind.expend, 3) : QString();
            // The average over the rows, not weighted by quantity or fuel: rates of 1.20 and 1.40
            // give 1,30.
            row[at + 2] = kind.rated ? fixed(kind.rates / kind.rated, 2) : QString();
            row[at + 3] = fixed(kind.fees, 2);
        }
        set->AppendRow(row);
    }
    return set;
}

// Builds table E with one row per farm and four columns for each poultry kind, and returns the
// section sum through total. The farms and kinds come from the data layer and the figures from one
// query over the whole area, which avoids a query for each farm.
std::shared_ptr<TMemoryDataSet> PoultryDataSet(IReportHost &host, int areaId, double &total)
{
    SLOWDOWN_PROBE("PoultryDataSet");
    const TWorkingContext &context = OplatyContext();
    TPoultryKindList kinds;
    DataDao()->GetSelectablePoultryKinds(kinds);
    TPoultryList farms;
    DataDao()->GetPoultryInArea(*context.CurrentCompany, areaId, farms);

    auto set = host.CreateClientDataSet();
    set->AddField(QStringLiteral("name"), TReportFieldType::String, 255);
    set->AddField(QStringLiteral("sume"), TReportFieldType::Float);
    std::map<int, int> kindNumber;
    for (size_t n = 1; n <= kinds.size(); ++n) {
        // The kind's place in the list, counted from 1, becomes the suffix of its four columns, so
        // the list order decides what a template column shows.
        kindNumber[kinds[n - 1]->Id] = int(n);
        set->AddField(QStringLiteral("roost_count%1").arg(n), TReportFieldType::Integer);
        set->AddField(QStringLiteral("breed_time%1").arg(n), TReportFieldType::Float);
        set->AddField(QStringLiteral("fee%1").arg(n), TReportFieldType::Float);
        set->AddField(QStringLiteral("fees%1").arg(n), TReportFieldType::Float);
    }

    // every data row of the area at once, by farm
    auto data = OpenedOplatyQuery(host, QStringLiteral("SQL_TABE1"), areaId);
    const int cFarm = OplatyColumn(*data, "poultry_id"), cKind = OplatyColumn(*data, "kind_id"),
              cRoost = OplatyColumn(*data, "roost_count"), cBreed = OplatyColumn(*data, "breed_time"),
              cRate = OplatyColumn(*data, "fee"), cNoDecision = OplatyColumn(*data, "no_decision");
    // Row numbers of the query, grouped by farm id.
    std::map<int, std::vector<int>> rowsOfFarm;
    total = 0;
    // One fee per query row, worked out once and used both for the section sum and for the cells,
    // so that the two cannot differ.
    std::vector<double> fees(size_t(data->RecordCount()));
    for (int r = 0; r < data->RecordCount(); ++r) {
        rowsOfFarm[data->Value(r, cFarm).toInt()].push_back(r);
        // Both -1 and 1 mean that there is no decision, which makes the fee sixfold.
        const int flag = data->Value(r, cNoDecision).toInt();
        fees[size_t(r)] = PoultryKindFee(data->Value(r, cRoost).toInt(), data->Value(r, cBreed).toDouble(),
                                         data->Value(r, cRate).toDouble(), flag == -1 || flag == 1);
        // Covers every row of the query, also one whose farm or kind gets no place in the table
        // below.
        total += fees[size_t(r)];
    }

    for (const auto &farm : farms) {
        const auto found = rowsOfFarm.find(farm->Id);
        if (!farm->Id || found == rowsOfFarm.end())
            continue; // a farm without data rows gets no row
        QVariantList row(2 + 4 * int(kinds.size()));
        // A kind the farm does not keep prints as 0, unlike in the boiler table, where such cells
        // stay empty.
        for (int at = 2; at < row.size(); ++at)
            row[at] = 0;
        row[0] = farm->name;
        double sum = 0;
        for (int r : found->second) {
            // matched by the kind's id, whatever the order of the rows
            const auto number = kindNumber.find(data->Value(r, cKind).toInt());
            if (number == kindNumber.end())
                continue;
            const int at = 2 + 4 * (number->second - 1);
            // When a farm has several rows of one kind, the places and fees are added up, while
            // the breeding time and the rate are those of the last row.
            row[at] = row[at].toInt() + data->Value(r, cRoost).toInt();
            row[at + 1] = data->Value(r, cBreed).toDouble();
            row[at + 2] = data->Value(r, cRate).toDouble();
            row[at + 3] = row[at + 3].toDouble() + fees[size_t(r)];
            sum += fees[size_t(r)];
        }
        // The farm's sum holds only the kinds that have columns, so it always matches the fee
        // cells of its row.
        row[1] = sum;
        set->AppendRow(row);
    }
    return set;
}

} // namespace

// Joins only the parts that are present, in the order source, quantity with a permit, quantity
// without one, unit, comment. Quantities of 0 or less are left out, and a missing part leaves no
// double space. With nothing set the result is an empty text.
QString OplatyUseLine(const TOplatyUse &use)
{
    QStringList parts;
    if (!use.source.isEmpty())
        parts << use.source + QStringLiteral(" -");
    if (use.mass > 0)
        parts << KeoMassText(use.mass);
    if (use.massNoDecision > 0)
        parts << KeoMassText(use.massNoDecision) + QStringLiteral(" (brak pozwolenia)");
    if (!use.unit.isEmpty())
        parts << use.unit;
    if (!use.comment.isEmpty())
        parts << QStringLiteral("- ") + use.comment;
    return parts.join(QLatin1Char(' '));
}

namespace {

// Compares as text so that numeric and text columns read alike. A null value becomes an empty text
// and counts as unset.
bool OplatyFlag(const QVariant &value)
{
    const QString text = value.toString();
    return text == QLatin1String("-1") || text == QLatin1String("1");
}

// A null or unreadable date gives an empty text, which the callers use to drop the part or leave
// that end of the validity open.
QString OplatyDateText(const QVariant &value)
{
    const QDate date = value.toDate();
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

// Builds the installation list of table A. Sources, devices and permits are read for the whole
// area and grouped by installation id, and then each installation with a quantity becomes one row.
// Several permits or sources share a cell, one on each line.
std::shared_ptr<TMemoryDataSet> BuildOplatyInstallationDataSet(IReportHost &host, int areaId)
{
    auto set = host.CreateClientDataSet();
    for (const char *field : {"address", "name", "power", "devices", "permits", "validity", "consumption"})
        set->AddField(QLatin1String(field), TReportFieldType::String, 4000);

    // the sources, devices and permits of every installation of the area, by installation
    std::map<int, std::vector<TOplatyUse>> sources;
    auto sourceRows = OpenedOplatyQuery(host, QStringLiteral("SQL_ZOS_TABA_PLANT_SOURCES"), areaId);
    {
        // The block keeps these column names local, as the permits and installations below use
        // some of the same names for other queries.
        const int cPlant = OplatyColumn(*sourceRows, "plant_id"), cName = OplatyColumn(*sourceRows, "name"),
                  cMass = OplatyColumn(*sourceRows, "mass"),
                  cNoDecision = OplatyColumn(*sourceRows, "mass_no_decision"),
                  cUnit = OplatyColumn(*sourceRows, "entity"), cComment = OplatyColumn(*sourceRows, "comment");
        for (int r = 0; r < sourceRows->RecordCount(); ++r)
            sources[sourceRows->Value(r, cPlant).toInt()].push_back(
                {sourceRows->Value(r, cName).toString(), sourceRows->Value(r, cMass).toDouble(),
                 sourceRows->Value(r, cNoDecision).toDouble(), sourceRows->Value(r, cUnit).toString(),
                 sourceRows->Value(r, cComment).toString()});
    }
    std::map<int, QStringList> devices;
    auto deviceRows = OpenedOplatyQuery(host, QStringLiteral("SQL_ZOS_TABA_PLANT_DEVICES"), areaId);
    // Read by position: the first column is the installation id, the second the device text.
    for (int r = 0; r < deviceRows->RecordCount(); ++r)
        devices[deviceRows->Value(r, 0).toInt()] << deviceRows->Value(r, 1).toString();
    std::map<int, std::pair<QStringList, QStringList>> permits; // permit lines, validity lines
    auto permitRows = OpenedOplatyQuery(host, QStringLiteral("SQL_ZOS_TABA_PLANT_PERMITS"), areaId);
    {
        const int cPlant = OplatyColumn(*permitRows, "plant_id"), cSign = OplatyColumn(*permitRows, "sign"),
                  cDate = OplatyColumn(*permitRows, "create_date"),
                  cAuthority = OplatyColumn(*permitRows, "organization"),
                  cFrom = OplatyColumn(*permitRows, "from_date"), cTo = OplatyColumn(*permitRows, "expire_date");
        for (int r = 0; r < permitRows->RecordCount(); ++r) {
            QStringList parts;
            for (const QString &part :
                 {permitRows->Value(r, cSign).toString(), OplatyDateText(permitRows->Value(r, cDate)),
                  permitRows->Value(r, cAuthority).toString()})
                if (!part.trimmed().isEmpty())
                    parts << part.trimmed();
            auto &lines = permits[permitRows->Value(r, cPlant).toInt()];
            // Each permit adds one line here and one to the validity list, so the two cells stay
            // level with each other line by line.
            lines.first << parts.join(QStringLiteral(", "));
            const QString from = OplatyDateText(permitRows->Value(r, cFrom));
            const QString to = OplatyDateText(permitRows->Value(r, cTo));
            // A permit without dates adds an empty line instead of none. Leaving it out would move
            // the later validities up beside the wrong permits. With one date missing, the dash
            // stays and that end is blank.
            lines.second << (from.isEmpty() && to.isEmpty() ? QString() : from + QStringLiteral(" - ") + to);
        }
    }

    auto plants = OpenedOplatyQuery(host, QStringLiteral("SQL_ZOS_TABA_PLANTS"), areaId);
    const int cId = OplatyColumn(*plants, "id"), cName = OplatyColumn(*plants, "name"),
              cPower = OplatyColumn(*plants, "power"), cRequired = OplatyColumn(*plants, "decision_required"),
              cUseType = OplatyColumn(*plants, "use_type"), cMass = OplatyColumn(*plants, "mass"),
              cNoDecision = OplatyColumn(*plants, "mass_no_decision"), cUnit = OplatyColumn(*plants, "entity"),
              cComment = OplatyColumn(*plants, "comment"), cMerge = OplatyColumn(*plants, "cf_merge_sources"),
              cMergedName = OplatyColumn(*plants, "cf_merged_source_name"), cAddress = OplatyColumn(*plants, "address");
    for (int r = 0; r < plants->RecordCount(); ++r) {
        const int id = plants->Value(r, cId).toInt();
        // Indexing the map gives an installation without sources an empty list, so the code below
        // needs no separate case.
        const std::vector<TOplatyUse> &own = sources[id];
        const TOplatyUse plant{QString(), plants->Value(r, cMass).toDouble(), plants->Value(r, cNoDecision).toDouble(),
                               plants->Value(r, cUnit).toString(), plants->Value(r, cComment).toString()};
        // only installations with a quantity take part
        bool some = plant.mass > 0 || plant.massNoDecision > 0;
        for (const TOplatyUse &source : own)
            some = some || source.mass > 0 || source.massNoDecision > 0;
        if (!some)
            continue;
        QStringList uses;
        // With use type 0 the quantity is that of the installation itself. Otherwise it comes from
        // the sources, either added up under the merged name or printed one line per source.
        if (plants->Value(r, cUseType).toInt() == 0) {
            uses << OplatyUseLine(plant);
        } else if (OplatyFlag(plants->Value(r, cMerge))) {
            // The merged line takes the unit of the first source and carries no comments.
            TOplatyUse merged{plants->Value(r, cMergedName).toString(), 0, 0,
                              own.empty() ? QString() : own.front().unit, QString()};
            for (const TOplatyUse &source : own) {
                merged.mass += source.mass;
                merged.massNoDecision += source.massNoDecision;
            }
            uses << OplatyUseLine(merged);
        } else {
            // Once an installation is printed, all its sources are listed; one without a quantity
            // shows just its name, unit and comment.
            for (const TOplatyUse &source : own)
                uses << OplatyUseLine(source);
        }
        QString permitText, validity;
        if (const auto found = permits.find(id); found != permits.end()) {
            permitText = found->second.first.join(QLatin1Char('\n'));
            validity = found->second.second.join(QLatin1Char('\n'));
        } else {
            // Without a permit the text depends on whether one is required, and the validity cell
            // stays empty.
            permitText = OplatyFlag(plants->Value(r, cRequired)) ? QStringLiteral("brak pozwolenia")
                                                                 : QStringLiteral("nie jest wymagane");
        }
        const double power = plants->Value(r, cPower).toDouble();
        set->AppendRow({plants->Value(r, cAddress).toString(), plants->Value(r, cName).toString(),
                        power > 0 ? KeoMassText(power) : QString(), devices[id].join(QStringLiteral(", ")), permitText,
                        validity, uses.join(QLatin1Char('\n'))});
    }
    return set;
}

namespace {

// One printed row of table A's emission, before it is put in its data sets.
struct TOplatyEmissionRow
{
    // A source of 0 stands for the merged sources of an installation.
    int plant = 0, source = 0, substance = 0;
    QString plantName, sourceName, unit, code, substanceName, efficacy, rate, feeRate;
    int commune = 0;
    QString communeName;
    double mass = 0, fee = 0;
};

// The rate cell of a line: the calorific rate or the rate, its signs and the
// rate description below.
QString OplatyRateCell(double rate, bool perSulfur, bool perAsh, bool calorific, const QString &description)
{
    // The order is fixed: value, *s, *A, [g/GJ], then the description on a line of its own. The
    // signs show what the rate is multiplied by.
    QStringList parts{KeoMassText(rate)};
    if (perSulfur)
        parts << QStringLiteral("*s");
    if (perAsh)
        parts << QStringLiteral("*A");
    if (calorific)
        parts << QStringLiteral("[g/GJ]");
    QString cell = parts.join(QLatin1Char(' '));
    if (!description.trimmed().isEmpty())
        cell += QLatin1Char('\n') + description.trimmed();
    return cell;
}

QString OplatyFeeRateCell(double fee, bool mg)
{
    // Only a rate per Mg carries its unit in the cell.
    return mg ? KeoMassText(fee) + QStringLiteral(" [zł/Mg]") : KeoMassText(fee);
}

double OplatyLineFee(double fee, double mass, bool mg)
{
    // A rate per Mg meets a mass in kg, hence the division by 1000: 530 zł/Mg for 2500 kg gives
    // 1325.00. Other rates apply to the mass directly: 0.35 for 200 gives 70.00.
    return std::round((mg ? fee * mass / 1000 : fee * mass) * 100) / 100;
}

} // namespace

// Gives table A's emission part as five data sets: installations, sources and lines linked by
// plant_id and source_key, plus fuels and commune sums. The query's lines are first turned into
// rows, with and without a permit. Merged sources are collected on the way and added afterwards.
// Then all rows are sorted, and the linked sets are written from the sorted list in one pass.
// form2018 changes the order and keeps the calorific rate out.
TOplatyEmission BuildOplatyEmissionDataSets(IReportHost &host, int areaId, bool form2018)
{
    TOplatyEmission out;
    out.plants = host.CreateClientDataSet();
    out.plants->AddField(QStringLiteral("plant_id"), TReportFieldType::Integer);
    out.plants->AddField(QStringLiteral("name"), TReportFieldType::String, 255);
    out.plants->AddField(QStringLiteral("total"), TReportFieldType::Float);
    out.sources = host.CreateClientDataSet();
    out.sources->AddField(QStringLiteral("plant_id"), TReportFieldType::Integer);
    // Links the lines to their source and has the form installation/source, for example 12/5, or
    // 12/0 for merged sources.
    out.sources->AddField(QStringLiteral("source_key"), TReportFieldType::String, 40);
    out.sources->AddField(QStringLiteral("name"), TReportFieldType::String, 255);
    out.sources->AddField(QStringLiteral("unit"), TReportFieldType::String, 255);
    out.lines = host.CreateClientDataSet();
    out.lines->AddField(QStringLiteral("source_key"), TReportFieldType::String, 40);
    out.lines->AddField(QStringLiteral("lp"), TReportFieldType::Integer);
    for (const char *field : {"substance", "efficacy", "rate"})
        out.lines->AddField(QLatin1String(field), TReportFieldType::String, 1000);
    out.lines->AddField(QStringLiteral("mass"), TReportFieldType::Float);
    out.lines->AddField(QStringLiteral("fee_rate"), TReportFieldType::String, 100);
    out.lines->AddField(QStringLiteral("fee"), TReportFieldType::Float);
    out.fuels = host.CreateClientDataSet();
    out.fuels->AddField(QStringLiteral("plant_id"), TReportFieldType::Integer);
    for (const char *field :
         {"source", "fuel", "use", "use_unit", "calorific", "calorific_unit", "ash", "sulfur", "sulfur_unit"})
        out.fuels->AddField(QLatin1String(field), TReportFieldType::String, 1000);
    out.communes = host.CreateClientDataSet();
    out.communes->AddField(QStringLiteral("commune"), TReportFieldType::String, 255);
    out.communes->AddField(QStringLiteral("fee"), TReportFieldType::Float);

    // every source mass of the installations, for the merged sources' rate
    std::map<int, double> plantSourceMass;
    {
        auto sources = OpenedOplatyQuery(host, QStringLiteral("SQL_ZOS_TABA_PLANT_SOURCES"), areaId);
        const int cPlant = OplatyColumn(*sources, "plant_id"), cMass = OplatyColumn(*sources, "mass"),
                  cNoDecision = OplatyColumn(*sources, "mass_no_decision");
        // The masses with and without a permit are added together for each installation.
        for (int r = 0; r < sources->RecordCount(); ++r)
            plantSourceMass[sources->Value(r, cPlant).toInt()] +=
                sources->Value(r, cMass).toDouble() + sources->Value(r, cNoDecision).toDouble();
    }

    auto q = OpenedOplatyQuery(host, QStringLiteral("SQL_ZOS_TABA_LINES"), areaId);
    const auto col = [&q](const char *name) { return OplatyColumn(*q, name); };
    // All columns are resolved once before the loop, so a missing one fails at the start and not
    // in the middle of the rows.
    const int cPlant = col("plant_id"), cPlantName = col("plant_name"), cUseType = col("use_type"),
              cPlantMass = col("plant_mass"), cPlantNd = col("plant_mass_nd"), cMerge = col("cf_merge_sources"),
              cMergedName = col("cf_merged_source_name"), cCommune = col("commune_id"), cCommuneName = col("commune"),
              cSource = col("source_id"), cSourceName = col("source_name"), cSourceMass = col("source_mass"),
              cSourceNd = col("source_mass_nd"), cPlantUnit = col("plant_entity"), cSourceUnit = col("source_entity"),
              cComment = col("source_comment"), cCombustion = col("combustion"), cFuelType = col("fuel_type"),
              cFuelAsh = col("fuel_ash"), cFuelSulfur = col("fuel_sulfur"), cFlammable = col("flammable"),
              cCalorificValue = col("calorific_value"), cSubstance = col("substance_id"), cCode = col("code"),
              cDescription = col("description"), cMg = col("mg"), cRate = col("rate"), cCalorific = col("calorific"),
              cCalorificRate = col("calorific_rate"), cAsh = col("ash"), cSulfur = col("sulfur"),
              cRateDescription = col("rate_description"), cEfficacy = col("efficacy"),
              cDevice = col("fee_emission_tech_device_id"), cFee = col("fee");

    // the rows of each part: with a permit, then without one at six times the rate
    std::vector<TOplatyEmissionRow> parts[2];
    // merged sources: per installation and substance, the summed emission of each part
    struct TMerged
    {
        // A copy of the first line met for the installation and substance, with the source set to
        // 0 and the merged name put in.
        TOplatyEmissionRow row;
        // Summed emission: place 0 with a permit, place 1 without one.
        double mass[2] = {};
        QStringList descriptions;
        double fee = 0;
        bool mg = false;
    };
    // Holds positions in the vector, not pointers, because the vector may move its elements when
    // it grows.
    std::map<std::pair<int, int>, size_t> mergedAt;
    std::vector<TMerged> merged;
    std::set<int> fuelSourcesSeen;
    // Held back until the totals are known, as only installations with a printed line keep their
    // fuels.
    std::vector<std::pair<int, QVariantList>> fuelRows; // plant, row

    for (int r = 0; r < q->RecordCount(); ++r) {
        const auto number = [&](int c) { return q->Value(r, c).toDouble(); };
        const auto flag = [&](int c) { return q->Value(r, c).toInt() == -1; };
        // Gathers what LineEmission needs. The two masses are missing at this point; the loop over
        // the parts below sets them before each call.
        TEmissionLine line;
        line.useType = q->Value(r, cUseType).toInt();
        line.combustion = q->Value(r, cCombustion).toInt() != 0;
        line.fuelType = q->Value(r, cFuelType).toInt();
        line.ash = number(cFuelAsh);
        line.sulfur = number(cFuelSulfur);
        line.flammable = number(cFlammable);
        line.substance = q->Value(r, cSubstance).toInt();
        line.rate = number(cRate);
        line.efficacy = number(cEfficacy);
        line.perAsh = flag(cAsh);
        line.perSulfur = flag(cSulfur);
        const bool mg = OplatyFlag(q->Value(r, cMg));
        const double fee = number(cFee);
        // Merging applies only where the quantities belong to the sources, the same condition
        // BuildOplatyInstallationDataSet follows.
        const bool isMerged = line.useType != 0 && OplatyFlag(q->Value(r, cMerge));

        TOplatyEmissionRow row;
        row.plant = q->Value(r, cPlant).toInt();
        row.plantName = q->Value(r, cPlantName).toString();
        row.source = q->Value(r, cSource).toInt();
        row.sourceName = q->Value(r, cSourceName).toString();
        // The unit comes from wherever the quantity is kept: the installation for use type 0,
        // otherwise the source.
        row.unit = q->Value(r, line.useType == 0 ? cPlantUnit : cSourceUnit).toString();
        row.substance = line.substance;
        row.code = q->Value(r, cCode).toString().trimmed();
        const QString description = q->Value(r, cDescription).toString().trimmed();
        row.substanceName = row.code.isEmpty() ? description : description + QStringLiteral(" (") + row.code + ')';
        row.commune = q->Value(r, cCommune).toInt();
        row.communeName = q->Value(r, cCommuneName).toString();
        // The 2018 form always shows the plain rate, even for a line marked as calorific.
        const bool calorific = !form2018 && flag(cCalorific);
        const QString rateDescription = q->Value(r, cRateDescription).toString();
        // The efficacy is printed only for a line with a device. The calculation still receives
        // the line's value either way.
        if (!q->Value(r, cDevice).isNull() && q->Value(r, cDevice).toInt() > 0)
            row.efficacy = KeoMassText(line.efficacy);
        row.rate = OplatyRateCell(calorific ? number(cCalorificRate) : line.rate, line.perSulfur, line.perAsh,
                                  calorific, rateDescription);

        TMerged *mergedRow = nullptr;
        if (isMerged) {
            const auto key = std::make_pair(row.plant, row.substance);
            auto found = mergedAt.find(key);
            if (found == mergedAt.end()) {
                // Takes the vector's size before the push below, which is exactly the position the
                // new element will get.
                found = mergedAt.emplace(key, merged.size()).first;
                TMerged m;
                m.row = row;
                m.row.source = 0;
                m.row.sourceName = q->Value(r, cMergedName).toString();
                m.fee = fee;
                m.mg = mg;
                merged.push_back(m);
            }
            // The pointer is taken after the push, which may have moved the elements, and it is
            // not kept beyond this row.
            mergedRow = &merged[found->second];
            // Each distinct description is kept once, in order of appearance, for the merged
            // line's rate cell.
            if (!rateDescription.trimmed().isEmpty() && !mergedRow->descriptions.contains(rateDescription.trimmed()))
                mergedRow->descriptions << rateDescription.trimmed();
        }
        // The first index is the part, 0 with a permit and 1 without; the second picks the
        // installation's or the source's mass.
        const double masses[2][2] = {{number(cPlantMass), number(cSourceMass)}, {number(cPlantNd), number(cSourceNd)}};
        for (int part = 0; part < 2; ++part) {
            line.plantMass = masses[part][0];
            line.sourceMass = masses[part][1];
            // A part without any mass gives no line, so an installation that is fully covered by
            // permits has no sixfold rows.
            if (!(line.plantMass > 0 || line.sourceMass > 0))
                continue;
            const std::optional<double> emission = LineEmission(line);
            if (!emission)
                continue;
            if (mergedRow) {
                // Merged sources only add up their emission here. Their fee is worked out once
                // from the sum, so it is rounded once and not for each source.
                mergedRow->mass[part] += *emission;
                continue;
            }
            // Without a permit the rate itself is multiplied by six, so the printed rate and the
            // fee agree: 0.50 is shown as 3.00 and charged as such.
            const double partFee = part == 0 ? fee : fee * 6;
            TOplatyEmissionRow printed = row;
            printed.mass = *emission;
            printed.feeRate = OplatyFeeRateCell(partFee, mg);
            printed.fee = OplatyLineFee(partFee, *emission, mg);
            parts[part].push_back(printed);
        }
        // the fuel of a burning source, once
        if (line.combustion && !isMerged && fuelSourcesSeen.insert(row.source).second) {
            // Fuel type 3 is gas. It changes the scale and all three units of the row.
            const bool gas = line.fuelType == 3;
            // The gas quantity is brought to cubic metres for printing: a stored 1.5 becomes 1 500
            // 000.
            const double scale = gas ? 1000000.0 : 1.0;
            TOplatyUse use{QString(), number(cSourceMass) * scale, number(cSourceNd) * scale, QString(), QString()};
            QString ash = QString::number(line.ash, 'f', 2).replace('.', ',');
            if (line.flammable > 0)
                ash += QStringLiteral(" (koksik ") + QString::number(line.flammable, 'f', 2).replace('.', ',') +
                       QStringLiteral("%)");
            // The values are positional and follow the ten fields of out.fuels; the "fuel" column
            // receives the source's comment.
            fuelRows.push_back(
                {row.plant,
                 {row.plant, row.sourceName, q->Value(r, cComment).toString(), OplatyUseLine(use),
                  gas ? QStringLiteral("[m³]") : QStringLiteral("[Mg]"), KeoMassText(number(cCalorificValue)),
                  gas ? QStringLiteral("[kJ/m³]") : QStringLiteral("[kJ/kg]"), ash, KeoMassText(line.sulfur),
                  gas ? QStringLiteral("[mg/m³]") : QStringLiteral("[%]")}});
        }
    }
    for (const TMerged &m : merged) {
        // The installation's whole source mass, both parts together.
        const double all = plantSourceMass[m.row.plant];
        for (int part = 0; part < 2; ++part) {
            if (m.mass[part] <= 0)
                continue;
            const double partFee = part == 0 ? m.fee : m.fee * 6;
            TOplatyEmissionRow printed = m.row;
            // The copied value belongs to the first source alone and would be wrong for the merged
            // line.
            printed.efficacy.clear();
            // The merged line has no rate of its own, so one is derived from emission over source
            // mass, to six decimals: 250 over 2000 gives 0.125. Without any source mass it is 0.
            printed.rate = OplatyRateCell(all > 0 ? std::round(m.mass[part] / all * 1e6) / 1e6 : 0.0, false, false,
                                          false, m.descriptions.join(QStringLiteral(", ")));
            printed.mass = m.mass[part];
            printed.feeRate = OplatyFeeRateCell(partFee, m.mg);
            printed.fee = OplatyLineFee(partFee, m.mass[part], m.mg);
            parts[part].push_back(printed);
        }
    }

    // print order: installation, source, substance; the part with a permit first
    std::vector<TOplatyEmissionRow> rows;
    // The part with a permit is put in first. The sort below is stable, so it stays ahead of the
    // sixfold row of the same source and substance.
    for (auto &part : parts)
        rows.insert(rows.end(), part.begin(), part.end());
    // The 2018 form sorts by ids, the others by names and substance code. The ids break ties
    // between equal names, which keeps two installations of one name from mixing. The grouping
    // below needs each installation and source in one unbroken run.
    const auto order = [form2018](const TOplatyEmissionRow &a, const TOplatyEmissionRow &b) {
        if (form2018)
            return std::tie(a.plant, a.source, a.substance) < std::tie(b.plant, b.source, b.substance);
        const int byPlant = QString::compare(a.plantName, b.plantName);
        if (byPlant != 0 || a.plant != b.plant)
            return byPlant != 0 ? byPlant < 0 : a.plant < b.plant;
        const int bySource = QString::compare(a.sourceName, b.sourceName);
        if (bySource != 0 || a.source != b.source)
            return bySource != 0 ? bySource < 0 : a.source < b.source;
        const int byCode = QString::compare(a.code, b.code);
        return byCode != 0 ? byCode < 0 : a.substance < b.substance;
    };
    std::stable_sort(rows.begin(), rows.end(), order);

    std::map<int, double> plantTotal;
    std::vector<std::pair<QString, double>> communes; // in the order of their first row
    std::map<int, size_t> communeAt;
    for (const TOplatyEmissionRow &row : rows) {
        // Sums the line fees already rounded to grosze, so the total agrees with the printed
        // lines.
        plantTotal[row.plant] += row.fee;
        // Communes are told apart by id, so two with the same name keep separate sums.
        auto found = communeAt.find(row.commune);
        if (found == communeAt.end()) {
            found = communeAt.emplace(row.commune, communes.size()).first;
            communes.push_back({row.communeName, 0.0});
        }
        communes[found->second].second += row.fee;
    }
    // Starts at -1 so that the first row opens an installation.
    int lastPlant = -1, lp = 0;
    QString lastSource;
    for (const TOplatyEmissionRow &row : rows) {
        const QString key = QStringLiteral("%1/%2").arg(row.plant).arg(row.source);
        if (row.plant != lastPlant) {
            out.plants->AppendRow({row.plant, row.plantName, std::round(plantTotal[row.plant] * 100) / 100});
            lastPlant = row.plant;
        }
        // The key contains the installation as well, so a new installation always starts a new
        // source. The line number then restarts at 1.
        if (key != lastSource) {
            out.sources->AppendRow({row.plant, key, row.sourceName, row.unit});
            lastSource = key;
            lp = 0;
        }
        out.lines->AppendRow({key, ++lp, row.substanceName, row.efficacy, row.rate, row.mass, row.feeRate, row.fee});
    }
    // The fuels of an installation without any printed line are dropped.
    for (const auto &[plant, values] : fuelRows)
        if (plantTotal.count(plant))
            out.fuels->AppendRow(values);
    std::stable_sort(communes.begin(), communes.end(),
                     [](const auto &a, const auto &b) { return QString::compare(a.first, b.first) < 0; });
    // The fees were whole grosze already; rounding again removes the floating-point remainder of
    // adding them.
    for (const auto &[name, fee] : communes)
        out.communes->AppendRow({name, std::round(fee * 100) / 100});
    return out;
}

// For callers that do not take the section sums from the boiler and poultry data sets. It reads
// those two sums from queries of their own, while BuildOplatyReportData gets them while building
// the tables.
TOplatyCharges ReadOplatyCharges(IReportHost &host, int areaId)
{
    TOplatyCharges charges;
    ReadOtherCharges(host, areaId, charges);
    // The section number is one above the array position: SQL_ZOS_HEADER13 fills air[2] and
    // SQL_ZOS_HEADER15 fills air[4].
    for (int n : {3, 5}) {
        auto query = OpenedOplatyQuery(host, QStringLiteral("SQL_ZOS_HEADER1%1").arg(n), areaId);
        charges.air[n - 1] = FirstNumber(*query);
    }
    return charges;
}

std::shared_ptr<TMemoryDataSet> BuildOplatyBoilerDataSet(IReportHost &host, int areaId)
{
    // The builder requires a place for the section sum, which this caller does not need.
    double total = 0;
    return BoilerDataSet(host, areaId, total);
}

std::shared_ptr<TMemoryDataSet> BuildOplatyPoultryDataSet(IReportHost &host, int areaId)
{
    double total = 0;
    return PoultryDataSet(host, areaId, total);
}

std::span<const TOplatyDocSlot> OplatyDocSlots()
{
    // A view of a constant with static lifetime, so it stays valid for the whole run.
    return kOplatyDocSlots;
}

TOplatyReportData BuildOplatyReportData(IReportHost &host, int areaId)
{
    SLOWDOWN_PROBE("BuildOplatyReportData");
    TOplatyReportData data;
    // the boilers' and the farms' section sums come with their data sets
    data.boilers = BoilerDataSet(host, areaId, data.charges.air[2]);
    data.poultry = PoultryDataSet(host, areaId, data.charges.air[4]);
    ReadOtherCharges(host, areaId, data.charges);
    return data;
}

// Used when the two tables exist already but the charges do not. The charges are read here and
// everything else is left to the other overload.
void FillOplatyDocDataSets(const TOplatyReportParameter &parameter, const std::shared_ptr<TMemoryDataSet> &boilers,
                           const std::shared_ptr<TMemoryDataSet> &poultry, IReportHost &host)
{
    TOplatyReportData data;
    data.boilers = boilers;
    data.poultry = poultry;
    data.charges = ReadOplatyCharges(host, parameter.VoivodshipId);
    FillOplatyDocDataSets(parameter, data, host);
}

// Fills every slot of the DOC export and attaches the functions with which the form moves through
// its detail tables. Most slots get a query that is bound but not yet open. Slots 0, 1, 13 and 48
// have no resource and get data sets built in memory.
void FillOplatyDocDataSets(const TOplatyReportParameter &parameter, const TOplatyReportData &data, IReportHost &host)
{
    const TWorkingContext &context = OplatyContext();
    const int areaId = parameter.VoivodshipId;
    TfrxDOCExport &doc = host.GetDocExport();
    // The count is set first, since the slots below are assigned by index.
    doc.SetDataSetCount(int(kOplatyDocSlots.size()));
    // Shared ownership, because the attached functions use it after this routine has returned.
    auto functions = std::make_shared<TOplatyDocFunctions>();
    functions->slots.resize(kOplatyDocSlots.size());
    for (size_t i = 0; i < kOplatyDocSlots.size(); ++i) {
        const char *resource = kOplatyDocSlots[i].resource;
        if (!resource)
            continue;
        auto query = host.CreateResourceQuery(QLatin1String(resource));
        BindOplatyParams(*query, areaId);
        // The same query object goes into both lists. A reopen through functions is thus seen by
        // the export without assigning the slot again.
        functions->slots[i] = query;
        doc.DataSets[i] = query;
    }
    // These four numbers and the lists given to Reopen are positions in kOplatyDocSlots. Inserting
    // or moving an entry there means renumbering all of them.
    doc.DataSets[0] = OplatyHeaderDataSet(host);
    doc.DataSets[1] = OplatyChargesDataSet(host, data.charges, PeriodYear(*context.CurrentPeriod));
    doc.DataSets[13] = data.boilers;
    doc.DataSets[48] = data.poultry;

    // Without a function list the data sets are still in place; there is just nothing to attach
    // to.
    if (!doc.UDFList)
        return;
    const auto attach = [&](const char *name, std::function<void(TOplatyDocFunctions &, const QVariant &)> run) {
        // A function name that the list does not have is passed over without an error. The handler
        // copies both captures, as attach and its arguments are gone when it is called.
        if (TEkUDF *udf = doc.UDFList->Find(QLatin1String(name)))
            udf->OnCalculate = [functions, run](const QVariantList &args, QVariant &) {
                // A call without arguments leaves the queries as they are.
                if (!args.isEmpty())
                    run(*functions, args.first().toInt());
            };
    };
    attach("MyFunction", [](TOplatyDocFunctions &f, const QVariant &v) { f.Reopen({4, 5, 6, 7}, "plant_id", v); });
    attach("NextSource", [](TOplatyDocFunctions &f, const QVariant &v) { f.Reopen({8}, "source_id", v); });
    attach("NextRoz1TabB", [](TOplatyDocFunctions &f, const QVariant &v) { f.Reopen({11}, "commune_id", v); });
    attach("NextRoz2Dec", [](TOplatyDocFunctions &f, const QVariant &v) {
        // One water point drives two groups that name the parameter differently: slot 18 takes
        // fee_watersource_id, slots 39 to 46 take watersource_id.
        f.Reopen({18}, "fee_watersource_id", v);
        f.Reopen({39, 40, 41, 42, 43, 44, 45, 46}, "watersource_id", v);
    });
    attach("Function4", [](TOplatyDocFunctions &f, const QVariant &v) { f.Reopen({26}, "kind_id", v); });
    attach("Function5", [](TOplatyDocFunctions &f, const QVariant &v) {
        // The nine load tables of one sewage record, from BZT to the sum, move together.
        f.Reopen({30, 31, 32, 33, 34, 35, 36, 37, 38}, "sludge_id", v);
    });
}

namespace {

// The permit and validity lines of linked permits; with none, whether one is required.
std::pair<QString, QString> OplatyPermitLines(const TFeeDecisionList &decisions, bool required)
{
    // One line per permit goes into each list, so the two cells stay level. The dash of the
    // validity is written even when both dates are missing.
    QStringList permits, validity;
    for (const auto &decision : decisions) {
        QStringList parts;
        for (const QString &part :
             {decision->sign, OplatyDateText(decision->create_date.date()), decision->organization})
            if (!part.trimmed().isEmpty())
                parts << part.trimmed();
        permits << parts.join(QStringLiteral(", "));
        validity << OplatyDateText(decision->from_date.date()) + QStringLiteral(" - ") +
                        OplatyDateText(decision->expire_date.date());
    }
    // Only the permit list gets a replacement text; the validity then stays empty.
    if (permits.isEmpty())
        permits << (required ? QStringLiteral("brak pozwolenia") : QStringLiteral("nie jest wymagane"));
    return {permits.join(QLatin1Char('\n')), validity.join(QLatin1Char('\n'))};
}

} // namespace

// Serves both water tables of section II: groundwater when the flag is set, surface water
// otherwise. Points of other types appear in neither.
std::shared_ptr<TMemoryDataSet> BuildOplatyWaterDataSet(IReportHost &host, int areaId, bool groundwater)
{
    const TWorkingContext &context = OplatyContext();
    auto set = host.CreateClientDataSet();
    for (const char *field : {"address", "name", "permits", "validity"})
        set->AddField(QLatin1String(field), TReportFieldType::String, 4000);
    for (const char *field : {"mass", "mass_no_decision", "fee"})
        set->AddField(QLatin1String(field), TReportFieldType::Float);
    const std::set<int> area = AreaDepartments(host, areaId);
    TDataDao &dao = *DataDao();
    TFeeWatersourceList points;
    dao.GetFeeWatersourceList(context.CurrentCompany, context.CurrentPeriod, context.CurrentSemester, points);
    std::stable_sort(points.begin(), points.end(),
                     [](const TFeeWatersourcePtr &a, const TFeeWatersourcePtr &b) { return a->name < b->name; });
    for (const auto &point : points) {
        const bool ground = point->source_type == 0, surface = point->source_type == 1 || point->source_type == 2;
        // Tested before the reads below, so that only the points of this table cost a further trip
        // to the data layer.
        if (!IsAreaOf(point->department, area) || (groundwater ? !ground : !surface))
            continue;
        dao.GetFeeWatersource(point);
        const TFeeWaterStatsPtr stats = dao.GetFeeWaterStats(*point);
        // the same sum as the summary's charge of the section
        const double fee = stats ? stats->chargeA + stats->chargeB + (ground ? stats->chargeC : 0.0) : 0.0;
        const auto [permits, validity] = OplatyPermitLines(point->decisions, point->decision_required);
        // Trimming removes the space left over when the street or the house number is empty.
        const QString street = QStringLiteral("%1 %2").arg(point->street.text(), point->house_nr.text()).trimmed();
        const QString city = QStringLiteral("%1 %2").arg(point->postal_code.text(), point->city.text()).trimmed();
        QStringList address;
        for (const QString &part : {street, city})
            if (!part.isEmpty())
                address << part;
        // The fee is rounded for each row here, whereas ReadWaterCharges adds up the unrounded
        // figures.
        set->AppendRow({address.join(QStringLiteral(", ")), point->name, permits, validity, point->mass,
                        point->mass_no_decision, std::round(fee * 100) / 100});
    }
    return set;
}

// Builds the sewage table from two sources. The query decides which records appear and gives their
// receivers; the data layer supplies the names, masses, permits, loads and fee. The two are joined
// by record id.
std::shared_ptr<TMemoryDataSet> BuildOplatySewageDataSet(IReportHost &host, int areaId)
{
    const TWorkingContext &context = OplatyContext();
    auto set = host.CreateClientDataSet();
    for (const char *field : {"receiver", "receiver_kind", "name", "sewage_type", "permits", "validity", "loads"})
        set->AddField(QLatin1String(field), TReportFieldType::String, 4000);
    for (const char *field : {"mass", "mass_no_decision", "fee"})
        set->AddField(QLatin1String(field), TReportFieldType::Float);
    TDataDao &dao = *DataDao();
    TFeeSludgeList records;
    dao.GetFeeSludgeList(context.CurrentCompany, context.CurrentPeriod, context.CurrentSemester, records);
    // The data layer's records of the current half-year by id, for the join with the query rows
    // below.
    std::map<int, TFeeSludgePtr> byId;
    for (const auto &record : records)
        byId[record->Id] = record;
    std::map<int, QString> substances;
    auto names = OpenedOplatyQuery(host, QStringLiteral("SQL_ZOS_ROZ3_SUBSTANCES"), areaId);
    for (int r = 0; r < names->RecordCount(); ++r)
        substances[names->Value(r, 0).toInt()] = names->Value(r, 1).toString().trimmed();
    // Indexed by the receiver kind, 0 to 4. The sewage types below are indexed 0 to 5, like the
    // sewage charges, so the order of both lists is fixed.
    static const char *const kReceiverKinds[] = {"Rzeka", "Jezioro", "Ziemia", "Wewnętrzne wody morskie",
                                                 "Wody morza terytorialnego"};
    static const char *const kSewageTypes[] = {"Ścieki o kodzie a",
                                               "Ścieki o kodzie b",
                                               "Ścieki o kodzie c",
                                               "Ścieki o kodzie d",
                                               "Ścieki rolniczo wykorzystane",
                                               "Wody wykorzystane, odprowadzane z obiektów chowu lub hodowli ryb "
                                               "łososiowatych"};
    // the records of the area with their receivers, the query of the DOC form's table
    auto rows = OpenedOplatyQuery(host, QStringLiteral("SQL_ZOS_ROZ3_TABA"), areaId);
    const int cId = OplatyColumn(*rows, "id"), cReceiver = OplatyColumn(*rows, "receiver"),
              cAddress = OplatyColumn(*rows, "receiver_address"), cKind = OplatyColumn(*rows, "receiver_kind");
    struct TSewageRow
    {
        // Kept beside the finished row so that the sort below does not have to take it out of the
        // values.
        QString receiver;
        QVariantList values;
    };
    std::vector<TSewageRow> out;
    for (int r = 0; r < rows->RecordCount(); ++r) {
        const auto found = byId.find(rows->Value(r, cId).toInt());
        // A record the query returns but the data layer's list does not hold is left out.
        if (found == byId.end())
            continue;
        const TFeeSludgePtr &record = found->second;
        dao.GetFeeSludge(record);
        TFeeSludgeStatsList lines;
        dao.GetFeeSludgeStatsList(*record, lines);
        QStringList loads;
        for (const auto &line : lines) {
            const auto name = substances.find(line->substance_id);
            // The loads with and without a permit are printed as one figure. A substance without a
            // known name shows its id instead.
            loads << (name != substances.end() ? name->second : QString::number(line->substance_id)) +
                         QStringLiteral(": ") + KeoMassText(line->netto + line->netto_nd) + QStringLiteral(" kg");
        }
        QStringList receiver;
        for (const QString &part :
             {rows->Value(r, cReceiver).toString().trimmed(), rows->Value(r, cAddress).toString().trimmed()})
            if (!part.isEmpty())
                receiver << part;
        // A null kind would convert to 0 and print as "Rzeka", so it is mapped to -1, which leaves
        // the cell empty.
        const int kind = rows->Value(r, cKind).isNull() ? -1 : rows->Value(r, cKind).toInt();
        const auto [permits, validity] = OplatyPermitLines(record->decisions, record->decision_required);
        // The same figure that ReadWaterCharges adds to the section's charge: the first line's
        // max_c, or 0 without lines.
        const double fee = lines.empty() ? 0.0 : lines.front()->max_c;
        out.push_back({receiver.join(QStringLiteral(", ")),
                       {receiver.join(QStringLiteral(", ")),
                        kind >= 0 && kind <= 4 ? QString::fromUtf8(kReceiverKinds[kind]) : QString(), record->name,
                        record->sludge_type >= 0 && record->sludge_type <= 5
                            ? QString::fromUtf8(kSewageTypes[record->sludge_type])
                            : QString(),
                        permits, validity, loads.join(QLatin1Char('\n')), record->mass, record->mass_no_decision,
                        std::round(fee * 100) / 100}});
    }
    // per receiver, the records of each in the order of their type
    std::stable_sort(out.begin(), out.end(),
                     [](const TSewageRow &a, const TSewageRow &b) { return a.receiver < b.receiver; });
    // Written only after the sort, since the order of the data set's rows is the print order.
    for (const TSewageRow &row : out)
        set->AppendRow(row.values);
    return set;
}

namespace {

// The permit of a row ("sign, dd.mm.rrrr, authority" and "from - to"), or
// "brak pozwolenia" / "nie jest wymagane" for a row without one.
std::pair<QString, QString> OplatyRowPermit(const TReportDataSet &rows, int r)
{
    // A null sign is what marks a row without a permit; an empty but non-null sign counts as a
    // permit.
    if (Field(rows, r, "sign").isNull())
        return {OplatyFlag(Field(rows, r, "decision_required")) ? QStringLiteral("brak pozwolenia")
                                                                : QStringLiteral("nie jest wymagane"),
                QString()};
    QStringList parts;
    for (const QString &part : {Field(rows, r, "sign").toString(), OplatyDateText(Field(rows, r, "create_date")),
                                Field(rows, r, "organization").toString()})
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    return {parts.join(QStringLiteral(", ")), OplatyDateText(Field(rows, r, "from_date")) + QStringLiteral(" - ") +
                                                  OplatyDateText(Field(rows, r, "expire_date"))};
}

} // namespace

std::shared_ptr<TMemoryDataSet> BuildOplatyFarmListDataSet(IReportHost &host, int areaId)
{
    auto set = host.CreateClientDataSet();
    for (const char *field : {"name", "address", "permits", "validity"})
        set->AddField(QLatin1String(field), TReportFieldType::String, 4000);
    // Each row of the query becomes one printed row with at most one permit, so nothing is grouped
    // here.
    auto rows = OpenedOplatyQuery(host, QStringLiteral("SQL_ZOS_ROZ1_TABE_DEC"), areaId);
    for (int r = 0; r < rows->RecordCount(); ++r) {
        const auto [permit, validity] = OplatyRowPermit(*rows, r);
        set->AppendRow({Field(*rows, r, "name").toString(), Field(*rows, r, "address").toString(), permit, validity});
    }
    return set;
}

// Builds the rainwater table: the query gives the descriptions, days and permit, while rate and
// fee come from the data layer call that the section's charge uses too.
std::shared_ptr<TMemoryDataSet> BuildOplatyRainwaterDataSet(IReportHost &host, int areaId)
{
    const TWorkingContext &context = OplatyContext();
    auto set = host.CreateClientDataSet();
    for (const char *field : {"kind", "name", "receiver", "permits", "validity", "days"})
        set->AddField(QLatin1String(field), TReportFieldType::String, 4000);
    for (const char *field : {"area", "rate", "fee"})
        set->AddField(QLatin1String(field), TReportFieldType::Float);
    static const char *const kReceiverKinds[] = {"rzeka", "jezioro", "ziemia", "wewnętrzne wody morskie",
                                                 "wody morza terytorialnego"};
    auto rows = OpenedOplatyQuery(host, QStringLiteral("SQL_ZOS_ROZ3_RAINWATER"), areaId);
    const int cId = OplatyColumn(*rows, "id"), cKind = OplatyColumn(*rows, "kind"), cName = OplatyColumn(*rows, "name"),
              cArea = OplatyColumn(*rows, "area"), cDays = OplatyColumn(*rows, "days"),
              cPeriodDays = OplatyColumn(*rows, "period_days"), cReceiver = OplatyColumn(*rows, "receiver"),
              cReceiverKind = OplatyColumn(*rows, "receiver_kind");
    for (int r = 0; r < rows->RecordCount(); ++r) {
        // Only the id is set, as the fee is asked for by the area's identity together with the
        // period and half-year.
        TFeeRainwaterArea area;
        area.Id = rows->Value(r, cId).toInt();
        double rate = 0, fee = 0;
        DataDao()->GetFeeRainwaterAreaFee(area, *context.CurrentPeriod, context.CurrentSemester, rate, fee);
        QString receiver = rows->Value(r, cReceiver).toString().trimmed();
        const QVariant receiverKind = rows->Value(r, cReceiverKind);
        // The null test comes first because a null kind would convert to 0 and print as "rzeka". A
        // number outside 0 to 4 adds no text.
        if (!receiverKind.isNull() && receiverKind.toInt() >= 0 && receiverKind.toInt() <= 4)
            receiver += QStringLiteral(" (") + QString::fromUtf8(kReceiverKinds[receiverKind.toInt()]) + ')';
        const auto [permit, validity] = OplatyRowPermit(*rows, r);
        // The days cell reads like 90 / 181, the area's days against those of the period. Trimming
        // drops the leading space that appears when a receiver has a kind but no name.
        set->AppendRow(
            {rows->Value(r, cKind).toString(), rows->Value(r, cName).toString(), receiver.trimmed(), permit, validity,
             QStringLiteral("%1 / %2").arg(rows->Value(r, cDays).toInt()).arg(rows->Value(r, cPeriodDays).toInt()),
             rows->Value(r, cArea).toDouble(), rate, std::round(fee * 100) / 100});
    }
    return set;
}

// Order matters here: rainwater is brought to the period before any fee is read, the template is
// loaded before its pages are looked up, and the DOC slots are filled before the report borrows
// them.
void PrintEnvironmentalFeesReport(TOplatyReportParameter &parameter, IReportHost &host)
{
    SLOWDOWN_PROBE("PrintEnvironmentalFeesReport");
    const TWorkingContext &context = OplatyContext();
    const int areaId = parameter.VoivodshipId;
    const int year = PeriodYear(*context.CurrentPeriod);
    DataDao()->RebuildFeeRainwaterToPeriod(*context.CurrentCompany, *context.CurrentPeriod);
    // Drops the slots of an earlier run before this one fills them again.
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    // A count other than 0 ends the run with a message before a template is loaded. The flow is
    // finished on this way out too.
    if (DataDao()->CountWaterSourcesInArea(*context.CurrentCompany, *context.CurrentPeriod, context.CurrentSemester,
                                           areaId)) {
        ShowReportMessage(QStringLiteral("W celu poprawnego wygenerowania wykazu opłat środowiskowych należy "
                                         "uzupełnić informację o RZGW w danych oddziału."));
        flow.Finish();
        return;
    }
    flow.LoadTemplate(OplatyTemplateName(year));
    flow.SetDocTemplate(OplatyDocTemplateName(year));
    report.ExportName = QStringLiteral("opłaty środowiskowe %1").arg(year);
    // The tables and charges are built once. The report and the DOC form share the same data set
    // objects, so both show the same figures.
    const TOplatyReportData data = BuildOplatyReportData(host, areaId);
    host.GetDataSet(1)->SetDataSet(data.boilers);
    host.GetDataSet(2)->SetDataSet(data.poultry);
    // Has to run before the lines below, which take the header, the charges and several tables
    // from the slots it fills.
    FillOplatyDocDataSets(parameter, data, host);
    report.SetDataSet(QStringLiteral("Header"), host.GetDocExport().DataSets[0]);
    report.SetDataSet(QStringLiteral("Charges"), host.GetDocExport().DataSets[1]);
    report.SetDataSet(QStringLiteral("TabA"), BuildOplatyInstallationDataSet(host, areaId));
    // Only 2018 asks for the order by ids and the plain rates.
    const TOplatyEmission emission = BuildOplatyEmissionDataSets(host, areaId, year == 2018);
    report.SetDataSet(QStringLiteral("TabAPlantsE"), emission.plants);
    report.SetDataSet(QStringLiteral("TabASources"), emission.sources);
    report.SetDataSet(QStringLiteral("TabALines"), emission.lines);
    report.SetDataSet(QStringLiteral("TabAFuels"), emission.fuels);
    report.SetDataSet(QStringLiteral("TabACommunes"), emission.communes);
    // the sums per commune of tables B, C and E and the farms of table E, as
    // the DOC form reads them
    const auto &docSets = host.GetDocExport().DataSets;
    // Slots 12, 14 and 49 are the commune tables of B, C and E. They are the export's own queries,
    // not copies.
    report.SetDataSet(QStringLiteral("TabBCommunes"), docSets[12]);
    report.SetDataSet(QStringLiteral("TabCCommunes"), docSets[14]);
    report.SetDataSet(QStringLiteral("TabECommunes"), docSets[49]);
    report.SetDataSet(QStringLiteral("TabEFarms"), BuildOplatyFarmListDataSet(host, areaId));
    // a table without rows prints no page; the 2018 form's table E page
    // carries the air section's title
    docSets[15]->Open();
    // The slot was only bound when it was filled. It had to be opened first because its row count
    // decides below whether the page is shown.
    report.SetDataSet(QStringLiteral("TabD"), docSets[15]);
    for (const auto &[page, rows] :
         {std::pair{"TabelaC", data.boilers->RecordCount()}, std::pair{"TabelaD", docSets[15]->RecordCount()},
          std::pair{"TabelaE", year == 2018 ? 1 : data.poultry->RecordCount()}})
        if (const int index = report.PageIndex(QLatin1String(page)); index >= 0)
            report.SetPageVisible(index, rows > 0);
    // Matches the year limit in ReadOtherCharges: later statements have neither the charges nor
    // the tables of water and sewage.
    if (year <= 2017) {
        // sections II and III print only with rows
        auto groundwater = BuildOplatyWaterDataSet(host, areaId, true);
        auto surface = BuildOplatyWaterDataSet(host, areaId, false);
        auto sewage = BuildOplatySewageDataSet(host, areaId);
        auto rainwater = BuildOplatyRainwaterDataSet(host, areaId);
        // One page holds both water tables, so rows in either of them are enough to show it.
        // Section III does the same with sewage and rainwater.
        report.SetPageVisible(report.PageIndex(QStringLiteral("RozII")),
                              groundwater->RecordCount() + surface->RecordCount() > 0);
        report.SetPageVisible(report.PageIndex(QStringLiteral("RozIII")),
                              sewage->RecordCount() + rainwater->RecordCount() > 0);
        report.SetDataSet(QStringLiteral("Rainwater"), rainwater);
        report.SetDataSet(QStringLiteral("WaterA"), groundwater);
        report.SetDataSet(QStringLiteral("WaterB"), surface);
        report.SetDataSet(QStringLiteral("Sewage"), sewage);
    }

    FillStandardReportVariables(report);
    report.SetVariable(QStringLiteral("company_id"), context.CurrentCompany->Id);
    report.SetVariable(QStringLiteral("semestr"), context.CurrentSemester);
    // The area goes out under two names, as the half-year does in the query parameters.
    report.SetVariable(QStringLiteral("adm_id"), areaId);
    report.SetVariable(QStringLiteral("voivodship_id"), areaId);
    report.SetVariable(QStringLiteral("period_id"), context.CurrentPeriod->Id);
    report.SetVariable(QStringLiteral("period"), year);
    // Y marks the yearly statements of 2013 to 2026. Outside that range the half-year decides: 0
    // gives I, anything else II.
    report.SetVariable(QStringLiteral("sem"), IsYearlyPeriod(year)           ? QStringLiteral("Y")
                                              : context.CurrentSemester != 0 ? QStringLiteral("II")
                                                                             : QStringLiteral("I"));
    flow.Output(QString(), false);
    flow.Finish();
}
