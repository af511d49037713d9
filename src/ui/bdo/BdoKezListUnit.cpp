/*
 * Shows the cached KEZSEiE cards in a grid and leads from it to the card screen, with a listed
 * card or with a new one. Both ways end alike: the card's activities are loaded, the card is put
 * in CurrentKezseieCard(), and then fnBdoKezFrame is opened. Adding takes two steps, because the
 * waste code chooser answers later through OnWasteCodeChosen(); NewCard bridges the gap. Beans is
 * refilled from the clkKezseieCards cache, both on a fetch and after the synchronisation with BDO.
 */
#include "BdoKezListUnit.h"

#include "BdoKezUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "BooleanEditLinkUnit.h"
#include "BusinessServices.h"
#include "ContextServicesUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "KezBFUnit.h"
#include "MainServicesUnit.h"
#include "SynchronizeKezWithBdoUnit.h"
#include "UnansweredCardCreate.h"
#include "WasteCodeChoiseUnit.h"

#include <QPushButton>

namespace {

// A linked card shows its BDO card's flags.
const TBdoKez *LinkedBdoCard(const TKezseie &card)
{
    // The pointer is borrowed from the card and must not outlive it. It is also null when the card
    // is flagged as synchronised but carries no BDO card, so callers test it before use.
    return card.bdo_synchronized ? card.bdo_kez.get() : nullptr;
}

TColumnConfig YesNoColumn(const QString &caption, std::function<bool(const TKezseie &)> flag)
{
    TColumnConfig column = FlagColumn<TKezseie>(caption, 40, std::move(flag));
    column.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().Boolean); });
    return column;
}

TColumnConfig ActivityColumn(const QString &caption, bool TBdoKez::*bdoFlag, bool TKezseie::*ownFlag)
{
    return YesNoColumn(caption,
                       [bdoFlag, ownFlag](const TKezseie &card) {
                           // The BDO card wins outright, the flags are not combined: a linked card
                           // with produce false in BDO shows "no" even if its own produce is true.
                           const TBdoKez *bdo = LinkedBdoCard(card);
                           return bdo ? bdo->*bdoFlag : card.*ownFlag;
                       })
        .Hide();
}

} // namespace

TBdoKezListFrame::TBdoKezListFrame(QWidget *parent) : TBeanListFrameOf<TKezseie>(parent)
{
    SetSelectionColumn(true);
    SetCustomAdd(true);
    RefreshBdoKeoBtn = new QPushButton(QStringLiteral("Powiąż z BDO..."), MainPanel);
    RefreshBdoKeoBtn->setObjectName(QStringLiteral("RefreshBdoKeoBtn"));
    SetTag(RefreshBdoKeoBtn, 1);
    RefreshBdoKeoBtn->setGeometry(0, 0, 150, 30);
    connect(RefreshBdoKeoBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { RefreshBdoKeoBtnClick(); }); });
}

void TBdoKezListFrame::InitFrame()
{
    TBeanListFrameOf<TKezseie>::InitFrame();
    SetRowRange(5, 20);
}

void TBdoKezListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista KEZSEiE"));
    SetColumns({
        RowNumberColumn(QStringLiteral("Lp."), 35),
        Text(QStringLiteral("Nr karty"), 150, [](const TKezseie &card) { return CardNumberWithCreateState(card); }),
        Text(QStringLiteral("Kod odpadu"), 90,
             [](const TKezseie &card) { return card.wastecode ? card.wastecode->code.text() : QString(); }),
        // A card of its own holds no ex code.
        YesNoColumn(QStringLiteral("Ex"),
                    [](const TKezseie &card) {
                        const TBdoKez *bdo = LinkedBdoCard(card);
                        return bdo && bdo->is_ex;
                    }),
        ActivityColumn(QStringLiteral("W"), &TBdoKez::produce, &TKezseie::produce),
        ActivityColumn(QStringLiteral("Zb"), &TBdoKez::collect, &TKezseie::collect),
        ActivityColumn(QStringLiteral("Od"), &TBdoKez::recycle, &TKezseie::recycle),
        ActivityColumn(QStringLiteral("Un"), &TBdoKez::dispose, &TKezseie::dispose),
        YesNoColumn(QStringLiteral("BDO"), [](const TKezseie &card) { return card.bdo_synchronized; }),
    });
    AlertUnansweredCardCreates<TKezseie>(*BeanGrid->Model);
}

