// The import of paper KPO and KPOK cards from a sheet, over small workbooks
// written by the test.

#include "../data/BasicsFixture.h"

#include "BdoKpoBFUnit.h"
#include "BdoKpokBFUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "CompanyServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "SheetImportRowsUnit.h"
#include "SpreadsheetReader.h"
#include "TestText.h"
#include "WorkbookModel.h"
#include "XlsxFileWriter.h"

#include <QTemporaryDir>
#include <map>

namespace {

// A cell of a test sheet: a text, or a typed date or time.
struct TTestCell
{
    // Decides which of the two fields below is used: Workbook writes a text cell from text and any
    // other kind from value.
    TSheetCellKind kind = TSheetCellKind::Text;
    QString text;
    // Holds a date, a time or both for a typed cell and stays null for a text one. Workbook turns
    // it into the sheet's serial number.
    QDateTime value;
};
// The cell keeps the characters as typed, so "1,5" or "10:30" reaches the import as text and its
// parsing is what gets tested.
TTestCell Text(const char *text)
{
    return {TSheetCellKind::Text, S(text), {}};
}
// Midnight makes the serial number whole: 5 March 2024 becomes 45356, which Workbook then gives
// the date format.
TTestCell TypedDate(int year, int month, int day)
{
    return {TSheetCellKind::Date, {}, QDateTime(QDate(year, month, day), QTime(0, 0))};
}
// 30 December 1899 is day zero of the sheet's serial dates, so only the fraction of the day
// remains: 10:30 becomes 0.4375.
TTestCell TypedTime(int hour, int minute)
{
    return {TSheetCellKind::Date, {}, QDateTime(QDate(1899, 12, 30), QTime(hour, minute))};
}

// Columns by their letters.
int Col(const char *letters)
{
    // Counts from 1, as the import's messages do: B is 2, Y is 25 and AB is 28. An index into a
    // raw row's cells is one less.
    return ColumnNumber(S(letters));
}

using TSheetRowCells = std::map<int, TTestCell>;

// A KPO row that every role accepts (the sender's words): card "KPO/1", waste
// 20 01 34, 1,5 Mg corrected to 1,25, planned 5 March 2024 10:30, approved
// 6 March 12:00, the contractor "Ekotrans" at its "Baza".
TSheetRowCells KpoRow(const char *number = "KPO/1")
{
    // A date and its time stand in two neighbouring cells, F with G and J with K. The other pairs,
    // H with I, M with N and Q with R, are left out because a card may lack them; cases add them
    // with With.
    return {
        {Col("B"), Text(number)},       {Col("C"), Text("20 01 34")},   {Col("D"), Text("1,5")},
        {Col("E"), Text("1,25")},       {Col("F"), Text("2024-03-05")}, {Col("G"), Text("10:30")},
        {Col("J"), Text("2024-03-06")}, {Col("K"), Text("12:00")},      {Col("L"), Text("Anna Nowak")},
        {Col("P"), Text("Uwagi")},      {Col("T"), Text("własny")},     {Col("V"), Text("WX 12345")},
        {Col("W"), Text("Kontrahent")}, {Col("X"), Text("Ekotrans")},   {Col("Y"), Text("Baza")},
    };
}

// A KPOK row: commune 1412011 (Mińsk Mazowiecki), 2 Mg corrected to 1,75.
TSheetRowCells KpokRow(const char *number = "KPOK/1")
{
    // The commune code and area in D and E push the later columns to the right of the KPO layout:
    // masses are in F and G, planned date and time in H and I, the party from Y on. Letters from a
    // KPO case cannot be reused here.
    return {
        {Col("B"), Text(number)},       {Col("C"), Text("20 01 34")}, {Col("D"), Text("1412011")},
        {Col("E"), Text("Rejon A")},    {Col("F"), Text("2")},        {Col("G"), Text("1,75")},
        {Col("H"), Text("2024-04-02")}, {Col("I"), Text("07:15")},    {Col("L"), Text("2024-04-03")},
        {Col("M"), Text("08:00")},      {Col("V"), Text("własny")},   {Col("Y"), Text("Kontrahent")},
        {Col("Z"), Text("Ekotrans")},   {Col("AA"), Text("Baza")},
    };
}

// The row is taken by value, so a shared good row stays as it was for the next case. A column
// already present gets the new cell, a missing one is added.
TSheetRowCells With(TSheetRowCells row, std::initializer_list<std::pair<const char *, TTestCell>> cells)
{
    for (const auto &[column, cell] : cells)
        row[Col(column)] = cell;
    return row;
}

// An erased column is not written to the workbook at all, which differs from a cell holding an
// empty text. Naming a column the row lacks changes nothing.
TSheetRowCells Without(TSheetRowCells row, std::initializer_list<const char *> columns)
{
    for (const char *column : columns)
        row.erase(Col(column));
    return row;
}

// The own company with its department "Oddział", the contractors "Ekotrans"
// (department "Baza") and "Przewóz", waste code 20 01 34 in the catalogue.
class TransferSheetImport : public BasicsTest
{
protected:
    TransferSheetImport()
    {
        InstallCompanyServices();
        InstallContrahentServices();
        // Must be copied before the install below sets the import's own reader, or the destructor
        // would have nothing to put back.
        m_reader = SheetRowsReader();
        InstallSheetImportReader();
        Dao().GetVoivodships(CachedVoivodshipList());
        ReloadCachedList(clkDepartments);
        // The code is added to the cached list and no row is inserted here. The sheet's text "20
        // 01 34" has to lead to this bean, whose id the card test expects back.
        auto code = std::make_shared<TWasteCode>();
        code->Id = 4034;
        code->code = S("20 01 34");
        code->level = 2;
        CachedWasteCodeList().push_back(code);
        m_ekotrans = Contractor("Ekotrans");
        // The department belongs to "Ekotrans" alone, so a row naming "Baza" must name that
        // contractor too.
        m_base = Insert(S(R"(INSERT INTO "contrah_dep" ("id", "contrahent_id", "name", "deleted") )"
                          R"(VALUES ({id}, %1, 'Baza', 0))")
                            .arg(m_ekotrans));
        m_carrier = Contractor("Przewóz");
    }
    // Undoes the constructor's installs in reverse order. The reader and the services outlive the
    // fixture, so leaving them installed would carry this test's state into the next one.
    ~TransferSheetImport() override
    {
        SheetRowsReader() = m_reader;
        UninstallContrahentServices();
        UninstallCompanyServices();
    }

