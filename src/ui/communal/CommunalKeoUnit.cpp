/*
 * The editor of one communal card and its entries, built on the general card frame. The card comes
 * from the slot behind EditedCommunalKeoCard. A card with Id 0 is new: its commune is picked in a
 * combo, it counts as changed until stored, and afterwards the commune is shown as plain text. The
 * card's year, kind and waste code decide which entry buttons and filters appear. A button click
 * fills in a new entry, and the entry's type, usually by itself, decides which editor panel opens.
 */
#include "CommunalKeoUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BaseKeoElementUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KeoBFUnit.h"
#include "KeoGridExport.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The type-filter items of a communal card, with the kind each selects; the
// ninth follows the ZSEiE move's button, the tenth its own rule.
struct TCommunalFilterItem
{
    const char *Caption;
    int Kind;
    TCommunalEntryButton Button;
};
// A row's position is also its position in the base's filter menu. The last row has cebCount, one
// past the real buttons, to say that no button stands for it.
const TCommunalFilterItem kCommunalFilterItems[] = {
    {"Odbiór", 10, cebCommunity},
    {"Przyjęcie", 9, cebReceived},
    {"Przyjęcie ZSEiE", 12, cebReceivedZseie},
    {"Przetwarzanie", 16, cebProcessing},
    {"Przekazanie", 7, cebKpo},
    {"Przekazanie osobie fizycznej", 8, cebKpoOrg},
    {"Przekazanie ZSEiE", 13, cebKpoZseie},
    {"Przesunięcie", 19, cebDepMoveProcessing},
    {"Przesunięcie ZSEiE z oddziału", 14, cebDepMoveZseie},
    {"Przesunięcie ZSEiE do oddziału", 15, cebCount},
};
constexpr int kCommunalFilterCount = int(std::size(kCommunalFilterItems));

int CommunalCardYear(const TKeo *card)
{
    // The card's own period goes before the one the program works in, so a card of an older year
    // keeps that year's buttons and editors. With neither period the year is 0.
    if (card && card->period)
        return PeriodYear(*card->period);
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

} // namespace

TKeoPtr &EditedCommunalKeoCard()
{
    // One slot serves the whole program. It shares ownership, so the last card stays alive until
    // another takes its place.
    static TKeoPtr card;
    return card;
}

TCommunalKeoFrame::TCommunalKeoFrame(QWidget *parent) : TKeoFrame(parent)
{
    LCommune = new QLabel(QStringLiteral("Gmina"), CardPanel);
    SetTag(LCommune, 1);
    LCommune->adjustSize();
    FCommune = new QComboBox(CardPanel);
    FCommune->setObjectName(QStringLiteral("FCommune"));
    FCommune->resize(250, 26);
    connect(FCommune, &QComboBox::currentIndexChanged, this, [this] { CheckModified(); });
    FCommuneL = new QLabel(CardPanel);
    FCommuneL->setObjectName(QStringLiteral("FCommuneL"));
    SetTag(FCommuneL, 1);
    FCommuneL->resize(250, 26);
    FPszok = new QCheckBox(QStringLiteral("PSZOK"), CardPanel);
    FPszok->setEnabled(false);
    FPszok->resize(80, 22);
    LCommuneBilansCaption = new QLabel(QStringLiteral("Bilans gminy:"), FilterPanel);
    SetTag(LCommuneBilansCaption, 1);
    LCommuneBilansCaption->adjustSize();
    CommuneBilans = new QLabel(FilterPanel);
    CommuneBilans->setObjectName(QStringLiteral("CommuneBilans"));
    CommuneBilans->setFont(LKeoBilans->font());
    CommuneBilans->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CommuneBilans->resize(120, 26);

    // The communal buttons stand where the KEO card's do, which stay hidden.
    for (int button = 0; button < cebCount; ++button) {
        auto *b = new QPushButton(EntryButtonsGroup);
        SetTag(b, 1);
        b->setGeometry(8, 22, 80, 30);
        b->hide();
        // Each button needs its own copy of the value; a lambda that referred to the loop variable
        // would not keep the number of its button.
        const auto which = TCommunalEntryButton(button);
        connect(b, &QPushButton::clicked, this,
                [this, which] { RunButtonHandler([this, which] { CommunalButtonClick(which); }); });
        // The index equals the enum value, which UpdateEntryButtons relies on to find the button
        // of an offer.
        CommunalButtons[std::size_t(button)] = b;
    }
    for (int item = 0; item < int(TypeFilterItems.size()); ++item) {
        QAction *action = TypeFilterItems[std::size_t(item)];
        // The base's menu is reused: its first ten items get communal captions and kinds, and any
        // further ones are hidden and select nothing.
        if (item < kCommunalFilterCount) {
            action->setText(QString::fromUtf8(kCommunalFilterItems[item].Caption));
            TypeFilterKinds[std::size_t(item)] = {kCommunalFilterItems[item].Kind};
        } else {
            action->setVisible(false);
            TypeFilterKinds[std::size_t(item)] = {};
        }
    }
}

