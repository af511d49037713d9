/*
 * Drives the warehouse stock and report screens through their menus, buttons and grids, then
 * checks the visible state, the queued messages and the rows left in the database. The fixture
 * logs an administrator in and opens a menu from its caption; a page is reached by turning the
 * menu's pager, and editors and choosers are then picked up as the frame on top. Answers to
 * questions go into a queue before the click that asks them. Rows a test needs beyond the fixture
 * data are inserted before the application starts. A derived fixture adds the card-opening page,
 * whose cards are compared with the warehouse stock.
 */
#include "../companies/CompanyScreenHelpers.h"
#include "ScreenFixture.h"

#include "BaseProgressUnit.h"
#include "BeanElementsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "DepartmentInventoryListUnit.h"
#include "DepartmentInventoryUnit.h"
#include "DepartmentStockListUnit.h"
#include "DepartmentStockMenuUnit.h"
#include "DialogCodes.h"
#include "EvidenceReportFramesUnit.h"
#include "EvidenceReportMenuUnit.h"
#include "FrameNumbers.h"
#include "FramesUtils.h"
#include "InitialCardStockUnit.h"
#include "MainPeriphery.h"
#include "MainServicesUnit.h"
#include "UserInput.h"
#include "WasteCodeChoiseUnit.h"
#include "ZseieChoiseUnit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// "Zakład Poznań" in 2017 with the stocks of tests/fixtures/screens/80-stocks.sql.
class StockScreens : public ScreenTest
{
protected:
    // The user row has to exist before the login that names it. Tests with rows of their own run
    // Execute before this call, so the data is in place when the application reads it.
    void StartAsAdmin()
    {
        AddUser(6401, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
        StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    }
    // The cast gives null when the menu opened some other frame, so each caller asserts the result
    // before going on.
    TDepartmentStockMenuFrame *OpenStockMenu()
    {
        return dynamic_cast<TDepartmentStockMenuFrame *>(
            OpenFromMenu(QStringLiteral("Statystyki"), QStringLiteral("Stany magazynowe")));
    }
    // The menu turned to the page, as a click on its tab does.
    template <class T> T *ShowPage(TDepartmentStockMenuFrame &menu, int page)
    {
        // The turn has to come first, as the frame asked for next is the one the page owns. Qt
        // signals a changed index only when it differs, so asking for the page already shown does
        // not activate it a second time. A page without a frame, or with one of another type,
        // comes back as null.
        menu.MenuPager->setCurrentIndex(page);
        return dynamic_cast<T *>(menu.MadePageFrame(page));
    }
    // "code=mass" of every row the list shows.
    template <class List> static QStringList Rows(List &list)
    {
        QStringList rows;
        TBeanGridModel &model = *list.BeanGrid->Model;
        for (int row = 0; row < model.ShownCount(); ++row)
            rows << list.GetRowTexts(*model.ShownBean(row)).join(QLatin1Char('|'));
        return rows;
    }
    // Reads the list's beans and not the grid, so it tells what was computed, in the order the
    // list holds it. Ten significant digits in 'g' format drop trailing zeros and the tail of a
    // floating-point sum: 33.8 stays "33.8", and a zero stock is "0".
    static QStringList StockRows(TDepartmentStockListFrame &list)
    {
        QStringList rows;
        for (const TWastecodeStockPtr &row : list.Beans)
            rows << row->wastecode->code.text() + QLatin1Char('=') + QString::number(row->mass, 'g', 10);
        return rows;
    }
    // In the waste-code chooser on top: the code typed, then "Wybierz".
    void ChooseWasteCode(const QString &code)
    {
        // An ASSERT in a void helper leaves only the helper, and the test runs on. That is why
        // callers assert the frame on top right after choosing a code.
        auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        ASSERT_NE(chooser, nullptr) << "no waste-code chooser";
        chooser->WasteCodeFilter->setText(code);
        chooser->SelectWasteCodeButton->click();
    }
    // findChildren goes through the whole tree below the main window by object name, so toasts of
    // earlier steps that are still alive are gathered too. Tests therefore look for a text among
    // them and do not compare the whole list.
    QStringList Toasts() const
    {
        QStringList texts;
        for (QLabel *toast : form->findChildren<QLabel *>(QStringLiteral("ToastLabel")))
            texts << toast->text();
        return texts;
    }
};

} // namespace

// ================================================================ stock list (427)

