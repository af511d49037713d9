#pragma once

#include "BeanBase.h"
#include "FeeRateRow.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class TDbConnection;
struct TZseieStatsRange;

// The one data-access interface: every screen, cache and service that reads or
// writes records outside the business facades calls one of its operations.
// A new operation is declared here and forwarded by TDataDaoImpl.
class TDataDao
{
public:
    virtual ~TDataDao() = default;

    // Opens the connection of the database components and creates the
    // data-access objects; the server's connection error is raised unchanged.
    // The caller fills the query pool only after it returns (FillQueryPool).
    virtual void Connect(TDbConnection &connection) = 0;
    // Runs a trivial read on a pooled query.
    virtual void CheckConnection() = 0;

    // ------------------------------------------------ commune settings

    // One commune entry (id, voivodship, poviat, commune) per commune that the
    // current company's live departments serve in the current period.
    virtual void GetCompanyCommuneInfoList(TCommuneInfoList &result) = 0;
    // The commune of the department's commune settings (reloaded once on a
    // miss), else of the company's in the period; nil when none has it.
    virtual TCommunePtr LookupCommuneOfCommuneInfos(int communeId) = 0;

    // ------------------------------------------------ administrative register and lookups

    // The poviat of that id among the voivodship's poviats, read once; nil
    // without a voivodship or when absent.
    virtual TPoviatPtr LookupPoviatOfVoivodship(int poviatId, const TVoivodshipPtr &voivodship) = 0;
    virtual TCommunePtr LookupCommuneOfPoviat(int communeId, const TPoviatPtr &poviat) = 0;
    // A contractor of the cached list, reloaded once on a miss.
    virtual TContrahentPtr LookupContrahent(int id) = 0;

    // ------------------------------------------------ contractor uses and soils

    // True when the contractor's department is used nowhere.
    virtual bool CountContrahentDepUses(int contrahentDepId) = 0;
    // True when the contractor's installation is used in no communal report.
    virtual bool CountContrahentPlantUses(const TContrahentPlant &plant) = 0;
    // True when no other live contractor has the code (of the current company
    // unless contractors are shared by all companies).
    virtual bool ExistsContrahentCode(int contrahentId, const QString &code) = 0;
    // True when a live card entry, transfer card, invoice, document, shipment,
    // report, weighing, contract, field or receipt names the contractor.
    virtual bool IsContrahentUsed(int contrahentId) = 0;
    // Stores the soil, then each of its tests in a write of its own.
    virtual TSoilPtr SaveSoil(const TSoilPtr &soil) = 0;
    // Empty when the soil may be deleted, else the refusal.
    virtual QString CanDeleteSoil(const TSoil &soil) = 0;
    virtual void DeleteSoil(const TSoil &soil) = 0;
    // Fills the soil in place with its row, its sludge applications and its live tests.
    virtual void GetSoil(const TSoilPtr &soil) = 0;
    virtual QString CanDeleteSoilProbe(const TSoilProbe &probe) = 0;
    // The live soils of the company's live contractors; soils already cached
    // (kind 32) are refilled in place.
    virtual void GetSoilList(const TCompany &company, TSoilList &result) = 0;

    // ------------------------------------------------ sewage-sludge cards

    virtual TKekosPtr LookupKekos(int id) = 0;

    // ------------------------------------------------ decrees

    // Every processing-method entry; entries already cached (kind 45) are refilled in place.
    virtual void GetDecreeList(TDecreeList &result) = 0;
    virtual TDecreePtr LookupDecree(int id) = 0;

    // ------------------------------------------------ administrative register and dictionaries

    virtual void GetVoivodships(TVoivodshipList &result) = 0;
    // The voivodship's poviats, read once (its Loaded flag).
    virtual void GetPoviats(TVoivodship &voivodship) = 0;
    // The poviat's communes, read once (its Loaded flag).
    virtual void GetCommunes(TPoviat &poviat) = 0;
    // A named user dictionary with its entries; empty values when there is none.
    virtual TDictionaryPtr GetDictionary(const QString &name) = 0;
    virtual TDictionaryElementPtr SaveDictionaryElement(const TDictionaryElementPtr &element) = 0;
    // Removes the entry and the contractors' links to it.
    virtual void DeleteDictionaryElement(int elementId) = 0;

    // ------------------------------------------------ office addresses

    // The offices ordered by their voivodship's name.
    virtual void GetAddressList(TAddressList &result) = 0;

    // ------------------------------------------------ periods, postal codes, persons

    // Every named period, ordered by name.
    virtual void LoadPeriods(TPeriodList &result) = 0;
    virtual void InsertPeriod(const TPeriodPtr &period) = 0;
    // The register rows of a postal code with their units resolved.
    virtual void GetPnaByPostalCode(const QString &postalCode, TPnaList &result) = 0;
    // The distinct persons of the department's metal-scrap receipt forms.
    virtual void GetFpomPersons(const TDepartment &department, std::vector<TFPomPerson> &result) = 0;

    // ------------------------------------------------ numbering tables

    // The counter of the department, period and kind, kept per month of the
    // date when the kind's pattern holds "[LM]" or `monthly` is set; created
    // with the value 1 on first use.
    virtual TCardNumberPtr GetCardNumber(const TDepartment &department, const TPeriod &period, bool monthly,
                                         const QDate &date, int kind) = 0;
    // The department's pattern of the kind, created with the default on first use.
    virtual TCardTemplatePtr GetCardTemplate(const TDepartment &department, int kind) = 0;
    virtual void UpdateCardNumber(const TCardNumber &counter) = 0;
    virtual void UpdateCardTemplate(const TCardTemplate &cardTemplate) = 0;

    // ------------------------------------------------ version record

    // The program version that last opened the database ("v_data").
    virtual QString GetDbProgramVersion() = 0;
    // Stores it; a failed write is rolled back and only logged.
    virtual void SetDbProgramVersion(const QString &version) = 0;

    // ------------------------------------------------ settings kept in the database

    virtual bool GetRequireLogin() = 0;
    virtual void SetRequireLogin(bool value) = 0;
    virtual QString GetVersionInfoData() = 0;
    virtual void SetVersionInfoData(const QString &value) = 0;
    virtual int GetKeoActivityMode() = 0;
    virtual void SetKeoActivityMode(int mode) = 0;
    virtual int GetPersonPrintType() = 0;
    virtual void SetPersonPrintType(quint8 type) = 0;
    virtual bool GetAllowPpu() = 0;
    // Also makes every waste code read its processing methods again.
    virtual void SetAllowPpu(bool value) = 0;
    virtual bool GetAllowLossStatus() = 0;
    // Also makes every waste code read its processing methods again.
    virtual void SetAllowLossStatus(bool value) = 0;
    virtual bool GetAllowEvidenceOnKep() = 0;
    virtual void SetAllowEvidenceOnKep(bool value) = 0;
    virtual QString GetTppPath() = 0;
    virtual void SetTppPath(const QString &value) = 0;
    virtual QString GetTpp() = 0;
    virtual void SetTpp(const QString &value) = 0;

    // ------------------------------------------------ uses of entries

    // True when a live entry of a live card of a live department of a live
    // company uses a processing-method item of decree type 9 (8).
    virtual bool IsDecreeType9Used() = 0;
    virtual bool IsDecreeType8Used() = 0;
    // The first KEO entry made from the transfer card (deleted ones count); 0 when none.
    virtual int FindKeoElementIdByKpo(int kpoId) = 0;
    // The first live KEP entry made from the transfer card; 0 when none.
    virtual int FindKepManagedIdByKpo(int kpoId) = 0;

    // ------------------------------------------------ catalogues, report persons, helpers

