/*
 * Edits one transfer card of the carrier, either a single transfer or a month of partial ones.
 * ShowBean reads the list's card and puts a copy into the fields; changes to them end in
 * RefreshModified, and HasChanges compares the fields with that copy. SaveBean writes the fields
 * into a further copy, stores it and then updates the list's card. While m_filling is set, the
 * change handlers stay quiet, because code and not the user is setting the fields. For a monthly
 * card the masses are the sum of the partial transfers, which are edited in a child panel and
 * stored with the card.
 */
#include "KpoTransportUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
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
#include "GridUtils.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEditMassUnit.h"
#include "KpoEntryParts.h"
#include "KpoListParts.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"
#include "ThemeUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

using BeanEditDetail::IdOf;

// The index follows the order of the AddPage calls in the constructor, counted from 0. A page
// added before the transfers' page shifts it.
constexpr int kTransfersPage = 2;

// Four decimals, as in the mass fields, so a sum label and a typed mass show the same precision.
QString TransportMass(double value)
{
    return FormatGridNumber(value, 4);
}

// The page's spare height goes below its fields, not between them.
void EndPage(QFormLayout *fields)
{
    auto *rest = new QWidget(fields->parentWidget());
    rest->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    fields->addRow(rest);
}

} // namespace

// ================================================================ building

