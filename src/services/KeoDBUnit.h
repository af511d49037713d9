#pragma once

#include "BeanBase.h"

#include <QDateTime>
#include <QString>

// The waste record cards (KEO, and the KEOK card of a commune) and their
// entries as the BDO register screens and the BDO synchronisation see them.
// Reads take a pooled query each; writes run on the update query inside the
// write the caller (TKeoBF, or another facade storing an entry with its own
// record) has started. Keeps no state.
class TKeoDB
{
public:
    // Figures of the BDO card check: the synchronised entries of a card by
    // group (0 generated, 1 transferred, 2 processed, 3 received).
    enum TEntryGroup { egGenerated = 0, egTransferred = 1, egProcessed = 2, egReceived = 3 };

    // ---------------------------------------------------------------- cards

    // Inserts the card when its id is 0, else updates it; department, period
    // and the communal flag stay as the insert wrote them.
    // An update writes the five activity flags only when asked: in the activity
    // modes that derive them from permits or entries they are no input.
    void StoreKeo(const TKeoPtr &card, bool withActivityFlags = true);
    // The opening stock of a stored card alone: its other columns stay as stored.
    void StoreKeoOpening(const TKeo &card);
    // Whether another live card of the card's department and period has its
    // number (read in the running write).
    bool KeoNumberInUse(const TKeo &card);
    void MoveKeoToPeriod(const TKeo &card);
    // The cached card of kinds 6 and 66, else the live row read anew; nil
    // without one.
    TKeoPtr KeoById(int id);
    TKeoPtr LoadKeo(int id);
    // Produced and received less processed and transferred, over the live
    // entries of any type; the opening stock is not part of it.
    double CardBalance(const TKeo &card);
    // The balance of the card's commune and waste code ("Bilans gminy:"):
    // over the live communal cards of the card's department, commune and code
    // in the periods from 2017, the collected less the given mass of the live
    // entries of the collection cards (a card of type 0), else the received
    // less the given mass of those of the PSZOK cards. 0 for a card without
    // commune or code.
    double CommuneBalance(const TKeo &card);
    double SumSynchronizedKeoMass(const TKeo &card, int group);
    double SumSynchronizedKeokMass(const TKeo &card, int group);
    double SumSynchronizedByproductMass(const TKeo &card);
    int CountSynchronizedKeoEntries(const TKeo &card, int group);
    int CountSynchronizedKeokEntries(const TKeo &card, int group);
    int CountEntriesWithStatus(const TKeo &card, int status);
    // Entries for which BDO expects a transfer card or which carry one.
    int CountEntriesNeedingBdoCard(const TKeo &card);
    // Live local communal cards (kinds 0 and 1) of the current department and period.
    int CountCommunalKeoCards();
    // Local transfer cards of the current department and period: handed
    // over or taken over (kinds 0, 1), and of the company as carrier (kind 2).
    bool HasKpoCards();
    bool HasTransportKpoCards();

    // ---------------------------------------------------------------- entries

    // An entry flagged Deleted is only marked deleted. Otherwise its part
    // number and abroad row are stored first, then the entry (insert when its
    // id is not above 0), then the other produced entries of its part number,
    // which become produced type 3 (in an installation) or 4. All inside the
    // caller's write: a failure leaves nothing behind.
    void StoreKeoElement(const TNewKeoElementPtr &entry);
    void DeleteKeoElement(const TNewKeoElement &entry);
    // The entry whole into the bean (its id set), so that a save writes back
    // what it read: the card, the part number read from its row, the move
    // target, the abroad row, the other produced entries of its part number
    // (each loaded), the decree, the contractor with its place of business,
    // the PGO units and the commune of origin. A reference that no cache
    // holds keeps a bean carrying its id.
    void LoadKeoElement(TNewKeoElement &entry);
    void StorePartNumber(const TNewPartNrPtr &partNr);
    void StoreKeoElementAbroad(const TNewKeoElementAbroadPtr &abroad);
    // The cached part number (the cached list reloaded once on a miss), else
    // a bean carrying the id; either way refreshed from its row. Nil for no id.
    TNewPartNrPtr PartNumberById(int id);
    void LoadPartNumber(TNewPartNr &partNr);
    // The abroad row into the bean (its id set); the country from the cached
    // BDO countries.
    void LoadKeoElementAbroad(TNewKeoElementAbroad &abroad);
    // The cached decree (reloaded once on a miss); nil for no id.
    TDecreePtr DecreeById(int id);
    // Every live entry of the department's live cards of the period that is
    // linked to a BDO entry of a transfer card with a transport date takes
    // that day as its date; answers how many entries changed their date.
    int SetEntryDatesToTransportDates(const TDepartment &department, const TPeriod &period);

