// Shows the main window in two themes and writes a picture of each:
//   scripts/screenshot docs/screens theme_screenshot
// writes docs/screens/theme-ocean.png and docs/screens/theme-autumn.png,
// each with the messages panel open on two sample alerts. The window is the
// program's after a start on a fresh copy of the supplied database (the
// first steps closed for good), with "Ewidencja" open.
#include "ApplicationSettingsUnit.h"
#include "ExceptionReportUnit.h"
#include "LeftMenuTable.h"
#include "MainPeriphery.h"
#include "MainServicesUnit.h"
#include "MainUnit.h"
#include "MenuUtils.h"
#include "ProgramStart.h"
#include "ScreenshotUtil.h"
#include "ThemeUtils.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    if (argc < 2) {
        std::fprintf(stderr, "usage: theme_screenshot OUTPUT_FOLDER\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(output);

    QTemporaryDir data;
    if (!PrepareSuppliedDatabase(data, TAVORIN_BASE_DATABASE, 0, 0))
        return 1;
    QFile ini(data.filePath(QStringLiteral("tavorin.ini")));
    if (!ini.open(QIODevice::Append))
        return 1;
    ini.write("[Options]\r\nShowTutorialN=0\r\n");
    ini.close();

    QTranslator qtTexts;
    if (LoadQtTranslations(qtTexts, QCoreApplication::applicationDirPath() + QLatin1Char('/')))
        QCoreApplication::installTranslator(&qtTexts);
    const std::unique_ptr<QWidget> window = TStartServices::Default().CreateMainWindow();
    auto &form = static_cast<TMainForm &>(*window);
    form.show();
    // Xvfb has no window manager to maximise the window: it is given the
    // screen's work area as one would.
    if (form.isMaximized() && QGuiApplication::primaryScreen())
        form.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    form.TopMenuClick(1);
    form.Menus().Menu(1)->Buttons[1]->click();
    TMainPeriphery &periphery = *form.Periphery();
    periphery.ShowAlertCount(2);
    periphery.ShowAlertTree({{QStringLiteral("Brak początkowego stanu magazynowego dla kodu (2):"),
                              {QStringLiteral("Kod odpadu 15 01 01"), QStringLiteral("Kod odpadu 15 01 02")}}});
    periphery.ToggleMessagesPanel();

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
