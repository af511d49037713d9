/*
 * Edits one registration number whose stored form is a single text, either the bare number or a
 * vehicle name with the number in parentheses. Loading splits that text between a visible and a
 * hidden edit, and ComposeNumberText joins them again both for storing and for the test for
 * changes, so the name survives an edit of the number.
 */
#include "CarNumberUnit.h"

#include "BeansCompanies.h"
#include "ProgramUtils.h"

#include <QLabel>

TCarNumberFrame::TCarNumberFrame()
{
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Pojazd"));
    FEditNumber = NewTextEdit(FieldsPanel, 25, [this] { CheckModified(); });
    FCarName = NewTextEdit(FieldsPanel, 50, [this] { CheckModified(); });
    const auto differs = [this](const TBean &bean) { return ComposeNumberText() != QString(Of(bean).number); };
    const auto store = [this](TBean &bean) { Of(bean).number = ComposeNumberText(); };
    AddCustomField(
        QStringLiteral("Numer rejestracyjny"), FEditNumber, true,
        [this](const TBean &bean) {
            const QString text = Of(bean).number;
            SetTextEditText(FEditNumber, JoinRegistrationNumbers(text));
            const qsizetype open = text.indexOf(u'(');
            SetTextEditText(FCarName, open >= 0 ? text.left(open) : QString());
        },
        store, differs);
    // The callbacks do nothing because those of the number field already load, store and compare
    // both parts.
    QLabel *nameLabel = AddCustomField(
        QStringLiteral("Nazwa własna"), FCarName, false, [](const TBean &) {}, [](TBean &) {},
        [](const TBean &) { return false; });
    nameLabel->hide();
    FCarName->hide();
    AddRule(
        FEditNumber, [this] { return !TextEditText(FEditNumber).isEmpty(); },
        QStringLiteral("Należy wprowadzić numer rejestracyjny"));
    // A name "A(B" with the number "X" would be stored as "A(B(X)" and load back as "A".
    AddRule(
        FCarName, [this] { return !FCarName->text().contains(u'('); },
        QStringLiteral("W nazwie pojazdu nie można używać nawiasów"));
}

QString TCarNumberFrame::ComposeNumberText() const
{
    const QString name = TextEditText(FCarName);
    const QString number = TextEditText(FEditNumber);
    return name.isEmpty() ? number : name + u'(' + number + u')';
}
