/*
 * Prints the selected invoices in one report, and the register of invoices of a date range. For
 * the invoices, each one is loaded again by its id, spread over three memory sets that the whole
 * run shares, hooked to the host and prepared before the next one overwrites the sets. The bits of
 * the Copies parameter choose the pages, both in the report and in the data for the DOC export.
 * The register has no such loop: it binds the range to two queries and lets the template do the
 * rest.
 */
#include "PrintInvoiceReportUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansInvoices.h"
#include "CardReportUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "InvoiceAmountsUnit.h"
#include "ProgramUtils.h"
#include "ReportFormat.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// PrepareInvoiceDataSets fills these by position, so a field added, removed or moved here needs
// the same change in the row appended there. The number in each entry is the text length and is 0
// for the other types.
const TCardReportField kInvoiceFields[] = {
    {"number", TReportFieldType::String, 50},          {"make_out_date", TReportFieldType::Date, 0},
    {"sell_date", TReportFieldType::Date, 0},          {"make_out_place", TReportFieldType::String, 50},
    {"com_name", TReportFieldType::String, 200},       {"com_address", TReportFieldType::String, 200},
    {"com_nip", TReportFieldType::String, 20},         {"com_bdo", TReportFieldType::String, 10},
    {"con_name", TReportFieldType::String, 200},       {"con_address", TReportFieldType::String, 200},
    {"con_nip", TReportFieldType::String, 20},         {"rec_name", TReportFieldType::String, 200},
    {"rec_address", TReportFieldType::String, 200},    {"comment", TReportFieldType::String, 255},
    {"price_netto", TReportFieldType::Float, 0},       {"price_vat", TReportFieldType::Float, 0},
    {"price_brutto", TReportFieldType::Float, 0},      {"amount_words", TReportFieldType::String, 120},
    {"amount_paid", TReportFieldType::Float, 0},       {"amount_left", TReportFieldType::Float, 0},
    {"currency", TReportFieldType::String, 5},         {"payment_type", TReportFieldType::String, 200},
    {"payment_date", TReportFieldType::Date, 0},       {"show_bank_info", TReportFieldType::Boolean, 0},
    {"show_swift_code", TReportFieldType::Boolean, 0}, {"bank_name", TReportFieldType::String, 200},
    {"swift_code", TReportFieldType::String, 20},      {"account_number", TReportFieldType::String, 40},
    {"has_discount", TReportFieldType::Boolean, 0},    {"discount_in_percent", TReportFieldType::Boolean, 0},
    {"print_titles", TReportFieldType::Boolean, 0},    {"has_receiver", TReportFieldType::Boolean, 0},
    {"print_bdo", TReportFieldType::Boolean, 0},       {"person", TReportFieldType::String, 101},
    {"zloty_tax", TReportFieldType::String, 200},      {"margin_procedure", TReportFieldType::String, 60},
};

// The line rows are filled by position too. "price_vat" and "price_vat_txt" belong together:
// PrintedVat fills the text only when there is no amount to print.
const TCardReportField kInvoiceLineFields[] = {
    {"number", TReportFieldType::Integer, 0},     {"article_name", TReportFieldType::String, 255},
    {"pkwiu", TReportFieldType::String, 20},      {"gtu", TReportFieldType::String, 6},
    {"unit_name", TReportFieldType::String, 20},  {"count", TReportFieldType::Float, 0},
    {"unit_price", TReportFieldType::Float, 0},   {"discount", TReportFieldType::Float, 0},
    {"vat_rate", TReportFieldType::String, 10},   {"price_netto", TReportFieldType::Float, 0},
    {"price_vat", TReportFieldType::Float, 0},    {"price_vat_txt", TReportFieldType::String, 10},
    {"price_brutto", TReportFieldType::Float, 0}, {"description", TReportFieldType::String, 200},
};

// The totals for the VAT rates, with the same pair of VAT columns as the lines.
const TCardReportField kInvoiceRateFields[] = {
    {"vat_rate", TReportFieldType::String, 10},   {"price_netto", TReportFieldType::Float, 0},
    {"price_vat", TReportFieldType::Float, 0},    {"price_vat_txt", TReportFieldType::String, 10},
    {"price_brutto", TReportFieldType::Float, 0},
};

