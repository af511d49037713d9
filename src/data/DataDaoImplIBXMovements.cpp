/*
 * Reads, saves and flags as deleted transboundary waste shipments with their carriers and lines,
 * and reads the waste catalogue they refer to. Two static bean tables map the shipment and its
 * lines to columns and supply the SQL for reading, inserting and updating; carriers and deleted
 * flags go through SQL written out here. A line ties the shipment to a register entry, so saving
 * or deleting a shipment does the same to those entries in one write. The list read fills part of
 * a shipment; GetWasteMoving fills it whole, and DeleteWasteMoving calls it before it starts.
 */
#include "BeanTable.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "ContrahentDao.h"
#include "DataDao.h"
#include "DataDaoImplIBX.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbClient.h"
#include "MappedTables.h"

#include <QStringList>

// ================================================================ transboundary shipments

namespace {

// Built once, on first use, and then shared by the reads, InsertBean and UpdateBean. Period and
// department are marked bcfInsertOnly: they are set when the shipment is created and an update
// leaves them alone. The deleted column is not mapped, so queries name it themselves and deletions
// set it with their own statement.
const TBeanTable<TWasteMoving> &WasteMovingTable()
{
    using T = TBeanTable<TWasteMoving>;
    static const T table("waste_moving", {
                                             T::Key<&TWasteMoving::Id>("id"),
                                             T::Column<&TWasteMoving::period>("period_id", bcfInsertOnly),
                                             T::Column<&TWasteMoving::department>("department_id", bcfInsertOnly),
                                             T::Column<&TWasteMoving::element_type>("element_type"),
                                             T::Column<&TWasteMoving::organizer_type>("organizer_type"),
                                             T::Column<&TWasteMoving::organizer>("organizer_id"),
                                             T::Column<&TWasteMoving::organizer_person>("organizer_person_id"),
                                             T::Column<&TWasteMoving::importer_type>("importer_type"),
                                             T::Column<&TWasteMoving::importer>("importer_id"),
                                             T::Column<&TWasteMoving::importer_person>("importer_person_id"),
                                             T::Column<&TWasteMoving::mass>("mass"),
                                             T::Column<&TWasteMoving::volume>("volume"),
                                             T::Column<&TWasteMoving::date>("date"),
                                             T::Column<&TWasteMoving::number>("number"),
                                             T::Column<&TWasteMoving::producer_type>("producer_type"),
                                             T::Column<&TWasteMoving::producer>("producer_id"),
                                             T::Column<&TWasteMoving::producer_person>("producer_person_id"),
                                             T::Column<&TWasteMoving::receiver_type>("receiver_type"),
                                             T::Column<&TWasteMoving::receiver>("receiver_id"),
                                             T::Column<&TWasteMoving::receiver_person>("receiver_person_id"),
                                             T::Column<&TWasteMoving::receiver_plant>("receiver_plant_id"),
                                             T::Column<&TWasteMoving::processing_type>("processing_type"),
                                             T::Column<&TWasteMoving::recycling_method>("recycling_method_id"),
                                             T::Column<&TWasteMoving::disposal_method>("disposal_method_id"),
                                             T::Column<&TWasteMoving::waste_name>("waste_name"),
                                             T::Column<&TWasteMoving::waste_moving_catalog>("waste_moving_catalog_id"),
                                             T::Column<&TWasteMoving::production_country>("production_country"),
                                             T::Column<&TWasteMoving::transit_country>("transit_country"),
                                             T::Column<&TWasteMoving::destination_country>("destination_country"),
                                             T::Column<&TWasteMoving::own_transport_person>("own_transport_person_id"),
                                             T::Column<&TWasteMoving::transport_type>("transport_type"),
                                             T::Column<&TWasteMoving::road>("road"),
                                             T::Column<&TWasteMoving::rail>("rail"),
                                             T::Column<&TWasteMoving::sea>("sea"),
                                             T::Column<&TWasteMoving::air>("air"),
                                             T::Column<&TWasteMoving::inland_waters>("inland_waters"),
                                         });
    return table;
}

// The line's owner, its kind and two of the three entry references are bcfInsertOnly, so a stored
// line stays in its shipment and keeps its kind; changing element_type on a stored line would not
// reach its row. keo_element_id is written by updates as well.
const TBeanTable<TWasteMovingElement> &WasteMovingElementTable()
{
    using T = TBeanTable<TWasteMovingElement>;
    static const T table("waste_moving_element",
                         {
                             T::Key<&TWasteMovingElement::Id>("id"),
                             T::Column<&TWasteMovingElement::waste_moving_id>("waste_moving_id", bcfInsertOnly),
                             T::Column<&TWasteMovingElement::mass>("mass"),
                             T::Column<&TWasteMovingElement::volume>("volume"),
                             T::Column<&TWasteMovingElement::wastecode>("wastecode_id"),
                             T::Column<&TWasteMovingElement::keo_element>("keo_element_id"),
                             T::Column<&TWasteMovingElement::kep_managed>("kep_managed_id", bcfInsertOnly),
                             T::Column<&TWasteMovingElement::kezseie_managed>("kezseie_managed_id", bcfInsertOnly),
                             T::Column<&TWasteMovingElement::element_type>("element_type", bcfInsertOnly),
                         });
    return table;
}

// Gives 0 for a null bean, the value the code here uses for no reference when it compares ids or
// binds them.
int IdOfBean(const TBeanPtr &bean)
{
    return bean ? bean->Id : 0;
}

TPersonPtr PersonIn(const std::vector<TPersonPtr> &persons, int id)
{
    // Without the check an id of 0, meaning no person, could match a person in the list who has no
    // id yet.
    return id > 0 ? BeanWithId(persons, id) : nullptr;
}

// An own contact person: the current company's, else the current department's.
TPersonPtr OwnPerson(int id)
{
    if (id <= 0)
        return nullptr;
    // The search depends on what is current in the program at the time of the call, not on the
    // shipment's own department. With no company and no department current, the answer is null.
    const TWorkingContext &context = WorkingContext();
    if (context.CurrentCompany)
        if (auto person = PersonIn(context.CurrentCompany->persons, id))
            return person;
    if (context.CurrentDepartment)
        return PersonIn(context.CurrentDepartment->persons, id);
    return nullptr;
}

} // namespace

