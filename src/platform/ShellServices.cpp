/*
 * Passes files, addresses and programs on to the desktop through Qt, and reports only whether the
 * hand-over worked.
 */
#include "ShellServices.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

bool ShellOpen(const QString &target)
{
    if (target.isEmpty())
        return false;
    const QFileInfo file(target);
    // An existing path wins over an address, so a relative file name becomes an absolute file URL
    // instead of being guessed at as a web host.
    const QUrl url = file.exists() ? QUrl::fromLocalFile(file.absoluteFilePath()) : QUrl::fromUserInput(target);
    return QDesktopServices::openUrl(url);
}

bool StartDetachedProgram(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    return QProcess::startDetached(program, arguments, workingFolder);
}

QString UpdaterProgramName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("update.exe");
#else
    return QStringLiteral("update");
#endif
}
