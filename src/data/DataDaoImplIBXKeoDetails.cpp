/*
 * Fills one register entry from the database: its own row first, then the lines, sortings and
 * produced entries that hang on it, and last the warehouse lines of all of them. Rows are read
 * through one pooled query, with references as placeholders that carry an id. Once that query is
 * given back, the placeholders are swapped for cached beans and the children are pointed back at
 * the entry. The load calls itself in its partial form for a move's counterpart and for produced
 * entries, so the full flag decides how far it spreads.
 */
#include "BeanTables.h"
#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "DataDao.h"
#include "DataDaoImplIBX.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbClient.h"

// ================================================================ register entries: the full load of one entry

namespace {

// The origin of a product a processing batch made; the entry's other lines are its own.
constexpr int OriginBatchProduct = 9;

// The lines read handed to their owners: the entry, its products, its
// equipment lines (a move's target line has origin 13) and its communal lines.
void HandOutWarehouseElements(TKeoElement &e, const TWarehouseDocumentElementList &lines)
{
    // The slots are emptied first because the loop below fills a slot only when it is null. A line
    // left from an earlier load would otherwise keep its place against the one just read.
    e.warehouse_element = nullptr;
    e.product_elements.clear();
    for (const auto &line : e.zseie_elements)
        line->warehouse_element = line->warehouse_element_to = nullptr;
    for (const auto &row : e.communal_elements)
        row->warehouse_element = nullptr;
    for (const TWarehouseDocumentElementPtr &line : lines) {
        // The entry's own id is tried first, then the equipment lines, then the communal rows. A
        // line that matches none of them is handed to nobody. Owners are searched in the lists the
        // entry holds now, so those lists must be filled before this runs.
        if (line->keo_element_id == e.Id) {
            // Products are collected without limit, while the entry has one slot for its own line.
            // With origins 9, 9, 2, 2 in that order, both nines become products, the first 2
            // becomes the entry's line and the second is passed over.
            if (line->origin == OriginBatchProduct)
                e.product_elements.push_back(line);
            else if (!e.warehouse_element)
                e.warehouse_element = line;
        } else if (const auto owner = BeanWithId(e.zseie_elements, line->zseie_element_id)) {
            auto &slot = line->origin == 13 ? owner->warehouse_element_to : owner->warehouse_element;
            if (!slot)
                slot = line;
        } else if (const auto row = BeanWithId(e.communal_elements, line->communal_element_id)) {
            if (!row->warehouse_element)
                row->warehouse_element = line;
        }
    }
}

// The cached bean of a reference read as a placeholder; the placeholder stays
// when no cache holds it, so a save writes its id back.
template <typename Reference, typename F> void Resolve(Reference &reference, F &&lookup)
{
    if (!reference)
        return;
    if (auto cached = lookup(IdOf(reference)))
        reference = std::move(cached);
}

// A contractor's department among its departments; the placeholder otherwise.
void ResolveContrahentDep(const TContrahentPtr &contrahent, TBeanRef<TContrahentDep> &dep)
{
    // The search needs the real contractor with its departments, so the contractor has to be
    // resolved before this is called.
    if (!dep || !contrahent)
        return;
    if (auto found = BeanWithId(contrahent->departments, IdOf(dep)))
        dep = std::move(found);
}

} // namespace

