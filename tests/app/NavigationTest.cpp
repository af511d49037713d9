/*
 * Drives the application's main window through its navigation and checks what the user then finds:
 * which panel is on top, what is covered, and whether unsaved changes were asked about. Two tests
 * call plain functions for placement and dimming; the rest share the fixture's window, its
 * navigation object and its recorders. A test registers a frame or editor under a panel number
 * before opening that panel, then acts by click, key or service call. Afterwards it compares the
 * frame stack, the navigation history and the recorded questions and editor calls. Answers to
 * questions have to be queued before the action that asks them.
 */
#include "MainPeriphery.h"
#include "ShellFixture.h"
#include "TutorialPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>

namespace {

// Recorded questions are compared as the number of the dialog kind, a colon and the text, so the
// leading 11 is not part of what the user reads. The same form appears below with 9, 3 and 4.
const QString kLeaveQuestion = QStringLiteral("11: Wprowadzone dane nie zostały zapisane. Czy chcesz je zapisać?");

// The event is delivered synchronously, so the effects can be checked as soon as this returns. No
// key press goes before the release, so the record keys have to react to the release alone.
void ReleaseKey(QWidget *target, Qt::Key key)
{
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

} // namespace

TEST(PanelPlacement, FramesAreCentredInTheFirst870Pixels)
{
    struct Case
    {
        int frameWidth;
        int boxWidth;
        int left;
    };
    // Each row fits the smaller of two offsets, neither below 0: 30 plus half the space left in
    // 870, and half the space left in the box. For 600 in 920 these are 165 and 160, so 160 wins;
    // for 1000 in 900 they are 30 and 0.
    const Case cases[] = {
        {600, 2000, 165},                 // 30 + (870 - 600) / 2
        {600, 920, 160},                  // a narrower box centres it there
        {1000, 2000, 30},                 // wider than 870: 30
        {871, 2000, 30},  {1000, 900, 0}, // wider than the box: at its left edge
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlacedFrameLeft(c.frameWidth, c.boxWidth), c.left) << c.frameWidth << " in " << c.boxWidth;
}

TEST(PanelPlacement, CoveredPanelsAreDimmedTowardsGrey)
{
    struct Case
    {
        int strength;
        int channel;
        int dimmed;
    };
    // The rows follow 128 + (channel - 128) * strength / 256, rounded down, so a lower strength
    // gives a greyer picture. With 225, channel 100 gives -28 * 225 / 256 = -24.6, rounded to -25,
    // hence 103. Rounding down also keeps 127 at 127 under strength 80, where rounding towards
    // zero would give 128.
    const Case cases[] = {{80, 0, 88},  {80, 255, 167},  {80, 128, 128}, {80, 127, 127},
                          {225, 0, 15}, {225, 255, 239}, {225, 100, 103}};
    for (const Case &c : cases) {
        QImage image(2, 1, QImage::Format_ARGB32);
        image.setPixelColor(0, 0, QColor(c.channel, 0, 0));
        // The tested value sits in red in one pixel and in blue in the other, so mixed-up channels
        // would show. Green stays at 128, the grey value that dimming leaves unchanged.
        image.setPixelColor(1, 0, QColor(255, 128, c.channel));
        const QImage dimmed = DimImage(image, c.strength);
        EXPECT_EQ(dimmed.pixelColor(0, 0).red(), c.dimmed) << c.strength << " " << c.channel;
        EXPECT_EQ(dimmed.pixelColor(1, 0).blue(), c.dimmed) << c.strength << " " << c.channel;
        EXPECT_EQ(dimmed.pixelColor(1, 0).green(), 128);
    }
}

TEST_F(ShellTest, StartsOnTheWelcomePanelWithTheFirstMenu)
{
    EXPECT_EQ(Nav().CurrentMainPanel(), 0);
    EXPECT_EQ(Nav().FrameStack().size(), 1);
    EXPECT_TRUE(Nav().TopFrame()->isVisible());
    EXPECT_EQ(form->CurrentSection(), 0);
    EXPECT_TRUE(form->Menus().Menu(0)->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Veltrano - Tavorin odpadów"));
    EXPECT_EQ(form->StartMessage(),
              kConnectionFailedMessage + QStringLiteral("<br><br>Nie wskazano pliku bazy danych."))
        << "a data folder, but no database in its settings";
}

TEST_F(ShellTest, LeftButtonOpensItsPanelAndIsShownChecked)
{
    struct Case
    {
        int year;
        int section;
        QString caption;
        int panel;
    };
    // The year matters as much as the caption: "Sprawozdania" in section 2 opens 68 for 2024 but
    // 59 for 2015. The rows run in one window, so each click also has to replace the panel and the
    // checked button left by the row before.
    const Case cases[] = {
        {2024, 0, QStringLiteral("Schematy przetwarzania"), 55},
        {2024, 1, QStringLiteral("Karty ewidencji odpadów"), 462},
        {2019, 1, QStringLiteral("DPR/DPO"), 351},
        {2019, 1, QStringLiteral("DPU"), 353},
        {2024, 2, QStringLiteral("Sprawozdania"), 68},
        {2015, 2, QStringLiteral("Sprawozdania"), 59},
        {2024, 2, QStringLiteral("Karty ewidencji odpadów"), 119},
        {2019, 3, QStringLiteral("Karty ewidencji ZSEiE"), 277},
        {2024, 13, QStringLiteral("Rodzaje kontenerów"), 421},
        {2024, 14, QStringLiteral("Statystyki ZSEiE"), 370},
        {2024, 8, QStringLiteral("Usługi "), 20},
    };
    // The ZSEiE statistics read the database this shell test has not.
    UnavailablePanels({370});
    for (const Case &c : cases) {
        // The context has to be applied before the button is looked up, because the year decides
        // which panel a caption leads to.
        context = FullContext(c.year);
        ApplyContext();
        QPushButton *button = LeftButton(c.section, c.caption);
        ASSERT_TRUE(button);
        button->click();
        EXPECT_EQ(Nav().CurrentMainPanel(), c.panel) << c.caption.toStdString();
        TBaseFrame *frame = Nav().TopFrame();
        ASSERT_TRUE(frame);
        // A screen not built yet names its number.
        if (auto *unavailable = dynamic_cast<TUnavailableFrame *>(frame))
            EXPECT_EQ(unavailable->Number, c.panel);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(frame->PlacementMode, PlacementMain);
        EXPECT_TRUE(frame->ShownFromMenu);
        EXPECT_EQ(Nav().CurrentMenuButton(), button);
        EXPECT_TRUE(IsButtonShownChecked(button)) << c.caption.toStdString();
        // Counts over the buttons of all menus, not just the section clicked, so a button left
        // checked in another section makes the count 2.
        int checked = 0;
        for (QPushButton *any : form->Menus().AllButtons())
            checked += IsButtonShownChecked(any);
        EXPECT_EQ(checked, 1) << "only the button of the shown panel";
    }
}

TEST_F(ShellTest, FeeRateButtonsSayWhichRatesToShow)
{
    struct Case
    {
        int section;
        int kind;
        int panel;
    };
    // The rates screens read the database this shell test has not.
    UnavailablePanels({37, 42, 47});
    // Three sections carry the same caption, and the click has to set the kind that tells them
    // apart. Kind 1 comes first, so the 0 expected in the second row must be set by its click and
    // cannot be a starting value.
    for (const Case &c : {Case{10, 1, 42}, Case{9, 0, 37}, Case{11, 2, 47}}) {
        ClickLeft(c.section, QStringLiteral("Stawki opłat"));
        EXPECT_EQ(FeeRatesKind(), c.kind);
        EXPECT_EQ(Nav().CurrentMainPanel(), c.panel);
    }
}

TEST_F(ShellTest, ChoosingTheShownPanelAgainDoesNothing)
{
    Frames().SetCreator(6, [] { return new TCountingFrame; });
    ClickLeft(0, QStringLiteral("Kontrahenci"));
    ClickLeft(0, QStringLiteral("Kontrahenci"));
    auto *frame = dynamic_cast<TCountingFrame *>(Frames().MainFrame(6, false));
    ASSERT_TRUE(frame);
    // Both counters stay at 1 after two clicks: the second one neither initialises nor resets the
    // frame, and it adds nothing to the history.
    EXPECT_EQ(frame->inits, 1);
    EXPECT_EQ(frame->resets, 1);
    EXPECT_EQ(NavigationHistory(), QStringLiteral("6"));
}

TEST_F(ShellTest, ChildPanelsStackOverTheMainPanel)
{
    UnavailablePanels({55, 92, 112, 113});
    form->SwitchMainPanel(55);
    TBaseFrame *main = Nav().TopFrame();
    Nav().OpenChildFrame(92);
    TBaseFrame *first = Nav().TopFrame();
    Nav().OpenChildFrame(112);
    TBaseFrame *second = Nav().TopFrame();

    // The stack lists the main panel first and the visible panel last.
    ASSERT_EQ(Nav().FrameStack(), (QList<TBaseFrame *>{main, first, second}));
    EXPECT_EQ(first->PlacementMode, PlacementChild);
    EXPECT_TRUE(second->isVisible() && second->isEnabled());
    // A covered panel is hidden and disabled, not merely painted over; its picture in the overlay
    // label is what the user sees.
    for (TBaseFrame *covered : {main, first}) {
        EXPECT_FALSE(covered->isVisible());
        EXPECT_FALSE(covered->isEnabled());
    }
    // One overlay belongs to each covered panel, in stack order: index 0 shows the main panel,
    // index 1 the first child.
    ASSERT_EQ(Nav().OverlayPanels().size(), 2);
    EXPECT_TRUE(Nav().OverlayPanels()[0]->isVisible());
    EXPECT_EQ(Nav().OverlayPanels()[0]->geometry(), main->geometry()) << "the picture covers the main panel";
    EXPECT_TRUE(Nav().OverlayPanels()[1]->isVisible());
    EXPECT_FALSE(form->IsMainPanelAlone(55));

    Nav().CloseChildFrame();
    EXPECT_EQ(Nav().FrameStack(), (QList<TBaseFrame *>{main, first}));
    EXPECT_TRUE(first->isVisible() && first->isEnabled());
    EXPECT_FALSE(second->isVisible());
    // The label is still read by its index after the close, so overlays have to stay in the list,
    // hidden, when their panel is uncovered.
    EXPECT_FALSE(Nav().OverlayPanels()[1]->isVisible());
    EXPECT_TRUE(Nav().OverlayPanels()[0]->isVisible());

    Nav().OpenChildFrame(112);
    form->CloseAllChildFrames();
    EXPECT_EQ(Nav().FrameStack(), QList<TBaseFrame *>{main});
    EXPECT_TRUE(main->isVisible() && main->isEnabled());
    // Closed panels are hidden but enabled again, although the first was disabled while covered.
    // The pointers are used after closing, so closing must not destroy the frames.
    for (TBaseFrame *child : {first, second})
        EXPECT_TRUE(!child->isVisible() && child->isEnabled());
    for (QLabel *overlay : Nav().OverlayPanels())
        EXPECT_FALSE(overlay->isVisible());
    EXPECT_TRUE(form->IsMainPanelAlone(55));
    // The main panel has no child here, but its number is 55, so asking about 7 gives false.
    EXPECT_FALSE(form->IsMainPanelAlone(7));

    Nav().OpenChildFrame(92);
    Nav().ReplaceChildFrame(113);
    EXPECT_EQ(Nav().FrameStack().size(), 2);
    EXPECT_EQ(dynamic_cast<TUnavailableFrame *>(Nav().TopFrame())->Number, 113);
    EXPECT_FALSE(first->isVisible());
    Nav().ReplaceChildFrame(113); // already on top
    EXPECT_EQ(Nav().FrameStack().size(), 2);
    // Escape closes the panel of a screen not available.
    form->Periphery()->Tutorial->hide(); // the first steps take Escape first
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(Nav().TopFrame(), &escape);
    EXPECT_EQ(Nav().FrameStack().size(), 1);

    // A new main panel closes the child panels first.
    form->SwitchMainPanel(7);
    EXPECT_EQ(Nav().FrameStack().size(), 1);
    // A number is a panel opened, H one child closed, A all children closed, R a replacement. R
    // comes twice because replacing 113 with itself is recorded too, though the stack does not
    // change. The last H is from Escape; no A precedes 7, since no child was open by then.
    EXPECT_EQ(NavigationHistory(), QStringLiteral("55,92,112,H,112,A,92,R,R,H,7"));
}

TEST_F(ShellTest, ServicesOfTheMainWindowReachTheStack)
{
    // These calls go through the service interface, while the checks read the navigation object,
    // which shows that both work on the same stack.
    MainServices().SwitchMainPanel(6);
    MainServices().OpenChildFrame(120);
    EXPECT_EQ(Nav().FrameStack().size(), 2);
    EXPECT_FALSE(MainServices().IsMainPanelAlone(6));
    MainServices().CloseChildFrame();
    EXPECT_TRUE(MainServices().IsMainPanelAlone(6));
    MainServices().ShowMainFrame(7);
    EXPECT_EQ(Nav().CurrentMainPanel(), 7);

    // Closing with only the main panel shown leaves it in place.
    MainServices().CloseChildFrame();
    EXPECT_EQ(Nav().FrameStack().size(), 1);
    EXPECT_TRUE(Nav().TopFrame()->isVisible());
}

TEST_F(ShellTest, ChildOverTheWelcomePanelLeavesOnlyAPixelOfPicture)
{
    Nav().OpenChildFrame(77);
    ASSERT_FALSE(Nav().OverlayPanels().isEmpty());
    // The overlay exists here as for other main panels, but its picture shrinks to one pixel
    // instead of covering the panel.
    EXPECT_EQ(Nav().OverlayPanels()[0]->geometry(), QRect(0, 0, 1, 1));
    EXPECT_EQ(Nav().FrameStack().size(), 2);
    // The child panel is centred in the box.
    const TBaseFrame *login = Nav().TopFrame();
    const int boxHeight = form->MainScrollBox()->viewport()->height();
    // A panel taller than the viewport starts at 0 instead of above the top edge. The division
    // drops the half: a height of 401 in 600 gives 99.
    EXPECT_EQ(login->y(), std::max(0, (boxHeight - login->height()) / 2));
}

TEST_F(ShellTest, NewsMessageIsReplacedNotCovered)
{
    Frames().SetCreator(513, [] {
        auto *news = new TCountingFrame;
        news->ReplacedByNextChild = true;
        return news;
    });
    UnavailablePanels({92});
    Nav().OpenChildFrame(513);
    Nav().OpenChildFrame(92);
    // The two frames are the welcome panel and 92; panel 513 has left the stack instead of being
    // covered. In the history, the opening of 92 is followed by R for this replacement.
    EXPECT_EQ(Nav().FrameStack().size(), 2);
    EXPECT_EQ(dynamic_cast<TUnavailableFrame *>(Nav().TopFrame())->Number, 92);
    EXPECT_EQ(NavigationHistory(), QStringLiteral("513,92,R"));
}

TEST_F(ShellTest, LeavingAModifiedEditorFollowsTheAnswer)
{
    struct Case
    {
        const char *what;
        int answer;
        bool valid;
        QStringList saves;
        int panelAfter;
    };
    // The order is part of the check: the editor saves first, then its bean is marked modified,
    // and OnSaved comes last.
    const QStringList saved{QStringLiteral("card saved"), QStringLiteral("card bean modified"),
                            QStringLiteral("card OnSaved")};
    // Only a yes that passes the check saves anything. No leaves with an empty log, while a failed
    // check, a cancel or a dialog closed without a choice all keep the user on panel 6.
    const Case cases[] = {
        {"Tak saves and leaves", mrYes, true, saved, 7},
        {"Tak with a failing check stays", mrYes, false, {}, 6},
        {"Nie leaves without saving", mrNo, true, {}, 7},
        {"Anuluj stays", mrCancel, true, {}, 6},
        {"closed otherwise stays", SafeDialogResult(DialogKindYesNoCancel), true, {}, 6},
    };
    AddEditor(120, QStringLiteral("card"));
    for (const Case &c : cases) {
        form->SwitchMainPanel(6);
        Nav().OpenChildFrame(120);
        TFakeEditor *editor = ChildEditor(120);
        editor->valid = c.valid;
        editor->Modified = true;
        // Cleared after the editor is open, so the lists hold only what the click causes.
        questions.clear();
        log.clear();
        // One answer is queued per row, so a second question would find none and count as closed
        // without a choice.
        answers = {c.answer};

        ClickLeft(0, QStringLiteral("Instalacje"));
        EXPECT_EQ(questions, QStringList{kLeaveQuestion}) << c.what;
        EXPECT_EQ(log, c.saves) << c.what;
        EXPECT_EQ(Nav().CurrentMainPanel(), c.panelAfter) << c.what;
        if (c.panelAfter == 6) {
            EXPECT_EQ(Nav().TopFrame(), editor) << c.what;
            // Staying must keep the modified mark, or the next attempt to leave would drop the
            // changes without asking.
            EXPECT_TRUE(editor->IsModified()) << c.what;
        } else {
            EXPECT_EQ(Nav().FrameStack().size(), 1) << c.what;
        }
        // Where the answer was to stay, the modified editor is still open; closing it lets the
        // next row start from the main panel alone.
        form->CloseAllChildFrames();
    }
}

TEST_F(ShellTest, EditorClosingItselfAsksTheSameQuestion)
{
    AddEditor(120, QStringLiteral("card"));
    form->SwitchMainPanel(6);
    Nav().OpenChildFrame(120);
    TFakeEditor *editor = ChildEditor(120);
    editor->Modified = true;

    answers = {mrCancel};
    MainServices().ConfirmLeaveEditor(editor);
    EXPECT_EQ(Nav().TopFrame(), editor);

    answers = {mrYes};
    MainServices().ConfirmLeaveEditor(editor);
    EXPECT_EQ(Nav().FrameStack().size(), 1);
    EXPECT_EQ(log.first(), QStringLiteral("card saved"));
    EXPECT_EQ(questions, (QStringList{kLeaveQuestion, kLeaveQuestion}));

    // An editor with its own question asks that one.
    Nav().OpenChildFrame(120);
    // The pointer from before the close is used again: reopening panel 120 has to bring back the
    // same editor object, which the last check confirms.
    editor->Modified = true;
    editor->ownQuestion = QStringLiteral("Czy przerwać synchronizację?");
    editor->ownQuestionKind = DialogKindYesCancel;
    questions.clear();
    // The queued yes was used up above, so this question gets no answer.
    MainServices().ConfirmLeaveEditor(editor);
    EXPECT_EQ(questions, QStringList{QStringLiteral("9: Czy przerwać synchronizację?")});
    EXPECT_EQ(Nav().TopFrame(), editor) << "closed without an answer: stays";
}

TEST_F(ShellTest, ElementEditorSavesItsDocumentWhenLeavingForAnotherPanel)
{
    AddEditor(120, QStringLiteral("document"), true);
    AddEditor(121, QStringLiteral("element"), false);
    form->SwitchMainPanel(6);
    Nav().OpenChildFrame(120);
    Nav().OpenChildFrame(121);
    ChildEditor(120)->Modified = true;
    ChildEditor(121)->Modified = true;

    answers = {mrYes};
    form->SwitchMainPanel(7);
    EXPECT_EQ(questions.size(), 1) << "one question for both";
    // Saving runs from the top of the stack down: the element editor finishes all three steps
    // before the document beneath it starts. A single yes covers both.
    EXPECT_EQ(log, (QStringList{QStringLiteral("element saved"), QStringLiteral("element bean modified"),
                                QStringLiteral("element OnSaved"), QStringLiteral("document saved"),
                                QStringLiteral("document bean modified"), QStringLiteral("document OnSaved")}));
    EXPECT_EQ(Nav().CurrentMainPanel(), 7);
    EXPECT_EQ(Nav().FrameStack().size(), 1);
}

TEST_F(ShellTest, ModifiedScreenThatIsNoEditorKeepsTheUserThere)
{
    Frames().SetCreator(6, [] { return new TCountingFrame; });
    form->SwitchMainPanel(6);
    Nav().TopFrame()->Modified = true;
    form->SwitchMainPanel(7);
    // Without an editor there is nothing that could save, so the switch is refused silently
    // instead of asking.
    EXPECT_EQ(Nav().CurrentMainPanel(), 6);
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(ShellTest, RecordKeysAndButtonsAskBeforeDroppingChanges)
{
    AddEditor(120, QStringLiteral("card"));
    form->SwitchMainPanel(6);
    Nav().OpenChildFrame(120);
    TFakeEditor *editor = ChildEditor(120);

    // An editor of a new record: no record navigation.
    Nav().UpdateRecordNavigation();
    EXPECT_FALSE(Nav().NextBtn->isVisible());
    ReleaseKey(editor, Qt::Key_PageDown);
    EXPECT_TRUE(log.isEmpty());

    editor->EditExisting = true;
    Nav().UpdateRecordNavigation();
    EXPECT_TRUE(Nav().NextBtn->isVisible() && Nav().PreviousBtn->isVisible());
    // QRect::right() is the last pixel inside, hence the + 1. For an editor at x 100 and 600 wide,
    // right() is 699 and the button starts at 720; the previous button ends at 80, leaving the
    // same gap of 20.
    EXPECT_EQ(Nav().NextBtn->x(), editor->geometry().right() + 1 + 20);
    EXPECT_EQ(Nav().PreviousBtn->geometry().right() + 1, editor->x() - 20);

    ReleaseKey(editor, Qt::Key_PageDown);
    ReleaseKey(editor, Qt::Key_PageUp);
    EXPECT_EQ(log, (QStringList{QStringLiteral("card next"), QStringLiteral("card previous")}));
    EXPECT_TRUE(questions.isEmpty());

    // With unsaved changes the keys ask like the buttons do.
    struct Case
    {
        Qt::Key key;
        bool button;
        int answer;
        QStringList calls;
    };
    // In the rows with a button the key is not used; those click the next button. Cancel makes no
    // call, no moves without saving, and yes completes the save before the move.
    const Case cases[] = {
        {Qt::Key_PageDown, false, mrCancel, {}},
        {Qt::Key_PageDown, false, mrNo, {QStringLiteral("card next")}},
        {Qt::Key_PageUp, false, mrNo, {QStringLiteral("card previous")}},
        {Qt::Key_PageDown, true, mrNo, {QStringLiteral("card next")}},
        {Qt::Key_PageDown,
         true,
         mrYes,
         {QStringLiteral("card saved"), QStringLiteral("card bean modified"), QStringLiteral("card OnSaved"),
          QStringLiteral("card next")}},
    };
    for (const Case &c : cases) {
        // Set again for each row, because saving or moving on in the row before can clear it.
        editor->Modified = true;
        log.clear();
        questions.clear();
        answers = {c.answer};
        if (c.button)
            Nav().NextBtn->click();
        else
            ReleaseKey(editor, c.key);
        EXPECT_EQ(questions, QStringList{kLeaveQuestion});
        EXPECT_EQ(log, c.calls);
    }

    // Closing the editor hides the record buttons.
    editor->Modified = false;
    Nav().CloseChildFrame();
    EXPECT_FALSE(Nav().NextBtn->isVisible());
}

TEST_F(ShellTest, MessageServicesAskThroughTheDialog)
{
    answers = {mrYes};
    EXPECT_EQ(MainServices().AskYesNo(QStringLiteral("Usunąć <sel>ABC</sel>?")), mrYes);
    // The one queued answer was taken by the first question. A yes/no dialog without an answer
    // counts as no, not as cancel, so callers need to test just two results.
    EXPECT_EQ(MainServices().AskYesNo(QStringLiteral("Usunąć?")), mrNo) << "closed: no";
    MainServices().ShowInfo(QStringLiteral("Dane zostały zapisane"));
    // The information message lands in the same list as the questions, told apart by its kind
    // number, and the markup in the first text arrives unchanged.
    EXPECT_EQ(questions, (QStringList{QStringLiteral("3: Usunąć <sel>ABC</sel>?"), QStringLiteral("3: Usunąć?"),
                                      QStringLiteral("4: Dane zostały zapisane")}));
}
