#pragma once

#include "BusinessFacade.h"
#include "KeoDBUnit.h"

#include <functional>
#include <vector>

// A move of waste to another department of the company, as its editor
// saves it: the sending entry (kind 14) with its lines, and the entry it makes
// on the receiving department's KEO card (kind 15) or KEZSEiE card (kind 11).
// A card the receiving department lacks comes numbered and is stored first.
struct TDepartmentMove
{
    TKeoElementPtr entry;
    TKeoElementPtr counterpart;
    TKezseieElementPtr zseieCounterpart;
    TKeoPtr newCard;
    TKezseiePtr newZseieCard;
};

// The facade through which screens and the BDO services save and read KEO
// and KEOK cards and their entries. Each write is one transaction of the
// shared update query; reads go to the data class without one.
class TKeoBF : public TBusinessFacade
{
public:
    // A stored card's activity flags are written only when asked.
    void StoreKeo(const TKeoPtr &card, bool withActivityFlags = true)
    {
        Write([&] { m_db.StoreKeo(card, withActivityFlags); });
    }
    void StoreKeoOpening(const TKeo &card)
    {
        Write([&] { m_db.StoreKeoOpening(card); });
    }
    void MoveKeoToPeriod(const TKeo &card)
    {
        Write([&] { m_db.MoveKeoToPeriod(card); });
    }
    // The entry with its part number, abroad row and the produced entries of
    // its part number: all of them or none.
    void StoreKeoElement(const TNewKeoElementPtr &entry)
    {
        Write([&] { m_db.StoreKeoElement(entry); });
    }
    void DeleteKeoElement(const TNewKeoElement &entry)
    {
        Write([&] { m_db.DeleteKeoElement(entry); });
    }
    // The entries of the department's cards of the period only; answers how
    // many changed their date.
    int SetEntryDatesToTransportDates(const TDepartment &department, const TPeriod &period)
    {
        int changed = 0;
        Write([&] { changed = m_db.SetEntryDatesToTransportDates(department, period); });
        return changed;
    }
    // An entry of a card's list (loaded whole) with what hangs on it, in one
    // write: for a processing entry the produced entries of its part number,
    // the part number's warehouse elements and the links of received entries
    // to it; for a transfer or receipt its transfer card; for a move to
    // another department (kinds 14 and 19) the entry it made there; for a
    // communal processing (16) its processing sub-entry with the produced
    // entries of the sub-entry's part number. Answers the ids of the
    // register entries flagged deleted, the entry's own first.
    std::vector<int> DeleteKeoEntry(const TKeoElement &entry);
    // The move in one write: the receiving department's new card, the
    // counterpart (which the sending entry then names) and the sending entry
    // with its lines and warehouse lines; a failure anywhere leaves none of
    // them, and the new beans get their ids back.
    void StoreDepartmentMove(const TDepartmentMove &move);
    // A processing entry as its editor saves it, in one write: the new cards
    // of its produced wastes first (their numbers taken already), then the
    // entry with its batch, its produced entries (those flagged Deleted are
    // deleted), its products, warehouse line and communal line, and then the
    // received entry it processes (nil: none), which points to it from then on.
    void StoreProcessingEntry(const TKeoElementPtr &entry, const TKeoList &newCards, const TKeoElementPtr &received);
    // A communal processing (kind 16) in one write: the new cards of the
    // installation's department (numbered already), its processing sub-entry
    // (`communal_managed`) with the produced entries of the sub-entry's part
    // number, and then the entry itself, which names the sub-entry. A failure
    // anywhere leaves none of them.
    void StoreCommunalProcessing(const TKeoElementPtr &entry, const TKeoList &newCards);
    // A card with its entries (its content loaded), in one write: each entry
    // with what hangs on it (the part number's entries and warehouse
    // elements of a processing entry, the transfer card of any entry that
    // has one, the counterpart of a move, the entries moved in), then the card.
    // No entry of a deleted card stays live.
    void DeleteKeoCard(const TKeo &card);
    // A local transfer card (kinds 0 and 1) with the register entry its
    // origin made it from (KEO, KEKOS, KEZSEiE or KEP), in one write: a
    // failure leaves both.
    void DeleteKpoCard(const TKpo &card);
    // A sewage-sludge entry with its transfer card (`kpoId` 0: none), in one
    // write: a failure leaves both.
    void DeleteKekosEntry(int entryId, int kpoId);

