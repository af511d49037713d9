/*
 * Sends wheel events to a scrolling panel that holds a grid and checks which of the two moves. The
 * fixture builds the panel with the wheel filter on it, and the keyboard focus set by a test
 * decides who gets the turn.
 */
#include "MainWheelFilter.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// A main panel taller than its box, holding a long grid.
class MainWheelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        box.resize(600, 300);
        auto *host = new QWidget;
        host->setMinimumHeight(3000);
        auto *layout = new QVBoxLayout(host);
        grid = new QTableView(host);
        model.setRowCount(500);
        model.setColumnCount(2);
        grid->setModel(&model);
        grid->setFixedHeight(200);
        layout->addWidget(grid);
        layout->addStretch();
        box.setWidget(host);
        box.setWidgetResizable(true);
        new TMainWheelFilter(&box);
        box.show();
        box.activateWindow();
        // The pending events are handled first, so that the layout and the scroll ranges exist
        // before a test sets a position.
        QApplication::processEvents();
    }

    // One wheel turn over the lower part of the panel, outside the grid.
    void Turn(int delta)
    {
        const QPointF at(300, 280);
        QWheelEvent wheel(at, box.viewport()->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box.viewport(), &wheel);
    }

    // Declared before the box, so that it is destroyed after the grid that uses it.
    QStandardItemModel model;
    QScrollArea box;
    QTableView *grid = nullptr;
};

} // namespace

TEST_F(MainWheelTest, ANotchMovesThePanelByAFifthOfItsDelta)
{
    box.setFocus();
    QScrollBar *bar = box.verticalScrollBar();
    bar->setValue(100);
    Turn(-120);
    // 120 / 5 = 24, so 100 becomes 124; two turns back give 124 - 48 = 76, and -7 / 5 is cut to
    // -1, which gives 77.
    EXPECT_EQ(bar->value(), 124);
    Turn(120);
    Turn(120);
    EXPECT_EQ(bar->value(), 76) << "a positive delta scrolls up";
    Turn(-7);
    EXPECT_EQ(bar->value(), 77) << "the delta divided towards zero";
}

TEST_F(MainWheelTest, AFocusedGridTakesTheWheelAndThePanelStays)
{
    grid->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), grid);
    QScrollBar *bar = box.verticalScrollBar();
    bar->setValue(100);
    const int rowsBefore = grid->verticalScrollBar()->value();
    // The pointer is below the grid, yet the grid scrolls: the focus counts and not the place of
    // the pointer.
    Turn(-120);
    EXPECT_EQ(bar->value(), 100);
    EXPECT_GT(grid->verticalScrollBar()->value(), rowsBefore);
}
