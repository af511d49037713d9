#include "KekosElementUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "ComboUtils.h"
#include "CommunalFields.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "KekosDoseUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "LockKeoBAUnit.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"
#include "SoilUnit.h"
#include "ThemeUtils.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

int KekosEntryYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

QDateTime KekosEntryDateTime(const QDate &date, const QDateTime &held)
{
    return QDateTime(date, held.isValid() ? held.time() : QTime(0, 0));
}

// A date within the period: its first day is a date like any other (the
// builder's date box shows its lowest date as none).
QDateEdit *NewKekosDateEdit(QWidget *parent, const std::function<void()> &changed)
{
    auto *edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    QObject::connect(edit, &QDateEdit::dateChanged, edit, [changed] { changed(); });
    return edit;
}

// An editable combo of vehicles: its text is what the card keeps.
QComboBox *NewKekosCarCombo(QWidget *parent, const std::function<void()> &changed)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setMaxCount(1000);
    combo->lineEdit()->setMaxLength(100);
    QObject::connect(combo, &QComboBox::editTextChanged, combo, [changed] { changed(); });
    return combo;
}

void OfferKekosCars(QComboBox *combo, const QStringList &cars, const QString &text)
{
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(cars);
    combo->setEditText(text);
}

// The captions of the purposes in the order of the period's list.
QStringList KekosPurposeCaptions(bool from2015)
{
    if (from2015)
        return {QStringLiteral("1 - uprawa płodów, prod. pasz"), QStringLiteral("2 - produkcja kompostu"),
                QStringLiteral("3 - uprawa innych roślin"), QStringLiteral("4 - rekultywacja terenów"),
                QStringLiteral("5 - dostosowanie gruntów")};
    return {QStringLiteral("1 - uprawa płodów, prod. pasz"), QStringLiteral("2 - rekultywacja terenów"),
            QStringLiteral("3 - dostosowanie gruntów"), QStringLiteral("4 - produkcja kompostu"),
            QStringLiteral("5 - uprawa innych roślin")};
}

// The hints of the purposes by kind (crops, compost, other plants, reclamation, adjustment).
QString KekosPurposeHint(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("komunalne osady ściekowe stosowane w rolnictwie, rozumianym jako uprawa wszystkich "
                              "płodów rolnych wprowadzanych do obrotu handlowego, włączając w to uprawy przeznaczone "
                              "do produkcji pasz");
    case 1:
        return QStringLiteral("komunalne osady ściekowe stosowane do uprawy roślin przeznaczonych do produkcji "
                              "kompostu");
    case 2:
        return QStringLiteral("komunalne osady ściekowe stosowane do uprawy roślin nieprzeznaczonych do spożycia i "
                              "do produkcji pasz");
    case 3:
        return QStringLiteral("komunalne osady ściekowe stosowane do rekultywacji terenów, w tym gruntów na cele "
                              "rolne");
    default:
        return QStringLiteral("komunalne osady ściekowe stosowane do dostosowania gruntów do określonych potrzeb "
                              "wynikających z planów gospodarki odpadami, planów zagospodarowania przestrzennego lub "
                              "decyzji o warunkach zabudowy i zagospodarowania terenu");
    }
}

// Before 2015 the list stood in another order.
int KekosKindOfPosition(int position, bool from2015)
{
    if (position < 0 || position > 4)
        return -1;
    static const int before2015[] = {0, 3, 4, 1, 2};
    return from2015 ? position : before2015[position];
}

int KekosIdOf(const TBeanPtr &bean)
{
    return bean ? bean->Id : 0;
}

QString KekosMemoText(const QPlainTextEdit *memo, int length)
{
    return MemoEditText(memo).trimmed().remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).left(length);
}

} // namespace

bool AllowKekosEntryDate(const TKekosElement &entry, const QDate &chosen)
{
    return LockKeoBAInstance()->AllowEntryDate(entry.Id, entry.date.date(), chosen);
}

// ================================================================ produced sludge (230)

