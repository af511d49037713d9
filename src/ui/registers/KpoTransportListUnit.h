#pragma once

// Panel 14, "Transport odpadów": the department's own transfer cards as the
// carrier (kpo_type 2) of the period. "Dodaj" starts a card from a waste
// code (panel 103), "Usuń" deletes one, "Drukuj wszystkie..." opens panel
// 104, where the ticked cards are printed or saved each as a PDF file.

#include "BeanListUnit.h"

class QPushButton;

// The columns both lists show of a card.
class TKpoTransportListBase : public TBeanListFrameOf<TKpo>
{
public:
    using TBeanListFrameOf<TKpo>::TBeanListFrameOf;

    quint32 BalloonColumns() override { return (1u << 3) | (1u << 5) | (1u << 6); }
    QStringList GetBalloonTitles(const TBean &bean) override;
    QStringList GetBalloonTexts(const TBean &bean) override;

protected:
    // "Lp.", "Data", "Numer", "Kod odpadu" (of that width), "Masa" (caption
    // and width), "Kontrah. od", "Kontrah. do".
    void SetCardColumns(int codeWidth, const QString &massCaption, int massWidth);
};

class TKpoTransportListFrame : public TKpoTransportListBase
{
public:
    explicit TKpoTransportListFrame(QWidget *parent = nullptr);

    QPushButton *KpoPrintAllBtn = nullptr;

    void InitColumns() override;
    void FetchBeans() override;
    void PlaceButtons() override;
    QString GetListMessage(int kind) override;
    void AddBeanBtnClick() override;
    void AfterAdd() override;
    void KpoPrintAllBtnClick();

    // The waste-code chooser's answer: a new card of the code in panel 103.
    void NewCardForCode();
};
