/*
 * Checks the arithmetic of the packaging fee statement on plain values, and the storing and
 * summing of packaging data against a test database. The first fixture offers small builders for
 * cards and agreements; a second one, derived from it, stores a complete year of cards, documents
 * and recovery records, from which the statement and statistics tests read their sums. Most
 * database tests save beans through the DAO, read them back through it, and look at the rows with
 * direct SQL where the beans can't show the difference, as with removed rows. The masses are
 * chosen so that a wrongly included row shows up in the total.
 */
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPackaging.h"
#include "FeeFixture.h"

#include "PackDao.h"
#include "PackSettingsRules.h"
#include "PackStatement.h"

#include <QDateTime>
#include <map>

namespace {

// The packaging data of the sample company and department.
class PackData : public FeeTest
{
protected:
    TPackDao &Pack() { return *Dao().PackDao(); }

    qint64 SurplusRows(int settingsId)
    {
        return Count(QStringLiteral(R"(SELECT COUNT(*) FROM "pack_surplus" WHERE "settings_id"=%1)").arg(settingsId));
    }

    // A stored card of the sample department in 2024.
    TPackCardPtr StoredCard(int kind)
    {
        // The department and card type are stubs that carry only an id. Saving fills in the card's
        // own id, which the callers use afterwards.
        auto card = std::make_shared<TPackCard>();
        card->period = Year(2024);
        card->department = std::make_shared<TDepartment>();
        card->department->Id = DepartmentId;
        card->cardKind = kind;
        card->cardType = std::make_shared<TPackCardType>();
        card->cardType->Id = 2;
        Pack().SavePackCard(card);
        return card;
    }

    // A negative id marks an agreement that isn't stored yet; the save replaces it with a real
    // one. The other levels keep their defaults, and v7 is derived from v0 so that both can be
    // checked from one number: v0 = 10 gives v7 = 17.
    static TAgreementPtr NewAgreement(int temporaryId, int agreementType, double v0)
    {
        auto agreement = std::make_shared<TAgreement>();
        agreement->Id = temporaryId;
        agreement->packType = 2;
        agreement->recyclingType = 1;
        agreement->agreementType = agreementType;
        agreement->v0 = v0;
        agreement->v7 = v0 + 7;
        return agreement;
    }
};

// The position in the array is the packaging kind and the value says how it is settled. Everything
// else in the settings keeps its default.
TPackSettings SettlingKinds(std::array<int, 4> kinds, int rateKind = 0)
{
    TPackSettings settings;
    settings.packTypes = kinds;
    settings.rateKind = rateKind;
    return settings;
}

} // namespace

// ================================================================ statement arithmetic

TEST(PackStatement, LineFeeDueSurplusAndLevel)
{
    // The first row of fields is the input, the second the expected result. The required mass is
    // massR x toRecycle / 100; what recovery and last year's surplus don't cover is charged at the
    // fee, and what they exceed it by is the new surplus. So fee and surplus are never both above
    // 0 in these cases.
    struct TCase
    {
        double massR, toRecycle, rec1, rec2, rec3, rec4, massSur, fee;
        double recovery, level, feeDue, surplus;
    };
    const TCase cases[] = {
        // (600 - 500) x 2.5
        {1000, 60, 500, 0, 0, 0, 0, 2.5, 500, 50, 250, 0},
        // more than required: no fee, the rest is surplus
        {1000, 60, 700, 0, 0, 0, 0, 2.5, 700, 70, 0, 100},
        // last year's surplus counts towards the duty
        {1000, 60, 500, 0, 0, 0, 40, 2.5, 500, 50, 150, 0},
        // the required 602.5 kg becomes 602 before the surplus
        {1205, 50, 700, 0, 0, 0, 0, 1, 700, 700.0 / 1205 * 100, 0, 98},
        // collected waste counts at the regulation's levels...
        {1000, 60, 200, 100, 200, 100, 0, 1, 600, 60, 0, 0},
        // ...but at level 100 only the firm's own
        {1000, 100, 200, 100, 200, 100, 0, 1, 300, 30, 700, 0},
        // nothing required: level 0 and no fee
        {1000, 0, 200, 0, 0, 0, 0, 2.5, 200, 0, 0, 200},
        {0, 60, 200, 0, 0, 0, 0, 2.5, 200, 0, 0, 200},
    };
    // A fresh line for each case, so nothing computed for one case can leak into the next.
    for (const TCase &c : cases) {
        TPackOsop1Element line;
        line.massR = c.massR;
        line.toRecycle = c.toRecycle;
        line.massRec1 = c.rec1;
        line.massRec2 = c.rec2;
        line.massRec3 = c.rec3;
        line.massRec4 = c.rec4;
        line.massSur = c.massSur;
        line.fee = c.fee;
        ComputePackStatementLine(line);
        // Names the case in a failure message, since the loop would otherwise report the same
        // source line for all of them.
        const auto where = testing::Message() << c.massR << " at " << c.toRecycle << "%, " << c.rec1;
        EXPECT_DOUBLE_EQ(line.recoveryMass, c.recovery) << where;
        EXPECT_DOUBLE_EQ(line.level, c.level) << where;
        EXPECT_DOUBLE_EQ(line.feeDue, c.feeDue) << where;
        EXPECT_DOUBLE_EQ(line.surplus, c.surplus) << where;
    }
}