TKekosElementProducedFrame::TKekosElementProducedFrame()
{
    resize(520, 240);
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Osady wytworzone"));
    FDate = NewKekosDateEdit(FieldsPanel, [this] { CheckModified(); });
    AddCustomField(
        QStringLiteral("Data"), FDate, true,
        [this](const TBean &bean) { SetDateEditValue(FDate, Of(bean).date.date()); },
        [this](TBean &bean) { Of(bean).date = KekosEntryDateTime(DateEditValue(FDate), Of(bean).date); },
        [this](const TBean &bean) { return DateEditValue(FDate) != Of(bean).date.date(); });
    FProducedMass = AddNumberField(QStringLiteral("Masa [Mg]"), &TKekosElement::produced_mass, 4);
    FProducedDryMass = AddNumberField(QStringLiteral("Sucha masa [Mg]"), &TKekosElement::dry_produced_mass, 4);
    for (QDoubleSpinBox *mass : {FProducedMass, FProducedDryMass})
        mass->setRange(0, 1e9);
    AddRule(
        FProducedMass, [this] { return NumberEditValue(FProducedMass) != 0; },
        QStringLiteral("Masa musi być większa niż 0"));
    Store = [this](TKekosElement &entry) {
        entry.type = 1;
        SavedMessage =
            entry.Id == 0 ? QStringLiteral("Pozycja została zapisana") : QStringLiteral("Zmiany zostały zapisane");
        auto held = std::make_shared<TKekosElement>(entry);
        ConnectedDao().SaveKekosElement(held);
        entry.Id = held->Id;
        entry.Modified = false;
    };
}

void TKekosElementProducedFrame::ResetFrame()
{
    TBeanEditFrameOf<TKekosElement>::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
}

void TKekosElementProducedFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TKekosElement>::ShowBean(bean);
    EditExisting = bean && bean->Id != 0;
}

bool TKekosElementProducedFrame::ConfirmSave()
{
    return Bean() && AllowKekosEntryDate(*Bean(), DateEditValue(FDate));
}

// ================================================================ applied sludge (231)

