// What the agreement and campaign editors do to the obligation settings in
// memory before "Zapisz" stores them.
#include "PackSettingsRules.h"

#include <gtest/gtest.h>

namespace {

TAgreementPtr StoredLine(int id, int kind, int recyclingType, double v0)
{
    auto line = std::make_shared<TAgreement>();
    line->Id = id;
    line->packType = kind;
    line->recyclingType = recyclingType;
    line->v0 = v0;
    return line;
}

TAgreementLevels Levels(double overall, double plastics = 0)
{
    return {overall, plastics, 0, 0, 0, 0, 0, 0};
}

} // namespace

// A kind's two lines are found by kind and recycling type; missing ones are
// made out of the list, and confirming them puts them in once.
TEST(PackAgreementLines, FoundOrMadeAndConfirmedIntoTheListOnce)
{
    struct TCase
    {
        const char *name;
        TAgreementList list;
        int kind;
        // Ids of the recycling and recovery lines found (0: made).
        int recyclingId, recoveryId;
        std::size_t sizeAfterConfirm;
    };
    const TCase cases[] = {
        {"empty list: two made", {}, 2, 0, 0, 2},
        {"both stored", {StoredLine(10, 2, 0, 5), StoredLine(11, 2, 1, 6)}, 2, 10, 11, 2},
        {"only recovery stored", {StoredLine(11, 2, 1, 6)}, 2, 0, 11, 2},
        {"lines of another kind", {StoredLine(10, 1, 0, 5), StoredLine(11, 3, 1, 6)}, 2, 0, 0, 4},
        {"confirmed before, not stored", {StoredLine(-2, 2, 0, 5), StoredLine(-3, 2, 1, 6)}, 2, -2, -3, 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TAgreementList list = c.list;
        TAgreementLinePair lines = AgreementLinesOf(list, c.kind, 1);
        EXPECT_EQ(lines.recycling->Id, c.recyclingId);
        EXPECT_EQ(lines.recovery->Id, c.recoveryId);
        EXPECT_EQ(lines.recycling->recyclingType, 0);
        EXPECT_EQ(lines.recovery->recyclingType, 1);
        EXPECT_EQ(lines.recycling->packType, c.kind);
        // Showing adds nothing.
        EXPECT_EQ(list.size(), c.list.size());
        ConfirmAgreementLine(list, lines.recycling, Levels(40));
        ConfirmAgreementLine(list, lines.recovery, Levels(50));
        EXPECT_EQ(list.size(), c.sizeAfterConfirm);
        // Opened again: the same two lines, with what was confirmed.
        lines = AgreementLinesOf(list, c.kind, 1);
        EXPECT_EQ(lines.recycling->v0, 40);
        EXPECT_EQ(lines.recovery->v0, 50);
        EXPECT_NE(lines.recycling->Id, 0);
        EXPECT_NE(lines.recovery->Id, 0);
        EXPECT_NE(lines.recycling->Id, lines.recovery->Id);
        EXPECT_EQ(lines.recycling->agreementType, c.recyclingId == 0 ? 1 : 0);
        ConfirmAgreementLine(list, lines.recycling, Levels(40));
        ConfirmAgreementLine(list, lines.recovery, Levels(50));
        EXPECT_EQ(list.size(), c.sizeAfterConfirm);
    }
}

// A line is changed by a level typed or by a confirmation not stored yet;
// the modified flag after confirming says the same.
TEST(PackAgreementLines, ChangedByALevelOrAnEarlierConfirmation)
{
    struct TCase
    {
        const char *name;
        bool modifiedBefore;
        TAgreementLevels typed;
        bool changed;
    };
    const TCase cases[] = {
        {"same levels", false, Levels(30, 7), false},    {"overall typed", false, Levels(31, 7), true},
        {"plastics typed", false, Levels(30, 8), true},  {"below the edit's rounding", false, Levels(30.001, 7), false},
        {"confirmed before", true, Levels(30, 7), true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TAgreementList list{StoredLine(20, 1, 0, 30)};
        list.front()->v1 = 7;
        list.front()->Modified = c.modifiedBefore;
        EXPECT_EQ(AgreementLineChanged(*list.front(), c.typed), c.changed);
        ConfirmAgreementLine(list, list.front(), c.typed);
        EXPECT_EQ(list.front()->Modified, c.changed);
        EXPECT_EQ(PackSettingsListsChanged([&] {
                      TPackSettings settings;
                      settings.reachedAgreements = list;
                      return settings;
                  }()),
                  c.changed);
    }
}

// Through a recovery organisation the campaign keeps only the organisation.
TEST(PackCampaignRules, ModeAndConfirmedCampaignJoiningTheSettings)
{
    struct TCase
    {
        const char *name;
        int campaignType;
        double amount;
        const char *description;
        bool cleared;
        double amountAfter;
    };
    const TCase cases[] = {
        {"own campaign keeps everything", 1, 120, "ulotki", false, 120},
        {"organisation clears amounts", 0, 120, "", true, 0},
        {"organisation clears the description", 0, 0, "ulotki", true, 0},
        {"organisation, nothing to clear", 0, 0, "", false, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TPackCampaign campaign;
        campaign.ownMoney = c.amount;
        campaign.description = QString::fromUtf8(c.description);
        campaign.organization = QStringLiteral("Rekopol");
        EXPECT_EQ(ApplyCampaignMode(campaign, c.campaignType), c.cleared);
        EXPECT_EQ(campaign.ownMoney, c.amountAfter);
        EXPECT_EQ(campaign.description.isEmpty(), c.campaignType == 0 || !*c.description);
        EXPECT_EQ(campaign.organization, QStringLiteral("Rekopol"));
    }

    TPackSettings settings;
    EXPECT_FALSE(PackSettingsListsChanged(settings));
    auto campaign = std::make_shared<TPackCampaign>();
    AddConfirmedCampaign(settings, campaign);
    AddConfirmedCampaign(settings, campaign);
    ASSERT_EQ(settings.campaigns.size(), 1u);
    EXPECT_LT(campaign->Id, 0);
    EXPECT_TRUE(PackSettingsListsChanged(settings));

    // Stored and flagged deleted by the save: the list empties.
    campaign->Id = 700;
    EXPECT_FALSE(PackSettingsListsChanged(settings));
    DropDeletedCampaigns(settings);
    EXPECT_EQ(settings.campaigns.size(), 1u);
    campaign->Deleted = true;
    DropDeletedCampaigns(settings);
    EXPECT_TRUE(settings.campaigns.empty());
}
