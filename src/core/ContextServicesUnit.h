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
    // Fills the company from its row, with its persons.
    std::function<void(TCompany &)> LoadCompany = TUninstalledHook{"ContextServices.LoadCompany"};
    // Fills the department from its row, with its car numbers and persons.
    std::function<void(TDepartment &)> LoadDepartment = TUninstalledHook{"ContextServices.LoadDepartment"};
    // Makes the three the database defaults (the others of their tables not).
    std::function<void(int companyId, int departmentId, int periodId)> StoreDefaultSelection =
        TUninstalledHook{"ContextServices.StoreDefaultSelection"};
    // Recounts every alert of the current department and shows them.
    std::function<void()> RefreshAllAlerts = TUninstalledHook{"ContextServices.RefreshAllAlerts"};

    // The stock of an electrical-equipment category for a waste code in a
    // department at a date.
    std::function<double(const TDepartment &, const TWasteCode &, const QDate &, const TZseie &)> ZseieStockAt =
        TUninstalledHook{"ContextServices.ZseieStockAt"};

    // Questions of the left menus about the current department and period.
    std::function<bool()> HasLocalKpoCards = TUninstalledHook{"ContextServices.HasLocalKpoCards"};
    std::function<bool()> HasTransportKpoCards = TUninstalledHook{"ContextServices.HasTransportKpoCards"};
    std::function<int()> CountLocalCommunalCards = TUninstalledHook{"ContextServices.CountLocalCommunalCards"};

    // The start-up dictionaries read by later layers, in the order the
    // start-up loads them; each fills its own program-wide list.
    std::function<void()> LoadRecyclingMethods = TUninstalledHook{"ContextServices.LoadRecyclingMethods"};
    std::function<void()> LoadDisposalMethods = TUninstalledHook{"ContextServices.LoadDisposalMethods"};
    std::function<void()> LoadWasteCodes = TUninstalledHook{"ContextServices.LoadWasteCodes"};
    std::function<void()> LoadZseieCategories = TUninstalledHook{"ContextServices.LoadZseieCategories"};
    std::function<void()> LoadGtuCodes = TUninstalledHook{"ContextServices.LoadGtuCodes"};
    std::function<void()> LoadMobileFuels = TUninstalledHook{"ContextServices.LoadMobileFuels"};
    std::function<void()> LoadMobileEngines = TUninstalledHook{"ContextServices.LoadMobileEngines"};
    std::function<void()> LoadCauldronKinds = TUninstalledHook{"ContextServices.LoadCauldronKinds"};
    std::function<void()> LoadFeeRainwaterKinds = TUninstalledHook{"ContextServices.LoadFeeRainwaterKinds"};
    std::function<void()> LoadSubstanceGroups = TUninstalledHook{"ContextServices.LoadSubstanceGroups"};
    std::function<void()> LoadSludgeSubstances = TUninstalledHook{"ContextServices.LoadSludgeSubstances"};
    std::function<void()> LoadPoultryKinds = TUninstalledHook{"ContextServices.LoadPoultryKinds"};
    std::function<void()> LoadPlantProcessingTypes = TUninstalledHook{"ContextServices.LoadPlantProcessingTypes"};

    // The decree lists of a code of the catalogue, read on first use (sets Loaded).
    std::function<void(TWasteCode &)> LoadWasteCodeDecrees = TUninstalledHook{"ContextServices.LoadWasteCodeDecrees"};
};

TContextServices &ContextServices();
// Back to the defaults (tests).
void ResetContextServices();
// The hooks of ContextServices() nothing has installed, by name: the
// program's start installs every one.
QStringList UninstalledContextHooks();
