#include "BeanTable.h"

#include "AppErrors.h"
#include "BeanBase.h"
#include "DataUtils.h"

// Each member type reads with one getter of the field and binds with one
// setter of the parameter.
#define TAVORIN_VALUE_KIND(Type, Get, Set)                                                                             \
    void ReadValue(const TFbField &field, Type &value)                                                                 \
    {                                                                                                                  \
        value = field.Get();                                                                                           \
    }                                                                                                                  \
    void BindValue(TFbParam &param, std::conditional_t<std::is_scalar_v<Type>, Type, const Type &> value)              \
    {                                                                                                                  \
        param.Set(value);                                                                                              \
    }

TAVORIN_VALUE_KIND(int, AsInteger, SetInteger)
TAVORIN_VALUE_KIND(qint64, AsInt64, SetInt64)
TAVORIN_VALUE_KIND(double, AsDouble, SetDouble)
TAVORIN_VALUE_KIND(bool, AsBoolean, SetBoolean)
TAVORIN_VALUE_KIND(QString, AsString, SetString)
TAVORIN_VALUE_KIND(QDate, AsDate, SetDate)
TAVORIN_VALUE_KIND(QTime, AsTime, SetTime)
TAVORIN_VALUE_KIND(QDateTime, AsDateTime, SetDateTime)
TAVORIN_VALUE_KIND(QByteArray, AsBytes, SetBytes)

#undef TAVORIN_VALUE_KIND

int ReadReferenceId(const TFbField &field)
{
    return field.AsInteger();
}

void BindReferenceId(TFbParam &param, int id)
{
    // A reference the bean does not hold stays NULL.
    if (id > 0)
        param.SetInteger(id);
    else
        param.SetNull();
}

bool NextRowOf(TFbQuery &query, bool first)
{
    if (!first)
        query.Next();
    return !query.Eof();
}

// ---------------------------------------------------------------- descriptions

namespace {

QString Quoted(QLatin1StringView name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

TBeanTableBase::TBeanTableBase(const char *table, std::vector<TBeanColumn> columns, const char *generator)
    : m_table(table), m_generator(generator), m_columns(std::move(columns))
{
    m_names.reserve(m_columns.size());
    for (const TBeanColumn &column : m_columns)
        m_names.push_back(column.name);

    QStringList names, params, sets;
    const TBeanColumn *key = nullptr;
    for (const TBeanColumn &column : m_columns) {
        names << Quoted(column.name);
        params << QLatin1Char(':') + column.name;
        if (column.flags & bcfKey) {
            if (!key)
                key = &column;
        } else if (!(column.flags & bcfInsertOnly)) {
            sets << Quoted(column.name) + QLatin1Char('=') + QLatin1Char(':') + column.name;
        }
    }
    m_insertSql = QStringLiteral("INSERT INTO ") + Quoted(m_table) + QLatin1Char('(') + names.join(QLatin1Char(',')) +
                  QStringLiteral(") VALUES (") + params.join(QLatin1Char(',')) + QLatin1Char(')');
    if (key)
        m_updateSql = QStringLiteral("UPDATE ") + Quoted(m_table) + QStringLiteral(" SET ") +
                      sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + Quoted(key->name) +
                      QStringLiteral("=:") + key->name;
}

const TBeanColumn &TBeanTableBase::Key() const
{
    for (const TBeanColumn &column : m_columns)
        if (column.flags & bcfKey)
            return column;
    throw EAppError(QStringLiteral("Tabela \"%1\" nie ma klucza.").arg(m_table));
}

QString TBeanTableBase::SelectList(QLatin1StringView alias) const
{
    QStringList names;
    for (const TBeanColumn &column : m_columns)
        names << (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) + Quoted(column.name);
    return names.join(QStringLiteral(", "));
}

QString TBeanTableBase::SelectSql() const
{
    return QStringLiteral("SELECT ") + SelectList() + QStringLiteral(" FROM ") + Quoted(m_table);
}

QString TBeanTableBase::InsertSql() const
{
    return m_insertSql;
}

QString TBeanTableBase::UpdateSql() const
{
    if (m_updateSql.isEmpty())
        Key(); // throws: no key to update by
    return m_updateSql;
}

void TBeanTableBase::ReadRow(const TFbQuery &query, void *bean) const
{
    const std::vector<int> &positions = query.ColumnPositions(this, m_names);
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (positions[i] >= 0)
            m_columns[i].read(TFbField(&query, positions[i]), bean);
}

void TBeanTableBase::BindRow(TFbQuery &query, const void *bean) const
{
    const std::vector<int> &positions = query.ParamPositions(this, m_names);
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (positions[i] >= 0)
            m_columns[i].bind(query.Param(positions[i]), bean);
}

int TBeanTableBase::NextKey() const
{
    if (m_generator == QLatin1StringView("GUID"))
        return NewId();
    // The generator's name is the description's own text, never outside input.
    TFbQuery *q = UpdateQuery();
    q->SetSQL(QStringLiteral("SELECT gen_id(%1, 1) AS id FROM RDB$DATABASE").arg(Quoted(m_generator)));
    q->Open();
    const int id = q->Fields(0).AsInteger();
    q->Close();
    return id;
}

void InsertBeanRow(const TBeanTableBase &table, TFbQuery &query, const std::shared_ptr<TBean> &bean, void *row)
{
    if (bean->Id <= 0) {
        const int previous = bean->Id;
        bean->Id = table.NextKey();
        OnWriteRollback([weak = std::weak_ptr<TBean>(bean), previous] {
            if (const auto held = weak.lock())
                held->Id = previous;
        });
    }
    query.SetSQL(table.InsertSql());
    table.BindRow(query, row);
    query.ExecSQL();
}

void UpdateBeanRow(const TBeanTableBase &table, TFbQuery &query, const void *row)
{
    query.SetSQL(table.UpdateSql());
    table.BindRow(query, row);
    ExecSQLExpectingRow(query);
}
