/*
 * Keeps KPO cards, their mass parts and their synchronisation times in local tables. Three column
 * maps describe the tables and drive the select text, the reading of rows and the storing of
 * beans. Card lists and finds go through one reader, which fills beans from rows and then swaps
 * their id-only references for full beans. Role and working context decide whose rows a query
 * sees: role 1 usually goes by company, other roles by department. Deleting only marks a row, so
 * the list, find and count queries test "deleted". The mass sums are written into cards the caller
 * has already listed, and stores belong inside a write the caller has opened.
 */
#include "BdoKpoDBUnit.h"

#include "AdmDBUnit.h"
#include "AppErrors.h"
#include "AssertUtils.h"
#include "BdoKpoMirrorColumns.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "MappedServiceTables.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"

#include <QStringList>

namespace {

// The map is built on the first call and lives until the program ends, so handing out a reference
// is sound. A field added to the card needs its column here, or in CommonKpoColumns when both card
// tables have it; otherwise it is neither read nor stored.
const TBeanTable<TBdoKpo> &BdoKpoTable()
{
    using T = TBeanTable<TBdoKpo>;
    static const T table("bdo_kpo", [] {
        // The shared columns come back as a vector that this table extends with its own, which is
        // why the map is built in a lambda and not from a plain list.
        std::vector<TBeanColumn> columns = CommonKpoColumns<TBdoKpo>();
        columns.insert(columns.end(), {
                                          T::Column<&TBdoKpo::service_produced>("service_produced"),
                                          T::Column<&TBdoKpo::service_comment>("service_comment"),
                                          T::Column<&TBdoKpo::voivodship>("voivodship_id"),
                                          T::Column<&TBdoKpo::poviat>("poviat_id"),
                                          T::Column<&TBdoKpo::commune>("commune_id"),
                                          T::Column<&TBdoKpo::recycling_method>("recycling_method_id"),
                                          T::Column<&TBdoKpo::disposal_method>("disposal_method_id"),
                                          T::Column<&TBdoKpo::certificate_number>("certificate_number"),
                                          T::Column<&TBdoKpo::issue_dpr>("issue_dpr"),
                                          T::Column<&TBdoKpo::cuid>("cuid"),
                                      });
        return columns;
    }());
    return table;
}

const TBeanTable<TBdoKpoPart> &BdoKpoPartTable()
{
    using T = TBeanTable<TBdoKpoPart>;
    // The link to the card is written on insert alone: storing a part again changes its mass,
    // group, commune and stock flag but never moves it to another card. The card therefore needs
    // its key before its first part is stored.
    static const T table("bdo_kpo_part", {
                                             T::Key<&TBdoKpoPart::Id>("id"),
                                             T::Column<&TBdoKpoPart::bdo_kpo>("bdo_kpo_id", bcfInsertOnly),
                                             T::Column<&TBdoKpoPart::mass>("mass"),
                                             T::Column<&TBdoKpoPart::zseie>("zseie_id"),
                                             T::Column<&TBdoKpoPart::commune>("commune_id"),
                                             T::Column<&TBdoKpoPart::use_in_stock>("use_in_stock"),
                                         });
    return table;
}

const TBeanTable<TBdoKpoUpdateTime> &BdoKpoUpdateTimeTable()
{
    using T = TBeanTable<TBdoKpoUpdateTime>;
    // Company, department, period and role identify the record and are fixed at insert, so a later
    // store of the same bean moves nothing but the date.
    static const T table("bdo_kpo_update_time",
                         {
                             T::Key<&TBdoKpoUpdateTime::Id>("id"),
                             T::Column<&TBdoKpoUpdateTime::company>("company_id", bcfInsertOnly),
                             T::Column<&TBdoKpoUpdateTime::department>("department_id", bcfInsertOnly),
                             T::Column<&TBdoKpoUpdateTime::period>("period_id", bcfInsertOnly),
                             T::Column<&TBdoKpoUpdateTime::role>("role", bcfInsertOnly),
                             T::Column<&TBdoKpoUpdateTime::date>("date"),
                         });
    return table;
}

// The context is asked at each call, so a query is bound to the company current at that moment;
// the department and period helpers below work the same way.
int CurrentCompanyId()
{
    return IdOf(WorkingContext().CurrentCompany);
}

int CurrentDepartmentId()
{
    return IdOf(WorkingContext().CurrentDepartment);
}

int CurrentPeriodId()
{
    return IdOf(WorkingContext().CurrentPeriod);
}

// The carrier sees its cards company-wide; sender and receiver per department.
bool CompanyWide(int role)
{
    return role == 1;
}

// The place of a service, as the administrative register holds it.
void ResolveServicePlace(TBdoKpo &card)
{
    // The places are resolved from the top down because each lookup takes the parent found just
    // before it. A parent that is missing empties everything beneath it: a row with a poviat and a
    // commune but no voivodship ends with all three empty.
    TAdmDB adm;
    // The ids are taken from the beans the row read left, before the assignments below replace
    // those beans.
    const int poviatId = IdOf(card.poviat);
    const int communeId = IdOf(card.commune);
    card.voivodship = card.voivodship ? adm.VoivodshipById(card.voivodship->Id) : nullptr;
    card.poviat = card.voivodship && poviatId ? adm.PoviatById(poviatId, card.voivodship) : nullptr;
    card.commune = card.poviat && communeId ? adm.CommuneById(communeId, card.poviat) : nullptr;
}

// What a KPO card names besides the shared references.
void ResolveKpoOwn(TBdoKpo &card)
{
    ResolveServicePlace(card);
    // After a row read the method bean serves only for its id; the cached bean takes its place. A
    // card without a method skips the lookup and stays without one.
    if (card.recycling_method)
        card.recycling_method = CachedRecyclingMethod(card.recycling_method->Id);
    if (card.disposal_method)
        card.disposal_method = CachedDisposalMethod(card.disposal_method->Id);
}

// Used for listed cards. LoadBdoKpo calls ResolveKpoOwn alone, because LoadMirrorRow has by then
// resolved the shared references.
void ResolveKpo(TBdoKpo &card, TKpoRead read)
{
    ResolveKpoReferences(card, read);
    ResolveKpoOwn(card);
}

// The rows of an opened query, each resolved once the query is given back.
TBdoKpoList ReadCards(const std::function<void(TFbQuery &)> &prepare)
{
    // The caller's function sets the SQL and binds the parameters; opening, reading and resolving
    // happen here. The SQL must start from the select text of BdoKpoTable, since ReadAll reads the
    // rows through that same map.
    SLOWDOWN_PROBE("ReadCards");
    TBdoKpoList cards;
    {
        // The inner block ends the query's use before resolving starts, so it is not held during
        // the lookups made for each card.
        TPooledQuery q;
        prepare(*q);
        q->Open();
        BdoKpoTable().ReadAll(*q, cards);
    }
    for (const TBdoKpoPtr &card : cards)
        ResolveKpo(*card, TKpoRead::Listed);
    return cards;
}

} // namespace

