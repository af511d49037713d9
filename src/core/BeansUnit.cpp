/*
 * Gives the program's records their derived behaviour: display texts, sort comparers,
 * year-dependent waste-code rules and the links between register cards and their entries.
 * Waste-code rules turn a period into a year with PeriodYear() and choose by year ranges; decrees
 * are marked for the year first, then sorted, then counted, because the sort key contains the
 * mark. A card owns its entries, while an entry points back weakly and takes a strong hold, a copy
 * or an id when it outlives that link. The state shared between calls is the installed decree
 * marker and the current period of the working context.
 */
#include "BeansUnit.h"

#include "BeansUtils.h"
#include "DataUnit.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"
#include "Utf8Text.h"

#include <QCollator>
#include <QLocale>
#include <cmath>
#include <tuple>

namespace {
const QString CR = QStringLiteral("\r");
const QString LF = QStringLiteral("\n");
const QString CRLF = QStringLiteral("\r\n");

int DoubleSign(double value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// The text is taken by value, so the caller's string keeps its blanks. Only the plain space goes;
// tabs and non-breaking spaces stay.
QString WithoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' '));
}

bool HasText(const QString &text)
{
    return !text.trimmed().isEmpty();
}

// Street, house number and "/" flat number when there is one, CRLF, postal code and city.
QString TwoLineAddress(const QString &street, const QString &houseNr, const QString &flatNr, const QString &postalCode,
                       const QString &city)
{
    QString text = street + QLatin1Char(' ') + houseNr;
    if (HasText(flatNr))
        text += QLatin1Char('/') + flatNr;
    return text + CRLF + postalCode + QLatin1Char(' ') + city;
}

// A difference of two date-times in whole days, truncated towards zero (as
// the old date arithmetic did: two moments less than a day apart are equal).
int WholeDaysBetween(const QDateTime &a, const QDateTime &b)
{
    // Positive when a is the later one: 36 hours after b is 1.5 days and gives 1, 36 hours before
    // gives -1. msecsTo() returns 0 when either date-time is invalid, so such a pair compares as
    // equal.
    const double days = double(b.msecsTo(a)) / 86400000.0;
    return int(std::trunc(days));
}

// A static inside the function is built at the first call, so the marker exists whenever it is
// asked for, whatever the order in which other statics start. Returning a reference lets
// SetDecreeMarker() replace the same object that CountVisibleRdDecrees() calls.
TDecreeMarker &DecreeMarker()
{
    static TDecreeMarker marker;
    return marker;
}
} // namespace

// ================================================================ period rules

int PeriodYear(const TPeriod &period)
{
    // A name that is not a plain whole number gives 0. Callers that test "year <= ..." then treat
    // the period as belonging to their oldest range, while those that test closed ranges fall to
    // their last result.
    return period.period_name.text().trimmed().toInt();
}

// Index of the year range, 0 to 4. The last value takes in everything outside 2008-2019, so 2007
// and an unreadable name (year 0) share 4 with 2020 and later.
int PeriodEra(const TPeriod &period)
{
    const int year = PeriodYear(period);
    if (year >= 2008 && year <= 2010)
        return 0;
    if (year >= 2011 && year <= 2014)
        return 1;
    if (year >= 2015 && year <= 2018)
        return 2;
    if (year == 2019)
        return 3;
    return 4;
}

// A coarser split than PeriodEra(): 2013 and later years share 2 with years before 2008. The two
// indexes are not interchangeable, as 2015 gives 2 in both but 2013 gives 1 there and 2 here.
int PeriodEraShort(const TPeriod &period)
{
    const int year = PeriodYear(period);
    if (year >= 2008 && year <= 2010)
        return 0;
    if (year >= 2011 && year <= 2012)
        return 1;
    return 2;
}

// Here 2 means "outside 2009-2026", and IsPeriodYearInRange() relies on exactly that. Moving
// either end of the ranges therefore also changes which periods count as in range.
int PeriodReportScheme(const TPeriod &period)
{
    const int year = PeriodYear(period);
    if (year >= 2009 && year <= 2012)
        return 0;
    if (year >= 2013 && year <= 2026)
        return 1;
    return 2;
}

bool IsPeriod2012(const TPeriod &period)
{
    return period.period_name == QStringLiteral("2012");
}

bool IsPeriodYearInRange(const TPeriod &period)
{
    return PeriodReportScheme(period) != 2;
}

// ================================================================ captions

QString BdoKpoStatusCaption(int status)
{
    // The status number is the index into this array, so the order of the captions is fixed. A
    // caption added at the end also needs the upper bound in the check below raised.
    static const char *const captions[] = {"Papierowa",
                                           "Planowana",
                                           "Zatwierdzona",
                                           "Wycofana",
                                           "Potwierdzenie transportu",
                                           "Potwierdzenie wygenerowane",
                                           "Odrzucona",
                                           "Zrealizowane przejęcie"};
    if (status < 0 || status > 7)
        return {};
    return S(captions[status]);
}

QString EntryStatusCodeCaption(int status)
{
    static const char *const captions[] = {"NS - synchronizacja jeszcze nie obsługiwana",
                                           "DW - do wysłania do BDO (nowy wpis)",
                                           "BDO - wpis w BDO",
                                           "BD - błąd dodawania do BDO",
                                           "BA - błąd aktualizacji w BDO",
                                           "BU - błąd usuwania w BDO",
                                           "DU - pobrany z BDO, dane do uzupełnienia",
                                           "DM - wpis lokalny do modyfikacji",
                                           "DA - do aktualizacji w BDO (zmiana lokalna)"};
    // Status 10 stands apart from the table, whose indexes end at 8. It has to be tested before
    // the range check, which would return an empty text for it; 9 has no caption and does end up
    // empty.
    if (status == 10)
        return S("BO - brak odpowiedzi BDO na dodanie (do sprawdzenia)");
    if (status < 0 || status > 8)
        return {};
    return S(captions[status]);
}

// ================================================================ dictionaries and register

