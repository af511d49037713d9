#pragma once

#include "BeanBase.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TFbParam;
class TFbQuery;

// The general data-access object: the SQL of most entities; an operation that
// belongs to no area DAO goes here. Its reads take pooled queries;
// its writes run on the shared update query in a write transaction of their own.
class TDataDaoImplIBX
{
public:
    explicit TDataDaoImplIBX(TFbQuery *updateQuery) : m_updateQuery(updateQuery) {}
    virtual ~TDataDaoImplIBX() = default;

    TFbQuery *UpdateQuery() const { return m_updateQuery; }

    // "SELECT * FROM rdb$Database;" on a pooled query. A failure rolls the
    // read transaction back and is raised as "Błąd zapisu danych: " + message.
    void CheckConnection();

    // ------------------------------------------------ cached-list lookups
    // The bean of that id in the cached list of its kind; on a miss the kind
    // is reloaded once and searched again.

    TContrahentPtr LookupContrahent(int id);
    // The cached contractor, else one read by id alone (deleted since, or of
    // another company): a record read and stored again keeps its contractor.
    // Nil for no id.
    TContrahentPtr ContrahentOrPlaceholder(int id);
    TPlantPtr LookupPlant(int id);
    TPlantPtr LookupCompanyPlant(int id);
    TPlantTypePtr LookupPlantType(int id);
    TProcessingSchemePtr LookupProcessingScheme(int id);
    // A new unsaved bean carrying the id when the part number is nowhere.
    TPartNrPtr LookupPartNr(int id);
    TKpoPtr LookupKpo(int id);
    // The KEO cards of kinds 6, 20, 54 and 66 in turn, then the cards of
    // another department without reloading them.
    TKeoPtr LookupKeo(int id);
    TKekosPtr LookupKekos(int id);
    TKepPtr LookupKep(int id);
    TKezseiePtr LookupKezseie(int id);
    TSoilPtr LookupSoil(int id);
    TDecreePtr LookupDecree(int id);
    // Searches without reloading.
    TDecisionPtr FindCachedDecision(int id);
    TDepartmentPtr FindCachedDepartment(int id);
    // The first contractor with that weighbridge id; reloaded once on a miss
    // only when `reload` is set.
    TContrahentPtr LookupContrahentByExternalId(int externalId, bool reload);

    // ------------------------------------------------ commune settings

    void GetCompanyCommuneInfoList(TCommuneInfoList &result);
    TCommunePtr LookupCommuneOfCommuneInfos(int communeId);

    // ------------------------------------------------ administrative register

    void GetVoivodships(TVoivodshipList &result);
    void GetPoviats(TVoivodship &voivodship);
    void GetCommunes(TPoviat &poviat);
    TPoviatPtr LookupPoviatOfVoivodship(int poviatId, const TVoivodshipPtr &voivodship);
    TCommunePtr LookupCommuneOfPoviat(int communeId, const TPoviatPtr &poviat);
    // The voivodship, its poviat and the poviat's commune of three ids, each
    // nil when absent or when the level above is.
    void ResolveUnits(int voivodshipId, int poviatId, int communeId, TVoivodshipPtr &voivodship, TPoviatPtr &poviat,
                      TCommunePtr &commune);
    // The communes of the rows of a read (columns "voivodship_id", "poviat_id",
    // "commune_id"), resolved once its query is given back; a row whose
    // commune the register lacks is left out.
    void ReadResolvedCommunes(const QString &sql, const std::function<void(TFbQuery &)> &bind, TCommuneList &result);

    // ------------------------------------------------ dictionaries and decrees

    TDictionaryPtr GetDictionary(const QString &name);
    TDictionaryElementPtr SaveDictionaryElement(const TDictionaryElementPtr &element);
    void DeleteDictionaryElement(int elementId);
    void GetDecreeList(TDecreeList &result);

    // ------------------------------------------------ periods, postal codes, persons

