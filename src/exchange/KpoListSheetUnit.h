#pragma once

// The transfer-card list's own workbook: the ticked cards of the current
// department and period written in four sheets (the cards, their outside
// carriers, the partial transfers of monthly cards, the electrical-equipment
// lines), a row per card joined by the card's identifier in column A. The
// import reads either layout back: a user exports, fills or corrects the
// rows and imports them. Layouts: 1 the register list, 2 the communal list.

#include "BeanBase.h"

#include <QString>
#include <QStringList>
#include <vector>

class TSpreadsheetReader;
class TWorkbookModel;

constexpr int kKpoSheetRegister = 1;
constexpr int kKpoSheetCommunal = 2;

// The card ids of the list's id lines ("-1,12,15", ...): numbers above 0,
// each once.
std::vector<int> KpoIdsOfLines(const QStringList &lines);

// The workbook of the cards of those ids (others are left out) among the
// live cards of the current department and period, in card date order.
TWorkbookModel KpoListWorkbook(int layout, const std::vector<int> &ids);
// Saves it as .xlsx; the file is replaced only once the new one is whole.
void SaveKpoListSheet(const QString &fileName, int layout, const std::vector<int> &ids);
// The export of the list's button: saves, tells the user why nothing was
// written, answers whether the file was.
bool ExportKpoListToXls(const QString &fileName, int layout, const QStringList &idLines);

// A card read from the workbook, not stored yet.
struct TImportedKpo
{
    int row = 0;     // its row on the first sheet
    int sheetId = 0; // column A
    TKeoElementPtr entry;
    bool needsNewCard = false; // no register card of its waste code yet
};

struct TKpoSheetImport
{
    std::vector<TImportedKpo> cards;
    TContrahentList newContrahents;
    TContrahentList grownContrahents; // stored ones given a new department
};

// Reads and checks a layout into unsaved cards of the current department
// and period. Answers the first fault (then `result` is empty) or an empty
// text. Changes nothing. The register layout makes the register cards it
// lacks; a communal card must find its commune's register card.
QString ReadKpoListSheet(TSpreadsheetReader &reader, TKpoSheetImport &result, int layout = kKpoSheetRegister);
// Drops what was read: the departments it gave stored contractors go too.
void DiscardKpoSheetImport(TKpoSheetImport &import);
// Which imported cards a live card of the department and period already is
// (same kind, number, date, month and contractor), or an earlier row of the
// sheet: true at their places.
std::vector<bool> DuplicateImportedKpos(const TKpoSheetImport &import);
QStringList DuplicateImportedKpoNumbers(const TKpoSheetImport &import);
// Stores the cards in one write: with `skipDuplicates` the duplicates are
// passed over, else there must be none. Answers the report for the user.
QString StoreKpoSheetImport(TKpoSheetImport &import, bool skipDuplicates, const QString &fileLabel);
// The import of the list's button: reads, asks about duplicates, stores and
// tells the user.
void ImportKpoListFromXls(const QString &fileName, int layout);