    // Returns the id of the inserted row. The name goes into the SQL text as it is, so it must
    // hold no apostrophe.
    int Contractor(const char *name)
    {
        return Insert(S(R"(INSERT INTO "contrahent" ("id", "company_id", "short_name", "code", "kind", "deleted") )"
                        R"(VALUES ({id}, %1, '%2', '0', 0, 0))")
                          .arg(CompanyId)
                          .arg(S(name)));
    }

    // A workbook whose first sheet holds the rows (sheet row -> cells) under
    // a header row.
    QString Workbook(const std::map<int, TSheetRowCells> &rows, const char *name = "karty.xlsx")
    {
        TWorkbookModel model;
        model.sheets.resize(1);
        // A reference into the list of sheets: adding another sheet after this could move the
        // storage and leave it dangling.
        TSheetModel &sheet = model.sheets[0];
        sheet.name = S("Karty");
        // The header keeps row 1 filled even when no rows are given, which is what the case with
        // nothing below the header reads.
        sheet.At(1, 1).kind = TSheetCellKind::Text;
        sheet.At(1, 1).text = S("Lista kart");
        TCellFormat dateFormat, timeFormat;
        dateFormat.numberFormat = S("yyyy-mm-dd");
        timeFormat.numberFormat = S("hh:mm");
        // A cell refers to its format by index, so both formats are added once, before the cells
        // are written.
        const int dateIndex = model.AddFormat(dateFormat), timeIndex = model.AddFormat(timeFormat);
        // Row numbers absent from the map are simply not written. That is how a case gets an empty
        // row: keys 9 and 11 leave row 10 blank.
        for (const auto &[row, cells] : rows)
            for (const auto &[column, cell] : cells) {
                TModelCell &target = sheet.At(row, column);
                target.kind = cell.kind;
                if (cell.kind == TSheetCellKind::Text) {
                    target.text = cell.text;
                } else {
                    // A typed cell stores a number and no text; the format chosen below is what
                    // marks it as a date or as a time.
                    target.number = DateTimeToSerial(cell.value);
                    // A time typed on day zero must end up as a bare fraction of a day. Dropping
                    // the whole part ensures this whatever whole number the conversion puts before
                    // it.
                    if (cell.value.date() == QDate(1899, 12, 30))
                        target.number -= std::floor(target.number);
                    // 0.4375 is below 1 and gets hh:mm, 45356 gets yyyy-mm-dd. A date-and-time
                    // value would get the date format too, so its time would not be displayed.
                    target.format = target.number < 1 ? timeIndex : dateIndex;
                }
            }
        // Calls with the default name write to the same path, so a workbook has to be read before
        // the next one is built.
        const QString file = m_folder.filePath(S(name));
        SaveWorkbookAsXlsx(model, file);
        return file;
    }

    // The KPO import's message, or the number of cards it hands out.
    QString ImportKpo(int role, const std::map<int, TSheetRowCells> &rows, TBdoKpoList *out = nullptr)
    {
        // A fresh list for each call, so cards of an earlier import in the same test cannot be
        // counted again.
        TBdoKpoList cards;
        QString error;
        ServiceInstance<TBdoKpoBF>()->ImportKpoSheet(role, Workbook(rows), cards, error);
        // Copied before the error is looked at, so the caller's list is replaced after a refused
        // sheet as well and holds no cards from the call before.
        if (out)
            *out = cards;
        if (!error.isEmpty()) {
            EXPECT_TRUE(cards.empty()) << "no card beside a problem";
            return error;
        }
        // The count is returned as text so that one expected column can hold either "3" or a
        // message.
        return QString::number(cards.size());
    }
    // Works as ImportKpo does, with the mode as a further choice: 0 for a collection card, 1 for a
    // transfer card.
    QString ImportKpok(int role, int mode, const std::map<int, TSheetRowCells> &rows, TBdoKpokList *out = nullptr)
    {
        TBdoKpokList cards;
        QString error;
        ServiceInstance<TBdoKpokBF>()->ImportKpokSheet(role, mode, Workbook(rows), cards, error);
        if (out)
            *out = cards;
        if (!error.isEmpty()) {
            EXPECT_TRUE(cards.empty()) << "no card beside a problem";
            return error;
        }
        return QString::number(cards.size());
    }

