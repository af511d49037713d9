// The KEO cards of the department in BDO: the year's download into the
// mirror, a card created and updated in BDO, and the verification.

#include "BdoKeoServiceFixture.h"

#include "BdoKeoServicesUnit.h"
#include "CardOpeningsUnit.h"

namespace {

// Ids of the cards the tests add to BDO, distinct from bdoCardId, the card the fixture links.
const QString kCard2 = QStringLiteral("00000000-0000-4000-8000-00000000c002");
const QString kCard3 = QStringLiteral("00000000-0000-4000-8000-00000000c003");

// Adds the helpers the card tests share: one puts a card into the BDO sandbox, the others look up
// what the local tables hold. The tests then compare three places: BDO, the mirror table bdo_keo
// and the program's own card.
class KeoCards : public TBdoKeoServiceTest
{
protected:
    // The year is fixed at 2024 but the number is free, so a card can be listed under 2024 and
    // carry the number of another year. The place is Eup1 unless a test asks for another one.
    void AddBdoCard(const QString &id, const QString &number, double mass, const QString &eup = BdoSandboxDemo::Eup1)
    {
        sandbox.AddRegisterCard(QStringLiteral("keo"), {{QStringLiteral("keoId"), id},
                                                        {QStringLiteral("eupId"), eup},
                                                        {QStringLiteral("year"), 2024},
                                                        {QStringLiteral("cardNumber"), number},
                                                        {QStringLiteral("wasteCodeId"), kSandboxCode150101},
                                                        {QStringLiteral("wasteMass"), mass}});
    }
    // Counts the mirror rows of one BDO card: 1 also shows that a second run added no duplicate, 0
    // that the card was left out.
    qint64 MirrorsOf(const QString &bdoId) { return Count(QStringLiteral("bdo_keo"), "\"bdo_id\"='" + bdoId + "'"); }
    // Finds a period by its name, as its id depends on how the database was filled.
    int PeriodOf(const QString &year)
    {
        return int(db.Scalar(QStringLiteral("SELECT \"id\" FROM \"period\" WHERE \"period_name\"='%1'").arg(year)));
    }
};

} // namespace

TEST_F(KeoCards, TheYearsCardsOfThePlaceComeIntoTheMirror)
{
    // The one card of the three that belongs to the place and to the year by its number, hence the
    // count of 1 below.
    AddBdoCard(kCard2, QStringLiteral("2/2024/KEO"), 3.5);
    // BDO lists it in the year, numbered in another: it is not taken.
    AddBdoCard(kCard3, QStringLiteral("7/2023/KEO"), 1);
    // Another place's card is not in the place's search.
    AddBdoCard(QStringLiteral("00000000-0000-4000-8000-00000000c004"), QStringLiteral("3/2024/KEO"), 1,
               BdoSandboxDemo::Eup2);

    const TActionResult result = facade.SyncKeoCardsWithBdo(Context().CurrentDepartment);

    EXPECT_TRUE(result.Success) << result.Message.toStdString();
    // The fixture's own card is in the mirror already and has not changed, so it is not in the
    // count.
    EXPECT_EQ(result.Info, QStringLiteral("Pobrano: 1 KEO \n"));
    EXPECT_EQ(MirrorsOf(kCard2), 1);
    EXPECT_EQ(MirrorsOf(kCard3), 0);
    EXPECT_EQ(MirrorsOf(bdoCardId), 1);
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"number\" FROM \"bdo_keo\" WHERE \"bdo_id\"='%1'").arg(kCard2)),
              QStringLiteral("2/2024/KEO"));
    // The card of another year's number was not even read.
    for (const TSandboxRequest &request : sandbox.Requests(kKeoApi + QStringLiteral("card")))
        EXPECT_NE(request.Query(QStringLiteral("KeoId")), kCard3);

    // Again: nothing new.
    const TActionResult again = facade.SyncKeoCardsWithBdo(Context().CurrentDepartment);
    EXPECT_TRUE(again.Success);
    // The cards are compared with their mirrors, so a repeated download writes nothing and says
    // so.
    EXPECT_EQ(again.Info, QStringLiteral("Brak zmian dla KEO"));
    EXPECT_EQ(MirrorsOf(kCard2), 1);
}

