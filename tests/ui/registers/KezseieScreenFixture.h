/*
 * Lets tests work the card screens of the running program as a user does and read back what the
 * grids show. A test calls StartAt first, then OpenKezseieCard, which goes through the list and
 * returns the editor. The helpers for pages, rows and cells are static and act on the card or grid
 * passed to them.
 */
#pragma once

// The local KEZSEiE cards of "Zakład ZSEiE Gniezno" in the running program
// (tests/fixtures/screens/74-kezseie-cards.sql): the list opened from its
// menu, a card opened from the list, its pages and rows clicked.
#include "KeoScreenFixture.h"

#include "BeanGridUnit.h"
#include "KezseieListUnit.h"
#include "KezseieUnit.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

class KezseieScreenTest : public KeoScreenTest
{
protected:
    static constexpr int Gniezno = 264001;
    static constexpr int FullCard = 264101;
    static constexpr int EmptyCard = 264102;

    void StartAt(int year)
    {
        // The settings are written before Start, so that the program comes up in this department
        // and year.
        WriteSettings(S("[DefaultCDP]\r\nCompany=%1\r\nDepartment=%2\r\nPeriod=%3\r\n")
                          .arg(Company)
                          .arg(Gniezno)
                          .arg(PeriodId(year)));
        Start();
    }
    TKezseieListFrame *OpenKezseieList()
    {
        return dynamic_cast<TKezseieListFrame *>(OpenFromMenu(S("Zakład ZSEiE"), S("Karty ewidencji ZSEiE")));
    }
    TKezseieEditFrame *OpenKezseieCard(int id)
    {
        TKezseieListFrame *list = OpenKezseieList();
        // EXPECT_NE records the failure but goes on, so the null test below it is still needed.
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        ClickRowOf(*list, id);
        QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
        return TopFrameAs<TKezseieEditFrame>();
    }
    static void ShowPage(TKezseieEditFrame &card, int page)
    {
        QTabBar *tabs = card.KezseiePager->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        ASSERT_EQ(card.KezseiePager->currentIndex(), page);
    }
    static void ClickEquipment(TKezseieEditFrame &card, int id)
    {
        const int row = GridRowOfId(*card.EquipmentGrid, id);
        // Row 0 is the header, so an entry that was found has a row above 0.
        ASSERT_GT(row, 0) << "no row of entry " << id;
        card.SelectEquipmentRow(row);
    }
    static void ClickWaste(TKezseieEditFrame &card, int id)
    {
        const int row = GridRowOfId(*card.WasteGrid, id);
        ASSERT_GT(row, 0) << "no row of entry " << id;
        card.SelectWasteRow(row);
    }
    static QString Cell(const TBeanGrid &grid, int id, int column)
    {
        const int row = GridRowOfId(grid, id);
        // The grid row counts the header and CellText does not: grid row 3 is read as 2.
        return row > 0 ? TKezseieEditFrame::CellText(grid, row - 1, column) : S("(no row)");
    }
    static QString Sum(const TBeanGrid &grid, int column)
    {
        // Shown rows run from 0 to ShownCount() - 1, so this index is the sum row just after them.
        return TKezseieEditFrame::CellText(grid, grid.Model->ShownCount(), column);
    }
};
