// "Ewidencja" -> "DPR/DPO" of "Sortownia Swarzędz": the form of a new
// document by the period's year (the choosers of 2014 and 2018), the editor
// each form opens, and a document deleted from the list.
#include "ScreenFixture.h"

#include "BeanGridUnit.h"
#include "DialogCodes.h"
#include "DpoListUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "TestText.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPushButton>
#include <QTest>

// Checks two mapping functions without opening a screen: the year gives a version, then version
// and year together give a frame number. Both 2021 and 2022 have version 3, yet the first opens
// fnDpo18Frame and the second fnDpoBdoFrame, so the version alone does not settle the editor.
TEST(DpoForms, TheYearDecidesTheFormAndTheFormItsEditor)
{
    const struct
    {
        int year;
        int version; // -1: the user chooses
        int panel;   // of that version, or of the product form
    } cases[] = {
        {2013, 0, fnDpoFrame},
        {2014, -1, 0},
        {2015, 1, fnDpo15Frame},
        {2017, 1, fnDpo15Frame},
        {2018, -1, 0},
        {2019, 3, fnDpo18Frame},
        {2021, 3, fnDpo18Frame},
        {2022, 3, fnDpoBdoFrame},
        {2025, 3, fnDpoBdoFrame},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DpoPackageFormVersion(c.year), c.version) << c.year;
        // With -1 there is no version yet to ask an editor for, so the panel 0 in the 2014 and
        // 2018 rows is filler and is not compared.
        if (c.version >= 0)
            EXPECT_EQ(DpoEditorPanel(c.version, c.year), c.panel) << c.year;
        // A product document opens its own editor in every year.
        EXPECT_EQ(DpoEditorPanel(2, c.year), fnDpo15ProdFrame) << c.year;
    }
}

namespace {

class DpoListScreen : public ScreenTest
{
protected:
    // The settings must be written before Start, so that the program comes up in this period. The
    // argument is the period's id, not its year: 105 stands for 2014 and 1000001 for 2018.
    void StartIn(int periodId)
    {
        WriteSettings(S("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=%1\r\n").arg(periodId));
        Start();
    }
    TDpoListFrame *OpenList()
    {
        auto *menu = dynamic_cast<TDpoListMenuFrame *>(OpenFromMenu(S("Ewidencja"), S("DPR/DPO")));
        // ASSERT_NE cannot be used here, as it returns without a value; a null result is left to
        // the caller's own ASSERT.
        EXPECT_NE(menu, nullptr);
        return menu ? dynamic_cast<TDpoListFrame *>(menu->MadePageFrame(0)) : nullptr;
    }
    static void ClickRadio(QButtonGroup *group, int index)
    {
        QAbstractButton *button = group->buttons().at(index);
        // The click goes 8 pixels from the left edge, onto the radio mark, because a radio button
        // takes clicks on its mark and label and not on the rest of a wide widget.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // The chooser on top: the item clicked and "Dalej...".
    void Choose(int item)
    {
        auto *chooser = TopFrameAs<TDpoDocumentVersionFrame>();
        ASSERT_NE(chooser, nullptr);
        ClickRadio(chooser->FVersion, item);
        QTest::mouseClick(chooser->NextBtn, Qt::LeftButton);
    }
};

} // namespace

TEST_F(DpoListScreen, InTheTransitionYearsTheUserChoosesTheFormAndQuarter)
{
    const struct
    {
        int period;
        int item;
        int version;
        int quarter;
        int panel;
    } cases[] = {
        {1000001, 0, 1, 0, fnDpo15Frame}, // 2018, first half-year
        {1000001, 1, 3, 2, fnDpo18Frame}, // 2018, second half-year
        {105, 0, 0, 0, fnDpoFrame},       // 2014, the old form
        {105, 1, 1, 0, fnDpo15Frame},     // 2014, the form of 2015
    };
    for (const auto &c : cases) {
        // The trace number carries the item as its last digit: period 1000001 with item 1 gives
        // 10000011, period 105 with item 0 gives 1050.
        SCOPED_TRACE(c.period * 10 + c.item);
        StartIn(c.period);
        TDpoListFrame *list = OpenList();
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list->AddDpoPackageBtn, Qt::LeftButton);
        Choose(c.item);
        auto document = std::dynamic_pointer_cast<TDpo>(list->SelectedBean);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->dpo_type, 0);
        EXPECT_EQ(document->document_version, c.version);
        // Quarters count from 0, so the second half of 2018 starts the document at 2, the third
        // quarter.
        EXPECT_EQ(document->quarter, c.quarter);
        EXPECT_EQ(list->EditorKind, c.panel);
        EXPECT_EQ(TopFrameAs<TDpoDocumentVersionFrame>(), nullptr);
        Stop();
    }
}

TEST_F(DpoListScreen, WrocLeavesTheChooserWithoutADocument)
{
    StartIn(105);
    TDpoListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->AddDpoProductBtn->isVisibleTo(list));
    EXPECT_EQ(list->AddDpoPackageBtn->text(), S("Dodaj"));
    QTest::mouseClick(list->AddDpoPackageBtn, Qt::LeftButton);
    auto *chooser = TopFrameAs<TDpoDocumentVersionFrame>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->CloseBeanBtn->text(), S("Wróć"));
    QTest::mouseClick(chooser->CloseBeanBtn, Qt::LeftButton);
    EXPECT_NE(TopFrameAs<TDpoListMenuFrame>(), nullptr);
    EXPECT_EQ(list->EditorKind, -1);
}

TEST_F(DpoListScreen, ProductDocumentsAndDeletion)
{
    // A stored packaging document (dpo_type 0) of version 1, put in before the start; that version
    // is what must later bring up fnDpo15Frame.
    Execute({S(R"(INSERT INTO "dpo" ("id", "dpo_number", "dpr_number", "department_id", "period_id", "dpo_type", )"
               R"("kind", "document_version", "quarter", "communal", "date", "deleted") VALUES (290001, 'DPO/5/2017', )"
               R"('', 200003, 108, 0, 0, 1, 2, 0, '2017-10-20', 0))")});
    StartIn(108);
    TDpoListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->AddDpoProductBtn->isVisibleTo(list));
    QTest::mouseClick(list->AddDpoProductBtn, Qt::LeftButton);
    auto document = std::dynamic_pointer_cast<TDpo>(list->SelectedBean);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->dpo_type, 1);
    EXPECT_EQ(document->document_version, 2);
    EXPECT_EQ(list->EditorKind, fnDpo15ProdFrame);
    form->CloseAllChildFrames();

    // The list was among the frames just closed, so it is opened again and the old pointer is not
    // used.
    list = OpenList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->ListBeanWithId(290001), nullptr);
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 290001), 1);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    EXPECT_EQ(list->EditorKind, fnDpo15Frame);
    form->CloseAllChildFrames();

    list = OpenList();
    ASSERT_NE(list, nullptr);
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 290001), 1);
    // The answer must be set before the click, as the question is asked and answered while the
    // click is handled.
    answers = {mrYes};
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.first().section(S(": "), 1), S("Czy na pewno usunąć DPO/DPR <sel>DPO/5/2017</sel>?"));
    // Deletion marks the row with -1 and keeps it in the table; the list then leaves it out.
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "dpo" WHERE "id"=290001)")), S("-1"));
    EXPECT_EQ(list->ListBeanWithId(290001), nullptr);
}
