/*
 * Edits an entry for waste taken in from another party, together with the card (TKpo) that belongs
 * to it. FillControls copies entry and card into the controls, HasChanges compares the two sides,
 * ValidateInput refuses incomplete input, and StoreControls writes the controls back. Which DPU
 * controls are shown or enabled depends on the year, the infectious flag of the waste code, the
 * monthly switch and the check boxes, so RefreshDpuControls has to run after one of these changes.
 * Bean() is the entry being edited and ListBean the stored one. A stored DPU receipt can lead on
 * to a linked processing entry, whose editor then replaces this frame.
 */
#include "KeoElementReceivedBaseUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "ContrahentBFUnit.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"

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
#include <QRadioButton>

namespace {

// Puts a fragment into sel tags; ValidateInput uses it to mark the transfer date inside its
// refusal messages.
QString SelText(const QString &text)
{
    return QStringLiteral("<sel>") + text + QStringLiteral("</sel>");
}

} // namespace

// Builds the controls first and connects them at the end, because the connections dereference
// widgets that the Build and AddFlagRow calls create. A control that is added later must also
// exist before its connect line.
TKeoElementReceivedBaseFrame::TKeoElementReceivedBaseFrame() : TKeoElementWithKpoFrame(true)
{
    CaptionLabel->setText(QStringLiteral("Odpady przyjęte"));
    BuildNumberRows(QStringLiteral("Data przyjęcia"));
    BuildMassRows();
    PurposeRow = new QWidget(FieldsPanel);
    auto *row = new QHBoxLayout(PurposeRow);
    row->setContentsMargins(0, 0, 0, 0);
    FPurpose = new QButtonGroup(PurposeRow);
    const QStringList purposes{QStringLiteral("zbierania"), QStringLiteral("przetwarzania")};
    // The button id is the position in the list, and that id is what StoreControls puts into
    // entry.purpose: 0 for "zbierania", 1 for "przetwarzania". Reordering the texts would change
    // the meaning of entries already stored.
    for (int i = 0; i < purposes.size(); ++i) {
        auto *button = new QRadioButton(purposes[i], PurposeRow);
        FPurpose->addButton(button, i);
        row->addWidget(button);
    }
    row->addStretch(1);
    PurposeRow->setToolTip(QStringLiteral("Odpady przyjęte do zbierania trafiają do działu 4 zbiorczego zestawienia "
                                          "danych, przyjęte do przetwarzania nie."));
    AddFieldRow(QStringLiteral("Przyjęte do"), PurposeRow, false);
    // idClicked comes from a click and not from setChecked, so filling the frame does not report a
    // change.
    connect(FPurpose, &QButtonGroup::idClicked, this, [this] { Changed(); });
    BuildServiceProducedRows();
    FReceivedFromCommune = AddFlagRow(QStringLiteral("Przyjęcie odpadów komunalnych"));
    FReceivedCommune = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Gmina"), FReceivedCommune, false);
    BuildDestinationRow(FieldsPanel);
    BuildCommentRows();
    BuildProductStockRows();
    BuildPriceAndOwnerRows();

    BuildContrahentGroup(QStringLiteral("Przekazujący odpad"));
    FReceipt = AddFlagRow(QStringLiteral("Wnioskuje o DPO/DPR"));
    FDpuReceipt =
        AddFlagRow(QStringLiteral("Wystaw DPU"),
                   QStringLiteral("Dokument potwierdzający unieszkodliwienie zakaźnych odpadów medycznych lub "
                                  "weterynaryjnych"));
    FReceivedFromDpuCollector = AddFlagRow(QStringLiteral("Przyjęcie od zbierającego"));
    FBagDate = NewPeriodDateEdit(FieldsPanel, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Data zamknięcia worka"), FBagDate, false);
    DpuProducerGB = BeginGroup(QStringLiteral("Wytwórca"));
    DpuProducer = std::make_unique<TContrahentChoice>(FieldsPanel, FieldsLayout, [this] { Changed(); });
    EndGroup();
    BuildTransportGroup({QStringLiteral("Własny"), QStringLiteral("Przekaz."), QStringLiteral("Zewnętrzny")});
    BuildTransfersPage(QStringLiteral("Przyjęte\nodpady"));

    DpuProcessBtn = new QPushButton(QStringLiteral("Przetwarzanie"), MainPanel);
    SetTag(DpuProcessBtn, 1);
    DpuProcessBtn->setFixedSize(110, 30);
    AddBottomButton(DpuProcessBtn);

    // Communal receipt and FNazwaDoWymysleniaCB exclude one another: ticking one disables the
    // other. The toggled signal also fires on setChecked, hence the Filling test; FillControls
    // sets the same states itself once both boxes have their values.
    connect(FReceivedFromCommune, &QCheckBox::toggled, this, [this](bool checked) {
        if (Filling)
            return;
        SetFieldVisible(FReceivedCommune, checked);
        FNazwaDoWymysleniaCB->setEnabled(!checked);
    });
    connect(FNazwaDoWymysleniaCB, &QCheckBox::toggled, this, [this](bool checked) {
        if (!Filling)
            FReceivedFromCommune->setEnabled(!checked);
    });
    // The activated signal comes only from the user's choice, so filling the list or setting its
    // index in FillControls does not count as an edit.
    connect(FReceivedCommune, &QComboBox::activated, this, [this] { Changed(); });
    // These two use clicked, not toggled, so the setChecked calls in FillControls, ClearControls
    // and FDpuReceiptClick do not run the handlers.
    connect(FDpuReceipt, &QCheckBox::clicked, this, [this] { FDpuReceiptClick(); });
    connect(FReceivedFromDpuCollector, &QCheckBox::clicked, this, [this] { FReceivedFromDpuCollectorClick(); });
    connect(DpuProcessBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { DpuProcessBtnClick(); }); });
}

