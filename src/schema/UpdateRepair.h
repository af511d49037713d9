#pragma once

// The database repair (offered on the database settings page) as the schema
// module runs it: the data layer's repair steps (RunDatabaseRepairSteps: the
// flags the steps once filled and later writes may have left NULL are set to
// 0, each fill checked with "Błąd aktualizacji bazy danych: weryfikacja
// danych " + label, then PSZOK collection entries are re-linked), in one
// transaction of the update query that is committed after the last step and
// rolled back when any of them fails (then the error is raised again). The
// schema version is left alone.
void RepairDatabaseData();
