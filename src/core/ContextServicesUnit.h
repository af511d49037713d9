#pragma once

#include "BeanBase.h"
#include "ServiceHookUnit.h"

#include <QStringList>
#include <functional>

// What the start-up and the working context need of the company, alert,
// register and fee layers. The layer that owns an operation sets its hook;
// until then it is an uninstalled hook (ServiceHookUnit.h): a call logs its
// name and answers "nothing": no data, nothing to do.
struct TContextServices
{
    // Every hook uninstalled (set in ContextServicesUnit.cpp, as TMainServices's).
    TContextServices();

    // Fills the company from its row, with its persons.
    std::function<void(TCompany &)> LoadCompany;
    // Fills the department from its row, with its car numbers and persons.
    std::function<void(TDepartment &)> LoadDepartment;
    // Makes the three the database defaults (the others of their tables not).
    std::function<void(int companyId, int departmentId, int periodId)> StoreDefaultSelection;
    // Recounts every alert of the current department and shows them.
    std::function<void()> RefreshAllAlerts;

    // The stock of an electrical-equipment category for a waste code in a
    // department at a date.
    std::function<double(const TDepartment &, const TWasteCode &, const QDate &, const TZseie &)> ZseieStockAt;

    // Questions of the left menus about the current department and period.
    std::function<bool()> HasLocalKpoCards;
    std::function<bool()> HasTransportKpoCards;
    std::function<int()> CountLocalCommunalCards;

    // The start-up dictionaries read by later layers, in the order the
    // start-up loads them; each fills its own program-wide list.
    std::function<void()> LoadRecyclingMethods;
    std::function<void()> LoadDisposalMethods;
    std::function<void()> LoadWasteCodes;
    std::function<void()> LoadZseieCategories;
    std::function<void()> LoadGtuCodes;
    std::function<void()> LoadMobileFuels;
    std::function<void()> LoadMobileEngines;
    std::function<void()> LoadCauldronKinds;
    std::function<void()> LoadFeeRainwaterKinds;
    std::function<void()> LoadSubstanceGroups;
    std::function<void()> LoadSludgeSubstances;
    std::function<void()> LoadPoultryKinds;
    std::function<void()> LoadPlantProcessingTypes;

    // The decree lists of a code of the catalogue, read on first use (sets Loaded).
    std::function<void(TWasteCode &)> LoadWasteCodeDecrees;
};

TContextServices &ContextServices();
// Back to the defaults (tests).
void ResetContextServices();
// The hooks of ContextServices() nothing has installed, by name: the
// program's start installs every one.
QStringList UninstalledContextHooks();
