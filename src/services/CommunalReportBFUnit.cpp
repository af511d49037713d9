/*
 * Builds and keeps up to date the communal waste report: evidence lines per waste code and area,
 * the processing lines under them, and the management lines that say what was done with the mass
 * handed over. Evidence comes from the register or from KPOK cards, and RecountFromRegister merges
 * newer register figures into what the user has entered. Management lines hold no pointer to their
 * processing line; ManagementLineCovers pairs them by comparing fields. Changes stay in memory,
 * marked Modified or Deleted, until StoreCommunalReport saves them. After changing masses, call
 * RecountBalance to refresh the remaining mass.
 */
#include "CommunalReportBFUnit.h"

#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"

#include <algorithm>

namespace {

template <typename T> int RefId(const std::shared_ptr<T> &bean)
{
    // A missing reference counts as 0, so two missing ones compare as equal in all the matching
    // below.
    return bean ? bean->Id : 0;
}

constexpr int kMixedWasteCode = 4049; // 20 03 01

double Mass4(double mass)
{
    return RoundHalfEven(4, mass);
}

bool SameCodeAndArea(const TCommunalReportEvidence &evidence, const TCommunalReportElement &element)
{
    return RefId(element.wastecode) == RefId(evidence.wastecode) && element.commune_type == evidence.commune_type;
}

bool SameMethods(const TCommunalReportEvidenceElement &line, const TCommunalReportElement &element)
{
    return RefId(element.recycling_method) == RefId(line.recycling_method) &&
           RefId(element.disposal_method) == RefId(line.disposal_method);
}

// The register's recipient of a processing line, as a recount matches it.
bool SameRecipient(const TCommunalReportEvidenceElement &a, const TCommunalReportEvidenceElement &b)
{
    return RefId(a.contrahent) == RefId(b.contrahent) && RefId(a.contrahent_dep) == RefId(b.contrahent_dep) &&
           RefId(a.department) == RefId(b.department) && a.dep_move_type == b.dep_move_type &&
           RefId(a.plant) == RefId(b.plant) && RefId(a.recycling_method) == RefId(b.recycling_method) &&
           RefId(a.disposal_method) == RefId(b.disposal_method);
}

TCommunalReportEvidencePtr LiveEvidence(const TCommunalReport &report, int wastecode, int communeType)
{
    for (const auto &evidence : report.evidences)
        if (!evidence->Deleted && RefId(evidence->wastecode) == wastecode && evidence->commune_type == communeType)
            return evidence;
    return nullptr;
}

// Drops, from the end of the list, the management lines of the type that
// match the processing line as a recount does.
void DropMatching(TCommunalReport &report, const TCommunalReportEvidence &evidence,
                  const TCommunalReportEvidenceElement &line, int type)
{
    // Dropping may erase the line from the list. Going from the end, an erase shifts only lines
    // already looked at, so none is skipped.
    for (auto i = report.elements.size(); i-- > 0;) {
        // A copy of the pointer, not a reference into the list: DropManagementLine erases by
        // comparing with it while the list's own slots are being moved.
        const TCommunalReportElementPtr element = report.elements[i];
        if (ManagementLineCovers(report, evidence, line, *element, type, TManagementMatch::Drop))
            DropManagementLine(report, element);
    }
}

// Every management line of the evidence line's code and area, of both types.
void DropAllOfEvidence(TCommunalReport &report, const TCommunalReportEvidence &evidence)
{
    for (auto i = report.elements.size(); i-- > 0;) {
        const TCommunalReportElementPtr element = report.elements[i];
        if (!element->Deleted && SameCodeAndArea(evidence, *element))
            DropManagementLine(report, element);
    }
}

void Merge(const TCommunalReportPtr &report, const TCommunalReportEvidencePtr &existing,
           const TCommunalReportEvidence &fresh)
{
    TCommunalReportEvidence &e = *existing;
    // Compared at four decimals, so a difference such as 12.34561 against 12.3456 does not mark
    // the report as changed.
    if (Mass4(fresh.collected_mass) != Mass4(e.collected_mass)) {
        e.collected_mass = fresh.collected_mass;
        // A stored mass that no longer fits is cleared, not cut down: with 50 stored, a collected
        // mass falling from 100 to 40 leaves 0 stored.
        if (e.stored_mass > e.collected_mass)
            e.stored_mass = 0;
        e.Modified = true;
    }
    // The lines the register still knows, including those added just below. Whatever is not here
    // after the loop is marked deleted, so a new line must be entered too.
    std::vector<TCommunalReportEvidenceElementPtr> matched;
    for (const auto &f : fresh.elements) {
        TCommunalReportEvidenceElementPtr line;
        for (const auto &candidate : e.elements)
            if (!candidate->Deleted && SameRecipient(*candidate, *f)) {
                line = candidate;
                break;
            }
        if (!line) {
            // The number must be taken before the line joins the list and the line added before
            // the next number is asked for, or two lines would share one.
            f->Id = NextProcessingLineId(*report);
            f->evidence = existing;
            f->Modified = true;
            e.elements.push_back(f);
            matched.push_back(f);
            e.Modified = true;
            continue;
        }
        matched.push_back(line);
        const double was = Mass4(line->mass);
        const double now = Mass4(f->mass);
        if (was == now)
            continue;
        e.Modified = true;
        line->Modified = true;
        line->mass = f->mass;
        // Less was handed over: what was said of the former mass no longer holds.
        if (was > now) {
            // Type 1 lines go whenever the mass falls; a rise keeps them and leaves the difference
            // as unmanaged mass.
            DropMatching(*report, e, *line, 1);
            // Type 2 lines go only when the mass from store no longer fits: 5 from store with a
            // new mass of 3 becomes 0, while with a new mass of 8 both stay.
            if (line->from_store_mass > line->mass) {
                line->from_store_mass = 0;
                DropMatching(*report, e, *line, 2);
            }
        }
    }
    for (const auto &line : e.elements) {
        if (line->Deleted || std::find(matched.begin(), matched.end(), line) != matched.end())
            continue;
        line->Deleted = true;
        e.Modified = true;
        // Done while the line still holds its recipient fields, since they are the only way to
        // find its management lines.
        DropMatching(*report, e, *line, 2);
        DropMatching(*report, e, *line, 1);
    }
    // Comes last, after masses have changed and lines have been marked deleted, because deleted
    // lines are left out of the balance.
    RecountBalance(e);
}

} // namespace

