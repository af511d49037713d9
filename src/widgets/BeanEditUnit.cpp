/*
 * Provides the base of the record editors and the input controls they are built from. An editor
 * builds its form with AddPage, BeginGroup, BeginColumns and AddFieldRow, which add to the place
 * that FieldsPanel and FieldsLayout point to at that moment. ShowFields fills the inputs from a
 * bean, CheckModified turns a change into the Modified flag and the look of the save button, and
 * SaveBeanBtnClick checks the input before it saves. Number boxes keep a text they cannot take and
 * tell why. Form rows are hidden by taking them out of their layout and putting them back later.
 */
#include "BeanEditUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeanGridModel.h"
#include "BeanListUnit.h"
#include "DocumentNumberUnit.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "SlowdownProbe.h"
#include "ThemeUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <type_traits>

namespace {

// Stands in for the highlighted look while no theme is loaded.
const QString kHighlightedButton = QStringLiteral("QPushButton { background: #f6c15b; border: 1px solid #c8912a; }");
const QString kErrorMark = QStringLiteral("border: 1px solid #d0021b;");
// The "no date" of a date edit.
const QDate kNoDate(1899, 12, 30);

} // namespace

// Catches whatever the handler throws, because Qt does not support exceptions travelling out of a
// slot through its event loop. User errors become a plain message; the rest goes to
// HandleException, which is called inside the catch block while the exception is still current.
void RunButtonHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        // A user error without a text was told to the user already.
        if (IsUserError(e)) {
            if (!ErrorText(e).isEmpty())
                MainServices().ShowInfo(ErrorText(e));
        } else
            MainServices().HandleException();
    } catch (...) {
        MainServices().HandleException();
    }
}

QString RequiredFieldMessage(const QString &caption)
{
    return QStringLiteral("Należy wprowadzić pole <sel>%1</sel>").arg(caption);
}

TBeanEditFrame::TBeanEditFrame(QWidget *parent) : TBaseFrame(parent)
{
    auto *layout = new QVBoxLayout(MainPanel);
    auto *top = new QHBoxLayout;
    CaptionLabel = new QLabel(MainPanel);
    CaptionLabel->setStyleSheet(QStringLiteral("font-weight: bold"));
    TitleLabel = new QLabel(MainPanel);
    top->addWidget(CaptionLabel);
    top->addWidget(TitleLabel);
    top->addStretch(1);
    IconCloseBtn = new QPushButton(MainPanel);
    SetTag(IconCloseBtn, 2);
    IconCloseBtn->setFixedSize(32, 32);
    IconCloseBtn->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    IconCloseBtn->setFlat(true);
    top->addWidget(IconCloseBtn);
    layout->addLayout(top);

    FieldsPanel = new QWidget(MainPanel);
    FieldsLayout = new QFormLayout(FieldsPanel);
    FieldsLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FieldsPanel);
    // AddPage and AddLowerPage look for this stretch right behind the fields and remove it, so
    // that their pager gets the spare height.
    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    // Kept for AddBottomButton. The row belongs to the panel's layout and is deleted along with
    // it.
    m_buttonsRow = buttons;
    buttons->addStretch(1);
    SaveBeanBtn = new QPushButton(QStringLiteral("Zapisz"), MainPanel);
    CloseBeanBtn = new QPushButton(QStringLiteral("Zamknij"), MainPanel);
    for (QPushButton *button : {SaveBeanBtn, CloseBeanBtn}) {
        SetTag(button, 1);
        button->setFixedSize(80, 30);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    connect(SaveBeanBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveBeanBtnClick(); }); });
    connect(CloseBeanBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { CloseBeanBtnClick(); }); });
    connect(IconCloseBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { CloseBeanBtnClick(); }); });
    resize(379, 300);
}

TBeanEditFrame::~TBeanEditFrame() = default;

// Lets a derived editor lay out MainPanel itself. Deleting the layout leaves the widgets alive but
// removes the button row too, so AddBottomButton, AddLowerPage and the first AddPage must not be
// called afterwards. SaveBeanBtn stays visible and needs a new place.
void TBeanEditFrame::TakeOverMainPanel()
{
    // Hidden while the layout still stands: hiding a widget reaches its
    // parent's layout, which would be read after it was freed.
    for (QWidget *unused : {static_cast<QWidget *>(CaptionLabel), static_cast<QWidget *>(TitleLabel),
                            static_cast<QWidget *>(IconCloseBtn), FieldsPanel, static_cast<QWidget *>(CloseBeanBtn)})
        unused->hide();
    delete MainPanel->layout();
}

// CheckModified takes its answer from here, so an editor that does not override this is never
// marked as modified by it.
bool TBeanEditFrame::HasChanges()
{
    return false;
}

void TBeanEditFrame::UpdateButtonCaptions()
{
    SaveBeanBtn->setText(DirectSave ? QStringLiteral("Zapisz") : QStringLiteral("Zatwierdź"));
    CloseBeanBtn->setText(DirectSave ? QStringLiteral("Zamknij") : QStringLiteral("Anuluj"));
}

// Runs after InitFrame, so a DirectSave value chosen there is already reflected in the captions.
void TBeanEditFrame::AfterInit()
{
    TBaseFrame::AfterInit();
    UpdateButtonCaptions();
}

void TBeanEditFrame::ShowBean(const TBeanPtr &bean)
{
    // A new bean can be saved as it stands.
    SetSaveButtonStyle(bean && bean->Id == 0 ? 2 : 1);
    // Cleared for a new bean too, so the highlighted save button alone does not make the editor
    // ask before it is left.
    Modified = false;
    CurrentBean = bean;
    // The connection in m_errorWatch may outlive this. Its slot compares m_errorControl with its
    // own control first, so it does nothing once the pointer is null.
    if (m_errorControl)
        m_errorControl->setStyleSheet(QString());
    m_errorControl = nullptr;
    // The placeholder shows only while the box is empty, which for a new bean means that no number
    // was typed.
    if (NumberEdit)
        NumberEdit->setPlaceholderText(bean && bean->Id == 0 ? QStringLiteral("{automatyczne}") : QString());
    // The frame is kept for the next bean: its pages start at their top, not
    // where the last one was left scrolled.
    if (Pager)
        for (int page = 0; page < Pager->count(); ++page)
            if (auto *scroll = qobject_cast<QScrollArea *>(Pager->widget(page))) {
                scroll->verticalScrollBar()->setValue(0);
                scroll->horizontalScrollBar()->setValue(0);
            }
}

// Style 2 is the highlighted look and 1 the plain one; without a theme a fixed style sheet takes
// the place of the glow.
void TBeanEditFrame::SetEditButtonStyle(QPushButton *button, int style)
{
    if (ThemeIsLoaded())
        ApplyGlowButtonTheme(button, style);
    else
        button->setStyleSheet(style == 2 ? kHighlightedButton : QString());
}

