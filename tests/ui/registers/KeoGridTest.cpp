// The entry grid of a KEO card: the columns of each kind and era, the sum
// row, the type and contractor filters, and the balance and stock labels.
#include "KeoScreenFixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Opens cards of a test database in the real main window and compares what the entry grid and its
// labels show, as text, with expected values. Each test starts the program in a year, sets the
// window width if the layout matters, and only then opens a card. Cells are looked up by entry id
// and sum cells by the number of rows shown, so both follow the filter in force. Steps inside a
// test build on each other: a filter stays until the clear button is clicked.
class KeoGrid : public KeoScreenTest
{
protected:
    // The cell of an entry's row.
    static QString Cell(const TKeoFrame &card, int entry, int column)
    {
        // GridRowOfId counts the heading as row 0 and gives 0 for an entry that is not listed,
        // while CellText counts from the first entry, hence row - 1. A missing row fails here even
        // where the expected text is empty, so an absent entry cannot pass for a blank cell.
        const int row = GridRowOfId(*card.KeoElementListGrid, entry);
        EXPECT_GT(row, 0) << "no row of " << entry;
        return row > 0 ? card.CellText(row - 1, column) : QString();
    }
    static QString Sum(const TKeoFrame &card, int column)
    {
        // The sum row stands right after the entries shown: with 24 rows shown they have indexes 0
        // to 23 and the sum has 24. With a filter on, the index shrinks along with the list.
        return card.CellText(card.KeoElementListGrid->Model->ShownCount(), column);
    }
    // The main window at this width, laid out.
    void WindowWidth(int width)
    {
        // The events are processed so that the new size has reached the widgets before a card is
        // opened; the tests expect the wide layout at 1700 and the narrow one at 1000.
        form->showNormal();
        form->resize(width, 900);
        QApplication::processEvents();
    }
};

