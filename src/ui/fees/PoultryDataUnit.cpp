/*
 * Turns the number of places and the percentage of time into a fee for each farm and kind, and
 * keeps the result per semester. LoadRows fills m_rows, and the grid's texts and stored fees are
 * read from there, while typed quantities pass through Recalculate to give a new fee. Both ways
 * end in PoultryFee, so a shown fee and a recalculated one follow the same rate and permit rule. A
 * save works on copies in m_stored, which take the place of m_rows only when StoredRowsKept is
 * called.
 */
#include "PoultryDataUnit.h"

#include "DataDao.h"
#include "DataUnit.h"
#include "ServicesDao.h"

#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Ties to even, as the grid rounds what it derives.
double PoultryRoundTo(double value, int decimals)
{
    // With two decimals, 10.125 becomes 1012.5 and rounds to 1012, giving 10.12; a tie goes to the
    // even neighbour in the default rounding mode.
    const double factor = std::pow(10.0, decimals);
    return std::nearbyint(value * factor) / factor;
}

// A farm that needs a permit and has none pays six times the fee.
double PoultryFee(const TPoultryData &data, double places, double time)
{
    // The lookup gets the kind's id and no period. A row without a kind is treated like one
    // without a rate.
    const TPoultryKindFeePtr rate = data.kind ? ConnectedDao().FindPoultryKindFee(data.kind->Id) : nullptr;
    // -1 marks a missing rate and keeps it apart from a real fee of 0.
    if (!rate)
        return -1;
    // The rate is per 100 places for the full time: a rate of 40 with 250 places and 50 % gives 40
    // * 2.5 * 0.5 = 50, or 300 when the permit is lacking.
    double fee = rate->fee * (places / 100) * (time / 100);
    if (data.poultry && data.poultry->decision_required && data.poultry->no_decision)
        fee *= 6;
    return fee;
}

} // namespace

void TPoultryDataFrame::InitFrame()
{
    TFeeDataGridFrame::InitFrame();
    // RecountRows yields an empty list here, so the inherited button is hidden.
    RecountBtn->hide();
}

QList<TFeeDataGridFrame::TColumn> TPoultryDataFrame::Columns() const
{
    // The order must match TColumnIndex, since Refusal compares against colTime. Places come
    // before time, and Recalculate and StoreRows read the quantities in that order, at 0 and 1.
    return {
        {QStringLiteral("Lp."), 40},
        {QStringLiteral("Nazwa"), 180},
        {QStringLiteral("System chowu lub hodowli drobiu"), 380},
        {QStringLiteral("Liczba stanowisk"), 120, true, true, 0, IntegerColumn("fee_poultry_data", "roost_count")},
        {QStringLiteral("Czas utrzymywania"), 120, true, true, 2, DoubleColumn("fee_poultry_data", "breed_time")},
        {QStringLiteral("Opłata [zł]"), 110, false, true},
        {QStringLiteral("Id"), 40},
    };
}

QString TPoultryDataFrame::Caption() const
{
    return QStringLiteral("Lista miejsc chowu lub hodowli drobiu");
}

void TPoultryDataFrame::LoadRows()
{
    // The company is dereferenced below without a check, so one must be chosen before the rows are
    // loaded.
    const TWorkingContext &context = WorkingContext();
    // The kind dictionary first: the rows take their kinds from it.
    TPoultryKindList kinds;
    ConnectedDao().GetPoultryKinds(kinds);
    TPoultryList farms;
    ConnectedDao().GetPoultryList(*context.CurrentCompany, farms);
    TPoultryKindFeeList rates;
    ConnectedDao().GetPoultryKindFees(context.CurrentPeriod, rates);
    ConnectedDao().GetPoultryData(*context.CurrentCompany, context.CurrentPeriod, context.CurrentSemester, m_rows);
}

void TPoultryDataFrame::ClearRows()
{
    m_rows.clear();
}

