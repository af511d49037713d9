#pragma once

// The KEO facade's operations that lower layers reach through their hooks:
// the card openings' sending of a linked KEO card (CardOpeningSenders).
void InstallBdoKeoServices();
void UninstallBdoKeoServices();