int CommunalReportVersion(int year, int semester)
{
    // 2018 is split by semester: semester 0 still gives version 0, semester 1 gives version 1, as
    // does all of 2019; from 2020 it is 2.
    if (year < 2018 || (year == 2018 && semester == 0))
        return 0;
    if (year < 2020)
        return 1;
    return 2;
}

double CommunalReportDemography(int year, int inhabitants, int citizens, int villagers)
{
    const int counted = citizens + villagers;
    // The factor is 1 up to 2016, and also when nobody is counted, which avoids a division by
    // zero. In 2017, 9000 inhabitants against 6000 citizens and 4000 villagers give 0.9.
    if (year <= 2016 || counted <= 0)
        return 1;
    return RoundHalfEven(3, double(inhabitants) / counted);
}

int CommunalReportYear(const TCommunalReport &report)
{
    return report.period ? PeriodYear(*report.period) : 0;
}

int NextProcessingLineId(const TCommunalReport &report)
{
    // Lines not stored yet get negative numbers unique across the whole report, deleted lines
    // included. An empty report gives -2; with -2 and -3 in use the next is -4.
    int smallest = -1;
    for (const auto &evidence : report.evidences)
        for (const auto &line : evidence->elements)
            smallest = std::min(smallest, line->Id);
    return smallest - 1;
}

