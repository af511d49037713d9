#pragma once

#include "BeanBase.h"

// The administrative division by id: voivodships from the start-up list,
// their poviats and the poviats' communes read on first use and kept for the
// rest of the run.
class TAdmDB
{
public:
    // Nil for id 0 or an unknown id; the voivodship's poviats are read first.
    TVoivodshipPtr VoivodshipById(int id);
    // Nil without a voivodship or an id; the poviat's communes are read first.
    TPoviatPtr PoviatById(int id, const TVoivodshipPtr &voivodship);
    TCommunePtr CommuneById(int id, const TPoviatPtr &poviat);
    // Nothing when they have been read already.
    void LoadPoviats(TVoivodship &voivodship);
    void LoadCommunes(TPoviat &poviat);
    // The commune of that id with its poviat and voivodship, as the
    // division's lists hold them; all nil for an unknown id.
    void CommuneWithParents(int communeId, TVoivodshipPtr &voivodship, TPoviatPtr &poviat, TCommunePtr &commune);
};

// Poviats and communes of the administrative division for the screens.
class TAdmBF
{
public:
    void LoadPoviats(TVoivodship &voivodship) { m_db.LoadPoviats(voivodship); }
    void LoadCommunes(TPoviat &poviat) { m_db.LoadCommunes(poviat); }

private:
    TAdmDB m_db;
};