TKpoTransportFrame::TKpoTransportFrame()
{
    SetDirectSave(true);
    // A save stores the card and the editor stays on it.
    KeepOpen = true;
    // SaveBean shows its own toast, with different words for an added and a changed card.
    SavedMessage.clear();
    CaptionLabel->setText(QStringLiteral("KPO - transport"));
    const auto changed = [this] { RefreshModified(); };

    AddPage(QStringLiteral("Dane podstawowe"));
    FCodeL = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Kod odpadu:"), FCodeL, false);
    FDescriptionL = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Rodzaj odpadu:"), FDescriptionL, false);
    FNumber = NewTextEdit(FieldsPanel, 100, changed);
    AddFieldRow(QStringLiteral("Numer karty"), FNumber, false);
    FMonthly = new QCheckBox(QStringLiteral("KPO miesięczne"), FieldsPanel);
    FieldsLayout->addRow(FMonthly);
    // QCheckBox::clicked comes from the user and not from setChecked, so ShowBean can set the box
    // without running this. FMonthlyClick goes first because it may put the transfers' sum into
    // the mass fields that RefreshModified then compares.
    connect(FMonthly, &QCheckBox::clicked, this, [this] {
        FMonthlyClick();
        RefreshModified();
    });
    auto *dateRow = new QWidget(FieldsPanel);
    auto *row = new QHBoxLayout(dateRow);
    row->setContentsMargins(0, 0, 0, 0);
    FDate = NewPeriodDateEdit(dateRow, [this] { FDateChange(); });
    FMonth = new QComboBox(dateRow);
    for (int month = 1; month <= 12; ++month)
        FMonth->addItem(MonthNameOfNumber(month));
    // QComboBox::activated is also a user signal: setCurrentIndex in ShowBean does not raise it.
    connect(FMonth, &QComboBox::activated, this, [this] { FMonthChange(); });
    row->addWidget(FDate);
    row->addWidget(FMonth);
    row->addStretch(1);
    AddFieldRow(QStringLiteral("Data"), dateRow, false);
    FSignatureDate = NewPeriodDateEdit(FieldsPanel, changed);
    AddFieldRow(QStringLiteral("Data wystawienia"), FSignatureDate, false);
    // A mass typed for a single card, the transfers' sum shown for a monthly one.
    const auto massRow = [this, &changed](const QString &caption, QDoubleSpinBox *&edit, QLabel *&sum) {
        auto *widget = new QWidget(FieldsPanel);
        auto *layout = new QHBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        edit = NewMassEdit(widget, 4, changed);
        sum = NewValueLabel(widget);
        layout->addWidget(edit);
        layout->addWidget(sum);
        layout->addStretch(1);
        AddFieldRow(caption, widget, false);
    };
    // Each row holds both a field and a sum label, and ShowMonthly shows one of the two. massRow
    // borrows the local "changed" by reference, which holds because it is called within this
    // constructor.
    massRow(QStringLiteral("Masa [Mg]"), FMass, FMassL);
    massRow(QStringLiteral("Sucha masa [Mg]"), FDryMass, FDryMassL);
    FPrintSum = new QCheckBox(QStringLiteral("Sumuj masy na wydruku"), FieldsPanel);
    FReceipt = new QCheckBox(QStringLiteral("Wnioskuję o wydanie dokumentów DPO/DPR"), FieldsPanel);
    FDpuReceipt = new QCheckBox(QStringLiteral("Wnioskuję o wydanie dokumentów DPU"), FieldsPanel);
    for (QCheckBox *box : {FPrintSum, FReceipt, FDpuReceipt}) {
        BindFlagEdit(box, changed);
        FieldsLayout->addRow(box);
    }
    FComment = NewMemoEdit(FieldsPanel, 200, changed);
    FComment->setFixedHeight(60);
    AddFieldRow(QStringLiteral("Uwagi"), FComment, false);
    FPrintComment = new QCheckBox(QStringLiteral("Drukuj na KPO"), FieldsPanel);
    BindFlagEdit(FPrintComment, changed);
    FieldsLayout->addRow(FPrintComment);
    FCustomOwner = new QCheckBox(QStringLiteral("Posiadacz odpadów, któremu należy przekazać odpad"), FieldsPanel);
    FieldsLayout->addRow(FCustomOwner);
    connect(FCustomOwner, &QCheckBox::clicked, this, [this] {
        SetFieldVisible(FCustomOwnerAddress, FCustomOwner->isChecked());
        RefreshModified();
    });
    FCustomOwnerAddress = NewMemoEdit(FieldsPanel, 200, changed);
    FCustomOwnerAddress->setFixedHeight(70);
    AddFieldRow(QString(), FCustomOwnerAddress, false);
    EndPage(FieldsLayout);

    AddPage(QStringLiteral("Kontrahent, transport"));
    BeginGroup(QStringLiteral("Kontrahent od"));
    Producer = std::make_unique<TContrahentChoice>(FieldsPanel, FieldsLayout, changed);
    EndGroup();
    BeginGroup(QStringLiteral("Kontrahent do"));
    Receiver = std::make_unique<TContrahentChoice>(FieldsPanel, FieldsLayout, [this] {
        // Another receiver brings the destination it names.
        if (IdOf(Receiver->Contrahent.get()) != m_receiverId) {
            // The destination is replaced when the receiver's id differs from the remembered one,
            // so a text typed by hand survives a callback for the same receiver. Clearing the
            // receiver leaves the text alone.
            m_receiverId = IdOf(Receiver->Contrahent.get());
            if (Receiver->Contrahent)
                FDest->setPlainText(Receiver->Contrahent->dest);
        }
        RefreshModified();
    });
    FDest = NewMemoEdit(FieldsPanel, 200, changed);
    FDest->setFixedHeight(60);
    AddFieldRow(QStringLiteral("Miejsce przeznaczenia odpadów"), FDest, false);
    EndGroup();
    // The button positions are the stored values as well: 0 is own transport, 1 an outside firm.
    // Reordering the captions would change the meaning of transport_type.
    FTransportType = NewRadioRow(FieldsPanel, {QStringLiteral("Własny"), QStringLiteral("Firma zewnętrzna")}, [this] {
        FTransportTypeClick();
        RefreshModified();
    });
    AddFieldRow(QStringLiteral("Transport"), RadioRowWidget(FTransportType), false);
    BeginGroup(QStringLiteral("Transportujący"));
    FTransport = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Nazwa"), FTransport, false);
    auto *search = new QWidget(FieldsPanel);
    row = new QHBoxLayout(search);
    row->setContentsMargins(0, 0, 0, 0);
    FSearchTransporter = new TLookupEdit(QStringLiteral("szukaj..."), search);
    TransportChooseBtn = new QPushButton(QStringLiteral("Wybierz..."), search);
    SetTag(TransportChooseBtn, 1);
    row->addWidget(FSearchTransporter, 1);
    row->addWidget(TransportChooseBtn);
    AddFieldRow(QString(), search, false);
    EndGroup();
    FOwnCarNumber = new QComboBox(FieldsPanel);
    FOwnCarNumber->setEditable(true);
    FOwnCarNumber->lineEdit()->setMaxLength(50);
    // The list belongs to OfferVehicles; with NoInsert a typed registration number stays in the
    // field and does not become an entry.
    FOwnCarNumber->setInsertPolicy(QComboBox::NoInsert);
    AddFieldRow(QStringLiteral("Numer rejestracyjny pojazdu"), FOwnCarNumber, false);
    EndPage(FieldsLayout);
    // This signal comes for changes made by code too, which is why OfferVehicles blocks the
    // combo's signals while it refills it.
    connect(FOwnCarNumber, &QComboBox::editTextChanged, this, changed);
    connect(TransportChooseBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            // The choice arrives later through the callback, and an empty one keeps the present
            // carrier.
            OpenContrahentChooser([this](const TContrahentPtr &carrier) {
                if (!carrier)
                    return;
                SetCarrier(carrier);
                RefreshModified();
            });
        });
    });
    FSearchTransporter->Chosen = [this](const TBeanPtr &bean) {
        // The cast holds because ResetFrame gives this search box the contractors' list and
        // nothing else.
        SetCarrier(std::static_pointer_cast<TContrahent>(bean));
        RefreshModified();
    };

    AddPage(QStringLiteral("Przekazane odpady"));
    const TPartialTransferRows rows = AddPartialTransferRows(
        FieldsPanel, FieldsLayout, {25, 75, 94}, KpoElementSelectedId, [this] { AddKpoMassBtnClick(); },
        [this] { EditKpoMassBtnClick(); }, [this] { DeleteKpoMassBtnClick(); });
    KpoTransportElementsGrid = rows.Grid;
    FBilans = rows.Sum;
    AddKpoMassBtn = rows.Add;
    EditKpoMassBtn = rows.Edit;
    DeleteKpoMassBtn = rows.Delete;

    PrintBtn = new QPushButton(QStringLiteral("Drukuj..."), MainPanel);
    SetTag(PrintBtn, 1);
    PrintBtn->setFixedSize(90, 30);
    AddBottomButton(PrintBtn);
    connect(PrintBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintBtnClick(); }); });
    resize(600, 620);
}

