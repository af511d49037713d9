// The BDO KEOK card: its data with the commune, the save locally or in BDO
// and the card actions.
#include "BdoKeokUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BdoKeoVerifyUnit.h"
#include "BdoRestDocumentServiceUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "KeoBFUnit.h"
#include "MainServicesUnit.h"
#include "SynchronizeElementsWithBdoUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// The order collect, recycle, dispose, community is shared with ActivityCaptions and OwnFlags in
// KeokCardLayout and with the ActivityBoxes indexes in the constructor. Reordering one without the
// others would tie a check box to the wrong flag.
const std::array<bool TBdoKeok::*, 4> kBdoKeokFlags{&TBdoKeok::collect, &TBdoKeok::recycle, &TBdoKeok::dispose,
                                                    &TBdoKeok::community};

TBdoCardFrame::TCardLayout KeokCardLayout()
{
    TBdoCardFrame::TCardLayout layout;
    layout.ActivityCaptions = {QStringLiteral("Zb"), QStringLiteral("Od"), QStringLiteral("Un"), QStringLiteral("Ok")};
    layout.StockCaption = QStringLiteral("Stan KEOK\n[Mg]");
    layout.NumberColumn = kkcNumber;
    layout.SelectionColumn = kkcSelected;
    layout.IndexColumn = kkcIndex;
    layout.TickShownOnly = true;
    // "Instalacja", "Kontrahent" and "ZSEIE" at each width level.
    layout.FirstWidthColumn = kkcPlant;
    // Each row gives the widths of three neighbouring columns starting at kkcPlant, so kkcPlant,
    // kkcContrahent and kkcZseie must stay together in the enum. The middle level, for example,
    // gives "Instalacja" 75 and the other two 0.
    layout.WidthLevels = {{0, 0, 0}, {75, 0, 0}, {75, 80, 60}};
    layout.OwnFlags = {&TKeo::collect, &TKeo::recycle, &TKeo::dispose, &TKeo::community};
    layout.ListKind = clkCommunalKeoCards2;
    layout.ListFrame = fnBdoKeokListFrame;
    layout.Verify = VerifyKeokCardOnScreen;
    layout.SavePrintout = &TBdoRestDocumentService::SaveKeokPrintoutPdf;
    layout.RemoveEntry = [](const TNewKeoElementPtr &entry) { return BdoApiKeokBFInstance().RemoveEntry(entry); };
    return layout;
}

QString CommuneName(const TKeo &card)
{
    return card.commune ? card.commune->GetDisplayName() : QString();
}

} // namespace

TKeoPtr &CurrentBdoKeokCard()
{
    // One pointer lives for the whole run and is null until someone assigns it. Callers get a
    // reference, so an assignment such as the one in AddCardForChosenCode changes the card for
    // every reader.
    static TKeoPtr card;
    return card;
}

TBdoKeokFrame::TBdoKeokFrame(QWidget *parent) : TBdoCardFrame(KeokCardLayout(), parent)
{
    FCollect = ActivityBoxes[0];
    FRecycle = ActivityBoxes[1];
    FDispose = ActivityBoxes[2];
    FCommunity = ActivityBoxes[3];
    // The commune stands between the number and the waste code's name.
    LCommune = PanelLabel(QStringLiteral("Gmina"), KeoDataPanel, 275, 46);
    FCommune = new QComboBox(KeoDataPanel);
    FCommune->setObjectName(QStringLiteral("FCommune"));
    FCommune->setGeometry(320, 42, 200, 26);
    // The activated signal comes only from a choice by the user. ShowCard can therefore fill the
    // combo and reset its index without setting off CheckModified.
    connect(FCommune, &QComboBox::activated, this, [this] { CheckModified(); });
    // The label takes the same spot as the combo, and ShowCard and SaveBean show just one of them,
    // depending on whether the card is stored.
    FCommuneName = PanelLabel(QString(), KeoDataPanel, 320, 46);
    FCommuneName->setObjectName(QStringLiteral("FCommuneName"));
    FCommuneName->resize(200, 20);
    // The combo ends at 320 + 200 = 520, so the code description is moved to start at 535.
    LCodeDescription->move(535, 46);
    FCodeDescription->move(630, 46);
    DownloadFromBdoMenu = MenuItem(SyncMenu, QStringLiteral("Pobierz z BDO"), [this] { DownloadFromBdoClick(); });
    UpdateBasicDataMenu =
        MenuItem(SyncMenu, QStringLiteral("Aktualizuj dane podstawowe"), [this] { UpdateBasicDataClick(); });
    PrintKeoButton2->setText(QStringLiteral("Drukuj..."));
    BuildColumns();
    BuildFooterButtons();
}

