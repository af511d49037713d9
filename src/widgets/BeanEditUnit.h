#pragma once

// The base of every frame that edits one bean. It supplies "Zapisz" and
// "Zamknij", the save protocol (confirm, validate, store, tell the list,
// close), the Save button that shows whether there is something to save, the
// answers the main window needs when a modified editor is left, and
// previous/next through the rows of the list that opened it.
//
// TBeanEditFrameOf<T> adds the screen builder: fields bound to the bean's
// members with their labels, required marks and error hints, so that an
// editor only declares its fields. It edits a copy of the list's bean; the
// copy is stored through the editor's save function and only after that
// succeeded does the list's bean take its values, so a failed save leaves the
// list as it was.

#include "BaseFrameUnit.h"
#include "BeanBase.h"
#include "FormRows.h"
#include "NumberColumns.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TBeanListFrame;
class TElementGrid;
struct TColumnConfig;

// Runs a button's handler. A user error (IsUserError) is shown in the
// information box (one without a text, of which the user was told already,
// is not); any other error (a lost connection, a programming check)
// goes to the program's exception handling (MainServices().HandleException).
void RunButtonHandler(const std::function<void()> &handler);

// The extra first item of a reference combo, standing for "none".
enum class TFirstItem { None, Brak, NieWybrano, Wszystkie, BrakLowerCase };
QString FirstItemText(TFirstItem first);

// A reference field chosen in a chooser frame: the chosen bean's name and
// the button that opens the chooser.
class TChooserEdit : public QWidget
{
public:
    explicit TChooserEdit(QWidget *parent);
    QLineEdit *NameEdit = nullptr;
    QToolButton *ChooseBtn = nullptr;
    // Run by the button.
    std::function<void()> OnChoose;
};

inline const QString kSavedMessage = QStringLiteral("Dane zostały zapisane");

class TBeanEditFrame : public TBaseFrame, public IBeanEditor
{
    Q_OBJECT

public:
    explicit TBeanEditFrame(QWidget *parent = nullptr);
    ~TBeanEditFrame() override;

    QPushButton *IconCloseBtn = nullptr;
    // The editor's caption ("Firma") and the title of the bean shown ("Nowa firma").
    QLabel *CaptionLabel = nullptr;
    QLabel *TitleLabel = nullptr;
    QPushButton *SaveBeanBtn = nullptr;
    QPushButton *CloseBeanBtn = nullptr;
    // The editor's inputs (the screen builder puts its fields here).
    QWidget *FieldsPanel = nullptr;
    QFormLayout *FieldsLayout = nullptr;

    // After a direct save the editor stays open whatever the settings say.
    bool KeepOpen = false;
    // A direct save of a new bean closes the editor whatever the settings say:
    // a second "Zapisz" would otherwise overwrite the record just made.
    bool CloseOnNewSave = false;
    // Set by SaveBean when the store succeeded and the editor may close.
    bool Saved = false;
    // The bean being edited.
    TBeanPtr CurrentBean;
    // Set by the opening list: AfterAdd or AfterEdit, and AfterDelete.
    std::function<void()> OnSaved;
    std::function<void()> OnDeleted;
    // The list that opened the editor: previous and next move through its rows.
    TBeanListFrame *ListFrame = nullptr;
    // Without such a list: the owner's grid moves its selection by the key
    // (vkUp, vkDown) and answers the bean to show (nil: none).
    std::function<TBeanPtr(int key)> StepOwnerRecord;
    // The transient message after a direct save (empty: none).
    QString SavedMessage = kSavedMessage;

    // Numbered documents: the document kind (-1: none) and the number field.
    // A new document whose number field is empty takes the next number at save.
    int NumberingKind = -1;
    QLineEdit *NumberEdit = nullptr;
    // A typed number a live document of the kind's series carries already is
    // refused by ValidateInput, with the box marked: NumberEdit's (but for
    // the transfer cards, which carry their senders' numbers too, and the
    // invoices, whose store checks them) and every box added here. A number
    // shown with a stored document and left as it was is not checked again,
    // so a document numbered twice before can still be saved.
    void CheckTypedNumber(QLineEdit *edit, int kind);
    // The check of one box, for editors that validate on their own; `ownId`
    // is the document that carries the box's number when it is not the bean
    // (0: a new one).
    bool TypedNumberFree(QLineEdit *edit, int kind);
    bool TypedNumberFree(QLineEdit *edit, int kind, int ownId);
    bool TypedNumbersFree();