// Defined here because deleting the two contractor choices needs TContrahentChoice as a complete
// type.
TKpoTransportFrame::~TKpoTransportFrame() = default;

// ================================================================ context

int TKpoTransportFrame::Era() const
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // Without a period the value 4 applies: departments are shown, while the destination, both
    // request boxes and the custom owner are hidden.
    return period ? PeriodEra(*period) : 4;
}

bool TKpoTransportFrame::IsMonthly() const
{
    // Reads the box and not the card, so the handlers follow a switch that is not saved yet.
    return FMonthly->isChecked();
}

QDate TKpoTransportFrame::MonthStart() const
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const int year = period ? PeriodYear(*period) : QDate::currentDate().year();
    // The list counts months from 0: in a period of 2018, index 2 gives 1 March 2018. An entry
    // must be selected, since index -1 would give month 0 and an invalid date.
    return QDate(year, FMonth->currentIndex() + 1, 1);
}

QStringList TKpoTransportFrame::VehiclesOffered() const
{
    // An outside transport offers the carrier's vehicles and own transport the department's.
    // Without a carrier or department the list is empty, but a number can still be typed.
    if (CheckedIndex(FTransportType) == 1)
        return Carrier ? LiveCarNumbers(Carrier->car_numbers) : QStringList();
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    return department ? LiveCarNumbers(department->car_numbers) : QStringList();
}

void TKpoTransportFrame::OfferVehicles(const QString &text)
{
    const QSignalBlocker blocker(FOwnCarNumber);
    FOwnCarNumber->clear();
    FOwnCarNumber->addItems(VehiclesOffered());
    // Filling an empty QComboBox selects its first entry, so the selection is taken away again.
    // The text is set last, because a change of index would overwrite it; it need not be one of
    // the entries.
    FOwnCarNumber->setCurrentIndex(-1);
    FOwnCarNumber->setEditText(text);
}

// The constant false lets ValidateInput show the reason and refuse in one return statement.
bool TKpoTransportFrame::Refuse(const QString &message) const
{
    MainServices().ShowInfo(message);
    return false;
}

// ================================================================ showing

void TKpoTransportFrame::ResetFrame()
{
    TBeanEditFrameOf<TKpo>::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    LimitPickerToPeriod(FSignatureDate, 0);
    SetFieldVisible(FSignatureDate, Settings().KpoPrintSignatureDate);
    // One list of search texts for the three contractor boxes.
    const TContrahentList &contrahents = CachedList<TContrahent>(clkContrahents);
    // The producer's box is filled first, since the other two take their list from it.
    Producer->Search->SetBeans(TBeanList(contrahents.begin(), contrahents.end()));
    Receiver->Search->ShareBeansOf(*Producer->Search);
    FSearchTransporter->ShareBeansOf(*Producer->Search);
    // Departments of the contractors from 2015, the destination before.
    const int era = Era();
    SetFieldVisible(Producer->Department, era >= 2);
    SetFieldVisible(Receiver->Department, era >= 2);
    SetFieldVisible(FDest, era <= 1);
}

