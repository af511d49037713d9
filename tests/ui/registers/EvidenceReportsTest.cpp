// The yearly report pages of "Ewidencja" › "Sprawozdania": "Odpady" (367),
// "ZSEiE" (368) and "Baterie" (369), driven in the running program on the
// sample database; the print entries are replaced by recorders.
#include "KeoScreenFixture.h"

#include "EvidenceReportFramesUnit.h"
#include "EvidenceReportMenuUnit.h"
#include "PrintReportUnit.h"
#include "ReportEngine.h"
#include "ReportParameterUnit.h"
#include "ReportPreview.h"
#include "ReportRenderer.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// The fixture replaces the four routines held by PrintRoutines() with lambdas that append to
// printed, so a click on a print button ends in a record instead of a report. A test starts the
// program, opens a page with OpenPage, makes its choices, clicks the button, and then reads
// printed for what was handed on or LastMessage() for a refusal.
class EvidenceReports : public KeoScreenTest
{
protected:
    // Row ids expected in the sample database. They are compared with recorded parameters or
    // written into the settings, so they must change together with that data.
    static constexpr int Wielkopolskie = 7;
    static constexpr int AgroPol = 200001;
    static constexpr int Ferma = 200002; // Agro-Pol's department without an area

    // What reached a print entry: the entry and its parameters.
    struct TPrinted
    {
        // An entry fills only the fields it has parameters for and leaves the others at 0, so a 0
        // in admType can mean either "województwa" or "not handed over"; entry tells the two
        // apart.
        QString entry;
        // The area or department id for "zz" and the voivodship id for "br"; the two ZSEiE entries
        // leave it at 0.
        int admId = 0;
        int admType = 0;
        int personId = 0;
        // The PeriodChoice of the ZSEiE entries: the chosen item's id, or -1 when the year has no
        // half-year choice.
        int half = 0;
    };
    // Records pile up over a whole test. Steps that follow an earlier print clear it first, so
    // that size 1 and printed[0] speak of the latest click.
    std::vector<TPrinted> printed;
    TPrintRoutines saved;

    void SetUp() override
    {
        KeoScreenTest::SetUp();
        // The copy has to be taken before the assignments below; taken later, it would hold the
        // recorders and TearDown would put those back.
        saved = PrintRoutines();
        // The recorders capture this, so they must not stay in the shared routines once the
        // fixture is gone; TearDown replaces them.
        PrintRoutines().ZZ = [this](TZZReportParameter &p, IReportHost &) {
            printed.push_back({S("zz"), p.AdmId, p.AdmType, p.PersonId, 0});
        };
        PrintRoutines().CollectedZseie = [this](TZseieReportParameter &p, IReportHost &) {
            printed.push_back({S("zr"), 0, 0, p.PersonId, p.PeriodChoice});
        };
        PrintRoutines().Zseie = [this](TZseieReportParameter &p, IReportHost &) {
            printed.push_back({S("zseie_18"), 0, 0, p.PersonId, p.PeriodChoice});
        };
        PrintRoutines().Battery = [this](TBatteryReportParameter &p, IReportHost &) {
            printed.push_back({S("br"), p.VoivodshipId, 0, p.PersonId, 0});
        };
    }
    void TearDown() override
    {
        PrintRoutines() = saved;
        KeoScreenTest::TearDown();
    }

    void StartAt(int company, int department, int year)
    {
        // The settings name the period by its id, not by the year, hence PeriodId. They are
        // written before Start so that the program comes up in the given company, department and
        // year.
        WriteSettings(S("[DefaultCDP]\r\nCompany=%1\r\nDepartment=%2\r\nPeriod=%3\r\n")
                          .arg(company)
                          .arg(department)
                          .arg(PeriodId(year)));
        Start();
    }

