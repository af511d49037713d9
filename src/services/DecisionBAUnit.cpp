/*
 * Works out from when to when each code and storage limit of a permit chain applies, and finds
 * what an earlier permit said about a code or warehouse. The lookups take the chain from
 * DecisionBF, load only the members they need into its permits and keep the last match, so they
 * depend on ascending start order. The date functions change beans in memory only, including those
 * of earlier permits; storing the chain is a separate step. Group expansion and period splitting
 * work on the lists they are given.
 */
#include "DecisionBAUnit.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DecisionBFUnit.h"

#include <algorithm>

namespace {

bool Live(const TBean &bean)
{
    return !bean.Removed && !bean.Deleted;
}

TDecisionList EarlierChainDecisions(const TDecisionSearch &search)
{
    TDecisionList decisions;
    DecisionBF().ListChainDecisionsUntil(search, decisions);
    return decisions;
}

// The dates of one kind of member (codes or permit-level limits) along a
// chain sorted by start of validity; `members` lists a permit's members,
// `same` tells two of them apply to the same thing.
template <typename M, typename Members, typename Same>
void SpreadDates(const TDecisionList &chain, Members members, Same same)
{
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const TDecision &decision = *chain[i];
        for (const auto &member : members(decision)) {
            // A deleted member gets no dates and is also passed over as a predecessor below, so
            // the search reaches back to the next older permit that still has it.
            if (member->Deleted)
                continue;
            if (i == 0) {
                member->date_from = decision.from_date;
                member->date_to = decision.expire_date;
                continue;
            }
            // The latest earlier permit with the same member.
            std::shared_ptr<M> previous;
            const TDecision *previousDecision = nullptr;
            // There is no early exit: later permits overwrite earlier hits, so with an ascending
            // chain the nearest predecessor remains. With permits A, B and C all listing the code,
            // C is matched to B, not A.
            for (std::size_t j = 0; j < i; ++j)
                for (const auto &candidate : members(*chain[j]))
                    if (!candidate->Deleted && same(*candidate, *member)) {
                        previous = candidate;
                        previousDecision = chain[j].get();
                    }
            const int year = decision.from_date.year();
            if (!previous) {
                member->date_from = decision.from_date;
            } else if (decision.transition_year == 0) {
                // The previous entry runs to the end of the year: a permit starting 2023-05-10
                // ends it on 2023-12-31 and its own entry begins on 2024-01-01. This replaces the
                // end the previous member got on its own pass.
                previous->date_to = QDate(year, 12, 31);
                member->date_from = QDate(year + 1, 1, 1);
            } else if (decision.transition_year == 1) {
                if (previousDecision->from_date.year() == year) {
                    // Both permits start in one year, so the new member takes over the whole range
                    // and the old one becomes void. A previous start of 2023-03-01 gives the old
                    // member the end 2023-02-28, which IsVoidRange reports, and the new member
                    // starts on 2023-03-01.
                    previous->date_to = previous->date_from.addDays(-1);
                    member->date_from = previous->date_from;
                } else {
                    // The permits start in different years, so the new entry applies from January
                    // 1, even before its permit's start: with a start of 2023-05-10 the previous
                    // entry ends on 2022-12-31 and the new one begins on 2023-01-01.
                    previous->date_to = QDate(year - 1, 12, 31);
                    member->date_from = QDate(year, 1, 1);
                }
            }
            // Set whatever the transition, and shortened only when a later permit takes over. With
            // a transition_year other than 0 or 1, such as the -1 read for NULL, a member with a
            // predecessor gets only this date.
            member->date_to = decision.expire_date;
        }
    }
}

void SortByFromDate(TDecisionList &chain)
{
    std::stable_sort(chain.begin(), chain.end(),
                     [](const TDecisionPtr &a, const TDecisionPtr &b) { return a->from_date < b->from_date; });
}

bool SameWarehouse(const TDecisionWarehouse &a, const TDecisionWarehouse &b)
{
    return a.warehouse && b.warehouse && a.warehouse->Id == b.warehouse->Id;
}

} // namespace

bool IsVoidRange(const QDate &from, const QDate &to)
{
    // A missing end leaves the range open and therefore not void; a range of a single day is not
    // void either.
    return from.isValid() && to.isValid() && from > to;
}

TDecisionList TDecisionBA::ListPrimaryDecisions()
{
    ReloadCachedList(clkDecisions);
    TDecisionList primary;
    for (const TDecisionPtr &decision : CachedList<TDecision>(clkDecisions))
        if (decision->kind == 0)
            primary.push_back(decision);
    return primary;
}

TDecisionWarehousePtr TDecisionBA::FindPreviousDecisionWarehouse(const TDecisionSearch &search,
                                                                 const TWarehouse &warehouse)
{
    const TDecisionList decisions = EarlierChainDecisions(search);
    for (const TDecisionPtr &decision : decisions)
        DecisionBF().LoadDecisionWarehouses(*decision);
    return FindWarehouseLimitInDecisions(decisions, warehouse);
}

