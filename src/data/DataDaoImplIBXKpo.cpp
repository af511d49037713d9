/*
 * Reads, saves, commits and flags as deleted the local transfer cards with their partial
 * transfers, carriers and warehouse lines, and writes vehicle rows. Writes share m_updateQuery:
 * SaveKpo goes through SaveKpoWith, which calls WriteKpo inside RunInRunningOrOwnWrite, and
 * WriteKpo stores the card before the rows that refer to its id. Reads copy their rows out of a
 * pooled query in an inner block and resolve references through the caches once that block has
 * ended. The list read fills part of a card; GetKpo fills it whole and sets Loaded.
 */
#include "AppErrors.h"
#include "BeanTables.h"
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
#include "WarehouseElementLines.h"

#include <QHash>
#include <QStringList>

// ================================================================ local transfer cards and vehicles

namespace {

// Stores one partial transfer on the caller's query, once the card has an id. A deleted element
// leaves the table by a real DELETE, while its warehouse lines are handed to
// FlagWarehouseElementsOf. An element deleted before its first save (Id 0 or below) has no row, so
// nothing is written.
void WriteKpoElement(TFbQuery &q, const TKpoPtr &card, const TKpoElementPtr &element)
{
    if (element->Deleted) {
        if (element->Id > 0) {
            FreeWeighings(q, "kpo_element_id", element->Id);
            q.SetSQL(QStringLiteral("DELETE FROM \"kpo_element\" WHERE \"id\" = :id"));
            q.ParamByName("id").SetInteger(element->Id);
            q.ExecSQL();
            FlagWarehouseElementsOf(q, "kpo_element_id", element->Id);
        }
        return;
    }
    element->kpo = card;
    FollowWarehouseFlag(element->has_warehouse_document_element, element->warehouse_element);
    if (element->Id <= 0)
        InsertBean(KpoElementTable(), q, element);
    else
        UpdateBean(KpoElementTable(), q, *element);
    WriteOwnedWarehouseElement(element, &TKpoElement::warehouse_element, &TWarehouseDocumentElement::kpo_element_id);
    element->Modified = false;
}

// Whole-day order of the card dates; cards of one day keep no defined order.
int CompareByDay(const QDateTime &a, const QDateTime &b)
{
    // daysTo counts from b to a, so 3 May against 1 May yields 2 and returns 1, and the reverse
    // returns -1. The time of day plays no part: 08:00 and 17:00 of one day give 0.
    const qint64 days = b.date().daysTo(a.date());
    return days < 0 ? -1 : days > 0 ? 1 : 0;
}

} // namespace

