/*
 * Edits the weighbridge connection settings on two pages, GS and Jonkar, over a shared base with
 * the version, interval, test button and clean-up. ResetFrame copies Settings() into the fields
 * while ReloadPending is set, and SaveToSettings copies them back; a derived page handles its own
 * fields and then calls the base. The connection test works on the typed texts without saving
 * them, whereas the clean-up goes through the running weighing panel and its synchronisation. Free
 * functions turn raw connection errors into Polish messages.
 */
#include "WeightSettingsUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeanEditUnit.h"
#include "DbConnection.h"
#include "MainServicesUnit.h"
#include "OdbcClient.h"
#include "WeighbridgeConnection.h"
#include "WeighingPanelUnit.h"
#include "WeightDao.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// 0 passes both tests and stays 0, so "off" is never raised to 5. For example -7 gives 0, 4 gives
// 5, 5 stays 5 and 5000 gives 3600. A second pass changes nothing, which lets both the field's
// exit handler and SaveToSettings apply it.
int NormalizeWeighingInterval(int seconds)
{
    if (seconds < 0)
        return 0;
    if (seconds > 0 && seconds < 5)
        return 5;
    return std::min(seconds, 3600);
}

// Looks for known fragments of the error text, ignoring case, and the first match decides. An
// error containing "unavailable database" gives the file access message; one with no known
// fragment is appended whole after the general message, so its details are not lost.
QString WeighingConnectionFailure(const QString &error)
{
    if (error.contains(QLatin1String("Unable to complete network request to host"), Qt::CaseInsensitive))
        return QStringLiteral("Błędny adres serwera/port");
    if (error.contains(QLatin1String("I/O error during \"CreateFile (open)\""), Qt::CaseInsensitive) ||
        error.contains(QLatin1String("unavailable database"), Qt::CaseInsensitive))
        return QStringLiteral("Błąd dostępu do pliku bazy danych");
    if (error.contains(QLatin1String("Your user name and password are not defined."), Qt::CaseInsensitive))
        return QStringLiteral("Błędny użytkownik/hasło");
    return QStringLiteral("Nie można nawiązać połączenia z bazą danych: <br>") + error;
}

// ---------------------------------------------------------------- TWeightSettingsFrame

TWeightSettingsFrame::TWeightSettingsFrame(QWidget *parent) : TSettingsBaseFrame(parent)
{
    resize(660, 440);
    auto *column = new QVBoxLayout(MainPanel);
    // The group and its form stay empty here. The derived constructors run after this one and fill
    // them through AddField, set the title and give CleanUpText its words.
    ConnectionGroup = new QGroupBox(MainPanel);
    ConnectionForm = new QFormLayout(ConnectionGroup);
    column->addWidget(ConnectionGroup);
    ConectionTestBtn = new QPushButton(QStringLiteral("Test połączenia"), MainPanel);
    ConectionTestBtn->setObjectName(QStringLiteral("ConectionTestBtn"));
    SetTag(ConectionTestBtn, 1);
    column->addWidget(ConectionTestBtn, 0, Qt::AlignLeft);
    auto *cleanUp = new QGroupBox(QStringLiteral("Usuń z ewidencji ważenia:"), MainPanel);
    auto *cleanUpRow = new QHBoxLayout(cleanUp);
    CleanUpText = new QLabel(cleanUp);
    cleanUpRow->addWidget(CleanUpText, 1);
    DeleteNotExistingInJonkarBtn = new QPushButton(QStringLiteral("Wykonaj"), cleanUp);
    DeleteNotExistingInJonkarBtn->setObjectName(QStringLiteral("DeleteNotExistingInJonkarBtn"));
    SetTag(DeleteNotExistingInJonkarBtn, 1);
    cleanUpRow->addWidget(DeleteNotExistingInJonkarBtn);
    column->addWidget(cleanUp);
    connect(DeleteNotExistingInJonkarBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { DeleteNotExistingInJonkarBtnClick(); }); });
    auto *work = new QGroupBox(QStringLiteral("Parametry pracy"), MainPanel);
    auto *workForm = new QFormLayout(work);
    FJonkarVersion = new QLineEdit(work);
    FJonkarVersion->setObjectName(QStringLiteral("FJonkarVersion"));
    FJonkarCheckInterval = new QSpinBox(work);
    FJonkarCheckInterval->setObjectName(QStringLiteral("FJonkarCheckInterval"));
    // Far wider than the accepted values, so the correction is made by NormalizeWeighingInterval
    // when editing ends and not by the spin box: a typed 3 becomes 5 and a typed 9000 becomes
    // 3600.
    FJonkarCheckInterval->setRange(-99999, 99999);
    FJonkarCheckInterval->setSingleStep(5);
    workForm->addRow(QStringLiteral("Wersja bazy"), FJonkarVersion);
    workForm->addRow(QStringLiteral("Częstotliwość sprawdzania [s]"), FJonkarCheckInterval);
    column->addWidget(work);
    column->addStretch(1);
    connect(FJonkarVersion, &QLineEdit::editingFinished, this, [this] { FJonkarVersionExit(); });
    connect(FJonkarCheckInterval, &QSpinBox::editingFinished, this, [this] { FJonkarCheckIntervalExit(); });
    // The test is pure virtual in this class. The lambda calls it only on a click, when the
    // derived page is complete, so the GS or Jonkar version runs.
    connect(ConectionTestBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ConectionTestBtnClick(); }); });
}

