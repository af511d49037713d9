#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class TIniFile;

// The five settings kept in the database rather than in the settings file.
// The data layer implements this; until it is attached (or while the database
// is not ready) the settings answer 0 or false.
class IDbSettingsStore
{
public:
    virtual ~IDbSettingsStore() = default;
    virtual int GetKeoActivityMode() = 0;
    virtual void SetKeoActivityMode(int mode) = 0;
    virtual bool GetRequireLogin() = 0;
    virtual void SetRequireLogin(bool value) = 0;
    virtual bool GetAllowPpu() = 0;
    virtual void SetAllowPpu(bool value) = 0;
    virtual bool GetAllowLossStatus() = 0;
    virtual void SetAllowLossStatus(bool value) = 0;
    virtual bool GetAllowEvidenceOnKep() = 0;
    virtual void SetAllowEvidenceOnKep(bool value) = 0;
};

// The one settings object: the values of "tavorin.ini" in the data folder
// (one member per key, named after it), the folders the program works with,
// the display scaling and the entry to the settings kept in the database.
class TSettings
{
public:
    // Folders; each ends with "/", DataFolder is empty when none was found.
    QString ProgramFolder;
    QString DataFolder;
    QString DatabaseFolder;

    // [DB]
    QString Path;
    QString Host;
    QString Port;
    QString User;
    QString Password;
    // [Proxy] (read only)
    bool UseCustomProxy = false;
    QString CustomProxyUrl;
    // [Update] (read only)
    bool UseCustomUpdateUrl = false;
    QString CustomUpdateUrl;
    int UpdateType = 0;
    // [BDO]
    QString ConfirmationPath;
    // (read only) The BDO API address; a local BDO stand-in may be named
    // with http:// on this machine only.
    QString BdoApiAddress = QStringLiteral("https://rejestr-bdo.mos.gov.pl");
    // (read only) The account for the register searches of a user without
    // credentials of his own; none when empty. The secret typed into the file
    // in the clear is replaced there by its protected form when it is read.
    QString BdoFallbackEupId;
    QString BdoFallbackClientId;
    QString BdoFallbackClientSecret;
    // [Options]
    bool ShowTutorialN = true;
    bool MultiKeo = false;
    bool PrintKeoNotes = false;
    bool KpoPhone = false;
    bool KpoZeroMass = false;
    bool KpoForeignNumber = false;
    bool KpoOrgNumber = true;
    bool KpoHighPrecision = false;
    bool DpoHighPrecision = true;
    bool KpoHideDpu = true;
    bool KpoEmptyNumber = false;
    bool KpoShowOwnNumber = false;
    bool KpoPrintDepName = false;
    bool PrintNotes = false;
    bool KpoPriority = false;
    bool FeeReportCommune = false;
    quint8 KpoPrintType = 0;
    int OokCountType = 0;
    quint8 InvoicePriceType = 0;
    quint8 InvoiceDiscountType = 0;
    // The VAT rate (by its description) of a container order's invoice lines,
    // per order type; set by hand in the file.
    QString ContainerCollectionVatRate = QStringLiteral("8%");
    QString ContainerRentalVatRate = QStringLiteral("23%");
    quint8 InvoicePrintType = 0;
    bool InvoicePrintBdo = false;
    bool CarPersonsAsContrahent = false;
    bool KpoPrintSignatureDate = false;
    bool DpuSplitMonthlyKpo = false;
    quint8 KpoMassOnDpo = 0;
    bool DontShowMovedWasteOnZz = false;
    bool DontShowEmptyDepartmentsOnZz = false;
    bool ShowKekosCompanyKpoIn5BOnZZ = false;
    bool ShowCommunalOnZZ = false;
    bool ShowPszokOnZZ = true;
    quint8 WasteReportSplitProduced = 0;
    quint8 WasteReportSplitPlantProduced = 0;
    bool ShowOldZseieGroups = false;
    bool AllowMovingZseieInDepartment = false;
    bool ShowArchiveMenu = false;
    bool ShowFullUserData = false;
    bool LogBdoLimit = false;
    bool ShowZvkExport = false;
    QString WeightDBInstance = QStringLiteral("Default");
    int WeightTimerIntervalSecond = 5;
    bool CloseOnSave = false;
    // [Alerts]
    bool ShowAlertProduced = true;
    bool ShowWarningProduced = true;
    int LimitProduced = 90;
    bool ShowAlertPlantProcessing = true;
    bool ShowWarningPlantProcessing = true;
    int LimitPlantProcessing = 90;
    bool ShowAlertPlant = true;
    bool ShowAlertCollected = true;
    bool ShowAlertReceived = true;
    bool ShowAlertContrahent = true;
    // [Jonkar]
    bool WindowsAuthentication = false;
    QString JonkarHost;
    QString JonkarInstance;
    QString JonkarDataBase;
    QString JonkarUser;
    QString JonkarPassword;
    // [GS]
    QString GSHost;
    QString GSPort;
    QString GSDBPath;
    QString GSUser;
    QString GSPassword;
    // [Placement]
    int Top = 50;
    int Left = 50;
    int Width = 600;
    int Height = 400;
    quint8 State = 0;

    // [MyTheme] Name, as a theme number 0..5.
    quint8 Theme = 2;
    int Dpi = 96;
    // 0 none, 1 Jonkar, 3 GS; set by the start-up, not kept in the file.
    quint8 WeightKind = 0;

    // Called once by the start-up before anything reads a setting.
    void Initialize();
    // Reads every key of the file, with its default where the file has none;
    // a password in the clear (older files) is read as well.
    void LoadSettings();
    // Writes the keys that the settings dialog edits; other keys and
    // sections of the file are left as they are. Nothing without a data folder.
    // The passwords go to the desktop's keyring, or sealed with the key file
    // of the data folder where no keyring answers; never in the clear.
    void SaveSettings();

    QString SettingsFileName() const;
    bool HasDataFolder() const { return !DataFolder.isEmpty(); }
    // The user's copy of a report template in the data folder.
    QString UserReportFile(const QString &name) const;
    // A spreadsheet template in the program's "templates" folder.
    QString TemplateFile(const QString &name) const;

    static quint8 ThemeNumber(const QString &name);

    // Settings kept in the database.
    int GetKeoActivity();
    void SetKeoActivity(int mode);
    bool GetRequireLogin();
    void SetRequireLogin(bool value);
    bool GetAllowPpu();
    void SetAllowPpu(bool value);
    bool GetAllowLossStatus();
    void SetAllowLossStatus(bool value);
    bool GetAllowEvidenceOnKep();
    void SetAllowEvidenceOnKep(bool value);
    bool LoggedUserPreparesDocuments() const { return false; }
    void SetLoggedUserPreparesDocuments(bool) {}

    // The main window answers whether the database can be used; the data
    // layer provides the store.
    std::function<bool()> DatabaseReady;
    IDbSettingsStore *DbStore = nullptr;

private:
    IDbSettingsStore *ReadyStore() const;
    void ReadFile(const TIniFile &ini);
    void WriteKeys(TIniFile &ini) const;
    // Puts the protected form of a clear secret the program never writes in
    // its place in the file.
    void SealHandTypedSecrets(TIniFile &ini) const;

    // Protected passwords that could not be opened at the last read, by
    // "section/key": written back as they were while the password stays empty.
    QHash<QString, QString> m_unopenedSecrets;
    bool m_requireLoginRead = false;
    bool m_requireLogin = false;
};

// The program's one settings object.
TSettings &Settings();
// Replaces it with a fresh object (the main block at start; tests).
TSettings &CreateSettings();
