#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

// Number and text formats of the report templates. They follow the Delphi
// conventions the printouts were drawn with (Format and FormatFloat patterns)
// and always write numbers the Polish way: decimal comma, a no-break space
// between thousands. Rounding is half away from zero on the decimal value the
// number prints as, so 1.005 with two decimals gives 1,01.

// The text a value prints as when no format is given: integers as they are,
// fractions with up to 15 significant digits, dates as dd.MM.yyyy.
QString ReportDisplayText(const QVariant &value);

// Delphi's Format: "%[index:][-][width][.precision]type" with the types
// d, u, e, f, g, n, m, s and x, "*" for a width or precision taken from the
// arguments and "%%" for a percent sign. Throws EReportError for an unknown
// type, a missing argument or an argument the type cannot take.
QString DelphiFormat(const QString &format, const QVariantList &args);

// Delphi's FormatFloat: up to three sections ("positive;negative;zero") of
// "0" and "#" digit places, "." for the decimal comma, "," for thousands
// grouping, "E+"/"E-" exponents and quoted literals.
QString FormatFloat(const QString &pattern, double value);

// True when the value is a number (integer or floating) rather than text.
bool IsNumericValue(const QVariant &value);
// The value as a number; text is read with a comma or a point as the decimal
// sign. Throws EReportError when it is not a number.
double NumericValue(const QVariant &value);