TEST(PackStatement, TotalAveragesTheRatesAndRoundsTheFee)
{
    TPackOsop1ElementList lines;
    // Both lines need 60 %: the first lacks 600 - 500 = 100 kg at 2.5, which is 250, the second
    // 300 - 100 = 200 kg at 0.3, which is 60.
    for (auto [massR, recovery, fee] : {std::tuple{1000.0, 500.0, 2.5}, std::tuple{500.0, 100.0, 0.3}}) {
        auto line = std::make_shared<TPackOsop1Element>();
        line->massR = massR;
        line->toRecycle = 60;
        line->massRec1 = recovery;
        line->fee = fee;
        ComputePackStatementLine(*line);
        lines.push_back(line);
    }
    // The total below is built on these fees, so the test stops here if they are wrong.
    ASSERT_DOUBLE_EQ(lines[0]->feeDue, 250);
    ASSERT_DOUBLE_EQ(lines[1]->feeDue, 200 * 0.3);

    TPackOsop1Element total;
    // The caller supplies the total's masses and its two required levels; the lines are handed
    // over for their rates and fees.
    total.massR = 1500;
    total.massRec1 = 600;
    total.toRecycle = 61;
    total.toRecycle2 = 56;
    ComputePackStatementTotal(total, lines);
    // The rate is weighted by mass: (2500 + 150) / 1500, about 1.77. A plain average of the two
    // rates would give 1.4.
    const double rate = (1000 * 2.5 + 500 * 0.3) / 1500;
    EXPECT_DOUBLE_EQ(total.fee, rate);
    // Each overall level is charged separately against the same recovery: 915 - 600 = 315 kg for
    // 61 %, and 840 - 600 = 240 kg for 56 %.
    EXPECT_DOUBLE_EQ(total.feeDue, (1500 * 0.61 - 600) * rate);
    EXPECT_DOUBLE_EQ(total.feeDue2, (1500 * 0.56 - 600) * rate);
    EXPECT_DOUBLE_EQ(total.level, 40);
    EXPECT_DOUBLE_EQ(total.level2, 40);
    // The fee to pay adds the lines' fees to both overall fees and is rounded once, at the end.
    // The parts stay unrounded.
    EXPECT_DOUBLE_EQ(total.totalFee, std::nearbyint(250 + 60 + total.feeDue + total.feeDue2));
    EXPECT_DOUBLE_EQ(total.totalMassR, 1500);
    EXPECT_DOUBLE_EQ(total.totalRecoveryMass, 600);

    // A total without lines divides by nothing.
    TPackOsop1Element empty;
    empty.toRecycle = 61;
    empty.toRecycle2 = 56;
    ComputePackStatementTotal(empty, {});
    EXPECT_DOUBLE_EQ(empty.fee, 0);
    EXPECT_DOUBLE_EQ(empty.level2, 0);
    EXPECT_DOUBLE_EQ(empty.totalFee, 0);
}

TEST(PackStatement, RequiredLevelBySettingsAndYear)
{
    struct TCase
    {
        TPackSettings settings;
        int year;
        double level;
    };
    // The third argument of the call, 61, is the level from the rates. In the 2024 cases a kind
    // settled on its own needs that level, or 100 with rate kind 1. In the 2013 cases the first
    // entry decides instead: 1 takes the given level, 2 takes 100, and 0 or 3 need nothing.
    const TCase cases[] = {
        {SettlingKinds({0, 0, 0, 0}), 2024, 0},      {SettlingKinds({0, 0, 1, 0}), 2024, 61},
        {SettlingKinds({0, 0, 1, 0}, 1), 2024, 100}, {SettlingKinds({0, 1, 0, 0}), 2013, 0},
        {SettlingKinds({1, 0, 0, 0}), 2013, 61},     {SettlingKinds({2, 0, 0, 0}), 2013, 100},
        {SettlingKinds({3, 0, 0, 0}), 2013, 0},
    };
    for (const TCase &c : cases)
        EXPECT_DOUBLE_EQ(PackRequiredLevel(c.settings, c.year, 61), c.level)
            << c.year << " kinds " << c.settings.packTypes[0] << c.settings.packTypes[1] << c.settings.packTypes[2]
            << " rate kind " << c.settings.rateKind;
}

// ================================================================ settings

TEST_F(PackData, MissingSettingsAreStoredWithSixSurplusRowsOnce)
{
    const int period = Year(2024)->Id;
    // Reading is what creates the settings here: nothing was saved before, yet the result already
    // has an id and its surplus rows. Callers therefore needn't handle a missing year.
    const TPackSettingsPtr made = Pack().GetPackSettings(CompanyId, period);
    ASSERT_GT(made->Id, 0);
    EXPECT_EQ(SurplusRows(made->Id), 6);
    for (double mass : made->surplusMasses)
        EXPECT_DOUBLE_EQ(mass, 0);

    // The second read must find the stored row. A second insert would show as another id, as two
    // settings of one company and year, or as twelve surplus rows.
    const TPackSettingsPtr again = Pack().GetPackSettings(CompanyId, period);
    EXPECT_EQ(again->Id, made->Id);
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT COUNT(*) FROM "pack_settings" WHERE "company_id"=%1 AND "period_id"=%2)")
                        .arg(CompanyId)
                        .arg(period)),
              1);
    EXPECT_EQ(SurplusRows(made->Id), 6);
}

TEST_F(PackData, SettingsWithAgreementsAndCampaignsSavedTwiceReloadUnchanged)
{
    // The settings are stored by this read, so both saves below update an existing row.
    const TPackSettingsPtr settings = Pack().GetPackSettings(CompanyId, Year(2024)->Id);
    settings->rateKind = 1;
    settings->startYear = true;
    settings->packTypes = {1, 0, 1, 0};
    settings->surplus = 12.5;
    settings->surplusMasses = {1, 2, 3, 4, 5, 6};
    settings->campaignType = 1;
    // The second argument is the agreement type, 0 for the planned and 1 for the reached list.
    // Both lists share one table, and the reload must sort the lines back into the right list.
    settings->plannedAgreements = {NewAgreement(-2, 0, 10)};
    // A line never given a temporary id is stored too, not lost.
    settings->reachedAgreements = {NewAgreement(-3, 1, 20), NewAgreement(0, 1, 30)};
    auto campaign = std::make_shared<TPackCampaign>();
    campaign->Id = -4;
    campaign->description = QStringLiteral("Kampania w szkołach");
    campaign->organization = QStringLiteral("Fundacja Zielona");
    campaign->ownMoney = 1500.25;
    settings->campaigns = {campaign};

    Pack().SavePackSettings(settings);
    // The save writes the new ids back into the beans. The second save depends on this, because it
    // tells stored lines from new ones by the id.
    EXPECT_GT(settings->plannedAgreements[0]->Id, 0);
    EXPECT_GT(campaign->Id, 0);
    // A change between the saves shows that the second one updates the stored line and doesn't
    // merely skip it.
    settings->reachedAgreements[0]->v3 = 33;
    Pack().SavePackSettings(settings); // the lines now have their real ids: stored once

    const QString perSettings = QStringLiteral(R"(SELECT COUNT(*) FROM "%1" WHERE "pack_settings_id"=%2)");
    // One planned and two reached agreements, still three after two saves.
    EXPECT_EQ(Count(perSettings.arg(QStringLiteral("pack_agreement")).arg(settings->Id)), 3);
    EXPECT_EQ(Count(perSettings.arg(QStringLiteral("pack_campaign")).arg(settings->Id)), 1);
    EXPECT_EQ(SurplusRows(settings->Id), 6);

    const TPackSettingsPtr read = Pack().GetPackSettings(CompanyId, Year(2024)->Id);
    EXPECT_EQ(read->Id, settings->Id);
    EXPECT_EQ(read->rateKind, 1);
    EXPECT_TRUE(read->startYear);
    EXPECT_EQ(read->packTypes, settings->packTypes);
    EXPECT_DOUBLE_EQ(read->surplus, 12.5);
    EXPECT_EQ(read->surplusMasses, settings->surplusMasses);
    EXPECT_EQ(read->campaignType, 1);
    ASSERT_EQ(read->plannedAgreements.size(), 1u);
    ASSERT_EQ(read->reachedAgreements.size(), 2u);
    EXPECT_DOUBLE_EQ(read->plannedAgreements[0]->v0, 10);
    // Derived in the builder: 10 + 7.
    EXPECT_DOUBLE_EQ(read->plannedAgreements[0]->v7, 17);
    EXPECT_DOUBLE_EQ(read->reachedAgreements[0]->v3, 33);
    EXPECT_EQ(read->reachedAgreements[0]->packType, 2);
    EXPECT_DOUBLE_EQ(read->reachedAgreements[1]->v0, 30);
    ASSERT_EQ(read->campaigns.size(), 1u);
    EXPECT_EQ(read->campaigns[0]->description, campaign->description);
    EXPECT_EQ(read->campaigns[0]->organization, campaign->organization);
    EXPECT_DOUBLE_EQ(read->campaigns[0]->ownMoney, 1500.25);

    // A campaign is removed by marking it and saving the settings that hold it; there is no
    // separate delete call here.
    read->campaigns[0]->Deleted = true;
    Pack().SavePackSettings(read);
    EXPECT_TRUE(Pack().GetPackSettings(CompanyId, Year(2024)->Id)->campaigns.empty());
}