// The following buttons get the opposite style: when saving is due (2) they turn plain (1), and
// once everything is stored they are highlighted instead.
void TBeanEditFrame::SetSaveButtonStyle(int style)
{
    m_saveButtonStyle = style;
    SetEditButtonStyle(SaveBeanBtn, style);
    for (QPushButton *button : m_savedStateButtons)
        SetEditButtonStyle(button, style == 2 ? 1 : 2);
}

// The button takes on the current state at once, so it may be added before or after a bean is
// shown.
void TBeanEditFrame::FollowSavedState(QPushButton *button)
{
    m_savedStateButtons.push_back(button);
    SetEditButtonStyle(button, m_saveButtonStyle == 2 ? 1 : 2);
}

void TBeanEditFrame::AnnounceSaved()
{
    if (!SavedMessage.isEmpty())
        MainServices().ShowToast(SavedMessage);
}

void TBeanEditFrame::CheckModified()
{
    SLOWDOWN_PROBE("TBeanEditFrame::CheckModified");
    // While ShowFields fills the inputs their change signals still arrive; comparing a half-filled
    // form with the bean would report false changes.
    if (m_filling)
        return;
    Modified = HasChanges();
    SetSaveButtonStyle(Modified ? 2 : 1);
}

// Rules are checked in the order they were added, and the first that fails is the one the user
// sees. Adding them in the order of the form keeps the focus moving downwards.
void TBeanEditFrame::AddRule(QWidget *control, std::function<bool()> passes, const QString &message)
{
    m_rules.push_back({control, std::move(passes), message});
}

// At most one control is marked at a time; null just removes the mark. The mark replaces the
// control's whole style sheet and clearing sets an empty one, so a control passed here cannot keep
// a style sheet of its own.
void TBeanEditFrame::MarkError(QWidget *control)
{
    // Dropped first, or a later change in the previously marked control would still call its slot.
    QObject::disconnect(m_errorWatch);
    if (m_errorControl)
        m_errorControl->setStyleSheet(QString());
    m_errorControl = control;
    if (!control)
        return;
    control->setStyleSheet(kErrorMark);
    control->setFocus();
    // The mark goes once the user changes what it marks.
    const auto unmark = [this, control] {
        if (m_errorControl == control)
            MarkError(nullptr);
    };
    // Each kind of control has its own change signal. A control of another kind keeps its mark
    // until the next MarkError or ShowBean.
    if (auto *combo = qobject_cast<QComboBox *>(control))
        m_errorWatch = connect(combo, &QComboBox::currentIndexChanged, this, unmark);
    else if (auto *line = qobject_cast<QLineEdit *>(control))
        m_errorWatch = connect(line, &QLineEdit::textChanged, this, unmark);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        m_errorWatch = connect(memo, &QPlainTextEdit::textChanged, this, unmark);
    else if (auto *date = qobject_cast<QDateTimeEdit *>(control))
        m_errorWatch = connect(date, &QDateTimeEdit::dateTimeChanged, this, unmark);
    else if (auto *number = qobject_cast<QDoubleSpinBox *>(control))
        m_errorWatch = connect(number, &QDoubleSpinBox::valueChanged, this, unmark);
    else if (auto *integer = qobject_cast<QSpinBox *>(control))
        m_errorWatch = connect(integer, &QSpinBox::valueChanged, this, unmark);
    else if (auto *flag = qobject_cast<QAbstractButton *>(control))
        m_errorWatch = connect(flag, &QAbstractButton::toggled, this, unmark);
}

// Stops at the first failing rule, so the user gets one message at a time. The typed numbers come
// last because each of them may need a look-up of the numbers already taken.
bool TBeanEditFrame::ValidateInput()
{
    MarkError(nullptr);
    for (const TRule &rule : m_rules) {
        if (rule.Passes())
            continue;
        MarkError(rule.Control);
        MainServices().ShowInfo(rule.Message);
        return false;
    }
    return TypedNumbersFree();
}

// Registers a further number box; TypedNumbersFree checks it together with NumberEdit.
void TBeanEditFrame::CheckTypedNumber(QLineEdit *edit, int kind)
{
    m_typedNumbers.emplace_back(edit, kind);
}

bool TBeanEditFrame::TypedNumberFree(QLineEdit *edit, int kind)
{
    return TypedNumberFree(edit, kind, CurrentBean ? CurrentBean->Id : 0);
}

// Answers true for whatever needs no check: no box, a negative kind, a disabled box or an empty
// text. When the number is taken it marks the box and tells the user, so a caller only has to
// stop.
bool TBeanEditFrame::TypedNumberFree(QLineEdit *edit, int kind, int ownId)
{
    if (!edit || kind < 0 || !edit->isEnabled())
        return true;
    const QString number = edit->text();
    // QLineEdit's isModified is set by typing and reset by setText. A stored record whose number
    // was left alone is therefore not checked, while a new record (ownId 0) is checked even if the
    // number was filled in by code.
    if ((ownId > 0 && !edit->isModified()) || number.trimmed().isEmpty())
        return true;
    if (!DocumentNumberTaken(kind, number, ownId))
        return true;
    MarkError(edit);
    MainServices().ShowInfo(TakenDocumentNumberText(number));
    return false;
}

bool TBeanEditFrame::TypedNumbersFree()
{
    // These kinds exempt only NumberEdit. Boxes registered with CheckTypedNumber are checked
    // whatever their kind.
    static const int kCheckedElsewhere[] = {dkKpo, dkKpoReceipt, dkKpoInternal, dkKpoTransport, dkInvoice};
    if (NumberEdit && std::find(std::begin(kCheckedElsewhere), std::end(kCheckedElsewhere), NumberingKind) ==
                          std::end(kCheckedElsewhere))
        if (!TypedNumberFree(NumberEdit, NumberingKind))
            return false;
    for (const auto &[edit, kind] : m_typedNumbers)
        if (!TypedNumberFree(edit, kind))
            return false;
    return true;
}

void TBeanEditFrame::MarkBeanModified()
{
    if (CurrentBean)
        CurrentBean->Modified = true;
}

void TBeanEditFrame::CallOnSaved()
{
    if (OnSaved)
        OnSaved();
}

