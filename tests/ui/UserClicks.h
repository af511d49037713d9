#pragma once

// Mouse clicks as the window system delivers them, for the screen tests that
// go the way a user goes: buttons, a list's rows, the tabs of a pager.
#include "BeanGridModel.h"
#include "BeanGridUnit.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// The button clicked with the mouse; a hidden or disabled one fails the test.
inline void ClickButton(QAbstractButton *button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible()) << button->text().toStdString() << " is hidden";
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString() << " is disabled";
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// The grid's row that shows the bean of that id clicked in its column 1
// (twice for a double click).
inline void ClickGridRow(TBeanGrid &grid, int id, bool twice = false)
{
    const int row = grid.Model->ShownRowOfId(id);
    ASSERT_GE(row, 0) << "no row of " << id;
    QTableView *view = grid.View;
    const QModelIndex index = view->model()->index(row, 1);
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}

// The pager's tab of that caption clicked.
inline void ClickPagerTab(QTabWidget *pager, const QString &caption)
{
    QTabBar *bar = pager->tabBar();
    for (int index = 0; index < bar->count(); ++index)
        if (bar->tabText(index) == caption) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
            QCoreApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "no tab " << caption.toStdString();
}