TMappedTables BdoKpoMappedTables()
{
    return {MappedTable(BdoKpoTable()), MappedTable(BdoKpoPartTable()), MappedTable(BdoKpoUpdateTimeTable())};
}

void TBdoKpoDB::StoreBdoKpo(const TBdoKpoPtr &card)
{
    SLOWDOWN_PROBE("TBdoKpoDB::StoreBdoKpo");
    // The texts are cut on the bean itself, so the caller's card holds the shortened text
    // afterwards as well. The car number has its own limit here: 650 characters lose the last 50,
    // while 600 or fewer stay as they are.
    CutKpoTexts(*card);
    card->car_number.truncate(600);
    // The id decides between the two writes: 0 or less inserts the card, anything above updates
    // the row with that id.
    StoreMirrorRow(BdoKpoTable(), card);
}

void TBdoKpoDB::StoreBdoKpoCards(const TBdoKpoList &cards)
{
    // All cards are cut before the first one is written, with the same limits as in StoreBdoKpo.
    for (const TBdoKpoPtr &card : cards) {
        CutKpoTexts(*card);
        card->car_number.truncate(600);
    }
    // StoreMirrorRows notes which cards are new before it hands out keys. Afterwards a new card
    // would have an id like a stored one and would be updated, not inserted.
    StoreMirrorRows(BdoKpoTable(), cards);
}

