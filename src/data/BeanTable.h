#pragma once

// A bean's table written once: the table, each column with the member it
// fills and is written from, the key and the generator. The select list, the
// INSERT and UPDATE texts, the row reader and the parameter binding all come
// from it, so an operation is its SQL and a call or two:
//
//     q->SetSQL(PeriodTable().SelectSql() + " WHERE ...");
//     PeriodTable().ReadAll(*q, result);
//
// A member's type says how it is read and bound (int, qint64, double, bool,
// QString, TFixedText<N>, QDate, QTime, QDateTime, QByteArray, and a
// reference to another bean, stored as its id). Columns are found in a
// result by name once per statement; a column the statement lacks is left
// alone, so a reader of the whole row also reads a narrower select.
//
// A bean read with every written column carries their digest (TBean's
// RowStamp); its update finds the row as it was read, or is refused with
// ERecordChanged and writes nothing, so a change stored on another
// workstation meanwhile is never overwritten unseen.

#include "SlowdownProbe.h"

#include <QLatin1StringView>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QByteArray;
class QDate;
class QDateTime;
class QTime;
class TBean;
struct TRowStamp;
class TFbField;
class TFbParam;
class TFbQuery;
class TKeoRef;
template <int Width> class TFixedText;
template <typename T> class TBeanRef;

// The column's part in the writes.
enum TBeanColumnFlag : unsigned {
    bcfKey = 1,        // the row's key: the WHERE of the update
    bcfInsertOnly = 2, // written when the row is made, never changed
};

struct TBeanColumn
{
    QLatin1StringView name;
    unsigned flags = 0;
    void (*read)(const TFbField &field, void *bean) = nullptr;
    void (*bind)(TFbParam &param, const void *bean) = nullptr;
};

// How a member is read from a field and bound to a parameter.
void ReadValue(const TFbField &field, int &value);
void ReadValue(const TFbField &field, qint64 &value);
void ReadValue(const TFbField &field, double &value);
void ReadValue(const TFbField &field, bool &value);
void ReadValue(const TFbField &field, QString &value);
void ReadValue(const TFbField &field, QDate &value);
void ReadValue(const TFbField &field, QTime &value);
void ReadValue(const TFbField &field, QDateTime &value);
void ReadValue(const TFbField &field, QByteArray &value);
void BindValue(TFbParam &param, int value);
void BindValue(TFbParam &param, qint64 value);
void BindValue(TFbParam &param, double value);
void BindValue(TFbParam &param, bool value);
void BindValue(TFbParam &param, const QString &value);
void BindValue(TFbParam &param, const QDate &value);
void BindValue(TFbParam &param, const QTime &value);
void BindValue(TFbParam &param, const QDateTime &value);
void BindValue(TFbParam &param, const QByteArray &value);
// A reference is its bean's id; 0 and NULL are none.
int ReadReferenceId(const TFbField &field);
void BindReferenceId(TFbParam &param, int id);

template <int Width> void ReadValue(const TFbField &field, TFixedText<Width> &value)
{
    QString text;
    ReadValue(field, text);
    value = text;
}
template <int Width> void BindValue(TFbParam &param, const TFixedText<Width> &value)
{
    BindValue(param, value.text());
}
// A reference reads as an unloaded bean carrying the id, which the reader
// resolves once its query is given back; a bean already holding the id stays.
template <typename T> void ReadValue(const TFbField &field, std::shared_ptr<T> &value)
{
    const int id = ReadReferenceId(field);
    if (id == 0) {
        value = nullptr;
    } else if (!value || value->Id != id) {
        value = std::make_shared<T>();
        value->Id = id;
    }
}
template <typename T> void BindValue(TFbParam &param, const std::shared_ptr<T> &value)
{
    BindReferenceId(param, value ? value->Id : 0);
}

// A reference of a long list keeps the id alone until it is used.
template <typename T> void ReadValue(const TFbField &field, TBeanRef<T> &value)
{
    const int id = ReadReferenceId(field);
    if (id == 0)
        value = nullptr;
    else if (id != value.Id())
        value.SetId(id);
}
template <typename T> void BindValue(TFbParam &param, const TBeanRef<T> &value)
{
    BindReferenceId(param, value.Id());
}

// A weak reference to the bean a line belongs to (its document): written as
// that bean's id; a read leaves it alone, the reader sets the owner.
template <typename T> void ReadValue(const TFbField &, std::weak_ptr<T> &) {}
template <typename T> void BindValue(TFbParam &param, const std::weak_ptr<T> &value)
{
    const auto held = value.lock();
    BindReferenceId(param, held ? held->Id : 0);
}