const TCardReportField kPageTitleFields[] = {{"page_title", TReportFieldType::String, 255}};
const TCardReportField kPrintTitlesFields[] = {{"print_titles", TReportFieldType::Boolean, 0}};

// Made once in PrintInvoices and emptied for each invoice, so a set holds the data of one invoice
// at a time.
struct TInvoiceDataSets
{
    std::shared_ptr<TMemoryDataSet> main;
    std::shared_ptr<TMemoryDataSet> lines;
    std::shared_ptr<TMemoryDataSet> rates;
};

// The duplicate's title has no default because it carries a date; PrintInvoices fills it.
struct TInvoiceTitles
{
    QString original = QStringLiteral("(oryginał)");
    QString copy = QStringLiteral("(kopia)");
    QString duplicate;
};

// The addresses keep their lines apart with a carriage return; the printout breaks at line feeds.
QString PrintedLines(const QString &text)
{
    QString lines = text;
    // The pairs must be replaced first. "A\r\nB" becomes "A\nB"; with the single carriage returns
    // first it would become "A\n\nB" and print an empty line.
    return lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// An exempt or similar rate (no "%" in its text) prints no VAT amount: -1 and "-".
std::pair<double, QString> PrintedVat(const QString &rate, double vat)
{
    // "23%" and "0%" keep their amount, even a zero one, with an empty text. A rate without the
    // sign, or with no text at all, gives -1 and "-".
    if (!rate.contains(QLatin1Char('%')))
        return {-1, QStringLiteral("-")};
    return {vat, QString()};
}

// An invoice in a foreign currency states its tax in złoty too (art. 106e
// ust. 11 of the VAT act), at the rate it keeps.
QString ZlotyTaxText(const TInvoice &invoice)
{
    // The negated test also turns away a rate that is not a number, which a plain "<= 0" would let
    // through.
    if (invoice.currency == 0 || !(invoice.exchange_rate > 0))
        return {};
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    // InvoiceVatInZloty counts in hundredths of a złoty, hence the division: 12345 prints as
    // 123,45. The exchange rate keeps four decimals.
    return QStringLiteral("Kwota podatku w złotych: %1 zł (kurs 1 %2 = %3 zł z dnia %4)")
        .arg(polish.toString(double(InvoiceVatInZloty(invoice)) / 100, 'f', 2),
             invoice.currency == 1 ? QStringLiteral("EUR") : QStringLiteral("?"),
             polish.toString(invoice.exchange_rate, 'f', 4), DateCellText(invoice.exchange_rate_date));
}

// The words art. 106e ust. 1 pkt 19 and 20 of the VAT act ask of a margin invoice.
QString MarginProcedureText(const TInvoice &invoice)
{
    // Any value other than 1 gives the second text. The main row is filled with it for ordinary
    // invoices too, so the field being set does not mean that the invoice is a margin one.
    return invoice.margin_procedure == 1 ? QStringLiteral("Procedura marży dla biur podróży")
                                         : QStringLiteral("Procedura marży - towary używane");
}

void AttachQuantityFormat(IReportHost &host)
{
    TfrxDOCExport &doc = host.GetDocExport();
    if (!doc.UDFList)
        return;
    // Gives the DOC form the same quantity format as FormatInvoiceQuantity. A form without this
    // function is left alone, a call without arguments counts as 0, and the handler captures
    // nothing, so it may outlive this call.
    if (TEkUDF *function = doc.UDFList->Find(QStringLiteral("InvoiceFormatUnitCount")))
        function->OnCalculate = [](const QVariantList &args, QVariant &result) {
            result = FormatInvoiceQuantity(args.isEmpty() ? 0.0 : args.first().toDouble());
        };
}

// Fills the sets with the invoice read again whole and hands the DOC export its data.
void PrepareInvoiceDataSets(const TInvoice &listed, const TInvoiceDataSets &sets, IReportHost &host,
                            const TInvoiceReportParameter &parameter, const TInvoiceTitles &titles)
{
    AttachQuantityFormat(host);
    auto invoice = std::make_shared<TInvoice>();
    // Only the id is taken from the listed invoice. What prints is the stored state, so changes in
    // the list that are not saved yet do not show.
    invoice->Id = listed.Id;
    DataDao()->LoadInvoice(invoice);
    const TInvoice &v = *invoice;

    // The sets still hold the previous invoice, whose rows would otherwise print again under this
    // one.
    sets.lines->EmptyDataSet();
    bool hasDiscount = false;
    int number = 0;
    for (const TInvoiceElementPtr &line : v.Elements) {
        // A deleted line is passed over before the counter moves, so the printed numbers have no
        // gaps: of three lines with the second deleted, the others print as 1 and 2.
        if (line->Deleted)
            continue;
        // A line without a rate counts as 0 percent with an empty text, which prints "-" for its
        // VAT. For gross prices, 123.00 at a rate of 23 gives 123.00 / 1.23 = 100.00 as the net
        // unit price.
        const double rate = line->vat_rate ? line->vat_rate->rate : 0;
        const QString rateText = line->vat_rate ? line->vat_rate->description : QString();
        // The printout shows net unit prices: a gross one without its VAT.
        const double unitPrice =
            v.price_type != 0 ? RoundHalfUp(2, line->unit_price / (1 + rate / 100)) : line->unit_price;
        const auto [vat, vatText] = PrintedVat(rateText, line->price_vat);
        // One discounted line is enough to set the flag for the whole invoice. It goes into the
        // main row, so the lines must be walked before that row is built.
        hasDiscount = hasDiscount || line->discount > 0;
        sets.lines->AppendRow({++number, line->article_name.text(), line->pkwiu.text(),
                               line->gtu ? line->gtu->name : QStringLiteral("-"), line->unit_name.text(), line->count,
                               unitPrice, line->discount, rateText, line->price_netto, vat, vatText, line->price_brutto,
                               line->vat_ex ? line->vat_ex->description : QString()});
    }

    // The payment type decides whether bank details show; the SWIFT flag below also needs a code
    // that is not empty.
    const bool bank = v.payment_type && v.payment_type->show_bank_info;
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    sets.main->EmptyDataSet();
    // The values follow kInvoiceFields one by one. The BDO flag needs the setting and a current
    // period of 2018 or later; it looks at the working period, not at the date of the invoice.
    sets.main->AppendRow({v.number.text(),
                          v.make_out_date,
                          v.sell_date,
                          v.make_out_place.text(),
                          PrintedLines(v.com_name),
                          PrintedLines(v.com_address),
                          v.com_nip.text(),
                          v.com_bdo.text(),
                          PrintedLines(v.con_name),
                          PrintedLines(v.con_address),
                          v.con_nip.text(),
                          PrintedLines(v.rec_name),
                          PrintedLines(v.rec_address),
                          v.comment.text(),
                          v.price_netto,
                          v.price_vat,
                          v.price_brutto,
                          v.amount_words.text(),
                          v.amount_paid,
                          v.amount_left,
                          v.currency == 1 ? QStringLiteral("EUR") : QStringLiteral("PLN"),
                          v.payment_type ? v.payment_type->name : QString(),
                          v.payment_date,
                          bank,
                          bank && !v.swift_code.text().isEmpty(),
                          v.bank_name.text(),
                          v.swift_code.text(),
                          v.account_number.text(),
                          hasDiscount,
                          v.discount_type == 0,
                          parameter.PrintTitles,
                          v.receiver != nullptr,
                          Settings().InvoicePrintBdo && period && PeriodYear(*period) > 2017,
                          v.make_out_person.text(),
                          ZlotyTaxText(v),
                          MarginProcedureText(v)});

    // The kept summaries go into a list of their own, so the sorting leaves the order inside the
    // invoice untouched.
    TInvoiceSummaryList rows;
    for (const TInvoiceSummaryPtr &row : v.Summaries)
        if (!row->Deleted)
            rows.push_back(row);
    // The rates are compared as text, not as numbers, so "23%" comes before "5%" and "8%". Rows
    // with equal text keep their order.
    std::stable_sort(rows.begin(), rows.end(), [](const TInvoiceSummaryPtr &a, const TInvoiceSummaryPtr &b) {
        return a->vat_rate.text() < b->vat_rate.text();
    });
    sets.rates->EmptyDataSet();
    for (const TInvoiceSummaryPtr &row : rows) {
        const auto [vat, vatText] = PrintedVat(row->vat_rate, row->price_vat);
        sets.rates->AppendRow({row->vat_rate.text(), row->price_netto, vat, vatText, row->price_brutto});
    }

    auto pageTitles = CreateCardReportDataSet(host, kPageTitleFields);
    // The bits 1, 2 and 4 stand for original, copy and duplicate: a Copies value of 5 gives the
    // titles of the original and the duplicate. PrintInvoices tests the same bits for the report
    // pages, so both places must agree.
    const std::pair<int, QString> pages[] = {{1, titles.original}, {2, titles.copy}, {4, titles.duplicate}};
    for (const auto &[bit, title] : pages)
        if (parameter.Copies & bit)
            pageTitles->AppendRow({title});
    auto printTitles = CreateCardReportDataSet(host, kPrintTitlesFields);
    printTitles->AppendRow({parameter.PrintTitles});
    // This runs for each invoice of the run, but PrintInvoices chooses the invoice's own DOC form
    // only when a single one is selected.
    SetDocDataSets(host, {sets.main, sets.lines, sets.rates, pageTitles, printTitles});
}

} // namespace