TBdoKeokFrame::~TBdoKeokFrame() = default;

// The card is taken from CurrentBdoKeokCard before ShowCard runs, because ShowCard and everything
// it calls read the Card member.
void TBdoKeokFrame::ResetFrame()
{
    TBeanEditFrame::ResetFrame();
    // The editors choose among the department's KEO cards too.
    ReloadCachedList(clkKeoCards);
    ResetCard(CurrentBdoKeokCard());
    ShowCard();
    FinishReset();
}

bool TBdoKeokFrame::Linked() const
{
    // Both the flag and the record are required, so code that runs after a true result may
    // dereference Card->bdo_keok.
    return Card && Card->bdo_synchronized && Card->bdo_keok;
}

void TBdoKeokFrame::ShowCard()
{
    // While this flag is set HasChanges answers false, which keeps the half-filled fields from
    // looking like edits. It is cleared before FinishShowCard, so from there on the comparison
    // works again.
    m_filling = true;
    const TBdoKeok *bdo = Linked() ? Card->bdo_keok.get() : nullptr;
    ShowCardFields(bdo);
    // The commune can be chosen only until the card is first stored; later it is shown as plain
    // text.
    const bool stored = Card && Card->Id != 0;
    FCommune->setVisible(!stored);
    FCommuneName->setVisible(stored);
    if (!stored) {
        ReloadCachedList(clkCommuneInfos);
        PopulateCommuneInfoCombo(FCommune, false, {});
        // Nothing is preselected on a new card. HasChanges reads an index of 0 or more as an edit,
        // and ValidateInput insists on a deliberate choice.
        FCommune->setCurrentIndex(-1);
    }
    FCommuneName->setText(Card ? CommuneName(*Card) : QString());
    PlaceFromLeft(
        {AddExemptCollectedBtn, KeoElementProcessingButton, KeoElementDepMoveOutCollectButton, AddGivenKpokIssuedBtn});
    m_filling = false;
    FinishShowCard();
    SaveBeanBtn->setText(Linked() ? QStringLiteral("Zapisz w BDO") : QStringLiteral("Zapisz"));
}

std::array<bool, 4> TBdoKeokFrame::BdoActivities() const
{
    // Dereferences the record without a check, so call it only when Linked() is true, as
    // HasChanges does.
    return FlagsOf(*Card->bdo_keok, kBdoKeokFlags);
}

// ---------------------------------------------------------------- save

bool TBdoKeokFrame::HasChanges()
{
    if (!Card || m_filling)
        return false;
    const TKeo &card = *Card;
    // A linked card is compared with the flags held in its BDO record, an unlinked one with its
    // own flags. On a card not stored yet, picking a commune alone already counts as a change.
    if (Linked()) {
        // The opening stock is the card's own.
        return CardFieldsDiffer(card.bdo_keok.get(), BdoActivities(), card.initial_mass);
    }
    return CardFieldsDiffer(nullptr, OwnActivities(), card.initial_mass) ||
           (card.Id == 0 && FCommune->currentIndex() >= 0);
}

