#include "ScreenFixture.h"

#include "AlertBAUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CompanyScreenHelpers.h"
#include "DataUnit.h"
#include "DecisionUnit.h"
#include "FloatingPanel.h"
#include "MainPeriphery.h"
#include "ThemeClicks.h"
#include "ThemeUtils.h"
#include "WeighingPanelUnit.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// The alerts of "Zakład Poznań" in the running program: the counter on the
// messages button and the tree of its panel.
class AlertScreens : public ScreenTest
{
protected:
    // The program starts in 2024: the sample rows of 2017 hold alerts of their own.
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Each test is a first start of the program: no alert or notice of
        // the test before is kept.
        AlertBA() = TAlertBA();
        StartIn(QStringLiteral("2024"));
    }
    // Logs in as an administrator of the sample company.
    void StartAsAdmin()
    {
        AddUser(6301, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
        StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
        ASSERT_TRUE(WorkingContext().CurrentDepartment && WorkingContext().CurrentPeriod);
        ASSERT_EQ(WorkingContext().CurrentDepartment->Id, 199999);
    }
    // The id of the period the program starts in (the database's default one).
    QString StartPeriod() { return Text(QStringLiteral(R"(SELECT FIRST 1 "id" FROM "period" WHERE "default"<>0)")); }
    // The program starts in that year.
    void StartIn(const QString &year)
    {
        Execute({QStringLiteral(R"(UPDATE "period" SET "default"=IIF("period_name"='%1', -1, 0))").arg(year)});
    }
    // Cards of the department in the start period, without opening stocks.
    void Cards(int count, int firstCode = 0)
    {
        QStringList statements;
        for (int i = 0; i < count; ++i)
            statements << QStringLiteral(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", )"
                                         R"("wastecode_id", "deleted") SELECT %1, 'K/%1', 199999, %2, "id", 0 )"
                                         R"(FROM "wastecode" WHERE "level"=2 ORDER BY "id" ROWS %3 TO %3)")
                              .arg(630100 + firstCode + i)
                              .arg(StartPeriod())
                              .arg(firstCode + i + 1);
        Execute(statements);
    }
    QPushButton *Button() const { return form->Periphery()->MessagesButton; }
    QTreeWidget *Tree() const { return form->Periphery()->AlertsTree; }
    // 1 300 Mg produced in the start year against a permit's 1 200 Mg, with an
    // opening stock: no alert until "Sprawdź limity" of the permit list.
    void ProducedOverThePermit()
    {
        Execute(
            {QStringLiteral(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                            R"("deleted") SELECT 630201, 'K/1', 199999, %1, "id", 0 FROM "wastecode" )"
                            R"(WHERE "code"='15 01 01')")
                 .arg(StartPeriod()),
             QStringLiteral(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "produced_mass", )"
                            R"("produced_type", "connected_type", "deleted") SELECT 630202, 630201, 1, )"
                            R"("date_from" + 40, 1300, 0, 0, 0 FROM "period" WHERE "id"=%1)")
                 .arg(StartPeriod()),
             QStringLiteral(R"(INSERT INTO "balance" ("id", "department_id", "wastecode_id", "date", )"
                            R"("opening_balance", "element_type", "deleted") SELECT 630203, 199999, "wastecode_id", )"
                            R"(p."date_from" - 1, 0, 0, 0 FROM "keo" k JOIN "period" p ON p."id"=k."period_id" )"
                            R"(WHERE k."id"=630201)")});
    }
    // The colour the widget shows at the point.
    static QColor Shown(QWidget *widget, QPoint at) { return widget->grab().toImage().pixelColor(at); }
    // The tree's nodes: each kind, then its alerts indented.
    QStringList TreeLines() const
    {
        QStringList lines;
        for (int i = 0; i < Tree()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *kind = Tree()->topLevelItem(i);
            lines << kind->text(0);
            for (int j = 0; j < kind->childCount(); ++j)
                lines << QStringLiteral("  ") + kind->child(j)->text(0);
        }
        return lines;
    }
};

} // namespace

TEST_F(AlertScreens, WithoutAlertsTheMessagesButtonIsHiddenAndTheTreeEmpty)
{
    StartAsAdmin();
    EXPECT_FALSE(Button()->isVisible());
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);
    EXPECT_FALSE(form->Periphery()->Hints.contains(QStringLiteral("Wykryto niezgodność")));
}

