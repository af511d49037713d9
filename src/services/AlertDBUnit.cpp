/*
 * Runs the embedded alert statements and turns their rows into alert objects. AlertQueryText loads
 * the SQL by resource name, BindAlertParams fills whichever known parameters the statement has,
 * and ReadRows collects bare ids and masses that KeoElemAlert then resolves through the cached
 * lists. The production and storage-limit readers build on ReadKeoElemAlerts and add the hazard
 * flag, the decision or the current stock. Capacity, contractor and opening-stock alerts have
 * their own columns and so their own loops.
 */
#include "AlertDBUnit.h"

#include "AppErrors.h"
#include "BeansAlerts.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "WarehouseBFUnit.h"

#include <QFile>
#include <array>

// Q_INIT_RESOURCE may not stand inside a namespace.
static void InitAlertQueryResources()
{
    // Registers the embedded files explicitly. When Qt resources are linked from a static library,
    // the linker can drop their automatic registration, and opening the statements would then
    // fail.
    Q_INIT_RESOURCE(services_resources);
}

namespace {

// Binds the values the statement names; the others it does not have.
void BindAlertParams(TFbQuery &q, const TAlertQueryParams &p)
{
    // The order is tied to the indexes 0 to 7 passed to set below, so a new name needs a matching
    // call. Statements may call the department dep_id or department_id; both receive the same
    // value.
    static const std::array<QLatin1StringView, 8> names{
        QLatin1StringView("dep_id"),      QLatin1StringView("department_id"), QLatin1StringView("period_id"),
        QLatin1StringView("period_year"), QLatin1StringView("decision_id"),   QLatin1StringView("date_from"),
        QLatin1StringView("date_to"),     QLatin1StringView("limitFrom")};
    static const char owner = 0;
    const std::vector<int> &at = q.ParamPositions(&owner, names);
    // A negative position means that the statement has no such parameter, so one binder can serve
    // statements with different parameter sets.
    const auto set = [&q, &at](std::size_t name, auto &&bind) {
        if (at[name] >= 0)
            bind(q.Param(at[name]));
    };
    set(0, [&](TFbParam &param) { param.SetInteger(p.dep_id); });
    set(1, [&](TFbParam &param) { param.SetInteger(p.dep_id); });
    set(2, [&](TFbParam &param) { param.SetInteger(p.period_id); });
    set(3, [&](TFbParam &param) { param.SetInteger(p.period_year); });
    set(4, [&](TFbParam &param) { param.SetInteger(p.decision_id); });
    set(5, [&](TFbParam &param) { param.SetDate(p.date_from); });
    set(6, [&](TFbParam &param) { param.SetDate(p.date_to); });
    set(7, [&](TFbParam &param) { param.SetDouble(p.limitFrom); });
}

// The columns of a register row, -1 where the statement has none.
enum TRowColumn { rcWasteCode, rcPlant, rcDecree, rcRecycling, rcDisposal, rcKeoMass, rcDecisionMass, rcCount };

// Holds one row as plain numbers, detached from the query. Values start at 0, which is what
// remains for a column the statement does not return.
struct TRowIds
{
    std::array<int, rcCount> ids{};
    double keoMass = 0;
    double decisionMass = 0;
};

// Reads every row first: resolving references may reload a cached list,
// which takes a pooled query of its own.
std::vector<TRowIds> ReadRows(const char *resource, const TAlertQueryParams &params)
{
    // Must stay in the order of TRowColumn, because the positions found for these names are
    // indexed with its enumerators.
    static const std::array<QLatin1StringView, rcCount> names{QLatin1StringView("wastecode_id"),
                                                              QLatin1StringView("plant_id"),
                                                              QLatin1StringView("decree_id"),
                                                              QLatin1StringView("recycling_method_id"),
                                                              QLatin1StringView("disposal_method_id"),
                                                              QLatin1StringView("keo_mass"),
                                                              QLatin1StringView("dec_mass")};
    static const char owner = 0;
    std::vector<TRowIds> rows;
    TPooledQuery q;
    q->SetSQL(AlertQueryText(resource));
    BindAlertParams(*q, params);
    q->Open();
    // Known once the statement is prepared.
    const std::vector<int> &at = q->ColumnPositions(&owner, names);
    for (; !q->Eof(); q->Next()) {
        TRowIds row;
        // Relies on the five id columns standing together ahead of the masses in TRowColumn; an id
        // column added after rcDisposal would not be read.
        for (int column = rcWasteCode; column <= rcDisposal; ++column)
            if (at[column] >= 0)
                row.ids[column] = q->Fields(at[column]).AsInteger();
        // A mass the row lacks (NULL) is 0.
        if (at[rcKeoMass] >= 0)
            row.keoMass = q->Fields(at[rcKeoMass]).AsDouble();
        // The 0 left by a missing permit mass has a meaning further on: the production checks take
        // it as a code without a permit line.
        if (at[rcDecisionMass] >= 0)
            row.decisionMass = q->Fields(at[rcDecisionMass]).AsDouble();
        rows.push_back(row);
    }
    return rows;
}

TPlantPtr PlantOf(int id, TAlertPlants plants)
{
    // An id of 0 stands for no installation and gives null without a lookup. Otherwise plants
    // decides which cached list is searched, the processing installations or all of them.
    if (id <= 0)
        return nullptr;
    return BeanWithId(plants == TAlertPlants::Processing ? CachedProcessingPlantList() : CachedList<TPlant>(clkPlants),
                      id);
}

TKeoElemAlertPtr KeoElemAlert(const TRowIds &row, TAlertPlants plants)
{
    auto alert = std::make_shared<TKeoElemAlert>();
    // Ids that are 0 give null references, so statements returning only some of the columns still
    // produce usable alerts. Code that reads an alert has to allow for a null in each reference.
    alert->WasteCode = row.ids[rcWasteCode] > 0 ? CachedWasteCode(row.ids[rcWasteCode]) : nullptr;
    alert->Plant = PlantOf(row.ids[rcPlant], plants);
    alert->Decree = row.ids[rcDecree] > 0 ? LookupCachedBean<TDecree>(clkDecrees, row.ids[rcDecree]) : nullptr;
    alert->RecyclingMethod = row.ids[rcRecycling] > 0 ? CachedRecyclingMethod(row.ids[rcRecycling]) : nullptr;
    alert->DisposalMethod = row.ids[rcDisposal] > 0 ? CachedDisposalMethod(row.ids[rcDisposal]) : nullptr;
    alert->KeoMass = row.keoMass;
    alert->DecisionMass = row.decisionMass;
    return alert;
}

} // namespace

