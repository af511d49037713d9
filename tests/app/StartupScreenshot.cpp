// Starts the program on a fresh copy of the supplied database, as a first
// start after the installation does (no placement stored: the window takes
// the screen, the first steps in its middle), and writes a picture of the
// main window once the start-up is done: scripts/screenshot runs it under
// Xvfb on a 1366 x 768 screen.
#include "ApplicationSettingsUnit.h"
#include "ExceptionReportUnit.h"
#include "MainUnit.h"
#include "ProgramStart.h"
#include "ScreenshotUtil.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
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
    if (!PrepareSuppliedDatabase(data, TAVORIN_BASE_DATABASE, 0, 0))
        return 1;

    // The program's own layers, as its main block installs them.
    InstallProgramLayers();
    TMainForm form;
    form.show();
    // Xvfb has no window manager to maximise the window: it is given the
    // screen's work area as one would.
    if (form.isMaximized() && QGuiApplication::primaryScreen())
        form.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    return SaveWindowPicture(app, form, output);
}