// Does nothing without a numbering kind or a number box, or when a number is already there, so a
// typed number is kept. A proposed number is shown first and then committed, and the commit may
// hand back another one that replaces it.
void TBeanEditFrame::TakeNumberIfEmpty()
{
    if (NumberingKind < 0 || !NumberEdit || !NumberEdit->text().trimmed().isEmpty())
        return;
    NumberEdit->setText(
        ProposeDocumentNumber(NumberingKind, NumberingWasteCode(), NumberingContrahent(), {}, NumberingDate()));
    // Another workstation may have taken the number meanwhile: then the fresh one stands.
    const QString fresh = CommitDocumentNumber(true);
    if (!fresh.isEmpty())
        NumberEdit->setText(fresh);
}

namespace {
// The number box marked with why its text is refused (defined with the box).
void MarkRefusedNumber(QAbstractSpinBox *box, const QString &reason);
} // namespace

// Searches all levels below the area, including pages that are not in front. Disabled boxes are
// passed over since the user could not correct them. Only the first refused box is marked and
// returned.
QAbstractSpinBox *RefusedNumberBox(QWidget *area)
{
    for (QAbstractSpinBox *box : area->findChildren<QAbstractSpinBox *>()) {
        const QString reason = NumberEditRefusal(box);
        if (reason.isEmpty() || !box->isEnabled())
            continue;
        MarkRefusedNumber(box, reason);
        return box;
    }
    return nullptr;
}

bool TBeanEditFrame::NumbersAccepted()
{
    // A number box holding what it cannot take is never saved as its last value.
    QAbstractSpinBox *box = RefusedNumberBox(this);
    if (!box)
        return true;
    // The box already carries the reason as its tool tip; this also moves the focus there and
    // removes the mark from any other control.
    MarkError(box);
    MainServices().ShowInfo(NumberEditRefusal(box));
    return false;
}

void TBeanEditFrame::SaveBeanBtnClick()
{
    // The order counts: refused numbers are caught first, because a rule reading such a box would
    // get its last accepted value instead of the text on screen. Each check that fails ends the
    // save.
    if (!NumbersAccepted() || !ConfirmSave() || !ValidateInput())
        return;
    // SaveBean has to set this again; without it a directly saving editor stays open.
    Saved = false;
    // Read before SaveBean, since saving may give the bean its Id.
    const bool wasNew = CurrentBean && CurrentBean->Id == 0;
    SaveBean();
    // An editor that only confirms into its parent document flags the bean, so the document knows
    // what to store. Modified must still hold its value here, which is why it is cleared further
    // down.
    if (Modified && !DirectSave)
        MarkBeanModified();
    CallOnSaved();
    Modified = false;
    if (DirectSave) {
        // The frame may stay open. KeepOpen outweighs both closing options: with CloseOnSave off,
        // a new bean closes the editor only if CloseOnNewSave is set, KeepOpen is not and the save
        // succeeded.
        SetSaveButtonStyle(1);
        if (!KeepOpen && (Settings().CloseOnSave || (CloseOnNewSave && wasNew)) && Saved)
            MainServices().CloseChildFrame();
    } else {
        MainServices().CloseChildFrame();
    }
}

void TBeanEditFrame::CloseBeanBtnClick()
{
    // With changes pending, the leave question takes over and decides what happens to the editor;
    // nothing is closed from here.
    if (IsModified()) {
        MainServices().ConfirmLeaveEditor(this);
        return;
    }
    Modified = false;
    MainServices().CloseChildFrame();
}

// Escape arrives here when the focused child did not use it itself. It goes through click(), so it
// takes the same guarded path as the mouse. With the close button hidden or disabled, the key is
// left to the base class.
void TBeanEditFrame::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && CloseBeanBtn->isVisible() &&
        CloseBeanBtn->isEnabled()) {
        event->accept();
        CloseBeanBtn->click();
        return;
    }
    TBaseFrame::keyPressEvent(event);
}

void TBeanEditFrame::PreviousBtnClick()
{
    Navigate(vkUp);
}

void TBeanEditFrame::NextBtnClick()
{
    Navigate(vkDown);
}

// Shows the neighbouring record. Without a list the owner is asked for it through StepOwnerRecord,
// and a null answer leaves the current bean on screen.
void TBeanEditFrame::Navigate(int key)
{
    if (!ListFrame) {
        if (StepOwnerRecord)
            if (TBeanPtr bean = StepOwnerRecord(key))
                ShowBean(bean);
        return;
    }
    // Moves the list's selection first; SelectedId read before this call would name the old
    // record.
    ListFrame->NavigateSelection(key);
    if (TBeanPtr bean = ListFrame->ListBeanWithId(ListFrame->SelectedId))
        ShowBean(bean);
}

// Puts a small green bar at the field's upper right corner. The place is computed once from the
// current geometry, so the control must already have its final position: an edit at x 50, y 40 and
// 100 wide gets the bar at 132, 35.
void TBeanEditFrame::MarkBdoField(QWidget *control)
{
    auto *mark = new QLabel(control->parentWidget());
    mark->setObjectName(control->objectName() + QStringLiteral("BDO_IMAGE"));
    QPixmap picture(18, 6);
    picture.fill(QColor(0x2E, 0x8B, 0x57));
    mark->setPixmap(picture);
    mark->resize(18, 6);
    if (qobject_cast<QDateEdit *>(control) || qobject_cast<QAbstractSpinBox *>(control) ||
        qobject_cast<QLineEdit *>(control) || control->inherits("QPlainTextEdit") || control->inherits("QTextEdit"))
        mark->move(control->x() + control->width() - 18, control->y() - 5);
    else if (control->inherits("QGroupBox")) {
        // On a group box the bar becomes a child, so its coordinates count from the box itself:
        // 200 wide gives x 181.
        mark->setParent(control);
        mark->move(control->width() - 19, 10);
    }
    mark->show();
}

// The first page swaps the plain fields panel for a pager; the old panel is hidden, not deleted,
// along with anything already on it. From then on new rows go to the latest page. An open group
// should be ended before the next page, because EndGroup would lead back to the earlier one.
QWidget *TBeanEditFrame::AddPage(const QString &caption)
{
    if (!Pager) {
        auto *layout = static_cast<QVBoxLayout *>(MainPanel->layout());
        Pager = new QTabWidget(MainPanel);
        SetTag(Pager, 1);
        layout->replaceWidget(FieldsPanel, Pager);
        // The pager takes the height the fields left to the stretch below them.
        const int index = layout->indexOf(Pager);
        if (QLayoutItem *below = layout->itemAt(index + 1); below && below->spacerItem())
            delete layout->takeAt(index + 1);
        layout->setStretchFactor(Pager, 1);
        FieldsPanel->hide();
    }
    // A page taller than the editor scrolls instead of squeezing its fields.
    auto *scroll = new QScrollArea(Pager);
    // Makes the page follow the width of the scroll area; without it the page would keep its own
    // size hint.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(scroll);
    scroll->setWidget(page);
    Pager->addTab(scroll, caption);
    FieldsPanel = page;
    FieldsLayout = new QFormLayout(page);
    return page;
}

