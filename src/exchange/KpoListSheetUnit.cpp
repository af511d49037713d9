/*
 * Writes the ticked cards of the current department and period to a workbook of four sheets, and
 * reads such a workbook back into new cards. The card id in column 1 ties the sheets together:
 * export runs a query per sheet and keeps the rows of ticked ids, and import reads the first sheet
 * before the others because their rows look their card up by that id. Reading stops at the first
 * fault and returns its message. It may add departments to cached contractors, so an import that
 * was read has to end in StoreKpoSheetImport or DiscardKpoSheetImport. Storing writes contractors,
 * register cards and entries in one transaction, then refreshes the cached lists.
 */
#include "KpoListSheetUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "ContextServicesUnit.h"
#include "ContrahentDBUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DocumentNumberUnit.h"
#include "FbQuery.h"
#include "KeoDBUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"
#include "SpreadsheetReader.h"
#include "WorkbookModel.h"
#include "XlsxFileWriter.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <map>
#include <optional>

namespace {

// The names are written on export and quoted in the import's messages. The import picks its sheets
// by position, 1 to 4, so the order in which Build adds them matters and a renamed sheet is still
// read.
const QString kCardsSheet = QStringLiteral("Lista KPO");
const QString kCarriersSheet = QStringLiteral("Transportujący zew.");
const QString kPartsSheet = QStringLiteral("Partie przekazań");
const QString kZseieSheet = QStringLiteral("ZSEiE");

// The position in this list is the card's kpo_origin in the register layout, so the order is data:
// export turns 2 into "Przekazanie ZSEiE" and ReadCard turns that text back into 2. ReadCard
// compares the cell as typed, capital letters included.
const QStringList kOrigins{QStringLiteral("Przekazanie"), QStringLiteral("Przyjęcie"),
                           QStringLiteral("Przekazanie ZSEiE"), QStringLiteral("Przyjęcie ZSEiE"),
                           QStringLiteral("Przekazanie os. fiz.")};
// The entry kind of each card origin above.
constexpr int kEntryTypes[] = {7, 9, 13, 12, 8};
// The position is the stored transport_type, and 2 is the value ReadCarriers asks for. The texts
// are in lower case because the import lowers the cell before it looks it up here.
const QStringList kTransports{QStringLiteral("własny"), QStringLiteral("kontrahenta"), QStringLiteral("zewnętrzny")};
// The position is the contractor's kind. TakeContrahent holds the same three words in lower case
// and in the same order; a change to one list has to be made in the other, or kinds would come
// back swapped.
const QStringList kContrahentKinds{QStringLiteral("Firma"), QStringLiteral("Osoba fizyczna"),
                                   QStringLiteral("Zagraniczny")};
// The position is the line's zseie_type. ReadZseie lowers both these texts and the cell, so the
// case typed in the sheet does not matter.
const QStringList kZseieOrigins{QStringLiteral("Z gospodarstw domowych"), QStringLiteral("Od innych użytkowników")};
// The position plus 1 is the number of the month: "marzec" stands at 2 and gives 3. The names stay
// in lower case, since the import lowers the cell before the search.
const QStringList kMonths{QStringLiteral("styczeń"),     QStringLiteral("luty"),     QStringLiteral("marzec"),
                          QStringLiteral("kwiecień"),    QStringLiteral("maj"),      QStringLiteral("czerwiec"),
                          QStringLiteral("lipiec"),      QStringLiteral("sierpień"), QStringLiteral("wrzesień"),
                          QStringLiteral("październik"), QStringLiteral("listopad"), QStringLiteral("grudzień")};

// Columns of the register layout's first sheet.
enum TCardColumn {
    // Columns count from 1, as in the sheet, while the caption lists count from 0: the caption of
    // column c stands at c - 1.
    ccId = 1,
    ccOrigin,
    ccNumber,
    ccOwnNumber,
    ccNoObligation,
    ccDate,
    ccMonth,
    ccPrintSum,
    ccSignatureDate,
    ccWasteCode,
    ccMass,
    ccDryMass,
    ccPurpose,
    ccReceipt,
    ccDpuReceipt,
    ccCarBattery,
    ccBatteryFromOwner,
    ccTransport,
    ccCarNumbers,
    ccContrahent,      // 20 to 34 the contractor
    ccDepartment = 35, // 35 to 47 its department
    ccPgo = 48,
    ccPgoVoivodship,
    ccPgoPoviat,
    ccPgoCommune,
    ccMethod,
    ccLp,
    ccCustomOwner,
    ccCustomOwnerAddress,
    ccComment,
    ccPrintComment,
    ccCommited,
    ccCount = ccCommited
};

// Where the columns both layouts share stand on the first sheet; the
// contractor (20 to 34) and its department (35 to 47) stand alike.
struct TLayoutColumns
{
    // Both tables below are filled by position, so a member added or moved here has to be added or
    // moved in both of them. The last one, count, is how many columns BlankRow looks at on the
    // first sheet of the layout.
    int number, ownNumber, noObligation, date, month, printSum, signatureDate, wasteCode, mass, dryMass, purpose,
        transport, carNumbers, customOwner, customOwnerAddress, method, lp, comment, printComment, commited, count;
};
constexpr TLayoutColumns kRegisterColumns{
    ccNumber, ccOwnNumber, ccNoObligation, ccDate,      ccMonth,      ccPrintSum,    ccSignatureDate,      ccWasteCode,
    ccMass,   ccDryMass,   ccPurpose,      ccTransport, ccCarNumbers, ccCustomOwner, ccCustomOwnerAddress, ccMethod,
    ccLp,     ccComment,   ccPrintComment, ccCommited,  ccCount};
// The communal layout: the register card's commune in 3 to 6, then the
// kind of property, the area and the holder's data after the flags.
constexpr int kcmPszok = 3, kcmVoivodship = 4, kcmPoviat = 5, kcmCommune = 6, kcmCommuneKind = 55, kcmCommuneType = 56,
              kcmOwnerData = 57;
// CommunalCards writes to literal column numbers, while the import reads through this table, so
// the two have to agree: the mass is column 15 in both, the comment 52 and the last column 57.
constexpr TLayoutColumns kCommunalColumns{7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                          18, 19, 48, 49, 50, 51, 52, 53, 54, 57};

// The kinds of the communal list: the text, the card's origin and type, the
// entry kind.
struct TCommunalKind
{
    // The text is UTF-8 in lower case; ReadCommunalCard turns it into a QString with fromUtf8 and
    // compares it with the lowered cell.
    const char *text;
    int origin, kpoType, entryType;
};
// The origins differ from the register layout's 0 to 4, so ReadRest can tell the layouts' cards
// apart by origin. The entry kinds 7, 8, 9, 12 and 13 are those of the register layout too; 10
// belongs to the collection alone. The kinds with a type of 1 are the ones the import treats as
// receipts: 5, 7 and 14.
constexpr TCommunalKind kCommunalKinds[] = {
    {"odbiór", 7, 1, 10},     {"przyjęcie", 5, 1, 9},           {"przyjęcie zseie", 14, 1, 12},
    {"przekazanie", 6, 0, 7}, {"przekazanie zseie", 13, 0, 13}, {"przekazanie os. fiz.", 15, 0, 8}};

// Offsets of a contractor's columns from its first (the name).
constexpr int kcLongname = 0, kcShortName = 1, kcKind = 2, kcCode = 3, kcPostalCode = 4, kcCity = 5, kcStreet = 6,
              kcHouseNr = 7, kcFlatNr = 8, kcNip = 9, kcRegon = 10, kcPhone = 11, kcFax = 12, kcEmail = 13,
              kcForeignAddress = 14, kcCount = 15;
// Offsets of a department's columns from its first (the name).
constexpr int dpLongname = 0, dpName = 1, dpPostalCode = 2, dpCity = 3, dpStreet = 4, dpHouseNr = 5, dpFlatNr = 6,
              dpVoivodship = 7, dpPoviat = 8, dpCommune = 9, dpPhone = 10, dpFax = 11, dpEmail = 12, dpCount = 13;

const QStringList &RegisterCaptions()
{
    // The order has to follow TCardColumn, because AddSheet puts caption i in column i + 1.
    // Captions such as "Ulica" or "Telefon" occur twice, for the contractor and for its
    // department, so a column is known by its place and not by its caption.
    static const QStringList captions{
        QStringLiteral("Identyfikator KPO"), QStringLiteral("Rodzaj KPO"), QStringLiteral("Numer KPO"),
        QStringLiteral("Numer własny"), QStringLiteral("Zwolniony"), QStringLiteral("Data KPO"),
        QStringLiteral("Miesiąc"), QStringLiteral("Sumuj masy na wydruku"), QStringLiteral("Data wystawienia"),
        QStringLiteral("Kod odpadu"), QStringLiteral("Masa [Mg]"), QStringLiteral("Sucha masa [Mg]"),
        QStringLiteral("Przyjęte do odzysku"), QStringLiteral("Wnioskuje o DPO/DPR"), QStringLiteral("Wnioskuje o DPU"),
        QStringLiteral("Odpad stanowi akumulator"), QStringLiteral("Bateria od właściciela"),
        QStringLiteral("Transport"), QStringLiteral("Numery rejestracyjne"),
        // the contractor
        QStringLiteral("Nazwa kontrahenta"), QStringLiteral("Nazwa skrócona"), QStringLiteral("Rodzaj kontrahenta"),
        QStringLiteral("Kod kontrahenta"), QStringLiteral("Kod pocztowy"), QStringLiteral("Miejscowość"),
        QStringLiteral("Ulica"), QStringLiteral("Nr domu"), QStringLiteral("Nr lokalu"), QStringLiteral("NIP"),
        QStringLiteral("REGON"), QStringLiteral("Telefon"), QStringLiteral("Faks"), QStringLiteral("E-mail"),
        QStringLiteral("Adres zagraniczny"),
        // its department
        QStringLiteral("Nazwa oddziału"), QStringLiteral("Nazwa skrócona oddziału"), QStringLiteral("Kod pocztowy"),
        QStringLiteral("Miejscowość"), QStringLiteral("Ulica"), QStringLiteral("Nr domu"), QStringLiteral("Nr lokalu"),
        QStringLiteral("Województwo"), QStringLiteral("Powiat"), QStringLiteral("Gmina"), QStringLiteral("Telefon"),
        QStringLiteral("Faks"), QStringLiteral("E-mail"),
        // the rest
        QStringLiteral("Wytworzone w ramach usług"), QStringLiteral("Województwo usługi"),
        QStringLiteral("Powiat usługi"), QStringLiteral("Gmina usługi"), QStringLiteral("Metoda odzysku"),
        QStringLiteral("Lp"), QStringLiteral("Określ posiadacza"), QStringLiteral("Adres posiadacza"),
        QStringLiteral("Uwagi"), QStringLiteral("Drukuj uwagi"), QStringLiteral("Zatwierdzona")};
    return captions;
}

const QStringList &CarrierCaptions()
{
    // Columns 2 to 16 repeat the contractor's 15 columns in the order of the kc offsets. That lets
    // WriteContrahent and TakeContrahent work here with 2 as their first column; 17 is the
    // registration number of this transport.
    static const QStringList captions{QStringLiteral("Identyfikator KPO"),
                                      QStringLiteral("Nazwa"),
                                      QStringLiteral("Nazwa skrócona"),
                                      QStringLiteral("Rodzaj kontrahenta"),
                                      QStringLiteral("Kod"),
                                      QStringLiteral("Kod pocztowy"),
                                      QStringLiteral("Miejscowość"),
                                      QStringLiteral("Ulica"),
                                      QStringLiteral("Nr domu"),
                                      QStringLiteral("Nr lokalu"),
                                      QStringLiteral("NIP"),
                                      QStringLiteral("REGON"),
                                      QStringLiteral("Telefon"),
                                      QStringLiteral("Faks"),
                                      QStringLiteral("E-mail"),
                                      QStringLiteral("Adres zagraniczny"),
                                      QStringLiteral("Numer rejestracyjny")};
    return captions;
}

QStringList PartCaptions(int layout)
{
    QStringList captions{QStringLiteral("Identyfikator KPO"), QStringLiteral("Data"), QStringLiteral("Masa [Mg]"),
                         QStringLiteral("Sucha masa [Mg]"), QStringLiteral("Numer rejestracyjny")};
    // The three communal columns stand before the two battery flags and push them from 6 and 7 to
    // 9 and 10. Parts, ReadParts and ReadCommunalParts use those numbers.
    if (layout == kKpoSheetCommunal)
        captions << QStringLiteral("Partia") << QStringLiteral("Nieruchomości") << QStringLiteral("Teren");
    captions << QStringLiteral("Odpad stanowi akumulator") << QStringLiteral("Bateria od właściciela");
    return captions;
}

const QStringList &ZseieCaptions()
{
    static const QStringList captions{QStringLiteral("Identyfikator KPO"), QStringLiteral("Grupa i rodzaj ZSEiE"),
                                      QStringLiteral("Masa [Mg]"), QStringLiteral("Pochodzenie")};
    return captions;
}

const QStringList &CommunalCaptions()
{
    // Built once from the register's captions, so shared columns carry the same text in both
    // layouts. The pieces have to add up to the 57 columns of kCommunalColumns: 6 of its own, 8
    // from the number to the waste code, 5 single ones, 28 of the contractor and its department, 7
    // after them and 3 at the end.
    static const QStringList captions = [] {
        QStringList c{QStringLiteral("Identyfikator KPO"), QStringLiteral("Rodzaj KPO"), QStringLiteral("PSZOK"),
                      QStringLiteral("Województwo"),       QStringLiteral("Powiat"),     QStringLiteral("Gmina")};
        const QStringList &r = RegisterCaptions();
        c << r.mid(ccNumber - 1, ccWasteCode - ccNumber + 1); // the number to the waste code
        c << r[ccMass - 1] << r[ccDryMass - 1] << r[ccPurpose - 1] << r[ccTransport - 1] << r[ccCarNumbers - 1];
        c << r.mid(ccContrahent - 1, kcCount + dpCount);
        c << r[ccCustomOwner - 1] << r[ccCustomOwnerAddress - 1] << r[ccMethod - 1] << r[ccLp - 1] << r[ccComment - 1]
          << r[ccPrintComment - 1] << r[ccCommited - 1] << QStringLiteral("Nieruchomości") << QStringLiteral("Teren")
          << QStringLiteral("Dane posiadacza");
        return c;
    }();
    return captions;
}

// ================================================================ writing

class TSheetWriter
{
public:
    TSheetWriter(TWorkbookModel &model, int index) : m_model(model), m_index(index) {}

    // The sheet is looked up by its index for each write, so no reference into model.sheets is
    // held between calls, where adding a sheet could make it stale.
    TSheetModel &Sheet() { return m_model.sheets[std::size_t(m_index)]; }

