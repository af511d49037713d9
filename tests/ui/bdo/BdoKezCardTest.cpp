// The KEZSEiE cards held in BDO: the list (panel 524), the card (526) with
// its numbering, save, printouts from BDO and pages of entries, and the
// deletion of entries, against the sandbox.
#include "BdoKezCardFixture.h"

#include "BdoEntryState.h"
#include "BusyNumberingStore.h"
#include "ExcelExportUnit.h"
#include "FilterValueUnit.h"
#include "KeoGridExport.h"
#include "KeoUnit.h"
#include "SynchronizeElementsWithBdoUnit.h"
#include "WasteCodeChoiseUnit.h"
#include "WorkbookModel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

using BdoKezRows::KezEntryEndpoint;

// Adds two helpers to the fixture that the editors' tests also build on: one reads list cells by
// card id, the other drives the waste code chooser. Both report a failure with EXPECT and then
// return an empty value, because ASSERT cannot be used in a function that returns a result. A
// caller that goes on to use the pointer from ChooseCode has to check it first.
class BdoKezCard : public BdoKezCardTest
{
protected:
    static QString ListCell(const TBdoKezListFrame &list, int id, int column)
    {
        // The row is looked up by id, so the expectations do not depend on how the list is sorted.
        // A card that is not shown gives a negative row, which fails the test and must not reach
        // CellText.
        const int row = list.BeanGrid->Model->ShownRowOfId(id);
        EXPECT_GE(row, 0) << id;
        return row >= 0 ? list.BeanGrid->Model->CellText(row, column) : QString();
    }
    // "Dodaj" on the list and the code picked in the chooser.
    TWasteCodeChoiseFrame *ChooseCode(TBdoKezListFrame &list, const QString &code)
    {
        // A refused code leaves the chooser on top, so a second call types into that same chooser
        // instead of clicking "Dodaj" again. This lets a test try several codes in a row. After an
        // accepted code the card is the top frame, so the callers then ask for the card and ignore
        // the returned chooser.
        auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        if (!chooser) {
            list.AddBeanBtn->click();
            chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        }
        EXPECT_NE(chooser, nullptr);
        if (!chooser)
            return nullptr;
        chooser->WasteCodeFilter->setText(code);
        chooser->SelectWasteCodeButton->click();
        return chooser;
    }
};

} // namespace

// ================================================================ the list

TEST_F(BdoKezCard, TheListShowsTheYearsCardsWithTheirBdoCardsDataAndOpensThem)
{
    // The local card's flags differ from its BDO card's.
    Execute({S(R"(UPDATE "kezseie" SET "produce"=-1, "collect"=0, "recycle"=0, "dispose"=-1 WHERE "id"=733010)")});
    // The flags are changed before StartIn and before the list is opened, so the list reads the
    // changed row.
    StartIn();
    TBdoKezListFrame *list = OpenKezList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CaptionLabel->text(), S("Lista KEZSEiE"));
    EXPECT_EQ(BdoKezCardTest::RowIds(*list->BeanGrid), (QList<int>{BdoKezRows::Card, BdoKezRows::OtherCard}));
    const struct
    {
        int card, column;
        const char *text;
    } cells[] = {
        {BdoKezRows::Card, 1, "00001"}, // BDO's number, its first five characters
        {BdoKezRows::OtherCard, 1, "2/2024/KEZS"},
        {BdoKezRows::Card, 2, "16 02 14"},
        {BdoKezRows::Card, 3, "Nie"},
        // The kinds of activity of a linked card are its BDO card's.
        {BdoKezRows::Card, 4, "Nie"},
        {BdoKezRows::Card, 5, "Tak"},
        {BdoKezRows::Card, 6, "Tak"},
        {BdoKezRows::Card, 7, "Nie"},
        {BdoKezRows::OtherCard, 5, "Tak"},
        {BdoKezRows::Card, 8, "Tak"},
        {BdoKezRows::OtherCard, 8, "Nie"},
    };
    // The cells come from the grid's model, not from the screen, so the kinds of activity can be
    // read although their column is hidden. The flags stored above, -1, 0, 0, -1 for produce,
    // collect, recycle and dispose, are the opposite of the expected Nie, Tak, Tak, Nie: a list
    // showing the local flags would fail on all four.
    for (const auto &c : cells)
        EXPECT_EQ(ListCell(*list, c.card, c.column), QString::fromUtf8(c.text)) << c.card << " " << c.column;
    EXPECT_TRUE(list->Columns[4].Hidden) << "the kinds of activity are hidden at the start";

    // No row has been selected yet, so this click has to end in the message and open nothing. The
    // selection follows only after both buttons have been tried.
    list->EditBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć kartę na liście"));
    // The list deletes no cards.
    list->DeleteBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć kartę na liście"));
    Select(*list, BdoKezRows::Card);
    PressKey(list->BeanGrid->View, Qt::Key_Return);
    auto *card = TopFrameAs<TBdoKezFrame>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->FNumber->text(), S("00001/2024/KEZS/E/0023456/2020"));
    EXPECT_TRUE(card->FNumber->isReadOnly());
    EXPECT_TRUE(card->FBdoSynchronized->isChecked());
    EXPECT_EQ(card->FBdoSynchronized->toolTip(), S("Identyfikator BDO: ") + BdoKezRows::CardId);
    EXPECT_EQ(card->FCaption->text(), S("16 02 14"));
    // isVisibleTo asks whether the panel would be visible if the card were, so the answer does not
    // depend on the test's window being on screen.
    EXPECT_FALSE(card->SubPanel->isVisibleTo(card)) << "a stored card opens collapsed";
    EXPECT_FALSE(card->IsModified());
    EXPECT_FALSE(card->SendWaitingToBdoBtn->isHidden());

    card->KezseieBackButton->click();
    EXPECT_NE(TopFrameAs<TBdoKezListFrame>(), nullptr);
}

