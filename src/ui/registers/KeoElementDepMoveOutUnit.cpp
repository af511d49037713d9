/*
 * Edits a move of waste to another department and builds both of its sides: the sending entry and
 * its counterpart on the target's card. ShowBean gives the editor its own copies and fills the
 * controls from them; the chosen department decides which cards and warehouses are offered. The
 * mass is typed in, or summed from equipment lines when the move has them. A save needs
 * ValidateInput to have passed, because BuildMove relies on a chosen department, and SaveBean then
 * stores the sides together and refreshes the listed entry.
 */
#include "KeoElementDepMoveOutUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "EvidencePermissionBFUnit.h"
#include "KeoBFUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "LockKeoBAUnit.h"
#include "MainServicesUnit.h"
#include "ZseieEditUnit.h"
#include "ZseieLinesPart.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using BeanEditDetail::IdOf;

namespace {

// Given to a stock line newly made for the sending entry; a line that already exists keeps its
// origin.
constexpr int kOwnLineOrigin = 10;
// The same for the line made on the receiving entry.
constexpr int kReceivedLineOrigin = 12;

// A stock line marked as deleted is treated as no line at all, so callers need a single null
// check.
TWarehouseDocumentElementPtr LiveElement(const TWarehouseDocumentElementPtr &element)
{
    return element && !element->Deleted ? element : nullptr;
}

TWarehouseDocumentElementPtr CopyOfElement(const TWarehouseDocumentElementPtr &element)
{
    return element ? std::make_shared<TWarehouseDocumentElement>(*element) : nullptr;
}

// The cards' numbers as the combo lists them (the list's order).
QStringList ZseieCardNumbers(const TKezseieList &cards)
{
    QStringList numbers;
    for (const TKezseiePtr &card : cards)
        numbers << card->number.text();
    return numbers;
}

} // namespace

