#include "SettingsFixture.h"

#include "ApplicationSettingsUnit.h"
#include "DBSettingsUnit.h"
#include "FrameNumbers.h"
#include "IniFile.h"
#include "SettingsPagesUnit.h"
#include "TestServer.h"
#include "WeightSettingsUnit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTcpServer>

namespace {

const QStringList kAllPages = {QStringLiteral("Ewidencja"),   QStringLiteral("Funkcje programu"),
                               QStringLiteral("Baza danych"), QStringLiteral("Użytkownicy"),
                               QStringLiteral("Uprawnienia"), QStringLiteral("Użytkownik"),
                               QStringLiteral("BDO"),         QStringLiteral("Raporty indywidualne")};

} // namespace

TEST_F(SettingsTest, PagesShownFollowTheUserAndTheDatabase)
{
    struct TCase
    {
        const char *who;
        QStringList pages;
    };
    const TCase cases[] = {
        {"", {QStringLiteral("Baza danych")}},
        {"k.wisniewska", kAllPages},
        {"j.kowalczyk",
         {QStringLiteral("Ewidencja"), QStringLiteral("Baza danych"), QStringLiteral("Użytkownik"),
          QStringLiteral("BDO"), QStringLiteral("Raporty indywidualne")}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.who);
        Execute({QStringLiteral(R"(UPDATE "version_info" SET "require_login"=-1)")});
        Start();
        if (*c.who)
            LogIn(QString::fromLatin1(c.who), QStringLiteral("Odpady2024"));
        TSettingsForm *dialog = OpenSettings();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(VisiblePages(*dialog), c.pages);
        EXPECT_EQ(dialog->Pages().SelectedKind(), *c.who ? int(fnEvidenceMenuFrame) : int(fnDBSettingsFrame));
        dialog->CancelSettingsBtnClick();
        Stop();
    }
}

TEST_F(SettingsTest, OkWritesTheSettingsOfThePagesAndCancelNothing)
{
    WriteSettings(QStringLiteral("[Options]\r\nPrintKeoNotes=0\r\nOwnKey=zostaje\r\n[Alerts]\r\nLimitProduced=90\r\n"
                                 "[GS]\r\nGSHost=waga.local\r\n"));
    StartAsAdmin();
    const QString ini = folder.Path(QStringLiteral("tavorin.ini"));

    // "Anuluj" after changes keeps the stored values, also on the next showing.
    TSettingsForm *dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    auto *evidence = ShowPage<TEvidenceMenuFrame>(*dialog, fnEvidenceMenuFrame);
    ASSERT_NE(evidence, nullptr);
    auto *keo = dynamic_cast<TOptionsFrame *>(evidence->Tabs().Frame(fnKeoSettingsFrame));
    ASSERT_NE(keo, nullptr);
    keo->findChild<QCheckBox *>(QStringLiteral("FPrintKeoNotes"))->setChecked(true);
    dialog->CancelSettingsBtnClick();
    EXPECT_FALSE(Settings().PrintKeoNotes);
    dialog = OpenSettings();
    EXPECT_FALSE(keo->findChild<QCheckBox *>(QStringLiteral("FPrintKeoNotes"))->isChecked());

    // "OK": every created page writes its settings; the file keeps what the
    // dialog does not edit.
    keo->findChild<QCheckBox *>(QStringLiteral("FPrintKeoNotes"))->setChecked(true);
    evidence->Tabs().Select(fnAlertsSettingsFrame);
    auto *alerts = dynamic_cast<TOptionsFrame *>(evidence->Tabs().Frame(fnAlertsSettingsFrame));
    ASSERT_NE(alerts, nullptr);
    alerts->findChild<QSpinBox *>(QStringLiteral("FLimitPosProduced"))->setValue(75);
    auto *functions = ShowPage<TOptionsFrame>(*dialog, fnFunctionFrame);
    ASSERT_NE(functions, nullptr);
    functions->findChild<QRadioButton *>(QStringLiteral("FRequireLogin1"))->setChecked(true);
    auto *database = ShowPage<TDBSettingsFrame>(*dialog, fnDBSettingsFrame);
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->FPassword->echoMode(), QLineEdit::Password);
    database->FPassword->setText(QStringLiteral(" N0we-hasło "));
    database->FPort->setText(QStringLiteral("3050"));
    messages.clear();
    dialog->SaveSettingsBtn->click();

    // The restart notice once, though two values changed.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("Ustawienia bazy danych zostały zmienione.")));
    const TIniFile written(ini);
    EXPECT_TRUE(written.ReadBool(QStringLiteral("Options"), QStringLiteral("PrintKeoNotes"), false));
    EXPECT_EQ(written.ReadInteger(QStringLiteral("Alerts"), QStringLiteral("LimitProduced"), 0), 75);
    EXPECT_EQ(written.ReadString(QStringLiteral("DB"), QStringLiteral("Password"), {}), QStringLiteral("N0we-hasło"));
    EXPECT_EQ(written.ReadString(QStringLiteral("DB"), QStringLiteral("Port"), {}), QStringLiteral("3050"));
    EXPECT_EQ(written.ReadString(QStringLiteral("Options"), QStringLiteral("OwnKey"), {}), QStringLiteral("zostaje"));
    EXPECT_EQ(written.ReadString(QStringLiteral("GS"), QStringLiteral("GSHost"), {}), QStringLiteral("waga.local"));
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT "require_login" FROM "version_info")")), 0);
}