    void LoadPeriods(TPeriodList &result);
    void InsertPeriod(const TPeriodPtr &period);
    void GetPnaByPostalCode(const QString &postalCode, TPnaList &result);
    void GetFpomPersons(const TDepartment &department, std::vector<TFPomPerson> &result);

    // ------------------------------------------------ numbering tables

    TCardNumberPtr GetCardNumber(const TDepartment &department, const TPeriod &period, bool monthly, const QDate &date,
                                 int kind);
    TCardTemplatePtr GetCardTemplate(const TDepartment &department, int kind);
    void UpdateCardNumber(const TCardNumber &counter);
    void UpdateCardTemplate(const TCardTemplate &cardTemplate);
    // The inserts behind the two reads above.
    TCardNumberPtr InsertCardNumber(const TDepartment &department, const TPeriod &period, bool monthly,
                                    const QDate &date, int kind);
    TCardTemplatePtr InsertCardTemplate(const TDepartment &department, int kind);

    // ------------------------------------------------ settings and version info

    bool GetRequireLogin();
    void SetRequireLogin(bool value);
    QString GetVersionInfoData();
    void SetVersionInfoData(const QString &value);
    int GetKeoActivityMode();
    void SetKeoActivityMode(int mode);
    int GetPersonPrintType();
    void SetPersonPrintType(quint8 type);
    bool GetAllowPpu();
    void SetAllowPpu(bool value);
    bool GetAllowLossStatus();
    void SetAllowLossStatus(bool value);
    bool GetAllowEvidenceOnKep();
    void SetAllowEvidenceOnKep(bool value);
    QString GetTppPath();
    void SetTppPath(const QString &value);
    QString GetTpp();
    void SetTpp(const QString &value);
    // "multi_contrah": contractors are shared by all companies.
    bool GetMultiContrah();

    // ------------------------------------------------ uses and units of entries

    bool IsDecreeType9Used();
    bool IsDecreeType8Used();
    int FindKeoElementIdByKpo(int kpoId);
    int FindKepManagedIdByKpo(int kpoId);
    void GetPgoVoivodshipIds(const TCompany &company, TVoivodshipList &result);
    void GetPgoPoviatIds(const TCompany &company, const TVoivodshipPtr &voivodship, TPoviatList &result);
    void GetPgoCommuneIds(const TCompany &company, const TPoviatPtr &poviat, TCommuneList &result);
    void GetCommunityVoivodshipIds(const TCompany &company, TVoivodshipList &result);
    void GetCommunityPoviatIds(const TCompany &company, const TVoivodshipPtr &voivodship, TPoviatList &result);
    void GetCommunityCommuneIds(const TCompany &company, const TPoviatPtr &poviat, TCommuneList &result);

    // ------------------------------------------------ reference lists

    void GetAddressList(TAddressList &result);
    void GetLegalActs(TLegalActList &result);
    void GetFeeRzgwList(TFeeRzgwList &result);

    // ------------------------------------------------ catalogues, report persons, helpers

    // The whole waste catalogue in code order; each code of levels 2 and 3
    // with its hidden product (id 0 for a sub-code without one).
    void GetWasteCodes(TWasteCodeList &result);
    // The code's three decree lists (with those of its sub-codes) and, for a
    // level-2 code, its sub-codes; sets its Loaded flag.
    void LoadWasteCodeDecrees(TWasteCode &code);
    void GetRecyclingMethods(TRecyclingMethodList &result);
    void GetDisposalMethods(TDisposalMethodList &result);
    // Each parent followed by its children.
    void GetZseieCategories(TZseieList &result);
    void GetReportPersons(int departmentId, TReportPersonList &result);
    void LoadReportPerson(TReportPerson &person);
    void SaveReportPerson(const TReportPersonPtr &person);
    void DeleteReportPerson(const TReportPerson &person);
    // Per contractor, the shredded mass of the department's vehicle cards in the period.
    void GetZKepShredderData(TZKepShredderDataList &result);
    // Deleted flag: deletion by flag; id above 0: update; else insert. A
    // person is a stored contractor or the three texts, never both.
    void StoreCarPerson(const TCarPersonPtr &person);
    QString GetNextContrahentCode(const TCompany &company);
    bool DepartmentHasKep(const TDepartment &department);
    bool DepartmentHasCommuneInfo(const TDepartment &department);
    // The KPO cards of kind 2; cards already cached (kind 39) are refilled in place.
    void GetKposOfType(const TDepartment &department, const TPeriod &period, TKpoList &result);
    int PeriodIdByName(const QString &periodName);
    TPeriodPtr GetPeriodByName(const QString &periodName);
    // True when no live document names the person.
    bool CountPersonUses(const TPerson &person);