void TKpoTransportFrame::ShowBean(const TBeanPtr &bean)
{
    ListBean = std::static_pointer_cast<TKpo>(bean);
    // A stored card is read again into the list's object before it is copied. A new one has no
    // stored state to read.
    if (ListBean && ListBean->Id > 0)
        DataDao()->GetKpo(ListBean);
    // The editor works on a copy with copies of the partial transfers.
    TBeanEditFrame::ShowBean(ListBean ? CopyOfKpo(*ListBean) : nullptr);
    const TKpoPtr card = Bean();
    if (!card)
        return;
    const TKpo &k = *card;
    // The setters below raise change signals. Without the flag, FDateChange could alter other
    // dates and RefreshModified would compare half-filled fields.
    m_filling = true;
    KpoElementSelectedId = -1;
    const bool stored = k.Id > 0;
    TitleLabel->setText(stored ? k.number.text() : QStringLiteral("Nowa karta"));
    FNumber->setText(k.number);
    // A new card without a number shows in grey that SaveBean will number it.
    FNumber->setPlaceholderText(!stored && k.number.isEmpty() ? QStringLiteral("{automatyczne}") : QString());
    FDate->setDate(k.date.date());
    // FollowChangedDate is handed this date along with the fields, so it must match what the field
    // shows.
    m_lastDate = k.date.date();
    // March becomes index 2, and a card without a valid date shows January.
    FMonth->setCurrentIndex(k.date.isValid() ? k.date.date().month() - 1 : 0);
    FMonthly->setChecked(k.monthly);
    FSignatureDate->setDate(SignatureDateOf(k));
    FMass->setValue(k.mass);
    FDryMass->setValue(k.dry_mass);
    FMassL->setText(TransportMass(k.mass));
    FDryMassL->setText(TransportMass(k.dry_mass));
    const TWasteCode *code = k.wastecode.get();
    FCodeL->setText(code ? code->code.text() : QString());
    FDescriptionL->setText(code ? code->DescriptionForPeriod(WorkingContext().CurrentPeriod.get()) : QString());
    FCodeL->setToolTip(FDescriptionL->text());
    FDescriptionL->setToolTip(FDescriptionL->text());
    FPrintSum->setChecked(k.print_sum);
    // The requests by year: DPO/DPR up to 2014, DPU of infectious waste 2015-2019, none later.
    const int era = Era();
    SetFieldVisible(FReceipt, era <= 1);
    // Outside the years of a request its box is unticked as well as hidden, so a save then stores
    // false. The DPU box below works alike.
    FReceipt->setChecked(era <= 1 && k.receipt);
    const bool dpu = (era == 2 || era == 3) && code && code->infectious;
    SetFieldVisible(FDpuReceipt, dpu);
    FDpuReceipt->setChecked(dpu && k.dpu_receipt);
    Producer->Show(k.producer, k.producer_dep);
    Receiver->Show(k.receiver, k.receiver_dep);
    m_receiverId = IdOf(k.receiver.get());
    // The editor handles one carrier and takes the first of the card's list.
    Carrier = k.carriers.empty() ? nullptr : k.carriers.front();
    // A stored type other than 1 is shown as own transport.
    SetCheckedIndex(FTransportType, k.transport_type == 1 ? 1 : 0);
    // The radio button and Carrier must be set by now, as both decide which name and vehicles
    // appear. During filling this call leaves the vehicles alone, and the next line offers them
    // with the card's stored text.
    FTransportTypeClick();
    OfferVehicles(k.car_number_names);
    FDest->setPlainText(k.dest);
    FComment->setPlainText(k.comment);
    FPrintComment->setChecked(k.print_comment);
    SetFieldVisible(FCustomOwner, era == 2 || era == 3);
    FCustomOwner->setChecked(k.custom_owner);
    SetFieldVisible(FCustomOwnerAddress, (era == 2 || era == 3) && k.custom_owner);
    FCustomOwnerAddress->setPlainText(k.custom_owner_address);
    // This comes after the masses and dates are set: for a monthly card it replaces the masses by
    // the transfers' sum. It also decides whether the transfers' page is visible, which the next
    // test asks.
    ShowMonthly();
    // Going from one stored card to another keeps the open page, unless the new card hides it. A
    // new card starts on the first page.
    if (!stored || !Pager->isTabVisible(Pager->currentIndex()))
        Pager->setCurrentIndex(0);
    PrintBtn->setEnabled(stored);
    // Style 1 marks a card not saved since it was shown or changed; SaveBean sets style 2.
    ApplyGlowButtonTheme(PrintBtn, 1);
    m_filling = false;
    // A new card can be saved as it stands.
    CheckModified();
}

