/*
 * Shows the vehicle register cards of the working period and runs the commands on them: add, open,
 * delete and copy from another period. The rows come from the shared cached list clkKepCards, so
 * deleting and copying change that list and the grid is then brought back in line with it. Adding
 * and copying each run in two steps: the button's handler registers a callback and opens another
 * panel, and the work is done when that panel answers. Between the two steps of an add, the
 * unfinished card waits in NewCard.
 */
#include "KepListUnit.h"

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
#include "KepRules.h"
#include "KepUnit.h"
#include "MainServicesUnit.h"
#include "MoveEvidenceUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QPushButton>

TKepListFrame::TKepListFrame(QWidget *parent) : TBeanListFrameOf<TKep>(parent)
{
    MoveKepFromOtherPeriodBtn = new QPushButton(QStringLiteral("Kopiuj z okresu..."), MainPanel);
    SetTag(MoveKepFromOtherPeriodBtn, 1);
    MoveKepFromOtherPeriodBtn->setGeometry(0, 0, 130, 30);
    connect(MoveKepFromOtherPeriodBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { MoveKepFromOtherPeriodBtnClick(); }); });
}

void TKepListFrame::InitFrame()
{
    TBeanListFrameOf<TKep>::InitFrame();
    SetRowRange(5, 20);
}

void TKepListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista KEP w oddziale"));
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Text(QStringLiteral("Nr karty"), 169, [](const TKep &card) { return card.number.text(); })
                    .Order(&CardNumberOrder),
                Text(QStringLiteral("Kod odpadu"), 90,
                     [](const TKep &card) { return card.wastecode ? card.wastecode->code.text() : QString(); })});
}

void TKepListFrame::FetchBeans()
{
    // The cache is reloaded before it is read; the other way round, Beans would show the cards as
    // they stood at the previous load.
    ReloadCachedList(clkKepCards);
    Beans = CachedList<TKep>(clkKepCards);
}

void TKepListFrame::BeforeLoad()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // Copying is offered for periods of 2009 and later: a period of 2008 hides the button, and so
    // does having no period at all.
    MoveKepFromOtherPeriodBtn->setVisible(period && PeriodYear(*period) > 2008);
}

QStringList TKepListFrame::GetBalloonTitles(const TBean &bean)
{
    return CardCodeBalloonTitles(static_cast<const TKep &>(bean).wastecode.get());
}

QStringList TKepListFrame::GetBalloonTexts(const TBean &bean)
{
    const auto &card = static_cast<const TKep &>(bean);
    return CardCodeBalloonTexts(card.wastecode.get(), card.period.get());
}

QString TKepListFrame::GetListMessage(int kind)
{
    return RegisterCardListMessage(kind, Selected() ? Selected()->number.text() : QString());
}

void TKepListFrame::PlaceButtons()
{
    TBeanListFrameOf<TKep>::PlaceButtons();
    // The base class has to place its buttons first, because this position is worked out from
    // where the delete button ended up: 10 pixels below its lower edge.
    MoveKepFromOtherPeriodBtn->move(ButtonsLeft(), DeleteBeanBtn->y() + DeleteBeanBtn->height() + 10);
}

// ---------------------------------------------------------------- adding and opening

void TKepListFrame::AddBeanBtnClick()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // Without a period, or in era 0, the add ends here, before NewCard is made, so no half-made
    // card is left waiting.
    if (!period || PeriodEra(*period) == 0) {
        MainServices().ShowInfo(QStringLiteral("Karta ewidencji pojazdów obowiązuje od 2011 roku"));
        return;
    }
    // The card stays empty until the chooser answers; AddCardForChosenCode gives it its code,
    // department and period.
    NewCard = std::make_shared<TKep>();
    UnmarkGridRow(*BeanGrid, SelectedId, SelectedRow);
    OfferCardCodes<TKep>(clkKepCards, [this] { RunButtonHandler([this] { AddCardForChosenCode(); }); });
}

