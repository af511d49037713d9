#pragma once

#include <QString>

// The company permission of the logged-in user: adding, changing and
// deleting companies, departments and their BDO links. Administrators have it.
bool HasCompanyPermission();
// Raises the refusal (a user error) without the permission: an action the
// screen shows disabled refuses when it is called anyway.
void RequireCompanyPermission(const QString &refusal);

// The texts of the refusals.
inline const QString kNoRightToAddCompanies = QStringLiteral("Nie masz uprawnień aby dodawać firmy.");
inline const QString kNoRightToAddDepartments = QStringLiteral("Nie masz uprawnień aby dodawać oddziały.");
inline const QString kNoRightToSave = QStringLiteral("Nie masz uprawnień aby zmieniać dane firm i oddziałów.");
inline const QString kNoRightToDeleteCompanies = QStringLiteral("Nie masz uprawnień aby usuwać firmy.");
inline const QString kNoRightToDeleteDepartments = QStringLiteral("Nie masz uprawnień aby usuwać oddziały.");
