#include "WorkbookModel.h"

int TSheetModel::ColumnCount() const
{
    int columns = 0;
    for (const auto &row : m_rows)
        columns = std::max(columns, static_cast<int>(row.size()));
    return columns;
}

TModelCell &TSheetModel::At(int row, int column)
{
    if (static_cast<int>(m_rows.size()) < row)
        m_rows.resize(row);
    auto &cells = m_rows[row - 1];
    if (static_cast<int>(cells.size()) < column)
        cells.resize(column);
    return cells[column - 1];
}

void TSheetModel::Reserve(int firstRow, int lastRow, int columns)
{
    if (static_cast<int>(m_rows.size()) < lastRow)
        m_rows.resize(lastRow);
    for (int row = std::max(1, firstRow); row <= lastRow; ++row)
        m_rows[row - 1].reserve(columns);
}

const TModelCell *TSheetModel::Find(int row, int column) const
{
    if (row < 1 || row > RowCount() || column < 1)
        return nullptr;
    const auto &cells = m_rows[row - 1];
    return column <= static_cast<int>(cells.size()) ? &cells[column - 1] : nullptr;
}

double TSheetModel::ColumnWidth(int column) const
{
    if (column >= 1 && column <= static_cast<int>(m_widths.size()))
        return m_widths[column - 1];
    return column >= 1 ? defaultWidth : -1;
}

void TSheetModel::SetColumnWidth(int column, double width)
{
    if (static_cast<int>(m_widths.size()) < column)
        m_widths.resize(column, -1);
    m_widths[column - 1] = width;
}

int TSheetModel::ColumnFormat(int column) const
{
    if (column >= 1 && column <= static_cast<int>(m_columnFormats.size()))
        return m_columnFormats[column - 1];
    return column >= 1 ? defaultFormat : -1;
}

void TSheetModel::SetColumnFormat(int column, int format)
{
    if (static_cast<int>(m_columnFormats.size()) < column)
        m_columnFormats.resize(column, -1);
    m_columnFormats[column - 1] = format;
}

void TSheetModel::Merge(const TCellRange &range)
{
    m_merges.push_back(range);
}

const TCellRange *TSheetModel::MergeAt(int row, int column) const
{
    for (const TCellRange &range : m_merges) {
        if (range.Contains(row, column))
            return &range;
    }
    return nullptr;
}

void TSheetModel::DeleteColumn(int column)
{
    // A merged range losing its first column keeps its caption.
    for (const TCellRange &range : m_merges) {
        if (range.firstColumn == column && range.lastColumn > column) {
            TModelCell anchor = At(range.firstRow, column);
            TModelCell &next = At(range.firstRow, column + 1);
            next.kind = anchor.kind;
            next.number = anchor.number;
            next.text = anchor.text;
        }
    }
    for (auto &cells : m_rows) {
        if (static_cast<int>(cells.size()) >= column)
            cells.erase(cells.begin() + (column - 1));
    }
    if (static_cast<int>(m_widths.size()) >= column)
        m_widths.erase(m_widths.begin() + (column - 1));
    if (static_cast<int>(m_columnFormats.size()) >= column)
        m_columnFormats.erase(m_columnFormats.begin() + (column - 1));
    std::vector<TCellRange> merges;
    for (TCellRange range : m_merges) {
        if (range.lastColumn < column) {
            merges.push_back(range);
            continue;
        }
        if (range.firstColumn > column)
            --range.firstColumn;
        --range.lastColumn;
        if (range.lastColumn >= range.firstColumn &&
            (range.lastColumn > range.firstColumn || range.lastRow > range.firstRow))
            merges.push_back(range);
    }
    m_merges = std::move(merges);
}

int TWorkbookModel::AddFormat(const TCellFormat &format)
{
    for (size_t i = 0; i < m_formats.size(); ++i) {
        if (m_formats[i] == format)
            return static_cast<int>(i);
    }
    m_formats.push_back(format);
    return static_cast<int>(m_formats.size()) - 1;
}

TCellFormat HeaderCellFormat()
{
    TCellFormat format;
    format.bold = true;
    format.align = TCellFormat::TAlign::Center;
    format.verticalCenter = true;
    format.wrap = true;
    format.border = true;
    format.shaded = true;
    return format;
}

