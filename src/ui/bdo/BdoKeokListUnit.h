#pragma once

// Panel 119: the communal waste record cards (KEOK) of the current
// department and period held in BDO, one per waste code and commune. A card
// is opened in panel 469 or made for a communal waste code, given its kinds
// of activity (in BDO too), copied into the next year, unlinked, deleted,
// cleaned of the entries that break the KEOK rules, verified, and its
// entries sent to BDO or downloaded; the card synchronisation opens from here.

#include "ActionResultUnit.h"
#include "BeanListUnit.h"

class QAction;
class QPushButton;
class TBaseProgressFrame;

class TBdoKeokListFrame : public TBeanListFrameOf<TKeo>
{
public:
    explicit TBdoKeokListFrame(QWidget *parent = nullptr);

    QAction *MarkReceivedMenu = nullptr;
    QAction *MarkCollectMenu = nullptr;
    QAction *MarkRecyclingMenu = nullptr;
    QAction *MarkDisposalMenu = nullptr;
    QAction *DeleteAllLocalMenu = nullptr;
    QAction *DeleteWrongEntryMenu = nullptr;
    QAction *DeleteBdoSyncMenu = nullptr;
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
    // The chooser's answer: a card of the chosen communal code in the card screen.
    void AddCardForChosenCode();
    // "Ustaw odbiór" ... "Ustaw unieszkodliwianie": 0 communal collection,
    // 1 collect, 2 recycle, 3 dispose.
    void MarkActivityClick(int activity);
    void DeleteAllLocalClick();
    void DeleteWrongEntryClick();
    void DeleteBdoSyncClick();
    void VerifyBtnClick();
    void MoveKeoToNextYearBtnClick();
    void SyncKeoListWithBdoClick();
    void SyncKeoElementsWithBdoClick();
    void SendKeoElementsToBdoClick();

    // The ticked cards, in list order.
    TKeoList TickedCards() const;
    // The steps of the bulk runs, one card each.
    static TActionResult CopyKeokToNextPeriod(const TKeo &card);
    static TActionResult DeleteWrongEntries(const TKeo &card);
    static TActionResult SendCardEntries(const TKeo &card);
    // The period of that year in the program's periods; nil when there is none.
    static TPeriodPtr FindPeriodByYear(int year);

private:
    TBaseProgressFrame *OpenProgress(const QString &header, const TKeoList &cards);
};
