/*
 * Shows the ZSEiE cards out of the cached list clkKezseieCards: fetching reloads that list, and
 * deleting and copying refresh the grid once the cache has been dealt with. Adding runs in two
 * steps, because the add button just parks an empty card in NewCard and offers the codes, and
 * CreateCardForCode goes on when a code has been chosen. Copying is split the same way by the
 * period panel, whose answer runs CopyFromPeriod. A new card and a stored one both get their
 * activities and the decrees of their waste code loaded before the editor opens.
 */
#include "KezseieListUnit.h"

#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "CardListCopy.h"
#include "CommunalKeoRules.h"
#include "ContextServicesUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "KeoListUnit.h"
#include "KezseieRules.h"
#include "KezseieUnit.h"
#include "MainServicesUnit.h"
#include "MoveEvidenceUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QPushButton>

TKezseieListFrame::TKezseieListFrame(QWidget *parent) : TBeanListFrameOf<TKezseie>(parent)
{
    MoveKezseieFromOtherPeriodBtn = new QPushButton(QStringLiteral("Kopiuj z okresu..."), MainPanel);
    SetTag(MoveKezseieFromOtherPeriodBtn, 1);
    MoveKezseieFromOtherPeriodBtn->setGeometry(0, 0, 130, 30);
    connect(MoveKezseieFromOtherPeriodBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { MoveKezseieFromOtherPeriodBtnClick(); }); });
}

void TKezseieListFrame::InitFrame()
{
    TBeanListFrameOf<TKezseie>::InitFrame();
    SetRowRange(5, 20);
}

void TKezseieListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Karty ewidencji ZSEiE"));
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Text(QStringLiteral("Nr karty"), 170, [](const TKezseie &card) { return card.number.text(); })
                    .Order(&CardNumberOrder),
                Text(QStringLiteral("Kod odpadu"), 89,
                     [](const TKezseie &card) { return card.wastecode ? card.wastecode->code.text() : QString(); })});
}

void TKezseieListFrame::FetchBeans()
{
    // The cache is reloaded first, since Beans is then filled from it; the other order would show
    // the list as it was before the reload.
    ReloadCachedList(clkKezseieCards);
    Beans = CachedList<TKezseie>(clkKezseieCards);
}

void TKezseieListFrame::BeforeLoad()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // Without a current period, or with one of 2008 or earlier, the button is hidden; 2009 is the
    // first year that shows it.
    MoveKezseieFromOtherPeriodBtn->setVisible(period && PeriodYear(*period) > 2008);
}

QStringList TKezseieListFrame::GetBalloonTitles(const TBean &bean)
{
    return CardCodeBalloonTitles(static_cast<const TKezseie &>(bean).wastecode.get());
}

QStringList TKezseieListFrame::GetBalloonTexts(const TBean &bean)
{
    const auto &card = static_cast<const TKezseie &>(bean);
    return CardCodeBalloonTexts(card.wastecode.get(), card.period.get());
}

QString TKezseieListFrame::GetListMessage(int kind)
{
    // Only the question before deleting is worded here; the other kinds, such as 0 for nothing
    // selected and 2 for deleted, take the wording shared by the register cards.
    if (kind == 1)
        return QStringLiteral("Czy na pewno usunąć kartę?");
    return RegisterCardListMessage(kind, QString());
}

void TKezseieListFrame::PlaceButtons()
{
    TBeanListFrameOf<TKezseie>::PlaceButtons();
    // Placed after the base class has laid out its buttons, because the position is reckoned from
    // DeleteBeanBtn.
    MoveKezseieFromOtherPeriodBtn->move(ButtonsLeft(), DeleteBeanBtn->y() + DeleteBeanBtn->height() + 10);
}

// ---------------------------------------------------------------- adding and opening

void TKezseieListFrame::AddBeanBtnClick()
{
    NewCard = std::make_shared<TKezseie>();
    UnmarkGridRow(*BeanGrid, SelectedId, SelectedRow);
    OfferCardCodes<TKezseie>(clkKezseieCards, [this] { RunButtonHandler([this] { CreateCardForCode(); }); });
}

void TKezseieListFrame::CreateCardForCode()
{
    const TWasteCodePtr code = ChosenWasteCode();
    // A chapter or group is no code: the chooser stays.
    if (!code || code->level < 2 || !NewCard)
        return;
    // A refused code leaves NewCard in place, so the user can pick another code in the same
    // chooser.
    if (!code->zseie) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać kod dostępny dla ZSEiE"));
        return;
    }
    if (!code->Loaded)
        ContextServices().LoadWasteCodeDecrees(*code);
    const TWorkingContext &context = WorkingContext();
    // The card leaves NewCard once the code is accepted; a second answer from the chooser then
    // finds no card and does nothing.
    const TKezseiePtr card = std::move(NewCard);
    NewCard.reset();
    card->wastecode = code;
    card->number = QString();
    card->department = context.CurrentDepartment;
    card->period = context.CurrentPeriod;
    DataDao()->LoadKezseieActivities(card, true);
    OpenKezseieCard(card);
}

void TKezseieListFrame::EditBeanBtnClick()
{
    // An id of 0 or less means that no row is selected and ends in message 0.
    const TKezseiePtr card = SelectedId > 0 ? std::static_pointer_cast<TKezseie>(ListBeanWithId(SelectedId)) : nullptr;
    if (!card) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    SelectedBean = card;
    DataDao()->LoadKezseieActivities(card, true);
    if (card->wastecode && !card->wastecode->Loaded)
        ContextServices().LoadWasteCodeDecrees(*card->wastecode);
    OpenKezseieCard(card);
}

// ---------------------------------------------------------------- deleting

void TKezseieListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    const TKezseiePtr card = Selected();
    if (!card)
        return;
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    // The stored card goes first and the cached one after it, so a delete that throws leaves the
    // card listed.
    DeleteKezseieCard(card);
    std::erase(CachedList<TKezseie>(clkKezseieCards), card);
    AfterDelete();
    MainServices().ShowToast(GetListMessage(2));
}

// ---------------------------------------------------------------- copying

void TKezseieListFrame::MoveKezseieFromOtherPeriodBtnClick()
{
    // The handler is set before the panel opens, as the panel's answer arrives through it after
    // this method has returned.
    OnCopyFromPeriod() = [this] { RunButtonHandler([this] { CopyFromPeriod(); }); };
    MainServices().OpenChildFrame(fnMoveEvidenceFrame);
}

void TKezseieListFrame::CopyFromPeriod()
{
    const TPeriodPtr source = CopySourcePeriod();
    const TWorkingContext &context = WorkingContext();
    if (!source || !context.CurrentDepartment || !context.CurrentPeriod)
        return;
    TKezseieList cards;
    DataDao()->GetKezseieCardsToCarryOver(*context.CurrentDepartment, *source, *context.CurrentPeriod, cards);
    // Beans is assigned again from the cache because the copied cards are looked for there; both
    // the normal way and the failure use it.
    const auto refill = [this] {
        Beans = CachedList<TKezseie>(clkKezseieCards);
        FillGrid();
    };
    int count = 0;
    try {
        count = CarryOverCards(cards, *source, clkKezseieCards, 30,
                               [](const TKezseiePtr &card) { DataDao()->SaveKezseie(card); });
    } catch (...) {
        // The cards stored before the failure stay listed.
        refill();
        throw;
    }
    refill();
    MainServices().ShowInfo(CarriedOverCardsMessage(count));
}
