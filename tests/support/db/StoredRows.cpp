/*
 * Reads table descriptions from the Firebird system tables, builds an UPDATE that fills a row with
 * recognisable values, and compares two snapshots of a row. FillRowSql combines TableColumns,
 * ForeignKeyColumns and SampleValue, but only returns the statement; the caller runs it. A test
 * then takes StoredRow before and after the write it examines and passes both to ChangedColumns.
 */
#include "StoredRows.h"

#include "DataUtils.h"
#include "FbQuery.h"

// The name is compared as the system tables store it, so its case must match; an unknown table
// gives an empty list.
std::vector<TTableColumn> TableColumns(const QString &table)
{
    std::vector<TTableColumn> columns;
    TPooledQuery q;
    // System names are padded with spaces, hence TRIM. NOT NULL and defaults may come from the
    // column or from its domain, so both are consulted.
    q->SetSQL(QStringLiteral(
        "SELECT TRIM(rf.RDB$FIELD_NAME) AS n, f.RDB$FIELD_TYPE AS t, COALESCE(f.RDB$FIELD_SCALE, 0) AS s, "
        "COALESCE(f.RDB$CHARACTER_LENGTH, 0) AS l, COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) AS nn, "
        "IIF(rf.RDB$DEFAULT_SOURCE IS NULL AND f.RDB$DEFAULT_SOURCE IS NULL, 0, 1) AS d FROM RDB$RELATION_FIELDS rf "
        "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME=rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME=:t "
        "ORDER BY rf.RDB$FIELD_POSITION"));
    q->ParamByName("t").SetString(table);
    q->Open();
    for (; !q->Eof(); q->Next())
        columns.push_back({q->FieldByName("n").AsString(), q->FieldByName("t").AsInteger(),
                           q->FieldByName("s").AsInteger(), q->FieldByName("l").AsInteger(),
                           q->FieldByName("nn").AsInteger() == 0, q->FieldByName("d").AsInteger() != 0});
    return columns;
}

QSet<QString> ForeignKeyColumns(const QString &table)
{
    QSet<QString> columns;
    TPooledQuery q;
    // Firebird backs a foreign key with an index, whose segments name its columns; a key over two
    // columns gives two rows.
    q->SetSQL(QStringLiteral("SELECT TRIM(s.RDB$FIELD_NAME) AS n FROM RDB$RELATION_CONSTRAINTS rc JOIN "
                             "RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME=rc.RDB$INDEX_NAME WHERE "
                             "rc.RDB$RELATION_NAME=:t AND rc.RDB$CONSTRAINT_TYPE='FOREIGN KEY'"));
    q->ParamByName("t").SetString(table);
    q->Open();
    for (; !q->Eof(); q->Next())
        columns.insert(q->FieldByName("n").AsString());
    return columns;
}

QString SampleValue(const TTableColumn &column)
{
    switch (column.type) {
    case 7: // SMALLINT
        return column.scale < 0 ? QStringLiteral("1.5") : QStringLiteral("-1");
    case 8:  // INTEGER
    case 16: // BIGINT
        // A negative scale marks a decimal kept as a scaled integer; with scale -2, 1.2345 is
        // stored as 1.23.
        return column.scale < 0 ? QStringLiteral("1.2345") : QStringLiteral("7");
    case 10: // FLOAT
    case 27: // DOUBLE PRECISION
        return QStringLiteral("1.2345");
    case 12:
        return QStringLiteral("'2024-03-07'");
    case 13:
        return QStringLiteral("'10:11:12'");
    case 35:
        return QStringLiteral("'2024-03-07 10:11:12'");
    case 23:
        return QStringLiteral("TRUE");
    default: // texts and text blobs
        // A length of 3 gives 'żół'; a text blob reports 0 and gets all six characters.
        return QStringLiteral("'%1'").arg(QStringLiteral("żółw 1").left(column.length > 0 ? column.length : 6));
    }
}

QString FillRowSql(const QString &table, const QString &keyColumn, int key, const QSet<QString> &kept, bool nulls,
                   const QMap<QString, QString> &values)
{
    QStringList sets;
    const QSet<QString> foreign = ForeignKeyColumns(table);
    for (const TTableColumn &column : TableColumns(table)) {
        if (kept.contains(column.name) || column.name == keyColumn || column.name == QStringLiteral("deleted"))
            continue;
        // References are not skipped in this branch, since NULL satisfies a foreign key. NOT NULL
        // columns keep their value.
        if (nulls) {
            if (column.nullable)
                sets << QStringLiteral("\"%1\"=NULL").arg(column.name);
        } else if (!column.name.endsWith(QStringLiteral("_id")) && !foreign.contains(column.name)) {
            // Entries of `values` go in verbatim, so a text must bring its own quotes.
            sets << QStringLiteral("\"%1\"=%2").arg(column.name, values.value(column.name, SampleValue(column)));
        }
    }
    if (sets.isEmpty())
        return {};
    // The key is filled in by a second pass, so no literal may contain a percent sign followed by
    // a digit.
    return QStringLiteral("UPDATE \"%1\" SET %2 WHERE \"%3\"=%4")
        .arg(table, sets.join(QStringLiteral(", ")), keyColumn)
        .arg(key);
}

TStoredRow StoredRow(const QString &table, const QString &keyColumn, int key)
{
    TStoredRow row;
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\"=:key").arg(table, keyColumn));
    q->ParamByName("key").SetInteger(key);
    q->Open();
    // An empty map stands for a missing row.
    if (q->Eof())
        return row;
    for (int i = 0; i < q->FieldCount(); ++i)
        row.insert(q->Fields(i).Name().trimmed(), q->Fields(i).AsVariant());
    return row;
}

QStringList ChangedColumns(const TStoredRow &before, const TStoredRow &after, const QSet<QString> &ignored)
{
    QStringList changed;
    // Only columns present in `before` are visited, so both snapshots should come from the same
    // table.
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!ignored.contains(it.key()) && after.value(it.key()) != it.value())
            changed << QStringLiteral("%1: %2 -> %3")
                           .arg(it.key(), it.value().toString(), after.value(it.key()).toString());
    // Reports a row that appeared or vanished, whatever is ignored; two missing rows count as
    // equal.
    if (before.isEmpty() != after.isEmpty())
        changed << QStringLiteral("the row");
    return changed;
}
