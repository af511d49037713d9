#pragma once

#include "SpreadsheetValues.h"

#include <QStringList>
#include <vector>

// What the spreadsheet export needs of a grid on the screen: its columns
// (hidden ones included, with whether each is hidden), its rows (the fixed
// header rows first) and the text each cell shows, and its merged cells. The
// screen grid implements it; TExportTable is a plain one.
class TExportGrid
{
public:
    virtual ~TExportGrid() = default;

    // Every column, hidden ones included.
    virtual int ColumnCount() const = 0;
    // True for a hidden column and for one of width 0: neither is exported.
    virtual bool IsColumnHidden(int column) const = 0;
    // Every row, the fixed (header) rows included.
    virtual int RowCount() const = 0;
    virtual int FixedRowCount() const = 0;
    // The text the grid shows in the cell (rows and columns from 0).
    virtual QString DisplayText(int row, int column) const = 0;
    // The merged range that covers the cell (rows and columns from 0), or the
    // cell alone. The export asks for every cell: the answer must not take a
    // walk over all merges.
    virtual TCellRange MergedRange(int row, int column) const { return {row, column, row, column}; }
};

// A grid held in memory: rows of texts, fixed rows first.
class TExportTable : public TExportGrid
{
public:
    explicit TExportTable(int columnCount = 0, int fixedRows = 0);

    void SetColumnCount(int count);
    void SetFixedRowCount(int count) { m_fixedRows = count; }
    void SetColumnHidden(int column, bool hidden);
    // Appends a row; missing cells are empty.
    void AddRow(const QStringList &cells);
    void SetText(int row, int column, const QString &text);
    // Merges a range (rows and columns from 0); the texts of the covered
    // cells are not used.
    void Merge(const TCellRange &range);

    int ColumnCount() const override { return m_columnCount; }
    bool IsColumnHidden(int column) const override;
    int RowCount() const override { return static_cast<int>(m_rows.size()); }
    int FixedRowCount() const override { return m_fixedRows; }
    QString DisplayText(int row, int column) const override;
    TCellRange MergedRange(int row, int column) const override;

private:
    int m_columnCount = 0;
    int m_fixedRows = 0;
    std::vector<bool> m_hidden;
    std::vector<QStringList> m_rows;
    std::vector<TCellRange> m_merges;
    // The merges covering each row, made on the first look-up after a change.
    mutable std::vector<std::vector<int>> m_mergesByRow;
    mutable int m_indexedRows = -1; // the row count the index was made for
};
