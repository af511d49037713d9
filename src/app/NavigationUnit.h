#pragma once

#include "FramesUtils.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>

class QLabel;
class QPushButton;
class QScrollArea;

// What a leave question does once answered: a main panel number (0 or
// more), or one of these.
inline constexpr int LeaveActionClose = -1;
inline constexpr int LeaveActionNext = -2;
inline constexpr int LeaveActionPrevious = -3;

inline const QString kLeaveEditorQuestion =
    QStringLiteral("Wprowadzone dane nie zostały zapisane. Czy chcesz je zapisać?");

// Left edge of a placed frame: centred in the first 870 pixels past 30, but
// never so far right that it leaves the box when the box is narrower.
int PlacedFrameLeft(int frameWidth, int boxWidth);
// Pulls every colour channel towards grey: c := 128 + floor(s * (c - 128) / 256).
QImage DimImage(const QImage &image, int strength);

// The main scroll box: one main panel with child panels stacked over it,
// each covered panel shown as a dimmed picture behind the top one.
class TPanelNavigator : public QObject
{
    Q_OBJECT

public:
    TPanelNavigator(TFrameFactory &factory, QScrollArea *scrollBox, QObject *parent = nullptr);

    // The left-menu button that stands for a panel, or nullptr.
    std::function<QWidget *(int number)> MenuButtonOf;
    // Runs whenever a main panel is shown (the working context's selectors).
    std::function<void(int number)> OnMainPanelShown;

    void ShowMainFrame(int number);
    // ShowMainFrame, then the frame's reset.
    void OpenMainPanel(int number);
    // The left-menu entry: shows a main panel after the unsaved-changes check.
    void SwitchMainPanel(int number);
    void OpenChildFrame(int number);
    void ReplaceChildFrame(int number);
    void CloseChildFrame();
    void CloseAllChildFrames();

    void UpdateRecordNavigation();
    // The "<<" and ">>" buttons, and Page Up / Page Down: a modified editor
    // asks first.
    void PreviousBtnClick();
    void NextBtnClick();

    // Asks whether to save a modified editor; performs the action (or the
    // given step) after "Tak" with a successful save or after "Nie". True
    // when the user left the editor.
    bool ConfirmLeaveEditor(TBaseFrame *editor, int action, const std::function<void()> &perform = {});
    bool SaveEditorForLeave(TBaseFrame *editor, int action);
    // Before the panels are replaced or closed from outside them (the
    // settings, a context selector, closing the window): a modified editor
    // on top asks the leave question. True when the user may go on, the
    // editor saved ("Tak") or its changes dropped ("Nie"); false on
    // "Anuluj" or a failed save, and the editor stays as it was.
    bool ConfirmLeavePanels();

    bool IsMainPanelAlone(int number) const;
    void PlaceFrame(TBaseFrame *frame);

    TBaseFrame *TopFrame() const { return m_frameStack.isEmpty() ? nullptr : m_frameStack.last(); }
    const QList<TBaseFrame *> &FrameStack() const { return m_frameStack; }
    int CurrentMainPanel() const { return m_currentMainPanel; }
    QWidget *CurrentMenuButton() const { return m_currentMenuButton; }
    const QList<QLabel *> &OverlayPanels() const { return m_overlayPanels; }
    // Centre of the topmost frame on the screen: where dialogs are centred.
    QPoint TopFrameCentre() const;

    QPushButton *PreviousBtn = nullptr;
    QPushButton *NextBtn = nullptr;

private:
    QWidget *Host() const;
    int BoxWidth() const;
    int BoxHeight() const;
    void CoverTopFrame(int strength);
    // The new top child panel: in front, placed, shown and reset.
    void BringUpChild(TBaseFrame *frame);
    void SetBoxColor(const QColor &color);
    void RestoreBoxColor();
    void PlaceRecordButtons(TBaseFrame *frame);
    void FitHost(TBaseFrame *placed);
    void PerformLeaveAction(TBaseFrame *editor, int action);
    // Previous or next record, asking first when the top frame holds changes.
    void StepRecord(int action);

    TFrameFactory &m_factory;
    QScrollArea *m_scrollBox;
    QList<TBaseFrame *> m_frameStack;
    QList<QLabel *> m_overlayPanels;
    int m_currentMainPanel = -1;
    QPointer<QWidget> m_currentMenuButton;
};
