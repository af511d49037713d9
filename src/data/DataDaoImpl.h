/*
 * Gives the program one object through which it reaches the database, and spreads the calls over a
 * dozen specialised objects. A call enters through a TDataDao virtual, an accessor picks the
 * object in charge, Carried checks that it exists, and the same arguments go on to its method of
 * the same name. Nothing is computed, cached or caught on the way, so results and exceptions reach
 * the caller as the carrier gave them. Connect has to run first, because it creates the carriers.
 * This class owns them through unique_ptr, except the update object, which is handed on through
 * SetUpdateDaoObject.
 */
#pragma once

#include "ChargesDao.h"
#include "CleanerDaoUnit.h"
#include "CompanyDao.h"
#include "ContrahentDao.h"
#include "DataDao.h"
#include "DataDaoImplIBX.h"
#include "FbClient.h"
#include "PackDao.h"
#include "PaymentsDao.h"
#include "StatisticsDao.h"
#include "UpdateDao.h"
#include "WarehouseDao.h"
#include "ZseieDao.h"

#include <memory>

// This header does not include ImportDao.h, so the declaration is what lets the unique_ptr member
// and the accessor name the type. Neither of them needs the full class, but deleting the object
// does. That is why the constructor and the destructor are defined in the source file, which
// includes ImportDao.h. Moving either of them inline would make each includer need the complete
// type.
class TImportDao;
// A forward declaration would not be enough for this type or the two after it: the inline
// forwarders call their methods, which needs the complete class. The includes above have to stay
// even though the names are declared here.
class TPackDao;
class TPaymentsDao;
class TStatisticsDao;

// An operation of TDataDao passed unchanged to the object that carries it
// (the accessor named first): the result type, the name, the parameter list
// and the arguments.
#define TAVORIN_FORWARD(Carrier, Result, Name, Params, ...)                                                            \
    Result Name Params override                                                                                        \
    {                                                                                                                  \
        return Carried(Carrier()).Name(__VA_ARGS__);                                                                   \
    }

// The one implementation of TDataDao: it passes every operation unchanged to
// the data-access object that carries it. Before Connect there is none, and an
// operation raises "Brak połączenia z bazą danych." instead of crashing.
class TDataDaoImpl : public TDataDao
{
public:
    // Leaves every carrier null, so the object can be created before a database is chosen. It is
    // defaulted in the source file rather than here because a constructor may have to destroy
    // members already built, and that needs the complete TImportDao.
    TDataDaoImpl();
    // Deletes the carriers in reverse order of their declaration, from m_cleaner back to
    // m_general. The general object therefore outlives the other members, which were given a raw
    // pointer to it. Pointers obtained from the accessors are dangling after this. The connection
    // itself is not closed here, as it belongs to the caller of Connect.
    ~TDataDaoImpl() override;

    // Opens the database and fills all the carriers, so it has to come before any forwarded
    // operation. The connection is borrowed: the carriers get pointers to its query objects, and
    // it must stay alive as long as they are used. A further call replaces the carriers, so a raw
    // pointer taken from an accessor beforehand must be fetched again. If it throws partway, the
    // carriers already made stay in place and the later ones are null on a first call, so some
    // operations would work while others raise.
    void Connect(TDbConnection &connection) override;
    // The parameter list stands in its own parentheses so that its commas do not split the macro
    // arguments. A result type gets no such protection: std::vector<int> works, but a type with a
    // comma between its template arguments would need an alias. Each line also has override, so a
    // signature that drifts from TDataDao stops the build. As an example, LookupKekos(7) becomes
    // Carried(General()).LookupKekos(7), and the pointer it returns goes straight back. To add an
    // operation, declare it in TDataDao, implement it in the carrier, and add one line here with
    // the arguments in the carrier's order.
    TAVORIN_FORWARD(General, void, CheckConnection, ())
    TAVORIN_FORWARD(UpdateDaoObject, QString, GetDbProgramVersion, ())
    TAVORIN_FORWARD(UpdateDaoObject, void, SetDbProgramVersion, (const QString &version), version)