TMappedTables MovementMappedTables()
{
    // The two mappings are local to this unit; this list is how code outside it gets at them.
    return {MappedTable(WasteMovingTable()), MappedTable(WasteMovingElementTable())};
}

// ---------------------------------------------------------------- catalogue

void TDataDaoImplIBX::GetWasteMovingCatalogList(TWasteMovingCatalogList &result)
{
    // Gives one entry per catalogue row. The left joins keep entries that have no waste codes, and
    // LIST joins the trimmed codes into one text, so codes A and B become "A, B" in some order.
    // The other selected columns have to be repeated in GROUP BY, so a new column goes in both
    // places.
    result.clear();
    TPooledQuery q;
    q->SetSQL(QStringLiteral(
        "SELECT wmc.\"id\", wmc.\"level\", wmc.\"parent_id\", wmc.\"catalog\", wmc.\"description\", wmc.\"code\", "
        "list(trim(wc.\"code\"),', ') AS \"wastecode_list\" FROM \"waste_moving_catalog\" wmc LEFT JOIN "
        "\"waste_moving_catalog_to_wastec\" wmc2w ON wmc.\"id\" = wmc2w.\"waste_moving_catalog_id\" LEFT JOIN "
        "\"wastecode\" wc ON wmc2w.\"wastecode_id\" = wc.\"id\" GROUP BY wmc.\"id\", wmc.\"level\", "
        "wmc.\"parent_id\", wmc.\"catalog\", wmc.\"description\", wmc.\"code\" ORDER BY wmc.\"id\""));
    q->Open();
    for (; !q->Eof(); q->Next()) {
        auto entry = std::make_shared<TWasteMovingCatalog>();
        entry->Id = q->FieldByName("id").AsInteger();
        entry->code = q->FieldByName("code").AsString().left(50);
        entry->level = q->FieldByName("level").AsInteger();
        entry->parent_id = q->FieldByName("parent_id").AsInteger();
        entry->description = q->FieldByName("description").AsString();
        entry->wastecode_text = q->FieldByName("wastecode_list").AsString();
        entry->Loaded = false;
        result.push_back(entry);
    }
}

