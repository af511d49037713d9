// "Zużycie paliwa" and "Lista pojazdów" of the vehicle menu with their
// sheets: an intake is checked in order; a sheet of intakes or vehicles with
// any fault stores nothing; vehicles exported come back by the import.
#include "FeeScreenFixture.h"

#include "FeeEntryKeys.h"

#include "DataUnit.h"
#include "DialogCodes.h"
#include "ExcelExportUnit.h"
#include "FeeEntryCombo.h"
#include "FeeMenuUnits.h"
#include "MobileFuelUsedUnit.h"
#include "MobileUnit.h"
#include "SpreadsheetReader.h"
#include "SpreadsheetValues.h"
#include "UserClicks.h"
#include "WorkbookModel.h"
#include "XlsxFileWriter.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The fuel intake and vehicle screens are driven here through their widgets, then judged by the
// last message and by what the database holds. A test stores two vehicles with Prepare, starts the
// program in a year and opens a tab. The file chooser is replaced by one that answers with
// chosenFile, so a click on import or export uses the workbook the test has just named. Intakes
// and Vehicles turn the stored rows into one line of text, which makes "nothing was stored" a
// plain comparison.
constexpr int Van = 960201;     // "Iveco", PO55555, petrol and diesel, class 91012, until 30 June 2025
constexpr int Tractor = 960202; // "Ursus", diesel, class 91012
// The fuel ids serve twice: in the rows written by Prepare, and to look up the description that
// the combo boxes and sheets show.
constexpr int PetrolFuel = 91000;
constexpr int DieselFuel = 91004;

// A cell of a sheet written for the test: a text, a number or a day.
struct TSheetValue
{
    // The constructors are implicit so that a row can be written as a braced list mixing days,
    // texts and numbers. The literals hold Polish letters, hence the reading as UTF-8.
    TSheetValue(const char *text) : Text(QString::fromUtf8(text)) {}
    // Numbers in the rows are written as 20.0 or 0.0. A bare 0 would not compile, since it
    // converts equally well to a null pointer and to a double.
    TSheetValue(double number) : Number(number), Kind(TSheetCellKind::Number) {}
    TSheetValue(const QDate &day) : Day(day), Kind(TSheetCellKind::Date) {}
    QString Text;
    double Number = 0;
    QDate Day;
    // Kind tells WriteSheet which of the three values counts; the text constructor relies on this
    // default.
    TSheetCellKind Kind = TSheetCellKind::Text;
};

