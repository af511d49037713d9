/*
 * Shared helpers for editing BDO links: the permission test, the check of an API key against a
 * company's register number, and the look of the credential fields. The key check is a chain in
 * which each step needs the one before: list the key's places, get a token for the first, fetch
 * that place's company and compare numbers. A step that fails ends the chain early.
 */
#include "BdoLinkUtils.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "UserSessionUnit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QToolButton>

// With nobody logged in the answer is false; an administrator needs no separate company
// permission.
bool MayEditMasterData()
{
    const TUserPtr &user = CurrentUser();
    return user && (user->admin || user->company_permission);
}

TBdoCredentialCheck CheckBdoCredentials(const QString &clientId, const QString &clientSecret,
                                        const QString &ownBdoNumber, const QString &otherCompanyPrefix)
{
    TBdoCredentialCheck check;
    try {
        std::vector<std::shared_ptr<TBdoDepartment>> places;
        BdoAuthBFInstance().GetAccountEups(clientId, clientSecret, places);
        // A key without places returns the result as constructed, with no message set here.
        if (places.empty())
            return check;
        const TBdoDepartmentPtr &first = places.front();
        QString failure;
        const QString token = BdoAuthBFInstance().RequestEupToken(first->eup_id, clientId, clientSecret, &failure);
        if (token.isEmpty()) {
            check.Message = QStringLiteral("Błąd pobierania danych z BDO:") + failure;
            return check;
        }
        check.Company = BdoApiSearchBFInstance().FetchCompany(first->company_id, token);
    } catch (const EBdoRequestError &error) {
        check.Message = error.Message();
        return check;
    }
    // A key whose company BDO does not give back cannot be compared with anything.
    if (!check.Company) {
        check.Message = QStringLiteral("BDO nie zwróciło danych firmy, do której należą dane dostępowe. "
                                       "Dane dostępowe nie zostały zapisane.");
        return check;
    }
    // The comparison is exact, so an empty own number also counts as another company when BDO
    // returns a filled one.
    if (check.Company->registration_number != ownBdoNumber) {
        check.Outcome = TBdoCredentialCheck::OtherCompany;
        // The prefix has to end with the opening bracket, since only the closing one is added:
        // "... (" and 123 give "... (123) ".
        check.Message = otherCompanyPrefix + check.Company->registration_number + QStringLiteral(") ");
        return check;
    }
    check.Outcome = TBdoCredentialCheck::Valid;
    return check;
}

QColor CredentialColour(TCredentialColour colour)
{
    switch (colour) {
    case TCredentialColour::Failed:
        return QColor(255, 128, 128);
    case TCredentialColour::Valid:
        return QColor(128, 255, 128);
    case TCredentialColour::Neutral:
        break;
    }
    // Neutral is read from the application palette on each call, so it follows the palette in
    // force at that moment.
    return QApplication::palette().color(QPalette::Base);
}

void ColourCredentialFields(std::initializer_list<QWidget *> fields, TCredentialColour colour)
{
    for (QWidget *field : fields) {
        // Working on a copy of the field's own palette changes the background and leaves its other
        // colours alone.
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, CredentialColour(colour));
        field->setPalette(palette);
    }
}

TSecretEdit::TSecretEdit(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("FClientSecret"));
    RevealBtn = new QToolButton(this);
    RevealBtn->setObjectName(QStringLiteral("RevealSecretBtn"));
    RevealBtn->setCheckable(true);
    RevealBtn->setToolTip(QStringLiteral("Pokaż Client Secret"));
    layout->addWidget(Edit, 1);
    layout->addWidget(RevealBtn);
    connect(RevealBtn, &QToolButton::toggled, this, [this](bool on) { SetRevealed(on); });
    // A new button is unchecked and emits no signal, so the hidden state and the caption are set
    // by hand.
    SetRevealed(false);
}

void TSecretEdit::SetRevealed(bool revealed)
{
    Edit->setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
    RevealBtn->setText(revealed ? QStringLiteral("Ukryj") : QStringLiteral("Pokaż"));
    // Keeps the button in step when this is called from code. setChecked emits toggled, which
    // enters this method once more with the same value; the states then agree and the recursion
    // stops.
    if (RevealBtn->isChecked() != revealed)
        RevealBtn->setChecked(revealed);
}
