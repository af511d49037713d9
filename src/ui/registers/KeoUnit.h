#pragma once

// Panel 89: one waste record card (KEO) of the current department and
// period. The header (number, waste code, the five kinds of activity) is
// saved here; below it the card's entries with their filter, sum row and
// balance. Entries are made, opened and deleted from here; their editors
// store them and report back through the registry of BaseKeoElementUnit.
//
// The class is written in three files: KeoUnit.cpp (header, save, export,
// sizing), KeoEntriesUnit.cpp (entry buttons, editors, callbacks, deletion)
// and KeoEntryGridUnit.cpp (grid, filter, balance).

#include "BeanEditUnit.h"

#include <QList>
#include <QStringList>
#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TBeanGrid;
struct TExcelExportParameters;

// The card the list hands to panel 89 before it resets it.
TKeoPtr &EditedKeoCard();

// The entry grid's filter from its filter row, with the entries of the given
// kinds only (all when none is given); a cell of the row being edited counts
// with its text.
void FilterKeoEntriesByKinds(TBeanGrid &grid, const QList<int> &kinds, int editedColumn = -1,
                             const QString &editedText = {});
// The same for any grid of entries: `kindOf` tells a row's kind.
void FilterGridRowsByKinds(TBeanGrid &grid, const QList<int> &kinds, int kindColumn,
                           const std::function<int(const TBean &)> &kindOf, int editedColumn = -1,
                           const QString &editedText = {});

// The file the card's entries are exported to; empty when the user cancels.
std::function<QString()> &KeoExportFileChooser();
// How the entry grid is written (the exchange layer's export).
using TKeoGridExporter = std::function<void(const std::vector<TExcelExportParameters> &sheets, const QString &file,
                                            const QString &templateName, bool openAfterExport)>;
TKeoGridExporter &KeoGridExport();
// The three pages of a KEZSEiE card (the register's and BDO's), as shown, into
// the sheets "Zbieranie", "Gospodarowanie" and "Grupy i rodzaje ZSEiE" of the
// template from row 3, the listed columns as values (the statistics' number
// and masses); nothing without a file chosen.
void ExportKezseiePages(const TBeanGrid &equipment, QList<int> equipmentValues, const TBeanGrid &waste,
                        QList<int> wasteValues, const TBeanGrid &stats, const QString &templateName);

// The entry buttons, in the order they are placed.
enum TKeoEntryButton {
    kebProduce,       // "Wytworzenie", kind 1
    kebReceived,      // "Przyjęcie" ("Przyjęcie baterii"), kind 9
    kebReceivedZseie, // "Przyjęcie ZSEiE", kind 12
    kebCommunity,     // "Odbiór komunalnych", kind 10
    kebProcessing,    // "Przetworzenie", kind 4
    kebKpo,           // "Przekazanie" ("Przekazanie baterii"), kind 7
    kebKpoZseie,      // "Przekazanie ZSEiE", kind 13
    kebKpoOrg,        // "Przekazanie osobie fiz.", kind 8
    kebDepMove,       // "Przesunięcie do oddziału", kind 14
    kebParts,         // "Części do ponownego użycia", never offered
    kebCount
};

// The grid's columns.
enum TKeoEntryColumn {
    kecNumber,
    kecDate,
    kecProducedInPlant,
    kecProducedOutside,
    kecProduced,
    kecCommunity,
    kecReceived,
    kecReceivedCard,
    kecManaged,
    kecRecovery,
    kecDisposal,
    kecParts,
    kecGiven,
    kecGivenCard,
    kecContrahent,
    kecCommune,
    kecPlant,
    kecComment,
    kecType,
    kecIndex,
    kecCount
};

class TKeoFrame : public TBeanEditFrame
{
public:
    explicit TKeoFrame(QWidget *parent = nullptr);
    ~TKeoFrame() override;

    // ---------------------------------------------------------------- header
    QFrame *CardPanel = nullptr;
    QLabel *LCaption = nullptr;
    QLabel *FCaption = nullptr;
    QLabel *LNumber = nullptr;
    QLineEdit *FNumber = nullptr;
    QLabel *LWasteDescription = nullptr;
    QLabel *KeoWasteDescription = nullptr;
    QLabel *LActivity = nullptr;
    QFrame *ActivityGroup = nullptr;
    QCheckBox *FProduce = nullptr;
    QCheckBox *FCollect = nullptr;
    QCheckBox *FRecycle = nullptr;
    QCheckBox *FDispose = nullptr;
    QCheckBox *FCommunity = nullptr;
    QLabel *AdvOfficeImage2 = nullptr;
    QPushButton *CancelKeoBtn = nullptr;
    QPushButton *PrintKeoButton2 = nullptr;
    QPushButton *ExportButton = nullptr;
    QPushButton *KeoBackButton = nullptr;

