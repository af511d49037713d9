// The entry grid of a BDO KEO card: every kind in its column, the sums and
// the balance of the rows shown, the order by transport date, the selection
// rules, the width modes, the export, and the editors opened by kind as the
// user moves through the grid.
#include "BdoKeoCardFixture.h"

#include "BdoEntryState.h"
#include "ExcelExportUnit.h"
#include "ExportGrid.h"
#include "FilterValueUnit.h"
#include "KeoElementKpoUnit.h"
#include "KeoUnit.h"

namespace {

class BdoKeoGrid : public BdoKeoCardTest
{
protected:
    // The transfer cards behind the copies of entries 720101 (a produced
    // entry, KPO not ex) and 720107 (handed over, KPO ex), carried on
    // 20 January and 25 February.
    void LinkTransferCards()
    {
        const QString kpo =
            S(R"(INSERT INTO "bdo_kpo" ("id", "company_id", "period_id", "role", "number", "bdo_id", "status", )"
              R"("version", "wastecode_id", "is_ex", "mass", "corrected_mass", "planned_date", "transport_date", )"
              R"("receiver_type", "sender_type", "service_produced", "commited", "deleted") SELECT %1, 199998, "id", )"
              R"(0, '%2', '%3', 7, 2, 3722, %4, 1, 1, '%5', '%5', 0, 255, 0, 0, 0 FROM "period" WHERE )"
              R"("period_name"='2026')");
        Execute({kpo.arg(720403)
                     .arg(S("KPO/00123456/2026/30"), S("c0de0000-0000-4000-8000-000000000403"))
                     .arg(0)
                     .arg(S("2026-02-25 09:00:00")),
                 kpo.arg(720401)
                     .arg(S("KPO/00123456/2026/31"), S("c0de0000-0000-4000-8000-000000000401"))
                     .arg(-1)
                     .arg(S("2026-01-20 09:00:00")),
                 S(R"(UPDATE "bdo_keo_element" SET "bdo_kpo_id"=720403 WHERE "id"=720201)"),
                 S(R"(UPDATE "bdo_keo_element" SET "bdo_kpo_id"=720401 WHERE "id"=720207)")});
    }
    static QList<int> Ticked(const TBdoKeoFrame &card)
    {
        QList<int> ids;
        for (const TNewKeoElementPtr &entry : card.SelectedBeans())
            ids << entry->Id;
        return ids;
    }
};

} // namespace

