#pragma once

// The rules an invoice editor applies to its payment fields: the due date a
// payment type gives, the types paid at once, the check of the amount paid
// and the account number split into its prefix and digits.

#include "BeanBase.h"

#include <QDate>
#include <QString>

// The due date of a type with days above 0 counts from the date of issue;
// without such a type (or none) the current due date stays.
QDate DueDateOfPaymentType(const TInvoicePaymentType *type, const QDate &issue, const QDate &current);
// "gotówka" and "kompensata", in any letter case: paid in full on the date of issue.
bool IsPaidAtOnce(const TInvoicePaymentType &type);
// A due date typed away from the type's days: the editor then leaves the type.
bool DueDateLeavesPaymentType(const TInvoicePaymentType *type, const QDate &issue, const QDate &due);
// The refusal of an amount paid above the gross total, both taken to the
// cent; empty when it passes.
QString AmountPaidRefusal(double paid, double gross);

struct TAccountParts
{
    QString prefix; // up to two letters
    QString number; // the digits in their groups
};
// The stored account: two letters, an optional blank and the digits; one
// beginning with a digit is a number without a prefix.
TAccountParts SplitAccountNumber(const QString &stored);
// The prefix, a blank and the number, trimmed, at most 40 characters.
QString JoinAccountNumber(const QString &prefix, const QString &number);
