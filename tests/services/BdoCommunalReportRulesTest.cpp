// The annual communal report (from 2020) in memory: the recount from the
// register and the lines added by hand.

#include "BdoCommunalReportRules.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"

#include <gtest/gtest.h>

namespace {

// Builds small reports and register snapshots in memory, runs the recount or the adding of a
// hand-made line on them, and checks ids, masses and the Modified and Deleted flags. Register data
// goes from lines to their items, while the report also holds elements that describe an item by
// code, kind and place. The fixture keeps one report per test, and most tests first bring it to a
// stored state with positive ids, so that whatever joins later stands out by its negative id. The
// last tests check directly how an element is matched to an item and how much of the item's mass
// is left.
template <typename T> std::shared_ptr<T> BdoRef(int id)
{
    auto bean = std::make_shared<T>();
    bean->Id = id;
    return bean;
}

constexpr int kMixed = 4049; // 20 03 01
constexpr int kPaperCode = 4001;
constexpr int kGlassCode = 4002;

// An item by kind: 1 own department 31 and installation (41 or 42), 3 a BDO
// company 900 and place 910, 6 the user's own (department 31, installation 41).
TCommunalReportEvidenceElementPtr Item(const TCommunalReportEvidencePtr &line, int kind, double maxMass,
                                       double mass = 0, int plant = 41)
{
    auto item = std::make_shared<TCommunalReportEvidenceElement>();
    item->evidence_kind = kind;
    item->max_mass = maxMass;
    item->mass = mass;
    // Kind 3 gets no department or installation of its own. The other kinds get no BDO company, so
    // a kind 4 or 5 item needs its company and place set by the caller.
    if (kind == 3) {
        item->bdo_company = BdoRef<TBdoCompany>(900);
        item->bdo_department = BdoRef<TBdoDepartment>(910);
    } else {
        item->department = BdoRef<TDepartment>(31);
        item->plant = BdoRef<TPlant>(plant);
    }
    // The link back to the line is weak and the line owns its items, so the caller has to keep the
    // line alive for as long as the item's evidence is used.
    item->evidence = line;
    line->elements.push_back(item);
    return item;
}

TCommunalReportEvidencePtr Line(int code, double collected, double stored = 0)
{
    auto line = std::make_shared<TCommunalReportEvidence>();
    line->wastecode = BdoRef<TWasteCode>(code);
    line->collected_mass = collected;
    line->stored_mass = stored;
    return line;
}

// What the register gives: 20 03 01 handed to a contractor and processed in
// two own installations, and paper handed to the contractor.
TCommunalReportEvidenceList Register(double mixedCollected = 100, double toContractor = 60, bool withPaper = true)
{
    // Tests address these items by position: 0 is the contractor, 1 installation 41, 2
    // installation 42. Changing the order here breaks them.
    auto mixed = Line(kMixed, mixedCollected);
    Item(mixed, 3, toContractor);
    Item(mixed, 1, 20, 0, 41);
    Item(mixed, 1, 15, 0, 42);
    TCommunalReportEvidenceList fresh{mixed};
    if (withPaper) {
        auto paper = Line(kPaperCode, 10);
        Item(paper, 3, 10);
        fresh.push_back(paper);
    }
    return fresh;
}

// A report element made from the item: same code, kind and place.
TCommunalReportElementPtr ElementOf(const TCommunalReportPtr &report, const TCommunalReportEvidenceElementPtr &item,
                                    int id)
{
    auto element = std::make_shared<TCommunalReportElement>();
    // The sign of the id matters to the recount: a positive id stands for a stored element, a
    // negative one for an element not saved yet.
    element->Id = id;
    // Needs the item's line to be alive, since lock() gives null once the line is gone.
    element->wastecode = item->evidence.lock()->wastecode;
    element->evidence_kind = item->evidence_kind;
    element->department = item->department;
    element->plant = item->plant;
    element->bdo_company = item->bdo_company;
    element->bdo_department = item->bdo_department;
    element->report = report;
    report->elements.push_back(element);
    return element;
}

bool InReport(const TCommunalReportPtr &report, const TCommunalReportElementPtr &element)
{
    // Compares pointers, so an equal copy of the element does not count as present. An element
    // flagged Deleted but still in the list does.
    return std::find(report->elements.begin(), report->elements.end(), element) != report->elements.end();
}

class BdoCommunalRecount : public ::testing::Test
{
protected:
    // A report after its first recount, stored (ids made positive).
    void StoredReport()
    {
        RecountBdoCommunalReport(report, Register());
        // Lines and items share one counter here: the 20 03 01 line gets 101 and its items 102 to
        // 104, paper gets 105 and its item 106.
        int id = 100;
        for (const auto &line : report->evidences) {
            line->Id = ++id;
            // Cleared so that a Modified flag seen after the next recount was set by that recount
            // and not by the first one.
            line->Modified = false;
            for (const auto &item : line->elements) {
                item->Id = ++id;
                item->Modified = false;
            }
        }
    }
    TCommunalReportEvidencePtr LineOf(int code) const
    {
        // Deleted lines are found too. A code the report lacks gives null, which the callers
        // dereference unchecked, so ask only for codes known to be there.
        for (const auto &line : report->evidences)
            if (line->wastecode->Id == code)
                return line;
        return nullptr;
    }