TEST_F(BdoKeoGrid, EveryKindShowsInItsColumnAndOnlyTheCardsKindsAreSummed)
{
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->Entries.size(), 18u);

    struct TCell
    {
        int entry;
        int column;
        const char *text;
    };
    const TCell cells[] = {
        {720101, bkcNumber, "1"},
        {720101, bkcDate, "05.01.2026"},
        {720101, bkcProducedInPlant, "10,0000"},
        {720101, bkcProducedOutside, ""},
        {720101, bkcKind, "Wytworzenie"},
        {720101, bkcPlantInBdo, "Linia sortownicza"},
        {720101, bkcBdo, "Tak"},
        {720101, bkcStatus, "Wpis w BDO"},
        {720102, bkcProducedInPlant, "4,0000"}, // services in an installation
        {720102, bkcCommune, "Poznań (miejska)"},
        {720102, bkcStatus, "Do wysłania do BDO (nowy wpis)"},
        {720103, bkcProducedOutside, "3,0000"},
        {720103, bkcProducedInPlant, ""},
        {720104, bkcReceived, "2,0000"},
        {720104, bkcKind, "Przyjęcie od zw."},
        {720105, bkcManaged, "1,0000"},
        {720105, bkcMethod, "D10"},
        {720105, bkcKind, "Przetworzenie"},
        {720106, bkcMethod, "R12"},
        {720106, bkcStatus, "Błąd aktualizacji w BDO"},
        {720107, bkcGiven, "2,5000"},
        {720107, bkcGivenCard, "KPO/00123456/2026/31"},
        {720107, bkcKind, "Przekazanie KPO/KPOK"},
        {720108, bkcGiven, "0,5000"},
        {720108, bkcKind, "Błąd (wpis niedozwolony 0x7)"},
        {720109, bkcKind, "Przekazanie os. fiz."},
        {720110, bkcReceived, "5,0000"},
        {720110, bkcReceivedCard, "KPO/00654321/2026/8"},
        {720110, bkcKind, "Przyjęcie KPO/KPOK"},
        {720111, bkcReceived, "0,7000"},
        {720111, bkcKind, "Błąd (wpis niedozwolony 0xB)"},
        {720112, bkcKind, "Wpis wew. (przesunięcie do)"},
        {720113, bkcKind, "Wpis wew. (przesunięcie z)"},
        {720114, bkcReceived, "0,9000"},
        {720114, bkcKind, "Błąd (wpis niedozwolony 0x11)"},
        {720115, bkcKind, "Przekazanie wywóz poza RP"},
        {720116, bkcKind, "Błąd (wpis niedozwolony 0x15)"},
        {720116, bkcStatus, "Pobrany z BDO, wymaga uzupełnienia"},
        {720117, bkcKind, "Przekazanie do zw."},
        {720117, bkcStatus, "Usunięty w BDO"},
        {720117, bkcBdo, "Nie"},
        {720117, bkcModified, "01.06.2026 08:30"},
        {720118, bkcGiven, "0,1500"},
        {720118, bkcKind, "Błąd (wpis niedozwolony 0xD)"},
        {720118, bkcNumber, "18"},
    };
    for (const TCell &c : cells)
        EXPECT_EQ(Cell(*card, c.entry, c.column), QString::fromUtf8(c.text)) << c.entry << " column " << c.column;

    // Kinds 11, 13 and 17 show their mass without counting it.
    const std::pair<int, const char *> sums[] = {
        {bkcNumber, "Suma"},     {bkcProducedInPlant, "14,0000"}, {bkcProducedOutside, "3,0000"},
        {bkcReceived, "8,0000"}, {bkcManaged, "4,0000"},          {bkcGiven, "5,4000"}};
    for (const auto &[column, text] : sums)
        EXPECT_EQ(Sum(*card, column), QString::fromUtf8(text)) << column;
    EXPECT_EQ(card->FBilans->text(), S("15,6000"));
    EXPECT_EQ(card->LBilans->text(), S("Bilans (18/18) [Mg]"));
    // The stock: the opening 1,5 Mg and the register's balance of the card, every kind counted.
    EXPECT_EQ(card->FKeoStock->text(), S("18,5500"));
}

TEST_F(BdoKeoGrid, SumsAndBalanceFollowTheFilterRow)
{
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);

    // Entries BDO holds.
    Filter(*card, bkcBdo, BooleanFilterValue(true));
    EXPECT_EQ(RowIds(*card), (QList<int>{720101, 720104, 720105, 720106, 720107, 720110, 720115}));
    EXPECT_EQ(Sum(*card, bkcProducedInPlant), S("10,0000"));
    EXPECT_EQ(Sum(*card, bkcProducedOutside), QString()) << "a sum of 0 is left empty";
    EXPECT_EQ(Sum(*card, bkcReceived), S("7,0000"));
    EXPECT_EQ(Sum(*card, bkcGiven), S("3,6000"));
    EXPECT_EQ(card->FBilans->text(), S("9,4000"));
    EXPECT_EQ(card->LBilans->text(), S("Bilans (7/18) [Mg]"));

    // And of them the processing ones.
    Filter(*card, bkcKind, CheckListFilterValue({S("Przetworzenie")}, 2));
    EXPECT_EQ(RowIds(*card), (QList<int>{720105, 720106}));
    EXPECT_EQ(card->FBilans->text(), S("-4,0000"));
    EXPECT_EQ(card->LBilans->text(), S("Bilans (2/18) [Mg]"));

    // A refill (an editor saved) keeps the filter of the row.
    card->FillEntryGrid();
    EXPECT_EQ(RowIds(*card), (QList<int>{720105, 720106}));

    Filter(*card, bkcBdo, QString());
    Filter(*card, bkcKind, QString());
    EXPECT_EQ(card->LBilans->text(), S("Bilans (18/18) [Mg]"));

    // A card without entries has no sum row and no count.
    card->KeoBackButton->click();
    TBdoKeoFrame *empty = OpenCard(720013);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->KeoElementListGrid->Model->HasSumRow());
    EXPECT_EQ(empty->LBilans->text(), S("Bilans [Mg]"));
    EXPECT_EQ(empty->FBilans->text(), S("0,0000"));
}

