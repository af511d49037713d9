/*
 * Checks the top menu, the left menus below it and the panels and notices their buttons lead to.
 * The tests edit the fixture's context (year, permissions, weighbridge, what is current), hand it
 * over by ApplyContext and read the captions and states of the buttons. Showing and enabling are
 * separate: ApplyContext decides which buttons are shown, while UpdateLeftMenuAccess changes which
 * of them can be used. A left menu is made when its section is first opened and is kept
 * afterwards, so several tests open a section first and change the context later. Layout and year
 * rules are tested without a window.
 */
#include "IniFile.h"
#include "MainPeriphery.h"
#include "ShellFixture.h"
#include "TopMenuUnit.h"
#include "TutorialPanel.h"
#include "WarningDialogUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>

namespace {

// Reads each button's own hidden flag and not isVisible(), so the captions of a menu that is
// itself covered or hidden can be read too.
QStringList Captions(TLeftMenuFrame *menu, bool enabledOnly = false)
{
    QStringList captions;
    for (QPushButton *button : menu->Buttons)
        if (!button->isHidden() && (!enabledOnly || button->isEnabled()))
            captions << button->text();
    return captions;
}

// Shown captions of each section for a department of 2024 with every
// permission and a weighbridge.
const QList<QStringList> kAllCaptions = {
    {"Firmy", "Oddziały", "Kontrahenci", "Instalacje", "Miejsca magazynowania", "Decyzje", "Schematy przetwarzania"},
    {"KPO - BDO", "Karty ewidencji odpadów", "Ewidencja KPO", "Karty przekazania odpadów", "Skup surowców od ludności",
     "DPR/DPO", "Załącznik VII", "Transport odpadów", "Sprawozdania"},
    {"BDO - KPOK", "Karty ewidencji odpadów", "Ewidencja KPOK", "Przyjęcie do PSZOK", "Obsługiwane gminy",
     "Rejestr umów", "Nieczystości", "Sprawozdania", "Statystyki komunalne", "Statystyki przetwarzania",
     "Statystyki ZSEiE", "Statystyki nieczystości"},
    {"Karty ewidencji ZSEiE", "Statystyki zakładu ZSEiE", "Sprawozdania", "Statystyki przetwarzania"},
    {"Karty ewidencji pojazdów", "Zaświadczenia / pojazdy", "Demontaż pojazdów", "Statystyki przetwarzania",
     "Sprawozdania"},
    {"Karty ewidencji KOŚ", "Lista gruntów", "Sprawozdanie", "Statystyki KOŚ"},
    {"Towary", "Ważenia"},
    {"Ewidencja opakowań", "Opłata produktowa"},
    {"Faktury VAT", "Faktury marża", "Usługi "},
    {"Pojazdy", "Kotły (ryczałt)", "Kotły (wskaźniki)", "Klimatyzacja", "Emisja technologiczna", "Katalog substancji",
     "Przeładunek benzyn", "Chów lub hodowla drobiu", "Decyzje", "Sprawozdanie", "Stawki opłat"},
    {"Ujęcia wody", "Ewidencja poboru wody", "Wykaz opłat za emisję", "Sprawozdanie", "Stawki opłat"},
    {"Odbiorniki ścieków", "Wprowadzanie ścieków", "Wody opadowe", "Sprawozdanie", "Stawki opłat"},
    {"Katalog odpadów", "Katalog ZSEiE", "Akty prawne", "Lista metod   R i D"},
    {"Rodzaje kontenerów", "Rodzaje pojazdów", "Lista zleceń", "Lista transportów"},
    {"Stany magazynowe", "Statystyki odpadów", "Statystyki przetwarzania", "Statystyki instalacji", "Statystyki ZSEiE",
     "Statystyki kontrahentów"},
};

// These stand in the order of the row, whereas kAllCaptions is indexed by section number. The two
// differ: Opakowania is section 7 but comes before Waga, which is section 6.
const QStringList kTopCaptions = {"Firma",         "Ewidencja",       "Komunalne", "Zakład ZSEiE", "Stacja dem.",
                                  "Oczyszczalnia", "Opakowania",      "Waga",      "Faktury",      "Opłaty (powietrze)",
                                  "Opłaty (woda)", "Opłaty (ścieki)", "Porady",    "Kontenery",    "Statystyki"};

} // namespace

