#pragma once

#include "BeanListUnit.h"
#include "BeansPackaging.h"
#include "PackRateTexts.h"

#include <functional>
#include <vector>

class QTabBar;

// What the card list hands the type chooser: the materials already used on
// the page, the refusal for them and where the chosen one goes.
struct TPackTypeChoice
{
    std::vector<int> usedTypes;
    QString refusal;
    std::function<void(const TPackCardTypePtr &)> onChosen;
};
TPackTypeChoice &PackTypeChoice();

// The text of a card kind 0..3 (the list's pages, the card's "Typ:").
const QString &PackCardKindText(int kind);

// The card the card editor (frame 86) shows.
TPackCardPtr &PackCardInEditor();

// The last year in which packaging cards are kept.
constexpr int kLastPackCardYear = 2022;

// Frame 22, "Ewidencja opakowań": the packaging cards of the department and
// year, one page a card kind, with the rate and levels that apply to them.
class TPackCardListFrame : public TBeanListFrameOf<TPackCard>
{
public:
    TPackCardListFrame();

    QTabBar *Pager = nullptr;
    QPushButton *ExportAllBtn = nullptr;

    void InitFrame() override;
    void InitColumns() override;
    void FetchBeans() override;
    void PlaceButtons() override;
    bool HasFilterRow() override { return false; }
    void CustomAdd() override;
    void EditBeanBtnClick() override;
    QString GetListMessage(int kind) override;
    // The card kind of the active page.
    int PageKind() const;

private:
    // The rate and levels of a card of the page.
    TPackRateTexts RateTexts(const TPackCard &card) const;
    void CardTypeChosen(const TPackCardTypePtr &type);

    TPackSettingsPtr m_settings;
    TPackCardTypeList m_types;
};

// Child frame 85, "Opakowania": the packaging materials of the year, one of
// which a new card takes.
class TPackTypeChoiseFrame : public TBeanListFrameOf<TPackCardType>
{
public:
    TPackTypeChoiseFrame();

    QPushButton *ChooseBtn = nullptr;
    QPushButton *BackBtn = nullptr;

    void InitFrame() override;
    void InitColumns() override;
    void FetchBeans() override;
    void PlaceButtons() override;
    bool HasFilterRow() override { return false; }
    void BeanGridDblClickCell(int row, int column) override;
    // "Wybierz": the focused material, unless the page has a card of it.
    void ChooseBtnClick();
};
