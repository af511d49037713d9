/*
 * Builds and runs the common part of the editor of an entry with a transfer card, received or
 * handed over. ShowBean replaces the entry's card with a deep copy and fills the controls while
 * Filling is set, so that Changed ignores those signals. Partial transfers are edited in that copy
 * at once; the other controls reach the entry and card when SaveBean calls StoreControls. SaveBean
 * then stores the entry, copies it into ListBean and goes on with a fresh copy of the card. The
 * Build methods must have made the controls before anything is shown.
 */
#include "KeoElementWithKpoUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "ContrahentBFUnit.h"
#include "ContrahentListUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "KpoEditMassUnit.h"
#include "LockKeoBAUnit.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ProductChooserUnit.h"
#include "ProgramUtils.h"
#include "ThemeUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Shown as placeholder text, so the field itself stays empty and TakeNumber still sees that a
// number has to be proposed.
constexpr const char *kAutomatic = "{automatyczne}";

QString Automatic()
{
    return QString::fromUtf8(kAutomatic);
}

// The layout comes back through row and belongs to the returned widget. Zero margins keep the row
// in line with single edits.
QWidget *NewRow(QWidget *parent, QHBoxLayout *&row)
{
    auto *widget = new QWidget(parent);
    row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    return widget;
}

using BeanEditDetail::IdOf;

QString MassText(double value)
{
    return FormatGridNumber(value, 4);
}

// Null stays null, so a card or transfer without a warehouse line is copied as one without.
TWarehouseDocumentElementPtr CopyOfLine(const TWarehouseDocumentElementPtr &line)
{
    return line ? std::make_shared<TWarehouseDocumentElement>(*line) : nullptr;
}

} // namespace

QDoubleSpinBox *NewMassEdit(QWidget *parent, int decimals, const std::function<void()> &changed)
{
    QDoubleSpinBox *edit = NewNumberEdit(parent, decimals, changed);
    // A mass below 0 is refused as typed, never put to 0 under the user's keys.
    edit->setMinimum(0);
    return edit;
}

QDateEdit *NewPeriodDateEdit(QWidget *parent, const std::function<void()> &changed)
{
    auto *edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // dateChanged also fires when code sets the date, so a callback that should react to the user
    // alone has to test Filling itself.
    QObject::connect(edit, &QDateEdit::dateChanged, edit, [changed] { changed(); });
    return edit;
}

// Half of the fourth decimal is the limit: 1.00004 and 1 count as equal, 1.0001 and 1 as
// different. Without it, rounding in the edits would mark an untouched entry as changed.
bool MassDiffers(double a, double b)
{
    return std::abs(a - b) >= 0.00005;
}

// A valid date in 1900 or earlier counts as not set: 01.01.1900 gives false, 01.01.1901 gives
// true.
bool IsDateSet(const QDateTime &date)
{
    return date.isValid() && date.date().year() > 1900;
}

QDate SignatureDateOf(const TKpo &card)
{
    // A card stored without one was issued on its date.
    return IsDateSet(card.signature_date) ? card.signature_date.date() : card.date.date();
}

// Copies the card together with its warehouse line, its partial transfers and their lines, so that
// edits in the copy don't show in the source. The transfers are dereferenced without a check, so
// the list must hold no null.
TKpoPtr CopyOfKpo(const TKpo &card)
{
    auto copy = std::make_shared<TKpo>(card);
    copy->warehouse_element = CopyOfLine(card.warehouse_element);
    // The copied list still points to the source's transfers; it is emptied here and refilled with
    // copies.
    copy->elements.clear();
    for (const TKpoElementPtr &element : card.elements) {
        auto transfer = std::make_shared<TKpoElement>(*element);
        transfer->warehouse_element = CopyOfLine(element->warehouse_element);
        // The copy refers to its card by the id the store binds; the card holds it.
        transfer->kpo = nullptr;
        copy->elements.push_back(transfer);
    }
    return copy;
}

int CheckedIndex(const QButtonGroup *group)
{
    // Gives -1 when no button is checked.
    return group->checkedId();
}

// An index without a button, such as -1, clears the choice. An exclusive group won't let its
// checked button be unchecked, so exclusiveness is lifted for the loop and then put back as it
// was.
void SetCheckedIndex(QButtonGroup *group, int index)
{
    if (QAbstractButton *button = group->button(index)) {
        button->setChecked(true);
        return;
    }
    // None chosen: the group lets every button go.
    const bool exclusive = group->exclusive();
    group->setExclusive(false);
    for (QAbstractButton *button : group->buttons())
        button->setChecked(false);
    group->setExclusive(exclusive);
}

// Line breaks are removed, not replaced by a space: "Hala 1" and "Brama 2" on two lines become
// "Hala 1Brama 2". The cut to width comes last, so the removed characters don't use up any of it.
QString MemoStoreText(const QPlainTextEdit *memo, int width)
{
    QString text = memo->toPlainText().trimmed();
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    return text.left(width);
}

// ================================================================ building

TKeoElementWithKpoFrame::TKeoElementWithKpoFrame(bool received) : Received(received)
{
    SetDirectSave(true);
    // A save stores the entry and the editor stays on it.
    KeepOpen = true;
    // SaveBean shows its own toast, worded for a new or a changed entry, so the inherited text is
    // left empty.
    SavedMessage.clear();
    // Only this page and the print button are made here. The other controls come from the Build
    // methods, and code such as IsMonthly and ClearCommonControls uses them without a null check.
    BasicPage = AddPage(QStringLiteral("Dane\npodstawowe"));
    PrintKeoElement = new QPushButton(QStringLiteral("Drukuj..."), MainPanel);
    SetTag(PrintKeoElement, 1);
    PrintKeoElement->setFixedSize(90, 30);
    AddBottomButton(PrintKeoElement);
    connect(PrintKeoElement, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintKeoElementClick(); }); });
    resize(640, 555);
}

TKeoElementWithKpoFrame::~TKeoElementWithKpoFrame() = default;

QCheckBox *TKeoElementWithKpoFrame::AddFlagRow(const QString &caption, const QString &hint)
{
    auto *box = new QCheckBox(caption, FieldsPanel);
    box->setToolTip(hint);
    BindFlagEdit(box, [this] { Changed(); });
    FieldsLayout->addRow(box);
    return box;
}