    // The whole waste catalogue in code order; codes of levels 2 and 3 with their hidden product.
    virtual void GetWasteCodes(TWasteCodeList &result) = 0;
    // The code's decree lists (with those of its sub-codes) and a level-2 code's sub-codes.
    virtual void LoadWasteCodeDecrees(TWasteCode &code) = 0;
    virtual void GetRecyclingMethods(TRecyclingMethodList &result) = 0;
    virtual void GetDisposalMethods(TDisposalMethodList &result) = 0;
    // Each parent followed by its children.
    virtual void GetZseieCategories(TZseieList &result) = 0;
    // The department's live report persons.
    virtual void GetReportPersons(int departmentId, TReportPersonList &result) = 0;
    virtual void LoadReportPerson(TReportPerson &person) = 0;
    // Inserts a person whose id is 0 (its department set), else updates its texts.
    virtual void SaveReportPerson(const TReportPersonPtr &person) = 0;
    virtual void DeleteReportPerson(const TReportPerson &person) = 0;
    // Per contractor, the shredded mass of the current department's vehicle cards in the current period.
    virtual void GetZKepShredderData(TZKepShredderDataList &result) = 0;
    // The largest numeric contractor code + 1, at least five digits.
    virtual QString GetNextContrahentCode(const TCompany &company) = 0;
    virtual bool DepartmentHasKep(const TDepartment &department) = 0;
    virtual bool DepartmentHasCommuneInfo(const TDepartment &department) = 0;
    // The KPO cards of kind 2 of the department and period.
    virtual void GetKposOfType(const TDepartment &department, const TPeriod &period, TKpoList &result) = 0;
    // 0 when no period has the name.
    virtual int PeriodIdByName(const QString &periodName) = 0;
    virtual TPeriodPtr GetPeriodByName(const QString &periodName) = 0;
    // True when no live document names the contact person, so it may be deleted.
    virtual bool CountPersonUses(const TPerson &person) = 0;

    // ------------------------------------------------ part numbers

    virtual void GetPartNrs(const TDepartment &department, const TPeriod &period, TPartNrList &result) = 0;
    // The part numbers used by live entries, a page of them from the date:
    // index 0, 1, ... back in time (newest first), -1, -2, ... forwards (oldest first).
    virtual void GetPartNrPage(const TDepartment &department, const TPeriod &period, int pageSize, int pageIndex,
                               const QDateTime &date, TPartNrList &result) = 0;

    // ------------------------------------------------ register entries, cards and transfer cards
    // (DataDaoImplIBX.h says what each does.)

    virtual void DeleteKeo(const TKeo &card) = 0;
    virtual QString CheckKeoDeletable(const TKeo &card) = 0;
    virtual void StoreKeoElement(const TKeoElementPtr &entry) = 0;
    virtual void DeleteKeoElement(int entryId) = 0;
    virtual void DeleteKeoElementsMovedTo(int entryId) = 0;
    virtual void DeleteKeoElementsMovedToKezseie(int kezseieEntryId) = 0;
    virtual void DeleteKeoElementsOfPartNr(int partNrId) = 0;
    // Every entry of the card still live as stored, whoever added it.
    virtual void DeleteKeoElementsOfCard(int keoId) = 0;
    // After the card's deletion committed, outside a write: the entries
    // another workstation was adding meanwhile (waited for) go too.
    virtual void FlagEntriesLeftOnDeletedCard(int keoId) = 0;
    virtual void ClearCfsgProcessingLinks(int processingEntryId) = 0;
    virtual bool IsPartNrFree(const TKeoElement &entry) = 0;
    virtual QString GetMovedFromKeoNumber(const TKeoElement &entry) = 0;
    virtual void LoadKeoElementDetails(const TKeoElementPtr &entry, bool full) = 0;
    virtual void LoadKeoCardContent(const TKeoPtr &card, bool withEntries) = 0;
    virtual void GetKeoBilansData(const TKeo &card, const QDate &from, const QDate &to, TKeoBilansData &result) = 0;
    virtual void GetKeoCards(const TDepartment &department, const TPeriod &period, bool communal, int communalKeoType,
                             TKeoList &result) = 0;
    virtual void GetNonCommunalKeoCards(const TDepartment &department, const TPeriod &period, TKeoList &result) = 0;
    virtual void GetKeoCardsForWasteCode(const TDepartment &department, const TPeriod &period,
                                         const TWasteCode &wastecode, TKeoList &result) = 0;
    virtual void GetKeoCardNumbersForWasteCode(const TDepartment &department, const TPeriod &period,
                                               const TWasteCode &wastecode, TKeoList &result) = 0;
    virtual void GetKezseieCardNumbersForWasteCode(const TDepartment &department, const TPeriod &period,
                                                   const TWasteCode &wastecode, TKezseieList &result) = 0;
    virtual void GetKeoCardsToCarryOver(const TDepartment &department, const TPeriod &oldPeriod,
                                        const TPeriod &newPeriod, bool communal, int communalKeoType,
                                        TKeoList &result) = 0;
    virtual void GetKezseieCardsToCarryOver(const TDepartment &department, const TPeriod &oldPeriod,
                                            const TPeriod &newPeriod, TKezseieList &result) = 0;
    virtual void GetKpoList(const TDepartment &department, const TPeriod &period, TKpoList &result) = 0;
    virtual void GetKpo(const TKpoPtr &card) = 0;
    virtual bool SaveKpo(const TKpoPtr &card) = 0;
    virtual void DeleteKpo(int cardId) = 0;
    virtual void MoveKpoEntriesToCard(const TKpo &card, int registerCardId) = 0;
    virtual void SetKpoCommitted(const TKpoList &cards, bool committed) = 0;
    virtual void SaveCar(const TCarPtr &car) = 0;

    // ------------------------------------------------ weighings, vehicle cards, vehicles, shipments

    // The live finished weighings of the current period's year and the month,
    // of the current company or of none, from the current weighbridge database.
    virtual void GetMonthWeights(int month, TWeightList &result) = 0;
    // Fills the weighing of that id with its links.
    virtual void LoadWeight(const TWeightPtr &weight) = 0;
    // The highest weighbridge id stored from the current weighbridge database; 0 when none.
    virtual int GetMaxExternalWeightId() = 0;
    // The weighbridge ids of every weighing stored unfinished, ascending.
    virtual std::vector<int> GetUnfinishedWeightIds() = 0;
    // Stores the weighings read from the weighbridge; those whose ids were
    // unfinished before update their rows.
    virtual void ImportExternalWeights(const TWeightList &weights, const std::vector<int> &unfinishedIds) = 0;
    // Id 0 or below inserts.
    virtual void SaveWeight(const TWeightPtr &weight) = 0;
    // The monthly cards of the weighing's contractor and product's waste code
    // dated a month around its exit weighing, by date.
    virtual void FindKposForWeight(const TWeight &weight, int kpoOrigin, TKpoList &result,
                                   const TCommuneInfo *communeInfo) = 0;
    // True when the weighing is not stored untouched (action 0) any more.
    virtual bool IsWeightProcessed(const TWeight &weight) = 0;
    // True when no live row of the weighing is left.
    virtual bool IsWeightDeleted(const TWeight &weight) = 0;
    // Reverses what the weighing was made into and frees it (action 0).
    virtual void UndoWeightAction(const TWeightPtr &weight) = 0;
    // The undo, then the flag delete.
    virtual void DeleteWeight(const TWeightPtr &weight) = 0;
    // Gives the weighing the contractor of its weighbridge customer, creating
    // one with a unique short name when none is stored.
    virtual void EnsureWeightContrahent(const TWeightPtr &weight) = 0;

    virtual void SaveKep(const TKepPtr &card) = 0;
    // The live cards, by id; cached ones (kind 35) refilled in place.
    virtual void GetKepCards(const TDepartment &department, const TPeriod &period, TKepList &result) = 0;
    virtual void DeleteKep(int cardId) = 0;
    // The entry, then each of its vehicles.
    virtual void SaveKepCollected(const TKepCollectedPtr &entry) = 0;
    virtual void LoadKepCollected(const TKepCollectedPtr &entry) = 0;
    virtual void DeleteKepCollected(int entryId) = 0;
    virtual void SaveKepManaged(const TKepManagedPtr &entry) = 0;
    virtual void LoadKepManaged(const TKepManagedPtr &entry) = 0;
    virtual void DeleteKepManaged(int entryId) = 0;
    // The card's live collected and managed entries by date.
    virtual void GetKepCardEntries(const TKepPtr &card) = 0;
    // The activity mode of the setting "keo_activity" and the four flags it
    // gives; with entries also the card's two entry lists.
    virtual void LoadKepCardContent(const TKepPtr &card, bool withEntries) = 0;
    // New cards (number and waste code) of the old period's live cards whose
    // waste code has no live card in the new period.
    virtual void GetKepCardsToCarryOver(const TDepartment &department, const TPeriod &oldPeriod,
                                        const TPeriod &newPeriod, TKepList &result) = 0;