// Twelve cards without an opening stock on 31 December: "(12)", 59 pixels,
// the notice; the button opens the panel on "Powiadomienia".
TEST_F(AlertScreens, TheCounterShowsTheAlertsAndTheButtonOpensTheirTree)
{
    Cards(12);
    StartAsAdmin();
    ASSERT_TRUE(Button()->isVisible());
    EXPECT_EQ(Button()->text(), QStringLiteral("(12)"));
    EXPECT_EQ(Button()->width(), 59);
    EXPECT_TRUE(form->Periphery()->Hints.contains(QStringLiteral("Wykryto niezgodność")));
    Button()->click();
    EXPECT_TRUE(form->Periphery()->MessagesPanel->isVisible());
    EXPECT_EQ(form->Periphery()->MessagesPager->currentWidget(), Tree());
    const QStringList lines = TreeLines();
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0], QStringLiteral("Brak początkowego stanu magazynowego dla kodu (12):"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("  Kod odpadu ")));
}

// "Sprawdź limity" of the permit list fills the storage-limit kinds of the
// tree: 1 300 Mg produced against the permit's 1 200 Mg a year.
TEST_F(AlertScreens, CheckingThePermitsLimitsFillsTheTreesStorageLimitKinds)
{
    ProducedOverThePermit();
    StartAsAdmin();
    EXPECT_FALSE(Button()->isVisible());
    auto *list = dynamic_cast<TDecisionListFrame *>(OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Decyzje")));
    ASSERT_NE(list, nullptr);
    list->CheckLimitBtn->click();
    EXPECT_EQ(Button()->text(), QStringLiteral("(1)"));
    EXPECT_EQ(TreeLines(),
              (QStringList{QStringLiteral("Przekroczenia maksymalnego rocznego limitu dla decyzji (1):"),
                           QStringLiteral("  decyzja: DOŚ-II.7244.15.2021; decyzja: 1200 Mg; ewidencja: 1300 Mg")}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// A theme chosen from "Opcje" colours the hint at the messages button, the
// button itself, the messages panel with the alerts tree and the weighing
// panel; another choice recolours the panels at once.
TEST_F(AlertScreens, TheChosenThemeColoursTheHintTheFooterButtonsThePanelsAndTheTree)
{
    ProducedOverThePermit();
    StartAsAdmin();
    ChooseTheme(*form, QStringLiteral("Jesień"));
    ASSERT_EQ(Settings().Theme, 5);
    const TThemeRecord autumn = BuiltInTheme(5);
    auto *list = dynamic_cast<TDecisionListFrame *>(OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Decyzje")));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->CheckLimitBtn, Qt::LeftButton);
    ASSERT_TRUE(Button()->isVisible());

    // The hint: the theme's hint colour, just above the button, for 3 seconds.
    TMainPeriphery &periphery = *form->Periphery();
    ASSERT_NE(periphery.HintWindow, nullptr);
    EXPECT_EQ(periphery.HintWindow->text(), QStringLiteral("Wykryto niezgodność"));
    EXPECT_EQ(Shown(periphery.HintWindow, {2, 2}), autumn.Color(299));
    const QRect button(Button()->mapTo(form.get(), QPoint()), Button()->size());
    EXPECT_EQ(periphery.HintWindow->geometry().bottom() + 1, button.top());
    // 24 pixels left of the button, unless that runs out of the window.
    EXPECT_EQ(periphery.HintWindow->x(), std::min(button.left() - 24, form->width() - periphery.HintWindow->width()));
    EXPECT_NE(form->findChild<QTimer *>(QStringLiteral("HintTimer")), nullptr);
    EXPECT_EQ(form->findChild<QTimer *>(QStringLiteral("HintTimer"))->interval(), 3000);

    // The footer button's text in the footer buttons' colour and font.
    EXPECT_TRUE(Button()->styleSheet().contains(autumn.Color(1228).name())) << Button()->styleSheet().toStdString();
    EXPECT_EQ(Button()->font().family(), autumn.Name(1261));

    // The panel in the panels' colour, the tree's text in the alert colour.
    QTest::mouseClick(Button(), Qt::LeftButton);
    ASSERT_TRUE(periphery.MessagesPanel->isVisible());
    EXPECT_EQ(Shown(periphery.MessagesPanel, {2, 150}), autumn.Color(1212));
    EXPECT_EQ(Tree()->palette().color(QPalette::Text), autumn.Color(1220));
    EXPECT_EQ(Tree()->palette().color(QPalette::Highlight), autumn.Color(641));
    EXPECT_EQ(Tree()->font().family(), autumn.Name(514));
    TWeighingPanel *weighing = MainWeighingPanel();
    ASSERT_NE(weighing, nullptr);
    EXPECT_EQ(Shown(weighing->WeightsPanel, {2, 150}), autumn.Color(1212));

    ChooseTheme(*form, QStringLiteral("Szary"));
    const TThemeRecord grey = BuiltInTheme(0);
    ASSERT_NE(grey.Color(1212), autumn.Color(1212));
    EXPECT_EQ(Shown(periphery.MessagesPanel, {2, 150}), grey.Color(1212));
    EXPECT_EQ(Tree()->palette().color(QPalette::Text), grey.Color(1220));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}
