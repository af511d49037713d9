#pragma once

#include "DataDao.h"

#include <memory>

class TCleanerDao;
class TChargesDao;
class TCompanyDao;
class TContrahentDao;
class TDataDaoImplIBX;
class TImportDao;
class TPackDao;
class TPaymentsDao;
class TStatisticsDao;
class TWarehouseDao;
class TZseieDao;

// The one implementation of TDataDao: it passes every operation unchanged to
// the data-access object that carries it. Before Connect there is none, and an
// operation raises "Brak połączenia z bazą danych." instead of crashing.
class TDataDaoImpl : public TDataDao
{
public:
    TDataDaoImpl();
    ~TDataDaoImpl() override;

    void Connect(TDbConnection &connection) override;
    void CheckConnection() override;
    QString GetDbProgramVersion() override;
    void SetDbProgramVersion(const QString &version) override;

    void GetCompanyCommuneInfoList(TCommuneInfoList &result) override;
    TCommunePtr LookupCommuneOfCommuneInfos(int communeId) override;
    TPoviatPtr LookupPoviatOfVoivodship(int poviatId, const TVoivodshipPtr &voivodship) override;
    TCommunePtr LookupCommuneOfPoviat(int communeId, const TPoviatPtr &poviat) override;
    TContrahentPtr LookupContrahent(int id) override;
    bool CountContrahentDepUses(int contrahentDepId) override;
    bool CountContrahentPlantUses(const TContrahentPlant &plant) override;
    bool ExistsContrahentCode(int contrahentId, const QString &code) override;
    TSoilPtr SaveSoil(const TSoilPtr &soil) override;
    QString CanDeleteSoil(const TSoil &soil) override;
    void DeleteSoil(const TSoil &soil) override;
    void GetSoil(const TSoilPtr &soil) override;
    QString CanDeleteSoilProbe(const TSoilProbe &probe) override;
    void GetSoilList(const TCompany &company, TSoilList &result) override;
    TKekosPtr LookupKekos(int id) override;
    void GetDecreeList(TDecreeList &result) override;
    TDecreePtr LookupDecree(int id) override;
    void GetVoivodships(TVoivodshipList &result) override;
    void GetPoviats(TVoivodship &voivodship) override;
    void GetCommunes(TPoviat &poviat) override;
    TDictionaryPtr GetDictionary(const QString &name) override;
    TDictionaryElementPtr SaveDictionaryElement(const TDictionaryElementPtr &element) override;
    void DeleteDictionaryElement(int elementId) override;
    void GetAddressList(TAddressList &result) override;
    void LoadPeriods(TPeriodList &result) override;
    void InsertPeriod(const TPeriodPtr &period) override;
    void GetPnaByPostalCode(const QString &postalCode, TPnaList &result) override;
    void GetFpomPersons(const TDepartment &department, std::vector<TFPomPerson> &result) override;
    TCardNumberPtr GetCardNumber(const TDepartment &department, const TPeriod &period, bool monthly, const QDate &date,
                                 int kind) override;
    TCardTemplatePtr GetCardTemplate(const TDepartment &department, int kind) override;
    void UpdateCardNumber(const TCardNumber &counter) override;
    void UpdateCardTemplate(const TCardTemplate &cardTemplate) override;
    bool GetRequireLogin() override;
    void SetRequireLogin(bool value) override;
    QString GetVersionInfoData() override;
    void SetVersionInfoData(const QString &value) override;
    int GetKeoActivityMode() override;
    void SetKeoActivityMode(int mode) override;
    int GetPersonPrintType() override;
    void SetPersonPrintType(quint8 type) override;
    bool GetAllowPpu() override;
    void SetAllowPpu(bool value) override;
    bool GetAllowLossStatus() override;
    void SetAllowLossStatus(bool value) override;
    bool GetAllowEvidenceOnKep() override;
    void SetAllowEvidenceOnKep(bool value) override;
    QString GetTppPath() override;
    void SetTppPath(const QString &value) override;
    QString GetTpp() override;
    void SetTpp(const QString &value) override;
    bool IsDecreeType9Used() override;
    bool IsDecreeType8Used() override;
    int FindKeoElementIdByKpo(int kpoId) override;
    int FindKepManagedIdByKpo(int kpoId) override;
    void GetPgoVoivodshipIds(const TCompany &company, TVoivodshipList &result) override;
    void GetPgoPoviatIds(const TCompany &company, const TVoivodshipPtr &voivodship, TPoviatList &result) override;
    void GetPgoCommuneIds(const TCompany &company, const TPoviatPtr &poviat, TCommuneList &result) override;
    void GetCommunityVoivodshipIds(const TCompany &company, TVoivodshipList &result) override;
    void GetCommunityPoviatIds(const TCompany &company, const TVoivodshipPtr &voivodship, TPoviatList &result) override;
    void GetCommunityCommuneIds(const TCompany &company, const TPoviatPtr &poviat, TCommuneList &result) override;
    void GetLegalActs(TLegalActList &result) override;
    void GetFeeRzgwList(TFeeRzgwList &result) override;
    void RepairDatabase() override;

    TDataDaoImplIBX *General() const { return m_general.get(); }
    TCompanyDao *CompanyDao() const { return m_company.get(); }
    TStatisticsDao *StatisticsDao() const { return m_statistics.get(); }
    TContrahentDao *ContrahentDao() const { return m_contrahent.get(); }
    TChargesDao *ChargesDao() const { return m_charges.get(); }
    TPaymentsDao *PaymentsDao() const { return m_payments.get(); }
    TImportDao *ImportDao() const { return m_import.get(); }
    TZseieDao *ZseieDao() const { return m_zseie.get(); }
    TPackDao *PackDao() const { return m_pack.get(); }
    TWarehouseDao *WarehouseDao() const { return m_warehouse.get(); }
    TCleanerDao *CleanerDao() const { return m_cleaner.get(); }

private:
    std::unique_ptr<TDataDaoImplIBX> m_general;
    std::unique_ptr<TCompanyDao> m_company;
    std::unique_ptr<TStatisticsDao> m_statistics;
    std::unique_ptr<TContrahentDao> m_contrahent;
    std::unique_ptr<TChargesDao> m_charges;
    std::unique_ptr<TPaymentsDao> m_payments;
    std::unique_ptr<TImportDao> m_import;
    std::unique_ptr<TZseieDao> m_zseie;
    std::unique_ptr<TPackDao> m_pack;
    std::unique_ptr<TWarehouseDao> m_warehouse;
    std::unique_ptr<TCleanerDao> m_cleaner;
};
