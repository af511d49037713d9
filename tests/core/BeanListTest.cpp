/*
 * Drives a sample list screen and its editor the way a user would, by clicks on cells, headers and
 * buttons and by typed keys. The list fetches its beans through Source, the editor saves through
 * Store, and questions, messages and opened frames go to recorded services that the tests read as
 * texts. Load replaces the beans behind Source and resets the list so that it fetches them. The
 * selection is followed by bean id, because the row of a bean changes with sorting, filtering,
 * adding and deleting.
 */
#include "BeanGridUnit.h"
#include "CheckListEditLinkUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "SampleScreens.h"
#include "TestText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

namespace {
// A list screen and its editor in front of recorded main-window services.
class BeanListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Returns a copy of the list whose entries point to the same beans, so the screen can add
        // or remove entries without touching `beans`.
        list.Source = [this] { return beans; };
        editor.Store = [this](TSampleBean &bean) {
            ++stores;
            // Id 0 marks a new bean. It gets its id at the first save, so a second save of the
            // same bean keeps it.
            if (bean.Id == 0)
                bean.Id = nextId++;
        };
        SetupFrame(list);
        SetupFrame(editor);
    }

    // The beans have to be in place before ResetFrame, which makes the list fetch them through
    // Source.
    void Load(TBeanListOf<TSampleBean> loaded)
    {
        beans = std::move(loaded);
        list.ResetFrame();
    }

    QList<int> ShownIds() const
    {
        QList<int> ids;
        for (int row = 0; row < list.BeanGrid->Model->ShownCount(); ++row)
            ids << list.BeanGrid->Model->ShownId(row);
        return ids;
    }

    // The model counts rows from 0 while a cell click counts from 1, the header being row 0.
    void Select(int id) { list.BeanGridClickCell(list.BeanGrid->Model->ShownRowOfId(id) + 1, 1); }

    TSampleListFrame list;
    TSampleEditFrame editor;
    // Keeps each service call as a text in `calls`; `answers` holds the replies to questions, and
    // with none given the answer is no.
    TRecordedServices services{&editor};
    TBeanListOf<TSampleBean> beans;
    int stores = 0;
    // Above the ids loaded by the test that adds a bean, so the new one is recognised by its id.
    int nextId = 100;
};

// Names are padded to four digits so that their text order equals the id order: with 999 beans
// they run from N0000 for id 1 to N0998 for id 999.
TBeanListOf<TSampleBean> Numbered(int count)
{
    TBeanListOf<TSampleBean> result;
    for (int i = 0; i < count; ++i)
        result.push_back(SampleBean(i + 1, S("N%1").arg(i, 4, 10, QLatin1Char('0'))));
    return result;
}

} // namespace

