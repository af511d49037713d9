/*
 * Holds a grid as rows of texts and answers the look-ups an export makes on it. Rows may be
 * shorter than the column count, and a read past a row's end gives an empty text. Merges are kept
 * as a plain list and indexed by row on the first look-up, so that a later one tests just the
 * merges that touch its row; a new merge or a changed row count makes the index stale.
 */
#include "ExportGrid.h"

#include <algorithm>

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

void TExportTable::Merge(const TCellRange &range)
{
    m_merges.push_back(range);
    m_indexedRows = -1;
}

TCellRange TExportTable::MergedRange(int row, int column) const
{
    if (m_merges.empty() || row < 0 || row >= RowCount())
        return {row, column, row, column};
    // Comparing row counts catches rows added by AddRow or SetText since the index was made; Merge
    // sets -1, which no row count equals.
    if (m_indexedRows != RowCount()) {
        m_mergesByRow.assign(RowCount(), {});
        for (int i = 0; i < static_cast<int>(m_merges.size()); ++i) {
            const TCellRange &range = m_merges[i];
            // A merge is clipped to the rows that exist: with 5 rows, a range of rows 3 to 9 is
            // listed under 3 and 4.
            for (int r = std::max(0, range.firstRow); r <= std::min(range.lastRow, RowCount() - 1); ++r)
                m_mergesByRow[r].push_back(i);
        }
        m_indexedRows = RowCount();
    }
    for (const int i : m_mergesByRow[row]) {
        if (m_merges[i].Contains(row, column))
            return m_merges[i];
    }
    return {row, column, row, column};
}