// A hazardous kind switched from the agreement to its own settlement keeps
// its stored lines with levels 0 and loses the lines never stored; an empty
// campaign goes.
TEST_F(PackData, OwnSettlementClearsTheKindsAgreementsAndAnEmptyCampaignGoes)
{
    TPackSettingsPtr settings = Pack().GetPackSettings(CompanyId, Year(2024)->Id);
    settings->plannedAgreements = {NewAgreement(-2, 0, 10)};
    settings->reachedAgreements = {NewAgreement(-3, 1, 20)};
    // The builder makes kind 2 lines. This one becomes kind 1, the kind that isn't switched over
    // below, to show that its levels survive.
    settings->reachedAgreements[0]->packType = 1;
    auto campaign = std::make_shared<TPackCampaign>();
    campaign->Id = -4;
    campaign->organization = QStringLiteral("Rekopol");
    settings->campaigns = {campaign};
    Pack().SavePackSettings(settings);
    // Kept because the row is looked up by its id after the settings have changed.
    const int stored = settings->plannedAgreements[0]->Id;

    settings->packTypes = {0, 0, 1, 0}; // kind 2 now on its own
    settings->plannedAgreements.push_back(NewAgreement(-5, 0, 30));
    // A name of blanks only must count as empty.
    campaign->organization = QStringLiteral("  ");
    // Works on the beans in memory, and the save then carries the result to the database. In the
    // other order the old levels would be stored.
    PrepareOwnSettlement(*settings);
    Pack().SavePackSettings(settings);

    // The line with the temporary id -5 is gone from the list, while the stored one stays.
    ASSERT_EQ(settings->plannedAgreements.size(), 1u);
    // One query checks two levels: the sum was 10 + 17 = 27 when stored and is 0 only after
    // clearing. The cast yields a whole number for the count helper.
    const QString levels =
        QStringLiteral(R"(SELECT CAST("v_0" + "v_7" AS INTEGER) FROM "pack_agreement" WHERE "id"=%1)");
    EXPECT_EQ(Count(levels.arg(stored)), 0);
    // The multi-material kind still joins its agreement.
    EXPECT_EQ(Count(levels.arg(settings->reachedAgreements[0]->Id)), 20 + 27);
    EXPECT_EQ(
        Count(QStringLiteral(R"(SELECT COUNT(*) FROM "pack_agreement" WHERE "pack_settings_id"=%1)").arg(settings->Id)),
        2);
    // The campaign's row stays and is only marked; a set flag is stored as -1.
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT "deleted" FROM "pack_campaign" WHERE "id"=%1)").arg(campaign->Id)), -1);

    // A campaign never stored simply goes.
    auto unsaved = std::make_shared<TPackCampaign>();
    unsaved->Id = -6;
    settings->campaigns = {unsaved};
    // No save is needed this time: a campaign without a row is dropped from the list at once.
    PrepareOwnSettlement(*settings);
    EXPECT_TRUE(settings->campaigns.empty());
}

TEST_F(PackData, MissingSurplusRowsRepeatTheLastOnReadAndAreMadeOnSave)
{
    const TPackSettingsPtr settings = Pack().GetPackSettings(CompanyId, Year(2024)->Id);
    // Gives the six rows the masses 10 to 60, so that each position can be recognised, and then
    // removes the last two.
    db.Execute(
        QStringLiteral(R"(UPDATE "pack_surplus" SET "mass"="pack_type"*10 WHERE "settings_id"=%1)").arg(settings->Id));
    db.Execute(
        QStringLiteral(R"(DELETE FROM "pack_surplus" WHERE "settings_id"=%1 AND "pack_type">4)").arg(settings->Id));

    TPackSettingsPtr read = Pack().GetPackSettings(CompanyId, Year(2024)->Id);
    // Positions 5 and 6 have no rows and repeat the 40 of the last row found. Array index 0 stands
    // for pack type 1.
    EXPECT_EQ(read->surplusMasses, (std::array<double, 6>{10, 20, 30, 40, 40, 40}));

    // Only the sixth mass is changed. The save must still create both missing rows, the fifth with
    // the repeated 40.
    read->surplusMasses[5] = 66;
    Pack().SavePackSettings(read);
    EXPECT_EQ(SurplusRows(read->Id), 6);
    EXPECT_EQ(Pack().GetPackSettings(CompanyId, Year(2024)->Id)->surplusMasses,
              (std::array<double, 6>{10, 20, 30, 40, 40, 66}));
}

// ================================================================ rates

