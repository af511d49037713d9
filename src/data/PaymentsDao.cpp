/*
 * Moves invoices, their lines, their VAT summary rows and invoice articles between the database
 * and beans. A read takes its rows through a pooled query, then swaps the references that carry
 * just an id for cached beans or placeholders, once the query's block has ended. A write goes
 * through the shared update query inside RunInRunningOrOwnWrite, so its statements succeed or fail
 * together, the invoice header ahead of the rows that refer to it. Invoices and articles are
 * deleted by a flag which the lists filter on, while a line or summary row flagged in memory is
 * removed from its table.
 */
#include "PaymentsDao.h"

#include "BeanTable.h"
#include "BeanTables.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansInvoices.h"
#include "BeansUtils.h"
#include "DataDaoImplIBX.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DbNumberingStore.h"
#include "FbClient.h"
#include "InvoiceAmountsUnit.h"
#include "SlowdownProbe.h"

#include <QHash>

namespace {

// Every VAT rate with its live exemption reasons, for the lines of one read:
// the cached rates where they are, the others read once from the database.
class TInvoiceRates
{
public:
    // Tries the cache, then this object's own map, which is filled on the first miss. An id of 0
    // or below gives null; a positive id gives a bean in every case, so a line with an unknown
    // rate still keeps its id.
    TVatRatePtr Rate(int id)
    {
        if (id <= 0)
            return nullptr;
        if (auto cached = BeanWithId(CachedList<TVatRate>(clkVatRates), id))
            return cached;
        if (!m_read)
            ReadAll();
        if (auto found = m_rates.value(id))
            return found;
        // The placeholder joins the map, so further lines with the same unknown id share one bean.
        // ReadAll has run by now and does not run again, so it cannot replace the placeholder
        // later.
        auto placeholder = std::make_shared<TVatRate>();
        placeholder->Id = id;
        m_rates.insert(id, placeholder);
        return placeholder;
    }

private:
    void ReadAll()
    {
        // Set ahead of the queries: a table that turns out empty, or a read that threw, is not
        // tried again by this object.
        m_read = true;
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT \"id\", \"rate\", \"description\", \"period_scope\" FROM \"vat_rate\""));
        q->Open();
        while (!q->Eof()) {
            auto rate = std::make_shared<TVatRate>();
            rate->Id = q->FieldByName("id").AsInteger();
            rate->rate = q->FieldByName("rate").AsDouble();
            rate->description = q->FieldByName("description").AsString();
            rate->period_scope = q->FieldByName("period_scope").AsInteger();
            m_rates.insert(rate->Id, rate);
            q->Next();
        }
        q->Close();
        q->SetSQL(QStringLiteral("SELECT \"id\", \"vat_rate_id\", \"short_name\", \"description\" FROM \"vat_ex\" "
                                 "WHERE \"deleted\"=0 ORDER BY \"id\""));
        q->Open();
        while (!q->Eof()) {
            // Needs the map filled by the first query. A reason whose rate is not in it is left
            // out; the others are appended in id order, the order of the statement.
            if (const TVatRatePtr rate = m_rates.value(q->FieldByName("vat_rate_id").AsInteger())) {
                auto reason = std::make_shared<TVatEx>();
                reason->Id = q->FieldByName("id").AsInteger();
                reason->short_name = q->FieldByName("short_name").AsString();
                reason->description = q->FieldByName("description").AsString();
                reason->vat_rate = rate;
                rate->Exemptions.push_back(reason);
            }
            q->Next();
        }
    }

    bool m_read = false;
    QHash<int, TVatRatePtr> m_rates;
};

