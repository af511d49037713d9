#include "../data/BasicsFixture.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansInvoices.h"
#include "DataDao.h"
#include "InvoiceAmountsUnit.h"
#include "InvoiceBFUnit.h"
#include "MainServicesUnit.h"
#include "TestFolders.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace {

const QString kFixtures = QStringLiteral(TAVORIN_JPK_FIXTURES);

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file checked against the form's published schema and its imports,
// found through the catalogue, never on the network. Empty when it validates.
QString SchemaErrors(const QString &path, int form = 3)
{
    QProcess xmllint;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XML_CATALOG_FILES"), kFixtures + QStringLiteral("/schema/catalog.xml"));
    xmllint.setProcessEnvironment(environment);
    xmllint.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"),
                   kFixtures + QStringLiteral("/schema/JPK_V7M_%1/schemat.xsd").arg(form), path});
    if (!xmllint.waitForFinished(60000))
        return QStringLiteral("xmllint did not run: ") + xmllint.errorString();
    return xmllint.exitCode() == 0 ? QString() : QString::fromUtf8(xmllint.readAllStandardError());
}

QString SchemaErrorsOf(const QByteArray &text, int form = 3)
{
    TTestFolder folder;
    const QString path = folder.Path() + QStringLiteral("/jpk.xml");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return QStringLiteral("not written");
    out.close();
    return SchemaErrors(path, form);
}

// The file equals its reference; TAVORIN_REGENERATE_FIXTURES=1 writes the reference anew.
void ExpectReference(const QByteArray &text, const QString &name)
{
    const QString path = kFixtures + QLatin1Char('/') + name;
    if (qEnvironmentVariableIsSet("TAVORIN_REGENERATE_FIXTURES")) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    EXPECT_EQ(QString::fromUtf8(text), QString::fromUtf8(ReadFile(path))) << name.toStdString();
}

TVatGtuPtr Gtu(int id)
{
    auto code = std::make_shared<TVatGtu>();
    code->Id = id;
    code->name = QStringLiteral("GTU %1").arg(id, 2, 10, QLatin1Char('0'));
    return code;
}

TInvoiceElementPtr LineWithGtu(int gtu)
{
    auto line = std::make_shared<TInvoiceElement>();
    if (gtu)
        line->gtu = Gtu(gtu);
    return line;
}

TInvoiceSummaryPtr Row(const char *rate, double net, double vat)
{
    auto row = std::make_shared<TInvoiceSummary>();
    row->vat_rate = QString::fromUtf8(rate);
    row->price_netto = net;
    row->price_vat = vat;
    row->price_brutto = net + vat;
    return row;
}

TInvoicePtr Invoice(const char *number, QDate sold, QDate issued, const char *buyer, const char *nip)
{
    auto invoice = std::make_shared<TInvoice>();
    invoice->number = QString::fromUtf8(number);
    invoice->sell_date = sold;
    invoice->make_out_date = issued;
    invoice->con_name = QString::fromUtf8(buyer);
    invoice->con_nip = QString::fromUtf8(nip);
    return invoice;
}

TJpkTaxpayer Taxpayer()
{
    return {QStringLiteral("PL 526-000-12-46"), QStringLiteral("Odbiór & Recykling\rsp. z o.o."),
            QStringLiteral("biuro@odbior.pl"), QStringLiteral("1471")};
}

const QDateTime kMade(QDate(2026, 4, 10), QTime(8, 30, 15), Qt::UTC);

} // namespace

