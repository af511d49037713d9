#pragma once

// What the screens of one register card held in BDO share (the KEO card 464,
// the KEOK card 469): the card's data panel with its save locally or in BDO,
// the folding of its lower part and the stocks; the grid of the card's
// entries in date order with the filter row, the sum row and the balance of
// the rows shown, the ticks, the transport-date order and the width levels;
// the footer of entry buttons; what the entry editors report back through
// `BdoCardEntryHandlers()`; the progress panel of the bulk actions on ticked
// entries. Each card sets its own columns, activities, buttons and save.

#include "ActionResultUnit.h"
#include "BeanEditUnit.h"

#include <QList>
#include <array>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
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
class TBaseProgressFrame;
class TBdoRegisterCard;
class TBdoRestDocumentService;
struct TColumnConfig;
class TBeanGrid;

// A step of a bulk action that raises a user's error fails with its text;
// the run goes on. A step that answers only whether it succeeded the same.
TActionResult GuardedBulkStep(const std::function<TActionResult()> &step);
bool GuardedBulkFlagStep(const std::function<bool()> &step);
// How a failed step of a run over ticked entries names its entry.
QString BdoEntryStepName(const TNewKeoElement &entry);

// The recovery or disposal method the entry's processing batch holds.
QString BdoKeoEntryMethod(const TNewKeoElement &entry);

// The columns of the entry grids. A mass column sums, filters and sorts by
// `sum` (no number: the row does not count) and shows `text` when given.
bool IsEntryKind(int kind, std::initializer_list<int> kinds);
// No mass in a column: a kind that does not belong there.
inline constexpr double kNoEntryMass = std::numeric_limits<double>::quiet_NaN();
// The masses summed in the received (kinds 2, 9, 15, 21), processed (3, 4)
// and transferred (7, 8, 14, 18, 22) columns of both cards.
double BdoEntryReceivedMass(const TNewKeoElement &e);
double BdoEntryManagedMass(const TNewKeoElement &e);
double BdoEntryGivenMass(const TNewKeoElement &e);
QString EntryMassText(double mass);
TColumnConfig EntryMassColumn(const QString &caption, int width, double (*sum)(const TNewKeoElement &),
                              std::function<QString(const TNewKeoElement &)> text = {});
// A text column filtered by a check list of its values in the order given.
TColumnConfig EntryListColumn(const QString &caption, int width, int order,
                              std::function<QString(const TNewKeoElement &)> text);

class TBdoCardFrame : public TBeanEditFrame
{
public:
    // What differs between the cards in the parts built here.
    struct TCardLayout
    {
        // The four activity boxes, left to right.
        std::array<QString, 4> ActivityCaptions;
        // The caption of the card's own stock.
        QString StockCaption;
        // The grid's "Lp.", selection and hidden index columns.
        int NumberColumn = 0;
        int SelectionColumn = 0;
        int IndexColumn = 0;
        // The header's box ticks only the rows shown (else every entry).
        bool TickShownOnly = false;
        // The columns the width levels set, from the first, and their widths
        // at each level.
        int FirstWidthColumn = 0;
        std::vector<std::vector<int>> WidthLevels;
        // The card's own activity flags, in the boxes' order.
        std::array<bool TKeo::*, 4> OwnFlags{};
        // The cached list the kind's new cards join.
        int ListKind = 0;
        // "Zamknij" goes back to the kind's list panel.
        int ListFrame = 0;
        // "Usuń wpisy": the kind's removal of an entry from BDO, and the
        // entry kinds removed only where they were made (never from the card).
        TActionResult (*RemoveEntry)(const TNewKeoElementPtr &entry) = nullptr;
        std::vector<int> EntriesRemovedElsewhere;
        // "Weryfikuj": the kind's check of the card on screen.
        void (*Verify)(const TKeoPtr &card) = nullptr;
        // "Drukuj z BDO...": the kind's printout (BDO id, number, token).
        bool (TBdoRestDocumentService::*SavePrintout)(const QString &id, const QString &number,
                                                      const QString &token) = nullptr;
    };

    TBdoCardFrame(const TCardLayout &layout, QWidget *parent);
    ~TBdoCardFrame() override;

    // ---------------------------------------------------------------- card data
    QFrame *KeoDataPanel = nullptr;
    QFrame *DataSubPanel = nullptr;
    QLabel *LCaption = nullptr;
    QLabel *FCaption = nullptr;
    QLineEdit *FNumber = nullptr;
    QLabel *LCodeDescription = nullptr;
    QLabel *FCodeDescription = nullptr;
    QDoubleSpinBox *FInitialMass = nullptr;
    QCheckBox *FBdoSynchronized = nullptr;
    QGroupBox *ActivityGroup = nullptr;
    std::array<QCheckBox *, 4> ActivityBoxes{};
    QCheckBox *FIsEx = nullptr;
    QLineEdit *FExDescription = nullptr;
    QMenu *SaveMenu = nullptr;
    QAction *SaveLocalMenu = nullptr;
    QPushButton *CancelKeoBtn = nullptr;
    QPushButton *SendWaitingToBdoBtn = nullptr;
    QMenu *SyncMenu = nullptr;
    QPushButton *VerifyBtn = nullptr;
    QPushButton *CollapseHeaderBtn = nullptr;
    QLabel *FKeoStock = nullptr;
    QLabel *FDepartmentStock = nullptr;

