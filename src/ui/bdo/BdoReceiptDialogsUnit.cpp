/*
 * Runs the dialogs in which the receiver of a waste card confirms or rejects it. Two templates
 * hold the shared input handling, and small subclasses for KPO and KPOK supply the matching BDO
 * call through ConfirmInBdo or RejectInBdo. ShowBean fills the fields, edits restyle the save
 * button, and ValidateInput checks the input and then makes the call. SaveBean only marks the
 * dialog as saved and shows a toast, so it counts on ValidateInput having succeeded just before.
 */
#include "BdoReceiptDialogsUnit.h"

#include "BdoApiKpoBFUnit.h"
#include "BdoApiKpokBFUnit.h"
#include "BdoPlannedCardUnit.h"
#include "MainServicesUnit.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>

// ================================================================ confirmation

template <typename T> TBdoAcceptFrameOf<T>::TBdoAcceptFrameOf()
{
    this->CaptionLabel->setText(QStringLiteral("Potwierdź przejęcie"));
    FCorrectedMass = NewNumberEdit(this->FieldsPanel, 4, [this] { UpdateSaveButtonStyle(); });
    RefuseNegativeMass(FCorrectedMass);
    this->AddFieldRow(QStringLiteral("Masa potw. [Mg]"), FCorrectedMass, false);
    FComment = NewMemoEdit(this->FieldsPanel, 255, [this] { UpdateSaveButtonStyle(); });
    FComment->setFixedHeight(80);
    this->AddFieldRow(QStringLiteral("Uwagi"), FComment, false);
    this->resize(420, 260);
}

template <typename T> void TBdoAcceptFrameOf<T>::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<T>::ShowBean(bean);
    if (const std::shared_ptr<T> card = this->Bean()) {
        // Blocked so that filling in the declared mass does not pass for an edit; the button style
        // is set once, at the end.
        const QSignalBlocker blocker(FCorrectedMass);
        FCorrectedMass->setValue(card->mass);
    }
    FComment->clear();
    UpdateButtonCaptions();
    this->SetSaveButtonStyle(2);
}

template <typename T> void TBdoAcceptFrameOf<T>::UpdateButtonCaptions()
{
    this->SaveBeanBtn->setText(QStringLiteral("Potwierdź przejęcie"));
    // Measured after the new caption is set, because the size hint follows the text.
    this->SaveBeanBtn->setMinimumWidth(this->SaveBeanBtn->sizeHint().width() + 16);
    this->CloseBeanBtn->setText(QStringLiteral("Anuluj"));
}

template <typename T> void TBdoAcceptFrameOf<T>::UpdateSaveButtonStyle()
{
    const std::shared_ptr<T> card = this->Bean();
    // Without a card there is no declared mass to compare with, so the style stays as it is.
    if (!card)
        return;
    const bool ready = card->mass - FCorrectedMass->value() < 0.00001 || !MemoEditText(FComment).isEmpty();
    this->SetSaveButtonStyle(ready ? 2 : 1);
}

template <typename T> bool TBdoAcceptFrameOf<T>::ValidateInput()
{
    const std::shared_ptr<T> card = this->Bean();
    if (!card)
        return false;
    // Example for the comment rule below: with 1.2345 declared, 1.2346 differs by 0.0001 and needs
    // a comment, while a rounding difference under 0.00005 does not.
    const double mass = FCorrectedMass->value();
    const QString comment = MemoEditText(FComment);
    if (RequiresMass() && mass == 0) {
        this->MarkError(FCorrectedMass);
        MainServices().ShowInfo(QStringLiteral("Należy podać masę"));
        return false;
    }
    // Spin boxes keep four decimals: any difference there is a change.
    if (ChangedMassNeedsComment() && std::abs(mass - card->mass) >= 0.00005 && comment.isEmpty()) {
        this->MarkError(FComment);
        MainServices().ShowInfo(QStringLiteral("W przypadku zmiany masy należy uzupełnić pole \"Uwagi\""));
        return false;
    }
    // Comes after the local checks, because this call already reaches BDO and cannot serve as a
    // trial run.
    const TActionResult result = ConfirmInBdo(comment, mass);
    if (!result.Success) {
        // A result without a message is refused silently here; the false return alone keeps the
        // dialog open.
        if (!result.Message.isEmpty())
            MainServices().ShowInfo(result.Message);
        return false;
    }
    return true;
}

