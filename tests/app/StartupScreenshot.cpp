// Starts the program on a fresh copy of the supplied database, as a first
// start after the installation does, and writes a picture of the main window
// once the start-up is done: scripts/screenshot runs it under Xvfb.
#include "ApplicationSettingsUnit.h"
#include "ExceptionReportUnit.h"
#include "MainUnit.h"
#include "ScreenshotUtil.h"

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
    if (!PrepareSuppliedDatabase(data, TAVORIN_BASE_DATABASE, 1280, 760))
        return 1;

    TMainForm form;
    form.show();
    return SaveWindowPicture(app, form, output);
}
