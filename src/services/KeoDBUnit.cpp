#include "KeoDBUnit.h"

#include "AdmDBUnit.h"
#include "BeanTable.h"
#include "BeanTables.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "ContrahentBFUnit.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "MappedServiceTables.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"
#include "UserSessionUnit.h"

TKeoDB *KeoDBInstance()
{
    return ServiceInstance<TKeoDB>();
}

namespace {

// ================================================================ helpers

// What an entry's save writes of its batch and of its abroad address,
// checked against the entry's read.
const TRowCheck &PartNumberCheck()
{
    static const TRowCheck check("part_nr",
                                 {"name", "date", "department_id", "period_id", "method_type", "processing_type",
                                  "plant_id", "recycling_method_id", "disposal_method_id", "decree_id"});
    return check;
}

const TRowCheck &AbroadCheck()
{
    static const TRowCheck check("keo_element_abroad", {"bdo_country_id", "city", "postal_code", "street", "house_nr",
                                                        "flt_nr", "transport_type", "is_recycling"});
    return check;
}

int CurrentId(const auto &bean)
{
    return bean ? bean->Id : 0;
}

void BindUser(TFbParam &param)
{
    const TUserPtr &user = CurrentUser();
    if (user && user->Id > 0)
        param.SetInteger(user->Id);
    else
        param.SetNull();
}

// The first column of the one row of a read by the card's id.
double CardScalar(const QString &sql, const TKeo &card, const std::function<void(TFbQuery &)> &bind = {})
{
    TPooledQuery q;
    q->SetSQL(sql);
    q->ParamByName("keo_id").SetInteger(card.Id);
    if (bind)
        bind(*q);
    q->Open();
    return q->Eof() ? 0 : q->FieldByName("n").AsDouble();
}

struct TGroup
{
    const char *types;
    const char *mass;
};

TGroup KeoGroup(int group, bool keok)
{
    switch (group) {
    case TKeoDB::egGenerated:
        return keok ? TGroup{"10", "community_mass"} : TGroup{"1", "produced_mass"};
    case TKeoDB::egTransferred:
        return {"7, 8, 18, 22", "given_mass"};
    case TKeoDB::egProcessed:
        return {"3, 4", "manage_mass"};
    default:
        return {"2, 6, 9, 21", "received_mass"};
    }
}

const char *const SynchronizedOfCard = " FROM \"keo_element\" WHERE \"keo_id\"=:keo_id AND \"deleted\"=0 AND "
                                       "\"bdo_synchronized\"=-1 AND \"type\" IN (";

double SumSynchronized(const TKeo &card, int group, bool keok)
{
    const TGroup g = KeoGroup(group, keok);
    return CardScalar(QStringLiteral("SELECT COALESCE(SUM(\"%1\"), 0) AS n").arg(QLatin1StringView(g.mass)) +
                          QLatin1StringView(SynchronizedOfCard) + QLatin1StringView(g.types) + QLatin1Char(')'),
                      card);
}

int CountSynchronized(const TKeo &card, int group, bool keok)
{
    const TGroup g = KeoGroup(group, keok);
    return int(CardScalar(QStringLiteral("SELECT COUNT(*) AS n") + QLatin1StringView(SynchronizedOfCard) +
                              QLatin1StringView(g.types) + QLatin1Char(')'),
                          card));
}

// A count over the current department and period.
int CountInCurrentContext(const QString &sql)
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentDepartment || !context.CurrentPeriod)
        return 0;
    TPooledQuery q;
    q->SetSQL(sql);
    q->ParamByName("department_id").SetInteger(context.CurrentDepartment->Id);
    q->ParamByName("period_id").SetInteger(context.CurrentPeriod->Id);
    q->Open();
    return q->Eof() ? 0 : q->FieldByName("n").AsInteger();
}

// ================================================================ entry columns

