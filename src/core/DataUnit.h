#pragma once

// The lists the program holds in memory: the working context, the start-up
// dictionaries and the cached lists of the working context, each cached list
// filled by the loader that the data layer registers for its kind.

#include "BeanBase.h"
#include "BeansUtils.h"

#include <functional>
#include <stdexcept>
#include <typeinfo>

// ================================================================ working context

// The company, department and period the user works in (set by the main window).
struct TWorkingContext
{
    TCompanyPtr CurrentCompany;
    TDepartmentPtr CurrentDepartment;
    TPeriodPtr CurrentPeriod;
    int CurrentSemester = 0; // 0 first half-year, 1 second; 0 while its selector is hidden
};

TWorkingContext &WorkingContext();

// ================================================================ start-up dictionaries

// Every named period, ordered by name (so by year).
TPeriodList &CachedPeriodList();
// The waste catalogue, every level.
TWasteCodeList &CachedWasteCodeList();
TZseieList &CachedZseieList();
TRecyclingMethodList &CachedRecyclingMethodList();
TDisposalMethodList &CachedDisposalMethodList();
// Each voivodship with its poviats and communes as they get read.
TVoivodshipList &CachedVoivodshipList();
TPlantProcessingTypeList &CachedPlantProcessingTypeList();
TMobileEngineList &CachedMobileEngineList();
TMobileFuelList &CachedMobileFuelList();
// Filled by the fee screens: the rates of the period shown and the boilers.
TMobileFuelFeeList &CachedMobileFuelFeeList();
TCauldronKindList &CachedCauldronKindList();
TCauldronKindFeeList &CachedCauldronKindFeeList();
TCauldronList &CachedCauldronList();
// The legal acts of the program's list, the regional water authorities and
// the user dictionary of contractor kinds, read at start.
TLegalActList &CachedLegalActList();
TFeeRzgwList &CachedFeeRzgwList();
// The GTU codes of the JPK_V7M file.
TVatGtuList &CachedVatGtuList();
TDictionaryPtr &CachedContrahentTypeDictionary();

// Reading a voivodship's poviats, a poviat's communes and the rows of a
// postal code (the data layer installs them).
struct TAdministrativeLoaders
{
    std::function<void(TVoivodship &)> poviats; // fills its poviats
    std::function<void(TPoviat &)> communes;    // fills its communes
    std::function<void(const QString &postalCode, TPnaList &rows)> postalCode;
};
TAdministrativeLoaders &AdministrativeLoaders();
// The poviats of a voivodship and the communes of a poviat, read on first use
// (the unit's Loaded flag tells).
void LoadPoviats(TVoivodship &voivodship);
void LoadCommunes(TPoviat &poviat);

// Units by name (the screens' cascade and the imports): a voivodship or poviat
// whose name equals the text ignoring case, the first commune whose name
// equals it ignoring case or contains it.
TVoivodshipPtr MatchVoivodshipName(const QString &text);
TPoviatPtr MatchPoviatName(const QString &text, const TPoviatList &poviats);
TCommunePtr MatchCommuneName(const QString &text, const TCommuneList &communes);

// Lookups in the start-up dictionaries by id: no database access, nil when
// the id is not there (and for id 0).
TWasteCodePtr CachedWasteCode(int id);
TZseiePtr CachedZseie(int id);
TRecyclingMethodPtr CachedRecyclingMethod(int id);
TDisposalMethodPtr CachedDisposalMethod(int id);
TVoivodshipPtr CachedVoivodship(int id);
TPlantProcessingTypePtr CachedPlantProcessingType(int id);
TMobileEnginePtr CachedMobileEngine(int id);
// A vehicle of the fee module's cached list (kind 12), without reloading it.
TMobilePtr CachedMobile(int id);
TMobileFuelPtr CachedMobileFuel(int id);
// The first rate whose fuel and engine class both match.
TMobileFuelFeePtr CachedMobileFuelFee(int fuelId, int engineId);
TCauldronPtr CachedCauldron(int id);
TCauldronKindPtr CachedCauldronKind(int id);
// The first rate of the boiler kind.
TCauldronKindFeePtr CachedCauldronKindFee(int kindId);

