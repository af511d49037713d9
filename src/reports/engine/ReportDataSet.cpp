/*
 * Holds the rows a report reads, either filled in memory or fetched with SQL, behind one cursor
 * and one way to find fields. A field name is turned into a column number first, and the value is
 * then read by row and column. The in-memory table converts values as they are stored, while a
 * query converts only parameters computed from expressions and keeps its result as the runner gave
 * it. A query needs its SQL before its parameter values, and Open before it has rows.
 */
#include "ReportDataSet.h"

#include "ReportErrors.h"
#include "ReportExpression.h"
#include "ReportFormat.h"

#include <QDate>
#include <QDateTime>

std::optional<TReportFieldType> FieldTypeOfName(const QString &typeName)
{
    if (typeName == QLatin1String("ftString"))
        return TReportFieldType::String;
    if (typeName == QLatin1String("ftInteger"))
        return TReportFieldType::Integer;
    if (typeName == QLatin1String("ftBoolean"))
        return TReportFieldType::Boolean;
    return std::nullopt;
}

QVariant ConvertToFieldType(const QVariant &value, TReportFieldType type)
{
    // Tested before the switch, as the conversions would turn a missing value into 0, false or an
    // empty text.
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (type) {
    case TReportFieldType::String:
        return value.typeId() == QMetaType::QString ? value : QVariant(ReportDisplayText(value));
    case TReportFieldType::Integer:
        // A text is read by NumericValue, and the cast then drops any fraction.
        if (value.typeId() == QMetaType::QString)
            return qlonglong(NumericValue(value));
        return value.toLongLong();
    case TReportFieldType::Boolean:
        return ReportTruth(value);
    case TReportFieldType::Float:
        return NumericValue(value);
    case TReportFieldType::Date:
        return value.toDate();
    case TReportFieldType::DateTime:
        return value.toDateTime();
    }
    return value;
}

// ---------------------------------------------------------------- TReportDataSet

void TReportDataSet::Open(IReportExpressionContext *)
{
    m_open = true;
    m_recNo = 0;
}

void TReportDataSet::Close()
{
    m_open = false;
    m_recNo = 0;
}

// Searches the names one after another, and the first match wins when two columns differ only in
// case. Queries use this version; the in-memory table looks names up in a hash.
int TReportDataSet::FieldIndex(const QString &name) const
{
    const QStringList names = FieldNames();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant TReportDataSet::FieldValue(const QString &name) const
{
    const int field = FieldIndex(name);
    if (field < 0)
        throw EReportError(QStringLiteral("nieznane pole %1").arg(name));
    // A cursor outside the rows is a normal state, for instance when a band found no rows, so it
    // reads as null. An unknown name throws even then, because it is checked first.
    if (m_recNo < 0 || m_recNo >= RecordCount())
        return QVariant();
    return Value(m_recNo, field);
}

// ---------------------------------------------------------------- TMemoryDataSet

void TMemoryDataSet::AddField(const QString &name, TReportFieldType type, int size)
{
    if (FieldIndex(name) >= 0)
        throw EReportError(QStringLiteral("Pole %1 jest już zdefiniowane").arg(name));
    // The size before the push is the new field's column number, so the first field gets 0.
    m_fieldIndex.insert(name.toLower(), int(m_fields.size()));
    m_fields.push_back({name, type, size});
    // Rows already stored get a null for the new field, which keeps every row as long as the field
    // list.
    for (auto &row : m_rows)
        row.append(QVariant());
}

int TMemoryDataSet::FieldIndex(const QString &name) const
{
    return m_fieldIndex.value(name.toLower(), -1);
}

QStringList TMemoryDataSet::FieldNames() const
{
    QStringList names;
    for (const auto &f : m_fields)
        names << f.name;
    return names;
}

void TMemoryDataSet::AppendRow(const QVariantList &values)
{
    if (values.size() > qsizetype(m_fields.size()))
        throw EReportError(QStringLiteral("Za dużo wartości w wierszu zbioru danych"));
    QVariantList row;
    // Goes by the fields, not the values: two values for three fields store a null in the third.
    for (size_t i = 0; i < m_fields.size(); ++i)
        row << (qsizetype(i) < values.size() ? ConvertToFieldType(values[int(i)], m_fields[i].type) : QVariant());
    m_rows.push_back(row);
}

void TMemoryDataSet::AppendRecord(const QVariantMap &values)
{
    QVariantList row;
    // Starting from a full row of nulls leaves unnamed fields null. The row is stored only after
    // every name was found, so an unknown name adds no record.
    for (int i = 0; i < int(m_fields.size()); ++i)
        row << QVariant();
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int field = RequireField(it.key());
        row[field] = ConvertToFieldType(it.value(), m_fields[size_t(field)].type);
    }
    m_rows.push_back(row);
}