    void Text(int row, int column, const QString &text)
    {
        // An empty text makes no cell at all, so a missing value leaves a blank that the import
        // reads as not given.
        if (text.isEmpty())
            return;
        TModelCell &cell = Sheet().At(row, column);
        cell.kind = TSheetCellKind::Text;
        cell.text = text;
    }
    void Flag(int row, int column, bool on)
    {
        // A false flag is left blank. YesNo reads a blank as no and lowers the text before
        // comparing, so "Tak" comes back as yes.
        if (on)
            Text(row, column, QStringLiteral("Tak"));
    }
    void Number(int row, int column, double value)
    {
        // Unlike Text, this writes any value it gets: a mass of 0 becomes a cell holding 0, which
        // the import judges as a zero and not as a missing mass.
        TModelCell &cell = Sheet().At(row, column);
        cell.kind = TSheetCellKind::Number;
        cell.number = value;
    }
    void Date(int row, int column, const QDateTime &value, int format)
    {
        // A date that is missing or before 1900 leaves the cell blank, as the day numbers of a
        // spreadsheet start in 1900.
        if (!value.isValid() || value.date().year() < 1900)
            return;
        TModelCell &cell = Sheet().At(row, column);
        cell.kind = TSheetCellKind::Date;
        // The time of day is replaced by midnight, so the cell holds the day alone.
        cell.number = DateTimeToSerial(QDateTime(value.date(), QTime(0, 0)));
        cell.format = format;
    }

private:
    TWorkbookModel &m_model;
    int m_index;
};

// The header rows of a sheet: a title above the captions on the first sheet.
void AddSheet(TWorkbookModel &model, const QString &name, const QStringList &captions, int captionRow)
{
    TSheetModel &sheet = model.sheets.emplace_back();
    sheet.name = name;
    const int header = model.AddFormat(HeaderCellFormat());
    // A caption row of 2 marks the first sheet: the title takes row 1 and the cards start in row
    // 3. The other sheets have their captions in row 1 and data from row 2. The import starts at
    // the same rows, so both sides change together.
    if (captionRow == 2) {
        TModelCell &title = sheet.At(1, 1);
        title.kind = TSheetCellKind::Text;
        title.text = QStringLiteral("Lista KPO: karta w wierszu, od wiersza 3; identyfikator KPO łączy arkusze");
        title.format = model.AddFormat(TCellFormat{.bold = true});
    }
    for (int c = 0; c < captions.size(); ++c) {
        TModelCell &cell = sheet.At(captionRow, c + 1);
        cell.kind = TSheetCellKind::Text;
        cell.text = captions[c];
        cell.format = header;
        sheet.SetColumnWidth(c + 1, c == 0 ? 12 : 16);
    }
    // The rows down to the captions are the ones marked to repeat; on the first sheet that takes
    // in the title as well.
    sheet.repeatRows = captionRow;
}

QString Text(TFbQuery &q, const char *field)
{
    return q.FieldByName(QLatin1StringView(field)).AsString();
}
bool Flag(TFbQuery &q, const char *field)
{
    // A null counts as no, so a card whose joined record is absent gives false for that record's
    // flags.
    return !q.FieldByName(QLatin1StringView(field)).IsNull() &&
           q.FieldByName(QLatin1StringView(field)).AsInteger() != 0;
}
int Int(TFbQuery &q, const char *field, int none = -1)
{
    // The default of -1 for a null suits the word lists: value(-1) on a list is an empty text,
    // which leaves the cell blank. Callers that need another meaning for null pass their own, such
    // as 0 for an id.
    return q.FieldByName(QLatin1StringView(field)).IsNull() ? none
                                                            : q.FieldByName(QLatin1StringView(field)).AsInteger();
}

// The text starts with a comma because it is appended to a select list. The c_ aliases are the
// names WriteContrahent reads, so a query that uses this has to join the contractor's table as c.
const char *const kContrahentFields =
    R"(, c."id" AS c_id, c."longname" AS c_longname, c."short_name" AS c_short_name, )"
    R"(c."kind" AS c_kind, c."code" AS c_code, c."postal_code" AS c_postal_code, )"
    R"(c."city" AS c_city, c."street" AS c_street, c."house_nr" AS c_house_nr, )"
    R"(c."flat_nr" AS c_flat_nr, c."nip" AS c_nip, c."regon" AS c_regon, )"
    R"(c."phone" AS c_phone, c."fax" AS c_fax, c."email" AS c_email, )"
    R"(c."foreign_address" AS c_foreign_address)";
// Appended after the contractor's fields. It relies on the aliases c_d, dep_v, dep_p and dep_c of
// kDepartmentJoins, and gives the d_ names that WriteDepartment reads.
const char *const kDepartmentFields =
    R"(, c_d."id" AS d_id, c_d."longname" AS d_longname, c_d."name" AS d_name, c_d."postal_code" AS d_postal_code, )"
    R"(c_d."city" AS d_city, c_d."street" AS d_street, c_d."house_nr" AS d_house_nr, c_d."flat_nr" AS d_flat_nr, )"
    R"(dep_v."name" AS d_voivodship, dep_p."name" AS d_poviat, dep_c."name" AS d_commune)";
// Left joins keep a card that has no contractor or department; its c_id or d_id is then null and
// the writers leave those columns blank. The place tables are joined under dep_ names because the
// card queries join the same tables again for other places.
const char *const kDepartmentJoins = R"( LEFT JOIN "contrahent" AS c ON c."id"=kpo."contrahent_id" )"
                                     R"(LEFT JOIN "contrah_dep" AS c_d ON c_d."id"=kpo."contrah_dep_id" )"
                                     R"(LEFT JOIN "adm_voivodship" AS dep_v ON dep_v."id"=c_d."voivodship_id" )"
                                     R"(LEFT JOIN "adm_poviat" AS dep_p ON dep_p."id"=c_d."poviat_id" )"
                                     R"(LEFT JOIN "adm_commune" AS dep_c ON dep_c."id"=c_d."commune_id" )";
// The live cards of the department and period; the ticked ones are picked
// from them by id, so no statement grows with the number of cards.
const char *const kOwnCards = R"( WHERE kpo."deleted"=0 AND kpo."department_id"=:department_id AND )"
                              R"(kpo."period_id"=:period_id AND kpo."kpo_type" IN (0, 1))";

void WriteContrahent(TSheetWriter &w, TFbQuery &q, int row, int first)
{
    // The names stand at the kc offsets, so the loop needs just the index. The kind has a nullptr
    // in its slot since it is a number to be turned into a word, which the last line of the
    // function does.
    static const char *const fields[] = {"c_longname", "c_short_name", nullptr,      "c_code",    "c_postal_code",
                                         "c_city",     "c_street",     "c_house_nr", "c_flat_nr", "c_nip",
                                         "c_regon",    "c_phone",      "c_fax",      "c_email",   "c_foreign_address"};
    for (int i = 0; i < kcCount; ++i)
        if (fields[i])
            w.Text(row, first + i, Text(q, fields[i]));
    // A null or unknown kind gives an empty text and so a blank cell.
    w.Text(row, first + kcKind, kContrahentKinds.value(Int(q, "c_kind")));
}

void WriteDepartment(TSheetWriter &w, TFbQuery &q, int row, int first)
{
    // A contractor's department keeps no telephone, fax or e-mail: those
    // columns stay empty.
    static const char *const fields[] = {"d_longname", "d_name",    "d_postal_code", "d_city",   "d_street",
                                         "d_house_nr", "d_flat_nr", "d_voivodship",  "d_poviat", "d_commune"};
    // The loop stops at dpPhone, which is 10, the length of the list above; a larger bound would
    // read past its end.
    for (int i = 0; i < dpPhone; ++i)
        w.Text(row, first + i, Text(q, fields[i]));
}

// Build is the way in: it lays out the sheets and then lets one method per sheet fill them. They
// share a single query object, so each closes it before the next opens it with another statement.
class TKpoListExport
{
public:
    TKpoListExport(int layout, const std::vector<int> &ids) : m_layout(layout), m_ids(ids.begin(), ids.end())
    {
        const TWorkingContext &context = WorkingContext();
        m_department = IdOf(context.CurrentDepartment);
        m_period = IdOf(context.CurrentPeriod);
        // The place where waste arose during a service is exported for periods from 2015 on, the
        // same bound that ReadRest uses on import. Without a current period the answer is no.
        m_fromYear2015 = context.CurrentPeriod && PeriodYear(*context.CurrentPeriod) >= 2015;
    }

    TWorkbookModel Build()
    {
        TWorkbookModel model;
        // The date format is added to the model once and its index kept in m_date, which the sheet
        // methods pass on with each date.
        m_date = model.AddFormat(DataCellFormat(TColumnFormat::Date));
        const bool communal = m_layout == kKpoSheetCommunal;
        AddSheet(model, kCardsSheet, communal ? CommunalCaptions() : RegisterCaptions(), 2);
        AddSheet(model, kCarriersSheet, CarrierCaptions(), 1);
        AddSheet(model, kPartsSheet, PartCaptions(m_layout), 1);
        AddSheet(model, kZseieSheet, ZseieCaptions(), 1);
        // Nothing ticked: the empty layout, a template to fill.
        if (m_ids.isEmpty())
            return model;
        TPooledQuery q;
        if (communal)
            CommunalCards(model, *q);
        else
            RegisterCards(model, *q);
        Carriers(model, *q);
        Parts(model, *q);
        Zseie(model, *q);
        return model;
    }

private:
    void Open(TFbQuery &q, const QString &sql)
    {
        // The statements passed in here contain kOwnCards, which brings in the two parameters set
        // below. A new statement has to contain it too, or name the same parameters itself.
        q.SetSQL(sql);
        q.ParamByName("department_id").SetInteger(m_department);
        q.ParamByName("period_id").SetInteger(m_period);
        q.Open();
    }
    bool Ticked(TFbQuery &q, const char *field) const
    {
        // The query returns all live cards of the department and period, and the unticked ones are
        // dropped here by a look-up in the set. A dropped row must not use up a sheet row, because
        // the import ends its reading at a row that is not held.
        return m_ids.contains(q.FieldByName(QLatin1StringView(field)).AsInteger());
    }

    void RegisterCards(TWorkbookModel &model, TFbQuery &q)
    {
        TSheetWriter w(model, 0);
        // The entry is joined to the left, so a card without one still gets its row. The
        // voivodship, poviat and commune tables are joined a second time, as as_serv_, for the
        // place of the service beside the department's own place. The origins 0 to 4 keep communal
        // cards out, since kOrigins has no words for them. The order by date and id gives the same
        // sheet for the same data.
        Open(q,
             QStringLiteral(R"(SELECT kpo."id" AS kpo_id, kpo."kpo_origin", kpo."number", kpo."own_number", )"
                            R"(kpo."no_obligation", kpo."date", kpo."monthly", kpo."month", kpo."print_sum", )"
                            R"(kpo."signature_date", w."code" AS w_code, kpo."mass", kpo."dry_mass", )"
                            R"(k_e."purpose", kpo."receipt", kpo."dpu_receipt", kpo."car_battery", )"
                            R"(kpo."battery_from_owner", kpo."transport_type", kpo."car_number", )"
                            R"(kpo."car_number_names", k_e."pgo", as_serv_v."name" AS s_voivodship, )"
                            R"(as_serv_p."name" AS s_poviat, as_serv_c."name" AS s_commune, )"
                            R"(r_m."symbol" AS r_symbol, decr."lp" AS r_lp, kpo."custom_owner", )"
                            R"(kpo."custom_owner_address", kpo."comment", kpo."print_comment", kpo."commited")") +
                 QLatin1StringView(kContrahentFields) + QLatin1StringView(kDepartmentFields) +
                 QStringLiteral(R"( FROM "kpo" AS kpo LEFT JOIN "wastecode" AS w ON w."id"=kpo."wastecode_id" )"
                                R"(LEFT JOIN "keo_element" AS k_e ON k_e."kpo_id"=kpo."id")") +
                 QLatin1StringView(kDepartmentJoins) +
                 QStringLiteral(R"(LEFT JOIN "adm_voivodship" AS as_serv_v ON as_serv_v."id"=k_e."pgo_voivodship_id" )"
                                R"(LEFT JOIN "adm_poviat" AS as_serv_p ON as_serv_p."id"=k_e."pgo_poviat_id" )"
                                R"(LEFT JOIN "adm_commune" AS as_serv_c ON as_serv_c."id"=k_e."pgo_commune_id" )"
                                R"(LEFT JOIN "decree" AS decr ON decr."id"=k_e."decree_id" )"
                                R"(LEFT JOIN "recycling_method" AS r_m ON r_m."id"=decr."r_method_id")") +
                 QLatin1StringView(kOwnCards) +
                 QStringLiteral(R"( AND kpo."kpo_origin" IN (0, 1, 2, 3, 4) ORDER BY kpo."date", kpo."id")"));
        // Row 3 is the first below the title and the captions. It moves on after a card is
        // written, so skipped cards leave no gaps.
        int row = 3;
        for (; !q.Eof(); q.Next()) {
            if (!Ticked(q, "kpo_id"))
                continue;
            const int origin = q.FieldByName("kpo_origin").AsInteger();
            const bool monthly = Flag(q, "monthly");
            w.Number(row, ccId, q.FieldByName("kpo_id").AsInteger());
            w.Text(row, ccOrigin, kOrigins.value(origin));
            w.Text(row, ccNumber, Text(q, "number"));
            w.Text(row, ccOwnNumber, Text(q, "own_number"));
            w.Flag(row, ccNoObligation, Flag(q, "no_obligation"));
            // A monthly card gets its month and no date. ReadCard lets the month win and rebuilds
            // the date as the first day of that month in the period's year, so "maj" comes back as
            // the first of May.
            if (monthly)
                w.Text(row, ccMonth, Text(q, "month"));
            else
                w.Date(row, ccDate, q.FieldByName("date").AsDateTime(), m_date);
            w.Flag(row, ccPrintSum, Flag(q, "print_sum"));
            w.Date(row, ccSignatureDate, q.FieldByName("signature_date").AsDateTime(), m_date);
            w.Text(row, ccWasteCode, Text(q, "w_code"));
            w.Number(row, ccMass, q.FieldByName("mass").AsDouble());
            w.Number(row, ccDryMass, q.FieldByName("dry_mass").AsDouble());
            // A null purpose counts as 0 and leaves the cell blank, as does any value other than
            // 1.
            w.Flag(row, ccPurpose, Int(q, "purpose", 0) == 1);
            w.Flag(row, ccReceipt, Flag(q, "receipt"));
            w.Flag(row, ccDpuReceipt, Flag(q, "dpu_receipt"));
            w.Flag(row, ccCarBattery, Flag(q, "car_battery"));
            w.Flag(row, ccBatteryFromOwner, Flag(q, "battery_from_owner"));
            // A card without a transport type gives -1 and a blank cell, which ReadCard reads as
            // -1 again.
            w.Text(row, ccTransport, kTransports.value(Int(q, "transport_type")));
            const QString names = Text(q, "car_number_names");
            // The full text of the registration numbers is preferred; cards that have just the
            // short field fall back to it.
            w.Text(row, ccCarNumbers, names.isEmpty() ? Text(q, "car_number") : names);
            // The department is written only under a contractor, because the import attaches a
            // department to the contractor of the same row.
            if (Int(q, "c_id", 0) > 0) {
                WriteContrahent(w, q, row, ccContrahent);
                if (Int(q, "d_id", 0) > 0)
                    WriteDepartment(w, q, row, ccDepartment);
            }
            if (m_fromYear2015 && Flag(q, "pgo")) {
                w.Flag(row, ccPgo, true);
                w.Text(row, ccPgoVoivodship, Text(q, "s_voivodship"));
                w.Text(row, ccPgoPoviat, Text(q, "s_poviat"));
                w.Text(row, ccPgoCommune, Text(q, "s_commune"));
            }
            // The recovery method and its position matter for a handover to natural persons, which
            // is origin 4 here. The import reads these two columns for that origin alone.
            if (origin == 4) {
                w.Text(row, ccMethod, Text(q, "r_symbol"));
                w.Text(row, ccLp, Text(q, "r_lp"));
            }
            // The address is written together with its flag. On import an address without the flag
            // would not be read.
            if (Flag(q, "custom_owner")) {
                w.Flag(row, ccCustomOwner, true);
                w.Text(row, ccCustomOwnerAddress, Text(q, "custom_owner_address"));
            }
            w.Text(row, ccComment, Text(q, "comment"));
            w.Flag(row, ccPrintComment, Flag(q, "print_comment"));
            w.Flag(row, ccCommited, Flag(q, "commited"));
            ++row;
        }
        // Closed here because the next method opens the same query object with its own statement.
        q.Close();
    }

