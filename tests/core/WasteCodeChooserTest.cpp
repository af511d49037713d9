/*
 * Checks the waste code tree, its search filters, the chooser frame around them, and the marking
 * of a code's decrees by year. Trees are built from the shared cached catalogue, while the year
 * comes from the shared working context, so the fixture fills both before a test and clears them
 * afterwards. A chosen code travels through shared state too: the chooser sets ChosenWasteCode and
 * then calls OnWasteCodeChosen. The decree tests need none of this and pass the period in
 * directly.
 */
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "ContextServicesUnit.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

// A period covering one calendar year, with the year as its id. The decree tests use a null
// pointer instead where there is no period.
TPeriodPtr ChooserPeriod(int year)
{
    auto period = std::make_shared<TPeriod>();
    period->Id = year;
    period->period_name = QString::number(year);
    period->date_from = QDate(year, 1, 1);
    period->date_to = QDate(year, 12, 31);
    return period;
}

// Levels run from 0 for a chapter through 1 for a group to 2 for a whole code. Both descriptions
// get the same text, so a search finds the entry whichever of them is used.
TWasteCodePtr CatalogueEntry(int id, int level, const char *code, const char *description)
{
    auto entry = std::make_shared<TWasteCode>();
    entry->Id = id;
    entry->level = level;
    entry->code = QString::fromUtf8(code);
    entry->description = entry->description_2015 = QString::fromUtf8(description);
    return entry;
}

// Two chapters of the catalogue: a hazardous code, a communal one, one
// recoverable outside installations only under the old decree (type 0), and
// code 4100 that the catalogue gained in 2015.
TWasteCodeList SmallCatalogue()
{
    // The list is flat, with each parent ahead of its children. Tests refer to entries by
    // position, such as [2] for "01 01 01" and [4] for "01 03 04*", so a new entry belongs at the
    // end.
    TWasteCodeList list{CatalogueEntry(1, 0, "01", "Odpady z poszukiwań"),
                        CatalogueEntry(2, 1, "01 01", "Odpady z wydobywania kopalin"),
                        CatalogueEntry(3, 2, "01 01 01", "Odpady z wydobywania rud metali"),
                        CatalogueEntry(4, 1, "01 03", "Odpady z przeróbki"),
                        CatalogueEntry(5, 2, "01 03 04*", "Kwasotwórcze odpady"),
                        CatalogueEntry(6, 2, "01 03 05", "Inne"),
                        CatalogueEntry(7, 0, "20", "Odpady komunalne"),
                        CatalogueEntry(8, 1, "20 03", "Inne odpady komunalne"),
                        CatalogueEntry(9, 2, "20 03 01", "Niesegregowane odpady komunalne"),
                        CatalogueEntry(4100, 2, "20 03 99", "Odpady komunalne niewymienione")};
    list[4]->dangerous = true;
    list[8]->communal = true;
    list[9]->has_decree_type_0 = true;
    return list;
}

// What a filter leaves behind, as codes in tree order; current is empty when no node has the
// focus.
struct TTreeState
{
    QStringList shown, expanded;
    QString current;
};

TTreeState StateOf(QTreeWidget &tree)
{
    TTreeState state;
    // The iterator visits each node, including those under a collapsed parent, so "shown" means
    // not hidden by the filter rather than visible on screen.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        const QString code = (*it)->data(0, TreeCodeRole).toString();
        if (!(*it)->isHidden())
            state.shown << code;
        if ((*it)->isExpanded())
            state.expanded << code;
    }
    if (tree.currentItem())
        state.current = tree.currentItem()->data(0, TreeCodeRole).toString();
    return state;
}

class WasteCodeTreeFilter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be in place before a tree is built or a chooser is reset, as both read it.
        CachedWasteCodeList() = SmallCatalogue();
        WorkingContext().CurrentPeriod = ChooserPeriod(2018);
    }
    void TearDown() override
    {
        // Besides the data, the callbacks have to go: tests install lambdas that hold references
        // to their own local variables, and a call after the test would reach variables that no
        // longer exist.
        ClearCachedLists();
        CachedWasteCodeList().clear();
        WorkingContext() = TWorkingContext();
        ResetMainServices();
        ResetContextServices();
        ChosenWasteCode() = nullptr;
        ExcludedWasteCodes().clear();
        OnWasteCodeChosen() = nullptr;
    }
};

