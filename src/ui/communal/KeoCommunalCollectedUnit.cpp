/*
 * Builds and runs the editor of one municipal waste collection entry, together with the transfer
 * card (KPO) and the warehouse line that may hang on it. ShowBean loads the entry, replaces its
 * card and line by copies and fills the widgets. Edits then pass through Changed, which compares
 * the widgets with the entry by way of HasChanges. On saving, SaveBean writes the widgets back,
 * StoreKpo completes the card from the entry, and one DAO call stores the whole. The UpTo2016 flag
 * chooses between two sets of fields, and m_filling mutes the change handlers while code, not the
 * user, sets the widgets.
 */
#include "KeoCommunalCollectedUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "ComboUtils.h"
#include "CommunalEntryParts.h"
#include "CommunalKeoRules.h"
#include "CommunalMoveRules.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "FormRows.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using BeanEditDetail::IdOf;

namespace {

// Given only to a warehouse line that SaveBean creates; a line already on the entry keeps the
// origin it has.
constexpr int kCollectedLineOrigin = 15;

// The card's number, dates and masses as a collection writes them.
QString CollectedMemoText(const QPlainTextEdit *memo, int width)
{
    // HasChanges and StoreKpo both read the memos through this function with the same widths. If
    // one of them used the raw text, a memo altered by the conversion would still count as changed
    // after a save.
    return MemoStoreText(memo, width);
}

} // namespace