// The name becomes the object name and must be plain Latin-1. Rows appear in the order of the
// calls; secret masks the typed characters but leaves text() unchanged.
QLineEdit *TWeightSettingsFrame::AddField(const char *name, const QString &caption, bool secret)
{
    auto *edit = new QLineEdit(ConnectionGroup);
    edit->setObjectName(QString::fromLatin1(name));
    if (secret)
        edit->setEchoMode(QLineEdit::Password);
    ConnectionForm->addRow(caption, edit);
    return edit;
}

bool TWeightSettingsFrame::FieldsFilled(const QList<QPair<QLineEdit *, QString>> &fields)
{
    // Trimming serves the check only: a field holding just spaces counts as empty, while the
    // callers later read the text with its spaces. The loop ends at the first empty field, so the
    // user gets one message at a time, with the focus already on the field to fill.
    for (const auto &[edit, message] : fields)
        if (edit->text().trimmed().isEmpty()) {
            edit->setFocus();
            MainServices().ShowInfo(message);
            return false;
        }
    return true;
}

void TWeightSettingsFrame::ResetFrame()
{
    TSettingsBaseFrame::ResetFrame();
    // Reads ReloadPending but does not clear it. The derived pages need it for their own fields
    // and clear it after this call; clearing it before would leave the version and interval
    // unloaded. The stored interval is shown as it is and corrected on exit or save.
    if (ReloadPending) {
        FJonkarVersion->setText(Settings().WeightDBInstance);
        FJonkarCheckInterval->setValue(Settings().WeightTimerIntervalSecond);
    }
}

void TWeightSettingsFrame::DeleteNotExistingInJonkarBtnClick()
{
    TWeighingPanel *panel = MainWeighingPanel();
    // A missing panel is treated like a missing synchronisation: both give -1, and any negative
    // count is reported as no connection. A count of 0 is a normal result and is reported as such.
    const int count = panel ? panel->RemoveWeighingsMissingAtScale() : -1;
    // "wazeń" for every count, as the program has always said it.
    MainServices().ShowInfo(count < 0
                                ? QStringLiteral("Brak połączenia z bazą danych")
                                : QStringLiteral("Usunięto ") + QString::number(count) + QStringLiteral(" wazeń"));
}

void TWeightSettingsFrame::FJonkarVersionExit()
{
    // Only a truly empty text is replaced; spaces are kept, as there is no trimming here.
    if (FJonkarVersion->text().isEmpty())
        FJonkarVersion->setText(QStringLiteral("Default"));
}

void TWeightSettingsFrame::FJonkarCheckIntervalExit()
{
    FJonkarCheckInterval->setValue(NormalizeWeighingInterval(FJonkarCheckInterval->value()));
}

void TWeightSettingsFrame::SaveToSettings()
{
    // Both exit handlers run first, because a save can come without editingFinished having fired.
    // An emptied version is thus stored as "Default" and an interval of 2 as 5.
    FJonkarVersionExit();
    FJonkarCheckIntervalExit();
    Settings().WeightDBInstance = FJonkarVersion->text();
    Settings().WeightTimerIntervalSecond = FJonkarCheckInterval->value();
}

// ---------------------------------------------------------------- GS

TWeightSettingsGSFrame::TWeightSettingsGSFrame(QWidget *parent) : TWeightSettingsFrame(parent)
{
    ConnectionGroup->setTitle(QStringLiteral("Parametry połączenia z programem wagowym GS"));
    CleanUpText->setText(QStringLiteral("nie mające (już) swoich odpowiedników w GS"));
    FGSWeightHost = AddField("FGSWeightHost", QStringLiteral("IP / nazwa komputera"));
    FGSWeightPort = AddField("FGSWeightPort", QStringLiteral("Port"));
    FGSWeightDBPath = AddField("FGSWeightDBPath", QStringLiteral("Alias / ścieżka do pliku bazy danych"));
    FGSWeightUser = AddField("FGSWeightUser", QStringLiteral("Użytkownik"));
    FGSWeightPassword = AddField("FGSWeightPassword", QStringLiteral("Hasło"), true);
}

