#pragma once

// A bare grid of Qt alone: a QTableView over a table model of decoded rows,
// each cell's text made from its value when the view asks for it. The
// reference of a screen that shows rows: what any list of those rows costs
// to fill and paint, without the program's grid.
#include <QAbstractTableModel>
#include <QImage>
#include <QTableView>
#include <QVariant>
#include <vector>

class TBareGridModel : public QAbstractTableModel
{
public:
    void SetRows(std::vector<std::vector<QVariant>> rows, int columns)
    {
        beginResetModel();
        m_rows = std::move(rows);
        m_columns = columns;
        endResetModel();
    }

    // Every column of the rows shown.
    void SetRows(std::vector<std::vector<QVariant>> rows)
    {
        const int columns = rows.empty() ? 0 : int(rows.front().size());
        SetRows(std::move(rows), columns);
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_columns; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const std::vector<QVariant> &row = m_rows[std::size_t(index.row())];
        const std::size_t column = std::size_t(index.column());
        if (column >= row.size())
            return {};
        const QVariant &value = row[column];
        return value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'f', 4) : value.toString();
    }

    // Every fractional value of the rows added up, each made the text a
    // grid shows first: the totals of a sum row, over every mass column.
    double SumOfFractions() const
    {
        double sum = 0;
        for (int row = 0; row < rowCount(); ++row)
            for (int column = 0; column < m_columns && column < int(m_rows[std::size_t(row)].size()); ++column)
                if (m_rows[std::size_t(row)][std::size_t(column)].typeId() == QMetaType::Double)
                    sum += data(index(row, column), Qt::DisplayRole).toString().toDouble();
        return sum;
    }

    // Every fractional value of the rows added up as it is: the totals of a
    // sum row kept in numbers.
    double SumOfValues() const
    {
        double sum = 0;
        for (const std::vector<QVariant> &row : m_rows)
            for (const QVariant &value : row)
                if (value.typeId() == QMetaType::Double)
                    sum += value.toDouble();
        return sum;
    }

private:
    std::vector<std::vector<QVariant>> m_rows;
    int m_columns = 0;
};

// The view filled with the rows (the first `columns` of each) and painted.
struct TBareGrid
{
    TBareGridModel model;
    QTableView view;

    explicit TBareGrid(const QSize &size)
    {
        view.setModel(&model);
        view.resize(size);
    }

    int Fill(std::vector<std::vector<QVariant>> rows, int columns)
    {
        model.SetRows(std::move(rows), columns);
        return view.grab().toImage().width();
    }
};