// The columns of "keo_element" that the BDO register screens write. Left out
// on purpose: "method_type", "dry_community_mass" and "landfill", which only
// the register screens fill (an update here must not clear them).
const TBeanTable<TNewKeoElement> &NewKeoElementTable()
{
    using T = TBeanTable<TNewKeoElement>;
    using E = TNewKeoElement;
    static const T table("keo_element", {
                                            T::Key<&E::Id>("id"),
                                            T::Column<&E::keo>("keo_id", bcfInsertOnly),
                                            T::Column<&E::date>("date"),
                                            T::Column<&E::type>("type"),
                                            T::Column<&E::produced_mass>("produced_mass"),
                                            T::Column<&E::dry_produced_mass>("dry_produced_mass"),
                                            T::Column<&E::received_mass>("received_mass"),
                                            T::Column<&E::dry_received_mass>("dry_received_mass"),
                                            T::Column<&E::given_mass>("given_mass"),
                                            T::Column<&E::dry_given_mass>("dry_given_mass"),
                                            T::Column<&E::manage_mass>("manage_mass"),
                                            T::Column<&E::dry_manage_mass>("dry_manage_mass"),
                                            T::Column<&E::community_mass>("community_mass"),
                                            T::Column<&E::produced_type>("produced_type"),
                                            T::Column<&E::collected_exempt_type>("collected_exempt_type"),
                                            T::Column<&E::management_type>("management_type"),
                                            T::Column<&E::bdo_synchronized>("bdo_synchronized"),
                                            T::Column<&E::entry_status>("entry_status"),
                                            T::Column<&E::comment>("comment"),
                                            T::Column<&E::connected>("connected", bcfInsertOnly),
                                            T::Column<&E::connected_type>("connected_type", bcfInsertOnly),
                                            T::Column<&E::percent>("percent"),
                                            T::Column<&E::dry_percent>("dry_percent"),
                                            T::Column<&E::loss_of_waste_status>("loss_of_waste_status"),
                                            T::Column<&E::loss_of_waste_status_mass>("loss_of_waste_status_mass"),
                                            T::Column<&E::loss_of_waste_status_type>("loss_of_waste_status_type"),
                                            T::Column<&E::plant_name>("plant_name"),
                                            T::Column<&E::waste_origin>("waste_origin"),
                                            T::Column<&E::waste_value>("waste_value"),
                                            T::Column<&E::plant>("plant_id"),
                                            T::Column<&E::recycling_method>("recycling_method_id"),
                                            T::Column<&E::disposal_method>("disposal_method_id"),
                                            T::Column<&E::decree>("decree_id"),
                                            T::Column<&E::part_nr>("part_nr_id"),
                                            T::Column<&E::scheme>("scheme_id"),
                                            T::Column<&E::commune>("commune_id"),
                                            T::Column<&E::zseie>("zseie_id"),
                                            T::Column<&E::fpom>("fpom_id", bcfInsertOnly),
                                            T::Column<&E::pszok_collect>("pszok_collect_id"),
                                            T::Column<&E::pgo_voivodship>("pgo_voivodship_id"),
                                            T::Column<&E::pgo_poviat>("pgo_poviat_id"),
                                            T::Column<&E::pgo_commune>("pgo_commune_id"),
                                            T::Column<&E::contrahent>("contrahent_id"),
                                            T::Column<&E::contrahent_dep>("contrahent_dep_id"),
                                            T::Column<&E::moved_to>("moved_to_id", bcfInsertOnly),
                                            T::Column<&E::department>("department_id", bcfInsertOnly),
                                            T::Column<&E::bdo_keo_element>("bdo_keo_element_id"),
                                            T::Column<&E::bdo_keok_element>("bdo_keok_element_id"),
                                            T::Column<&E::abroad>("keo_element_abroad_id"),
                                        });
    return table;
}

// Columns that these screens do not edit: a new entry gets these values, an
// update leaves what the row holds (the register screens' own values).
struct TFixedColumn
{
    const char *name;
    const char *value;
};
constexpr TFixedColumn FixedColumns[] = {
    {"purpose", "0"},
    {"pgo", "0"},
    {"commune_type", "0"},
    {"commune_kind", "0"},
    {"communal_stored", "0"},
    {"include_in_ook", "0"},
    {"bio", "0"},
    {"collected_from", "0"},
    {"received_card", "''"},
    {"parts_mass", "0"},
    {"monthly", "0"},
    {"month", "''"},
    {"part", "''"},
    {"own_processing", "0"},
    {"car_battery", "0"},
    {"battery_from_owner", "0"},
};

QString NewKeoElementInsertSql()
{
    QStringList names;
    QStringList values;
    for (const TBeanColumn &column : NewKeoElementTable().Columns()) {
        names << QLatin1Char('"') + column.name + QLatin1Char('"');
        values << QLatin1Char(':') + column.name;
    }
    names << QStringLiteral("\"has_warehouse_document_element\"") << QStringLiteral("\"created_by\"")
          << QStringLiteral("\"deleted\"") << QStringLiteral("\"moved_to_zseie\"");
    values << QStringLiteral(":has_warehouse_document_element") << QStringLiteral(":created_by") << QStringLiteral("0")
           << QStringLiteral("0");
    for (const TFixedColumn &column : FixedColumns) {
        names << QLatin1Char('"') + QLatin1StringView(column.name) + QLatin1Char('"');
        values << QLatin1StringView(column.value);
    }
    return QStringLiteral("INSERT INTO \"keo_element\" (") + names.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString NewKeoElementUpdateSql()
{
    QStringList sets;
    for (const TBeanColumn &column : NewKeoElementTable().Columns())
        if (!(column.flags & (bcfKey | bcfInsertOnly)))
            sets << QLatin1Char('"') + column.name + QStringLiteral("\"=:") + column.name;
    // An unset flag stays as the row holds it (NULL from older programs).
    sets << QStringLiteral("\"has_warehouse_document_element\"=CASE WHEN \"has_warehouse_document_element\" IS NULL "
                           "AND CAST(:has_warehouse_document_element AS SMALLINT)=0 THEN NULL ELSE "
                           "CAST(:has_warehouse_document_element AS SMALLINT) END")
         << QStringLiteral("\"modified_at\"=CURRENT_TIMESTAMP") << QStringLiteral("\"modified_by\"=:modified_by");
    return QStringLiteral("UPDATE \"keo_element\" SET ") + sets.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE \"id\"=:id");
}

// Undoes the change of a bean's field when the running write is rolled back.
template <typename B, typename F, typename V> void SetUndoable(const std::shared_ptr<B> &bean, F field, V value)
{
    OnWriteRollback([weak = std::weak_ptr<B>(bean), field, previous = (*bean).*field] {
        if (const auto held = weak.lock())
            (*held).*field = previous;
    });
    (*bean).*field = std::move(value);
}

} // namespace

TMappedTables KeoMappedTables()
{
    return {MappedTable(NewKeoElementTable())};
}

// ================================================================ cards