// The kind is tested before the date, so a margin invoice gets the same template whenever it was
// sold.
QString InvoiceTemplateOf(const TInvoice &invoice)
{
    if (invoice.invoice_kind != 0)
        return QStringLiteral("invoice_margin");
    // The switch is by the date of sale: 30 September 2020 still gives "invoice_13", 1 October
    // 2020 gives "invoice_20".
    return invoice.sell_date < QDate(2020, 10, 1) ? QStringLiteral("invoice_13") : QStringLiteral("invoice_20");
}

// Uses as few decimals as show the quantity, three at most: 5 prints with none, 2.5 with one and
// 0.125 with three.
QString FormatInvoiceQuantity(double quantity)
{
    // The tolerance is needed because decimal fractions are not exact in a double: 0.07 * 100
    // comes out slightly above 7 and must still count as whole.
    const auto whole = [](double value) { return std::abs(value - std::round(value)) < 1e-7; };
    int decimals = 3;
    // The tests go from the fewest decimals up. 2.5 also passes the test for two, so in another
    // order it would print with a needless zero.
    if (whole(quantity))
        decimals = 0;
    else if (whole(quantity * 10))
        decimals = 1;
    else if (whole(quantity * 100))
        decimals = 2;
    return FormatFloat(decimals == 0 ? QStringLiteral("#,##0")
                                     : QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0')),
                       quantity);
}

