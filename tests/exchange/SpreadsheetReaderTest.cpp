#include "SpreadsheetReader.h"
#include "CompoundFile.h"
#include "TestFolders.h"
#include "TestText.h"
#include "XlsReader.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

// reader.xls and reader.xlsx were made from reader.fods with LibreOffice
// (make-fixtures.sh): the same workbook as .xls and as .xlsx. The others come
// from openpyxl and xlwt (make-foreign-fixtures.py).

namespace {

QString Fixture(const char *name)
{
    return QStringLiteral(TAVORIN_EXCHANGE_FIXTURES "/") + QString::fromUtf8(name);
}

QByteArray ReadFixture(const char *name)
{
    QFile file(Fixture(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QDateTime At(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

class ReaderFixture : public ::testing::TestWithParam<const char *>
{
};

} // namespace

TEST_P(ReaderFixture, ReadsEveryKindOfCell)
{
    const auto reader = OpenSpreadsheet(Fixture(GetParam()));
    ASSERT_EQ(reader->SheetCount(), 3);
    EXPECT_EQ(reader->SheetName(1), "Dane");
    EXPECT_EQ(reader->SheetName(2), "Drugi");
    EXPECT_EQ(reader->SheetName(3), "Pusty");
    EXPECT_EQ(reader->ActiveSheet(), 1);

    struct TText
    {
        int row, column;
        const char *text;
    };
    const TText texts[] = {
        {1, 1, "Tekst"},
        {1, 4, "Formuła"},
        {2, 1, "Zażółć gęślą jaźń"},
        {3, 1, "0012"},
        {5, 1, " spacja "},
        {2, 2, "12,5"},
        {3, 2, "1234567,125"},
        {5, 2, "-3"},
        {2, 3, "15.03.2023"},
        {3, 3, "15.03.2023 13:45:00"},
        {5, 3, "01.03.1900"},
        {2, 6, "15.03.2023"},
        {6, 1, "Scalone"},
        {4, 1, ""},
        {6, 6, ""},
        {9, 9, ""},
        // formula cells give the result stored with them
        {2, 4, "25"},
        {5, 4, "31.01.2024"},
        {5, 5, "#DIV/0!"},
        {6, 4, "1234576,625"},
    };
    for (const TText &t : texts)
        EXPECT_EQ(reader->CellText(t.row, t.column), S(t.text)) << t.row << "," << t.column;
    // LibreOffice stores no text result with a text formula in .xls, only 0
    const bool xls = QString::fromUtf8(GetParam()).endsWith(QLatin1String(".xls"));
    EXPECT_EQ(reader->CellText(3, 4), xls ? S("0") : S("0012x"));

    EXPECT_EQ(reader->Cell(2, 2).kind, TSheetCellKind::Number);
    EXPECT_EQ(reader->CellNumber(3, 2), 1234567.125);
    EXPECT_EQ(reader->CellNumber(2, 4), 25);
    EXPECT_EQ(reader->CellNumber(2, 5), 1); // the logical cells come out of LibreOffice as numbers
    EXPECT_EQ(reader->Cell(5, 5).kind, TSheetCellKind::Error);

    // Dates come back as dates whatever the cell holds.
    EXPECT_EQ(reader->Cell(2, 3).kind, TSheetCellKind::Date);
    EXPECT_EQ(reader->CellNumber(2, 3), 45000); // the serial day, as the imports read date cells
    EXPECT_EQ(reader->CellDateTime(2, 3), At(2023, 3, 15));
    EXPECT_EQ(reader->CellDateTime(3, 3), At(2023, 3, 15, 13, 45));
    EXPECT_EQ(reader->CellDateTime(5, 3), At(1900, 3, 1));
    EXPECT_EQ(reader->CellDateTime(5, 4), At(2024, 1, 31)); // a formula giving a date
    EXPECT_EQ(reader->CellDate(2, 6), QDate(2023, 3, 15));  // a text "15.03.2023"
    EXPECT_EQ(reader->CellDate(3, 6), QDate(2023, 3, 15));  // a text "2023-03-15"
    EXPECT_FALSE(reader->CellDate(5, 6));                   // "nie data"
    EXPECT_FALSE(reader->CellDate(4, 3));                   // empty

    // The end of the data: row 4 is empty but held, row 7 is absent.
    EXPECT_EQ(reader->RowCount(), 6);
    EXPECT_TRUE(reader->IsRowHeld(4));
    EXPECT_FALSE(reader->IsRowHeld(7));
    EXPECT_FALSE(reader->IsRowHeld(0));

    reader->SelectSheet(2);
    EXPECT_EQ(reader->CellText(1, 1), "tylko");
    EXPECT_EQ(reader->CellNumber(3, 2), 42);
    EXPECT_EQ(reader->RowCount(), 3);
    reader->SelectSheet(3);
    EXPECT_EQ(reader->RowCount(), 0);
    EXPECT_FALSE(reader->IsRowHeld(1));
    reader->SelectSheet(1);
    EXPECT_EQ(reader->CellText(1, 1), "Tekst");
}

TEST_P(ReaderFixture, WrongSheetIsAClearError)
{
    const auto reader = OpenSpreadsheet(Fixture(GetParam()));
    for (const int sheet : {0, 4, -1}) {
        try {
            reader->SelectSheet(sheet);
            FAIL() << "sheet " << sheet;
        } catch (const ESpreadsheetError &error) {
            EXPECT_EQ(error.Message(),
                      QStringLiteral("Skoroszyt <sel>%1</sel> nie ma arkusza nr %2 (liczba arkuszy: 3).")
                          .arg(S(GetParam()))
                          .arg(sheet));
        }
    }
    EXPECT_EQ(reader->ActiveSheet(), 1); // still readable
    EXPECT_EQ(reader->CellText(1, 2), "Liczba");
}

// A damaged workbook gives the error, never a crash: every cut of the file
// and bytes overwritten all over it.
TEST_P(ReaderFixture, DamagedFilesAreRefused)
{
    const QByteArray original = ReadFixture(GetParam());
    TTestFolder folder;
    const QString suffix = QString::fromUtf8(GetParam()).section(u'.', -1);
    int refused = 0;
    for (qsizetype cut = 1; cut < original.size(); cut += 97) {
        const QString name = folder.WriteFile(QStringLiteral("cut.") + suffix, original.left(cut));
        try {
            const auto reader = OpenSpreadsheet(name);
            for (int sheet = 1; sheet <= reader->SheetCount(); ++sheet)
                reader->SelectSheet(sheet);
        } catch (const ESpreadsheetError &error) {
            EXPECT_FALSE(error.Message().isEmpty());
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
    for (qsizetype at = 0; at + 8 < original.size(); at += 61) {
        QByteArray damaged = original;
        for (int i = 0; i < 8; ++i)
            damaged[at + i] = static_cast<char>(0xFF - i * 17);
        const QString name = folder.WriteFile(QStringLiteral("damaged.") + suffix, damaged);
        try {
            const auto reader = OpenSpreadsheet(name);
            for (int sheet = 1; sheet <= reader->SheetCount(); ++sheet) {
                reader->SelectSheet(sheet);
                for (int row = 1; row <= reader->RowCount(); ++row)
                    reader->CellText(row, 1);
            }
        } catch (const ESpreadsheetError &) {
        }
    }
}

TEST(SpreadsheetReader, RefusesWhatIsNoWorkbook)
{
    TTestFolder folder;
    const QByteArray xls = ReadFixture("reader.xls");
    struct TCase
    {
        const char *name;
        QByteArray content;
        const char *message;
    };
    const TCase cases[] = {
        {"tekst.xls", "Lp.;Kod odpadu\n1;20 03 01\n",
         "Plik <sel>tekst.xls</sel> nie jest skoroszytem programu Excel (XLS ani XLSX) i nie można go odczytać."},
        {"pusty.xlsx", QByteArray(),
         "Plik <sel>pusty.xlsx</sel> nie jest skoroszytem programu Excel (XLS ani XLSX) "
         "i nie można go odczytać."},
        {"obciety.xls", xls.left(600), "Plik <sel>obciety.xls</sel> jest uszkodzony i nie można go odczytać."},
        {"zip.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x'),
         "Plik <sel>zip.xlsx</sel> jest uszkodzony i nie można go odczytać."},
        // the sheet's relationship target climbs above the package's root
        {"wspinaczka.xlsx", ReadFixture("climbing-target.xlsx"),
         "Plik <sel>wspinaczka.xlsx</sel> jest uszkodzony i nie można go odczytać."},
    };
    for (const TCase &c : cases) {
        const QString name = folder.WriteFile(S(c.name), c.content);
        try {
            OpenSpreadsheet(name);
            ADD_FAILURE() << c.name;
        } catch (const ESpreadsheetError &error) {
            EXPECT_EQ(error.Message(), S(c.message));
        }
    }
    try {
        OpenSpreadsheet(folder.Path(QStringLiteral("brak.xls")));
        ADD_FAILURE();
    } catch (const ESpreadsheetError &error) {
        EXPECT_EQ(error.Message(), S("Nie znaleziono pliku <sel>brak.xls</sel>."));
    }
}

// Workbooks written by other programs: openpyxl saves formulas without their
// results, both it and xlwt write workbooks of the 1904 date system, where a
// time alone is stored as in the 1900 system.
TEST(ForeignWorkbooks, FormulasWithoutResultsAndTheDateSystems)
{
    struct TCell
    {
        int row, column;
        const char *text;
    };
    // the same cells in both date systems
    const std::vector<TCell> openpyxl = {
        {1, 1, "21"}, {1, 2, ""}, // =A1*2, no stored result
        {1, 3, ""},   {2, 1, "Zażółć"}, {2, 2, "2,5"}, {3, 1, "13:45:00"}, {3, 2, "15.03.2023 13:45:00"},
    };
    const std::vector<TCell> xlwt = {{1, 1, "13:45:00"}, {1, 2, "15.03.2023 13:45:00"}, {1, 3, "2,5"}};
    const std::pair<const char *, const std::vector<TCell> &> files[] = {
        {"openpyxl.xlsx", openpyxl}, {"openpyxl-1904.xlsx", openpyxl}, {"xlwt-1904.xls", xlwt}};
    for (const auto &[file, cells] : files) {
        SCOPED_TRACE(file);
        try {
            const auto reader = OpenSpreadsheet(Fixture(file));
            for (const TCell &c : cells)
                EXPECT_EQ(reader->CellText(c.row, c.column), S(c.text)) << c.row << "," << c.column;
        } catch (const ESpreadsheetError &error) {
            ADD_FAILURE() << error.Message().toStdString();
        }
    }
    for (const char *file : {"openpyxl.xlsx", "openpyxl-1904.xlsx"}) {
        const auto reader = OpenSpreadsheet(Fixture(file));
        EXPECT_TRUE(reader->Cell(1, 2).IsEmpty()) << file;
        EXPECT_FALSE(reader->CellNumber(1, 2)) << file;
        EXPECT_EQ(reader->CellDateTime(3, 1)->time(), QTime(13, 45)) << file;
        EXPECT_EQ(reader->CellDateTime(3, 2), At(2023, 3, 15, 13, 45)) << file;
        EXPECT_EQ(reader->RowCount(), 3) << file;
        EXPECT_EQ(reader->ColumnCount(), 3) << file;
    }
}

// 20,000 rows with one cell each in the last column a sheet has (XFD), as
// openpyxl writes them: 150 KB on disk, 20,000 cells to hold.
TEST(ForeignWorkbooks, CellsInTheLastColumn)
{
    const auto reader = OpenSpreadsheet(Fixture("last-column.xlsx"));
    EXPECT_EQ(reader->RowCount(), 20000);
    EXPECT_EQ(reader->ColumnCount(), 16384);
    EXPECT_EQ(reader->CellNumber(1, 16384), 1);
    EXPECT_EQ(reader->CellNumber(20000, 16384), 20000);
    EXPECT_TRUE(reader->Cell(20000, 16383).IsEmpty());
    EXPECT_TRUE(reader->Cell(1, 1).IsEmpty());
}

TEST(SpreadsheetReader, AFileThatCannotBeOpenedSaysWhyInPolish)
{
    TTestFolder folder;
    QDir().mkpath(folder.Path(QStringLiteral("katalog.xls")));
    try {
        OpenSpreadsheet(folder.Path(QStringLiteral("katalog.xls")));
        ADD_FAILURE();
    } catch (const ESpreadsheetError &error) {
        EXPECT_EQ(error.Message(), S("Nie można otworzyć pliku <sel>katalog.xls</sel>: to jest folder."));
    }
}

// The content decides, not the name: an .xlsx saved under ".xls" still reads.
TEST(SpreadsheetReader, FormatFollowsContentNotName)
{
    TTestFolder folder;
    const QString name = folder.WriteFile(QStringLiteral("naprawde_xlsx.xls"), ReadFixture("reader.xlsx"));
    EXPECT_EQ(OpenSpreadsheet(name)->CellText(1, 1), "Tekst");
}

TEST_P(ReaderFixture, MergedCells)
{
    const auto reader = OpenSpreadsheet(Fixture(GetParam()));
    EXPECT_EQ(reader->MergedRanges(), (std::vector<TCellRange>{{6, 1, 6, 3}}));
    reader->SelectSheet(2);
    EXPECT_TRUE(reader->MergedRanges().empty());
}

// The compound file of an .xls: its streams, and chains that point nowhere.
TEST(CompoundFile, StreamsAndBrokenChains)
{
    const QByteArray xls = ReadFixture("reader.xls");
    TCompoundFile file;
    ASSERT_TRUE(file.Open(xls));
    const auto workbook = file.Stream(QStringLiteral("workbook"));
    ASSERT_TRUE(workbook);
    EXPECT_GT(workbook->size(), 512);
    EXPECT_EQ(workbook->left(2), QByteArray("\x09\x08", 2)); // a BIFF BOF record
    EXPECT_FALSE(file.Stream(QStringLiteral("Brak")));

    QByteArray loop = xls;
    // Make the first FAT entry point to itself: a chain that never ends.
    const quint32 firstFat = qFromLittleEndian<quint32>(loop.constData() + 76);
    const qsizetype fatOffset = (static_cast<qsizetype>(firstFat) + 1) * 512;
    const quint32 directory = qFromLittleEndian<quint32>(loop.constData() + 48);
    qToLittleEndian<quint32>(directory, loop.data() + fatOffset + 4 * directory);
    TCompoundFile looping;
    EXPECT_FALSE(looping.Open(loop));

    EXPECT_FALSE(TCompoundFile().Open(xls.left(511)));
    EXPECT_FALSE(TCompoundFile().Open(QByteArray(4096, '\0')));
}

namespace {

QByteArray Record(quint16 type, const QByteArray &body)
{
    QByteArray record(4, '\0');
    qToLittleEndian<quint16>(type, record.data());
    qToLittleEndian<quint16>(static_cast<quint16>(body.size()), record.data() + 2);
    return record + body;
}

QByteArray U16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian<quint16>(value, bytes.data());
    return bytes;
}

QByteArray U32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

QByteArray Number(double value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian<double>(value, bytes.data());
    return bytes;
}

QByteArray Cell(int row, int column, int xf)
{
    return U16(row) + U16(column) + U16(xf);
}

QByteArray Formula(int row, int column, int xf, const QByteArray &result)
{
    return Record(0x0006, Cell(row, column, xf) + result + U16(0) + U32(0) + U16(0));
}

// A formula result that is not a number: its kind and value in the NaN space.
QByteArray Special(char kind, char value)
{
    QByteArray bytes(8, '\0');
    bytes[0] = kind;
    bytes[2] = value;
    bytes[6] = bytes[7] = '\xFF';
    return bytes;
}

QByteArray Bof(quint16 kind)
{
    return Record(0x0809, U16(0x0600) + U16(kind) + QByteArray(12, '\0'));
}

QByteArray Wide(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

struct TBiffOptions
{
    bool date1904 = false;
    bool password = false;
    int cut = 0; // bytes cut off the end
    quint32 badStringIndex = 0;
};

// A BIFF8 workbook stream with one sheet "Dane": shared strings, one of them
// continued in a CONTINUE record with 16-bit characters; numbers stored
// whole, packed and in a date format; formulas of every result kind, a long
// text result continued too; logical, error and blank cells; merged cells;
// and a chart inside the sheet whose cells do not count.
QByteArray BiffWorkbook(const TBiffOptions &options = {})
{
    QByteArray globals = Bof(0x0005);
    if (options.password)
        globals += Record(0x002F, QByteArray(6, '\0'));
    if (options.date1904)
        globals += Record(0x0022, U16(1));
    globals += Record(0x041E, U16(164) + U16(10) + QByteArray(1, '\0') + "dd.mm.yyyy");
    for (int i = 0; i < 16; ++i)
        globals += Record(0x00E0, U16(0) + U16(0) + QByteArray(16, '\0'));
    globals += Record(0x00E0, U16(0) + U16(164) + QByteArray(16, '\0')); // xf 16: own date format
    globals += Record(0x00E0, U16(0) + U16(14) + QByteArray(16, '\0'));  // xf 17: built-in date format
    // "Kod odpadu", and "Zażółć" split after "Za" into a CONTINUE record
    globals += Record(0x00FC, U32(2) + U32(2) + U16(10) + QByteArray(1, '\0') + "Kod odpadu" + U16(6) +
                                  QByteArray(1, '\0') + "Za");
    globals += Record(0x003C, QByteArray(1, '\x01') + Wide(QString::fromUtf8("żółć")));
    const QByteArray sheetName = QByteArray(1, 4) + QByteArray(1, '\0') + "Dane";
    const qsizetype sheetOffset = globals.size() + (4 + 6 + sheetName.size()) + 4;
    globals += Record(0x0085, U32(static_cast<quint32>(sheetOffset)) + U16(0) + sheetName);
    globals += Record(0x000A, {});

    QByteArray sheet = Bof(0x0010);
    sheet += Record(0x00FD, Cell(0, 0, 0) + U32(options.badStringIndex));
    sheet += Record(0x00FD, Cell(0, 1, 0) + U32(1));
    sheet += Record(0x0204, Cell(0, 2, 0) + U16(5) + QByteArray(1, '\0') + "tekst");
    sheet += Record(0x0203, Cell(1, 0, 0) + Number(12.5));
    sheet += Record(0x027E, Cell(1, 1, 0) + U32((123456 << 2) | 0x03)); // 1234.56
    sheet += Record(0x00BD, U16(1) + U16(2) + U16(16) + U32(45000 << 2 | 0x02) + U16(0) + U32(7 << 2 | 0x02) + U16(3));
    sheet += Formula(2, 0, 0, Special(0, 0));
    sheet += Record(0x04BC, QByteArray(10, '\0')); // a shared formula may stand between
    sheet += Record(0x0207, U16(6) + QByteArray(1, '\0') + "abc");
    sheet += Record(0x003C, QByteArray(1, '\x01') + Wide(QString::fromUtf8("żół")));
    sheet += Formula(2, 1, 0, Special(1, 1));
    sheet += Formula(2, 2, 0, Special(2, 0x07));
    sheet += Formula(2, 3, 17, Number(45000.5));
    sheet += Formula(3, 0, 0, Special(3, 0));
    sheet += Record(0x0205, Cell(3, 1, 0) + QByteArray(1, '\0') + QByteArray(1, '\0'));
    sheet += Record(0x0205, Cell(3, 2, 0) + QByteArray(1, '\x2A') + QByteArray(1, '\x01'));
    sheet += Record(0x0201, Cell(5, 0, 0));
    sheet += Record(0x00E5, U16(1) + U16(0) + U16(1) + U16(1) + U16(2)); // B1:C2
    sheet += Bof(0x0020) + Record(0x0203, Cell(9, 9, 0) + Number(1)) + Record(0x000A, {});
    sheet += Record(0x000A, {});
    QByteArray stream = globals + sheet;
    stream.chop(options.cut);
    return stream;
}

QStringList RowOf(const TSheetCells &cells, int row)
{
    QStringList texts;
    const TSheetRow &cellsOfRow = cells.rows.at(row - 1);
    for (int column = 1; column <= cellsOfRow.width; ++column) {
        const TCellValue *found = cellsOfRow.Find(column);
        const TCellValue value = found ? *found : TCellValue();
        texts << QStringLiteral("%1:%2").arg(int(value.kind)).arg(value.ToText());
    }
    return texts;
}

} // namespace

// The .xls record reader on a workbook stream built here, with what
// LibreOffice does not write: text results of formulas, split strings.
TEST(XlsRecords, EveryKindOfCell)
{
    for (const bool date1904 : {false, true}) {
        TBiffOptions options;
        options.date1904 = date1904;
        const auto workbook = ReadBiffWorkbook(BiffWorkbook(options));
        ASSERT_TRUE(workbook);
        ASSERT_EQ(workbook->sheets.size(), 1u);
        const TBiffSheet &sheet = workbook->sheets[0];
        EXPECT_EQ(sheet.name, "Dane");
        const QString date = date1904 ? S("16.03.2027") : S("15.03.2023");
        EXPECT_EQ(RowOf(sheet.cells, 1), (QStringList{S("1:Kod odpadu"), S("1:Zażółć"), S("1:tekst")}));
        EXPECT_EQ(RowOf(sheet.cells, 2), (QStringList{S("2:12,5"), S("2:1234,56"), S("3:") + date, S("2:7")}));
        EXPECT_EQ(RowOf(sheet.cells, 3),
                  (QStringList{S("1:abcżół"), S("4:PRAWDA"), S("5:#DIV/0!"), S("3:") + date + S(" 12:00:00")}));
        EXPECT_EQ(RowOf(sheet.cells, 4), (QStringList{S("0:"), S("4:FAŁSZ"), S("5:#N/A")}));
        EXPECT_EQ(sheet.cells.rows.at(4).width, 0);             // row 5 is empty: only held because row 6 is
        EXPECT_EQ(RowOf(sheet.cells, 6), QStringList{S("0:")}); // a blank cell holds its row
        EXPECT_EQ(sheet.cells.rows.size(), 6u);                 // the chart's cell at row 10 is not the sheet's
        EXPECT_EQ(sheet.cells.merges, (std::vector<TCellRange>{{1, 2, 2, 3}}));
    }
}

TEST(XlsRecords, DamagedOrProtectedStreams)
{
    TBiffOptions password;
    password.password = true;
    const auto locked = ReadBiffWorkbook(BiffWorkbook(password));
    ASSERT_TRUE(locked);
    EXPECT_TRUE(locked->encrypted);
    EXPECT_TRUE(locked->sheets.empty());

    TBiffOptions cut;
    cut.cut = 3;
    EXPECT_FALSE(ReadBiffWorkbook(BiffWorkbook(cut)));
    TBiffOptions badIndex;
    badIndex.badStringIndex = 2; // there are two shared strings
    EXPECT_FALSE(ReadBiffWorkbook(BiffWorkbook(badIndex)));
    EXPECT_FALSE(ReadBiffWorkbook(QByteArray("\x09\x08\x10\x00", 4)));
    EXPECT_FALSE(ReadBiffWorkbook(QByteArray()));
}

namespace {

// An OLE2 compound file of 4096-byte sectors holding `stream` as "Workbook":
// the header, the FAT, the directory, then the stream.
QByteArray CompoundFileOf(const QByteArray &stream)
{
    constexpr int kSector = 4096;
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
    const int streamSectors = static_cast<int>((stream.size() + kSector - 1) / kSector);
    const int fatSectors = (2 + streamSectors + 1024) / 1024 + 1;
    std::vector<quint32> fat(static_cast<size_t>(fatSectors) * 1024, kFree);
    for (int i = 0; i < fatSectors; ++i)
        fat[i] = kFatSector;
    const int directory = fatSectors;
    fat[directory] = kEnd;
    const int first = directory + 1;
    for (int i = 0; i < streamSectors; ++i)
        fat[first + i] = i + 1 < streamSectors ? first + i + 1 : kEnd;

    QByteArray header(kSector, '\0');
    header.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    char *h = header.data();
    qToLittleEndian<quint16>(0x003E, h + 24);
    qToLittleEndian<quint16>(4, h + 26);
    qToLittleEndian<quint16>(0xFFFE, h + 28);
    qToLittleEndian<quint16>(12, h + 30);
    qToLittleEndian<quint16>(6, h + 32);
    qToLittleEndian<quint32>(fatSectors, h + 44);
    qToLittleEndian<quint32>(directory, h + 48);
    qToLittleEndian<quint32>(4096, h + 56);
    qToLittleEndian<quint32>(kEnd, h + 60);
    qToLittleEndian<quint32>(kEnd, h + 68);
    for (int i = 0; i < 109; ++i)
        qToLittleEndian<quint32>(i < fatSectors ? i : kFree, h + 76 + 4 * i);

    QByteArray fatBytes(fatSectors * kSector, '\0');
    for (size_t i = 0; i < fat.size(); ++i)
        qToLittleEndian<quint32>(fat[i], fatBytes.data() + 4 * i);

    QByteArray entries(kSector, '\0');
    const auto entry = [&](int index, const QString &name, quint8 type, quint32 start, quint64 size) {
        char *e = entries.data() + 128 * index;
        memcpy(e, name.utf16(), name.size() * 2);
        qToLittleEndian<quint16>(static_cast<quint16>((name.size() + 1) * 2), e + 64);
        e[66] = static_cast<char>(type);
        qToLittleEndian<quint32>(kFree, e + 68);
        qToLittleEndian<quint32>(kFree, e + 72);
        qToLittleEndian<quint32>(kFree, e + 76);
        qToLittleEndian<quint32>(start, e + 116);
        qToLittleEndian<quint64>(size, e + 120);
    };
    entry(0, QStringLiteral("Root Entry"), 5, kEnd, 0);
    entry(1, QStringLiteral("Workbook"), 2, first, static_cast<quint64>(stream.size()));
    qToLittleEndian<quint32>(1, entries.data() + 76); // the root's child

    QByteArray body = stream;
    body.append(QByteArray(streamSectors * kSector - stream.size(), '\0'));
    return header + fatBytes + entries + body;
}

// A BIFF8 workbook stream of `sheets` sheets that all read the same cells.
QByteArray SharedSheetWorkbook(int sheets, const QByteArray &cells)
{
    QByteArray globals = Bof(0x0005);
    globals += Record(0x00E0, U16(0) + U16(0) + QByteArray(16, '\0'));
    const QByteArray name = QByteArray(1, 5) + QByteArray(1, '\0') + "Arkusz";
    const qsizetype sheetOffset = globals.size() + sheets * (4 + 6 + name.size()) + 4;
    for (int i = 0; i < sheets; ++i)
        globals += Record(0x0085, U32(static_cast<quint32>(sheetOffset)) + U16(0) + name);
    globals += Record(0x000A, {});
    return globals + Bof(0x0010) + cells + Record(0x000A, {});
}

// A number in the last column (IV) of each of the 65,536 rows.
QByteArray LastColumnCells()
{
    QByteArray cells;
    for (int row = 0; row < 65536; ++row)
        cells += Record(0x027E, Cell(row, 255, 0) + U32(static_cast<quint32>(row + 1) << 2 | 0x02));
    return cells;
}

// Every cell of the first 256 rows, a packed number each.
QByteArray FullCells()
{
    QByteArray cells;
    for (int row = 0; row < 256; ++row) {
        QByteArray body = U16(row) + U16(0);
        for (int column = 0; column < 256; ++column)
            body += U16(0) + U32(static_cast<quint32>(column) << 2 | 0x02);
        cells += Record(0x00BD, body + U16(255));
    }
    return cells;
}

} // namespace

// A cell far down and right costs no more than one in A1: ten sheets of
// 65,536 rows with a cell in the last column each.
TEST(XlsWorkbooks, CellsInTheLastColumn)
{
    TTestFolder folder;
    const QString name =
        folder.WriteFile(QStringLiteral("daleko.xls"), CompoundFileOf(SharedSheetWorkbook(10, LastColumnCells())));
    const auto reader = OpenSpreadsheet(name);
    ASSERT_EQ(reader->SheetCount(), 10);
    for (const int sheet : {1, 10}) {
        reader->SelectSheet(sheet);
        EXPECT_EQ(reader->RowCount(), 65536);
        EXPECT_EQ(reader->ColumnCount(), 256);
        EXPECT_EQ(reader->CellNumber(1, 256), 1);
        EXPECT_EQ(reader->CellNumber(65536, 256), 65536);
        EXPECT_TRUE(reader->Cell(65536, 1).IsEmpty());
    }
}

// More cells than a reader holds: the Polish message, not an exhausted memory.
TEST(XlsWorkbooks, TooManyCellsIsAClearError)
{
    TTestFolder folder;
    const int sheets = static_cast<int>(kMaxHeldCells / 65536 + 1);
    const QString name =
        folder.WriteFile(QStringLiteral("ogromny.xls"), CompoundFileOf(SharedSheetWorkbook(sheets, FullCells())));
    try {
        OpenSpreadsheet(name);
        ADD_FAILURE();
    } catch (const ESpreadsheetError &error) {
        EXPECT_EQ(error.Message(), S("Plik <sel>ogromny.xls</sel> jest zbyt duży i nie można go odczytać: ma ponad "
                                     "5\u00A0000\u00A0000 wypełnionych komórek."));
    }
}

INSTANTIATE_TEST_SUITE_P(XlsAndXlsx, ReaderFixture, ::testing::Values("reader.xls", "reader.xlsx"));