void TMemoryDataSet::SetValue(int row, const QString &field, const QVariant &value)
{
    const int index = RequireField(field);
    // A row number out of range throws std::out_of_range; no row is added for it.
    m_rows.at(size_t(row))[index] = ConvertToFieldType(value, m_fields[size_t(index)].type);
}

// The field definitions and the open state stay, so the table can be filled again at once.
void TMemoryDataSet::EmptyDataSet()
{
    m_rows.clear();
    m_recNo = 0;
}

QVariant TMemoryDataSet::Value(int row, int field) const
{
    return m_rows.at(size_t(row)).at(field);
}

int TMemoryDataSet::RequireField(const QString &name) const
{
    const int index = FieldIndex(name);
    if (index < 0)
        throw EReportError(QStringLiteral("nieznane pole %1").arg(name));
    return index;
}

// ---------------------------------------------------------------- TReportQuery

QStringList SqlParameterNames(const QString &sql)
{
    QStringList names;
    const int n = int(sql.size());
    int i = 0;
    // Each turn moves past one whole piece: a quoted text, a comment, a parameter or a single
    // character. Colons inside the first two are thus never looked at.
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    // A doubled quote stands for the quote itself and does not end the text:
                    // 'it''s :x' is one piece and gives no parameter.
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // Steps over the closing quote. For an unclosed text the position goes past the end,
            // which stops the outer loop.
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int close = int(sql.indexOf(QLatin1String("*/"), i + 2));
            // A comment that is never closed takes in the rest of the text.
            i = close < 0 ? n : close + 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            // A name starts with a letter or underscore and may go on with digits, so :id_1 gives
            // "id_1" while :1 is no parameter.
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            names << sql.mid(i + 1, j - i - 1);
            i = j;
        } else {
            ++i;
        }
    }
    return names;
}

TReportQuery::TReportQuery(const QString &name, IReportQueryRunner *runner) : m_name(name), m_runner(runner) {}

void TReportQuery::SetSql(const QString &sql)
{
    // The old result belongs to the old text, so it is dropped. Parameter values and expressions
    // go too, and have to be set again after this call.
    Close();
    m_sql = sql;
    m_params.clear();
    for (const QString &name : SqlParameterNames(sql))
        m_params.push_back({name, TReportFieldType::String, QString(), QVariant()});
}

void TReportQuery::SetParamValue(const QString &name, const QVariant &value)
{
    bool found = false;
    for (auto &p : m_params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.value = value;
            // Open prefers an expression to a value, so one left here would override the value
            // just set.
            p.expression.clear();
            found = true;
        }
    }
    if (!found)
        throw EReportError(QStringLiteral("Zapytanie %1 nie ma parametru %2").arg(m_name, name));
}

void TReportQuery::Open(IReportExpressionContext *context)
{
    // Closing first means that an error at any later step leaves the query closed and without
    // rows.
    Close();
    if (!m_runner)
        throw EReportError(QStringLiteral("Zapytanie %1 nie ma połączenia z bazą danych").arg(m_name));
    // Keyed by name, so a parameter used twice in the SQL becomes one entry.
    QVariantMap values;
    for (const auto &p : m_params) {
        if (p.expression.isEmpty()) {
            values.insert(p.name, p.value); // set by the routine with its own type
            continue;
        }
        if (!context)
            throw EReportError(
                QStringLiteral("Parametr %1 zapytania %2 wymaga wartości zmiennej raportu").arg(p.name, m_name));
        // The declared type decides what is bound: a number computed for a String parameter goes
        // out as its display text.
        values.insert(p.name,
                      ConvertToFieldType(TReportExpression::Parse(p.expression).Evaluate(*context), p.dataType));
    }
    m_result = m_runner->RunQuery(m_sql, values);
    m_open = true;
    m_recNo = 0;
}

void TReportQuery::Close()
{
    m_result = TQueryResult();
    TReportDataSet::Close();
}

QVariant TReportQuery::Value(int row, int field) const
{
    const QVariantList &values = m_result.rows.at(size_t(row));
    // A row shorter than the column asked for reads as null; a row number out of range throws.
    return field < values.size() ? values[field] : QVariant();
}