// Fills the waste codes of one entry and sets Loaded, which the shipment reads test to avoid
// asking again. The ids are collected first and looked up after the query block has ended. An id
// that is not in the cache is left out of the list.
void TDataDaoImplIBX::GetWasteMovingCatalogWasteCodes(TWasteMovingCatalog &entry)
{
    std::vector<int> ids;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("select \"wastecode_id\" FROM \"waste_moving_catalog_to_wastec\" WHERE "
                                 "\"waste_moving_catalog_id\" = :waste_moving_catalog_id"));
        q->ParamByName("waste_moving_catalog_id").SetInteger(entry.Id);
        q->Open();
        for (; !q->Eof(); q->Next())
            ids.push_back(q->FieldByName("wastecode_id").AsInteger());
    }
    entry.wastecodes.clear();
    for (int id : ids)
        if (auto code = CachedWasteCode(id))
            entry.wastecodes.push_back(code);
    entry.Loaded = true;
}

TWasteMovingCatalogPtr TDataDaoImplIBX::LookupWasteMovingCatalog(int id)
{
    return LookupCachedBean<TWasteMovingCatalog>(clkWasteMovingCatalog, id);
}

// ---------------------------------------------------------------- shipments

void TDataDaoImplIBX::GetWasteMovingList(const TDepartment &department, const TPeriod &period, TWasteMovingList &result)
{
    // Reads the rows into beans of their own and then copies part of their fields to the shared
    // ones. Organizer, receiver, carriers and lines are not copied, so a cached shipment keeps
    // what GetWasteMoving gave it.
    TWasteMovingList rows;
    {
        TPooledQuery q;
        q->SetSQL(WasteMovingTable().SelectSql() +
                  QStringLiteral(" WHERE \"department_id\" = :department_id AND \"period_id\" = :period_id AND "
                                 "\"deleted\" = 0 ORDER BY \"id\""));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->ParamByName("period_id").SetInteger(period.Id);
        q->Open();
        WasteMovingTable().ReadAll(*q, rows);
    }
    TWasteMovingList list = ReuseCachedBeans(rows, CachedList<TWasteMoving>(clkWasteMovings));
    const TWorkingContext &context = WorkingContext();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // moving and row can be one and the same object, when the cache holds no shipment with
        // that id. The assignments below therefore take their value from row before they overwrite
        // the field, and a new one must do so too.
        TWasteMoving &moving = *list[i];
        const TWasteMoving &row = *rows[i];
        // The current period and department objects are used when their ids match, so the shipment
        // shares them with the working context; otherwise the bean from the row serves.
        moving.period = IdOfBean(context.CurrentPeriod) == period.Id ? context.CurrentPeriod : row.period;
        moving.department =
            IdOfBean(context.CurrentDepartment) == department.Id ? context.CurrentDepartment : row.department;
        moving.number = row.number;
        moving.element_type = row.element_type;
        moving.importer_type = row.importer_type;
        moving.producer_type = row.producer_type;
        // Type 1 means the party is a contractor. For other types the reference is dropped, as the
        // party helper in GetWasteMoving does, even if the row still holds an id. The contractor
        // is not read whole here.
        moving.importer = row.importer_type == 1 && row.importer ? ContrahentOrPlaceholder(row.importer->Id) : nullptr;
        moving.producer = row.producer_type == 1 && row.producer ? ContrahentOrPlaceholder(row.producer->Id) : nullptr;
        moving.mass = row.mass;
        moving.volume = row.volume;
        moving.date = row.date;
        moving.waste_moving_catalog = LookupWasteMovingCatalog(IdOfBean(row.waste_moving_catalog));
        // Shipments with the same catalogue entry share its object, so the codes are read for the
        // first of them and found Loaded by the rest.
        if (moving.waste_moving_catalog && !moving.waste_moving_catalog->Loaded)
            GetWasteMovingCatalogWasteCodes(*moving.waste_moving_catalog);
    }
    result = std::move(list);
}