TEST_F(BdoKezCard, ANewCardTakesAnEquipmentCodeNoCardOfTheYearHas)
{
    StartIn();
    TBdoKezListFrame *list = OpenKezList();
    ASSERT_NE(list, nullptr);
    const struct
    {
        const char *code, *message; // nil: nothing is said
    } refused[] = {
        {"16", nullptr},    // a chapter
        {"16 02", nullptr}, // a group
        {"16 02 14", "Karta z wybranym kodem już istnieje"},
        {"15 01 01", "Należy wybrać kod dostępny dla ZSEiE"},
    };
    TWasteCodeChoiseFrame *chooser = nullptr;
    // The four codes go through one chooser: the first call opens it and the next three find it
    // still on top. For a code refused silently the number of messages is compared with the number
    // before the pick, since the last message could come from an earlier step.
    for (const auto &r : refused) {
        SCOPED_TRACE(r.code);
        const int before = int(messages.size());
        chooser = ChooseCode(*list, QString::fromUtf8(r.code));
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(TopFrameAs<TWasteCodeChoiseFrame>(), chooser) << "the chooser stays";
        if (r.message)
            EXPECT_EQ(Shown().last(), QString::fromUtf8(r.message));
        else
            EXPECT_EQ(int(messages.size()), before);
    }
    // The chooser left open by the last refused code takes this one too. It is equipment waste and
    // no card of the year has it, so the chooser gives way to a new card.
    ChooseCode(*list, S("16 02 13*"));
    auto *card = TopFrameAs<TBdoKezFrame>();
    ASSERT_NE(card, nullptr);
    // Id 0 marks a card that has no row in the database yet. It becomes positive at the first
    // successful save.
    EXPECT_EQ(card->Card->Id, 0);
    EXPECT_EQ(card->FCaption->text(), S("16 02 13*"));
    EXPECT_EQ(card->FNumber->placeholderText(), S("{automatyczne}"));
    EXPECT_TRUE(card->SubPanel->isVisibleTo(card)) << "a new card opens expanded";
    EXPECT_TRUE(card->IsModified());
    // Entries wait for a stored card.
    card->ReceivedZseieButton->click();
    EXPECT_EQ(Shown().last(), S("Przed dodaniem wpisu w ewidencji należy zapisać kartę ewidencji ZSEiE"));
    // Left without saving, no card is left behind.
    answers << mrNo;
    // The answer is queued before the click, because the question about unsaved changes is asked
    // and answered while click() is still running. The count that follows has no condition on
    // "deleted", so even a row stored and then marked deleted would fail it.
    card->KezseieBackButton->click();
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "kezseie" WHERE "wastecode_id"=3762 AND "department_id"=200003)")), 0);
}

