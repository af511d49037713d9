#pragma once

#include "SpreadsheetReader.h"

// An .xlsx workbook: its zip parts taken out with minizip (from memory, so any
// file name works on every system) and read with Qt's XML reader.
std::unique_ptr<TSpreadsheetReader> OpenXlsxWorkbook(const QString &fileName);
