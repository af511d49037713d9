#pragma once

// Amounts written out in Polish words, as a VAT invoice carries its gross
// amount: "tysiąc dwieście trzydzieści cztery złote 56/100".

#include <QString>
#include <QtGlobal>

enum TAmountCurrency : int {
    acZloty = 0,
    acEuro = 1,
};

// The whole amount in words, the currency in the form its last two digits
// call for, and the grosze as a fraction over 100. The amount is rounded
// half up to grosze; a negative amount is written with "minus" in front.
QString AmountInWords(int currency, double amount);
// "zero" for 0; the groups of thousands, millions, milliards and billions.
QString NumberInWords(qint64 value);
// 1..999 in words ("zero" for 0).
QString GroupInWords(int value);
// The form for one, for two to four (but not 12 to 14) and for five and more.
QString PluralForm(const QString &one, const QString &few, const QString &many, qint64 count);
// "złoty", "złote", "złotych" by the last two digits of the whole amount;
// "euro" for the euro; empty for any other currency.
QString CurrencyWord(int lastTwoDigits, int currency);