TEST_F(PackData, RatesComeOnlyFromTheYearsOwnPeriod)
{
    TPackCardTypeList rates;
    // The flag decides whether card type 7 is included: eight types with it, seven without, as the
    // second call shows.
    Pack().GetPackFeesOfYear(2022, true, rates);
    ASSERT_EQ(rates.size(), 8u);
    for (const auto &type : rates) {
        ASSERT_TRUE(type->fee);
        // The check on the period matters because a rate borrowed from another year would look
        // just as plausible as a number.
        EXPECT_EQ(type->fee->period->Id, Year(2022)->Id) << type->name.toStdString();
    }
    // Plastics in 2022: 2.70 zł/kg, recycling 30 %, all packaging 59 %.
    EXPECT_EQ(rates[0]->Id, 1);
    EXPECT_DOUBLE_EQ(rates[0]->fee->fee, 2.70);
    EXPECT_DOUBLE_EQ(rates[0]->fee->recycled, 30);
    EXPECT_DOUBLE_EQ(rates[0]->fee->recycledAll, 59);
    TPackCardTypeList withoutSeven;
    Pack().GetPackFeesOfYear(2022, false, withoutSeven);
    EXPECT_EQ(withoutSeven.size(), 7u);
    for (const auto &type : withoutSeven)
        EXPECT_NE(type->Id, 7);

    // A year without its period, or without its rates, has none: never
    // those of another year.
    for (int year : {1990, 2024}) {
        // Starts as a filled copy, so the test also proves that the call empties the list it is
        // given; a caller that reuses a list must not be left with old rates.
        TPackCardTypeList none = rates;
        Pack().GetPackFeesOfYear(year, true, none);
        EXPECT_TRUE(none.empty()) << year;
    }
    TPackCardTypeList none = rates;
    // A missing period is accepted and treated like a year without rates.
    Pack().GetPackFees(nullptr, true, none);
    EXPECT_TRUE(none.empty());
}

// ================================================================ cards

TEST_F(PackData, CardsByKindAndRemovedCardsKeepTheirRow)
{
    const TPeriodPtr period = Year(2024);
    TPackCardList made;
    for (int kind : {0, 2, 3})
        made.push_back(StoredCard(kind));
    struct TCase
    {
        int kind;
        std::vector<int> cards; // indexes into made
    };
    // Kind 5 stands for the cards of all kinds, and a kind without cards gives an empty list. The
    // cards are expected in the order in which they were stored.
    const TCase cases[] = {{5, {0, 1, 2}}, {2, {1}}, {1, {}}};
    for (const TCase &c : cases) {
        TPackCardList cards;
        Pack().GetPackCards(DepartmentId, period, c.kind, cards);
        ASSERT_EQ(cards.size(), c.cards.size()) << "kind " << c.kind;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            EXPECT_EQ(cards[i]->Id, made[c.cards[i]]->Id) << "kind " << c.kind;
            EXPECT_EQ(cards[i]->cardKind, made[c.cards[i]]->cardKind);
        }
    }

    // Removing a card is a save with the flag set. The row stays in the table with "deleted" at -1
    // and is left out of the lists.
    made[1]->Removed = true;
    Pack().SavePackCard(made[1]);
    TPackCardList left;
    Pack().GetPackCards(DepartmentId, period, 5, left);
    EXPECT_EQ(left.size(), 2u);
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT "deleted" FROM "pack_card" WHERE "id"=%1)").arg(made[1]->Id)), -1);
}

TEST_F(PackData, CardEntrySavedThenReloadedUnchangedAndDeleted)
{
    const TPackCardPtr card = StoredCard(1);

    // The values differ from field to field where the type allows it, so two swapped columns would
    // be noticed.
    auto entry = std::make_shared<TPackCardElement>();
    entry->card = card->Id;
    entry->date = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    entry->elementType = 5;
    entry->mass = 120.5;
    entry->massSingle = 100;
    entry->massMulti = 20.5;
    entry->drugPack = true;
    entry->pesticide = true;
    entry->reduction = true;
    entry->activity = 2;
    entry->massUnlimited = 99.9;
    entry->massElement = 3.25;
    Pack().SavePackCardElement(entry);
    ASSERT_GT(entry->Id, 0);

    // A new bean that knows only its id: whatever is compared below must have come from the
    // database and not from the saved object.
    auto read = std::make_shared<TPackCardElement>();
    read->Id = entry->Id;
    Pack().LoadPackCardElement(*read);
    EXPECT_TRUE(read->Loaded);
    EXPECT_EQ(read->card, card->Id);
    EXPECT_EQ(read->date, entry->date);
    EXPECT_EQ(read->elementType, 5);
    EXPECT_DOUBLE_EQ(read->mass, 120.5);
    EXPECT_DOUBLE_EQ(read->massSingle, 100);
    EXPECT_DOUBLE_EQ(read->massMulti, 20.5);
    EXPECT_TRUE(read->drugPack);
    EXPECT_TRUE(read->pesticide);
    EXPECT_TRUE(read->reduction);
    EXPECT_EQ(read->activity, 2);
    EXPECT_DOUBLE_EQ(read->massUnlimited, 99.9);
    EXPECT_DOUBLE_EQ(read->massElement, 3.25);
    // The bean returns true for the flag; the query shows how it is stored, as -1.
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT "drug_pack" FROM "pack_card_element" WHERE "id"=%1)").arg(entry->Id)), -1);

    Pack().LoadPackCardElements(*card);
    ASSERT_EQ(card->elements.size(), 1u);
    EXPECT_TRUE(Pack().DeletePackCardElement(entry));
    // The list already holds the entry, so the reload must replace the contents and not add to
    // them.
    Pack().LoadPackCardElements(*card);
    EXPECT_TRUE(card->elements.empty());
}