    // Searches behind a BDO card (by its BDO id): the live entries of live
    // cards, in id order, each loaded. Transferred (element type 1) and
    // collected (3) entries of a KPO card through a BDO KEO or KEOK entry;
    // without a department the current one.
    TNewKeoElementList FindTransferEntriesOfKpo(const QString &bdoCardId, const TDepartmentPtr &department = {});
    TNewKeoElementList FindCollectedEntriesOfKpo(const QString &bdoCardId);
    TNewKeoElementList FindTransferEntriesOfKpok(const QString &bdoCardId);
    TNewKeoElementList FindCollectedEntriesOfKpok(const QString &bdoCardId);
    TNewKeoElementList FindGeneratedEntriesOfKpok(const QString &bdoCardId);
    // Ids only: generated entries of the local KPO mirror (in its department,
    // else the current one), and the entries linked to a BDO register entry.
    TNewKeoElementList FindGeneratedEntriesOfKpoRow(const TBdoKpo &mirror);
    TNewKeoElementList FindEntriesByBdoKeoEntry(const QString &bdoEntryId);
    TNewKeoElementList FindEntriesByBdoKeokEntry(const QString &bdoEntryId);

    // ---------------------------------------------------------------- lists

    // The card's live entries by date and id, with their BDO figures: a
    // linked BDO entry's mass, card number and transfer card's transport
    // date, the commune text and the installation's short name. With an
    // entry id, that live entry of the card alone.
    TNewKeoElementList ListCardEntries(const TKeo &card, int entryId = 0);
    // Live entries of the type on the department's live cards of the period
    // that are linked to a BDO KEO (KEOK) entry, by date and id.
    void ListBdoKeoLinkedEntriesByType(const TDepartment &department, const TPeriod &period, TNewKeoElementList &list,
                                       int type);
    void ListBdoKeokLinkedEntriesByType(const TDepartment &department, const TPeriod &period, TNewKeoElementList &list,
                                        int type);
    // Generated entries taken over from BDO transfer cards (produced type 2
    // or 5) that lack a PGO commune, each loaded.
    TNewKeoElementList ListKpoProducedEntriesWithoutPgo(const TDepartment &department, const TPeriod &period);
    // The part numbers of the department and period by id; the cached part
    // numbers of those ids become the beans read.
    TNewPartNrList ListPartNumbers(const TDepartment &department, const TPeriod &period);
    TNewPartNrList ListPartNumbersOfDay(const TDepartment &department, int methodType, const QDate &date);
    // The commune records of the department and period by display name.
    void ListCommuneInfo(const TDepartmentPtr &department, const TPeriodPtr &period, TCommuneInfoList &list);
    // The KEOK cards of one commune and waste code, by id.
    void ListCommuneKeokCards(const TDepartmentPtr &department, const TPeriodPtr &period, TKeoList &list,
                              const TCommunePtr &commune, const TWasteCodePtr &wastecode);

    // ---------------------------------------------------------------- communal report evidence

    // The ids joined by ",": the report's commune, and for an urban-rural one
    // also the town and rural-area parts of the department's commune settings
    // with the same six-digit TERYT prefix.
    QString CommuneIdList(const TCommunalReport &report);
    void AddCommunalCollected(TCommunalReportEvidenceList &list, const TCommunalReportPtr &report);
    void AddCommunalReceived(TCommunalReportEvidenceList &list, const TCommunalReportPtr &report);
    void AddCommunalGivenToOthers(TCommunalReportEvidenceList &list, const TCommunalReportPtr &report);
    void AddCommunalTransferred(TCommunalReportEvidenceList &list, const TCommunalReportPtr &report);
    void AddTransferredWithoutCommune(TCommunalReportEvidenceList &list, const TCommunalReportPtr &report);
    void AddProcessedInPlants(TCommunalReportEvidenceList &list, const TCommunalReportPtr &report);

private:
    // The entries linked through BDO entries of that element type whose
    // card column (of the BDO KEO or KEOK entry; nil: none) names the card.
    TNewKeoElementList LoadedEntriesOfCard(const char *keoColumn, const char *keokColumn, int elementType,
                                           const QString &bdoCardId, int departmentId);
};

TKeoDB *KeoDBInstance();

// The statement of a card's entries the card's list reads (:keo_id), for the
// benchmark that compares the list with the bare client.
QString KeoCardEntriesSql();
