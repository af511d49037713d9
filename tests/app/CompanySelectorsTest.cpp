/*
 * Runs the program's main window on a test database and checks what its company, department and
 * period selectors list, which entry becomes current and what is written back on closing. SetUp
 * installs the program layers and the database and adds a second company with departments and a
 * user of limited rights; the tests then start the window, pick entries through the selectors and
 * read the result from WorkingContext or by SQL. The context, the current user and the cached
 * lists outlive a window, so TearDown resets them. Rows, settings and the login flag are written
 * before Start.
 */
#include "StartupFixture.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CompanyServicesUnit.h"
#include "ContextSelectorsUnit.h"
#include "ContrahentBFUnit.h"
#include "KeoServicesUnit.h"
#include "NavigationUnit.h"
#include "ProgramStart.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

// The entries the selector's list shows.
QStringList ShownEntries(const TContextComboBox *combo)
{
    QStringList entries = ComboEntries(combo);
    // The walk goes from the last index down, so a removal does not shift the entries still to be
    // checked. With Beta and the sample company listed and the second one hidden, index 1 goes and
    // Beta remains.
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->IsItemHidden(i))
            entries.removeAt(i);
    return entries;
}

// The real main window with the program's own company layer on a database
// holding the sample company and a second one, each with departments, and a
// user who may work in one department of the second company.
class CompanySelectorsTest : public StartupTest
{
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        InstallProgramLayers();
        InstallDatabase(TDatabaseTemplate::Upgraded());
        // The rows with "deleted" -1 (Usunięta and Dawny) must stay out of the lists expected
        // below. Zakład is the default of company 7001, while jan has no permission for all units
        // and a single row for Baza, so the default department is one he may not use.
        Execute({QStringLiteral(R"(INSERT INTO "company" ("id", "shortname", "default", "deleted") )"
                                R"(VALUES (7001, 'Beta', 0, 0))"),
                 QStringLiteral(R"(INSERT INTO "company" ("id", "shortname", "default", "deleted") )"
                                R"(VALUES (7002, 'Usunięta', 0, -1))"),
                 QStringLiteral(R"(INSERT INTO "department" ("id", "company_id", "name", "default", "deleted") )"
                                R"(VALUES (7011, 7001, 'Zakład', -1, 0))"),
                 QStringLiteral(R"(INSERT INTO "department" ("id", "company_id", "name", "default", "deleted") )"
                                R"(VALUES (7012, 7001, 'Baza', 0, 0))"),
                 QStringLiteral(R"(INSERT INTO "department" ("id", "company_id", "name", "default", "deleted") )"
                                R"(VALUES (7013, 7001, 'Dawny', 0, -1))"),
                 QStringLiteral(R"(INSERT INTO "user" ("id", "login", "password", "deleted", "all_unit_permission", )"
                                R"("kpo_permission", "keo_permission") VALUES (7101, 'jan', '%1', 0, 0, -1, -1))")
                     .arg(PasswordDigest(QStringLiteral("tajne"))),
                 QStringLiteral(R"(INSERT INTO "user_permission" ("id", "user_id", "company_id", "department_id", )"
                                R"("deleted") VALUES (7201, 7101, 7001, 7012, 0))")});
        // Read from the installed database instead of being written out here, so the expectations
        // follow whatever names the sample rows hold.
        sampleName = Text(QStringLiteral(R"(SELECT "shortname" FROM "company" WHERE "id" = 199998)"));
        sampleDepartment = Text(QStringLiteral(R"(SELECT "name" FROM "department" WHERE "id" = 199999)"));
    }

    void TearDown() override
    {
        StartupTest::TearDown();
        // These services, lists and values are reached through free functions and are not members
        // of the fixture; left alone, the next test could begin with company 7001 or the user jan
        // still current.
        UninstallCompanyServices();
        UninstallContrahentServices();
        UninstallKeoServices();
        ClearCachedLists();
        WorkingContext() = TWorkingContext{};
        CurrentUser() = nullptr;
    }

    TContextSelectors &Selectors() { return *form->Selectors(); }

    QString sampleName;
    QString sampleDepartment;
};

