/*
 * Holds the SQL of the local card mirror and of its update times. Two static bean tables map the
 * columns, and both the SELECT texts and the shared mirror helpers for loading, storing and
 * deleting work from them. Card lists pass through ReadListedKpok, which runs the caller's query
 * and then fills in the references. Summaries such as counts, masses and stamps use their own SQL
 * and read plain values. Company, department and period mostly come from the working context, so
 * these have to be set before a call. Role and mode decide whether a query covers the whole
 * company or one department.
 */
#include "BdoKpokDBUnit.h"

#include "AppErrors.h"
#include "BdoKpoMirrorColumns.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansStatistics.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "MappedServiceTables.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"

#include <QHash>
#include <algorithm>

namespace {

const TBeanTable<TBdoKpok> &BdoKpokTable()
{
    using T = TBeanTable<TBdoKpok>;
    // Built once, on the first call. The lambda is there because the columns shared with KPO cards
    // have to be joined with the five of this table before the constant can be constructed.
    static const T table("bdo_kpok", [] {
        std::vector<TBeanColumn> columns = CommonKpoColumns<TBdoKpok>();
        columns.insert(columns.end(), {
                                          T::Column<&TBdoKpok::mode>("mode", bcfInsertOnly),
                                          T::Column<&TBdoKpok::commune>("commune_id"),
                                          T::Column<&TBdoKpok::commune_area>("commune_area"),
                                          T::Column<&TBdoKpok::contract_kind>("contract_kind"),
                                          T::Column<&TBdoKpok::settled_status>("settled_status"),
                                      });
        return columns;
    }());
    return table;
}

const TBeanTable<TBdoKpokUpdateTime> &BdoKpokUpdateTimeTable()
{
    using T = TBeanTable<TBdoKpokUpdateTime>;
    // The fields that say whose time this is are marked insert-only; apart from the key, the date
    // is the one column without that mark.
    static const T table("bdo_kpok_update_time",
                         {
                             T::Key<&TBdoKpokUpdateTime::Id>("id"),
                             T::Column<&TBdoKpokUpdateTime::company>("company_id", bcfInsertOnly),
                             T::Column<&TBdoKpokUpdateTime::department>("department_id", bcfInsertOnly),
                             T::Column<&TBdoKpokUpdateTime::period>("period_id", bcfInsertOnly),
                             T::Column<&TBdoKpokUpdateTime::role>("role", bcfInsertOnly),
                             T::Column<&TBdoKpokUpdateTime::mode>("mode", bcfInsertOnly),
                             T::Column<&TBdoKpokUpdateTime::date>("date"),
                         });
    return table;
}

// Id of the given department, or of the current one when it is null. Only ListKpokStamps and
// EarliestModificationTime fall back like this; FindBdoKpokByBdoId and FindKpokUpdateTime use the
// department they are given, so their callers have to choose it.
int DepartmentOr(const TDepartmentPtr &department)
{
    return department ? department->Id : IdOf(WorkingContext().CurrentDepartment);
}

} // namespace

TMappedTables BdoKpokMappedTables()
{
    return {MappedTable(BdoKpokTable()), MappedTable(BdoKpokUpdateTimeTable())};
}

// Listed cards: new beans with their references, no department.
TBdoKpokList TBdoKpokDB::ReadListedKpok(const std::function<void(TFbQuery &)> &prepare)
{
    SLOWDOWN_PROBE("TBdoKpokDB::ReadListedKpok");
    TBdoKpokList cards;
    {
        // The inner block gives the query up before the loop below starts, so the lookups made for
        // each card do not run inside a read that is still open.
        TPooledQuery q;
        prepare(*q);
        q->Open();
        BdoKpokTable().ReadAll(*q, cards);
    }
    for (const TBdoKpokPtr &card : cards) {
        ResolveKpoReferences(*card, TKpoRead::Listed);
        card->department = nullptr;
        // Of the commune read with the row only the Id is used; the looked-up commune takes its
        // place. A card with no commune stays without one.
        card->commune = card->commune ? FindCommuneById(card->commune->Id) : nullptr;
    }
    return cards;
}

