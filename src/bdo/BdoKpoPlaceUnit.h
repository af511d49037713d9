#pragma once

// Lets the card converters find the place a TERYT code names: the commune the
// KPOK facade keeps, with its poviat and voivodship. Installed once, at the
// start; nothing is found before.
void InstallKpoPlaceLookup();