// Reads the row, swaps placeholders for cached beans, hands out warehouse lines and then follows
// related entries. With full false the child lists are neither read nor cleared, so whatever the
// entry already held stays. If the row does not exist the entry is left as it was and Loaded is
// not set.
void TDataDaoImplIBX::LoadKeoElementDetails(const TKeoElementPtr &entry, bool full)
{
    TKeoElement &e = *entry;
    int voivodshipId = 0, poviatId = 0, communeId = 0, carId = 0;
    {
        TPooledQuery q;
        q->SetSQL(
            QStringLiteral("SELECT ") + KeoElementTable().SelectList() +
            QStringLiteral(", \"zseie_id\", \"movement_status\", \"bdo_keo_element_id\", "
                           "\"bdo_keok_element_id\", \"created_at\", \"modified_at\", "
                           "(SELECT FIRST 1 c.\"id\" FROM \"car\" c WHERE c.\"keo_element_id\"=\"keo_element\".\"id\") "
                           "AS car_id, "
                           "(SELECT u.\"login\" FROM \"user\" u WHERE u.\"id\"=\"keo_element\".\"created_by\") "
                           "AS loginc, "
                           "(SELECT u.\"login\" FROM \"user\" u WHERE u.\"id\"=\"keo_element\".\"modified_by\") "
                           "AS loginm FROM \"keo_element\" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(e.Id);
        q->Open();
        if (q->Eof())
            return;
        // Reading the row replaces the card reference with a placeholder. The card held before is
        // put back when the ids agree, so the entry stays tied to the same object; a card without
        // a department is looked up further down.
        const TKeoPtr card = e.keo;
        KeoElementTable().Read(*q, e);
        if (card && e.keo && card->Id == e.keo->Id)
            e.keo = card;
        e.zseie = CachedZseie(q->FieldByName("zseie_id").AsInteger());
        e.movement_status = q->FieldByName("movement_status").AsInteger();
        e.bdo_keo_element_id = q->FieldByName("bdo_keo_element_id").AsInteger();
        e.bdo_keok_element_id = q->FieldByName("bdo_keok_element_id").AsInteger();
        e.CreatedAt = q->FieldByName("created_at").AsDateTime();
        e.ModifiedAt = q->FieldByName("modified_at").AsDateTime();
        e.CreatedBy = q->FieldByName("loginc").AsString();
        e.ModifiedBy = q->FieldByName("loginm").AsString();
        carId = q->FieldByName("car_id").AsInteger();
        // The three ids are noted here and used after the query's scope, where the units are
        // resolved together.
        voivodshipId = e.pgo_voivodship ? e.pgo_voivodship->Id : 0;
        poviatId = e.pgo_poviat ? e.pgo_poviat->Id : 0;
        communeId = e.pgo_commune ? e.pgo_commune->Id : 0;
        e.car_id = carId;
        // Kinds other than 14 carry no battery, whatever the columns hold.
        if (e.type != 14)
            e.car_battery = e.battery_from_owner = false;

        // Only the full load replaces the lists of lines, sortings and produced entries. Each list
        // is cleared before it is read, so a repeated load does not double its rows.
        if (full) {
            e.zseie_elements.clear();
            q->SetSQL(ZseieElementTable().SelectSql() + QStringLiteral(" WHERE \"keo_element_id\"=:keo_element_id"));
            // For type 15 this statement replaces the one set just above. Both use the same
            // parameter name, so the binding that follows serves either.
            if (e.type == 15)
                // The lines of the entries moved into this one.
                q->SetSQL(QStringLiteral("SELECT zse_el.* FROM \"keo_element\" AS ke_out JOIN \"zseie_element\" "
                                         "AS zse_el ON zse_el.\"keo_element_id\" = ke_out.\"id\" WHERE "
                                         "ke_out.\"moved_to_id\"=:keo_element_id AND ke_out.\"moved_to_zseie\" <> 0"));
            q->ParamByName("keo_element_id").SetInteger(e.Id);
            q->Open();
            ZseieElementTable().ReadAll(*q, e.zseie_elements);
            q->SetSQL(CommunalElementTable().SelectSql() + QStringLiteral(" WHERE \"keo_element_id\"=:keo_element_id"));
            q->ParamByName("keo_element_id").SetInteger(e.Id);
            q->Open();
            e.communal_elements.clear();
            CommunalElementTable().ReadAll(*q, e.communal_elements);
            // Sortings with a produced_id are left out here; the query after this block finds the
            // one that points at this entry as its product.
            q->SetSQL(CommunalSortingTable().SelectSql() +
                      QStringLiteral(" WHERE \"keo_element_id\"=:keo_element_id AND \"produced_id\" IS NULL"));
            q->ParamByName("keo_element_id").SetInteger(e.Id);
            q->Open();
            e.communal_sortings.clear();
            CommunalSortingTable().ReadAll(*q, e.communal_sortings);
            e.produced_entries.clear();
            // Produced entries are tied by the part number: live entries of type 1 that share it,
            // without the entry itself. Only id, date, type and card id are taken here, and the
            // loop at the end of the method loads the rest.
            if (e.type != 1 && e.part_nr) {
                q->SetSQL(KeoElementTable().SelectSql() +
                          QStringLiteral(" WHERE \"part_nr_id\"=:part_nr_id AND \"type\"=1 AND \"id\"<>:id AND "
                                         "\"deleted\"=0 ORDER BY \"id\""));
                q->ParamByName("part_nr_id").SetInteger(e.part_nr->Id);
                q->ParamByName("id").SetInteger(e.Id);
                q->Open();
                for (; !q->Eof(); q->Next()) {
                    auto produced = std::make_shared<TKeoElement>();
                    produced->Id = q->FieldByName("id").AsInteger();
                    produced->date = q->FieldByName("date").AsDateTime();
                    produced->type = q->FieldByName("type").AsInteger();
                    produced->keo = std::make_shared<TKeo>();
                    produced->keo->Id = q->FieldByName("keo_id").AsInteger();
                    e.produced_entries.push_back(produced);
                }
            }
        }
        // This runs in the partial load as well, so a produced entry also learns which sorting it
        // came from. When several rows match, the first one read is kept.
        q->SetSQL(CommunalSortingTable().SelectSql() + QStringLiteral(" WHERE \"produced_id\"=:keo_element_id"));
        q->ParamByName("keo_element_id").SetInteger(e.Id);
        q->Open();
        TCommunalSortingList madeFrom;
        CommunalSortingTable().ReadAll(*q, madeFrom);
        e.produced_from_sorting = madeFrom.empty() ? nullptr : madeFrom.front();
    }

    // References from the caches, after the query is given back.
    if (e.keo && !e.keo->department)
        Resolve(e.keo, [this](int id) { return LookupKeo(id); });
    Resolve(e.kpo, [this](int id) { return LookupKpo(id); });
    Resolve(e.recycling_method, [](int id) { return CachedRecyclingMethod(id); });
    Resolve(e.disposal_method, [](int id) { return CachedDisposalMethod(id); });
    // The flag is derived from the reference, not read on its own. A placeholder counts too, so an
    // id that the cache does not know still sets it.
    e.has_disposal_method = e.disposal_method != nullptr;
    if (e.plant) {
        const int plantId = e.plant->Id;
        Resolve(e.plant, [this](int id) { return LookupPlant(id); });
        // An unchanged id with an empty short name is taken to mean that the first lookup found
        // nothing. For types 16 and 19 the company plants are then tried, and if they fail too the
        // placeholder stays.
        if ((e.type == 16 || e.type == 19) && e.plant->Id == plantId && e.plant->shortname.isEmpty())
            Resolve(e.plant, [this](int id) { return LookupCompanyPlant(id); });
    }
    Resolve(e.part_nr, [this](int id) { return LookupPartNr(id); });
    Resolve(e.decree, [this](int id) { return LookupDecree(id); });
    Resolve(e.contrahent, [this](int id) { return LookupContrahent(id); });
    // The contractor was resolved on the line before, which this step relies on to search its
    // departments.
    ResolveContrahentDep(e.contrahent, e.contrahent_dep);
    Resolve(e.department, [this](int id) { return FindCachedDepartment(id); });
    Resolve(e.scheme, [this](int id) { return LookupProcessingScheme(id); });
    Resolve(e.commune, [this](int id) { return LookupCommuneOfCommuneInfos(id); });
    // District and commune are resolved only together with a voivodship. Each result replaces its
    // reference only when found, so a partly known address keeps its remaining placeholders.
    if (voivodshipId > 0) {
        TVoivodshipPtr voivodship;
        TPoviatPtr poviat;
        TCommunePtr commune;
        ResolveUnits(voivodshipId, poviatId, communeId, voivodship, poviat, commune);
        if (voivodship)
            e.pgo_voivodship = voivodship;
        if (poviat)
            e.pgo_poviat = poviat;
        if (commune)
            e.pgo_commune = commune;
    }
    for (const auto &line : e.zseie_elements) {
        line->keo_element = entry;
        Resolve(line->zseie, [](int id) { return CachedZseie(id); });
    }
    for (const auto &row : e.communal_elements) {
        row->keo_element = entry;
        Resolve(row->recycling_method, [](int id) { return CachedRecyclingMethod(id); });
        Resolve(row->disposal_method, [](int id) { return CachedDisposalMethod(id); });
    }
    for (const auto &sorting : e.communal_sortings) {
        sorting->keo_element = entry;
        Resolve(sorting->wastecode, [](int id) { return CachedWasteCode(id); });
    }
    if (e.produced_from_sorting)
        Resolve(e.produced_from_sorting->wastecode, [](int id) { return CachedWasteCode(id); });
    // Read in the partial load too: a save of the entry keeps its lines and their flag.
    HandOutWarehouseElements(e, DataDao()->ReadWarehouseElementsOfKeoElement(e.Id));
    // The flag is set before related entries are loaded, as it speaks for this entry alone.
    e.Loaded = true;
    // A move's counterpart: the entry it made on the other department's card
    // (read whole, with its warehouse line, as the move saves it again), or the
    // entry on that department's KEZSEiE card, without the lines, which are
    // the move's own.
    if (full && e.type == 14) {
        // The partial form ends the chain: a counterpart loaded this way does not go on to its own
        // counterpart, since that step needs the full load.
        if (e.moved_to && e.moved_to->Id > 0)
            LoadKeoElementDetails(e.moved_to, false);
        if (e.moved_to_kezseie_coll && e.moved_to_kezseie_coll->Id > 0) {
            DataDao()->LoadKezseieCollected(*e.moved_to_kezseie_coll);
            e.moved_to_kezseie_coll->zseie_elements.clear();
        }
    }
    // The list was filled by the full load above with new beans whose own produced list is empty,
    // so the partial load of each one goes no further down.
    for (const auto &produced : e.produced_entries) {
        Resolve(produced->keo, [this](int id) { return LookupKeo(id); });
        LoadKeoElementDetails(produced, false);
    }
}