// Linked to BDO before the dictionaries were fetched: a new card whose waste
// code has no BDO id here is named, with the step that mends it, and not
// stored without its code; after the fetch it comes.
TEST_F(KeoCards, ANewCardWhoseCodeHasNoBdoIdHereIsNamedAndComesAfterTheFetch)
{
    AddBdoCard(kCard2, QStringLiteral("2/2024/KEO"), 3.5);
    // Without this id the waste code of the BDO card, kSandboxCode150101, leads to no local code.
    wasteCode->bdo_id = 0;
    const TActionResult without = facade.SyncKeoCardsWithBdo(Context().CurrentDepartment);
    // A skipped card does not fail the run. The outcome stays a success, and the number of the
    // card and the reason go into Info.
    EXPECT_TRUE(without.Success) << without.Message.toStdString();
    EXPECT_EQ(
        without.Info,
        QStringLiteral(
            "Brak zmian dla KEO\nPominięto 1 KEO z BDO (2/2024/KEO): ich kod odpadu nie "
            "ma w programie identyfikatora BDO. Pobierz słowniki z BDO (Ustawienia, "
            "strona „BDO”, kliknij firmę na liście, potem przycisk „Pobierz słowniki z BDO”) i pobierz dane z BDO "
            "ponownie."));
    EXPECT_EQ(MirrorsOf(kCard2), 0);

    // Puts the BDO ids back. The card was not stored in the first run, so it still counts as new
    // and the same call now takes it.
    SeedDictionaryIds();
    const TActionResult with = facade.SyncKeoCardsWithBdo(Context().CurrentDepartment);
    EXPECT_EQ(with.Info, QStringLiteral("Pobrano: 1 KEO \n"));
    EXPECT_EQ(MirrorsOf(kCard2), 1);
}

TEST_F(KeoCards, AMirrorOfAnotherYearIsUpdatedWithAWarning)
{
    // Moves the mirror of the linked card to 2023, while BDO has the card in 2024.
    db.Execute(QStringLiteral("UPDATE \"bdo_keo\" SET \"period_id\"=%1 WHERE \"bdo_id\"='%2'")
                   .arg(PeriodOf(QStringLiteral("2023")))
                   .arg(bdoCardId));
    // Sets the card in BDO under the id the mirror already has, with a mass of 4.25, so that there
    // is also a value to update.
    sandbox.AddRegisterCard(QStringLiteral("keo"), {{QStringLiteral("keoId"), bdoCardId},
                                                    {QStringLiteral("eupId"), BdoSandboxDemo::Eup1},
                                                    {QStringLiteral("year"), 2024},
                                                    {QStringLiteral("cardNumber"), QStringLiteral("1/2024/KEO")},
                                                    {QStringLiteral("wasteCodeId"), kSandboxCode150101},
                                                    {QStringLiteral("wasteMass"), 4.25}});

    const TActionResult result = facade.SyncKeoCardsWithBdo(Context().CurrentDepartment);

    EXPECT_TRUE(result.Success);
    EXPECT_EQ(result.Info, QStringLiteral("Zaktualizowano: 1 KEO"));
    // The wrong period is reported in the log alone: it is missing from Info and does not keep the
    // new mass from being stored.
    EXPECT_TRUE(Log().contains(QStringLiteral("KEO przypisane do błędnego okresu")));
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"mass\" FROM \"bdo_keo\" WHERE \"bdo_id\"='%1'").arg(bdoCardId))
                  .toDouble(),
              4.25);
    // The mirror is found by its BDO id although its period is wrong. A search limited to the
    // period would miss it and store a second row.
    EXPECT_EQ(MirrorsOf(bdoCardId), 1);
}