QString AlertQueryText(const char *resource)
{
    InitAlertQueryResources();
    // The resource name is the file name without its extension, so a misspelt name shows up only
    // here, at run time, as the exception below. The text is read anew on each call.
    QFile file(QStringLiteral(":/rcdata/alerts/") + QLatin1String(resource) + QLatin1String(".sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw EAppError(QStringLiteral("Brak wbudowanego zapytania %1.").arg(QLatin1String(resource)));
    return QString::fromUtf8(file.readAll());
}

TKeoElemAlertList ReadKeoElemAlerts(const char *resource, const TAlertQueryParams &params, TAlertPlants plants)
{
    TKeoElemAlertList alerts;
    // The query inside ReadRows is finished before the first row is resolved, which leaves the
    // cached lists free to reload.
    for (const TRowIds &row : ReadRows(resource, params))
        alerts.push_back(KeoElemAlert(row, plants));
    return alerts;
}

TKeoElemAlertList ReadProductionAlerts(const TAlertQueryParams &params)
{
    TKeoElemAlertList alerts =
        ReadKeoElemAlerts("SQL_ALERT_POS_PLANT_PRODUCED_JOINED_DECISION", params, TAlertPlants::All);
    // Must be set before the rows are totalled, since the flag separates the totals of an
    // installation and picks the limit of 1 or 5000. A row without a waste code counts as not
    // hazardous.
    for (const TKeoElemAlertPtr &alert : alerts)
        alert->Hazardous = alert->WasteCode && alert->WasteCode->dangerous;
    return alerts;
}

TKeoElemAlertList ReadStorageLimitAlerts(const char *resource, const TAlertQueryParams &params,
                                         const TDecisionPtr &decision)
{
    TKeoElemAlertList alerts = ReadKeoElemAlerts(resource, params, TAlertPlants::All);
    // Compares the text of the names, as the pointers of equal literals need not be equal.
    const bool stockNow = qstrcmp(resource, "SQL_ALERT_TEMP_LIMIT_CODE") == 0;
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    for (const TKeoElemAlertPtr &alert : alerts) {
        // The rows carry no decision of their own, so the one the statement was run for is
        // attached to each.
        alert->Decision = decision;
        // For this statement the mass from the row is replaced by the stock of the waste code at
        // this moment, whatever the dates in params. The caller therefore has to compare it with
        // the limit afterwards.
        if (stockNow)
            alert->KeoMass = WarehouseBF().WasteCodeStockAt(department, alert->WasteCode, QDateTime::currentDateTime());
    }
    return alerts;
}

TKeoElemAlertList ReadPlantCapacityAlerts(const TAlertQueryParams &params)
{
    struct TRow
    {
        int plant = 0;
        double mass = 0;
    };
    // The inner block ends the query's lifetime before PlantOf is called, for the same reason as
    // in ReadRows: a lookup may need a pooled query itself.
    std::vector<TRow> rows;
    {
        TPooledQuery q;
        q->SetSQL(AlertQueryText("SQL_ALERT_PLANT_CAPACITY"));
        BindAlertParams(*q, params);
        for (q->Open(); !q->Eof(); q->Next())
            rows.push_back({q->FieldByName("plant_id").AsInteger(), q->FieldByName("manage_mass").AsDouble()});
    }
    TKeoElemAlertList alerts;
    for (const TRow &row : rows) {
        auto alert = std::make_shared<TKeoElemAlert>();
        alert->Plant = PlantOf(row.plant, TAlertPlants::Processing);
        // The mass goes into ManagedMass, not KeoMass, and nothing is compared here: each row the
        // statement returns becomes an alert.
        alert->ManagedMass = row.mass;
        alerts.push_back(alert);
    }
    return alerts;
}

TKpoContrahentAlertList ReadContrahentAlerts(const TAlertQueryParams &params)
{
    std::vector<std::pair<int, int>> rows; // contractor, waste code
    {
        TPooledQuery q;
        q->SetSQL(AlertQueryText("SQL_ALERT_CONTRAHENT_DEC_KPO"));
        BindAlertParams(*q, params);
        for (q->Open(); !q->Eof(); q->Next())
            rows.emplace_back(q->FieldByName("contrahent_id").AsInteger(), q->FieldByName("wastecode_id").AsInteger());
    }
    TKpoContrahentAlertList alerts;
    // The query is already released here, so the lookups may reload their lists. A row without a
    // waste code still gives an alert, with a null code.
    for (const auto &[contrahent, wasteCode] : rows) {
        auto alert = std::make_shared<TKpoContrahentAlert>();
        alert->Contrahent = LookupCachedBean<TContrahent>(clkContrahents, contrahent);
        alert->WasteCode = wasteCode > 0 ? CachedWasteCode(wasteCode) : nullptr;
        alerts.push_back(alert);
    }
    return alerts;
}

TStockAlertList ReadStockAlerts(const char *resource, const TAlertQueryParams &params)
{
    TStockAlertList alerts;
    TPooledQuery q;
    q->SetSQL(AlertQueryText(resource));
    BindAlertParams(*q, params);
    static const std::array<QLatin1StringView, 2> names{QLatin1StringView("wastecode_id"),
                                                        QLatin1StringView("initial_mass")};
    static const char owner = 0;
    q->Open();
    const std::vector<int> &at = q->ColumnPositions(&owner, names);
    for (; !q->Eof(); q->Next()) {
        auto alert = std::make_shared<TStockAlert>();
        // Statements used here must return wastecode_id, as its position is used directly.
        // initial_mass is optional, and without it InitialMass keeps its default.
        alert->WasteCode = CachedWasteCode(q->Fields(at[0]).AsInteger());
        if (at[1] >= 0)
            alert->InitialMass = q->Fields(at[1]).AsDouble();
        alerts.push_back(alert);
    }
    return alerts;
}
