#pragma once

// Panel 462: the KEO cards of the current department and period in the
// years its cards are held in BDO. A card is opened in panel 464, made for a
// waste code, given its kinds of activity (in BDO too), copied into the
// next year, unlinked, deleted, verified, and its entries sent to BDO or
// taken back out of it; the BDO synchronisation screens open from here.

#include "BdoKeoCardListUnit.h"

class TBdoKeoListFrame : public TBdoKeoCardListFrame
{
public:
    explicit TBdoKeoListFrame(QWidget *parent = nullptr);

    QAction *MarkProducedMenu = nullptr;
    QAction *RemoveBdoDataMenu = nullptr;
    QPushButton *ChangeDateBtn = nullptr;

    void InitColumns() override;
    void ResetFrame() override;
    quint32 CheckBoxColumns() override;

    void AddCardForChosenCode() override;
    void UsudanezKEOwBDO1Click();
    void ChangeDateBtnClick();
    void MoveKeoToNextYearBtnClick() override;
    void SyncKeoElementsWithBdoClick() override;
    void SendKeoElementsToBdoClick() override;
    // The produced service entries of 2023 and 2024 without their commune.
    void OfferServiceCommuneRepair();

    // The copy of a card into the next year, the step of "Przenieś na kolejny rok".
    static TActionResult MoveCardToNextYear(const TKeo &card);
};