    // The live vehicles (not parts only, taken in by the program), by id.
    virtual void GetCars(const TDepartment &department, const TPeriod &period, TCarList &result) = 0;
    // Those of them on a vehicle card (kind 0) or on a register entry (kind 1).
    virtual void GetDismantlingCars(const TDepartment &department, const TPeriod &period, quint8 cardKind,
                                    TCarList &result) = 0;
    // The vehicle with its persons and dismantling entries.
    virtual void LoadCar(const TCarPtr &car) = 0;
    virtual void DeleteCar(const TCar &car) = 0;
    // A vehicle of the cached list (kind 36), reloaded once on a miss.
    virtual TCarPtr FindCar(int id) = 0;
    // The distinct comments of the current department's and period's vehicles.
    virtual QStringList GetCarComments() = 0;

    // The whole shipment catalogue, each entry with the text of its waste codes.
    virtual void GetWasteMovingCatalogList(TWasteMovingCatalogList &result) = 0;
    virtual void GetWasteMovingCatalogWasteCodes(TWasteMovingCatalog &entry) = 0;
    virtual void GetWasteMovingList(const TDepartment &department, const TPeriod &period, TWasteMovingList &result) = 0;
    virtual void GetWasteMoving(const TWasteMovingPtr &moving) = 0;
    // The shipment with its carriers in one write, then each line in one of its own.
    virtual void SaveWasteMoving(const TWasteMovingPtr &moving) = 0;
    // Its lines with their register entries, then the shipment, by flag.
    virtual void DeleteWasteMoving(const TWasteMovingPtr &moving) = 0;
    // The shipment of the live line naming the entry; 0 when none.
    virtual int GetWasteMovingIdOfEntry(int entryId) = 0;

    // ------------------------------------------------ installations and processing schemes

    virtual TPlantPtr SavePlant(const TPlantPtr &plant) = 0;
    // Empty when the installation may be deleted, else the refusal.
    virtual QString CanDeletePlant(const TPlant &plant) = 0;
    virtual void DeletePlant(const TPlant &plant) = 0;
    // The department's live installations, by id.
    virtual void GetPlantList(const TDepartment &department, TPlantList &result) = 0;
    // The live installations of the company's live departments.
    virtual void GetCompanyPlantList(const TCompany &company, TPlantList &result) = 0;
    // By name, "inna" last.
    virtual void GetPlantTypeList(TPlantTypeList &result) = 0;
    virtual void GetPlantProcessingTypeList(TPlantProcessingTypeList &result) = 0;
    // Refills the installation of that id.
    virtual void GetPlant(TPlant &plant) = 0;
    // The communes that the installation serves in the current company.
    virtual void GetPlantCommuneList(const TPlant &plant, TCommuneList &result) = 0;
    // The company's schemes outside installations or in one of the department's.
    virtual void GetProcessingSchemeList(const TCompany &company, const TDepartment &department,
                                         TProcessingSchemeList &result) = 0;
    virtual void SaveProcessingScheme(const TProcessingSchemePtr &scheme) = 0;
    // Empty when no live register entry applied the scheme, else the refusal.
    virtual QString CanDeleteProcessingScheme(const TProcessingScheme &scheme) = 0;
    virtual void DeleteProcessingScheme(const TProcessingScheme &scheme) = 0;
    // Replaces the scheme's elements with the stored ones.
    virtual void GetProcessingSchemeElementList(TProcessingScheme &scheme) = 0;
    // The schemes a processing entry may use; without a department those whose
    // installation serves the commune entry.
    virtual void GetMatchingProcessingSchemeList(const TCompany &company, const TDepartment *department,
                                                 const TCommuneInfo *communeInfo, const TWasteCode &wastecode,
                                                 int processingType, int schemeType, TProcessingSchemeList &result) = 0;

    // ------------------------------------------------ units named in a company's entries

    // The voivodships, poviats and communes named as the place of production
    // in the company's produced entries of the current period; one element per
    // distinct unit, nil for entries without it.
    virtual void GetPgoVoivodshipIds(const TCompany &company, TVoivodshipList &result) = 0;
    virtual void GetPgoPoviatIds(const TCompany &company, const TVoivodshipPtr &voivodship, TPoviatList &result) = 0;
    virtual void GetPgoCommuneIds(const TCompany &company, const TPoviatPtr &poviat, TCommuneList &result) = 0;
    // The same for the communes of the company's community entries, every period.
    virtual void GetCommunityVoivodshipIds(const TCompany &company, TVoivodshipList &result) = 0;
    virtual void GetCommunityPoviatIds(const TCompany &company, const TVoivodshipPtr &voivodship,
                                       TPoviatList &result) = 0;
    virtual void GetCommunityCommuneIds(const TCompany &company, const TPoviatPtr &poviat, TCommuneList &result) = 0;

    // ------------------------------------------------ built-in lists

    // The legal acts of the program's own list, in its order.
    virtual void GetLegalActs(TLegalActList &result) = 0;
    // The regional water authorities.
    virtual void GetFeeRzgwList(TFeeRzgwList &result) = 0;

    // ------------------------------------------------ companies and departments

    // True when the department still has a live fee object (boiler, fuel
    // handling place, poultry farm, installation, sludge, water point or
    // rainwater area).
    virtual bool CountDepartmentFeeObjects(const TDepartment &department) = 0;
    // Why the department cannot be deleted (moves, communal processing, an
    // installation used by another department); empty when it may go.
    virtual QString CollectDepartmentLinks(const TDepartment &department) = 0;
    // Makes the three the database defaults; the other departments of the
    // company and every other company and period lose the flag.
    virtual void StoreDefaultSelection(int companyId, int departmentId, int periodId) = 0;

    // ------------------------------------------------ metal-scrap receipts, DPU documents,
    // sewage-sludge cards, liquid-waste cards and opening balances
    // (DataDaoImplIBX.h says what each does.)

    virtual void GetFpomList(const TDepartment &department, const TPeriod &period, TFpomList &result) = 0;
    virtual void GetFpom(const TFpomPtr &form) = 0;
    virtual void SaveFpom(const TFpomPtr &form) = 0;
    virtual void DeleteFpom(int formId) = 0;
    virtual int GetFpomKeoElementIds(int formId) = 0;
    virtual TFpomPtr LookupFpom(int id) = 0;

    virtual void GetDpuList(const TDepartment &department, const TPeriod &period, TDpuList &result) = 0;
    virtual void GetDpu(const TDpuPtr &document) = 0;
    virtual void SaveDpu(const TDpuPtr &document) = 0;
    virtual void DeleteDpu(int documentId) = 0;
    virtual void GetDpuElementsFromKeo(int dpuType, int month, const TDpu &document,
                                       const TContrahentDepPtr &collectorDep, const TContrahentPtr &collector,
                                       const TVoivodshipPtr &voivodship, const TContrahentPtr &producer,
                                       TAvaiableDpuElementList &result) = 0;
    virtual void GetDpuToBeSetList(int month, TDpuToBeSetList &result) = 0;
    virtual void GetDpuToBeSetSzpitalList(int month, TDpuToBeSetccSzpitalList &result) = 0;

