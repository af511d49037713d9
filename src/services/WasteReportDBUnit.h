#pragma once

#include "BeanBase.h"

#include <vector>

class TDepartmentCommune;

// The SQL of the local copy of the annual waste report (tables
// "bdo_waste_report", "bdo_waste_report_department" with its PKD links,
// "bdo_wr_section_xi_*", "bdo_wr_section_xii_*" and "bdo_pkd") and of the
// proposals the report screens take from the register. Ids come from the
// generator "GUID" (PKD codes keep BDO's), a delete sets "deleted" = -1 and
// reads skip deleted rows. Writes run inside the caller's write transaction;
// reads use pooled queries.
class TWasteReportDB
{
public:
    // ---- the report and its sections

    // Live reports of the current company and period, by id.
    void ListReports(TBdoWasteReportList &result);
    // A new row when the id is not positive; an update writes the number,
    // BDO id, status, entry state and filing date (the office, e-mail and
    // telephone stay as the report was made).
    void StoreReport(const TBdoWasteReportPtr &report);
    void DeleteReport(const TBdoWasteReport &report);

    // Live places of business of the report, by id, with their PKD codes.
    void ListReportDepartments(const TBdoWasteReportPtr &report, TBdoWasteReportDepartmentList &result);
    // Stores the place and rewrites its PKD links from its list.
    void StoreReportDepartment(const TBdoWasteReportDepartmentPtr &place);
    // The PKD links stay.
    void DeleteReportDepartment(const TBdoWasteReportDepartment &place);

    // Live records of live places of the report; each record's place is taken
    // from the report's list of places (nil when it is not there).
    void ListSectionXIDepartments(const TBdoWasteReport &report, TBdoWasteReportDepartmentSection11List &result);
    void StoreSectionXIDepartment(const TBdoWasteReportDepartmentSection11Ptr &record);
    void DeleteSectionXIDepartment(const TBdoWasteReportDepartmentSection11 &record);
    void ListSectionXIProduced(const TBdoWasteReportDepartmentSection11Ptr &record,
                               TBdoWasteReportSection11ProducedList &result);
    void StoreSectionXIProduced(const TBdoWasteReportSection11ProducedPtr &row);
    void DeleteSectionXIProduced(const TBdoWasteReportSection11Produced &row);

    void ListSectionXIIDepartments(const TBdoWasteReport &report, TBdoWasteReportDepartmentSection12List &result);
    void StoreSectionXIIDepartment(const TBdoWasteReportDepartmentSection12Ptr &record);
    void DeleteSectionXIIDepartment(const TBdoWasteReportDepartmentSection12 &record);
    void ListSectionXIICollected(const TBdoWasteReportDepartmentSection12Ptr &record,
                                 TBdoWasteReportSection12CollectedList &result);
    void StoreSectionXIICollected(const TBdoWasteReportSection12CollectedPtr &row);

    // BDO's PKD dictionary by id; the beans of `cached` with an id still
    // there are refreshed in place and listed instead of new ones.
    void ListPkd(const TBdoPkdList &cached, TBdoPkdList &result);
    // Inserts the code with its own (BDO's) id.
    void StorePkd(const TBdoPkd &pkd);

    // ---- proposals from the register (each replaces the list's contents)

    // Places of business: the cached departments of the current company the
    // query names, in its order (a department not cached is left out).
    void ListDepartmentsWithKeo(const TBdoWasteReport &report, TDepartmentList &result);
    void ListDepartmentsWithBdoKpo(const TBdoWasteReport &report, TDepartmentList &result);
    void ListDepartmentsWithServiceProduction(const TBdoWasteReport &report, TDepartmentList &result);
    void ListDepartmentsWithProduction(const TBdoWasteReport &report, TDepartmentList &result);
    void ListDepartmentsWithCollection(const TBdoWasteReport &report, TDepartmentList &result);
    void ListServiceProductionPlaces(const TBdoWasteReport &report, std::vector<TDepartmentCommune> &result);

    // Section XI rows of the record's place and year, per waste code.
    void SumProducedByWasteCode(const TBdoWasteReportDepartmentSection11Ptr &record,
                                TBdoWasteReportSection11ProducedList &result);
    void SumProducedInInstallationByWasteCode(const TBdoWasteReportDepartmentSection11Ptr &record,
                                              TBdoWasteReportSection11ProducedList &result);
    void SumProducedFromKpoByWasteCode(const TBdoWasteReportDepartmentSection11Ptr &record,
                                       TBdoWasteReportSection11ProducedList &result);
    void SumServiceProducedByWasteCode(const TBdoWasteReportDepartmentSection11Ptr &record,
                                       TBdoWasteReportSection11ProducedList &result);
    void SumServiceProducedInInstallationByWasteCode(const TBdoWasteReportDepartmentSection11Ptr &record,
                                                     TBdoWasteReportSection11ProducedList &result);

    // Section XII rows of the record's place and year, per waste code.
    void SumCollectedOnKeoByWasteCode(const TBdoWasteReportDepartmentSection12Ptr &record,
                                      TBdoWasteReportSection12CollectedList &result);
    void SumCollectedOnKeokByWasteCode(const TBdoWasteReportDepartmentSection12Ptr &record,
                                       TBdoWasteReportSection12CollectedList &result);
    void SumReceivedOnKpoByWasteCode(const TBdoWasteReportDepartmentSection12Ptr &record,
                                     TBdoWasteReportSection12CollectedList &result);
};
