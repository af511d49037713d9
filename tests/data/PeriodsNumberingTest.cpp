/*
 * Checks, against a real test database, how periods, postal codes and form persons are read, and
 * above all how document numbers are made. A numbering run starts from a template, whose pattern
 * decides whether the counter row in "card_number" is kept per month or per year.
 * ProposeDocumentNumber turns the counter into a text, and CommitDocumentNumber settles it: an
 * empty answer means the proposal stands, any other answer is the number that replaces it. The
 * tests that number documents call AttachDataServices first, and the expected texts depend on the
 * context's current department and on its current period, 2024.
 */
#include "AppErrors.h"
#include "BasicsFixture.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "DataDaoImplIBX.h"
#include "DbNumberingStore.h"
#include "DocumentNumberUnit.h"

#include <algorithm>
#include <set>

namespace {

class PeriodsAndNumbering : public BasicsTest
{
protected:
    // The department and the period are read from the context on each call, so both pointers must
    // be set, and a test that swaps the current period changes what the next call returns.
    const TDepartment &Department() { return *Context().CurrentDepartment; }
    const TPeriod &Period() { return *Context().CurrentPeriod; }

    // Counts the counter rows of one kind over all periods and months of the department. A monthly
    // kind used in March and April therefore gives 2, while a yearly kind gives 1 per period.
    qint64 CounterRows(int kind)
    {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"card_number\" WHERE \"department_id\"=%1 AND "
                                        "\"card_type\"=%2")
                             .arg(DepartmentId)
                             .arg(kind));
    }
    // Reads the stored value directly with SQL, past the beans. The value is the next number to
    // give, not the last one given: after number 5 is committed, this returns 6.
    qint64 CounterValue(int id)
    {
        return db.Scalar(QStringLiteral("SELECT \"actual_number\" FROM \"card_number\" WHERE \"id\"=%1").arg(id));
    }
};

TEST_F(PeriodsAndNumbering, PeriodsWithANameAreListedByYear)
{
    // The period with an empty name is there to be left out: the loop below fails if it turns up
    // in the list.
    Insert(QStringLiteral("INSERT INTO \"period\" (\"id\", \"period_name\", \"default\") VALUES ({id}, '', 0)"));
    TPeriodList periods;
    Dao().LoadPeriods(periods);
    ASSERT_FALSE(periods.empty());
    EXPECT_EQ(periods.front()->period_name.text(), QStringLiteral("2009"));
    for (std::size_t i = 0; i < periods.size(); ++i) {
        EXPECT_FALSE(periods[i]->period_name.isEmpty());
        if (i > 0) {
            // The comparison is strict, so it checks the order and also that no name comes twice.
            // Comparing texts is enough because four-digit years sort like numbers.
            EXPECT_LT(periods[i - 1]->period_name.text(), periods[i]->period_name.text());
        }
    }
    EXPECT_EQ(Period().date_from, QDate(2024, 1, 1));
    EXPECT_EQ(Period().date_to, QDate(2024, 12, 31));

    auto added = std::make_shared<TPeriod>();
    added->period_name = QStringLiteral("2099");
    added->date_from = QDate(2099, 1, 1);
    added->date_to = QDate(2099, 12, 31);
    // The flag is set on purpose: the insert must store 0 in "default" all the same, which the
    // query after it checks.
    added->default_ = true;
    Dao().InsertPeriod(added);
    // The insert writes the new id back into the bean, and the query that follows needs it.
    ASSERT_GT(added->Id, 0);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"default\" FROM \"period\" WHERE \"id\"=%1").arg(added->Id)), 0);
    Dao().LoadPeriods(periods);
    EXPECT_EQ(periods.back()->period_name.text(), QStringLiteral("2099"));
}