    virtual void GetKekosList(const TDepartment &department, const TPeriod &period, TKekosList &result) = 0;
    virtual void GetKekos(const TKekosPtr &card) = 0;
    virtual void SaveKekos(const TKekosPtr &card) = 0;
    virtual void DeleteKekos(const TKekos &card) = 0;
    virtual void GetKekosElement(const TKekosElementPtr &entry) = 0;
    virtual void SaveKekosElement(const TKekosElementPtr &entry) = 0;
    virtual void DeleteKekosElement(int entryId) = 0;
    virtual TKekosProbePtr SaveKekosProbe(const TKekosProbePtr &probe) = 0;
    virtual QString CanDeleteKekosProbe(const TKekosProbe &probe) = 0;
    virtual void DeleteKekosProbe(const TKekosProbe &probe) = 0;
    virtual void GetKekosMassTotals(const TKekos &card, TKeoBilansData &result) = 0;
    virtual int GetKekosElementIdsByKpo(int kpoId) = 0;
    virtual int GetKekosIdOfElement(int entryId) = 0;
    virtual void GetKekosContrahentList(const TDepartment &department, const TPeriod &period,
                                        TContrahentList &result) = 0;

    virtual void SaveOzb(const TOzbPtr &card) = 0;
    virtual void SaveOzbElement(const TOzbElementPtr &entry) = 0;
    virtual void GetOzbs(const TDepartmentPtr &department, const TPeriodPtr &period, TOzbList &result) = 0;
    virtual void GetOzbElementList(const TOzbPtr &card) = 0;
    virtual void LoadOzbElement(TOzbElement &entry) = 0;
    virtual void SetOzbDeleted(const TOzb &card) = 0;
    virtual void SetOzbElementDeleted(const TOzbElement &entry) = 0;
    virtual void SaveOpeningBalance(const TBalancePtr &balance) = 0;
    virtual void DeleteOpeningBalance(const TBalance &balance) = 0;
    // ------------------------------------------------ commune entries, contracts and communal reports

    // The department's live entries of the current period, light (the units,
    // the commune type, the PSZOK card kind and the owner-data choices); entries
    // already cached (kind 19) are reused. Ordered by display name.
    virtual void GetCommuneInfoList(const TDepartment &department, TCommuneInfoList &result) = 0;
    // Fills the entry of that id whole, with its agglomerations.
    virtual void GetCommuneInfo(const TCommuneInfoPtr &info) = 0;
    // Inserts (id 0) or updates the entry with its agglomerations, in one write.
    virtual void SaveCommuneInfo(const TCommuneInfoPtr &info) = 0;
    virtual void DeleteCommuneInfo(const TCommuneInfo &info) = 0;
    // Empty when the entry may be deleted, else the first refusal.
    virtual QString CanDeleteCommuneInfo(const TCommuneInfo &info) = 0;
    // Empty when the installation may be taken off the entry, else the first refusal.
    virtual QString CanRemoveCommunePlant(const TPlant &plant, const TCommuneInfo &info) = 0;
    // The distinct communes of the current company's live entries, every period.
    virtual void GetCompanyCommuneList(TCommuneList &result) = 0;

    // The department's live contracts by id, without their addresses.
    virtual void GetContractList(const TDepartment &department, TContractList &result) = 0;
    // Fills the contract of that id and its live addresses.
    virtual void GetContract(const TContractPtr &contract) = 0;
    // The contract row, then each address in a write of its own.
    virtual void SaveContract(const TContractPtr &contract) = 0;
    virtual void SetContractDeleted(const TContract &contract) = 0;
    // Deleted flag: deletion by flag; id 0 or below: insert; else update.
    virtual void SaveContractAddress(const TContractAddressPtr &address) = 0;
    virtual void SetContractAddressDeleted(const TContractAddress &address) = 0;
    // The department's live addresses that belong to no contract.
    virtual void GetDepartmentContractAddressList(const TDepartment &department, TContractAddressList &result) = 0;

    // The current department's and period's live reports of the type, by id.
    virtual void GetCommunalReportList(int reportType, TCommunalReportList &result) = 0;
    // Fills the report of that id: header and every section.
    virtual void GetCommunalReport(const TCommunalReportPtr &report) = 0;
    // The header and every section line in one write (the running one, else
    // its own); `Modified` is cleared once it is committed.
    virtual void SaveCommunalReport(const TCommunalReportPtr &report) = 0;
    // True when no live report takes this one over, so it may be deleted.
    virtual bool CountFollowingCommunalReports(const TCommunalReport &report) = 0;
    virtual void DeleteCommunalReport(const TCommunalReport &report) = 0;
    // The report's waste lines with their processing lines, proposed from the
    // communal register cards; nothing is written.
    virtual void GetCommunalReportWasteMassList(const TCommunalReportPtr &report,
                                                TCommunalReportEvidenceList &result) = 0;
    // The installations linked to the commune by the current company's entries.
    virtual void GetCommunePlantList(const TCommune &commune, TPlantList &result) = 0;
    // ------------------------------------------------ warehouse documents

    // ------------------------------------------------ KEZSEiE cards and entries

