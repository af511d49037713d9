#pragma once

// Two parts the editors of entries with a transfer card and the partial
// transfer editor (83) share: the product and warehouse of a warehouse line,
// and a contractor chosen with its department (the DPU producer); and the
// small grids of an entry's rows (carriers, partial transfers, ZSEiE lines).

#include "BeanBase.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class QWidget;
class TLookupEdit;

// The registration numbers of the vehicles not marked deleted.
QStringList LiveCarNumbers(const std::vector<std::shared_ptr<TCarNumber>> &numbers);
// A stored card printed alone ("Drukuj kartę"): `button` is disabled meanwhile.
void PrintKpoCardAlone(const TKpoPtr &card, QPushButton *button);

// A memo shows its scroll bar from `lines` lines of text on.
void ScrollMemoFromLines(QPlainTextEdit *memo, int lines);

// A small button with the clear icon and its hint, beside a chosen value.
QToolButton *NewClearButton(QWidget *parent, const QString &hint);

// The box "Towar": "Nazwa:" with the product's name and its clear button
// ("Wyczyść produkt"), a search box and "Wybierz..."; its owner connects them.
struct TProductBox
{
    QGroupBox *Box = nullptr;
    QLabel *Name = nullptr;
    QToolButton *Clear = nullptr;
    TLookupEdit *Search = nullptr;
    QPushButton *Choose = nullptr;
};
TProductBox NewProductBox(QWidget *parent);
// The box "Kod odpadu": the code chosen, its clear button ("Wyczyść kod
// odpadu") and the chooser's button; its owner connects them.
struct TWasteCodeBox
{
    QGroupBox *Box = nullptr;
    QLabel *Name = nullptr;
    QToolButton *Clear = nullptr;
    QPushButton *Choose = nullptr;
};
TWasteCodeBox NewWasteCodeBox(QWidget *parent, const QString &chooseCaption);
// The box "Magazyn" with its combo.
QGroupBox *NewWarehouseBox(QWidget *parent, QComboBox *&combo);
// The combo filled ("Brak", then the department's warehouses) with the warehouse chosen ("Brak": none).
void ShowWarehouse(QComboBox *combo, const TWarehouse *warehouse);

// "Towar" (name, clear button, search box, "Wybierz...") and "Magazyn".
// The hidden product of the waste code stands for the code itself: it
// counts as no product.

class TProductWarehouseChoice
{
public:
    // The two boxes on `parent` (the owner places them); `changed` runs after each choice.
    TProductWarehouseChoice(QWidget *parent, std::function<void()> changed);

    QGroupBox *ProductGB = nullptr;
    QLabel *FProductL = nullptr;
    QToolButton *ClearProduct = nullptr;
    TLookupEdit *FSearchProduct = nullptr;
    QPushButton *ChooseProductBtn = nullptr;
    QGroupBox *StockGB = nullptr;
    QComboBox *FWarehouse = nullptr;

    TWasteCodePtr WasteCode;
    TProductPtr Product;
    TWarehousePtr Warehouse;
    // The refusal of a product of another waste code than the card's.
    QString OtherCodeRefusal =
        QStringLiteral("Wybierz produkt, którego kod odpadu jest taki, jak kod karty ewidencji odpadu");

    // Any product of the company with a waste code may be chosen, and the
    // code follows the product chosen (the vehicle card's entries).
    bool AnyCode = false;
    // A refusal of a product chosen, asked before the code is (empty: none).
    std::function<QString(const TProduct &)> Refusal;
    // A product taken from the chooser or the search box.
    std::function<void(const TProductPtr &)> ProductTaken;

