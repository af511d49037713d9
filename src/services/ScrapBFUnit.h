#pragma once

// Scrap documents of the periods from 2020: a row of "fpom" with its items,
// which are entries of KEO cards held in BDO. A document and every item of
// it are stored in one write; the sending to BDO is the screen's, after it.

#include "BeanBase.h"
#include "BusinessFacade.h"

class TScrapDB
{
public:
    // The live documents of the department and period, by id, without items.
    TScrapList ListScraps(const TDepartment &department, const TPeriod &period);
    // The row by id and its live items, each with its card's code and its BDO entry.
    void LoadScrap(TScrap &scrap);
    // Inside a running write: the row, then every item in list order (one
    // flagged Deleted is deleted by flag).
    void StoreScrap(const TScrapPtr &scrap);
};

class TScrapBF : public TBusinessFacade
{
public:
    TScrapList ListScraps();
    void LoadScrap(TScrap &scrap) { m_db.LoadScrap(scrap); }
    // Refused as a write error without a contractor: the row needs one.
    void StoreScrap(const TScrapPtr &scrap);

private:
    TScrapDB m_db;
};

TScrapBF *ScrapBFInstance();
