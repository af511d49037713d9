/*
 * Loads and saves the program's settings, driven by one table, kKeys, that ties each file key to a
 * TSettings member and to whoever writes it. ReadFile walks the table to fill the members and
 * opens protected secrets; WriteKeys walks it again and writes only the rows that belong to the
 * settings dialog. Secrets pass through TSecretStore on the way in and out, and one that cannot be
 * opened is remembered so that a save does not lose it. The folders must be set before Initialize,
 * since the file name is built from DataFolder. The settings kept in the database bypass the table
 * and go through ReadyStore.
 */
#include "ApplicationSettingsUnit.h"

#include "AppErrors.h"
#include "DisplayInfo.h"
#include "IniFile.h"
#include "ProgramUtils.h"
#include "SecretStore.h"

#include <QFile>

#include <variant>

namespace {

// Who writes a key: the settings dialog (W), the main window when it closes
// (C), nobody (R: set by hand in the file), or the dialog only for the
// weighbridge program in use.
enum class TWriter { Dialog, Close, None, DialogJonkar, DialogGs };

using TMember = std::variant<bool TSettings::*, int TSettings::*, quint8 TSettings::*, QString TSettings::*>;

// One row of the table. The member pointer's type also decides how the value is read and written,
// through std::visit in ReadFile and WriteKeys.
struct TKey
{
    const char *section;
    const char *key;
    TMember member;
    TWriter writer;
};

// The member's name is turned into the key text, so renaming a member renames its key in the file,
// and values saved under the old name are no longer found.
#define KEY(section, name, writer)                                                                                     \
    TKey                                                                                                               \
    {                                                                                                                  \
        section, #name, &TSettings::name, TWriter::writer                                                              \
    }

// A member without a row here is neither read nor written by the table loops; its default comes
// from its initializer in TSettings.
const TKey kKeys[] = {
    KEY("DB", Path, Dialog),
    KEY("DB", Host, Dialog),
    KEY("DB", Port, Dialog),
    KEY("DB", User, Dialog),
    KEY("DB", Password, Dialog),
    KEY("Proxy", UseCustomProxy, None),
    KEY("Proxy", CustomProxyUrl, None),
    KEY("Update", UseCustomUpdateUrl, None),
    KEY("Update", CustomUpdateUrl, None),
    KEY("Update", UpdateType, None),
    KEY("BDO", ConfirmationPath, Dialog),
    KEY("BDO", BdoApiAddress, None),
    KEY("BDO", BdoFallbackEupId, None),
    KEY("BDO", BdoFallbackClientId, None),
    KEY("BDO", BdoFallbackClientSecret, None),
    KEY("Options", ShowTutorialN, Close),
    KEY("Options", MultiKeo, Dialog),
    KEY("Options", PrintKeoNotes, Dialog),
    KEY("Options", KpoPhone, None),
    KEY("Options", KpoZeroMass, Dialog),
    KEY("Options", KpoForeignNumber, Dialog),
    KEY("Options", KpoOrgNumber, Dialog),
    KEY("Options", KpoHighPrecision, Dialog),
    KEY("Options", DpoHighPrecision, Dialog),
    KEY("Options", KpoHideDpu, Dialog),
    KEY("Options", KpoEmptyNumber, Dialog),
    KEY("Options", KpoShowOwnNumber, Dialog),
    KEY("Options", KpoPrintDepName, Dialog),
    KEY("Options", PrintNotes, Dialog),
    KEY("Options", KpoPriority, Dialog),
    KEY("Options", FeeReportCommune, Dialog),
    KEY("Options", KpoPrintType, Dialog),
    KEY("Options", OokCountType, Dialog),
    KEY("Options", InvoicePriceType, Dialog),
    KEY("Options", InvoiceDiscountType, Dialog),
    KEY("Options", ContainerCollectionVatRate, None),
    KEY("Options", ContainerRentalVatRate, None),
    KEY("Options", InvoicePrintType, Dialog),
    KEY("Options", InvoicePrintBdo, Dialog),
    KEY("Options", CarPersonsAsContrahent, Dialog),
    KEY("Options", KpoPrintSignatureDate, Dialog),
    KEY("Options", DpuSplitMonthlyKpo, Dialog),
    KEY("Options", KpoMassOnDpo, Dialog),
    KEY("Options", DontShowMovedWasteOnZz, Dialog),
    KEY("Options", DontShowEmptyDepartmentsOnZz, Dialog),
    KEY("Options", ShowKekosCompanyKpoIn5BOnZZ, Dialog),
    KEY("Options", ShowCommunalOnZZ, Dialog),
    KEY("Options", ShowPszokOnZZ, Dialog),
    KEY("Options", WasteReportSplitProduced, Dialog),
    KEY("Options", WasteReportSplitPlantProduced, Dialog),
    KEY("Options", ShowOldZseieGroups, Dialog),
    KEY("Options", AllowMovingZseieInDepartment, Dialog),
    KEY("Options", ShowArchiveMenu, None),
    KEY("Options", ShowFullUserData, None),
    KEY("Options", LogBdoLimit, None),
    KEY("Options", ShowZvkExport, Dialog),
    KEY("Options", WeightDBInstance, Dialog),
    KEY("Options", WeightTimerIntervalSecond, Dialog),
    KEY("Options", CloseOnSave, Dialog),
    KEY("Alerts", ShowAlertProduced, Dialog),
    KEY("Alerts", ShowWarningProduced, Dialog),
    KEY("Alerts", LimitProduced, Dialog),
    KEY("Alerts", ShowAlertPlantProcessing, Dialog),
    KEY("Alerts", ShowWarningPlantProcessing, Dialog),
    KEY("Alerts", LimitPlantProcessing, Dialog),
    KEY("Alerts", ShowAlertPlant, Dialog),
    KEY("Alerts", ShowAlertCollected, Dialog),
    KEY("Alerts", ShowAlertReceived, Dialog),
    KEY("Alerts", ShowAlertContrahent, Dialog),
    KEY("Jonkar", WindowsAuthentication, DialogJonkar),
    KEY("Jonkar", JonkarHost, DialogJonkar),
    KEY("Jonkar", JonkarInstance, DialogJonkar),
    KEY("Jonkar", JonkarDataBase, DialogJonkar),
    KEY("Jonkar", JonkarUser, DialogJonkar),
    KEY("Jonkar", JonkarPassword, DialogJonkar),
    KEY("GS", GSHost, DialogGs),
    KEY("GS", GSPort, DialogGs),
    KEY("GS", GSDBPath, DialogGs),
    KEY("GS", GSUser, DialogGs),
    KEY("GS", GSPassword, DialogGs),
    KEY("Placement", Top, Close),
    KEY("Placement", Left, Close),
    KEY("Placement", Width, Close),
    KEY("Placement", Height, Close),
    KEY("Placement", State, Close),
};

#undef KEY

// The passwords of the databases and the fallback BDO client secret: the file
// keeps only their protected form.
bool IsSecret(const TKey &k)
{
    // Variants are equal only when they hold the same member type and the same member, so a bool
    // or int row simply compares as false. A new secret must be added here, or it is written to
    // the file as plain text.
    return k.member == TMember(&TSettings::Password) || k.member == TMember(&TSettings::JonkarPassword) ||
           k.member == TMember(&TSettings::GSPassword) || k.member == TMember(&TSettings::BdoFallbackClientSecret);
}

// Gives, for example, "DB/Password". Protect, Reveal, m_unopenedSecrets and the log lines use this
// same name, so it has to stay the same between a save and the next read.
QString SecretName(const TKey &k)
{
    return QString::fromLatin1(k.section) + QLatin1Char('/') + QString::fromLatin1(k.key);
}

// A static inside the function is built at the first call, so the settings can be reached even
// while other static objects are being set up.
std::unique_ptr<TSettings> &Instance()
{
    static std::unique_ptr<TSettings> settings;
    return settings;
}

} // namespace

