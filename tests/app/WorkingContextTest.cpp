/*
 * Drives the selectors of the main window's top bar and checks the working context they set:
 * company, department, period and half-year. The companies and departments come from lists in
 * memory through the cached list loaders, while the periods come from a database made from the
 * upgraded template. The replaced context services only add a line to a shared list of calls, so a
 * test can compare which of them ran and in what order. A test usually writes the stored defaults,
 * starts the program, acts on a combo box, and then compares WorkingContext() with what the
 * widgets show.
 */
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "StartupFixture.h"

#include "BeansUtils.h"
#include "ContextSelectorsUnit.h"
#include "IniFile.h"
#include "MenuUtils.h"
#include "NavigationUnit.h"
#include "TopMenuUnit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

TCompanyPtr NewCompany(int id, const QString &shortname, bool isDefault = false)
{
    auto company = std::make_shared<TCompany>();
    company->Id = id;
    company->shortname = shortname;
    company->default_ = isDefault;
    return company;
}

TDepartmentPtr NewDepartment(int id, const QString &name, bool isDefault = false)
{
    auto department = std::make_shared<TDepartment>();
    department->Id = id;
    department->name = name;
    department->default_ = isDefault;
    return department;
}

// Two companies, the first with two departments: the company layer's lists
// stand in memory.
class WorkingContextTest : public StartupTest
{
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        // Given out of alphabetical order on purpose: the selector sorts by short name, so Alfa
        // (9001) is item 0 and Beta (9002) item 1, and the tests' Pick(0) means Alfa.
        companies = {NewCompany(9002, QStringLiteral("Beta"), true), NewCompany(9001, QStringLiteral("Alfa"))};
        // Biuro (9012) is second here but item 0 in the sorted selector. It also carries the
        // default flag, so a test that ends on Magazyn (9011) shows that the flag was not what
        // decided.
        departments = {NewDepartment(9011, QStringLiteral("Magazyn")),
                       NewDepartment(9012, QStringLiteral("Biuro"), true)};
        // The loaders read the fixture's members when they are called, so a test may extend a list
        // later and see the change after ReloadCachedList.
        RegisterCachedListLoader<TCompany>(
            clkCompanies, [this](const TWorkingContext &, int, const TCompanyList &) { return companies; });
        RegisterCachedListLoader<TDepartment>(
            clkDepartments, [this](const TWorkingContext &context, int, const TDepartmentList &) {
                // Only Alfa has departments. For Beta, or with no current company, the list is
                // empty, which is how the tests reach a context without a department.
                return context.CurrentCompany && context.CurrentCompany->Id == 9001 ? departments : TDepartmentList();
            });
        TContextServices &services = ContextServices();
        // The services do no work of their own here; the order of the lines in calls is what the
        // tests compare.
        services.LoadCompany = [this](TCompany &company) { calls << QStringLiteral("company %1").arg(company.Id); };
        services.LoadDepartment = [this](TDepartment &department) {
            calls << QStringLiteral("department %1").arg(department.Id);
        };
        services.RefreshAllAlerts = [this] { calls << QStringLiteral("alerts"); };
        services.StoreDefaultSelection = [this](int company, int department, int period) {
            calls << QStringLiteral("defaults %1 %2 %3").arg(company).arg(department).arg(period);
        };
        InstallDatabase(TDatabaseTemplate::Upgraded());
        // The tests speak of years, but the settings and the context hold period ids, so the ids
        // are looked up once in the freshly installed database.
        for (int year : {2012, 2013, 2019, 2020})
            periodIds[year] =
                int(Number(QStringLiteral(R"(SELECT "id" FROM "period" WHERE "period_name"='%1')").arg(year)));
    }

    // The loaders hold the address of this fixture. Clearing them keeps a later test from calling
    // into a destroyed object, and it is done last so that they still answer while the base class
    // shuts down.
    void TearDown() override
    {
        StartupTest::TearDown();
        RegisterCachedListLoader<TCompany>(clkCompanies, nullptr);
        RegisterCachedListLoader<TDepartment>(clkDepartments, nullptr);
    }

    // Writes the selection an earlier session would have left, then starts the program. A year
    // missing from periodIds, such as 0, is written as period id 0, which stands for "no period
    // named".
    void StartWithDefaults(int company, int department, int year)
    {
        WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=%1\r\nDepartment=%2\r\nPeriod=%3\r\n")
                          .arg(company)
                          .arg(department)
                          .arg(periodIds.value(year)));
        Start();
    }

    TContextSelectors &Selectors() { return *form->Selectors(); }
    // Looks the year up by its text, so a test does not depend on the order of the periods in the
    // list.
    void PickPeriod(int year)
    {
        TContextComboBox *combo = Selectors().PeriodComboBox;
        combo->Pick(combo->findText(QString::number(year)));
    }
    int MainPanel() { return form->Navigator().CurrentMainPanel(); }
    // Opens a section of the top menu and clicks the button with the given caption. If no caption
    // matches, nothing is clicked and nothing fails here, so the callers assert the main panel
    // afterwards.
    void ShowFromMenu(int section, const QString &caption)
    {
        form->TopMenuClick(section);
        for (QPushButton *button : form->Menus().Menu(section)->Buttons)
            if (button->text() == caption)
                button->click();
    }

    TCompanyList companies;
    TDepartmentList departments;
    // Year to period id, filled in SetUp.
    QMap<int, int> periodIds;
    // The service calls in the order they came. Tests clear it after the start to compare only
    // what their own action caused.
    QStringList calls;
};

} // namespace

