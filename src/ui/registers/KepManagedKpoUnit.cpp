/*
 * Edits a transfer of waste from a vehicle register, which is held in two objects: the entry and
 * its transfer card, entry.kpo. ResetFrame fills the lists and sets the layout of the legal era,
 * and ShowBean then selects from those lists and copies both objects into the controls. While it
 * does so, m_filling silences the change handlers. Afterwards a user's edit goes through Changed,
 * which compares the controls with the objects by HasChanges. ValidateInput checks the controls
 * and StoreInputs writes them back, keeping the facts that both objects hold equal.
 */
#include "KepManagedKpoUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BdoPlannedCardUnit.h"
#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KepRules.h"
#include "KpoCarriersPart.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using BeanEditDetail::IdOf;

namespace {

QString KepKpoAutomatic()
{
    return QStringLiteral("{automatyczne}");
}

} // namespace

TKepManagedKpoFrame::TKepManagedKpoFrame()
{
    // A save stores the entry and the editor stays on it.
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Odpady przekazane"));
    FWasteCodeTop = NewValueLabel(MainPanel);
    FWasteCodeTop->setStyleSheet(QStringLiteral("font-weight: bold"));
    // The label goes in just before the last item of the top row: with three items it takes index
    // 2 and the old last item moves to 3. If the first item of the panel's layout is not a
    // horizontal row, the label is simply not inserted there.
    if (auto *top = qobject_cast<QHBoxLayout *>(MainPanel->layout()->itemAt(0)->layout()))
        top->insertWidget(top->count() - 1, FWasteCodeTop);
    BuildBasicPage();
    BuildContrahentPage();
    PrintBtn = new QPushButton(QStringLiteral("Drukuj"), MainPanel);
    SetTag(PrintBtn, 1);
    PrintBtn->setFixedSize(90, 30);
    AddBottomButton(PrintBtn);
    connect(PrintBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintBtnClick(); }); });
    resize(640, 600);
}

TKepManagedKpoFrame::~TKepManagedKpoFrame() = default;