bool ManagementLineCovers(const TCommunalReport &report, const TCommunalReportEvidence &evidence,
                          const TCommunalReportEvidenceElement &line, const TCommunalReportElement &element, int type,
                          TManagementMatch match)
{
    // Common to the three kinds of match: a live line of the asked type with the same code and
    // area. After that a line with a contractor is compared by contractor, any other by department
    // and plant.
    if (element.Deleted || element.type != type || !SameCodeAndArea(evidence, element))
        return false;
    const bool in2016 = CommunalReportYear(report) == 2016;
    if (element.contrahent) {
        if (RefId(element.contrahent) != RefId(line.contrahent) ||
            RefId(element.contrahent_dep) != RefId(line.contrahent_dep))
            return false;
        // For a contractor, Print and Drop stop at the contractor and its department; Page also
        // tells persons apart, and for them the recycling method.
        if (match != TManagementMatch::Page)
            return true;
        return element.is_org == line.is_org &&
               (!element.is_org || RefId(element.recycling_method) == RefId(line.recycling_method));
    }
    if (RefId(element.department) != RefId(line.department) || RefId(element.plant) != RefId(line.plant))
        return false;
    // Print is the loosest match and Drop the strictest: Drop compares the move type and both
    // methods in every year, Page the move type and, for 2016 only, the methods, Print just the
    // methods of 2016.
    switch (match) {
    case TManagementMatch::Print:
        return !in2016 || SameMethods(line, element);
    case TManagementMatch::Page:
        return element.dep_move_type == line.dep_move_type && (!in2016 || SameMethods(line, element));
    case TManagementMatch::Drop:
        return element.dep_move_type == line.dep_move_type && SameMethods(line, element);
    }
    return false;
}

double UnmanagedMass(const TCommunalReport &report, const TCommunalReportEvidence &evidence,
                     const TCommunalReportEvidenceElement &line, int type, TManagementMatch match)
{
    // Type 2 manages what came from store, type 1 the rest. A line of 10 with 3 from store starts
    // at 7 for type 1, and a management line of 4 leaves 3. Rounding at each step keeps binary
    // remainders from showing as unmanaged mass.
    double rest = Mass4(type == 2 ? line.from_store_mass : line.mass - line.from_store_mass);
    for (const auto &element : report.elements)
        if (ManagementLineCovers(report, evidence, line, *element, type, match))
            rest = Mass4(rest - element->mass);
    return rest;
}

bool HasUnmanagedMass(const TCommunalReport &report, int type)
{
    for (const auto &evidence : report.evidences) {
        if (evidence->Deleted)
            continue;
        for (const auto &line : evidence->elements)
            if (!line->Deleted && UnmanagedMass(report, *evidence, *line, type, TManagementMatch::Print) > 0)
                return true;
    }
    return false;
}

void DropManagementLine(TCommunalReport &report, const TCommunalReportElementPtr &element)
{
    // A stored line has to stay in the list, marked, until StoreCommunalReport has passed it to
    // the save; one that was never stored can simply go.
    if (element->Id > 0) {
        element->Deleted = true;
        return;
    }
    report.elements.erase(std::remove(report.elements.begin(), report.elements.end(), element), report.elements.end());
}

TCommunalReportElementPtr NewManagementLine(const TCommunalReport &report, const TCommunalReportEvidencePtr &evidence,
                                            const TCommunalReportEvidenceElementPtr &line, int type)
{
    auto element = std::make_shared<TCommunalReportElement>();
    element->contrahent = line->contrahent;
    element->contrahent_dep = line->contrahent_dep;
    element->department = line->department;
    element->plant = line->plant;
    element->processing_type = line->processing_type;
    element->recycling_method = line->recycling_method;
    element->disposal_method = line->disposal_method;
    element->is_org = line->is_org;
    element->dep_move_type = line->dep_move_type;
    element->wastecode = evidence->wastecode;
    element->commune_type = evidence->commune_type;
    // The new line proposes the mass still unmanaged. It is not in the report yet, so it does not
    // reduce its own figure; AddManagementLine puts it there.
    element->mass = UnmanagedMass(report, *evidence, *line, type, TManagementMatch::Page);
    element->type = type;
    if (element->contrahent)
        element->manage_type = element->is_org ? 3 : 1;
    else if (element->department)
        element->manage_type = element->dep_move_type == 1 ? 0 : (element->plant ? 1 : 2);
    else
        element->manage_type = 3;
    return element;
}

void AddManagementLine(const TCommunalReportPtr &report, const TCommunalReportElementPtr &element)
{
    element->Id = NextTempBeanId(report->elements);
    element->Modified = true;
    element->report = report;
    report->elements.push_back(element);
}

std::array<bool, 4> ManageTypeOptions(const TCommunalReportElement &element, bool outsideMethods, bool personMethods)
{
    // The four answers stand for manage_type 0 to 3. For a department, a moved line allows only 0,
    // a plant only 1, and neither of them 0 or 2.
    if (element.department) {
        const bool moved = element.dep_move_type == 1;
        const bool installed = element.plant != nullptr;
        return {moved || !installed, !moved && installed, !moved && !installed, false};
    }
    if (element.is_org)
        return {false, false, false, true};
    return {true, true, outsideMethods, personMethods};
}

