/*
 * Builds the vehicle and fuel-cost workbooks in memory, saves them as .xlsx, and reads vehicle and
 * fuel-intake sheets back into bean lists. The export functions pass a finished workbook model to
 * the writer and turn a thrown std::exception into a message to the user. The readers walk down
 * from row 2, gather entries in a local list and hand it over only when each row has passed, so
 * one bad row rejects the whole sheet. The table of fuels ties the vehicle sheet's writer and
 * reader together, since a fuel's place in it decides its column.
 */
#include "MobileSheetUnit.h"
#include "BeansFees.h"
#include "DataUnit.h"
#include "ExcelExportUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "SpreadsheetReader.h"
#include "WorkbookModel.h"
#include "XlsxFileWriter.h"

namespace {

// Columns count from 1 and mcFirstFuel has to stay last: the fuel columns run on from it, so with
// six fuels they take columns 6 to 11.
enum TMobileColumn : int { mcName = 1, mcNumber, mcStart, mcEnd, mcEngine, mcFirstFuel };
// The layout of the intake sheet that is read in. The cost workbook orders its columns differently
// and does not use these numbers.
enum TFuelUsedColumn : int { fcDate = 1, fcMobile, fcFuel, fcLitres, fcDocument };

// Writes a text cell, or leaves the place untouched when the text is empty. Without a format the
// cell keeps -1.
void PutMobileText(TSheetModel &sheet, int row, int column, const QString &text, int format = -1)
{
    if (text.isEmpty())
        return;
    TModelCell &cell = sheet.At(row, column);
    cell.kind = TSheetCellKind::Text;
    cell.text = text;
    cell.format = format;
}

// An invalid date writes no cell, which is how an open end date comes out blank. Midnight is used
// so that the serial number holds whole days only.
void PutMobileDate(TSheetModel &sheet, int row, int column, const QDate &day, int format)
{
    if (!day.isValid())
        return;
    TModelCell &cell = sheet.At(row, column);
    cell.kind = TSheetCellKind::Date;
    cell.number = DateTimeToSerial(QDateTime(day, QTime(0, 0)));
    cell.format = format;
}

// Tells the readers where the data stops. Cells holding only spaces count as empty, and text to
// the right of `columns` is not looked at, so a side note there does not keep a row alive.
bool RowIsEmpty(const TSpreadsheetReader &reader, int row, int columns)
{
    for (int column = 1; column <= columns; ++column)
        if (!reader.CellText(row, column).trimmed().isEmpty())
            return false;
    return true;
}

// Builds the text shown for a rejected row, for example "Błąd: nierozpoznany pojazd. Wiersz: 5".
// The row is the sheet's own number, captions included.
QString RowFault(const QString &what, int row)
{
    return QStringLiteral("Błąd: ") + what + QStringLiteral(". Wiersz: ") + QString::number(row);
}

} // namespace

// Pairs a fuel's id with its Polish name. The order matters: the entry at index 0 belongs to
// column 6 of the vehicle sheet and the one at index 5 to column 11, so reordering the list
// changes how already exported sheets are read.
const QList<QPair<int, QString>> &MobileSheetFuels()
{
    static const QList<QPair<int, QString>> fuels{{91000, QStringLiteral("benzyna")},
                                                  {91001, QStringLiteral("gaz propan-butan")},
                                                  {91002, QStringLiteral("gaz ziemny (s. fabr)")},
                                                  {91003, QStringLiteral("gaz ziemny (s. przeb.)")},
                                                  {91004, QStringLiteral("olej napędowy")},
                                                  {91005, QStringLiteral("biodiesel")}};
    return fuels;
}