TKeoElementReceivedBaseFrame::~TKeoElementReceivedBaseFrame() = default;

// The producer's search takes over the beans of the sender's search, so the base reset has to come
// first and leave FSearchContrahent in its final state.
void TKeoElementReceivedBaseFrame::ResetFrame()
{
    SLOWDOWN_PROBE("TKeoElementReceivedBaseFrame::ResetFrame");
    TKeoElementWithKpoFrame::ResetFrame();
    DpuProducer->Search->ShareBeansOf(*FSearchContrahent);
}

// ================================================================ showing

void TKeoElementReceivedBaseFrame::ClearControls()
{
    // Brings the frame to the state of an ordinary, not monthly card: the day is shown, the month
    // list is hidden, and the optional rows stay hidden until FillControls decides on them.
    ClearCommonControls();
    FDate->setVisible(true);
    FMonth->setVisible(false);
    FReceivedFromCommune->setChecked(false);
    SetFieldVisible(FReceivedFromCommune, false);
    SetFieldVisible(FReceivedCommune, false);
    FReceivedCommune->clear();
    FReceivedFromDpuCollector->setChecked(false);
    SetFieldVisible(FReceivedFromDpuCollector, false);
    DpuProducer->Show(nullptr, nullptr);
    // No purpose is preselected; ValidateInput refuses to save while the checked index is below 0,
    // so the user has to choose.
    SetCheckedIndex(FPurpose, -1);
}

