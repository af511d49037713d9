/*
 * Turns the litres burnt by each vehicle and fuel into megagrams and a fee, for the rows of an
 * editable grid. LoadRows brings the stored records into m_rows; Recalculate works out one row
 * from the typed litres without changing it, and RecountRows takes the litres anew from the fuel
 * register. StoreRows writes copies gathered in m_stored, and StoredRowsKept then makes them the
 * rows, so until then the grid still has the old records to compare with. Quantities, results and
 * m_rows are matched by row number and must keep the same order.
 */
#include "MobileDataUnit.h"

#include "BeansDictionaries.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FeeConventions.h"
#include "ServicesDao.h"

#include <cmath>
#include <optional>

namespace {

// Half up, as the statement's figures are rounded: 300 l of petrol is
// 0,2265 Mg and counts as 0,227. The nudge keeps a tie that the binary
// product lands just below (226,49999...) a tie.
double MobileRoundTo(double value, int decimals)
{
    const double factor = std::pow(10.0, decimals);
    return std::floor(value * factor + 0.5 + 1e-7) / factor;
}

const QString kNoFactor = QStringLiteral("brak współczynnika");

// The fuel's kilograms per litre; none when the catalogue holds no factor.
std::optional<double> FuelFactor(const TMobileData &data)
{
    // Written as a negated comparison so that a factor of 0, a negative one and a NaN all count as
    // none.
    if (!data.fuel || !(data.fuel->conversion > 0))
        return std::nullopt;
    return data.fuel->conversion;
}

} // namespace

QList<TFeeDataGridFrame::TColumn> TMobileDataFrame::Columns() const
{
    // The order must follow TColumnIndex, since Recalculate addresses the megagram cell by colMg.
    // StoredTexts gives its texts in this order too, starting from the vehicle.
    return {
        {QStringLiteral("Lp."), 40},
        {QStringLiteral("Pojazd"), 200},
        {QStringLiteral("Nr rejestracyjny"), 120},
        {QStringLiteral("Rodzaj paliwa"), 220},
        {QStringLiteral("Paliwo [litr / m³]"), 120, true, true, 3, DoubleColumn("mobile_data", "expend")},
        {QStringLiteral("Paliwo [Mg]"), 110, false, true},
        {QStringLiteral("Opłata [zł]"), 110, false, true},
        {QStringLiteral("Id"), 40},
    };
}

QString TMobileDataFrame::Caption() const
{
    return QStringLiteral("Lista pojazdów wraz z zużyciem paliwa");
}

void TMobileDataFrame::LoadRows()
{
    // A current company is needed here: it is dereferenced without a test. The year's rates go to
    // the cached list, where Recalculate looks up its rate.
    const TWorkingContext &context = WorkingContext();
    ReloadCachedList(clkMobiles);
    ConnectedDao().GetMobileFuelFeeList(context.CurrentPeriod, CachedMobileFuelFeeList());
    ConnectedDao().GetMobileDataList(*context.CurrentCompany, context.CurrentPeriod, context.CurrentSemester, m_rows);
}

void TMobileDataFrame::ClearRows()
{
    CachedList<TMobile>(clkMobiles).clear();
    m_rows.clear();
}

QStringList TMobileDataFrame::StoredTexts(int row) const
{
    const TMobileData &data = *m_rows[std::size_t(row)];
    // A record of a fuel without a factor has no megagrams and no fee, not 0.
    const bool noFactor = data.expend > 0 && !FuelFactor(data);
    // Seven texts for eight columns, as the row number is left out. With no litres the missing
    // factor is not reported and the stored figures are shown.
    return {data.mobile ? data.mobile->name.text() : QString(),
            data.mobile ? data.mobile->registration_number.text() : QString(),
            data.fuel ? MobileFuelShownName(data.fuel->Id, data.fuel->description) : QString(),
            QuantityText(data.expend, 3),
            noFactor ? QString() : QuantityText(data.converted, 3),
            noFactor ? kNoFactor : FeeText(data.fee),
            QString::number(data.Id)};
}

double TMobileDataFrame::StoredFee(int row) const
{
    return m_rows[std::size_t(row)]->fee;
}