TEST_F(BdoKezCard, ANewCardIsNumberedAtItsSaveAndANumberTakenMeanwhileGivesWay)
{
    StartIn();
    TBdoKezListFrame *list = OpenKezList();
    ASSERT_NE(list, nullptr);
    ChooseCode(*list, S("16 02 13*"));
    auto *card = TopFrameAs<TBdoKezFrame>();
    ASSERT_NE(card, nullptr);
    // Blanks are no number.
    card->FNumber->setText(S("   "));
    // The number typed here is not empty but holds only spaces, and it is refused. An empty field
    // on a new card is a different case: further down it asks for an automatic number.
    card->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy wprowadzić numer karty"));
    // Another card's own number is taken.
    card->FNumber->setText(S("2/2024/KEZS"));
    card->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Karta z podanym numerem już istnieje"));
    EXPECT_EQ(card->Card->Id, 0);

    // The proposal is read before the other workstation is set up to take a number. Asked for
    // afterwards, it could already be the next free number, and the comparison after the save
    // would prove nothing.
    const QString proposed = ProposeDocumentNumber(dkKezseie, card->Card->wastecode, nullptr);
    AnotherWorkstationNumbersFirstIn([this](const QStringList &sql) { Execute(sql); });
    // Clearing the field removes the refused number, so the save has to find one itself. The
    // number it ends with must differ from the proposal, must not be empty, and must be the same
    // in the field and in the table.
    card->FNumber->clear();
    card->FCollect->click();
    card->SaveBeanBtn->click();
    const int id = card->Card->Id;
    ASSERT_GT(id, 0);
    EXPECT_EQ(toasts.last(), S("Dane zostały zapisane"));
    EXPECT_NE(card->FNumber->text(), proposed) << "the proposed number was taken meanwhile";
    EXPECT_FALSE(card->FNumber->text().isEmpty());
    EXPECT_EQ(CardColumn(id, "number"), card->FNumber->text());
    EXPECT_EQ(CardColumn(id, "collect"), S("-1"));
    EXPECT_FALSE(card->IsModified());

    // A stored card's number cannot be erased.
    card->FNumber->clear();
    card->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy wprowadzić numer karty"));
    // Cancelling puts the stored number back into the field and clears the modified state, so the
    // refused erasure leaves no trace on the card.
    card->CancelKezseieBtnClick();
    EXPECT_EQ(card->FNumber->text(), CardColumn(id, "number"));
    EXPECT_FALSE(card->IsModified());
}

TEST_F(BdoKezCard, ALinkedCardStoresItsBdoCardsNumberCutToThirtyCharacters)
{
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    // A stored card opens with its header collapsed, so the header is expanded before the checkbox
    // is clicked, as a user would have to do.
    card->CollapseHeaderBtn->click();
    card->FDispose->click();
    EXPECT_TRUE(card->IsModified());
    card->SaveBeanBtn->click();
    // The sample number is exactly 30 characters long (6 + 5 + 5 + 2 + 8 + 4, slashes included),
    // so left(30) returns it whole. Saving puts BDO's number into the local "number" column.
    EXPECT_EQ(CardColumn(BdoKezRows::Card, "number"), S("00001/2024/KEZS/E/0023456/2020").left(30));
    EXPECT_EQ(CardColumn(BdoKezRows::Card, "dispose"), S("-1"));
    EXPECT_EQ(CardColumn(BdoKezRows::Card, "bdo_synchronized"), S("-1")) << "the link stays";
}

TEST_F(BdoKezCard, TheOpeningStockOfEachEquipmentGroupIsTheStockTheDayBeforeThePeriod)
{
    // Group 1 received at the end of 2023 on the department's card of that year.
    Execute({S(R"(INSERT INTO "kezseie" ("id", "number", "department_id", "period_id", "wastecode_id", "deleted") )"
               R"(SELECT 733020, '1/2023/KEZS', 200003, "id", 3763, 0 FROM "period" WHERE "period_name"='2023')"),
             S(R"(INSERT INTO "kezseie_collected" ("id", "kezseie_id", "type", "date", "mass", "zseie_type", )"
               R"("zseie_id", "deleted") VALUES (733120, 733020, 1, '2023-12-20 00:00:00', 2.5, 0, 90115, 0))"),
             S(R"(INSERT INTO "zseie_element" ("id", "kezseie_collected_id", "zseie_id", "zseie_type", "mass") )"
               R"(VALUES (733620, 733120, 90115, 0, 2.5))")});
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    // The texts are ordered by group from index 0, so group 1 is stocks[0] and group 6 is
    // stocks[5]. In the grid column 0 holds the row's label, which moves group 1 to column 1.
    const QStringList stocks = card->StockTexts();
    ASSERT_EQ(stocks.size(), 6);
    EXPECT_EQ(card->ZseieGrid->horizontalHeaderItem(1)->text(), S("1."));
    EXPECT_EQ(card->ZseieGrid->item(0, 0)->text(), S("Masa[Mg]"));
    // The 2.5 comes from the receipt of 20 December 2023 on another card, so the stock reaches
    // beyond the card shown. This card's own receipt of 1.5 in group 1, dated 5 March 2024, must
    // not be added: a result of 4,0000 would mean that entries of the period were counted.
    EXPECT_EQ(stocks[0], S("2,5000"));
    for (int group = 2; group <= 6; ++group)
        EXPECT_EQ(stocks[group - 1], S("0,0000")) << group;
}