QWidget *TBeanEditFrame::AddLowerPage(const QString &caption)
{
    if (!LowerPager) {
        // Under the outermost fields panel, taking the height the stretch below it had.
        QWidget *fields = m_outerTargets.empty() ? FieldsPanel : m_outerTargets.front().Panel;
        auto *layout = static_cast<QVBoxLayout *>(MainPanel->layout());
        const int index = layout->indexOf(fields);
        if (QLayoutItem *below = layout->itemAt(index + 1); below && below->spacerItem())
            delete layout->takeAt(index + 1);
        LowerPager = new QTabWidget(MainPanel);
        SetTag(LowerPager, 1);
        layout->insertWidget(index + 1, LowerPager, 1);
        // Rows now go to the lower pages. Emptying the stack turns an EndGroup left over from the
        // upper part into a no-op, so it cannot lead back there.
        m_outerTargets.clear();
        m_columns = nullptr;
    }
    auto *page = new QWidget(LowerPager);
    LowerPager->addTab(page, caption);
    FieldsPanel = page;
    FieldsLayout = new QFormLayout(page);
    FieldsLayout->setContentsMargins(4, 4, 4, 4);
    return page;
}

// Until the matching EndGroup, new rows go into the box. Groups and columns may be nested, as each
// saves the outer target on the same stack.
QGroupBox *TBeanEditFrame::BeginGroup(const QString &caption)
{
    auto *box = new QGroupBox(caption, FieldsPanel);
    FieldsLayout->addRow(box);
    // Saved before the three members are overwritten. Inside the group m_columns is null, so
    // NextColumn does nothing there unless the group begins columns of its own.
    m_outerTargets.push_back({FieldsPanel, FieldsLayout, m_columns});
    m_columns = nullptr;
    FieldsPanel = box;
    FieldsLayout = new QFormLayout(box);
    return box;
}

// Opens a row of side-by-side forms and starts the first one. It is closed with EndGroup too,
// since it pushes onto the same stack.
void TBeanEditFrame::BeginColumns()
{
    auto *row = new QWidget(FieldsPanel);
    auto *columns = new QHBoxLayout(row);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(20);
    FieldsLayout->addRow(row);
    m_outerTargets.push_back({FieldsPanel, FieldsLayout, m_columns});
    m_columns = columns;
    NextColumn();
}

// Columns share the width equally (stretch 1) and stick to the top, so a short column is not
// spread over the height of a longer one.
void TBeanEditFrame::NextColumn()
{
    if (!m_columns)
        return;
    auto *column = new QWidget(m_columns->parentWidget());
    FieldsLayout = new QFormLayout(column);
    FieldsLayout->setContentsMargins(0, 0, 0, 0);
    m_columns->addWidget(column, 1, Qt::AlignTop);
    FieldsPanel = column;
}

// Restores panel, layout and columns together; after a group inside a column, the rows go on in
// that same column. A surplus call is ignored.
void TBeanEditFrame::EndGroup()
{
    if (m_outerTargets.empty())
        return;
    const TFieldTarget outer = m_outerTargets.back();
    m_outerTargets.pop_back();
    FieldsPanel = outer.Panel;
    FieldsLayout = outer.Layout;
    m_columns = outer.Columns;
}

void TBeanEditFrame::SetFieldVisible(QWidget *control, bool visible)
{
    QWidget *parent = control->parentWidget();
    // A hidden row is no longer part of the form, so indexOf alone would miss it and the row could
    // not be shown again. The second test asks the row keeper.
    if (auto *form = parent ? qobject_cast<QFormLayout *>(parent->layout()) : nullptr;
        form && (form->indexOf(control) >= 0 || IsFormRowHidden(form, control))) {
        SetFormRowVisible(form, control, visible);
        return;
    }
    // Outside a form the caption is found among the siblings by its buddy, so a caption without
    // one stays visible.
    control->setVisible(visible);
    if (parent)
        for (QLabel *label : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            if (label->buddy() == control)
                label->setVisible(visible);
}

// Inserting at 0 puts the button left of the stretch, on the far side from the save and close
// buttons. A button added later stands to the left of an earlier one.
void TBeanEditFrame::AddBottomButton(QPushButton *button)
{
    button->setParent(MainPanel);
    m_buttonsRow->insertWidget(0, button);
}

QToolButton *TBeanEditFrame::AddDateClearButton(QDateEdit *date, const QString &hint)
{
    // The date and the button share the field's place in the row.
    auto *field = new QWidget(date->parentWidget());
    auto *row = new QHBoxLayout(field);
    row->setContentsMargins(0, 0, 0, 0);
    // The wrapper takes the date's place in the form. replaceWidget hands back the old layout
    // item, which is deleted here; the date itself lives on.
    if (auto *form = qobject_cast<QFormLayout *>(date->parentWidget()->layout()))
        delete form->replaceWidget(date, field);
    // Has to run before the date is added to the row below, because that changes its parent.
    // Afterwards the caption belongs to the wrapper, which is the widget to use for hiding the
    // field.
    for (QLabel *label : date->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == date)
            label->setBuddy(field);
    // A date of a fixed width stays at the start of its row, as the other
    // fields do: given the row's spare width it stood in its middle.
    const bool fixedWidth = date->minimumWidth() == date->maximumWidth();
    row->addWidget(date, fixedWidth ? 0 : 1);
    auto *clear = new QToolButton(field);
    clear->setToolTip(hint);
    clear->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    row->addWidget(clear);
    if (fixedWidth)
        row->addStretch(1);
    // The button shows only while there is a date to clear. Clearing sets the "no date" value, the
    // change signal runs this again, and the button disappears.
    const auto follow = [clear, date] { clear->setVisible(DateEditValue(date).isValid()); };
    connect(date, &QDateEdit::dateChanged, clear, follow);
    connect(clear, &QToolButton::clicked, date, [date] { SetDateEditValue(date, QDate()); });
    follow();
    return clear;
}

// The caption is read as rich text, so a literal "<" or "&" in it must be escaped. The row goes to
// the current FieldsLayout, and the buddy lets SetFieldVisible find the label.
QLabel *TBeanEditFrame::AddFieldRow(const QString &caption, QWidget *control, bool required)
{
    // A caption on two lines keeps its break in the rich text of the label.
    QString text = caption;
    text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    auto *label =
        new QLabel(required ? text + QStringLiteral(" <span style=\"color:#d0021b\">*</span>") : text, FieldsPanel);
    label->setTextFormat(Qt::RichText);
    label->setBuddy(control);
    FieldsLayout->addRow(label, control);
    return label;
}

// Looks only in the current FieldsLayout: a control in an earlier group or page is not found and
// nothing changes. Calling it twice adds a second star.
void TBeanEditFrame::MarkRequired(QWidget *control)
{
    if (auto *label = qobject_cast<QLabel *>(FieldsLayout->labelForField(control)))
        label->setText(label->text() + QStringLiteral(" <span style=\"color:#d0021b\">*</span>"));
}

// Binds a control to a bean through three functions. ShowFields and StoreFields call theirs in the
// order the fields were added, which matters if one field's value depends on another's.
QLabel *TBeanEditFrame::AddCustomField(const QString &caption, QWidget *control, bool required,
                                       std::function<void(const TBean &)> show, std::function<void(TBean &)> store,
                                       std::function<bool(const TBean &)> differs)
{
    QLabel *label = AddFieldRow(caption, control, required);
    Fields.push_back({control, std::move(show), std::move(store), std::move(differs)});
    return label;
}

void TBeanEditFrame::ShowFields(const TBean &bean)
{
    // Filling the inputs is no change of the user's.
    m_filling = true;
    for (const TFieldBinding &field : Fields)
        field.Show(bean);
    m_filling = false;
}

void TBeanEditFrame::StoreFields(TBean &bean)
{
    for (const TFieldBinding &field : Fields)
        field.Store(bean);
}

// ---------------------------------------------------------------- field helpers

QLineEdit *NewTextEdit(QWidget *parent, int maxLength, const std::function<void()> &changed)
{
    // These helpers keep a copy of the callback and tie the connection to the edit, so it ends
    // with the edit. The signal also fires when code sets the value; ShowFields guards against
    // that with m_filling.
    auto *edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [changed] { changed(); });
    return edit;
}