// ================================================================ cached lists

enum TCachedListKind : int {
    clkCompanies = 0,
    clkDepartments = 1,
    clkDecisions = 2,
    clkFeeDecisions = 3,
    clkPlants = 4,
    clkPlantTypes = 5,
    clkKeoCards = 6,
    clkKpos = 7,
    clkContrahents = 8,
    clkFeeWatersources = 9,
    clkFeeSludges = 10,
    clkFeeReceivers = 11,
    clkMobiles = 12,
    clkSubstanceGroups = 13,
    clkFeePlantsKind0 = 14,
    clkFeePlantsKind2 = 15,
    clkFeePlantsKind1 = 16,
    clkFeeRainwaterAreas = 17,
    clkFpoms = 18,
    clkCommuneInfos = 19,
    clkCommunalKeoCards0 = 20,
    clkProducts = 21,
    clkDpus = 22,
    clkDpos = 23,
    clkPartNrs = 24,
    clkNewPartNrs = 25,
    clkProcessingSchemes = 26,
    clkAirSubstances = 27,
    clkMonthWeights = 28,
    clkCompanyPlants = 29,
    clkOzbs = 30,
    clkKekosCards = 31,
    clkSoils = 32,
    clkContracts = 33,
    clkKezseieCards = 34,
    clkKepCards = 35,
    clkCars = 36,
    clkKepCars = 37,
    clkKeoCars = 38,
    clkCarrierKpos = 39,
    clkPaymentTypes = 40,
    clkWasteMovingCatalog = 41,
    clkWasteMovings = 42,
    clkWarehouses = 43,
    clkInvoices0 = 44,
    clkDecrees = 45,
    clkCommunalReports0 = 46,
    clkInvoiceArticles = 47,
    clkCommunalReports1 = 48,
    clkVatRates = 49,
    clkInvoices1 = 50,
    clkCommunalKeoCards1 = 54,
    clkContainers = 56,
    clkDustcars = 57,
    clkContainerOrders = 58,
    clkContainerTransports = 59,
    clkContainerWaybills = 60,
    clkWastecodeInventory = 61,
    clkBdoCompanies = 62,
    clkBdoDepartments = 63,
    clkBdoKeos = 64,
    clkBdoKeoks = 65,
    clkCommunalKeoCards2 = 66,
    clkContrahentDeps = 67,
    clkBdoKezs = 68,
    clkFreeContractAddresses = 69,
    clkBdoCountries = 70,
    clkBdoPkds = 71,
};
inline constexpr int CachedListKindCount = 72;

// Reads the list of one kind for the context. It gets the list cached so far
// so that it can reuse the beans of ids already cached (MergeBeanListsById),
// and answers the new list.
template <typename T>
using TCachedListLoader = std::function<std::vector<std::shared_ptr<T>>(const TWorkingContext &context, int month,
                                                                        const std::vector<std::shared_ptr<T>> &cached)>;

namespace CachedListsDetail {
struct TSlot
{
    const std::type_info *type = nullptr;
    std::shared_ptr<void> list;      // a std::vector<std::shared_ptr<T>>
    std::function<void(int)> reload; // empty: the kind has no loader
    std::function<void()> clear;
    std::function<bool()> empty;
};
// Throws std::out_of_range for a kind outside 0..71.
TSlot &Slot(int kind);
[[noreturn]] void ThrowTypeMismatch(int kind);

template <typename T> std::vector<std::shared_ptr<T>> &TypedList(TSlot &slot, int kind)
{
    using TList = std::vector<std::shared_ptr<T>>;
    if (!slot.list) {
        auto list = std::make_shared<TList>();
        slot.type = &typeid(T);
        slot.clear = [raw = list.get()] { raw->clear(); };
        slot.empty = [raw = list.get()] { return raw->empty(); };
        slot.list = std::move(list);
    } else if (*slot.type != typeid(T)) {
        ThrowTypeMismatch(kind);
    }
    return *static_cast<TList *>(slot.list.get());
}
} // namespace CachedListsDetail