    // The menu's page shown by a click on its tab.
    template <class T> T *OpenPage(int page)
    {
        auto *menu = dynamic_cast<TEvidenceReportMenuFrame *>(OpenFromMenu(S("Ewidencja"), S("Sprawozdania")));
        // EXPECT with an explicit return, because GoogleTest's ASSERT macros work only in
        // functions returning void. Callers check the returned pointer with ASSERT_NE.
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        QTabBar *tabs = menu->MenuPager->tabBar();
        // tabRect is in the tab bar's own coordinates, so the click goes to the bar and not to the
        // pager around it.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        EXPECT_EQ(menu->MenuPager->currentIndex(), page);
        // The cast gives null when the page's frame is of another type than T, which the caller's
        // ASSERT_NE then reports.
        return dynamic_cast<T *>(menu->MadePageFrame(page));
    }

    static void ClickChoice(QButtonGroup *group, int item)
    {
        // The item must be an id known to the group, since button() returns null for others and
        // the next line uses the result.
        QAbstractButton *button = group->button(item);
        // The click lands near the left edge, at half height. A Qt radio button reacts only over
        // its indicator and caption, so the centre of a wide one could miss.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }

    // The item of that caption chosen with the arrow keys, as a user does.
    static void ChooseByKeys(QComboBox *combo, const QString &caption)
    {
        const int target = combo->findText(caption);
        // findText gives -1 for a missing caption. The ASSERT leaves only this helper; the calling
        // test runs on and fails at its own checks.
        ASSERT_GE(target, 0) << caption.toStdString() << " not offered";
        combo->setFocus();
        if (combo->currentIndex() < 0)
            QTest::keyClick(combo, Qt::Key_Home);
        // With nothing chosen and a target of 2, Home gives index 0 and two Downs give 2, so the
        // Up loop below does not run. When the item is already current, no arrow key is sent.
        while (combo->currentIndex() < target)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > target)
            QTest::keyClick(combo, Qt::Key_Up);
    }

    static QStringList Items(const QComboBox *combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
};

// In "Sortownia Swarzędz" in 2017: the company's only voivodship comes chosen,
// its poviats wait for a choice; each area level asks for its own choice and
// hands its id on; "oddziału" prints for the current department.
TEST_F(EvidenceReports, TheSummaryReportHandsOnTheAreaOfTheChosenLevel)
{
    StartIn(2017);
    auto *zz = OpenPage<TZZReportFrame>(TEvidenceReportMenuFrame::WastePage);
    ASSERT_NE(zz, nullptr);
    EXPECT_EQ(zz->TitleLabel->text(), S("Zestawienie zbiorcze o odpadach"));
    ASSERT_EQ(zz->FVoivodship->count(), 1);
    EXPECT_EQ(zz->FVoivodship->currentIndex(), 0);
    // The poviats are already filled in for the preselected voivodship, although their combo stays
    // hidden at this level.
    EXPECT_TRUE(Items(zz->FPoviat).contains(S("poznański")));
    EXPECT_EQ(zz->FPoviat->currentIndex(), -1);
    EXPECT_FALSE(zz->FPoviat->isVisibleTo(zz));
    EXPECT_TRUE(zz->FPerson->isVisibleTo(zz));
    EXPECT_EQ(zz->FPerson->currentText(), S("Katarzyna Nowicka"));

    // FType has not been touched yet, so this click also proves that the page opens at level 0,
    // "województwa".
    QTest::mouseClick(zz->PrintReportBtn, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].admType, 0);
    EXPECT_EQ(printed[0].admId, Wielkopolskie);
    EXPECT_EQ(printed[0].personId, 200011);

