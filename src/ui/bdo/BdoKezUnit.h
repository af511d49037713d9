#pragma once

// Panel 526: one KEZSEiE card (waste electrical and electronic equipment) of
// the current department and period in the years its entries are exchanged
// with BDO. At the top the card's number, activities and opening stock of
// each equipment group with its save; below a pager of the equipment
// entries, the waste entries and the masses per equipment group; at the
// bottom the printouts, the export and the way back to the list.
//
// The class is written in two files: BdoKezUnit.cpp (card data, save, card
// actions, sizes) and BdoKezEntriesUnit.cpp (the grids, adding, editing and
// deleting entries, what the editors report back).

#include "BeanEditUnit.h"

#include <array>

class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TBeanGrid;

// The card the list shows on panel 526.
TKezseiePtr &CurrentKezseieCard();

// The columns of the equipment entries' grid.
enum TBdoKezCollectedColumn {
    bzcNumber,
    bzcDate,
    bzcReceived,
    bzcReceivedCard,
    bzcReceivedFromUser,
    bzcGiven,
    bzcGivenCard,
    bzcProcessed,
    bzcMethod,
    bzcReuse,
    bzcParts,
    bzcGroup,
    bzcKind,
    bzcCommune,
    bzcComment,
    bzcCreated,
    bzcModified,
    bzcBdo,
    bzcStatus,
    bzcUnused,
    bzcCollectedCount
};

// The columns of the waste entries' grid.
enum TBdoKezManagedColumn {
    bzmNumber,
    bzmDate,
    bzmWasteCode,
    bzmProduced,
    bzmGiven,
    bzmGivenCard,
    bzmGroup,
    bzmKind,
    bzmCreated,
    bzmModified,
    bzmBdo,
    bzmStatus,
    bzmUnused,
    bzmManagedCount
};

// The text of an equipment entry's type in column "Rodzaj", of a waste entry's.
QString BdoKezCollectedKindText(int type);
QString BdoKezManagedKindText(int type);
// The editor panel of an equipment entry's type; -1 for a type no editor opens.
int BdoKezEntryEditorFrame(int type);

class TBdoKezFrame : public TBeanEditFrame
{
public:
    explicit TBdoKezFrame(QWidget *parent = nullptr);
    ~TBdoKezFrame() override;

    // ---------------------------------------------------------------- header
    QFrame *HeaderPanel = nullptr;
    QFrame *SubPanel = nullptr;
    QLabel *LCaption = nullptr;
    QLabel *FCaption = nullptr;
    QLineEdit *FNumber = nullptr;
    QLabel *FCodeDescription = nullptr;
    QPushButton *SendWaitingToBdoBtn = nullptr;
    QAction *PobiezzBDO1 = nullptr;
    QPushButton *CollapseHeaderBtn = nullptr;
    QCheckBox *FBdoSynchronized = nullptr;
    QCheckBox *FIsEx = nullptr;
    QLineEdit *FExDescription = nullptr;
    QGroupBox *ActivityGroup = nullptr;
    QCheckBox *FProduce = nullptr;
    QCheckBox *FCollect = nullptr;
    QCheckBox *FRecycle = nullptr;
    QCheckBox *FDispose = nullptr;
    QTableWidget *ZseieGrid = nullptr;
    QPushButton *CancelKezseieBtn = nullptr;

    // ---------------------------------------------------------------- pages
    QTabWidget *KezseiePager = nullptr;
    TBeanGrid *KezseieCollectedListGrid = nullptr;
    TBeanGrid *KezseieManagedListGrid = nullptr;
    TBeanGrid *StatsGrid = nullptr;
    QWidget *ButtonPanel = nullptr;
    QPushButton *ReceivedZseieButton = nullptr;
    QPushButton *ManagedZseieButton = nullptr;
    QPushButton *ReuseZseieButton = nullptr;
    QPushButton *PartsZseieButton = nullptr;
    QPushButton *DeleteKeoElementBtn = nullptr;
    QWidget *StockPanel = nullptr;
    QLabel *FDepartmentStock = nullptr;
    QWidget *StatsFilterPanel = nullptr;
    QDateEdit *FDateFrom = nullptr;
    QDateEdit *FDateTo = nullptr;
    QPushButton *ApplyStatsFilterBtn = nullptr;