    // ---------------------------------------------------------------- grid
    TBeanGrid *KeoElementListGrid = nullptr;
    QPushButton *SwitchDatesBtn = nullptr;
    QPushButton *ExpandGridBtn = nullptr;
    QPushButton *CollapseGridBtn = nullptr;
    QLabel *LBilans = nullptr;
    QLabel *FBilans = nullptr;

    // ---------------------------------------------------------------- footer
    QGroupBox *FooterGB = nullptr;
    QPushButton *EditKeoElementBtn = nullptr;
    QPushButton *SelectedActionBtn = nullptr;
    QMenu *SelectedActionMenu = nullptr;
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
    // The width level: the columns shown besides the fixed ones.
    int WidthMode = 0;
    // The next entry editor takes the place of the one shown.
    bool NavigatingEntries = false;
    double Balance = 0;

    // ---------------------------------------------------------------- card
    void InitFrame() override;
    void ApplyFrameTheme() override;
    void AdjustHeight() override;
    void AdjustWidth() override;
    void UpdateButtonCaptions() override;

    // The card is linked to its BDO card.
    virtual bool Linked() const = 0;
    // The activity boxes from the card, or from its BDO card when linked.
    void ShowActivityFlags();
    void VerifyBtnClick();
    // The BDO card's printout into a folder the user chooses.
    void PrintKeoButton2Click();
    void PrintLocalBtnClick();
    virtual void ExportButtonClick() = 0;
    // The leave question of a modified card (a new one is) comes first.
    void KeoBackButtonClick();

    void SaveBeanBtnClickInBdo();
    // Refused for a linked card; else the save with the local flag.
    void SaveLocalMenuClick();
    // Only the activity boxes go back.
    void CancelKeoBtnClick();
    void CollapseHeaderBtnClick();
    void FIsExClick();
    void RefreshStocks();
    // The card's entries read again and shown.
    void ReloadEntries();

    // ---------------------------------------------------------------- grid
    void FillEntryGrid();
    // The filter row applied, the sums, the balance and its label.
    void ApplyEntryFilter(int editedColumn = -1, const QString &editedText = {});
    // The balance of the rows shown and its label.
    virtual void UpdateBalance() = 0;
    virtual void ApplyWidthMode();
    void ExpandGridBtnClick();
    void CollapseGridBtnClick();
    void SwitchDatesBtnClick();
    // Sorts the entries by date, by the transport date in the transport-date mode.
    void SortEntries();
    // A click on a data row (from 1); in the selection column it ticks too.
    void KeoElementListGridClickCell(int row, int column);
    void KeoElementListGridHeaderClickCell(int column);
    bool KeoElementListGridKeyDown(int key);
    void SelectEntry(const TNewKeoElementPtr &entry);
    // The entries ticked, in list order.
    TNewKeoElementList SelectedBeans() const;
    // Text of a cell as the grid shows it (data rows from 0; the sum row is ShownCount()).
    QString CellText(int row, int column) const;
    int IndexOfEntry(const TNewKeoElement &entry) const;

    // ---------------------------------------------------------------- entries
    virtual void EditKeoElementBtnClick() = 0;
    // The handlers the entry editors call (each ignores an entry of another card).
    void EntryAdded(const TNewKeoElementPtr &entry);
    void EntryChanged(const TNewKeoElementPtr &entry);
    void EntryDeleted(const TNewKeoElementPtr &entry);
    void NavigateEntries(int key);
    void RegisterEntryHandlers();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    // A label or a button of the card's panels.
    static QLabel *PanelLabel(const QString &text, QWidget *parent, int left, int top);
    static QPushButton *PanelButton(const QString &caption, QWidget *parent, int width);
    // A button of the footer that runs its handler guarded.
    QPushButton *FooterButton(const QString &caption, std::function<void()> handler);
    // An item of a menu that runs its handler guarded.
    QAction *MenuItem(QMenu *menu, const QString &caption, std::function<void()> handler);
    // The footer's add buttons from the left, those shown, 10 pixels apart.
    static void PlaceFromLeft(const std::vector<QPushButton *> &buttons);

    // The columns both grids have: "Lp." (the entry's place in the card's
    // order, whatever the filter and sort), "Data" (the transport date in
    // that mode), "BDO", the ticks and the hidden index.
    TColumnConfig EntryNumberColumn();
    TColumnConfig EntryDateColumn();
    static TColumnConfig EntryBdoColumn();
    static TColumnConfig EntrySelectionColumn();
    TColumnConfig EntryIndexColumn();