void TBdoKpoDB::DeleteBdoKpo(const TBdoKpo &card)
{
    // Just the id of the card matters here. The row stays in the table, marked as deleted, and
    // drops out of the queries that ask for "deleted"=0.
    DeleteMirrorRow(BdoKpoTable().Table(), card.Id);
}

void TBdoKpoDB::LoadBdoKpo(TBdoKpo &card)
{
    // The card must come with its id set; when no row has that id, ThrowMissingCard ends the call.
    // The row is selected by id alone, without regard to role, period or deletion.
    LoadMirrorRow(BdoKpoTable(), card);
    ResolveKpoOwn(card);
}

// The filter on owner, period, role, status and month runs in the database, while the ordering is
// done in memory afterwards.
TBdoKpoList TBdoKpoDB::ListBdoKpo(int role, int status, int month)
{
    SLOWDOWN_PROBE("TBdoKpoDB::ListBdoKpo");
    AppendLogLine(QStringLiteral("Start loading BDO KPO"));
    // This column serves the month filter. With status 2 and month 3 the cards transported in
    // March are listed; with status 1, those planned for March.
    const QString order = status > 1 ? QStringLiteral("\"transport_date\"") : QStringLiteral("\"planned_date\"");
    const bool companyWide = CompanyWide(role);
    // Adding 0 leaves the compared value unchanged but keeps the engine from using an index on
    // that column. Both owner conditions use the one parameter name, so the binding below differs
    // only in the id it passes.
    QString sql =
        BdoKpoTable().SelectSql() +
        (companyWide ? QStringLiteral(R"( WHERE "company_id"=:owner)")
                     : QStringLiteral(R"( WHERE "department_id"=:owner)")) +
        // Flags "+0": read through no index (TBdoKpokDB::ListBdoKpok).
        QStringLiteral(R"( AND "period_id"=:period_id AND "deleted"+0=0 AND "role"+0=:role AND "status"=:status)");
    // The :month parameter exists in the statement only when this condition holds, so the binding
    // below must test the same thing. A negative month acts like 0 and filters nothing.
    if (month > 0)
        sql += QStringLiteral(" AND EXTRACT(MONTH FROM %1)=:month").arg(order);
    TBdoKpoList cards = ReadCards([&](TFbQuery &q) {
        q.SetSQL(sql);
        // The id must follow the same flag as the WHERE clause: a department id bound against
        // "company_id" would select some other company's cards or none.
        q.ParamByName("owner").SetInteger(companyWide ? CurrentCompanyId() : CurrentDepartmentId());
        q.ParamByName("period_id").SetInteger(CurrentPeriodId());
        q.ParamByName("role").SetInteger(role);
        q.ParamByName("status").SetInteger(status);
        if (month > 0)
            q.ParamByName("month").SetInteger(month);
    });
    // The statement has no ORDER BY, so until this call the cards stand in no guaranteed order.
    SortCardsByListDate(cards, status);
    // A company-wide list can mix departments, so its cards carry none. In a department list every
    // card shares the bean of the current department, in place of whatever the row read left.
    for (const TBdoKpoPtr &card : cards)
        card->department = companyWide ? nullptr : WorkingContext().CurrentDepartment;
    AppendLogLine(QStringLiteral("End loading BDO KPO"));
    return cards;
}

// The period is not part of the search, so a card is found whichever period it belongs to. If
// several live rows match, the one with the lowest id is returned; if none does, the result is
// null.
TBdoKpoPtr TBdoKpoDB::FindBdoKpoByBdoId(const QString &bdoId, int role, const TDepartmentPtr &department)
{
    const bool companyWide = CompanyWide(role);
    TBdoKpoList cards = ReadCards([&](TFbQuery &q) {
        q.SetSQL(BdoKpoTable().SelectSql() +
                 QStringLiteral(R"( WHERE "company_id"=:company_id AND "bdo_id"=:bdo_id AND "role"=:role)"
                                R"( AND "deleted"=0)") +
                 (companyWide ? QString() : QStringLiteral(R"( AND "department_id"=:department_id)")) +
                 QStringLiteral(R"( ORDER BY "id" ROWS 1)"));
        q.ParamByName("company_id").SetInteger(CurrentCompanyId());
        q.ParamByName("bdo_id").SetString(bdoId);
        q.ParamByName("role").SetInteger(role);
        if (!companyWide)
            q.ParamByName("department_id").SetInteger(IdOf(department));
    });
    if (cards.empty())
        return nullptr;
    // The card gets the caller's department bean, also for the carrier role, where the query did
    // not filter on it.
    cards.front()->department = department;
    return cards.front();
}

