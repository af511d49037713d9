#include "ExportGrid.h"

TExportTable::TExportTable(int columnCount, int fixedRows) : m_fixedRows(fixedRows)
{
    SetColumnCount(columnCount);
}

void TExportTable::SetColumnCount(int count)
{
    m_columnCount = count;
    m_hidden.resize(count, false);
}

void TExportTable::SetColumnHidden(int column, bool hidden)
{
    if (column >= 0 && column < m_columnCount)
        m_hidden[column] = hidden;
}

bool TExportTable::IsColumnHidden(int column) const
{
    return column >= 0 && column < m_columnCount && m_hidden[column];
}

void TExportTable::AddRow(const QStringList &cells)
{
    m_rows.push_back(cells);
}

void TExportTable::SetText(int row, int column, const QString &text)
{
    if (row < 0 || column < 0)
        return;
    if (static_cast<int>(m_rows.size()) <= row)
        m_rows.resize(row + 1);
    QStringList &cells = m_rows[row];
    while (cells.size() <= column)
        cells << QString();
    cells[column] = text;
}

QString TExportTable::DisplayText(int row, int column) const
{
    if (row < 0 || row >= RowCount())
        return {};
    return m_rows[row].value(column);
}

TCellRange TExportTable::MergedRange(int row, int column) const
{
    for (const TCellRange &range : m_merges) {
        if (range.Contains(row, column))
            return range;
    }
    return {row, column, row, column};
}