    // The number, its lock, the link box and the sync button after a save.
    void ShowLinkState(const QString &number);
    // The card read anew for a showing: the lists the editors choose from,
    // no selection, no filter, its entries.
    void ResetCard(const TKeoPtr &card);
    // The fields both cards show, from the BDO card where linked (`bdo`):
    // folded for a stored card, the number, the waste code, the link, the
    // opening stock, the activities and the ex data.
    void ShowCardFields(const TBdoRegisterCard *bdo);
    // The grid filled, nothing selected or changed, the buttons placed.
    void FinishShowCard();
    // The end of a showing: a new card is to be saved, the editors report here.
    void FinishReset();
    // An entry's editor opened from the card: after its save the entry's row
    // is found again (none: no selection) and scrolled to unless filtered.
    void ShowInEditor(TBeanEditFrame &editor, const TNewKeoElementPtr &entry);
    // "Usuń wpisy": the ticked entries removed in the program and in BDO.
    void DeleteKeoElementMenuClick();
    // "Usuń wpisy tylko w programie": a move out takes its move in with it.
    void DeleteKeoElementLocalMenuClick();
    // Whether the fields differ from the BDO card where linked (`bdo`, whose
    // `stock` counts as the opening stock) or else from the card; `flags`
    // are the stored activities in the boxes' order.
    bool CardFieldsDiffer(const TBdoRegisterCard *bdo, const std::array<bool, 4> &flags, double stock) const;
    // The linked BDO card's activity flags, in the boxes' order.
    virtual std::array<bool, 4> BdoActivities() const = 0;
    // The card's own activity flags (none without a card), in the boxes' order.
    std::array<bool, 4> OwnActivities() const;
    // A card's activity flags, in the boxes' order.
    template <typename C> static std::array<bool, 4> FlagsOf(const C &card, const std::array<bool C::*, 4> &members)
    {
        return {card.*members[0], card.*members[1], card.*members[2], card.*members[3]};
    }
    // The boxes into a card's activity flags.
    template <typename C> void CheckedTo(C &card, const std::array<bool C::*, 4> &members) const
    {
        for (std::size_t i = 0; i < members.size(); ++i)
            card.*members[i] = ActivityBoxes[i]->isChecked();
    }
    // The first checks of a save (the year of a card created in BDO, the
    // number given and free), then `more`, then an activity ticked.
    bool ValidateCard(const QString &yearRefusal, const std::function<bool()> &more);
    // A refused check: the control marked and the message shown.
    bool Refuse(QWidget *control, const QString &message);
    // The typed ex description, empty when "Kod ex" is not ticked.
    QString TypedExDescription() const;
    // The typed number, ex data and opening stock on a BDO card's copy.
    void TypedFieldsTo(TBdoRegisterCard &bdo) const;
    // The BDO card took the copy: the card takes its opening stock (and its
    // BDO id when it had none) and is stored.
    void StoreLinkedCard(const TBdoRegisterCard &bdo);
    // An unlinked card takes the typed values and is stored, listed in the
    // kind's list when new; then, unless saved locally, `create` makes it in
    // BDO, `createRefusal` told when it fails.
    void StoreOwnCard(const std::function<bool()> &create, const QString &createRefusal);
    // The card changed by `change` and stored; a store that fails leaves the card as it was.
    void StoreCardChange(const std::function<void(TKeo &)> &change);
    // The typed values go to BDO on a copy (`fill` adds the card's own
    // ones): the card and its BDO card, which other screens show, take them
    // only once BDO did. False when BDO refused (`refusal` told).
    template <typename B>
    bool SaveLinkedCard(const std::shared_ptr<B> &bdo, const std::function<void(B &)> &fill,
                        const std::function<bool(const std::shared_ptr<B> &)> &update, const QString &refusal)
    {
        auto edited = std::make_shared<B>(*bdo);
        TypedFieldsTo(*edited);
        fill(*edited);
        if (!update(edited)) {
            TellRefusal(refusal);
            return false;
        }
        *bdo = *edited;
        StoreLinkedCard(*bdo);
        return true;
    }
    static void TellRefusal(const QString &message);
    // "Aktualizuj dane podstawowe": refused for an unlinked card; `refresh`
    // reads the BDO card again, `apply` puts it on the card, which is stored
    // (and restored when the store fails) and shown again. False when not done.
    bool UpdateHeaderFromBdo(const std::function<TActionResult()> &refresh, const std::function<void(TKeo &)> &apply);
    void LayoutHeaderButtons();
    void ShowCollapsed(bool collapsed);
    // The waste code's caption, hint and name.
    void ShowWasteCode();
    // The number filled from the numbering when left empty.
    void NumberWhenEmpty();
    // A new entry of the card: the date, the state, the card; a processing
    // kind (4) with a new batch.
    TNewKeoElementPtr NewCardEntry(int kind);
    // The first batch name the department's batches of the period leave free, read anew.
    static QString FreshPartNrName();
    // The sheet of the grid's columns given, the selection column hidden meanwhile.
    void ExportEntryGrid(const QString &sheetName, const QList<int> &numericColumns, const QString &layout);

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

    const TCardLayout m_layout;
    mutable std::unordered_map<const TBean *, int> m_indexes;
    bool m_filling = false;
    bool m_allSelected = false;
    bool m_collapsed = false;
    bool m_contrahentsStale = false;

private:
    void BuildCardPanel();
    void BuildGrid();
    void BuildFooter();
};