void TKeoDB::StoreKeo(const TKeoPtr &card, bool withActivityFlags)
{
    TFbQuery &q = *UpdateQuery();
    if (card->Id == 0) {
        InsertBean(KeoTable(), q, card);
        return;
    }
    // Checked against the card as it was read: a header saved from an older
    // read would wipe the BDO link, flag and number stored meanwhile.
    const auto update = [&q](bool flags) {
        return KeoTable().CheckedUpdate(
            q, QStringLiteral("UPDATE \"keo\" SET \"wastecode_id\"=:wastecode_id, \"number\"=:number, ") +
                   (flags ? QStringLiteral("\"produce\"=:produce, \"collect\"=:collect, \"recycle\"=:recycle, "
                                           "\"dispose\"=:dispose, \"community\"=:community, ")
                          : QString()) +
                   QStringLiteral("\"is_ex\"=:is_ex, \"ex_description\"=:ex_description, "
                                  "\"initial_mass\"=:initial_mass, \"bdo_synchronized\"=:bdo_synchronized, "
                                  "\"bdo_create_unanswered\"=:bdo_create_unanswered, "
                                  "\"bdo_keo_id\"=:bdo_keo_id, \"bdo_keok_id\"=:bdo_keok_id, \"bdo_id\"=:bdo_id, "
                                  "\"commune_id\"=:commune_id, \"communal_keo_type\"=:communal_keo_type WHERE "
                                  "\"id\"=:id"));
    };
    static const TCheckedUpdateSql withFlags = update(true);
    static const TCheckedUpdateSql withoutFlags = update(false);
    ExecCheckedUpdate(KeoTable(), q, withActivityFlags ? withFlags : withoutFlags, *card,
                      [&](TFbQuery &query) { KeoTable().Bind(query, *card); });
}

void TKeoDB::StoreKeoOpening(const TKeo &card)
{
    // Checked against the card's read, like the whole header's save.
    TFbQuery &q = *UpdateQuery();
    static const QString update = QStringLiteral("UPDATE \"keo\" SET \"initial_mass\"=:initial_mass WHERE \"id\"=:id");
    ExecCheckedUpdate(KeoTable(), q, KeoTable().CheckedUpdate(q, update), card, [&](TFbQuery &query) {
        query.ParamByName("initial_mass").SetDouble(card.initial_mass);
        query.ParamByName("id").SetInteger(card.Id);
    });
}

bool TKeoDB::KeoNumberInUse(const TKeo &card)
{
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral("SELECT COUNT(*) AS n FROM \"keo\" WHERE \"department_id\"=:department_id AND "
                            "\"period_id\"=:period_id AND \"number\"=:number AND \"deleted\"=0 AND \"id\"<>:id"));
    q.ParamByName("department_id").SetInteger(CurrentId(card.department));
    q.ParamByName("period_id").SetInteger(CurrentId(card.period));
    q.ParamByName("number").SetString(card.number);
    q.ParamByName("id").SetInteger(card.Id);
    q.Open();
    const bool inUse = q.FieldByName("n").AsInteger() > 0;
    q.Close();
    return inUse;
}

void TKeoDB::MoveKeoToPeriod(const TKeo &card)
{
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral("UPDATE \"keo\" SET \"period_id\"=:period_id WHERE \"id\"=:id"));
    q.ParamByName("period_id").SetInteger(CurrentId(card.period));
    q.ParamByName("id").SetInteger(card.Id);
    ExecSQLExpectingRow(q);
}

TKeoPtr TKeoDB::KeoById(int id)
{
    if (auto card = BeanWithId(CachedList<TKeo>(clkKeoCards), id))
        return card;
    if (auto card = BeanWithId(CachedList<TKeo>(clkCommunalKeoCards2), id))
        return card;
    return LoadKeo(id);
}

TKeoPtr TKeoDB::LoadKeo(int id)
{
    TKeoPtr card = std::make_shared<TKeo>();
    {
        // The whole row: the card's save checks it against this read.
        TPooledQuery q;
        q->SetSQL(KeoTable().SelectSql() + QStringLiteral(" WHERE \"id\"=:id AND \"deleted\"=0"));
        q->ParamByName("id").SetInteger(id);
        q->Open();
        if (q->Eof())
            return nullptr;
        KeoTable().Read(*q, *card);
    }
    card->department = CachedOrPlaceholder(CachedList<TDepartment>(clkDepartments), IdOf(card->department));
    card->period = CachedOrPlaceholder(CachedPeriodList(), IdOf(card->period));
    card->wastecode = CachedOrPlaceholder(CachedWasteCodeList(), IdOf(card->wastecode));
    card->bdo_keo = CachedOrPlaceholder(CachedList<TBdoKeo>(clkBdoKeos), IdOf(card->bdo_keo));
    card->bdo_keok = CachedOrPlaceholder(CachedList<TBdoKeok>(clkBdoKeoks), IdOf(card->bdo_keok));
    return card;
}

double TKeoDB::CardBalance(const TKeo &card)
{
    SLOWDOWN_PROBE("TKeoDB::CardBalance");
    // A mass column left empty by an older program counts as 0.
    return CardScalar(QStringLiteral("SELECT COALESCE(SUM(COALESCE(\"produced_mass\", 0) + "
                                     "COALESCE(\"received_mass\", 0) - COALESCE(\"manage_mass\", 0) - "
                                     "COALESCE(\"given_mass\", 0)), 0) AS n FROM \"keo_element\" "
                                     "WHERE \"keo_id\"=:keo_id AND \"deleted\"=0"),
                      card);
}