// The day picker and the month combo share one row; FMonthlyClick shows one of them and hides the
// other.
void TKeoElementWithKpoFrame::BuildNumberRows(const QString &dateCaption)
{
    FNumber = NewTextEdit(FieldsPanel, 100, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Numer karty"), FNumber, false);
    FOwnNumber = NewTextEdit(FieldsPanel, 100, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Numer wewnętrzny"), FOwnNumber, false);
    QHBoxLayout *row = nullptr;
    DateRow = NewRow(FieldsPanel, row);
    FDate = NewPeriodDateEdit(DateRow, [this] { FDateChange(); });
    FMonth = new QComboBox(DateRow);
    // The combo's index is the month less 1: index 0 is January, index 11 December. Code reading
    // it adds 1.
    for (int month = 1; month <= 12; ++month)
        FMonth->addItem(MonthNameOfNumber(month));
    // Connected after the items are added: the first item becomes current and signals it, and
    // FMonthChange could then read FMonthly, which is made a line later.
    connect(FMonth, &QComboBox::currentIndexChanged, this, [this] { FMonthChange(); });
    FMonthly = new QCheckBox(QStringLiteral("KPO miesięczne"), DateRow);
    FMonthly->setToolTip(Received ? QStringLiteral("Opcja pozwala na tworzenie listy przyjmowanych odpadów")
                                  : QStringLiteral("Opcja pozwala na tworzenie listy przekazywanych odpadów"));
    // clicked comes from the user alone, unlike toggled. Code that checks the box by setChecked
    // must call FMonthlyClick itself to bring the visible fields in line.
    connect(FMonthly, &QCheckBox::clicked, this, [this] { FMonthlyClick(); });
    row->addWidget(FDate);
    row->addWidget(FMonth);
    row->addSpacing(12);
    row->addWidget(FMonthly);
    row->addStretch(1);
    LDate = AddFieldRow(dateCaption, DateRow, false);
    FSignatureDate = NewPeriodDateEdit(FieldsPanel, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Data wystawienia"), FSignatureDate, false);
    FNoObligation = AddFlagRow(QStringLiteral("Zwolniony "));
    connect(FNoObligation, &QCheckBox::clicked, this, [this](bool checked) {
        // A new entry: "Z" stands for the number of a card not needed.
        if (Bean() && Bean()->Id == 0) {
            // "Z" is put into an empty number only, and below only a "Z" is taken out, so a number
            // typed by the user survives both clicks.
            if (checked && FNumber->text().isEmpty()) {
                FNumber->setText(QStringLiteral("Z"));
                FNumber->setPlaceholderText(QString());
            } else if (!checked && FNumber->text() == QLatin1String("Z")) {
                FNumber->clear();
                // The field is empty again, so the hint returns. A handed over card has its number
                // proposed in any case, a received one only when KpoForeignNumber is set.
                const bool proposed = Received ? Settings().KpoForeignNumber : true;
                FNumber->setPlaceholderText(proposed ? Automatic() : QString());
            }
        }
        Changed();
    });
}

// Each mass has an edit and a label in the same row. FMonthlyClick shows the edit on a single card
// and the label, holding the sum of the partial transfers, on a monthly one.
void TKeoElementWithKpoFrame::BuildMassRows()
{
    QHBoxLayout *row = nullptr;
    MassRow = NewRow(FieldsPanel, row);
    FMass = NewMassEdit(MassRow, 4, [this] { Changed(); });
    FMassL = NewValueLabel(MassRow);
    row->addWidget(FMass);
    row->addWidget(FMassL);
    row->addStretch(1);
    AddFieldRow(QStringLiteral("Masa [Mg]"), MassRow, false);
    DryMassRow = NewRow(FieldsPanel, row);
    FDryMass = NewMassEdit(DryMassRow, 4, [this] { Changed(); });
    FDryMassL = NewValueLabel(DryMassRow);
    row->addWidget(FDryMass);
    row->addWidget(FDryMassL);
    row->addStretch(1);
    AddFieldRow(QStringLiteral("Sucha masa [Mg]"), DryMassRow, false);
}

void TKeoElementWithKpoFrame::BuildServiceProducedRows()
{
    FNazwaDoWymysleniaCB = AddFlagRow(QStringLiteral("Wytworzone w ramach usług"));
    // toggled also fires when code sets the box. While Filling is set the group is left alone,
    // because FillPgo and ClearCommonControls set its visibility themselves.
    connect(FNazwaDoWymysleniaCB, &QCheckBox::toggled, this, [this](bool checked) {
        if (!Filling)
            SetFieldVisible(ProducedPlaceGB, checked);
    });
    ProducedPlaceGB = BeginGroup(QStringLiteral("Miejsce wytworzenia odpadów"));
    FPGOVoivodship = new QComboBox(FieldsPanel);
    FPGOPoviat = new QComboBox(FieldsPanel);
    FPGOCommune = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Województwo"), FPGOVoivodship, false);
    AddFieldRow(QStringLiteral("Powiat"), FPGOPoviat, false);
    AddFieldRow(QStringLiteral("Gmina"), FPGOCommune, false);
    EndGroup();
    // Choosing the unit already held does nothing; another one empties what lies below it.
    connect(FPGOVoivodship, &QComboBox::activated, this, [this](int index) {
        // activated comes from the user's choice only, so filling the three combos from code
        // neither empties the lower ones nor marks the entry as changed.
        FillPoviatCombo(index, FPGOPoviat, FPGOCommune);
        Changed();
    });
    connect(FPGOPoviat, &QComboBox::activated, this, [this](int index) {
        FillCommuneCombo(index, FPGOVoivodship, true, FPGOCommune);
        Changed();
    });
    connect(FPGOCommune, &QComboBox::activated, this, [this] { Changed(); });
}

// The row goes into FieldsPanel whatever parent is passed; the argument has no effect.
void TKeoElementWithKpoFrame::BuildDestinationRow(QWidget *parent)
{
    (void)parent;
    FDest = NewMemoEdit(FieldsPanel, 200, [this] { Changed(); });
    FDest->setFixedHeight(52);
    AddFieldRow(QStringLiteral("Miejsce przeznaczenia odpadów"), FDest, false);
}

void TKeoElementWithKpoFrame::BuildCommentRows()
{
    FComment = NewMemoEdit(FieldsPanel, 200, [this] { Changed(); });
    FComment->setFixedHeight(52);
    AddFieldRow(QStringLiteral("Uwagi"), FComment, false);
    FPrintComment = AddFlagRow(QStringLiteral("Drukuj na KPO"));
}

// Stock makes the two groups and runs them. The frame's own pointers are aliases of its widgets,
// so they must be taken again if Stock is ever rebuilt.
void TKeoElementWithKpoFrame::BuildProductStockRows()
{
    Stock = std::make_unique<TProductWarehouseChoice>(FieldsPanel, [this] { Changed(); });
    FieldsLayout->addRow(Stock->ProductGB);
    FieldsLayout->addRow(Stock->StockGB);
    ProductGB = Stock->ProductGB;
    FProductL = Stock->FProductL;
    FSearchProduct = Stock->FSearchProduct;
    ChooseProductBtn = Stock->ChooseProductBtn;
    ClearProduct = Stock->ClearProduct;
    StockGB = Stock->StockGB;
    FWarehouse = Stock->FWarehouse;
}

void TKeoElementWithKpoFrame::BuildPriceAndOwnerRows()
{
    FPrintSum = AddFlagRow(QStringLiteral("Sumuj masy na wydruku"),
                           Received ? QStringLiteral("Opcja spowoduje zsumowanie na wydruku wszystkich przyjętych "
                                                     "odpadów")
                                    : QStringLiteral("Opcja spowoduje zsumowanie na wydruku wszystkich przekazanych "
                                                     "odpadów"));
    PriceGB = BeginGroup(QStringLiteral("Wartość transakcji [zł]"));
    FCfPrice = NewMassEdit(FieldsPanel, 2, [this] { Changed(); });
    FieldsLayout->addRow(FCfPrice);
    EndGroup();
    FCustomOwner = AddFlagRow(QStringLiteral("Wpisz ręcznie posiadacza odpadów, któremu należy przekazać odpad"));
    FCustomOwnerAddress = NewMemoEdit(FieldsPanel, 255, [this] { Changed(); });
    FCustomOwnerAddress->setFixedHeight(66);
    FieldsLayout->addRow(FCustomOwnerAddress);
    // toggled is used so that the address also follows the box when code checks it while filling.
    connect(FCustomOwner, &QCheckBox::toggled, this,
            [this](bool checked) { SetFieldVisible(FCustomOwnerAddress, checked); });
}

// The group opened here is left open at the end; BuildTransportGroup closes it, so that method has
// to come later.
void TKeoElementWithKpoFrame::BuildContrahentGroup(const QString &caption)
{
    ContrahentPage = AddPage(QStringLiteral("Kontrahent\ni transport"));
    ContrahentGB = BeginGroup(caption);
    ContrahentNameLabel = NewValueLabel(FieldsPanel);
    ContrahentNameLabel->setText(QStringLiteral("-"));
    FieldsLayout->addRow(ContrahentNameLabel);
    QHBoxLayout *row = nullptr;
    QWidget *search = NewRow(FieldsPanel, row);
    FSearchContrahent = new TLookupEdit(QStringLiteral("szukaj kontrahenta..."), search);
    ChooseContrahentButton = new QPushButton(QStringLiteral("Wybierz..."), search);
    SetTag(ChooseContrahentButton, 1);
    row->addWidget(FSearchContrahent, 1);
    row->addWidget(ChooseContrahentButton);
    FieldsLayout->addRow(search);
    FContrahentDep = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Oddział kontrahenta"), FContrahentDep, false);
    connect(ChooseContrahentButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseContrahentButtonClick(); }); });
    // The search box and the chooser button lead to the same two steps: SetContrahent takes the
    // contractor over, then Changed marks the entry.
    FSearchContrahent->Chosen = [this](const TBeanPtr &bean) {
        SetContrahent(std::static_pointer_cast<TContrahent>(bean));
        Changed();
    };
    connect(FContrahentDep, &QComboBox::activated, this, [this] {
        // With no contractor there are no departments to look in, so the choice is dropped.
        ContrahentDep = Contrahent ? ComboBean(FContrahentDep, Contrahent->departments) : nullptr;
        Changed();
    });
}

