// Shows the main window with the "Ewidencja" menu open for a sample working
// context and writes a picture of it: scripts/screenshot runs it under Xvfb.
#include "ApplicationSettingsUnit.h"
#include "LeftMenuTable.h"
#include "MainUnit.h"
#include "MenuUtils.h"
#include "SampleContext.h"
#include "ScreenshotUtil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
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

    // A data folder of its own, so the log and settings of the user stay untouched.
    QTemporaryDir data;
    QFile ini(data.filePath(QStringLiteral("tavorin.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.close();
    CreateSettings().DataFolder = data.path() + QLatin1Char('/');

    TMainForm form;
    form.SetMenuContextSource([] {
        TMenuContext context = FullContext(2024);
        context.hasLocalKpoCards = [] { return true; };
        return context;
    });
    form.RefreshTopMenu();
    form.UpdateLeftMenuAccess();
    form.resize(1100, 700);
    form.show();
    form.TopMenuClick(1);
    form.Menus().Menu(1)->Buttons[1]->click();

    return SaveWindowPicture(app, form, output);
}