TEST_F(CompanySelectorsTest, TheSelectorsListTheCompaniesDepartmentsAndPeriodsOfTheDatabase)
{
    Start();
    ASSERT_NE(WorkingContext().CurrentCompany, nullptr);
    EXPECT_EQ(WorkingContext().CurrentCompany->Id, 199998) << "the company marked as default";
    // Beta comes first though the sample company is the current one, and Pick(0) below depends on
    // this order.
    EXPECT_EQ(ComboEntries(Selectors().CompanyComboBox), QStringList({QStringLiteral("Beta"), sampleName}));
    EXPECT_EQ(ComboEntries(Selectors().DepartmentComboBox), QStringList({sampleDepartment}));
    const QStringList periods = ComboEntries(Selectors().PeriodComboBox);
    EXPECT_TRUE(periods.contains(QStringLiteral("2009")));
    EXPECT_TRUE(periods.contains(QStringLiteral("2026")));

    Selectors().CompanyComboBox->Pick(0);
    EXPECT_EQ(WorkingContext().CurrentCompany->Id, 7001);
    // Picking the company fills the department list again. Zakład becomes current from index 1, so
    // the default flag decides and not the place in the list.
    EXPECT_EQ(ComboEntries(Selectors().DepartmentComboBox),
              QStringList({QStringLiteral("Baza"), QStringLiteral("Zakład")}));
    ASSERT_NE(WorkingContext().CurrentDepartment, nullptr);
    EXPECT_EQ(WorkingContext().CurrentDepartment->Id, 7011) << "the company's default department";

    // Closing makes the last context the database's defaults.
    Selectors().DepartmentComboBox->Pick(0);
    Stop();
    // Index 0 was Baza, so 7001 and 7012 now hold -1 while their predecessors 199998 and 7011 hold
    // 0. The flags are read after Stop because closing is what writes them.
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT "default" FROM "company" WHERE "id" = 7001)")), -1);
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT "default" FROM "company" WHERE "id" = 199998)")), 0);
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT "default" FROM "department" WHERE "id" = 7012)")), -1);
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT "default" FROM "department" WHERE "id" = 7011)")), 0);
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT "default" FROM "department" WHERE "id" = 199999)")), -1)
        << "another company's department keeps its flag";
}

TEST_F(CompanySelectorsTest, AfterALoginTheUserSeesOnlyWhatThePermissionsAllow)
{
    // Set before Start, so that the window comes up waiting for a login.
    Execute({QStringLiteral(R"(UPDATE "version_info" SET "require_login"=-1)")});
    Start();
    LogIn(QStringLiteral("jan"), QStringLiteral("tajne"));
    ASSERT_NE(CurrentUser(), nullptr);

    EXPECT_EQ(WorkingContext().CurrentCompany, nullptr) << "the default company is not permitted";
    TContextComboBox *company = Selectors().CompanyComboBox;
    // An entry that is not permitted is hidden and not removed, so both companies still count here
    // and Beta keeps index 0 for the Pick below.
    EXPECT_EQ(ComboEntries(company), QStringList({QStringLiteral("Beta"), sampleName}));
    EXPECT_EQ(ShownEntries(company), QStringList({QStringLiteral("Beta")}));

    company->Pick(0);
    EXPECT_EQ(WorkingContext().CurrentCompany->Id, 7001);
    // No other department is taken in place of the forbidden default, even though Baza is
    // permitted; the user has to choose, so the selector must stay enabled.
    EXPECT_EQ(WorkingContext().CurrentDepartment, nullptr) << "the default department is not permitted";
    TContextComboBox *department = Selectors().DepartmentComboBox;
    EXPECT_EQ(ShownEntries(department), QStringList({QStringLiteral("Baza")}));
    EXPECT_TRUE(department->isEnabled());
}

} // namespace

// The database holds periods up to 2030; the program keeps the years 2009 to
// 2026 (the fee screens refuse the others) and offers the calendar's year
// besides. Only these are offered; a later year still current from the last
// session stays shown.
TEST_F(CompanySelectorsTest, TheYearListOffersTheYearsTheProgramKeeps)
{
    // The upper end moves with the clock: a run in 2025 still expects 2026, a run in 2028 expects
    // 2028.
    const int lastOffered = std::max(2026, QDate::currentDate().year());
    QStringList kept;
    for (int year = 2009; year <= lastOffered; ++year)
        kept << QString::number(year);

    struct TCase
    {
        QString year; // of the last session
        QStringList shown;
    };
    std::vector<TCase> cases = {{QStringLiteral("2019"), kept}};
    // Once the calendar reaches 2030 that year is already in the kept list, and this case would
    // expect it twice.
    if (lastOffered < 2030) // the last period the database holds
        cases.push_back({QStringLiteral("2030"), kept + QStringList{QStringLiteral("2030")}});
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.year.toStdString());
        // The settings name the period by its id, so the id is looked up by the year's name.
        const QString period =
            Text(QStringLiteral(R"(SELECT "id" FROM "period" WHERE "period_name"='%1')").arg(c.year));
        WriteSettings(
            QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=199999\r\nPeriod=%1\r\n").arg(period));
        Start();
        TContextComboBox *years = Selectors().PeriodComboBox;
        EXPECT_EQ(years->currentText(), c.year);
        ASSERT_NE(WorkingContext().CurrentPeriod, nullptr);
        EXPECT_EQ(WorkingContext().CurrentPeriod->period_name.text(), c.year);
        EXPECT_EQ(ShownEntries(years), c.shown);
        // The window is closed within the loop, so that the next case starts a new one from its
        // own settings.
        Stop();
    }
}
