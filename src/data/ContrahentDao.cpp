/*
 * Tells whether a contractor, its department or its installation is still referred to by other
 * records, checks that a contractor code is free, and reads and writes soils with their tests. The
 * use checks run lists of counting queries and stop at the first one that finds a row. Soils are
 * written through the shared m_updateQuery inside one write transaction, while reads take pooled
 * queries that are released before references are resolved. Deleting only marks rows with -1, and
 * the reading queries filter on 0. Contractors are completed through a loader that must be
 * registered with SetContrahentLoader first; until then nothing is loaded.
 */
#include "ContrahentDao.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"

#include "BeanTables.h"
#include "DataDaoImplIBX.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "ProgramUtils.h"
#include "Utf8Text.h"

#include <QHash>

namespace {

TContrahentLoader &ContrahentLoader()
{
    // Being local to the function, the loader exists from the first call on, so it can be
    // registered even during the start-up of another translation unit.
    static TContrahentLoader loader;
    return loader;
}

// Communal-report rows naming a contractor's installation, of live reports of
// live departments.
#define TAVORIN_COMMUNAL_REPORT_LIVE                                                                                   \
    " JOIN \"communal_report\" AS cr ON el.\"communal_report_id\" = cr.\"id\" JOIN \"department\" AS dep ON "          \
    "cr.\"department_id\" = dep.\"id\" WHERE el.\"deleted\" = 0 AND cr.\"deleted\" = 0 AND dep.\"deleted\" = 0"

// Runs the counting queries one at a time and stops at the first hit, so the order of the list
// affects only the speed. Entries without a query, which describe parts of the record, are
// skipped. Every query of a list has to name its placeholder exactly as `parameter` says, since
// the id is bound under that one name.
bool AnyUseCounted(const std::vector<TReferenceUse> &uses, QLatin1StringView parameter, int id)
{
    for (const TReferenceUse &use : uses)
        if (use.count && AnyCounted({use.count}, parameter, id))
            return true;
    return false;
}

// Fills the soil with the values of the row read into `row`; its units and
// contractor, which the row holds as ids, come from the cached lists.
void FillSoil(TDataDaoImplIBX &general, TSoil &soil, const TSoil &row)
{
    // A reference the row does not hold becomes id 0, so the calls below need no null checks of
    // their own.
    const auto idOf = [](const auto &bean) { return bean ? bean->Id : 0; };
    // The Id is not copied, so the caller must have set it. The tests, the usages and the Loaded
    // flag are left alone too, which lets a soil already loaded whole keep them when only the list
    // is refreshed.
    soil.soil_number = row.soil_number;
    soil.soil_geodetic = row.soil_geodetic;
    soil.soil_type = row.soil_type;
    soil.area = row.area;
    soil.density = row.density;
    general.ResolveUnits(idOf(row.voivodship), idOf(row.poviat), idOf(row.commune), soil.voivodship, soil.poviat,
                         soil.commune);
    soil.contrahent = general.ContrahentOrPlaceholder(idOf(row.contrahent));
}

// The number of the first live sludge card (of a live department of a live
// company) with an entry naming the soil or the test, and that entry's date.
struct TSludgeUse
{
    QString cardNumber;
    QDateTime entryDate;
    // Kept apart from the number, so that a card whose number is empty still counts as a use.
    bool found = false;
};

// Finds the entry with the lowest id, so repeated calls on unchanged data name the same card. The
// column is inserted into the SQL text because an identifier cannot be bound as a parameter;
// callers must pass a fixed column name of kekos_element, as the ones here do with soil_id and
// soil_probe_id.
TSludgeUse FirstSludgeUse(const char *column, int id)
{
    TPooledQuery q;
    // The joins are inner ones, so an entry whose card, department or company is missing or marked
    // deleted does not count as a use.
    q->SetSQL(QStringLiteral("SELECT FIRST 1 k.\"number\", ke.\"date\" FROM \"kekos_element\" AS ke JOIN \"kekos\" "
                             "AS k ON ke.\"kekos_id\" = k.\"id\" JOIN \"department\" AS dep ON k.\"department_id\" = "
                             "dep.\"id\" JOIN \"company\" AS com ON dep.\"company_id\" = com.\"id\" WHERE ke.\"%1\" = "
                             ":id AND ke.\"deleted\" = 0 AND k.\"deleted\" = 0 AND dep.\"deleted\" = 0 AND "
                             "com.\"deleted\" = 0 ORDER BY ke.\"id\"")
                  .arg(QLatin1String(column)));
    q->ParamByName("id").SetInteger(id);
    q->Open();
    TSludgeUse use;
    if (!q->Eof()) {
        use.found = true;
        use.cardNumber = q->FieldByName("number").AsString();
        use.entryDate = q->FieldByName("date").AsDateTime();
    }
    return use;
}

} // namespace

