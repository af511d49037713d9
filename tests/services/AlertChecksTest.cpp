/*
 * Checks the alerts on the waste register against a real test database: each test inserts permits,
 * installations, cards and entries by SQL, runs the checks and compares the result. The row lists
 * of AlertBF are compared as masses, while the alerts kept by AlertBA are compared as texts after
 * a refresh of their kinds. The fixture replaces the main window's callbacks with recorders, so a
 * refresh can also be judged by the count, tree and notices it sends out. Rows are written past
 * the cached lists of permits and installations, which is why many tests reload these before they
 * check. Cards and batches belong to the period that is current when they are inserted, so a test
 * must switch the year before it adds them.
 */
#include "../data/BasicsFixture.h"

#include "AlertBAUnit.h"
#include "AlertBFUnit.h"
#include "ApplicationSettingsUnit.h"
#include "BeansAlerts.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "ContextServicesUnit.h"
#include "DataServicesUnit.h"
#include "DecisionBFUnit.h"
#include "MainServicesUnit.h"
#include "WarehouseBFUnit.h"

namespace {

// Waste codes, methods and the period of the supplied database.
constexpr int kPaper = 3722;     // "15 01 01"
constexpr int kPackaging = 3730; // "15 01 10*", hazardous
constexpr int kGlass = 3853;     // "17 04 05"
constexpr int kR12 = 4112;
constexpr int kR3 = 4103;
constexpr int kD10 = 4210;

// The sample department in 2024, with the alerts' services and the main
// window's counter and tree recorded.
class AlertChecks : public BasicsTest
{
protected:
    // The services are global, so the fixture wires them anew for each test. The callbacks capture
    // this object and append to or overwrite its members, which ties their life to that of the
    // fixture.
    AlertChecks()
    {
        CreateSettings();
        AttachDataServices(Dao());
        InstallDecisionServices();
        AttachWarehouseServices();
        ContextServices().LoadWasteCodes();
        ContextServices().LoadRecyclingMethods();
        ContextServices().LoadDisposalMethods();
        Dao().LoadPeriods(CachedPeriodList());
        TMainServices &main = MainServices();
        main.ShowAlertCount = [this](int count) { counts << count; };
        main.ShowAlertTree = [this](const std::vector<TAlertTreeGroup> &groups) { tree = groups; };
        main.ShowMessagesHint = [this](const QString &text) { hints << text; };
        // There is no window to lay out, so an empty function takes the place of this callback.
        main.ArrangeTopBarButtons = [] {};
    }
    ~AlertChecks() override
    {
        // The callbacks write to counts, tree and hints, so they must be gone before those members
        // are destroyed.
        ResetMainServices();
        RegisterCachedListLoader<TDecision>(clkDecisions, nullptr);
        // Some tests change LimitProduced or ShowAlertPlantProcessing; creating the settings again
        // keeps such a change from reaching the next test.
        CreateSettings();
    }

    // Read at the moment of each insert, so a card or batch stays in the period that was current
    // then, even when the test moves on to another year.
    int PeriodId() { return Context().CurrentPeriod->Id; }
    // Finds the period by its name, such as "2023". A name that is not in the database leaves the
    // current period as it was, without an error.
    void UsePeriod(const char *year)
    {
        TPeriodList periods;
        Dao().LoadPeriods(periods);
        for (const auto &period : periods)
            if (period->period_name == QLatin1String(year))
                Context().CurrentPeriod = period;
    }