void TKeoElementWithKpoFrame::BuildTransportGroup(const QStringList &kinds)
{
    EndGroup();
    Transport = std::make_unique<TKpoTransportChoice>(FieldsPanel, FieldsLayout, kinds, [this] { Changed(); });
    // A callback instead of a fixed flag: whether vehicles are shown depends on the monthly box,
    // which the user can switch at any moment.
    Transport->VehiclesShown = [this] { return IsCarNumberVisible(); };
    TKpoTransportChoice &t = *Transport;
    // The transport controls belong to Transport; the frame only keeps aliases to them.
    TransportGB = t.TransportGB;
    FTransport = t.FTransport;
    TransportOwnPanel = t.TransportOwnPanel;
    FTransportOwnL = t.FTransportOwnL;
    FOwnCarNumber = t.FOwnCarNumber;
    TransportConPanel = t.TransportConPanel;
    FTransportConL = t.FTransportConL;
    FContrahentCarNumber = t.FContrahentCarNumber;
    ForeignTransportPanel = t.ForeignTransportPanel;
    FSearchTransport = t.FSearchTransport;
    ChooseTransportBtn = t.ChooseTransportBtn;
    FForeignContrahentL = t.FForeignContrahentL;
    FForeignCarNumber = t.FForeignCarNumber;
    FMoreTransport = t.FMoreTransport;
    TransportGridPanel = t.TransportGridPanel;
    TransportGrid = t.TransportGrid;
    AddTransportBtn = t.AddTransportBtn;
    DeleteTransportBtn = t.DeleteTransportBtn;
}

// The page is built for single cards as well; ShowPage hides its tab as long as
// IsTransfersPageVisible says no.
void TKeoElementWithKpoFrame::BuildTransfersPage(const QString &caption)
{
    TransfersPage = AddPage(caption);
    const TPartialTransferRows rows = AddPartialTransferRows(
        FieldsPanel, FieldsLayout, {28, 90, 96}, KpoElementSelectedId, [this] { AddKpoMassBtnClick(); },
        [this] { EditKpoMassBtnClick(); }, [this] { DeleteKpoMassBtnClick(); });
    KpoElementGrid = rows.Grid;
    FBilans = rows.Sum;
    AddKpoMassBtn = rows.Add;
    EditKpoMassBtn = rows.Edit;
    DeleteKpoMassBtn = rows.Delete;
}

// ================================================================ context

