#pragma once

#include "BdoKpoDBUnit.h"
#include "BdoSheetImportUnit.h"
#include "BusinessFacade.h"

// The local KPO mirror. Reads go to the data class; writes are facade
// writes, except the card store, which tries again after a lost connection.
class TBdoKpoBF : public TBusinessFacade
{
public:
    // Connects first when the connection was closed.
    void LoadBdoKpo(TBdoKpo &card);
    TBdoKpoList ListBdoKpo(int role, int status, int month) { return m_db.ListBdoKpo(role, status, month); }
    // Nil for an empty BDO id; no department: the current one.
    TBdoKpoPtr FindBdoKpoByBdoId(const QString &bdoId, int role, const TDepartmentPtr &department = nullptr);
    TBdoKpoBasicDataList ListKpoStamps(const TKpoMirrorSearch &search) { return m_db.ListKpoStamps(search); }
    // The BDO ids FindBdoKpoByBdoId can find for the role (no department:
    // the current one): a card not among them needs no look-up.
    QStringList ListKpoBdoIds(int role, const TDepartmentPtr &department = nullptr);
    TWasteCodeList ListKpoWasteCodes() { return m_db.ListKpoWasteCodes(); }
    TBdoKpoPartList ListKpoParts(const TBdoKpoPtr &card) { return m_db.ListKpoParts(card); }
    void SumZseiePartMassByKpo(const TBdoKpoList &cards) { m_db.SumZseiePartMassByKpo(cards); }
    void SumRecordedMassByKpo(const TBdoKpoList &cards) { m_db.SumRecordedMassByKpo(cards); }
    void SumProducedMassByKpo(const TBdoKpoList &cards) { m_db.SumProducedMassByKpo(cards); }
    void SumZseieRecordedMassByKpo(const TBdoKpoList &cards) { m_db.SumZseieRecordedMassByKpo(cards); }
    // What the monthly KPO sheet (exchange, ExportMonthlyKpoSheet) writes.
    TMonthlyTransferSums ListMonthlyKpoSums() { return m_db.ListMonthlyKpoSums(); }
    TBdoKpoUpdateTimePtr FindKpoUpdateTime(int role);
    int CountKpo(int departmentId, int periodId) { return m_db.CountKpo(departmentId, periodId); }
    TBdoKpoList ListServiceKpoWithoutCommune(int role) { return m_db.ListServiceKpoWithoutCommune(role); }
    // Where a quick synchronisation starts: an hour before the stored time,
    // or earlier at the first change of a card whose receipt was confirmed
    // in the search's dates; the null date-time when nothing is stored.
    QDateTime QuickSyncStartTime(const TKpoMirrorSearch &search);

    // Stores the card once. A lost connection closes it and tries again
    // (a "RETRY" log line each time, at most ten times); a write transaction
    // found not started is tried again as it is. Other errors roll back and
    // raise the write error text.
    void StoreBdoKpo(const TBdoKpoPtr &card);
    // Stores the cards in one write, which saves a commit per card. When it
    // fails it is rolled back whole (new cards get their id 0 back) and each
    // card is stored as StoreBdoKpo does: a failure costs the batch's cards
    // stored one by one, never a card half stored or stored twice.
    void StoreBdoKpoCards(const TBdoKpoList &cards);
    void DeleteBdoKpo(const TBdoKpo &card);
    void StoreKpoPart(const TBdoKpoPartPtr &part);
    void DeleteKpoPart(const TBdoKpoPart &part);
    void StoreKpoUpdateTime(const TBdoKpoUpdateTimePtr &time);

    // A card downloaded from BDO: makes sure its firms and places exist as
    // contractors, their departments or own departments, links them on the
    // card by its role and stores it. What was created stays when a later
    // step fails.
    bool ResolvePartiesAndStore(const TBdoKpoPtr &card);

    // Makes sure of the card's firms and places and links them by its role;
    // also used for communal cards.
    void ResolveParties(TBdoKpoBase &card);
    // The party steps.
    bool EnsureCarrierContrahent(const TBdoKpoBase &card);
    bool EnsureSenderContrahent(const TBdoKpoBase &card);
    bool EnsureReceiverContrahent(const TBdoKpoBase &card);
    bool EnsureSenderPlace(const TBdoKpoBase &card);
    bool EnsureReceiverPlace(const TBdoKpoBase &card);
    void LinkPartiesAsSender(TBdoKpoBase &card);
    void LinkPartiesAsCarrier(TBdoKpoBase &card);
    void LinkPartiesAsReceiver(TBdoKpoBase &card);
    // The cached contractor with the firm's registration number or NIP (its
    // own NIP without blanks, "-" and "PL"), now linked to the firm; nil when
    // none has them.
    TContrahentPtr LinkContrahentToBdoCompany(const TBdoCompanyPtr &company);
    void NewContrahentFromBdoCompany(const TBdoCompanyPtr &company);
    void NewDepartmentFromBdoPlace(const TBdoDepartmentPtr &place);
    void NewContrahentDepartmentFromBdoPlace(const TContrahentPtr &contrahent, const TBdoDepartmentPtr &place);

    // ---- paper cards imported from a sheet (BdoSheetImportUnit.h)

    // Reads the sheet from row 3, checks every row, then makes a new, unsaved
    // card of the role (0 sender, 1 carrier, 2 receiver) of each: the cards,
    // or none and the first problem in `error`. A file the reader cannot
    // open raises its message.
    // The numbers of imported cards that are stored already (a live card of
    // the department and role) or repeat in the sheet.
    QStringList DuplicateImportedKpoNumbers(const TBdoKpoList &cards);
    // The imported cards in one write: all of them or none. A card whose
    // number is stored already or repeats (checked inside the write) is
    // passed over when `skipDuplicates`, else nothing is stored and the write
    // is refused. Answers the numbers passed over.
    QStringList StoreImportedKpoCards(const TBdoKpoList &cards, bool skipDuplicates);
    void ImportKpoSheet(int role, const QString &fileName, TBdoKpoList &cards, QString &error);
    TRawBdoKpoDataList ReadKpoSheetRows(const QString &fileName);
    QString ValidateKpoSheetRows(int role, const TRawBdoKpoDataList &rows);
    QString ConvertKpoSheetRows(int role, const TRawBdoKpoDataList &rows, TBdoKpoList &cards);
    static QDateTime ParseSheetDateTime(const QString &text) { return ParseTransferSheetDateTime(text); }

private:
    TBdoKpoDB m_db;
};

// An hour before the stored time, or the earliest change if that is earlier;
// the null date-time when neither is there.
QDateTime QuickSyncStart(const TBdoKpoUpdateTimePtr &stored, const QDateTime &earliest);
