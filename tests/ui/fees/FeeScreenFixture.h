#pragma once

// The program on the sample database in "Sortownia Swarzędz"
// (KeoScreenFixture.h), with what the fee screen tests share: tabs clicked,
// rows and cells of a list read, text typed, the last message.
#include "../registers/KeoScreenFixture.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

class FeeScreenTest : public KeoScreenTest
{
protected:
    // The tab of the pager clicked with the mouse.
    static void ClickTab(QTabWidget *pager, const QString &caption)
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
    static QList<int> Rows(const TBeanListFrame &list)
    {
        QList<int> ids;
        for (int row = 0; row < list.BeanGrid->Model->ShownCount(); ++row)
            ids << list.BeanGrid->Model->ShownId(row);
        return ids;
    }
    static QString Cell(const TBeanListFrame &list, int id, int column)
    {
        const int row = GridRowOfId(*list.BeanGrid, id);
        return row > 0 ? list.BeanGrid->Model->CellText(row - 1, column) : QString();
    }
    // The text typed over the field's own, as a user does.
    static void Type(QLineEdit *edit, const QString &text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    QString LastMessage() const { return messages.isEmpty() ? QString() : messages.last().section(S(": "), 1); }
};
