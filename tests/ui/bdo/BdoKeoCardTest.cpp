// The data of a BDO KEO card and its save: locally, created in BDO (only in
// the current year), updated in BDO on a copy; and the card's actions:
// refresh from BDO, move to the previous year, the printouts, verification
// and download, adding entries.
#include "BdoKeoCardFixture.h"

#include "ApplicationSettingsUnit.h"
#include "BdoEntryState.h"
#include "BdoKeoVerifyUnit.h"
#include "PrintKeoUnit.h"
#include "SynchronizeElementsWithBdoUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The two card endpoints serve both as keys for injecting a fault into the sandbox and, for
// creation, as the key for counting the requests sent.
const QString kCreate = BdoKeoRows::KeoApi + S("create");
const QString kUpdate = BdoKeoRows::KeoApi + S("update");

// The helpers reach a new card the way a user does and read its stored state straight from the
// database, so a test can compare the screen, the beans, the tables and the sandbox with one
// another.
class BdoKeoCard : public BdoKeoCardTest
{
protected:
    // A new card of 15 01 01 made through "Dodaj" and the waste-code chooser.
    TBdoKeoFrame *NewCard()
    {
        TBdoKeoListFrame *list = OpenKeoList();
        // A helper that returns a value cannot use the ASSERT macros, so it hands back a null
        // pointer on failure. The caller has to assert on the result before using it.
        if (!list)
            return nullptr;
        list->AddBeanBtn->click();
        auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        EXPECT_NE(chooser, nullptr);
        if (!chooser)
            return nullptr;
        chooser->WasteCodeFilter->setText(S("15 01 01"));
        chooser->SelectWasteCodeButton->click();
        auto *card = TopFrameAs<TBdoKeoFrame>();
        EXPECT_NE(card, nullptr);
        return card;
    }
    // Counts the cards not marked deleted for one fixed department and waste code in the period
    // named after the year. The sample data give 1 for 2026 and 0 for 2025, so a test reads its
    // result against that starting count.
    qint64 CardsOfCode(int year)
    {
        return Number(S(R"(SELECT COUNT(*) FROM "keo" k JOIN "period" p ON p."id"=k."period_id" WHERE )"
                        R"(k."department_id"=199999 AND k."wastecode_id"=3722 AND k."deleted"=0 AND )"
                        R"(p."period_name"='%1')")
                          .arg(year));
    }
    // Reads a column of the "bdo_keo" row that belongs to the sample card 720010. Values come back
    // as text: a NULL as the word NULL, a set flag as "-1", a cleared one as "0", and a mass with
    // fifteen decimals.
    QString MirrorColumn(const char *column)
    {
        return Text(S(R"(SELECT COALESCE(CAST("%1" AS VARCHAR(60)), 'NULL') FROM "bdo_keo" WHERE "id"=720001)")
                        .arg(QString::fromLatin1(column)));
    }
};

} // namespace

// The checks of a card's data, in their order, before anything is stored.
TEST_F(BdoKeoCard, ANewCardIsCheckedBeforeItIsSaved)
{
    StartIn(2026);
    TBdoKeoFrame *card = NewCard();
    ASSERT_NE(card, nullptr);
    // Id 0 marks a card that has no row yet; the tests below rely on it turning positive once the
    // card is stored.
    EXPECT_EQ(card->Card->Id, 0);
    EXPECT_EQ(card->FNumber->placeholderText(), S("{automatyczne}"));
    EXPECT_TRUE(card->DataSubPanel->isVisibleTo(card)) << "a new card opens expanded";
    EXPECT_EQ(card->SaveBeanBtn->text(), S("Zapisz w BDO"));

    // Every row sets all the inputs, so nothing carries over from the row before. A number of
    // three spaces is refused, but an empty one passes, because it asks for automatic numbering;
    // that lets the second and third rows reach the later checks.
    struct TCase
    {
        const char *number;
        bool ex;
        const char *exText;
        bool produce;
        const char *message;
    };
    const TCase cases[] = {
        {"   ", false, "", true, "Należy wprowadzić numer karty"},
        {"", true, " ", true, "Należy wprowadzić rodzaj kodu ex"},
        {"", false, "", false, "Należy zaznaczyć rodzaj działalności"},
    };
    for (const TCase &c : cases) {
        card->FNumber->setText(QString::fromUtf8(c.number));
        card->FIsEx->setChecked(c.ex);
        // setChecked does not emit clicked, so the click handler is called by hand to bring the ex
        // description field in line with the box.
        card->FIsExClick();
        card->FExDescription->setText(QString::fromUtf8(c.exText));
        card->FProduce->setChecked(c.produce);
        // The other three activities are cleared so that FProduce alone decides whether the card
        // has one; the third row then has none and must be refused.
        card->FCollect->setChecked(false);
        card->FRecycle->setChecked(false);
        card->FDispose->setChecked(false);
        card->SaveBeanBtn->click();
        EXPECT_EQ(Shown().last(), QString::fromUtf8(c.message));
    }
    // The one card counted is the sample card. Had any of the refused saves stored something, the
    // count would be 2.
    EXPECT_EQ(CardsOfCode(2026), 1);
    EXPECT_EQ(Sent(kCreate), 0);
    // Entries wait for a stored card.
    card->AddProducedBtn->click();
    EXPECT_EQ(Shown().last(), S("Przed dodaniem wpisu w ewidencji należy zapisać KEO"));
    EXPECT_EQ(TopFrameAs<TBdoKeoFrame>(), card);
}