TFeeDataGridFrame::TRowResult TMobileDataFrame::Recalculate(int row, const QList<double> &quantities) const
{
    const TMobileData &data = *m_rows[std::size_t(row)];
    const double litres = quantities.value(0);
    TRowResult result;
    const std::optional<double> factor = FuelFactor(data);
    if (!factor) {
        result.derived << std::pair{int(colMg), QString()};
        result.missing = kNoFactor;
        return result;
    }
    // The fee is counted from the rounded megagrams: 300 l at 0,755 kg/l gives 0,2265, so the rate
    // is multiplied by 0,227.
    const double mg = MobileRoundTo(litres * *factor / 1000, 3);
    result.derived << std::pair{int(colMg), QuantityText(mg, 3)};
    const TMobileFuelFeePtr rate =
        data.fuel && data.engine ? CachedMobileFuelFee(data.fuel->Id, data.engine->Id) : nullptr;
    // Without a rate the fee stays unset, and StoreRows writes it as 0.
    if (rate)
        result.fee = rate->fee * mg;
    return result;
}

QList<QList<double>> TMobileDataFrame::RecountRows()
{
    const TWorkingContext &context = WorkingContext();
    TMobileDataList sums;
    if (PeriodReportScheme(*context.CurrentPeriod) >= 1)
        ConnectedDao().SumMobileFuelUsedForYear(*context.CurrentCompany, context.CurrentPeriod, sums);
    else
        ConnectedDao().SumMobileFuelUsedForSemester(*context.CurrentCompany, context.CurrentPeriod,
                                                    context.CurrentSemester, sums);
    // The litres are copied out before the loop below overwrites them in the sums with the stored
    // ones.
    QList<QList<double>> quantities;
    for (const TMobileDataPtr &sum : sums)
        quantities << QList<double>{sum->expend};
    // The rows keep their stored records: the grid compares what is typed with them.
    for (const TMobileDataPtr &sum : sums)
        for (const TMobileDataPtr &data : m_rows)
            if (data->Id != 0 && data->Id == sum->Id) {
                sum->expend = data->expend;
                sum->converted = data->converted;
                sum->fee = data->fee;
            }
    m_rows = std::move(sums);
    return quantities;
}

void TMobileDataFrame::StoreRows(const QList<QList<double>> &quantities, const QList<TRowResult> &results)
{
    m_stored.clear();
    const int semester = WorkingContext().CurrentSemester;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        // Works on a copy, so that a save that is dropped leaves m_rows as it was.
        auto data = std::make_shared<TMobileData>(*m_rows[std::size_t(row)]);
        if (quantities[row].value(0) > 0 && !FuelFactor(*data)) {
            // Its fee cannot be counted: the stored record stays as it was.
            m_stored.push_back(data);
            continue;
        }
        data->semester = semester;
        data->expend = quantities[row].value(0);
        // Past the check above a factor can be missing only where there are no litres, so 0 in its
        // place still gives 0 Mg.
        data->converted = MobileRoundTo(data->expend * FuelFactor(*data).value_or(0) / 1000, 3);
        // The addition lifts a fee that falls just short of half a grosz: 1,234995 becomes
        // 1,235005 and is stored as 1,24.
        data->fee = MobileRoundTo(results[row].fee.value_or(0) + 0.00001, 2);
        // Litres above 0 are saved, a stored record without litres is deleted, and a row that has
        // neither is left alone.
        if (data->expend > 0) {
            ConnectedDao().SaveMobileData(data);
        } else if (data->Id > 0) {
            ConnectedDao().DeleteMobileData(data);
            // The cleared row is another copy, so the object handed to the deletion is not
            // altered. Id 0 marks it as not stored, and a later save without litres will not
            // delete it again.
            data = std::make_shared<TMobileData>(*data);
            data->Id = 0;
            data->expend = data->converted = data->fee = 0;
        }
        m_stored.push_back(data);
    }
}

void TMobileDataFrame::StoredRowsKept()
{
    m_rows = std::move(m_stored);
    m_stored.clear();
}

QString TMobileDataFrame::RowName(int row) const
{
    const TMobileData &data = *m_rows[std::size_t(row)];
    return (data.mobile ? data.mobile->name.text() : QString()) + QStringLiteral(" – ") +
           (data.fuel ? data.fuel->description : QString());
}
