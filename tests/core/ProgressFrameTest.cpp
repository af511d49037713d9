/*
 * Runs the bulk-action panel over lists of numbered beans and checks what it logs, how far its bar
 * goes and how it closes. A test hands over the beans, prepares a task, sets the options after
 * that because preparing clears earlier ones, and starts the run by the button or its handler. The
 * run finishes inside that call, so log and bar can be read straight after it. The fixture's event
 * list keeps closing and reloading in the order they happened.
 */
#include "AppErrors.h"
#include "BaseProgressUnit.h"
#include "MainServicesUnit.h"
#include "MainThreadPump.h"

#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Ids run from 1, so a bean's id is also its step number, which the expected logs and bar values
// rely on.
TBeanList NewBeans(int count)
{
    TBeanList beans;
    for (int i = 1; i <= count; ++i) {
        auto bean = std::make_shared<TBean>();
        bean->Id = i;
        beans.push_back(bean);
    }
    return beans;
}

// The bulk-action panel with the main window's closing recorded.
class ProgressFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetupFrame(frame);
        MainServices().CloseChildFrame = [this] { events << QStringLiteral("closed"); };
    }
    // The closing hook holds a pointer to this fixture, so it must be gone before the fixture is
    // destroyed.
    void TearDown() override { ResetMainServices(); }

    QString BarText() const { return frame.ProgressBar->text(); }

    TBaseProgressFrame frame;
    QStringList events;
};

} // namespace

TEST_F(ProgressFrameTest, ZamknijDuringARunStopsItAfterTheCurrentItem)
{
    TBeanList beans = NewBeans(1000);
    frame.SetTaskBeans(beans);
    int steps = 0;
    frame.PrepareTask([&](const TBeanPtr &bean) {
        ++steps;
        // The click arrives in the middle of step 10. It does not break the step off: the step
        // returns, is counted, and then the run ends and the panel closes.
        if (bean->Id == 10)
            frame.CloseBeanBtn->click();
        return true;
    });
    // The list reloads only after the loop: it may drop the beans then.
    frame.SetAfterCloseHandler([&] {
        events << QStringLiteral("reloaded after %1 steps").arg(steps);
        beans.clear();
    });
    frame.SaveBeanBtn->click();

    EXPECT_EQ(steps, 10);
    EXPECT_EQ(frame.ProgressBar->value(), 10);
    EXPECT_EQ(BarText(), "10/1000");
    EXPECT_EQ(frame.LogLines(), QStringList({"Zadanie zostało przerwane"}));
    EXPECT_EQ(events, QStringList({"closed", "reloaded after 10 steps"}));
    EXPECT_FALSE(frame.Running());
    EXPECT_FALSE(frame.SaveBeanBtn->isEnabled());
}

TEST_F(ProgressFrameTest, TheUsersStopRequestEndsTheRunAfterTheCurrentItem)
{
    frame.SetTaskBeans(NewBeans(1000));
    int steps = 0;
    frame.PrepareResultTask([&](const TBeanPtr &bean) {
        ++steps;
        if (bean->Id == 10)
            TMainThreadPump::RequestStop();
        return TActionResult{true, {}, {}};
    });
    frame.SaveBeanBtnClick();
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(frame.LogLines(), QStringList({"Zadanie zostało przerwane"}));
    EXPECT_TRUE(events.isEmpty()) << "a stop request alone does not close the panel";
}

// An item that stops the run is not counted, so a failure at item 2 leaves the bar at 1. When the
// run continues on errors, failed items count too and the bar reaches 5. The frame is reused from
// row to row, so the exact log also shows that a run starts with an empty one.
TEST_F(ProgressFrameTest, BooleanStepsLogTheirFailures)
{
    const struct
    {
        int count;
        QList<int> failing;
        bool continueOnError;
        QStringList log;
        int bar;
    } cases[] = {
        {0, {}, false, {"Zadanie zostało zakończone"}, 0},
        {5, {2}, false, {"Krok 2: wystąpił błąd", "Zadanie zostało przerwane"}, 1},
        {5, {2, 4}, true, {"Krok 2: wystąpił błąd", "Krok 4: wystąpił błąd", "Zadanie zostało zakończone"}, 5},
    };
    for (const auto &c : cases) {
        frame.SetTaskBeans(NewBeans(c.count));
        frame.PrepareTask([&](const TBeanPtr &bean) { return !c.failing.contains(bean->Id); });
        frame.SetContinueOnError(c.continueOnError);
        frame.SaveBeanBtnClick();
        EXPECT_EQ(frame.LogLines(), c.log);
        EXPECT_EQ(frame.ProgressBar->value(), c.bar);
        EXPECT_EQ(BarText(), QStringLiteral("%1/%2").arg(c.bar).arg(c.count));
    }
}

