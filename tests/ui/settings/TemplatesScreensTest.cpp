/*
 * Checks document numbering patterns and user report templates, from the rule function up to the
 * settings pages that store them. The first test calls the rule function directly; the others open
 * the settings dialog through the fixture, fill a page, press its buttons and compare the message
 * or label shown with what reached the database or the reports folder. The company is chosen
 * before the document kind, and both before a pattern is read or saved. Questions are answered
 * from the fixture's answers, which must be set before the button that asks.
 */
#include "SettingsFixture.h"

#include "ContextSelectorsUnit.h"
#include "CustomReportUnit.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "PreparedReport.h"
#include "ReportEngine.h"
#include "ReportFrameworkUnit.h"
#include "SettingsPagesUnit.h"
#include "TemplateSettingsUnit.h"
#include "UserClicks.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

// Where a pattern breaks several rules, the rows fix which one is reported. "[LM]/[R]" lacks the
// month in both of its rows: dkKpo allows the tokens, so the missing [M] is named, while
// dkCompleteCarCertificate does not, so [LM] is named as forbidden. Changing the order of the
// checks changes these messages.
TEST(NumberingPatternTest, PatternsAreCheckedByTheKindsTokensInRuleOrder)
{
    struct TCase
    {
        int kind;
        const char *pattern;
        const char *fault;
    };
    const TCase cases[] = {
        {dkKpo, "[L]/[LM]/[M]", "W szablonie nie można użyć dwóch typów liczników"},
        {dkKpo, "[LM]/[R]", "Jeśli w szablonie użyto licznika miesięcznego, należy dodać także miesiąc"},
        {dkKpo, "[LM]/[M]/[R]", ""},
        {dkOzb, "[L]/[K]/[R]", "W szablonie numeracji wykryto niedozwolone znaki ([K])"},
        {dkCompleteCarCertificate, "PL/[L]/[R]", "W szablonie numeracji wykryto niedozwolone znaki ([R])"},
        {dkIncompleteCarCertificate, "PL/0/[L]", ""},
        // The hidden tokens come first, "[LM]" before "[R]".
        {dkCompleteCarCertificate, "[LM]/[R]", "W szablonie numeracji wykryto niedozwolone znaki ([LM])"},
        {dkKeo, "[L]/[M]", "W szablonie numeracji wykryto niedozwolone znaki ([M])"},
        {dkKpoTransport, "[L]/[C]", "W szablonie numeracji wykryto niedozwolone znaki ([C])"},
        {dkInvoice, "[LM]/[M]/[R]/[C]", ""},
        // Without a counter every document would get one number.
        {dkOzb, "OZB/[R]", "Szablon numeracji musi zawierać licznik ([L] lub [LM])"},
        {dkContainerOrder, "", "Szablon numeracji musi zawierać licznik ([L] lub [LM])"},
        // A waybill names neither a waste code nor a contractor.
        {dkContainerWaybill, "[L]/[K]/[R]", "W szablonie numeracji wykryto niedozwolone znaki ([K])"},
        {dkContainerWaybill, "[C]/[LM]/[M]", "W szablonie numeracji wykryto niedozwolone znaki ([C])"},
        {dkContainerWaybill, "LP/[LM]/[M]/[R]", ""},
    };
    // The patterns are plain ASCII, so Latin-1 will do, but the messages hold Polish letters and
    // must be read as UTF-8. EXPECT_EQ lets the remaining rows run after a failure; the kind and
    // pattern printed tell which row it was.
    for (const TCase &c : cases)
        EXPECT_EQ(NumberingPatternFault(c.kind, QString::fromLatin1(c.pattern)), QString::fromUtf8(c.fault))
            << c.kind << " " << c.pattern;
}