// Lays out captions in row 1 and a vehicle a row from row 2, in the order of the list given.
TWorkbookModel MobileWorkbook(const TMobileList &mobiles)
{
    TWorkbookModel model;
    model.sheets.resize(1);
    TSheetModel &sheet = model.sheets[0];
    sheet.name = QStringLiteral("Pojazdy");
    const int header = model.AddFormat(HeaderCellFormat());
    const int date = model.AddFormat(DataCellFormat(TColumnFormat::Date));
    QStringList captions{QStringLiteral("Nazwa pojazdu"), QStringLiteral("Nr rejestracyjny"),
                         QStringLiteral("Początek użytkowania"), QStringLiteral("Koniec użytkowania"),
                         QStringLiteral("Rodzaj silnika")};
    // Five fixed captions come first, so the fuel at index f gets caption index 5 + f, which lands
    // in column 6 + f, the same column the "Tak" marks use.
    for (const auto &fuel : MobileSheetFuels())
        captions << fuel.second;
    for (int c = 0; c < int(captions.size()); ++c) {
        PutMobileText(sheet, 1, c + 1, captions[c], header);
        sheet.SetColumnWidth(c + 1, c == 0 ? 32 : 16);
    }
    sheet.repeatRows = 1;
    int row = 2;
    for (const TMobilePtr &mobile : mobiles) {
        PutMobileText(sheet, row, mcName, mobile->name.text());
        PutMobileText(sheet, row, mcNumber, mobile->registration_number.text());
        PutMobileDate(sheet, row, mcStart, mobile->start_date, date);
        PutMobileDate(sheet, row, mcEnd, mobile->end_date, date);
        // A vehicle without an engine gets a blank cell here; ReadMobilesSheet does not accept
        // such a row.
        PutMobileText(sheet, row, mcEngine, mobile->engine ? mobile->engine->number : QString());
        // Going by the sheet's fuels rather than the vehicle's keeps the columns fixed. A
        // vehicle's fuel whose id is not in the table gets no mark.
        for (int f = 0; f < int(MobileSheetFuels().size()); ++f)
            for (const TMobileFuelPtr &fuel : mobile->fuels)
                if (fuel && fuel->Id == MobileSheetFuels()[f].first)
                    PutMobileText(sheet, row, mcFirstFuel + f, QStringLiteral("Tak"));
        ++row;
    }
    return model;
}

void ExportMobilesToXls(const QString &fileName, const TMobileList &mobiles)
{
    try {
        SaveWorkbookAsXlsx(MobileWorkbook(mobiles), fileName);
    } catch (const std::exception &) {
        MainServices().ShowInfo(
            QStringLiteral("Błąd przy zapisie pliku. Prawdopodobnie jest on otwarty. Dane nie zostały zapisane."));
        return;
    }
    MainServices().ShowInfo(QStringLiteral("Lista pojazdów została wyeksportowana"));
}

// Fills three heading rows and then the entries. Missing vehicles or fuels leave their cell blank,
// while the number columns are written even when the value is 0.
TWorkbookModel MobileFuelCostWorkbook(const QString &companyName, const QString &periodName,
                                      const TMobileFuelUsedList &entries)
{
    TWorkbookModel model;
    model.sheets.resize(1);
    TSheetModel &sheet = model.sheets[0];
    sheet.name = QStringLiteral("Koszty paliwa");
    const int header = model.AddFormat(HeaderCellFormat());
    const int ordinal = model.AddFormat(DataCellFormat(TColumnFormat::Ordinal));
    const int date = model.AddFormat(DataCellFormat(TColumnFormat::Date));
    const int litres = model.AddFormat(DataCellFormat(TColumnFormat::Mass3));
    // Money borrows the whole look of a mass column and changes just the number format, to two
    // decimals.
    TCellFormat money = DataCellFormat(TColumnFormat::Mass3);
    money.numberFormat = QStringLiteral("#,##0.00");
    const int cost = model.AddFormat(money);
    const auto putNumber = [&sheet](int row, int column, double value, int format) {
        TModelCell &cell = sheet.At(row, column);
        cell.kind = TSheetCellKind::Number;
        cell.number = value;
        cell.format = format;
    };
    PutMobileText(sheet, 1, 1, QStringLiteral("Firma:"));
    PutMobileText(sheet, 1, 2, companyName);
    PutMobileText(sheet, 2, 1, QStringLiteral("Okres:"));
    PutMobileText(sheet, 2, 2, periodName);
    const QStringList captions{QStringLiteral("Lp."),       QStringLiteral("Data"),
                               QStringLiteral("Pojazd"),    QStringLiteral("Rodzaj paliwa"),
                               QStringLiteral("Dokument"),  QStringLiteral("Zużycie [litr]"),
                               QStringLiteral("Koszt [zł]")};
    // One width per caption, matched by position: a new caption needs a new width here, as the
    // loop runs to the number of captions.
    const double widths[] = {6, 12, 30, 24, 24, 15, 15};
    for (int c = 0; c < int(captions.size()); ++c) {
        PutMobileText(sheet, 3, c + 1, captions[c], header);
        sheet.SetColumnWidth(c + 1, widths[c]);
    }
    sheet.repeatRows = 3;
    int row = 4;
    for (const TMobileFuelUsedPtr &entry : entries) {
        // Data starts in row 4, so row 4 is numbered 1 and row 10 is numbered 7.
        putNumber(row, 1, row - 3, ordinal);
        PutMobileDate(sheet, row, 2, entry->date.date(), date);
        PutMobileText(sheet, row, 3, entry->mobile ? entry->mobile->name.text() : QString());
        PutMobileText(sheet, row, 4, entry->fuel ? entry->fuel->description : QString());
        PutMobileText(sheet, row, 5, entry->comment.text());
        putNumber(row, 6, entry->expend, litres);
        putNumber(row, 7, entry->cf_price, cost);
        ++row;
    }
    return model;
}