TKpo &TKeoElementWithKpoFrame::Kpo() const
{
    // No check for null: there must be a shown entry with a card. ShowBean sees to the card by
    // copying it or making a new one, so code that can run before a showing must test Bean()
    // first.
    return *Bean()->kpo;
}

// Null when there is no entry, no KEO card or no code on it. The raw pointer lives only as long as
// the entry's card holds the code.
TWasteCode *TKeoElementWithKpoFrame::WasteCode() const
{
    const TKeoElementPtr entry = Bean();
    return entry && entry->keo ? entry->keo->wastecode.get() : nullptr;
}

// The period of the entry's own KEO card goes first; the working period serves only when the entry
// has none.
TPeriodPtr TKeoElementWithKpoFrame::Period() const
{
    const TKeoElementPtr entry = Bean();
    if (entry && entry->keo && entry->keo->period)
        return entry->keo->period;
    return WorkingContext().CurrentPeriod;
}

int TKeoElementWithKpoFrame::Year() const
{
    const TPeriodPtr period = Period();
    // 0 for no period, so a test such as Year() > 2016 fails and MonthStart falls back to the
    // current year.
    return period ? PeriodYear(*period) : 0;
}

int TKeoElementWithKpoFrame::Era() const
{
    const TPeriodPtr period = Period();
    // Without a period the era is 4, which keeps the rows for waste produced in services hidden,
    // as they need era 2 or 3.
    return period ? PeriodEra(*period) : 4;
}

TBeanList TKeoElementWithKpoFrame::Contrahents() const
{
    const TContrahentList &list = CachedList<TContrahent>(clkContrahents);
    return TBeanList(list.begin(), list.end());
}

// A monthly card's mass is the sum of its partial transfers, so it can't be typed. The same switch
// hides the product and warehouse groups and shows the transfers page.
bool TKeoElementWithKpoFrame::IsMassEditable() const
{
    return !IsMonthly();
}

bool TKeoElementWithKpoFrame::IsStockVisible() const
{
    return !IsMonthly();
}

bool TKeoElementWithKpoFrame::IsTransfersPageVisible() const
{
    return IsMonthly();
}

bool TKeoElementWithKpoFrame::IsCarNumberVisible() const
{
    return !IsMonthly();
}

bool TKeoElementWithKpoFrame::IsServiceProducedVisible() const
{
    return Era() == 2 || Era() == 3;
}

// While editing, the check box decides; the entry and the card take its state over in
// StoreDatesAndMonth.
bool TKeoElementWithKpoFrame::IsMonthly() const
{
    return FMonthly->isChecked();
}

// ================================================================ showing

void TKeoElementWithKpoFrame::ResetFrame()
{
    TBaseKeoElementFrame::ResetFrame();
    // The contractor list is made into search texts once a showing, shared by the search boxes.
    FSearchContrahent->SetBeans(Contrahents());
    FSearchTransport->ShareBeansOf(*FSearchContrahent);
    Pager->setCurrentIndex(0);
    LimitPickerToPeriod(FDate, 0);
    // The settings are read at each showing, so a changed one takes effect without building the
    // frame again.
    SetFieldVisible(FOwnNumber, Settings().KpoShowOwnNumber);
    SetFieldVisible(FSignatureDate, Settings().KpoPrintSignatureDate);
    LimitPickerToPeriod(FSignatureDate, 0);
}

void TKeoElementWithKpoFrame::ShowBean(const TBeanPtr &bean)
{
    // The inherited call goes first, because Bean() is read right after it.
    TBaseKeoElementFrame::ShowBean(bean);
    const TKeoElementPtr entry = Bean();
    if (!entry)
        return;
    if (entry->kpo) {
        // The copy keeps edits of partial transfers and warehouse lines away from the card in the
        // list until SaveBean. Working on the shared card would show changes there that were never
        // saved.
        entry->kpo = CopyOfKpo(*entry->kpo);
    } else {
        // An older entry without its card gets a new one.
        entry->kpo = std::make_shared<TKpo>();
        entry->kpo->kpo_type = Received ? 1 : 0;
        // A received card gets origin 1. A handed over one gets 4 for an entry of type 8 and 0 for
        // other types.
        entry->kpo->kpo_origin = Received ? 1 : (entry->type == 8 ? 4 : 0);
        entry->kpo->date = entry->kpo->signature_date = entry->date;
        // -1 stands for no transport chosen yet; AfterSave tests for 0 or more.
        entry->kpo->transport_type = -1;
    }
    // The card's products for the search box.
    Stock->SetWasteCode(WasteCode() ? CachedWasteCode(WasteCode()->Id) : nullptr);
    // Filling silences the signals the controls send while code sets them; without it, showing an
    // entry would already count as changing it. Clearing comes before filling so that nothing of
    // the entry shown before stays behind.
    Filling = true;
    ClearControls();
    FillControls();
    Filling = false;
    // Set after ClearControls, since ClearCommonControls enables the button for every entry. An
    // entry without an id has no stored card to print.
    PrintKeoElement->setEnabled(entry->Id > 0);
    ApplyGlowButtonTheme(PrintKeoElement, 1);
    // The page open for the previous entry may be hidden for this one, such as the transfers page
    // after going from a monthly card to a single one.
    if (!Pager->isTabVisible(Pager->currentIndex()))
        Pager->setCurrentIndex(0);
}

// The pager holds scroll areas with the pages inside them, so a page is found by comparing each
// area's inner widget. A page that isn't found changes nothing.
void TKeoElementWithKpoFrame::ShowPage(QWidget *page, bool shown)
{
    for (int index = 0; index < Pager->count(); ++index)
        if (auto *scroll = qobject_cast<QScrollArea *>(Pager->widget(index)); scroll && scroll->widget() == page)
            Pager->setTabVisible(index, shown);
}

bool TKeoElementWithKpoFrame::PageShown(QWidget *page) const
{
    for (int index = 0; index < Pager->count(); ++index)
        if (auto *scroll = qobject_cast<QScrollArea *>(Pager->widget(index)); scroll && scroll->widget() == page)
            return Pager->isTabVisible(index);
    // A page that isn't in the pager counts as hidden.
    return false;
}

