#pragma once

#include "BeansFees.h"
#include "FeeDataGridUnit.h"

// "Dane do raportu" of the vehicle menu (162): the litres each vehicle burnt
// of each of its fuels in the year or half-year, the megagrams and the fee by
// the year's rate of its engine class.
class TMobileDataFrame : public TFeeDataGridFrame
{
public:
    enum TColumnIndex { colNo, colMobile, colRegistration, colFuel, colLitres, colMg, colFee, colId };

    const TMobileDataList &DataRows() const { return m_rows; }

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

private:
    TMobileDataList m_rows;
    TMobileDataList m_stored; // the copies written by the running save
};
