/*
 * Reads contractors, with their departments and installations, from a workbook of up to three
 * sheets, and builds a workbook of the same layout from them. Sheet 1 is read first, because the
 * rows of sheets 2 and 3 name their contractor by its short name, and those of sheet 3 may also
 * name a department read from sheet 2. A fault in a row is thrown as TSheetFault wherever it is
 * found and becomes the returned text in one place, so reading ends at the first one. Fixed fields
 * are found by column number, not by caption, so reader and writer must agree on the numbers.
 */
#include "ContrahentSheetUnit.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "ContrahentBFUnit.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "SpreadsheetReader.h"
#include "WorkbookModel.h"
#include "XlsxFileWriter.h"

#include <QHash>

namespace {

// The position in this list is the value kept in a contractor's kind: 0, 1 or 2. The reader turns
// the text into its index and the writer turns the index back, so a changed order would give
// existing kinds another meaning. A further text belongs at the end, and the writer's bound of 3
// has to grow with it.
const QStringList &KindTexts()
{
    static const QStringList texts{QStringLiteral("Firma"), QStringLiteral("Osoba fizyczna"),
                                   QStringLiteral("Zagraniczny")};
    return texts;
}

// The first column after the 24 fixed ones. From here on each column stands for one contractor
// type, named in row 2, which is why the data of sheet 1 begins in row 3.
constexpr int kFirstTypeColumn = 25;

// The fault of a row, thrown from the readers of a cell and caught once.
struct TSheetFault
{
    // The complete message for the user, with the row number already in it.
    QString text;
};

// Reads the cells of one row and checks them against the limits of the fields. It keeps only a
// reference to the reader, so the reader has to outlive it, and it reads the sheet selected at
// that moment: SelectSheet must come before the first cell.
class TRowReader
{
public:
    TRowReader(const TSpreadsheetReader &reader, int row) : m_reader(reader), m_row(row) {}

    QString Text(int column) const { return m_reader.CellText(m_row, column); }
    QString RowText() const { return QString::number(m_row); }
    // The row number goes at the very end, so the texts passed in close with "Wiersz: ". Since the
    // call does not return, the code after a check can count on a good value without an else
    // branch.
    [[noreturn]] void Fail(const QString &text) const { throw TSheetFault{text + RowText()}; }

    // A text of at most `limit` characters, with the field's opening text.
    QString Limited(int column, int limit, const QString &opening) const
    {
        // The text is neither trimmed nor cut. A limit of 50 lets 50 characters through and fails
        // at 51, counted in the UTF-16 units of QString.
        const QString value = Text(column);
        // The opening texts end with "(", which is closed here after the value. Only the last
        // literal goes through arg, so a "%1" typed into the cell stays as it is.
        if (value.size() > limit)
            Fail(opening + value + QStringLiteral(").\n\rDopuszczalny limit to %1 znaków. Wiersz: ").arg(limit));
        return value;
    }

    // Empty or "-", else two digits, a hyphen and three digits (a trailing
    // blank passes, a leading one does not).
    QString PostalCode(int column) const
    {
        const QString value = Text(column);
        const QString trimmed = value.trimmed();
        // isDigit also accepts the digits of other scripts; the bound of 128 leaves only 0 to 9.
        const auto digit = [&](int i) { return i < value.size() && value[i].isDigit() && value[i].unicode() < 128; };
        // The length is taken from the trimmed text but the characters from the untrimmed one.
        // "00-950 " therefore has length 6 and its digits in place, while " 00-950" has a blank
        // where the first digit should be and fails.
        const bool ok = trimmed.isEmpty() || trimmed == QLatin1String("-") ||
                        (trimmed.size() == 6 && digit(0) && digit(1) && value.size() > 2 &&
                         value[2] == QLatin1Char('-') && digit(3) && digit(4) && digit(5));
        if (!ok)
            Fail(QStringLiteral("Błąd: kod pocztowy powinien być w formacie xx-xxx (") + value +
                 QStringLiteral("). Wiersz: "));
        // Takes off the trailing blank that the check lets through: "00-950 " is kept as "00-950".
        return value.left(6);
    }

