#pragma once

#include "BeansFees.h"
#include "FeeDataGridUnit.h"

// "Dane do raportu" of the fuel handling menu (306): the petrol each tank
// handled per technical operation in the year or half-year, in litres and
// megagrams, the efficiency of its vapour recovery and the fee, which falls
// with the efficiency.
class TFeeFuelHandlingDataFrame : public TFeeDataGridFrame
{
public:
    enum TColumnIndex { colNo, colPlace, colKind, colLitres, colMg, colEfficacy, colFee, colId };

    const TFeeFuelHandlingDataList &DataRows() const { return m_rows; }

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
    double Capped(int column, double value) const override;
    QString Refusal(int column, double value) const override;

private:
    TFeeFuelHandlingDataList m_rows;
    TFeeFuelHandlingDataList m_stored; // the copies written by the running save
};