    void CommunalCards(TWorkbookModel &model, TFbQuery &q)
    {
        TSheetWriter w(model, 0);
        // The commune comes from the communal register card (keo) that the entry stands on, and
        // the poviat and voivodship are reached from the commune upwards. The import goes the
        // other way, from the voivodship down, to find that register card again. No origins are
        // filtered in the statement.
        Open(q, QStringLiteral(R"(SELECT kpo."id" AS kpo_id, kpo."kpo_origin", keo."communal_keo_type", )"
                               R"(keo_voivodship."name" AS k_voivodship, keo_poviat."name" AS k_poviat, )"
                               R"(keo_commune."name" AS k_commune, kpo."number", kpo."own_number", )"
                               R"(kpo."no_obligation", kpo."date", kpo."monthly", kpo."month", kpo."print_sum", )"
                               R"(kpo."signature_date", w."code" AS w_code, kpo."mass", kpo."dry_mass", )"
                               R"(k_e."purpose", kpo."transport_type", kpo."car_number", kpo."car_number_names", )"
                               R"(kpo."custom_owner", kpo."custom_owner_address", r_m."symbol" AS r_symbol, )"
                               R"(decr."lp" AS r_lp, kpo."comment", kpo."print_comment", kpo."commited", )"
                               R"(k_e."commune_kind", k_e."commune_type", kpo."owner_data_type")") +
                    QLatin1StringView(kContrahentFields) + QLatin1StringView(kDepartmentFields) +
                    QStringLiteral(R"( FROM "kpo" AS kpo LEFT JOIN "keo_element" AS k_e ON k_e."kpo_id"=kpo."id" )"
                                   R"(LEFT JOIN "keo" AS keo ON keo."id"=k_e."keo_id" )"
                                   R"(LEFT JOIN "adm_commune" AS keo_commune ON keo_commune."id"=keo."commune_id" )"
                                   R"(LEFT JOIN "adm_poviat" AS keo_poviat ON keo_poviat."id"=keo_commune."poviat_id" )"
                                   R"(LEFT JOIN "adm_voivodship" AS keo_voivodship ON )"
                                   R"(keo_voivodship."id"=keo_poviat."voivodship_id" )"
                                   R"(LEFT JOIN "wastecode" AS w ON w."id"=kpo."wastecode_id")") +
                    QLatin1StringView(kDepartmentJoins) +
                    QStringLiteral(R"(LEFT JOIN "decree" AS decr ON decr."id"=k_e."decree_id" )"
                                   R"(LEFT JOIN "recycling_method" AS r_m ON r_m."id"=decr."r_method_id")") +
                    QLatin1StringView(kOwnCards) + QStringLiteral(R"( ORDER BY kpo."date", kpo."id")"));
        // In lower case these words have to equal the texts of kCommunalKinds, or the import would
        // refuse the card's kind. An origin that is not listed leaves the cell blank.
        static const std::map<int, QString> origins{
            {5, QStringLiteral("Przyjęcie")},        {6, QStringLiteral("Przekazanie")},
            {7, QStringLiteral("Odbiór")},           {13, QStringLiteral("Przekazanie ZSEiE")},
            {14, QStringLiteral("Przyjęcie ZSEiE")}, {15, QStringLiteral("Przekazanie os. fiz.")}};
        int row = 3;
        for (; !q.Eof(); q.Next()) {
            if (!Ticked(q, "kpo_id"))
                continue;
            const int origin = q.FieldByName("kpo_origin").AsInteger();
            w.Number(row, 1, q.FieldByName("kpo_id").AsInteger());
            if (const auto found = origins.find(origin); found != origins.end())
                w.Text(row, 2, found->second);
            // A type of 1 marks a PSZOK register card. The import uses this flag to choose between
            // the two cached lists of communal register cards.
            w.Flag(row, 3, Int(q, "communal_keo_type", 0) == 1);
            w.Text(row, 4, Text(q, "k_voivodship"));
            w.Text(row, 5, Text(q, "k_poviat"));
            w.Text(row, 6, Text(q, "k_commune"));
            w.Text(row, 7, Text(q, "number"));
            w.Text(row, 8, Text(q, "own_number"));
            w.Flag(row, 9, Flag(q, "no_obligation"));
            // A collection keeps its own day within its month.
            if (Flag(q, "monthly"))
                w.Text(row, 11, Text(q, "month"));
            // So a monthly collection of 14 May gets both "maj" and its date, while another
            // monthly card gets the month alone. ReadCommunalCard demands the date of a collection
            // in either case.
            if (!Flag(q, "monthly") || origin == 7)
                w.Date(row, 10, q.FieldByName("date").AsDateTime(), m_date);
            w.Flag(row, 12, Flag(q, "print_sum"));
            w.Date(row, 13, q.FieldByName("signature_date").AsDateTime(), m_date);
            // Kept in a variable because the area further down depends on the code as well.
            const QString code = Text(q, "w_code");
            w.Text(row, 14, code);
            w.Number(row, 15, q.FieldByName("mass").AsDouble());
            w.Number(row, 16, q.FieldByName("dry_mass").AsDouble());
            w.Flag(row, 17, Int(q, "purpose", 0) == 1);
            w.Text(row, 18, kTransports.value(Int(q, "transport_type")));
            const QString names = Text(q, "car_number_names");
            w.Text(row, 19, names.isEmpty() ? Text(q, "car_number") : names);
            // The contractor and department stand in columns 20 and 35 in both layouts, which is
            // why the same two helpers serve here.
            if (Int(q, "c_id", 0) > 0) {
                WriteContrahent(w, q, row, 20);
                if (Int(q, "d_id", 0) > 0)
                    WriteDepartment(w, q, row, 35);
            }
            if (Flag(q, "custom_owner")) {
                w.Flag(row, 48, true);
                w.Text(row, 49, Text(q, "custom_owner_address"));
            }
            // Origin 15 is the communal handover to natural persons, the counterpart of origin 4
            // in the register layout.
            if (origin == 15) {
                w.Text(row, 50, Text(q, "r_symbol"));
                w.Text(row, 51, Text(q, "r_lp"));
            }
            w.Text(row, 52, Text(q, "comment"));
            w.Flag(row, 53, Flag(q, "print_comment"));
            w.Flag(row, 54, Flag(q, "commited"));
            // The import demands a word here for a collection and for a handover of equipment, so
            // a null is written as "zamieszkałe" and not left blank.
            if (origin == 7 || origin == 13)
                w.Text(row, 55,
                       Int(q, "commune_kind", 0) == 0 ? QStringLiteral("zamieszkałe")
                                                      : QStringLiteral("niezamieszkałe"));
            // The area applies to a collection of this one code. ReadCommunalCard tests the same
            // pair of conditions before it demands the cell.
            if (origin == 7 && code == QLatin1String("20 03 01"))
                w.Text(row, 56, Int(q, "commune_type", 0) == 0 ? QStringLiteral("miejski") : QStringLiteral("wiejski"));
            // The value 0 has two wordings, the contractor's data on receipts (5, 7 and 14) and
            // the firm's data on the rest. The import accepts the one that suits the kind of card
            // and turns both back into 0.
            switch (Int(q, "owner_data_type", 0)) {
            case 0:
                w.Text(row, 57,
                       origin == 5 || origin == 7 || origin == 14 ? QStringLiteral("dane kontrahenta")
                                                                  : QStringLiteral("dane firmy"));
                break;
            case 1:
                w.Text(row, 57, QStringLiteral("dane gminy"));
                break;
            case 2:
                w.Text(row, 57, QStringLiteral("dane firmy i gminy"));
                break;
            default:
                break;
            }
            ++row;
        }
        q.Close();
    }

    void Carriers(TWorkbookModel &model, TFbQuery &q)
    {
        TSheetWriter w(model, 1);
        const bool communal = m_layout == kKpoSheetCommunal;
        // There is one row for each carrier, so a card with two carriers takes two rows with the
        // same id. In the register layout the statement keeps just the cards with external
        // transport (2), the ones for which ReadCarriers accepts a carrier.
        Open(q, QStringLiteral(R"(SELECT ctk."kpo_id", ctk."car_number" AS ctk_car_number)") +
                    QLatin1StringView(kContrahentFields) +
                    QStringLiteral(R"( FROM "contrah_to_kpo" AS ctk LEFT JOIN "contrahent" AS c ON )"
                                   R"(c."id"=ctk."contrahent_id" LEFT JOIN "kpo" AS kpo ON kpo."id"=ctk."kpo_id")") +
                    QLatin1StringView(kOwnCards) +
                    (communal ? QString()
                              : QStringLiteral(R"( AND kpo."kpo_origin" IN (0, 1, 2, 3, 4) AND )"
                                               R"(kpo."transport_type"=2)")) +
                    QStringLiteral(R"( ORDER BY kpo."date", ctk."kpo_id")"));
        int row = 2;
        for (; !q.Eof(); q.Next()) {
            if (!Ticked(q, "kpo_id"))
                continue;
            w.Number(row, 1, q.FieldByName("kpo_id").AsInteger());
            // Started at column 2, the 15 contractor columns end at 16 and leave 17 for the
            // registration number.
            WriteContrahent(w, q, row, 2);
            w.Text(row, 17, Text(q, "ctk_car_number"));
            ++row;
        }
        q.Close();
    }

    void Parts(TWorkbookModel &model, TFbQuery &q)
    {
        TSheetWriter w(model, 2);
        const bool communal = m_layout == kKpoSheetCommunal;
        // The communal layout joins a second select to this one, and UNION ALL pairs columns by
        // position, so both lists need the same columns in the same order. The cast gives the
        // empty batch number a width that the real ones fit into, and the two -1 values say that a
        // partial transfer has no kind of property or area. An empty or null full registration
        // text falls back to the short field.
        QString sql =
            QStringLiteral(
                R"(SELECT kpo_el."kpo_id" AS kpo_id, kpo_el."date" AS el_date, )"
                R"(kpo_el."mass" AS el_mass, kpo_el."dry_mass" AS el_dry_mass, )"
                R"(COALESCE(NULLIF(kpo_el."car_number_name", ''), kpo_el."car_number") AS el_car_number, CAST('' AS VARCHAR(30)) AS part_nr, )"
                R"(-1 AS el_commune_kind, -1 AS el_commune_type, )"
                R"(kpo_el."car_battery" AS el_car_battery, )"
                R"(kpo_el."battery_from_owner" AS el_battery_from_owner )"
                R"(FROM "kpo_element" AS kpo_el LEFT JOIN "kpo" AS kpo ON kpo."id"=kpo_el."kpo_id")") +
            QLatin1StringView(kOwnCards);
        // Partial transfers and batches go to the same sheet. A batch has no date of its own and
        // gets its card's. The union is wrapped in an outer select so that it can be sorted as a
        // whole by the names of the first select; kOwnCards stands in both halves so that each is
        // limited to the same cards.
        if (communal)
            sql = QStringLiteral("SELECT * FROM (") + sql +
                  QStringLiteral(R"( UNION ALL SELECT kpo."id", kpo."date", c_e."mass", c_e."dry_mass", '', )"
                                 R"(c_e."part_nr", c_e."commune_kind", c_e."commune_type", c_e."car_battery", )"
                                 R"(c_e."battery_from_owner" FROM "communal_element" AS c_e LEFT JOIN "keo_element" )"
                                 R"(AS k_e ON c_e."keo_element_id"=k_e."id" LEFT JOIN "kpo" AS kpo ON )"
                                 R"(k_e."kpo_id"=kpo."id")") +
                  QLatin1StringView(kOwnCards) + QStringLiteral(") ORDER BY kpo_id, el_date");
        else
            sql += QStringLiteral(R"( AND kpo."kpo_origin" IN (0, 1, 4) ORDER BY kpo_el."date", kpo_el."kpo_id")");
        // The parameters of both halves have the same two names, so Open serves either form of the
        // statement.
        Open(q, sql);
        int row = 2;
        for (; !q.Eof(); q.Next()) {
            if (!Ticked(q, "kpo_id"))
                continue;
            w.Number(row, 1, q.FieldByName("kpo_id").AsInteger());
            w.Date(row, 2, q.FieldByName("el_date").AsDateTime(), m_date);
            w.Number(row, 3, q.FieldByName("el_mass").AsDouble());
            w.Number(row, 4, q.FieldByName("el_dry_mass").AsDouble());
            w.Text(row, 5, Text(q, "el_car_number"));
            // The battery flags start at column 6 in the register layout and at 9 in the communal
            // one, as PartCaptions lays them out.
            int column = 6;
            if (communal) {
                w.Text(row, 6, Text(q, "part_nr"));
                // A -1 from the statement and a null both end as -1 here, and the cell stays
                // blank.
                const int kind = Int(q, "el_commune_kind");
                if (kind >= 0)
                    w.Text(row, 7, kind == 0 ? QStringLiteral("zamieszkałe") : QStringLiteral("niezamieszkałe"));
                const int type = Int(q, "el_commune_type");
                if (type >= 0)
                    w.Text(row, 8, type == 0 ? QStringLiteral("miejski") : QStringLiteral("wiejski"));
                column = 9;
            }
            w.Flag(row, column, Flag(q, "el_car_battery"));
            w.Flag(row, column + 1, Flag(q, "el_battery_from_owner"));
            ++row;
        }
        q.Close();
    }

    void Zseie(TWorkbookModel &model, TFbQuery &q)
    {
        TSheetWriter w(model, 3);
        // The equipment lines hang on the entry, so the card is reached through it. In the
        // register layout origins 2 and 3 are the ones ReadCard marks as zseie, and ReadZseie
        // refuses lines for other cards. The order by card and line id keeps the lines of a card
        // together.
        Open(q, QStringLiteral(R"(SELECT kpo."id" AS kpo_id, zseie_el."zseie_id", zseie_el."mass", )"
                               R"(zseie_el."zseie_type" FROM "zseie_element" AS zseie_el LEFT JOIN "keo_element" )"
                               R"(AS k_e ON k_e."id"=zseie_el."keo_element_id" LEFT JOIN "kpo" AS kpo ON )"
                               R"(kpo."id"=k_e."kpo_id")") +
                    QLatin1StringView(kOwnCards) +
                    (m_layout == kKpoSheetCommunal ? QString() : QStringLiteral(R"( AND kpo."kpo_origin" IN (2, 3))")) +
                    QStringLiteral(R"( ORDER BY kpo."id", zseie_el."id")"));
        int row = 2;
        for (; !q.Eof(); q.Next()) {
            if (!Ticked(q, "kpo_id"))
                continue;
            w.Number(row, 1, q.FieldByName("kpo_id").AsInteger());
            // A group that is not found leaves the symbol blank and the row is still written, so
            // its mass is not lost from the sheet. The symbol is the one ReadZseie compares with.
            if (const TZseiePtr group = CachedZseie(Int(q, "zseie_id", 0)))
                w.Text(row, 2, group->FullSymbol());
            w.Number(row, 3, q.FieldByName("mass").AsDouble());
            // The index is forced to 0 or 1, so an unexpected type cannot reach past the two
            // words.
            w.Text(row, 4, kZseieOrigins[Int(q, "zseie_type", 0) == 0 ? 0 : 1]);
            ++row;
        }
        q.Close();
    }

    int m_layout;
    // A set, so an id passed twice still gives its card one row, and the test for each row read
    // from the database stays cheap.
    QSet<int> m_ids;
    int m_department = 0;
    int m_period = 0;
    bool m_fromYear2015 = false;
    int m_date = -1;
};

} // namespace

std::vector<int> KpoIdsOfLines(const QStringList &lines)
{
    // Each line may hold several ids parted by commas. Pieces that are no positive int are passed
    // over, a number too large for an int among them, and an id is kept at its first place: the
    // lines "12, 7" and "7,x,-3" give 12 and 7.
    std::vector<int> ids;
    QSet<int> seen;
    for (const QString &line : lines)
        for (const QStringView piece : QStringView(line).split(QLatin1Char(','))) {
            bool ok = false;
            const int id = piece.trimmed().toInt(&ok);
            if (ok && id > 0 && !seen.contains(id)) {
                seen.insert(id);
                ids.push_back(id);
            }
        }
    return ids;
}

TWorkbookModel KpoListWorkbook(int layout, const std::vector<int> &ids)
{
    SLOWDOWN_PROBE("KpoListWorkbook");
    return TKpoListExport(layout, ids).Build();
}

void SaveKpoListSheet(const QString &fileName, int layout, const std::vector<int> &ids)
{
    SLOWDOWN_PROBE("SaveKpoListSheet");
    // The workbook is built in full before the saving starts, so an error in a query comes up
    // before the file is touched.
    SaveWorkbookAsXlsx(KpoListWorkbook(layout, ids), fileName);
}

bool ExportKpoListToXls(const QString &fileName, int layout, const QStringList &idLines)
{
    // An unknown layout gives false without a message, before any query runs.
    if (layout != kKpoSheetRegister && layout != kKpoSheetCommunal)
        return false;
    // Just a spreadsheet error becomes the message below; an error of the database or of another
    // kind goes on to the caller.
    try {
        SaveKpoListSheet(fileName, layout, KpoIdsOfLines(idLines));
    } catch (const ESpreadsheetError &) {
        MainServices().ShowInfo(
            QStringLiteral("Błąd przy zapisie pliku. Prawdopodobnie jest on otwarty. Dane nie zostały zapisane."));
        return false;
    }
    return true;
}

// ================================================================ reading

namespace {

// A mass cell as the import takes it: a finite number, not negative, below
// 10^12 Mg (beyond any real load; "1e308" would overflow every sum of the
// reports). None for anything else.
std::optional<double> SheetMassValue(const TCellValue &cell)
{
    const std::optional<double> value = cell.ToNumber();
    // The test for a finite number cannot be dropped: a NaN compares false with both bounds and
    // would pass them. Zero is accepted here, as the caller decides whether a zero will do.
    if (!value || !std::isfinite(*value) || *value < 0 || *value >= 1e12)
        return std::nullopt;
    return value;
}

// Sums of masses read from a sheet are compared at a millionth of a
// milligram: the card's own editor adds its parts in another order.
bool SameMass(double a, double b)
{
    // In doubles 0.1 + 0.2 is not exactly 0.3, and a strict comparison would refuse a card whose
    // parts add up on paper. The bound passes such noise and still tells 0.3 from 0.300000002.
    return std::fabs(a - b) < 1e-9;
}

QString NoBlanks(QString text)
{
    // The text is taken by value, so the caller's copy keeps its blanks. Blanks inside the text go
    // too, not just those at its ends.
    text.remove(QLatin1Char(' '));
    return text;
}

template <typename List> typename List::value_type NamedUnit(const QString &text, const List &units)
{
    // The search does not stop at a hit, so of several units with one name the last in the list is
    // returned. Without a hit the result is the empty pointer that callers test for. Case and
    // outer blanks are ignored on both sides.
    typename List::value_type found;
    for (const auto &unit : units)
        if (unit->name.text().trimmed().toLower() == text.trimmed().toLower())
            found = unit;
    return found;
}

// It starts with the quotation mark that closes the column name put before it in YesNo, and ends
// where Fail adds the row number.
const QString kYesNoTail = QStringLiteral("\". Dopuszczalne wartości to \"tak\", \"nie\" lub puste. Wiersz: ");

// The levels fill from the top: a poviat is looked for within a found voivodship, and a commune
// within a found poviat. A null therefore means that this level, or one above it, was empty or not
// found.
struct TPlace
{
    TVoivodshipPtr voivodship;
    TPoviatPtr poviat;
    TCommunePtr commune;
};

// Reads one workbook once. Each reading method returns false after Fail has put a message in
// m_fault, and that false is passed up to Run, which returns the text. Cell, Fail and the helpers
// built on them work on m_row and m_sheet, so a loop has to set both before it reads a cell. What
// was read so far stays in m_result after a fault; ReadKpoListSheet clears it.
class TKpoSheetRun
{
public:
    TKpoSheetRun(TSpreadsheetReader &reader, TKpoSheetImport &result, int layout)
        : m_reader(reader), m_result(result), m_communal(layout == kKpoSheetCommunal),
          m_cols(m_communal ? kCommunalColumns : kRegisterColumns)
    {
        const TWorkingContext &context = WorkingContext();
        m_period = context.CurrentPeriod;
        // Without a period the year is 0; Run refuses to start in that case, so no rule that
        // depends on the year is tried with it.
        m_year = m_period ? PeriodYear(*m_period) : 0;
        m_zeroMass = Settings().KpoZeroMass;
    }