TKeoElementDepMoveOutFrame::TKeoElementDepMoveOutFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Odpady przesunięte do innego oddziału"));
    FDate = NewPeriodDateEdit(FieldsPanel, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    FDepartment = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Przesunięty do"), FDepartment, false);
    FKeo = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Karta ewidencji"), FKeo, false);
    FKeZseie = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Karta ewidencji ZSEiE"), FKeZseie, false);
    // The editable mass and the summed mass share one row, and ApplyMode shows one of the two.
    auto *massRow = new QWidget(FieldsPanel);
    auto *row = new QHBoxLayout(massRow);
    row->setContentsMargins(0, 0, 0, 0);
    FMass = NewMassEdit(massRow, 4, [this] { Changed(); });
    FMassL = NewValueLabel(massRow);
    row->addWidget(FMass);
    row->addWidget(FMassL);
    row->addStretch(1);
    AddFieldRow(QStringLiteral("Masa [Mg]"), massRow, false);
    FDryMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Sucha masa [Mg]"), FDryMass, false);
    FPart = NewTextEdit(FieldsPanel, 30, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Numer partii"), FPart, false);
    FMovedToZseie = new QCheckBox(QStringLiteral("Przesunięcie ZSEiE"), FieldsPanel);
    FieldsLayout->addRow(FMovedToZseie);
    FCarBattery = new QCheckBox(QStringLiteral("Odpad stanowi akumulator samoch."), FieldsPanel);
    FCarBattery->setToolTip(QStringLiteral("Zaznaczenie opcji spowoduje, że odpad nie będzie sumowany na "
                                           "sprawozdaniu o przyjętych bateriach"));
    FieldsLayout->addRow(FCarBattery);
    FBatteryFromOwner = new QCheckBox(QStringLiteral("Umieść na sprawozdaniu o zebranych bateriach"), FieldsPanel);
    FBatteryFromOwner->setToolTip(
        QStringLiteral("Odpady zebrane bezpośrednio od użytkowników końcowych, z miejsc odbioru i zakładów "
                       "przetwarzania ZSEiE i przekazane bezpośrednio do zakładu przetwarzania zużytych baterii lub "
                       "akumulatorów umieszczane są na sprawozdaniu o masie zebranych baterii zgodnie z art. 59 ust. "
                       "3 i 4 ustawy z dnia 24 kwietnia 2009 r. o bateriach i akumulatorach (tj.: Dz.U.2016.1803 z "
                       "późn. zm.)."));
    FieldsLayout->addRow(FBatteryFromOwner);
    FPurpose =
        NewRadioRow(FieldsPanel, {QStringLiteral("zbierania"), QStringLiteral("przetwarzania")}, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Przesunięte do"), RadioRowWidget(FPurpose), false);

    Stock = std::make_unique<TProductWarehouseChoice>(FieldsPanel, [this] { Changed(); });
    Stock->ProductGB->setTitle(QStringLiteral("Produkt"));
    StockPanel = NewMoveStockPanel(FieldsPanel, *Stock, StockToGB, FWarehouseTo);
    FieldsLayout->addRow(StockPanel);

    Lines = std::make_unique<TZseieLinesPanel>(FieldsPanel, true);
    FieldsLayout->addRow(Lines->Panel);
    // The panel asks for the lines each time instead of holding a pointer, so it follows whichever
    // entry is shown and gets null when there is none.
    Lines->EntryLines = [this]() -> TZseieElementList * {
        const TKeoElementPtr entry = Bean();
        return entry ? &entry->zseie_elements : nullptr;
    };
    Lines->CanAdd = [this] {
        if (Department)
            return true;
        MainServices().ShowInfo(QStringLiteral("Wybierz najpierw oddział"));
        return false;
    };
    // The line editor offers warehouses of the target department, which is why CanAdd insists that
    // a department is chosen first.
    Lines->Prepare = [this](TZseieEditFrame &editor) {
        editor.SetOwner({14, false, 0}, WasteCode());
        editor.SetWarehouseList(DepartmentWarehouses);
        editor.TargetDepartmentId = IdOf(Department.get());
    };
    // The mass is refreshed before the change check, which compares the shown mass with the stored
    // one.
    Lines->Changed = [this] {
        RefreshLinesMass();
        Changed();
    };

    // The activated signal comes only from the user's choice, so setting an index in code does not
    // reload the department's cards and warehouses.
    connect(FDepartment, &QComboBox::activated, this, [this] { FDepartmentChanged(); });
    connect(FKeo, &QComboBox::activated, this, [this] { Changed(); });
    connect(FKeZseie, &QComboBox::activated, this, [this] { Changed(); });
    connect(FMovedToZseie, &QCheckBox::clicked, this, [this] { FMovedToZseieClick(); });
    // The toggled signal also fires when ShowBean sets the box. The m_filling flag keeps Changed
    // quiet then, and ShowBean sets the second box itself afterwards.
    connect(FCarBattery, &QCheckBox::toggled, this, [this](bool checked) {
        // A car battery is no battery of the collected-batteries report.
        FBatteryFromOwner->setEnabled(!checked);
        if (checked)
            FBatteryFromOwner->setChecked(false);
        Changed();
    });
    connect(FBatteryFromOwner, &QCheckBox::toggled, this, [this] { Changed(); });
    connect(FWarehouseTo, &QComboBox::activated, this, [this] {
        WarehouseTo = ComboBean(FWarehouseTo, DepartmentWarehouses);
        Changed();
    });
    resize(700, 660);
}

TKeoElementDepMoveOutFrame::~TKeoElementDepMoveOutFrame() = default;

// ================================================================ context

TWasteCodePtr TKeoElementDepMoveOutFrame::WasteCode() const
{
    // The card's waste code serves only for its Id; the code object itself comes from the cache.
    // Without an entry, card or code the result is null.
    const TKeoElementPtr entry = Bean();
    const TKeo *card = entry ? entry->keo.get() : nullptr;
    return card && card->wastecode ? CachedWasteCode(card->wastecode->Id) : nullptr;
}

bool TKeoElementDepMoveOutFrame::IsZseieMode() const
{
    return FMovedToZseie->isChecked();
}

double TKeoElementDepMoveOutFrame::ShownMass() const
{
    // This also holds for a move with lines, because RefreshLinesMass writes their sum into the
    // hidden box.
    return FMass->value();
}

void TKeoElementDepMoveOutFrame::Changed()
{
    // While the controls are being filled they hold a mix of old and new values, so the check
    // waits until the end.
    if (!m_filling)
        CheckModified();
}

// Copying an entry copies only its pointers. Without this step, edits of lines, stock lines and
// counterparts would reach the listed entry before anything is saved. The counterpart's stock line
// needs a copy of its own, as BuildMove changes it too.
void TKeoElementDepMoveOutFrame::DetachCopies(TKeoElement &entry)
{
    entry.zseie_elements = CopyOfZseieLines(entry.zseie_elements);
    entry.warehouse_element = CopyOfElement(entry.warehouse_element);
    if (entry.moved_to) {
        entry.moved_to = std::make_shared<TKeoElement>(*entry.moved_to);
        entry.moved_to->warehouse_element = CopyOfElement(entry.moved_to->warehouse_element);
    }
    if (entry.moved_to_kezseie_coll)
        entry.moved_to_kezseie_coll = std::make_shared<TKezseieElement>(*entry.moved_to_kezseie_coll);
}

// ================================================================ showing

void TKeoElementDepMoveOutFrame::ResetFrame()
{
    TBaseKeoElementFrame::ResetFrame();
    // Applied on each reset, so the picker follows the period that is current by then.
    LimitPickerToPeriod(FDate, 0);
}

void TKeoElementDepMoveOutFrame::ShowBean(const TBeanPtr &bean)
{
    TBaseKeoElementFrame::ShowBean(bean);
    const TKeoElementPtr entry = Bean();
    if (!entry)
        return;
    m_filling = true;
    // This has to precede everything that hands parts of the entry to the panels, or they would
    // hold the shared objects.
    DetachCopies(*entry);
    // A card numbered for an unsaved move belongs to the entry shown before.
    m_pendingCard = nullptr;
    m_pendingZseieCard = nullptr;
    const TWasteCodePtr code = WasteCode();
    Stock->SetWasteCode(code);
    Lines->SelectedId = -1;
    // FillDepartments looks for this department in its list, so it must be set first.
    Department = StartDepartment(*entry);
    SetDateEditValue(FDate, entry->date.date());
    FMass->setValue(entry->given_mass);
    FDryMass->setValue(entry->dry_given_mass);
    FPart->setText(entry->part);
    // BuildMove also sets the flag for a move whose lines go to an ordinary card, so the flag
    // alone does not mean equipment mode. The box is set before the departments are listed because
    // it can let the own department in.
    FMovedToZseie->setChecked(entry->moved_to_zseie && !LinesOnKeoCard);

    // The target of a stored move stays.
    const bool stored = entry->department != nullptr;
    // The order matters: the departments settle the target, the target decides which cards and
    // warehouses are read, and the card combos show what was read.
    FillDepartments();
    ReadDepartment();
    FillCardCombos();
    if (stored) {
        if (IsZseieMode()) {
            const int card = entry->moved_to_kezseie_coll ? entry->moved_to_kezseie_coll->kezseie.Id() : 0;
            // The card is looked up by Id in the freshly read list, and its list position is then
            // turned into a combo index.
            FKeZseie->setCurrentIndex(
                ComboIndexOfListPosition(FKeZseie, int(IndexOfBeanId(DepartmentZseieCards, card))));
        } else {
            const int card = entry->moved_to && entry->moved_to->keo ? entry->moved_to->keo->Id : 0;
            FKeo->setCurrentIndex(ComboIndexOfListPosition(FKeo, int(IndexOfBeanId(DepartmentCards, card))));
        }
    }
    // Once a move has a department, its target and mode are fixed, since the counterpart already
    // lies on a particular card. Other values can still be edited.
    for (QWidget *control : {static_cast<QWidget *>(FDepartment), static_cast<QWidget *>(FKeo),
                             static_cast<QWidget *>(FKeZseie), static_cast<QWidget *>(FMovedToZseie)})
        control->setEnabled(!stored);

    FCarBattery->setChecked(entry->car_battery);
    // The car battery mark wins over the report mark, as it does when the box is clicked.
    FBatteryFromOwner->setChecked(entry->battery_from_owner && !entry->car_battery);
    FBatteryFromOwner->setEnabled(!entry->car_battery);
    // The purpose is kept on the counterpart and not on the sending entry. Without a counterpart
    // it stays -1 and no button is checked.
    int purpose = -1;
    if (entry->moved_to)
        purpose = entry->moved_to->purpose;
    else if (entry->moved_to_kezseie_coll)
        purpose = entry->moved_to_kezseie_coll->purpose;
    SetCheckedIndex(FPurpose, purpose);

    // The product of the move's own line, else of the line it made, else the code's.
    Stock->Show(entry->warehouse_element);
    const TWarehouseDocumentElementPtr received =
        entry->moved_to ? LiveElement(entry->moved_to->warehouse_element) : nullptr;
    // This applies only when the sending side has no live stock line, so a product chosen there is
    // never replaced.
    if (!LiveElement(entry->warehouse_element) && received && received->product)
        Stock->SetProduct(received->product);
    // The object from the department's list is preferred. A warehouse missing from that list is
    // still kept from the line, so opening the entry does not count as a change and a save does
    // not lose the warehouse.
    WarehouseTo = received && received->warehouse ? BeanWithId(DepartmentWarehouses, received->warehouse->Id) : nullptr;
    if (received && received->warehouse && !WarehouseTo)
        WarehouseTo = received->warehouse;
    FillWarehouseTo();

    SetFieldVisible(FMovedToZseie, code && code->zseie);
    SetFieldVisible(FCarBattery, code && code->code == QLatin1String("16 06 01*"));
    SetFieldVisible(FBatteryFromOwner, code && code->battery);
    SetFieldVisible(FDryMass, code && code->dry_mass);
    // An entry of another type is shown without a way to save it.
    SaveBeanBtn->setVisible(entry->type == 14);
    // An entry connected with type 3 keeps the button visible but disabled.
    SaveBeanBtn->setEnabled(!(entry->connected && entry->connected_type == 3));
    // The visibility is settled first, then the lines are filled, then their sum replaces the mass
    // taken from the entry.
    ApplyMode();
    Lines->Fill();
    RefreshLinesMass();
    // Filling ends here, and a single check then judges the finished state.
    m_filling = false;
    CheckModified();
}

TDepartmentPtr TKeoElementDepMoveOutFrame::StartDepartment(const TKeoElement &entry) const
{
    return entry.department;
}

bool TKeoElementDepMoveOutFrame::TakesOwnDepartment() const
{
    // Only equipment moved between the department's own warehouses.
    return Settings().AllowMovingZseieInDepartment && IsZseieMode();
}

void TKeoElementDepMoveOutFrame::FillDepartments()
{
    // The current department is normally left out. It is listed when the mode allows moves within
    // it, or when the stored move already names it, since the target could not be shown otherwise.
    const TDepartmentPtr &current = WorkingContext().CurrentDepartment;
    const TKeoElementPtr entry = Bean();
    const TDepartment *stored = entry ? entry->department.get() : nullptr;
    const bool own = TakesOwnDepartment();
    Departments.clear();
    for (const TDepartmentPtr &department : CachedCompanyDepartments())
        if (!current || department->Id != current->Id || own || (stored && stored->Id == department->Id))
            Departments.push_back(department);
    PopulateDepartmentComboFromList(FDepartment, Departments);
    // The chosen department is replaced by the object from the new list. If it is no longer
    // listed, the choice is dropped: the own department, for example, disappears when equipment
    // mode is switched off and no stored move needs it.
    if (Department) {
        if (const TDepartmentPtr listed = BeanWithId(Departments, Department->Id))
            Department = listed;
        else
            Department = nullptr;
    }
    FDepartment->setCurrentIndex(
        Department ? ComboIndexOfListPosition(FDepartment, int(IndexOfBeanId(Departments, Department->Id))) : -1);
}

void TKeoElementDepMoveOutFrame::ReadDepartment()
{
    // The lists are cleared before the early return, so cards and warehouses of the previous
    // department cannot remain on offer when there is no department, code or period.
    DepartmentCards.clear();
    DepartmentZseieCards.clear();
    DepartmentWarehouses.clear();
    const TWasteCodePtr code = WasteCode();
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    if (!Department || !code || !period)
        return;
    TDataDao &dao = *DataDao();
    // Equipment also goes to a collection point's card of the code.
    if (LinesOnKeoCard)
        dao.GetKeoCardNumbersForWasteCode(*Department, *period, *code, DepartmentCards);
    else
        dao.GetKeoCardsForWasteCode(*Department, *period, *code, DepartmentCards);
    dao.GetKezseieCardNumbersForWasteCode(*Department, *period, *code, DepartmentZseieCards);
    DepartmentWarehouses = dao.GetDepartmentWarehouses(Department);
}

void TKeoElementDepMoveOutFrame::FillCardCombos()
{
    const TDepartmentPtr &current = WorkingContext().CurrentDepartment;
    // The own department is a special target: its ordinary cards are offered only if
    // OffersOwnCards allows it. An empty combo then makes CheckMassAndTarget refuse the move.
    const bool own = Department && current && Department->Id == current->Id;
    if (!Department || (own && !OffersOwnCards()))
        FKeo->clear();
    else if (DepartmentCards.empty())
        FillCombo(FKeo, QStringLiteral("Nowa karta"), {});
    else
        PopulateBeanCombo(FKeo, DepartmentCards);
    // A department without a card of this code gets one entry for a new card, and BuildMove
    // creates that card at the save.
    if (!Department)
        FKeZseie->clear();
    else if (DepartmentZseieCards.empty())
        FillCombo(FKeZseie, QStringLiteral("Nowa karta ZSEiE"), {});
    else
        FillCombo(FKeZseie, QString(), ZseieCardNumbers(DepartmentZseieCards));
    // A single item leaves nothing to choose, so it is selected at once, whether it is an existing
    // card or the new one.
    for (QComboBox *combo : {FKeo, FKeZseie})
        if (combo->count() == 1)
            combo->setCurrentIndex(0);
}

void TKeoElementDepMoveOutFrame::FillWarehouseTo()
{
    PopulateBeanComboWithNone(DepartmentWarehouses, FWarehouseTo, true);
    // A position of -1 stands for no warehouse or one missing from the list. The lower bound of 0
    // then selects the empty row at the top instead of leaving the combo blank.
    const int position = WarehouseTo ? int(IndexOfBeanId(DepartmentWarehouses, WarehouseTo->Id)) : -1;
    FWarehouseTo->setCurrentIndex(std::max(0, ComboIndexOfListPosition(FWarehouseTo, position)));
}

// Sets the visibility for the three kinds of move. Equipment mode shows the equipment card and the
// lines; LinesOnKeoCard shows the ordinary card and the lines; a plain move shows the ordinary
// card, the editable mass and the stock panel.
void TKeoElementDepMoveOutFrame::ApplyMode()
{
    const bool zseie = IsZseieMode();
    const bool lines = zseie || LinesOnKeoCard;
    FMass->setVisible(!lines);
    FMassL->setVisible(lines);
    SetFieldVisible(FKeo, !zseie);
    SetFieldVisible(FKeZseie, zseie);
    StockPanel->setVisible(!lines);
    Lines->Panel->setVisible(lines);
}

void TKeoElementDepMoveOutFrame::RefreshLinesMass()
{
    // In a plain move the mass belongs to the user and must not be overwritten with a sum of
    // lines.
    if (!(IsZseieMode() || LinesOnKeoCard) || !Bean())
        return;
    // Lines marked as deleted are left out: live lines of 0.5 and 0.25 beside a deleted one of 1
    // give 0.75. The sum goes both into the box, which the save reads, and into the label, which
    // the user sees.
    const double mass = LiveLinesMass(Bean()->zseie_elements);
    FMass->setValue(mass);
    FMassL->setText(FormatGridNumber(mass, 4));
}

// ================================================================ choices

void TKeoElementDepMoveOutFrame::FDepartmentChanged()
{
    // The new department's lists are read first. The target warehouse is then cleared, because it
    // belonged to the department chosen before.
    Department = ComboBean(FDepartment, Departments);
    ReadDepartment();
    WarehouseTo = nullptr;
    FillWarehouseTo();
    // The lines' targets were warehouses of the department chosen before.
    for (const TZseieElementPtr &line : Bean()->zseie_elements) {
        // A reference, so assigning null below removes the target from the line itself.
        TWarehouseDocumentElementPtr &target = line->warehouse_element_to;
        if (!target)
            continue;
        const TWasteCodePtr code = WasteCode();
        // A target whose product is missing, hidden or merely the code's default holds no choice
        // worth keeping and is dropped whole. A product picked on purpose stays, and only its
        // warehouse has to be chosen again.
        if (!target->product || (code && target->product == code->product) || target->product->is_hidden)
            target = nullptr;
        else
            target->warehouse = nullptr;
    }
    Lines->Fill();
    FillCardCombos();
    Changed();
}

void TKeoElementDepMoveOutFrame::FMovedToZseieClick()
{
    // The mode decides whether the own department is listed, so the rebuilt list can drop the
    // choice. The department's data are read again only if the chosen object has changed.
    const TDepartmentPtr before = Department;
    FillDepartments();
    if (Department != before)
        FDepartmentChanged();
    ApplyMode();
    RefreshLinesMass();
    Changed();
}

bool TKeoElementDepMoveOutFrame::CardChosen(const QComboBox *combo) const
{
    return combo->currentIndex() >= 0;
}

// ================================================================ changes and checks

bool TKeoElementDepMoveOutFrame::HasChanges()
{
    const TKeoElementPtr shown = Bean();
    if (!shown)
        return false;
    const TKeoElement &entry = *shown;
    // An entry not yet stored counts as changed even when nothing was typed.
    if (entry.Id <= 0)
        return true;
    const TWarehouseDocumentElementPtr own = LiveElement(entry.warehouse_element);
    const TWarehouseDocumentElementPtr received =
        entry.moved_to ? LiveElement(entry.moved_to->warehouse_element) : nullptr;
    const TWasteCodePtr code = WasteCode();
    // The expected product is found in the order ShowBean uses: own line, received line, then the
    // waste code. A product that was merely proposed is therefore no change.
    TProductPtr product = own && own->product ? own->product : (received ? received->product : nullptr);
    if (!product && code)
        product = code->product;
    int purpose = -1;
    if (entry.moved_to)
        purpose = entry.moved_to->purpose;
    else if (entry.moved_to_kezseie_coll)
        purpose = entry.moved_to_kezseie_coll->purpose;
    // Department and card are not compared, because their controls are disabled for a stored move.
    // The part number is trimmed here as it is in BuildMove, so added spaces alone change nothing.
    return CheckedIndex(FPurpose) != purpose || IdOf(Stock->Product.get()) != IdOf(product.get()) ||
           IdOf(Stock->Warehouse.get()) != IdOf(own ? own->warehouse.get() : nullptr) ||
           IdOf(WarehouseTo.get()) != IdOf(received ? received->warehouse.get() : nullptr) ||
           DateEditValue(FDate) != entry.date.date() || MassDiffers(ShownMass(), entry.given_mass) ||
           MassDiffers(FDryMass->value(), entry.dry_given_mass) || FPart->text().trimmed() != entry.part.text() ||
           FCarBattery->isChecked() != entry.car_battery ||
           FBatteryFromOwner->isChecked() != entry.battery_from_owner || AnyBeanChanged(entry.zseie_elements);
}

bool TKeoElementDepMoveOutFrame::CheckMassAndTarget() const
{
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    // In a move with lines the mass is their sum, so a move without live lines is refused here
    // too.
    if (ShownMass() == 0)
        return refuse(QStringLiteral("Masa musi być większa niż 0"));
    if (!Department)
        return refuse(QStringLiteral("Należy wybrać oddział, do którego przekazano odpad"));
    // The equipment card has its own check in ValidateInput.
    if (!IsZseieMode() && !CardChosen(FKeo))
        return refuse(QStringLiteral("Należy wybrać kartę ewidencji"));
    return true;
}

QButtonGroup *TKeoElementDepMoveOutFrame::AddCommuneKindRow()
{
    QButtonGroup *group = NewRadioRow(
        FieldsPanel, {QStringLiteral("zamieszkałych"), QStringLiteral("niezamieszkałych")}, [this] { Changed(); });
    auto *form = qobject_cast<QFormLayout *>(FieldsPanel->layout());
    // The row goes directly below the part number: if that stands in row 6, the new one becomes
    // row 7.
    int at = form->rowCount();
    QFormLayout::ItemRole role;
    form->getWidgetPosition(FPart, &at, &role);
    form->insertRow(at + 1, QStringLiteral("Z nieruchomości"), RadioRowWidget(group));
    return group;
}

bool TKeoElementDepMoveOutFrame::ValidateInput()
{
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    // The department check comes first because BuildMove later uses the department without testing
    // it.
    if (!CheckMassAndTarget())
        return false;
    const bool zseie = IsZseieMode();
    if (zseie && !CardChosen(FKeZseie))
        return refuse(QStringLiteral("Należy wybrać kartę ewidencji ZSEiE"));
    if (!zseie) {
        // A real product needs both a source and a target warehouse. Without one, the warehouses
        // are optional but must be given as a pair, since stock taken from one side has to arrive
        // on the other.
        if (Stock->HasRealProduct()) {
            if (!Stock->Warehouse || !WarehouseTo)
                return refuse(QStringLiteral("Należy wybrać magazyn źródłowy i docelowy"));
        } else if (Stock->Warehouse && !WarehouseTo) {
            return refuse(QStringLiteral("Należy wybrać magazyn docelowy"));
        } else if (WarehouseTo && !Stock->Warehouse) {
            return refuse(QStringLiteral("Należy wybrać magazyn źródłowy"));
        }
    }
    if (CheckedIndex(FPurpose) < 0)
        return refuse(QStringLiteral("Należy wybrać przesunięte do"));
    const TKeo *card = Bean()->keo.get();
    // A card without a period counts as era 4, which skips the permit check below.
    const int era = card && card->period ? PeriodEra(*card->period) : 4;
    if (era == 2 || era == 3) {
        // The permit check gets the values on screen, because the bean still holds the old ones
        // until BuildMove. The Id tells it which stored entry is being changed.
        TPermitCheckedEntry probe;
        probe.id = Bean()->Id;
        probe.type = Bean()->type;
        probe.wastecode = WasteCode();
        probe.given_mass = ShownMass();
        QString refusal;
        if (EvidencePermissionBF().DenyKeoEntry(probe, refusal))
            return refuse(refusal);
    }
    return true;
}

bool TKeoElementDepMoveOutFrame::ConfirmSave()
{
    // The lock is asked about the date as it will be stored: the day on screen with the entry's
    // own time, or midnight if it has no valid date.
    const QTime time = Bean()->date.isValid() ? Bean()->date.time() : QTime(0, 0);
    return LockKeoBAInstance()->AllowEntryDate(*Bean(), QDateTime(DateEditValue(FDate), time));
}

// ================================================================ the save

void TKeoElementDepMoveOutFrame::BuildMove(TDepartmentMove &move)
{
    // Writes the controls into the shown entry and gathers both sides of the move for storing. A
    // new move gets a fresh counterpart and possibly a new card; a stored one has its existing
    // counterpart updated and keeps its card.
    const TKeoElementPtr entryPtr = Bean();
    TKeoElement &entry = *entryPtr;
    const bool added = entry.Id <= 0;
    const TWasteCodePtr code = WasteCode();
    const QTime time = entry.date.isValid() ? entry.date.time() : QTime(0, 0);
    entry.date = QDateTime(DateEditValue(FDate), time);
    entry.given_mass = ShownMass();
    entry.dry_given_mass = FDryMass->value();
    entry.part = FPart->text().trimmed();
    entry.department = Department;
    entry.given_card = Department->name;
    entry.moved_to_zseie = IsZseieMode();
    // A mark whose field is hidden for this waste code is stored as false. The test is for
    // explicit hiding, so a frame that is not on screen at the moment does not lose its marks.
    entry.car_battery = !FCarBattery->isHidden() && FCarBattery->isChecked();
    entry.battery_from_owner = !FBatteryFromOwner->isHidden() && FBatteryFromOwner->isChecked();
    const int purpose = CheckedIndex(FPurpose);
    const TDepartmentPtr &current = WorkingContext().CurrentDepartment;
    move.entry = entryPtr;

    if (IsZseieMode()) {
        TKezseieElementPtr received = entry.moved_to_kezseie_coll;
        if (added) {
            received = std::make_shared<TKezseieElement>();
            const int position = ComboListPosition(FKeZseie);
            TKezseiePtr card = position >= 0 ? DepartmentZseieCards[std::size_t(position)] : nullptr;
            if (!card) {
                // The numbered card is remembered until a store succeeds, so a repeated attempt
                // after a failure reuses it instead of numbering another. Choosing a different
                // department makes it unusable, because a card belongs to one department.
                if (!m_pendingZseieCard || IdOf(m_pendingZseieCard->department.get()) != Department->Id)
                    m_pendingZseieCard = NumberedKezseieCard(code, Department);
                card = m_pendingZseieCard;
                // Only a card created here is passed on as new; a card picked from the list
                // already exists.
                move.newZseieCard = card;
            }
            received->kezseie = card;
            // The counterpart names the department the waste came from, while the sending entry
            // names the one it goes to.
            received->department = current;
        }
        // A stored move may have no counterpart at hand, and then only the sending entry is
        // updated.
        if (received) {
            received->date = entry.date;
            received->type = 11;
            // Moved in from another department: as equipment from its user.
            received->zseie_type = 1;
            received->mass = entry.given_mass;
            received->part = FPart->text().trimmed();
            received->purpose = purpose;
            move.zseieCounterpart = received;
        }
        // The stock lines on both sides follow the date of the move, so a changed date moves them
        // along with it.
        for (const TZseieElementPtr &line : entry.zseie_elements)
            for (const TWarehouseDocumentElementPtr &element : {line->warehouse_element, line->warehouse_element_to})
                if (element)
                    element->date = entry.date.date();
        // Equipment is kept in the stock lines of its own rows, so the entry's single stock line
        // is left alone here.
        return;
    }

    TKeoElementPtr received = entry.moved_to;
    if (added) {
        received = std::make_shared<TKeoElement>();
        const int position = ComboListPosition(FKeo);
        TKeoPtr card = position >= 0 ? DepartmentCards[std::size_t(position)] : nullptr;
        if (!card) {
            // Works as for equipment cards: one numbered card is kept for repeated attempts and
            // replaced when the department differs.
            if (!m_pendingCard || IdOf(m_pendingCard->department.get()) != Department->Id)
                m_pendingCard = NumberedKeoCardForDepartment(code, Department);
            card = m_pendingCard;
            move.newCard = card;
        }
        received->keo = card;
        received->department = current;
    }
    if (LinesOnKeoCard) {
        // The lines are the move's; the entry made there shows them.
        entry.moved_to_zseie = true;
        for (const TZseieElementPtr &line : entry.zseie_elements)
            for (const TWarehouseDocumentElementPtr &element : {line->warehouse_element, line->warehouse_element_to})
                if (element)
                    element->date = entry.date.date();
    }
    // With no product chosen, the waste code's own product is used, and it may be missing as well.
    const TProductPtr product = Stock->Product ? Stock->Product : (code ? code->product : nullptr);
    if (received) {
        received->date = entry.date;
        received->type = 15;
        received->received_mass = entry.given_mass;
        received->dry_received_mass = entry.dry_given_mass;
        received->part = entry.part;
        received->purpose = purpose;
        TWarehouseDocumentElementPtr &line = received->warehouse_element;
        // The stock line follows the target warehouse. It is created when first needed and revived
        // if it was marked as deleted.
        if (WarehouseTo && !LinesOnKeoCard) {
            if (!line) {
                line = std::make_shared<TWarehouseDocumentElement>();
                line->origin = kReceivedLineOrigin;
            }
            line->Deleted = false;
            line->warehouse = WarehouseTo;
            line->product = product;
            line->mass = entry.given_mass;
            line->date = entry.date.date();
        } else if (line) {
            // A line that is no longer wanted is marked and not removed, so it is still there for
            // the store to handle.
            line->Deleted = true;
        }
        move.counterpart = received;
    }
    TWarehouseDocumentElementPtr &own = entry.warehouse_element;
    // The sending side follows the same pattern with the source warehouse, and the two sides are
    // decided independently.
    if (Stock->Warehouse && !LinesOnKeoCard) {
        if (!own) {
            own = std::make_shared<TWarehouseDocumentElement>();
            own->origin = kOwnLineOrigin;
        }
        Stock->StoreInto(*own, entry.given_mass, entry.date.date());
    } else if (own) {
        own->Deleted = true;
    }
}

void TKeoElementDepMoveOutFrame::SaveBean()
{
    const TKeoElementPtr entry = Bean();
    // Read before the store, since afterwards the entry can no longer be told from a changed one.
    const bool added = entry->Id <= 0;
    TDepartmentMove move;
    BuildMove(move);
    KeoBFInstance()->StoreDepartmentMove(move);
    // Stored: the next save of this editor updates what this one inserted.
    m_pendingCard = nullptr;
    m_pendingZseieCard = nullptr;
    entry->Loaded = true;
    if (move.counterpart)
        move.counterpart->Loaded = true;
    if (move.zseieCounterpart)
        move.zseieCounterpart->Loaded = true;
    // A new card is created only when no listed card was chosen. It now becomes the department's
    // list, so the combo can name it instead of offering a new card again.
    if (move.newCard)
        DepartmentCards = {move.newCard};
    if (move.newZseieCard) {
        DepartmentZseieCards = {move.newZseieCard};
        // A card of the own department joins its cached list.
        const TDepartmentPtr &current = WorkingContext().CurrentDepartment;
        if (current && IdOf(move.newZseieCard->department.get()) == current->Id)
            AppendBean(CachedList<TKezseie>(clkKezseieCards), move.newZseieCard);
    }
    Saved = true;
    const TKeoElementPtr listed = ListBean ? ListBean : entry;
    // The assignment makes the listed entry share lines and counterparts with the editor's bean.
    // The detaching that follows gives the editor fresh copies, so later edits stay out of the
    // list until the next save.
    if (ListBean)
        *ListBean = *entry;
    DetachCopies(*entry);
    if (added)
        NotifyEntryAdded(listed);
    else
        NotifyEntryChanged(listed);
    MainServices().ShowToast(kSavedMessage);

    m_filling = true;
    // The lines were replaced by copies just above, so the panel has to be filled from the new
    // objects.
    Lines->Fill();
    RefreshLinesMass();
    if (move.newCard || move.newZseieCard)
        FillCardCombos();
    // The move is stored now, so its target and mode are locked as ShowBean does for a stored
    // entry.
    for (QWidget *control : {static_cast<QWidget *>(FDepartment), static_cast<QWidget *>(FKeo),
                             static_cast<QWidget *>(FKeZseie), static_cast<QWidget *>(FMovedToZseie)})
        control->setEnabled(false);
    m_filling = false;
}
