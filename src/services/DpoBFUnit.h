#pragma once

// The DPO and DPR documents the department issues to the holders whose
// packaging waste it took, with their lines and the table of totals the
// printed forms read. A store is one write: the document, its totals and
// every line, or nothing.

#include "BeanBase.h"
#include "BusinessFacade.h"

#include <vector>

// The period's cached transfer cards of the ids, in their order, nil for one
// no longer there (the list is read again once when one is missing).
TKpoList CachedKposOfIds(const std::vector<int> &ids);

class TDpoDB
{
public:
    // The live documents of the department and period, by id, without lines.
    TDpoList ListDpos(const TDepartment &department, const TPeriod &period);
    // The document of its id with its live lines.
    void LoadDpo(TDpo &document);
    void LoadDpoElements(TDpo &document);
    // Inside a running write. With "KpoMassOnDpo" 0 a transfer card stands on
    // one live document only: a card another document took meanwhile (another
    // workstation's save) is refused before anything is written.
    void StoreDpo(const TDpoPtr &document);
    void DeleteDpo(int id);
    // The live cards the contractor handed the department in the quarter (0..3) of the
    // working period, by date; "Uncovered": those no live line of another live
    // document names (cards of `documentId` itself stay offered).
    TKpoList ListUncoveredQuarterKpo(int contrahentId, int documentId, int quarter);
    TKpoForDpoDOList CollectUncoveredQuarterKpo(int contrahentId, int documentId, int quarter);
    // Every card of the quarter, each with what the other documents confirm of it.
    TKpoForDpoDOList CollectQuarterKpo(int contrahentId, int documentId, int quarter);
    // The received mass the live lines of the other live documents confirm of the card.
    double SumKpoMassOnOtherDpos(int kpoId, int documentId);
    // The id of a live document other than `documentId` with a live line of the card; 0 when none.
    int OtherDpoOfKpo(int kpoId, int documentId);
    int OtherDpoOfBdoKpo(int bdoKpoId, int documentId);

    // The BDO cards the department received in the quarter from the sender
    // (statuses 4 and 7, a DPO/DPR asked for), by transport date, each with
    // what the other documents confirm; "Uncovered" leaves out the cards a
    // live line of another live document names.
    TKpoForDpoDOList CollectUncoveredQuarterBdoKpo(int senderId, int documentId, int quarter);
    TKpoForDpoDOList CollectQuarterBdoKpo(int senderId, int documentId, int quarter);
    double SumBdoKpoMassOnOtherDpos(int bdoKpoId, int documentId);

    // The quarters and contractors of the working period whose received cards
    // the documents do not cover yet: local cards 2015-2019, BDO cards from
    // 2022, none in the other years.
    TDpoToBeSetList FindDpoToBeIssued();

private:
    double SumMassOnOtherDpos(QLatin1String link, int cardId, int documentId);
    int OtherDpoOfCard(QLatin1String link, int cardId, int documentId);
    TKpoList QuarterKpos(int contrahentId, int documentId, int quarter, bool uncovered);
    TKpoForDpoDOList QuarterKpoOffers(int contrahentId, int documentId, int quarter, bool uncovered);
    TKpoForDpoDOList QuarterBdoKpos(int senderId, int documentId, int quarter, bool uncovered);
    TDpoToBeSetList FindDpoToBeIssuedFrom(bool bdoCards);
    void StoreSummary(const TDpo &document, bool inserting);
    void StoreDpoElement(const TDpoElementPtr &element);
};

class TDpoBF : public TBusinessFacade
{
public:
    TDpoList ListDpos(const TDepartment &department, const TPeriod &period)
    {
        return m_db.ListDpos(department, period);
    }
    void LoadDpo(TDpo &document) { m_db.LoadDpo(document); }
    void StoreDpo(const TDpoPtr &document)
    {
        Write([&] { m_db.StoreDpo(document); });
    }
    void DeleteDpo(int id)
    {
        Write([&] { m_db.DeleteDpo(id); });
    }
    double SumKpoMassOnOtherDpos(int kpoId, int documentId) { return m_db.SumKpoMassOnOtherDpos(kpoId, documentId); }
    double SumBdoKpoMassOnOtherDpos(int bdoKpoId, int documentId)
    {
        return m_db.SumBdoKpoMassOnOtherDpos(bdoKpoId, documentId);
    }
    TKpoList ListUncoveredQuarterKpo(int contrahentId, int documentId, int quarter)
    {
        return m_db.ListUncoveredQuarterKpo(contrahentId, documentId, quarter);
    }
    // The cards a document of the quarter offers: with "KpoMassOnDpo" 0 those
    // no other document took, else all with their confirmed masses.
    TKpoForDpoDOList OfferedQuarterKpo(int contrahentId, int documentId, int quarter);
    TKpoForDpoDOList OfferedQuarterBdoKpo(int senderId, int documentId, int quarter);
    TDpoToBeSetList FindDpoToBeIssued() { return m_db.FindDpoToBeIssued(); }

private:
    TDpoDB m_db;
};

TDpoBF *DpoBFInstance();