    // The voivodship, poviat and commune named in three columns.
    template <typename Bean> void Places(Bean &bean, int column, bool voivodshipRequired) const
    {
        // The three names form a chain: a poviat is looked for only within the matched voivodship,
        // and a commune only within the matched poviat. A lower unit without the one above it is a
        // fault, since there would be no list to search.
        const QString voivodship = Text(column), poviat = Text(column + 1), commune = Text(column + 2);
        // With voivodshipRequired even an empty name goes to the lookup; without it an empty cell
        // leaves the field unset.
        if (!voivodship.isEmpty() || voivodshipRequired) {
            bean.voivodship = MatchVoivodshipName(voivodship);
            if (!bean.voivodship)
                Fail(QStringLiteral("Błędne województwo: ") + voivodship + QStringLiteral(". Wiersz: "));
        }
        if (!poviat.isEmpty()) {
            if (voivodship.isEmpty())
                Fail(QStringLiteral("Błąd: uzupełniono powiat (") + poviat +
                     QStringLiteral(") bez uzupełnienia województwa. Wiersz: "));
            // The voivodship is not null here: an empty name has failed just above, and an
            // unmatched one before that. Its poviats are loaded before the list is searched.
            LoadPoviats(*bean.voivodship);
            bean.poviat = MatchPoviatName(poviat, bean.voivodship->poviats);
            if (!bean.poviat)
                Fail(QStringLiteral("Błędny powiat: ") + poviat + QStringLiteral(". Wiersz: "));
        }
        if (!commune.isEmpty()) {
            if (poviat.isEmpty())
                Fail(QStringLiteral("Błąd: uzupełniono gminę (") + commune +
                     QStringLiteral(") bez uzupełnienia powiatu. Wiersz: "));
            // Likewise the poviat is set by now, as a filled name either matched or failed.
            LoadCommunes(*bean.poviat);
            bean.commune = MatchCommuneName(commune, bean.poviat->communes);
            if (!bean.commune)
                Fail(QStringLiteral("Błędna gmina: ") + commune + QStringLiteral(". Wiersz: "));
        }
    }