TKeoPtr TCommunalKeoFrame::CardToShow() const
{
    return EditedCommunalKeoCard();
}

int TCommunalKeoFrame::CardListKind() const
{
    return IsPszokCard() ? clkCommunalKeoCards1 : clkCommunalKeoCards0;
}

bool TCommunalKeoFrame::IsPszokCard() const
{
    return Card && Card->communal_keo_type == 1;
}

void TCommunalKeoFrame::ResetFrame()
{
    // The combo of a new card lists the department's commune settings.
    ReloadCachedList(clkCommuneInfos);
    TKeoFrame::ResetFrame();
    ShowCommune();
    // HasChanges also answers true for an Id of 0, so the flag set here and the later checks
    // agree.
    if (Card && Card->Id == 0) {
        Modified = true;
        SetSaveButtonStyle(2);
    }
}

void TCommunalKeoFrame::ShowCommune()
{
    const bool stored = Card && Card->Id != 0;
    // Clearing and filling the combo would fire currentIndexChanged and so CheckModified, although
    // the user has changed nothing.
    FCommune->blockSignals(true);
    FCommune->clear();
    if (!stored)
        PopulateCommuneInfoCombo(FCommune, false, {});
    // No commune is preselected, even if only one is offered; ValidateInput then insists that the
    // user picks one.
    FCommune->setCurrentIndex(-1);
    FCommune->blockSignals(false);
    FCommune->setVisible(!stored);
    FCommuneL->setVisible(stored);
    FCommuneL->setText(stored && Card->commune ? Card->commune->GetDisplayName() : QString());
    FPszok->setChecked(IsPszokCard());
}

void TCommunalKeoFrame::AdjustWidth()
{
    // The base goes first, because the positions below are taken from controls it places.
    TKeoFrame::AdjustWidth();
    const int left = LActivity->x();
    KeoWasteDescription->resize(left - 10 - KeoWasteDescription->x(), KeoWasteDescription->height());
    // The text is shortened from the full one in the tooltip, not from what the label shows, so it
    // can grow back when the frame gets wider.
    if (Card)
        KeoWasteDescription->setText(KeoWasteDescription->fontMetrics().elidedText(
            KeoWasteDescription->toolTip(), Qt::ElideRight, KeoWasteDescription->width()));
    LCommune->move(left, 80);
    // The commune gives up width so that "PSZOK" ends before "Zapisz".
    FPszok->resize(FPszok->sizeHint().width(), FPszok->height());
    // The width is what remains before "Zapisz", at most 250. With `left` 400, the save button at
    // 700 and a check box 70 wide, it is 700 - 10 - 70 - 8 - 460 = 152; the box then starts at 620
    // and ends at 690, ten pixels short of the button.
    const int communeWidth = std::min(250, SaveBeanBtn->x() - 10 - FPszok->width() - 8 - (left + 60));
    FCommune->setGeometry(left + 60, 76, communeWidth, 26);
    FCommuneL->setGeometry(left + 60, 76, communeWidth, 26);
    FPszok->move(FCommune->x() + FCommune->width() + 8, 78);
    const int row = LKeoBilans->y();
    CommuneBilans->move(LKeoBilansCaption->x() - CommuneBilans->width() - 10, row);
    LCommuneBilansCaption->move(CommuneBilans->x() - LCommuneBilansCaption->width() + 10, row + 5);
    // The buttons wrap at the position of EditKeoElementBtn, so they are arranged after the base's
    // width pass.
    ArrangeCommunalButtons();
}

void TCommunalKeoFrame::AdjustHeight()
{
    TKeoFrame::AdjustHeight();
    if (ButtonRowsExtra == 0)
        return;
    // The base placed everything below a taller button box: the grid is shortened instead.
    KeoElementListGrid->resize(KeoElementListGrid->width(), KeoElementListGrid->height() - ButtonRowsExtra);
    // These move up by exactly what the grid lost, 36 px for one extra row of buttons. The shift
    // is relative, so it relies on the base call above setting the positions anew each time.
    for (QWidget *below :
         std::initializer_list<QWidget *>{FilterPanel, EntryButtonsGroup, PrintKeoButton2, ExportButton, KeoBackButton})
        below->move(below->x(), below->y() - ButtonRowsExtra);
}