    struct Level
    {
        // Serves both as the button id to click and as the admType expected in the record.
        int item;
        const char *refusal;
        bool poviat, commune;
    };
    for (const Level level : {Level{TZZReportFrame::kByPoviat, "Należy wybrać powiat", true, false},
                              Level{TZZReportFrame::kByCommune, "Należy wybrać gminę", true, true}}) {
        SCOPED_TRACE(level.item);
        printed.clear();
        ClickChoice(zz->FType, level.item);
        EXPECT_EQ(zz->FPoviat->isVisibleTo(zz), level.poviat);
        EXPECT_EQ(zz->FCommune->isVisibleTo(zz), level.commune);
        // The page is the same in both passes, so the poviat chosen in the first would still stand
        // in the second. Both lists are emptied to provoke the refusal; at commune level the
        // message names the commune even though the poviat is missing too.
        zz->FPoviat->setCurrentIndex(-1);
        zz->FCommune->setCurrentIndex(-1);
        QTest::mouseClick(zz->PrintReportBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), S(level.refusal));
        EXPECT_TRUE(printed.empty());
        // The poviat picked from its list brings its communes; a sole one comes chosen.
        ChooseByKeys(zz->FPoviat, S("poznański"));
        if (level.commune && zz->FCommune->currentIndex() < 0)
            ChooseByKeys(zz->FCommune, zz->FCommune->itemText(0));
        QTest::mouseClick(zz->PrintReportBtn, Qt::LeftButton);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].admType, level.item);
        // The expected id is read from the current department's own row. That fits because the
        // poviat picked above, and the commune chosen under it, are the ones this department lies
        // in.
        EXPECT_EQ(printed[0].admId,
                  Number(level.commune ? S(R"(SELECT "commune_id" FROM "department" WHERE "id"=%1)").arg(Department)
                                       : S(R"(SELECT "poviat_id" FROM "department" WHERE "id"=%1)").arg(Department)));
    }

    printed.clear();
    // The area choices made in the loop are still set, so the record below shows that this level
    // ignores them and hands on the department's id.
    ClickChoice(zz->FType, TZZReportFrame::kByDepartment);
    EXPECT_FALSE(zz->FVoivodship->isVisibleTo(zz));
    EXPECT_FALSE(zz->Hint1->isVisibleTo(zz));
    QTest::mouseClick(zz->PrintReportBtn, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].admType, 3);
    EXPECT_EQ(printed[0].admId, Department);

    // Without a person: refused; a new showing returns to "województwa".
    printed.clear();
    zz->FPerson->setCurrentIndex(-1);
    QTest::mouseClick(zz->PrintReportBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać osobę sporządzającą zestawienie"));
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(zz->PrintReportBtn->isEnabled());
    OpenFromMenu(S("Ewidencja"), S("Karty ewidencji odpadów"));
    // The pointer is fetched again after the other screen was shown, so nothing here depends on
    // the old frame still existing.
    zz = OpenPage<TZZReportFrame>(TEvidenceReportMenuFrame::WastePage);
    ASSERT_NE(zz, nullptr);
    EXPECT_EQ(zz->FType->checkedId(), 0);
    EXPECT_EQ(zz->FPerson->currentIndex(), 0);
}

// A company whose department has no area and no person, in 2009 (no person on
// that form): the area levels report the missing choice, "oddziału" prints
// with person 0.
TEST_F(EvidenceReports, TheSummaryReportOf2009WithoutAreasPrintsOnlyForTheDepartment)
{
    StartAt(AgroPol, Ferma, 2009);
    auto *zz = OpenPage<TZZReportFrame>(TEvidenceReportMenuFrame::WastePage);
    ASSERT_NE(zz, nullptr);
    EXPECT_EQ(zz->FVoivodship->count(), 0);
    EXPECT_FALSE(zz->FPerson->isVisibleTo(zz));
    const char *const refusals[] = {"Należy wybrać województwo", "Należy wybrać powiat", "Należy wybrać gminę"};
    // The button ids 0 to 2 run in the same order as refusals: voivodship, poviat, commune. The
    // check after the loop covers all three clicks at once.
    for (int item = 0; item < 3; ++item) {
        ClickChoice(zz->FType, item);
        QTest::mouseClick(zz->PrintReportBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), S(refusals[item]));
    }
    EXPECT_TRUE(printed.empty());
    ClickChoice(zz->FType, TZZReportFrame::kByDepartment);
    QTest::mouseClick(zz->PrintReportBtn, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].admId, Ferma);
    EXPECT_EQ(printed[0].admType, 3);
    // The person field is hidden for this year, so its absence does not stop the print and 0 is
    // handed on.
    EXPECT_EQ(printed[0].personId, 0);
}