TEST_F(ShellTest, EachTopButtonShowsItsLeftMenu)
{
    context.weightKind = 1;
    // In 2024 the buttons "Karty przekazania odpadów" and "Transport odpadów" depend on these two
    // answers; both must be true for section 1 to match kAllCaptions.
    context.hasLocalKpoCards = [] { return true; };
    context.hasTransportKpoCards = [] { return true; };
    ApplyContext();

    QStringList topCaptions;
    for (int section : TopMenuOrder())
        topCaptions << form->TopMenu()->SectionButton(section)->text();
    EXPECT_EQ(topCaptions, kTopCaptions);

    for (int section : TopMenuOrder()) {
        form->TopMenu()->SectionButton(section)->click();
        EXPECT_EQ(form->CurrentSection(), section);
        TLeftMenuFrame *menu = form->Menus().Menu(section);
        ASSERT_TRUE(menu);
        EXPECT_TRUE(menu->isVisible()) << section;
        EXPECT_EQ(menu->objectName(), MenuSections()[section].menuClass);
        EXPECT_EQ(Captions(menu), kAllCaptions[section]) << section;
        // 12 pixels and 49 for each shown button: seven buttons in section 0 give 355, two in
        // section 6 give 110.
        EXPECT_EQ(menu->height(), 12 + 49 * kAllCaptions[section].size()) << section;
        for (int other = 0; other < MenuSectionCount; ++other) {
            // The menu of a section that has not been clicked yet does not exist, so there is a
            // null pointer to skip in the early rounds.
            if (other != section && form->Menus().Menu(other)) {
                EXPECT_FALSE(form->Menus().Menu(other)->isVisible()) << other << " under " << section;
            }
            EXPECT_EQ(IsButtonShownChecked(form->TopMenu()->SectionButton(other)), other == section);
        }
    }
}

