// The weighbridge in the running program: the start-up takes the GS kind of
// the settings file, connects its database (the GS database of the tests on
// the tests' own server) through the timer's steps, logs in the weighing
// panel what the steps brought, and the settings page's "Wykonaj" removes the
// free weighings the weighbridge no longer has.
#include "../../data/GsFixture.h"
#include "SettingsFixture.h"

#include "ApplicationSettingsUnit.h"
#include "BeanGridUnit.h"
#include "ContextSelectorsUnit.h"
#include "FloatingPanel.h"
#include "FrameNumbers.h"
#include "MainUnit.h"
#include "TestServer.h"
#include "WeighingPanelUnit.h"
#include "WeightListUnit.h"
#include "WeightSettingsUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class WeighbridgeStart : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        gsFile = GsDatabase().CopyTo(server.Folder(), QStringLiteral("waga-%1.fdb").arg(++m_files));
        // Two finished weighings of May 2025 (1.2 and 3.4 Mg) and one still open,
        // above the ids of the sample database's weighings.
        TTestDb gs(TDbMode::Embedded, TExistingDatabase{gsFile, true});
        gs.Execute(QStringLiteral(R"(INSERT INTO "WAZENIA" VALUES (9001, 1200, '2025-05-06 08:00:00', )"
                                  R"('2025-05-06 08:20:00', 2, 'LU 1', 70, 30, 0))"));
        gs.Execute(QStringLiteral(R"(INSERT INTO "WAZENIA" VALUES (9002, 3400, '2025-05-07 09:00:00', )"
                                  R"('2025-05-07 09:15:00', 2, 'LU 2', 70, 30, 0))"));
        gs.Execute(QStringLiteral(R"(INSERT INTO "WAZENIA" VALUES (9003, 0, '2025-05-07 10:00:00', NULL, 1, )"
                                  R"('LU 3', 70, 30, 0))"));
    }
    void StartWithGs(const QString &password, int interval)
    {
        WriteSettings(QStringLiteral("[Options]\r\nWeightKind=3\r\nWeightTimerIntervalSecond=%1\r\n"
                                     "[GS]\r\nGSHost=%2\r\nGSPort=%3\r\nGSDBPath=%4\r\nGSUser=%5\r\nGSPassword=%6\r\n")
                          .arg(interval)
                          .arg(server.Host())
                          .arg(server.Port())
                          .arg(gsFile, server.User(), password));
        StartAsAdmin();
    }
    // The timer's steps, one after another as it gives them, until the
    // panel's log holds the line (at most 30 s: the connection is opened off
    // the window's thread).
    bool StepUntilLogged(const QString &line)
    {
        TWeighingPanel &panel = *form->Weighing();
        for (int step = 0; step < 600; ++step) {
            if (panel.WeightLog->toPlainText().contains(line))
                return true;
            panel.WeightTimerTimer();
            QTest::qWait(50);
        }
        return panel.WeightLog->toPlainText().contains(line);
    }
    QStringList LogLines() const
    {
        QStringList lines;
        for (const QString &line : form->Weighing()->WeightLog->toPlainText().split(QLatin1Char('\n')))
            lines << line.section(QStringLiteral(": "), 1);
        return lines;
    }

    TTestServer &server = TTestServer::Shared();
    QString gsFile;

private:
    static inline int m_files = 0;
};