QStringList TBdoKpoDB::ListKpoBdoIds(int role, const TDepartmentPtr &department)
{
    const bool companyWide = CompanyWide(role);
    TPooledQuery q;
    // The conditions mirror those of FindBdoKpoByBdoId and have to change together with them.
    // Nothing removes duplicates: two live rows with the same BDO id give that id twice.
    q->SetSQL(QStringLiteral(R"(SELECT "bdo_id" FROM "bdo_kpo" WHERE "company_id"=:company_id AND "role"=:role)"
                             R"( AND "deleted"=0 AND "bdo_id" IS NOT NULL)") +
              (companyWide ? QString() : QStringLiteral(R"( AND "department_id"=:department_id)")));
    q->ParamByName("company_id").SetInteger(CurrentCompanyId());
    q->ParamByName("role").SetInteger(role);
    if (!companyWide)
        q->ParamByName("department_id").SetInteger(IdOf(department));
    q->Open();
    QStringList ids;
    for (; !q->Eof(); q->Next())
        ids << q->Fields(0).AsString();
    return ids;
}

// Reads six columns into light stamps and resolves no references, which makes it much cheaper than
// listing whole cards over the same dates.
TBdoKpoBasicDataList TBdoKpoDB::ListKpoStamps(const TKpoMirrorSearch &search)
{
    const bool companyWide = CompanyWide(search.Role);
    TPooledQuery q;
    // A card without a transport date is left out, because a comparison with NULL is never true;
    // cards of status 0 are left out by the status test.
    q->SetSQL(QStringLiteral(R"(SELECT "id", "bdo_id", "role", "status", "version", "last_modification_time")"
                             R"( FROM "bdo_kpo" WHERE "company_id"=:company_id AND "role"=:role AND "status">0)"
                             R"( AND "deleted"=0 AND "transport_date">=:date_from AND "transport_date"<=:date_to)") +
              (companyWide ? QString() : QStringLiteral(R"( AND "department_id"=:department_id)")) +
              QStringLiteral(R"( ORDER BY "bdo_id")"));
    q->ParamByName("company_id").SetInteger(CurrentCompanyId());
    q->ParamByName("role").SetInteger(search.Role);
    q->ParamByName("date_from").SetDateTime(search.DateFrom);
    // The whole last day: a card transported on it at any hour, and at the
    // midnight that ends it.
    q->ParamByName("date_to").SetDateTime(search.DateTo.addDays(1));
    // A search that names no department falls back to the current one; for the carrier role the
    // department is ignored altogether.
    if (!companyWide)
        q->ParamByName("department_id").SetInteger(search.Department ? search.Department->Id : CurrentDepartmentId());
    q->Open();
    TBdoKpoBasicDataList result;
    for (; !q->Eof(); q->Next()) {
        auto stamp = std::make_shared<TBdoKpoBasicData>();
        stamp->Id = q->FieldByName("id").AsInteger();
        stamp->bdo_id = q->FieldByName("bdo_id").AsString();
        stamp->role = q->FieldByName("role").AsInteger();
        stamp->status = q->FieldByName("status").AsInteger();
        stamp->version = q->FieldByName("version").AsInteger();
        stamp->last_modification_time = q->FieldByName("last_modification_time").AsDateTime();
        result.push_back(stamp);
    }
    return result;
}

