/*
 * Stateless checks and conversions for payment fields: they take the values, and return a date, a
 * verdict, a message or text without changing their arguments.
 */
#include "InvoiceEditorRules.h"

#include "BeansInvoices.h"
#include "ProgramUtils.h"

#include <cmath>

QDate DueDateOfPaymentType(const TInvoicePaymentType *type, const QDate &issue, const QDate &current)
{
    if (!type || type->days <= 0 || !issue.isValid())
        return current;
    return issue.addDays(type->days);
}

bool IsPaidAtOnce(const TInvoicePaymentType &type)
{
    const QString name = type.name.trimmed().toLower();
    return name == QStringLiteral("gotówka") || name == QStringLiteral("kompensata");
}

bool DueDateLeavesPaymentType(const TInvoicePaymentType *type, const QDate &issue, const QDate &due)
{
    // With 14 days and an issue on 1 March, 15 March agrees with the type and 16 March leaves it;
    // an invalid date never does.
    return type && type->days > 0 && issue.isValid() && due.isValid() && issue.daysTo(due) != type->days;
}

QString AmountPaidRefusal(double paid, double gross)
{
    // Whole grosze compared, so a sum held a hair above its cents is not refused.
    if (std::llround(RoundHalfEven(2, paid) * 100) > std::llround(RoundHalfEven(2, gross) * 100))
        return QStringLiteral("Wartość zapłacono nie może być większa od kwoty faktury");
    return {};
}

TAccountParts SplitAccountNumber(const QString &stored)
{
    const QString account = stored.trimmed();
    if (account.isEmpty() || account.front().isDigit())
        return {QString(), account};
    // "PL 12" is cut from index 3 and "PL12" from index 2, both giving "12".
    const qsizetype from = account.size() > 2 && account.at(2) == QLatin1Char(' ') ? 3 : 2;
    return {account.left(2), account.mid(from, 32)};
}

QString JoinAccountNumber(const QString &prefix, const QString &number)
{
    // The outer trim removes the joining blank when either part is empty.
    return (prefix.trimmed() + QLatin1Char(' ') + number.trimmed()).trimmed().left(40);
}
