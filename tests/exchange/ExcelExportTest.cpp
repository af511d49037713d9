#include "ExcelExportUnit.h"
#include "MainServicesUnit.h"
#include "SpreadsheetReader.h"
#include "TestFolders.h"
#include "TestText.h"
#include "XlsxFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unzip.h>

namespace {

// The main window's services, answered and recorded by the test.
class ExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainServices &services = MainServices();
        services.AskYesNo = [this](const QString &question) {
            questions << question;
            return answer;
        };
        services.ShowInfo = [this](const QString &message) { infos << message; };
        services.ShowToast = [this](const QString &message) { toasts << message; };
        SpreadsheetExportHooks().OpenFile = [this](const QString &fileName) {
            opened << fileName;
            return true;
        };
    }
    void TearDown() override
    {
        ResetMainServices();
        SpreadsheetExportHooks() = {};
    }

    QString Export(const TExcelExportParametersList &sheets, const QString &templateName,
                   const QString &name = QStringLiteral("wynik.xlsx"))
    {
        const QString fileName = folder.Path(name);
        ExportGridsToSpreadsheet(sheets, fileName, templateName, false);
        return fileName;
    }

    TTestFolder folder;
    int answer = 6;
    QStringList questions, infos, toasts, opened;
};

TExcelExportParameters Sheet(const TExportGrid &grid, const char *name, QList<int> numeric, int firstRow,
                             int firstColumn = 1, bool withHeader = false)
{
    TExcelExportParameters p;
    p.Grid = &grid;
    p.SheetName = S(name);
    p.NumericColumns = numeric;
    p.FirstRow = firstRow;
    p.FirstColumn = firstColumn;
    p.WithHeaderRows = withHeader;
    return p;
}