TWasteCodeList TBdoKpoDB::ListKpoWasteCodes()
{
    // The ids are gathered first and looked up after the block, when the query is no longer in
    // use. DISTINCT gives each waste code once, however many cards name it.
    std::vector<int> ids;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral(R"(SELECT DISTINCT "wastecode_id" FROM "bdo_kpo" WHERE "department_id"=:department_id)"
                                 R"( AND "period_id"=:period_id AND "role"<>1 AND "status" IN (0, 4, 7))"
                                 R"( AND "deleted"=0)"));
        q->ParamByName("department_id").SetInteger(CurrentDepartmentId());
        q->ParamByName("period_id").SetInteger(CurrentPeriodId());
        q->Open();
        for (; !q->Eof(); q->Next())
            ids.push_back(q->FieldByName("wastecode_id").AsInteger());
    }
    TWasteCodeList codes;
    // An id for which the cache returns nothing is skipped, so the result can be shorter than the
    // list of ids. It keeps the order of the query, which asks for none.
    for (const int id : ids)
        if (auto code = CachedWasteCode(id))
            codes.push_back(code);
    return codes;
}

TBdoKpoList TBdoKpoDB::ListServiceKpoWithoutCommune(int role)
{
    AppendLogLine(QStringLiteral("Start loading BDO KPO"));
    TBdoKpoList cards = ReadCards([&](TFbQuery &q) {
        // The filter is the current department for any role passed, including role 1, which
        // ListBdoKpo would list company-wide.
        q.SetSQL(BdoKpoTable().SelectSql() +
                 QStringLiteral(R"( WHERE "department_id"=:department_id AND "period_id"=:period_id)"
                                R"( AND "deleted"=0 AND "role"=:role AND "service_produced"=-1)"
                                R"( AND "commune_id" IS NULL)"));
        q.ParamByName("department_id").SetInteger(CurrentDepartmentId());
        q.ParamByName("period_id").SetInteger(CurrentPeriodId());
        q.ParamByName("role").SetInteger(role);
    });
    for (const TBdoKpoPtr &card : cards)
        card->department = WorkingContext().CurrentDepartment;
    AppendLogLine(QStringLiteral("End loading BDO KPO"));
    return cards;
}

// Department and period come from the caller and not from the working context, and cards of every
// role and status count.
int TBdoKpoDB::CountKpo(int departmentId, int periodId)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT COUNT(*) AS "n" FROM "bdo_kpo" WHERE "department_id"=:department_id)"
                             R"( AND "period_id"=:period_id AND "deleted"=0)"));
    q->ParamByName("department_id").SetInteger(departmentId);
    q->ParamByName("period_id").SetInteger(periodId);
    q->Open();
    // COUNT without grouping always yields exactly one row, 0 when nothing matches, so no test for
    // an empty result is needed.
    return q->FieldByName("n").AsInteger();
}

QDateTime TBdoKpoDB::EarliestModificationTime(const TKpoMirrorSearch &search, int status)
{
    TPooledQuery q;
    // MIN over no rows still returns one row, holding NULL, so the field can be read without
    // testing Eof. The department condition applies to every role here.
    q->SetSQL(QStringLiteral(R"(SELECT MIN("last_modification_time") AS "earliest" FROM "bdo_kpo")"
                             R"( WHERE "department_id"=:department_id AND "role"=:role AND "status"=:status)"
                             R"( AND "deleted"=0 AND "transport_date">=:date_from AND "transport_date"<=:date_to)"));
    q->ParamByName("department_id").SetInteger(search.Department ? search.Department->Id : CurrentDepartmentId());
    q->ParamByName("role").SetInteger(search.Role);
    q->ParamByName("status").SetInteger(status);
    q->ParamByName("date_from").SetDateTime(search.DateFrom);
    q->ParamByName("date_to").SetDateTime(search.DateTo);
    q->Open();
    return q->FieldByName("earliest").AsDateTime();
}

// ---------------------------------------------------------------- parts

TBdoKpoPartList TBdoKpoDB::ListKpoParts(const TBdoKpoPtr &card)
{
    // The parts are read in the inner block and get their references after it, as ReadCards does
    // for cards.
    TBdoKpoPartList parts;
    {
        TPooledQuery q;
        q->SetSQL(BdoKpoPartTable().SelectSql() + QStringLiteral(R"( WHERE "bdo_kpo_id"=:id AND "deleted"=0)"));
        q->ParamByName("id").SetInteger(card->Id);
        q->Open();
        BdoKpoPartTable().ReadAll(*q, parts);
    }
    for (const TBdoKpoPartPtr &part : parts) {
        // Each part points to the caller's own card object, so a change made to that card is seen
        // through all its parts.
        part->bdo_kpo = card;
        part->zseie = part->zseie ? CachedZseie(part->zseie->Id) : nullptr;
        // A part holds a commune but no voivodship or poviat, so the commune is found by its id
        // alone, not by the descent ResolveServicePlace makes.
        part->commune = part->commune ? FindCommuneById(part->commune->Id) : nullptr;
    }
    return parts;
}

