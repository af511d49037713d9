#pragma once

// What the obligation settings of 2014 and later go through before they are
// stored.

class TPackSettings;

// Every card kind 1 to 3 the company settles on its own has no agreement: its
// lines never stored leave both lists and its stored lines keep their rows
// with all eight levels 0. A first campaign without amounts and texts goes:
// one never stored leaves the list (with the others), a stored one is
// flagged deleted.
void PrepareOwnSettlement(TPackSettings &settings);