    TAVORIN_FORWARD(General, void, GetCompanyCommuneInfoList, (TCommuneInfoList & result), result)
    TAVORIN_FORWARD(General, TCommunePtr, LookupCommuneOfCommuneInfos, (int communeId), communeId)
    TAVORIN_FORWARD(General, TPoviatPtr, LookupPoviatOfVoivodship, (int poviatId, const TVoivodshipPtr &voivodship),
                    poviatId, voivodship)
    TAVORIN_FORWARD(General, TCommunePtr, LookupCommuneOfPoviat, (int communeId, const TPoviatPtr &poviat), communeId,
                    poviat)
    TAVORIN_FORWARD(General, TContrahentPtr, LookupContrahent, (int id), id)
    TAVORIN_FORWARD(ContrahentDao, bool, CountContrahentDepUses, (int contrahentDepId), contrahentDepId)
    TAVORIN_FORWARD(ContrahentDao, bool, CountContrahentPlantUses, (const TContrahentPlant &plant), plant)
    TAVORIN_FORWARD(ContrahentDao, bool, ExistsContrahentCode, (int contrahentId, const QString &code), contrahentId,
                    code)
    TAVORIN_FORWARD(ContrahentDao, bool, IsContrahentUsed, (int contrahentId), contrahentId)
    TAVORIN_FORWARD(ContrahentDao, TSoilPtr, SaveSoil, (const TSoilPtr &soil), soil)
    TAVORIN_FORWARD(ContrahentDao, QString, CanDeleteSoil, (const TSoil &soil), soil)
    TAVORIN_FORWARD(ContrahentDao, void, DeleteSoil, (const TSoil &soil), soil)
    TAVORIN_FORWARD(ContrahentDao, void, GetSoil, (const TSoilPtr &soil), soil)
    TAVORIN_FORWARD(ContrahentDao, QString, CanDeleteSoilProbe, (const TSoilProbe &probe), probe)
    TAVORIN_FORWARD(ContrahentDao, void, GetSoilList, (const TCompany &company, TSoilList &result), company, result)
    TAVORIN_FORWARD(General, TKekosPtr, LookupKekos, (int id), id)
    TAVORIN_FORWARD(General, void, GetDecreeList, (TDecreeList & result), result)
    TAVORIN_FORWARD(General, TDecreePtr, LookupDecree, (int id), id)
    TAVORIN_FORWARD(General, void, GetVoivodships, (TVoivodshipList & result), result)
    TAVORIN_FORWARD(General, void, GetPoviats, (TVoivodship & voivodship), voivodship)
    TAVORIN_FORWARD(General, void, GetCommunes, (TPoviat & poviat), poviat)
    TAVORIN_FORWARD(General, TDictionaryPtr, GetDictionary, (const QString &name), name)
    TAVORIN_FORWARD(General, TDictionaryElementPtr, SaveDictionaryElement, (const TDictionaryElementPtr &element),
                    element)
    TAVORIN_FORWARD(General, void, DeleteDictionaryElement, (int elementId), elementId)
    TAVORIN_FORWARD(General, void, GetAddressList, (TAddressList & result), result)
    TAVORIN_FORWARD(General, void, LoadPeriods, (TPeriodList & result), result)
    TAVORIN_FORWARD(General, void, InsertPeriod, (const TPeriodPtr &period), period)
    TAVORIN_FORWARD(General, void, GetPnaByPostalCode, (const QString &postalCode, TPnaList &result), postalCode,
                    result)
    TAVORIN_FORWARD(General, void, GetFpomPersons, (const TDepartment &department, std::vector<TFPomPerson> &result),
                    department, result)
    TAVORIN_FORWARD(General, TCardNumberPtr, GetCardNumber,
                    (const TDepartment &department, const TPeriod &period, bool monthly, const QDate &date, int kind),
                    department, period, monthly, date, kind)
    TAVORIN_FORWARD(General, TCardTemplatePtr, GetCardTemplate, (const TDepartment &department, int kind), department,
                    kind)
    TAVORIN_FORWARD(General, void, UpdateCardNumber, (const TCardNumber &counter), counter)
    TAVORIN_FORWARD(General, void, UpdateCardTemplate, (const TCardTemplate &cardTemplate), cardTemplate)
    TAVORIN_FORWARD(General, bool, GetRequireLogin, ())
    TAVORIN_FORWARD(General, void, SetRequireLogin, (bool value), value)
    TAVORIN_FORWARD(General, QString, GetVersionInfoData, ())
    TAVORIN_FORWARD(General, void, SetVersionInfoData, (const QString &value), value)
    TAVORIN_FORWARD(General, int, GetKeoActivityMode, ())
    TAVORIN_FORWARD(General, void, SetKeoActivityMode, (int mode), mode)
    TAVORIN_FORWARD(General, int, GetPersonPrintType, ())
    TAVORIN_FORWARD(General, void, SetPersonPrintType, (quint8 type), type)
    TAVORIN_FORWARD(General, bool, GetAllowPpu, ())
    TAVORIN_FORWARD(General, void, SetAllowPpu, (bool value), value)
    TAVORIN_FORWARD(General, bool, GetAllowLossStatus, ())
    TAVORIN_FORWARD(General, void, SetAllowLossStatus, (bool value), value)
    TAVORIN_FORWARD(General, bool, GetAllowEvidenceOnKep, ())
    TAVORIN_FORWARD(General, void, SetAllowEvidenceOnKep, (bool value), value)
    TAVORIN_FORWARD(General, QString, GetTppPath, ())
    TAVORIN_FORWARD(General, void, SetTppPath, (const QString &value), value)
    TAVORIN_FORWARD(General, QString, GetTpp, ())
    TAVORIN_FORWARD(General, void, SetTpp, (const QString &value), value)
    TAVORIN_FORWARD(General, bool, IsDecreeType9Used, ())
    TAVORIN_FORWARD(General, bool, IsDecreeType8Used, ())
    TAVORIN_FORWARD(General, int, FindKeoElementIdByKpo, (int kpoId), kpoId)
    TAVORIN_FORWARD(General, int, FindKepManagedIdByKpo, (int kpoId), kpoId)
    TAVORIN_FORWARD(General, void, GetWasteCodes, (TWasteCodeList & result), result)
    TAVORIN_FORWARD(General, void, LoadWasteCodeDecrees, (TWasteCode & code), code)
    TAVORIN_FORWARD(General, void, GetRecyclingMethods, (TRecyclingMethodList & result), result)
    TAVORIN_FORWARD(General, void, GetDisposalMethods, (TDisposalMethodList & result), result)
    TAVORIN_FORWARD(General, void, GetZseieCategories, (TZseieList & result), result)
    TAVORIN_FORWARD(General, void, GetReportPersons, (int departmentId, TReportPersonList &result), departmentId,
                    result)
    TAVORIN_FORWARD(General, void, LoadReportPerson, (TReportPerson & person), person)
    TAVORIN_FORWARD(General, void, SaveReportPerson, (const TReportPersonPtr &person), person)
    TAVORIN_FORWARD(General, void, DeleteReportPerson, (const TReportPerson &person), person)
    TAVORIN_FORWARD(General, void, GetZKepShredderData, (TZKepShredderDataList & result), result)
    TAVORIN_FORWARD(General, QString, GetNextContrahentCode, (const TCompany &company), company)
    TAVORIN_FORWARD(General, bool, DepartmentHasKep, (const TDepartment &department), department)
    TAVORIN_FORWARD(General, bool, DepartmentHasCommuneInfo, (const TDepartment &department), department)
    TAVORIN_FORWARD(General, void, GetKposOfType,
                    (const TDepartment &department, const TPeriod &period, TKpoList &result), department, period,
                    result)
    TAVORIN_FORWARD(General, int, PeriodIdByName, (const QString &periodName), periodName)
    TAVORIN_FORWARD(General, TPeriodPtr, GetPeriodByName, (const QString &periodName), periodName)
    TAVORIN_FORWARD(General, bool, CountPersonUses, (const TPerson &person), person)
    // register entries, cards and transfer cards
    TAVORIN_FORWARD(General, void, DeleteKeo, (const TKeo &card), card)
    TAVORIN_FORWARD(General, QString, CheckKeoDeletable, (const TKeo &card), card)
    TAVORIN_FORWARD(General, void, StoreKeoElement, (const TKeoElementPtr &entry), entry)
    TAVORIN_FORWARD(General, void, DeleteKeoElement, (int entryId), entryId)
    TAVORIN_FORWARD(General, void, DeleteKeoElementsMovedTo, (int entryId), entryId)
    TAVORIN_FORWARD(General, void, DeleteKeoElementsMovedToKezseie, (int kezseieEntryId), kezseieEntryId)
    TAVORIN_FORWARD(General, void, DeleteKeoElementsOfPartNr, (int partNrId), partNrId)
    TAVORIN_FORWARD(General, void, DeleteKeoElementsOfCard, (int keoId), keoId)
    TAVORIN_FORWARD(General, void, FlagEntriesLeftOnDeletedCard, (int keoId), keoId)
    TAVORIN_FORWARD(General, void, ClearCfsgProcessingLinks, (int processingEntryId), processingEntryId)
    TAVORIN_FORWARD(General, bool, IsPartNrFree, (const TKeoElement &entry), entry)
    TAVORIN_FORWARD(General, QString, GetMovedFromKeoNumber, (const TKeoElement &entry), entry)
    TAVORIN_FORWARD(General, void, LoadKeoElementDetails, (const TKeoElementPtr &entry, bool full), entry, full)
    TAVORIN_FORWARD(General, void, LoadKeoCardContent, (const TKeoPtr &card, bool withEntries), card, withEntries)
    TAVORIN_FORWARD(General, void, GetKeoBilansData,
                    (const TKeo &card, const QDate &from, const QDate &to, TKeoBilansData &result), card, from, to,
                    result)
    TAVORIN_FORWARD(General, void, GetKeoCards,
                    (const TDepartment &department, const TPeriod &period, bool communal, int communalKeoType,
                     TKeoList &result),
                    department, period, communal, communalKeoType, result)
    TAVORIN_FORWARD(General, void, GetNonCommunalKeoCards,
                    (const TDepartment &department, const TPeriod &period, TKeoList &result), department, period,
                    result)
    TAVORIN_FORWARD(General, void, GetKeoCardsForWasteCode,
                    (const TDepartment &department, const TPeriod &period, const TWasteCode &wastecode,
                     TKeoList &result),
                    department, period, wastecode, result)
    TAVORIN_FORWARD(General, void, GetKeoCardNumbersForWasteCode,
                    (const TDepartment &department, const TPeriod &period, const TWasteCode &wastecode,
                     TKeoList &result),
                    department, period, wastecode, result)
    TAVORIN_FORWARD(General, void, GetKezseieCardNumbersForWasteCode,
                    (const TDepartment &department, const TPeriod &period, const TWasteCode &wastecode,
                     TKezseieList &result),
                    department, period, wastecode, result)
    TAVORIN_FORWARD(General, void, GetKeoCardsToCarryOver,
                    (const TDepartment &department, const TPeriod &oldPeriod, const TPeriod &newPeriod, bool communal,
                     int communalKeoType, TKeoList &result),
                    department, oldPeriod, newPeriod, communal, communalKeoType, result)
    TAVORIN_FORWARD(General, void, GetKezseieCardsToCarryOver,
                    (const TDepartment &department, const TPeriod &oldPeriod, const TPeriod &newPeriod,
                     TKezseieList &result),
                    department, oldPeriod, newPeriod, result)
    TAVORIN_FORWARD(General, void, GetKpoList, (const TDepartment &department, const TPeriod &period, TKpoList &result),
                    department, period, result)
    TAVORIN_FORWARD(General, void, GetKpo, (const TKpoPtr &card), card)
    TAVORIN_FORWARD(General, bool, SaveKpo, (const TKpoPtr &card), card)
    TAVORIN_FORWARD(General, void, DeleteKpo, (int cardId), cardId)
    TAVORIN_FORWARD(General, void, MoveKpoEntriesToCard, (const TKpo &card, int registerCardId), card, registerCardId)
    TAVORIN_FORWARD(General, void, SetKpoCommitted, (const TKpoList &cards, bool committed), cards, committed)
    TAVORIN_FORWARD(General, void, SaveCar, (const TCarPtr &car), car)
    TAVORIN_FORWARD(General, void, GetMonthWeights, (int month, TWeightList &result), month, result)
    TAVORIN_FORWARD(General, void, LoadWeight, (const TWeightPtr &weight), weight)
    TAVORIN_FORWARD(General, int, GetMaxExternalWeightId, ())
    TAVORIN_FORWARD(General, std::vector<int>, GetUnfinishedWeightIds, ())
    TAVORIN_FORWARD(General, void, ImportExternalWeights,
                    (const TWeightList &weights, const std::vector<int> &unfinishedIds), weights, unfinishedIds)
    TAVORIN_FORWARD(General, void, SaveWeight, (const TWeightPtr &weight), weight)
    TAVORIN_FORWARD(General, void, FindKposForWeight,
                    (const TWeight &weight, int kpoOrigin, TKpoList &result, const TCommuneInfo *communeInfo), weight,
                    kpoOrigin, result, communeInfo)
    TAVORIN_FORWARD(General, bool, IsWeightProcessed, (const TWeight &weight), weight)
    TAVORIN_FORWARD(General, bool, IsWeightDeleted, (const TWeight &weight), weight)
    TAVORIN_FORWARD(General, void, UndoWeightAction, (const TWeightPtr &weight), weight)
    TAVORIN_FORWARD(General, void, DeleteWeight, (const TWeightPtr &weight), weight)
    TAVORIN_FORWARD(General, void, EnsureWeightContrahent, (const TWeightPtr &weight), weight)
    TAVORIN_FORWARD(General, void, SaveKep, (const TKepPtr &card), card)
    TAVORIN_FORWARD(General, void, GetKepCards,
                    (const TDepartment &department, const TPeriod &period, TKepList &result), department, period,
                    result)
    TAVORIN_FORWARD(General, void, DeleteKep, (int cardId), cardId)
    TAVORIN_FORWARD(General, void, SaveKepCollected, (const TKepCollectedPtr &entry), entry)
    TAVORIN_FORWARD(General, void, LoadKepCollected, (const TKepCollectedPtr &entry), entry)
    TAVORIN_FORWARD(General, void, DeleteKepCollected, (int entryId), entryId)
    TAVORIN_FORWARD(General, void, SaveKepManaged, (const TKepManagedPtr &entry), entry)
    TAVORIN_FORWARD(General, void, LoadKepManaged, (const TKepManagedPtr &entry), entry)
    TAVORIN_FORWARD(General, void, DeleteKepManaged, (int entryId), entryId)
    TAVORIN_FORWARD(General, void, GetKepCardEntries, (const TKepPtr &card), card)
    TAVORIN_FORWARD(General, void, LoadKepCardContent, (const TKepPtr &card, bool withEntries), card, withEntries)
    TAVORIN_FORWARD(General, void, GetKepCardsToCarryOver,
                    (const TDepartment &department, const TPeriod &oldPeriod, const TPeriod &newPeriod,
                     TKepList &result),
                    department, oldPeriod, newPeriod, result)
    TAVORIN_FORWARD(General, void, GetCars, (const TDepartment &department, const TPeriod &period, TCarList &result),
                    department, period, result)
    TAVORIN_FORWARD(General, void, GetDismantlingCars,
                    (const TDepartment &department, const TPeriod &period, quint8 cardKind, TCarList &result),
                    department, period, cardKind, result)
    TAVORIN_FORWARD(General, void, LoadCar, (const TCarPtr &car), car)
    TAVORIN_FORWARD(General, void, DeleteCar, (const TCar &car), car)
    TAVORIN_FORWARD(General, TCarPtr, FindCar, (int id), id)
    TAVORIN_FORWARD(General, QStringList, GetCarComments, ())
    TAVORIN_FORWARD(General, void, GetWasteMovingCatalogList, (TWasteMovingCatalogList & result), result)
    TAVORIN_FORWARD(General, void, GetWasteMovingCatalogWasteCodes, (TWasteMovingCatalog & entry), entry)
    TAVORIN_FORWARD(General, void, GetWasteMovingList,
                    (const TDepartment &department, const TPeriod &period, TWasteMovingList &result), department,
                    period, result)
    TAVORIN_FORWARD(General, void, GetWasteMoving, (const TWasteMovingPtr &moving), moving)
    TAVORIN_FORWARD(General, void, SaveWasteMoving, (const TWasteMovingPtr &moving), moving)
    TAVORIN_FORWARD(General, void, DeleteWasteMoving, (const TWasteMovingPtr &moving), moving)
    TAVORIN_FORWARD(General, int, GetWasteMovingIdOfEntry, (int entryId), entryId)
    TAVORIN_FORWARD(General, void, GetPartNrs,
                    (const TDepartment &department, const TPeriod &period, TPartNrList &result), department, period,
                    result)
    TAVORIN_FORWARD(General, void, GetPartNrPage,
                    (const TDepartment &department, const TPeriod &period, int pageSize, int pageIndex,
                     const QDateTime &date, TPartNrList &result),
                    department, period, pageSize, pageIndex, date, result)
    TAVORIN_FORWARD(General, TPlantPtr, SavePlant, (const TPlantPtr &plant), plant)
    TAVORIN_FORWARD(General, QString, CanDeletePlant, (const TPlant &plant), plant)
    TAVORIN_FORWARD(General, void, DeletePlant, (const TPlant &plant), plant)
    TAVORIN_FORWARD(General, void, GetPlantList, (const TDepartment &department, TPlantList &result), department,
                    result)
    TAVORIN_FORWARD(General, void, GetCompanyPlantList, (const TCompany &company, TPlantList &result), company, result)
    TAVORIN_FORWARD(General, void, GetPlantTypeList, (TPlantTypeList & result), result)
    TAVORIN_FORWARD(General, void, GetPlantProcessingTypeList, (TPlantProcessingTypeList & result), result)
    TAVORIN_FORWARD(General, void, GetPlant, (TPlant & plant), plant)
    TAVORIN_FORWARD(General, void, GetPlantCommuneList, (const TPlant &plant, TCommuneList &result), plant, result)
    TAVORIN_FORWARD(General, void, GetProcessingSchemeList,
                    (const TCompany &company, const TDepartment &department, TProcessingSchemeList &result), company,
                    department, result)
    TAVORIN_FORWARD(General, void, SaveProcessingScheme, (const TProcessingSchemePtr &scheme), scheme)
    TAVORIN_FORWARD(General, QString, CanDeleteProcessingScheme, (const TProcessingScheme &scheme), scheme)
    TAVORIN_FORWARD(General, void, DeleteProcessingScheme, (const TProcessingScheme &scheme), scheme)
    TAVORIN_FORWARD(General, void, GetProcessingSchemeElementList, (TProcessingScheme & scheme), scheme)
    TAVORIN_FORWARD(General, void, GetMatchingProcessingSchemeList,
                    (const TCompany &company, const TDepartment *department, const TCommuneInfo *communeInfo,
                     const TWasteCode &wastecode, int processingType, int schemeType, TProcessingSchemeList &result),
                    company, department, communeInfo, wastecode, processingType, schemeType, result)
    TAVORIN_FORWARD(General, void, GetPgoVoivodshipIds, (const TCompany &company, TVoivodshipList &result), company,
                    result)
    TAVORIN_FORWARD(General, void, GetPgoPoviatIds,
                    (const TCompany &company, const TVoivodshipPtr &voivodship, TPoviatList &result), company,
                    voivodship, result)
    TAVORIN_FORWARD(General, void, GetPgoCommuneIds,
                    (const TCompany &company, const TPoviatPtr &poviat, TCommuneList &result), company, poviat, result)
    TAVORIN_FORWARD(General, void, GetCommunityVoivodshipIds, (const TCompany &company, TVoivodshipList &result),
                    company, result)
    TAVORIN_FORWARD(General, void, GetCommunityPoviatIds,
                    (const TCompany &company, const TVoivodshipPtr &voivodship, TPoviatList &result), company,
                    voivodship, result)
    TAVORIN_FORWARD(General, void, GetCommunityCommuneIds,
                    (const TCompany &company, const TPoviatPtr &poviat, TCommuneList &result), company, poviat, result)
    TAVORIN_FORWARD(General, void, GetLegalActs, (TLegalActList & result), result)
    TAVORIN_FORWARD(General, void, GetFeeRzgwList, (TFeeRzgwList & result), result)
    TAVORIN_FORWARD(CompanyDao, bool, CountDepartmentFeeObjects, (const TDepartment &department), department)
    TAVORIN_FORWARD(CompanyDao, QString, CollectDepartmentLinks, (const TDepartment &department), department)
    TAVORIN_FORWARD(CompanyDao, void, StoreDefaultSelection, (int companyId, int departmentId, int periodId), companyId,
                    departmentId, periodId)
    // commune entries, contracts and communal reports
    TAVORIN_FORWARD(General, void, GetCommuneInfoList, (const TDepartment &department, TCommuneInfoList &result),
                    department, result)
    TAVORIN_FORWARD(General, void, GetCommuneInfo, (const TCommuneInfoPtr &info), info)
    TAVORIN_FORWARD(General, void, SaveCommuneInfo, (const TCommuneInfoPtr &info), info)
    TAVORIN_FORWARD(General, void, DeleteCommuneInfo, (const TCommuneInfo &info), info)
    TAVORIN_FORWARD(General, QString, CanDeleteCommuneInfo, (const TCommuneInfo &info), info)
    TAVORIN_FORWARD(General, QString, CanRemoveCommunePlant, (const TPlant &plant, const TCommuneInfo &info), plant,
                    info)
    TAVORIN_FORWARD(General, void, GetCompanyCommuneList, (TCommuneList & result), result)
    TAVORIN_FORWARD(General, void, GetContractList, (const TDepartment &department, TContractList &result), department,
                    result)
    TAVORIN_FORWARD(General, void, GetContract, (const TContractPtr &contract), contract)
    TAVORIN_FORWARD(General, void, SaveContract, (const TContractPtr &contract), contract)
    TAVORIN_FORWARD(General, void, SetContractDeleted, (const TContract &contract), contract)
    TAVORIN_FORWARD(General, void, SaveContractAddress, (const TContractAddressPtr &address), address)
    TAVORIN_FORWARD(General, void, SetContractAddressDeleted, (const TContractAddress &address), address)
    TAVORIN_FORWARD(General, void, GetDepartmentContractAddressList,
                    (const TDepartment &department, TContractAddressList &result), department, result)
    TAVORIN_FORWARD(General, void, GetCommunalReportList, (int reportType, TCommunalReportList &result), reportType,
                    result)
    TAVORIN_FORWARD(General, void, GetCommunalReport, (const TCommunalReportPtr &report), report)
    TAVORIN_FORWARD(General, void, SaveCommunalReport, (const TCommunalReportPtr &report), report)
    TAVORIN_FORWARD(General, bool, CountFollowingCommunalReports, (const TCommunalReport &report), report)
    TAVORIN_FORWARD(General, void, DeleteCommunalReport, (const TCommunalReport &report), report)
    TAVORIN_FORWARD(General, void, GetCommunalReportWasteMassList,
                    (const TCommunalReportPtr &report, TCommunalReportEvidenceList &result), report, result)
    TAVORIN_FORWARD(General, void, GetCommunePlantList, (const TCommune &commune, TPlantList &result), commune, result)