    // ---------------------------------------------------------------- bottom
    QPushButton *PrintKezseieButton = nullptr;
    QAction *SaveLocalBtn = nullptr;
    QPushButton *ExportButton = nullptr;
    QPushButton *KezseieBackButton = nullptr;
    QPushButton *ExpandGridBtn = nullptr;
    QPushButton *CollapseGridBtn = nullptr;

    // ---------------------------------------------------------------- state
    TKezseiePtr Card;
    TNewKezZseieElementList Collected;
    TNewKezManagedElementList Managed;
    TNewKezZseieElementPtr SelectedCollected;
    TNewKezManagedElementPtr SelectedManaged;
    // The rows of the page of masses per equipment group.
    TKezseieStatsList Stats;
    // The equipment groups of the classification in force since 2018, in catalogue order.
    TZseieList Groups;
    // 0 to 3: which of the optional columns the equipment grid shows.
    int WideningLevel = 0;
    // The next entry editor takes the place of the one shown.
    bool NavigatingEntries = false;

    // ---------------------------------------------------------------- card (BdoKezUnit.cpp)
    void InitFrame() override;
    void ResetFrame() override;
    void AdjustWidth() override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;
    void UpdateButtonCaptions() override;

    void ShowCard();
    bool Linked() const;
    void FillStockGrid();
    void CancelKezseieBtnClick();
    void CollapseHeaderBtnClick();
    void FActivityClick();
    void PobiezzBDO1Click();
    void PrintKezseieButtonClick();
    void SaveLocalBtnClick();
    void ExportButtonClick();
    void KezseieBackButtonClick();
    void ExpandGridBtnClick();
    void CollapseGridBtnClick();
    void ApplyWideningLevel();
    // The texts of the stock grid's six groups.
    QStringList StockTexts() const;

    // ---------------------------------------------------------------- entries (BdoKezEntriesUnit.cpp)
    void KezseiePagerChange();
    void FillCollectedGrid();
    void FillManagedGrid();
    void ApplyCollectedFilter(int editedColumn = -1, const QString &editedText = {});
    void ApplyManagedFilter(int editedColumn = -1, const QString &editedText = {});
    void ApplyStatsFilterBtnClick();
    void KezseieCollectedListGridClickCell(int row, int column);
    void KezseieManagedListGridClickCell(int row, int column);
    bool CollectedGridKey(int key);
    void SelectCollected(const TNewKezZseieElementPtr &entry);
    void SelectManaged(const TNewKezManagedElementPtr &entry);
    // Type 1, 4, 5 or 6 by the button.
    void AddEntryClick(int type);
    void ReceivedZseieButtonClick() { AddEntryClick(1); }
    void ManagedZseieButtonClick() { AddEntryClick(4); }
    void ReuseZseieButtonClick() { AddEntryClick(5); }
    void PartsZseieButtonClick() { AddEntryClick(6); }
    void EditKeZseieElementBtnClick();
    void OpenEntryEditor(const TNewKezZseieElementPtr &entry);
    void DeleteKeoElementBtnClick();
    // The card's refresh after an editor's save.
    void EntrySaved();
    // The handlers the entry editors call.
    void EquipmentEntryAdded(const TNewKezZseieElementPtr &entry);
    void EquipmentEntryChanged(const TNewKezZseieElementPtr &entry);
    void WasteEntryAdded(const TNewKezManagedElementPtr &entry);
    void WasteEntryChanged(const TNewKezManagedElementPtr &entry);
    void WasteEntryDeleted(const TNewKezManagedElementPtr &entry);
    void NavigateEntries(int key);
    void RegisterEntryHandlers();
    // Text of a cell as the grid shows it (data rows from 0; the sum row is ShownCount()).
    static QString CellText(const TBeanGrid &grid, int row, int column);
    int IndexOfCollected(const TNewKezZseieElement &entry) const;
    int IndexOfManaged(const TNewKezManagedElement &entry) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildHeader();
    void BuildPages();
    void BuildBottom();
    void BuildCollectedGrid();
    void BuildManagedGrid();
    void BuildStatsGrid();
    void ShowActivityFlags();
    void ShowCollapsed(bool collapsed);
    void RefreshDepartmentStock();
    void RefreshActivities();
    void AfterCollectedDeleted();
    void AfterManagedDeleted();
    void ReloadEntries();

    bool m_filling = false;
    bool m_collapsed = false;
};
