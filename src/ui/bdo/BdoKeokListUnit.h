#pragma once

// Panel 119: the communal waste record cards (KEOK) of the current
// department and period held in BDO, one per waste code and commune. A card
// is opened in panel 469 or made for a communal waste code, given its kinds
// of activity (in BDO too), copied into the next year, unlinked, deleted,
// cleaned of the entries that break the KEOK rules, verified, and its
// entries sent to BDO or downloaded; the card synchronisation opens from here.

#include "BdoKeoCardListUnit.h"

class TBdoKeokListFrame : public TBdoKeoCardListFrame
{
public:
    explicit TBdoKeokListFrame(QWidget *parent = nullptr);

    QAction *MarkReceivedMenu = nullptr;
    QAction *DeleteWrongEntryMenu = nullptr;

    void InitColumns() override;
    quint32 CheckBoxColumns() override;

    // The chooser's answer: a card of the chosen communal code in the card screen.
    void AddCardForChosenCode() override;
    void DeleteWrongEntryClick();
    void MoveKeoToNextYearBtnClick() override;
    void SyncKeoElementsWithBdoClick() override;
    void SendKeoElementsToBdoClick() override;

    // The steps of the bulk runs, one card each.
    static TActionResult CopyKeokToNextPeriod(const TKeo &card);
    static TActionResult DeleteWrongEntries(const TKeo &card);
    // The period of that year in the program's periods; nil when there is none.
    static TPeriodPtr FindPeriodByYear(int year);
};
