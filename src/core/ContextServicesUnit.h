#pragma once

#include "BeansUnit.h"

#include <functional>

// What the start-up and the working context need of the company, alert,
// register and fee layers. The layer that owns an operation sets its hook;
// until then each hook answers what exists without it: no data, nothing to
// do.
struct TContextServices
{
    // Fills the company from its row, with its persons.
    std::function<void(TCompany &)> LoadCompany = [](TCompany &) {};
    // Fills the department from its row, with its car numbers and persons.
    std::function<void(TDepartment &)> LoadDepartment = [](TDepartment &) {};
    // Makes the three the database defaults (the others of their tables not).
    std::function<void(int companyId, int departmentId, int periodId)> StoreDefaultSelection = [](int, int, int) {};
    // The packaging card types with their fee rates of the period (card type
    // 7 kept) into the list of the packaging screens.
    std::function<void(const TPeriodPtr &)> LoadPackFees = [](const TPeriodPtr &) {};
    // Recounts every alert of the current department and shows them.
    std::function<void()> RefreshAllAlerts = [] {};

    // The stock of an electrical-equipment category for a waste code in a
    // department at a date.
    std::function<double(const TDepartment &, const TWasteCode &, const QDate &, const TZseie &)> ZseieStockAt =
        [](const TDepartment &, const TWasteCode &, const QDate &, const TZseie &) { return 0.0; };

    // Questions of the left menus about the current department and period.
    std::function<bool()> HasLocalKpoCards = [] { return false; };
    std::function<bool()> HasTransportKpoCards = [] { return false; };
    std::function<int()> CountLocalCommunalCards = [] { return 0; };

    // The start-up dictionaries read by later layers, in the order the
    // start-up loads them; each fills its own program-wide list.
    std::function<void()> LoadRecyclingMethods = [] {};
    std::function<void()> LoadDisposalMethods = [] {};
    std::function<void()> LoadWasteCodes = [] {};
    std::function<void()> LoadZseieCategories = [] {};
    std::function<void()> LoadGtuCodes = [] {};
    std::function<void()> LoadMobileFuels = [] {};
    std::function<void()> LoadMobileEngines = [] {};
    std::function<void()> LoadCauldronKinds = [] {};
    std::function<void()> LoadFeeRainwaterKinds = [] {};
    std::function<void()> LoadSubstanceGroups = [] {};
    std::function<void()> LoadSludgeSubstances = [] {};
    std::function<void()> LoadPoultryKinds = [] {};
    std::function<void()> LoadPlantProcessingTypes = [] {};
};

TContextServices &ContextServices();
// Back to the defaults (tests).
void ResetContextServices();