    QString Run()
    {
        // The count is the one test of the workbook's form. The sheets are then taken by position
        // and the captions are not compared.
        if (m_reader.SheetCount() != 4)
            return QStringLiteral("Błąd: importowany plik nie jest poprawnym szablonem importu KPO");
        // Needed before any row is read: InPeriod reads through m_period, and the new cards and
        // contractors are given the current department and company.
        if (!m_period || !WorkingContext().CurrentDepartment || !WorkingContext().CurrentCompany)
            return QStringLiteral("Należy wybrać firmę, oddział i okres.");
        // The lists are read anew because the rows are checked against them: register cards by
        // waste code, contractors by short name and code. The list of stored cards is not used in
        // this run but by DuplicateImportedKpos after it.
        ReloadCachedList(m_communal ? clkCommunalKeoCards0 : clkKeoCards);
        if (m_communal) {
            ReloadCachedList(clkCommunalKeoCards1);
            ReloadCachedList(clkCommuneInfos);
        }
        ReloadCachedList(clkContrahents);
        ReloadCachedList(clkKpos);
        m_reader.SelectSheet(1);
        m_sheet = kCardsSheet;
        // The loop ends at the first row the reader does not hold. A blank row in between is
        // skipped, so a gap left by the user does not cut off the cards below it.
        for (int r = 3; m_reader.IsRowHeld(r); ++r) {
            if (BlankRow(r, m_cols.count))
                continue;
            m_row = r;
            if (!(m_communal ? ReadCommunalCard() : ReadCard()))
                return m_fault;
        }
        // The order matters: the rows of these sheets find their cards through m_byId, which the
        // first sheet filled, and the sums can be compared only when the parts and equipment lines
        // are all in. The chain stops at the first failure, so m_fault holds its message.
        if (!ReadCarriers() || !(m_communal ? ReadCommunalParts() : ReadParts()) || !ReadZseie() || !CheckSums())
            return m_fault;
        return {};
    }

private:
    // ---------------------------------------------------------------- cells

    bool BlankRow(int row, int columns) const
    {
        // Just the layout's own columns are looked at, so a remark typed to the right of them does
        // not turn a blank row into a card.
        for (int c = 1; c <= columns; ++c)
            if (!m_reader.CellText(row, c).isEmpty())
                return false;
        return true;
    }
    QString Cell(int column) const { return m_reader.CellText(m_row, column).trimmed(); }

    // The message of a rule, its row and where the cell is.
    bool Fail(const QString &text, int column)
    {
        // The text passed in ends with "Wiersz: ", and the place is added to it: row 7 and column
        // 11 of the first sheet give "7 (arkusz "Lista KPO", kolumna K).". The result is false in
        // every case, so that a caller can return the call itself.
        m_fault = text + QString::number(m_row) + QStringLiteral(" (arkusz \"") + m_sheet +
                  QStringLiteral("\", kolumna ") + ColumnLetters(column) + QStringLiteral(").");
        return false;
    }
    // A message that ends with a limit: "... limit to " + n + " znaków. Wiersz: ".
    bool FailLimit(const QString &text, int limit, int column)
    {
        return Fail(text + QString::number(limit) + QStringLiteral(" znaków. Wiersz: "), column);
    }
    bool Limit(int column, int limit, const QString &text)
    {
        // The length is that of the trimmed text, and a text of exactly the limit passes. The
        // message is made only when the first half of the condition fails.
        return Cell(column).size() <= limit || FailLimit(text, limit, column);
    }
    bool YesNo(int column, const QString &name, bool &value)
    {
        return YesNoWith(column, QStringLiteral("Błąd: zła wartość w kolumnie \"") + name + kYesNoTail, value);
    }
    // The same with the whole message before the row.
    bool YesNoWith(int column, const QString &message, bool &value)
    {
        const QString text = Cell(column).toLower();
        // A blank means no, which is how the export writes a false flag. On a wrong word value
        // keeps what it held before, and the caller has to give up.
        if (text.isEmpty() || text == QLatin1String("nie")) {
            value = false;
            return true;
        }
        if (text == QLatin1String("tak")) {
            value = true;
            return true;
        }
        return Fail(message, column);
    }
    // A date: empty is none (and fails a period check), a cell that is no
    // date gives the format message.
    bool DateCell(int column, const QString &formatMessage, QDate &value)
    {
        // An empty cell returns true with an invalid date. A caller that needs a date has to test
        // for that itself, with isValid or with InPeriod.
        value = {};
        if (Cell(column).isEmpty())
            return true;
        const std::optional<QDate> date = m_reader.CellDate(m_row, column);
        if (!date || !date->isValid())
            return Fail(formatMessage, column);
        value = *date;
        return true;
    }
    bool InPeriod(const QDate &date) const
    {
        // Both end days belong to the period. An invalid date is outside it, which makes this test
        // refuse an empty cell as well.
        return date.isValid() && date >= m_period->date_from && date <= m_period->date_to;
    }
    // A mass cell; `required` refuses an empty one (unless zero masses are
    // allowed), `positive` a zero.
    bool MassCell(int column, bool positive, const QString &missing, const QString &wrong, const QString &notPositive,
                  double &value)
    {
        // The usual case, in which the program's setting decides whether a zero passes. Callers
        // with a rule of their own for zeros use MassCellOf.
        return MassCellOf(column, positive, m_zeroMass, missing, wrong, notPositive, value);
    }
    bool MassCellOf(int column, bool positive, bool zeroAllowed, const QString &missing, const QString &wrong,
                    const QString &notPositive, double &value)
    {
        // Reset first, so that an empty cell that is accepted gives 0. For a required mass with
        // zeros not allowed, an empty cell gives the text of missing, "0" that of notPositive, and
        // "abc" that of wrong.
        value = 0;
        const TCellValue &cell = m_reader.Cell(m_row, column);
        const QString text = Cell(column);
        if (text.isEmpty()) {
            // An optional mass, such as the dry one, passes when empty whatever the setting says.
            if (!positive || zeroAllowed)
                return true;
            return Fail(missing, column);
        }
        // The text in wrong ends with an open bracket; the cell's own text and the closing bracket
        // are added to it below.
        const std::optional<double> mass = SheetMassValue(cell);
        if (!mass)
            return Fail(wrong + text + QStringLiteral("). Wiersz: "), column);
        if (positive && *mass == 0 && !zeroAllowed)
            return Fail(notPositive, column);
        value = *mass;
        return true;
    }
    bool WholeNumber(int column, int &value)
    {
        // A cell holding 12.0 passes and 12.5 does not. The bound of 2e9 lies inside the range of
        // an int, so the cast below cannot overflow. Zero and negative numbers pass.
        const std::optional<double> number = m_reader.Cell(m_row, column).ToNumber();
        if (!number || !std::isfinite(*number) || *number != std::floor(*number) || std::fabs(*number) > 2e9)
            return false;
        value = int(*number);
        return true;
    }

    // The waste code of the first sheet ("ex" marks left out), its lists
    // loaded.
    bool WasteCodeCell(TWasteCodePtr &code)
    {
        // On success code is set and its decrees are loaded. Both first-sheet readers call this
        // before their masses, because the code decides which of the later columns count.
        const int column = m_cols.wasteCode;
        QString codeText = Cell(column).toLower();
        if (codeText.isEmpty())
            return Fail(QStringLiteral("Błąd: brak kodu odpadu. Wiersz: "), column);
        // The mark is removed from the lowered text, so "Ex 20 03 01" and "ex 20 03 01" both
        // become "20 03 01". The trim that follows drops the blank the mark leaves behind.
        codeText = codeText.remove(QLatin1String("ex")).trimmed();
        code = nullptr;
        // An entry of another level is not accepted even if its code has the same text.
        for (const TWasteCodePtr &known : CachedWasteCodeList())
            if (known->level == 2 && known->code.text() == codeText) {
                code = known;
                break;
            }
        if (!code)
            return Fail(QStringLiteral("Błąd: zła wartość w kolumnie z kodem odpadu (") + Cell(column).toLower() +
                            QStringLiteral("). Wiersz: "),
                        column);
        // ReadDecree later goes through list_decrees of this code, so the list has to be there by
        // then.
        if (!code->Loaded)
            ContextServices().LoadWasteCodeDecrees(*code);
        return true;
    }

    // ---------------------------------------------------------------- places

    TPlace FindPlace(const QString &voivodship, const QString &poviat, const QString &commune) const
    {
        // The function gives no message. The callers differ in which levels they demand, and judge
        // the empty pointers themselves.
        TPlace place;
        place.voivodship = NamedUnit(voivodship, CachedVoivodshipList());
        // The poviats of a voivodship have to be loaded before they are searched, and the same
        // holds for the communes of a poviat below.
        if (place.voivodship && !poviat.isEmpty()) {
            LoadPoviats(*place.voivodship);
            place.poviat = NamedUnit(poviat, place.voivodship->poviats);
        }
        if (place.poviat && !commune.isEmpty()) {
            LoadCommunes(*place.poviat);
            // The town and the rural area of an urban-rural commune (kinds 4
            // and 5) bear its name too; the commune itself wins.
            TCommuneList listed;
            for (const TCommunePtr &unit : place.poviat->communes)
                if (unit->kind != 4 && unit->kind != 5)
                    listed.push_back(unit);
            // The second look, through all the communes, finds a name that only a unit of kind 4
            // or 5 bears.
            place.commune = NamedUnit(commune, listed);
            if (!place.commune)
                place.commune = NamedUnit(commune, place.poviat->communes);
        }
        return place;
    }

    // ---------------------------------------------------------------- contractors

    struct TContrahentTexts
    {
        QString messages[kcCount]; // length messages by offset
        QString missingShort, longShort, missingCode, longCode, kind, postal;
    };

    static bool PostalCodeValid(const QString &text)
    {
        static const QRegularExpression pattern(QStringLiteral("^\\d\\d-\\d\\d\\d$"));
        // An empty cell and a single dash are accepted as no code. "00-950" passes, "00950" and
        // "0-950" do not.
        return text.isEmpty() || text == QLatin1String("-") || pattern.match(text).hasMatch();
    }

    // Short name against code, in the program and among the new ones.
    bool Reconcile(const QString &shortName, const QString &code, int column, bool carrier)
    {
        // Keeps short names and codes paired one to one. If the program has "ABC" with code 12, a
        // row with "ABC" and 13 is refused, and so is "XYZ" with 12, while "XYZ" without a code
        // passes. It has to run before TakeContrahent, which looks for the exact pair and would
        // otherwise make a second contractor with the same name or code.
        const QString row = QStringLiteral(". Wiersz: ");
        for (const TContrahentPtr &known : CachedList<TContrahent>(clkContrahents)) {
            // A deleted contractor binds neither its name nor its code, so both may be used anew.
            if (known->Deleted)
                continue;
            if (known->short_name.text() == shortName && known->code.text() != code)
                return Fail(QStringLiteral("Błąd: kontrahent o skróconej nazwie ") + shortName +
                                QStringLiteral(" w programie ma kod ") + known->code.text() +
                                QStringLiteral(", a na importowanej liście ") + code + row,
                            column);
            // The test for an empty code lets several contractors without a code stand side by
            // side; they differ by short name.
            if (known->short_name.text() != shortName && !code.isEmpty() && known->code.text() == code)
                return Fail(QStringLiteral("Błąd: kontrahent o kodzie ") + code +
                                QStringLiteral(" w programie ma skróconą nazwę ") + known->short_name.text() +
                                QStringLiteral(", a na importowanej liście ") + shortName + row,
                            column);
        }
        // The same two rules among the contractors this workbook brings in. The list is shared by
        // the first sheet and the carriers' sheet, so a clash between the two is found too. The
        // carrier flag changes just the wording.
        for (const TContrahentPtr &made : m_result.newContrahents) {
            if (made->short_name.text() == shortName && made->code.text() != code)
                return Fail(QStringLiteral("Błąd: kontrahent o skróconej nazwie ") + shortName +
                                QStringLiteral(" na importowanej liście ma dwa różne kody ") +
                                (carrier ? QString() : made->code.text() + QStringLiteral(" oraz ") + code) +
                                QStringLiteral(". Wiersz: "),
                            column);
            if (made->short_name.text() != shortName && !code.isEmpty() && made->code.text() == code)
                return Fail(QStringLiteral("Błąd: kontrahent o kodzie  ") + code +
                                QStringLiteral(" na importowanej liście ma dwie różne nazwy skrócone ") +
                                (carrier ? QString() : made->short_name.text() + QStringLiteral(" oraz ") + shortName) +
                                QStringLiteral(". Wiersz: "),
                            column);
        }
        return true;
    }

    TContrahentPtr FindContrahent(const QString &shortName, const QString &code) const
    {
        // The new ones are searched too, so a second row naming a new contractor gets the same
        // object and it is stored once.
        for (const TContrahentPtr &made : m_result.newContrahents)
            if (made->short_name.text() == shortName && made->code.text() == code)
                return made;
        for (const TContrahentPtr &known : CachedList<TContrahent>(clkContrahents))
            if (!known->Deleted && known->short_name.text() == shortName && known->code.text() == code) {
                // The contractor is loaded in full before it is handed out, because TakeDepartment
                // goes through its departments.
                if (!known->Loaded)
                    TContrahentDB().LoadContrahent(known);
                return known;
            }
        return nullptr;
    }

    // Finds or makes the contractor whose columns start at `first` (its
    // long name); the short name and code are checked by the caller.
    bool TakeContrahent(int first, const QString &shortName, const QString &code, bool carrier, TContrahentPtr &result)
    {
        // A contractor that is found is used as it stands. The address, contact and other columns
        // of the row are then neither checked nor copied, so the import does not change the data
        // of stored contractors.
        result = FindContrahent(shortName, code);
        if (result)
            return true;
        auto made = std::make_shared<TContrahent>();
        made->company = WorkingContext().CurrentCompany;
        // The callers have already refused longer texts, so these cuts to 20 and 5 characters
        // change nothing for them.
        made->short_name = shortName.left(20);
        made->code = code.left(5);
        const QString who = carrier ? QStringLiteral(" kontrahenta transportującego") : QStringLiteral(" kontrahenta");
        const QString limit = QStringLiteral(". Dopuszczalny limit to ");
        if (Cell(first + kcLongname).size() > 200)
            return Fail(QStringLiteral("Błąd: zbyt długa nazwa") + who +
                            QStringLiteral(". Limit to 200 znaków. Wiersz: "),
                        first + kcLongname);
        made->longname = Cell(first + kcLongname);
        // The place in the list is the stored kind, in the order of kContrahentKinds. An empty
        // cell is not in the list and is refused, so a new contractor needs its kind filled in.
        const int kind =
            int(QStringList{QStringLiteral("firma"), QStringLiteral("osoba fizyczna"), QStringLiteral("zagraniczny")}
                    .indexOf(Cell(first + kcKind).toLower()));
        if (kind < 0)
            return Fail(carrier
                            ? QStringLiteral("Błąd: zła wartość w kolumnie określającej rodzaj kontrahenta "
                                             "transportującego. Dopuszczalne wartości to \"Firma\", \"Osoba "
                                             "fizyczna\", \"Zagraniczny\". Wiersz: ")
                            : QStringLiteral("Błąd: zła wartość w kolumnie \"Rodzaj kontrahenta\". Dopuszczalne "
                                             "wartości to \"Firma\", \"Osoba fizyczna\", \"Zagraniczny\". Wiersz: "),
                        first + kcKind);
        made->kind = kind;
        // Kinds 0 and 1 have an address in parts. For a foreign contractor (2) those cells are not
        // looked at, and the single address text is read further down.
        if (kind == 0 || kind == 1) {
            if (!PostalCodeValid(Cell(first + kcPostalCode)))
                return Fail(QStringLiteral("Błąd: kod pocztowy") + who +
                                QStringLiteral(" powinien być w formacie xx-xxx. Wiersz: "),
                            first + kcPostalCode);
            // Pairs of a column offset and a limit; the message for pair i is names[i], so the two
            // lists keep the same order.
            const std::pair<int, int> address[] = {{kcCity, 50}, {kcStreet, 50}, {kcHouseNr, 10}, {kcFlatNr, 10}};
            const QString names[] = {
                QStringLiteral("Błąd: zbyt długa nazwa miasta"), QStringLiteral("Błąd: zbyt długa nazwa ulicy"),
                QStringLiteral("Błąd: zbyt długi numer domu"), QStringLiteral("Błąd: zbyt długi numer lokalu")};
            for (int i = 0; i < 4; ++i)
                if (!Limit(first + address[i].first, address[i].second, names[i] + who + limit))
                    return false;
            made->postal_code = Cell(first + kcPostalCode);
            made->city = Cell(first + kcCity);
            made->street = Cell(first + kcStreet);
            made->house_nr = Cell(first + kcHouseNr);
            made->flat_nr = Cell(first + kcFlatNr);
        }
        // The contact data are read for each of the three kinds. As with the address, the limits
        // and the messages go together by index.
        const std::pair<int, int> contacts[] = {{kcNip, 20}, {kcRegon, 14}, {kcPhone, 40}, {kcFax, 40}, {kcEmail, 60}};
        const QString names[] = {
            carrier ? QStringLiteral("Błąd: zbyt długi numer NIP") + who : QStringLiteral("Błąd: zbyt długi numer NIP"),
            carrier ? QStringLiteral("Błąd: zbyt długi numer REGON") + who
                    : QStringLiteral("Błąd: zbyt długi numer REGON"),
            QStringLiteral("Błąd: zbyt długi numer telefonu") + who,
            QStringLiteral("Błąd: zbyt długi numer faksu") + who, QStringLiteral("Błąd: zbyt długi email") + who};
        for (int i = 0; i < 5; ++i)
            if (!Limit(first + contacts[i].first, contacts[i].second, names[i] + limit))
                return false;
        made->nip = Cell(first + kcNip);
        made->regon = Cell(first + kcRegon);
        made->phone = Cell(first + kcPhone);
        made->fax = Cell(first + kcFax);
        made->email = Cell(first + kcEmail);
        if (kind == 2) {
            if (!Limit(first + kcForeignAddress, 200,
                       QStringLiteral("Błąd: zbyt długi adres zagraniczny") + who + limit))
                return false;
            made->foreign_address = Cell(first + kcForeignAddress);
        }
        // Added when all the checks have passed, so a refused row leaves no half-filled contractor
        // in the list. From here on FindContrahent returns it for later rows.
        m_result.newContrahents.push_back(made);
        result = made;
        return true;
    }