void TBdoKpokDB::StoreBdoKpok(const TBdoKpokPtr &card)
{
    // The cuts change the caller's own card, not a copy, so after the store it holds the shortened
    // texts. A car number of 300 characters, for example, comes back with its first 255.
    CutKpoTexts(*card);
    card->car_number.truncate(255);
    StoreMirrorRow(BdoKpokTable(), card);
}

void TBdoKpokDB::DeleteBdoKpok(const TBdoKpok &card)
{
    DeleteMirrorRow(BdoKpokTable().Table(), card.Id);
}

void TBdoKpokDB::LoadBdoKpok(TBdoKpok &card)
{
    // The load fills the card from its row, so the mode the caller set is kept aside and put back
    // afterwards. The card leaves with the mode it came with, whatever the row holds.
    const int mode = card.mode;
    LoadMirrorRow(BdoKpokTable(), card);
    card.mode = mode;
    card.commune = card.commune ? FindCommuneById(card.commune->Id) : nullptr;
}

TBdoKpokList TBdoKpokDB::ListBdoKpok(int role, int mode, int status, int month)
{
    SLOWDOWN_PROBE("TBdoKpokDB::ListBdoKpok");
    AppendLogLine(QStringLiteral("Start loading BDO KPOK"));
    // Despite its name this column does not sort the query; it is the date the month filter looks
    // at, and SortCardsByListDate does the sorting after the read. Status 7 with month 3 filters
    // on the transport date in March, status 1 with month 3 on the planned date.
    const QString order = status > 1 ? QStringLiteral("\"transport_date\"") : QStringLiteral("\"planned_date\"");
    // This flag picks both the owner column in the SQL and the id bound to :owner further down.
    // The two choices must stay in step, or a department's id would be compared with company ids.
    const bool companyWide = KpokCompanyWide(role, mode);
    QString sql = BdoKpokTable().SelectSql() +
                  (companyWide ? QStringLiteral(R"( WHERE "company_id"=:owner)")
                               : QStringLiteral(R"( WHERE "department_id"=:owner)")) +
                  // Flags of a few values "+0", read through no index: the engine's index
                  // statistics stay as the indexes were made on the empty tables, and it
                  // chose the indexes of the deletion, role and status over the department's,
                  // reading every department's cards of the status (a department of 1 000
                  // cards of a status among 11 000: 11 500 pages fetched against 1 100).
                  QStringLiteral(R"( AND "period_id"=:period_id AND "deleted"+0=0 AND "role"+0=:role)"
                                 R"( AND "mode"+0=:mode AND "status"=:status)");
    // Month 0 lists the whole period. With a month given, a card whose date is null drops out, as
    // the comparison with null is never true.
    if (month > 0)
        sql += QStringLiteral(" AND EXTRACT(MONTH FROM %1)=:month").arg(order);
    TBdoKpokList cards = ReadListedKpok([&](TFbQuery &q) {
        q.SetSQL(sql);
        q.ParamByName("owner").SetInteger(companyWide ? IdOf(WorkingContext().CurrentCompany)
                                                      : IdOf(WorkingContext().CurrentDepartment));
        q.ParamByName("period_id").SetInteger(IdOf(WorkingContext().CurrentPeriod));
        q.ParamByName("role").SetInteger(role);
        q.ParamByName("mode").SetInteger(mode);
        q.ParamByName("status").SetInteger(status);
        // Bound under the same condition that added the text, since the parameter exists in the
        // SQL only then.
        if (month > 0)
            q.ParamByName("month").SetInteger(month);
    });
    SortCardsByListDate(cards, status);
    AppendLogLine(QStringLiteral("End loading BDO KPOK"));
    return cards;
}