// Loads the entry and its card into the controls. The order matters in places: some later steps
// read the hidden or checked state that earlier ones have set.
void TKeoElementReceivedBaseFrame::FillControls()
{
    TKeoElement &entry = *Bean();
    TKpo &kpo = Kpo();
    LastDate = kpo.date.date();
    SetDateEditValue(FDate, kpo.date.date());
    SetDateEditValue(FSignatureDate, SignatureDateOf(kpo));
    // The list index counts from 0, so a card dated in March selects index 2. A card without a
    // valid date falls back to index 0.
    FMonth->setCurrentIndex(kpo.date.isValid() ? kpo.date.date().month() - 1 : 0);
    FMonthly->setChecked(kpo.monthly);
    // A new entry numbered by the program starts without the opener's number.
    const bool proposed = entry.Id == 0 && Settings().KpoForeignNumber;
    // The number is emptied in the card itself and not only in the field, because HasChanges
    // compares the field with kpo.number. StoreControls takes the real number when the entry is
    // saved.
    if (proposed)
        kpo.number = QString();
    FillNumbers(proposed);
    SetFieldVisible(FNoObligation, true);
    FNoObligation->setChecked(kpo.no_obligation);
    FMass->setValue(kpo.mass);
    FDryMass->setValue(kpo.dry_mass);
    FCfPrice->setValue(kpo.cf_price);
    SetCheckedIndex(FPurpose, entry.purpose);
    FillPgo();
    // A new entry is received at the department's address.
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    // A stored entry shows its own destination. For a new one the department's address block
    // replaces it, with CRLF turned into the plain line feeds that the edit works with; without a
    // current department the card's text stays.
    QString destination = kpo.dest.text();
    if (entry.Id == 0 && department)
        destination = department->AddressBlock().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    FDest->setPlainText(destination);
    SetFieldVisible(FDest, Era() < 2);
    FComment->setPlainText(kpo.comment);
    FPrintComment->setChecked(kpo.print_comment);

    const bool communal = IsCommunalReceiptVisible();
    SetFieldVisible(FReceivedFromCommune, communal);
    FReceivedFromCommune->setChecked(communal && entry.commune);
    // The list is reloaded before the combo is filled, so the stored commune is looked up by Id
    // and not by pointer. If nothing matches, position stays -1. The list position is then
    // translated into a combo index, as the two need not be equal.
    if (communal) {
        ReloadCachedList(clkCommuneInfos);
        PopulateCommuneInfoCombo(FReceivedCommune, false, {});
        const TCommuneInfoList &infos = CachedList<TCommuneInfo>(clkCommuneInfos);
        int position = -1;
        for (int i = 0; i < int(infos.size()); ++i)
            if (entry.commune && infos[std::size_t(i)]->commune &&
                infos[std::size_t(i)]->commune->Id == entry.commune->Id)
                position = i;
        FReceivedCommune->setCurrentIndex(ComboIndexOfListPosition(FReceivedCommune, position));
    }
    // Does here what the toggled handlers skip while Filling is set: the commune row follows its
    // box, and each of the two exclusive boxes locks the other.
    SetFieldVisible(FReceivedCommune, FReceivedFromCommune->isChecked());
    FNazwaDoWymysleniaCB->setEnabled(!FReceivedFromCommune->isChecked());
    FReceivedFromCommune->setEnabled(!FNazwaDoWymysleniaCB->isChecked());

    const TWasteCode *code = WasteCode();
    // The DPU applies to infectious waste codes from 2014 on. For other entries the box is cleared
    // as well as hidden, so saving stores false.
    const bool dpu = Year() > 2013 && code && code->infectious;
    SetFieldVisible(FDpuReceipt, dpu);
    FDpuReceipt->setChecked(dpu && kpo.dpu_receipt);
    // The DPO/DPR request is offered in eras 1 to 3 and never beside the DPU box. The check mark
    // is still loaded when the row is hidden, so that saving keeps the stored value.
    SetFieldVisible(FReceipt, Era() >= 1 && Era() <= 3 && !dpu);
    FReceipt->setChecked(kpo.receipt);
    // Both members are set before RefreshContrahentDepartments runs, and FDpuReceipt already has
    // its visibility by now, which that method reads for the year 2014.
    ContrahentDep = kpo.contrah_dep;
    Contrahent = kpo.contrahent;
    ShowBeanInLabel(ContrahentNameLabel, Contrahent.get());
    ShowBeanInLabel(FTransportConL, Contrahent.get());
    RefreshContrahentDepartments();
    FillTransport();
    FillProductAndWarehouse();
    FCustomOwner->setChecked(kpo.custom_owner);
    FCustomOwnerAddress->setPlainText(kpo.custom_owner_address);
    SetFieldVisible(FCustomOwnerAddress, kpo.custom_owner && !FCustomOwner->isHidden());
    FPrintSum->setChecked(kpo.print_sum);
    FReceivedFromDpuCollector->setChecked(kpo.received_from_dpu_collector);
    DpuProducer->Show(kpo.dpu_producer, kpo.dpu_producer_dep);
    // A card without a bag date shows the date of receipt. HasChanges uses the same fallback, so
    // the shown default alone is not taken for an edit.
    SetDateEditValue(FBagDate, IsDateSet(kpo.dpu_bag_date) ? kpo.dpu_bag_date.date() : kpo.date.date());
    FMonthlyClick();
}

