#pragma once

// Panel 464: one waste record card (KEO) of the current department and
// period in the years its cards are held in BDO. At the top the card's data
// with its save locally or in BDO and the card actions (refresh from BDO,
// move to the previous year, entry download, verification, printouts); in
// the middle the grid of its entries with the sum row, the filter row and
// the balance of the rows shown; at the bottom the buttons that add entries
// and the bulk actions on the ticked ones.
//
// What it shares with the KEOK card is TBdoCardFrame's. The rest is written
// in three files: BdoKeoUnit.cpp (card data, save, card actions),
// BdoKeoEntryGridUnit.cpp (columns, balance, selection rules, export) and
// BdoKeoEntriesUnit.cpp (adding, the entry editors, the bulk actions).

#include "BdoCardFrameUnit.h"

#include <array>

class QToolButton;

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

// The text of an entry's kind in column "Rodzaj".
QString BdoKeoEntryKindText(const TNewKeoElement &entry);
// The editor panel of an entry's kind; -1 for a kind no editor opens.
int BdoKeoEntryEditorFrame(const TNewKeoElement &entry);

class TBdoKeoFrame : public TBdoCardFrame
{
public:
    explicit TBdoKeoFrame(QWidget *parent = nullptr);
    ~TBdoKeoFrame() override;

    // ---------------------------------------------------------------- card data
    QCheckBox *FProduce = nullptr;
    QCheckBox *FCollect = nullptr;
    QCheckBox *FRecycle = nullptr;
    QCheckBox *FDispose = nullptr;
    QCheckBox *FKpoPriority = nullptr;
    QAction *RefreshBdoKpoMenu = nullptr;
    QAction *UpdateBasicKeoDataMenu = nullptr;
    QAction *MoveToPreviousPeriodMenu = nullptr;

    // ---------------------------------------------------------------- grid
    QToolButton *SelectElements = nullptr;
    std::array<QAction *, bksCount> SelectionRules{};

    // ---------------------------------------------------------------- footer
    QPushButton *AddProducedBtn = nullptr;
    QPushButton *AddExemptCollectedBtn = nullptr;
    QPushButton *AddProcessingBtn = nullptr;
    QPushButton *AddGivenExcemptBtn = nullptr;
    QPushButton *AddGivenPersonBtn = nullptr;
    QAction *DeleteKeoElementMenu = nullptr;
    QAction *DeleteKeoElementLocalMenu = nullptr;
    QAction *CreateProcessingFromSelectedMenu = nullptr;
    QAction *SendToBdoKeoElementMenu = nullptr;
    QAction *ResendKeoElementMenu = nullptr;
    QAction *SaveBdoPlantMenu = nullptr;

    // The name typed for "Ustaw nazwę instalacji w BDO".
    QString InstallationName;

    // ---------------------------------------------------------------- card (BdoKeoUnit.cpp)
    void ResetFrame() override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void ShowCard();
    bool Linked() const override;
    std::array<bool, 4> BdoActivities() const override;
    void UpdateBasicKeoDataClick();
    void MoveToPreviousPeriodClick();
    void RefreshBdoKpoBtnClick();

    // ---------------------------------------------------------------- grid (BdoKeoEntryGridUnit.cpp)
    void UpdateBalance() override;
    void ApplyWidthMode() override;
    void SelectElementsItemSelected(int rule);
    void ExportButtonClick() override;

    // ---------------------------------------------------------------- entries (BdoKeoEntriesUnit.cpp)
    void UpdateAddButtons();
    void AddEntryClick(int kind);
    void EditKeoElementBtnClick() override;
    void OpenEntryEditor(const TNewKeoElementPtr &entry);
    void CreateProcessingFromSelectedMenuClick();
    void SendToBdoKeoElementMenuClick();
    void ResendKeoElementMenuClick();
    void SaveBdoPlantMenuClick();

private:
    void BuildColumns();
    void BuildFooterButtons();
};