TEST_F(SettingsTest, NumberingTemplatesAndCountersAreSaved)
{
    StartAsAdmin();
    TSettingsForm *dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    auto *evidence = ShowPage<TEvidenceMenuFrame>(*dialog, fnEvidenceMenuFrame);
    ASSERT_NE(evidence, nullptr);
    evidence->Tabs().Select(fnTemplateSettingsFrame);
    auto *page = dynamic_cast<TTemplateSettingsFrame *>(evidence->Tabs().Frame(fnTemplateSettingsFrame));
    ASSERT_NE(page, nullptr);
    page->FCompany->setCurrentIndex(page->FCompany->findText(QStringLiteral("Agro-Pol")));
    // Qt emits activated only for a user's choice, not for setCurrentIndex. So the test calls the
    // company handler itself, and emits the signal for the card type below, to make the page react
    // as it would to a real pick.
    page->FCompanyItemSelectionChanged();
    ASSERT_EQ(page->FDepartment->currentText(), QStringLiteral("Ferma Gniezno"));
    page->FCardType->setCurrentIndex(page->FCardType->findText(QStringLiteral("Karta odebranych nieczystości")));
    Q_EMIT page->FCardType->activated(page->FCardType->currentIndex());
    EXPECT_EQ(page->ChosenKind(), int(dkOzb));
    // isVisibleTo(page) asks whether the group is hidden within the page, whatever the state of
    // the windows around it; isVisible would also be false on a page that is merely not on screen.
    EXPECT_FALSE(page->MonthGroup->isVisibleTo(page));

    const QString stored = QStringLiteral(R"(SELECT "pattern" FROM "card_template" WHERE "department_id"=200002 )"
                                          R"(AND "card_type"=5)");
    // Kept from before the refused save, so the test can show that the message comes instead of a
    // write and not along with one.
    const QString before = Text(stored);
    page->FPattern->setText(QStringLiteral("OZB/[L]/[K]"));
    page->SaveTemplateBtn->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("W szablonie numeracji wykryto niedozwolone znaki ([K])"));
    EXPECT_EQ(Text(stored), before);

    page->FPattern->setText(QStringLiteral("OZB/[L]/[R]"));
    // The example follows the typed text before anything is saved: [L] gives the sample counter 17
    // and [R] the year, so "OZB/[L]/[R]" reads "OZB/17/2017".
    EXPECT_EQ(page->LExample->text(), QStringLiteral("OZB/17/2017")) << "the year worked in";
    page->SaveTemplateBtn->click();
    EXPECT_EQ(Text(stored), QStringLiteral("OZB/[L]/[R]"));

    // 0 becomes 1; the counter of the chosen year is stored.
    page->FYearNumber->setValue(0);
    EXPECT_EQ(page->FYearNumber->value(), 1);
    page->FYearNumber->setValue(41);
    page->SaveYearNumberBtn->click();
    // MAX covers all counters stored for this department and kind, so 41 also means that none of
    // them is higher.
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT MAX("actual_number") FROM "card_number" WHERE "department_id"=200002 )"
                                    R"(AND "card_type"=5)")),
              41);

    // Opened again, the pattern is there.
    dialog->CancelSettingsBtnClick();
    dialog = OpenSettings();
    // The pattern shown belongs to the chosen company, department and kind, so the same choice is
    // made again before it is read.
    page->FCompany->setCurrentIndex(page->FCompany->findText(QStringLiteral("Agro-Pol")));
    page->FCompanyItemSelectionChanged();
    page->FCardType->setCurrentIndex(page->FCardType->findText(QStringLiteral("Karta odebranych nieczystości")));
    Q_EMIT page->FCardType->activated(page->FCardType->currentIndex());
    EXPECT_EQ(page->FPattern->text(), QStringLiteral("OZB/[L]/[R]"));
    dialog->CancelSettingsBtnClick();
}

// The example number is of the year worked in (and of the year and month
// the counters show), not of a year long past.
TEST_F(SettingsTest, TheExampleNumberIsOfTheYearWorkedIn)
{
    StartAsProgramAs(QStringLiteral("k.wisniewska"), QStringLiteral("Odpady2024"));
    // Picked in the main window before the dialog opens, so the page starts from 2024. The period
    // changed further down is the page's own and must win over this one.
    PickInCombo(form->Selectors()->PeriodComboBox, QStringLiteral("2024"));
    TSettingsForm *dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    ClickPagerTab(dialog->SettingsPager, QStringLiteral("Ewidencja"));
    auto *evidence = dynamic_cast<TEvidenceMenuFrame *>(dialog->Pages().Frame(fnEvidenceMenuFrame));
    ASSERT_NE(evidence, nullptr);
    ClickPagerTab(evidence->findChild<QTabWidget *>(QStringLiteral("MenuPager")),
                  QStringLiteral("Numeracja dokumentów"));
    auto *page = dynamic_cast<TTemplateSettingsFrame *>(evidence->Tabs().Frame(fnTemplateSettingsFrame));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->FDepartment->currentIndex(), -1);
    QTest::mouseClick(page->FPattern, Qt::LeftButton);
    // Selecting all makes the typed keys replace the pattern already there; otherwise they would
    // be added to it and the example would not match.
    page->FPattern->selectAll();
    QTest::keyClicks(page->FPattern, QStringLiteral("[L]/[K]/[R]"));
    EXPECT_EQ(page->LExample->text(), QStringLiteral("17/200301/2024"));
    // Only the [R] part may change here: 17 and 200301 stay, and 2024 becomes 2019 without the
    // pattern being typed again.
    PickInCombo(page->FPeriod, QStringLiteral("2019"));
    EXPECT_EQ(page->LExample->text(), QStringLiteral("17/200301/2019"));
    dialog->CancelSettingsBtnClick();
}