TEST_F(PackData, OwnRecoveryRecordKeepsItsPeriodAndDepartment)
{
    auto record = std::make_shared<TPackRecycled>();
    record->date = QDate(2024, 6, 1);
    record->recycledMass = 250;
    record->recyclingType = 1;
    record->packagingType = 3;
    record->packType = 4;
    record->origin = 1;
    // Period and department are plain ids here, while the cards above hold objects.
    record->period = Year(2024)->Id;
    record->department = DepartmentId;
    record->communal = true;
    Pack().SavePackRecycled(record);
    // The second save of the same bean must update its row: one record with 260, not two records.
    record->recycledMass = 260;
    Pack().SavePackRecycled(record);

    TPackRecycledList list;
    Pack().GetPackRecycledList(DepartmentId, Year(2024), list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_DOUBLE_EQ(list[0]->recycledMass, 260);
    EXPECT_EQ(list[0]->packType, 4);
    EXPECT_EQ(list[0]->origin, 1);
    EXPECT_TRUE(list[0]->communal);
    EXPECT_EQ(list[0]->date, record->date);

    Pack().DeletePackRecycled(record->Id);
    Pack().GetPackRecycledList(DepartmentId, Year(2024), list);
    EXPECT_TRUE(list.empty());
}

// ================================================================ received DPO/DPR documents

TEST_F(PackData, DpoDocumentWithLinesStoredInItsDepartmentAndYear)
{
    auto contractor = std::make_shared<TContrahent>();
    contractor->Id = 700011;
    // Documents take their contractor from the cached list. The loader puts this object into that
    // list, and the reload makes the cache fetch it before a document is read.
    TTestLoader<TContrahent> contractors(clkContrahents, [&] { return TContrahentList{contractor}; });
    ReloadCachedList(clkContrahents);

    // Half of the received mass counts as recycled, so 40 received gives the 20 expected after the
    // reload.
    const auto line = [](int temporaryId, double received, int packagingType) {
        auto element = std::make_shared<TPackDpoElement>();
        element->Id = temporaryId;
        element->receivedMass = received;
        element->recycledMass = received / 2;
        element->recyclingType = 1;
        element->packagingType = packagingType;
        element->packType = 2;
        element->communal = true;
        return element;
    };
    auto document = std::make_shared<TPackDpo>();
    document->dpoNumber = QStringLiteral("DPR/17/2024");
    document->date = QDate(2024, 4, 30);
    document->origin = 1;
    document->department = DepartmentId;
    document->period = Year(2024)->Id;
    document->contrahent = contractor;
    // One line without any id and one with a temporary id: both must be stored as new.
    document->elements = {line(0, 100, 1), line(-2, 40, 3)};
    Pack().SavePackDpo(document);
    ASSERT_GT(document->Id, 0);
    const int first = document->elements[0]->Id;
    ASSERT_GT(first, 0);

    // Listed in its department and year only, with the contractor of the cache.
    TPackDpoList other;
    Pack().GetPackDpos(DepartmentId, Year(2023), other);
    EXPECT_TRUE(other.empty());
    Pack().GetPackDpos(DepartmentRow(), Year(2024), other);
    EXPECT_TRUE(other.empty());
    TPackDpoList list;
    Pack().GetPackDpos(DepartmentId, Year(2024), list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->dpoNumber, document->dpoNumber);
    EXPECT_EQ(list[0]->date, document->date);
    EXPECT_EQ(list[0]->origin, 1);
    // Compares the pointers: the document must refer to the very object in the cache, not to a
    // copy with the same id.
    EXPECT_EQ(list[0]->contrahent, contractor);
    // Listing documents doesn't load their lines; that takes the separate call that follows.
    EXPECT_TRUE(list[0]->elements.empty());
    Pack().GetPackDpoElements(*list[0]);
    ASSERT_EQ(list[0]->elements.size(), 2u);
    EXPECT_DOUBLE_EQ(list[0]->elements[1]->receivedMass, 40);
    EXPECT_DOUBLE_EQ(list[0]->elements[1]->recycledMass, 20);
    EXPECT_EQ(list[0]->elements[1]->packagingType, 3);
    EXPECT_TRUE(list[0]->elements[1]->communal);

    // A line removed goes for good; a line added is stored once.
    list[0]->elements[0]->Deleted = true;
    list[0]->elements[1]->recycledMass = 35;
    list[0]->elements.push_back(line(-3, 7, 5));
    Pack().SavePackDpo(list[0]);
    EXPECT_EQ(list[0]->elements.size(), 2u);
    // Repeated to show that the added line got its real id in the first save and isn't inserted
    // again.
    Pack().SavePackDpo(list[0]);
    // Lines are deleted outright, unlike the document itself, which is only marked at the end of
    // this test.
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT COUNT(*) FROM "pack_dpo_element" WHERE "id"=%1)").arg(first)), 0);
    EXPECT_EQ(
        Count(QStringLiteral(R"(SELECT COUNT(*) FROM "pack_dpo_element" WHERE "pack_dpo_id"=%1)").arg(document->Id)),
        2);
    // This older bean still holds its two original lines. Loading replaces them with the stored
    // ones: the changed line first, then the added one.
    Pack().GetPackDpoElements(*document);
    ASSERT_EQ(document->elements.size(), 2u);
    EXPECT_DOUBLE_EQ(document->elements[0]->recycledMass, 35);
    EXPECT_DOUBLE_EQ(document->elements[1]->receivedMass, 7);

    // A removed document leaves the list; its row and lines stay.
    Pack().DeletePackDpo(document->Id);
    Pack().GetPackDpos(DepartmentId, Year(2024), list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT "deleted" FROM "pack_dpo" WHERE "id"=%1)").arg(document->Id)), -1);
}

// ================================================================ statement and statistics

namespace {

// Plastics put into circulation by the sample company in 2021 and recovered
// in 2022, with the rows that must not count: cards of another year, of a
// deleted department, removed entries.
class PackYear : public PackData
{
protected:
    // Prepares the data before each test of this fixture. The statement of 2022 takes the cards of
    // 2021 together with the recovery of 2022, so the two sides are stored under different years.
    // The first surplus mass, 10, belongs to the plastics line, and the general surplus, 25, to
    // the total.
    PackYear()
    {
        settings = Pack().GetPackSettings(CompanyId, Year(2022)->Id);
        settings->packTypes = {1, 0, 0, 0};
        settings->surplusMasses[0] = 10;
        settings->surplus = 25;
        Pack().SavePackSettings(settings);

        // Element types 3 and 6 count as put into circulation, 5 with the reduction mark as
        // export, and 1 and 4 appear only in the statistics.
        const int settled = Card(DepartmentId, 2021, 0);
        Entry(settled, 3, 1000);
        Entry(settled, 6, 200, [](TPackCardElement &e) { e.drugPack = true; });
        Entry(settled, 5, 150, [](TPackCardElement &e) { e.reduction = true; });
        Entry(settled, 1, 80, [](TPackCardElement &e) {
            e.massSingle = 50;
            e.massMulti = 30;
            e.massUnlimited = 90;
            e.massElement = 5;
        });
        Entry(settled, 3, 999, [](TPackCardElement &e) { e.Id = -1; }); // removed below
        // The cards of kinds 1 and 3 count in the overall mass but not in the mass to settle,
        // since the settings settle only kind 0 on its own.
        const int other = Card(DepartmentId, 2021, 1);
        Entry(other, 6, 300, [](TPackCardElement &e) { e.activity = 1; });
        Entry(other, 4, 20);
        Entry(other, 1, 20, [](TPackCardElement &e) { e.massUnlimited = 120; });
        Entry(Card(DepartmentId, 2021, 3), 3, 60, [](TPackCardElement &e) { e.pesticide = true; });
        // Not counted for 2022 until a test switches the settings to packaging of the same year.
        Entry(Card(DepartmentId, 2022, 0), 3, 5000);
        // The department is marked deleted with -1. Its 7000 would stand out in any sum that
        // failed to leave it out.
        Entry(Card(DepartmentRow(CompanyId, -1), 2021, 0), 3, 7000);

        // Recycling type 2 must stay out of the plastics line and count only in the total. Origin
        // 0 is the firm's own waste and origin 1 collected waste.
        Document(0, {{0, 100}, {2, 50}});
        Document(1, {{1, 40}});
        Record(0, 1, 30);
    }

