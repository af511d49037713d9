/*
 * Exercises the common base of the program's panels together with the small frames and services
 * around it: set-up order, sorting of controls for theming, navigation history, the notice dialog,
 * the welcome panel, menu layout and the default service hooks. Most tests build a frame on the
 * stack, drive it through its public members and compare what it recorded or how it laid itself
 * out. Service hooks, theme hooks and the navigation history are global to the process, so tests
 * that change them generally put them back or clear them.
 */
#include "BaseFrameUnit.h"
#include "BaseMenuUnit.h"
#include "DialogMessageUnit.h"
#include "MainServicesUnit.h"
#include "NavigationHistoryUnit.h"
#include "WarningDialogUnit.h"
#include "WelcomeUnit.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Writes down what the life cycle calls, in order.
class TRecordingFrame : public TBaseFrame
{
public:
    // The overrides only append and do not call the base class, so the list holds the bare
    // sequence of calls.
    QStringList calls;
    void SetVersionSettings() override { calls << QStringLiteral("SetVersionSettings"); }
    void ApplyFrameTheme() override { calls << QStringLiteral("ApplyFrameTheme"); }
    // The flag's value is written at the moment of the call: it must still be 0 here and already 1
    // in AfterInit.
    void InitFrame() override { calls << QStringLiteral("InitFrame initialized=%1").arg(Initialized); }
    void AfterInit() override { calls << QStringLiteral("AfterInit initialized=%1").arg(Initialized); }
};

// Service hooks recorded instead of run.
class ServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both hooks capture the fixture, so they must not outlive it; TearDown resets them before
        // it is destroyed.
        MainServices().CloseChildFrame = [this] { calls << QStringLiteral("CloseChildFrame"); };
        MainServices().OpenMainPanel = [this](int n) { calls << QStringLiteral("OpenMainPanel %1").arg(n); };
    }
    void TearDown() override { ResetMainServices(); }

    QStringList calls;
};

} // namespace

TEST(BaseFrame, OneTimeSetUpRunsInItsOrder)
{
    TRecordingFrame frame;
    // The hook writes into the frame's own list, which places theming among the life cycle calls.
    // It refers to a local frame, so it is removed right after SetupFrame.
    FrameThemeHooks().ApplyThemeToComponents = [&](TFrameComponents &components) {
        frame.calls << QStringLiteral("theme panels=%1").arg(components.Panels[0].size());
    };
    SetupFrame(frame);
    FrameThemeHooks().ApplyThemeToComponents = nullptr;

    // The theme hook already sees one panel, so controls are collected before InitFrame runs.
    // SetVersionSettings is absent: it belongs to ResetFrame, not to the one-time set-up.
    EXPECT_EQ(frame.calls, (QStringList{QStringLiteral("theme panels=1"), QStringLiteral("InitFrame initialized=0"),
                                        QStringLiteral("AfterInit initialized=1"), QStringLiteral("ApplyFrameTheme")}));
    // Stops the test here if nothing was collected, because the next line dereferences Components.
    ASSERT_TRUE(frame.Components);
    EXPECT_EQ(frame.Components->Panels[0], QList<QWidget *>{frame.MainPanel});
}

TEST(BaseFrame, ResetClearsModifiedAndAppliesVersionSettings)
{
    TRecordingFrame frame;
    frame.Modified = true;
    EXPECT_TRUE(frame.IsModified());
    frame.ResetFrame();
    EXPECT_FALSE(frame.IsModified());
    EXPECT_EQ(frame.calls, QStringList{QStringLiteral("SetVersionSettings")});
}

TEST(BaseFrame, InstancesOfOneClassHaveNoNames)
{
    TRecordingFrame first;
    TRecordingFrame second;
    EXPECT_TRUE(first.objectName().isEmpty());
    EXPECT_TRUE(second.objectName().isEmpty());
}

