#pragma once

// What the KEO (462) and KEOK (119) card lists share: the activity menu,
// "Usuń zaznaczone" and "Usuń powiązanie z BDO", "Weryfikacja", "Przenieś na
// kolejny rok" and "Synchronizuj z BDO", the opening of a card, and the
// bulk runs over the ticked cards in the progress panel. `Communal` tells
// the KEOK list (its cached cards, card screen, texts and BDO cards) apart.

#include "ActionResultUnit.h"
#include "BeanListUnit.h"

#include <QList>

class QAction;
class QMenu;
class QPushButton;
class TBaseProgressFrame;

// A yes/no column of the card lists, filtered with the yes/no editor.
TColumnConfig KeoCardYesNoColumn(const QString &caption, std::function<bool(const TKeo &)> flag);

class TBdoKeoCardListFrame : public TBeanListFrameOf<TKeo>
{
public:
    TBdoKeoCardListFrame(bool communal, QWidget *parent);

    const bool Communal;
    QAction *MarkCollectMenu = nullptr;
    QAction *MarkRecyclingMenu = nullptr;
    QAction *MarkDisposalMenu = nullptr;
    QAction *DeleteAllLocalMenu = nullptr;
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
    void ResetFrame() override;
    void FetchBeans() override;
    QString GetListMessage(int kind) override;
    void PlaceButtons() override;

    void AddBeanBtnClick() override;
    void EditBeanBtnClick() override;
    void DeleteBeanBtnClick() override;
    // The chooser's answer: a card of the chosen code in the card screen.
    virtual void AddCardForChosenCode() = 0;
    // The activity menu: 0 produce (KEOK: communal collection), 1 collect,
    // 2 recycle, 3 dispose.
    void MarkActivityClick(int activity);
    void DeleteAllLocalClick();
    void DeleteBdoSyncClick();
    void VerifyBtnClick();
    virtual void MoveKeoToNextYearBtnClick() = 0;
    void SyncKeoListWithBdoClick();
    virtual void SyncKeoElementsWithBdoClick() = 0;
    virtual void SendKeoElementsToBdoClick() = 0;

    // The ticked cards, in list order.
    TKeoList TickedCards() const;

protected:
    // The first item of the activity menu ("Ustaw wytwarzanie", "Ustaw odbiór").
    QAction *MarkFirstActivityMenu = nullptr;
    QMenu *RemoveMenu = nullptr;
    // The buttons under "Usuń", in their order.
    QList<QPushButton *> OwnButtons;

    QAction *AddMenuAction(QMenu *menu, const QString &caption, std::function<void()> handler);
    QPushButton *NewButton(const QString &caption, std::function<void()> handler);
    // "KEO" or "KEOK".
    QString KindName() const;
    TBaseProgressFrame *OpenProgress(const QString &header, const TKeoList &cards);
    // The step over each ticked card in the progress panel; nothing ticked
    // is told with `noneTicked`. The grid is filled again after the panel
    // closes when `refill`.
    void RunOnTickedCards(const QString &noneTicked, const QString &header,
                          std::function<TActionResult(const TKeoPtr &)> step, bool continueOnError, bool refill = true);
    // "Należy zaznaczyć KEO na liście" / "KEOK".
    QString NoTickedCardText() const;
    // The copy of a card into the next period found for it, stored: the
    // period's name in its number changed; "Przeniesiono ... jako ...".
    static TActionResult CopyCardIntoPeriod(const TKeo &card, const TPeriodPtr &next, const QString &kind);
};

// A failed step with the message.
TActionResult KeoCardFailure(const QString &message);