TBdoKpokPtr TBdoKpokDB::FindBdoKpokByBdoId(const QString &bdoId, int role, const TDepartmentPtr &department)
{
    // For role 2 the same BDO id is looked for within the given department only; for other roles
    // the whole company is searched and the department argument is not used.
    const bool perDepartment = role == 2;
    const TBdoKpokList cards = ReadListedKpok([&](TFbQuery &q) {
        // Should several live cards share the BDO id, the lowest Id wins: of cards 12 and 40 the
        // answer is 12. The order makes the result the same on each call, which ROWS 1 alone would
        // not promise.
        q.SetSQL(BdoKpokTable().SelectSql() +
                 QStringLiteral(R"( WHERE "company_id"=:company_id AND "bdo_id"=:bdo_id AND "role"=:role)"
                                R"( AND "deleted"=0)") +
                 (perDepartment ? QStringLiteral(R"( AND "department_id"=:department_id)") : QString()) +
                 QStringLiteral(R"( ORDER BY "id" ROWS 1)"));
        q.ParamByName("company_id").SetInteger(IdOf(WorkingContext().CurrentCompany));
        q.ParamByName("bdo_id").SetString(bdoId);
        q.ParamByName("role").SetInteger(role);
        if (perDepartment)
            q.ParamByName("department_id").SetInteger(IdOf(department));
    });
    // The card comes through ReadListedKpok, so its references are filled in but its department is
    // null, even when the search was made by department.
    return cards.empty() ? nullptr : cards.front();
}

TBdoKpokBasicDataList TBdoKpokDB::ListKpokStamps(const TKpoMirrorSearch &search)
{
    const bool perDepartment = search.Role == 2;
    TPooledQuery q;
    // A card is listed when either its transport date or its planned date lies in the range, so
    // one not yet transported is still found by its plan. The brackets around the OR keep the
    // company, role, mode and deletion conditions in force for both dates.
    q->SetSQL(QStringLiteral(R"(SELECT "id", "bdo_id", "role", "mode", "status", "version", "last_modification_time")"
                             R"( FROM "bdo_kpok" WHERE "company_id"=:company_id AND "role"=:role AND "mode"=:mode)"
                             R"( AND "deleted"=0 AND (("transport_date">=:date_from AND "transport_date"<=:date_to))"
                             R"( OR ("planned_date">=:date_from AND "planned_date"<=:date_to)))") +
              (perDepartment ? QStringLiteral(R"( AND "department_id"=:department_id)") : QString()));
    q->ParamByName("company_id").SetInteger(IdOf(WorkingContext().CurrentCompany));
    q->ParamByName("role").SetInteger(search.Role);
    q->ParamByName("mode").SetInteger(search.Mode);
    q->ParamByName("date_from").SetDateTime(search.DateFrom);
    // The whole last day, as for KPO cards: a card transported on it after
    // midnight must not be missed by the comparison.
    q->ParamByName("date_to").SetDateTime(search.DateTo.addDays(1));
    if (perDepartment)
        q->ParamByName("department_id").SetInteger(DepartmentOr(search.Department));
    q->Open();
    TBdoKpokBasicDataList result;
    for (; !q->Eof(); q->Next()) {
        // A stamp carries just the id, state and version of a card, enough to compare without
        // building full cards and looking up their references.
        auto stamp = std::make_shared<TBdoKpokBasicData>();
        stamp->Id = q->FieldByName("id").AsInteger();
        stamp->bdo_id = q->FieldByName("bdo_id").AsString();
        stamp->role = q->FieldByName("role").AsInteger();
        stamp->mode = q->FieldByName("mode").AsInteger();
        stamp->status = q->FieldByName("status").AsInteger();
        stamp->version = q->FieldByName("version").AsInteger();
        stamp->last_modification_time = q->FieldByName("last_modification_time").AsDateTime();
        result.push_back(stamp);
    }
    return result;
}

// Counts live cards of all roles, modes and statuses together. Both ids come from the caller, so a
// department or period other than the current one can be counted.
int TBdoKpokDB::CountKpok(int departmentId, int periodId)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT COUNT(*) AS "n" FROM "bdo_kpok" WHERE "department_id"=:department_id)"
                             R"( AND "period_id"=:period_id AND "deleted"=0)"));
    q->ParamByName("department_id").SetInteger(departmentId);
    q->ParamByName("period_id").SetInteger(periodId);
    q->Open();
    return q->FieldByName("n").AsInteger();
}

