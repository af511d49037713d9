/*
 * Opens stored waste cards and works on their parts through the editor's widgets, then checks the
 * messages shown, the list and the rows of "bdo_kpo_part". Two of the tests go through card 700104
 * and its parts page, page 4 of the pager; the last opens a part editor directly on a part built
 * in memory. The tests start the program before they open anything, and set the answer to a
 * question before the click that raises it.
 */
#include "BdoCardScreenFixture.h"

#include "BdoKpoPartListUnit.h"
#include "BdoKpoPartUnit.h"
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "DialogCodes.h"
#include "GridUtils.h"
#include "UserInput.h"
#include "ZseieChoiseUnit.h"

#include <QFormLayout>
#include <QPushButton>

namespace {

// The sample card of 2021 (16 02 14, 3 Mg) with its parts of 1,2 Mg
// (Poznań) and 0,8 Mg.
class KpoParts : public BdoCardScreenTest
{
protected:
    // A second call gives an editor without the text typed into the first, which is how the first
    // test gets past the refusal and reaches the parts page.
    TBdoKpoPlannedFrame *OpenCard()
    {
        return OpenWithCard<TBdoKpoPlannedFrame>(fnBdoKpoPlannedFrame, StoredKpo(700104));
    }
    // Finds the row by the bean's id, so the order of the list does not matter. Editing and
    // deleting act on the selected row, so this goes before either click.
    static void Select(TBdoKpoPartListFrame &list, int id)
    {
        list.BeanGridClickCell(GridRowOfId(*list.BeanGrid, id), 1);
    }
    // A deleted part keeps its row with "deleted" set to -1, so the count has to filter on 0.
    qint64 LiveParts()
    {
        return Number(S(R"(SELECT COUNT(*) FROM "bdo_kpo_part" WHERE "bdo_kpo_id"=700104 AND "deleted"=0)"));
    }
};

TEST_F(KpoParts, PartsAreOpenedOnlyWithoutUnsavedChangesAndNotFrom2022)
{
    StartAsAdmin(2021);
    TBdoKpoPlannedFrame *editor = OpenCard();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->KpoPager->isTabVisible(4));
    editor->FAdditionalInfo->setFocus();
    TypeText(editor->FAdditionalInfo, S("Partia z przeglądu"));
    editor->KpoPager->setCurrentIndex(4);
    EXPECT_EQ(editor->KpoPager->currentIndex(), 0);
    EXPECT_EQ(Shown(), QStringList{S("Przed przejściem do partii należy zapisać zmiany.")});

    editor = OpenCard();
    ASSERT_NE(editor, nullptr);
    editor->KpoPager->setCurrentIndex(4);
    EXPECT_EQ(editor->KpoPager->currentIndex(), 4);
    EXPECT_EQ(editor->WasteParts->BeanGrid->Model->ShownCount(), 2);

    // The same card in a later period's context has no parts page.
    TContextComboBox *periods = form->Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(S("2022")));
    editor = OpenCard();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->KpoPager->isTabVisible(4));
}