    // ------------------------------------------------ part numbers

    void GetPartNrs(const TDepartment &department, const TPeriod &period, TPartNrList &result);
    // The part numbers used by a live entry: a page index from 0 pages back in
    // time from the date (newest first), -1 on forwards after it (oldest first).
    void GetPartNrPage(const TDepartment &department, const TPeriod &period, int pageSize, int pageIndex,
                       const QDateTime &date, TPartNrList &result);
    // Added to the cached part numbers (kind 24) once stored (and taken out
    // again when the write is rolled back); joins a running write.
    void InsertPartNr(const TPartNrPtr &partNr);
    // Name and date only; joins a running write.
    void UpdatePartNr(const TPartNr &partNr);

    // ------------------------------------------------ installations and processing schemes

    TPlantPtr SavePlant(const TPlantPtr &plant);
    // Empty when the installation may be deleted, else the refusal of the last use found.
    QString CanDeletePlant(const TPlant &plant);
    void DeletePlant(const TPlant &plant);
    // Installations already cached (kind 4) are refilled in place.
    void GetPlantList(const TDepartment &department, TPlantList &result);
    void GetCompanyPlantList(const TCompany &company, TPlantList &result);
    // By name, "inna" last.
    void GetPlantTypeList(TPlantTypeList &result);
    void GetPlantProcessingTypeList(TPlantProcessingTypeList &result);
    void GetPlant(TPlant &plant);
    void GetPlantCommuneList(const TPlant &plant, TCommuneList &result);
    void GetProcessingSchemeList(const TCompany &company, const TDepartment &department, TProcessingSchemeList &result);
    // The scheme, then each element in a write of its own.
    void SaveProcessingScheme(const TProcessingSchemePtr &scheme);
    QString CanDeleteProcessingScheme(const TProcessingScheme &scheme);
    void DeleteProcessingScheme(const TProcessingScheme &scheme);
    void GetProcessingSchemeElementList(TProcessingScheme &scheme);
    // Without a department, the schemes whose installation serves the commune entry.
    void GetMatchingProcessingSchemeList(const TCompany &company, const TDepartment *department,
                                         const TCommuneInfo *communeInfo, const TWasteCode &wastecode,
                                         int processingType, int schemeType, TProcessingSchemeList &result);
    void InsertPlantType(const TPlantTypePtr &type);
    void UpdatePlantType(const TPlantType &type);

    // ------------------------------------------------ register entries and transfer cards
    // A save writes the entry with its transfer card, part number, detail
    // rows, produced entries and vehicle in one write: all of it or nothing.
    // Inside a running write (a facade's) it joins that write.

    void DeleteKeo(const TKeo &card);
    // Empty when the card may be deleted, else the refusal.
    QString CheckKeoDeletable(const TKeo &card);
    // Deleted flag: the flag delete (and the sorting row it was made from);
    // id 0 or below: insert; else update, refused for an entry not loaded whole.
    void StoreKeoElement(const TKeoElementPtr &entry);
    // The flag delete; the weighings taken into the entry become free.
    void DeleteKeoElement(int entryId);
    void DeleteKeoElementsMovedTo(int entryId);
    void DeleteKeoElementsMovedToKezseie(int kezseieEntryId);
    void DeleteKeoElementsOfPartNr(int partNrId);
    void DeleteKeoElementsOfCard(int keoId);
    void FlagEntriesLeftOnDeletedCard(int keoId);
    void ClearCfsgProcessingLinks(int processingEntryId);
    // True without a part number or when no other live entry uses it.
    bool IsPartNrFree(const TKeoElement &entry);
    QString GetMovedFromKeoNumber(const TKeoElement &entry);
    // The whole row with its references; full: also the links, detail rows
    // and produced entries. Sets the Loaded flag.
    void LoadKeoElementDetails(const TKeoElementPtr &entry, bool full);

