/*
 * Edits the database connection parameters and offers a connection test, a database repair and a
 * shortcut to the data folder. ResetFrame fills the fields from the shared settings object, and
 * SaveToSettings writes them back to it. The test works on the typed text, while the label naming
 * the database's computer goes by the stored host, so the two can differ until the page is saved
 * and reset. Changed parameters do not reconnect the running program: the user is told to restart
 * it.
 */
#include "DBSettingsUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeanEditUnit.h"
#include "DataDao.h"
#include "DbConnection.h"
#include "MainServicesUnit.h"
#include "ShellServices.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHostAddress>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

bool IsThisComputer(const QString &host)
{
    QString name = host;
    name.remove(QLatin1Char(' '));
    if (name.isEmpty())
        return false;
    static const QRegularExpression ipv4(QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    if (ipv4.match(name).hasMatch()) {
        // The pattern allows three digits in a group at most, so a text beginning with "127" has
        // exactly 127 as its first group. This answer needs no look at the network interfaces.
        if (name.startsWith(QLatin1String("127")))
            return true;
        const QHostAddress address(name);
        // An own address may be listed in IPv6 form with the IPv4 address inside it; the
        // conversion flag lets it still equal the typed IPv4 address.
        for (const QHostAddress &own : QNetworkInterface::allAddresses())
            if (own.isEqual(address, QHostAddress::ConvertV4MappedToIPv4))
                return true;
        // A text in address form is not compared with the computer's name.
        return false;
    }
    return name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           name.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) == 0;
}

namespace {} // namespace

TDBSettingsFrame::TDBSettingsFrame(QWidget *parent) : TSettingsBaseFrame(parent)
{
    resize(660, 440);
    auto *column = new QVBoxLayout(MainPanel);
    column->setContentsMargins(15, 10, 15, 10);
    auto *group = new QGroupBox(QStringLiteral("Parametry połączenia z bazą danych"), MainPanel);
    auto *form = new QFormLayout(group);
    // Takes the member pointer by reference, so the new edit is stored in the frame, and gives it
    // the same object name as the member. The order of the calls below is the order of the rows on
    // the page.
    const auto field = [&](QLineEdit *&edit, const char *name, const QString &caption) {
        edit = new QLineEdit(group);
        edit->setObjectName(QString::fromLatin1(name));
        form->addRow(caption, edit);
    };
    field(FHost, "FHost", QStringLiteral("Serwer (IP lub nazwa)"));
    field(FPort, "FPort", QStringLiteral("Port"));
    field(FDBName, "FDBName", QStringLiteral("Alias lub ścieżka do pliku bazy danych"));
    field(FUser, "FUser", QStringLiteral("Użytkownik"));
    field(FPassword, "FPassword", QStringLiteral("Hasło"));
    FPassword->setEchoMode(QLineEdit::Password);
    FIsServer = new QLabel(group);
    FIsServer->setObjectName(QStringLiteral("FIsServer"));
    ConectionTest = new QPushButton(QStringLiteral("Test połączenia"), group);
    ConectionTest->setObjectName(QStringLiteral("ConectionTest"));
    form->addRow(FIsServer, ConectionTest);
    column->addWidget(group);
    auto *buttons = new QHBoxLayout;
    DataCleaner = new QPushButton(QStringLiteral("Napraw bazę danych"), MainPanel);
    DataCleaner->setObjectName(QStringLiteral("DataCleaner"));
    AdvGlowButton1 = new QPushButton(QStringLiteral("Otwórz katalog z logami"), MainPanel);
    AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
    buttons->addWidget(DataCleaner);
    buttons->addWidget(AdvGlowButton1);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    for (QPushButton *button : {ConectionTest, DataCleaner, AdvGlowButton1})
        SetTag(button, 1);
    connect(ConectionTest, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ConectionTestClick(); }); });
    connect(DataCleaner, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { DataCleanerClick(); }); });
    connect(AdvGlowButton1, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { AdvGlowButton1Click(); }); });
}

// Fills the fields only when a reload is pending, so a reset without one keeps what the user has
// typed. The repair button and the label are brought up to date each time.
void TDBSettingsFrame::ResetFrame()
{
    TSettingsBaseFrame::ResetFrame();
    const TSettings &settings = Settings();
    if (ReloadPending) {
        FHost->setText(settings.Host);
        FPort->setText(settings.Port);
        FDBName->setText(settings.Path);
        FUser->setText(settings.User);
        FPassword->setText(settings.Password);
        ReloadPending = false;
    }
    DataCleaner->setEnabled(MainServices().DatabaseReady());
    // An empty host opens the file with the embedded engine of this computer.
    const bool local = settings.Host.trimmed().isEmpty() || IsThisComputer(settings.Host);
    FIsServer->setText(local ? QStringLiteral("Baza na tym komputerze") : QStringLiteral("Baza na innym komputerze"));
}

// Tries the parameters as typed, before they are saved. TestDatabaseConnection reports failure by
// throwing, so getting past the try block means success. The texts are trimmed as in
// SaveToSettings, so what was tested is what will be stored.
void TDBSettingsFrame::ConectionTestClick()
{
    try {
        TestDatabaseConnection(FHost->text().trimmed(), FPort->text().trimmed(), FDBName->text().trimmed(),
                               FUser->text().trimmed(), FPassword->text().trimmed());
    } catch (const std::exception &error) {
        MainServices().ShowInfo(QStringLiteral("Nie można nawiązać połączenia z bazą danych: <br>") + ErrorText(error));
        return;
    }
    MainServices().ShowInfo(QStringLiteral("Połączenie zakończone sukcesem"));
}

// Compares first and stores afterwards; the other way round no change would ever be noticed. Only
// the settings object in memory is written here.
void TDBSettingsFrame::SaveToSettings()
{
    TSettings &settings = Settings();
    // Taken once, so the comparison and the storing work on the same texts.
    const QString values[] = {FHost->text().trimmed(), FPort->text().trimmed(), FDBName->text().trimmed(),
                              FUser->text().trimmed(), FPassword->text().trimmed()};
    // Must keep the order of the values above, because both loops pair the two arrays by position.
    // A new parameter needs an entry in both and a higher limit in both loops.
    QString *stored[] = {&settings.Host, &settings.Port, &settings.Path, &settings.User, &settings.Password};
    bool changed = false;
    for (int i = 0; i < 5; ++i)
        changed = changed || values[i] != *stored[i];
    if (changed)
        MainServices().ShowInfo(QStringLiteral("Ustawienia bazy danych zostały zmienione. Aby rozpocząć pracę z "
                                               "nowymi ustawieniami należy ponownie uruchomić program."));
    for (int i = 0; i < 5; ++i)
        *stored[i] = values[i];
}

void TDBSettingsFrame::DataCleanerClick()
{
    // Asked again at the click, since the connection may have been lost after ResetFrame enabled
    // the button.
    const bool ready = MainServices().DatabaseReady();
    DataCleaner->setEnabled(ready);
    if (!ready || !DataDao()) {
        MainServices().ShowInfo(QStringLiteral("Brak połączenia z bazą danych"));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno chcesz rozpocząć naprawianie bazy danych?")) != 6)
        return;
    // An exception from the repair skips the success message and passes to the RunButtonHandler
    // call that the button goes through.
    DataDao()->RepairDatabase();
    MainServices().ShowInfo(QStringLiteral("Baza danych została zaktualizowana. Proszę ponownie uruchomić program."));
}

void TDBSettingsFrame::AdvGlowButton1Click()
{
    // Opens the data folder itself, not a folder inside it.
    ShellOpen(Settings().DataFolder);
}
