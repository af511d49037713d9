/*
 * Builds the form pieces shared by entry editors: the product and warehouse choice, the contractor
 * choice with its departments, the date row of a card and the grid of partial transfers. A choice
 * object keeps the chosen beans in its own members; an editor fills it with Show, asks Differs
 * whether it departs from the stored data, and hears of user actions through the changed callback,
 * which Show itself does not call. The partial transfer functions work on the vector of the owner,
 * where removed but stored transfers stay marked Deleted and are skipped. The grid carries bean
 * ids in a hidden last column, which ties a clicked row to its object.
 */
#include "KpoEntryParts.h"

#include "BeanEditUnit.h"
#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "ContrahentBFUnit.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ProductChooserUnit.h"
#include "ProgramUtils.h"
#include "ReportParameterUnit.h"
#include "ThemeUtils.h"
#include "WarehouseBFUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using BeanEditDetail::IdOf;

// ================================================================ product and warehouse

QStringList LiveCarNumbers(const std::vector<std::shared_ptr<TCarNumber>> &numbers)
{
    // Null entries and numbers marked deleted are left out; the rest keep their order.
    QStringList texts;
    for (const auto &number : numbers)
        if (number && !number->Deleted)
            texts << number->number.text();
    return texts;
}

// The card is marked Selected just while the report runs, and the button is disabled so that a
// second click cannot start another one meanwhile. Both are put back whether the report succeeds
// or throws.
void PrintKpoCardAlone(const TKpoPtr &card, QPushButton *button)
{
    button->setEnabled(false);
    card->Selected = true;
    TKpoReportParameter parameter;
    parameter.Kpos = {card};
    try {
        RunKpoReport(parameter);
    } catch (...) {
        card->Selected = false;
        button->setEnabled(true);
        // The state is restored first, then the exception goes on to the caller unchanged.
        throw;
    }
    card->Selected = false;
    button->setEnabled(true);
}

// Creates the widgets without any handlers; TProductWarehouseChoice takes over the pointers and
// connects them.
TProductBox NewProductBox(QWidget *parent)
{
    TProductBox box;
    box.Box = new QGroupBox(QStringLiteral("Towar"), parent);
    auto *product = new QFormLayout(box.Box);
    auto *name = new QWidget(box.Box);
    auto *row = new QHBoxLayout(name);
    row->setContentsMargins(0, 0, 0, 0);
    box.Name = NewValueLabel(name);
    box.Clear = new QToolButton(name);
    box.Clear->setToolTip(QStringLiteral("Wyczyść produkt"));
    box.Clear->setIcon(box.Clear->style()->standardIcon(QStyle::SP_LineEditClearButton));
    row->addWidget(box.Name, 1);
    row->addWidget(box.Clear);
    product->addRow(QStringLiteral("Nazwa:"), name);
    auto *search = new QWidget(box.Box);
    row = new QHBoxLayout(search);
    row->setContentsMargins(0, 0, 0, 0);
    box.Search = new TLookupEdit(QStringLiteral("szukaj..."), search);
    box.Choose = new QPushButton(QStringLiteral("Wybierz..."), search);
    SetTag(box.Choose, 1);
    row->addWidget(box.Search, 1);
    row->addWidget(box.Choose);
    product->addRow(search);
    return box;
}

// Like NewProductBox but without a search field. The caller supplies the caption of the choose
// button and connects both buttons.
TWasteCodeBox NewWasteCodeBox(QWidget *parent, const QString &chooseCaption)
{
    TWasteCodeBox box;
    box.Box = new QGroupBox(QStringLiteral("Kod odpadu"), parent);
    auto *code = new QHBoxLayout(box.Box);
    box.Name = NewValueLabel(box.Box);
    box.Clear = NewClearButton(box.Box, QStringLiteral("Wyczyść kod odpadu"));
    box.Choose = new QPushButton(chooseCaption, box.Box);
    SetTag(box.Choose, 1);
    code->addWidget(box.Name, 1);
    code->addWidget(box.Clear);
    code->addWidget(box.Choose);
    return box;
}

