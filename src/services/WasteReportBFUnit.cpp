/*
 * Writes the local waste report through the facade's data class and supplies the cached PKD codes.
 * A single-bean method passes its argument to the matching m_db call inside one Write.
 * StoreChanges instead sorts out what to store or delete from the beans' Id, Deleted and Modified
 * fields, and puts five lists through one shared Write. The PKD loader stands apart from the
 * facade object: it is registered by the install function and reads through a data object of its
 * own.
 */
#include "WasteReportBFUnit.h"

#include "BeansBdo.h"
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

// Stores the place whatever its Deleted and Modified flags say; only StoreChanges reads those
// flags to choose what to write.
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

namespace {

// A changed bean of a list: deleted (when it was stored), or stored when new or modified.
template <typename Bean, typename Store, typename Drop>
void WriteChangedBeans(const std::vector<std::shared_ptr<Bean>> &beans, const Store &store, const Drop &drop)
{
    // Beans are handled in list order, and null entries are allowed. For example, Id 15 with no
    // flag set is skipped, Id 15 marked Deleted is dropped, and Id -2 is stored.
    for (const std::shared_ptr<Bean> &bean : beans) {
        if (!bean)
            continue;
        if (bean->Deleted) {
            // Deleted is tested before Modified, so a bean with both flags is not stored. One with
            // Id -2 was never stored, so deleting it writes nothing.
            if (bean->Id > 0)
                drop(*bean);
        } else if (bean->Modified || bean->Id <= 0) {
            // A bean without a positive Id gets here even when Modified is false, so new beans
            // need no flag.
            store(bean);
        }
    }
}

// Deleted beans lose their Modified flag too; Deleted itself is left alone.
template <typename Bean> void ClearModified(const std::vector<std::shared_ptr<Bean>> &beans)
{
    for (const std::shared_ptr<Bean> &bean : beans)
        if (bean)
            bean->Modified = false;
}

} // namespace

void TWasteReportBF::StoreChanges(const TWasteReportChanges &changes)
{
    // Calls m_db directly, because the single-bean methods would each start a Write of their own
    // and the lists must succeed or fail together.
    Write([&] {
        WriteChangedBeans(
            changes.places, [&](const auto &place) { m_db.StoreReportDepartment(place); },
            [&](const auto &place) { m_db.DeleteReportDepartment(place); });
        WriteChangedBeans(
            changes.sectionXI, [&](const auto &record) { m_db.StoreSectionXIDepartment(record); },
            [&](const auto &record) { m_db.DeleteSectionXIDepartment(record); });
        WriteChangedBeans(
            changes.produced, [&](const auto &row) { m_db.StoreSectionXIProduced(row); },
            [&](const auto &row) { m_db.DeleteSectionXIProduced(row); });
        WriteChangedBeans(
            changes.sectionXII, [&](const auto &record) { m_db.StoreSectionXIIDepartment(record); },
            [&](const auto &record) { m_db.DeleteSectionXIIDepartment(record); });
        // Collected rows are never removed here: BDO keeps no delete of them.
        WriteChangedBeans(
            changes.collected, [&](const auto &row) { m_db.StoreSectionXIICollected(row); },
            [](const TBdoWasteReportSection12Collected &) {});
    });
    // Reached only when Write returns. If it throws, the Modified flags stay set, so passing the
    // same changes again still selects the modified beans.
    ClearModified(changes.places);
    ClearModified(changes.sectionXI);
    ClearModified(changes.produced);
    ClearModified(changes.sectionXII);
    ClearModified(changes.collected);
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
    // The loader ignores the working context and the number it is given. It hands the cached list
    // to ListPkd, where the facade's own ListPkd passes an empty one, and returns a separate list.
    RegisterCachedListLoader<TBdoPkd>(clkBdoPkds, [](const TWorkingContext &, int, const TBdoPkdList &cached) {
        TBdoPkdList list;
        TWasteReportDB().ListPkd(cached, list);
        return list;
    });
}

void UninstallWasteReportServices()
{
    // Must name the same bean type and list kind as the install function, since these identify the
    // loader being replaced with null.
    RegisterCachedListLoader<TBdoPkd>(clkBdoPkds, nullptr);
}
