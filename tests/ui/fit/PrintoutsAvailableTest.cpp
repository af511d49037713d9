// Every entry of the menus and every print button ("Drukuj...", "Wydruk",
// "Generuj") of the screens they open, on every page, in the running program:
// none may say that it is not available yet.
#include "../ScreenFixture.h"
#include "FramesUtils.h"
#include "NavigationUnit.h"
#include "ReportEngine.h"
#include "ReportPreview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

namespace {

// Walks the sections of the top menu and their left entries in the running main window, opens each
// one that is visible and enabled, and clicks the print buttons of its screen. PrintCaption picks
// the buttons by caption and PrintButtons turns the pages to reach them. Before a step the size of
// the messages list is remembered, so that Note blames a text on the step that produced it; a
// TUnavailableFrame on top counts as the same failure. The places found are gathered in
// notAvailable and reported together at the end.
bool PrintCaption(const QString &caption)
{
    // In a Qt caption the ampersand marks the shortcut letter, so "&Drukuj..." and "Dru&kuj..."
    // both become "Drukuj...". "Generuj" has to match whole, while the other two need only begin
    // the text.
    const QString text = QString(caption).remove(QLatin1Char('&')).trimmed();
    return text.startsWith(QLatin1String("Drukuj")) || text.startsWith(QLatin1String("Wydruk")) ||
           text == QLatin1String("Generuj");
}

class PrintoutsAvailable : public ScreenTest
{
protected:
    QStringList notAvailable;

    void Note(const QString &where, int messagesBefore)
    {
        for (int i = messagesBefore; i < messages.size(); ++i)
            if (messages[i].contains(QLatin1String("nie jest jeszcze dostępny")) && !notAvailable.contains(where))
                notAvailable << where;
    }
    // The enabled print buttons of the frame's pages as the user turns them.
    QList<QAbstractButton *> PrintButtons(TBaseFrame &frame)
    {
        QList<QAbstractButton *> found;
        // Run again for each page, since a button may become enabled when its page is shown. A
        // button met before keeps its first place in the list, which the test relies on when it
        // picks by position.
        const auto collect = [&] {
            for (QAbstractButton *button : frame.findChildren<QAbstractButton *>())
                if (PrintCaption(button->text()) && button->isEnabled() && !found.contains(button))
                    found << button;
        };
        collect();
        for (QTabWidget *pager : frame.findChildren<QTabWidget *>()) {
            const int shown = pager->currentIndex();
            for (int page = 0; page < pager->count(); ++page)
                if (pager->isTabVisible(page) && pager->isTabEnabled(page)) {
                    pager->setCurrentIndex(page);
                    QApplication::processEvents();
                    collect();
                }
            pager->setCurrentIndex(shown);
        }
        return found;
    }
};

TEST_F(PrintoutsAvailable, EveryMenuEntryAndPrintButtonIsThereButWhatIsStillToBeBuilt)
{
    AddUser(6102, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
    StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    // Previews are read, never shown; a dialog or menu a button opens is closed again.
    ReportPreviewHook = [](TReport &) {};
    QTimer closer;
    // A click that opens a modal dialog returns when the dialog ends, so the closing has to come
    // from a timer, which the dialog's own event loop keeps serving.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(30);
    int clicked = 0;
    for (int section : TopMenuOrder()) {
        QPushButton *top = form->TopMenu()->SectionButton(section);
        if (!top || !top->isVisible() || !top->isEnabled())
            continue;
        top->click();
        const QList<QPushButton *> entries = form->Menus().Menu(section)->Buttons;
        for (QPushButton *left : entries) {
            if (!left->isVisible() || !left->isEnabled())
                continue;
            const QString where = top->text() + QStringLiteral(" › ") + left->text();
            const auto open = [&]() -> TBaseFrame * {
                form->CloseAllChildFrames();
                top->click();
                const int before = int(messages.size());
                left->click();
                QApplication::processEvents();
                Note(where, before);
                return form->Navigator().TopFrame();
            };
            TBaseFrame *frame = open();
            if (!frame)
                continue;
            if (dynamic_cast<TUnavailableFrame *>(frame)) {
                notAvailable << where;
                continue;
            }
            const int buttons = int(PrintButtons(*frame).size());
            for (int b = 0; b < buttons; ++b) {
                frame = open();
                // open() has closed and opened the screen again, so the buttons are looked up anew
                // and the one at position b is taken. If fewer are enabled this time, the loop
                // ends.
                const QList<QAbstractButton *> found = frame ? PrintButtons(*frame) : QList<QAbstractButton *>();
                if (b >= found.size())
                    break;
                QAbstractButton *button = found[b];
                const QString at = where + QStringLiteral(" › ") + QString(button->text()).remove(QLatin1Char('&'));
                const int before = int(messages.size());
                auto *push = qobject_cast<QPushButton *>(button);
                // A click on a button with a menu would just pop the menu up; its actions are
                // triggered directly instead.
                if (push && push->menu()) {
                    for (QAction *action : push->menu()->actions())
                        if (!action->isSeparator() && action->isEnabled())
                            action->trigger();
                } else {
                    button->click();
                }
                ++clicked;
                QApplication::processEvents();
                Note(at, before);
                if (dynamic_cast<TUnavailableFrame *>(form->Navigator().TopFrame()))
                    notAvailable << at;
            }
        }
    }
    form->CloseAllChildFrames();
    ReportPreviewHook = nullptr;
    // Without this bound a walk that found no buttons at all would pass with an empty list of
    // faults.
    EXPECT_GT(clicked, 10);

    EXPECT_TRUE(notAvailable.isEmpty()) << "not available:\n" << notAvailable.join('\n').toStdString();
}

} // namespace