// Starts no write itself, so it has to run inside RunInRunningOrOwnWrite, as SaveKpoWith does. It
// also changes the beans: elements can be marked deleted and dropped from the list, which is why
// the caller keeps a copy.
void TDataDaoImplIBX::WriteKpo(const TKpoPtr &card)
{
    TFbQuery &q = *m_updateQuery;
    FollowWarehouseFlag(card->has_warehouse_document_element, card->warehouse_element);
    // Any id not above 0 is a card not stored yet, temporary ids included.
    if (card->Id <= 0) {
        InsertBean(KpoTable(), q, card);
    } else {
        UpdateBean(KpoTable(), q, *card);
        // Carrier links are replaced as a whole: the old ones go here and the loop below inserts
        // the present ones. A card that no longer meets the transport condition ends with no links
        // in the table, though its carriers list in memory is left alone.
        q.SetSQL(QStringLiteral("DELETE FROM \"contrah_to_kpo\" WHERE \"kpo_id\"=:kpo_id"));
        q.ParamByName("kpo_id").SetInteger(card->Id);
        q.ExecSQL();
    }
    if (card->transport_type == 2 || card->kpo_type == 2) {
        for (std::size_t i = 0; i < card->carriers.size(); ++i) {
            q.SetSQL(QStringLiteral("INSERT INTO \"contrah_to_kpo\" (\"contrahent_id\", \"kpo_id\", \"car_number\") "
                                    "VALUES (:contrahent_id, :kpo_id, :car_number)"));
            // An empty place in carriers still gets a row, with 0 given as the id, so its car
            // number is kept. GetKpo turns such a row back into an empty place.
            BindReferenceId(q.ParamByName("contrahent_id"), card->carriers[i] ? card->carriers[i]->Id : 0);
            q.ParamByName("kpo_id").SetInteger(card->Id);
            // The two lists may differ in length: with three carriers and two car numbers, the
            // third row gets a default QString. Longer numbers are cut to 50 characters, the same
            // limit GetKpo applies.
            q.ParamByName("car_number")
                .SetString(i < card->carrier_car_numbers.size() ? card->carrier_car_numbers[i].left(50) : QString());
            q.ExecSQL();
        }
    }
    // Partial transfers exist only on a monthly card.
    for (const auto &element : card->elements) {
        // Marking the elements first lets the same call delete stored rows and skip unsaved ones.
        // Turning monthly off therefore removes the partial transfers at the next save.
        if (!card->monthly)
            element->Deleted = true;
        WriteKpoElement(q, card, element);
    }
    std::erase_if(card->elements, [](const TKpoElementPtr &element) { return element->Deleted; });
    WriteOwnedWarehouseElement(card, &TKpo::warehouse_element, &TWarehouseDocumentElement::kpo_id);
    card->has_contrahent = card->contrahent != nullptr;
    if (card->contrahent)
        card->contrahent_short_name = card->contrahent->short_name.text();
}

bool TDataDaoImplIBX::SaveKpo(const TKpoPtr &card)
{
    return SaveKpoWith(card, [] {});
}

// Runs after in the same write as the card, so an exception from it undoes the card as well. The
// result tells whether the card has a contractor, not whether the save worked; a failure leaves as
// an exception.
bool TDataDaoImplIBX::SaveKpoWith(const TKpoPtr &card, const std::function<void()> &after)
{
    // The elements dropped by the save come back when it is rolled back.
    const TKpoElementList elements = card->elements;
    // Copying the list copies pointers, and WriteKpo sets Deleted on the shared objects, so the
    // flags need a copy of their own, place by place.
    std::vector<bool> deleted;
    for (const auto &element : elements)
        deleted.push_back(element->Deleted);
    try {
        RunInRunningOrOwnWrite([&] {
            WriteKpo(card);
            after();
        });
    } catch (...) {
        card->elements = elements;
        for (std::size_t i = 0; i < elements.size(); ++i)
            elements[i]->Deleted = deleted[i];
        throw;
    }
    return card->has_contrahent;
}

// Deletion is a flag: the card's row stays with deleted set to -1, and the kpo_element rows stay
// untouched. The later statements rely on this, as they find the partial transfers through kpo_id.
void TDataDaoImplIBX::DeleteKpo(int cardId)
{
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *m_updateQuery;
        q.SetSQL(QStringLiteral("UPDATE \"kpo\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
        q.ParamByName("id").SetInteger(cardId);
        ExecSQLExpectingRow(q);
        FreeWeighings(q, "kpo_id", cardId);
        // The warehouse lines of the card and of its partial transfers go with it.
        FlagWarehouseElementsOf(q, "kpo_id", cardId);
        q.SetSQL(QStringLiteral("MERGE INTO \"warehouse_document_element\" w USING (SELECT \"id\" FROM \"kpo_element\" "
                                "WHERE \"kpo_id\" = :id) o ON w.\"kpo_element_id\" = o.\"id\" AND w.\"deleted\" = 0 "
                                "WHEN MATCHED THEN UPDATE SET \"deleted\" = -1"));
        q.ParamByName("id").SetInteger(cardId);
        q.ExecSQL();
        // A container transport the card was made of may have its KPO made
        // again: its order asks for a KPO again (a KPO comes before the invoice).
        q.SetSQL(QStringLiteral("UPDATE \"ct_mt_container_order\" SET \"required_action\" = 2 WHERE "
                                "\"order_type\" = 0 AND \"required_action\" IN (0, 3) AND \"id\" IN "
                                "(SELECT t.\"order_id\" FROM \"ct_mt_container_transport\" t JOIN \"kpo_element\" e "
                                "ON t.\"kpo_element_id\" = e.\"id\" WHERE e.\"kpo_id\" = :id)"));
        q.ParamByName("id").SetInteger(cardId);
        q.ExecSQL();
        // Must follow the order update: that statement finds the orders through the link which
        // this one clears.
        q.SetSQL(QStringLiteral("UPDATE \"ct_mt_container_transport\" SET \"kpo_element_id\" = NULL WHERE "
                                "\"kpo_element_id\" IN (SELECT \"id\" FROM \"kpo_element\" WHERE \"kpo_id\" = :id)"));
        q.ParamByName("id").SetInteger(cardId);
        q.ExecSQL();
    });
}

