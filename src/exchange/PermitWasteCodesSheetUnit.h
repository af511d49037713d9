#pragma once

// The waste codes of a contractor's permit read from a workbook: the first
// sheet, a code a row in column A from row 1 on, up to the first row the
// workbook does not hold.

#include "BeanBase.h"

#include <QString>

class TSpreadsheetReader;

// Answers "ok" with a new permit line (its waste code alone set) per row, in
// row order, or the fault of the first row whose cell is no level-2 code of
// the catalogue written exactly, with `result` empty.
QString ReadPermitWasteCodesFromSheet(TSpreadsheetReader &reader, TDecisionElementList &result);
// The same for a file; a file that is no workbook raises ESpreadsheetError.
QString ReadPermitWasteCodesFromXls(const QString &fileName, TDecisionElementList &result);