void TBdoKpoDB::StoreKpoPart(const TBdoKpoPartPtr &part)
{
    StoreMirrorRow(BdoKpoPartTable(), part);
}

void TBdoKpoDB::DeleteKpoPart(const TBdoKpoPart &part)
{
    DeleteMirrorRow(BdoKpoPartTable().Table(), part.Id);
}

void TBdoKpoDB::SumZseiePartMassByKpo(const TBdoKpoList &cards)
{
    // The binary search below relies on this order; in an unsorted list it could miss cards that
    // are there.
    AssertSortedById(cards);
    TPooledQuery q;
    // The statement covers the parts of all cards in the table; sums of cards outside the list
    // find no match and are dropped. Parts of 1.5 and 0.5 with a group and one of 3.0 without give
    // their card 2.0.
    q->SetSQL(QStringLiteral(R"(SELECT "bdo_kpo_id", SUM("mass") AS "mass" FROM "bdo_kpo_part")"
                             R"( WHERE "zseie_id" IS NOT NULL AND "deleted"=0 GROUP BY "bdo_kpo_id")"));
    q->Open();
    // Grouping leaves one row per card, so the sum is assigned and not added to an earlier value.
    for (; !q->Eof(); q->Next())
        if (const TBdoKpoPtr card = BinarySearchBeanId(cards, q->FieldByName("bdo_kpo_id").AsInteger(), true))
            card->ZseiePartMass = q->FieldByName("mass").AsDouble();
}

// ---------------------------------------------------------------- masses per card

namespace {

// Register entries of the department's cards linked to a card through a BDO
// entry; "%1" is the BDO entry table, "%2" the register entry's link to it,
// "%3" what else the entry must meet.
QString KpoLinkedEntries(const char *bdoTable, const char *link, const QString &condition)
{
    // Each mass has its own COALESCE, because NULL in either would make the whole sum NULL: 2.5
    // received with nothing given counts as 2.5. The condition is appended after the WHERE clause,
    // so it must be empty or begin with AND.
    return QStringLiteral(
               R"(SELECT be."bdo_kpo_id" AS "card_id",)"
               R"( COALESCE(ke."received_mass", 0) + COALESCE(ke."given_mass", 0) AS "mass")"
               R"( FROM "keo_element" ke JOIN "keo" k ON k."id"=ke."keo_id")"
               R"( JOIN "%1" be ON be."id"=ke."%2")"
               R"( WHERE ke."deleted"=0 AND k."department_id"=:department_id AND be."bdo_kpo_id" IS NOT NULL)")
               .arg(QLatin1String(bdoTable), QLatin1String(link)) +
           condition;
}

// KEZSEiE equipment entries of the department's cards linked to a card.
QString KpoLinkedZseieEntries()
{
    // The columns match those of KpoLinkedEntries in number, order and name, which lets the two be
    // joined in one UNION.
    return QStringLiteral(
        R"(SELECT bz."bdo_kpo_id" AS "card_id", COALESCE(kc."mass", 0) AS "mass")"
        R"( FROM "kezseie_collected" kc JOIN "kezseie" kz ON kz."id"=kc."kezseie_id")"
        R"( JOIN "bdo_kez_zseie_element" bz ON bz."id"=kc."bdo_kez_zseie_element_id")"
        R"( WHERE kc."deleted"=0 AND kz."department_id"=:department_id AND bz."bdo_kpo_id" IS NOT NULL)");
}

// The rows of the parts, summed per card as they are read (ReadMassesPerCard).
QString KpoSumPerCard(const QStringList &parts)
{
    // ALL is essential: two entries of 1.0 for the same card are identical rows, and a plain UNION
    // would merge them and report 1.0 instead of 2.0.
    return parts.join(QStringLiteral(" UNION ALL "));
}

// The sums take one department for the whole list, so cards of different departments should not be
// mixed in it. An empty list gives 0.
int KpoDepartmentOfFirst(const TBdoKpoList &cards)
{
    return cards.empty() ? 0 : IdOf(cards.front()->department);
}

} // namespace