TEST_F(BdoKezCard, TheWideningLevelsShowTheOptionalColumnsInTurn)
{
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    const TBeanGrid &grid = *card->KezseieCollectedListGrid;
    // A column counts as shown when its width is above 0. The lambda holds the grid by reference
    // and reads the widths again at each call, so it can be used after every click.
    const auto shown = [&grid] {
        QList<int> columns;
        for (int column : {bzcCommune, bzcComment, bzcCreated, bzcModified})
            if (grid.ColumnWidth(column) > 0)
                columns << column;
        return columns;
    };
    EXPECT_EQ(shown(), QList<int>());
    card->CollapseGridBtn->click();
    EXPECT_EQ(card->WideningLevel, 0) << "no level below 0";
    // The levels replace one another and do not add up: level 1 shows the commune and the comment,
    // level 2 hides both and shows the creation, level 3 shows only the modification. A change to
    // one level therefore has to say what it hides as well.
    const QList<int> levels[] = {{bzcCommune, bzcComment}, {bzcCreated}, {bzcModified}};
    for (const QList<int> &columns : levels) {
        card->ExpandGridBtn->click();
        EXPECT_EQ(shown(), columns) << card->WideningLevel;
    }
    card->ExpandGridBtn->click();
    EXPECT_EQ(card->WideningLevel, 3) << "no level above 3";
    EXPECT_EQ(card->KezseiePager->width(), 1115);
    // Three clicks lead from level 3 back to level 0, where the pager has to return from 1115 to
    // its narrow width of 970.
    for (int level = 3; level > 0; --level)
        card->CollapseGridBtn->click();
    EXPECT_EQ(card->KezseiePager->width(), 970);
}

// ================================================================ printouts from BDO

TEST_F(BdoKezCard, ThePrintoutOfEachGroupStopsAtTheFirstGroupBdoRefuses)
{
    const QString endpoint = S("WasteRegister/DocumentService/v1/kezs/printingpage");
    struct TCase
    {
        const char *name;
        int card;
        int failingGroup; // 0: none
        QStringList files;
        const char *message;
    };
    const QList<TCase> cases{
        {"every group",
         BdoKezRows::Card,
         0,
         {S("1-2024-KEZS-grupa1.pdf"), S("1-2024-KEZS-grupa2.pdf"), S("1-2024-KEZS-grupa3.pdf"),
          S("1-2024-KEZS-grupa4.pdf"), S("1-2024-KEZS-grupa5.pdf"), S("1-2024-KEZS-grupa6.pdf")},
         "Dokumenty zostały zapisane w podanej lokalizacji"},
        {"group 3 refused",
         BdoKezRows::Card,
         3,
         {S("1-2024-KEZS-grupa1.pdf"), S("1-2024-KEZS-grupa2.pdf")},
         "Wystąpił błąd, należy spróbować ponownie"},
        {"not linked", BdoKezRows::OtherCard, 0, {}, "Wystąpił błąd, należy spróbować ponownie"},
    };
    StartIn();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is made inside the loop, so each case starts with an empty one and the files
        // of an earlier case cannot be counted. It is removed with its contents at the end of the
        // pass.
        QTemporaryDir folder;
        chosenFolder = folder.path();
        form->CloseAllChildFrames();
        TBdoKezFrame *card = OpenKezCard(c.card);
        ASSERT_NE(card, nullptr);
        // Requests sent while the card was opened are forgotten here, so the count at the end
        // covers the printing alone.
        sandbox.ClearRequests();
        if (c.failingGroup > 0) {
            // The normal replies have to be scripted before the fault, because the script is
            // played in order. For failingGroup 3 the count is 3 - 1 = 2: groups 1 and 2 get their
            // documents, the third request gets the error 500, and two files remain in the folder.
            TSandboxReply normal;
            normal.normal = true;
            sandbox.Script(endpoint, normal, c.failingGroup - 1);
            sandbox.Fault(endpoint, TSandboxFault::Http500);
        }
        card->PrintKezseieButton->click();
        // Unused replies are dropped at once. Otherwise they would wait for the next request to
        // this endpoint and spoil the next case.
        sandbox.ClearScripts();
        EXPECT_EQ(folderTitles.last(), S("Wybierz katalog"));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name), c.files);
        EXPECT_EQ(Shown().last(), QString::fromUtf8(c.message));
        // Six groups allow at most six requests, so a request repeated after an error would show
        // here when all groups are asked.
        EXPECT_LE(Sent(endpoint), 6);
    }
    // Cancelled, nothing is asked of BDO.
    chosenFolder.clear();
    sandbox.ClearRequests();
    TopFrameAs<TBdoKezFrame>()->PrintKezseieButton->click();
    EXPECT_EQ(Sent(endpoint), 0);
}

