#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class IReportExpressionContext;

enum class TReportFieldType { String, Integer, Boolean, Float, Date, DateTime };

struct TReportFieldDef
{
    QString name;
    TReportFieldType type = TReportFieldType::String;
    // Informational: texts are never cut to it, a long value prints whole.
    int size = 0;
};

// The type of a parameter type name: "ftString", "ftInteger", "ftBoolean"
// (exactly); none for any other.
std::optional<TReportFieldType> FieldTypeOfName(const QString &typeName);

// The value converted to the field type; null stays null.
QVariant ConvertToFieldType(const QVariant &value, TReportFieldType type);

// Rows of named columns that a band or the DOC output walks through. Field
// names ignore case. The cursor (RecNo) is the current row that expressions
// read.
class TReportDataSet
{
public:
    virtual ~TReportDataSet() = default;

    // Queries run here; the context evaluates parameters bound to variables
    // or fields. In-memory data sets need nothing.
    virtual void Open(IReportExpressionContext *context = nullptr);
    virtual void Close();
    bool IsOpen() const { return m_open; }

    virtual int RecordCount() const = 0;
    virtual QStringList FieldNames() const = 0;
    virtual QVariant Value(int row, int field) const = 0;
    // -1 when there is no such field.
    virtual int FieldIndex(const QString &name) const;

    void First() { m_recNo = 0; }
    void Next() { ++m_recNo; }
    bool Eof() const { return m_recNo >= RecordCount(); }
    int RecNo() const { return m_recNo; }
    void SetRecNo(int row) { m_recNo = row; }
    // The field of the current row: null past the end; throws EReportError
    // for an unknown field.
    QVariant FieldValue(const QString &name) const;

protected:
    bool m_open = false;
    int m_recNo = 0;
};

// An in-memory table filled by a print routine.
class TMemoryDataSet : public TReportDataSet
{
public:
    void AddField(const QString &name, TReportFieldType type = TReportFieldType::String, int size = 0);
    const std::vector<TReportFieldDef> &FieldDefs() const { return m_fields; }
    // Values in field order; missing ones are null. Converted to the field types.
    void AppendRow(const QVariantList &values);
    // Values by field name; names that are no field raise EReportError.
    void AppendRecord(const QVariantMap &values);
    void SetValue(int row, const QString &field, const QVariant &value);
    void EmptyDataSet();

    int RecordCount() const override { return int(m_rows.size()); }
    QStringList FieldNames() const override;
    int FieldIndex(const QString &name) const override;
    QVariant Value(int row, int field) const override;

private:
    int RequireField(const QString &name) const;

    std::vector<TReportFieldDef> m_fields;
    QHash<QString, int> m_fieldIndex; // by lower-case name
    std::vector<QVariantList> m_rows;
};

// What a query gives back: column names and rows of values in column order.
struct TQueryResult
{
    QStringList columns;
    std::vector<QVariantList> rows;
};

// Runs report SQL on the program's connection. The data layer implements it;
// parameters are always bound, never spliced into the text.
class IReportQueryRunner
{
public:
    virtual ~IReportQueryRunner() = default;
    // sql holds ":name" parameters; params maps each name to its value.
    virtual TQueryResult RunQuery(const QString &sql, const QVariantMap &params) = 0;
};

// One ":name" of a query's SQL. A parameter takes its value from an
// expression (a report variable or a master field) when it has one,
// otherwise from its value.
struct TQueryParam
{
    QString name;
    TReportFieldType dataType = TReportFieldType::String;
    QString expression;
    QVariant value;
};

// The ":name" parameters of an SQL text in order of appearance (a name used
// twice appears twice); texts, quoted names and comments are skipped.
QStringList SqlParameterNames(const QString &sql);

// A data set read with SQL through the query runner.
class TReportQuery : public TReportDataSet
{
public:
    explicit TReportQuery(const QString &name = QString(), IReportQueryRunner *runner = nullptr);

    const QString &Name() const { return m_name; }
    const QString &Sql() const { return m_sql; }
    // Replaces the text and rebuilds the parameter list from it.
    void SetSql(const QString &sql);
    std::vector<TQueryParam> &Params() { return m_params; }
    const std::vector<TQueryParam> &Params() const { return m_params; }
    // Sets the value of every parameter of that name; throws EReportError
    // when the query has none.
    void SetParamValue(const QString &name, const QVariant &value);

    IReportQueryRunner *Runner() const { return m_runner; }
    void SetRunner(IReportQueryRunner *runner) { m_runner = runner; }

    // Runs the SQL; on failure the query stays closed and the error goes on.
    void Open(IReportExpressionContext *context = nullptr) override;
    void Close() override;

    int RecordCount() const override { return int(m_result.rows.size()); }
    QStringList FieldNames() const override { return m_result.columns; }
    QVariant Value(int row, int field) const override;

private:
    QString m_name;
    QString m_sql;
    std::vector<TQueryParam> m_params;
    IReportQueryRunner *m_runner = nullptr;
    TQueryResult m_result;
};

// A named place where a print routine puts the data set that the bands of a
// template print ("frxDBDataset1" and its two siblings).
class TReportDataSetSlot
{
public:
    explicit TReportDataSetSlot(const QString &userName) : m_userName(userName) {}
    const QString &UserName() const { return m_userName; }
    std::shared_ptr<TReportDataSet> DataSet() const { return m_dataSet; }
    void SetDataSet(std::shared_ptr<TReportDataSet> dataSet) { m_dataSet = std::move(dataSet); }

private:
    QString m_userName;
    std::shared_ptr<TReportDataSet> m_dataSet;
};