// Spaces at either end are dropped on reading, so adding one does not count as a different text.
QString TextEditText(const QLineEdit *edit)
{
    return edit->text().trimmed();
}

void SetTextEditText(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
}

namespace {

// "1 miejsce", "2 miejsca", "5 miejsc".
QString DecimalPlaces(int count)
{
    // The forms follow the last digit except in the teens: 22 ends in 2 and gives "miejsca", 12 is
    // excepted and gives "miejsc", and 21 gives "miejsc" because the singular is for 1 alone.
    const int lastTwo = count % 100;
    const int last = count % 10;
    const char *noun = count == 1                                                 ? "miejsce"
                       : last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? "miejsca"
                                                                                  : "miejsc";
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1StringView(noun));
}

// What the program's number boxes share, whichever spin box they are.
class TRefusingBox
{
public:
    // Gives the two instances of the template below one common type. A class template cannot carry
    // Q_OBJECT, so qobject_cast could not find them and dynamic_cast to this class is used.
    virtual ~TRefusingBox() = default;
    virtual QString Refusal() const = 0;
    virtual void Mark(const QString &reason) = 0;
    // The column the box stores into, when it names one.
    std::optional<TNumberColumn> Column;
};

// The program's number box (over a QDoubleSpinBox, or a QSpinBox for a whole
// number). What is typed stays as typed: a text the box cannot take as its
// value (no number, an exponent, out of its range, too many decimals) is
// never cut, clamped or put back to the last value; it is marked with the
// reason where it was typed, and an editor refuses to save it. Qt's spin
// boxes alone swallow such keys ("-5" in a box from 0 becomes "5", "1e308"
// becomes "1308", a tenth digit past 2 147 483 647 is dropped) or clamp the
// value.
template <class Box> class TNumberBox : public Box, public TRefusingBox
{
public:
    explicit TNumberBox(QWidget *parent) : Box(parent)
    {
        // Removes the mark as soon as the text becomes acceptable. Setting it is left to losing
        // the focus, Enter, stepping or saving, so a half-typed number is not marked.
        QObject::connect(this->lineEdit(), &QLineEdit::textChanged, this, [this] {
            if (m_marked && Refusal().isEmpty())
                Mark(QString());
        });
    }

    QValidator::State validate(QString &input, int &pos) const override
    {
        // Every key goes in; what cannot be a value is refused when the box is left.
        return Takes(input, pos) ? QValidator::Acceptable : QValidator::Intermediate;
    }

    // Why the text cannot be the box's value, in Polish; empty when it can.
    QString Refusal() const override
    {
        // Takes expects changeable arguments, so it works on a copy and leaves the box as it is.
        QString input = this->text();
        int pos = 0;
        if (Takes(input, pos))
            return {};
        const QString typed = this->cleanText();
        if (typed.isEmpty())
            return QStringLiteral("Wpisz liczbę: pole nie może być puste.");
        QString plain = typed;
        // Takes out plain, no-break and narrow no-break spaces, which may separate thousands: "1
        // 234,5" becomes "1234,5".
        plain.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).remove(QChar(0x202F));
        // Accepts "12", "-12,5", "12," and ",5"; turns down "1e3", "1,2,3" and "12a".
        static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([,.]\\d*)?|[,.]\\d+)$"));
        const QString cannot = QStringLiteral("Wartości „%1” nie można tu wpisać: ").arg(typed);
        if (!number.match(plain).hasMatch())
            return cannot + QStringLiteral("wpisz liczbę samymi cyframi, z przecinkiem przed częścią ułamkową "
                                           "(np. 12,5).");
        // For "12,345" the separator is at 2 and the length is 6, so 6 - 2 - 1 = 3 places.
        const qsizetype separator = plain.indexOf(QRegularExpression(QStringLiteral("[,.]")));
        const qsizetype places = separator < 0 ? 0 : plain.size() - separator - 1;
        plain.replace(QLatin1Char(','), QLatin1Char('.'));
        const double value = plain.toDouble();
        // Range comes before decimals: "150,123" in a box up to 100 with two places is told about
        // the maximum first.
        if (value < this->minimum())
            return cannot + QStringLiteral("najmniejsza dopuszczalna wartość to %1.")
                                .arg(GroupedNumber(this->minimum(), Decimals()));
        if (value > this->maximum())
            return cannot + QStringLiteral("największa dopuszczalna wartość to %1.")
                                .arg(GroupedNumber(this->maximum(), Decimals()));
        if (places > Decimals())
            return cannot +
                   (Decimals() == 0
                        ? QStringLiteral("dopuszczalne są tylko liczby całkowite.")
                        : QStringLiteral("dopuszczalne jest najwyżej %1 po przecinku.").arg(DecimalPlaces(Decimals())));
        // Reached when the number itself would fit and only the point keeps the box from taking
        // it.
        if (typed.contains(QLatin1Char('.')))
            return cannot + QStringLiteral("część ułamkową oddziel przecinkiem (np. 12,5).");
        return cannot + QStringLiteral("wpisz liczbę samymi cyframi (np. 12,5).");
    }

    // Marks the box with the reason (none: unmarked) and shows it at the box.
    void Mark(const QString &reason) override
    {
        // An empty reason clears mark, tool tip and style together. The tip pops up only for a
        // visible box, since one on a page behind has no place on screen to show it.
        m_marked = !reason.isEmpty();
        this->setToolTip(reason);
        this->setStyleSheet(m_marked ? kErrorMark : QString());
        if (m_marked && this->isVisible())
            QToolTip::showText(this->mapToGlobal(QPoint(0, this->height())), reason, this);
    }

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        const QString reason = Refusal();
        if (reason.isEmpty()) {
            Box::focusOutEvent(event);
            return;
        }
        // QAbstractSpinBox would put the last value back in place of the text:
        // only the line edit hears that the focus left.
        Mark(reason);
        QCoreApplication::sendEvent(this->lineEdit(), event);
        QWidget::focusOutEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Enter would make the spin box settle the text and restore its last value. Accepting the
        // event also keeps it from travelling on to the parent.
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && !Refusal().isEmpty()) {
            Mark(Refusal());
            event->accept();
            return;
        }
        Box::keyPressEvent(event);
    }
    void stepBy(int steps) override
    {
        // A step counts from the stored value, not from the refused text, and would overwrite what
        // was typed.
        if (!Refusal().isEmpty()) {
            Mark(Refusal());
            return;
        }
        Box::stepBy(steps);
    }

