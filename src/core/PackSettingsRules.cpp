/*
 * Applies the rules for agreement lines and campaigns between editing and storing. Ids carry the
 * state: 0 means not yet in a list, a negative id marks a campaign added in memory, and a positive
 * one a stored row. Confirming adds new entries and sets the flags, PackSettingsListsChanged()
 * reads them, PrepareOwnSettlement() tidies the lists before the store, and DropDeletedCampaigns()
 * follows it.
 */
#include "PackSettingsRules.h"

#include "BeansUtils.h"

#include <algorithm>
#include <cmath>

namespace {

bool SettledOnItsOwn(const TPackSettings &settings, int kind)
{
    // Kind 0 never counts, and the range test also protects the array index.
    return kind >= 1 && kind <= 3 && settings.packTypes[std::size_t(kind)] != 0;
}

void ClearAgreementsOfOwnKinds(const TPackSettings &settings, TAgreementList &lines)
{
    // Unstored lines go first, so the loop below zeroes only lines with a positive id, whose rows
    // must stay.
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
    // Texts of blanks alone count as empty.
    const bool empty = first.minimumMoney == 0 && first.ownMoney == 0 && first.nfosMoney == 0 &&
                       first.description.trimmed().isEmpty() && first.organization.trimmed().isEmpty();
    if (!empty)
        return;
    if (first.Id <= 0)
        settings.campaigns.clear();
    else
        first.Deleted = true;
}

TAgreementLinePair AgreementLinesOf(const TAgreementList &list, int kind, int agreementType)
{
    // The first match wins and is returned as the list's own object, so changes to it show in the
    // list. A made line belongs to the caller until it is confirmed.
    const auto find = [&](int recyclingType) {
        for (const TAgreementPtr &line : list)
            if (line->packType == kind && line->recyclingType == recyclingType)
                return line;
        auto line = std::make_shared<TAgreement>();
        line->packType = kind;
        line->recyclingType = recyclingType;
        line->agreementType = agreementType;
        return line;
    };
    return {find(0), find(1)};
}

TAgreementLevels AgreementLevelsOf(const TAgreement &line)
{
    return {line.v0, line.v1, line.v2, line.v3, line.v4, line.v5, line.v6, line.v7};
}

bool AgreementLineChanged(const TAgreement &line, const TAgreementLevels &levels)
{
    if (line.Modified)
        return true;
    const TAgreementLevels stored = AgreementLevelsOf(line);
    // The tolerance is half a step of two decimals: 55 against 55.004 is unchanged, 55 against
    // 55.01 is changed.
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (std::abs(stored[i] - levels[i]) >= 0.005)
            return true;
    return false;
}

void ConfirmAgreementLine(TAgreementList &list, const TAgreementPtr &line, const TAgreementLevels &levels)
{
    // Must be worked out before the levels are copied in, or the line would be compared with
    // itself and never look changed.
    const bool changed = AgreementLineChanged(*line, levels);
    double *values[] = {&line->v0, &line->v1, &line->v2, &line->v3, &line->v4, &line->v5, &line->v6, &line->v7};
    for (std::size_t i = 0; i < levels.size(); ++i)
        *values[i] = levels[i];
    if (line->Id == 0) {
        line->Id = NextTempBeanId(list);
        list.push_back(line);
    }
    line->Modified = changed;
}

bool ApplyCampaignMode(TPackCampaign &campaign, int campaignType)
{
    if (campaignType == 1)
        return false;
    // Taken before clearing, since the answer depends on the old values. The organization is
    // neither tested nor cleared.
    const bool filled = campaign.minimumMoney != 0 || campaign.ownMoney != 0 || campaign.nfosMoney != 0 ||
                        !campaign.description.isEmpty();
    campaign.minimumMoney = 0;
    campaign.ownMoney = 0;
    campaign.nfosMoney = 0;
    campaign.description.clear();
    return filled;
}

void AddConfirmedCampaign(TPackSettings &settings, const TPackCampaignPtr &campaign)
{
    if (campaign->Id != 0)
        return;
    campaign->Id = NextTempBeanId(settings.campaigns);
    settings.campaigns.push_back(campaign);
}

bool PackSettingsListsChanged(const TPackSettings &settings)
{
    for (const TAgreementList *lines : {&settings.plannedAgreements, &settings.reachedAgreements})
        for (const TAgreementPtr &line : *lines)
            if (line->Modified)
                return true;
    // An added campaign counts by its negative id even with Modified unset, while an agreement
    // line counts only by its flag.
    return std::ranges::any_of(settings.campaigns,
                               [](const TPackCampaignPtr &campaign) { return campaign->Id < 0 || campaign->Modified; });
}

void DropDeletedCampaigns(TPackSettings &settings)
{
    // Only the first campaign's flag is looked at, matching PrepareOwnSettlement(), which flags no
    // other.
    if (!settings.campaigns.empty() && settings.campaigns.front()->Deleted)
        settings.campaigns.clear();
}