    // A card with an id of 0 or below is inserted, else updated. The saves of
    // cards and entries join a running write; an entry is stored with its
    // transfer card, part number, WEEE lines, the waste entries made from it
    // and its warehouse elements, all or nothing.
    virtual void SaveKezseie(const TKezseiePtr &card) = 0;
    virtual bool DeleteKezseie(int cardId) = 0;
    // The live cards of the department and period, sharing the beans of the
    // cached list (kind 34).
    virtual void GetKezseieCards(const TDepartmentPtr &department, const TPeriodPtr &period, TKezseieList &result) = 0;
    virtual void LoadKezseieActivities(const TKezseiePtr &card, bool withEntries) = 0;
    virtual void GetKezseieBilansData(const TKezseie &card, const QDate &dateFrom, const QDate &dateTo,
                                      TKezseieBilansData &result) = 0;
    // The waste statistics of a company (scope 0) or department (scope 1)
    // between two dates of the period, and the balances of every period
    // (TStatisticsDao).
    virtual void GetWasteStats(int scope, int company, TWasteStatsList &result, const QDate &dateFrom,
                               const QDate &dateTo, const TPeriodPtr &period, int department) = 0;
    virtual void GetProducedStats(int scope, int company, TProducedStatsList &result, const QDate &dateFrom,
                                  const QDate &dateTo, const TPeriodPtr &period, int department) = 0;
    virtual void GetCollectedStats(int scope, int company, TCollectedStatsList &result, const QDate &dateFrom,
                                   const QDate &dateTo, const TPeriodPtr &period, int department) = 0;
    virtual void GetRecycledStats(int scope, int company, TRecycledStatsList &result, const QDate &dateFrom,
                                  const QDate &dateTo, const TPeriodPtr &period, int department) = 0;
    virtual void GetDisposedStats(int scope, int company, TDisposedStatsList &result, const QDate &dateFrom,
                                  const QDate &dateTo, const TPeriodPtr &period, int department) = 0;
    virtual void GetGivenStats(int scope, int company, TGivenStatsList &result, const QDate &dateFrom,
                               const QDate &dateTo, const TPeriodPtr &period, int department) = 0;
    virtual void GetBilans(int company, int department, TBalanceList &result, int scope) = 0;
    virtual void GetBilansYear(TBalanceList &rows, int company, int scope, int department) = 0;
    virtual bool GetPeriodKeoCount(int company, int department, int scope, const TPeriodPtr &period) = 0;
    // The electrical-equipment statistics (TStatisticsDao).
    virtual void GetZseieBalanceStatList(int company, int department, TZseieBalanceStatList &result, bool withYears,
                                         const TWasteCodePtr &wastecode, int scope) = 0;
    virtual void GetZseieBalanceWasteCodeList(int company, int department, TWasteCodeList &result, int scope) = 0;
    virtual void GetZseieGlobalStatsList(const TZseieStatsRange &range, TZseieGlobalStatsList &result) = 0;
    virtual void GetZseieEvidenceStatsList(const TZseieStatsRange &range, TZseieEvidenceStatsList &result) = 0;
    virtual void GetZseieZpZseieGlobalStats(const TZseieStatsRange &range, TZseieZpZseieGlobalStatsList &result) = 0;
    virtual void GetZseieZpZseieReceivedStats(const TZseieStatsRange &range,
                                              TZseieZpZseieReceivedStatsList &result) = 0;
    virtual void GetZseieZpZseieProcessedStats(const TZseieStatsRange &range,
                                               TZseieZpZseieProcessedStatsList &result) = 0;
    virtual void GetZseieZpZseieProducedStats(const TZseieStatsRange &range,
                                              TZseieZpZseieProducedStatsList &result) = 0;
    virtual void GetZseieZpZseieGivenStats(const TZseieStatsRange &range, TZseieZpZseieGivenStatsList &result) = 0;
    virtual void GetZseieCommuneInfoIds(int department, const TPeriodPtr &period, TCommuneInfoList &result) = 0;
    virtual void GetZseieCommunalStats(const TZseieStatsRange &range, const TCommunePtr &commune,
                                       TZseieCommunalStatsList &result) = 0;
    // The installation and contractor statistics (TStatisticsDao).
    virtual void GetAllPlantStats(int department, TAllPlantStatsList &result, const QDate &dateFrom,
                                  const QDate &dateTo) = 0;
    virtual void GetAllPosPlantStats(int department, TAllPlantStatsList &result, const QDate &dateFrom,
                                     const QDate &dateTo) = 0;
    virtual void GetPosPlantStats(int department, const TPlantPtr &plant, TPlantStats2List &result,
                                  const QDate &dateFrom, const QDate &dateTo, const TPeriodPtr &period) = 0;
    virtual void GetPlantStats(const TPlantPtr &plant, const TPeriodPtr &period, TPlantStatsList &result,
                               const QDate &dateFrom, const QDate &dateTo) = 0;
    virtual void GetPlant2Stats(int department, const TPlantPtr &plant, TPlantStats2List &result, const QDate &dateFrom,
                                const QDate &dateTo, const TPeriodPtr &period) = 0;
    virtual void GetPlant4Stats(int department, const TPlantPtr &plant, TPlantStats4List &result, const QDate &dateFrom,
                                const QDate &dateTo) = 0;
    virtual void GetProcessingOutStats(int department, const TPeriodPtr &period, TPlantStatsList &result,
                                       const QDate &dateFrom, const QDate &dateTo) = 0;
    virtual void GetAllContrahStats(int department, TAllContrahStatsList &result, bool showAll, const QDate &dateFrom,
                                    const QDate &dateTo, const TPeriodPtr &period) = 0;
    virtual void GetAllContrahStatsForCompany(int company, TAllContrahStatsList &result, bool showAll,
                                              const QDate &dateFrom, const QDate &dateTo, const TPeriodPtr &period) = 0;
    virtual void GetContrahGivenStats(const TContrahentPtr &contrahent, int department, TContrahStatsList &result,
                                      const TContrahentDepPtr &place, bool allPlaces, bool departmentOnly,
                                      const QDate &dateFrom, const QDate &dateTo, const TPeriodPtr &period) = 0;
    virtual void GetContrahReceivedStats(const TContrahentPtr &contrahent, int department, TContrahStatsList &result,
                                         const TContrahentDepPtr &place, bool allPlaces, bool departmentOnly,
                                         const QDate &dateFrom, const QDate &dateTo, const TPeriodPtr &period) = 0;
    virtual void GetContrahProducedStats(const TContrahentPtr &contrahent, int department, TContrahStatsList &result,
                                         const TContrahentDepPtr &place, bool allPlaces, bool departmentOnly,
                                         const QDate &dateFrom, const QDate &dateTo, const TPeriodPtr &period) = 0;
    virtual void GetContrahTransportedStats(const TContrahentPtr &contrahent, int department, TContrahStatsList &result,
                                            bool departmentOnly, const QDate &dateFrom, const QDate &dateTo,
                                            const TPeriodPtr &period) = 0;
    virtual void GetContrahentPszokStats(int scope, TContrahentPszokStatsList &result, const QDate &dateFrom,
                                         const QDate &dateTo) = 0;
    virtual void GetContrahentDecisionStats(TContrahentDecisionStatsList &result) = 0;
    // The communal statistics of the current department and period (TStatisticsDao).
    virtual void GetCommunalComMainStatsList(const TCommunePtr &commune, TCommunalComMainStatsList &result,
                                             const QDate &dateFrom, const QDate &dateTo) = 0;
    virtual void GetCommunalPszokMainStatsList(const TCommunePtr &commune, TCommunalPszokMainStatsList &result,
                                               const QDate &dateFrom, const QDate &dateTo) = 0;
    virtual void GetCommunalReceivedStatsList(const TCommunePtr &commune, TCommunalReceivedStatsList &result,
                                              const QDate &dateFrom, const QDate &dateTo) = 0;
    virtual void GetCommunalMovedForProcessingInStatsList(const TCommunePtr &commune,
                                                          TCommunalMovedForProcessingInStatsList &result,
                                                          const QDate &dateFrom, const QDate &dateTo) = 0;
    virtual void GetCommunalMovedForProcessingOutStatsList(const TCommunePtr &commune,
                                                           TCommunalMovedForProcessingOutStatsList &result,
                                                           const QDate &dateFrom, const QDate &dateTo) = 0;
    virtual void GetCommunalCollected200301StatsList(const TCommunePtr &commune,
                                                     TCommunalCollected200301StatsList &result, const QDate &dateFrom,
                                                     const QDate &dateTo) = 0;
    virtual void GetCommunalGivenStatsList(const TCommunePtr &commune, TCommunalGivenStatsList &result,
                                           const QDate &dateFrom, const QDate &dateTo) = 0;
    virtual void GetCommunalGiven200301StatsList(const TCommunePtr &commune, TCommunalGiven200301StatsList &result,
                                                 const QDate &dateFrom, const QDate &dateTo) = 0;
    virtual void GetCommuneStats(const TCommunePtr &commune, int department, TCommuneStatsList &result,
                                 const QDate &dateFrom, const QDate &dateTo, const TPeriodPtr &period) = 0;
    virtual void GetOzbStats(int scope, const TCommunePtr &commune, TOZBStatsList &result, const QDate &dateFrom,
                             const QDate &dateTo) = 0;
    virtual void GetKezseieStats(const TKezseie &card, TKezseieStatsList &result, const QDate &dateFrom,
                                 const QDate &dateTo) = 0;
    virtual int FindKezseieEntryIdByKpo(int kpoId) = 0;
    virtual void GetKezseieCollectedList(const TKezseiePtr &card, TKezseieElementList &result) = 0;
    virtual void LoadKezseieCollected(TKezseieElement &entry) = 0;
    virtual void SaveKezseieCollected(const TKezseieElementPtr &entry) = 0;
    virtual bool DeleteKezseieCollected(const TKezseieElement &entry) = 0;
    virtual void GetKezseieManagedList(const TKezseiePtr &card, TKezseieManagedList &result) = 0;
    virtual void LoadKezseieManaged(TKezseieManaged &entry) = 0;
    virtual void SaveKezseieManaged(const TKezseieManagedPtr &entry) = 0;
    virtual bool DeleteKezseieManaged(const TKezseieManaged &entry) = 0;