TEST_F(WorkingContextTest, TheStartTakesTheContextOfTheLastClose)
{
    StartWithDefaults(9001, 9011, 2019);

    const TWorkingContext &context = WorkingContext();
    ASSERT_NE(context.CurrentCompany, nullptr);
    EXPECT_EQ(context.CurrentCompany->Id, 9001);
    ASSERT_NE(context.CurrentDepartment, nullptr);
    // 9011 is not the department flagged as default, so the stored selection has won over the
    // flag.
    EXPECT_EQ(context.CurrentDepartment->Id, 9011);
    ASSERT_NE(context.CurrentPeriod, nullptr);
    EXPECT_EQ(context.CurrentPeriod->Id, periodIds[2019]);

    EXPECT_EQ(ComboEntries(Selectors().CompanyComboBox), QStringList({"Alfa", "Beta"})) << "sorted by short name";
    EXPECT_EQ(Selectors().CompanyComboBox->currentText(), "Alfa");
    EXPECT_EQ(ComboEntries(Selectors().DepartmentComboBox), QStringList({"Biuro", "Magazyn"}));
    EXPECT_EQ(Selectors().DepartmentComboBox->currentText(), "Magazyn");
    EXPECT_EQ(Selectors().PeriodComboBox->currentText(), "2019");
    EXPECT_TRUE(Selectors().PeriodComboBox->isEnabled());
    // Each record is loaded once, the company before its department, and the alerts are refreshed
    // once, after both.
    EXPECT_EQ(calls, QStringList({"company 9001", "department 9011", "alerts"}));
    EXPECT_TRUE(form->Menus().AllButtons().first()->isEnabled()) << "a department opens the menus";
}

// Each selector of the top bar shows the arrow of its drop-down list: some
// pixels of the drop-down part differ from its background.
TEST_F(WorkingContextTest, TheSelectorsShowTheArrowOfTheirLists)
{
    StartWithDefaults(9001, 9011, 2019);
    for (QComboBox *selector : {static_cast<QComboBox *>(Selectors().CompanyComboBox),
                                static_cast<QComboBox *>(Selectors().DepartmentComboBox),
                                static_cast<QComboBox *>(Selectors().PeriodComboBox)}) {
        const QImage picture = selector->grab().toImage();
        // The sample point and the scan keep off the two outermost pixels at the right, top and
        // bottom, where a frame would count as a mark.
        const int right = picture.width() - 3;
        const QColor background = picture.pixelColor(right, 2);
        int marked = 0;
        // Twelve columns are scanned, from width - 14 to width - 3: in a picture 100 pixels wide,
        // x runs from 86 to 97. Six differing pixels are enough, so the exact shape of the arrow
        // is left open.
        for (int x = picture.width() - 14; x <= right; ++x)
            for (int y = 2; y < picture.height() - 2; ++y)
                if (picture.pixelColor(x, y) != background)
                    ++marked;
        EXPECT_GE(marked, 6) << selector->currentText().toStdString();
    }
}