// BDO takes new cards of the current year only; a card of another year is
// kept locally.
TEST_F(BdoKeoCard, ACardOfThePreviousYearIsRefusedInBdoAndSavedLocally)
{
    StartIn(2025);
    TBdoKeoFrame *card = NewCard();
    ASSERT_NE(card, nullptr);
    card->FProduce->click();
    card->SaveBeanBtn->click();
    // This refusal comes before anything is written, unlike an error answered by BDO itself, after
    // which the new card is kept locally.
    EXPECT_EQ(Shown().last(), S("Karty w BDO można zakładać tylko w bieżącym roku.<br>BDO nie pozwala na zakładanie "
                                "kart na poprzednie lub przyszłe lata.<br>Można zapisać KEO lokalnie"));
    EXPECT_EQ(CardsOfCode(2025), 0) << "nothing stored";

    card->SaveLocalMenu->trigger();
    // An assertion rather than an expectation, because the id is used in the queries that follow.
    ASSERT_GT(card->Card->Id, 0);
    EXPECT_EQ(CardsOfCode(2025), 1);
    EXPECT_FALSE(card->FNumber->text().isEmpty()) << "the number of the numbering";
    // The number is given during the save, so the field on screen must be refreshed with the value
    // that went into the table.
    EXPECT_EQ(CardColumn(card->Card->Id, "number"), card->FNumber->text());
    EXPECT_EQ(CardColumn(card->Card->Id, "bdo_synchronized"), S("0"));
    EXPECT_EQ(CardColumn(card->Card->Id, "produce"), S("-1"));
    EXPECT_EQ(Sent(kCreate), 0);
    EXPECT_EQ(toasts.last(), S("Dane zostały zapisane"));
    EXPECT_FALSE(card->FBdoSynchronized->isChecked());
}

// Saves the same card twice. The first request meets an injected error and leaves a local,
// unlinked card; the second goes through without the fault being cleared, as it applies to a
// single request, and links that same card.
TEST_F(BdoKeoCard, ANewCardIsCreatedInBdoOrStaysLocalWhenBdoRefusesIt)
{
    StartIn(2026);
    TBdoKeoFrame *card = NewCard();
    ASSERT_NE(card, nullptr);
    card->FProduce->click();
    card->FCollect->click();
    sandbox.Fault(kCreate, TSandboxFault::Http400);
    card->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Wystąpił błąd podczas tworzenia KEO w BDO"));
    // The id is kept to show that the second save works on the row already stored instead of
    // adding another card.
    const int id = card->Card->Id;
    ASSERT_GT(id, 0) << "kept locally";
    EXPECT_EQ(CardColumn(id, "bdo_synchronized"), S("0"));
    EXPECT_EQ(CardColumn(id, "bdo_keo_id"), S("NULL"));
    EXPECT_FALSE(card->Linked());
    EXPECT_TRUE(card->SendWaitingToBdoBtn->isHidden());

    // Saved again, the card is created in BDO and linked.
    card->SaveBeanBtn->click();
    // The count includes the refused request: one failed and one accepted make 2.
    EXPECT_EQ(Sent(kCreate), 2);
    EXPECT_EQ(card->Card->Id, id);
    EXPECT_TRUE(card->Linked());
    EXPECT_EQ(CardColumn(id, "bdo_synchronized"), S("-1"));
    EXPECT_EQ(CardColumn(id, "bdo_id"), card->Card->bdo_keo->bdo_id);
    const QJsonObject inBdo = sandbox.RegisterCard(card->Card->bdo_id);
    EXPECT_TRUE(inBdo.value(S("isWasteGenerating")).toBool());
    EXPECT_TRUE(inBdo.value(S("isWasteCollecting")).toBool());
    // BDO assigns the card number on creation, and the field must show that number in place of the
    // local one. Once linked, the number and the ex flag can no longer be edited.
    EXPECT_EQ(card->FNumber->text(), inBdo.value(S("cardNumber")).toString());
    EXPECT_TRUE(card->FNumber->isReadOnly());
    EXPECT_FALSE(card->FIsEx->isEnabled());
    EXPECT_TRUE(card->FBdoSynchronized->isChecked());
    EXPECT_FALSE(card->SendWaitingToBdoBtn->isHidden());
    EXPECT_EQ(toasts.last(), S("Dane zostały zapisane"));
}

