/*
 * Fills the grid of fuel burnt per boiler and boiler kind, works out the fee of each row and saves
 * the result. Each record has one quantity, expend, which the kind's mg flag places in the
 * megagram or the cubic metre column. RecountRows replaces the rows by sums of the recorded use. A
 * save builds copies in m_stored, and m_rows takes them only through StoredRowsKept.
 */
#include "CauldronDataUnit.h"

#include "BeansDictionaries.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"

#include <cmath>

namespace {

// Ties to even, as the grid rounds what it derives.
double CauldronRoundTo(double value, int decimals)
{
    // In the default rounding mode nearbyint takes a tie to the even neighbour: 0.125 at two
    // decimals gives 12.5, then 12, then 0.12.
    const double factor = std::pow(10.0, decimals);
    return std::nearbyint(value * factor) / factor;
}

// A row without a kind counts as cubic metres.
bool InMegagrams(const TCauldronData &data)
{
    return data.kind && data.kind->mg;
}

// The one quantity of a row: megagrams or cubic metres by its kind.
double RowQuantity(const TCauldronData &data, const QList<double> &quantities)
{
    // Index 0 holds megagrams and index 1 cubic metres; value() gives 0 if the list is too short.
    return quantities.value(InMegagrams(data) ? 0 : 1);
}

} // namespace

// The order must match TColumnIndex, by which CellEditable picks its column. Both quantity columns
// show the same database field, expend.
QList<TFeeDataGridFrame::TColumn> TCauldronDataFrame::Columns() const
{
    return {
        {QStringLiteral("Lp."), 40},
        {QStringLiteral("Nazwa"), 180},
        {QStringLiteral("Rodzaj kotła"), 320},
        {QStringLiteral("Paliwo [Mg]"), 120, true, true, 3, DoubleColumn("cauldron_data", "expend")},
        {QStringLiteral("Paliwo [m³]"), 120, true, true, 3, DoubleColumn("cauldron_data", "expend")},
        {QStringLiteral("Opłata [zł]"), 110, false, true},
        {QStringLiteral("Id"), 40},
    };
}

QString TCauldronDataFrame::Caption() const
{
    return QStringLiteral("Lista kotłów wraz z zużyciem paliwa");
}

void TCauldronDataFrame::LoadRows()
{
    SLOWDOWN_PROBE("TCauldronDataFrame::LoadRows");
    const TWorkingContext &context = WorkingContext();
    ConnectedDao().GetCauldronList(*context.CurrentCompany, CachedCauldronList());
    // Recalculate looks the rates up in the cache, so they are loaded together with the rows.
    ConnectedDao().GetCauldronKindFeeList(context.CurrentPeriod, CachedCauldronKindFeeList());
    ConnectedDao().GetCauldronDataList(*context.CurrentCompany, context.CurrentPeriod, context.CurrentSemester, m_rows);
}

void TCauldronDataFrame::ClearRows()
{
    CachedCauldronList().clear();
    m_rows.clear();
}

bool TCauldronDataFrame::CellEditable(int row, int column) const
{
    const bool mg = InMegagrams(*m_rows[std::size_t(row)]);
    return column == (mg ? colMg : colM3);
}

QStringList TCauldronDataFrame::StoredTexts(int row) const
{
    const TCauldronData &data = *m_rows[std::size_t(row)];
    const QString quantity = QuantityText(data.expend, 3);
    const bool mg = InMegagrams(data);
    return {data.cauldron ? data.cauldron->name : QString(),
            data.kind ? data.kind->short_desc : QString(),
            mg ? quantity : QString(),
            mg ? QString() : quantity,
            FeeText(data.fee),
            QString::number(data.Id)};
}

double TCauldronDataFrame::StoredFee(int row) const
{
    return m_rows[std::size_t(row)]->fee;
}