void TKeoElementWithKpoFrame::ClearCommonControls()
{
    KpoElementSelectedId = -1;
    PrintKeoElement->setEnabled(true);
    // setChecked doesn't send clicked, so FMonthlyClick does not run here and the fields keep
    // their visibility until it is called.
    FMonthly->setChecked(false);
    FMass->setValue(0);
    FDryMass->setValue(0);
    SetFieldVisible(FNoObligation, false);
    FNazwaDoWymysleniaCB->setChecked(false);
    SetFieldVisible(ProducedPlaceGB, false);
    for (QComboBox *combo : {FPGOVoivodship, FPGOPoviat, FPGOCommune})
        combo->clear();
    Contrahent.reset();
    ContrahentDep.reset();
    ContrahentNameLabel->setText(QStringLiteral("-"));
    FContrahentDep->clear();
    FContrahentDep->addItem(QStringLiteral("Brak"));
    FDest->clear();
    Transport->Clear();
    FReceipt->setChecked(false);
    FDpuReceipt->setChecked(false);
    FPrintSum->setChecked(false);
    FComment->clear();
    FPrintComment->setChecked(false);
    // Eras 0 and 1 hide the row for both kinds. A handed over card shows it from era 2 on, a
    // received one in eras 2 and 3: in era 4 the first has it, the second doesn't.
    SetFieldVisible(FCustomOwner, Era() >= 2 && (!Received || Era() <= 3));
    FCustomOwner->setChecked(false);
    // Hidden explicitly: unchecking a box that is already unchecked sends no toggled, so the
    // connected handler can't be relied on.
    SetFieldVisible(FCustomOwnerAddress, false);
    FCustomOwnerAddress->clear();
}

// The caller decides whether the card number is proposed; the internal number is proposed only for
// an entry not stored yet. In both cases the hint appears only when the number is empty.
void TKeoElementWithKpoFrame::FillNumbers(bool proposed)
{
    const TKpo &kpo = Kpo();
    FNumber->setText(kpo.number);
    FNumber->setPlaceholderText(proposed && kpo.number.isEmpty() ? Automatic() : QString());
    FOwnNumber->setText(kpo.own_number);
    const bool ownProposed = kpo.own_number.isEmpty() && Bean()->Id == 0;
    FOwnNumber->setPlaceholderText(ownProposed ? Automatic() : QString());
}

void TKeoElementWithKpoFrame::FillPgo()
{
    const TKeoElement &entry = *Bean();
    FillAdministrativeCombos(FPGOVoivodship, FPGOPoviat, FPGOCommune, true, entry.pgo_commune, entry.pgo_poviat,
                             entry.pgo_voivodship);
    SetFieldVisible(FNazwaDoWymysleniaCB, IsServiceProducedVisible());
    if (Era() >= 2) {
        FNazwaDoWymysleniaCB->setChecked(entry.pgo);
        // The box's own handler does nothing while Filling is set, so the group is shown or hidden
        // here.
        SetFieldVisible(ProducedPlaceGB, entry.pgo);
    }
}

void TKeoElementWithKpoFrame::FillTransport()
{
    // Takes the contractor along with the card, so Contrahent has to be set before this call.
    Transport->Show(Kpo(), Contrahent);
}

void TKeoElementWithKpoFrame::FTransportClick()
{
    // FMonthlyClick runs this as well, because the monthly switch changes whether vehicles are
    // shown.
    Transport->FTransportClick();
}

void TKeoElementWithKpoFrame::FMoreTransportClick()
{
    Transport->FMoreTransportClick();
}

QStringList TKeoElementWithKpoFrame::CarrierRows() const
{
    return Transport->CarrierRows();
}

void TKeoElementWithKpoFrame::AddTransportBtnClick()
{
    Transport->AddTransportBtnClick();
}

void TKeoElementWithKpoFrame::AddCarrier(const TContrahentPtr &carrier)
{
    Transport->AddCarrier(carrier);
}

void TKeoElementWithKpoFrame::DeleteTransportBtnClick()
{
    Transport->DeleteTransportBtnClick();
}

void TKeoElementWithKpoFrame::ChooseContrahentButtonClick()
{
    OpenContrahentChooser([this](const TContrahentPtr &contrahent) {
        // Without a chosen contractor the present one stays and the entry isn't marked as changed.
        if (!contrahent)
            return;
        SetContrahent(contrahent);
        Changed();
    });
}

void TKeoElementWithKpoFrame::SetContrahent(const TContrahentPtr &contrahent)
{
    Contrahent = contrahent;
    // A stored contractor is loaded before anything is shown, since RefreshContrahentDepCombo
    // reads its departments. Changed is left to the callers, so this method also serves for
    // filling.
    if (Contrahent && Contrahent->Id > 0)
        ServiceInstance<TContrahentBF>()->LoadContrahent(Contrahent);
    ShowBeanInLabel(ContrahentNameLabel, Contrahent.get());
    Transport->SetReceiver(Contrahent);
    RefreshContrahentDepCombo();
}

// The chosen department is looked up again by id among the present contractor's departments, so
// ContrahentDep doesn't keep pointing to a department of the contractor held before. Without a
// contractor it is dropped.
void TKeoElementWithKpoFrame::RefreshContrahentDepCombo()
{
    if (!Contrahent)
        ContrahentDep.reset();
    else if (ContrahentDep)
        ContrahentDep = BeanWithId(Contrahent->departments, ContrahentDep->Id);
    PopulateContrahentDepCombo(FContrahentDep, Contrahent.get(), ContrahentDep.get());
}

// ---------------------------------------------------------------- product and warehouse

void TKeoElementWithKpoFrame::FillProductAndWarehouse()
{
    Stock->Show(Kpo().warehouse_element);
}

bool TKeoElementWithKpoFrame::HasRealProduct() const
{
    return Stock->HasRealProduct();
}

// ---------------------------------------------------------------- monthly card and partial transfers

void TKeoElementWithKpoFrame::FMonthlyClick()
{
    // One switch sets the whole form: a monthly card has a month instead of a day, labels instead
    // of mass edits, and the transfers page instead of the product and warehouse.
    const bool monthly = IsMonthly();
    FMonth->setVisible(monthly);
    FDate->setVisible(!monthly);
    const bool editable = IsMassEditable();
    FMass->setVisible(editable);
    FMassL->setVisible(!editable);
    const bool dry = WasteCode() && WasteCode()->dry_mass;
    SetFieldVisible(DryMassRow, dry);
    FDryMass->setVisible(editable);
    FDryMassL->setVisible(!editable);
    SetFieldVisible(ProductGB, IsStockVisible());
    SetFieldVisible(StockGB, IsStockVisible());
    // The tab must be shown before the rows are filled, as FillPartialTransfers returns at once
    // while its page is hidden.
    ShowPage(TransfersPage, IsTransfersPageVisible());
    if (IsTransfersPageVisible())
        FillPartialTransfers();
    // Summing the masses on the printout is not offered for a dangerous waste code.
    SetFieldVisible(FPrintSum, !(WasteCode() && WasteCode()->dangerous));
    // The descendants' hook runs after the common fields are set, so it can override their
    // visibility. The closing call of Changed has no effect while Filling is set.
    AfterMonthlySwitch();
    FTransportClick();
    Changed();
}