void ExportMobileFuelUsedToXls(const QString &fileName, const QString &companyName, const QString &periodName,
                               const TMobileFuelUsedList &entries)
{
    try {
        SaveWorkbookAsXlsx(MobileFuelCostWorkbook(companyName, periodName, entries), fileName);
    } catch (const std::exception &) {
        MainServices().ShowInfo(
            QStringLiteral("Błąd przy zapisie pliku. Prawdopodobnie jest on otwarty. Dane nie zostały zapisane."));
        return;
    }
    MainServices().ShowToast(QStringLiteral("Koszty paliwa zostały zapisane"));
    // Reached only after a successful save. A set OpenFile hook takes the place of opening the
    // file in the shell.
    const TSpreadsheetExportHooks &hooks = SpreadsheetExportHooks();
    if (hooks.OpenFile)
        hooks.OpenFile(fileName);
    else
        OpenInShell(fileName);
}

// Any text other than "ok" is a message for the user, and `result` is then empty, because it is
// cleared first and filled only at the end.
QString ReadMobilesSheet(TSpreadsheetReader &reader, TMobileList &result)
{
    result.clear();
    TMobileList read;
    // The last fuel column: 6 + 6 - 1 = 11.
    const int columns = mcFirstFuel + int(MobileSheetFuels().size()) - 1;
    for (int row = 2; reader.IsRowHeld(row) && !RowIsEmpty(reader, row, columns); ++row) {
        auto mobile = std::make_shared<TMobile>();
        mobile->name = reader.CellText(row, mcName).trimmed().left(30);
        mobile->registration_number = reader.CellText(row, mcNumber).trimmed().left(9);
        const std::optional<QDate> start = reader.CellDate(row, mcStart);
        const bool endEmpty = reader.CellText(row, mcEnd).trimmed().isEmpty();
        // A blank end cell becomes a present but null date, meaning no end, while a cell that
        // can't be read as a date stays an empty optional. That lets the check below refuse the
        // second and accept the first. The start date has no such exception and must be valid.
        const std::optional<QDate> end = endEmpty ? std::optional<QDate>(QDate()) : reader.CellDate(row, mcEnd);
        if (!start || !start->isValid() || !end)
            return RowFault(QStringLiteral("niepoprawny format daty"), row);
        mobile->start_date = *start;
        mobile->end_date = *end;
        const QString number = reader.CellText(row, mcEngine).trimmed();
        // The engine is the dictionary's own shared object, found by its trimmed number among the
        // selectable ones. The test for an empty number keeps a blank cell from matching an engine
        // whose number is blank too.
        for (const TMobileEnginePtr &engine : CachedMobileEngineList())
            if (engine->selectable && !number.isEmpty() && engine->number.trimmed() == number)
                mobile->engine = engine;
        if (!mobile->engine)
            return RowFault(QStringLiteral("zła wartość w rodzaju silnika, dopuszczalne wartości od 1 do 26"), row);
        for (int f = 0; f < int(MobileSheetFuels().size()); ++f) {
            // compare answers 0 on a match, so any text but "Tak", in whatever letter case, skips
            // the fuel.
            if (reader.CellText(row, mcFirstFuel + f).trimmed().compare(QStringLiteral("Tak"), Qt::CaseInsensitive))
                continue;
            // The fuel has to be among those of the row's engine, which is why the engine is
            // settled first. The engine's own fuel object is shared, not a new one made.
            TMobileFuelPtr allowed;
            for (const TMobileFuelPtr &fuel : mobile->engine->fuels)
                if (fuel->Id == MobileSheetFuels()[f].first)
                    allowed = fuel;
            if (!allowed)
                return RowFault(QStringLiteral("brak paliwa zgodnego z silnikiem"), row);
            mobile->fuels.push_back(allowed);
        }
        // A vehicle burns some fuel.
        if (mobile->fuels.empty())
            return RowFault(QStringLiteral("brak paliwa zgodnego z silnikiem"), row);
        read.push_back(mobile);
    }
    if (read.empty())
        return EmptySheetMessage();
    result = std::move(read);
    return QStringLiteral("ok");
}