    // ---------------------------------------------------------------- entries
    TBeanGrid *KeoElementListGrid = nullptr;
    QGroupBox *EntryButtonsGroup = nullptr;
    std::array<QPushButton *, kebCount> EntryButtons{};
    QPushButton *EditKeoElementBtn = nullptr;
    QPushButton *DeleteKeoElementBtn = nullptr;
    // The filter panel under the grid.
    QFrame *FilterPanel = nullptr;
    QLabel *Label10 = nullptr; // "Rodzaj": opens the type filter
    QToolButton *KeoElementTypeFilter = nullptr;
    std::array<QAction *, 12> TypeFilterItems{};
    // The entry kinds each type-filter item selects.
    std::array<QList<int>, 12> TypeFilterKinds;
    QLabel *LConFilter = nullptr;
    QLineEdit *KeoEditConFilter = nullptr;
    QPushButton *ClearKeoElementFilter = nullptr;
    QLabel *LKeoBilansCaption = nullptr;
    QLabel *LKeoBilans = nullptr;
    QLabel *LWarehouseCaption = nullptr;
    QLabel *LWarehouseBilans = nullptr;

    // The card shown.
    TKeoPtr Card;
    // Columns 14 to 16 are shown (the frame is 1080 wide).
    bool WideLayout = true;
    // The selected entry, its index in the card's list (-1: none) and its grid row (0: none).
    TKeoElementPtr SelectedEntry;
    int SelectedIndex = -1;
    int SelectedRow = 0;
    // The frame number of the entry editor opened last.
    int OpenedEditor = -1;
    // The next entry editor replaces the one shown (record navigation).
    bool NavigatingEntries = false;
    // The card's balance shown (P1 + P2 + C + R - M - G).
    double Balance = 0;

    // ---------------------------------------------------------------- frame
    void InitFrame() override;
    void ResetFrame() override;
    void ApplyFrameTheme() override;
    void AdjustHeight() override;
    void AdjustWidth() override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void ShowCard(const TKeoPtr &card);
    // The card ResetFrame shows (the list's hand-over).
    virtual TKeoPtr CardToShow() const;
    // The cached list a newly stored card joins.
    virtual int CardListKind() const;
    void ShowActivityFlags();
    void CancelKeoBtnClick();
    virtual void KeoBackButtonClick();
    void PrintKeoButton2Click();
    void ExportButtonClick();

    // ---------------------------------------------------------------- entries (KeoEntriesUnit.cpp)
    // Offers the buttons (and type-filter items) the card's waste code and year allow.
    virtual void UpdateEntryButtons();
    // False (and the message) while the card is not stored.
    virtual bool CanAddEntry();
    // A button: a new entry of its kind with its defaults, in its editor.
    void EntryButtonClick(TKeoEntryButton button);
    // "Edytuj", a double click, Enter.
    void EditKeoElementBtnClick();
    void DeleteKeoElementBtnClick();
    // The frame number of an entry's editor; -1 for a kind opened nowhere.
    static int EntryEditorFrame(const TKeoElement &entry);
    // Whether the card hears of a save of the editor of that kind (OnSaved).
    static bool EntryEditorReportsSave(int kind);
    // The editor an entry of this card opens in.
    virtual int EditorFrameOf(const TKeoElement &entry) const { return EntryEditorFrame(entry); }
    void OpenEntryEditor(int frame, const TKeoElementPtr &entry);
    // The registry's callbacks; each ignores an entry of another card.
    void EntryAdded(const TKeoElementPtr &entry);
    void EntryChanged(const TKeoElementPtr &entry);
    void EntryRemoved(const TKeoElementPtr &entry);
    void NavigateEntries(quint16 key);
    void EntryEditorSaved();
    // Keeps the card's list in date order: moves the entry at `index` to its place.
    void RepositionEntry(int index, bool added);

    // ---------------------------------------------------------------- grid (KeoEntryGridUnit.cpp)
    void FillEntryGrid();
    // The filter row, the ticked kinds and the contractor edit applied.
    void ApplyEntryFilter(int editedColumn = -1, const QString &editedText = {});
    virtual void UpdateBalance();
    // Column widths and the span of "Przetwarzanie" of the period's era.
    virtual void ApplyEraLayout();
    void ClearKeoElementFilterClick(bool fromClick);
    // A click on a data row (from 1): selects its entry.
    void SelectEntryRow(int row);
    // The kinds of the ticked type-filter items, in item order.
    QList<int> TickedEntryKinds() const;
    // Text of a cell of the grid as it shows it (data rows from 0; the sum row is ShownCount()).
    QString CellText(int row, int column) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildHeader();
    void BuildEntrySection();
    void BuildGrid();
    void BuildFilterPanel();
    void ShowTickedKinds();
    void SelectEntry(const TKeoElementPtr &entry);
    void ReloadActivityFlags();
    bool OwnsEntry(const TKeoElement &entry) const;
    void LayoutFilterPanel();
    void ContrahentFilterEdited(const QString &text);
    int IndexOfEntry(const TKeoElement &entry) const;

    // The entry's index in the card's list, made when first asked after a fill.
    mutable std::unordered_map<const TBean *, int> m_indexes;
    bool m_filling = false;
    // The contractor list is read again before the card's first entry editor opens.
    bool m_contrahentsStale = false;
};