    // The name and the short name are the same text, since both use the marker %2. The returned id
    // is what permit lines, entries and batches refer to.
    int Plant(const char *shortname, int kind = 0, double capacity = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"plant\" (\"id\", \"department_id\", \"name\", \"shortname\", "
                                     "\"kind\", \"capacity\", \"deleted\") VALUES ({id}, %1, '%2', '%2', %3, %4, 0)")
                          .arg(DepartmentId)
                          .arg(QLatin1String(shortname))
                          .arg(kind)
                          .arg(capacity));
    }
    // Each call adds another decree, so two calls give two different ids; the merging test relies
    // on this.
    int Decree()
    {
        return Insert(QStringLiteral("INSERT INTO \"decree\" (\"id\", \"lp\", \"decree_type\") VALUES ({id}, "
                                     "'L{id}', 1)"));
    }
    // A permit of the department (kind 0 primary, 1 changing of `primary`).
    int Permit(const char *from, const char *expire = "2091-08-25", int primary = 0, const char *sign = "OŚ.1")
    {
        // The kind follows from `primary`: an id above 0 makes a changing permit that points to
        // it, and 0 makes a primary permit with NULL there. The sign is read as UTF-8 because it
        // holds Polish letters; the dates are plain ASCII.
        return Insert(QStringLiteral("INSERT INTO \"decision\" (\"id\", \"sign\", \"department_id\", \"from_date\", "
                                     "\"expire_date\", \"kind\", \"primary_decision_id\", \"deleted\") VALUES ({id}, "
                                     "'%1', %2, '%3', '%4', %5, %6, 0)")
                          .arg(QString::fromUtf8(sign))
                          .arg(DepartmentId)
                          .arg(QLatin1String(from), QLatin1String(expire))
                          .arg(primary > 0 ? 1 : 0)
                          .arg(primary > 0 ? QString::number(primary) : QStringLiteral("NULL")));
    }
    // The code has a period of validity of its own, which is not taken from the permit: a caller
    // that shortens the permit must pass the same dates here. A collection permit is stored as -1,
    // not 1.
    int PermitCode(int permit, int wasteCode, const char *from, const char *to = "2091-08-25", bool collect = false)
    {
        return Insert(QStringLiteral("INSERT INTO \"decision_code\" (\"id\", \"decision_id\", \"wastecode_id\", "
                                     "\"collect\", \"date_from\", \"date_to\", \"deleted\") VALUES ({id}, %1, %2, "
                                     "%3, '%4', '%5', 0)")
                          .arg(permit)
                          .arg(wasteCode)
                          .arg(collect ? -1 : 0)
                          .arg(QLatin1String(from), QLatin1String(to)));
    }
    // A line of a permit code: production (0) or processing (1), in an
    // installation (0) or outside (1).
    void Line(int code, int elementType, int methodType, int plant, int recycling, int disposal, double mass)
    {
        // An id of 0 stands for "none" in the calls and becomes NULL in the row, so no line refers
        // to an installation or method numbered 0.
        const auto id = [](int value) { return value > 0 ? QString::number(value) : QStringLiteral("NULL"); };
        Insert(QStringLiteral("INSERT INTO \"decision_code_element\" (\"id\", \"decision_code_id\", \"element_type\", "
                              "\"method_type\", \"plant_id\", \"recycling_method_id\", \"disposal_method_id\", "
                              "\"mass\", \"deleted\") VALUES ({id}, %1, %2, %3, %4, %5, %6, %7, 0)")
                   .arg(code)
                   .arg(elementType)
                   .arg(methodType)
                   .arg(id(plant), id(recycling), id(disposal))
                   .arg(mass));
    }
    int Card(int wasteCode, double initialMass = 0)
    {
        // The mass is written with 12 significant digits because the default of six would turn
        // 5.000005 into 5, and the test of the tolerance would then compare equal masses.
        return Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                     "\"wastecode_id\", \"initial_mass\", \"deleted\") VALUES ({id}, 'K/{id}', %1, "
                                     "%2, %3, %4, 0)")
                          .arg(DepartmentId)
                          .arg(PeriodId())
                          .arg(wasteCode)
                          .arg(QString::number(initialMass, 'g', 12)));
    }
    // Inserts the columns common to all entries and leaves the masses and links to `assignments`,
    // so one method serves production, receipt and processing.
    int Entry(int card, int type, const char *date, const QString &assignments)
    {
        const int id = Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"date\", "
                                             "\"connected_type\", \"deleted\") VALUES ({id}, %1, %2, '%3', 0, 0)")
                                  .arg(card)
                                  .arg(type)
                                  .arg(QLatin1String(date)));
        // The assignments are put into the statement as SQL text. They must name at least one
        // column and have their own markers filled in already, because the id goes to the lowest
        // marker left.
        db.Execute(QStringLiteral("UPDATE \"keo_element\" SET %1 WHERE \"id\"=%2").arg(assignments).arg(id));
        return id;
    }
    // Processing of the card's waste under a batch: in an installation (0) or outside (1).
    int Processing(int card, const char *date, double mass, int methodType, int plant, int recycling, int disposal,
                   int decree = 0)
    {
        const auto id = [](int value) { return value > 0 ? QString::number(value) : QStringLiteral("NULL"); };
        // Each call makes a batch of its own. The installation, decree and method are kept on the
        // batch, while the entry holds only the mass, the link to the batch and the method type,
        // so a check has to join the two.
        const int part = Insert(QStringLiteral("INSERT INTO \"part_nr\" (\"id\", \"name\", \"department_id\", "
                                               "\"period_id\", \"method_type\", \"plant_id\", \"decree_id\", "
                                               "\"recycling_method_id\", \"disposal_method_id\") VALUES ({id}, "
                                               "'Partia {id}', %1, %2, %3, %4, %5, %6, %7)")
                                    .arg(DepartmentId)
                                    .arg(PeriodId())
                                    .arg(methodType)
                                    .arg(id(plant), id(decree), id(recycling), id(disposal)));
        // The method decides the entry type: 4 for recycling, otherwise 3 for disposal. A caller
        // gives one of the two methods and 0 for the other.
        return Entry(card, recycling > 0 ? 4 : 3, date,
                     QStringLiteral("\"manage_mass\"=%1, \"part_nr_id\"=%2, \"method_type\"=%3")
                         .arg(mass)
                         .arg(part)
                         .arg(methodType));
    }
    // Production in a given installation. Tests that need production without one call Entry
    // directly.
    int Produced(int card, const char *date, double mass, int plant)
    {
        return Entry(card, 1, date,
                     QStringLiteral("\"produced_mass\"=%1, \"produced_type\"=1, \"plant_id\"=%2").arg(mass).arg(plant));
    }
    int Received(int card, const char *date, double mass)
    {
        return Entry(card, 9, date, QStringLiteral("\"received_mass\"=%1").arg(mass));
    }
    // Changes one mass column of an existing entry, so a test can run several cases on the same
    // rows. No Reload is needed afterwards, as the register's entries are not in the two lists it
    // renews.
    void SetMass(int entry, const char *column, double mass)
    {
        db.Execute(QStringLiteral("UPDATE \"keo_element\" SET \"%1\"=%2 WHERE \"id\"=%3")
                       .arg(QLatin1String(column), QString::number(mass, 'g', 12))
                       .arg(entry));
    }
    // An opening stock of the department.
    void Balance(int wasteCode, const char *date, double mass)
    {
        // The date matters as much as the mass: the check for a missing opening stock accepts 31
        // December but not 30 June.
        Insert(QStringLiteral("INSERT INTO \"balance\" (\"id\", \"department_id\", \"wastecode_id\", \"date\", "
                              "\"opening_balance\", \"element_type\", \"deleted\") VALUES ({id}, %1, %2, '%3', %4, "
                              "0, 0)")
                   .arg(DepartmentId)
                   .arg(wasteCode)
                   .arg(QLatin1String(date))
                   .arg(mass));
    }
    // The lists as the checks see them: the permits and installations of now.
    void Reload()
    {
        // To be called again after any later change to permits or installations, as the test that
        // deletes a permit does.
        ReloadCachedList(clkDecisions);
        ReloadCachedList(clkPlants);
    }
    // Keeps the order of the alerts, so a comparison with a list of texts also fixes their order.
    static QStringList Texts(const TAlertList &alerts)
    {
        QStringList texts;
        for (const TAlertPtr &alert : alerts)
            texts << alert->Text;
        return texts;
    }
    // Writes each row as register/permit and joins the rows with spaces: two rows of 5 and 4 Mg
    // without a permit give "5/0 4/0". No rows give an empty string, which the tests use to say
    // that nothing was reported.
    static QString Masses(const TKeoElemAlertList &rows)
    {
        QStringList texts;
        for (const TKeoElemAlertPtr &row : rows)
            texts << QString::number(row->KeoMass, 'g', 12) + QLatin1Char('/') +
                         QString::number(row->DecisionMass, 'g', 12);
        return texts.join(QLatin1Char(' '));
    }

    // The counts and hints keep the whole history, while the tree holds only the last one shown. A
    // call of counts.back() needs an earlier refresh that has sent a count.
    QList<int> counts;
    std::vector<TAlertTreeGroup> tree;
    QStringList hints;
};

} // namespace

