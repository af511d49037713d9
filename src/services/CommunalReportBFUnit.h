#pragma once

// The commune's report on communal waste in memory: the form a report gets,
// the recount from the register, the masses still to be managed and the store
// of the whole report. No widgets: the report screens call these.

#include "BeansCommunal.h"

#include <array>

// The form of a half-year report made for the year and half-year (0 first,
// 1 second): 0 the 2016 form up to 2017 and for the first half of 2018, 1 the
// 2018 form for its second half and 2019, 2 the half-year form from 2020.
int CommunalReportVersion(int year, int semester);

// Inhabitants divided by the town and village inhabitants of 1995, to three
// decimals (halves to even); 1 up to 2016 and when the two counts make 0.
double CommunalReportDemography(int year, int inhabitants, int citizens, int villagers);

// The report's year (0 without a period).
int CommunalReportYear(const TCommunalReport &report);

// The next temporary id of the processing lines: they share one sequence
// across the report (-2, -3, ...).
int NextProcessingLineId(const TCommunalReport &report);

// Management lines: type 1 covers the mass of a processing line handed over
// in the period (mass less the part from storage), type 2 the part from storage.
enum class TManagementMatch {
    // The print check: a line with a contractor matches by contractor and its
    // department; one without by department and installation (and, in 2016,
    // by the R and D methods).
    Print,
    // The management pages: besides, `is_org` (with the R method of such a
    // line) and, for an own department, `dep_move_type`.
    Page,
    // Dropping after a recount: a line with a contractor by contractor and its
    // department; one without by department, `dep_move_type`, installation and
    // both methods.
    Drop,
};

bool ManagementLineCovers(const TCommunalReport &report, const TCommunalReportEvidence &evidence,
                          const TCommunalReportEvidenceElement &line, const TCommunalReportElement &element, int type,
                          TManagementMatch match);

// What of the processing line the live management lines of the type leave
// uncovered, rounded to 0.0001 after every step.
double UnmanagedMass(const TCommunalReport &report, const TCommunalReportEvidence &evidence,
                     const TCommunalReportEvidenceElement &line, int type, TManagementMatch match);

// True when a live processing line of a live evidence line still has mass
// that the management lines of the type do not cover (the print check).
bool HasUnmanagedMass(const TCommunalReport &report, int type);

// Drops a management line: a line never stored leaves the list, a stored one
// is flagged Deleted.
void DropManagementLine(TCommunalReport &report, const TCommunalReportElementPtr &element);

// A new management line of the type (1 or 2) for the rest of the processing
// line: recipient, methods and marks from the processing line, code and area
// from its evidence line, the uncovered mass, and the way it was handed over
// that the line allows first. Not yet in the report.
TCommunalReportElementPtr NewManagementLine(const TCommunalReport &report, const TCommunalReportEvidencePtr &evidence,
                                            const TCommunalReportEvidenceElementPtr &line, int type);

// Gives the new management line the next temporary id and appends it.
void AddManagementLine(const TCommunalReportPtr &report, const TCommunalReportElementPtr &element);

// Which ways of handing over ("zbierającemu", "do przetwarzania w
// instalacji", "do przetwarzania poza instalacją", "osobie fizycznej") the
// management line allows, given whether the R methods for processing outside
// an installation and for natural persons offer any code.
std::array<bool, 4> ManageTypeOptions(const TCommunalReportElement &element, bool outsideMethods, bool personMethods);

// The same ways in the 2018 form: by the line's own department, a move to
// another department, an installation and a natural person's R code before
// 2020; from 2020 the first two always, the other two by their R methods.
std::array<bool, 4> ManageTypeOptions2018(const TCommunalReportElement &element, int year, bool outsideMethods,
                                          bool personMethods);

// A management line of 20 03 01 in the 2018 form says how it was processed.
bool LacksProcessingInfo(const TCommunalReportElement &element);

// The 2018 form's sorting rests: the refusal of a residue code the report
// cannot take (empty: allowed), and the origin a new rest of it starts with
// (1 from selectively collected waste, 2 from mixed waste).
QString SortingRest2018Refusal(int reportType, int wastecodeId);
int SortingRest2018SourceType(int reportType, int wastecodeId);

// The 2018 form's sorting lines: up to 2021 only codes counted for recycling.
QString Sorting2018Refusal(const class TWasteCode &code, int year);

// Appends an evidence line made outside the register: it and its processing
// lines get the next temporary ids.
void AddEvidence(const TCommunalReportPtr &report, const TCommunalReportEvidencePtr &evidence);

// Merges the lines read afresh from the register into the report: masses
// taken over, management lines dropped where their mass no longer holds,
// lines the register no longer has flagged Deleted.
void RecountFromRegister(const TCommunalReportPtr &report, const TCommunalReportEvidenceList &fresh);

// Recomputes the evidence line's balance over its live processing lines.
void RecountBalance(TCommunalReportEvidence &evidence);

// The ways KPOK cards add their masses to a report: what was received from
// properties, what was handed over to contractors, what went to an own
// department for management.
enum class TKpokAddition { Received = 1, HandedOver = 2, OwnManagement = 3 };

// Adds the chosen KPOK cards (`communeType`: the area of 20 03 01 chosen on
// the evidence page) and remembers them with the report. Answers the refusal
// and adds nothing when a card is of the wrong receiver or the report took it
// that way already; empty when every card was added.
QString AddKpokCards(const TCommunalReportPtr &report, const std::vector<std::shared_ptr<class TBdoKpok>> &cards,
                     TKpokAddition addition, int communeType);

// The evidence lines of a new report read from the register, with their
// temporary ids.
void FillFromRegister(const TCommunalReportPtr &report);

// What a new report of the working department gets from its context: the
// company's and the department's only person (none when they have several
// or none) and the default date of the period.
void PresetNewCommunalReport(TCommunalReport &report);

// The default date of a new report: today within the working period, else
// the period's first day (invalid without a period).
QDateTime NewCommunalReportDate();

// Stores the report with all its lines in one write, then takes the lines
// flagged Deleted out of its lists. A failure leaves both the stored report
// and the report in memory as they were.
void StoreCommunalReport(const TCommunalReportPtr &report);

// What an editor's save stores of a second half-year or annual report of a
// collecting company: the demographic factor and only the chosen share (the
// plan's index or the own per cent); then the report as StoreCommunalReport.
void StoreEditedCommunalReport(TCommunalReport &report);

// True when a line of the report (or an item of an evidence line) is new,
// changed or flagged Deleted.
bool CommunalReportLinesChanged(const TCommunalReport &report);

// The live report elements of the evidence line's code and area that a change
// of the line leaves without a basis: all of them when its stored mass
// changed, else those of a changed item's contractor, its department, the
// element's department and move.
TCommunalReportElementList ElementsOfChangedEvidence(const TCommunalReport &report,
                                                     const TCommunalReportEvidence &evidence, bool storedChanged,
                                                     const TCommunalReportEvidenceElementList &changedItems);
