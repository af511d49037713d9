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
#include <cmath>
#include <gtest/gtest.h>

namespace {

const QString kFixtures = QStringLiteral(TAVORIN_JPK_FIXTURES);

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file checked against the form's published schema and its imports,
// found through the catalogue, never on the network. Empty when it validates.
QString SchemaErrors(const QString &path)
{
    QProcess xmllint;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XML_CATALOG_FILES"), kFixtures + QStringLiteral("/schema/catalog.xml"));
    xmllint.setProcessEnvironment(environment);
    xmllint.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"),
                   kFixtures + QStringLiteral("/schema/JPK_V7M_3/schemat.xsd"), path});
    if (!xmllint.waitForFinished(60000))
        return QStringLiteral("xmllint did not run: ") + xmllint.errorString();
    return xmllint.exitCode() == 0 ? QString() : QString::fromUtf8(xmllint.readAllStandardError());
}

QString SchemaErrorsOf(const QByteArray &text)
{
    TTestFolder folder;
    const QString path = folder.Path() + QStringLiteral("/jpk.xml");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return QStringLiteral("not written");
    out.close();
    return SchemaErrors(path);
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

    // The row's number goes without its country prefix, the country apart.
    const struct
    {
        const char *text, *country, *number;
    } buyers[] = {
        {"DE 123456789", "DE", "123456789"},
        {"ATU-12345678", "AT", "U12345678"},
        {"PL 526-000-12-46", "", "5260001246"},
        {"5260001246", "", "5260001246"},
        // Greece's numbers carry "EL", which is no country code of the form.
        {"EL 123456789", "", "EL123456789"},
        {"GR123456789", "", "GR123456789"},
        {"", "", ""},
    };
    for (const auto &c : buyers) {
        const TBuyerTaxNumber split = SplitBuyerTaxNumber(QString::fromUtf8(c.text));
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

    EXPECT_FALSE(JpkV7mFormCovers(2026, 1));
    EXPECT_TRUE(JpkV7mFormCovers(2026, 2));
    EXPECT_FALSE(JpkV7mFormCovers(2025, 12));
    EXPECT_TRUE(JpkV7mFormCovers(2027, 1));
}

TEST(JpkFile, AMonthOfInvoicesIsWrittenAsItsReferenceAndValidates)
{
    // Sold in March, issued in April: in the March file with both dates; two
    // rates, written in the form's order; GTU codes once each, by number.
    auto first = Invoice("FV/1/03/2026", QDate(2026, 3, 31), QDate(2026, 4, 2), "Zakład \"Łąka\" & Syn\rul. Polna 1",
                         "PL 123-456-78-90");
    first->Elements = {LineWithGtu(12), LineWithGtu(1), LineWithGtu(1), LineWithGtu(0)};
    first->Summaries = {Row("23%", 1000, 230), Row("8%", 50.5, 4.04)};
    // Exempt only: no field for any of its amounts, so no row, and named.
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
    EXPECT_TRUE(file.otherRates);
    EXPECT_EQ(file.leftOut, QStringList{QStringLiteral("FV/2/03/2026 - pominięta, żadna z jej kwot nie ma pola w "
                                                       "pliku: stawka zw.: netto 300,00 zł, VAT 0,00 zł")});
    ExpectReference(file.text, QStringLiteral("month.xml"));
    EXPECT_FALSE(file.text.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(file.text.contains("e+")) << "no amount in exponent form";
    EXPECT_TRUE(file.text.contains("<tns:PodatekNalezny>28395295.52</tns:PodatekNalezny>"));

    EXPECT_EQ(SchemaErrorsOf(file.text), QString());
}

// A month of every kind of sale the program makes: each rate, a foreign
// buyer, a correction, an invoice in euro and one whose only rate has no
// field. The file holds no row without an amount, no euro as złoty, and
// names what it leaves out.
TEST(JpkFile, AMonthOfEveryKindLeavesNothingOutSilently)
{
    const QDate day(2026, 3, 10);
    auto rates = Invoice("FV/10/03/2026", day, day, "Firma A", "526-000-12-46");
    rates->Summaries = {Row("23%", 100, 23), Row("8%", 100, 8), Row("5%", 100, 5), Row("zw", 40, 0),
                        Row("0%", 30, 0),    Row("np", 20, 0),  Row("oo", 10, 0)};
    auto foreign = Invoice("FV/11/03/2026", day, day, "Müller GmbH", "DE 123456789");
    foreign->Summaries = {Row("23%", 13.50, 3.11)};
    // A correction takes 1.01 net off (VAT 1.01 x 0.23 = 0.2323, so 0.23).
    auto correction = Invoice("FK/1/03/2026", day, day, "Firma A", "5260001246");
    correction->Summaries = {Row("23%", -1.01, -0.23)};
    auto euro = Invoice("FV/12/03/2026", day, day, "Client SARL", "FR 12345678901");
    euro->currency = 1;
    euro->price_brutto = 123;
    euro->Summaries = {Row("23%", 100, 23)};
    auto outside = Invoice("FV/13/03/2026", day, day, "Firma B", "1234567890");
    outside->Summaries = {Row("np", 500, 0)};

    const TJpkFile file = BuildJpkV7m(Taxpayer(), 2026, 3, {rates, foreign, correction, euro, outside}, kMade);
    const QString text = QString::fromUtf8(file.text);
    EXPECT_EQ(SchemaErrorsOf(file.text), QString());
    EXPECT_TRUE(text.contains(QStringLiteral("<tns:LiczbaWierszySprzedazy>3</tns:LiczbaWierszySprzedazy>")));
    // 23 + 8 + 5 + 3.11 - 0.23 = 38.88: the tax of the rows written.
    EXPECT_TRUE(text.contains(QStringLiteral("<tns:PodatekNalezny>38.88</tns:PodatekNalezny>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<tns:KodKrajuNadaniaTIN>DE</tns:KodKrajuNadaniaTIN>\r\n"
                                             "      <tns:NrKontrahenta>123456789</tns:NrKontrahenta>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<tns:K_19>-1.01</tns:K_19>\r\n      <tns:K_20>-0.23</tns:K_20>")));
    EXPECT_FALSE(text.contains(QStringLiteral("FV/12/03/2026"))) << "no euro written as złoty";
    EXPECT_FALSE(text.contains(QStringLiteral("FV/13/03/2026"))) << "no row without its amount";
    EXPECT_TRUE(file.otherRates);
    const QStringList expected = {
        QStringLiteral("FV/10/03/2026 - bez pola w pliku: stawka zw: netto 40,00 zł, VAT 0,00 zł; stawka 0%: netto "
                       "30,00 zł, VAT 0,00 zł; stawka np: netto 20,00 zł, VAT 0,00 zł; stawka oo: netto 10,00 zł, "
                       "VAT 0,00 zł"),
        QStringLiteral("FV/12/03/2026 - faktura w walucie EUR (brutto 123,00 EUR): pominięta, plik podaje kwoty w "
                       "złotych po kursie, którego program nie zna"),
        QStringLiteral("FV/13/03/2026 - pominięta, żadna z jej kwot nie ma pola w pliku: stawka np: netto 500,00 zł, "
                       "VAT 0,00 zł"),
    };
    EXPECT_EQ(file.leftOut, expected);
}

TEST(JpkFile, AnEmptyMonthHasOnlyItsControlsAndValidates)
{
    const TJpkFile file = BuildJpkV7m(Taxpayer(), 2026, 2, {}, kMade);
    EXPECT_FALSE(file.otherRates);
    ExpectReference(file.text, QStringLiteral("empty-month.xml"));
    EXPECT_EQ(SchemaErrorsOf(file.text), QString());
}

namespace {

// The file of a month of the sample company, written from its stored invoices.
class JpkOfStoredInvoices : public BasicsTest
{
protected:
    JpkOfStoredInvoices()
    {
        TPeriodList periods;
        Dao().LoadPeriods(periods);
        for (const auto &period : periods)
            if (period->period_name == QStringLiteral("2026"))
                Context().CurrentPeriod = period;
        TCompany &company = *Context().CurrentCompany;
        company.nip = QStringLiteral("526-000-12-46");
        company.longname = QStringLiteral("Odbiór & Recykling sp. z o.o.");
        company.email = QStringLiteral("biuro@odbior.pl");
        company.tax_office_code = QStringLiteral("1471");
        MainServices().ShowInfo = [this](const QString &text) { shown << text; };
        path = folder.Path() + QStringLiteral("/jpk.xml");
    }
    ~JpkOfStoredInvoices() override { ResetMainServices(); }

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

TEST_F(JpkOfStoredInvoices, TheMonthsVatInvoicesBySaleDateAndTheWarningAfterTheFile)
{
    Store(0, QDate(2026, 3, 2), "23%", 9005, 23, 100);
    Store(0, QDate(2026, 3, 3), "zw.", 9010, 0, 50);
    Store(1, QDate(2026, 3, 4), "zw.", 9010, 0, 70); // margin: never in the file
    Store(0, QDate(2026, 4, 1), "23%", 9005, 23, 10);

    EXPECT_TRUE(InvoiceBFInstance().WriteJpkV7m(path, 3));
    const QByteArray text = ReadFile(path);
    // The exempt sale has no field: it is named, not written as a row.
    EXPECT_TRUE(text.contains("<tns:LiczbaWierszySprzedazy>1</tns:LiczbaWierszySprzedazy>"));
    EXPECT_TRUE(text.contains("<tns:PodatekNalezny>23.00</tns:PodatekNalezny>"));
    EXPECT_TRUE(text.contains("<tns:NazwaKontrahenta>Nabywca 1</tns:NazwaKontrahenta>"));
    EXPECT_TRUE(text.contains("<tns:KodUrzedu>1471</tns:KodUrzedu>"));
    EXPECT_EQ(SchemaErrors(path), QString());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("W fakturach użyto stawki VAT 0% lub jednego ze zwolnień.")));
    EXPECT_TRUE(shown[0].contains(QStringLiteral("F/2 - pominięta, żadna z jej kwot nie ma pola w pliku: stawka "
                                                 "zw.: netto 50,00 zł, VAT 0,00 zł")));
    EXPECT_TRUE(shown[0].contains(QStringLiteral("F/3 - faktura marża (brutto 70,00 zł): poza plikiem")));
    EXPECT_FALSE(shown[0].contains(QStringLiteral("F/4"))) << "sold in April";
}

TEST_F(JpkOfStoredInvoices, NoFileWithoutWhatTheFormRequires)
{
    const struct
    {
        const char *what;
        const char *office;
        const char *email;
        int month;
        const char *message;
    } cases[] = {
        {"no tax office", "", "biuro@odbior.pl", 3, "kod urzędu skarbowego"},
        {"an office of three digits", "147", "biuro@odbior.pl", 3, "kod urzędu skarbowego"},
        {"an office the form does not know", "9999", "biuro@odbior.pl", 3, "Kodu urzędu skarbowego 9999 nie ma"},
        {"an office code with a sign", "+202", "biuro@odbior.pl", 3, "kod urzędu skarbowego"},
        {"no e-mail", "1471", "", 3, "adres e-mail"},
        {"a month before the form", "1471", "biuro@odbior.pl", 1, "od rozliczenia za luty 2026"},
    };
    for (const auto &c : cases) {
        Context().CurrentCompany->tax_office_code = QString::fromUtf8(c.office);
        Context().CurrentCompany->email = QString::fromUtf8(c.email);
        EXPECT_TRUE(
            ErrorOf([&] { InvoiceBFInstance().WriteJpkV7m(path, c.month); }).contains(QString::fromUtf8(c.message)))
            << c.what;
        EXPECT_FALSE(QFile::exists(path)) << c.what;
    }
}
