#include "InvoiceBFUnit.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansInvoices.h"
#include "BeansUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FbClient.h"
#include "FileErrors.h"
#include "InvoiceAmountsUnit.h"
#include "InvoiceSettingsDao.h"
#include "JpkCodeLists.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

// What differs between the forms of the file, one per period of months.
struct TJpkForm
{
    int variant;               // "WariantFormularza" and the number in "JPK_V7M (n)"
    int fromYear, fromMonth;   // the first month the form serves
    const char *schemaVersion; // "wersjaSchemy"
    const char *typesNamespace;
    const char *formNamespace;
    bool ksefMarker;         // a KSeF marker of every row ("BFK": no invoice of KSeF)
    bool splitPaymentMarker; // "MPP" of a row that split payment covers
    bool northernIreland;    // "XI" is one of the form's countries
    QDate lastDate;          // the latest date the form's date fields hold
};
const std::array<TJpkForm, 3> kJpkForms = {{
    {1, 2020, 10, "1-2E", "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2020/03/11/eD/DefinicjeTypy/",
     "http://crd.gov.pl/wzor/2020/05/08/9393/", false, true, false, QDate(2030, 1, 1)},
    {2, 2022, 1, "1-0E", "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2021/06/08/eD/DefinicjeTypy/",
     "http://crd.gov.pl/wzor/2021/12/27/11148/", false, false, true, QDate(9999, 12, 31)},
    {3, 2026, 2, "1-0E", "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2022/09/13/eD/DefinicjeTypy/",
     "http://crd.gov.pl/wzor/2025/12/19/14090/", true, false, true, QDate(9999, 12, 31)},
}};
// The earliest date of the forms' date fields.
const QDate kFirstJpkDate(2006, 1, 1);

// The file's amount fields in the form's order: a row's fields are written
// in this order whatever the order of the summary rows.
enum TJpkField : int {
    jfK10,
    jfK11,
    jfK12,
    jfK13,
    jfK15,
    jfK16,
    jfK17,
    jfK18,
    jfK19,
    jfK20,
    jfK21,
    jfK22,
    jfMargin,
    jfCount,
    jfNone = -1
};
constexpr const char *kFieldNames[jfCount] = {"K_10",
                                              "K_11",
                                              "K_12",
                                              "K_13",
                                              "K_15",
                                              "K_16",
                                              "K_17",
                                              "K_18",
                                              "K_19",
                                              "K_20",
                                              "K_21",
                                              "K_22",
                                              "SprzedazVAT_Marza"};

// The fields of one summary row, by its rate and the invoice's place of sale.
struct TJpkAmountFields
{
    int net = jfNone;
    int tax = jfNone;
    int servicesEu = jfNone; // the same net again: services of art. 100 ust. 1 pkt 4
};

TJpkAmountFields FieldsOfRate(QStringView description, int salePlace)
{
    const QStringView rate = description.trimmed();
    const auto is = [rate](const char *text) {
        return rate.compare(QLatin1StringView(text), Qt::CaseInsensitive) == 0;
    };
    if (is("23%") || is("22%"))
        return {jfK19, jfK20};
    if (is("8%") || is("7%"))
        return {jfK17, jfK18};
    if (is("5%"))
        return {jfK15, jfK16};
    if (is("zw.") || is("zw"))
        return {jfK10};
    if (is("0%"))
        return {salePlace == 1 ? jfK21 : salePlace == 2 ? jfK22 : jfK13};
    // Not taxed in the country: the seller's net outside the country, and
    // once more for services to a taxpayer of another EU country.
    if (is("np") || is("np.") || is("o.o.") || is("oo"))
        return {jfK11, jfNone, salePlace == 1 ? jfK12 : jfNone};
    return {};
}

// TKwota2 of the form: 16 digits, two of them after the point.
constexpr double kLargestJpkAmount = 99999999999999.99;
constexpr qint64 kLargestJpkCents = 9999999999999999;

// `what` names the amount ("Kwoty 1 234,50").
[[noreturn]] void RefuseJpkAmount(const QString &what)
{
    throw EAppError(
        QStringLiteral("%1 nie można zapisać w pliku JPK_V7M: plik przyjmuje kwoty do 99 999 999 999 999,99 zł.")
            .arg(what));
}

