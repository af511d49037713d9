/*
 * Implements two card action panels as templates over the card type: one sends a withdrawal with a
 * typed reason, the other a revision built from the edited mass, waste code and ex data. Showing a
 * card fills the fields, edits recolour the save button, and ValidateInput performs the BDO call
 * through a virtual method of the concrete panel. SaveBean therefore has nothing left to send and
 * ends with a toast. ValidateInput must run once per confirmation, since a second call would send
 * the action again.
 */
#include "BdoCardActionFrames.h"

#include "BdoPlannedCardUnit.h"
#include "BdoScreenUtils.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "FormRows.h"
#include "MainServicesUnit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>

namespace {

bool SameMass(double a, double b)
{
    return std::abs(a - b) < 0.00005;
}

} // namespace

// ================================================================ withdrawal

template <typename T> TBdoWithdrawnFrameOf<T>::TBdoWithdrawnFrameOf()
{
    this->CaptionLabel->setText(QStringLiteral("Wycofanie karty"));
    FComment = NewMemoEdit(this->FieldsPanel, 200, [this] {
        // Something to send once a reason is there.
        this->SetSaveButtonStyle(MemoEditText(FComment).isEmpty() ? 1 : 2);
    });
    FComment->setFixedHeight(80);
    LServiceComment = this->AddFieldRow(QStringLiteral("Podaj powód wycofania karty"), FComment, false);
    this->resize(420, 220);
}

template <typename T> void TBdoWithdrawnFrameOf<T>::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<T>::ShowBean(bean);
    FComment->clear();
    this->SetSaveButtonStyle(1);
    UpdateButtonCaptions();
}

template <typename T> void TBdoWithdrawnFrameOf<T>::UpdateButtonCaptions()
{
    this->SaveBeanBtn->setText(QStringLiteral("Wycofaj"));
    this->CloseBeanBtn->setText(QStringLiteral("Anuluj"));
}

template <typename T> bool TBdoWithdrawnFrameOf<T>::ValidateInput()
{
    // An empty reason stops here, before BDO is contacted; the returned flag of WithdrawInBdo then
    // decides whether the base goes on to save.
    const QString reason = MemoEditText(FComment);
    if (reason.isEmpty()) {
        this->MarkError(FComment);
        MainServices().ShowInfo(QStringLiteral("Należy uzupełnić powód wycofania karty"));
        return false;
    }
    // Withdrawn in BDO here: a refusal keeps the panel open with the reason.
    return WithdrawInBdo(reason);
}

template <typename T> void TBdoWithdrawnFrameOf<T>::SaveBean()
{
    TBeanEditFrameOf<T>::SaveBean();
    if (const QString done = DoneMessage(); !done.isEmpty())
        MainServices().ShowToast(done);
}

// ================================================================ revision

template <typename T> TBdoReviseFrameOf<T>::TBdoReviseFrameOf()
{
    this->CaptionLabel->setText(QStringLiteral("Wystawianie korekty"));
    FMass = NewNumberEdit(this->FieldsPanel, 4, [this] { UpdateSaveButtonStyle(); });
    RefuseNegativeMass(FMass);
    FMass->setSingleStep(1.0);
    this->AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);

    auto *group = new QGroupBox(QStringLiteral("Kod i rodzaj odpadu"), this->FieldsPanel);
    const TWasteCodeInputs inputs = AddWasteCodeInputs(group, QStringLiteral("szukaj..."));
    FSearchWastecode = inputs.Search;
    ChooseWasteCodeBtn = inputs.ChooseBtn;
    FWastecodeL = inputs.Code;
    FIsEx = inputs.IsEx;
    FExDescription = inputs.ExDescription;
    this->FieldsLayout->addRow(group);

    FComment = NewMemoEdit(this->FieldsPanel, 200, [] {});
    FComment->setReadOnly(true);
    FComment->setFixedHeight(60);
    this->AddFieldRow(QStringLiteral("Uwagi"), FComment, false);

    // The lookup field and the chooser button both end in WasteCodeChosen, so ChosenWasteCode, the
    // label and the button colour change together whichever way the code was picked.
    FSearchWastecode->Chosen = [this](const TBeanPtr &code) {
        WasteCodeChosen(std::static_pointer_cast<TWasteCode>(code));
    };
    QObject::connect(ChooseWasteCodeBtn, &QPushButton::clicked, this,
                     [this] { RunButtonHandler([this] { ChooseWasteCodeBtnClick(); }); });
    QObject::connect(FIsEx, &QCheckBox::toggled, this, [this](bool checked) {
        FExDescription->setReadOnly(!checked);
        UpdateSaveButtonStyle();
    });
    QObject::connect(FExDescription, &QLineEdit::textChanged, this, [this] { UpdateSaveButtonStyle(); });
    this->resize(490, 370);
}

