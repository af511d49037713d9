#pragma once

// Input as the window system delivers it (through the window, with focus,
// popups and key routing as a user meets them), for the screen tests.
#include "LookupEditUnit.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// How an entry of a search box's list is chosen.
enum class TListChoice { Mouse, DownReturn };

// Clicks into the box, types `typed` and chooses the entry of the list that
// starts with `entry` (the first entry when `entry` is empty).
inline void ChooseInLookup(TLookupEdit *box, const QString &typed, const QString &entry, TListChoice how)
{
    box->clear();
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClicks(box, typed);
    QCoreApplication::processEvents();
    QAbstractItemView *list = box->completer()->popup();
    ASSERT_TRUE(list->isVisible()) << "no list for " << typed.toStdString();
    int row = -1;
    for (int i = 0; i < list->model()->rowCount() && row < 0; ++i)
        if (list->model()->index(i, 0).data().toString().startsWith(entry))
            row = i;
    ASSERT_GE(row, 0) << "no entry " << entry.toStdString() << " for " << typed.toStdString();
    if (how == TListChoice::Mouse) {
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        const QPoint at = list->visualRect(index).center();
        QTest::mouseMove(list->viewport(), at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    } else {
        for (int i = 0; i <= row; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    }
    QCoreApplication::processEvents();
}

// Puts the focus in a number box, types `typed` over what it shows and leaves
// it with Tab.
inline void TypeOverNumber(QAbstractSpinBox *box, const QString &typed)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Tab);
}

// Clicks the middle of the control where its window shows it: what lies there must be the control
// itself (a button cut off by its panel, or covered, is not reached).
inline void ClickWhereShown(QWidget *control)
{
    QWidget *window = control->window();
    const QPoint middle = control->mapTo(window, control->rect().center());
    QWidget *under = window->childAt(middle);
    ASSERT_TRUE(under == control || control->isAncestorOf(under))
        << "under the middle of " << control->objectName().toStdString() << ": "
        << (under ? under->metaObject()->className() : "nothing");
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window, middle));
}
