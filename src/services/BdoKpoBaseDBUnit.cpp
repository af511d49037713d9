/*
 * Looks up communes with their poviat and voivodship, and holds the steps shared by the card
 * mirrors: resolving references, cutting texts, marking rows deleted and reading mass sums. The
 * commune lookups fill two lists that live as long as the data object and are not refreshed, so
 * later changes in the tables are not seen. ResolveKpoReferences replaces the references read with
 * a card by the shared cached beans where there are any. The functions that read sums expect a
 * query with its SQL and parameters already set, and open it themselves.
 */
#include "BdoKpoBaseDBUnit.h"

#include "AppErrors.h"
#include "BdoCompanyBFUnit.h"
#include "BdoKpoMirrorColumns.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "ContrahentBFUnit.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "SlowdownProbe.h"

#include <functional>
#include <unordered_map>

namespace {

// The condition becomes part of the SQL text, so callers pass a fixed one and set its value as a
// parameter through `bind`. Only the first row is read.
TCommunePtr ReadCommuneWhere(const QString &where, const std::function<void(TFbQuery &)> &bind)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT "id", "name", "teryt", "kind" FROM "adm_commune" WHERE )") + where);
    bind(*q);
    q->Open();
    if (q->Eof())
        return nullptr;
    auto commune = std::make_shared<TCommune>();
    commune->Id = q->FieldByName("id").AsInteger();
    commune->name = q->FieldByName("name").AsString();
    commune->teryt = q->FieldByName("teryt").AsString();
    commune->kind = q->FieldByName("kind").AsInteger();
    return commune;
}

} // namespace

// The empty commune that ReadCommune makes for an unknown id is kept too, so such an id is queried
// once per data object.
TCommunePtr TBdoKpoBaseDB::FindCommuneById(int id)
{
    if (id == 0)
        return nullptr;
    for (const TCommunePtr &commune : m_communes)
        if (commune->Id == id)
            return commune;
    TCommunePtr commune = ReadCommune(id);
    m_communes.push_back(commune);
    return commune;
}

// Shares its list with FindCommuneById, so a commune first read by id is found here without a
// query.
TCommunePtr TBdoKpoBaseDB::FindCommuneByTeryt(const QString &teryt)
{
    if (teryt.isEmpty())
        return nullptr;
    for (auto it = m_communes.rbegin(); it != m_communes.rend(); ++it)
        if ((*it)->teryt.text() == teryt)
            return *it;
    TCommunePtr commune = ReadCommuneByTeryt(teryt);
    // A null entry must not get into the list, as the loops of both lookups dereference each
    // entry.
    if (commune)
        m_communes.push_back(commune);
    return commune;
}

TCommunePtr TBdoKpoBaseDB::ReadCommune(int id)
{
    TCommunePtr commune =
        ReadCommuneWhere(QStringLiteral(R"("id"=:id)"), [id](TFbQuery &q) { q.ParamByName("id").SetInteger(id); });
    if (!commune) {
        commune = std::make_shared<TCommune>();
        commune->Id = id;
    }
    return commune;
}

TCommunePtr TBdoKpoBaseDB::ReadCommuneByTeryt(const QString &teryt)
{
    return ReadCommuneWhere(QStringLiteral(R"("teryt"=:teryt)"),
                            [&teryt](TFbQuery &q) { q.ParamByName("teryt").SetString(teryt); });
}

TCommuneSeat TBdoKpoBaseDB::SeatOfCommune(const TCommunePtr &commune)
{
    if (!commune)
        return {};
    for (const auto &[id, seat] : m_seats)
        if (id == commune->Id)
            return seat;
    TCommuneSeat seat;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral(R"(SELECT p."id", p."name", p."voivodship_id" FROM "adm_commune" c)"
                                 R"( JOIN "adm_poviat" p ON p."id"=c."poviat_id" WHERE c."id"=:id)"));
        q->ParamByName("id").SetInteger(commune->Id);
        q->Open();
        // The join gives no row for a commune without a poviat, and the seat then stays empty.
        if (!q->Eof()) {
            seat.poviat = std::make_shared<TPoviat>();
            seat.poviat->Id = q->FieldByName("id").AsInteger();
            seat.poviat->name = q->FieldByName("name").AsString();
            seat.voivodship = CachedVoivodship(q->FieldByName("voivodship_id").AsInteger());
        }
    }
    // An empty seat is kept as well, so the query is not repeated for that commune.
    m_seats.emplace_back(commune->Id, seat);
    return seat;
}