TEST_F(WorkingContextTest, DefaultsNamingNothingFallBackToTheDefaultFlags)
{
    // No company 9005: the company marked as default, which has no departments.
    StartWithDefaults(9005, 0, 0);
    ASSERT_NE(WorkingContext().CurrentCompany, nullptr);
    EXPECT_EQ(WorkingContext().CurrentCompany->Id, 9002);
    EXPECT_EQ(WorkingContext().CurrentDepartment, nullptr);
    // An empty list shows one entry telling so, in a disabled selector, instead of an empty box.
    EXPECT_EQ(ComboEntries(Selectors().DepartmentComboBox), QStringList({"Brak oddziałów w bazie"}));
    EXPECT_FALSE(Selectors().DepartmentComboBox->isEnabled());
    // Without a department the period cannot be changed, although the context still holds one.
    EXPECT_FALSE(Selectors().PeriodComboBox->isEnabled());
    ASSERT_NE(WorkingContext().CurrentPeriod, nullptr) << "the period marked as default";
}

TEST_F(WorkingContextTest, ChangingTheCompanyTakesItsDefaultDepartment)
{
    StartWithDefaults(9002, 0, 2019);
    // Drops the lines of the start, so that the comparison below covers the switch alone.
    calls.clear();
    Selectors().CompanyComboBox->Pick(0); // Alfa

    EXPECT_EQ(WorkingContext().CurrentCompany->Id, 9001);
    ASSERT_NE(WorkingContext().CurrentDepartment, nullptr);
    EXPECT_EQ(WorkingContext().CurrentDepartment->Id, 9012) << "the department marked as default";
    EXPECT_EQ(Selectors().DepartmentComboBox->currentText(), "Biuro");
    EXPECT_EQ(calls, QStringList({"company 9001", "department 9012", "alerts"}));
    EXPECT_TRUE(Selectors().CompanyComboBox->isEnabled());
    EXPECT_TRUE(form->TopMenu()->isEnabled());
    EXPECT_FALSE(Selectors().SelectionPending());

    calls.clear();
    // Item 0 is already current, so neither the records nor the alerts may be loaded again.
    Selectors().CompanyComboBox->Pick(0);
    EXPECT_TRUE(calls.isEmpty()) << "picking the current company changes nothing";
}

TEST_F(WorkingContextTest, KeysOverAClosedSelectorOpenItsListAndCommitOnlyOnEnter)
{
    StartWithDefaults(9001, 9011, 2019);
    TContextComboBox *combo = Selectors().CompanyComboBox;
    // Sends the key straight to the widget and returns once it is handled, so the result can be
    // checked on the next line without an event loop.
    const auto press = [](QWidget *target, int key, const QString &text = {}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &event);
    };
    // On a closed plain QComboBox, keys like these can change the current item at once. Here that
    // would switch the company by accident, so they may only open the list.
    const std::pair<int, QString> keys[] = {
        {Qt::Key_Down, {}},
        {Qt::Key_Up, {}},
        {Qt::Key_PageDown, {}},
        {Qt::Key_End, {}},
        {Qt::Key_B, QStringLiteral("b")},
    };
    for (const auto &[key, text] : keys) {
        calls.clear();
        press(combo, key, text);
        EXPECT_EQ(WorkingContext().CurrentCompany->Id, 9001) << key;
        EXPECT_EQ(combo->currentText(), "Alfa") << key;
        EXPECT_TRUE(calls.isEmpty()) << key << ": " << calls.join(", ").toStdString();
        EXPECT_TRUE(combo->view()->isVisible()) << key << ": the list opens";
        // Closes the list again, so that the next key also meets a closed selector.
        combo->hidePopup();
    }

    // In the open list the keys move freely; Enter picks and commits.
    calls.clear();
    // The first Down only opens the list on Alfa, the second moves to Beta inside it, and Return
    // commits: 9001 becomes 9002.
    press(combo, Qt::Key_Down);
    press(combo->view(), Qt::Key_Down);
    EXPECT_TRUE(calls.isEmpty());
    press(combo->view(), Qt::Key_Return);
    EXPECT_EQ(WorkingContext().CurrentCompany->Id, 9002);
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(calls.value(0), "company 9002");
}