double TKeoDB::CommuneBalance(const TKeo &card)
{
    SLOWDOWN_PROBE("CommuneBalance");
    if (!card.commune || !card.wastecode || !card.department)
        return 0;
    const bool collection = card.communal_keo_type == 0;
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT COALESCE(SUM(COALESCE(e.\"%1\", 0) - COALESCE(e.\"given_mass\", 0)), 0) AS n "
                             "FROM \"keo_element\" e JOIN \"keo\" k ON k.\"id\"=e.\"keo_id\" JOIN \"period\" p ON "
                             "p.\"id\"=k.\"period_id\" WHERE e.\"deleted\"=0 AND k.\"deleted\"=0 AND k.\"communal\"<>0 "
                             "AND k.\"communal_keo_type\"=:keo_type AND k.\"department_id\"=:department_id AND "
                             "k.\"commune_id\"=:commune_id AND k.\"wastecode_id\"=:wastecode_id AND "
                             "p.\"date_from\">='2017-01-01'")
                  .arg(collection ? QLatin1StringView("community_mass") : QLatin1StringView("received_mass")));
    q->ParamByName("keo_type").SetInteger(collection ? 0 : 1);
    q->ParamByName("department_id").SetInteger(card.department->Id);
    q->ParamByName("commune_id").SetInteger(card.commune->Id);
    q->ParamByName("wastecode_id").SetInteger(card.wastecode->Id);
    q->Open();
    return q->Eof() ? 0 : q->FieldByName("n").AsDouble();
}

double TKeoDB::SumSynchronizedKeoMass(const TKeo &card, int group)
{
    return SumSynchronized(card, group, false);
}

double TKeoDB::SumSynchronizedKeokMass(const TKeo &card, int group)
{
    return SumSynchronized(card, group, true);
}

double TKeoDB::SumSynchronizedByproductMass(const TKeo &card)
{
    return CardScalar(QStringLiteral("SELECT COALESCE(SUM(\"produced_mass\"), 0) AS n") +
                          QLatin1StringView(SynchronizedOfCard) + QStringLiteral("1) AND \"produced_type\" IN (2, 5)"),
                      card);
}

int TKeoDB::CountSynchronizedKeoEntries(const TKeo &card, int group)
{
    return CountSynchronized(card, group, false);
}

int TKeoDB::CountSynchronizedKeokEntries(const TKeo &card, int group)
{
    return CountSynchronized(card, group, true);
}

int TKeoDB::CountEntriesWithStatus(const TKeo &card, int status)
{
    return int(CardScalar(QStringLiteral("SELECT COUNT(*) AS n FROM \"keo_element\" WHERE \"keo_id\"=:keo_id AND "
                                         "\"deleted\"=0 AND \"entry_status\"=:status"),
                          card, [status](TFbQuery &q) { q.ParamByName("status").SetInteger(status); }));
}

int TKeoDB::CountEntriesNeedingBdoCard(const TKeo &card)
{
    return int(CardScalar(
        QStringLiteral("SELECT COUNT(*) AS n FROM \"keo_element\" WHERE \"keo_id\"=:keo_id AND \"deleted\"=0 AND "
                       "(\"type\" IN (11, 12, 13, 17, 20) OR (\"type\" IN (7, 8, 9) AND \"kpo_id\">0) OR "
                       "(\"type\" IN (18, 21) AND \"keo_element_abroad_id\" IS NULL))"),
        card));
}

int TKeoDB::CountCommunalKeoCards()
{
    return CountInCurrentContext(QStringLiteral(
        "SELECT COUNT(*) AS n FROM \"keo\" WHERE \"department_id\"=:department_id AND \"period_id\"=:period_id AND "
        "\"deleted\"=0 AND \"communal_keo_type\"<2 AND \"communal\"=-1"));
}

bool TKeoDB::HasKpoCards()
{
    return CountInCurrentContext(
               QStringLiteral("SELECT COUNT(*) AS n FROM \"kpo\" WHERE \"department_id\"=:department_id AND "
                              "\"period_id\"=:period_id AND \"deleted\"=0 AND \"kpo_type\"<2")) > 0;
}

bool TKeoDB::HasTransportKpoCards()
{
    return CountInCurrentContext(
               QStringLiteral("SELECT COUNT(*) AS n FROM \"kpo\" WHERE \"department_id\"=:department_id AND "
                              "\"period_id\"=:period_id AND \"deleted\"=0 AND \"kpo_type\"=2")) > 0;
}

// ================================================================ entries

void TKeoDB::StoreKeoElement(const TNewKeoElementPtr &entry)
{
    SLOWDOWN_PROBE("TKeoDB::StoreKeoElement");
    if (entry->Deleted) {
        DeleteKeoElement(*entry);
        return;
    }
    if (entry->part_nr)
        StorePartNumber(entry->part_nr);
    if (entry->abroad)
        StoreKeoElementAbroad(entry->abroad);

    TFbQuery &q = *UpdateQuery();
    const auto bind = [&](TFbQuery &query, const char *user) {
        BindUser(query.ParamByName(QLatin1StringView(user)));
        NewKeoElementTable().Bind(query, *entry);
        query.ParamByName("has_warehouse_document_element")
            .SetBoolean(entry->warehouse_element && !entry->warehouse_element->Deleted);
    };
    if (entry->Id <= 0) {
        AssignNewId(entry);
        q.SetSQL(NewKeoElementInsertSql());
        bind(q, "created_by");
        q.ExecSQL();
        RefuseEntryOnDeletedCard(IdOf(entry->keo));
        SetUndoable(entry, &TNewKeoElement::CreatedAt, QDateTime::currentDateTime());
    } else {
        static const TCheckedUpdateSql update = NewKeoElementTable().CheckedUpdate(q, NewKeoElementUpdateSql());
        ExecCheckedUpdate(NewKeoElementTable(), q, update, *entry,
                          [&](TFbQuery &query) { bind(query, "modified_by"); });
        SetUndoable(entry, &TNewKeoElement::ModifiedAt, QDateTime::currentDateTime());
    }

    // What the part number's processing produced follows it.
    const int producedType = entry->part_nr && entry->part_nr->method_type != 0 ? 4 : 3;
    for (const TNewKeoElementPtr &produced : entry->produced_entries) {
        if (!produced || produced == entry)
            continue;
        SetUndoable(produced, &TNewKeoElement::produced_type, producedType);
        SetUndoable(produced, &TNewKeoElement::part_nr, entry->part_nr);
        StoreKeoElement(produced);
    }
    SetUndoable(entry, &TNewKeoElement::Modified, false);
}

void TKeoDB::DeleteKeoElement(const TNewKeoElement &entry)
{
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral("UPDATE \"keo_element\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
    q.ParamByName("id").SetInteger(entry.Id);
    ExecSQLExpectingRow(q);
}

namespace {

// The cached bean of a reference read as a placeholder; the placeholder stays
// when the lookup finds nothing, so a save writes its id back.
template <typename T, typename F> void ResolveEntryReference(std::shared_ptr<T> &reference, F &&lookup)
{
    reference = ResolvedReference(reference, std::forward<F>(lookup));
}

// The administrative unit found, else the placeholder read.
template <typename T> void TakeUnit(std::shared_ptr<T> &reference, std::shared_ptr<T> found)
{
    if (found)
        reference = std::move(found);
}

} // namespace

void TKeoDB::LoadKeoElement(TNewKeoElement &entry)
{
    int movedToCardId = 0, movedToDepartmentId = 0, warehouseLineId = 0;
    bool warehouseFlag = false;
    TNewKeoElementList produced;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT ") + NewKeoElementTable().SelectList(QLatin1StringView("e")) +
                  QStringLiteral(", e.\"created_at\", e.\"modified_at\", e.\"has_warehouse_document_element\" AS "
                                 "warehouse_flag, cu.\"login\" AS created_login, mu.\"login\" AS modified_login, "
                                 "mt.\"keo_id\" AS moved_to_keo_id, mt.\"department_id\" AS moved_to_department_id, "
                                 "(SELECT FIRST 1 w.\"id\" FROM \"warehouse_document_element\" w WHERE "
                                 "w.\"keo_element_id\"=e.\"id\" AND w.\"deleted\"=0 ORDER BY w.\"id\") AS "
                                 "warehouse_line_id FROM \"keo_element\" e "
                                 "LEFT JOIN \"user\" cu ON cu.\"id\"=e.\"created_by\" "
                                 "LEFT JOIN \"user\" mu ON mu.\"id\"=e.\"modified_by\" "
                                 "LEFT JOIN \"keo_element\" mt ON mt.\"id\"=e.\"moved_to_id\" WHERE e.\"id\"=:id"));
        q->ParamByName("id").SetInteger(entry.Id);
        q->Open();
        if (q->Eof())
            return;
        NewKeoElementTable().Read(*q, entry);
        entry.CreatedAt = q->FieldByName("created_at").AsDateTime();
        entry.ModifiedAt = q->FieldByName("modified_at").AsDateTime();
        entry.CreatedBy = q->FieldByName("created_login").AsString().left(50);
        entry.ModifiedBy = q->FieldByName("modified_login").AsString().left(50);
        movedToCardId = q->FieldByName("moved_to_keo_id").AsInteger();
        movedToDepartmentId = q->FieldByName("moved_to_department_id").AsInteger();
        warehouseFlag = q->FieldByName("warehouse_flag").AsInteger() != 0;
        warehouseLineId = q->FieldByName("warehouse_line_id").AsInteger();

        // The other produced entries of the part number follow it at a save.
        if (entry.part_nr && entry.type != 1) {
            q->SetSQL(QStringLiteral("SELECT \"id\" FROM \"keo_element\" WHERE \"part_nr_id\"=:part_nr_id AND "
                                     "\"type\"=1 AND \"id\"<>:id AND \"deleted\"=0 ORDER BY \"id\""));
            q->ParamByName("part_nr_id").SetInteger(entry.part_nr->Id);
            q->ParamByName("id").SetInteger(entry.Id);
            q->Open();
            for (; !q->Eof(); q->Next()) {
                auto other = std::make_shared<TNewKeoElement>();
                other->Id = q->FieldByName("id").AsInteger();
                produced.push_back(std::move(other));
            }
        }
    }

    // References from the caches, after the query is given back.
    if (entry.keo)
        ResolveEntryReference(entry.keo, [this](int id) { return KeoById(id); });
    ResolveEntryReference(entry.plant, [](int id) { return LookupCachedBean<TPlant>(clkPlants, id); });
    ResolveEntryReference(entry.recycling_method, CachedRecyclingMethod);
    ResolveEntryReference(entry.disposal_method, CachedDisposalMethod);
    ResolveEntryReference(entry.zseie, CachedZseie);
    if (entry.part_nr)
        entry.part_nr = PartNumberById(entry.part_nr->Id);
    ResolveEntryReference(entry.department,
                          [](int id) { return BeanWithId(CachedList<TDepartment>(clkDepartments), id); });
    if (entry.moved_to) {
        entry.moved_to->department = CachedOrPlaceholder(CachedList<TDepartment>(clkDepartments), movedToDepartmentId);
        if (movedToCardId > 0) {
            entry.moved_to->keo = std::make_shared<TKeo>();
            entry.moved_to->keo->Id = movedToCardId;
        }
    }
    if (entry.abroad)
        LoadKeoElementAbroad(*entry.abroad);
    // A live warehouse line keeps the entry's warehouse flag at the next save.
    if (warehouseFlag && !entry.warehouse_element) {
        entry.warehouse_element = std::make_shared<TWarehouseDocumentElement>();
        entry.warehouse_element->Id = warehouseLineId;
    }
    ResolveEntryReference(entry.decree, [this](int id) { return DecreeById(id); });

    // The place of business among the departments of the contractor read whole.
    if (entry.contrahent) {
        ResolveEntryReference(entry.contrahent,
                              [](int id) { return LookupCachedBean<TContrahent>(clkContrahents, id); });
        if (entry.contrahent_dep) {
            ServiceInstance<TContrahentBF>()->LoadContrahent(entry.contrahent);
            ResolveEntryReference(entry.contrahent_dep,
                                  [&entry](int id) { return BeanWithId(entry.contrahent->departments, id); });
        }
    }

    TAdmDB adm;
    if (entry.pgo_voivodship) {
        TakeUnit(entry.pgo_voivodship, adm.VoivodshipById(entry.pgo_voivodship->Id));
        if (entry.pgo_poviat) {
            TakeUnit(entry.pgo_poviat, adm.PoviatById(entry.pgo_poviat->Id, entry.pgo_voivodship));
            if (entry.pgo_commune)
                TakeUnit(entry.pgo_commune, adm.CommuneById(entry.pgo_commune->Id, entry.pgo_poviat));
        }
    }
    ResolveEntryReference(entry.commune, [](int id) { return ConnectedDao().LookupCommuneOfCommuneInfos(id); });

    entry.Loaded = true;
    for (const TNewKeoElementPtr &other : produced)
        LoadKeoElement(*other);
    entry.produced_entries = std::move(produced);
}

