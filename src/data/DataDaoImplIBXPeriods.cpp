// The general object: periods, postal codes, the persons of the metal-scrap
// receipt forms and the two numbering tables.

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "DataDaoImplIBX.h"

#include "BeanTables.h"
#include "DataUtils.h"
#include "DocumentNumberUnit.h"
#include "FbClient.h"

namespace {

// A numbering template's pattern, checked against the template's read.
const TRowCheck &CardTemplateCheck()
{
    // Being a function-local static, the check is built once, on the first call, and the same
    // object then serves both the stamping in GetCardTemplate and the update in
    // UpdateCardTemplate.
    static const TRowCheck check("card_template", {"pattern"});
    return check;
}

// Runs an INSERT of a counter or template; false when a unique index refused
// it because another workstation's row was stored first.
bool InsertUnlessTaken(TFbQuery &q)
{
    try {
        q.ExecSQL();
        return true;
    } catch (const EFbError &error) {
        // Only a duplicate key becomes a return value. Any other database error goes on to the
        // caller, so the surrounding write still fails on it.
        if (!IsDuplicateKey(error))
            throw;
        return false;
    }
}

// The month a counter is kept for: the date's month when the counter is
// monthly (the pattern holds "[LM]" and a date is given, or the caller asks
// for it), else 0 for a yearly counter.
int CounterMonth(const TCardTemplate &cardTemplate, bool monthly, const QDate &date)
{
    // This test comes first, so without a valid date the counter is yearly even when the caller
    // passes monthly as true.
    if (!date.isValid())
        return 0;
    // Either source is enough. For 15 March, a pattern holding "[LM]" gives 3 even with monthly
    // false; a pattern without it gives 3 only when monthly is true, and otherwise 0.
    const bool perMonth = monthly || cardTemplate.pattern.text().contains(QStringLiteral("[LM]"));
    return perMonth ? date.month() : 0;
}

} // namespace

// ================================================================ periods

void TDataDaoImplIBX::LoadPeriods(TPeriodList &result)
{
    result.clear();
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT * FROM \"period\" WHERE \"period_name\"<>'' ORDER BY \"period_name\";"));
    q->Open();
    PeriodTable().ReadAll(*q, result);
}

// The period belongs to the caller and is changed in place: after a successful insert its default_
// flag stays false, and after a failure it has its former value again.
void TDataDaoImplIBX::InsertPeriod(const TPeriodPtr &period)
{
    // A new period is never the default one.
    const bool wasDefault = period->default_;
    period->default_ = false;
    try {
        RunInWriteTransaction([&] { InsertBean(PeriodTable(), *m_updateQuery, period); }, TWriteStart::BeforeGuard);
    } catch (...) {
        // The flag was cleared before the write began, so a failed insert has to put it back, or
        // the caller's object would differ from what it was without any row being stored.
        period->default_ = wasDefault;
        throw;
    }
}

// ================================================================ postal codes and persons

void TDataDaoImplIBX::GetPnaByPostalCode(const QString &postalCode, TPnaList &result)
{
    result.clear();
    {
        // The inner block ends the query's lifetime once the rows are in the list, before
        // ResolveUnits is called for each of them.
        TPooledQuery q;
        q->SetSQL(QStringLiteral("select * from \"adm_pna\" where \"postal_code\"=:postal_code"));
        q->ParamByName("postal_code").SetString(postalCode);
        q->Open();
        PnaTable().ReadAll(*q, result);
    }
    // The list holds pointers, so each entry is completed in place: its three unit ids go in,
    // together with the three fields that belong to them.
    for (const auto &pna : result)
        ResolveUnits(pna->voivodship_id, pna->poviat_id, pna->commune_id, pna->voivodship, pna->poviat, pna->commune);
}

