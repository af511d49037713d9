#pragma once

#include <QString>
#include <initializer_list>

// A foreign key as the schema steps declare them: on "id" of the target table,
// ON DELETE SET NULL ON UPDATE CASCADE.
struct TStepForeignKey
{
    const char *name;
    const char *column;
    const char *target;
};

// Adds the keys to the table (AddForeignKey, one statement each).
void AddStepForeignKeys(const char *table, std::initializer_list<TStepForeignKey> keys);

// Drops a column's NOT NULL rule (Firebird 3 keeps its system tables read-only).
void DropStepNotNull(const char *table, const char *column);

// Sets the column to 2 in the table's rows of the periods 2020 and 2021 (kept
// in the register from 2020 on), then to 0 where it is still NULL.
void SetRegisterKeoTypeFrom2020(const QString &table, const QString &column);