TNewPartNrPtr TKeoDB::PartNumberById(int id)
{
    if (id <= 0)
        return nullptr;
    TNewPartNrPtr partNr = LookupCachedBean<TNewPartNr>(clkNewPartNrs, id);
    if (!partNr) {
        partNr = std::make_shared<TNewPartNr>();
        partNr->Id = id;
    }
    LoadPartNumber(*partNr);
    return partNr;
}

void TKeoDB::LoadPartNumber(TNewPartNr &partNr)
{
    TNewPartNr row;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT \"name\", \"date\", \"department_id\", \"period_id\", \"method_type\", "
                                 "\"processing_type\", \"plant_id\", \"recycling_method_id\", "
                                 "\"disposal_method_id\", \"decree_id\", ") +
                  TRowCheck::VersionColumn() + QStringLiteral(" FROM \"part_nr\" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(partNr.Id);
        q->Open();
        if (q->Eof())
            return;
        const auto id = [&q](const char *column) { return q->FieldByName(QLatin1StringView(column)).AsInteger(); };
        row.name = q->FieldByName("name").AsString().left(50);
        row.date = q->FieldByName("date").AsDateTime();
        row.method_type = id("method_type");
        row.processing_type = id("processing_type");
        row.department = CachedOrPlaceholder(CachedList<TDepartment>(clkDepartments), id("department_id"));
        row.period = CachedOrPlaceholder(CachedPeriodList(), id("period_id"));
        row.plant = CachedOrPlaceholder(CachedList<TPlant>(clkPlants), id("plant_id"));
        row.recycling_method = CachedOrPlaceholder(CachedRecyclingMethodList(), id("recycling_method_id"));
        row.disposal_method = CachedOrPlaceholder(CachedDisposalMethodList(), id("disposal_method_id"));
        row.decree = CachedOrPlaceholder(CachedList<TDecree>(clkDecrees), id("decree_id"));
        PartNumberCheck().Stamp(*q, row);
    }
    partNr.name = row.name;
    partNr.date = row.date;
    partNr.department = row.department;
    partNr.period = row.period;
    partNr.method_type = row.method_type;
    partNr.processing_type = row.processing_type;
    partNr.plant = row.plant;
    partNr.recycling_method = row.recycling_method;
    partNr.disposal_method = row.disposal_method;
    partNr.decree = row.decree;
    partNr.RowStamp = row.RowStamp;
    partNr.Loaded = true;
}

