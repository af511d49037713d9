#pragma once

// The sales records of the monthly VAT file JPK_V7M, written from the VAT
// invoices of one month of the current company and period.

#include "BeanBase.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// What the file says of the taxpayer.
struct TJpkTaxpayer
{
    QString nip;
    QString fullName;
    QString email;
    QString taxOfficeCode; // the four digits of the tax office
};

struct TJpkFile
{
    QByteArray text;
    // A summary row of a rate the file has no field for (exempt, 0 %, ...).
    bool otherRates = false;
    // Each invoice left out of the file or written without one of its
    // amounts, with the amounts (Polish text, one line each).
    QStringList leftOut;
};

// A buyer's tax number as the file's row gives it: the number alone and,
// apart, the country of a foreign prefix ("DE 123456789": "DE", "123456789").
struct TBuyerTaxNumber
{
    QString country;
    QString number;
};

// The form of the file in force for a month: JPK_V7M(1) for October 2020 to
// December 2021, (2) for January 2022 to January 2026, (3) from February
// 2026; 0 before October 2020, when there was no such file.
int JpkV7mFormOf(int year, int month);
// Blanks and "-" removed, and a leading "PL" (capitals).
QString CleanTaxNumber(const QString &text);
// Only the prefix of an EU VAT number is a country ("XI" only where the form
// knows it); "brak", "nie dotyczy" and a PESEL are no number (empty), and a
// leading "NIP" is dropped.
TBuyerTaxNumber SplitBuyerTaxNumber(const QString &text, bool northernIreland = true);
// Fixed point with two decimals and ".", rounded to grosze; never an exponent.
// An amount the form cannot hold (14 digits before the point at most), NaN
// or infinity is refused (EAppError).
QString FormatJpkAmount(double value);
// The file of the month's invoices, VAT and margin (with their lines and
// summary rows, in that order), in the form of the month, made at
// `createdUtc`. Each amount goes to its field by its rate and the invoice's
// place of sale; a margin invoice gives its gross value with its procedure's
// mark; a foreign currency is written in złoty at the invoice's rate. An
// invoice sold in another month, in a currency without a rate, or without an
// amount the file has a field for, is left out; those and the amounts
// without a field are named in `leftOut`. A month before October 2020 is
// refused (EAppError).
TJpkFile BuildJpkV7m(const TJpkTaxpayer &taxpayer, int year, int month, const TInvoiceList &invoices,
                     const QDateTime &createdUtc);

class TInvoiceBF
{
public:
    // Writes the file of the month (1-12) of the current period for the
    // current company and answers true once it is on the disk; a month the
    // form does not cover, a company without its tax office (one of the
    // form's list), NIP or e-mail and a file that cannot be written are
    // refused with the reason. What the file leaves out (the month's margin
    // invoices too) is named in a message afterwards.
    bool WriteJpkV7m(const QString &fileName, int month);
};

TInvoiceBF &InvoiceBFInstance();

// The sources of the payment types (cached list 40, in their display order)
// and of the invoice articles of the current company and period (47).
void InstallInvoiceServices();
