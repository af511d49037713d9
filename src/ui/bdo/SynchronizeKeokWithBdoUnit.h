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
    // The handlers and the reset steps of TSyncCardsFrame.
    void SynchronizeBtnClick() override;
    void ConnectBtnClick() override;
    void FromTransferClick() override;
    void TakeOverClick() override;
    void CreateInBdoClick() override;
    void UncheckCards() override;
    void ReloadBdoCards() override;
};

// The KEOK list's "Synchronizacja listy KEOK": the screen opened over the
// list with the list's refill as its callback. A department not linked to
// BDO is refused with the message; nullptr then.
TSynchronizeKeokWithBdoFrame *OpenKeokCardSynchronization(std::function<void()> onSynchronized);
