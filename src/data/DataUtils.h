#pragma once

#include "FbQuery.h"
#include "SlowdownProbe.h"

#include <QHash>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class TDbConnection;

// ---------------------------------------------------------------- query pool

// Hands the four read queries to the pool (taken in the order L1..L4, none
// taken yet) and makes the connection's update query the shared one. Called
// after TDataDao::Connect has returned.
void FillQueryPool(TDbConnection &connection);
// Empties the pool and forgets the update query (the connection is gone).
void ClearQueryPool();

// The next free read query; "Brak zapytań w puli" when all four are taken.
TFbQuery *AcquirePooledQuery();
// Gives back the query taken last.
void ReleasePooledQuery();
// Position of the last query taken; -1 when none is.
int PooledQueryIndex();

// A pooled query for the length of one read: taken at construction, closed
// and given back at destruction, also when the read fails. Nested reads take
// and give back their queries in last-in-first-out order by construction.
class TPooledQuery
{
public:
    TPooledQuery() : m_query(AcquirePooledQuery()) {}
    ~TPooledQuery()
    {
        m_query->Close();
        ReleasePooledQuery();
    }
    TPooledQuery(const TPooledQuery &) = delete;
    TPooledQuery &operator=(const TPooledQuery &) = delete;

    TFbQuery *operator->() const { return m_query; }
    TFbQuery &operator*() const { return *m_query; }

private:
    TFbQuery *m_query;
};

// A column of the first row of a read on a pooled query; empty without a row.
QString ReadFirstRowText(const QString &sql, QLatin1StringView column);

// True when one of the count statements (one row, column "n"; the id bound to
// the named parameter) counts a row; the statements after it are not run.
bool AnyCounted(std::initializer_list<const char *> counts, QLatin1StringView parameter, int id);

// ---------------------------------------------------------------- keys and writes

// The one query of every write and generator read, on the write transaction.
// Raises "Brak połączenia z bazą danych." before the pool is filled.
TFbQuery *UpdateQuery();

// The next value of generator "GUID", read on the update query inside the
// write transaction the caller has started. Generator values are never given
// twice, also when the transaction is rolled back.
int NewId();

// Registers what undoes a change of program state when the running write is
// rolled back. Outside a write it does nothing.
void OnWriteRollback(std::function<void()> undo);

// The key field of a record: the entities' Id, or the id of a plain record.
template <typename Bean> int &KeyOf(Bean &bean)
{
    if constexpr (requires { bean.Id; })
        return bean.Id;
    else
        return bean.id;
}

// Stores a new key in a bean's id: when the write is rolled back, the id gets
// back the value it had, so the next save inserts again instead of updating a
// row that does not exist. Beans are held by shared pointers; one that is gone
// by then needs nothing back.
template <typename Bean> int AssignNewId(const std::shared_ptr<Bean> &bean)
{
    const int previous = KeyOf(*bean);
    KeyOf(*bean) = NewId();
    OnWriteRollback([weak = std::weak_ptr<Bean>(bean), previous] {
        if (const auto held = weak.lock())
            KeyOf(*held) = previous;
    });
    return KeyOf(*bean);
}

// "Błąd zapisu danych: " + message, then a blank and the help-context number
// unless it is 0.
QString WriteErrorText(const QString &message, int helpContext);

enum class TWriteStart {
    // Facades: a failure to start is rolled back and reported like any other.
    InsideGuard,
    // Data-access objects: a failure to start propagates unchanged.
    BeforeGuard,
};

// The write pattern: start the write transaction of the update query, run the
// body, commit. On ANY exception the transaction is rolled back, the undo
// actions run (newest first) and the error is raised again as
// WriteErrorText(...) with help-context 0; a record changed since it was read
// (ERecordChanged, whose text says what to do) and an exception that is not a
// std::exception are rolled back and passed on unchanged. No write leaves the
// transaction open.
void RunWrite(const std::function<void()> &body, TWriteStart start);

