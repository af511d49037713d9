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