TEST_F(StockScreens, TheStockListIsComputedOnlyOnLoadAndKeepsItsFiguresWhenTheDateChanges)
{
    StartAsAdmin();
    TDepartmentStockMenuFrame *menu = OpenStockMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->MenuPager->count(), 3);
    EXPECT_EQ(menu->MenuPager->tabText(0), QStringLiteral("Stany\nmagazynowe"));
    EXPECT_EQ(menu->MenuPager->tabText(1), QStringLiteral("Aktualizacja\nstanów"));
    EXPECT_EQ(menu->MenuPager->tabText(2), QStringLiteral("Bilans otwarcia\nkart ewidencji"));
    // Page 0 is taken without turning to it: the assert below holds only if the menu made its
    // first page while opening.
    auto *list = dynamic_cast<TDepartmentStockListFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->Beans.empty());
    // The highlight is read as a named property. An unknown name gives an invalid value that
    // counts as false, so this positive check also guards the name used by the negative checks
    // further down.
    EXPECT_TRUE(list->LoadDataBtn->property("highlighted").toBool());

    list->LoadDataBtn->click();
    // Every code the department uses, the glass of its BDO transfer card too;
    // the paper holds the entries of the department's BDO KEO card of 2026.
    EXPECT_EQ(StockRows(*list), (QStringList{QStringLiteral("15 01 01=33.8"), QStringLiteral("15 01 07=0"),
                                             QStringLiteral("16 01 07*=1.15"), QStringLiteral("16 02 13*=1.2"),
                                             QStringLiteral("17 04 05=56"), QStringLiteral("20 03 01=0")}));
    EXPECT_FALSE(list->LoadDataBtn->property("highlighted").toBool());
    // The two codes with a stock of 0, 15 01 07 and 20 03 01, count among the six: a code without
    // stock is listed, not left out.
    EXPECT_EQ(list->BeanGrid->Model->ShownCount(), 6);

    // Another day: "Wczytaj" stands out, the figures stay until it is pressed.
    list->FDate->setDate(QDate(2016, 6, 30));
    // Setting the date alone must not compute anything. The first row still reads 33.8, the figure
    // of the earlier load, while the highlight tells the user that date and figures no longer
    // belong together.
    EXPECT_TRUE(list->LoadDataBtn->property("highlighted").toBool());
    EXPECT_EQ(StockRows(*list).first(), QStringLiteral("15 01 01=33.8"));
    list->LoadDataBtn->click();
    // The opening stock of 2015 and the delivery of March 2016.
    EXPECT_EQ(StockRows(*list).first(), QStringLiteral("15 01 01=20.5"));

    // Each page keeps its frame and is reset when it becomes active again.
    auto *inventories = ShowPage<TDepartmentInventoryListFrame>(*menu, 1);
    ASSERT_NE(inventories, nullptr);
    // Comparing pointers shows the frame was kept and not made again. The empty beans on the next
    // line show it was reset all the same: the figures loaded for 30 June 2016 are gone, and the
    // user has to load again.
    EXPECT_EQ(ShowPage<TDepartmentStockListFrame>(*menu, 0), list);
    EXPECT_TRUE(list->Beans.empty());
    EXPECT_EQ(ShowPage<TDepartmentInventoryListFrame>(*menu, 1), inventories);
}

// ================================================================ opening stocks (428, 429, 285)

TEST_F(StockScreens, AnOpeningStockOfACodeIsRefusedOnADateItHasAndKeptOnAnother)
{
    StartAsAdmin();
    TDepartmentStockMenuFrame *menu = OpenStockMenu();
    ASSERT_NE(menu, nullptr);
    auto *list = ShowPage<TDepartmentInventoryListFrame>(*menu, 1);
    ASSERT_NE(list, nullptr);
    // The starting point of the later counts: 4 stocks, 5 once the new one is saved, 4 again after
    // the deletion.
    EXPECT_EQ(list->BeanGrid->Model->ShownCount(), 4);

    // Adding goes through the waste-code chooser first. The editor opens only after a code is
    // chosen, so it cannot be looked up before that.
    list->AddBeanBtn->click();
    ChooseWasteCode(QStringLiteral("15 01 01"));
    auto *editor = TopFrameAs<TDepartmentInventoryFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(DateEditValue(editor->FDate), QDate::currentDate());
    // Without the electrical flag: no line grid, 250 pixels, no lines.
    EXPECT_EQ(editor->height(), 250);
    EXPECT_FALSE(editor->ZseieGrid->isVisible());
    // The grid is hidden, yet click() still fires the button, as Qt asks only whether it is
    // enabled. The refusal therefore has to come from the handler and not from the hiding.
    editor->ZseieGrid->AddBtn->click();
    EXPECT_TRUE(
        messages.last().endsWith(QStringLiteral("Dla danego kodu odpadu nie ma możliwości wpisywania stanów ZSEiE")))
        << messages.last().toStdString();

    // The date is moved to one the code already has a stock on, and a mass is given, so the date
    // is what the save trips over.
    SetDateEditValue(editor->FDate, QDate(2016, 12, 31));
    editor->FMass->setValue(9.75);
    editor->SaveBeanBtn->click();
    EXPECT_TRUE(messages.last().endsWith(
        QStringLiteral("Istnieje już stan magazynowy dla kodu <sel>15 01 01</sel> z dnia <sel>31.12.2016</sel>")))
        << messages.last().toStdString();
    // An id of 0 marks a stock not stored yet. The refused save leaves it at 0 and keeps the
    // editor open with its mass, so changing the date alone is enough for the second save to give
    // it a real id.
    EXPECT_EQ(editor->Bean()->Id, 0);
    SetDateEditValue(editor->FDate, QDate(2016, 6, 30));
    editor->SaveBeanBtn->click();
    EXPECT_GT(editor->Bean()->Id, 0);
    EXPECT_TRUE(Toasts().contains(QStringLiteral("Stan magazynowy został zapisany")))
        << Toasts().join('|').toStdString();
    editor->CloseBeanBtn->click();
    EXPECT_EQ(list->BeanGrid->Model->ShownCount(), 5);
    // 3722 is the id of code 15 01 01. The new stock is one of the three live rows, next to those
    // the fixture had for the code.
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT COUNT(*) FROM "balance" WHERE "department_id"=199999 AND )"
                                    R"("wastecode_id"=3722 AND "deleted"=0)")),
              3);

    // Deleted after the question.
    ASSERT_TRUE(ClickRowOf(*list, 209305));
    // The question is asked and answered inside the click, so the answer has to be queued before
    // it.
    answers << mrYes;
    list->DeleteBeanBtn->click();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Czy na pewno usunąć stan dla kodu: <sel>15 01 01</sel>?")));
    EXPECT_EQ(list->BeanGrid->Model->ShownCount(), 4);
    // Deletion is a mark: the row stays in the table with -1 in "deleted", and the list leaves it
    // out. Queries for live stocks must therefore ask for "deleted"=0.
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT "deleted" FROM "balance" WHERE "id"=209305)")), -1);
}