TKekosElementManageFrame::TKekosElementManageFrame()
{
    resize(760, 600);
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Osady zastosowane"));
    const auto changed = [this] {
        if (!m_showing)
            CheckModified();
    };
    const auto none = [](const TBean &) {};
    const auto keep = [](TBean &) {};
    const auto same = [](const TBean &) { return false; };

    AddPage(QStringLiteral("Dane podstawowe"));
    FDate = NewKekosDateEdit(FieldsPanel, changed);
    AddCustomField(QStringLiteral("Data"), FDate, true, none, keep, same);
    connect(FDate, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        // The date of issue follows the date while the two were the same.
        if (!m_showing && FSignatureDate && DateEditValue(FSignatureDate) == FDate->property("previous").toDate())
            SetDateEditValue(FSignatureDate, date);
        FDate->setProperty("previous", date);
    });
    FMass = NewNumberEdit(FieldsPanel, 4, changed);
    FDryMass = NewNumberEdit(FieldsPanel, 4, changed);
    for (QDoubleSpinBox *mass : {FMass, FDryMass})
        mass->setRange(0, 1e9);
    AddCustomField(QStringLiteral("Masa [Mg]"), FMass, true, none, keep, same);
    AddCustomField(QStringLiteral("Sucha masa [Mg]"), FDryMass, false, none, keep, same);
    CalculateDoseBtn = new QPushButton(QStringLiteral("Oblicz dawkę"), FieldsPanel);
    AddCustomField(QString(), CalculateDoseBtn, false, none, keep, same);
    connect(CalculateDoseBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { CalculateDoseBtnClick(); }); });

    FPurpose = NewRadioGroup(FieldsPanel, KekosPurposeCaptions(true), [this] {
        UpdatePages();
        CheckModified();
    });
    AddCustomField(QStringLiteral("Cel zastosowania"), RadioGroupBox(FPurpose), true, none, keep, same);
    FReclamation = NewRadioRow(FieldsPanel, {QStringLiteral("cele rolne"), QStringLiteral("cele nierolne")}, changed);
    AddCustomField(QStringLiteral("Rodzaj rekultywacji"), RadioRowWidget(FReclamation), false, none, keep, same);
    FShowKpo = NewFlagEdit(FieldsPanel, [this] {
        UpdatePages();
        CheckModified();
    });
    FShowKpo->setText(QStringLiteral("Wystaw KPO"));
    AddCustomField(QString(), FShowKpo, false, none, keep, same);

    BeginGroup(QStringLiteral("Miejsce stosowania"));
    FContrahent = NewValueLabel(FieldsPanel);
    AddCustomField(QStringLiteral("Kontrahent:"), FContrahent, false, none, keep, same);
    auto *soilRow = new QWidget(FieldsPanel);
    auto *soilLayout = new QHBoxLayout(soilRow);
    soilLayout->setContentsMargins(0, 0, 0, 0);
    FSoil = NewValueLabel(soilRow);
    ChooseSoilBtn = new QPushButton(QStringLiteral("Wybierz"), soilRow);
    soilLayout->addWidget(FSoil, 1);
    soilLayout->addWidget(ChooseSoilBtn);
    AddCustomField(QStringLiteral("Numer działki:"), soilRow, true, none, keep, same);
    connect(ChooseSoilBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ChooseSoilBtnClick(); }); });
    EndGroup();

    KpoPage = AddPage(QStringLiteral("KPO"));
    FWastecode = NewValueLabel(FieldsPanel);
    AddCustomField(QStringLiteral("Kod odpadu"), FWastecode, false, none, keep, same);
    FKpoNumber = NewTextEdit(FieldsPanel, 100, changed);
    AddCustomField(QStringLiteral("Numer KPO"), FKpoNumber, false, none, keep, same);
    FSignatureDate = NewKekosDateEdit(FieldsPanel, changed);
    AddCustomField(QStringLiteral("Data wystawienia"), FSignatureDate, false, none, keep, same);
    FDest = NewMemoEdit(FieldsPanel, 200, changed);
    FDest->setFixedHeight(64);
    AddCustomField(QStringLiteral("Miejsce prowadzenia działalności"), AsWidget(FDest), false, none, keep, same);
    FCustomOwner = NewFlagEdit(FieldsPanel, [this] {
        SetFieldVisible(AsWidget(FCustomOwnerAddress), FCustomOwner->isChecked());
        CheckModified();
    });
    FCustomOwner->setText(QStringLiteral("Wpisz ręcznie posiadacza odpadów, któremu należy przekazać odpad"));
    AddCustomField(QString(), FCustomOwner, false, none, keep, same);
    FCustomOwnerAddress = NewMemoEdit(FieldsPanel, 200, changed);
    FCustomOwnerAddress->setFixedHeight(48);
    AddCustomField(QString(), AsWidget(FCustomOwnerAddress), false, none, keep, same);

    BeginGroup(QStringLiteral("Transport"));
    FTransport = NewRadioRow(
        FieldsPanel, {QStringLiteral("Własny"), QStringLiteral("Odbiorcy"), QStringLiteral("Zewnętrzny")}, [this] {
            UpdateTransport();
            CheckModified();
        });
    AddCustomField(QString(), RadioRowWidget(FTransport), false, none, keep, same);
    FOwnCarNumber = NewKekosCarCombo(FieldsPanel, changed);
    OwnRow = FOwnCarNumber;
    AddCustomField(QStringLiteral("Nr rej."), FOwnCarNumber, false, none, keep, same);
    FContrahentCarNumber = NewKekosCarCombo(FieldsPanel, changed);
    ReceiverRow = FContrahentCarNumber;
    AddCustomField(QStringLiteral("Nr rej. odbiorcy"), FContrahentCarNumber, false, none, keep, same);
    Carrier = new TContrahentField(FieldsPanel, QStringLiteral("Wybierz..."));
    Carrier->Changed = changed;
    ForeignRow = Carrier;
    AddCustomField(QStringLiteral("Przewoźnik"), Carrier, false, none, keep, same);
    FForeignCarNumber = NewTextEdit(FieldsPanel, 50, changed);
    AddCustomField(QStringLiteral("Nr rej. przewoźnika"), FForeignCarNumber, false, none, keep, same);
    EndGroup();

    Stock = std::make_unique<TProductWarehouseChoice>(FieldsPanel, changed);
    FieldsLayout->addRow(Stock->ProductGB);
    FieldsLayout->addRow(Stock->StockGB);

    PrintKekosElemManage = new QPushButton(QStringLiteral("Drukuj kartę"), this);
    AddBottomButton(PrintKekosElemManage);
    connect(PrintKekosElemManage, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintBtnClick(); }); });

    AddRule(
        FMass, [this] { return NumberEditValue(FMass) != 0; }, QStringLiteral("Masa musi być większa niż 0"));
    AddRule(
        RadioGroupBox(FPurpose), [this] { return FPurpose->checkedId() >= 0; },
        QStringLiteral("Należy wybrać cel stosowania osadów"));
    AddRule(
        FSoil, [this] { return Soil != nullptr; }, QStringLiteral("Należy wybrać miejsce stosowania osadów"));
    AddRule(
        Stock->FWarehouse, [this] { return !KpoPageShown() || !Stock->HasRealProduct() || Stock->Warehouse; },
        QStringLiteral("Należy wybrać magazyn"));
    // A new card with an empty number is numbered at the save.
    AddRule(
        FKpoNumber,
        [this] {
            if (!KpoPageShown())
                return true;
            const QString typed = FKpoNumber->text();
            return Kpo->Id > 0 ? !typed.trimmed().isEmpty() : typed.isEmpty() || !typed.trimmed().isEmpty();
        },
        QStringLiteral("Należy podać numer KPO"));
    AddRule(
        FSignatureDate,
        [this] {
            return !KpoPageShown() || !Settings().KpoPrintSignatureDate ||
                   DateEditValue(FSignatureDate) >= DateEditValue(FDate);
        },
        QStringLiteral("Data wystawienia nie może być wcześniejsza od daty przekazania"));
}

