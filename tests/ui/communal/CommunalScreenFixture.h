#pragma once

// The program on the sample database in "Sortownia Swarzędz" (200003), which
// serves Swarzędz in 2018 (tests/fixtures/screens/72-processing.sql), started
// without a login.
#include "ScreenFixture.h"

#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"

#include "../companies/CompanyScreenHelpers.h"
#include "CommuneInfoListUnit.h"
#include "DialogCodes.h"
#include "TestText.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

class CommunalScreenTest : public ScreenTest
{
protected:
    static constexpr int Company = 199998;
    static constexpr int Department = 200003;
    static constexpr int Swarzedz = 216011; // the entry of 2018

    static int PeriodId(int year) { return year <= 2017 ? 100 + (year - 2009) : 1000001 + (year - 2018); }

    void StartIn(int year)
    {
        WriteSettings(S("[DefaultCDP]\r\nCompany=%1\r\nDepartment=%2\r\nPeriod=%3\r\n")
                          .arg(Company)
                          .arg(Department)
                          .arg(PeriodId(year)));
        Start();
    }
    TCommuneInfoListFrame *OpenCommunes()
    {
        return dynamic_cast<TCommuneInfoListFrame *>(OpenFromMenu(S("Komunalne"), S("Obsługiwane gminy")));
    }
    // A farmer of the company who owns the parcels of sewage sludge.
    void AddParcelOwner(int id)
    {
        Execute({S(R"(INSERT INTO "contrahent" ("id", "company_id", "short_name", "longname", "street", "house_nr", )"
                   R"("postal_code", "city", "kind", "deleted") VALUES (%1, %2, 'Rolnik', 'Jan Rolnik', )"
                   R"('Polna', '1', '62-020', 'Swarzędz', 1, 0))")
                     .arg(id)
                     .arg(Company)});
    }
    // A parcel of that owner in Swarzędz, light soil, 2 ha.
    void AddParcel(int id, int owner, int soilType = 0)
    {
        Execute({S(R"(INSERT INTO "soil" ("id", "soil_number", "soil_geodetic", "soil_type", "area", "density", )"
                   R"("contrahent_id", "voivodship_id", "poviat_id", "commune_id", "deleted") )"
                   R"(SELECT %1, 'D-12', 'O-3', %4, 2, 3000, %2, "voivodship_id", "poviat_id", "commune_id", 0 )"
                   R"(FROM "commune_info" WHERE "id"=%3)")
                     .arg(id)
                     .arg(owner)
                     .arg(Swarzedz)
                     .arg(soilType)});
    }
    QString LastMessage() const
    {
        if (messages.isEmpty())
            return {};
        const QString &last = messages.last();
        return last.mid(last.indexOf(QLatin1String(": ")) + 2);
    }
    QStringList Toasts() const
    {
        QStringList texts;
        for (const QLabel *toast : form->findChildren<QLabel *>(S("ToastLabel")))
            texts << toast->text();
        return texts;
    }
    static QList<int> ShownIds(const TBeanListFrame &list)
    {
        QList<int> ids;
        for (int row = 0; row < list.BeanGrid->Model->ShownCount(); ++row)
            ids << list.BeanGrid->Model->ShownId(row);
        return ids;
    }
    // Two reports of Swarzędz in 2018: the first half-year and the second,
    // which takes it over.
    void AddReportsOf2018()
    {
        Execute({S(R"(INSERT INTO "communal_report" ("id", "department_id", "period_id", "commune_info_id", )"
                   R"("semester", "commune_kind", "report_type", "report_version", "zero_report", "contract_kind", )"
                   R"("date", "deleted") VALUES (950101, 200003, 1000001, 216011, 0, 2, 0, 0, 0, 0, )"
                   R"('2018-07-10 10:00:00', 0))"),
                 S(R"(INSERT INTO "communal_report" ("id", "department_id", "period_id", "commune_info_id", )"
                   R"("semester", "commune_kind", "report_type", "report_version", "zero_report", "contract_kind", )"
                   R"("prev_communal_report_id", "date", "deleted") VALUES (950102, 200003, 1000001, 216011, 1, 2, )"
                   R"(0, 1, 0, 0, 950101, '2019-01-10 10:00:00', 0))")});
    }
    // A number typed over the box's text, as a user selects it and types.
    template <class Spin> static void Retype(Spin *spin, const QString &text)
    {
        spin->setFocus();
        spin->selectAll();
        TypeInto(spin, text);
        spin->interpretText();
    }
    static void Click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // A date typed into the box from its first section, as a user clicks it and types.
    static void TypeDate(QDateEdit *box, const QString &digits)
    {
        QApplication::setActiveWindow(box->window());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        box->setCurrentSectionIndex(0);
        QTest::keyClicks(box, digits);
    }
    static void ClickTab(QTabWidget *pager, int index)
    {
        QTabBar *bar = pager->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    static void ClickElementRow(TElementGrid &grid, int row)
    {
        QTableView *view = grid.Grid->View;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 1)).center());
    }
    // An item chosen by typing its first letters into the focused combo, once
    // a search typed earlier is over.
    static void TypeIntoCombo(QComboBox *combo, const QString &text)
    {
        QApplication::setActiveWindow(combo->window());
        combo->setFocus();
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(combo, text);
    }
    // A report grid: rows shown, a cell's text, a row clicked.
    static int Rows(const TBeanGrid *grid) { return grid->Model->ShownCount(); }
    static QString Cell(const TBeanGrid *grid, int row, int column)
    {
        return row < Rows(grid) ? grid->Model->CellText(row, column) : QString();
    }
    static void ClickRow(TBeanGrid *grid, int row, bool twice = false)
    {
        const QModelIndex index = grid->Model->index(row, 1);
        grid->View->scrollTo(index);
        const QPoint at = grid->View->visualRect(index).center();
        QTest::mouseClick(grid->View->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(grid->View->viewport(), Qt::LeftButton, {}, at);
    }
    // A click on a text filter cell of the grid's filter row, then the text typed.
    static void TypeIntoFilter(TBeanGrid *grid, int column, const QString &text)
    {
        int x = 0;
        for (int c = 0; c < column; ++c)
            x += grid->ColumnWidth(c);
        QTest::mouseClick(grid->FilterRow, Qt::LeftButton, {}, QPoint(x + grid->ColumnWidth(column) / 2, 5));
        QLineEdit *editor = grid->FilterRow->Editor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text);
    }
    static void Tick(TBeanListFrame &list, const QList<int> &ids)
    {
        const TBeanGridModel &model = *list.BeanGrid->Model;
        for (int row = 0; row < model.ShownCount(); ++row)
            if (ids.contains(model.ShownId(row)))
                list.BeanGridClickCell(row + 1, list.SelectionColumn);
    }
};