// An entry's card: read and written like a reference (BeanTables.cpp).
void ReadValue(const TFbField &field, TKeoRef &value);
void BindValue(TFbParam &param, const TKeoRef &value);

// The three forms of the checked UPDATE of one row by its key (each answers
// the writing transaction's number, the row's record version from then on).
struct TCheckedUpdateSql
{
    // A bean never read: as it stands.
    QString plain;
    // A bean read with its record version: only while the row still has it.
    QString versioned;
    // Else: the written columns as the row held them, and its deletion flag.
    QString found;
};

// What a record of the table is called in the messages the user sees
// ("faktura", "zlecenie"); "tabela" and the table's name for a table the
// program has no name for.
QString RecordKind(QLatin1StringView table);

// The untyped part of a description.
class TBeanTableBase
{
public:
    TBeanTableBase(const char *table, std::vector<TBeanColumn> columns, const char *generator = "GUID");
    TBeanTableBase(const TBeanTableBase &) = delete;
    TBeanTableBase &operator=(const TBeanTableBase &) = delete;

    QLatin1StringView Table() const { return m_table; }
    QLatin1StringView Generator() const { return m_generator; }
    const std::vector<TBeanColumn> &Columns() const { return m_columns; }
    const TBeanColumn &Key() const;

    // The quoted column names, each prefixed with "alias." when one is given,
    // and the row's record version (the stamp of a read, below).
    QString SelectList(QLatin1StringView alias = {}) const;
    // "SELECT <columns> FROM <table>"; the caller adds the rest.
    QString SelectSql() const;
    // Every column from the parameter of its name.
    QString InsertSql() const;
    // Every column but the key and the insert-only ones, by the key.
    QString UpdateSql() const;
    // The checked forms of an UPDATE of one row of this table that ends with
    // its WHERE by the key (UpdateSql or the caller's own); whether the table
    // has a deletion flag the update does not write is asked of the database
    // of the query once.
    TCheckedUpdateSql CheckedUpdate(TFbQuery &query, const QString &update) const;

    // Reads the columns the current row has into the bean. With every written
    // column read, `stamp` takes their digest and, when the statement read
    // it, the row's record version.
    void ReadRow(const TFbQuery &query, void *bean, TRowStamp *stamp = nullptr) const;
    // Binds every parameter named like a column to its member. A column the
    // stamp saw NULL whose member still holds what NULL reads as (0, the
    // empty text, false) stays NULL.
    void BindRow(TFbQuery &query, const void *bean, const TRowStamp *stamp = nullptr) const;
    // The next value of the table's generator (inside the write).
    int NextKey() const;
    // The first of `count` keys the generator gives at once.
    int NextKeys(int count) const;

    // Runs a checked UPDATE, `bind` binding each form it sets. A bean read
    // earlier (stamped with these written columns) must find its row as it
    // was read: still of the record version read, else still holding the
    // values read and not deleted; otherwise ERecordChanged names the bean
    // and the caller's write is rolled back. The bean is stamped with what it
    // wrote. An update that finds no row is an error.
    void ExecChecked(TFbQuery &query, const TCheckedUpdateSql &sql, const TBean *bean,
                     const std::function<void(TFbQuery &)> &bind) const;
    // The checked forms of the UPDATE of every written column (UpdateSql).
    const TCheckedUpdateSql &CheckedUpdateSql(TFbQuery &query) const;

private:
    bool HasDeletedFlag(TFbQuery &query) const;
    // The bean's stamp after the update that `query` ran; `found` is the
    // digest of what the row held before.
    void StampWritten(TRowStamp *stamp, const TFbQuery &query, quint64 found, bool read) const;

    QLatin1StringView m_table;
    QLatin1StringView m_generator;
    std::vector<TBeanColumn> m_columns;
    // The columns' names, then the record version's.
    std::vector<QLatin1StringView> m_names;
    // The columns an update writes, which its check compares, and their
    // names with the table's: descriptions of the same written columns of a
    // table take and check each other's stamps.
    std::vector<std::size_t> m_written;
    quint64 m_writtenColumns = 0;
    // Made once: a sync writes thousands of rows through them.
    QString m_insertSql;
    QString m_updateSql; // empty without a key
    // Made on the first update: the table's "deleted" column is asked of the
    // database (-1: not yet).
    mutable int m_deletedFlag = -1;
    mutable TCheckedUpdateSql m_checkedUpdateSql;
};

// The check of a row that hand-written code reads and updates: the columns
// its update writes, by name. The read selects them and VersionColumn() and
// stamps its bean (Stamp); the update, ending with its WHERE by the key, is
// then refused like a described bean's when the row was changed or deleted
// on another workstation since.
class TRowCheck : public TBeanTableBase
{
public:
    TRowCheck(const char *table, std::initializer_list<const char *> written);