TKekosElementManageFrame::~TKekosElementManageFrame() = default;

void TKekosElementManageFrame::ResetFrame()
{
    TBeanEditFrameOf<TKekosElement>::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    LimitPickerToPeriod(FSignatureDate, 0);
    SetFieldVisible(FSignatureDate, Settings().KpoPrintSignatureDate);
    const bool from2015 = KekosEntryYear() > 2014;
    const QStringList captions = KekosPurposeCaptions(from2015);
    for (int i = 0; i < 5; ++i) {
        QAbstractButton *button = FPurpose->button(i);
        button->setText(captions[i]);
        button->setToolTip(KekosPurposeHint(KekosKindOfPosition(i, from2015)));
    }
    Carrier->FillSearch();
    if (Pager)
        Pager->setCurrentIndex(0);
}

int TKekosElementManageFrame::PurposeKind() const
{
    return KekosKindOfPosition(FPurpose->checkedId(), KekosEntryYear() > 2014);
}

int TKekosElementManageFrame::DosePurpose() const
{
    switch (PurposeKind()) {
    case 0:
        return 0;
    case 1:
        return 3;
    case 2:
        return 4;
    case 3:
        return FReclamation->checkedId() == 1 ? 5 : 1;
    case 4:
        return 2;
    default:
        return -1;
    }
}

bool TKekosElementManageFrame::KpoPageShown() const
{
    const int kind = PurposeKind();
    if (kind == 3 || kind == 4)
        return true;
    return kind >= 0 && Kpo && (Kpo->Id > 0 || FShowKpo->isChecked());
}

void TKekosElementManageFrame::UpdatePages()
{
    const int kind = PurposeKind();
    const bool stored = Kpo && Kpo->Id > 0;
    SetFieldVisible(FShowKpo, kind >= 0 && kind <= 2 && !stored);
    SetFieldVisible(RadioRowWidget(FReclamation), kind == 3);
    const bool shown = KpoPageShown();
    Pager->setTabVisible(1, shown);
    if (!shown)
        Pager->setCurrentIndex(0);
}

void TKekosElementManageFrame::UpdateTransport()
{
    const int kind = FTransport->checkedId();
    SetFieldVisible(OwnRow, kind == 0);
    SetFieldVisible(ReceiverRow, kind == 1);
    SetFieldVisible(ForeignRow, kind == 2);
    SetFieldVisible(FForeignCarNumber, kind == 2);
}