// The cached list of a kind; empty until the kind is first loaded. Every kind
// holds one bean class, fixed by its first use.
template <typename T> std::vector<std::shared_ptr<T>> &CachedList(int kind)
{
    return CachedListsDetail::TypedList<T>(CachedListsDetail::Slot(kind), kind);
}

// Makes `loader` the source of a kind (replacing an earlier one).
template <typename T> void RegisterCachedListLoader(int kind, TCachedListLoader<T> loader)
{
    auto &slot = CachedListsDetail::Slot(kind);
    CachedListsDetail::TypedList<T>(slot, kind);
    if (!loader) {
        slot.reload = nullptr;
        return;
    }
    slot.reload = [kind, loader](int month) {
        auto &list = CachedList<T>(kind);
        // A loader that fails leaves the previous list in place.
        auto fresh = loader(WorkingContext(), month, list);
        list = std::move(fresh);
    };
}

// Reads the list of the kind for the current context and makes it the cached
// list of the kind. Only kind 28 uses the month. Reading any of the KEO card
// kinds (6, 20, 54, 66) first reloads the BDO card mirrors (64, 65) that the
// cards link to. A kind without a loader does nothing.
void ReloadCachedList(int kind, int month = 0);
// Empties one cached list (the beans stay alive wherever they are held).
void ClearCachedList(int kind);
// Grows at every reading and emptying of the kind: a view built from the
// list knows by it that the list changed since.
quint64 CachedListGeneration(int kind);
// Whether the cached list of the kind holds no bean (never read, emptied or
// read empty).
bool CachedListEmpty(int kind);
// Empties every cached list, the extra KEO list and the start-up dictionaries.
void ClearCachedLists();

// The bean of that id in the cached list of the kind; on a miss the kind is
// reloaded once and searched again. With `nilForIdZero` id 0 answers nil at
// once, else it costs one reload like any missing id.
template <typename T> std::shared_ptr<T> LookupCachedBean(int kind, int id, bool nilForIdZero = true)
{
    if (id == 0 && nilForIdZero)
        return nullptr;
    if (auto bean = BeanWithId(CachedList<T>(kind), id))
        return bean;
    ReloadCachedList(kind);
    return BeanWithId(CachedList<T>(kind), id);
}

// Named lists that many screens walk.
TDepartmentList &CachedCompanyDepartments();
TContrahentList &CachedContrahentList();

// ---------------------------------------------------------------- installations by kind

// The current department's installations of kind 0 (waste processing) and of
// kind 1 (other), in list order; every read of its installation list
// rebuilds them, for the screens that offer only one kind.
TPlantList &CachedProcessingPlantList();
TPlantList &CachedOtherPlantList();

// ---------------------------------------------------------------- cards of another department

// The non-communal KEO cards of a department in a period.
using TOtherDepartmentKeoLoader = std::function<TKeoList(const TDepartment &department, const TPeriod *period)>;
void SetOtherDepartmentKeoLoader(TOtherDepartmentKeoLoader loader);
// The extra KEO list: cards of another department, for the communal
// processing-entry editor.
TKeoList &OtherDepartmentKeoCards();
void LoadOtherDepartmentKeoCards(const TDepartmentPtr &department);

// A KEO card by id: the cards of kinds 6, 20, 54 and 66 in turn (each
// reloaded once on a miss), then the extra list without reloading it.
TKeoPtr LookupCachedKeo(int id);

// ---------------------------------------------------------------- commune settings

// The first commune setting of the department (kind 19) for that commune;
// nil or -1 without one or without a commune. They never reload.
TCommuneInfoPtr CommuneInfoOfCommune(const TCommune *commune);
int CommuneInfoIndexOfCommune(const TCommune *commune);