// The electrical code's stock: a line per group, a group already listed
// refused with the chooser left open; the lines take the stock's date.
TEST_F(StockScreens, AnElectricalCodesStockHoldsALinePerGroupDatedAsTheStock)
{
    // Two categories of a group of the 2017 catalogue.
    Execute({QStringLiteral(R"(INSERT INTO "zseie" ("id", "level", "zseie_type", "description") VALUES )"
                            R"((640001, 0, 0, '1. Wielkogabarytowe urządzenia gospodarstwa domowego'))"),
             QStringLiteral(R"(INSERT INTO "zseie" ("id", "level", "zseie_type", "parent_id", "description") VALUES )"
                            R"((640002, 1, 0, 640001, 'Chłodziarki'))"),
             QStringLiteral(R"(INSERT INTO "zseie" ("id", "level", "zseie_type", "parent_id", "description") VALUES )"
                            R"((640003, 1, 0, 640001, 'Pralki'))")});
    // The groups go in before the start, the parent first: 640001 is the level 0 group, and the
    // two level 1 categories name it in "parent_id".
    StartAsAdmin();
    TDepartmentStockMenuFrame *menu = OpenStockMenu();
    ASSERT_NE(menu, nullptr);
    auto *list = ShowPage<TDepartmentInventoryListFrame>(*menu, 1);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ClickRowOf(*list, 209303));
    list->EditBeanBtn->click();
    auto *editor = TopFrameAs<TDepartmentInventoryFrame>();
    ASSERT_NE(editor, nullptr);
    // For a code with the electrical flag the editor is 490 pixels high instead of 250, which
    // leaves room for the line grid. The stock already has one stored line, the base for the count
    // of two below.
    EXPECT_EQ(editor->height(), 490);
    EXPECT_EQ(editor->ZseieGrid->ShownElements().size(), 1u);

    // Opens a new line, sets its mass and picks a category, but leaves saving to the caller. It
    // uses EXPECT with early returns because ASSERT cannot be used in a lambda that returns a
    // value. The line comes back even when the chooser refuses the category, so the caller has to
    // look at what is on top.
    const auto addLine = [&](const QString &category, double mass) {
        editor->ZseieGrid->AddBtn->click();
        auto *line = TopFrameAs<TZseieInventoryFrame>();
        EXPECT_NE(line, nullptr);
        if (!line)
            return static_cast<TZseieInventoryFrame *>(nullptr);
        line->FMass->setValue(mass);
        line->ChooseZseieBtn->click();
        auto *chooser = TopFrameAs<TZseieChoiseFrame>();
        EXPECT_NE(chooser, nullptr);
        if (!chooser)
            return line;
        // The categories are child items of their group. Without the recursive flag only top-level
        // items would be searched and nothing would be found.
        const QList<QTreeWidgetItem *> found =
            chooser->ZseieTree->findItems(category, Qt::MatchContains | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1);
        if (!found.isEmpty())
            chooser->ZseieTree->setCurrentItem(found.first());
        chooser->SelectZseieButton->click();
        return line;
    };
    TZseieInventoryFrame *line = addLine(QStringLiteral("Chłodziarki"), 0.5);
    // An accepted category closes the chooser and uncovers the same line editor. Its group label
    // is filled from the parent: choosing Chłodziarki, 640002, also names the group 640001.
    ASSERT_EQ(TopFrameAs<TZseieInventoryFrame>(), line);
    EXPECT_TRUE(line->LGroup->text().contains(QStringLiteral("Wielkogabarytowe")))
        << line->LGroup->text().toStdString();
    EXPECT_TRUE(line->LKind->text().contains(QStringLiteral("Chłodziarki"))) << line->LKind->text().toStdString();
    line->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TDepartmentInventoryFrame>(), editor);
    EXPECT_EQ(editor->ZseieGrid->ShownElements().size(), 2u);

    // The second line asks for the category the first one took. The mass of 0.25 is typed before
    // the refusal, so this line has content to lose when it is closed below.
    line = addLine(QStringLiteral("Chłodziarki"), 0.25);
    EXPECT_TRUE(
        messages.last().endsWith(QStringLiteral("Wskazana grupa ZSEiE posiada już stan magazynowy dla danego kodu")))
        << messages.last().toStdString();
    ASSERT_NE(TopFrameAs<TZseieChoiseFrame>(), nullptr); // the chooser stays
    // Cancelling leaves the line without a group, which sets up the next refusal: a line needs a
    // group before it can be saved, whatever its mass.
    TopFrameAs<TZseieChoiseFrame>()->CancelChoseZseie->click();
    ASSERT_EQ(TopFrameAs<TZseieInventoryFrame>(), line);
    // Without a group the line is refused.
    line->SaveBeanBtn->click();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Należy wybrać grupę sprzętu")));
    // Queued for the question about the unsaved line on closing. With "no" the line is dropped;
    // the final query shows no third line.
    answers << mrNo;
    line->CloseBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TDepartmentInventoryFrame>(), editor);

    SetDateEditValue(editor->FDate, QDate(2016, 12, 30));
    editor->SaveBeanBtn->click();
    // Both lines carry the new date, the stored 90116 as well as the added 640002, so saving the
    // stock dates its existing lines again too. The inner query sorts by id to give the joined
    // text a fixed order.
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT LIST("zseie_id" || ':' || "date", ' ') FROM (SELECT * FROM )"
                                  R"("zseie_balance" WHERE "balance_id"=209303 AND "deleted"=0 ORDER BY "id"))")),
              QStringLiteral("90116:2016-12-30 640002:2016-12-30"));
}

