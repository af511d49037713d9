/*
 * Adds to the shared planned-card editor what only a KPO has: the processing method, the place of
 * waste produced within services and the parts page. KpoPlannedKind gives the base class the
 * facade calls to load, plan, update, approve and print. ShowCardValues moves the card into the
 * controls, HasChanges compares the two, ValidateCard checks the inputs and CopyControlsToCard
 * writes them back. BeforePlan may then move the card to another year's period. The free functions
 * at the end make a blank card or a copy of an existing one.
 */
#include "BdoKpoPlannedUnit.h"

#include "AdministrativeSelevtionUnit.h"
#include "BdoApiKpoBFUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpoPartListUnit.h"
#include "BdoRestDocumentServiceUnit.h"
#include "BdoScreenUtils.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cmath>

namespace {

TBdoKpoBF &KpoBF()
{
    return *ServiceInstance<TBdoKpoBF>();
}

// The parts page is offered for the periods before 2022.
constexpr int kLastYearWithParts = 2021;

int CurrentYear()
{
    // Without a working period the calendar year of today decides.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : QDate::currentDate().year();
}

void LoadKpo(const TBdoKpoPtr &card, bool linkParties)
{
    // The load fills the given card in place and must come first, since the staleness test reads
    // the loaded data. With linkParties set this can also write, because stale links are resolved
    // and stored.
    KpoBF().LoadBdoKpo(*card);
    if (linkParties && card->PartyLinksStale())
        KpoBF().ResolvePartiesAndStore(card);
}

// The KPO's facade calls and screens.
const TPlannedCardKind<TBdoKpo> &KpoPlannedKind()
{
    // The entries are positional, so their order has to follow the members of TPlannedCardKind.
    // Being static, the object is built on first use and the returned reference stays valid for
    // the frames that take it.
    static const TPlannedCardKind<TBdoKpo> kind{
        QStringLiteral("KPO"),
        fnBdoKpoWithdrawnFrame,
        fnBdoKpoReviseFrame,
        LoadKpo,
        [](const TBdoKpoPtr &card) { return BdoApiKpoBFInstance().PlanKpoInBdo(card); },
        [](const TBdoKpoPtr &card) { return BdoApiKpoBFInstance().UpdatePlannedKpoInBdo(card); },
        [](const TBdoKpoPtr &card) { return BdoApiKpoBFInstance().UpdateApprovedKpoInBdo(card); },
        [](const TBdoKpoPtr &card) { return BdoApiKpoBFInstance().ApproveKpo(card); },
        [](const TBdoKpoPtr &card) { return BdoApiKpoBFInstance().GenerateKpoConfirmation(card); },
        &TBdoRestDocumentService::SaveKpoConfirmationPdf,
        &TBdoRestDocumentService::SaveKpoPrintoutPdf};
    return kind;
}

} // namespace