// ================================================================ checks

// A permit allows 10 Mg of a code for R12 in installation A; the register
// processes the mass of each case there with R12 (warning level 90 %).
TEST_F(AlertChecks, ProcessingInAnInstallationIsAnAlertAboveThePermitAndAWarningFromItsLevel)
{
    const int plant = Plant("Instalacja A");
    // Built from the inside out: the permit, its code, then a line for processing (1) in an
    // installation (0) with R12 up to 10 Mg.
    Line(PermitCode(Permit("2023-01-01"), kPaper, "2023-01-01"), 1, 0, plant, kR12, 0, 10);
    const int entry = Processing(Card(kPaper), "2024-05-10 10:30:00", 0, 0, plant, kR12, 0);
    Reload();
    // With a limit of 10 Mg the warning begins at 9 Mg: 8.9 gives nothing, 9 and 9.5 warn. Exactly
    // 10 Mg is still a warning, not an excess, and at 12 Mg the row moves from the warnings to the
    // alerts, so it is never in both lists.
    const struct
    {
        double processed;
        const char *alerts;
        const char *warnings;
    } cases[] = {{12, "12/10", ""}, {9.5, "", "9.5/10"}, {8.9, "", ""}, {10, "", "10/10"}, {9, "", "9/10"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.processed);
        SetMass(entry, "manage_mass", c.processed);
        EXPECT_EQ(Masses(AlertBF().ListPlantProcessingExceeded()), QLatin1String(c.alerts));
        EXPECT_EQ(Masses(AlertBF().ListPlantProcessingWarnings()), QLatin1String(c.warnings));
    }
    // The alert names its installation, code and method.
    SetMass(entry, "manage_mass", 12);
    // The lists above come straight from AlertBF; the texts are read from AlertBA, which has to be
    // refreshed after the mass was set back to 12 Mg.
    AlertBA().RefreshProcessingAlerts();
    EXPECT_EQ(Texts(AlertBA().Alerts(akPlantProcessingLimit)),
              QStringList{QStringLiteral(
                  "kod: 15 01 01; instalacja: Instalacja A; metoda odzysku: R12; decyzja: 10 Mg; ewidencja: 12 Mg")});
}