TEST_F(ShellTest, ButtonsAreShownByYearPermissionsAndSettings)
{
    // A case names the change made to a full context of 2024, the section looked at and the
    // captions that must be left in it.
    struct Case
    {
        const char *what;
        std::function<void(TMenuContext &)> change;
        int section;
        QStringList captions;
    };
    const Case cases[] = {
        {"2019: paper cards, DPU and transport, no BDO",
         [](TMenuContext &c) { c.year = 2019; },
         1,
         {"Karty ewidencji odpadów", "Karty przekazania odpadów", "Skup surowców od ludności", "DPR/DPO", "DPU",
          "Załącznik VII", "Transport odpadów", "Sprawozdania"}},
        {"2020 without local cards",
         [](TMenuContext &c) { c.year = 2020; },
         1,
         {"KPO - BDO", "Karty ewidencji odpadów", "Ewidencja KPO", "Skup surowców od ludności", "DPR/DPO",
          "Załącznik VII", "Sprawozdania"}},
        {"2020 with local KPO cards",
         [](TMenuContext &c) {
             // From 2020 on the year alone does not show the paper cards; the answer of this
             // function does. Compare the case before, which lacks "Karty przekazania odpadów".
             c.year = 2020;
             c.hasLocalKpoCards = [] { return true; };
         },
         1,
         {"KPO - BDO", "Karty ewidencji odpadów", "Ewidencja KPO", "Karty przekazania odpadów",
          "Skup surowców od ludności", "DPR/DPO", "Załącznik VII", "Sprawozdania"}},
        {"2021 with transport cards",
         [](TMenuContext &c) {
             c.year = 2021;
             c.hasTransportKpoCards = [] { return true; };
         },
         1,
         {"KPO - BDO", "Karty ewidencji odpadów", "Ewidencja KPO", "Skup surowców od ludności", "DPR/DPO",
          "Załącznik VII", "Transport odpadów", "Sprawozdania"}},
        {"no department: the database is not asked",
         [](TMenuContext &c) {
             // The function would answer true, so a wrong question shows twice: by the failure
             // recorded in it and by an extra button.
             c.departmentCurrent = false;
             c.hasLocalKpoCards = [] {
                 ADD_FAILURE() << "asked without a department";
                 return true;
             };
         },
         1,
         {"KPO - BDO", "Karty ewidencji odpadów", "Ewidencja KPO", "Skup surowców od ludności", "DPR/DPO",
          "Załącznik VII", "Sprawozdania"}},
        {"no KEO permission",
         [](TMenuContext &c) { c.keoPermission = false; },
         1,
         {"KPO - BDO", "Skup surowców od ludności", "Załącznik VII"}},
        {"no KPO permission",
         [](TMenuContext &c) { c.kpoPermission = false; },
         1,
         {"Karty ewidencji odpadów", "DPR/DPO", "Sprawozdania"}},
        {"database not ready", [](TMenuContext &c) { c.databaseReady = false; }, 1, {}},
        {"no KEO permission: statistics",
         [](TMenuContext &c) { c.keoPermission = false; },
         14,
         {"Stany magazynowe", "Statystyki ZSEiE", "Statystyki kontrahentów"}},
        {"2021: every packaging button",
         [](TMenuContext &c) { c.year = 2021; },
         7,
         {"Realizacja obowiązku", "Ewidencja opakowań", "Własny odzysk", "Potwierdzenia odzysku", "Sprawozdania",
          "Opłata produktowa", "Stawki opłaty produktowej", "Statystyki opakowań"}},
        // 2022 is the last year of packaging records: its cards and rates stay reachable.
        {"2022: every packaging button",
         [](TMenuContext &c) { c.year = 2022; },
         7,
         {"Realizacja obowiązku", "Ewidencja opakowań", "Własny odzysk", "Potwierdzenia odzysku", "Sprawozdania",
          "Opłata produktowa", "Stawki opłaty produktowej", "Statystyki opakowań"}},
        // Later years settle the packaging of the year before at their own rates.
        {"2023 with rates: the statement and what it counts",
         [](TMenuContext &c) {
             // From 2023 the reports, the rates and the statistics are gone, and the rates in the
             // database decide about the rest: five buttons with them, two without.
             c.year = 2023;
             c.hasPackFees = [] { return true; };
         },
         7,
         {"Realizacja obowiązku", "Ewidencja opakowań", "Własny odzysk", "Potwierdzenia odzysku", "Opłata produktowa"}},
        {"2024 without rates: the records and the statement that says why",
         [](TMenuContext &c) {
             c.year = 2024;
             c.hasPackFees = [] { return false; };
         },
         7,
         {"Ewidencja opakowań", "Opłata produktowa"}},
        {"2021 without the database: packaging records only",
         [](TMenuContext &c) {
             // In 2021 the year would show eight buttons; without the database one remains, so
             // both conditions have to hold for the others.
             c.year = 2021;
             c.databaseReady = false;
         },
         7,
         {"Ewidencja opakowań"}},
        {"no weighbridge", [](TMenuContext &c) { c.weightKind = 0; }, 6, {"Towary"}},
        {"GS weighbridge", [](TMenuContext &c) { c.weightKind = 3; }, 6, {"Towary", "Ważenia"}},
    };
    for (const Case &c : cases) {
        // A fresh context for each case keeps the changes from adding up. A case that does not set
        // a year runs in 2024, and the weighbridge is needed for section 6 to be open to a click.
        context = FullContext(2024);
        context.weightKind = 1;
        ApplyContext();
        // The menu is built from the full context before the change is made, so the case proves
        // that an existing menu is updated and not merely built correctly.
        form->TopMenuClick(c.section);
        c.change(context);
        ApplyContext(); // the menu already built follows the new context
        EXPECT_EQ(Captions(form->Menus().Menu(c.section)), c.captions) << c.what;
    }
}

TEST_F(ShellTest, WeighingSectionExistsOnlyWithAWeighbridge)
{
    context.weightKind = 1;
    ApplyContext();
    // The section is opened before the weighbridge is taken away; the window then has to leave a
    // section that no longer exists.
    form->TopMenuClick(6);
    EXPECT_FALSE(form->TopMenu()->SectionButton(6)->isHidden());

    context.weightKind = 0;
    ApplyContext();
    EXPECT_TRUE(form->TopMenu()->SectionButton(6)->isHidden());
    EXPECT_EQ(form->CurrentSection(), 0) << "back to Firma";
    EXPECT_TRUE(form->Menus().Menu(0)->isVisible());
    EXPECT_FALSE(form->Menus().Menu(6)->isVisible());
    EXPECT_TRUE(IsButtonShownChecked(form->TopMenu()->SectionButton(0)));
}