class MobileSheets : public FeeScreenTest
{
protected:
    void SetUp() override
    {
        FeeScreenTest::SetUp();
        // The member is read at the moment of the click, so one test can point to a new file
        // before each import. Both arguments are ignored: import and export get the same answer.
        FeeSheetFileChooser() = [this](bool, const QString &) { return chosenFile; };
    }
    void TearDown() override
    {
        // The function holds a pointer to this fixture, which is destroyed after the test, so it
        // must not outlive it.
        FeeSheetFileChooser() = {};
        FeeScreenTest::TearDown();
    }
    void Prepare()
    {
        // The engine id of a link is fixed at 91012, the same as in both vehicles below.
        const auto link = [](int id, int mobile, int fuel) {
            return S(R"(INSERT INTO "mobile_fuel_to_mobile" ("id", "mobile_id", "engine_id", "fuel_id", "deleted") )"
                     R"(VALUES (%1, %2, 91012, %3, 0))")
                .arg(id)
                .arg(mobile)
                .arg(fuel);
        };
        // The two vehicles differ on purpose. The van has two fuels, a registration number and a
        // last day within 2025; the tractor has one fuel, no number and an end far off. The tests
        // of refused dates, foreign fuels and the fuel chosen at once rest on these differences.
        Execute({S(R"(INSERT INTO "mobile" ("id", "name", "registration_number", "engine_id", "company_id", )"
                   R"("start_date", "end_date", "deleted") VALUES (%1, 'Iveco', 'PO55555', 91012, %2, )"
                   R"('2020-01-01', '2025-06-30', 0))")
                     .arg(Van)
                     .arg(Company),
                 S(R"(INSERT INTO "mobile" ("id", "name", "registration_number", "engine_id", "company_id", )"
                   R"("start_date", "end_date", "deleted") VALUES (%1, 'Ursus', '', 91012, %2, )"
                   R"('2020-01-01', '2091-08-25', 0))")
                     .arg(Tractor)
                     .arg(Company),
                 link(960211, Van, PetrolFuel), link(960212, Van, DieselFuel), link(960213, Tractor, DieselFuel)});
    }
    // A workbook of one sheet: the header row, then the rows given.
    QString WriteSheet(const QList<QList<TSheetValue>> &rows)
    {
        TWorkbookModel model;
        model.sheets.resize(1);
        TSheetModel &sheet = model.sheets[0];
        sheet.name = S("Arkusz1");
        // The header takes row 1, so the first data row of a sheet is row 2. One cell is enough to
        // make it present.
        sheet.At(1, 1) = {TSheetCellKind::Text, 0, S("Nagłówek"), -1};
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                const TSheetValue &value = rows[r][c];
                // An empty text leaves the cell out altogether, as in a sheet where nobody filled
                // it in. A number of 0 is still written.
                if (value.Kind == TSheetCellKind::Text && value.Text.isEmpty())
                    continue;
                // Indexes from 0 become sheet positions from 1, with one more row for the header:
                // rows[1][3] lands in row 3, column 4, which is how the intake import names it in
                // its message.
                TModelCell &cell = sheet.At(r + 2, c + 1);
                cell.kind = value.Kind;
                cell.text = value.Text;
                // A day is stored as the serial number of its midnight; a text cell gets the
                // default 0, as its kind makes the text count.
                cell.number =
                    value.Kind == TSheetCellKind::Date ? DateTimeToSerial(value.Day.startOfDay()) : value.Number;
            }
        // The counter gives each workbook of a test its own name, arkusz1.xlsx, arkusz2.xlsx and
        // so on, so no case reads or overwrites the file of another.
        const QString file = folder.filePath(S("arkusz%1.xlsx").arg(++sheets));
        SaveWorkbookAsXlsx(model, file);
        return file;
    }
    TBaseFrame *OpenTab(const QString &caption)
    {
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S("Pojazdy")));
        if (!menu)
            return nullptr;
        // The tab is found by its caption, and the index is read back from the pager afterwards,
        // so these tests do not depend on the order of the tabs.
        ClickTab(menu->MenuPager, caption);
        return menu->MadePageFrame(menu->MenuPager->currentIndex());
    }
    TMobileFuelUsedListFrame *OpenRegister()
    {
        return dynamic_cast<TMobileFuelUsedListFrame *>(OpenTab(S("Zużycie paliwa")));
    }
    TMobileListFrame *OpenVehicles() { return dynamic_cast<TMobileListFrame *>(OpenTab(S("Lista pojazdów"))); }
    static void TypeNumber(QDoubleSpinBox *box, const QString &text)
    {
        box->setFocus();
        // Selecting the whole content makes the typed keys replace the figure in the box instead
        // of being inserted into it.
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    QString Intakes()
    {
        // Each live intake becomes vehicle/fuel/litres/period, in order of date and then id, with
        // a space between entries. The cast fixes three decimals, so 55.5 litres read as 55.500.
        // With no intake the tests expect an empty text.
        return CommittedText(S(R"(SELECT LIST(t, ' ') FROM (SELECT "mobile_id" || '/' || "mobile_fuel_id" || '/' || )"
                               R"(CAST("expend" AS NUMERIC(12,3)) || '/' || "period_id" AS t FROM "mobile_fuel_used" )"
                               R"(WHERE "mobile_id" IN (%1, %2) AND "deleted"=0 ORDER BY "date", "id"))")
                                 .arg(Van)
                                 .arg(Tractor));
    }
    QString Vehicles()
    {
        // A vehicle becomes name/number/start/end/engine/fuels, so the van of Prepare reads
        // Iveco/PO55555/2020-01-01/2025-06-30/91012/91000,91004. Vehicle ids are left out, which
        // lets a vehicle stored anew compare equal to the one it replaces. Sorting the names and
        // fuels keeps the text independent of the order of writing.
        return CommittedText(
            S(R"(SELECT LIST(t, ' ') FROM (SELECT m."name" || '/' || m."registration_number" || '/' || )"
              R"(CAST(m."start_date" AS VARCHAR(10)) || '/' || CAST(m."end_date" AS VARCHAR(10)) || )"
              R"('/' || m."engine_id" || '/' || (SELECT LIST(l."fuel_id") FROM (SELECT "fuel_id" FROM )"
              R"("mobile_fuel_to_mobile" WHERE "mobile_id"=m."id" AND "deleted"=0 ORDER BY )"
              R"("fuel_id") l) AS t FROM "mobile" m WHERE m."company_id"=%1 AND m."deleted"=0 )"
              R"(ORDER BY m."name"))")
                .arg(Company));
    }

    // The directory and the workbooks in it are removed when the fixture is destroyed.
    QTemporaryDir folder;
    QString chosenFile;
    int sheets = 0;
};