void SetContrahentLoader(TContrahentLoader loader)
{
    // Replaces any loader set before; an empty one switches the loading off again.
    ContrahentLoader() = std::move(loader);
}

void LoadContrahentWhole(const TContrahentPtr &contrahent)
{
    // Does nothing for a null contractor, one already loaded, or while no loader is registered.
    // Loaded is not set here: the loader has to do that, otherwise each call loads the contractor
    // again.
    if (contrahent && !contrahent->Loaded && ContrahentLoader())
        ContrahentLoader()(contrahent);
}

// ================================================================ uses

const std::vector<TReferenceUse> &ContrahentDepUses()
{
    // An entry holds the table, its columns that refer to the department, and the counting query.
    // The communal report text brings its own WHERE and expects the counted table under the alias
    // el, so further joins go before it and further conditions follow with AND. Report elements
    // use a LEFT JOIN because a row may name the department directly without an installation, and
    // an inner join would lose it. The tests on dpo, container orders and the two bdo tables look
    // at the row's own deleted flag only.
    static const std::vector<TReferenceUse> uses = {
        {"dpu", "recycler_dep_id collector_dep_id",
         "SELECT COUNT(*) AS n FROM \"dpu\" AS d JOIN \"department\" AS dep ON d.\"department_id\" = dep.\"id\" "
         "WHERE (d.\"recycler_dep_id\" = :contrah_dep_id OR d.\"collector_dep_id\" = :contrah_dep_id) AND "
         "d.\"deleted\" = 0 AND dep.\"deleted\" = 0"},
        {"kpo", "contrah_dep_id producer_dep_id receiver_dep_id",
         "SELECT COUNT(*) AS n FROM \"kpo\" AS k JOIN \"department\" AS dep ON k.\"department_id\" = dep.\"id\" "
         "WHERE (k.\"contrah_dep_id\" = :contrah_dep_id OR k.\"producer_dep_id\" = :contrah_dep_id OR "
         "k.\"receiver_dep_id\" = :contrah_dep_id) AND k.\"deleted\" = 0 AND dep.\"deleted\" = 0"},
        {"dpu_element", "contrah_dep_id",
         "SELECT COUNT(*) AS n FROM \"dpu_element\" AS el JOIN \"dpu\" AS d ON el.\"dpu_id\" = d.\"id\" JOIN "
         "\"department\" AS dep ON d.\"department_id\" = dep.\"id\" WHERE el.\"contrah_dep_id\" = :contrah_dep_id "
         "AND el.\"deleted\" = 0 AND d.\"deleted\" = 0 AND dep.\"deleted\" = 0"},
        {"keo_element", "contrahent_dep_id",
         "SELECT COUNT(*) AS n FROM \"keo_element\" AS el JOIN \"keo\" AS k ON el.\"keo_id\" = k.\"id\" JOIN "
         "\"department\" AS dep ON k.\"department_id\" = dep.\"id\" WHERE el.\"contrahent_dep_id\" = "
         ":contrah_dep_id AND el.\"deleted\" = 0 AND k.\"deleted\" = 0 AND dep.\"deleted\" = 0"},
        {"communal_report_element", "contrahent_dep_id",
         "SELECT COUNT(*) AS n FROM \"communal_report_element\" AS el LEFT JOIN \"contrahent_plant\" AS cp ON "
         "el.\"contrahent_plant_id\" = cp.\"id\"" TAVORIN_COMMUNAL_REPORT_LIVE
         " AND (cp.\"contrahent_dep_id\" = :contrah_dep_id OR el.\"contrahent_dep_id\" = :contrah_dep_id)"},
        {"communal_report_sorting_rest", "",
         "SELECT COUNT(*) AS n FROM \"communal_report_sorting_rest\" AS el JOIN \"contrahent_plant\" AS cp ON "
         "el.\"contrahent_plant_id\" = cp.\"id\"" TAVORIN_COMMUNAL_REPORT_LIVE
         " AND cp.\"contrahent_dep_id\" = :contrah_dep_id"},
        {"communal_report_evidence_elem", "contrahent_dep_id",
         "SELECT COUNT(*) AS n FROM \"communal_report_evidence_elem\" AS ev JOIN \"communal_report_evidence\" AS "
         "cre ON ev.\"communal_report_ev_id\" = cre.\"id\" JOIN \"communal_report\" AS cr ON "
         "cre.\"communal_report_id\" = cr.\"id\" JOIN \"department\" AS dep ON cr.\"department_id\" = dep.\"id\" "
         "WHERE ev.\"contrahent_dep_id\" = :contrah_dep_id AND ev.\"deleted\" = 0 AND cr.\"deleted\" = 0 AND "
         "dep.\"deleted\" = 0"},
        {"dpo", "contrahent_dep_id",
         "SELECT COUNT(*) AS n FROM \"dpo\" WHERE \"contrahent_dep_id\" = :contrah_dep_id AND \"deleted\" = 0"},
        {"ct_mt_container_order", "contrahent_dep_id",
         "SELECT COUNT(*) AS n FROM \"ct_mt_container_order\" WHERE \"contrahent_dep_id\" = :contrah_dep_id AND "
         "\"deleted\" = 0"},
        {"bdo_kpo", "contrahent_department_id sender_department_id",
         "SELECT COUNT(*) AS n FROM \"bdo_kpo\" WHERE (\"contrahent_department_id\" = :contrah_dep_id OR "
         "\"sender_department_id\" = :contrah_dep_id) AND \"deleted\" = 0"},
        {"bdo_kpok", "contrahent_department_id sender_department_id",
         "SELECT COUNT(*) AS n FROM \"bdo_kpok\" WHERE (\"contrahent_department_id\" = :contrah_dep_id OR "
         "\"sender_department_id\" = :contrah_dep_id) AND \"deleted\" = 0"},
        // The department's own installations are its parts, not uses; their
        // uses are counted through the communal reports above.
        {"contrahent_plant", "contrahent_dep_id", nullptr},
    };
    return uses;
}