void TWeightSettingsGSFrame::ResetFrame()
{
    // The page's own fields are loaded before the base call and the flag is cleared last, so both
    // parts see the same ReloadPending. When it is not set, these fields keep what was typed.
    if (ReloadPending) {
        const TSettings &settings = Settings();
        FGSWeightHost->setText(settings.GSHost);
        FGSWeightPort->setText(settings.GSPort);
        FGSWeightDBPath->setText(settings.GSDBPath);
        FGSWeightUser->setText(settings.GSUser);
        FGSWeightPassword->setText(settings.GSPassword);
    }
    TWeightSettingsFrame::ResetFrame();
    ReloadPending = false;
}

void TWeightSettingsGSFrame::SaveToSettings()
{
    // Writes to the shared settings object, through the reference that Settings() returns. The
    // base call adds the version and the interval, so leaving it out would lose those two.
    TSettings &settings = Settings();
    settings.GSHost = FGSWeightHost->text();
    settings.GSPort = FGSWeightPort->text();
    settings.GSDBPath = FGSWeightDBPath->text();
    settings.GSUser = FGSWeightUser->text();
    settings.GSPassword = FGSWeightPassword->text();
    TWeightSettingsFrame::SaveToSettings();
}

void TWeightSettingsGSFrame::ConectionTestBtnClick()
{
    // All five fields are required, and the order of the list is the order in which gaps are
    // reported.
    if (!FieldsFilled({{FGSWeightHost, QStringLiteral("Wpisz adres serwera")},
                       {FGSWeightPort, QStringLiteral("Wpisz port")},
                       {FGSWeightDBPath, QStringLiteral("Wpisz ścieżkę do pliku bazy")},
                       {FGSWeightUser, QStringLiteral("Wpisz użytkownika")},
                       {FGSWeightPassword, QStringLiteral("Wpisz hasło")}}))
        return;
    // Success is signalled by the absence of an exception. Both handlers show their message and
    // return, so the success text below is reached only after a test that did not throw.
    try {
        // The texts as typed: the weighbridge program's own connection uses them so.
        TestDatabaseConnection(FGSWeightHost->text(), FGSWeightPort->text(), FGSWeightDBPath->text(),
                               FGSWeightUser->text(), FGSWeightPassword->text());
    } catch (const EAppError &error) {
        MainServices().ShowInfo(WeighingConnectionFailure(error.Message()));
        return;
    } catch (const std::exception &error) {
        // what() gives plain bytes, read here as UTF-8 before the known fragments are looked for.
        MainServices().ShowInfo(WeighingConnectionFailure(QString::fromUtf8(error.what())));
        return;
    }
    MainServices().ShowInfo(QStringLiteral("Połączenie zakończone sukcesem"));
}

// ---------------------------------------------------------------- Jonkar

TWeightSettingsJonkarFrame::TWeightSettingsJonkarFrame(QWidget *parent) : TWeightSettingsFrame(parent)
{
    ConnectionGroup->setTitle(QStringLiteral("Parametry połączenia z programem wagowym Jonkar"));
    CleanUpText->setText(QStringLiteral("nie mające (już) swoich odpowiedników w Jonkarze"));
    FJonkarWeightHost = AddField("FJonkarWeightHost", QStringLiteral("IP / nazwa komputera"));
    FJonkarWeightInstance = AddField("FJonkarWeightInstance", QStringLiteral("Nazwa instancji"));
    FJonkarWeightDatabase = AddField("FJonkarWeightDatabase", QStringLiteral("Baza danych"));
    FJonkarWeightUser = AddField("FJonkarWeightUser", QStringLiteral("Użytkownik"));
    FJonkarWeightPassword = AddField("FJonkarWeightPassword", QStringLiteral("Hasło"), true);
    FJonkarWeightWindowsAuthentication = new QCheckBox(QStringLiteral("Uwierzytelnianie Windows"), ConnectionGroup);
    FJonkarWeightWindowsAuthentication->setObjectName(QStringLiteral("FJonkarWeightWindowsAuthentication"));
    ConnectionForm->addRow(QString(), FJonkarWeightWindowsAuthentication);
    // clicked reports user clicks only, not setChecked, which is why ResetFrame calls the handler
    // itself.
    connect(FJonkarWeightWindowsAuthentication, &QCheckBox::clicked, this,
            [this] { FJonkarWeightWindowsAuthenticationClick(); });
}

void TWeightSettingsJonkarFrame::ResetFrame()
{
    if (ReloadPending) {
        const TSettings &settings = Settings();
        FJonkarWeightWindowsAuthentication->setChecked(settings.WindowsAuthentication);
        FJonkarWeightHost->setText(settings.JonkarHost);
        FJonkarWeightInstance->setText(settings.JonkarInstance);
        FJonkarWeightDatabase->setText(settings.JonkarDataBase);
        FJonkarWeightUser->setText(settings.JonkarUser);
        FJonkarWeightPassword->setText(settings.JonkarPassword);
        // Brings the user and password fields in line with the check box just loaded; without this
        // call they would keep the enabled state from before the reload.
        FJonkarWeightWindowsAuthenticationClick();
    }
    TWeightSettingsFrame::ResetFrame();
    ReloadPending = false;
}

