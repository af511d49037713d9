/*
 * Keeps the evidence lines, their items and the report elements made from them in step, working
 * only on beans in memory. A recount goes through the fresh lines first, merging or adding each by
 * waste code, and then settles the codes the register no longer has. Whenever an item is cut or
 * lost, the elements made from it are withdrawn too, found by the same matching rule that gives an
 * item's remaining mass. Beans are changed in place and marked Modified or Deleted, so storing
 * them is left to a later save.
 */
#include "BdoCommunalReportRules.h"

#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansUtils.h"
#include "CommunalReportBFUnit.h"
#include "ProgramUtils.h"

#include <algorithm>

namespace {

// A missing link counts as id 0, so two beans that both lack a link compare equal on it.
template <typename T> int BdoRefId(const std::shared_ptr<T> &bean)
{
    return bean ? bean->Id : 0;
}

constexpr int kUserKind = 6;

// The merge key of an item within one line: the kind and all four places must agree. Elements are
// matched more loosely, see BdoElementBelongsToItem.
bool SameBdoPlaceKey(const TCommunalReportEvidenceElement &a, const TCommunalReportEvidenceElement &b)
{
    return a.evidence_kind == b.evidence_kind && BdoRefId(a.bdo_company) == BdoRefId(b.bdo_company) &&
           BdoRefId(a.bdo_department) == BdoRefId(b.bdo_department) &&
           BdoRefId(a.department) == BdoRefId(b.department) && BdoRefId(a.plant) == BdoRefId(b.plant);
}

bool SameOwnInstallation(const TCommunalReportEvidenceElement &item, const TCommunalReportElement &element)
{
    return BdoRefId(item.department) == BdoRefId(element.department) && BdoRefId(item.plant) == BdoRefId(element.plant);
}

bool SameBdoPlace(const TCommunalReportEvidenceElement &item, const TCommunalReportElement &element)
{
    return BdoRefId(item.bdo_company) == BdoRefId(element.bdo_company) &&
           BdoRefId(item.bdo_department) == BdoRefId(element.bdo_department);
}

// A bean never stored leaves its list; a stored one is flagged for the save.
template <typename List, typename Bean> void DropFromReport(List &list, const std::shared_ptr<Bean> &bean)
{
    // Erasing shifts the list, so callers walk it backwards by index or walk a copy.
    if (bean->Id > 0)
        bean->Deleted = true;
    else
        list.erase(std::remove(list.begin(), list.end(), bean), list.end());
}

void WithdrawElementsOfItem(TCommunalReport &report, const TCommunalReportEvidence &line,
                            const TCommunalReportEvidenceElement &item)
{
    // Runs from the end because a drop may erase the current position; the positions still to
    // visit keep their index. The pointer is copied so the element outlives its removal from the
    // list.
    for (auto i = report.elements.size(); i-- > 0;) {
        const TCommunalReportElementPtr element = report.elements[i];
        if (BdoElementBelongsToItem(line, item, *element))
            DropFromReport(report.elements, element);
    }
}

TCommunalReportEvidencePtr LiveLineOfCode(const TCommunalReport &report, int wastecodeId)
{
    // Lines flagged Deleted are passed over, so a code that comes back gets a new line beside the
    // flagged one.
    for (const auto &line : report.evidences)
        if (!line->Deleted && BdoRefId(line->wastecode) == wastecodeId)
            return line;
    return nullptr;
}

void AddFreshLine(const TCommunalReportPtr &report, const TCommunalReportEvidencePtr &line)
{
    line->Id = NextTempBeanId(report->evidences);
    line->Modified = true;
    line->report = report;
    // Ids brought along are cleared first, since the next id is one below the smallest found and
    // would otherwise count them.
    for (const auto &item : line->elements)
        item->Id = 0;
    // The line must be in the report before its items are numbered, because each new id is sought
    // across the report's lines. With no lower id present, three items get -2, -3 and -4.
    report->evidences.push_back(line);
    for (const auto &item : line->elements) {
        item->Id = NextBdoEvidenceItemId(*report);
        item->Modified = true;
        item->evidence = line;
    }
    RecountBalance(*line);
}

void MergeFreshLine(TCommunalReport &report, const TCommunalReportEvidencePtr &line,
                    const TCommunalReportEvidence &fresh)
{
    if (line->collected_mass != fresh.collected_mass) {
        line->collected_mass = fresh.collected_mass;
        // A stored mass that no longer fits is reset, not cut: with 5 stored, a collected mass
        // falling from 8 to 4 leaves 0 stored.
        if (line->stored_mass > line->collected_mass)
            line->stored_mass = 0;
        line->Modified = true;
    }
    // The copy holds only the items from before the merge, so those appended below are neither
    // matched again nor tested for loss.
    const TCommunalReportEvidenceElementList before = line->elements;
    for (const auto &freshItem : fresh.elements) {
        const auto found = std::find_if(before.begin(), before.end(), [&](const auto &item) {
            return !item->Deleted && SameBdoPlaceKey(*item, *freshItem);
        });
        if (found == before.end()) {
            freshItem->Id = NextBdoEvidenceItemId(report);
            freshItem->Modified = true;
            // The item moves from the fresh line to the existing one, so its back link must
            // follow.
            freshItem->evidence = line;
            line->elements.push_back(freshItem);
            line->Modified = true;
            continue;
        }
        TCommunalReportEvidenceElement &item = **found;
        if (item.max_mass != freshItem->max_mass) {
            line->Modified = true;
            item.Modified = true;
        }
        // Only a mass above the new limit is cut. With a mass of 10, a new limit of 7 makes it 7
        // and withdraws the elements made from it, as they described the larger mass; a new limit
        // of 12 leaves the 10 alone.
        if (item.mass > freshItem->max_mass) {
            item.mass = freshItem->max_mass;
            item.Modified = true;
            WithdrawElementsOfItem(report, *line, item);
        }
        item.max_mass = freshItem->max_mass;
    }
    // What remains is the items the register no longer lists. They stay in the line, flagged
    // Deleted, even if never stored; the user's own are skipped.
    for (const auto &item : before) {
        if (item->Deleted || item->evidence_kind == kUserKind)
            continue;
        const bool inRegister = std::any_of(fresh.elements.begin(), fresh.elements.end(),
                                            [&](const auto &freshItem) { return SameBdoPlaceKey(*item, *freshItem); });
        if (inRegister)
            continue;
        item->Deleted = true;
        line->Modified = true;
        WithdrawElementsOfItem(report, *line, *item);
    }
    // Comes last, when the masses and the set of items are final.
    RecountBalance(*line);
}

} // namespace

