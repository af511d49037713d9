#pragma once

// The workbook side of the transfer-card list imports (BdoSheetImportUnit.h
// of the services): the rows of the first sheet as texts.

#include "BdoSheetImportUnit.h"
#include "SpreadsheetValues.h"

// A cell as the imports read it: a date cell as "yyyy-MM-dd" (with "THH:mm"
// when it holds a time of day), a time cell as "HH:mm", so that typed cells
// read like the texts the sheet's layout asks for; any other cell as its
// text (TCellValue::ToText).
QString ImportCellText(const TCellValue &cell);

// The first sheet's rows from `firstRow` on, `columns` cells each, up to the
// first row without a value. A file that cannot be read raises
// ESpreadsheetError with its message.
std::vector<TSheetRowTexts> ReadSheetImportRows(const QString &fileName, int firstRow, int columns);

// Makes ReadSheetImportRows the services' sheet reader (SheetRowsReader).
void InstallSheetImportReader();