// Another sender has other departments, so the department combo is refreshed once the base class
// has taken the new contractor.
void TKeoElementReceivedBaseFrame::SetContrahent(const TContrahentPtr &contrahent)
{
    TKeoElementWithKpoFrame::SetContrahent(contrahent);
    RefreshContrahentDepartments();
}

// The sender's department is shown from 2015 on for every entry, and in 2014 only where the DPU
// row is on offer: a 2014 entry with an infectious code has it, another 2014 entry does not. The
// test uses isHidden, the widget's own flag, because isVisible would also be false while a parent
// is not shown.
void TKeoElementReceivedBaseFrame::RefreshContrahentDepartments()
{
    const bool shown = Year() > 2014 || (Year() == 2014 && !FDpuReceipt->isHidden());
    SetFieldVisible(FContrahentDep, shown);
    if (shown)
        RefreshContrahentDepCombo();
}

// BagDateShown depends on the monthly switch, so the bag date and the producer group have to be
// worked out again.
void TKeoElementReceivedBaseFrame::AfterMonthlySwitch()
{
    RefreshDpuControls();
}

// Once a processing entry hangs on the receipt, RefreshDpuControls locks both DPU boxes, so the
// receipt cannot lose the DPU data from which the processing started.
bool TKeoElementReceivedBaseFrame::HasProcessingEntry() const
{
    return Bean()->cfsg_processing_element != nullptr;
}

// Tells whether the card itself carries a bag date. On a monthly card the deliveries carry it
// instead. RefreshDpuControls, HasChanges and ValidateInput share this condition, so a date that
// is not shown is neither compared nor checked.
bool TKeoElementReceivedBaseFrame::BagDateShown() const
{
    const TWasteCode *code = WasteCode();
    return Year() > 2013 && code && code->infectious && !IsMonthly() && FDpuReceipt->isChecked();
}

// Derives the state of the DPU controls from the boxes, the waste code and the stored entry. It
// changes no check mark, so a caller that wants to clear a box must do so first.
void TKeoElementReceivedBaseFrame::RefreshDpuControls()
{
    const TWasteCode *code = WasteCode();
    const bool dpuShown = !FDpuReceipt->isHidden();
    const bool dpu = FDpuReceipt->isChecked();
    SetFieldVisible(FReceivedFromDpuCollector, dpuShown);
    FReceivedFromDpuCollector->setEnabled(dpu && !HasProcessingEntry());
    FDpuReceipt->setEnabled(!HasProcessingEntry());
    SetFieldVisible(FBagDate, BagDateShown());
    // The single producer belongs to a card that is not monthly and came from a collector.
    // Otherwise the sender is the producer, or each delivery names its own.
    SetFieldVisible(DpuProducerGB, BagDateShown() && FReceivedFromDpuCollector->isChecked());
    DpuProcessBtn->setVisible(Year() > 2013 && code && code->infectious && dpu);
    // Processing starts from the stored entry, so a tick in the box is not enough: the entry must
    // have an Id and its stored card must already carry the DPU flag. A box just ticked shows the
    // button but leaves it disabled until the save.
    DpuProcessBtn->setEnabled(Bean()->Id > 0 && ListBean && ListBean->kpo && ListBean->kpo->dpu_receipt && dpu &&
                              IsDpuProcessReady());
}