// Moves the register entries made for the card to another register card, with kpo_origin choosing
// the table. registerCardId must be an id from that same register: for origin 12 it goes into
// kep_managed.kep_id, for 9 and 10 into kezseie_collected.kezseie_id. Entries are found by kpo_id
// alone, wherever they were before.
void TDataDaoImplIBX::MoveKpoEntriesToCard(const TKpo &card, int registerCardId)
{
    const char *sql = nullptr;
    switch (card.kpo_origin) {
    case 8:
        sql = "UPDATE \"kekos_element\" SET \"kekos_id\" = :new_ke_id WHERE \"kpo_id\" = :kpo_id";
        break;
    case 9:
    case 10:
        sql = "UPDATE \"kezseie_collected\" SET \"kezseie_id\" = :new_ke_id WHERE \"kpo_id\" = :kpo_id";
        break;
    case 11:
        sql = "UPDATE \"kezseie_managed\" SET \"kezseie_id\" = :new_ke_id WHERE \"kpo_id\" = :kpo_id";
        break;
    case 12:
        sql = "UPDATE \"kep_managed\" SET \"kep_id\" = :new_ke_id WHERE \"kpo_id\" = :kpo_id";
        break;
    default:
        sql = "UPDATE \"keo_element\" SET \"keo_id\" = :new_ke_id WHERE \"kpo_id\" = :kpo_id";
        break;
    }
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *m_updateQuery;
        q.SetSQL(QLatin1StringView(sql));
        q.ParamByName("new_ke_id").SetInteger(registerCardId);
        q.ParamByName("kpo_id").SetInteger(card.Id);
        q.ExecSQL();
    });
}

// Sets the flag in the table; the commited field of the beans passed in is not changed here. The
// batches share one write, so a failure in a later one undoes the earlier ones too.
void TDataDaoImplIBX::SetKpoCommitted(const TKpoList &cards, bool committed)
{
    if (cards.empty())
        return;
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *m_updateQuery;
        // One statement per thousand cards; the ids are the program's own numbers.
        for (std::size_t start = 0; start < cards.size(); start += 1000) {
            // Firebird limits the length of an IN list, hence the batches: 2500 cards make three
            // statements with 1000, 1000 and 500 ids.
            QStringList ids;
            for (std::size_t i = start; i < std::min(cards.size(), start + 1000); ++i)
                ids << QString::number(cards[i]->Id);
            q.SetSQL(QStringLiteral("UPDATE \"kpo\" SET \"commited\" = :commited WHERE \"id\" IN (%1)")
                         .arg(ids.join(QLatin1Char(','))));
            q.ParamByName("commited").SetInteger(committed ? -1 : 0);
            q.ExecSQL();
        }
    });
}

