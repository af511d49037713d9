/*
 * Shows a fee table in which quantities are typed and fees follow at once. Derived screens supply
 * the columns, stored texts, calculation and storage; this base owns the grid and its editors.
 * Typing goes through CellTyped to ShowRow, which recalculates the row and the total; leaving an
 * editor goes through CellDone to CellEdited, which formats the number and compares the grid with
 * the stored texts. The table items, not the editors, are what saving and comparing read, so both
 * must be kept equal. m_filling makes CellEdited ignore changes made by the code itself.
 */
#include "FeeDataGridUnit.h"

#include "BeansDictionaries.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DialogCodes.h"
#include "FeeNumberText.h"
#include "MainServicesUnit.h"
#include "SlowdownProbe.h"
#include "ThemeUtils.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor kRefusedCellColor(255, 200, 200);
const QColor kNoRateCellColor(255, 235, 160);

QLocale FeeGridLocale()
{
    return QLocale(QLocale::Polish, QLocale::Poland);
}

// Ties to even, as the fee screens round quantities.
double FeeGridRoundTo(double value, int decimals)
{
    const double factor = std::pow(10.0, decimals);
    // nearbyint follows the current rounding mode, by default to nearest with ties to even: 0.125
    // at 2 decimals becomes 12.5, then 12, and gives 0.12.
    return std::nearbyint(value * factor) / factor;
}

} // namespace

QString TFeeDataGridFrame::FeeText(double fee)
{
    // The small addition lifts an exact half over the tie: 0.125 becomes 12.501 after scaling and
    // shows as 0,13, where rounding alone would give 0,12.
    return FeeGridLocale().toString(FeeGridRoundTo(fee + 0.00001, 2), 'f', 2).remove(QChar(0x00A0));
}

QString TFeeDataGridFrame::QuantityText(double value, int decimals)
{
    // Group separators are taken out so that the text can go back into an editor: 1234.5 with 2
    // decimals gives 1234,50.
    return FeeGridLocale().toString(value, 'f', decimals).remove(QChar(0x00A0));
}

void TFeeDataGridFrame::InitFrame()
{
    // Also run by the first reset: the columns come from the derived screen.
    if (DataGrid)
        return;
    TBaseFrame::InitFrame();
    m_columns = Columns();
    auto *layout = new QVBoxLayout(MainPanel);
    layout->setContentsMargins(10, 10, 10, 10);
    auto *caption = new QLabel(Caption(), MainPanel);
    caption->setObjectName(QStringLiteral("FeeGridCaption"));
    layout->addWidget(caption);
    FGateL = new QLabel(MainPanel);
    FGateL->setObjectName(QStringLiteral("FGateL"));
    FGateL->hide();
    layout->addWidget(FGateL);

    DataGrid = new QTableWidget(0, int(m_columns.size()), MainPanel);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    QStringList headers;
    int width = 4;
    for (const TColumn &column : m_columns)
        headers << column.header;
    DataGrid->setHorizontalHeaderLabels(headers);
    for (int column = 0; column < m_columns.size(); ++column) {
        DataGrid->setColumnWidth(column, m_columns[column].width);
        // The last column is hidden below, so its width is left out of the grid's maximum width.
        if (column + 1 < m_columns.size())
            width += m_columns[column].width;
    }
    DataGrid->setColumnHidden(int(m_columns.size()) - 1, true);
    DataGrid->verticalHeader()->hide();
    DataGrid->horizontalHeader()->setMinimumHeight(40);
    DataGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Quantities are typed into line editors of their own in the cells.
    DataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid->setMaximumWidth(width + 20);
    layout->addWidget(DataGrid, 1);

    auto *bottom = new QHBoxLayout;
    auto *feeCaption = new QLabel(QStringLiteral("Opłata:"), MainPanel);
    feeCaption->setObjectName(QStringLiteral("LBilans"));
    bottom->addWidget(feeCaption);
    FBilansL = new QLabel(MainPanel);
    FBilansL->setObjectName(QStringLiteral("FBilansL"));
    QFont bold = FBilansL->font();
    bold.setBold(true);
    FBilansL->setFont(bold);
    bottom->addWidget(FBilansL);
    bottom->addStretch();
    RecountBtn = new QPushButton(QStringLiteral("Przelicz z ewidencji"), MainPanel);
    RecountBtn->setObjectName(QStringLiteral("RecountFromFuelUsedButton"));
    connect(RecountBtn, &QPushButton::clicked, this, [this] { RecountBtnClick(); });
    bottom->addWidget(RecountBtn);
    SaveBtn = new QPushButton(QStringLiteral("Zapisz"), MainPanel);
    SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    bottom->addWidget(SaveBtn);
    CancelBtn = new QPushButton(QStringLiteral("Anuluj"), MainPanel);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(CancelBtn, &QPushButton::clicked, this, [this] { ResetFrame(); });
    bottom->addWidget(CancelBtn);
    layout->addLayout(bottom);
}

