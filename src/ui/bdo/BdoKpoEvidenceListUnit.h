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
// account for the card's final mass. "OK (dekl.)" (recorded with the declared
// mass) counts only where `declaredCounts` (KPO cards, KPOK transfer cards).
QString TransferCardRecordStatus(const TBdoKpoBase &card, double recorded, bool declaredCounts);
QString KpoRecordStatus(const TBdoKpo &card);
// A recorded mass as a percentage of the card's final mass, no decimals;
// "-" for a cancelled card with nothing recorded and for a final mass of 0.
QString KpoRecordedPercentText(const TBdoKpoBase &card, double recorded);
// Masses equal within the register's tolerance (0.00001 Mg).
bool SameKpoMass(double a, double b);
// The registers' date columns: the transport date (the planned one before
// it is set) and the acceptance date ("-" before it is set).
template <typename T> TColumnConfig TransportDateColumn();
template <typename T> TColumnConfig AcceptedDateColumn();
// The last KEZSEiE card of the department with the transfer card's waste code.
TKezseiePtr LastKezCardOfCode(const TBdoKpoBase &card);
// The equipment entry that takes the place of a received KEO entry of the
// transfer card on `kez` in `group`, of kind `type`; a receiver's record is
// collected by BDO's way `collectedType`. The caller links the record with
// its transfer card.
TNewKezZseieElementPtr KezEntryReplacingKeoEntry(const TBdoKpoBase &card, const TNewKeoElement &keo,
                                                 const TKezseiePtr &kez, const TZseiePtr &group, int type,
                                                 int collectedType);
// Received KEO entries moved onto the KEZSEiE card `kez`, one by one: each
// KEO entry is removed (in BDO when BDO holds it) and only then its
// replacement (`build`) stored and sent, so the mass never stands on both
// cards. A failure names the transfer card by `number`.
TActionResult MoveKeoEntriesToKez(const TNewKeoElementList &entries, const TKezseiePtr &kez, const QString &number,
                                  const std::function<TNewKezZseieElementPtr(const TNewKeoElement &)> &build);

// What the KPO and KPOK register lists add alike to their role list: the
// filter kinds of their columns, the column of action buttons, a grid no
// wider than the place beside the buttons, "Usuń" that only opens its menu,
// the ticked cards.
template <typename Base> class TBdoRegisterListFrameOf : public Base
{
public:
    using CardPtr = typename Base::CardPtr;

    // What both lists have, by the same names.
    QPushButton *MoveZseieFromKeoToKezBtn = nullptr;
    QPushButton *ExcellExportBtn = nullptr;
    QAction *MarkContractCommuneMenu = nullptr;
    QAction *ClearContractCompanyMenu = nullptr;
    QAction *DeleteAllLocal = nullptr;
    QAction *DeleteDuplicatedKpo = nullptr;
    QAction *DeleteEvidenceMenuItem = nullptr;

    int FilterEditorType(int column) override;
    TGridEditLink *FilterEditLink(int column) override;
    int GridWidth() override;
    // Opened as a child, the frame is made wide enough for its button column.
    void AdjustWidth() override;
    void DeleteBeanBtnClick() override;
    bool CanAdd() override { return false; }

    // The ticked cards, in list order.
    std::vector<CardPtr> TickedCards() const;

protected:
    // The buttons one under another, the hidden ones left out, their
    // drop-down arrows kept at their ends.
    void PlaceButtonColumn(std::initializer_list<QPushButton *> buttons);
    // A button of that column and an item of a button's menu, each run as a
    // button handler.
    QPushButton *ColumnButton(const QString &caption, std::function<void()> click);
    QAction *MenuItem(QMenu *menu, const QString &caption, std::function<void()> run);
    // The ticked cards through `step` in a progress run that goes on past a
    // failure; `none` is shown when none is ticked. `before` runs once there
    // are cards, `after` when the progress closes (each when set).
    void RunTickedSteps(const QString &none, const QString &header, std::function<bool(const CardPtr &)> step,
                        std::function<void()> after);
    void RunTickedResultSteps(const QString &none, const QString &header,
                              std::function<TActionResult(const CardPtr &)> step, std::function<void()> before);
    // "Export": the rows as shown, without the selection column, into the
    // file chosen (`xlsx` offered; `kind` heads the sheet, `xls` the old form).
    void ExportShownRows(const QString &kind, const QString &xlsx, const QString &xls);

    // The filter kind of each column (TBdoListFilter).
    std::vector<int> m_filters;
    // The menu "Usuń" opens.
    QMenu *m_deleteMenu = nullptr;

private:
    // The progress panel over the ticked cards, `before` run first; none
    // ticked: `none` shown and nullptr.
    TBaseProgressFrame *OpenTickedProgress(const QString &none, const QString &header,
                                           const std::function<void()> &before);
};

extern template class TBdoRegisterListFrameOf<TBdoKpoRoleListFrame>;
extern template class TBdoRegisterListFrameOf<TBdoKpokRoleModeListFrame>;

class TBdoKpoEvidenceListFrame : public TBdoRegisterListFrameOf<TBdoKpoRoleListFrame>
{
public:
    TBdoKpoEvidenceListFrame();

    QPushButton *KpoGivenBtn = nullptr;
    QPushButton *KpoProducedBtn = nullptr;
    QPushButton *KpoReceivedBtn = nullptr;
    QMenu *EditMenu = nullptr;
    QMenu *DeleteMenu = nullptr;
    QAction *DeleteDuplicatedProduced = nullptr;

    void InitFrame() override;
    void ResetFrame() override;
    void RoleChanged() override;
    void InitColumns() override;
    void FetchBeans() override;
    quint32 CheckBoxColumns() override;
    void PlaceButtons() override;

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
    void ReloadKeepingMonth();
};

// A register menu: pages of register lists over one month, chosen in the
// combo and read by "Wczytaj"; another month or page empties the list until
// "Wczytaj" again.
class TBdoRegisterMenuFrame : public TBaseFrame
{
public:
    explicit TBdoRegisterMenuFrame(const QStringList &pages);

    QTabWidget *MenuPager = nullptr;
    QComboBox *FMonth = nullptr;
    QPushButton *LoadDataBtn = nullptr;
    // -1 nothing loaded, 0 the whole period, 1 to 12 a month.
    int Month = -1;

    void InitFrame() override;
    void ResetFrame() override;
    void AdjustWidth() override;
    void AdjustHeight() override;

    // The list of the active page, made on first use and given the month.
    TBeanListFrame *PageList();
    void LoadDataBtnClick();
    void MenuPagerChange();
    void FMonthItemSelectionChanged(int index);

protected:
    // A new list for the page, its role (and mode) set; nullptr when it cannot be made.
    virtual TBeanListFrame *MakeList(int page) = 0;
    virtual void SetListMonth(TBeanListFrame &list, int month) = 0;
    // The department's cards in the period (the start month follows from it).
    virtual int CountCards() = 0;

private:
    // Month -1, the button in its attention style, the active list emptied.
    void ForgetLoad();
    std::vector<TBeanListFrame *> m_lists;
    std::vector<QWidget *> m_pages;
    bool m_ready = false;
};

class TBdoKpoEvidenceMenuFrame : public TBdoRegisterMenuFrame
{
public:
    TBdoKpoEvidenceMenuFrame();
    // The list of the active page (role 0 "Przekazanie", 2 "Przyjęcie").
    TBdoKpoEvidenceListFrame *ActiveList();

protected:
    TBeanListFrame *MakeList(int page) override;
    void SetListMonth(TBeanListFrame &list, int month) override;
    int CountCards() override;
};
