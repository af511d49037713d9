/*
 * Shows the transport of a transfer card, lets the user edit it and writes it back. Show loads the
 * card into the widgets and into Carriers and CarrierCarNumbers, Differs compares them with a
 * card, and StoreInto fills the card from them. The two vectors run in parallel, one vehicle text
 * for each carrier, so they have to grow and shrink together. FTransportClick redraws the panels
 * and the grid from that state and follows each change of the kind or the carriers made by the
 * user. Clear sets up the company's name, which Show leaves alone, so a group is cleared before a
 * card is shown in it.
 */
#include "KpoCarriersPart.h"

#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "ContrahentBFUnit.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "FormRows.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <algorithm>

using BeanEditDetail::IdOf;

namespace {

// Hands the layout back through `row`. The constructor reuses one pointer for several rows, so
// widgets go into the row made last.
QWidget *NewCarriersRow(QWidget *parent, QHBoxLayout *&row)
{
    auto *widget = new QWidget(parent);
    row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    return widget;
}

QComboBox *NewVehicleCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    // lineEdit() is null until the combo is editable, so setEditable has to come first.
    combo->lineEdit()->setMaxLength(50);
    // Enter in the box does not add the typed text to the offered vehicles.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// The vehicle texts chained with ";" offer each vehicle again.
void OfferCarrierVehicles(QComboBox *combo, const QStringList &vehicles)
{
    // The offers change only at the start of a vehicle: when the text is empty or has just got its
    // ";". With vehicles AB1 and CD2, the text "AB1;" offers "AB1;AB1" and "AB1;CD2", while
    // "AB1;C" leaves the list as it is.
    const QString text = combo->currentText();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char(';')))
        return;
    // Each offer is the text so far followed by one vehicle.
    const QSignalBlocker blocker(combo);
    // Clearing an editable combo empties its text too, which is why the text was read first. The
    // blocked signals keep the refill from calling this function again through editTextChanged.
    combo->clear();
    for (const QString &vehicle : vehicles)
        combo->addItem(text + vehicle);
    // The first item added to an empty combo becomes the current one, and dropping it empties the
    // text, so the text is put back after this.
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
    combo->lineEdit()->setCursorPosition(int(text.size()));
}

} // namespace

