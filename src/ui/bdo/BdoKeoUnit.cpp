// The BDO KEO card: its data, the save locally or in BDO, the card actions
// and the frame's sizes.
#include "BdoKeoUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BaseBdoKeoElementUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoKeoDBUnit.h"
#include "BdoKeoVerifyUnit.h"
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
#include "ProgramUtils.h"
#include "SlowdownProbe.h"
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

// A missing period gives year 0, so callers need no null check of their own.
int YearOf(const TPeriodPtr &period)
{
    return period ? PeriodYear(*period) : 0;
}

// Widths of the columns 11 to 16 at each width level.
const std::array<bool TBdoKeo::*, 4> kBdoKeoFlags{&TBdoKeo::produce, &TBdoKeo::collect, &TBdoKeo::recycle,
                                                  &TBdoKeo::dispose};

// The activity order produce, collect, recycle, dispose is shared by the captions, OwnFlags,
// kBdoKeoFlags and the box pointers taken in the constructor. They are matched by position only,
// so a change in one must be made in all of them, or a tick would be stored under another
// activity.
TBdoCardFrame::TCardLayout KeoCardLayout()
{
    TBdoCardFrame::TCardLayout layout;
    layout.ActivityCaptions = {QStringLiteral("W"), QStringLiteral("Zb"), QStringLiteral("Od"), QStringLiteral("Un")};
    layout.StockCaption = QStringLiteral("Stan KEO\n[Mg]");
    layout.NumberColumn = bkcNumber;
    layout.SelectionColumn = bkcSelected;
    layout.IndexColumn = bkcIndex;
    layout.FirstWidthColumn = bkcPlant;
    // Each level holds six widths counted from bkcPlant. The third gives 110 to plant, plant in
    // BDO and commune, 60 to bkcZseie and 0 to the created and modified columns; the fourth gives
    // 120 to those last two and 0 to the rest.
    layout.WidthLevels = {
        {0, 0, 0, 0, 0, 0}, {110, 110, 0, 0, 0, 0}, {110, 110, 110, 60, 0, 0}, {0, 0, 0, 0, 120, 120}};
    layout.OwnFlags = {&TKeo::produce, &TKeo::collect, &TKeo::recycle, &TKeo::dispose};
    layout.ListKind = clkKeoCards;
    layout.ListFrame = fnBdoKeoListFrame;
    layout.Verify = VerifyKeoCardOnScreen;
    layout.SavePrintout = &TBdoRestDocumentService::SaveKeoPrintoutPdf;
    layout.RemoveEntry = [](const TNewKeoElementPtr &entry) { return BdoApiKeoBFInstance().RemoveEntry(entry); };
    // Moves in and metal receipts are removed where they were made.
    layout.EntriesRemovedElsewhere = {6, 15};
    return layout;
}

} // namespace

// Returned by reference so that the opener can assign the card before the panel is reset; it is
// null until then. ResetFrame takes its card from here.
TKeoPtr &CurrentBdoKeoCard()
{
    static TKeoPtr card;
    return card;
}

