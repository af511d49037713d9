#pragma once

#include "BeansFees.h"
#include "FeeDataGridUnit.h"

// "Dane do raportu" of the boiler menu (309): the fuel each boiler burnt per
// boiler kind in the year or half-year, in megagrams or in cubic metres by the
// kind, and the fee by the year's rate of the kind.
class TCauldronDataFrame : public TFeeDataGridFrame
{
public:
    enum TColumnIndex { colNo, colCauldron, colKind, colMg, colM3, colFee, colId };

    const TCauldronDataList &DataRows() const { return m_rows; }

protected:
    QList<TColumn> Columns() const override;
    QString Caption() const override;
    void LoadRows() override;
    void ClearRows() override;
    int RowCount() const override { return int(m_rows.size()); }
    QStringList StoredTexts(int row) const override;
    double StoredFee(int row) const override;
    TRowResult Recalculate(int row, const QList<double> &quantities) const override;
    QList<QList<double>> RecountRows() override;
    void StoreRows(const QList<QList<double>> &quantities, const QList<TRowResult> &results) override;
    void StoredRowsKept() override;
    void StoredRowsDropped() override { m_stored.clear(); }
    QString RowName(int row) const override;
    bool CellEditable(int row, int column) const override;

private:
    TCauldronDataList m_rows;
    TCauldronDataList m_stored; // the copies written by the running save
};