TEST(BaseFrame, ControlsAreSortedIntoStyleGroupsByKindAndTag)
{
    TBaseFrame frame;
    // Builds a label with a known point size, so that the result does not depend on the default
    // font of the machine.
    const auto label = [&](int tag, int pointSize = 9) {
        auto *l = new QLabel(QStringLiteral("etykieta"), frame.MainPanel);
        QFont font = l->font();
        font.setPointSize(pointSize);
        l->setFont(font);
        SetTag(l, tag);
        return l;
    };
    QLabel *label1 = label(1);
    QLabel *label4 = label(4, 11);
    QLabel *label7 = label(7);
    QLabel *label10 = label(10);
    auto *panel = new QFrame(frame.MainPanel);
    // Panel lists are indexed by tag minus one: tag 3 lands in Panels[2]. MainPanel is found in
    // Panels[0] without a tag being set here.
    SetTag(panel, 3);
    // Controls inside a panel are collected too.
    auto *edit = new QLineEdit(panel);
    auto *masked = new QLineEdit(panel);
    masked->setInputMask(QStringLiteral("99-999"));
    // A QSpinBox owns an inner QLineEdit as a child widget, which a recursive search by type would
    // also find.
    auto *spin = new QSpinBox(panel);
    auto *saveButton = new QPushButton(QStringLiteral("Zapisz"), panel);
    SetTag(saveButton, 1);
    auto *iconButton = new QPushButton(panel);
    SetTag(iconButton, 2);
    auto *plainButton = new QPushButton(panel);
    auto *pager = new QTabWidget(frame.MainPanel);
    SetTag(pager, 2);
    auto *group = new QGroupBox(frame.MainPanel);
    auto *inGroup = new QCheckBox(group);

    TFrameComponents c;
    // Collecting is not read-only: it replaces tag 4 of label4 with 111, while label7 keeps its
    // tag. The tag checks below therefore have to come after this call.
    frame.CollectComponents(c);
    EXPECT_EQ(c.Labels1, QList<QWidget *>{label1});
    EXPECT_EQ(c.Labels24, QList<QWidget *>{label4});
    EXPECT_EQ(c.Labels67, QList<QWidget *>{label7});
    EXPECT_FALSE(c.Labels89.contains(label10));
    EXPECT_FALSE(c.Labels1.contains(label10));
    EXPECT_EQ(Tag(label4), 111) << "a label with tag 4 keeps its own font size";
    EXPECT_EQ(Tag(label7), 7);
    EXPECT_EQ(c.Panels[0], QList<QWidget *>{frame.MainPanel});
    EXPECT_EQ(c.Panels[2], QList<QWidget *>{panel});
    EXPECT_EQ(c.Edits, QList<QWidget *>{edit}) << "a spin box's own line edit is not collected";
    EXPECT_EQ(c.MaskEdits, QList<QWidget *>{masked});
    EXPECT_EQ(c.SpinEdits, QList<QWidget *>{spin});
    EXPECT_EQ(c.Buttons1, QList<QWidget *>{saveButton});
    EXPECT_EQ(c.Buttons2, QList<QWidget *>{iconButton});
    EXPECT_FALSE(c.Buttons1.contains(plainButton));
    EXPECT_EQ(c.Pagers2, QList<QWidget *>{pager});
    EXPECT_EQ(c.CheckGroups, QList<QWidget *>{group});
    EXPECT_EQ(c.CheckBoxes, QList<QWidget *>{inGroup});
}

TEST(NavigationHistory, KeepsTheLatestStepsWithinAHundredCharacters)
{
    // The history is shared by the whole process, so entries left by other code must go first.
    ClearNavigationHistory();
    AppendNavigationHistory(QStringLiteral("0"));
    AppendNavigationHistory(QStringLiteral("6"));
    AppendNavigationHistory(QStringLiteral("H"));
    EXPECT_EQ(NavigationHistory(), QStringLiteral("0,6,H"));

    // Runs through 100 to 584 and then wraps: i = 485 gives 100 again and i = 499 gives 114, which
    // is why the history must end in 113,114 before the letters. Every number has three digits, so
    // an entry cut in half shows up by its length.
    for (int i = 0; i < 500; ++i)
        AppendNavigationHistory(QString::number(100 + i % 485));
    AppendNavigationHistory(QStringLiteral("A"));
    AppendNavigationHistory(QStringLiteral("R"));
    const QString history = NavigationHistory();
    // With whole entries only, 24 numbers followed by A and R take 24 * 4 + 3 = 99 characters. The
    // lower bound catches trimming that throws away more than it has to.
    EXPECT_LE(history.size(), 100);
    EXPECT_GE(history.size(), 90);
    EXPECT_TRUE(history.endsWith(QStringLiteral(",113,114,A,R"))) << history.toStdString();
    // Whole entries are dropped: every entry is a number or a letter.
    for (const QString &entry : history.split(QLatin1Char(',')))
        EXPECT_TRUE(entry.size() == 3 || entry == QLatin1String("A") || entry == QLatin1String("R"))
            << entry.toStdString();
    ClearNavigationHistory();
}