    virtual bool HasChanges();
    virtual void UpdateButtonCaptions();
    virtual void ShowBean(const TBeanPtr &bean);

    // IBeanEditor
    bool HasOwnLeaveQuestion() override { return false; }
    QString GetLeaveQuestion() override { return {}; }
    int LeaveQuestionKind() override { return 0; }
    bool ConfirmSave() override { return true; }
    bool ValidateInput() override;
    void SaveBean() override {}
    void MarkBeanModified() override;
    void CallOnSaved() override;

    void AfterInit() override;
    void PreviousBtnClick() override;
    void NextBtnClick() override;

    // The save protocol; an exception of SaveBean passes through (the frame
    // stays open and modified). A number box holding a text it cannot take
    // stops it first, with the reason.
    void SaveBeanBtnClick();
    bool NumbersAccepted() override;
    void CloseBeanBtnClick();
    // Every change handler calls it: Modified and the Save button follow HasChanges.
    void CheckModified();
    void MarkBdoField(QWidget *control);
    // 1 normal, 2 highlighted (there is something to save).
    int SaveButtonStyle() const { return m_saveButtonStyle; }
    // A button acting on what is stored (a print button): highlighted while
    // nothing is left to save, plain while the save button is highlighted.
    void FollowSavedState(QPushButton *button);

    // Pages: the fields added after AddPage go onto a new page of a pager
    // that stands where the fields panel stood. Answers the page.
    QWidget *AddPage(const QString &caption);
    QTabWidget *Pager = nullptr;
    // A pager under the fields added so far that takes the editor's spare
    // height (lists of a document that grow with the window): the fields
    // added after AddLowerPage go onto its new page. Answers the page.
    QWidget *AddLowerPage(const QString &caption);
    QTabWidget *LowerPager = nullptr;

    // The fields added until EndGroup stand in a titled box across the
    // page; answers the box.
    QGroupBox *BeginGroup(const QString &caption);
    // The fields added until EndGroup stand in columns side by side;
    // NextColumn starts the next column.
    void BeginColumns();
    void NextColumn();
    void EndGroup();
    // Shows or hides a field together with its caption.
    void SetFieldVisible(QWidget *control, bool visible);
    // A button of the editor in the row of "Zapisz" and "Zamknij", at its
    // left: below the pages, whichever is shown.
    void AddBottomButton(QPushButton *button);
    // A button beside the date field that empties it, shown while the field
    // holds a date; `hint` is its tooltip ("Wyczyść datę").
    QToolButton *AddDateClearButton(QDateEdit *date, const QString &hint);

    // Validation rules, checked in order; the first that fails is shown.
    void AddRule(QWidget *control, std::function<bool()> passes, const QString &message);
    // The control the last failed rule marked (nullptr: none).
    QWidget *ErrorControl() const { return m_errorControl; }

    // Marks the field's label as required (the rule is the editor's own).
    void MarkRequired(QWidget *control);

    // A field that helpers outside the builder bind (the address area):
    // `show` fills the control from the bean, `store` copies it back,
    // `differs` tells a change. Answers the caption's label.
    QLabel *AddCustomField(const QString &caption, QWidget *control, bool required,
                           std::function<void(const TBean &)> show, std::function<void(TBean &)> store,
                           std::function<bool(const TBean &)> differs);

protected:
    // Escape closes the editor as its close button does, asking first when
    // something is not saved.
    void keyPressEvent(QKeyEvent *event) override;
    // For a card that lays out the main panel itself: the base's caption,
    // close buttons and fields hidden, then its column layout deleted.
    void TakeOverMainPanel();
    void SetSaveButtonStyle(int style);
    // A button of the editor plain (1) or highlighted (2), as the save button is styled.
    static void SetEditButtonStyle(QPushButton *button, int style);
    // The transient SavedMessage.
    void AnnounceSaved();
    // Takes the next document number when the number field is empty.
    void TakeNumberIfEmpty();
    virtual TWasteCodePtr NumberingWasteCode() const { return {}; }
    virtual TContrahentPtr NumberingContrahent() const { return {}; }
    virtual QDate NumberingDate() const { return {}; }