void TKepManagedKpoFrame::BuildBasicPage()
{
    const auto changed = [this] { Changed(); };
    BasicPage = AddPage(QStringLiteral("Dane\npodstawowe"));
    FNumber = NewTextEdit(FieldsPanel, 100, changed);
    AddFieldRow(QStringLiteral("Numer karty"), FNumber, false);
    // Dates builds the date controls as one set, and the four pointers below are only second ways
    // to reach them. Its checks of the month and the shown date work on the same widgets.
    Dates = std::make_unique<TKpoCardDates>(FieldsPanel, changed);
    FDate = Dates->FDate;
    FMonth = Dates->FMonth;
    FMonthly = Dates->FMonthly;
    FSignatureDate = Dates->FSignatureDate;
    AddFieldRow(QStringLiteral("Data przekazania"), Dates->DateRow, false);
    FMass = NewMassEdit(FieldsPanel, 4, changed);
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    AddFieldRow(QStringLiteral("Data wystawienia"), FSignatureDate, false);

    // The position in this row is the stored processing_type: 0 is "odzysku" and 1 is
    // "unieszkodliwiania". Swapping the captions would change the meaning of entries already
    // stored.
    FProcessingType =
        NewRadioRow(FieldsPanel, {QStringLiteral("odzysku"), QStringLiteral("unieszkodliwiania")}, [this] {
            FProcessingTypeClick();
            Changed();
        });
    AddFieldRow(QStringLiteral("Przekazany do"), RadioRowWidget(FProcessingType), false);
    FRecycledMethod = new QComboBox(FieldsPanel);
    // The activated signal comes only from a choice made by the user, so setting the index from
    // code while an entry is being shown does not trigger it.
    connect(FRecycledMethod, &QComboBox::activated, this, changed);
    AddFieldRow(QStringLiteral("Metoda R"), FRecycledMethod, false);
    FRecyclingType = new QComboBox(FieldsPanel);
    // The order matters: the index of the item is what is stored as recycling_type, and ShowBean
    // uses the stored number as the index again. A stored 1, for instance, shows "odzysk energii".
    FRecyclingType->addItems({QStringLiteral("recykling"), QStringLiteral("odzysk energii"),
                              QStringLiteral("inny niż recykling proces odzysku"),
                              QStringLiteral("rozdrobnienie w strzępiarce")});
    connect(FRecyclingType, &QComboBox::activated, this, changed);
    AddFieldRow(QStringLiteral("Sposób gospodarowania"), FRecyclingType, false);
    FDisposalMethod = new QComboBox(FieldsPanel);
    connect(FDisposalMethod, &QComboBox::activated, this, changed);
    AddFieldRow(QStringLiteral("Metoda D"), FDisposalMethod, false);

    FReceipt = new QCheckBox(QStringLiteral("Wnioskuję o wydanie dokumentów DPO/DPR"), FieldsPanel);
    BindFlagEdit(FReceipt, changed);
    FieldsLayout->addRow(FReceipt);
    FComment = NewMemoEdit(FieldsPanel, 200, changed);
    FComment->setFixedHeight(52);
    ScrollMemoFromLines(FComment, 3);
    AddFieldRow(QStringLiteral("Uwagi"), FComment, false);
    FPrintComment = new QCheckBox(QStringLiteral("Drukuj na KPO"), FieldsPanel);
    BindFlagEdit(FPrintComment, changed);
    FieldsLayout->addRow(FPrintComment);

    const TWasteCodeBox code = NewWasteCodeBox(FieldsPanel, QStringLiteral("Wybierz"));
    WasteCodeGB = code.Box;
    FWasteCodeL = code.Name;
    ClearCodeBtn = code.Clear;
    ChooseCodeBtn = code.Choose;
    FieldsLayout->addRow(WasteCodeGB);
    // The chooser answers later, through the callback, which takes the same path as the clear
    // button: both end in TakeWasteCode.
    connect(ChooseCodeBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler(
            [this] { OpenWasteCodeChooser([this](const TWasteCodePtr &chosen) { TakeWasteCode(chosen); }); });
    });
    connect(ClearCodeBtn, &QToolButton::clicked, this, [this] { TakeWasteCode(nullptr); });
    // Runs when the choice of stock changes. The labels are refreshed from Stock first, and then
    // the form is compared with the stored entry.
    Stock = std::make_unique<TProductWarehouseChoice>(FieldsPanel, [this] {
        RefreshCodeLabels();
        Changed();
    });
    // The code follows the product chosen.
    Stock->AnyCode = true;
    FieldsLayout->addRow(Stock->ProductGB);
    FieldsLayout->addRow(Stock->StockGB);
}

void TKepManagedKpoFrame::BuildContrahentPage()
{
    const auto changed = [this] { Changed(); };
    ContrahentPage = AddPage(QStringLiteral("Kontrahent,\ntransport"));
    BeginGroup(QStringLiteral("Przyjmujący odpad"));
    Receiver = std::make_unique<TContrahentChoice>(FieldsPanel, FieldsLayout, [this] { ReceiverChosen(); });
    FDest = NewMemoEdit(FieldsPanel, 200, changed);
    FDest->setFixedHeight(52);
    ScrollMemoFromLines(FDest, 3);
    AddFieldRow(QStringLiteral("Miejsce przeznaczenia odpadów"), FDest, false);
    EndGroup();
    FCustomOwner =
        new QCheckBox(QStringLiteral("Wpisz ręcznie posiadacza odpadów, któremu należy przekazać odpad"), FieldsPanel);
    BindFlagEdit(FCustomOwner, changed);
    FieldsLayout->addRow(FCustomOwner);
    FCustomOwnerAddress = NewMemoEdit(FieldsPanel, 200, changed);
    FCustomOwnerAddress->setFixedHeight(66);
    ScrollMemoFromLines(FCustomOwnerAddress, 4);
    FieldsLayout->addRow(FCustomOwnerAddress);
    // The toggled signal comes only when the tick really changes. Setting the box to the value it
    // already has leaves the address field as it was, so ShowBean also sets its visibility
    // directly.
    connect(FCustomOwner, &QCheckBox::toggled, this,
            [this](bool checked) { SetFieldVisible(FCustomOwnerAddress, checked); });
    Transport = std::make_unique<TKpoTransportChoice>(
        FieldsPanel, FieldsLayout,
        QStringList{QStringLiteral("Własny"), QStringLiteral("Odbiorcy"), QStringLiteral("Zewnętrzny")}, changed);
    Transport->KeepVehicleOnReplace = true;
}

