#pragma once

#include "TestDatabase.h"

#include <QString>

// The supplied database brought by the program's own schema steps to a
// version at which a block of steps ends ("8.50", "9.30"...). Each such
// database is built once per build of the schema steps, from the one of the
// version before it.
TDatabaseTemplate SuppliedDatabaseAt(const QString &version);

// Runs the program's blocks of schema steps on the connected database up to
// the block that ends at `version`.
void UpgradeSchemaTo(const QString &version);