TEST_F(KeoCards, ASearchOrACardThatCannotBeReadIsAFailure)
{
    AddBdoCard(kCard2, QStringLiteral("2/2024/KEO"), 3.5);
    // The -1 keeps the fault in force for every request, so the repeated reads fail too. With a
    // limited count a later try would succeed and the failure would not show.
    sandbox.Fault(kKeoApi + QStringLiteral("search"), TSandboxFault::Http500, -1);
    const TActionResult searched = facade.SyncKeoCardsWithBdo(Context().CurrentDepartment);
    EXPECT_FALSE(searched.Success);
    EXPECT_EQ(searched.Message, QStringLiteral("Wystąpił błąd wyszukiwania danych, proszę spróbować ponownie"));
    // Read again five more times.
    EXPECT_EQ(Sent(kKeoApi + QStringLiteral("search")), 6);
    EXPECT_EQ(MirrorsOf(kCard2), 0);
    EXPECT_TRUE(messages.isEmpty()) << "told once, by the screen";

    // Lifts the fault on the search, so that the second run gets past it and fails at the details
    // of a card.
    sandbox.ClearScripts();
    sandbox.Fault(kKeoApi + QStringLiteral("card"), TSandboxFault::Http500, -1);
    const TActionResult read = facade.SyncKeoCardsWithBdo(Context().CurrentDepartment);
    EXPECT_FALSE(read.Success);
    // The run ends at the first card it cannot read. That is 1/2024/KEO, and so 2/2024/KEO, listed
    // by the same search, is not stored.
    EXPECT_EQ(read.Message, QStringLiteral("Nie udało się pobrać danych KEO 1/2024/KEO."));
    EXPECT_EQ(MirrorsOf(kCard2), 0);
}

TEST_F(KeoCards, ACreatedCardIsLinkedAtOnce)
{
    // An empty BDO id makes a card the program holds and BDO does not.
    const TKeoPtr local = LinkedCard({});
    // The opening mass of the local card is what BDO receives as wasteMass.
    local->initial_mass = 1.25;

    // Has to stop the test on failure, as the lines below follow the bdo_keo pointer that a
    // successful create sets.
    ASSERT_TRUE(facade.CreateKeoInBdo(local));

    ASSERT_FALSE(local->bdo_id.isEmpty());
    EXPECT_TRUE(local->bdo_synchronized);
    ASSERT_TRUE(local->bdo_keo);
    EXPECT_GT(local->bdo_keo->Id, 0);
    // From here the result is followed through every place that holds it: the card in BDO, the row
    // in keo and the mirror row. A link missing in one of them would make a later download or
    // update treat the card as unlinked.
    EXPECT_EQ(sandbox.RegisterCard(local->bdo_id).value(QStringLiteral("wasteMass")).toDouble(), 1.25);
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"bdo_id\" FROM \"keo\" WHERE \"id\"=%1").arg(local->Id)),
              local->bdo_id);
    // Flags are stored as -1 for true and 0 for false, so a comparison with 1 would fail.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"bdo_synchronized\" FROM \"keo\" WHERE \"id\"=%1").arg(local->Id)), -1);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"bdo_keo_id\" FROM \"keo\" WHERE \"id\"=%1").arg(local->Id)),
              local->bdo_keo->Id);
    // The link is kept on both sides: the card points at its mirror, and the mirror notes that a
    // card is connected.
    EXPECT_EQ(
        db.Scalar(QStringLiteral("SELECT \"keo_connected\" FROM \"bdo_keo\" WHERE \"id\"=%1").arg(local->bdo_keo->Id)),
        -1);
    // The program sends no number of its own to compare with. The mirror must hold the number the
    // card has in BDO.
    EXPECT_EQ(
        db.ScalarText(QStringLiteral("SELECT \"number\" FROM \"bdo_keo\" WHERE \"id\"=%1").arg(local->bdo_keo->Id)),
        sandbox.RegisterCard(local->bdo_id).value(QStringLiteral("cardNumber")).toString());
}

TEST_F(KeoCards, AFailedCreateChangesNothing)
{
    const TKeoPtr local = LinkedCard({});
    // Counted before the call, because the fixture has already put a mirror into the table.
    const qint64 mirrors = Count(QStringLiteral("bdo_keo"));
    sandbox.Fault(kKeoApi + QStringLiteral("create"), TSandboxFault::Http400);

    EXPECT_FALSE(facade.CreateKeoInBdo(local));

    // A refused create is sent once and not repeated, unlike the failed reads of the search.
    EXPECT_EQ(Sent(kKeoApi + QStringLiteral("create")), 1);
    EXPECT_EQ(Count(QStringLiteral("bdo_keo")), mirrors);
    EXPECT_TRUE(local->bdo_id.isEmpty());
    EXPECT_FALSE(local->bdo_synchronized);
    EXPECT_FALSE(local->bdo_keo);
    // COALESCE accepts a missing id stored as NULL or as empty text. A count of 1 shows that the
    // card's row is still there and is still marked as not sent.
    EXPECT_EQ(
        db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"keo\" WHERE \"id\"=%1 AND COALESCE(\"bdo_id\", '')='' AND "
                                 "\"bdo_synchronized\"=0")
                      .arg(local->Id)),
        1);
}

