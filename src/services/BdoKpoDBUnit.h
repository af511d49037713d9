#pragma once

#include "BdoKpoBaseDBUnit.h"

// The local mirror of KPO transfer cards ("bdo_kpo"), their mass parts and
// the times of the last synchronisation. Reads use a pooled query; writes run
// on the update query inside the caller's write.
class TBdoKpoDB : public TBdoKpoBaseDB
{
public:
    // Inserts a card without an id, else updates every column but company,
    // department, period and role. Company, period and waste code are needed.
    void StoreBdoKpo(const TBdoKpoPtr &card);
    // Cards stored in the caller's write; the new ones take their keys from one
    // read of the generator.
    void StoreBdoKpoCards(const TBdoKpoList &cards);
    void DeleteBdoKpo(const TBdoKpo &card);
    // Fills the card in place from its row, company, department and period
    // as it has them.
    void LoadBdoKpo(TBdoKpo &card);
    // The live cards of the current period with the role and status; for the
    // carrier role company-wide, else of the current department. Month 0 is
    // the whole year; the month and order are of the transport date for a
    // status above 1, else of the planned date.
    TBdoKpoList ListBdoKpo(int role, int status, int month);
    TBdoKpoPtr FindBdoKpoByBdoId(const QString &bdoId, int role, const TDepartmentPtr &department);
    TBdoKpoBasicDataList ListKpoStamps(const TKpoMirrorSearch &search);
    // The BDO ids of the live cards FindBdoKpoByBdoId can find for the role.
    QStringList ListKpoBdoIds(int role, const TDepartmentPtr &department);
    TWasteCodeList ListKpoWasteCodes();
    TBdoKpoList ListServiceKpoWithoutCommune(int role);
    int CountKpo(int departmentId, int periodId);
    // The earliest change in BDO of the cards of that status transported in
    // the search's dates; the null date-time when there is none.
    QDateTime EarliestModificationTime(const TKpoMirrorSearch &search, int status);

    TBdoKpoPartList ListKpoParts(const TBdoKpoPtr &card);
    void StoreKpoPart(const TBdoKpoPartPtr &part);
    void DeleteKpoPart(const TBdoKpoPart &part);
    // The mass of the live parts with a ZSEiE group, per card of the list
    // (ascending by id); cards without parts keep their value.
    void SumZseiePartMassByKpo(const TBdoKpoList &cards);
    // The masses register entries of the department (of the first card)
    // already account for, per card of a non-empty list; cards without
    // entries keep their value. Recorded: KEO and KEOK entries whose BDO entry
    // lies in the recorded-mass window, and KEZSEiE equipment and waste
    // entries, all parts added up.
    void SumRecordedMassByKpo(const TBdoKpoList &cards);
    // Produced entries linked through a BDO entry of a produced waste; the
    // list must be ascending by id.
    void SumProducedMassByKpo(const TBdoKpoList &cards);
    // KEO entries of a ZSEiE group and KEZSEiE equipment entries, any date.
    void SumZseieRecordedMassByKpo(const TBdoKpoList &cards);

    // The department's sums of the period per month, waste code, status and
    // role (sender or receiver; paper, transported or received cards),
    // ordered by month and waste code.
    TMonthlyTransferSums ListMonthlyKpoSums();

    TBdoKpoUpdateTimePtr FindKpoUpdateTime(int role, const TDepartmentPtr &department);
    void StoreKpoUpdateTime(const TBdoKpoUpdateTimePtr &time);
};
