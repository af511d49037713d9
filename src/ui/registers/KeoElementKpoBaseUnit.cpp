/*
 * The panel edits the transfer card (KPO) behind a KEO entry of waste handed over, building its
 * rows from blocks of the base frame and adding the battery and receipt flags. FillControls copies
 * the card into the controls, HasChanges compares the two, ValidateInput checks what is shown, and
 * StoreControls writes it back to the card and then copies masses and number to the entry.
 * Contrahent and ContrahentDep hold the chosen receiver between these steps. A field added to the
 * panel has to be handled in filling, comparing and storing alike, or its edits get lost or go
 * unnoticed.
 */
#include "KeoElementKpoBaseUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "EvidencePermissionBFUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TKeoElementKpoBaseFrame::TKeoElementKpoBaseFrame() : TKeoElementWithKpoFrame(false)
{
    CaptionLabel->setText(QStringLiteral("Odpady przekazane"));
    BuildNumberRows(QStringLiteral("Data przekazania"));
    BuildMassRows();
    FReceipt = AddFlagRow(QStringLiteral("Wnioskuję o wydanie dokumentów DPO/DPR"));
    FDpuReceipt = AddFlagRow(QStringLiteral("Wnioskuję o wydanie dokumentów DPU"));
    FCarBattery = AddFlagRow(QStringLiteral("Odpad stanowi akumulator samochodowy"),
                             QStringLiteral("Zaznaczenie opcji spowoduje, że odpad nie będzie sumowany na sprawozdaniu "
                                            "o przyjętych bateriach"));
    FBatteryFromOwner = AddFlagRow(QStringLiteral("Umieść na sprawozdaniu o zebranych bateriach"),
                                   QStringLiteral("Zaznaczenie opcji spowoduje, że odpad zostanie umieszczony na "
                                                  "sprawozdaniu o zebranych zużytych bateriach i akumulatorach, o "
                                                  "którym mowa w ustawie o bateriach i akumulatorach"));
    BuildServiceProducedRows();
    BuildCommentRows();
    BuildProductStockRows();
    BuildPriceAndOwnerRows();
    BuildContrahentGroup(QStringLiteral("Przyjmujący odpad"));
    BuildDestinationRow(FieldsPanel);
    BuildTransportGroup({QStringLiteral("Własny"), QStringLiteral("Odbiorcy"), QStringLiteral("Zewnętrzny")});
    BuildTransfersPage(QStringLiteral("Przekazane\nodpady"));
    // A car battery is no battery of the collected-batteries report.
    connect(FCarBattery, &QCheckBox::toggled, this, [this](bool checked) {
        FBatteryFromOwner->setEnabled(!checked);
        if (checked)
            FBatteryFromOwner->setChecked(false);
    });
}

TKeoElementKpoBaseFrame::~TKeoElementKpoBaseFrame() = default;

// An Id of 0 marks an entry not stored yet. Filling, checking and storing all ask this method, so
// a stored entry never gets a new card number by being saved again.
bool TKeoElementKpoBaseFrame::CanNumberAutomatically() const
{
    return Bean() && Bean()->Id == 0;
}

bool TKeoElementKpoBaseFrame::IsContrahentMissing() const
{
    return !Contrahent;
}

// The code has to match to the character, with its spaces and asterisk. A monthly card hides the
// flag, and StoreControls then stores it as false.
bool TKeoElementKpoBaseFrame::IsCarBatteryVisible() const
{
    return WasteCode() && WasteCode()->code == QLatin1String("16 06 01*") && !IsMonthly();
}

bool TKeoElementKpoBaseFrame::IsBatteryFromOwnerVisible() const
{
    return WasteCode() && WasteCode()->battery && !IsMonthly();
}

// ================================================================ showing

void TKeoElementKpoBaseFrame::ShowBean(const TBeanPtr &bean)
{
    TKeoElementWithKpoFrame::ShowBean(bean);
    const TKeoElementPtr entry = Bean();
    // An entry of a collective card is saved there.
    SaveBeanBtn->setEnabled(!(entry && entry->connected && (entry->connected_type == 3 || entry->connected_type == 4)));
}

void TKeoElementKpoBaseFrame::ClearControls()
{
    ClearCommonControls();
    FCarBattery->setChecked(false);
    FBatteryFromOwner->setChecked(false);
}