TWarehouseList TDecisionBA::ListChainWarehouses(const TDecisionSearch &search)
{
    TWarehouseList warehouses;
    for (const TDecisionPtr &decision : EarlierChainDecisions(search)) {
        DecisionBF().LoadDecisionWarehouses(*decision);
        for (const TDecisionWarehousePtr &limit : decision->warehouses)
            if (limit->warehouse && !BeanWithId(warehouses, limit->warehouse->Id))
                warehouses.push_back(limit->warehouse);
    }
    return warehouses;
}

TDecisionCodePtr TDecisionBA::FindPreviousDecisionCode(const TDecisionSearch &search, const TWasteCode &wasteCode)
{
    const TDecisionList decisions = EarlierChainDecisions(search);
    for (const TDecisionPtr &decision : decisions)
        DecisionBF().LoadDecisionCodeOfWasteCode(*decision, wasteCode);
    return FindCodeInDecisions(decisions, wasteCode);
}

TDecisionCodePtr TDecisionBA::FindCodeInDecisions(const TDecisionList &decisions, const TWasteCode &wasteCode)
{
    // The last match wins, so the result is the latest entry only when the list is sorted by
    // ascending start.
    TDecisionCodePtr found;
    for (const TDecisionPtr &decision : decisions)
        for (const TDecisionCodePtr &code : decision->codes)
            if (!code->Deleted && code->wastecode && code->wastecode->Id == wasteCode.Id)
                found = code;
    return found;
}

TDecisionWarehousePtr TDecisionBA::FindWarehouseLimitInDecisions(const TDecisionList &decisions,
                                                                 const TWarehouse &warehouse)
{
    TDecisionWarehousePtr found;
    for (const TDecisionPtr &decision : decisions)
        for (const TDecisionWarehousePtr &limit : decision->warehouses)
            if (!limit->Deleted && limit->warehouse && limit->warehouse->Id == warehouse.Id)
                found = limit;
    return found;
}

void TDecisionBA::CopyPreviousCode(TDecisionCode &code, const TDecisionCode *previous)
{
    if (!previous)
        return;
    // Flags are copied only into a code whose id is still 0; one with another id, stored or
    // temporary, keeps the flags it has.
    if (code.Id == 0) {
        code.collect = previous->collect;
        code.transport = previous->transport;
        code.community = previous->community;
    }
    // The lines the code lacks by key, as new lines of the code.
    const auto copyLines = [&code](const TDecisionCodeElementList &from, TDecisionCodeElementList &to, int type,
                                   auto findSame) {
        for (const TDecisionCodeElementPtr &line : from) {
            // The search covers lines copied a moment ago too, so two previous lines with one key
            // give a single copy.
            if (line->Deleted || findSame(to, *line))
                continue;
            // A full copy shares the plant, decree and method beans with the old line; the id must
            // then be replaced, or the save would update the previous permit's row.
            auto copy = std::make_shared<TDecisionCodeElement>(*line);
            copy->Id = NextTempBeanId(to);
            copy->element_type = type;
            copy->decision_code_id = code.Id;
            copy->Modified = true;
            to.push_back(copy);
        }
    };
    copyLines(previous->produced, code.produced, 0, &TDecisionBA::FindSameProducedCode);
    copyLines(previous->processing, code.processing, 1, &TDecisionBA::FindSameProcessingCode);
    for (const TDecisionWarehousePtr &limit : previous->warehouses) {
        if (limit->Deleted || FindDecisionWarehouse(code.warehouses, limit->warehouse.get()))
            continue;
        auto copy = std::make_shared<TDecisionWarehouse>();
        copy->Id = NextTempBeanId(code.warehouses);
        copy->decision_code_id = code.Id;
        copy->warehouse = limit->warehouse;
        copy->year_limit = limit->year_limit;
        copy->temporary_limit = limit->temporary_limit;
        copy->Modified = true;
        code.warehouses.push_back(copy);
    }
}

TDecisionCodeElementPtr TDecisionBA::FindSameProducedCode(const TDecisionCodeElementList &lines,
                                                          const TDecisionCodeElement &line)
{
    // The mass is not part of the key: a line that differs only in mass counts as the same, and
    // the code keeps its own value.
    for (const TDecisionCodeElementPtr &candidate : lines)
        if (Live(*candidate) && candidate->method_type == line.method_type &&
            IdOf(candidate->plant) == IdOf(line.plant))
            return candidate;
    return nullptr;
}

TDecisionCodeElementPtr TDecisionBA::FindSameProcessingCode(const TDecisionCodeElementList &lines,
                                                            const TDecisionCodeElement &line)
{
    for (const TDecisionCodeElementPtr &candidate : lines)
        if (Live(*candidate) && candidate->method_type == line.method_type &&
            candidate->processing_type == line.processing_type && IdOf(candidate->decree) == IdOf(line.decree) &&
            IdOf(candidate->recycling_method) == IdOf(line.recycling_method) &&
            IdOf(candidate->disposal_method) == IdOf(line.disposal_method) &&
            IdOf(candidate->plant) == IdOf(line.plant))
            return candidate;
    return nullptr;
}