TCellFormat DataCellFormat(TColumnFormat format)
{
    TCellFormat result;
    result.border = true;
    result.verticalCenter = true;
    switch (format) {
    case TColumnFormat::General:
        break;
    case TColumnFormat::Text:
        result.align = TCellFormat::TAlign::Left;
        break;
    case TColumnFormat::Center:
        result.align = TCellFormat::TAlign::Center;
        break;
    case TColumnFormat::Ordinal:
        result.align = TCellFormat::TAlign::Center;
        result.numberFormat = QStringLiteral("0");
        break;
    case TColumnFormat::Integer:
        result.align = TCellFormat::TAlign::Right;
        result.numberFormat = QStringLiteral("#,##0");
        break;
    case TColumnFormat::Decimal1:
        result.align = TCellFormat::TAlign::Right;
        result.numberFormat = QStringLiteral("#,##0.0");
        break;
    case TColumnFormat::Mass3:
        result.align = TCellFormat::TAlign::Right;
        result.numberFormat = QStringLiteral("#,##0.000");
        break;
    case TColumnFormat::Mass:
        result.align = TCellFormat::TAlign::Right;
        result.numberFormat = QStringLiteral("#,##0.0000");
        break;
    case TColumnFormat::Date:
        result.align = TCellFormat::TAlign::Center;
        result.numberFormat = QStringLiteral("dd.mm.yyyy");
        break;
    }
    return result;
}

QString NumberFormatFor(const TDetectedValue &value)
{
    if (value.value.kind == TSheetCellKind::Date) {
        if (value.timeOnly)
            return value.hasTime ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm");
        return value.hasTime ? QStringLiteral("dd.mm.yyyy hh:mm") : QStringLiteral("dd.mm.yyyy");
    }
    if (value.value.kind != TSheetCellKind::Number)
        return {};
    QString format = value.grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (value.decimals > 0)
        format += u'.' + QString(value.decimals, u'0');
    return format;
}

TWorkbookModel BuildWorkbookModel(const TWorkbookLayout &layout)
{
    TWorkbookModel model;
    const int header = model.AddFormat(HeaderCellFormat());

    for (const TSheetLayout &sheetLayout : layout.sheets) {
        TSheetModel sheet;
        sheet.name = sheetLayout.name.size() > 31 ? sheetLayout.shortName : sheetLayout.name;
        sheet.printTitle = sheetLayout.title.isEmpty() ? sheetLayout.name : sheetLayout.title;
        sheet.repeatRows = sheetLayout.firstRow - 1;
        const int firstColumn = sheetLayout.firstColumn;
        const int columns = static_cast<int>(sheetLayout.columns.size());
        const int row = 1;
        for (int r = 0; r < sheetLayout.HeaderRows(); ++r) {
            const QStringList &captions = sheetLayout.header[r];
            for (int c = 0; c < captions.size(); ++c) {
                TModelCell &cell = sheet.At(row + r, firstColumn + c);
                cell.format = header;
                if (captions[c] != QLatin1String("<") && captions[c] != QLatin1String("^") && !captions[c].isEmpty()) {
                    cell.kind = TSheetCellKind::Text;
                    cell.text = captions[c];
                }
            }
        }
        for (const TCellRange &merge : sheetLayout.HeaderMerges())
            sheet.Merge({row + merge.firstRow - 1, firstColumn + merge.firstColumn - 1, row + merge.lastRow - 1,
                         firstColumn + merge.lastColumn - 1});
        for (int c = 0; c < columns; ++c) {
            const TColumnLayout &column = sheetLayout.columns[c];
            sheet.SetColumnWidth(firstColumn + c, column.width);
            sheet.SetColumnFormat(firstColumn + c, model.AddFormat(DataCellFormat(column.format)));
        }
        if (sheetLayout.hasOtherColumns) {
            sheet.defaultWidth = sheetLayout.otherColumns.width;
            sheet.defaultFormat = model.AddFormat(DataCellFormat(sheetLayout.otherColumns.format));
        }
        model.sheets.push_back(std::move(sheet));
    }
    return model;
}