TSettings &Settings()
{
    auto &settings = Instance();
    if (!settings)
        settings = std::make_unique<TSettings>();
    return *settings;
}

// The previous object is destroyed here, so references obtained earlier from Settings() become
// invalid. The new one starts with defaults, empty folders and no DbStore or DatabaseReady; these
// have to be set again.
TSettings &CreateSettings()
{
    Instance() = std::make_unique<TSettings>();
    return *Instance();
}

void TSettings::Initialize()
{
    Dpi = ReadAppliedDpi();
    LoadSettings();
}

QString TSettings::SettingsFileName() const
{
    return DataFolder + QStringLiteral("tavorin.ini");
}

void TSettings::LoadSettings()
{
    // The file may still hold a password in the clear (written by an older
    // version): one left readable by others (copied, restored) is closed at once.
    if (HasDataFolder()) {
        // Permissions are narrowed before the file is read. With mode 0644 the group and other
        // read bits fall outside ownerOnly, so the file is set to 0600; a file that is already
        // 0600 is left alone.
        const QString fileName = SettingsFileName();
        const QFileDevice::Permissions permissions = QFile::permissions(fileName);
        const auto ownerOnly =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
        if (QFile::exists(fileName) && (permissions & ~ownerOnly))
            QFile::setPermissions(fileName, permissions & ownerOnly);
    }
    // Without a data folder there is no file: every key takes its default.
    TIniFile ini(HasDataFolder() ? SettingsFileName() : QString());
    ReadFile(ini);
    // Runs after ReadFile, so the member already holds the clear text and only the file changes.
    if (HasDataFolder())
        SealHandTypedSecrets(ini);
}

