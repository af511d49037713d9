#include "DataDaoImpl.h"

#include "AppErrors.h"
#include "ChargesDao.h"
#include "CleanerDaoUnit.h"
#include "CompanyDao.h"
#include "ContrahentDao.h"
#include "DataDaoImplIBX.h"
#include "DbConnection.h"
#include "FbClient.h"
#include "ImportDao.h"
#include "PackDao.h"
#include "PaymentsDao.h"
#include "StatisticsDao.h"
#include "UpdateDao.h"
#include "WarehouseDao.h"
#include "ZseieDao.h"

namespace {

template <typename T> T &Carrier(T *object)
{
    if (!object)
        ThrowNotConnected();
    return *object;
}

} // namespace

TDataDaoImpl::TDataDaoImpl() = default;
TDataDaoImpl::~TDataDaoImpl() = default;

void TDataDaoImpl::Connect(TDbConnection &connection)
{
    connection.IBDatabase1.Open();

    TFbQuery *update = &connection.IBUpdateQuery;
    m_general = std::make_unique<TDataDaoImplIBX>(update);
    TDataDaoImplIBX *general = m_general.get();

    auto updateDao = std::make_unique<TUpdateDao>(update, general);
    TUpdateDao *version = updateDao.get();
    SetUpdateDaoObject(std::move(updateDao));

    m_company = std::make_unique<TCompanyDao>();
    m_company->AttachQuery(update, general);
    m_contrahent = std::make_unique<TContrahentDao>();
    m_contrahent->AttachQuery(update, general);
    m_statistics = std::make_unique<TStatisticsDao>();
    m_statistics->AttachQuery(update, general);
    m_charges = std::make_unique<TChargesDao>();
    m_charges->AttachQuery(update, general);

    m_zseie = std::make_unique<TZseieDao>();
    m_zseie->AttachQuery(&connection.IBQueryL1, &connection.IBQueryL2, &connection.IBQueryL3, update, general);

    m_pack = std::make_unique<TPackDao>();
    m_pack->AttachQuery(update, general);
    m_import = std::make_unique<TImportDao>();

    version->SetDataDao(this);

    m_warehouse = std::make_unique<TWarehouseDao>();
    m_warehouse->AttachQuery(update, general);
    m_payments = std::make_unique<TPaymentsDao>();
    m_payments->AttachQuery(update, general);
    m_cleaner = std::make_unique<TCleanerDao>();
    m_cleaner->AttachQuery(&connection.IBQueryL1, update);
}

void TDataDaoImpl::CheckConnection()
{
    Carrier(m_general.get()).CheckConnection();
}

QString TDataDaoImpl::GetDbProgramVersion()
{
    return Carrier(UpdateDaoObject()).GetDbProgramVersion();
}

void TDataDaoImpl::SetDbProgramVersion(const QString &version)
{
    Carrier(UpdateDaoObject()).SetDbProgramVersion(version);
}

void TDataDaoImpl::GetCompanyCommuneInfoList(TCommuneInfoList &result)
{
    Carrier(m_general.get()).GetCompanyCommuneInfoList(result);
}

TCommunePtr TDataDaoImpl::LookupCommuneOfCommuneInfos(int communeId)
{
    return Carrier(m_general.get()).LookupCommuneOfCommuneInfos(communeId);
}

TPoviatPtr TDataDaoImpl::LookupPoviatOfVoivodship(int poviatId, const TVoivodshipPtr &voivodship)
{
    return Carrier(m_general.get()).LookupPoviatOfVoivodship(poviatId, voivodship);
}

TCommunePtr TDataDaoImpl::LookupCommuneOfPoviat(int communeId, const TPoviatPtr &poviat)
{
    return Carrier(m_general.get()).LookupCommuneOfPoviat(communeId, poviat);
}

TContrahentPtr TDataDaoImpl::LookupContrahent(int id)
{
    return Carrier(m_general.get()).LookupContrahent(id);
}

bool TDataDaoImpl::CountContrahentDepUses(int contrahentDepId)
{
    return Carrier(m_contrahent.get()).CountContrahentDepUses(contrahentDepId);
}

bool TDataDaoImpl::CountContrahentPlantUses(const TContrahentPlant &plant)
{
    return Carrier(m_contrahent.get()).CountContrahentPlantUses(plant);
}

bool TDataDaoImpl::ExistsContrahentCode(int contrahentId, const QString &code)
{
    return Carrier(m_contrahent.get()).ExistsContrahentCode(contrahentId, code);
}