    TAVORIN_FORWARD(CleanerDao, void, RepairDatabase, ())

    TAVORIN_FORWARD(General, void, GetFpomList,
                    (const TDepartment &department, const TPeriod &period, TFpomList &result), department, period,
                    result)
    TAVORIN_FORWARD(General, void, GetFpom, (const TFpomPtr &form), form)
    TAVORIN_FORWARD(General, void, SaveFpom, (const TFpomPtr &form), form)
    TAVORIN_FORWARD(General, void, DeleteFpom, (int formId), formId)
    TAVORIN_FORWARD(General, int, GetFpomKeoElementIds, (int formId), formId)
    TAVORIN_FORWARD(General, TFpomPtr, LookupFpom, (int id), id)
    TAVORIN_FORWARD(General, void, GetDpuList, (const TDepartment &department, const TPeriod &period, TDpuList &result),
                    department, period, result)
    TAVORIN_FORWARD(General, void, GetDpu, (const TDpuPtr &document), document)
    TAVORIN_FORWARD(General, void, SaveDpu, (const TDpuPtr &document), document)
    TAVORIN_FORWARD(General, void, DeleteDpu, (int documentId), documentId)
    TAVORIN_FORWARD(General, void, GetDpuElementsFromKeo,
                    (int dpuType, int month, const TDpu &document, const TContrahentDepPtr &collectorDep,
                     const TContrahentPtr &collector, const TVoivodshipPtr &voivodship, const TContrahentPtr &producer,
                     TAvaiableDpuElementList &result),
                    dpuType, month, document, collectorDep, collector, voivodship, producer, result)
    TAVORIN_FORWARD(General, void, GetDpuToBeSetList, (int month, TDpuToBeSetList &result), month, result)
    TAVORIN_FORWARD(General, void, GetDpuToBeSetSzpitalList, (int month, TDpuToBeSetccSzpitalList &result), month,
                    result)
    TAVORIN_FORWARD(General, void, GetKekosList,
                    (const TDepartment &department, const TPeriod &period, TKekosList &result), department, period,
                    result)
    TAVORIN_FORWARD(General, void, GetKekos, (const TKekosPtr &card), card)
    TAVORIN_FORWARD(General, void, SaveKekos, (const TKekosPtr &card), card)
    TAVORIN_FORWARD(General, void, DeleteKekos, (const TKekos &card), card)
    TAVORIN_FORWARD(General, void, GetKekosElement, (const TKekosElementPtr &entry), entry)
    TAVORIN_FORWARD(General, void, SaveKekosElement, (const TKekosElementPtr &entry), entry)
    TAVORIN_FORWARD(General, void, DeleteKekosElement, (int entryId), entryId)
    TAVORIN_FORWARD(General, TKekosProbePtr, SaveKekosProbe, (const TKekosProbePtr &probe), probe)
    TAVORIN_FORWARD(General, QString, CanDeleteKekosProbe, (const TKekosProbe &probe), probe)
    TAVORIN_FORWARD(General, void, DeleteKekosProbe, (const TKekosProbe &probe), probe)
    TAVORIN_FORWARD(General, void, GetKekosMassTotals, (const TKekos &card, TKeoBilansData &result), card, result)
    TAVORIN_FORWARD(General, int, GetKekosElementIdsByKpo, (int kpoId), kpoId)
    TAVORIN_FORWARD(General, int, GetKekosIdOfElement, (int entryId), entryId)
    TAVORIN_FORWARD(General, void, GetKekosContrahentList,
                    (const TDepartment &department, const TPeriod &period, TContrahentList &result), department, period,
                    result)
    TAVORIN_FORWARD(General, void, SaveOzb, (const TOzbPtr &card), card)
    TAVORIN_FORWARD(General, void, SaveOzbElement, (const TOzbElementPtr &entry), entry)
    TAVORIN_FORWARD(General, void, GetOzbs,
                    (const TDepartmentPtr &department, const TPeriodPtr &period, TOzbList &result), department, period,
                    result)
    TAVORIN_FORWARD(General, void, GetOzbElementList, (const TOzbPtr &card), card)
    TAVORIN_FORWARD(General, void, LoadOzbElement, (TOzbElement & entry), entry)
    TAVORIN_FORWARD(General, void, SetOzbDeleted, (const TOzb &card), card)
    TAVORIN_FORWARD(General, void, SetOzbElementDeleted, (const TOzbElement &entry), entry)
    TAVORIN_FORWARD(General, void, SaveOpeningBalance, (const TBalancePtr &balance), balance)
    TAVORIN_FORWARD(General, void, DeleteOpeningBalance, (const TBalance &balance), balance)
    TAVORIN_FORWARD(ZseieDao, void, SaveKezseie, (const TKezseiePtr &card), card)
    TAVORIN_FORWARD(ZseieDao, bool, DeleteKezseie, (int cardId), cardId)
    TAVORIN_FORWARD(ZseieDao, void, GetKezseieCards,
                    (const TDepartmentPtr &department, const TPeriodPtr &period, TKezseieList &result), department,
                    period, result)
    TAVORIN_FORWARD(ZseieDao, void, LoadKezseieActivities, (const TKezseiePtr &card, bool withEntries), card,
                    withEntries)
    TAVORIN_FORWARD(ZseieDao, void, GetKezseieBilansData,
                    (const TKezseie &card, const QDate &dateFrom, const QDate &dateTo, TKezseieBilansData &result),
                    card, dateFrom, dateTo, result)
    TAVORIN_FORWARD(StatisticsDao, void, GetWasteStats,
                    (int scope, int company, TWasteStatsList &result, const QDate &dateFrom, const QDate &dateTo,
                     const TPeriodPtr &period, int department),
                    scope, company, result, dateFrom, dateTo, period, department)
    TAVORIN_FORWARD(StatisticsDao, void, GetProducedStats,
                    (int scope, int company, TProducedStatsList &result, const QDate &dateFrom, const QDate &dateTo,
                     const TPeriodPtr &period, int department),
                    scope, company, result, dateFrom, dateTo, period, department)
    TAVORIN_FORWARD(StatisticsDao, void, GetCollectedStats,
                    (int scope, int company, TCollectedStatsList &result, const QDate &dateFrom, const QDate &dateTo,
                     const TPeriodPtr &period, int department),
                    scope, company, result, dateFrom, dateTo, period, department)
    TAVORIN_FORWARD(StatisticsDao, void, GetRecycledStats,
                    (int scope, int company, TRecycledStatsList &result, const QDate &dateFrom, const QDate &dateTo,
                     const TPeriodPtr &period, int department),
                    scope, company, result, dateFrom, dateTo, period, department)
    TAVORIN_FORWARD(StatisticsDao, void, GetDisposedStats,
                    (int scope, int company, TDisposedStatsList &result, const QDate &dateFrom, const QDate &dateTo,
                     const TPeriodPtr &period, int department),
                    scope, company, result, dateFrom, dateTo, period, department)
    TAVORIN_FORWARD(StatisticsDao, void, GetGivenStats,
                    (int scope, int company, TGivenStatsList &result, const QDate &dateFrom, const QDate &dateTo,
                     const TPeriodPtr &period, int department),
                    scope, company, result, dateFrom, dateTo, period, department)
    TAVORIN_FORWARD(StatisticsDao, void, GetBilans, (int company, int department, TBalanceList &result, int scope),
                    company, department, result, scope)
    TAVORIN_FORWARD(StatisticsDao, void, GetBilansYear, (TBalanceList & rows, int company, int scope, int department),
                    rows, company, scope, department)
    TAVORIN_FORWARD(StatisticsDao, bool, GetPeriodKeoCount,
                    (int company, int department, int scope, const TPeriodPtr &period), company, department, scope,
                    period)
    TAVORIN_FORWARD(StatisticsDao, void, GetZseieBalanceStatList,
                    (int company, int department, TZseieBalanceStatList &result, bool withYears,
                     const TWasteCodePtr &wastecode, int scope),
                    company, department, result, withYears, wastecode, scope)
    TAVORIN_FORWARD(StatisticsDao, void, GetZseieBalanceWasteCodeList,
                    (int company, int department, TWasteCodeList &result, int scope), company, department, result,
                    scope)
    TAVORIN_FORWARD(StatisticsDao, void, GetZseieGlobalStatsList,
                    (const TZseieStatsRange &range, TZseieGlobalStatsList &result), range, result)
    TAVORIN_FORWARD(StatisticsDao, void, GetZseieEvidenceStatsList,
                    (const TZseieStatsRange &range, TZseieEvidenceStatsList &result), range, result)
    TAVORIN_FORWARD(StatisticsDao, void, GetZseieZpZseieGlobalStats,
                    (const TZseieStatsRange &range, TZseieZpZseieGlobalStatsList &result), range, result)
    TAVORIN_FORWARD(StatisticsDao, void, GetZseieZpZseieReceivedStats,
                    (const TZseieStatsRange &range, TZseieZpZseieReceivedStatsList &result), range, result)
    TAVORIN_FORWARD(StatisticsDao, void, GetZseieZpZseieProcessedStats,
                    (const TZseieStatsRange &range, TZseieZpZseieProcessedStatsList &result), range, result)
    TAVORIN_FORWARD(StatisticsDao, void, GetZseieZpZseieProducedStats,
                    (const TZseieStatsRange &range, TZseieZpZseieProducedStatsList &result), range, result)
    TAVORIN_FORWARD(StatisticsDao, void, GetZseieZpZseieGivenStats,
                    (const TZseieStatsRange &range, TZseieZpZseieGivenStatsList &result), range, result)
    TAVORIN_FORWARD(StatisticsDao, void, GetZseieCommuneInfoIds,
                    (int department, const TPeriodPtr &period, TCommuneInfoList &result), department, period, result)
    TAVORIN_FORWARD(StatisticsDao, void, GetZseieCommunalStats,
                    (const TZseieStatsRange &range, const TCommunePtr &commune, TZseieCommunalStatsList &result), range,
                    commune, result)
    TAVORIN_FORWARD(StatisticsDao, void, GetAllPlantStats,
                    (int department, TAllPlantStatsList &result, const QDate &dateFrom, const QDate &dateTo),
                    department, result, dateFrom, dateTo)
    TAVORIN_FORWARD(StatisticsDao, void, GetAllPosPlantStats,
                    (int department, TAllPlantStatsList &result, const QDate &dateFrom, const QDate &dateTo),
                    department, result, dateFrom, dateTo)
    TAVORIN_FORWARD(StatisticsDao, void, GetPosPlantStats,
                    (int department, const TPlantPtr &plant, TPlantStats2List &result, const QDate &dateFrom,
                     const QDate &dateTo, const TPeriodPtr &period),
                    department, plant, result, dateFrom, dateTo, period)
    TAVORIN_FORWARD(StatisticsDao, void, GetPlantStats,
                    (const TPlantPtr &plant, const TPeriodPtr &period, TPlantStatsList &result, const QDate &dateFrom,
                     const QDate &dateTo),
                    plant, period, result, dateFrom, dateTo)
    TAVORIN_FORWARD(StatisticsDao, void, GetPlant2Stats,
                    (int department, const TPlantPtr &plant, TPlantStats2List &result, const QDate &dateFrom,
                     const QDate &dateTo, const TPeriodPtr &period),
                    department, plant, result, dateFrom, dateTo, period)
    TAVORIN_FORWARD(StatisticsDao, void, GetPlant4Stats,
                    (int department, const TPlantPtr &plant, TPlantStats4List &result, const QDate &dateFrom,
                     const QDate &dateTo),
                    department, plant, result, dateFrom, dateTo)
    TAVORIN_FORWARD(StatisticsDao, void, GetProcessingOutStats,
                    (int department, const TPeriodPtr &period, TPlantStatsList &result, const QDate &dateFrom,
                     const QDate &dateTo),
                    department, period, result, dateFrom, dateTo)
    TAVORIN_FORWARD(StatisticsDao, void, GetAllContrahStats,
                    (int department, TAllContrahStatsList &result, bool showAll, const QDate &dateFrom,
                     const QDate &dateTo, const TPeriodPtr &period),
                    department, result, showAll, dateFrom, dateTo, period)
    TAVORIN_FORWARD(StatisticsDao, void, GetAllContrahStatsForCompany,
                    (int company, TAllContrahStatsList &result, bool showAll, const QDate &dateFrom,
                     const QDate &dateTo, const TPeriodPtr &period),
                    company, result, showAll, dateFrom, dateTo, period)
    TAVORIN_FORWARD(StatisticsDao, void, GetContrahGivenStats,
                    (const TContrahentPtr &contrahent, int department, TContrahStatsList &result,
                     const TContrahentDepPtr &place, bool allPlaces, bool departmentOnly, const QDate &dateFrom,
                     const QDate &dateTo, const TPeriodPtr &period),
                    contrahent, department, result, place, allPlaces, departmentOnly, dateFrom, dateTo, period)
    TAVORIN_FORWARD(StatisticsDao, void, GetContrahReceivedStats,
                    (const TContrahentPtr &contrahent, int department, TContrahStatsList &result,
                     const TContrahentDepPtr &place, bool allPlaces, bool departmentOnly, const QDate &dateFrom,
                     const QDate &dateTo, const TPeriodPtr &period),
                    contrahent, department, result, place, allPlaces, departmentOnly, dateFrom, dateTo, period)
    TAVORIN_FORWARD(StatisticsDao, void, GetContrahProducedStats,
                    (const TContrahentPtr &contrahent, int department, TContrahStatsList &result,
                     const TContrahentDepPtr &place, bool allPlaces, bool departmentOnly, const QDate &dateFrom,
                     const QDate &dateTo, const TPeriodPtr &period),
                    contrahent, department, result, place, allPlaces, departmentOnly, dateFrom, dateTo, period)
    TAVORIN_FORWARD(StatisticsDao, void, GetContrahTransportedStats,
                    (const TContrahentPtr &contrahent, int department, TContrahStatsList &result, bool departmentOnly,
                     const QDate &dateFrom, const QDate &dateTo, const TPeriodPtr &period),
                    contrahent, department, result, departmentOnly, dateFrom, dateTo, period)
    TAVORIN_FORWARD(StatisticsDao, void, GetContrahentPszokStats,
                    (int scope, TContrahentPszokStatsList &result, const QDate &dateFrom, const QDate &dateTo), scope,
                    result, dateFrom, dateTo)
    TAVORIN_FORWARD(StatisticsDao, void, GetContrahentDecisionStats, (TContrahentDecisionStatsList & result), result)
    TAVORIN_FORWARD(StatisticsDao, void, GetCommunalComMainStatsList,
                    (const TCommunePtr &commune, TCommunalComMainStatsList &result, const QDate &dateFrom,
                     const QDate &dateTo),
                    commune, result, dateFrom, dateTo)
    TAVORIN_FORWARD(StatisticsDao, void, GetCommunalPszokMainStatsList,
                    (const TCommunePtr &commune, TCommunalPszokMainStatsList &result, const QDate &dateFrom,
                     const QDate &dateTo),
                    commune, result, dateFrom, dateTo)
    TAVORIN_FORWARD(StatisticsDao, void, GetCommunalReceivedStatsList,
                    (const TCommunePtr &commune, TCommunalReceivedStatsList &result, const QDate &dateFrom,
                     const QDate &dateTo),
                    commune, result, dateFrom, dateTo)
    TAVORIN_FORWARD(StatisticsDao, void, GetCommunalMovedForProcessingInStatsList,
                    (const TCommunePtr &commune, TCommunalMovedForProcessingInStatsList &result, const QDate &dateFrom,
                     const QDate &dateTo),
                    commune, result, dateFrom, dateTo)
    TAVORIN_FORWARD(StatisticsDao, void, GetCommunalMovedForProcessingOutStatsList,
                    (const TCommunePtr &commune, TCommunalMovedForProcessingOutStatsList &result, const QDate &dateFrom,
                     const QDate &dateTo),
                    commune, result, dateFrom, dateTo)
    TAVORIN_FORWARD(StatisticsDao, void, GetCommunalCollected200301StatsList,
                    (const TCommunePtr &commune, TCommunalCollected200301StatsList &result, const QDate &dateFrom,
                     const QDate &dateTo),
                    commune, result, dateFrom, dateTo)
    TAVORIN_FORWARD(StatisticsDao, void, GetCommunalGivenStatsList,
                    (const TCommunePtr &commune, TCommunalGivenStatsList &result, const QDate &dateFrom,
                     const QDate &dateTo),
                    commune, result, dateFrom, dateTo)
    TAVORIN_FORWARD(StatisticsDao, void, GetCommunalGiven200301StatsList,
                    (const TCommunePtr &commune, TCommunalGiven200301StatsList &result, const QDate &dateFrom,
                     const QDate &dateTo),
                    commune, result, dateFrom, dateTo)
    TAVORIN_FORWARD(StatisticsDao, void, GetCommuneStats,
                    (const TCommunePtr &commune, int department, TCommuneStatsList &result, const QDate &dateFrom,
                     const QDate &dateTo, const TPeriodPtr &period),
                    commune, department, result, dateFrom, dateTo, period)
    TAVORIN_FORWARD(StatisticsDao, void, GetOzbStats,
                    (int scope, const TCommunePtr &commune, TOZBStatsList &result, const QDate &dateFrom,
                     const QDate &dateTo),
                    scope, commune, result, dateFrom, dateTo)
    TAVORIN_FORWARD(ZseieDao, void, GetKezseieStats,
                    (const TKezseie &card, TKezseieStatsList &result, const QDate &dateFrom, const QDate &dateTo), card,
                    result, dateFrom, dateTo)
    TAVORIN_FORWARD(ZseieDao, int, FindKezseieEntryIdByKpo, (int kpoId), kpoId)
    TAVORIN_FORWARD(ZseieDao, void, GetKezseieCollectedList, (const TKezseiePtr &card, TKezseieElementList &result),
                    card, result)
    TAVORIN_FORWARD(ZseieDao, void, LoadKezseieCollected, (TKezseieElement & entry), entry)
    TAVORIN_FORWARD(ZseieDao, void, SaveKezseieCollected, (const TKezseieElementPtr &entry), entry)
    TAVORIN_FORWARD(ZseieDao, bool, DeleteKezseieCollected, (const TKezseieElement &entry), entry)
    TAVORIN_FORWARD(ZseieDao, void, GetKezseieManagedList, (const TKezseiePtr &card, TKezseieManagedList &result), card,
                    result)
    TAVORIN_FORWARD(ZseieDao, void, LoadKezseieManaged, (TKezseieManaged & entry), entry)
    TAVORIN_FORWARD(ZseieDao, void, SaveKezseieManaged, (const TKezseieManagedPtr &entry), entry)
    TAVORIN_FORWARD(ZseieDao, bool, DeleteKezseieManaged, (const TKezseieManaged &entry), entry)