// From 2019 the summary report is indicative: the note comes first, then it prints.
TEST_F(EvidenceReports, TheSummaryReportOf2020ShowsTheNoteAndPrints)
{
    StartIn(2020);
    auto *zz = OpenPage<TZZReportFrame>(TEvidenceReportMenuFrame::WastePage);
    ASSERT_NE(zz, nullptr);
    // Messages from starting up and opening the page are dropped, so the count below covers the
    // print click alone.
    messages.clear();
    QTest::mouseClick(zz->PrintReportBtn, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(S("Sprawozdanie ma charakter poglądowy.")));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].entry, S("zz"));
}

// "Generuj" prints the form of the period's year on the sample database:
// "zz_13" from 2011 for the commune picked with the keys, "zz" up to 2010
// (no person on that form) for the department. Its first page is kept as a
// picture with TAVORIN_PRINTOUT_PICTURES.
TEST_F(EvidenceReports, TheSummaryReportGenerujPrintsTheFormOfItsYear)
{
    // Only this entry gets its real routine back, from the copy made in SetUp; the other three
    // stay recorders.
    PrintRoutines().ZZ = saved.ZZ;
    std::vector<TPreparedReport> previews;
    // Each prepared report is stored in previews, so its pages can be read after the click has
    // returned.
    ReportPreviewHook = [&previews](TReport &report) { previews.push_back(report.Prepared()); };
    struct Case
    {
        int year;
        const char *picture, *title;
    };
    const Case cases[] = {{2017, "zz_13", "Tabela B. Dane o miejscu prowadzenia działalności oraz o decyzjach"},
                          {2010, "zz", "za rok 2010"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        previews.clear();
        // The program is started once, in the first case; the second only switches the year in the
        // running program, so the 2017 case has to come first.
        if (c.year == 2017)
            StartIn(c.year);
        else
            PickYear(c.year);
        auto *zz = OpenPage<TZZReportFrame>(TEvidenceReportMenuFrame::WastePage);
        ASSERT_NE(zz, nullptr);
        if (c.year > 2010) {
            ClickChoice(zz->FType, TZZReportFrame::kByCommune);
            ChooseByKeys(zz->FPoviat, S("poznański"));
            if (zz->FCommune->currentIndex() < 0)
                ChooseByKeys(zz->FCommune, zz->FCommune->itemText(0));
            ChooseByKeys(zz->FPerson, S("Katarzyna Nowicka"));
        } else {
            EXPECT_FALSE(zz->FPerson->isVisibleTo(zz));
            ClickChoice(zz->FType, TZZReportFrame::kByDepartment);
        }
        QTest::mouseClick(zz->PrintReportBtn, Qt::LeftButton);
        // If no preview came, the last message is printed with the failure, as it may name the
        // refused choice.
        ASSERT_EQ(previews.size(), 1u) << LastMessage().toStdString();
        const QString text = previews[0].PageText(0);
        EXPECT_TRUE(text.contains(S("Dział 1. Dane o posiadaczu odpadów"))) << text.toStdString();
        bool titled = false;
        // The title may stand on any page, so all of them are searched, unlike the "Dział 1"
        // heading, which must be on the first.
        for (int page = 0; page < previews[0].PageCount(); ++page)
            titled = titled || previews[0].PageText(page).contains(QString::fromUtf8(c.title));
        EXPECT_TRUE(titled);
        EXPECT_TRUE(zz->PrintReportBtn->isEnabled());
        const QString folder = qEnvironmentVariable("TAVORIN_PRINTOUT_PICTURES");
        // Without the variable, or with it empty, no picture is written. For "zz_13" the file is
        // named printout-zz-13.png.
        if (!folder.isEmpty())
            RenderReportPageImage(previews[0].Page(0), 100)
                .save(folder + S("/printout-") +
                      QString::fromUtf8(c.picture).replace(QLatin1Char('_'), QLatin1Char('-')) + S(".png"));
    }
    ReportPreviewHook = nullptr;
}

// Before 2018 the half-year is chosen and the half-year form prints; from
// 2018 the choice is hidden and the whole-year form prints.
TEST_F(EvidenceReports, TheZseieReportPrintsTheFormOfItsYear)
{
    struct Case
    {
        int year;
        bool halves;
        const char *entry;
        int half;
    };
    StartIn(2017);
    for (const Case c : {Case{2017, true, "zr", 1}, Case{2018, false, "zseie_18", -1}}) {
        SCOPED_TRACE(c.year);
        PickYear(c.year);
        printed.clear();
        auto *zseie = OpenPage<TZSEiEReportFrame>(TEvidenceReportMenuFrame::ZseiePage);
        ASSERT_NE(zseie, nullptr);
        EXPECT_EQ(zseie->ZRRadioGroupBox->isVisibleTo(zseie), c.halves);
        EXPECT_EQ(zseie->FZseiePerson->currentText(), S("Katarzyna Nowicka"));
        if (c.halves) {
            EXPECT_EQ(zseie->ZRRadioGroup->checkedId(), 0);
            // Item 0 is preselected, so choosing item 1 and expecting half to be 1 shows that the
            // choice is handed on and not the default.
            ClickChoice(zseie->ZRRadioGroup, 1);
        }
        QTest::mouseClick(zseie->PrintZseieReportButton, Qt::LeftButton);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].entry, S(c.entry));
        EXPECT_EQ(printed[0].half, c.half);
        EXPECT_EQ(printed[0].personId, 200011);
        EXPECT_TRUE(zseie->PrintZseieReportButton->isEnabled());
        printed.clear();
        // Only the person is taken away; the half-year stays chosen, so the refusal can only
        // concern the person.
        zseie->FZseiePerson->setCurrentIndex(-1);
        QTest::mouseClick(zseie->PrintZseieReportButton, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), S("Należy wybrać osobę sporządzającą sprawozdanie"));
        EXPECT_TRUE(printed.empty());
    }
}