// Hands the combo back empty through the reference; ShowWarehouse fills it later. The stretch
// keeps the combo at the top when a taller neighbour makes the box grow.
QGroupBox *NewWarehouseBox(QWidget *parent, QComboBox *&combo)
{
    auto *box = new QGroupBox(QStringLiteral("Magazyn"), parent);
    auto *stock = new QVBoxLayout(box);
    combo = new QComboBox(box);
    stock->addWidget(combo);
    stock->addStretch(1);
    return box;
}

// Refills the combo before selecting, because the position in the cached list has to be translated
// into a row of the current content. No warehouse gives position -1, and a negative row falls back
// to row 0.
void ShowWarehouse(QComboBox *combo, const TWarehouse *warehouse)
{
    PopulateWarehouseCombo(combo, true, false);
    const int position = warehouse ? int(IndexOfBeanId(CachedList<TWarehouse>(clkWarehouses), warehouse->Id)) : -1;
    combo->setCurrentIndex(std::max(0, ComboIndexOfListPosition(combo, position)));
}

TProductWarehouseChoice::TProductWarehouseChoice(QWidget *parent, std::function<void()> changed)
    : m_changed(std::move(changed))
{
    // The handlers below capture this while the widgets belong to the parent, so the object must
    // stay at its address as long as they can signal.
    const TProductBox product = NewProductBox(parent);
    ProductGB = product.Box;
    FProductL = product.Name;
    ClearProduct = product.Clear;
    FSearchProduct = product.Search;
    ChooseProductBtn = product.Choose;
    StockGB = NewWarehouseBox(parent, FWarehouse);

    QObject::connect(ClearProduct, &QToolButton::clicked, ClearProduct, [this] {
        // Clearing goes back to the product of the waste code, not to null; HasRealProduct treats
        // that one as no choice, so the label shows a dash.
        SetProduct(WasteCode ? WasteCode->product : nullptr);
        m_changed();
    });
    QObject::connect(ChooseProductBtn, &QPushButton::clicked, ChooseProductBtn, [this] {
        // A pick from the chooser can be any product, so it goes through the checks of
        // ChooseProduct.
        RunButtonHandler(
            [this] { OpenProductChooser(WasteCode, [this](const TProductPtr &chosen) { ChooseProduct(chosen); }); });
    });
    // Does without the checks of ChooseProduct, since SetWasteCode has already filtered the
    // searchable products. The cast relies on that list holding products and nothing else.
    FSearchProduct->Chosen = [this](const TBeanPtr &bean) {
        const auto product = std::static_pointer_cast<TProduct>(bean);
        WarehouseBF().LoadProduct(*product);
        // The code is taken before SetProduct, which compares the product with the one of
        // WasteCode to decide whether it is a real choice.
        TakeCodeOf(product);
        SetProduct(product);
        if (ProductTaken)
            ProductTaken(product);
        m_changed();
    };
    // The activated signal comes from a user's choice and not from setCurrentIndex, so
    // ShowWarehouse does not report a change.
    QObject::connect(FWarehouse, &QComboBox::activated, FWarehouse, [this] {
        Warehouse = ComboBean(FWarehouse, CachedList<TWarehouse>(clkWarehouses));
        m_changed();
    });
}

// Changes the code and the search list but not the chosen product, so Show is to follow. With
// AnyCode the list takes visible products of type 1 that have a code; otherwise it takes products
// of this very code, and a null code leaves it empty.
void TProductWarehouseChoice::SetWasteCode(const TWasteCodePtr &code)
{
    WasteCode = code;
    TBeanList products;
    for (const TProductPtr &product : CachedList<TProduct>(clkProducts))
        if (AnyCode ? product->wastecode && product->product_type == 1 && !product->is_hidden
                    : product->wastecode && code && product->wastecode->Id == code->Id)
            products.push_back(product);
    FSearchProduct->SetBeans(products);
}