TBdoKpoPlannedFrame::TBdoKpoPlannedFrame() : TBdoPlannedCardFrameOf(KpoPlannedKind())
{
    ProcessingGB = new QGroupBox(QStringLiteral("Proces przetwarzania"), BasicDataPage);
    auto *processing = new QFormLayout(ProcessingGB);
    auto *search = new QHBoxLayout;
    FSearchMethod = new TBdoLookupEdit(QStringLiteral("szukaj po rodzaju..."), ProcessingGB);
    ClearMethod = new QPushButton(QStringLiteral("Usuń"), ProcessingGB);
    search->addWidget(FSearchMethod, 1);
    search->addWidget(ClearMethod);
    processing->addRow(search);
    FProcessingMethodL = NewValueLabel(ProcessingGB);
    FProcessingMethodL->setWordWrap(true);
    processing->addRow(QStringLiteral("Proces:"), FProcessingMethodL);
    AddToPage(BasicDataPage, ProcessingGB);
    // SetMethod only updates the choice; reporting the edit is left to this handler, so that
    // ShowCardValues can use the same method while loading.
    FSearchMethod->Chosen = [this](const TBeanPtr &method) {
        SetMethod(method);
        Changed();
    };
    connect(ClearMethod, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ClearMethodClick(); }); });

    ServiceGB = new QGroupBox(AdditionalDataPage);
    auto *service = new QFormLayout(ServiceGB);
    FServiceProduced = new QCheckBox(QStringLiteral("Wytworzone w ramach usług"), ServiceGB);
    service->addRow(FServiceProduced);
    FVoivodship = new QComboBox(ServiceGB);
    FPoviat = new QComboBox(ServiceGB);
    FCommune = new QComboBox(ServiceGB);
    service->addRow(QStringLiteral("Województwo"), FVoivodship);
    service->addRow(QStringLiteral("Powiat"), FPoviat);
    service->addRow(QStringLiteral("Gmina"), FCommune);
    FServiceComment = NewMemoEdit(ServiceGB, 100, [this] { Changed(); });
    FServiceComment->setFixedHeight(46);
    service->addRow(QStringLiteral("Dodatkowe informacje o miejscu wytwarzania odpadów"), FServiceComment);
    // Row 0 puts the service group above whatever the base class has already placed on the page.
    static_cast<QFormLayout *>(AdditionalDataPage->layout())->insertRow(0, ServiceGB);
    ServiceArea = new TAdministrativeSelevtion(this);
    // From here ServiceArea fills the three combos and holds the chosen units; the rest of the
    // frame reads its Voivodship, Poviat and Commune, not the combos.
    ServiceArea->Bind(FVoivodship, FPoviat, FCommune, nullptr, nullptr);
    ServiceArea->Changed = [this] { Changed(); };
    connect(FServiceProduced, &QCheckBox::toggled, this, [this] { FServiceProducedClick(); });

    WasteParts = new TBdoKpoPartListFrame;
    WasteParts->PlacementMode = PlacementStandalone;
    AddToPage(WastePartPage, WasteParts);
    connect(KpoPager, &QTabWidget::currentChanged, this, [this](int index) {
        // Placed inside the page as the navigator places a frame in the window.
        if (index == 4 && KpoPager->currentIndex() == 4) {
            WasteParts->AdjustWidth();
            WasteParts->AdjustHeight();
            WasteParts->LayoutGrid();
        }
    });
}

TBdoKpoPlannedFrame::~TBdoKpoPlannedFrame() = default;

void TBdoKpoPlannedFrame::InitFrame()
{
    TBdoPlannedCardFrame::InitFrame();
    // The embedded list is not opened by the navigator, so its owner sets it up.
    SetupFrame(*WasteParts);
    // A list places its controls itself: inside the page it needs its size.
    WasteParts->setMinimumSize(560, 300);
}

void TBdoKpoPlannedFrame::ResetFrame()
{
    TBdoPlannedCardFrame::ResetFrame();
    // The methods of the current catalogue: 13 recovery, 15 disposal methods.
    TBeanList methods;
    const TRecyclingMethodList &recovery = CachedRecyclingMethodList();
    const TDisposalMethodList &disposal = CachedDisposalMethodList();
    // The size test guards against a catalogue shorter than the limit. Recovery methods come
    // before disposal methods in the search list.
    for (std::size_t i = 0; i < recovery.size() && i < 13; ++i)
        methods.push_back(recovery[i]);
    for (std::size_t i = 0; i < disposal.size() && i < 15; ++i)
        methods.push_back(disposal[i]);
    FSearchMethod->SetBeans(methods);
}

void TBdoKpoPlannedFrame::AdjustWidth()
{
    TBdoPlannedCardFrame::AdjustWidth();
    const int screenHeight = BdoEditorScreenHeight()();
    // A screen height of exactly 800 still gets the low layout.
    const bool tall = screenHeight > 800;
    // On a tall screen the additional information stands on the first page.
    QWidget *page = tall ? BasicDataPage : AdditionalDataPage;
    // Width adjustments can repeat, so the group is moved only when it stands on the wrong page.
    if (AdditionalInfoGB->parentWidget() != page) {
        auto *from = static_cast<QFormLayout *>(AdditionalInfoGB->parentWidget()->layout());
        // takeRow detaches the row without deleting its widgets and leaves the layout items to the
        // caller. Deleting those items does not delete the group, which is then placed on the
        // other page.
        const QFormLayout::TakeRowResult taken = from->takeRow(AdditionalInfoGB);
        delete taken.labelItem;
        delete taken.fieldItem;
        AddToPage(page, AdditionalInfoGB);
        // Changing a widget's parent hides it.
        AdditionalInfoGB->show();
    }
    AdditionalInfoGB->setMaximumWidth(tall ? 690 : 500);
    FAdditionalInfo->setFixedHeight(tall ? 46 : 70);
    KpoPager->setFixedHeight(tall ? 545 : 420);
    resize(width(), tall ? 645 : 520);
}