// ================================================================ shared by the mirrors

namespace {

template <typename T> void KeepCached(std::shared_ptr<T> &reference, const std::vector<std::shared_ptr<T>> &cache)
{
    // A reference no cache holds keeps its id, so saving the card again does
    // not wipe it.
    if (reference)
        if (auto cached = BeanWithId(cache, reference->Id))
            reference = cached;
}

// The contractor is loaded before its departments are searched. No contractor, or an id of 0 or
// below, gives null without loading anything.
TContrahentDepPtr DepartmentOfContrahent(const TContrahentPtr &contrahent, int departmentId)
{
    if (!contrahent || departmentId <= 0)
        return nullptr;
    ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
    return BeanWithId(contrahent->departments, departmentId);
}

TBdoCompanyPtr BdoCompanyOf(const QString &bdoId)
{
    return ServiceInstance<TBdoCompanyBF>()->FindBdoCompanyByBdoId(bdoId);
}

TBdoDepartmentPtr BdoPlaceOf(const QString &eupId)
{
    return ServiceInstance<TBdoCompanyBF>()->FindBdoDepartmentByEupId(eupId);
}

} // namespace

// The contractors are resolved before the contractor departments, because outside a list read
// these are searched through card.contrahent and card.sender.
void ResolveKpoReferences(TBdoKpoBase &card, TKpoRead read)
{
    const TWorkingContext &context = WorkingContext();
    // The waste codes take whatever the cache answers, unlike the KeepCached references, which
    // stay when the cache has no match.
    if (card.wastecode)
        card.wastecode = CachedWasteCode(card.wastecode->Id);
    if (card.revised_wastecode)
        card.revised_wastecode = CachedWasteCode(card.revised_wastecode->Id);
    if (read == TKpoRead::Listed) {
        // Only a card of the current company gets the shared bean; a card of another company keeps
        // the reference it was read with.
        if (card.company && context.CurrentCompany && card.company->Id == context.CurrentCompany->Id)
            card.company = context.CurrentCompany;
        KeepCached(card.period, CachedPeriodList());
        KeepCached(card.department, CachedCompanyDepartments());
    }
    const TContrahentList &contrahents = CachedContrahentList();
    KeepCached(card.contrahent, contrahents);
    KeepCached(card.sender, contrahents);
    KeepCached(card.carrier, contrahents);
    KeepCached(card.receiver_department, CachedCompanyDepartments());
    KeepCached(card.source_department, CachedCompanyDepartments());
    if (read == TKpoRead::Listed) {
        // A list read uses the flat department list, so it does not load a contractor for each
        // card.
        const TContrahentDepList &departments = CachedList<TContrahentDep>(clkContrahentDeps);
        KeepCached(card.contrahent_department, departments);
        KeepCached(card.sender_department, departments);
    } else {
        if (card.contrahent_department)
            if (auto found = DepartmentOfContrahent(card.contrahent, card.contrahent_department->Id))
                card.contrahent_department = found;
        if (card.sender_department)
            if (auto found = DepartmentOfContrahent(card.sender, card.sender_department->Id))
                card.sender_department = found;
    }
    // A card of status 0 gets its BDO firms and places only on a full read; otherwise those fields
    // stay as they were.
    if (read == TKpoRead::Full || card.status != 0) {
        card.sender_bdo_company = BdoCompanyOf(card.sender_company_id);
        card.carrier_bdo_company = BdoCompanyOf(card.carrier_company_id);
        card.receiver_bdo_company = BdoCompanyOf(card.receiver_company_id);
        card.sender_bdo_eup = BdoPlaceOf(card.sender_eup_id);
        card.receiver_bdo_eup = BdoPlaceOf(card.receiver_eup_id);
    }
}