TEST_F(PeriodsAndNumbering, PostalCodeRowsComeWithTheirUnits)
{
    // The voivodships go into the cache before the postal code query, whose rows are expected to
    // come with their voivodship object set and not just with an id.
    Dao().GetVoivodships(CachedVoivodshipList());
    const int poviat = Insert(QStringLiteral("INSERT INTO \"adm_poviat\" (\"id\", \"name\", \"voivodship_id\") "
                                             "VALUES ({id}, 'Powiat pocztowy', 3)"));
    const int commune = Insert(QStringLiteral("INSERT INTO \"adm_commune\" (\"id\", \"name\", \"poviat_id\") VALUES "
                                              "({id}, 'Gmina pocztowa', %1)")
                                   .arg(poviat));
    // This row names all three levels, and its poviat and commune are the ones linked to
    // voivodship 3 above, so the commune can be resolved through its parents.
    Insert(QStringLiteral("INSERT INTO \"adm_pna\" (\"id\", \"postal_code\", \"city\", \"voivodship_id\", "
                          "\"poviat_id\", \"commune_id\") VALUES ({id}, '99-999', 'Wieś', 3, %1, %2)")
               .arg(poviat)
               .arg(commune));
    // The second row of the same code names a voivodship alone. Its poviat and commune must come
    // back as null pointers, and the row itself must not be dropped for lacking them.
    Insert(QStringLiteral("INSERT INTO \"adm_pna\" (\"id\", \"postal_code\", \"city\", \"voivodship_id\") VALUES "
                          "({id}, '99-999', 'Kolonia', 3)"));
    TPnaList rows;
    Dao().GetPnaByPostalCode(QStringLiteral("99-999"), rows);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto &row : rows) {
        ASSERT_TRUE(row->voivodship);
        EXPECT_EQ(row->voivodship->Id, 3);
        if (row->city == QStringLiteral("Wieś")) {
            ASSERT_TRUE(row->commune);
            EXPECT_EQ(row->commune->name.text(), QStringLiteral("Gmina pocztowa"));
        } else {
            EXPECT_FALSE(row->poviat);
            EXPECT_FALSE(row->commune);
        }
    }
    // The list still holds the two rows of the previous query, so a code without rows has to empty
    // it and not just add nothing.
    Dao().GetPnaByPostalCode(QStringLiteral("00-000"), rows);
    EXPECT_TRUE(rows.empty());
}

// The persons offered on a new form come from live forms only: the personal
// data of a deleted form is no longer shown.
TEST_F(PeriodsAndNumbering, PersonsOfTheDepartmentsLiveFormsAreListedOnce)
{
    // The same person is stored on three forms, the middle one deleted (-1 is the set flag, 0 a
    // live form). The two live forms must collapse into one entry.
    for (int deleted : {0, -1, 0})
        Insert(QStringLiteral("INSERT INTO \"fpom\" (\"id\", \"department_id\", \"surname\", \"pesel\", "
                              "\"document_number\", \"address1\", \"address2\", \"deleted\") VALUES ({id}, %1, "
                              "'Kowalski', '80010112345', 'ABC123', 'ul. Polna 1', '00-001 Wieś', %2)")
                   .arg(DepartmentId)
                   .arg(deleted));
    // Nowak appears on a deleted form alone. If the query ignored the flag, the list would hold
    // two persons instead of one.
    Insert(QStringLiteral("INSERT INTO \"fpom\" (\"id\", \"department_id\", \"surname\", \"deleted\") VALUES ({id}, "
                          "%1, 'Nowak', -1)")
               .arg(DepartmentId));
    std::vector<TFPomPerson> persons;
    Dao().GetFpomPersons(Department(), persons);
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_EQ(persons[0].surname.text(), QStringLiteral("Kowalski"));
    EXPECT_EQ(persons[0].address2.text(), QStringLiteral("00-001 Wieś"));
}

