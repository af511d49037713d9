#pragma once

#include "ExportGrid.h"
#include "WorkbookModel.h"

#include <QList>
#include <QString>
#include <functional>
#include <vector>

// One sheet of an export: the grid written into it and where.
struct TExcelExportParameters
{
    const TExportGrid *Grid = nullptr; // not owned
    QString SheetName;
    // Grid columns (from 0, hidden ones counted) whose texts are written as
    // typed values (numbers, logical values, dates); the others as text.
    QList<int> NumericColumns;
    int FirstRow = 0;            // sheet row of the first written grid row (from 1)
    int FirstColumn = 0;         // sheet column of the first written grid column (from 1)
    bool WithHeaderRows = false; // the grid's fixed rows are written too
    // The grid's merged cells are merged in the sheet too (otherwise a merged
    // cell's text repeats in every cell it covers).
    bool KeepMerges = false;
};

// Record i goes to sheet i + 1 of the template.
using TExcelExportParametersList = std::vector<TExcelExportParameters>;

// The questions and messages go through MainServices(): without a main
// window no file is overwritten (the question answers "Nie").
struct TSpreadsheetExportHooks
{
    std::function<bool(const QString &fileName)> OpenFile; // the shell's "open"; OpenInShell when unset
};
TSpreadsheetExportHooks &SpreadsheetExportHooks();

// Writes what the grids show into a workbook made from the named template
// (its layout description; the empty one when the name is empty or unknown)
// and saves it as .xlsx under `fileName`: asks before overwriting an existing
// file, reports a failed save and leaves the old file untouched then, reports
// success (`doneMessage`, the general one when empty), and opens the file
// when asked to. A table too large for a sheet throws ESpreadsheetError
// before anything is written.
void ExportGridsToSpreadsheet(const TExcelExportParametersList &sheets, const QString &fileName,
                              const QString &templateName, bool openAfterExport);
void ExportGridsToSpreadsheetSaying(const TExcelExportParametersList &sheets, const QString &fileName,
                                    const QString &templateName, bool openAfterExport, const QString &doneMessage);
// The same up to the save, without the report of success nor the opening
// (the caller says what was written where); false when nothing was written.
bool WriteGridsToSpreadsheet(const TExcelExportParametersList &sheets, const QString &fileName,
                             const QString &templateName);

// The workbook the export saves: the template filled with the grids.
TWorkbookModel BuildExportWorkbook(const TExcelExportParametersList &sheets, const QString &templateName);
void FillWorkbookFromGrids(TWorkbookModel &model, const TWorkbookLayout &layout,
                           const TExcelExportParametersList &sheets);