QDateTime TBdoKpokDB::EarliestModificationTime(const TKpoMirrorSearch &search, int status)
{
    TPooledQuery q;
    // Only the transport date is tested here, unlike in ListKpokStamps, so a card without one
    // never sets the earliest time.
    q->SetSQL(QStringLiteral(R"(SELECT MIN("last_modification_time") AS "earliest" FROM "bdo_kpok")"
                             R"( WHERE "department_id"=:department_id AND "role"=:role AND "mode"=:mode)"
                             R"( AND "status"=:status AND "deleted"=0)"
                             R"( AND "transport_date">=:date_from AND "transport_date"<=:date_to)"));
    q->ParamByName("department_id").SetInteger(DepartmentOr(search.Department));
    q->ParamByName("role").SetInteger(search.Role);
    q->ParamByName("mode").SetInteger(search.Mode);
    q->ParamByName("status").SetInteger(status);
    q->ParamByName("date_from").SetDateTime(search.DateFrom);
    q->ParamByName("date_to").SetDateTime(search.DateTo);
    q->Open();
    // An aggregate without GROUP BY gives exactly one row, so no check for the end is needed. When
    // no card matches, the value in that row is null.
    return q->FieldByName("earliest").AsDateTime();
}

TBdoKpokUpdateTimePtr TBdoKpokDB::FindKpokUpdateTime(int role, int mode, const TDepartmentPtr &department)
{
    const bool companyWide = KpokCompanyWide(role, mode);
    TPooledQuery q;
    // Of several live rows for the same owner, role and mode the one with the lowest id is used,
    // so repeated calls settle on the same row.
    q->SetSQL(QStringLiteral(R"(SELECT "id", "role", "date" FROM "bdo_kpok_update_time")"
                             R"( WHERE "company_id"=:company_id AND "period_id"=:period_id AND "role"=:role)"
                             R"( AND "mode"=:mode AND "deleted"=0)") +
              (companyWide ? QString() : QStringLiteral(R"( AND "department_id"=:department_id)")) +
              QStringLiteral(R"( ORDER BY "id" ROWS 1)"));
    q->ParamByName("company_id").SetInteger(IdOf(WorkingContext().CurrentCompany));
    q->ParamByName("period_id").SetInteger(IdOf(WorkingContext().CurrentPeriod));
    q->ParamByName("role").SetInteger(role);
    q->ParamByName("mode").SetInteger(mode);
    if (!companyWide)
        q->ParamByName("department_id").SetInteger(IdOf(department));
    q->Open();
    if (q->Eof())
        return nullptr;
    auto time = std::make_shared<TBdoKpokUpdateTime>();
    BdoKpokUpdateTimeTable().Read(*q, *time);
    // The query reads only the id, role and date; the other fields are set from the values it was
    // filtered by. In the company-wide case the department was no filter, so the bean carries the
    // caller's department, which need not be the one in the row.
    time->company = WorkingContext().CurrentCompany;
    time->period = WorkingContext().CurrentPeriod;
    time->department = department;
    time->mode = mode;
    return time;
}

void TBdoKpokDB::StoreKpokUpdateTime(const TBdoKpokUpdateTimePtr &time)
{
    StoreMirrorRow(BdoKpokUpdateTimeTable(), time);
}

// ---------------------------------------------------------------- communes

