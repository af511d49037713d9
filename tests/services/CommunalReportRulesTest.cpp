// The communal report in memory: its form by year, the demographic factor,
// the masses still to be managed and the recount from the register.

#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CommunalReportBFUnit.h"

#include <gtest/gtest.h>

namespace {

// A bean with nothing but its Id set. Two calls with the same number give two separate objects, so
// tests that expect a match between them, such as contractor 900 in a stored and in a fresh line,
// prove that the rules compare Ids and not pointers.
template <typename T> std::shared_ptr<T> Ref(int id)
{
    auto bean = std::make_shared<T>();
    bean->Id = id;
    return bean;
}

TEST(CommunalReportRules, FormByYearAndHalfYear)
{
    // Of the years listed with both semesters, 2018 alone changes its version with the semester: 0
    // gives version 0 and 1 gives version 1. For 2017 and 2019 the semester makes no difference.
    const struct
    {
        int year, semester, version;
    } cases[] = {{2016, 1, 0}, {2017, 0, 0}, {2017, 1, 0}, {2018, 0, 0}, {2018, 1, 1},
                 {2019, 0, 1}, {2019, 1, 1}, {2020, 0, 2}, {2021, 1, 2}};
    for (const auto &c : cases)
        EXPECT_EQ(CommunalReportVersion(c.year, c.semester), c.version) << c.year << " " << c.semester;
}

TEST(CommunalReportRules, DemographicFactor)
{
    // The factor is inhabitants divided by citizens plus villagers, to three decimals: 10001 /
    // 7000 = 1.42871 gives 1.429. The same people in 2016 give 1, so the year is checked too. The
    // last row has a sum of zero and expects 1 instead of a division.
    const struct
    {
        int year, inhabitants, citizens, villagers;
        double factor;
    } cases[] = {{2017, 12000, 8000, 4000, 1.0},
                 {2017, 10001, 3000, 4000, 1.429},
                 // 1.4285: the half goes to the even neighbour.
                 {2017, 14285, 10000, 0, 1.428},
                 {2019, 12345, 10000, 2000, 1.029},
                 {2016, 10001, 3000, 4000, 1},
                 {2018, 10001, 0, 0, 1}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(CommunalReportDemography(c.year, c.inhabitants, c.citizens, c.villagers), c.factor)
            << c.year << " " << c.inhabitants;
}

// A report of the year with one evidence line of 20 03 01 (urban part) and
// the processing lines given to it.
class CommunalReportInMemory : public ::testing::Test
{
protected:
    // The year reaches the rules as the text of the period's name. Call this before the rules run
    // on a new report, which has no period of its own here.
    void Year(int year)
    {
        report->period = std::make_shared<TPeriod>();
        report->period->period_name = QString::number(year);
    }
    // The line is tied to the current report but not put into its evidences; the test has to do
    // that itself. commune_type 0 is the urban part.
    TCommunalReportEvidencePtr Evidence(int id, int code, double collected, int communeType = 0)
    {
        auto evidence = std::make_shared<TCommunalReportEvidence>();
        evidence->Id = id;
        evidence->wastecode = Ref<TWasteCode>(code);
        evidence->commune_type = communeType;
        evidence->collected_mass = collected;
        evidence->report = report;
        return evidence;
    }
    // A contractor's line (contractor 0: an own department's installation).
    TCommunalReportEvidenceElementPtr Line(const TCommunalReportEvidencePtr &evidence, int id, int contrahent,
                                           double mass, double fromStore = 0)
    {
        auto line = std::make_shared<TCommunalReportEvidenceElement>();
        line->Id = id;
        if (contrahent)
            line->contrahent = Ref<TContrahent>(contrahent);
        else {
            line->department = department;
            line->plant = plant;
        }
        line->mass = mass;
        line->from_store_mass = fromStore;
        // The way back to the evidence is weak (it is read with lock()), while the evidence owns
        // its lines. Someone must therefore keep the evidence alive, or the line loses its parent.
        line->evidence = evidence;
        evidence->elements.push_back(line);
        return line;
    }
    TCommunalReportElementPtr Managed(const TCommunalReportEvidencePtr &evidence,
                                      const TCommunalReportEvidenceElementPtr &line, int type, double mass, int id)
    {
        // The line is made by the rules themselves, so it takes its recipient from the evidence
        // line as it would in use. It comes with a proposed mass, hence the mass is set
        // afterwards. It is pushed directly, because AddManagementLine would give it a temporary
        // Id and these tests need chosen ones.
        auto element = NewManagementLine(*report, evidence, line, type);
        element->mass = mass;
        element->Id = id;
        element->report = report;
        report->elements.push_back(element);
        return element;
    }
    double Unmanaged(const TCommunalReportEvidencePtr &evidence, const TCommunalReportEvidenceElementPtr &line,
                     int type)
    {
        // Matches as the pages do, which is stricter than the print check about how the waste was
        // handed over.
        return UnmanagedMass(*report, *evidence, *line, type, TManagementMatch::Page);
    }

    TCommunalReportPtr report = std::make_shared<TCommunalReport>();
    TDepartmentPtr department = Ref<TDepartment>(31);
    TPlantPtr plant = Ref<TPlant>(41);
    // Ids of waste codes. The value 4049 matters to the rules, since LacksProcessingInfo singles
    // it out further down; it can't be swapped for a free number.
    static constexpr int mixed = 4049;
    static constexpr int paper = 4001;
};

TEST_F(CommunalReportInMemory, TenMegagramsWithFourFromStorageOfferSixAndFour)
{
    Year(2017);
    auto evidence = Evidence(5, mixed, 10);
    report->evidences = {evidence};
    auto line = Line(evidence, 7, 900, 10, 4);

    // Type 1 covers what did not come from storage, 10 - 4 = 6, and type 2 the 4 Mg that did. Each
    // is counted by itself, so covering one leaves the other open.
    EXPECT_DOUBLE_EQ(Unmanaged(evidence, line, 1), 6);
    EXPECT_DOUBLE_EQ(Unmanaged(evidence, line, 2), 4);
    auto made = NewManagementLine(*report, evidence, line, 1);
    EXPECT_DOUBLE_EQ(made->mass, 6);
    EXPECT_EQ(made->type, 1);
    AddManagementLine(report, made);
    // Temporary Ids start at -2 and go down, which keeps them apart from the positive Ids of
    // stored lines.
    EXPECT_EQ(made->Id, -2);
    EXPECT_DOUBLE_EQ(Unmanaged(evidence, line, 1), 0);
    EXPECT_TRUE(HasUnmanagedMass(*report, 2));
    EXPECT_FALSE(HasUnmanagedMass(*report, 1));

    // Lowered to 5 Mg, the line offers 1 Mg again.
    made->mass = 5;
    // Nothing is cached: the rest is worked out from the lines in the list, so editing the mass of
    // a line already added is enough, 6 - 5 = 1.
    EXPECT_DOUBLE_EQ(Unmanaged(evidence, line, 1), 1);
    EXPECT_TRUE(HasUnmanagedMass(*report, 1));
    // A dropped line of the list covers nothing.
    DropManagementLine(*report, made);
    EXPECT_TRUE(report->elements.empty());
}

// Masses are compared at 0.0001 Mg: what sums leave below it is covered.
TEST_F(CommunalReportInMemory, UnmanagedMassIsCountedToATenThousandth)
{
    Year(2017);
    // 0.1 + 0.2 is not exactly 0.3 in binary, and the tiny rest must count as 0. Halves go to the
    // even neighbour: 0.00005 gives 0 and 0.00015 gives 0.0002. Too much managed stays negative, 2
    // - 2.5 = -0.5, and is not cut to 0.
    const struct
    {
        double mass;
        std::vector<double> managed;
        double rest;
    } cases[] = {{0.3, {0.1, 0.2}, 0}, {1.00004, {1}, 0}, {1.00015, {1}, 0.0002}, {1.00005, {1}, 0}, {2, {2.5}, -0.5}};
    for (const auto &c : cases) {
        // The report is shared by the cases, so lines of the previous one would still cover mass
        // of the same code and contractor.
        report->elements.clear();
        auto evidence = Evidence(5, paper, c.mass);
        report->evidences = {evidence};
        auto line = Line(evidence, 7, 900, c.mass);
        int id = 1;
        for (double mass : c.managed)
            Managed(evidence, line, 1, mass, id++);
        EXPECT_DOUBLE_EQ(Unmanaged(evidence, line, 1), c.rest) << c.mass;
        // The yes-or-no answer has to agree with the rounded rest: 0.00004 left over is no
        // unmanaged mass, and neither is a negative rest.
        EXPECT_EQ(HasUnmanagedMass(*report, 1), c.rest > 0) << c.mass;
    }
}

// Own installations are matched by their methods in 2016 only; the print
// check ignores how a contractor line was handed over, the pages do not.
TEST_F(CommunalReportInMemory, MatchingOfOwnInstallationsAndNaturalPersons)
{
    for (int year : {2016, 2017}) {
        Year(year);
        report->elements.clear();
        auto evidence = Evidence(5, paper, 3);
        report->evidences = {evidence};
        auto own = Line(evidence, 7, 0, 3);
        own->recycling_method = Ref<TRecyclingMethod>(3);
        auto element = Managed(evidence, own, 1, 3, 1);
        // Set after the line is made, so that its method, 12, differs from the 3 of the own
        // installation. In 2016 the two don't match and all 3 Mg stay open; in 2017 the method is
        // ignored and nothing is left.
        element->recycling_method = Ref<TRecyclingMethod>(12);
        const double expected = year == 2016 ? 3 : 0;
        EXPECT_DOUBLE_EQ(Unmanaged(evidence, own, 1), expected) << year;
        EXPECT_DOUBLE_EQ(UnmanagedMass(*report, *evidence, *own, 1, TManagementMatch::Print), expected) << year;
    }
    report->elements.clear();
    auto evidence = Evidence(6, paper, 2);
    report->evidences = {evidence};
    auto line = Line(evidence, 8, 900, 2);
    auto element = Managed(evidence, line, 1, 2, 1);
    // The loop has left the year at 2017. The management line now says is_org while the evidence
    // line does not, so the pages see 2 Mg open and the print check sees none.
    element->is_org = true;
    EXPECT_DOUBLE_EQ(Unmanaged(evidence, line, 1), 2);
    EXPECT_DOUBLE_EQ(UnmanagedMass(*report, *evidence, *line, 1, TManagementMatch::Print), 0);
}

TEST_F(CommunalReportInMemory, WaysOfHandingOverByLine)
{
    const struct
    {
        const char *name;
        bool department, plant, moved, org, outside, person;
        // The position in the array is the manage_type it stands for, and the proposed type is
        // among those offered in each row. It need not be the first: an own department without
        // installation is offered 0 and 2 and gets 2.
        std::array<bool, 4> offered;
        int proposed;
    } cases[] = {
        {"own installation", true, true, false, false, true, true, {false, true, false, false}, 1},
        {"own department without installation", true, false, false, false, true, true, {true, false, true, false}, 2},
        {"moved to another department", true, true, true, false, true, true, {true, false, false, false}, 0},
        {"contractor with its R code", false, false, false, true, true, true, {false, false, false, true}, 3},
        {"contractor, no methods to offer", false, false, false, false, false, false, {true, true, false, false}, 1},
        {"contractor, both methods", false, false, false, false, true, true, {true, true, true, true}, 1},
    };
    Year(2017);
    auto evidence = Evidence(5, paper, 1);
    for (const auto &c : cases) {
        auto line = std::make_shared<TCommunalReportEvidenceElement>();
        if (c.department)
            line->department = department;
        else
            line->contrahent = Ref<TContrahent>(900);
        if (c.plant)
            line->plant = plant;
        // The move is tested with an installation present as well, and it takes precedence: 0
        // alone is offered, where the installation by itself would give 1.
        line->dep_move_type = c.moved ? 1 : 0;
        line->is_org = c.org;
        line->mass = 1;
        // The line is made but not added to the report, so the cases don't use up each other's
        // mass. NewManagementLine is not told which methods exist, so its proposal can't depend on
        // the last two flags.
        const auto element = NewManagementLine(*report, evidence, line, 1);
        EXPECT_EQ(ManageTypeOptions(*element, c.outside, c.person), c.offered) << c.name;
        EXPECT_EQ(element->manage_type, c.proposed) << c.name;
    }
}

// The report as stored: 20 03 01 with one contractor line of 5 Mg (3 of it
// from storage) and its management lines of both types; paper with one line.
class CommunalReportRecount : public CommunalReportInMemory
{
protected:
    CommunalReportRecount() { Build(); }
    void Build()
    {
        // The new report must come first: the helpers below tie their lines to whatever report
        // points to at that moment.
        report = std::make_shared<TCommunalReport>();
        Year(2017);
        mixedLine = Evidence(5, mixed, 8);
        given = Line(mixedLine, 7, 900, 5, 3);
        paperLine = Evidence(6, paper, 2);
        paperGiven = Line(paperLine, 8, 901, 2);
        report->evidences = {mixedLine, paperLine};
        // Everything given is managed at the start: 5 - 3 = 2 Mg as type 1 and 3 Mg as type 2. The
        // positive Ids mark these lines as stored, which decides whether a recount flags them or
        // takes them out.
        received = Managed(mixedLine, given, 1, 2, 11);
        fromStore = Managed(mixedLine, given, 2, 3, 12);
        paperManaged = Managed(paperLine, paperGiven, 1, 2, 13);
    }
    // The register's lines: 20 03 01 given to contractor 900, paper to 901.
    TCommunalReportEvidenceList Fresh(double mixedGiven, double paperGiven = 2, bool withPaper = true)
    {
        TCommunalReportEvidenceList fresh;
        auto mixedFresh = Evidence(-2, mixed, 8);
        // With 0 the code is still collected but has no recipient, which is how the register looks
        // once the transfer is gone.
        if (mixedGiven > 0)
            Line(mixedFresh, -2, 900, mixedGiven);
        fresh.push_back(mixedFresh);
        if (withPaper) {
            auto paperFresh = Evidence(-3, paper, 2);
            // paperGiven is the mass passed in; the parameter hides the stored line of the same
            // name.
            Line(paperFresh, -3, 901, paperGiven);
            fresh.push_back(paperFresh);
        }
        return fresh;
    }
    bool Live(const TCommunalReportElementPtr &element) const
    {
        // Both ways of losing a line count: flagged for deletion, or taken out of the list. The
        // fixture's own pointer keeps the object readable in either case.
        return !element->Deleted &&
               std::find(report->elements.begin(), report->elements.end(), element) != report->elements.end();
    }

    // Kept to look at the stored objects after a recount, which changes them in place and does not
    // put the fresh ones in their stead.
    TCommunalReportEvidencePtr mixedLine, paperLine;
    TCommunalReportEvidenceElementPtr given, paperGiven;
    TCommunalReportElementPtr received, fromStore, paperManaged;
};

TEST_F(CommunalReportRecount, MergeTable)
{
    const struct
    {
        const char *name;
        double mixedGiven;
        bool receivedKept, fromStoreKept, lineDeleted;
        // The balance is the 8 Mg collected less what was given from outside storage. At 4 Mg
        // given with 3 from storage that is 8 - (4 - 3) = 7. A deleted line no longer counts, so
        // the last row is back at 8 although the line keeps its old masses.
        double mass, fromStoreMass, balance;
    } cases[] = {
        // Lowered, still above what came from storage: only type 1 goes.
        {"mass lowered", 4, false, true, false, 4, 3, 8 - 1},
        // Lowered below what came from storage: that part is 0, both go.
        {"mass lowered below storage", 2, false, false, false, 2, 0, 8 - 2},
        // Raised: what was said still holds, the rest is to be managed.
        {"mass raised", 7, true, true, false, 7, 3, 8 - 4},
        {"unchanged", 5, true, true, false, 5, 3, 8 - 2},
        // The transfer card was cancelled: the line and both kinds go.
        {"processing line gone", 0, false, false, true, 5, 3, 8},
    };
    for (const auto &c : cases) {
        // Recounting changes the report, so each row starts from the stored state again.
        Build();
        RecountFromRegister(report, Fresh(c.mixedGiven));
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Live(received), c.receivedKept);
        EXPECT_EQ(Live(fromStore), c.fromStoreKept);
        // Stored management lines are flagged, never taken out before the save.
        EXPECT_EQ(report->elements.size(), 3u);
        EXPECT_TRUE(Live(paperManaged));
        EXPECT_EQ(given->Deleted, c.lineDeleted);
        EXPECT_DOUBLE_EQ(given->mass, c.mass);
        EXPECT_DOUBLE_EQ(given->from_store_mass, c.fromStoreMass);
        EXPECT_DOUBLE_EQ(mixedLine->remaining_mass, c.balance);
        // The flag follows a real change: 5 Mg is the stored mass, and the row that repeats it
        // must leave the line unmarked, as must paper, which is the same in all rows.
        EXPECT_EQ(mixedLine->Modified, c.mixedGiven != 5);
        EXPECT_FALSE(paperLine->Modified);
    }
}

TEST_F(CommunalReportRecount, ACodeGoneFromTheRegisterIsFlaggedWithAllItsManagementLines)
{
    // Unsaved management lines of the code leave the list at once.
    auto unsaved = Managed(paperLine, paperGiven, 2, 0.5, -4);
    RecountFromRegister(report, Fresh(5, 2, false));
    EXPECT_TRUE(paperLine->Deleted);
    EXPECT_FALSE(Live(paperManaged));
    EXPECT_TRUE(paperManaged->Deleted);
    // Its Id, -4, says it was never stored, so there is nothing to delete on saving and it is
    // dropped outright. The stored line above stays in the list with its flag.
    EXPECT_EQ(std::count(report->elements.begin(), report->elements.end(), unsaved), 0);
    EXPECT_TRUE(Live(received));
    EXPECT_FALSE(mixedLine->Deleted);
}

TEST_F(CommunalReportRecount, NewRecipientsAndCodesJoinWithTheNextTemporaryIds)
{
    auto fresh = Fresh(5);
    // The Ids -9 and -10 are deliberately out of sequence: the checks below show that a recount
    // numbers joining lines anew.
    Line(fresh[0], -9, 902, 1.5);
    auto glass = Evidence(-4, 4002, 0);
    Line(glass, -10, 903, 0.25);
    fresh.push_back(glass);
    // A line never stored that the register no longer holds leaves the list.
    auto unsaved = Evidence(-2, 4003, 1);
    report->evidences.push_back(unsaved);

    RecountFromRegister(report, fresh);

    ASSERT_EQ(mixedLine->elements.size(), 2u);
    EXPECT_EQ(mixedLine->elements[1]->Id, -2);
    // The line was built under the fresh evidence and has to be tied to the stored one it joins;
    // otherwise it would point to a parent that is not in the report.
    EXPECT_EQ(mixedLine->elements[1]->evidence.lock(), mixedLine);
    EXPECT_DOUBLE_EQ(mixedLine->remaining_mass, 8 - 2 - 1.5);
    ASSERT_EQ(report->evidences.size(), 3u);
    // A code the report did not have is taken over as the same object, not as a copy. It comes
    // after mixed and paper, the unsaved line having left its place.
    EXPECT_EQ(report->evidences[2], glass);
    // Ids are given before the unsaved line leaves.
    EXPECT_EQ(glass->Id, -3);
    // Line Ids run through the whole report, not per code: -2 went to the new recipient of mixed
    // waste, so this one gets -3 and the next would be -4. Evidence Ids are a separate sequence,
    // which is why glass itself can be -3 too.
    EXPECT_EQ(glass->elements[0]->Id, -3);
    // Given but never collected: 0 - 0.25. The balance may go below zero.
    EXPECT_DOUBLE_EQ(glass->remaining_mass, -0.25);
    EXPECT_TRUE(glass->Modified);
    EXPECT_EQ(NextProcessingLineId(*report), -4);
}

// KPOK cards add their masses once per way: a card taken twice would double
// them in a filed report.
TEST_F(CommunalReportInMemory, AKpokCardIsTakenOncePerWay)
{
    Year(2019);
    const auto card = [](int id, int code, double mass, int receiverType) {
        auto kpok = std::make_shared<TBdoKpok>();
        kpok->Id = id;
        kpok->number = QStringLiteral("KPOK/%1").arg(id);
        kpok->wastecode = Ref<TWasteCode>(code);
        kpok->corrected_mass = mass;
        // 0 means the contractor and 1 the own department. Both recipients are filled in below, so
        // receiver_type alone decides which way a card may be added.
        kpok->receiver_type = receiverType;
        kpok->contrahent = Ref<TContrahent>(900);
        kpok->receiver_department = Ref<TDepartment>(31);
        return kpok;
    };
    const auto first = card(71, mixed, 2.5, 0);
    const auto second = card(72, mixed, 1.5, 0);
    // Cards of one code and commune type join in a single evidence line, 2.5 + 1.5 = 4. The last
    // argument becomes its commune_type.
    EXPECT_EQ(AddKpokCards(report, {first, second}, TKpokAddition::Received, 1), QString());
    ASSERT_EQ(report->evidences.size(), 1u);
    const auto rural = report->evidences[0];
    EXPECT_EQ(rural->commune_type, 1);
    EXPECT_DOUBLE_EQ(rural->collected_mass, 4);

    // One repeated card refuses the whole call. Card 73 is new and comes first, yet its 1 Mg is
    // not added, so all cards are checked before anything changes. The next call shows that a
    // repeat within the same list is caught too.
    EXPECT_EQ(AddKpokCards(report, {card(73, mixed, 1, 0), first}, TKpokAddition::Received, 1),
              QStringLiteral("KPOK KPOK/71 została już dodana do sprawozdania"));
    EXPECT_EQ(AddKpokCards(report, {card(74, mixed, 1, 0), card(74, mixed, 1, 0)}, TKpokAddition::Received, 1),
              QStringLiteral("KPOK KPOK/74 została już dodana do sprawozdania"));
    EXPECT_DOUBLE_EQ(rural->collected_mass, 4);

    // The same card tells where the waste went: handed to its contractor.
    EXPECT_EQ(AddKpokCards(report, {card(75, paper, 1, 1)}, TKpokAddition::HandedOver, 1),
              QStringLiteral("KPOK KPOK/75 nie została przekazana do kontrahenta"));
    // These cards were already added as received, which does not stop them here, because taken
    // cards are remembered per way. The second card is refused once it is repeated for the same
    // way.
    EXPECT_EQ(AddKpokCards(report, {first, second}, TKpokAddition::HandedOver, 1), QString());
    ASSERT_EQ(rural->elements.size(), 1u);
    EXPECT_DOUBLE_EQ(rural->elements[0]->mass, 4);
    EXPECT_EQ(rural->elements[0]->Id, -2);
    EXPECT_DOUBLE_EQ(rural->remaining_mass, 0);
    EXPECT_EQ(AddKpokCards(report, {second}, TKpokAddition::HandedOver, 1),
              QStringLiteral("KPOK KPOK/72 została już dodana do sprawozdania"));
    EXPECT_EQ(AddKpokCards(report, {card(76, paper, 1, 0)}, TKpokAddition::OwnManagement, 0),
              QStringLiteral("KPOK KPOK/76 nie została przekazana do własnego oddziału"));
    // The refused paper cards must not leave an empty evidence line behind.
    EXPECT_EQ(report->evidences.size(), 1u);
}

// The 2018 form's ways of handing over: by department (D), a move to another
// department (M), an installation (P) and a natural person's R code (O) before
// 2020, by the R methods alone from 2020.
TEST(CommunalReportRules, WaysOfHandingOverIn2018Form)
{
    const struct
    {
        const char *name;
        int year;
        bool department, moved, plant, org, outside, person;
        // Before 2020 the element decides first, and the flags matter for a contractor without an
        // R code: outside opens position 2, person position 3. From 2020 positions 0 and 1 are
        // open in both rows and the flags settle the rest, whatever department, move or
        // installation the element has.
        std::array<bool, 4> offered;
    } cases[] = {
        {"own installation", 2019, true, false, true, false, true, true, {false, true, false, false}},
        {"own department without installation",
         2019,
         true,
         false,
         false,
         false,
         true,
         true,
         {true, false, true, false}},
        {"moved to another department", 2019, true, true, true, false, true, true, {true, false, false, false}},
        {"contractor with its R code", 2019, false, false, false, true, true, true, {false, false, false, true}},
        {"contractor, outside methods only", 2019, false, false, false, false, true, false, {true, true, true, false}},
        {"contractor, person methods only", 2019, false, false, false, false, false, true, {true, true, false, true}},
        {"moved, from 2020", 2020, true, true, true, false, false, true, {true, true, false, true}},
        {"contractor with its R code, from 2020",
         2021,
         false,
         false,
         false,
         true,
         true,
         false,
         {true, true, true, false}},
    };
    for (const auto &c : cases) {
        // Built directly, since ManageTypeOptions2018 gets the year as an argument and needs no
        // report. A contractor row is recognised by the missing department; no contractor is set.
        TCommunalReportElement element;
        if (c.department)
            element.department = Ref<TDepartment>(200003);
        if (c.plant)
            element.plant = Ref<TPlant>(7);
        element.dep_move_type = c.moved ? 1 : 0;
        element.is_org = c.org;
        EXPECT_EQ(ManageTypeOptions2018(element, c.year, c.outside, c.person), c.offered) << c.name;
    }
}

TEST(CommunalReportRules, MixedWasteOfThe2018FormNeedsItsProcessingInformation)
{
    const struct
    {
        int code, info;
        bool lacks;
    } cases[] = {{4049, 0, true}, {4049, 3, false}, {3988, 0, false}};
    // 0 means nothing was chosen. It is a fault for mixed waste, 4049, while 3988 may stay without
    // the information.
    for (const auto &c : cases) {
        TCommunalReportElement element;
        element.wastecode = Ref<TWasteCode>(c.code);
        element.processing_info = c.info;
        EXPECT_EQ(LacksProcessingInfo(element), c.lacks) << c.code << " " << c.info;
    }
}

// Seven residue codes for a commune's report, the four of sorting for a
// collection point's; the three of treatment start from mixed waste.
TEST(CommunalReportRules, ResidueCodesOfThe2018Form)
{
    const QString seven = QStringLiteral(
        "Można wybierać tylko odpady o kodach: 19 12 01, 19 12 07, 19 12 08, 19 12 12, 19 05 03, 19 05 99, 19 06 04");
    const QString four = QStringLiteral("Można wybierać tylko odpady o kodach: 19 12 01, 19 12 07, 19 12 08, 19 12 12");
    // The same code can be allowed in one report type and not in the other: 3942 passes for type 0
    // and is refused for type 1, with the shorter list in the text.
    const struct
    {
        int reportType, code;
        QString refusal;
        int origin;
    } cases[] = {{0, 3942, {}, 2},    {0, 3941, {}, 2}, {0, 3945, {}, 2},  {0, 3999, {}, 1},
                 {0, 4049, seven, 1}, {1, 3988, {}, 1}, {1, 3942, four, 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(SortingRest2018Refusal(c.reportType, c.code), c.refusal) << c.reportType << " " << c.code;
        // The origin is compared for allowed codes alone; in the refused rows its value is a
        // filler.
        if (c.refusal.isEmpty())
            EXPECT_EQ(SortingRest2018SourceType(c.reportType, c.code), c.origin) << c.reportType << " " << c.code;
    }
    TWasteCode packaging;
    packaging.package_waste_2016 = true;
    TWasteCode other;
    // Up to 2021 the code needs its package_waste_2016 mark; from 2022 an unmarked one is accepted
    // as well.
    EXPECT_EQ(Sorting2018Refusal(other, 2021),
              QStringLiteral("Można wybierać tylko kody dostępne do obliczania poziomów recyklingu."));
    EXPECT_EQ(Sorting2018Refusal(other, 2022), QString());
    EXPECT_EQ(Sorting2018Refusal(packaging, 2021), QString());
}

} // namespace
