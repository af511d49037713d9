/*
 * Builds the editor of one permit in its constructor, tying each input to a member of TFeeDecision
 * and adding the rules that must hold before a save. Dates go through AddDateTimeField, because
 * the inputs hold days while the record holds date-times. Store then writes the edited permit to
 * the database.
 */
#include "FeeDecisionUnit.h"

#include "DataDao.h"
#include "DataUnit.h"
#include "ServicesDao.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDateEdit>
#include <QLineEdit>

namespace {

// The day of a stored date-time; none for no date.
QDate DecisionDay(const QDateTime &value)
{
    return value.isValid() ? value.date() : QDate();
}

} // namespace

QDateEdit *TFeeDecisionFrame::AddDateTimeField(const QString &caption, QDateTime TFeeDecision::*member, bool required)
{
    QDateEdit *edit = NewDateEdit(FieldsPanel, [this] { CheckModified(); });
    edit->setFixedWidth(120);
    AddCustomField(
        caption, edit, required,
        [edit, member](const TBean &bean) { SetDateEditValue(edit, DecisionDay(Of(bean).*member)); },
        [edit, member](TBean &bean) {
            // With 5 March 14:30 stored, leaving the 5th keeps 14:30, picking the 6th stores 6
            // March 00:00, and clearing stores a null date-time. The change check compares days as
            // well, so a time of day alone never counts as an edit.
            const QDate day = DateEditValue(edit);
            // A day kept keeps its time of day; a new day starts at midnight.
            if (day != DecisionDay(Of(bean).*member))
                Of(bean).*member = day.isValid() ? day.startOfDay() : QDateTime();
        },
        [edit, member](const TBean &bean) { return DateEditValue(edit) != DecisionDay(Of(bean).*member); });
    if (required)
        AddRule(
            edit, [edit] { return DateEditValue(edit).isValid(); }, RequiredFieldMessage(caption));
    return edit;
}

TFeeDecisionFrame::TFeeDecisionFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Decyzja - emisje"));
    FSign = AddTextField(QStringLiteral("Numer decyzji"), &TFeeDecision::sign, true);
    FSign->setMaxLength(255);
    FOrganization = AddTextField(QStringLiteral("Organ wydający"), &TFeeDecision::organization);
    FOrganization->setMaxLength(255);
    FCreateDate = AddDateTimeField(QStringLiteral("Data wydania"), &TFeeDecision::create_date, true);
    FFromDate = AddDateTimeField(QStringLiteral("Obowiązuje od"), &TFeeDecision::from_date, true);
    FExpireDate = AddDateTimeField(QStringLiteral("Data ważności"), &TFeeDecision::expire_date, false);
    AddDateClearButton(FExpireDate, QStringLiteral("Bez daty ważności"));
    AddRule(
        FExpireDate,
        [this] {
            // A missing day on either side passes here, as the required start date has its own
            // rule. Equal days pass too, so a permit may last a single day.
            const QDate expires = DateEditValue(FExpireDate);
            return !expires.isValid() || !DateEditValue(FFromDate).isValid() || expires >= DateEditValue(FFromDate);
        },
        QStringLiteral("Data ważności nie może być wcześniejsza niż data, od której decyzja obowiązuje"));
    // The kind as stored: 0 integrated, 1 air emission, 2 water law; a new permit has none (-1).
    FKind = AddRadioField(
        QStringLiteral("Rodzaj"), &TFeeDecision::kind,
        {QStringLiteral("zintegrowane"), QStringLiteral("na emisję do powietrza"), QStringLiteral("wodnoprawne")});
    // checkedId is -1 while no button is checked. The rule needs one widget to belong to, so it
    // takes the first button of the group.
    AddRule(
        FKind->buttons().value(0), [this] { return FKind->checkedId() >= 0; },
        QStringLiteral("Należy wybrać rodzaj decyzji"));
    Store = [](TFeeDecision &decision) {
        // The save takes a shared pointer, so it gets a copy; copying back brings whatever the
        // save changed in the record to the editor. If the save throws, the edited permit stays as
        // it was.
        auto stored = std::make_shared<TFeeDecision>(decision);
        ConnectedDao().SaveFeeDecision(stored);
        decision = *stored;
    };
    resize(600, 360);
}