    // Field bindings of the screen builder.
    struct TFieldBinding
    {
        QWidget *Control = nullptr;
        std::function<void(const TBean &)> Show;
        std::function<void(TBean &)> Store;
        std::function<bool(const TBean &)> Differs;
    };
    std::vector<TFieldBinding> Fields;
    // A label for a field; required fields are marked.
    QLabel *AddFieldRow(const QString &caption, QWidget *control, bool required);
    void ShowFields(const TBean &bean);
    void StoreFields(TBean &bean);
    void MarkError(QWidget *control);

private:
    void Navigate(int key);

    // Where the fields went before the group or columns being filled.
    struct TFieldTarget
    {
        QWidget *Panel = nullptr;
        QFormLayout *Layout = nullptr;
        QHBoxLayout *Columns = nullptr;
    };
    std::vector<TFieldTarget> m_outerTargets;
    QHBoxLayout *m_columns = nullptr;
    QHBoxLayout *m_buttonsRow = nullptr;

    struct TRule
    {
        QWidget *Control = nullptr;
        std::function<bool()> Passes;
        QString Message;
    };
    std::vector<TRule> m_rules;
    std::vector<std::pair<QLineEdit *, int>> m_typedNumbers;
    // A grid cell's number box may be gone before the next mark.
    QPointer<QWidget> m_errorControl;
    QMetaObject::Connection m_errorWatch;
    int m_saveButtonStyle = 1;
    std::vector<QPushButton *> m_savedStateButtons;
    bool m_filling = false;
};