// A missing or deleted line is shown as no warehouse and the product of the waste code. A live
// line without a product gets the same fallback product.
void TProductWarehouseChoice::Show(const TWarehouseDocumentElementPtr &line)
{
    const bool live = line && !line->Deleted;
    Warehouse = live ? line->warehouse : nullptr;
    SetProduct(live && line->product ? line->product : (WasteCode ? WasteCode->product : nullptr));
    ShowWarehouse(FWarehouse, Warehouse.get());
}

// The product of the waste code stands for "none chosen", and a hidden product does not count
// either. SetProduct, Differs and the editors' validation depend on this distinction.
bool TProductWarehouseChoice::HasRealProduct() const
{
    return Product && !Product->is_hidden && !(WasteCode && Product == WasteCode->product);
}

void TProductWarehouseChoice::SetProduct(const TProductPtr &product)
{
    Product = product;
    const bool real = HasRealProduct();
    FProductL->setText(real ? Product->GetDisplayName() : QStringLiteral("-"));
    ClearProduct->setVisible(real);
}

// Unlike SetWasteCode, this resets the product to the one of the new code and reports a change;
// the search list and the warehouse stay as they are.
void TProductWarehouseChoice::TakeWasteCode(const TWasteCodePtr &code)
{
    WasteCode = code;
    SetProduct(code ? code->product : nullptr);
    m_changed();
}

// The refusals come before CloseChildFrame, so a refused product leaves the child frame open for
// another pick. A null product is ignored.
void TProductWarehouseChoice::ChooseProduct(const TProductPtr &product)
{
    if (!product)
        return;
    // Refusal is an optional rule of the owner: a non-empty text rejects the product and is shown,
    // an empty one lets the checks below go on.
    if (const QString refusal = Refusal ? Refusal(*product) : QString(); !refusal.isEmpty()) {
        MainServices().ShowInfo(refusal);
        return;
    }
    if (AnyCode && !product->wastecode) {
        MainServices().ShowInfo(QStringLiteral("Wybierz produkt, dla którego określono kod odpadu"));
        return;
    }
    // Without AnyCode both sides need a code and the ids must match; a code missing on either side
    // is refused as well.
    if (!AnyCode && (!product->wastecode || !WasteCode || product->wastecode->Id != WasteCode->Id)) {
        MainServices().ShowInfo(OtherCodeRefusal);
        return;
    }
    MainServices().CloseChildFrame();
    WarehouseBF().LoadProduct(*product);
    TakeCodeOf(product);
    SetProduct(product);
    // Runs before m_changed, so whatever the owner adjusts in response is in place when the change
    // is reported.
    if (ProductTaken)
        ProductTaken(product);
    m_changed();
}

// Has an effect with AnyCode alone, where the product decides the waste code. The cached instance
// is preferred, and the one attached to the product serves when the cache has none.
void TProductWarehouseChoice::TakeCodeOf(const TProductPtr &product)
{
    if (!AnyCode || !product || !product->wastecode)
        return;
    const TWasteCodePtr cached = CachedWasteCode(product->wastecode->Id);
    WasteCode = cached ? cached : product->wastecode;
}

// Against a missing or deleted line, a real product or a warehouse counts as a difference, while
// the fallback product does not. Otherwise ids are compared, so another instance of the same bean
// is no change.
bool TProductWarehouseChoice::Differs(const TWarehouseDocumentElementPtr &line) const
{
    if (!line || line->Deleted)
        return HasRealProduct() || Warehouse;
    return IdOf(line->warehouse.get()) != IdOf(Warehouse.get()) || IdOf(line->product.get()) != IdOf(Product.get());
}

// Clears Deleted, so a line marked as removed comes back to life when a warehouse is chosen again.
// Mass and date come from the caller, which keeps the line in step with its transfer.
void TProductWarehouseChoice::StoreInto(TWarehouseDocumentElement &line, double mass, const QDate &date) const
{
    line.Deleted = false;
    line.warehouse = Warehouse;
    line.product = Product ? Product : (WasteCode ? WasteCode->product : nullptr);
    line.mass = mass;
    line.date = date;
}