    // Card type 1, plastics, is the default. The card is returned by id, because entries refer to
    // it that way.
    int Card(int department, int year, int kind, int cardType = 1)
    {
        auto card = std::make_shared<TPackCard>();
        card->period = Year(year);
        card->department = std::make_shared<TDepartment>();
        card->department->Id = department;
        card->cardKind = kind;
        card->cardType = std::make_shared<TPackCardType>();
        card->cardType->Id = cardType;
        Pack().SavePackCard(card);
        return card->Id;
    }
    void Entry(int card, int type, double mass, const std::function<void(TPackCardElement &)> &more = {})
    {
        auto entry = std::make_shared<TPackCardElement>();
        entry->card = card;
        // The same date for cards of any year: the year an entry counts in comes from the period
        // of its card.
        entry->date = QDateTime(QDate(2021, 5, 1), QTime(0, 0));
        entry->elementType = type;
        entry->mass = mass;
        if (more)
            more(*entry);
        // Read before the save, which replaces the temporary id. The entry has to be stored first
        // so that there is a row to remove.
        const bool removed = entry->Id < 0;
        Pack().SavePackCardElement(entry);
        if (removed)
            Pack().DeletePackCardElement(entry);
    }
    // Lines of recycling type and recycled mass, of kind 0 and of a material
    // (0 glass, 1 plastics, 2 paper and cardboard).
    void Document(int origin, std::vector<std::pair<int, double>> lines, int material = 1)
    {
        auto document = std::make_shared<TPackDpo>();
        document->dpoNumber = QStringLiteral("DPO/%1").arg(origin);
        document->origin = origin;
        document->department = DepartmentId;
        // Documents and records are filed under 2022, the year of the statement, whatever year the
        // cards have.
        document->period = Year(2022)->Id;
        for (auto [recyclingType, recycled] : lines) {
            // The line has no id of its own, which the save takes as a new line.
            auto line = std::make_shared<TPackDpoElement>();
            line->recyclingType = recyclingType;
            line->recycledMass = recycled;
            line->packagingType = material;
            document->elements.push_back(line);
        }
        Pack().SavePackDpo(document);
    }
    void Record(int origin, int recyclingType, double recycled)
    {
        auto record = std::make_shared<TPackRecycled>();
        record->origin = origin;
        record->recyclingType = recyclingType;
        record->recycledMass = recycled;
        record->packagingType = 1;
        record->period = Year(2022)->Id;
        record->department = DepartmentId;
        Pack().SavePackRecycled(record);
    }
    TPackFeePtr PlasticsRates()
    {
        TPackCardTypeList rates;
        Pack().GetPackFeesOfYear(2022, true, rates);
        // Plastics come first in the list of rates. With an empty list, at() throws instead of
        // reading past the end.
        return rates.at(0)->fee;
    }

    // Kept for the tests, which can change it and save it again without creating second settings
    // for the year.
    TPackSettingsPtr settings;
};

} // namespace

TEST_F(PackYear, StatementOfTheYearBeforesCardsAndThisYearsRecovery)
{
    TPackOsop1ElementList statement;
    // Two lines result: one for plastics, the only card type in the sample, and the total after
    // it.
    Pack().GetPackOsop1Elements(CompanyId, Year(2022), statement);
    ASSERT_EQ(statement.size(), 2u);
    const TPackOsop1Element &line = *statement[0];
    EXPECT_EQ(line.cardTypeId, 1);
    EXPECT_EQ(line.name, QStringLiteral("Tworzywa sztuczne"));
    // Cards of kinds 0, 1 and 3 together: 1560. The removed 999, the 5000 of 2022 and the 7000 of
    // the deleted department are left out.
    EXPECT_DOUBLE_EQ(line.mass, 1000 + 200 + 300 + 60);
    EXPECT_DOUBLE_EQ(line.massW, 300 + 60);
    EXPECT_DOUBLE_EQ(line.massN, 60);
    EXPECT_DOUBLE_EQ(line.massD, 200);
    EXPECT_DOUBLE_EQ(line.massE, 150);
    // Only the self-settled kind without medicinal packaging, less the export.
    EXPECT_DOUBLE_EQ(line.massR, 1000 - 150);
    // The four recovery masses split by source: the firm's own waste from documents (100) and from
    // records (30), then collected waste from documents (40) and from records (none). The 50 of
    // recycling type 2 isn't recycling that counts for a material.
    EXPECT_DOUBLE_EQ(line.massRec1, 100);
    EXPECT_DOUBLE_EQ(line.massRec2, 30);
    EXPECT_DOUBLE_EQ(line.massRec3, 40);
    EXPECT_DOUBLE_EQ(line.massRec4, 0);
    EXPECT_DOUBLE_EQ(line.massSur, 10);
    const TPackFeePtr rates = PlasticsRates();
    EXPECT_DOUBLE_EQ(line.fee, rates->fee);
    EXPECT_DOUBLE_EQ(line.toRecycle, rates->recycled);
    EXPECT_DOUBLE_EQ(line.recoveryMass, 170);
    // With the 2022 rates, 850 x 30 % = 255 kg are required; 170 recovered and 10 of surplus leave
    // 75 kg, and 75 x 2.70 = 202.50.
    EXPECT_DOUBLE_EQ(line.feeDue, std::max(0.0, (850 * rates->recycled / 100 - 180) * rates->fee));

    const TPackOsop1Element &total = *statement[1];
    EXPECT_DOUBLE_EQ(total.mass, 1560);
    EXPECT_DOUBLE_EQ(total.massR, 850);
    // Every recovery method counts in the total.
    EXPECT_DOUBLE_EQ(total.massRec1, 150);
    // Comes from the general surplus in the settings, not from adding up the lines' surplus
    // masses.
    EXPECT_DOUBLE_EQ(total.massSur, 25);
    EXPECT_DOUBLE_EQ(total.toRecycle, rates->salvaged);
    EXPECT_DOUBLE_EQ(total.toRecycle2, rates->recycledAll);
    EXPECT_DOUBLE_EQ(total.totalMassR, 850);
    EXPECT_DOUBLE_EQ(total.totalFee, std::nearbyint(line.feeDue + total.feeDue + total.feeDue2));

    // Packaging of the same year: the 2022 card alone.
    settings->startYear = true;
    Pack().SavePackSettings(settings);
    Pack().GetPackOsop1Elements(CompanyId, Year(2022), statement);
    ASSERT_EQ(statement.size(), 2u);
    EXPECT_DOUBLE_EQ(statement[0]->mass, 5000);
    EXPECT_DOUBLE_EQ(statement[0]->massR, 5000);

    // A year without packaging put into circulation has no statement.
    Pack().GetPackOsop1Elements(CompanyId, Year(2019), statement);
    EXPECT_TRUE(statement.empty());
}

