#pragma once

#include "TestDatabase.h"
#include "TestDb.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

// The supplied database brought by the program's own schema steps to a
// version at which a block of steps ends ("8.50", "9.30"...). Each such
// database is built once per build of the schema steps, from the one of the
// version before it.
TDatabaseTemplate SuppliedDatabaseAt(const QString &version);

// Runs the program's blocks of schema steps on the connected database up to
// the block that ends at `version`.
void UpgradeSchemaTo(const QString &version);

// Tests of schema steps: a copy of the supplied database at a version (At),
// checks on it, and the log in the test's folder.
class TSchemaStepsTest : public ::testing::Test
{
protected:
    TSchemaStepsTest();

    TTestDb &At(const QString &version);
    qint64 Scalar(const QString &sql) { return db->Scalar(sql); }
    QString Text(const QString &sql) { return db->ScalarText(sql); }
    void Execute(const QString &sql) { db->Execute(sql); }
    QString Version();
    qint64 PeriodId(int year);

    TTestFolder folder;
    std::unique_ptr<TTestDb> db;
};