// A line's references: its rate of the rates, its reason among the rate's
// reasons and its GTU code of the dictionary; a placeholder keeps an id that
// none of them holds.
void ResolveElement(TInvoiceElement &line, TInvoiceRates &rates, const TVatGtuList &gtuCodes)
{
    // The rate goes first because the reason is searched among the exemptions of the resolved
    // bean; the bean read with the line is just a carrier of the id.
    if (line.vat_rate)
        line.vat_rate = rates.Rate(line.vat_rate->Id);
    if (line.vat_ex) {
        const int reasonId = line.vat_ex->Id;
        // A line without a rate has no reasons to search, so the empty list leads straight to a
        // placeholder with the reason's id.
        line.vat_ex = CachedOrPlaceholder(line.vat_rate ? line.vat_rate->Exemptions : TVatExList(), reasonId);
    }
    if (line.gtu)
        line.gtu = CachedOrPlaceholder(gtuCodes, line.gtu->Id);
}

// The lines or summary rows of an invoice: one flagged deleted is removed
// when it was stored, a new one inserted, the others updated.
template <typename Row>
void StoreOwnedRows(const TBeanTable<Row> &table, TFbQuery &q, const TInvoicePtr &invoice,
                    const std::vector<std::shared_ptr<Row>> &rows)
{
    // Id and flag decide together: id 12 flagged is deleted, id 12 unflagged updated, id 0
    // unflagged inserted, id 0 flagged skipped. The vector itself is not changed, so a removed row
    // stays in the caller's list with its flag.
    for (const std::shared_ptr<Row> &row : rows) {
        // The row is tied to this invoice before it is written, even if it was built without one
        // or came from another invoice.
        row->invoice = invoice;
        if (row->Deleted) {
            if (row->Id > 0) {
                // A table name cannot be a bound parameter, so it goes into the text; the id is
                // bound.
                q.SetSQL(QStringLiteral("DELETE FROM \"%1\" WHERE \"id\"=:id").arg(table.Table()));
                q.ParamByName("id").SetInteger(row->Id);
                ExecSQLExpectingRow(q);
            }
            continue;
        }
        if (row->Id <= 0)
            InsertBean(table, q, row);
        else
            UpdateBean(table, q, *row);
    }
}

// The header's references: the contractors and the payment type of the
// caches, each id looked up once for a whole list (a contractor no longer
// cached would reload the cache at every invoice).
class THeaderReferences
{
public:
    explicit THeaderReferences(TDataDaoImplIBX &general) : m_general(general) {}

    void Resolve(TInvoice &invoice)
    {
        // The test is on the presence of the key and not on the pointer, so whatever the lookup
        // returns is kept, a null too, and the same id is not looked up twice.
        const auto contractor = [this](int id) {
            const auto found = m_contractors.constFind(id);
            if (found != m_contractors.constEnd())
                return found.value();
            return m_contractors.insert(id, m_general.LookupContrahent(id)).value();
        };
        invoice.contrahent = ResolvedReference(invoice.contrahent, contractor);
        invoice.receiver = ResolvedReference(invoice.receiver, contractor);
        invoice.payment_type = ResolvedReference(invoice.payment_type, [](int id) {
            return BeanWithId(CachedList<TInvoicePaymentType>(clkPaymentTypes), id);
        });
    }

private:
    // Held by reference: the data object must outlive this one, which lives for a single read.
    TDataDaoImplIBX &m_general;
    QHash<int, TContrahentPtr> m_contractors;
};

// The rows of a read of lines or summary rows, each with the id of its invoice.
template <typename Row>
void ReadOwnedRows(const TBeanTable<Row> &table, TFbQuery &q, std::vector<std::shared_ptr<Row>> &rows,
                   std::vector<int> &owners)
{
    // The caller sets the SQL and its parameters first, and the select list must hold invoice_id.
    // Both vectors grow in step, so rows[i] belongs to the invoice owners[i]; they are appended
    // to, not cleared.
    q.Open();
    while (!q.Eof()) {
        auto row = std::make_shared<Row>();
        table.Read(q, *row);
        rows.push_back(row);
        owners.push_back(q.FieldByName("invoice_id").AsInteger());
        q.Next();
    }
}