TEST_F(BdoKeoGrid, TheTransportDateModeShowsAndSortsByTheCardsTransportDates)
{
    LinkTransferCards();
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->SwitchDatesBtn->text(), S("Przyjęcia"));
    EXPECT_EQ(RowIds(*card).mid(0, 7), (QList<int>{720101, 720102, 720103, 720104, 720105, 720106, 720107}));

    card->SwitchDatesBtn->click();
    EXPECT_EQ(card->SwitchDatesBtn->text(), S("Transport"));
    // 720107 was carried on 20 January, 720101 on 25 February; the others keep their dates.
    EXPECT_EQ(RowIds(*card).mid(0, 7), (QList<int>{720102, 720103, 720107, 720104, 720105, 720106, 720101}));
    EXPECT_EQ(Cell(*card, 720107, bkcDate), S("20.01.2026"));
    EXPECT_EQ(Cell(*card, 720107, bkcNumber), S("3"));
    EXPECT_EQ(Cell(*card, 720104, bkcDate), S("02.02.2026"));

    card->SwitchDatesBtn->click();
    EXPECT_EQ(card->SwitchDatesBtn->text(), S("Przyjęcie"));
    EXPECT_EQ(Cell(*card, 720107, bkcDate), S("04.03.2026"));
    EXPECT_EQ(RowIds(*card).first(), 720101);
}

TEST_F(BdoKeoGrid, SelectionRulesTickExactlyTheEntriesTheyMatch)
{
    LinkTransferCards();
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    TickEntries(*card, {720117});

    const std::pair<int, QList<int>> rules[] = {
        {bksProducedWithoutKpo, {720102, 720103}}, {bksProducedWithKpo, {720101}}, {bksProducedWithExKpo, {}},
        {bksProducedWithOtherKpo, {720101}},       {bksGivenWithExKpo, {720107}},  {bksGivenWithOtherKpo, {}},
    };
    for (const auto &[rule, ticked] : rules) {
        card->SelectionRules[std::size_t(rule)]->trigger();
        EXPECT_EQ(Ticked(*card), ticked) << rule;
    }

    // The header's box ticks every entry, and clears them again.
    card->KeoElementListGridHeaderClickCell(bkcSelected);
    EXPECT_EQ(card->SelectedBeans().size(), 18u);
    card->KeoElementListGridHeaderClickCell(bkcSelected);
    EXPECT_TRUE(card->SelectedBeans().empty());
}

TEST_F(BdoKeoGrid, WidthModesShowTheirColumnsAndTheExportLeavesTheTicksOut)
{
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    TBeanGrid &grid = *card->KeoElementListGrid;
    const auto shown = [&grid] {
        QList<int> columns;
        for (int column = bkcPlant; column <= bkcModified; ++column)
            if (grid.ColumnWidth(column) > 0)
                columns << column;
        return columns;
    };
    const QList<int> modes[] = {
        {}, {bkcPlant, bkcPlantInBdo}, {bkcPlant, bkcPlantInBdo, bkcCommune, bkcZseie}, {bkcCreated, bkcModified}};
    const int narrow = grid.width();
    for (int mode = 1; mode < 4; ++mode) {
        card->ExpandGridBtn->click();
        EXPECT_EQ(shown(), modes[mode]) << mode;
        int added = 0;
        for (int column : modes[mode])
            added += grid.ColumnWidth(column);
        EXPECT_EQ(grid.width(), narrow + added) << "the grid is as wide as its columns";
        EXPECT_EQ(card->width(), grid.width() + 20 + card->ExpandGridBtn->width());
    }
    card->ExpandGridBtn->click();
    EXPECT_EQ(card->WidthMode, 3) << "the last mode stays";
    for (int mode = 0; mode < 3; ++mode)
        card->CollapseGridBtn->click();
    EXPECT_EQ(shown(), QList<int>());

    // The export writes the rows shown and the sum row, without the ticks.
    Filter(*card, bkcBdo, BooleanFilterValue(true));
    std::vector<TExcelExportParameters> exported;
    QString templateName;
    QList<int> hiddenDuringExport;
    int rowsDuringExport = 0;
    const auto chooser = KeoExportFileChooser();
    const TKeoGridExporter exporter = KeoGridExport();
    KeoExportFileChooser() = [] { return S("/tmp/keo.xlsx"); };
    KeoGridExport() = [&](const std::vector<TExcelExportParameters> &sheets, const QString &, const QString &name,
                          bool) {
        exported = sheets;
        templateName = name;
        for (int column = 0; column < sheets[0].Grid->ColumnCount(); ++column)
            if (sheets[0].Grid->IsColumnHidden(column))
                hiddenDuringExport << column;
        rowsDuringExport = sheets[0].Grid->RowCount() - sheets[0].Grid->FixedRowCount();
    };
    card->ExportButton->click();
    KeoExportFileChooser() = chooser;
    KeoGridExport() = exporter;
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_EQ(exported[0].SheetName, S("KEO"));
    EXPECT_EQ(templateName, S("bdo_keo.xls"));
    EXPECT_EQ(exported[0].FirstRow, 3);
    EXPECT_FALSE(exported[0].WithHeaderRows);
    EXPECT_TRUE(hiddenDuringExport.contains(bkcSelected));
    EXPECT_EQ(rowsDuringExport, 7 + 1);
    EXPECT_EQ(grid.ColumnWidth(bkcSelected), 20) << "the ticks are back";
}