// The production warning starts above its level, the processing warning at it.
TEST_F(AlertChecks, TheProductionWarningLevelIsStrictAndTheProcessingOneInclusive)
{
    const int plant = Plant("Instalacja A");
    Line(PermitCode(Permit("2023-01-01"), kPaper, "2023-01-01"), 0, 0, plant, 0, 0, 10);
    const int entry = Produced(Card(kPaper), "2024-02-01", 9, plant);
    Reload();
    // 9 Mg of 10 Mg is silent here, while the same share already gives a warning for processing in
    // the test above.
    EXPECT_EQ(Masses(AlertBF().ListProductionWarnings()), QString());
    SetMass(entry, "produced_mass", 9.1);
    EXPECT_EQ(Masses(AlertBF().ListProductionWarnings()), QStringLiteral("9.1/10"));
    EXPECT_EQ(Masses(AlertBF().ListProductionExceeded()), QString());
    SetMass(entry, "produced_mass", 10.5);
    EXPECT_EQ(Masses(AlertBF().ListProductionExceeded()), QStringLiteral("10.5/10"));
}

// An installation without a production permit: the statutory 1 Mg of
// hazardous and 5 000 Mg of other waste, totalled per installation and hazard.
TEST_F(AlertChecks, ProductionWithoutAPermitMeetsTheStatutoryLimits)
{
    const int plant = Plant("Instalacja B");
    const int hazardous = Produced(Card(kPackaging), "2024-03-01", 0.5, plant);
    // This second card stays at 0.3 Mg in every case, so the hazardous total is the case's mass
    // plus 0.3: 0.5 gives 0.8 and 0.9 gives 1.2. It shows that entries of different cards are
    // added up for the installation.
    Produced(Card(kPackaging), "2024-04-01", 0.3, plant);
    const int other = Produced(Card(kGlass), "2024-03-01", 4000, plant);
    Reload();
    // The second number of each row is 0 because no permit gives a mass. The other waste is kept
    // at 100 Mg where the level is 50, since anything above 2500 Mg would add a warning of its
    // own.
    const struct
    {
        int level;
        double hazardousMass;
        double otherMass;
        const char *exceeded;
        const char *warnings;
    } cases[] = {
        {50, 0.5, 100, "", "0.8/0"}, // 0.8 Mg of hazardous waste: above half of 1 Mg
        {50, 0.9, 100, "1.2/0", ""}, // 1.2 Mg exceeds 1 Mg
        {90, 0.5, 4000, "", ""},     // the warnings start above 0.9 Mg and 4 500 Mg
        {90, 0.5, 4600, "", "4600/0"}, {90, 0.5, 5000.5, "5000.5/0", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        Settings().LimitProduced = c.level;
        SetMass(hazardous, "produced_mass", c.hazardousMass);
        SetMass(other, "produced_mass", c.otherMass);
        EXPECT_EQ(Masses(AlertBF().ListStatutoryProductionExceeded()), QLatin1String(c.exceeded));
        EXPECT_EQ(Masses(AlertBF().ListStatutoryProductionWarnings()), QLatin1String(c.warnings));
    }
    // The loop ends with the level at 90, where 4000 Mg would stay below the 4500 Mg that start a
    // warning. At 50 the warning starts above 2500 Mg, so the refresh gives one alert for the
    // hazardous 1.2 Mg and one warning for the other waste.
    Settings().LimitProduced = 50;
    SetMass(hazardous, "produced_mass", 0.9);
    SetMass(other, "produced_mass", 4000);
    AlertBA().RefreshProductionAlerts();
    EXPECT_EQ(Texts(AlertBA().Alerts(akProductionLimit)),
              QStringList{
                  QStringLiteral("przekroczony ustawowy limit 1 Mg dla instalacji: Instalacja B; ewidencja: 1,2 Mg;")});
    EXPECT_EQ(Texts(AlertBA().Alerts(akProductionWarning)),
              QStringList{QStringLiteral("ustawowy limit 5000 Mg dla instalacji: Instalacja B ; ewidencja: 4000 Mg;")});
}

// In an installation with a production permit, a code the permit lacks.
TEST_F(AlertChecks, ACodeWithoutAPermitLineInAnInstallationWithLinesIsAnAlert)
{
    const int plant = Plant("Instalacja A");
    Line(PermitCode(Permit("2023-01-01"), kPaper, "2023-01-01"), 0, 0, plant, 0, 0, 10);
    Produced(Card(kPaper), "2024-02-01", 2, plant);
    // 3 Mg is far below the statutory 5000 Mg, yet it is reported: once an installation has
    // production lines, a code without a line counts as not permitted. The paper, with 2 of its 10
    // Mg, gives no alert.
    Produced(Card(kGlass), "2024-02-01", 3, plant);
    Reload();
    AlertBA().RefreshProductionAlerts();
    EXPECT_EQ(
        Texts(AlertBA().Alerts(akProductionLimit)),
        QStringList{QStringLiteral("brak decyzji dla kodu: 17 04 05 w instalacji: Instalacja A; ewidencja: 3 Mg;")});
}

// A code received before its collection permit starts (1 July) is reported
// with the mass of the first half; a code without any permit once, with its
// first interval's mass.
TEST_F(AlertChecks, CollectionWithoutAPermitIsReportedOnceWithTheFirstIntervalsMass)
{
    PermitCode(Permit("2024-07-01"), kPaper, "2024-07-01", "2091-08-25", true);
    const int paper = Card(kPaper);
    Received(paper, "2024-03-01", 2);
    // Received after the permit's start, so these 4 Mg are covered and the row for paper shows 2,
    // not 6.
    Received(paper, "2024-09-01", 4);
    const int glass = Card(kGlass);
    Received(glass, "2024-02-01", 1);
    // No permit covers this either, but the code is reported once with the 1 Mg of February; a sum
    // over the year would give 6/0.
    Received(glass, "2024-10-01", 5);
    Reload();
    EXPECT_EQ(Masses(AlertBF().ListCollectedWithoutPermit()), QStringLiteral("2/0 1/0"));
}

// Processing outside installations of one code and method under two decrees,
// neither allowed by a permit: one row.
TEST_F(AlertChecks, ProcessingOutsideInstallationsUnderTwoDecreesWithoutAPermitIsMerged)
{
    const int card = Card(kPaper);
    Processing(card, "2024-03-01", 2, 1, 0, kR3, 0, Decree());
    Processing(card, "2024-04-01", 3, 1, 0, kR3, 0, Decree());
    // The same code with a disposal method stays a row of its own, while the two R3 entries above
    // add up to 2 + 3 = 5 Mg although their decrees differ.
    Processing(card, "2024-05-01", 4, 1, 0, 0, kD10, Decree());
    Reload();
    EXPECT_EQ(Masses(AlertBF().ListOutsideProcessingWithoutDecision()), QStringLiteral("5/0 4/0"));
    AlertBA().RefreshProcessingAlerts();
    EXPECT_EQ(Texts(AlertBA().Alerts(akOutsideProcessingNoDecision)),
              (QStringList{QStringLiteral("kod: 15 01 01; metoda odzysku: R3; ewidencja: 5 Mg"),
                           QStringLiteral("kod: 15 01 01; metoda unieszkodliwiania: D10; ewidencja: 4 Mg")}));
}

// A deleted changing permit keeps its codes and lines live in their tables:
// its limits no longer count.
TEST_F(AlertChecks, ADeletedChangingPermitsLinesNoLongerCount)
{
    const int plant = Plant("Instalacja A");
    const int primary = Permit("2023-01-01");
    Line(PermitCode(primary, kPaper, "2023-01-01"), 1, 0, plant, kR12, 0, 10);
    const int changing = Permit("2024-01-01", "2091-08-25", primary);
    Line(PermitCode(changing, kGlass, "2024-01-01"), 1, 0, plant, kR12, 0, 5);
    Processing(Card(kGlass), "2024-03-01", 8, 0, plant, kR12, 0);
    Reload();
    // This first check proves that the changing permit's line is in force (8 Mg against 5), so the
    // empty list after the deletion can only come from the deletion.
    EXPECT_EQ(Masses(AlertBF().ListPlantProcessingExceeded()), QStringLiteral("8/5"));
    // Deleted through the service rather than by SQL, so the rows are left as the program leaves
    // them. The list of permits must then be loaded again.
    DecisionBF().DeleteDecision(changing);
    Reload();
    EXPECT_EQ(Masses(AlertBF().ListPlantProcessingExceeded()), QString());
}

// The storage limits of a chain in its year: a permit-level and a code-level
// limit, the register holding 6.5 Mg produced and 5 Mg received.
TEST_F(AlertChecks, StorageLimitsCompareTheRegisterWithTheLimitsOfTheYear)
{
    const int warehouse = Insert(QStringLiteral("INSERT INTO \"warehouse\" (\"id\", \"department_id\", \"name\", "
                                                "\"deleted\") VALUES ({id}, %1, 'Plac A', 0)")
                                     .arg(DepartmentId));
    const int permit = Permit("2023-01-01", "2025-12-31", 0, "DOŚ.7244.1");
    const int code = PermitCode(permit, kPaper, "2023-01-01", "2025-12-31");
    // `owner` is the column that ties the limit to a permit or to one of its codes; the other
    // column is not set. A null `to` is stored as NULL, a limit without an end.
    const auto limit = [&](const QString &owner, int id, double year, double temporary, const char *to) {
        Insert(QStringLiteral("INSERT INTO \"decision_warehouse\" (\"id\", \"%1\", \"warehouse_id\", \"year_limit\", "
                              "\"temporary_limit\", \"date_from\", \"date_to\", \"deleted\") VALUES ({id}, %2, %3, "
                              "%4, %5, '2023-01-01', %6, 0)")
                   .arg(owner)
                   .arg(id)
                   .arg(warehouse)
                   .arg(year)
                   .arg(temporary)
                   .arg(to ? QStringLiteral("'%1'").arg(QLatin1String(to)) : QStringLiteral("NULL")));
    };
    limit(QStringLiteral("decision_id"), permit, 10, 0, nullptr); // no end: open
    limit(QStringLiteral("decision_code_id"), code, 5, 2.5, "2025-12-31");
    const int card = Card(kPaper);
    // Both entries count towards each limit: 6.5 + 5 = 11.5 Mg, which is above the permit's 10 Mg,
    // the code's 5 Mg and its temporary 2.5 Mg.
    Entry(card, 1, "2024-03-01", QStringLiteral("\"produced_mass\"=6.5"));
    Entry(card, 9, "2024-04-01", QStringLiteral("\"received_mass\"=5"));
    Reload();
    TAlertBA &alerts = AlertBA();
    alerts.RefreshDecisionYearLimit();
    alerts.RefreshCodeYearLimit();
    alerts.RefreshDecisionTemporaryLimit();
    alerts.RefreshCodeTemporaryLimit();
    EXPECT_EQ(Texts(alerts.Alerts(akDecisionYearLimit)),
              QStringList{QStringLiteral("decyzja: DOŚ.7244.1; decyzja: 10 Mg; ewidencja: 11,5 Mg")});
    EXPECT_EQ(
        Texts(alerts.Alerts(akCodeYearLimit)),
        QStringList{QStringLiteral("decyzja: DOŚ.7244.1; kod odpadu: 15 01 01; decyzja: 5 Mg; ewidencja: 11,5 Mg")});
    // The permit's temporary limit was entered as 0, and that means no limit: the 11.5 Mg give no
    // alert. A yearly limit of 0 works the other way, as the next test shows.
    EXPECT_TRUE(alerts.Alerts(akDecisionTemporaryLimit).empty());
    EXPECT_EQ(
        Texts(alerts.Alerts(akCodeTemporaryLimit)),
        QStringList{QStringLiteral("decyzja: DOŚ.7244.1; kod odpadu: 15 01 01; decyzja: 2,5 Mg; ewidencja: 11,5 Mg")});

    // Without the option the three lists are emptied.
    Settings().ShowAlertPlantProcessing = false;
    // The lists were filled just before, so the refresh has to clear them and not merely skip its
    // work. The permit's temporary limit is not repeated, as its list was empty already.
    alerts.RefreshDecisionYearLimit();
    alerts.RefreshCodeYearLimit();
    alerts.RefreshCodeTemporaryLimit();
    EXPECT_TRUE(alerts.Alerts(akDecisionYearLimit).empty() && alerts.Alerts(akCodeYearLimit).empty() &&
                alerts.Alerts(akCodeTemporaryLimit).empty());
}

// Without permit-level storage limits the permit's yearly limit is 0: any
// mass produced or received is reported.
TEST_F(AlertChecks, APermitWithoutPermitLevelLimitsReportsEveryMass)
{
    Permit("2024-03-01", "2091-08-25", 0, "OŚ.9");
    const int card = Card(kPaper);
    Entry(card, 1, "2024-02-01", QStringLiteral("\"produced_mass\"=7")); // before the permit
    Entry(card, 1, "2024-05-01", QStringLiteral("\"produced_mass\"=3"));
    Reload();
    // The 7 Mg of February lie before the permit's start on 1 March and are left out; otherwise
    // the row would read 10/0.
    EXPECT_EQ(Masses(AlertBF().ListDecisionYearLimitExceeded()), QStringLiteral("3/0"));
}

// ================================================================ lists, counter and tree

// Twelve codes on cards without an opening stock at the end of a year: the
// count, the notice when it grows, the tree.
TEST_F(AlertChecks, TheCounterTellsOfEveryGrowthAndTheTreeListsEachKindWithItsCount)
{
    TAlertBA &alerts = AlertBA();
    alerts.RefreshAllAlerts();
    // The baseline for all later counts: an alert raised by the supplied data itself would shift
    // each of them, so the test stops here and prints the texts.
    ASSERT_EQ(counts.back(), 0) << Texts(alerts.Alerts(akMissingOpeningStock)).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(tree.empty());
    EXPECT_TRUE(hints.isEmpty());

    std::vector<int> codes;
    // Thirteen different codes: twelve for the first growth and one for the second. ROWS counts
    // from 1 and takes a single row here, hence i + 1; the fixed order keeps the codes distinct.
    for (int i = 0; i < 13; ++i)
        codes.push_back(int(
            db.Scalar(QStringLiteral("SELECT \"id\" FROM \"wastecode\" WHERE \"level\"=2 ORDER BY \"id\" ROWS %1 TO %1")
                          .arg(i + 1))));
    for (int i = 0; i < 12; ++i)
        Card(codes[std::size_t(i)]);
    alerts.RefreshAllAlerts();
    EXPECT_EQ(counts.back(), 12);
    // The count went from 0 to 12 in one refresh, and that gives one notice, not one for each
    // alert.
    EXPECT_EQ(hints, QStringList{QStringLiteral("Wykryto niezgodność")});
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0].Title, QStringLiteral("Brak początkowego stanu magazynowego dla kodu (12):"));
    EXPECT_EQ(tree[0].Texts.size(), 12);
    EXPECT_TRUE(tree[0].Texts[0].startsWith(QStringLiteral("Kod odpadu ")));

    alerts.RefreshAllAlerts();
    EXPECT_EQ(counts.back(), 12);
    EXPECT_EQ(hints.size(), 1); // the same count: no notice
    Card(codes[12]);
    alerts.RefreshAllAlerts();
    EXPECT_EQ(counts.back(), 13);
    EXPECT_EQ(hints.size(), 2);

    // An opening stock on 31 December of a year from 2020 on is what the check asks for.
    Balance(codes[0], "2023-12-31", 0);
    // A stock of 30 June does not satisfy the check, so only codes[0] leaves the list: 13 - 1 =
    // 12. The 0 Mg entered for codes[0] is enough, as the check asks whether a stock exists, not
    // how large it is.
    Balance(codes[1], "2023-06-30", 0);
    alerts.RefreshAllAlerts();
    EXPECT_EQ(counts.back(), 12);
}