// Lists the cards of a department and period that are not flagged deleted and have kpo_type 0 or
// 1. Rows are first copied to plain values, then written onto the shared beans. Fields outside the
// selected columns are not refreshed, so a card read whole before keeps them.
void TDataDaoImplIBX::GetKpoList(const TDepartment &department, const TPeriod &period, TKpoList &result)
{
    struct TRow
    {
        TKpo values;
        int wastecode = 0, communeInfo = 0, contrahent = 0;
    };
    std::vector<TRow> rows;
    TKpoList ids;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral(
            "SELECT k.\"id\", k.\"number\", k.\"own_number\", k.\"wastecode_id\", k.\"mass\", k.\"date\", "
            "k.\"signature_date\", k.\"month\", k.\"monthly\", con.\"short_name\", k.\"kpo_type\", k.\"commited\", "
            "k.\"kpo_origin\", k.\"commune_info_id\", k.\"contrahent_id\", con_dep.\"name\" AS con_dep_name, "
            "k.\"transport_type\", k.\"owner_data_type\" FROM \"kpo\" AS k LEFT JOIN \"contrahent\" AS con ON "
            "k.\"contrahent_id\"=con.\"id\" LEFT JOIN \"contrah_dep\" AS con_dep ON "
            "k.\"contrah_dep_id\"=con_dep.\"id\" "
            "WHERE k.\"department_id\"=:department_id AND k.\"period_id\"=:period_id AND k.\"deleted\"=0 AND "
            "(k.\"kpo_type\" = 0 OR k.\"kpo_type\" = 1) ORDER BY k.\"id\""));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->ParamByName("period_id").SetInteger(period.Id);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            TRow row;
            TKpo &v = row.values;
            v.Id = q->FieldByName("id").AsInteger();
            v.number = q->FieldByName("number").AsString();
            v.own_number = q->FieldByName("own_number").AsString();
            v.mass = q->FieldByName("mass").AsDouble();
            v.monthly = q->FieldByName("monthly").AsBoolean();
            v.month = q->FieldByName("month").AsString();
            v.date = q->FieldByName("date").AsDateTime();
            v.signature_date = q->FieldByName("signature_date").AsDateTime();
            v.kpo_type = q->FieldByName("kpo_type").AsInteger();
            v.contrahent_short_name = q->FieldByName("short_name").AsString();
            v.contrah_dep_name = q->FieldByName("con_dep_name").AsString();
            v.commited = q->FieldByName("commited").AsBoolean();
            v.kpo_origin = q->FieldByName("kpo_origin").AsInteger();
            v.owner_data_type = q->FieldByName("owner_data_type").AsInteger();
            v.has_contrahent = q->FieldByName("contrahent_id").AsInteger() != 0;
            v.transport_type = q->FieldByName("transport_type").AsInteger();
            row.wastecode = q->FieldByName("wastecode_id").AsInteger();
            row.communeInfo = q->FieldByName("commune_info_id").AsInteger();
            row.contrahent = q->FieldByName("contrahent_id").AsInteger();
            auto id = std::make_shared<TKpo>();
            id->Id = v.Id;
            ids.push_back(id);
            rows.push_back(std::move(row));
        }
    }
    TKpoList list = ReuseCachedBeans(ids, CachedList<TKpo>(clkKpos));
    // The card's contractor as the card names it (whether it is ready to be
    // printed asks for one): the cached bean, else one bean per id standing
    // for it until the card is read whole.
    QHash<int, TContrahentPtr> contrahents;
    for (const TContrahentPtr &contrahent : CachedList<TContrahent>(clkContrahents))
        if (contrahent)
            contrahents.insert(contrahent->Id, contrahent);
    const auto contrahentOf = [&contrahents](const TKpo &card, int id) -> TContrahentPtr {
        if (id <= 0)
            return nullptr;
        if (card.contrahent && card.contrahent->Id == id)
            return card.contrahent;
        // operator[] adds an empty entry for an unknown id, and the reference lets it be filled in
        // place. Two cards naming contractor 7, with no bean for it yet, thus share one that has
        // just its id set.
        TContrahentPtr &known = contrahents[id];
        if (!known) {
            known = std::make_shared<TContrahent>();
            known->Id = id;
        }
        return known;
    };
    // list[i] is taken to be the bean for rows[i], so nothing may reorder list before this loop
    // ends.
    for (std::size_t i = 0; i < list.size(); ++i) {
        TKpo &card = *list[i];
        const TKpo &v = rows[i].values;
        card.number = v.number;
        card.own_number = v.own_number;
        card.wastecode = CachedWasteCode(rows[i].wastecode);
        card.mass = v.mass;
        card.monthly = v.monthly;
        card.month = v.month;
        card.date = v.date;
        card.signature_date = v.signature_date;
        card.kpo_type = v.kpo_type;
        card.contrahent_short_name = v.contrahent_short_name;
        card.contrah_dep_name = v.contrah_dep_name;
        card.commited = v.commited;
        card.kpo_origin = v.kpo_origin;
        card.owner_data_type = v.owner_data_type;
        card.has_contrahent = v.has_contrahent;
        card.transport_type = v.transport_type;
        card.contrahent = contrahentOf(card, rows[i].contrahent);
        if (rows[i].communeInfo > 0)
            card.commune_info = LookupCachedBean<TCommuneInfo>(clkCommuneInfos, rows[i].communeInfo);
    }
    // Sorting has to wait for the loop above. The sort is stable, so cards of one day stay in the
    // id order of the query.
    std::stable_sort(list.begin(), list.end(),
                     [](const TKpoPtr &a, const TKpoPtr &b) { return CompareByDay(a->date, b->date) < 0; });
    result = std::move(list);
}