// ">>" in an editor opened from the card moves through the grid in its order
// and filter and opens the editor of each entry's kind in the place of the
// one shown: the BDO entry editors, and the
// register's own editor of a transfer entry BDO never had.
TEST_F(BdoKeoGrid, NavigationOpensTheEditorOfEachEntrysKindInPlace)
{
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    ClickEntry(*card, 720105);
    card->EditKeoElementBtn->click();
    EXPECT_EQ(EditorOnTop(), fnBdoKeoElementProcessingFrame);

    const std::pair<int, int> steps[] = {{720106, fnBdoKeoElementProcessingFrame},
                                         {720107, fnBdoKeoElementKpoGivenFrame},
                                         {720108, -1},
                                         {720109, fnBdoKeoElementPersonGivenFrame},
                                         {720110, fnBdoKeoElementKpoCollectedFrame}};
    for (const auto &[entry, frame] : steps) {
        if (auto *local = TopFrameAs<TKeoElementKpoFrame>())
            local->NextBtnClick(); // the register's editor's ">>"
        else
            BdoCardEntryHandlers().Navigate(vkDown); // what ">>" of a BDO entry editor calls
        ASSERT_TRUE(card->SelectedEntry);
        EXPECT_EQ(card->SelectedEntry->Id, entry);
        EXPECT_EQ(EditorOnTop(), frame) << entry;
        if (frame < 0) {
            auto *local = TopFrameAs<TKeoElementKpoFrame>();
            ASSERT_NE(local, nullptr) << "the register's editor of a transfer entry BDO never had";
            EXPECT_EQ(local->CurrentBean->Id, entry);
        }
    }
    // Each editor took the place of the one before: closing it shows the card.
    MainServices().CloseChildFrame();
    EXPECT_EQ(TopFrameAs<TBdoKeoFrame>(), card);

    // Through the rows the filter leaves, up to the last and no further.
    Filter(*card, bkcKind, CheckListFilterValue({S("Wytworzenie")}, 2));
    ClickEntry(*card, 720101);
    PressKey(card->KeoElementListGrid->View, Qt::Key_Return);
    EXPECT_EQ(EditorOnTop(), fnBdoKeoElementProducedFrame);
    for (int entry : {720102, 720103, 720103}) {
        BdoCardEntryHandlers().Navigate(vkDown);
        EXPECT_EQ(card->SelectedEntry->Id, entry);
    }
    BdoCardEntryHandlers().Navigate(vkHome);
    EXPECT_EQ(card->SelectedEntry->Id, 720101);
    MainServices().CloseChildFrame();

    // A kind no editor shows opens nothing; without a selected entry the user is told.
    Filter(*card, bkcKind, QString());
    ClickEntry(*card, 720111);
    card->EditKeoElementBtn->click();
    EXPECT_EQ(TopFrameAs<TBdoKeoFrame>(), card);
    card->SelectEntry(nullptr);
    card->EditKeoElementBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć element na liście"));
}