private:
    int Decimals() const
    {
        // Decided at compile time, as QSpinBox has no decimals() to call.
        if constexpr (std::is_same_v<Box, QDoubleSpinBox>)
            return this->decimals();
        else
            return 0;
    }
    // Qt's spin box reads "1e3" as 1000 and writes it back so: an exponent is
    // no number typed here.
    bool Takes(QString &input, int &pos) const
    {
        // The letter is tested first, before Qt's own validation gets to see the text.
        return !input.contains(QLatin1Char('e'), Qt::CaseInsensitive) &&
               Box::validate(input, pos) == QValidator::Acceptable;
    }

    bool m_marked = false;
};

using TNumberEdit = TNumberBox<QDoubleSpinBox>;
using TIntegerEdit = TNumberBox<QSpinBox>;

// A spin box that was not made by the helpers here is left alone.
void MarkRefusedNumber(QAbstractSpinBox *box, const QString &reason)
{
    if (auto *edit = dynamic_cast<TRefusingBox *>(box))
        edit->Mark(reason);
}

} // namespace

QDoubleSpinBox *NewNumberEdit(QWidget *parent, int decimals, const std::function<void()> &changed)
{
    auto *edit = new TNumberEdit(parent);
    edit->setDecimals(decimals);
    // QDoubleSpinBox starts with 0 to 99.99, so the range is opened wide; SetNumberColumn can
    // narrow it later.
    edit->setRange(-1e12, 1e12);
    // Fixes the comma as decimal separator regardless of the system's settings. The refusal texts
    // count on that.
    edit->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    QObject::connect(edit, &QDoubleSpinBox::valueChanged, edit, [changed] { changed(); });
    return edit;
}

// Empty both for an acceptable text and for a spin box that is not one of these number boxes.
QString NumberEditRefusal(const QAbstractSpinBox *edit)
{
    const auto *box = dynamic_cast<const TRefusingBox *>(edit);
    return box ? box->Refusal() : QString();
}

// Can only narrow the range: a box of 0..100 with a column taking -50..50 ends at 0..50. Qt moves
// a value outside the new range to its nearest limit, so this belongs before the value is set.
void SetNumberColumn(QAbstractSpinBox *edit, const TNumberColumn &column)
{
    auto *box = dynamic_cast<TRefusingBox *>(edit);
    if (!box)
        return;
    box->Column = column;
    // The box's own narrower range stays.
    if (auto *whole = qobject_cast<QSpinBox *>(edit)) {
        whole->setRange(int(std::max<double>(whole->minimum(), ColumnMinimum(column.type))),
                        int(std::min<double>(whole->maximum(), ColumnMaximum(column.type))));
    } else if (auto *number = qobject_cast<QDoubleSpinBox *>(edit)) {
        number->setRange(std::max(number->minimum(), ColumnMinimum(column.type)),
                         std::min(number->maximum(), ColumnMaximum(column.type)));
    }
}

// Empty for a foreign spin box and for a number box that was given no column.
std::optional<TNumberColumn> NumberBoxColumn(const QAbstractSpinBox *edit)
{
    const auto *box = dynamic_cast<const TRefusingBox *>(edit);
    return box ? box->Column : std::nullopt;
}

double NumberEditValue(const QDoubleSpinBox *edit)
{
    return edit->value();
}

void SetNumberEditValue(QDoubleSpinBox *edit, double value)
{
    edit->setValue(value);
}

QDateEdit *NewDateEdit(QWidget *parent, const std::function<void()> &changed)
{
    auto *edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The lowest date shows as empty: no date.
    edit->setMinimumDate(kNoDate);
    // Qt shows this text in place of the lowest date. It has to be a space, because an empty text
    // switches the feature off.
    edit->setSpecialValueText(QStringLiteral(" "));
    QObject::connect(edit, &QDateEdit::dateChanged, edit, [changed] { changed(); });
    return edit;
}

QDate DateEditValue(const QDateEdit *edit)
{
    return edit->date() == kNoDate ? QDate() : edit->date();
}

void SetDateEditValue(QDateEdit *edit, const QDate &value)
{
    edit->setDate(value.isValid() ? value : kNoDate);
}

QCheckBox *NewFlagEdit(QWidget *parent, const std::function<void()> &changed)
{
    auto *edit = new QCheckBox(parent);
    BindFlagEdit(edit, changed);
    return edit;
}

void BindFlagEdit(QCheckBox *edit, const std::function<void()> &changed)
{
    QObject::connect(edit, &QCheckBox::toggled, edit, [changed] { changed(); });
}

bool FlagEditValue(const QCheckBox *edit)
{
    return edit->isChecked();
}

void SetFlagEditValue(QCheckBox *edit, bool value)
{
    edit->setChecked(value);
}

QSpinBox *NewIntegerEdit(QWidget *parent, int minimum, int maximum, const std::function<void()> &changed)
{
    auto *edit = new TIntegerEdit(parent);
    // Set before the signal is connected, so a value moved by the new range does not call changed.
    edit->setRange(minimum, maximum);
    edit->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    QObject::connect(edit, &QSpinBox::valueChanged, edit, [changed] { changed(); });
    return edit;
}

int IntegerEditValue(const QSpinBox *edit)
{
    return edit->value();
}

void SetIntegerEditValue(QSpinBox *edit, int value)
{
    edit->setValue(value);
}