void TKekosElementManageFrame::ShowBean(const TBeanPtr &bean)
{
    m_showing = true;
    TBeanEditFrameOf<TKekosElement>::ShowBean(bean);
    const TKekosElementPtr entry = Bean();
    EditExisting = entry && entry->Id != 0;
    if (!entry) {
        m_showing = false;
        return;
    }
    const TKekosPtr card = entry->kekos;
    if (entry->kpo) {
        Kpo = CopyOfKpo(*entry->kpo);
    } else {
        Kpo = std::make_shared<TKpo>();
        const TWorkingContext &context = WorkingContext();
        Kpo->signature_date =
            context.CurrentPeriod
                ? DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0)
                : QDateTime::currentDateTime();
        Kpo->wastecode = card ? card->wastecode : nullptr;
        Kpo->kpo_type = 0;
        Kpo->kpo_origin = 8;
        Kpo->transport_type = 0;
    }
    Soil = entry->soil;
    SludgeProbe = entry->kekos_probe;
    SoilProbe = entry->soil_probe;

    SetDateEditValue(FDate, entry->date.date());
    FDate->setProperty("previous", entry->date.date());
    SetNumberEditValue(FMass, entry->manage_mass);
    SetNumberEditValue(FDryMass, entry->dry_manage_mass);
    SetRadioGroupValue(FPurpose, entry->purpose - 1);
    SetRadioGroupValue(FReclamation, entry->reclamation);
    SetFlagEditValue(FShowKpo, false);
    SetLabelText(FContrahent, Soil && Soil->contrahent ? Soil->contrahent->short_name.text() : QString());
    SetLabelText(FSoil, Soil ? Soil->GetDisplayName() : QString());

    // The transfer card.
    const TWasteCodePtr code = Kpo->wastecode;
    SetLabelText(FWastecode, code ? code->GetDisplayName() : QString());
    FKpoNumber->setText(Kpo->number.text());
    FKpoNumber->setPlaceholderText(Kpo->Id == 0 ? QStringLiteral("{automatyczne}") : QString());
    SetDateEditValue(FSignatureDate, Kpo->signature_date.date());
    SetMemoEditText(FDest, Kpo->dest.text());
    SetFieldVisible(FCustomOwner, KekosEntryYear() >= 2015);
    SetFlagEditValue(FCustomOwner, Kpo->custom_owner);
    SetMemoEditText(FCustomOwnerAddress, Kpo->custom_owner_address.text());
    SetFieldVisible(AsWidget(FCustomOwnerAddress), Kpo->custom_owner && KekosEntryYear() >= 2015);
    SetRadioGroupValue(FTransport, Kpo->transport_type);
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    OfferKekosCars(FOwnCarNumber, department ? LiveCarNumbers(department->car_numbers) : QStringList(),
                   Kpo->transport_type == 0 ? Kpo->car_number_names.text() : QString());
    const TContrahentPtr owner = Soil ? Soil->contrahent : nullptr;
    OfferKekosCars(FContrahentCarNumber, owner ? LiveCarNumbers(owner->car_numbers) : QStringList(),
                   Kpo->transport_type == 1 ? Kpo->car_number_names.text() : QString());
    Carrier->Take(Kpo->carriers.empty() ? nullptr : Kpo->carriers.front());
    FForeignCarNumber->setText(Kpo->carrier_car_numbers.empty() ? QString() : Kpo->carrier_car_numbers.front());
    Stock->SetWasteCode(code);
    Stock->Show(Kpo->warehouse_element);
    UpdateTransport();
    UpdatePages();
    PrintKekosElemManage->setEnabled(Kpo->Id > 0);
    m_showing = false;
    CheckModified();
}

bool TKekosElementManageFrame::HasChanges()
{
    const TKekosElementPtr entry = ListBean;
    if (!entry || !Kpo)
        return false;
    const bool entryChanged =
        DateEditValue(FDate) != entry->date.date() || std::abs(NumberEditValue(FMass) - entry->manage_mass) >= 5e-5 ||
        std::abs(NumberEditValue(FDryMass) - entry->dry_manage_mass) >= 5e-5 ||
        KekosIdOf(Soil) != KekosIdOf(entry->soil) || FPurpose->checkedId() + 1 != entry->purpose ||
        FReclamation->checkedId() != entry->reclamation || KekosIdOf(SludgeProbe) != KekosIdOf(entry->kekos_probe) ||
        KekosIdOf(SoilProbe) != KekosIdOf(entry->soil_probe);
    const bool stored = Kpo->Id > 0;
    bool kpoChanged = KpoPageShown() != stored;
    if (KpoPageShown() && !kpoChanged) {
        const int transport = FTransport->checkedId();
        kpoChanged =
            FKpoNumber->text() != Kpo->number.text() || DateEditValue(FSignatureDate) != Kpo->signature_date.date() ||
            MemoEditText(FDest) != Kpo->dest.text() || FCustomOwner->isChecked() != Kpo->custom_owner ||
            MemoEditText(FCustomOwnerAddress) != Kpo->custom_owner_address.text() || transport != Kpo->transport_type ||
            (transport == 0 && FOwnCarNumber->currentText() != Kpo->car_number_names.text()) ||
            (transport == 1 && FContrahentCarNumber->currentText() != Kpo->car_number_names.text()) ||
            (transport == 2 && Carrier->ChosenId() != (Kpo->carriers.empty() ? 0 : KekosIdOf(Kpo->carriers.front()))) ||
            Stock->Differs(Kpo->warehouse_element);
    }
    const bool changed = entryChanged || kpoChanged;
    ApplyGlowButtonTheme(PrintKekosElemManage, changed ? 1 : 2);
    return changed;
}