// The editor of one bean class with the screen builder.
template <typename T> class TBeanEditFrameOf : public TBeanEditFrame
{
public:
    using TBeanEditFrame::TBeanEditFrame;

    // The bean being edited (a copy of ListBean).
    std::shared_ptr<T> Bean() const { return std::static_pointer_cast<T>(CurrentBean); }
    // The list's bean: takes the edited values once they are stored.
    std::shared_ptr<T> ListBean;
    // Stores the bean (the facade's save, in one transaction); may set its id.
    std::function<void(T &)> Store;

    void ShowBean(const TBeanPtr &bean) override
    {
        ListBean = std::static_pointer_cast<T>(bean);
        TBeanEditFrame::ShowBean(bean ? std::make_shared<T>(*ListBean) : nullptr);
        if (bean)
            ShowFields(*CurrentBean);
    }

    bool HasChanges() override
    {
        if (!CurrentBean)
            return false;
        for (const TFieldBinding &field : Fields)
            if (field.Differs(*CurrentBean))
                return true;
        return false;
    }

    void SaveBean() override
    {
        TakeNumberIfEmpty();
        auto edited = std::make_shared<T>(*Bean());
        StoreFields(*edited);
        if (DirectSave)
            StoreBean(*edited);
        // Stored: the list's bean and the editor now hold the saved values.
        *Bean() = *edited;
        if (ListBean)
            *ListBean = *edited;
        Saved = true;
        if (DirectSave) {
            // The store may have set ids and numbers: the inputs show what was stored.
            ShowFields(*CurrentBean);
            AnnounceSaved();
        }
    }

    void MarkBeanModified() override
    {
        TBeanEditFrame::MarkBeanModified();
        if (ListBean)
            ListBean->Modified = true;
    }

protected:
    virtual void StoreBean(T &bean)
    {
        if (Store)
            Store(bean);
    }

public:
    // The screen builder (helpers of an area may build shared parts with it).
    // A text field bound to a QString or TFixedText member.
    template <typename M> QLineEdit *AddTextField(const QString &caption, M T::*member, bool required = false);
    QDoubleSpinBox *AddNumberField(const QString &caption, double T::*member, int decimals);
    QDateEdit *AddDateField(const QString &caption, QDate T::*member, bool required = false);
    QCheckBox *AddFlagField(const QString &caption, bool T::*member);
    // A check box the editor placed itself (a row of flags in a box), bound
    // as AddFlagField binds its own.
    void BindFlagField(QCheckBox *edit, bool T::*member);
    // A whole number stored into `column`, which bounds it beside `minimum`
    // and `maximum`.
    QSpinBox *AddIntegerField(const QString &caption, int T::*member, const TNumberColumn &column, int minimum = 0,
                              int maximum = std::numeric_limits<int>::max());
    // A multi-line text bound to a QString or TFixedText member.
    template <typename M> QPlainTextEdit *AddMemoField(const QString &caption, M T::*member, bool required = false);
    // One choice of several; the member holds the index of the chosen item (-1: none).
    QButtonGroup *AddRadioField(const QString &caption, int T::*member, const QStringList &items);
    // A text made from the bean, shown and never edited.
    QLabel *AddLabelField(const QString &caption, std::function<QString(const T &)> text);
    // A reference chosen in a combo box from `source` (read anew at every
    // showing), optionally after one extra first item that stands for none.
    template <typename R>
    QComboBox *AddReferenceField(const QString &caption, std::shared_ptr<R> T::*member,
                                 std::function<std::vector<std::shared_ptr<R>>()> source,
                                 TFirstItem first = TFirstItem::None, bool required = false);
    // A reference chosen in a chooser frame: `choose` opens it and hands it
    // the function that takes the chosen bean.
    template <typename R>
    TChooserEdit *AddChooserField(const QString &caption, std::shared_ptr<R> T::*member,
                                  std::function<void(std::function<void(std::shared_ptr<R>)>)> choose,
                                  bool required = false);
    // The document's elements in a grid with "Dodaj", "Edytuj" and "Usuń".
    // They are edited in memory by `elementEditor` (opened as child frame
    // `elementFrame`, confirming without storing; nullptr: the frame that
    // number opens) and stored with the document by its Store. Defined in
    // BeanElementsUnit.h.
    template <typename E>
    TElementGrid *AddElementGrid(const QString &caption, std::vector<std::shared_ptr<E>> T::*member,
                                 std::vector<TColumnConfig> columns, TBeanEditFrameOf<E> *elementEditor,
                                 int elementFrame);

    static const T &Of(const TBean &bean) { return static_cast<const T &>(bean); }
    static T &Of(TBean &bean) { return static_cast<T &>(bean); }
};

