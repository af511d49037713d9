#pragma once

// Panel 390 with its pages: the BDO KEOK cards (119), the collection cards
// (62) and the PSZOK cards (218) of the current department and period. A
// list makes a card through the waste-code chooser, opens it in panel 107,
// deletes it with its entries, prints all, copies the cards of another year;
// the PSZOK list also moves its cards' entries onto the matching KEOK cards.

#include "KeoListUnit.h"
#include "PageMenuFrameUnit.h"

class TCommunalKeoListFrame : public TKeoListFrame
{
public:
    // communalKeoType 0: collection cards, 1: PSZOK cards.
    explicit TCommunalKeoListFrame(int communalKeoType = 0, QWidget *parent = nullptr);

    void InitColumns() override;
    void FetchBeans() override;
    void BeforeLoad() override;
    void AddBeanBtnClick() override;

    // The chooser's answer: an unsaved card of the chosen code in panel 107.
    void AddCommunalCardForChosenCode();

protected:
    int CardListKind() const override;
    void OpenCardEditor(const TKeoPtr &card) override;
    void ReadCardsToCarryOver(const TPeriod &source, TKeoList &cards) override;
    bool MayCarryOver(const TKeo &) override { return true; }
    void PrepareCarriedOverCard(TKeo &card, const TKeo &old) override;
    const int m_type;
};

class TPszokKeoListFrame : public TCommunalKeoListFrame
{
public:
    explicit TPszokKeoListFrame(QWidget *parent = nullptr);

    QPushButton *MergeKeokBtn = nullptr;

    void PlaceButtons() override;
    // "Przenieś na KEOK".
    void MergeKeokBtnClick();
};

class TCommunalKeoMenuFrame : public TPageMenuFrame
{
public:
    TCommunalKeoMenuFrame();

    void InitFrame() override;
    void ResetFrame() override;

protected:
    void MenuPagerChange(int index) override;

private:
    // The local lists are read once after each showing of the menu.
    bool m_loaded[3] = {};
};