// Without a rate the fee stays unset. In cubic metres a rate of 1500 and a quantity of 2030 give
// 3.045; the small addition lifts it over the tie and the fee is 3.05. In megagrams the product is
// returned unrounded and StoreRows rounds it.
TFeeDataGridFrame::TRowResult TCauldronDataFrame::Recalculate(int row, const QList<double> &quantities) const
{
    const TCauldronData &data = *m_rows[std::size_t(row)];
    const double quantity = RowQuantity(data, quantities);
    TRowResult result;
    const TCauldronKindFeePtr rate = data.kind ? CachedCauldronKindFee(data.kind->Id) : nullptr;
    if (!rate)
        return result;
    // A rate of a kind in cubic metres is per million of them; half a grosz
    // goes up, as the fee is rounded everywhere.
    result.fee =
        InMegagrams(data) ? rate->fee * quantity : std::round((rate->fee * quantity / 1000000 + 1e-6) * 100) / 100;
    return result;
}

QList<QList<double>> TCauldronDataFrame::RecountRows()
{
    const TWorkingContext &context = WorkingContext();
    TCauldronDataList sums;
    // From report scheme 1 on the use is summed for the whole year, below it for the current
    // half-year.
    if (PeriodReportScheme(*context.CurrentPeriod) >= 1)
        ConnectedDao().SumCauldronFuelUsedForYear(*context.CurrentCompany, context.CurrentPeriod, sums);
    else
        ConnectedDao().SumCauldronFuelUsedForSemester(*context.CurrentCompany, context.CurrentPeriod,
                                                      context.CurrentSemester, sums);
    // The quantities are taken before the loop below puts the stored values back into the sums.
    // With 5 stored and 7 recorded in megagrams the result is {7, 0}, while the row keeps 5 to be
    // compared with.
    QList<QList<double>> quantities;
    for (const TCauldronDataPtr &sum : sums)
        quantities << (InMegagrams(*sum) ? QList<double>{sum->expend, 0} : QList<double>{0, sum->expend});
    // The rows keep their stored records: the grid compares what is typed with them.
    for (const TCauldronDataPtr &sum : sums)
        for (const TCauldronDataPtr &data : m_rows)
            if (data->Id != 0 && data->Id == sum->Id) {
                sum->expend = data->expend;
                sum->fee = data->fee;
            }
    m_rows = std::move(sums);
    return quantities;
}

void TCauldronDataFrame::StoreRows(const QList<QList<double>> &quantities, const QList<TRowResult> &results)
{
    m_stored.clear();
    const int semester = WorkingContext().CurrentSemester;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        auto data = std::make_shared<TCauldronData>(*m_rows[std::size_t(row)]);
        data->semester = semester;
        data->expend = RowQuantity(*data, quantities[row]);
        // The addition turns a tie upwards: 0.125 would round to 0.12, but 0.12501 gives 0.13. An
        // unset fee is stored as 0.
        data->fee = CauldronRoundTo(results[row].fee.value_or(0) + 0.00001, 2);
        // A quantity above zero is saved and a stored row without one is deleted. A row that has
        // neither a quantity nor an id is not written, yet it still joins m_stored, so the row
        // numbers stay the same.
        if (data->expend > 0) {
            ConnectedDao().SaveCauldronData(data);
        } else if (data->Id > 0) {
            ConnectedDao().DeleteCauldronData(data);
            // The deleted row stays in the grid as an empty record. With its id at 0 a later save
            // does not delete it again.
            data = std::make_shared<TCauldronData>(*data);
            data->Id = 0;
            data->expend = data->fee = 0;
        }
        m_stored.push_back(data);
    }
}

void TCauldronDataFrame::StoredRowsKept()
{
    // Called once the save has held; until then m_rows still has the records from before it.
    m_rows = std::move(m_stored);
    m_stored.clear();
}

QString TCauldronDataFrame::RowName(int row) const
{
    const TCauldronData &data = *m_rows[std::size_t(row)];
    return (data.cauldron ? data.cauldron->name : QString()) + QStringLiteral(" – ") +
           (data.kind ? data.kind->short_desc : QString());
}