qint64 Cents(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > kLargestJpkAmount)
        RefuseJpkAmount(QStringLiteral("Kwoty ") + PolishNumberText(value, 2));
    return AmountInGrosze(value);
}

// An amount of a message: "1 234,50".
QString ShownAmount(double value)
{
    return QLocale(QLocale::Polish, QLocale::Poland).toString(value, 'f', 2);
}

QString CurrencyName(int currency)
{
    return currency == 1 ? QStringLiteral("EUR") : QStringLiteral("waluta %1").arg(currency);
}

QString RateAmounts(const TInvoiceSummary &row)
{
    return QStringLiteral("stawka %1: netto %2 zł, VAT %3 zł")
        .arg(row.vat_rate.text().toHtmlEscaped(), ShownAmount(row.price_netto), ShownAmount(row.price_vat));
}

QString CentsText(qint64 cents)
{
    const qint64 magnitude = cents < 0 ? -cents : cents;
    QString text = QString::number(magnitude / 100);
    text += QLatin1Char('.');
    text += QLatin1Char(char('0' + magnitude % 100 / 10));
    text += QLatin1Char(char('0' + magnitude % 10));
    return cents < 0 ? QLatin1Char('-') + text : text;
}

// The value in UTF-8 with the XML special characters as character references.
void AppendEscaped(QByteArray &out, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    for (const char c : bytes) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
}

// yyyy-MM-dd.
QString IsoDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    return QString::fromLatin1(text);
}

// A printed name or number on one line: its line breaks and runs of blanks as one blank.
QString OneLine(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool blank = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            blank = !result.isEmpty();
            continue;
        }
        if (blank)
            result += QLatin1Char(' ');
        blank = false;
        result += c;
    }
    return result;
}

// The file's lines in UTF-8, each ended by CR LF.
class TJpkLines
{
public:
    explicit TJpkLines(std::size_t invoices) { m_text.reserve(qsizetype(2000 + invoices * 1000)); }
    void Add(const QString &line)
    {
        m_text += line.toUtf8();
        m_text += "\r\n";
    }
    void Element(int indent, const char *name, const QString &value)
    {
        SLOWDOWN_PROBE("TJpkLines::Element");
        m_text.append("        ", indent);
        m_text += "<tns:";
        m_text += name;
        m_text += '>';
        AppendEscaped(m_text, value);
        m_text += "</tns:";
        m_text += name;
        m_text += ">\r\n";
    }
    const QByteArray &Bytes() const { return m_text; }

private:
    QByteArray m_text;
};

// The GTU element names of the invoice's lines, by the code's id, each once.
QStringList GtuNames(const TInvoice &invoice)
{
    std::map<int, QString> names;
    for (const TInvoiceElementPtr &line : invoice.Elements) {
        if (line->Deleted || !line->gtu)
            continue;
        QString name = line->gtu->name;
        if (name.isEmpty())
            name = QStringLiteral("GTU %1").arg(line->gtu->Id, 2, 10, QLatin1Char('0'));
        names[line->gtu->Id] = name.replace(QLatin1Char(' '), QLatin1Char('_'));
    }
    QStringList result;
    for (const auto &entry : names)
        result << entry.second;
    return result;
}

[[noreturn]] void ThrowMonthBeforeJpkV7m(int year, int month)
{
    throw EAppError(QStringLiteral("Plik JPK_V7M składa się za miesiące od października 2020 r. (wcześniej "
                                   "obowiązywały deklaracja VAT-7 i plik JPK_VAT). Pliku za %1.%2 nie można "
                                   "utworzyć.")
                        .arg(month, 2, 10, QLatin1Char('0'))
                        .arg(year));
}

// A line under split payment: its reason is the "p.p." mark.
bool SplitPaymentApplies(const TInvoice &invoice)
{
    return std::any_of(invoice.Elements.begin(), invoice.Elements.end(), [](const TInvoiceElementPtr &line) {
        return !line->Deleted && line->vat_ex && line->vat_ex->short_name == QLatin1String("p.p.");
    });
}

} // namespace

int JpkV7mFormOf(int year, int month)
{
    int variant = 0;
    for (const TJpkForm &form : kJpkForms)
        if (year * 12 + month >= form.fromYear * 12 + form.fromMonth)
            variant = form.variant;
    return variant;
}