TEST(JpkFile, TaxNumbersAndAmountsAsTheFormWantsThem)
{
    const struct
    {
        const char *text, *clean;
    } numbers[] = {{"PL 123-456-78-90", "1234567890"},
                   {"DE 123456789", "DE123456789"},
                   {"pl 12", "pl12"},
                   {"", ""},
                   // "PL" inside a foreign number is part of it.
                   {"NL 8PL0123B01", "NL8PL0123B01"}};
    for (const auto &c : numbers)
        EXPECT_EQ(CleanTaxNumber(QString::fromUtf8(c.text)), QString::fromUtf8(c.clean)) << c.text;

    // The row's number goes without its country prefix, the country apart;
    // only the prefix of an EU VAT number is a country.
    const struct
    {
        const char *text, *country, *number;
        bool northernIreland;
    } buyers[] = {
        {"DE 123456789", "DE", "123456789", true},
        {"ATU-12345678", "AT", "U12345678", true},
        {"PL 526-000-12-46", "", "5260001246", true},
        {"5260001246", "", "5260001246", true},
        // Greece's numbers carry "EL", which is no country code of the form.
        {"EL 123456789", "", "EL123456789", true},
        {"GR123456789", "", "GR123456789", true},
        {"", "", "", true},
        // Words and numbers that are no VAT number of a country.
        {"brak", "", "", true},
        {"BRAK", "", "", true},
        {"nie dotyczy", "", "", true},
        {"NIP 526-000-12-46", "", "5260001246", true},
        {"PESEL 85010112345", "", "", true},
        {"BR 12345", "", "BR12345", true},
        {"US 12-3456789", "", "US123456789", true},
        {"no. 12/34", "", "NO1234", true},
        // Northern Ireland's prefix is a country of the forms from 2022 only.
        {"XI 123456789", "XI", "123456789", true},
        {"XI 123456789", "", "XI123456789", false},
    };
    for (const auto &c : buyers) {
        const TBuyerTaxNumber split = SplitBuyerTaxNumber(QString::fromUtf8(c.text), c.northernIreland);
        EXPECT_EQ(split.country, QString::fromUtf8(c.country)) << c.text;
        EXPECT_EQ(split.number, QString::fromUtf8(c.number)) << c.text;
    }

    const struct
    {
        double value;
        const char *text;
    } amounts[] = {
        {1234.5, "1234.50"},
        {100, "100.00"},
        {0, "0.00"},
        {0.000001, "0.00"},
        {-4.04, "-4.04"},
        {0.125, "0.13"},
        {123456789.01, "123456789.01"},
        {98765432109.99, "98765432109.99"},
        {1e-7, "0.00"},
    };
    for (const auto &c : amounts)
        EXPECT_EQ(FormatJpkAmount(c.value), QString::fromUtf8(c.text)) << c.value;
    // The form's amounts have 16 digits, two after the point.
    EXPECT_EQ(FormatJpkAmount(99999999999999.98), QStringLiteral("99999999999999.98"));
    for (const double refused : {1e17, -1e15, 1e14 + 1, std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_TRUE(ErrorOf([&] { FormatJpkAmount(refused); }).contains(QStringLiteral("JPK_V7M"))) << refused;
    // With its figure as it is, not "-1e+15".
    EXPECT_EQ(ErrorOf([] { FormatJpkAmount(-1e15); }),
              QStringLiteral("Kwoty -1 000 000 000 000 000,00 nie można zapisać w pliku JPK_V7M: plik przyjmuje "
                             "kwoty do 99 999 999 999 999,99 zł."));
    EXPECT_EQ(ErrorOf([] { FormatJpkAmount(100000000000000.02); }),
              QStringLiteral("Kwoty 100 000 000 000 000,02 nie można zapisać w pliku JPK_V7M: plik przyjmuje "
                             "kwoty do 99 999 999 999 999,99 zł."));

    // The form in force for each month: (1) from October 2020, (2) from
    // January 2022, (3) from February 2026; none before.
    const struct
    {
        int year, month, form;
    } months[] = {{2020, 9, 0}, {2020, 10, 1}, {2021, 12, 1}, {2022, 1, 2},  {2025, 12, 2},
                  {2026, 1, 2}, {2026, 2, 3},  {2027, 1, 3},  {2019, 12, 0}, {9999, 12, 3}};
    for (const auto &c : months)
        EXPECT_EQ(JpkV7mFormOf(c.year, c.month), c.form) << c.year << "-" << c.month;
    EXPECT_TRUE(
        ErrorOf([] { BuildJpkV7m(Taxpayer(), 2020, 9, {}, kMade); }).contains(QStringLiteral("od października 2020")));

    // Art. 31a: the currency's amount times the bank's rate, to the grosz:
    // 123.45 x 4.2875 = 529.291875 -> 529.29; 28.39 x 4.2875 = 121.722125 ->
    // 121.72; 0.02 x 4.25 = 0.085 -> 0.09 (a half up); -0.02 x 4.25 -> -0.09.
    const struct
    {
        qint64 cents;
        double rate;
        qint64 zloty;
    } conversions[] = {{12345, 4.2875, 52929}, {2839, 4.2875, 12172}, {2, 4.25, 9}, {-2, 4.25, -9}, {100, 1, 100}};
    for (const auto &c : conversions)
        EXPECT_EQ(ConvertedCents(c.cents, c.rate), c.zloty) << c.cents << " x " << c.rate;
}

TEST(JpkFile, AMonthOfInvoicesIsWrittenAsItsReferenceAndValidates)
{
    // Sold in March, issued in April: in the March file with both dates; two
    // rates, written in the form's order; GTU codes once each, by number.
    auto first = Invoice("FV/1/03/2026", QDate(2026, 3, 31), QDate(2026, 4, 2), "Zakład \"Łąka\" & Syn\rul. Polna 1",
                         "PL 123-456-78-90");
    first->Elements = {LineWithGtu(12), LineWithGtu(1), LineWithGtu(1), LineWithGtu(0)};
    first->Summaries = {Row("23%", 1000, 230), Row("8%", 50.5, 4.04)};
    // Exempt: its net in K_10.
    auto exempt = Invoice("FV/2/03/2026", QDate(2026, 3, 5), QDate(2026, 3, 5), "Müller GmbH", "DE 123456789");
    exempt->Summaries = {Row("zw.", 300, 0)};
    // Past a hundred million, still to the grosz; a buyer without a number.
    auto large = Invoice("FV/3/03/2026", QDate(2026, 3, 6), QDate(2026, 3, 6), "Jan Kowalski", "");
    large->Summaries = {Row("23%", 123456789.01, 28395061.47), Row("5%", 0.1, 0.01)};
    // A row the lines no longer use is not in the file.
    auto removed = Row("8%", 0, 0);
    removed->Deleted = true;
    large->Summaries.push_back(removed);

    const TJpkFile file = BuildJpkV7m(Taxpayer(), 2026, 3, {first, exempt, large}, kMade);
    EXPECT_FALSE(file.otherRates);
    EXPECT_EQ(file.leftOut, QStringList());
    ExpectReference(file.text, QStringLiteral("month.xml"));
    EXPECT_FALSE(file.text.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(file.text.contains("e+")) << "no amount in exponent form";
    EXPECT_TRUE(file.text.contains("<tns:PodatekNalezny>28395295.52</tns:PodatekNalezny>"));

    EXPECT_EQ(SchemaErrorsOf(file.text), QString());
}

namespace {

// The fields of each row of a file ("LpSprzedazy" in order): each K_ field,
// the margin value and the marks, with their values as written.
std::vector<std::map<QString, QString>> RowFields(const QByteArray &text)
{
    static const QRegularExpression row(QStringLiteral("<tns:SprzedazWiersz>(.*?)</tns:SprzedazWiersz>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression field(
        QStringLiteral("<tns:(K_\\d+|SprzedazVAT_Marza|MR_T|MR_UZ|MPP|BFK|KodKrajuNadaniaTIN|NrKontrahenta)>([^<]*)<"));
    std::vector<std::map<QString, QString>> rows;
    auto rowMatches = row.globalMatch(QString::fromUtf8(text));
    while (rowMatches.hasNext()) {
        std::map<QString, QString> fields;
        auto fieldMatches = field.globalMatch(rowMatches.next().captured(1));
        while (fieldMatches.hasNext()) {
            const auto match = fieldMatches.next();
            fields[match.captured(1)] = match.captured(2);
        }
        rows.push_back(fields);
    }
    return rows;
}

TVatExPtr SplitPaymentReason()
{
    auto reason = std::make_shared<TVatEx>();
    reason->Id = 10008;
    reason->short_name = QStringLiteral("p.p.");
    return reason;
}

} // namespace

// Every figure of the form has 16 digits: ten invoices of the largest VAT an
// invoice holds make a month's tax of 10 x 9 999 999 999 999,99 =
// 99 999 999 999 999,90, the file's limit nearly; an eleventh (109 999 999
// 999 999,89) stops the file, as does an amount in euro whose złoty no
// invoice holds. Nothing is written cut or wrapped.
TEST(JpkFile, TheMonthsTaxAndEveryFigureKeepToTheFormsDigits)
{
    TInvoiceList invoices;
    for (int i = 1; i <= 11; ++i) {
        auto invoice = Invoice(QStringLiteral("FV/%1").arg(i).toUtf8().constData(), QDate(2026, 3, 2),
                               QDate(2026, 3, 2), "Firma A", "526-000-12-46");
        invoice->Summaries = {Row("23%", 43478260869565.17, 9999999999999.99)};
        invoices.push_back(invoice);
    }
    const TInvoiceList ten(invoices.begin(), invoices.begin() + 10);
    const TJpkFile file = BuildJpkV7m(Taxpayer(), 2026, 3, ten, kMade);
    EXPECT_TRUE(file.text.contains("<tns:PodatekNalezny>99999999999999.90</tns:PodatekNalezny>"));
    EXPECT_EQ(RowFields(file.text).size(), 10u);
    EXPECT_EQ(SchemaErrorsOf(file.text), QString());
    EXPECT_EQ(ErrorOf([&] { BuildJpkV7m(Taxpayer(), 2026, 3, invoices, kMade); }),
              QStringLiteral("Podatku należnego miesiąca (109 999 999 999 999,89 zł) nie można zapisać w pliku "
                             "JPK_V7M: plik przyjmuje kwoty do 99 999 999 999 999,99 zł."));

    auto euro = Invoice("FV/EUR", QDate(2026, 3, 2), QDate(2026, 3, 2), "Müller GmbH", "DE 123456789");
    euro->currency = 1;
    euro->exchange_rate = 4.2875;
    euro->exchange_rate_date = QDate(2026, 2, 27);
    euro->Summaries = {Row("23%", 9999999999999.99, 2300000000000.00)};
    EXPECT_EQ(ErrorOf([&] { BuildJpkV7m(Taxpayer(), 2026, 3, {euro}, kMade); }),
              QStringLiteral("Kwota 9 999 999 999 999,99 po kursie 4,2875 to 42 874 999 999 999,96 zł, więcej niż "
                             "największa kwota, jaką może mieć faktura: 9 999 999 999 999,99 zł."));
}

// A month holding every kind of sale the program makes, in each of the three
// forms: each figure goes to the field the form's notes give it, and each
// equals the hand computation below; what has no field is named.
TEST(JpkFile, AMonthOfEveryKindOfSaleInEachForm)
{
    for (const int year : {2021, 2024, 2026}) {
        SCOPED_TRACE(year);
        // Each sale: number, buyer, its number, kind (1 margin), place of
        // sale, margin procedure, exchange rate (a currency when not 0; -1
        // a euro invoice without one), its summary rows.
        struct TSale
        {
            const char *number, *buyer, *nip;
            int kind, place, procedure;
            double rate;
            std::vector<TInvoiceSummaryPtr> rows;
        };
        const TSale sales[] = {
            {"FV/1",
             "Firma A",
             "526-000-12-46",
             0,
             0,
             0,
             0,
             {Row("23%", 1000, 230), Row("8%", 50.5, 4.04), Row("5%", 200, 10)}},
            {"FV/2", "Szkoła", "brak", 0, 0, 0, 0, {Row("zw.", 300, 0)}},
            {"FV/3", "Firma B", "1234567890", 0, 0, 0, 0, {Row("0%", 120, 0)}},
            {"FV/4", "Müller GmbH", "DE 123456789", 0, 1, 0, 0, {Row("0%", 5000, 0)}},
            {"FV/5", "Acme Inc.", "nie dotyczy", 0, 2, 0, 0, {Row("0%", 7000, 0)}},
            {"FV/6", "Acme Inc.", "US 12-3456789", 0, 2, 0, 0, {Row("np", 800, 0)}},
            {"FV/7", "Client SARL", "FR 12345678901", 0, 1, 0, 0, {Row("o.o.", 450, 0)}},
            // 123.45 EUR at 4.2875 zł: net 529.29, VAT 28.39 EUR = 121.72 zł.
            {"FV/8", "Client SARL", "FR 12345678901", 0, 0, 0, 4.2875, {Row("23%", 123.45, 28.39)}},
            {"M/1", "Jan Kowalski", "", 1, 0, 0, 0, {Row("zw.", 2700, 0)}},
            {"M/2", "Jan Nowak", "", 1, 0, 1, 0, {Row("zw.", 1500, 0)}},
            {"FK/1", "Firma A", "5260001246", 0, 0, 0, 0, {Row("23%", -1.01, -0.23)}},
            // Left out, each named: sold in April (below), a currency without
            // its rate, a rate that has no field.
            {"FV/9", "Firma A", "5260001246", 0, 0, 0, 0, {Row("23%", 10, 2.3)}},
            {"FV/10", "Client SARL", "FR 12345678901", 0, 0, 0, -1, {Row("23%", 100, 23)}},
            {"FV/11", "Firma A", "5260001246", 0, 0, 0, 0, {Row("nd.", 40, 0)}},
        };
        TInvoiceList invoices;
        for (const TSale &sale : sales) {
            const QDate day(year, QByteArray(sale.number) == "FV/9" ? 4 : 3, 10);
            auto invoice = Invoice(sale.number, day, day, sale.buyer, sale.nip);
            invoice->invoice_kind = sale.kind;
            invoice->sale_place = sale.place;
            invoice->margin_procedure = sale.procedure;
            if (sale.rate != 0) {
                invoice->currency = 1;
                invoice->exchange_rate = std::max(sale.rate, 0.0);
                invoice->exchange_rate_date = day.addDays(-1);
                invoice->price_brutto = 123;
            }
            invoice->Summaries = sale.rows;
            invoices.push_back(invoice);
        }
        auto splitLine = LineWithGtu(6);
        splitLine->vat_ex = SplitPaymentReason();
        invoices.front()->Elements = {splitLine};

        const TJpkFile file = BuildJpkV7m(Taxpayer(), year, 3, invoices, kMade);
        const int form = year == 2021 ? 1 : year == 2024 ? 2 : 3;
        EXPECT_EQ(SchemaErrorsOf(file.text, form), QString());
        EXPECT_TRUE(file.text.contains(QStringLiteral("kodSystemowy=\"JPK_V7M (%1)\"").arg(form).toUtf8()));

        using F = std::map<QString, QString>;
        // The KSeF marker exists from (3); split payment's mark in (1) only.
        const F bfk = form == 3 ? F{{"BFK", "1"}} : F{};
        const auto with = [&](F fields, const QString &number) {
            fields.insert(bfk.begin(), bfk.end());
            fields["NrKontrahenta"] = number;
            return fields;
        };
        F first = with({{"K_15", "200.00"},
                        {"K_16", "10.00"},
                        {"K_17", "50.50"},
                        {"K_18", "4.04"},
                        {"K_19", "1000.00"},
                        {"K_20", "230.00"}},
                       "5260001246");
        if (form == 1)
            first["MPP"] = "1";
        const std::vector<F> expected = {
            first,
            with({{"K_10", "300.00"}}, "BRAK"),
            with({{"K_13", "120.00"}}, "1234567890"),
            with({{"K_21", "5000.00"}, {"KodKrajuNadaniaTIN", "DE"}}, "123456789"),
            with({{"K_22", "7000.00"}}, "BRAK"),
            with({{"K_11", "800.00"}}, "US123456789"),
            // Services to a taxpayer of another EU country: in K_11 and again in K_12.
            with({{"K_11", "450.00"}, {"K_12", "450.00"}, {"KodKrajuNadaniaTIN", "FR"}}, "12345678901"),
            with({{"K_19", "529.29"}, {"K_20", "121.72"}, {"KodKrajuNadaniaTIN", "FR"}}, "12345678901"),
            with({{"SprzedazVAT_Marza", "2700.00"}, {"MR_UZ", "1"}}, "BRAK"),
            with({{"SprzedazVAT_Marza", "1500.00"}, {"MR_T", "1"}}, "BRAK"),
            with({{"K_19", "-1.01"}, {"K_20", "-0.23"}}, "5260001246"),
        };
        const auto rows = RowFields(file.text);
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i], expected[i]) << "row " << i + 1;
        // K_16 + K_18 + K_20: 10.00 + 4.04 + 230.00 + 121.72 - 0.23 = 365.53.
        EXPECT_TRUE(file.text.contains("<tns:LiczbaWierszySprzedazy>11</tns:LiczbaWierszySprzedazy>"));
        EXPECT_TRUE(file.text.contains("<tns:PodatekNalezny>365.53</tns:PodatekNalezny>"));
        EXPECT_TRUE(file.otherRates);
        const QStringList leftOut = {
            QStringLiteral("FV/9 - data sprzedaży 10.04.%1 spoza miesiąca pliku: pominięta").arg(year),
            QStringLiteral("FV/10 - faktura w walucie EUR (brutto 123,00 EUR) bez kursu waluty: pominięta, plik "
                           "podaje kwoty w złotych"),
            QStringLiteral("FV/11 - pominięta, żadna z jej kwot nie ma pola w pliku: stawka nd.: netto 40,00 zł, VAT "
                           "0,00 zł"),
        };
        EXPECT_EQ(file.leftOut, leftOut);
    }
}

TEST(JpkFile, AnEmptyMonthHasOnlyItsControlsAndValidates)
{
    const TJpkFile file = BuildJpkV7m(Taxpayer(), 2026, 2, {}, kMade);
    EXPECT_FALSE(file.otherRates);
    ExpectReference(file.text, QStringLiteral("empty-month.xml"));
    EXPECT_EQ(SchemaErrorsOf(file.text), QString());
    // The first and last month of the earlier forms.
    for (const auto &[year, month, form] : {std::tuple{2020, 10, 1}, {2021, 12, 1}, {2022, 1, 2}, {2026, 1, 2}})
        EXPECT_EQ(SchemaErrorsOf(BuildJpkV7m(Taxpayer(), year, month, {}, kMade).text, form), QString())
            << year << "-" << month;
}

namespace {

// The file of a month of the sample company, written from its stored invoices.
class JpkOfStoredInvoices : public BasicsTest
{
protected:
    JpkOfStoredInvoices()
    {
        UsePeriod("2026");
        TCompany &company = *Context().CurrentCompany;
        company.nip = QStringLiteral("526-000-12-46");
        company.longname = QStringLiteral("Odbiór & Recykling sp. z o.o.");
        company.email = QStringLiteral("biuro@odbior.pl");
        company.tax_office_code = QStringLiteral("1471");
        MainServices().ShowInfo = [this](const QString &text) { shown << text; };
        path = folder.Path() + QStringLiteral("/jpk.xml");
    }
    ~JpkOfStoredInvoices() override { ResetMainServices(); }

    void UsePeriod(const char *year)
    {
        TPeriodList periods;
        Dao().LoadPeriods(periods);
        for (const auto &period : periods)
            if (period->period_name == QString::fromUtf8(year))
                Context().CurrentPeriod = period;
        ASSERT_EQ(Context().CurrentPeriod->period_name, QString::fromUtf8(year));
    }

    void Store(int kind, QDate sold, const char *rateText, int rateId, double rate, double net)
    {
        auto invoice = std::make_shared<TInvoice>();
        invoice->company = Context().CurrentCompany;
        invoice->period = Context().CurrentPeriod;
        invoice->invoice_kind = kind;
        invoice->number = QStringLiteral("F/%1").arg(++m_number);
        invoice->sell_date = sold;
        invoice->make_out_date = sold;
        invoice->con_name = QStringLiteral("Nabywca %1").arg(m_number);
        invoice->con_nip = QStringLiteral("1234567890");
        auto line = std::make_shared<TInvoiceElement>();
        line->vat_rate = std::make_shared<TVatRate>();
        line->vat_rate->Id = rateId;
        line->vat_rate->rate = rate;
        line->vat_rate->description = QString::fromUtf8(rateText);
        line->unit_price = net;
        line->count = 1;
        ComputeElementAmounts(*line, iptNet, idtPercent);
        invoice->Elements = {line};
        Dao().StoreInvoice(invoice);
    }

    TTestFolder folder;
    QString path;
    QStringList shown;

private:
    int m_number = 0;
};

} // namespace

TEST_F(JpkOfStoredInvoices, TheMonthsSalesOfThePeriodsYearBySaleDate)
{
    Store(0, QDate(2026, 3, 2), "23%", 9005, 23, 100);
    Store(0, QDate(2026, 3, 3), "zw.", 9010, 0, 50);
    Store(1, QDate(2026, 3, 4), "zw.", 9010, 0, 70); // margin: its gross value
    Store(0, QDate(2026, 4, 1), "23%", 9005, 23, 10);
    // Stored in the period of 2026 though sold in 2027 (the editor refuses
    // it now): in no file of the period.
    Store(0, QDate(2027, 3, 5), "23%", 9005, 23, 1000);
    Store(1, QDate(2027, 3, 5), "zw.", 9010, 0, 1000);
    Store(0, QDate(2025, 3, 31), "23%", 9005, 23, 1000);

    EXPECT_TRUE(InvoiceBFInstance().WriteJpkV7m(path, 3));
    const QByteArray text = ReadFile(path);
    EXPECT_EQ(SchemaErrors(path), QString());
    const auto rows = RowFields(text);
    ASSERT_EQ(rows.size(), 3u);
    // 100 at 23 %: VAT 23.00; 50 exempt; the margin sale's 70 gross.
    EXPECT_EQ(rows[0].at(QStringLiteral("K_19")), QStringLiteral("100.00"));
    EXPECT_EQ(rows[0].at(QStringLiteral("K_20")), QStringLiteral("23.00"));
    EXPECT_EQ(rows[1].at(QStringLiteral("K_10")), QStringLiteral("50.00"));
    EXPECT_EQ(rows[2].at(QStringLiteral("SprzedazVAT_Marza")), QStringLiteral("70.00"));
    EXPECT_EQ(rows[2].at(QStringLiteral("MR_UZ")), QStringLiteral("1"));
    EXPECT_TRUE(text.contains("<tns:PodatekNalezny>23.00</tns:PodatekNalezny>"));
    EXPECT_TRUE(text.contains("<tns:NazwaKontrahenta>Nabywca 1</tns:NazwaKontrahenta>"));
    EXPECT_TRUE(text.contains("<tns:KodUrzedu>1471</tns:KodUrzedu>"));
    EXPECT_TRUE(text.contains("<tns:Rok>2026</tns:Rok>"));
    for (const char *other : {"F/4<", "F/5<", "F/6<", "F/7<"})
        EXPECT_FALSE(text.contains(other)) << other;
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
}

// A correction of a month of an earlier form is written in that form.
TEST_F(JpkOfStoredInvoices, AMonthOfAnEarlierYearInItsOwnForm)
{
    for (const auto &[year, form] : {std::pair{"2021", 1}, {"2024", 2}}) {
        UsePeriod(year);
        Store(0, QDate(QString::fromUtf8(year).toInt(), 11, 30), "8%", 9007, 8, 250);
        EXPECT_TRUE(InvoiceBFInstance().WriteJpkV7m(path, 11));
        const QByteArray text = ReadFile(path);
        EXPECT_EQ(SchemaErrors(path, form), QString()) << year;
        // 250 at 8 %: VAT 20.00.
        const auto rows = RowFields(text);
        ASSERT_EQ(rows.size(), 1u) << year;
        EXPECT_EQ(rows[0].at(QStringLiteral("K_17")), QStringLiteral("250.00"));
        EXPECT_EQ(rows[0].at(QStringLiteral("K_18")), QStringLiteral("20.00"));
    }
}

TEST_F(JpkOfStoredInvoices, NoFileWithoutWhatTheFormRequires)
{
    const struct
    {
        const char *what;
        const char *office;
        const char *email;
        const char *period;
        int month;
        const char *message;
    } cases[] = {
        {"no tax office", "", "biuro@odbior.pl", "2026", 3, "kod urzędu skarbowego"},
        {"an office of three digits", "147", "biuro@odbior.pl", "2026", 3, "kod urzędu skarbowego"},
        {"an office the form does not know", "9999", "biuro@odbior.pl", "2026", 3,
         "Kodu urzędu skarbowego 9999 nie ma"},
        {"an office code with a sign", "+202", "biuro@odbior.pl", "2026", 3, "kod urzędu skarbowego"},
        {"no e-mail", "1471", "", "2026", 3, "adres e-mail"},
        {"a month before the file", "1471", "biuro@odbior.pl", "2020", 9,
         "Plik JPK_V7M składa się za miesiące od października 2020 r. (wcześniej obowiązywały deklaracja VAT-7 i "
         "plik JPK_VAT). Pliku za 09.2020 nie można utworzyć."},
    };
    for (const auto &c : cases) {
        UsePeriod(c.period);
        Context().CurrentCompany->tax_office_code = QString::fromUtf8(c.office);
        Context().CurrentCompany->email = QString::fromUtf8(c.email);
        EXPECT_TRUE(
            ErrorOf([&] { InvoiceBFInstance().WriteJpkV7m(path, c.month); }).contains(QString::fromUtf8(c.message)))
            << c.what;
        EXPECT_FALSE(QFile::exists(path)) << c.what;
    }
}
