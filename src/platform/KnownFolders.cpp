/*
 * Looks up the application-data folders and passes each through WithSlash, so a caller can append
 * a file name directly.
 */
#include "KnownFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// An empty path stays empty, because a slash alone would name the root folder.
QString WithSlash(QString folder)
{
    if (folder.isEmpty())
        return folder;
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

QString UserAppDataFolder()
{
#ifdef Q_OS_WIN
    return WithSlash(qEnvironmentVariable("APPDATA"));
#else
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
#endif
}

QString CommonAppDataFolder()
{
#ifdef Q_OS_WIN
    return WithSlash(qEnvironmentVariable("ProgramData"));
#else
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        // The list includes the user's own folder, which must not pass for the shared one.
        if (folder != user)
            return WithSlash(folder);
    }
    return {};
#endif
}
