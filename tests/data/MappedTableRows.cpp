#include "BasicsFixture.h"
#include "BeanTable.h"
#include "DataUtils.h"
#include "FbQuery.h"
#include "MappedTables.h"
#include "StoredRows.h"

#include <QMap>
#include <algorithm>

namespace {

// The row of the key read through its description: every column into a new
// bean, or the one column given into `row`.
std::shared_ptr<void> ReadMappedRow(const TMappedTable &mapped, int key, std::shared_ptr<void> row = nullptr,
                                    const QString &column = {})
{
    const TBeanTableBase &table = *mapped.table;
    TPooledQuery q;
    q->SetSQL((column.isEmpty() ? table.SelectSql()
                                : QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(column, table.Table())) +
              QStringLiteral(" WHERE \"%1\"=:key").arg(table.Key().name));
    q->ParamByName("key").SetInteger(key);
    q->Open();
    if (q->Eof())
        return nullptr;
    if (!row)
        row = mapped.newRow();
    table.ReadRow(*q, row.get(), column.isEmpty() ? mapped.stampOf(row.get()) : nullptr);
    return row;
}

void StoreMappedRow(const TMappedTable &mapped, const std::shared_ptr<void> &row)
{
    RunInWriteTransaction([&] { UpdateBeanRow(*mapped.table, *UpdateQuery(), row.get(), mapped.entityOf(row.get())); });
}

// A TIMESTAMP the bean holds as a day gets a day's start in the row and in
// the values of the rows made after it.
void GiveDaysTheirStart(const TMappedTable &mapped, int key, QMap<QString, QString> &values)
{
    const TBeanTableBase &table = *mapped.table;
    const std::shared_ptr<void> row = ReadMappedRow(mapped, key);
    QStringList sets;
    for (const TBeanColumn &column : table.Columns()) {
        TFbParam param;
        column.bind(param, row.get());
        if (std::holds_alternative<QDate>(param.Value())) {
            values.insert(QString(column.name), QStringLiteral("'2024-03-07'"));
            sets << QStringLiteral("\"%1\"='2024-03-07'").arg(column.name);
        }
    }
    if (sets.isEmpty())
        return;
    RunInWriteTransaction([&] {
        TFbQuery &update = *UpdateQuery();
        update.SetSQL(QStringLiteral("UPDATE \"%1\" SET %2 WHERE \"%3\"=%4")
                          .arg(table.Table(), sets.join(QStringLiteral(", ")), table.Key().name)
                          .arg(key));
        update.ExecSQL();
    });
}

// A key of a stored row the foreign key of the column may hold.
QString ReferencedRow(const QString &table, const QString &column)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral(
        "SELECT TRIM(rc2.RDB$RELATION_NAME) AS t, TRIM(s2.RDB$FIELD_NAME) AS c FROM RDB$RELATION_CONSTRAINTS rc "
        "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME=rc.RDB$INDEX_NAME "
        "JOIN RDB$REF_CONSTRAINTS r ON r.RDB$CONSTRAINT_NAME=rc.RDB$CONSTRAINT_NAME "
        "JOIN RDB$RELATION_CONSTRAINTS rc2 ON rc2.RDB$CONSTRAINT_NAME=r.RDB$CONST_NAME_UQ "
        "JOIN RDB$INDEX_SEGMENTS s2 ON s2.RDB$INDEX_NAME=rc2.RDB$INDEX_NAME "
        "WHERE rc.RDB$RELATION_NAME=:t AND s.RDB$FIELD_NAME=:c AND rc.RDB$CONSTRAINT_TYPE='FOREIGN KEY'"));
    q->ParamByName("t").SetString(table);
    q->ParamByName("c").SetString(column);
    q->Open();
    const QString target = q->FieldByName("t").AsString(), key = q->FieldByName("c").AsString();
    TPooledQuery row;
    row->SetSQL(QStringLiteral("SELECT MIN(\"%1\") AS k FROM \"%2\"").arg(key, target));
    row->Open();
    return row->FieldByName("k").AsString();
}

} // namespace

