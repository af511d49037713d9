/*
 * Lists of communal cards and the menu that holds them as pages. One list class serves both
 * collection and PSZOK cards: its type picks the cached list, the caption and the number format,
 * and is stamped on new and carried-over cards. Adding a card runs in two steps, first a check of
 * the year and the waste-code chooser, then a callback that makes the card and hands it to the
 * editor through a shared slot. The PSZOK list adds a button that moves entries to KEOK cards. The
 * menu decides when a page is read again.
 */
#include "CommunalKeoListUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BdoKeokBFUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "CheckListEditLinkUnit.h"
#include "CommunalKeoRules.h"
#include "CommunalKeoUnit.h"
#include "ContextServicesUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KeoBFUnit.h"
#include "MainServicesUnit.h"
#include "MoveEvidenceUnit.h"
#include "ProgramUtils.h"
#include "WasteCodeChoiseUnit.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

int CommunalListYear()
{
    // Without a current period the year is 0, and the rules asked with it below receive that 0.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

QString CommunalCardCommune(const TKeo &card)
{
    return card.commune ? card.commune->GetDisplayName() : QString();
}

} // namespace

TCommunalKeoListFrame::TCommunalKeoListFrame(int communalKeoType, QWidget *parent)
    : TKeoListFrame(parent), m_type(communalKeoType)
{}

int TCommunalKeoListFrame::CardListKind() const
{
    return m_type == 1 ? clkCommunalKeoCards1 : clkCommunalKeoCards0;
}

void TCommunalKeoListFrame::InitColumns()
{
    SetCaption(m_type == 1 ? QStringLiteral("Karty ewidencji PSZOK")
                           : QStringLiteral("Karty ewidencji odbioru odpadów"));
    // The column keeps its own copy of the flag, so its text function needs no pointer to the
    // frame.
    const bool pszok = m_type == 1;
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Text(QStringLiteral("Nr karty"), 150,
                     [pszok](const TKeo &card) { return pszok ? card.number.text() : card.GetDisplayName(); })
                    .Order(&CardNumberOrder),
                Text(QStringLiteral("Powiat"), 165,
                     [](const TKeo &card) {
                         return card.commune_info && card.commune_info->poviat
                                    ? QString(card.commune_info->poviat->name)
                                    : QString();
                     })
                    .Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().CheckList); }),
                Text(QStringLiteral("Gmina"), 164, [](const TKeo &card) { return CommunalCardCommune(card); })
                    .Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().CheckList); }),
                Text(QStringLiteral("Kod odpadu"), 90,
                     [](const TKeo &card) { return card.wastecode ? card.wastecode->code.text() : QString(); })});
}

void TCommunalKeoListFrame::FetchBeans()
{
    // The order matters: CachedList hands out what was read last, so reading it first would show
    // the old cards.
    ReloadCachedList(CardListKind());
    Beans = CachedList<TKeo>(CardListKind());
}

void TCommunalKeoListFrame::BeforeLoad()
{
    MoveKeoFromOtherPeriodBtn->setVisible(CommunalCopyOffered(CommunalListYear()));
}

void TCommunalKeoListFrame::AddBeanBtnClick()
{
    const QString refusal = CommunalCardAddRefusal(CommunalListYear());
    if (!refusal.isEmpty()) {
        MainServices().ShowInfo(refusal);
        return;
    }
    // A fresh card is made before the chooser opens and waits in NewCard; the callback picks it up
    // once a code is chosen.
    NewCard = std::make_shared<TKeo>();
    UnmarkGridRow(*BeanGrid, SelectedId, SelectedRow);
    ReloadCachedList(clkCommuneInfos);
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
    // The chooser's exclusions and callback are shared by its users. Setting them after the
    // opening replaces whatever an earlier use left, so no code is held back here and the answer
    // comes to this list. The callback keeps a plain pointer to this frame, which must still exist
    // when the code is chosen.
    ExcludedWasteCodes().clear();
    OnWasteCodeChosen() = [this] { RunButtonHandler([this] { AddCommunalCardForChosenCode(); }); };
}

void TCommunalKeoListFrame::AddCommunalCardForChosenCode()
{
    const TKeoPtr card = NewCommunalCardOfChosenCode(NewCard, m_type);
    // No card means there is nothing to edit, so the list stays as it is.
    if (!card)
        return;
    OpenCardEditor(card);
}