TEST_F(BdoKezCard, ThePrintoutsFileNamesHoldNoPathOfTheCardsNumber)
{
    // The raw string keeps the backslash as it is, so the stored number is made of two dots, a
    // backslash, a slash and a colon around a few letters and digits. Used unchanged in a file
    // name, it would point to another folder.
    Execute({S(R"(UPDATE "kezseie" SET "number"='..\KZ/1:2' WHERE "id"=733010)")});
    StartIn();
    QTemporaryDir folder;
    chosenFolder = folder.path();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    card->PrintKezseieButton->click();
    const QStringList files = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
    // Six files directly in the chosen folder mean that no group's file went elsewhere, and the
    // check for subfolders at the end shows that no separator in the number created one.
    ASSERT_EQ(files.size(), 6);
    for (const QString &file : files) {
        EXPECT_FALSE(file.contains('/') || file.contains('\\') || file.contains(':')) << file.toStdString();
        EXPECT_TRUE(file.endsWith(S(".pdf")));
    }
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// ================================================================ the pages

TEST_F(BdoKezCard, EachEntryShowsItsMassInTheColumnOfItsType)
{
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    const TBeanGrid &grid = *card->KezseieCollectedListGrid;
    EXPECT_EQ(RowIds(grid), (QList<int>{733101, 733102, 733103, 733104, 733105, 733106, 733107}));
    const QList<int> massColumns{bzcReceived, bzcGiven, bzcProcessed, bzcReuse, bzcParts};
    const struct
    {
        int entry, column;
        const char *mass, *kind, *card;
    } rows[] = {
        {733101, bzcReceived, "1,5000", "Przyjęcie od zw.", ""},
        {733102, bzcReceived, "0,8000", "Przyjęcie KPO/KPOK", "KPO/2024/7"},
        {733103, bzcGiven, "0,4000", "Przekazanie KPO/KPOK", "KPO/2024/9"},
        {733104, bzcProcessed, "2,0000", "Przetworzenie", ""},
        {733105, bzcReuse, "0,3000", "Ponowne użycie", ""},
        {733106, bzcParts, "0,2000", "Wymontowane części", ""},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.entry);
        // All five mass columns are checked for each entry: the one of its type holds the mass,
        // the other four must be empty and not "0,0000". A mass shown twice would fail here.
        for (int column : massColumns)
            EXPECT_EQ(Cell(grid, r.entry, column), column == r.column ? QString::fromUtf8(r.mass) : QString())
                << column;
        EXPECT_EQ(Cell(grid, r.entry, bzcKind), QString::fromUtf8(r.kind));
        // An entry handed over shows its transfer card in a column of its own; the other types are
        // checked in the column for received cards, which stays empty when the entry has no
        // transfer card.
        const int cardColumn = r.column == bzcGiven ? bzcGivenCard : bzcReceivedCard;
        EXPECT_EQ(Cell(grid, r.entry, cardColumn), QString::fromUtf8(r.card));
    }
    EXPECT_EQ(Cell(grid, 733101, bzcReceivedFromUser), S("Tak"));
    EXPECT_EQ(Cell(grid, 733102, bzcReceivedFromUser), S("Nie"));
    EXPECT_EQ(Cell(grid, 733104, bzcGroup), S("3."));
    EXPECT_EQ(Cell(grid, 733104, bzcBdo), S("Tak"));
    EXPECT_EQ(Cell(grid, 733105, bzcStatus), EntryStatusCaption(1));
    EXPECT_EQ(Sum(grid, bzcNumber), S("Suma"));
    // The total is 2.0 of entry 733104 plus 1.0 of entry 733107, the second processing, which is
    // missing from the table above.
    EXPECT_EQ(Sum(grid, bzcProcessed), S("3,0000"));

    const TBeanGrid &waste = *card->KezseieManagedListGrid;
    EXPECT_EQ(RowIds(waste), (QList<int>{733301, 733302, 733303, 733304}));
    EXPECT_EQ(Cell(waste, 733301, bzmProduced), S("1,2000"));
    EXPECT_EQ(Cell(waste, 733301, bzmGiven), QString());
    EXPECT_EQ(Cell(waste, 733304, bzmGiven), S("0,6000"));
    EXPECT_EQ(Cell(waste, 733304, bzmKind), S("Przekazanie KPO"));
    EXPECT_EQ(Cell(waste, 733301, bzmWasteCode), S("16 02 15*"));
    // The produced total leaves out the 0.6 of entry 733304, which was handed over and stands in
    // the other mass column.
    EXPECT_EQ(Sum(waste, bzmProduced), S("2,5000"));
}