    bool TakeDepartment(const TContrahentPtr &contrahent, TKpo &card)
    {
        // The department stands in the same columns in both layouts, which is why the cc numbers
        // are used directly. Without a short name there is no department and its other cells are
        // not read.
        const QString name = Cell(ccDepartment + dpName);
        if (name.isEmpty())
            return true;
        if (!Limit(ccDepartment + dpName, 20,
                   QStringLiteral("Błąd: zbyt długa nazwa skrócona oddziału kontrahenta. Dopuszczalny limit to ")))
            return false;
        // Names are compared without regard to case. A department that is found is used as it is,
        // and the rest of its columns are not checked.
        for (const TContrahentDepPtr &department : contrahent->departments)
            if (!department->Deleted && department->name.text().compare(name, Qt::CaseInsensitive) == 0) {
                card.contrah_dep = department;
                return true;
            }
        const int d = ccDepartment;
        if (!Limit(d + dpLongname, 200,
                   QStringLiteral("Błąd: zbyt długa nazwa oddziału kontrahenta. Dopuszczalny limit to ")))
            return false;
        if (!PostalCodeValid(Cell(d + dpPostalCode)))
            return Fail(
                QStringLiteral("Błąd: kod pocztowy oddziału kontrahenta powinien być w formacie xx-xxx. Wiersz: "),
                d + dpPostalCode);
        // The messages are UTF-8 literals and go through fromUtf8 so that the Polish letters
        // survive.
        const std::tuple<int, int, const char *> limits[] = {
            {dpCity, 50, "Błąd: zbyt długa nazwa miasta oddziału kontrahenta. Dopuszczalny limit to "},
            {dpStreet, 50, "Błąd: zbyt długa nazwa ulicy oddziału kontrahenta. Dopuszczalny limit to "},
            {dpHouseNr, 10, "Błąd: zbyt długi numer domu oddziału kontrahenta. Dopuszczalny limit to "},
            {dpFlatNr, 10, "Błąd: zbyt długi numer lokalu oddziału kontrahenta. Dopuszczalny limit to "},
            {dpPhone, 40, "Błąd: zbyt długi numer telefonu oddziału kontrahenta. Dopuszczalny limit to "},
            {dpFax, 40, "Błąd: zbyt długi numer faksu oddziału kontrahenta. Dopuszczalny limit to "},
            {dpEmail, 60, "Błąd: zbyt długi email oddziału kontrahenta. Dopuszczalny limit to "}};
        for (const auto &[offset, limit, text] : limits)
            if (!Limit(d + offset, limit, QString::fromUtf8(text)))
                return false;
        // The voivodship is required. A poviat or commune may be left empty, but one that is
        // filled in has to be found.
        const TPlace place = FindPlace(Cell(d + dpVoivodship), Cell(d + dpPoviat), Cell(d + dpCommune));
        if (!place.voivodship)
            return Fail(QStringLiteral("Błąd: brak województwa oddziału kontrahenta. Wiersz: "), d + dpVoivodship);
        if (!Cell(d + dpPoviat).isEmpty() && !place.poviat)
            return Fail(QStringLiteral("Błąd: nie znaleziono powiatu oddziału na liście powiatów w wybranym "
                                       "województwie. Wiersz: "),
                        d + dpPoviat);
        // A commune without its poviat cannot be looked up: refused too.
        if (!Cell(d + dpCommune).isEmpty() && !place.commune)
            return Fail(QStringLiteral("Błąd: nie znaleziono gminy oddziału na liście gmin w wybranym powiecie. "
                                       "Wiersz: "),
                        d + dpCommune);
        auto department = std::make_shared<TContrahentDep>();
        department->contrahent = contrahent;
        department->name = name;
        department->longname = Cell(d + dpLongname);
        department->postal_code = Cell(d + dpPostalCode);
        department->city = Cell(d + dpCity);
        department->street = Cell(d + dpStreet);
        department->house_nr = Cell(d + dpHouseNr);
        department->flat_nr = Cell(d + dpFlatNr);
        department->phone = Cell(d + dpPhone);
        department->fax = Cell(d + dpFax);
        department->email = Cell(d + dpEmail);
        department->voivodship = place.voivodship;
        department->poviat = place.poviat;
        department->commune = place.commune;
        // Attached at once, so that the next row with the same contractor and department finds it
        // in the loop above and makes no second one.
        contrahent->departments.push_back(department);
        // A contractor with an id is the program's cached object, which outlives this import. It
        // is listed once in grownContrahents, so that the store knows whose new departments to
        // write and the discard knows where to take them off. A new contractor needs no entry
        // there, as it stands in newContrahents.
        if (contrahent->Id > 0 && std::find(m_result.grownContrahents.begin(), m_result.grownContrahents.end(),
                                            contrahent) == m_result.grownContrahents.end())
            m_result.grownContrahents.push_back(contrahent);
        card.contrah_dep = department;
        return true;
    }

    // ---------------------------------------------------------------- sheet 1

    bool ReadCard()
    {
        TImportedKpo imported;
        // CheckSums reports faults after all the sheets are read and needs the row for its
        // message.
        imported.row = m_row;
        // The id is just the key between the sheets and is not given to the new card. Any whole
        // number will do, so a user may number new cards 1, 2, 3.
        if (!WholeNumber(ccId, imported.sheetId))
            return Fail(QStringLiteral("Błąd: zła wartość w kolumnie \"Identyfikator KPO\". Musi zawierać liczbę "
                                       "całkowitą. Wiersz: "),
                        ccId);
        if (m_byId.contains(imported.sheetId))
            return Fail(QStringLiteral("Błąd: wartości w kolumnie \"Identyfikator KPO\" nie mogą się powtarzać. "
                                       "Wiersz: "),
                        ccId);
        const int origin = kOrigins.indexOf(Cell(ccOrigin));
        if (origin < 0)
            return Fail(QStringLiteral("Błąd: zła wartość w kolumnie \"Rodzaj KPO\". Wiersz: "), ccOrigin);
        auto card = std::make_shared<TKpo>();
        auto entry = std::make_shared<TKeoElement>();
        entry->kpo = card;
        // kOrigins and kEntryTypes run side by side: origin 1 gives kind 9 and origin 3 gives 12,
        // the two receipts. The receipt flag then decides which fields of the entry take the
        // number and the masses.
        const int type = kEntryTypes[origin];
        const bool receipt = type == 9 || type == 12;
        entry->type = type;
        card->kpo_origin = origin;
        card->kpo_type = receipt ? 1 : 0;
        card->zseie = origin == 2 || origin == 3;
        card->department = WorkingContext().CurrentDepartment;
        card->period = m_period;
        if (!Limit(ccNumber, 100, QStringLiteral("Błąd: zbyt długi numer KPO, limit to ")) ||
            !Limit(ccOwnNumber, 100, QStringLiteral("Błąd: zbyt długi numer KPO, limit to ")))
            return false;
        card->number = Cell(ccNumber);
        card->own_number = Cell(ccOwnNumber);
        // The card's number may have 100 characters, but the entry takes the first 30.
        if (receipt)
            entry->received_card = card->number.text().left(30);
        bool flag = false;
        // For the other origins the cell is not looked at, so even a wrong word in it passes.
        if (origin == 0 || origin == 1 || origin == 3) {
            if (!YesNo(ccNoObligation, QStringLiteral("Zwolniony"), flag))
                return false;
            card->no_obligation = flag;
        }
        // The month, else the date.
        const QString month = Cell(ccMonth).toLower();
        QDate date;
        // A filled month wins and the date cell is then not read at all, not even to check its
        // form.
        if (!month.isEmpty()) {
            // A name that is not found gives -1 from the search and so 0 here, which is no month.
            // "marzec" gives 3 and the card is dated the first of March of the period's year.
            const int number = kMonths.indexOf(month) + 1;
            if (number == 0)
                return Fail(QStringLiteral("Błąd: zła nazwa miesiąca. Wiersz: "), ccMonth);
            card->monthly = true;
            card->month = month;
            date = QDate(m_year, number, 1);
        } else {
            if (!DateCell(ccDate, QStringLiteral("Błąd: niepoprawny format daty KPO. Wiersz: "), date))
                return false;
            // An empty date cell comes through DateCell as an invalid date and is refused here, so
            // a card needs either a month or a date.
            if (!InPeriod(date))
                return Fail(QStringLiteral("Błąd: data KPO jest poza aktualnie wybranym rokiem. Wiersz: "), ccDate);
        }
        card->date = date.startOfDay();
        // Summing the masses in print has a meaning for monthly cards alone. The flag set here may
        // still be cleared below, once the waste code is known.
        if (card->monthly) {
            if (!YesNo(ccPrintSum, QStringLiteral("Sumuj masy na wydruku"), flag))
                return false;
            card->print_sum = flag;
        }
        QDate signature;
        if (!DateCell(ccSignatureDate, QStringLiteral("Błąd: niepoprawny format daty wystawienia KPO. Wiersz: "),
                      signature))
            return false;
        if (signature.isValid()) {
            if (!InPeriod(signature))
                return Fail(QStringLiteral("Błąd: data wystawienia KPO jest poza aktualnie wybranym rokiem. Wiersz: "),
                            ccSignatureDate);
            // On a monthly card the date is the first of the month: for May, an issue on 30 April
            // is refused and one on 1 May passes.
            if (signature < date)
                return Fail(QStringLiteral("Błąd: data wystawienia KPO nie może być wcześniejsza, niż data KPO. "
                                           "Wiersz: "),
                            ccSignatureDate);
        }
        // An empty date of issue stays empty, as on the card it was written
        // from (an older version stored cards without one).
        card->signature_date = signature.isValid() ? signature.startOfDay() : QDateTime();
        // The waste code.
        TWasteCodePtr code;
        // Read ahead of the masses and the flags below, because the code's properties decide which
        // of those cells count.
        if (!WasteCodeCell(code))
            return false;
        card->wastecode = code;
        // Comes after print_sum was read and overrides it: cards of dangerous waste do not keep
        // the flag, and the sheet's "tak" is dropped without a message.
        if (code->dangerous)
            card->print_sum = false;
        // Masses.
        double mass = 0;
        if (!MassCell(ccMass, true, QStringLiteral("Błąd: brak masy. Wiersz: "),
                      QStringLiteral("Błąd: zła wartość w kolumnie z masą ("),
                      QStringLiteral("Błąd: masa na KPO musi być większa od zera. Wiersz: "), mass))
            return false;
        double dry = 0;
        // For a code without dry mass the cell is skipped and the dry mass stays 0.
        if (code->dry_mass &&
            !MassCell(ccDryMass, false, {}, QStringLiteral("Błąd: zła wartość w kolumnie z suchą masą ("), {}, dry))
            return false;
        // The masses go both to the card and to the entry, in the received pair for a receipt and
        // in the given pair otherwise. The conditional expression picks the field that is assigned
        // to.
        card->mass = mass;
        card->dry_mass = dry;
        (receipt ? entry->received_mass : entry->given_mass) = mass;
        (receipt ? entry->dry_received_mass : entry->dry_given_mass) = dry;
        if (receipt) {
            if (!YesNo(ccPurpose, QStringLiteral("Przyjęte do odzysku"), flag))
                return false;
            entry->purpose = flag ? 1 : 0;
        }
        // When the DPO/DPR request counts: on receipts from 2011 to 2013 for any code, on receipts
        // from 2014 for codes that are not infectious, and on handovers up to 2014. Outside these
        // cases the cell is not read.
        if ((receipt && m_year >= 2011 && (m_year <= 2013 || !code->infectious)) || (!receipt && m_year <= 2014)) {
            if (!YesNo(ccReceipt, QStringLiteral("Wnioskuje o DPO/DPR"), flag))
                return false;
            card->receipt = flag;
        }
        // The DPU request takes over for infectious waste, on receipts from 2014 and on handovers
        // from 2015. So an infectious code in 2014 reads the DPU column on a receipt and the
        // DPO/DPR column on a handover.
        if (code->infectious && ((receipt && m_year >= 2014) || (!receipt && m_year >= 2015))) {
            if (!YesNo(ccDpuReceipt, QStringLiteral("Wnioskuje o DPU"), flag))
                return false;
            card->dpu_receipt = flag;
        }
        // On a monthly card the two battery flags belong to its parts, where ReadParts reads them
        // under the same conditions on the code.
        if (type == 7 && !card->monthly && code->code.text() == QLatin1String("16 06 01*")) {
            if (!YesNo(ccCarBattery, QStringLiteral("Odpad stanowi akumulator"), flag))
                return false;
            card->car_battery = flag;
        }
        if (type == 7 && !card->monthly && code->battery) {
            if (!YesNo(ccBatteryFromOwner, QStringLiteral("Bateria od właściciela"), flag))
                return false;
            card->battery_from_owner = flag;
        }
        const QString transport = Cell(ccTransport).toLower();
        // Both an empty cell and an unknown word give -1. The next test looks at the text to tell
        // them apart: an empty cell is accepted, an unknown word is not.
        card->transport_type = transport.isEmpty() ? -1 : int(kTransports.indexOf(transport));
        if (!transport.isEmpty() && card->transport_type < 0)
            return Fail(QStringLiteral("Błąd: zła wartość w kolumnie \"Rodzaj KPO\", dopuszczalne wartości to "
                                       "\"własny\", \"kontrahenta\" oraz \"zewnętrzny\". Wiersz: "),
                        ccTransport);
        if (!Limit(ccCarNumbers, 100, QStringLiteral("Błąd: zbyt długi numer rejestracyjny, limit to ")))
            return false;
        // The text is kept as typed, up to 100 characters, while the joined form is cut to 50.
        card->car_number_names = Cell(ccCarNumbers);
        card->car_number = JoinRegistrationNumbers(Cell(ccCarNumbers)).left(50);
        if (!ReadContrahent(true, *card))
            return false;
        // The card needs its waste code by now, because ReadRest may go on to ReadDecree, which
        // searches the decrees of that code.
        if (!ReadRest(origin, *card, *entry))
            return false;
        // The register card of the code, or a new one at the store.
        for (const TKeoPtr &keo : CachedList<TKeo>(clkKeoCards))
            if (keo->wastecode && keo->wastecode->Id == code->Id) {
                entry->keo = keo;
                break;
            }
        // The register layout allows a waste code without a register card yet. StoreKpoSheetImport
        // makes the missing one, and no number is taken for it while the sheet is still being
        // checked.
        imported.needsNewCard = !entry->keo;
        // Copied after the card's date and month have their final values, so the entry and the
        // card agree.
        entry->date = card->date;
        entry->monthly = card->monthly;
        entry->month = card->month.text();
        imported.entry = entry;
        // The place of the card is kept, not its address: the vector may move its elements as it
        // grows. It has to be taken before the push, while the size is still the index of the new
        // card.
        m_byId[imported.sheetId] = m_result.cards.size();
        m_result.cards.push_back(std::move(imported));
        return true;
    }

