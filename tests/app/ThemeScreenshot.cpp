// Shows the main window in two themes and writes a picture of each:
//   scripts/screenshot docs/screens theme_screenshot
// writes docs/screens/theme-ocean.png and docs/screens/theme-autumn.png.
#include "ApplicationSettingsUnit.h"
#include "LeftMenuTable.h"
#include "MainUnit.h"
#include "MenuUtils.h"
#include "SampleContext.h"
#include "ThemeUtils.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    if (argc < 2) {
        std::fprintf(stderr, "usage: theme_screenshot OUTPUT_FOLDER\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(output);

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

    // Each theme is chosen from the "Opcje" menu as the user would.
    const QList<int> themes{DefaultTheme, 5};
    int result = 0;
    int step = 0;
    QTimer timer;
    timer.setInterval(700);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (step > 0) {
            const QString file =
                output + QStringLiteral("/theme-") + ThemeSettingsName(themes[step - 1]) + QStringLiteral(".png");
            if (!form.grab().save(file)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                result = 1;
            }
        }
        if (step == themes.size()) {
            app.quit();
            return;
        }
        form.ThemeActions()[themes[step]]->trigger();
        ++step;
    });
    timer.start();
    app.exec();
    return result;
}