    TAVORIN_FORWARD(WarehouseDao, int, GetWarehouseElementIdsOfKeoElement, (int keoElementId, int origin), keoElementId,
                    origin)
    TAVORIN_FORWARD(WarehouseDao, int, GetWarehouseElementIdsOfKpo, (int kpoId), kpoId)
    TAVORIN_FORWARD(WarehouseDao, int, GetWarehouseElementIdsOfKpoElement, (int kpoElementId), kpoElementId)
    TAVORIN_FORWARD(WarehouseDao, int, GetWarehouseElementIdsOfZseieElementOtherOrigin, (int zseieElementId),
                    zseieElementId)
    TAVORIN_FORWARD(WarehouseDao, int, GetWarehouseElementIdsOfZseieElement, (int zseieElementId), zseieElementId)
    TAVORIN_FORWARD(WarehouseDao, int, GetWarehouseElementIdsOfCommunalElement, (int communalElementId),
                    communalElementId)
    TAVORIN_FORWARD(WarehouseDao, int, GetWarehouseElementIdsOfKepManaged, (int kepManagedId), kepManagedId)
    TAVORIN_FORWARD(WarehouseDao, int, GetWarehouseElementIdsOfKezseieManaged, (int kezseieManagedId), kezseieManagedId)
    TAVORIN_FORWARD(WarehouseDao, int, GetWarehouseElementIdsOfKezseieCollected, (int kezseieCollectedId),
                    kezseieCollectedId)
    TAVORIN_FORWARD(WarehouseDao, void, GetWarehouseDocumentElement, (TWarehouseDocumentElement & element), element)
    TAVORIN_FORWARD(WarehouseDao, TWarehouseDocumentElementList, ReadWarehouseElementsOfKeoElement, (int keoElementId),
                    keoElementId)
    TAVORIN_FORWARD(WarehouseDao, TWarehouseDocumentElementList, ReadWarehouseElementsOfKpo, (int kpoId), kpoId)
    TAVORIN_FORWARD(WarehouseDao, void, SaveWarehouseDocumentElement, (const TWarehouseDocumentElementPtr &element),
                    element)
    TAVORIN_FORWARD(WarehouseDao, void, SetWarehouseDocumentElementDeleted, (const TWarehouseDocumentElement &element),
                    element)
    TAVORIN_FORWARD(WarehouseDao, void, DeleteWarehouseElementsOfPartNr, (int partNrId), partNrId)
    TAVORIN_FORWARD(WarehouseDao, void, MarkHasWarehouseDocumentElement, (const TWarehouseDocumentElement &element),
                    element)
    TAVORIN_FORWARD(WarehouseDao, TWarehouseList, GetDepartmentWarehouses, (const TDepartmentPtr &department),
                    department)
    TAVORIN_FORWARD(WarehouseDao, TProductPtr, LookupProduct, (int id), id)
    TAVORIN_FORWARD(WarehouseDao, TProductPtr, LookupProductByExternalId, (int externalId), externalId)