TEST_F(PeriodsAndNumbering, TemplatesAndCountersAreCreatedOnFirstUse)
{
    // An invoice template holds "[LM]": its counters are kept per month.
    const TCardTemplatePtr invoice = Dao().GetCardTemplate(Department(), dkInvoice);
    EXPECT_EQ(invoice->pattern.text(), QStringLiteral("[LM]/[M]/[R]"));
    // The first call had to create the template row. Asking again must find that row, which the
    // equal ids show.
    EXPECT_EQ(Dao().GetCardTemplate(Department(), dkInvoice)->Id, invoice->Id);

    const TCardNumberPtr march = Dao().GetCardNumber(Department(), Period(), false, QDate(2024, 3, 15), dkInvoice);
    const TCardNumberPtr april = Dao().GetCardNumber(Department(), Period(), false, QDate(2024, 4, 2), dkInvoice);
    EXPECT_EQ(march->actual_number, 1);
    EXPECT_NE(march->Id, april->Id);
    // Another day of March leads to the counter made for 15 March, because the month is the key
    // and not the exact date.
    EXPECT_EQ(Dao().GetCardNumber(Department(), Period(), false, QDate(2024, 3, 31), dkInvoice)->Id, march->Id);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"month\" FROM \"card_number\" WHERE \"id\"=%1").arg(april->Id)), 4);
    // Three requests were made, two for March and one for April, and they left two rows: one per
    // month.
    EXPECT_EQ(CounterRows(dkInvoice), 2);

    // A yearly counter keeps NULL in "month" and is found again without a date.
    const TCardNumberPtr yearly = Dao().GetCardNumber(Department(), Period(), false, QDate(2024, 3, 15), dkKeo);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"card_number\" WHERE \"id\"=%1 AND \"month\" IS NULL")
                            .arg(yearly->Id)),
              1);
    // An invalid date is accepted for a yearly counter since the month plays no part in its key.
    EXPECT_EQ(Dao().GetCardNumber(Department(), Period(), false, QDate(), dkKeo)->Id, yearly->Id);
    // The monthly flag keeps a counter per month whatever the pattern.
    const TCardNumberPtr flagged = Dao().GetCardNumber(Department(), Period(), true, QDate(2024, 5, 1), dkKeo);
    EXPECT_NE(flagged->Id, yearly->Id);

    // The bean is changed in memory first; the raw query after the update proves that the value
    // reached the table.
    yearly->actual_number = 7;
    Dao().UpdateCardNumber(*yearly);
    EXPECT_EQ(CounterValue(yearly->Id), 7);
    invoice->pattern = QStringLiteral("F/[L]/[R]");
    Dao().UpdateCardTemplate(*invoice);
    EXPECT_EQ(Dao().GetCardTemplate(Department(), dkInvoice)->pattern.text(), QStringLiteral("F/[L]/[R]"));
}

TEST_F(PeriodsAndNumbering, ASecondCounterOrTemplateOfOneKeyIsNeverCreated)
{
    // A workstation that lost the race to create the counter or the template
    // takes the one that won, yearly (no month) and monthly alike.
    const struct
    {
        int kind;
        QDate date;
    } cases[] = {{dkDpu, QDate()}, {dkInvoice, QDate(2024, 3, 15)}};
    // Each case first creates the row in the normal way and then calls the insert methods
    // directly, as a workstation would that looked before the row existed.
    for (const auto &c : cases) {
        const TCardNumberPtr first = Dao().GetCardNumber(Department(), Period(), false, c.date, c.kind);
        // A new counter starts at 1, so setting 9 in the table tells the two outcomes apart: the
        // second bean must carry the stored 9, not a fresh 1.
        db.Execute(QStringLiteral("UPDATE \"card_number\" SET \"actual_number\"=9 WHERE \"id\"=%1").arg(first->Id));
        const TCardNumberPtr second = Dao().General()->InsertCardNumber(Department(), Period(), false, c.date, c.kind);
        EXPECT_EQ(second->Id, first->Id) << c.kind;
        EXPECT_EQ(second->actual_number, 9) << c.kind;
        EXPECT_EQ(CounterRows(c.kind), 1) << c.kind;

        const TCardTemplatePtr pattern = Dao().GetCardTemplate(Department(), c.kind);
        // The template follows the same rule as the counter: the second insert gives back the id
        // of the existing row, and the count below stays at 1.
        EXPECT_EQ(Dao().General()->InsertCardTemplate(Department(), c.kind)->Id, pattern->Id) << c.kind;
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"card_template\" WHERE \"department_id\"=%1 AND "
                                           "\"card_type\"=%2")
                                .arg(DepartmentId)
                                .arg(c.kind)),
                  1)
            << c.kind;
    }
}