// A linked card's values go to BDO on a copy: a refused update stores
// nothing and leaves the card's beans, which the list shows, as they were.
TEST_F(BdoKeoCard, ALinkedCardIsUpdatedInBdoAndARefusalChangesNothing)
{
    StartIn(2026);
    // Set before the card is opened, since the visibility of the priority box is checked right
    // after opening.
    Settings().KpoPriority = true;
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->FNumber->text(), S("1/2026/KEO"));
    EXPECT_TRUE(card->FNumber->isReadOnly());
    EXPECT_FALSE(card->DataSubPanel->isVisibleTo(card)) << "a stored card opens collapsed";
    EXPECT_FALSE(card->FKpoPriority->isHidden());
    EXPECT_FALSE(card->MoveToPreviousPeriodMenu->isVisible()) << "offered for an ex card only";
    card->CollapseHeaderBtn->click();

    card->SaveLocalMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Zapis lokalny nie jest dostępny dla KEO zapisanej w BDO"));

    card->FRecycle->click();
    card->FInitialMass->setValue(2.5);
    card->FKpoPriority->click();
    EXPECT_EQ(card->SaveButtonStyle(), 2);
    // The fault is armed after the edits, just before the save. The checks then cover each place a
    // refused value could leak into: the mirror row, the card row and the beans in memory, while
    // the form itself keeps the edits.
    sandbox.Fault(kUpdate, TSandboxFault::Http400);
    card->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Wystąpił błąd podczas aktualizacji KEO w BDO"));
    EXPECT_TRUE(card->IsModified()) << "what BDO refused is still to be saved";
    EXPECT_EQ(MirrorColumn("recycle"), S("0"));
    EXPECT_EQ(MirrorColumn("kpo_priority"), S("0"));
    EXPECT_EQ(CardColumn(BdoKeoRows::Card, "initial_mass"), S("1.500000000000000"));
    EXPECT_FALSE(card->Card->bdo_keo->recycle);
    EXPECT_DOUBLE_EQ(card->Card->initial_mass, 1.5);
    // Drops the refused edits, so that the card opened again below starts from the stored values
    // and its clicks switch the boxes on rather than off.
    card->CancelKeoBtn->click();
    TBdoKeoListFrame *list = OpenKeoList();
    ASSERT_NE(list, nullptr);
    const int row = GridRowOfId(*list->BeanGrid, BdoKeoRows::Card);
    ASSERT_GT(row, 0);
    // GridRowOfId counts the header as row 0, while the model starts at the first data row. A card
    // in grid row 1 is therefore row 0 of the model.
    EXPECT_EQ(list->BeanGrid->Model->CellText(row - 1, 6), S("Nie")) << "the list shows the stored recovery flag";

    // Saved again: BDO takes it, both are stored; the priority stays the program's.
    card = OpenCard();
    ASSERT_NE(card, nullptr);
    card->FRecycle->click();
    card->FInitialMass->setValue(2.5);
    card->FKpoPriority->click();
    card->SaveBeanBtn->click();
    EXPECT_EQ(toasts.last(), S("Dane zostały zapisane"));
    EXPECT_EQ(MirrorColumn("recycle"), S("-1"));
    EXPECT_EQ(MirrorColumn("mass"), S("2.500000000000000"));
    // The priority and the hazardous waste reclassification are checked as a pair: the first is
    // stored as set while the second stays clear, both in the mirror and in BDO, so the two flags
    // are not mixed up.
    EXPECT_EQ(MirrorColumn("kpo_priority"), S("-1"));
    EXPECT_EQ(MirrorColumn("hazard_waste_reclass"), S("0"));
    EXPECT_EQ(CardColumn(BdoKeoRows::Card, "initial_mass"), S("2.500000000000000"));
    const QJsonObject inBdo = sandbox.RegisterCard(BdoKeoRows::CardId);
    EXPECT_TRUE(inBdo.value(S("isSalvage")).toBool());
    EXPECT_DOUBLE_EQ(inBdo.value(S("wasteMass")).toDouble(), 2.5);
    EXPECT_FALSE(inBdo.value(S("hazardousWasteReclassification")).toBool());

    // "Anuluj" puts the boxes back to the stored values.
    card->FDispose->click();
    card->CancelKeoBtn->click();
    EXPECT_FALSE(card->FDispose->isChecked());
    EXPECT_FALSE(card->IsModified());
}

