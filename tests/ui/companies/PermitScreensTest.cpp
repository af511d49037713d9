#include "ScreenFixture.h"

#include "BeansCompanies.h"
#include "ContrahentDecisionUnit.h"
#include "DataUtils.h"
#include "DecisionBFUnit.h"
#include "DecisionUnit.h"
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
