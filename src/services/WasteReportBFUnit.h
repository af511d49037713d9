#pragma once

#include "BusinessFacade.h"
#include "WasteReportDBUnit.h"

// What one action of the report screens changed in memory: a bean whose id
// is not positive (a temporary id, -2, -3, ...) is new, one marked Modified
// changed, one marked Deleted removed. Places go before their records and
// records before their rows, so that a new record's row finds its id.
struct TWasteReportChanges
{
    TBdoWasteReportDepartmentList places;
    TBdoWasteReportDepartmentSection11List sectionXI;
    TBdoWasteReportSection11ProducedList produced;
    TBdoWasteReportDepartmentSection12List sectionXII;
    TBdoWasteReportSection12CollectedList collected;

    bool Empty() const
    {
        return places.empty() && sectionXI.empty() && produced.empty() && sectionXII.empty() && collected.empty();
    }
};

// The local copy of the annual waste report: reads and the proposals go to
// the data class, every store and delete is one facade write. The report's
// BDO facade stores what it downloads and what BDO answers through it.
class TWasteReportBF : public TBusinessFacade
{
public:
    // ---- the report and its sections (each list is replaced)
    void ListReports(TBdoWasteReportList &result) { m_db.ListReports(result); }
    void StoreReport(const TBdoWasteReportPtr &report);
    void DeleteReport(const TBdoWasteReport &report);

    void ListReportDepartments(const TBdoWasteReportPtr &report, TBdoWasteReportDepartmentList &result)
    {
        m_db.ListReportDepartments(report, result);
    }
    void StoreReportDepartment(const TBdoWasteReportDepartmentPtr &place);
    void DeleteReportDepartment(const TBdoWasteReportDepartment &place);

    // The report's list of places must be filled first: the records take
    // their place from it.
    void ListSectionXIDepartments(const TBdoWasteReport &report, TBdoWasteReportDepartmentSection11List &result)
    {
        m_db.ListSectionXIDepartments(report, result);
    }
    void StoreSectionXIDepartment(const TBdoWasteReportDepartmentSection11Ptr &record);
    void DeleteSectionXIDepartment(const TBdoWasteReportDepartmentSection11 &record);
    void ListSectionXIProduced(const TBdoWasteReportDepartmentSection11Ptr &record,
                               TBdoWasteReportSection11ProducedList &result)
    {
        m_db.ListSectionXIProduced(record, result);
    }
    void StoreSectionXIProduced(const TBdoWasteReportSection11ProducedPtr &row);
    void DeleteSectionXIProduced(const TBdoWasteReportSection11Produced &row);

    void ListSectionXIIDepartments(const TBdoWasteReport &report, TBdoWasteReportDepartmentSection12List &result)
    {
        m_db.ListSectionXIIDepartments(report, result);
    }
    void StoreSectionXIIDepartment(const TBdoWasteReportDepartmentSection12Ptr &record);
    void DeleteSectionXIIDepartment(const TBdoWasteReportDepartmentSection12 &record);
    void ListSectionXIICollected(const TBdoWasteReportDepartmentSection12Ptr &record,
                                 TBdoWasteReportSection12CollectedList &result)
    {
        m_db.ListSectionXIICollected(record, result);
    }
    void StoreSectionXIICollected(const TBdoWasteReportSection12CollectedPtr &row);

    // Everything an action changed, in one transaction: a failure anywhere
    // leaves the report as it was stored (new beans get their ids back).
    // Once written the beans' Modified flags are cleared; deleted beans keep
    // their flag for the caller to drop them.
    void StoreChanges(const TWasteReportChanges &changes);

    // BDO's PKD dictionary, new beans by id (the cached list is kind 71).
    void ListPkd(TBdoPkdList &result) { m_db.ListPkd({}, result); }
    // A code met for the first time, with BDO's id; an id stored already fails.
    void StorePkd(const TBdoPkd &pkd);

    // ---- proposals from the register; a report needs its office (with its
    // voivodship), a section record its place with the department and the
    // report's year, a service record its commune
    void ListDepartmentsWithKeo(const TBdoWasteReport &report, TDepartmentList &result)
    {
        m_db.ListDepartmentsWithKeo(report, result);
    }
    void ListDepartmentsWithBdoKpo(const TBdoWasteReport &report, TDepartmentList &result)
    {
        m_db.ListDepartmentsWithBdoKpo(report, result);
    }
    void ListDepartmentsWithServiceProduction(const TBdoWasteReport &report, TDepartmentList &result)
    {
        m_db.ListDepartmentsWithServiceProduction(report, result);
    }
    void ListDepartmentsWithProduction(const TBdoWasteReport &report, TDepartmentList &result)
    {
        m_db.ListDepartmentsWithProduction(report, result);
    }
    void ListServiceProductionPlaces(const TBdoWasteReport &report, std::vector<TDepartmentCommune> &result)
    {
        m_db.ListServiceProductionPlaces(report, result);
    }
    void ListDepartmentsWithCollection(const TBdoWasteReport &report, TDepartmentList &result)
    {
        m_db.ListDepartmentsWithCollection(report, result);
    }
    void SumProducedByWasteCode(const TBdoWasteReportDepartmentSection11Ptr &record,
                                TBdoWasteReportSection11ProducedList &result)
    {
        m_db.SumProducedByWasteCode(record, result);
    }
    void SumProducedInInstallationByWasteCode(const TBdoWasteReportDepartmentSection11Ptr &record,
                                              TBdoWasteReportSection11ProducedList &result)
    {
        m_db.SumProducedInInstallationByWasteCode(record, result);
    }
    void SumProducedFromKpoByWasteCode(const TBdoWasteReportDepartmentSection11Ptr &record,
                                       TBdoWasteReportSection11ProducedList &result)
    {
        m_db.SumProducedFromKpoByWasteCode(record, result);
    }
    void SumServiceProducedByWasteCode(const TBdoWasteReportDepartmentSection11Ptr &record,
                                       TBdoWasteReportSection11ProducedList &result)
    {
        m_db.SumServiceProducedByWasteCode(record, result);
    }
    void SumServiceProducedInInstallationByWasteCode(const TBdoWasteReportDepartmentSection11Ptr &record,
                                                     TBdoWasteReportSection11ProducedList &result)
    {
        m_db.SumServiceProducedInInstallationByWasteCode(record, result);
    }
    void SumCollectedOnKeoByWasteCode(const TBdoWasteReportDepartmentSection12Ptr &record,
                                      TBdoWasteReportSection12CollectedList &result)
    {
        m_db.SumCollectedOnKeoByWasteCode(record, result);
    }
    void SumCollectedOnKeokByWasteCode(const TBdoWasteReportDepartmentSection12Ptr &record,
                                       TBdoWasteReportSection12CollectedList &result)
    {
        m_db.SumCollectedOnKeokByWasteCode(record, result);
    }
    void SumReceivedOnKpoByWasteCode(const TBdoWasteReportDepartmentSection12Ptr &record,
                                     TBdoWasteReportSection12CollectedList &result)
    {
        m_db.SumReceivedOnKpoByWasteCode(record, result);
    }

private:
    TWasteReportDB m_db;
};

// The program's one annual report facade.
TWasteReportBF *WasteReportBFInstance();

// Makes the facade the source of the cached PKD codes (kind 71); the program
// calls it once at its start.
void InstallWasteReportServices();
// Takes it back (tests).
void UninstallWasteReportServices();
