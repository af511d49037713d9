#include "PackSettingsRules.h"

#include "BeansPackaging.h"

#include <algorithm>

namespace {

bool SettledOnItsOwn(const TPackSettings &settings, int kind)
{
    return kind >= 1 && kind <= 3 && settings.packTypes[std::size_t(kind)] != 0;
}

void ClearAgreementsOfOwnKinds(const TPackSettings &settings, TAgreementList &lines)
{
    std::erase_if(lines, [&settings](const TAgreementPtr &line) {
        return line->Id <= 0 && SettledOnItsOwn(settings, line->packType);
    });
    for (const TAgreementPtr &line : lines) {
        if (!SettledOnItsOwn(settings, line->packType))
            continue;
        for (double *value : {&line->v0, &line->v1, &line->v2, &line->v3, &line->v4, &line->v5, &line->v6, &line->v7})
            *value = 0;
        line->Modified = true;
    }
}

} // namespace

void PrepareOwnSettlement(TPackSettings &settings)
{
    ClearAgreementsOfOwnKinds(settings, settings.plannedAgreements);
    ClearAgreementsOfOwnKinds(settings, settings.reachedAgreements);
    if (settings.campaigns.empty())
        return;
    TPackCampaign &first = *settings.campaigns.front();
    const bool empty = first.minimumMoney == 0 && first.ownMoney == 0 && first.nfosMoney == 0 &&
                       first.description.trimmed().isEmpty() && first.organization.trimmed().isEmpty();
    if (!empty)
        return;
    if (first.Id <= 0)
        settings.campaigns.clear();
    else
        first.Deleted = true;
}
