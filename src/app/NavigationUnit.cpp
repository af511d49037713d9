/*
 * Shows panels in the main scroll box as a stack: entry 0 is the main panel, and child panels
 * follow, the last being the one in use. Opening a child normally grabs a dimmed picture of the
 * current top, hides the real frame and pushes the new one; closing pops it and brings back the
 * frame below without a reset. Overlay i belongs to stack entry i, so covering must come before
 * the push. The menu entry and the record buttons send a modified editor through
 * ConfirmLeaveEditor, while direct calls such as OpenMainPanel and CloseChildFrame ask nothing.
 */
#include "NavigationUnit.h"

#include "AppErrors.h"
#include "BaseMenuUnit.h"
#include "DialogMessageUnit.h"
#include "NavigationHistoryUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

namespace {

constexpr int kRecordButtonWidth = 40;
constexpr int kRecordButtonHeight = 30;

} // namespace

int PlacedFrameLeft(int frameWidth, int boxWidth)
{
    // For a 600 pixel frame, a is 135 + 30 = 165. A 1000 pixel box gives b = 200, so the result is
    // 165; a 700 pixel box gives b = 50, which wins. A frame wider than 870 starts at 30 or less.
    int a = (870 - frameWidth) / 2;
    a = a < 0 ? 30 : a + 30;
    const int b = std::max(0, (boxWidth - frameWidth) / 2);
    return std::min(a, b);
}

QImage DimImage(const QImage &image, int strength)
{
    // Every covered frame is dimmed as it is left: one look-up per byte.
    uchar dimmed[256];
    // Strength 256 would keep each value and 0 would give plain grey. At 80, black becomes 88 and
    // white 167. The floor also rounds down for negative results, so 127 stays 127 where
    // truncation would give 128.
    for (int c = 0; c < 256; ++c)
        dimmed[c] = uchar(128 + int(std::floor(strength * (c - 128) / 256.0)));
    QImage result = image.convertToFormat(QImage::Format_RGB888);
    const int bytes = result.width() * 3;
    for (int y = 0; y < result.height(); ++y) {
        uchar *line = result.scanLine(y);
        for (uchar *end = line + bytes; line != end; ++line)
            *line = dimmed[*line];
    }
    return result;
}

TPanelNavigator::TPanelNavigator(TFrameFactory &factory, QScrollArea *scrollBox, QObject *parent)
    : QObject(parent), m_factory(factory), m_scrollBox(scrollBox)
{
    // The scroll box must already have its widget, which becomes the parent of both buttons so
    // that they scroll with the frames.
    QWidget *host = Host();
    PreviousBtn = new QPushButton(QStringLiteral("<<"), host);
    PreviousBtn->setObjectName(QStringLiteral("PreviousBtn"));
    NextBtn = new QPushButton(QStringLiteral(">>"), host);
    NextBtn->setObjectName(QStringLiteral("NextBtn"));
    for (QPushButton *button : {PreviousBtn, NextBtn}) {
        button->resize(kRecordButtonWidth, kRecordButtonHeight);
        button->hide();
    }
    connect(PreviousBtn, &QPushButton::clicked, this, &TPanelNavigator::PreviousBtnClick);
    connect(NextBtn, &QPushButton::clicked, this, &TPanelNavigator::NextBtnClick);
}

QWidget *TPanelNavigator::Host() const
{
    return m_scrollBox->widget();
}

int TPanelNavigator::BoxWidth() const
{
    return m_scrollBox->viewport()->width();
}

int TPanelNavigator::BoxHeight() const
{
    return m_scrollBox->viewport()->height();
}

void TPanelNavigator::ShowMainFrame(int number)
{
    if (!IsFrameNumber(number))
        return;
    AppendNavigationHistory(QString::number(number));
    TBaseFrame *frame = m_factory.MainFrame(number);
    if (OnMainPanelShown)
        OnMainPanelShown(number);
    if (m_frameStack.size() > 1)
        CloseAllChildFrames();
    if (TBaseFrame *previous = m_factory.MainFrame(m_currentMainPanel, false); previous && previous != frame)
        previous->hide();

    ShowButtonChecked(m_currentMenuButton, false);
    m_currentMenuButton = MenuButtonOf ? MenuButtonOf(number) : nullptr;
    ShowButtonChecked(m_currentMenuButton, true);

    // Set before PlaceFrame, which recognises the main panel by this number; otherwise the frame
    // would be centred vertically like a child. The old number was still needed above to hide the
    // previous frame.
    m_currentMainPanel = number;
    frame->move(frame->x(), 0);
    frame->setEnabled(true);
    frame->show();
    PlaceFrame(frame);
    m_frameStack = {frame};
    UpdateRecordNavigation();
}