// ================================================================ context

const TKpo &TKepManagedKpoFrame::Card() const
{
    // Needs both an entry and its card, as neither pointer is checked here. ShowBean sees to the
    // card, and HasChanges tests both before it calls this.
    return *Bean()->kpo;
}

int TKepManagedKpoFrame::Year() const
{
    return TKpoCardDates::Year();
}

int TKepManagedKpoFrame::Era() const
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // Without a current period the form takes the late layout: 4 is above the limits tested in
    // this frame, so the DPO/DPR request is hidden and the holder typed in is offered.
    return period ? PeriodEra(*period) : 4;
}

bool TKepManagedKpoFrame::IsMonthly() const
{
    return Dates->IsMonthly();
}

QDate TKepManagedKpoFrame::ShownDate() const
{
    return Dates->ShownDate();
}

TRecyclingMethodPtr TKepManagedKpoFrame::ChosenRecyclingMethod() const
{
    return ComboBean(FRecycledMethod, CachedRecyclingMethodList());
}

TDisposalMethodPtr TKepManagedKpoFrame::ChosenDisposalMethod() const
{
    return ComboBean(FDisposalMethod, CachedDisposalMethodList());
}

// A new transfer starts with nothing chosen under "Przekazany do": the user says which.
int TKepManagedKpoFrame::ShownProcessingType(const TKepManaged &entry)
{
    // Besides new entries, a stored value other than 0 or 1 also gives -1, so no button is
    // selected. ShowBean and HasChanges both use this method, which keeps an entry that was only
    // opened from counting as changed on this point.
    return entry.Id > 0 && (entry.processing_type == 0 || entry.processing_type == 1) ? entry.processing_type : -1;
}

// ================================================================ showing

void TKepManagedKpoFrame::ResetFrame()
{
    TKepManagedEditFrame::ResetFrame();
    // The contractors are made into search texts once a showing, shared by both search boxes.
    const TContrahentList &contrahents = CachedList<TContrahent>(clkContrahents);
    Receiver->Search->SetBeans(TBeanList(contrahents.begin(), contrahents.end()));
    Transport->FSearchTransport->ShareBeansOf(*Receiver->Search);
    Stock->SetWasteCode(nullptr);
    Dates->LimitToPeriod();
    // Hiding the field does not empty it: StoreInputs still writes its date to the card, while
    // ValidateInput reports it as not shown.
    SetFieldVisible(FSignatureDate, Settings().KpoPrintSignatureDate);
    Transport->TransportSelectedId = -1;
    const QString year = QString::number(Year());
    // The method lists depend on the year, so they are filled here, before ShowBean looks up the
    // methods of the card in them.
    PopulateRecyclingMethodCombo(FRecycledMethod, year, false);
    PopulateDisposalMethodCombo(FDisposalMethod, year, false);
    FitComboDropDownWidth(FRecyclingType);
    // The layout of the legal era: the DPO/DPR request and the destination up to 2014, the
    // receiver's department and the holder typed in from 2015.
    const bool early = Era() <= 1;
    SetFieldVisible(FReceipt, early);
    SetFieldVisible(FDest, early);
    SetFieldVisible(Receiver->Department, !early);
    Pager->setCurrentIndex(0);
    PrintBtn->setEnabled(true);
}