TEST_F(ShellTest, ButtonsAreUsableByWhatTheContextHolds)
{
    // The lists in enabled stand in the same order as sections below, so the entry at index 2
    // belongs to section 9.
    struct Case
    {
        const char *what;
        std::function<void(TMenuContext &)> change;
        QList<QStringList> enabled; // sections 0, 1, 9, 10, 12
    };
    const QList<int> sections{0, 1, 9, 10, 12};
    const Case cases[] = {
        {"a department is current",
         [](TMenuContext &) {},
         {kAllCaptions[0], kAllCaptions[1], kAllCaptions[9], kAllCaptions[10], kAllCaptions[12]}},
        {"company with departments, none chosen",
         [](TMenuContext &c) { c.departmentCurrent = false; },
         {{"Firmy", "Oddziały"}, {}, kAllCaptions[9], kAllCaptions[10], kAllCaptions[12]}},
        {"company without departments",
         [](TMenuContext &c) {
             // Without departments section 9 keeps three buttons that need no more than a company,
             // section 10 keeps none, and the catalogues of section 12 stay usable.
             c.departmentCurrent = false;
             c.companyHasDepartments = false;
         },
         {{"Firmy", "Oddziały"}, {}, {"Pojazdy", "Sprawozdanie", "Stawki opłat"}, {}, kAllCaptions[12]}},
        {"connected, no company",
         [](TMenuContext &c) {
             c.departmentCurrent = false;
             c.companyHasDepartments = false;
             c.companyCurrent = false;
         },
         {{"Firmy"}, {}, {}, {}, kAllCaptions[12]}},
        {"waiting for the login",
         [](TMenuContext &c) {
             // The catalogues, which need no company, are closed as well until the login is done.
             c.departmentCurrent = false;
             c.companyHasDepartments = false;
             c.companyCurrent = false;
             c.loginSatisfied = false;
         },
         {{}, {}, {}, {}, {}}},
        {"database unusable", [](TMenuContext &c) { c.databaseUnusable = true; }, {{}, {}, {}, {}, {}}},
    };
    // With both answers true, section 1 in 2020 has the same buttons as in kAllCaptions; without
    // them two would be missing and the first case would fail.
    const auto base = [] {
        TMenuContext c = FullContext(2020);
        c.hasLocalKpoCards = [] { return true; };
        c.hasTransportKpoCards = [] { return true; };
        return c;
    };
    context = base();
    ApplyContext();
    // All five menus are built once with the full context. The cases below change the access
    // alone, so a button that disappeared would be an error.
    for (int section : sections)
        form->TopMenuClick(section);
    for (const Case &c : cases) {
        context = base();
        c.change(context);
        // ApplyContext is left out on purpose of the check: it could hide buttons, and the lists
        // here are about enabling them.
        form->UpdateLeftMenuAccess();
        for (int i = 0; i < sections.size(); ++i) {
            TLeftMenuFrame *menu = form->Menus().Menu(sections[i]);
            // Visibility stays as it was built: only the usable buttons change.
            QStringList enabled;
            for (QPushButton *button : menu->Buttons)
                if (button->isEnabled() && !button->isHidden())
                    enabled << button->text();
            EXPECT_EQ(enabled, c.enabled[i]) << c.what << ", section " << sections[i];
        }
    }
}

TEST(TopMenuLayout, SecondRowStartsAfterHalfTheWidth)
{
    QList<QSize> fifteen(15, QSize(100, 30));
    // The widths add up to 1500. Seven buttons reach 700 and the eighth passes 750, so eight stand
    // in the first row. The left margin is 4 and the gap 3, which puts the buttons 103 apart and
    // the second row at 3 + 30 + 3 = 36.
    TTopMenuLayout layout = LayOutTopMenu(fifteen);
    ASSERT_EQ(layout.positions.size(), 15);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(layout.positions[i], QPoint(4 + 103 * i, 3)) << i;
    for (int i = 8; i < 15; ++i)
        EXPECT_EQ(layout.positions[i], QPoint(4 + 103 * (i - 8), 36)) << i;
    EXPECT_EQ(layout.rowEnd, 4 + 103 * 7 + 100);

    // Half reached exactly at the seventh of fourteen.
    layout = LayOutTopMenu(QList<QSize>(14, QSize(100, 30)));
    // Seven of fourteen give 700 of 1400; reaching half is enough to end the row, so index 7
    // already stands in the second one.
    EXPECT_EQ(layout.positions[7], QPoint(4, 36));
    EXPECT_EQ(layout.rowEnd, 4 + 103 * 6 + 100);

    // Uneven widths: the row ends at the button that passes half the total.
    layout = LayOutTopMenu({QSize(300, 30), QSize(50, 30), QSize(50, 30), QSize(200, 30)});
    // The first button alone has 300 of 600 and ends the row; the gaps are not counted. The others
    // stand at 4, 4 + 50 + 3 = 57 and 57 + 50 + 3 = 110.
    EXPECT_EQ(layout.positions, (QList<QPoint>{{4, 3}, {4, 36}, {57, 36}, {110, 36}}));
    EXPECT_EQ(layout.rowEnd, 304);
    // Without buttons there is no row and -1 stands for its end.
    EXPECT_EQ(LayOutTopMenu({}).rowEnd, -1);
}