    // "RDB$RECORD_VERSION AS ..." for the read's select list.
    static QString VersionColumn(QLatin1StringView alias = {});
    // Stamps the bean with the query's current row.
    void Stamp(const TFbQuery &query, const TBean &bean) const;
    // Runs the update on the update query inside the running write; `bind`
    // binds every parameter of it.
    void Update(TFbQuery &query, const QString &update, const TBean &bean,
                const std::function<void(TFbQuery &)> &bind) const;

private:
    // The checked forms of each update text, made once.
    mutable std::vector<std::pair<QString, TCheckedUpdateSql>> m_forms;
};

template <typename Bean> class TBeanTable : public TBeanTableBase
{
public:
    using TBeanTableBase::TBeanTableBase;

    // A column filled from and written from the member.
    template <auto Member> static TBeanColumn Column(const char *name, unsigned flags = 0)
    {
        return {QLatin1StringView(name), flags,
                [](const TFbField &field, void *bean) { ReadValue(field, static_cast<Bean *>(bean)->*Member); },
                [](TFbParam &param, const void *bean) { BindValue(param, static_cast<const Bean *>(bean)->*Member); }};
    }
    template <auto Member> static TBeanColumn Key(const char *name) { return Column<Member>(name, bcfKey); }

    void Read(const TFbQuery &query, Bean &bean) const { ReadRow(query, &bean, StampOf(bean)); }
    void Bind(TFbQuery &query, const Bean &bean) const { BindRow(query, &bean, StampOf(bean)); }
    // Every row of the opened query, each into a new bean.
    void ReadAll(TFbQuery &query, std::vector<std::shared_ptr<Bean>> &result) const;

    // The entity of a row, and its stamp; none for a plain record.
    static const TBean *EntityOf(const Bean &bean)
    {
        if constexpr (requires { bean.RowStamp; })
            return &bean;
        else
            return nullptr;
    }
    static TRowStamp *StampOf(const Bean &bean)
    {
        if constexpr (requires { bean.RowStamp; })
            return &bean.RowStamp;
        else
            return nullptr;
    }
};

// Moves an opened query through its rows; implemented beside the query.
bool NextRowOf(TFbQuery &query, bool first);

template <typename Bean>
void TBeanTable<Bean>::ReadAll(TFbQuery &query, std::vector<std::shared_ptr<Bean>> &result) const
{
    SLOWDOWN_PROBE("TBeanTable::ReadAll");
    for (bool first = true; NextRowOf(query, first); first = false) {
        auto bean = std::make_shared<Bean>();
        ReadRow(query, bean.get(), StampOf(*bean));
        result.push_back(std::move(bean));
    }
}

// Writes of a described bean on the update query, inside the running write.
// The insert gives a bean without a key the generator's next value (given
// back when the write is rolled back).
void InsertBeanRow(const TBeanTableBase &table, TFbQuery &query, const std::shared_ptr<TBean> &bean, void *row);
// The update of every written column, checked (TBeanTableBase::ExecChecked).
void UpdateBeanRow(const TBeanTableBase &table, TFbQuery &query, const void *row, const TBean *bean);

template <typename Bean>
void InsertBean(const TBeanTable<Bean> &table, TFbQuery &query, const std::shared_ptr<Bean> &bean)
{
    InsertBeanRow(table, query, bean, bean.get());
}
// Gives the beans without a key the keys their inserts would take, from one
// read of the generator (given back when the write is rolled back): for a
// write that inserts many rows, so that each insert needs no read of its own.
void GiveNewKeys(const TBeanTableBase &table, const std::vector<std::shared_ptr<TBean>> &beans);
template <typename Bean>
void GiveNewKeys(const TBeanTable<Bean> &table, const std::vector<std::shared_ptr<Bean>> &beans)
{
    GiveNewKeys(table, std::vector<std::shared_ptr<TBean>>(beans.begin(), beans.end()));
}
template <typename Bean> void UpdateBean(const TBeanTable<Bean> &table, TFbQuery &query, const Bean &bean)
{
    UpdateBeanRow(table, query, &bean, TBeanTable<Bean>::EntityOf(bean));
}
// An UPDATE of a described row written by the caller (table.CheckedUpdate),
// run with the check of UpdateBean; `bind` binds every parameter of it.
template <typename Bean>
void ExecCheckedUpdate(const TBeanTable<Bean> &table, TFbQuery &query, const TCheckedUpdateSql &sql, const Bean &bean,
                       const std::function<void(TFbQuery &)> &bind)
{
    table.ExecChecked(query, sql, TBeanTable<Bean>::EntityOf(bean), bind);
}
