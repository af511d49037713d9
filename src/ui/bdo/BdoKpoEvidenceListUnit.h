#pragma once

// The KPO register (menu 527 with its pages "Przekazanie" and "Przyjęcie",
// list 483 on each): the finished transfer cards of the role with the mass
// register entries already account for, their record status, and the
// actions that put them onto register cards, mark them for a DPO/DPR, move
// their ZSEiE entries from KEO to KEZSEiE cards and clean their entries up.

#include "ActionResultUnit.h"
#include "BdoCardListUnit.h"

#include <array>

class QAction;
class QComboBox;
class QMenu;
class QTabWidget;

// "OK", "OK (dekl.)", "Do korekty" or "Brak": how far the register entries
// account for the card's final mass.
QString KpoRecordStatus(const TBdoKpo &card);
// A recorded mass as a percentage of the card's final mass, no decimals;
// "-" for a cancelled card with nothing recorded and for a final mass of 0.
QString KpoRecordedPercentText(const TBdoKpo &card, double recorded);
// Masses equal within the register's tolerance (0.00001 Mg).
bool SameKpoMass(double a, double b);

class TBdoKpoEvidenceListFrame : public TBdoKpoRoleListFrame
{
public:
    TBdoKpoEvidenceListFrame();

    QPushButton *KpoGivenBtn = nullptr;
    QPushButton *KpoProducedBtn = nullptr;
    QPushButton *KpoReceivedBtn = nullptr;
    QPushButton *MoveZseieFromKeoToKezBtn = nullptr;
    QPushButton *ExcellExportBtn = nullptr;
    QMenu *EditMenu = nullptr;
    QAction *MarkContractCommuneMenu = nullptr;
    QAction *ClearContractCompanyMenu = nullptr;
    QMenu *DeleteMenu = nullptr;
    QAction *DeleteAllLocal = nullptr;
    QAction *DeleteDuplicatedKpo = nullptr;
    QAction *DeleteDuplicatedProduced = nullptr;
    QAction *DeleteEvidenceMenuItem = nullptr;

    void InitFrame() override;
    void ResetFrame() override;
    void RoleChanged() override;
    void InitColumns() override;
    void FetchBeans() override;
    quint32 CheckBoxColumns() override;
    int FilterEditorType(int column) override;
    TGridEditLink *FilterEditLink(int column) override;
    void PlaceButtons() override;
    int GridWidth() override;
    bool CanAdd() override { return false; }
    void DeleteBeanBtnClick() override;

    // The ticked cards, in list order.
    TBdoKpoList TickedCards() const;
    // False (with the refusal shown) when the ticked cards may not be put on
    // KEO cards: none ticked, or one already recorded; for "Wytwórz na KEO"
    // also when the user declines a mix of service and other cards.
    bool CheckCardsWithoutEntries(const TBdoKpoList &cards);
    bool CheckCardsForProduced(const TBdoKpoList &cards);

    void KpoGivenBtnClick();
    void KpoReceivedBtnClick();
    void KpoProducedBtnClick();
    void MoveZseieFromKeoToKezBtnClick();
    void MarkContractCommuneMenuClick();
    void ClearContractCompanyMenuClick();
    void DeleteAllLocalClick();
    void DeleteDuplicatedKpoClick();
    void DeleteDuplicatedProducedClick();
    void DeleteEvidenceMenuItemClick();
    void ExcellExportBtnClick();

    // The steps of the bulk runs, one card each.
    static bool MarkIssueDprStep(const TBdoKpoPtr &card, bool issue);
    // The card's received KEO entries of a ZSEiE group moved onto the last
    // KEZSEiE card of its waste code: that card is found first (none: nothing
    // is removed), then each KEO entry is removed and only then its
    // replacement created and sent; a failed creation names the card.
    static TActionResult MoveZseieEntriesStep(const TBdoKpoPtr &card);
    static bool DeleteEntriesStep(const TBdoKpoPtr &card);

private:
    void OpenPutFrame(int frame, const TBdoKpoList &cards, bool reload);
    TBaseProgressFrame *OpenProgress(const QString &header, const TBdoKpoList &cards);
    void ReloadKeepingMonth();
    std::vector<int> m_filters;
};

class TBdoKpoEvidenceMenuFrame : public TBaseFrame
{
public:
    TBdoKpoEvidenceMenuFrame();

    QTabWidget *MenuPager = nullptr;
    QComboBox *FMonth = nullptr;
    QPushButton *LoadDataBtn = nullptr;
    // -1 nothing loaded, 0 the whole period, 1 to 12 a month.
    int Month = -1;

    void InitFrame() override;
    void ResetFrame() override;
    void AdjustWidth() override;
    void AdjustHeight() override;

    // The list of the active page (role 0 "Przekazanie", 2 "Przyjęcie"),
    // made on first use and given the month.
    TBdoKpoEvidenceListFrame *ActiveList();
    void LoadDataBtnClick();
    void MenuPagerChange();
    void FMonthItemSelectionChanged(int index);

private:
    // Month -1, the button in its attention style, the active list emptied.
    void ForgetLoad();
    std::array<TBdoKpoEvidenceListFrame *, 2> m_lists{};
    std::array<QWidget *, 2> m_pages{};
    bool m_ready = false;
};