void TDataDaoImplIBX::GetFpomPersons(const TDepartment &department, std::vector<TFPomPerson> &result)
{
    result.clear();
    TPooledQuery q;
    // DISTINCT works on all five columns together, not on the person. Someone entered on three
    // forms with the same data comes back once, but with two different address1 values comes back
    // twice. There is no ORDER BY, so callers can't rely on the order.
    q->SetSQL(QStringLiteral("select distinct \"surname\", \"pesel\",\"document_number\",\"address1\",\"address2\"  "
                             "from \"fpom\" where \"department_id\"=:dep_id and \"deleted\"=0;"));
    q->ParamByName("dep_id").SetInteger(department.Id);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        TFPomPerson person;
        person.surname = q->FieldByName("surname").AsString();
        person.pesel = q->FieldByName("pesel").AsString();
        person.document_number = q->FieldByName("document_number").AsString();
        person.address1 = q->FieldByName("address1").AsString();
        person.address2 = q->FieldByName("address2").AsString();
        result.push_back(person);
    }
}

// ================================================================ numbering tables

TCardTemplatePtr TDataDaoImplIBX::GetCardTemplate(const TDepartment &department, int kind)
{
    {
        TPooledQuery q;
        // Twins left by an older version: every workstation takes the first.
        q->SetSQL(QStringLiteral("SELECT t.*, ") + TRowCheck::VersionColumn(QLatin1StringView("t")) +
                  QStringLiteral(" FROM \"card_template\" t where t.\"department_id\"= :department_id and "
                                 "t.\"card_type\"=:card_type ORDER BY t.\"id\""));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->ParamByName("card_type").SetInteger(kind);
        q->Open();
        // Only the first row is used. The ordering by id makes that choice the same on each call.
        if (!q->Eof()) {
            auto cardTemplate = std::make_shared<TCardTemplate>();
            cardTemplate->Id = q->FieldByName("id").AsInteger();
            cardTemplate->card_type = kind;
            cardTemplate->pattern = q->FieldByName("pattern").AsString();
            // The stamp is taken from the current row, which is why the SELECT adds the version
            // column to t.*. UpdateCardTemplate later hands the template to the same check.
            CardTemplateCheck().Stamp(*q, *cardTemplate);
            return cardTemplate;
        }
    }
    // A missing template is created on demand, so this getter, and GetCardNumber through it, can
    // start a write transaction.
    return InsertCardTemplate(department, kind);
}

TCardTemplatePtr TDataDaoImplIBX::InsertCardTemplate(const TDepartment &department, int kind)
{
    auto cardTemplate = std::make_shared<TCardTemplate>();
    cardTemplate->card_type = kind;
    cardTemplate->pattern = DefaultDocumentPattern(kind);
    bool taken = false;
    TFbQuery &q = *m_updateQuery;
    RunInWriteTransaction(
        [&] {
            AssignNewId(cardTemplate);
            q.SetSQL(QStringLiteral("INSERT INTO \"card_template\"(\"id\",\"pattern\",\"department_id\","
                                    "\"card_type\") values(:id,:pattern,:department_id,:card_type);"));
            q.ParamByName("id").SetInteger(cardTemplate->Id);
            q.ParamByName("pattern").SetString(cardTemplate->pattern);
            q.ParamByName("department_id").SetInteger(department.Id);
            q.ParamByName("card_type").SetInteger(kind);
            // The refusal is kept in a flag instead of leaving the lambda as an exception, so the
            // transaction wrapper sees a normal return and the decision falls after it.
            taken = !InsertUnlessTaken(q);
        },
        TWriteStart::BeforeGuard);
    // When the insert was refused, the object built here has an id that was never stored. It is
    // dropped, and the row that won is read instead.
    return taken ? GetCardTemplate(department, kind) : cardTemplate;
}