void TKeoElementWithKpoFrame::FMonthChange()
{
    // On a single card the date rules and the hidden month has no say, so a change of the combo is
    // passed over.
    if (Filling || !IsMonthly())
        return;
    ShowMonthDates(FDate, FSignatureDate, MonthStart());
    Changed();
}

void TKeoElementWithKpoFrame::FDateChange()
{
    // While an entry is being filled in, its month and signature date must stay as stored and not
    // follow the date.
    if (Filling)
        return;
    FollowChangedDate(FDate, FMonth, FSignatureDate, LastDate);
    Changed();
}

QDate TKeoElementWithKpoFrame::MonthStart() const
{
    // Index 1 in a period of 2024 gives 01.02.2024. Without a period the current year is used.
    return QDate(Year() > 0 ? Year() : QDate::currentDate().year(), FMonth->currentIndex() + 1, 1);
}

void TKeoElementWithKpoFrame::FillPartialTransfers()
{
    if (!PageShown(TransfersPage))
        return;
    const auto [mass, dryMass] = FillPartialTransferRows(KpoElementGrid, Kpo().elements, KpoElementSelectedId);
    FMassL->setText(MassText(mass));
    FBilans->setText(MassText(mass) + QStringLiteral(" Mg"));
    FDryMassL->setText(MassText(dryMass));
    // The former value is kept and put back, not set to false: this method also runs while
    // ShowBean is filling, and a plain false would end that too early.
    const bool filling = Filling;
    Filling = true;
    // The hidden edits take the sums too, so ShownMass, CheckMass and the rest read the same
    // controls for single and monthly cards.
    FMass->setValue(mass);
    FDryMass->setValue(dryMass);
    Filling = filling;
}

QStringList TKeoElementWithKpoFrame::PartialTransferRows() const
{
    return PartialTransferGridRows(KpoElementGrid);
}

void TKeoElementWithKpoFrame::SelectPartialTransfer(int id)
{
    // The id is set first, as the refill marks the selected row by it.
    KpoElementSelectedId = id;
    FillPartialTransfers();
}

void TKeoElementWithKpoFrame::AddKpoMassBtnClick()
{
    auto element = std::make_shared<TKpoElement>();
    const TPeriodPtr period = Period();
    // The month chosen on the card is passed on for the default date, since CheckMonthOfTransfers
    // refuses a transfer dated in another month.
    element->date = period ? DefaultEntryDate(PeriodSpanOf(*period, WorkingContext().CurrentSemester), false,
                                              FMonth->currentIndex() + 1)
                           : QDateTime::currentDateTime();
    // Nothing is selected while a new transfer is typed. It joins the card only in
    // PartialTransferSaved, so leaving the editor without saving doesn't alter the card.
    KpoElementSelectedId = -1;
    OpenPartialTransferEditor(element);
}

void TKeoElementWithKpoFrame::EditKpoMassBtnClick()
{
    const TKpoElementPtr element = LivePartialTransfer(Kpo().elements, KpoElementSelectedId);
    if (!element) {
        MainServices().ShowInfo(Received ? QStringLiteral("Należy zaznaczyć przyjęcie na liście")
                                         : QStringLiteral("Należy zaznaczyć przekazanie na liście"));
        return;
    }
    OpenPartialTransferEditor(element);
}

void TKeoElementWithKpoFrame::DeleteKpoMassBtnClick()
{
    const TKpoElementPtr element = LivePartialTransfer(Kpo().elements, KpoElementSelectedId);
    if (!element) {
        MainServices().ShowInfo(Received ? QStringLiteral("Należy zaznaczyć przyjęcie na liście")
                                         : QStringLiteral("Należy zaznaczyć przekazanie na liście"));
        return;
    }
    if (MainServices().AskYesNo(Received ? QStringLiteral("Czy na pewno usunąć przyjęcie?")
                                         : QStringLiteral("Czy na pewno usunąć przekazanie?")) != mrYes)
        return;
    // This touches the editor's copy of the card, so the card in the list keeps the transfer until
    // the entry is saved.
    RemovePartialTransfer(Kpo().elements, element);
    KpoElementSelectedId = -1;
    FillPartialTransfers();
    Changed();
}

void TKeoElementWithKpoFrame::OpenPartialTransferEditor(const TKpoElementPtr &element)
{
    const QStringList vehicles = Transport->VehiclesOfChosenKind();
    // The transfer is prepared before its editor shows it; the step to a neighbour below does the
    // same.
    PrepareTransfer(*element);
    MainServices().OpenChildFrame(fnKpoEditMassFrame);
    // If the frame on top isn't the mass editor, there is nothing to set up and the transfer is
    // left as it is.
    auto *editor = dynamic_cast<TKpoEditMassFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    editor->SetCard(Bean()->kpo, WasteCode() ? CachedWasteCode(WasteCode()->Id) : nullptr, vehicles);
    // Called for stepping with the arrow keys: Up asks for the previous transfer, other keys for
    // the next, and null means there is none. The step also moves the selection in the grid behind
    // the editor, so the next step starts from the new place.
    editor->StepOwnerRecord = [this](int key) -> TBeanPtr {
        const TKpoElementPtr next = NeighbourPartialTransfer(Kpo().elements, KpoElementSelectedId, key == vkUp);
        if (!next)
            return nullptr;
        SelectPartialTransfer(next->Id);
        PrepareTransfer(*next);
        return next;
    };
    // Any id other than 0 counts as existing here, a negative one too, although
    // PartialTransfersChanged still takes that one as not stored.
    editor->EditExisting = element->Id != 0;
    editor->ShowBean(element);
    editor->OnSaved = [this, editor] { PartialTransferSaved(editor->ListBean); };
    MainServices().UpdateRecordNavigation();
}