TEST_F(MobileSheets, AnIntakeIsCheckedInOrderAndAVehicleOutOfUseIsRefusedAfterItsLastDay)
{
    Prepare();
    StartIn(2025);
    TMobileFuelUsedListFrame *list = OpenRegister();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TMobileFuelUsedFrame>();
    ASSERT_NE(editor, nullptr);
    // The litres stay locked until a fuel is chosen; the box is checked again after the choice
    // below.
    EXPECT_FALSE(editor->FExpend->isEnabled());
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Musisz wybrać pojazd"));
    PickWithKeys(editor->FMobile, S("Iveco (PO55555)"));
    // The van burns two fuels, so choosing it leaves the fuel open and the next refusal is about
    // that.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Musisz wybrać rodzaj paliwa"));
    PickWithKeys(editor->FMobileFuel, CachedMobileFuel(DieselFuel)->description);
    ASSERT_TRUE(editor->FExpend->isEnabled());
    // The day is typed as digits, day, month, year: this is 1 July 2025, one day after the van's
    // last.
    TypeDay(editor->FDate, S("01072025"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Wybrana data (01.07.2025) jest poza okresem używania samochodu (01.01.2020  -  "
                               "30.06.2025)"));
    TypeDay(editor->FDate, S("30062025"));
    // The last day itself counts as in use: the refusal moves on to the missing litres, which
    // shows that the date has passed.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Musisz wprowadzić zużycie paliwa"));
    // A cost of 0 is allowed.
    TypeNumber(editor->FExpend, S("55,5"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(Toasts().contains(S("Zużycie zostało zapisane")));
    EXPECT_EQ(Intakes(), S("%1/%2/55.500/%3").arg(Van).arg(DieselFuel).arg(PeriodId(2025)));

    // A vehicle with one fuel has it chosen at once.
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    editor = TopFrameAs<TMobileFuelUsedFrame>();
    ASSERT_NE(editor, nullptr);
    // The tractor has no registration number, so its entry is the bare name, without the brackets
    // that follow "Iveco".
    PickWithKeys(editor->FMobile, S("Ursus"));
    EXPECT_EQ(editor->FMobileFuel->currentText(), CachedMobileFuel(DieselFuel)->description);
    EXPECT_TRUE(editor->FExpend->isEnabled());
}

// A figure beyond the box's maximum is refused with the maximum written as
// Polish writes it; a refused "Pojazd" loses its red mark once a vehicle is
// chosen; the vehicle's end of use stands under its start.
TEST_F(MobileSheets, TheIntakeEditorMarksAndRefusesAsItShouldAndTheVehicleDatesStandInLine)
{
    Prepare();
    StartAsProgramIn(2025);
    TMobileFuelUsedListFrame *list = OpenRegister();
    ASSERT_NE(list, nullptr);
    ClickButton(list->AddBeanBtn);
    auto *editor = TopFrameAs<TMobileFuelUsedFrame>();
    ASSERT_NE(editor, nullptr);
    ClickButton(editor->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Musisz wybrać pojazd"));
    // The mark is carried by the widget's style sheet, so an empty style sheet stands for an
    // unmarked box.
    EXPECT_FALSE(editor->FMobile->styleSheet().isEmpty()) << "marked";
    PickInCombo(editor->FMobile, S("Iveco (PO55555)"));
    EXPECT_TRUE(editor->FMobile->styleSheet().isEmpty()) << "the mark went with the choice";
    PickInCombo(editor->FMobileFuel, CachedMobileFuel(DieselFuel)->description);

    QTest::mouseClick(editor->FCfPrice, Qt::LeftButton);
    editor->FCfPrice->selectAll();
    QTest::keyClicks(editor->FCfPrice, S("2000000000000"));
    // Tab takes the focus away and so ends the entry; the refusal is looked for after that.
    QTest::keyClick(editor->FCfPrice, Qt::Key_Tab);
    // The figure typed is twice the maximum of 1 000 000 000 000. The groups in the text are
    // parted by no-break spaces, so ordinary spaces here would fail the comparison.
    EXPECT_EQ(editor->FCfPrice->toolTip(), S("Wartości „2000000000000” nie można tu wpisać: największa dopuszczalna "
                                             "wartość to 1\u00A0000\u00A0000\u00A0000\u00A0000,00."));
    editor->Modified = false;
    ClickButton(editor->CloseBeanBtn);

    TMobileListFrame *vehicles = OpenVehicles();
    ASSERT_NE(vehicles, nullptr);
    ClickButton(vehicles->AddBeanBtn);
    auto *vehicle = TopFrameAs<TMobileFrame>();
    ASSERT_NE(vehicle, nullptr);
    // The two fields may sit in different parents, so both positions are mapped to the editor
    // before their left edges are compared.
    EXPECT_EQ(vehicle->FEndDate->mapTo(vehicle, QPoint()).x(), vehicle->FStartDate->mapTo(vehicle, QPoint()).x());
}

TEST_F(MobileSheets, ASheetOfIntakesWithAnyFaultStoresNothing)
{
    Prepare();
    StartIn(2025);
    TMobileFuelUsedListFrame *list = OpenRegister();
    ASSERT_NE(list, nullptr);
    // This day lies in the chosen year and in the use of both vehicles, so in the rows that hold
    // it the date is not the fault.
    const QDate march(2025, 3, 1);
    struct TCase
    {
        const char *what;
        QList<QList<TSheetValue>> rows;
        QString message;
    };
    // Several cases put a sound row before the faulty one, to prove that the sound one is not kept
    // either. Rows in the messages are counted with the header: a fault in the second data row is
    // reported as "Wiersz: 3".
    const TCase cases[] = {
        {"a date of the year before",
         {{march, "Iveco", "benzyna", 40.0, "FV 1"}, {QDate(2024, 12, 31), "Ursus", "olej napędowy", 20.0, "FV 2"}},
         S("Daty zużycia muszą być z wybranego roku")},
        {"a vehicle not known",
         {{march, "PO55555", "benzyna", 40.0, "FV 1"}, {march, "Fiat", "benzyna", 20.0, "FV 2"}},
         S("Błąd: nierozpoznany pojazd. Wiersz: 3")},
        {"a fuel not known", {{march, "Ursus", "nafta", 20.0, ""}}, S("Błąd: nierozpoznany rodzaj paliwa. Wiersz: 2")},
        {"a fuel the vehicle does not burn",
         {{march, "Ursus", "olej napędowy", 20.0, ""}, {march, "Ursus", "benzyna", 20.0, ""}},
         S("Błąd: pojazd nie posiada wskazanego rodzaju paliwa. Wiersz: 3")},
        {"litres that are no number",
         {{march, "Ursus", "olej napędowy", "dużo", ""}},
         S("Błąd: niepoprawna wartość zużycia. Wiersz: 2, kolumna: 4")},
        // Such values were stored, and every sum over them then failed.
        {"litres written NaN",
         {{march, "Ursus", "olej napędowy", 20.0, ""}, {march, "Ursus", "olej napędowy", "NaN", ""}},
         S("Błąd: niepoprawna wartość zużycia. Wiersz: 3, kolumna: 4")},
        {"litres written INF",
         {{march, "Ursus", "olej napędowy", "INF", ""}},
         S("Błąd: niepoprawna wartość zużycia. Wiersz: 2, kolumna: 4")},
        {"litres written 1e308",
         {{march, "Ursus", "olej napędowy", "1e308", ""}},
         S("Błąd: niepoprawna wartość zużycia. Wiersz: 2, kolumna: 4")},
        {"a number cell of 1e308 litres",
         {{march, "Ursus", "olej napędowy", 1e308, ""}},
         S("Błąd: niepoprawna wartość zużycia. Wiersz: 2, kolumna: 4")},
        {"no litres",
         {{march, "Ursus", "olej napędowy", 0.0, ""}},
         S("Błąd: niepoprawna wartość zużycia. Wiersz: 2, kolumna: 4")},
        {"a sheet of nothing but its header", {}, S("Arkusz nie zawiera danych do zaimportowania.")},
        {"a date that is no date",
         {{"jutro", "Ursus", "olej napędowy", 20.0, ""}},
         S("Błąd: niepoprawny format daty. Wiersz: 2")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        chosenFile = WriteSheet(c.rows);
        QTest::mouseClick(list->ImportContrahent, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), c.message);
        // The table has to be empty after each case, so a row let in by one sheet cannot hide
        // behind the next.
        EXPECT_EQ(Intakes(), QString());
    }
    // A sound sheet: the vehicle by its name or number, the litres as typed.
    chosenFile = WriteSheet({{march, " PO55555 ", "Benzyna", "1,5", "FV 1"}, {march, "Ursus", "olej napędowy", 20.0}});
    // This sheet also shows what the import forgives: spaces around the registration number, a
    // capital in the fuel's name, litres given as text with a decimal comma, and a row that ends
    // before its document.
    QTest::mouseClick(list->ImportContrahent, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Zaimportowano zużycia: 2"));
    // Both intakes bear the same day, so their ids decide the order: the van's row, first in the
    // sheet, is expected first. "1,5" is stored as 1.500, and the one period argument fills both
    // places of %5.
    EXPECT_EQ(
        Intakes(),
        S("%1/%2/1.500/%5 %3/%4/20.000/%5").arg(Van).arg(PetrolFuel).arg(Tractor).arg(DieselFuel).arg(PeriodId(2025)));
    // The list is not reset by the test, so the two rows show that the import itself refreshed the
    // grid.
    EXPECT_EQ(Rows(*list).size(), 2);
}

TEST_F(MobileSheets, ASheetOfVehiclesWithARepeatedTakenOrEmptyNameStoresNothing)
{
    Prepare();
    StartIn(2025);
    TMobileListFrame *list = OpenVehicles();
    ASSERT_NE(list, nullptr);
    const QDate start(2024, 1, 1);
    struct TCase
    {
        const char *what;
        QList<QList<TSheetValue>> rows;
        QString message;
    };
    // Rows are counted here from the first vehicle, without the header, unlike in the sheet of
    // intakes: the second "Fiat" is the third vehicle and is reported as 3, though it stands in
    // row 4 of the sheet. The engine class "2" is within the permitted 1 to 26, so it is not the
    // fault in the other cases.
    const TCase cases[] = {
        {"a name twice",
         {{"Fiat", "", start, "", "2", "Tak"},
          {"Ford", "", start, "", "2", "Tak"},
          {"Fiat", "", start, "", "2", "", "", "", "", "Tak"}},
         S("Błąd. Na wczytywanej liście powtarza się nazwa (Fiat). Wiersze: 1 oraz 3")},
        {"the name of a stored vehicle",
         {{"Fiat", "", start, "", "2", "Tak"}, {"Ursus", "", start, "", "2", "Tak"}},
         S("Błąd. Na wczytywanej liście występuje istniejąca nazwa (Ursus). Wiersz: 2")},
        {"a sheet of nothing but its header", {}, S("Arkusz nie zawiera danych do zaimportowania.")},
        {"no name",
         {{"Fiat", "", start, "", "2", "Tak"}, {"", "PO1", start, "", "2", "Tak"}},
         S("Błąd. Brak nazwy pojazdu. Wiersz: 2")},
        {"an engine class not known",
         {{"Fiat", "", start, "", "99", "Tak"}},
         S("Błąd: zła wartość w rodzaju silnika, dopuszczalne wartości od 1 do 26. Wiersz: 2")},
    };
    // Prepare has stored two vehicles already, so "nothing stored" means an unchanged text here,
    // not an empty one.
    const QString before = Vehicles();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        chosenFile = WriteSheet(c.rows);
        QTest::mouseClick(list->ImportContrahent, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), c.message);
        EXPECT_EQ(Vehicles(), before);
    }
}

// The list read before another workstation stored "Ford": the write finds
// it, and the sheet's first vehicle, written already, goes back with it.
TEST_F(MobileSheets, AVehicleNamedMeanwhileOnAnotherWorkstationRefusesTheWholeSheet)
{
    Prepare();
    StartIn(2025);
    TMobileListFrame *list = OpenVehicles();
    ASSERT_NE(list, nullptr);
    // The row is written after the list was opened, behind the screen's back. Its name ends with a
    // space, so the test also demands that "Ford" and "Ford " count as the same name.
    Execute({S(R"(INSERT INTO "mobile" ("id", "name", "registration_number", "engine_id", "company_id", )"
               R"("start_date", "end_date", "deleted") VALUES (960209, 'Ford ', '', 91012, %1, '2020-01-01', )"
               R"('2091-08-25', 0))")
                 .arg(Company)});
    // Taken after the insert, so the other workstation's "Ford" belongs to the expected state and
    // a leftover "Fiat" would be the difference.
    const QString before = Vehicles();
    chosenFile =
        WriteSheet({{"Fiat", "", QDate(2024, 1, 1), "", "2", "Tak"}, {"Ford", "", QDate(2024, 1, 1), "", "2", "Tak"}});
    QTest::mouseClick(list->ImportContrahent, Qt::LeftButton);
    // The wording differs from the message for a name found while the sheet is checked, which
    // tells that the refusal came from the later step.
    EXPECT_EQ(LastMessage(), S("Istnieje już pojazd o takiej nazwie"));
    EXPECT_EQ(Vehicles(), before);
}

TEST_F(MobileSheets, ExportedVehiclesComeBackByTheImport)
{
    Prepare();
    // A third vehicle adds what the other two lack: a number with a space in it, another start
    // day, and petrol as the only fuel.
    Execute({S(R"(INSERT INTO "mobile" ("id", "name", "registration_number", "engine_id", "company_id", )"
               R"("start_date", "end_date", "deleted") VALUES (960203, 'Zetor', 'PZ 1A', 91012, %1, )"
               R"('2019-05-06', '2091-08-25', 0))")
                 .arg(Company),
             S(R"(INSERT INTO "mobile_fuel_to_mobile" ("id", "mobile_id", "engine_id", "fuel_id", "deleted") )"
               R"(VALUES (960214, 960203, 91012, %1, 0))")
                 .arg(PetrolFuel)});
    StartIn(2025);
    TMobileListFrame *list = OpenVehicles();
    ASSERT_NE(list, nullptr);
    const QString exported = Vehicles();
    // The count makes sure that all three vehicles are in the text. Without it, two empty texts
    // would agree at the end and the test would prove nothing.
    ASSERT_EQ(exported.count(S("/91012/")), 3) << exported.toStdString();
    chosenFile = folder.filePath(S("pojazdy.xlsx"));
    QTest::mouseClick(list->ExportContrahent, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Lista pojazdów została wyeksportowana"));
    // The stored ones gone, the sheet brings the three back as they were.
    Execute({S(R"(UPDATE "mobile" SET "deleted"=-1 WHERE "company_id"=%1)").arg(Company)});
    // The vehicles were marked deleted directly in the database, so the list has to read again;
    // otherwise it could still hold the names that the sheet brings back.
    list->ResetFrame();
    QTest::mouseClick(list->ImportContrahent, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Zaimportowano pojazdów: 3"));
    // Equal text means the same names, numbers, dates, engines and fuels; the ids do not enter
    // into it.
    EXPECT_EQ(Vehicles(), exported);
    EXPECT_EQ(Rows(*list).size(), 3);
}

// "Koszty": the entries of the company's live vehicles in the period, a row
// each from row 4, read back from the file; an existing file is kept when
// the user answers "Nie".
TEST_F(MobileSheets, TheCostSheetListsThePeriodsEntriesOfLiveVehiclesAndKeepsAFileUnasked)
{
    Prepare();
    // The parameters put the fuel before the period, but the statement wants the period as %3 and
    // the fuel as %4, so the order of the arg calls below matters. Litres and cost are passed as
    // text to reach the statement digit for digit.
    const auto entry = [](int id, int mobile, int fuel, int period, const char *day, const char *litres,
                          const char *cost, const char *document, int deleted = 0) {
        return S(R"(INSERT INTO "mobile_fuel_used" ("id", "mobile_id", "period_id", "mobile_fuel_id", "date", )"
                 R"("expend", "cf_price", "comment", "deleted") VALUES (%1, %2, %3, %4, '%5', %6, %7, '%8', %9))")
            .arg(id)
            .arg(mobile)
            .arg(period)
            .arg(fuel)
            .arg(QLatin1StringView(day), QLatin1StringView(litres), QLatin1StringView(cost),
                 QString::fromUtf8(document))
            .arg(deleted);
    };
    constexpr int Gone = 960203;
    // Of the six entries, three belong in the sheet. Each of the others is left out for one reason
    // alone: the entry is deleted, its vehicle is deleted, or it lies in the period of 2024.
    Execute({S(R"(INSERT INTO "mobile" ("id", "name", "registration_number", "engine_id", "company_id", )"
               R"("start_date", "end_date", "deleted") VALUES (%1, 'Star', '', 91012, %2, '2020-01-01', )"
               R"('2091-08-25', -1))")
                 .arg(Gone)
                 .arg(Company),
             entry(960221, Van, PetrolFuel, PeriodId(2025), "2025-03-01", "40.5", "250.75", "FV 1/2025"),
             entry(960222, Tractor, DieselFuel, PeriodId(2025), "2025-04-02", "1234.567", "0", ""),
             entry(960223, Van, DieselFuel, PeriodId(2025), "2025-05-03", "10", "60.1", "FV 2/2025"),
             entry(960224, Van, DieselFuel, PeriodId(2025), "2025-05-04", "99", "99", "usunięty", -1),
             entry(960225, Gone, DieselFuel, PeriodId(2025), "2025-05-05", "88", "88", "pojazd usunięty"),
             entry(960226, Van, PetrolFuel, PeriodId(2024), "2024-05-06", "77", "77", "rok wcześniej")});
    StartIn(2025);
    TMobileFuelUsedListFrame *list = OpenRegister();
    ASSERT_NE(list, nullptr);
    QStringList opened;
    // The hook stands in for opening the finished file and notes its name instead. It refers to a
    // local list, so it is cleared right after the click.
    SpreadsheetExportHooks().OpenFile = [&opened](const QString &file) {
        opened << file;
        return true;
    };
    chosenFile = folder.filePath(S("koszty.xlsx"));
    QTest::mouseClick(list->PrintCostBtn, Qt::LeftButton);
    SpreadsheetExportHooks() = {};
    EXPECT_TRUE(Toasts().contains(S("Koszty paliwa zostały zapisane")));
    EXPECT_EQ(opened, QStringList{chosenFile});

    const std::unique_ptr<TSpreadsheetReader> reader = OpenSpreadsheet(chosenFile);
    EXPECT_EQ(reader->CellText(1, 1), S("Firma:"));
    EXPECT_EQ(reader->CellText(1, 2),
              CommittedText(S(R"(SELECT TRIM("shortname") FROM "company" WHERE "id"=%1)").arg(Company)));
    EXPECT_EQ(reader->CellText(2, 2), S("2025"));
    QStringList rows;
    double litres = 0, costs = 0;
    // The loop ends at the first row the file does not hold, so a surplus entry would be read too
    // and show up in the comparison.
    for (int row = 4; reader->IsRowHeld(row); ++row) {
        QStringList cells;
        for (int column = 1; column <= 5; ++column)
            cells << reader->CellText(row, column);
        rows << cells.join(S("|"));
        EXPECT_EQ(reader->CellDate(row, 2).value_or(QDate()).year(), 2025);
        // A cell without a number counts as -1000, which throws the sum off far beyond the
        // tolerance instead of passing as 0.
        litres += reader->CellNumber(row, 6).value_or(-1000);
        costs += reader->CellNumber(row, 7).value_or(-1000);
    }
    const QString petrol = CachedMobileFuel(PetrolFuel)->description;
    const QString diesel = CachedMobileFuel(DieselFuel)->description;
    EXPECT_EQ(rows,
              (QStringList{S("1|01.03.2025|Iveco|%1|FV 1/2025").arg(petrol), S("2|02.04.2025|Ursus|%1|").arg(diesel),
                           S("3|03.05.2025|Iveco|%1|FV 2/2025").arg(diesel)}));
    // The sums are 1285.067 litres and 310.85 of cost; the small tolerance only absorbs the
    // rounding of binary fractions.
    EXPECT_NEAR(litres, 40.5 + 1234.567 + 10, 1e-9);
    EXPECT_NEAR(costs, 250.75 + 0 + 60.1, 1e-9);
    // Row 5 is the second entry, the tractor's. The exact comparison shows that the third decimal
    // survives in the file.
    EXPECT_EQ(reader->CellNumber(5, 6), 1234.567);

    // "Nie" to the question: the file stays as it was, nothing reported.
    QFile written(chosenFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray before = written.readAll();
    written.close();
    // With one entry gone, a sheet written anew would differ from the one on disk, so the
    // comparison of bytes below can tell whether the file was touched.
    Execute({S(R"(UPDATE "mobile_fuel_used" SET "deleted"=-1 WHERE "id"=960221)")});
    messages.clear();
    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    answers << mrNo;
    QTest::mouseClick(list->PrintCostBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Plik <sel>%1</sel> już istnieje, nadpisać?").arg(chosenFile));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), before);
}

} // namespace