// The battery report: the departments' only voivodship and the only person
// come chosen; each missing choice is named.
TEST_F(EvidenceReports, TheBatteryReportAsksForTheVoivodshipAndThePerson)
{
    StartIn(2017);
    auto *battery = OpenPage<TBatteryReportFrame>(TEvidenceReportMenuFrame::BatteryPage);
    ASSERT_NE(battery, nullptr);
    ASSERT_EQ(battery->FBatteryVoivodship->count(), 1);
    EXPECT_EQ(battery->FBatteryVoivodship->currentIndex(), 0);
    QTest::mouseClick(battery->PrintBatteryReportButton, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].entry, S("br"));
    EXPECT_EQ(printed[0].admId, Wielkopolskie);
    EXPECT_EQ(printed[0].personId, 200011);

    printed.clear();
    battery->FBatteryPerson->setCurrentIndex(-1);
    QTest::mouseClick(battery->PrintBatteryReportButton, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać osobę sporządzającą sprawozdanie"));
    // The person is still missing here, yet the message names the voivodship, which shows that the
    // voivodship is checked first.
    battery->FBatteryVoivodship->setCurrentIndex(-1);
    QTest::mouseClick(battery->PrintBatteryReportButton, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać województwo"));
    EXPECT_TRUE(printed.empty());
}

} // namespace