void TSettings::SealHandTypedSecrets(TIniFile &ini) const
{
    // A secret the program never writes is typed into the file by hand, in
    // the clear: its protected form takes its place at once.
    std::unique_ptr<TSecretStore> secrets;
    bool sealed = false;
    for (const TKey &k : kKeys) {
        // Of the secrets only BdoFallbackClientSecret has the writer None; the others get their
        // protected form from WriteKeys.
        if (!IsSecret(k) || k.writer != TWriter::None)
            continue;
        const QString section = QString::fromLatin1(k.section);
        const QString key = QString::fromLatin1(k.key);
        const QString found = ini.ReadString(section, key, QString());
        // Once sealed, the value is recognised here at the next start, so the work is done only
        // once.
        if (found.isEmpty() || TSecretStore::IsProtected(found))
            continue;
        // Made only when a secret needs it, so that a load with nothing to seal does not ask for
        // the desktop's keeper.
        if (!secrets)
            secrets = std::make_unique<TSecretStore>(DataFolder, DesktopSecretKeeper());
        QString error;
        const std::optional<QString> stored = secrets->Protect(SecretName(k), found, &error);
        if (!stored) { // kept in the clear rather than lost
            AppendLogLine(QStringLiteral("Nie zapisano hasła %1: %2").arg(SecretName(k), error));
            continue;
        }
        ini.WriteString(section, key, *stored);
        sealed = true;
        AppendLogLine(QStringLiteral("Hasło %1 zapisane w: %2").arg(SecretName(k), secrets->LastStoreName()));
    }
    // The file is rewritten only if at least one value was replaced.
    if (!sealed)
        return;
    // A settings file that cannot be written must not stop the start-up: the error is logged, and
    // the secret in memory stays usable.
    try {
        ini.UpdateFile();
    } catch (const EAppError &error) {
        AppendLogLine(QStringLiteral("Nie zapisano pliku ustawień: ") + error.Message());
    }
}

