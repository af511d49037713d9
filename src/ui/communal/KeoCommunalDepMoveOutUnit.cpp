/*
 * Edits a move of communal waste from the current department to a receiving one, and builds the
 * counterpart entry and the pair of warehouse lines that go with it. ShowBean gives the entry
 * private copies, fills the combos from cached lists and locks the target once the entry is
 * stored. The receiving department follows from the processing choice, and ReadTarget loads its
 * cards and warehouses, so each change of target goes back through it. On saving, BuildMove writes
 * the fields into the entry and collects everything in one TDepartmentMove, which SaveBean hands
 * over as a whole. The combos are read by position in the member lists, so a list and its combo
 * must be refilled together.
 */
#include "KeoCommunalDepMoveOutUnit.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "CommunalEntryParts.h"
#include "CommunalKeoRules.h"
#include "CommunalMoveRules.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "KeoBFUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "MainServicesUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using BeanEditDetail::IdOf;

namespace {

// A line marked deleted counts as no line, so its warehouse is neither shown nor compared.
TWarehouseDocumentElementPtr LiveMoveLine(const TWarehouseDocumentElementPtr &element)
{
    return element && !element->Deleted ? element : nullptr;
}

// The copy is shallow: changing its mass or date leaves the original alone, but the warehouse and
// product behind its pointers are still shared.
TWarehouseDocumentElementPtr CopyOfMoveLine(const TWarehouseDocumentElementPtr &element)
{
    return element ? std::make_shared<TWarehouseDocumentElement>(*element) : nullptr;
}

// The entry's own copies, so that a failed save leaves the card's list as it was.
void DetachMoveCopies(TKeoElement &entry)
{
    entry.warehouse_element = CopyOfMoveLine(entry.warehouse_element);
    // The counterpart is copied before its line is replaced; in the other order the new line would
    // be written into the counterpart that the card's list still holds.
    if (entry.moved_to) {
        entry.moved_to = std::make_shared<TKeoElement>(*entry.moved_to);
        entry.moved_to->warehouse_element = CopyOfMoveLine(entry.moved_to->warehouse_element);
    }
}

// The line takes the warehouse, product, mass and date, live; made when missing.
void PlaceMoveLine(TWarehouseDocumentElementPtr &line, int origin, const TWarehousePtr &warehouse,
                   const TProductPtr &product, double mass, const QDate &date)
{
    // The line is taken by reference, so one made here ends up in the entry itself. The origin is
    // set only at that point, and an existing line keeps its own.
    if (!line) {
        line = std::make_shared<TWarehouseDocumentElement>();
        line->origin = origin;
    }
    // Revives a line that an earlier BuildMove marked deleted when a warehouse was left out, so
    // the same line is used again instead of a second one.
    line->Deleted = false;
    line->warehouse = warehouse;
    line->product = product;
    line->mass = mass;
    line->date = date;
}

} // namespace