TEST_F(KeoCards, AnUpdateIsSentAgainAfterATimeOut)
{
    const TBdoKeoPtr mirror = KeoMirror().FindBdoKeoByBdoId(bdoCardId, Context().CurrentDepartment);
    ASSERT_TRUE(mirror);
    // Cleared in memory so that the -1 found in the table below shows the update setting the flag
    // itself, not writing back what the mirror carried.
    mirror->keo_connected = false;
    mirror->mass = 2.5;
    // The delay holds for two requests, so two updates time out and the third is answered: three
    // are sent in all. Sending an update again is harmless, since it sets the same mass once more.
    sandbox.Fault(kKeoApi + QStringLiteral("update"), TSandboxFault::Delay, 2, 1000);

    ASSERT_TRUE(facade.UpdateKeoInBdo(mirror));

    EXPECT_EQ(Sent(kKeoApi + QStringLiteral("update")), 3);
    EXPECT_EQ(sandbox.RegisterCard(bdoCardId).value(QStringLiteral("wasteMass")).toDouble(), 2.5);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"keo_connected\" FROM \"bdo_keo\" WHERE \"id\"=%1").arg(mirror->Id)),
              -1);

    // A refusal, in contrast to a time-out, ends in false.
    sandbox.Fault(kKeoApi + QStringLiteral("update"), TSandboxFault::Http403);
    EXPECT_FALSE(facade.UpdateKeoInBdo(mirror));
}