std::array<bool, 4> ManageTypeOptions2018(const TCommunalReportElement &element, int year, bool outsideMethods,
                                          bool personMethods)
{
    // From 2020 department and person no longer narrow the choice. For earlier years the
    // expressions below give the same answers as ManageTypeOptions.
    if (year >= 2020)
        return {true, true, outsideMethods, personMethods};
    const bool d = element.department != nullptr;
    const bool m = element.dep_move_type == 1;
    const bool p = element.plant != nullptr;
    const bool o = element.is_org;
    return {(d && m) || (!d && !o) || (d && !p), (d && !m && p) || (!d && !o),
            (d && !m && !p) || (!d && !o && outsideMethods), (!d && o) || (!d && !o && personMethods)};
}

bool LacksProcessingInfo(const TCommunalReportElement &element)
{
    return RefId(element.wastecode) == kMixedWasteCode && element.processing_info <= 0;
}

QString SortingRest2018Refusal(int reportType, int wastecodeId)
{
    // 19 12 01, 19 12 07, 19 12 08, 19 12 12; then 19 05 03, 19 05 99, 19 06 04.
    static const int sorted[] = {3988, 3994, 3995, 3999};
    static const int treated[] = {3941, 3942, 3945};
    const bool isSorted = std::find(std::begin(sorted), std::end(sorted), wastecodeId) != std::end(sorted);
    const bool isTreated = std::find(std::begin(treated), std::end(treated), wastecodeId) != std::end(treated);
    // Report type 0 takes both groups, any other type the first group alone, so 3941 passes for
    // type 0 and is refused for type 1.
    if (reportType == 0 && !isSorted && !isTreated)
        return QStringLiteral("Można wybierać tylko odpady o kodach: 19 12 01, 19 12 07, 19 12 08, 19 12 12, 19 05 03, "
                              "19 05 99, 19 06 04");
    if (reportType != 0 && !isSorted)
        return QStringLiteral("Można wybierać tylko odpady o kodach: 19 12 01, 19 12 07, 19 12 08, 19 12 12");
    return {};
}

int SortingRest2018SourceType(int reportType, int wastecodeId)
{
    // The codes tested here are the `treated` group of SortingRest2018Refusal; the two lists have
    // to change together.
    return reportType == 0 && (wastecodeId == 3941 || wastecodeId == 3942 || wastecodeId == 3945) ? 2 : 1;
}

QString Sorting2018Refusal(const TWasteCode &code, int year)
{
    // The package flag matters up to 2021 only; from 2022 any code passes.
    if (year <= 2021 && !code.package_waste_2016)
        return QStringLiteral("Można wybierać tylko kody dostępne do obliczania poziomów recyklingu.");
    return {};
}

void RecountBalance(TCommunalReportEvidence &evidence)
{
    double handed = 0;
    for (const auto &line : evidence.elements)
        if (!line->Deleted)
            handed += line->mass - line->from_store_mass;
    evidence.remaining_mass = evidence.collected_mass - evidence.stored_mass - handed;
}

void AddEvidence(const TCommunalReportPtr &report, const TCommunalReportEvidencePtr &evidence)
{
    evidence->Id = NextTempBeanId(report->evidences);
    evidence->Modified = true;
    evidence->report = report;
    // Asked once and counted down by hand: the evidence is not in the report yet, so asking again
    // for each line would return the same number.
    int next = NextProcessingLineId(*report);
    for (const auto &line : evidence->elements) {
        line->Id = next--;
        line->Modified = true;
        line->evidence = evidence;
    }
    RecountBalance(*evidence);
    report->evidences.push_back(evidence);
}