// ---------------------------------------------------------------- inputs

void TBdoKpoPlannedFrame::ShowCardValues()
{
    const TBdoKpo &card = *m_card;
    FServiceProduced->setChecked(card.service_produced);
    ServiceArea->FillAdministrativeCombos(card.commune, card.poviat, card.voivodship);
    SetMemoEditText(FServiceComment, card.service_comment);
    // If a card carries both methods, the recovery method is shown.
    if (card.recycling_method)
        SetMethod(card.recycling_method);
    else
        SetMethod(card.disposal_method);
    // Hands over the card and, once the list is initialised, reloads its parts.
    WasteParts->SetKpo(m_card);
}

void TBdoKpoPlannedFrame::SetMethod(const TBeanPtr &method)
{
    // One bean serves both kinds and the casts sort it out, so at most one of the two choices is
    // set. A null method clears both, shows a dash and hides the clear button.
    ChosenRecyclingMethod = std::dynamic_pointer_cast<TRecyclingMethod>(method);
    ChosenDisposalMethod = ChosenRecyclingMethod ? nullptr : std::dynamic_pointer_cast<TDisposalMethod>(method);
    FProcessingMethodL->setText(method ? method->GetDisplayName() + QStringLiteral("  ") + method->GetDescription()
                                       : QStringLiteral("-"));
    ClearMethod->setVisible(method != nullptr);
}

void TBdoKpoPlannedFrame::ClearMethodClick()
{
    SetMethod(nullptr);
    Changed();
}

void TBdoKpoPlannedFrame::FServiceProducedClick()
{
    EnableServiceControls();
    Changed();
}

void TBdoKpoPlannedFrame::EnableServiceControls()
{
    // Both conditions count: a ticked box on a card that can no longer be edited keeps its place
    // fields disabled.
    const bool on = FServiceProduced->isChecked() && FServiceProduced->isEnabled();
    for (QWidget *control : std::initializer_list<QWidget *>{FVoivodship, FPoviat, FCommune, FServiceComment})
        control->setEnabled(on);
}

void TBdoKpoPlannedFrame::UpdateStatusControls()
{
    TBdoPlannedCardFrame::UpdateStatusControls();
    const int status = m_card->status;
    const bool editable = status == 1 || status == 2;
    FServiceProduced->setEnabled(editable);
    ProcessingGB->setEnabled(editable);
    // Has to follow the setEnabled call on the checkbox, whose enabled state it reads.
    EnableServiceControls();
    // Working in 2021 shows the page, working in 2022 hides it.
    KpoPager->setTabVisible(4, CurrentYear() <= kLastYearWithParts);
}

bool TBdoKpoPlannedFrame::HasChanges()
{
    if (TBdoPlannedCardFrame::HasChanges())
        return true;
    // The comparisons below dereference the card, so a frame without one reports no changes.
    if (!m_card)
        return false;
    const TBdoKpo &card = *m_card;
    if (FServiceProduced->isChecked() != card.service_produced)
        return true;
    // The stored comment is trimmed before comparing, so outer spaces in it do not count as an
    // edit.
    if (MemoEditText(FServiceComment) != card.service_comment.text().trimmed() ||
        BdoBeanId(ServiceArea->Commune.get()) != BdoBeanId(card.commune.get()))
        return true;
    // Methods are compared by id, as the catalogue and the card may hold separate objects for the
    // same record.
    if (BdoBeanId(ChosenRecyclingMethod.get()) != BdoBeanId(card.recycling_method.get()) ||
        BdoBeanId(ChosenDisposalMethod.get()) != BdoBeanId(card.disposal_method.get()))
        return true;
    // Differences below half of the fourth decimal are ignored: 1.23454 against 1.2345 is
    // unchanged, 1.2346 is a change.
    return std::abs(FMass->value() - card.mass) >= 0.00005;
}

namespace {

TPeriodPtr PeriodOfYear(int year)
{
    // If several periods share the year the last one in the cached list wins; without a match the
    // result is null.
    TPeriodPtr found;
    for (const TPeriodPtr &period : CachedPeriodList())
        if (PeriodYear(*period) == year)
            found = period;
    return found;
}

} // namespace