std::vector<TWastecodeCommune> TBdoKpokDB::ListKpokWasteCodeCommunes()
{
    // The ids are gathered first and turned into beans after the query is given up, as in
    // ReadListedKpok.
    std::vector<std::pair<int, int>> ids;
    {
        TPooledQuery q;
        // Three groups of cards count: role 2 of the current department, role 0 with mode 0 of the
        // whole company, and role 0 with mode 1 of the current department. DISTINCT gives each
        // pair of waste code and commune once, however many cards share it. Cards without a
        // commune are left out, so each pair has a commune id to look up.
        q->SetSQL(QStringLiteral(
            R"(SELECT DISTINCT "wastecode_id", "commune_id" FROM "bdo_kpok" WHERE "company_id"=:company_id)"
            R"( AND (("department_id"=:department_id AND "role"=2) OR ("mode"=0 AND "role"=0))"
            R"( OR ("department_id"=:department_id AND "role"=0 AND "mode"=1)))"
            R"( AND "period_id"=:period_id AND "deleted"=0 AND "status" IN (0, 4, 7) AND "commune_id" IS NOT NULL)"));
        q->ParamByName("company_id").SetInteger(IdOf(WorkingContext().CurrentCompany));
        q->ParamByName("department_id").SetInteger(IdOf(WorkingContext().CurrentDepartment));
        q->ParamByName("period_id").SetInteger(IdOf(WorkingContext().CurrentPeriod));
        q->Open();
        for (; !q->Eof(); q->Next())
            ids.emplace_back(q->FieldByName("wastecode_id").AsInteger(), q->FieldByName("commune_id").AsInteger());
    }
    std::vector<TWastecodeCommune> pairs;
    for (const auto &[wastecodeId, communeId] : ids)
        pairs.push_back({CachedWasteCode(wastecodeId), FindCommuneById(communeId)});
    return pairs;
}

TBdoKpokList TBdoKpokDB::ListCollectedKpokWithoutCommune(int role)
{
    AppendLogLine(QStringLiteral("Start loading BDO KPOK"));
    // Role 2 is limited to the current department, other roles take the whole company. As in
    // ListBdoKpok, the owner column and the id bound to it depend on the same flag.
    const bool perDepartment = role == 2;
    TBdoKpokList cards = ReadListedKpok([&](TFbQuery &q) {
        q.SetSQL(BdoKpokTable().SelectSql() +
                 (perDepartment ? QStringLiteral(R"( WHERE "department_id"=:owner)")
                                : QStringLiteral(R"( WHERE "company_id"=:owner)")) +
                 QStringLiteral(R"( AND "period_id"=:period_id AND "deleted"=0 AND "role"=:role AND "mode"=0)"
                                R"( AND "commune_id" IS NULL)"));
        q.ParamByName("owner").SetInteger(perDepartment ? IdOf(WorkingContext().CurrentDepartment)
                                                        : IdOf(WorkingContext().CurrentCompany));
        q.ParamByName("period_id").SetInteger(IdOf(WorkingContext().CurrentPeriod));
        q.ParamByName("role").SetInteger(role);
    });
    AppendLogLine(QStringLiteral("End loading BDO KPOK"));
    return cards;
}