QString CleanTaxNumber(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char(' '));
    result.remove(QLatin1Char('-'));
    // Only the country prefix: "PL" inside a foreign number stays.
    if (result.startsWith(QStringLiteral("PL")))
        result.remove(0, 2);
    return result;
}

TBuyerTaxNumber SplitBuyerTaxNumber(const QString &text, bool northernIreland)
{
    // The form takes letters and digits only.
    QString clean;
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            clean += c.toUpper();
    if (clean.startsWith(QStringLiteral("NIP")))
        clean.remove(0, 3);
    // "brak", "nie dotyczy", a PESEL: no tax number, which the file writes "BRAK".
    const bool anyDigit = std::any_of(clean.begin(), clean.end(), [](QChar c) { return c.isDigit(); });
    if (!anyDigit || clean.startsWith(QStringLiteral("PESEL")))
        return {};
    // The prefixes of EU VAT numbers; Greece's "EL" is no country code of the
    // form ("GR" the form refuses), so it stays part of the number.
    static const QStringList euPrefixes = {
        QStringLiteral("AT"), QStringLiteral("BE"), QStringLiteral("BG"), QStringLiteral("CY"), QStringLiteral("CZ"),
        QStringLiteral("DE"), QStringLiteral("DK"), QStringLiteral("EE"), QStringLiteral("ES"), QStringLiteral("FI"),
        QStringLiteral("FR"), QStringLiteral("HR"), QStringLiteral("HU"), QStringLiteral("IE"), QStringLiteral("IT"),
        QStringLiteral("LT"), QStringLiteral("LU"), QStringLiteral("LV"), QStringLiteral("MT"), QStringLiteral("NL"),
        QStringLiteral("PL"), QStringLiteral("PT"), QStringLiteral("RO"), QStringLiteral("SE"), QStringLiteral("SI"),
        QStringLiteral("SK"), QStringLiteral("XI")};
    const QString prefix = clean.left(2);
    const bool isPrefix = clean.size() > 2 && euPrefixes.contains(prefix) &&
                          (northernIreland || prefix != QStringLiteral("XI")) && IsJpkCountryCode(prefix);
    if (!isPrefix)
        return {QString(), clean};
    if (prefix == QStringLiteral("PL"))
        return {QString(), clean.mid(2)};
    return {prefix, clean.mid(2)};
}

QString FormatJpkAmount(double value)
{
    return CentsText(Cents(value));
}