// The returned panel holds both boxes, so the caller can hide product and warehouse together. They
// share the width 3 to 2.
QWidget *AddProductWarehouseRow(QWidget *parent, QFormLayout *form, std::unique_ptr<TProductWarehouseChoice> &stock,
                                const std::function<void()> &changed)
{
    auto *panel = new QWidget(parent);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    stock = std::make_unique<TProductWarehouseChoice>(panel, changed);
    row->addWidget(stock->ProductGB, 3);
    row->addWidget(stock->StockGB, 2);
    form->addRow(panel);
    return panel;
}

// The two flags exclude each other in one direction: ticking the car battery clears and disables
// the report flag, and unticking it enables the flag again without restoring its tick.
void AddBatteryFlagRows(QWidget *parent, QFormLayout *form, QCheckBox *&carBattery, QCheckBox *&fromOwner,
                        const std::function<void()> &changed)
{
    carBattery = new QCheckBox(QStringLiteral("Odpad stanowi akumulator samoch."), parent);
    carBattery->setToolTip(QStringLiteral("Zaznaczenie opcji spowoduje, że odpad nie będzie sumowany na "
                                          "sprawozdaniu o przyjętych bateriach"));
    form->addRow(carBattery);
    fromOwner = new QCheckBox(QStringLiteral("Umieść na sprawozdaniu o zebranych bateriach"), parent);
    form->addRow(fromOwner);
    // A copy of the pointer for the handler; fromOwner is a reference to the caller's variable and
    // should not be captured beyond this call.
    QCheckBox *other = fromOwner;
    QObject::connect(carBattery, &QCheckBox::toggled, parent, [other, changed](bool checked) {
        other->setEnabled(!checked);
        // Clearing the other box makes it signal too, so one click can call changed twice; the
        // callback has to tolerate that.
        if (checked)
            other->setChecked(false);
        changed();
    });
    QObject::connect(fromOwner, &QCheckBox::toggled, parent, [changed] { changed(); });
}

// Moves the boxes that the choice has already built into a new layout; their handlers stay
// connected. The target combo is new, empty and unconnected, and is left to the caller.
QWidget *NewMoveStockPanel(QWidget *parent, TProductWarehouseChoice &stock, QGroupBox *&targetBox, QComboBox *&target)
{
    auto *panel = new QWidget(parent);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    stock.ProductGB->setParent(panel);
    auto *warehouses = new QWidget(panel);
    auto *column = new QVBoxLayout(warehouses);
    column->setContentsMargins(0, 0, 0, 0);
    stock.StockGB->setParent(warehouses);
    targetBox = new QGroupBox(QStringLiteral("Magazyn docelowy"), warehouses);
    auto *box = new QVBoxLayout(targetBox);
    target = new QComboBox(targetBox);
    box->addWidget(target);
    column->addWidget(stock.StockGB);
    column->addWidget(targetBox);
    column->addStretch(1);
    row->addWidget(stock.ProductGB, 3);
    row->addWidget(warehouses, 2);
    return panel;
}

// ================================================================ contractor and department

TContrahentChoice::TContrahentChoice(QWidget *parent, QFormLayout *form, std::function<void()> changed)
    : m_changed(std::move(changed))
{
    NameLabel = NewValueLabel(parent);
    NameLabel->setText(QStringLiteral("-"));
    form->addRow(NameLabel);
    form->addRow(NewLookupChooseRow(parent, QStringLiteral("szukaj kontrahenta..."), Search, ChooseBtn));
    Department = new QComboBox(parent);
    form->addRow(QStringLiteral("Oddział kontrahenta"), Department);

    QObject::connect(ChooseBtn, &QPushButton::clicked, ChooseBtn, [this] {
        RunButtonHandler([this] {
            OpenContrahentChooser([this](const TContrahentPtr &chosen) {
                // A chooser that returns nothing leaves the present contractor and department
                // untouched.
                if (!chosen)
                    return;
                Choose(chosen);
                m_changed();
            });
        });
    });
    Search->Chosen = [this](const TBeanPtr &bean) {
        Choose(std::static_pointer_cast<TContrahent>(bean));
        m_changed();
    };
    QObject::connect(Department, &QComboBox::activated, Department, [this] {
        // The department is taken from the list of the current contractor, so without a contractor
        // there is none.
        Dep = Contrahent ? ComboBean(Department, Contrahent->departments) : nullptr;
        m_changed();
    });
}

