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
    // "Pobierz KEO z BDO": the download in the progress panel.
    void SynchronizeBtnClick() override;
    // "Powiąż KEO": the chosen local cards linked with the chosen BDO cards
    // of their waste code, ex cards only as the first pair.
    void ConnectBtnClick() override;
    // "Utwórz z KPO": a local card for each waste code of the department's
    // transfer cards that has none.
    void FromTransferClick() override;
    // "«": each chosen free BDO card takes one unlinked local card of its
    // code, else a new local card is made for it.
    void TakeOverClick() override;
    // "»": the chosen unlinked local cards created in BDO.
    void CreateInBdoClick() override;
    void UncheckCards() override;
    // The mirrors read again, the department's listed, a BDO card marked
    // connected to which no local card links shown free (in memory only).
    void ReloadBdoCards() override;
    QString TitleText() const override;
};

// The KEO list's "Synchronizacja listy KEO": the screen opened over the list
// with the list's refill as its callback. A department not linked to BDO is
// refused with the message; nullptr then.
TSynchronizeKeoWithBdoFrame *OpenKeoCardSynchronization(std::function<void()> onSynchronized);