TEST_F(ProgressFrameTest, ResultStepsStopAtTheEleventhFailure)
{
    // 20 beans, the even ones fail (with a message, but not the 4th), the odd ones tell what they did.
    frame.SetTaskBeans(NewBeans(20));
    frame.PrepareResultTask([](const TBeanPtr &bean) {
        if (bean->Id % 2 == 1)
            return TActionResult{true, {}, QStringLiteral("ok %1").arg(bean->Id)};
        return TActionResult{false, bean->Id == 4 ? QString() : QStringLiteral("błąd %1").arg(bean->Id), {}};
    });
    frame.SetContinueOnError(true);
    frame.SaveBeanBtnClick();

    QStringList expected;
    for (int id = 1; id <= 20; ++id) {
        if (id % 2 == 1)
            expected << QStringLiteral("ok %1").arg(id);
        else if (id != 4)
            expected << QStringLiteral("błąd %1").arg(id);
    }
    expected << "Zadanie zostało zakończone";
    EXPECT_EQ(frame.LogLines(), expected) << "10 failures go on; only an 11th stops the run";

    // The failures of the run before do not carry over. Beans 1 to 18 would fail here; the
    // eleventh still logs its line and then ends the run, which makes 11 lines and the closing
    // one. It is not counted, so the bar stays at 10.
    frame.SetTaskBeans(NewBeans(30));
    frame.PrepareResultTask([](const TBeanPtr &bean) {
        return TActionResult{bean->Id > 18, QStringLiteral("błąd %1").arg(bean->Id), {}};
    });
    frame.SetContinueOnError(true);
    frame.SaveBeanBtnClick();
    const QStringList log = frame.LogLines();
    EXPECT_EQ(log.size(), 12);
    EXPECT_EQ(log.value(10), "błąd 11");
    EXPECT_EQ(log.last(), "Zadanie zostało przerwane");
    EXPECT_EQ(frame.ProgressBar->value(), 10);
}

TEST_F(ProgressFrameTest, ClosingFollowsTheOverrideAndPreparingClearsTheOptions)
{
    frame.SetTaskBeans(NewBeans(2));
    frame.PrepareTask([](const TBeanPtr &) { return true; });
    frame.SetCloseOverride([this](QObject *sender) { events << "override " + sender->objectName(); });
    frame.SetAfterCloseHandler([this] { events << QStringLiteral("reloaded"); });
    frame.SetCloseCaption(QStringLiteral("Powrót"));
    frame.CloseBeanBtn->click();
    // The override replaces the whole closing: neither the main window's closing nor the reload
    // handler runs.
    EXPECT_EQ(events, QStringList({"override CloseBeanBtn"}));

    // Preparing again drops the override, the reload handler and the caption, so a screen must set
    // them after it.
    frame.PrepareTask([](const TBeanPtr &) { return true; });
    EXPECT_EQ(frame.CloseBeanBtn->text(), "Zamknij");
    EXPECT_TRUE(frame.SaveBeanBtn->isEnabled());
    events.clear();
    frame.CloseBeanBtn->click();
    EXPECT_EQ(events, QStringList({"closed"}));
}

// Preparing the panel from within a step throws, and the running task stays in place. The inner
// task returns false, so if it had taken over, the log would show an error.
TEST_F(ProgressFrameTest, NoOtherScreenTakesThePanelOverDuringARun)
{
    frame.SetTaskBeans(NewBeans(3));
    QString refusal;
    int steps = 0;
    frame.PrepareTask([&](const TBeanPtr &) {
        ++steps;
        try {
            frame.PrepareTask([](const TBeanPtr &) { return false; });
        } catch (const EAppError &e) {
            refusal = e.Message();
        }
        return true;
    });
    frame.SaveBeanBtnClick();
    EXPECT_EQ(refusal, TMainThreadPump::BusyText());
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(frame.LogLines(), QStringList({"Zadanie zostało zakończone"}));
}

TEST_F(ProgressFrameTest, ANamedStepTellsWhichItemFailed)
{
    const auto name = [](const TBean &bean) { return QStringLiteral("pozycja %1").arg(bean.Id); };
    frame.SetTaskBeans(NewBeans(3));
    frame.PrepareTask([](const TBeanPtr &bean) { return bean->Id != 2; });
    frame.SetStepNameOf<TBean>(name);
    frame.SetContinueOnError(true);
    frame.SaveBeanBtnClick();
    EXPECT_EQ(frame.LogLines(), QStringList({"Krok 2 (pozycja 2): wystąpił błąd", "Zadanie zostało zakończone"}));

    // A failed result names its item before its text, or says that it failed.
    frame.PrepareResultTask([](const TBeanPtr &bean) {
        // The beans are still those of the first run, as preparing keeps them. With a name set, an
        // empty error text still gives a line, whereas the unnamed bean 4 in the test of eleven
        // failures logs nothing.
        return TActionResult{bean->Id == 1, bean->Id == 2 ? QStringLiteral("400 Bad request") : QString(), {}};
    });
    frame.SetStepNameOf<TBean>(name);
    frame.SetContinueOnError(true);
    frame.SaveBeanBtnClick();
    EXPECT_EQ(frame.LogLines(),
              QStringList({"pozycja 2: 400 Bad request", "pozycja 3: wystąpił błąd", "Zadanie zostało zakończone"}));
}