// A stored contractor is loaded before Show, which searches its departments. The old department is
// passed along, so that choosing the same contractor again can keep it.
void TContrahentChoice::Choose(const TContrahentPtr &contrahent)
{
    if (contrahent && contrahent->Id > 0)
        ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
    Show(contrahent, Dep);
}

// Takes both values as given without loading the contractor, and does not call m_changed.
void TContrahentChoice::Show(const TContrahentPtr &contrahent, const TContrahentDepPtr &dep)
{
    Contrahent = contrahent;
    Dep = dep;
    ShowBeanInLabel(NameLabel, Contrahent.get());
    RefreshDepartments();
}

// Swaps the department for the instance with the same id in the contractor's own list, so one
// belonging to a previous contractor does not carry over. Without a contractor it is cleared. The
// combo is filled last, from the settled values.
void TContrahentChoice::RefreshDepartments()
{
    if (!Contrahent)
        Dep.reset();
    else if (Dep)
        Dep = BeanWithId(Contrahent->departments, Dep->Id);
    PopulateContrahentDepCombo(Department, Contrahent.get(), Dep.get());
}

// Compares ids, so reloaded instances of the same contractor and department do not count as a
// change.
bool TContrahentChoice::Differs(const TContrahentPtr &contrahent, const TContrahentDepPtr &dep) const
{
    return IdOf(Contrahent.get()) != IdOf(contrahent.get()) || IdOf(Dep.get()) != IdOf(dep.get());
}

// ================================================================ grids of an entry's rows

QTableWidget *NewEntryGrid(QWidget *parent, const QStringList &captions, const std::vector<int> &widths)
{
    // One column more than there are captions: with three captions, columns 0 to 2 are shown and
    // column 3 holds the id.
    auto *grid = new QTableWidget(0, int(captions.size()) + 1, parent);
    grid->setHorizontalHeaderLabels(captions);
    // The list of widths may be shorter than the captions; the remaining columns keep the default
    // width.
    for (int column = 0; column < int(widths.size()); ++column)
        grid->setColumnWidth(column, widths[std::size_t(column)]);
    // The id of the row's bean.
    grid->setColumnHidden(int(captions.size()), true);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(false);
    SetTag(grid, 1);
    return grid;
}

// Adds the vertical centring itself, so callers pass just the horizontal alignment. The grid owns
// the new item and deletes the one it replaces.
void SetEntryGridCell(QTableWidget *grid, int row, int column, const QString &text, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    grid->setItem(row, column, item);
}

// Returns -1 for a row without an id item, the value that LivePartialTransfer takes as no
// selection.
int EntryGridRowId(const QTableWidget *grid, int row)
{
    const QTableWidgetItem *item = grid->item(row, grid->columnCount() - 1);
    return item ? item->text().toInt() : -1;
}

// An id that is not in the grid clears the selection, so no unrelated row stays marked after a
// refill.
void SelectEntryGridRow(QTableWidget *grid, int id)
{
    for (int row = 0; row < grid->rowCount(); ++row)
        if (EntryGridRowId(grid, row) == id) {
            grid->selectRow(row);
            return;
        }
    grid->clearSelection();
}

QWidget *NewAddEditDeleteRow(QWidget *parent, QPushButton *&add, QPushButton *&edit, QPushButton *&remove)
{
    auto *buttons = new QWidget(parent);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    add = new QPushButton(QStringLiteral("Dodaj"), buttons);
    edit = new QPushButton(QStringLiteral("Edytuj"), buttons);
    remove = new QPushButton(QStringLiteral("Usuń"), buttons);
    for (QPushButton *button : {add, edit, remove}) {
        SetTag(button, 1);
        row->addWidget(button);
    }
    row->addStretch(1);
    return buttons;
}

