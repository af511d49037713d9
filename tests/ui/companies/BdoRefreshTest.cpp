#include "BdoLinkTestFixture.h"

#include "BaseProgressUnit.h"
#include "BeanEditUnit.h"
#include "CompanyListUnit.h"
#include "TestText.h"

#include <QAction>
#include <QPushButton>

namespace {

// Names of BDO firms and places kept here, fetched again from the sandbox.
class BdoNameRefresh : public BdoLinkTest
{
protected:
    void SetUp() override
    {
        BdoLinkTest::SetUp();
        Execute({S(R"(INSERT INTO "bdo_company" ("id", "company_id", "registration_number", "name", "deleted") )"
                   R"(VALUES (250001, '%1', '000098765', 'RECYKL-POL (dawna nazwa)', 0))")
                     .arg(BdoRows::RecyklPolId),
                 S(R"(INSERT INTO "bdo_company" ("id", "company_id", "registration_number", "name", "deleted") )"
                   R"(VALUES (250002, 'f0000000-0000-4000-8000-000000000404', '000000404', 'Firma wykreślona', 0))"),
                 S(R"(INSERT INTO "bdo_department" ("id", "company_id", "eup_id", )"
                   R"("registration_number", "name", "deleted") VALUES (250011, '%1', '%2', '000098765', )"
                   R"('Kalisz (dawna nazwa)', 0))")
                     .arg(BdoRows::RecyklPolId, BdoRows::KaliszEup)});
    }
    TCompanyListFrame *OpenList()
    {
        StartAsAdmin();
        return dynamic_cast<TCompanyListFrame *>(OpenFromMenu(S("Firma"), S("Firmy")));
    }
};

TEST_F(BdoNameRefresh, TheFirmsNamesAreFetchedAgainAndAFirmBdoDoesNotKnowIsLogged)
{
    TCompanyListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->RefreshNamesBtn->isEnabled());
    list->Firm1->trigger();
    auto *progress = TopFrameAs<TBaseProgressFrame>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->TaskBeans().size(), 2u);
    progress->SaveBeanBtn->click();
    EXPECT_EQ(Text(S(R"(SELECT "name" FROM "bdo_company" WHERE "id"=250001)")),
              S("RECYKL-POL Odzysk Surowców Sp. z o.o."));
    EXPECT_EQ(Text(S(R"(SELECT "name" FROM "bdo_company" WHERE "id"=250002)")), S("Firma wykreślona"));
    EXPECT_EQ(progress->LogLines(),
              (QStringList{S("Błąd pobierania danych firmy 000000404"), S("Zadanie zostało zakończone")}));
}

TEST_F(BdoNameRefresh, AFailedCallIsLoggedAsAnErrorAndChangesNothing)
{
    TCompanyListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    sandbox.Fault(S("WasteRegister/v1/Search/geteupbyid"), TSandboxFault::Http500, 1);
    list->LdCheckKeoMenu->trigger();
    auto *progress = TopFrameAs<TBaseProgressFrame>();
    ASSERT_NE(progress, nullptr);
    progress->SaveBeanBtn->click();
    EXPECT_EQ(Text(S(R"(SELECT "name" FROM "bdo_department" WHERE "id"=250011)")), S("Kalisz (dawna nazwa)"));
    ASSERT_EQ(progress->LogLines().size(), 2);
    EXPECT_TRUE(progress->LogLines()[0].startsWith(S("Błąd pobierania danych MPD 000098765: Błąd pobierania danych z BDO:")))
        << progress->LogLines()[0].toStdString();

    // Run again without a failure, the place takes BDO's name.
    progress->CloseBeanBtn->click();
    list->LdCheckKeoMenu->trigger();
    progress = TopFrameAs<TBaseProgressFrame>();
    ASSERT_NE(progress, nullptr);
    progress->SaveBeanBtn->click();
    EXPECT_EQ(Text(S(R"(SELECT "name" FROM "bdo_department" WHERE "id"=250011)")), S("Zakład przetwarzania Kalisz"));
}

TEST_F(BdoNameRefresh, NothingMirroredOpensNothing)
{
    Execute({S(R"(UPDATE "bdo_company" SET "deleted"=-1)")});
    TCompanyListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    list->Firm1->trigger();
    EXPECT_EQ(messages.value(0), S("4: Brak firm do aktualizacji"));
    EXPECT_EQ(TopFrameAs<TBaseProgressFrame>(), nullptr);
}

TEST_F(BdoNameRefresh, WithoutTheCompanyRightTheRefreshIsDisabledAndRefused)
{
    StartAs(S("jan"), S("Jan-2026!"));
    PointBdoServicesAt(sandbox);
    auto *list = dynamic_cast<TCompanyListFrame *>(OpenFromMenu(S("Firma"), S("Firmy")));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->RefreshNamesBtn->isEnabled());
    RunButtonHandler([list] { list->Firm1Click(); });
    EXPECT_EQ(messages, QStringList{S("4: Nie masz uprawnień aby zmieniać dane firm i oddziałów.")});
    EXPECT_EQ(TopFrameAs<TBaseProgressFrame>(), nullptr);
}

} // namespace
