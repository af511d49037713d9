#pragma once

// Statements on the BDO state of KEO entries that several schema steps repeat.

// U0: entries marked synchronised whose BDO entry is missing or has no BDO id
// are not synchronised.
void ClearSyncOfEntriesWithoutBdoId();
// E1: unsynchronised entries in state 2 go back to state 1.
void ResetStateOfUnsyncedEntries();
// Entries whose BDO entry has a BDO id: "bdo_synchronized" from `from` to `to`.
void MarkSyncOfEntriesWithBdoId(int from, int to);