// The id of a button is its index in items, so the checked id of the group can be used as an index
// directly. No button is checked at first, and checking one from code does not call changed.
QButtonGroup *NewRadioRow(QWidget *parent, const QStringList &items, const std::function<void()> &changed)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *group = new QButtonGroup(row);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], row);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    QObject::connect(group, &QButtonGroup::idClicked, row, [changed] { changed(); });
    return group;
}

// Relies on NewRadioRow making the row widget the parent of the group.
QWidget *RadioRowWidget(const QButtonGroup *group)
{
    return qobject_cast<QWidget *>(group->parent());
}

// ================================================================ dates and partial transfers of a card

void ShowMonthDates(QDateEdit *date, QDateEdit *signatureDate, const QDate &monthStart)
{
    // The date goes first: should its change handler move the signature date along, the month end
    // set afterwards still stands.
    date->setDate(monthStart);
    // One month on and one day back gives the last day whatever the month length: 1 February 2024
    // becomes 1 March, then 29 February.
    signatureDate->setDate(monthStart.addMonths(1).addDays(-1));
}

// lastDate holds the date before the change and is updated at the end, as the comparison needs the
// old value. If both dates were 10 March and the date moves to 12 March, the signature date moves
// too; a signature date of 15 March would stay.
void FollowChangedDate(QDateEdit *date, QComboBox *month, QDateEdit *signatureDate, QDate &lastDate)
{
    const QDate shown = DateEditValue(date);
    if (shown.isValid()) {
        const QSignalBlocker blocker(month);
        month->setCurrentIndex(shown.month() - 1);
    }
    // The date of issue follows the date while the two were equal.
    if (DateEditValue(signatureDate) == lastDate)
        signatureDate->setDate(shown);
    lastDate = shown;
}

TKpoCardDates::TKpoCardDates(QWidget *parent, std::function<void()> changed) : m_changed(std::move(changed))
{
    DateRow = new QWidget(parent);
    auto *row = new QHBoxLayout(DateRow);
    row->setContentsMargins(0, 0, 0, 0);
    FDate = NewPeriodDateEdit(DateRow, [this] { FDateChange(); });
    FMonth = new QComboBox(DateRow);
    // Added in calendar order, so the index is the month number less 1; MonthStart and
    // FollowChangedDate count on that.
    for (int month = 1; month <= 12; ++month)
        FMonth->addItem(MonthNameOfNumber(month));
    QObject::connect(FMonth, &QComboBox::activated, DateRow, [this] { FMonthChange(); });
    FMonthly = new QCheckBox(QStringLiteral("KPO miesięczne"), DateRow);
    // Uses clicked rather than toggled, so that setChecked in Show does not run the handler.
    QObject::connect(FMonthly, &QCheckBox::clicked, DateRow, [this] { FMonthlyClick(); });
    row->addWidget(FDate);
    row->addWidget(FMonth);
    row->addSpacing(12);
    row->addWidget(FMonthly);
    row->addStretch(1);
    FSignatureDate = NewPeriodDateEdit(parent, [this] {
        if (!Filling)
            m_changed();
    });
}

// Takes the year of the working period, or the current year when no period is set.
int TKpoCardDates::Year()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : QDate::currentDate().year();
}

bool TKpoCardDates::IsMonthly() const
{
    return FMonthly->isChecked();
}

QDate TKpoCardDates::MonthStart() const
{
    return QDate(Year(), FMonth->currentIndex() + 1, 1);
}

// In monthly mode the picker is ignored and the first day of the chosen month counts as the date.
QDate TKpoCardDates::ShownDate() const
{
    return IsMonthly() ? MonthStart() : DateEditValue(FDate);
}

void TKpoCardDates::LimitToPeriod()
{
    LimitPickerToPeriod(FDate, 0);
    LimitPickerToPeriod(FSignatureDate, 0);
}