// Fills the given shipment with what a later save or deletion needs. The header is first read into
// a separate row, so if the shipment is not found the object stays as it was. References in that
// row are known by id and are resolved once the query block has ended.
void TDataDaoImplIBX::GetWasteMoving(const TWasteMovingPtr &moving)
{
    TWasteMoving row;
    TWasteMovingElementList elements;
    struct TCarrierRow
    {
        int contrahent = 0, person = 0;
        bool road = false, rail = false, sea = false, air = false, inland_waters = false;
    };
    std::vector<TCarrierRow> carriers;
    {
        TPooledQuery q;
        q->SetSQL(WasteMovingTable().SelectSql() + QStringLiteral(" WHERE \"id\" = :id"));
        q->ParamByName("id").SetInteger(moving->Id);
        q->Open();
        if (q->Eof())
            return;
        WasteMovingTable().Read(*q, row);
        q->SetSQL(WasteMovingElementTable().SelectSql() +
                  QStringLiteral(" WHERE \"waste_moving_id\" = :waste_moving_id AND \"deleted\" = 0 ORDER BY \"id\""));
        q->ParamByName("waste_moving_id").SetInteger(moving->Id);
        q->Open();
        WasteMovingElementTable().ReadAll(*q, elements);
        // The carriers count only for external transport.
        if (row.transport_type == 2) {
            q->SetSQL(QStringLiteral("SELECT \"contrahent_id\", \"person_id\", \"road\", \"rail\", \"sea\", \"air\", "
                                     "\"inland_waters\" FROM \"waste_moving_to_contrahent\" WHERE "
                                     "\"waste_moving_id\" = :waste_moving_id ORDER BY \"contrahent_number\""));
            q->ParamByName("waste_moving_id").SetInteger(moving->Id);
            q->Open();
            for (; !q->Eof(); q->Next())
                carriers.push_back({q->FieldByName("contrahent_id").AsInteger(),
                                    q->FieldByName("person_id").AsInteger(), q->FieldByName("road").AsInteger() != 0,
                                    q->FieldByName("rail").AsInteger() != 0, q->FieldByName("sea").AsInteger() != 0,
                                    q->FieldByName("air").AsInteger() != 0,
                                    q->FieldByName("inland_waters").AsInteger() != 0});
        }
    }
    TWasteMoving &m = *moving;
    // Resolves one side of the shipment. For type 1 the contractor is loaded whole first, because
    // the person is then looked for in its persons list; for other types there is no contractor
    // and the person is an own one. With person 5, type 1 searches the contractor's persons for 5,
    // and type 0 the own company's, then the own department's.
    const auto party = [this](int type, const TContrahentPtr &stored, const TPersonPtr &storedPerson,
                              TContrahentPtr &contrahent, TPersonPtr &person) {
        const int personId = IdOfBean(storedPerson);
        if (type == 1) {
            contrahent = stored ? ContrahentOrPlaceholder(stored->Id) : nullptr;
            LoadContrahentWhole(contrahent);
            person = contrahent ? PersonIn(contrahent->persons, personId) : nullptr;
        } else {
            contrahent = nullptr;
            person = OwnPerson(personId);
        }
    };
    m.element_type = row.element_type;
    m.organizer_type = row.organizer_type;
    m.importer_type = row.importer_type;
    m.producer_type = row.producer_type;
    m.receiver_type = row.receiver_type;
    party(row.organizer_type, row.organizer, row.organizer_person, m.organizer, m.organizer_person);
    party(row.importer_type, row.importer, row.importer_person, m.importer, m.importer_person);
    party(row.producer_type, row.producer, row.producer_person, m.producer, m.producer_person);
    // The kind of movement decides the receiver: an import is received by the own company.
    party(row.element_type == 0 ? 1 : 0, row.receiver, row.receiver_person, m.receiver, m.receiver_person);
    m.receiver_plant = row.receiver_plant ? LookupPlant(row.receiver_plant->Id) : nullptr;
    // If the plant is not found, the reference from the row is kept, so a later save still writes
    // its id.
    if (!m.receiver_plant)
        m.receiver_plant = row.receiver_plant;
    m.mass = row.mass;
    m.volume = row.volume;
    m.date = row.date;
    m.number = row.number;
    m.processing_type = row.processing_type;
    m.recycling_method = row.recycling_method ? CachedRecyclingMethod(row.recycling_method->Id) : nullptr;
    m.disposal_method = row.disposal_method ? CachedDisposalMethod(row.disposal_method->Id) : nullptr;
    m.waste_name = row.waste_name;
    m.waste_moving_catalog = LookupWasteMovingCatalog(IdOfBean(row.waste_moving_catalog));
    if (m.waste_moving_catalog && !m.waste_moving_catalog->Loaded)
        GetWasteMovingCatalogWasteCodes(*m.waste_moving_catalog);
    m.production_country = row.production_country;
    m.transit_country = row.transit_country;
    m.destination_country = row.destination_country;
    m.transport_type = row.transport_type;
    // The person is stored as an id alone, with no note of whose it is. The own persons are
    // searched first, then the importer's, then the producer's, so both parties have to be
    // resolved before this point. If none of them has the id, the field ends null.
    const int transportPersonId = IdOfBean(row.own_transport_person);
    m.own_transport_person = OwnPerson(transportPersonId);
    if (!m.own_transport_person && m.importer)
        m.own_transport_person = PersonIn(m.importer->persons, transportPersonId);
    if (!m.own_transport_person && m.producer)
        m.own_transport_person = PersonIn(m.producer->persons, transportPersonId);
    m.road = row.road;
    m.rail = row.rail;
    m.sea = row.sea;
    m.air = row.air;
    m.inland_waters = row.inland_waters;

    m.carriers.clear();
    int position = 0;
    for (const TCarrierRow &carrier : carriers) {
        auto transport = std::make_shared<TWasteMovingTransport>();
        // The Id is the carrier's place, 1 for the first, and not the id of its table row, which
        // the query does not read. That is enough because a save writes the carrier rows anew.
        transport->Id = ++position;
        transport->contrahent = ContrahentOrPlaceholder(carrier.contrahent);
        LoadContrahentWhole(transport->contrahent);
        if (transport->contrahent)
            transport->person = PersonIn(transport->contrahent->persons, carrier.person);
        transport->road = carrier.road;
        transport->rail = carrier.rail;
        transport->sea = carrier.sea;
        transport->air = carrier.air;
        transport->inland_waters = carrier.inland_waters;
        m.carriers.push_back(transport);
    }
    // Each line with its entry read whole: the shipment's save writes it again.
    for (const auto &element : elements) {
        element->wastecode = element->wastecode ? CachedWasteCode(element->wastecode->Id) : nullptr;
        // element_type says which register holds the line's entry: 1 kezseie_managed, 2
        // kep_managed, otherwise keo_element. The other two references are cleared, so a line that
        // has been read points at one entry at most. DeleteWasteMovingEntry depends on this, as it
        // deletes whatever entries are set.
        switch (element->element_type) {
        case 1:
            element->keo_element = nullptr;
            element->kep_managed = nullptr;
            if (element->kezseie_managed)
                DataDao()->LoadKezseieManaged(*element->kezseie_managed);
            break;
        case 2:
            element->keo_element = nullptr;
            element->kezseie_managed = nullptr;
            if (element->kep_managed)
                LoadKepManaged(element->kep_managed);
            break;
        default:
            element->kep_managed = nullptr;
            element->kezseie_managed = nullptr;
            if (element->keo_element)
                LoadKeoElementDetails(element->keo_element, true);
            break;
        }
    }
    // The line objects are replaced, not refilled: a line pointer taken before this call no longer
    // belongs to the shipment.
    m.elements = std::move(elements);
    m.Loaded = true;
}