void TKepManagedKpoFrame::ShowBean(const TBeanPtr &bean)
{
    const auto entry = std::static_pointer_cast<TKepManaged>(bean);
    // The new card is attached to the entry in memory at once, because the rest of this method,
    // HasChanges and StoreInputs all work through entry->kpo. Its dates are taken from the entry.
    if (entry && !entry->kpo) {
        // An entry stored without its card gets a new one.
        entry->kpo = std::make_shared<TKpo>();
        entry->kpo->kpo_type = 0;
        entry->kpo->kpo_origin = 12;
        entry->kpo->date = entry->kpo->signature_date = entry->date;
        entry->kpo->transport_type = 0;
    }
    // From here until the flag is cleared, Changed and ReceiverChosen return at once and
    // HasChanges answers false. Otherwise filling one control after another would compare a
    // half-filled form, and showing the receiver could overwrite the stored destination and
    // transport.
    m_filling = true;
    if (entry) {
        const TKpo &card = *entry->kpo;
        // 1. Everything cleared.
        FMonthly->setChecked(false);
        FNumber->clear();
        FMass->setValue(0);
        FReceipt->setChecked(false);
        FDest->clear();
        FComment->clear();
        FPrintComment->setChecked(false);
        SetCheckedIndex(FProcessingType, -1);
        FRecycledMethod->setCurrentIndex(-1);
        FDisposalMethod->setCurrentIndex(-1);
        FRecyclingType->setCurrentIndex(-1);
        Transport->Clear();
        SetFieldVisible(FCustomOwner, Era() >= 2);
        FCustomOwner->setChecked(false);
        FCustomOwnerAddress->clear();
        // 2.-4. The card's dates.
        if (entry->Id <= 0)
            Pager->setCurrentIndex(0);
        // Comes from the entry and is not touched by RefreshCodeLabels, so this heading keeps the
        // code as it was when the entry was shown, even while another is being chosen below.
        FWasteCodeTop->setText(entry->wastecode ? entry->wastecode->GetDisplayName() : QStringLiteral("-"));
        Dates->Show(card.monthly, card.date.date(), SignatureDateOf(card));
        // 5. A new entry's number is given at the save.
        FNumber->setText(entry->Id > 0 ? card.number.text() : QString());
        FNumber->setPlaceholderText(entry->Id > 0 ? QString() : KepKpoAutomatic());
        // 6. Mass, request, receiver, memos.
        FMass->setValue(card.mass);
        FReceipt->setChecked(card.receipt);
        Receiver->Show(card.contrahent, card.contrah_dep);
        // Remembered so that ReceiverChosen can tell a new receiver from a mere change of
        // department.
        m_receiver = card.contrahent;
        FDest->setPlainText(card.dest);
        FComment->setPlainText(card.comment);
        FPrintComment->setChecked(card.print_comment);
        // 7. Transport.
        Transport->ShowReceiverName(card.contrahent);
        Transport->Show(card, card.contrahent);
        // 8. Processing.
        SetCheckedIndex(FProcessingType, ShownProcessingType(*entry));
        const TRecyclingMethodList &recovery = CachedRecyclingMethodList();
        const TDisposalMethodList &disposal = CachedDisposalMethodList();
        // The method is found by id in the cached list, and that position is then translated into
        // an index of the combo box, which is filled for one year and need not have the same
        // positions. A card without a method passes -1.
        FRecycledMethod->setCurrentIndex(ComboIndexOfListPosition(
            FRecycledMethod, card.recycling_method ? int(IndexOfBeanId(recovery, card.recycling_method->Id)) : -1));
        FDisposalMethod->setCurrentIndex(ComboIndexOfListPosition(
            FDisposalMethod, card.disposal_method ? int(IndexOfBeanId(disposal, card.disposal_method->Id)) : -1));
        FRecyclingType->setCurrentIndex(entry->recycling_type >= 0 && entry->recycling_type <= 3 ? entry->recycling_type
                                                                                                 : -1);
        // Called directly so that the fields for the methods match the button just selected,
        // without relying on a click.
        FProcessingTypeClick();
        // 9. Code, product and warehouse of the card.
        Stock->WasteCode = entry->wastecode ? CachedWasteCode(entry->wastecode->Id) : nullptr;
        if (!Stock->WasteCode && card.wastecode)
            Stock->WasteCode = CachedWasteCode(card.wastecode->Id);
        Stock->Show(card.warehouse_element);
        // 10. The holder typed in.
        FCustomOwner->setChecked(Era() >= 2 && card.custom_owner);
        FCustomOwnerAddress->setPlainText(card.custom_owner_address);
        // Needed even though the box has a handler for it: an unticked box that stays unticked
        // sends no signal.
        SetFieldVisible(FCustomOwnerAddress, FCustomOwner->isChecked());
        // 11.
        RefreshCodeLabels();
        PrintBtn->setEnabled(entry->Id > 0);
        ApplyGlowButtonTheme(PrintBtn, 1);
    }
    m_filling = false;
    // The page selected earlier may be hidden by now, in which case the first page is opened.
    if (!Pager->isTabVisible(Pager->currentIndex()))
        Pager->setCurrentIndex(0);
    // The base class comes last, when m_filling is off and the controls are complete, so
    // HasChanges can already give a real answer.
    TKepManagedEditFrame::ShowBean(bean);
}