TEST_F(WorkingContextTest, APeriodChangeKeepsTheUserOnTheListOfItsFamily)
{
    StartWithDefaults(9001, 9011, 2019);
    ShowFromMenu(1, QStringLiteral("Karty ewidencji odpadów"));
    ASSERT_EQ(MainPanel(), 9);

    // The same kind of list is panel 9 in 2019 and panel 462 in 2020, so the change of period has
    // to swap the panels, and swap them back for 2019.
    PickPeriod(2020);
    EXPECT_EQ(MainPanel(), 462);
    EXPECT_EQ(WorkingContext().CurrentPeriod->Id, periodIds[2020]);
    PickPeriod(2019);
    EXPECT_EQ(MainPanel(), 9);
}

TEST_F(WorkingContextTest, ADepartmentChangeTakesAnEditorBackToItsList)
{
    StartWithDefaults(9001, 9011, 2020);
    form->TopMenuClick(1);
    form->OpenMainPanel(89);
    calls.clear();

    Selectors().DepartmentComboBox->Pick(0); // Biuro
    EXPECT_EQ(WorkingContext().CurrentDepartment->Id, 9012);
    // The open panel 89 does not survive the change of department; the user lands on the list that
    // belongs to 2020.
    EXPECT_EQ(MainPanel(), 462);
    // The company stays the same and is not loaded again.
    EXPECT_EQ(calls, QStringList({"department 9012", "alerts"}));
}

TEST_F(WorkingContextTest, TheHalfYearSelectorBelongsToTheFeeScreensOfTheHalfYearlyYears)
{
    StartWithDefaults(9001, 9011, 2012);
    ShowFromMenu(9, QStringLiteral("Pojazdy"));
    ASSERT_EQ(MainPanel(), 29);
    EXPECT_FALSE(Selectors().SemesterComboBox->isHidden());
    Selectors().SemesterComboBox->Pick(1);
    EXPECT_EQ(WorkingContext().CurrentSemester, 1);
    EXPECT_EQ(MainPanel(), 29) << "the screen is shown again for the other half-year";

    // Leaving for a year without half-years hides the selector and also sets the half-year back to
    // 0, so the 1 picked before does not linger unseen in the context.
    PickPeriod(2013);
    EXPECT_TRUE(Selectors().SemesterComboBox->isHidden());
    EXPECT_EQ(WorkingContext().CurrentSemester, 0);
    EXPECT_EQ(Selectors().SemesterComboBox->currentIndex(), 0);

    PickPeriod(2012);
    // 2012 alone is not enough: away from the fee screens the selector is hidden in that year too.
    form->OpenMainPanel(0);
    EXPECT_TRUE(Selectors().SemesterComboBox->isHidden()) << "only on the fee screens";
}