TBdoKeoFrame::TBdoKeoFrame(QWidget *parent) : TBdoCardFrame(KeoCardLayout(), parent)
{
    // These are second names for boxes the base class has already built, not new widgets.
    FProduce = ActivityBoxes[0];
    FCollect = ActivityBoxes[1];
    FRecycle = ActivityBoxes[2];
    FDispose = ActivityBoxes[3];
    FKpoPriority = new QCheckBox(QStringLiteral("Priorytet KPO"), DataSubPanel);
    FKpoPriority->setObjectName(QStringLiteral("FKpoPriority"));
    FKpoPriority->setGeometry(10, 40, 200, 24);
    // The clicked signal comes from the user only. The setChecked call in ShowCard does not emit
    // it, so filling the form does not start a change check here.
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

// The card is set before ShowCard reads it, and FinishReset runs on the filled form. The
// visibility of the priority box follows the setting at each reset; while hidden it still holds
// the card's stored value, so it does not count as a change.
void TBdoKeoFrame::ResetFrame()
{
    SLOWDOWN_PROBE("TBdoKeoFrame::ResetFrame");
    TBeanEditFrame::ResetFrame();
    FKpoPriority->setVisible(Settings().KpoPriority);
    ResetCard(CurrentBdoKeoCard());
    ShowCard();
    FinishReset();
}

// Both the flag and the BDO object are required, because the callers dereference bdo_keo straight
// after this test.
bool TBdoKeoFrame::Linked() const
{
    return Card && Card->bdo_synchronized && Card->bdo_keo;
}

// While m_filling is set HasChanges answers false, so a half-filled form is not taken for an
// edited one. The flag is cleared before FinishShowCard. Moving to the previous year is offered
// only for a linked card with an ex code.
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

// Needs a card with its BDO object present; neither is checked here.
std::array<bool, 4> TBdoKeoFrame::BdoActivities() const
{
    return FlagsOf(*Card->bdo_keo, kBdoKeoFlags);
}

// ---------------------------------------------------------------- save

bool TBdoKeoFrame::HasChanges()
{
    if (!Card || m_filling)
        return false;
    if (Linked()) {
        const TBdoKeo &bdo = *Card->bdo_keo;
        // A linked card is compared with its BDO copy, an unlinked one with its own flags and
        // opening mass. The priority exists on the BDO copy alone, so only this branch compares
        // it.
        return CardFieldsDiffer(&bdo, BdoActivities(), bdo.mass) || FKpoPriority->isChecked() != bdo.kpo_priority;
    }
    return CardFieldsDiffer(nullptr, OwnActivities(), Card->initial_mass);
}

bool TBdoKeoFrame::ValidateInput()
{
    return ValidateCard(
        QStringLiteral("Karty w BDO można zakładać tylko w bieżącym roku.<br>BDO nie pozwala na "
                       "zakładanie kart na poprzednie lub przyszłe lata.<br>Można zapisać KEO lokalnie"),
        [this] {
            // The description is trimmed first: with the ex box ticked, a text of spaces alone is
            // refused just like an empty one.
            return !FIsEx->isChecked() || !FExDescription->text().trimmed().isEmpty() ||
                   Refuse(FExDescription, QStringLiteral("Należy wprowadzić rodzaj kodu ex"));
        });
}

// The number is filled in before either way of saving. When the update of a linked card fails, the
// method returns early and the header and stocks stay as they were.
void TBdoKeoFrame::SaveBean()
{
    NumberWhenEmpty();
    if (Linked()) {
        if (!SaveLinkedCard<TBdoKeo>(
                Card->bdo_keo,
                [this](TBdoKeo &edited) {
                    CheckedTo(edited, kBdoKeoFlags);
                    edited.kpo_priority = FKpoPriority->isChecked();
                },
                [](const TBdoKeoPtr &edited) { return BdoApiKeoBFInstance().UpdateKeoInBdo(edited); },
                QStringLiteral("Wystąpił błąd podczas aktualizacji KEO w BDO")))
            return;
    } else {
        StoreOwnCard([this] { return BdoApiKeoBFInstance().CreateKeoInBdo(Card); },
                     QStringLiteral("Wystąpił błąd podczas tworzenia KEO w BDO"));
    }
    // Asked again after the save, since creating the card in BDO can turn an unlinked card into a
    // linked one, and the number shown then comes from the BDO copy.
    const bool linked = Linked();
    ShowLinkState(linked ? Card->bdo_keo->number.text() : Card->number.text());
    MoveToPreviousPeriodMenu->setVisible(linked && Card->bdo_keo->is_ex);
    LayoutHeaderButtons();
    RefreshStocks();
}

// ---------------------------------------------------------------- card actions

void TBdoKeoFrame::UpdateBasicKeoDataClick()
{
    UpdateHeaderFromBdo([this] { return BdoApiKeoBFInstance().RefreshKeoFromBdo(Card->bdo_keo); },
                        [](TKeo &card) {
                            // The opening mass is taken over as it is, but the waste code only
                            // when the BDO copy has one, so that a missing code does not clear the
                            // card's own.
                            card.initial_mass = card.bdo_keo->mass;
                            if (card.bdo_keo->wastecode)
                                card.wastecode = card.bdo_keo->wastecode;
                        });
}

void TBdoKeoFrame::MoveToPreviousPeriodClick()
{
    if (!Linked())
        return;
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno przenieść KEO na poprzedni rok?")) != mrYes)
        return;
    // A card of 2025 looks for a period of 2024. If several cached periods fall in that year, the
    // last one in the list is used.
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
    // Both old periods are kept because the objects are changed before the database writes, which
    // take the new period from them. If a write throws, the two are put back and the exception
    // goes on, so the card stays in the list and no toast appears.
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
    // The download takes a list of cards, here just this one, and gets the reload of the entries
    // as its callback.
    if (Card)
        OpenKeoEntryDownload({Card}, [this] { ReloadEntries(); });
}