void TKepManagedKpoFrame::RefreshCodeLabels()
{
    ShowBeanInLabel(FWasteCodeL, Stock->WasteCode.get());
    // The code can be cleared by itself only while no real product is chosen, since a chosen
    // product determines the code.
    ClearCodeBtn->setVisible(Stock->WasteCode && !Stock->HasRealProduct());
}

void TKepManagedKpoFrame::TakeWasteCode(const TWasteCodePtr &code)
{
    Stock->TakeWasteCode(code);
}

// ================================================================ input handlers

void TKepManagedKpoFrame::Changed()
{
    // Signals that arrive while the form is being filled, or with no entry shown, are no edits by
    // the user.
    if (m_filling || !Bean())
        return;
    CheckModified();
    // Something not saved: "Drukuj" prints the card as it was stored.
    ApplyGlowButtonTheme(PrintBtn, HasChanges() ? 1 : 2);
}

void TKepManagedKpoFrame::FProcessingTypeClick()
{
    // With nothing selected the index is -1 and all three fields are hidden; 0 shows the two for
    // recovery and 1 the one for disposal.
    const int kind = CheckedIndex(FProcessingType);
    SetFieldVisible(FRecycledMethod, kind == 0);
    SetFieldVisible(FRecyclingType, kind == 0);
    SetFieldVisible(FDisposalMethod, kind == 1);
}

void TKepManagedKpoFrame::ReceiverChosen()
{
    if (m_filling)
        return;
    const TContrahentPtr &receiver = Receiver->Contrahent;
    // A receiver chosen brings its usual destination and its vehicles; a department changes only itself.
    if (receiver != m_receiver) {
        m_receiver = receiver;
        FDest->setPlainText(receiver ? receiver->dest.text() : QString());
        Transport->SetReceiver(receiver);
    }
    Changed();
}

// ================================================================ changes and checks

