#pragma once

// The KEZSEiE card synchronisation (panel 525): the department's local
// KEZSEiE cards of the period beside its KEZSEiE cards in BDO (their local
// mirrors), the download of BDO's cards, and the links between the two
// sides: chosen pairs of one waste code, BDO's cards taken over, local cards
// created in BDO. Every link is stored at once.

#include "SyncCardsFrame.h"

class TSynchronizeKezWithBdoFrame : public TSyncCardsFrame
{
public:
    TSynchronizeKezWithBdoFrame();

    // The shared controls by their KEZSEiE names.
    QPushButton *&CreateLocalKezFromKezBtn = TakeOverBtn;
    QPushButton *&SendToKezBtn = CreateInBdoBtn;
    TSyncCardGrid *&KezGrid = LocalGrid;
    TSyncCardGrid *&BdoKezGrid = BdoGrid;

    // The BDO cards the screen shows: the cached mirrors of the department's
    // cards of the period.
    TBdoKezList BdoCards;

    void InitFrame() override;
    void FillLocalGrid() override;
    void FillBdoGrid() override;

protected:
    // The handlers and the reset steps of TSyncCardsFrame.
    void SynchronizeBtnClick() override;
    void ConnectBtnClick() override;
    void TakeOverClick() override;
    void CreateInBdoClick() override;
    void UncheckCards() override;
    void ReloadBdoCards() override;
};

// The KEZSEiE list's "Powiąż z BDO...": the screen opened over the list with
// the list's refill as its callback. A department not linked to BDO is
// refused with the message; nullptr then.
TSynchronizeKezWithBdoFrame *OpenKezCardSynchronization(std::function<void()> onSynchronized);
