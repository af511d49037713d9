#pragma once

class TDataDao;

// The cached lists of the current department's and period's metal-scrap
// receipt forms (kind 18), DPU documents (22), liquid-waste cards (30),
// sewage-sludge cards (31), KEO cards (6), communal cards (20, 54, 66) and
// local transfer cards (7); empty while no department or period is chosen.
void AttachDocumentListLoaders(TDataDao &dao);
void DetachDocumentListLoaders();