// The product line of an opening stock: no screen opens it; a chosen product
// must be a waste product of the stock's code.
TEST_F(StockScreens, AProductLineTakesOnlyAWasteProductOfTheStocksCode)
{
    StartAsAdmin();
    // The frame is opened by its number through the main services. The test then hands it a line
    // and a product directly, doing the work of the screens that would otherwise surround it.
    MainServices().OpenChildFrame(fnProductInventoryFrame);
    auto *editor = TopFrameAs<TProductInventoryFrame>();
    ASSERT_NE(editor, nullptr);
    // The test keeps its own pointer to the line, so it can check after the save what the editor
    // wrote into it. No query is needed, as the result is read from this object.
    auto line = std::make_shared<TProductInventory>();
    line->wastecode = CachedWasteCode(3722);
    line->Id = -2;
    editor->ShowBean(line);
    editor->SaveBeanBtn->click();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Należy wybrać towar"))) << messages.last().toStdString();

    auto product = std::make_shared<TProduct>();
    product->name = QStringLiteral("Makulatura z sortowni");
    product->product_type = 0;
    // The product is offered three times, one condition changed at a time: type 0 is refused for
    // having no waste code, type 1 with another code is refused with the wanted code named, and
    // type 1 with code 3722 is taken.
    editor->ProductChosen(product);
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Wybierz towar, dla którego określono kod odpadu")));
    product->product_type = 1;
    product->wastecode = CachedWasteCode(3853);
    editor->ProductChosen(product);
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Wybierz towar, z kodem odpadu 15 01 01")))
        << messages.last().toStdString();
    product->wastecode = CachedWasteCode(3722);
    editor->ProductChosen(product);
    EXPECT_EQ(editor->LName->text(), QStringLiteral("Makulatura z sortowni"));
    editor->FMass->setValue(2.5);
    editor->SaveBeanBtn->click();
    // The line refers to the very product object that was offered, not to an equal one, and the
    // mass lands in the opening balance.
    EXPECT_EQ(line->product, product);
    EXPECT_EQ(line->opening_balance, 2.5);
}

// ================================================================ report menu (15)