QString TPoultryDataFrame::Refusal(int column, double value) const
{
    // A time above 100 % is a slip of the keys: refused, not taken as 100.
    return column == colTime && value > 100
               ? QStringLiteral("Pole <sel>Czas utrzymywania</sel> nie może przekraczać 100")
               : QString();
}

QStringList TPoultryDataFrame::StoredTexts(int row) const
{
    const TPoultryData &data = *m_rows[std::size_t(row)];
    // The texts start at the farm's name: "Lp." has no entry, so there are six texts for seven
    // columns.
    return {data.poultry ? data.poultry->name : QString(),
            data.kind ? data.kind->short_desc : QString(),
            QuantityText(data.roost_count, 0),
            QuantityText(PoultryRoundTo(data.breed_time + 0.00001, 2), 2),
            FeeText(StoredFee(row)),
            QString::number(data.Id)};
}

double TPoultryDataFrame::StoredFee(int row) const
{
    // Computed anew from the current rates and permit flags, not the stored fee.
    const TPoultryData &data = *m_rows[std::size_t(row)];
    // The -1 of a missing rate is shown as 0.
    return std::max(0.0, PoultryFee(data, data.roost_count, PoultryRoundTo(data.breed_time, 2)));
}

TFeeDataGridFrame::TRowResult TPoultryDataFrame::Recalculate(int row, const QList<double> &quantities) const
{
    const TPoultryData &data = *m_rows[std::size_t(row)];
    const double places = PoultryRoundTo(quantities.value(0), 0);
    // The same rounding and the same cap of 100 are used in StoreRows, so the fee is counted from
    // the quantities that get saved.
    const double time = std::min(PoultryRoundTo(quantities.value(1), 2), 100.0);
    TRowResult result;
    const double fee = PoultryFee(data, places, time);
    // Without a rate the fee stays unset, which StoreRows then writes as 0.
    if (fee >= 0)
        result.fee = fee;
    return result;
}

void TPoultryDataFrame::StoreRows(const QList<QList<double>> &quantities, const QList<TRowResult> &results)
{
    m_stored.clear();
    const int semester = WorkingContext().CurrentSemester;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        // Each row is copied, so m_rows keeps its old values if the save is dropped. The copies
        // stay in row order, one for each row.
        auto data = std::make_shared<TPoultryData>(*m_rows[std::size_t(row)]);
        data->semester = semester;
        data->roost_count = int(PoultryRoundTo(quantities[row].value(0), 0));
        data->breed_time = std::min(PoultryRoundTo(quantities[row].value(1), 2), 100.0);
        // The small addition lifts ties: 10.125 becomes 10.12501 and is stored as 10.13, not
        // 10.12.
        data->fee = PoultryRoundTo(results[row].fee.value_or(0) + 0.00001, 2); // to grosze, as shown
        // One quantity above zero is enough to keep a record. A row with both at zero is deleted
        // if it was stored before, and otherwise not written.
        if (data->roost_count > 0 || data->breed_time > 0) {
            ConnectedDao().SavePoultryData(data);
        } else if (data->Id > 0) {
            ConnectedDao().DeletePoultryData(data);
            // The deleted record's row stays in the grid as a fresh copy with Id 0, so a later
            // save with quantities treats it as not yet stored.
            data = std::make_shared<TPoultryData>(*data);
            data->Id = 0;
            data->roost_count = 0;
            data->breed_time = data->fee = 0;
        }
        m_stored.push_back(data);
    }
}

void TPoultryDataFrame::StoredRowsKept()
{
    m_rows = std::move(m_stored);
    // A moved-from list has no guaranteed content, so it is emptied explicitly for the next save.
    m_stored.clear();
}

QString TPoultryDataFrame::RowName(int row) const
{
    const TPoultryData &data = *m_rows[std::size_t(row)];
    return (data.poultry ? data.poultry->name : QString()) + QStringLiteral(" – ") +
           (data.kind ? data.kind->short_desc : QString());
}