TKeoCommunalDepMoveOutFrame::TKeoCommunalDepMoveOutFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Odpady przesunięte do przetwarzania"));
    FDate = NewPeriodDateEdit(FieldsPanel, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Data przesunięcia"), FDate, false);
    FMethodType = NewRadioRow(FieldsPanel, {QStringLiteral("w instalacji"), QStringLiteral("poza instalacją")},
                              [this] { MethodTypeClick(); });
    AddFieldRow(QStringLiteral("Przetwarzanie"), RadioRowWidget(FMethodType), false);
    FPlant = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Instalacja"), FPlant, false);
    FDepartment = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Oddział"), FDepartment, false);
    FKeo = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Karta ewidencji"), FKeo, false);
    FMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    FDryMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Sucha masa [Mg]"), FDryMass, false);
    FCommuneKind = NewRadioRow(FieldsPanel, {QStringLiteral("zamieszkałych"), QStringLiteral("niezamieszkałych")},
                               [this] { Changed(); });
    AddFieldRow(QStringLiteral("Z nieruchomości"), RadioRowWidget(FCommuneKind), false);
    FCommuneType =
        NewRadioRow(FieldsPanel, {QStringLiteral("miejski"), QStringLiteral("wiejski")}, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Obszar"), RadioRowWidget(FCommuneType), false);

    // Stock has to exist before NewMoveStockPanel, which takes it by reference and also sets
    // StockOutGB and FWarehouseOut. The connection to FWarehouseOut further down relies on that
    // call.
    Stock = std::make_unique<TProductWarehouseChoice>(FieldsPanel, [this] { Changed(); });
    Stock->ProductGB->setTitle(QStringLiteral("Towar"));
    Stock->StockGB->setTitle(QStringLiteral("Magazyn źródłowy"));
    FieldsLayout->addRow(NewMoveStockPanel(FieldsPanel, *Stock, StockOutGB, FWarehouseOut));

    // QComboBox::activated fires only for a choice made by the user, so filling these combos or
    // setting their index in code doesn't start the handlers.
    connect(FPlant, &QComboBox::activated, this, [this] { PlantChanged(); });
    connect(FDepartment, &QComboBox::activated, this, [this] { DepartmentChanged(); });
    connect(FKeo, &QComboBox::activated, this, [this] { Changed(); });
    connect(FWarehouseOut, &QComboBox::activated, this, [this] {
        WarehouseOut = ComboBean(FWarehouseOut, DepartmentWarehouses);
        Changed();
    });
    resize(700, 500);
}

TKeoCommunalDepMoveOutFrame::~TKeoCommunalDepMoveOutFrame() = default;

// ================================================================ context

TWasteCodePtr TKeoCommunalDepMoveOutFrame::WasteCode() const
{
    return CommunalEntryWasteCode(Bean().get());
}

bool TKeoCommunalDepMoveOutFrame::InInstallation() const
{
    // Any index other than 1 counts as the installation, including when no button is checked.
    return CheckedIndex(FMethodType) != 1;
}

TDepartmentPtr TKeoCommunalDepMoveOutFrame::ReceivingDepartment() const
{
    // Missing choices go in as id 0, and a result of 0 or less means no receiving department. The
    // department is looked up in Departments, so that list must be filled before this is called.
    const int id = CommunalMoveReceivingDepartment(InInstallation(), Plant ? IdOf(Plant->department.get()) : 0,
                                                   IdOf(ChosenDepartment.get()));
    return id > 0 ? BeanWithId(Departments, id) : nullptr;
}

void TKeoCommunalDepMoveOutFrame::Changed()
{
    // While ShowBean or SaveBean sets the controls, their change signals end here; otherwise the
    // entry would be checked against half-filled fields.
    if (!m_filling)
        CheckModified();
}

// ================================================================ showing

void TKeoCommunalDepMoveOutFrame::ResetFrame()
{
    TBaseKeoElementFrame::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    // ShowBean takes its plants from this cached list.
    ReloadCachedList(clkCompanyPlants);
}

void TKeoCommunalDepMoveOutFrame::ShowBean(const TBeanPtr &bean)
{
    TBaseKeoElementFrame::ShowBean(bean);
    const TKeoElementPtr entry = Bean();
    if (!entry)
        return;
    m_filling = true;
    // From here on BuildMove may write into the counterpart and the lines, so they must already be
    // the entry's own copies.
    DetachMoveCopies(*entry);
    m_pendingCard = nullptr;
    const TWasteCodePtr code = WasteCode();
    const TKeo *card = entry->keo.get();
    const bool collection = card && card->communal_keo_type == 0;
    Stock->SetWasteCode(code);
    SetDateEditValue(FDate, entry->date.date());
    FMass->setValue(entry->given_mass);
    FDryMass->setValue(entry->dry_given_mass);
    SetFieldVisible(FDryMass, code && code->dry_mass);
    SetCheckedIndex(FCommuneKind, entry->commune_kind);
    SetCheckedIndex(FCommuneType, entry->commune_type);
    SetFieldVisible(RadioRowWidget(FCommuneKind), collection);
    SetFieldVisible(RadioRowWidget(FCommuneType),
                    collection && code && CommunalAreaShown(code->code, card ? card->commune_info.get() : nullptr));

    // "Przetwarzanie" is a choice only for a code with recovery methods of the period.
    SetCheckedIndex(FMethodType, entry->method_type == 1 ? 1 : 0);
    // The period of the entry's card comes first; the current period stands in only when the card
    // or its period is missing.
    const TPeriod *period = card && card->period ? card->period.get() : WorkingContext().CurrentPeriod.get();
    const bool recovery = code && code->CountVisibleRdDecrees(period, true) > 0;
    for (QAbstractButton *button : FMethodType->buttons())
        button->setEnabled(recovery);

    Plants = CachedList<TPlant>(clkCompanyPlants);
    QStringList plantNames;
    for (const TPlantPtr &plant : Plants)
        plantNames << plant->name.text();
    FillCombo(FPlant, QString(), plantNames);
    Plant = entry->plant ? BeanWithId(Plants, entry->plant->Id) : nullptr;
    // A new entry gets the plant preselected when the company has exactly one. With two or more,
    // or for a stored entry whose plant is no longer listed, the choice stays empty.
    if (!Plant && entry->Id <= 0 && Plants.size() == 1)
        Plant = Plants.front();
    FPlant->setCurrentIndex(Plant ? ComboIndexOfListPosition(FPlant, int(IndexOfBeanId(Plants, Plant->Id))) : -1);

    Departments = CachedCompanyDepartments();
    PopulateDepartmentComboFromList(FDepartment, Departments);
    const TDepartmentPtr &current = WorkingContext().CurrentDepartment;
    // An entry without a department starts from the current one.
    const int chosen = entry->department ? entry->department->Id : IdOf(current.get());
    ChosenDepartment = chosen > 0 ? BeanWithId(Departments, chosen) : nullptr;
    FDepartment->setCurrentIndex(
        ChosenDepartment ? ComboIndexOfListPosition(FDepartment, int(IndexOfBeanId(Departments, chosen))) : -1);
    SetFieldVisible(FPlant, InInstallation());
    SetFieldVisible(FDepartment, !InInstallation());

    // The method, Plant and ChosenDepartment are settled by now, and ReadTarget needs all three to
    // find the receiving department. With false it only loads the lists; the card combo and the
    // warehouse combo are filled below from the stored values.
    ReadTarget(false);
    const int cardId = entry->moved_to && entry->moved_to->keo ? entry->moved_to->keo->Id : 0;
    FillCards(cardId);

    Stock->Show(entry->warehouse_element);
    const TWarehouseDocumentElementPtr received =
        entry->moved_to ? LiveMoveLine(entry->moved_to->warehouse_element) : nullptr;
    // The stored warehouse is looked up in the list just read, so a warehouse the receiving
    // department no longer has is shown as none.
    WarehouseOut =
        received && received->warehouse ? BeanWithId(DepartmentWarehouses, received->warehouse->Id) : nullptr;
    FillWarehouseOut();

    // The target of a stored move stays: its counterpart stands on that card.
    const bool stored = entry->Id > 0;
    for (QAbstractButton *button : FMethodType->buttons())
        button->setEnabled(recovery && !stored);
    for (QWidget *control :
         {static_cast<QWidget *>(FPlant), static_cast<QWidget *>(FDepartment), static_cast<QWidget *>(FKeo)})
        control->setEnabled(!stored);
    // ReadTarget has set this state too, but the loop above enabled the combo for every new entry,
    // so it is set again for one without a receiving department.
    if (!stored)
        FKeo->setEnabled(ReceivingDepartment() != nullptr);
    // The flag is cleared first, then one check runs for the whole fill in place of those held
    // back in Changed.
    m_filling = false;
    CheckModified();
}

void TKeoCommunalDepMoveOutFrame::ReadTarget(bool keepChoice)
{
    // The chosen card must be read before the list is cleared, because ComboBean finds it by the
    // combo's position in DepartmentCards.
    const TKeoPtr chosenCard = keepChoice ? ComboBean(FKeo, DepartmentCards) : nullptr;
    DepartmentCards.clear();
    DepartmentWarehouses.clear();
    const TDepartmentPtr department = ReceivingDepartment();
    const TWasteCodePtr code = WasteCode();
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // Without a department, a code or a period both lists stay empty.
    if (department && code && period) {
        TDataDao &dao = *DataDao();
        dao.GetKeoCardsForWasteCode(*department, *period, *code, DepartmentCards);
        DepartmentWarehouses = dao.GetDepartmentWarehouses(department);
    }
    if (keepChoice) {
        FillCards(IdOf(chosenCard.get()));
        // The warehouse is kept by id: if the new department lists the same one it stays chosen,
        // otherwise the choice falls back to none.
        if (WarehouseOut)
            WarehouseOut = BeanWithId(DepartmentWarehouses, WarehouseOut->Id);
        FillWarehouseOut();
    }
    FKeo->setEnabled(department != nullptr);
}

void TKeoCommunalDepMoveOutFrame::FillCards(int chosenCardId)
{
    FillDepartmentCardChoice(FKeo, ReceivingDepartment() != nullptr, DepartmentCards, chosenCardId);
}

void TKeoCommunalDepMoveOutFrame::FillWarehouseOut()
{
    PopulateBeanComboWithNone(DepartmentWarehouses, FWarehouseOut, true);
    const int position = WarehouseOut ? int(IndexOfBeanId(DepartmentWarehouses, WarehouseOut->Id)) : -1;
    // With no warehouse chosen the position is -1; a negative combo index is raised to 0, so the
    // first entry is shown rather than a blank combo.
    FWarehouseOut->setCurrentIndex(std::max(0, ComboIndexOfListPosition(FWarehouseOut, position)));
}

// ================================================================ choices

void TKeoCommunalDepMoveOutFrame::MethodTypeClick()
{
    SetFieldVisible(FPlant, InInstallation());
    SetFieldVisible(FDepartment, !InInstallation());
    // Switching the method may still lead to the same department, so the card and warehouse are
    // kept if they are listed there. ReadTarget refills both combos itself in this mode.
    ReadTarget(true);
    Changed();
}

void TKeoCommunalDepMoveOutFrame::PlantChanged()
{
    // The old department is read before Plant is replaced. Going from one plant of department 5 to
    // another of department 5 keeps the card and warehouse; going to a plant of department 8 drops
    // both and reads the lists again.
    const int before = Plant ? IdOf(Plant->department.get()) : 0;
    Plant = ComboBean(FPlant, Plants);
    if (!Plant || IdOf(Plant->department.get()) != before) {
        WarehouseOut = nullptr;
        ReadTarget(false);
        FillCards(0);
        FillWarehouseOut();
    }
    Changed();
}

void TKeoCommunalDepMoveOutFrame::DepartmentChanged()
{
    ChosenDepartment = ComboBean(FDepartment, Departments);
    // Another department has its own cards and warehouses, so nothing of the former choice is
    // carried over, and both combos are refilled by hand after ReadTarget(false).
    WarehouseOut = nullptr;
    ReadTarget(false);
    FillCards(0);
    FillWarehouseOut();
    Changed();
}

// ================================================================ changes and checks

bool TKeoCommunalDepMoveOutFrame::HasChanges()
{
    const TKeoElementPtr shown = Bean();
    if (!shown)
        return false;
    const TKeoElement &entry = *shown;
    // An entry not yet stored always counts as changed, so it can be saved as it was first shown.
    if (entry.Id <= 0)
        return true;
    const TWasteCodePtr code = WasteCode();
    const TWarehouseDocumentElementPtr own = LiveMoveLine(entry.warehouse_element);
    const TWarehouseDocumentElementPtr received =
        entry.moved_to ? LiveMoveLine(entry.moved_to->warehouse_element) : nullptr;
    // With no product on a live line, the code's own product is the value to compare with, the
    // same fallback BuildMove uses.
    const TProductPtr product = own && own->product ? own->product : (code ? code->product : nullptr);
    // The method, plant, department and card are not compared, since their controls are locked for
    // a stored entry. A deleted line gives id 0, so picking a warehouse where the line was deleted
    // counts as a change.
    return DateEditValue(FDate) != entry.date.date() || MassDiffers(FMass->value(), entry.given_mass) ||
           MassDiffers(FDryMass->value(), entry.dry_given_mass) || CheckedIndex(FCommuneKind) != entry.commune_kind ||
           CheckedIndex(FCommuneType) != entry.commune_type || IdOf(Stock->Product.get()) != IdOf(product.get()) ||
           IdOf(Stock->Warehouse.get()) != IdOf(own ? own->warehouse.get() : nullptr) ||
           IdOf(WarehouseOut.get()) != IdOf(received ? received->warehouse.get() : nullptr);
}

bool TKeoCommunalDepMoveOutFrame::ValidateInput()
{
    TCommunalMoveChoice choice;
    choice.mass = FMass->value();
    choice.inInstallation = InInstallation();
    choice.plantChosen = Plant != nullptr;
    choice.departmentChosen = ChosenDepartment != nullptr;
    // Whether cards are listed is passed apart from whether one is chosen: with none chosen,
    // BuildMove numbers a new card for the receiving department.
    choice.cardsListed = !DepartmentCards.empty();
    choice.cardChosen = ComboBean(FKeo, DepartmentCards) != nullptr;
    choice.realProduct = Stock->HasRealProduct();
    choice.sourceWarehouse = Stock->Warehouse != nullptr;
    choice.targetWarehouse = WarehouseOut != nullptr;
    return PassOrShowRefusal(CommunalMoveRefusal(choice));
}

bool TKeoCommunalDepMoveOutFrame::ConfirmSave()
{
    return AllowCommunalEntryDate(*Bean(), FDate);
}

// ================================================================ the save

void TKeoCommunalDepMoveOutFrame::BuildMove(TDepartmentMove &move)
{
    const TKeoElementPtr entryPtr = Bean();
    TKeoElement &entry = *entryPtr;
    const bool added = entry.Id <= 0;
    const TWasteCodePtr code = WasteCode();
    const TKeo *card = entry.keo.get();
    const int cardKind = card ? card->communal_keo_type : 0;
    const TDepartmentPtr department = ReceivingDepartment();
    // The picker gives only a day, so the entry's time of day is kept: an entry of 14:30 moved to
    // another day stays at 14:30. An entry without a valid date gets midnight.
    const QTime time = entry.date.isValid() ? entry.date.time() : QTime(0, 0);
    entry.type = 19;
    entry.date = QDateTime(DateEditValue(FDate), time);
    entry.given_mass = FMass->value();
    // A hidden field leaves the stored value alone. isHidden is asked rather than isVisible, which
    // would also be false whenever a parent widget is not shown.
    entry.dry_given_mass = FDryMass->isHidden() ? entry.dry_given_mass : FDryMass->value();
    entry.method_type = InInstallation() ? 0 : 1;
    entry.plant = InInstallation() ? Plant : nullptr;
    entry.department = department;
    entry.given_card = department ? department->name.text() : QString();
    // The same holds for the radio rows: hidden ones change nothing, and a shown row with no
    // button checked is stored as 0.
    if (!RadioRowWidget(FCommuneKind)->isHidden())
        entry.commune_kind = std::max(0, CheckedIndex(FCommuneKind));
    if (!RadioRowWidget(FCommuneType)->isHidden())
        entry.commune_type = std::max(0, CheckedIndex(FCommuneType));
    move.entry = entryPtr;

    TKeoElementPtr received = entry.moved_to;
    // Only a new move picks its target card; a stored one keeps the counterpart and card it
    // already has.
    if (added) {
        if (!received)
            received = std::make_shared<TKeoElement>();
        TKeoPtr target = ComboBean(FKeo, DepartmentCards);
        if (!target) {
            // A card numbered for a save that failed is used again while the receiving department
            // is the same, so a retry doesn't take another number. Once the department differs,
            // say 8 instead of 5, a new card is numbered.
            if (!m_pendingCard || IdOf(m_pendingCard->department.get()) != IdOf(department.get()))
                m_pendingCard = NumberedKeoCardForDepartment(code, department);
            target = m_pendingCard;
            move.newCard = target;
        }
        received->keo = target;
        // The two entries point at each other's side: the move names the receiving department, its
        // counterpart the current one.
        received->department = WorkingContext().CurrentDepartment;
    }
    // Only a stored entry can get here without a counterpart, since a new one was given one above.
    // The counterpart in the move then stays unset, which SaveBean checks for.
    if (!received)
        return;
    received->type = 20;
    received->date = entry.date;
    // The counterpart mirrors the move: 2.5 Mg given here is 2.5 Mg received there, on the same
    // date, and the dry mass follows in the same way.
    received->received_mass = entry.given_mass;
    received->dry_received_mass = entry.dry_given_mass;
    const TCommuneInfo *info = card ? card->commune_info.get() : nullptr;
    // The commune of the card's commune info comes first, then the card's own; without a card it
    // is null.
    received->commune = info && info->commune ? info->commune : (card ? card->commune : nullptr);
    move.counterpart = received;

    // Both lines or none: the stock leaves one department as it enters the other.
    const TProductPtr product = Stock->Product ? Stock->Product : (code ? code->product : nullptr);
    if (Stock->Warehouse && WarehouseOut) {
        PlaceMoveLine(entry.warehouse_element, CommunalMoveOutOrigin(cardKind), Stock->Warehouse, product,
                      entry.given_mass, entry.date.date());
        PlaceMoveLine(received->warehouse_element, CommunalMoveInOrigin(cardKind), WarehouseOut, product,
                      entry.given_mass, entry.date.date());
    } else {
        // With either warehouse missing, existing lines are marked deleted but stay attached. The
        // loop goes over copies of the pointers, yet the flag is set on the lines the entries
        // hold.
        for (const TWarehouseDocumentElementPtr &line : {entry.warehouse_element, received->warehouse_element})
            if (line)
                line->Deleted = true;
    }
}

void TKeoCommunalDepMoveOutFrame::SaveBean()
{
    const TKeoElementPtr entry = Bean();
    // Read before the save, as it must tell whether the entry was new when the save began.
    const bool added = entry->Id <= 0;
    TDepartmentMove move;
    BuildMove(move);
    KeoBFInstance()->StoreDepartmentMove(move);
    // Reached only when the store call returns; if it throws, the numbered card is kept for the
    // next try.
    m_pendingCard = nullptr;
    if (move.counterpart)
        move.counterpart->Loaded = true;
    if (move.newCard)
        DepartmentCards = {move.newCard};
    Saved = true;
    AnnounceStoredEntry(entry, ListBean, added, &DetachMoveCopies);

    m_filling = true;
    if (move.newCard)
        FillCards(move.newCard->Id);
    // The panel still shows the entry, which is now stored, so its target is locked here just as
    // ShowBean would lock it.
    for (QAbstractButton *button : FMethodType->buttons())
        button->setEnabled(false);
    for (QWidget *control :
         {static_cast<QWidget *>(FPlant), static_cast<QWidget *>(FDepartment), static_cast<QWidget *>(FKeo)})
        control->setEnabled(false);
    m_filling = false;
}