void TSettings::ReadFile(const TIniFile &ini)
{
    // A fresh object supplies the default of each key, so a second load returns a key removed from
    // the file to its default instead of keeping the value read before.
    const TSettings defaults;
    // Entries from an earlier read would otherwise let WriteKeys put back an outdated protected
    // value.
    m_unopenedSecrets.clear();
    std::unique_ptr<TSecretStore> secrets;
    for (const TKey &k : kKeys) {
        const QString section = QString::fromLatin1(k.section);
        const QString key = QString::fromLatin1(k.key);
        // The lambda is compiled once for each member type, and the if constexpr chain picks the
        // matching read call.
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(this->*member)>;
                if constexpr (std::is_same_v<T, bool>)
                    this->*member = ini.ReadBool(section, key, defaults.*member);
                else if constexpr (std::is_same_v<T, int>)
                    this->*member = ini.ReadInteger(section, key, defaults.*member);
                else if constexpr (std::is_same_v<T, quint8>)
                    this->*member = static_cast<quint8>(ini.ReadInteger(section, key, defaults.*member));
                else
                    this->*member = ini.ReadString(section, key, defaults.*member);
            },
            k.member);
        // IsSecret must be tested first: std::get throws for a row whose member is not a QString.
        // A secret in the clear stops here and keeps the text just read; a password is then
        // protected at the next save that writes its row.
        if (!IsSecret(k) || !TSecretStore::IsProtected(this->*std::get<QString TSettings::*>(k.member)))
            continue;
        QString &value = this->*std::get<QString TSettings::*>(k.member);
        if (!secrets)
            secrets = std::make_unique<TSecretStore>(DataFolder, DesktopSecretKeeper());
        QString error;
        // On success the opened text replaces the protected form in the member. On failure the
        // member is emptied, and that emptiness is what WriteKeys later looks for.
        if (const std::optional<QString> secret = secrets->Reveal(SecretName(k), value, &error)) {
            value = *secret;
        } else {
            // Kept to be written back as it was unless the user types a new one.
            AppendLogLine(QStringLiteral("Nie odczytano hasła %1: %2").arg(SecretName(k), error));
            m_unopenedSecrets.insert(SecretName(k), value);
            value.clear();
        }
    }
    // Theme has no row in the table because the file holds a name and the member a number.
    Theme = ThemeNumber(ini.ReadString(QStringLiteral("MyTheme"), QStringLiteral("Name"), QStringLiteral("ocean")));
}

void TSettings::SaveSettings()
{
    if (!HasDataFolder())
        return;
    // The file is opened anew, so the keys that WriteKeys passes over keep what the file holds
    // now, not what was read at the start. An error from UpdateFile goes to the caller, unlike in
    // SealHandTypedSecrets.
    TIniFile ini(SettingsFileName());
    WriteKeys(ini);
    ini.UpdateFile();
}

void TSettings::WriteKeys(TIniFile &ini) const
{
    std::unique_ptr<TSecretStore> secrets;
    QString store;
    for (const TKey &k : kKeys) {
        // The weighbridge rows are written only for the program in use: with WeightKind 1 the
        // Jonkar keys are written and the GS keys stay as they were; with 3 it is the other way
        // round; with 0 both stay. Rows marked Close or None are passed over.
        const bool write = k.writer == TWriter::Dialog || (k.writer == TWriter::DialogJonkar && WeightKind == 1) ||
                           (k.writer == TWriter::DialogGs && WeightKind == 3);
        if (!write)
            continue;
        const QString section = QString::fromLatin1(k.section);
        const QString key = QString::fromLatin1(k.key);
        if (IsSecret(k)) {
            const QString &value = this->*std::get<QString TSettings::*>(k.member);
            // An empty password with a remembered entry means that it could not be opened, not
            // that the user cleared it, so the protected text goes back unchanged. A newly typed
            // password is not empty and takes the normal way below.
            if (value.isEmpty() && m_unopenedSecrets.contains(SecretName(k))) {
                ini.WriteString(section, key, m_unopenedSecrets.value(SecretName(k)));
                continue;
            }
            if (!secrets)
                secrets = std::make_unique<TSecretStore>(DataFolder, DesktopSecretKeeper());
            QString error;
            const std::optional<QString> stored = secrets->Protect(SecretName(k), value, &error);
            if (stored) // never in the clear: the file keeps what it had
                ini.WriteString(section, key, *stored);
            else
                AppendLogLine(QStringLiteral("Nie zapisano hasła %1: %2").arg(SecretName(k), error));
            // Only the last name is kept, so one log line after the loop covers all the passwords.
            if (!secrets->LastStoreName().isEmpty())
                store = secrets->LastStoreName();
            continue;
        }
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(this->*member)>;
                if constexpr (std::is_same_v<T, bool>)
                    ini.WriteBool(section, key, this->*member);
                else if constexpr (std::is_same_v<T, QString>)
                    ini.WriteString(section, key, this->*member);
                else
                    ini.WriteInteger(section, key, int(this->*member));
            },
            k.member);
    }
    if (!store.isEmpty())
        AppendLogLine(QStringLiteral("Hasła ustawień zapisane w: ") + store);
}