bool TContrahentDao::CountContrahentDepUses(int contrahentDepId)
{
    // The result is negated: true means that no use was counted, the opposite sense of
    // IsContrahentUsed. A caller that wants to delete the department may go on when this gives
    // true.
    return !AnyUseCounted(ContrahentDepUses(), QLatin1StringView("contrah_dep_id"), contrahentDepId);
}

bool TContrahentDao::CountContrahentPlantUses(const TContrahentPlant &plant)
{
    // Here too true means unused. Only the two communal report tables are asked, and the shared
    // text limits both to live rows of live reports in live departments.
    return !AnyCounted(
        {
            "SELECT COUNT(*) AS n FROM \"communal_report_element\" AS el" TAVORIN_COMMUNAL_REPORT_LIVE
            " AND el.\"contrahent_plant_id\" = :contrahent_plant_id",
            "SELECT COUNT(*) AS n FROM \"communal_report_sorting_rest\" AS el" TAVORIN_COMMUNAL_REPORT_LIVE
            " AND el.\"contrahent_plant_id\" = :contrahent_plant_id",
        },
        QLatin1StringView("contrahent_plant_id"), plant.Id);
}

// Returns true when no other live contractor has the code, so true means the code may be used. The
// contractor's own id is excluded, which lets an existing record keep its code; an id that no row
// has excludes nothing.
bool TContrahentDao::ExistsContrahentCode(int contrahentId, const QString &code)
{
    // Contractors shared by all companies must differ across companies too.
    const bool shared = General()->GetMultiContrah();
    const TCompanyPtr &company = WorkingContext().CurrentCompany;
    TPooledQuery q;
    // The company condition is left out when contractors are shared, so the same code in another
    // company then counts as taken. Without sharing, two companies may each have a contractor with
    // the code.
    q->SetSQL(QStringLiteral("SELECT * FROM \"contrahent\" AS c WHERE ") +
              (shared ? QString() : QStringLiteral("\"company_id\"=:company_id AND ")) +
              QStringLiteral("c.\"deleted\" = 0 AND c.\"code\" = :code AND c.\"id\" <> :id;"));
    // The parameter is bound only when the text above contains it. Without a current company the
    // search is made for company id 0.
    if (!shared)
        q->ParamByName("company_id").SetInteger(company ? company->Id : 0);
    q->ParamByName("code").SetString(code);
    q->ParamByName("id").SetInteger(contrahentId);
    q->Open();
    // Only the existence of a row matters, so none is read: being at the end straight after
    // opening means that the code is free.
    return q->Eof();
}