// The lambdas connected here hold this object's address, so it must stay in place, neither moved
// nor destroyed, as long as TransportGB can send signals.
TKpoTransportChoice::TKpoTransportChoice(QWidget *parent, QFormLayout *outer, const QStringList &kinds,
                                         std::function<void()> changed)
    : m_changed(std::move(changed))
{
    TransportGB = new QGroupBox(QStringLiteral("Transport"), parent);
    outer->addRow(TransportGB);
    auto *group = new QFormLayout(TransportGB);
    QHBoxLayout *row = nullptr;
    QWidget *choice = NewCarriersRow(TransportGB, row);
    FTransport = new QButtonGroup(choice);
    for (int i = 0; i < kinds.size(); ++i) {
        auto *button = new QRadioButton(kinds[i], choice);
        // The id is the number the card stores as transport_type: 0 own, 1 the contractor's, 2
        // outside. The captions in `kinds` must come in that order.
        FTransport->addButton(button, i);
        row->addWidget(button);
    }
    row->addStretch(1);
    group->addRow(choice);
    // idClicked answers to the user's clicks and not to a button checked by code, so Show calls
    // FTransportClick itself.
    QObject::connect(FTransport, &QButtonGroup::idClicked, TransportGB, [this] {
        FTransportClick();
        Changed();
    });

    QFormLayout *form = nullptr;
    // Leaves `form` pointing at the layout of the panel just made, so the addRow calls that follow
    // fill that panel. Moving one past the next panel() call would put its row in the wrong panel.
    const auto panel = [&](QWidget *&widget) {
        widget = new QWidget(TransportGB);
        form = new QFormLayout(widget);
        form->setContentsMargins(0, 0, 0, 0);
        group->addRow(widget);
    };
    panel(TransportOwnPanel);
    FTransportOwnL = NewValueLabel(TransportOwnPanel);
    form->addRow(FTransportOwnL);
    FOwnCarNumber = NewVehicleCombo(TransportOwnPanel);
    form->addRow(QStringLiteral("Nr rejestracyjny"), FOwnCarNumber);
    panel(TransportConPanel);
    FTransportConL = NewValueLabel(TransportConPanel);
    FTransportConL->setText(QStringLiteral("-"));
    form->addRow(FTransportConL);
    FContrahentCarNumber = NewVehicleCombo(TransportConPanel);
    form->addRow(QStringLiteral("Nr rejestracyjny"), FContrahentCarNumber);
    panel(ForeignTransportPanel);
    QWidget *search = NewCarriersRow(ForeignTransportPanel, row);
    FSearchTransport = new TLookupEdit(QStringLiteral("szukaj przewoźnika..."), search);
    ChooseTransportBtn = new QPushButton(QStringLiteral("Wybierz..."), search);
    SetTag(ChooseTransportBtn, 1);
    row->addWidget(FSearchTransport, 1);
    row->addWidget(ChooseTransportBtn);
    form->addRow(search);
    FForeignContrahentL = NewValueLabel(ForeignTransportPanel);
    FForeignContrahentL->setText(QStringLiteral("-"));
    form->addRow(FForeignContrahentL);
    FForeignCarNumber = NewVehicleCombo(ForeignTransportPanel);
    form->addRow(QStringLiteral("Nr rejestracyjny"), FForeignCarNumber);
    FMoreTransport = new QCheckBox(QStringLiteral("Więcej firm transportujących"), TransportGB);
    group->addRow(FMoreTransport);
    panel(TransportGridPanel);
    TransportGrid =
        NewEntryGrid(TransportGridPanel,
                     {QStringLiteral("Lp."), QStringLiteral("Kontrahent"), QStringLiteral("Nr rej.")}, {25, 101, 83});
    TransportGrid->setMinimumHeight(110);
    form->addRow(TransportGrid);
    QWidget *buttons = NewCarriersRow(TransportGridPanel, row);
    AddTransportBtn = new QPushButton(QStringLiteral("Dodaj"), buttons);
    DeleteTransportBtn = new QPushButton(QStringLiteral("Usuń"), buttons);
    for (QPushButton *button : {AddTransportBtn, DeleteTransportBtn}) {
        SetTag(button, 1);
        row->addWidget(button);
    }
    row->addStretch(1);
    form->addRow(buttons);

    QObject::connect(FMoreTransport, &QCheckBox::clicked, TransportGB, [this] {
        FMoreTransportClick();
        Changed();
    });
    QObject::connect(AddTransportBtn, &QPushButton::clicked, TransportGB,
                     [this] { RunButtonHandler([this] { AddTransportBtnClick(); }); });
    // "Wybierz..." and "Dodaj" share one handler; AddCarrier decides by CarrierGridShown whether
    // the carrier replaces the single one or joins the list.
    QObject::connect(ChooseTransportBtn, &QPushButton::clicked, TransportGB,
                     [this] { RunButtonHandler([this] { AddTransportBtnClick(); }); });
    QObject::connect(DeleteTransportBtn, &QPushButton::clicked, TransportGB,
                     [this] { RunButtonHandler([this] { DeleteTransportBtnClick(); }); });
    // The cast is not checked at run time, so this lookup must yield TContrahent beans.
    FSearchTransport->Chosen = [this](const TBeanPtr &bean) {
        AddCarrier(std::static_pointer_cast<TContrahent>(bean));
        Changed();
    };
    // The carrier's Id is kept rather than its row, so FillCarrierGrid can select the same carrier
    // again after a rebuild.
    QObject::connect(TransportGrid, &QTableWidget::cellClicked, TransportGB,
                     [this](int clicked) { TransportSelectedId = EntryGridRowId(TransportGrid, clicked); });
    QObject::connect(FOwnCarNumber, &QComboBox::editTextChanged, TransportGB, [this] {
        OfferCarrierVehicles(FOwnCarNumber, OwnVehicles());
        Changed();
    });
    QObject::connect(FContrahentCarNumber, &QComboBox::editTextChanged, TransportGB, [this] {
        OfferCarrierVehicles(FContrahentCarNumber, ContrahentVehicles());
        Changed();
    });
    QObject::connect(FForeignCarNumber, &QComboBox::editTextChanged, TransportGB, [this](const QString &text) {
        // ShowSingleCarrier empties this box before it refills it. Without this check the empty
        // text would overwrite the first carrier's vehicle just before it is read back.
        if (m_filling)
            return;
        if (!CarrierCarNumbers.empty())
            CarrierCarNumbers.front() = text;
        Changed();
    });
}

void TKpoTransportChoice::Changed()
{
    // An empty std::function throws when called, so a group made without a callback is tested for
    // here.
    if (!m_filling && m_changed)
        m_changed();
}

// ================================================================ showing