// The cards of 2022 are settled in 2023 with the 2023 rates; a year the
// program has no rates of says so instead of computing a fee of 0.
TEST_F(PackYear, StatementsUseTheirYearsRatesOrSayTheyHaveNone)
{
    // New settings settle no kind on their own, so both years need this before any mass can reach
    // their statements.
    for (const int year : {2023, 2017}) {
        const TPackSettingsPtr own = Pack().GetPackSettings(CompanyId, Year(year)->Id);
        own->packTypes = {1, 0, 0, 0};
        Pack().SavePackSettings(own);
    }
    TPackOsop1ElementList statement;
    Pack().GetPackOsop1Elements(CompanyId, Year(2023), statement);
    ASSERT_EQ(statement.size(), 2u);
    const TPackOsop1Element &plastics = *statement[0];
    EXPECT_FALSE(plastics.rateMissing);
    EXPECT_DOUBLE_EQ(plastics.massR, 5000); // the 2022 card
    // 2023: plastics 2,70 zl/kg (Dz.U. 2014 poz. 1972), recycling level 40 %:
    // 5000 kg * 40 % = 2000 kg to recycle, none recycled: 2000 * 2,70 = 5400 zl.
    EXPECT_DOUBLE_EQ(plastics.fee, 2.70);
    EXPECT_DOUBLE_EQ(plastics.toRecycle, 40);
    EXPECT_NEAR(plastics.feeDue, 5400, 1e-6);
    EXPECT_DOUBLE_EQ(statement[1]->toRecycle2, 61); // all packaging, 2023
    EXPECT_FALSE(statement[1]->rateMissing);

    // Gives 2017 packaging to settle, from the year before. Without it the statement would be
    // empty and the missing rates would go unnoticed.
    Entry(Card(DepartmentId, 2016, 0), 3, 1000);
    Pack().GetPackOsop1Elements(CompanyId, Year(2017), statement);
    ASSERT_EQ(statement.size(), 2u);
    for (const TPackOsop1ElementPtr &line : statement) {
        EXPECT_TRUE(line->rateMissing) << line->cardTypeId;
        EXPECT_DOUBLE_EQ(line->feeDue, 0) << "a fee computed from a missing rate";
        EXPECT_DOUBLE_EQ(line->toRecycle, 0);
    }
    // The mass is still reported when the rates are missing; only the levels and fees stay at 0.
    EXPECT_DOUBLE_EQ(statement[0]->massR, 1000);
    EXPECT_DOUBLE_EQ(statement[1]->totalFee, 0);
}

// The recovery lines code glass 0 and paper 2, which the card types do not
// number in the same order: each counts on its own card type.
TEST_F(PackYear, GlassAndPaperRecoveryCountOnTheirOwnCardTypes)
{
    Entry(Card(DepartmentId, 2021, 0, 4), 3, 400); // paper and cardboard
    Entry(Card(DepartmentId, 2021, 0, 5), 3, 300); // glass
    // Material 2 has to reach card type 4 and material 0 card type 5. The masses 60 and 70 differ,
    // so an exchange of the two would show.
    Document(0, {{0, 60}}, 2);
    Document(0, {{1, 70}}, 0);

    TPackOsop1ElementList statement;
    Pack().GetPackOsop1Elements(CompanyId, Year(2022), statement);
    // Keyed by card type, so the order of the lines doesn't matter. Comparing the whole map also
    // catches a line too many, and the total is left out because its card type isn't above 0.
    std::map<int, std::pair<QString, double>> recovered;
    for (const TPackOsop1ElementPtr &line : statement)
        if (line->cardTypeId > 0)
            recovered[line->cardTypeId] = {line->name, line->massRec1};
    const std::map<int, std::pair<QString, double>> expected = {
        {1, {QStringLiteral("Tworzywa sztuczne"), 100}},
        {4, {QStringLiteral("Papier i tektura"), 60}},
        {5, {QStringLiteral("Szkło"), 70}},
    };
    EXPECT_EQ(recovered, expected);
}

TEST_F(PackYear, ProductAndCardStatistics)
{
    // The statistics are asked for by the year of the cards themselves, without the shift of one
    // year that the statement makes.
    const TPeriodPtr year = Year(2021);
    TPackProductElementList products;
    Pack().GetPackProductElements(CompanyId, year, 0, products);
    ASSERT_EQ(products.size(), 1u);
    // Kind 0 alone: 1000 + 200 put into circulation. Taking off the 150 exported and the 200 of
    // medicinal packaging leaves the net 850.
    EXPECT_DOUBLE_EQ(products[0]->mass, 1200);
    EXPECT_DOUBLE_EQ(products[0]->massE, 150);
    EXPECT_DOUBLE_EQ(products[0]->massEAll, 150);
    EXPECT_DOUBLE_EQ(products[0]->massD, 200);
    EXPECT_DOUBLE_EQ(products[0]->netMass, 850);
    Pack().GetPackProductElements(CompanyId, year, 2, products);
    EXPECT_TRUE(products.empty());

    struct TCase
    {
        int statsKind, cardKind;
        double mass, unlimited, drug, prodPack, bought;
    };
    // The mass of every kind is 80 + 20 = 100 in production and 150 + 20 = 170 in export. The
    // unlimited masses aren't added: 90 and 120 give 120. The entry with activity 1 counts as
    // bought, the one without as packed by the producer.
    const TCase cases[] = {
        {0, 0, 80, 90, 200, 200, 0},     // production of kind 0
        {0, 4, 100, 120, 200, 200, 300}, // of every kind
        {2, 4, 170, 0, 0, 150, 150},     // export
    };
    for (const TCase &c : cases) {
        TPackStatsList stats;
        Pack().GetPackStats(CompanyId, year, c.statsKind, c.cardKind, stats);
        ASSERT_EQ(stats.size(), 1u) << c.statsKind << "/" << c.cardKind;
        EXPECT_DOUBLE_EQ(stats[0]->mass, c.mass) << c.statsKind << "/" << c.cardKind;
        EXPECT_DOUBLE_EQ(stats[0]->massUnlimited, c.unlimited) << c.statsKind << "/" << c.cardKind;
        EXPECT_DOUBLE_EQ(stats[0]->massDrug, c.drug) << c.statsKind << "/" << c.cardKind;
        EXPECT_DOUBLE_EQ(stats[0]->massProdPack, c.prodPack) << c.statsKind << "/" << c.cardKind;
        EXPECT_DOUBLE_EQ(stats[0]->massBought, c.bought) << c.statsKind << "/" << c.cardKind;
    }
    TPackStatsList stats;
    Pack().GetPackStats(CompanyId, year, 0, 0, stats);
    EXPECT_DOUBLE_EQ(stats.at(0)->massSingle, 50);
    EXPECT_DOUBLE_EQ(stats.at(0)->massMulti, 30);
    EXPECT_DOUBLE_EQ(stats.at(0)->massElement, 5);
    Pack().GetPackStats(CompanyId, year, 1, 4, stats);
    EXPECT_TRUE(stats.empty());

    // Agrees with the mass in the total line of the 2022 statement, which rests on the same cards.
    EXPECT_DOUBLE_EQ(Pack().GetProdIntroducedSum(CompanyId, year), 1560);
}

