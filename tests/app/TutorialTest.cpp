/*
 * Works the tutorial panel as a user would, with synthetic mouse events and button clicks.
 * ShowTutorialN links the tests: the tick button flips it in Settings(), closing the window writes
 * it to tavorin.ini, and a start with 0 in that file keeps the panel hidden. Dragging is checked
 * by exact positions, on the tutorial and on the messages panel.
 */
#include "MainPeriphery.h"
#include "ShellFixture.h"
#include "TutorialPanel.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

namespace {

void SendMouse(QWidget *target, QEvent::Type type, QPoint at)
{
    // Qt reports in buttons() the state after the event, so a release has no button held while a
    // press or a move still has the left one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Only the ShowTutorialN line of the file's text.
QByteArray TutorialLine(const QByteArray &ini)
{
    // Splitting on '\n' leaves a '\r' at the end of Windows lines; trimmed() drops it, so the
    // result compares equal with either line ending.
    for (const QByteArray &line : ini.split('\n'))
        if (line.trimmed().startsWith("ShowTutorialN="))
            return line.trimmed();
    return {};
}

class ShellWithoutTutorial : public ShellTest
{
protected:
    // gtest runs the constructor before SetUp, so the text is in place before the set-up begins.
    ShellWithoutTutorial() { startSettings = "[Options]\nShowTutorialN=0\n"; }
};

} // namespace

// A first start shows the one-page tutorial; the user ticks the button so it
// is not shown again, and the settings file keeps that.
TEST_F(ShellTest, TheTutorialShowsAtStartUntilTheUserTicksItOff)
{
    TTutorialPanel *panel = form->Periphery()->Tutorial;
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->Page(), 1);
    EXPECT_FALSE(panel->Picture->pixmap().isNull());
    EXPECT_TRUE(panel->CloseBtn->isVisible());
    EXPECT_FALSE(panel->BackBtn->isVisible());
    EXPECT_FALSE(panel->NextBtn->isVisible());
    EXPECT_EQ(panel->TickPictureName(), "TUT_UNCHECK");
    EXPECT_TRUE(Settings().ShowTutorialN);

    // A press on the picture drags the whole panel, never out of the window.
    panel->move(300, 200);
    SendMouse(panel->Picture, QEvent::MouseButtonPress, QPoint(40, 40));
    // The panel moves by the distance from the grabbed point: (10, 20) - (40, 40) is (-30, -20),
    // and (300, 200) becomes (270, 180).
    SendMouse(panel->Picture, QEvent::MouseMove, QPoint(10, 20));
    EXPECT_EQ(panel->pos(), QPoint(270, 180));
    // Here x would be 270 - 2040, which is held at 0, while y still follows: 180 - 20 = 160.
    SendMouse(panel->Picture, QEvent::MouseMove, QPoint(-2000, 20));
    EXPECT_EQ(panel->pos(), QPoint(0, 160));
    SendMouse(panel->Picture, QEvent::MouseButtonRelease, QPoint(-2000, 20));
    // This move also claims a held left button, so the panel has to remember the release itself.
    SendMouse(panel->Picture, QEvent::MouseMove, QPoint(40, 40));
    EXPECT_EQ(panel->pos(), QPoint(0, 160)) << "a move without a press leaves it";

    // The messages panel drags the same way.
    QFrame *messages = form->Periphery()->MessagesPanel;
    messages->show();
    messages->move(100, 100);
    SendMouse(messages, QEvent::MouseButtonPress, QPoint(5, 5));
    SendMouse(messages, QEvent::MouseMove, QPoint(25, 15));
    SendMouse(messages, QEvent::MouseButtonRelease, QPoint(25, 15));
    EXPECT_EQ(messages->pos(), QPoint(120, 110));
    messages->hide();

    // An odd number of clicks leaves the box ticked, which the check of the file at the end relies
    // on.
    const struct
    {
        const char *picture;
        bool showNextTime;
    } clicks[] = {{"TUT_CHECK", false}, {"TUT_UNCHECK", true}, {"TUT_CHECK", false}};
    for (const auto &c : clicks) {
        panel->ShowOnStartBtn->click();
        EXPECT_EQ(panel->TickPictureName(), c.picture);
        EXPECT_EQ(Settings().ShowTutorialN, c.showNextTime) << c.picture;
    }

    for (QPushButton *close : {panel->CloseBtn, panel->CloseXBtn}) {
        // The button before has hidden the panel, so it is shown again for each one.
        panel->show();
        close->click();
        EXPECT_FALSE(panel->isVisible()) << close->objectName().toStdString();
    }

    form->close();
    EXPECT_EQ(TutorialLine(folder.ReadFile(QStringLiteral("tavorin.ini"))), "ShowTutorialN=0");
}

TEST_F(ShellWithoutTutorial, ATickedTutorialStaysHidden)
{
    EXPECT_FALSE(form->Periphery()->Tutorial->isVisible());
    EXPECT_FALSE(Settings().ShowTutorialN);
    form->close();
    EXPECT_EQ(TutorialLine(folder.ReadFile(QStringLiteral("tavorin.ini"))), "ShowTutorialN=0");
}