TEST_F(KpoParts, ANewPartTakesTheMassLeftAndPartsAreChangedAndDeleted)
{
    StartAsAdmin(2021);
    TBdoKpoPlannedFrame *editor = OpenCard();
    ASSERT_NE(editor, nullptr);
    editor->KpoPager->setCurrentIndex(4);
    TBdoKpoPartListFrame *parts = editor->WasteParts;

    parts->AddBeanBtn->click();
    auto *part = TopFrameAs<TBdoKpoPartFrame>();
    ASSERT_NE(part, nullptr);
    EXPECT_DOUBLE_EQ(part->FMass->value(), 1.0) << "3 Mg less the 2 Mg of the parts";
    EXPECT_TRUE(part->ZseieGB->isVisibleTo(part)) << "16 02 14 is equipment waste";
    EXPECT_EQ(part->FCommune->currentText(), S("Brak"));
    ChooseInCombo(part->FCommune, S("Poznań (miejska)"));
    // The equipment groups are chosen with the stock of the card's waste code.
    part->ChooseZseieBtn->click();
    ASSERT_NE(TopFrameAs<TZseieChoiseFrame>(), nullptr);
    ASSERT_NE(ZseieChoiseStockCode(), nullptr);
    EXPECT_EQ(ZseieChoiseStockCode()->Id, 3763);
    form->Navigator().CloseChildFrame();
    ASSERT_EQ(TopFrameAs<TBdoKpoPartFrame>(), part);
    part->SaveBeanBtn->click();
    EXPECT_EQ(LiveParts(), 3);
    // The new part's id is not known, so it is found by leaving out the two sample parts. Mass
    // times 10 as an integer avoids depending on how the database prints decimals: 1,0 Mg gives
    // 10, and 2860 is the commune Poznań.
    EXPECT_EQ(Text(S(R"(SELECT CAST("mass" * 10 AS INTEGER) || '|' || "commune_id" FROM "bdo_kpo_part" )"
                     R"(WHERE "bdo_kpo_id"=700104 AND "id" NOT IN (700121, 700122))")),
              S("10|2860"));
    EXPECT_EQ(parts->BeanGrid->Model->ShownCount(), 3);

    // The card's mass is all in parts now: a new one starts at 0, which is refused.
    form->Navigator().CloseChildFrame();
    parts->AddBeanBtn->click();
    part = TopFrameAs<TBdoKpoPartFrame>();
    ASSERT_NE(part, nullptr);
    EXPECT_DOUBLE_EQ(part->FMass->value(), 0.0);
    messages.clear();
    part->SaveBeanBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Masa musi być większa niż 0")});
    // A negative mass stays as typed and is refused with its reason.
    TypeOverNumber(part->FMass, S("-2"));
    EXPECT_EQ(part->FMass->text(), S("-2"));
    messages.clear();
    part->SaveBeanBtn->click();
    EXPECT_EQ(Shown(),
              QStringList{S("Wartości „-2” nie można tu wpisać: najmniejsza dopuszczalna wartość to 0,0000.")});
    EXPECT_EQ(part->FMass->text(), S("-2"));
    EXPECT_EQ(LiveParts(), 3);
    form->Navigator().CloseChildFrame();

    // "Brak" takes the commune away.
    Select(*parts, 700121);
    parts->EditBeanBtn->click();
    part = TopFrameAs<TBdoKpoPartFrame>();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->FCommune->currentText(), S("Poznań (miejska)"));
    ChooseInCombo(part->FCommune, S("Brak"));
    part->SaveBeanBtn->click();
    // A commune taken away is stored as NULL; COALESCE turns it into a word, so a leftover id such
    // as 2860 would show up as a difference.
    EXPECT_EQ(Text(S(R"(SELECT COALESCE(CAST("commune_id" AS VARCHAR(10)), 'brak') FROM "bdo_kpo_part" )"
                     R"(WHERE "id"=700121)")),
              S("brak"));
    form->Navigator().CloseChildFrame();

    Select(*parts, 700122);
    messages.clear();
    // The reply has to be in place before the click, which asks the question and deletes the part
    // in one go.
    answers = {mrYes};
    parts->DeleteBeanBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Czy na pewno usunąć zaznaczoną partię?")});
    EXPECT_EQ(Number(S(R"(SELECT "deleted" FROM "bdo_kpo_part" WHERE "id"=700122)")), -1);
    EXPECT_EQ(toasts.last(), S("Partia została usunięta"));
    EXPECT_EQ(parts->BeanGrid->Model->ShownCount(), 2);
}

TEST_F(KpoParts, APartOfOtherWasteHasNoZseieGroup)
{
    StartAsAdmin(2021);
    // No list stands behind this part: it holds just its card and a mass of 1, enough to pass the
    // mass rule when it is saved.
    auto part = std::make_shared<TBdoKpoPart>();
    part->bdo_kpo = StoredKpo(700101);
    part->mass = 1;
    auto *editor = OpenWithCard<TBdoKpoPartFrame>(fnBdoKpoPartFrame, part);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->ZseieGB->isVisibleTo(editor)) << "15 01 01 is no equipment waste";
    editor->SaveBeanBtn->click();
    EXPECT_EQ(
        Text(S(R"(SELECT IIF("zseie_id" IS NULL, 'brak', 'jest') FROM "bdo_kpo_part" WHERE "bdo_kpo_id"=700101)")),
        S("brak"));
}

} // namespace
