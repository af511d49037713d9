#pragma once

#include "TestDatabase.h"
#include "UpdateDBUtils.h"

#include <QString>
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