void PrintInvoices(TInvoiceReportParameter &parameter, IReportHost &host)
{
    host.GetDocExport().FreeDataSets();
    std::vector<std::shared_ptr<TInvoice>> selected;
    // Only entries that are present and selected are printed, in the order of the list.
    for (const std::shared_ptr<TInvoice> &invoice : parameter.Invoices)
        if (invoice && invoice->Selected)
            selected.push_back(invoice);
    // One form serves the whole run. It is taken from the first listed invoice, selected or not,
    // and an empty list or an empty first entry falls back to "invoice_20".
    const QString form = parameter.Invoices.empty() || !parameter.Invoices.front()
                             ? QStringLiteral("invoice_20")
                             : InvoiceTemplateOf(*parameter.Invoices.front());
    TReportFlow flow(host);
    TReport &report = flow.Report();
    // The second argument lets the user's own copy of the form stand in for it.
    flow.LoadTemplate(form, true);
    flow.SetDocTemplate(selected.size() == 1 ? form + QStringLiteral(".rtf") : QStringLiteral("multi"));
    // The sets are made once, with their fields, before the loop; only their rows change from one
    // invoice to the next.
    const TInvoiceDataSets sets{CreateCardReportDataSet(host, kInvoiceFields),
                                CreateCardReportDataSet(host, kInvoiceLineFields),
                                CreateCardReportDataSet(host, kInvoiceRateFields)};
    TInvoiceTitles titles;
    // The title is built even when no duplicate is asked for, since the template variable is set
    // for every invoice; the page bits decide whether its page shows.
    titles.duplicate =
        QStringLiteral("(duplikat z dnia ") + DateCellText(parameter.DuplicateDate.date()) + QLatin1Char(')');
    for (size_t n = 0; n < selected.size(); ++n) {
        PrepareInvoiceDataSets(*selected[n], sets, host, parameter, titles);
        host.GetDataSet(1)->SetDataSet(sets.main);
        host.GetDataSet(2)->SetDataSet(sets.lines);
        host.GetDataSet(3)->SetDataSet(sets.rates);
        report.SetVariable(QStringLiteral("original_title"), titles.original);
        report.SetVariable(QStringLiteral("copy_title"), titles.copy);
        report.SetVariable(QStringLiteral("duplicate_title"), titles.duplicate);
        report.SetVariable(QStringLiteral("print_titles"), parameter.PrintTitles);
        // Page 0 answers to bit 1, page 1 to bit 2 and page 2 to bit 4. A Copies value of 3 shows
        // the first two pages and hides the third. This must be set before the pages are prepared.
        for (int page = 0; page < 3; ++page)
            report.SetPageVisible(page, (parameter.Copies & (1 << page)) != 0);
        FillStandardReportVariables(report);
        // True for the first invoice only, so the following ones are added to the same prepared
        // report instead of replacing it.
        report.PrepareReport(n == 0);
    }
    QStringList numbers;
    // The numbers come from the listed invoices, not from the ones loaded again for printing.
    for (const std::shared_ptr<TInvoice> &invoice : selected)
        numbers << invoice->number.text();
    report.ExportName = DocumentExportName(QStringLiteral("faktura"), numbers);
    // With nothing selected and a PDF name given, no file is written. The second argument is false
    // in one case only: a single invoice without a PDF name.
    if (!selected.empty() || parameter.PdfFileName.isEmpty())
        flow.Output(parameter.PdfFileName, selected.size() != 1 || !parameter.PdfFileName.isEmpty());
    flow.Finish();
}

