/*
 * Feeds a fee grid with the petrol handled per tank and operation, turning typed litres and
 * recovery efficiency into a mass and a fee. Rows are loaded for the current company, period and
 * half-year into m_rows, which the grid's row numbers index. A recount replaces them by sums of
 * the recorded use. A save writes copies collected in m_stored, and these become the rows only
 * when StoredRowsKept is called, so a dropped save leaves m_rows as it was.
 */
#include "FeeFuelHandlingDataUnit.h"

#include "BeansDictionaries.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FeeNumberText.h"
#include "ServicesDao.h"

#include <QTableWidget>

#include <cmath>

namespace {

// Ties to even, as the grid rounds what it derives.
double HandlingRoundTo(double value, int decimals)
{
    const double factor = std::pow(10.0, decimals);
    // With the default rounding mode nearbyint takes a tie to the even neighbour: 0.125 at 2
    // decimals becomes 12.5, then 12, then 0.12.
    return std::nearbyint(value * factor) / factor;
}

// Megagrams of the litres of petrol handled, as the mass cell shows them.
double HandledMegagrams(double litres)
{
    // 1234.5 litres give 0.9320475, shown as 0.932.
    return HandlingRoundTo(HandlingRoundTo(litres, 3) * 0.755 / 1000, 4);
}

} // namespace

// The order must match TColumnIndex, since cells are addressed by it. The two columns bound to a
// database field, litres and efficiency, are quantities 0 and 1 in the lists that Recalculate,
// RecountRows and StoreRows exchange.
QList<TFeeDataGridFrame::TColumn> TFeeFuelHandlingDataFrame::Columns() const
{
    return {
        {QStringLiteral("Lp."), 40},
        {QStringLiteral("Zbiornik"), 160},
        {QStringLiteral("Rodzaj operacji"), 300},
        {QStringLiteral("Paliwo [litry]"), 110, true, true, 1, DoubleColumn("fee_fuel_handling_data", "litre")},
        {QStringLiteral("Paliwo [Mg]"), 100, false, true},
        {QStringLiteral("Skuteczność [%]"), 110, true, true, 2, DoubleColumn("fee_fuel_handling_data", "efficacy")},
        {QStringLiteral("Opłata [zł]"), 100, false, true},
        {QStringLiteral("Id"), 40},
    };
}

QString TFeeFuelHandlingDataFrame::Caption() const
{
    return QStringLiteral("Lista zbiorników wraz z ilością przeładowanej benzyny");
}

// Only m_rows outlives the call; the other lists are local, and Recalculate asks the DAO for its
// rate again. The current company must be set, as it is dereferenced for the data rows.
void TFeeFuelHandlingDataFrame::LoadRows()
{
    const TWorkingContext &context = WorkingContext();
    // The kinds first: the rates and rows name them.
    TFeeFuelHandlingKindList kinds;
    ConnectedDao().GetFeeFuelHandlingKindList(kinds);
    TFeeFuelHandlingPlaceList places;
    ConnectedDao().GetFeeFuelHandlingPlaceList(context.CurrentCompany, places);
    TFeeFuelHandlingFeesList rates;
    ConnectedDao().GetFeeFuelHandlingFeesList(context.CurrentPeriod, rates);
    ConnectedDao().GetFeeFuelHandlingDataList(*context.CurrentCompany, context.CurrentPeriod, context.CurrentSemester,
                                              m_rows);
}

void TFeeFuelHandlingDataFrame::ClearRows()
{
    m_rows.clear();
}

double TFeeFuelHandlingDataFrame::Capped(int column, double value) const
{
    return column == colEfficacy ? std::min(value, 100.0) : value;
}

QString TFeeFuelHandlingDataFrame::Refusal(int column, double value) const
{
    // An efficiency above 100 % is a slip of the keys: refused, not taken as 100.
    return column == colEfficacy && value > 100 ? QStringLiteral("Pole <sel>Skuteczność [%]</sel> nie może "
                                                                 "przekraczać 100")
                                                : QString();
}

// The texts start at colPlace: the row number has none, so text i belongs to column i + 1.
QStringList TFeeFuelHandlingDataFrame::StoredTexts(int row) const
{
    const TFeeFuelHandlingData &data = *m_rows[std::size_t(row)];
    return {data.place ? data.place->name : QString(),
            data.kind ? data.kind->short_desc.text() : QString(),
            QuantityText(data.litre, 1),
            QuantityText(data.expend, 4),
            QuantityText(data.efficacy, 2),
            FeeText(data.fee),
            QString::number(data.Id)};
}

double TFeeFuelHandlingDataFrame::StoredFee(int row) const
{
    return m_rows[std::size_t(row)]->fee;
}