void TKpoTransportFrame::ShowMonthly()
{
    const bool monthly = IsMonthly();
    FDate->setVisible(!monthly);
    FMonth->setVisible(monthly);
    FMass->setVisible(!monthly);
    FMassL->setVisible(monthly);
    const TKpoPtr card = Bean();
    const bool dry = card && card->wastecode && card->wastecode->dry_mass;
    // The whole row goes by its parent widget when the waste code keeps no dry mass. The two calls
    // below then choose between field and label inside the row.
    SetFieldVisible(FDryMass->parentWidget(), dry);
    FDryMass->setVisible(!monthly);
    FDryMassL->setVisible(monthly);
    // A monthly card has its vehicles with the partial transfers, whose editor receives the list
    // from VehiclesOffered.
    SetFieldVisible(FOwnCarNumber, !monthly);
    SetFieldVisible(FPrintSum, monthly);
    Pager->setTabVisible(kTransfersPage, monthly);
    // Ticking the box replaces a typed mass by the transfers' sum. Unticking it does not bring the
    // old mass back: the sum stays in the field.
    if (monthly)
        FillPartialTransfers();
}

void TKpoTransportFrame::FMonthlyClick()
{
    ShowMonthly();
}

void TKpoTransportFrame::FMonthChange()
{
    if (m_filling)
        return;
    // Both date fields get the first day of the chosen month, so the hidden transfer date does not
    // keep the old month.
    ShowMonthDates(FDate, FSignatureDate, MonthStart());
    RefreshModified();
}

void TKpoTransportFrame::FDateChange()
{
    if (m_filling)
        return;
    FollowChangedDate(FDate, FMonth, FSignatureDate, m_lastDate);
    RefreshModified();
}

// ---------------------------------------------------------------- transport

void TKpoTransportFrame::FTransportTypeClick()
{
    const bool outside = CheckedIndex(FTransportType) == 1;
    // The chooser and the search only for an outside carrier.
    SetFieldVisible(FSearchTransporter->parentWidget(), outside);
    FSearchTransporter->setVisible(outside);
    TransportChooseBtn->setVisible(outside);
    // Carrier is kept when the user switches to own transport, so switching back shows it again.
    // SaveBean leaves it out of a card with own transport.
    if (outside) {
        ShowBeanInLabel(FTransport, Carrier.get());
    } else {
        const TCompanyPtr &company = WorkingContext().CurrentCompany;
        FTransport->setText(company ? company->GetDisplayName() : QString());
        FTransport->setToolTip(company ? company->GetDescription() : QString());
    }
    // The other kind has other vehicles, so a user's switch empties the text. During filling,
    // ShowBean passes the stored text itself.
    if (!m_filling)
        OfferVehicles(QString());
}

void TKpoTransportFrame::SetCarrier(const TContrahentPtr &carrier)
{
    Carrier = carrier;
    // The load comes before OfferVehicles, which reads the carrier's car numbers. A carrier
    // without a positive id has no stored record to load.
    if (Carrier && Carrier->Id > 0)
        ServiceInstance<TContrahentBF>()->LoadContrahent(Carrier);
    ShowBeanInLabel(FTransport, Carrier.get());
    OfferVehicles(QString());
}

// ---------------------------------------------------------------- partial transfers

void TKpoTransportFrame::FillPartialTransfers()
{
    const TKpoPtr card = Bean();
    if (!card)
        return;
    const auto [mass, dryMass] =
        FillPartialTransferRows(KpoTransportElementsGrid, card->elements, KpoElementSelectedId);
    FMassL->setText(TransportMass(mass));
    FDryMassL->setText(TransportMass(dryMass));
    FBilans->setText(TransportMass(mass) + QStringLiteral(" Mg"));
    // The flag is put back to its former value, not to false: ShowBean arrives here with it set,
    // and a plain false would wake the handlers before the filling is done.
    const bool filling = m_filling;
    m_filling = true;
    // The hidden fields carry the sum too, because ValidateInput, HasChanges and SaveBean read the
    // mass from them for both kinds of card. Transfers of 1.5 and 2.25 put 3.75 into the field.
    FMass->setValue(mass);
    FDryMass->setValue(dryMass);
    m_filling = filling;
}