bool TBdoKpoPlannedFrame::ValidateCard()
{
    // The checks run in order and stop at the first refusal, so the user sees one message at a
    // time.
    if (!CheckWasteCode() || !CheckExDescription())
        return false;
    if (std::abs(FMass->value()) < 0.00005)
        return Refuse(FMass, QStringLiteral("Należy podać masę"));
    if (!CheckPlannedDateNotPast())
        return false;
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const QDate date = FPlannedDate->date();
    // A date inside the working period passes at once. Outside it some period of that year must
    // exist: working in 2023, a date of 10 January 2024 is accepted only if there is a period for
    // 2024. BeforePlan later looks up the same period.
    if (period && (date > period->date_to || date < period->date_from) && !PeriodOfYear(date.year()))
        return Refuse(FPlannedDate, QStringLiteral("Planowanie KPO na rok %1 nie jest jeszcze dostępne: w programie "
                                                   "nie ma okresu tego roku.")
                                        .arg(date.year()));
    // The receiver and the carrier are the sender's to choose.
    if (m_card->role == 0 && !CheckParties(true))
        return false;
    // The place is required only for waste marked as produced within services.
    if (FServiceProduced->isChecked() && !ServiceArea->Commune)
        return Refuse(FCommune, QStringLiteral("Należy wybrać gminę, w której wytworzono odpady"));
    return true;
}

void TBdoKpoPlannedFrame::CopyControlsToCard(TBdoKpoBase &base)
{
    TBdoPlannedCardFrame::CopyControlsToCard(base);
    // The cast relies on this frame being given TBdoKpo cards only.
    auto &card = static_cast<TBdoKpo &>(base);
    card.recycling_method = ChosenRecyclingMethod;
    // Keeps the two methods exclusive in the card as well, as in SetMethod.
    card.disposal_method = ChosenRecyclingMethod ? nullptr : ChosenDisposalMethod;
    card.service_produced = FServiceProduced->isChecked();
    if (card.service_produced) {
        card.service_comment = MemoEditText(FServiceComment);
        card.voivodship = ServiceArea->Voivodship;
        card.poviat = ServiceArea->Poviat;
        card.commune = ServiceArea->Commune;
    } else {
        // Unticking the box only disables the place controls, which keep their contents, so the
        // card's fields are cleared explicitly.
        card.service_comment = QString();
        card.voivodship.reset();
        card.poviat.reset();
        card.commune.reset();
    }
}

void TBdoKpoPlannedFrame::BeforePlan(TBdoKpoBase &card)
{
    // A transport planned into another year (working in a past year, a plan runs from today)
    // belongs to that year's period.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const QDate date = card.planned_date.date();
    // Within the working period the card's period is left alone. Outside it the period of the
    // planned year is taken, and if there is none the card keeps the one it had.
    if (period && (date > period->date_to || date < period->date_from))
        if (TPeriodPtr other = PeriodOfYear(date.year()))
            card.period = other;
}

// ---------------------------------------------------------------- "Nowa karta"

TBdoKpoPtr NewPlannedKpo(int role)
{
    auto card = std::make_shared<TBdoKpo>();
    // The common start runs first, and the KPO's own default is set after it.
    StartPlannedCard(*card, role);
    card->transport_type = 0;
    return card;
}

TBdoKpoPtr CopyOfKpo(const TBdoKpoPtr &source, int role)
{
    // The source is loaded in full before its fields are read. Stale party links are resolved and
    // stored on the way, so making a copy can update the source card.
    LoadKpo(source, true);
    // The copy starts as a blank card in the requested role and receives only the parties and the
    // fields assigned below.
    TBdoKpoPtr card = NewPlannedKpo(role);
    CopyPlannedCardParties(*card, *source);
    card->mass = source->mass;
    card->service_produced = source->service_produced;
    card->service_comment = source->service_comment;
    card->poviat = source->poviat;
    card->voivodship = source->voivodship;
    return card;
}

TBdoKpoPlannedFrame *OpenKpoCopy(const TBdoKpoPtr &source, int role)
{
    // The result is null if the opened frame is not of this type, so callers have to test it.
    return dynamic_cast<TBdoKpoPlannedFrame *>(
        OpenPlannedCardCopy(fnBdoKpoPlannedFrame, CopyOfKpo(source, role), source->status));
}
