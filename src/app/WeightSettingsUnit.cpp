#include "WeightSettingsUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeanEditUnit.h"
#include "DbConnection.h"
#include "MainServicesUnit.h"
#include "WeighingPanelUnit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

int NormalizeWeighingInterval(int seconds)
{
    if (seconds < 0)
        return 0;
    if (seconds > 0 && seconds < 5)
        return 5;
    return std::min(seconds, 3600);
}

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
    FJonkarCheckInterval->setRange(-99999, 99999);
    FJonkarCheckInterval->setSingleStep(5);
    workForm->addRow(QStringLiteral("Wersja bazy"), FJonkarVersion);
    workForm->addRow(QStringLiteral("Częstotliwość sprawdzania [s]"), FJonkarCheckInterval);
    column->addWidget(work);
    column->addStretch(1);
    connect(FJonkarVersion, &QLineEdit::editingFinished, this, [this] { FJonkarVersionExit(); });
    connect(FJonkarCheckInterval, &QSpinBox::editingFinished, this, [this] { FJonkarCheckIntervalExit(); });
    connect(ConectionTestBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ConectionTestBtnClick(); }); });
}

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
    if (ReloadPending) {
        FJonkarVersion->setText(Settings().WeightDBInstance);
        FJonkarCheckInterval->setValue(Settings().WeightTimerIntervalSecond);
    }
}

void TWeightSettingsFrame::DeleteNotExistingInJonkarBtnClick()
{
    TWeighingPanel *panel = MainWeighingPanel();
    const int count = panel ? panel->RemoveWeighingsMissingAtScale() : -1;
    // "wazeń" for every count, as the program has always said it.
    MainServices().ShowInfo(count < 0
                                ? QStringLiteral("Brak połączenia z bazą danych")
                                : QStringLiteral("Usunięto ") + QString::number(count) + QStringLiteral(" wazeń"));
}

void TWeightSettingsFrame::FJonkarVersionExit()
{
    if (FJonkarVersion->text().isEmpty())
        FJonkarVersion->setText(QStringLiteral("Default"));
}

void TWeightSettingsFrame::FJonkarCheckIntervalExit()
{
    FJonkarCheckInterval->setValue(NormalizeWeighingInterval(FJonkarCheckInterval->value()));
}

void TWeightSettingsFrame::SaveToSettings()
{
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
    if (!FieldsFilled({{FGSWeightHost, QStringLiteral("Wpisz adres serwera")},
                       {FGSWeightPort, QStringLiteral("Wpisz port")},
                       {FGSWeightDBPath, QStringLiteral("Wpisz ścieżkę do pliku bazy")},
                       {FGSWeightUser, QStringLiteral("Wpisz użytkownika")},
                       {FGSWeightPassword, QStringLiteral("Wpisz hasło")}}))
        return;
    try {
        // The texts as typed: the weighbridge program's own connection uses them so.
        TestDatabaseConnection(FGSWeightHost->text(), FGSWeightPort->text(), FGSWeightDBPath->text(),
                               FGSWeightUser->text(), FGSWeightPassword->text());
    } catch (const EAppError &error) {
        MainServices().ShowInfo(WeighingConnectionFailure(error.Message()));
        return;
    } catch (const std::exception &error) {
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
    FJonkarHost = AddField("FJonkarHost", QStringLiteral("IP / nazwa komputera"));
    FJonkarInstance = AddField("FJonkarInstance", QStringLiteral("Instancja"));
    FJonkarDataBase = AddField("FJonkarDataBase", QStringLiteral("Baza danych"));
    FJonkarUser = AddField("FJonkarUser", QStringLiteral("Użytkownik"));
    FJonkarPassword = AddField("FJonkarPassword", QStringLiteral("Hasło"), true);
    FWindowsAuthentication = new QCheckBox(QStringLiteral("Uwierzytelnianie Windows"), ConnectionGroup);
    FWindowsAuthentication->setObjectName(QStringLiteral("FWindowsAuthentication"));
    ConnectionForm->addRow(QString(), FWindowsAuthentication);
}

void TWeightSettingsJonkarFrame::ResetFrame()
{
    if (ReloadPending) {
        const TSettings &settings = Settings();
        FJonkarHost->setText(settings.JonkarHost);
        FJonkarInstance->setText(settings.JonkarInstance);
        FJonkarDataBase->setText(settings.JonkarDataBase);
        FJonkarUser->setText(settings.JonkarUser);
        FJonkarPassword->setText(settings.JonkarPassword);
        FWindowsAuthentication->setChecked(settings.WindowsAuthentication);
    }
    TWeightSettingsFrame::ResetFrame();
    ReloadPending = false;
}

void TWeightSettingsJonkarFrame::SaveToSettings()
{
    TSettings &settings = Settings();
    settings.JonkarHost = FJonkarHost->text();
    settings.JonkarInstance = FJonkarInstance->text();
    settings.JonkarDataBase = FJonkarDataBase->text();
    settings.JonkarUser = FJonkarUser->text();
    settings.JonkarPassword = FJonkarPassword->text();
    settings.WindowsAuthentication = FWindowsAuthentication->isChecked();
    TWeightSettingsFrame::SaveToSettings();
}

void TWeightSettingsJonkarFrame::ConectionTestBtnClick()
{
    QList<QPair<QLineEdit *, QString>> fields = {{FJonkarHost, QStringLiteral("Wpisz adres serwera")},
                                                 {FJonkarDataBase, QStringLiteral("Wpisz nazwę bazy danych")}};
    if (!FWindowsAuthentication->isChecked())
        fields << qMakePair(FJonkarUser, QStringLiteral("Wpisz użytkownika"))
               << qMakePair(FJonkarPassword, QStringLiteral("Wpisz hasło"));
    if (!FieldsFilled(fields))
        return;
    // The Jonkar database is an SQL Server one, which this version cannot open.
    MainServices().ShowInfo(QStringLiteral("Parametry są kompletne, ale połączenie z bazą SQL Server programu "
                                           "wagowego Jonkar nie jest dostępne w tej wersji programu."));
}
