#include "ScreenFixture.h"

#include "BeansCompanies.h"
#include "ContrahentDecisionUnit.h"
#include "DataUtils.h"
#include "DecisionBFUnit.h"
#include "DecisionUnit.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace {

class PermitScreens : public ScreenTest
{
protected:
    TDecisionFrame *OpenNewPermit()
    {
        auto *list =
            dynamic_cast<TDecisionListFrame *>(OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Decyzje")));
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        list->AddBeanBtn->click();
        return TopFrameAs<TDecisionFrame>();
    }
};

} // namespace

TEST_F(PermitScreens, AUserWithoutTheCompanyRightCannotAddOrSavePermits)
{
    AddUser(6102, QStringLiteral("jan"), QStringLiteral("Jan!2024"), false,
            QStringLiteral(R"("company_permission"=0)"));
    StartAs(QStringLiteral("jan"), QStringLiteral("Jan!2024"));
    auto *list = dynamic_cast<TDecisionListFrame *>(OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Decyzje")));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->AddBeanBtn->isEnabled());
    // Called anyway, the action refuses.
    list->AddBeanBtnClick();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Nie masz uprawnień aby dodawać decyzje.")))
        << messages.last().toStdString();
    EXPECT_EQ(TopFrameAs<TDecisionFrame>(), nullptr);
}

TEST_F(PermitScreens, APermitIsAddedFromTheListAndStoredWithItsStorageLimit)
{
    AddUser(6101, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
    StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    TDecisionFrame *editor = OpenNewPermit();
    ASSERT_NE(editor, nullptr);

    // The rules in their order: the sign first, then the start of validity.
    editor->SaveBeanBtn->click();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Należy wprowadzić znak decyzji")))
        << messages.last().toStdString();
    SetTextEditText(editor->SignEdit, QStringLiteral("OŚ-IV.6233.7.2024"));
    SetDateEditValue(editor->FromDateEdit, QDate());
    editor->SaveBeanBtn->click();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Należy wybrać datę początku obowiązywania decyzji")))
        << messages.last().toStdString();
    SetDateEditValue(editor->FromDateEdit, QDate(2024, 1, 15));
    SetDateEditValue(editor->ExpireDateEdit, QDate(2024, 1, 10));
    editor->SaveBeanBtn->click();
    EXPECT_TRUE(messages.last().endsWith(
        QStringLiteral("Data końca ważności decyzji musi być późniejsza niż data początku ważności")))
        << messages.last().toStdString();
    // Refused: nothing stored (the database is read only after the last action).
    EXPECT_EQ(editor->Bean()->Id, 0);

    SetDateEditValue(editor->ExpireDateEdit, QDate(2034, 1, 14));
    // A storage limit of a warehouse; a second one for the same warehouse is refused.
    editor->WarehouseGrid->AddBtn->click();
    auto *limit = TopFrameAs<TDecisionWarehouseFrame>();
    ASSERT_NE(limit, nullptr);
    limit->WarehouseCombo->setCurrentIndex(0);
    limit->YearLimitEdit->setValue(800);
    limit->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TDecisionFrame>(), editor);
    editor->WarehouseGrid->AddBtn->click();
    limit = TopFrameAs<TDecisionWarehouseFrame>();
    ASSERT_NE(limit, nullptr);
    limit->WarehouseCombo->setCurrentIndex(0);
    limit->SaveBeanBtn->click();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Dany magazyn został już wprowadzony")))
        << messages.last().toStdString();
    answers << mrNo; // leave the refused limit unsaved
    limit->CloseBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TDecisionFrame>(), editor);

    editor->SaveBeanBtn->click();
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT COUNT(*) FROM "decision" WHERE "sign"='OŚ-IV.6233.7.2024' AND )"
                                    R"("department_id"=199999 AND "from_date"='2024-01-15' AND "kind"=0)")),
              1);
    EXPECT_EQ(
        Number(QStringLiteral(R"(SELECT COUNT(*) FROM "decision_warehouse" w JOIN "decision" d ON )"
                              R"(d."id"=w."decision_id" WHERE d."sign"='OŚ-IV.6233.7.2024' AND w."year_limit"=800 )"
                              R"(AND w."date_from"='2024-01-15')")),
        1);
}

// The contractor editor opens a contractor's permit by number; a group chosen
// in the code editor becomes the group's codes.
TEST_F(PermitScreens, AContractorPermitsGroupCodeBecomesEveryCodeOfTheGroup)
{
    AddUser(6103, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
    StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    auto decision = std::make_shared<TDecision>();
    decision->contrahent = std::make_shared<TContrahent>();
    decision->contrahent->Id = 205030;
    MainServices().OpenChildFrame(fnContrahentDecisionFrame);
    auto *permit = TopFrameAs<TContrahentDecisionFrame>();
    ASSERT_NE(permit, nullptr);
    permit->ShowBean(decision);
    SetTextEditText(permit->SignEdit, QStringLiteral("GO.6233.12.2022"));
    permit->CodeGrid->AddBtn->click();
    auto *code = TopFrameAs<TContrahentDecisionElementFrame>();
    ASSERT_NE(code, nullptr);
    code->WasteCodeCombo->setCurrentIndex(code->WasteCodeCombo->findText(QStringLiteral("15 01")));
    code->SaveBeanBtn->click();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Należy zaznaczyć rodzaj decyzji")))
        << messages.last().toStdString();
    code->findChildren<QCheckBox *>().value(0)->setChecked(true);
    code->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TContrahentDecisionFrame>(), permit);
    permit->SaveBeanBtn->click();
    // The contractor's save stores the permit with its codes.
    RunInWriteTransaction([&] { TDecisionDB().StoreDecision(decision); });
    const qint64 group = Number(QStringLiteral(R"(SELECT COUNT(*) FROM "wastecode" w WHERE w."level"=2 AND )"
                                               R"(w."code" STARTING WITH '15 01 ')"));
    EXPECT_GT(group, 5);
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT COUNT(*) FROM "decision_element" e JOIN "decision" d ON )"
                                    R"(d."id"=e."decision_id" WHERE d."contrahent_id"=205030 AND e."collect"=-1)")),
              group);
}