TEST_F(WeighbridgeStart, TheStartUpConnectsTheGsDatabaseAndTheStepsBringItsWeighings)
{
    StartWithGs(server.Password(), 3);
    TWeighingPanel *panel = form->Weighing();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->KindLabel->text(), QStringLiteral("Typ bazy danych: GS"));
    EXPECT_TRUE(panel->WeightsButton->isVisible());
    // 3 s are too often: 5 s.
    EXPECT_TRUE(panel->WeightTimer->isActive());
    EXPECT_EQ(panel->WeightTimer->interval(), 5000);
    EXPECT_FALSE(panel->WeightsPanel->isVisible());

    ASSERT_TRUE(StepUntilLogged(QStringLiteral("Nowe ważenie z datą: 07.05.2025 09:00:00")))
        << panel->WeightLog->toPlainText().toStdString();
    EXPECT_EQ(LogLines(),
              (QStringList{QStringLiteral("podłączony"), QStringLiteral("Nowe ważenie z datą: 06.05.2025 08:00:00"),
                           QStringLiteral("Nowe ważenie z datą: 07.05.2025 09:00:00")}));
    EXPECT_EQ(panel->StatusLabel->text(), QStringLiteral("połączony"));
    EXPECT_TRUE(panel->WeightsPanel->isVisible());
    EXPECT_TRUE(panel->WeightTimer->isActive());
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT COUNT(*) FROM "weights" WHERE "weight_id" IN (9001, 9002) )"
                                    R"(AND "unfinished_in_external_database"=0 AND "deleted"=0)")),
              2);
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT COUNT(*) FROM "weights" WHERE "weight_id"=9003 )"
                                    R"(AND "unfinished_in_external_database"<>0)")),
              1);

    // "Zamknij" hides the panel, the footer button shows it again.
    panel->WeightsPanel->findChild<QLabel *>(QStringLiteral("CloseWeightsPanelLabel"))->linkActivated(QString());
    EXPECT_FALSE(panel->WeightsPanel->isVisible());
    QTest::mouseClick(panel->WeightsButton, Qt::LeftButton);
    EXPECT_TRUE(panel->WeightsPanel->isVisible());
}

TEST_F(WeighbridgeStart, AWrongPasswordIsLoggedOnceAndTriedAgainOnlyAfterTheSettingsChange)
{
    StartWithGs(QStringLiteral("zle-haslo"), 5);
    TWeighingPanel *panel = form->Weighing();
    ASSERT_TRUE(StepUntilLogged(QStringLiteral("rozłączony (")));
    for (int step = 0; step < 5; ++step)
        panel->WeightTimerTimer();
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("rozłączony ("))) << lines[0].toStdString();
    EXPECT_EQ(panel->StatusLabel->text(), QStringLiteral("rozłączony"));

    // The right password typed on the settings page and "OK": connected.
    TSettingsForm *dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    auto *page = ShowPage<TWeightSettingsGSFrame>(*dialog, fnWeightSettingsGSFrame);
    ASSERT_NE(page, nullptr);
    page->FGSWeightPassword->setText(server.Password());
    dialog->SaveSettingsBtn->click();
    ASSERT_TRUE(StepUntilLogged(QStringLiteral("podłączony"))) << LogLines().join('\n').toStdString();
}

TEST_F(WeighbridgeStart, WykonajRemovesTheFreeWeighingsTheWeighbridgeNoLongerHas)
{
    StartWithGs(server.Password(), 5);
    TSettingsForm *dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    auto *page = ShowPage<TWeightSettingsGSFrame>(*dialog, fnWeightSettingsGSFrame);
    ASSERT_NE(page, nullptr);
    // Not connected yet.
    QTest::mouseClick(page->DeleteNotExistingInJonkarBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), QStringLiteral("Brak połączenia z bazą danych"));
    dialog->CancelSettingsBtnClick();

    ASSERT_TRUE(StepUntilLogged(QStringLiteral("Nowe ważenie z datą: 07.05.2025 09:00:00")));
    // The May list of 2025 loaded; then 9002 deleted at the weighbridge.
    TContextComboBox *periods = form->Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(QStringLiteral("2025")));
    auto *list = dynamic_cast<TWeightListFrame *>(OpenFromMenu(QStringLiteral("Waga"), QStringLiteral("Ważenia")));
    ASSERT_NE(list, nullptr);
    list->FMonth->setCurrentIndex(list->FMonth->findText(QStringLiteral("maj")));
    ASSERT_EQ(list->BeanGrid->Model->ShownCount(), 2);
    {
        TTestDb gs(TDbMode::Server, TExistingDatabase{gsFile, true});
        gs.Execute(QStringLiteral(R"(UPDATE "WAZENIA" SET "USUNIETY"=1 WHERE "ID"=9002)"));
    }
    dialog = OpenSettings();
    page = ShowPage<TWeightSettingsGSFrame>(*dialog, fnWeightSettingsGSFrame);
    QTest::mouseClick(page->DeleteNotExistingInJonkarBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), QStringLiteral("Usunięto 1 wazeń"));
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT "deleted" FROM "weights" WHERE "weight_id"=9002)")), -1);
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT "deleted" FROM "weights" WHERE "weight_id"=9001)")), 0);
    QTest::mouseClick(page->DeleteNotExistingInJonkarBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), QStringLiteral("Usunięto 0 wazeń"));
    dialog->CancelSettingsBtnClick();
}

} // namespace
