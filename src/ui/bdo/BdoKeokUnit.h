#pragma once

// Panel 469: one communal waste record card (KEOK) of the current department
// and period held in BDO, one card per waste code and commune. At the top
// the card's data (the commune chosen when the card is made) with its save
// locally or in BDO and the card actions (entry download, refresh from BDO,
// verification, printouts); in the middle the grid of its entries in four
// mass pairs with the sum row, the filter row and the balance of the rows
// shown; at the bottom the buttons that add entries and the actions on the
// ticked ones. What it shares with the KEO card is TBdoCardFrame's.

#include "BdoCardFrameUnit.h"

class QComboBox;

// The card the list shows on panel 469 (the entry editors read it too).
TKeoPtr &CurrentBdoKeokCard();

// The grid's columns.
enum TBdoKeokEntryColumn {
    kkcNumber,
    kkcDate,
    kkcCollected,
    kkcCollectedCard,
    kkcReceived,
    kkcReceivedCard,
    kkcManaged,
    kkcMethod,
    kkcGiven,
    kkcGivenCard,
    kkcKind,
    kkcPlant,
    kkcContrahent,
    kkcZseie,
    kkcBdo,
    kkcStatus,
    kkcSelected,
    kkcIndex,
    kkcCount
};

// The text of an entry's kind in column "Rodzaj".
QString BdoKeokEntryKindText(const TNewKeoElement &entry);
// The editor panel of an entry's kind (a transfer entry only with its BDO
// record); -1 for a kind no editor opens.
int BdoKeokEntryEditorFrame(const TNewKeoElement &entry);

class TBdoKeokFrame : public TBdoCardFrame
{
public:
    explicit TBdoKeokFrame(QWidget *parent = nullptr);
    ~TBdoKeokFrame() override;

    QCheckBox *FCollect = nullptr;
    QCheckBox *FRecycle = nullptr;
    QCheckBox *FDispose = nullptr;
    QCheckBox *FCommunity = nullptr;
    QLabel *LCommune = nullptr;
    QComboBox *FCommune = nullptr;
    QLabel *FCommuneName = nullptr;
    QAction *DownloadFromBdoMenu = nullptr;
    QAction *UpdateBasicDataMenu = nullptr;

    QPushButton *AddExemptCollectedBtn = nullptr;
    QPushButton *KeoElementProcessingButton = nullptr;
    QPushButton *KeoElementDepMoveOutCollectButton = nullptr;
    QPushButton *AddGivenKpokIssuedBtn = nullptr;
    QAction *MoveKeoMenu = nullptr;
    QAction *DeleteKeoElementMenu = nullptr;
    QAction *DeleteKeoElementLocalMenu = nullptr;
    QAction *CreateProcessingFromSelectedMenu = nullptr;
    QPushButton *CorrectEntryBtn = nullptr;
    QAction *MergeProducedByDateAndMassMenu = nullptr;

    // ---------------------------------------------------------------- card (BdoKeokUnit.cpp)
    void ResetFrame() override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void ShowCard();
    bool Linked() const override;
    std::array<bool, 4> BdoActivities() const override;
    // "Aktualizuj dane podstawowe": the header read again from BDO.
    void UpdateBasicDataClick();
    // "Pobierz z BDO": the card's entries downloaded, then read again.
    void DownloadFromBdoClick();

    // ---------------------------------------------------------------- grid and entries (BdoKeokEntriesUnit.cpp)
    void UpdateBalance() override;
    void ExportButtonClick() override;
    void AddEntryClick(int kind);
    void EditKeoElementBtnClick() override;
    void OpenEntryEditor(int frame, const TNewKeoElementPtr &entry);
    void MoveKeoMenuClick();
    void CreateProcessingFromSelectedMenuClick();
    void MergeProducedByDateAndMassClick();

private:
    void BuildColumns();
    void BuildFooterButtons();
    // A move-out entry (14) with its paired move-in (15) on a KEO card.
    TNewKeoElementPtr NewMoveOut();
};