void TBdoKpoDB::SumRecordedMassByKpo(const TBdoKpoList &cards)
{
    SLOWDOWN_PROBE("TBdoKpoDB::SumRecordedMassByKpo");
    AppendLogLine(QStringLiteral("Start loading KEO MASS"));
    // One window serves the whole list. Cards transported on 10 and 12 March, the later acceptance
    // being 15 March, give 8 to 17 March, and both ends are excluded by the comparisons below.
    const TRecordedMassWindow window = RecordedMassWindowOf(cards);
    // Only the two sources that take this condition are limited by date; the two KEZSEiE sources
    // count whatever their date.
    const QString inWindow = QStringLiteral(R"( AND be."date">:window_start AND be."date"<:window_end)");
    TPooledQuery q;
    q->SetSQL(KpoSumPerCard({
        KpoLinkedEntries("bdo_keo_element", "bdo_keo_element_id", inWindow),
        KpoLinkedEntries("bdo_keok_element", "bdo_keok_element_id", inWindow),
        KpoLinkedZseieEntries(),
        QStringLiteral(R"(SELECT bm."bdo_kpo_id" AS "card_id", COALESCE(km."given_mass", 0) AS "mass")"
                       R"( FROM "kezseie_managed" km JOIN "kezseie" kz ON kz."id"=km."kezseie_id")"
                       R"( JOIN "bdo_kez_managed_element" bm ON bm."id"=km."bdo_kez_managed_element_id")"
                       R"( WHERE km."deleted"=0 AND kz."department_id"=:department_id)"
                       R"( AND bm."bdo_kpo_id" IS NOT NULL)"),
    }));
    q->ParamByName("department_id").SetInteger(KpoDepartmentOfFirst(cards));
    // An empty window binds no dates, and no entry lies strictly inside it.
    q->ParamByName("window_start").SetDateTime(window.IsEmpty() ? QDateTime() : window.start);
    q->ParamByName("window_end").SetDateTime(window.IsEmpty() ? QDateTime() : window.end);
    // Checked once ahead of the reading, since the check walks the whole list. Ids such as 3, 7, 7
    // do not rise strictly, so each lookup then walks the list instead of bisecting it.
    const bool idsRise = IdsRiseStrictly(cards);
    // Each card arrives once with its finished sum, so assigning is enough. The number returned
    // counts cards, not register entries, and includes those that are not in the list.
    const int rows = ReadMassesPerCard(*q, [&](int cardId, double mass) {
        if (const TBdoKpoPtr card = SummedCard(cards, cardId, idsRise))
            card->RecordedMass = mass;
    });
    AppendLogLine(QStringLiteral("Reading ") + QString::number(rows));
    AppendLogLine(QStringLiteral("End loading KEO MASS"));
}

void TBdoKpoDB::SumProducedMassByKpo(const TBdoKpoList &cards)
{
    // Sorting is demanded here, not tested as in SumRecordedMassByKpo: the lookup below is told
    // outright that the ids rise and always bisects.
    AssertSortedById(cards);
    TPooledQuery q;
    q->SetSQL(QStringLiteral(
        R"(SELECT be."bdo_kpo_id" AS "card_id", ke."produced_mass" AS "mass")"
        R"( FROM "keo_element" ke JOIN "keo" k ON k."id"=ke."keo_id")"
        R"( JOIN "bdo_keo_element" be ON be."id"=ke."bdo_keo_element_id")"
        R"( WHERE ke."deleted"=0 AND ke."type"=1 AND k."department_id"=:department_id AND be."element_type"=0)"
        R"( AND be."bdo_kpo_id" IS NOT NULL)"));
    q->ParamByName("department_id").SetInteger(KpoDepartmentOfFirst(cards));
    ReadMassesPerCard(*q, [&](int cardId, double mass) {
        if (const TBdoKpoPtr card = SummedCard(cards, cardId, true))
            card->ProducedMass = mass;
    });
}