    // Street, house and flat numbers and the city, at `city`, `city` + 1...
    template <typename Bean> void Address(Bean &bean, int city) const
    {
        // Takes four neighbouring columns. With city 6, as on sheet 1, the flat number comes from
        // column 9; with city 5, as on sheet 2, from column 8.
        bean.city = Limited(city, 50, QStringLiteral("Błąd: zbyt długa nazwa miasta ("));
        bean.street = Limited(city + 1, 50, QStringLiteral("Błąd: zbyt długa nazwa ulicy ("));
        bean.house_nr = Limited(city + 2, 10, QStringLiteral("Błąd: zbyt długi numer domu ("));
        bean.flat_nr = Limited(city + 3, 10, QStringLiteral("Błąd: zbyt długi numer lokalu ("));
    }

private:
    const TSpreadsheetReader &m_reader;
    int m_row;
};

// Line breaks are LF in a cell and CR in the beans. Lines turns them back when the workbook is
// written, so the two have to stay each other's reverse.
QString Multiline(const QString &text)
{
    QString result = text;
    return result.replace(QLatin1Char('\n'), QLatin1Char('\r'));
}

// Builds a contractor from columns 1 to 24. The types, the company, the departments and the
// installations are added by ReadContrahentsFromSheets. A bad cell leaves by exception, and the
// half-filled contractor goes with its shared pointer.
TContrahentPtr ReadContrahentRow(const TRowReader &row)
{
    auto contrahent = std::make_shared<TContrahent>();
    TContrahent &c = *contrahent;
    // The text must match exactly, letter case included: "Osoba fizyczna" gives 1. An unknown or
    // empty text gives -1, which the next check turns into a fault.
    c.kind = int(KindTexts().indexOf(row.Text(1)));
    if (c.kind < 0)
        row.Fail(QStringLiteral("Błąd: zła wartość w rodzaju kontrahenta, dopuszczalne wartości to \"Firma\", "
                                "\"Osoba fizyczna\" oraz \"Zagraniczny\". Wiersz: "));
    const QString longname = row.Text(2);
    if (longname.isEmpty())
        row.Fail(QStringLiteral("Błąd: brak nazwy kontrahenta. Wiersz: "));
    if (longname.size() > 200)
        row.Fail(QStringLiteral("Błąd: zbyt długa nazwa kontrahenta, limit to 200 znaków. Wiersz: "));
    // Swapping the line breaks is one character for one, so the length checked above still holds.
    c.longname = Multiline(longname);
    // Besides being a field, this is the key by which sheets 2 and 3 find their contractor.
    const QString shortName = row.Text(3);
    if (shortName.isEmpty())
        row.Fail(QStringLiteral("Błąd: brak skróconej nazwy kontrahenta. Wiersz: "));
    if (shortName.size() > 20)
        row.Fail(QStringLiteral("Błąd: skrócona nazwa kontrahenta może mieć maksymalnie 20 znaków. Wiersz: "));
    c.short_name = shortName;
    const QString code = row.Text(4);
    if (code.size() > 5)
        row.Fail(QStringLiteral("Błąd: zbyt długi kod kontrahenta,(") + code +
                 QStringLiteral("). Maksymalna długość to 5 znaków. Wiersz: "));
    c.code = code;
    c.postal_code = row.PostalCode(5);
    row.Address(c, 6);
    c.nip = row.Limited(10, 20, QStringLiteral("Błąd: zbyt długi numer NIP ("));
    c.bdo_number = row.Limited(11, 10, QStringLiteral("Błąd: zbyt długi numer BDO ("));
    c.regon = row.Limited(12, 14, QStringLiteral("Błąd: zbyt długi numer REGON ("));
    const QString pesel = row.Limited(13, 11, QStringLiteral("Błąd: zbyt długi numer PESEL ("));
    // An empty cell passes, as the loop then has nothing to look at. Comparing with '0' and '9'
    // keeps out the digits of other scripts.
    for (QChar ch : pesel)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            row.Fail(QStringLiteral("Błąd: PESEL może składać się tylko z cyfr (") + pesel +
                     QStringLiteral("). Wiersz: "));
    c.pesel = pesel;
    c.doc_number = row.Limited(14, 20, QStringLiteral("Błąd: zbyt długi numer dokumentu tożsamości. ("));
    c.phone = row.Limited(15, 40, QStringLiteral("Błąd: zbyt długi numer telefonu. ("));
    c.fax = row.Limited(16, 40, QStringLiteral("Błąd: zbyt długi numer faksu. ("));
    c.email = row.Limited(17, 60, QStringLiteral("Błąd: zbyt długi email. ("));
    // Kind 1 is "Osoba fizyczna". For the other kinds column 18 is not read at all, so even an
    // overlong text there is no fault.
    if (c.kind == 1)
        c.nationality = row.Limited(18, 50, QStringLiteral("Błąd: zbyt długie obywatelstwo. ("));
    // Columns 19 to 21. A contractor may go without a voivodship, unlike a department on sheet 2.
    row.Places(c, 19, false);
    c.dest = Multiline(row.Text(22));
    c.foreign_address = row.Limited(23, 200, QStringLiteral("Błąd: zbyt długi adres zagraniczny ("));
    c.foreign_country = row.Limited(24, 100, QStringLiteral("Błąd: zbyt długa nazwa kraju ("));
    return contrahent;
}

// Shared by sheets 2 and 3, which differ only in the opening text. It builds the message and
// leaves the throwing to the caller.
QString NotListed(const QString &sheetText, const TRowReader &row, const QString &value)
{
    return sheetText + row.RowText() + QStringLiteral("występuje kontrahent o skróconej nazwie:") + value +
           QStringLiteral(", którego nie ma na liście kontrahentów w pierwszym arkuszu.");
}

} // namespace