void TKeoElementKpoBaseFrame::FillControls()
{
    const TKpo &kpo = Kpo();
    // Assigned directly and not through SetContrahent, which would put the receiver's usual
    // destination into FDest; the destination stored on the card is filled in further down.
    Contrahent = kpo.contrahent;
    ShowBeanInLabel(ContrahentNameLabel, Contrahent.get());
    ShowBeanInLabel(FTransportConL, Contrahent.get());
    FMass->setValue(kpo.mass);
    FDryMass->setValue(kpo.dry_mass);
    FCfPrice->setValue(kpo.cf_price);
    LastDate = kpo.date.date();
    SetDateEditValue(FDate, kpo.date.date());
    SetDateEditValue(FSignatureDate, SignatureDateOf(kpo));
    FillNumbers(CanNumberAutomatically());
    SetFieldVisible(FNoObligation, IsNoObligationAvailable());
    FNoObligation->setChecked(IsNoObligationAvailable() && kpo.no_obligation);
    FDest->setPlainText(kpo.dest);
    FComment->setPlainText(kpo.comment);
    FPrintComment->setChecked(kpo.print_comment);
    FMonthly->setChecked(kpo.monthly);
    FPrintSum->setChecked(kpo.print_sum);
    // The combo counts from 0, so a card of March gives 3 - 1 = 2; a card without a valid date
    // selects the first month.
    FMonth->setCurrentIndex(kpo.date.isValid() ? kpo.date.date().month() - 1 : 0);
    FCarBattery->setChecked(kpo.car_battery);
    // The car battery flag wins when the card holds both: the second box is then shown unticked
    // and disabled.
    FBatteryFromOwner->setChecked(kpo.battery_from_owner && !kpo.car_battery);
    FBatteryFromOwner->setEnabled(!kpo.car_battery);
    FillPgo();
    // The requests the year knows: DPO/DPR up to 2014, DPU of infectious waste in 2015-2019.
    const int era = Era();
    const bool infectious = WasteCode() && WasteCode()->infectious;
    SetFieldVisible(FReceipt, era <= 1);
    FReceipt->setChecked(era <= 1 && kpo.receipt);
    SetFieldVisible(FDpuReceipt, (era == 2 || era == 3) && infectious);
    FDpuReceipt->setChecked((era == 2 || era == 3) && infectious && kpo.dpu_receipt);
    FillTransport();
    ContrahentDep = kpo.contrah_dep;
    RefreshContrahentDepCombo();
    SetFieldVisible(FContrahentDep, era >= 2);
    SetFieldVisible(FDest, era <= 1);
    FillProductAndWarehouse();
    FCustomOwner->setChecked(kpo.custom_owner);
    FCustomOwnerAddress->setPlainText(kpo.custom_owner_address);
    // The address needs both the flag and a check box that isn't hidden. isHidden is asked, not
    // isVisible, since the latter is also false while the parent window isn't on screen yet.
    SetFieldVisible(FCustomOwnerAddress, kpo.custom_owner && !FCustomOwner->isHidden());
    FMonthlyClick();
}

// Both battery flags depend on the monthly switch, so their visibility is worked out again here.
void TKeoElementKpoBaseFrame::AfterMonthlySwitch()
{
    SetFieldVisible(FCarBattery, IsCarBatteryVisible());
    SetFieldVisible(FBatteryFromOwner, IsBatteryFromOwnerVisible());
}

// Choosing a receiver overwrites whatever was typed as the destination; with no receiver the field
// is emptied.
void TKeoElementKpoBaseFrame::SetContrahent(const TContrahentPtr &contrahent)
{
    TKeoElementWithKpoFrame::SetContrahent(contrahent);
    // The receiver's usual destination.
    FDest->setPlainText(Contrahent ? Contrahent->dest.text() : QString());
}

// ================================================================ changes and checks

bool TKeoElementKpoBaseFrame::HasChanges()
{
    const TKeoElementPtr shown = Bean();
    if (!shown || !shown->kpo)
        return false;
    const TKpo &kpo = Kpo();
    if (PartialTransfersChanged() || TransportDiffers() || PgoDiffers() || ProductWarehouseDiffers())
        return true;
    // Texts are compared in the form they are stored in: the comment passes through the same
    // MemoStoreText limit of 200 as in StoreControls. Spaces around a number are no change, so "12
    // " equals "12". The no-obligation flag counts only where it is available, as otherwise the
    // box is unticked whatever the card holds.
    return ShownDate().date() != kpo.date.date() || MassDiffers(ShownMass(), kpo.mass) ||
           FReceipt->isChecked() != kpo.receipt || FDpuReceipt->isChecked() != kpo.dpu_receipt ||
           IsMonthly() != kpo.monthly || MassDiffers(ShownDryMass(), kpo.dry_mass) ||
           FNumber->text().trimmed() != kpo.number.text().trimmed() ||
           FOwnNumber->text().trimmed() != kpo.own_number.text().trimmed() ||
           MemoStoreText(FComment, 200) != kpo.comment.text() || FPrintComment->isChecked() != kpo.print_comment ||
           FPrintSum->isChecked() != kpo.print_sum ||
           BeanEditDetail::IdOf(ContrahentDep.get()) != BeanEditDetail::IdOf(kpo.contrah_dep.get()) ||
           MemoStoreText(FDest, 200) != kpo.dest.text() ||
           BeanEditDetail::IdOf(Contrahent.get()) != BeanEditDetail::IdOf(kpo.contrahent.get()) ||
           DateEditValue(FSignatureDate) != SignatureDateOf(kpo) || FCarBattery->isChecked() != kpo.car_battery ||
           FBatteryFromOwner->isChecked() != kpo.battery_from_owner ||
           (IsNoObligationAvailable() && FNoObligation->isChecked() != kpo.no_obligation) ||
           FCustomOwner->isChecked() != kpo.custom_owner ||
           MemoStoreText(FCustomOwnerAddress, 255) != kpo.custom_owner_address.text() ||
           MassDiffers(FCfPrice->value(), kpo.cf_price);
}