    // The id of a live warehouse document element of the owner, 0 when there
    // is none. A KEO entry is asked with an origin (0 = any): a processing
    // entry owns an output and an input element. A ZSEiE line owns one element
    // of its own movement (OtherOrigin) and one of a move-in (origin 13).
    virtual int GetWarehouseElementIdsOfKeoElement(int keoElementId, int origin) = 0;
    virtual int GetWarehouseElementIdsOfKpo(int kpoId) = 0;
    virtual int GetWarehouseElementIdsOfKpoElement(int kpoElementId) = 0;
    virtual int GetWarehouseElementIdsOfZseieElementOtherOrigin(int zseieElementId) = 0;
    virtual int GetWarehouseElementIdsOfZseieElement(int zseieElementId) = 0;
    virtual int GetWarehouseElementIdsOfCommunalElement(int communalElementId) = 0;
    virtual int GetWarehouseElementIdsOfKepManaged(int kepManagedId) = 0;
    virtual int GetWarehouseElementIdsOfKezseieManaged(int kezseieManagedId) = 0;
    virtual int GetWarehouseElementIdsOfKezseieCollected(int kezseieCollectedId) = 0;
    // Fills the element of that id: its fields, product and warehouse (a
    // warehouse of another department only for the move-in origins); the
    // owner ids are left to the owner.
    virtual void GetWarehouseDocumentElement(TWarehouseDocumentElement &element) = 0;
    // The live lines a register entry holds (its own, its products' and those
    // of its equipment and communal lines) and those a transfer card holds
    // (its own and its partial transfers'), read whole with their owner ids,
    // in id order.
    virtual TWarehouseDocumentElementList ReadWarehouseElementsOfKeoElement(int keoElementId) = 0;
    virtual TWarehouseDocumentElementList ReadWarehouseElementsOfKpo(int kpoId) = 0;
    // Inserts (the new id into the bean), updates, or marks the row deleted
    // when the bean is flagged Deleted; joins a running write.
    virtual void SaveWarehouseDocumentElement(const TWarehouseDocumentElementPtr &element) = 0;
    virtual void SetWarehouseDocumentElementDeleted(const TWarehouseDocumentElement &element) = 0;
    // Marks every element of the batch deleted.
    virtual void DeleteWarehouseElementsOfPartNr(int partNrId) = 0;
    // Sets "has_warehouse_document_element" on the element's owner row.
    virtual void MarkHasWarehouseDocumentElement(const TWarehouseDocumentElement &element) = 0;
    // The live warehouses of a department that the pick lists offer (not
    // hidden), as new beans owned by the caller.
    virtual TWarehouseList GetDepartmentWarehouses(const TDepartmentPtr &department) = 0;
    // A product by id: the hidden product of a cached waste code, else the
    // current company's cached products (reloaded once); nil when absent.
    virtual TProductPtr LookupProduct(int id) = 0;
    // The current company's first cached product of that weighbridge id
    // (the list reloaded once); nil when absent.
    virtual TProductPtr LookupProductByExternalId(int externalId) = 0;

    // ------------------------------------------------ invoices

    // The live invoices of the kind (0 VAT, 1 margin) of the company and period, headers only.
    virtual void ListInvoices(const TCompanyPtr &company, const TPeriodPtr &period, int invoiceKind,
                              TInvoiceList &result) = 0;
    // The same of the invoices made out in the month (1-12; another value: every month).
    virtual void ListInvoicesMadeOutInMonth(const TCompanyPtr &company, const TPeriodPtr &period, int invoiceKind,
                                            int month, TInvoiceList &result) = 0;
    // The same of the invoices sold in the month (1-12), with their lines and summary rows.
    virtual void ListInvoicesSoldInMonth(const TCompanyPtr &company, const TPeriodPtr &period, int invoiceKind,
                                         int month, TInvoiceList &result) = 0;
    virtual void LoadInvoice(const TInvoicePtr &invoice) = 0;
    // The summary and totals made from the lines, then everything in one write.
    virtual void StoreInvoice(const TInvoicePtr &invoice) = 0;
    virtual void DeleteInvoice(int invoiceId) = 0;
    // The live articles of the company and period; rates up to 2010 read as their counterparts.
    virtual void ListInvoiceArticles(const TCompanyPtr &company, const TPeriodPtr &period,
                                     TInvoiceTypeList &result) = 0;
    virtual void StoreInvoiceArticle(const TInvoiceTypePtr &article) = 0;
    virtual void DeleteInvoiceArticle(int articleId) = 0;
    // ------------------------------------------------ fees: vehicles

    virtual void GetMobileFuelList(TMobileFuelList &result) = 0;
    // Needs the fuels read first: the classes name their allowed fuels.
    virtual void GetMobileEngineList(TMobileEngineList &result) = 0;
    // The company's live vehicles; the cached beans (kind 12) are refreshed in place.
    virtual void GetMobileList(const TCompany &company, TMobileList &result) = 0;
    virtual TMobilePtr GetMobileFuelToMobileList(const TMobilePtr &mobile) = 0;
    // Stores the vehicle with its fuels; an update re-rates its period
    // records by their own periods' rates. Answers what could not be rated
    // (a period without a rate for the class and fuel: its fee is 0), empty
    // when everything was.
    virtual QString SaveMobile(const TMobilePtr &mobile) = 0;
    virtual void DeleteMobile(const TMobilePtr &mobile) = 0;
    virtual bool CountMobileUses(const TMobile &mobile) = 0;
    virtual bool CountMobileFuelUses(const TMobile &mobile, const TMobileFuel &fuel) = 0;
    virtual bool CountMobileEntriesOutsideDates(const TMobile &mobile, const QDate &start, const QDate &end) = 0;
    virtual void GetMobileFuelFeeList(const TPeriodPtr &period, TMobileFuelFeeList &result) = 0;
    virtual void GetMobileDataList(const TCompany &company, const TPeriodPtr &period, int semester,
                                   TMobileDataList &result) = 0;
    virtual void SaveMobileData(const TMobileDataPtr &data) = 0;
    virtual void DeleteMobileData(const TMobileDataPtr &data) = 0;
    virtual void GetMobileFuelUsedList(const TCompany &company, const TPeriodPtr &period,
                                       TMobileFuelUsedList &result) = 0;
    virtual void SaveMobileFuelUsed(const TMobileFuelUsedPtr &entry) = 0;
    virtual void DeleteMobileFuelUsed(const TMobileFuelUsedPtr &entry) = 0;
    virtual void SumMobileFuelUsedForSemester(const TCompany &company, const TPeriodPtr &period, int semester,
                                              TMobileDataList &result) = 0;
    virtual void SumMobileFuelUsedForYear(const TCompany &company, const TPeriodPtr &period,
                                          TMobileDataList &result) = 0;

    // ------------------------------------------------ packaging

    virtual void GetPackCards(int department, const TPeriodPtr &period, int kind, TPackCardList &result) = 0;
    virtual void LoadPackCardElements(TPackCard &card) = 0;
    virtual void LoadPackCardElement(TPackCardElement &element) = 0;
    virtual void SavePackCard(const TPackCardPtr &card) = 0;
    virtual void SavePackCardElement(const TPackCardElementPtr &element) = 0;
    virtual bool DeletePackCardElement(const TPackCardElementPtr &element) = 0;
    // The materials with their rates of the year's own period; none without it.
    virtual void GetPackFeesOfYear(int year, bool withType7, TPackCardTypeList &result) = 0;
    virtual void GetPackRecycledList(int department, const TPeriodPtr &period, TPackRecycledList &result) = 0;
    virtual void SavePackRecycled(const TPackRecycledPtr &record) = 0;
    virtual void DeletePackRecycled(int id) = 0;
    virtual void GetPackDpos(int department, const TPeriodPtr &period, TPackDpoList &result) = 0;
    virtual void GetPackDpoElements(TPackDpo &document) = 0;
    virtual void SavePackDpo(const TPackDpoPtr &document) = 0;
    virtual void DeletePackDpo(int id) = 0;
    virtual void GetPackOsop1Elements(int company, const TPeriodPtr &period, TPackOsop1ElementList &result) = 0;
    virtual void GetPackProductElements(int company, const TPeriodPtr &period, int cardKind,
                                        TPackProductElementList &result) = 0;
    virtual void GetPackStats(int company, const TPeriodPtr &period, int statsKind, int cardKind,
                              TPackStatsList &result) = 0;
    virtual double GetProdIntroducedSum(int company, const TPeriodPtr &period) = 0;
    virtual void GetProdStats1(int company, const TPeriodPtr &period, int cardKind, TProdStatsElementList &result) = 0;
    virtual void GetProdStats2(int company, const TPeriodPtr &period, int cardKind, TProdStatsElementList &result) = 0;
    virtual void GetProdStats3(int company, const TPeriodPtr &period, int packType, TProdStatsElementList &result) = 0;
    virtual TProdStatsElementPtr GetProdStats4(int company, const TPeriodPtr &period, int packType) = 0;
    virtual TPackSettingsPtr GetPackSettings(int company, int period) = 0;
    virtual void SavePackSettings(const TPackSettingsPtr &settings) = 0;

    // ------------------------------------------------ fees: boilers