// Ends inside the WHERE clause, so a caller can add further AND conditions and then an ORDER BY.
// Its three parameters are the ones BindInvoiceScope sets.
QString SelectInvoices()
{
    return InvoiceTable().SelectSql() + QStringLiteral(" WHERE \"company_id\"=:company_id AND "
                                                       "\"period_id\"=:period_id AND \"deleted\"=0 AND "
                                                       "\"invoice_kind\"=:invoice_kind");
}

// Serves the header statement and the joined statements of lines and rows alike, so these names
// must be present in both. A null company or period binds 0 instead of being dereferenced.
void BindInvoiceScope(TFbQuery &q, const TCompanyPtr &company, const TPeriodPtr &period, int invoiceKind)
{
    q.ParamByName("company_id").SetInteger(company ? company->Id : 0);
    q.ParamByName("period_id").SetInteger(period ? period->Id : 0);
    q.ParamByName("invoice_kind").SetInteger(invoiceKind);
}

} // namespace

void TPaymentsDao::ListInvoices(const TCompanyPtr &company, const TPeriodPtr &period, int invoiceKind,
                                TInvoiceList &result)
{
    // The empty column name with month and year 0 adds no date condition, so the whole period is
    // read.
    ReadInvoiceHeaders(company, period, invoiceKind, QString(), 0, 0, result);
}

void TPaymentsDao::ListInvoicesMadeOutInMonth(const TCompanyPtr &company, const TPeriodPtr &period, int invoiceKind,
                                              int month, TInvoiceList &result)
{
    SLOWDOWN_PROBE("ListInvoicesMadeOutInMonth");
    // ReadInvoiceHeaders does not check the month: 13 would be compared with EXTRACT and match no
    // invoice, hence the turn to the whole period here.
    if (month < 1 || month > 12) {
        ListInvoices(company, period, invoiceKind, result);
        return;
    }
    // Year 0 leaves the year out: an invoice of the period made out in that month of another year
    // is listed too, unlike in ListInvoicesSoldInMonth.
    ReadInvoiceHeaders(company, period, invoiceKind, QStringLiteral("make_out_date"), month, 0, result);
}

// Common reader of the three listings. A column name adds the month condition and a year above 0
// the year condition; for "sell_date", 3 and 2024 the statement asks for March of 2024. The year
// condition is built on the same column, so a year needs a column name with it.
void TPaymentsDao::ReadInvoiceHeaders(const TCompanyPtr &company, const TPeriodPtr &period, int invoiceKind,
                                      const QString &monthColumn, int month, int year, TInvoiceList &result)
{
    SLOWDOWN_PROBE("ReadInvoiceHeaders");
    result.clear();
    {
        // The inner block ends the use of the pooled query before references are resolved, since
        // looking up a contractor may read the database itself.
        TPooledQuery q;
        // The month's condition is the expression the schema indexes, so
        // the database reads the month and not the whole year.
        QString ofMonth = monthColumn.isEmpty()
                              ? QString()
                              : QStringLiteral(" AND EXTRACT(MONTH FROM \"%1\")=:month").arg(monthColumn);
        if (year > 0)
            ofMonth += QStringLiteral(" AND EXTRACT(YEAR FROM \"%1\")=:year").arg(monthColumn);
        q->SetSQL(SelectInvoices() + ofMonth + QStringLiteral(" ORDER BY \"id\""));
        BindInvoiceScope(*q, company, period, invoiceKind);
        // Parameters are bound under the same tests that put them into the text; the two must
        // change together.
        if (!monthColumn.isEmpty())
            q->ParamByName("month").SetInteger(month);
        if (year > 0)
            q->ParamByName("year").SetInteger(year);
        q->Open();
        InvoiceTable().ReadAll(*q, result);
    }
    THeaderReferences references(*General());
    for (const TInvoicePtr &invoice : result) {
        // The caller's own beans replace whatever the row gave, so all invoices of the list share
        // one company and one period object.
        invoice->company = company;
        invoice->period = period;
        references.Resolve(*invoice);
    }
}

