#pragma once

#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

class TDbConnection;
class TDataDaoImpl;
#include "UpdateDBUtils.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// A small database for driver tests: the version record, a period 2018, a
// rate table and a table each test step writes its to-version into.
TDatabaseTemplate DriverTestDatabase();

// One step of a test chain.
struct TTestStep
{
    QString from;
    QString to;
    int attempts = 1;
    std::function<void()> routine; // empty: record the to-version
};

// A block running the given steps, as the program's blocks do.
TUpdateBlockFactory TestBlock(std::vector<TTestStep> steps);

// Records the step in "steps_done" (what a step leaves behind).
void RecordStep(const QString &version);

// The database of a second test program, connected as the program does: the
// log goes beside the marker file, the file is opened embedded.
class TChildDatabase
{
public:
    TChildDatabase(const QString &file, const QString &marker);
    ~TChildDatabase();

private:
    std::unique_ptr<TDbConnection> m_connection;
    std::unique_ptr<TDataDaoImpl> m_dao;
};

// Starts the program on the database and kills it as soon as it has written
// the marker file; fails when it does not within two minutes.
::testing::AssertionResult KillChildAtMarker(const QString &program, const QString &file, const QString &marker);
