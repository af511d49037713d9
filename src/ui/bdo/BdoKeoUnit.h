#pragma once

// Panel 464: one waste record card (KEO) of the current department and
// period in the years its cards are held in BDO. At the top the card's data
// with its save locally or in BDO and the card actions (refresh from BDO,
// move to the previous year, entry download, verification, printouts); in
// the middle the grid of its entries with the sum row, the filter row and
// the balance of the rows shown; at the bottom the buttons that add entries
// and the bulk actions on the ticked ones.
//
// The class is written in three files: BdoKeoUnit.cpp (card data, save,
// card actions, sizes), BdoKeoEntryGridUnit.cpp (grid, filter, sums,
// selection, export) and BdoKeoEntriesUnit.cpp (adding, the entry editors,
// what they report back, the bulk actions).

#include "ActionResultUnit.h"
#include "BeanEditUnit.h"

#include <QStringList>
#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

class QAction;
class QCheckBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TBaseProgressFrame;
class TBeanGrid;

// The card the list shows on panel 464 (the entry editors read it too).
TKeoPtr &CurrentBdoKeoCard();

// The grid's columns.
enum TBdoKeoEntryColumn {
    bkcNumber,
    bkcDate,
    bkcProducedInPlant,
    bkcProducedOutside,
    bkcReceived,
    bkcReceivedCard,
    bkcManaged,
    bkcMethod,
    bkcGiven,
    bkcGivenCard,
    bkcKind,
    bkcPlant,
    bkcPlantInBdo,
    bkcCommune,
    bkcZseie,
    bkcCreated,
    bkcModified,
    bkcBdo,
    bkcStatus,
    bkcSelected,
    bkcIndex,
    bkcCount
};

// The rules of "Zaznacz" over the filter row, in their order.
enum TBdoKeoSelectionRule {
    bksProducedWithoutKpo,
    bksProducedWithKpo,
    bksProducedWithExKpo,
    bksProducedWithOtherKpo,
    bksGivenWithExKpo,
    bksGivenWithOtherKpo,
    bksCount
};

// A step of a bulk action that raises a user's error fails with its text;
// the run goes on. A step that answers only whether it succeeded the same.
TActionResult GuardedBulkStep(const std::function<TActionResult()> &step);
bool GuardedBulkFlagStep(const std::function<bool()> &step);

// The text of an entry's kind in column "Rodzaj".
QString BdoKeoEntryKindText(const TNewKeoElement &entry);
// The recovery or disposal method the entry's processing batch holds.
QString BdoKeoEntryMethod(const TNewKeoElement &entry);
// The editor panel of an entry's kind; -1 for a kind no editor opens.
int BdoKeoEntryEditorFrame(const TNewKeoElement &entry);

class TBdoKeoFrame : public TBeanEditFrame
{
public:
    explicit TBdoKeoFrame(QWidget *parent = nullptr);
    ~TBdoKeoFrame() override;

    // ---------------------------------------------------------------- card data
    QFrame *KeoDataPanel = nullptr;
    QFrame *DataSubPanel = nullptr;
    QLabel *LCaption = nullptr;
    QLabel *FCaption = nullptr;
    QLineEdit *FNumber = nullptr;
    QLabel *FCodeDescription = nullptr;
    QDoubleSpinBox *FInitialMass = nullptr;
    QCheckBox *FBdoSynchronized = nullptr;
    QGroupBox *ActivityGroup = nullptr;
    QCheckBox *FProduce = nullptr;
    QCheckBox *FCollect = nullptr;
    QCheckBox *FRecycle = nullptr;
    QCheckBox *FDispose = nullptr;
    QCheckBox *FIsEx = nullptr;
    QLineEdit *FExDescription = nullptr;
    QCheckBox *FKpoPriority = nullptr;
    QMenu *SaveMenu = nullptr;
    QAction *SaveLocalMenu = nullptr;
    QPushButton *CancelKeoBtn = nullptr;
    QPushButton *SendWaitingToBdoBtn = nullptr;
    QAction *RefreshBdoKpoMenu = nullptr;
    QAction *UpdateBasicKeoDataMenu = nullptr;
    QAction *MoveToPreviousPeriodMenu = nullptr;
    QPushButton *VerifyBtn = nullptr;
    QPushButton *CollapseHeaderBtn = nullptr;
    QLabel *FKeoStock = nullptr;
    QLabel *FDepartmentStock = nullptr;

    // ---------------------------------------------------------------- grid
    TBeanGrid *KeoElementListGrid = nullptr;
    QPushButton *SwitchDatesBtn = nullptr;
    QPushButton *ExpandGridBtn = nullptr;
    QPushButton *CollapseGridBtn = nullptr;
    QToolButton *SelectElements = nullptr;
    std::array<QAction *, bksCount> SelectionRules{};
    QLabel *LBilans = nullptr;
    QLabel *FBilans = nullptr;

    // ---------------------------------------------------------------- footer
    QGroupBox *FooterGB = nullptr;
    QPushButton *AddProducedBtn = nullptr;
    QPushButton *AddExemptCollectedBtn = nullptr;
    QPushButton *AddProcessingBtn = nullptr;
    QPushButton *AddGivenExcemptBtn = nullptr;
    QPushButton *AddGivenPersonBtn = nullptr;
    QPushButton *EditKeoElementBtn = nullptr;
    QPushButton *SelectedActionBtn = nullptr;
    QAction *DeleteKeoElementMenu = nullptr;
    QAction *DeleteKeoElementLocalMenu = nullptr;
    QAction *CreateProcessingFromSelectedMenu = nullptr;
    QAction *SendToBdoKeoElementMenu = nullptr;
    QAction *ResendKeoElementMenu = nullptr;
    QAction *SaveBdoPlantMenu = nullptr;
    QPushButton *PrintKeoButton2 = nullptr;
    QAction *PrintLocalMenu = nullptr;
    QPushButton *ExportButton = nullptr;
    QPushButton *KeoBackButton = nullptr;