void BasicsTest::ExpectMappedRowsKept(const std::vector<TMappedTable> &tables)
{
    // The sample database has no contractor, which a container order must name.
    if (db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"contrahent\"")) == 0)
        Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"company_id\", \"code\") VALUES ({id}, %1, 'K')")
                   .arg(CompanyId));
    for (const TMappedTable &mapped : tables) {
        const TBeanTableBase &table = *mapped.table;
        if (std::none_of(table.Columns().begin(), table.Columns().end(),
                         [](const TBeanColumn &column) { return column.flags & bcfKey; }))
            continue; // no key: never updated
        const QString name = table.Table();
        const QString key = table.Key().name;
        const std::vector<TTableColumn> columns = TableColumns(name);
        // Flags are stored as -1; a number the bean holds in a text column as
        // its digits, a whole one in a fractional column as a whole number.
        QMap<QString, QString> values;
        QSet<QString> texts, fractional;
        for (const TTableColumn &column : columns)
            if (column.type == 14 || column.type == 37 || column.type == 261)
                texts.insert(column.name);
            else if (column.type == 10 || column.type == 27 || column.scale < 0)
                fractional.insert(column.name);
        const std::shared_ptr<void> blank = mapped.newRow();
        for (const TBeanColumn &column : table.Columns()) {
            TFbParam param;
            column.bind(param, blank.get());
            const QString field = column.name;
            if (std::holds_alternative<bool>(param.Value()))
                values.insert(field, QStringLiteral("-1"));
            else if (std::holds_alternative<qint64>(param.Value()) && texts.contains(field))
                values.insert(field, QStringLiteral("'7'"));
            else if (std::holds_alternative<qint64>(param.Value()) && fractional.contains(field))
                values.insert(field, QStringLiteral("7"));
            else if (std::holds_alternative<double>(param.Value()) && texts.contains(field))
                values.insert(field, QStringLiteral("'1.5'"));
        }
        const QSet<QString> references = ForeignKeyColumns(name);
        // A row of the columns that must be given.
        QStringList names{QStringLiteral("\"%1\"").arg(key)}, given{QStringLiteral("{id}")};
        for (const TTableColumn &column : columns)
            if (column.name != key && !column.nullable && !column.hasDefault) {
                // A description keyed by another column still gives the row its own key.
                names << QStringLiteral("\"%1\"").arg(column.name);
                given << (column.name == QStringLiteral("id") ? QStringLiteral("{id}")
                          : references.contains(column.name)  ? ReferencedRow(name, column.name)
                                                              : values.value(column.name, SampleValue(column)));
            }
        int ids[2] = {};
        TStoredRow rows[2];
        for (const bool nulls : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1%2").arg(name, nulls ? QStringLiteral(", NULLs") : QString()).toStdString());
            const int id = Insert(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                      .arg(name, names.join(QStringLiteral(", ")), given.join(QStringLiteral(", "))));
            const QString fill = FillRowSql(name, key, id, {}, nulls, values);
            if (!fill.isEmpty())
                db.Execute(fill);
            // The row of NULLs in another year where the year must be given:
            // a document's number, copied into it below, is unique in its year.
            if (nulls && std::any_of(columns.begin(), columns.end(), [](const TTableColumn &column) {
                    return column.name == QStringLiteral("period_id") && !column.nullable;
                }))
                db.Execute(QStringLiteral("UPDATE \"%1\" SET \"period_id\"=(SELECT MAX(\"id\") FROM \"period\") "
                                          "WHERE \"%2\"=%3")
                               .arg(name, key)
                               .arg(id));
            if (!nulls)
                GiveDaysTheirStart(mapped, id, values);
            const TStoredRow before = StoredRow(name, key, id);
            ASSERT_FALSE(before.isEmpty());
            const std::shared_ptr<void> row = ReadMappedRow(mapped, id);
            ASSERT_TRUE(row);
            StoreMappedRow(mapped, row);
            EXPECT_EQ(ChangedColumns(before, StoredRow(name, key, id)), QStringList());
            ids[nulls] = id;
            rows[nulls] = before;
        }
        // One field of the NULL row's bean given the set row's value at a time:
        // that column alone changes.
        const std::shared_ptr<void> row = ReadMappedRow(mapped, ids[1]);
        for (const TBeanColumn &column : table.Columns()) {
            const QString field = column.name;
            if (column.flags != 0 || field.endsWith(QStringLiteral("_id")) || references.contains(field) ||
                rows[0].value(field) == rows[1].value(field))
                continue;
            SCOPED_TRACE(QStringLiteral("%1, %2 changed").arg(name, field).toStdString());
            const TStoredRow before = StoredRow(name, key, ids[1]);
            ReadMappedRow(mapped, ids[0], row, field);
            StoreMappedRow(mapped, row);
            const TStoredRow after = StoredRow(name, key, ids[1]);
            EXPECT_EQ(after.value(field), rows[0].value(field));
            EXPECT_EQ(ChangedColumns(before, after, {field}), QStringList());
        }
    }
}
