#pragma once

// The repair routines of the database repair (offered on the database
// settings page): each sets back a value that the schema steps once filled
// and that later writes may have left empty, or re-links data that lost its
// link. They run on the update query inside a transaction the caller has
// started, leave the schema version alone, and raise the count-check error
// ("Błąd aktualizacji bazy danych: weryfikacja danych " + label) when their
// check still finds an empty value afterwards.

// "bdo_kpo"."canceled" NULL -> 0 (check "A.56:1").
void RepairBdoKpoCanceled();
// "bdo_kpok"."canceled" NULL -> 0 (check "A.57:1").
void RepairBdoKpokCanceled();
// "bdo_kpok"."settled_status" NULL -> 0 (check "A.60:1").
void RepairBdoKpokSettledStatus();
// "bdo_kpo"."issue_dpr" NULL -> 0 (check "A.64:1").
void RepairBdoKpoIssueDpr();
// "department"."cf_ld_no_decision" NULL -> 0 (check "A.60:1").
void RepairDepartmentNoDecision();
// Links the type-2 KEO entries written together with a PSZOK collection back
// to it: for every collection that no entry names, in ascending order, the
// entries whose ids follow the collection's id without a gap of ids that are
// not type-2 entries, and that name no collection, get that collection.
void RelinkPszokCollectEntries();

// The whole repair: the six routines above in that order, in one transaction
// of the update query that is committed after the last one and rolled back
// when any of them fails (then the error is raised again).
void RepairDatabaseData();