// Needs lines that carry their entries whole, since these are written again with the shipment. The
// lists and Modified flags in memory are tidied after the write has succeeded, so after a failed
// save the lines marked deleted are still in place for another try.
void TDataDaoImplIBX::SaveWasteMoving(const TWasteMovingPtr &moving)
{
    // The shipment, its carriers and every line with its register entry and
    // warehouse line: all of it or nothing.
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *m_updateQuery;
        if (moving->Id <= 0) {
            InsertBean(WasteMovingTable(), q, moving);
        } else {
            UpdateBean(WasteMovingTable(), q, *moving);
            // The carrier rows are removed and written again from the list, so reordered, added
            // and dropped carriers need no comparison. A new shipment has none to remove.
            q.SetSQL(QStringLiteral(
                "DELETE FROM \"waste_moving_to_contrahent\" where \"waste_moving_id\"=:waste_moving_id"));
            q.ParamByName("waste_moving_id").SetInteger(moving->Id);
            q.ExecSQL();
        }
        for (std::size_t i = 0; i < moving->carriers.size(); ++i) {
            const TWasteMovingTransport &carrier = *moving->carriers[i];
            const int rowId = NewId(); // the generator's read runs on the same query
            q.SetSQL(QStringLiteral(
                "INSERT INTO \"waste_moving_to_contrahent\" (\"id\", \"waste_moving_id\", \"contrahent_id\", "
                "\"person_id\", \"contrahent_number\", \"road\", \"rail\", \"sea\", \"air\", \"inland_waters\", "
                "\"deleted\") VALUES (:id, :waste_moving_id, :contrahent_id, :person_id, :contrahent_number, :road, "
                ":rail, :sea, :air, :inland_waters, 0)"));
            q.ParamByName("id").SetInteger(rowId);
            q.ParamByName("waste_moving_id").SetInteger(moving->Id);
            BindReferenceId(q.ParamByName("contrahent_id"), IdOfBean(carrier.contrahent));
            BindReferenceId(q.ParamByName("person_id"), IdOfBean(carrier.person));
            // Counts from 0, whereas the Id in memory counts from 1: the first carrier is stored
            // as 0 and has Id 1.
            q.ParamByName("contrahent_number").SetString(QString::number(i));
            q.ParamByName("road").SetBoolean(carrier.road);
            q.ParamByName("rail").SetBoolean(carrier.rail);
            q.ParamByName("sea").SetBoolean(carrier.sea);
            q.ParamByName("air").SetBoolean(carrier.air);
            q.ParamByName("inland_waters").SetBoolean(carrier.inland_waters);
            q.ExecSQL();
        }
        for (const auto &element : moving->elements) {
            // A new shipment gets its id from the insert above, so the lines can take it no
            // earlier than here.
            element->waste_moving_id = moving->Id;
            WriteWasteMovingElement(element);
        }
    });
    std::erase_if(moving->elements, [](const TWasteMovingElementPtr &element) { return element->Deleted; });
    for (const auto &element : moving->elements)
        element->Modified = false;
    // In memory the carriers are numbered by their places, as a read numbers them.
    int position = 0;
    for (const auto &carrier : moving->carriers) {
        carrier->Id = ++position;
        carrier->Modified = false;
    }
    moving->Modified = false;
}