TEST_F(PeriodsAndNumbering, NumbersComeFromTheDatabaseAndAreNeverGivenTwice)
{
    AttachDataServices(Dao());
    auto code = std::make_shared<TWasteCode>();
    // The code enters the number without its spaces and asterisk: "15 01 10*" becomes 150110.
    code->code = QStringLiteral("15 01 10*");

    EXPECT_EQ(ProposeDocumentNumber(dkKeo, code, nullptr), QStringLiteral("1/150110/2024"));
    // The empty text means that the proposed 1 was still free and stands. The counter has moved
    // on, so the next proposal is 2.
    EXPECT_EQ(CommitDocumentNumber(true), QString());
    EXPECT_EQ(ProposeDocumentNumber(dkKeo, code, nullptr), QStringLiteral("2/150110/2024"));

    // Another workstation numbers 2 to 4 meanwhile: the commit numbers again.
    const int counterId = int(db.Scalar(QStringLiteral("SELECT \"id\" FROM \"card_number\" WHERE \"card_type\"=0")));
    db.Execute(QStringLiteral("UPDATE \"card_number\" SET \"actual_number\"=5 WHERE \"id\"=%1").arg(counterId));
    // The proposal was 2 but the counter now says 5, so the commit answers with the replacement
    // text, and the editor has to show that instead.
    EXPECT_EQ(CommitDocumentNumber(true), QStringLiteral("5/150110/2024"));
    EXPECT_EQ(CounterValue(counterId), 6);

    TDbNumberingStore store(Dao());
    // Taking returns the value found and stores the one after it: 6 is given and 7 is left in the
    // table.
    EXPECT_EQ(store.TakeCardNumber(counterId), std::optional<int>(6));
    EXPECT_EQ(CounterValue(counterId), 7);
    // An id without a row gives an empty optional; no counter is created for it.
    EXPECT_EQ(store.TakeCardNumber(counterId + 999999), std::nullopt) << "no such counter";
}

// A number a stored card of the department and period carries already (typed
// by hand, or copied from another year) is passed over by the numbering.
TEST_F(PeriodsAndNumbering, ANumberACardCarriesIsPassedOver)
{
    AttachDataServices(Dao());
    auto code = std::make_shared<TWasteCode>();
    code->code = QStringLiteral("15 01 02");
    // Stores a card straight in the named table without touching the counter, which therefore
    // still stands at 1 while numbers are already in use.
    const auto card = [&](const char *table, const QString &number, int period, int deleted) {
        Insert(QStringLiteral("INSERT INTO \"%1\" (\"id\", \"number\", \"department_id\", \"period_id\", \"deleted\") "
                              "VALUES ({id}, '%2', %3, %4, %5)")
                   .arg(QLatin1StringView(table), number)
                   .arg(DepartmentId)
                   .arg(period)
                   .arg(deleted));
    };
    // Whichever period has the lowest id will do, as long as it is not the current one.
    const int otherYear =
        int(db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"period\" WHERE \"id\"<>%1").arg(Period().Id)));
    card("keo", QStringLiteral("1/150102/2024"), Period().Id, 0);
    card("keo", QStringLiteral("2/150102/2024"), Period().Id, 0);
    // Neither a deleted card nor one of another year holds a number.
    card("keo", QStringLiteral("3/150102/2024"), Period().Id, -1);
    card("keo", QStringLiteral("4/150102/2024"), otherYear, 0);
    card("kep", QStringLiteral("1/150102/2024"), Period().Id, 0);

    // The proposal is the plain counter value, although a card carries 1 already. The commit does
    // the check: 1 and 2 are taken, 3 is on a deleted card alone, so 3 is given.
    EXPECT_EQ(ProposeDocumentNumber(dkKeo, code, nullptr), QStringLiteral("1/150102/2024"));
    EXPECT_EQ(CommitDocumentNumber(true), QStringLiteral("3/150102/2024"));
    EXPECT_EQ(ProposeDocumentNumber(dkKeo, code, nullptr), QStringLiteral("4/150102/2024"));
    // Number 4 is carried by a card of another period, which does not count, so the proposal
    // stands and the answer is empty.
    EXPECT_EQ(CommitDocumentNumber(true), QString());
    // The cards of another kind have numbers of their own.
    EXPECT_EQ(ProposeDocumentNumber(dkKep, code, nullptr), QStringLiteral("1/150102/2024"));
    EXPECT_EQ(CommitDocumentNumber(true), QStringLiteral("2/150102/2024"));
}