TEST_F(ServicesTest, NoticeOkStoresTheChoiceAndOpensTheTarget)
{
    for (const bool hide : {false, true}) {
        // The list belongs to the fixture, so the calls of the previous pass must be dropped.
        calls.clear();
        TWarningDialogFrame frame;
        QStringList hidden;
        frame.MessageKey = QStringLiteral("ShowKpoTransport");
        frame.TargetPanel = 14;
        frame.OnHideMessage = [&](const QString &key) { hidden << key; };
        frame.FHideMessage->setChecked(hide);
        // One click does everything: it reports the message key only when the box is ticked, then
        // closes the notice, then opens the target. Closing has to come before opening, and the
        // exact list comparison holds that order.
        frame.Back->click();
        EXPECT_EQ(hidden, hide ? QStringList{QStringLiteral("ShowKpoTransport")} : QStringList()) << hide;
        EXPECT_EQ(calls, (QStringList{QStringLiteral("CloseChildFrame"), QStringLiteral("OpenMainPanel 14")})) << hide;
    }
}

TEST(WarningDialog, SizedToItsText)
{
    TWarningDialogFrame frame;
    // The text ends up in two labels: SizeLabel gets it plain, with the break as a newline and the
    // sel marks removed, and MessageLabel gets it with sel turned into a coloured font.
    frame.SetWarningText(QStringLiteral("Pierwszy wiersz<br>drugi wiersz <sel>kg</sel>."));
    EXPECT_EQ(frame.SizeLabel->text(), QStringLiteral("Pierwszy wiersz\ndrugi wiersz kg."));
    EXPECT_TRUE(frame.MessageLabel->text().contains(QStringLiteral("<FONT color=\"#0468c8\">kg</FONT>")));
    // Kept for the position checks further down, which are made after the same text has been set a
    // second time.
    const int measured = frame.SizeLabel->height();
    EXPECT_EQ(frame.width(), std::max(frame.SizeLabel->width(), frame.FHideMessage->width()) + 40);
    // The tick's text is whole in the font it has now, and inside the frame.
    EXPECT_GE(frame.FHideMessage->width(), frame.FHideMessage->sizeHint().width());
    // A larger bold font combined with a short text checks that the width is worked out anew from
    // the tick's current font and not only from the message.
    QFont bigger = frame.FHideMessage->font();
    bigger.setPointSize(bigger.pointSize() + 4);
    bigger.setBold(true);
    frame.FHideMessage->setFont(bigger);
    frame.SetWarningText(QStringLiteral("Krótko."));
    EXPECT_GE(frame.FHideMessage->width(), frame.FHideMessage->sizeHint().width());
    EXPECT_LE(frame.FHideMessage->x() + frame.FHideMessage->width(), frame.width());
    // Going back to the longer text must give the first height again, so no size may be left over
    // from the short one.
    frame.SetWarningText(QStringLiteral("Pierwszy wiersz<br>drugi wiersz <sel>kg</sel>."));
    // Everything is placed down from the text height. For a height of 32 the tick is at 57, the
    // button at 92 and the frame is 137 high; in a frame 300 wide the button starts at 110.
    EXPECT_EQ(frame.FHideMessage->y(), 20 + measured + 5);
    EXPECT_EQ(frame.Back->y(), 20 + measured + 40);
    EXPECT_EQ(frame.Back->x(), qRound((frame.width() - 80) / 2.0));
    EXPECT_EQ(frame.height(), frame.Back->y() + 30 + 15);

    // Showing it again keeps the text and the tick.
    frame.FHideMessage->setChecked(true);
    frame.ResetFrame();
    EXPECT_TRUE(frame.FHideMessage->isChecked());
    EXPECT_EQ(frame.SizeLabel->text(), QStringLiteral("Pierwszy wiersz\ndrugi wiersz kg."));
}

