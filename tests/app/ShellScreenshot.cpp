// Shows the main window with the "Ewidencja" menu open for a sample working
// context and writes a picture of it: scripts/screenshot runs it under Xvfb.
#include "SampleWindow.h"
#include "ScreenshotUtil.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    if (argc < 2) {
        std::fprintf(stderr, "usage: shell_screenshot OUTPUT.png\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);

    QTemporaryDir data;
    if (!UseDataFolder(data))
        return 1;
    TMainForm form;
    ShowSampleWindow(form);

    return SaveWindowPicture(app, form, output);
}
