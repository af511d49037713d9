/*
 * Turns what grids display into an .xlsx workbook built from a named template layout. Control runs
 * from the two export entry points through WriteGridsToSpreadsheet, which settles overwriting,
 * then BuildExportWorkbook, which loads the layout and has FillWorkbookFromGrids write each grid
 * into the model, and finally the save. The file is touched only after the whole model is built,
 * so a table that does not fit stops the export before saving. Typed columns get their values from
 * the displayed text, and the format cache gives them a number format that can show them. The
 * hooks are the one piece of state kept between exports.
 */
#include "ExcelExportUnit.h"

#include "FileErrors.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"
#include "XlsxFileWriter.h"

#include <QFileInfo>
#include <QHash>

#include <cerrno>

namespace {

// Formats of typed values, made once per base format and kind of value.
class TFormatCache
{
public:
    // The cache holds a reference, so the model must outlive it, and the indexes it returns mean
    // something only in that model.
    explicit TFormatCache(TWorkbookModel &model) : m_model(model) {}

    // The format a typed value takes in a cell of format `base` (-1 for none):
    // the template's number format holds unless it cannot show the value, a
    // date needing a date format and a number one that is not a date's; then
    // the value is shown the way the grid showed it.
    int For(int base, const TDetectedValue &value)
    {
        // The base takes the high 32 bits, the kind starts at bit 16, the decimals fill bits 8 to
        // 15 and the flags bits 0 to 2. Capping the decimals at 255 keeps them from spilling into
        // the kind. A grouped value with 2 decimals thus has 0x204 in its low 16 bits; base -1
        // becomes 0xFFFFFFFF and cannot meet a real index.
        const quint64 key = (static_cast<quint64>(static_cast<quint32>(base)) << 32) |
                            (static_cast<quint64>(value.value.kind) << 16) |
                            (static_cast<quint64>(std::min(value.decimals, 255)) << 8) | (value.grouped ? 4 : 0) |
                            (value.hasTime ? 2 : 0) | (value.timeOnly ? 1 : 0);
        const auto found = m_cache.constFind(key);
        if (found != m_cache.cend())
            return *found;
        // Works on a copy: the template's format stays as it is for other cells, and only the
        // number format differs in the one added.
        TCellFormat format = base >= 0 ? m_model.Formats()[base] : DataCellFormat(TColumnFormat::General);
        const bool ownIsDate = IsDateFormatCode(format.numberFormat);
        const bool fits =
            value.value.kind == TSheetCellKind::Date ? ownIsDate : (!format.numberFormat.isEmpty() && !ownIsDate);
        int index = base;
        if (!fits) {
            format.numberFormat = NumberFormatFor(value);
            index = m_model.AddFormat(format);
        }
        m_cache.insert(key, index);
        return index;
    }

private:
    TWorkbookModel &m_model;
    QHash<quint64, int> m_cache;
};

// A name over 31 characters is first looked up among the layout's sheets, whose short name is used
// as it stands; everything else goes through ValidSheetName.
QString SheetNameFor(const QString &wanted, const TWorkbookLayout &layout)
{
    if (wanted.size() > 31) {
        for (const TSheetLayout &sheet : layout.sheets) {
            if (sheet.name == wanted && !sheet.shortName.isEmpty())
                return sheet.shortName;
        }
    }
    return ValidSheetName(wanted);
}

// Sheet names must differ (letter case ignored) within a workbook.
QString UniqueSheetName(const QString &name, const TWorkbookModel &model, int sheetIndex)
{
    // The sheet being named is left out, so its present name does not count as taken. Sheets still
    // waiting to be filled do count, under their template names.
    auto taken = [&](const QString &candidate) {
        for (int i = 0; i < static_cast<int>(model.sheets.size()); ++i) {
            if (i != sheetIndex && model.sheets[i].name.compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    QString candidate = name;
    for (int n = 2; taken(candidate); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // The name is cut to make room for the suffix: with " (2)" 27 characters of it remain,
        // with " (10)" 26, so the result never exceeds 31.
        candidate = name.left(31 - suffix.size()) + suffix;
    }
    return candidate;
}

// The cell's format must be set before the call, since it is the base the number format is judged
// against. Kinds other than number and date keep that format.
void WriteTyped(TModelCell &cell, const QString &text, TFormatCache &formats)
{
    const TDetectedValue detected = DetectCellValue(text);
    cell.kind = detected.value.kind;
    cell.number = detected.value.number;
    cell.text = detected.value.text;
    if (cell.kind == TSheetCellKind::Number || cell.kind == TSheetCellKind::Date)
        cell.format = formats.For(cell.format, detected);
}

} // namespace

TSpreadsheetExportHooks &SpreadsheetExportHooks()
{
    static TSpreadsheetExportHooks hooks;
    return hooks;
}

void FillWorkbookFromGrids(TWorkbookModel &model, const TWorkbookLayout &layout,
                           const TExcelExportParametersList &sheets)
{
    // The loop below indexes the sheets from 0, so at least one must exist.
    if (model.sheets.empty())
        model.sheets.emplace_back();
    TFormatCache formats(model);
    const int header = model.AddFormat(HeaderCellFormat());
    int active = 0;
    for (int i = 0; i < static_cast<int>(sheets.size()); ++i) {
        const TExcelExportParameters &parameters = sheets[i];
        // Records beyond the model's sheets stay on the last one reached: with 2 sheets, a third
        // record is written to the second sheet at its own position and renames it.
        if (static_cast<int>(model.sheets.size()) >= i + 1)
            active = i;
        TSheetModel &sheet = model.sheets[active];
        sheet.name = UniqueSheetName(SheetNameFor(parameters.SheetName, layout), model, active);
        const TExportGrid *grid = parameters.Grid;
        if (!grid)
            continue;
        const int firstRow = std::max(1, parameters.FirstRow);
        const int firstColumn = std::max(1, parameters.FirstColumn);
        const int fixedRows = std::clamp(grid->FixedRowCount(), 0, grid->RowCount());
        const int writtenRows = grid->RowCount() - (parameters.WithHeaderRows ? 0 : fixedRows);
        int visibleColumns = 0;
        for (int j = 0; j < grid->ColumnCount(); ++j)
            visibleColumns += grid->IsColumnHidden(j) ? 0 : 1;
        // The last row is first + count - 1, so 10 rows from row 5 end at row 14. The sum is made
        // in 64 bits so that it cannot overflow before the comparison.
        if (static_cast<qint64>(firstRow) + writtenRows - 1 > kSheetMaxRow ||
            static_cast<qint64>(firstColumn) + visibleColumns - 1 > kSheetMaxColumn)
            throw ESpreadsheetError(
                QStringLiteral("Tabela nie mieści się w arkuszu %1: arkusz może mieć najwyżej %2 wierszy i %3 kolumn.")
                    .arg(WrapInSelTag(sheet.name))
                    .arg(kSheetMaxRow)
                    .arg(kSheetMaxColumn));
        // The grid's fixed rows go directly above the first data row and need room there: with 2
        // fixed rows, a first row of 3 puts them in rows 1 and 2, while a first row of 2 leaves
        // the template's header in place.
        const bool headerFromGrid = active < static_cast<int>(layout.sheets.size()) &&
                                    layout.sheets[active].headerFromGrid && !parameters.WithHeaderRows &&
                                    firstRow - fixedRows >= 1;
        sheet.Reserve(firstRow, firstRow + writtenRows - 1, firstColumn + visibleColumns - 1);

        // Advances only past visible columns. With grid columns 0, 1, 2 starting at sheet column 1
        // and column 1 hidden, column 0 goes to 1, sheet column 2 is deleted, and column 2 goes to
        // the new sheet column 2. Deletions happen at or right of this position, so columns
        // already recorded stay valid.
        int column = firstColumn;
        // The sheet column of each grid column (0: hidden), for the grid's merged cells.
        std::vector<int> sheetColumns(std::size_t(grid->ColumnCount()), 0);
        for (int j = 0; j < grid->ColumnCount(); ++j) {
            if (grid->IsColumnHidden(j)) {
                sheet.DeleteColumn(column); // the template's column goes, the rest moves left
                continue;
            }
            sheetColumns[std::size_t(j)] = column;
            const bool typed = parameters.NumericColumns.contains(j);
            const int columnFormat = sheet.ColumnFormat(column);
            int row = firstRow;
            for (int l = 0; l < grid->RowCount(); ++l) {
                // The text is taken from the first cell of the merged range, so a range that
                // begins in a hidden column still gives its text to the visible ones.
                const TCellRange range = grid->MergedRange(l, j);
                const QString text = grid->DisplayText(range.firstRow, range.firstColumn);
                const bool fixed = l < fixedRows;
                if (fixed && !parameters.WithHeaderRows) {
                    if (headerFromGrid) {
                        TModelCell &cell = sheet.At(firstRow - fixedRows + l, column);
                        cell =
                            TModelCell{text.isEmpty() ? TSheetCellKind::Empty : TSheetCellKind::Text, 0, text, header};
                    }
                    continue;
                }
                // The row advances only for rows really written, so skipped fixed rows leave no
                // gap.
                TModelCell &cell = sheet.At(row++, column);
                // Settled before the value is written, because WriteTyped starts from this format.
                // The cell's own template format wins over the column's.
                if (fixed)
                    cell.format = header;
                else if (cell.format < 0)
                    cell.format = columnFormat;
                if (typed) {
                    WriteTyped(cell, text, formats);
                } else {
                    // Kind, number and text are all replaced, so nothing of a template value
                    // remains; the format is kept.
                    cell.kind = text.isEmpty() ? TSheetCellKind::Empty : TSheetCellKind::Text;
                    cell.number = 0;
                    cell.text = text;
                }
            }
            ++column;
        }
        // The grid's merged cells among the rows written stay merged.
        const int skippedRows = parameters.WithHeaderRows ? 0 : fixedRows;
        // Runs after all columns are placed, since a merge needs the sheet column of its last grid
        // column as well as its first.
        for (int l = skippedRows; parameters.KeepMerges && l < grid->RowCount(); ++l)
            for (int j = 0; j < grid->ColumnCount(); ++j) {
                const TCellRange range = grid->MergedRange(l, j);
                // Each range is handled once, at its top left cell. One that begins in the skipped
                // fixed rows is therefore never merged.
                if (range.firstRow != l || range.firstColumn != j || (range.lastRow == l && range.lastColumn == j) ||
                    range.lastColumn >= grid->ColumnCount())
                    continue;
                // A hidden first or last column gives 0 and the range stays unmerged. A hidden
                // column in the middle only narrows it: grid columns 0 to 2 without 1 become sheet
                // columns 1 to 2.
                const int first = sheetColumns[std::size_t(j)], last = sheetColumns[std::size_t(range.lastColumn)];
                if (first > 0 && last >= first)
                    sheet.Merge({firstRow + l - skippedRows, first, firstRow + range.lastRow - skippedRows, last});
            }
        if (headerFromGrid) {
            // the template's captions beyond the grid's columns belong to another grid
            for (int r = firstRow - fixedRows; r < firstRow; ++r) {
                for (int c = column; c <= sheet.ColumnCount(); ++c) {
                    if (sheet.Find(r, c))
                        sheet.At(r, c) = TModelCell();
                }
            }
        }
    }
}

TWorkbookModel BuildExportWorkbook(const TExcelExportParametersList &sheets, const QString &templateName)
{
    const TWorkbookLayout layout = LoadWorkbookLayout(templateName);
    TWorkbookModel model = BuildWorkbookModel(layout);
    FillWorkbookFromGrids(model, layout, sheets);
    return model;
}

void ExportGridsToSpreadsheet(const TExcelExportParametersList &sheets, const QString &fileName,
                              const QString &templateName, bool openAfterExport)
{
    ExportGridsToSpreadsheetSaying(sheets, fileName, templateName, openAfterExport, QString());
}

bool WriteGridsToSpreadsheet(const TExcelExportParametersList &sheets, const QString &fileName,
                             const QString &templateName)
{
    SLOWDOWN_PROBE("ExportGridsToSpreadsheet");
    TMainServices &services = MainServices();
    // A folder cannot be overwritten: no question whose "Tak" can only fail.
    if (QFileInfo(fileName).isDir()) {
        services.ShowInfo(QStringLiteral("Nie można zapisać pliku <sel>") + fileName + QStringLiteral("</sel>: ") +
                          SystemErrorReason(EISDIR));
        return false;
    }
    if (QFileInfo::exists(fileName) && services.AskYesNo(QStringLiteral("Plik <sel>") + fileName +
                                                         QStringLiteral("</sel> już istnieje, nadpisać?")) != mrYes)
        return false;
    // Built outside the try block, so an ESpreadsheetError about the table's size reaches the
    // caller instead of being reported as a failed save.
    const TWorkbookModel model = BuildExportWorkbook(sheets, templateName);
    try {
        SaveWorkbookAsXlsx(model, fileName);
    } catch (const std::exception &) {
        services.ShowInfo(
            QStringLiteral("Błąd przy zapisie pliku. Prawdopodobnie jest on otwarty. Dane nie zostały zapisane."));
        return false;
    }
    return true;
}

void ExportGridsToSpreadsheetSaying(const TExcelExportParametersList &sheets, const QString &fileName,
                                    const QString &templateName, bool openAfterExport, const QString &doneMessage)
{
    // On false the user has already been told the reason or has declined the overwrite, so nothing
    // more is said and nothing is opened.
    if (!WriteGridsToSpreadsheet(sheets, fileName, templateName))
        return;
    TMainServices &services = MainServices();
    services.ShowToast(doneMessage.isEmpty() ? QStringLiteral("Eksport zakończony powodzeniem") : doneMessage);
    if (openAfterExport) {
        const TSpreadsheetExportHooks &hooks = SpreadsheetExportHooks();
        if (hooks.OpenFile)
            hooks.OpenFile(fileName);
        else
            OpenInShell(fileName);
    }
}