TEST_F(KeoGrid, ACardWithAnEntryOfEveryKind)
{
    StartIn(2017);
    WindowWidth(1700);
    TKeoFrame *card = OpenCard(207120);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->WideLayout);
    EXPECT_EQ(card->Card->entries.size(), 24u);

    struct TCell
    {
        int entry;
        int column;
        const char *text;
    };
    // Cells are read by column whether or not the column is visible: kecCommunity and kecParts
    // have width 0 in 2017, yet their texts are checked here. An empty text is a check too, for
    // example that a D10 entry leaves the recovery column blank.
    const TCell cells[] = {
        {207401, kecDate, "05.01.2017"},
        {207401, kecProducedInPlant, "10,0000"},
        {207401, kecProducedOutside, ""},
        {207401, kecProduced, ""},
        {207401, kecComment, "Linia sortownicza"},
        {207402, kecProducedOutside, "4,0000"},
        {207403, kecReceived, "2,0000"},
        {207403, kecReceivedCard, "FPM/3/2017"},
        {207403, kecContrahent, "ZIELONY PUNKT"},
        {207404, kecManaged, "1,0000"},
        {207404, kecDisposal, "D10"},
        {207404, kecRecovery, ""},
        {207405, kecManaged, "3,0000"},
        {207405, kecRecovery, "R12"},
        {207406, kecParts, "0,5000"},
        {207406, kecManaged, ""},
        {207407, kecReceived, "1,5000"},
        {207407, kecReceivedCard, "FPM/6/2017"},
        {207408, kecGiven, "2,0000"},
        {207408, kecGivenCard, "KPO/7/2017"},
        {207408, kecContrahent, "BUDMEX"},
        {207408, kecComment, "Odbiór kontenerem"},
        {207410, kecReceived, "5,0000"},
        {207410, kecReceivedCard, "KPO/9/2017"},
        {207411, kecCommunity, "0,7500"},
        {207413, kecDate, "kwiecień"}, // made from a monthly transfer card
        {207414, kecGiven, "0,4000"},
        {207415, kecGiven, "1,0000"},
        {207415, kecGivenCard, "Zakład Poznań"},
        {207416, kecReceived, "0,6000"},
        {207417, kecGiven, ""},
        {207418, kecReceived, "0,8000"},
        {207419, kecGiven, "0,9000"},
        {207419, kecGivenCard, "Wywóz poza RP"},
        {207420, kecGiven, ""},
        {207421, kecReceived, "0,4500"},
        {207422, kecReceived, "5,0000"},
        {207422, kecReceivedCard, "Przywóz do RP"},
        {207423, kecGiven, ""},
        {207424, kecReceived, "100,0000"}, // dated after the period: listed
        {207424, kecType, "9"},
    };
    for (const TCell &c : cells)
        EXPECT_EQ(Cell(*card, c.entry, c.column), S(c.text)) << c.entry << " column " << c.column;
    EXPECT_EQ(Cell(*card, 207424, kecNumber), "24");

    // P1 10 + P2 4 + C 0.75 + R 10.85 - M 4.25 - G 6: no kind 21, nothing after the period.
    EXPECT_EQ(card->LKeoBilans->text(), "15,3500 Mg");
    // The department's stock of the code now: the entries of every card of it count, 1/2012/KEO's too.
    EXPECT_EQ(card->LWarehouseBilans->text(), "123,1500 Mg");
    // The sum row, last: the totals of the rows shown.
    EXPECT_EQ(Sum(*card, kecNumber), "Suma");
    EXPECT_EQ(Sum(*card, kecProducedInPlant), "10,0000");
    EXPECT_EQ(Sum(*card, kecProducedOutside), "4,0000");
    // This total takes every listed row, unlike the balance, which takes 10.85 received: 115.85
    // less the 100 dated after the period and the 5 of kind 21. So the label cannot be worked out
    // from the sum row.
    EXPECT_EQ(Sum(*card, kecReceived), "115,8500");
    EXPECT_EQ(Sum(*card, kecManaged), "4,0000");
    EXPECT_EQ(Sum(*card, kecGiven), "4,8000");

    // "Przyjęty": kinds 2 and 9 with the sum row last; the balance does not follow.
    EXPECT_FALSE(card->ClearKeoElementFilter->isVisibleTo(card));
    // Triggering an item ticks it and refilters the grid at once. The received total becomes 2 + 5
    // + 100 = 107, and the ids are compared in the order shown, without the sum row.
    card->TypeFilterItems[1]->trigger();
    EXPECT_EQ(RowIds(*card), (QList<int>{207403, 207410, 207424}));
    EXPECT_EQ(Sum(*card, kecReceived), "107,0000");
    EXPECT_EQ(Sum(*card, kecProducedInPlant), "") << "a total that is not above 0 is not shown";
    EXPECT_EQ(card->LKeoBilans->text(), "15,3500 Mg");
    EXPECT_TRUE(card->ClearKeoElementFilter->isVisibleTo(card));
    // Two kinds ticked: both shown.
    card->TypeFilterItems[0]->trigger();
    // Ticked items add up instead of replacing each other: the first one brings 207401 and 207402
    // back beside the three rows already shown.
    EXPECT_EQ(RowIds(*card), (QList<int>{207401, 207402, 207403, 207410, 207424}));
    card->ClearKeoElementFilter->click();
    EXPECT_EQ(RowIds(*card).size(), 24);
    EXPECT_FALSE(card->TypeFilterItems[0]->isChecked());
    EXPECT_FALSE(card->ClearKeoElementFilter->isVisibleTo(card));
    // The wide layout's contractor filter is its column's filter cell.
    EXPECT_FALSE(card->KeoEditConFilter->isVisibleTo(card));
    EXPECT_EQ(card->KeoElementListGrid->ColumnWidth(kecContrahent), 90);
    // The text is put into the filter cell and the filter is then run by a direct call with the
    // same column and text. Case does not matter, as "bud" finds BUDMEX, and the rows come in grid
    // order, not in order of id.
    card->KeoElementListGrid->SetFilterText(kecContrahent, S("bud"));
    card->ApplyEntryFilter(kecContrahent, S("bud"));
    EXPECT_EQ(RowIds(*card), (QList<int>{207410, 207408}));
}

