/*
 * Turns packaging statistics and product fee figures into spreadsheet workbooks. Each export first
 * fills in-memory tables, then describes each table as a sheet and passes the whole list to the
 * spreadsheet export together with a suggested name and a closing message. The statistics run
 * downwards with one row per kind of packaging, while the fee sheets run across with one column
 * per kind. Sheet descriptions point at the tables instead of owning them, so the tables must stay
 * in place until the export returns.
 */
#include "PackSheetsUnit.h"

#include "BeanGridModel.h"
#include "BeansPackaging.h"
#include "DocumentsFolder.h"
#include "ExcelExportUnit.h"
#include "ExportGrid.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"

#include <QFileDialog>

namespace {

const QString kPackStatisticsSaved = QStringLiteral("Statystyki zostały zapisane");

// A mass or level as a number cell: whole, or with two decimals.
QString PackSheetNumber(double value)
{
    // 12 is written without decimals and 12.5 with two. The test is on the exact value, so 12.004
    // is not whole and also gets two decimals.
    return FormatGridNumber(value, std::round(value) == value ? 0 : 2);
}

// Both ends are included. The list is empty when last is below first, as for a table that has
// nothing but its label column.
QList<int> PackSheetColumns(int first, int last)
{
    QList<int> columns;
    for (int c = first; c <= last; ++c)
        columns << c;
    return columns;
}

// Describes a table as a sheet. Column 0 holds names, so the numeric columns start at 1. Grid
// keeps the address of the table, which must neither move nor be destroyed before the export is
// done.
TExcelExportParameters PackSheet(const TExportTable &table, const QString &name, int firstRow)
{
    TExcelExportParameters sheet;
    sheet.Grid = &table;
    sheet.SheetName = name;
    sheet.NumericColumns = PackSheetColumns(1, table.ColumnCount() - 1);
    sheet.FirstRow = firstRow;
    sheet.FirstColumn = 1;
    sheet.WithHeaderRows = true;
    sheet.KeepMerges = true;
    return sheet;
}

// A sheet that runs across: column 0 the labels, one column per kind with
// figures (`filled`), then a name-only column for each kind without.
struct TPackAcrossSheet
{
    TExportTable table;
    // The column being filled. Callers raise it before they write a kind, so the first kind lands
    // in column 1, next to the labels.
    int column = 0;

    // Each label becomes a row, so the row numbers given to Put are positions in this list. The
    // width is fixed here and has to allow for the kinds named later by NameTheRest.
    TPackAcrossSheet(const QStringList &labels, int kindColumns) : table(1 + kindColumns, 0)
    {
        for (const QString &label : labels)
            table.AddRow({label});
    }
    void Put(int row, double value) { table.SetText(row, column, PackSheetNumber(value)); }
    // The columns of the kinds that got none: their names only.
    void NameTheRest(const TPackCardTypeList &kinds, const QList<int> &shown)
    {
        for (const TPackCardTypePtr &kind : kinds)
            if (!shown.contains(kind->Id))
                table.SetText(0, ++column, PackKindShortName(kind->name));
    }
};

} // namespace

