#pragma once

#include "BdoKpoBaseDBUnit.h"

#include <QString>

class TWorkbookModel;

// The monthly transfer sheets: the corrected masses of the current
// department's KPO or KPOK cards of the period, a row per month and waste code
// (code in column B, month in C), a column per role and status from D on
// (receiver, then sender; received, transported, paper cards) and, for KPOK
// cards, the transfers six columns right of the collections.

// The sheet of those sums on the layout "bdo_kpo_miesiecznie" or
// "bdo_kpok_miesiecznie".
TWorkbookModel MonthlyTransferWorkbook(const TMonthlyTransferSums &sums, bool communal);

// Reads the sums through the KPO or KPOK facade and saves the sheet as .xlsx
// under `fileName`, then tells the user through MainServices().ShowInfo
// whether it was saved. A file that cannot be replaced (also one marked
// read-only) stays as it was. An error reading the sums propagates.
void ExportMonthlyKpoSheet(const QString &fileName);
void ExportMonthlyKpokSheet(const QString &fileName);
