#pragma once

// Panel 101: one vehicle register card (KEP) of the current department and
// period. The header (number, activity kinds up to 2014, installation and
// recovery method where the setting keeps them) is saved here; below it the
// vehicles taken in and the waste managed, each grid with its filter row and
// sum row. Managed entries are made, opened and deleted from here.

#include "BeanEditUnit.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TBeanGrid;

// The card the list hands to panel 101 before it resets it.
TKepPtr &EditedKepCard();
// Makes the card the edited one and shows panel 101.
void OpenKepCard(const TKepPtr &card);

class TKepFrame : public TBeanEditFrame
{
public:
    explicit TKepFrame(QWidget *parent = nullptr);
    ~TKepFrame() override;

    // ---------------------------------------------------------------- header
    QFrame *CardPanel = nullptr;
    QLabel *LCaption = nullptr;
    QLabel *FCaption = nullptr;
    QLineEdit *FNumber = nullptr;
    QLabel *KepWasteDescription = nullptr;
    QFrame *ActivityGroup = nullptr;
    QCheckBox *FCollect = nullptr;
    QCheckBox *FDispose = nullptr;
    QCheckBox *FProduce = nullptr;
    QCheckBox *FRecycle = nullptr;
    QLabel *LPlant = nullptr;
    QComboBox *FPlant = nullptr;
    QLabel *LRecycledMethod = nullptr;
    QComboBox *FRecycledMethod = nullptr;
    QPushButton *CancelKepBtn = nullptr;

    // ---------------------------------------------------------------- entries
    QTabWidget *Pager = nullptr;
    TBeanGrid *CollectedGrid = nullptr;
    TBeanGrid *ManagedGrid = nullptr;
    QFrame *EntryButtons = nullptr;
    QPushButton *EditEntryBtn = nullptr;
    QPushButton *DeleteEntryBtn = nullptr;
    QPushButton *TransferBtn = nullptr;
    QPushButton *ProducedBtn = nullptr;
    QPushButton *PartsBtn = nullptr;
    QPushButton *PrintKepButton = nullptr;
    QPushButton *KepBackButton = nullptr;

    TKepPtr Card;
    TKepCollectedPtr SelectedCollected;
    TKepManagedPtr SelectedManaged;

    void InitFrame() override;
    void ResetFrame() override;
    void AdjustHeight() override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void ShowCard(const TKepPtr &card);
    void CancelKepBtnClick();
    void KepBackButtonClick();
    void PrintKepButtonClick();
    void EditEntryBtnClick();
    void DeleteEntryBtnClick();
    // "Przekazanie", "Wytworzenie", "Części do ponownego użycia": a new entry of the type.
    void NewManagedEntry(int type);
    void FillGrids();
    // A click on a data row (from 1) of the grid of the page.
    void SelectCollectedRow(int row);
    void SelectManagedRow(int row);
    // An editor's ">>" or "<<": the selection moves in the grid of the page
    // and the entry of the row replaces the editor.
    void NavigateEntry(quint16 key);
    // The entry's editor stored it: the card's list keeps it in date order.
    void ManagedEntryStored(const TKepManagedPtr &entry);
    // Text of a cell as the grid shows it (the sum row is the shown count).
    static QString CellText(const TBeanGrid &grid, int row, int column);

private:
    void BuildHeader();
    void BuildGrids();
    void PlaceEntryButtons();
    bool EvidenceOnKep() const;
    TPlantPtr ChosenPlant() const;
    TRecyclingMethodPtr ChosenMethod() const;
    void OpenEntryEditor(int frame);
    void ReselectEntries();

    TPlantList m_plants;
    // The next editor replaces the one shown (record navigation).
    bool m_replaceEditor = false;
};