void TCommunalKeoFrame::ArrangeCommunalButtons()
{
    constexpr int kFirstTop = 22;
    constexpr int kRowStep = 36;
    const int limit = EditKeoElementBtn->x() - 10;
    int left = 8;
    int top = kFirstTop;
    for (QPushButton *b : CommunalButtons) {
        // isHidden tells whether the button itself was hidden. isVisible would also be false while
        // the frame is not on screen, and then no button would be placed.
        if (b->isHidden())
            continue;
        // The first button of a row stays there even if it is too wide, as a new row would not
        // help it. With a limit of 400 and widths 150, 130 and 140, the buttons start at 8 and
        // 168; the third would end at 448, so it goes to 8 in the next row, with `top` 58 and 36
        // px extra.
        if (left > 8 && left + b->width() > limit) {
            left = 8;
            top += kRowStep;
        }
        b->move(left, top);
        left += b->width() + 10;
    }
    const int extra = top - kFirstTop;
    if (extra == ButtonRowsExtra)
        return;
    // AdjustHeight reads this value, so it is stored before the call. The early return above
    // avoids a new layout when the number of rows is unchanged.
    ButtonRowsExtra = extra;
    EntryButtonsGroup->resize(EntryButtonsGroup->width(), 62 + extra);
    // The height follows at once when the buttons change after the frame was placed.
    AdjustHeight();
}

// ---------------------------------------------------------------- save

bool TCommunalKeoFrame::HasChanges()
{
    // A new card is a change until it is stored.
    return Card && (Card->Id == 0 || TKeoFrame::HasChanges());
}

bool TCommunalKeoFrame::ValidateInput()
{
    if (!TKeoFrame::ValidateInput())
        return false;
    // A stored card shows its commune as text and cannot change it here, so the checks below
    // concern new cards only.
    if (Card->Id != 0)
        return true;
    const TCommuneInfoPtr info = ComboBean(FCommune, CachedList<TCommuneInfo>(clkCommuneInfos));
    if (!info || !info->commune) {
        MarkError(FCommune);
        MainServices().ShowInfo(QStringLiteral("Należy wybrać gminę"));
        return false;
    }
    // CommuneCodeRefusal judges the card as it stands, so the chosen commune is put in for the
    // question and the former one put back whatever the answer. Validation thus leaves the commune
    // untouched; SaveBean sets it for good.
    const TCommunePtr previous = Card->commune;
    Card->commune = info->commune;
    const QString refusal = CommuneCodeRefusal(*Card, CachedList<TKeo>(CardListKind()), Settings().MultiKeo);
    Card->commune = previous;
    if (!refusal.isEmpty()) {
        MarkError(FCommune);
        MainServices().ShowInfo(refusal);
        return false;
    }
    return true;
}

void TCommunalKeoFrame::SaveBean()
{
    const bool added = Card->Id == 0;
    // These three are kept for the catch below, which puts them back when the store fails.
    const TCommunePtr commune = Card->commune;
    const TCommuneInfoPtr communeInfo = Card->commune_info;
    const int type = Card->communal_keo_type;
    Card->communal = true;
    // Type 2 is left alone. For the others the check box, disabled for the user and set from the
    // card in ShowCommune, gives the same type back: a PSZOK card stays 1.
    if (Card->communal_keo_type != 2)
        Card->communal_keo_type = FPszok->isChecked() ? 1 : 0;
    if (added) {
        const TCommuneInfoPtr info = ComboBean(FCommune, CachedList<TCommuneInfo>(clkCommuneInfos));
        Card->commune = info ? info->commune : nullptr;
        Card->commune_info = info;
    }
    try {
        TKeoFrame::SaveBean();
    } catch (...) {
        // A refused store leaves the card a new one of no commune.
        Card->commune = commune;
        Card->commune_info = communeInfo;
        Card->communal_keo_type = type;
        // The error goes on to the caller, so a failed store is not taken for a success and the
        // two refreshes below are skipped.
        throw;
    }
    // The card now has an Id, so the combo gives way to the text and the commune balance can be
    // worked out.
    ShowCommune();
    UpdateBalance();
}

void TCommunalKeoFrame::KeoBackButtonClick()
{
    if (IsModified())
        MainServices().SwitchMainPanel(fnCommunalKeoMenuFrame);
    else
        MainServices().OpenMainPanel(fnCommunalKeoMenuFrame);
}