    // ---------------------------------------------------------------- state
    // The card shown and its entries, in date order (in the transport-date
    // mode by the transport date where an entry has one).
    TKeoPtr Card;
    TNewKeoElementList Entries;
    TNewKeoElementPtr SelectedEntry;
    // A new entry, the frame's until its editor stores it.
    TNewKeoElementPtr NewEntry;
    // "Zapisz lokalnie" is saving.
    bool LocalSave = false;
    bool TransportDates = false;
    // 0 to 3: the columns shown besides the fixed ones.
    int WidthMode = 0;
    // The name typed for "Ustaw nazwę instalacji w BDO".
    QString InstallationName;
    // The next entry editor takes the place of the one shown.
    bool NavigatingEntries = false;
    double Balance = 0;

    // ---------------------------------------------------------------- card (BdoKeoUnit.cpp)
    void InitFrame() override;
    void ResetFrame() override;
    void ApplyFrameTheme() override;
    void AdjustHeight() override;
    void AdjustWidth() override;
    void UpdateButtonCaptions() override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void ShowCard();
    bool Linked() const;
    void SaveBeanBtnClickInBdo();
    void SaveLocalMenuClick();
    void CancelKeoBtnClick();
    void CollapseHeaderBtnClick();
    void FIsExClick();
    void UpdateBasicKeoDataClick();
    void MoveToPreviousPeriodClick();
    void RefreshBdoKpoBtnClick();
    void VerifyBtnClick();
    void PrintKeoButton2Click();
    void PrintLocalBtnClick();
    void KeoBackButtonClick();
    void RefreshStocks();
    // The card's entries read again and shown.
    void ReloadEntries();

    // ---------------------------------------------------------------- grid (BdoKeoEntryGridUnit.cpp)
    void FillEntryGrid();
    // The filter row applied, the sums, the balance and its label.
    void ApplyEntryFilter(int editedColumn = -1, const QString &editedText = {});
    void UpdateBalance();
    void ApplyWidthMode();
    void ExpandGridBtnClick();
    void CollapseGridBtnClick();
    void SwitchDatesBtnClick();
    // Sorts the entries by date, by the transport date in the transport-date mode.
    void SortEntries();
    void SelectElementsItemSelected(int rule);
    // A click on a data row (from 1); in the selection column it ticks too.
    void KeoElementListGridClickCell(int row, int column);
    void KeoElementListGridHeaderClickCell(int column);
    bool KeoElementListGridKeyDown(int key);
    void SelectEntry(const TNewKeoElementPtr &entry);
    void ExportButtonClick();
    // The entries ticked, in list order.
    TNewKeoElementList SelectedBeans() const;
    // Text of a cell as the grid shows it (data rows from 0; the sum row is ShownCount()).
    QString CellText(int row, int column) const;
    int IndexOfEntry(const TNewKeoElement &entry) const;

    // ---------------------------------------------------------------- entries (BdoKeoEntriesUnit.cpp)
    void UpdateAddButtons();
    void AddEntryClick(int kind);
    void EditKeoElementBtnClick();
    void OpenEntryEditor(const TNewKeoElementPtr &entry);
    // The handlers the entry editors call (each ignores an entry of another card).
    void EntryAdded(const TNewKeoElementPtr &entry);
    void EntryChanged(const TNewKeoElementPtr &entry);
    void EntryDeleted(const TNewKeoElementPtr &entry);
    void NavigateEntries(int key);
    void RegisterEntryHandlers();
    void DeleteKeoElementMenuClick();
    void DeleteKeoElementLocalMenuClick();
    void CreateProcessingFromSelectedMenuClick();
    void SendToBdoKeoElementMenuClick();
    void ResendKeoElementMenuClick();
    void SaveBdoPlantMenuClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildCardPanel();
    void BuildGrid();
    void BuildFooter();
    void ShowActivityFlags();
    void LayoutHeaderButtons();
    bool OwnsEntry(const TNewKeoElement &entry) const;
    // Moves the entry at `index` to its date's place; answers where it went.
    int RepositionEntry(int index, bool added);
    // An entry of the card read again as the list reads it.
    void ReloadEntryRow(int id);
    // The ticked entries; none: the message and nothing.
    TNewKeoElementList TickedOrTell(const QString &noneMessage) const;
    // The progress panel over the entries (in the place of the prompt on top).
    TBaseProgressFrame *OpenProgress(const QString &header, const TNewKeoElementList &entries,
                                     bool replacePrompt = false);
    // A run over the entries that goes on after a failed step and reads the
    // card's entries again when the panel closes (or runs `afterClose`).
    void RunEntryFlagSteps(const QString &header, const TNewKeoElementList &entries,
                           std::function<bool(const TNewKeoElementPtr &)> step);
    void RunEntryResultSteps(TBaseProgressFrame *progress, std::function<TActionResult(const TNewKeoElementPtr &)> step,
                             std::function<void()> afterClose = {});
    void ShowCollapsed(bool collapsed);

    mutable std::unordered_map<const TBean *, int> m_indexes;
    bool m_filling = false;
    bool m_allSelected = false;
    bool m_collapsed = false;
    bool m_contrahentsStale = false;
};
