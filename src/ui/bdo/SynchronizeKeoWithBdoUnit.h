#pragma once

// The KEO card synchronisation (panel 463, "Synchronizacja KEO"): the
// department's local KEO cards of the period beside its KEO cards in BDO
// (their local mirrors), the download of BDO's cards, and the links between
// the two sides: chosen pairs of one waste code, local cards made for the
// codes of the transfer cards or taken over from BDO's, local cards created
// in BDO. Every link, card and BDO card is stored at once.

#include "BeanBase.h"
#include "SyncCardsFrame.h"

class TSynchronizeKeoWithBdoFrame : public TSyncCardsFrame
{
public:
    TSynchronizeKeoWithBdoFrame();

    // The shared controls by their KEO names.
    QPushButton *&CreateLocalKeFromKpoBtn = FromTransferBtn;
    QPushButton *&CreateLocalKeoFromKeoBtn = TakeOverBtn;
    QPushButton *&SendToKeoBtn = CreateInBdoBtn;
    TSyncCardGrid *&KeoGrid = LocalGrid;
    TSyncCardGrid *&BdoKeoGrid = BdoGrid;

    // The BDO cards the screen shows and works on: the cached mirrors of the
    // company's cards whose number ends with the department's BDO number
    // (all of them when the department has none).
    TBdoKeoList BdoCards;

    void InitFrame() override;

    // The download of the department's cards with the mirrors shown again.
    TActionResult DownloadCards();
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
    QString TitleText() const override;
};

// The KEO list's "Synchronizacja listy KEO": the screen opened over the list
// with the list's refill as its callback. A department not linked to BDO is
// refused with the message; nullptr then.
TSynchronizeKeoWithBdoFrame *OpenKeoCardSynchronization(std::function<void()> onSynchronized);
