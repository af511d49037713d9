#pragma once

// The register-card requests against the sandbox: the demo company's first
// place of business as the current department, a period of 2026, the
// catalogues the entries name and the demo tokens of both places.

#include "BdoJsonKeys.h"
#include "BdoRequestChecks.h"
#include "BdoSandboxFixture.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"

#include <QJsonDocument>
#include <QJsonObject>

// The register cards' paths as the sandbox records them (after "api/").
inline const QString kKeoPath = QStringLiteral("WasteRegister/WasteRecordCard/v1/Keo/");
inline const QString kKeokPath = QStringLiteral("WasteRegister/MunicipalWasteRecordCard/v1/Keok");
inline const QString kKezsPath = QStringLiteral("WasteRegister/ElectronicWasteRecordCard/v1/Kezs/");
inline const QString kKezsGroupPath = kKezsPath + QStringLiteral("KezsEquipmentGroupCard/");

class TBdoRegisterTest : public TBdoSandboxTest
{
protected:
    void SetUp() override
    {
        TBdoSandboxTest::SetUp();
        token = DemoSandboxToken(demo::Eup1);
        otherToken = DemoSandboxToken(demo::Eup2);
        ASSERT_FALSE(token.isEmpty());
        department = std::make_shared<TDepartment>();
        department->bdo_id = demo::Eup1;
        period = std::make_shared<TPeriod>();
        period->period_name = QStringLiteral("2026");
        WorkingContext().CurrentDepartment = department;
        WorkingContext().CurrentPeriod = period;
        wasteCode = std::make_shared<TWasteCode>();
        wasteCode->Id = 1;
        wasteCode->code = QStringLiteral("15 01 01");
        CachedWasteCodeList().push_back(wasteCode);
        recovery = std::make_shared<TRecyclingMethod>();
        recovery->Id = 4105;
        recovery->symbol = QStringLiteral("R5");
        CachedRecyclingMethodList().push_back(recovery);
        disposal = std::make_shared<TDisposalMethod>();
        disposal->Id = 4203;
        disposal->symbol = QStringLiteral("D3");
        CachedDisposalMethodList().push_back(disposal);
        country = std::make_shared<TBdoCountry>();
        country->Id = 3546;
        country->name = QStringLiteral("Austria");
        CachedList<TBdoCountry>(clkBdoCountries).push_back(country);
        // BDO's ids, as the program takes them from the sandbox's dictionaries.
        SeedSandboxDictionaryIds(token);
        ASSERT_EQ(wasteCode->bdo_id, TBdoSandbox::WasteCodeId(QStringLiteral("15 01 01")));
        commune = std::make_shared<TCommune>();
        commune->teryt = QStringLiteral("1465011");
    }
    void TearDown() override
    {
        EXPECT_EQ(EmptyIdMembers(sandbox.Requests()), QStringList()) << "an absent id goes as null";
        WorkingContext() = TWorkingContext();
        CachedWasteCodeList().clear();
        CachedRecyclingMethodList().clear();
        CachedDisposalMethodList().clear();
        ClearCachedList(clkBdoCountries);
        TBdoSandboxTest::TearDown();
    }

    TSandboxRequest LastRequest() const { return sandbox.Requests().last(); }
    static QJsonObject JsonOf(const QString &body) { return QJsonDocument::fromJson(body.toUtf8()).object(); }
    // The requests that reached the sandbox since the last call.
    int SentSinceLast()
    {
        const int sent = int(sandbox.Requests().size());
        const int since = sent - m_counted;
        m_counted = sent;
        return since;
    }

    // A text with what JSON must escape: a line break, quotes, a backslash, a tab.
    static QString AwkwardText() { return QStringLiteral("Linia 1\nLinia 2: \"cytat\" C:\\dane\tkoniec"); }

    QString token;
    QString otherToken;
    TDepartmentPtr department;
    TPeriodPtr period;
    TWasteCodePtr wasteCode;
    TRecyclingMethodPtr recovery;
    TDisposalMethodPtr disposal;
    TBdoCountryPtr country;
    TCommunePtr commune;

private:
    int m_counted = 0;
};
