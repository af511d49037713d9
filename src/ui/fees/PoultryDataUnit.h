#pragma once

#include "BeansFees.h"
#include "FeeDataGridUnit.h"

// "Dane do raportu" of the poultry menu (311): the places of each kind a farm
// kept and the time in per cent, typed in; the fee by the year's rate of the
// kind, six times as high for a farm lacking its required permit. There is no
// register to recount from.
class TPoultryDataFrame : public TFeeDataGridFrame
{
public:
    enum TColumnIndex { colNo, colFarm, colKind, colPlaces, colTime, colFee, colId };

    void InitFrame() override;
    const TPoultryDataList &DataRows() const { return m_rows; }

protected:
    QList<TColumn> Columns() const override;
    QString Caption() const override;
    void LoadRows() override;
    void ClearRows() override;
    int RowCount() const override { return int(m_rows.size()); }
    QStringList StoredTexts(int row) const override;
    double StoredFee(int row) const override;
    TRowResult Recalculate(int row, const QList<double> &quantities) const override;
    QList<QList<double>> RecountRows() override { return {}; }
    void StoreRows(const QList<QList<double>> &quantities, const QList<TRowResult> &results) override;
    void StoredRowsKept() override;
    void StoredRowsDropped() override { m_stored.clear(); }
    QString RowName(int row) const override;
    QString Refusal(int column, double value) const override;

private:
    TPoultryDataList m_rows;
    TPoultryDataList m_stored; // the copies written by the running save
};
