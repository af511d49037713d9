#pragma once

// Where a register entry tied to BDO stands between the local database and
// BDO: its "entry_status". Beside it every such entry carries
// "bdo_synchronized", set while BDO holds the entry. The captions are
// EntryStatusCaption (ProgramUtils.h) and EntryStatusCodeCaption
// (BeansRegisters.h); the rules that move it are in the bdo layer
// (BdoEntryStateUnit.h).
enum TBdoEntryState : int {
    besNotHandled = 0,   // NS: made before the exchange with BDO; never sent by a card
    besToSend = 1,       // DW: stored locally, to be created in BDO
    besInBdo = 2,        // BDO: in BDO, nothing waits to be sent
    besAddError = 3,     // BD: the last create failed
    besUpdateError = 4,  // BA: the last update failed
    besDeleteError = 5,  // BU: the last delete failed; the entry stays
    besToComplete = 6,   // DU: downloaded, local data to be completed
    besToModify = 7,     // DM: to be modified before it can go to BDO
    besToUpdate = 8,     // DA: changed locally while in BDO
    besDeletedInBdo = 9, // BDO no longer holds it (no coded caption)
    besAddUnknown = 10,  // BO: a create sent, its answer lost; BDO may hold it
    besNew = 255,        // open in an editor, not stored yet (no coded caption)
};