// One rule for every numbered kind: a number a live document of its series
// carries, typed by hand or given before, is never given again. The kinds
// that write one column are one series (complete and incomplete vehicles;
// issued, received and transport KPO); a pattern without a year makes one
// series of every year.
TEST_F(PeriodsAndNumbering, EveryKindPassesOverTheNumbersItsDocumentsCarry)
{
    AttachDataServices(Dao());
    auto code = std::make_shared<TWasteCode>();
    code->code = QStringLiteral("15 01 02");
    // The contractor and the vehicle are created once, since the container orders and waybills
    // stored below refer to them.
    const int contractor = InsertRow("contrahent", QStringLiteral("longname='Odbiorca';deleted=0"));
    const int vehicle = InsertRow("ct_mt_dustcar", QStringLiteral("name='MAN';department_id=%1").arg(DepartmentId));
    const QDate march(2024, 3, 15);

    // A document of the table carrying the number, as its editor stores it.
    const auto document = [&](const char *table, const char *column, const QString &number) {
        const QString t = QString::fromLatin1(table);
        QString row =
            QStringLiteral("%1='%2';period_id=%3;deleted=0").arg(QLatin1StringView(column), number).arg(Period().Id);
        // Invoices belong to a company and the other tables to a department, so the owner column
        // differs.
        row += t == QStringLiteral("invoice") ? QStringLiteral(";company_id=%1").arg(CompanyId)
                                              : QStringLiteral(";department_id=%1").arg(DepartmentId);
        if (t == QStringLiteral("ct_mt_container_order"))
            row += QStringLiteral(";contrahent_id=%1;order_type=1;order_status=1;month=3;required_action=0")
                       .arg(contractor);
        if (t == QStringLiteral("ct_mt_container_waybill"))
            row += QStringLiteral(";dustcar_id=%1").arg(vehicle);
        InsertRow(table, row);
    };
    struct TCase
    {
        int kind;
        const char *table;
        const char *column;
        const char *typed;    // stored before the numbering, as if typed
        const char *expected; // the number given: the default pattern, hand-filled
    };
    // The order of the cases matters, because each one leaves two numbers behind for the later
    // ones. For the KPO column, 1 is typed and 2 given; then 3 is typed and the received kind gets
    // 4; then 5 is typed and the transport kind gets 6. Internal KPO write "own_number", so that
    // series begins at 1 again.
    const TCase cases[] = {
        {dkKeo, "keo", "number", "1/150102/2024", "2/150102/2024"},
        {dkKeo, "bdo_keo", "number", "3/150102/2024", "4/150102/2024"},
        {dkKpo, "kpo", "number", "1/150102/2024", "2/150102/2024"},
        // Received and transport KPO write the issued ones' column: 1 typed, 2 given above.
        {dkKpoReceipt, "kpo", "number", "3/150102/2024", "4/150102/2024"},
        {dkKpoTransport, "kpo", "number", "5/150102/2024", "6/150102/2024"},
        {dkKpoInternal, "kpo", "own_number", "1/150102/2024", "2/150102/2024"},
        {dkFpomUntil2013, "fpom", "number", "1/150102/2024", "2/150102/2024"},
        {dkFpomFrom2014, "fpom", "number", "1/2024", "2/2024"},
        {dkKep, "kep", "number", "1/150102/2024", "2/150102/2024"},
        {dkKekos, "kekos", "number", "1/150102/2024", "2/150102/2024"},
        {dkOzb, "ozb", "number", "1/2024", "2/2024"},
        {dkKezseie, "kezseie", "number", "1/150102/2024", "2/150102/2024"},
        {dkKezseie, "bdo_kez", "number", "3/150102/2024", "4/150102/2024"},
        {dkCompleteCarCertificate, "car", "doc_number", "PL/0/1", "PL/0/2"},
        // The incomplete vehicles' counter starts at 1: PL/0/1 and PL/0/2 are taken.
        {dkIncompleteCarCertificate, "car", "doc_number", "PL/0/3", "PL/0/4"},
        {dkInvoice, "invoice", "number", "1/03/2024", "2/03/2024"},
        {dkDpu, "dpu", "dpu_number", "1/2024", "2/2024"},
        {dkAnnex7, "waste_moving", "number", "1/2024", "2/2024"},
        {dkDpo, "dpo", "dpo_number", "1/2024", "2/2024"},
        {dkDpo, "dpo", "dpr_number", "3/2024", "4/2024"},
        {dkDpo, "pack_dpo", "dpo_number", "5/2024", "6/2024"},
        {dkPszokReceipt, "pszok_collect", "number", "1/2024", "2/2024"},
        // The container orders had no pattern: the kind's default "[L]/[R]".
        {dkContainerOrder, "ct_mt_container_order", "number", "1/2024", "2/2024"},
        {dkContainerWaybill, "ct_mt_container_waybill", "number", "1/2024", "2/2024"},
    };
    // Several cases share a kind, so the distinct kinds are collected and compared with
    // DocumentKindCount after the loop. A kind added without a case here makes the test fail.
    std::set<int> kinds;
    for (const TCase &c : cases) {
        kinds.insert(c.kind);
        document(c.table, c.column, QString::fromLatin1(c.typed));
        // The date matters for the invoice, whose pattern holds the month: 15 March gives
        // "2/03/2024".
        const QString proposed = ProposeDocumentNumber(c.kind, code, nullptr, {}, march);
        const QString fresh = CommitDocumentNumber(true);
        // An empty commit means the proposal was accepted, so the number given is the proposal
        // itself.
        const QString given = fresh.isEmpty() ? proposed : fresh;
        EXPECT_EQ(given, QString::fromLatin1(c.expected)) << c.kind << " " << c.table << "." << c.column;
        // Storing the number given makes it taken as well, which a later case of the same series
        // must respect.
        document(c.table, c.column, given);
    }
    EXPECT_EQ(int(kinds.size()), DocumentKindCount) << "a numbered kind is left out";

    // A new year: the vehicles' counter starts again at 1, but PL/0/1 to
    // PL/0/4 are taken; a pattern with the year starts again at 1.
    TPeriodList periods;
    Dao().LoadPeriods(periods);
    const auto next = std::find_if(periods.begin(), periods.end(),
                                   [](const TPeriodPtr &p) { return p->period_name == QStringLiteral("2025"); });
    ASSERT_NE(next, periods.end());
    const TPeriodPtr current = Context().CurrentPeriod;
    // The numbering takes its period from the context, so the year is switched there. The old
    // period is kept aside and put back at the end of the test.
    Context().CurrentPeriod = *next;
    // Proposes and settles in one call and returns the final number. The vehicle pattern has no
    // year, so the documents of 2024 still block PL/0/1 to PL/0/4.
    EXPECT_EQ(TakeDocumentNumber(dkCompleteCarCertificate, nullptr), QStringLiteral("PL/0/5"));
    EXPECT_EQ(TakeDocumentNumber(dkKeo, code), QStringLiteral("1/150102/2025"));
    Context().CurrentPeriod = current;
}