bool TKekosElementManageFrame::ConfirmSave()
{
    return Bean() && AllowKekosEntryDate(*Bean(), DateEditValue(FDate));
}

void TKekosElementManageFrame::FillKpo(TKpo &kpo, const TKekosElement &entry)
{
    const TWorkingContext &context = WorkingContext();
    kpo.Deleted = false;
    kpo.period = context.CurrentPeriod;
    kpo.kpo_type = 0;
    kpo.kpo_origin = 8;
    kpo.department = context.CurrentDepartment;
    kpo.wastecode = entry.kekos ? entry.kekos->wastecode : kpo.wastecode;
    if (kpo.Id == 0 && FKpoNumber->text().trimmed().isEmpty()) {
        FKpoNumber->setText(ProposeDocumentNumber(1, kpo.wastecode, entry.contrahent, {}, entry.date.date()));
        // Another workstation may have taken the number meanwhile: then the fresh one stands.
        const QString fresh = CommitDocumentNumber(true);
        if (!fresh.isEmpty())
            FKpoNumber->setText(fresh);
    }
    FKpoNumber->setPlaceholderText(QString());
    kpo.number = FKpoNumber->text().left(100);
    kpo.monthly = false;
    kpo.month = QString();
    kpo.date = entry.date;
    kpo.signature_date = QDateTime(DateEditValue(FSignatureDate), QTime(0, 0));
    kpo.mass = entry.manage_mass;
    kpo.dry_mass = entry.dry_manage_mass;
    kpo.contrahent = entry.contrahent;
    kpo.dest = KekosMemoText(FDest, 200);
    const int transport = FTransport->checkedId();
    kpo.transport_type = transport;
    const QString cars = transport == 0   ? FOwnCarNumber->currentText()
                         : transport == 1 ? FContrahentCarNumber->currentText()
                                          : QString();
    kpo.car_number_names = cars.left(100);
    kpo.car_number = JoinRegistrationNumbers(cars).left(50);
    // Carriers only with an outside transport: a card of another kind never
    // keeps (nor prints) the carriers chosen before.
    kpo.carriers.clear();
    kpo.carrier_car_numbers.clear();
    if (transport == 2 && Carrier->Chosen) {
        kpo.carriers.push_back(Carrier->Chosen);
        kpo.carrier_car_numbers.push_back(JoinRegistrationNumbers(FForeignCarNumber->text()).left(50));
    }
    kpo.custom_owner = FCustomOwner->isVisibleTo(this) && FCustomOwner->isChecked();
    kpo.custom_owner_address = KekosMemoText(FCustomOwnerAddress, 255);
    TWarehouseDocumentElementPtr &line = kpo.warehouse_element;
    if (!Stock->Warehouse) {
        if (line)
            line->Deleted = true;
    } else {
        if (!line) {
            line = std::make_shared<TWarehouseDocumentElement>();
            line->origin = 40;
        }
        Stock->StoreInto(*line, entry.manage_mass, entry.date.date());
    }
}