// Lists the tables that refer to a contractor, in the same form as ContrahentDepUses. One bound id
// serves all the columns of a query: a kpo row counts if the contractor is its contrahent,
// receiver or producer. A new table with a reference to contractors needs an entry with a query
// here, or IsContrahentUsed reports a contractor as unused although that table names it. An
// installation is no use in itself, but one named in a live communal report makes its contractor
// used, through the join in communal_report_sorting_rest.
const std::vector<TReferenceUse> &ContrahentUses()
{
    // Every test counts only live rows of live owners, except the carrier
    // links of transfer cards, which count whatever their card.
    static const std::vector<TReferenceUse> uses = {
        {"keo_element", "contrahent_id",
         "SELECT COUNT(*) AS n FROM \"keo_element\" AS el JOIN \"keo\" AS k ON el.\"keo_id\" = k.\"id\" WHERE "
         "el.\"contrahent_id\" = :contrahent_id AND el.\"deleted\" = 0 AND k.\"deleted\" = 0"},
        {"kpo", "contrahent_id receiver_id producer_id",
         "SELECT COUNT(*) AS n FROM \"kpo\" WHERE (\"contrahent_id\" = :contrahent_id OR \"receiver_id\" = "
         ":contrahent_id OR \"producer_id\" = :contrahent_id) AND \"deleted\" = 0"},
        {"contrah_to_kpo", "contrahent_id",
         "SELECT COUNT(*) AS n FROM \"contrah_to_kpo\" WHERE \"contrahent_id\" = :contrahent_id"},
        {"invoice", "contrahent_id receiver_id",
         "SELECT COUNT(*) AS n FROM \"invoice\" WHERE (\"contrahent_id\" = :contrahent_id OR \"receiver_id\" = "
         ":contrahent_id) AND \"deleted\" = 0"},
        {"dpo", "contrahent_id",
         "SELECT COUNT(*) AS n FROM \"dpo\" WHERE \"contrahent_id\" = :contrahent_id AND \"deleted\" = 0"},
        {"dpu", "producer_id recycler_id collector_id",
         "SELECT COUNT(*) AS n FROM \"dpu\" WHERE (\"producer_id\" = :contrahent_id OR \"recycler_id\" = "
         ":contrahent_id OR \"collector_id\" = :contrahent_id) AND \"deleted\" = 0"},
        {"waste_moving", "organizer_id importer_id producer_id receiver_id",
         "SELECT COUNT(*) AS n FROM \"waste_moving\" WHERE (\"organizer_id\" = :contrahent_id OR \"importer_id\" "
         "= :contrahent_id OR \"producer_id\" = :contrahent_id OR \"receiver_id\" = :contrahent_id) AND "
         "\"deleted\" = 0"},
        {"waste_moving_to_contrahent", "contrahent_id",
         "SELECT COUNT(*) AS n FROM \"waste_moving_to_contrahent\" AS wc JOIN \"waste_moving\" AS wm ON "
         "wc.\"waste_moving_id\" = wm.\"id\" WHERE wc.\"contrahent_id\" = :contrahent_id AND wm.\"deleted\" = 0"},
        {"fpom", "contrahent_id",
         "SELECT COUNT(*) AS n FROM \"fpom\" WHERE \"contrahent_id\" = :contrahent_id AND \"deleted\" = 0"},
        {"communal_report_element", "contrahent_id",
         "SELECT COUNT(*) AS n FROM \"communal_report_element\" AS el" TAVORIN_COMMUNAL_REPORT_LIVE
         " AND el.\"contrahent_id\" = :contrahent_id"},
        {"communal_report_evidence_elem", "contrahent_id",
         "SELECT COUNT(*) AS n FROM \"communal_report_evidence_elem\" AS ev JOIN \"communal_report_evidence\" AS "
         "cre ON ev.\"communal_report_ev_id\" = cre.\"id\" JOIN \"communal_report\" AS cr ON "
         "cre.\"communal_report_id\" = cr.\"id\" JOIN \"department\" AS dep ON cr.\"department_id\" = dep.\"id\" "
         "WHERE ev.\"contrahent_id\" = :contrahent_id AND ev.\"deleted\" = 0 AND cr.\"deleted\" = 0 AND "
         "dep.\"deleted\" = 0"},
        {"communal_report_sorting_rest", "",
         "SELECT COUNT(*) AS n FROM \"communal_report_sorting_rest\" AS el JOIN \"contrahent_plant\" AS cp ON "
         "el.\"contrahent_plant_id\" = cp.\"id\"" TAVORIN_COMMUNAL_REPORT_LIVE
         " AND cp.\"contrahent_id\" = :contrahent_id"},
        {"weights", "contrahent_id",
         "SELECT COUNT(*) AS n FROM \"weights\" WHERE \"contrahent_id\" = :contrahent_id AND \"deleted\" = 0"},
        {"contract", "contrahent_id",
         "SELECT COUNT(*) AS n FROM \"contract\" WHERE \"contrahent_id\" = :contrahent_id AND \"deleted\" = 0"},
        {"ozb_element", "contrahent_id catchment_id",
         "SELECT COUNT(*) AS n FROM \"ozb_element\" AS el JOIN \"ozb\" AS o ON el.\"ozb_id\" = o.\"id\" JOIN "
         "\"department\" AS dep ON o.\"department_id\" = dep.\"id\" WHERE (el.\"contrahent_id\" = :contrahent_id "
         "OR el.\"catchment_id\" = :contrahent_id) AND el.\"deleted\" = 0 AND o.\"deleted\" = 0 AND "
         "dep.\"deleted\" = 0"},
        {"soil", "contrahent_id",
         "SELECT COUNT(*) AS n FROM \"soil\" WHERE \"contrahent_id\" = :contrahent_id AND \"deleted\" = 0"},
        {"car_person", "contrahent_id",
         "SELECT COUNT(*) AS n FROM \"car_person\" AS p JOIN \"car\" AS c ON p.\"car_id\" = c.\"id\" JOIN "
         "\"department\" AS dep ON c.\"department_id\" = dep.\"id\" WHERE p.\"contrahent_id\" = :contrahent_id "
         "AND p.\"deleted\" = 0 AND c.\"deleted\" = 0 AND dep.\"deleted\" = 0"},
        {"pszok_collect", "contrahent_id",
         "SELECT COUNT(*) AS n FROM \"pszok_collect\" WHERE \"contrahent_id\" = :contrahent_id AND \"deleted\" = 0"},
        {"pack_dpo", "contrahent_id",
         "SELECT COUNT(*) AS n FROM \"pack_dpo\" WHERE \"contrahent_id\" = :contrahent_id AND \"deleted\" = 0"},
        {"pack_recycling", "contrahent_id",
         "SELECT COUNT(*) AS n FROM \"pack_recycling\" WHERE \"contrahent_id\" = :contrahent_id AND "
         "\"deleted\" = 0"},
        {"ct_mt_container_order", "contrahent_id",
         "SELECT COUNT(*) AS n FROM \"ct_mt_container_order\" WHERE \"contrahent_id\" = :contrahent_id AND "
         "\"deleted\" = 0"},
        {"decision", "contrahent_id",
         "SELECT COUNT(*) AS n FROM \"decision\" WHERE \"contrahent_id\" = :contrahent_id AND \"deleted\" = 0"},
        {"kekos_element", "contrahent_id",
         "SELECT COUNT(*) AS n FROM \"kekos_element\" AS el JOIN \"kekos\" AS k ON el.\"kekos_id\" = k.\"id\" "
         "WHERE el.\"contrahent_id\" = :contrahent_id AND el.\"deleted\" = 0 AND k.\"deleted\" = 0"},
        {"address", "contrahent_id",
         "SELECT COUNT(*) AS n FROM \"address\" WHERE \"contrahent_id\" = :contrahent_id AND \"deleted\" = 0"},
        {"bdo_kpo", "contrahent_id carrier_id sender_id",
         "SELECT COUNT(*) AS n FROM \"bdo_kpo\" WHERE (\"contrahent_id\" = :contrahent_id OR \"carrier_id\" = "
         ":contrahent_id OR \"sender_id\" = :contrahent_id) AND \"deleted\" = 0"},
        {"bdo_kpok", "contrahent_id carrier_id sender_id",
         "SELECT COUNT(*) AS n FROM \"bdo_kpok\" WHERE (\"contrahent_id\" = :contrahent_id OR \"carrier_id\" = "
         ":contrahent_id OR \"sender_id\" = :contrahent_id) AND \"deleted\" = 0"},
        {"ct_import_contrahent_kpo", "contrahent_id",
         "SELECT COUNT(*) AS n FROM \"ct_import_contrahent_kpo\" WHERE \"contrahent_id\" = :contrahent_id AND "
         "\"deleted\" = 0"},
        {"ct_ld_tpp", "carrier_id",
         "SELECT COUNT(*) AS n FROM \"ct_ld_tpp\" WHERE \"carrier_id\" = :contrahent_id AND \"deleted\" = 0"},
        {"ct_ld_transport", "carrier_id",
         "SELECT COUNT(*) AS n FROM \"ct_ld_transport\" WHERE \"carrier_id\" = :contrahent_id AND "
         "\"deleted\" = 0"},
        // The contractor's own parts: they go with it and are no uses.
        {"contrah_dep", "contrahent_id", nullptr},
        {"contrahent_plant", "contrahent_id", nullptr},
        {"contrah_to_dict_elem", "contrahent_id", nullptr},
        {"person", "contrahent_id", nullptr},
        {"car_number", "contrahent_id", nullptr},
    };
    return uses;
}