QString TCommune::GetDisplayName() const
{
    static const char *const kinds[] = {" (miejska)", " (wiejska)", " (miejsko-wiejska)", " (miasto)",
                                        " (obszar wiejski)"};
    // Kinds count from 1 and the array from 0, so kind 3 takes kinds[2], " (miejsko-wiejska)". The
    // captions carry their own leading blank. Any other kind shows the bare name.
    if (kind >= 1 && kind <= 5)
        return name + S(kinds[kind - 1]);
    return name;
}

// ================================================================ companies and contractors

QString TCompany::GetDescription() const
{
    // Lines are parted by a lone CR here, unlike the CRLF in AddressBlock(), so the two texts
    // cannot be split by the same separator.
    return longname + CR + postal_code + QLatin1Char(' ') + city + CR + street + QLatin1Char(' ') + house_nr +
           QLatin1Char(' ') + flat_nr;
}

namespace {

// Whether a value shows anything: blanks alone do not (trimmed().isEmpty()
// without the copy).
bool ShowsText(const QString &value)
{
    // Stops at the first visible character, so a filled value usually costs one step; only an
    // empty or all-blank value is read to its end.
    for (const QChar c : value)
        if (!c.isSpace())
            return true;
    return false;
}

// Room for a label, its gap and ": " before a value.
constexpr qsizetype kLookupLabelRoom = 10;

// A label and its value ("BDO: 000012345") after what went before, with a
// blank after the colon; a label with nothing to show is left out. Appended in
// place, into room reserved by the caller: a search box makes the texts of all
// the company's contractors at each showing of an editor.
void AppendLookupPart(QString &text, QLatin1StringView gap, QLatin1StringView label, const QString &value)
{
    SLOWDOWN_PROBE("AppendLookupPart");
    if (!ShowsText(value))
        return;
    text.append(gap).append(label).append(QLatin1StringView(": ")).append(value);
}

// A name followed by its BDO number and address parts, "   " between them.
QString DepartmentLookupText(const QString &name, const QString &bdoNumber, const QString &address)
{
    QString text;
    // Each of the two parts may add up to 10 characters before its value: "   Adres: " takes
    // exactly 10 and "   BDO: " takes 8. A longer label or gap would still give the right text,
    // but could cost a second allocation unless kLookupLabelRoom grows too.
    text.reserve(name.size() + bdoNumber.size() + address.size() + 2 * kLookupLabelRoom);
    text += name;
    AppendLookupPart(text, QLatin1StringView("   "), QLatin1StringView("BDO"), bdoNumber);
    AppendLookupPart(text, QLatin1StringView("   "), QLatin1StringView("Adres"), address);
    return text;
}

} // namespace

QString TDepartment::GetLookupText() const
{
    // The address comes from AddressBlock(), so this lookup text contains a CRLF before the postal
    // code; TContrahent::GetLookupText() uses the one-line form instead.
    return DepartmentLookupText(name, bdo_number, AddressBlock());
}

QString TCompany::AddressBlock() const
{
    return TwoLineAddress(street, house_nr, flat_nr, postal_code, city);
}

QString TDepartment::AddressBlock() const
{
    return TwoLineAddress(street, house_nr, flat_nr, postal_code, city);
}

QString TContrahentDep::GetDisplayName() const
{
    // left(4) gives the whole number when it has fewer than four characters; with no number the
    // text starts with the blank.
    return bdo_number.text().left(4) + QLatin1Char(' ') + name;
}

QString TContrahentDep::GetLookupText() const
{
    return DepartmentLookupText(name, bdo_number, AddressBlock());
}

QString TContrahentDep::AddressBlock() const
{
    return TwoLineAddress(street, house_nr, flat_nr, postal_code, city);
}

QString TContrahent::GetDescription() const
{
    // Kind 2 keeps its address as one free text in foreign_address, so the separate street, postal
    // code and city fields are not used for it. AddressBlock() makes the same distinction.
    if (kind == 2)
        return longname + LF + foreign_address;
    return longname + CR + postal_code + QLatin1Char(' ') + city + CR + street + QLatin1Char(' ') + house_nr +
           QLatin1Char(' ') + flat_nr;
}

QString TContrahent::GetLookupText() const
{
    SLOWDOWN_PROBE("TContrahent::GetLookupText");
    // The tax number for firms, the address for a person.
    QLatin1StringView secondLabel;
    // Declared outside the branches because second may point at it until the text is built. For a
    // tax number, second points straight into the record and nothing is copied.
    QString address;
    const QString *second = nullptr;
    // Any kind other than 0, 1 and 2 leaves second null, and the text then holds just the short
    // name and the BDO number.
    if (kind == 0 || kind == 2) {
        secondLabel = QLatin1StringView("NIP");
        second = &nip.text();
    } else if (kind == 1) {
        address = AddressLine();
        secondLabel = QLatin1StringView("Adres");
        second = &address;
    }
    QString text;
    text.reserve(short_name.size() + bdo_number.size() + (second ? second->size() : 0) + 2 * kLookupLabelRoom);
    text += short_name.text();
    AppendLookupPart(text, QLatin1StringView(" "), QLatin1StringView("BDO"), bdo_number);
    if (second)
        AppendLookupPart(text, QLatin1StringView(" "), secondLabel, *second);
    return text;
}

QString TContrahent::AddressBlock() const
{
    if (kind == 2)
        return foreign_address;
    return TwoLineAddress(street, house_nr, flat_nr, postal_code, city);
}

QString TContrahent::AddressLine() const
{
    // Everything goes on one line and the flat number follows a blank, not the "/" of
    // TwoLineAddress(): street "Polna", house 5, flat 2 gives "Polna 5 2" here and "Polna 5/2"
    // there.
    QString text = street + QLatin1Char(' ') + house_nr;
    if (HasText(flat_nr))
        text += QLatin1Char(' ') + flat_nr;
    return text + QLatin1Char(' ') + postal_code + QLatin1Char(' ') + city;
}