// 2017 opens on "Odpady" (the BDO page is for 2019 on); a page is reset once
// per showing of the menu.
TEST_F(StockScreens, TheReportMenuOpensOnItsYearsPageAndResetsAPageOncePerShowing)
{
    StartAsAdmin();
    const auto open = [this] {
        return dynamic_cast<TEvidenceReportMenuFrame *>(
            OpenFromMenu(QStringLiteral("Ewidencja"), QStringLiteral("Sprawozdania")));
    };
    TEvidenceReportMenuFrame *menu = open();
    ASSERT_NE(menu, nullptr);
    // The default period is 2017, so the BDO page is hidden and the pager has to open on another
    // page. Its index stays the same, as the enumerators go on naming positions whether a tab is
    // visible or not.
    EXPECT_FALSE(menu->MenuPager->isTabVisible(TEvidenceReportMenuFrame::BdoWastePage));
    EXPECT_EQ(menu->MenuPager->currentIndex(), int(TEvidenceReportMenuFrame::WastePage));
    EXPECT_NE(dynamic_cast<TZZReportFrame *>(menu->MadePageFrame(TEvidenceReportMenuFrame::WastePage)), nullptr);

    menu->MenuPager->setCurrentIndex(TEvidenceReportMenuFrame::ZseiePage);
    TBaseFrame *zseie = menu->MadePageFrame(TEvidenceReportMenuFrame::ZseiePage);
    ASSERT_NE(zseie, nullptr);
    // The flag serves as a probe. Set by hand, it survives as long as the page is left alone, so
    // its value later tells whether a reset took place.
    zseie->Modified = true; // a reset clears it
    // Leaving the page and coming back within one showing must not reset it, or the user would
    // lose what was entered there. The battery page, visited on the way, has had its one reset.
    menu->MenuPager->setCurrentIndex(TEvidenceReportMenuFrame::BatteryPage);
    menu->MenuPager->setCurrentIndex(TEvidenceReportMenuFrame::ZseiePage);
    EXPECT_TRUE(zseie->Modified);
    EXPECT_TRUE(menu->PageReset(TEvidenceReportMenuFrame::BatteryPage));

    // Shown anew: the page is reset again.
    OpenFromMenu(QStringLiteral("Statystyki"), QStringLiteral("Stany magazynowe"));
    // The same menu object is shown again, so the record of reset pages has to be emptied by the
    // new showing. The ZSEiE page was current when the menu was left and is reset at once; the
    // battery page is not marked until it is visited again.
    EXPECT_EQ(open(), menu);
    EXPECT_FALSE(zseie->Modified);
    EXPECT_FALSE(menu->PageReset(TEvidenceReportMenuFrame::BatteryPage));
}

TEST_F(StockScreens, TheReportMenuOf2019OpensOnTheBdoReports)
{
    // Sets -1 on the period of 2019 and 0 on all others in one statement, so no second default is
    // left. It has to run before the start, as the choice of page follows the year the application
    // opens in.
    Execute({QStringLiteral(R"(UPDATE "period" SET "default"=IIF("period_name"='2019', -1, 0))")});
    StartAsAdmin();
    auto *menu = dynamic_cast<TEvidenceReportMenuFrame *>(
        OpenFromMenu(QStringLiteral("Ewidencja"), QStringLiteral("Sprawozdania")));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->MenuPager->isTabVisible(TEvidenceReportMenuFrame::BdoWastePage));
    EXPECT_EQ(menu->MenuPager->currentIndex(), int(TEvidenceReportMenuFrame::BdoWastePage));
    EXPECT_TRUE(menu->PageReset(TEvidenceReportMenuFrame::BdoWastePage));
    // Only the page the menu opens on has been reset; the others wait until they are turned to.
    EXPECT_FALSE(menu->PageReset(TEvidenceReportMenuFrame::WastePage));
}

// ================================================================ card openings (487, 488)

