/*
 * Lets the user pick how a card's load is transported: own vehicle (kind 0), the receiver's (1) or
 * outside carriers (2), with vehicle numbers for each. Show and Clear load the state, Update
 * redraws the rows from it, and StoreInto writes it to a card. Carriers and CarrierCarNumbers are
 * parallel lists, so a change to one must change the other at the same index. The single carrier
 * panel and the grid are two views of these lists. While code fills the widgets m_filling is set,
 * so that only real edits reach the owner's callback.
 */
#include "KpoTransportChoice.h"

#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "ContrahentBFUnit.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <algorithm>

namespace {

// Hands the layout back through row, so a caller can reuse one variable for several rows; the new
// widget owns the layout.
QWidget *NewTransportRow(QWidget *parent, QHBoxLayout *&row)
{
    auto *widget = new QWidget(parent);
    row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    return widget;
}

// The user may type a number that is not offered; NoInsert keeps such text from joining the
// offered items on Enter.
QComboBox *NewTransportVehicleCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->lineEdit()->setMaxLength(50);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// A missing carrier counts as id 0, which keeps it apart from the -1 that SelectedId holds when
// nothing is selected.
int TransportIdOf(const TContrahentPtr &contrahent)
{
    return contrahent ? contrahent->Id : 0;
}

// The vehicle texts chained with ";" offer each vehicle again.
void OfferTransportVehicles(QComboBox *combo, const QStringList &vehicles)
{
    // Read before clear(), which empties the edit. With the text "AB1;" and the vehicle "CD2" the
    // list offers "AB1;CD2"; once that is chosen the text no longer ends with ";" and the list
    // stays as it is until another ";" is typed.
    const QString text = combo->currentText();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char(';')))
        return;
    // Without this, clear() and setEditText would emit editTextChanged, whose handler calls this
    // function again.
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const QString &vehicle : vehicles)
        combo->addItem(text + vehicle);
    // Adding the first item to an empty combo box selects it and puts its text in the edit, so the
    // selection is dropped and the user's text restored, with the cursor at its end for further
    // typing.
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
    combo->lineEdit()->setCursorPosition(int(text.size()));
}

} // namespace