void TKeoDB::LoadKeoElementAbroad(TNewKeoElementAbroad &abroad)
{
    int countryId = 0;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT \"bdo_country_id\", \"city\", \"postal_code\", \"street\", \"house_nr\", "
                                 "\"flt_nr\", \"transport_type\", \"is_recycling\", ") +
                  TRowCheck::VersionColumn() + QStringLiteral(" FROM \"keo_element_abroad\" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(abroad.Id);
        q->Open();
        if (q->Eof())
            return;
        countryId = q->FieldByName("bdo_country_id").AsInteger();
        abroad.city = q->FieldByName("city").AsString();
        abroad.postal_code = q->FieldByName("postal_code").AsString();
        abroad.street = q->FieldByName("street").AsString();
        abroad.house_nr = q->FieldByName("house_nr").AsString();
        abroad.flat_nr = q->FieldByName("flt_nr").AsString();
        abroad.transport_type = q->FieldByName("transport_type").AsInteger();
        abroad.is_recycling = q->FieldByName("is_recycling").AsBoolean();
        AbroadCheck().Stamp(*q, abroad);
    }
    abroad.country = CachedOrPlaceholder(CachedList<TBdoCountry>(clkBdoCountries), countryId);
    abroad.Loaded = true;
}

TDecreePtr TKeoDB::DecreeById(int id)
{
    return id > 0 ? LookupCachedBean<TDecree>(clkDecrees, id) : nullptr;
}

