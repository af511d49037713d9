/*
 * Builds the grids of the statistics pages, fills them and exports them to a spreadsheet. A page
 * makes its columns with the helpers here, passes them to NewStatsGrid once, and hands over beans
 * through ShowStatsBeans after each load. An export first asks for a file, then wraps each grid in
 * a TStatsGridExport, which reads the captions, shown rows and sum row straight from the grid's
 * model, so the sheet follows the current filter.
 */
#include "StatsTableUnit.h"

#include "BeanGridUnit.h"
#include "BooleanEditLinkUnit.h"
#include "CheckListEditLinkUnit.h"
#include "DocumentsFolder.h"
#include "ExcelExportUnit.h"
#include "GridUtils.h"
#include "NumberFromToEditLinkUnit.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QTableView>
#include <QTextDocument>
#include <memory>

TBeanGrid *NewStatsGrid(QWidget *parent, TColumnConfigArray columns, TStatsCodeOf codeOf)
{
    auto *grid = new TBeanGrid(parent);
    // The captions must be looked at before the columns are moved into the grid below.
    const bool twoLines = std::any_of(columns.begin(), columns.end(),
                                      [](const TColumnConfig &c) { return c.Caption.contains(QLatin1Char('\n')); });
    if (twoLines)
        grid->SetHeaderRows(1, 38);
    grid->SetColumns(std::move(columns));
    UseColumnFilterEditors(*grid);
    grid->CanEditFilterCell = [grid](int column) { return grid->FilterEditorType(column) != edNone; };
    // The editors come from FilterEditLinks() rather than from this grid, so their limits or list
    // are set for the column just before the popup. With a column minimum of 12 the range starts
    // at 0; with -3.5 it starts at -3.5.
    grid->BeforeFilterPopup = [grid](int column, TGridEditLink *link) {
        if (link == static_cast<TGridEditLink *>(FilterEditLinks().NumberFromTo)) {
            // masses start at 0; a balance may fall below
            FilterEditLinks().NumberFromTo->MinValue = std::min(0.0, GridColumnMinimum(*grid, column));
            FilterEditLinks().NumberFromTo->MaxValue = GridColumnMaximum(*grid, column);
        } else if (link == static_cast<TGridEditLink *>(FilterEditLinks().CheckList)) {
            FillFilterCheckList(*grid, column, 0, *FilterEditLinks().CheckList);
        }
    };
    QObject::connect(grid, &TBeanGrid::FilterEdited, grid, [grid](int column, const QString &text) {
        BuildGridFilterFromRow(*grid, column, {}, {}, grid->FilterEditorType, text);
    });
    // A clicked row counts shown rows, so it is turned into the bean's id before it is selected.
    QObject::connect(grid, &TBeanGrid::CellClicked, grid,
                     [grid](int row, int) { grid->Model->SetSelectedId(grid->Model->ShownId(row)); });
    MoveSelectionWithKeys(*grid);
    // The hint is tied to column index 1, so a page that passes codeOf must put its waste code
    // column second. The getter is copied because the hint outlives this call; a bean without a
    // code gets an empty hint.
    if (codeOf)
        grid->Model->CellHint = [codeOf](const TBean &bean, int column) {
            const TWasteCode *code = column == 1 ? codeOf(bean) : nullptr;
            return code ? code->DescriptionForPeriod() : QString();
        };
    return grid;
}

// Works on its own copy of the column, so calls can be nested while a column list is written. The
// editor is fetched through a lambda, only when it is asked for.
TColumnConfig StatsNumberFilter(TColumnConfig column, bool summed)
{
    column.Summed = summed;
    column.SumPositiveOnly = true;
    return column.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().NumberFromTo); });
}

TColumnConfig StatsYesNoFilter(TColumnConfig column)
{
    return column.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().Boolean); });
}

TColumnConfig StatsWasteCodeColumn(int width, TStatsCodeOf code)
{
    TColumnConfig column{QStringLiteral("Kod odpadu"), width, edNormal};
    column.Mask(kWasteCodeFilterMask);
    column.Text = [code](const TBean &bean) {
        const TWasteCode *wastecode = code(bean);
        return wastecode ? QString(wastecode->code) : QString();
    };
    return column;
}