TEST_F(WasteCodeTreeFilter, ShowsExpandsAndFocusesTheNodesOfTheFilter)
{
    const QStringList all{"01",       "01 01", "01 01 01", "01 03",    "01 03 04*",
                          "01 03 05", "20",    "20 03",    "20 03 01", "20 03 99"};
    struct TCase
    {
        const char *name;
        QString code, kind;
        std::vector<TWasteCodeSwitch> switches;
        int year;
        TTreeState expected;
    };
    // Each expected state lists the shown codes, the expanded ones and the focused one. A match
    // keeps its parents: "01 01" shows and expands chapter 01 but focuses the group. The star of a
    // hazardous code need not be typed. With a blank as kind, only "01 03 05" drops out, because
    // "Inne" is a single word.
    const TCase cases[] = {
        {"no filter collapses everything", "", "", {}, 2018, {all, {}, ""}},
        {"a chapter number expands and focuses the chapter",
         "01",
         "",
         {},
         2018,
         {{"01", "01 01", "01 01 01", "01 03", "01 03 04*", "01 03 05"}, {"01"}, "01"}},
        {"a group number expands and focuses the group",
         "01 01",
         "",
         {},
         2018,
         {{"01", "01 01", "01 01 01"}, {"01", "01 01"}, "01 01"}},
        {"a whole code focuses the hazardous code",
         "01 03 04",
         "",
         {},
         2018,
         {{"01", "01 03", "01 03 04*"}, {"01", "01 03"}, "01 03 04*"}},
        {"switches are joined by or",
         "",
         "",
         {wsHazardous, wsCommunal},
         2018,
         {{"01", "01 03", "01 03 04*", "20", "20 03", "20 03 01"}, {}, ""}},
        {"type 0 recovery no longer counts in 2018", "", "", {wsRecovery}, 2018, {{}, {}, ""}},
        {"type 0 recovery counts in 2014", "", "", {wsRecovery}, 2014, {{"20", "20 03", "20 03 99"}, {}, ""}},
        {"a blank as kind keeps descriptions with a blank",
         "",
         " ",
         {},
         2018,
         {{"01", "01 01", "01 01 01", "01 03", "01 03 04*", "20", "20 03", "20 03 01", "20 03 99"}, {}, ""}},
        // The chapter fails the kind itself: shown for its code, neither expanded nor focused.
        {"kind ignores case", "20", "NIESEGREGOWANE", {}, 2018, {{"20", "20 03", "20 03 01"}, {}, ""}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The filter takes its year from here; this is all that differs between the two type 0
        // cases.
        WorkingContext().CurrentPeriod = ChooserPeriod(c.year);
        QTreeWidget tree;
        tree.setColumnCount(2);
        // Built for 2018 in each case, so code 4100 is in the tree even when the filter works with
        // 2014. Its absence from a result is then due to the filter.
        BuildWasteCodeTree(tree, 2018);
        TWasteCodeSearchFilter filter;
        filter.Code = c.code;
        filter.Kind = c.kind;
        for (TWasteCodeSwitch s : c.switches)
            filter.Switches[s] = true;
        TWastecodeFilt::Apply(tree, filter);
        const TTreeState state = StateOf(tree);
        EXPECT_EQ(state.shown, c.expected.shown);
        EXPECT_EQ(state.expanded, c.expected.expanded);
        EXPECT_EQ(state.current, c.expected.current);
    }
}

// These two filters work on the text of the nodes, so the tree is made by hand and no catalogue is
// needed.
TEST_F(WasteCodeTreeFilter, TextFiltersOfTheShipmentAndEquipmentTreesKeepTheHeadingOfAMatch)
{
    QTreeWidget tree;
    auto *heading = new QTreeWidgetItem(&tree, {QStringLiteral("A Lista zielona")});
    auto *entry = new QTreeWidgetItem(heading, {QStringLiteral("B1010 Odpady metali (17 04 05)")});
    auto *other = new QTreeWidgetItem(heading, {QStringLiteral("B1020 Złom czysty")});
    // Matches inside the brackets of the first entry. The heading lacks the text and stays only
    // because a child has it.
    TWasteMovingCatalogFilt::Apply(tree, QStringLiteral("17 04"));
    EXPECT_FALSE(heading->isHidden());
    EXPECT_FALSE(entry->isHidden());
    EXPECT_TRUE(other->isHidden());
    // Blanks alone show everything.
    TWasteMovingCatalogFilt::Apply(tree, QStringLiteral("  "));
    EXPECT_FALSE(other->isHidden());
    // The reverse does not hold: when only the heading matches, its entries are hidden.
    TZseieFilt::Apply(tree, QStringLiteral("zielona"));
    EXPECT_FALSE(heading->isHidden());
    EXPECT_TRUE(entry->isHidden());
}

TEST_F(WasteCodeTreeFilter, TheChooserHandsOverCodesAndRefusesExcludedOnes)
{
    QStringList infos;
    MainServices().ShowInfo = [&infos](const QString &text) { infos << text; };
    int decreeLoads = 0;
    // Stands in for loading the decrees and counts the calls. It marks the code as loaded, as a
    // real load would be expected to.
    ContextServices().LoadWasteCodeDecrees = [&decreeLoads](TWasteCode &code) {
        ++decreeLoads;
        code.Loaded = true;
    };
    QList<TWasteCodePtr> handed;
    TWasteCodeChoiseFrame chooser;
    // InitFrame comes first, then ResetFrame, which builds the tree for the current period.
    chooser.InitFrame();
    chooser.ResetFrame();
    OnWasteCodeChosen() = [&handed] { handed << ChosenWasteCode(); };
    // Set after ResetFrame, because a reset empties the list of excluded codes.
    ExcludedWasteCodes() = {CachedWasteCodeList()[2]};
    ExcludedWasteCodeText() = QStringLiteral("Wybrany kod już jest na liście");

    // The "Kod" text is trimmed: blanks alone filter nothing.
    chooser.WasteCodeFilter->setText(QStringLiteral("  "));
    // The chooser is never shown in this test, so isVisible would be false either way; isVisibleTo
    // asks whether the button would appear together with the chooser.
    EXPECT_FALSE(chooser.ClearWasteCodeFilter->isVisibleTo(&chooser));
    chooser.WasteCodeFilter->setText(QStringLiteral("01 01 01"));
    EXPECT_TRUE(chooser.ClearWasteCodeFilter->isVisibleTo(&chooser));
    // Setting the text has already filtered the tree and focused the match, and the button takes
    // the focused node. This one is excluded, so the user gets the message and nothing is handed
    // over.
    chooser.SelectWasteCodeButtonClick();
    EXPECT_EQ(infos, QStringList{"Wybrany kod już jest na liście"});
    EXPECT_TRUE(handed.isEmpty());

    chooser.WasteCodeFilter->setText(QStringLiteral("01 03 04"));
    chooser.SelectWasteCodeButtonClick();
    ASSERT_EQ(handed.size(), 1);
    // Compares pointers: the caller receives the cached entry itself, not a copy.
    EXPECT_EQ(handed[0], CachedWasteCodeList()[4]);
    // One refusal and one hand-over have caused a single load between them.
    EXPECT_EQ(decreeLoads, 1);

    // A double click on a group does nothing; Enter hands it over for the caller to ignore.
    chooser.WasteCodeFilter->setText(QStringLiteral("01 03"));
    QTreeWidgetItem *group = chooser.WasteCodeTree->currentItem();
    ASSERT_NE(group, nullptr);
    // Emitting the signal runs the chooser's handler at once, without a simulated mouse.
    Q_EMIT chooser.WasteCodeTree->itemDoubleClicked(group, 0);
    EXPECT_EQ(handed.size(), 1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent straight to the tree, so the tree does not need the keyboard focus here.
    QCoreApplication::sendEvent(chooser.WasteCodeTree, &enter);
    ASSERT_EQ(handed.size(), 2);
    // Level 1 is a group, so a caller that wants a whole code has to check the level itself.
    EXPECT_EQ(handed[1]->level, 1);

    // Clearing empties both texts and every switch, and shows the collapsed catalogue.
    chooser.SwitchItems[wsCommunal]->setChecked(true);
    // A switch is turned on beforehand so that clearing has something to undo besides the text.
    chooser.ClearFilter();
    // Trimmed, so that blanks left in the box do not count as text.
    EXPECT_TRUE(chooser.WasteCodeFilter->text().trimmed().isEmpty());
    EXPECT_FALSE(chooser.SwitchItems[wsCommunal]->isChecked());
    EXPECT_FALSE(chooser.ClearWasteCodeFilter->isVisibleTo(&chooser));
    EXPECT_EQ(StateOf(*chooser.WasteCodeTree).expanded, QStringList());
}

// One chooser lives through a change of year: code 4100 is missing in 2014 and has to appear after
// the reset for 2015, which a tree kept from the first build would not show.
TEST_F(WasteCodeTreeFilter, TheChooserRebuildsItsTreeAcrossThe2015Catalogue)
{
    WorkingContext().CurrentPeriod = ChooserPeriod(2014);
    TWasteCodeChoiseFrame chooser;
    chooser.InitFrame();
    chooser.ResetFrame();
    EXPECT_FALSE(StateOf(*chooser.WasteCodeTree).shown.contains("20 03 99"));
    ExcludedWasteCodes() = {CachedWasteCodeList()[2]};
    WorkingContext().CurrentPeriod = ChooserPeriod(2015);
    chooser.ResetFrame();
    EXPECT_TRUE(StateOf(*chooser.WasteCodeTree).shown.contains("20 03 99"));
    // Exclusions belong to one use of the chooser; left in place, they would refuse codes to the
    // next caller.
    EXPECT_TRUE(ExcludedWasteCodes().empty());
}

// A method of 0 means the decree has none, and its recycling_method stays null.
TDecreePtr Decree(int id, int type, int method)
{
    auto decree = std::make_shared<TDecree>();
    decree->Id = id;
    decree->decree_type = type;
    if (method) {
        decree->recycling_method = std::make_shared<TRecyclingMethod>();
        decree->recycling_method->Id = method;
    }
    return decree;
}

TEST(DecreeMarks, FollowTheYearAndTheSettings)
{
    struct TCase
    {
        int type, year; // year 0: no period
        bool allowPpu, allowLossStatus;
        TDecreeMark expected;
    };
    // The years sit on both sides of each change. Type 0 is valid in 2014, outdated in 2015 and
    // not applicable in 2017. Type 8 needs allowPpu and type 9 allowLossStatus; the flag alone is
    // not enough, as type 8 in 2014 shows. Without a period, type 6 is outdated, type 4 valid and
    // type 8 not applicable even with both flags on.
    const TCase cases[] = {
        {0, 2010, false, false, dmValid},
        {0, 2014, false, false, dmValid},
        {0, 2015, false, false, dmOutdated},
        {0, 2017, false, false, dmNotApplicable},
        {4, 2010, false, false, dmNotApplicable},
        {7, 2016, false, false, dmValid},
        {4, 2020, false, false, dmValid},
        {5, 2010, false, false, dmValid},
        {5, 2012, false, false, dmOutdated},
        {5, 2017, false, false, dmNotApplicable},
        {6, 2010, false, false, dmNotApplicable},
        {6, 2013, false, false, dmValid},
        {6, 2016, false, false, dmOutdated},
        {6, 2019, false, false, dmOutdated},
        {8, 2014, true, true, dmNotApplicable},
        {8, 2015, true, false, dmValid},
        {8, 2018, false, true, dmNotApplicable},
        {9, 2016, false, true, dmValid},
        {9, 2016, true, false, dmNotApplicable},
        {6, 0, true, true, dmOutdated},
        {4, 0, false, false, dmValid},
        {8, 0, true, true, dmNotApplicable},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", year " << c.year);
        TWasteCode code;
        // A single decree per code, so the sorting done along with the marking cannot move it away
        // from index 0.
        code.rd_decrees_2 = {Decree(1, c.type, 1)};
        // The shared pointer has to stay in a variable, since MarkDecreesByYear gets only the raw
        // pointer, null for year 0.
        const TPeriodPtr period = c.year ? ChooserPeriod(c.year) : nullptr;
        MarkDecreesByYear(code, period.get(), c.allowPpu, c.allowLossStatus);
        EXPECT_EQ(code.rd_decrees_2[0]->mark, c.expected);
    }

    // Disposal entries: black up to 2014, red in 2015 and 2016, none later, red without a period.
    for (auto [year, expected] : {std::pair{2014, dmValid}, std::pair{2016, dmOutdated},
                                  std::pair{2017, dmNotApplicable}, std::pair{0, dmOutdated}}) {
        TWasteCode code;
        // Disposal decrees are kept in a list of their own, rd_decrees_1, and these have no
        // recovery method.
        code.rd_decrees_1 = {Decree(1, 1, 0)};
        const TPeriodPtr period = year ? ChooserPeriod(year) : nullptr;
        MarkDecreesByYear(code, period.get(), false, false);
        EXPECT_EQ(code.rd_decrees_1[0]->mark, expected) << year;
    }
}

TEST(DecreeMarks, PutTheRecoveryListInOrder)
{
    // Valid before outdated before not applicable; then by method, type rank and id.
    TWasteCode code;
    // The arguments are id, type and method. Among the valid ones, 15 and 14 share method 1 and
    // type 4 ranks before 7, while 12 follows with method 3. Among the outdated ones, 13 and 10
    // share method 1 and type 6 ranks before 0, so the rank is not the type's number; 11 comes
    // last with method 2.
    code.rd_decrees_2 = {Decree(10, 0, 1), Decree(11, 5, 2), Decree(12, 4, 3), Decree(13, 6, 1),
                         Decree(14, 7, 1), Decree(15, 4, 1), Decree(16, 2, 1)};
    // MarkDecreesByYear gives type 2 no mark, so the value set here is the one it is sorted by.
    code.rd_decrees_2.back()->mark = dmUnmarked;
    const TPeriodPtr period = ChooserPeriod(2016);
    MarkDecreesByYear(code, period.get(), false, false);
    std::vector<int> ids;
    for (const TDecreePtr &decree : code.rd_decrees_2)
        ids.push_back(decree->Id);
    // 2016: types 4 and 7 valid; 0, 5 and 6 outdated; type 2 keeps being unmarked and comes first.
    EXPECT_EQ(ids, (std::vector<int>{16, 15, 14, 12, 13, 10, 11}));
}

} // namespace