// Reads the headers first, then all lines and all summary rows of the same scope, and deals these
// out to the invoices by id. The conditions of the joined statements repeat those of the header
// statement, so a change to one belongs in the other as well.
void TPaymentsDao::ListInvoicesSoldInMonth(const TCompanyPtr &company, const TPeriodPtr &period, int invoiceKind,
                                           int month, TInvoiceList &result)
{
    SLOWDOWN_PROBE("ListInvoicesSoldInMonth");
    const int year = period ? PeriodYear(*period) : 0;
    ReadInvoiceHeaders(company, period, invoiceKind, QStringLiteral("sell_date"), month, year, result);
    // With no headers there is nobody to own a line, and the two joined statements are spared.
    if (result.empty())
        return;
    QHash<int, TInvoicePtr> byId;
    for (const TInvoicePtr &invoice : result)
        byId.insert(invoice->Id, invoice);
    // The lines and rows of the month's invoices, each statement once, driven
    // by the month's invoices: a subquery per line would visit every line of
    // the database. "+0" keeps the engine off the index of the deletion flag,
    // which holds nearly every row: joined to each invoice it made the read
    // of a month take minutes.
    const QString ofMonth =
        QStringLiteral(" FROM \"invoice\" i JOIN \"%1\" r ON r.\"invoice_id\"=i.\"id\" WHERE "
                       "i.\"company_id\"=:company_id AND i.\"period_id\"=:period_id AND i.\"deleted\"=0 AND "
                       "i.\"invoice_kind\"=:invoice_kind AND EXTRACT(MONTH FROM i.\"sell_date\")=:month AND "
                       "EXTRACT(YEAR FROM i.\"sell_date\")=:year AND "
                       "r.\"deleted\"+0=0 ORDER BY r.\"invoice_id\", r.\"id\"");
    TInvoiceElementList lines;
    TInvoiceSummaryList rows;
    std::vector<int> lineOwners;
    std::vector<int> rowOwners;
    {
        TPooledQuery q;
        // One statement shape for both tables: the table's name fills %1 and its columns are
        // prefixed with the alias r, since names such as id and deleted occur on both sides of the
        // join. The query is closed first because the second call reuses it.
        const auto readOfMonth = [&](const auto &table, auto &read, std::vector<int> &owners) {
            q->Close();
            q->SetSQL(QStringLiteral("SELECT ") + table.SelectList(QLatin1StringView("r")) +
                      ofMonth.arg(table.Table()));
            BindInvoiceScope(*q, company, period, invoiceKind);
            q->ParamByName("month").SetInteger(month);
            q->ParamByName("year").SetInteger(year);
            ReadOwnedRows(table, *q, read, owners);
        };
        readOfMonth(InvoiceElementTable(), lines, lineOwners);
        readOfMonth(InvoiceSummaryTable(), rows, rowOwners);
    }
    // The loops below append, so both lists have to start empty.
    for (const TInvoicePtr &invoice : result) {
        invoice->Elements.clear();
        invoice->Summaries.clear();
    }
    // One rate reader for all lines, so the rates missing from the cache cost at most one read for
    // the whole month.
    TInvoiceRates rates;
    const TVatGtuList &gtuCodes = ListGtuCodes();
    // The statement orders rows by invoice and id, so each invoice receives its lines in id order.
    // Owners 7, 7, 9 give the first two lines to invoice 7 and the third to invoice 9.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TInvoicePtr owner = byId.value(lineOwners[i]);
        // A line whose invoice the header statement did not return has no owner here and is left
        // out.
        if (!owner)
            continue;
        lines[i]->invoice = owner;
        ResolveElement(*lines[i], rates, gtuCodes);
        owner->Elements.push_back(lines[i]);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (const TInvoicePtr owner = byId.value(rowOwners[i])) {
            rows[i]->invoice = owner;
            owner->Summaries.push_back(rows[i]);
        }
    }
}

