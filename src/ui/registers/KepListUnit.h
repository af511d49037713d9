#pragma once

// Panel 226: the vehicle register cards (KEP) of the current department in
// the current period. A card is made through the waste-code chooser (one a
// code unless "MultiKeo"), opened in the card editor (panel 101), deleted
// when empty, and the cards of another period are copied into this one.

#include "BeanListUnit.h"

class QPushButton;

class TKepListFrame : public TBeanListFrameOf<TKep>
{
public:
    explicit TKepListFrame(QWidget *parent = nullptr);

    QPushButton *MoveKepFromOtherPeriodBtn = nullptr;
    // The new card, between the choice of its waste code and the editor.
    TKepPtr NewCard;

    void InitFrame() override;
    void InitColumns() override;
    void FetchBeans() override;
    void BeforeLoad() override;
    quint32 BalloonColumns() override { return 1u << 2; }
    QStringList GetBalloonTitles(const TBean &bean) override;
    QStringList GetBalloonTexts(const TBean &bean) override;
    QString GetListMessage(int kind) override;
    void PlaceButtons() override;

    void AddBeanBtnClick() override;
    void EditBeanBtnClick() override;
    void DeleteBeanBtnClick() override;
    void MoveKepFromOtherPeriodBtnClick();

    // The chooser's answer: a card of the chosen code, opened in the editor.
    void AddCardForChosenCode();
    // After the period was chosen in panel 349: the cards of that period
    // whose codes this one lacks are made here (headers only).
    void CopyFromPeriod();
};