// Helpers the field templates share (they need the widget classes).
QLineEdit *NewTextEdit(QWidget *parent, int maxLength, const std::function<void()> &changed);
QString TextEditText(const QLineEdit *edit);
void SetTextEditText(QLineEdit *edit, const QString &text);
// The program's number box: whatever is typed stays as typed; a text it
// cannot take as its value is marked with the reason where it was typed, and
// an editor (SaveBeanBtnClick) refuses to save while a box holds one.
QDoubleSpinBox *NewNumberEdit(QWidget *parent, int decimals, const std::function<void()> &changed);
// Why the number box's text cannot be its value (Polish); empty when it can
// and for a spin box not made by NewNumberEdit or NewIntegerEdit.
QString NumberEditRefusal(const QAbstractSpinBox *edit);
// The column the number box stores into: its range is kept within what the
// column holds (a narrower range of the box's own stays), so that a number
// the column cannot hold is refused with the limit ("największa dopuszczalna
// wartość to 2 147 483 647") and never stored overflowed.
void SetNumberColumn(QAbstractSpinBox *edit, const TNumberColumn &column);
// The column the box names; none for a box that names none.
std::optional<TNumberColumn> NumberBoxColumn(const QAbstractSpinBox *edit);
// The first enabled number box within `area` holding a text it cannot take,
// marked with the reason; none when every box takes its text. What stores
// outside an editor's save asks it first.
QAbstractSpinBox *RefusedNumberBox(QWidget *area);
double NumberEditValue(const QDoubleSpinBox *edit);
void SetNumberEditValue(QDoubleSpinBox *edit, double value);
QDateEdit *NewDateEdit(QWidget *parent, const std::function<void()> &changed);
QDate DateEditValue(const QDateEdit *edit);
void SetDateEditValue(QDateEdit *edit, const QDate &value);
QCheckBox *NewFlagEdit(QWidget *parent, const std::function<void()> &changed);
void BindFlagEdit(QCheckBox *edit, const std::function<void()> &changed);
bool FlagEditValue(const QCheckBox *edit);
void SetFlagEditValue(QCheckBox *edit, bool value);
// The program's number box for a whole number (NewNumberEdit's behaviour).
QSpinBox *NewIntegerEdit(QWidget *parent, int minimum, int maximum, const std::function<void()> &changed);
int IntegerEditValue(const QSpinBox *edit);
void SetIntegerEditValue(QSpinBox *edit, int value);
QPlainTextEdit *NewMemoEdit(QWidget *parent, int maxLength, const std::function<void()> &changed);
QString MemoEditText(const QPlainTextEdit *edit);
void SetMemoEditText(QPlainTextEdit *edit, const QString &text);
// The bold caption of a child panel, and its flat close icon (32 x 32) at
// the panel's top right.
QLabel *NewPanelCaption(QWidget *panel, const QString &text);
QPushButton *NewPanelCloseIcon(QWidget *panel, int panelWidth);
// The group box of the radio buttons is the buttons' parent.
QButtonGroup *NewRadioGroup(QWidget *parent, const QStringList &items, const std::function<void()> &changed);
int RadioGroupValue(const QButtonGroup *group);
void SetRadioGroupValue(QButtonGroup *group, int value);
QWidget *RadioGroupBox(const QButtonGroup *group);
// The widgets whose classes this header only declares.
QWidget *AsWidget(QPlainTextEdit *edit);
QWidget *AsWidget(QComboBox *combo);
QLabel *NewValueLabel(QWidget *parent);
void SetLabelText(QLabel *label, const QString &text);
// A reference combo: the items are the names of `beans`, after the extra first item.
QComboBox *NewReferenceCombo(QWidget *parent, const std::function<void()> &changed);
void FillReferenceCombo(QComboBox *combo, TFirstItem first, const TBeanList &beans, int selectedId);
// The list position of the chosen item: -1 for the extra first item, -2 for no choice.
int ReferenceComboPosition(const QComboBox *combo, TFirstItem first);
TChooserEdit *NewChooserEdit(QWidget *parent);
void ShowChosenBean(TChooserEdit *edit, const TBean *bean);
QString RequiredFieldMessage(const QString &caption);

namespace BeanEditDetail {
template <typename M> constexpr int MaxLengthOf()
{
    if constexpr (requires { M::MaxLength; })
        return M::MaxLength;
    else
        return 32767;
}
} // namespace BeanEditDetail

template <typename T>
template <typename M>
QLineEdit *TBeanEditFrameOf<T>::AddTextField(const QString &caption, M T::*member, bool required)
{
    QLineEdit *edit = NewTextEdit(FieldsPanel, BeanEditDetail::MaxLengthOf<M>(), [this] { CheckModified(); });
    AddFieldRow(caption, edit, required);
    Fields.push_back({edit, [edit, member](const TBean &bean) { SetTextEditText(edit, QString(Of(bean).*member)); },
                      [edit, member](TBean &bean) { Of(bean).*member = TextEditText(edit); },
                      [edit, member](const TBean &bean) { return TextEditText(edit) != QString(Of(bean).*member); }});
    if (required)
        AddRule(
            edit, [edit] { return !TextEditText(edit).isEmpty(); }, RequiredFieldMessage(caption));
    return edit;
}