// Refills the caller's own bean, so other holders of the pointer see the new values. The header is
// sought by id alone: an invoice flagged deleted is loaded as well, while its lines and summary
// rows are filtered by their own flags.
void TPaymentsDao::LoadInvoice(const TInvoicePtr &invoice)
{
    TInvoiceElementList lines;
    TInvoiceSummaryList rows;
    {
        TPooledQuery q;
        q->SetSQL(InvoiceTable().SelectSql() + QStringLiteral(" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(invoice->Id);
        q->Open();
        // An id without a row leaves the bean untouched, its old lines included.
        if (q->Eof())
            return;
        // Taken aside because the read of the header writes over these fields. Where the bean had
        // none, the reference from the row stays.
        const TCompanyPtr company = invoice->company;
        const TPeriodPtr period = invoice->period;
        InvoiceTable().Read(*q, *invoice);
        // The lists keep the company and period they were read for.
        if (company)
            invoice->company = company;
        if (period)
            invoice->period = period;
        q->Close();
        q->SetSQL(InvoiceElementTable().SelectSql() +
                  QStringLiteral(" WHERE \"invoice_id\"=:invoice_id AND \"deleted\"=0 ORDER BY \"id\""));
        q->ParamByName("invoice_id").SetInteger(invoice->Id);
        q->Open();
        InvoiceElementTable().ReadAll(*q, lines);
        q->Close();
        q->SetSQL(InvoiceSummaryTable().SelectSql() +
                  QStringLiteral(" WHERE \"invoice_id\"=:invoice_id AND \"deleted\"=0 ORDER BY \"id\""));
        q->ParamByName("invoice_id").SetInteger(invoice->Id);
        q->Open();
        InvoiceSummaryTable().ReadAll(*q, rows);
    }
    THeaderReferences(*General()).Resolve(*invoice);
    TInvoiceRates rates;
    const TVatGtuList &gtuCodes = ListGtuCodes();
    for (const TInvoiceElementPtr &line : lines) {
        line->invoice = invoice;
        ResolveElement(*line, rates, gtuCodes);
    }
    for (const TInvoiceSummaryPtr &row : rows)
        row->invoice = invoice;
    // The former lists stay in the bean until both reads and the resolving of the lines have gone
    // through.
    invoice->Elements = lines;
    invoice->Summaries = rows;
}

namespace {

// One text for both refusals in StoreInvoice, the check before the write and the unique index
// during it, so the user reads the same message either way.
QString TakenInvoiceNumberText(const QString &number)
{
    return QStringLiteral("Numer faktury %1 ma już inna faktura tej firmy w tym okresie rozliczeniowym. "
                          "Numer faktury musi być niepowtarzalny: podaj inny.")
        .arg(number.trimmed());
}

// A live invoice of the company and period other than this one carrying its
// number; blanks at the ends, line breaks and letter case make no other one.
bool InvoiceNumberTaken(TFbQuery &q, const TInvoice &invoice)
{
    // Column and parameter pass through the same key expression, or equal numbers could compare as
    // different. The CAST gives the parameter a type, which the database cannot infer inside an
    // expression. The kind of invoice is not a condition, so VAT and margin invoices share one set
    // of numbers.
    q.SetSQL(QStringLiteral("SELECT COUNT(*) AS n FROM \"invoice\" WHERE \"company_id\"=:company_id AND "
                            "\"period_id\"=:period_id AND %1=%2 AND \"deleted\"=0 AND \"id\"<>:id")
                 .arg(DocumentNumberKeySql(QStringLiteral("\"number\"")),
                      DocumentNumberKeySql(QStringLiteral("CAST(:number AS VARCHAR(255))"))));
    q.ParamByName("company_id").SetInteger(invoice.company ? invoice.company->Id : 0);
    q.ParamByName("period_id").SetInteger(invoice.period ? invoice.period->Id : 0);
    q.ParamByName("number").SetString(invoice.number.text());
    // Keeps an invoice saved again from clashing with itself; a new one, with id 0 or below, has
    // no row of its own to exclude.
    q.ParamByName("id").SetInteger(invoice.Id);
    q.Open();
    // COUNT returns one row even when nothing matches, so no test for the end is needed.
    const bool taken = q.FieldByName("n").AsInteger() > 0;
    q.Close();
    return taken;
}

} // namespace

// Order matters here: summary rows are made anew, the number is checked, the header is written,
// then the rows. An exception at any step leaves the write and skips the clearing of the flags at
// the end.
void TPaymentsDao::StoreInvoice(const TInvoicePtr &invoice)
{
    // Totals that disagree with the lines are never stored, whoever built the invoice.
    RecomputeVatSummary(*invoice);
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *UpdateQuery();
        // The VAT act wants a number that names one invoice: one typed by
        // hand or given twice is refused. The unique index over the numbers
        // refuses the second of two saves at once, which this read cannot see.
        const bool numbered = !invoice->Deleted && !DocumentNumberKey(invoice->number.text()).isEmpty();
        if (numbered && InvoiceNumberTaken(q, *invoice))
            throw EAppError(TakenInvoiceNumberText(invoice->number.text()));
        // The try spans the header alone: the number is stored there, so a duplicate key raised by
        // a line or summary row is not reported as a taken number.
        try {
            if (invoice->Id <= 0)
                InsertBean(InvoiceTable(), q, invoice);
            else
                UpdateBean(InvoiceTable(), q, *invoice);
        } catch (const EFbError &error) {
            // A duplicate key on an unnumbered invoice concerns something else and goes on
            // unchanged, as does any other database error.
            if (numbered && IsDuplicateKey(error))
                throw EAppError(TakenInvoiceNumberText(invoice->number.text()));
            throw;
        }
        // After the header, because a new invoice has its id only once it is inserted and the rows
        // refer to it.
        StoreOwnedRows(InvoiceElementTable(), q, invoice, invoice->Elements);
        StoreOwnedRows(InvoiceSummaryTable(), q, invoice, invoice->Summaries);
    });
    // Reached only when the write has not thrown, so a failed save leaves the beans marked as
    // modified.
    invoice->Modified = false;
    for (const TInvoiceElementPtr &line : invoice->Elements)
        line->Modified = false;
}

