#pragma once

#include "BdoKpokDBUnit.h"
#include "BdoSheetImportUnit.h"
#include "BusinessFacade.h"

// The local KPOK mirror. Writes are facade writes (no retrying store); the
// parties of a downloaded card are resolved with the KPO facade's steps.
class TBdoKpokBF : public TBusinessFacade
{
public:
    void LoadBdoKpok(TBdoKpok &card) { m_db.LoadBdoKpok(card); }
    TBdoKpokList ListBdoKpok(int role, int mode, int status, int month)
    {
        return m_db.ListBdoKpok(role, mode, status, month);
    }
    // Nil for an empty BDO id; no department: the current one.
    TBdoKpokPtr FindBdoKpokByBdoId(const QString &bdoId, int role, const TDepartmentPtr &department = nullptr);
    TCommunePtr FindCommuneByTeryt(const QString &teryt) { return m_db.FindCommuneByTeryt(teryt); }
    TCommunePtr FindCommuneById(int id) { return m_db.FindCommuneById(id); }
    TCommuneSeat SeatOfCommune(const TCommunePtr &commune) { return m_db.SeatOfCommune(commune); }
    TBdoKpokBasicDataList ListKpokStamps(const TKpoMirrorSearch &search) { return m_db.ListKpokStamps(search); }
    int CountKpok(int departmentId, int periodId) { return m_db.CountKpok(departmentId, periodId); }
    // As for KPO cards: an hour before the stored time, or the first change
    // of a card whose receipt was confirmed in the search's dates if earlier.
    QDateTime QuickSyncStartTime(const TKpoMirrorSearch &search);
    TBdoKpokUpdateTimePtr FindKpokUpdateTime(int role, int mode);
    std::vector<TWastecodeCommune> ListKpokWasteCodeCommunes();
    TBdoKpokList ListCollectedKpokWithoutCommune(int role) { return m_db.ListCollectedKpokWithoutCommune(role); }
    TCommunalBdoStatsList ListCommunalBdoStats(const QDate &dateFrom, const QDate &dateTo)
    {
        return m_db.ListCommunalBdoStats(dateFrom, dateTo);
    }
    void SumRecordedMassByKpok(const TBdoKpokList &cards) { m_db.SumRecordedMassByKpok(cards); }
    // What the monthly KPOK sheet (exchange, ExportMonthlyKpokSheet) writes.
    TMonthlyTransferSums ListMonthlyKpokSums() { return m_db.ListMonthlyKpokSums(); }

    void StoreBdoKpok(const TBdoKpokPtr &card);
    void DeleteBdoKpok(const TBdoKpok &card);
    void StoreKpokUpdateTime(const TBdoKpokUpdateTimePtr &time);
    bool ResolvePartiesAndStore(const TBdoKpokPtr &card);

    // ---- paper cards imported from a sheet (BdoSheetImportUnit.h)

    // As the KPO import, from row 2, for the role and mode (0 collection,
    // 1 transfer).
    // The numbers of imported cards that are stored already (a live card of
    // the department and role) or repeat in the sheet.
    QStringList DuplicateImportedKpokNumbers(const TBdoKpokList &cards);
    // The imported cards in one write: all of them or none. A card whose
    // number is stored already or repeats (checked inside the write) is
    // passed over when `skipDuplicates`, else nothing is stored and the write
    // is refused. Answers the numbers passed over.
    QStringList StoreImportedKpokCards(const TBdoKpokList &cards, bool skipDuplicates);
    void ImportKpokSheet(int role, int mode, const QString &fileName, TBdoKpokList &cards, QString &error);
    TRawBdoKpokDataList ReadKpokSheetRows(const QString &fileName);
    QString ValidateKpokSheetRows(int role, int mode, const TRawBdoKpokDataList &rows);
    QString ConvertKpokSheetRows(int role, int mode, const TRawBdoKpokDataList &rows, TBdoKpokList &cards);
    static QDateTime ParseSheetDateTime(const QString &text) { return ParseTransferSheetDateTime(text); }

private:
    TTransferSheetConversion SheetConversion(int role, int mode);

    TBdoKpokDB m_db;
};
