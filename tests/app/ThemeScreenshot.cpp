// Shows the main window in two themes and writes a picture of each:
//   scripts/screenshot docs/screens theme_screenshot
// writes docs/screens/theme-ocean.png and docs/screens/theme-autumn.png,
// each with the messages panel open on two sample alerts.
#include "MainPeriphery.h"
#include "MainServicesUnit.h"
#include "SampleWindow.h"
#include "ThemeUtils.h"
#include "TutorialPanel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPushButton>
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

    QTemporaryDir data;
    if (!UseDataFolder(data))
        return 1;
    TMainForm form;
    ShowSampleWindow(form);
    TMainPeriphery &periphery = *form.Periphery();
    // The tutorial closed, as after the first start.
    periphery.Tutorial->CloseBtn->click();
    periphery.SetDatabaseUsable(true);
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
