// Writes the pictures of the screens: the real program, started as its main
// block starts it, on a copy of the upgraded database with the sample rows of
// tests/fixtures/screens/, each scene opened as a user would (Scenes.h).
//   scripts/screenshot docs/screens screens_screenshot [SCENE...]
#include "ApplicationSettingsUnit.h"
#include "DialogCodes.h"
#include "DialogMessageUnit.h"
#include "ExceptionReportUnit.h"
#include "MainServicesUnit.h"
#include "MainUnit.h"
#include "NavigationUnit.h"
#include "ProgramStart.h"
#include "SampleRows.h"
#include "Scenes.h"
#include "TestDatabase.h"
#include "TestDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTemporaryDir>
#include <QTranslator>
#include <cstdio>
#include <memory>

namespace {

// Lets the window lay itself out and paint before a picture is taken.
void Settle(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool PrepareData(const QTemporaryDir &data)
{
    PrepareTestEngine();
    const QString database =
        TDatabaseTemplate::Upgraded().CopyTo(data.filePath(QStringLiteral("data")), QStringLiteral("odpady.fdb"));
    QString unreadable;
    const QStringList rows = SampleRowStatements(&unreadable);
    if (!unreadable.isEmpty()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(unreadable));
        return false;
    }
    {
        TTestDb db(TDbMode::Embedded, TExistingDatabase{database});
        for (const QString &sql : rows)
            db.Execute(sql);
    }
    QFile ini(data.filePath(QStringLiteral("tavorin.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write(QStringLiteral("[DB]\r\nPath=%1\r\nHost=\r\nPort=\r\nUser=SYSDBA\r\nPassword=\r\n"
                             "[Options]\r\nShowTutorialN=0\r\n")
                  .arg(database)
                  .toUtf8());
    ini.close();
    CreateSettings().DataFolder = data.path() + QLatin1Char('/');
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    if (argc < 2) {
        std::fprintf(stderr, "usage: screens_screenshot OUTPUT_FOLDER [SCENE...]\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    QStringList chosen;
    for (int i = 2; i < argc; ++i)
        chosen << QString::fromLocal8Bit(argv[i]);
    QDir().mkpath(output);

    QTemporaryDir data;
    if (!PrepareData(data))
        return 1;
    // The window as the program's start makes it: Qt's Polish texts, the
    // program's layers, the placement of a first start (the screen's work
    // area: Xvfb has no window manager to maximise it) and no weighbridge,
    // the first steps once closed for good.
    QTranslator qtTexts;
    if (LoadQtTranslations(qtTexts, QCoreApplication::applicationDirPath() + QLatin1Char('/')))
        QCoreApplication::installTranslator(&qtTexts);
    const std::unique_ptr<QWidget> window = TStartServices::Default().CreateMainWindow();
    auto &form = static_cast<TMainForm &>(*window);
    form.show();
    if (form.isMaximized() && QGuiApplication::primaryScreen())
        form.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    const QRect started = form.geometry();
    const quint8 weighbridge = Settings().WeightKind;
    Settle(700);

    // A scene meets no message: one that does (its sample rows no longer fit
    // what the screen checks) would wait for an answer for ever. It is named
    // and answered "Nie", and its picture is not written. An editor a scene
    // leaves modified is dropped when the next one replaces it.
    QString metMessage;
    MessageDialogRunner() = [&metMessage](int, const QString &text, const QPoint &) {
        if (text != kLeaveEditorQuestion)
            metMessage = text;
        return mrNo;
    };
    int result = 0;
    for (const TScene &scene : Scenes()) {
        if (!chosen.isEmpty() && !chosen.contains(scene.file))
            continue;
        // Every scene starts from the window of the start; one may make it
        // another size or choose a weighbridge for itself.
        form.setGeometry(started);
        if (Settings().WeightKind != weighbridge) {
            Settings().WeightKind = weighbridge;
            MainServices().RefreshTopMenu();
        }
        metMessage.clear();
        scene.show(form);
        Settle(500);
        if (!metMessage.isEmpty()) {
            std::fprintf(stderr, "scene %s met the message \"%s\"; no picture\n", qPrintable(scene.file),
                         qPrintable(metMessage));
            result = 1;
            form.CloseAllChildFrames();
            continue;
        }
        const QString file = output + QLatin1Char('/') + scene.file + QStringLiteral(".png");
        QWidget *pictured = scene.target ? scene.target(form) : &form;
        if (!pictured || !pictured->grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            result = 1;
        }
        form.CloseAllChildFrames();
    }
    return result;
}