void TPanelNavigator::OpenMainPanel(int number)
{
    ShowMainFrame(number);
    if (TBaseFrame *frame = m_factory.MainFrame(number, false))
        frame->ResetFrame();
}

void TPanelNavigator::SwitchMainPanel(int number)
{
    if (number == m_currentMainPanel)
        return;
    TBaseFrame *top = TopFrame();
    if (!top || !top->IsModified()) {
        OpenMainPanel(number);
        if (TBaseFrame *frame = m_factory.MainFrame(number, false))
            frame->ShownFromMenu = true;
        return;
    }
    // A modified frame that is not an editor keeps the user where he is.
    if (AsBeanEditor(top))
        ConfirmLeaveEditor(top, number);
}

void TPanelNavigator::OpenChildFrame(int number)
{
    if (!IsFrameNumber(number))
        return;
    AppendNavigationHistory(QString::number(number));
    TBaseFrame *top = TopFrame();
    // Such a child gives up its place instead of being covered; the size check keeps the main
    // panel from being replaced.
    if (top && top->ReplacedByNextChild && m_frameStack.size() > 1) {
        ReplaceChildFrame(number);
        return;
    }
    // Created before anything changes, so a failing set-up leaves the stack as it was.
    TBaseFrame *frame = m_factory.ChildFrame(number);
    if (top)
        CoverTopFrame(number == 0 ? 225 : 80);
    m_frameStack << frame;
    BringUpChild(frame);
    UpdateRecordNavigation();
}

void TPanelNavigator::ReplaceChildFrame(int number)
{
    if (!IsFrameNumber(number))
        return;
    // Entry 0 is always the main panel: with no child panel there is nothing to replace.
    if (m_frameStack.size() < 2) {
        OpenChildFrame(number);
        return;
    }
    AppendNavigationHistory(QStringLiteral("R"));
    TBaseFrame *frame = m_factory.ChildFrame(number);
    TBaseFrame *top = TopFrame();
    if (frame == top)
        return;
    top->hide();
    // Only the last entry changes, so the frames below and their overlays stay valid.
    m_frameStack.last() = frame;
    BringUpChild(frame);
    frame->move(frame->x(), (BoxHeight() - frame->height()) / 2);
    UpdateRecordNavigation();
}

void TPanelNavigator::BringUpChild(TBaseFrame *frame)
{
    frame->setEnabled(true);
    frame->raise();
    frame->AdjustWidth();
    PlaceFrame(frame);
    frame->show();
    frame->ResetFrame();
}

void TPanelNavigator::CloseChildFrame()
{
    if (m_frameStack.size() < 2)
        return;
    AppendNavigationHistory(QStringLiteral("H"));
    // Index of the frame coming back and of its overlay: 1 in a stack of three.
    const int below = int(m_frameStack.size()) - 2;
    if (below < m_overlayPanels.size())
        m_overlayPanels[below]->hide();
    // The box colour was set when the main panel was covered, so it is undone only when that panel
    // returns.
    if (m_frameStack.size() == 2)
        RestoreBoxColor();
    TBaseFrame *top = m_frameStack.takeLast();
    top->hide();
    TBaseFrame *newTop = m_frameStack.last();
    newTop->show();
    newTop->setEnabled(true);
    if (m_frameStack.size() > 1)
        newTop->move(newTop->x(), 30);
    PlaceFrame(newTop);
    UpdateRecordNavigation();
}

void TPanelNavigator::CloseAllChildFrames()
{
    AppendNavigationHistory(QStringLiteral("A"));
    for (QLabel *overlay : std::as_const(m_overlayPanels))
        overlay->hide();
    RestoreBoxColor();
    for (int i = 1; i < m_frameStack.size(); ++i) {
        m_frameStack[i]->hide();
        m_frameStack[i]->setEnabled(true);
    }
    if (m_frameStack.isEmpty())
        return;
    m_frameStack.resize(1);
    m_frameStack.first()->show();
    m_frameStack.first()->setEnabled(true);
    UpdateRecordNavigation();
}