// Throws without a chosen company and period, before the DOC export is touched. The Margin flag
// chooses both the template and the "invoice_kind" value of the queries, and the two must stay in
// step.
void PrintInvoiceRegister(TInvoiceReportReportParameter &parameter, IReportHost &host)
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentCompany || !context.CurrentPeriod)
        throw EAppError(QStringLiteral("Nie wybrano firmy lub okresu."));
    // Only the date parts are used, so a time of day in the parameter does not narrow the range.
    const QDate from = parameter.DateFrom.date();
    const QDate to = parameter.DateTo.date();
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(parameter.Margin ? QStringLiteral("invoice_margin_report") : QStringLiteral("invoice_report"));
    flow.SetDocTemplate(QStringLiteral("empty"));
    // typed values: the range never depends on how the system writes dates
    const std::pair<const char *, QVariant> values[] = {{"company_id", context.CurrentCompany->Id},
                                                        {"period_id", context.CurrentPeriod->Id},
                                                        {"invoice_kind", parameter.Margin ? 1 : 0},
                                                        {"date_from", from},
                                                        {"date_to", to}};
    // Both queries draw on the one list of values above; the first name of each pair is the one
    // the data set carries in the report.
    const std::pair<const char *, const char *> sets[] = {{"Invoices", "SQL_INVOICE_REPORT"},
                                                          {"Company", "SQL_INVOICE_REPORT_COMPANY"}};
    for (const auto &[name, resource] : sets) {
        auto query = host.CreateResourceQuery(QLatin1String(resource));
        // The values are matched to the query's own parameters by name, so one that a query does
        // not declare is simply not used there.
        for (const TQueryParam &p : query->Params())
            for (const auto &[param, value] : values)
                if (p.name == QLatin1String(param))
                    query->SetParamValue(p.name, value);
        report.SetDataSet(QLatin1String(name), query);
    }
    FillStandardReportVariables(report);
    report.SetVariable(QStringLiteral("company_id"), context.CurrentCompany->Id);
    report.SetVariable(QStringLiteral("period_id"), context.CurrentPeriod->Id);
    // For the template the dates become text; the queries have already received them as dates.
    report.SetVariable(QStringLiteral("date_from"), DateCellText(from));
    report.SetVariable(QStringLiteral("date_to"), DateCellText(to));
    flow.Output(QString(), false);
    flow.Finish();
}
