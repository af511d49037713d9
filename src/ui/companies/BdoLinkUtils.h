#pragma once

// What the BDO linking screens and the BDO settings page share: the right to
// change master data, the check of a user's API key against BDO, the colours
// of the key's fields and the masked secret field.

#include "BeanBase.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <initializer_list>

class QLineEdit;
class QToolButton;

// The logged-in user may change companies, departments and contractors (the
// company permission, or an administrator).
bool MayEditMasterData();

// The outcome of checking an API key against BDO.
struct TBdoCredentialCheck
{
    enum TOutcome { Failed, OtherCompany, Valid };
    TOutcome Outcome = Failed;
    // The BDO company the key belongs to (OtherCompany, Valid).
    TBdoCompanyPtr Company;
    // What the user is told (empty: nothing, the red fields say it).
    QString Message;
};

// The places of business of the key, a token for the first of them and the
// BDO company of that place; the company's registration number must be
// `ownBdoNumber` (exactly), else the outcome is OtherCompany with
// `otherCompanyPrefix` + its number + ") ". BDO failures (a refused key, a
// time-out, an error answer) and BDO answering no company are failures with
// their reason.
TBdoCredentialCheck CheckBdoCredentials(const QString &clientId, const QString &clientSecret,
                                        const QString &ownBdoNumber, const QString &otherCompanyPrefix);

// The colours of the key's fields: after a failed check, after a valid one,
// and the window colour (shown or edited).
enum class TCredentialColour { Neutral, Failed, Valid };
void ColourCredentialFields(std::initializer_list<QWidget *> fields, TCredentialColour colour);
QColor CredentialColour(TCredentialColour colour);

// A secret typed like a password: shown masked, revealed while the button
// beside it is down. Its text is never written to the log.
class TSecretEdit : public QWidget
{
public:
    explicit TSecretEdit(QWidget *parent);
    QLineEdit *Edit = nullptr;
    QToolButton *RevealBtn = nullptr;
    void SetRevealed(bool revealed);
};