TEST_F(BdoKezCard, TheSumRowFollowsTheFilterAndAnEmptyCardHasNone)
{
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    TBeanGrid &grid = *card->KezseieCollectedListGrid;
    Filter(grid, bzcKind, CheckListFilterValue({S("Przetworzenie")}, 6));
    EXPECT_EQ(RowIds(grid), (QList<int>{733104, 733107}));
    EXPECT_EQ(Sum(grid, bzcProcessed), S("3,0000"));
    EXPECT_EQ(Sum(grid, bzcReceived), QString()) << "no total above 0";
    Filter(grid, bzcKind, CheckListFilterValue({S("Przyjęcie od zw.")}, 6));
    // The sum is 1.5 and not 2.3: the 0.8 received on a transfer card is of another kind and is
    // filtered out, although it stands in the same column.
    EXPECT_EQ(Sum(grid, bzcReceived), S("1,5000"));

    form->CloseAllChildFrames();
    TBdoKezFrame *empty = OpenKezCard(BdoKezRows::OtherCard);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(RowIds(*empty->KezseieCollectedListGrid).isEmpty());
    EXPECT_FALSE(empty->KezseieCollectedListGrid->Model->HasSumRow());
}

TEST_F(BdoKezCard, TheGroupPageSumsTheCardsEquipmentLinesInTheDays)
{
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->ReceivedZseieButton->isVisibleTo(card));
    card->KezseiePager->setCurrentIndex(2);
    EXPECT_FALSE(card->ReceivedZseieButton->isVisibleTo(card)) << "adding is on the first page only";
    EXPECT_TRUE(card->DeleteKeoElementBtn->isVisibleTo(card));
    const TBeanGrid &stats = *card->StatsGrid;
    // The processing of 1 June has no WEEE lines, as an entry made for BDO:
    // it counts by its own group; reuse and parts are in no column.
    ASSERT_EQ(stats.Model->ShownCount(), 4);
    const QStringList expected[] = {
        {S("1"), S("1. Sprzęt działający na zasadzie wymiany temperatury"), QString(), QString(), S("1,5000"),
         S("0,4000"), QString()},
        {S("2"), QString(), QString(), S("0,8000"), QString(), QString(), QString()},
        {S("3"), S("3. Lampy"), QString(), QString(), QString(), QString(), S("2,0000")},
        {S("4"), QString(), QString(), QString(), QString(), QString(), S("1,0000")},
    };
    // The number and the masses are compared in all four rows. The two text columns are compared
    // apart, column 2 for the first three rows and column 1 for the first, so the empty texts at
    // column 1 of groups 2 and 4 are place holders and not expectations.
    for (int row = 0; row < 4; ++row)
        for (int column : {0, 3, 4, 5, 6})
            EXPECT_EQ(stats.Model->CellText(row, column), expected[row][column]) << row << " " << column;
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(stats.Model->CellText(row, 2), expected[row][2]) << row;
    EXPECT_EQ(stats.Model->CellText(0, 1), expected[0][1]);
    // Only "Zastosuj" takes the dates.
    card->FDateFrom->setDate(QDate(2024, 3, 6));
    EXPECT_EQ(stats.Model->ShownCount(), 4);
    card->ApplyStatsFilterBtn->click();
    // The row of group 1 stays although its receipt is gone, because its 0.4 handed over still
    // falls within the days.
    EXPECT_EQ(stats.Model->ShownCount(), 4);
    EXPECT_EQ(stats.Model->CellText(0, 4), QString()) << "the receipt of 5 March is left out";
    EXPECT_EQ(stats.Model->CellText(0, 5), S("0,4000"));
}