// Widens columns until each caption, wrapped, fits its header cell; it never narrows one, so a
// repeated call with the same captions changes nothing. Empty and rich text captions are skipped.
void FitStatsHeaderCaptions(TBeanGrid &grid)
{
    QFont font = grid.Header->font();
    font.setBold(GridColors().HeaderBold);
    const QFontMetrics metrics(font);
    for (const THeaderCell &cell : grid.Header->VisibleCells()) {
        if (cell.Text.isEmpty() || Qt::mightBeRichText(cell.Text))
            continue;
        int last = -1;
        int width = 0;
        // Hidden columns have width 0 and are left out, since any width would show them and also
        // bring them into the export. For widths 60, 0 and 40 the cell is 100 wide and the third
        // column takes the growth.
        for (int column = cell.Column; column < cell.Column + cell.ColumnSpan; ++column)
            if (grid.ColumnWidth(column) > 0) {
                last = column;
                width += grid.ColumnWidth(column);
            }
        if (last < 0)
            continue;
        // the text's margins as the header draws it
        const int height = cell.RowSpan * grid.Header->RowHeight - 2;
        for (int step = 0; step < 100; ++step) {
            const QRect area(0, 0, width - 6, height);
            const QRect needed = metrics.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, cell.Text);
            if (needed.width() <= area.width() && needed.height() <= area.height())
                break;
            // A word too wide adds just what is missing: 110 needed in an area of 94 adds 16. When
            // only the height is short, 4 is added per step so the text can rewrap, and the loop
            // stops after 100 steps at the latest.
            const int more = std::max(needed.width() - area.width(), 4);
            grid.SetColumnWidth(last, grid.ColumnWidth(last) + more);
            width += more;
        }
    }
}

// The header is fitted after the beans are set, and the strips are updated last, once the column
// widths are final.
void ShowStatsBeans(TBeanGrid &grid, std::vector<TBean *> beans)
{
    ResetFilterRow(grid);
    grid.Model->SetBeans(std::move(beans));
    FitStatsHeaderCaptions(grid);
    grid.UpdateStrips();
}

int TStatsGridExport::ColumnCount() const
{
    return int(m_grid.Model->Columns().size());
}

bool TStatsGridExport::IsColumnHidden(int column) const
{
    return m_grid.ColumnWidth(column) == 0;
}

int TStatsGridExport::RowCount() const
{
    const TBeanGridModel &model = *m_grid.Model;
    return FixedRowCount() + model.ShownCount() + (model.HasSumRow() ? 1 : 0);
}

// With one fixed row, five shown beans and a sum row there are 7 rows: row 0 gives the caption,
// rows 1 to 5 the beans 0 to 4, and row 6 becomes 5, equal to ShownCount, so it gives the sum.
QString TStatsGridExport::DisplayText(int row, int column) const
{
    const TBeanGridModel &model = *m_grid.Model;
    if (row < FixedRowCount())
        return model.Columns()[std::size_t(column)].Caption;
    row -= FixedRowCount();
    return row == model.ShownCount() ? model.SumText(column) : model.CellText(row, column);
}

// Returns a reference to the one stored function, so assigning to it replaces the dialog for later
// exports.
std::function<QString(const QString &)> &StatsExportFileChooser()
{
    static std::function<QString(const QString &)> chooser = [](const QString &suggested) {
        // The export asks before it replaces a file itself.
        return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Eksport"), InDocumentsFolder(suggested),
                                            QStringLiteral("Arkusze (*.xlsx *.xls)"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    return chooser;
}

std::function<QString(const QString &)> &StatsImageFileChooser()
{
    static std::function<QString(const QString &)> chooser = [](const QString &suggested) {
        return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Zapisz"), InDocumentsFolder(suggested),
                                            QStringLiteral("Plik obrazu (*.jpg)"));
    };
    return chooser;
}

void ExportStatsGrid(const TBeanGrid &grid, const QString &sheetName, const QList<int> &numericColumns, int firstRow,
                     const QString &templateName, bool withHeaderRows)
{
    ExportStatsGrids({{&grid, sheetName, numericColumns, firstRow, withHeaderRows}}, templateName);
}

void ExportStatsGrids(const std::vector<TStatsSheet> &sheets, const QString &templateName)
{
    // Only the suggested file name changes, "a.xls" to "a.xlsx"; the template keeps its own name.
    // The replacement expects a template name with the .xls ending. An empty answer means the
    // dialog was cancelled, and nothing is exported.
    const QString file =
        StatsExportFileChooser()(QString(templateName).replace(QStringLiteral(".xls"), QStringLiteral(".xlsx")));
    if (file.isEmpty())
        return;
    // Owns the wrappers while the parameters hold plain pointers to them. Each is allocated
    // separately, so its address stays the same as the vector grows, and the vector must live
    // until the export returns.
    std::vector<std::unique_ptr<TStatsGridExport>> tables;
    TExcelExportParametersList parameters;
    for (const TStatsSheet &sheet : sheets) {
        tables.push_back(std::make_unique<TStatsGridExport>(*sheet.Grid));
        TExcelExportParameters one;
        one.Grid = tables.back().get();
        one.SheetName = sheet.SheetName;
        one.NumericColumns = sheet.NumericColumns;
        one.FirstRow = sheet.FirstRow;
        one.FirstColumn = 1;
        one.WithHeaderRows = sheet.WithHeaderRows;
        parameters.push_back(one);
    }
    ExportGridsToSpreadsheet(parameters, file, templateName, false);
}
