// Starts the program on a fresh copy of the supplied database, as a first
// start after the installation does, and writes a picture of the main window
// once the start-up is done: scripts/screenshot runs it under Xvfb.
#include "ApplicationSettingsUnit.h"
#include "ExceptionReportUnit.h"
#include "MainUnit.h"
#include "ScreenshotUtil.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_screenshot OUTPUT.png\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);

    // A data folder of its own with the installer's database and settings.
    QTemporaryDir data;
    const QString database = data.filePath(QStringLiteral("data/odpady.fdb"));
    QDir().mkpath(data.filePath(QStringLiteral("data")));
    if (!QFile::copy(QStringLiteral(TAVORIN_BASE_DATABASE), database)) {
        std::fprintf(stderr, "cannot copy the supplied database %s\n", TAVORIN_BASE_DATABASE);
        return 1;
    }
    QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile ini(data.filePath(QStringLiteral("tavorin.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write(QStringLiteral("[DB]\r\nPath=%1\r\nHost=\r\nPort=\r\nUser=SYSDBA\r\nPassword=\r\n"
                             "[Placement]\r\nTop=0\r\nLeft=0\r\nWidth=1280\r\nHeight=760\r\n")
                  .arg(database)
                  .toUtf8());
    ini.close();
    CreateSettings().DataFolder = data.path() + QLatin1Char('/');

    TMainForm form;
    form.show();
    return SaveWindowPicture(app, form, output);
}