// Adds its rows to the caller's form and keeps a pointer to it for showing and hiding them later.
// The callback may be empty; Changed tests it before the call.
TKpoTransportChoice::TKpoTransportChoice(QWidget *parent, QFormLayout *form, const QStringList &kinds,
                                         std::function<void()> changed)
    : m_form(form), m_changed(std::move(changed))
{
    QHBoxLayout *row = nullptr;
    QWidget *choice = NewTransportRow(parent, row);
    FTransport = new QButtonGroup(choice);
    // The button id is the caption's index and is stored as the card's transport_type, so kinds
    // must come in the order own, receiver, outside carrier.
    for (int i = 0; i < kinds.size(); ++i) {
        auto *button = new QRadioButton(kinds[i], choice);
        FTransport->addButton(button, i);
        row->addWidget(button);
    }
    row->addStretch(1);
    form->addRow(choice);

    QFormLayout *panelForm = nullptr;
    // Each call also points panelForm at the new panel's layout, so the addRow calls that follow
    // go into the panel opened last.
    const auto panel = [&](QWidget *&widget) {
        widget = new QWidget(parent);
        panelForm = new QFormLayout(widget);
        panelForm->setContentsMargins(0, 0, 0, 0);
        form->addRow(widget);
    };
    panel(TransportOwnPanel);
    FTransportOwnL = NewValueLabel(TransportOwnPanel);
    panelForm->addRow(FTransportOwnL);
    FOwnCarNumber = NewTransportVehicleCombo(TransportOwnPanel);
    panelForm->addRow(QStringLiteral("Nr rejestracyjny"), FOwnCarNumber);
    panel(TransportConPanel);
    FTransportConL = NewValueLabel(TransportConPanel);
    FTransportConL->setText(QStringLiteral("-"));
    panelForm->addRow(FTransportConL);
    FContrahentCarNumber = NewTransportVehicleCombo(TransportConPanel);
    panelForm->addRow(QStringLiteral("Nr rejestracyjny"), FContrahentCarNumber);
    panel(ForeignTransportPanel);
    QWidget *search = NewTransportRow(ForeignTransportPanel, row);
    FSearchTransport = new TLookupEdit(QStringLiteral("szukaj przewoźnika..."), search);
    ChooseTransportBtn = new QPushButton(QStringLiteral("Wybierz..."), search);
    SetTag(ChooseTransportBtn, 1);
    row->addWidget(FSearchTransport, 1);
    row->addWidget(ChooseTransportBtn);
    panelForm->addRow(search);
    FForeignContrahentL = NewValueLabel(ForeignTransportPanel);
    FForeignContrahentL->setText(QStringLiteral("-"));
    panelForm->addRow(FForeignContrahentL);
    FForeignCarNumber = NewTransportVehicleCombo(ForeignTransportPanel);
    panelForm->addRow(QStringLiteral("Nr rejestracyjny"), FForeignCarNumber);
    FMoreTransport = new QCheckBox(QStringLiteral("Więcej firm transportujących"), parent);
    form->addRow(FMoreTransport);
    panel(TransportGridPanel);
    TransportGrid =
        NewEntryGrid(TransportGridPanel,
                     {QStringLiteral("Lp."), QStringLiteral("Kontrahent"), QStringLiteral("Nr rej.")}, {25, 101, 83});
    TransportGrid->setMinimumHeight(110);
    panelForm->addRow(TransportGrid);
    QWidget *buttons = NewTransportRow(TransportGridPanel, row);
    AddTransportBtn = new QPushButton(QStringLiteral("Dodaj"), buttons);
    DeleteTransportBtn = new QPushButton(QStringLiteral("Usuń"), buttons);
    for (QPushButton *button : {AddTransportBtn, DeleteTransportBtn}) {
        SetTag(button, 1);
        row->addWidget(button);
    }
    row->addStretch(1);
    panelForm->addRow(buttons);

    // idClicked and clicked come from the user's clicks and not from setChecked, so Update can
    // uncheck FMoreTransport without running these handlers again.
    QObject::connect(FTransport, &QButtonGroup::idClicked, choice, [this] {
        Update();
        Changed();
    });
    QObject::connect(FMoreTransport, &QCheckBox::clicked, FMoreTransport, [this] {
        Update();
        Changed();
    });
    // Both buttons open the same chooser; AddCarrier decides by GridShown whether the choice is
    // appended or replaces the single carrier.
    QObject::connect(AddTransportBtn, &QPushButton::clicked, AddTransportBtn,
                     [this] { RunButtonHandler([this] { ChooseCarrier(); }); });
    QObject::connect(ChooseTransportBtn, &QPushButton::clicked, ChooseTransportBtn,
                     [this] { RunButtonHandler([this] { ChooseCarrier(); }); });
    QObject::connect(DeleteTransportBtn, &QPushButton::clicked, DeleteTransportBtn,
                     [this] { RunButtonHandler([this] { DeleteCarrier(); }); });
    FSearchTransport->Chosen = [this](const TBeanPtr &bean) {
        AddCarrier(std::static_pointer_cast<TContrahent>(bean));
        Changed();
    };
    // The id is remembered rather than the row number, so FillGrid can select the carrier again
    // after rebuilding the rows.
    QObject::connect(TransportGrid, &QTableWidget::cellClicked, TransportGrid,
                     [this](int gridRow) { SelectedId = EntryGridRowId(TransportGrid, gridRow); });
    QObject::connect(FOwnCarNumber, &QComboBox::editTextChanged, FOwnCarNumber, [this] {
        OfferTransportVehicles(FOwnCarNumber, OwnVehicles());
        Changed();
    });
    QObject::connect(FContrahentCarNumber, &QComboBox::editTextChanged, FContrahentCarNumber, [this] {
        OfferTransportVehicles(FContrahentCarNumber, ReceiverVehicles());
        Changed();
    });
    QObject::connect(FForeignCarNumber, &QComboBox::editTextChanged, FForeignCarNumber, [this](const QString &text) {
        // ShowSingleCarrier clears this combo box while filling it; without the check that empty
        // text would overwrite the first carrier's stored number.
        if (m_filling)
            return;
        // Before a carrier is chosen the list is empty and has no front element to write to.
        if (!CarrierCarNumbers.empty())
            CarrierCarNumbers.front() = text;
        Changed();
    });
}