bool TContrahentDao::IsContrahentUsed(int contrahentId)
{
    // Not negated, unlike the two checks for departments and installations: true means that at
    // least one query found a row.
    return AnyUseCounted(ContrahentUses(), QLatin1StringView("contrahent_id"), contrahentId);
}

// ================================================================ soils

TSoilPtr TContrahentDao::SaveSoil(const TSoilPtr &soil)
{
    // The same query object serves the soil, each of its tests and DeleteSoil, so every statement
    // has to set its SQL text and parameters anew before it runs.
    TFbQuery &q = *m_updateQuery;
    // The soil and all its tests in one write: a failure keeps none of them.
    RunInWriteTransaction(
        [&] {
            // An id of 0 or below marks a soil not stored yet. The soil is written before its
            // tests because WriteSoilProbe copies soil.Id into each new test.
            if (soil->Id <= 0)
                InsertBean(SoilTable(), q, soil);
            else
                UpdateBean(SoilTable(), q, *soil);
            for (const auto &probe : soil->probes)
                WriteSoilProbe(*soil, probe);
        },
        TWriteStart::BeforeGuard);
    // The flags are cleared only after the write has ended. An exception leaving it skips these
    // lines, so the beans still count as modified and can be saved again.
    for (const auto &probe : soil->probes)
        probe->Modified = false;
    soil->Modified = false;
    return soil;
}