TEST_F(ShellTest, OptionsButtonFollowsTheFirstRow)
{
    QList<QPushButton *> visible;
    for (int section : TopMenuOrder())
        if (!form->TopMenu()->SectionButton(section)->isHidden())
            visible << form->TopMenu()->SectionButton(section);
    EXPECT_EQ(visible.size(), 14) << "no weighbridge: no Waga";
    // The end is worked out from the buttons whose top is at 3, the first row. QRect::right() is x
    // + width - 1, hence the added 1.
    int rowEnd = -1;
    for (QPushButton *button : visible)
        if (button->y() == 3)
            rowEnd = std::max(rowEnd, button->geometry().right() + 1);
    // The options button keeps 25 pixels from the first row's end, even where the second row is
    // the one filled last.
    EXPECT_EQ(form->TopMenu()->OptionsButton()->x(), rowEnd + 25);
    EXPECT_GT(visible.last()->y(), 3) << "two rows";
}

TEST(PeriodPanels, ScreensFollowTheYear)
{
    struct Case
    {
        int (*panel)(const TMenuContext &);
        int year;
        int expected;
    };
    // Most functions come in pairs of neighbouring years, the last with the old screen and the
    // first with the new one, so a limit moved by a year fails a case.
    const Case cases[] = {
        {ActiveKeoListPanel, 2019, 9},
        {ActiveKeoListPanel, 2020, 462},
        {ActiveKezListPanel, 2019, 277},
        {ActiveKezListPanel, 2020, 524},
        {ActivePszokCollectListPanel, 2019, 405},
        {ActivePszokCollectListPanel, 2020, 430},
        {ActiveFpomListPanel, 2019, 11},
        {ActiveFpomListPanel, 2020, 65},
        {ActiveCommunalReportPanel, 2015, 59},
        {ActiveCommunalReportPanel, 2016, 68},
        {ActiveCommunalStatsPanel, 2016, 60},
        {ActiveCommunalStatsPanel, 2017, 359},
        {ActiveCommunalKeoPanel, 2019, 390},
        {StockMenuPanel, 2010, 431},
    };
    for (const Case &c : cases) {
        // A context with nothing but the year set is enough for these cases.
        TMenuContext context;
        context.year = c.year;
        EXPECT_EQ(c.panel(context), c.expected) << c.year;
    }

    TMenuContext context = FullContext(2020);
    // Up to 2019 the panel is 390. In 2020 the answer about local communal cards chooses: 390 with
    // them, 119 without, and also 119 when no department is current.
    EXPECT_EQ(ActiveCommunalKeoPanel(context), 119) << "no local communal cards";
    context.hasLocalCommunalKeoCards = [] { return true; };
    EXPECT_EQ(ActiveCommunalKeoPanel(context), 390);
    context.departmentCurrent = false;
    EXPECT_EQ(ActiveCommunalKeoPanel(context), 119) << "without a department nothing is asked";
}