    TAVORIN_FORWARD(PaymentsDao, void, ListInvoices,
                    (const TCompanyPtr &company, const TPeriodPtr &period, int invoiceKind, TInvoiceList &result),
                    company, period, invoiceKind, result)
    TAVORIN_FORWARD(PaymentsDao, void, ListInvoicesMadeOutInMonth,
                    (const TCompanyPtr &company, const TPeriodPtr &period, int invoiceKind, int month,
                     TInvoiceList &result),
                    company, period, invoiceKind, month, result)
    TAVORIN_FORWARD(PaymentsDao, void, ListInvoicesSoldInMonth,
                    (const TCompanyPtr &company, const TPeriodPtr &period, int invoiceKind, int month,
                     TInvoiceList &result),
                    company, period, invoiceKind, month, result)
    TAVORIN_FORWARD(PaymentsDao, void, LoadInvoice, (const TInvoicePtr &invoice), invoice)
    TAVORIN_FORWARD(PaymentsDao, void, StoreInvoice, (const TInvoicePtr &invoice), invoice)
    TAVORIN_FORWARD(PaymentsDao, void, DeleteInvoice, (int invoiceId), invoiceId)
    TAVORIN_FORWARD(PaymentsDao, void, ListInvoiceArticles,
                    (const TCompanyPtr &company, const TPeriodPtr &period, TInvoiceTypeList &result), company, period,
                    result)
    TAVORIN_FORWARD(PaymentsDao, void, StoreInvoiceArticle, (const TInvoiceTypePtr &article), article)
    TAVORIN_FORWARD(PaymentsDao, void, DeleteInvoiceArticle, (int articleId), articleId)
    TAVORIN_FORWARD(ChargesDao, void, GetMobileFuelList, (TMobileFuelList & result), result)
    TAVORIN_FORWARD(ChargesDao, void, GetMobileEngineList, (TMobileEngineList & result), result)
    TAVORIN_FORWARD(ChargesDao, void, GetMobileList, (const TCompany &company, TMobileList &result), company, result)
    TAVORIN_FORWARD(ChargesDao, TMobilePtr, GetMobileFuelToMobileList, (const TMobilePtr &mobile), mobile)
    TAVORIN_FORWARD(ChargesDao, QString, SaveMobile, (const TMobilePtr &mobile), mobile)
    TAVORIN_FORWARD(ChargesDao, void, DeleteMobile, (const TMobilePtr &mobile), mobile)
    TAVORIN_FORWARD(ChargesDao, bool, CountMobileUses, (const TMobile &mobile), mobile)
    TAVORIN_FORWARD(ChargesDao, bool, CountMobileFuelUses, (const TMobile &mobile, const TMobileFuel &fuel), mobile,
                    fuel)
    TAVORIN_FORWARD(ChargesDao, bool, CountMobileEntriesOutsideDates,
                    (const TMobile &mobile, const QDate &start, const QDate &end), mobile, start, end)
    TAVORIN_FORWARD(ChargesDao, void, GetMobileFuelFeeList, (const TPeriodPtr &period, TMobileFuelFeeList &result),
                    period, result)
    TAVORIN_FORWARD(ChargesDao, void, GetMobileDataList,
                    (const TCompany &company, const TPeriodPtr &period, int semester, TMobileDataList &result), company,
                    period, semester, result)
    TAVORIN_FORWARD(ChargesDao, void, SaveMobileData, (const TMobileDataPtr &data), data)
    TAVORIN_FORWARD(ChargesDao, void, DeleteMobileData, (const TMobileDataPtr &data), data)
    TAVORIN_FORWARD(ChargesDao, void, GetMobileFuelUsedList,
                    (const TCompany &company, const TPeriodPtr &period, TMobileFuelUsedList &result), company, period,
                    result)
    TAVORIN_FORWARD(ChargesDao, void, SaveMobileFuelUsed, (const TMobileFuelUsedPtr &entry), entry)
    TAVORIN_FORWARD(ChargesDao, void, DeleteMobileFuelUsed, (const TMobileFuelUsedPtr &entry), entry)
    TAVORIN_FORWARD(ChargesDao, void, SumMobileFuelUsedForSemester,
                    (const TCompany &company, const TPeriodPtr &period, int semester, TMobileDataList &result), company,
                    period, semester, result)
    TAVORIN_FORWARD(ChargesDao, void, SumMobileFuelUsedForYear,
                    (const TCompany &company, const TPeriodPtr &period, TMobileDataList &result), company, period,
                    result)
    TAVORIN_FORWARD(PackDao, void, GetPackCards,
                    (int department, const TPeriodPtr &period, int kind, TPackCardList &result), department, period,
                    kind, result)
    TAVORIN_FORWARD(PackDao, void, LoadPackCardElements, (TPackCard & card), card)
    TAVORIN_FORWARD(PackDao, void, LoadPackCardElement, (TPackCardElement & element), element)
    TAVORIN_FORWARD(PackDao, void, SavePackCard, (const TPackCardPtr &card), card)
    TAVORIN_FORWARD(PackDao, void, SavePackCardElement, (const TPackCardElementPtr &element), element)
    TAVORIN_FORWARD(PackDao, bool, DeletePackCardElement, (const TPackCardElementPtr &element), element)
    TAVORIN_FORWARD(PackDao, void, GetPackFeesOfYear, (int year, bool withType7, TPackCardTypeList &result), year,
                    withType7, result)
    TAVORIN_FORWARD(PackDao, void, GetPackRecycledList,
                    (int department, const TPeriodPtr &period, TPackRecycledList &result), department, period, result)
    TAVORIN_FORWARD(PackDao, void, SavePackRecycled, (const TPackRecycledPtr &record), record)
    TAVORIN_FORWARD(PackDao, void, DeletePackRecycled, (int id), id)
    TAVORIN_FORWARD(PackDao, void, GetPackDpos, (int department, const TPeriodPtr &period, TPackDpoList &result),
                    department, period, result)
    TAVORIN_FORWARD(PackDao, void, GetPackDpoElements, (TPackDpo & document), document)
    TAVORIN_FORWARD(PackDao, void, SavePackDpo, (const TPackDpoPtr &document), document)
    TAVORIN_FORWARD(PackDao, void, DeletePackDpo, (int id), id)
    TAVORIN_FORWARD(PackDao, void, GetPackOsop1Elements,
                    (int company, const TPeriodPtr &period, TPackOsop1ElementList &result), company, period, result)
    TAVORIN_FORWARD(PackDao, void, GetPackProductElements,
                    (int company, const TPeriodPtr &period, int cardKind, TPackProductElementList &result), company,
                    period, cardKind, result)
    TAVORIN_FORWARD(PackDao, void, GetPackStats,
                    (int company, const TPeriodPtr &period, int statsKind, int cardKind, TPackStatsList &result),
                    company, period, statsKind, cardKind, result)
    TAVORIN_FORWARD(PackDao, double, GetProdIntroducedSum, (int company, const TPeriodPtr &period), company, period)
    TAVORIN_FORWARD(PackDao, void, GetProdStats1,
                    (int company, const TPeriodPtr &period, int cardKind, TProdStatsElementList &result), company,
                    period, cardKind, result)
    TAVORIN_FORWARD(PackDao, void, GetProdStats2,
                    (int company, const TPeriodPtr &period, int cardKind, TProdStatsElementList &result), company,
                    period, cardKind, result)
    TAVORIN_FORWARD(PackDao, void, GetProdStats3,
                    (int company, const TPeriodPtr &period, int packType, TProdStatsElementList &result), company,
                    period, packType, result)
    TAVORIN_FORWARD(PackDao, TProdStatsElementPtr, GetProdStats4, (int company, const TPeriodPtr &period, int packType),
                    company, period, packType)
    TAVORIN_FORWARD(PackDao, TPackSettingsPtr, GetPackSettings, (int company, int period), company, period)
    TAVORIN_FORWARD(PackDao, void, SavePackSettings, (const TPackSettingsPtr &settings), settings)
    TAVORIN_FORWARD(ChargesDao, void, GetCauldronKindList, (TCauldronKindList & result), result)
    TAVORIN_FORWARD(ChargesDao, void, GetCauldronList, (const TCompany &company, TCauldronList &result), company,
                    result)
    TAVORIN_FORWARD(ChargesDao, TCauldronPtr, GetCauldronKindToCauldronList, (const TCauldronPtr &cauldron), cauldron)
    TAVORIN_FORWARD(ChargesDao, void, SaveCauldron, (const TCauldronPtr &cauldron), cauldron)
    TAVORIN_FORWARD(ChargesDao, void, DeleteCauldron, (const TCauldronPtr &cauldron), cauldron)
    TAVORIN_FORWARD(ChargesDao, bool, CountCauldronUses, (const TCauldron &cauldron), cauldron)
    TAVORIN_FORWARD(ChargesDao, bool, CountCauldronKindUses, (const TCauldron &cauldron, const TCauldronKind &kind),
                    cauldron, kind)
    TAVORIN_FORWARD(ChargesDao, bool, CountCauldronEntriesOutsideDates,
                    (const TCauldron &cauldron, const QDate &start, const QDate &end), cauldron, start, end)
    TAVORIN_FORWARD(ChargesDao, void, GetCauldronKindFeeList, (const TPeriodPtr &period, TCauldronKindFeeList &result),
                    period, result)
    TAVORIN_FORWARD(ChargesDao, void, GetCauldronDataList,
                    (const TCompany &company, const TPeriodPtr &period, int semester, TCauldronDataList &result),
                    company, period, semester, result)
    TAVORIN_FORWARD(ChargesDao, void, SaveCauldronData, (const TCauldronDataPtr &data), data)
    TAVORIN_FORWARD(ChargesDao, void, DeleteCauldronData, (const TCauldronDataPtr &data), data)
    TAVORIN_FORWARD(ChargesDao, void, GetCauldronFuelUsedList,
                    (const TCompany &company, const TPeriodPtr &period, TCauldronFuelUsedList &result), company, period,
                    result)
    TAVORIN_FORWARD(ChargesDao, void, SaveCauldronFuelUsed, (const TCauldronFuelUsedPtr &entry), entry)
    TAVORIN_FORWARD(ChargesDao, void, DeleteCauldronFuelUsed, (const TCauldronFuelUsedPtr &entry), entry)
    TAVORIN_FORWARD(ChargesDao, void, SumCauldronFuelUsedForSemester,
                    (const TCompany &company, const TPeriodPtr &period, int semester, TCauldronDataList &result),
                    company, period, semester, result)
    TAVORIN_FORWARD(ChargesDao, void, SumCauldronFuelUsedForYear,
                    (const TCompany &company, const TPeriodPtr &period, TCauldronDataList &result), company, period,
                    result)
    TAVORIN_FORWARD(ChargesDao, void, GetFeeFuelHandlingKindList, (TFeeFuelHandlingKindList & result), result)
    TAVORIN_FORWARD(ChargesDao, void, GetFeeFuelHandlingFeesList,
                    (const TPeriodPtr &period, TFeeFuelHandlingFeesList &result), period, result)
    TAVORIN_FORWARD(ChargesDao, TFeeFuelHandlingKindPtr, LookupFeeFuelHandlingKind, (int kindId), kindId)
    TAVORIN_FORWARD(ChargesDao, TFeeFuelHandlingFeesPtr, LookupFeeFuelHandlingData, (int kindId, const TPeriod &period),
                    kindId, period)
    TAVORIN_FORWARD(ChargesDao, void, GetFeeFuelHandlingPlaceList,
                    (const TCompanyPtr &company, TFeeFuelHandlingPlaceList &result), company, result)
    TAVORIN_FORWARD(ChargesDao, void, GetFeeFuelHandlingKindToPlaceList, (const TFeeFuelHandlingPlacePtr &place), place)
    TAVORIN_FORWARD(ChargesDao, void, SaveFeeFuelHandlingPlace, (const TFeeFuelHandlingPlacePtr &place), place)
    TAVORIN_FORWARD(ChargesDao, void, DeleteFeeFuelHandlingPlace, (const TFeeFuelHandlingPlacePtr &place), place)
    TAVORIN_FORWARD(ChargesDao, bool, CountFeeFuelHandlingPlaceUses, (const TFeeFuelHandlingPlace &place), place)
    TAVORIN_FORWARD(ChargesDao, bool, CountFuelHandlingUses, (const TFeeFuelHandlingPlace &place), place)
    TAVORIN_FORWARD(ChargesDao, bool, CountFeeFuelHandlingKindUses,
                    (const TFeeFuelHandlingPlace &place, const TFeeFuelHandlingKind &kind), place, kind)
    TAVORIN_FORWARD(ChargesDao, bool, CountFeeFuelHandlingEntriesOutsideDates,
                    (const TFeeFuelHandlingPlace &place, const QDate &start, const QDate &end), place, start, end)
    TAVORIN_FORWARD(ChargesDao, void, GetFeeFuelHandlingDataList,
                    (const TCompany &company, const TPeriodPtr &period, int semester, TFeeFuelHandlingDataList &result),
                    company, period, semester, result)
    TAVORIN_FORWARD(ChargesDao, void, SaveFeeFuelHandlingData, (const TFeeFuelHandlingDataPtr &data), data)
    TAVORIN_FORWARD(ChargesDao, void, DeleteFeeFuelHandlingData, (const TFeeFuelHandlingDataPtr &data), data)
    TAVORIN_FORWARD(ChargesDao, void, GetFeeFuelHandlingUsedList,
                    (const TCompany &company, const TPeriodPtr &period, TFeeFuelHandlingUsedList &result), company,
                    period, result)
    TAVORIN_FORWARD(ChargesDao, void, SaveFeeFuelHandlingUsed, (const TFeeFuelHandlingUsedPtr &entry), entry)
    TAVORIN_FORWARD(ChargesDao, void, DeleteFeeFuelHandlingUsed, (const TFeeFuelHandlingUsedPtr &entry), entry)
    TAVORIN_FORWARD(ChargesDao, void, SumFeeFuelHandlingUsedForSemester,
                    (const TCompany &company, const TPeriodPtr &period, int semester, TFeeFuelHandlingDataList &result),
                    company, period, semester, result)
    TAVORIN_FORWARD(ChargesDao, void, SumFeeFuelHandlingUsedForYear,
                    (const TCompany &company, const TPeriodPtr &period, TFeeFuelHandlingDataList &result), company,
                    period, result)
    TAVORIN_FORWARD(ChargesDao, void, GetFeePlantList,
                    (const TCompanyPtr &company, const TPeriodPtr &period, int semester, int kind,
                     TFeePlantList &result),
                    company, period, semester, kind, result)
    TAVORIN_FORWARD(ChargesDao, void, LoadFeePlantDecisionsAndUses, (const TFeePlantPtr &plant), plant)
    TAVORIN_FORWARD(ChargesDao, void, SaveFeePlant, (const TFeePlantPtr &plant), plant)
    TAVORIN_FORWARD(ChargesDao, void, DeleteFeePlant, (const TFeePlantPtr &plant), plant)
    TAVORIN_FORWARD(ChargesDao, void, GetFeePlantUseList,
                    (const TCompanyPtr &company, const TPeriodPtr &period, int semester, int kind,
                     TFeePlantUseList &result),
                    company, period, semester, kind, result)
    TAVORIN_FORWARD(ChargesDao, void, SaveFeePlantUse, (const TFeePlantUsePtr &use), use)
    TAVORIN_FORWARD(ChargesDao, void, DeleteFeePlantUse, (const TFeePlantUsePtr &use), use)
    TAVORIN_FORWARD(ChargesDao, QStringList, CopyTechPlantsToPeriod,
                    (const TCompanyPtr &company, int fromSemester, int toSemester, const TPeriodPtr &fromPeriod,
                     const TPeriodPtr &toPeriod, int kind),
                    company, fromSemester, toSemester, fromPeriod, toPeriod, kind)
    TAVORIN_FORWARD(ChargesDao, TFeePlantPtr, LookupFeePlant, (int id, int kind), id, kind)
    TAVORIN_FORWARD(ChargesDao, bool, IsUseCoveredByDecision, (const TFeePlant &plant, const TFeePlantUse &use), plant,
                    use)
    TAVORIN_FORWARD(ChargesDao, void, RecalcTechPlantMass, (const TFeePlantPtr &plant), plant)
    TAVORIN_FORWARD(ChargesDao, void, RecalcTechSourceMass, (const TFeePlantSourcePtr &source), source)
    TAVORIN_FORWARD(ChargesDao, void, GetTechPlantStats, (const TFeePlant &plant, TFeeTechPlantStatsList &result),
                    plant, result)
    TAVORIN_FORWARD(ChargesDao, void, GetTechPlantStatsOfPeriod,
                    (const TCompany &company, const TPeriod &period, int semester, int kind,
                     TFeeTechPlantStatsList &result),
                    company, period, semester, kind, result)
    TAVORIN_FORWARD(ChargesDao, void, GetAirSubstances, (TFeeSubstanceList & result), result)
    TAVORIN_FORWARD(ChargesDao, void, GetSludgeSubstances, (TFeeSubstanceList & result), result)
    TAVORIN_FORWARD(ChargesDao, void, GetTechFeeList, (const TPeriodPtr &period, TTechFeeList &result), period, result)
    TAVORIN_FORWARD(ChargesDao, std::optional<double>, GetWaterFee,
                    (int sourceType, int useType, const TPeriod &period), sourceType, useType, period)
    TAVORIN_FORWARD(ChargesDao, std::optional<double>, GetSludgeFee,
                    (int substanceId, bool other, const TPeriod &period), substanceId, other, period)
    TAVORIN_FORWARD(ChargesDao, void, GetRainwaterKindRates, (const TPeriod &period, QList<TFeeRateRow> &result),
                    period, result)
    TAVORIN_FORWARD(ChargesDao, void, GetPoultryKindRates, (const TPeriod &period, QList<TFeeRateRow> &result), period,
                    result)
    TAVORIN_FORWARD(ChargesDao, double, GetSubstanceFee, (const TFeeSubstance &substance, const TPeriod &period),
                    substance, period)
    TAVORIN_FORWARD(ChargesDao, void, GetSubstanceGroups, (TFeeSubstanceGroupList & result), result)
    TAVORIN_FORWARD(ChargesDao, TFeeSubstanceGroupPtr, SaveSubstanceGroup, (const TFeeSubstanceGroupPtr &group), group)
    TAVORIN_FORWARD(ChargesDao, bool, DeleteSubstanceGroup, (const TFeeSubstanceGroupPtr &group), group)
    TAVORIN_FORWARD(ChargesDao, TFeeSubstancePtr, SaveSubstance, (const TFeeSubstancePtr &substance), substance)
    TAVORIN_FORWARD(ChargesDao, bool, DeleteSubstance, (const TFeeSubstancePtr &substance), substance)
    TAVORIN_FORWARD(ChargesDao, QString, CheckSubstanceUsed, (const TFeeSubstance &substance), substance)
    TAVORIN_FORWARD(ChargesDao, TFeeSubstancePtr, LookupFeeSubstance, (int id), id)
    TAVORIN_FORWARD(ChargesDao, TFeeSubstanceGroupPtr, LookupSubstanceGroup, (int id), id)
    TAVORIN_FORWARD(ChargesDao, void, GetFeeDecisions, (const TCompanyPtr &company, TFeeDecisionList &result), company,
                    result)
    TAVORIN_FORWARD(ChargesDao, void, GetAllFeeDecisions, (TFeeDecisionList & result), result)
    TAVORIN_FORWARD(ChargesDao, TFeeDecisionPtr, SaveFeeDecision, (const TFeeDecisionPtr &decision), decision)
    TAVORIN_FORWARD(ChargesDao, bool, DeleteFeeDecision, (const TFeeDecisionPtr &decision), decision)
    TAVORIN_FORWARD(ChargesDao, void, RecalcDecisionObjects, (const TFeeDecision &decision), decision)
    TAVORIN_FORWARD(ChargesDao, void, GetFeeVoivodshipIds, (const TCompany &company, TVoivodshipList &result), company,
                    result)
    TAVORIN_FORWARD(ChargesDao, TFeeDecisionPtr, LookupFeeDecision, (int id), id)
    TAVORIN_FORWARD(ChargesDao, TDepartmentPtr, LookupDepartment, (int id), id)
    TAVORIN_FORWARD(ChargesDao, void, RecalcWatersourceMass, (const TFeeWatersourcePtr &point), point)
    TAVORIN_FORWARD(ChargesDao, TFeeWaterStatsPtr, GetFeeWaterStats, (const TFeeWatersource &point), point)
    TAVORIN_FORWARD(ChargesDao, void, CopyWatersourcesToPeriod,
                    (const TCompany &company, int fromSemester, int toSemester, const TPeriod &fromPeriod,
                     const TPeriod &toPeriod),
                    company, fromSemester, toSemester, fromPeriod, toPeriod)
    TAVORIN_FORWARD(ChargesDao, void, RecalcSludgeMass, (const TFeeSludgePtr &record), record)
    TAVORIN_FORWARD(ChargesDao, void, GetFeeSludgeStatsList, (const TFeeSludge &record, TFeeSludgeStatsList &result),
                    record, result)
    TAVORIN_FORWARD(ChargesDao, void, CopySludgesToPeriod,
                    (const TCompany &company, int fromSemester, int toSemester, const TPeriod &fromPeriod,
                     const TPeriod &toPeriod),
                    company, fromSemester, toSemester, fromPeriod, toPeriod)
    TAVORIN_FORWARD(ChargesDao, bool, DeleteFeeReceiver, (const TFeeReceiverPtr &receiver), receiver)
    TAVORIN_FORWARD(ChargesDao, void, RebuildFeeRainwaterToPeriod, (const TCompany &company, const TPeriod &period),
                    company, period)
    TAVORIN_FORWARD(ChargesDao, void, GetFeeRainwaterAreaFee,
                    (const TFeeRainwaterArea &area, const TPeriod &period, int semester, double &rate, double &fee),
                    area, period, semester, rate, fee)
    TAVORIN_FORWARD(ChargesDao, void, GetPoultryList, (const TCompany &company, TPoultryList &result), company, result)
    TAVORIN_FORWARD(ChargesDao, void, GetPoultryInArea, (const TCompany &company, int unitId, TPoultryList &result),
                    company, unitId, result)
    TAVORIN_FORWARD(ChargesDao, TPoultryPtr, LookupPoultry, (int id), id)
    TAVORIN_FORWARD(ChargesDao, void, GetFeeWatersourceList,
                    (const TCompanyPtr &company, const TPeriodPtr &period, int semester, TFeeWatersourceList &result),
                    company, period, semester, result)
    TAVORIN_FORWARD(ChargesDao, void, GetFeeWatersource, (const TFeeWatersourcePtr &point), point)
    TAVORIN_FORWARD(ChargesDao, void, SaveFeeWatersource, (const TFeeWatersourcePtr &point), point)
    TAVORIN_FORWARD(ChargesDao, bool, CountFeeWatersourceSludgeLinks, (const TFeeWatersource &point), point)
    TAVORIN_FORWARD(ChargesDao, void, DeleteFeeWatersource, (const TFeeWatersourcePtr &point), point)
    TAVORIN_FORWARD(ChargesDao, void, GetWaterUseList,
                    (const TCompany &company, const TPeriod &period, int semester, TFeeWaterUseList &result), company,
                    period, semester, result)
    TAVORIN_FORWARD(ChargesDao, void, SaveWaterUse, (const TFeeWaterUsePtr &use), use)
    TAVORIN_FORWARD(ChargesDao, bool, DeleteWaterUse, (const TFeeWaterUsePtr &use), use)
    TAVORIN_FORWARD(ChargesDao, bool, CountWaterSourcesInArea,
                    (const TCompany &company, const TPeriod &period, int semester, int unitId), company, period,
                    semester, unitId)
    TAVORIN_FORWARD(ChargesDao, TFeeWatersourcePtr, LookupWatersource, (int id), id)
    TAVORIN_FORWARD(ChargesDao, void, GetFeeSludgeList,
                    (const TCompanyPtr &company, const TPeriodPtr &period, int semester, TFeeSludgeList &result),
                    company, period, semester, result)
    TAVORIN_FORWARD(ChargesDao, void, GetFeeSludge, (const TFeeSludgePtr &record), record)
    TAVORIN_FORWARD(ChargesDao, void, SaveFeeSludge, (const TFeeSludgePtr &record), record)
    TAVORIN_FORWARD(ChargesDao, bool, DeleteFeeSludge, (const TFeeSludgePtr &record), record)
    TAVORIN_FORWARD(ChargesDao, void, GetSludgeUseList,
                    (const TCompany &company, const TPeriod &period, int semester, TFeeSludgeUseList &result), company,
                    period, semester, result)
    TAVORIN_FORWARD(ChargesDao, void, SaveSludgeUse, (const TFeeSludgeUsePtr &use), use)
    TAVORIN_FORWARD(ChargesDao, bool, DeleteSludgeUse, (const TFeeSludgeUsePtr &use), use)
    TAVORIN_FORWARD(ChargesDao, TFeeSludgePtr, LookupFeeSludge, (int id), id)
    TAVORIN_FORWARD(ChargesDao, void, GetFeeReceiverList, (const TCompanyPtr &company, TFeeReceiverList &result),
                    company, result)
    TAVORIN_FORWARD(ChargesDao, void, SaveFeeReceiver, (const TFeeReceiverPtr &receiver), receiver)
    TAVORIN_FORWARD(ChargesDao, TFeeReceiverPtr, LookupFeeReceiver, (int id), id)
    TAVORIN_FORWARD(ChargesDao, void, GetFeeRainwaterAreaList,
                    (const TCompanyPtr &company, TFeeRainwaterAreaList &result), company, result)
    TAVORIN_FORWARD(ChargesDao, void, GetFeeRainwaterArea, (const TFeeRainwaterAreaPtr &area), area)
    TAVORIN_FORWARD(ChargesDao, void, SaveFeeRainwaterArea, (const TFeeRainwaterAreaPtr &area), area)
    TAVORIN_FORWARD(ChargesDao, bool, DeleteFeeRainwaterArea, (const TFeeRainwaterAreaPtr &area), area)
    TAVORIN_FORWARD(ChargesDao, void, GetFeeRainwaterKindList, (TFeeRainwaterKindList & result), result)
    TAVORIN_FORWARD(ChargesDao, void, GetRainwaterKindFeeList,
                    (const TPeriodPtr &period, TRainwaterKindFeeList &result), period, result)
    TAVORIN_FORWARD(ChargesDao, TPoultryPtr, LoadPoultryKindLinks, (const TPoultryPtr &farm), farm)
    TAVORIN_FORWARD(ChargesDao, void, SavePoultry, (const TPoultryPtr &farm), farm)
    TAVORIN_FORWARD(ChargesDao, void, DeletePoultry, (const TPoultryPtr &farm), farm)
    TAVORIN_FORWARD(ChargesDao, bool, CountPoultryUses, (const TPoultry &farm), farm)
    TAVORIN_FORWARD(ChargesDao, bool, CountPoultryKindUses, (const TPoultry &farm, const TPoultryKind &kind), farm,
                    kind)
    TAVORIN_FORWARD(ChargesDao, void, GetPoultryKinds, (TPoultryKindList & result), result)
    TAVORIN_FORWARD(ChargesDao, void, GetSelectablePoultryKinds, (TPoultryKindList & result), result)
    TAVORIN_FORWARD(ChargesDao, void, GetPoultryKindFees, (const TPeriodPtr &period, TPoultryKindFeeList &result),
                    period, result)
    TAVORIN_FORWARD(ChargesDao, TPoultryKindFeePtr, FindPoultryKindFee, (int kindId), kindId)
    TAVORIN_FORWARD(ChargesDao, void, GetPoultryData,
                    (const TCompany &company, const TPeriodPtr &period, int semester, TPoultryDataList &result),
                    company, period, semester, result)
    TAVORIN_FORWARD(ChargesDao, void, SavePoultryData, (const TPoultryDataPtr &data), data)
    TAVORIN_FORWARD(ChargesDao, void, DeletePoultryData, (const TPoultryDataPtr &data), data)