// Creates the widgets once; ShowBean later decides which of them an entry shows. FCommunalStored,
// FBio and FDest are made only when upTo2016 is true, so other methods must test UpTo2016 or the
// pointer before using them.
TKeoCommunalCollected2017Frame::TKeoCommunalCollected2017Frame(bool upTo2016) : UpTo2016(upTo2016)
{
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Odebrane odpady komunalne"));
    FDate = NewPeriodDateEdit(FieldsPanel, [this] { FDateChange(); });
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    FCommunityMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Masa [Mg]"), FCommunityMass, false);
    FCommunityDryMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Sucha masa [Mg]"), FCommunityDryMass, false);
    FCommuneKind = NewRadioRow(FieldsPanel, {QStringLiteral("zamieszkałych"), QStringLiteral("niezamieszkałych")},
                               [this] { Changed(); });
    AddFieldRow(QStringLiteral("Z nieruchomości"), RadioRowWidget(FCommuneKind), false);
    FCommuneType =
        NewRadioRow(FieldsPanel, {QStringLiteral("miejski"), QStringLiteral("wiejski")}, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Obszar"), RadioRowWidget(FCommuneType), false);
    if (UpTo2016) {
        FCommunalStored = new QCheckBox(QStringLiteral("Odpad magazynowany"), FieldsPanel);
        FieldsLayout->addRow(FCommunalStored);
        FBio = new QCheckBox(QStringLiteral("Biodegradowalny"), FieldsPanel);
        FieldsLayout->addRow(FBio);
        for (QCheckBox *box : {FCommunalStored, FBio})
            connect(box, &QCheckBox::clicked, this, [this] { Changed(); });
    }

    // The contractor and the stock on the left, the transfer card on the right.
    auto *columns = new QWidget(FieldsPanel);
    auto *row = new QHBoxLayout(columns);
    row->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    row->addLayout(left, 1);
    row->addLayout(right, 1);
    FieldsLayout->addRow(columns);

    ContrahentGroupBox = new QGroupBox(QStringLiteral("Kontrahent"), columns);
    auto *contrahentForm = new QFormLayout(ContrahentGroupBox);
    // Contrahent and Stock hold their own selection and report edits through the same Changed
    // callback as the plain fields. HasChanges asks them with Differs instead of reading their
    // widgets.
    Contrahent = std::make_unique<TContrahentChoice>(ContrahentGroupBox, contrahentForm, [this] { Changed(); });
    left->addWidget(ContrahentGroupBox);
    Stock = std::make_unique<TProductWarehouseChoice>(columns, [this] { Changed(); });
    Stock->ProductGB->setTitle(QStringLiteral("Towar"));
    left->addWidget(Stock->ProductGB);
    left->addWidget(Stock->StockGB);
    left->addStretch(1);

    ShowKpo = new QCheckBox(QStringLiteral("Wystaw KPO"), columns);
    right->addWidget(ShowKpo);
    KpoGB = new QGroupBox(QStringLiteral("Karta przekazania odpadu"), columns);
    auto *kpo = new QFormLayout(KpoGB);
    FNumber = NewTextEdit(KpoGB, 100, [this] { Changed(); });
    kpo->addRow(QStringLiteral("Numer karty"), FNumber);
    FOwnNumber = NewTextEdit(KpoGB, 100, [this] { Changed(); });
    kpo->addRow(QStringLiteral("Numer wewnętrzny"), FOwnNumber);
    FSignatureDate = NewPeriodDateEdit(KpoGB, [this] { Changed(); });
    kpo->addRow(QStringLiteral("Data wystawienia"), FSignatureDate);
    FOwnerDataType =
        NewRadioRow(KpoGB, {QStringLiteral("dane kontrahenta"), QStringLiteral("dane gminy")}, [this] { Changed(); });
    kpo->addRow(QStringLiteral("Dane przekazującego na wydruku"), RadioRowWidget(FOwnerDataType));
    if (UpTo2016) {
        FDest = NewMemoEdit(KpoGB, 200, [this] { Changed(); });
        FDest->setFixedHeight(48);
        kpo->addRow(QStringLiteral("Miejsce przeznaczenia odpadów"), FDest);
    }
    FComment = NewMemoEdit(KpoGB, 200, [this] { Changed(); });
    FComment->setFixedHeight(48);
    kpo->addRow(QStringLiteral("Uwagi"), FComment);
    FPrintComment = new QCheckBox(QStringLiteral("Drukuj na KPO"), KpoGB);
    kpo->addRow(FPrintComment);
    FCustomOwner =
        new QCheckBox(QStringLiteral("Wpisz ręcznie posiadacza odpadów, któremu należy przekazać odpad"), KpoGB);
    kpo->addRow(FCustomOwner);
    FCustomOwnerAddress = NewMemoEdit(KpoGB, 255, [this] { Changed(); });
    FCustomOwnerAddress->setFixedHeight(48);
    kpo->addRow(FCustomOwnerAddress);
    FMonthly = new QCheckBox(QStringLiteral("KPO miesięczne"), KpoGB);
    kpo->addRow(FMonthly);
    right->addWidget(KpoGB);
    right->addStretch(1);

    // These rows are hidden rather than left out, so FOwnNumber and FMonthly exist in both
    // variants and the shared code can read them without a null test.
    if (UpTo2016) {
        // Up to 2016: no contractor's department, own number or monthly card.
        SetFormRowVisible(contrahentForm, Contrahent->Department, false);
        SetFormRowVisible(kpo, FOwnNumber, false);
        SetFormRowVisible(kpo, FMonthly, false);
    }
    PrintBtn = new QPushButton(QStringLiteral("Drukuj..."), this);
    AddBottomButton(PrintBtn);

    // The clicked signal comes from the user only, not from setChecked. ShowBean can therefore
    // clear this box without running ShowKpoClick, and has to set the visibility of KpoGB itself.
    connect(ShowKpo, &QCheckBox::clicked, this, [this] { ShowKpoClick(); });
    for (QCheckBox *box : {FPrintComment, FMonthly})
        connect(box, &QCheckBox::clicked, this, [this] { Changed(); });
    // Here toggled is used, which setChecked emits too when the state changes, so the address memo
    // also follows a value filled in by ShowBean. The call to Changed is then stopped by
    // m_filling.
    connect(FCustomOwner, &QCheckBox::toggled, this, [this](bool checked) {
        FCustomOwnerAddress->setVisible(checked);
        Changed();
    });
    connect(PrintBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintBtnClick(); }); });
    resize(960, 560);
}

// Defined here because the owning pointers Contrahent and Stock can only delete complete types,
// and those are known in this source.
TKeoCommunalCollected2017Frame::~TKeoCommunalCollected2017Frame() = default;

// Same editor with the flag set: storage and biodegradable boxes and a destination memo, but no
// contractor's department, own number or monthly card.
TKeoCommunalCollectedFrame::TKeoCommunalCollectedFrame() : TKeoCommunalCollected2017Frame(true) {}

TKeoCommunalCollectedFrame::~TKeoCommunalCollectedFrame() = default;

// ================================================================ context

TWasteCodePtr TKeoCommunalCollected2017Frame::WasteCode() const
{
    return CommunalEntryWasteCode(Bean().get());
}