TCardNumberPtr TDataDaoImplIBX::GetCardNumber(const TDepartment &department, const TPeriod &period, bool monthly,
                                              const QDate &date, int kind)
{
    // The template is needed before the counter, because its pattern helps decide whether the
    // counter is monthly or yearly.
    const TCardTemplatePtr cardTemplate = GetCardTemplate(department, kind);
    const int month = CounterMonth(*cardTemplate, monthly, date);
    {
        TPooledQuery q;
        // Month 3 matches only rows storing 3. Month 0, the yearly counter, matches rows storing 0
        // as well as rows where the month is NULL.
        q->SetSQL(QStringLiteral(
            "SELECT * FROM \"card_number\" WHERE \"department_id\"= :department_id AND \"period_id\"= :period_id AND "
            "\"card_type\"=:card_type AND ((\"month\" = :month) OR (:month = 0 AND \"month\" IS NULL)) "
            "ORDER BY \"id\";"));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->ParamByName("period_id").SetInteger(period.Id);
        q->ParamByName("card_type").SetInteger(kind);
        q->ParamByName("month").SetInteger(month);
        q->Open();
        if (!q->Eof()) {
            auto counter = std::make_shared<TCardNumber>();
            counter->Id = q->FieldByName("id").AsInteger();
            counter->actual_number = q->FieldByName("actual_number").AsInteger();
            counter->card_type = kind;
            return counter;
        }
    }
    return InsertCardNumber(department, period, monthly, date, kind);
}

TCardNumberPtr TDataDaoImplIBX::InsertCardNumber(const TDepartment &department, const TPeriod &period, bool monthly,
                                                 const QDate &date, int kind)
{
    // The month is settled before m_updateQuery is given its statement, since GetCardTemplate may
    // have to insert a template, and that uses the same query object in a transaction of its own.
    const int month = CounterMonth(*GetCardTemplate(department, kind), monthly, date);
    auto counter = std::make_shared<TCardNumber>();
    counter->card_type = kind;
    counter->actual_number = 1;
    bool taken = false;
    TFbQuery &q = *m_updateQuery;
    RunInWriteTransaction(
        [&] {
            AssignNewId(counter);
            q.SetSQL(QStringLiteral(
                "INSERT INTO \"card_number\"(\"id\", \"actual_number\", \"department_id\", \"period_id\", "
                "\"card_type\", \"month\") VALUES(:id,  :actual_number,  :department_id,  :period_id,  :card_type,  "
                ":month);"));
            q.ParamByName("id").SetInteger(counter->Id);
            q.ParamByName("actual_number").SetInteger(1);
            q.ParamByName("department_id").SetInteger(department.Id);
            q.ParamByName("period_id").SetInteger(period.Id);
            q.ParamByName("card_type").SetInteger(kind);
            // For a yearly counter the parameter is not set at all. The lookup in GetCardNumber
            // accepts a NULL month as well as 0, and the two must stay in step.
            if (month != 0)
                q.ParamByName("month").SetInteger(month);
            taken = !InsertUnlessTaken(q);
        },
        TWriteStart::BeforeGuard);
    // The counter that won may already have moved past 1, so its number is read from the table
    // rather than assumed.
    return taken ? GetCardNumber(department, period, monthly, date, kind) : counter;
}

// Stores actual_number exactly as passed and does no counting itself. The row is found by id
// alone, so the counter must be one obtained from GetCardNumber or InsertCardNumber.
void TDataDaoImplIBX::UpdateCardNumber(const TCardNumber &counter)
{
    TFbQuery &q = *m_updateQuery;
    RunInWriteTransaction(
        [&] {
            q.SetSQL(QStringLiteral("UPDATE \"card_number\" set \"actual_number\"=:actual_number where \"id\"=:id;"));
            q.ParamByName("actual_number").SetInteger(counter.actual_number);
            q.ParamByName("id").SetInteger(counter.Id);
            ExecSQLExpectingRow(q);
        },
        TWriteStart::BeforeGuard);
}

// Changes the pattern only; department and kind stay as they are. Adding "[LM]" to a pattern also
// changes which counter is used: for a March date GetCardNumber then looks for month 3 instead of
// 0, and starts a new counter at 1 if there is none.
void TDataDaoImplIBX::UpdateCardTemplate(const TCardTemplate &cardTemplate)
{
    TFbQuery &q = *m_updateQuery;
    RunInWriteTransaction(
        [&] {
            CardTemplateCheck().Update(
                q, QStringLiteral("UPDATE \"card_template\" SET \"pattern\"=:pattern WHERE \"id\"=:id"), cardTemplate,
                [&](TFbQuery &query) {
                    query.ParamByName("pattern").SetString(cardTemplate.pattern);
                    query.ParamByName("id").SetInteger(cardTemplate.Id);
                });
        },
        TWriteStart::BeforeGuard);
}
