#pragma once

// What the local copies of BDO's register cards (KEO, KEOK, KEZSEiE) and
// their entries share; only their data classes include this.

#include "AssertUtils.h"
#include "BeanTable.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "DataUtils.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

// Inserts a row whose id is 0 or below (the bean takes the generator's next
// value, given back when the write is rolled back), else updates it by its
// id, which must change a row: inside the caller's write.
template <typename Row> void StoreMirrorBean(const TBeanTable<Row> &table, const std::shared_ptr<Row> &row)
{
    TFbQuery &q = *UpdateQuery();
    if (row->Id <= 0)
        InsertBean(table, q, row);
    else
        UpdateBean(table, q, *row);
}

// The columns of "bdo_keo" and "bdo_keok": company, department, period, BDO id
// and number are written when the row is made; the rest is what BDO may change
// and the pairing flag.
template <typename Card> std::vector<TBeanColumn> RegisterCardColumns()
{
    using T = TBeanTable<Card>;
    using B = TBdoRegisterCard;
    return {
        T::template Key<&B::Id>("id"),
        T::template Column<&B::number>("number", bcfInsertOnly),
        T::template Column<&B::bdo_id>("bdo_id", bcfInsertOnly),
        T::template Column<&B::company>("company_id", bcfInsertOnly),
        T::template Column<&B::department>("department_id", bcfInsertOnly),
        T::template Column<&B::period>("period_id", bcfInsertOnly),
        T::template Column<&B::mass>("mass"),
        T::template Column<&B::wastecode>("wastecode_id"),
        T::template Column<&B::is_ex>("is_ex"),
        T::template Column<&B::ex_description>("ex_description"),
        T::template Column<&B::hazard_waste_reclass>("hazard_waste_reclass"),
        T::template Column<&B::hazard_waste_reclass_desc>("hazard_waste_reclass_desc"),
        T::template Column<&B::collect>("collect"),
        T::template Column<&B::recycle>("recycle"),
        T::template Column<&B::dispose>("dispose"),
        T::template Column<&B::can_be_deleted>("can_be_deleted"),
        T::template Column<&B::keo_connected>("keo_connected"),
    };
}

// The columns of "bdo_keo_element" and "bdo_keok_element" both have; the card's
// BDO id and the kind of entry are written when the row is made.
template <typename Entry> std::vector<TBeanColumn> RegisterEntryColumns()
{
    using T = TBeanTable<Entry>;
    using B = TBdoRegisterEntry;
    return {
        T::template Key<&B::Id>("id"),
        T::template Column<&B::card_number>("card_number"),
        T::template Column<&B::bdo_id>("bdo_id"),
        T::template Column<&B::kpo_id>("kpo_id"),
        T::template Column<&B::kpok_id>("kpok_id"),
        T::template Column<&B::bdo_kpo>("bdo_kpo_id"),
        T::template Column<&B::bdo_kpok>("bdo_kpok_id"),
        T::template Column<&B::mass>("mass"),
        T::template Column<&B::date>("date"),
        T::template Column<&B::element_type>("element_type", bcfInsertOnly),
        T::template Column<&B::given_type>("given_type"),
        T::template Column<&B::collected_type>("collected_type"),
        T::template Column<&B::management_type>("management_type"),
        T::template Column<&B::processing_type>("processing_type"),
        T::template Column<&B::recycling_method>("recycling_method_id"),
        T::template Column<&B::disposal_method>("disposal_method_id"),
        T::template Column<&B::loss_of_waste_status>("loss_of_waste_status"),
        T::template Column<&B::loss_of_waste_status_mass>("loss_of_waste_status_mass"),
        T::template Column<&B::loss_of_waste_status_type>("loss_of_waste_status_type"),
    };
}

// "bdo_keo_element_abroad" and "bdo_keok_element_abroad" (no "deleted").
template <typename Abroad> std::vector<TBeanColumn> AbroadColumns()
{
    using T = TBeanTable<Abroad>;
    using B = TBdoElementAbroad;
    return {
        T::template Key<&B::Id>("id"),
        T::template Column<&B::country>("bdo_country_id"),
        T::template Column<&B::city>("city"),
        T::template Column<&B::postal_code>("postal_code"),
        T::template Column<&B::street>("street"),
        T::template Column<&B::house_nr>("house_nr"),
        T::template Column<&B::flt_nr>("flt_nr"),
        T::template Column<&B::transport_type>("transport_type"),
        T::template Column<&B::is_recycling>("is_recycling"),
    };
}

// "SELECT <columns> FROM <table>" of every column but those named.
QString SelectSqlWithout(const TBeanTableBase &table, std::initializer_list<const char *> left);
// What the reads of a card fill: every column but company and department,
// and the period only when asked for.
QString CardSelectSql(const TBeanTableBase &table, bool withPeriod);