// A part of an .xlsx file, for what the reader does not give (page headers).
QByteArray ZipPart(const QString &fileName, const char *part)
{
    unzFile zip = unzOpen64(QFile::encodeName(fileName).constData());
    if (!zip)
        return {};
    QByteArray content;
    if (unzLocateFile(zip, part, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[4096];
        int read = 0;
        while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            content.append(buffer, read);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return content;
}

QStringList RowTexts(const TSpreadsheetReader &reader, int row, int columns)
{
    QStringList texts;
    for (int c = 1; c <= columns; ++c)
        texts << reader.CellText(row, c);
    return texts;
}

} // namespace

// Export a grid, read it back and compare every cell with what the grid showed.
TEST_F(ExportTest, RoundTripKeepsEveryCell)
{
    TExportTable grid(8, 1);
    grid.AddRow(
        {S("Lp."), S("Kod odpadu"), S("Masa [Mg]"), S("Numer"), S("Data"), S("ukryta"), S("Różne"), S("Uwagi")});
    grid.AddRow({S("1"), S("20 03 01"), S("1\u00A0234,5000"), S("0012"), S("15.03.2023"), S("x"), S("12,5"),
                 S("Zażółć gęślą jaźń")});
    grid.AddRow({S("2"), S("16 06 01*"), S("0,0001"), S("KPO/1/2023"), S("styczeń"), S("x"), S("-"), S("")});
    grid.AddRow({S("3"), S("ex 17 01 01"), S("12 000"), S("007"), S("2023-12-31 23:59"), S("x"), S("TRUE"),
                 S("wiersz\nz przejściem")});
    grid.AddRow({S("4"), S(""), S(""), S(" z blankami "), S(""), S("x"), S("  7  "), S("1,5")});
    grid.AddRow({S("Suma"), S(""), S("13 234,5001"), S(""), S(""), S("-1"), S(""), S("")});
    grid.SetColumnHidden(5, true);
    const QList<int> typed{0, 2, 4, 6};

    struct TPlacement
    {
        int firstRow;
        int firstColumn;
    };
    for (const TPlacement place : {TPlacement{2, 1}, TPlacement{5, 3}}) {
        const QString fileName = Export({Sheet(grid, "Próba", typed, place.firstRow, place.firstColumn)}, QString(),
                                        QStringLiteral("wynik%1.xlsx").arg(place.firstRow));
        ASSERT_EQ(toasts.value(toasts.size() - 1), S("Eksport zakończony powodzeniem"));
        const auto reader = OpenSpreadsheet(fileName);
        EXPECT_EQ(reader->SheetName(1), S("Próba"));
        int cells = 0;
        int sheetColumn = place.firstColumn;
        for (int j = 0; j < grid.ColumnCount(); ++j) {
            if (grid.IsColumnHidden(j))
                continue;
            for (int l = grid.FixedRowCount(); l < grid.RowCount(); ++l) {
                const QString shown = grid.DisplayText(l, j);
                const TCellValue expected = typed.contains(j) ? DetectCellValue(shown).value
                                            : shown.isEmpty() ? TCellValue()
                                                              : TCellValue::Text(shown);
                const int sheetRow = place.firstRow + l - grid.FixedRowCount();
                const TCellValue &got = reader->Cell(sheetRow, sheetColumn);
                EXPECT_EQ(got.kind, expected.kind) << shown.toStdString() << " at " << sheetRow << "," << sheetColumn;
                EXPECT_DOUBLE_EQ(got.number, expected.number) << shown.toStdString();
                EXPECT_EQ(got.text, expected.text);
                ++cells;
            }
            ++sheetColumn;
        }
        EXPECT_EQ(cells, 7 * 5);
        // nothing before or after the table
        EXPECT_EQ(reader->RowCount(), place.firstRow + 4);
        EXPECT_EQ(reader->ColumnCount(), place.firstColumn + 6);
        EXPECT_TRUE(reader->Cell(place.firstRow - 1, place.firstColumn).IsEmpty());
    }
    // A few conversions spelled out.
    const auto reader = OpenSpreadsheet(folder.Path(QStringLiteral("wynik2.xlsx")));
    EXPECT_EQ(reader->CellNumber(2, 3), 1234.5);           // "1 234,5000"
    EXPECT_EQ(reader->Cell(2, 4).text, "0012");            // a text column keeps its zeros
    EXPECT_EQ(reader->CellDate(2, 5), QDate(2023, 3, 15)); // a typed date
    EXPECT_EQ(reader->Cell(3, 5).text, S("styczeń"));      // a month stays text
    EXPECT_EQ(reader->Cell(3, 6).text, "-");               // a dash stays text
    EXPECT_EQ(reader->Cell(4, 6).kind, TSheetCellKind::Boolean);
    EXPECT_EQ(reader->Cell(6, 1).text, "Suma");
    EXPECT_TRUE(infos.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

// The template's captions and merged header cells come through, with the
// columns that are hidden in the grid taken out of the template.
TEST_F(ExportTest, TemplateHeaderFollowsTheVisibleColumns)
{
    struct TCase
    {
        bool period2012; // "PGO" and "zezw." shown
        QStringList row1, row2;
        std::vector<TCellRange> merges;
    };
    const TCase cases[] = {
        {false,
         {S("Lp."), S("Kod odpadu"), S("Wytworzone"), S("Przyjęte"), S("Przekazane"), S("Odzysk"), S("Unieszk.")},
         {S(""), S(""), S("stan"), S("stan"), S("stan"), S("stan"), S("stan")},
         {{1, 1, 2, 1}, {1, 2, 2, 2}}},
        {true,
         {S("Lp."), S("Kod odpadu"), S("Wytworzone"), S(""), S("Przyjęte"), S(""), S("Przekazane"), S("Odzysk"),
          S("Unieszk.")},
         {S(""), S(""), S("PGO"), S("stan"), S("zezwolenie"), S("stan"), S("stan"), S("stan"), S("stan")},
         {{1, 1, 2, 1}, {1, 2, 2, 2}, {1, 3, 1, 4}, {1, 5, 1, 6}}},
    };
    for (const TCase &c : cases) {
        TExportTable grid(13, 1);
        grid.AddRow(QStringList());
        grid.AddRow({S("1"), S("15 01 01"), S("5,0"), S("Tak"), S("2,5000"), S("Nie"), S("1,0000"), S("0,5000"),
                     S("9,0"), S("0,2500"), S("3,0"), S("0,1250"), S("150101")});
        for (const int hidden : {2, 8, 10, 12})
            grid.SetColumnHidden(hidden, true);
        grid.SetColumnHidden(3, !c.period2012);
        grid.SetColumnHidden(5, !c.period2012);
        const QString fileName = Export({Sheet(grid, "Statystyki ogólne", {0, 2, 4, 6, 7, 8, 9, 10, 11}, 3)},
                                        S("statystyki_odpadow_ogolne.xls"));
        const auto reader = OpenSpreadsheet(fileName);
        const int columns = static_cast<int>(c.row1.size());
        EXPECT_EQ(RowTexts(*reader, 1, columns), c.row1);
        EXPECT_EQ(RowTexts(*reader, 2, columns), c.row2);
        std::vector<TCellRange> merges = reader->MergedRanges();
        std::sort(merges.begin(), merges.end(), [](const TCellRange &a, const TCellRange &b) {
            return std::tie(a.firstRow, a.firstColumn) < std::tie(b.firstRow, b.firstColumn);
        });
        EXPECT_EQ(merges, c.merges);
        EXPECT_EQ(reader->CellText(3, 2), "15 01 01");
        EXPECT_EQ(reader->CellNumber(3, columns), 0.125); // the last visible column, "Unieszk." / "stan"
        EXPECT_EQ(reader->ColumnCount(), columns);
        // the template's title is printed at the top of every page
        EXPECT_TRUE(ZipPart(fileName, "xl/worksheets/sheet1.xml").contains(QByteArray("Statystyki ogólne odpadów")));
    }
}

// A column of width 0 between two visible ones: the next grid column goes into
// the next sheet column, the template's column there is deleted and the
// template's widths and formats to its right move left with their cells.
TEST_F(ExportTest, DeletedTemplateColumnTakesItsWidthAlong)
{
    TExportTable grid(5, 1);
    grid.AddRow({S("Lp."), S("Kod"), S("Masa"), S("Sucha masa"), S("KPO")});
    grid.AddRow({S("1"), S("20 03 01"), S("1,0000"), S("0,5000"), S("3")});
    grid.SetColumnHidden(3, true);
    const TWorkbookModel model =
        BuildExportWorkbook({Sheet(grid, "Przyjęte", {0, 2, 3, 4}, 2)}, S("statystyki_kontrahentow.xls"));
    const TSheetModel &sheet = model.sheets[0];
    EXPECT_EQ(sheet.ColumnWidth(3), 14); // "Masa [Mg]"
    EXPECT_EQ(sheet.ColumnWidth(4), 9);  // "KPO" moved from E to D
    EXPECT_EQ(sheet.Find(1, 4)->text, "KPO");
    EXPECT_EQ(sheet.Find(2, 4)->number, 3);
    EXPECT_EQ(model.Formats()[sheet.Find(2, 4)->format].numberFormat, "#,##0"); // the template's "KPO" format
    EXPECT_EQ(model.Formats()[sheet.Find(2, 3)->format].numberFormat, "#,##0.0000");
    EXPECT_FALSE(sheet.Find(1, 5) && !sheet.Find(1, 5)->text.isEmpty());
}

// Edge cases of where rows land.
TEST_F(ExportTest, RowsLandWhereTheCallerSays)
{
    // only fixed rows: the sheet keeps the template and takes the new name
    TExportTable headersOnly(3, 2);
    headersOnly.AddRow({S("a"), S("b"), S("c")});
    headersOnly.AddRow({S("d"), S("e"), S("f")});
    auto reader = OpenSpreadsheet(Export({Sheet(headersOnly, "Pusty", {}, 2)}, S("statystyki_ozb.xls")));
    EXPECT_EQ(reader->SheetName(1), "Pusty");
    EXPECT_EQ(RowTexts(*reader, 1, 4), (QStringList{S("Lp."), S("Kontrahent"), S("Odebrane"), S("Przekazane")}));
    EXPECT_EQ(reader->RowCount(), 1);

    // one fixed row and four data rows from row 3: rows 3 to 6
    TExportTable four(2, 1);
    four.AddRow({S("Lp."), S("Kod")});
    for (int i = 1; i <= 4; ++i)
        four.AddRow({QString::number(i), S("kod %1").arg(i)});
    reader = OpenSpreadsheet(Export({Sheet(four, "Keo", {0}, 3)}, S("keo.xls"), S("keo.xlsx")));
    EXPECT_EQ(reader->CellNumber(3, 1), 1);
    EXPECT_EQ(reader->CellNumber(6, 1), 4);
    EXPECT_EQ(reader->CellText(6, 2), "kod 4");
    EXPECT_EQ(reader->RowCount(), 6);

    // header rows from the grid itself, from row 1, the data right below them
    TExportTable balance(5, 1);
    balance.AddRow({S("Lp."), S("Kod odpadu"), S("Stan z dnia"), S("2019"), S("Stan magazynowy")});
    balance.AddRow({S("1"), S("20 03 01"), S("31.12.2018"), S("1\u00A0000,0000"), S("12,3400")});
    reader = OpenSpreadsheet(
        Export({Sheet(balance, "Bilans", {0, 2, 3, 4}, 1, 1, true)}, S("statystyki_bilans.xls"), S("bilans.xlsx")));
    EXPECT_EQ(RowTexts(*reader, 1, 5),
              (QStringList{S("Lp."), S("Kod odpadu"), S("Stan z dnia"), S("2019"), S("Stan magazynowy")}));
    EXPECT_EQ(reader->Cell(1, 4).kind, TSheetCellKind::Number); // the export writes a period name as a number
    EXPECT_EQ(reader->CellDate(2, 3), QDate(2018, 12, 31));
    EXPECT_EQ(reader->CellNumber(2, 4), 1000);
    EXPECT_EQ(reader->RowCount(), 2);

    // two grids into a template of one sheet: the second overwrites the first
    TExportTable first(1, 0), second(1, 0);
    first.AddRow({S("pierwsza")});
    first.AddRow({S("druga")});
    second.AddRow({S("nadpisana")});
    reader = OpenSpreadsheet(
        Export({Sheet(first, "Jeden", {}, 2), Sheet(second, "Dwa", {}, 2)}, S("statystyki_ozb.xls"), S("dwa.xlsx")));
    ASSERT_EQ(reader->SheetCount(), 1);
    EXPECT_EQ(reader->SheetName(1), "Dwa");
    EXPECT_EQ(reader->CellText(2, 1), "nadpisana");
    EXPECT_EQ(reader->CellText(3, 1), "druga");
}

// Several sheets, a name too long for a sheet, a merged grid header and a
// template shared by two screens whose grids differ.
TEST_F(ExportTest, SheetsAndTheirNames)
{
    TExportTable in(4, 1), out(3, 1);
    in.AddRow({S("Lp."), S("Kod"), S("Instalacja"), S("Masa")});
    in.AddRow({S("1"), S("19 08 05"), S("Kompostownia"), S("2,0000")});
    out.AddRow({S("Lp."), S("Kod"), S("Masa")});
    out.AddRow({S("1"), S("19 08 05"), S("3,0000")});
    auto reader = OpenSpreadsheet(Export({Sheet(in, "Do przetworzenia w instalacji", {0, 3}, 2),
                                          Sheet(out, "Do przetworzenia poza instalacją", {0, 2}, 2)},
                                         S("statystyki_komunalne_2017_przesuniete.xls")));
    ASSERT_EQ(reader->SheetCount(), 2);
    EXPECT_EQ(reader->SheetName(1), S("Do przetworzenia w instalacji"));
    EXPECT_EQ(reader->SheetName(2), S("Do przetw. poza instalacją"));
    reader->SelectSheet(2);
    EXPECT_EQ(reader->CellNumber(2, 3), 3);

    // no template: the name is cut to what a sheet takes
    reader = OpenSpreadsheet(
        Export({Sheet(out, "Do przetworzenia poza instalacją", {}, 2)}, QString(), S("bez_szablonu.xlsx")));
    EXPECT_EQ(reader->SheetName(1), S("Do przetworzenia poza instalacj"));

    // a merged header cell of the grid repeats its text in every covered cell
    TExportTable merged(3, 1);
    merged.AddRow({S("Przyjęte"), S("ignorowany"), S("Kod")});
    merged.Merge({0, 0, 0, 1});
    merged.AddRow({S("1"), S("2"), S("x")});
    reader = OpenSpreadsheet(Export({Sheet(merged, "Nagłówek", {}, 1, 1, true)}, QString(), S("scalone.xlsx")));
    EXPECT_EQ(RowTexts(*reader, 1, 3), (QStringList{S("Przyjęte"), S("Przyjęte"), S("Kod")}));

    // a shared template takes the captions of the grid exported into it
    TExportTable paper(4, 1);
    paper.AddRow({S("Lp."), S("Data trans."), S("Numer"), S("KEO [%]")});
    paper.AddRow({S("1"), S("02.01.2024"), S("KPO/1"), S("100")});
    reader = OpenSpreadsheet(Export({Sheet(paper, "KPO", {1, 3}, 2)}, S("lista_kpo_bdo.xls"), S("papier.xlsx")));
    EXPECT_EQ(RowTexts(*reader, 1, 6),
              (QStringList{S("Lp."), S("Data trans."), S("Numer"), S("KEO [%]"), S(""), S("")}));
    EXPECT_EQ(reader->CellNumber(2, 4), 100);
}

// The overwrite question, and what each answer does.
TEST_F(ExportTest, ExistingFileIsReplacedOnlyAfterYes)
{
    TExportTable grid(1, 0);
    grid.AddRow({S("nowe")});
    const QString fileName = folder.WriteFile(S("stary plik.xlsx"), "stara zawartość");

    answer = 7;
    Export({Sheet(grid, "A", {}, 1)}, QString(), S("stary plik.xlsx"));
    EXPECT_EQ(questions, QStringList{S("Plik <sel>") + fileName + S("</sel> już istnieje, nadpisać?")});
    EXPECT_EQ(folder.ReadFile(S("stary plik.xlsx")), QByteArray("stara zawartość"));
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(infos.isEmpty());

    // No main window to ask: the missing question is reported and nothing is overwritten.
    ResetMainServices();
    QStringList uninstalled;
    const TUninstalledHookHandler handler =
        SetUninstalledHookHandler([&](const char *name) { uninstalled << QString::fromLatin1(name); });
    Export({Sheet(grid, "A", {}, 1)}, QString(), S("stary plik.xlsx"));
    SetUninstalledHookHandler(handler);
    EXPECT_EQ(uninstalled, QStringList{S("MainServices.AskYesNo")});
    EXPECT_EQ(folder.ReadFile(S("stary plik.xlsx")), QByteArray("stara zawartość"));

    SetUp();
    answer = 6;
    Export({Sheet(grid, "A", {}, 1)}, QString(), S("stary plik.xlsx"));
    EXPECT_EQ(OpenSpreadsheet(fileName)->CellText(1, 1), "nowe");
    EXPECT_EQ(toasts, QStringList{S("Eksport zakończony powodzeniem")});
    // the temporary file is gone
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{S("stary plik.xlsx")});
}

// A save that fails leaves the old file as it was and says so.
TEST_F(ExportTest, FailedSaveKeepsTheOldFile)
{
    TExportTable grid(1, 0);
    grid.AddRow({S("nowe")});
    const QString message = S("Błąd przy zapisie pliku. Prawdopodobnie jest on otwarty. Dane nie zostały zapisane.");
    Export({Sheet(grid, "A", {}, 1)}, QString(), S("brak/folderu.xlsx"));
    EXPECT_EQ(infos, (QStringList{message}));
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_FALSE(QFile::exists(folder.Path(S("brak/folderu.xlsx"))));

    // The writer fails half-way (two sheets of one name): the file that was
    // there is untouched and no temporary file stays behind.
    const QString fileName = folder.WriteFile(S("stary.xlsx"), "stara zawartość");
    TWorkbookModel model;
    model.sheets.resize(2);
    model.sheets[0].name = S("Arkusz");
    model.sheets[1].name = S("ARKUSZ");
    EXPECT_THROW(SaveWorkbookAsXlsx(model, fileName), ESpreadsheetError);
    EXPECT_EQ(folder.ReadFile(S("stary.xlsx")), QByteArray("stara zawartość"));
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{S("stary.xlsx")});
}

TEST_F(ExportTest, OpensTheFileOnlyWhenAsked)
{
    TExportTable grid(1, 0);
    grid.AddRow({S("x")});
    const QString fileName = folder.Path(S("otwarty.xlsx"));
    ExportGridsToSpreadsheet({Sheet(grid, "A", {}, 1)}, fileName, QString(), true);
    EXPECT_EQ(opened, QStringList{fileName});
    ExportGridsToSpreadsheet({Sheet(grid, "A", {}, 1)}, folder.Path(S("drugi.xlsx")), QString(), false);
    EXPECT_EQ(opened, QStringList{fileName});
}

TEST_F(ExportTest, TableTooLargeForASheetWritesNothing)
{
    TExportTable grid(1, 0);
    grid.AddRow({S("a")});
    grid.AddRow({S("b")});
    const QString fileName = folder.Path(S("za_duzy.xlsx"));
    try {
        ExportGridsToSpreadsheet({Sheet(grid, "Duży", {}, 1048576)}, fileName, QString(), false);
        ADD_FAILURE();
    } catch (const ESpreadsheetError &error) {
        EXPECT_EQ(error.Message(), S("Tabela nie mieści się w arkuszu <sel>Duży</sel>: arkusz może mieć najwyżej "
                                     "1048576 wierszy i 16384 kolumn."));
    }
    EXPECT_FALSE(QFile::exists(fileName));
}

// The merged range of a cell, also after rows and merges are added between
// look-ups.
TEST(ExportTable, MergedRangeAfterChanges)
{
    TExportTable grid(4, 0);
    grid.AddRow({S("a"), S("b"), S("c"), S("d")});
    grid.Merge({0, 1, 1, 2}); // also covers row 1, not there yet
    EXPECT_EQ(grid.MergedRange(0, 2), (TCellRange{0, 1, 1, 2}));
    EXPECT_EQ(grid.MergedRange(0, 3), (TCellRange{0, 3, 0, 3}));
    grid.AddRow({S("e"), S("f"), S("g"), S("h")});
    EXPECT_EQ(grid.MergedRange(1, 1), (TCellRange{0, 1, 1, 2}));
    grid.Merge({1, 0, 1, 3}); // overlaps the first: the first one wins
    EXPECT_EQ(grid.MergedRange(1, 2), (TCellRange{0, 1, 1, 2}));
    EXPECT_EQ(grid.MergedRange(1, 3), (TCellRange{1, 0, 1, 3}));
    grid.SetText(2, 0, S("i"));
    grid.Merge({2, 0, 2, 1});
    EXPECT_EQ(grid.MergedRange(2, 1), (TCellRange{2, 0, 2, 1}));
    EXPECT_EQ(grid.MergedRange(5, 0), (TCellRange{5, 0, 5, 0})); // no such row
}

// A folder cannot be overwritten: no question whose answer can only fail.
TEST_F(ExportTest, ExportOntoAFolderSaysAtOnceThatItIsAFolder)
{
    TExportTable grid(1, 0);
    grid.AddRow({S("nowe")});
    QDir(folder.Path()).mkdir(S("katalog.xlsx"));
    const QString fileName = Export({Sheet(grid, "A", {}, 1)}, QString(), S("katalog.xlsx"));
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'|').toStdString();
    EXPECT_EQ(infos, QStringList{S("Nie można zapisać pliku <sel>") + fileName + S("</sel>: to jest folder.")});
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(QFileInfo(fileName).isDir());
}