QPlainTextEdit *NewMemoEdit(QWidget *parent, int maxLength, const std::function<void()> &changed)
{
    auto *edit = new QPlainTextEdit(parent);
    // Tab leaves the memo for the next field instead of entering a tab character.
    edit->setTabChangesFocus(true);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxLength, changed] {
        // A plain text edit has no length limit of its own: the column's width is it.
        const QString text = edit->toPlainText();
        if (text.size() > maxLength) {
            // Cuts the end of the text, not the place of typing: with a limit of 5, a character
            // typed into a full memo pushes out the last one. The cursor position is remembered
            // because setPlainText moves it to the start.
            QTextCursor cursor = edit->textCursor();
            const int position = std::min(cursor.position(), maxLength);
            edit->setPlainText(text.left(maxLength));
            cursor.setPosition(position);
            edit->setTextCursor(cursor);
            // setPlainText has already raised textChanged again, and that nested call, with a text
            // that fits, reported the change.
            return;
        }
        changed();
    });
    return edit;
}

QString MemoEditText(const QPlainTextEdit *edit)
{
    return edit->toPlainText().trimmed();
}

void SetMemoEditText(QPlainTextEdit *edit, const QString &text)
{
    edit->setPlainText(text);
}

QLabel *NewPanelCaption(QWidget *panel, const QString &text)
{
    auto *caption = new QLabel(text, panel);
    QFont font = caption->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    caption->setFont(font);
    return caption;
}

// Leaves 5 pixels at the right edge: for a panel 400 wide the icon spans 363 to 395. Nothing is
// connected here; the caller attaches the closing.
QPushButton *NewPanelCloseIcon(QWidget *panel, int panelWidth)
{
    auto *close = new QPushButton(panel);
    SetTag(close, 2);
    close->setIcon(panel->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setFlat(true);
    close->setGeometry(panelWidth - 37, 5, 32, 32);
    return close;
}

QButtonGroup *NewRadioGroup(QWidget *parent, const QStringList &items, const std::function<void()> &changed)
{
    auto *box = new QGroupBox(parent);
    auto *layout = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], box);
        // The id is the item's index, so RadioGroupValue and SetRadioGroupValue work with
        // positions in the list.
        group->addButton(button, i);
        layout->addWidget(button);
    }
    QObject::connect(group, &QButtonGroup::idToggled, box, [changed](int, bool checked) {
        // Switching items raises the signal twice, once for the item left and once for the item
        // chosen; only the second counts as a change.
        if (checked)
            changed();
    });
    return group;
}

// -1 when no item is checked.
int RadioGroupValue(const QButtonGroup *group)
{
    return group->checkedId();
}