void TKpoTransportChoice::Clear()
{
    // The former value is put back at the end instead of false, so a call made during another
    // filling does not end that one early.
    const bool filling = std::exchange(m_filling, true);
    TransportSelectedId = -1;
    m_receiver.reset();
    FTransportConL->setText(QStringLiteral("-"));
    SetCheckedIndex(FTransport, -1);
    FTransportOwnL->setText(WorkingContext().CurrentCompany ? WorkingContext().CurrentCompany->GetDisplayName()
                                                            : QString());
    FOwnCarNumber->clear();
    FOwnCarNumber->addItems(OwnVehicles());
    // Adding items makes the first vehicle current; the empty text keeps it from looking chosen.
    FOwnCarNumber->setEditText(QString());
    FContrahentCarNumber->clear();
    FForeignCarNumber->clear();
    FForeignContrahentL->setText(QStringLiteral("-"));
    FMoreTransport->setChecked(false);
    Carriers.clear();
    CarrierCarNumbers.clear();
    FillCarrierGrid();
    m_filling = filling;
}

void TKpoTransportChoice::Show(const TKpo &card, const TContrahentPtr &receiver)
{
    // The contractor is only remembered here, for its vehicles; its label is set by
    // ShowReceiverName.
    m_receiver = receiver;
    SetCheckedIndex(FTransport, card.transport_type);
    Carriers.clear();
    CarrierCarNumbers.clear();
    const QString text = card.car_number_names;
    if (card.transport_type == 2) {
        Carriers = card.carriers;
        CarrierCarNumbers = card.carrier_car_numbers;
        // Gives each carrier exactly one text, as the grid reads both vectors by the same row.
        // Three carriers with one stored text get two empty ones, and surplus texts are dropped.
        CarrierCarNumbers.resize(Carriers.size());
    }
    FContrahentCarNumber->clear();
    FContrahentCarNumber->addItems(ContrahentVehicles());
    FOwnCarNumber->setEditText(card.transport_type == 0 ? text : QString());
    FContrahentCarNumber->setEditText(card.transport_type == 1 ? text : QString());
    FMoreTransport->setChecked(Carriers.size() > 1);
    // Comes last because it reads the kind, the carriers and the tick set above.
    FTransportClick();
}

void TKpoTransportChoice::ShowReceiverName(const TContrahentPtr &receiver)
{
    m_receiver = receiver;
    ShowBeanInLabel(FTransportConL, receiver.get());
}

void TKpoTransportChoice::SetReceiver(const TContrahentPtr &receiver)
{
    ShowReceiverName(receiver);
    FContrahentCarNumber->clear();
    FContrahentCarNumber->addItems(ContrahentVehicles());
    // The former text named a vehicle of the previous contractor, and addItems has just made the
    // first new one current, so the box is emptied after the list is filled.
    FContrahentCarNumber->setEditText(QString());
}

QStringList TKpoTransportChoice::OwnVehicles() const
{
    // The department is the one currently worked in, not the one on the card.
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    return department ? LiveCarNumbers(department->car_numbers) : QStringList();
}

QStringList TKpoTransportChoice::ContrahentVehicles() const
{
    return m_receiver ? LiveCarNumbers(m_receiver->car_numbers) : QStringList();
}

QStringList TKpoTransportChoice::CarrierVehicles() const
{
    // The carriers' vehicles are joined in the order of the carriers, and one that two carriers
    // share appears twice.
    QStringList vehicles;
    for (const TContrahentPtr &carrier : Carriers)
        if (carrier)
            vehicles << LiveCarNumbers(carrier->car_numbers);
    return vehicles;
}

QStringList TKpoTransportChoice::VehiclesOfChosenKind() const
{
    switch (CheckedIndex(FTransport)) {
    case 0:
        return OwnVehicles();
    case 1:
        return ContrahentVehicles();
    case 2:
        return CarrierVehicles();
    default:
        return {};
    }
}

bool TKpoTransportChoice::CarrierGridShown() const
{
    // Two or more carriers show the grid even without the tick; one or none shows it only with the
    // tick. AddCarrier relies on the same rule to choose between replacing and adding.
    return CheckedIndex(FTransport) == 2 && (Carriers.size() > 1 || FMoreTransport->isChecked());
}