    void LoadKeoElement(TNewKeoElement &entry) { m_db.LoadKeoElement(entry); }
    // Without a department: the current one.
    TNewKeoElementList FindTransferEntriesOfKpo(const QString &bdoCardId, const TDepartmentPtr &department = {})
    {
        return m_db.FindTransferEntriesOfKpo(bdoCardId, department);
    }
    TNewKeoElementList FindCollectedEntriesOfKpo(const QString &bdoCardId)
    {
        return m_db.FindCollectedEntriesOfKpo(bdoCardId);
    }
    TNewKeoElementList FindTransferEntriesOfKpok(const QString &bdoCardId)
    {
        return m_db.FindTransferEntriesOfKpok(bdoCardId);
    }
    TNewKeoElementList FindCollectedEntriesOfKpok(const QString &bdoCardId)
    {
        return m_db.FindCollectedEntriesOfKpok(bdoCardId);
    }
    TNewKeoElementList FindGeneratedEntriesOfKpok(const QString &bdoCardId)
    {
        return m_db.FindGeneratedEntriesOfKpok(bdoCardId);
    }
    TNewKeoElementList FindGeneratedEntriesOfKpoRow(const TBdoKpo &mirror)
    {
        return m_db.FindGeneratedEntriesOfKpoRow(mirror);
    }
    TNewKeoElementList FindEntriesByBdoKeoEntry(const QString &bdoEntryId)
    {
        return m_db.FindEntriesByBdoKeoEntry(bdoEntryId);
    }
    TNewKeoElementList FindEntriesByBdoKeokEntry(const QString &bdoEntryId)
    {
        return m_db.FindEntriesByBdoKeokEntry(bdoEntryId);
    }
    double CardBalance(const TKeo &card) { return m_db.CardBalance(card); }
    double CommuneBalance(const TKeo &card) { return m_db.CommuneBalance(card); }
    int CountCommunalKeoCards() { return m_db.CountCommunalKeoCards(); }
    TNewKeoElementList ListCardEntries(const TKeo &card) { return m_db.ListCardEntries(card); }
    // One live entry of the card as the card's list reads it; nil when gone.
    TNewKeoElementPtr LoadCardEntry(const TKeo &card, int entryId)
    {
        const TNewKeoElementList one = m_db.ListCardEntries(card, entryId);
        return one.empty() ? nullptr : one.front();
    }
    // Exports (type 18) of the current department and period: those linked
    // to BDO KEO entries, then those linked to BDO KEOK entries.
    TNewKeoElementList ListExportEntries();
    // Imports (type 21) of the current department and period linked to BDO KEO entries.
    TNewKeoElementList ListImportEntries();
    TNewKeoElementList ListKpoProducedEntriesWithoutPgo(const TDepartment &department, const TPeriod &period)
    {
        return m_db.ListKpoProducedEntriesWithoutPgo(department, period);
    }
    TNewPartNrList ListPartNumbers(const TDepartment &department, const TPeriod &period)
    {
        return m_db.ListPartNumbers(department, period);
    }
    TNewPartNrList ListPartNumbersOfDay(const TDepartment &department, int methodType, const QDate &date)
    {
        return m_db.ListPartNumbersOfDay(department, methodType, date);
    }
    TCommuneInfoList ListCommuneInfo(const TDepartmentPtr &department, const TPeriodPtr &period)
    {
        TCommuneInfoList list;
        m_db.ListCommuneInfo(department, period, list);
        return list;
    }
    TKeoList ListCommuneKeokCards(const TDepartmentPtr &department, const TPeriodPtr &period,
                                  const TCommunePtr &commune, const TWasteCodePtr &wastecode)
    {
        TKeoList list;
        m_db.ListCommuneKeokCards(department, period, list, commune, wastecode);
        return list;
    }
    // The register's figures of the record's card, for the comparison with
    // its BDO card; a KEOK card leaves the generated and by-product figures
    // and the count of entries needing a BDO card as they were.
    void FillKeoVerification(TKeoVerify &verify);
    void FillKeokVerification(TKeoVerify &verify);
    // A new card (id 0) with the source's header; nothing is stored.
    TKeoPtr CopyKeoHeader(const TKeo &source);
    // A copied card (id 0) is stored unless a live card of its department and
    // period carries its number, which the write checks: false then, and
    // nothing is stored.
    bool StoreCopiedKeo(const TKeoPtr &card)
    {
        bool stored = false;
        Write([&] {
            stored = !m_db.KeoNumberInUse(*card);
            if (stored)
                m_db.StoreKeo(card);
        });
        return stored;
    }
    // The current department's setting of the commune: when it has none, one
    // is made for the current period with the commune's poviat and
    // voivodship and "pszok_keo_type" 2, and the cached settings are read
    // again. Nil without a commune.
    TCommuneInfoPtr KeokCommuneInfo(const TCommunePtr &commune);
    // The evidence rows of the report's commune, numbered with temporary ids.
    TCommunalReportEvidenceList ListCommunalReportEvidence(const TCommunalReportPtr &report);

private:
    TKeoDB m_db;
};

TKeoBF *KeoBFInstance();

// An entry's BDO copy (KEO or KEOK, when it has one), then the entry, then what the
// caller adds, in one write: a failure leaves none of them.
void StoreEntryWithCopy(const TNewKeoElementPtr &entry, const std::function<void()> &more = {});