TEST_F(PackYear, ProductStatisticsOfPesticidesAndRecovery)
{
    const TPeriodPtr year = Year(2021);
    struct TCase
    {
        int cardKind;
        double introduced;
    };
    // Kind 5: plant protection products on multi-material dangerous cards.
    for (const TCase &c : {TCase{0, 1200}, TCase{3, 0}, TCase{5, 60}, TCase{4, 0}}) {
        TProdStatsElementList list;
        Pack().GetProdStats1(CompanyId, year, c.cardKind, list);
        // One line for each card type, even where nothing was introduced; plastics come first.
        ASSERT_EQ(list.size(), 8u);
        EXPECT_DOUBLE_EQ(list[0]->massAll, c.introduced) << c.cardKind;
    }
    TProdStatsElementList list;
    Pack().GetProdStats2(CompanyId, year, 0, list);
    // Unlike the statistics above, this one lists only card types with data.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_DOUBLE_EQ(list[0]->massAll, 1000 - 150);

    Pack().GetProdStats3(CompanyId, Year(2022), 0, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->cardTypeId, 1);
    // Own waste is 100 from the document and 30 from the record. Recycling type 2 isn't included
    // here.
    EXPECT_DOUBLE_EQ(list[0]->ownWasteMass, 130);
    EXPECT_DOUBLE_EQ(list[0]->collectedWasteMass, 40);
    Pack().GetProdStats3(CompanyId, Year(2022), 1, list);
    EXPECT_TRUE(list.empty());
    // The figure over all materials takes in every recovery method, so own waste is 100 + 50 + 30
    // = 180.
    const TProdStatsElementPtr all = Pack().GetProdStats4(CompanyId, Year(2022), 0);
    EXPECT_DOUBLE_EQ(all->ownWasteMass, 180);
    EXPECT_DOUBLE_EQ(all->collectedWasteMass, 40);
}

// The cards of every live department count; the year of the cards follows
// the statement's year: the same year up to 2013, the year before from 2014
// unless the settings count the same year.
TEST_F(PackYear, TwoDepartmentsAddUpAndTheBasePeriodFollowsTheYear)
{
    // The 0 marks a live department, in contrast to the -1 used in the fixture.
    const int second = DepartmentRow(CompanyId, 0);
    Entry(Card(second, 2021, 0), 3, 500);
    TPackOsop1ElementList statement;
    Pack().GetPackOsop1Elements(CompanyId, Year(2022), statement);
    ASSERT_EQ(statement.size(), 2u);
    EXPECT_DOUBLE_EQ(statement[0]->massR, 850 + 500);
    EXPECT_DOUBLE_EQ(statement[1]->massR, 850 + 500);
    const TPackFeePtr rates = PlasticsRates();
    // Recovery is taken off once for the whole company, not per department: 1350 x 30 % = 405,
    // less 180, leaves 225 kg at 2.70.
    EXPECT_DOUBLE_EQ(statement[0]->feeDue, std::max(0.0, (1350 * rates->recycled / 100 - 180) * rates->fee));

    TPackSettingsPtr old = Pack().GetPackSettings(CompanyId, Year(2013)->Id);
    old->packTypes = {1, 0, 0, 0};
    Pack().SavePackSettings(old);
    Entry(Card(DepartmentId, 2013, 0), 3, 300);
    Entry(Card(second, 2013, 0), 3, 200);
    // A large mass in the year before, which would dominate the result if 2013 were settled like
    // the later years.
    Entry(Card(second, 2012, 0), 3, 9000);
    Pack().GetPackOsop1Elements(CompanyId, Year(2013), statement);
    ASSERT_EQ(statement.size(), 2u);
    // 300 + 200 from the two departments, although the settings of 2013 never asked for the same
    // year.
    EXPECT_DOUBLE_EQ(statement[0]->mass, 500);
    EXPECT_DOUBLE_EQ(statement[0]->massR, 500);
    // Up to 2013 one overall level only.
    EXPECT_DOUBLE_EQ(statement[1]->toRecycle2, 0);
}

// The total fee is whole złoty, a half going to the even neighbour.
TEST(PackStatement, TotalFeeRoundsHalvesToEven)
{
    for (auto [lineFee, expected] : {std::pair{2.5, 2.0}, std::pair{3.5, 4.0}, std::pair{3.49, 3.0}}) {
        auto line = std::make_shared<TPackOsop1Element>();
        line->massR = 100;
        line->toRecycle = 100;
        // With 100 kg required in full and nothing recovered, a hundredth of the wanted fee per
        // kilogram makes the line's fee exactly the value under test.
        line->fee = lineFee / 100;
        ComputePackStatementLine(*line);
        // Left without mass or levels, so it adds no fee of its own and the rounding alone is
        // seen. The case 2.5 is the telling one: rounding halves up would give 3 instead of 2.
        TPackOsop1Element total;
        ComputePackStatementTotal(total, {line});
        EXPECT_DOUBLE_EQ(total.totalFee, expected) << lineFee;
    }
}