    // The activity mode and flags; with entries, the card's live entries.
    void LoadKeoCardContent(const TKeoPtr &card, bool withEntries);
    // Live entries dated from..to, both days included.
    void GetKeoBilansData(const TKeo &card, const QDate &from, const QDate &to, TKeoBilansData &result);
    // Cards already cached (their kind's list) are refilled in place.
    void GetKeoCards(const TDepartment &department, const TPeriod &period, bool communal, int communalKeoType,
                     TKeoList &result);
    void GetNonCommunalKeoCards(const TDepartment &department, const TPeriod &period, TKeoList &result);
    void GetKeoCardsForWasteCode(const TDepartment &department, const TPeriod &period, const TWasteCode &wastecode,
                                 TKeoList &result);
    // Id and number, by number.
    void GetKeoCardNumbersForWasteCode(const TDepartment &department, const TPeriod &period,
                                       const TWasteCode &wastecode, TKeoList &result);
    void GetKezseieCardNumbersForWasteCode(const TDepartment &department, const TPeriod &period,
                                           const TWasteCode &wastecode, TKezseieList &result);
    // New cards for the new period of the old period's cards it lacks; a
    // deleted card of the new period counts as present.
    void GetKeoCardsToCarryOver(const TDepartment &department, const TPeriod &oldPeriod, const TPeriod &newPeriod,
                                bool communal, int communalKeoType, TKeoList &result);
    // Here only a live card of the new period counts.
    void GetKezseieCardsToCarryOver(const TDepartment &department, const TPeriod &oldPeriod, const TPeriod &newPeriod,
                                    TKezseieList &result);

    // The live transfer and receipt cards (kinds 0 and 1), by date; cached ones refilled in place.
    void GetKpoList(const TDepartment &department, const TPeriod &period, TKpoList &result);
    // The whole card with its carriers and partial transfers.
    void GetKpo(const TKpoPtr &card);
    // Id 0 or below inserts. A card that is not monthly loses its partial
    // transfers. Answers whether the card has a contractor.
    bool SaveKpo(const TKpoPtr &card);
    // Saves the card, then runs the rest of its owner's save in the same write.
    bool SaveKpoWith(const TKpoPtr &card, const std::function<void()> &after);
    // The flag delete; the weighings bound to the card become free.
    void DeleteKpo(int cardId);
    // Every entry made from the card (deleted ones too) to the register card of its origin's kind.
    void MoveKpoEntriesToCard(const TKpo &card, int registerCardId);
    void SetKpoCommitted(const TKpoList &cards, bool committed);

    // The vehicle row, then (an update) its dismantling entries and its persons, in one write.
    void SaveCar(const TCarPtr &car);

    // ------------------------------------------------ metal-scrap receipts
    // A form's register entries are stored after it, each in a write of its own.

    // The live forms without entries, value or comment; cached ones (kind 18) refilled in place.
    void GetFpomList(const TDepartment &department, const TPeriod &period, TFpomList &result);
    // The form's row and its live entries, each loaded whole.
    void GetFpom(const TFpomPtr &form);
    // Id 0 inserts; department, waste code and period never change.
    void SaveFpom(const TFpomPtr &form);
    // The live entries first, then the form; all by flag.
    void DeleteFpom(int formId);
    // One entry naming the form (deleted ones count); 0 when none.
    int GetFpomKeoElementIds(int formId);
    TFpomPtr LookupFpom(int id);

    // ------------------------------------------------ DPU documents
    // The document, then each line in a write of its own.

