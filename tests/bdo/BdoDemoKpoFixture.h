#pragma once

// The program's KPO facades run against the sandbox's demo data, storing into
// a fresh database copy: the current department is the demo company's first
// place of business (the sender), a second department its other one (the
// receiver); the company carries the waste itself. One waste code is in the
// catalogue as 15 01 01. Information messages are collected.

#include "../data/BasicsFixture.h"

#include "ApplicationSettingsUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "BdoDemoSandbox.h"
#include "BdoRestBaseUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "CompanyServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "MainServicesUnit.h"
#include "TestFolders.h"

class TBdoDemoKpoTest : public BasicsTest
{
protected:
    TBdoDemoKpoTest()
    {
        EXPECT_TRUE(sandbox.Start());
        sandbox.LoadState(TBdoSandbox::DemoState());
        TSettings &settings = CreateSettings();
        settings.DataFolder = folder.Path();
        settings.BdoApiAddress = sandbox.BaseAddress();
        MainServices().ShowInfo = [this](const QString &text) { messages << text; };
        MainServices().DBIsConnected = [] { return true; };
        InstallCompanyServices();
        InstallContrahentServices();

        Context().CurrentCompany->bdo_id = BdoSandboxDemo::CompanyId;
        Context().CurrentDepartment->bdo_id = BdoSandboxDemo::Eup1;
        Context().CurrentDepartment->name = QStringLiteral("Zakład główny");
        receiverPlace = std::make_shared<TDepartment>();
        receiverPlace->Id = DepartmentRow();
        receiverPlace->bdo_id = BdoSandboxDemo::Eup2;
        receiverPlace->name = QStringLiteral("Magazyn odpadów");
        wasteCode = std::make_shared<TWasteCode>();
        wasteCode->Id = int(db.Scalar(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"wastecode\" ORDER BY \"id\"")));
        wasteCode->code = QStringLiteral("15 01 01");
        CachedWasteCodeList().push_back(wasteCode);

        PointAtSandbox(BdoAuthBFInstance().Rest());
        PointAtSandbox(BdoApiSearchBFInstance().Rest());
        BdoAuthBFInstance().SetStore(&store);
        // BDO's ids of the catalogue, as the program takes them from BDO.
        SeedDictionaryIds();
    }
    // BDO's ids of the catalogue rows held (again after more were read), and
    // what that asked of the sandbox forgotten.
    void SeedDictionaryIds()
    {
        SeedSandboxDictionaryIds(BdoAuthBFInstance().RequestEupToken(BdoSandboxDemo::Eup1, BdoSandboxDemo::ClientId,
                                                                     BdoSandboxDemo::ClientSecret));
        sandbox.ClearRequests();
    }
    ~TBdoDemoKpoTest() override
    {
        BdoAuthBFInstance().SetStore(nullptr);
        ResetMainServices();
        UninstallContrahentServices();
        UninstallCompanyServices();
    }

    // Short waits, so that time-outs and resends stay quick.
    void PointAtSandbox(TBdoRestBase &rest, int receiveTimeout = 2000) const
    {
        rest.Client().ConnectTimeout = 5000;
        rest.Client().SendTimeout = 5000;
        rest.Client().ReceiveTimeout = receiveTimeout;
        rest.Client().RateLimitWait = 1;
    }

    QString Log() const { return QString::fromUtf8(folder.ReadFile(QStringLiteral("tavorin.log"))); }

    TTestFolder folder;
    TBdoSandbox sandbox;
    QStringList messages;
    TBdoDemoAuthStore store;
    TDepartmentPtr receiverPlace;
    TWasteCodePtr wasteCode;
};