    virtual void GetCauldronKindList(TCauldronKindList &result) = 0;
    // Also becomes the cached boiler list.
    virtual void GetCauldronList(const TCompany &company, TCauldronList &result) = 0;
    virtual TCauldronPtr GetCauldronKindToCauldronList(const TCauldronPtr &cauldron) = 0;
    virtual void SaveCauldron(const TCauldronPtr &cauldron) = 0;
    virtual void DeleteCauldron(const TCauldronPtr &cauldron) = 0;
    virtual bool CountCauldronUses(const TCauldron &cauldron) = 0;
    virtual bool CountCauldronKindUses(const TCauldron &cauldron, const TCauldronKind &kind) = 0;
    virtual bool CountCauldronEntriesOutsideDates(const TCauldron &cauldron, const QDate &start, const QDate &end) = 0;
    virtual void GetCauldronKindFeeList(const TPeriodPtr &period, TCauldronKindFeeList &result) = 0;
    virtual void GetCauldronDataList(const TCompany &company, const TPeriodPtr &period, int semester,
                                     TCauldronDataList &result) = 0;
    virtual void SaveCauldronData(const TCauldronDataPtr &data) = 0;
    virtual void DeleteCauldronData(const TCauldronDataPtr &data) = 0;
    virtual void GetCauldronFuelUsedList(const TCompany &company, const TPeriodPtr &period,
                                         TCauldronFuelUsedList &result) = 0;
    virtual void SaveCauldronFuelUsed(const TCauldronFuelUsedPtr &entry) = 0;
    virtual void DeleteCauldronFuelUsed(const TCauldronFuelUsedPtr &entry) = 0;
    virtual void SumCauldronFuelUsedForSemester(const TCompany &company, const TPeriodPtr &period, int semester,
                                                TCauldronDataList &result) = 0;
    virtual void SumCauldronFuelUsedForYear(const TCompany &company, const TPeriodPtr &period,
                                            TCauldronDataList &result) = 0;

    // ------------------------------------------------ fees: fuel handling

    // Also becomes the cached kind list.
    virtual void GetFeeFuelHandlingKindList(TFeeFuelHandlingKindList &result) = 0;
    // Also becomes the cached rate list.
    virtual void GetFeeFuelHandlingFeesList(const TPeriodPtr &period, TFeeFuelHandlingFeesList &result) = 0;
    virtual TFeeFuelHandlingKindPtr LookupFeeFuelHandlingKind(int kindId) = 0;
    // The cached rate of the kind in the period of that id.
    virtual TFeeFuelHandlingFeesPtr LookupFeeFuelHandlingData(int kindId, const TPeriod &period) = 0;
    // Also becomes the cached place list.
    virtual void GetFeeFuelHandlingPlaceList(const TCompanyPtr &company, TFeeFuelHandlingPlaceList &result) = 0;
    virtual void GetFeeFuelHandlingKindToPlaceList(const TFeeFuelHandlingPlacePtr &place) = 0;
    virtual void SaveFeeFuelHandlingPlace(const TFeeFuelHandlingPlacePtr &place) = 0;
    virtual void DeleteFeeFuelHandlingPlace(const TFeeFuelHandlingPlacePtr &place) = 0;
    virtual bool CountFeeFuelHandlingPlaceUses(const TFeeFuelHandlingPlace &place) = 0;
    virtual bool CountFuelHandlingUses(const TFeeFuelHandlingPlace &place) = 0;
    virtual bool CountFeeFuelHandlingKindUses(const TFeeFuelHandlingPlace &place, const TFeeFuelHandlingKind &kind) = 0;
    virtual bool CountFeeFuelHandlingEntriesOutsideDates(const TFeeFuelHandlingPlace &place, const QDate &start,
                                                         const QDate &end) = 0;
    virtual void GetFeeFuelHandlingDataList(const TCompany &company, const TPeriodPtr &period, int semester,
                                            TFeeFuelHandlingDataList &result) = 0;
    virtual void SaveFeeFuelHandlingData(const TFeeFuelHandlingDataPtr &data) = 0;
    virtual void DeleteFeeFuelHandlingData(const TFeeFuelHandlingDataPtr &data) = 0;
    virtual void GetFeeFuelHandlingUsedList(const TCompany &company, const TPeriodPtr &period,
                                            TFeeFuelHandlingUsedList &result) = 0;
    virtual void SaveFeeFuelHandlingUsed(const TFeeFuelHandlingUsedPtr &entry) = 0;
    virtual void DeleteFeeFuelHandlingUsed(const TFeeFuelHandlingUsedPtr &entry) = 0;
    virtual void SumFeeFuelHandlingUsedForSemester(const TCompany &company, const TPeriodPtr &period, int semester,
                                                   TFeeFuelHandlingDataList &result) = 0;
    virtual void SumFeeFuelHandlingUsedForYear(const TCompany &company, const TPeriodPtr &period,
                                               TFeeFuelHandlingDataList &result) = 0;

    // ------------------------------------------------ fees: installations

    // Kind 0 merges with its cached list (kind 14).
    virtual void GetFeePlantList(const TCompanyPtr &company, const TPeriodPtr &period, int semester, int kind,
                                 TFeePlantList &result) = 0;
    // Permits, uses of the whole installation, sources with their uses, devices and substance lines.
    virtual void LoadFeePlantDecisionsAndUses(const TFeePlantPtr &plant) = 0;
    // The installation, its permits, sources, devices and substance lines in
    // one write: new elements (id 0 or a temporary id below 0) get their
    // ids, removed ones are deleted by flag.
    virtual void SaveFeePlant(const TFeePlantPtr &plant) = 0;
    virtual void DeleteFeePlant(const TFeePlantPtr &plant) = 0;
    virtual void GetFeePlantUseList(const TCompanyPtr &company, const TPeriodPtr &period, int semester, int kind,
                                    TFeePlantUseList &result) = 0;
    // The use and the masses of its installation, in one write.
    virtual void SaveFeePlantUse(const TFeePlantUsePtr &use) = 0;
    virtual void DeleteFeePlantUse(const TFeePlantUsePtr &use) = 0;
    // The installations of one period copied to another, all or none; one
    // whose name the other period holds already is skipped and named in the
    // answer.
    virtual QStringList CopyTechPlantsToPeriod(const TCompanyPtr &company, int fromSemester, int toSemester,
                                               const TPeriodPtr &fromPeriod, const TPeriodPtr &toPeriod, int kind) = 0;
    virtual TFeePlantPtr LookupFeePlant(int id, int kind) = 0;

    // ------------------------------------------------ fees: masses and statistics

    virtual bool IsUseCoveredByDecision(const TFeePlant &plant, const TFeePlantUse &use) = 0;
    virtual void RecalcTechPlantMass(const TFeePlantPtr &plant) = 0;
    virtual void RecalcTechSourceMass(const TFeePlantSourcePtr &source) = 0;
    virtual void GetTechPlantStats(const TFeePlant &plant, TFeeTechPlantStatsList &result) = 0;
    // The statistics of every installation of the company, period, half-year
    // and kind in one read, ordered by installation (`plant_id`).
    virtual void GetTechPlantStatsOfPeriod(const TCompany &company, const TPeriod &period, int semester, int kind,
                                           TFeeTechPlantStatsList &result) = 0;

    // ------------------------------------------------ fees: substances and groups

    virtual void GetAirSubstances(TFeeSubstanceList &result) = 0;
    virtual void GetSludgeSubstances(TFeeSubstanceList &result) = 0;
    virtual void GetTechFeeList(const TPeriodPtr &period, TTechFeeList &result) = 0;
    // The rates of the rates screen; none where the period has no rate row.
    virtual std::optional<double> GetWaterFee(int sourceType, int useType, const TPeriod &period) = 0;
    virtual std::optional<double> GetSludgeFee(int substanceId, bool other, const TPeriod &period) = 0;
    virtual void GetRainwaterKindRates(const TPeriod &period, QList<TFeeRateRow> &result) = 0;
    virtual void GetPoultryKindRates(const TPeriod &period, QList<TFeeRateRow> &result) = 0;
    virtual double GetSubstanceFee(const TFeeSubstance &substance, const TPeriod &period) = 0;
    virtual void GetSubstanceGroups(TFeeSubstanceGroupList &result) = 0;
    virtual TFeeSubstanceGroupPtr SaveSubstanceGroup(const TFeeSubstanceGroupPtr &group) = 0;
    virtual bool DeleteSubstanceGroup(const TFeeSubstanceGroupPtr &group) = 0;
    virtual TFeeSubstancePtr SaveSubstance(const TFeeSubstancePtr &substance) = 0;
    virtual bool DeleteSubstance(const TFeeSubstancePtr &substance) = 0;
    // Empty when the substance may be deleted, else the refusal.
    virtual QString CheckSubstanceUsed(const TFeeSubstance &substance) = 0;
    virtual TFeeSubstancePtr LookupFeeSubstance(int id) = 0;
    virtual TFeeSubstanceGroupPtr LookupSubstanceGroup(int id) = 0;