bool TBdoKeokFrame::ValidateInput()
{
    return ValidateCard(
        QStringLiteral("Karty w BDO można zakładać tylko w bieżącym roku.<br>BDO nie pozwala na zakładanie kart na "
                       "poprzednie lub przyszłe lata.<br>Można zapisać KEO lokalnie"),
        [this] {
            // The commune of a stored card can no longer change, so the commune checks apply to
            // new cards only.
            if (Card->Id != 0)
                return true;
            const TCommuneInfoPtr info = ComboBean(FCommune, CachedList<TCommuneInfo>(clkCommuneInfos));
            if (!info || !info->commune)
                return Refuse(FCommune, QStringLiteral("Należy wybrać gminę"));
            // With MultiKeo on, several cards may share a commune and waste code. Otherwise the
            // cached card list is searched by both Ids, leaving out the card being edited: a
            // second card for the same code is refused in the same commune but accepted in
            // another.
            if (Settings().MultiKeo)
                return true;
            // One card of a waste code for each commune.
            for (const TKeoPtr &other : CachedList<TKeo>(clkCommunalKeoCards2))
                if (other != Card && IdOf(other->commune) == info->commune->Id &&
                    IdOf(other->wastecode) == IdOf(Card->wastecode))
                    return Refuse(FCommune, QStringLiteral("Dla gminy ") + info->commune->GetDisplayName() +
                                                QStringLiteral(" istnieje już karta dla kodu: ") +
                                                (Card->wastecode ? Card->wastecode->code.text() : QString()));
            return true;
        });
}

// Expects ValidateInput to have passed. A linked card is edited and sent to BDO as its BDO record,
// while an unlinked one goes through StoreOwnCard, which is also given the call that creates it in
// BDO. The header is then redrawn from the card's new state.
void TBdoKeokFrame::SaveBean()
{
    NumberWhenEmpty();
    // The commune is set before StoreOwnCard, since the creating call receives this same Card and
    // needs the commune on it.
    if (Card->Id == 0) {
        const TCommuneInfoPtr info = ComboBean(FCommune, CachedList<TCommuneInfo>(clkCommuneInfos));
        Card->commune_info = info;
        Card->commune = info ? info->commune : nullptr;
    }
    if (Linked()) {
        // A failed update ends the save here, so the header and stocks are not refreshed as if it
        // had worked.
        if (!SaveLinkedCard<TBdoKeok>(
                Card->bdo_keok, [this](TBdoKeok &edited) { CheckedTo(edited, kBdoKeokFlags); },
                [](const TBdoKeokPtr &edited) { return BdoApiKeokBFInstance().UpdateKeokInBdo(edited); },
                QStringLiteral("Wystąpił błąd podczas aktualizacji KEOK w BDO")))
            return;
    } else {
        StoreOwnCard([this] { return BdoApiKeokBFInstance().CreateKeokInBdo(Card); },
                     QStringLiteral("Wystąpił błąd podczas tworzenia KEOK w BDO"));
    }
    // Id and link are read again because storing may have changed both: a new card now has an Id,
    // so the combo gives way to the label, and a card created in BDO shows its BDO number.
    const bool stored = Card->Id != 0;
    FCommune->setVisible(!stored);
    FCommuneName->setVisible(stored);
    FCommuneName->setText(CommuneName(*Card));
    ShowLinkState(Linked() ? Card->bdo_keok->number.text() : Card->number.text());
    LayoutHeaderButtons();
    RefreshStocks();
}

// ---------------------------------------------------------------- card actions

void TBdoKeokFrame::UpdateBasicDataClick()
{
    // The first function refreshes the BDO record, the second copies its values onto the program's
    // own card. The waste code and commune are replaced only when the record has them, so a
    // missing one never wipes the card's value.
    const bool done = UpdateHeaderFromBdo([this] { return BdoApiKeokBFInstance().RefreshKeokFromBdo(Card->bdo_keok); },
                                          [](TKeo &card) {
                                              const TBdoKeok &bdo = *card.bdo_keok;
                                              card.initial_mass = bdo.mass;
                                              if (bdo.wastecode)
                                                  card.wastecode = bdo.wastecode;
                                              if (bdo.commune) {
                                                  // A commune the department does not serve yet gets its setting.
                                                  card.commune = bdo.commune;
                                                  // commune_info is set together with commune because
                                                  // the list shows the commune's name only when both
                                                  // are present.
                                                  card.commune_info =
                                                      ServiceInstance<TKeoBF>()->KeokCommuneInfo(bdo.commune);
                                              }
                                          });
    if (done)
        FCommuneName->setText(CommuneName(*Card));
}

void TBdoKeokFrame::DownloadFromBdoClick()
{
    // The reload is passed as a callback so that the grid reads the entries after the download and
    // not when its window is merely opened.
    if (Card)
        OpenKeokEntryDownload({Card}, [this] { ReloadEntries(); });
}