void TKpoTransportChoice::Changed()
{
    if (!m_filling && m_changed)
        m_changed();
}

// Gives -1 while no button is checked, which the callers treat as none of the three kinds.
int TKpoTransportChoice::Kind() const
{
    return FTransport->checkedId();
}

QStringList TKpoTransportChoice::OwnVehicles() const
{
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    return department ? LiveCarNumbers(department->car_numbers) : QStringList();
}

QStringList TKpoTransportChoice::ReceiverVehicles() const
{
    return m_receiver ? LiveCarNumbers(m_receiver->car_numbers) : QStringList();
}

QStringList TKpoTransportChoice::CarrierVehicles() const
{
    QStringList vehicles;
    for (const TContrahentPtr &carrier : Carriers)
        if (carrier)
            vehicles << LiveCarNumbers(carrier->car_numbers);
    return vehicles;
}

// For outside carriers the vehicles of the whole list come together, in carrier order; with no
// kind chosen the result is empty.
QStringList TKpoTransportChoice::VehiclesOfKind() const
{
    switch (Kind()) {
    case 0:
        return OwnVehicles();
    case 1:
        return ReceiverVehicles();
    case 2:
        return CarrierVehicles();
    default:
        return {};
    }
}

void TKpoTransportChoice::Clear()
{
    // The former value is put back at the end instead of false, so a call made during another fill
    // does not end that fill early.
    const bool filling = m_filling;
    m_filling = true;
    SelectedId = -1;
    m_receiver.reset();
    SetCheckedIndex(FTransport, -1);
    const TCompanyPtr &company = WorkingContext().CurrentCompany;
    FTransportOwnL->setText(company ? company->GetDisplayName() : QString());
    FTransportConL->setText(QStringLiteral("-"));
    FOwnCarNumber->clear();
    FOwnCarNumber->addItems(OwnVehicles());
    FOwnCarNumber->setEditText(QString());
    FContrahentCarNumber->clear();
    FForeignCarNumber->clear();
    FForeignContrahentL->setText(QStringLiteral("-"));
    FMoreTransport->setChecked(false);
    Carriers.clear();
    CarrierCarNumbers.clear();
    FillGrid();
    m_filling = filling;
}

// The number typed for the former receiver is dropped, since it belongs to that receiver's
// vehicles. The owner's callback is not run.
void TKpoTransportChoice::SetReceiver(const TContrahentPtr &receiver)
{
    m_receiver = receiver;
    ShowBeanInLabel(FTransportConL, receiver.get());
    const bool filling = m_filling;
    m_filling = true;
    FContrahentCarNumber->clear();
    FContrahentCarNumber->addItems(ReceiverVehicles());
    FContrahentCarNumber->setEditText(QString());
    m_filling = filling;
}

// Loads a card without reporting a change. The receiver is set before the combo box is filled,
// because ReceiverVehicles reads it.
void TKpoTransportChoice::Show(const TKpo &kpo, const TContrahentPtr &receiver)
{
    const bool filling = m_filling;
    m_filling = true;
    m_receiver = receiver;
    SetCheckedIndex(FTransport, kpo.transport_type);
    Carriers.clear();
    CarrierCarNumbers.clear();
    // A card of another kind leaves both lists empty, whatever carriers it holds.
    if (kpo.transport_type == 2) {
        Carriers = kpo.carriers;
        CarrierCarNumbers = kpo.carrier_car_numbers;
        // Keeps the lists equally long: a card with three carriers and two numbers gets an empty
        // third, where FillGrid would otherwise index past the end.
        CarrierCarNumbers.resize(Carriers.size());
    }
    const QString text = kpo.car_number_names;
    FContrahentCarNumber->clear();
    FContrahentCarNumber->addItems(ReceiverVehicles());
    // The card has one text for kinds 0 and 1, so it goes to the combo box of its own kind and the
    // other is emptied.
    FOwnCarNumber->setEditText(kpo.transport_type == 0 ? text : QString());
    FContrahentCarNumber->setEditText(kpo.transport_type == 1 ? text : QString());
    FMoreTransport->setChecked(Carriers.size() > 1);
    Update();
    m_filling = filling;
}

// Two or more carriers force the grid, as the single panel can show just the first; with fewer,
// the check box decides.
bool TKpoTransportChoice::GridShown() const
{
    return Kind() == 2 && (Carriers.size() > 1 || FMoreTransport->isChecked());
}

