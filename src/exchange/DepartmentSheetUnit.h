#pragma once

#include "BeanBase.h"

#include <QString>

class TSpreadsheetReader;
class TWorkbookModel;

// The department workbook of the current company: one sheet "Oddziały", the
// header in row 1 and a department a row from row 2, in 22 columns (short and
// long name, the main-department mark, the address, the area by names, the
// contacts, start and end date, the two electrical-waste flags, the water
// authority, and the dismantling permit's kind, type and issuer).

// The workbook of the departments as given (loaded whole).
TWorkbookModel DepartmentWorkbook(const TDepartmentList &departments);
// Saves it as .xlsx; raises when the save fails (the old file stays).
void SaveDepartmentsSheet(const QString &fileName, const TDepartmentList &departments);
// The departments of the current company the user may see, loaded whole,
// saved as .xlsx; tells the user the outcome and answers whether the file was
// saved (the screen then opens it).
bool ExportDepartmentsToXls(const QString &fileName);

// Reads and checks the first sheet. Answers "ok" with the departments to
// store in row order (a row naming a department of the current company
// updates a loaded copy of it, any other row is a new department), or the
// first fault with its row. Changes nothing.
QString ReadDepartmentsFromSheet(TSpreadsheetReader &reader, TDepartmentList &result);
// Reads, checks and stores the departments of the sheet in one transaction:
// a sheet with a fault, or a failed store, leaves the database as it was.
// Answers the text for the user (the fault, or what was stored from
// `fileLabel`); a failed store raises "Błąd zapisu danych: ...".
QString ImportDepartmentsFromSheet(TSpreadsheetReader &reader, const QString &fileLabel);
// The same for a file (ESpreadsheetError when it is no workbook), shown to
// the user.
void ImportDepartmentsFromXls(const QString &fileName);
