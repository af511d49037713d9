#pragma once

#include <QDate>
#include <QString>

// Small helpers of the schema steps: statements the steps repeat, on the
// update query inside the step's transaction.

// The empty date of the program's columns and the open end of a range.
inline QDate SchemaZeroDate()
{
    return QDate(1899, 12, 30);
}
inline QDate SchemaMaxDate()
{
    return SchemaZeroDate().addDays(70000);
}

// ALTER TABLE "table" ADD CONSTRAINT "name" FOREIGN KEY ("column")
// REFERENCES "target"("id") ON DELETE <onDelete> ON UPDATE CASCADE.
void AddForeignKey(const QString &table, const QString &name, const QString &column, const QString &target,
                   const QString &onDelete = QStringLiteral("SET NULL"));

// UPDATE "table" SET <assignments> [WHERE <where>], then the check that no
// row of the table meets <badRows>.
void FillAndVerify(const QString &table, const QString &assignments, const QString &badRows, const QString &label,
                   const QString &where = QString());

// Warehouse movements take the date of the record they come from (through
// their column that names it); then none of them may be left without one.
void DateWarehouseMovementsFrom(const QString &table, const QString &column);

// The link of a local record to its BDO mirror row: the reference column
// with its foreign key, "bdo_synchronized" and "bdo_id".
void AddBdoLink(const QString &table, const QString &column, const QString &constraint, const QString &target);
// Not synchronised, no BDO id ("bdo_synchronized" 0, "bdo_id" ''), then the
// check that no row lacks either.
void ClearBdoLink(const QString &table, const QString &label, const QString &where = QString());

// "sender_id" and "sender_department_id" of a BDO transfer-card table, with
// their foreign keys (<table>_sender_id, <table>_sender_dep_id).
void AddBdoSender(const QString &table);

// A whole number of a line of a built-in resource; anything else fails the
// step with a clear message.
int ResourceInteger(const QString &field, const QString &resourceName);

// The count check that expects no rows.
void VerifyNoRows(const QString &countSql, const QString &label);
