#pragma once

#include "BdoKpoBaseDBUnit.h"

#include <functional>
#include <vector>

class QDate;
class TFbQuery;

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

    // The waste codes and communes of the live cards of the period with a
    // commune and status 0, 4 or 7 that the department sees: its receiver
    // and transfer cards and the company's own collection cards.
    std::vector<TWastecodeCommune> ListKpokWasteCodeCommunes();
    // The collection cards (mode 0) of the period with that role and no
    // commune: the receiver's of the current department, the others'
    // company-wide.
    TBdoKpokList ListCollectedKpokWithoutCommune(int role);
    // The company's own collection cards transported after the midnight that
    // starts `dateFrom`, up to the one that ends `dateTo`, neither cancelled
    // nor paper: their masses per commune and waste code, by the kind of
    // properties.
    TCommunalBdoStatsList ListCommunalBdoStats(const QDate &dateFrom, const QDate &dateTo);
    // The masses register entries of the current department already account
    // for, per card of a non-empty list (0 for cards without): KEOK and KEO
    // entries whose BDO entry lies in the recorded-mass window, and KEZSEiE
    // equipment entries dated in it.
    void SumRecordedMassByKpok(const TBdoKpokList &cards);
    // As for KPO cards, by mode too.
    TMonthlyTransferSums ListMonthlyKpokSums();

private:
    TBdoKpokList ReadListedKpok(const std::function<void(TFbQuery &)> &prepare);
};

// True where the cards of the role and mode are the company's, not one
// department's.
inline bool KpokCompanyWide(int role, int mode)
{
    return role == 1 || (role == 0 && mode == 0);
}
