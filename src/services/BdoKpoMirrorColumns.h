#pragma once

// The columns "bdo_kpo" and "bdo_kpok" share, and how a row read from either
// gets its references; only the two mirror data classes include this.

#include "BdoKpoBaseDBUnit.h"
#include "BeanTable.h"
#include "BeansBdo.h"
#include "BeansUtils.h"
#include "DataUtils.h"

#include <functional>
#include <vector>

template <typename Card> std::vector<TBeanColumn> CommonKpoColumns()
{
    using T = TBeanTable<Card>;
    using B = TBdoKpoBase;
    return {
        T::template Key<&B::Id>("id"),
        T::template Column<&B::company>("company_id", bcfInsertOnly),
        T::template Column<&B::department>("department_id", bcfInsertOnly),
        T::template Column<&B::period>("period_id", bcfInsertOnly),
        T::template Column<&B::role>("role", bcfInsertOnly),
        T::template Column<&B::number>("number"),
        T::template Column<&B::bdo_id>("bdo_id"),
        T::template Column<&B::status>("status"),
        T::template Column<&B::previous_status>("previous_status"),
        T::template Column<&B::version>("version"),
        T::template Column<&B::revision_number>("revision_number"),
        T::template Column<&B::last_modification_time>("last_modification_time"),
        T::template Column<&B::wastecode>("wastecode_id"),
        T::template Column<&B::is_ex>("is_ex"),
        T::template Column<&B::ex_description>("ex_description"),
        T::template Column<&B::mass>("mass"),
        T::template Column<&B::corrected_mass>("corrected_mass"),
        T::template Column<&B::use_fixed_mass>("use_fixed_mass"),
        T::template Column<&B::fixed_mass>("fixed_mass"),
        T::template Column<&B::canceled>("canceled"),
        T::template Column<&B::planned_date>("planned_date"),
        T::template Column<&B::approved_date>("approved_date"),
        T::template Column<&B::transport_date>("transport_date"),
        T::template Column<&B::confirmation_date>("confirmation_date"),
        T::template Column<&B::accepted_date>("accepted_date"),
        T::template Column<&B::rejection_date>("rejection_date"),
        T::template Column<&B::transport_confiration_date>("transport_confiration_date"),
        T::template Column<&B::withdrowal_date>("withdrowal_date"),
        T::template Column<&B::approval_user>("approval_user"),
        T::template Column<&B::confirmation_user>("confirmation_user"),
        T::template Column<&B::acceptance_user>("acceptance_user"),
        T::template Column<&B::rejected_user>("rejected_user"),
        T::template Column<&B::transport_confiration_user>("transport_confiration_user"),
        T::template Column<&B::withdrown_user>("withdrown_user"),
        T::template Column<&B::is_revised>("is_revised"),
        T::template Column<&B::revised_at>("revised_at"),
        T::template Column<&B::revised_by>("revised_by"),
        T::template Column<&B::revised_wastecode>("revised_wastecode_id"),
        T::template Column<&B::revised_mass>("revised_mass"),
        T::template Column<&B::hazard_waste_reclass>("hazard_waste_reclass"),
        T::template Column<&B::hazard_waste_reclass_desc>("hazard_waste_reclass_desc"),
        T::template Column<&B::receiver_type>("receiver_type"),
        T::template Column<&B::contrahent>("contrahent_id"),
        T::template Column<&B::contrahent_department>("contrahent_department_id"),
        T::template Column<&B::receiver_department>("receiver_department_id"),
        T::template Column<&B::sender_type>("sender_type"),
        T::template Column<&B::sender>("sender_id"),
        T::template Column<&B::sender_department>("sender_department_id"),
        T::template Column<&B::source_department>("source_department_id"),
        T::template Column<&B::transport_type>("transport_type"),
        T::template Column<&B::carrier>("carrier_id"),
        T::template Column<&B::sender_company_id>("sender_company_id"),
        T::template Column<&B::sender_eup_id>("sender_eup_id"),
        T::template Column<&B::carrier_company_id>("carrier_company_id"),
        T::template Column<&B::receiver_company_id>("receiver_company_id"),
        T::template Column<&B::receiver_eup_id>("receiver_eup_id"),
        T::template Column<&B::sender_bdo_company>("sender_bdo_company_id"),
        T::template Column<&B::sender_bdo_eup>("sender_bdo_eup_id"),
        T::template Column<&B::carrier_bdo_company>("carrier_bdo_company_id"),
        T::template Column<&B::receiver_bdo_company>("receiver_bdo_company_id"),
        T::template Column<&B::receiver_bdo_eup>("receiver_bdo_eup_id"),
        T::template Column<&B::car_number>("car_number"),
        T::template Column<&B::comment>("comment"),
        T::template Column<&B::remarks>("remarks"),
        T::template Column<&B::additional_info>("additional_info"),
    };
}