TEST_F(BdoKezCard, TheExportWritesTheThreePagesIntoTheirSheets)
{
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    card->KezseiePager->setCurrentIndex(2);
    TWorkbookModel workbook;
    QString templateName;
    // Both hooks are shared by the whole program, so their values are kept here and put back right
    // after the click. The ASSERT lines come after that: one failing earlier would leave the test
    // and let later tests run with these replacements.
    const auto chooser = KeoExportFileChooser();
    const TKeoGridExporter exporter = KeoGridExport();
    KeoExportFileChooser() = [] { return S("/tmp/kezseie.xlsx"); };
    // The replacement writes no file; it keeps the template name and builds the workbook in
    // memory. It refers to local variables of this test, which is one more reason to restore the
    // real exporter before the test ends.
    KeoGridExport() = [&](const std::vector<TExcelExportParameters> &sheets, const QString &, const QString &name,
                          bool) {
        templateName = name;
        workbook = BuildExportWorkbook(sheets, name);
    };
    card->ExportButton->click();
    KeoExportFileChooser() = chooser;
    KeoGridExport() = exporter;
    EXPECT_EQ(templateName, S("bdo_kezseie.xls"));
    ASSERT_EQ(workbook.sheets.size(), 3u);
    QStringList names;
    for (const TSheetModel &sheet : workbook.sheets)
        names << sheet.name;
    EXPECT_EQ(names, (QStringList{S("Zbieranie"), S("Gospodarowanie"), S("Grupy i rodzaje ZSEiE")}));
    // From row 3: the seven entries, then the sum row; the processing of
    // 15 April (the fourth) holds its 2 Mg as a number in "Przetwarzanie".
    TSheetModel &equipment = workbook.sheets[0];
    // Sheet rows and columns count from 1 and the grid's columns from 0, hence the + 1. The fourth
    // entry is in row 3 + 3 = 6; seven entries fill rows 3 to 9, which puts the sum in row 10.
    EXPECT_EQ(equipment.At(6, bzcProcessed + 1).kind, TSheetCellKind::Number);
    EXPECT_DOUBLE_EQ(equipment.At(6, bzcProcessed + 1).number, 2);
    EXPECT_EQ(equipment.At(10, 1).text, S("Suma"));
    EXPECT_DOUBLE_EQ(equipment.At(10, bzcProcessed + 1).number, 3);
    TSheetModel &groups = workbook.sheets[2];
    EXPECT_EQ(groups.At(5, 2).text, S("3. Lampy"));
}

// ================================================================ deleting