// The period of the entry's card wins over the one being worked in, so an older card keeps the
// rules of its own year. Without either period the result is 0, which passes the "before 2016"
// tests in ShowBean but not the 2008 to 2014 one.
int TKeoCommunalCollected2017Frame::Year() const
{
    const TKeoElementPtr entry = Bean();
    const TKeo *card = entry ? entry->keo.get() : nullptr;
    const TPeriodPtr &period = card && card->period ? card->period : WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

bool TKeoCommunalCollected2017Frame::AreaShown() const
{
    // isHidden tells whether the widget itself was hidden, whatever the state of its window.
    // isVisible would be false as long as the frame is not on screen, and the area would then be
    // neither checked nor stored.
    return !RadioRowWidget(FCommuneType)->isHidden();
}

// True for an entry that already has a card and for one that will get it on saving because the box
// is ticked. ValidateInput relies on it before the card object exists.
bool TKeoCommunalCollected2017Frame::WithKpo() const
{
    const TKeoElementPtr entry = Bean();
    return (entry && entry->kpo) || (!ShowKpo->isHidden() && ShowKpo->isChecked());
}

// Common end of the field callbacks. It must do nothing while ShowBean fills the form, since half
// of the widgets would still show the previous entry and be compared with the new one.
void TKeoCommunalCollected2017Frame::Changed()
{
    if (m_filling)
        return;
    CheckModified();
    // Something not saved: the printout waits for the save.
    PrintBtn->setEnabled(Bean() && Bean()->kpo && Bean()->kpo->Id > 0 && !HasChanges());
}

// Example: with both dates on the 5th, moving the date to the 9th moves the date of issue to the
// 9th as well. Had the user set the issue to the 7th, it would differ from m_previousDate and
// stay.
void TKeoCommunalCollected2017Frame::FDateChange()
{
    // The date of issue follows the date while it held the same day.
    const QDate date = DateEditValue(FDate);
    if (!m_filling && DateEditValue(FSignatureDate) == m_previousDate)
        SetDateEditValue(FSignatureDate, date);
    // Updated after the comparison above, which needs the old day, and also during filling, so
    // that the next edit by the user is compared with the day now shown.
    m_previousDate = date;
    Changed();
}

// ================================================================ showing

void TKeoCommunalCollected2017Frame::ResetFrame()
{
    TBaseKeoElementFrame::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    LimitPickerToPeriod(FSignatureDate, 0);
    // The UpTo2016 test repeats what the constructor hid; with the setting alone the own number
    // would reappear in the older variant.
    SetFieldVisible(FOwnNumber, !UpTo2016 && Settings().KpoShowOwnNumber);
    SetFieldVisible(FSignatureDate, Settings().KpoPrintSignatureDate);
    const TContrahentList &contrahents = CachedList<TContrahent>(clkContrahents);
    Contrahent->Search->SetBeans(TBeanList(contrahents.begin(), contrahents.end()));
}

// Fills the form from the entry. The order matters: details are loaded first, then the card and
// warehouse line are copied, and only then are the widgets set from those copies.
void TKeoCommunalCollected2017Frame::ShowBean(const TBeanPtr &bean)
{
    TBaseKeoElementFrame::ShowBean(bean);
    const TKeoElementPtr entry = Bean();
    if (!entry)
        return;
    m_filling = true;
    // An entry not yet stored has no Id and nothing to load. For a stored one the card is read
    // separately, and only if it has an Id of its own.
    if (entry->Id > 0) {
        DataDao()->LoadKeoElementDetails(entry, true);
        if (entry->kpo && entry->kpo->Id > 0)
            DataDao()->GetKpo(entry->kpo);
    }
    // The editor works on copies: the card's list takes them once stored.
    if (entry->kpo)
        entry->kpo = CopyOfKpo(*entry->kpo);
    if (entry->warehouse_element)
        entry->warehouse_element = std::make_shared<TWarehouseDocumentElement>(*entry->warehouse_element);
    const TWasteCodePtr code = WasteCode();
    const TKeo *card = entry->keo.get();
    // The card's commune record read whole: its numbering patterns and printout data.
    m_communeInfo = card ? CommuneInfoOfCommune(card->commune.get()) : nullptr;
    // Falls back on the record attached to the card when none is found for its commune. With no
    // card at all m_communeInfo stays null, and the uses below allow for that.
    if (!m_communeInfo && card)
        m_communeInfo = card->commune_info;
    if (m_communeInfo && m_communeInfo->Id > 0)
        DataDao()->GetCommuneInfo(m_communeInfo);
    const TCommuneInfo *info = m_communeInfo.get();
    Stock->SetWasteCode(code);
    SetDateEditValue(FDate, entry->date.date());
    // Set directly as well, so that the value is right even if the date edit already held this day
    // and signalled no change.
    m_previousDate = entry->date.date();
    FCommunityMass->setValue(entry->community_mass);
    FCommunityDryMass->setValue(entry->dry_community_mass);
    SetFieldVisible(FCommunityDryMass, code && code->dry_mass);
    SetCheckedIndex(FCommuneKind, entry->commune_kind);
    SetCheckedIndex(FCommuneType, entry->commune_type);
    SetFieldVisible(RadioRowWidget(FCommuneType), code && CommunalAreaShown(code->code, info));
    Stock->Show(entry->warehouse_element);
    Contrahent->Show(entry->contrahent, UpTo2016 ? nullptr : entry->contrahent_dep);
    const int year = Year();
    if (UpTo2016) {
        FCommunalStored->setChecked(entry->communal_stored);
        // With a card of 2015 the box is shown, with one of 2016 it is hidden. SaveBean stores
        // false for a hidden box, whatever its tick.
        FCommunalStored->setVisible(year < 2016);
        FBio->setChecked(entry->bio);
        FBio->setVisible(year < 2016 && code && code->bio);
        // Up to 2014 the card names the destination; later the holder typed by hand.
        const bool destination = year >= 2008 && year <= 2014;
        // The two ways of naming the receiver exclude each other: a card of 2014 shows the
        // destination memo, one of 2015 the box for a holder typed by hand.
        SetFieldVisible(FDest, destination);
        FCustomOwner->setVisible(!destination);
        SetFieldVisible(RadioRowWidget(FOwnerDataType), card && card->communal_keo_type == 0);
    }

    const TKpo *kpo = entry->kpo.get();
    ShowKpo->setChecked(false);
    // Offered only while the entry has no card. WithKpo, HasChanges and StoreKpo read this
    // visibility as "a card may still be created", so it has to stay in step with entry->kpo.
    ShowKpo->setVisible(!kpo);
    KpoGB->setVisible(kpo != nullptr);
    FNumber->setText(kpo ? kpo->number.text() : QString());
    FOwnNumber->setText(kpo ? kpo->own_number.text() : QString());
    FNumber->setPlaceholderText({});
    FOwnNumber->setPlaceholderText({});
    FComment->setPlainText(kpo ? kpo->comment.text() : QString());
    FPrintComment->setChecked(kpo && kpo->print_comment);
    SetDateEditValue(FSignatureDate,
                     kpo && kpo->signature_date.isValid() ? kpo->signature_date.date() : entry->date.date());
    FMonthly->setChecked(kpo && kpo->monthly);
    FCustomOwner->setChecked(kpo && kpo->custom_owner);
    FCustomOwnerAddress->setPlainText(kpo ? kpo->custom_owner_address.text() : QString());
    // Needed besides the toggled handler: that one does not run when the tick stays the same, and
    // it does not know that the box itself may be hidden.
    FCustomOwnerAddress->setVisible(FCustomOwner->isChecked() && !FCustomOwner->isHidden());
    if (FDest)
        FDest->setPlainText(kpo ? kpo->dest.text() : QString());
    // An existing card shows its stored choice, a new one the commune's default for the card type
    // and year, or the first option without a commune record. A non-null info implies a card, so
    // card needs no test here.
    SetCheckedIndex(FOwnerDataType, kpo ? kpo->owner_data_type
                                        : (info ? info->OwnerDataTypeForKpoType(7, card->communal_keo_type, year) : 0));
    PrintBtn->setEnabled(kpo && kpo->Id > 0);
    m_filling = false;
    // Changed was muted during the filling, so the modified state is brought up to date once,
    // after m_filling is cleared.
    CheckModified();
}

void TKeoCommunalCollected2017Frame::ShowKpoClick()
{
    KpoGB->setVisible(ShowKpo->isChecked());
    if (ShowKpo->isChecked()) {
        // Only a placeholder: the field's text stays empty, and that emptiness is what makes
        // StoreKpo assign a number. Putting the hint in as text would store it as the number.
        FNumber->setPlaceholderText(Settings().KpoForeignNumber ? QStringLiteral("{automatyczne}") : QString());
        FOwnNumber->setPlaceholderText(QStringLiteral("{automatyczne}"));
        const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
        if (FDest && !FDest->isHidden() && department)
            FDest->setPlainText(department->AddressBlock());
    }
    Changed();
}

// ================================================================ changes and checks

bool TKeoCommunalCollected2017Frame::HasChanges()
{
    const TKeoElementPtr shown = Bean();
    if (!shown)
        return false;
    const TKeoElement &entry = *shown;
    // An entry never stored counts as changed even if nothing was typed, so it can be saved as it
    // stands and is not taken for finished.
    if (entry.Id <= 0)
        return true;
    if (Stock->Differs(entry.warehouse_element) || DateEditValue(FDate) != entry.date.date() ||
        MassDiffers(FCommunityMass->value(), entry.community_mass) ||
        MassDiffers(FCommunityDryMass->value(), entry.dry_community_mass) ||
        CheckedIndex(FCommuneType) != entry.commune_type || CheckedIndex(FCommuneKind) != entry.commune_kind ||
        Contrahent->Differs(entry.contrahent, UpTo2016 ? nullptr : entry.contrahent_dep) ||
        (UpTo2016 && (FCommunalStored->isChecked() != entry.communal_stored || FBio->isChecked() != entry.bio)))
        return true;
    // A visible box means there is no card yet, so the only card change possible is the wish to
    // create one. The card fields below are compared only once the box is hidden.
    if (!ShowKpo->isHidden())
        return ShowKpo->isChecked();
    const TKpo *kpo = entry.kpo.get();
    if (!kpo)
        return false;
    return FNumber->text() != kpo->number.text() || FOwnNumber->text() != kpo->own_number.text() ||
           CollectedMemoText(FComment, 200) != kpo->comment.text() ||
           FPrintComment->isChecked() != kpo->print_comment ||
           (!FSignatureDate->isHidden() && DateEditValue(FSignatureDate) != kpo->signature_date.date()) ||
           FCustomOwner->isChecked() != kpo->custom_owner || FMonthly->isChecked() != kpo->monthly ||
           CollectedMemoText(FCustomOwnerAddress, 255) != kpo->custom_owner_address.text() ||
           CheckedIndex(FOwnerDataType) != kpo->owner_data_type ||
           (FDest && CollectedMemoText(FDest, 200) != kpo->dest.text());
}

// Collects the state of the form into a plain structure and leaves the decision to
// CommunalCollectionRefusal. The structure carries the visibility of fields too, so that the rules
// can take account of what the user sees.
bool TKeoCommunalCollected2017Frame::ValidateInput()
{
    const TKeoElementPtr entry = Bean();
    TCommunalCollectionChoice choice;
    choice.mass = FCommunityMass->value();
    choice.zeroMassAllowed = Settings().KpoZeroMass;
    choice.areaShown = AreaShown();
    // A negative index means that neither button is checked. It has to be caught here, because
    // SaveBean turns it into 0, the first option.
    choice.areaChosen = CheckedIndex(FCommuneType) >= 0;
    choice.withKpo = WithKpo();
    choice.contrahentRequired = UpTo2016;
    choice.contrahentChosen = Contrahent->Contrahent != nullptr;
    choice.newKpo = !entry->kpo || entry->kpo->Id <= 0;
    choice.number = FNumber->text();
    choice.numberProposed = Settings().KpoForeignNumber;
    choice.signatureDateShown = !FSignatureDate->isHidden();
    choice.signatureBeforeDate = DateEditValue(FSignatureDate) < DateEditValue(FDate);
    choice.realProduct = Stock->HasRealProduct();
    choice.warehouseChosen = Stock->Warehouse != nullptr;
    if (!PassOrShowRefusal(CommunalCollectionRefusal(choice)))
        return false;
    // The internal number is the department's own: a received card's number is its sender's.
    return !WithKpo() || TypedNumberFree(FOwnNumber, dkKpoInternal, entry->kpo ? entry->kpo->Id : 0);
}

bool TKeoCommunalCollected2017Frame::ConfirmSave()
{
    return AllowCommunalEntryDate(*Bean(), FDate);
}

// ================================================================ the save

void TKeoCommunalCollected2017Frame::StoreKpo(TKeoElement &entry)
{
    if (!ShowKpo->isHidden() && ShowKpo->isChecked() && !entry.kpo) {
        entry.kpo = std::make_shared<TKpo>();
        entry.kpo->kpo_type = 1;
        entry.kpo->kpo_origin = 7;
        entry.kpo->transport_type = 0;
        entry.kpo->department = WorkingContext().CurrentDepartment;
        entry.kpo->period = WorkingContext().CurrentPeriod;
    }
    if (!entry.kpo)
        return;
    TKpo &kpo = *entry.kpo;
    const TKeo *card = entry.keo.get();
    const TWasteCodePtr code = WasteCode();
    const TContrahentPtr &contrahent = Contrahent->Contrahent;
    // Numbers are assigned only to a card not yet stored, and only into empty fields, so a typed
    // number is kept. A stored card is not numbered again, even if its field was cleared.
    if (kpo.Id <= 0) {
        // A card's number comes from the commune's pattern when it keeps its own.
        if (FNumber->text().isEmpty() && Settings().KpoForeignNumber) {
            const QString pattern =
                CommunalReceivedNumberPattern(m_communeInfo.get(), card ? card->communal_keo_type : 0);
            FNumber->setText(ProposeDocumentNumber(10, code, contrahent, pattern, entry.date.date()));
            // The commit may return another number than the one proposed, and that one then
            // replaces it. It is not told which number it confirms, so each proposal is committed
            // before the next is made.
            const QString fresh = CommitDocumentNumber(true);
            if (!fresh.isEmpty())
                FNumber->setText(fresh);
        }
        if (!UpTo2016 && Settings().KpoShowOwnNumber && FOwnNumber->text().isEmpty()) {
            FOwnNumber->setText(ProposeDocumentNumber(15, code, contrahent, {}, entry.date.date()));
            const QString fresh = CommitDocumentNumber(true);
            if (!fresh.isEmpty())
                FOwnNumber->setText(fresh);
        }
    }
    kpo.number = FNumber->text().trimmed();
    kpo.own_number = FOwnNumber->text().trimmed();
    kpo.wastecode = code;
    kpo.commune_info = m_communeInfo;
    kpo.contrahent = contrahent;
    kpo.contrah_dep = UpTo2016 ? nullptr : Contrahent->Dep;
    if (FDest)
        kpo.dest = CollectedMemoText(FDest, 200);
    kpo.date = entry.date;
    // The widget gives a day only, so the time of the entry is added. When the field is hidden the
    // issue takes the entry's date.
    kpo.signature_date =
        FSignatureDate->isHidden() ? entry.date : QDateTime(DateEditValue(FSignatureDate), entry.date.time());
    kpo.mass = entry.community_mass;
    kpo.dry_mass = entry.dry_community_mass;
    kpo.comment = CollectedMemoText(FComment, 200);
    kpo.print_comment = FPrintComment->isChecked();
    kpo.custom_owner = FCustomOwner->isChecked();
    kpo.custom_owner_address = CollectedMemoText(FCustomOwnerAddress, 255);
    kpo.owner_data_type = std::max(0, CheckedIndex(FOwnerDataType));
    kpo.monthly = !UpTo2016 && FMonthly->isChecked();
    kpo.print_sum = kpo.monthly;
    kpo.month = kpo.monthly ? MonthNameOfDate(entry.date.date()) : QString();
    // A monthly card keeps its mass in its first line. Example: ticking the box with 2.5 Mg makes
    // one line of 2.5; unticking marks that line as deleted; ticking again clears the mark and
    // updates the mass instead of adding a second line.
    if (kpo.monthly) {
        if (kpo.elements.empty()) {
            auto line = std::make_shared<TKpoElement>();
            line->date = entry.date;
            kpo.elements.push_back(line);
        }
        kpo.elements.front()->Deleted = false;
        kpo.elements.front()->mass = entry.community_mass;
    } else if (!kpo.elements.empty()) {
        kpo.elements.front()->Deleted = true;
    }
    // The entry holds a shortened copy: of a number of 34 characters the first 30 are kept here,
    // while the card keeps it whole.
    entry.received_card = kpo.number.text().left(30);
}

// Writes the form into the entry, stores it and leaves the editor open on it. The input is
// expected to have passed ValidateInput, as nothing is checked again here.
void TKeoCommunalCollected2017Frame::SaveBean()
{
    const TKeoElementPtr entry = Bean();
    // Taken before the write, since a stored entry can no longer be recognised as new by its Id.
    const bool added = entry->Id <= 0;
    // The date edit holds no time of day, so the entry's old time is kept and joined to the new
    // day; an entry without a date gets midnight.
    const QTime time = entry->date.isValid() ? entry->date.time() : QTime(0, 0);
    entry->type = 10;
    entry->date = QDateTime(DateEditValue(FDate), time);
    entry->community_mass = FCommunityMass->value();
    // A hidden dry mass leaves the stored value alone, so saving with a waste code that does not
    // use it loses nothing.
    entry->dry_community_mass = FCommunityDryMass->isHidden() ? entry->dry_community_mass : FCommunityDryMass->value();
    entry->commune_kind = std::max(0, CheckedIndex(FCommuneKind));
    if (AreaShown())
        entry->commune_type = std::max(0, CheckedIndex(FCommuneType));
    entry->contrahent = Contrahent->Contrahent;
    entry->contrahent_dep = UpTo2016 ? nullptr : Contrahent->Dep;
    if (UpTo2016) {
        entry->communal_stored = !FCommunalStored->isHidden() && FCommunalStored->isChecked();
        entry->bio = !FBio->isHidden() && FBio->isChecked();
    }
    // A reference, so that a line created below lands in the entry itself and is part of the
    // write.
    TWarehouseDocumentElementPtr &line = entry->warehouse_element;
    if (Stock->Warehouse) {
        if (!line) {
            line = std::make_shared<TWarehouseDocumentElement>();
            line->origin = kCollectedLineOrigin;
        }
        Stock->StoreInto(*line, entry->community_mass, entry->date.date());
    } else if (line) {
        // The line is marked and stays in the entry, so StoreKeoElement still receives it; simply
        // dropping the pointer would leave no trace of the removal.
        line->Deleted = true;
    }
    StoreKpo(*entry);
    // The entry, its card and its warehouse line: one write.
    DataDao()->StoreKeoElement(entry);
    Saved = true;
    // The announced entry gets a card copy of its own. The editor stays open, and a later change
    // to its card would otherwise show up there before being saved.
    AnnounceStoredEntry(entry, ListBean, added, [](TKeoElement &stored) {
        if (stored.kpo)
            stored.kpo = CopyOfKpo(*stored.kpo);
    });
    // The save may just have created the card. Hiding the box now moves HasChanges from "is a card
    // wanted" to comparing the card's fields.
    m_filling = true;
    FNumber->setPlaceholderText({});
    FOwnNumber->setPlaceholderText({});
    ShowKpo->setVisible(!entry->kpo);
    KpoGB->setVisible(entry->kpo != nullptr);
    m_filling = false;
    PrintBtn->setEnabled(entry->kpo != nullptr);
}

void TKeoCommunalCollected2017Frame::PrintBtnClick()
{
    // Takes the card of the list's entry when there is one, so marks set while printing are seen
    // there, and otherwise the editor's own copy.
    const TKpoPtr card = ListBean && ListBean->kpo ? ListBean->kpo : Bean()->kpo;
    if (!card)
        return;
    if (card->ReadyForPrint()) {
        PrintBtn->setEnabled(false);
        TKpoReportParameter parameter;
        parameter.Kpos = {card};
        card->Selected = true;
        // The selection mark and the disabled button last only as long as the report. On an
        // exception both are restored before it goes on to RunButtonHandler; without that the
        // button would stay disabled.
        try {
            RunKpoReport(parameter);
        } catch (...) {
            card->Selected = false;
            PrintBtn->setEnabled(true);
            throw;
        }
        card->Selected = false;
        PrintBtn->setEnabled(true);
        return;
    }
    // The card is not ready. With a contractor chosen the message asks for the transporter,
    // otherwise for the contractor, so the user is led through the two in order.
    if (card->ContrahentChosen())
        MainServices().ShowInfo(QStringLiteral("Należy wybrać transportującego i zapisać kartę"));
    else
        MainServices().ShowInfo(QStringLiteral("Należy wybrać kontrahenta i zapisać kartę"));
}
