/*
 * Opens the database and builds the data-access objects that TDataDaoImpl forwards to. The general
 * object is made first, because its raw pointer is handed to the objects attached after it. They
 * also share the connection's one update query, so the TDbConnection has to outlive this object.
 */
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

TDataDaoImpl::TDataDaoImpl() = default;
TDataDaoImpl::~TDataDaoImpl() = default;

void TDataDaoImpl::Connect(TDbConnection &connection)
{
    // Opening comes before any object is built: if it throws on a first call, every member stays
    // null and operations still report the missing connection.
    connection.IBDatabase1.Open();

    TFbQuery *update = &connection.IBUpdateQuery;
    m_general = std::make_unique<TDataDaoImplIBX>(update);
    TDataDaoImplIBX *general = m_general.get();

    auto updateDao = std::make_unique<TUpdateDao>(update, general);
    // Keep the raw pointer before the move, since updateDao is empty afterwards and SetDataDao
    // needs it further down.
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

    // The warehouse, payments and cleaner objects are still null here on a first call, so an
    // operation forwarded to them during this call would raise.
    version->SetDataDao(this);

    m_warehouse = std::make_unique<TWarehouseDao>();
    m_warehouse->AttachQuery(update, general);
    m_payments = std::make_unique<TPaymentsDao>();
    m_payments->AttachQuery(update, general);
    m_cleaner = std::make_unique<TCleanerDao>();
    // Takes no general object, and shares IBQueryL1 with the zseie object.
    m_cleaner->AttachQuery(&connection.IBQueryL1, update);
}