TEST_F(KeoCards, VerificationSumsBdosEntrySearches)
{
    // The date goes by a different name in each kind, and forwarded entries use
    // wasteCollectionDate or transportDate depending on their way.
    const auto day = QStringLiteral("2024-03-02T00:00:00");
    // Two entries split over the two mass members: 1.5 in an installation, then 0.5 outside one
    // that also comes from services.
    AddBdoEntry("KeoGenerated", {{QStringLiteral("wasteMassInstallation"), 1.5},
                                 {QStringLiteral("wasteMassExcludingInstallation"), 0},
                                 {QStringLiteral("wasteFromServices"), false},
                                 {QStringLiteral("manufactureDate"), day}});
    AddBdoEntry("KeoGenerated", {{QStringLiteral("wasteMassInstallation"), 0},
                                 {QStringLiteral("wasteMassExcludingInstallation"), 0.5},
                                 {QStringLiteral("wasteFromServices"), true},
                                 {QStringLiteral("manufactureDate"), day}});
    AddBdoEntry("KeoCollected", {{QStringLiteral("collectedMass"), 2.0},
                                 {QStringLiteral("collectionWay"), QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER")},
                                 {QStringLiteral("collectedDate"), day}});
    // Two ways of forwarding with masses 1.0 and 3.0, so a sum that covered one way alone would
    // not reach 4.0.
    AddBdoEntry("KeoForwarded", {{QStringLiteral("wasteMass"), 1.0},
                                 {QStringLiteral("transferWay"), QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER")},
                                 {QStringLiteral("wasteCollectionDate"), day}});
    AddBdoEntry("KeoForwarded", {{QStringLiteral("wasteMass"), 3.0},
                                 {QStringLiteral("transferWay"), QStringLiteral("EXPORT")},
                                 {QStringLiteral("transportDate"), day}});
    AddBdoEntry("KeoTreated", {{QStringLiteral("treatedWasteMass"), 4.0},
                               {QStringLiteral("isRecycle"), true},
                               {QStringLiteral("wasteProcessId"), kSandboxR5},
                               {QStringLiteral("wasteRecycleTime"), day}});
    // The opening mass is read from the BDO card itself, not from its entries, so it gets a value
    // that no sum of them gives.
    sandbox.AddRegisterCard(QStringLiteral("keo"), {{QStringLiteral("keoId"), bdoCardId},
                                                    {QStringLiteral("eupId"), BdoSandboxDemo::Eup1},
                                                    {QStringLiteral("year"), 2024},
                                                    {QStringLiteral("cardNumber"), QStringLiteral("1/2024/KEO")},
                                                    {QStringLiteral("wasteCodeId"), kSandboxCode150101},
                                                    {QStringLiteral("wasteMass"), 5.5}});

    const TKeoVerifyPtr verify = facade.VerifyKeoCard(card);

    ASSERT_TRUE(verify);
    EXPECT_TRUE(verify->success);
    EXPECT_EQ(verify->bdo_produced_count, 2);
    // 1.5 + 0 from the first entry and 0 + 0.5 from the second make 2.0. The mass from services is
    // a part of that total, not an addition to it: it is the 0.5 of the second entry.
    EXPECT_DOUBLE_EQ(verify->bdo_produced_mass, 2.0);
    EXPECT_DOUBLE_EQ(verify->bdo_produced_services_mass, 0.5);
    EXPECT_EQ(verify->bdo_collected_count, 1);
    EXPECT_DOUBLE_EQ(verify->bdo_collected_mass, 2.0);
    EXPECT_EQ(verify->bdo_given_count, 2);
    EXPECT_DOUBLE_EQ(verify->bdo_given_mass, 4.0);
    EXPECT_EQ(verify->bdo_processed_count, 1);
    EXPECT_DOUBLE_EQ(verify->bdo_processed_mass, 4.0);
    EXPECT_DOUBLE_EQ(verify->bdo_initial_mass, 5.5);

    // A card not linked to BDO asks BDO nothing.
    sandbox.ClearRequests();
    const TKeoVerifyPtr local = facade.VerifyKeoCard(LinkedCard({}));
    // Having nothing to compare in BDO counts as a success with zero counts, not as a failure.
    EXPECT_TRUE(local->success);
    EXPECT_TRUE(sandbox.Requests().isEmpty());
    EXPECT_EQ(local->bdo_produced_count, 0);

    // A search that cannot be read fails the verification.
    sandbox.Fault(KeoEntryEndpoint("KeoCollected", "search"), TSandboxFault::Http500, -1);
    // One unreadable kind is enough: sums with a kind left out would look like a real difference
    // between the card and BDO.
    EXPECT_FALSE(facade.VerifyKeoCard(card)->success);
}

TEST_F(KeoCards, TheCardOpeningsSendALinkedCardThroughTheFacade)
{
    // Puts the facade behind CardOpeningSenders, through which the code for openings reaches BDO
    // without calling the facade itself.
    InstallBdoKeoServices();
    const TBdoKeoPtr mirror = KeoMirror().FindBdoKeoByBdoId(bdoCardId, Context().CurrentDepartment);
    ASSERT_TRUE(mirror);
    mirror->mass = 7.5;
    EXPECT_TRUE(CardOpeningSenders().UpdateKeoInBdo(mirror));
    EXPECT_EQ(sandbox.RegisterCard(bdoCardId).value(QStringLiteral("wasteMass")).toDouble(), 7.5);

    // After this the sender can still be called, but it answers false and sends nothing, so the
    // count of updates stays at 1.
    UninstallBdoKeoServices();
    EXPECT_FALSE(CardOpeningSenders().UpdateKeoInBdo(mirror));
    EXPECT_EQ(Sent(kKeoApi + QStringLiteral("update")), 1);
}

TEST_F(KeoCards, AnOpeningOfALinkedCardIsStoredOnlyWhenBdoTookIt)
{
    InstallBdoKeoServices();
    // Takes the services out again when the test leaves, also through a failed ASSERT, which
    // returns at once. They are reached through a free function and would otherwise stay installed
    // for the tests that follow.
    const struct TUninstall
    {
        ~TUninstall() { UninstallBdoKeoServices(); }
    } uninstall;
    // The opening has three homes: the card's row, the mirror's row and BDO. The three lambdas
    // read them afresh at each call, so the same checks serve before and after the refusal.
    const auto storedOpening = [&] {
        return db.ScalarText(QStringLiteral("SELECT \"initial_mass\" FROM \"keo\" WHERE \"id\"=%1").arg(card->Id))
            .toDouble();
    };
    const auto storedInMirror = [&] {
        return db.ScalarText(QStringLiteral("SELECT \"mass\" FROM \"bdo_keo\" WHERE \"bdo_id\"='%1'").arg(bdoCardId))
            .toDouble();
    };
    const auto inBdo = [&] { return sandbox.RegisterCard(bdoCardId).value(QStringLiteral("wasteMass")).toDouble(); };

    // BDO takes it: the opening on the BDO card, its mirror and the card.
    EXPECT_TRUE(StoreCardOpenings({{card, 7.5}}).empty());
    EXPECT_EQ(Sent(kKeoApi + QStringLiteral("update")), 1);
    EXPECT_DOUBLE_EQ(inBdo(), 7.5);
    EXPECT_DOUBLE_EQ(storedInMirror(), 7.5);
    EXPECT_DOUBLE_EQ(storedOpening(), 7.5);

    // BDO refuses it: nothing is stored and the card keeps what is stored.
    sandbox.Fault(kKeoApi + QStringLiteral("update"), TSandboxFault::Http400);
    // The list returned holds the cards whose opening was not stored. It is empty after the first
    // call and holds this card now.
    const TKeoList unsent = StoreCardOpenings({{card, 9}});
    ASSERT_EQ(unsent.size(), 1u);
    EXPECT_EQ(unsent[0], card);
    // One update for the opening BDO took and one for the refused one, which is not tried again.
    EXPECT_EQ(Sent(kKeoApi + QStringLiteral("update")), 2);
    EXPECT_DOUBLE_EQ(inBdo(), 7.5);
    EXPECT_DOUBLE_EQ(storedInMirror(), 7.5);
    EXPECT_DOUBLE_EQ(storedOpening(), 7.5);
    // The objects in memory must go back from 9 to 7.5 as well. If they kept the refused value,
    // the next store of the card would write it.
    EXPECT_DOUBLE_EQ(card->initial_mass, 7.5);
    EXPECT_DOUBLE_EQ(card->bdo_keo->mass, 7.5);
}

TEST_F(KeoCards, ARefreshTakesWhatBdoHolds)
{
    // Taken before BDO changes, so the object holds the old mass and the refresh has something to
    // replace.
    const TBdoKeoPtr mirror = KeoMirror().FindBdoKeoByBdoId(bdoCardId, Context().CurrentDepartment);
    ASSERT_TRUE(mirror);
    sandbox.AddRegisterCard(QStringLiteral("keo"), {{QStringLiteral("keoId"), bdoCardId},
                                                    {QStringLiteral("eupId"), BdoSandboxDemo::Eup1},
                                                    {QStringLiteral("year"), 2024},
                                                    {QStringLiteral("cardNumber"), QStringLiteral("1/2024/KEO")},
                                                    {QStringLiteral("wasteCodeId"), kSandboxCode150101},
                                                    {QStringLiteral("wasteMass"), 6.125}});

    // The refresh fills the object it is given and stores it too, so both the object and its row
    // are checked.
    EXPECT_TRUE(facade.RefreshKeoFromBdo(mirror).Success);
    EXPECT_DOUBLE_EQ(mirror->mass, 6.125);
    EXPECT_DOUBLE_EQ(
        db.ScalarText(QStringLiteral("SELECT \"mass\" FROM \"bdo_keo\" WHERE \"id\"=%1").arg(mirror->Id)).toDouble(),
        6.125);

    // A card BDO does not give: a failure with its text, the mirror as it was.
    sandbox.Fault(kKeoApi + QStringLiteral("card"), TSandboxFault::Http500, -1);
    // Changed in memory alone. The row must still read 6.125 afterwards, which shows that a failed
    // refresh does not store the object.
    mirror->mass = 1;
    const TActionResult failed = facade.RefreshKeoFromBdo(mirror);
    EXPECT_FALSE(failed.Success);
    EXPECT_EQ(failed.Message, QStringLiteral("Nie udało się pobrać danych KEO."));
    // The 1 is the successful read above. The 6 are the failed read and its five repeats.
    EXPECT_EQ(Sent(kKeoApi + QStringLiteral("card")), 1 + 6) << "read again five more times";
    EXPECT_DOUBLE_EQ(
        db.ScalarText(QStringLiteral("SELECT \"mass\" FROM \"bdo_keo\" WHERE \"id\"=%1").arg(mirror->Id)).toDouble(),
        6.125);
}