TDecisionWarehousePtr TDecisionBA::FindDecisionWarehouse(const TDecisionWarehouseList &limits,
                                                         const TWarehouse *warehouse)
{
    if (!warehouse)
        return nullptr;
    for (const TDecisionWarehousePtr &limit : limits)
        if (Live(*limit) && limit->warehouse && limit->warehouse->Id == warehouse->Id)
            return limit;
    return nullptr;
}

void TDecisionBA::SpreadChainCodeDates(TDecisionList &chain)
{
    // SpreadDates takes everything before a permit in the list as earlier, so the sort has to come
    // first; the caller's list stays sorted.
    SortByFromDate(chain);
    SpreadDates<TDecisionCode>(
        chain, [](const TDecision &d) -> const TDecisionCodeList & { return d.codes; },
        [](const TDecisionCode &a, const TDecisionCode &b) {
            return a.wastecode && b.wastecode && a.wastecode->Id == b.wastecode->Id;
        });
}

void TDecisionBA::SpreadChainWarehouseDates(TDecisionList &chain)
{
    SortByFromDate(chain);
    SpreadDates<TDecisionWarehouse>(
        chain, [](const TDecision &d) -> const TDecisionWarehouseList & { return d.warehouses; }, SameWarehouse);
}

TPeriodList TDecisionBA::SplitPeriodByDecisions(const TDecisionList &decisions, const TPeriod &period)
{
    TPeriodList intervals;
    const auto interval = [](const QDate &from, const QDate &to) {
        auto part = std::make_shared<TPeriod>();
        part->date_from = from;
        part->date_to = to;
        return part;
    };
    intervals.push_back(interval(period.date_from, period.date_to));
    // Cuts the first interval that holds the day strictly inside; the new
    // interval starts at `startOfNew`.
    const auto cut = [&](const QDate &day, const QDate &endOfOld, const QDate &startOfNew) {
        for (std::size_t i = 0; i < intervals.size(); ++i) {
            TPeriod &part = *intervals[i];
            if (part.date_from < day && day < part.date_to) {
                // The tail is added before the old interval is shortened, since it needs the old
                // end. Growing the list does not disturb part: it refers to the period object, not
                // to the slot in the list.
                intervals.push_back(interval(startOfNew, part.date_to));
                intervals[i]->date_to = endOfOld;
                return;
            }
        }
    };
    for (const TDecisionPtr &decision : decisions) {
        // A start belongs to the new interval, an end to the old one. For the year 2023, a permit
        // valid from 2023-04-01 to 2023-06-30 gives January 1 to March 31, April 1 to June 30 and
        // July 1 to December 31.
        if (decision->from_date.isValid())
            cut(decision->from_date, decision->from_date.addDays(-1), decision->from_date);
        if (decision->expire_date.isValid())
            cut(decision->expire_date, decision->expire_date, decision->expire_date.addDays(1));
    }
    return intervals;
}

TDecisionBA &DecisionBA()
{
    return *ServiceInstance<TDecisionBA>();
}

TWasteCodeList CodesOfGroup(const TWasteCodeList &catalogue, const TWasteCode &group)
{
    TWasteCodeList codes;
    bool inside = false;
    for (const TWasteCodePtr &entry : catalogue) {
        if (inside) {
            // The entries of a group follow it directly, so the order of the catalogue matters.
            // For a group of level 1 the next entry of level 1 or 0 ends it; for a chapter of
            // level 0 only another level 0 does.
            if (entry->level == 0 || entry->level <= group.level)
                break;
            if (entry->level == 2)
                codes.push_back(entry);
        } else if (entry->Id == group.Id) {
            inside = true;
        }
    }
    return codes;
}

void ExpandGroupCodes(TDecision &decision)
{
    TDecisionCodeList expanded;
    // New codes take temporary ids below every id of the list.
    int nextId = NextTempBeanId(decision.codes);
    for (const TDecisionCodePtr &code : decision.codes) {
        if (code->Deleted || !code->wastecode || code->wastecode->level >= 2) {
            expanded.push_back(code);
            continue;
        }
        for (const TWasteCodePtr &wasteCode : CodesOfGroup(CachedWasteCodeList(), *code->wastecode)) {
            const auto listed = [&](const TDecisionCodeList &list) {
                return std::any_of(list.begin(), list.end(), [&](const TDecisionCodePtr &c) {
                    return c->wastecode && c->wastecode->Id == wasteCode->Id;
                });
            };
            // The check of expanded matters when a chapter and one of its groups are both listed:
            // the first of them adds the code with its flags, the second skips it.
            if (listed(decision.codes) || listed(expanded))
                continue;
            auto added = std::make_shared<TDecisionCode>();
            added->Id = nextId--;
            added->wastecode = wasteCode;
            added->collect = code->collect;
            added->transport = code->transport;
            added->community = code->community;
            added->Modified = true;
            expanded.push_back(added);
        }
    }
    decision.codes = expanded;
}