// The "Kod" box takes the whole code: a chapter or group typed keeps the focus in the box, and
// only the whole code hands it to the tree, where Return chooses it.
TEST_F(WasteCodeTreeFilter, TheCodeBoxKeepsTheFocusUntilTheWholeCodeIsTyped)
{
    TWasteCodeChoiseFrame chooser;
    chooser.InitFrame();
    chooser.ResetFrame();
    chooser.show();
    // Qt gives keyboard focus only within the active window, so without this the hasFocus checks
    // would fail.
    QApplication::setActiveWindow(&chooser);
    chooser.WasteCodeFilter->setFocus();
    chooser.WasteCodeFilter->setCursorPosition(0);
    // Each key goes to whichever widget has the focus, as with a real keyboard. If the focus left
    // the box too early, the remaining digits would miss it and the text below would be
    // incomplete. Only digits may be passed, as the key is computed from the digit's value.
    const auto type = [&chooser](const QString &digits) {
        for (const QChar c : digits) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(QApplication::focusWidget(), &press);
        }
    };
    type(QStringLiteral("01"));
    EXPECT_TRUE(chooser.WasteCodeFilter->hasFocus()) << "after the chapter";
    type(QStringLiteral("03"));
    EXPECT_TRUE(chooser.WasteCodeFilter->hasFocus()) << "after the group";
    type(QStringLiteral("04"));
    // Only the digits 010304 were typed; the box supplies the blanks between the pairs.
    EXPECT_EQ(chooser.WasteCodeFilter->text(), QStringLiteral("01 03 04"));
    EXPECT_TRUE(chooser.WasteCodeTree->hasFocus()) << "the whole code";
}
