#pragma once

// Panel 208: one KEZSEiE card (waste electrical and electronic equipment) of
// the current department in a period before 2020. The header (number,
// activity kinds) is saved here; below it three pages: the equipment entries
// with the card's balance and the department's stock, the waste entries, and
// the masses per equipment group of a date range. Entries are made, opened
// and deleted from here; the card is printed and exported.
//
// The class is written in two files: KezseieUnit.cpp (header, save, entries,
// sizes) and KezseieGridsUnit.cpp (the three grids, their kind filters, the
// balance, the statistics and the export).

#include "BeanEditUnit.h"

#include <vector>

class QAction;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TBeanGrid;

// The card the list hands to panel 208 before it resets it.
TKezseiePtr &EditedKezseieCard();
// Makes the card the edited one and shows panel 208.
void OpenKezseieCard(const TKezseiePtr &card);
// The date a new entry of the card starts with.
QDateTime NewKezseieEntryDate(const TKezseie &card);

// The columns of the equipment grid, of the waste grid.
enum TKezseieEquipmentColumn {
    kzcNumber,
    kzcDate,
    kzcCollectorCard,
    kzcCollectorMass,
    kzcUserCard,
    kzcUserMass,
    kzcTransferCard,
    kzcTransferMass,
    kzcProcessedMass,
    kzcCount
};
enum TKezseieWasteColumn {
    kzwNumber,
    kzwDate,
    kzwWasteCode,
    kzwProducedMass,
    kzwManagedMass,
    kzwRecoveryMethod,
    kzwDisposalMethod,
    kzwReusedEquipment,
    kzwReusedParts,
    kzwTransferMass,
    kzwTransferCard,
    kzwCount
};

// A "Rodzaj" filter: a drop-down of tickable kinds and its clear button.
struct TKezseieKindFilter
{
    QToolButton *Combo = nullptr;
    QPushButton *Clear = nullptr;
    std::vector<std::pair<QAction *, QList<int>>> Items;

    QList<int> Ticked() const;
};

class TKezseieEditFrame : public TBeanEditFrame
{
public:
    explicit TKezseieEditFrame(QWidget *parent = nullptr);
    ~TKezseieEditFrame() override;

    // ---------------------------------------------------------------- header
    QFrame *CardPanel = nullptr;
    QLabel *LCaption = nullptr;
    QLabel *FCaption = nullptr;
    QLineEdit *FNumber = nullptr;
    QLabel *KezseieWasteDescription = nullptr;
    QCheckBox *FProduce = nullptr;
    QCheckBox *FCollect = nullptr;
    QCheckBox *FRecycle = nullptr;
    QCheckBox *FDispose = nullptr;
    QPushButton *CancelKezseieBtn = nullptr;

    // ---------------------------------------------------------------- pages
    QTabWidget *KezseiePager = nullptr;
    TBeanGrid *EquipmentGrid = nullptr;
    TBeanGrid *WasteGrid = nullptr;
    TBeanGrid *StatsGrid = nullptr;
    QFrame *EntryButtons = nullptr;
    QPushButton *ReceivedZseieBtn = nullptr;
    QPushButton *TransferredZseieBtn = nullptr;
    QPushButton *ProcessingZseieBtn = nullptr;
    QPushButton *WasteProcessingBtn = nullptr;
    QPushButton *WasteTransferBtn = nullptr;
    QPushButton *EditEntryBtn = nullptr;
    QPushButton *DeleteEntryBtn = nullptr;
    QFrame *EquipmentFilterPanel = nullptr;
    QLabel *LBalance = nullptr;
    QLabel *LStock = nullptr;
    TKezseieKindFilter EquipmentKindFilter;
    QFrame *WasteFilterPanel = nullptr;
    TKezseieKindFilter WasteKindFilter;
    QFrame *StatsFilterPanel = nullptr;
    QDateEdit *FStatsFrom = nullptr;
    QDateEdit *FStatsTo = nullptr;
    QPushButton *ApplyStatsBtn = nullptr;
    QPushButton *PrintKezseieButton = nullptr;
    QPushButton *ExportKezseieButton = nullptr;
    QPushButton *KezseieBackButton = nullptr;

    TKezseiePtr Card;
    TKezseieElementPtr SelectedEquipment;
    TKezseieManagedPtr SelectedWaste;
    TKezseieStatsList Stats;

    void InitFrame() override;
    void ResetFrame() override;
    void AdjustHeight() override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void ShowCard(const TKezseiePtr &card);
    void CancelKezseieBtnClick();
    void KezseieBackButtonClick();
    void PrintKezseieButtonClick();
    void ExportKezseieButtonClick();

    // ---------------------------------------------------------------- entries
    // A new entry of the button's kind, opened in its editor; refused on a card never saved.
    void NewEquipmentEntry(int kind);
    void NewWasteEntry(int kind);
    void EditEntryBtnClick();
    void DeleteEntryBtnClick();
    // A click on a data row (from 1) of the grid.
    void SelectEquipmentRow(int row);
    void SelectWasteRow(int row);
    // What the entry editors report: a stored entry takes the place of its date.
    void EquipmentEntryStored(const TKezseieElementPtr &entry, bool added);
    void WasteEntryStored(const TKezseieManagedPtr &entry, bool added);
    // An editor's ">>" or "<<": the selection moves in the grid it was opened
    // from and the entry of the row replaces the editor.
    void NavigateEquipmentEntry(quint16 key);
    void NavigateWasteEntry(quint16 key);
    // The waste list read again (a processing added or removed its waste).
    void ReloadWasteEntries();

    // ---------------------------------------------------------------- grids (KezseieGridsUnit.cpp)
    void FillEquipmentGrid();
    void FillWasteGrid();
    void ApplyEquipmentFilter(int editedColumn = -1, const QString &editedText = {});
    void ApplyWasteFilter(int editedColumn = -1, const QString &editedText = {});
    void ClearEquipmentKindFilter();
    void ClearWasteKindFilter();
    // "Bilans KEO:" over the current period and "Stan magazynowy:" now.
    void UpdateBalanceLabels();
    // The statistics of the range of "Data od:" and "do:".
    void FillStatsGrid();
    // Text of a cell as the grid shows it (the sum row is the shown count).
    static QString CellText(const TBeanGrid &grid, int row, int column);

private:
    void BuildHeader();
    void BuildPages();
    void BuildGrids();
    void BuildFilterPanels();
    void PlaceButtonGroup();
    bool CanAddEntry();
    void OpenEntryEditor(int frame, bool equipment);
    void ReloadEquipmentGrid();
    void ReloadWasteGrid();

    // The next editor replaces the one shown (record navigation).
    bool m_replaceEditor = false;
    bool m_filling = false;
};