    // ---------------------------------------------------------------- communal sheet 1

    bool ReadCommunalCard()
    {
        TImportedKpo imported;
        imported.row = m_row;
        // The id, kind and place columns are literal here, since kCommunalColumns covers just the
        // columns that both layouts share.
        if (!WholeNumber(1, imported.sheetId))
            return Fail(QStringLiteral("Błąd: komórka powinna zawierać liczbę całkowitą. Wiersz: "), 1);
        if (m_byId.contains(imported.sheetId))
            return Fail(QStringLiteral("Błąd: wartości w kolumnie \"Identyfikator KPO\" nie mogą się powtarzać. "
                                       "Wiersz: "),
                        1);
        const QString kindText = Cell(2);
        const TCommunalKind *kind = nullptr;
        // The comparison is in lower case, unlike the one in ReadCard. The handover to natural
        // persons (15) is accepted for periods from 2017 on; before that its text counts as an
        // unknown kind.
        for (const TCommunalKind &known : kCommunalKinds)
            if (kindText.toLower() == QString::fromUtf8(known.text) && (known.origin != 15 || m_year > 2016))
                kind = &known;
        if (!kind)
            return Fail(QStringLiteral("Błąd: zła wartość w kolumnie \"Rodzaj KPO\". Wiersz: "), 2);
        const int origin = kind->origin;
        auto card = std::make_shared<TKpo>();
        auto entry = std::make_shared<TKeoElement>();
        entry->kpo = card;
        entry->type = kind->entryType;
        card->kpo_origin = origin;
        card->kpo_type = kind->kpoType;
        card->zseie = origin == 13 || origin == 14;
        card->communal = origin == 6 || origin == 15;
        card->department = WorkingContext().CurrentDepartment;
        card->period = m_period;
        TWasteCodePtr code;
        // Taken earlier than in ReadCard, because the test for equipment and the search for the
        // register card below need the code.
        if (!WasteCodeCell(code))
            return false;
        card->wastecode = code;
        // The communal register card of the commune and code.
        bool pszok = false;
        if (!YesNoWith(kcmPszok,
                       QStringLiteral("Błąd: komórka powinna zawierać \"tak\", \"nie\" lub być pusta. Wiersz: "),
                       pszok))
            return false;
        // On a PSZOK card all kinds but the collection (7) may stand. Elsewhere just the handover
        // (6), the collection (7) and the handover to natural persons (15) may, so a receipt or a
        // card for equipment needs the PSZOK flag.
        const bool allowed = pszok ? origin != 7 : (origin == 6 || origin == 7 || origin == 15);
        if (!allowed)
            return Fail(pszok ? QStringLiteral("Błąd: wybrany rodzaj KPO nie może być umieszczona na karcie PSZOK. "
                                               "Wiersz: ")
                              : QStringLiteral("Błąd: wybrany rodzaj KPO musi być umieszczona na karcie PSZOK. "
                                               "Wiersz: "),
                        kcmPszok);
        // An equipment card can stand only on a register card whose waste code allows equipment.
        if (card->zseie && !code->zseie)
            return Fail(QStringLiteral("Błąd: KPO (") +
                            (origin == 14 ? QStringLiteral("przyjęcie") : QStringLiteral("przekazanie")) +
                            QStringLiteral(" ZSEiE) nie może być umieszczona na KEO o wybranym kodzie odpadu (brak "
                                           "ZSEiE). Wiersz: "),
                        m_cols.wasteCode);
        // All three levels are needed here, as the commune is part of what identifies the register
        // card.
        const TPlace place = FindPlace(Cell(kcmVoivodship), Cell(kcmPoviat), Cell(kcmCommune));
        if (!place.voivodship)
            return Fail(QStringLiteral("Błąd: brak województwa karty ewidencji odpadów. Wiersz: "), kcmVoivodship);
        if (!place.poviat)
            return Fail(QStringLiteral("Błąd: brak powiatu karty ewidencji odpadów. Wiersz: "), kcmPoviat);
        if (!place.commune)
            return Fail(QStringLiteral("Błąd: brak gminy karty ewidencji odpadów. Wiersz: "), kcmCommune);
        // The flag chooses the list, and the waste code and the commune choose the card in it.
        // Deleted register cards are passed over and the first match is taken.
        for (const TKeoPtr &keo : CachedList<TKeo>(pszok ? clkCommunalKeoCards1 : clkCommunalKeoCards0))
            if (!keo->Deleted && IdOf(keo->wastecode) == code->Id && IdOf(keo->commune) == place.commune->Id) {
                entry->keo = keo;
                break;
            }
        // In contrast to the register layout no register card is made here: it has to exist before
        // the import.
        if (!entry->keo)
            return Fail(QStringLiteral("Błąd: brak KEO dla wskazanej gminy i kodu odpadu. Wiersz: "), kcmCommune);
        // The register card's own commune data come first; if it has none, they are looked up by
        // its commune.
        card->commune_info =
            entry->keo->commune_info ? entry->keo->commune_info : CommuneInfoOfCommune(entry->keo->commune.get());
        // Numbers.
        const bool receipt = origin == 5 || origin == 7 || origin == 14;
        if (!Limit(m_cols.number, 100, QStringLiteral("Błąd: zbyt długi numer KPO, limit to ")) ||
            !Limit(m_cols.ownNumber, 100, QStringLiteral("Błąd: zbyt długi numer KPO, limit to ")))
            return false;
        // A missing number passes only on a receipt, and only if the program's setting allows
        // empty numbers. A handover needs its number in any case.
        if (Cell(m_cols.number).isEmpty() && (!receipt || !Settings().KpoEmptyNumber))
            return Fail(QStringLiteral("Błąd: brak numeru KPO. Wiersz: "), m_cols.number);
        card->number = Cell(m_cols.number);
        card->own_number = Cell(m_cols.ownNumber);
        if (receipt)
            entry->received_card = card->number.text().left(30);
        bool flag = false;
        if (origin == 5 || origin == 13 || origin == 14) {
            if (!YesNo(m_cols.noObligation, QStringLiteral("Zwolniony"), flag))
                return false;
            card->no_obligation = flag;
        }
        // The month, else the date; a collection keeps its day always.
        const QString month = Cell(m_cols.month).toLower();
        QDate date;
        // The date is read before the month is judged, because a collection needs both. A cell
        // that holds no proper date is thus refused even when a month is given.
        if (!DateCell(m_cols.date, QStringLiteral("Błąd: komórka powinna zawierać datę. Wiersz: "), date))
            return false;
        // The result is 0 both for an empty month and for an unknown one; the test that follows
        // refuses just the unknown.
        const int monthNumber = int(kMonths.indexOf(month)) + 1;
        if (!month.isEmpty() && monthNumber == 0)
            return Fail(QStringLiteral("Błąd: zła nazwa miesiąca. Wiersz: "), m_cols.month);
        // A card without a month needs a date in the period. A collection needs one in any case,
        // and if it names a month too, the date has to fall in it: "maj" with 3 June is refused.
        if (month.isEmpty() || origin == 7) {
            if (!InPeriod(date))
                return Fail(QStringLiteral("Błąd: data KPO jest poza aktualnie wybranym rokiem. Wiersz: "),
                            m_cols.date);
            if (monthNumber > 0 && date.month() != monthNumber)
                return Fail(QStringLiteral("Błąd: data KPO jest z innego miesiąca niż wskazany miesiąc. Wiersz: "),
                            m_cols.date);
        }
        if (monthNumber > 0) {
            card->monthly = true;
            card->month = month;
            // Other monthly cards are moved to the first of the month, and any date in their cell
            // is dropped. The date of issue is compared with this value later, so the change has
            // to be made before that.
            if (origin != 7)
                date = QDate(m_year, monthNumber, 1);
        }
        card->date = date.startOfDay();
        if (origin == 5) {
            if (!YesNo(m_cols.printSum, QStringLiteral("Sumuj masy na wydruku"), flag))
                return false;
            // The cell is checked for a proper word on each card of origin 5, but a yes is kept
            // just for a monthly card of waste that is not dangerous.
            card->print_sum = flag && card->monthly && !code->dangerous;
        }
        QDate signature;
        if (!DateCell(m_cols.signatureDate, QStringLiteral("Błąd: komórka powinna zawierać datę. Wiersz: "), signature))
            return false;
        if (signature.isValid()) {
            if (!InPeriod(signature))
                return Fail(QStringLiteral("Błąd: data wystawienia KPO jest poza aktualnie wybranym rokiem. Wiersz: "),
                            m_cols.signatureDate);
            if (signature < date)
                return Fail(QStringLiteral("Błąd: data wystawienia KPO nie może być wcześniejsza, niż data KPO. "
                                           "Wiersz: "),
                            m_cols.signatureDate);
        }
        card->signature_date = signature.isValid() ? signature.startOfDay() : QDateTime();
        // Masses: a collection always has one.
        double mass = 0, dry = 0;
        // The setting for zero masses does not reach a collection: its mass has to be above zero
        // even when other cards may have 0.
        if (!MassCellOf(m_cols.mass, true, origin != 7 && m_zeroMass, QStringLiteral("Błąd: brak masy. Wiersz: "),
                        QStringLiteral("Błąd: zła wartość w kolumnie z masą ("),
                        QStringLiteral("Błąd: masa na KPO musi być większa od zera. Wiersz: "), mass) ||
            !MassCell(m_cols.dryMass, false, {}, QStringLiteral("Błąd: zła wartość w kolumnie z suchą masą ("), {},
                      dry))
            return false;
        card->mass = mass;
        // The dry mass cell is checked whatever the code. On cards other than collections it is
        // kept only if the code has a dry mass and is 0 otherwise.
        const double keptDry = code->dry_mass ? dry : 0;
        // A collection keeps its dry mass whatever the code, on the card too,
        // as its editor stores it.
        if (origin == 7) {
            // A collection counts as a receipt in the card's type, but its mass goes to the
            // community fields of the entry and not to the received ones.
            entry->community_mass = mass;
            entry->dry_community_mass = dry;
            card->dry_mass = dry;
        } else {
            card->dry_mass = keptDry;
            (receipt ? entry->received_mass : entry->given_mass) = mass;
            (receipt ? entry->dry_received_mass : entry->dry_given_mass) = keptDry;
        }
        // A receipt of origin 5 has its purpose fixed at 1 and the cell is not read. Equipment
        // cards take it from the sheet, and on the remaining kinds it is left alone.
        if (origin == 5)
            entry->purpose = 1;
        if (origin == 13 || origin == 14) {
            if (!YesNo(m_cols.purpose, QStringLiteral("Przyjęte do odzysku"), flag))
                return false;
            entry->purpose = flag ? 1 : 0;
        }
        // Transport: a collection is the firm's own.
        const QString transport = Cell(m_cols.transport).toLower();
        card->transport_type = transport.isEmpty() ? -1 : int(kTransports.indexOf(transport));
        // A collection has to say "własny"; even an empty cell is refused. On other cards one of
        // the three words is needed, except that a receipt of equipment (14) may leave the cell
        // empty.
        if ((origin == 7 && card->transport_type != 0) ||
            (card->transport_type < 0 && !(origin == 14 && transport.isEmpty())))
            return Fail(QStringLiteral("Błąd: zła wartość w kolumnie transport. Wiersz: "), m_cols.transport);
        if (!Limit(m_cols.carNumbers, 100, QStringLiteral("Błąd: zbyt długi numer rejestracyjny, limit to ")))
            return false;
        // With external transport the registration numbers come with the carriers on sheet 2, so
        // the text here is checked for length and then left.
        if (origin != 7 && (card->transport_type == 0 || card->transport_type == 1)) {
            card->car_number_names = Cell(m_cols.carNumbers);
            card->car_number = JoinRegistrationNumbers(Cell(m_cols.carNumbers)).left(50);
        }
        // A collection is made out to the contractor itself, so the department columns of its row
        // are not read.
        if (!ReadContrahent(origin != 7, *card))
            return false;
        // The entry of a collection names the contractor as well as the card does.
        if (origin == 7)
            entry->contrahent = card->contrahent;
        if (!ReadRest(origin, *card, *entry))
            return false;
        // The kind of property and the area of a collection or a handover of
        // equipment.
        if (origin == 7 || origin == 13) {
            // The place in the list is the stored value, the same 0 and 1 that CommunalCards turns
            // into these words.
            const int property =
                int(QStringList{QStringLiteral("zamieszkałe"), QStringLiteral("niezamieszkałe")}.indexOf(
                    Cell(kcmCommuneKind).toLower()));
            if (property < 0)
                return Fail(QStringLiteral("Błąd: zła wartość w kolumnie \"nieruchomości\". Wiersz: "), kcmCommuneKind);
            entry->commune_kind = property;
        }
        // Demanded under the same condition as in the export: a collection of mixed waste under
        // this one code.
        if (origin == 7 && code->code.text() == QLatin1String("20 03 01")) {
            const int area = int(QStringList{QStringLiteral("miejski"), QStringLiteral("wiejski")}.indexOf(
                Cell(kcmCommuneType).toLower()));
            if (area < 0)
                return Fail(QStringLiteral("Błąd: zła wartość w kolumnie \"teren\". Wiersz: "), kcmCommuneType);
            entry->commune_type = area;
        }
        // Whose data stand as the holder's.
        const QString owner = Cell(kcmOwnerData);
        // The municipality's data are allowed on each card. A PSZOK receipt (5 or 14) may name the
        // contractor's data instead, other PSZOK cards the firm's or the firm's and the
        // municipality's, a collection the contractor's and the remaining handovers the firm's.
        // The cell is compared as typed, and an empty one is refused.
        QStringList accepted{QStringLiteral("dane gminy")};
        if (pszok && (origin == 5 || origin == 14))
            accepted << QStringLiteral("dane kontrahenta");
        else if (pszok)
            accepted << QStringLiteral("dane firmy") << QStringLiteral("dane firmy i gminy");
        else if (origin == 7)
            accepted << QStringLiteral("dane kontrahenta");
        else
            accepted << QStringLiteral("dane firmy");
        if (!accepted.contains(owner))
            return Fail(QStringLiteral("Błąd: zła wartość w kolumnie \"Gmina jako przekazujący\". Wiersz: "),
                        kcmOwnerData);
        // The contractor's data and the firm's data both become 0; the kind of card tells which of
        // the two is meant, as on export.
        card->owner_data_type = owner == QLatin1String("dane gminy")           ? 1
                                : owner == QLatin1String("dane firmy i gminy") ? 2
                                                                               : 0;
        entry->date = card->date;
        entry->monthly = card->monthly;
        entry->month = card->month.text();
        imported.entry = entry;
        // As in ReadCard, the index is taken before the push so that it points at this card.
        m_byId[imported.sheetId] = m_result.cards.size();
        m_result.cards.push_back(std::move(imported));
        return true;
    }

    // A card of any kind may go without a contractor, as the program stores
    // such cards.
    bool ReadContrahent(bool withDepartment, TKpo &card)
    {
        const QString shortName = Cell(ccContrahent + kcShortName);
        const QString code = Cell(ccContrahent + kcCode);
        // Three empty cells, the long name, the short name and the code, mean a card without a
        // contractor. Other contractor cells that are filled in such a row are not looked at.
        if (shortName.isEmpty() && code.isEmpty() && Cell(ccContrahent + kcLongname).isEmpty())
            return true;
        if (shortName.isEmpty())
            return Fail(QStringLiteral("Błąd: brak nazwy skróconej kontrahenta. Wiersz: "), ccContrahent + kcShortName);
        if (shortName.size() > 20)
            return Fail(QStringLiteral("Błąd: zbyt długa nazwa skrócona kontrahenta. Limit to 20 znaków. Wiersz: "),
                        ccContrahent + kcShortName);
        // The code may be empty, as the program keeps contractors without
        // one: such a contractor is found by its short name alone.
        if (code.size() > 5)
            return Fail(QStringLiteral("Błąd: zbyt długi kod kontrahenta. Limit to 5 znaków. Wiersz: "),
                        ccContrahent + kcCode);
        TContrahentPtr contrahent;
        // The pair of name and code is checked for clashes first; after that a missing pair can
        // only mean a new contractor.
        if (!Reconcile(shortName, code, ccContrahent + kcShortName, false) ||
            !TakeContrahent(ccContrahent, shortName, code, false, contrahent))
            return false;
        card.contrahent = contrahent;
        // The department comes last because it is attached to the contractor found or made just
        // above.
        return !withDepartment || TakeDepartment(contrahent, card);
    }