TCommunalBdoStatsList TBdoKpokDB::ListCommunalBdoStats(const QDate &dateFrom, const QDate &dateTo)
{
    // Holds one summed group as plain ids, so that the communes and waste codes can be looked up
    // once the query is closed.
    struct TRow
    {
        int communeId, wastecodeId, settledStatus;
        double mass;
    };
    std::vector<TRow> rows;
    {
        TPooledQuery q;
        // Each card adds one of two masses: the corrected one when use_fixed_mass is 0, the fixed
        // one otherwise. A card with corrected mass 1.5 and flag 0 and a card with fixed mass 2.0
        // and flag 1 give 3.5 together. Canceled cards are left out, as well as deleted ones.
        q->SetSQL(QStringLiteral(
            R"(SELECT bk."commune_id", bk."wastecode_id", bk."settled_status",)"
            R"( SUM(CASE WHEN bk."use_fixed_mass"=0 THEN bk."corrected_mass" ELSE bk."fixed_mass" END) AS "mass")"
            R"( FROM "bdo_kpok" bk WHERE bk."company_id"=:company_id AND bk."role"=0 AND bk."mode"=0)"
            R"( AND bk."status" IN (4, 7) AND bk."transport_date">=:date_from AND bk."transport_date"<:date_to)"
            R"( AND bk."deleted"=0 AND bk."canceled"=0)"
            R"( GROUP BY bk."commune_id", bk."wastecode_id", bk."settled_status")"));
        q->ParamByName("company_id").SetInteger(IdOf(WorkingContext().CurrentCompany));
        q->ParamByName("date_from").SetDate(dateFrom);
        // From the midnight that starts the first day to the one that ends
        // the last: a card at either midnight counts on one day only.
        q->ParamByName("date_to").SetDate(dateTo.addDays(1));
        q->Open();
        for (; !q->Eof(); q->Next())
            rows.push_back({q->FieldByName("commune_id").AsInteger(), q->FieldByName("wastecode_id").AsInteger(),
                            q->FieldByName("settled_status").AsInteger(), q->FieldByName("mass").AsDouble()});
    }
    TCommunalBdoStatsList lines;
    for (const TRow &row : rows) {
        const TCommunePtr commune = FindCommuneById(row.communeId);
        const TWasteCodePtr wastecode = CachedWasteCode(row.wastecodeId);
        // The SQL groups by settled status too, so one commune and waste code can come in several
        // rows, which are gathered here into one line. The comparison is between pointers, not
        // ids: it relies on the lookups giving the same object for the same id.
        auto line = std::find_if(lines.begin(), lines.end(), [&](const TCommunalBdoStatsPtr &l) {
            return l->commune == commune && l->wastecode == wastecode;
        });
        if (line == lines.end()) {
            auto added = std::make_shared<TCommunalBdoStats>();
            added->commune = commune;
            added->wastecode = wastecode;
            // Inserting may move the list's storage, so the old iterator must not be used again;
            // insert answers one that points at the new line.
            line = lines.insert(lines.end(), added);
        }
        // The status chooses which mass of the line grows. Rows of one pair with status 0 and mass
        // 2.0, status 1 and mass 5.0, status 2 and mass 1.0 end as one line with 2.0 unspecified,
        // 5.0 inhabited and 1.0 uninhabited.
        switch (row.settledStatus) {
        case 0:
            (*line)->UnspecifiedMass += row.mass;
            break;
        case 1:
            (*line)->InhabitedMass += row.mass;
            break;
        case 2:
            (*line)->UninhabitedMass += row.mass;
            break;
        default:
            break; // another kind of property counts nowhere
        }
    }
    return lines;
}

// ---------------------------------------------------------------- masses per card