TEST_F(SettingsTest, IsThisComputerKnowsLoopbackNamesAndOtherHosts)
{
    const std::pair<const char *, bool> cases[] = {
        {"127.0.0.1", true}, {"127.1.2.3", true},   {" LOCALHOST ", true},          {"localhost", true},
        {"", false},         {"192.0.2.10", false}, {"serwer-bazy.example", false},
    };
    for (const auto &[host, local] : cases)
        EXPECT_EQ(IsThisComputer(QString::fromLatin1(host)), local) << host;
}

TEST_F(SettingsTest, ConnectionTestsTellRightAndWrongPasswordAndNoServer)
{
    TTestServer &server = TTestServer::Shared();
    const QString database = TDatabaseTemplate::Upgraded().CopyTo(server.Folder(), QStringLiteral("ustawienia.fdb"));
    // A port nobody listens on.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString deadPort = QString::number(probe.serverPort());
    probe.close();

    StartAsAdmin();
    Settings().WeightKind = 3;
    TSettingsForm *dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    auto *page = ShowPage<TDBSettingsFrame>(*dialog, fnDBSettingsFrame);
    auto *scale = ShowPage<TWeightSettingsGSFrame>(*dialog, fnWeightSettingsGSFrame);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->FGSWeightPassword->echoMode(), QLineEdit::Password);

    struct TCase
    {
        const char *what;
        QString port;
        QString password;
        QString databaseMessage; // the beginning of the database page's message
        QString scaleMessage;
    };
    const QString failed = QStringLiteral("Nie można nawiązać połączenia z bazą danych: <br>");
    const TCase cases[] = {
        {"right password", QString::number(server.Port()), server.Password(),
         QStringLiteral("Połączenie zakończone sukcesem"), QStringLiteral("Połączenie zakończone sukcesem")},
        {"wrong password", QString::number(server.Port()), QStringLiteral("zle-haslo"), failed,
         QStringLiteral("Błędny użytkownik/hasło")},
        {"no server", deadPort, server.Password(), failed, QStringLiteral("Błędny adres serwera/port")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        page->FHost->setText(server.Host());
        page->FPort->setText(c.port);
        page->FDBName->setText(database);
        page->FUser->setText(server.User());
        page->FPassword->setText(c.password);
        messages.clear();
        page->ConectionTest->click();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(LastMessage().startsWith(c.databaseMessage)) << LastMessage().toStdString();
        EXPECT_FALSE(LastMessage().contains(c.password)) << "the password is never shown";

        scale->FGSWeightHost->setText(server.Host());
        scale->FGSWeightPort->setText(c.port);
        scale->FGSWeightDBPath->setText(database);
        scale->FGSWeightUser->setText(server.User());
        scale->FGSWeightPassword->setText(c.password);
        messages.clear();
        scale->ConectionTestBtn->click();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(LastMessage(), c.scaleMessage);
    }
    // The weighing test checks its fields in order before it connects.
    scale->FGSWeightPort->clear();
    scale->FGSWeightUser->setText(QStringLiteral("  "));
    messages.clear();
    scale->ConectionTestBtn->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Wpisz port"));
    dialog->CancelSettingsBtnClick();
}

TEST_F(SettingsTest, WeighingIntervalIsKeptWithinItsLimits)
{
    const std::pair<int, int> cases[] = {{0, 0}, {3, 5}, {4, 5}, {5, 5}, {-7, 0}, {3600, 3600}, {4000, 3600}};
    for (const auto &[typed, kept] : cases)
        EXPECT_EQ(NormalizeWeighingInterval(typed), kept) << typed;
}