TJpkFile BuildJpkV7m(const TJpkTaxpayer &taxpayer, int year, int month, const TInvoiceList &invoices,
                     const QDateTime &createdUtc)
{
    SLOWDOWN_PROBE("BuildJpkV7m");
    const int variant = JpkV7mFormOf(year, month);
    if (variant == 0)
        ThrowMonthBeforeJpkV7m(year, month);
    const TJpkForm &form = kJpkForms[std::size_t(variant - 1)];
    TJpkFile file;
    TJpkLines out(invoices.size());
    out.Add(QStringLiteral(
                "<tns:JPK xmlns:etd=\"%1\" xmlns:tns=\"%2\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">")
                .arg(QLatin1String(form.typesNamespace), QLatin1String(form.formNamespace)));
    out.Add(QStringLiteral("  <tns:Naglowek>"));
    out.Add(QStringLiteral("    <tns:KodFormularza kodSystemowy=\"JPK_V7M (%1)\" wersjaSchemy=\"%2\">JPK_VAT"
                           "</tns:KodFormularza>")
                .arg(variant)
                .arg(QLatin1String(form.schemaVersion)));
    out.Element(4, "WariantFormularza", QString::number(variant));
    // The time of making in UTC, so the "Z" is true.
    out.Element(4, "DataWytworzeniaJPK", createdUtc.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
    out.Add(QStringLiteral("    <tns:CelZlozenia poz=\"P_7\">1</tns:CelZlozenia>"));
    out.Element(4, "KodUrzedu", taxpayer.taxOfficeCode);
    out.Element(4, "Rok", QString::number(year));
    out.Element(4, "Miesiac", QString::number(month));
    out.Add(QStringLiteral("  </tns:Naglowek>"));
    out.Add(QStringLiteral("  <tns:Podmiot1 rola=\"Podatnik\">"));
    out.Add(QStringLiteral("    <tns:OsobaNiefizyczna>"));
    out.Element(6, "NIP", CleanTaxNumber(taxpayer.nip));
    out.Element(6, "PelnaNazwa", OneLine(taxpayer.fullName));
    out.Element(6, "Email", taxpayer.email.trimmed());
    out.Add(QStringLiteral("    </tns:OsobaNiefizyczna>"));
    out.Add(QStringLiteral("  </tns:Podmiot1>"));
    out.Add(QStringLiteral("  <tns:Ewidencja>"));
    __int128 taxCents = 0;
    int row = 0;
    for (const TInvoicePtr &invoice : invoices) {
        const QString number = OneLine(invoice->number).toHtmlEscaped();
        const bool margin = invoice->invoice_kind == 1;
        // A sale belongs to the file of the month of its sale.
        if (invoice->sell_date.year() != year || invoice->sell_date.month() != month) {
            file.leftOut << QStringLiteral("%1 - data sprzedaży %2 spoza miesiąca pliku: pominięta")
                                .arg(number, invoice->sell_date.toString(QStringLiteral("dd.MM.yyyy")));
            continue;
        }
        if (!invoice->make_out_date.isValid() || invoice->make_out_date < kFirstJpkDate ||
            invoice->make_out_date > form.lastDate) {
            file.leftOut << QStringLiteral("%1 - data wystawienia %2, której formularz JPK_V7M(%3) nie przyjmuje: "
                                           "pominięta")
                                .arg(number, invoice->make_out_date.toString(QStringLiteral("dd.MM.yyyy")))
                                .arg(variant);
            continue;
        }
        // The file's amounts are złoty: a foreign currency at the invoice's rate.
        const bool foreign = invoice->currency != 0;
        if (foreign && !(invoice->exchange_rate > 0)) {
            file.leftOut << QStringLiteral("%1 - faktura w walucie %2 (brutto %3 %2) bez kursu waluty: pominięta, "
                                           "plik podaje kwoty w złotych")
                                .arg(number, CurrencyName(invoice->currency), ShownAmount(invoice->price_brutto));
            continue;
        }
        const auto inZloty = [&](double amount) {
            const qint64 cents = Cents(amount);
            return foreign ? ConvertedCents(cents, invoice->exchange_rate) : cents;
        };
        std::array<qint64, jfCount> sums{};
        std::array<bool, jfCount> present{};
        const auto add = [&](int field, qint64 cents) {
            sums[std::size_t(field)] += cents;
            present[std::size_t(field)] = true;
        };
        QStringList withoutField;
        for (const TInvoiceSummaryPtr &summary : invoice->Summaries) {
            if (summary->Deleted)
                continue;
            if (margin) {
                // The margin scheme's row: the gross value of the sale.
                add(jfMargin, inZloty(summary->price_brutto));
                continue;
            }
            const TJpkAmountFields target = FieldsOfRate(summary->vat_rate.text(), invoice->sale_place);
            if (target.net == jfNone) {
                file.otherRates = true;
                withoutField << RateAmounts(*summary);
                continue;
            }
            const qint64 net = inZloty(summary->price_netto);
            add(target.net, net);
            if (target.tax != jfNone)
                add(target.tax, inZloty(summary->price_vat));
            if (target.servicesEu != jfNone)
                add(target.servicesEu, net);
        }
        if (std::none_of(present.begin(), present.end(), [](bool field) { return field; })) {
            // Never a row without its amount.
            file.leftOut << QStringLiteral("%1 - pominięta, żadna z jej kwot nie ma pola w pliku%2")
                                .arg(number, withoutField.isEmpty()
                                                 ? QStringLiteral(" (faktura bez kwot)")
                                                 : QStringLiteral(": ") + withoutField.join(QStringLiteral("; ")));
            continue;
        }
        if (!withoutField.isEmpty())
            file.leftOut
                << QStringLiteral("%1 - bez pola w pliku: %2").arg(number, withoutField.join(QStringLiteral("; ")));
        out.Add(QStringLiteral("    <tns:SprzedazWiersz>"));
        out.Element(6, "LpSprzedazy", QString::number(++row));
        // The number alone and its country apart; a buyer without a tax
        // number is "BRAK", as the form's notes say.
        const TBuyerTaxNumber buyerNumber = SplitBuyerTaxNumber(invoice->con_nip, form.northernIreland);
        if (!buyerNumber.country.isEmpty())
            out.Element(6, "KodKrajuNadaniaTIN", buyerNumber.country);
        out.Element(6, "NrKontrahenta", buyerNumber.number.isEmpty() ? QStringLiteral("BRAK") : buyerNumber.number);
        // The name printed on the invoice, not the contractor's name of today.
        QString buyerName = OneLine(invoice->con_name);
        if (buyerName.isEmpty() && invoice->contrahent)
            buyerName = OneLine(invoice->contrahent->longname);
        out.Element(6, "NazwaKontrahenta", buyerName.isEmpty() ? QStringLiteral("BRAK") : buyerName);
        out.Element(6, "DowodSprzedazy", OneLine(invoice->number));
        const QString issued = IsoDate(invoice->make_out_date);
        const QString sold = IsoDate(invoice->sell_date);
        out.Element(6, "DataWystawienia", issued);
        if (sold != issued)
            out.Element(6, "DataSprzedazy", sold);
        // The program's invoices are paper or PDF invoices, not invoices of KSeF.
        if (form.ksefMarker)
            out.Element(6, "BFK", QStringLiteral("1"));
        for (const QString &gtu : GtuNames(*invoice))
            out.Element(6, gtu.toLatin1().constData(), QStringLiteral("1"));
        if (margin)
            out.Element(6, invoice->margin_procedure == 1 ? "MR_T" : "MR_UZ", QStringLiteral("1"));
        if (form.splitPaymentMarker && SplitPaymentApplies(*invoice))
            out.Element(6, "MPP", QStringLiteral("1"));
        for (int field = 0; field < jfCount; ++field) {
            if (!present[std::size_t(field)])
                continue;
            const qint64 cents = sums[std::size_t(field)];
            if (cents > kLargestJpkCents || cents < -kLargestJpkCents)
                RefuseJpkAmount(QStringLiteral("Kwoty %1 faktury %2").arg(GroszeText(cents), number));
            out.Element(6, kFieldNames[field], CentsText(cents));
            // The control sum adds the tax the rows hold.
            if (field == jfK16 || field == jfK18 || field == jfK20)
                taxCents += cents;
            // The month's tax, as every figure of the form, has 16 digits.
            if (taxCents > kLargestJpkCents || taxCents < -kLargestJpkCents)
                RefuseJpkAmount(QStringLiteral("Podatku należnego miesiąca (%1 zł)").arg(GroszeText(taxCents)));
        }
        out.Add(QStringLiteral("    </tns:SprzedazWiersz>"));
    }
    out.Add(QStringLiteral("    <tns:SprzedazCtrl>"));
    out.Element(6, "LiczbaWierszySprzedazy", QString::number(row));
    out.Element(6, "PodatekNalezny", CentsText(qint64(taxCents)));
    out.Add(QStringLiteral("    </tns:SprzedazCtrl>"));
    out.Add(QStringLiteral("    <tns:ZakupCtrl>"));
    out.Element(6, "LiczbaWierszyZakupow", QStringLiteral("0"));
    out.Element(6, "PodatekNaliczony", CentsText(0));
    out.Add(QStringLiteral("    </tns:ZakupCtrl>"));
    out.Add(QStringLiteral("  </tns:Ewidencja>"));
    out.Add(QStringLiteral("</tns:JPK>"));
    file.text = out.Bytes();
    return file;
}

bool TInvoiceBF::WriteJpkV7m(const QString &fileName, int month)
{
    SLOWDOWN_PROBE("WriteJpkV7m");
    const TWorkingContext &context = WorkingContext();
    const TCompanyPtr company = context.CurrentCompany;
    const TPeriodPtr period = context.CurrentPeriod;
    if (!company || !period)
        throw EAppError(QStringLiteral("Nie wybrano firmy lub okresu rozliczeniowego."));
    const int year = period->period_name.text().toInt();
    if (JpkV7mFormOf(year, month) == 0)
        ThrowMonthBeforeJpkV7m(year, month);
    TJpkTaxpayer taxpayer;
    taxpayer.nip = company->nip;
    taxpayer.fullName = company->longname;
    taxpayer.email = company->email;
    taxpayer.taxOfficeCode = company->tax_office_code.text().trimmed();
    static const QRegularExpression officeCode(QStringLiteral("^\\d{4}$"));
    if (!officeCode.match(taxpayer.taxOfficeCode).hasMatch())
        throw EAppError(QStringLiteral("W danych firmy należy podać czterocyfrowy kod urzędu skarbowego "
                                       "(\"Kod urzędu skarbowego\"), do którego trafia plik JPK_V7M."));
    // A code outside the form's list makes a file the schema refuses.
    if (!IsJpkTaxOfficeCode(taxpayer.taxOfficeCode))
        throw EAppError(QStringLiteral("Kodu urzędu skarbowego %1 nie ma w wykazie urzędów formularza JPK_V7M. "
                                       "W danych firmy należy podać właściwy kod urzędu skarbowego "
                                       "(\"Kod urzędu skarbowego\").")
                            .arg(taxpayer.taxOfficeCode));
    static const QRegularExpression tenDigits(QStringLiteral("^\\d{10}$"));
    if (!tenDigits.match(CleanTaxNumber(taxpayer.nip)).hasMatch())
        throw EAppError(QStringLiteral("W danych firmy należy podać NIP (10 cyfr)."));
    if (!taxpayer.email.contains(QLatin1Char('@')))
        throw EAppError(QStringLiteral("W danych firmy należy podać adres e-mail: plik JPK_V7M go wymaga."));
    if (!DataDao())
        ThrowNotConnected();
    // The VAT invoices, then the margin invoices, of the month of the period's year.
    TInvoiceList invoices;
    DataDao()->ListInvoicesSoldInMonth(company, period, 0, month, invoices);
    TInvoiceList margin;
    DataDao()->ListInvoicesSoldInMonth(company, period, 1, month, margin);
    invoices.insert(invoices.end(), margin.begin(), margin.end());
    TJpkFile file = BuildJpkV7m(taxpayer, year, month, invoices, QDateTime::currentDateTimeUtc());
    const QString failure = WriteWholeFile(fileName, file.text);
    if (!failure.isEmpty())
        throw EAppError(QStringLiteral("Nie udało się zapisać pliku %1: %2").arg(fileName, failure));
    QString message;
    if (file.otherRates)
        message = QStringLiteral("W fakturach użyto stawki VAT 0% lub jednego ze zwolnień.<br>Ze względu "
                                 "na możliwość edycji zwolnień, ostateczna kwalifikacja informacji "
                                 "podatkowej należy do księgowości");
    if (!file.leftOut.isEmpty()) {
        if (!message.isEmpty())
            message += QStringLiteral("<br><br>");
        message +=
            QStringLiteral("Plik nie zawiera tych sprzedaży lub kwot:<br>") + file.leftOut.join(QStringLiteral("<br>"));
    }
    if (!message.isEmpty())
        MainServices().ShowInfo(message);
    return true;
}

TInvoiceBF &InvoiceBFInstance()
{
    static TInvoiceBF instance;
    return instance;
}

void InstallInvoiceServices()
{
    // A type read again stays the bean the contractors and invoices refer to.
    RegisterCachedListLoader<TInvoicePaymentType>(
        clkPaymentTypes, [](const TWorkingContext &, int, const TInvoicePaymentTypeList &cached) {
            TInvoicePaymentTypeList fresh = InvoiceSettingsDao::ListPaymentTypes();
            for (TInvoicePaymentTypePtr &type : fresh)
                if (TInvoicePaymentTypePtr kept = BeanWithId(cached, type->Id)) {
                    *kept = *type;
                    type = kept;
                }
            return fresh;
        });
    RegisterCachedListLoader<TInvoiceType>(
        clkInvoiceArticles, [](const TWorkingContext &context, int, const TInvoiceTypeList &) {
            TInvoiceTypeList articles;
            if (DataDao() && context.CurrentCompany && context.CurrentPeriod)
                DataDao()->ListInvoiceArticles(context.CurrentCompany, context.CurrentPeriod, articles);
            return articles;
        });
}