void TBdoKpokDB::SumRecordedMassByKpok(const TBdoKpokList &cards)
{
    SLOWDOWN_PROBE("TBdoKpokDB::SumRecordedMassByKpok");
    // The cards by id: a walk of the list per summed row grew with the square of the register.
    QHash<int, TBdoKpok *> byId;
    byId.reserve(qsizetype(cards.size()));
    // Each mass starts again from 0, so calling this twice on the same cards does not double it.
    // The hash holds bare pointers, which stay valid because the caller's list keeps the cards
    // alive. If two beans in the list share an Id, the later one replaces the earlier in the hash
    // and alone receives the mass.
    for (const TBdoKpokPtr &card : cards) {
        card->RecordedMass = 0;
        byId.insert(card->Id, card.get());
    }
    // The window is worked out from the listed cards and limits the register entries read below.
    // Both its ends are compared strictly, so an entry dated exactly at either end is not summed.
    const TRecordedMassWindow window = RecordedMassWindowOf(cards);
    AppendLogLine(QStringLiteral("Start loading KEOK MASS"));
    struct TPart
    {
        const char *label;
        QString sql;
    };
    // One text serves two registers: %1 is the element table and %2 the column of keo_element that
    // points to it. Each of the three masses falls back to 0 on its own, because a sum with a null
    // in it is null: 2.5, null and 0.5 must give 3.0.
    const QString registerEntries =
        QStringLiteral(R"(SELECT be."bdo_kpok_id" AS "card_id", COALESCE(ke."received_mass", 0))"
                       R"( + COALESCE(ke."given_mass", 0) + COALESCE(ke."community_mass", 0) AS "mass")"
                       R"( FROM "keo_element" ke JOIN "keo" k ON k."id"=ke."keo_id" JOIN "%1" be ON be."id"=ke."%2")"
                       R"( WHERE ke."deleted"=0 AND k."department_id"=:department_id AND be."bdo_kpok_id" IS NOT NULL)"
                       R"( AND be."date">:window_start AND be."date"<:window_end)");
    // The three queries name their columns card_id and mass and take the same three parameters,
    // which lets one loop bind and read them all. A further source has to keep to those names. The
    // last one takes its date from the collected entry itself, the first two from the linked
    // element.
    const TPart parts[] = {
        {"KEOK ", registerEntries.arg(QLatin1String("bdo_keok_element"), QLatin1String("bdo_keok_element_id"))},
        {"KEO ", registerEntries.arg(QLatin1String("bdo_keo_element"), QLatin1String("bdo_keo_element_id"))},
        {"KEZ ", QStringLiteral(R"(SELECT bz."bdo_kpok_id" AS "card_id", kc."mass" AS "mass")"
                                R"( FROM "kezseie_collected" kc JOIN "kezseie" kz ON kz."id"=kc."kezseie_id")"
                                R"( JOIN "bdo_kez_zseie_element" bz ON bz."id"=kc."bdo_kez_zseie_element_id")"
                                R"( WHERE kc."deleted"=0 AND kz."department_id"=:department_id)"
                                R"( AND bz."bdo_kpok_id" IS NOT NULL AND kc."date">:window_start)"
                                R"( AND kc."date"<:window_end)")},
    };
    for (const TPart &part : parts) {
        TPooledQuery q;
        q->SetSQL(part.sql);
        q->ParamByName("department_id").SetInteger(IdOf(WorkingContext().CurrentDepartment));
        // An empty window binds no dates, and no entry lies strictly inside it.
        q->ParamByName("window_start").SetDateTime(window.IsEmpty() ? QDateTime() : window.start);
        q->ParamByName("window_end").SetDateTime(window.IsEmpty() ? QDateTime() : window.end);
        // Masses are added across all three sources: 1.2 from one and 0.8 from another leave 2.0
        // on the card. The queries do not filter by the listed cards, so rows of other cards turn
        // up as well; the hash gives a null pointer for those and they are passed over. The answer
        // of the read is used only for the log.
        const int rows = ReadMassesPerCard(*q, [&](int cardId, double mass) {
            if (TBdoKpok *card = byId.value(cardId))
                card->RecordedMass += mass;
        });
        AppendLogLine(QStringLiteral("Reading ") + QLatin1String(part.label) + QString::number(rows));
    }
    AppendLogLine(QStringLiteral("End loading KEO MASS"));
}

// ---------------------------------------------------------------- monthly sheet

TMonthlyTransferSums TBdoKpokDB::ListMonthlyKpokSums()
{
    TPooledQuery q;
    // One row comes back for each combination of waste code, month, status, role and mode: two
    // cards of the same combination with 1.0 and 2.5 become one row of 3.5. The corrected mass is
    // summed whatever use_fixed_mass says, unlike in ListCommunalBdoStats. Cards with no transport
    // date fall into groups whose month is null.
    q->SetSQL(QStringLiteral(
        R"(SELECT "wastecode_id", EXTRACT(MONTH FROM "transport_date") AS "month", "status", "role", "mode",)"
        R"( SUM("corrected_mass") AS "mass" FROM "bdo_kpok" WHERE "department_id"=:department_id)"
        R"( AND "period_id"=:period_id AND "role" IN (0, 2) AND "status" IN (0, 4, 7) AND "deleted"=0)"
        R"( GROUP BY "wastecode_id", EXTRACT(MONTH FROM "transport_date"), "status", "role", "mode")"
        R"( ORDER BY "month", "wastecode_id")"));
    q->ParamByName("department_id").SetInteger(IdOf(WorkingContext().CurrentDepartment));
    q->ParamByName("period_id").SetInteger(IdOf(WorkingContext().CurrentPeriod));
    return ReadMonthlyTransferSums(*q, true);
}
