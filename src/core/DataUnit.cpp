/*
 * Holds the program's in-memory lists, the working context and the lookups over them. Lists of a
 * numbered kind live in slots that carry their own reload, clear and emptiness functions, and each
 * has a generation number that rises when it is reloaded or cleared. The start-up lists are plain
 * static vectors that their loaders fill through the returned reference. Lookups search whatever
 * is loaded at that moment and answer null or -1 when nothing fits, so the lists must be filled
 * first.
 */
#include "DataUnit.h"
#include "BeansUnit.h"
#include "SlowdownProbe.h"

#include <array>

namespace {
// One slot per kind, with the kind number as index. Callers must check the range before indexing,
// as Slot() and ReloadCachedList() do.
std::array<CachedListsDetail::TSlot, CachedListKindCount> &Slots()
{
    static std::array<CachedListsDetail::TSlot, CachedListKindCount> slots;
    return slots;
}

// Empty until SetOtherDepartmentKeoLoader() is called, which LoadOtherDepartmentKeoCards() tests
// for.
TOtherDepartmentKeoLoader &OtherDepartmentKeoLoader()
{
    static TOtherDepartmentKeoLoader loader;
    return loader;
}

bool IsKeoCardKind(int kind)
{
    return kind == clkKeoCards || kind == clkCommunalKeoCards0 || kind == clkCommunalKeoCards1 ||
           kind == clkCommunalKeoCards2;
}
} // namespace

TWorkingContext &WorkingContext()
{
    static TWorkingContext context;
    return context;
}

TPeriodList &CachedPeriodList()
{
    static TPeriodList list;
    return list;
}

TWasteCodeList &CachedWasteCodeList()
{
    static TWasteCodeList list;
    return list;
}

// Each use defines one accessor with its own static list, so two lists of the same bean class,
// such as the two of TPlant, stay separate. The list type is made by adding "List" to the class
// name. A list added this way also needs a line in ClearCachedLists(), which does not find it by
// itself.
#define TAVORIN_STARTUP_LIST(T, Name)                                                                                  \
    T##List &Name()                                                                                                    \
    {                                                                                                                  \
        static T##List list;                                                                                           \
        return list;                                                                                                   \
    }

TAVORIN_STARTUP_LIST(TZseie, CachedZseieList)
TAVORIN_STARTUP_LIST(TRecyclingMethod, CachedRecyclingMethodList)
TAVORIN_STARTUP_LIST(TDisposalMethod, CachedDisposalMethodList)
TAVORIN_STARTUP_LIST(TVoivodship, CachedVoivodshipList)
TAVORIN_STARTUP_LIST(TPlantProcessingType, CachedPlantProcessingTypeList)
TAVORIN_STARTUP_LIST(TMobileEngine, CachedMobileEngineList)
TAVORIN_STARTUP_LIST(TMobileFuel, CachedMobileFuelList)
TAVORIN_STARTUP_LIST(TMobileFuelFee, CachedMobileFuelFeeList)
TAVORIN_STARTUP_LIST(TCauldronKind, CachedCauldronKindList)
TAVORIN_STARTUP_LIST(TCauldronKindFee, CachedCauldronKindFeeList)
TAVORIN_STARTUP_LIST(TCauldron, CachedCauldronList)
TAVORIN_STARTUP_LIST(TLegalAct, CachedLegalActList)
TAVORIN_STARTUP_LIST(TFeeRzgw, CachedFeeRzgwList)
TAVORIN_STARTUP_LIST(TVatGtu, CachedVatGtuList)
TAVORIN_STARTUP_LIST(TPlant, CachedProcessingPlantList)
TAVORIN_STARTUP_LIST(TPlant, CachedOtherPlantList)

TDictionaryPtr &CachedContrahentTypeDictionary()
{
    // Null until a dictionary is assigned, and null again after ClearCachedLists(), so callers
    // must test it.
    static TDictionaryPtr dictionary;
    return dictionary;
}
#undef TAVORIN_STARTUP_LIST

TWasteCodePtr CachedWasteCode(int id)
{
    // A linear search, which needs no order in the list. As in the lookups below, id 0 means "no
    // reference" and gives null.
    return BeanWithId(CachedWasteCodeList(), id);
}
TZseiePtr CachedZseie(int id)
{
    return BeanWithId(CachedZseieList(), id);
}
TRecyclingMethodPtr CachedRecyclingMethod(int id)
{
    return BeanWithId(CachedRecyclingMethodList(), id);
}
TDisposalMethodPtr CachedDisposalMethod(int id)
{
    return BeanWithId(CachedDisposalMethodList(), id);
}
TVoivodshipPtr CachedVoivodship(int id)
{
    return BeanWithId(CachedVoivodshipList(), id);
}