// Writes one test within the transaction opened by SaveSoil, and chooses by flag and id: deleted,
// stored before, or new. The deleted flag is looked at first, so a test that was added and removed
// again before saving is never inserted.
void TContrahentDao::WriteSoilProbe(const TSoil &soil, const TSoilProbePtr &probe)
{
    TFbQuery &q = *m_updateQuery;
    if (probe->Deleted) {
        // A test a sludge entry names stays; never stored, nothing to do.
        if (probe->Id > 0 && !FirstSludgeUse("soil_probe_id", probe->Id).found) {
            // The row is only marked, and GetSoil leaves it out by its filter on 0. A test kept
            // because a sludge entry names it is still 0 and comes back with the next GetSoil,
            // although the bean is flagged deleted.
            q.SetSQL(QStringLiteral("UPDATE \"soil_probe\" SET \"deleted\"=-1 where \"id\"=:id;"));
            q.ParamByName("id").SetInteger(probe->Id);
            q.ExecSQL();
        }
    } else if (probe->Id > 0) {
        // Every stored test is updated, whether or not its Modified flag is set.
        UpdateBean(SoilProbeTable(), q, *probe);
    } else {
        // Set just before the insert, since a test added to a new soil could not know the soil's
        // id any earlier.
        probe->soil_id = soil.Id;
        InsertBean(SoilProbeTable(), q, probe);
    }
}