void RecountFromRegister(const TCommunalReportPtr &report, const TCommunalReportEvidenceList &fresh)
{
    // A copy from before the merge: evidence added below is not mistaken for evidence the register
    // has lost, and erasing from the report does not disturb the last loop.
    const TCommunalReportEvidenceList before = report->evidences;
    std::vector<TCommunalReportEvidencePtr> kept;
    for (const auto &line : fresh) {
        if (auto existing = LiveEvidence(*report, RefId(line->wastecode), line->commune_type)) {
            Merge(report, existing, *line);
            kept.push_back(existing);
        } else {
            AddEvidence(report, line);
        }
    }
    for (const auto &evidence : before) {
        if (evidence->Deleted || std::find(kept.begin(), kept.end(), evidence) != kept.end())
            continue;
        // The management lines go first, found by the code and area of the evidence, so none is
        // left without evidence behind it.
        DropAllOfEvidence(*report, *evidence);
        if (evidence->Id > 0)
            evidence->Deleted = true;
        else
            report->evidences.erase(std::remove(report->evidences.begin(), report->evidences.end(), evidence),
                                    report->evidences.end());
    }
}

QString AddKpokCards(const TCommunalReportPtr &report, const TBdoKpokList &cards, TKpokAddition addition,
                     int communeType)
{
    const int kind = int(addition);
    // All cards are checked before the first is added, so a refusal leaves the report as it was.
    for (const auto &card : cards) {
        const QString number = QString(card->number);
        if (addition == TKpokAddition::HandedOver && card->receiver_type != 0)
            return QStringLiteral("KPOK ") + number + QStringLiteral(" nie została przekazana do kontrahenta");
        if (addition == TKpokAddition::OwnManagement && card->receiver_type != 1)
            return QStringLiteral("KPOK ") + number + QStringLiteral(" nie została przekazana do własnego oddziału");
        // A card counted twice would double its mass in a filed report.
        const auto taken = std::make_pair(card->Id, kind);
        // The key is the card together with the kind of addition, so one card may be counted once
        // as received and once as handed over. The count also catches a card listed twice in the
        // same call.
        if (std::find(report->kpok_cards.begin(), report->kpok_cards.end(), taken) != report->kpok_cards.end() ||
            std::count_if(cards.begin(), cards.end(), [&card](const auto &other) { return other->Id == card->Id; }) > 1)
            return QStringLiteral("KPOK ") + number + QStringLiteral(" została już dodana do sprawozdania");
    }
    for (const auto &card : cards) {
        const double mass = card->EffectiveMass();
        // Only mixed waste is split by area; any other code goes to area 0, whatever commune type
        // was passed.
        const int area = RefId(card->wastecode) == 4049 ? communeType : 0;
        TCommunalReportEvidencePtr evidence = LiveEvidence(*report, RefId(card->wastecode), area);
        if (!evidence) {
            evidence = std::make_shared<TCommunalReportEvidence>();
            evidence->wastecode = card->wastecode;
            evidence->commune_type = area;
            AddEvidence(report, evidence);
        }
        evidence->Modified = true;
        // Received mass raises the collected total and so the remaining mass; the other two kinds
        // add to a processing line and lower it. A card of 5 moves the balance by +5 or by -5.
        if (addition == TKpokAddition::Received) {
            evidence->collected_mass += mass;
        } else {
            // The recipient: the contractor and its department, or the own
            // department that took the waste for management.
            TCommunalReportEvidenceElementPtr line;
            for (const auto &candidate : evidence->elements) {
                if (candidate->Deleted || RefId(candidate->contrahent) != RefId(card->contrahent))
                    continue;
                if (addition == TKpokAddition::HandedOver
                        ? RefId(candidate->contrahent_dep) == RefId(card->contrahent_department)
                        : RefId(candidate->department) == RefId(card->receiver_department))
                    line = candidate;
            }
            if (line) {
                line->mass += mass;
                line->Modified = true;
            } else {
                line = std::make_shared<TCommunalReportEvidenceElement>();
                // The evidence is already part of the report, so the numbers of its existing lines
                // are taken into account.
                line->Id = NextProcessingLineId(*report);
                line->Modified = true;
                line->evidence = evidence;
                line->contrahent = card->contrahent;
                if (addition == TKpokAddition::HandedOver)
                    line->contrahent_dep = card->contrahent_department;
                else
                    line->department = card->receiver_department;
                line->mass = mass;
                evidence->elements.push_back(line);
            }
        }
        RecountBalance(*evidence);
        report->kpok_cards.emplace_back(card->Id, kind);
    }
    return {};
}