TSoilPtr TDataDaoImpl::SaveSoil(const TSoilPtr &soil)
{
    return Carrier(m_contrahent.get()).SaveSoil(soil);
}

QString TDataDaoImpl::CanDeleteSoil(const TSoil &soil)
{
    return Carrier(m_contrahent.get()).CanDeleteSoil(soil);
}

void TDataDaoImpl::DeleteSoil(const TSoil &soil)
{
    Carrier(m_contrahent.get()).DeleteSoil(soil);
}

void TDataDaoImpl::GetSoil(const TSoilPtr &soil)
{
    Carrier(m_contrahent.get()).GetSoil(soil);
}

QString TDataDaoImpl::CanDeleteSoilProbe(const TSoilProbe &probe)
{
    return Carrier(m_contrahent.get()).CanDeleteSoilProbe(probe);
}

void TDataDaoImpl::GetSoilList(const TCompany &company, TSoilList &result)
{
    Carrier(m_contrahent.get()).GetSoilList(company, result);
}

TKekosPtr TDataDaoImpl::LookupKekos(int id)
{
    return Carrier(m_general.get()).LookupKekos(id);
}

void TDataDaoImpl::GetDecreeList(TDecreeList &result)
{
    Carrier(m_general.get()).GetDecreeList(result);
}

TDecreePtr TDataDaoImpl::LookupDecree(int id)
{
    return Carrier(m_general.get()).LookupDecree(id);
}

void TDataDaoImpl::GetVoivodships(TVoivodshipList &result)
{
    Carrier(m_general.get()).GetVoivodships(result);
}

void TDataDaoImpl::GetPoviats(TVoivodship &voivodship)
{
    Carrier(m_general.get()).GetPoviats(voivodship);
}

void TDataDaoImpl::GetCommunes(TPoviat &poviat)
{
    Carrier(m_general.get()).GetCommunes(poviat);
}

TDictionaryPtr TDataDaoImpl::GetDictionary(const QString &name)
{
    return Carrier(m_general.get()).GetDictionary(name);
}

TDictionaryElementPtr TDataDaoImpl::SaveDictionaryElement(const TDictionaryElementPtr &element)
{
    return Carrier(m_general.get()).SaveDictionaryElement(element);
}

void TDataDaoImpl::DeleteDictionaryElement(int elementId)
{
    Carrier(m_general.get()).DeleteDictionaryElement(elementId);
}

void TDataDaoImpl::GetAddressList(TAddressList &result)
{
    Carrier(m_general.get()).GetAddressList(result);
}

void TDataDaoImpl::LoadPeriods(TPeriodList &result)
{
    Carrier(m_general.get()).LoadPeriods(result);
}

void TDataDaoImpl::InsertPeriod(const TPeriodPtr &period)
{
    Carrier(m_general.get()).InsertPeriod(period);
}

void TDataDaoImpl::GetPnaByPostalCode(const QString &postalCode, TPnaList &result)
{
    Carrier(m_general.get()).GetPnaByPostalCode(postalCode, result);
}

void TDataDaoImpl::GetFpomPersons(const TDepartment &department, std::vector<TFPomPerson> &result)
{
    Carrier(m_general.get()).GetFpomPersons(department, result);
}

TCardNumberPtr TDataDaoImpl::GetCardNumber(const TDepartment &department, const TPeriod &period, bool monthly,
                                           const QDate &date, int kind)
{
    return Carrier(m_general.get()).GetCardNumber(department, period, monthly, date, kind);
}

TCardTemplatePtr TDataDaoImpl::GetCardTemplate(const TDepartment &department, int kind)
{
    return Carrier(m_general.get()).GetCardTemplate(department, kind);
}

void TDataDaoImpl::UpdateCardNumber(const TCardNumber &counter)
{
    Carrier(m_general.get()).UpdateCardNumber(counter);
}

void TDataDaoImpl::UpdateCardTemplate(const TCardTemplate &cardTemplate)
{
    Carrier(m_general.get()).UpdateCardTemplate(cardTemplate);
}

bool TDataDaoImpl::GetRequireLogin()
{
    return Carrier(m_general.get()).GetRequireLogin();
}

void TDataDaoImpl::SetRequireLogin(bool value)
{
    Carrier(m_general.get()).SetRequireLogin(value);
}

QString TDataDaoImpl::GetVersionInfoData()
{
    return Carrier(m_general.get()).GetVersionInfoData();
}