void TKpoTransportChoice::FTransportClick()
{
    const int kind = CheckedIndex(FTransport);
    const bool vehicles = VehiclesShown();
    const bool grid = CarrierGridShown();
    TransportOwnPanel->setVisible(kind == 0);
    TransportConPanel->setVisible(kind == 1);
    ForeignTransportPanel->setVisible(kind == 2 && !grid);
    TransportGridPanel->setVisible(grid);
    // Another kind drops the tick but keeps Carriers. On return to outside transport, one carrier
    // is shown in the single panel and two come back as a grid.
    if (kind != 2)
        FMoreTransport->setChecked(false);
    // Two carriers or more are a list: the box cannot be unticked then.
    SetFormRowVisible(static_cast<QFormLayout *>(TransportGB->layout()), FMoreTransport,
                      kind == 2 && Carriers.size() < 2);
    // The vehicles go with a single delivery, not with a month of them.
    for (QComboBox *combo : {FOwnCarNumber, FContrahentCarNumber, FForeignCarNumber}) {
        // Each box sits in the form of its own panel, not in that of the group, so its row has to
        // be looked up through its parent.
        auto *form = qobject_cast<QFormLayout *>(combo->parentWidget()->layout());
        if (form)
            SetFormRowVisible(form, combo, vehicles);
    }
    TransportGrid->setColumnHidden(2, !vehicles);
    // Without the vehicle column the name takes over its width: 101 + 83 = 184.
    TransportGrid->setColumnWidth(1, vehicles ? 101 : 184);
    ShowSingleCarrier();
    FillCarrierGrid();
}

void TKpoTransportChoice::FMoreTransportClick()
{
    // The tick box has a visible row only for outside transport, so no grid here means the panel
    // of the single carrier.
    const bool grid = CarrierGridShown();
    TransportGridPanel->setVisible(grid);
    ForeignTransportPanel->setVisible(!grid);
    // Refilled so that a vehicle typed in the single box appears in the grid's first row.
    FillCarrierGrid();
}

void TKpoTransportChoice::ShowSingleCarrier()
{
    const TContrahentPtr first = Carriers.empty() ? nullptr : Carriers.front();
    ShowBeanInLabel(FForeignContrahentL, first.get());
    const bool filling = std::exchange(m_filling, true);
    FForeignCarNumber->clear();
    // Without a carrier the box ends up with no offers and no text.
    if (first)
        FForeignCarNumber->addItems(LiveCarNumbers(first->car_numbers));
    FForeignCarNumber->setEditText(CarrierCarNumbers.empty() ? QString() : CarrierCarNumbers.front());
    m_filling = filling;
}

void TKpoTransportChoice::FillCarrierGrid()
{
    const QSignalBlocker blocker(TransportGrid);
    // Called after every change to the two vectors, also when the grid is hidden, because each
    // vehicle box is tied to a row number.
    TransportGrid->setRowCount(int(Carriers.size()));
    for (int row = 0; row < int(Carriers.size()); ++row) {
        const TContrahentPtr &carrier = Carriers[std::size_t(row)];
        SetEntryGridCell(TransportGrid, row, 0, QString::number(row + 1), Qt::AlignCenter);
        SetEntryGridCell(TransportGrid, row, 1, carrier ? carrier->GetDisplayName() : QString());
        // Column 3 has no caption and takes the carrier's Id. TransportSelectedId is compared with
        // such Ids when a carrier is removed.
        SetEntryGridCell(TransportGrid, row, 3, QString::number(IdOf(carrier.get())));
        // Only the vehicle is edited in the grid, chosen among the carrier's.
        QComboBox *vehicle = NewVehicleCombo(TransportGrid);
        if (carrier)
            vehicle->addItems(LiveCarNumbers(carrier->car_numbers));
        // Set before the signal is connected, so filling a row does not count as an edit by the
        // user.
        vehicle->setEditText(CarrierCarNumbers[std::size_t(row)]);
        QObject::connect(vehicle, &QComboBox::editTextChanged, TransportGB,
                         [this, row](const QString &text) { CarrierVehicleEdited(row, text); });
        TransportGrid->setCellWidget(row, 2, vehicle);
    }
    SelectEntryGridRow(TransportGrid, TransportSelectedId);
    // Two carriers or more stay a list: the box cannot be unticked.
    FMoreTransport->setEnabled(Carriers.size() < 2);
}

void TKpoTransportChoice::CarrierVehicleEdited(int row, const QString &text)
{
    // Stores the text without calling FillCarrierGrid, which would replace the box being typed in.
    // A row outside the vector is ignored.
    if (row < 0 || row >= int(CarrierCarNumbers.size()))
        return;
    CarrierCarNumbers[std::size_t(row)] = text;
    Changed();
}

