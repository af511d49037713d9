#pragma once

// Panel 9: the KEO cards of the current department in the current period.
// A card is made through the waste-code chooser and opened in the card
// editor (panel 89); a card is deleted with its entries; all cards are
// printed or saved as PDF files (panel 98); the card headers of another
// period are copied into this one (panel 349).

#include "BeanListUnit.h"

class QPushButton;

class TKeoListFrame : public TBeanListFrameOf<TKeo>
{
public:
    explicit TKeoListFrame(QWidget *parent = nullptr);

    QPushButton *PrintAllKeoBtn = nullptr;
    QPushButton *MoveKeoFromOtherPeriodBtn = nullptr;
    // The new card, between the choice of its waste code and the editor.
    TKeoPtr NewCard;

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
    void PrintAllKeoBtnClick();
    void MoveKeoFromOtherPeriodBtnClick();

    // The chooser's answer: a card of the chosen code, opened in the editor.
    void AddCardForChosenCode();
    // After the period was chosen in panel 349: the cards of that period
    // that this one lacks are made here (headers only).
    void CopyFromPeriod();

protected:
    // What the communal lists change: the cached list of their cards, the
    // editor panel, the cards of another period they carry over.
    virtual int CardListKind() const;
    virtual void OpenCardEditor(const TKeoPtr &card);
    virtual void ReadCardsToCarryOver(const TPeriod &source, TKeoList &cards);
    // Nil skips the card (the permits refuse a card without a decision).
    virtual bool MayCarryOver(const TKeo &card);
    virtual void PrepareCarriedOverCard(TKeo &card, const TKeo &old);
};

// The code chosen in the waste-code chooser made into a new card of the
// current department and period, its content loaded (with its entries when
// asked); `pending` is the card the list made before the choice. Nil for a
// chapter or group (the chooser stays) and after the permits' refusal, which
// the user is shown.
TKeoPtr NewCardOfChosenCode(TKeoPtr &pending, bool withEntries);
// The same for a communal card of the kind (1 collection, 2 PSZOK...): a code
// that is no communal waste is refused with the chooser's message instead.
TKeoPtr NewCommunalCardOfChosenCode(TKeoPtr &pending, int communalType);

// What the register card lists share: their messages (0 nothing selected,
// 1 the delete question naming the card, 2 deleted) and the balloon of the
// waste-code column (the code, its description for the card's period).
QString RegisterCardListMessage(int kind, const QString &number);
QStringList CardCodeBalloonTitles(const TWasteCode *code);
QStringList CardCodeBalloonTexts(const TWasteCode *code, const TPeriod *period);