void SetRadioGroupValue(QButtonGroup *group, int value)
{
    if (QAbstractButton *button = group->button(value)) {
        button->setChecked(true);
        return;
    }
    // No item: an exclusive group unchecks only while it is not exclusive.
    group->setExclusive(false);
    // Clearing only unchecks buttons, so the changed callback of NewRadioGroup is not called for
    // it.
    for (QAbstractButton *button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

// NewRadioGroup makes the box the parent of the group, which is how it is found again here.
QWidget *RadioGroupBox(const QButtonGroup *group)
{
    return qobject_cast<QWidget *>(group->parent());
}

QWidget *AsWidget(QPlainTextEdit *edit)
{
    return edit;
}

QWidget *AsWidget(QComboBox *combo)
{
    return combo;
}

namespace {

// Qt 6.4's QFormLayout keeps the place a row had in its last layout once the row is hidden (by
// setRowVisible or by hiding its widgets), and a form holding word-wrapped text then writes past
// the end of its row table. So a hidden row is taken out of the form and put back at its place.
class TFormRowKeeper : public QObject
{
public:
    // The form owns its keeper, so the two end together.
    explicit TFormRowKeeper(QFormLayout *form) : QObject(form), m_form(form) {}

    static TFormRowKeeper *Of(QFormLayout *form, bool create)
    {
        // Not findChild: without a meta-object of its own any child object would pass for a keeper.
        for (QObject *child : form->children())
            if (auto *keeper = dynamic_cast<TFormRowKeeper *>(child))
                return keeper;
        return create ? new TFormRowKeeper(form) : nullptr;
    }

    bool Holds(QWidget *widget) const { return Find(widget) >= 0; }

    void Hide(QWidget *widget)
    {
        int row = -1;
        QFormLayout::ItemRole role{};
        m_form->getWidgetPosition(widget, &row, &role);
        // A widget the form does not know and a row that is already hidden are both ignored.
        if (row < 0 || Holds(widget))
            return;
        // Must run before the row is taken out; afterwards its neighbours could no longer tell
        // where it stood.
        LearnOrder();
        THiddenRow hidden;
        hidden.Key = RowKey(row);
        // Non-null only for a row whose one item fills the full width; Show needs to know this to
        // insert it the same way.
        hidden.Spanning = m_form->itemAt(row, QFormLayout::SpanningRole) != nullptr;
        // takeRow keeps the widgets alive, where removeRow would delete them. The items it returns
        // are now ours to free.
        const QFormLayout::TakeRowResult taken = m_form->takeRow(row);
        for (QLayoutItem *item : {taken.labelItem, taken.fieldItem}) {
            if (!item)
                continue;
            QPointer<QWidget> &target = item == taken.labelItem ? hidden.Label : hidden.Field;
            if (QLayout *layout = item->layout()) {
                // A layout is its own layout item, so it is kept for Show and not deleted, unlike
                // the thin items around widgets.
                hidden.FieldLayout = layout;
            } else if (QWidget *itemWidget = item->widget()) {
                target = itemWidget;
                itemWidget->hide();
                delete item;
            } else {
                delete item;
            }
        }
        if (hidden.FieldLayout)
            SetLayoutWidgetsVisible(hidden.FieldLayout, false);
        m_hidden.push_back(hidden);
    }

    void Show(QWidget *widget)
    {
        const qsizetype found = Find(widget);
        if (found < 0)
            return;
        const THiddenRow hidden = m_hidden.takeAt(found);
        // Finds the first visible row that belongs after this one. With the order A, B, C, D and
        // only A and D showing, C goes in before D; B shown next goes in before C, giving A, B, C,
        // D again. A row with an unknown key goes to the end.
        const qsizetype place = m_order.indexOf(hidden.Key);
        int row = 0;
        for (; row < m_form->rowCount(); ++row)
            if (place >= 0 && m_order.indexOf(RowKey(row)) > place)
                break;
        if (hidden.FieldLayout)
            m_form->insertRow(row, hidden.Label, hidden.FieldLayout);
        else if (hidden.Spanning || !hidden.Label)
            m_form->insertRow(row, hidden.Field ? hidden.Field.data() : hidden.Label.data());
        else
            m_form->insertRow(row, hidden.Label, hidden.Field);
        // The widgets were hidden one by one, so putting the row back does not make them visible
        // by itself.
        for (QWidget *shown : {hidden.Label.data(), hidden.Field.data()})
            if (shown)
                shown->show();
        if (hidden.FieldLayout)
            SetLayoutWidgetsVisible(hidden.FieldLayout, true);
    }

private:
    struct THiddenRow
    {
        QWidget *Key = nullptr;
        // A widget destroyed while its row is hidden leaves null here instead of a dangling
        // pointer.
        QPointer<QWidget> Label;
        QPointer<QWidget> Field;
        QLayout *FieldLayout = nullptr;
        bool Spanning = false;
    };

    static void SetLayoutWidgetsVisible(QLayout *layout, bool visible)
    {
        for (int index = 0; index < layout->count(); ++index) {
            QLayoutItem *item = layout->itemAt(index);
            if (QWidget *itemWidget = item->widget())
                itemWidget->setVisible(visible);
            else if (QLayout *inner = item->layout())
                SetLayoutWidgetsVisible(inner, visible);
        }
    }

    // A row may be asked for by its label, its field or its key; -1 when it is not hidden.
    qsizetype Find(QWidget *widget) const
    {
        for (qsizetype index = 0; index < m_hidden.size(); ++index)
            if (m_hidden[index].Label == widget || m_hidden[index].Field == widget || m_hidden[index].Key == widget)
                return index;
        return -1;
    }

    // One widget stands for the whole row. When the field is a layout it has no widget to offer,
    // so the label is taken; a row without either gives null and has no place in the order.
    QWidget *RowKey(int row) const
    {
        for (const auto role : {QFormLayout::FieldRole, QFormLayout::SpanningRole, QFormLayout::LabelRole})
            if (QLayoutItem *item = m_form->itemAt(row, role); item && item->widget())
                return item->widget();
        return nullptr;
    }

    // The rows' order as built, rows added since placed after the row they follow.
    void LearnOrder()
    {
        // Keys of hidden rows stay where they are. With the order A, B, C, B hidden and a new row
        // X showing after A, the result is A, X, B, C.
        QWidget *previous = nullptr;
        for (int row = 0; row < m_form->rowCount(); ++row) {
            QWidget *key = RowKey(row);
            if (key && !m_order.contains(key))
                m_order.insert(previous ? m_order.indexOf(previous) + 1 : 0, key);
            if (key)
                previous = key;
        }
    }

    QFormLayout *m_form;
    // The pointers are only compared, never followed, so a key whose widget is gone does no harm
    // here.
    QList<QWidget *> m_order;
    QList<THiddenRow> m_hidden;
};

} // namespace

// A keeper is created on the first hiding only; showing a row in a form without one has nothing to
// do.
void SetFormRowVisible(QFormLayout *form, QWidget *widget, bool visible)
{
    if (visible) {
        if (TFormRowKeeper *keeper = TFormRowKeeper::Of(form, false))
            keeper->Show(widget);
        return;
    }
    TFormRowKeeper::Of(form, true)->Hide(widget);
}

bool IsFormRowHidden(QFormLayout *form, QWidget *widget)
{
    const TFormRowKeeper *keeper = TFormRowKeeper::Of(form, false);
    return keeper && keeper->Holds(widget);
}

QLabel *NewValueLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Texts come from data, so anything that looks like markup is shown as it stands.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void SetLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
}

QString FirstItemText(TFirstItem first)
{
    switch (first) {
    case TFirstItem::None:
        return {};
    case TFirstItem::Brak:
        return QStringLiteral("Brak");
    case TFirstItem::NieWybrano:
        return QStringLiteral("Nie wybrano");
    case TFirstItem::Wszystkie:
        return QStringLiteral("Wszystkie");
    case TFirstItem::BrakLowerCase:
        return QStringLiteral("brak");
    }
    return {};
}

QComboBox *NewReferenceCombo(QWidget *parent, const std::function<void()> &changed)
{
    auto *combo = new QComboBox(parent);
    // Keeps a long item from widening the combo and with it the whole form.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [changed] { changed(); });
    return combo;
}

void FillReferenceCombo(QComboBox *combo, TFirstItem first, const TBeanList &beans, int selectedId)
{
    // Filling would otherwise raise index changes and report them as the user's.
    const QSignalBlocker blocker(combo);
    combo->clear();
    const bool extra = first != TFirstItem::None;
    if (extra)
        combo->addItem(FirstItemText(first));
    int selected = -1;
    for (const TBeanPtr &bean : beans) {
        // The count before adding is the index the bean will get: with an extra first item and the
        // beans 7 and 9, the reference 9 is at index 2. The first match wins if an Id occurs
        // twice.
        if (selectedId != 0 && bean->Id == selectedId && selected < 0)
            selected = combo->count();
        combo->addItem(bean->GetDisplayName());
    }
    // No reference: the extra item when there is one. A reference that is not
    // in the list leaves the combo without a choice, so saving keeps it.
    if (selectedId == 0 && extra)
        selected = 0;
    combo->setCurrentIndex(selected);
}

// Translates back to a position in the bean list: -2 for no choice, -1 for the extra first item,
// otherwise the bean's index. With an extra item, combo index 2 gives 1.
int ReferenceComboPosition(const QComboBox *combo, TFirstItem first)
{
    const int index = combo->currentIndex();
    if (index < 0)
        return -2;
    return first == TFirstItem::None ? index : index - 1;
}

TChooserEdit::TChooserEdit(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    NameEdit = new QLineEdit(this);
    NameEdit->setReadOnly(true);
    ChooseBtn = new QToolButton(this);
    ChooseBtn->setText(QStringLiteral("..."));
    layout->addWidget(NameEdit, 1);
    layout->addWidget(ChooseBtn);
    // Focus given to the whole control goes to the button, as the name box is read-only.
    setFocusProxy(ChooseBtn);
    QObject::connect(ChooseBtn, &QToolButton::clicked, this, [this] {
        // Read at the moment of the click, so OnChoose may be set or replaced after construction.
        if (OnChoose)
            RunButtonHandler(OnChoose);
    });
}

TChooserEdit *NewChooserEdit(QWidget *parent)
{
    return new TChooserEdit(parent);
}

// A null bean empties both the name and the tool tip, so nothing of the previous choice is left.
void ShowChosenBean(TChooserEdit *edit, const TBean *bean)
{
    edit->NameEdit->setText(bean ? bean->GetDisplayName() : QString());
    edit->NameEdit->setToolTip(bean ? bean->GetDescription() : QString());
}
