/*
 * Exports the company's departments to a one-sheet workbook and imports such a sheet back into the
 * store. An import reads all rows raw, drops those of departments the user may not see, checks the
 * rest together, and only then lays the values over copies of the stored departments. The cached
 * departments change after StoreDepartments has returned, so a fault in the sheet leaves them as
 * they were. A row finds its department by the shortened, case-blind form of the short name; a row
 * that finds none becomes a new department.
 */
#include "DepartmentSheetUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "CompanyBFUnit.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "SpreadsheetReader.h"
#include "UserSessionUnit.h"
#include "WorkbookModel.h"
#include "XlsxFileWriter.h"

#include <QFileInfo>
#include <optional>

namespace {

// Sheet columns counted from 1, used by both import and export. A column put in the middle shifts
// all later ones, and the captions and the first 14 texts in DepartmentWorkbook, which go by
// position alone, have to move with it.
enum TDepartmentColumn {
    dcName = 1,
    dcLongname,
    dcMain,
    dcPostalCode,
    dcCity,
    dcStreet,
    dcHouseNr,
    dcFlatNr,
    dcVoivodship,
    dcPoviat,
    dcCommune,
    dcPhone,
    dcFax,
    dcEmail,
    dcStartDate,
    dcEndDate,
    dcZseieReport,
    dcZseieProcessing,
    dcRzgw,
    dcDecisionKind,
    dcDecisionType,
    dcIssuedBy,
    // Equal to the last column, 22, so a column added behind it has to take over this value.
    dcColumnCount = dcIssuedBy
};

// The position is the number stored in cert_decision_1, so the order must not change: "pozwolenie
// zintegrowane" is 2.
const QStringList &DecisionKinds()
{
    static const QStringList texts{QStringLiteral("zezwolenie"), QStringLiteral("pozwolenie"),
                                   QStringLiteral("pozwolenie zintegrowane"), QStringLiteral("decyzja")};
    return texts;
}

// The same for cert_decision_2: 0 or 1.
const QStringList &DecisionTypes()
{
    static const QStringList texts{QStringLiteral("zbieranie odpadów"), QStringLiteral("gospodarowanie odpadami")};
    return texts;
}

// The position of the text among the words (any letter case), 0 for an empty
// text, -1 for an unknown one.
int WordIndex(const QString &text, const QStringList &words)
{
    // An empty cell thus gives the same number as the first word of the list, and only an unknown
    // text gives a negative one.
    if (text.isEmpty())
        return 0;
    for (int i = 0; i < words.size(); ++i)
        if (words[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// When no login is required, everyone sees all departments. Otherwise only an administrator does,
// and a missing user counts as one who does not.
bool SeesAllDepartments()
{
    const TUserPtr &user = CurrentUser();
    return !Settings().GetRequireLogin() || (user && user->admin);
}

// A sheet name compared as the department's stored short name is.
QString NameKey(const QString &name)
{
    // The second trim is needed because the cut may end on a blank: "Magazyn nr 1 Północ przy
    // rampie" is cut right after "Północ " and becomes "MAGAZYN NR 1 PÓŁNOC". Names that differ
    // only after the 20th character count as the same.
    return name.trimmed().left(20).trimmed().toUpper();
}

// Answers the cached department itself, or null when no name fits. Callers that mean to change it
// copy it first, or the whole program would see half-done values.
TDepartmentPtr FindDepartmentByName(const QString &name)
{
    const QString key = NameKey(name);
    for (const TDepartmentPtr &department : CachedCompanyDepartments())
        if (NameKey(department->name) == key)
            return department;
    return nullptr;
}

// The search goes on after a hit, so the last of several equal names wins; null means none. An
// empty text would match a unit without a name, so the callers test for it beforehand.
template <typename List> typename List::value_type LastNamed(const QString &text, const List &units)
{
    const QString wanted = text.trimmed().toLower();
    typename List::value_type found;
    for (const auto &unit : units)
        if (unit->name.text().trimmed().toLower() == wanted)
            found = unit;
    return found;
}

// The town and the rural area of an urban-rural commune (kinds 4 and 5) bear
// its name too; the editors list neither, so the commune itself wins.
TCommunePtr CommuneNamed(const QString &text, const TCommuneList &communes)
{
    TCommuneList listed;
    for (const TCommunePtr &commune : communes)
        if (commune->kind != 4 && commune->kind != 5)
            listed.push_back(commune);
    if (TCommunePtr commune = LastNamed(text, listed))
        return commune;
    // A name borne only by units of kind 4 or 5 is still found, in the full list.
    return LastNamed(text, communes);
}

std::shared_ptr<TFeeRzgw> FindRzgwByName(const QString &name)
{
    // Null stands for a department without a RZGW, so an empty cell clears the stored one.
    if (name.isEmpty())
        return nullptr;
    return LastNamed(name, CachedFeeRzgwList());
}

QString DepartmentMultiline(QString text)
{
    // The pairs go first. Replacing LF alone would turn "\r\n" into two CRs and so into an extra
    // empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    return text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
}

// One row of the sheet as read, before it is checked.
struct TRawDepartmentExcelData
{
    // The row number in the sheet, kept for the messages: skipped rows make it differ from the
    // position in the vector.
    int row = 0;
    // One element more than there are columns, as columns count from 1 and index 0 stays unused.
    QString texts[dcColumnCount + 1]; // by column; the flag and date columns stay empty
    bool main = false, zseieReport = false, zseieProcessing = false;
    QDate startDate, endDate; // invalid: the cell was empty

    const QString &Text(int column) const { return texts[column]; }
};

// A null member can mean an empty cell, an unknown name or a missing unit above it. RowFault tells
// these apart by looking at the cell's text as well.
struct TAreaUnits
{
    TVoivodshipPtr voivodship;
    TPoviatPtr poviat;
    TCommunePtr commune;
};

// Goes down from voivodship to commune and stops at the first unit that is missing, as each list
// belongs to the unit above. A poviat without a voivodship stays null even if its name exists.
// Both the check and ApplyDepartmentRow call this, so a row that passed is resolved by the same
// rules when it is applied.
TAreaUnits ResolveAdministrativeUnits(const TRawDepartmentExcelData &data)
{
    TAreaUnits units;
    if (!data.Text(dcVoivodship).isEmpty())
        units.voivodship = LastNamed(data.Text(dcVoivodship), CachedVoivodshipList());
    if (units.voivodship && !data.Text(dcPoviat).isEmpty()) {
        LoadPoviats(*units.voivodship);
        units.poviat = LastNamed(data.Text(dcPoviat), units.voivodship->poviats);
    }
    if (units.poviat && !data.Text(dcCommune).isEmpty()) {
        LoadCommunes(*units.poviat);
        units.commune = CommuneNamed(data.Text(dcCommune), units.poviat->communes);
    }
    return units;
}

// Turns one row into raw data. It judges only whether flags and dates can be read; lengths, names
// and repeats are left to RowFault and ValidateDepartmentRows. The reader is held by reference and
// has to outlive it.
class TDepartmentRowReader
{
public:
    TDepartmentRowReader(const TSpreadsheetReader &reader, int row) : m_reader(reader), m_row(row) {}

    // False (with the fault) when a flag or date cell holds something else.
    bool Read(TRawDepartmentExcelData &data, QString &fault) const
    {
        data.row = m_row;
        for (int column = 1; column <= dcColumnCount; ++column)
            if (!IsFlagOrDate(column))
                data.texts[column] = Text(column);
        // Every typed cell is read; the last one at fault names the row.
        data.zseieReport = YesNo(dcZseieReport, fault);
        data.zseieProcessing = YesNo(dcZseieProcessing, fault);
        data.endDate = Date(dcEndDate, fault);
        data.startDate = Date(dcStartDate, fault);
        // Read last, so its fault wins: with bad cells in columns 3 and 16 the message names
        // column 3.
        data.main = YesNo(dcMain, fault);
        // The fault is not cleared at the start, so the caller has to pass an empty string.
        return fault.isEmpty();
    }

    // Works on trimmed texts, so a row holding nothing but blanks counts as empty too.
    bool IsEmpty() const
    {
        for (int column = 1; column <= dcColumnCount; ++column)
            if (!Text(column).isEmpty())
                return false;
        return true;
    }

private:
    static bool IsFlagOrDate(int column)
    {
        // A new flag or date column has to be named here, or it would be read as plain text as
        // well.
        return column == dcMain || column == dcStartDate || column == dcEndDate || column == dcZseieReport ||
               column == dcZseieProcessing;
    }

    // The trimming happens here for the whole import, so the later length and format checks never
    // see outer blanks.
    QString Text(int column) const { return m_reader.CellText(m_row, column).trimmed(); }
    QString Place(int column) const { return QStringLiteral("Wiersz: %1, kolumna: %2").arg(m_row).arg(column); }

    // "Tak" in any letter case is true; "nie" and an empty cell are false. Other texts are false
    // too but set the fault. A good cell leaves the fault alone, so one found earlier is not lost.
    bool YesNo(int column, QString &fault) const
    {
        const QString text = Text(column);
        if (text.compare(QLatin1String("tak"), Qt::CaseInsensitive) == 0)
            return true;
        if (!text.isEmpty() && text.compare(QLatin1String("nie"), Qt::CaseInsensitive) != 0)
            fault = QStringLiteral("Błąd: komórka powinna zawierać \"tak\", \"nie\" lub być pusta. ") + Place(column);
        return false;
    }

    QDate Date(int column, QString &fault) const
    {
        // An empty or blank cell gives an invalid date without a fault, which ApplyDepartmentRow
        // takes as a sign to keep the stored date.
        if (m_reader.Cell(m_row, column).IsEmpty() || Text(column).isEmpty())
            return {};
        const std::optional<QDate> date = m_reader.CellDate(m_row, column);
        if (!date || !date->isValid()) {
            fault = QStringLiteral("Błąd: komórka powinna zawierać datę. ") + Place(column);
            return {};
        }
        return *date;
    }

    const TSpreadsheetReader &m_reader;
    int m_row;
};

// The first fault of the row's own values, empty when there is none.
QString RowFault(const TRawDepartmentExcelData &data)
{
    // The checks run in a fixed order and the first one that fails gives the text, so a row with
    // several faults reports one at a time.
    const QString row = QString::number(data.row);
    const auto tooLong = [&](int column, int limit) { return data.Text(column).size() > limit; };
    const auto limitText = [&](const QString &what, int limit) {
        return QStringLiteral("Błąd: ") + what + QStringLiteral(". Limit to %1 znaków. Wiersz: ").arg(limit) + row;
    };
    if (data.Text(dcName).isEmpty())
        return QStringLiteral("Błąd: brak nazwy skróconej. Wiersz: ") + row;
    if (tooLong(dcLongname, 200))
        return limitText(QStringLiteral("zbyt długa nazwa"), 200);
    const QString code = data.Text(dcPostalCode);
    // Takes the index without testing it, so it may be called only once the length is known.
    const auto digit = [&](int i) { return code[i].isDigit() && code[i].unicode() < 128; };
    // The length test stands before the digits because && stops at the first false part; with
    // "12-3" no character past the end is touched. An empty code and "-" pass as no code.
    const bool codeOk =
        code.isEmpty() || code == QLatin1String("-") ||
        (code.size() == 6 && digit(0) && digit(1) && code[2] == QLatin1Char('-') && digit(3) && digit(4) && digit(5));
    if (!codeOk)
        return QStringLiteral("Błąd: kod pocztowy kontrahenta powinien być w formacie xx-xxx. Wiersz: ") + row;
    // Checked from top to bottom. The texts are plain UTF-8 bytes and go through fromUtf8 for
    // their Polish letters.
    const struct
    {
        int column, limit;
        const char *what;
    } limits[] = {{dcCity, 50, "zbyt długa nazwa miasta"}, {dcStreet, 50, "zbyt długa nazwa ulicy"},
                  {dcHouseNr, 10, "zbyt długi nr domu"},   {dcFlatNr, 10, "zbyt długi nr lokalu"},
                  {dcPhone, 40, "zbyt długi telefon"},     {dcFax, 40, "zbyt długi faks"},
                  {dcEmail, 60, "zbyt długi email"}};
    for (const auto &limit : limits)
        if (tooLong(limit.column, limit.limit))
            return limitText(QString::fromUtf8(limit.what), limit.limit);
    // A filled cell with a null unit is the fault. A commune given without a poviat is therefore
    // reported as not found, since it was never looked up.
    const TAreaUnits units = ResolveAdministrativeUnits(data);
    if (!data.Text(dcVoivodship).isEmpty() && !units.voivodship)
        return QStringLiteral("Błąd: nie znaleziono województwa o podanej nazwie. Wiersz: ") + row;
    if (!data.Text(dcPoviat).isEmpty() && !units.poviat)
        return QStringLiteral("Błąd: nie znaleziono powiatu o podanej nazwie. Wiersz: ") + row;
    if (!data.Text(dcCommune).isEmpty() && !units.commune)
        return QStringLiteral("Błąd: nie znaleziono gminy o podanej nazwie. Wiersz: ") + row;
    // Only an unknown word is negative; an empty cell gives 0 and passes.
    if (WordIndex(data.Text(dcDecisionKind), DecisionKinds()) < 0)
        return QStringLiteral("Błąd: zła wartość w kolumnie rodzaj decyzji. Wiersz: ") + row;
    if (WordIndex(data.Text(dcDecisionType), DecisionTypes()) < 0)
        return QStringLiteral("Błąd: zła wartość w kolumnie typ decyzji. Wiersz: ") + row;
    if (tooLong(dcIssuedBy, 100))
        return QStringLiteral("Błąd: zbyt długa wartość w kolumnie \"pozwolenie wydane przez\". Limit to 100 znaków. "
                              "Wiersz: ") +
               row;
    return {};
}

// Checks the rows as a set. More than one main department is reported before any fault of a single
// row; after that the rows are taken in sheet order.
QString ValidateDepartmentRows(const std::vector<TRawDepartmentExcelData> &rows)
{
    if (std::count_if(rows.begin(), rows.end(), [](const auto &data) { return data.main; }) > 1)
        return QStringLiteral("Błąd: na liście występuje więcej niż jeden oddział oznaczony jako główny.");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QString fault = RowFault(rows[i]);
        // Looking only at later rows compares each pair once. A repeated name replaces the row's
        // own fault: if row 5 has an overlong city and shares its name with row 9, the message
        // names rows 5 and 9. Rows without a name are left to their own fault.
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (!rows[i].Text(dcName).isEmpty() && NameKey(rows[i].Text(dcName)) == NameKey(rows[j].Text(dcName))) {
                fault = QStringLiteral("Błąd: nazwa skrócona nie może się powtarzać. Wiersze: %1, %2")
                            .arg(rows[i].row)
                            .arg(rows[j].row);
                break;
            }
        if (!fault.isEmpty())
            return fault;
    }
    return {};
}

// Expects a row that has passed ValidateDepartmentRows; otherwise an unknown decision word would
// be stored as -1. An empty cell clears the field, except for the dates.
void ApplyDepartmentRow(TDepartment &department, const TRawDepartmentExcelData &data)
{
    department.name = data.Text(dcName);
    department.longname = DepartmentMultiline(data.Text(dcLongname));
    department.postal_code = data.Text(dcPostalCode);
    department.city = data.Text(dcCity);
    department.street = data.Text(dcStreet);
    department.house_nr = data.Text(dcHouseNr);
    department.flat_nr = data.Text(dcFlatNr);
    department.phone = data.Text(dcPhone);
    department.fax = data.Text(dcFax);
    department.email = data.Text(dcEmail);
    const TAreaUnits units = ResolveAdministrativeUnits(data);
    // A commune named as the stored one keeps it, whichever of the units of
    // that name it is.
    const bool sameCommune = department.commune && units.commune && department.poviat == units.poviat &&
                             department.commune->name.text().compare(units.commune->name, Qt::CaseInsensitive) == 0;
    // sameCommune compares with the poviat the department had before, so it has to be worked out
    // above these assignments.
    department.voivodship = units.voivodship;
    department.poviat = units.poviat;
    if (!sameCommune)
        department.commune = units.commune;
    // An empty date cell keeps the stored date.
    if (data.startDate.isValid())
        department.start_date = data.startDate;
    if (data.endDate.isValid())
        department.end_date = data.endDate;
    department.zseie_report = data.zseieReport;
    department.zseie_processing = data.zseieProcessing;
    department.rzgw = FindRzgwByName(data.Text(dcRzgw));
    department.cert_decision_1 = WordIndex(data.Text(dcDecisionKind), DecisionKinds());
    department.cert_decision_2 = WordIndex(data.Text(dcDecisionType), DecisionTypes());
    department.dis_contract_adm = data.Text(dcIssuedBy);
}

TCompanyBF &CompanyBF()
{
    return *ServiceInstance<TCompanyBF>();
}

// Like its counterpart for contractors, it leaves an empty text out altogether. When the caller
// names no format the cell gets -1 instead of an index from AddFormat.
void PutDepartmentText(TSheetModel &sheet, int row, int column, const QString &text, int format = -1)
{
    if (text.isEmpty())
        return;
    TModelCell &cell = sheet.At(row, column);
    cell.kind = TSheetCellKind::Text;
    cell.text = text;
    cell.format = format;
}

// An unset unit gives an empty text, and so no cell.
template <typename Unit> QString NameOf(const std::shared_ptr<Unit> &unit)
{
    return unit ? unit->name.text() : QString();
}

} // namespace

// Puts the values into the columns of TDepartmentColumn, so that ReadDepartmentsFromSheet finds
// them there again.
TWorkbookModel DepartmentWorkbook(const TDepartmentList &departments)
{
    TWorkbookModel model;
    model.sheets.resize(1);
    TSheetModel &sheet = model.sheets[0];
    sheet.name = QStringLiteral("Oddziały");
    const int header = model.AddFormat(HeaderCellFormat());
    const int date = model.AddFormat(DataCellFormat(TColumnFormat::Date));
    // The order is that of TDepartmentColumn, 22 captions in all. The reader starts at row 2 and
    // does not look at them, so a swapped caption would mislead only the user.
    const QStringList captions{QStringLiteral("Nazwa skrócona"),
                               QStringLiteral("Nazwa"),
                               QStringLiteral("Oddział główny"),
                               QStringLiteral("Kod pocztowy"),
                               QStringLiteral("Miejscowość"),
                               QStringLiteral("Ulica"),
                               QStringLiteral("Nr domu"),
                               QStringLiteral("Nr lokalu"),
                               QStringLiteral("Województwo"),
                               QStringLiteral("Powiat"),
                               QStringLiteral("Gmina"),
                               QStringLiteral("Telefon"),
                               QStringLiteral("Fax"),
                               QStringLiteral("Email"),
                               QStringLiteral("Data rozpoczęcia działalności"),
                               QStringLiteral("Data zakończenia działalności"),
                               QStringLiteral("Punkt zbierania ZSEiE"),
                               QStringLiteral("Zakład przetwarzania ZSEiE"),
                               QStringLiteral("RZGW"),
                               QStringLiteral("Rodzaj decyzji"),
                               QStringLiteral("Typ decyzji"),
                               QStringLiteral("Pozwolenie wydane przez")};
    for (int c = 0; c < int(captions.size()); ++c) {
        PutDepartmentText(sheet, 1, c + 1, captions[c], header);
        sheet.SetColumnWidth(c + 1, c == 1 ? 40 : 18);
    }
    sheet.repeatRows = 1;
    int row = 2;
    for (const TDepartmentPtr &department : departments) {
        const TDepartment &d = *department;
        // A copy, because replace changes the string in place and the department must stay as it
        // is.
        QString longname = d.longname;
        // Covers columns 1 to 14 by position. The empty third text writes nothing but keeps the
        // postal code in column 4.
        const QString texts[] = {d.name,
                                 longname.replace(QLatin1Char('\r'), QLatin1Char('\n')),
                                 QString(),
                                 d.postal_code,
                                 d.city,
                                 d.street,
                                 d.house_nr,
                                 d.flat_nr,
                                 NameOf(d.voivodship),
                                 NameOf(d.poviat),
                                 NameOf(d.commune),
                                 d.phone,
                                 d.fax,
                                 d.email};
        for (int i = 0; i < int(std::size(texts)); ++i)
            PutDepartmentText(sheet, row, i + 1, texts[i]);
        // A date up to 1 January 1900 leaves its cell empty, and on import an empty cell keeps the
        // stored date. The first date written is 2 January 1900.
        const std::pair<int, QDate> dates[] = {{dcStartDate, d.start_date}, {dcEndDate, d.end_date}};
        for (const auto &[column, value] : dates)
            if (value.isValid() && value > QDate(1900, 1, 1)) {
                TModelCell &cell = sheet.At(row, column);
                cell.kind = TSheetCellKind::Date;
                // A sheet keeps a date as a number of days; with the time at midnight the number
                // is whole. The date format makes it show as a date.
                cell.number = DateTimeToSerial(QDateTime(value, QTime(0, 0)));
                cell.format = date;
            }
        // Only a set flag is written. An empty cell reads back as false, and YesNo accepts "Tak"
        // in any letter case.
        if (d.zseie_report)
            PutDepartmentText(sheet, row, dcZseieReport, QStringLiteral("Tak"));
        if (d.zseie_processing)
            PutDepartmentText(sheet, row, dcZseieProcessing, QStringLiteral("Tak"));
        PutDepartmentText(sheet, row, dcRzgw, NameOf(d.rzgw));
        // QList::value answers an empty text for a number outside the list, so such a value leaves
        // the cell empty instead of reading past the end.
        PutDepartmentText(sheet, row, dcDecisionKind, DecisionKinds().value(d.cert_decision_1));
        PutDepartmentText(sheet, row, dcDecisionType, DecisionTypes().value(d.cert_decision_2));
        PutDepartmentText(sheet, row, dcIssuedBy, d.dis_contract_adm);
        ++row;
    }
    return model;
}

void SaveDepartmentsSheet(const QString &fileName, const TDepartmentList &departments)
{
    SaveWorkbookAsXlsx(DepartmentWorkbook(departments), fileName);
}

bool ExportDepartmentsToXls(const QString &fileName)
{
    TDepartmentList departments;
    const bool all = SeesAllDepartments();
    for (const TDepartmentPtr &cached : CachedCompanyDepartments()) {
        // The same right as on import: without sight of all departments, only the permitted ones
        // are exported.
        if (!all && !cached->Permitted)
            continue;
        // The details are loaded into a copy, so the cached department keeps the state the rest of
        // the program works with.
        auto department = std::make_shared<TDepartment>(*cached);
        CompanyBF().LoadDepartment(*department);
        departments.push_back(std::move(department));
    }
    TMainServices &services = MainServices();
    try {
        SaveDepartmentsSheet(fileName, departments);
    } catch (const std::exception &) {
        services.ShowInfo(
            QStringLiteral("Błąd przy zapisie pliku. Prawdopodobnie jest on otwarty. Dane nie zostały zapisane."));
        // False tells the caller that no file was saved; the user has already been told.
        return false;
    }
    services.ShowToast(QStringLiteral("Lista oddziałów wyeksportowana"));
    return true;
}

// The result is filled only after all rows have passed, so on any fault it comes back empty.
// Nothing is stored here.
QString ReadDepartmentsFromSheet(TSpreadsheetReader &reader, TDepartmentList &result)
{
    result.clear();
    const TCompanyPtr company = WorkingContext().CurrentCompany;
    if (!company)
        return QStringLiteral("Należy wybrać firmę.");
    reader.SelectSheet(1);
    std::vector<TRawDepartmentExcelData> rows;
    // Empty rows within the held range are skipped, and the others keep their real sheet numbers
    // in the messages. A bad flag or date ends the reading at once, before any other check has run
    // on the rows.
    for (int r = 2; reader.IsRowHeld(r); ++r) {
        const TDepartmentRowReader row(reader, r);
        if (row.IsEmpty())
            continue;
        TRawDepartmentExcelData data;
        QString fault;
        if (!row.Read(data, fault))
            return fault;
        rows.push_back(std::move(data));
    }
    if (rows.empty())
        return EmptySheetMessage();
    // A user who may not see a department leaves its row out.
    if (!SeesAllDepartments())
        std::erase_if(rows, [](const TRawDepartmentExcelData &data) {
            // This comes before the validation, so a fault in a row left out does not stop the
            // import. Names not found stay in as new departments. If every row goes, the answer is
            // still "ok", with an empty result.
            const TDepartmentPtr stored = FindDepartmentByName(data.Text(dcName));
            return stored && !stored->Permitted;
        });
    if (const QString fault = ValidateDepartmentRows(rows); !fault.isEmpty())
        return fault;
    for (const TRawDepartmentExcelData &data : rows) {
        TDepartmentPtr department;
        if (const TDepartmentPtr stored = FindDepartmentByName(data.Text(dcName))) {
            // Works on a copy, so the cached department stays unchanged until the import has been
            // stored. The details are loaded before the row is applied; the sheet's values then
            // lie on top of them.
            department = std::make_shared<TDepartment>(*stored);
            CompanyBF().LoadDepartment(*department);
        } else {
            department = std::make_shared<TDepartment>();
            // Set only for a new department; the sheet has no column for the company or for this
            // date.
            department->company = company;
            department->cf_fc_modification_allowed_from = QDate(2008, 1, 1);
        }
        ApplyDepartmentRow(*department, data);
        result.push_back(std::move(department));
    }
    return QStringLiteral("ok");
}

// Both outcomes come back as a text for the user: the fault as it was found, or a summary of what
// was stored.
QString ImportDepartmentsFromSheet(TSpreadsheetReader &reader, const QString &fileLabel)
{
    TDepartmentList departments;
    const QString fault = ReadDepartmentsFromSheet(reader, departments);
    if (fault != QLatin1String("ok"))
        return fault;
    // Must come before the cache is changed: an exception from the storing leaves here with the
    // cache as it was.
    CompanyBF().StoreDepartments(departments);
    // The stored values reach the beans the whole program holds.
    TDepartmentList &cached = CachedCompanyDepartments();
    for (const TDepartmentPtr &department : departments) {
        // A known department is overwritten in place, so everyone who holds a pointer to it sees
        // the new values; swapping the pointer would leave them with the old object. A new one is
        // added as permitted, or a user with limited rights would not find it in a later export.
        if (const TDepartmentPtr own = BeanWithId(cached, department->Id)) {
            *own = *department;
        } else {
            department->Permitted = true;
            cached.push_back(department);
        }
    }
    // Needed after the loop, as new departments were added at the end and names may have changed.
    OrderBeansByDisplayName(cached);
    const int count = int(departments.size());
    // Polish uses one form of the noun for a single department and another for the other counts, 0
    // included.
    return QStringLiteral("Zapisano dane %1").arg(count) +
           (count == 1 ? QStringLiteral(" oddziału ") : QStringLiteral(" oddziałów")) + QStringLiteral(" z pliku ") +
           WrapInSelTag(fileLabel) + QLatin1Char('.');
}

// The message names the file without its folders. Exceptions from opening or storing are not
// caught here and reach the caller.
void ImportDepartmentsFromXls(const QString &fileName)
{
    const std::unique_ptr<TSpreadsheetReader> reader = OpenSpreadsheet(fileName);
    MainServices().ShowInfo(ImportDepartmentsFromSheet(*reader, QFileInfo(fileName).fileName()));
}