// The order of this list is a contract: typed values, quantities and recount results are matched
// to columns by their position in it, not by column number.
QList<int> TFeeDataGridFrame::EditableColumns() const
{
    QList<int> columns;
    for (int column = 0; column < m_columns.size(); ++column)
        if (m_columns[column].editable)
            columns << column;
    return columns;
}

QString TFeeDataGridFrame::ColumnRefusal(int column, double value) const
{
    // Stored past its limit an INTEGER would overflow and turn negative.
    const TColumnType type = m_columns[column].stored.type;
    // The rounded value is compared because that is what gets stored: with no decimals and a limit
    // of 100, 100.4 passes as 100 while 100.6 counts as 101 and is refused. The derived screen's
    // own rule is asked after this one.
    if (WholeNumberColumn(type) && FeeGridRoundTo(value, m_columns[column].decimals) > ColumnMaximum(type))
        return FeeLimitRefusal(m_columns[column].header, ColumnMaximum(type));
    return Refusal(column, value);
}

void TFeeDataGridFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    InitFrame();
    const TWorkingContext &context = WorkingContext();
    // Without a company, or with no period in the permitted years, the grid is emptied and locked,
    // and FGateL tells the user why.
    const bool open = context.CurrentCompany && context.CurrentPeriod && IsPeriodYearInRange(*context.CurrentPeriod);
    if (open)
        LoadRows();
    else
        ClearRows();
    Fill();
    DataGrid->setEnabled(open);
    SaveBtn->setEnabled(open);
    CancelBtn->setEnabled(open);
    RecountBtn->setEnabled(open);
    FGateL->setVisible(!open);
    FGateL->setText(open ? QString()
                         : QStringLiteral("Dane do raportu można wprowadzić tylko dla lat %1-%2").arg(2009).arg(2026));
    SetSaveStyle(1);
    Modified = false;
}