// ---------------------------------------------------------------- entries

void TCommunalKeoFrame::UpdateEntryButtons()
{
    for (QPushButton *b : EntryButtons)
        b->hide();
    const TKeo *card = Card.get();
    const TWasteCode *code = card ? card->wastecode.get() : nullptr;
    const int year = CommunalCardYear(card);
    const bool pszok = IsPszokCard();
    const bool zseie = code && code->zseie;
    const bool listDecree = code && card->period && !code->ListDecreesForYear(*card->period).empty();
    const std::vector<TCommunalEntryOffer> offers = CommunalEntryButtons(year, pszok, zseie, listDecree);
    std::array<bool, cebCount> shown{};
    for (const TCommunalEntryOffer &offer : offers) {
        QPushButton *b = CommunalButtons[std::size_t(offer.button)];
        shown[std::size_t(offer.button)] = true;
        b->setText(offer.caption);
        // The button is as wide as its caption plus 24 px, so a text of 96 px gives 120. The
        // arranging below needs these widths, so it comes after the loop.
        b->resize(b->fontMetrics().horizontalAdvance(offer.caption) + 24, b->height());
        b->show();
    }
    // Buttons left over from a card shown earlier are hidden before the arranging, which skips
    // hidden ones and so leaves no gaps.
    for (int button = 0; button < cebCount; ++button)
        if (!shown[std::size_t(button)])
            CommunalButtons[std::size_t(button)]->hide();
    ArrangeCommunalButtons();
    for (int item = 0; item < kCommunalFilterCount; ++item) {
        const TCommunalEntryButton button = kCommunalFilterItems[item].Button;
        // The test for cebCount must come first: `shown` has exactly cebCount places, and that
        // index would lie outside it.
        TypeFilterItems[std::size_t(item)]->setVisible(
            button == cebCount ? CommunalMoveInZseieFilterShown(year, pszok, zseie) : shown[std::size_t(button)]);
    }
}

bool TCommunalKeoFrame::CanAddEntry()
{
    const QString refusal = CommunalAddEntryRefusal(Card && Card->Id != 0, IsModified());
    if (refusal.isEmpty())
        return true;
    MainServices().ShowInfo(refusal);
    return false;
}

void TCommunalKeoFrame::CommunalButtonClick(TCommunalEntryButton button)
{
    if (!Card || !CanAddEntry())
        return;
    // The table is indexed by the button's enum value, so its order must follow the enum. Both
    // last buttons give 14, so the kind alone does not tell them apart.
    static const int kinds[cebCount] = {10, 9, 12, 16, 7, 8, 13, 19, 14, 14};
    const int kind = kinds[button];
    auto entry = std::make_shared<TKeoElement>();
    entry->type = kind;
    entry->date = NewEntryDate(*Card);
    entry->keo = Card;
    switch (button) {
    case cebReceived:
        entry->purpose = -1;
        entry->kpo = NewEntryKpo(*Card, 1, 5, entry->date);
        entry->kpo->wastecode = Card->wastecode;
        entry->kpo->commune_info = Card->commune_info;
        break;
    case cebReceivedZseie:
        entry->kpo = NewEntryKpo(*Card, 1, 14, entry->date);
        entry->kpo->zseie = true;
        entry->kpo->transport_type = -1;
        entry->kpo->commune_info = Card->commune_info;
        break;
    case cebProcessing: {
        entry->part_nr = std::make_shared<TPartNr>();
        entry->part_nr->name = NextFreePartNrName();
        entry->WasteCode = Card->wastecode;
        entry->method_type = 0;
        auto detail = std::make_shared<TCommunalElement>();
        if (Card->wastecode && !Card->wastecode->LastCommunalSortedSubCode())
            detail->bio = Card->wastecode->bio;
        entry->communal_elements.push_back(detail);
        // The managed part is an element of its own with its own part number object, so naming it
        // does not rename the part number of the processing entry.
        auto managed = std::make_shared<TKeoElement>();
        managed->method_type = 0;
        managed->connected = true;
        managed->connected_type = 1;
        managed->part_nr = std::make_shared<TPartNr>();
        entry->communal_managed = managed;
        break;
    }
    case cebKpo:
    case cebKpoOrg:
        entry->kpo = NewEntryKpo(*Card, 0, button == cebKpo ? 6 : 15, entry->date);
        entry->kpo->communal = true;
        // Both buttons share the transfer setup; only a handover to a natural person gets the
        // fixed number "Z" and the no_obligation mark.
        if (button == cebKpoOrg) {
            entry->kpo->number = QStringLiteral("Z");
            entry->kpo->no_obligation = true;
        }
        break;
    case cebKpoZseie:
        entry->kpo = NewEntryKpo(*Card, 0, 13, entry->date);
        entry->kpo->zseie = true;
        entry->kpo->transport_type = 0;
        entry->kpo->commune_info = Card->commune_info;
        break;
    case cebDepMoveProcessing:
    case cebDepMoveCollect: {
        // The counterpart of the move has its own kind: 19 is paired with 20, and 14 with 15. The
        // ZSEiE move does not come through here and starts without a counterpart.
        auto moved = std::make_shared<TKeoElement>();
        moved->type = button == cebDepMoveProcessing ? 20 : 15;
        entry->moved_to = moved;
        break;
    }
    default:
        break;
    }
    // The new entry is not in the grid yet, so the mark and the selected entry are dropped;
    // otherwise the earlier row would still look like the one being edited.
    UnmarkGridRow(*KeoElementListGrid, SelectedIndex, SelectedRow);
    SelectedEntry.reset();
    // A ZSEiE move is told from a move for collection by the button.
    const int frame = button == cebDepMoveZseie ? 378 : EditorFrameOf(*entry);
    OpenEntryEditor(frame, entry);
}