void TPaymentsDao::DeleteInvoice(int invoiceId)
{
    // Both updates share one write, so an order is not released unless its invoice is flagged. A
    // required_action of 0 becomes 3; another value, such as 2, stays as it is.
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *UpdateQuery();
        q.SetSQL(QStringLiteral("UPDATE \"invoice\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
        q.ParamByName("id").SetInteger(invoiceId);
        ExecSQLExpectingRow(q);
        // A container order invoiced by it may be invoiced again: the invoice
        // was its last step, so it asks for one again.
        q.SetSQL(QStringLiteral("UPDATE \"ct_mt_container_order\" SET \"invoice_id\" = NULL, \"required_action\" = "
                                "CASE WHEN \"required_action\" = 0 THEN 3 ELSE \"required_action\" END "
                                "WHERE \"invoice_id\" = :id"));
        q.ParamByName("id").SetInteger(invoiceId);
        // Plain execution, unlike the update above: an invoice that no container order refers to
        // changes no row here, and that is no error.
        q.ExecSQL();
    });
}

// The rates of the set up to 2010 and the shift to their counterparts from 2011.
constexpr int kFirstOldRate = 9000;
// Both bounds belong to the range, as the test in ListInvoiceArticles uses >= and <=.
constexpr int kLastOldRate = 9004;
constexpr int kOldRateShift = 5;

