/*
 * Shows one batch of communal waste in an edit panel, works out which questions apply to it, and
 * writes the answers back into the batch object. The entry set with SetEntry supplies the card,
 * and through it the waste code and the year that steer the panel, so it has to be there before
 * ShowBean. ShowBean fills the widgets with m_filling raised, then ApplyOptionRules settles the
 * management fields, and it runs again whenever the processing kind or one of the three option
 * boxes changes. SaveBean depends on that pass having zeroed the hidden masses. The year 2016
 * divides the behaviour: before it management data is asked and stored, from it on the data is
 * cleared.
 */
#include "CommunalEditUnit.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "ComboUtils.h"
#include "CommunalEntryParts.h"
#include "CommunalKeoRules.h"
#include "DataUnit.h"
#include "KeoCommunalZseieUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "MainServicesUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// A mass in units of 0.0001 Mg, as the checks compare them.
qint64 BatchMassUnits(double mass)
{
    // Whole units let sums be compared exactly, which doubles do not: 1.2345 Mg becomes 12345.
    // Rounding, not truncation, keeps a product such as 12344.9999 from losing a unit.
    return qRound64(mass * 10000.0);
}

} // namespace

TCommunalEditFrame::TCommunalEditFrame()
{
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Partia odpadów komunalnych"));
    FMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    FDryMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Sucha masa [Mg]"), FDryMass, false);
    FPartNr = NewTextEdit(FieldsPanel, 50, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Partia"), FPartNr, false);
    // The helper builds both radio groups and hands each finished row to the second lambda, which
    // puts it into this form under its caption.
    NewCommunalOriginRows(
        FieldsPanel, FCommuneKind, FCommuneType, [this] { Changed(); },
        [this](const QString &caption, QWidget *row) { AddFieldRow(caption, row, false); });
    AddBatteryFlagRows(FieldsPanel, FieldsLayout, FCarBattery, FBatteryFromOwner, [this] { Changed(); });
    // The call also fills Stock, so the title below can only be set after it.
    StockPanel = AddProductWarehouseRow(FieldsPanel, FieldsLayout, Stock, [this] { Changed(); });
    Stock->ProductGB->setTitle(QStringLiteral("Towar"));

    InfoGB = BeginGroup(QStringLiteral("Informacje o gospodarowaniu odpadami"));
    // The order of the captions fixes the stored number: index 0 is recovery and 1 is disposal, in
    // ApplyOptionRules, in ValidateInput and in method_type. Swapping them would change the
    // meaning of saved batches.
    FProcessingType = NewRadioRow(FieldsPanel, {QStringLiteral("Odzysk"), QStringLiteral("Unieszkodliwianie")}, [this] {
        ApplyOptionRules();
        Changed();
    });
    AddFieldRow(QStringLiteral("Rodzaj przetwarzania"), RadioRowWidget(FProcessingType), false);
    FRecycledMethod = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Metoda R"), FRecycledMethod, false);
    FDisposedMethod = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Metoda D"), FDisposedMethod, false);
    // The activated signal comes only from a choice by the user, so selecting an entry from
    // ShowBean does not reach Changed through these combos.
    for (QComboBox *combo : {FRecycledMethod, FDisposedMethod})
        connect(combo, &QComboBox::activated, this, [this] { Changed(); });
    FRecyclingMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Recykling [Mg]"), FRecyclingMass, false);
    FReuseMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Ponowne użycie [Mg]"), FReuseMass, false);
    FOtherMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Inny odzysk [Mg]"), FOtherMass, false);
    FIsEx = new QCheckBox(QStringLiteral("Ex"), FieldsPanel);
    FieldsLayout->addRow(FIsEx);
    ExHint = NewValueLabel(FieldsPanel);
    ExHint->setWordWrap(true);
    FieldsLayout->addRow(ExHint);
    FBio = new QCheckBox(QStringLiteral("Biodegradowalny"), FieldsPanel);
    FieldsLayout->addRow(FBio);
    FLandfill = new QCheckBox(QStringLiteral("Przekazany do składowania"), FieldsPanel);
    FieldsLayout->addRow(FLandfill);
    FManageType = NewCommunalManageTypeCombo(FieldsPanel);
    AddFieldRow(QStringLiteral("Sposób gospodarowania"), FManageType, false);
    connect(FManageType, &QComboBox::activated, this, [this] { Changed(); });
    FPreviousQuarter =
        new QCheckBox(QStringLiteral("Umieść w sprawozdaniu za poprzedni kwartał/półrocze"), FieldsPanel);
    FieldsLayout->addRow(FPreviousQuarter);
    // Unlike activated, toggled also fires when code sets the box. ApplyOptionRules therefore runs
    // in the middle of ShowBean's filling as well; only Changed is held back by m_filling.
    for (QCheckBox *box : {FIsEx, FBio, FLandfill})
        connect(box, &QCheckBox::toggled, this, [this] {
            ApplyOptionRules();
            Changed();
        });
    connect(FPreviousQuarter, &QCheckBox::toggled, this, [this] { Changed(); });
    EndGroup();
    resize(520, 420);
}

// Fills the two method combos for the working period's year name, or for an empty name without a
// period. ShowBean only selects among the entries, so the lists have to be filled before a batch
// is shown.
void TCommunalEditFrame::ResetFrame()
{
    TBeanEditFrameOf<TCommunalElement>::ResetFrame();
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const QString year = period ? period->period_name.text() : QString();
    PopulateRecyclingMethodCombo(FRecycledMethod, year, false);
    PopulateDisposalMethodCombo(FDisposedMethod, year, false);
}

// Looks the waste code up in the cache by the id the card holds. The result is null without an
// entry, a card or a code, and callers have to allow for that.
TWasteCodePtr TCommunalEditFrame::CardCode() const
{
    const TKeo *card = m_entry ? m_entry->keo.get() : nullptr;
    return card && card->wastecode ? CachedWasteCode(card->wastecode->Id) : nullptr;
}

// Derives the visibility of the management fields from the processing kind, the ticks and the
// waste code's flags. The order matters: later rules read whether earlier fields are hidden, so
// the Bio box is settled before the landfill box, and that one before the management combo.
void TCommunalEditFrame::ApplyOptionRules()
{
    const TWasteCodePtr code = CardCode();
    // isHidden reads the widget's own flag, so the answer holds even while the window itself is
    // not on screen yet; isVisible would be false then.
    const bool shown = !InfoGB->isHidden();
    const bool recovery = CheckedIndex(FProcessingType) == 0;
    const bool disposal = CheckedIndex(FProcessingType) == 1;
    SetFieldVisible(FRecycledMethod, shown && recovery);
    SetFieldVisible(FDisposedMethod, shown && disposal);
    const bool exShown = !FIsEx->isHidden();
    // Where the Ex question is not asked it does not restrict anything. Where it is asked, the
    // bio, packaging and construction rules apply only once the box is ticked.
    const bool exCounts = !exShown || FIsEx->isChecked();
    const bool bio = code && code->bio;
    SetFieldVisible(FBio, shown && bio && exCounts && Year() < 2016);
    // Clearing a ticked box emits toggled and enters this method once more. The nested pass finds
    // the box already clear, so no further signal follows and the recursion ends.
    if (FBio->isHidden())
        FBio->setChecked(false);
    // Landfilling is asked only for disposal, and then either for waste ticked as biodegradable or
    // for code 20 03 01 whatever the Bio tick says.
    SetFieldVisible(
        FLandfill, shown && disposal &&
                       ((!FBio->isHidden() && FBio->isChecked()) || (code && code->code == QLatin1String("20 03 01"))));
    // The combo appears only when the landfill question is on screen and answered no. With
    // recovery chosen the landfill box is hidden, so this combo is hidden too.
    SetFieldVisible(FManageType,
                    shown && bio && FBio->isChecked() && !FLandfill->isHidden() && !FLandfill->isChecked());
    const bool packaging = code && code->package_waste && exCounts;
    const bool construction = code && code->construction_waste && exCounts;
    // Recycling needs recovery, reuse does not, and other recovery is for construction waste only.
    // A construction code with disposal chosen thus shows just the reuse mass; a packaging code
    // with recovery shows recycling and reuse.
    SetFieldVisible(FRecyclingMass, shown && (packaging || construction) && recovery);
    SetFieldVisible(FReuseMass, shown && (packaging || construction));
    SetFieldVisible(FOtherMass, shown && construction && recovery);
    // A hidden mass counts for nothing.
    for (QDoubleSpinBox *mass : {FRecyclingMass, FReuseMass, FOtherMass})
        if (mass->isHidden())
            mass->setValue(0);
}

// Defined here because the header only forward-declares TProductWarehouseChoice, and the
// unique_ptr needs the complete type to delete it.
TCommunalEditFrame::~TCommunalEditFrame() = default;

// The card's own period wins over the working period, so an entry on an older card keeps that
// year's questions. Without either the result is 0, which passes every "before 2016" and "before
// 2017" test.
int TCommunalEditFrame::Year() const
{
    const TKeo *card = m_entry ? m_entry->keo.get() : nullptr;
    if (card && card->period)
        return PeriodYear(*card->period);
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

// Filling the widgets fires their change signals; m_filling keeps those from being taken for edits
// by the user.
void TCommunalEditFrame::Changed()
{
    if (!m_filling)
        CheckModified();
}

// Reads card, code and transfer card from m_entry, so SetEntry has to come first. Without a batch
// it returns before touching any field.
void TCommunalEditFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TCommunalElement>::ShowBean(bean);
    const TCommunalElementPtr batch = Bean();
    if (!batch)
        return;
    m_filling = true;
    const TKeo *card = m_entry ? m_entry->keo.get() : nullptr;
    const TWasteCodePtr code = card && card->wastecode ? CachedWasteCode(card->wastecode->Id) : nullptr;
    // A missing card counts as an ordinary one, so the origin rows are not hidden for want of a
    // card.
    const bool ordinaryCard = !card || card->communal_keo_type == 0;
    const bool given = m_entry && m_entry->kpo && m_entry->kpo->kpo_type == 0;
    Stock->SetWasteCode(code);
    TitleLabel->setText(batch->part_nr.isEmpty() ? QStringLiteral("Nowa partia") : batch->part_nr);
    FMass->setValue(batch->mass);
    FDryMass->setValue(batch->dry_mass);
    SetFieldVisible(FDryMass, code && code->dry_mass);
    SetTextEditText(FPartNr, batch->part_nr);
    // From 2017 the kind of property and the area belong to collection cards only.
    SetFieldVisible(RadioRowWidget(FCommuneKind), Year() < 2017 || ordinaryCard);
    const TCommuneInfoPtr info = m_entry ? CommuneInfoOfEntryCard(*m_entry) : nullptr;
    SetFieldVisible(RadioRowWidget(FCommuneType), CommunalAreaShown(code ? code->code.text() : QString(), info.get()) &&
                                                      (Year() < 2017 || ordinaryCard));
    SetCheckedIndex(FCommuneKind, batch->commune_kind);
    SetCheckedIndex(FCommuneType, batch->commune_type);
    SetFieldVisible(FCarBattery, given && code && code->code == QLatin1String("16 06 01*"));
    SetFieldVisible(FBatteryFromOwner, given && code && code->battery);
    FCarBattery->setChecked(batch->car_battery);
    // The two battery flags exclude each other here and the car battery wins: with both stored,
    // the owner box is shown clear and disabled.
    FBatteryFromOwner->setChecked(batch->battery_from_owner && !batch->car_battery);
    FBatteryFromOwner->setEnabled(!batch->car_battery);
    const TWarehouseDocumentElementPtr &line = batch->warehouse_element;
    // A line marked deleted is shown as no line at all, and HasChanges compares with the same
    // rule.
    Stock->Show(line && !line->Deleted ? line : nullptr);
    // The management of the batch, asked before 2016.
    SetFieldVisible(InfoGB, Year() < 2016);
    // A stored value other than 0 or 1, such as the 255 SaveBean writes for no choice, leaves both
    // buttons unchecked.
    SetCheckedIndex(FProcessingType, batch->method_type == 0 || batch->method_type == 1 ? batch->method_type : -1);
    FRecycledMethod->setCurrentIndex(ComboIndexOfListPosition(
        FRecycledMethod, int(IndexOfBeanId(CachedRecyclingMethodList(), IdOf(batch->recycling_method)))));
    FDisposedMethod->setCurrentIndex(ComboIndexOfListPosition(
        FDisposedMethod, int(IndexOfBeanId(CachedDisposalMethodList(), IdOf(batch->disposal_method)))));
    const TWasteCodePtr exCode = code ? code->LastCommunalSortedSubCode() : nullptr;
    SetFieldVisible(FIsEx, exCode != nullptr && Year() < 2016);
    SetFieldVisible(ExHint, exCode != nullptr && Year() < 2016);
    // The hint names the report section by the first flag that fits: bio gives III even if the
    // code is packaging waste too, packaging gives V, and the rest VI.
    if (exCode)
        ExHint->setText(exCode->code.text() + QStringLiteral(" ") + exCode->DescriptionForPeriod() +
                        QStringLiteral("\nOdpad zostanie uwzględniony w dziale ") +
                        (code->bio             ? QStringLiteral("III")
                         : code->package_waste ? QStringLiteral("V")
                                               : QStringLiteral("VI")) +
                        QStringLiteral(" sprawozdania kwartalnego o odpadach komunalnych"));
    // Ex is set before Bio because each tick runs the option rules. With Ex asked but still clear,
    // the Bio box would count as hidden and its tick would be removed at once.
    FIsEx->setChecked(batch->is_ex);
    FBio->setChecked(batch->bio);
    FLandfill->setChecked(batch->landfill);
    FManageType->setCurrentIndex(batch->manage_type >= 0 && batch->manage_type <= 6 ? batch->manage_type : -1);
    // The masses follow the ticks, since a rule pass over half-filled ticks sets hidden masses to
    // 0.
    FRecyclingMass->setValue(batch->recycling_mass);
    FReuseMass->setValue(batch->reuse_mass);
    FOtherMass->setValue(batch->other_mass);
    FPreviousQuarter->setChecked(batch->previous_quarter);
    // Final pass over the complete set of values; it also covers a batch whose ticks matched the
    // old ones and so fired no signal.
    ApplyOptionRules();
    resize(520, std::max(260, MainPanel->sizeHint().height()));
    m_filling = false;
    CheckModified();
}

bool TCommunalEditFrame::HasChanges()
{
    const TCommunalElementPtr batch = Bean();
    if (!batch)
        return false;
    const TWarehouseDocumentElementPtr &line = batch->warehouse_element;
    // An unchecked origin group gives -1 and is compared as 0, the value SaveBean would store. The
    // management fields count only while their group is shown, so old data in a batch from 2016 on
    // does not register as an edit.
    return MassDiffers(FMass->value(), batch->mass) || MassDiffers(FDryMass->value(), batch->dry_mass) ||
           TextEditText(FPartNr).trimmed() != batch->part_nr ||
           std::max(0, CheckedIndex(FCommuneKind)) != batch->commune_kind ||
           std::max(0, CheckedIndex(FCommuneType)) != batch->commune_type ||
           FCarBattery->isChecked() != batch->car_battery ||
           FBatteryFromOwner->isChecked() != batch->battery_from_owner ||
           Stock->Differs(line && !line->Deleted ? line : nullptr) ||
           (!InfoGB->isHidden() &&
            (CheckedIndex(FProcessingType) != batch->method_type || FIsEx->isChecked() != batch->is_ex ||
             FBio->isChecked() != batch->bio || FLandfill->isChecked() != batch->landfill ||
             FManageType->currentIndex() != batch->manage_type ||
             MassDiffers(FRecyclingMass->value(), batch->recycling_mass) ||
             MassDiffers(FReuseMass->value(), batch->reuse_mass) ||
             MassDiffers(FOtherMass->value(), batch->other_mass) ||
             FPreviousQuarter->isChecked() != batch->previous_quarter ||
             IdOf(ComboBean(FRecycledMethod, CachedRecyclingMethodList())) != IdOf(batch->recycling_method) ||
             IdOf(ComboBean(FDisposedMethod, CachedDisposalMethodList())) != IdOf(batch->disposal_method)));
}

// Stops at the first failed check with a message. Leaving the processing kind open passes, because
// a method is demanded only for the kind that was chosen.
bool TCommunalEditFrame::ValidateInput()
{
    if (FMass->value() == 0) {
        MainServices().ShowInfo(QStringLiteral("Masa musi być większa niż 0"));
        return false;
    }
    if (!InfoGB->isHidden()) {
        const int processing = CheckedIndex(FProcessingType);
        if (processing == 0 && !ComboBean(FRecycledMethod, CachedRecyclingMethodList())) {
            MainServices().ShowInfo(QStringLiteral("Należy wybrać metodę odzysku"));
            return false;
        }
        if (processing == 1 && !ComboBean(FDisposedMethod, CachedDisposalMethodList())) {
            MainServices().ShowInfo(QStringLiteral("Należy wybrać metodę unieszkodliwiania"));
            return false;
        }
        // Compared in whole units so that an exact split is accepted: 0.1 + 0.2 against 0.3 is
        // 3000 against 3000, while the sum in doubles comes out slightly above 0.3.
        if (BatchMassUnits(FRecyclingMass->value()) + BatchMassUnits(FReuseMass->value()) +
                BatchMassUnits(FOtherMass->value()) >
            BatchMassUnits(FMass->value())) {
            MainServices().ShowInfo(
                QStringLiteral("Suma mas odpadów poddana odzyskowi nie może być większa od masy odpadów"));
            return false;
        }
    }
    // SaveBean keeps a warehouse line only when a warehouse is chosen, so a product without one
    // would be lost.
    if (Stock->HasRealProduct() && !Stock->Warehouse) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać magazyn"));
        return false;
    }
    return true;
}