template <typename T> void TBdoAcceptFrameOf<T>::SaveBean()
{
    // BDO took the answer in the input check and the facade stored the card.
    this->Saved = true;
    MainServices().ShowToast(QStringLiteral("Karta została potwierdzona"));
}

// ================================================================ rejection

template <typename T> TBdoRejectFrameOf<T>::TBdoRejectFrameOf()
{
    this->CaptionLabel->setText(QStringLiteral("Odrzucenie karty"));
    // The style follows the same test as ValidateInput: 1 while the reason is empty, 2 once there
    // is text.
    FComment = NewMemoEdit(this->FieldsPanel, 255,
                           [this] { this->SetSaveButtonStyle(MemoEditText(FComment).isEmpty() ? 1 : 2); });
    FComment->setFixedHeight(80);
    this->AddFieldRow(QStringLiteral("Podaj powód odrzucenia karty"), FComment, false);
    this->resize(420, 220);
}

template <typename T> void TBdoRejectFrameOf<T>::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<T>::ShowBean(bean);
    FComment->clear();
    UpdateButtonCaptions();
    // The reason was just cleared, so the dialog starts in the style of an input that would be
    // refused.
    this->SetSaveButtonStyle(1);
}

template <typename T> void TBdoRejectFrameOf<T>::UpdateButtonCaptions()
{
    this->SaveBeanBtn->setText(QStringLiteral("Odrzuć"));
    this->CloseBeanBtn->setText(QStringLiteral("Anuluj"));
}

template <typename T> bool TBdoRejectFrameOf<T>::ValidateInput()
{
    const QString reason = MemoEditText(FComment);
    if (reason.isEmpty()) {
        this->MarkError(FComment);
        MainServices().ShowInfo(QStringLiteral("Należy uzupełnić powód odrzucenia karty"));
        return false;
    }
    const TActionResult result = RejectInBdo(reason);
    if (!result.Success) {
        if (!result.Message.isEmpty())
            MainServices().ShowInfo(result.Message);
        return false;
    }
    return true;
}

template <typename T> void TBdoRejectFrameOf<T>::SaveBean()
{
    this->Saved = true;
    MainServices().ShowToast(QStringLiteral("Karta została odrzucona"));
}

// ================================================================ the card kinds

TActionResult TBdoKpoAcceptFrame::ConfirmInBdo(const QString &comment, double mass)
{
    return BdoApiKpoBFInstance().ConfirmKpoReceipt(Bean(), comment, mass);
}

TActionResult TBdoKpoRejectFrame::RejectInBdo(const QString &reason)
{
    return BdoApiKpoBFInstance().RejectKpo(Bean(), reason);
}

TActionResult TBdoKpokAcceptFrame::ConfirmInBdo(const QString &comment, double mass)
{
    return BdoApiKpokBFInstance().ConfirmKpokReceipt(Bean(), comment, mass);
}

TActionResult TBdoKpokRejectFrame::RejectInBdo(const QString &reason)
{
    return BdoApiKpokBFInstance().RejectKpok(Bean(), reason);
}

// The template bodies live in this source file, so other units can link only to the kinds
// instantiated here. A further card kind needs its own lines, or its frames fail to link.
template class TBdoAcceptFrameOf<TBdoKpo>;
template class TBdoAcceptFrameOf<TBdoKpok>;
template class TBdoRejectFrameOf<TBdoKpo>;
template class TBdoRejectFrameOf<TBdoKpok>;
