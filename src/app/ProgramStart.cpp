#include "ProgramStart.h"

#include "AlertBAUnit.h"
#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BdoAuthStoreUnit.h"
#include "BdoKeoServicesUnit.h"
#include "BdoKpoPlaceUnit.h"
#include "CompanyServicesUnit.h"
#include "ContainerBFUnit.h"
#include "ContrahentBFUnit.h"
#include "DecisionBFUnit.h"
#include "FileVersionInfo.h"
#include "IniFile.h"
#include "InvoiceBFUnit.h"
#include "KeoServicesUnit.h"
#include "KnownFolders.h"
#include "MainUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"
#include "SheetImportRowsUnit.h"
#include "ShellServices.h"
#include "SingleInstance.h"
#include "TerminationSignals.h"
#include "UpdateUnit.h"
#include "WarehouseBFUnit.h"
#include "WasteReportBFUnit.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

namespace {

bool PendingUpdate(const QString &dataFolder, const QString &programFile)
{
    if (dataFolder.isEmpty())
        return false;
    const QString info = dataFolder + QStringLiteral("update/update.inf");
    const QString package = dataFolder + QStringLiteral("update/update.cab");
    if (!QFileInfo::exists(info) || !QFileInfo::exists(package))
        return false;
    const QString version = TIniFile(info).ReadString(QStringLiteral("update"), QStringLiteral("newversion"), {});
    if (!VersionIsNewer(programFile, version))
        return false;
    // The updater runs the package: one that does not match its digest (or has
    // none to match) may have been replaced on the way, so it never runs.
    const TPackageCheck check = CheckUpdatePackage(info, package);
    if (check == TPackageCheck::NoDigest || check == TPackageCheck::WrongDigest) {
        QFile::remove(package);
        QFile::remove(info);
    }
    return check == TPackageCheck::Verified;
}

} // namespace

bool LoadQtTranslations(QTranslator &translator, const QString &programFolder)
{
    // Qt's own texts (the file dialogs' "Zapisz", "Anuluj", "Nazwa pliku:"):
    // the system's catalogue, else one shipped beside the program.
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    for (const QString &folder :
         {QLibraryInfo::path(QLibraryInfo::TranslationsPath), programFolder + QStringLiteral("translations")})
        if (translator.load(polish, QStringLiteral("qt"), QStringLiteral("_"), folder))
            return true;
    return false;
}

QString DataFolderPath(const QString &userAppData, const QString &commonAppData, const QString &subfolder,
                       const QString &programFolder)
{
    if (IsPortableInstall(programFolder))
        return programFolder;
    if (!userAppData.isEmpty() && DataFolderHoldsSettings(userAppData + subfolder))
        return userAppData + subfolder;
    if (!commonAppData.isEmpty() && DataFolderHoldsSettings(commonAppData + subfolder))
        return commonAppData + subfolder;
    return {};
}

bool DataFolderHoldsSettings(const QString &folder)
{
    return QFileInfo(folder).isDir() && QFileInfo::exists(folder + QStringLiteral("tavorin.ini"));
}

bool IsPortableInstall(const QString &programFolder)
{
    return QFileInfo::exists(programFolder + QStringLiteral("portable.inf"));
}

QString StartFailureMessage(const QString &errorMessage, int helpContext)
{
    if (errorMessage.contains(QLatin1String("gds32")) || errorMessage.contains(QLatin1String("fbclient")))
        return kMissingClientLibraryMessage;
    return QStringLiteral("Wystąpił błąd podczas uruchamiania aplikacji i zostanie ona zamknięta. Prosimy o "
                          "zrobienie zrzutu ekranu z tego komunikatu i przesłanie go na adres ") +
           kSupportEmail + QStringLiteral(": ") + WithHelpContext(errorMessage, helpContext);
}