void TKpoCardDates::Show(bool monthly, const QDate &date, const QDate &signatureDate)
{
    // Keeps the previous flag and restores it at the end, so a call made while the owner is
    // already filling does not lift the suppression early.
    const bool filling = std::exchange(Filling, true);
    FMonthly->setChecked(monthly);
    SetDateEditValue(FDate, date);
    // FDateChange returns early during filling, so the starting value for FollowChangedDate is set
    // here, read back from the picker to match what is shown.
    m_lastDate = DateEditValue(FDate);
    SetDateEditValue(FSignatureDate, signatureDate);
    FMonth->setCurrentIndex(date.isValid() ? date.month() - 1 : 0);
    FMonth->setVisible(monthly);
    FDate->setVisible(!monthly);
    Filling = filling;
}

// Swaps the picker and the month combo. ShownDate now reads the other of the two, so the change is
// reported although no date was edited.
void TKpoCardDates::FMonthlyClick()
{
    FMonth->setVisible(IsMonthly());
    FDate->setVisible(!IsMonthly());
    m_changed();
}

// Picking a month overwrites both dates, the date with the first day and the signature date with
// the last, even if the latter was set by hand.
void TKpoCardDates::FMonthChange()
{
    if (Filling || !IsMonthly())
        return;
    ShowMonthDates(FDate, FSignatureDate, MonthStart());
    m_lastDate = DateEditValue(FDate);
    m_changed();
}

void TKpoCardDates::FDateChange()
{
    if (Filling)
        return;
    FollowChangedDate(FDate, FMonth, FSignatureDate, m_lastDate);
    m_changed();
}

// The grid handlers keep a reference to selectedId, so the variable has to outlive the grid, as a
// member of the owner would. The add, edit and remove handlers are copied.
TPartialTransferRows AddPartialTransferRows(QWidget *parent, QFormLayout *form, const std::vector<int> &widths,
                                            int &selectedId, const std::function<void()> &add,
                                            const std::function<void()> &edit, const std::function<void()> &remove)
{
    TPartialTransferRows rows;
    rows.Grid =
        NewEntryGrid(parent, {QStringLiteral("Lp."), QStringLiteral("Data"), QStringLiteral("Masa [Mg]")}, widths);
    rows.Grid->setMinimumHeight(260);
    form->addRow(rows.Grid);
    rows.Sum = NewValueLabel(parent);
    form->addRow(QStringLiteral("Suma:"), rows.Sum);
    form->addRow(NewAddEditDeleteRow(parent, rows.Add, rows.Edit, rows.Delete));
    QTableWidget *grid = rows.Grid;
    const auto run = [](const std::function<void()> &handler) { return [handler] { RunButtonHandler(handler); }; };
    QObject::connect(rows.Add, &QPushButton::clicked, rows.Add, run(add));
    QObject::connect(rows.Edit, &QPushButton::clicked, rows.Edit, run(edit));
    QObject::connect(rows.Delete, &QPushButton::clicked, rows.Delete, run(remove));
    QObject::connect(grid, &QTableWidget::cellClicked, grid,
                     [grid, &selectedId](int row) { selectedId = EntryGridRowId(grid, row); });
    // The id is stored before edit runs, because edit takes no argument and learns the row through
    // selectedId alone. A single click just stores it.
    QObject::connect(grid, &QTableWidget::cellActivated, grid, [grid, &selectedId, edit](int row) {
        selectedId = EntryGridRowId(grid, row);
        RunButtonHandler(edit);
    });
    return rows;
}

