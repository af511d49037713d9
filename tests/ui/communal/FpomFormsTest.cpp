// The metal receipt forms of 2018: the list (11), a form (125) and its items
// (126), opened from the register menu and filled as a user does.
#include "CommunalScreenFixture.h"

#include "BeanElementsUnit.h"
#include "CommunalFields.h"
#include "FpomUnit.h"
#include "LookupEditUnit.h"
#include "UserInput.h"
#include "WarningDialogUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>

namespace {

class FpomForms : public CommunalScreenTest
{
protected:
    TFpomFrame *NewForm()
    {
        TBaseFrame *opened = OpenFromMenu(S("Ewidencja"), S("Skup surowców od ludności"));
        // The notice of the unit of mass comes first; "Wróć" goes on to the list.
        if (auto *notice = dynamic_cast<TWarningDialogFrame *>(opened)) {
            Click(notice->Back);
            opened = form->Navigator().TopFrame();
        }
        auto *list = dynamic_cast<TFpomListFrame *>(opened);
        if (!list) {
            ADD_FAILURE() << (opened ? typeid(*opened).name() : "none") << " " << messages.join(S("; ")).toStdString();
            return nullptr;
        }
        Click(list->AddBeanBtn);
        return TopFrameAs<TFpomFrame>();
    }
    // An item of the code found by `typed`: its mass in kg, its unit price,
    // scrap or another raw material; confirmed.
    void AddItem(TFpomFrame &form, const QString &typed, const QString &kg, const QString &price, bool scrap,
                 const QString &card = {})
    {
        Click(form.WasteGrid->AddBtn);
        auto *item = TopFrameAs<TFpomKeoElementFrame>();
        ASSERT_NE(item, nullptr) << LastMessage().toStdString();
        ChooseInLookup(item->FSearchWastecode, typed, typed, TListChoice::Mouse);
        if (!card.isEmpty())
            EXPECT_EQ(item->FKeo->currentText(), card);
        Retype(item->FReceivedMass, kg);
        Retype(item->FUnitPrice, price);
        // A radio button takes a click on its mark.
        QAbstractButton *kind = item->FMaterial->button(scrap ? 0 : 1);
        QTest::mouseClick(kind, Qt::LeftButton, {}, QPoint(6, kind->height() / 2));
        EXPECT_EQ(item->FMaterial->checkedId(), scrap ? 0 : 1);
        Click(item->SaveBeanBtn);
        ASSERT_EQ(TopFrameAs<TFpomFrame>(), &form) << LastMessage().toStdString();
    }
    QString Form(const QString &columns)
    {
        return CommittedText(S(R"(SELECT %1 FROM "fpom" WHERE "department_id"=200003 AND "deleted"=0 )"
                               R"(ORDER BY "id" DESC ROWS 1)")
                                 .arg(columns));
    }
};

TEST_F(FpomForms, AScrapFormIsNumberedOnItsFirstSaveAndItsNewItemsOfOneCodeShareOneCard)
{
    StartIn(2018);
    TFpomFrame *form = NewForm();
    ASSERT_NE(form, nullptr) << LastMessage().toStdString();
    EXPECT_EQ(form->FNumber->placeholderText(), S("{automatyczne}"));
    Click(form->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Masa musi być większa niż 0"));

    // 12.5 kg at 0.37 zł is 4.625 zł: the half goes to the even grosz.
    AddItem(*form, S("170402"), S("12,5"), S("0,37"), true, S("Nowa karta"));
    AddItem(*form, S("170402"), S("13,5"), S("0,37"), true, S("Nowa karta"));
    EXPECT_TRUE(form->FSumL->text().startsWith(S("26,00 kg"))) << form->FSumL->text().toStdString();
    EXPECT_TRUE(form->FSumL->text().endsWith(S("9,62 zł"))) << form->FSumL->text().toStdString();
    Click(form->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Należy wybrać kontrahenta"));
    ChooseInLookup(form->Contrahent->Search, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);
    Click(form->SaveBeanBtn);
    ASSERT_TRUE(Toasts().contains(S("Pozycja została zapisana"))) << LastMessage().toStdString();
    EXPECT_FALSE(form->FNumber->text().isEmpty());
    const QString id = Form(S(R"("id")"));
    EXPECT_EQ(Form(S(R"(CAST("mass" AS NUMERIC(9, 4)) || '|' || CAST("waste_value" AS NUMERIC(9, 2)) || '|' || )"
                     R"(IIF("number" = '%1', 'tak', 'nie'))")
                       .arg(form->FNumber->text())),
              S("0.0260|9.62|tak"));
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) || '|' || COUNT(DISTINCT "keo_id") || '|' || MIN("type") || '|' || )"
                              R"(CAST(SUM("waste_value") AS NUMERIC(9, 2)) FROM "keo_element" WHERE "fpom_id"=%1 )"
                              R"(AND "deleted"=0)")
                                .arg(id)),
              S("2|1|6|9.62"));
}

TEST_F(FpomForms, AFormFirstSavedWithoutScrapStaysWithoutANumber)
{
    StartIn(2018);
    TFpomFrame *form = NewForm();
    ASSERT_NE(form, nullptr) << LastMessage().toStdString();
    AddItem(*form, S("150101"), S("10"), S("0,25"), false);
    ChooseInLookup(form->Contrahent->Search, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);
    Click(form->SaveBeanBtn);
    ASSERT_TRUE(Toasts().contains(S("Pozycja została zapisana"))) << LastMessage().toStdString();
    EXPECT_EQ(Form(S(R"(COALESCE("number", '') || '|' || CAST("waste_value" AS NUMERIC(9, 2)))")), S("|2.50"));

    // A scrap item added later numbers it no more.
    AddItem(*form, S("170405"), S("4"), S("1,5"), true);
    messages.clear();
    Click(form->SaveBeanBtn);
    EXPECT_TRUE(Toasts().contains(S("Zmiany zostały zapisane"))) << LastMessage().toStdString();
    EXPECT_EQ(Form(S(R"(COALESCE("number", '') || '|' || CAST("waste_value" AS NUMERIC(9, 2)) || '|' || )"
                     R"(CAST("mass" AS NUMERIC(9, 4)))")),
              S("|8.50|0.0140"));
}

} // namespace