    TDataDaoImplIBX *General() const { return m_general.get(); }
    // Carries just three forwarded operations: CountDepartmentFeeObjects, CollectDepartmentLinks
    // and StoreDefaultSelection. Others with a company in their name, such as GetCompanyPlantList
    // and GetCompanyCommuneList, go to the general object, so look at the first macro argument
    // rather than the name when tracing a call. StoreDefaultSelection takes company, department
    // and period ids as three plain ints in that order, and the compiler will not notice if two
    // are swapped.
    TCompanyDao *CompanyDao() const { return m_company.get(); }
    // Carries the balances and most reports, but not all names with Stats in them: GetKezseieStats
    // goes to the zseie object, GetPackStats to the pack object and GetTechPlantStats to the
    // charges object. Watch the order of the plain ints, which changes between operations.
    // GetWasteStats begins with scope and company and ends with department, GetBilans takes
    // company, department, the list and then scope, and GetBilansYear takes the list, company,
    // scope and department. A mix-up compiles and asks for the wrong data. GetPeriodKeoCount
    // returns a bool, despite its name.
    TStatisticsDao *StatisticsDao() const { return m_statistics.get(); }
    // Carries the checks on whether a contrahent, its places or its plants are in use, the check
    // on a code, and the soil operations. LookupContrahent and GetNextContrahentCode go to the
    // general object instead. The Count operations in this class return bool, not a number: they
    // can answer whether there is a use, but not how many. If a carrier's method returned an int
    // count of 3, the forwarder would turn it into true and the 3 would be lost.
    TContrahentDao *ContrahentDao() const { return m_contrahent.get(); }
    // Carries the fee side: vehicles, cauldrons, fuel handling, plants, substances, decisions,
    // water, sludge, rainwater and poultry. LookupDepartment goes here too, while GetFeeRzgwList
    // goes to the general object. GetWaterFee and GetSludgeFee return an optional, so a caller
    // must test for a value before using it and can tell no value from a fee of 0; GetSubstanceFee
    // returns a plain double and cannot show that difference. GetFeeRainwaterAreaFee answers
    // through two double references, rate first and fee second. In the copy operations the source
    // semester comes before the target semester, both plain ints.
    TChargesDao *ChargesDao() const { return m_charges.get(); }
    // Carries the invoice operations and the list of invoice articles. ListInvoicesMadeOutInMonth
    // and ListInvoicesSoldInMonth have identical parameters, so calling one in place of the other
    // compiles and gives a different selection. In both, invoiceKind comes before month, and since
    // both are ints a swap goes unnoticed too.
    TPaymentsDao *PaymentsDao() const { return m_payments.get(); }
    // No forwarder names this accessor, so import work is done by calling the returned object
    // directly. That skips the check in Carried: the pointer is null before Connect, and the
    // caller has to test it. ImportExternalWeights, despite its name, is carried by the general
    // object.
    TImportDao *ImportDao() const { return m_import.get(); }
    // Carries the kezseie cards and their collected and managed entries, including GetKezseieStats
    // and GetKezseieBilansData. Some related work lies elsewhere: GetKezseieCardsToCarryOver,
    // GetKezseieCardNumbersForWasteCode and GetZseieCategories go to the general object, and the
    // GetZseie statistics go to the statistics object. The three delete operations carried here
    // return a bool, unlike DeleteKeo or DeleteKep, which return nothing, so a caller has a result
    // to look at.
    TZseieDao *ZseieDao() const { return m_zseie.get(); }
    // Carries the operations with Pack or Prod in their names. The first plain int is not the same
    // thing throughout: GetPackCards, GetPackRecycledList and GetPackDpos expect a department id,
    // while GetPackStats, GetPackProductElements and the GetProdStats group expect a company id.
    // Passing the wrong one compiles. GetPackSettings also takes its period as an int, where the
    // neighbouring operations take a TPeriodPtr.
    TPackDao *PackDao() const { return m_pack.get(); }
    // Carries warehouse document elements, the warehouses of a department and product lookups. The
    // GetWarehouseElementIdsOf operations return one int although the name is plural, while the
    // two ReadWarehouseElementsOf operations return a whole list by value. Several differ only in
    // which id they expect, all plain ints: LookupProduct takes the product's own id and
    // LookupProductByExternalId the external one, so the choice of method is the only sign of
    // which id is meant.
    TWarehouseDao *WarehouseDao() const { return m_warehouse.get(); }
    // Carries a single operation, RepairDatabase. It goes through the same check as the others, so
    // asking for a repair before Connect raises the not-connected error and does not open the
    // database by itself.
    TCleanerDao *CleanerDao() const { return m_cleaner.get(); }

private:
    // Turns an accessor's pointer into a reference, or raises when there is no object. T is
    // deduced from a raw pointer, so an accessor named in the macro has to return one, as get()
    // does here; a unique_ptr would not match. UpdateDaoObject is held to the same rule, although
    // it is not declared in this class. The function is static because it needs nothing but its
    // argument, and a template so that one check serves every carrier type. The forwarders above
    // may use it before its declaration, since member function bodies are compiled with the whole
    // class known.
    template <typename T> static T &Carried(T *object)
    {
        // Tests one carrier, not the connection. On a new object General() gives null, so
        // CheckConnection raises here and never reaches the carrier. After Connect the pointer is
        // set, and the test passes even if the database was closed later; finding that out is left
        // to the carrier. If Connect stopped after building the general object, General operations
        // pass this test while RepairDatabase still raises, as m_cleaner is null.
        if (!object)
            ThrowNotConnected();
        // Relies on ThrowNotConnected leaving by an exception: if it ever returned, a null pointer
        // would be dereferenced here. The result is a reference and not a copy, so the method runs
        // on the carrier this class owns, and the macro can call it with a dot.
        return *object;
    }

