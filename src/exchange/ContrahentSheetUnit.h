#pragma once

#include "BeanBase.h"

#include <QString>

class TSpreadsheetReader;
class TWorkbookModel;

// The contractor workbook: sheet 1 the contractors (types from column 25 on),
// sheet 2 their departments, sheet 3 their installations.

// Reads and checks the workbook into new contractors of the current company;
// answers "ok" or the first fault with its sheet row. Stores nothing. A file
// that is no workbook raises ESpreadsheetError.
QString ReadContrahentsFromXls(const QString &fileName, TContrahentList &result);
QString ReadContrahentsFromSheets(TSpreadsheetReader &reader, TContrahentList &result);

// The workbook of the contractors as given (loaded with their departments and
// installations), every value as text.
TWorkbookModel ContrahentWorkbook(const TContrahentList &contrahents);
// Saves it as .xlsx; raises when the save fails (the old file stays).
void SaveContrahentsSheet(const QString &fileName, const TContrahentList &contrahents);
// Saves it and reports through the main window; opens the file when asked to.
void WriteContrahentsToXls(const QString &fileName, const TContrahentList &contrahents, bool openAfterExport);