// Hiding through the form layout also removes the row's label and spacing, but works only for a
// widget that is in the form; others are hidden directly.
void TKpoTransportChoice::SetRowVisible(QWidget *row, bool visible)
{
    if (m_form->indexOf(row) >= 0)
        m_form->setRowVisible(row, visible);
    else
        row->setVisible(visible);
}

// Must run after a change of kind, carriers or check box. Carriers survive a switch to another
// kind here, so returning to kind 2 shows them again; StoreInto is what leaves them out.
void TKpoTransportChoice::Update()
{
    const int kind = Kind();
    if (kind != 2)
        FMoreTransport->setChecked(false);
    const bool grid = GridShown();
    SetRowVisible(TransportOwnPanel, kind == 0);
    SetRowVisible(TransportConPanel, kind == 1);
    SetRowVisible(ForeignTransportPanel, kind == 2 && !grid);
    SetRowVisible(TransportGridPanel, grid);
    // With two or more carriers the grid cannot be left, so the check box is hidden until
    // deletions bring the list down to one.
    SetRowVisible(FMoreTransport, kind == 2 && Carriers.size() < 2);
    // The combo boxes sit in their panels' own layouts, not in m_form, so the row is hidden there
    // together with its label.
    for (QComboBox *combo : {FOwnCarNumber, FContrahentCarNumber, FForeignCarNumber})
        if (auto *form = qobject_cast<QFormLayout *>(combo->parentWidget()->layout()))
            form->setRowVisible(combo, VehiclesShown);
    TransportGrid->setColumnHidden(2, !VehiclesShown);
    // The name column takes over the width of the hidden vehicle column: 101 + 83 = 184.
    TransportGrid->setColumnWidth(1, VehiclesShown ? 101 : 184);
    ShowSingleCarrier();
    FillGrid();
}

// Shows the first carrier even when the grid is the visible view, so a number typed in one view
// appears in the other after the next Update.
void TKpoTransportChoice::ShowSingleCarrier()
{
    const TContrahentPtr first = Carriers.empty() ? nullptr : Carriers.front();
    ShowBeanInLabel(FForeignContrahentL, first.get());
    const bool filling = m_filling;
    m_filling = true;
    FForeignCarNumber->clear();
    if (first)
        FForeignCarNumber->addItems(LiveCarNumbers(first->car_numbers));
    FForeignCarNumber->setEditText(CarrierCarNumbers.empty() ? QString() : CarrierCarNumbers.front());
    m_filling = filling;
}

// Rebuilds every row from the two lists, and needs a number entry for each carrier, even if empty.
void TKpoTransportChoice::FillGrid()
{
    const QSignalBlocker blocker(TransportGrid);
    TransportGrid->setRowCount(int(Carriers.size()));
    for (int row = 0; row < int(Carriers.size()); ++row) {
        const TContrahentPtr &carrier = Carriers[std::size_t(row)];
        SetEntryGridCell(TransportGrid, row, 0, QString::number(row + 1), Qt::AlignCenter);
        SetEntryGridCell(TransportGrid, row, 1, carrier ? carrier->GetDisplayName() : QString());
        // The id goes in the column after the three captioned ones, for finding a carrier by its
        // row.
        SetEntryGridCell(TransportGrid, row, 3, QString::number(TransportIdOf(carrier)));
        // Only the vehicle is edited in the grid, chosen among the carrier's.
        auto *vehicle = NewTransportVehicleCombo(TransportGrid);
        if (carrier)
            vehicle->addItems(LiveCarNumbers(carrier->car_numbers));
        vehicle->setEditText(CarrierCarNumbers[std::size_t(row)]);
        // Connected after the text is set, so filling stores and reports nothing. The handler must
        // not call Update, which would replace the combo box that is still sending the signal.
        QObject::connect(vehicle, &QComboBox::editTextChanged, TransportGrid, [this, row](const QString &text) {
            if (row >= int(CarrierCarNumbers.size()))
                return;
            CarrierCarNumbers[std::size_t(row)] = text;
            Changed();
        });
        TransportGrid->setCellWidget(row, 2, vehicle);
    }
    SelectEntryGridRow(TransportGrid, SelectedId);
}

