#pragma once

// The program on the sample database in "Sortownia Swarzędz"
// (KeoScreenFixture.h), with what the fee screen tests share: tabs clicked,
// rows and cells of a list read, text typed, the last message.
#include "../registers/KeoScreenFixture.h"

#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansFees.h"
#include "FeeSubstanceChoiseUnit.h"

#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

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
    // The row of an editor's grid whose cell of the column holds the text, clicked.
    static void ClickElement(TElementGrid &grid, int column, const QString &text)
    {
        for (int row = 0; row < grid.Grid->Model->ShownCount(); ++row)
            if (grid.Grid->Model->CellText(row, column) == text) {
                QTableView *view = grid.Grid->View;
                view->scrollTo(view->model()->index(row, column));
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(view->model()->index(row, column)).center());
                return;
            }
        ADD_FAILURE() << "no row of " << text.toStdString();
    }
    // The rows of an editor's grid, the cells of the columns joined by blanks.
    static QStringList ElementRows(const TElementGrid &grid, const QList<int> &columns)
    {
        QStringList rows;
        for (int row = 0; row < grid.Grid->Model->ShownCount(); ++row) {
            QStringList cells;
            for (int column : columns)
                cells << grid.Grid->Model->CellText(row, column);
            rows << cells.join(QLatin1Char(' '));
        }
        return rows;
    }
    // The item `downs` below the first picked with the keys.
    static void PickItem(QComboBox *combo, int downs)
    {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }
    // A substance of the catalogue written over any of the same id.
    static QString SubstanceRow(int id, int parent, int level, const char *description, const char *code,
                                bool combustion = false)
    {
        return QStringLiteral(R"(UPDATE OR INSERT INTO "fee_emission_tech_sub" ("id", "parent_id", "level", "group", )"
                              R"("sludge_group", "code", "description", "air_condition", "mg", "combustion", )"
                              R"("deleted") VALUES (%1, %2, %3, 1, 0, '%4', '%5', 0, 0, %6, 0) MATCHING ("id"))")
            .arg(id)
            .arg(parent)
            .arg(level)
            .arg(QString::fromUtf8(code), QString::fromUtf8(description))
            .arg(combustion ? -1 : 0);
    }
    // In the substance chooser on top: the name typed into "Nazwa", the
    // substance's node clicked (its branch opened) and "Wybierz".
    void ChooseSubstanceTyped(const QString &typed, int id)
    {
        auto *chooser = TopFrameAs<TEmissionTechSubstanceChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        Type(chooser->SubDescFilter, typed);
        QTreeWidgetItem *node = nullptr;
        for (QTreeWidgetItemIterator it(chooser->ElementTree); *it && !node; ++it)
            if (const TFeeSubstancePtr substance = chooser->SubstanceOf(*it); substance && substance->Id == id)
                node = *it;
        ASSERT_NE(node, nullptr) << id;
        ClickNode(*chooser->ElementTree, node);
        QTest::mouseClick(chooser->SelectButton, Qt::LeftButton);
    }
    // A node of a chooser's tree clicked, its branch opened first as a user does.
    static void ClickNode(QTreeWidget &tree, QTreeWidgetItem *node)
    {
        for (QTreeWidgetItem *above = node->parent(); above; above = above->parent())
            above->setExpanded(true);
        tree.scrollToItem(node);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
    }
    QString LastMessage() const { return messages.isEmpty() ? QString() : messages.last().section(S(": "), 1); }
};