// Stores one line and its register entry within the caller's write. A deleted line that has no row
// yet is skipped along with its entry; a stored one is flagged and its entry removed by
// DeleteWasteMovingEntry.
void TDataDaoImplIBX::WriteWasteMovingElement(const TWasteMovingElementPtr &element)
{
    TFbQuery &q = *m_updateQuery;
    if (element->Deleted) {
        if (element->Id <= 0)
            return;
        q.SetSQL(QStringLiteral("UPDATE \"waste_moving_element\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
        q.ParamByName("id").SetInteger(element->Id);
        ExecSQLExpectingRow(q);
        DeleteWasteMovingEntry(*element);
        return;
    }
    // The line's register entry stays live: the register shows the shipment
    // and the entry finds it through the line.
    switch (element->element_type) {
    // The entry is saved before the line because the line's row holds the entry's id, and a new
    // entry has none until then. The kinds are the same as in GetWasteMoving.
    case 1:
        if (element->kezseie_managed)
            DataDao()->SaveKezseieManaged(element->kezseie_managed);
        break;
    case 2:
        if (element->kep_managed)
            SaveKepManaged(element->kep_managed);
        break;
    default:
        if (const TKeoElementPtr &entry = element->keo_element) {
            // Noted before the store, which gives a new entry its id and so hides that it was new.
            const bool insert = entry->Id <= 0;
            StoreKeoElement(entry);
            // Just written whole, so the line's next save may write it again.
            if (insert)
                entry->Loaded = true;
        }
        break;
    }
    if (element->Id <= 0) {
        InsertBean(WasteMovingElementTable(), q, element);
    } else {
        // Checked against the shipment's read like its header.
        UpdateBean(WasteMovingElementTable(), q, *element);
    }
}

void TDataDaoImplIBX::DeleteWasteMovingEntry(const TWasteMovingElement &element)
{
    // Whatever kind the line is, its entry leaves its card with its warehouse
    // line: an entry left live would still count in the card and the stock.
    TFbQuery &q = *m_updateQuery;
    // The three references are tested on their own, without asking for element_type. An entry with
    // Id 0 or below has no row and is passed over.
    if (element.keo_element && element.keo_element->Id > 0)
        DeleteKeoElementRow(element.keo_element->Id);
    if (element.kep_managed && element.kep_managed->Id > 0)
        DeleteKepManaged(element.kep_managed->Id);
    if (element.kezseie_managed && element.kezseie_managed->Id > 0) {
        DataDao()->DeleteKezseieManaged(*element.kezseie_managed);
        FlagWarehouseElementsOf(q, "kezseie_managed_id", element.kezseie_managed->Id);
    }
}

void TDataDaoImplIBX::DeleteWasteMoving(const TWasteMovingPtr &moving)
{
    // The shipment is read again so that the lines and entries removed are those stored now.
    // Unsaved changes in the object, new lines included, are lost by this.
    GetWasteMoving(moving);
    // The lines, their register entries and the shipment: all or nothing.
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *m_updateQuery;
        for (const auto &element : moving->elements) {
            q.SetSQL(QStringLiteral("UPDATE \"waste_moving_element\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
            q.ParamByName("id").SetInteger(element->Id);
            ExecSQLExpectingRow(q);
            DeleteWasteMovingEntry(*element);
        }
        // The shipment is flagged after its lines; its carrier rows stay as they are.
        q.SetSQL(QStringLiteral("UPDATE \"waste_moving\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
        q.ParamByName("id").SetInteger(moving->Id);
        ExecSQLExpectingRow(q);
    });
    // Reached once the write has succeeded; after an exception the object still has its lines and
    // is not marked Removed here.
    moving->elements.clear();
    moving->Removed = true;
}

int TDataDaoImplIBX::GetWasteMovingIdOfEntry(int entryId)
{
    // Finds the shipment that holds a register entry. The one id is compared with the columns of
    // the three registers, so the answer relies on ids not repeating between them. Lines flagged
    // deleted do not count, and 0 means that no shipment has the entry.
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT \"waste_moving_id\" FROM \"waste_moving_element\" WHERE "
                             "(\"keo_element_id\"=:element_id OR \"kep_managed_id\"=:element_id OR "
                             "\"kezseie_managed_id\"=:element_id) AND \"deleted\"=0"));
    q->ParamByName("element_id").SetInteger(entryId);
    q->Open();
    return q->Eof() ? 0 : q->FieldByName("waste_moving_id").AsInteger();
}
