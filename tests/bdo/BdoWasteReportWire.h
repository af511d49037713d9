#pragma once

// The annual report's requests against the sandbox: the demo key's report of
// the active period with its token, a section I record of the demo company's
// first place of business, the waste code the entries name and the PKD
// codes of BDO's dictionary.

#include "BdoJsonKeys.h"
#include "BdoRestWasteReportUnit.h"
#include "BdoSandboxFixture.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A code of BDO's PKD dictionary as the sandbox holds it.
inline QJsonObject SandboxPkd(int id, const QString &symbol, const QString &description)
{
    return {{QStringLiteral("pkd_id"), id},
            {QStringLiteral("symbol"), symbol},
            {QStringLiteral("description"), description}};
}

// The place of business the demo company's first EUP is in the sandbox.
inline QJsonObject SandboxAssignedEup(const QString &registryNumber)
{
    return {{QStringLiteral("eupId"), BdoSandboxDemo::Eup1},
            {QStringLiteral("eupName"), QStringLiteral("Zakład główny")},
            {QStringLiteral("identificationNumber"), registryNumber},
            {QStringLiteral("htmlAddress"), QStringLiteral("ul. Zielona 7")},
            {QStringLiteral("formattedAddress"), QStringLiteral("ul. Zielona 7, 00-950 Warszawa")}};
}

class TBdoWasteReportWireTest : public TBdoSandboxTest
{
protected:
    void SetUp() override
    {
        TBdoSandboxTest::SetUp();
        QuickTimeouts(rest);
        SetYear(2021);
        office = std::make_shared<TAddress>();
        office->Id = 4245;
        office->name = QStringLiteral("Urząd Marszałkowski Województwa Mazowieckiego");
        office->bdo_id = QStringLiteral("unit-14");
        sandbox.AddAdministrationUnit(office->bdo_id, QStringLiteral("Urzad Marszalkowski Wojewodztwa Mazowieckiego"));
        sandbox.AddPkd(
            SandboxPkd(381, QStringLiteral("38.11.Z"), QStringLiteral("Zbieranie odpadów innych niż niebezpieczne")));
        sandbox.AddPkd(SandboxPkd(382, QStringLiteral("38.21.Z"), QStringLiteral("Obróbka i usuwanie odpadów")));
        wasteCode = std::make_shared<TWasteCode>();
        wasteCode->Id = 3001;
        wasteCode->code = QStringLiteral("15 01 01");
        CachedWasteCodeList().push_back(wasteCode);
        SeedSandboxDictionaryIds(DemoSandboxToken(demo::Eup1));
        department = std::make_shared<TDepartment>();
        department->Id = 199999;
        department->bdo_id = demo::Eup1;
        department->bdo_number = QStringLiteral("000012345");

        report = std::make_shared<TBdoWasteReport>();
        report->period = period;
        report->administration = office;
        report->email = QStringLiteral("biuro@eko.pl");
        report->phone = QStringLiteral("22 100 20 30");
        const auto token = rest.GenerateNewReportToken(*report, demo::ClientId, demo::ClientSecret);
        ASSERT_EQ(token->Status, bsDone) << token->Message.toStdString();
        report->report_access_token = token->Value;
        report->bdo_id = sandbox.WasteReports().last().value("reportId").toString();

        place = std::make_shared<TBdoWasteReportDepartment>();
        place->report = report;
        place->department = department;
        report->departments.push_back(place);
    }
    void TearDown() override
    {
        WorkingContext() = TWorkingContext();
        CachedWasteCodeList().clear();
        TBdoSandboxTest::TearDown();
    }

    // The active period.
    void SetYear(int year)
    {
        period = std::make_shared<TPeriod>();
        period->Id = year;
        period->period_name = QString::number(year);
        WorkingContext().CurrentPeriod = period;
    }
    // The report endpoint of the active year's service.
    QString Endpoint(const QString &path) const { return TBdoSandbox::WasteReportEndpoint(PeriodYear(*period), path); }
    TSandboxRequest LastRequest() const { return sandbox.Requests().last(); }

    // The place sent to BDO, as section XI and XII records need it.
    void SendPlace() { ASSERT_EQ(rest.CreateAssignedEup(*place).Status, bsDone); }
    TBdoWasteReportDepartmentSection11Ptr SentSectionXI()
    {
        SendPlace();
        auto record = std::make_shared<TBdoWasteReportDepartmentSection11>();
        record->report_department = place;
        EXPECT_EQ(rest.CreateSectionXIDepartment(*record).Status, bsDone);
        return record;
    }
    TBdoWasteReportSection11ProducedPtr Produced(const TBdoWasteReportDepartmentSection11Ptr &record) const
    {
        auto entry = std::make_shared<TBdoWasteReportSection11Produced>();
        entry->section_xi_department = record;
        entry->wastecode = wasteCode;
        entry->stream_type = 0; // not sent: every produced entry is other waste
        entry->mass = 12.5;
        entry->dry_mass = 0.0125;
        return entry;
    }

    TBdoRestWasteReport rest;
    TPeriodPtr period;
    TAddressPtr office;
    TWasteCodePtr wasteCode;
    TDepartmentPtr department;
    TBdoWasteReportPtr report;
    TBdoWasteReportDepartmentPtr place;
};