// Two codes received without a collection permit: one node with both.
TEST_F(AlertChecks, TheTreeShowsTheKindsTitleWithItsCountAndAChildPerAlert)
{
    for (int code : {kPaper, kGlass}) {
        const int card = Card(code);
        Received(card, "2024-03-01", 1);
        // Without this stock each card would also raise the alert for a missing opening stock, and
        // the tree would have a second node.
        Balance(code, "2023-12-31", 0);
    }
    AlertBA().RefreshAllAlerts();
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0].Title, QStringLiteral("Zbierasz odpady bez zezwolenia (2):"));
    EXPECT_EQ(tree[0].Texts, (QStringList{QStringLiteral("kod: 15 01 01"), QStringLiteral("kod: 17 04 05")}));
}

// Turning the processing alerts off empties their kinds; 2012 has no
// production alerts whatever the settings.
TEST_F(AlertChecks, SettingsAndTheYearDecideWhichKindsAreFilled)
{
    const int plant = Plant("Instalacja A");
    // The permit starts in 2012 so that it covers both the current year and the older years used
    // below. Its line is for processing only, so production in this installation falls under the
    // statutory limits.
    Line(PermitCode(Permit("2012-01-01"), kPaper, "2012-01-01"), 1, 0, plant, kR12, 0, 1);
    const int card = Card(kPaper);
    Processing(card, "2024-03-01", 5, 0, plant, kR12, 0);
    Processing(card, "2024-03-01", 5, 0, plant, kR3, 0); // no permit line
    Processing(card, "2024-03-01", 5, 1, 0, kR3, 0, Decree());
    // Keeps the missing opening stock out of the count, which must drop to 0 once the processing
    // alerts are turned off.
    Balance(kPaper, "2023-12-31", 0);
    AlertBA().RefreshAllAlerts();
    EXPECT_EQ(AlertBA().Alerts(akPlantProcessingLimit).size(), 1u);
    EXPECT_EQ(AlertBA().Alerts(akPlantProcessingNoDecision).size(), 1u);
    EXPECT_EQ(AlertBA().Alerts(akOutsideProcessingNoDecision).size(), 1u);

    Settings().ShowAlertPlantProcessing = false;
    AlertBA().RefreshProcessingAlerts();
    for (TAlertKind kind : {akProcessingProductionLimit, akProcessingProductionWarning, akPlantProcessingLimit,
                            akPlantProcessingNoDecision, akOutsideProcessingLimit, akOutsideProcessingNoDecision})
        EXPECT_TRUE(AlertBA().Alerts(kind).empty()) << kind;
    EXPECT_EQ(counts.back(), 0);

    // 2012: the production kinds stay empty, also for a production above 5 000 Mg.
    UsePeriod("2012");
    // Inserted after the switch, so the card belongs to 2012.
    const int old = Card(kGlass);
    Produced(old, "2012-05-01", 6000, plant);
    AlertBA().RefreshAllAlerts();
    EXPECT_TRUE(AlertBA().Alerts(akProductionLimit).empty());
    EXPECT_TRUE(AlertBA().Alerts(akProductionWarning).empty());
    UsePeriod("2013");
    // The same code, mass and installation as in 2012, with only the year changed: 6000 Mg exceeds
    // 5000 Mg and is now reported. The processing alerts are still turned off, so that option does
    // not affect the production kinds.
    Produced(Card(kGlass), "2013-05-01", 6000, plant);
    AlertBA().RefreshAllAlerts();
    EXPECT_EQ(AlertBA().Alerts(akProductionLimit).size(), 1u);
}