void TKeoDB::StorePartNumber(const TNewPartNrPtr &partNr)
{
    TFbQuery &q = *UpdateQuery();
    const auto bind = [&](TFbQuery &query) {
        query.ParamByName("id").SetInteger(partNr->Id);
        query.ParamByName("name").SetString(partNr->name.left(50));
        BindValue(query.ParamByName("date"), partNr->date);
        BindValue(query.ParamByName("department_id"), partNr->department);
        BindValue(query.ParamByName("period_id"), partNr->period);
        query.ParamByName("method_type").SetInteger(partNr->method_type);
        query.ParamByName("processing_type").SetInteger(partNr->processing_type);
        BindValue(query.ParamByName("plant_id"), partNr->plant);
        BindValue(query.ParamByName("recycling_method_id"), partNr->recycling_method);
        BindValue(query.ParamByName("disposal_method_id"), partNr->disposal_method);
        BindValue(query.ParamByName("decree_id"), partNr->decree);
    };
    if (partNr->Id > 0) {
        PartNumberCheck().Update(
            q,
            QStringLiteral(
                "UPDATE \"part_nr\" SET \"name\"=:name, \"date\"=:date, \"department_id\"=:department_id, "
                "\"period_id\"=:period_id, \"method_type\"=:method_type, \"processing_type\"=:processing_type, "
                "\"plant_id\"=:plant_id, \"recycling_method_id\"=:recycling_method_id, "
                "\"disposal_method_id\"=:disposal_method_id, \"decree_id\"=:decree_id WHERE \"id\"=:id"),
            *partNr, bind);
        return;
    }
    AssignNewId(partNr);
    q.SetSQL(QStringLiteral(
        "INSERT INTO \"part_nr\" (\"id\", \"name\", \"date\", \"department_id\", \"period_id\", "
        "\"method_type\", \"processing_type\", \"plant_id\", \"recycling_method_id\", \"disposal_method_id\", "
        "\"decree_id\") VALUES (:id, :name, :date, :department_id, :period_id, :method_type, :processing_type, "
        ":plant_id, :recycling_method_id, :disposal_method_id, :decree_id)"));
    bind(q);
    q.ExecSQL();
}

void TKeoDB::StoreKeoElementAbroad(const TNewKeoElementAbroadPtr &abroad)
{
    TFbQuery &q = *UpdateQuery();
    const auto bind = [&](TFbQuery &query) {
        query.ParamByName("id").SetInteger(abroad->Id);
        BindValue(query.ParamByName("bdo_country_id"), abroad->country);
        BindValue(query.ParamByName("city"), abroad->city);
        BindValue(query.ParamByName("postal_code"), abroad->postal_code);
        BindValue(query.ParamByName("street"), abroad->street);
        BindValue(query.ParamByName("house_nr"), abroad->house_nr);
        BindValue(query.ParamByName("flt_nr"), abroad->flat_nr);
        query.ParamByName("transport_type").SetInteger(abroad->transport_type);
        query.ParamByName("is_recycling").SetBoolean(abroad->is_recycling);
    };
    if (abroad->Id > 0) {
        AbroadCheck().Update(
            q,
            QStringLiteral(
                "UPDATE \"keo_element_abroad\" SET \"bdo_country_id\"=:bdo_country_id, \"city\"=:city, "
                "\"postal_code\"=:postal_code, \"street\"=:street, \"house_nr\"=:house_nr, \"flt_nr\"=:flt_nr, "
                "\"transport_type\"=:transport_type, \"is_recycling\"=:is_recycling WHERE \"id\"=:id"),
            *abroad, bind);
        return;
    }
    AssignNewId(abroad);
    q.SetSQL(QStringLiteral("INSERT INTO \"keo_element_abroad\" (\"id\", \"bdo_country_id\", \"city\", "
                            "\"postal_code\", \"street\", \"house_nr\", \"flt_nr\", \"transport_type\", "
                            "\"is_recycling\") VALUES (:id, :bdo_country_id, :city, :postal_code, :street, "
                            ":house_nr, :flt_nr, :transport_type, :is_recycling)"));
    bind(q);
    q.ExecSQL();
}

namespace {

// The ids of the live entries of the department's live cards that the
// condition (on e, and the BDO entries bk of KEO and bkk of KEOK) selects.
TNewKeoElementList EntryIdsWhere(const QString &condition, const QString &bdoId, int departmentId)
{
    TNewKeoElementList result;
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT e.\"id\" FROM \"keo_element\" e JOIN \"keo\" k ON k.\"id\"=e.\"keo_id\" "
                             "LEFT JOIN \"bdo_keo_element\" bk ON bk.\"id\"=e.\"bdo_keo_element_id\" "
                             "LEFT JOIN \"bdo_keok_element\" bkk ON bkk.\"id\"=e.\"bdo_keok_element_id\" "
                             "WHERE e.\"deleted\"=0 AND k.\"deleted\"=0 AND k.\"department_id\"=:department_id AND (") +
              condition + QStringLiteral(") ORDER BY e.\"id\""));
    q->ParamByName("department_id").SetInteger(departmentId);
    if (condition.contains(QStringLiteral(":bdo_id")))
        q->ParamByName("bdo_id").SetString(bdoId);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        auto entry = std::make_shared<TNewKeoElement>();
        entry->Id = q->FieldByName("id").AsInteger();
        result.push_back(entry);
    }
    return result;
}