    bool ReadRest(int origin, TKpo &card, TKeoElement &entry)
    {
        bool flag = false;
        // Reads what both layouts have after the contractor. The origins 0, 1 and 4 belong to the
        // register layout, while communal cards start at 5, so the cc columns used in this block
        // are not read from a communal sheet, where the same numbers hold other data.
        if (m_year >= 2015 && (origin == 0 || origin == 1 || origin == 4)) {
            if (!YesNo(ccPgo, QStringLiteral("Wytworzone w ramach usług"), flag))
                return false;
            entry.pgo = flag;
            if (flag) {
                // All three levels are required here, unlike for a contractor's department. The
                // empty cells are tested beside the pointers so that a level not filled in and one
                // not found get different messages.
                const TPlace place = FindPlace(Cell(ccPgoVoivodship), Cell(ccPgoPoviat), Cell(ccPgoCommune));
                if (!place.voivodship)
                    return Fail(QStringLiteral("Błąd: brak województwa wytworzenia odpadów w ramach usług. Wiersz: "),
                                ccPgoVoivodship);
                if (Cell(ccPgoPoviat).isEmpty())
                    return Fail(QStringLiteral("Błąd: należy określić powiat wytworzenia odpadów w ramach usług. "
                                               "Wiersz: "),
                                ccPgoPoviat);
                if (!place.poviat)
                    return Fail(QStringLiteral("Błąd: nie znaleziono powiatu wytworzenia odpadów na liście powiatów w "
                                               "wybranym województwie. Wiersz: "),
                                ccPgoPoviat);
                if (Cell(ccPgoCommune).isEmpty())
                    return Fail(QStringLiteral("Błąd: należy określić gminę wytworzenia odpadów w ramach usług. "
                                               "Wiersz: "),
                                ccPgoCommune);
                if (!place.commune)
                    return Fail(QStringLiteral("Błąd: nie znaleziono gminy wytworzenia odpadów na liście gmin w "
                                               "wybranym powiecie. Wiersz: "),
                                ccPgoCommune);
                entry.pgo_voivodship = place.voivodship;
                entry.pgo_poviat = place.poviat;
                entry.pgo_commune = place.commune;
            }
        }
        // The handover to natural persons is origin 15 in the communal layout and 4 in the
        // register one.
        if (origin == (m_communal ? 15 : 4) && !ReadDecree(card, entry))
            return false;
        // For periods before 2015 the holder's two columns are passed over, whatever they contain.
        if (m_year >= 2015) {
            if (!YesNo(m_cols.customOwner, QStringLiteral("Określ posiadacza"), flag))
                return false;
            card.custom_owner = flag;
            if (flag) {
                if (!Limit(m_cols.customOwnerAddress, 255,
                           QStringLiteral("Błąd: zbyt długi adres posiadacza, któremu należy przekazać odpad. "
                                          "Dopuszczalny limit to ")))
                    return false;
                card.custom_owner_address = Cell(m_cols.customOwnerAddress);
            }
        }
        if (!Limit(m_cols.comment, 200, QStringLiteral("Błąd: zbyt długa treść uwag. Limit to ")))
            return false;
        card.comment = Cell(m_cols.comment);
        if (!YesNo(m_cols.printComment, QStringLiteral("Drukuj uwagi"), flag))
            return false;
        card.print_comment = flag;
        if (!YesNo(m_cols.commited, QStringLiteral("Zatwierdzona"), flag))
            return false;
        card.commited = flag;
        return true;
    }

    bool ReadDecree(TKpo &card, TKeoElement &entry)
    {
        const QString method = Cell(m_cols.method).toLower();
        // A card stored without its method comes back without one.
        if (method.isEmpty() && Cell(m_cols.lp).isEmpty())
            return true;
        if (method.isEmpty())
            return Fail(QStringLiteral("Błąd: należy określić metodę odzysku. Wiersz: "), m_cols.method);
        TDecreeList candidates;
        // The year of the period picks the decrees that count: those of type 2 before 2016, those
        // of type 3 after it, and either in 2016 itself. The method's symbol is compared in lower
        // case.
        for (const TDecreePtr &decree : card.wastecode->list_decrees) {
            const bool ofYear = m_year < 2016    ? decree->decree_type == 2
                                : m_year == 2016 ? true
                                                 : decree->decree_type == 3;
            if (ofYear && decree->recycling_method &&
                decree->recycling_method->symbol.text().trimmed().toLower() == method)
                candidates.push_back(decree);
        }
        if (candidates.empty())
            return Fail(QStringLiteral("Błąd: w bieżącym okresie nie można przekazać wprowadzonego kodu odpadu "
                                       "osobom fizycznym do odzysku wprowadzoną metodą. Wiersz: "),
                        m_cols.method);
        // With a single candidate the lp cell is not looked at, even if it holds something else.
        // Just when several decrees share the method does the lp choose between them, and then it
        // has to match one.
        TDecreePtr chosen = candidates.front();
        if (candidates.size() > 1) {
            chosen = nullptr;
            for (const TDecreePtr &decree : candidates)
                if (decree->lp.text().trimmed().toLower() == Cell(m_cols.lp).toLower())
                    chosen = decree;
            if (!chosen)
                return Fail(QStringLiteral("Błąd: w bieżącym okresie nie można przekazać wprowadzonego kodu odpadu "
                                           "osobom fizycznym do odzysku wprowadzoną metodą i wprowadzoną lp. Wiersz: "),
                            m_cols.lp);
        }
        // The method is taken from the decree, so the two cannot disagree on the entry.
        entry.decree = chosen;
        entry.recycling_method = chosen->recycling_method;
        return true;
    }

    // ---------------------------------------------------------------- sheets 2 to 4

    // The card a row of sheets 2 to 4 names; false with the fault.
    bool CardOfRow(const QString &badId, const QString &unknown, TImportedKpo *&card)
    {
        int id = 0;
        if (!WholeNumber(1, id))
            return Fail(badId, 1);
        const auto found = m_byId.find(id);
        if (found == m_byId.end())
            return Fail(unknown, 1);
        // The pointer goes into m_result.cards. It stays good because cards are added while the
        // first sheet is read, and this is called for the later sheets.
        card = &m_result.cards[found->second];
        return true;
    }

    bool ReadCarriers()
    {
        m_reader.SelectSheet(2);
        m_sheet = kCarriersSheet;
        for (int r = 2; m_reader.IsRowHeld(r); ++r) {
            if (BlankRow(r, 17))
                continue;
            m_row = r;
            TImportedKpo *imported = nullptr;
            if (!CardOfRow(QStringLiteral("Błąd: zła wartość w kolumnie \"Identyfikator KPO\" w arkuszu z danymi "
                                          "kontrahentów transportujących. Musi zawierać liczbę całkowitą. Wiersz: "),
                           QStringLiteral("Błąd: identyfikator KPO z listy transportujących nie występuje na liście "
                                          "w pierwszym arkuszu. Wiersz: "),
                           imported))
                return false;
            TKpo &card = *imported->entry->kpo;
            // A carrier belongs to external transport. For a card whose first-sheet row says
            // otherwise the row is refused, not ignored.
            if (card.transport_type != 2)
                return Fail(QStringLiteral("Błąd: wprowadzono zewnętrznego transportującego dla KPO o "
                                           "identyfikatorze. Wiersz: "),
                            1);
            // The contractor's block starts at column 2 here, so the short name stands in 3 and
            // the code in 5, at the kc offsets 1 and 3.
            const QString shortName = Cell(3);
            const QString code = Cell(5);
            if (shortName.isEmpty())
                return Fail(QStringLiteral("Błąd: brak nazwy skróconej kontrahenta transportującego. Wiersz: "), 3);
            if (shortName.size() > 20)
                return Fail(QStringLiteral("Błąd: zbyt długa nazwa skrócona kontrahenta transportującego. Limit to 20 "
                                           "znaków. Wiersz: "),
                            3);
            if (code.size() > 5)
                return Fail(QStringLiteral("Błąd: zbyt długi kod kontrahenta transportującego. Limit to 5 znaków. "
                                           "Wiersz: "),
                            5);
            if (!Limit(17, 50,
                       QStringLiteral("Błąd: zbyt długi numer rejestracyjny kontrahenta transportującego, "
                                      "limit to ")))
                return false;
            TContrahentPtr carrier;
            // Carriers go through the same two steps as the contractors of the first sheet, so a
            // firm that appears on both sheets becomes one contractor.
            if (!Reconcile(shortName, code, 3, true) || !TakeContrahent(2, shortName, code, true, carrier))
                return false;
            // The two lists run side by side: number i belongs to carrier i. Both are extended
            // together, and an empty number is added as well, to keep them level.
            card.carriers.push_back(carrier);
            card.carrier_car_numbers.push_back(Cell(17));
        }
        return true;
    }

    bool ReadParts()
    {
        m_reader.SelectSheet(3);
        m_sheet = kPartsSheet;
        for (int r = 2; m_reader.IsRowHeld(r); ++r) {
            if (BlankRow(r, 7))
                continue;
            m_row = r;
            TImportedKpo *imported = nullptr;
            if (!CardOfRow(QStringLiteral("Błąd: zła wartość w kolumnie \"Identyfikator KPO\" w arkuszu partii. Musi "
                                          "zawierać liczbę całkowitą. Wiersz: "),
                           QStringLiteral("Błąd: identyfikator KPO z listy przekazań miesięcznych nie występuje na "
                                          "liście w pierwszym arkuszu. Wiersz: "),
                           imported))
                return false;
            const TKpoPtr card = imported->entry->kpo;
            // Parts are the single transfers behind a monthly card. Equipment cards (2 and 3) have
            // their lines on the fourth sheet instead.
            if (!card->monthly || card->kpo_origin == 2 || card->kpo_origin == 3)
                return Fail(QStringLiteral("Błąd: wprowadzono partię przekazania miesięcznego dla KPO o "
                                           "identyfikatorze. Wiersz: "),
                            1);
            auto part = std::make_shared<TKpoElement>();
            part->kpo = card;
            QDate date;
            if (!DateCell(2, QStringLiteral("Błąd: niepoprawny format daty partii. Wiersz: "), date))
                return false;
            // An empty cell passes DateCell and is refused here. The card's date is the first of
            // its month, so the year and month are compared and the day is not.
            if (!date.isValid() || date.year() != card->date.date().year() || date.month() != card->date.date().month())
                return Fail(QStringLiteral("Błąd: data partii KPO jest poza miesiącem wybranym na KPO. Wiersz: "), 2);
            part->date = date.startOfDay();
            // The value goes straight into the new part. If the cell is refused the part is
            // dropped, as it joins the card at the end of the loop.
            if (!MassCell(3, true, QStringLiteral("Błąd: brak masy w danych partii. Wiersz: "),
                          QStringLiteral("Błąd: zła wartość w kolumnie z masą w danych partii ("),
                          QStringLiteral("Błąd: masa na partii musi być większa od zera. Wiersz: "), part->mass))
                return false;
            if (card->wastecode->dry_mass &&
                !MassCell(4, false, {}, QStringLiteral("Błąd: zła wartość w kolumnie z suchą masą w danych partii ("),
                          {}, part->dry_mass))
                return false;
            if (!Limit(5, 100, QStringLiteral("Błąd: zbyt długi numer rejestracyjny w danych partii, limit to ")))
                return false;
            part->car_number_name = Cell(5);
            part->car_number = JoinRegistrationNumbers(Cell(5)).left(50);
            // The battery flags are read for parts of a handover of kind 7 and under the same
            // codes as in ReadCard, where a monthly card skips them.
            const bool transfer = imported->entry->type == 7;
            bool flag = false;
            if (transfer && card->wastecode->code.text() == QLatin1String("16 06 01*")) {
                if (!YesNoWith(
                        6,
                        QStringLiteral("Błąd: zła wartość w kolumnie \"Odpad stanowi akumulator\" w danych partii. "
                                       "Dopuszczalne wartości to \"tak\", \"nie\" lub puste. Wiersz: "),
                        flag))
                    return false;
                part->car_battery = flag;
            }
            if (transfer && card->wastecode->battery) {
                if (!YesNoWith(
                        7,
                        QStringLiteral("Błąd: zła wartość w kolumnie \"Bateria od właściciela\" w danych partii. "
                                       "Dopuszczalne wartości to \"tak\", \"nie\" lub puste. Wiersz: "),
                        flag))
                    return false;
                part->battery_from_owner = flag;
            }
            card->elements.push_back(part);
        }
        return true;
    }

    // The parts of the communal layout: a monthly receipt's partial
    // transfers, the batches of a handover; rows of other cards are checked
    // and left.
    bool ReadCommunalParts()
    {
        m_reader.SelectSheet(3);
        m_sheet = kPartsSheet;
        for (int r = 2; m_reader.IsRowHeld(r); ++r) {
            if (BlankRow(r, 10))
                continue;
            m_row = r;
            TImportedKpo *imported = nullptr;
            if (!CardOfRow(QStringLiteral("Błąd: komórka powinna zawierać liczbę całkowitą. Wiersz: "),
                           QStringLiteral("Błąd: nie znaleziono KPO o numerze wskazanym w arkuszu partii przekazań. "
                                          "Wiersz: "),
                           imported))
                return false;
            const TKpoPtr card = imported->entry->kpo;
            const int origin = card->kpo_origin;
            QDate date;
            if (!DateCell(2, QStringLiteral("Błąd: komórka powinna zawierać datę. Wiersz: "), date))
                return false;
            // Just a receipt of origin 5 has dated partial transfers. On rows of other cards the
            // date has to be a proper one if it is filled in, but it is not needed or used.
            if (origin == 5) {
                if (!card->monthly)
                    return Fail(QStringLiteral("Błąd: określono partię przekazań dla KPO bez wpisanego miesiąca. "
                                               "Wiersz: "),
                                1);
                if (!date.isValid() || date.year() != m_year)
                    return Fail(QStringLiteral("Błąd: data przekazania jest spoza aktualnie wybranego roku. Wiersz: "),
                                2);
                if (date.month() != card->date.date().month())
                    return Fail(QStringLiteral("Błąd: data przekazania jest spoza miesiąca KPO. Wiersz: "), 2);
            }
            double mass = 0, dry = 0;
            // On a receipt of origin 5 the setting decides about zeros, and a batch of a handover
            // (6 or 15) has to be above zero. Rows of other cards may have any proper mass, since
            // nothing is made from them.
            const bool zeroAllowed = origin == 5 ? m_zeroMass : !(origin == 6 || origin == 15);
            if (!MassCellOf(3, true, zeroAllowed,
                            QStringLiteral("Błąd: masa przekazania nie może być równa zero. Wiersz: "),
                            QStringLiteral("Błąd: zła wartość w kolumnie z masą przekazania ("),
                            QStringLiteral("Błąd: masa przekazania nie może być równa zero. Wiersz: "), mass) ||
                !MassCell(4, false, {}, QStringLiteral("Błąd: zła wartość w kolumnie z suchą masą przekazania ("), {},
                          dry))
                return false;
            const TWasteCode &code = *card->wastecode;
            // The cell is checked for each row, but a dry mass is kept only for a code that has
            // one. The card's own dry mass follows the same rule, so CheckSums compares like with
            // like.
            if (!code.dry_mass)
                dry = 0;
            bool carBattery = false, fromOwner = false;
            if (!YesNoWith(9, QStringLiteral("Błąd: komórka powinna zawierać \"tak\", \"nie\" lub być pusta. Wiersz: "),
                           carBattery) ||
                !YesNoWith(10,
                           QStringLiteral("Błąd: komórka powinna zawierać \"tak\", \"nie\" lub być pusta. Wiersz: "),
                           fromOwner))
                return false;
            if (origin == 5) {
                if (!Limit(5, 100,
                           QStringLiteral("Błąd: zbyt długi numer rejestracyjny w danych przekazania, limit to ")))
                    return false;
                auto part = std::make_shared<TKpoElement>();
                part->kpo = card;
                part->date = date.startOfDay();
                part->mass = mass;
                part->dry_mass = dry;
                part->car_number_name = Cell(5);
                part->car_number = JoinRegistrationNumbers(Cell(5)).left(50);
                card->elements.push_back(part);
            } else if (origin == 6 || origin == 15) {
                // A handover's batches hang on the entry and not on the card, and their number is
                // what this column holds.
                if (!Limit(6, 30, QStringLiteral("Błąd: zbyt długa nazwa partii przekazania, limit to ")))
                    return false;
                const int property =
                    int(QStringList{QStringLiteral("zamieszkałe"), QStringLiteral("niezamieszkałe")}.indexOf(
                        Cell(7).toLower()));
                if (property < 0)
                    return Fail(QStringLiteral("Błąd: zła wartość w kolumnie \"nieruchomości\" w partii przekazania. "
                                               "Wiersz: "),
                                7);
                // The area is demanded for this one code. For the others the cell may hold
                // anything and 0 is stored.
                const bool mixed = code.code.text() == QLatin1String("20 03 01");
                const int area =
                    int(QStringList{QStringLiteral("miejski"), QStringLiteral("wiejski")}.indexOf(Cell(8).toLower()));
                if (mixed && area < 0)
                    return Fail(QStringLiteral("Błąd: zła wartość w kolumnie \"teren\" w partii przekazania. Wiersz: "),
                                8);
                auto batch = std::make_shared<TCommunalElement>();
                batch->keo_element = imported->entry;
                batch->mass = mass;
                batch->dry_mass = dry;
                batch->part_nr = Cell(6);
                batch->commune_kind = property;
                batch->commune_type = mixed ? area : 0;
                batch->method_type = 255;
                batch->manage_type = 255;
                // The flag counts just where the code allows it: a "tak" beside another waste code
                // is accepted and stored as no.
                batch->car_battery = code.code.text() == QLatin1String("16 06 01*") && carBattery;
                batch->battery_from_owner = code.battery && fromOwner;
                imported->entry->communal_elements.push_back(batch);
            }
        }
        return true;
    }