void TPanelNavigator::CoverTopFrame(int strength)
{
    TBaseFrame *top = TopFrame();
    top->setEnabled(false);
    QWidget *host = Host();
    while (m_overlayPanels.size() < m_frameStack.size()) {
        auto *overlay = new QLabel(host);
        overlay->setObjectName(QStringLiteral("OverlayPanel%1").arg(m_overlayPanels.size()));
        overlay->hide();
        m_overlayPanels << overlay;
    }
    QLabel *overlay = m_overlayPanels[m_frameStack.size() - 1];

    // The part of the frame visible in the box.
    const int scrollX = m_scrollBox->horizontalScrollBar()->value();
    const int scrollY = m_scrollBox->verticalScrollBar()->value();
    QRect visible;
    // setLeft keeps the right edge where it was, so the width must be set after it. In a box 800
    // wide, a 1200 pixel frame scrolled by 150 is grabbed from x = 150 for 800 pixels; a 600 pixel
    // frame at 50 is grabbed at its full width.
    if (top->width() < BoxWidth())
        visible.setLeft(top->x()), visible.setWidth(top->width());
    else
        visible.setLeft(scrollX), visible.setWidth(BoxWidth());
    if (top->height() < BoxHeight())
        visible.setTop(top->y()), visible.setHeight(top->height());
    else
        visible.setTop(scrollY), visible.setHeight(BoxHeight());

    const bool coversWelcome = m_frameStack.size() == 1 && m_currentMainPanel == 0;
    // The grab must precede top->hide(), or the frame would be missing from its own picture.
    const QImage picture = DimImage(host->grab(visible).toImage(), strength);
    overlay->setPixmap(QPixmap::fromImage(picture));
    overlay->setScaledContents(true);
    // When panel 0 is the covered main panel, its picture shrinks to one pixel, leaving the box
    // colour behind the child.
    overlay->setGeometry(coversWelcome ? QRect(0, 0, 1, 1) : visible);
    overlay->show();
    overlay->raise();
    if (m_frameStack.size() == 1 && !picture.isNull())
        SetBoxColor(picture.pixelColor(0, 0));
    top->hide();
}

void TPanelNavigator::SetBoxColor(const QColor &color)
{
    QWidget *host = Host();
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, color);
    host->setPalette(palette);
    host->setAutoFillBackground(true);
}

void TPanelNavigator::RestoreBoxColor()
{
    // The theme's background: the host's own palette.
    QWidget *host = Host();
    host->setPalette(QPalette());
    host->setAutoFillBackground(false);
}

void TPanelNavigator::PlaceFrame(TBaseFrame *frame)
{
    frame->AdjustWidth();
    frame->move(PlacedFrameLeft(frame->width(), BoxWidth()), frame->y());
    // The main panel keeps its y; a child is centred but does not start above 0. In a 500 pixel
    // box, a height of 300 gives 100 and a height of 700 gives 0.
    if (frame != m_factory.MainFrame(m_currentMainPanel, false)) {
        frame->move(frame->x(), std::max(0, (BoxHeight() - frame->height()) / 2));
        PlaceRecordButtons(frame);
    }
    frame->AdjustHeight();
    FitHost(frame);
}

void TPanelNavigator::PlaceRecordButtons(TBaseFrame *frame)
{
    const int top = frame->y() + (frame->height() - kRecordButtonHeight) / 2;
    // With the frame at x = 165 this button stands at 105, its right edge 20 pixels before the
    // frame.
    PreviousBtn->move(frame->x() - 20 - kRecordButtonWidth, top);
    NextBtn->move(frame->x() + frame->width() + 20, top);
}

void TPanelNavigator::FitHost(TBaseFrame *placed)
{
    // The box scrolls to whatever part of a frame lies outside it.
    QSize needed(0, 0);
    QList<TBaseFrame *> frames = m_frameStack;
    // ShowMainFrame places its frame before putting it on the stack, so it is added here.
    frames << placed;
    // QRect::right() is x + width - 1, hence the + 1: a 600 pixel frame at 30 needs 630. Starting
    // from zero lets the minimum size shrink after a panel closes.
    for (TBaseFrame *frame : std::as_const(frames))
        needed = needed.expandedTo(QSize(frame->geometry().right() + 1, frame->geometry().bottom() + 1));
    Host()->setMinimumSize(needed);
}

void TPanelNavigator::UpdateRecordNavigation()
{
    TBaseFrame *top = TopFrame();
    const bool show = top && top->EditExisting;
    if (show)
        PlaceRecordButtons(top);
    for (QPushButton *button : {PreviousBtn, NextBtn}) {
        button->setVisible(show);
        if (show)
            button->raise();
    }
}