TEST_F(BdoKezCard, DeletingAnEntryKeepsWhatBdoStillHolds)
{
    using TFault = TSandboxFault;
    struct TCase
    {
        const char *name;
        int page;
        int entry;
        QStringList faults; // endpoints answered 500 (BDO's code 7)
        bool gone;
        int state; // of an entry kept
        QList<int> wasteLeft;
    };
    const QList<int> allWaste{733301, 733302, 733303, 733304};
    // Deleting a processing entry takes the waste made from it along: with 733107 goes 733303.
    // When BDO refuses, the entry and all its waste stay. The refused cases fault both endpoints,
    // so neither the delete nor the update gets through.
    const QList<TCase> cases{
        {"processing not in BDO", 0, 733107, {}, true, 0, {733301, 733302, 733304}},
        {"processing BDO refuses to delete",
         0,
         733104,
         {KezEntryEndpoint("KezsEquipmentManagement", "delete"), KezEntryEndpoint("KezsEquipmentManagement", "update")},
         false,
         besDeleteError,
         allWaste},
        {"equipment answered 7 to the delete and to the update",
         0,
         733101,
         {KezEntryEndpoint("KezsEquipmentCollectingEntry", "delete"),
          KezEntryEndpoint("KezsEquipmentCollectingEntry", "update")},
         false,
         besDeleteError,
         allWaste},
        {"reuse not in BDO", 0, 733105, {}, true, 0, allWaste},
        {"waste answered 7 to the delete and to the update",
         1,
         733301,
         {KezEntryEndpoint("KezsUsedEquipmentWasteGeneration", "delete"),
          KezEntryEndpoint("KezsUsedEquipmentWasteGeneration", "update")},
         false,
         besDeleteError,
         allWaste},
        {"waste not in BDO", 1, 733302, {}, true, 0, {733301, 733303, 733304}},
    };
    StartIn();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows are restored with SQL at the end of each pass, behind the back of the open
        // card, so the card is opened again to read them.
        form->CloseAllChildFrames();
        TBdoKezFrame *card = OpenKezCard();
        ASSERT_NE(card, nullptr);
        // The page is chosen before the entry, because the delete button works on the selection of
        // the page shown.
        card->KezseiePager->setCurrentIndex(c.page);
        for (const QString &endpoint : c.faults)
            sandbox.Fault(endpoint, TFault::Http500);
        if (c.page == 0)
            ClickCollected(*card, c.entry);
        else
            ClickManaged(*card, c.entry);
        answers << mrYes;
        card->DeleteKeoElementBtn->click();
        sandbox.ClearScripts();
        const QString deleted = c.page == 0 ? Collected(c.entry, "deleted") : Managed(c.entry, "deleted");
        EXPECT_EQ(deleted, c.gone ? S("-1") : S("0"));
        const TBeanGrid &grid = c.page == 0 ? *card->KezseieCollectedListGrid : *card->KezseieManagedListGrid;
        EXPECT_EQ(RowIds(grid).contains(c.entry), !c.gone);
        if (!c.gone)
            EXPECT_EQ((c.page == 0 ? Collected(c.entry, "entry_status") : Managed(c.entry, "entry_status")).toInt(),
                      c.state);
        EXPECT_EQ(RowIds(*card->KezseieManagedListGrid), c.wasteLeft);
        // The table is checked as well as the grid, since a row could vanish from the list without
        // being marked deleted, or the other way round.
        for (int waste : allWaste)
            EXPECT_EQ(Managed(waste, "deleted") == S("0"), c.wasteLeft.contains(waste)) << waste;
        // The rows deleted come back for the next case.
        Execute({S(R"(UPDATE "kezseie_collected" SET "deleted"=0, "entry_status"=IIF("bdo_synchronized"=0, 1, 2) )"
                   R"(WHERE "kezseie_id"=733010)"),
                 S(R"(UPDATE "kezseie_managed" SET "deleted"=0, "entry_status"=IIF("bdo_synchronized"=0, 1, 2) )"
                   R"(WHERE "kezseie_id"=733010)")});
    }
}

TEST_F(BdoKezCard, ActionsWithoutASelectionAreRefused)
{
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    for (int page : {0, 1}) {
        card->KezseiePager->setCurrentIndex(page);
        card->DeleteKeoElementBtn->click();
        EXPECT_EQ(Shown().last(), S("Należy zaznaczyć element na liście"));
    }
    card->KezseiePager->setCurrentIndex(0);
    // The edit is called directly, without a button, and has to refuse in the same words as the
    // deletion.
    card->EditKeZseieElementBtnClick();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć element na liście"));
    // "Usuń" asks first; "Nie" keeps the entry.
    ClickCollected(*card, 733105);
    answers << mrNo;
    card->DeleteKeoElementBtn->click();
    EXPECT_EQ(Shown().last(), S("Czy na pewno usunąć wpis z ewidencji?"));
    EXPECT_EQ(Collected(733105, "deleted"), S("0"));
}

TEST_F(BdoKezCard, TheEntryDownloadOfTheCardReadsItsEntriesAgain)
{
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    card->PobiezzBDO1->trigger();
    auto *download = TopFrameAs<TSynchronizeKezElementWithBdoFrame>();
    ASSERT_NE(download, nullptr);
    // An entry another workstation made meanwhile shows once the download closes.
    Execute({S(R"(INSERT INTO "kezseie_collected" ("id", "kezseie_id", "type", "date", "mass", "zseie_type", )"
               R"("zseie_id", "entry_status", "bdo_synchronized", "deleted") VALUES (733130, 733010, 5, )"
               R"('2024-08-01 00:00:00', 0.1, 0, 90118, 1, 0, 0))")});
    // The row above was inserted after the card had read its entries, so it can appear only if the
    // card reads them again.
    download->SynchronizeBtn->click();
    EXPECT_TRUE(RowIds(*card->KezseieCollectedListGrid).contains(733130));
}
