#include "WasteReportBFUnit.h"

#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "DataUnit.h"

void TWasteReportBF::StoreReport(const TBdoWasteReportPtr &report)
{
    Write([&] { m_db.StoreReport(report); });
}

void TWasteReportBF::DeleteReport(const TBdoWasteReport &report)
{
    Write([&] { m_db.DeleteReport(report); });
}

void TWasteReportBF::StoreReportDepartment(const TBdoWasteReportDepartmentPtr &place)
{
    Write([&] { m_db.StoreReportDepartment(place); });
}

void TWasteReportBF::DeleteReportDepartment(const TBdoWasteReportDepartment &place)
{
    Write([&] { m_db.DeleteReportDepartment(place); });
}

void TWasteReportBF::StoreSectionXIDepartment(const TBdoWasteReportDepartmentSection11Ptr &record)
{
    Write([&] { m_db.StoreSectionXIDepartment(record); });
}

void TWasteReportBF::DeleteSectionXIDepartment(const TBdoWasteReportDepartmentSection11 &record)
{
    Write([&] { m_db.DeleteSectionXIDepartment(record); });
}

void TWasteReportBF::StoreSectionXIProduced(const TBdoWasteReportSection11ProducedPtr &row)
{
    Write([&] { m_db.StoreSectionXIProduced(row); });
}

void TWasteReportBF::DeleteSectionXIProduced(const TBdoWasteReportSection11Produced &row)
{
    Write([&] { m_db.DeleteSectionXIProduced(row); });
}

void TWasteReportBF::StoreSectionXIIDepartment(const TBdoWasteReportDepartmentSection12Ptr &record)
{
    Write([&] { m_db.StoreSectionXIIDepartment(record); });
}

void TWasteReportBF::DeleteSectionXIIDepartment(const TBdoWasteReportDepartmentSection12 &record)
{
    Write([&] { m_db.DeleteSectionXIIDepartment(record); });
}

void TWasteReportBF::StoreSectionXIICollected(const TBdoWasteReportSection12CollectedPtr &row)
{
    Write([&] { m_db.StoreSectionXIICollected(row); });
}

void TWasteReportBF::StorePkd(const TBdoPkd &pkd)
{
    Write([&] { m_db.StorePkd(pkd); });
}

TWasteReportBF *WasteReportBFInstance()
{
    return ServiceInstance<TWasteReportBF>();
}

void InstallWasteReportServices()
{
    RegisterCachedListLoader<TBdoPkd>(clkBdoPkds, [](const TWorkingContext &, int, const TBdoPkdList &cached) {
        TBdoPkdList list;
        TWasteReportDB().ListPkd(cached, list);
        return list;
    });
}

void UninstallWasteReportServices()
{
    RegisterCachedListLoader<TBdoPkd>(clkBdoPkds, nullptr);
}