    void GetDpuList(const TDepartment &department, const TPeriod &period, TDpuList &result);
    void GetDpu(const TDpuPtr &document);
    void SaveDpu(const TDpuPtr &document);
    // The lines keep their rows; they stop counting with their document.
    void DeleteDpu(int documentId);
    // Lines proposed from the department's transfer cards of the month that
    // asked for DPU documents and that no other live document names.
    void GetDpuElementsFromKeo(int dpuType, int month, const TDpu &document, const TContrahentDepPtr &collectorDep,
                               const TContrahentPtr &collector, const TVoivodshipPtr &voivodship,
                               const TContrahentPtr &producer, TAvaiableDpuElementList &result);
    // Producer groups whose cards of the month still lack a document; empty up to 2013.
    void GetDpuToBeSetList(int month, TDpuToBeSetList &result);
    // The same from the receipt entries linked to a processing entry, with proposed lines.
    void GetDpuToBeSetSzpitalList(int month, TDpuToBeSetccSzpitalList &result);

    // ------------------------------------------------ sewage-sludge cards

    void GetKekosList(const TDepartment &department, const TPeriod &period, TKekosList &result);
    // Composition, treatments, live tests and entry headers by date and id.
    void GetKekos(const TKekosPtr &card);
    // The card's row only; entries and tests have their own saves.
    void SaveKekos(const TKekosPtr &card);
    void DeleteKekos(const TKekos &card);
    void GetKekosElement(const TKekosElementPtr &entry);
    // A transfer card the entry holds is stored first.
    void SaveKekosElement(const TKekosElementPtr &entry);
    void DeleteKekosElement(int entryId);
    TKekosProbePtr SaveKekosProbe(const TKekosProbePtr &probe);
    // Empty when the test may be deleted, else the refusal.
    QString CanDeleteKekosProbe(const TKekosProbe &probe);
    void DeleteKekosProbe(const TKekosProbe &probe);
    // Produced (the second mass), applied (the fifth) and their difference (the third).
    void GetKekosMassTotals(const TKekos &card, TKeoBilansData &result);
    int GetKekosElementIdsByKpo(int kpoId);
    int GetKekosIdOfElement(int entryId);
    // The contractors of live reclamation and land-adaptation entries (purposes
    // 2 and 3 up to 2014, 4 and 5 from 2015), new beans with id and short name.
    void GetKekosContrahentList(const TDepartment &department, const TPeriod &period, TContrahentList &result);

    // ------------------------------------------------ liquid-waste cards and opening balances

    void SaveOzb(const TOzbPtr &card);
    // Then the entry's contractor and plant names.
    void SaveOzbElement(const TOzbElementPtr &entry);
    void GetOzbs(const TDepartmentPtr &department, const TPeriodPtr &period, TOzbList &result);
    // The live entries by date, with their display texts.
    void GetOzbElementList(const TOzbPtr &card);
    void LoadOzbElement(TOzbElement &entry);
    void SetOzbDeleted(const TOzb &card);
    void SetOzbElementDeleted(const TOzbElement &entry);
    // Written as a live waste-code balance (deleted 0, element_type 0), as the stock reads want it.
    void SaveOpeningBalance(const TBalancePtr &balance);
    void DeleteOpeningBalance(const TBalance &balance);
    // ------------------------------------------------ commune entries, contracts and communal reports
    // Documents with lines: the header is one write, then each line a write of
    // its own, so a failing line leaves the header and the lines before it.

    void GetCommuneInfoList(const TDepartment &department, TCommuneInfoList &result);
    void GetCommuneInfo(const TCommuneInfoPtr &info);
    void SaveCommuneInfo(const TCommuneInfoPtr &info);
    void DeleteCommuneInfo(const TCommuneInfo &info);
    QString CanDeleteCommuneInfo(const TCommuneInfo &info);
    QString CanRemoveCommunePlant(const TPlant &plant, const TCommuneInfo &info);
    void GetCompanyCommuneList(TCommuneList &result);
    // The entry of the cached list (kind 19), reloaded once on a miss; nil for 0.
    TCommuneInfoPtr LookupCommuneInfo(int id);