// One line per carrier, its name and number parted by "|", such as "Name|AB1"; a missing carrier
// leaves the name part empty.
QStringList TKpoTransportChoice::Rows() const
{
    QStringList rows;
    for (std::size_t i = 0; i < Carriers.size(); ++i)
        rows << (Carriers[i] ? Carriers[i]->GetDisplayName() : QString()) + QLatin1Char('|') + CarrierCarNumbers[i];
    return rows;
}

void TKpoTransportChoice::ChooseCarrier()
{
    OpenContrahentChooser([this](const TContrahentPtr &carrier) {
        if (!carrier)
            return;
        AddCarrier(carrier);
        Changed();
    });
}

void TKpoTransportChoice::AddCarrier(const TContrahentPtr &carrier)
{
    if (!carrier)
        return;
    // Comes before Update, which reads the carrier's name and car_numbers.
    ServiceInstance<TContrahentBF>()->LoadContrahent(carrier);
    // The number is reset along with the carrier, so the new one does not inherit the former one's
    // vehicle. Reporting the change is left to the callers.
    if (!GridShown()) {
        // The single carrier is replaced.
        Carriers = {carrier};
        CarrierCarNumbers = {QString()};
    } else {
        Carriers.push_back(carrier);
        CarrierCarNumbers.emplace_back();
    }
    SelectedId = carrier->Id;
    Update();
}

// Asks before deleting; a refusal leaves the lists and the selection as they were.
void TKpoTransportChoice::DeleteCarrier()
{
    const auto it = std::find_if(Carriers.begin(), Carriers.end(),
                                 [this](const TContrahentPtr &c) { return TransportIdOf(c) == SelectedId; });
    if (SelectedId < 0 || it == Carriers.end()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć kontrahenta na liście"));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy usunąć z listy kontrahenta <sel>") + (*it)->GetDisplayName() +
                                QStringLiteral("</sel>")) != mrYes)
        return;
    // Taken before erase, which invalidates the iterator; the same index then removes the matching
    // number.
    const std::size_t index = std::size_t(it - Carriers.begin());
    Carriers.erase(it);
    CarrierCarNumbers.erase(CarrierCarNumbers.begin() + std::ptrdiff_t(index));
    SelectedId = -1;
    Update();
    Changed();
}

// Overwrites the card's transport fields. For kind 2, or with no kind chosen, the text stays
// empty, so car_number_names and car_number are cleared as well.
void TKpoTransportChoice::StoreInto(TKpo &kpo) const
{
    kpo.transport_type = Kind();
    QString text;
    if (kpo.transport_type == 0)
        text = FOwnCarNumber->currentText();
    else if (kpo.transport_type == 1)
        text = FContrahentCarNumber->currentText();
    // The text is kept as entered, up to 100 characters, while car_number gets its joined form,
    // cut to 50.
    kpo.car_number_names = text.left(100);
    kpo.car_number = JoinRegistrationNumbers(text).left(50);
    // Carriers only with an outside transport: a card of another kind never
    // keeps (nor prints) the carriers chosen before.
    kpo.carriers.clear();
    kpo.carrier_car_numbers.clear();
    if (kpo.transport_type == 2) {
        kpo.carriers = Carriers;
        for (const QString &vehicle : CarrierCarNumbers)
            kpo.carrier_car_numbers.push_back(JoinRegistrationNumbers(vehicle).left(50));
    }
}

// Compares the kind first, then only what that kind uses. For kinds 0 and 1 spaces around the text
// do not count as a change.
bool TKpoTransportChoice::Differs(const TKpo &kpo) const
{
    const int kind = Kind();
    if (kind != kpo.transport_type)
        return true;
    if (kind == 0)
        return FOwnCarNumber->currentText().trimmed() != kpo.car_number_names.text().trimmed();
    if (kind == 1)
        return FContrahentCarNumber->currentText().trimmed() != kpo.car_number_names.text().trimmed();
    if (kind == 2) {
        if (!SameBeanSets(Carriers, kpo.carriers))
            return true;
        for (const QString &text : CarrierCarNumbers)
            if (std::find(kpo.carrier_car_numbers.begin(), kpo.carrier_car_numbers.end(), text) ==
                kpo.carrier_car_numbers.end())
                return true;
    }
    return false;
}
