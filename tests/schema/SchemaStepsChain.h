#pragma once

#include "TestDatabase.h"
#include "UpdateDBUtils.h"

#include <QString>
#include <functional>

// The program's blocks that take a database from 6.00 to 8.50.
std::vector<TUpdateBlockFactory> BlocksTo850();

// Runs the program's blocks up to 8.50 on the connected database and stops
// before the step that starts at stopAt (empty: runs them all). The hook, when
// given, runs inside each step's transaction before the step.
void RunStepsTo850(const QString &stopAt = QString(), const std::function<void(const QString &fromVersion)> &hook = {});

// The supplied database as the tests have it, with forced writes off: the
// steps run several times faster on a busy disk, and the files are thrown
// away.
TDatabaseTemplate SuppliedForSteps();

// That database brought by the program's steps to the version (at most
// 8.50), built once per build of the test program.
TDatabaseTemplate SuppliedAt(const QString &version);
