/*
 * Builds the SQL text of statements that schema steps repeat and runs it through ExecuteUpdateSql.
 * The helpers stand on one another: those that fill data finish with VerifyNoRows, a row check
 * with an expected count of 0, and those that add reference columns do so before AddForeignKey
 * names them. Table and column names go into double quotes, so they must match the database's
 * letter case exactly.
 */
#include "UpdateSchemaUtils.h"

#include "AppErrors.h"
#include "UpdateDBUtils.h"

void AddForeignKey(const QString &table, const QString &name, const QString &column, const QString &target,
                   const QString &onDelete)
{
    // The names are quoted here, while onDelete goes in bare because it is a keyword phrase such
    // as SET NULL.
    ExecuteUpdateSql(QStringLiteral("ALTER TABLE \"%1\" ADD CONSTRAINT \"%2\" FOREIGN KEY (\"%3\") REFERENCES "
                                    "\"%4\"(\"id\") ON DELETE %5 ON UPDATE CASCADE")
                         .arg(table, name, column, target, onDelete));
}

void FillAndVerify(const QString &table, const QString &assignments, const QString &badRows, const QString &label,
                   const QString &where)
{
    // The condition is appended after arg() has run, so a percent sign in it cannot be taken for a
    // placeholder.
    ExecuteUpdateSql(QStringLiteral("UPDATE \"%1\" SET %2").arg(table, assignments) +
                     (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    // The check covers the whole table even when `where` narrowed the update: a bad row outside
    // the condition fails the step too.
    VerifyNoRows(QStringLiteral("SELECT COUNT(*) AS c FROM \"%1\" WHERE %2").arg(table, badRows), label);
}

void VerifyNoRows(const QString &countSql, const QString &label)
{
    VerifyRateTableRows(countSql, 0, label);
}

void DateWarehouseMovementsFrom(const QString &table, const QString &column)
{
    ExecuteUpdateSql(
        QStringLiteral(R"(UPDATE "warehouse_document_element" wde SET wde."date"=(SELECT "date" FROM "%1" )"
                       R"(WHERE "id"=wde."%2") WHERE wde."%2" IS NOT NULL)")
            .arg(table, column));
    // This catches movements whose source record is gone or has no date itself, since the subquery
    // yields NULL for both.
    VerifyNoRows(QStringLiteral(R"(SELECT COUNT(*) AS c FROM "warehouse_document_element" WHERE "date" IS NULL )"
                                R"(AND "%1" IS NOT NULL)")
                     .arg(column),
                 QStringLiteral("7.22:1"));
}

void AddBdoLink(const QString &table, const QString &column, const QString &constraint, const QString &target)
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "%1" ADD "%2" INTEGER, ADD "bdo_synchronized" SMALLINT, )"
                                    R"(ADD "bdo_id" VARCHAR(255))")
                         .arg(table, column));
    AddForeignKey(table, constraint, column, target);
}

void ClearBdoLink(const QString &table, const QString &label, const QString &where)
{
    FillAndVerify(table, QStringLiteral(R"("bdo_synchronized"=0, "bdo_id"='')"),
                  QStringLiteral(R"("bdo_synchronized" IS NULL OR "bdo_id" IS NULL)"), label, where);
}

void AddBdoSender(const QString &table)
{
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "%1" ADD "sender_id" INTEGER, ADD "sender_department_id" INTEGER)").arg(table));
    AddForeignKey(table, table + QStringLiteral("_sender_id"), QStringLiteral("sender_id"),
                  QStringLiteral("contrahent"));
    AddForeignKey(table, table + QStringLiteral("_sender_dep_id"), QStringLiteral("sender_department_id"),
                  QStringLiteral("contrah_dep"));
}

int ResourceInteger(const QString &field, const QString &resourceName)
{
    bool ok = false;
    // Blanks around the number are accepted, so " 12 " gives 12; an empty field, "1.5" or a value
    // beyond the int range fails.
    const int value = field.trimmed().toInt(&ok);
    if (!ok)
        throw EAppError(QStringLiteral("Błąd aktualizacji bazy danych: \"%1\" w zasobie %2 nie jest liczbą całkowitą")
                            .arg(field, resourceName));
    return value;
}