void TKeoElementWithKpoFrame::PartialTransferSaved(const TKpoElementPtr &element)
{
    if (!element)
        return;
    // The transfer goes into the card before the refill, so the sums and the grid include it and
    // the row can be selected by its id.
    TakeConfirmedTransfer(Kpo().elements, element);
    KpoElementSelectedId = element->Id;
    FillPartialTransfers();
    Changed();
}

// ================================================================ changes

void TKeoElementWithKpoFrame::Changed()
{
    // Nearly every control ends up here. Signals sent while filling, or before an entry is shown,
    // are dropped, as HasChanges compares the controls with the entry.
    if (Filling || !Bean())
        return;
    // Something not saved: "Drukuj..." prints the card as it was stored.
    if (HasChanges())
        ApplyGlowButtonTheme(PrintKeoElement, 1);
    CheckModified();
}

bool TKeoElementWithKpoFrame::TransportDiffers() const
{
    return Transport->Differs(Kpo());
}

bool TKeoElementWithKpoFrame::PgoDiffers() const
{
    // Other eras don't store the place of production, so it can't count as a change there.
    if (Era() != 2 && Era() != 3)
        return false;
    const TKeoElement &entry = *Bean();
    if (FNazwaDoWymysleniaCB->isChecked() != entry.pgo)
        return true;
    // The box is off in both the form and the entry: the combos mean nothing then, and StorePgo
    // would write null for them.
    if (!entry.pgo)
        return false;
    // Units are compared by id, so two objects of the same commune count as equal.
    return IdOf(ChosenVoivodship(FPGOVoivodship).get()) != IdOf(entry.pgo_voivodship.get()) ||
           IdOf(ChosenPoviat(FPGOVoivodship, FPGOPoviat).get()) != IdOf(entry.pgo_poviat.get()) ||
           IdOf(ChosenCommune(FPGOVoivodship, FPGOPoviat, FPGOCommune).get()) != IdOf(entry.pgo_commune.get());
}

bool TKeoElementWithKpoFrame::ProductWarehouseDiffers() const
{
    // A monthly card has its warehouse lines on the partial transfers, so the hidden choice here
    // isn't compared.
    return !IsMonthly() && Stock->Differs(Kpo().warehouse_element);
}

bool TKeoElementWithKpoFrame::PartialTransfersChanged() const
{
    // An id of 0 or less marks a transfer not stored yet, which is a change even if the bean
    // itself reports none.
    return AnyBeanChanged(Kpo().elements) ||
           std::any_of(Kpo().elements.begin(), Kpo().elements.end(), [](const auto &e) { return e->Id <= 0; });
}

// ================================================================ checks

bool TKeoElementWithKpoFrame::Refuse(const QString &message) const
{
    MainServices().ShowInfo(message);
    // The fixed false lets a check show its message and fail in one return statement.
    return false;
}

double TKeoElementWithKpoFrame::ShownMass() const
{
    return FMass->value();
}

double TKeoElementWithKpoFrame::ShownDryMass() const
{
    return FDryMass->value();
}

QDateTime TKeoElementWithKpoFrame::ShownDate() const
{
    // A monthly card is dated on the first day of its month: March 2024 for an entry made at 10:30
    // gives 01.03.2024 10:30. An entry without a valid date gets midnight.
    const QDate date = IsMonthly() ? MonthStart() : DateEditValue(FDate);
    // The entry keeps its time of day.
    const QTime time = Bean()->date.isValid() ? Bean()->date.time() : QTime(0, 0);
    return QDateTime(date, time);
}

bool TKeoElementWithKpoFrame::CheckMass() const
{
    // The edit's minimum is 0, so comparing with exactly 0 catches every mass that isn't positive.
    if (ShownMass() == 0 && !Settings().KpoZeroMass)
        return Refuse(QStringLiteral("Masa musi być większa niż 0"));
    return true;
}

bool TKeoElementWithKpoFrame::CheckMonthOfTransfers() const
{
    if (!IsMonthly())
        return true;
    const int month = FMonth->currentIndex() + 1;
    for (const TKpoElementPtr &element : Kpo().elements)
        if (!element->Deleted && element->date.date().month() != month)
            return Refuse(QStringLiteral("Daty na KPO muszą być z tego samego miesiąca"));
    return true;
}

bool TKeoElementWithKpoFrame::CheckPgo() const
{
    if ((Era() != 2 && Era() != 3) || !FNazwaDoWymysleniaCB->isChecked())
        return true;
    // Asked from the largest unit down, since each lower list depends on the one above; the
    // message names the first choice that is missing.
    if (!ChosenVoivodship(FPGOVoivodship))
        return Refuse(QStringLiteral("Należy wybrać województwo wytworzenia"));
    if (!ChosenPoviat(FPGOVoivodship, FPGOPoviat))
        return Refuse(QStringLiteral("Należy wybrać powiat wytworzenia"));
    if (!ChosenCommune(FPGOVoivodship, FPGOPoviat, FPGOCommune))
        return Refuse(QStringLiteral("Należy wybrać gminę wytworzenia"));
    return true;
}

bool TKeoElementWithKpoFrame::CheckSignatureDate(const QString &message) const
{
    if (!Settings().KpoPrintSignatureDate)
        return true;
    const QDate signature = DateEditValue(FSignatureDate);
    // The day itself is still allowed. A single card dated 10 May accepts a signature on 10 May
    // and refuses 9 May; a monthly card for May accepts 1 May and refuses 30 April.
    const bool early = IsMonthly() ? signature < MonthStart() : DateEditValue(FDate) > signature;
    return early ? Refuse(message) : true;
}

bool TKeoElementWithKpoFrame::CheckProductWarehouse() const
{
    // A warehouse is demanded only for a real product and only while the groups are visible, so
    // the user isn't asked for something that can't be seen.
    if (IsStockVisible() && HasRealProduct() && !Stock->Warehouse)
        return Refuse(QStringLiteral("Należy wybrać magazyn"));
    return true;
}

TKpoElementPtr TKeoElementWithKpoFrame::TransferWithoutWarehouse(bool last) const
{
    TKpoElementPtr found;
    for (const TKpoElementPtr &element : Kpo().elements) {
        const TWarehouseDocumentElementPtr &line = element->warehouse_element;
        // Transfers that are deleted, or whose line is missing or deleted, need no warehouse.
        if (element->Deleted || !line || line->Deleted || line->warehouse)
            continue;
        found = element;
        // With warehouses missing on the second and third of three transfers, last = false gives
        // the second and last = true the third. Null means none is missing.
        if (!last)
            break;
    }
    return found;
}