// Reads every row of the opened query into the bean of the cache that has its
// id, else into a new bean, so the beans others hold get the fresh values.
template <typename T>
std::vector<std::shared_ptr<T>> ReadIntoCachedBeans(const TBeanTable<T> &table, TFbQuery &q,
                                                    const std::vector<std::shared_ptr<T>> &cache)
{
    QHash<int, std::shared_ptr<T>> cached;
    for (const auto &bean : cache)
        cached.insert(bean->Id, bean);
    std::vector<std::shared_ptr<T>> list;
    for (bool first = true; NextRowOf(q, first); first = false) {
        const int id = q.FieldByName("id").AsInteger();
        auto bean = cached.value(id);
        if (!bean)
            bean = std::make_shared<T>();
        table.Read(q, *bean);
        list.push_back(std::move(bean));
    }
    return list;
}

// A card of any of the three mirrors: inserted with its company, department,
// period and waste code, or updated (the waste code needed).
template <typename Card> void StoreRegisterCard(const TBeanTable<Card> &table, const std::shared_ptr<Card> &card)
{
    if (card->Id <= 0) {
        AssertAssigned(card->company);
        AssertAssigned(card->department);
        AssertAssigned(card->period);
    }
    AssertAssigned(card->wastecode);
    StoreMirrorBean(table, card);
}

// The first live card of the current company with that BDO id, in the
// department when one is given, with its period; nil when there is none.
// Its references are the placeholders of the row, resolved by the caller.
template <typename Card>
std::shared_ptr<Card> FindRegisterCard(const TBeanTable<Card> &table, const QString &bdoId,
                                       const TDepartmentPtr *department)
{
    auto card = std::make_shared<Card>();
    TPooledQuery q;
    q->SetSQL(CardSelectSql(table, department != nullptr) +
              QStringLiteral(" WHERE \"company_id\"=:company_id AND \"bdo_id\"=:bdo_id AND \"deleted\"=0") +
              (department ? QStringLiteral(" AND \"department_id\"=:department_id") : QString()) +
              QStringLiteral(" ORDER BY \"id\" ROWS 1"));
    q->ParamByName("company_id").SetInteger(IdOf(WorkingContext().CurrentCompany));
    q->ParamByName("bdo_id").SetString(bdoId);
    if (department)
        q->ParamByName("department_id").SetInteger(IdOf(*department));
    q->Open();
    if (q->Eof())
        return nullptr;
    table.Read(*q, *card);
    return card;
}

// The live cards of the current period, of the current company or
// department, by id, read into the beans of the cached list of the kind.
// Their references are the placeholders of the rows, resolved by the caller.
template <typename Card>
std::vector<std::shared_ptr<Card>> ListRegisterCards(const TBeanTable<Card> &table, int kind, bool companyWide)
{
    const TWorkingContext &context = WorkingContext();
    const int owner = companyWide ? IdOf(context.CurrentCompany) : IdOf(context.CurrentDepartment);
    if (owner == 0 || !context.CurrentPeriod)
        return {};
    TPooledQuery q;
    q->SetSQL(CardSelectSql(table, false) +
              (companyWide ? QStringLiteral(" WHERE \"company_id\"=:owner")
                           : QStringLiteral(" WHERE \"department_id\"=:owner")) +
              QStringLiteral(" AND \"period_id\"=:period_id AND \"deleted\"=0 ORDER BY \"id\""));
    q->ParamByName("owner").SetInteger(owner);
    q->ParamByName("period_id").SetInteger(context.CurrentPeriod->Id);
    q->Open();
    return ReadIntoCachedBeans(table, *q, CachedList<Card>(kind));
}

// The card of a read: the cached waste code and period where they are, the
// placeholders carrying their ids elsewhere; no company nor department.
void ResolveCardReferences(TWasteCodePtr &wastecode, TPeriodPtr &period);

// The row of that id on a pooled query, read into the bean; an id without a
// row is an error.
void ReadMirrorRow(const TBeanTableBase &table, int id, void *bean);

// A link after its row was read: a row's link (above 0) becomes a new bean of
// that id filled by `load`; a row without one leaves the link the bean had.
template <typename T>
void LoadLink(std::shared_ptr<T> &link, std::shared_ptr<T> before, const std::function<void(T &)> &load)
{
    if (!link || link->Id <= 0) {
        link = std::move(before);
        return;
    }
    auto fresh = std::make_shared<T>();
    fresh->Id = link->Id;
    load(*fresh);
    link = std::move(fresh);
}

// The entry's methods from the cached lists; none for an id not above 0.
void ResolveEntryMethods(TBdoRegisterEntry &entry);

[[noreturn]] void ThrowAbroadWithoutCountry();
// An abroad part: inserted with a new id or updated; the country is needed.
template <typename Abroad> void StoreAbroad(const TBeanTable<Abroad> &table, const std::shared_ptr<Abroad> &abroad)
{
    if (!abroad->country)
        ThrowAbroadWithoutCountry();
    StoreMirrorBean(table, abroad);
}
// Fills the abroad part from its row, the country from the cached BDO
// countries (nil when they lack it).
void LoadAbroad(const TBeanTableBase &table, TBdoElementAbroad &abroad);

// The first column of every row of a statement on a pooled query, as texts in
// the statement's order.
QStringList ReadTexts(const QString &sql, const std::function<void(TFbQuery &)> &bind);

// The local entry types of a group of the synchronised ids, as the text of an
// IN list; an unknown group is an error.
QString SyncedEntryTypes(const std::vector<const char *> &groups, int group);