    // The card's code: the search box offers its products (with AnyCode every
    // product of kind 1 with a code).
    void SetWasteCode(const TWasteCodePtr &code);
    // The line's warehouse and product; without a live line no warehouse and the code's product.
    void Show(const TWarehouseDocumentElementPtr &line);
    void SetProduct(const TProductPtr &product);
    // A waste code chosen: its own product goes with it; then `changed`.
    void TakeWasteCode(const TWasteCodePtr &code);
    // The product chooser's routine: a product of another waste code is
    // refused and the chooser stays; else it closes and the product is taken,
    // read whole (as one picked in the search box is).
    void ChooseProduct(const TProductPtr &product);
    bool HasRealProduct() const;
    // The choice differs from the line (no live line: a product or a warehouse chosen).
    bool Differs(const TWarehouseDocumentElementPtr &line) const;
    // The line takes the choice, the mass and the date, live.
    void StoreInto(TWarehouseDocumentElement &line, double mass, const QDate &date) const;

private:
    // With AnyCode the product's code becomes the chosen one.
    void TakeCodeOf(const TProductPtr &product);
    std::function<void()> m_changed;
};

// The product box and the warehouse box of `stock` side by side, a row of
// `form` on `parent`: answers the row (the owner hides it where no stock is kept).
QWidget *AddProductWarehouseRow(QWidget *parent, QFormLayout *form, std::unique_ptr<TProductWarehouseChoice> &stock,
                                const std::function<void()> &changed);
// "Odpad stanowi akumulator samoch." and "Umieść na sprawozdaniu o zebranych
// bateriach" as rows of `form`: a car battery clears and disables the other.
void AddBatteryFlagRows(QWidget *parent, QFormLayout *form, QCheckBox *&carBattery, QCheckBox *&fromOwner,
                        const std::function<void()> &changed);

// The panel of a move between departments: the product box on the left, the
// source warehouse box (of `stock`) above the target one on the right.
// Answers the panel; `targetBox` and `target` are the target's box and combo.
QWidget *NewMoveStockPanel(QWidget *parent, TProductWarehouseChoice &stock, QGroupBox *&targetBox, QComboBox *&target);

// A contractor named with one of its departments: its name, a search box,
// "Wybierz..." (the contractor list as a chooser) and "Oddział kontrahenta".
class TContrahentChoice
{
public:
    // The rows go into `form` on `parent`; `changed` runs after each choice.
    TContrahentChoice(QWidget *parent, QFormLayout *form, std::function<void()> changed);

    QLabel *NameLabel = nullptr;
    TLookupEdit *Search = nullptr;
    QPushButton *ChooseBtn = nullptr;
    QComboBox *Department = nullptr;

    TContrahentPtr Contrahent;
    TContrahentDepPtr Dep;

    // A contractor chosen: read whole, its department looked up again.
    void Choose(const TContrahentPtr &contrahent);
    // A contractor and department held (read with their card).
    void Show(const TContrahentPtr &contrahent, const TContrahentDepPtr &dep);
    bool Differs(const TContrahentPtr &contrahent, const TContrahentDepPtr &dep) const;

private:
    void RefreshDepartments();
    std::function<void()> m_changed;
};

// A grid of an entry's rows: the captions and widths of its columns and, after
// them, a hidden column with the id of each row's bean; rows are chosen whole.
QTableWidget *NewEntryGrid(QWidget *parent, const QStringList &captions, const std::vector<int> &widths);
void SetEntryGridCell(QTableWidget *grid, int row, int column, const QString &text,
                      Qt::Alignment alignment = Qt::AlignLeft);
// The id of a row's bean, -1 for none.
int EntryGridRowId(const QTableWidget *grid, int row);
// The row of that id chosen, else none.
void SelectEntryGridRow(QTableWidget *grid, int id);
// "Dodaj", "Edytuj" and "Usuń" of a grid side by side in a row (its widget, for the form).
QWidget *NewAddEditDeleteRow(QWidget *parent, QPushButton *&add, QPushButton *&edit, QPushButton *&remove);
// Radio buttons side by side in a row (its widget, for the form): the
// buttons' ids are their positions; `changed` runs after each click.
QButtonGroup *NewRadioRow(QWidget *parent, const QStringList &items, const std::function<void()> &changed);
QWidget *RadioRowWidget(const QButtonGroup *group);