void InstallProgramLayers()
{
    InstallCompanyServices();
    InstallContrahentServices();
    InstallBdoAuthStore();
    // Warehouses of the current department (cached list 43).
    AttachWarehouseServices();
    // Container kinds, vehicles, orders, planned transports and waybills (cached lists 56 to 60).
    AttachContainerServices();
    // The alerts' refresh at every change of the working context.
    InstallAlertServices();
    // Permits and their cached list (kind 2).
    InstallDecisionServices();
    // Register cards and the start-up questions of the menus.
    InstallKeoServices();
    // Communes of transfer cards downloaded from BDO, by their TERYT code.
    InstallKpoPlaceLookup();
    // The KEO and KEOK cards' sending of their openings to BDO.
    InstallBdoKeoServices();
    // The PKD codes of the annual waste report (cached list 71).
    InstallWasteReportServices();
    // The workbook reader of the transfer-card list imports.
    InstallSheetImportReader();
    // The card printouts behind the print entries.
    InstallPrintRoutines();
    // The payment types and invoice articles (cached lists 40 and 47).
    InstallInvoiceServices();
}

TStartServices TStartServices::Default()
{
    TStartServices services;
    services.ShowMessage = [](const QString &text) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tavorin"), text, QMessageBox::Ok);
        box.exec();
    };
    services.StartProgram = &StartDetachedProgram;
    services.UserAppDataFolder = &::UserAppDataFolder;
    services.CommonAppDataFolder = &::CommonAppDataFolder;
    services.ProgramFile = ProgramFileName();
    services.CreateMainWindow = [] {
        InstallProgramLayers();
        return std::unique_ptr<QWidget>(new TMainForm);
    };
    services.RunMessageLoop = [] { return QApplication::exec(); };
    return services;
}

int RunMainBlock(QApplication &app, const TStartServices &services)
{
    TSettings &settings = CreateSettings();
    settings.ProgramFolder = QFileInfo(services.ProgramFile).absolutePath() + QLatin1Char('/');
    settings.DataFolder = DataFolderPath(services.UserAppDataFolder(), services.CommonAppDataFolder(), kDataSubfolder,
                                         settings.ProgramFolder);
    settings.DatabaseFolder = settings.DataFolder + QStringLiteral("data/");

    // Every text the user sees is Polish, Qt's own dialogs too.
    QTranslator qtTexts;
    if (LoadQtTranslations(qtTexts, settings.ProgramFolder))
        app.installTranslator(&qtTexts);

    // One copy per data folder, whoever started it; taken before the log is rewritten.
    TSingleInstance instance(settings.HasDataFolder() ? settings.DataFolder : QDir::currentPath(), kSingleInstanceName);
    if (!instance.TryAcquire()) {
        services.ShowMessage(kSecondCopyMessage);
        return 0;
    }

    if (PendingUpdate(settings.DataFolder, services.ProgramFile)) {
        const QString updater = settings.ProgramFolder + UpdaterProgramName();
        if (services.StartProgram(updater, {settings.DataFolder}, QStringLiteral(".")))
            return 0;
        // Without its updater the program would never start again: go on with
        // the installed version and leave the update files for the next try.
        services.ShowMessage(QStringLiteral("Nie można uruchomić programu aktualizacji ") + updater);
    }

    // SIGTERM and SIGINT close the main window as the user would: placement
    // and settings written, the database closed. One that comes during the
    // start-up closes the window as soon as it exists.
    std::unique_ptr<QWidget> mainWindow;
    bool closeRequested = false;
    TTerminationSignals termination([&](int) {
        closeRequested = true;
        if (mainWindow)
            mainWindow->close();
        // Ends the loop of a dialog that is open, also a message box of the
        // start-up, and makes every later one of this start return at once
        // with its answer that changes nothing.
        QCoreApplication::exit(0);
    });
    try {
        mainWindow = services.CreateMainWindow();
    } catch (const EAppError &e) {
        services.ShowMessage(StartFailureMessage(e.Message(), e.HelpContext()));
        return 1;
    } catch (const std::exception &e) {
        services.ShowMessage(StartFailureMessage(ErrorText(e), 0));
        return 1;
    }
    // The start-up has loaded the database client, which sets handlers of its own.
    termination.Install();
    if (closeRequested) {
        mainWindow->close();
        return 0;
    }

    mainWindow->show();
    return services.RunMessageLoop();
}
