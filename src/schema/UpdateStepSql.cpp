/*
 * Helpers for schema steps that pass names as plain literals or need a look at the database before
 * they change it. Foreign keys are handed on to AddForeignKey, and the other routines work on the
 * shared update query, reading or filling it before the closing statement goes through
 * ExecuteUpdateSql.
 */
#include "UpdateStepSql.h"

#include "FbQuery.h"
#include "UpdateDBUtils.h"
#include "UpdateSchemaUtils.h"

namespace {

QString Quoted(const char *name)
{
    return QLatin1Char('"') + QString::fromLatin1(name) + QLatin1Char('"');
}

} // namespace

void AddStepForeignKeys(const char *table, std::initializer_list<TStepForeignKey> keys)
{
    for (const TStepForeignKey &key : keys)
        AddForeignKey(QString::fromLatin1(table), QString::fromLatin1(key.name), QString::fromLatin1(key.column),
                      QString::fromLatin1(key.target));
}

void DropStepNotNull(const char *table, const char *column)
{
    // Firebird refuses to drop a rule the column does not have; without one
    // there is nothing to do.
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral("SELECT COALESCE(RDB$NULL_FLAG, 0) AS not_null FROM RDB$RELATION_FIELDS "
                                "WHERE RDB$RELATION_NAME=:table_name AND RDB$FIELD_NAME=:column_name"));
    query.ParamByName("table_name").SetString(QString::fromLatin1(table));
    query.ParamByName("column_name").SetString(QString::fromLatin1(column));
    query.Open();
    // A column the system table does not list gives no row and counts as having no rule, so a
    // misspelt name or wrong letter case passes silently.
    const bool notNull = !query.Eof() && query.FieldByName("not_null").AsInteger() != 0;
    query.Close();
    if (notNull)
        ExecuteUpdateSql(
            QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP NOT NULL").arg(Quoted(table), Quoted(column)));
}

void SetRegisterKeoTypeFrom2020(const QString &table, const QString &column)
{
    TFbQuery &query = UpdateSql();
    for (const int year : {2020, 2021}) {
        const int period = ReadPeriodId(QString::number(year));
        // Rows of these two periods get 2 whatever they held before.
        query.SetSQL(QStringLiteral("UPDATE \"%1\" SET \"%2\"=2 WHERE \"period_id\"=:period_id;").arg(table, column));
        query.ParamByName("period_id").SetInteger(period);
        query.ExecSQL();
    }
    // This must follow the loop's updates only in effect, not in result: it touches NULLs alone,
    // so the 2s and values already set in other periods stay.
    ExecuteUpdateSql(QStringLiteral("UPDATE \"%1\" SET \"%2\"=0 WHERE \"%2\" IS NULL;").arg(table, column));
}