bool TKeoElementKpoBaseFrame::ValidateInput()
{
    if (!CheckMass())
        return false;
    if (IsContrahentMissing())
        return Refuse(QStringLiteral("Należy wybrać kontrahenta"));
    if (!FNoObligation->isChecked()) {
        // A new entry may leave the number empty, because StoreControls takes one for it. The test
        // for a proposal is made on the untrimmed text, so a field holding just spaces is refused
        // even on a new entry. A card without obligation needs no number.
        const bool proposed = FNumber->text().isEmpty() && CanNumberAutomatically();
        if (FNumber->text().trimmed().isEmpty() && !(Bean()->Id == 0 && proposed))
            return Refuse(QStringLiteral("Należy wpisać numer karty"));
    }
    if (!CheckMonthOfTransfers() || !CheckPgo() ||
        !CheckSignatureDate(QStringLiteral("Data wystawienia nie może być wcześniejsza od daty przekazania")) ||
        !CheckProductWarehouse())
        return false;
    // On a monthly card the warehouse is asked of the single transfers, and the message names the
    // date of the one that lacks it.
    if (IsMonthly())
        if (const TKpoElementPtr transfer = TransferWithoutWarehouse(false))
            return Refuse(QStringLiteral("Należy wybrać magazyn dla przekazania z dnia <sel>") +
                          DateCellText(transfer->date) + QStringLiteral("</sel>"));
    // The internal number is the department's own: the card's number may be another firm's.
    if (!TypedNumberFree(FOwnNumber, dkKpoInternal, Kpo().Id))
        return false;
    return CheckPermitLimits();
}

// The limits are tested on a probe built from the controls, before anything is written to the
// entry, so a refusal leaves the entry as it was. Outside eras 2 and 3 there is no such check and
// the save goes on.
bool TKeoElementKpoBaseFrame::CheckPermitLimits() const
{
    if (Era() != 2 && Era() != 3)
        return true;
    TPermitCheckedEntry probe;
    probe.id = Bean()->Id;
    probe.type = Bean()->type;
    probe.wastecode = WasteCode() ? CachedWasteCode(WasteCode()->Id) : nullptr;
    probe.given_mass = ShownMass();
    QString refusal;
    if (EvidencePermissionBF().DenyKeoEntry(probe, refusal))
        return Refuse(refusal);
    return true;
}

// ================================================================ storing

void TKeoElementKpoBaseFrame::StoreControls()
{
    TKeoElement &entry = *Bean();
    TKpo &kpo = Kpo();
    // Numbers are taken before the fields are read into the card below; in the other order the
    // card would keep the text from before. A card without obligation uses up no number, and what
    // its field holds is stored.
    if (CanNumberAutomatically() && !FNoObligation->isChecked())
        TakeNumber(FNumber, dkKpo);
    FNumber->setPlaceholderText(QString());
    // The internal number follows its own rule: it is taken for a new entry whenever the setting
    // is on, even without the obligation.
    if (entry.Id == 0 && Settings().KpoShowOwnNumber)
        TakeNumber(FOwnNumber, dkKpoInternal);
    FOwnNumber->setPlaceholderText(QString());
    StoreDatesAndMonth();
    kpo.number = FNumber->text();
    kpo.own_number = FOwnNumber->text();
    kpo.no_obligation = IsNoObligationAvailable() && FNoObligation->isChecked();
    kpo.dest = MemoStoreText(FDest, 200);
    kpo.comment = MemoStoreText(FComment, 200);
    kpo.print_comment = FPrintComment->isChecked();
    StorePgo();
    StoreTransport();
    // A monthly card carries neither battery flag, even if a box hidden by the switch is still
    // ticked.
    kpo.car_battery = !kpo.monthly && FCarBattery->isChecked();
    kpo.battery_from_owner = !kpo.monthly && FBatteryFromOwner->isChecked();
    kpo.receipt = FReceipt->isChecked();
    kpo.dpu_receipt = FDpuReceipt->isChecked();
    kpo.print_sum = FPrintSum->isChecked();
    kpo.contrahent = Contrahent;
    kpo.contrah_dep = ContrahentDep;
    kpo.mass = ShownMass();
    kpo.dry_mass = ShownDryMass();
    kpo.cf_price = FCfPrice->value();
    StoreWarehouseLine(7);
    StoreCustomOwner();
    // Waste code, department and period are set once, on a new entry. A later save under another
    // current department or period therefore doesn't move the card there.
    if (entry.Id == 0) {
        if (entry.keo)
            kpo.wastecode = entry.keo->wastecode;
        kpo.department = WorkingContext().CurrentDepartment;
        kpo.period = WorkingContext().CurrentPeriod;
    }
    // The entry repeats the card's figures and must be written after them. The card keeps its
    // number in full while the entry takes at most 30 characters: of a number of 34 the last 4 are
    // dropped here.
    entry.given_mass = kpo.mass;
    entry.dry_given_mass = kpo.dry_mass;
    entry.given_card = kpo.number.text().left(30);
}