QStringList TKpoTransportChoice::CarrierRows() const
{
    QStringList rows;
    for (std::size_t i = 0; i < Carriers.size(); ++i)
        rows << (Carriers[i] ? Carriers[i]->GetDisplayName() : QString()) + QLatin1Char('|') + CarrierCarNumbers[i];
    return rows;
}

// ================================================================ carriers chosen and removed

void TKpoTransportChoice::AddTransportBtnClick()
{
    // The carrier arrives through the callback. Null leaves the carriers as they were and reports
    // no change.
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
    // Comes before the redraw below, which reads the carrier's name and vehicles.
    ServiceInstance<TContrahentBF>()->LoadContrahent(carrier);
    if (!CarrierGridShown()) {
        // The single carrier is replaced (its vehicle text kept where the owner says so).
        const QString vehicle =
            KeepVehicleOnReplace && !CarrierCarNumbers.empty() ? CarrierCarNumbers.front() : QString();
        // With "AB1" typed for the present carrier, the new one starts with "AB1" if
        // KeepVehicleOnReplace is set and with an empty text if not.
        Carriers = {carrier};
        CarrierCarNumbers = {vehicle};
    } else {
        // The empty text is added along with the carrier to keep the vectors equally long.
        // Dropping the selection means a row must be clicked again before "Usuń" acts.
        Carriers.push_back(carrier);
        CarrierCarNumbers.emplace_back();
        TransportSelectedId = -1;
    }
    // Redraws but does not report; calling Changed is left to the caller.
    FTransportClick();
}

void TKpoTransportChoice::DeleteTransportBtnClick()
{
    const auto it = std::find_if(Carriers.begin(), Carriers.end(),
                                 [this](const TContrahentPtr &c) { return IdOf(c.get()) == TransportSelectedId; });
    if (TransportSelectedId < 0 || it == Carriers.end()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć kontrahenta na liście"));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy usunąć z listy kontrahenta <sel>") + (*it)->GetDisplayName() +
                                QStringLiteral("</sel>")) != mrYes)
        return;
    // The position is taken before the erase, which makes the iterator invalid, and then removes
    // the matching text: for the second of three carriers it is 1 in both vectors.
    const std::size_t index = std::size_t(it - Carriers.begin());
    Carriers.erase(it);
    CarrierCarNumbers.erase(CarrierCarNumbers.begin() + std::ptrdiff_t(index));
    TransportSelectedId = -1;
    // Going from two carriers to one brings back the row of the tick box, and the tick decides
    // whether the grid stays.
    FTransportClick();
    Changed();
}

// ================================================================ changes and storing

bool TKpoTransportChoice::Differs(const TKpo &card) const
{
    const int kind = CheckedIndex(FTransport);
    if (kind != card.transport_type)
        return true;
    // Spaces at either end do not count as a change for the single vehicle texts.
    if (kind == 0)
        return FOwnCarNumber->currentText().trimmed() != card.car_number_names.text().trimmed();
    if (kind == 1)
        return FContrahentCarNumber->currentText().trimmed() != card.car_number_names.text().trimmed();
    if (kind == 2) {
        if (!SameBeanSets(Carriers, card.carriers))
            return true;
        // A text is looked up anywhere in the card's list, not by row: with "AB1" and "CD2"
        // stored, the same two in the other order are no difference.
        for (const QString &text : CarrierCarNumbers)
            if (std::find(card.carrier_car_numbers.begin(), card.carrier_car_numbers.end(), text) ==
                card.carrier_car_numbers.end())
                return true;
    }
    return false;
}

void TKpoTransportChoice::StoreInto(TKpo &card) const
{
    card.transport_type = CheckedIndex(FTransport);
    QString text;
    if (card.transport_type == 0)
        text = FOwnCarNumber->currentText();
    else if (card.transport_type == 1)
        text = FContrahentCarNumber->currentText();
    // For outside transport or no kind `text` is still empty, so both fields lose what an earlier
    // kind left in them.
    card.car_number_names = text.left(100);
    card.car_number = JoinRegistrationNumbers(text).left(50);
    // Emptied for every kind, so a card changed from outside to own transport keeps no carriers.
    // Kind 2 then fills both lists in the same order.
    card.carriers.clear();
    card.carrier_car_numbers.clear();
    if (card.transport_type == 2) {
        card.carriers = Carriers;
        for (const QString &vehicle : CarrierCarNumbers)
            card.carrier_car_numbers.push_back(JoinRegistrationNumbers(vehicle).left(50));
    }
}