void FillFromRegister(const TCommunalReportPtr &report)
{
    SLOWDOWN_PROBE("FillFromRegister");
    // Read into a list of its own first: if the query throws, the report keeps its former
    // evidence.
    TCommunalReportEvidenceList lines;
    ConnectedDao().GetCommunalReportWasteMassList(report, lines);
    report->evidences.clear();
    for (const auto &line : lines)
        AddEvidence(report, line);
}

void PresetNewCommunalReport(TCommunalReport &report)
{
    const TWorkingContext &context = WorkingContext();
    std::vector<TPersonPtr> persons;
    if (context.CurrentCompany)
        persons = context.CurrentCompany->persons;
    if (context.CurrentDepartment)
        persons.insert(persons.end(), context.CurrentDepartment->persons.begin(),
                       context.CurrentDepartment->persons.end());
    // The person is filled in only when there is no choice to make. Both lists are counted
    // together, so someone entered for both company and department counts twice and is not preset.
    if (persons.size() == 1)
        report.person = persons.front();
    if (context.CurrentPeriod)
        report.date = NewCommunalReportDate();
}

QDateTime NewCommunalReportDate()
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentPeriod)
        return {};
    return DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0);
}

void StoreCommunalReport(const TCommunalReportPtr &report)
{
    ConnectedDao().SaveCommunalReport(report);
    // Lines marked deleted leave memory only after the save has returned. If it throws they are
    // still there, marked, and a second attempt can delete them.
    const auto live = [](auto &list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto &line) { return line->Deleted; }),
                   list.end());
    };
    live(report->evidences);
    for (const auto &evidence : report->evidences)
        live(evidence->elements);
    live(report->elements);
    live(report->sortings);
    live(report->sorting_rests);
}

void StoreEditedCommunalReport(TCommunalReport &report)
{
    // Demography and the two recycling amounts are settled only for semester 1 of report type 0.
    // Of the amounts one is kept: the fee for recycling_type 1, otherwise the KPG figure.
    if (report.semester == 1 && report.report_type == 0) {
        report.demography = CommunalReportDemography(CommunalReportYear(report), report.inhabitant_count,
                                                     report.citizens_count, report.villagers_count);
        if (report.recycling_type == 1)
            report.recycling_kpg = 0;
        else
            report.recycling_fee = 0;
    }
    // The copy stored owns the lines while they are written.
    auto stored = std::make_shared<TCommunalReport>(report);
    // The copy shares its line objects with the caller's report, so turning their owner to the
    // copy changes the caller's lines as well.
    for (const auto &line : stored->evidences)
        line->report = stored;
    for (const auto &line : stored->elements)
        line->report = stored;
    StoreCommunalReport(stored);
    // Copied back only after a successful store, which also removes the deleted lines from the
    // caller's lists.
    report = *stored;
}

bool CommunalReportLinesChanged(const TCommunalReport &report)
{
    SLOWDOWN_PROBE("CommunalReportLinesChanged");
    const auto changed = [](const auto &list) {
        return std::any_of(list.begin(), list.end(), [](const auto &line) { return line->Modified || line->Deleted; });
    };
    // Evidence is looked at together with its processing lines, since a change to a processing
    // line need not mark the evidence itself.
    for (const auto &evidence : report.evidences)
        if (evidence->Modified || evidence->Deleted || changed(evidence->elements))
            return true;
    return changed(report.elements) || changed(report.sortings) || changed(report.sorting_rests);
}

TCommunalReportElementList ElementsOfChangedEvidence(const TCommunalReport &report,
                                                     const TCommunalReportEvidence &evidence, bool storedChanged,
                                                     const TCommunalReportEvidenceElementList &changedItems)
{
    TCommunalReportElementList concerned;
    for (const auto &element : report.elements) {
        if (element->Deleted || !SameCodeAndArea(evidence, *element))
            continue;
        // A changed stored mass concerns every live management line of the code and area;
        // otherwise only those whose recipient and move type fit a changed item. Plant and methods
        // are not compared.
        const bool hit = storedChanged || std::any_of(changedItems.begin(), changedItems.end(), [&](const auto &item) {
                             return RefId(element->contrahent) == RefId(item->contrahent) &&
                                    RefId(element->contrahent_dep) == RefId(item->contrahent_dep) &&
                                    RefId(element->department) == RefId(item->department) &&
                                    element->dep_move_type == item->dep_move_type;
                         });
        if (hit)
            concerned.push_back(element);
    }
    return concerned;
}