template <typename T>
QDoubleSpinBox *TBeanEditFrameOf<T>::AddNumberField(const QString &caption, double T::*member, int decimals)
{
    QDoubleSpinBox *edit = NewNumberEdit(FieldsPanel, decimals, [this] { CheckModified(); });
    AddFieldRow(caption, edit, false);
    Fields.push_back({edit, [edit, member](const TBean &bean) { SetNumberEditValue(edit, Of(bean).*member); },
                      [edit, member](TBean &bean) { Of(bean).*member = NumberEditValue(edit); },
                      [edit, member, decimals](const TBean &bean) {
                          // The edit holds the value rounded to its decimals.
                          return std::abs(NumberEditValue(edit) - Of(bean).*member) >= 0.5 * std::pow(10.0, -decimals);
                      }});
    return edit;
}

template <typename T>
QDateEdit *TBeanEditFrameOf<T>::AddDateField(const QString &caption, QDate T::*member, bool required)
{
    QDateEdit *edit = NewDateEdit(FieldsPanel, [this] { CheckModified(); });
    AddFieldRow(caption, edit, required);
    Fields.push_back({edit, [edit, member](const TBean &bean) { SetDateEditValue(edit, Of(bean).*member); },
                      [edit, member](TBean &bean) { Of(bean).*member = DateEditValue(edit); },
                      [edit, member](const TBean &bean) { return DateEditValue(edit) != Of(bean).*member; }});
    if (required)
        AddRule(
            edit, [edit] { return DateEditValue(edit).isValid(); }, RequiredFieldMessage(caption));
    return edit;
}

template <typename T> QCheckBox *TBeanEditFrameOf<T>::AddFlagField(const QString &caption, bool T::*member)
{
    QCheckBox *edit = NewFlagEdit(FieldsPanel, [] {});
    AddFieldRow(caption, edit, false);
    BindFlagField(edit, member);
    return edit;
}

template <typename T> void TBeanEditFrameOf<T>::BindFlagField(QCheckBox *edit, bool T::*member)
{
    BindFlagEdit(edit, [this] { CheckModified(); });
    Fields.push_back({edit, [edit, member](const TBean &bean) { SetFlagEditValue(edit, Of(bean).*member); },
                      [edit, member](TBean &bean) { Of(bean).*member = FlagEditValue(edit); },
                      [edit, member](const TBean &bean) { return FlagEditValue(edit) != Of(bean).*member; }});
}

template <typename T>
QSpinBox *TBeanEditFrameOf<T>::AddIntegerField(const QString &caption, int T::*member, const TNumberColumn &column,
                                               int minimum, int maximum)
{
    QSpinBox *edit = NewIntegerEdit(FieldsPanel, minimum, maximum, [this] { CheckModified(); });
    SetNumberColumn(edit, column);
    AddFieldRow(caption, edit, false);
    Fields.push_back({edit, [edit, member](const TBean &bean) { SetIntegerEditValue(edit, Of(bean).*member); },
                      [edit, member](TBean &bean) { Of(bean).*member = IntegerEditValue(edit); },
                      [edit, member](const TBean &bean) { return IntegerEditValue(edit) != Of(bean).*member; }});
    return edit;
}

template <typename T>
template <typename M>
QPlainTextEdit *TBeanEditFrameOf<T>::AddMemoField(const QString &caption, M T::*member, bool required)
{
    QPlainTextEdit *edit = NewMemoEdit(FieldsPanel, BeanEditDetail::MaxLengthOf<M>(), [this] { CheckModified(); });
    AddFieldRow(caption, AsWidget(edit), required);
    Fields.push_back({AsWidget(edit),
                      [edit, member](const TBean &bean) { SetMemoEditText(edit, QString(Of(bean).*member)); },
                      [edit, member](TBean &bean) { Of(bean).*member = MemoEditText(edit); },
                      [edit, member](const TBean &bean) { return MemoEditText(edit) != QString(Of(bean).*member); }});
    if (required)
        AddRule(
            AsWidget(edit), [edit] { return !MemoEditText(edit).isEmpty(); }, RequiredFieldMessage(caption));
    return edit;
}

template <typename T>
QButtonGroup *TBeanEditFrameOf<T>::AddRadioField(const QString &caption, int T::*member, const QStringList &items)
{
    QButtonGroup *group = NewRadioGroup(FieldsPanel, items, [this] { CheckModified(); });
    AddFieldRow(caption, RadioGroupBox(group), false);
    Fields.push_back({RadioGroupBox(group),
                      [group, member](const TBean &bean) { SetRadioGroupValue(group, Of(bean).*member); },
                      [group, member](TBean &bean) { Of(bean).*member = RadioGroupValue(group); },
                      [group, member](const TBean &bean) { return RadioGroupValue(group) != Of(bean).*member; }});
    return group;
}

