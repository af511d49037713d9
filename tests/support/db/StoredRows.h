#pragma once

// Rows as the database holds them, compared column by column: the tests of
// writes that must keep every column they were not asked to change.

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

using TStoredRow = QMap<QString, QVariant>;

struct TTableColumn
{
    QString name;
    int type = 0; // RDB$FIELD_TYPE
    int scale = 0;
    int length = 0; // characters of a text
    bool nullable = true;
    bool hasDefault = false;
};

std::vector<TTableColumn> TableColumns(const QString &table);
// The columns a foreign key holds to rows of other tables.
QSet<QString> ForeignKeyColumns(const QString &table);
// A literal of the column's type that no insert gives by default: -1 for a
// SMALLINT (the flags' "yes"), texts with Polish letters cut to the width.
QString SampleValue(const TTableColumn &column);
// The UPDATE of the row by its key that gives every column but the kept
// ones, the key, "deleted" and the references ("..._id" or held by a foreign
// key) its sample value, or its literal in `values`; with `nulls`, NULL to
// every nullable one of them. Empty when no column is left.
QString FillRowSql(const QString &table, const QString &keyColumn, int key, const QSet<QString> &kept, bool nulls,
                   const QMap<QString, QString> &values = {});
// SELECT * of the row by its key, read on a pooled query.
TStoredRow StoredRow(const QString &table, const QString &keyColumn, int key);
// "column: before -> after" for every column that differs, the ignored left out.
QStringList ChangedColumns(const TStoredRow &before, const TStoredRow &after, const QSet<QString> &ignored = {});