    void GetContractList(const TDepartment &department, TContractList &result);
    void GetContract(const TContractPtr &contract);
    void SaveContract(const TContractPtr &contract);
    void SetContractDeleted(const TContract &contract);
    void SaveContractAddress(const TContractAddressPtr &address);
    void SetContractAddressDeleted(const TContractAddress &address);
    void GetDepartmentContractAddressList(const TDepartment &department, TContractAddressList &result);

    void GetCommunalReportList(int reportType, TCommunalReportList &result);
    void GetCommunalReport(const TCommunalReportPtr &report);
    // Lines flagged Deleted are deleted by flag, lines with an id of 0 or below
    // (new, or a temporary id) inserted, the others updated.
    void SaveCommunalReport(const TCommunalReportPtr &report);
    bool CountFollowingCommunalReports(const TCommunalReport &report);
    void DeleteCommunalReport(const TCommunalReport &report);
    void GetCommunalReportWasteMassList(const TCommunalReportPtr &report, TCommunalReportEvidenceList &result);
    void GetCommunePlantList(const TCommune &commune, TPlantList &result);
    // The report of the cached list (kind 46), reloaded once on a miss; nil for 0.
    TCommunalReportPtr LookupCommunalReport(int id);
    // ------------------------------------------------ weighings

    void GetMonthWeights(int month, TWeightList &result);
    void LoadWeight(const TWeightPtr &weight);
    int GetMaxExternalWeightId();
    std::vector<int> GetUnfinishedWeightIds();
    void ImportExternalWeights(const TWeightList &weights, const std::vector<int> &unfinishedIds);
    void SaveWeight(const TWeightPtr &weight);
    void FindKposForWeight(const TWeight &weight, int kpoOrigin, TKpoList &result, const TCommuneInfo *communeInfo);
    bool IsWeightProcessed(const TWeight &weight);
    bool IsWeightDeleted(const TWeight &weight);
    void UndoWeightAction(const TWeightPtr &weight);
    void DeleteWeight(const TWeightPtr &weight);
    // The register entry of a metal-scrap receipt weighing leaves its form.
    void UndoFpomEntry(int entryId);
    void EnsureWeightContrahent(const TWeightPtr &weight);
    // The local id of a weighbridge id of the current weighbridge database; 0 when none.
    int FindWeightIdByExternalId(int externalWeightId);
    // "ABC" taken: "ABC_1", "ABC_2", ... (upper and lower case alike), cut to 20 characters.
    void MakeContrahentShortNameUnique(TContrahent &contrahent);

    // ------------------------------------------------ vehicle cards and vehicles

    void SaveKep(const TKepPtr &card);
    void GetKepCards(const TDepartment &department, const TPeriod &period, TKepList &result);
    void DeleteKep(int cardId);
    void SaveKepCollected(const TKepCollectedPtr &entry);
    void LoadKepCollected(const TKepCollectedPtr &entry);
    void DeleteKepCollected(int entryId);
    void SaveKepManaged(const TKepManagedPtr &entry);
    void LoadKepManaged(const TKepManagedPtr &entry);
    void DeleteKepManaged(int entryId);
    void GetKepCardEntries(const TKepPtr &card);
    void LoadKepCardContent(const TKepPtr &card, bool withEntries);
    void GetKepCardsToCarryOver(const TDepartment &department, const TPeriod &oldPeriod, const TPeriod &newPeriod,
                                TKepList &result);
    void GetCars(const TDepartment &department, const TPeriod &period, TCarList &result);
    void GetDismantlingCars(const TDepartment &department, const TPeriod &period, quint8 cardKind, TCarList &result);
    void LoadCar(const TCarPtr &car);
    void DeleteCar(const TCar &car);
    TCarPtr FindCar(int id);
    QStringList GetCarComments();

    // ------------------------------------------------ shipments