TEST_F(SettingsTest, AUserTemplateIsCopiedInAndUsedByThePrintout)
{
    const QByteArray own = R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="kpo_19">
  <page name="Page1" size="A4" orientation="portrait" margin-left="10" margin-top="10" margin-right="10" margin-bottom="10">
    <band kind="title" name="Title" height="20">
      <text name="Own" left="0" top="0" width="190" height="9" size="12">KARTA PRZEKAZANIA ODPADÓW - WZÓR FIRMY EKO-TRANS</text>
    </band>
  </page>
</report>
)";
    const QString chosen = folder.WriteFile(QStringLiteral("pobrane/KPO_19_custom.xml"), own);
    // The same bytes as the good file under a name without "_custom", so only the name can be the
    // reason for the refusal. The broken file is the reverse: a proper name around XML whose tags
    // are not closed.
    const QString wrongName = folder.WriteFile(QStringLiteral("pobrane/kpo_19.xml"), own);
    const QString broken = folder.WriteFile(QStringLiteral("uszkodzone/keo_19_custom.xml"), "<report><page>");
    StartAsAdmin();
    TSettingsForm *dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    auto *page = ShowPage<TCustomReportFrame>(*dialog, fnCustomReportFrame);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->CustomReportsGrid->rowCount(), 0);

    QString offered;
    // Stands in for the file dialog. The lambda holds offered by reference, so each later
    // assignment decides which file the next click on SaveReport gets.
    CustomReportFileDialog() = [&offered] { return offered; };
    offered = wrongName;
    page->SaveReport->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Wybrany plik nie jest plikiem raportu"));
    offered = broken;
    page->SaveReport->click();
    // Only the beginning is compared, as the message goes on with details of the error.
    EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("Wybrany plik nie jest poprawnym szablonem raportu: ")));
    EXPECT_EQ(page->CustomReportsGrid->rowCount(), 0);

    offered = chosen;
    page->SaveReport->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Raport został poprawnie wczytany"));
    ASSERT_EQ(page->CustomReportsGrid->rowCount(), 1);
    EXPECT_EQ(page->CustomReportsGrid->item(0, 1)->text(), QStringLiteral("KPO 2019"));
    EXPECT_TRUE(QFile::exists(folder.Path(QStringLiteral("reports/KPO_19_custom.xml"))));

    // The printout of that template now prints the user's copy.
    TReport report;
    // The template is asked for as "kpo_19" while the copied file is "KPO_19_custom.xml"; the text
    // looked for below stands only in that copy, so it proves which of the two was loaded.
    LoadReportTemplate(report, QStringLiteral("kpo_19"), true);
    report.PrepareReport();
    EXPECT_TRUE(report.Prepared().Dump().contains(QStringLiteral("WZÓR FIRMY EKO-TRANS")));

    // "Usuń": nothing chosen, then the row after "Tak".
    page->DeleteReportBtn->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Należy zaznaczyć raport na liście"));
    page->CustomReportsGridClickCell(0);
    // 6 answers "Tak". The question names the report, and afterwards both the grid row and the
    // copied file must be gone.
    answers = {6};
    page->DeleteReportBtn->click();
    EXPECT_TRUE(LastMessage().contains(QStringLiteral("<sel>KPO 2019</sel>")));
    EXPECT_EQ(page->CustomReportsGrid->rowCount(), 0);
    EXPECT_FALSE(QFile::exists(folder.Path(QStringLiteral("reports/KPO_19_custom.xml"))));
    dialog->CancelSettingsBtnClick();
}