namespace {

// Adds what the card-opening tests share: reaching page 2 of the stock menu, opening the editor of
// one code and typing into its grid. The editor shows the cards in StockGrid and their agreement
// with the warehouse in CheckGrid.
class CardOpeningScreens : public StockScreens
{
protected:
    // A menu that did not open is passed on as null, so one assert in the test covers both the
    // menu and the page.
    TInitialCardStockListFrame *OpenCardOpenings()
    {
        TDepartmentStockMenuFrame *menu = OpenStockMenu();
        return menu ? ShowPage<TInitialCardStockListFrame>(*menu, 2) : nullptr;
    }
    // The list's row of the code chosen and "Edytuj" pressed.
    TInitialCardStockFrame *EditCode(TInitialCardStockListFrame &list, const QString &code)
    {
        // The code is looked up in the beans, but the row is clicked by id, because the grid need
        // not follow the order of the beans. It returns straight after opening the editor; null
        // means the code is not listed, its row could not be clicked, or no editor came up.
        for (const TWasteCodePtr &bean : list.Beans)
            if (bean->code == code && ClickRowOf(list, bean->Id)) {
                list.EditBeanBtn->click();
                return TopFrameAs<TInitialCardStockFrame>();
            }
        return nullptr;
    }
    // Types the opening of a card's row as the user does: a click on the
    // cell, the number, Return.
    static void TypeOpening(TInitialCardStockFrame &editor, int row, double mass)
    {
        QTableWidgetItem *cell = editor.StockGrid->item(row, 5);
        ASSERT_NE(cell, nullptr);
        // The cell has no spin box until editItem makes one, so the box can be looked up only
        // afterwards, by its object name.
        editor.StockGrid->setCurrentItem(cell);
        editor.StockGrid->editItem(cell);
        auto *spin = editor.StockGrid->findChild<QDoubleSpinBox *>(QStringLiteral("OpeningEdit"));
        ASSERT_NE(spin, nullptr);
        // setValue keeps a number within the range of the box: -3 becomes 0 before Return is sent.
        // Text the box cannot take has to be typed by keys, as a later test does.
        spin->setValue(mass);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(spin, &enter);
        // The view commits the typed value once the key is handled, and the
        // editor goes.
        QCoreApplication::processEvents();
        // processEvents leaves deferred deletions pending, so they are sent explicitly. Otherwise
        // the closed box would still be a child of the grid, and the next lookup by name could
        // find it in place of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Column 4 of the check grid holds the difference, and its background is the sign of
    // agreement. Qt::green is the full 0, 255, 0.
    static bool AgreementIsLime(const TInitialCardStockFrame &editor)
    {
        return editor.CheckGrid->item(0, 4)->background().color() == QColor(Qt::green);
    }
};

} // namespace

// 1/2017/KEO opens with 12,5 Mg: the stock of 31 December 2016 (10,5) and the
// delivery booked on the 2016 card in January (2).
TEST_F(CardOpeningScreens, TheAgreementIsLimeWithinATenThousandthAndTheAlertColourBeyond)
{
    StartAsAdmin();
    TInitialCardStockListFrame *list = OpenCardOpenings();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Beans.size(), 6u);
    TInitialCardStockFrame *editor = EditCode(*list, QStringLiteral("15 01 01"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FDate->date(), QDate(2016, 12, 31));
    EXPECT_DOUBLE_EQ(editor->FMass->value(), 10.5);
    ASSERT_EQ(editor->StockGrid->rowCount(), 1);
    EXPECT_EQ(editor->StockGrid->item(0, 1)->text(), QStringLiteral("KEO"));
    EXPECT_EQ(editor->StockGrid->item(0, 2)->text(), QStringLiteral("1/2017/KEO"));
    EXPECT_EQ(editor->CheckGrid->item(0, 3)->text(), QStringLiteral("2,0000"));
    EXPECT_TRUE(AgreementIsLime(*editor));

    // The order matters, as each case starts from the one before. Against the expected 12.5,
    // typing 12.5001 is off by 0.0001 and still agrees, 12.501 is off by 0.001 and does not, and
    // -3 ends as 0. The last case returns to the stored opening and must take the modified state
    // back.
    const struct
    {
        double typed;
        double shown;
        bool lime;
        bool modified;
    } cases[] = {
        {12.5001, 12.5001, true, true}, {12.501, 12.501, false, true}, {-3, 0, false, true}, {12.5, 12.5, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        TypeOpening(*editor, 0, c.typed);
        EXPECT_DOUBLE_EQ(editor->RowOpening(0), c.shown);
        EXPECT_EQ(AgreementIsLime(*editor), c.lime) << editor->CheckGrid->item(0, 4)->text().toStdString();
        // Typed back to the stored opening: nothing to save.
        EXPECT_EQ(editor->SaveButtonStyle(), c.modified ? 2 : 1);
        EXPECT_EQ(editor->Modified, c.modified);
    }

    // The warehouse side: the stock on 31 December 2016 stored anew.
    editor->FMass->setValue(10.75);
    // The stock has a button of its own: changing 10.5 to 10.75 highlights it, and the click
    // writes the balance row without the openings being saved.
    EXPECT_TRUE(editor->UpdateStockBtn->property("highlighted").toBool());
    editor->UpdateStockBtn->click();
    EXPECT_FALSE(editor->UpdateStockBtn->property("highlighted").toBool());
    EXPECT_EQ(
        Text(QStringLiteral(R"(SELECT CAST("opening_balance" AS NUMERIC(9, 2)) FROM "balance" WHERE "id"=209301)")),
        QStringLiteral("10.75"));
}

// An opening or a stock the box cannot take stays as typed, marked with the
// reason: the cell keeps its value (a negative opening used to become 0), and
// neither the openings nor the stock are stored while a box holds one.
TEST_F(CardOpeningScreens, AnOpeningOrStockTheBoxCannotTakeStaysAsTypedAndIsNotStored)
{
    StartAsAdmin();
    TInitialCardStockListFrame *list = OpenCardOpenings();
    ASSERT_NE(list, nullptr);
    TInitialCardStockFrame *editor = EditCode(*list, QStringLiteral("15 01 01"));
    ASSERT_NE(editor, nullptr);
    // Kept as text so the same query can run before and after each refused save. The cast fixes
    // four decimals, which makes the results comparable as strings.
    const QString opening =
        QStringLiteral(R"(SELECT CAST("initial_mass" AS NUMERIC(9, 4)) FROM "keo" WHERE "id"=209101)");
    const QString stored = Text(opening);
    const double shown = editor->RowOpening(0);
    const auto editCell = [&]() -> QDoubleSpinBox * {
        QTableWidgetItem *cell = editor->StockGrid->item(0, 5);
        editor->StockGrid->setCurrentItem(cell);
        editor->StockGrid->editItem(cell);
        return editor->StockGrid->findChild<QDoubleSpinBox *>(QStringLiteral("OpeningEdit"));
    };
    const struct
    {
        const char *typed;
        const char *reason;
    } cases[] = {
        {"-2", "najmniejsza dopuszczalna wartość to 0,0000."},
        {"12,50001", "dopuszczalne jest najwyżej 4 miejsca po przecinku."},
        {"1e3", "wpisz liczbę samymi cyframi, z przecinkiem przed częścią ułamkową (np. 12,5)."},
    };
    // One box is opened here and kept through all three cases. Refused text must not close it, so
    // the loop can demand the same pointer each time.
    QDoubleSpinBox *spin = editCell();
    ASSERT_NE(spin, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Both placeholders are filled by a single arg call, so nothing in the typed text can be
        // taken for a placeholder.
        const QString message = QStringLiteral("Wartości „%1” nie można tu wpisać: %2")
                                    .arg(QString::fromUtf8(c.typed), QString::fromUtf8(c.reason));
        spin->setFocus();
        // Selecting all makes the keys replace the text refused in the previous case; otherwise
        // the new text would be added to it.
        spin->selectAll();
        QTest::keyClicks(spin, QString::fromUtf8(c.typed));
        // Return and Tab are the two ways out of a cell. After each, pending deletions are carried
        // out, so a box that had been closed would be gone and the lookup would not return it.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
            QTest::keyClick(spin, key);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_EQ(editor->StockGrid->findChild<QDoubleSpinBox *>(QStringLiteral("OpeningEdit")), spin)
                << "the box stays open with the text";
            EXPECT_EQ(spin->text(), QString::fromUtf8(c.typed));
            EXPECT_EQ(spin->toolTip(), message);
            EXPECT_DOUBLE_EQ(editor->RowOpening(0), shown);
        }
        // Cleared so that the first entry belongs to this save. value(0) gives an empty string
        // when nothing was reported, which fails the check instead of reading past the end.
        messages.clear();
        editor->SaveBeanBtn->click();
        EXPECT_TRUE(messages.value(0).endsWith(message)) << messages.value(0).toStdString();
        EXPECT_EQ(Text(opening), stored);
        EXPECT_DOUBLE_EQ(editor->RowOpening(0), shown);
    }
    // Typed as it may be, the opening goes in.
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("12,75"));
    QTest::keyClick(spin, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // 12,75 is now in the cell only. It reaches the table with the save at the end of the test,
    // after the stock box has been through its own refusal.
    EXPECT_DOUBLE_EQ(editor->RowOpening(0), 12.75);

    // The stock may be below 0 as the register computes it, but not in an exponent.
    const QString balance =
        QStringLiteral(R"(SELECT CAST("opening_balance" AS NUMERIC(9, 4)) FROM "balance" WHERE "id"=209301)");
    const QString stock = Text(balance);
    TypeOverNumber(editor->FMass, QStringLiteral("1e3"));
    EXPECT_EQ(editor->FMass->text(), QStringLiteral("1e3"));
    messages.clear();
    editor->UpdateStockBtn->click();
    EXPECT_TRUE(messages.value(0).endsWith(QStringLiteral("Wartości „1e3” nie można tu wpisać: wpisz liczbę samymi "
                                                          "cyframi, z przecinkiem przed częścią ułamkową (np. 12,5).")))
        << messages.value(0).toStdString();
    EXPECT_EQ(Text(balance), stock);

    // The refused 1e3 would block the save of the openings as well, so the stock gets its
    // acceptable 10,5 back first. The opening typed earlier is then stored as 12.7500.
    TypeOverNumber(editor->FMass, QStringLiteral("10,5"));
    editor->SaveBeanBtn->click();
    EXPECT_EQ(Text(opening), QStringLiteral("12.7500"));
}

// A card linked to BDO whose sending fails is not stored and is named; the
// other cards are stored; "Dane zostały zapisane" is shown only when all were.
TEST_F(CardOpeningScreens, ALinkedCardThatWasNotSentIsNamedAndNotStored)
{
    // The linked card is set up in two steps: the BDO card 640101, then the register card 640102
    // that points to it through "bdo_keo_id" and opens with 1. Both belong to 3853, the id of code
    // 17 04 05.
    Execute({QStringLiteral(R"(INSERT INTO "bdo_keo" ("id", "number", "bdo_id", "company_id", "department_id", )"
                            R"("period_id", "wastecode_id", "mass", "deleted") VALUES (640101, 'KEO/2017/8841', )"
                            R"('e1f0c2aa', 199998, 199999, 108, 3853, 1, 0))"),
             QStringLiteral(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                            R"("communal", "is_ex", "initial_mass", "bdo_keo_id", "bdo_synchronized", "deleted") )"
                            R"(VALUES (640102, '5/2017/KEO', 199999, 108, 3853, 0, 0, 1, 640101, -1, 0))")});
    StartAsAdmin();
    TInitialCardStockListFrame *list = OpenCardOpenings();
    ASSERT_NE(list, nullptr);
    TInitialCardStockFrame *editor = EditCode(*list, QStringLiteral("17 04 05"));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->StockGrid->rowCount(), 2);
    // A linked card is shown under its BDO number and not under its own 5/2017/KEO. The message of
    // the failed save names it the same way.
    EXPECT_EQ(editor->StockGrid->item(1, 2)->text(), QStringLiteral("KEO/2017/8841"));
    TypeOpening(*editor, 0, 38.5);
    TypeOpening(*editor, 1, 2.25);
    editor->SaveBeanBtn->click();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("<sel>KEO/2017/8841</sel>"))) << messages.last().toStdString();
    EXPECT_FALSE(Toasts().contains(QStringLiteral("Dane zostały zapisane")));
    // The two cards part here: 209103 takes the typed 38.50, while 640102 keeps its 1.00 although
    // 2.25 was typed. One failed sending does not hold back the other card.
    EXPECT_EQ(
        Text(QStringLiteral(R"(SELECT LIST(CAST("initial_mass" AS NUMERIC(9, 2)), ' ') FROM (SELECT * FROM "keo" )"
                            R"(WHERE "id" IN (209103, 640102) ORDER BY "id"))")),
        QStringLiteral("38.50 1.00"));
    // The grid shows what the cards hold.
    EXPECT_DOUBLE_EQ(editor->RowOpening(1), 1);

    // A code without linked cards: every card stored, and so said.
    editor->CloseBeanBtn->click();
    // The pointer has to be fetched anew: the editor was closed, and this one is opened for
    // another code.
    editor = EditCode(*list, QStringLiteral("15 01 01"));
    ASSERT_NE(editor, nullptr);
    TypeOpening(*editor, 0, 12.75);
    editor->SaveBeanBtn->click();
    EXPECT_TRUE(Toasts().contains(QStringLiteral("Dane zostały zapisane"))) << Toasts().join('|').toStdString();
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT CAST("initial_mass" AS NUMERIC(9, 2)) FROM "keo" WHERE "id"=209101)")),
              QStringLiteral("12.75"));
}