void TCommunalKeoListFrame::OpenCardEditor(const TKeoPtr &card)
{
    // The panel is opened by number and takes no arguments, so the card has to be in the slot
    // before the opening; the card frame reads it through CardToShow.
    EditedCommunalKeoCard() = card;
    MainServices().OpenMainPanel(fnCommunalKeoFrame);
}

void TCommunalKeoListFrame::ReadCardsToCarryOver(const TPeriod &source, TKeoList &cards)
{
    const TWorkingContext &context = WorkingContext();
    // The department and both periods are passed by dereferencing, so a current department and
    // period must be set before this is called.
    DataDao()->GetKeoCardsToCarryOver(*context.CurrentDepartment, source, *context.CurrentPeriod, true, m_type, cards);
}

void TCommunalKeoListFrame::PrepareCarriedOverCard(TKeo &card, const TKeo &old)
{
    card.commune_info = old.commune_info;
    // The two marks place the copy among the cards of this list's kind.
    card.communal = true;
    card.communal_keo_type = m_type;
}

// ---------------------------------------------------------------- PSZOK cards

TPszokKeoListFrame::TPszokKeoListFrame(QWidget *parent) : TCommunalKeoListFrame(1, parent)
{
    MergeKeokBtn = new QPushButton(QStringLiteral("Przenieś na KEOK"), MainPanel);
    SetTag(MergeKeokBtn, 1);
    // Only the size counts here; PlaceButtons sets the final position.
    MergeKeokBtn->setGeometry(0, 0, 130, 30);
    connect(MergeKeokBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { MergeKeokBtnClick(); }); });
}

void TPszokKeoListFrame::PlaceButtons()
{
    TCommunalKeoListFrame::PlaceButtons();
    const QPushButton *last = MoveKeoFromOtherPeriodBtn;
    // The base must have placed its buttons first, because the position is taken from the last of
    // them: with that one at y 200 and 30 high, this button lands at 240.
    MergeKeokBtn->move(ButtonsLeft(), last->y() + last->height() + 10);
}

void TPszokKeoListFrame::MergeKeokBtnClick()
{
    // The KEOK cards as the KEOK page read them last.
    const QStringList unmatched = MovePszokEntriesToKeok(
        CachedList<TKeo>(CardListKind()), CachedList<TKeo>(clkCommunalKeoCards2),
        [](const TKeo &from, const TKeo &to) { ServiceInstance<TBdoKeokBF>()->MergeKeokEntries(from, to); });
    // What could not be moved comes back as texts, shown one by one after the whole run, so one
    // unmatched card does not stop the others.
    for (const QString &message : unmatched)
        MainServices().ShowInfo(message);
}

// ---------------------------------------------------------------- menu

TCommunalKeoMenuFrame::TCommunalKeoMenuFrame()
{
    // The order of the pages fixes their indexes: 0 is KEOK, 1 and 2 are the local lists.
    // MenuPagerChange and the size of m_loaded depend on it, so a new page means changing those
    // too.
    AddMenuPage(QStringLiteral("KEOK"), fnBdoKeokListFrame);
    AddMenuPage(QStringLiteral("Odbiór\nodpadów"), fnCommunalKeoListFrame);
    AddMenuPage(QStringLiteral("PSZOK"), fnPszokKeoListFrame);
}

void TCommunalKeoMenuFrame::InitFrame()
{
    TPageMenuFrame::InitFrame();
    MenuPager->setCurrentIndex(0);
}

void TCommunalKeoMenuFrame::ResetFrame()
{
    TPageMenuFrame::ResetFrame();
    // The flags must be cleared before the call below. With page 2 open and its flag still set,
    // MenuPagerChange would return at once and the page would keep its old rows.
    std::fill(std::begin(m_loaded), std::end(m_loaded), false);
    MenuPagerChange(MenuPager->currentIndex());
}

void TCommunalKeoMenuFrame::MenuPagerChange(int index)
{
    // The KEOK list is read every time its page is chosen, the local lists
    // once after each showing of the menu.
    if (index < 0 || index >= 3 || (index > 0 && m_loaded[index]))
        return;
    if (TBaseFrame *frame = PageFrame(index)) {
        // The flag is set only after the reset has finished, so a page whose reading throws is
        // read again when next chosen.
        frame->ResetFrame();
        m_loaded[index] = true;
    }
}
