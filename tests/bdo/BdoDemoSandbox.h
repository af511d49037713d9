#pragma once

// What runs of the program's BDO facades against the sandbox's demo data
// share, in the tests and the benchmarks: the user's API key of the demo
// company as the token service reads it, and the demo company's KPO cards as
// BDO holds them.

#include "BdoApiAuthBFUnit.h"
#include "BdoSandbox.h"
#include "BdoSandboxDictionary.h"
#include "BeansCompanies.h"
#include "DataUnit.h"

#include <QJsonObject>

// The demo key for the current company, with every department open to the user.
class TBdoDemoAuthStore : public IBdoAuthStore
{
public:
    // Off: the user has no key.
    bool withKey = true;

    int CurrentCompanyId() override { return WorkingContext().CurrentCompany->Id; }
    std::optional<TBdoPlace> CurrentDepartment() override
    {
        const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
        return TBdoPlace{department->Id, department->bdo_id, department->name};
    }
    bool UserHasAllUnitPermission() override { return true; }
    std::vector<TBdoCredentials> ListUserBdoCredentials() override
    {
        if (!withKey)
            return {};
        return {{WorkingContext().CurrentCompany->Id, BdoSandboxDemo::ClientId, BdoSandboxDemo::ClientSecret}};
    }
    std::vector<TBdoPermissionRecord> ListUserPermissions() override { return {}; }
};

// A KPO card of the demo company: sent from its first place of business to
// its second, carried by the company itself, of waste code 15 01 01. A
// planned card has no number and no transport yet. `planned` is BDO's text of
// the planned transport time, `modified` that of the last change.
inline QJsonObject DemoKpoCard(const QString &kpoId, const QString &number, int status, const QString &planned,
                               const QString &modified, double mass = 1.5)
{
    return {{QStringLiteral("kpoId"), kpoId},
            {QStringLiteral("cardStatusId"), status},
            {QStringLiteral("cardNumber"), status == 1 ? QString() : number},
            {QStringLiteral("year"), planned.left(4).toInt()},
            {QStringLiteral("senderCompanyId"), BdoSandboxDemo::CompanyId},
            {QStringLiteral("senderEupId"), BdoSandboxDemo::Eup1},
            {QStringLiteral("carrierCompanyId"), BdoSandboxDemo::CompanyId},
            {QStringLiteral("receiverCompanyId"), BdoSandboxDemo::CompanyId},
            {QStringLiteral("receiverEupId"), BdoSandboxDemo::Eup2},
            {QStringLiteral("wasteCodeId"), kSandboxCode150101},
            {QStringLiteral("vehicleRegNumber"), QStringLiteral("WA 12345")},
            {QStringLiteral("plannedTransportTime"), planned},
            {QStringLiteral("realTransportTime"), status == 1 ? QJsonValue() : QJsonValue(planned)},
            {QStringLiteral("wasteMass"), mass},
            {QStringLiteral("additionalInfo"), QString()},
            {QStringLiteral("wasteCodeExtended"), false},
            {QStringLiteral("wasteCodeExtendedDescription"), QString()},
            {QStringLiteral("hazardousWasteReclassification"), false},
            {QStringLiteral("hazardousWasteReclassificationDescription"), QString()},
            {QStringLiteral("wasteProcessId"), QJsonValue()},
            {QStringLiteral("certificateNumberAndBoxNumbers"), QString()},
            {QStringLiteral("isWasteGenerating"), false},
            {QStringLiteral("kpoLastModifiedAt"), modified}};
}