void TPanelNavigator::PreviousBtnClick()
{
    StepRecord(LeaveActionPrevious);
}

void TPanelNavigator::NextBtnClick()
{
    StepRecord(LeaveActionNext);
}

void TPanelNavigator::StepRecord(int action)
{
    TBaseFrame *top = TopFrame();
    if (!top)
        return;
    // A modified frame that is not an editor stays on its record, as neither branch applies.
    if (!top->IsModified())
        PerformLeaveAction(top, action);
    else if (AsBeanEditor(top))
        ConfirmLeaveEditor(top, action);
}

bool TPanelNavigator::ConfirmLeaveEditor(TBaseFrame *editor, int action, const std::function<void()> &perform)
{
    IBeanEditor *beanEditor = AsBeanEditor(editor);
    if (!beanEditor)
        return false;
    int kind = DialogKindYesNoCancel;
    QString question = kLeaveEditorQuestion;
    if (beanEditor->HasOwnLeaveQuestion()) {
        kind = beanEditor->LeaveQuestionKind();
        question = beanEditor->GetLeaveQuestion();
    }
    const int answer = RunMessageDialog(kind, question, TopFrameCentre());
    if (answer == mrYes) {
        if (!SaveEditorForLeave(editor, action))
            return false;
    } else if (answer != mrNo) {
        return false;
    }
    if (perform)
        perform();
    else
        PerformLeaveAction(editor, action);
    return true;
}

bool TPanelNavigator::ConfirmLeavePanels()
{
    TBaseFrame *top = TopFrame();
    if (!top || !top->IsModified() || !AsBeanEditor(top))
        return true;
    // Answered: what replaces the panels asks nothing more.
    return ConfirmLeaveEditor(top, 0, [this] {
        // Action 0 makes SaveEditorForLeave save down the stack; panel 0 is not opened, because
        // this step runs instead of PerformLeaveAction.
        for (TBaseFrame *frame : m_frameStack)
            frame->Modified = false;
    });
}

void TPanelNavigator::PerformLeaveAction(TBaseFrame *editor, int action)
{
    switch (action) {
    case LeaveActionPrevious:
        editor->PreviousBtnClick();
        break;
    case LeaveActionNext:
        editor->NextBtnClick();
        break;
    case LeaveActionClose:
        CloseChildFrame();
        break;
    // Every other value is taken as a main panel number, so a new action needs a negative value
    // and a case of its own.
    default:
        OpenMainPanel(action);
        break;
    }
}

bool TPanelNavigator::SaveEditorForLeave(TBaseFrame *editor, int action)
{
    IBeanEditor *beanEditor = AsBeanEditor(editor);
    if (!beanEditor)
        return true;
    // The checks run in this order and the first refusal stops the rest, before anything is saved.
    if (!beanEditor->NumbersAccepted() || !beanEditor->ConfirmSave() || !beanEditor->ValidateInput())
        return false;
    try {
        beanEditor->SaveBean();
    } catch (const std::exception &e) {
        // A save the user is told about (BDO refused the card, a write was
        // refused) keeps the editor and its input: the user stays.
        if (!IsUserError(e))
            throw;
        if (!ErrorText(e).isEmpty())
            RunMessageDialog(DialogKindOk, ErrorText(e), TopFrameCentre());
        return false;
    }
    if (editor->IsModified())
        beanEditor->MarkBeanModified();
    beanEditor->CallOnSaved();
    // Next, previous and close concern this editor alone and stop here; a panel number goes on to
    // the document below.
    if (editor->DirectSave || action < 0)
        return true;
    // An element editor only confirmed its element into the document below:
    // the document is saved too, down to the first editor that stores itself.
    if (m_frameStack.size() < 2 || TopFrame() != editor)
        return true;
    CloseChildFrame();
    // Passing 0 keeps the recursion going. With a main panel, a document and an element editor
    // stacked, the element is saved and closed, then the document is saved; a refusal there
    // returns false with the element already closed.
    return SaveEditorForLeave(TopFrame(), 0);
}

bool TPanelNavigator::IsMainPanelAlone(int number) const
{
    return number == m_currentMainPanel && m_frameStack.size() == 1;
}

QPoint TPanelNavigator::TopFrameCentre() const
{
    // Falls back to the centre of the box when the top frame is missing or hidden.
    if (TBaseFrame *top = TopFrame(); top && top->isVisible())
        return top->mapToGlobal(top->rect().center());
    return m_scrollBox->mapToGlobal(m_scrollBox->rect().center());
}