// ================================================================ storing

void TKeoElementWithKpoFrame::TakeNumber(QLineEdit *edit, int kind)
{
    // A number typed by the user, or stored before, stands.
    if (!edit->text().isEmpty())
        return;
    const TKeoElement &entry = *Bean();
    const TWasteCodePtr code = entry.keo ? entry.keo->wastecode : nullptr;
    // The contractor and the date go into the proposal, so both have to be final before a number
    // is taken.
    edit->setText(ProposeDocumentNumber(kind, code, Contrahent, NumberPattern(), DateEditValue(FDate)));
    // Another workstation may have taken it meanwhile: then the fresh one stands.
    const QString fresh = CommitDocumentNumber(true);
    if (!fresh.isEmpty())
        edit->setText(fresh);
    edit->setPlaceholderText(QString());
}

void TKeoElementWithKpoFrame::StoreDatesAndMonth()
{
    TKeoElement &entry = *Bean();
    TKpo &kpo = Kpo();
    kpo.monthly = IsMonthly();
    // ShownDate takes the time of day from the entry's old date, so it is read before entry.date
    // is overwritten. The month's name is then derived from the new date.
    kpo.date = ShownDate();
    kpo.month = kpo.monthly ? MonthNameOfDate(kpo.date.date()) : QString();
    kpo.signature_date = QDateTime(DateEditValue(FSignatureDate), QTime(0, 0));
    // The entry repeats the card's date, monthly flag and month; they are set together so that the
    // two can't drift apart.
    entry.date = kpo.date;
    entry.monthly = kpo.monthly;
    entry.month = kpo.month.text();
}

void TKeoElementWithKpoFrame::StorePgo()
{
    TKeoElement &entry = *Bean();
    entry.pgo = (Era() == 2 || Era() == 3) && FNazwaDoWymysleniaCB->isChecked();
    // With the box off the place is emptied, so units chosen earlier don't stay on the entry.
    entry.pgo_voivodship = entry.pgo ? ChosenVoivodship(FPGOVoivodship) : nullptr;
    entry.pgo_poviat = entry.pgo ? ChosenPoviat(FPGOVoivodship, FPGOPoviat) : nullptr;
    entry.pgo_commune = entry.pgo ? ChosenCommune(FPGOVoivodship, FPGOPoviat, FPGOCommune) : nullptr;
}

void TKeoElementWithKpoFrame::StoreTransport()
{
    Transport->StoreInto(Kpo());
}

void TKeoElementWithKpoFrame::StoreWarehouseLine(int origin)
{
    TKpo &kpo = Kpo();
    // A reference to the card's own pointer, so a line made below is attached to the card at once.
    TWarehouseDocumentElementPtr &line = kpo.warehouse_element;
    // A monthly card's warehouse lines are those of its partial transfers.
    if (IsMonthly() || !Stock->Warehouse) {
        if (line)
            line->Deleted = true;
        return;
    }
    if (!line) {
        line = std::make_shared<TWarehouseDocumentElement>();
        // The origin is given only to a new line; an existing one keeps its own.
        line->origin = origin;
    }
    Stock->StoreInto(*line, ShownMass(), DateEditValue(FDate));
}

void TKeoElementWithKpoFrame::StoreCustomOwner()
{
    TKpo &kpo = Kpo();
    kpo.custom_owner = FCustomOwner->isChecked();
    kpo.custom_owner_address = MemoStoreText(FCustomOwnerAddress, 255);
}

// ================================================================ save and print

bool TKeoElementWithKpoFrame::ConfirmSave()
{
    // Asked before StoreControls runs, so the entry still holds its old date beside the new one
    // from the form.
    return LockKeoBAInstance()->AllowEntryDate(*Bean(), ShownDate());
}

void TKeoElementWithKpoFrame::SaveBean()
{
    const TKeoElementPtr entry = Bean();
    // Read before storing, because afterwards a new entry could no longer be told from a changed
    // one.
    const bool added = entry->Id <= 0;
    StoreControls();
    DataDao()->StoreKeoElement(entry);
    // The entry holds every column it was stored with: its next save updates it.
    entry->Loaded = true;
    Saved = true;
    // Stored: the card's list takes the entry; the editor goes on with a copy of the card.
    const TKeoElementPtr listed = ListBean ? ListBean : entry;
    // After this assignment the listed entry and the edited one share a single card. The copy
    // below parts them again; without it, further edits would show in the list before the next
    // save.
    if (ListBean)
        *ListBean = *entry;
    entry->kpo = CopyOfKpo(*listed->kpo);
    if (added)
        NotifyEntryAdded(listed);
    else
        NotifyEntryChanged(listed);
    MainServices().ShowToast(added ? QStringLiteral("Pozycja została zapisana")
                                   : QStringLiteral("Zmiany zostały zapisane"));
    // Comes last, as it works with the new copy of the card.
    AfterSave();
}

void TKeoElementWithKpoFrame::AfterSave()
{
    PrintKeoElement->setEnabled(true);
    const TKpo &kpo = Kpo();
    // The button gets state 2 once both the contractor and the transport are chosen, otherwise
    // state 1.
    ApplyGlowButtonTheme(PrintKeoElement, kpo.ContrahentChosen() && kpo.transport_type >= 0 ? 2 : 1);
    const bool filling = Filling;
    Filling = true;
    // The rows are built again from the card copy that SaveBean has just put in place. Filling is
    // set so that this doesn't count as a new change.
    FillPartialTransfers();
    Filling = filling;
}

void TKeoElementWithKpoFrame::PrintKeoElementClick()
{
    // The card as stored last, with what the save copied into it.
    const TKpoPtr card = ListBean && ListBean->kpo ? ListBean->kpo : Bean()->kpo;
    if (card->ReadyForPrint()) {
        PrintKpoCardAlone(card, PrintKeoElement);
        return;
    }
    // With a contractor already on the stored card, the message asks for the carrier; otherwise it
    // asks for the contractor first.
    if (card->ContrahentChosen())
        MainServices().ShowInfo(QStringLiteral("Należy wybrać transportującego i zapisać kartę"));
    else
        MainServices().ShowInfo(QStringLiteral("Należy wybrać kontrahenta i zapisać kartę"));
}