    // Keep this member first. Members are destroyed in reverse order, so the general object goes
    // last, after the others that were given a raw pointer to it. It carries the largest share of
    // the operations and works on the connection's update query, which is passed to its
    // constructor. The accessors are const yet return non-const pointers, because the constness of
    // a unique_ptr does not extend to the object it owns.
    std::unique_ptr<TDataDaoImplIBX> m_general;
    // Built in Connect right after the update object and attached to the shared update query and
    // the general object. Null until then, like every member below, and owned here alone: the
    // accessor lends a raw pointer which callers must not delete.
    std::unique_ptr<TCompanyDao> m_company;
    // Works on the same update query as the general object. Since one query object serves several
    // carriers, a change that keeps a result open in one while calling another has to take that
    // sharing into account.
    std::unique_ptr<TStatisticsDao> m_statistics;
    // Attached to the update query and the general object. A new carrier would follow the same
    // pattern: a member below m_general, an accessor that returns get(), and a creation and
    // AttachQuery step in Connect after the general object exists.
    std::unique_ptr<TContrahentDao> m_contrahent;
    // Attached like the company object. Without its AttachQuery step the pointer would still be
    // non-null, so Carried would let calls through to an object that was never given a query;
    // creation and attachment belong together.
    std::unique_ptr<TChargesDao> m_charges;
    // Created in Connect after the warehouse object although it is declared before it. The build
    // order matters only in that the general object comes first; destruction follows the order of
    // declaration here.
    std::unique_ptr<TPaymentsDao> m_payments;
    // The type may be incomplete wherever this header is included, which a unique_ptr member
    // allows as long as nothing there deletes it. Connect creates the object but passes it neither
    // a query nor the general object.
    std::unique_ptr<TImportDao> m_import;
    // Receives more than the others: the three queries IBQueryL1, IBQueryL2 and IBQueryL3 besides
    // the update query and the general object. The five pointers go to AttachQuery by position, so
    // the order of the three L queries has to match its parameters; the compiler could not catch a
    // swap between queries of the same type.
    std::unique_ptr<TZseieDao> m_zseie;
    // Attached to the update query and the general object, and ready before the update object is
    // given its pointer to this class.
    std::unique_ptr<TPackDao> m_pack;
    // Filled only after the update object has received its pointer to this class. Code that needs
    // warehouse operations has to wait until Connect has returned.
    std::unique_ptr<TWarehouseDao> m_warehouse;
    // Last to be created and, as the last member, first to be destroyed. It is given IBQueryL1 and
    // the update query but not the general object. IBQueryL1 is also used by the zseie object, so
    // a repair should not be started while that object is still reading from it.
    std::unique_ptr<TCleanerDao> m_cleaner;
};