bool TKeoElementReceivedBaseFrame::IsDpuProcessReady() const
{
    // The card as stored.
    const TKpo &kpo = ListBean && ListBean->kpo ? *ListBean->kpo : Kpo();
    // Without a collector in between, the sender himself has to be known, so a contractor on the
    // card suffices.
    if (!FReceivedFromDpuCollector->isChecked())
        return kpo.contrahent != nullptr;
    if (!kpo.monthly)
        return kpo.dpu_producer != nullptr;
    // On a monthly card every delivery that is not deleted needs a producer, and there must be at
    // least one such delivery. With one deleted and one complete delivery the result is true; with
    // only deleted ones any stays false and so does the result.
    bool any = false;
    for (const TKpoElementPtr &element : kpo.elements) {
        if (element->Deleted)
            continue;
        if (!element->dpu_producer)
            return false;
        any = true;
    }
    return any;
}

// The collector box has no meaning without the DPU, so it is cleared before RefreshDpuControls
// reads it to decide on the producer group.
void TKeoElementReceivedBaseFrame::FDpuReceiptClick()
{
    RefreshContrahentDepartments();
    if (!FDpuReceipt->isChecked())
        FReceivedFromDpuCollector->setChecked(false);
    RefreshDpuControls();
    Changed();
}

void TKeoElementReceivedBaseFrame::FReceivedFromDpuCollectorClick()
{
    RefreshDpuControls();
    Changed();
}

// Tells a single transfer which DPU fields it has to show. The condition is that of BagDateShown
// without the monthly test, since on a monthly card the bag date and the producer are kept per
// transfer.
void TKeoElementReceivedBaseFrame::PrepareTransfer(TKpoElement &element) const
{
    const TWasteCode *code = WasteCode();
    element.show_bag_date = Year() > 2013 && code && code->infectious && FDpuReceipt->isChecked();
    element.show_dpu_producer = element.show_bag_date && FReceivedFromDpuCollector->isChecked();
}

// Gives the entry of the cached commune list behind the combo's choice. Callers treat null as no
// commune chosen.
TCommuneInfoPtr TKeoElementReceivedBaseFrame::ChosenCommuneInfo() const
{
    return ComboBean(FReceivedCommune, CachedList<TCommuneInfo>(clkCommuneInfos));
}

// ================================================================ changes and checks