bool TKepManagedKpoFrame::HasChanges()
{
    const TKepManagedPtr entry = Bean();
    if (!entry || !entry->kpo || m_filling)
        return false;
    const TKpo &card = Card();
    const int processing = CheckedIndex(FProcessingType);
    // The controls are compared in the form in which they would be stored: memos pass through
    // MemoStoreText with the same limit of 200 as in StoreInputs, and numbers are trimmed on both
    // sides. A date or flag added to StoreInputs needs its comparison here too, or an edit of it
    // goes unnoticed.
    if (ShownDate() != card.date.date() || IsMonthly() != card.monthly ||
        FNumber->text().trimmed() != card.number.text().trimmed() || MassDiffers(NumberEditValue(FMass), card.mass) ||
        FReceipt->isChecked() != card.receipt || Receiver->Differs(card.contrahent, card.contrah_dep) ||
        MemoStoreText(FDest, 200) != card.dest.text() || Transport->Differs(card) ||
        processing != ShownProcessingType(*entry) || MemoStoreText(FComment, 200) != card.comment.text() ||
        FPrintComment->isChecked() != card.print_comment || DateEditValue(FSignatureDate) != SignatureDateOf(card) ||
        FCustomOwner->isChecked() != card.custom_owner ||
        MemoStoreText(FCustomOwnerAddress, 200) != card.custom_owner_address.text())
        return true;
    // A method counts only under the kind of processing now selected. What is left in a hidden
    // combo box of the other kind does not make the entry changed.
    if (processing == 0 && (IdOf(ChosenRecyclingMethod().get()) != IdOf(card.recycling_method.get()) ||
                            FRecyclingType->currentIndex() != entry->recycling_type))
        return true;
    if (processing == 1 && IdOf(ChosenDisposalMethod().get()) != IdOf(card.disposal_method.get()))
        return true;
    return IdOf(Stock->WasteCode.get()) != IdOf(card.wastecode.get()) || Stock->Differs(card.warehouse_element);
}

bool TKepManagedKpoFrame::ValidateInput()
{
    MarkError(nullptr);
    // The state of the form is gathered into plain values and judged by KepTransferRefusal, which
    // gives the text to show or an empty string when it has no objection.
    TKepTransferInput input;
    input.mass = NumberEditValue(FMass);
    input.receiver = bool(Receiver->Contrahent);
    input.stored = Bean()->Id > 0;
    input.number = FNumber->text();
    input.processingType = CheckedIndex(FProcessingType);
    input.recyclingMethod = bool(ChosenRecyclingMethod());
    // This is -1 when nothing is selected, so the rules can tell a missing choice from the first
    // item, which is 0.
    input.recyclingType = FRecyclingType->currentIndex();
    input.disposalMethod = bool(ChosenDisposalMethod());
    // isHidden is asked, not isVisible, because a field on a page that is not open is invisible
    // without having been hidden itself.
    input.signatureShown = !FSignatureDate->isHidden();
    input.monthly = IsMonthly();
    input.date = ShownDate();
    input.signatureDate = DateEditValue(FSignatureDate);
    input.wasteCode = bool(Stock->WasteCode);
    input.realProduct = Stock->HasRealProduct();
    input.warehouse = bool(Stock->Warehouse);
    const QString refusal = KepTransferRefusal(input);
    if (!refusal.isEmpty()) {
        MainServices().ShowInfo(refusal);
        return false;
    }
    // The date is checked only after the other rules have passed, and its answer decides whether
    // the input is accepted.
    return AllowEntryDate(ShownDate());
}

// ================================================================ storing