int NextBdoEvidenceItemId(const TCommunalReport &report)
{
    return NextProcessingLineId(report);
}

bool BdoElementBelongsToItem(const TCommunalReportEvidence &line, const TCommunalReportEvidenceElement &item,
                             const TCommunalReportElement &element)
{
    if (BdoRefId(element.wastecode) != BdoRefId(line.wastecode) || element.evidence_kind != item.evidence_kind)
        return false;
    // The kind decides which places count: 1 own department and plant, 2 own department alone, 3
    // the BDO firm and place, 4 and 5 own department plus the BDO firm and place. For the user's
    // kind either pair is enough, and an unknown kind matches nothing.
    switch (item.evidence_kind) {
    case 1:
        return SameOwnInstallation(item, element);
    case 2:
        return BdoRefId(item.department) == BdoRefId(element.department);
    case 3:
        return SameBdoPlace(item, element);
    case 4:
    case 5:
        return BdoRefId(item.department) == BdoRefId(element.department) && SameBdoPlace(item, element);
    case kUserKind:
        return SameOwnInstallation(item, element) || SameBdoPlace(item, element);
    default:
        return false;
    }
}

void RecountBdoCommunalReport(const TCommunalReportPtr &report, const TCommunalReportEvidenceList &fresh)
{
    for (const auto &line : fresh) {
        if (auto existing = LiveLineOfCode(*report, BdoRefId(line->wastecode)))
            MergeFreshLine(*report, existing, *line);
        else
            AddFreshLine(report, line);
    }
    // Second pass, over the codes absent from the fresh lines. Lines added above have their code
    // there and are skipped.
    const TCommunalReportEvidenceList lines = report->evidences;
    for (const auto &line : lines) {
        const int code = BdoRefId(line->wastecode);
        if (line->Deleted ||
            std::any_of(fresh.begin(), fresh.end(), [&](const auto &f) { return BdoRefId(f->wastecode) == code; }))
            continue;
        bool heldByUser = false;
        // Copied because DropFromReport may erase from the report's list during the loop.
        const TCommunalReportElementList elements = report->elements;
        for (const auto &element : elements) {
            if (element->Deleted || BdoRefId(element->wastecode) != code)
                continue;
            if (element->evidence_kind == kUserKind)
                heldByUser = true;
            else
                DropFromReport(report->elements, element);
        }
        // Only live report elements of the user's kind hold the line; its own items are not looked
        // at.
        if (!heldByUser)
            line->Deleted = true;
    }
}

void AddBdoEvidenceLine(const TCommunalReportPtr &report, const TCommunalReportEvidencePtr &line)
{
    const auto existing = LiveLineOfCode(*report, BdoRefId(line->wastecode));
    if (!existing) {
        AddFreshLine(report, line);
        return;
    }
    // The items are handed over to the live line and the passed line itself is not added, so
    // callers should go on with the report's line.
    for (const auto &item : line->elements) {
        item->Id = NextTempBeanId(existing->elements);
        item->Modified = true;
        item->evidence = existing;
        existing->elements.push_back(item);
    }
    existing->Modified = true;
    RecountBalance(*existing);
}

double BdoItemRemainingMass(const TCommunalReport &report, const TCommunalReportEvidence &line,
                            const TCommunalReportEvidenceElement &item)
{
    // Rounding at each step keeps binary fractions from piling up: 2.5 less 1.2 and 0.8 gives 1.3,
    // then 0.5. The result is not held at zero, so it turns negative when the elements exceed the
    // item.
    double remaining = RoundHalfEven(4, item.mass);
    for (const auto &element : report.elements)
        if (!element->Deleted && BdoElementBelongsToItem(line, item, *element))
            remaining = RoundHalfEven(4, remaining - element->mass);
    return remaining;
}

bool BdoElementMayRecycle(int processingType, const TRecyclingMethod *method)
{
    // With processing type 0 and no method chosen yet the answer is true. The symbol is compared
    // trimmed and in capitals, so " r1 " counts as R1.
    return processingType == 0 && !(method && method->symbol.text().trimmed().toUpper() == QStringLiteral("R1"));
}