TEST_F(BeanListTest, ResortAfterSaveOnlyBelowAThousandBeans)
{
    // One count on each side of the limit.
    struct
    {
        int count;
        bool resorted;
    } cases[] = {{999, true}, {1000, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        Load(Numbered(c.count));
        // Each click turns the direction round; the first sorts descending.
        do
            list.BeanGridHeaderClickCell(1);
        while (list.BeanGrid->Model->SortAscending());
        ASSERT_EQ(ShownIds().first(), c.count);
        Select(c.count - 1);
        list.EditBeanBtnClick();
        // Greater than every generated name, so a resort in descending order must bring this bean
        // to the top.
        editor.NameEdit->setText(S("N9999"));
        editor.SaveBeanBtnClick();
        // With 999 beans the edited id 998 moves to the first row. With 1000 the rows stay in list
        // order, which starts with id 1.
        EXPECT_EQ(ShownIds().first(), c.resorted ? c.count - 1 : 1);
        EXPECT_EQ(list.BeanGrid->Model->CellText(0, 0), S("1"));
        // The edited bean is still the one selected.
        EXPECT_EQ(list.SelectedId, c.count - 1);
        // The row is looked up anew from the id: 1 after the resort, 999 in the longer list.
        EXPECT_EQ(list.SelectedRow, list.BeanGrid->Model->ShownRowOfId(c.count - 1) + 1);
    }
}

TEST_F(BeanListTest, SelectionIsKeptByIdAcrossAddEditDeleteAndSorting)
{
    Load({SampleBean(1, S("Alfa"), {}, 5), SampleBean(2, S("Beta"), {}, 1), SampleBean(3, S("Gamma"), {}, 9)});
    Select(2);
    list.BeanGridHeaderClickCell(3); // mass, descending: 3, 1, 2
    EXPECT_EQ(ShownIds(), (QList<int>{3, 1, 2}));
    EXPECT_EQ(list.SelectedId, 2);
    // Bean 2 has the smallest mass, so descending order puts it last; the selected row follows the
    // bean.
    EXPECT_EQ(list.SelectedRow, 3);
    EXPECT_EQ(list.BeanGrid->Model->SelectedId(), 2);

    // "Dodaj": the selection is cleared, the editor opens on a new bean.
    list.AddBeanBtnClick();
    EXPECT_EQ(list.SelectedId, -1);
    EXPECT_TRUE(services.calls.contains(S("OpenChildFrame 901")));
    // Stops the test here, as the lines below use the bean.
    ASSERT_TRUE(editor.CurrentBean);
    EXPECT_EQ(editor.CurrentBean->Id, 0);
    EXPECT_FALSE(editor.EditExisting);
    editor.NameEdit->setText(S("Delta"));
    // A mass of 7 falls between 9 and 5, so the saved bean belongs in row 2 under the sort still
    // in force.
    editor.MassEdit->setValue(7);
    editor.SaveBeanBtnClick();
    EXPECT_EQ(list.SelectedId, 100);
    EXPECT_EQ(ShownIds(), (QList<int>{3, 100, 1, 2}));
    EXPECT_EQ(list.SelectedRow, 2);
    EXPECT_EQ(beans.size(), 3u); // the test's copy; the list holds its own
    EXPECT_EQ(list.Beans.size(), 4u);
    EXPECT_EQ(list.Beans.back()->name, S("Delta"));

    // A second save in the same editor is an edit, not a second add.
    editor.MassEdit->setValue(0.5);
    editor.SaveBeanBtnClick();
    EXPECT_EQ(list.Beans.size(), 4u);
    EXPECT_EQ(ShownIds(), (QList<int>{3, 1, 2, 100}));
    EXPECT_EQ(list.SelectedId, 100);
    EXPECT_EQ(list.SelectedRow, 4);

    list.Delete = [this](TSampleBean &bean) { services.calls << S("Delete %1").arg(bean.Id); };
    // The reply that lets the delete go on.
    services.answers = {6};
    list.DeleteBeanBtnClick();
    EXPECT_TRUE(services.calls.contains(S("AskYesNo Czy na pewno usunąć obiekt?")));
    EXPECT_TRUE(services.calls.contains(S("Delete 100")));
    EXPECT_TRUE(services.calls.contains(S("ShowToast Obiekt został usunięty")));
    EXPECT_EQ(ShownIds(), (QList<int>{3, 1, 2}));
    // Nothing is selected after a delete; no neighbouring row takes over, and the screen and the
    // model agree on that.
    EXPECT_EQ(list.SelectedId, -1);
    EXPECT_EQ(list.BeanGrid->Model->SelectedId(), -1);

    // A refill (showing the list again) keeps the selection by id.
    Select(1);
    list.FillGrid();
    EXPECT_EQ(list.BeanGrid->Model->SelectedId(), 1);
}

TEST_F(BeanListTest, EditAndDeleteNeedASelectedRow)
{
    Load({SampleBean(1, S("Alfa")), SampleBean(2, S("Beta"))});
    list.EditBeanBtnClick();
    // Would leave a text in the calls. Comparing the whole list of calls below therefore also
    // proves that no delete ran.
    list.Delete = [this](TSampleBean &) { services.calls << S("Delete"); };
    list.DeleteBeanBtnClick();
    EXPECT_EQ(services.calls, (QStringList{S("ShowInfo Należy zaznaczyć obiekt na liście"),
                                           S("ShowInfo Należy zaznaczyć obiekt na liście")}));

    // "Nie" to the question deletes nothing.
    services.calls.clear();
    Select(2);
    list.DeleteBeanBtnClick();
    EXPECT_EQ(services.calls, QStringList{S("AskYesNo Czy na pewno usunąć obiekt?")});
    EXPECT_EQ(list.Beans.size(), 2u);

    // A selected row the filter hides cannot be edited.
    list.ApplyFilter(1, S("Alfa"));
    services.calls.clear();
    list.EditBeanBtnClick();
    EXPECT_EQ(services.calls, QStringList{S("ShowInfo Należy zaznaczyć obiekt na liście")});
}

TEST_F(BeanListTest, TypingInAFilterCellFiltersAtOnceAndHeadersDoNotSortThen)
{
    Load({SampleBean(1, S("Kabel")), SampleBean(2, S("Zabawka")), SampleBean(3, S("Drewno"))});
    list.LFiltr->show();
    list.BeanGrid->FilterRow->EditCell(1);
    QLineEdit *cell = list.BeanGrid->FilterRow->Editor();
    // Sending an event to a missing editor would crash, so the test ends here without one.
    ASSERT_TRUE(cell);
    for (const auto &[key, text] : {std::pair{Qt::Key_A, "a"}, std::pair{Qt::Key_B, "B"}}) {
        // A line edit inserts the text an event carries, not its key code, so both are given. The
        // mixed "aB" also shows that case is ignored.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, S(text));
        QApplication::sendEvent(cell, &press);
    }
    EXPECT_EQ(ShownIds(), (QList<int>{1, 2}));
    EXPECT_EQ(list.LFiltr->text(), S("Filtr (2/3)"));

    list.BeanGridHeaderClickCell(1);
    EXPECT_EQ(ShownIds(), (QList<int>{1, 2}));
    // With the filter row in use a header click sorts nothing, and no column carries the sort
    // mark.
    EXPECT_EQ(list.BeanGrid->SortIndicatorColumn(), -1);

    // Showing the list again keeps the filter row and applies it to the new rows.
    list.BeanGrid->SetFilterText(1, S("aB"));
    Load({SampleBean(4, S("Abakus")), SampleBean(5, S("Cegła"))});
    EXPECT_EQ(ShownIds(), QList<int>{4});
}

TEST_F(BeanListTest, SelectionColumnTicksOnlyTheRowsShown)
{
    TSampleListFrame ticked;
    // Comes before SetupFrame; the tick column then gets index 6, after the columns 0 to 5.
    ticked.SetSelectionColumn(true);
    SetupFrame(ticked);
    const TBeanListOf<TSampleBean> loaded = {SampleBean(1, S("Alfa")), SampleBean(2, S("Beta")),
                                             SampleBean(3, S("Alfons"))};
    // The copy points to the same beans, so ticks made in the screen can be read from `loaded`.
    ticked.Source = [&loaded] { return loaded; };
    ticked.ResetFrame();
    ASSERT_EQ(ticked.SelectionColumn, 6);
    ticked.ApplyFilter(1, S("alf"));
    // A click on the header of the tick column ticks the beans of the rows shown: "alf" leaves
    // Alfa and Alfons, and Beta stays unticked.
    ticked.BeanGridHeaderClickCell(ticked.SelectionColumn);
    EXPECT_TRUE(loaded[0]->Selected);
    EXPECT_FALSE(loaded[1]->Selected);
    EXPECT_TRUE(loaded[2]->Selected);
    EXPECT_EQ(ticked.BeanGrid->Model->data(ticked.BeanGrid->Model->index(0, 6), Qt::CheckStateRole),
              QVariant(Qt::Checked));

    // A click in the column ticks one bean.
    ticked.BeanGridClickCell(2, ticked.SelectionColumn);
    EXPECT_FALSE(loaded[2]->Selected);
}

TEST_F(BeanListTest, WidthsAndTheColumnChooser)
{
    // Declared before `base` so that it is destroyed after it. A parent widget deletes the
    // children it still has, and `base` lives on the stack.
    QWidget parent;
    parent.resize(300, 400);
    TBeanListFrame base;
    SetupFrame(base);
    EXPECT_EQ(base.GridWidth(), 29 + 180 + 26);
    base.setParent(&parent);
    // Inside a parent 300 wide the grid takes half of it instead of the 235 its columns add up to.
    EXPECT_EQ(base.GridWidth(), 150);

    class TChooserList : public TSampleListFrame
    {
        void InitColumns() override
        {
            // The inherited call comes first, since it makes the columns changed below.
            TSampleListFrame::InitColumns();
            Columns[2].Hidden = true;
            Columns[4].Width = 0;
        }
    } chooser;
    SetupFrame(chooser);
    // Column 4 with width 0 is not offered at all, while the hidden column 2 is offered unticked.
    // Menu item 1 therefore stands for column 2.
    EXPECT_EQ(chooser.ChooserColumnMap, (QList<int>{1, 2, 3, 5}));
    const QList<QAction *> items = chooser.ColumnChooseMenu->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_FALSE(items[1]->isChecked());
    EXPECT_EQ(chooser.BeanGrid->ColumnWidth(2), 0);
    items[1]->trigger();
    // Ticking the item gives the column its width back.
    EXPECT_EQ(chooser.BeanGrid->ColumnWidth(2), 80);
}

TEST_F(BeanListTest, FilterTypeChoicesComeInPairs)
{
    EXPECT_TRUE(list.DateFilterAsRange());
    EXPECT_TRUE(list.MassFilterAsRange());
    EXPECT_FALSE(list.CodeFilterAsList());
    Load({SampleBean(1, S("Alfa")), SampleBean(2, S("Beta"))});
    // One bean is left by this filter, so the clearing further down shows in the row count.
    list.BeanGrid->SetFilterText(1, S("alf"));
    list.ApplyFilter(0, {});
    ASSERT_EQ(list.BeanGrid->Model->ShownCount(), 1);

    // "Tekst" is already in force, so this choice leaves the type as it was.
    list.FilterTypeChooseBtnItemCheckClick(8, true); // "Filtr kodu": "Tekst"
    EXPECT_FALSE(list.CodeFilterAsList());
    list.FilterTypeChooseBtnItemCheckClick(7, true); // "Filtr kodu": "Lista"
    EXPECT_TRUE(list.CodeFilterAsList());
    // Changing the filter type clears the filter row.
    EXPECT_EQ(list.BeanGrid->FilterText(1), QString());
    EXPECT_EQ(list.BeanGrid->Model->ShownCount(), 2);
}

// The shared value-list and date editors as a list screen hands them out.
TEST_F(BeanListTest, PopUpFiltersGetTheColumnsValuesAndThePeriod)
{
    // Its limits stand for the working period, the year 2024.
    TDateFromToEditLink period;
    period.MinDate = QDate(2024, 1, 1);
    period.MaxDate = QDate(2024, 12, 31);
    class TPopUpList : public TSampleListFrame
    {
    public:
        // Read by the lambda when the editor is asked for, so it may be set after construction.
        TDateFromToEditLink *Period = nullptr;
        void InitColumns() override
        {
            TSampleListFrame::InitColumns();
            Columns[2].Filter(edCustom, [] { return FilterEditLinks().CheckList; });
            Columns[4].Filter(edCustom, [this] { return Period; });
        }
    } popUps;
    popUps.Period = &period;
    SetupFrame(popUps);
    // Beans 1 and 3 get this date; beans 2 and 4 have none.
    const QDateTime march(QDate(2024, 3, 10), QTime(8, 0));
    popUps.Source = [&march] {
        return TBeanListOf<TSampleBean>{SampleBean(1, S("A"), S("KPO"), 1, march), SampleBean(2, S("B"), S("KEO")),
                                        SampleBean(3, S("C"), QString(), 2, march), SampleBean(4, S("D"), S("KPO"))};
    };
    popUps.ResetFrame();

    TCheckListEditLink &values = *FilterEditLinks().CheckList;
    popUps.BeanGrid->FilterRow->EditCell(2);
    EXPECT_EQ(values.CheckItems, (QStringList{S("Puste"), S("KEO"), S("KPO")}));
    // Item 1 is KEO. Unticking it writes the remaining values into the filter cell and filters at
    // once, without closing the popup.
    values.SetItemChecked(1, false);
    EXPECT_EQ(popUps.BeanGrid->FilterText(2), S("elCheckList;Puste|KPO"));
    QList<int> shown;
    for (int row = 0; row < popUps.BeanGrid->Model->ShownCount(); ++row)
        shown << popUps.BeanGrid->Model->ShownId(row);
    EXPECT_EQ(shown, (QList<int>{1, 3, 4}));
    // The editor is shared between screens, so its popup is closed before the test goes on.
    values.ClosePopup();

    // A date range left from another working period is dropped at the next fill.
    popUps.BeanGrid->SetFilterText(2, QString());
    popUps.BeanGrid->SetFilterText(4, S("elDate;2023-1-1;2023-3-31"));
    popUps.FillGrid();
    EXPECT_EQ(popUps.BeanGrid->FilterText(4), QString());
    EXPECT_EQ(popUps.BeanGrid->Model->ShownCount(), 4);
    // A range inside the period survives the fill and leaves the two beans dated 10 March.
    popUps.BeanGrid->SetFilterText(4, S("elDate;2024-3-1;2024-3-31"));
    popUps.FillGrid();
    EXPECT_EQ(popUps.BeanGrid->Model->ShownCount(), 2);
}
