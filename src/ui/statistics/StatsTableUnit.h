#pragma once

// The table every statistics page shows its figures in: a header, a filter
// row (texts, number ranges from 0 to the column's largest value, yes/no),
// the data rows numbered from 1 and, under them while there are any, the
// "Suma" row with the totals of the summed columns of the rows shown (a total
// of 0 or less leaves its cell empty). A click or the arrow keys choose the
// current row, which a repaint or a filter keeps by the row's key (the bean's
// Id). The export writes the rows shown and the "Suma" row into a template;
// columns of width 0 are left out.

#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "ExportGrid.h"

#include <QList>
#include <functional>
#include <vector>

class QWidget;
class TBeanGrid;

// The waste code of a row (nullptr: none).
using TStatsCodeOf = std::function<const TWasteCode *(const TBean &)>;

// `codeOf` set: column 1 shows the row's waste code and hints at its
// description for the working period.
TBeanGrid *NewStatsGrid(QWidget *parent, TColumnConfigArray columns, TStatsCodeOf codeOf = {});

TColumnConfig StatsNumberFilter(TColumnConfig column, bool summed);
TColumnConfig StatsYesNoFilter(TColumnConfig column);

// A mass in Mg with four decimals, filtered by a number range; `summed`
// puts its total into the "Suma" row.
template <typename T, typename F>
TColumnConfig StatsMassColumn(const QString &caption, int width, F mass, bool summed = true, int decimals = 4)
{
    TColumnConfig column = NumberColumn<T>(caption, width, decimals, mass);
    return StatsNumberFilter(std::move(column), summed);
}
// The waste code of the row, filtered by the text typed into the code's mask.
TColumnConfig StatsWasteCodeColumn(int width, TStatsCodeOf code);
// A permit flag shown as "Tak"/"Nie", filtered by the yes/no editor.
template <typename T, typename F> TColumnConfig StatsFlagColumn(const QString &caption, int width, F flag)
{
    TColumnConfig column = FlagColumn<T>(caption, width, flag);
    return StatsYesNoFilter(std::move(column));
}

// What the export reads of a statistics table: the captions of the last
// header row as its one fixed row, the rows shown and the "Suma" row.
class TStatsGridExport : public TExportGrid
{
public:
    explicit TStatsGridExport(const TBeanGrid &grid) : m_grid(grid) {}

    int ColumnCount() const override;
    bool IsColumnHidden(int column) const override;
    int RowCount() const override;
    int FixedRowCount() const override { return 1; }
    QString DisplayText(int row, int column) const override;

private:
    const TBeanGrid &m_grid;
};

// Widens the last column shown under a header caption that does not fit its
// cell (a caption over columns some of which are out of sight); every fill
// calls it, and a page that hides or shows columns afterwards calls it again.
void FitStatsHeaderCaptions(TBeanGrid &grid);

// A fresh load in the table: the filter row emptied, each row keyed by its
// place in the list unless `keepIds`.
void ShowStatsBeans(TBeanGrid &grid, std::vector<TBean *> beans);
template <typename List> void ShowStatsRows(TBeanGrid &grid, const List &rows, bool keepIds = false)
{
    std::vector<TBean *> beans;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!keepIds)
            rows[i]->Id = int(i);
        beans.push_back(rows[i].get());
    }
    ShowStatsBeans(grid, std::move(beans));
}

// Asks for the file of an export (empty: the user cancelled); tests put
// their own in.
std::function<QString(const QString &suggested)> &StatsExportFileChooser();
// Asks for the JPEG file of a chart the same way.
std::function<QString(const QString &suggested)> &StatsImageFileChooser();

// The "Eksport" of a statistics page: asks for the file, then writes the
// table as one sheet of the template (the overwrite question and the
// messages are the export's own). Nothing happens when the user cancels.
void ExportStatsGrid(const TBeanGrid &grid, const QString &sheetName, const QList<int> &numericColumns, int firstRow,
                     const QString &templateName, bool withHeaderRows = false);

// One table of a page that exports several, each into a sheet of its own.
struct TStatsSheet
{
    const TBeanGrid *Grid = nullptr;
    QString SheetName;
    QList<int> NumericColumns;
    int FirstRow = 2;
    bool WithHeaderRows = false;
};
// The tables as sheets 1, 2, ... of the template, the same way.
void ExportStatsGrids(const std::vector<TStatsSheet> &sheets, const QString &templateName);