void TDataDaoImpl::SetVersionInfoData(const QString &value)
{
    Carrier(m_general.get()).SetVersionInfoData(value);
}

int TDataDaoImpl::GetKeoActivityMode()
{
    return Carrier(m_general.get()).GetKeoActivityMode();
}

void TDataDaoImpl::SetKeoActivityMode(int mode)
{
    Carrier(m_general.get()).SetKeoActivityMode(mode);
}

int TDataDaoImpl::GetPersonPrintType()
{
    return Carrier(m_general.get()).GetPersonPrintType();
}

void TDataDaoImpl::SetPersonPrintType(quint8 type)
{
    Carrier(m_general.get()).SetPersonPrintType(type);
}

bool TDataDaoImpl::GetAllowPpu()
{
    return Carrier(m_general.get()).GetAllowPpu();
}

void TDataDaoImpl::SetAllowPpu(bool value)
{
    Carrier(m_general.get()).SetAllowPpu(value);
}

bool TDataDaoImpl::GetAllowLossStatus()
{
    return Carrier(m_general.get()).GetAllowLossStatus();
}

void TDataDaoImpl::SetAllowLossStatus(bool value)
{
    Carrier(m_general.get()).SetAllowLossStatus(value);
}

bool TDataDaoImpl::GetAllowEvidenceOnKep()
{
    return Carrier(m_general.get()).GetAllowEvidenceOnKep();
}

void TDataDaoImpl::SetAllowEvidenceOnKep(bool value)
{
    Carrier(m_general.get()).SetAllowEvidenceOnKep(value);
}

QString TDataDaoImpl::GetTppPath()
{
    return Carrier(m_general.get()).GetTppPath();
}

void TDataDaoImpl::SetTppPath(const QString &value)
{
    Carrier(m_general.get()).SetTppPath(value);
}

QString TDataDaoImpl::GetTpp()
{
    return Carrier(m_general.get()).GetTpp();
}

void TDataDaoImpl::SetTpp(const QString &value)
{
    Carrier(m_general.get()).SetTpp(value);
}

bool TDataDaoImpl::IsDecreeType9Used()
{
    return Carrier(m_general.get()).IsDecreeType9Used();
}

bool TDataDaoImpl::IsDecreeType8Used()
{
    return Carrier(m_general.get()).IsDecreeType8Used();
}

int TDataDaoImpl::FindKeoElementIdByKpo(int kpoId)
{
    return Carrier(m_general.get()).FindKeoElementIdByKpo(kpoId);
}

int TDataDaoImpl::FindKepManagedIdByKpo(int kpoId)
{
    return Carrier(m_general.get()).FindKepManagedIdByKpo(kpoId);
}

void TDataDaoImpl::GetPgoVoivodshipIds(const TCompany &company, TVoivodshipList &result)
{
    Carrier(m_general.get()).GetPgoVoivodshipIds(company, result);
}

void TDataDaoImpl::GetPgoPoviatIds(const TCompany &company, const TVoivodshipPtr &voivodship, TPoviatList &result)
{
    Carrier(m_general.get()).GetPgoPoviatIds(company, voivodship, result);
}

void TDataDaoImpl::GetPgoCommuneIds(const TCompany &company, const TPoviatPtr &poviat, TCommuneList &result)
{
    Carrier(m_general.get()).GetPgoCommuneIds(company, poviat, result);
}

void TDataDaoImpl::GetCommunityVoivodshipIds(const TCompany &company, TVoivodshipList &result)
{
    Carrier(m_general.get()).GetCommunityVoivodshipIds(company, result);
}

void TDataDaoImpl::GetCommunityPoviatIds(const TCompany &company, const TVoivodshipPtr &voivodship, TPoviatList &result)
{
    Carrier(m_general.get()).GetCommunityPoviatIds(company, voivodship, result);
}

void TDataDaoImpl::GetCommunityCommuneIds(const TCompany &company, const TPoviatPtr &poviat, TCommuneList &result)
{
    Carrier(m_general.get()).GetCommunityCommuneIds(company, poviat, result);
}

void TDataDaoImpl::GetLegalActs(TLegalActList &result)
{
    Carrier(m_general.get()).GetLegalActs(result);
}

void TDataDaoImpl::GetFeeRzgwList(TFeeRzgwList &result)
{
    Carrier(m_general.get()).GetFeeRzgwList(result);
}

void TDataDaoImpl::RepairDatabase()
{
    Carrier(m_cleaner.get()).RepairDatabase();
}