QStringList TKpoTransportFrame::PartialTransferRows() const
{
    return PartialTransferGridRows(KpoTransportElementsGrid);
}

void TKpoTransportFrame::SelectPartialTransfer(int id)
{
    KpoElementSelectedId = id;
    // Redraws the grid, which receives the chosen id along with the elements.
    FillPartialTransfers();
}

void TKpoTransportFrame::AddKpoMassBtnClick()
{
    const TWorkingContext &context = WorkingContext();
    auto element = std::make_shared<TKpoElement>();
    // The month shown is passed on, index 4 as 5, because ValidateInput refuses a transfer from
    // another month than the card's.
    element->date = context.CurrentPeriod
                        ? DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false,
                                           FMonth->currentIndex() + 1)
                        : QDateTime::currentDateTime();
    element->kpo = Bean();
    KpoElementSelectedId = -1;
    // The new transfer is not among the card's elements yet. It joins them when its editor reports
    // a save, so leaving that editor without one changes nothing on the card.
    OpenPartialTransferEditor(element);
}

void TKpoTransportFrame::EditKpoMassBtnClick()
{
    const TKpoElementPtr element = LivePartialTransfer(Bean()->elements, KpoElementSelectedId);
    if (!element) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć partię na liście"));
        return;
    }
    OpenPartialTransferEditor(element);
}

void TKpoTransportFrame::DeleteKpoMassBtnClick()
{
    const TKpoElementPtr element = LivePartialTransfer(Bean()->elements, KpoElementSelectedId);
    if (!element) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć przekazanie na liście"));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno usunąć przekazanie?")) != mrYes)
        return;
    // This changes the editor's copy of the card; the stored card follows at the next save.
    RemovePartialTransfer(Bean()->elements, element);
    KpoElementSelectedId = -1;
    RefreshModified();
    FillPartialTransfers();
    MainServices().ShowToast(QStringLiteral("Przekazanie zostało usunięte"));
}

void TKpoTransportFrame::OpenPartialTransferEditor(const TKpoElementPtr &element)
{
    const QStringList vehicles = VehiclesOffered();
    MainServices().OpenChildFrame(fnKpoEditMassFrame);
    // The opened panel is fetched as the top frame. If another kind of panel stands there, the
    // cast gives null and nothing more is set up.
    auto *editor = dynamic_cast<TKpoEditMassFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    editor->SetCard(Bean(), Bean()->wastecode ? CachedWasteCode(Bean()->wastecode->Id) : nullptr, vehicles);
    editor->StepOwnerRecord = [this](int key) -> TBeanPtr {
        // The up key goes to the previous transfer and any other key to the next. At either end
        // there is no neighbour, and the selection stays.
        const TKpoElementPtr next = NeighbourPartialTransfer(Bean()->elements, KpoElementSelectedId, key == vkUp);
        if (next)
            SelectPartialTransfer(next->Id);
        return next;
    };
    // Id 0 alone means a new transfer here, while HasChanges counts negative ids as not stored
    // too.
    editor->EditExisting = element->Id != 0;
    editor->ShowBean(element);
    editor->OnSaved = [this, editor] {
        const TKpoElementPtr saved = editor->ListBean;
        if (!saved)
            return;
        // The confirmed transfer goes into the card's copy and reaches the database with SaveBean.
        TakeConfirmedTransfer(Bean()->elements, saved);
        KpoElementSelectedId = saved->Id;
        // The sum goes into the mass fields first, so that RefreshModified compares the new mass.
        FillPartialTransfers();
        RefreshModified();
    };
    MainServices().UpdateRecordNavigation();
}

// ================================================================ changes, checks, save

void TKpoTransportFrame::RefreshModified()
{
    // Without a card there is nothing to compare, and during filling the fields are a mix of old
    // and new values.
    if (m_filling || !Bean())
        return;
    // Something not saved: "Drukuj..." prints the card as it was stored.
    if (HasChanges())
        ApplyGlowButtonTheme(PrintBtn, 1);
    CheckModified();
}