// The efficiency reduces the fee in proportion: 10000 litres are 7.55 Mg, and at a rate of 10 with
// 80 % recovered the fee is 10 * 7.55 * 0.2 = 15.10. Without a kind, a period or a rate the fee
// stays unset while the mass is still derived.
TFeeDataGridFrame::TRowResult TFeeFuelHandlingDataFrame::Recalculate(int row, const QList<double> &quantities) const
{
    const TFeeFuelHandlingData &data = *m_rows[std::size_t(row)];
    const double mass = HandledMegagrams(quantities.value(0));
    const double efficacy = std::min(quantities.value(1), 100.0);
    TRowResult result;
    result.derived << std::pair<int, QString>{colMg, QuantityText(mass, 4)};
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const TFeeFuelHandlingFeesPtr rate =
        data.kind && period ? ConnectedDao().LookupFeeFuelHandlingData(data.kind->Id, *period) : nullptr;
    if (rate)
        result.fee = rate->fee * mass * (1 - efficacy / 100);
    return result;
}

QList<QList<double>> TFeeFuelHandlingDataFrame::RecountRows()
{
    const TWorkingContext &context = WorkingContext();
    TFeeFuelHandlingDataList sums;
    // From scheme 1 on the use is summed for the whole year, below it for the current half-year.
    if (PeriodReportScheme(*context.CurrentPeriod) >= 1)
        ConnectedDao().SumFeeFuelHandlingUsedForYear(*context.CurrentCompany, context.CurrentPeriod, sums);
    else
        ConnectedDao().SumFeeFuelHandlingUsedForSemester(*context.CurrentCompany, context.CurrentPeriod,
                                                         context.CurrentSemester, sums);
    QList<QList<double>> quantities;
    for (const TFeeFuelHandlingDataPtr &sum : sums) {
        // An efficiency typed before stays with its place and kind.
        double efficacy = 0;
        for (int row = 0; row < int(m_rows.size()) && row < DataGrid->rowCount(); ++row) {
            const TFeeFuelHandlingData &data = *m_rows[std::size_t(row)];
            const QTableWidgetItem *cell = DataGrid->item(row, colEfficacy);
            if (data.place && sum->place && data.place->Id == sum->place->Id && data.kind && sum->kind &&
                data.kind->Id == sum->kind->Id && cell)
                efficacy = Capped(colEfficacy, ParseFeeNumber(cell->text(), QString(), 2, nullptr).value_or(0));
        }
        // Taken before the loop below puts the stored record into the sum: with 500 litres counted
        // and 300 stored, the grid receives 500 and the row keeps 300 for comparison.
        quantities << QList<double>{sum->litre, efficacy};
    }
    // The rows keep their stored records: the grid compares what is typed with them.
    for (const TFeeFuelHandlingDataPtr &sum : sums)
        for (const TFeeFuelHandlingDataPtr &data : m_rows)
            if (data->Id != 0 && data->Id == sum->Id)
                *sum = *data;
    m_rows = std::move(sums);
    return quantities;
}

// Works on copies and needs one entry per row in both lists, in row order.
void TFeeFuelHandlingDataFrame::StoreRows(const QList<QList<double>> &quantities, const QList<TRowResult> &results)
{
    m_stored.clear();
    const int semester = WorkingContext().CurrentSemester;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        auto data = std::make_shared<TFeeFuelHandlingData>(*m_rows[std::size_t(row)]);
        data->semester = semester;
        data->litre = HandlingRoundTo(quantities[row].value(0), 1);
        data->expend = HandledMegagrams(data->litre);
        data->efficacy = HandlingRoundTo(std::min(quantities[row].value(1), 100.0), 2);
        // The small addition lifts ties that would otherwise go to the even neighbour: 0.125
        // becomes 0.13 instead of 0.12.
        data->fee = HandlingRoundTo(results[row].fee.value_or(0) + 0.00001, 2);
        if (data->litre > 0 || data->expend > 0 || data->efficacy > 0) {
            ConnectedDao().SaveFeeFuelHandlingData(data);
        } else if (data->Id > 0) {
            ConnectedDao().DeleteFeeFuelHandlingData(data);
            // A second copy is blanked, so the object handed to the delete stays unchanged. With
            // Id 0, a later save of an empty row does not delete again.
            data = std::make_shared<TFeeFuelHandlingData>(*data);
            data->Id = 0;
            data->litre = data->expend = data->efficacy = data->fee = 0;
        }
        m_stored.push_back(data);
    }
}

void TFeeFuelHandlingDataFrame::StoredRowsKept()
{
    m_rows = std::move(m_stored);
    m_stored.clear();
}

QString TFeeFuelHandlingDataFrame::RowName(int row) const
{
    const TFeeFuelHandlingData &data = *m_rows[std::size_t(row)];
    return (data.place ? data.place->name : QString()) + QStringLiteral(" – ") +
           (data.kind ? data.kind->short_desc.text() : QString());
}