TEST_F(KeoGrid, TheColumnsFollowThePeriodsEra)
{
    // A 2009 card for 15 01 01 with one entry that has a parts mass, put in before the program
    // starts so that the card can be opened below like the others.
    Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
               R"("is_ex", "deleted") SELECT 208201, '1/2009/KEO', 200003, 100, "id", 0, 0, 0 FROM "wastecode" )"
               R"(WHERE "code"='15 01 01')"),
             S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "parts_mass", )"
               R"("deleted") VALUES (208202, 208201, 5, 0, '2009-05-05 10:00:00', 1.25, 0))")});
    StartIn(2017);
    struct TCase
    {
        int year;
        int card;
        std::array<int, 5> widths; // produced in and outside installations, produced, communal, parts
        int managedSpan;
    };
    // The parts column is visible only in 2009 and the communal one only in 2012, while 2017 and
    // 2019 split the produced column in two. The heading over the managed columns spans 4 in 2009
    // and 3 in the other years.
    const TCase cases[] = {{2009, 208201, {0, 0, 89, 0, 87}, 4},
                           {2012, 207130, {0, 0, 89, 87, 0}, 3},
                           {2017, 207120, {89, 87, 0, 0, 0}, 3},
                           {2019, 207111, {89, 87, 0, 0, 0}, 3}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.year);
        PickYear(c.year);
        TKeoFrame *card = OpenCard(c.card);
        ASSERT_NE(card, nullptr);
        const TBeanGrid &grid = *card->KeoElementListGrid;
        const std::array<int, 5> widths{grid.ColumnWidth(kecProducedInPlant), grid.ColumnWidth(kecProducedOutside),
                                        grid.ColumnWidth(kecProduced), grid.ColumnWidth(kecCommunity),
                                        grid.ColumnWidth(kecParts)};
        EXPECT_EQ(widths, c.widths);
        // The heading has several rows, so the cell is found by its top row and first column. The
        // check for end() has to come before the span is read through the iterator.
        const auto managed = std::find_if(grid.Header->Cells.begin(), grid.Header->Cells.end(),
                                          [](const THeaderCell &h) { return h.Row == 0 && h.Column == kecManaged; });
        ASSERT_NE(managed, grid.Header->Cells.end());
        EXPECT_EQ(managed->ColumnSpan, c.managedSpan);
    }
    // Produced waste of a year before 2015 stands in the one produced column.
    PickYear(2012);
    TKeoFrame *card = OpenCard(207130);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Cell(*card, 207431, kecProduced), "2,0000");
    EXPECT_EQ(Cell(*card, 207431, kecProducedOutside), "");
    EXPECT_EQ(Cell(*card, 207432, kecCommunity), "1,0000");
    EXPECT_EQ(Sum(*card, kecProduced), "2,0000");
    EXPECT_EQ(Sum(*card, kecCommunity), "1,0000");
    // A card without entries has no sum row and a balance of nothing.
    PickYear(2013);
    card = OpenCard(207131);
    ASSERT_NE(card, nullptr);
    // The sum row depends on there being entries, so Sum must not be used on this card; the
    // balance label still shows a formatted zero.
    EXPECT_FALSE(card->KeoElementListGrid->Model->HasSumRow());
    EXPECT_EQ(card->LKeoBilans->text(), "0,0000 Mg");
}

TEST_F(KeoGrid, TheNarrowLayoutFiltersTheContractorInItsOwnEdit)
{
    StartIn(2017);
    WindowWidth(1000);
    TKeoFrame *card = OpenCard(207120);
    ASSERT_NE(card, nullptr);
    ASSERT_FALSE(card->WideLayout);
    EXPECT_EQ(card->width(), 810);
    for (int column : {kecContrahent, kecCommune, kecPlant})
        EXPECT_EQ(card->KeoElementListGrid->ColumnWidth(column), 0);
    ASSERT_TRUE(card->KeoEditConFilter->isVisibleTo(card));
    EXPECT_FALSE(card->ClearKeoElementFilter->isVisibleTo(card));
    // Setting the text from code emits textChanged but not textEdited, so the filter has to follow
    // the former. The two rows are the same as in the wide layout, although the contractor column
    // has no width here.
    card->KeoEditConFilter->setText(S("bud"));
    EXPECT_EQ(RowIds(*card), (QList<int>{207410, 207408}));
    EXPECT_EQ(card->KeoEditConFilter->palette().color(QPalette::Base), GridColors().FilterActiveBack);
    EXPECT_TRUE(card->ClearKeoElementFilter->isVisibleTo(card));
    // Only 207408 adds to this total, with its 2; the other row shown, 207410, is a received
    // entry.
    EXPECT_EQ(Sum(*card, kecGiven), "2,0000");
    card->ClearKeoElementFilter->click();
    EXPECT_EQ(RowIds(*card).size(), 24);
    EXPECT_TRUE(card->KeoEditConFilter->text().isEmpty());
    EXPECT_NE(card->KeoEditConFilter->palette().color(QPalette::Base), GridColors().FilterActiveBack);
}

} // namespace