int CurrentDepartmentId()
{
    return CurrentId(WorkingContext().CurrentDepartment);
}

QString LinkedToCard(const char *keoCardColumn, const char *keokCardColumn, int elementType)
{
    QStringList parts;
    if (keoCardColumn)
        parts << QStringLiteral("(bk.\"element_type\"=%1 AND bk.\"%2\"=:bdo_id)")
                     .arg(elementType)
                     .arg(QLatin1StringView(keoCardColumn));
    if (keokCardColumn)
        parts << QStringLiteral("(bkk.\"element_type\"=%1 AND bkk.\"%2\"=:bdo_id)")
                     .arg(elementType)
                     .arg(QLatin1StringView(keokCardColumn));
    return parts.join(QStringLiteral(" OR "));
}

} // namespace

TNewKeoElementList TKeoDB::LoadedEntriesOfCard(const char *keoColumn, const char *keokColumn, int elementType,
                                               const QString &bdoCardId, int departmentId)
{
    auto list = EntryIdsWhere(LinkedToCard(keoColumn, keokColumn, elementType), bdoCardId, departmentId);
    for (const auto &entry : list)
        LoadKeoElement(*entry);
    return list;
}

TNewKeoElementList TKeoDB::FindTransferEntriesOfKpo(const QString &bdoCardId, const TDepartmentPtr &department)
{
    return LoadedEntriesOfCard("kpo_id", "kpo_id", 1, bdoCardId, department ? department->Id : CurrentDepartmentId());
}

TNewKeoElementList TKeoDB::FindCollectedEntriesOfKpo(const QString &bdoCardId)
{
    return LoadedEntriesOfCard("kpo_id", "kpo_id", 3, bdoCardId, CurrentDepartmentId());
}

TNewKeoElementList TKeoDB::FindTransferEntriesOfKpok(const QString &bdoCardId)
{
    return LoadedEntriesOfCard("kpok_id", "kpok_id", 1, bdoCardId, CurrentDepartmentId());
}

TNewKeoElementList TKeoDB::FindCollectedEntriesOfKpok(const QString &bdoCardId)
{
    return LoadedEntriesOfCard("kpok_id", "kpok_id", 3, bdoCardId, CurrentDepartmentId());
}

TNewKeoElementList TKeoDB::FindGeneratedEntriesOfKpok(const QString &bdoCardId)
{
    return LoadedEntriesOfCard(nullptr, "kpok_id", 0, bdoCardId, CurrentDepartmentId());
}

TNewKeoElementList TKeoDB::FindGeneratedEntriesOfKpoRow(const TBdoKpo &mirror)
{
    return EntryIdsWhere(QStringLiteral("bk.\"element_type\"=0 AND bk.\"bdo_kpo_id\"=%1").arg(mirror.Id), {},
                         mirror.department ? mirror.department->Id : CurrentDepartmentId());
}

TNewKeoElementList TKeoDB::FindEntriesByBdoKeoEntry(const QString &bdoEntryId)
{
    return EntryIdsWhere(QStringLiteral("e.\"bdo_keo_element_id\">0 AND bk.\"bdo_id\"=:bdo_id"), bdoEntryId,
                         CurrentDepartmentId());
}

TNewKeoElementList TKeoDB::FindEntriesByBdoKeokEntry(const QString &bdoEntryId)
{
    return EntryIdsWhere(QStringLiteral("e.\"bdo_keok_element_id\">0 AND bkk.\"bdo_id\"=:bdo_id"), bdoEntryId,
                         CurrentDepartmentId());
}

int TKeoDB::SetEntryDatesToTransportDates(const TDepartment &department, const TPeriod &period)
{
    TFbQuery &q = *UpdateQuery();
    int changed = 0;
    // A transport date counts when it is set (after the zero date).
    for (const char *link : {"\"bdo_keo_element\" b JOIN \"bdo_kpo\" p ON p.\"id\"=b.\"bdo_kpo_id\" "
                             "WHERE b.\"id\"=e.\"bdo_keo_element_id\"",
                             "\"bdo_keok_element\" b JOIN \"bdo_kpok\" p ON p.\"id\"=b.\"bdo_kpok_id\" "
                             "WHERE b.\"id\"=e.\"bdo_keok_element_id\""}) {
        const QString day =
            QStringLiteral("(SELECT FIRST 1 CAST(CAST(p.\"transport_date\" AS DATE) AS TIMESTAMP) FROM ") +
            QLatin1StringView(link) + QStringLiteral(" AND p.\"transport_date\">'1900-01-01')");
        q.SetSQL(QStringLiteral("UPDATE \"keo_element\" e SET e.\"date\"=") + day +
                 QStringLiteral(" WHERE e.\"deleted\"=0 AND e.\"keo_id\" IN (SELECT k.\"id\" FROM \"keo\" k WHERE "
                                "k.\"department_id\"=:department_id AND k.\"period_id\"=:period_id AND "
                                "k.\"deleted\"=0) AND ") +
                 day + QStringLiteral(" IS NOT NULL AND e.\"date\" IS DISTINCT FROM ") + day);
        q.ParamByName("department_id").SetInteger(department.Id);
        q.ParamByName("period_id").SetInteger(period.Id);
        q.ExecSQL();
        changed += int(q.RowsAffected());
    }
    return changed;
}