TEST_F(ShellTest, NoticeComesBeforeItsPanelUntilTheUserHidesIt)
{
    context = FullContext(2020);
    context.hasLocalKpoCards = [] { return true; };
    ApplyContext();
    // Looks at the top frame anew at each call and gives null when it is not a notice, so no
    // pointer is kept to a frame that has been closed.
    const auto warning = [this] { return dynamic_cast<TWarningDialogFrame *>(Nav().TopFrame()); };

    // Without the tick: the notice every time; "OK" or Escape leave it.
    for (int round = 0; round < 2; ++round) {
        // Another panel is opened first in both rounds, so that arriving at panel 10 below can
        // come from this round's click alone.
        form->SwitchMainPanel(6);
        ClickLeft(1, QStringLiteral("Karty przekazania odpadów"));
        // While the notice is shown its target is not open yet; the main panel is 0 until the user
        // leaves the notice.
        EXPECT_EQ(Nav().CurrentMainPanel(), 0);
        ASSERT_TRUE(warning()) << round;
        EXPECT_TRUE(warning()->MessageLabel->text().startsWith(
            QStringLiteral("Karty przekazania odpadów należy wystawiać w zakładce KPO-BDO.<br>")));
        if (round == 0) {
            warning()->Back->click();
        } else {
            form->Periphery()->Tutorial->hide(); // the first steps take Escape first
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QWidget *focused = QApplication::focusWidget();
            // The key goes to the focused widget if it lies within the notice, as a real key press
            // would, and to the notice itself otherwise.
            QApplication::sendEvent(focused && warning()->isAncestorOf(focused) ? focused : warning(), &escape);
        }
        EXPECT_EQ(Nav().CurrentMainPanel(), 10);
        // One frame on the stack shows that the notice is gone and does not lie beneath its
        // target.
        EXPECT_EQ(Nav().FrameStack().size(), 1);
    }

    form->SwitchMainPanel(6);
    ClickLeft(1, QStringLiteral("Karty przekazania odpadów"));
    ASSERT_TRUE(warning());
    warning()->FHideMessage->setChecked(true);
    warning()->Back->click();
    // The stored value is true once the notice is to be hidden, although the key's name speaks of
    // showing. The default of false makes a missing entry fail the test.
    EXPECT_TRUE(TIniFile(Settings().SettingsFileName())
                    .ReadBool(QStringLiteral("Options"), QStringLiteral("ShowBdoKpoWarning"), false));

    form->SwitchMainPanel(6);
    ClickLeft(1, QStringLiteral("Karty przekazania odpadów"));
    EXPECT_EQ(Nav().CurrentMainPanel(), 10) << "at once";
    EXPECT_EQ(Nav().FrameStack().size(), 1);

    // The KPO notice belongs to 2020 only; the others to every year.
    QFile::remove(Settings().SettingsFileName());
    for (int year : {2019, 2021}) {
        context = FullContext(year);
        context.hasLocalKpoCards = [] { return true; };
        ApplyContext();
        form->SwitchMainPanel(6);
        ClickLeft(1, QStringLiteral("Karty przekazania odpadów"));
        EXPECT_EQ(Nav().CurrentMainPanel(), 10) << year;
        EXPECT_EQ(Nav().FrameStack().size(), 1) << year;
    }
    // The context is still that of 2021 from the last round of the loop, and this notice appears
    // in it.
    ClickLeft(1, QStringLiteral("Transport odpadów"));
    ASSERT_TRUE(warning());
    EXPECT_EQ(warning()->MessageKey, QStringLiteral("ShowKpoTransport"));
    EXPECT_EQ(warning()->TargetPanel, 14);
    ClickLeft(1, QStringLiteral("Skup surowców od ludności"));
    ASSERT_TRUE(warning()) << "a notice replaces the panels shown";
    // The target follows the year: 65 is the screen used from 2020 on, where 2019 has 11.
    EXPECT_EQ(warning()->TargetPanel, 65) << "the 2021 screen";
    // The second notice took the first one's place; stacked on top of it there would be three
    // frames.
    EXPECT_EQ(Nav().FrameStack().size(), 2);
}

TEST_F(ShellTest, NoticeAsksBeforeDroppingUnsavedChanges)
{
    AddEditor(120, QStringLiteral("card"));
    ClickLeft(1, QStringLiteral("DPR/DPO"));
    Nav().OpenChildFrame(120);
    // The mark on the open editor is what makes the navigation ask before it leaves the screen.
    ChildEditor(120)->Modified = true;

    // The replies are prepared before the click, since the question is asked and answered within
    // it.
    answers = {mrCancel};
    ClickLeft(1, QStringLiteral("Transport odpadów"));
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(Nav().TopFrame(), ChildEditor(120)) << "Anuluj: the editor stays";

    // The editor is still marked as changed after the cancelled attempt, so the same click asks
    // again; this time the changes are given up and the notice for panel 14 opens.
    answers = {mrNo};
    ClickLeft(1, QStringLiteral("Transport odpadów"));
    auto *warning = dynamic_cast<TWarningDialogFrame *>(Nav().TopFrame());
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->TargetPanel, 14);
}
