#pragma once

// Mouse clicks as the window system delivers them, for the screen tests that
// go the way a user goes: buttons, a list's rows, the tabs of a pager.
#include "BeanGridModel.h"
#include "BeanGridUnit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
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

// The grid's row that shows the bean of that id clicked in the column
// (twice for a double click).
inline void ClickGridRow(TBeanGrid &grid, int id, int column = 1, bool twice = false)
{
    const int row = grid.Model->ShownRowOfId(id);
    ASSERT_GE(row, 0) << "no row of " << id;
    QTableView *view = grid.View;
    const QModelIndex index = view->model()->index(row, column);
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}

// The combo's list opened with the mouse and the item of that text clicked.
inline void PickInCombo(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << "no item " << text.toStdString();
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView *list = combo->view();
    ASSERT_TRUE(list->isVisible()) << "no list";
    const QModelIndex item = list->model()->index(index, combo->modelColumn());
    list->scrollTo(item);
    // The list takes no release of the button as quick as a double click after it opened.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(combo->currentText(), text);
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

// The widget is shown whole: no part of it is scrolled away or cut by a
// widget that holds it.
inline bool WholeInView(const QWidget *widget)
{
    if (!widget->isVisible())
        return false;
    QRect shown = widget->rect();
    for (const QWidget *w = widget; w->parentWidget() && !w->isWindow(); w = w->parentWidget())
        shown = shown.translated(w->pos()) & w->parentWidget()->rect();
    return shown.size() == widget->size();
}

// Tab pressed from the widget that has the focus until `target` has it (at
// most `presses` times); false when it never does.
inline bool TabTo(QWidget *target, int presses = 40)
{
    for (int i = 0; i < presses && !target->hasFocus(); ++i) {
        QWidget *focused = QApplication::focusWidget();
        if (!focused)
            return false;
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return target->hasFocus();
}

// A click on the widget (its middle unless `at` says where) delivered to its
// window, as the window system delivers it: an open pop-up list sees it first.
inline void ClickThroughWindow(QWidget *target, QPoint at = {})
{
    QWidget *window = target->window();
    ASSERT_NE(window->windowHandle(), nullptr);
    at = target->mapTo(window, at.isNull() ? target->rect().center() : at);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}