void TKepListFrame::AddCardForChosenCode()
{
    const TWasteCodePtr code = ChosenWasteCode();
    // A chapter or group is no code: the chooser stays.
    if (!code || code->level < 2 || !NewCard)
        return;
    // A refused code leaves NewCard in place, so the user can pick another one without starting
    // the add again.
    if (!code->dismantling) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać kod dostępny dla stacji demontażu"));
        return;
    }
    if (!code->Loaded)
        ContextServices().LoadWasteCodeDecrees(*code);
    const TWorkingContext &context = WorkingContext();
    // Taking the card out of NewCard makes this a one-time step: a further answer from the chooser
    // stops at the check for NewCard above and opens no second editor.
    const TKepPtr card = std::move(NewCard);
    NewCard.reset();
    card->wastecode = code;
    card->number = QString();
    card->department = context.CurrentDepartment;
    card->period = context.CurrentPeriod;
    DataDao()->LoadKepCardContent(card, true);
    OpenKepCard(card);
}

void TKepListFrame::EditBeanBtnClick()
{
    // With no row selected the id is not positive, the card stays null and the user gets message 0
    // instead of an editor.
    const TKepPtr card = SelectedId > 0 ? std::static_pointer_cast<TKep>(ListBeanWithId(SelectedId)) : nullptr;
    if (!card) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    SelectedBean = card;
    DataDao()->LoadKepCardContent(card, true);
    if (card->wastecode && !card->wastecode->Loaded)
        ContextServices().LoadWasteCodeDecrees(*card->wastecode);
    OpenKepCard(card);
}

// ---------------------------------------------------------------- deleting

void TKepListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    const TKepPtr card = Selected();
    if (!card)
        return;
    // The content is loaded before the check because the decision rests on the entries themselves:
    // a single one in either collected or managed is enough to refuse the deletion.
    DataDao()->LoadKepCardContent(card, true);
    if (!card->collected.empty() || !card->managed.empty()) {
        MainServices().ShowInfo(QStringLiteral("Nie można usunąć karty ewidencji pojazdu, na której są wpisy"));
        return;
    }
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    // The stored card goes first and the cached one after it, so a deletion that throws leaves the
    // card in the list. The cached entry is found by comparing pointers, not ids.
    DeleteKepCard(*card);
    std::erase(CachedList<TKep>(clkKepCards), card);
    AfterDelete();
    MainServices().ShowToast(GetListMessage(2));
}

// ---------------------------------------------------------------- copying

void TKepListFrame::MoveKepFromOtherPeriodBtnClick()
{
    // The callback is set before the panel opens, so it is in place when the user picks a period
    // there.
    OnCopyFromPeriod() = [this] { CopyFromPeriod(); };
    MainServices().OpenChildFrame(fnMoveEvidenceFrame);
}

void TKepListFrame::CopyFromPeriod()
{
    const TPeriodPtr source = CopySourcePeriod();
    const TWorkingContext &context = WorkingContext();
    if (!source || !context.CurrentDepartment || !context.CurrentPeriod)
        return;
    TKepList cards;
    DataDao()->GetKepCardsToCarryOver(*context.CurrentDepartment, *source, *context.CurrentPeriod, cards);
    // Used on both ways out of the copying, since cards may have been added to the cache even when
    // it fails part way.
    const auto refill = [this] {
        Beans = CachedList<TKep>(clkKepCards);
        FillGrid();
    };
    int count = 0;
    try {
        count = CarryOverCards(cards, *source, clkKepCards, 0, [](const TKepPtr &card) { DataDao()->SaveKep(card); });
    } catch (...) {
        // The cards stored before the failure stay listed.
        refill();
        // Thrown on after the refill, so the caller learns of the failure and the message with the
        // count of copied cards is not shown.
        throw;
    }
    refill();
    MainServices().ShowInfo(CarriedOverCardsMessage(count));
}
