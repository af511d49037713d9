#pragma once

// The sample rows of the screen tests and pictures: the statements of
// tests/fixtures/screens/*.sql in name order, each ending with ";" at the end
// of a line; lines starting with "--" are comments.
#include "TestDatabase.h"

#include <QStringList>

QStringList SampleRowStatements(QString *unreadable = nullptr);
// The statements of one such file; false in `read` when it cannot be read.
QStringList SqlFileStatements(const QString &path, bool *read = nullptr);

// The upgraded database with these statements run on it, each committed
// before the next: built once per build tree, so that a screen test copies
// the rows instead of writing them again.
TDatabaseTemplate SampleRowsDatabase(const QStringList &statements);
