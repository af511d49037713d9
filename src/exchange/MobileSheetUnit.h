#pragma once

// The vehicle workbooks of the vehicle fee menu: the vehicle list (sheet
// "Pojazdy": name, registration number, start and end date, the engine
// class's number and "Tak" under each of the six fuels) and the sheet of
// fuel intakes (date, vehicle, fuel, litres, document). A row a line from
// row 2 up to the first empty row.

#include "BeanBase.h"

#include <QString>
#include <functional>

class TSpreadsheetReader;
class TWorkbookModel;

// The fuels of the sheets, by their column (vehicles) and name (intakes).
const QList<QPair<int, QString>> &MobileSheetFuels();

TWorkbookModel MobileWorkbook(const TMobileList &mobiles);
// Saves the vehicles as .xlsx and tells the user the outcome; the old file
// stays when the save fails.
void ExportMobilesToXls(const QString &fileName, const TMobileList &mobiles);

// The fuel cost sheet "Koszty paliwa": "Firma:" and the company's short name
// in row 1, the period's name in row 2, captions in row 3 and from row 4 an
// entry a row: number, date, vehicle, fuel, document, litres, cost.
TWorkbookModel MobileFuelCostWorkbook(const QString &companyName, const QString &periodName,
                                      const TMobileFuelUsedList &entries);
// Saves the sheet as .xlsx, tells the user the outcome and opens the file; the
// old file stays when the save fails.
void ExportMobileFuelUsedToXls(const QString &fileName, const QString &companyName, const QString &periodName,
                               const TMobileFuelUsedList &entries);

// Reads the vehicles of the first sheet (engine classes from the start-up
// dictionary). Answers "ok" with them in row order, or the first fault with
// its row; changes nothing.
QString ReadMobilesSheet(TSpreadsheetReader &reader, TMobileList &result);

// Reads the intakes of the first sheet; a vehicle is matched by its trimmed
// name or registration number among `mobiles`, and its fuel must be one of
// `fuelsOf` it. Answers "ok" with the entries, or the first fault with its row.
QString ReadMobileFuelUsedSheet(TSpreadsheetReader &reader, const TMobileList &mobiles,
                                const std::function<TMobileFuelList(const TMobilePtr &)> &fuelsOf,
                                TMobileFuelUsedList &result);
