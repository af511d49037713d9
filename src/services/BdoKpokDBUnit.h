#pragma once

#include "BdoKpoBaseDBUnit.h"

// The local mirror of communal transfer cards ("bdo_kpok") and the times of
// their last synchronisation. The collector's own collection cards (sender,
// mode 0) and the carrier's cards are kept company-wide, the others per
// department.
class TBdoKpokDB : public TBdoKpoBaseDB
{
public:
    // Inserts a card without an id, else updates every column but company,
    // department, period, role and mode.
    void StoreBdoKpok(const TBdoKpokPtr &card);
    void DeleteBdoKpok(const TBdoKpok &card);
    void LoadBdoKpok(TBdoKpok &card);
    TBdoKpokList ListBdoKpok(int role, int mode, int status, int month);
    TBdoKpokPtr FindBdoKpokByBdoId(const QString &bdoId, int role, const TDepartmentPtr &department);
    // Cards transported or planned in the search's dates, the whole last day
    // included, of any status.
    TBdoKpokBasicDataList ListKpokStamps(const TKpoMirrorSearch &search);
    int CountKpok(int departmentId, int periodId);
    QDateTime EarliestModificationTime(const TKpoMirrorSearch &search, int status);
    TBdoKpokUpdateTimePtr FindKpokUpdateTime(int role, int mode, const TDepartmentPtr &department);
    void StoreKpokUpdateTime(const TBdoKpokUpdateTimePtr &time);
};

// True where the cards of the role and mode are the company's, not one
// department's.
inline bool KpokCompanyWide(int role, int mode)
{
    return role == 1 || (role == 0 && mode == 0);
}
