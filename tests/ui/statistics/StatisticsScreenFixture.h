/*
 * Lets the statistics tests drive the real screens and read back what they show. A test first
 * stores its cards, starts the program in the fixed year, opens a statistics menu and then clicks
 * or types through the helpers here. SetUp puts two global export hooks under the test's control
 * and TearDown gives back the former ones, so exports need neither a file dialog nor a spreadsheet
 * program. The grid helpers turn shown rows and totals into plain strings, which the tests compare
 * whole.
 */
#pragma once

// The program on the sample database in "Sortownia Swarzędz" in 2023, a
// year with no register of its own, so that each test stores the cards its
// figures come from; the statistics screens driven with the mouse and keys.
#include "../registers/KeoScreenFixture.h"

#include "BeanGridUnit.h"
#include "ExcelExportUnit.h"
#include "StatsTableUnit.h"
#include "WasteStatisticsMenuUnit.h"

#include <QDateEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

class StatisticsScreenTest : public KeoScreenTest
{
protected:
    static constexpr int kYear = 2023;
    static constexpr int kOtherDepartment = 199999;

    void SetUp() override
    {
        KeoScreenTest::SetUp();
        m_chooser = StatsExportFileChooser();
        // The path is read when the dialog would open, not here, so a test may set or change
        // exportFile between two exports.
        StatsExportFileChooser() = [this](const QString &) { return exportFile; };
        m_open = SpreadsheetExportHooks().OpenFile;
        // Returning true reports success while nothing is launched; the names pile up in opened
        // for the test to check.
        SpreadsheetExportHooks().OpenFile = [this](const QString &name) {
            opened << name;
            return true;
        };
    }
    void TearDown() override
    {
        // Both lambdas hold this, so the hooks must be put back before the fixture goes away.
        StatsExportFileChooser() = m_chooser;
        SpreadsheetExportHooks().OpenFile = m_open;
        KeoScreenTest::TearDown();
    }

    int WasteCodeId(const QString &code)
    {
        return int(Number(S(R"(SELECT "id" FROM "wastecode" WHERE "code"='%1')").arg(code)));
    }
    // A KEO card of the department in the year with entries (type, date, column, mass).
    int KeoCard(int id, int department, const QString &code,
                std::initializer_list<std::tuple<int, const char *, const char *, double>> entries)
    {
        // The marker %1 stands twice, so the id also makes the number: 231001 gives 'S/231001'.
        Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "deleted") )"
                   R"(VALUES (%1, 'S/%1', %2, %3, %4, 0))")
                     .arg(id)
                     .arg(department)
                     .arg(PeriodId(kYear))
                     .arg(WasteCodeId(code))});
        // Entry ids are the card's id times ten plus 1, 2, 3 and so on: 231001 gets 2310011
        // upwards. An eleventh entry would take the first id of card 231002.
        int n = 0;
        // The third member names the mass column itself, so each entry fills just one of them.
        for (const auto &[type, date, column, mass] : entries)
            Execute({S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "%1", "produced_type", )"
                       R"("method_type", "connected_type", "deleted") VALUES (%2, %3, %4, '%5', %6, 1, 0, 0, 0))")
                         .arg(QLatin1String(column))
                         .arg(id * 10 + ++n)
                         .arg(id)
                         .arg(type)
                         .arg(QLatin1String(date))
                         .arg(mass)});
        return id;
    }
    TWasteStatisticsMenuFrame *OpenStatistics()
    {
        return dynamic_cast<TWasteStatisticsMenuFrame *>(OpenFromMenu(S("Statystyki"), S("Statystyki odpadów")));
    }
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
    static void ClickRadio(QRadioButton *button)
    {
        // A radio button reacts only on its mark and text, so the click goes near the left edge;
        // the middle of a wide button could miss.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        QCoreApplication::processEvents();
    }
    // The rows shown: the cells of the columns joined by blanks.
    static QStringList Shown(const TBeanGrid &grid, const QList<int> &columns)
    {
        QStringList rows;
        for (int row = 0; row < grid.Model->ShownCount(); ++row) {
            QStringList cells;
            for (int column : columns)
                cells << grid.Model->CellText(row, column);
            rows << cells.join(QLatin1Char(' '));
        }
        return rows;
    }
    static QStringList Sums(const TBeanGrid &grid, const QList<int> &columns)
    {
        QStringList cells;
        // No total row gives an empty list, which differs from a row whose cells are empty
        // strings.
        if (!grid.Model->HasSumRow())
            return cells;
        for (int column : columns)
            cells << grid.Model->SumText(column);
        return cells;
    }
    // A click on a filter cell, then the text typed.
    static void TypeIntoFilter(TBeanGrid &grid, int column, const QString &text)
    {
        // Hidden columns have width 0 and so add nothing to the offset.
        int x = 0;
        for (int c = 0; c < column; ++c)
            x += grid.ColumnWidth(c);
        QTest::mouseClick(grid.FilterRow, Qt::LeftButton, {}, QPoint(x + grid.ColumnWidth(column) / 2, 5));
        QLineEdit *editor = grid.FilterRow->Editor();
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text);
        QCoreApplication::processEvents();
    }
    // The day and month typed into a date box, with the year it shows (the working year).
    static void TypeDate(QDateEdit *box, int month, int day)
    {
        // Read before the typing starts, since the keys change the date. Month 6 and day 30 become
        // "30.06.2023".
        const int year = box->date().year();
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClicks(box,
                         S("%1.%2.%3").arg(day, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')).arg(year));
    }
    static void ClickRow(TBeanGrid &grid, int row)
    {
        // The row is scrolled into view first, because the click needs a point inside the
        // viewport.
        const QModelIndex index = grid.Model->index(row, 1);
        grid.View->scrollTo(index);
        QTest::mouseClick(grid.View->viewport(), Qt::LeftButton, {}, grid.View->visualRect(index).center());
    }

    QString exportFile;
    QStringList opened;

private:
    std::function<QString(const QString &)> m_chooser;
    std::function<bool(const QString &)> m_open;
};