TEST_F(BdoKeoCard, BasicDataAreReadAgainFromBdo)
{
    StartIn(2026);
    // Registers the card again under the same id with other values, so BDO and the local tables
    // disagree: the mass is 6.125 against 1.5 stored. Collecting is left out, and a missing flag
    // must be read as false, which clears the box.
    sandbox.AddRegisterCard(S("keo"), {{S("keoId"), BdoKeoRows::CardId},
                                       {S("eupId"), BdoCardRows::PoznanEup},
                                       {S("year"), 2026},
                                       {S("cardNumber"), S("1/2026/KEO")},
                                       {S("wasteCodeId"), BdoCardRows::SandboxCode("15 01 01")},
                                       {S("wasteMass"), 6.125},
                                       {S("isWasteGenerating"), true},
                                       {S("isSalvage"), true}});
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    card->UpdateBasicKeoDataMenu->trigger();
    EXPECT_DOUBLE_EQ(card->FInitialMass->value(), 6.125);
    EXPECT_TRUE(card->FRecycle->isChecked());
    EXPECT_FALSE(card->FCollect->isChecked());
    EXPECT_EQ(CardColumn(BdoKeoRows::Card, "initial_mass"), S("6.125000000000000"));
    EXPECT_EQ(MirrorColumn("mass"), S("6.125000000000000"));
    // The values read are stored at once, so the form has nothing left to save.
    EXPECT_FALSE(card->IsModified());

    // A card not linked has nothing in BDO to read.
    card->KeoBackButton->click();
    card = OpenCard(720013);
    ASSERT_NE(card, nullptr);
    card->UpdateBasicKeoDataMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Należy najpierw zsynchronizować KEO"));
    EXPECT_TRUE(card->SendWaitingToBdoBtn->isHidden());
}

TEST_F(BdoKeoCard, AnExCardMovesToThePreviousYearWhenThatYearExists)
{
    // Written before the program starts, so the card is already an ex card when it is loaded; the
    // move action is offered for such cards alone.
    Execute({S(R"(UPDATE "bdo_keo" SET "is_ex"=-1, "ex_description"='ex opakowania' WHERE "id"=720001)")});
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->FIsEx->isChecked());
    EXPECT_EQ(card->FExDescription->text(), S("ex opakowania"));
    ASSERT_TRUE(card->MoveToPreviousPeriodMenu->isVisible());

    // No period of that year: nothing moves.
    const TPeriodList periods = CachedPeriodList();
    std::erase_if(CachedPeriodList(), [](const TPeriodPtr &period) { return PeriodYear(*period) == 2025; });
    answers << mrYes;
    card->MoveToPreviousPeriodMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Nie przeniesiono KEO: w programie brak okresu 2025."));
    CachedPeriodList() = periods;

    // With the period back in the list, answering no must leave the card in 2026.
    answers << mrNo;
    card->MoveToPreviousPeriodMenu->trigger();
    EXPECT_EQ(Text(S(R"(SELECT p."period_name" FROM "keo" k JOIN "period" p ON p."id"=k."period_id" WHERE )"
                     R"(k."id"=720010)")),
              S("2026"));
    answers << mrYes;
    card->MoveToPreviousPeriodMenu->trigger();
    // The question is still the last message shown, which means the successful move reported no
    // error after it.
    EXPECT_EQ(Shown().last(), S("Czy na pewno przenieść KEO na poprzedni rok?"));
    // The card and its BDO mirror each have a period of their own, and both must move. Moving one
    // alone would leave them in different years.
    for (const char *table : {"keo", "bdo_keo"})
        EXPECT_EQ(Text(S(R"(SELECT p."period_name" FROM "%1" k JOIN "period" p ON p."id"=k."period_id" WHERE )"
                         R"(k."id"=%2)")
                           .arg(QString::fromLatin1(table))
                           .arg(QString::fromLatin1(table) == S("keo") ? 720010 : 720001)),
                  S("2025"))
            << table;
    EXPECT_EQ(TopFrameAs<TBdoKeoFrame>(), card) << "the card stays on screen";
}