bool TKeoElementReceivedBaseFrame::HasChanges()
{
    // With no entry or no card there is nothing to compare, and Kpo() is used only after this
    // test.
    const TKeoElementPtr shown = Bean();
    if (!shown || !shown->kpo)
        return false;
    const TKeoElement &entry = *shown;
    const TKpo &kpo = Kpo();
    if (entry.type == 9 && (FDpuReceipt->isChecked() != kpo.dpu_receipt ||
                            BeanEditDetail::IdOf(ContrahentDep.get()) != BeanEditDetail::IdOf(kpo.contrah_dep.get())))
        return true;
    if (PartialTransfersChanged() || TransportDiffers() || PgoDiffers() || ProductWarehouseDiffers())
        return true;
    // An unticked box stands for no commune, so unticking it on an entry that has one counts as a
    // change, even though the combo still holds its choice.
    if (IsCommunalReceiptVisible()) {
        const TCommuneInfoPtr info = FReceivedFromCommune->isChecked() ? ChosenCommuneInfo() : nullptr;
        if (BeanEditDetail::IdOf(info ? info->commune.get() : nullptr) != BeanEditDetail::IdOf(entry.commune.get()))
            return true;
    }
    if (FReceivedFromDpuCollector->isChecked() != kpo.received_from_dpu_collector)
        return true;
    if (BagDateShown() &&
        DateEditValue(FBagDate) != (IsDateSet(kpo.dpu_bag_date) ? kpo.dpu_bag_date.date() : kpo.date.date()))
        return true;
    // The producer is compared only while its group is on offer; otherwise leftovers in a hidden
    // group would be reported as edits.
    if (!DpuProducerGB->isHidden() && DpuProducer->Differs(kpo.dpu_producer, kpo.dpu_producer_dep))
        return true;
    // Memo texts are compared in the form MemoStoreText gives them, with the 200 limit
    // StoreControls uses for the destination and comment, so a text does not differ from its own
    // stored form. Numbers are trimmed on both sides, so outer spaces alone are no change, and
    // masses go through MassDiffers instead of a plain comparison.
    return ShownDate().date() != kpo.date.date() || FNumber->text().trimmed() != kpo.number.text().trimmed() ||
           FOwnNumber->text().trimmed() != kpo.own_number.text().trimmed() || MassDiffers(ShownMass(), kpo.mass) ||
           MassDiffers(ShownDryMass(), kpo.dry_mass) || IsMonthly() != kpo.monthly ||
           CheckedIndex(FPurpose) != entry.purpose ||
           BeanEditDetail::IdOf(Contrahent.get()) != BeanEditDetail::IdOf(kpo.contrahent.get()) ||
           MemoStoreText(FDest, 200) != kpo.dest.text() || MemoStoreText(FComment, 200) != kpo.comment.text() ||
           BeanEditDetail::IdOf(ContrahentDep.get()) != BeanEditDetail::IdOf(kpo.contrah_dep.get()) ||
           FReceipt->isChecked() != kpo.receipt || FPrintSum->isChecked() != kpo.print_sum ||
           FPrintComment->isChecked() != kpo.print_comment || DateEditValue(FSignatureDate) != SignatureDateOf(kpo) ||
           FNoObligation->isChecked() != kpo.no_obligation || FCustomOwner->isChecked() != kpo.custom_owner ||
           MemoStoreText(FCustomOwnerAddress, 255) != kpo.custom_owner_address.text() ||
           MassDiffers(FCfPrice->value(), kpo.cf_price);
}

// Runs the checks in turn and stops at the first one that fails, so the user gets one message at a
// time. Nothing is written to the entry here.
bool TKeoElementReceivedBaseFrame::ValidateInput()
{
    if (!CheckMass())
        return false;
    if (!Settings().KpoEmptyNumber && !FNoObligation->isChecked()) {
        // An empty number passes only on a new entry that the program numbers itself, because
        // StoreControls will take one. The field is tested untrimmed here, so a number made of
        // spaces alone does not count as proposed and is refused.
        const bool proposed = FNumber->text().isEmpty() && Settings().KpoForeignNumber;
        if (FNumber->text().trimmed().isEmpty() && !(Bean()->Id == 0 && proposed))
            return Refuse(QStringLiteral("Należy wpisać numer karty"));
    }
    if (!CheckMonthOfTransfers() || !CheckPgo() ||
        !CheckSignatureDate(QStringLiteral("Data wystawienia nie może być wcześniejsza od daty przyjęcia")) ||
        !CheckProductWarehouse())
        return false;
    // On a monthly card the warehouse is chosen per transfer, so the message names the date of the
    // one that lacks it.
    if (IsMonthly())
        if (const TKpoElementPtr transfer = TransferWithoutWarehouse(true))
            return Refuse(QStringLiteral("Należy wybrać magazyn dla przekazania z dnia ") +
                          SelText(DateCellText(transfer->date)));
    if (IsCommunalReceiptVisible() && FReceivedFromCommune->isChecked() && !ChosenCommuneInfo())
        return Refuse(QStringLiteral("Należy wybrać gminę, z której pochodzą odpady"));
    if (BagDateShown()) {
        const QDate bag = DateEditValue(FBagDate), date = DateEditValue(FDate);
        // Months are numbered through the years so that neighbours differ by 1 across New Year
        // too. December 2023 gives 2023 * 12 + 12 = 24288 and January 2024 gives 2024 * 12 + 1 =
        // 24289, so a bag closed in December is accepted for a receipt in January, while one
        // closed in November is not.
        const int bagMonth = bag.year() * 12 + bag.month(), month = date.year() * 12 + date.month();
        if (bagMonth != month && bagMonth != month - 1)
            return Refuse(QStringLiteral("Data zamknięcia worka jest poza dopuszczalnym terminem. Musi być z "
                                         "miesiąca przyjęcia odpadów lub go poprzedzającego."));
    }
    // Each delivery of a monthly card names its own producer; deleted ones are passed over. The
    // loop runs to the end, so with several gaps the message gives the last one in the list.
    if (IsMonthly() && FReceivedFromDpuCollector->isChecked()) {
        TKpoElementPtr missing;
        for (const TKpoElementPtr &element : Kpo().elements)
            if (!element->Deleted && !element->dpu_producer)
                missing = element;
        if (missing)
            return Refuse(QStringLiteral("Należy wybrać wytwórcę odpadów dla przekazania z dnia ") +
                          SelText(DateCellText(missing->date)));
    }
    // The counterpart for a card that is not monthly, where one producer chosen in the frame
    // covers the whole receipt.
    if (!IsMonthly() && FDpuReceipt->isChecked() && FReceivedFromDpuCollector->isChecked() && !DpuProducer->Contrahent)
        return Refuse(QStringLiteral("Należy wybrać wytwórcę odpadów"));
    if (CheckedIndex(FPurpose) < 0)
        return Refuse(QStringLiteral("Należy zaznaczyć pole przyjęte do"));
    // The internal number is the department's own: the card's number is its sender's.
    return TypedNumberFree(FOwnNumber, dkKpoInternal, Kpo().Id);
}