    void GetWasteMovingCatalogList(TWasteMovingCatalogList &result);
    void GetWasteMovingCatalogWasteCodes(TWasteMovingCatalog &entry);
    void GetWasteMovingList(const TDepartment &department, const TPeriod &period, TWasteMovingList &result);
    void GetWasteMoving(const TWasteMovingPtr &moving);
    void SaveWasteMoving(const TWasteMovingPtr &moving);
    void DeleteWasteMoving(const TWasteMovingPtr &moving);
    int GetWasteMovingIdOfEntry(int entryId);
    TWasteMovingCatalogPtr LookupWasteMovingCatalog(int id);
    // A line of a shipment with its register entry, inside the shipment's write.
    void WriteWasteMovingElement(const TWasteMovingElementPtr &element);
    void DeleteWasteMovingEntry(const TWasteMovingElement &element);

private:
    // Sets "deleted" to -1 on the row of the table; a row that is not there is an error.
    void DeleteByFlag(const char *table, int id);
    void StoreProcessingSchemeElement(const TProcessingScheme &scheme, const TProcessingSchemeElementPtr &element);

    bool IsDecreeTypeUsed(int decreeType);
    QString ReadSettingText(const char *column);
    bool ReadSettingFlag(const char *column);
    void WriteSetting(const char *column, const std::function<void(TFbParam &)> &bind);

    // The register writes inside the running write.
    void WriteKeoElement(const TKeoElementPtr &entry);
    void InsertKeoElement(const TKeoElementPtr &entry);
    void UpdateKeoElement(const TKeoElementPtr &entry);
    void WriteKeoElementChildren(const TKeoElementPtr &entry);
    void WritePartNr(const TPartNrPtr &partNr, const TKeoElement &entry);
    void WriteKpo(const TKpoPtr &card);
    void WriteCar(const TCarPtr &car);
    void DeleteKeoElementRow(int entryId);
    void FlagDeleteKeoElementsBy(const char *column, int id);
    // The logged-in user's id when login is required, else 0 (NULL).
    int ModifyingUserId();
    void RefreshKeoElementTexts(TKeoElement &entry);

    TFbQuery *m_updateQuery;
};

// Frees the weighings bound to a row (the column naming it: "kpo_id",
// "kpo_element_id" or "keo_element_id"), inside the running write.
void FreeWeighings(TFbQuery &q, const char *column, int id);
// Flags deleted, inside the running write, the warehouse lines of the
// register entries `entries` selects (their id bound as :id): their own and
// those of their equipment and communal lines.
void FlagWarehouseElementsOfEntries(TFbQuery &q, const QString &entries, int id);
// The same for the lines whose owner column ("kpo_id", "kpo_element_id", ...) holds the id.
void FlagWarehouseElementsOf(TFbQuery &q, const char *ownerColumn, int ownerId);

// How a contractor made for a weighbridge customer is stored (id 0 in, its
// new id out); the contractor facade of the services layer installs it.
using TNewContrahentStore = std::function<void(const TContrahentPtr &)>;
TNewContrahentStore &NewContrahentStore();

// The statements of a register card's content and balance: its activity
// flags by the mode (parameters per mode), the entries' own rows, the rows of
// what their references add (only for the entries that have any), all by
// keo_id, and the balance's sums of the entries dated from date_from to
// before date_after.
const char *KeoCardActivitySql(int mode);
const char *KeoCardEntryListSql();
const char *KeoCardEntryReferencesSql();
const char *KeoCardBalanceSql();
// The TERYT kind of a commune as the lists add it to its name: " (miejska)"
// for 1 up to " (obszar wiejski)" for 5; nothing for other kinds.
QString CommuneKindSuffix(int kind);

// The legal acts of the resource text: one act per line, "id;parent id;level;
// title;link". A line that does not read so raises EConvertError.
TLegalActList ParseLegalActs(const QString &text);
// A flag stored as a text: a number (other than 0 is yes), "True" or "False";
// an empty text (NULL) is no. Anything else raises EConvertError.
bool FlagFromText(const QString &text);