// Rebuilds the grid from the transfers not marked deleted and returns their total mass and dry
// mass. Masses of 1.5 and 2 beside a deleted 3 give two rows and a sum of 3.5.
std::pair<double, double> FillPartialTransferRows(QTableWidget *grid, const std::vector<TKpoElementPtr> &elements,
                                                  int selectedId)
{
    // Keeps the grid from signalling while its rows are replaced and the selection is set again.
    const QSignalBlocker blocker(grid);
    std::vector<TKpoElementPtr> live;
    double mass = 0, dryMass = 0;
    for (const TKpoElementPtr &element : elements)
        if (!element->Deleted) {
            live.push_back(element);
            mass += element->mass;
            dryMass += element->dry_mass;
        }
    grid->setRowCount(int(live.size()));
    for (int row = 0; row < int(live.size()); ++row) {
        const TKpoElement &element = *live[std::size_t(row)];
        SetEntryGridCell(grid, row, 0, QString::number(row + 1), Qt::AlignCenter);
        SetEntryGridCell(grid, row, 1, DateCellText(element.date.date()));
        SetEntryGridCell(grid, row, 2, FormatGridNumber(element.mass, 4), Qt::AlignRight);
        // The hidden last column after the three captions, where EntryGridRowId looks for the id.
        SetEntryGridCell(grid, row, 3, QString::number(element.Id));
    }
    SelectEntryGridRow(grid, selectedId);
    return {mass, dryMass};
}

// Returns the displayed texts as "date|mass", not the stored values. The rows must have been
// filled, since the items are read without a null check.
QStringList PartialTransferGridRows(const QTableWidget *grid)
{
    QStringList rows;
    for (int row = 0; row < grid->rowCount(); ++row)
        rows << grid->item(row, 1)->text() + QLatin1Char('|') + grid->item(row, 2)->text();
    return rows;
}

// Steps over deleted transfers and returns null at either end or for an unknown id. With ids 4, 7
// (deleted) and 9, the next after 4 is 9, and 4 has no previous one.
TKpoElementPtr NeighbourPartialTransfer(const std::vector<TKpoElementPtr> &elements, int id, bool previous)
{
    std::vector<TKpoElementPtr> live;
    for (const TKpoElementPtr &element : elements)
        if (!element->Deleted)
            live.push_back(element);
    const auto it = std::find_if(live.begin(), live.end(), [id](const TKpoElementPtr &e) { return e->Id == id; });
    if (it == live.end())
        return nullptr;
    // Signed, so that stepping back from the first entry gives -1 and is caught by the range check
    // below.
    const std::ptrdiff_t at = (it - live.begin()) + (previous ? -1 : 1);
    return at < 0 || at >= std::ptrdiff_t(live.size()) ? nullptr : live[std::size_t(at)];
}

// Id 0 marks a new transfer, which gets a temporary id and joins the list. With another id it is
// taken to be in the list already, so confirming an edit adds no second entry.
void TakeConfirmedTransfer(std::vector<TKpoElementPtr> &elements, const TKpoElementPtr &element)
{
    if (element->Id != 0)
        return;
    element->Id = NextTempBeanId(elements);
    elements.push_back(element);
}

// Returns null for no selection (-1), for an unknown id and for a transfer marked deleted, so
// callers need a single null check.
TKpoElementPtr LivePartialTransfer(const std::vector<TKpoElementPtr> &elements, int id)
{
    const TKpoElementPtr element = id == -1 ? nullptr : BeanWithId(elements, id);
    return element && !element->Deleted ? element : nullptr;
}

// A transfer with an id of 0 or less was not stored yet and is taken out of the list. A stored one
// stays in it with its mark, and the functions above skip it.
void RemovePartialTransfer(std::vector<TKpoElementPtr> &elements, const TKpoElementPtr &element)
{
    if (element->Id <= 0)
        std::erase(elements, element);
    else
        element->Deleted = true;
}

void ScrollMemoFromLines(QPlainTextEdit *memo, int lines)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, lines] {
        // With lines set to 3, the bar is off at two lines and on from the third.
        memo->setVerticalScrollBarPolicy(memo->document()->lineCount() >= lines ? Qt::ScrollBarAlwaysOn
                                                                                : Qt::ScrollBarAlwaysOff);
    });
    // The starting state does not look at text already present, so this is best called before the
    // memo is filled.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QToolButton *NewClearButton(QWidget *parent, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setToolTip(hint);
    button->setIcon(button->style()->standardIcon(QStyle::SP_LineEditClearButton));
    return button;
}