// The file is opened outside the try block of the reading, so an exception from opening passes on
// to the caller instead of becoming a returned text.
QString ReadContrahentsFromXls(const QString &fileName, TContrahentList &result)
{
    const std::unique_ptr<TSpreadsheetReader> reader = OpenSpreadsheet(fileName);
    return ReadContrahentsFromSheets(*reader, result);
}

// After a fault the result still holds the contractors read up to then, so it may be used only
// when the answer is "ok".
QString ReadContrahentsFromSheets(TSpreadsheetReader &reader, TContrahentList &result)
{
    result.clear();
    reader.SelectSheet(1);
    const TDictionaryPtr &dictionary = CachedContrahentTypeDictionary();
    const TDictionaryElementList noTypes;
    // Without a dictionary the empty list stands in. The reference then has a living object to
    // bind to, and any type name in row 2 counts as undefined.
    const TDictionaryElementList &elements = dictionary ? dictionary->elements : noTypes;
    QStringList typeNames;
    // The captions run from column 25 to the first empty cell. Names in columns 25 and 26 with 27
    // empty give two types, and whatever stands further right is not looked at. An unknown name
    // ends the import before any contractor is read.
    for (int column = kFirstTypeColumn;; ++column) {
        const QString name = reader.CellText(2, column);
        if (name.isEmpty())
            break;
        bool known = false;
        for (const TDictionaryElementPtr &element : elements)
            known = known || element->content.text() == name;
        if (!known)
            return QStringLiteral("Błąd: w programie nie zdefiniowano typu kontrahenta <sel>") + name +
                   QStringLiteral("</sel>.");
        typeNames << name;
    }
    const TCompanyPtr company = WorkingContext().CurrentCompany;
    QHash<QString, TContrahentPtr> byShortName; // the first contractor of each short name
    try {
        // Rows 1 and 2 hold captions. The loop stops at the first row that is not held, so rows
        // after such a gap are not reached.
        for (int r = 3; reader.IsRowHeld(r); ++r) {
            TContrahentPtr contrahent = ReadContrahentRow(TRowReader(reader, r));
            // typeNames[t] was read from column 25 + t, so the same offset finds its mark. Only
            // the exact text "tak" assigns the type; anything else leaves it off without a fault.
            // The contractor gets the dictionary's own element, not a new one.
            for (int t = 0; t < typeNames.size(); ++t)
                if (reader.CellText(r, kFirstTypeColumn + t) == QLatin1String("tak"))
                    for (const TDictionaryElementPtr &element : elements)
                        if (element->content.text() == typeNames[t])
                            contrahent->types.push_back(element);
            contrahent->company = company;
            // This has to come before the push below, which moves the pointer away. Two
            // contractors with one short name both reach the result, but the rows of sheets 2 and
            // 3 go to the earlier one.
            if (!byShortName.contains(contrahent->short_name.text()))
                byShortName.insert(contrahent->short_name.text(), contrahent);
            result.push_back(std::move(contrahent));
        }
        if (result.empty())
            return EmptySheetMessage();
        // Sheets 2 and 3 are optional: a workbook with one sheet gives contractors without
        // departments or installations.
        if (reader.SheetCount() >= 2) {
            reader.SelectSheet(2);
            for (int r = 2; reader.IsRowHeld(r); ++r) {
                const TRowReader row(reader, r);
                // QHash::value answers a null pointer for a missing key, so an unknown short name
                // ends in the fault below.
                const TContrahentPtr owner = byShortName.value(row.Text(1));
                if (!owner)
                    throw TSheetFault{
                        NotListed(QStringLiteral("Błąd: na liście oddziałów w wierszu "), row, row.Text(1))};
                auto department = std::make_shared<TContrahentDep>();
                department->contrahent = owner;
                department->longname = Multiline(row.Text(2));
                const QString name = row.Text(3);
                if (name.isEmpty())
                    row.Fail(QStringLiteral("Błąd: brak nazwy oddziału kontrahenta. Wiersz: "));
                if (name.size() > 20)
                    row.Fail(
                        QStringLiteral("Błąd: zbyt długa nazwa oddziału kontrahenta, limit to 20 znaków. Wiersz: "));
                department->name = name;
                // Column 4 is the postal code, 5 to 8 the address and 9 to 11 the places; here the
                // voivodship is required.
                department->postal_code = row.PostalCode(4);
                row.Address(*department, 5);
                row.Places(*department, 9, true);
                // Attached only after every check of the row. The reading of sheet 3 searches this
                // list, which is why sheet 2 has to be finished first.
                owner->departments.push_back(std::move(department));
            }
        }
        if (reader.SheetCount() >= 3) {
            reader.SelectSheet(3);
            for (int r = 2; reader.IsRowHeld(r); ++r) {
                const TRowReader row(reader, r);
                const QString ownerName = row.Text(1).trimmed(), departmentName = row.Text(2).trimmed();
                const QString name = row.Text(3).trimmed();
                const TContrahentPtr owner = byShortName.value(ownerName);
                if (!owner)
                    throw TSheetFault{
                        NotListed(QStringLiteral("Błąd: na liście instalacji w wierszu "), row, ownerName)};
                // Stays null when the cell is empty: the installation then belongs to the
                // contractor without a department.
                TContrahentDepPtr department;
                if (!departmentName.isEmpty()) {
                    // Only this contractor's departments are searched, so two contractors may each
                    // have a department of the same name. Among equal names the first one read is
                    // taken.
                    for (const TContrahentDepPtr &own : owner->departments)
                        if (own->name.text() == departmentName) {
                            department = own;
                            break;
                        }
                    if (!department)
                        throw TSheetFault{QStringLiteral("Błąd: na liście instalacji w wierszu ") + row.RowText() +
                                          QStringLiteral("występuje oddział o skróconej nazwie:") + departmentName +
                                          QStringLiteral(", którego nie ma na liście oddziałów w drugim arkuszu.")};
                }
                // The references are checked before the name, so a row with an unknown contractor
                // and no name reports the contractor.
                if (name.isEmpty())
                    row.Fail(QStringLiteral("Błąd: brak nazwy instalacji. Wiersz: "));
                if (name.size() > 150)
                    row.Fail(
                        QStringLiteral("Błąd: zbyt długa nazwa instalacji kontrahenta, limit to 150 znaków. Wiersz: "));
                auto plant = std::make_shared<TContrahentPlant>();
                plant->contrahent = owner;
                plant->contrahent_dep = department;
                plant->name = name;
                owner->plants.push_back(std::move(plant));
            }
        }
    } catch (const TSheetFault &fault) {
        // Only the faults of rows become a returned text; any other exception goes on to the
        // caller.
        return fault.text;
    }
    return QStringLiteral("ok");
}