// Returns an empty text when the soil may be deleted, otherwise the message naming the first live
// card that uses it. Nothing is changed here.
QString TContrahentDao::CanDeleteSoil(const TSoil &soil)
{
    const TSludgeUse use = FirstSludgeUse("soil_id", soil.Id);
    if (!use.found)
        return {};
    return S("Nie można usunąć gruntu, został użyty w karcie ewidencji numer <sel>") + use.cardNumber + S("</sel>.");
}

// Works like CanDeleteSoil but searches by the test and adds the date of the entry, as one card
// can hold many entries.
QString TContrahentDao::CanDeleteSoilProbe(const TSoilProbe &probe)
{
    const TSludgeUse use = FirstSludgeUse("soil_probe_id", probe.Id);
    if (!use.found)
        return {};
    return S("Nie można usunąć badania, zostało użyte w karcie ewidencji numer <sel>") + use.cardNumber +
           S("</sel>, wpis z dnia <sel>") + DateCellText(use.entryDate) + S("</sel>.");
}

// Marks the soil alone and does not ask whether it is in use, so CanDeleteSoil has to be called
// first. The rows of its tests are not touched.
void TContrahentDao::DeleteSoil(const TSoil &soil)
{
    TFbQuery &q = *m_updateQuery;
    RunInWriteTransaction(
        [&] {
            q.SetSQL(QStringLiteral("UPDATE \"soil\" SET \"deleted\"=-1 WHERE \"id\"=:id;"));
            q.ParamByName("id").SetInteger(soil.Id);
            ExecSQLExpectingRow(q);
        },
        TWriteStart::BeforeGuard);
}