TAdministrativeLoaders &AdministrativeLoaders()
{
    static TAdministrativeLoaders loaders;
    return loaders;
}

// Fills a voivodship the first time its poviats are needed; later calls return at once.
void LoadPoviats(TVoivodship &voivodship)
{
    if (voivodship.Loaded)
        return;
    if (AdministrativeLoaders().poviats)
        AdministrativeLoaders().poviats(voivodship);
    // Set after the loader has returned, so a loader that throws leaves the flag unset and the
    // next call tries again. It is also set when no loader is installed, so the loaders must be in
    // place before the first call.
    voivodship.Loaded = true;
}

// Works one level down in the same way as LoadPoviats(), with the flag kept on the poviat.
void LoadCommunes(TPoviat &poviat)
{
    if (poviat.Loaded)
        return;
    if (AdministrativeLoaders().communes)
        AdministrativeLoaders().communes(poviat);
    poviat.Loaded = true;
}
TPlantProcessingTypePtr CachedPlantProcessingType(int id)
{
    return BeanWithId(CachedPlantProcessingTypeList(), id);
}
TMobileEnginePtr CachedMobileEngine(int id)
{
    return BeanWithId(CachedMobileEngineList(), id);
}
TMobilePtr CachedMobile(int id)
{
    return BeanWithId(CachedList<TMobile>(clkMobiles), id);
}
TMobileFuelPtr CachedMobileFuel(int id)
{
    return BeanWithId(CachedMobileFuelList(), id);
}
TCauldronPtr CachedCauldron(int id)
{
    return BeanWithId(CachedCauldronList(), id);
}
TCauldronKindPtr CachedCauldronKind(int id)
{
    return BeanWithId(CachedCauldronKindList(), id);
}

// A fee is found by the pair of fuel and engine. A fee lacking either link is passed over, and the
// first match in list order wins.
TMobileFuelFeePtr CachedMobileFuelFee(int fuelId, int engineId)
{
    for (const auto &fee : CachedMobileFuelFeeList())
        if (fee->fuel && fee->fuel->Id == fuelId && fee->engine && fee->engine->Id == engineId)
            return fee;
    return nullptr;
}

TCauldronKindFeePtr CachedCauldronKindFee(int kindId)
{
    for (const auto &fee : CachedCauldronKindFeeList())
        if (fee->kind && fee->kind->Id == kindId)
            return fee;
    return nullptr;
}

namespace CachedListsDetail {
TSlot &Slot(int kind)
{
    // The check comes before the cast, since a negative kind would turn into a huge index.
    if (kind < 0 || kind >= CachedListKindCount)
        throw std::out_of_range("cached list kind " + std::to_string(kind));
    return Slots()[std::size_t(kind)];
}

void ThrowTypeMismatch(int kind)
{
    throw std::logic_error("cached list kind " + std::to_string(kind) + " holds another bean class");
}
} // namespace CachedListsDetail

namespace {
std::array<quint64, CachedListKindCount> &Generations()
{
    static std::array<quint64, CachedListKindCount> generations{};
    return generations;
}
} // namespace

// A caller can remember this number and compare it later to learn whether the list was reloaded or
// cleared meanwhile. An unknown kind gives 0, the same as a kind never touched.
quint64 CachedListGeneration(int kind)
{
    return kind >= 0 && kind < CachedListKindCount ? Generations()[std::size_t(kind)] : 0;
}

// Does nothing for an unknown kind or one without a loader, whereas Slot() throws for an unknown
// kind.
void ReloadCachedList(int kind, int month)
{
    SLOWDOWN_PROBE("ReloadCachedList");
    if (kind < 0 || kind >= CachedListKindCount)
        return;
    // A copy, so the running loader stays alive even if the slot's loader is replaced during the
    // call.
    const auto reload = Slots()[std::size_t(kind)].reload;
    if (!reload)
        return;
    // The cards link to their BDO card mirrors, which must be read first.
    if (IsKeoCardKind(kind)) {
        // These two kinds are not card kinds themselves, so the recursion stops after one level.
        // Reloading clkCommunalKeoCards1 with month 3, for example, reloads both mirrors and then
        // the cards with month 0.
        ReloadCachedList(clkBdoKeos);
        ReloadCachedList(clkBdoKeoks);
    }
    // Only the month weights depend on the month; the other loaders receive 0.
    if (kind != clkMonthWeights)
        month = 0;
    reload(month);
    // Counted after the loader returns, so a reload that throws leaves the number as it was.
    ++Generations()[std::size_t(kind)];
}

void ClearCachedList(int kind)
{
    // The vector is only emptied: screens keep the beans they hold, and the
    // kind keeps its bean class and loader.
    auto &slot = CachedListsDetail::Slot(kind);
    if (slot.clear)
        slot.clear();
    // Rises even when the slot has nothing to clear.
    ++Generations()[std::size_t(kind)];
}