TEST(WelcomePanel, ShowsTheStartWarning)
{
    TWelcomeFrame frame;
    QString message;
    // The callback reads the local variable by reference, so each ResetFrame sees the message as
    // it is at that moment.
    frame.StartMessage = [&] { return message; };
    frame.ResetFrame();
    EXPECT_TRUE(frame.WarningLabel->text().isEmpty());
    message = QStringLiteral("Nie udało się nawiązać połączenia z bazą.");
    frame.ResetFrame();
    EXPECT_EQ(frame.WarningLabel->text(), QStringLiteral("UWAGA!<br><br>Nie udało się nawiązać połączenia z bazą."));
    message.clear();
    frame.ResetFrame();
    EXPECT_FALSE(frame.WarningLabel->text().isEmpty()) << "without a warning it keeps what it showed";
}

TEST(BaseMenu, VisibleButtonsStackInTagOrder)
{
    TBaseMenuFrame menu;
    QPushButton *first = menu.AddMenuButton(QStringLiteral("Firmy"));
    QPushButton *hidden = menu.AddMenuButton(QStringLiteral("Oddziały"));
    QPushButton *third = menu.AddMenuButton(QStringLiteral("Kontrahenci"));
    // Tags count from 0 in the order of adding, so the third button has tag 2.
    EXPECT_EQ(Tag(third), 2);
    hidden->hide();
    // A hidden button takes no slot. Slots are 49 apart, a height of 35 plus a gap of 14, so the
    // third button moves up to 12 + 49 = 61 and the menu is 110 high for two visible buttons.
    menu.LayoutMenuButtons();
    EXPECT_EQ(first->geometry(), QRect(10, 12, 160, 35));
    EXPECT_EQ(third->geometry(), QRect(10, 61, 160, 35));
    EXPECT_EQ(menu.size(), QSize(171, 12 + 49 * 2));

    menu.ConnectionGroup << first;
    menu.DefineButtonGroups();
    EXPECT_TRUE(menu.ConnectionGroup.isEmpty());

    QList<int> requested;
    menu.OnRequestPanel = [&](int n) { requested << n; };
    menu.OpenPanel(6);
    EXPECT_EQ(requested, QList<int>{6});
}

TEST(MainServices, DefaultsAreSafeAndNamedUntilTheMainWindowSetsThem)
{
    ResetMainServices();
    QStringList heard;
    // The handler collects names into a local list, so the previous one, returned here, is put
    // back before the list goes away.
    const TUninstalledHookHandler handler =
        SetUninstalledHookHandler([&](const char *name) { heard << QString::fromLatin1(name); });
    EXPECT_FALSE(MainServices().DatabaseReady());
    // Without a window to ask in, the answer is no, so a question about deleting never counts as
    // agreed.
    EXPECT_EQ(MainServices().AskYesNo(QStringLiteral("Usunąć?")), mrNo);
    MainServices().OpenChildFrame(120);
    MainServices().ShowInfo(QStringLiteral("x"));
    EXPECT_FALSE(MainServices().DBIsConnected());
    EXPECT_EQ(MainServices().TopFrame(), nullptr);
    SetUninstalledHookHandler(handler);
    // Each call to a hook that is not installed reports its name once, in call order, including
    // the calls that return nothing.
    EXPECT_EQ(heard, QStringList({"MainServices.DatabaseReady", "MainServices.AskYesNo", "MainServices.OpenChildFrame",
                                  "MainServices.ShowInfo", "MainServices.DBIsConnected", "MainServices.TopFrame"}));
}
