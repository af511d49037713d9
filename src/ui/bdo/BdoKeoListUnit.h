#pragma once

// Panel 462: the KEO cards of the current department and period in the
// years its cards are held in BDO. A card is opened in panel 464, made for a
// waste code, given its kinds of activity (in BDO too), copied into the
// next year, unlinked, deleted, verified, and its entries sent to BDO or
// taken back out of it; the BDO synchronisation screens open from here.

#include "ActionResultUnit.h"
#include "BeanListUnit.h"

class QAction;
class QPushButton;
class TBaseProgressFrame;

class TBdoKeoListFrame : public TBeanListFrameOf<TKeo>
{
public:
    explicit TBdoKeoListFrame(QWidget *parent = nullptr);

    QAction *MarkProducedMenu = nullptr;
    QAction *MarkCollectMenu = nullptr;
    QAction *MarkRecyclingMenu = nullptr;
    QAction *MarkDisposalMenu = nullptr;
    QAction *DeleteAllLocalMenu = nullptr;
    QAction *DeleteBdoSyncMenu = nullptr;
    QAction *RemoveBdoDataMenu = nullptr;
    QPushButton *ChangeDateBtn = nullptr;
    QPushButton *VerifyBtn = nullptr;
    QPushButton *MoveKeoToNextYearBtn = nullptr;
    QPushButton *SynchronizeBtn = nullptr;
    QAction *SyncKeoListMenu = nullptr;
    QAction *SyncKeoElementsMenu = nullptr;
    QAction *SendKeoElementsMenu = nullptr;
    // The new card, between the choice of its waste code and the card screen.
    TKeoPtr NewCard;

    void InitFrame() override;
    void InitColumns() override;
    void ResetFrame() override;
    void FetchBeans() override;
    QString GetListMessage(int kind) override;
    quint32 CheckBoxColumns() override;
    void PlaceButtons() override;

    void AddBeanBtnClick() override;
    void EditBeanBtnClick() override;
    void DeleteBeanBtnClick() override;
    // The chooser's answer: a card of the chosen code in the card screen.
    void AddCardForChosenCode();
    // "Ustaw wytwarzanie" ... "Ustaw unieszkodliwianie": 0 produce, 1 collect,
    // 2 recycle, 3 dispose.
    void MarkActivityClick(int activity);
    void DeleteAllLocalClick();
    void DeleteBdoSyncClick();
    void UsudanezKEOwBDO1Click();
    void ChangeDateBtnClick();
    void VerifyBtnClick();
    void MoveKeoToNextYearBtnClick();
    void SyncKeoListWithBdoClick();
    void SyncKeoElementsWithBdoClick();
    void SendKeoElementsToBdoClick();
    // The produced service entries of 2023 and 2024 without their commune.
    void OfferServiceCommuneRepair();

    // The ticked cards, in list order.
    TKeoList TickedCards() const;
    // The copy of a card into the next year, the step of "Przenieś na kolejny rok".
    static TActionResult MoveCardToNextYear(const TKeo &card);

private:
    TBaseProgressFrame *OpenProgress(const QString &header, const TBeanList &beans);
};
