#pragma once

#include "BeanBase.h"

#include <QDateTime>
#include <QString>

// What the KPO and KPOK mirror data classes share: the communes the cards
// name, read once per data object and kept for its life.
class TBdoKpoBaseDB
{
public:
    virtual ~TBdoKpoBaseDB() = default;

    // Nil for id 0; else the kept commune, read on first use.
    TCommunePtr FindCommuneById(int id);
    // Nil for an empty code. A code no commune has is asked again next time.
    TCommunePtr FindCommuneByTeryt(const QString &teryt);
    // A new commune read by id; an id without a row gives an empty commune.
    TCommunePtr ReadCommune(int id);
    // A new commune read by TERYT code; nil when none has it.
    TCommunePtr ReadCommuneByTeryt(const QString &teryt);

private:
    TCommuneList m_communes;
};

// What the mirror is searched by when it is compared with BDO: the role (and
// the KPOK mode), the dates of the search, the department (none: the current
// one) and the stored time of the role's last synchronisation.
struct TKpoMirrorSearch
{
    int Role = 0;
    int Mode = 0;
    QDateTime DateFrom;
    QDateTime DateTo;
    TDepartmentPtr Department;
    TBdoKpoUpdateTimePtr UpdateTime;
};