// ================================================================ storing

void TKeoElementReceivedBaseFrame::StoreControls()
{
    TKeoElement &entry = *Bean();
    TKpo &kpo = Kpo();
    // Numbers are taken only for a new entry, and this has to happen before the fields are copied
    // to the card further down, or the card would be stored without them. A card without the
    // obligation takes no receipt number.
    const bool added = entry.Id == 0;
    if (added && !FNoObligation->isChecked() && Settings().KpoForeignNumber)
        TakeNumber(FNumber, dkKpoReceipt);
    FNumber->setPlaceholderText(QString());
    if (added && Settings().KpoShowOwnNumber)
        TakeNumber(FOwnNumber, dkKpoInternal);
    FOwnNumber->setPlaceholderText(QString());
    // An unticked or hidden communal receipt clears the commune of the entry, whatever the combo
    // still holds.
    const TCommuneInfoPtr info =
        IsCommunalReceiptVisible() && FReceivedFromCommune->isChecked() ? ChosenCommuneInfo() : nullptr;
    entry.commune = info ? info->commune : nullptr;
    StoreDatesAndMonth();
    kpo.number = FNumber->text();
    kpo.own_number = FOwnNumber->text();
    // The entry keeps its own copy of the card number, cut to 30 characters.
    entry.received_card = kpo.number.text().left(30);
    kpo.no_obligation = FNoObligation->isChecked();
    kpo.mass = ShownMass();
    kpo.dry_mass = ShownDryMass();
    kpo.cf_price = FCfPrice->value();
    // The entry repeats the masses of its card. DpuProcessBtnClick later takes the mass to process
    // from these fields.
    entry.received_mass = kpo.mass;
    entry.dry_received_mass = kpo.dry_mass;
    entry.purpose = CheckedIndex(FPurpose);
    StorePgo();
    kpo.dest = MemoStoreText(FDest, 200);
    kpo.comment = MemoStoreText(FComment, 200);
    kpo.print_comment = FPrintComment->isChecked();
    kpo.contrahent = Contrahent;
    kpo.receipt = FReceipt->isChecked();
    kpo.dpu_receipt = FDpuReceipt->isChecked();
    kpo.contrah_dep = ContrahentDep;
    StoreTransport();
    kpo.print_sum = FPrintSum->isChecked();
    // The card's waste code follows the register the entry belongs to; without a register the card
    // keeps the code it has.
    if (entry.keo)
        kpo.wastecode = entry.keo->wastecode;
    kpo.department = WorkingContext().CurrentDepartment;
    kpo.period = WorkingContext().CurrentPeriod;
    StoreWarehouseLine(WarehouseOrigin());
    StoreCustomOwner();

    // The DPU data: of the card, or of each delivery of a monthly card.
    if (!kpo.dpu_receipt)
        FReceivedFromDpuCollector->setChecked(false);
    // The collector flag is stored only after the box has been cleared for a card without the DPU,
    // so the two flags cannot contradict each other.
    kpo.received_from_dpu_collector = FReceivedFromDpuCollector->isChecked();
    // The bag date is kept in one place only. On a monthly card it sits on the deliveries, where a
    // missing one becomes the date of the delivery, and the card's own date is emptied. Otherwise
    // the card holds the date from the field, at midnight.
    if (kpo.dpu_receipt) {
        if (kpo.monthly) {
            for (const TKpoElementPtr &element : kpo.elements)
                if (!IsDateSet(element->dpu_bag_date))
                    element->dpu_bag_date = element->date;
            kpo.dpu_bag_date = QDateTime();
        } else {
            kpo.dpu_bag_date = QDateTime(DateEditValue(FBagDate), QTime(0, 0));
        }
    } else {
        // Without the DPU no bag date may stay behind, neither on the deliveries nor on the card.
        if (kpo.monthly)
            for (const TKpoElementPtr &element : kpo.elements)
                element->dpu_bag_date = QDateTime();
        kpo.dpu_bag_date = QDateTime();
    }
    // A monthly card's producers are those of its deliveries.
    if (kpo.monthly || !kpo.received_from_dpu_collector)
        DpuProducer->Show(nullptr, nullptr);
    // Deliveries drop their producers when the waste did not come through a collector, so earlier
    // choices do not outlive the unticked box.
    if (kpo.monthly && !kpo.received_from_dpu_collector)
        for (const TKpoElementPtr &element : kpo.elements) {
            element->dpu_producer = nullptr;
            element->dpu_producer_dep = nullptr;
        }
    // Read after the clearing above, so a monthly card, or one not received from a collector, does
    // not keep a producer of its own.
    kpo.dpu_producer = DpuProducer->Contrahent;
    kpo.dpu_producer_dep = DpuProducer->Dep;
}