// "Aktualizuj magazyn", its item for the ticked codes: an opening stock on
// 31 December 2016 for each, the sum of its KEO and linked communal cards.
TEST_F(CardOpeningScreens, TheOpeningStocksOfTheTickedCodesAreTheSumsOfTheirCards)
{
    StartAsAdmin();
    TInitialCardStockListFrame *list = OpenCardOpenings();
    ASSERT_NE(list, nullptr);
    // Triggered with nothing ticked, the item only reports that codes are needed, and the list
    // stays ready for the ticks that follow.
    list->LdCheckKeoMenu->trigger();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Należy zaznaczyć kody odpadów")));
    int ticked = 0;
    for (const TWasteCodePtr &code : list->Beans)
        if (code->code == QLatin1String("15 01 01") || code->code == QLatin1String("17 04 05") ||
            code->code == QLatin1String("20 03 01")) {
            TBeanGridModel &model = *list->BeanGrid->Model;
            for (int row = 0; row < model.ShownCount(); ++row)
                if (model.ShownBean(row)->Id == code->Id)
                    list->BeanGridClickCell(row + 1, list->SelectionColumn);
            // Adds the flag of the bean and not a plain 1, so the count reaches 3 only if each
            // click really ticked its code. The grid row is the model row plus one, as the model
            // counts from 0 and the grid's first row is not data.
            ticked += code->Selected;
        }
    ASSERT_EQ(ticked, 3);
    list->LdCheckKeoMenu->trigger();
    // The item opens the progress frame first; the stocks are written after its button is pressed.
    auto *progress = TopFrameAs<TBaseProgressFrame>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->LCaption->text(), QStringLiteral("Aktualizuj stany początkowe"));
    progress->SaveBeanBtn->click();
    // One live stock per code on that date: 12.50 for 3722, where 10.5 stood before, so the old
    // figure does not stay beside the new one. A sum of 0 is stored as well, as 4049 shows.
    EXPECT_EQ(Text(QStringLiteral(
                  R"(SELECT LIST("wastecode_id" || ':' || CAST("opening_balance" AS NUMERIC(9, 2)), ' ') )"
                  R"(FROM (SELECT * FROM "balance" WHERE "department_id"=199999 AND "deleted"=0 AND )"
                  R"("date"='2016-12-31' AND "wastecode_id" IN (3722, 3853, 4049) ORDER BY "wastecode_id"))")),
              QStringLiteral("3722:12.50 3853:40.00 4049:0.00"));
}

// "Porównaj z magazynem": the codes whose openings differ from the warehouse
// are alerts of the main window.
TEST_F(CardOpeningScreens, ComparingWithTheWarehouseListsTheDifferencesAsAlerts)
{
    StartAsAdmin();
    TInitialCardStockListFrame *list = OpenCardOpenings();
    ASSERT_NE(list, nullptr);
    list->CompareBtn->click();
    QStringList lines;
    QTreeWidget *tree = form->Periphery()->AlertsTree;
    // The differences hang as children under a top-level alert, so the tree is read in two levels
    // and other alerts are passed over by their caption.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0).startsWith(QStringLiteral("Różnica stanu")))
            for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                lines << tree->topLevelItem(i)->child(j)->text(0);
    // Three of the six codes differ. 15 01 01 is missing because its opening of 12.5 equals the
    // stock of 10.5 plus the 2 booked in January.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Kod odpadu 16 01 07*"), QStringLiteral("Kod odpadu 17 04 05"),
                                  QStringLiteral("Kod odpadu 20 03 01")}));
}