void TBdoKpoDB::SumZseieRecordedMassByKpo(const TBdoKpoList &cards)
{
    TPooledQuery q;
    // A narrower set than the recorded mass: "bdo_keok_element" and "kezseie_managed" are not
    // read, and the first source must have a "zseie_id". No window is applied, so the statement
    // has no date parameters to bind.
    q->SetSQL(KpoSumPerCard({
        KpoLinkedEntries("bdo_keo_element", "bdo_keo_element_id", QStringLiteral(R"( AND ke."zseie_id" IS NOT NULL)")),
        KpoLinkedZseieEntries(),
    }));
    q->ParamByName("department_id").SetInteger(KpoDepartmentOfFirst(cards));
    const bool idsRise = IdsRiseStrictly(cards);
    ReadMassesPerCard(*q, [&](int cardId, double mass) {
        if (const TBdoKpoPtr card = SummedCard(cards, cardId, idsRise))
            card->ZseieRecordedMass = mass;
    });
}

// ---------------------------------------------------------------- monthly sheet

TMonthlyTransferSums TBdoKpoDB::ListMonthlyKpoSums()
{
    TPooledQuery q;
    // The database does the summing here, on "corrected_mass" and not "mass". Role 1 is excluded,
    // so a carrier's cards do not enter the sheet.
    q->SetSQL(
        QStringLiteral(R"(SELECT "wastecode_id", EXTRACT(MONTH FROM "transport_date") AS "month", "status", "role",)"
                       R"( SUM("corrected_mass") AS "mass" FROM "bdo_kpo" WHERE "department_id"=:department_id)"
                       R"( AND "period_id"=:period_id AND "role" IN (0, 2) AND "status" IN (0, 4, 7) AND "deleted"=0)"
                       R"( GROUP BY "wastecode_id", EXTRACT(MONTH FROM "transport_date"), "status", "role")"
                       R"( ORDER BY "month", "wastecode_id")"));
    q->ParamByName("department_id").SetInteger(CurrentDepartmentId());
    q->ParamByName("period_id").SetInteger(CurrentPeriodId());
    return ReadMonthlyTransferSums(*q, false);
}

// ---------------------------------------------------------------- synchronisation times

TBdoKpoUpdateTimePtr TBdoKpoDB::FindKpoUpdateTime(int role, const TDepartmentPtr &department)
{
    const bool companyWide = CompanyWide(role);
    TPooledQuery q;
    // Company, period and department are not selected; they are filled in below. If several live
    // records match, the lowest id wins.
    q->SetSQL(QStringLiteral(R"(SELECT "id", "role", "date" FROM "bdo_kpo_update_time")"
                             R"( WHERE "company_id"=:company_id AND "period_id"=:period_id AND "role"=:role)"
                             R"( AND "deleted"=0)") +
              (companyWide ? QString() : QStringLiteral(R"( AND "department_id"=:department_id)")) +
              QStringLiteral(R"( ORDER BY "id" ROWS 1)"));
    q->ParamByName("company_id").SetInteger(CurrentCompanyId());
    q->ParamByName("period_id").SetInteger(CurrentPeriodId());
    q->ParamByName("role").SetInteger(role);
    if (!companyWide)
        q->ParamByName("department_id").SetInteger(IdOf(department));
    q->Open();
    // No record for this role and period yields null, which the caller must handle before using
    // the time.
    if (q->Eof())
        return nullptr;
    auto time = std::make_shared<TBdoKpoUpdateTime>();
    BdoKpoUpdateTimeTable().Read(*q, *time);
    // These beans come from the same context the query was bound with, so they agree with the row.
    // The department is the caller's, even for the carrier role, where it took no part in the
    // search.
    time->company = WorkingContext().CurrentCompany;
    time->period = WorkingContext().CurrentPeriod;
    time->department = department;
    return time;
}

void TBdoKpoDB::StoreKpoUpdateTime(const TBdoKpoUpdateTimePtr &time)
{
    // To move an existing time, store the bean FindKpoUpdateTime returned with its date changed:
    // its id leads to an update, whereas a new bean without an id inserts another row.
    StoreMirrorRow(BdoKpoUpdateTimeTable(), time);
}