// Needs a batch to be shown, as Bean() is dereferenced unchecked. The mass is written first
// because the warehouse line further down is stored with it.
void TCommunalEditFrame::SaveBean()
{
    TCommunalElement &batch = *Bean();
    batch.part_nr = TextEditText(FPartNr).trimmed();
    batch.mass = FMass->value();
    batch.dry_mass = FDryMass->isHidden() ? 0.0 : FDryMass->value();
    batch.commune_type = std::max(0, CheckedIndex(FCommuneType));
    batch.commune_kind = std::max(0, CheckedIndex(FCommuneKind));
    batch.car_battery = !FCarBattery->isHidden() && FCarBattery->isChecked();
    batch.battery_from_owner = !FBatteryFromOwner->isHidden() && FBatteryFromOwner->isChecked();
    if (Year() < 2016) {
        // When the Ex question is not asked the stored flag stays as it was, whereas the hidden
        // Bio and landfill flags are written as false.
        if (!FIsEx->isHidden())
            batch.is_ex = FIsEx->isChecked();
        batch.bio = !FBio->isHidden() && FBio->isChecked();
        batch.landfill = !FLandfill->isHidden() && FLandfill->isChecked();
        // No visibility test is needed for these three: ApplyOptionRules has already set the
        // hidden ones to 0.
        batch.recycling_mass = FRecyclingMass->value();
        batch.reuse_mass = FReuseMass->value();
        batch.other_mass = FOtherMass->value();
        // 255 stands for no choice; ShowBean turns it back into an empty combo because it lies
        // outside 0 to 6.
        batch.manage_type =
            FManageType->isHidden() || FManageType->currentIndex() < 0 ? 255 : FManageType->currentIndex();
        const int processing = CheckedIndex(FProcessingType);
        batch.method_type = processing < 0 ? 255 : processing;
        batch.previous_quarter = FPreviousQuarter->isChecked();
        // Only the method of the processing chosen stays.
        batch.recycling_method = processing == 0 ? ComboBean(FRecycledMethod, CachedRecyclingMethodList()) : nullptr;
        batch.disposal_method = processing == 0 ? nullptr : ComboBean(FDisposedMethod, CachedDisposalMethodList());
    } else {
        // No management data from 2016: the reports of those years ask none.
        batch.is_ex = batch.bio = batch.landfill = batch.previous_quarter = false;
        batch.recycling_mass = batch.reuse_mass = batch.other_mass = 0;
        batch.manage_type = 255;
        batch.method_type = 255;
        batch.recycling_method = nullptr;
        batch.disposal_method = nullptr;
    }
    // A reference to the batch's own pointer, so the assignments below replace the batch's line
    // while other holders of the old object keep it unchanged.
    TWarehouseDocumentElementPtr &line = batch.warehouse_element;
    if (Stock->Warehouse) {
        if (!line) {
            line = std::make_shared<TWarehouseDocumentElement>();
            // Only a new line gets its origin here: 17 for entry type 7, and 46 for any other type
            // or without an entry. A copied line keeps the origin it had.
            line->origin = WarehouseOrigin(m_entry ? m_entry->type : 0);
        } else {
            // The line the batch shares with the entry's list changes only at the entry's save.
            line = std::make_shared<TWarehouseDocumentElement>(*line);
        }
        const QDate date = m_entry ? m_entry->date.date() : QDate::currentDate();
        Stock->StoreInto(*line, batch.mass, date);
    } else if (line) {
        // A line never stored goes; a stored one is written deleted with the entry.
        if (batch.Id <= 0 || line->Id <= 0) {
            line = nullptr;
        } else {
            // Marked on a copy, so that the entry's list does not see the deletion before the
            // entry is saved.
            line = std::make_shared<TWarehouseDocumentElement>(*line);
            line->Deleted = true;
        }
    }
    // Set after both branches, so the flag is true only for a line that exists and is not marked
    // deleted.
    batch.has_warehouse_document_element = line && !line->Deleted;
    TBeanEditFrameOf<TCommunalElement>::SaveBean();
}