void TContrahentDao::GetSoil(const TSoilPtr &soil)
{
    // Everything is read into locals first, so a query that fails leaves the caller's soil as it
    // was.
    TSoil row;
    bool found = false;
    TSoilUsageList usages;
    TSoilProbeList probes;
    {
        // The inner block returns the query to the pool before FillSoil runs, which may need
        // queries of its own.
        TPooledQuery q;
        // The deleted flag is not tested, so a soil marked deleted can still be read by its id.
        q->SetSQL(QStringLiteral("SELECT * FROM \"soil\" as s WHERE s.\"id\"=:id;"));
        q->ParamByName("id").SetInteger(soil->Id);
        q->Open();
        if (!q->Eof()) {
            SoilTable().Read(*q, row);
            found = true;
        }
        // Takes every undeleted entry without looking at its card, department or company. The list
        // can therefore hold entries that FirstSludgeUse does not count as a use.
        q->SetSQL(QStringLiteral("SELECT * FROM \"kekos_element\" WHERE \"soil_id\"=:soil_id AND \"deleted\"=0;"));
        q->ParamByName("soil_id").SetInteger(soil->Id);
        q->Open();
        SoilUsageTable().ReadAll(*q, usages);
        // Tests come in order of their date, and the id settles the order of those with the same
        // date.
        q->SetSQL(QStringLiteral("SELECT * from \"soil_probe\" where \"soil_id\"=:soil_id and \"deleted\"=0 ORDER BY "
                                 "\"date\",\"id\";"));
        q->ParamByName("soil_id").SetInteger(soil->Id);
        q->Open();
        SoilProbeTable().ReadAll(*q, probes);
    }
    // References are resolved after the reads: resolving may read and reload.
    if (found)
        FillSoil(*General(), *soil, row);
    // The lists are replaced even when no row was found. Such a soil keeps its former values, gets
    // empty or remaining child rows, and still counts as loaded.
    soil->usages = std::move(usages);
    soil->probes = std::move(probes);
    soil->Loaded = true;
    // The contractor is completed as well, under the same conditions as in LoadContrahentWhole.
    // FillSoil must have run before, because it sets the reference tested here.
    if (soil->contrahent && !soil->contrahent->Loaded && ContrahentLoader())
        ContrahentLoader()(soil->contrahent);
}

// Gives the live soils of the company, ordered by id, with their references resolved but without
// tests and usages, which GetSoil reads for a single soil.
void TContrahentDao::GetSoilList(const TCompany &company, TSoilList &result)
{
    TSoilList rows;
    {
        TPooledQuery q;
        // The company is known only through the contractor. The condition on con.company_id also
        // drops the rows for which the LEFT JOIN found nothing, so a soil without a live
        // contractor is not listed.
        q->SetSQL(QStringLiteral(
            "SELECT s.* FROM \"soil\" as s left join (select \"id\", \"company_id\" FROM \"contrahent\" WHERE "
            "\"deleted\"=0) as con ON s.\"contrahent_id\" = con.\"id\" WHERE s.\"deleted\"=0 and con.\"company_id\" = "
            ":company_id ORDER BY s.\"id\";"));
        q->ParamByName("company_id").SetInteger(company.Id);
        q->Open();
        SoilTable().ReadAll(*q, rows);
    }
    // Soils already cached are refilled in place, so that screens holding
    // them keep valid references.
    QHash<int, TSoilPtr> cached;
    // Indexes the cached beans by id, so that each row finds its bean without a search through the
    // list.
    for (const auto &soil : CachedList<TSoil>(clkSoils))
        cached.insert(soil->Id, soil);
    TSoilList list;
    for (const TSoilPtr &row : rows) {
        // A missing id gives a null pointer, and a new bean is made. With soils 3 and 5 cached and
        // rows 3 and 8 read, the list holds the cached bean 3 refilled and a new bean 8, while 5
        // is left out.
        TSoilPtr soil = cached.value(row->Id);
        if (!soil) {
            soil = std::make_shared<TSoil>();
            // FillSoil does not set the id, so a new bean has to take it here.
            soil->Id = row->Id;
        }
        // Runs only after the pooled query above has been released, for the same reason as in
        // GetSoil.
        FillSoil(*General(), *soil, *row);
        list.push_back(soil);
    }
    // The result is replaced in one step at the end, so a failure on the way leaves the caller's
    // list unchanged. Cached beans refilled before the failure do keep their new values.
    result = std::move(list);
}
