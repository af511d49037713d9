// The sorting line editor (236) of a communal transfer entry, as the
// transfer's editor opens it: the masses typed, the check of the sorted-out
// mass, the line confirmed into memory only.
#include "CommunalScreenFixture.h"

#include "BeansCatalogues.h"
#include "CommunalSortingUnit.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "NavigationUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTest>

namespace {

// The tests type into the sorting line editor and press its button, then look at the line object
// they handed it. The test and the editor share that object through one pointer, so a confirmed
// value can be read straight from it and a refused one must leave it as it was. StartIn has to run
// first, because Open works on the started program's form. The saved counter, raised by the
// editor's OnSaved callback, tells a confirmation from a refusal.
class CommunalSorting : public CommunalScreenTest
{
protected:
    static void Retype(QDoubleSpinBox *spin, const QString &text)
    {
        spin->setFocus();
        spin->selectAll();
        TypeInto(spin, text);
        spin->interpretText();
    }
    // Takes the first cached code of the wanted kind whose text has 8 characters, the length of a
    // full code such as 16 02 14; shorter group texts are passed over. Returns null when none
    // fits, so callers assert on the result.
    static TWasteCodePtr FirstCode(bool construction)
    {
        for (const TWasteCodePtr &code : CachedWasteCodeList())
            if (code->code.text().size() == 8 && code->construction_waste == construction)
                return code;
        return nullptr;
    }
    // The editor opened with the line, as its owner opens it.
    TCommunalSortingFrame *Open(const TCommunalSortingPtr &line)
    {
        form->Navigator().OpenChildFrame(fnCommunalSortingFrame);
        auto *editor = TopFrameAs<TCommunalSortingFrame>();
        if (!editor)
            return nullptr;
        // The callback is set before the line is shown, so it is in place for the first click on
        // the save button.
        editor->OnSaved = [this] { ++saved; };
        editor->ShowBean(line);
        return editor;
    }
    int saved = 0;
};

TEST_F(CommunalSorting, TheSortedMassHoldsItsRecoveryAndTheLineIsConfirmedInMemory)
{
    StartIn(2018);
    const TWasteCodePtr construction = FirstCode(true), other = FirstCode(false);
    ASSERT_TRUE(construction && other);
    auto line = std::make_shared<TCommunalSorting>();
    line->wastecode = construction;
    TCommunalSortingFrame *editor = Open(line);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), construction->code.text());
    EXPECT_EQ(editor->SaveBeanBtn->text(), S("Zatwierdź"));
    EXPECT_FALSE(editor->FOtherMass->isHidden());

    Retype(editor->FMass, S("2,0"));
    Retype(editor->FRecyclingMass, S("1,0"));
    Retype(editor->FReuseMass, S("0,5"));
    // 1,0 + 0,5 + 0,6 = 2,1, which is more than the mass of 2,0, so the click below is refused.
    Retype(editor->FOtherMass, S("0,6"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(),
              S("Masa nie może być mniejsza od sumy mas recyklingu, ponownego zużycia i innego odzysku"));
    EXPECT_EQ(TopFrameAs<TCommunalSortingFrame>(), editor);
    EXPECT_EQ(saved, 0);
    EXPECT_DOUBLE_EQ(line->mass, 0) << "a refused line is not taken";

    // The sum is now exactly 2,0: a mass equal to its recoveries is accepted, only a smaller one
    // is refused.
    Retype(editor->FOtherMass, S("0,5"));
    // On the radio's mark: the button is wider than its text.
    QAbstractButton *uninhabited = editor->FCommuneKind->button(1);
    QTest::mouseClick(uninhabited, Qt::LeftButton, {}, QPoint(8, uninhabited->height() / 2));
    EXPECT_TRUE(uninhabited->isChecked());
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(saved, 1);
    EXPECT_DOUBLE_EQ(line->mass, 2.0);
    EXPECT_DOUBLE_EQ(line->recycling_mass, 1.0);
    EXPECT_DOUBLE_EQ(line->reuse_mass, 0.5);
    EXPECT_DOUBLE_EQ(line->other_mass, 0.5);
    EXPECT_EQ(line->commune_kind, 1);
    EXPECT_EQ(line->Id, 0) << "nothing is written: the owner's save stores the line";
}

TEST_F(CommunalSorting, ANegativeMassStaysZeroAndAHiddenOtherRecoveryStillCounts)
{
    StartIn(2018);
    const TWasteCodePtr plain = FirstCode(false);
    ASSERT_NE(plain, nullptr);
    auto line = std::make_shared<TCommunalSorting>();
    line->wastecode = plain;
    line->mass = 1.0;
    line->recycling_mass = 0.5;
    // With this code the editor hides the box, but the 0.6 still counts: 0.5 + 0.6 = 1.1 against a
    // mass of 1.0.
    line->other_mass = 0.6;
    TCommunalSortingFrame *editor = Open(line);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->FOtherMass->isHidden());

    // The box stays at 0, so the reuse mass cannot lower the sum of 1.1 and the refusal below
    // still comes.
    Retype(editor->FReuseMass, S("-3"));
    EXPECT_DOUBLE_EQ(editor->FReuseMass->value(), 0);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(),
              S("Masa nie może być mniejsza od sumy mas recyklingu, ponownego zużycia i innego odzysku"));
    // 1,1 just covers the 0.5 and the hidden 0.6.
    Retype(editor->FMass, S("1,1"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(saved, 1);
    EXPECT_DOUBLE_EQ(line->mass, 1.1);
}

} // namespace
