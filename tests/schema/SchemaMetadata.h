#pragma once

#include <QString>

// The metadata of a database file as `isql-fb -x` extracts it, from a copy of
// the file on an engine of its own, without the line that names the file.
QString ExtractSchemaMetadata(const QString &databaseFile);

// Compares an extract with the recorded one, tests/fixtures/schema/<name>.
// With TAVORIN_REGENERATE_FIXTURES=1 in the environment the extract is
// recorded there first (after a deliberate change of the schema). Returns an
// empty text when they agree, else where they differ.
QString CompareWithRecordedMetadata(const QString &extract, const QString &name);