template <typename T>
QLabel *TBeanEditFrameOf<T>::AddLabelField(const QString &caption, std::function<QString(const T &)> text)
{
    QLabel *label = NewValueLabel(FieldsPanel);
    AddFieldRow(caption, label, false);
    Fields.push_back({label, [label, text](const TBean &bean) { SetLabelText(label, text(Of(bean))); }, [](TBean &) {},
                      [](const TBean &) { return false; }});
    return label;
}

namespace BeanEditDetail {
inline int IdOf(const TBean *bean)
{
    return bean ? bean->Id : 0;
}
} // namespace BeanEditDetail

template <typename T>
template <typename R>
QComboBox *TBeanEditFrameOf<T>::AddReferenceField(const QString &caption, std::shared_ptr<R> T::*member,
                                                  std::function<std::vector<std::shared_ptr<R>>()> source,
                                                  TFirstItem first, bool required)
{
    QComboBox *combo = NewReferenceCombo(FieldsPanel, [this] { CheckModified(); });
    AddFieldRow(caption, AsWidget(combo), required);
    // The list the items were made from, so that an index maps back to its bean.
    auto shown = std::make_shared<std::vector<std::shared_ptr<R>>>();
    // The chosen bean; the member itself while nothing was chosen (-2 keeps
    // a reference that is not in the list).
    auto chosen = [combo, first, shown, member](const T &bean) -> std::shared_ptr<R> {
        const int position = ReferenceComboPosition(combo, first);
        if (position == -2)
            return bean.*member;
        return position >= 0 ? (*shown)[position] : nullptr;
    };
    Fields.push_back({AsWidget(combo),
                      [combo, first, shown, source, member](const TBean &bean) {
                          *shown = source();
                          FillReferenceCombo(combo, first, TBeanList(shown->begin(), shown->end()),
                                             BeanEditDetail::IdOf((Of(bean).*member).get()));
                      },
                      [chosen, member](TBean &bean) { Of(bean).*member = chosen(Of(bean)); },
                      [chosen, member](const TBean &bean) {
                          return BeanEditDetail::IdOf(chosen(Of(bean)).get()) !=
                                 BeanEditDetail::IdOf((Of(bean).*member).get());
                      }});
    if (required)
        AddRule(
            AsWidget(combo), [combo, first] { return ReferenceComboPosition(combo, first) >= 0; },
            RequiredFieldMessage(caption));
    return combo;
}

template <typename T>
template <typename R>
TChooserEdit *TBeanEditFrameOf<T>::AddChooserField(const QString &caption, std::shared_ptr<R> T::*member,
                                                   std::function<void(std::function<void(std::shared_ptr<R>)>)> choose,
                                                   bool required)
{
    TChooserEdit *edit = NewChooserEdit(FieldsPanel);
    AddFieldRow(caption, edit, required);
    auto chosen = std::make_shared<std::shared_ptr<R>>();
    edit->OnChoose = [this, edit, chosen, choose] {
        choose([this, edit, chosen](std::shared_ptr<R> bean) {
            *chosen = std::move(bean);
            ShowChosenBean(edit, chosen->get());
            CheckModified();
        });
    };
    Fields.push_back({edit,
                      [edit, chosen, member](const TBean &bean) {
                          *chosen = Of(bean).*member;
                          ShowChosenBean(edit, chosen->get());
                      },
                      [chosen, member](TBean &bean) { Of(bean).*member = *chosen; },
                      [chosen, member](const TBean &bean) {
                          return BeanEditDetail::IdOf(chosen->get()) != BeanEditDetail::IdOf((Of(bean).*member).get());
                      }});
    if (required)
        AddRule(
            edit, [chosen] { return *chosen != nullptr; }, RequiredFieldMessage(caption));
    return edit;
}