// Changes the card itself, not a copy: remarks of 300 characters keep their first 255 in memory
// too. Shorter texts stay as they are.
void CutKpoTexts(TBdoKpoBase &card)
{
    card.bdo_id.truncate(50);
    card.ex_description.truncate(255);
    for (QString *user : {&card.approval_user, &card.confirmation_user, &card.acceptance_user, &card.rejected_user,
                          &card.transport_confiration_user, &card.withdrown_user, &card.revised_by})
        user->truncate(100);
    card.hazard_waste_reclass_desc.truncate(255);
    for (QString *id : {&card.sender_company_id, &card.sender_eup_id, &card.carrier_company_id,
                        &card.receiver_company_id, &card.receiver_eup_id})
        id->truncate(50);
    card.remarks.truncate(255);
}

// The row stays in the table and is only marked with -1. The table name is put into the SQL text
// because a parameter cannot stand for an identifier, so it must come from the code. It uses the
// update query, so the caller must have a write open.
void DeleteMirrorRow(QLatin1StringView table, int id)
{
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral(R"(UPDATE "%1" SET "deleted"=-1 WHERE "id"=:id)").arg(table));
    q.ParamByName("id").SetInteger(id);
    ExecSQLExpectingRow(q);
}

void ThrowMissingCard()
{
    throw EAppError(QStringLiteral("Karta przekazania odpadu nie istnieje w bazie danych."));
}

// The query must answer card_id and mass, and may give several rows per card in any order. Rows
// (7, 1.5), (9, 2.0), (7, 0.5) call `take` with (7, 2.0) and then (9, 2.0), and the answer is 2.
int ReadMassesPerCard(TFbQuery &q, const std::function<void(int cardId, double mass)> &take)
{
    SLOWDOWN_PROBE("ReadMassesPerCard");
    q.Open();
    const TFbField card = q.FieldByName("card_id");
    const TFbField mass = q.FieldByName("mass");
    // The sums in the order of their cards' first rows.
    std::unordered_map<int, std::size_t> sumOfCard;
    std::vector<std::pair<int, double>> sums;
    for (; !q.Eof(); q.Next()) {
        const int id = card.AsInteger();
        // For a new card the position stored is the current size of `sums`, which is where the
        // entry is appended next. For a known card nothing is inserted and `at` gives its earlier
        // position.
        const auto [at, added] = sumOfCard.try_emplace(id, sums.size());
        if (added)
            sums.emplace_back(id, 0.0);
        sums[at->second].second += mass.AsDouble();
    }
    // Called only after the last row was read, so `take` never runs in the middle of the reading.
    for (const auto &[id, sum] : sums)
        take(id, sum);
    return int(sums.size());
}

// Each row becomes one sum and nothing is added up here, so the grouping has to be done by the
// query.
TMonthlyTransferSums ReadMonthlyTransferSums(TFbQuery &q, bool withMode)
{
    q.Open();
    TMonthlyTransferSums sums;
    for (; !q.Eof(); q.Next()) {
        TMonthlyTransferSum sum;
        sum.month = q.FieldByName("month").AsInteger();
        sum.wastecodeId = q.FieldByName("wastecode_id").AsInteger();
        sum.wastecode = CachedWasteCode(sum.wastecodeId);
        sum.status = q.FieldByName("status").AsInteger();
        sum.role = q.FieldByName("role").AsInteger();
        // The mode column is asked for only when the caller says the query has one; otherwise the
        // mode is 0.
        sum.mode = withMode ? q.FieldByName("mode").AsInteger() : 0;
        sum.mass = q.FieldByName("mass").AsDouble();
        sums.push_back(sum);
    }
    return sums;
}
