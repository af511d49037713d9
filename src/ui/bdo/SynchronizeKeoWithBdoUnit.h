#pragma once

// The KEO card synchronisation (panel 463, "Synchronizacja KEO"): the
// department's local KEO cards of the period beside its KEO cards in BDO
// (their local mirrors), the download of BDO's cards, and the links between
// the two sides: chosen pairs of one waste code, local cards made for the
// codes of the transfer cards or taken over from BDO's, local cards created
// in BDO. Every link, card and BDO card is stored at once.

#include "BeanBase.h"
#include "SyncCardsFrame.h"

class QPushButton;
class TSyncCardGrid;

class TSynchronizeKeoWithBdoFrame : public TSyncCardsFrame
{
public:
    TSynchronizeKeoWithBdoFrame();

    QPushButton *SynchronizeBtn = nullptr;
    QPushButton *ConnectBtn = nullptr;
    QPushButton *CreateLocalKeFromKpoBtn = nullptr;
    QPushButton *CreateLocalKeoFromKeoBtn = nullptr;
    QPushButton *SendToKeoBtn = nullptr;
    TSyncCardGrid *KeoGrid = nullptr;
    TSyncCardGrid *BdoKeoGrid = nullptr;

    // The BDO cards the screen shows and works on: the cached mirrors of the
    // company's cards whose number ends with the department's BDO number
    // (all of them when the department has none).
    TBdoKeoList BdoCards;

    // "Pobierz KEO z BDO": the download in the progress panel.
    void SynchronizeBtnClick();
    // "Powiąż KEO": the chosen local cards linked with the chosen BDO cards
    // of their waste code, ex cards only as the first pair.
    void ConnectBtnClick();
    // "Utwórz z KPO": a local card for each waste code of the department's
    // transfer cards that has none.
    void CreateLocalKeFromKpoBtnClick();
    // "«": each chosen free BDO card takes one unlinked local card of its
    // code, else a new local card is made for it.
    void CreateLocalKeoFromKeoBtnClick();
    // "»": the chosen unlinked local cards created in BDO.
    void SendToKeoBtnClick();

    void InitFrame() override;
    void ResetFrame() override;

    // The download of the department's cards with the mirrors shown again.
    TActionResult DownloadCards();
    void ListDepartmentBdoCards();
    // A BDO card marked connected to which no local card links is shown
    // free (in memory only).
    void ResetStaleConnections();
    void FillLocalGrid() override;
    void FillBdoGrid() override;
};

// The KEO list's "Synchronizacja listy KEO": the screen opened over the list
// with the list's refill as its callback. A department not linked to BDO is
// refused with the message; nullptr then.
TSynchronizeKeoWithBdoFrame *OpenKeoCardSynchronization(std::function<void()> onSynchronized);