// How a row read becomes a card.
enum class TKpoRead {
    // A list or a find: new beans, contractor departments from the cache.
    Listed,
    // A full load in place: the contractor's own departments, company,
    // department and period as the bean has them.
    Full,
};

// Puts the mirrored beans in place of the ids a row read left: waste codes,
// contractors, departments, contractor departments and, for a full load or a
// card of BDO, the BDO firms and places. A reference nothing holds is empty.
void ResolveKpoReferences(TBdoKpoBase &card, TKpoRead read);

[[noreturn]] void ThrowMissingCard();

// Texts longer than their columns are cut, so a write never fails on them.
void CutKpoTexts(TBdoKpoBase &card);

// Inserts a card without an id, else updates it (inside the caller's write).
template <typename Card> void StoreMirrorRow(const TBeanTable<Card> &table, const std::shared_ptr<Card> &card)
{
    TFbQuery &q = *UpdateQuery();
    if (card->Id <= 0)
        InsertBean(table, q, card);
    else
        UpdateBean(table, q, *card);
}

// StoreMirrorRow of each card, the new ones taking their keys from one read
// of the generator.
template <typename Card>
void StoreMirrorRows(const TBeanTable<Card> &table, const std::vector<std::shared_ptr<Card>> &cards)
{
    std::vector<char> fresh;
    fresh.reserve(cards.size());
    for (const std::shared_ptr<Card> &card : cards)
        fresh.push_back(card->Id <= 0);
    GiveNewKeys(table, cards);
    TFbQuery &q = *UpdateQuery();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (fresh[i])
            InsertBean(table, q, cards[i]);
        else
            UpdateBean(table, q, *cards[i]);
    }
}

// Sets the row of that id deleted; a row that is not there is an error.
void DeleteMirrorRow(QLatin1StringView table, int id);

// Fills the card from its row; company, department and period stay as the
// card has them.
template <typename Card> void LoadMirrorRow(const TBeanTable<Card> &table, Card &card)
{
    const TCompanyPtr company = card.company;
    const TDepartmentPtr department = card.department;
    const TPeriodPtr period = card.period;
    {
        TPooledQuery q;
        q->SetSQL(table.SelectSql() + QStringLiteral(R"( WHERE "id"=:id)"));
        q->ParamByName("id").SetInteger(card.Id);
        q->Open();
        if (q->Eof())
            ThrowMissingCard();
        table.Read(*q, card);
    }
    card.company = company;
    card.department = department;
    card.period = period;
    ResolveKpoReferences(card, TKpoRead::Full);
}

// ================================================================ masses per card

// An unset date counts as the zero date (30.12.1899): a paper card without a
// transport date opens the window from the start, so its entries, dated by its
// planned date, count.
template <typename List> TRecordedMassWindow RecordedMassWindowOf(const List &cards)
{
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    const auto orZero = [&zero](const QDateTime &date) { return date.isValid() ? date : zero; };
    TRecordedMassWindow window;
    for (const auto &card : cards) {
        const QDateTime transport = orZero(card->transport_date);
        const QDateTime accepted = orZero(card->accepted_date);
        if (!window.start.isValid() || transport < window.start)
            window.start = transport;
        if (!window.end.isValid() || accepted > window.end)
            window.end = accepted;
    }
    if (window.start.isValid())
        window.start = window.start.addDays(-2);
    if (window.end.isValid())
        window.end = window.end.addDays(2);
    return window;
}

template <typename List> bool IdsRiseStrictly(const List &cards)
{
    for (size_t i = 1; i < cards.size(); ++i)
        if (cards[i - 1]->Id >= cards[i]->Id)
            return false;
    return true;
}

// The card of the list with that id: by bisection when the ids rise strictly,
// else by a walk; nil when the list has none.
template <typename Card>
std::shared_ptr<Card> SummedCard(const std::vector<std::shared_ptr<Card>> &cards, int id, bool idsRise)
{
    return idsRise ? BinarySearchBeanId(cards, id, true) : BeanWithId(cards, id);
}

// Opens the query and hands on each card's ("card_id") sum of its rows'
// "mass", summed here: the engine's grouping sorted the rows, which took
// three to four times their read (100 000 register entries: 0.7-1.0 s
// against 0.2 s). Answers the number of cards.
int ReadMassesPerCard(TFbQuery &q, const std::function<void(int cardId, double mass)> &take);

// The grouped sums of a monthly transfer sheet from the opened query.
TMonthlyTransferSums ReadMonthlyTransferSums(TFbQuery &q, bool withMode);