void TPaymentsDao::ListInvoiceArticles(const TCompanyPtr &company, const TPeriodPtr &period, TInvoiceTypeList &result)
{
    // Rows go into a local list and the result is cleared only after all reading, so a failed
    // query leaves the caller's list as it was.
    TInvoiceTypeList read;
    {
        TPooledQuery q;
        q->SetSQL(InvoiceArticleTable().SelectSql() + QStringLiteral(" WHERE \"company_id\"=:company_id AND "
                                                                     "\"period_id\"=:period_id AND \"deleted\"=0 "
                                                                     "ORDER BY \"id\""));
        q->ParamByName("company_id").SetInteger(company ? company->Id : 0);
        q->ParamByName("period_id").SetInteger(period ? period->Id : 0);
        q->Open();
        InvoiceArticleTable().ReadAll(*q, read);
    }
    const TInvoiceTypeList &cached = CachedList<TInvoiceType>(clkInvoiceArticles);
    const TVatGtuList &gtuCodes = ListGtuCodes();
    result.clear();
    for (const TInvoiceTypePtr &row : read) {
        // A cached article is overwritten in place and returned instead of the new bean, so code
        // already holding it sees the fresh values and one id keeps one object.
        TInvoiceTypePtr article = BeanWithId(cached, row->Id);
        if (article)
            *article = *row;
        else
            article = row;
        article->company = company;
        article->period = period;
        const int rateId = row->vat_rate ? row->vat_rate->Id : 0;
        // The id is tried as it stands and shifted only when the cache lacks it: 9002 missing from
        // the cache is sought as 9007, while 9010 is outside the range and is not shifted.
        TVatRatePtr rate = LookupCachedBean<TVatRate>(clkVatRates, rateId);
        if (!rate && rateId >= kFirstOldRate && rateId <= kLastOldRate)
            rate = LookupCachedBean<TVatRate>(clkVatRates, rateId + kOldRateShift);
        // If neither lookup finds a rate, the bean from the row stays, and the article keeps its
        // rate id.
        article->vat_rate = rate ? rate : row->vat_rate;
        const int reasonId = row->vat_ex ? row->vat_ex->Id : 0;
        article->vat_ex = reasonId > 0 && rate ? BeanWithId(rate->Exemptions, reasonId) : nullptr;
        if (!article->vat_ex && reasonId > 0)
            article->vat_ex = row->vat_ex;
        if (article->gtu)
            article->gtu = CachedOrPlaceholder(gtuCodes, article->gtu->Id);
        result.push_back(article);
    }
}

void TPaymentsDao::StoreInvoiceArticle(const TInvoiceTypePtr &article)
{
    // The flag below is cleared after the write has returned, so a failed save keeps the article
    // marked as modified.
    RunInRunningOrOwnWrite([&] {
        if (article->Id <= 0)
            InsertBean(InvoiceArticleTable(), *UpdateQuery(), article);
        else
            UpdateBean(InvoiceArticleTable(), *UpdateQuery(), *article);
    });
    article->Modified = false;
}

void TPaymentsDao::DeleteInvoiceArticle(int articleId)
{
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *UpdateQuery();
        // Sets the flag that ListInvoiceArticles filters on, so the next listing leaves the
        // article out. The cached bean is not touched here.
        q.SetSQL(QStringLiteral("UPDATE \"invoice_type\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
        q.ParamByName("id").SetInteger(articleId);
        ExecSQLExpectingRow(q);
    });
}

const TVatGtuList &TPaymentsDao::ListGtuCodes()
{
    // Returns the shared cached list itself, not a copy, and fills it only when empty; a table
    // without codes is therefore queried again at each call. The reads above call this after their
    // own query block has ended, as it takes a pooled query too.
    TVatGtuList &codes = CachedVatGtuList();
    if (!codes.empty())
        return codes;
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT \"id\", \"name\" FROM \"vat_gtu\" ORDER BY \"id\""));
    q->Open();
    while (!q->Eof()) {
        auto code = std::make_shared<TVatGtu>();
        code->Id = q->FieldByName("id").AsInteger();
        code->name = q->FieldByName("name").AsString();
        codes.push_back(code);
        q->Next();
    }
    return codes;
}