// The openings of a code's cards against the stock on 31 December of the
// year before plus the previous year's entries dated after its end.
TEST_F(AlertChecks, OpeningsThatAgreeWithTheStockWithinAToleranceGiveNoDifference)
{
    // The expected opening is 4 + 1 = 5 Mg: the 2 Mg of May are already part of the stock of 31
    // December, while the 1 Mg dated 5 January is not and has to be added.
    Balance(kPaper, "2023-12-31", 4);
    UsePeriod("2023");
    const int old = Card(kPaper);
    Received(old, "2023-05-01", 2);       // before the stock of 31 December
    Received(old, "2024-01-05 08:00", 1); // on the year's card, dated after its end
    UsePeriod("2024");
    // Off by 0.000005 Mg, which the check tolerates; the 5.001 Mg set below is off by 0.001 Mg and
    // is reported.
    const int card = Card(kPaper, 5.000005);
    TAlertBA &alerts = AlertBA();
    alerts.RefreshOpeningStockDifference();
    EXPECT_TRUE(alerts.Alerts(akOpeningStockDifference).empty());
    db.Execute(QStringLiteral("UPDATE \"keo\" SET \"initial_mass\"=5.001 WHERE \"id\"=%1").arg(card));
    alerts.RefreshOpeningStockDifference();
    EXPECT_EQ(Texts(alerts.Alerts(akOpeningStockDifference)), QStringList{QStringLiteral("Kod odpadu 15 01 01")});
    // The difference stays while the context does; another year's refresh drops it.
    alerts.RefreshAllAlerts();
    // RefreshAllAlerts keeps the result of the separate RefreshOpeningStockDifference as long as
    // the period is the same.
    EXPECT_EQ(alerts.Alerts(akOpeningStockDifference).size(), 1u);
    UsePeriod("2023");
    alerts.RefreshAllAlerts();
    EXPECT_TRUE(alerts.Alerts(akOpeningStockDifference).empty());
}
