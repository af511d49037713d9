#pragma once

#include "BaseFrameUnit.h"
#include "NumberColumns.h"

#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

// The fee grid of a year or half-year ("Dane do raportu"): one row per source
// and fuel or kind, quantities typed into the editable columns, the row's fee
// and the total following every keystroke. A cell that is not a number is
// refused, never read as 0; a row whose rate the year lacks shows "brak
// stawki" and is saved only after the user agrees. All rows are written in
// one transaction: a failure keeps every stored record as it was.
class TFeeDataGridFrame : public TBaseFrame
{
public:
    struct TColumn
    {
        QString header;
        int width = 100;
        bool editable = false;
        bool right = false;
        int decimals = 3; // of an editable column
        // What an editable column stores into: a whole-number column refuses
        // a number past its limit; a double is bounded by the 15 digits the
        // parser takes.
        TNumberColumn stored = {};
    };
    // What a row's typed quantities give: the texts of the derived columns
    // (by column) and the fee, none when the year has no rate for the row.
    // `missing` names what else the fee lacks ("brak współczynnika"): such a
    // row shows it for the fee and is never stored with a quantity.
    struct TRowResult
    {
        QList<std::pair<int, QString>> derived;
        std::optional<double> fee;
        QString missing;
    };

    QTableWidget *DataGrid = nullptr;
    QLabel *FBilansL = nullptr;
    QLabel *FGateL = nullptr;
    QPushButton *SaveBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *RecountBtn = nullptr;

    void ResetFrame() override;
    void InitFrame() override;
    int SaveButtonStyle() const { return m_saveStyle; }
    // The grid's columns, each editable one with the column it stores into.
    QList<TColumn> GridColumns() const { return Columns(); }

    // The fee as shown: half a grosz goes up, two decimals, decimal comma.
    static QString FeeText(double fee);
    static QString QuantityText(double value, int decimals);

    // Called by the editor of a cell on every keystroke.
    void CellTyped(int row, int column, const QString &text);
    // Called when the editor of a cell is left (Enter, another cell, a button).
    void CellDone(int row, int column);

protected:
    // Column 0 is "Lp."; the last column the hidden record id.
    virtual QList<TColumn> Columns() const = 0;
    virtual QString Caption() const = 0;
    // Loads the rows (the year gate holds) or empties them.
    virtual void LoadRows() = 0;
    virtual void ClearRows() = 0;
    virtual int RowCount() const = 0;
    // Every column's text of the stored row, from column 1.
    virtual QStringList StoredTexts(int row) const = 0;
    virtual double StoredFee(int row) const = 0;
    virtual TRowResult Recalculate(int row, const QList<double> &quantities) const = 0;
    // Replaces the rows by the sums of the register; answers the quantities
    // of each row to type in.
    virtual QList<QList<double>> RecountRows() = 0;
    // Writes every row (inside the one transaction of the save): a row with a
    // quantity above 0 is stored, else its stored record is deleted.
    virtual void StoreRows(const QList<QList<double>> &quantities, const QList<TRowResult> &results) = 0;
    // After the save's transaction: committed (the stored copies become the
    // rows) or rolled back (the rows stay as they were).
    virtual void StoredRowsKept() = 0;
    virtual void StoredRowsDropped() = 0;
    // The row named in the question of a row without a rate.
    virtual QString RowName(int row) const = 0;
    // The value an editable column takes for the one typed (a per cent above
    // 100 is 100); the cell then shows it.
    virtual double Capped(int column, double value) const
    {
        Q_UNUSED(column);
        return value;
    }
    // Why an editable column refuses a number it cannot take (a per cent
    // above 100); empty when it takes it.
    virtual QString Refusal(int column, double value) const
    {
        Q_UNUSED(column);
        Q_UNUSED(value);
        return {};
    }
    // Whether an editable column takes a quantity in this row (a row may
    // measure in one of two columns); an empty cell counts 0.
    virtual bool CellEditable(int row, int column) const
    {
        Q_UNUSED(row);
        Q_UNUSED(column);
        return true;
    }

private:
    void Fill();
    void SaveBtnClick();
    void RecountBtnClick();
    void CellEdited(int row, int column);
    void ShowRow(int row, const QList<std::optional<double>> &typed);
    // The typed quantities of a row; none for a cell that is not a number
    // (`refusal` tells why). An empty cell is 0: the row is cleared.
    QList<std::optional<double>> TypedRow(int row, QString *refusal) const;
    void ShowTotal();
    // The cell's text, also in its line editor.
    void SetEditableText(int row, int column, const QString &text);
    void CheckModified();
    void SetSaveStyle(int style);
    QList<int> EditableColumns() const;
    // Why a parsed number is refused: above the column's limit or by `Refusal`.
    QString ColumnRefusal(int column, double value) const;

    QList<TColumn> m_columns;
    QList<std::optional<double>> m_fees; // per row; none: no rate or not a number
    bool m_filling = false;
    int m_saveStyle = 1;
};