    // Removes itself and the workbooks in it when the fixture is destroyed.
    QTemporaryDir m_folder;
    // The reader that was set before this fixture, put back by the destructor.
    TSheetRowsReader m_reader;
    // The three ids come from the constructor's inserts; tests compare them with the parties the
    // import finds by name.
    int m_ekotrans = 0;
    int m_base = 0;
    int m_carrier = 0;
};

// ================================================================ KPO

TEST_F(TransferSheetImport, KpoSheetsGiveTheirFirstProblemOrTheirCards)
{
    // Each faulty case changes this one accepted row, so the message can come from nothing but the
    // changed cells.
    const TSheetRowCells good = KpoRow();
    // The cases fix the order of the checks. A missing number in row 5 wins over an unknown waste
    // code in row 4, because codes are looked up after the format checks of the whole sheet. An
    // empty row 10 likewise wins over the missing number in row 11. A fault in a date and time
    // pair is reported at the date's column: a missing G gives column 6.
    const struct
    {
        const char *name;
        // 0 is the sender, 1 the carrier, 2 the receiver. The role decides which transport words
        // pass: "przejmującego" is refused for 2, "przekazującego" for 0, and 1 takes any text.
        int role;
        // The keys are the sheet's own row numbers, the same ones the messages name.
        std::map<int, TSheetRowCells> rows;
        // Either the number of cards or the exact message. For masses the message tells two faults
        // apart: "inf" and "NaN" are a wrong format, while "-1,5" and "1e308" are read as numbers
        // and then refused for their range.
        const char *expected;
    } cases[] = {
        {"three good rows", 0, {{3, good}, {4, KpoRow("KPO/2")}, {5, KpoRow("KPO/3")}}, "3"},
        {"the checks of every row come before the conversion",
         0,
         {{3, good}, {4, With(good, {{"C", Text("99 99 99")}})}, {5, Without(good, {"B"})}},
         "Brak numeru KPO w wierszu: 5; kolumna 2"},
        {"no waste code", 0, {{3, Without(good, {"C"})}}, "Brak kodu odpadu w wierszu: 3; kolumna 3"},
        {"a mass that is no number",
         0,
         {{3, With(good, {{"E", Text("1.234,5")}})}},
         "Niepoprawny format masy, wiersz: 3; kolumna 5"},
        {"an endless mass",
         0,
         {{3, With(good, {{"E", Text("inf")}})}},
         "Niepoprawny format masy, wiersz: 3; kolumna 5"},
        {"a mass that is no number at all",
         0,
         {{3, With(good, {{"D", Text("NaN")}})}},
         "Niepoprawny format masy, wiersz: 3; kolumna 4"},
        {"a negative mass",
         0,
         {{3, good}, {4, With(good, {{"E", Text("-1,5")}})}},
         "Niepoprawna masa (ujemna lub zbyt duża), wiersz: 4; kolumna 5"},
        {"a mass beyond any card",
         0,
         {{3, With(good, {{"D", Text("1e308")}})}},
         "Niepoprawna masa (ujemna lub zbyt duża), wiersz: 3; kolumna 4"},
        {"no planned date", 0, {{3, Without(good, {"F"})}}, "Brak daty w wierszu: 3; kolumna 6"},
        {"a planned date without its time",
         0,
         {{3, Without(good, {"G"})}},
         "Niepoprawny format daty, wiersz: 3; kolumna 6"},
        {"an impossible planned date",
         0,
         {{3, With(good, {{"F", Text("2024-02-30")}})}},
         "Niepoprawny format daty, wiersz: 3; kolumna 6"},
        {"a transport time without its date",
         0,
         {{3, With(good, {{"I", Text("08:00")}})}},
         "Niepoprawny format daty, wiersz: 3; kolumna 8"},
        {"no approval date", 0, {{3, Without(good, {"J"})}}, "Brak daty w wierszu: 3; kolumna 10"},
        {"an acceptance time without its date",
         0,
         {{3, With(good, {{"N", Text("9:00")}})}},
         "Niepoprawny format daty, wiersz: 3; kolumna 13"},
        {"the sender's transport for the receiver",
         2,
         {{3, With(good, {{"T", Text("przejmującego")}})}},
         "Niepoprawny rodzaj transportu, wiersz: 3; kolumna 20"},
        {"the receiver's transport for the sender",
         0,
         {{3, With(good, {{"T", Text("przekazującego")}})}},
         "Niepoprawny rodzaj transportu, wiersz: 3; kolumna 20"},
        {"a carrier's card takes any transport text", 1, {{3, With(good, {{"T", Text("koleją")}})}}, "1"},
        {"another kind of party",
         0,
         {{3, With(good, {{"W", Text("kontrahent")}})}},
         "Niepoprawna wartość, wiersz: 3; kolumna 23"},
        {"a service mark other than Tak or Nie",
         0,
         {{3, With(good, {{"AB", Text("tak")}})}},
         "Niepoprawna wartość, wiersz: 3; kolumna 28"},
        {"a waste code the catalogue lacks",
         0,
         {{3, good}, {4, With(good, {{"C", Text("99 99 99")}})}},
         "Nie znaleziono kodu odpadu: 99 99 99 wiersz: 4"},
        {"a planned date of another year",
         0,
         {{3, With(good, {{"F", Text("2023-12-31")}})}},
         "Data transportu powinna być z aktywnego roku: 3"},
        {"a transport date of another year",
         0,
         {{3, With(good, {{"H", Text("2025-01-02")}, {"I", Text("06:00")}})}},
         "Faktyczna data transportu powinna być z aktywnego roku: 3"},
        {"an approval date of another year",
         0,
         {{3, With(good, {{"J", Text("2025-01-02")}})}},
         "Data potwierdzenia powinna być z aktywnego roku: 3"},
        {"an acceptance date of another year",
         0,
         {{3, With(good, {{"M", Text("2023-06-01")}, {"N", Text("10:00")}})}},
         "Data przyjęcia powinna być z aktywnego roku: 3"},
        {"a transport confirmation of another year",
         0,
         {{3, With(good, {{"Q", Text("2023-06-01")}, {"R", Text("10:00")}})}},
         "Data potwierdzenia transportu powinna być z aktywnego roku: 3"},
        {"an external carrier nobody knows",
         0,
         {{3, With(good, {{"T", Text("zewnętrzny")}, {"U", Text("Nieznany")}})}},
         "Nie znaleziono kontrahenta: Nieznany wiersz: 3"},
        {"a receiver nobody knows",
         0,
         {{3, good}, {4, With(good, {{"X", Text("Nieznany")}})}},
         "Nie znaleziono kontrahenta: Nieznany wiersz: 4"},
        {"a place the contractor lacks",
         2,
         {{3, With(good, {{"Y", Text("Magazyn")}})}},
         "Nie znaleziono oddziału kontrahenta: Magazyn wiersz: 3"},
        {"an own department that does not exist",
         0,
         {{3, With(good, {{"W", Text("Oddział firmy")}, {"Y", Text("Zakład")}})}},
         "Nie znaleziono oddziału: Zakład wiersz: 3"},
        {"an unknown voivodship",
         0,
         {{3, With(good, {{"AB", Text("Tak")}, {"AC", Text("nadmorskie")}})}},
         "Błędne województwo: nadmorskie. Wiersz: 3"},
        {"a poviat without its voivodship",
         0,
         {{3, With(good, {{"AB", Text("Tak")}, {"AD", Text("miński")}})}},
         "Błędny powiat: miński. Wiersz: 3"},
        {"a commune without its poviat",
         0,
         {{3, With(good, {{"AB", Text("Tak")}, {"AC", Text("mazowieckie")}, {"AE", Text("Mrozy")}})}},
         "Błędna gmina: Mrozy. Wiersz: 3"},
        {"a commune of another poviat",
         0,
         {{3,
           With(good,
                {{"AB", Text("Tak")}, {"AC", Text("mazowieckie")}, {"AD", Text("miński")}, {"AE", Text("Gdańsk")}})}},
         "Błędna gmina: Gdańsk. Wiersz: 3"},
        {"service columns are not read without Tak",
         0,
         {{3, With(good, {{"AB", Text("Nie")}, {"AC", Text("nadmorskie")}})}},
         "1"},
        {"an empty row between rows is reported, not taken for the end",
         0,
         {{3, good},
          {4, KpoRow("KPO/2")},
          {5, KpoRow("KPO/3")},
          {6, KpoRow("KPO/4")},
          {7, KpoRow("KPO/5")},
          {8, KpoRow("KPO/6")},
          {9, KpoRow("KPO/7")},
          {11, Without(good, {"B"})},
          {12, With(good, {{"C", Text("99 99 99")}})}},
         "Pusty wiersz między wypełnionymi wierszami arkusza, wiersz: 10"},
        {"empty rows below the data", 0, {{3, good}, {4, KpoRow("KPO/2")}}, "2"},
        {"nothing below the header", 0, {}, "0"},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the case's name tells which one
    // failed.
    for (const auto &c : cases)
        EXPECT_EQ(ImportKpo(c.role, c.rows), S(c.expected)) << c.name;
}

TEST_F(TransferSheetImport, AKpoRowBecomesAnUnsavedCardThatCanBeStored)
{
    TBdoKpoList cards;
    // Fills the pairs KpoRow leaves out except Q with R, names an outside carrier and turns on the
    // service columns with "Tak", without which AC to AE are not read.
    const TSheetRowCells row = With(KpoRow(), {{"D", Text("1,23445")}, // an exact half: to the even neighbour
                                               {"E", Text("2,00015")},
                                               {"H", Text("2024-03-05")},
                                               {"I", Text("11:00")},
                                               {"M", Text("2024-03-07")},
                                               {"N", Text("09:05")},
                                               {"O", Text("Jan Kowalski")},
                                               {"T", Text("zewnętrzny")},
                                               {"U", Text("PRZEWÓZ")},
                                               {"AB", Text("Tak")},
                                               {"AC", Text("Mazowieckie")},
                                               {"AD", Text("miński")},
                                               {"AE", Text("Mrozy")}});
    // Has to stop the test on failure, since taking the front of an empty list is undefined.
    ASSERT_EQ(ImportKpo(0, {{3, row}}, &cards), S("1"));
    const TBdoKpo &card = *cards.front();
    // Id 0 marks a card that is not in the database yet; the import hands cards out and leaves the
    // storing to its caller.
    EXPECT_EQ(card.Id, 0);
    EXPECT_EQ(card.status, 0);
    EXPECT_EQ(card.version, 2);
    EXPECT_EQ(card.role, 0);
    EXPECT_TRUE(card.bdo_id.isEmpty());
    EXPECT_EQ(card.company, Context().CurrentCompany);
    EXPECT_EQ(card.department, Context().CurrentDepartment);
    EXPECT_EQ(card.period, Context().CurrentPeriod);
    EXPECT_EQ(card.number.text(), S("KPO/1"));
    EXPECT_EQ(IdOf(card.wastecode), 4034);
    // Masses keep four decimals and a half goes to the even digit: 1,23445 lies midway between
    // 1.2344 and 1.2345 and becomes 1.2344, while 2,00015 becomes 2.0002. Rounding halves up would
    // give 1.2345 for the first.
    EXPECT_DOUBLE_EQ(card.mass, 1.2344);
    EXPECT_DOUBLE_EQ(card.corrected_mass, 2.0002);
    // Joined from the date in F and the time in G.
    EXPECT_EQ(card.planned_date, QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    EXPECT_EQ(card.transport_date, QDateTime(QDate(2024, 3, 5), QTime(11, 0)));
    EXPECT_EQ(card.approved_date, QDateTime(QDate(2024, 3, 6), QTime(12, 0)));
    EXPECT_EQ(card.approval_user, S("Anna Nowak"));
    EXPECT_EQ(card.accepted_date, QDateTime(QDate(2024, 3, 7), QTime(9, 5)));
    EXPECT_EQ(card.acceptance_user, S("Jan Kowalski"));
    // Q and R are both empty, and for this pair that means no date rather than an error. The
    // planned and approval dates are refused when missing.
    EXPECT_FALSE(card.transport_confiration_date.isValid());
    EXPECT_EQ(card.comment.text(), S("Uwagi"));
    EXPECT_EQ(card.transport_type, 2);
    // The sheet says "PRZEWÓZ" and the contractor is "Przewóz", so the comparison has to fold Ó as
    // well as the plain Latin letters.
    EXPECT_EQ(IdOf(card.carrier), m_carrier) << "short names match without regard to case";
    EXPECT_EQ(card.car_number, S("WX 12345"));
    // 255 marks a side the sheet does not describe. For the sender's role that is the sender; the
    // receiver is 0 for a contractor and would be 1 for an own department.
    EXPECT_EQ(card.sender_type, 255);
    EXPECT_EQ(card.receiver_type, 0);
    EXPECT_EQ(IdOf(card.contrahent), m_ekotrans);
    EXPECT_EQ(IdOf(card.contrahent_department), m_base);
    EXPECT_TRUE(card.service_produced);
    // The three places are found one inside the other: the poviat within the voivodship, the
    // commune within the poviat. A level whose parent is missing is refused in the table above.
    EXPECT_EQ(IdOf(card.voivodship), 3);
    EXPECT_EQ(IdOf(card.poviat), 104);
    EXPECT_EQ(card.commune ? card.commune->name.text() : QString(), S("Mrozy"));

    // The caller stores what the import handed out.
    ServiceInstance<TBdoKpoBF>()->StoreBdoKpo(cards.front());
    // Status and role are part of the condition, so a card stored under another state would count
    // as 0.
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "bdo_kpo" WHERE "number"='KPO/1' AND "status"=0 AND "role"=0)")), 1);
}

// A sheet is stored in one write; its numbers are checked against the
// department's stored cards and one another, and a card of a number taken is
// passed over (and named) or the whole sheet refused.
TEST_F(TransferSheetImport, ASheetIsStoredWholeAndNoNumberTwice)
{
    TBdoKpoBF &kpo = *ServiceInstance<TBdoKpoBF>();
    // Counts the cards of a number that are not marked deleted, across the whole table.
    const auto stored = [&](const char *number) {
        return db.Scalar(S(R"(SELECT COUNT(*) FROM "bdo_kpo" WHERE "number"='%1' AND "deleted"=0)").arg(S(number)));
    };
    TBdoKpoList first;
    ASSERT_EQ(ImportKpo(0, {{3, KpoRow("KPO/1")}, {4, KpoRow("KPO/2")}}, &first), S("2"));
    EXPECT_EQ(kpo.DuplicateImportedKpoNumbers(first), QStringList());
    // The second argument decides about numbers already taken: false refuses the whole sheet, true
    // passes over those cards. The result lists the numbers passed over, so it is empty when
    // everything was stored.
    EXPECT_EQ(kpo.StoreImportedKpoCards(first, false), QStringList());
    EXPECT_EQ(stored("KPO/1") + stored("KPO/2"), 2);

    // The same sheet again, with a new card and one repeated in it.
    TBdoKpoList again;
    // The import does not look at numbers, so all four cards come out: two already stored, one new
    // and one repeating the new one.
    ASSERT_EQ(
        ImportKpo(0, {{3, KpoRow("KPO/2")}, {4, KpoRow("KPO/3")}, {5, KpoRow("KPO/3")}, {6, KpoRow("KPO/1")}}, &again),
        S("4"));
    // The numbers keep the order of the sheet and are not sorted. KPO/3 is listed because its
    // second card repeats the first, though none is stored yet.
    EXPECT_EQ(kpo.DuplicateImportedKpoNumbers(again), (QStringList{S("KPO/2"), S("KPO/3"), S("KPO/1")}));
    EXPECT_EQ(ErrorOf([&] { kpo.StoreImportedKpoCards(again, false); }),
              S("Błąd zapisu danych: Arkusz nie został zapisany: karty o numerach <sel>KPO/2</sel>, <sel>KPO/3</sel>, "
                "<sel>KPO/1</sel> są już zapisane lub powtarzają się w arkuszu."));
    EXPECT_EQ(stored("KPO/3"), 0) << "nothing of a refused sheet";
    // The same list is stored again after the refusal, so a refused store must leave its cards fit
    // for another try. KPO/3 is both stored once and reported, for its second card.
    EXPECT_EQ(kpo.StoreImportedKpoCards(again, true), (QStringList{S("KPO/2"), S("KPO/3"), S("KPO/1")}));
    EXPECT_EQ(stored("KPO/1"), 1);
    EXPECT_EQ(stored("KPO/2"), 1);
    EXPECT_EQ(stored("KPO/3"), 1) << "the first of the repeated ones";

    // One card that cannot be stored leaves none of the sheet.
    TBdoKpoList failing;
    // Both numbers are new, so the failure below cannot come from the check for duplicates.
    ASSERT_EQ(ImportKpo(0, {{3, KpoRow("KPO/4")}, {4, KpoRow("KPO/5")}}, &failing), S("2"));
    // A character the database's code page cannot hold.
    failing[1]->comment = S("bałwan ☃");
    // Passing true skips taken numbers and nothing else; a card that fails to be written still
    // raises and undoes the whole sheet.
    EXPECT_FALSE(ErrorOf([&] { kpo.StoreImportedKpoCards(failing, true); }).isEmpty());
    EXPECT_EQ(stored("KPO/4"), 0);
    // With the id back at 0 the card counts as unsaved again; a leftover id would point to a row
    // that was rolled back.
    EXPECT_EQ(failing[0]->Id, 0) << "the key given back";
}

TEST_F(TransferSheetImport, AKpokSheetIsStoredWholeAndNoNumberTwice)
{
    TBdoKpokBF &kpok = *ServiceInstance<TBdoKpokBF>();
    const auto stored = [&](const char *number) {
        return db.Scalar(S(R"(SELECT COUNT(*) FROM "bdo_kpok" WHERE "number"='%1' AND "deleted"=0)").arg(S(number)));
    };
    TBdoKpokList first, again;
    // KPOK rows start at sheet row 2, right below the header, while the KPO cases start at row 3.
    ASSERT_EQ(ImportKpok(0, 1, {{2, KpokRow("KPOK/1")}}, &first), S("1"));
    EXPECT_EQ(kpok.StoreImportedKpokCards(first, false), QStringList());
    // One stored number beside one new one: the new card shows whether the sheet is treated as a
    // whole.
    ASSERT_EQ(ImportKpok(0, 1, {{2, KpokRow("KPOK/1")}, {3, KpokRow("KPOK/2")}}, &again), S("2"));
    EXPECT_EQ(kpok.DuplicateImportedKpokNumbers(again), QStringList{S("KPOK/1")});
    EXPECT_FALSE(ErrorOf([&] { kpok.StoreImportedKpokCards(again, false); }).isEmpty());
    // KPOK/2 is free, yet it is not stored, because KPOK/1 makes the whole sheet refused.
    EXPECT_EQ(stored("KPOK/2"), 0);
    EXPECT_EQ(kpok.StoreImportedKpokCards(again, true), QStringList{S("KPOK/1")});
    EXPECT_EQ(stored("KPOK/1"), 1);
    EXPECT_EQ(stored("KPOK/2"), 1);
}

TEST_F(TransferSheetImport, OwnDepartmentsAndTheReceiversParties)
{
    TBdoKpoList cards;
    // "Oddział firmy" in W turns the name in Y into a department of the own company.
    ASSERT_EQ(ImportKpo(0, {{3, With(KpoRow(), {{"W", Text("Oddział firmy")}, {"Y", Text("Oddział")}})}}, &cards),
              S("1"));
    EXPECT_EQ(cards.front()->receiver_type, 1);
    EXPECT_EQ(IdOf(cards.front()->receiver_department), DepartmentId);
    // X still says "Ekotrans" from KpoRow, but it is not taken when the party is an own
    // department.
    EXPECT_EQ(cards.front()->contrahent, nullptr);

    // For the receiver's role the same party columns describe the sender, so the contractor and
    // its place land in the sender fields.
    ASSERT_EQ(ImportKpo(2, {{3, With(KpoRow(), {{"T", Text("przekazującego")}, {"X", Text("ekotrans")}})}}, &cards),
              S("1"));
    // Good until the next import replaces the list, which may free this card; read it before that
    // call.
    const TBdoKpo &received = *cards.front();
    EXPECT_EQ(received.receiver_type, 255);
    EXPECT_EQ(received.sender_type, 0);
    // 1 is the other party's transport: "przekazującego" on a receiver's card. "zewnętrzny" gives
    // 2 in the test of a whole card.
    EXPECT_EQ(received.transport_type, 1);
    EXPECT_EQ(IdOf(received.sender), m_ekotrans);
    EXPECT_EQ(IdOf(received.sender_department), m_base);

    // The row still names "Ekotrans" and "Baza", but for the carrier's role they are not used and
    // both sides stay at 255.
    ASSERT_EQ(ImportKpo(1, {{3, With(KpoRow(), {{"T", Text("przejmującego")}})}}, &cards), S("1"));
    EXPECT_EQ(cards.front()->transport_type, 1);
    EXPECT_EQ(cards.front()->contrahent, nullptr) << "a carrier's card names no other party";
    EXPECT_EQ(cards.front()->receiver_type, 255);
    EXPECT_EQ(cards.front()->sender_type, 255);
}

// Dates and times the sheet stores typed read like the texts the layout asks
// for: the cards are the same.
TEST_F(TransferSheetImport, TypedDateCellsGiveTheCardsOfTextDates)
{
    const TSheetRowCells typed = With(KpoRow(), {{"F", TypedDate(2024, 3, 5)},
                                                 {"G", TypedTime(10, 30)},
                                                 {"H", TypedDate(2024, 3, 5)},
                                                 {"I", TypedTime(11, 45)},
                                                 {"J", TypedDate(2024, 3, 6)},
                                                 {"K", TypedTime(12, 0)}});
    // F, G, J and K come from KpoRow with the same moments the typed row has, so the two rows
    // differ in cell kind alone.
    const TSheetRowCells text = With(KpoRow(), {{"H", Text("2024-03-05")}, {"I", Text("11:45")}});
    TBdoKpoList fromTyped, fromText;
    ASSERT_EQ(ImportKpo(0, {{3, typed}}, &fromTyped), S("1"));
    ASSERT_EQ(ImportKpo(0, {{3, text}}, &fromText), S("1"));
    for (const auto &[a, b] : {std::pair{fromTyped.front(), fromText.front()}}) {
        EXPECT_EQ(a->planned_date, b->planned_date);
        EXPECT_EQ(a->transport_date, b->transport_date);
        EXPECT_EQ(a->approved_date, b->approved_date);
        // M and N are empty in both rows, so the accepted dates compared here are both null.
        EXPECT_EQ(a->accepted_date, b->accepted_date);
    }
    // Two empty dates would also be equal above, so one is checked against its real value. 11:45
    // is 47/96 of a day, which no binary fraction holds exactly, unlike 10:30 (0.4375) and 12:00
    // (0.5); reading it back must not slip to 11:44.
    EXPECT_EQ(fromTyped.front()->transport_date, QDateTime(QDate(2024, 3, 5), QTime(11, 45)));

    // The raw rows carry the layout's texts.
    const TRawBdoKpoDataList raw = ServiceInstance<TBdoKpoBF>()->ReadKpoSheetRows(Workbook({{3, typed}}));
    ASSERT_EQ(raw.size(), 1u);
    // The row's number in the sheet, not its place in the list; the header is not among the rows.
    EXPECT_EQ(raw.front().row, 3);
    // Cells count from 0 and columns from 1, so column F, the 6th, is at index 5.
    EXPECT_EQ(raw.front().cells[Col("F") - 1], S("2024-03-05"));
    EXPECT_EQ(raw.front().cells[Col("G") - 1], S("10:30"));
}

TEST_F(TransferSheetImport, TheSheetDateParseTakesYearToMinute)
{
    // The text is the date cell, a T and the time cell. "T" alone is what two empty cells give and
    // means no date, while one filled half raises, as does a text without a T. Seconds and a
    // second T at the end are dropped, and single-digit months, days and hours are accepted.
    const struct
    {
        const char *text;
        QDateTime expected; // null: the empty date
        bool raises;
    } cases[] = {
        {"T", {}, false},
        {"2024-03-05T10:30", QDateTime(QDate(2024, 3, 5), QTime(10, 30)), false},
        {"2024-03-05T10:30:59", QDateTime(QDate(2024, 3, 5), QTime(10, 30)), false},
        {"2024-3-5T7:05", QDateTime(QDate(2024, 3, 5), QTime(7, 5)), false},
        {"2024-03-05T10:30T", QDateTime(QDate(2024, 3, 5), QTime(10, 30)), false},
        {"2024-03-05T", {}, true},
        {"T10:30", {}, true},
        {"05.03.2024T10:30", {}, true},
        {"2024-02-30T10:30", {}, true},
        {"2024-03-05T24:00", {}, true},
        {"2024-03-05T10:3a", {}, true},
        {"", {}, true},
    };
    for (const auto &c : cases) {
        if (c.raises) {
            // Failing texts go through the KPO class and accepted ones through the KPOK class.
            EXPECT_THROW(TBdoKpoBF::ParseSheetDateTime(S(c.text)), EConvertError) << c.text;
            continue;
        }
        EXPECT_EQ(TBdoKpokBF::ParseSheetDateTime(S(c.text)), c.expected) << c.text;
    }
}

TEST_F(TransferSheetImport, AFileTheReaderCannotOpenGivesItsMessage)
{
    // The path is in the test's own folder, where no such file was written.
    const QString missing = m_folder.filePath(S("brak.xlsx"));
    QString readerMessage;
    // The expected message is taken from the reader itself, so the test does not depend on its
    // wording.
    try {
        OpenSpreadsheet(missing);
    } catch (const ESpreadsheetError &e) {
        readerMessage = e.Message();
    }
    // Without this check a reader that raised nothing would leave an empty text here, and the
    // comparison below could pass with no error at all.
    ASSERT_FALSE(readerMessage.isEmpty());
    TBdoKpoList cards;
    QString error;
    // A file that cannot be opened raises an exception, unlike a faulty row, whose message comes
    // back in the error argument.
    EXPECT_EQ(ErrorOf([&] { ServiceInstance<TBdoKpoBF>()->ImportKpoSheet(0, missing, cards, error); }), readerMessage);
    EXPECT_TRUE(cards.empty());
}

// ================================================================ KPOK

TEST_F(TransferSheetImport, KpokSheetsGiveTheirFirstProblemOrTheirCards)
{
    const TSheetRowCells good = KpokRow();
    const struct
    {
        const char *name;
        int role;
        // 0 is a collection card, 1 a transfer card. For the receiver the mode decides whether the
        // place in AA is looked up: the unknown "Nieznany" passes with 0 and is refused with 1.
        int mode;
        // Row 2 is the first data row here. A mass in F is checked for its format even with mode
        // 0, where the card does not take it.
        std::map<int, TSheetRowCells> rows;
        const char *expected;
    } cases[] = {
        {"two good rows", 0, 1, {{2, good}, {3, KpokRow("KPOK/2")}}, "2"},
        {"no number", 0, 1, {{2, Without(good, {"B"})}}, "Brak numeru KPOK w wierszu: 2; kolumna 2"},
        {"no TERYT code", 0, 1, {{2, Without(good, {"D"})}}, "Brak kodu TERYT w wierszu: 2; kolumna 4"},
        {"a mass that is no number, even where it is not taken",
         0,
         0,
         {{2, With(good, {{"F", Text("dwa")}})}},
         "Niepoprawny format masy, wiersz: 2; kolumna 6"},
        {"a transport time without its date",
         0,
         1,
         {{2, With(good, {{"K", Text("08:00")}})}},
         "Niepoprawny format daty, wiersz: 2; kolumna 10"},
        {"no approval date", 0, 1, {{2, Without(good, {"L"})}}, "Brak daty w wierszu: 2; kolumna 12"},
        {"another kind of party",
         0,
         1,
         {{2, With(good, {{"Y", Text("Firma")}})}},
         "Niepoprawna wartość, wiersz: 2; kolumna 25"},
        {"a TERYT code no commune has",
         0,
         1,
         {{2, good}, {3, With(good, {{"D", Text("9999999")}})}},
         "Nie znaleziono gminy dla kodu TERYT: 9999999 wiersz: 3"},
        {"a planned date of another year",
         0,
         1,
         {{2, With(good, {{"H", Text("2025-01-02")}})}},
         "Data transportu powinna być z aktywnego roku: 2"},
        {"the receiver's collection card names no sender place",
         2,
         0,
         {{2, With(good, {{"V", Text("przekazującego")}, {"AA", Text("Nieznany")}})}},
         "1"},
        {"the receiver's transfer card does",
         2,
         1,
         {{2, With(good, {{"V", Text("przekazującego")}, {"AA", Text("Nieznany")}})}},
         "Nie znaleziono oddziału kontrahenta: Nieznany wiersz: 2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ImportKpok(c.role, c.mode, c.rows), S(c.expected)) << c.name;
}

TEST_F(TransferSheetImport, AKpokCollectionCardTakesNoMass)
{
    // The same row is read in both modes, so any difference between the cards comes from the mode.
    for (const int mode : {0, 1}) {
        TBdoKpokList cards;
        ASSERT_EQ(ImportKpok(0, mode, {{2, KpokRow()}}, &cards), S("1")) << mode;
        const TBdoKpok &card = *cards.front();
        EXPECT_EQ(card.mode, mode);
        // F holds 2 in both runs and is dropped for a collection card; the corrected mass from G
        // is taken either way.
        EXPECT_DOUBLE_EQ(card.mass, mode == 1 ? 2.0 : 0.0) << mode;
        EXPECT_DOUBLE_EQ(card.corrected_mass, 1.75) << mode;
        // The commune is found by its code, not by its name. A card without one gives an empty
        // text, so the check fails instead of dereferencing null.
        EXPECT_EQ(card.commune ? card.commune->teryt.text() : QString(), S("1412011"));
        EXPECT_EQ(card.commune_area.text(), S("Rejon A"));
        EXPECT_EQ(card.planned_date, QDateTime(QDate(2024, 4, 2), QTime(7, 15)));
        EXPECT_EQ(IdOf(card.contrahent_department), m_base);
        EXPECT_EQ(card.version, 2);
    }
}

} // namespace