QString TSettings::UserReportFile(const QString &name) const
{
    return DataFolder + QStringLiteral("reports/") + name;
}

QString TSettings::TemplateFile(const QString &name) const
{
    // ProgramFolder ends with "/", so the parts are simply joined; an empty name gives the blank
    // sheet "empty.xls".
    return ProgramFolder + QStringLiteral("templates/") + (name.isEmpty() ? QStringLiteral("empty.xls") : name);
}

quint8 TSettings::ThemeNumber(const QString &name)
{
    if (name == QLatin1String("grey") || name == QLatin1String("mac"))
        return 0;
    if (name == QLatin1String("bright_grey"))
        return 1;
    if (name == QLatin1String("raspberry"))
        return 3;
    if (name == QLatin1String("plum"))
        return 4;
    if (name == QLatin1String("autumn"))
        return 5;
    // "ocean" and any unknown name end here, the same number as the member's default.
    return 2;
}

// The common gate to the database settings, asked again at each call so that the answer follows
// the state of the database. A null result makes the getters answer 0 or false and the setters
// pass nothing on.
IDbSettingsStore *TSettings::ReadyStore() const
{
    // The order matters: calling an empty std::function throws, so DatabaseReady is tested before
    // it is called.
    if (!DbStore || !DatabaseReady || !DatabaseReady())
        return nullptr;
    return DbStore;
}

int TSettings::GetKeoActivity()
{
    auto *store = ReadyStore();
    return store ? store->GetKeoActivityMode() : 0;
}

void TSettings::SetKeoActivity(int mode)
{
    if (auto *store = ReadyStore())
        store->SetKeoActivityMode(mode);
}

bool TSettings::GetRequireLogin()
{
    // Unlike the other database settings, this one is read from the store once and then answered
    // from memory, so a change made by another workstation is not seen until the settings object
    // is replaced.
    if (m_requireLoginRead)
        return m_requireLogin;
    auto *store = ReadyStore();
    // The false given without a store is not remembered, so a call made once the database is ready
    // still reads the real value.
    if (!store)
        return false;
    m_requireLogin = store->GetRequireLogin();
    m_requireLoginRead = true;
    return m_requireLogin;
}

void TSettings::SetRequireLogin(bool value)
{
    if (auto *store = ReadyStore())
        store->SetRequireLogin(value);
    // The remembered value changes even when no store is ready, and the getter then answers with
    // it. If the store throws, these lines are not reached and the old value stays.
    m_requireLogin = value;
    m_requireLoginRead = true;
}

bool TSettings::GetAllowPpu()
{
    auto *store = ReadyStore();
    // The null test comes first, so without a store the answer is false and nothing is called.
    return store && store->GetAllowPpu();
}

void TSettings::SetAllowPpu(bool value)
{
    if (auto *store = ReadyStore())
        store->SetAllowPpu(value);
}

bool TSettings::GetAllowLossStatus()
{
    auto *store = ReadyStore();
    return store && store->GetAllowLossStatus();
}

void TSettings::SetAllowLossStatus(bool value)
{
    if (auto *store = ReadyStore())
        store->SetAllowLossStatus(value);
}

bool TSettings::GetAllowEvidenceOnKep()
{
    auto *store = ReadyStore();
    return store && store->GetAllowEvidenceOnKep();
}

void TSettings::SetAllowEvidenceOnKep(bool value)
{
    if (auto *store = ReadyStore())
        store->SetAllowEvidenceOnKep(value);
}