    bool ReadZseie()
    {
        m_reader.SelectSheet(4);
        m_sheet = kZseieSheet;
        for (int r = 2; m_reader.IsRowHeld(r); ++r) {
            if (BlankRow(r, 5))
                continue;
            m_row = r;
            TImportedKpo *imported = nullptr;
            if (!CardOfRow(QStringLiteral("Błąd: zła wartość w kolumnie Identyfikator KPO w arkuszu ZSEiE. Musi "
                                          "zawierać liczbę całkowitą. Wiersz: "),
                           QStringLiteral("Błąd: identyfikator KPO z listy ZSEiE nie występuje na liście w pierwszym "
                                          "arkuszu. Wiersz: "),
                           imported))
                return false;
            // Lines of equipment are accepted only for cards whose kind on the first sheet is one
            // of equipment.
            if (!imported->entry->kpo->zseie)
                return Fail(QStringLiteral("Błąd: wprowadzono ZSEiE dla KPO o identyfikatorze. Wiersz: "), 1);
            // Both sides are compared without their blanks, so a symbol typed with other spacing
            // is still found.
            const QString symbol = NoBlanks(Cell(2));
            TZseiePtr group;
            // Groups of type 0 count at level 1 in any year. Those of type 1 are accepted for
            // periods from 2018 on, at any level.
            for (const TZseiePtr &known : CachedZseieList())
                if (((known->level == 1 && known->zseie_type == 0) || (m_year > 2017 && known->zseie_type == 1)) &&
                    NoBlanks(known->FullSymbol()) == symbol) {
                    group = known;
                    break;
                }
            if (!group)
                return Fail(QStringLiteral("Błąd: zła wartość w kolumnie z Grupa i rodzaj ZSEiE (") + Cell(2) +
                                QStringLiteral("). Wiersz: "),
                            2);
            auto line = std::make_shared<TZseieElement>();
            line->zseie = group;
            if (!MassCell(3, true, QStringLiteral("Błąd: brak masy w danych ZSEiE. Wiersz: "),
                          QStringLiteral("Błąd: zła wartość w kolumnie z masą w danych ZSEiE ("),
                          QStringLiteral("Błąd: zła wartość w kolumnie z masą w danych ZSEiE (0). Wiersz: "),
                          line->mass))
                return false;
            // The place in the list is the stored type, the reverse of what the export writes. An
            // empty cell is refused.
            const int kind =
                QStringList{kZseieOrigins[0].toLower(), kZseieOrigins[1].toLower()}.indexOf(Cell(4).toLower());
            if (kind < 0)
                return Fail(QStringLiteral("Błąd: zła wartość w kolumnie pochodzenie ZSEiE. Wiersz: "), 4);
            line->zseie_type = kind;
            imported->entry->zseie_elements.push_back(line);
        }
        return true;
    }

    bool CheckSums()
    {
        // The reading methods left the name of the last sheet here, while the faults below concern
        // the cards' own rows. The row is set for each card in the loop for the same reason.
        m_sheet = kCardsSheet;
        for (const TImportedKpo &imported : m_result.cards) {
            const TKpo &card = *imported.entry->kpo;
            m_row = imported.row;
            const QString id = QString::number(imported.sheetId);
            const int origin = card.kpo_origin;
            const bool batches = origin == 6 || origin == 15;
            // A monthly card stored without its parts keeps its own mass.
            const bool parts = !card.elements.empty() || !imported.entry->communal_elements.empty();
            // A monthly card is compared when the sheet gave it parts. A handover with batches (6
            // or 15) is compared in any case: without a single batch the sum is 0, and a card with
            // a mass is refused.
            if ((card.monthly && parts && (origin == 0 || origin == 1 || origin == 4 || origin == 5)) || batches) {
                double mass = 0, dry = 0;
                // Both lists are added up, though a card fills just one of them: partial transfers
                // go to elements, batches of a handover to communal_elements. Parts of 4 and 6
                // agree with a card of 10.
                for (const TKpoElementPtr &part : card.elements) {
                    mass += part->mass;
                    dry += part->dry_mass;
                }
                for (const TCommunalElementPtr &batch : imported.entry->communal_elements) {
                    mass += batch->mass;
                    dry += batch->dry_mass;
                }
                if (!SameMass(mass, card.mass))
                    return Fail(QStringLiteral("Błąd: dla KPO o identyfikatorze ") + id +
                                    QStringLiteral(" masa na KPO nie zgadza się z sumą mas wprowadzonych przekazań. "
                                                   "Wiersz: "),
                                m_cols.mass);
                if (!SameMass(dry, card.dry_mass))
                    return Fail(QStringLiteral("Błąd: dla KPO o identyfikatorze ") + id +
                                    QStringLiteral(" sucha masa na KPO nie zgadza się z sumą suchej masy wprowadzonych "
                                                   "przekazań. Wiersz: "),
                                m_cols.dryMass);
            }
            // Equipment cards are checked whether monthly or not, and one without lines has a sum
            // of 0. Their lines have no dry mass to compare.
            if (card.zseie) {
                double mass = 0;
                for (const TZseieElementPtr &line : imported.entry->zseie_elements)
                    mass += line->mass;
                if (!SameMass(mass, card.mass))
                    return Fail(QStringLiteral("Błąd: dla KPO o identyfikatorze ") + id +
                                    QStringLiteral(" masa na KPO nie zgadza się z sumą wprowadzonych mas ZSEiE. "
                                                   "Wiersz: "),
                                m_cols.mass);
            }
        }
        return true;
    }

    TSpreadsheetReader &m_reader;
    TKpoSheetImport &m_result;
    // Has to stay before m_cols: members are initialised in the order of their declaration, and
    // m_cols is chosen by this flag.
    bool m_communal;
    TLayoutColumns m_cols;
    TPeriodPtr m_period;
    int m_year = 0;
    bool m_zeroMass = false;
    // The name is for messages only; which sheet is read depends on the last call of SelectSheet,
    // so the two are set together.
    QString m_sheet;
    int m_row = 0;
    QString m_fault;
    // From the id typed in the sheet to the place of its card in m_result.cards. It also serves to
    // refuse an id used twice.
    std::map<int, std::size_t> m_byId;
};

// What makes two cards the same card: kind, number, day, month and
// contractor.
QString CardKey(const TKpo &card, const QString &contrahent)
{
    // The month is added just for monthly cards, so a monthly card dated the first differs from a
    // single card of that day. The contractor is given by its short name, because one made by this
    // import has no id yet that could be compared.
    return QString::number(card.kpo_origin) + QLatin1Char('|') + card.number.text() + QLatin1Char('|') +
           card.date.date().toString(Qt::ISODate) + QLatin1Char('|') + (card.monthly ? card.month.text() : QString()) +
           QLatin1Char('|') + contrahent;
}

} // namespace

QString ReadKpoListSheet(TSpreadsheetReader &reader, TKpoSheetImport &result, int layout)
{
    SLOWDOWN_PROBE("ReadKpoListSheet");
    // Starts from an empty import, whatever the caller passed in. An empty text as the result
    // means success; result is then ready for the duplicate check and the store.
    result = TKpoSheetImport();
    const QString fault = TKpoSheetRun(reader, result, layout).Run();
    // Needed because the run may already have put departments on cached contractors before it met
    // the fault. Left there, a later import would find them and take them for known ones.
    if (!fault.isEmpty())
        DiscardKpoSheetImport(result);
    return fault;
}

// Departments that are not stored have no id above 0, and that is how they are told from the
// contractor's own. They have to be taken off before the import is emptied, as the list of
// contractors concerned goes with it.
void DiscardKpoSheetImport(TKpoSheetImport &import)
{
    // The stored contractors are the program's cached beans: the departments
    // the workbook gave them leave with it.
    for (const TContrahentPtr &contrahent : import.grownContrahents)
        std::erase_if(contrahent->departments, [](const TContrahentDepPtr &department) { return department->Id <= 0; });
    import = TKpoSheetImport();
}

std::vector<bool> DuplicateImportedKpos(const TKpoSheetImport &import)
{
    // The answer runs side by side with import.cards. It relies on the cached list of cards, which
    // the reading of the sheet refreshed.
    QSet<QString> seen;
    for (const TKpoPtr &stored : CachedList<TKpo>(clkKpos))
        if (!stored->Deleted)
            seen.insert(CardKey(*stored, stored->contrahent_short_name.text()));
    std::vector<bool> duplicate;
    for (const TImportedKpo &imported : import.cards) {
        const TKpo &card = *imported.entry->kpo;
        const QString key = CardKey(card, card.contrahent ? card.contrahent->short_name.text() : QString());
        // The key is looked up before it is added, so the first of several equal cards in the
        // sheet is not a duplicate and the later ones are: three equal cards give no, yes, yes, or
        // three times yes if the card is already stored.
        duplicate.push_back(seen.contains(key));
        seen.insert(key);
    }
    return duplicate;
}

QStringList DuplicateImportedKpoNumbers(const TKpoSheetImport &import)
{
    const std::vector<bool> duplicate = DuplicateImportedKpos(import);
    QStringList numbers;
    for (std::size_t i = 0; i < duplicate.size(); ++i) {
        const QString number = import.cards[i].entry->kpo->number.text();
        // Each number is listed once, however many cards share it. A card without a number puts an
        // empty text in the list, for which the caller finds its own wording.
        if (duplicate[i] && !numbers.contains(number))
            numbers << number;
    }
    return numbers;
}

QString StoreKpoSheetImport(TKpoSheetImport &import, bool skipDuplicates, const QString &fileLabel)
{
    SLOWDOWN_PROBE("StoreKpoSheetImport");
    const std::vector<bool> duplicate = DuplicateImportedKpos(import);
    // Refused before anything is written. The import is left as it was, so the caller still has to
    // discard it or store it with the duplicates skipped.
    if (!skipDuplicates && std::find(duplicate.begin(), duplicate.end(), true) != duplicate.end())
        throw EAppError(DuplicateImportedKpoNumbers(import)
                            .join(QStringLiteral(", "))
                            .prepend(QStringLiteral("Arkusz nie został zapisany: powtarzają się karty o numerach ")));
    // These are pointers into import.cards, so that vector must not change until the write is
    // over.
    std::vector<TImportedKpo *> kept;
    for (std::size_t i = 0; i < import.cards.size(); ++i)
        if (!duplicate[i])
            kept.push_back(&import.cards[i]);
    // Only the contractors a kept card names are stored.
    TContrahentList contrahents;
    for (const TContrahentPtr &made : import.newContrahents) {
        bool used = false;
        for (const TImportedKpo *imported : kept) {
            const TKpo &card = *imported->entry->kpo;
            // The pointers are compared, not the names: rows that name the same new contractor
            // share one object. A contractor may be used as a carrier alone, so the carriers are
            // searched too.
            used = used || card.contrahent == made ||
                   std::find(card.carriers.begin(), card.carriers.end(), made) != card.carriers.end();
        }
        if (used)
            contrahents.push_back(made);
    }
    // New register cards are numbered first, one per waste code, and stored
    // in the import's write.
    std::map<int, TKeoPtr> madeCards;
    const TDepartmentPtr department = WorkingContext().CurrentDepartment;
    for (TImportedKpo *imported : kept)
        if (imported->needsNewCard) {
            const TWasteCodePtr &code = imported->entry->kpo->wastecode;
            // The map makes an empty place on the first use of a code and this is a reference to
            // it, so the number is taken once and further cards with the same code share the new
            // register card.
            TKeoPtr &card = madeCards[code->Id];
            if (!card)
                card = NumberedKeoCardForDepartment(code, department);
            // Set before the write, so that the entry already points at its register card when
            // both are stored.
            imported->entry->keo = card;
        }
    // The order inside matters: entries and their cards refer to contractors, departments and
    // register cards, so those are stored first. All of it runs in one transaction, so a failure
    // in the last entry leaves no contractors behind.
    const auto write = [&] {
        TContrahentDB contrahentDb;
        for (const TContrahentPtr &contrahent : contrahents)
            contrahentDb.StoreContrahent(contrahent);
        // The contractor itself is stored already; just its departments without an id are written.
        for (const TContrahentPtr &contrahent : import.grownContrahents)
            for (const TContrahentDepPtr &added : contrahent->departments)
                if (added->Id <= 0)
                    contrahentDb.StoreContrahentDepartment(added);
        for (const auto &[code, card] : madeCards)
            KeoDBInstance()->StoreKeo(card);
        for (TImportedKpo *imported : kept)
            DataDao()->StoreKeoElement(imported->entry);
    };
    try {
        RunInWriteTransaction(write);
    } catch (...) {
        // Whatever the error, the departments are taken off the cached contractors, and the error
        // goes on to the caller. The import is empty after this, so a second try has to read the
        // workbook again.
        DiscardKpoSheetImport(import);
        throw;
    }
    // The cached lists are changed only after the transaction has succeeded, so they do not show
    // records that were rolled back. The new register cards are appended, while contractors and
    // cards are read anew.
    for (const auto &[code, card] : madeCards)
        AppendBean(CachedList<TKeo>(clkKeoCards), card);
    if (!contrahents.empty())
        ReloadCachedList(clkContrahents);
    ReloadCachedList(clkKpos);
    QString report = QStringLiteral("Dodano %1 KPO").arg(kept.size());
    // Polish needs another form of the noun for one contractor than for several, hence the two
    // cases. With none the part is left out.
    if (contrahents.size() == 1)
        report += QStringLiteral(", dodano 1 kontrahenta");
    else if (contrahents.size() > 1)
        report += QStringLiteral(", dodano %1 kontrahentów").arg(contrahents.size());
    if (!madeCards.empty())
        report += QStringLiteral(", dodano %1 KEO").arg(madeCards.size());
    // What was not kept are the duplicates. With 5 cards read and 2 of them known, the report says
    // that 3 were added and 2 passed over.
    const std::size_t skipped = import.cards.size() - kept.size();
    if (skipped > 0)
        report += QStringLiteral(", pominięto %1 KPO już zapisanych lub powtórzonych").arg(skipped);
    // The name of the file is wrapped in a tag, so the text is meant for a display that
    // understands it, such as the message box of ImportKpoListFromXls.
    return report + QStringLiteral(" z pliku ") + WrapInSelTag(fileLabel) + QLatin1Char('.');
}

void ImportKpoListFromXls(const QString &fileName, int layout)
{
    TMainServices &services = MainServices();
    // An unknown layout ends the import quietly, before the file is opened.
    if (layout != kKpoSheetRegister && layout != kKpoSheetCommunal)
        return;
    // Errors in opening the file are not caught here and reach the caller.
    const std::unique_ptr<TSpreadsheetReader> reader = OpenSpreadsheet(fileName);
    TKpoSheetImport import;
    // After a fault there is nothing to clean up, as ReadKpoListSheet has already emptied the
    // import.
    if (const QString fault = ReadKpoListSheet(*reader, import, layout); !fault.isEmpty()) {
        services.ShowInfo(fault);
        return;
    }
    // A card stored already (a workbook imported twice) or repeated in the
    // sheet is passed over or the import is given up, as the user chooses.
    const QStringList duplicates = DuplicateImportedKpoNumbers(import);
    if (!duplicates.isEmpty()) {
        QStringList tagged;
        // A card without a number would give an empty entry in the list shown to the user, so it
        // gets a text of its own.
        for (const QString &number : duplicates)
            tagged << WrapInSelTag(number.isEmpty() ? QStringLiteral("(bez numeru)") : number);
        // Any answer but yes gives up the whole import, and closing the question counts as that
        // too if it returns another value.
        if (services.AskYesNo(QStringLiteral("Plik wczytany poprawnie, ale karty o numerach ") +
                              tagged.join(QStringLiteral(", ")) +
                              QStringLiteral(" są już zapisane lub powtarzają się w arkuszu. Czy pominąć je i zapisać "
                                             "pozostałe KPO? Wybierz „Nie”, aby nie zapisywać niczego.")) != mrYes) {
            // Giving up still has to take the workbook's new departments off the cached
            // contractors.
            DiscardKpoSheetImport(import);
            return;
        }
    }
    // Duplicates may be skipped here without asking: either there were none or the user has just
    // agreed to leave them out.
    services.ShowInfo(StoreKpoSheetImport(import, true, fileName));
}