// A pattern without a counter makes one text: once a document carries it,
// the numbering says so instead of giving it twice.
TEST_F(PeriodsAndNumbering, APatternWithoutACounterIsNotGivenTwice)
{
    AttachDataServices(Dao());
    // Asking for the template creates it if needed; the new pattern is then stored before the
    // first number is taken.
    TCardTemplatePtr pattern = Dao().GetCardTemplate(Department(), dkOzb);
    pattern->pattern = QStringLiteral("OZB/[R]");
    Dao().UpdateCardTemplate(*pattern);
    // The first call succeeds because no document carries the text yet; [R] is filled with the
    // year of the period.
    EXPECT_EQ(TakeDocumentNumber(dkOzb, nullptr), QStringLiteral("OZB/2024"));
    InsertRow(
        "ozb",
        QStringLiteral("number='OZB/2024';department_id=%1;period_id=%2;deleted=0").arg(DepartmentId).arg(Period().Id));
    // The message is examined as well as the throw: it has to name the number concerned. If
    // nothing is thrown, the failure is recorded by hand.
    try {
        TakeDocumentNumber(dkOzb, nullptr);
        ADD_FAILURE() << "a number a document carries was given again";
    } catch (const EAppError &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("OZB/2024"))) << error.Message().toStdString();
    }
}

} // namespace
