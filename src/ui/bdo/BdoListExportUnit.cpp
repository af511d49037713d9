/*
 * Copies a list table into a single export sheet, captions first and rows after, and hands it to
 * the spreadsheet writer.
 */
#include "BdoListExportUnit.h"

#include "ExcelExportUnit.h"

void ExportBdoListTable(const TBdoListTable &table, const QString &sheetName, const QList<int> &numericColumns,
                        const QString &fileName, const QString &templateName)
{
    TExportTable grid(int(table.Captions.size()), 1);
    for (int column = 0; column < table.Hidden.size(); ++column)
        grid.SetColumnHidden(column, table.Hidden[column]);
    grid.AddRow(table.Captions);
    for (const QStringList &row : table.Rows)
        grid.AddRow(row);
    TExcelExportParameters sheet;
    // The sheet only points at the grid, so the grid has to outlive the export call below.
    sheet.Grid = &grid;
    sheet.SheetName = sheetName;
    sheet.NumericColumns = numericColumns;
    sheet.FirstRow = 2;
    sheet.FirstColumn = 1;
    sheet.WithHeaderRows = false;
    ExportGridsToSpreadsheet({sheet}, fileName, templateName, false);
}
