// The BDO KEO card: its data, the save locally or in BDO, the card actions
// and the frame's sizes.
#include "BdoKeoUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BaseBdoKeoElementUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoKeoDBUnit.h"
#include "BdoKeoVerifyUnit.h"
#include "BdoPlannedCardUnit.h"
#include "BdoRestDocumentServiceUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KeoBFUnit.h"
#include "KeoDBUnit.h"
#include "MainServicesUnit.h"
#include "PrintKeoUnit.h"
#include "ProgramUtils.h"
#include "SynchronizeElementsWithBdoUnit.h"
#include "WarehouseBFUnit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

namespace {

const QString kNotLinkedMessage = QStringLiteral("Należy najpierw zsynchronizować KEO");

int YearOf(const TPeriodPtr &period)
{
    return period ? PeriodYear(*period) : 0;
}

// Widths of the columns 11 to 16 at each width level.
TBdoCardFrame::TCardLayout KeoCardLayout()
{
    TBdoCardFrame::TCardLayout layout;
    layout.ActivityCaptions = {QStringLiteral("W"), QStringLiteral("Zb"), QStringLiteral("Od"), QStringLiteral("Un")};
    layout.StockCaption = QStringLiteral("Stan KEO\n[Mg]");
    layout.NumberColumn = bkcNumber;
    layout.SelectionColumn = bkcSelected;
    layout.IndexColumn = bkcIndex;
    layout.FirstWidthColumn = bkcPlant;
    layout.WidthLevels = {
        {0, 0, 0, 0, 0, 0}, {110, 110, 0, 0, 0, 0}, {110, 110, 110, 60, 0, 0}, {0, 0, 0, 0, 120, 120}};
    return layout;
}

} // namespace

TKeoPtr &CurrentBdoKeoCard()
{
    static TKeoPtr card;
    return card;
}

TBdoKeoFrame::TBdoKeoFrame(QWidget *parent) : TBdoCardFrame(KeoCardLayout(), parent)
{
    FProduce = ActivityBoxes[0];
    FCollect = ActivityBoxes[1];
    FRecycle = ActivityBoxes[2];
    FDispose = ActivityBoxes[3];
    FKpoPriority = new QCheckBox(QStringLiteral("Priorytet KPO"), DataSubPanel);
    FKpoPriority->setObjectName(QStringLiteral("FKpoPriority"));
    FKpoPriority->setGeometry(10, 40, 200, 24);
    connect(FKpoPriority, &QCheckBox::clicked, this, [this] { CheckModified(); });
    RefreshBdoKpoMenu = MenuItem(SyncMenu, QStringLiteral("Pobierz z BDO"), [this] { RefreshBdoKpoBtnClick(); });
    UpdateBasicKeoDataMenu =
        MenuItem(SyncMenu, QStringLiteral("Aktualizuj dane podstawowe"), [this] { UpdateBasicKeoDataClick(); });
    MoveToPreviousPeriodMenu =
        MenuItem(SyncMenu, QStringLiteral("Przenieś na poprzedni rok"), [this] { MoveToPreviousPeriodClick(); });
    BuildColumns();
    BuildFooterButtons();
}

TBdoKeoFrame::~TBdoKeoFrame() = default;

void TBdoKeoFrame::ResetFrame()
{
    TBeanEditFrame::ResetFrame();
    FKpoPriority->setVisible(Settings().KpoPriority);
    ResetCard(CurrentBdoKeoCard());
    ShowCard();
    FinishReset();
}

bool TBdoKeoFrame::Linked() const
{
    return Card && Card->bdo_synchronized && Card->bdo_keo;
}

void TBdoKeoFrame::ShowCard()
{
    m_filling = true;
    const TBdoKeo *bdo = Linked() ? Card->bdo_keo.get() : nullptr;
    ShowCardFields(bdo);
    FKpoPriority->setChecked(bdo && bdo->kpo_priority);
    MoveToPreviousPeriodMenu->setVisible(bdo && bdo->is_ex);
    UpdateAddButtons();
    m_filling = false;
    FinishShowCard();
}

void TBdoKeoFrame::ShowActivityFlags()
{
    const TKeo *card = Card.get();
    const TBdoKeo *bdo = Linked() ? card->bdo_keo.get() : nullptr;
    FProduce->setChecked(bdo ? bdo->produce : card && card->produce);
    FCollect->setChecked(bdo ? bdo->collect : card && card->collect);
    FRecycle->setChecked(bdo ? bdo->recycle : card && card->recycle);
    FDispose->setChecked(bdo ? bdo->dispose : card && card->dispose);
}

// ---------------------------------------------------------------- save

bool TBdoKeoFrame::HasChanges()
{
    if (!Card || m_filling)
        return false;
    if (Linked()) {
        const TBdoKeo &bdo = *Card->bdo_keo;
        return CardFieldsDiffer(&bdo, {bdo.produce, bdo.collect, bdo.recycle, bdo.dispose}, bdo.mass) ||
               FKpoPriority->isChecked() != bdo.kpo_priority;
    }
    const TKeo &card = *Card;
    return CardFieldsDiffer(nullptr, {card.produce, card.collect, card.recycle, card.dispose}, card.initial_mass);
}

bool TBdoKeoFrame::ValidateInput()
{
    return ValidateCard(
        QStringLiteral("Karty w BDO można zakładać tylko w bieżącym roku.<br>BDO nie pozwala na "
                       "zakładanie kart na poprzednie lub przyszłe lata.<br>Można zapisać KEO lokalnie"),
        [this] {
            return !FIsEx->isChecked() || !FExDescription->text().trimmed().isEmpty() ||
                   Refuse(FExDescription, QStringLiteral("Należy wprowadzić rodzaj kodu ex"));
        });
}