bool CachedListEmpty(int kind)
{
    const auto &slot = CachedListsDetail::Slot(kind);
    // A slot without an emptiness function counts as empty.
    return !slot.empty || slot.empty();
}

void ClearCachedLists()
{
    // The slots are cleared in a loop, but the lists outside them have to be named one by one. The
    // working context and the installed loaders are left alone.
    for (int kind = 0; kind < CachedListKindCount; ++kind)
        ClearCachedList(kind);
    OtherDepartmentKeoCards().clear();
    CachedPeriodList().clear();
    CachedWasteCodeList().clear();
    CachedZseieList().clear();
    CachedRecyclingMethodList().clear();
    CachedDisposalMethodList().clear();
    CachedVoivodshipList().clear();
    CachedPlantProcessingTypeList().clear();
    CachedMobileEngineList().clear();
    CachedMobileFuelList().clear();
    CachedMobileFuelFeeList().clear();
    CachedCauldronKindList().clear();
    CachedCauldronKindFeeList().clear();
    CachedCauldronList().clear();
    CachedLegalActList().clear();
    CachedFeeRzgwList().clear();
    CachedVatGtuList().clear();
    CachedContrahentTypeDictionary().reset();
    CachedProcessingPlantList().clear();
    CachedOtherPlantList().clear();
}

TDepartmentList &CachedCompanyDepartments()
{
    return CachedList<TDepartment>(clkDepartments);
}

TContrahentList &CachedContrahentList()
{
    return CachedList<TContrahent>(clkContrahents);
}

void SetOtherDepartmentKeoLoader(TOtherDepartmentKeoLoader loader)
{
    OtherDepartmentKeoLoader() = std::move(loader);
}

TKeoList &OtherDepartmentKeoCards()
{
    static TKeoList list;
    return list;
}

// Without a department or a loader the previous cards stay in the list. Otherwise the whole list
// is replaced, and only after the loader has returned, so one that throws leaves the old cards in
// place.
void LoadOtherDepartmentKeoCards(const TDepartmentPtr &department)
{
    if (!department || !OtherDepartmentKeoLoader())
        return;
    OtherDepartmentKeoCards() = OtherDepartmentKeoLoader()(*department, WorkingContext().CurrentPeriod.get());
}

// Searches the ordinary cards, then the three communal kinds, and last the cards of the other
// department. The first hit wins.
TKeoPtr LookupCachedKeo(int id)
{
    for (int kind : {clkKeoCards, clkCommunalKeoCards0, clkCommunalKeoCards1, clkCommunalKeoCards2})
        if (auto keo = LookupCachedBean<TKeo>(kind, id, false))
            return keo;
    return BeanWithId(OtherDepartmentKeoCards(), id);
}

// The index is a position in the list as it stands now, so it must not be kept across a reload.
// Communes are compared by id, so another object for the same commune is found too.
int CommuneInfoIndexOfCommune(const TCommune *commune)
{
    if (!commune)
        return -1;
    const auto &list = CachedList<TCommuneInfo>(clkCommuneInfos);
    for (qsizetype i = 0; i < qsizetype(list.size()); ++i)
        if (list[i]->commune && list[i]->commune->Id == commune->Id)
            return int(i);
    return -1;
}

TCommuneInfoPtr CommuneInfoOfCommune(const TCommune *commune)
{
    const int index = CommuneInfoIndexOfCommune(commune);
    return index < 0 ? nullptr : CachedList<TCommuneInfo>(clkCommuneInfos)[std::size_t(index)];
}

// ================================================================ units by name

namespace {

// Compares whole names with case ignored. The return type is the list's own pointer type, which
// lets one template serve voivodships and poviats.
template <typename List> typename List::value_type FirstNamed(const QString &text, const List &units)
{
    for (const auto &unit : units)
        if (QString(unit->name).compare(text, Qt::CaseInsensitive) == 0)
            return unit;
    return nullptr;
}

} // namespace

TVoivodshipPtr MatchVoivodshipName(const QString &text)
{
    return FirstNamed(text, CachedVoivodshipList());
}

TPoviatPtr MatchPoviatName(const QString &text, const TPoviatList &poviats)
{
    return FirstNamed(text, poviats);
}

// Looser than the other two: a name also fits when it merely contains the text, and that test
// respects case. "Wola" fits "Wola Mała", while "wola" fits only a commune named exactly "Wola" in
// any case. Both tests are made on one commune before the next, so list order decides between
// several fits.
TCommunePtr MatchCommuneName(const QString &text, const TCommuneList &communes)
{
    for (const auto &commune : communes) {
        const QString name = commune->name;
        if (name.compare(text, Qt::CaseInsensitive) == 0 || name.contains(text))
            return commune;
    }
    return nullptr;
}