// Each row is resolved in steps that depend on each other: the vehicle first, then the fuel's id
// by its name, then that id among the fuels `fuelsOf` gives for the vehicle. The first step that
// fails ends the reading with `result` left empty.
QString ReadMobileFuelUsedSheet(TSpreadsheetReader &reader, const TMobileList &mobiles,
                                const std::function<TMobileFuelList(const TMobilePtr &)> &fuelsOf,
                                TMobileFuelUsedList &result)
{
    result.clear();
    TMobileFuelUsedList read;
    for (int row = 2; reader.IsRowHeld(row) && !RowIsEmpty(reader, row, fcDocument); ++row) {
        auto entry = std::make_shared<TMobileFuelUsed>();
        const std::optional<QDate> day = reader.CellDate(row, fcDate);
        if (!day || !day->isValid())
            return RowFault(QStringLiteral("niepoprawny format daty"), row);
        entry->date = day->startOfDay();
        const QString vehicle = reader.CellText(row, fcMobile).trimmed();
        // The first match in list order wins, by name or by number: if one vehicle's name equals a
        // later one's registration number, the earlier vehicle is taken.
        for (const TMobilePtr &mobile : mobiles)
            if (!vehicle.isEmpty() && !entry->mobile &&
                (mobile->name.text().trimmed() == vehicle || mobile->registration_number.text().trimmed() == vehicle))
                entry->mobile = mobile;
        if (!entry->mobile)
            return RowFault(QStringLiteral("nierozpoznany pojazd"), row);
        const QString fuelName = reader.CellText(row, fcFuel).trimmed();
        // 0 stands for no match, which works because no fuel in the table has that id.
        int fuelId = 0;
        for (const auto &fuel : MobileSheetFuels())
            if (fuel.second.compare(fuelName, Qt::CaseInsensitive) == 0)
                fuelId = fuel.first;
        if (!fuelId)
            return RowFault(QStringLiteral("nierozpoznany rodzaj paliwa"), row);
        for (const TMobileFuelPtr &fuel : fuelsOf(entry->mobile))
            if (fuel->Id == fuelId)
                entry->fuel = fuel;
        if (!entry->fuel)
            return RowFault(QStringLiteral("pojazd nie posiada wskazanego rodzaju paliwa"), row);
        // Litres are kept to 3 decimals; a billion litres is no one intake.
        const std::optional<double> litres = reader.CellNumber(row, fcLitres);
        // This check has to come before the value is used: `litres` is empty when the cell gives
        // no number, and it is dereferenced right after.
        if (const QString fault =
                SheetNumberFault(litres, QStringLiteral("niepoprawna wartość zużycia"), row, fcLitres, 0.001, 1e9);
            !fault.isEmpty())
            return fault;
        entry->expend = *litres;
        entry->comment = reader.CellText(row, fcDocument).trimmed().left(255);
        read.push_back(entry);
    }
    // A sheet with nothing in row 2 ends here, even if later rows are filled, because reading
    // stops at the first empty row.
    if (read.empty())
        return EmptySheetMessage();
    result = std::move(read);
    return QStringLiteral("ok");
}