// Reads the card whole into the object given. A card with no row is reported by setting its Id to
// 0, which callers have to check. The deleted flag is not part of the condition, so a flagged card
// can still be read.
void TDataDaoImplIBX::GetKpo(const TKpoPtr &card)
{
    std::vector<std::pair<int, QString>> carriers;
    TKpoElementList elements;
    {
        TPooledQuery q;
        q->SetSQL(KpoTable().SelectSql() + QStringLiteral(" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(card->Id);
        q->Open();
        if (q->Eof()) {
            card->Id = 0;
            return;
        }
        KpoTable().Read(*q, *card);
        q->SetSQL(QStringLiteral("SELECT \"contrahent_id\", \"car_number\" FROM \"contrah_to_kpo\" WHERE "
                                 "\"kpo_id\"=:kpo_id"));
        q->ParamByName("kpo_id").SetInteger(card->Id);
        q->Open();
        for (; !q->Eof(); q->Next())
            carriers.emplace_back(q->FieldByName("contrahent_id").AsInteger(),
                                  q->FieldByName("car_number").AsString().left(50));
        q->SetSQL(KpoElementTable().SelectSql() + QStringLiteral(" WHERE \"kpo_id\"=:kpo_id ORDER BY \"id\""));
        q->ParamByName("kpo_id").SetInteger(card->Id);
        q->Open();
        KpoElementTable().ReadAll(*q, elements);
    }
    TKpo &k = *card;
    k.wastecode = CachedWasteCode(k.wastecode ? k.wastecode->Id : 0);
    k.recycling_method = CachedRecyclingMethod(k.recycling_method ? k.recycling_method->Id : 0);
    k.disposal_method = CachedDisposalMethod(k.disposal_method ? k.disposal_method->Id : 0);
    if (k.commune_info)
        if (auto info = LookupCachedBean<TCommuneInfo>(clkCommuneInfos, k.commune_info->Id))
            k.commune_info = info;
    k.has_contrahent = k.contrahent != nullptr;
    // The cached contractor read whole: its departments are the card's.
    const auto contractor = [this](TContrahentPtr &reference) {
        if (!reference)
            return;
        if (auto cached = LookupContrahent(reference->Id))
            reference = cached;
        LoadContrahentWhole(reference);
    };
    // Swaps the department for the object in its owner's list, so card and contractor share one.
    // If the owner has no such department, the one from the row stays.
    const auto department = [](const TContrahentPtr &owner, TContrahentDepPtr &dep) {
        if (dep && owner)
            if (auto found = BeanWithId(owner->departments, dep->Id))
                dep = found;
    };
    contractor(k.contrahent);
    contractor(k.producer);
    contractor(k.receiver);
    contractor(k.dpu_producer);
    // Needs the contractor calls above to have run, because they bring the departments lists that
    // are searched here.
    department(k.contrahent, k.contrah_dep);
    department(k.producer, k.producer_dep);
    department(k.receiver, k.receiver_dep);
    department(k.dpu_producer, k.dpu_producer_dep);
    if (k.contrahent)
        k.contrahent_short_name = k.contrahent->short_name.text();
    k.contrah_dep_name = k.contrah_dep ? k.contrah_dep->name.text() : QString();
    k.carriers.clear();
    k.carrier_car_numbers.clear();
    for (const auto &[id, carNumber] : carriers) {
        TContrahentPtr carrier;
        if (id > 0) {
            carrier = std::make_shared<TContrahent>();
            carrier->Id = id;
            contractor(carrier);
        }
        k.carriers.push_back(carrier);
        k.carrier_car_numbers.push_back(carNumber);
    }
    // Elements the card already holds keep their objects.
    TKpoElementList held = k.elements;
    // Put in id order, the order in which the query delivered elements, before the two lists are
    // matched.
    OrderBeansById(held);
    TKpoElementList list = ReuseCachedBeans(elements, held);
    for (std::size_t i = 0; i < list.size(); ++i) {
        TKpoElementPtr &target = list[i];
        const TKpoElementPtr &row = elements[i];
        // A different object means the card already held this element. The row's values are copied
        // into it, replacing edits not yet saved, and its id is put back after the copy.
        if (target != row) {
            const int id = target->Id;
            *target = *row;
            target->Id = id;
        }
        target->kpo = card;
        contractor(target->dpu_producer);
        department(target->dpu_producer, target->dpu_producer_dep);
    }
    std::stable_sort(list.begin(), list.end(), [](const TKpoElementPtr &a, const TKpoElementPtr &b) {
        return CompareByDay(a->date, b->date) < 0;
    });
    k.elements = std::move(list);
    // The warehouse lines of the card and of its partial transfers.
    k.warehouse_element = nullptr;
    for (const auto &element : k.elements)
        element->warehouse_element = nullptr;
    // For card 5, a line with kpo_id 5 goes to the card itself, and one with kpo_element_id 31 to
    // partial transfer 31. The first line found for an owner wins, and a line that matches neither
    // is passed over.
    for (const TWarehouseDocumentElementPtr &line : DataDao()->ReadWarehouseElementsOfKpo(k.Id)) {
        if (line->kpo_id == k.Id) {
            if (!k.warehouse_element)
                k.warehouse_element = line;
        } else if (const auto element = BeanWithId(k.elements, line->kpo_element_id)) {
            if (!element->warehouse_element)
                element->warehouse_element = line;
        }
    }
    k.Loaded = true;
}

// ---------------------------------------------------------------- vehicles

void TDataDaoImplIBX::WriteCar(const TCarPtr &car)
{
    // No write is started here, so the caller has to provide one, as with WriteKpo.
    TFbQuery &q = *m_updateQuery;
    if (car->Id <= 0) {
        InsertBean(CarTable(), q, car);
        // The insert writes "deleted" 0 by the column's default.
    } else {
        UpdateBean(CarTable(), q, *car);
    }
}
