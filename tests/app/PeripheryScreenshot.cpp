// Starts the program on a fresh copy of the supplied database at its smallest
// size (800 x 630), stores a few news for the user and writes a picture of the
// window with the footer and the messages panel open: scripts/screenshot runs
// it under Xvfb.
#include "ApplicationSettingsUnit.h"
#include "BeansDictionaries.h"
#include "ExceptionReportUnit.h"
#include "MainPeriphery.h"
#include "MainUnit.h"
#include "NewsStore.h"
#include "ScreenshotUtil.h"
#include "UserSessionUnit.h"

#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    if (argc < 2) {
        std::fprintf(stderr, "usage: periphery_screenshot OUTPUT.png\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);

    QTemporaryDir data;
    if (!PrepareSuppliedDatabase(data, TAVORIN_BASE_DATABASE, 800, 630))
        return 1;

    TMainForm form;
    const struct
    {
        int id;
        const char *subject;
    } samples[] = {
        {41, "Nowe stawki opłat za korzystanie ze środowiska na 2027 rok"},
        {42, "Zmiany w BDO od 1 stycznia: nowe wzory kart przekazania"},
        {43, "Przypomnienie: sprawozdanie roczne do 15 marca"},
    };
    TNewsList feed;
    for (const auto &s : samples) {
        auto news = std::make_shared<TNews>();
        news->message_id = s.id;
        news->subject = QString::fromUtf8(s.subject);
        news->date = QDateTime(QDate(2026, 12, s.id - 30), QTime(9, 0));
        feed.push_back(news);
    }
    TMainPeriphery &periphery = *form.Periphery();
    // The news panel is placed once the start-up is done.
    QCoreApplication::processEvents();
    StoreNewNews(CurrentUser(), feed);
    TNewsPtr read = ListNews(CurrentUser()->Id).back();
    read->readed = true;
    StoreNews(read);
    periphery.ReloadNews();
    form.show();
    form.resize(800, 630);
    periphery.ToggleMessagesPanel();
    return SaveWindowPicture(app, form, output);
}