    TCommunalReportPtr report = std::make_shared<TCommunalReport>();
};

TEST_F(BdoCommunalRecount, FirstRecountNumbersLinesAndItemsAcrossTheReport)
{
    RecountBdoCommunalReport(report, Register());
    ASSERT_EQ(report->evidences.size(), 2u);
    // Numbering of new beans starts at -2 and goes down, separately for lines and for items. The
    // item numbers run on from one line to the next, so paper's only item gets -5.
    EXPECT_EQ(report->evidences[0]->Id, -2);
    EXPECT_EQ(report->evidences[1]->Id, -3);
    std::vector<int> items;
    for (const auto &line : report->evidences) {
        EXPECT_TRUE(line->Modified);
        EXPECT_EQ(line->report.lock(), report);
        for (const auto &item : line->elements) {
            items.push_back(item->Id);
            EXPECT_EQ(item->evidence.lock(), line);
        }
    }
    EXPECT_EQ(items, (std::vector<int>{-2, -3, -4, -5}));
    // Nothing assigned yet: the whole collected mass is left.
    EXPECT_DOUBLE_EQ(report->evidences[0]->remaining_mass, 100);
    // Two installations of one department are two places.
    EXPECT_DOUBLE_EQ(report->evidences[0]->elements[1]->max_mass, 20);
    EXPECT_DOUBLE_EQ(report->evidences[0]->elements[2]->max_mass, 15);
}

TEST_F(BdoCommunalRecount, MergeTable)
{
    const struct
    {
        const char *name;
        double collected, toContractor;
        // The values expected after the recount. The balance is collected less stored less the
        // masses given to items; it may go below zero, as in the last case, where 25 - 0 - 50
        // leaves -25.
        double stored, itemMass, balance;
        bool contractorElementKept, lineModified;
    } cases[] = {
        // The user gave 50 of 60 to the contractor and stored 30.
        {"unchanged register", 100, 60, 30, 50, 100 - 30 - 50, true, false},
        {"register mass raised", 100, 70, 30, 50, 100 - 30 - 50, true, true},
        // The assigned 50 no longer fits 40: cut, its elements withdrawn.
        {"register mass below the assigned", 100, 40, 30, 40, 100 - 30 - 40, false, true},
        // Stored 30 above the new collected 25: cleared.
        {"collected below stored", 25, 60, 0, 50, 25 - 0 - 50, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new report, because the recount changes lines, items and elements in
        // place.
        report = std::make_shared<TCommunalReport>();
        StoredReport();
        // The pointers taken here are read again after the recount, which also proves that it
        // merges into the existing line and item and does not replace them with the fresh ones.
        const auto mixed = LineOf(kMixed);
        mixed->stored_mass = 30;
        const auto contractor = mixed->elements[0];
        contractor->mass = 50;
        const auto storedElement = ElementOf(report, contractor, 7);
        const auto unsavedElement = ElementOf(report, contractor, -2);
        // Belongs to installation 41, whose register mass of 20 is the same in every case, so
        // cutting the contractor's item must leave it alone.
        const auto ownElement = ElementOf(report, mixed->elements[1], 8);

        RecountBdoCommunalReport(report, Register(c.collected, c.toContractor));

        EXPECT_EQ(report->evidences.size(), 2u);
        EXPECT_DOUBLE_EQ(mixed->stored_mass, c.stored);
        EXPECT_DOUBLE_EQ(contractor->mass, c.itemMass);
        EXPECT_DOUBLE_EQ(contractor->max_mass, c.toContractor);
        EXPECT_DOUBLE_EQ(mixed->remaining_mass, c.balance);
        // The masses set by hand above do not flag the line. In the first case the register brings
        // the same figures, so the flag stays false.
        EXPECT_EQ(mixed->Modified, c.lineModified);
        // A withdrawn stored element is flagged, an unsaved one leaves.
        EXPECT_EQ(storedElement->Deleted, !c.contractorElementKept);
        EXPECT_TRUE(InReport(report, storedElement));
        EXPECT_EQ(InReport(report, unsavedElement), c.contractorElementKept);
        // The other installation's element is never touched.
        EXPECT_FALSE(ownElement->Deleted);
        EXPECT_FALSE(LineOf(kPaperCode)->Modified);
    }
}

TEST_F(BdoCommunalRecount, ItemsAndCodesTheRegisterLost)
{
    StoredReport();
    const auto mixed = LineOf(kMixed);
    const auto paper = LineOf(kPaperCode);
    // The user's own item of 20 03 01 and a manual element of paper.
    const auto manual = Item(mixed, 6, 0, 5);
    manual->Id = 300;
    const auto manualPaper = std::make_shared<TCommunalReportElement>();
    manualPaper->Id = 9;
    manualPaper->wastecode = paper->wastecode;
    manualPaper->evidence_kind = 6;
    report->elements.push_back(manualPaper);
    const auto paperElement = ElementOf(report, paper->elements[0], 10);
    const auto secondInstallation = ElementOf(report, mixed->elements[2], 11);

    // The register lost paper and the second installation of 20 03 01.
    auto fresh = Register(100, 60, false);
    // Register adds installation 42 last, so this drops exactly that item.
    fresh[0]->elements.pop_back();
    RecountBdoCommunalReport(report, fresh);

    // A stored item is flagged and keeps its position in the list, so index 2 still finds it.
    EXPECT_TRUE(mixed->elements[2]->Deleted);
    EXPECT_TRUE(secondInstallation->Deleted);
    EXPECT_FALSE(manual->Deleted);
    // The user's 5 is the only mass assigned; the register items carry a maximum but a mass of 0.
    EXPECT_DOUBLE_EQ(mixed->remaining_mass, 100 - 5);
    // Paper stays for its manual element; its register element goes.
    EXPECT_FALSE(paper->Deleted);
    EXPECT_TRUE(paperElement->Deleted);
    EXPECT_FALSE(manualPaper->Deleted);

    // Without the manual element the line goes too.
    manualPaper->Deleted = true;
    // With its last live element gone, nothing holds the paper line any more, while 20 03 01 is
    // still in the register.
    RecountBdoCommunalReport(report, fresh);
    EXPECT_TRUE(paper->Deleted);
    EXPECT_FALSE(mixed->Deleted);
}

TEST_F(BdoCommunalRecount, NewPlacesJoinAndASecondRecountChangesNothing)
{
    StoredReport();
    auto fresh = Register();
    Item(fresh[0], 1, 4, 0, 43);
    auto glass = Line(kGlassCode, 3);
    Item(glass, 3, 3);
    fresh.push_back(glass);
    RecountBdoCommunalReport(report, fresh);
    const auto mixed = LineOf(kMixed);
    ASSERT_EQ(mixed->elements.size(), 4u);
    // The stored items have positive ids, so the first new one starts at -2 again. The glass item
    // then continues with -3, although its line has a numbering of its own.
    EXPECT_EQ(mixed->elements[3]->Id, -2);
    EXPECT_TRUE(mixed->Modified);
    // The id shows up on the test's own pointer: a line with a new code joins the report as the
    // same object.
    EXPECT_EQ(glass->Id, -2);
    EXPECT_EQ(glass->elements[0]->Id, -3);

    for (const auto &line : report->evidences)
        line->Modified = false;
    // Built anew because the glass line above now belongs to the report. Matching must therefore
    // go by code, kind and place ids, not by pointers.
    auto again = Register();
    Item(again[0], 1, 4, 0, 43);
    auto glassAgain = Line(kGlassCode, 3);
    Item(glassAgain, 3, 3);
    again.push_back(glassAgain);
    RecountBdoCommunalReport(report, again);
    EXPECT_EQ(report->evidences.size(), 3u);
    EXPECT_EQ(mixed->elements.size(), 4u);
    for (const auto &line : report->evidences)
        EXPECT_FALSE(line->Modified) << line->wastecode->Id;
}

TEST_F(BdoCommunalRecount, ALineByHandJoinsTheLineOfItsCode)
{
    StoredReport();
    auto byHand = Line(kPaperCode, 0);
    const auto item = Item(byHand, 6, 0, 2);
    AddBdoEvidenceLine(report, byHand);
    const auto paper = LineOf(kPaperCode);
    EXPECT_EQ(report->evidences.size(), 2u);
    ASSERT_EQ(paper->elements.size(), 2u);
    EXPECT_EQ(paper->elements[1], item);
    EXPECT_EQ(item->Id, -2);
    // The item moves over as the same object, so its link back must point to the paper line and no
    // longer to the one made by hand.
    EXPECT_EQ(item->evidence.lock(), paper);
    EXPECT_TRUE(paper->Modified);
    // The recalculated balance keeps the 10 collected according to the register and takes off the
    // 2 just added.
    EXPECT_DOUBLE_EQ(paper->remaining_mass, 10 - 2);

    // A code the report lacks makes a line of its own.
    auto glass = Line(kGlassCode, 0);
    Item(glass, 6, 0, 1);
    AddBdoEvidenceLine(report, glass);
    EXPECT_EQ(report->evidences.size(), 3u);
    EXPECT_EQ(glass->Id, -2);
    EXPECT_EQ(glass->elements[0]->Id, -3);
}

TEST(BdoCommunalRules, ElementBelongsToItemByTheKindsPlace)
{
    auto line = Line(kMixed, 10);
    const struct
    {
        int kind;
        // A 0 leaves that reference of the element null.
        int department, plant, company, place; // the element's
        bool belongs;
    } cases[] = {
        {1, 31, 41, 0, 0, true},    {1, 31, 42, 0, 0, false},    {2, 31, 42, 0, 0, true},
        {2, 32, 41, 0, 0, false},   {3, 0, 0, 900, 910, true},   {3, 0, 0, 900, 911, false},
        {4, 31, 0, 900, 910, true}, {4, 32, 0, 900, 910, false}, {5, 31, 0, 901, 910, false},
        {6, 31, 41, 0, 0, true},    {6, 0, 0, 900, 910, true},   {6, 31, 42, 900, 911, false},
    };
    for (const auto &c : cases) {
        auto item = std::make_shared<TCommunalReportEvidenceElement>();
        item->evidence_kind = c.kind;
        item->department = BdoRef<TDepartment>(31);
        item->plant = BdoRef<TPlant>(41);
        // Kinds 4 to 6 carry both an own place and a BDO place, so the table can show which of
        // them each kind looks at.
        if (c.kind >= 3) {
            item->bdo_company = BdoRef<TBdoCompany>(900);
            item->bdo_department = BdoRef<TBdoDepartment>(910);
        }
        if (c.kind == 3)
            item->department = nullptr, item->plant = nullptr;
        TCommunalReportElement element;
        element.wastecode = line->wastecode;
        element.evidence_kind = c.kind;
        if (c.department)
            element.department = BdoRef<TDepartment>(c.department);
        if (c.plant)
            element.plant = BdoRef<TPlant>(c.plant);
        if (c.company)
            element.bdo_company = BdoRef<TBdoCompany>(c.company);
        if (c.place)
            element.bdo_department = BdoRef<TBdoDepartment>(c.place);
        EXPECT_EQ(BdoElementBelongsToItem(*line, *item, element), c.belongs) << c.kind << " " << c.department;
        // Another code or kind never belongs.
        element.evidence_kind = c.kind == 1 ? 2 : 1;
        EXPECT_FALSE(BdoElementBelongsToItem(*line, *item, element));
    }
}

// An item of 10 described by elements of 4 and 6 has nothing left; a deleted
// element or one of another place gives its mass back; the steps round to 0.0001.
TEST_F(BdoCommunalRecount, TheRemainingMassOfAnItemIsWhatItsLiveElementsLeave)
{
    auto line = Line(kMixed, 100);
    // No recount runs in this test, so the line is tied to the report by hand.
    line->report = report;
    report->evidences.push_back(line);
    auto item = Item(line, 1, 10, 10);
    auto other = Item(line, 1, 5, 5, 42);
    auto four = ElementOf(report, item, 1);
    four->mass = 4;
    auto six = ElementOf(report, item, 2);
    six->mass = 6;
    // Same code and kind but installation 42. Were it counted, the first result would be -5 and
    // not 0.
    ElementOf(report, other, 3)->mass = 5;
    EXPECT_DOUBLE_EQ(BdoItemRemainingMass(*report, *line, *item), 0);
    six->Deleted = true;
    EXPECT_DOUBLE_EQ(BdoItemRemainingMass(*report, *line, *item), 6);
    item->mass = 10.00004;
    four->mass = 3.33333;
    // 10.00004 counts as 10.0000 and 3.33333 as 3.3333, which leaves 6.6667.
    EXPECT_DOUBLE_EQ(BdoItemRemainingMass(*report, *line, *item), 6.6667);
}

} // namespace
