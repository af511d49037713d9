#pragma once

// The sample rows of the screen tests and pictures: the statements of
// tests/fixtures/screens/*.sql in name order, each ending with ";" at the end
// of a line; lines starting with "--" are comments.
#include <QStringList>

QStringList SampleRowStatements(QString *unreadable = nullptr);