TEST_F(WorkingContextTest, TheChooserButtonsAppearForLongLists)
{
    StartWithDefaults(9001, 9011, 2019);
    EXPECT_TRUE(Selectors().CompanyChoise->isHidden());
    // Two companies show no chooser button and five do; the test does not fix the exact limit
    // between them.
    for (int id = 9003; id <= 9005; ++id)
        companies.push_back(NewCompany(id, QStringLiteral("Firma %1").arg(id)));
    // The order matters: the cached list is read anew from the fixture first, and only then is the
    // selector rebuilt from it.
    ReloadCachedList(clkCompanies);
    form->Selectors()->RefreshCompanyComboBox();
    EXPECT_TRUE(Selectors().CompanyChoise->isVisible()) << "5 companies";

    EXPECT_TRUE(Selectors().DepartmentChoise->isHidden());
    for (int id = 9013; id <= 9015; ++id)
        departments.push_back(NewDepartment(id, QStringLiteral("Oddział %1").arg(id)));
    ReloadCachedList(clkDepartments);
    form->Selectors()->RefreshDepartmentComboBox(true);
    EXPECT_TRUE(Selectors().DepartmentChoise->isVisible()) << "5 departments";
}

TEST_F(WorkingContextTest, ClosingStoresTheContextForTheNextStart)
{
    StartWithDefaults(9001, 9011, 2019);
    Selectors().DepartmentComboBox->Pick(0); // Biuro
    PickPeriod(2020);
    calls.clear();
    // The settings file is written while the program closes, so it can be read only after this.
    Stop();

    const TIniFile ini(folder.Path(QStringLiteral("tavorin.ini")));
    EXPECT_EQ(ini.ReadInteger("DefaultCDP", "Company", 0), 9001);
    EXPECT_EQ(ini.ReadInteger("DefaultCDP", "Department", 0), 9012);
    EXPECT_EQ(ini.ReadInteger("DefaultCDP", "Period", 0), periodIds[2020]);
    EXPECT_EQ(calls, QStringList({QStringLiteral("defaults 9001 9012 %1").arg(periodIds[2020])}));
}

TEST_F(WorkingContextTest, AUserSeesOnlyThePermittedCompaniesAndDepartments)
{
    // Login becomes required, and the user gets no permission for all units but a single record
    // for company 9001 and department 9011. The password is stored as its digest, while LogIn
    // below takes the plain text.
    Execute({QStringLiteral(R"(UPDATE "version_info" SET "require_login"=-1)"),
             QStringLiteral(R"(INSERT INTO "user" ("id", "login", "password", "deleted", "all_unit_permission", )"
                            R"("kpo_permission", "keo_permission") VALUES (5001, 'jan', '%1', 0, 0, -1, -1))")
                 .arg(PasswordDigest(QStringLiteral("tajne"))),
             QStringLiteral(R"(INSERT INTO "user_permission" ("id", "user_id", "company_id", "department_id", )"
                            R"("deleted") VALUES (5101, 5001, 9001, 9011, 0))")});
    // The defaults name a company the user may not work on.
    StartWithDefaults(9002, 0, 2019);
    LogIn(QStringLiteral("jan"), QStringLiteral("tajne"));
    ASSERT_NE(CurrentUser(), nullptr);

    EXPECT_EQ(WorkingContext().CurrentCompany, nullptr) << "Beta is not permitted";
    TContextComboBox *company = Selectors().CompanyComboBox;
    // Companies that are not permitted stay in the list as hidden items, so the indexes do not
    // shift: Beta is still item 1.
    EXPECT_EQ(ComboEntries(company), QStringList({"Alfa", "Beta"}));
    EXPECT_FALSE(company->IsItemHidden(0));
    EXPECT_TRUE(company->IsItemHidden(1));

    company->Pick(0);
    EXPECT_EQ(WorkingContext().CurrentCompany->Id, 9001);
    // Magazyn is the only permitted department, yet it is not chosen in place of the default one.
    // The selector stays enabled for the user to pick it.
    EXPECT_EQ(WorkingContext().CurrentDepartment, nullptr) << "the default department Biuro is not permitted";
    TContextComboBox *department = Selectors().DepartmentComboBox;
    EXPECT_TRUE(department->IsItemHidden(0));  // Biuro
    EXPECT_FALSE(department->IsItemHidden(1)); // Magazyn
    EXPECT_TRUE(department->isEnabled());
}