bool TKpoTransportFrame::HasChanges()
{
    const TKpoPtr card = Bean();
    if (!card)
        return false;
    const TKpo &k = *card;
    const bool monthly = IsMonthly();
    const bool outside = CheckedIndex(FTransportType) == 1;
    // The address is compared without line breaks and outer blanks: "Hala 2", a break and "Brama
    // 1" count as "Hala 2Brama 1".
    QString address = FCustomOwnerAddress->toPlainText();
    address.remove(QLatin1Char('\n'));
    address.remove(QLatin1Char('\r'));
    // A new card counts as changed whatever its fields hold. What does not apply is passed over:
    // the signature date when the setting is off, the vehicle of a monthly card, the sum option of
    // a single one and the carrier under own transport. Transfers count when they are deleted,
    // changed or not stored yet. A new field of the card needs a condition here, or editing it
    // goes unnoticed.
    const bool same =
        k.Id != 0 && DateEditValue(FDate) == k.date.date() && FNumber->text() == k.number.text() &&
        !MassDiffers(FMass->value(), k.mass) && !MassDiffers(FDryMass->value(), k.dry_mass) &&
        (!Settings().KpoPrintSignatureDate || DateEditValue(FSignatureDate) == SignatureDateOf(k)) &&
        FReceipt->isChecked() == k.receipt && FDpuReceipt->isChecked() == k.dpu_receipt &&
        !Producer->Differs(k.producer, k.producer_dep) && !Receiver->Differs(k.receiver, k.receiver_dep) &&
        FDest->toPlainText() == k.dest.text() && FComment->toPlainText() == k.comment.text() &&
        FPrintComment->isChecked() == k.print_comment && CheckedIndex(FTransportType) == k.transport_type &&
        monthly == k.monthly &&
        (!outside || k.carriers.empty() || IdOf(Carrier.get()) == IdOf(k.carriers.front().get())) &&
        (monthly || FOwnCarNumber->currentText() == k.car_number_names.text()) &&
        (!monthly || FPrintSum->isChecked() == k.print_sum) &&
        std::none_of(k.elements.begin(), k.elements.end(), [](const TKpoElementPtr &e) { return e->Deleted; }) &&
        !AnyBeanChanged(k.elements) &&
        std::none_of(k.elements.begin(), k.elements.end(), [](const TKpoElementPtr &e) { return e->Id <= 0; }) &&
        FCustomOwner->isChecked() == k.custom_owner && address.trimmed() == k.custom_owner_address.text();
    return !same;
}

bool TKpoTransportFrame::ValidateInput()
{
    const TKpoPtr card = Bean();
    if (!card)
        return false;
    // For a monthly card this field holds the transfers' sum, so a month without any mass is
    // refused as well, unless the settings allow zero.
    if (FMass->value() == 0 && !Settings().KpoZeroMass)
        return Refuse(QStringLiteral("Masa musi być większa niż 0"));
    if (Settings().KpoPrintSignatureDate) {
        const QDate signature = DateEditValue(FSignatureDate);
        // A monthly card is measured from the first of its month: for March, 28 February is too
        // early and 1 March passes. A single card is measured from its own date, and the same day
        // passes.
        const bool early = IsMonthly() ? signature < MonthStart() : DateEditValue(FDate) > signature;
        if (early)
            return Refuse(QStringLiteral("Data wystawienia nie może być wcześniejsza od daty przekazania"));
    }
    if (!Producer->Contrahent)
        return Refuse(QStringLiteral("Należy wybrać kontrahenta, od którego wykonywany jest transport"));
    if (!Receiver->Contrahent)
        return Refuse(QStringLiteral("Należy wybrać kontrahenta, do którego wykonywany jest transport"));
    if (CheckedIndex(FTransportType) == 1 && !Carrier)
        return Refuse(QStringLiteral("Należy wybrać kontrahenta, który wykonuje transport"));
    // An empty field on a new card is numbered at the save; blanks are no number.
    const QString number = FNumber->text();
    // On a new card an empty field passes and three blanks are refused; on a stored card both are
    // refused.
    if ((card->Id == 0 && !number.isEmpty() && number.trimmed().isEmpty()) ||
        (card->Id != 0 && number.trimmed().isEmpty()))
        return Refuse(QStringLiteral("Należy wpisać numer karty"));
    if (IsMonthly()) {
        const int month = FMonth->currentIndex() + 1;
        // Deleted transfers no longer belong to the month and are skipped. With March chosen, a
        // remaining transfer of 2 April stops the save.
        for (const TKpoElementPtr &element : card->elements)
            if (!element->Deleted && element->date.date().month() != month)
                return Refuse(QStringLiteral("Daty na KPO muszą być z tego samego miesiąca"));
    }
    return true;
}