void TWeightSettingsJonkarFrame::FJonkarWeightWindowsAuthenticationClick()
{
    // The fields are disabled but not emptied, so a user who switches Windows authentication on
    // and off again finds the earlier entries still there.
    const bool own = !FJonkarWeightWindowsAuthentication->isChecked();
    FJonkarWeightUser->setEnabled(own);
    FJonkarWeightPassword->setEnabled(own);
}

void TWeightSettingsJonkarFrame::SaveToSettings()
{
    TSettings &settings = Settings();
    settings.JonkarHost = FJonkarWeightHost->text();
    settings.JonkarInstance = FJonkarWeightInstance->text();
    settings.JonkarDataBase = FJonkarWeightDatabase->text();
    // User and password are stored even with Windows authentication on, so they come back when the
    // page is next loaded.
    settings.JonkarUser = FJonkarWeightUser->text();
    settings.JonkarPassword = FJonkarWeightPassword->text();
    settings.WindowsAuthentication = FJonkarWeightWindowsAuthentication->isChecked();
    TWeightSettingsFrame::SaveToSettings();
}

// Each path returns a text that is not empty, and ConectionTestBtnClick relies on this: there an
// empty failure means success.
QString JonkarConnectionTestFailure(int nativeError, const QString &sqlState, const QString &message)
{
    if (sqlState.isEmpty())
        return QStringLiteral("Nie udało się połączyć. ") + message;
    // Code and state must both match. 4060 with "42000" gives the database name message, but 4060
    // with "08001" matches no row and ends as "Kod błędu: NE4060SS08001". The texts hold Polish
    // letters and are therefore read as UTF-8, while the states are plain ASCII.
    const struct
    {
        int native;
        const char *state;
        const char *text;
    } known[] = {{18456, "42000", "Nie udało się połączyć. Sprawdź nazwę użytkownika i hasło."},
                 {4060, "42000", "Nie udało się połączyć. Sprawdź nazwę bazy danych."},
                 {17, "08001", "Nie udało się połączyć. Sprawdź adres serwera i nazwę instancji"}};
    for (const auto &k : known)
        if (k.native == nativeError && sqlState == QLatin1String(k.state))
            return QString::fromUtf8(k.text);
    return QStringLiteral("Nie udało się połączyć. Kod błędu: NE") + QString::number(nativeError) +
           QStringLiteral("SS") + sqlState;
}

void TWeightSettingsJonkarFrame::ConectionTestBtnClick()
{
    const bool windows = FJonkarWeightWindowsAuthentication->isChecked();
    QList<QPair<QLineEdit *, QString>> fields = {{FJonkarWeightHost, QStringLiteral("Wpisz adres serwera")},
                                                 {FJonkarWeightInstance, QStringLiteral("Wpisz nazwę instancji")},
                                                 {FJonkarWeightDatabase, QStringLiteral("Wpisz nazwę bazy danych")}};
    // With Windows authentication the two fields are disabled, so requiring them would stop the
    // test at a field the user cannot fill.
    if (!windows)
        fields << qMakePair(FJonkarWeightUser, QStringLiteral("Wpisz nazwę użytkownika"))
               << qMakePair(FJonkarWeightPassword, QStringLiteral("Wpisz hasło"));
    if (!FieldsFilled(fields))
        return;
    // The typed values, built as the synchronisation builds its own text;
    // the page's connection is its own and closed again at once.
    const TWeighbridgeConnectionText text =
        JonkarConnectionText(windows, FJonkarWeightHost->text(), FJonkarWeightInstance->text(),
                             FJonkarWeightDatabase->text(), FJonkarWeightUser->text(), FJonkarWeightPassword->text());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    try {
        // Opening the connection is the whole test; the local object is destroyed at the end of
        // the try block. The login time limit is read from a default-made access object.
        TOdbcConnection test(text.text, TWeightDaoImplJonkar().LoginSeconds);
    } catch (const EOdbcError &error) {
        // EOdbcError carries the driver's code and state, which select the text. Other application
        // errors have neither, so they pass an empty state and their message is appended as it
        // stands.
        failure = JonkarConnectionTestFailure(error.NativeError, error.SqlState, error.Message());
    } catch (const EAppError &error) {
        failure = JonkarConnectionTestFailure(0, QString(), error.Message());
    }
    // Restored before the result is shown, so the message does not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    MainServices().ShowInfo(failure.isEmpty() ? QStringLiteral("Połączenie zakończone sukcesem") : failure);
}