// ================================================================ writing

namespace {

// An unset unit gives an empty text, which PutText then leaves out of the sheet.
template <typename Unit> QString AreaName(const std::shared_ptr<Unit> &unit)
{
    return unit ? unit->name.text() : QString();
}

QString Lines(const QString &text)
{
    QString result = text;
    return result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// An empty text returns before At is called, so nothing is set up for it. The text kind keeps
// values such as "0123" as they are, where a number would lose its leading zero.
void PutText(TSheetModel &sheet, int row, int column, const QString &text)
{
    if (text.isEmpty())
        return;
    TModelCell &cell = sheet.At(row, column);
    cell.kind = TSheetCellKind::Text;
    cell.text = text;
}

// The captions go into neighbouring columns from 1 on, and the format is an index got from the
// model's AddFormat.
void PutHeader(TSheetModel &sheet, int header, const QStringList &captions, int row = 1)
{
    for (int c = 0; c < captions.size(); ++c) {
        PutText(sheet, row, c + 1, captions[c]);
        sheet.At(row, c + 1).format = header;
    }
}

} // namespace

// Lays the data out where ReadContrahentsFromSheets looks for it. All three sheets are made even
// when there are no contractors, departments or installations to put in them.
TWorkbookModel ContrahentWorkbook(const TContrahentList &contrahents)
{
    TWorkbookModel model;
    model.sheets.resize(3);
    // These references point into the vector, so they are taken after the resize; a later change
    // of its size would leave them dangling.
    TSheetModel &main = model.sheets[0];
    TSheetModel &departments = model.sheets[1];
    TSheetModel &plants = model.sheets[2];
    main.name = QStringLiteral("Kontrahenci");
    departments.name = QStringLiteral("Oddziały");
    plants.name = QStringLiteral("Instalacje");
    const int header = model.AddFormat(HeaderCellFormat());
    const QStringList mainCaptions{QStringLiteral("Rodzaj"),
                                   QStringLiteral("Nazwa"),
                                   QStringLiteral("Nazwa skrócona"),
                                   QStringLiteral("Kod"),
                                   QStringLiteral("Kod pocztowy"),
                                   QStringLiteral("Miejscowość"),
                                   QStringLiteral("Ulica"),
                                   QStringLiteral("Nr domu"),
                                   QStringLiteral("Nr lokalu"),
                                   QStringLiteral("NIP"),
                                   QStringLiteral("Numer BDO"),
                                   QStringLiteral("REGON"),
                                   QStringLiteral("PESEL"),
                                   QStringLiteral("Nr dokumentu"),
                                   QStringLiteral("Telefon"),
                                   QStringLiteral("Fax"),
                                   QStringLiteral("Email"),
                                   QStringLiteral("Obywatelstwo"),
                                   QStringLiteral("Województwo"),
                                   QStringLiteral("Powiat"),
                                   QStringLiteral("Gmina"),
                                   QStringLiteral("Opis"),
                                   QStringLiteral("Adres zagraniczny"),
                                   QStringLiteral("Państwo")};
    PutHeader(main, header, mainCaptions);
    // Each fixed caption spans rows 1 and 2, because the type names need row 2 for themselves. The
    // 24 captions end just before column 25, where the types begin.
    for (int c = 1; c <= int(mainCaptions.size()); ++c) {
        main.Merge({1, c, 2, c});
        main.SetColumnWidth(c, c == 2 ? 40 : 16);
    }
    const TDictionaryPtr &dictionary = CachedContrahentTypeDictionary();
    const TDictionaryElementList types = dictionary ? dictionary->elements : TDictionaryElementList{};
    // With no types defined, columns from 25 on stay empty and the reader finds no type names
    // there.
    if (!types.empty()) {
        PutText(main, 1, kFirstTypeColumn, QStringLiteral("Typy kontrahenta"));
        main.At(1, kFirstTypeColumn).format = header;
        for (int t = 0; t < int(types.size()); ++t) {
            PutText(main, 2, kFirstTypeColumn + t, types[std::size_t(t)]->content);
            main.At(2, kFirstTypeColumn + t).format = header;
        }
        // Three types give a common caption over columns 25 to 27. With a single type there is
        // nothing to merge.
        if (types.size() > 1)
            main.Merge({1, kFirstTypeColumn, 1, kFirstTypeColumn + int(types.size()) - 1});
    }
    PutHeader(departments, header,
              {QStringLiteral("Kontrahent (nazwa skrócona)"), QStringLiteral("Nazwa"), QStringLiteral("Nazwa skrócona"),
               QStringLiteral("Kod pocztowy"), QStringLiteral("Miejscowość"), QStringLiteral("Ulica"),
               QStringLiteral("Nr domu"), QStringLiteral("Nr lokalu"), QStringLiteral("Województwo"),
               QStringLiteral("Powiat"), QStringLiteral("Gmina")});
    PutHeader(plants, header,
              {QStringLiteral("Kontrahent (nazwa skrócona)"), QStringLiteral("Oddział"), QStringLiteral("Nazwa")});

    // The departments and installations of all contractors run on below one another, so these
    // counters live outside the loop and move only when a row has been written.
    int departmentRow = 2, plantRow = 2;
    for (int n = 0; n < int(contrahents.size()); ++n) {
        const TContrahent &c = *contrahents[std::size_t(n)];
        const int row = 3 + n;
        // A kind outside the list leaves the cell empty instead of indexing past the texts.
        if (c.kind >= 0 && c.kind < 3)
            PutText(main, row, 1, KindTexts()[c.kind]);
        // The order must follow the captions from the second one on: values[0] goes to column 2
        // and the last, values[22], to column 24.
        const QString values[] = {Lines(c.longname),
                                  c.short_name,
                                  c.code,
                                  c.postal_code,
                                  c.city,
                                  c.street,
                                  c.house_nr,
                                  c.flat_nr,
                                  c.nip,
                                  c.bdo_number,
                                  c.regon,
                                  c.pesel,
                                  c.doc_number,
                                  c.phone,
                                  c.fax,
                                  c.email,
                                  c.nationality,
                                  AreaName(c.voivodship),
                                  AreaName(c.poviat),
                                  AreaName(c.commune),
                                  Lines(c.dest),
                                  Lines(c.foreign_address),
                                  c.foreign_country};
        for (int i = 0; i < int(std::size(values)); ++i)
            PutText(main, row, i + 2, values[i]);
        // Types are compared by Id, so a contractor may hold other objects than the dictionary
        // does. The mark has to be "tak" in small letters, the only form the reader accepts.
        for (int t = 0; t < int(types.size()); ++t)
            for (const TDictionaryElementPtr &own : c.types)
                if (own->Id == types[std::size_t(t)]->Id)
                    PutText(main, row, kFirstTypeColumn + t, QStringLiteral("tak"));
        // Deleted departments stay in the list with a mark, so they are passed over here and take
        // up no row.
        for (const TContrahentDepPtr &d : c.departments) {
            if (d->Deleted)
                continue;
            const QString texts[] = {
                c.short_name,        Lines(d->longname), d->name,    d->postal_code,          d->city,
                d->street,           d->house_nr,        d->flat_nr, AreaName(d->voivodship), AreaName(d->poviat),
                AreaName(d->commune)};
            for (int i = 0; i < int(std::size(texts)); ++i)
                PutText(departments, departmentRow, i + 1, texts[i]);
            ++departmentRow;
        }
        for (const TContrahentPlantPtr &p : c.plants) {
            if (p->Deleted)
                continue;
            PutText(plants, plantRow, 1, c.short_name);
            // An empty cell stands for an installation without a department, and the reader takes
            // it the same way.
            PutText(plants, plantRow, 2, p->contrahent_dep ? p->contrahent_dep->name.text() : QString());
            PutText(plants, plantRow, 3, p->name);
            ++plantRow;
        }
    }
    return model;
}

void SaveContrahentsSheet(const QString &fileName, const TContrahentList &contrahents)
{
    SaveWorkbookAsXlsx(ContrahentWorkbook(contrahents), fileName);
}

void WriteContrahentsToXls(const QString &fileName, const TContrahentList &contrahents, bool openAfterExport)
{
    TMainServices &services = MainServices();
    try {
        // The whole failure is handled here: the user gets a message, and neither the toast nor
        // the opening of the file follows. The caller is not told of it.
        SaveContrahentsSheet(fileName, contrahents);
    } catch (const std::exception &) {
        services.ShowInfo(
            QStringLiteral("Błąd przy zapisie pliku. Prawdopodobnie jest on otwarty. Dane nie zostały zapisane."));
        return;
    }
    services.ShowToast(QStringLiteral("Lista kontrahentów wyeksportowana"));
    if (openAfterExport)
        OpenInShell(fileName);
}
