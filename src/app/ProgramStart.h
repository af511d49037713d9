#pragma once

#include "ProgramUtils.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QApplication;
class QWidget;

// The name every copy of the program locks; a second copy finds it taken.
inline const QString kSingleInstanceName = QStringLiteral("Tavorin_odpadow_Veltrano-Tavorin");
// Appended to an application-data folder to make the data folder.
inline const QString kDataSubfolder = QStringLiteral("Veltrano/TavorinM/");

inline const QString kSecondCopyMessage = QStringLiteral("Jest już uruchomiona inna kopia programu.");
inline const QString kMissingClientLibraryMessage =
    QStringLiteral("Nie znaleziono biblioteki gds32.dll. Należy zainstalować program do obsługi baz danych Firebird.");
inline const QString kSupportEmail = QStringLiteral("pomoc@veltrano.pl");

// The data folder: the program folder when "portable.inf" lies beside the
// program, else the subfolder of the user's or, failing that, of the common
// application-data folder that holds "tavorin.ini"; empty when none does.
QString DataFolderPath(const QString &userAppData, const QString &commonAppData, const QString &subfolder,
                       const QString &programFolder);
bool DataFolderHoldsSettings(const QString &folder);
bool IsPortableInstall(const QString &programFolder);

// What the main block needs of the system; tests replace any of them.
struct TStartServices
{
    std::function<void(const QString &)> ShowMessage;
    std::function<bool(const QString &program, const QStringList &arguments, const QString &folder)> StartProgram;
    std::function<QString()> UserAppDataFolder;
    std::function<QString()> CommonAppDataFolder;
    // The program file whose version a pending update is compared with.
    QString ProgramFile;
    // Creates the main window; its creation runs the program's start-up.
    std::function<std::unique_ptr<QWidget>()> CreateMainWindow;
    std::function<int()> RunMessageLoop;

    static TStartServices Default();
};

// The program's main block: one copy only, settings and data folder, a
// pending update handed to the updater, the main window and the message loop.
int RunMainBlock(QApplication &app, const TStartServices &services);

// Gives the working context and the BDO token service the layers that own
// their data (the company services, the store of the user's BDO keys).
void InstallProgramLayers();

class QTranslator;
// Qt's own Polish texts into the translator: the system's translations
// folder, else "translations/" of the program folder; false when neither has them.
bool LoadQtTranslations(QTranslator &translator, const QString &programFolder);

// The message shown when the windows cannot be created.
QString StartFailureMessage(const QString &errorMessage, int helpContext);
