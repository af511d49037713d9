/*
 * Lends out four read queries as a stack and runs writes on one shared update query. FillQueryPool
 * must come first; until then both kinds of query are refused. A write goes through
 * RunWriteTransaction, which points g_write at a scope on its own stack, so that code called from
 * the body can register undo actions there. Commit drops those actions with the scope, while an
 * exception leads to Abandon, which rolls back, records the write's number and runs them.
 */
#include "DataUtils.h"

#include "AppErrors.h"
#include "DbConnection.h"
#include "FbClient.h"
#include "SlowdownProbe.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Slots 0 to g_poolIndex are lent out: at index 1 the first two are in use and g_pool[2] is next.
std::array<TFbQuery *, 4> g_pool = {};
int g_poolIndex = -1;
TFbQuery *g_updateQuery = nullptr;

struct TWriteScope
{
    quint32 number = 0;
    std::vector<std::function<void()>> undo;
};
TWriteScope *g_write = nullptr;
quint32 g_writesStarted = 0;
// The numbers of the writes rolled back, ascending.
std::vector<quint32> g_rolledBack;

int HelpContextOf(const std::exception &error)
{
    if (const auto *app = dynamic_cast<const EAppError *>(&error))
        return app->HelpContext();
    return 0;
}

// The text of a write's error: a document number that the unique index over
// its kind's numbers refused (another workstation stored it a moment ago) is
// told in Polish.
QString WriteFailureText(const std::exception &error)
{
    if (const auto *fb = dynamic_cast<const EFbError *>(&error); fb && IsDuplicateKey(*fb)) {
        static const QRegularExpression numberIndex(QStringLiteral("\"IDX_[A-Z_]+_NUMBER_KEY\""));
        const QString text = fb->Message();
        // The pattern also matches IDX_CARD_NUMBER_KEY, so that index is excluded by name and its
        // error keeps the general text.
        if (numberIndex.match(text).hasMatch() && !text.contains(QLatin1String("\"IDX_CARD_NUMBER_KEY\"")))
            return QStringLiteral("Ten numer ma już inny dokument tego rodzaju, zapisany być może przed chwilą na "
                                  "innym stanowisku. Numer dokumentu musi być niepowtarzalny: podaj inny.");
    }
    return ErrorText(error);
}

// Rolls back whatever is left and undoes the program-side changes.
void Abandon(TFbTransaction &transaction, TWriteScope &scope)
{
    // When the start itself failed there is nothing to roll back, but the number is still recorded
    // and the undo actions still run.
    if (transaction.InTransaction()) {
        try {
            transaction.Rollback();
        } catch (const std::exception &) {
            // A lost connection: the server drops the transaction itself.
        }
    }
    g_rolledBack.push_back(scope.number);
    // Newest first, so that repeated changes unwind: an id set from 0 to 10 and then to 11 goes
    // back to 10, then to 0.
    for (auto it = scope.undo.rbegin(); it != scope.undo.rend(); ++it)
        (*it)();
}

} // namespace

// The pool stores addresses of the connection's members, so the connection must outlive it or
// ClearQueryPool must be called first.
void FillQueryPool(TDbConnection &connection)
{
    g_pool = {&connection.IBQueryL1, &connection.IBQueryL2, &connection.IBQueryL3, &connection.IBQueryL4};
    g_poolIndex = -1;
    g_updateQuery = &connection.IBUpdateQuery;
}

void ClearQueryPool()
{
    g_pool = {};
    g_poolIndex = -1;
    g_updateQuery = nullptr;
}

TFbQuery *AcquirePooledQuery()
{
    if (!g_pool[0])
        ThrowNotConnected();
    // At index 3 the sum is 4, the pool's size, and the call throws before the index moves, so a
    // refused caller has nothing to give back.
    if (g_poolIndex + 1 >= int(g_pool.size()))
        throw EAppError(QStringLiteral("Brak zapytań w puli"));
    return g_pool[++g_poolIndex];
}

// Only the index moves and nothing checks which query is meant, so queries must be returned in
// reverse order of taking. After ClearQueryPool the index is -1 and a late release changes
// nothing.
void ReleasePooledQuery()
{
    if (g_poolIndex >= 0)
        --g_poolIndex;
}

int PooledQueryIndex()
{
    return g_poolIndex;
}

QString ReadFirstRowText(const QString &sql, QLatin1StringView column)
{
    TPooledQuery q;
    q->SetSQL(sql);
    q->Open();
    return q->Eof() ? QString() : q->FieldByName(column).AsString();
}