int TCommunalKeoFrame::EditorFrameOf(const TKeoElement &entry) const
{
    // The year picks between two editors for some types: type 10 opens 168 in 2016 and 341 in
    // 2017. Type 9 opens 344 only for a PSZOK card after 2016, otherwise 232. An unknown year of 0
    // falls to the older editors, and a type not listed gives -1.
    const int year = CommunalCardYear(Card.get());
    switch (entry.type) {
    case 10:
        return year > 2016 ? 341 : 168;
    case 9:
        return year > 2016 && IsPszokCard() ? 344 : 232;
    case 12:
        return 69;
    case 16:
        return 170;
    case 7:
        return 169;
    case 8:
        return 358;
    case 13:
        return 289;
    case 19:
        return 342;
    case 14:
        // A move of equipment is known by its flag where its lines are not read yet.
        return entry.zseie_elements.empty() && !entry.moved_to_zseie ? 286 : 378;
    case 15:
        return 141;
    default:
        return -1;
    }
}

void TCommunalKeoFrame::UpdateBalance()
{
    SLOWDOWN_PROBE("TCommunalKeoFrame::UpdateBalance");
    TKeoFrame::UpdateBalance();
    // An unsaved or absent card shows zero without asking the service.
    const double balance = Card && Card->Id > 0 ? ServiceInstance<TKeoBF>()->CommuneBalance(*Card) : 0.0;
    CommuneBilans->setText(FormatGridNumber(balance, 4) + QStringLiteral(" Mg"));
}

void TCommunalKeoFrame::ApplyEraLayout()
{
    TKeoFrame::ApplyEraLayout();
    // A communal card keeps the columns of produced and collected waste in
    // every era; the parts for reuse only in the first one.
    TBeanGrid &grid = *KeoElementListGrid;
    // Without a card or period the layout is that of the later eras.
    const bool first = Card && Card->period && PeriodEra(*Card->period) == 0;
    grid.SetColumnWidth(kecProducedInPlant, 0);
    grid.SetColumnWidth(kecProducedOutside, 0);
    // "Wytworzenie" in the header font needs a little more than the form's 89 px.
    grid.SetColumnWidth(kecProduced, 96);
    // The two columns take turns at the same 87 px, so the total width does not depend on the era.
    grid.SetColumnWidth(kecCommunity, first ? 0 : 87);
    grid.SetColumnWidth(kecParts, first ? 87 : 0);
    // The narrow card (810 px) shows every column without scrolling.
    for (const auto &[column, width] :
         {std::pair{kecDate, 80}, std::pair{kecReceivedCard, 90}, std::pair{kecRecovery, 30},
          std::pair{kecDisposal, 30}, std::pair{kecGivenCard, 90}})
        grid.SetColumnWidth(column, width);
    grid.SetHeaderCell(0, kecProducedInPlant, QString(), 1, 1);
    grid.SetHeaderCell(1, kecProducedInPlant, QString());
    grid.SetHeaderCell(1, kecProducedOutside, QString());
    // The heading covers one column more in the first era, when the parts column has a width.
    grid.SetHeaderCell(0, kecManaged, QStringLiteral("Przetwarzanie"), 1, first ? 4 : 3);
    grid.UpdateStrips();
}
