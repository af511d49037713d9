#pragma once

// The KEOK card synchronisation (panel 467): the department's local KEOK
// cards of the period (one per waste code and commune) beside its KEOK cards
// in BDO (their local mirrors), the download of BDO's cards, and the links
// between the two sides: chosen pairs of one waste code and commune, local
// cards made for the pairs of the KPOK cards or taken over from BDO's, local
// cards created in BDO. Every link, card and commune setting is stored at once.

#include "SyncCardsFrame.h"

class TSynchronizeKeokWithBdoFrame : public TSyncCardsFrame
{
public:
    TSynchronizeKeokWithBdoFrame();

    // The shared controls by their KEOK names.
    QPushButton *&CreateLocalKeFromKpoBtn = FromTransferBtn;
    QPushButton *&CreateLocalKeokFromKeokBtn = TakeOverBtn;
    QPushButton *&SendToKeokBtn = CreateInBdoBtn;
    TSyncCardGrid *&KeokGrid = LocalGrid;
    TSyncCardGrid *&BdoKeokGrid = BdoGrid;

    void InitFrame() override;

    // The download of the department's cards; linked local cards take the
    // waste code and commune BDO holds.
    TActionResult DownloadCards();
    void UpdateLinkedCardsFromBdo();
    void FillLocalGrid() override;
    void FillBdoGrid() override;

protected:
    // "Pobierz KEOK z BDO": the download in the progress panel.
    void SynchronizeBtnClick() override;
    // "Powiąż KEOK": the chosen local cards linked with the chosen BDO cards
    // of their waste code and commune, ex cards only as the first pair.
    void ConnectBtnClick() override;
    // "Utwórz z KPOK-BDO": a local card for each waste code and commune of
    // the KPOK cards that has none.
    void FromTransferClick() override;
    // "«": each chosen free BDO card takes one unlinked local card of its
    // code and commune, else a new local card is made for it.
    void TakeOverClick() override;
    // "»": the chosen unlinked local cards created in BDO.
    void CreateInBdoClick() override;
    void UncheckCards() override;
    // The mirrors read again; a BDO card marked connected to which no local
    // card links is shown free (in memory only).
    void ReloadBdoCards() override;
};

// The KEOK list's "Synchronizacja listy KEOK": the screen opened over the
// list with the list's refill as its callback. A department not linked to
// BDO is refused with the message; nullptr then.
TSynchronizeKeokWithBdoFrame *OpenKeokCardSynchronization(std::function<void()> onSynchronized);