void TKepManagedKpoFrame::StoreInputs(TKepManaged &entry)
{
    // The entry must already have its card, which ShowBean provides. The date, month, mass, number
    // and waste code are written to both objects, so a change to one of them has to be made on
    // both sides.
    TKpo &card = *entry.kpo;
    card.signature_date = QDateTime(DateEditValue(FSignatureDate), QTime(0, 0));
    const QDate date = ShownDate();
    entry.monthly = IsMonthly();
    entry.month = entry.monthly ? MonthNameOfDate(date).toLower() : QString();
    // The entry keeps its time of day when the date changes: one of 14:30 moved to the next day
    // stays at 14:30. An entry without a valid date starts at midnight, and the card's own date
    // below is set to midnight in either case.
    entry.date = QDateTime(date, entry.date.isValid() ? entry.date.time() : QTime(0, 0));
    card.monthly = entry.monthly;
    card.month = entry.month;
    card.date = QDateTime(date, QTime(0, 0));
    // The department and period are set only on a new entry, so saving a stored one again from
    // another working period does not move its card.
    if (entry.Id <= 0) {
        card.department = WorkingContext().CurrentDepartment;
        card.period = WorkingContext().CurrentPeriod;
        // A number typed by the user is kept. An empty one is proposed from the code, the receiver
        // and the date, so these must be settled by now.
        if (FNumber->text().isEmpty()) {
            FNumber->setText(ProposeDocumentNumber(dkKpo, Stock->WasteCode, Receiver->Contrahent, QString(), date));
            // Another workstation may have taken it meanwhile: then the fresh one stands.
            const QString fresh = CommitDocumentNumber(true);
            if (!fresh.isEmpty())
                FNumber->setText(fresh);
        }
        FNumber->setPlaceholderText(QString());
    }
    // Read only after the block above, which may just have put the number into the field.
    card.number = FNumber->text();
    entry.kpo_number_text = card.number.text();
    card.mass = NumberEditValue(FMass);
    entry.given_mass = card.mass;
    // The era is tested again because a hidden box keeps its tick: in era 2 the request is stored
    // as false whatever the box holds. The holder typed in is treated the other way round below,
    // being stored only from era 2.
    card.receipt = Era() <= 1 && FReceipt->isChecked();
    card.contrahent = Receiver->Contrahent;
    card.contrah_dep = Receiver->Dep;
    card.dest = MemoStoreText(FDest, 200);
    Transport->StoreInto(card);
    StoreKepTransferProcessing(entry, card, CheckedIndex(FProcessingType), FRecyclingType->currentIndex(),
                               ChosenRecyclingMethod(), ChosenDisposalMethod());
    card.wastecode = Stock->WasteCode;
    card.comment = MemoStoreText(FComment, 200);
    card.print_comment = FPrintComment->isChecked();
    // This is a reference to the card's own pointer, so a line made below belongs to the card
    // straight away.
    TWarehouseDocumentElementPtr &line = card.warehouse_element;
    // With a warehouse chosen, an existing line is reused and only a missing one is made. With
    // none chosen, an existing line stays on the card and is marked as deleted; without a line
    // nothing happens.
    if (Stock->Warehouse) {
        if (!line) {
            line = std::make_shared<TWarehouseDocumentElement>();
            line->origin = 29;
        }
        Stock->StoreInto(*line, card.mass, date);
    } else if (line) {
        line->Deleted = true;
    }
    entry.wastecode = Stock->WasteCode;
    card.custom_owner = Era() >= 2 && FCustomOwner->isChecked();
    card.custom_owner_address = MemoStoreText(FCustomOwnerAddress, 200);
}

void TKepManagedKpoFrame::SaveBean()
{
    TKepManagedEditFrame::SaveBean();
    // Stored as shown: "Drukuj" prints what the screen holds.
    PrintBtn->setEnabled(true);
    ApplyGlowButtonTheme(PrintBtn, 2);
}

QString TKepManagedKpoFrame::StoredMessage(bool added) const
{
    return added ? QStringLiteral("Pozycja została zapisana") : QStringLiteral("Zmiany zostały zapisane");
}

void TKepManagedKpoFrame::PrintBtnClick()
{
    const TKepManagedPtr entry = Bean();
    // An entry that has not been stored yet has no positive id and is not printed, whatever the
    // state of the button.
    if (!entry || entry->Id <= 0 || !entry->kpo)
        return;
    PrintKpoCardAlone(entry->kpo, PrintBtn);
}