void TKekosElementManageFrame::SaveBean()
{
    auto entry = std::make_shared<TKekosElement>(*Bean());
    const bool added = entry->Id == 0;
    entry->date = KekosEntryDateTime(DateEditValue(FDate), entry->date);
    entry->manage_mass = NumberEditValue(FMass);
    entry->dry_manage_mass = NumberEditValue(FDryMass);
    entry->type = 2;
    entry->soil = Soil;
    entry->contrahent = Soil ? Soil->contrahent : nullptr;
    // The empty tests of the dose frame name nothing.
    entry->kekos_probe = SludgeProbe && SludgeProbe->Id > 0 ? SludgeProbe : nullptr;
    entry->soil_probe = SoilProbe && SoilProbe->Id > 0 ? SoilProbe : nullptr;
    entry->purpose = FPurpose->checkedId() + 1;
    entry->reclamation = PurposeKind() == 3 ? FReclamation->checkedId() : -1;
    entry->monthly = false;
    entry->month = QString();
    const auto kpo = CopyOfKpo(*Kpo);
    if (KpoPageShown()) {
        FillKpo(*kpo, *entry);
        entry->kpo = kpo;
    } else {
        // An unstored card of a purpose that needs none is neither saved nor named.
        kpo->Deleted = true;
        entry->kpo = kpo->Id > 0 ? kpo : nullptr;
    }
    // The entry and its transfer card in one write.
    ConnectedDao().SaveKekosElement(entry);
    entry->Loaded = true;
    *Bean() = *entry;
    if (ListBean)
        *ListBean = *entry;
    Kpo = entry->kpo && !entry->kpo->Deleted ? CopyOfKpo(*entry->kpo) : Kpo;
    Saved = true;
    SavedMessage = added ? QStringLiteral("Pozycja została zapisana") : QStringLiteral("Zmiany zostały zapisane");
    EditExisting = true;
    FKpoNumber->setText(Kpo->number.text());
    UpdatePages();
    PrintKekosElemManage->setEnabled(Kpo->Id > 0);
    AnnounceSaved();
}

void TKekosElementManageFrame::ChooseSoilBtnClick()
{
    OpenSoilChooser([this](const TSoilPtr &soil) { TakeSoil(soil); });
}

void TKekosElementManageFrame::TakeSoil(const TSoilPtr &soil)
{
    if (!soil)
        return;
    // Another parcel: the soil test of the former one no longer applies.
    if (KekosIdOf(soil) != KekosIdOf(Soil))
        SoilProbe = nullptr;
    Soil = soil;
    const TContrahentPtr owner = soil->contrahent;
    SetLabelText(FContrahent, owner ? owner->short_name.text() : QString());
    SetLabelText(FSoil, soil->GetDisplayName());
    OfferKekosCars(FContrahentCarNumber, owner ? LiveCarNumbers(owner->car_numbers) : QStringList(),
                   FContrahentCarNumber->currentText());
    SetMemoEditText(FDest,
                    QStringLiteral("Działka nr: ") + soil->soil_number.text() + QLatin1Char('\n') +
                        QStringLiteral("Obręb: ") + soil->soil_geodetic.text() + QLatin1Char('\n') +
                        (soil->voivodship ? soil->voivodship->GetDisplayName() : QString()) +
                        QStringLiteral(", powiat: ") + (soil->poviat ? soil->poviat->GetDisplayName() : QString()) +
                        QStringLiteral(", gmina: ") + (soil->commune ? soil->commune->GetDisplayName() : QString()));
    CheckModified();
}

void TKekosElementManageFrame::CalculateDoseBtnClick()
{
    if (!Soil) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać działkę"));
        return;
    }
    if (PurposeKind() < 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać cel stosowania"));
        return;
    }
    if (PurposeKind() == 3 && FReclamation->checkedId() < 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać sposób rekultywacji"));
        return;
    }
    ConnectedDao().GetSoil(Soil);
    const TKekosElementPtr entry = Bean();
    entry->date = KekosEntryDateTime(DateEditValue(FDate), entry->date);
    entry->soil = Soil;
    entry->kekos_probe = SludgeProbe;
    entry->soil_probe = SoilProbe;
    MainServices().OpenChildFrame(fnKekosElementDoseFrame);
    auto *dose = dynamic_cast<TKekosElementDoseFrame *>(MainServices().TopFrame());
    if (!dose)
        return;
    dose->Soil = Soil;
    dose->Mass = NumberEditValue(FMass);
    dose->DosePurpose = DosePurpose();
    dose->OnSaved = [this, dose] {
        SludgeProbe = Bean()->kekos_probe;
        SoilProbe = Bean()->soil_probe;
        SetNumberEditValue(FMass, dose->Mass);
        SetNumberEditValue(FDryMass, dose->DryMass);
        CheckModified();
    };
    dose->ShowBean(entry);
}

void TKekosElementManageFrame::PrintBtnClick()
{
    const TKpoPtr card = ListBean && ListBean->kpo ? ListBean->kpo : Kpo;
    if (!card || card->Id <= 0)
        return;
    if (card->transport_type == -1) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać transportującego i zapisać kartę"));
        return;
    }
    PrintKpoCardAlone(card, PrintKekosElemManage);
}