quint32 TBdoKezListFrame::CheckBoxColumns()
{
    // Bit n stands for column n of InitColumns counted from 0: "Ex" is 3 (0x008), "BDO" is 8
    // (0x100), and the six bits add up to 0x1F8. Adding or moving a column there means changing
    // this mask.
    return 0x1F8; // columns 3 to 8
}

void TBdoKezListFrame::FetchBeans()
{
    ReloadCachedList(clkKezseieCards);
    Beans = CachedList<TKezseie>(clkKezseieCards);
}

QString TBdoKezListFrame::GetListMessage(int kind)
{
    if (kind == 0)
        return QStringLiteral("Należy zaznaczyć kartę na liście");
    return TBeanListFrameOf<TKezseie>::GetListMessage(kind);
}

void TBdoKezListFrame::PlaceButtons()
{
    TBeanListFrameOf<TKezseie>::PlaceButtons();
    // Reads the place of DeleteBeanBtn, so the base has to lay out its buttons first.
    RefreshBdoKeoBtn->move(ButtonsLeft(), DeleteBeanBtn->y() + DeleteBeanBtn->height() + 10);
}

void TBdoKezListFrame::EditBeanBtnClick()
{
    // An id of 0 or less, or one no longer in the list, ends in the same message. The unchecked
    // cast relies on Beans holding TKezseie cards.
    const TKezseiePtr card = SelectedId > 0 ? std::static_pointer_cast<TKezseie>(ListBeanWithId(SelectedId)) : nullptr;
    if (!card) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    SelectedBean = card;
    DataDao()->LoadKezseieActivities(card, false);
    if (card->wastecode && !card->wastecode->Loaded)
        ContextServices().LoadWasteCodeDecrees(*card->wastecode);
    CurrentKezseieCard() = card;
    MainServices().OpenMainPanel(fnBdoKezFrame);
}

void TBdoKezListFrame::AddBeanBtnClick()
{
    NewCard = std::make_shared<TKezseie>();
    UnmarkGridRow(*BeanGrid, SelectedId, SelectedRow);
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
    // The chooser refuses the codes that have a card already.
    TWasteCodeList &used = ExcludedWasteCodes();
    // The excluded codes, their message and the callback are shared by the users of the chooser,
    // so what an earlier one left has to be replaced here.
    used.clear();
    for (const TKezseiePtr &card : CachedList<TKezseie>(clkKezseieCards))
        if (card->wastecode)
            used.push_back(card->wastecode);
    ExcludedWasteCodeText() = QStringLiteral("Karta z wybranym kodem już istnieje");
    OnWasteCodeChosen() = [this] { RunButtonHandler([this] { AddCardForChosenCode(); }); };
}

void TBdoKezListFrame::AddCardForChosenCode()
{
    const TWasteCodePtr code = ChosenWasteCode();
    // A chapter or group is no code: the chooser stays.
    if (!code || code->level < 2 || !NewCard)
        return;
    // NewCard is kept on this refusal, so another code can still be chosen for the same card.
    if (!code->zseie) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać kod dostępny dla ZSEiE"));
        return;
    }
    if (!code->Loaded)
        ContextServices().LoadWasteCodeDecrees(*code);
    const TWorkingContext &context = WorkingContext();
    // NewCard is emptied before the card screen opens; a repeated answer of the chooser then finds
    // no card and does nothing.
    const TKezseiePtr card = NewCard;
    NewCard.reset();
    card->wastecode = code;
    card->number = QString();
    card->department = context.CurrentDepartment;
    card->period = context.CurrentPeriod;
    DataDao()->LoadKezseieActivities(card, true);
    CurrentKezseieCard() = card;
    MainServices().OpenMainPanel(fnBdoKezFrame);
}

void TBdoKezListFrame::RefreshBdoKeoBtnClick()
{
    // The cards the screen made are listed at once.
    OpenKezCardSynchronization([this] {
        // Takes the cache as it stands, without the ReloadCachedList of FetchBeans.
        Beans = CachedList<TKezseie>(clkKezseieCards);
        FillGrid();
    });
}