// Returns a reference to the one stored function, so a caller can replace the dialog by assigning
// to it. The default returns an empty string when the user cancels.
std::function<QString(const QString &)> &PackStatisticsFileChooser()
{
    static std::function<QString(const QString &)> chooser = [](const QString &suggested) {
        // The export asks before it replaces a file itself.
        return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Eksport"), InDocumentsFolder(suggested),
                                            QStringLiteral("Arkusze (*.xlsx *.xls)"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    return chooser;
}

TPackCardTypeList PackStatisticsKinds(int year)
{
    TPackCardTypeList kinds;
    ConnectedDao().GetPackFeesOfYear(year, false, kinds);
    return kinds;
}

// Falls back to the full name when there is no short form, so a column or row is not left without
// a heading.
QString PackKindShortName(const QString &name)
{
    const QString shortName = PackMaterialShortName(name);
    return shortName.isEmpty() ? name : shortName;
}

void ExportPackagingStatisticsSheet(const std::array<TPackStatsList, 3> &stats, const QString &fileName)
{
    static const char *const kNames[] = {"Produkcja", "Import", "Eksport"};
    // Declared outside the loop because the sheets keep pointers to these tables until the export
    // at the end. Elements of an array do not move.
    std::array<TExportTable, 3> tables;
    TExcelExportParametersList sheets;
    for (std::size_t i = 0; i < 3; ++i) {
        const bool exportSheet = i == 2;
        TExportTable &table = tables[i];
        // The export sheet has 6 columns and the other two have 9. The cells added for each line
        // below must follow the order of the matching header.
        table.SetColumnCount(exportSheet ? 6 : 9);
        if (exportSheet)
            table.AddRow({QStringLiteral("Rodzaj opakowania"), QStringLiteral("Eksport"), QString(), QString(),
                          QStringLiteral("Eksport produktów w opakowaniach [kg]"),
                          QStringLiteral("Podlega odliczeniu [kg]")});
        else
            table.AddRow({QStringLiteral("Rodzaj opakowania"),
                          i == 0 ? QStringLiteral("Wyprodukowane") : QStringLiteral("Import"), QString(), QString(),
                          QStringLiteral("Nie spełniających ograniczeń [kg]"),
                          QStringLiteral("Najwyższa suma zawartości [mg/kg]"),
                          QStringLiteral("Wykorzystane do pakowania produktów [kg]"),
                          i == 0 ? QStringLiteral("Zakup do pakowania produktów [kg]")
                                 : QStringLiteral("Import produktów w opakowaniach [kg]"),
                          QStringLiteral("Kontakt z leczniczymi [kg]")});
        // Only the columns under the shared heading need a second line; the others are merged
        // downwards below.
        table.AddRow({QString(), QStringLiteral("jednorazowe [kg]"), QStringLiteral("wielokrotnego użytku [kg]"),
                      QStringLiteral("razem [kg]")});
        table.SetFixedRowCount(2);
        // The four numbers are first row, first column, last row and last column: the heading in
        // column 1 stretches over columns 1 to 3 of row 0.
        table.Merge({0, 1, 0, 3});
        // Headings without a subdivision span both header rows. Columns 6 to 8 do not exist on the
        // export sheet and are skipped by the check.
        for (int c : {0, 4, 5, 6, 7, 8})
            if (c < table.ColumnCount())
                table.Merge({0, c, 1, c});
        for (const TPackStatsPtr &line : stats[i]) {
            QStringList cells{PackKindShortName(line->name), PackSheetNumber(line->massSingle),
                              PackSheetNumber(line->massMulti), PackSheetNumber(line->mass)};
            if (exportSheet)
                cells << PackSheetNumber(line->massProdPack) << PackSheetNumber(line->massBought);
            else
                // The data layer names the mass over the limits "mass_element"
                // and the highest content "mass_unlimited".
                cells << PackSheetNumber(line->massElement) << PackSheetNumber(line->massUnlimited)
                      << PackSheetNumber(line->massProdPack) << PackSheetNumber(line->massBought)
                      << PackSheetNumber(line->massDrug);
            table.AddRow(cells);
        }
        sheets.push_back(PackSheet(table, QString::fromUtf8(kNames[i]), 1));
    }
    ExportGridsToSpreadsheetSaying(sheets, fileName, QStringLiteral("statystyki_opakowan.xls"), true,
                                   kPackStatisticsSaved);
}

// Writes five sheets: one for each of the four packaging groups, then the fee statement. The last
// element of statement is the company's total and not a kind; an empty statement still gives a fee
// sheet with the names of the kinds.
void ExportProductFeeSheet(const std::array<TPackProductElementList, 4> &products,
                           const TPackOsop1ElementList &statement, const TPackCardTypeList &kinds,
                           const QString &fileName)
{
    static const char *const kNames[] = {"Jednomateriałowe", "Wielomateriałowe", "Jednomateriałowe niebezpieczne",
                                         "Wielomateriałowe niebezpieczne"};
    const int kindColumns = std::max<int>(int(kinds.size()), int(statement.size()));
    std::vector<TPackAcrossSheet> across;
    // Room for all five sheets, so adding one does not move those already built.
    across.reserve(5);
    TExcelExportParametersList sheets;
    for (std::size_t kind = 0; kind < 4; ++kind) {
        across.emplace_back(
            QStringList{QStringLiteral("Rodzaj opakowania"), QStringLiteral("Wprowadzonych [kg]"),
                        QStringLiteral("Kontakt z leczniczymi [kg]"), QStringLiteral("Wyeksportowane [kg]"),
                        QStringLiteral("  w tym do odliczenia [kg]"), QStringLiteral("Podlegające recyklingowi [kg]")},
            std::max<int>(kindColumns, int(products[kind].size())));
        TPackAcrossSheet &sheet = across.back();
        QList<int> shown;
        for (const TPackProductElementPtr &line : products[kind]) {
            ++sheet.column;
            // Remembers which kinds have figures, so that NameTheRest adds the others once and
            // without duplicates.
            shown << line->cardTypeId;
            sheet.table.SetText(0, sheet.column, PackKindShortName(line->name));
            sheet.Put(1, line->mass);
            sheet.Put(2, line->massD);
            sheet.Put(3, line->massEAll);
            sheet.Put(4, line->massE);
            sheet.Put(5, line->netMass);
        }
        sheet.NameTheRest(kinds, shown);
    }
    // Leaves out the total at the end: 9 elements give 8 kinds. An empty statement gives -1, and
    // the loop below does not run.
    const int lines = int(statement.size()) - 1;
    across.emplace_back(
        QStringList{QStringLiteral("Rodzaj opakowania"), QStringLiteral("Wprowadzonych [kg]"),
                    QStringLiteral("W tym wielomateriałowe [kg]"), QStringLiteral("Kontakt z leczniczymi [kg]"),
                    QStringLiteral("Niebezpieczne [kg]"), QStringLiteral("Wyeksportowane [kg]"),
                    QStringLiteral("Podlegające odzyskowi [kg]"), QStringLiteral("Poddane odzyskowi [kg]"),
                    QStringLiteral("Wymagany odzysk [%]"), QStringLiteral("Wykonany odzysk [%]"),
                    QStringLiteral("Podlegające recyklingowi [kg]"), QStringLiteral("Poddane recyklingowi [kg]"),
                    QStringLiteral("Wymagany recykling [%]"), QStringLiteral("Wykonany recykling [%]"),
                    QStringLiteral("Opłata odzysk [zł]"), QStringLiteral("Opłata recykling [zł]"),
                    QStringLiteral("Opłata razem [zł]")},
        kindColumns);
    TPackAcrossSheet &fee = across.back();
    QList<int> shown;
    // Fills the rows that differ by kind. Rows 6 to 9, 14 and 16 are left free here because they
    // hold company figures, written after the loop from the total.
    for (int i = 0; i < lines; ++i) {
        const TPackOsop1Element &line = *statement[std::size_t(i)];
        ++fee.column;
        shown << line.cardTypeId;
        fee.table.SetText(0, fee.column, PackKindShortName(line.name));
        fee.Put(1, line.mass);
        fee.Put(2, line.massW);
        fee.Put(3, line.massD);
        fee.Put(4, line.massN);
        fee.Put(5, line.massE);
        fee.Put(10, line.massR);
        fee.Put(11, line.recoveryMass);
        fee.Put(13, line.level);
        // A year without rates: the required level and the fee are unknown.
        if (line.rateMissing) {
            fee.table.SetText(12, fee.column, QStringLiteral("brak stawek"));
            fee.table.SetText(15, fee.column, QStringLiteral("brak stawek"));
        } else {
            fee.Put(12, line.toRecycle);
            fee.Put(15, line.feeDue);
        }
    }
    fee.NameTheRest(kinds, shown);
    if (!statement.empty()) {
        // The company's figures stand once across the kinds' columns.
        const TPackOsop1Element &total = *statement.back();
        // Pairs of row and value; the row numbers are positions in the label list above, so a
        // label inserted there shifts them.
        const std::pair<int, double> companyRows[] = {{6, total.massR}, {7, total.recoveryMass}, {8, total.toRecycle},
                                                      {9, total.level}, {14, total.feeDue},      {16, total.totalFee}};
        for (const auto &[row, value] : companyRows) {
            // The required level and the fees depend on the rates. Masses and the achieved level
            // do not, so they are shown even when rates are missing.
            const bool needsRate = row == 8 || row == 14 || row == 16;
            fee.table.SetText(row, 1,
                              total.rateMissing && needsRate ? QStringLiteral("brak stawek") : PackSheetNumber(value));
            // With 8 kinds the cell spans columns 1 to 8. A single column needs no merge.
            if (lines > 1)
                fee.table.Merge({row, 1, row, lines});
        }
    }
    // The addresses are taken after the last sheet has been added, when the vector no longer
    // grows. The first four sheets are named after their group, the fifth after the fee.
    for (std::size_t i = 0; i < across.size(); ++i)
        sheets.push_back(
            PackSheet(across[i].table, i < 4 ? QString::fromUtf8(kNames[i]) : QStringLiteral("Opłata produktowa"), 1));
    ExportGridsToSpreadsheetSaying(sheets, fileName, QStringLiteral("oplata_produktowa.xls"), true,
                                   kPackStatisticsSaved);
}