void TKpoTransportFrame::SaveBean()
{
    const TKpoPtr card = Bean();
    const bool added = card->Id == 0;
    if (added && FNumber->text().isEmpty()) {
        // The number goes into the field, because the card takes it from there further down.
        FNumber->setText(ProposeDocumentNumber(dkKpoTransport, card->wastecode, nullptr, {}, DateEditValue(FDate)));
        // Another workstation may have taken it meanwhile: then the fresh one stands.
        const QString fresh = CommitDocumentNumber(true);
        // An empty answer means the proposed number stands.
        if (!fresh.isEmpty())
            FNumber->setText(fresh);
    }
    FNumber->setPlaceholderText(QString());
    // The copy is stored: a failed save leaves the list's card as it was.
    const TKpoPtr edited = CopyOfKpo(*card);
    TKpo &k = *edited;
    const bool monthly = IsMonthly();
    // A monthly card is dated the first of its month at midnight, for example 2018-03-01, and
    // carries the month's name. A single card keeps its day, and its month name is emptied.
    k.date = QDateTime(monthly ? MonthStart() : DateEditValue(FDate), QTime(0, 0));
    k.month = monthly ? MonthNameOfDate(k.date.date()) : QString();
    k.signature_date = QDateTime(DateEditValue(FSignatureDate), QTime(0, 0));
    k.number = FNumber->text();
    k.mass = FMass->value();
    k.dry_mass = FDryMass->value();
    k.receipt = FReceipt->isChecked();
    k.dpu_receipt = FDpuReceipt->isChecked();
    k.monthly = monthly;
    k.print_sum = FPrintSum->isChecked();
    k.dest = FDest->toPlainText();
    k.comment = FComment->toPlainText();
    k.print_comment = FPrintComment->isChecked();
    k.kpo_type = 2;
    k.receiver = Receiver->Contrahent;
    k.receiver_dep = Receiver->Dep;
    k.producer = Producer->Contrahent;
    k.producer_dep = Producer->Dep;
    k.transport_type = CheckedIndex(FTransportType) == 1 ? 1 : 0;
    const QString vehicles = FOwnCarNumber->currentText();
    // Both lists are emptied first, so a switch to own transport removes the former carrier. They
    // run in parallel: the vehicle text at a position belongs to the carrier at the same position.
    k.carriers.clear();
    k.carrier_car_numbers.clear();
    if (k.transport_type == 1) {
        // ValidateInput refuses an outside transport without a carrier, so a card that passed it
        // has one here.
        k.carriers = {Carrier};
        k.carrier_car_numbers = {vehicles.left(50)};
    }
    k.car_number_names = vehicles.left(100);
    // The card keeps the vehicles twice: the text as entered, cut to 100 characters, and the form
    // made by JoinRegistrationNumbers, cut to 50.
    k.car_number = JoinRegistrationNumbers(vehicles).left(50);
    k.custom_owner = FCustomOwner->isChecked();
    k.custom_owner_address = MemoStoreText(FCustomOwnerAddress, 255);
    // An exception here skips everything below: Saved is not set, the editor's copy keeps its
    // former values, and the card still counts as changed.
    DataDao()->SaveKpo(edited);
    Saved = true;
    // Stored: the list's card takes it; the editor goes on with a copy.
    if (ListBean)
        *ListBean = k;
    // After the assignment above, the list's card and k share their transfer objects. A fresh copy
    // lets further editing leave the list's card alone.
    CurrentBean = CopyOfKpo(k);
    m_filling = true;
    KpoElementSelectedId = -1;
    // The grid still shows the transfers of the former copy and is filled again from the new one.
    if (IsMonthly())
        FillPartialTransfers();
    m_filling = false;
    TitleLabel->setText(k.number);
    MainServices().ShowToast(added ? QStringLiteral("Pozycja została zapisana")
                                   : QStringLiteral("Zmiany zostały zapisane"));
    PrintBtn->setEnabled(true);
    // Style 2 shows that the print now matches the fields; the next change sets style 1 again.
    ApplyGlowButtonTheme(PrintBtn, 2);
}

void TKpoTransportFrame::PrintBtnClick()
{
    // The list's card is printed, so changes not yet saved do not appear on paper. A card without
    // a positive id has not been stored and is refused.
    if (!ListBean || ListBean->Id <= 0) {
        MainServices().ShowInfo(QStringLiteral("Przed wydrukowaniem nowej karty należy ją zapisać."));
        return;
    }
    PrintBtn->setEnabled(false);
    try {
        PrintKpoAlone(ListBean, &RunKpoTransportReport);
    } catch (...) {
        // The button must come back after a failed print as well, before the exception goes on to
        // RunButtonHandler.
        PrintBtn->setEnabled(true);
        throw;
    }
    PrintBtn->setEnabled(true);
}