template <typename F> auto RunInWriteTransaction(F &&body, TWriteStart start = TWriteStart::InsideGuard)
{
    using R = std::invoke_result_t<F &>;
    if constexpr (std::is_void_v<R>) {
        RunWrite(std::function<void()>(std::forward<F>(body)), start);
    } else {
        std::optional<R> result;
        RunWrite([&] { result.emplace(body()); }, start);
        return std::move(*result);
    }
}

// The write pattern for the writes whose error reaches the caller as it was
// raised (the setting flags, the repair): started before the body, committed
// after it; on any exception rolled back, undone and passed on unchanged.
void RunWritePassingErrors(const std::function<void()> &body);

// True while the body of a write runs.
bool WriteRunning();

// The number of the running write (counting from 1 in this program); 0
// outside a write.
quint32 RunningWriteNumber();
// True when the write of that number was rolled back.
bool WriteRolledBack(quint32 number);

// A write that a facade may also run inside its own: the body joins the
// running write, else it runs in a write of its own (started before the guard).
template <typename F> void RunInRunningOrOwnWrite(F &&body)
{
    if (WriteRunning())
        body();
    else
        RunInWriteTransaction(std::forward<F>(body), TWriteStart::BeforeGuard);
}

// Runs an UPDATE or DELETE of one row by its key; a statement that changed no
// row is an error, not a silent success.
void ExecSQLExpectingRow(TFbQuery &query);

// Inside the write of a new register entry, after its row is written: refuses
// (ERecordChanged) when its card is deleted as committed now, also by a
// deletion that committed after the write began. A deletion committed later
// finds the row and flags it (TDataDao::FlagEntriesLeftOnDeletedCard).
void RefuseEntryOnDeletedCard(int keoId);

// ---------------------------------------------------------------- references read

// The cached bean of a reference read as a placeholder (a bean carrying only
// the id); the placeholder stays when no cache holds the id, so a later save
// writes the id back instead of losing it. Nil stays nil.
template <typename T, typename F>
std::shared_ptr<T> ResolvedReference(const std::shared_ptr<T> &placeholder, F &&lookup)
{
    if (!placeholder)
        return nullptr;
    if (auto found = lookup(placeholder->Id))
        return found;
    return placeholder;
}

// The bean of the id in a list (a cache), else a bean holding only the id,
// so that a record read and saved again writes its references back; nil for
// no id.
template <typename T> std::shared_ptr<T> CachedOrPlaceholder(const std::vector<std::shared_ptr<T>> &list, int id)
{
    if (id <= 0)
        return nullptr;
    for (const auto &bean : list)
        if (bean->Id == id)
            return bean;
    auto bean = std::make_shared<T>();
    bean->Id = id;
    return bean;
}

// ---------------------------------------------------------------- reloads

// A bean given the values of a row read whole takes the row's stamp with
// them (BeanTable.h), so its next save checks against this read; after a
// narrower read it keeps the stamp of its last whole one.
template <typename T> void AdoptRowStamp(T &bean, const T &row)
{
    if (row.RowStamp.columns)
        bean.RowStamp = row.RowStamp;
}

// A bean for each row read: the cached bean of the row's id where there is
// one, so screens holding it see the values the caller then copies in, else
// a new bean holding only the id. Either takes the row's stamp.
template <typename T>
std::vector<std::shared_ptr<T>> ReuseCachedBeans(const std::vector<std::shared_ptr<T>> &rows,
                                                 const std::vector<std::shared_ptr<T>> &cache)
{
    SLOWDOWN_PROBE("ReuseCachedBeans");
    QHash<int, std::shared_ptr<T>> cached;
    for (const auto &bean : cache)
        cached.insert(bean->Id, bean);
    std::vector<std::shared_ptr<T>> list;
    list.reserve(rows.size());
    for (const auto &row : rows) {
        auto bean = cached.value(row->Id);
        if (!bean) {
            bean = std::make_shared<T>();
            bean->Id = row->Id;
        }
        AdoptRowStamp(*bean, *row);
        list.push_back(bean);
    }
    return list;
}
