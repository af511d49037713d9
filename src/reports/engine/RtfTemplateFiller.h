#pragma once

#include "ReportDataSet.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// Fills an RTF template of our own with data sets. The template is an
// ordinary RTF document holding placeholders written as plain text:
//
//   <<ds1.name>>               a field of the current row of data set 1
//   <<Format('%2.3f', ds2.mass)>>  any expression of the report language
//   <<FormatMass(ds2.mass)>>   a user function of the printout
//   <<scan ds2>> ... <<endscan>>   the part between, once for each row
//   <<scan ds2 where ds2.kind = '1'>> ... <<endscan>>   once for each row
//                              the condition holds for
//
// Data sets are numbered from 1 in the order given. Values are escaped for
// RTF (braces, backslashes, line breaks, every non-ASCII character as \u).
class TRtfTemplateFiller
{
public:
    // Answers a user function: false when there is no such function.
    using TFunctionCall = std::function<bool(const QString &name, const QVariantList &args, QVariant &result)>;

    // Throws EReportError for a malformed placeholder, an unknown data set
    // or field, or a failing expression.
    static QByteArray Fill(const QByteArray &rtfTemplate, const std::vector<std::shared_ptr<TReportDataSet>> &dataSets,
                           const TFunctionCall &functions = {});
};

// A text as RTF: ASCII as it is with "\", "{" and "}" escaped, line breaks
// as \line, tabs as \tab and any other character as \uN?.
QByteArray RtfEscape(const QString &text);