TEST_F(BdoKeoCard, PrintoutsVerificationAndDownloadOpenTheirPanels)
{
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);

    // BDO's printout into the folder chosen, named by the card's number.
    chosenFolder.clear();
    card->PrintKeoButton2->click();
    EXPECT_EQ(folderTitles.last(), S("Wybierz katalog"));
    EXPECT_TRUE(Settings().ConfirmationPath.isEmpty()) << "cancelled";
    QTemporaryDir folder;
    chosenFolder = folder.path();
    card->PrintKeoButton2->click();
    EXPECT_EQ(Shown().last(), S("Dokumenty zostały zapisane w podanej lokalizacji"));
    // The slashes of the number cannot be part of a file name and become hyphens: 1/2026/KEO gives
    // 1-2026-KEO.pdf.
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(S("1-2026-KEO.pdf"))));
    EXPECT_EQ(Settings().ConfirmationPath, folder.path());

    card->PrintLocalMenu->trigger();
    EXPECT_NE(TopFrameAs<TPrintKeoFrame>(), nullptr);
    EXPECT_EQ(KeoPrintRequest().Card, card->Card);
    // Each panel is closed before the next action, which brings the card back to the top of the
    // navigator.
    MainServices().CloseChildFrame();

    card->VerifyBtn->click();
    auto *verification = TopFrameAs<TBdoKeoVerifyFrame>();
    ASSERT_NE(verification, nullptr);
    ASSERT_TRUE(verification->Verify);
    EXPECT_EQ(verification->Verify->keo, card->Card);
    EXPECT_FALSE(verification->EditExisting) << "one card: no record navigation";
    MainServices().CloseChildFrame();

    card->RefreshBdoKpoMenu->trigger();
    auto *download = TopFrameAs<TSynchronizeKeoElementWithBdoFrame>();
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->Cards(), TKeoList{card->Card});
    MainServices().CloseChildFrame();

    card->KeoBackButton->click();
    EXPECT_NE(TopFrameAs<TBdoKeoListFrame>(), nullptr);
}

TEST_F(BdoKeoCard, TheAddButtonsOpenTheEditorOfTheirKindWithANewEntry)
{
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    const std::pair<QPushButton *, int> buttons[] = {{card->AddProducedBtn, fnBdoKeoElementProducedFrame},
                                                     {card->AddExemptCollectedBtn, fnBdoKeoElementExemptCollectedFrame},
                                                     {card->AddProcessingBtn, fnBdoKeoElementProcessingFrame},
                                                     {card->AddGivenExcemptBtn, fnBdoKeoElementExemptGivenFrame}};
    // Runs parallel to the buttons above: the entry type at an index belongs to the button at the
    // same index, so both arrays must be changed together.
    const int kinds[] = {1, 2, 4, 22};
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        buttons[i].first->click();
        EXPECT_EQ(EditorOnTop(), buttons[i].second);
        ASSERT_TRUE(card->NewEntry);
        EXPECT_EQ(card->NewEntry->type, kinds[i]);
        EXPECT_EQ(card->NewEntry->entry_status, besNew);
        // Compares pointers: the new entry must refer to the very card on screen, not to a copy of
        // it.
        EXPECT_EQ(card->NewEntry->keo, card->Card);
        EXPECT_EQ(card->NewEntry->date.date().year(), 2026);
        MainServices().CloseChildFrame();
    }
    // The loop has already opened this editor once and closed it without saving. The batch is
    // still 003, not 004, so an abandoned entry does not use up a number.
    card->AddProcessingBtn->click();
    ASSERT_TRUE(card->NewEntry->part_nr);
    EXPECT_EQ(card->NewEntry->part_nr->name, S("Partia 003")) << "the batches 001 and 002 exist";
}