    // ------------------------------------------------ fees: permits

    virtual void GetFeeDecisions(const TCompanyPtr &company, TFeeDecisionList &result) = 0;
    virtual void GetAllFeeDecisions(TFeeDecisionList &result) = 0;
    // An update recalculates the objects linked to the permit in the same write.
    virtual TFeeDecisionPtr SaveFeeDecision(const TFeeDecisionPtr &decision) = 0;
    // The permit deleted, detached from every object and those recalculated: one write.
    virtual bool DeleteFeeDecision(const TFeeDecisionPtr &decision) = 0;
    virtual void RecalcDecisionObjects(const TFeeDecision &decision) = 0;
    virtual void GetFeeVoivodshipIds(const TCompany &company, TVoivodshipList &result) = 0;
    virtual TFeeDecisionPtr LookupFeeDecision(int id) = 0;
    virtual TDepartmentPtr LookupDepartment(int id) = 0;

    // ------------------------------------------------ water, wastewater, rainwater, poultry
    // The point's totals from its live uses, by the cover of its permits; one write.
    virtual void RecalcWatersourceMass(const TFeeWatersourcePtr &point) = 0;
    virtual TFeeWaterStatsPtr GetFeeWaterStats(const TFeeWatersource &point) = 0;
    virtual void CopyWatersourcesToPeriod(const TCompany &company, int fromSemester, int toSemester,
                                          const TPeriod &fromPeriod, const TPeriod &toPeriod) = 0;
    virtual void RecalcSludgeMass(const TFeeSludgePtr &record) = 0;
    // One line per payable substance of the record's live rows; the first carries the record's fee.
    virtual void GetFeeSludgeStatsList(const TFeeSludge &record, TFeeSludgeStatsList &result) = 0;
    // A point the records share is copied once; all or none.
    virtual void CopySludgesToPeriod(const TCompany &company, int fromSemester, int toSemester,
                                     const TPeriod &fromPeriod, const TPeriod &toPeriod) = 0;
    // False, and nothing written, while a live area or wastewater record uses it.
    virtual bool DeleteFeeReceiver(const TFeeReceiverPtr &receiver) = 0;
    virtual void RebuildFeeRainwaterToPeriod(const TCompany &company, const TPeriod &period) = 0;
    virtual void GetFeeRainwaterAreaFee(const TFeeRainwaterArea &area, const TPeriod &period, int semester,
                                        double &rate, double &fee) = 0;
    // Also becomes the cached farm list.
    virtual void GetPoultryList(const TCompany &company, TPoultryList &result) = 0;
    // The fee report's own list: the cached farm list stays.
    virtual void GetPoultryInArea(const TCompany &company, int unitId, TPoultryList &result) = 0;
    virtual TPoultryPtr LookupPoultry(int id) = 0;
    // Reads, saves and lists of the points, records, receivers, areas and farms
    // (TChargesDao); every save of a record with its rows is one write.
    virtual void GetFeeWatersourceList(const TCompanyPtr &company, const TPeriodPtr &period, int semester,
                                       TFeeWatersourceList &result) = 0;
    virtual void GetFeeWatersource(const TFeeWatersourcePtr &point) = 0;
    virtual void SaveFeeWatersource(const TFeeWatersourcePtr &point) = 0;
    virtual bool CountFeeWatersourceSludgeLinks(const TFeeWatersource &point) = 0;
    virtual void DeleteFeeWatersource(const TFeeWatersourcePtr &point) = 0;
    virtual void GetWaterUseList(const TCompany &company, const TPeriod &period, int semester,
                                 TFeeWaterUseList &result) = 0;
    virtual void SaveWaterUse(const TFeeWaterUsePtr &use) = 0;
    virtual bool DeleteWaterUse(const TFeeWaterUsePtr &use) = 0;
    virtual bool CountWaterSourcesInArea(const TCompany &company, const TPeriod &period, int semester, int unitId) = 0;
    virtual TFeeWatersourcePtr LookupWatersource(int id) = 0;
    virtual void GetFeeSludgeList(const TCompanyPtr &company, const TPeriodPtr &period, int semester,
                                  TFeeSludgeList &result) = 0;
    virtual void GetFeeSludge(const TFeeSludgePtr &record) = 0;
    virtual void SaveFeeSludge(const TFeeSludgePtr &record) = 0;
    virtual bool DeleteFeeSludge(const TFeeSludgePtr &record) = 0;
    virtual void GetSludgeUseList(const TCompany &company, const TPeriod &period, int semester,
                                  TFeeSludgeUseList &result) = 0;
    virtual void SaveSludgeUse(const TFeeSludgeUsePtr &use) = 0;
    virtual bool DeleteSludgeUse(const TFeeSludgeUsePtr &use) = 0;
    virtual TFeeSludgePtr LookupFeeSludge(int id) = 0;
    virtual void GetFeeReceiverList(const TCompanyPtr &company, TFeeReceiverList &result) = 0;
    virtual void SaveFeeReceiver(const TFeeReceiverPtr &receiver) = 0;
    virtual TFeeReceiverPtr LookupFeeReceiver(int id) = 0;
    virtual void GetFeeRainwaterAreaList(const TCompanyPtr &company, TFeeRainwaterAreaList &result) = 0;
    virtual void GetFeeRainwaterArea(const TFeeRainwaterAreaPtr &area) = 0;
    virtual void SaveFeeRainwaterArea(const TFeeRainwaterAreaPtr &area) = 0;
    virtual bool DeleteFeeRainwaterArea(const TFeeRainwaterAreaPtr &area) = 0;
    virtual void GetFeeRainwaterKindList(TFeeRainwaterKindList &result) = 0;
    virtual void GetRainwaterKindFeeList(const TPeriodPtr &period, TRainwaterKindFeeList &result) = 0;
    virtual TPoultryPtr LoadPoultryKindLinks(const TPoultryPtr &farm) = 0;
    virtual void SavePoultry(const TPoultryPtr &farm) = 0;
    virtual void DeletePoultry(const TPoultryPtr &farm) = 0;
    virtual bool CountPoultryUses(const TPoultry &farm) = 0;
    virtual bool CountPoultryKindUses(const TPoultry &farm, const TPoultryKind &kind) = 0;
    virtual void GetPoultryKinds(TPoultryKindList &result) = 0;
    virtual void GetSelectablePoultryKinds(TPoultryKindList &result) = 0;
    virtual void GetPoultryKindFees(const TPeriodPtr &period, TPoultryKindFeeList &result) = 0;
    virtual TPoultryKindFeePtr FindPoultryKindFee(int kindId) = 0;
    virtual void GetPoultryData(const TCompany &company, const TPeriodPtr &period, int semester,
                                TPoultryDataList &result) = 0;
    virtual void SavePoultryData(const TPoultryDataPtr &data) = 0;
    virtual void DeletePoultryData(const TPoultryDataPtr &data) = 0;

    // ------------------------------------------------ repair

    // Fills the columns the schema update may have left empty and re-links
    // collection-point entries; all or nothing.
    virtual void RepairDatabase() = 0;
};

// The one data-access object of the program; set by the main window when it
// creates it, read by everything else.
TDataDao *DataDao();
void SetDataDao(TDataDao *dao);

// host + "/" + port + ":" + path as the settings hold them, without trimming
// or defaults; emptied at the end of the program.
QString ConnectionText();
void SetConnectionText(const QString &text);
