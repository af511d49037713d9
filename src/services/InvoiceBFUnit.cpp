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

// The namespaces of JPK_V7M(3) as its published schema declares them.
constexpr const char *kJpkTypesNamespace = "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2022/09/13/eD/DefinicjeTypy/";
constexpr const char *kJpkFormNamespace = "http://crd.gov.pl/wzor/2025/12/19/14090/";

// The rate descriptions the file has a pair of fields for, in the order the form
// puts them: net, then tax.
struct TJpkRateFields
{
    const char *description;
    const char *net;
    const char *tax;
};
constexpr std::array<TJpkRateFields, 3> kRateFields = {{
    {"5%", "K_15", "K_16"},
    {"8%", "K_17", "K_18"},
    {"23%", "K_19", "K_20"},
}};

// TKwota2 of the form: 16 digits, two of them after the point.
constexpr double kLargestJpkAmount = 99999999999999.99;

qint64 Cents(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > kLargestJpkAmount)
        throw EAppError(QStringLiteral("Kwoty %1 nie można zapisać w pliku JPK_V7M: plik przyjmuje kwoty do "
                                       "99 999 999 999 999,99 zł.")
                            .arg(QString::number(value)));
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

} // namespace

bool JpkV7mFormCovers(int year, int month)
{
    return year > 2026 || (year == 2026 && month >= 2);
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

TBuyerTaxNumber SplitBuyerTaxNumber(const QString &text)
{
    QString clean = text;
    clean.remove(QLatin1Char(' '));
    clean.remove(QLatin1Char('-'));
    const QString prefix = clean.left(2).toUpper();
    auto isLetter = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    // The form's country field takes no "GR" (Greek numbers carry "EL").
    if (clean.size() > 2 && isLetter(prefix[0]) && isLetter(prefix[1]) && IsJpkCountryCode(prefix) &&
        prefix != QStringLiteral("GR")) {
        if (prefix == QStringLiteral("PL"))
            return {QString(), clean.mid(2)};
        return {prefix, clean.mid(2)};
    }
    return {QString(), clean};
}

QString FormatJpkAmount(double value)
{
    return CentsText(Cents(value));
}

TJpkFile BuildJpkV7m(const TJpkTaxpayer &taxpayer, int year, int month, const TInvoiceList &invoices,
                     const QDateTime &createdUtc)
{
    SLOWDOWN_PROBE("BuildJpkV7m");
    TJpkFile file;
    TJpkLines out(invoices.size());
    out.Add(QStringLiteral(
                "<tns:JPK xmlns:etd=\"%1\" xmlns:tns=\"%2\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">")
                .arg(QLatin1String(kJpkTypesNamespace), QLatin1String(kJpkFormNamespace)));
    out.Add(QStringLiteral("  <tns:Naglowek>"));
    out.Add(QStringLiteral(
        "    <tns:KodFormularza kodSystemowy=\"JPK_V7M (3)\" wersjaSchemy=\"1-0E\">JPK_VAT</tns:KodFormularza>"));
    out.Element(4, "WariantFormularza", QStringLiteral("3"));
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
    qint64 taxCents = 0;
    int row = 0;
    for (const TInvoicePtr &invoice : invoices) {
        const QString number = OneLine(invoice->number).toHtmlEscaped();
        // The file's amounts are złoty; the program keeps no exchange rate
        // to make them of another currency.
        if (invoice->currency != 0) {
            file.leftOut << QStringLiteral("%1 - faktura w walucie %2 (brutto %3 %2): pominięta, plik podaje kwoty "
                                           "w złotych po kursie, którego program nie zna")
                                .arg(number, CurrencyName(invoice->currency), ShownAmount(invoice->price_brutto));
            continue;
        }
        std::array<TInvoiceSummaryPtr, kRateFields.size()> byField{};
        QStringList withoutField;
        for (const TInvoiceSummaryPtr &summary : invoice->Summaries) {
            if (summary->Deleted)
                continue;
            bool known = false;
            for (std::size_t i = 0; i < kRateFields.size(); ++i) {
                if (summary->vat_rate.text() == QLatin1String(kRateFields[i].description)) {
                    byField[i] = summary;
                    known = true;
                }
            }
            if (!known) {
                file.otherRates = true;
                withoutField << RateAmounts(*summary);
            }
        }
        const bool anyField =
            std::any_of(byField.begin(), byField.end(), [](const auto &field) { return bool(field); });
        if (!anyField) {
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
        const TBuyerTaxNumber buyerNumber = SplitBuyerTaxNumber(invoice->con_nip);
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
        out.Element(6, "BFK", QStringLiteral("1"));
        for (const QString &gtu : GtuNames(*invoice))
            out.Element(6, gtu.toLatin1().constData(), QStringLiteral("1"));
        for (std::size_t i = 0; i < kRateFields.size(); ++i) {
            if (!byField[i])
                continue;
            out.Element(6, kRateFields[i].net, FormatJpkAmount(byField[i]->price_netto));
            out.Element(6, kRateFields[i].tax, FormatJpkAmount(byField[i]->price_vat));
            // The control sum adds the tax the rows hold.
            taxCents += Cents(byField[i]->price_vat);
        }
        out.Add(QStringLiteral("    </tns:SprzedazWiersz>"));
    }
    out.Add(QStringLiteral("    <tns:SprzedazCtrl>"));
    out.Element(6, "LiczbaWierszySprzedazy", QString::number(row));
    out.Element(6, "PodatekNalezny", CentsText(taxCents));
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
    if (!JpkV7mFormCovers(year, month))
        throw EAppError(QStringLiteral("Program tworzy plik JPK_V7M w wersji JPK_V7M(3), obowiązującej od rozliczenia "
                                       "za luty 2026 r. Pliku za %1.%2 nie można utworzyć.")
                            .arg(month, 2, 10, QLatin1Char('0'))
                            .arg(year));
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
    TInvoiceList invoices;
    DataDao()->ListInvoicesSoldInMonth(company, period, 0, month, invoices);
    TJpkFile file = BuildJpkV7m(taxpayer, year, month, invoices, QDateTime::currentDateTimeUtc());
    TInvoiceList margin;
    DataDao()->ListInvoicesSoldInMonth(company, period, 1, month, margin);
    for (const TInvoicePtr &invoice : margin)
        file.leftOut << QStringLiteral("%1 - faktura marża (brutto %2 %3): poza plikiem")
                            .arg(OneLine(invoice->number).toHtmlEscaped(), ShownAmount(invoice->price_brutto),
                                 invoice->currency == 0 ? QStringLiteral("zł") : CurrencyName(invoice->currency));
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
