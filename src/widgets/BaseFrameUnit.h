#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QFrame;

// A control's style group number, kept in its "tag" property (0 when unset).
int Tag(const QObject *control);
void SetTag(QObject *control, int tag);

// A frame's controls sorted into the style groups that the theme colours.
struct TFrameComponents
{
    std::array<QList<QWidget *>, 5> Panels; // panels with tag 1 .. 5
    QList<QWidget *> Grids2;
    QList<QWidget *> Grids1;
    QList<QWidget *> Grids3;
    QList<QWidget *> Labels1;
    QList<QWidget *> Labels35;
    QList<QWidget *> Labels24;
    QList<QWidget *> Labels67;
    QList<QWidget *> Labels89;
    QList<QWidget *> Memos;
    QList<QWidget *> Edits;
    QList<QWidget *> MaskEdits;
    QList<QWidget *> DatePickers;
    QList<QWidget *> SpinEdits;
    QList<QWidget *> CheckBoxes;
    QList<QWidget *> ComboBoxes;
    QList<QWidget *> CheckGroups; // group boxes
    QList<QWidget *> Buttons1;    // ordinary push buttons
    QList<QWidget *> Buttons2;    // icon buttons
    QList<QWidget *> Pagers1;
    QList<QWidget *> Pagers2;
};

// How a frame is shown.
inline constexpr quint8 PlacementMain = 0;
inline constexpr quint8 PlacementChild = 1;
inline constexpr quint8 PlacementStandalone = 2;

// The base of every screen. The frame caches create a frame once per number
// and placement, run its one-time set-up and keep it; the main window resets
// it each time it is shown and asks it for unsaved changes before leaving it.
class TBaseFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TBaseFrame(QWidget *parent = nullptr);
    ~TBaseFrame() override;

    // Every control of a derived frame lies on it; it fills the frame.
    QFrame *MainPanel = nullptr;
    // False while InitFrame runs: change handlers do nothing then.
    bool Initialized = false;
    bool Modified = false;
    // Editors: the editor stores its bean itself (else it only confirms an
    // element into its parent document).
    bool DirectSave = false;
    bool ShownFromMenu = false;
    quint8 PlacementMode = PlacementMain;
    std::unique_ptr<TFrameComponents> Components;
    // An editor showing a stored bean: the main window offers "<<" and ">>".
    bool EditExisting = false;
    // A child panel that the next child panel replaces instead of covering
    // (the news message).
    bool ReplacedByNextChild = false;

    virtual void CollectComponents(TFrameComponents &components);
    virtual void SetVersionSettings() {}
    virtual void ApplyFrameTheme() {}
    virtual void AfterPlaced() {}
    // Each showing: clears Modified and applies the version settings;
    // overrides reload their data.
    virtual void ResetFrame();
    virtual void AdjustHeight() {}
    virtual void InitFrame() {}
    virtual void AfterInit() {}
    virtual bool IsModified() const { return Modified; }
    virtual void PreviousBtnClick() {}
    virtual void NextBtnClick() {}
    virtual void FirstBtnClick() {}
    virtual void LastBtnClick() {}
    virtual void AdjustWidth() {}

    void SetDirectSave(bool value) { DirectSave = value; }
};

// The one-time set-up run right after a frame was created and its placement
// set: collect and theme its controls, InitFrame, AfterInit, its own theme.
void SetupFrame(TBaseFrame &frame);

// Fits a stand-alone frame into the page it was parented to.
void DockFrameOnPage(TBaseFrame &frame);

// The theme's part in a frame's set-up; the theme fills these in.
struct TFrameThemeHooks
{
    std::function<void(TFrameComponents &)> ApplyThemeToComponents;
    // The look of a frame's main panel for its placement.
    std::function<void(TBaseFrame &, quint8 placementMode)> StyleMainPanel;
};
TFrameThemeHooks &FrameThemeHooks();

// What the main window needs of a record editor when the user leaves it with
// unsaved changes. The record editor base implements it.
class IBeanEditor
{
public:
    virtual ~IBeanEditor() = default;
    // An own leave question replaces the main window's.
    virtual bool HasOwnLeaveQuestion() = 0;
    virtual QString GetLeaveQuestion() = 0;
    virtual int LeaveQuestionKind() = 0;
    // False, with the box marked and the reason shown, while a number box
    // holds a text it cannot take.
    virtual bool NumbersAccepted() = 0;
    virtual bool ConfirmSave() = 0;
    virtual bool ValidateInput() = 0;
    virtual void SaveBean() = 0;
    // Sets the edited bean's Modified flag (its document stores it later).
    virtual void MarkBeanModified() = 0;
    // Calls OnSaved when the opening list set it.
    virtual void CallOnSaved() = 0;
};

// The frame as an editor, or nullptr.
IBeanEditor *AsBeanEditor(TBaseFrame *frame);