// The save may have given the entry its Id and put the DPU flag on the stored card, and both are
// conditions for enabling the processing button.
void TKeoElementReceivedBaseFrame::AfterSave()
{
    TKeoElementWithKpoFrame::AfterSave();
    RefreshDpuControls();
}

// ================================================================ processing of a DPU receipt

void TKeoElementReceivedBaseFrame::DpuProcessBtnClick()
{
    // The entry as stored.
    const TKeoElementPtr received = ListBean ? ListBean : Bean();
    // The processing entry is created once and hung on the receipt at once, so a second click
    // finds it and opens the same one. It starts with the date, register and full masses of the
    // receipt and the next free part number.
    if (!received->cfsg_processing_element) {
        auto processing = std::make_shared<TKeoElement>();
        processing->type = 4;
        processing->date = received->date;
        processing->part_nr = std::make_shared<TPartNr>();
        processing->part_nr->name = NextFreePartNrName();
        processing->keo = received->keo;
        processing->method_type = 0;
        processing->has_disposal_method = false;
        processing->manage_mass = received->received_mass;
        processing->dry_manage_mass = received->dry_received_mass;
        received->cfsg_processing_element = processing;
    }
    const TKeoElementPtr processing = received->cfsg_processing_element;
    ReloadCachedList(clkPlants);
    // Copied into a local before the frame is replaced, since this frame may no longer exist
    // afterwards. From here on the method uses only locals and MainServices().
    const std::function<void()> onSaved = OnSaved;
    MainServices().ReplaceChildFrame(fnKeoElementProcessingFrame);
    auto *editor = dynamic_cast<TBaseKeoElementFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    // The editor gets the receipt before ShowBean, so that the link is already known when it fills
    // its controls.
    editor->SetLinkedReceivedEntry(received);
    editor->ShowBean(processing);
    editor->OnSaved = onSaved;
}
