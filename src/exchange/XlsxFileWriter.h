#pragma once

#include "WorkbookModel.h"

// Writes the workbook as .xlsx with libxlsxwriter. The file is written under a
// temporary name in the target's folder and moved over the target only when
// it is complete, so a failed save leaves an existing file as it was. Throws
// ESpreadsheetError when the file cannot be written.
void SaveWorkbookAsXlsx(const TWorkbookModel &model, const QString &fileName);

// Moves a finished file over the target in one step (replacing it).
bool ReplaceFile(const QString &source, const QString &target);
