#pragma once

#include <QString>

// The metadata of a database file as `isql-fb -x` extracts it (on the
// embedded engine; the file must not be open elsewhere), without the line
// that names the file.
QString ExtractSchemaMetadata(const QString &databaseFile);

// Compares an extract with the recorded one, tests/fixtures/schema/<name>.
// With TAVORIN_REGENERATE_SCHEMA_FIXTURES=1 in the environment the extract is
// written there instead (a deliberate change of the schema) and the
// comparison passes. Returns an empty text when they agree, else the first
// lines that differ.
QString CompareWithRecordedMetadata(const QString &extract, const QString &name);
