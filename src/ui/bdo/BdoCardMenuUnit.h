#pragma once

// The KPO screen (frame 436) and the KPOK screen (frame 437): a page per
// card status, each with its list of the role (and for KPOK the mode) chosen
// above the pages and of the chosen month, "Pobierz z BDO..." and the offer
// to fetch the communes cards were stored without.

#include "BaseFrameUnit.h"

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TBeanListFrame;

class TBdoCardMenuFrame : public TBaseFrame
{
public:
    TBdoCardMenuFrame();

    QTabWidget *MenuPager = nullptr;
    QComboBox *FRole = nullptr;
    QComboBox *FMode = nullptr;
    QComboBox *FMonth = nullptr;
    QPushButton *RefreshBdoKpoBtn = nullptr;

    int ChosenRole = 0;
    int ChosenMode = 0;
    int ChosenMonth = 0;

    void InitFrame() override;
    void ResetFrame() override;
    void AdjustWidth() override;
    void AdjustHeight() override;

    // The active page's list for the chosen role (and mode), made on first
    // use and given the month; nullptr for a page without a list.
    TBeanListFrame *CurrentList();
    // The current list shown and loaded again.
    void ReloadActiveList();
    // "Planowane" only for the sender, "Zatwierdzone" not for the receiver;
    // a hidden active page gives way to "Potwierdzenie wygenerowane".
    void UpdateRoleTabs();
    void MenuPagerChange();
    void FRoleItemSelectionChanged(int index);
    void FModeItemSelectionChanged(int index);
    void FMonthItemSelectionChanged(int index);
    void RefreshBdoKpoBtnClick();
    virtual void OfferMissingCommunes() = 0;

protected:
    struct TPage
    {
        QString Caption;
        int Frame = 0;
        QWidget *Page = nullptr;
        // One list per role and mode (role + 3 * mode).
        std::array<TBeanListFrame *, 6> Lists{};
    };
    std::vector<TPage> Pages;
    QList<TBeanListFrame *> CreatedLists;

    virtual std::vector<std::pair<QString, int>> PageFrames() const = 0;
    // Cards of the current department in the period: more than 5 000 start
    // the menu on the current month.
    virtual int CountCards() = 0;
    virtual bool HasModes() const = 0;
    // SetRole (and SetMode) of a new list.
    virtual void ConfigureList(TBeanListFrame &list) = 0;
    virtual void SetListMonth(TBeanListFrame &list) = 0;
    virtual void OpenDownload() = 0;

private:
    TBeanListFrame *CreateList(TPage &page);
    bool m_ready = false;
    QLabel *m_modeLabel = nullptr;
    QLabel *m_monthLabel = nullptr;
};

class TBdoKpoMenuFrame : public TBdoCardMenuFrame
{
public:
    void OfferMissingCommunes() override;

protected:
    std::vector<std::pair<QString, int>> PageFrames() const override;
    int CountCards() override;
    bool HasModes() const override { return false; }
    void ConfigureList(TBeanListFrame &list) override;
    void SetListMonth(TBeanListFrame &list) override;
    void OpenDownload() override;
};

class TBdoKpokMenuFrame : public TBdoCardMenuFrame
{
public:
    void OfferMissingCommunes() override;

protected:
    std::vector<std::pair<QString, int>> PageFrames() const override;
    int CountCards() override;
    bool HasModes() const override { return true; }
    void ConfigureList(TBeanListFrame &list) override;
    void SetListMonth(TBeanListFrame &list) override;
    void OpenDownload() override;
};

// The month a menu starts on: the whole period up to 5 000 cards, else the
// month of `today`.
int DefaultMenuMonth(int cardCount, const QDate &today);
