#pragma once

// Panel 277: the KEZSEiE cards (waste electrical and electronic equipment)
// of the current department in a period before 2020. A card is made through
// the waste-code chooser for an equipment code (one a code unless
// "MultiKeo"), opened in the card editor (panel 208), deleted with what hangs
// on its entries, and the cards of another period are copied into this one.

#include "BeanListUnit.h"

class QPushButton;

class TKezseieListFrame : public TBeanListFrameOf<TKezseie>
{
public:
    explicit TKezseieListFrame(QWidget *parent = nullptr);

    QPushButton *MoveKezseieFromOtherPeriodBtn = nullptr;
    // The new card, between the choice of its waste code and the editor.
    TKezseiePtr NewCard;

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
    void MoveKezseieFromOtherPeriodBtnClick();

    // The chooser's answer: a card of the chosen equipment code, opened in the editor.
    void CreateCardForCode();
    // After the period was chosen in panel 349: the cards of that period
    // whose codes this one lacks are made here (headers only).
    void CopyFromPeriod();
};
