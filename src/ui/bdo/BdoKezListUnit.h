#pragma once

// Panel 524: the KEZSEiE cards (waste electrical and electronic equipment)
// of the current department and period in the years their cards are held in
// BDO. A card is opened in panel 526 or made for a waste code of the
// equipment's catalogue; "Powiąż z BDO..." pairs the local cards with the
// department's cards in BDO (panel 525).

#include "BeanListUnit.h"

class QPushButton;

class TBdoKezListFrame : public TBeanListFrameOf<TKezseie>
{
public:
    explicit TBdoKezListFrame(QWidget *parent = nullptr);

    QPushButton *RefreshBdoKeoBtn = nullptr;
    // The new card, between the choice of its waste code and the card screen.
    TKezseiePtr NewCard;

    void InitFrame() override;
    void InitColumns() override;
    void FetchBeans() override;
    QString GetListMessage(int kind) override;
    quint32 CheckBoxColumns() override;
    void PlaceButtons() override;

    void AddBeanBtnClick() override;
    void EditBeanBtnClick() override;
    // The chooser's answer: a card of the chosen code in the card screen.
    void AddCardForChosenCode();
    // "Powiąż z BDO...": the card synchronisation over the list.
    void RefreshBdoKeoBtnClick();
};