template <typename T> void TBdoReviseFrameOf<T>::ResetFrame()
{
    TBeanEditFrameOf<T>::ResetFrame();
    FSearchWastecode->SetBeans(CardWasteCodes());
}

template <typename T> void TBdoReviseFrameOf<T>::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<T>::ShowBean(bean);
    const std::shared_ptr<T> card = this->Bean();
    if (!card)
        return;
    {
        // Blocked so that setting the mass does not recolour the save button while the other
        // fields still hold the values of the card shown before; the closing UpdateSaveButtonStyle
        // call compares the complete set.
        const QSignalBlocker massBlocker(FMass);
        FMass->setValue(card->mass);
    }
    SetFormRowVisible(this->FieldsLayout, FMass, ShowsMass());
    WasteCodeChosen(card->wastecode);
    FIsEx->setChecked(card->is_ex);
    FExDescription->setText(card->ex_description);
    // Set here as well as in the toggled handler, because toggled is not emitted when the check
    // box already has the new state.
    FExDescription->setReadOnly(!card->is_ex);
    SetMemoEditText(FComment, card->comment);
    UpdateButtonCaptions();
    UpdateSaveButtonStyle();
}

template <typename T> void TBdoReviseFrameOf<T>::UpdateButtonCaptions()
{
    this->SaveBeanBtn->setText(QStringLiteral("Koryguj"));
    this->CloseBeanBtn->setText(QStringLiteral("Anuluj"));
}

template <typename T> void TBdoReviseFrameOf<T>::WasteCodeChosen(const TWasteCodePtr &code)
{
    ChosenWasteCode = code;
    FWastecodeL->setText(WasteCodeText(code.get()));
    UpdateSaveButtonStyle();
}

template <typename T> void TBdoReviseFrameOf<T>::ChooseWasteCodeBtnClick()
{
    OpenWasteCodeChooser([this](const TWasteCodePtr &code) { WasteCodeChosen(code); });
}

// Compares the codes by their ids, so another object for the same catalogue entry counts as
// unchanged. Call it only while a card is shown, since the card is read without a check;
// UpdateSaveButtonStyle tests that first.
template <typename T> bool TBdoReviseFrameOf<T>::SameCodeAndMass() const
{
    const std::shared_ptr<T> card = this->Bean();
    return BdoBeanId(ChosenWasteCode.get()) == BdoBeanId(card->wastecode.get()) && SameMass(FMass->value(), card->mass);
}

template <typename T> void TBdoReviseFrameOf<T>::UpdateSaveButtonStyle()
{
    const std::shared_ptr<T> card = this->Bean();
    if (!card)
        return;
    const bool same = SameCodeAndMass() && FIsEx->isChecked() == card->is_ex &&
                      FExDescription->text().trimmed() == card->ex_description.trimmed();
    this->SetSaveButtonStyle(same ? 1 : 2);
}

template <typename T> bool TBdoReviseFrameOf<T>::ValidateInput()
{
    // Only the code and the mass count: a new ex description alone is no revision.
    if (SameCodeAndMass() && !ReviseUnchanged())
        return false;
    const std::shared_ptr<T> card = this->Bean();
    // A separate object carries the typed values and the card's bdo_id, which leaves the card on
    // screen untouched whether BDO accepts the revision or refuses it.
    T revision;
    revision.mass = FMass->value();
    revision.wastecode = ChosenWasteCode;
    revision.is_ex = FIsEx->isChecked();
    revision.bdo_id = card->bdo_id;
    // Text left in the description field is dropped when the ex box is not ticked, so a code
    // without ex is not sent with a description.
    revision.ex_description = revision.is_ex ? FExDescription->text().trimmed() : QString();
    const TActionResult result = ReviseInBdo(revision);
    if (!result.Success && !result.Message.isEmpty())
        MainServices().ShowInfo(result.Message);
    return result.Success;
}

template <typename T> void TBdoReviseFrameOf<T>::SaveBean()
{
    TBeanEditFrameOf<T>::SaveBean();
    MainServices().ShowToast(QStringLiteral("Karta została skorygowana"));
}

// The method bodies live in this source file, so a panel for another card type needs its own
// instantiation here or it will not link.
template class TBdoWithdrawnFrameOf<TBdoKpo>;
template class TBdoWithdrawnFrameOf<TBdoKpok>;
template class TBdoReviseFrameOf<TBdoKpo>;
template class TBdoReviseFrameOf<TBdoKpok>;