// ---------------------------------------------------------------- what the card editors share

// A month chosen on a monthly card: its first day becomes the date, its last
// the date of issue.
void ShowMonthDates(QDateEdit *date, QDateEdit *signatureDate, const QDate &monthStart);
// The date changed: the month follows it, and the date of issue while it
// held the date shown before (which `lastDate` keeps).
void FollowChangedDate(QDateEdit *date, QComboBox *month, QDateEdit *signatureDate, QDate &lastDate);

// The dates of a transfer card an entry's editor shows: the date or, for a
// monthly card ("KPO miesięczne"), its month in the period's year, and the
// date of issue, which follows the date while the two are one day.
class TKpoCardDates
{
public:
    // The date row (date, month, "KPO miesięczne") and the date of issue on
    // `parent`; the owner places `DateRow` and `FSignatureDate`. `changed`
    // runs after each change the user makes.
    TKpoCardDates(QWidget *parent, std::function<void()> changed);

    QWidget *DateRow = nullptr;
    QDateEdit *FDate = nullptr;
    QComboBox *FMonth = nullptr;
    QCheckBox *FMonthly = nullptr;
    QDateEdit *FSignatureDate = nullptr;

    // The boxes are being filled: their signals change nothing.
    bool Filling = false;

    // The current period's year (today's without one).
    static int Year();
    bool IsMonthly() const;
    // The first day of the month chosen, in the period's year.
    QDate MonthStart() const;
    // The date as it will be stored.
    QDate ShownDate() const;
    // Both pickers limited to the period.
    void LimitToPeriod();
    // A card's (or an entry's) dates shown; the month follows the date.
    void Show(bool monthly, const QDate &date, const QDate &signatureDate);

private:
    void FMonthlyClick();
    void FMonthChange();
    void FDateChange();

    std::function<void()> m_changed;
    // The date shown before its last change.
    QDate m_lastDate;
};

// The partial transfers of a monthly card as rows of `form` on `parent`: the
// grid ("Lp.", "Data", "Masa [Mg]" of those widths), "Suma:" and "Dodaj",
// "Edytuj", "Usuń". A click chooses the row's transfer (its id into
// `selectedId`, which must outlive the grid); a double click or Enter also edits it.
struct TPartialTransferRows
{
    QTableWidget *Grid = nullptr;
    QLabel *Sum = nullptr;
    QPushButton *Add = nullptr;
    QPushButton *Edit = nullptr;
    QPushButton *Delete = nullptr;
};
TPartialTransferRows AddPartialTransferRows(QWidget *parent, QFormLayout *form, const std::vector<int> &widths,
                                            int &selectedId, const std::function<void()> &add,
                                            const std::function<void()> &edit, const std::function<void()> &remove);

// The card's live partial transfers as grid rows ("Lp.", date, mass, id),
// the one of `selectedId` chosen; answers the sums of their masses and dry masses.
std::pair<double, double> FillPartialTransferRows(QTableWidget *grid, const std::vector<TKpoElementPtr> &elements,
                                                  int selectedId);
// The rows of such a grid: "date|mass".
QStringList PartialTransferGridRows(const QTableWidget *grid);
// The live transfer after the one with that id (before it for `previous`);
// nil at either end or without it.
TKpoElementPtr NeighbourPartialTransfer(const std::vector<TKpoElementPtr> &elements, int id, bool previous);
// A transfer confirmed in its editor: a new one (id 0) gets a temporary id and joins the list.
void TakeConfirmedTransfer(std::vector<TKpoElementPtr> &elements, const TKpoElementPtr &element);
// The live transfer of that id (nil: none).
TKpoElementPtr LivePartialTransfer(const std::vector<TKpoElementPtr> &elements, int id);
// A transfer removed: one added since the last save leaves the list, a
// stored one waits for the save flagged deleted.
void RemovePartialTransfer(std::vector<TKpoElementPtr> &elements, const TKpoElementPtr &element);
