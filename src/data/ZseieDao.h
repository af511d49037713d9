#pragma once

#include "AreaDao.h"
#include "BeanBase.h"

#include <QDate>

// Electrical and electronic waste cards (KEZSEiE) and their entries as the
// local register keeps them. Reads take pooled queries. A save is one write
// with everything stored with it (transfer card, part number, the entry, its
// WEEE lines, the waste entries made from it, warehouse elements), and joins
// a running write, so a screen's action stays one transaction.
class TZseieDao : public TAreaDao
{
public:
    // The main window's read queries are handed over too; the reads take
    // pooled queries, which are those same queries taken in turn.
    void AttachQuery(TFbQuery *, TFbQuery *, TFbQuery *, TFbQuery *updateQuery, TDataDaoImplIBX *general)
    {
        TAreaDao::AttachQuery(updateQuery, general);
    }

    // A card with an id of 0 or below is inserted (waste code, department and
    // period needed), else every column is updated.
    void SaveKezseie(const TKezseiePtr &card);
    bool DeleteKezseie(int cardId);
    // The live cards by id, the beans of the cached list (kind 34) kept for
    // their ids, each with its BDO card of the cached list (kind 68).
    void GetKezseieCards(const TDepartmentPtr &department, const TPeriodPtr &period, TKezseieList &result);
    // The activity mode of the setting "keo_activity" and the four flags it
    // gives; with entries also the card's two entry lists.
    void LoadKezseieActivities(const TKezseiePtr &card, bool withEntries);
    // The equipment received, transferred and processed in the days (the last
    // one whole).
    void GetKezseieBilansData(const TKezseie &card, const QDate &dateFrom, const QDate &dateTo,
                              TKezseieBilansData &result);
    // Per ZSEiE group of the WEEE lines in the days (resource StatKezseieSQL).
    void GetKezseieStats(const TKezseie &card, TKezseieStatsList &result, const QDate &dateFrom, const QDate &dateTo);
    // The live equipment entry made from the transfer card, else the live
    // waste entry; 0 when there is neither.
    int FindKezseieEntryIdByKpo(int kpoId);

    // The card's live equipment entries by date and id; from the reporting
    // year 2020 one row per WEEE line (an entry without lines once).
    void GetKezseieCollectedList(const TKezseiePtr &card, TKezseieElementList &result);
    void LoadKezseieCollected(TKezseieElement &entry);
    // An id of 0 or below is inserted, else updated (an entry not loaded in
    // full is refused); then its warehouse element.
    void SaveKezseieCollected(const TKezseieElementPtr &entry);
    bool DeleteKezseieCollected(const TKezseieElement &entry);
    void GetKezseieManagedList(const TKezseiePtr &card, TKezseieManagedList &result);
    void LoadKezseieManaged(TKezseieManaged &entry);
    // Deleted: set deleted; else inserted or updated as the equipment entry;
    // then its warehouse element.
    void SaveKezseieManaged(const TKezseieManagedPtr &entry);
    bool DeleteKezseieManaged(const TKezseieManaged &entry);

private:
    void InsertKezseieCollected(const TKezseieElementPtr &entry);
    void UpdateKezseieCollected(const TKezseieElementPtr &entry);
    void InsertKezseieManaged(const TKezseieManagedPtr &entry);
    void UpdateKezseieManaged(const TKezseieManagedPtr &entry);
    void WriteKezseieCollected(const TKezseieElementPtr &entry);
    void WriteKezseieManaged(const TKezseieManagedPtr &entry);
    // What a stored equipment entry's part number is given to.
    void WriteCollectedDependants(const TKezseieElementPtr &entry);
    void WritePartNr(const TPartNrPtr &partNr);
    void WriteZseieLine(const TZseieElementPtr &line, int collectedId);
    // The KEO entries produced from a waste entry's part number.
    void WriteKeoEntriesOfManaged(const TKezseieManagedPtr &entry);
    TKpoPtr LoadedKpo(int id);
};

// The resource of the statistics (parameters kezseie_id, date_from, date_to).
QString StatKezseieSql();