void TBdoKeoFrame::SaveBean()
{
    NumberWhenEmpty();
    if (Linked()) {
        if (!SaveLinkedCard<TBdoKeo>(
                Card->bdo_keo,
                [this](TBdoKeo &edited) {
                    edited.produce = FProduce->isChecked();
                    edited.collect = FCollect->isChecked();
                    edited.recycle = FRecycle->isChecked();
                    edited.dispose = FDispose->isChecked();
                    edited.kpo_priority = FKpoPriority->isChecked();
                },
                [](const TBdoKeoPtr &edited) { return BdoApiKeoBFInstance().UpdateKeoInBdo(edited); },
                QStringLiteral("Wystąpił błąd podczas aktualizacji KEO w BDO")))
            return;
    } else {
        StoreOwnCard(
            [this](TKeo &card) {
                card.produce = FProduce->isChecked();
                card.collect = FCollect->isChecked();
                card.recycle = FRecycle->isChecked();
                card.dispose = FDispose->isChecked();
            },
            clkKeoCards, [this] { return BdoApiKeoBFInstance().CreateKeoInBdo(Card); },
            QStringLiteral("Wystąpił błąd podczas tworzenia KEO w BDO"));
    }
    const bool linked = Linked();
    ShowLinkState(linked ? Card->bdo_keo->number.text() : Card->number.text());
    MoveToPreviousPeriodMenu->setVisible(linked && Card->bdo_keo->is_ex);
    LayoutHeaderButtons();
    RefreshStocks();
}

// ---------------------------------------------------------------- card actions

void TBdoKeoFrame::UpdateBasicKeoDataClick()
{
    if (!Linked()) {
        MainServices().ShowInfo(kNotLinkedMessage);
        return;
    }
    const TActionResult result = BdoApiKeoBFInstance().RefreshKeoFromBdo(Card->bdo_keo);
    if (!result.Success) {
        if (!result.Message.isEmpty())
            MainServices().ShowInfo(result.Message);
        return;
    }
    const double initialMass = Card->initial_mass;
    const TWasteCodePtr code = Card->wastecode;
    Card->initial_mass = Card->bdo_keo->mass;
    if (Card->bdo_keo->wastecode)
        Card->wastecode = Card->bdo_keo->wastecode;
    try {
        ServiceInstance<TKeoBF>()->StoreKeo(Card);
    } catch (...) {
        Card->initial_mass = initialMass;
        Card->wastecode = code;
        throw;
    }
    m_filling = true;
    ShowActivityFlags();
    ShowWasteCode();
    FInitialMass->blockSignals(true);
    FInitialMass->setValue(Card->initial_mass);
    FInitialMass->blockSignals(false);
    m_filling = false;
    Modified = false;
    SetSaveButtonStyle(1);
    RefreshStocks();
}

void TBdoKeoFrame::MoveToPreviousPeriodClick()
{
    if (!Linked())
        return;
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno przenieść KEO na poprzedni rok?")) != mrYes)
        return;
    const int year = YearOf(Card->period) - 1;
    TPeriodPtr previous;
    for (const TPeriodPtr &period : CachedPeriodList())
        if (PeriodYear(*period) == year)
            previous = period;
    // A card needs a period to be kept in.
    if (!previous) {
        MainServices().ShowInfo(QStringLiteral("Nie przeniesiono KEO: w programie brak okresu %1.").arg(year));
        return;
    }
    const TPeriodPtr period = Card->period;
    const TPeriodPtr bdoPeriod = Card->bdo_keo->period;
    Card->period = previous;
    Card->bdo_keo->period = previous;
    try {
        RunInWriteTransaction([&] {
            KeoDBInstance()->MoveKeoToPeriod(*Card);
            TBdoKeoDB().MoveBdoKeoToPeriod(*Card->bdo_keo);
        });
    } catch (...) {
        Card->period = period;
        Card->bdo_keo->period = bdoPeriod;
        throw;
    }
    // Another year's card: the period's list no longer holds it.
    std::erase(CachedList<TKeo>(clkKeoCards), Card);
    MainServices().ShowToast(kSavedMessage);
}

void TBdoKeoFrame::RefreshBdoKpoBtnClick()
{
    if (Card)
        OpenKeoEntryDownload({Card}, [this] { ReloadEntries(); });
}

void TBdoKeoFrame::VerifyBtnClick()
{
    if (Card)
        VerifyKeoCardOnScreen(Card);
}

void TBdoKeoFrame::PrintKeoButton2Click()
{
    if (!Card)
        return;
    if (!Linked()) {
        MainServices().ShowInfo(kNotLinkedMessage);
        return;
    }
    const QString folder = ChooseBdoDocumentFolder(QStringLiteral("Wybierz katalog"));
    // Cancelled: nothing is downloaded, and never into a folder not chosen.
    if (folder.isEmpty())
        return;
    const QString token = BdoAuthBFInstance().GetContextToken();
    if (token.isEmpty())
        return;
    // A failure was told with its reason by the download.
    if (TBdoRestDocumentService().SaveKeoPrintoutPdf(Card->bdo_id, Card->EffectiveNumber(), token))
        MainServices().ShowInfo(QStringLiteral("Dokumenty zostały zapisane w podanej lokalizacji"));
}

void TBdoKeoFrame::PrintLocalBtnClick()
{
    if (!Card)
        return;
    OpenOneKeoCardPrint(Card);
}

void TBdoKeoFrame::KeoBackButtonClick()
{
    // The leave question of a modified card (a new one is) comes first.
    if (IsModified())
        MainServices().SwitchMainPanel(fnBdoKeoListFrame);
    else
        MainServices().OpenMainPanel(fnBdoKeoListFrame);
}
