#pragma once

// The KEO and KEOK facades' operations that lower layers reach through their
// hooks: the card openings' sending of a linked KEO or KEOK card
// (CardOpeningSenders).
void InstallBdoKeoServices();
void UninstallBdoKeoServices();