bool AnyCounted(std::initializer_list<const char *> counts, QLatin1StringView parameter, int id)
{
    TPooledQuery q;
    for (const char *sql : counts) {
        q->SetSQL(QString::fromUtf8(sql));
        q->ParamByName(parameter).SetInteger(id);
        q->Open();
        if (q->FieldByName("n").AsInteger() > 0)
            return true;
    }
    return false;
}

TFbQuery *UpdateQuery()
{
    if (!g_updateQuery)
        ThrowNotConnected();
    return g_updateQuery;
}

// Uses the shared update query and replaces its statement, so a caller must have finished with its
// own results there before asking for an id.
int NewId()
{
    TFbQuery *q = UpdateQuery();
    q->SetSQL(QStringLiteral("SELECT gen_id(\"GUID\", 1) AS id FROM RDB$DATABASE;"));
    q->Open();
    const int id = q->FieldByName("id").AsInteger();
    q->Close();
    return id;
}

void OnWriteRollback(std::function<void()> undo)
{
    if (g_write)
        g_write->undo.push_back(std::move(undo));
}

bool WriteRunning()
{
    return g_write != nullptr;
}

quint32 RunningWriteNumber()
{
    return g_write ? g_write->number : 0;
}

bool WriteRolledBack(quint32 number)
{
    // Binary search relies on the ascending order of g_rolledBack. If write 2 of 3 failed, the
    // list is {2}: 2 gives true, 3 gives false.
    return std::binary_search(g_rolledBack.begin(), g_rolledBack.end(), number);
}

QString WriteErrorText(const QString &message, int helpContext)
{
    return WithHelpContext(QStringLiteral("Błąd zapisu danych: ") + message, helpContext);
}

namespace {

// The write pattern of both forms: an error is raised again unchanged when
// passErrors is set, else as the write error text.
void RunWriteTransaction(const std::function<void()> &body, TWriteStart start, bool passErrors)
{
    SLOWDOWN_PROBE("RunWriteTransaction");
    TFbQuery *query = UpdateQuery();
    TFbTransaction &transaction = query->Transaction();
    // Outside the try block: if this start fails, no number has been used and no undo action
    // exists, so the error simply leaves.
    if (start == TWriteStart::BeforeGuard) {
        query->Close();
        transaction.StartTransaction();
    }
    TWriteScope scope;
    scope.number = ++g_writesStarted;
    TWriteScope *const outer = g_write;
    try {
        if (start == TWriteStart::InsideGuard)
            transaction.StartTransaction();
        g_write = &scope;
        body();
        // Commit stays inside the try block, so a refused commit is rolled back and undone just
        // like a failing body.
        transaction.Commit();
        g_write = outer;
    } catch (const std::exception &error) {
        // Restored before Abandon, so an undo action that calls OnWriteRollback cannot append to
        // the vector being walked.
        g_write = outer;
        Abandon(transaction, scope);
        if (passErrors || dynamic_cast<const ERecordChanged *>(&error))
            throw;
        throw EAppError(WriteErrorText(WriteFailureText(error), HelpContextOf(error)));
    } catch (...) {
        g_write = outer;
        Abandon(transaction, scope);
        throw;
    }
}

} // namespace

void RunWrite(const std::function<void()> &body, TWriteStart start)
{
    RunWriteTransaction(body, start, false);
}

void RunWritePassingErrors(const std::function<void()> &body)
{
    RunWriteTransaction(body, TWriteStart::BeforeGuard, true);
}

void ExecSQLExpectingRow(TFbQuery &query)
{
    query.ExecSQL();
    // Thrown inside a write's body, this rolls back the whole write, not just the one statement.
    if (query.RowsAffected() == 0)
        throw EAppError(QStringLiteral("Zapisywany rekord nie istnieje w bazie danych."));
}

void RefuseEntryOnDeletedCard(int keoId)
{
    if (keoId <= 0)
        return;
    // The read transaction reads what is committed now, not the write's snapshot.
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT \"deleted\" FROM \"keo\" WHERE \"id\"=:id"));
    q->ParamByName("id").SetInteger(keoId);
    q->Open();
    // Cards are deleted by their flag.
    if (q->Eof() || q->FieldByName("deleted").AsInteger() == 0)
        return;
    // This type passes through RunWriteTransaction unchanged, so the text arrives without the
    // write-error prefix.
    throw ERecordChanged(QStringLiteral("Wpis nie został zapisany: karta ewidencji odpadów (id %1), na której go "
                                        "dodano, została usunięta na innym stanowisku. Odśwież listę kart.")
                             .arg(keoId));
}