int TPerson::Compare(const TPerson &a, const TPerson &b)
{
    // One collator is kept per thread: building it for each comparison of a sort would be slow,
    // and a QCollator is not meant to be used from several threads at once. Polish rules place "ł"
    // between "l" and "m", which a comparison by character code would not do.
    thread_local QCollator collator = [] {
        QCollator c(QLocale(QLocale::Polish, QLocale::Poland));
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    return collator.compare(a.name.text() + a.surname.text(), b.name.text() + b.surname.text());
}

int TPlantType::Compare(const TPlantType &a, const TPlantType &b)
{
    // Equality is tested first so that two records named "inna" give 0; without it each would
    // claim to come after the other and the sort would have no consistent order.
    if (a.name == b.name)
        return 0;
    const QString other = QStringLiteral("inna");
    // "inna" goes behind all other names, even "żuraw". The match is exact, so "Inna" with a
    // capital is sorted like an ordinary name.
    if (a.name == other)
        return 1;
    if (b.name == other)
        return -1;
    return CompareTextNoCase(a.name, b.name);
}

QString TCommuneInfo::GetDisplayName() const
{
    return commune ? commune->GetDisplayName() : QString();
}

QString TCommuneInfo::OwnerAddressBlock() const
{
    return TwoLineAddress(street, house_nr, flat_nr, postal_code, city);
}

// Picks which of the owner data settings applies to a transfer card. The card type selects the
// group and flag selects within it; types not listed give 0. For type 13 with flag 1 and a psz
// setting of 2, the year 2014 gives 0 and 2015 gives 2.
int TCommuneInfo::OwnerDataTypeForKpoType(int kpoType, int flag, int year) const
{
    switch (kpoType) {
    case 5:
    case 14:
        return com_rec_kpo_owner_d_type;
    case 6:
    case 13:
    case 15:
        // Only flag 0 takes the com setting; every other value goes on to the psz setting and its
        // year limit.
        if (flag == 0)
            return com_given_kpo_owner_d_type;
        // "dane firmy i gminy" came with the 2015 forms.
        if (psz_given_kpo_owner_d_type == 2 && year <= 2014)
            return 0;
        return psz_given_kpo_owner_d_type;
    case 7:
        return flag == 1 ? 0 : community_kpo_owner_d_type;
    default:
        return 0;
    }
}

// ================================================================ BDO addresses

namespace {
// The value after a label: from two characters past the label's end (": ")
// to two characters before the next label (", "). Empty when either label is
// missing.
QString LabelledPart(const QString &address, const QStringList &labels, const QStringList &nextLabels)
{
    // Traced on "Powiat: krakowski, Gmina: Skawina" with the labels "Powiat" and "Gmina": the
    // first label is at 0 and 6 long, so start is 8; the next label is at 19, so end is 17, and
    // the 9 characters between are "krakowski".
    qsizetype start = -1;
    // Labels are tried in the order of the list, not in the order they stand in the address; the
    // first one found anywhere decides.
    for (const QString &label : labels) {
        const qsizetype at = address.indexOf(label);
        if (at >= 0) {
            start = at + label.size() + 2;
            break;
        }
    }
    if (start < 0)
        return {};
    qsizetype end = -1;
    for (const QString &label : nextLabels) {
        // The search begins at start, so an occurrence of the next label earlier in the address
        // cannot end the value before it begins.
        const qsizetype at = address.indexOf(label, start);
        if (at >= 0) {
            end = at - 2;
            break;
        }
    }
    // Covers a missing next label (end is still -1) and labels too close together. Without it
    // mid() could get the length -1, which means "up to the end of the text".
    if (end < start)
        return {};
    return address.mid(start, end - start);
}

QStringList CityLabels()
{
    // Both spellings, with and without Polish letters, are accepted. City() uses the list to find
    // where its value starts and Commune() to find where its value ends, so a new spelling added
    // here serves both.
    return {S("Miejscowość"), QStringLiteral("Miejscowosc")};
}
} // namespace

QString TBdoAddressParts::Voivodship(const QString &address)
{
    return LabelledPart(address, {S("Województwo")}, {QStringLiteral("Powiat")});
}

QString TBdoAddressParts::Poviat(const QString &address)
{
    return LabelledPart(address, {QStringLiteral("Powiat")}, {QStringLiteral("Gmina")});
}

QString TBdoAddressParts::Commune(const QString &address)
{
    // indexOf() respects case, so the label "Gmina" is not confused with the lower-case word in
    // "(gmina wiejska)", which belongs to the value and is cut off afterwards.
    QString commune = LabelledPart(address, {QStringLiteral("Gmina")}, CityLabels());
    const qsizetype mark = commune.indexOf(QStringLiteral("(gmina wiejska)"));
    if (mark >= 0)
        commune.truncate(mark);
    return commune;
}

QString TBdoAddressParts::City(const QString &address)
{
    return LabelledPart(address, CityLabels(), {QStringLiteral("Ulica")});
}

QString TBdoAddressParts::Street(const QString &address, const QString &buildingNumber, const QString &localNumber)
{
    QString street = LabelledPart(address, {QStringLiteral("Ulica")}, {QStringLiteral("Kod pocztowy")});
    // Builds the number as it is looked for in the street text: building "12" and local "3" give
    // "12/3", building "12" alone gives "12".
    QString house = buildingNumber;
    if (!localNumber.isEmpty())
        house += QLatin1Char('/') + localNumber;
    house = house.trimmed();
    // An empty text is found at position 0 of any string, so without this return a missing house
    // number would cut the whole street away.
    if (house.isEmpty())
        return street;
    // A street that does not hold the house number stays whole.
    const qsizetype at = street.indexOf(house);
    if (at >= 0)
        street.truncate(at);
    return street;
}

QString TBdoRegisteredBean::GetDisplayName() const
{
    return HasText(name) ? name : registration_number;
}

// ================================================================ catalogues

namespace {
QString MethodLookupText(const QString &symbol, QString comboHtml)
{
    const QString indent = QStringLiteral("<IND x=\"35\">");
    const qsizetype at = comboHtml.indexOf(indent);
    // Only the first indent mark is taken out; any other markup in the text stays for the control
    // that shows it.
    if (at >= 0)
        comboHtml.remove(at, indent.size());
    return symbol + QLatin1Char(' ') + comboHtml;
}
} // namespace

QString TProcessingMethod::GetDescription() const
{
    return symbol + CR + description_2013;
}

QString TProcessingMethod::GetLookupText() const
{
    return MethodLookupText(symbol, combo_html_2013);
}

// Installs the function that CountVisibleRdDecrees() runs before it sorts and counts. An empty
// marker switches this step off, and the decrees then keep the marks they already have.
void SetDecreeMarker(TDecreeMarker marker)
{
    DecreeMarker() = std::move(marker);
}

QString TWasteCode::GetLookupText() const
{
    // Codes of other levels return an empty text and so offer nothing to look up. For level 2 the
    // blanks go out of the code, "15 01 02" becoming "150102", and the description is cut to 62
    // characters.
    if (level != 2)
        return {};
    return WithoutBlanks(code) + QLatin1Char(' ') + description.left(62);
}

QString TWasteCode::DescriptionForPeriod() const
{
    return DescriptionForPeriod(WorkingContext().CurrentPeriod.get());
}

QString TWasteCode::DescriptionForPeriod(const TPeriod *period) const
{
    // No period and an unreadable period differ: a null pointer gives the 2015 description, while
    // a period whose name is not a number has year 0 and gives the older one.
    if (period && PeriodYear(*period) < 2015)
        return description;
    return description_2015;
}

// 2016 is the overlap year, in which either type will do; before it only type 2 counts and after
// it only type 3. ListDecreesForYear() uses the same limits and has to change together with this.
bool TWasteCode::HasListDecreeForYear(const TPeriod &period) const
{
    const int year = PeriodYear(period);
    if (year <= 2015)
        return has_decree_type_2;
    if (year == 2016)
        return has_decree_type_2 || has_decree_type_3;
    return has_decree_type_3;
}

bool TWasteCode::HasType1DecreeForYear(const TPeriod &period) const
{
    return PeriodYear(period) <= 2016 && has_decree_type_1;
}

// Up to 2018 the types tested, among 0 and 4 to 7, are those that RecoveryMark() does not mark
// dmNotApplicable in the same year; a change of years in one place needs the other checked. Types
// 8 and 9 are not considered here, as they depend on settings.
bool TWasteCode::HasRdDecreeForYear(const TPeriod &period) const
{
    const int year = PeriodYear(period);
    if (year <= 2010)
        return has_decree_type_0 || has_decree_type_5;
    if (year <= 2014)
        return has_decree_type_0 || has_decree_type_5 || has_decree_type_6;
    if (year <= 2016)
        return has_decree_type_0 || has_decree_type_4 || has_decree_type_5 || has_decree_type_6 || has_decree_type_7;
    if (year <= 2018)
        return has_decree_type_4 || has_decree_type_6 || has_decree_type_7;
    return has_decree_type_4 || has_decree_type_7;
}

TDecreeList TWasteCode::ListDecreesForYear(const TPeriod &period) const
{
    const int year = PeriodYear(period);
    TDecreeList result;
    for (const auto &decree : list_decrees) {
        // In 2016 every entry is taken without looking at its type; in other years only type 2 or
        // type 3 passes. The order of list_decrees is kept.
        if (year == 2016 || (year < 2016 && decree->decree_type == 2) || (year > 2016 && decree->decree_type == 3))
            result.push_back(decree);
    }
    return result;
}

namespace {
// dmNotApplicable must keep the highest rank: it puts the hidden decrees behind all visible ones.
// Unmarked decrees get 0 and come first.
int MarkRank(TDecreeMark mark)
{
    switch (mark) {
    case dmValid:
        return 1;
    case dmOutdated:
        return 2;
    case dmNotApplicable:
        return 3;
    default:
        return 0;
    }
}

// Order of types within one method. Types 4, 8 and 9 share a rank and are then ordered by Id;
// types not listed get 0 and stand before them.
int DecreeTypeRank(int type)
{
    switch (type) {
    case 4:
    case 8:
    case 9:
        return 1;
    case 7:
        return 2;
    case 6:
        return 3;
    case 5:
        return 4;
    case 0:
        return 5;
    case 1:
        return 6;
    default:
        return 0;
    }
}

// A recycling method takes precedence when both are set. A decree with neither gives 0, so such
// decrees are grouped together by the sort.
int MethodId(const TDecree &decree)
{
    if (decree.recycling_method)
        return decree.recycling_method->Id;
    if (decree.disposal_method)
        return decree.disposal_method->Id;
    return 0;
}

void SortDecrees(TDecreeList &list)
{
    // Tuples compare from left to right, so a later member matters only when the earlier ones are
    // equal: a valid type 6 decree, (1, 5, 3, ...), comes before a valid type 5 decree of the same
    // method, (1, 5, 4, ...).
    const auto key = [](const TDecreePtr &d) {
        return std::make_tuple(MarkRank(d->mark), MethodId(*d), DecreeTypeRank(d->decree_type), d->Id);
    };
    std::stable_sort(list.begin(), list.end(), [&key](const auto &a, const auto &b) { return key(a) < key(b); });
}
} // namespace

namespace {
// Recovery entries by decree type and year: up to 2010, 2011-2014, 2015-2016, from 2017.
TDecreeMark RecoveryMark(int type, int year, bool allowPpu, bool allowLossStatus)
{
    // The year becomes a column and the type a row. Type 5 in 2013 gives column 1 of row 2,
    // dmOutdated; in 2017 it gives column 3, dmNotApplicable.
    const int column = year <= 2010 ? 0 : year <= 2014 ? 1 : year <= 2016 ? 2 : 3;
    static const TDecreeMark table[][4] = {
        /* 0 */ {dmValid, dmValid, dmOutdated, dmNotApplicable},
        /* 4 */ {dmNotApplicable, dmNotApplicable, dmValid, dmValid},
        /* 5 */ {dmValid, dmOutdated, dmOutdated, dmNotApplicable},
        /* 6 */ {dmNotApplicable, dmValid, dmOutdated, dmOutdated},
    };
    // Row numbers are not type numbers, so the table cannot be indexed by type: types 0, 4, 5 and
    // 6 use rows 0 to 3, and type 7 shares row 1 with type 4.
    switch (type) {
    case 0:
        return table[0][column];
    case 4:
    case 7:
        return table[1][column];
    case 5:
        return table[2][column];
    case 6:
        return table[3][column];
    case 8:
        // Types 8 and 9 exist from 2015 (column 2) and only when their setting allows them;
        // otherwise they are marked dmNotApplicable, which keeps them out of the visible count.
        return column >= 2 && allowPpu ? dmValid : dmNotApplicable;
    case 9:
        return column >= 2 && allowLossStatus ? dmValid : dmNotApplicable;
    default:
        return dmUnmarked;
    }
}
} // namespace

void MarkDecreesByYear(TWasteCode &code, const TPeriod *period, bool allowPpu, bool allowLossStatus)
{
    const int year = period ? PeriodYear(*period) : 0;
    // Without a period the whole first list becomes outdated. With one, only type 1 is marked:
    // valid to 2014, outdated in 2015 and 2016, not applicable from 2017; other types keep the
    // mark they had.
    for (const TDecreePtr &decree : code.rd_decrees_1) {
        if (!period)
            decree->mark = dmOutdated;
        else if (decree->decree_type == 1)
            decree->mark = year <= 2014 ? dmValid : year <= 2016 ? dmOutdated : dmNotApplicable;
    }
    // Without a period types 4 and 7 are valid, 8 and 9 are hidden and the rest, types 1 to 3
    // included, are outdated. The marks are stored on the decrees themselves, so they last until
    // the next marking, whatever period is asked about in between.
    for (const TDecreePtr &decree : code.rd_decrees_2) {
        const int type = decree->decree_type;
        if (period) {
            // Types 1 to 3 do not belong to this list; they keep their mark.
            if (type < 1 || type > 3)
                decree->mark = RecoveryMark(type, year, allowPpu, allowLossStatus);
        } else if (type == 4 || type == 7)
            decree->mark = dmValid;
        else
            decree->mark = type == 8 || type == 9 ? dmNotApplicable : dmOutdated;
    }
    // The marks have just changed and they lead the sort key, so the old order no longer holds.
    SortDecrees(code.rd_decrees_2);
}

void TWasteCode::SortRdDecrees()
{
    SortDecrees(rd_decrees_1);
    SortDecrees(rd_decrees_2);
}

// Marks, sorts, then counts. Because hidden decrees sort last, a result of n means that the first
// n elements of the chosen list are the visible ones. Both lists are reordered by the call, so
// indexes taken earlier may point at other decrees afterwards.
int TWasteCode::CountVisibleRdDecrees(const TPeriod *period, bool secondList)
{
    // Has to run before the sort, which orders by mark. With no marker installed the existing
    // marks are used.
    if (DecreeMarker())
        DecreeMarker()(*this, period);
    SortRdDecrees();
    const TDecreeList &list = secondList ? rd_decrees_2 : rd_decrees_1;
    return int(std::count_if(list.begin(), list.end(), [](const TDecreePtr &d) { return d->mark != dmNotApplicable; }));
}

namespace {
TWasteCodePtr LastSubCode(const TWasteCodeList &subCodes, bool (*wanted)(const TWasteCode &))
{
    // The loop runs on after a match so that the last one wins; the result is null when no
    // communal subcode fits. The test is a plain function pointer, so the lambdas passed in cannot
    // capture anything.
    TWasteCodePtr found;
    for (const auto &sub : subCodes)
        if (sub->communal && wanted(*sub))
            found = sub;
    return found;
}
} // namespace

TWasteCodePtr TWasteCode::LastCommunalSortedSubCode() const
{
    return LastSubCode(sub_codes, [](const TWasteCode &c) { return c.bio || c.construction_waste || c.package_waste; });
}

TWasteCodePtr TWasteCode::CommunalBio2016SubCode() const
{
    return LastSubCode(sub_codes, [](const TWasteCode &c) { return c.bio_2016; });
}

TWasteCodePtr TWasteCode::CommunalBio2018SubCode() const
{
    return LastSubCode(sub_codes, [](const TWasteCode &c) { return c.bio_2018; });
}

TWasteCodePtr TWasteCode::CommunalPackage2016SubCode() const
{
    return LastSubCode(sub_codes, [](const TWasteCode &c) { return c.package_waste_2016; });
}

TWasteCodePtr TWasteCode::CommunalConstruction2016SubCode() const
{
    return LastSubCode(sub_codes, [](const TWasteCode &c) { return c.construction_waste_2016; });
}

// Two id ranges have fixed symbols; other records use the first three characters of the group's
// description without blanks, so "1. " becomes "1.". BdoGroupId() reads the first character as the
// group digit, which is why "3A." and "3B." both lead to group 3.
QString TZseie::GroupSymbol() const
{
    if (Id >= 90035 && Id <= 90037)
        return QStringLiteral("3A.");
    if (Id >= 90039 && Id <= 90056)
        return QStringLiteral("3B.");
    return WithoutBlanks(GroupDescription().left(3));
}

QString TZseie::SubgroupSymbol() const
{
    // A record without a parent is itself a group: its own description then serves as the group
    // description and there is no subgroup.
    if (!parent)
        return {};
    return WithoutBlanks(description.left(3));
}

QString TZseie::GroupDescription() const
{
    return parent ? parent->description : description;
}

QString TZseie::SubgroupDescription() const
{
    return parent ? description : QString();
}

QString TProduct::GetDescription() const
{
    if (wastecode)
        return name + QStringLiteral(" (") + wastecode->code + QLatin1Char(')');
    return name;
}

// ================================================================ register cards

TKeo::~TKeo()
{
    // An entry kept elsewhere loses the card it is listed in: it gets a copy
    // of the card's values (without the entries), which it then holds.
    TKeoElementList listed;
    // The entries are moved out first so that the copy of the card made below has none. With them,
    // the copy would own entries that in turn hold the copy, and neither would ever be freed.
    listed.swap(entries);
    TKeoPtr copy;
    for (const TKeoElementPtr &entry : listed) {
        // A use count of 1 means that only this list holds the entry, so it goes away with the
        // card and needs no copy. An entry that already refers to another card is left alone.
        if (!entry || entry.use_count() == 1 || !entry->keo.IsListedIn(this))
            continue;
        // Made only when some entry needs it, then shared by all the surviving entries, so they
        // still refer to one common card.
        if (!copy)
            copy = std::make_shared<TKeo>(*this);
        entry->keo = copy;
    }
}

TKeoRef::TKeoRef(const TKeoRef &other) : m_listedIn(other.m_listedIn), m_card(other.m_card)
{
    // Copies share the card, as copied pointers do.
    if (other.m_id != 0)
        other.MakeCard();
    // Taken in the body and not in the initialiser list because MakeCard() may only just have
    // filled other.m_held. Without that step the original and the copy would later create two
    // separate cards for the same id.
    m_held = other.m_held;
}

TKeoRef &TKeoRef::operator=(const TKeoRef &other)
{
    // Goes through the copy constructor so that a source holding only an id gets its card made
    // first, and both sides then share it.
    if (this != &other)
        *this = TKeoRef(other);
    return *this;
}

TKeoRef &TKeoRef::operator=(TKeoPtr card)
{
    m_id = 0;
    // Assigning the card that already lists the entry must leave the link weak; a strong one would
    // close a circle of card, entry and card. The expired() test is needed because a new card can
    // be given the address of one that is gone.
    if (card && !m_held && card.get() == m_card && !m_listedIn.expired())
        return *this;
    m_held = std::move(card);
    m_listedIn.reset();
    m_card = nullptr;
    return *this;
}

void TKeoRef::SetId(int id)
{
    *this = nullptr;
    // Set after the assignment above, which resets m_id to 0. From here on the reference holds a
    // number only, until a card is made for it.
    m_id = id;
}

int TKeoRef::Id() const
{
    // A waiting id is answered directly, so asking for the number does not require a card.
    if (m_id != 0)
        return m_id;
    const TKeo *card = get();
    return card ? card->Id : 0;
}

// Turns a bare id into a held card in which only Id is filled in. It runs on const references too,
// so merely copying one can change its inner state; the id is cleared last, as m_id != 0 is what
// marks a card still to be made.
void TKeoRef::MakeCard() const
{
    auto card = std::make_shared<TKeo>();
    card->Id = m_id;
    m_held = std::move(card);
    m_id = 0;
}

// Only a weak link and a plain address are kept, since the card owns the entry. Any strong hold or
// waiting id from before is dropped.
void TKeoRef::ListIn(const TKeoPtr &card)
{
    m_held.reset();
    m_id = 0;
    m_listedIn = card;
    m_card = card.get();
}

// The reverse of ListIn(): the weak link becomes a strong one, so the card lives as long as the
// entry needs it. Nothing happens when a card is already held or none is listed; if the listed
// card is gone, lock() gives null and the reference ends up empty.
void TKeoRef::Hold()
{
    if (m_held || !m_card)
        return;
    m_held = m_listedIn.lock();
    m_listedIn.reset();
    m_card = nullptr;
}

void ListKeoEntries(const TKeoPtr &card, TKeoElementList entries)
{
    // Entries also kept elsewhere take hold of the card before they leave its list. One that is in
    // the new list too is held here for a moment, then made weak again by ListIn() below, so the
    // two loops must stay in this order. The new entries must not be null, as they are used
    // unchecked.
    for (const TKeoElementPtr &old : card->entries)
        if (old && old.use_count() > 1 && old->keo.IsListedIn(card.get()))
            old->keo.Hold();
    for (const TKeoElementPtr &entry : entries)
        entry->keo.ListIn(card);
    card->entries = std::move(entries);
}

QString TKeo::GetDescription() const
{
    if (bdo_keo)
        return bdo_keo->number;
    if (bdo_keok)
        return bdo_keok->number;
    return number;
}

QString TKeo::GetDisplayName() const
{
    if (bdo_keo)
        return bdo_keo->number.text().left(5);
    // A linked KEOK card with no number yet shows a prompt to refresh it, which is not cut to five
    // characters. GetDescription() returns the empty number in the same case.
    if (bdo_keok)
        return bdo_keok->number.isEmpty() ? S("Odśwież KEOK") : bdo_keok->number.text().left(5);
    return number;
}

QString TKeo::EffectiveNumber() const
{
    if (bdo_keo)
        return bdo_keo->number;
    if (bdo_keok)
        return bdo_keok->number.isEmpty() ? S("Odśwież KEOK") : bdo_keok->number.text();
    return number;
}

namespace {
// A value of the linked BDO KEO card, else of the linked BDO KEOK card, else the card's own.
template <typename Get, typename Value> Value FromLinkedCard(const TKeo &keo, Get get, const Value &own)
{
    // The lambda is compiled for both kinds of linked card, so it can only read a field that both
    // have. That is why EffectiveProduce() does not go through here.
    if (keo.bdo_keo)
        return get(*keo.bdo_keo);
    if (keo.bdo_keok)
        return get(*keo.bdo_keok);
    return own;
}
} // namespace

bool TKeo::EffectiveIsEx() const
{
    return FromLinkedCard(
        *this, [](const auto &card) { return card.is_ex; }, is_ex);
}

QString TKeo::EffectiveExDescription() const
{
    return FromLinkedCard(
        *this, [](const auto &card) { return card.ex_description; }, ex_description);
}

bool TKeo::EffectiveProduce() const
{
    // A KEOK card has no such flag.
    return bdo_keo ? bdo_keo->produce : produce;
}

bool TKeo::EffectiveCollect() const
{
    return FromLinkedCard(
        *this, [](const auto &card) { return card.collect; }, collect);
}

bool TKeo::EffectiveRecycle() const
{
    return FromLinkedCard(
        *this, [](const auto &card) { return card.recycle; }, recycle);
}

bool TKeo::EffectiveDispose() const
{
    return FromLinkedCard(
        *this, [](const auto &card) { return card.dispose; }, dispose);
}

void TNewKeoElement::SetTypeMass(double mass)
{
    // Only the mass that belongs to the entry's type is written; the other two keep their values,
    // and for other types the call changes nothing.
    switch (type) {
    case 7:
        given_mass = mass;
        break;
    case 9:
        received_mass = mass;
        break;
    case 10:
        community_mass = mass;
        break;
    default:
        break;
    }
}

int TNewKeoElement::CompareByDate(const TNewKeoElement &a, const TNewKeoElement &b)
{
    return WholeDaysBetween(a.date, b.date);
}

int TNewKeoElement::CompareByTransportDate(const TNewKeoElement &a, const TNewKeoElement &b)
{
    // A transport date counts only when it is set (after the zero date).
    const auto effective = [](const TNewKeoElement &e) {
        // An entry without a transport date is placed by its own date, so entries of both sorts
        // can stand in one ordered list.
        return e.transport_date.isValid() && e.transport_date.date() > QDate(1899, 12, 30) ? e.transport_date : e.date;
    };
    return WholeDaysBetween(effective(a), effective(b));
}

namespace {
bool MassesDiffer(double a, double b)
{
    // Sums of doubles rarely match to the last bit: 0.1 + 0.2 and 0.3 differ by far less than the
    // limit and count as equal, while a difference of 0.0001 is reported. The numbers of entries
    // are whole and are compared exactly.
    return std::fabs(a - b) > 0.00001;
}
} // namespace

bool TKeoVerify::ProducedDiffers() const
{
    return MassesDiffer(produced_mass, bdo_produced_mass) ||
           MassesDiffer(produced_services_mass, bdo_produced_services_mass) || produced_count != bdo_produced_count;
}

bool TKeoVerify::CollectedDiffers() const
{
    return MassesDiffer(collected_mass, bdo_collected_mass) || collected_count != bdo_collected_count;
}

bool TKeoVerify::GivenDiffers() const
{
    return MassesDiffer(given_mass, bdo_given_mass) || given_count != bdo_given_count;
}

bool TKeoVerify::ProcessingDiffers() const
{
    return MassesDiffer(processed_mass, bdo_processed_mass) || processed_count != bdo_processed_count;
}

bool TKeoVerify::CommunalCollectedDiffers() const
{
    return MassesDiffer(communal_collected_mass, bdo_communal_collected_mass) ||
           communal_collected_count != bdo_communal_collected_count;
}

bool TKeoVerify::InitialMassDiffers() const
{
    return MassesDiffer(initial_mass, bdo_initial_mass);
}

bool TKeoVerify::AnyDifference() const
{
    // The counters are added up and tested once, which works as long as none of them is negative.
    return ProducedDiffers() || CollectedDiffers() || GivenDiffers() || ProcessingDiffers() ||
           CommunalCollectedDiffers() || InitialMassDiffers() ||
           add_errors + edit_errors + delete_errors + to_send + duplicates > 0;
}

QString TNewPartNr::GetDisplayName() const
{
    // Without a plant the name is followed by " poza inst."; method symbols come after that, and
    // both appear when both methods are set.
    QString text = name;
    text += plant ? QLatin1Char(' ') + plant->shortname : QStringLiteral(" poza inst.");
    if (recycling_method)
        text += QLatin1Char(' ') + recycling_method->symbol;
    if (disposal_method)
        text += QLatin1Char(' ') + disposal_method->symbol;
    return text;
}

TKezseie::~TKezseie()
{
    // Entries that outlive the card are given its Id, so TKezseieRef::Id() can still answer.
    // Unlike TKeo, this card leaves no copy of its other values behind.
    for (const TKezseieElementPtr &entry : collected_entries)
        if (entry)
            entry->kezseie.CardGone(this, Id);
    for (const TKezseieManagedPtr &entry : managed_entries)
        if (entry)
            entry->kezseie.CardGone(this, Id);
}

void TKezseieRef::ListIn(const TKezseiePtr &card)
{
    m_held.reset();
    m_listedIn = card;
    m_card = card.get();
    // Drops the id remembered from a card that is gone, so it cannot be returned once this card is
    // gone as well.
    m_id = 0;
}

void TKezseieRef::CardGone(const TKezseie *card, int id)
{
    // The address is only compared, never followed. An entry that holds a card strongly or is
    // listed in another one ignores the call. Clearing m_card keeps a later card at the same
    // address from being taken for this one.
    if (!m_held && m_card == card) {
        m_id = id;
        m_card = nullptr;
    }
}

int TKezseieRef::Id() const
{
    if (m_held)
        return m_held->Id;
    // lock() keeps the card alive while its Id is read. Once the card is gone it gives null, and
    // the id left by CardGone() is returned.
    if (const TKezseiePtr card = m_listedIn.lock())
        return card->Id;
    return m_id;
}

QString TKezseie::GetDisplayName() const
{
    return bdo_kez ? bdo_kez->number.text().left(5) : number.text();
}

QString TKezseie::EffectiveNumber() const
{
    return bdo_kez ? bdo_kez->number.text() : number.text();
}

QString TKezseie::BdoGroupId(const TZseie &equipment) const
{
    if (!bdo_kez)
        return {};
    const QString symbol = equipment.GroupSymbol();
    // "3A." gives 3 and so element 2 of bdo_id_group. digitValue() is -1 for a character that is
    // not a digit, so such a symbol fails the range check below just as an empty one does.
    const int group = symbol.isEmpty() ? 0 : symbol.at(0).digitValue();
    if (group < 1 || group > 6)
        return {};
    return bdo_kez->bdo_id_group[group - 1];
}

bool TCar::DismantlingStarted() const
{
    return dismantled || !parts.empty() || (keo_element && keo_element->car_processing);
}

int TCarPerson::Compare(const TCarPerson &a, const TCarPerson &b)
{
    return DoubleSign(a.lp - b.lp);
}

void TZKepShredderData::UpdateFractionMasses()
{
    // Mg with the four decimals the statement prints, from the shares themselves.
    RecyclingMass = RoundHalfEven(4, Mass * RecyclingPercent / 100);
    // Each share is rounded on its own, so the four masses need not add up to Mass: 0.0001 split
    // 30, 30, 20 and 20 per cent gives four zeros.
    EnergyMass = RoundHalfEven(4, Mass * EnergyPercent / 100);
    OtherProcessesMass = RoundHalfEven(4, Mass * OtherProcessesPercent / 100);
    DisposalMass = RoundHalfEven(4, Mass * DisposalPercent / 100);
}

QString TSoil::GetDescription() const
{
    return S("Numer działki: ") + soil_number + CR + S("Obręb: ") + soil_geodetic;
}

// ================================================================ transfer cards

bool TKpo::ContrahentChosen() const
{
    if (contrahent)
        return true;
    // For these origins the card can do without a contrahent record when owner_data_type is 1.
    return (kpo_origin == 5 || kpo_origin == 14 || kpo_origin == 7) && owner_data_type == 1;
}

bool TKpo::CarrierChosen() const
{
    switch (transport_type) {
    case 0:
    case 2:
        return true;
    case 1:
        // Asks for the record itself; owner data that satisfies ContrahentChosen() is not enough
        // here.
        return contrahent != nullptr;
    default:
        return false;
    }
}

int TKpo::Compare(const TKpo &a, const TKpo &b)
{
    return WholeDaysBetween(a.date, b.date);
}

int TKpoElement::Compare(const TKpoElement &a, const TKpoElement &b)
{
    return WholeDaysBetween(a.date, b.date);
}

// ================================================================ BDO mirrors

namespace {
bool RegistrationDiffers(const QString &local, const TBdoCompanyPtr &onCard)
{
    // A card without a company counts as having an empty number, so an empty local number agrees
    // with it and a filled one does not.
    return local != (onCard ? onCard->registration_number : QString());
}
} // namespace

bool TBdoKpo::PartyLinksStale() const
{
    constexpr int unset = 255;
    switch (role) {
    case 0: // the own company sends: receiver and carrier were linked
        if (receiver_type == unset)
            return true;
        // Numbers are compared only when there is a local record to compare with: receiver type 0
        // is checked against the contrahent, type 1 against the own company. A missing local
        // record does not make the links stale.
        if (receiver_type == 0 && contrahent && RegistrationDiffers(contrahent->bdo_number, receiver_bdo_company))
            return true;
        if (receiver_type == 1 && company && RegistrationDiffers(company->bdo_number, receiver_bdo_company))
            return true;
        return transport_type == 2 && carrier && RegistrationDiffers(carrier->bdo_number, carrier_bdo_company);
    case 1: // carrier: sender and receiver were linked
        // For this role and the next only the presence of the types is checked, not the
        // registration numbers.
        return sender_type == unset || receiver_type == unset;
    case 2: // the own company receives: the sender was linked
        return sender_type == unset;
    default:
        return false;
    }
}

// ================================================================ communal

QString TContractAddress::GetDisplayName() const
{
    QString text = city.text() + QStringLiteral(", ") + street.text() + QLatin1Char(' ') + house_nr.text();
    if (HasText(flat_nr))
        text += QLatin1Char('/') + flat_nr.text();
    return text;
}

// ================================================================ fees

QString TFeeSubstance::GetDisplayName() const
{
    return code + QStringLiteral(". ") + description;
}

int TFeeSubstance::Compare(const TFeeSubstance &a, const TFeeSubstance &b)
{
    // Codes that differ as text are ordered by value, so "9" comes before "10". The C locale reads
    // a decimal point whatever the user's settings are; a code that is not a number counts as 0.
    if (a.code.text() != b.code.text())
        return DoubleSign(QLocale::c().toDouble(a.code.text().trimmed()) -
                          QLocale::c().toDouble(b.code.text().trimmed()));
    if (a.parent_id != b.parent_id)
        return a.parent_id < b.parent_id ? -1 : 1;
    return CompareTextNoCase(a.description, b.description);
}

int TFeeSubstanceGroup::Compare(const TFeeSubstanceGroup &a, const TFeeSubstanceGroup &b)
{
    // Moves the ids 130150 to 130154 to 130250 to 130254 for sorting only, so the group 130150
    // comes after 130200 instead of before it.
    const auto key = [](int id) { return id >= 130150 && id <= 130154 ? id + 100 : id; };
    const int ka = key(a.Id);
    const int kb = key(b.Id);
    return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

// ================================================================ invoices

int TInvoiceSummary::Compare(const TInvoiceSummary &a, const TInvoiceSummary &b)
{
    const auto rate = [](const QString &text, bool *ok) {
        // The Polish locale reads a decimal comma: "5,5%" gives 5.5. ok is false for a text such
        // as "zw.", and the pair is then compared as text.
        return QLocale(QLocale::Polish).toDouble(QString(text).remove(QLatin1Char('%')).trimmed(), ok);
    };
    bool okA = false;
    bool okB = false;
    const double ra = rate(a.vat_rate, &okA);
    const double rb = rate(b.vat_rate, &okB);
    if (okA && okB)
        return DoubleSign(ra - rb);
    return CompareTextNoCase(a.vat_rate, b.vat_rate);
}

int TInvoicePaymentType::Compare(const TInvoicePaymentType &a, const TInvoicePaymentType &b)
{
    // Types are grouped by defined_by first. Within group 0 the set ord_number decides; in the
    // other groups the name does, without regard to case.
    if (a.defined_by != b.defined_by)
        return a.defined_by < b.defined_by ? -1 : 1;
    if (a.defined_by == 0)
        return a.ord_number < b.ord_number ? -1 : (a.ord_number > b.ord_number ? 1 : 0);
    return CompareTextNoCase(a.name, b.name);
}

// ================================================================ plain objects

void TProductFilter::ClearCriteria()
{
    only_weighed = false;
    second_flag = false;
    only_zseie = false;
    only_scrap = false;
    wastecode.reset();
    // The cleared value is 255, not 0, so a test for "no product type chosen" has to compare with
    // 255.
    product_type = 255;
}
