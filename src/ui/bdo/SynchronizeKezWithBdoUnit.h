#pragma once

// The KEZSEiE card synchronisation (panel 525): the department's local
// KEZSEiE cards of the period beside its KEZSEiE cards in BDO (their local
// mirrors), the download of BDO's cards, and the links between the two
// sides: chosen pairs of one waste code, BDO's cards taken over, local cards
// created in BDO. Every link is stored at once.

#include "SyncCardsFrame.h"

class QPushButton;
class TSyncCardGrid;

class TSynchronizeKezWithBdoFrame : public TSyncCardsFrame
{
public:
    TSynchronizeKezWithBdoFrame();

    QPushButton *SynchronizeBtn = nullptr;
    QPushButton *ConnectBtn = nullptr;
    QPushButton *CreateLocalKezFromKezBtn = nullptr;
    QPushButton *SendToKezBtn = nullptr;
    TSyncCardGrid *KezGrid = nullptr;
    TSyncCardGrid *BdoKezGrid = nullptr;

    // The BDO cards the screen shows: the cached mirrors of the department's
    // cards of the period.
    TBdoKezList BdoCards;

    // "Pobierz KEZ z BDO": BDO's cards of the year into the mirror, shown.
    void SynchronizeBtnClick();
    // "Powiąż KEZ": the chosen local cards linked with the chosen BDO cards
    // of their waste code, ex cards only as the first pair.
    void ConnectBtnClick();
    // "«": each chosen free BDO card takes an unlinked local card of its
    // code, else a new local card is made for it.
    void CreateLocalKezFromKezBtnClick();
    // "»": the chosen unlinked local cards created in BDO.
    void SendToKezBtnClick();

    void InitFrame() override;
    void ResetFrame() override;

    void ListDepartmentBdoCards();
    void FillLocalGrid() override;
    void FillBdoGrid() override;
};

// The KEZSEiE list's "Powiąż z BDO...": the screen opened over the list with
// the list's refill as its callback. A department not linked to BDO is
// refused with the message; nullptr then.
TSynchronizeKezWithBdoFrame *OpenKezCardSynchronization(std::function<void()> onSynchronized);