void TFeeDataGridFrame::Fill()
{
    SLOWDOWN_PROBE("TFeeDataGridFrame::Fill");
    // Keeps CellEdited from reacting to editor signals while items and editors are being replaced.
    m_filling = true;
    const int rows = RowCount();
    DataGrid->setRowCount(rows);
    m_fees.clear();
    for (int row = 0; row < rows; ++row) {
        // StoredTexts has no entry for the row number, so column n finds its text at n - 1; a
        // missing entry gives an empty cell.
        const QStringList texts = StoredTexts(row);
        auto *number = new QTableWidgetItem(QString::number(row + 1));
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        number->setTextAlignment(Qt::AlignCenter);
        DataGrid->setItem(row, 0, number);
        for (int column = 1; column < m_columns.size(); ++column) {
            auto *item = new QTableWidgetItem(texts.value(column - 1));
            const bool editable = m_columns[column].editable && CellEditable(row, column);
            if (!editable)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setTextAlignment((m_columns[column].right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            DataGrid->setItem(row, column, item);
            if (editable) {
                auto *editor = new QLineEdit(item->text());
                editor->setObjectName(QStringLiteral("FeeCellEditor"));
                editor->setFrame(false);
                editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // textEdited reports typing but not setText, so putting a capped or formatted
                // number into the editor does not call CellTyped again.
                connect(editor, &QLineEdit::textEdited, this,
                        [this, row, column](const QString &text) { CellTyped(row, column, text); });
                connect(editor, &QLineEdit::editingFinished, this, [this, row, column] { CellDone(row, column); });
                DataGrid->setCellWidget(row, column, editor);
            }
        }
        // The first total uses the stored fees; a row's fee is recalculated only when ShowRow runs
        // for it.
        m_fees << StoredFee(row);
    }
    m_filling = false;
    ShowTotal();
}

// Returns one entry per editable column: the rounded and capped value, 0 for an empty cell, or
// nullopt for a text that is refused. The refusal text is that of the first refused cell, since
// later ones are not written once typed holds a nullopt.
QList<std::optional<double>> TFeeDataGridFrame::TypedRow(int row, QString *refusal) const
{
    QList<std::optional<double>> typed;
    for (int column : EditableColumns()) {
        const QTableWidgetItem *item = DataGrid->item(row, column);
        const QString text = item ? item->text() : QString();
        if (text.trimmed().isEmpty()) {
            typed << 0.0;
            continue;
        }
        std::optional<double> value = ParseFeeNumber(text, m_columns[column].header, m_columns[column].decimals,
                                                     refusal && !typed.contains(std::nullopt) ? refusal : nullptr);
        if (value) {
            // The limit is tested before capping, so a value over a column's storage limit is
            // refused, not lowered.
            const QString refused = ColumnRefusal(column, *value);
            if (!refused.isEmpty()) {
                if (refusal && !typed.contains(std::nullopt))
                    *refusal = refused;
                value = std::nullopt;
            }
        }
        typed << (value ? std::optional<double>(Capped(column, FeeGridRoundTo(*value, m_columns[column].decimals)))
                        : std::nullopt);
    }
    return typed;
}

void TFeeDataGridFrame::CellTyped(int row, int column, const QString &text)
{
    if (row < 0 || row >= DataGrid->rowCount())
        return;
    QList<std::optional<double>> typed;
    const QList<int> editable = EditableColumns();
    // Reads the row from the items, where the column being typed still has its previous text; the
    // loop takes the new text for that column and these values for the others.
    QList<std::optional<double>> stored = TypedRow(row, nullptr);
    QString replaced;
    for (int i = 0; i < editable.size(); ++i) {
        if (editable[i] != column) {
            typed << stored[i];
            continue;
        }
        const int decimals = m_columns[column].decimals;
        std::optional<double> value = text.trimmed().isEmpty()
                                          ? std::optional<double>(0.0)
                                          : ParseFeeNumber(text, m_columns[column].header, decimals, nullptr);
        if (value && !ColumnRefusal(column, *value).isEmpty())
            value = std::nullopt;
        const std::optional<double> capped =
            value ? std::optional<double>(Capped(column, FeeGridRoundTo(*value, decimals))) : std::nullopt;
        // A value above what the column takes is replaced by it in the cell.
        if (capped && *capped != FeeGridRoundTo(*value, decimals))
            replaced = QuantityText(*capped, decimals);
        typed << capped;
    }
    // The cell holds what is typed so far: the save and the change check read it.
    m_filling = true;
    // The raw text is kept while typing, since formatting now would disturb the user. If a column
    // capped at 100 gets 150, both the item and the editor are set to 100 instead.
    if (replaced.isEmpty())
        DataGrid->item(row, column)->setText(text);
    else
        SetEditableText(row, column, replaced);
    m_filling = false;
    ShowRow(row, typed);
}

// Colours the refused cells and then either clears the row's results or recalculates them. The
// typed list must have one entry per editable column, in the order of EditableColumns.
void TFeeDataGridFrame::ShowRow(int row, const QList<std::optional<double>> &typed)
{
    m_filling = true;
    const QList<int> editable = EditableColumns();
    // The fee stands next to last, just before the hidden column.
    const int feeColumn = int(m_columns.size()) - 2;
    QTableWidgetItem *feeItem = DataGrid->item(row, feeColumn);
    bool readable = true;
    QList<double> values;
    for (int i = 0; i < typed.size(); ++i) {
        QTableWidgetItem *item = DataGrid->item(row, editable[i]);
        item->setBackground(typed[i] ? QBrush() : QBrush(kRefusedCellColor));
        if (QWidget *editor = DataGrid->cellWidget(row, editable[i]))
            editor->setStyleSheet(typed[i] ? QString()
                                           : QStringLiteral("background: %1;").arg(kRefusedCellColor.name()));
        readable = readable && typed[i].has_value();
        values << typed[i].value_or(0);
    }
    if (!readable) {
        // Nothing is counted from a text that is not a number.
        for (int column = 1; column < feeColumn; ++column)
            if (!m_columns[column].editable)
                if (QTableWidgetItem *item = DataGrid->item(row, column); item && m_columns[column].right)
                    item->setText(QString());
        feeItem->setText(QString());
        feeItem->setBackground(QBrush());
        m_fees[row] = std::nullopt;
    } else {
        const TRowResult result = Recalculate(row, values);
        for (const auto &[column, text] : result.derived)
            DataGrid->item(row, column)->setText(text);
        // Without a fee the cell says why: the missing data if the calculation named it, otherwise
        // that there is no rate. Such a row counts as 0 in the total, while an unreadable one has
        // no value at all.
        feeItem->setText(result.fee                  ? FeeText(*result.fee)
                         : !result.missing.isEmpty() ? result.missing
                                                     : QStringLiteral("brak stawki"));
        feeItem->setBackground(result.fee ? QBrush() : QBrush(kNoRateCellColor));
        m_fees[row] = result.fee.value_or(0);
    }
    m_filling = false;
    ShowTotal();
}

void TFeeDataGridFrame::ShowTotal()
{
    double total = 0;
    // Fees are rounded one by one before adding, so the total agrees with the cells: two fees of
    // 0.125 show as 0.13 each and add up to 0.26, not 0.25.
    for (const std::optional<double> &fee : m_fees)
        if (fee)
            total += FeeGridRoundTo(*fee + 0.00001, 2);
    FBilansL->setText(FeeGridLocale().toString(total, 'f', 2) + QStringLiteral(" zł"));
}

void TFeeDataGridFrame::SetEditableText(int row, int column, const QString &text)
{
    // The previous state is restored, not just cleared, because callers such as the recount are
    // still filling when this returns.
    const bool filling = m_filling;
    m_filling = true;
    DataGrid->item(row, column)->setText(text);
    if (auto *editor = qobject_cast<QLineEdit *>(DataGrid->cellWidget(row, column)); editor && editor->text() != text)
        editor->setText(text);
    m_filling = filling;
}

void TFeeDataGridFrame::CellDone(int row, int column)
{
    // The main window closing takes the focus off an editor after the
    // database is closed: there is nothing left to recount with.
    if (!DataDao())
        return;
    CellEdited(row, column);
}

void TFeeDataGridFrame::CellEdited(int row, int column)
{
    if (m_filling || column < 0 || column >= m_columns.size() || !m_columns[column].editable)
        return;
    QTableWidgetItem *item = DataGrid->item(row, column);
    const QList<std::optional<double>> typed = TypedRow(row, nullptr);
    const int at = int(EditableColumns().indexOf(column));
    // A finished number gets its full format, so 1,5 becomes 1,50 with 2 decimals. An empty cell
    // stays empty though it counts as 0, and a refused text is left for the user to correct.
    if (at >= 0 && typed[at] && !item->text().trimmed().isEmpty())
        SetEditableText(row, column, QuantityText(*typed[at], m_columns[column].decimals));
    ShowRow(row, typed);
    CheckModified();
}

void TFeeDataGridFrame::CheckModified()
{
    // Texts are compared, not numbers, so StoredTexts has to format quantities as CellEdited does,
    // or an untouched value would count as a change after its editor is left.
    bool changed = false;
    for (int row = 0; row < DataGrid->rowCount() && !changed; ++row) {
        const QStringList stored = StoredTexts(row);
        for (int column : EditableColumns())
            if (DataGrid->item(row, column)->text() != stored.value(column - 1)) {
                changed = true;
                break;
            }
    }
    SetSaveStyle(changed ? 2 : 1);
    Modified = changed;
}

void TFeeDataGridFrame::SetSaveStyle(int style)
{
    m_saveStyle = style;
    if (ThemeIsLoaded())
        ApplyGlowButtonTheme(SaveBtn, style);
}

void TFeeDataGridFrame::RecountBtnClick()
{
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno nadpisać wprowadzone dane?")) != mrYes)
        return;
    // Fill rebuilds the rows after the recount and before the quantities go in, because setting
    // them earlier would let the stored texts overwrite them.
    const QList<QList<double>> quantities = RecountRows();
    Fill();
    const QList<int> editable = EditableColumns();
    m_filling = true;
    for (int row = 0; row < quantities.size() && row < DataGrid->rowCount(); ++row)
        for (int i = 0; i < editable.size() && i < quantities[row].size(); ++i)
            if (CellEditable(row, editable[i]))
                SetEditableText(row, editable[i], QuantityText(quantities[row][i], m_columns[editable[i]].decimals));
    m_filling = false;
    for (int row = 0; row < DataGrid->rowCount(); ++row)
        ShowRow(row, TypedRow(row, nullptr));
    // Marked as changed without a comparison, even when the recounted numbers equal the stored
    // ones.
    SetSaveStyle(2);
    Modified = true;
}

void TFeeDataGridFrame::SaveBtnClick()
{
    // Taking the focus off a cell editor makes it finish, so CellDone formats the last number
    // before the rows are read.
    SaveBtn->setFocus();
    QList<QList<double>> quantities;
    QList<TRowResult> results;
    QStringList unrated;
    const QList<int> editable = EditableColumns();
    for (int row = 0; row < DataGrid->rowCount(); ++row) {
        QString refusal;
        const QList<std::optional<double>> typed = TypedRow(row, &refusal);
        QList<double> values;
        bool any = false;
        for (int i = 0; i < typed.size(); ++i) {
            if (!typed[i]) {
                // A typing slip never deletes nor zeroes what is stored.
                DataGrid->setCurrentCell(row, editable[i]);
                MainServices().ShowInfo(QStringLiteral("Wiersz %1: %2").arg(row + 1).arg(refusal));
                return;
            }
            values << *typed[i];
            // A row with no quantity above 0 is neither refused for missing data nor listed as
            // unrated, but its zeros still go to StoreRows.
            any = any || *typed[i] > 0;
        }
        TRowResult result = Recalculate(row, values);
        const QStringList stored = StoredTexts(row);
        bool changed = false;
        for (int column : editable)
            changed = changed || DataGrid->item(row, column)->text() != stored.value(column - 1);
        // A stored row left as it was stays untouched by the save.
        if (any && changed && !result.missing.isEmpty()) {
            // A fee that cannot be counted is never stored as 0.
            DataGrid->setCurrentCell(row, editable.value(0));
            // Both texts go into one arg call, so a percent sign in the missing text is not taken
            // for the row name's place.
            MainServices().ShowInfo(QStringLiteral("Wiersz %1: %2 (%3). Opłaty nie można policzyć; wiersz nie może "
                                                   "zostać zapisany.")
                                        .arg(row + 1)
                                        .arg(result.missing, RowName(row)));
            return;
        }
        // Unrated rows are gathered over the whole table, so the user answers one question for all
        // of them.
        if (any && !result.fee && result.missing.isEmpty())
            unrated << QStringLiteral("<sel>%1</sel>").arg(RowName(row));
        quantities << values;
        results << result;
    }
    if (!unrated.isEmpty() &&
        MainServices().AskYesNo(QStringLiteral("Brak stawki opłaty w tym roku dla: %1. Opłata tych wierszy "
                                               "zostanie zapisana jako 0 zł. Czy zapisać?")
                                    .arg(unrated.join(QStringLiteral(", ")))) != mrYes)
        return;
    try {
        // Reached only after each row has been checked, so a refusal in the last row leaves the
        // earlier ones unsaved too. On an exception the typed texts stay in the grid and Modified
        // is not cleared.
        RunInWriteTransaction([&] { StoreRows(quantities, results); });
    } catch (const std::exception &error) {
        StoredRowsDropped();
        MainServices().ShowInfo(QString::fromUtf8(error.what()));
        return;
    }
    // Comes before Fill, which takes its cells and fees from what the derived screen now holds as
    // stored.
    StoredRowsKept();
    Fill();
    SetSaveStyle(1);
    Modified = false;
    MainServices().ShowToast(QStringLiteral("Dane zostały zapisane"));
}
