/*
 * Runs the list of KEO cards: sets up its columns, creates cards and performs bulk actions on the
 * ticked ones. Removing, sending and moving cards share one path: RunOnTickedCards gets a step
 * that handles one card and returns its result. Changing entry dates works differently, taking the
 * department and period from the working context and ignoring the ticks. Each reset of the list
 * also looks for service entries without a commune and offers to fill them in from their KPO.
 */
#include "BdoKeoListUnit.h"

#include "BaseBdoKeoElementUnit.h"
#include "BaseProgressUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoCardListUnit.h"
#include "BdoKeoBFUnit.h"
#include "BdoKeoUnit.h"
#include "BdoKeoVerifyUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BooleanEditLinkUnit.h"
#include "BusinessServices.h"
#include "ContextServicesUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "KeoBFUnit.h"
#include "KeoListUnit.h"
#include "ProgramUtils.h"
#include "SynchronizeElementsWithBdoUnit.h"
#include "SynchronizeKeoWithBdoUnit.h"
#include "UnansweredCardCreate.h"
#include "WasteCodeChoiseUnit.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

TBdoKeoListFrame::TBdoKeoListFrame(QWidget *parent) : TBdoKeoCardListFrame(false, parent)
{
    // A second name for the action the base class already made, not a new menu item.
    MarkProducedMenu = MarkFirstActivityMenu;
    RemoveBdoDataMenu =
        AddMenuAction(RemoveMenu, QStringLiteral("Usuń dane z KEO w BDO"), [this] { UsudanezKEOwBDO1Click(); });
    // The move below looks the button up in OwnButtons, so it relies on NewButton having put it
    // there.
    ChangeDateBtn = NewButton(QStringLiteral("Zmień daty KPO(K)"), [this] { ChangeDateBtnClick(); });
    // The first of the buttons.
    OwnButtons.move(OwnButtons.indexOf(ChangeDateBtn), 0);
}

// Column positions matter outside this method: CheckBoxColumns names the yes/no columns by number,
// so a column inserted before "Ex" means changing its mask.
void TBdoKeoListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista KEO"));
    SetColumns({
        RowNumberColumn(QStringLiteral("Lp."), 35),
        Text(QStringLiteral("Nr karty"), 150, [](const TKeo &card) { return CardNumberWithCreateState(card); })
            .Order(&CardNumberOrder),
        Text(QStringLiteral("Kod odpadu"), 90,
             [](const TKeo &card) { return card.wastecode ? card.wastecode->code.text() : QString(); }),
        KeoCardYesNoColumn(QStringLiteral("Ex"), [](const TKeo &card) { return card.EffectiveIsEx(); }),
        KeoCardYesNoColumn(QStringLiteral("W"), [](const TKeo &card) { return card.EffectiveProduce(); }).Hide(),
        KeoCardYesNoColumn(QStringLiteral("Zb"), [](const TKeo &card) { return card.EffectiveCollect(); }).Hide(),
        KeoCardYesNoColumn(QStringLiteral("Od"), [](const TKeo &card) { return card.EffectiveRecycle(); }).Hide(),
        KeoCardYesNoColumn(QStringLiteral("Un"), [](const TKeo &card) { return card.EffectiveDispose(); }).Hide(),
        KeoCardYesNoColumn(QStringLiteral("BDO"), [](const TKeo &card) { return card.bdo_synchronized; }),
    });
    AlertUnansweredCardCreates<TKeo>(*BeanGrid->Model);
}

quint32 TBdoKeoListFrame::CheckBoxColumns()
{
    // Bit n stands for column n: 0x1F8 is binary 111111000, which sets bits 3 to 8, from "Ex" to
    // "BDO". The hidden columns count too.
    return 0x1F8; // columns 3 to 8
}

void TBdoKeoListFrame::ResetFrame()
{
    // The list is reset before the repair is offered, since the offer can open a question and then
    // a progress window. It is made again at each reset while such entries remain.
    TBdoKeoCardListFrame::ResetFrame();
    OfferServiceCommuneRepair();
}

void TBdoKeoListFrame::AddCardForChosenCode()
{
    // No card comes back when none was created, and then the panel stays closed.
    if (const TKeoPtr card = NewCardOfChosenCode(NewCard, false)) {
        // Set before the panel opens, so that the new card is already the current one when the
        // panel starts.
        CurrentBdoKeoCard() = card;
        MainServices().OpenMainPanel(fnBdoKeoFrame);
    }
}

void TBdoKeoListFrame::UsudanezKEOwBDO1Click()
{
    RunOnTickedCards(
        QStringLiteral("Należy zaznaczyć KEO"), QStringLiteral("Usuń dane z KEO w BDO"),
        [](const TKeoPtr &card) { return BdoApiKeoBFInstance().RemoveCardDataFromBdo(card); }, false);
}

void TBdoKeoListFrame::ChangeDateBtnClick()
{
    // Both the department and the period are dereferenced below, so the action ends quietly if
    // either is not chosen.
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentDepartment || !context.CurrentPeriod)
        return;
    if (MainServices().AskYesNo(QStringLiteral("Czy zmienić daty wpisów powiązanych z KPO i KPOK na daty transportu?"
                                               "<br>Zmiana obejmie karty bieżącego oddziału w roku %1.")
                                    .arg(PeriodYear(*context.CurrentPeriod))) != mrYes)
        return;
    // Covers the cards of the whole department and period, as the question warns. The returned
    // number of changed entries is shown to the user.
    const int changed =
        ServiceInstance<TKeoBF>()->SetEntryDatesToTransportDates(*context.CurrentDepartment, *context.CurrentPeriod);
    MainServices().ShowInfo(QStringLiteral("Liczba wpisów, których datę zmieniono: %1").arg(changed));
}

// Works on one card and reports failure as a result instead of a message box, so a bulk run can go
// on and list the outcome. It uses no state of the frame, which lets the step below call it
// without a captured object.
TActionResult TBdoKeoListFrame::MoveCardToNextYear(const TKeo &card)
{
    const QString number = card.EffectiveNumber();
    // The period found must be exactly one year later. With periods for 2023 and 2025 only, a card
    // of 2023 is refused, and the message names 2024 as the year to add. A card without a period
    // gives null here and is refused too.
    const TPeriodPtr next = card.period ? PeriodOfNextYear(CachedPeriodList(), card.period.get()) : nullptr;
    // The copy needs the period it is kept in.
    if (!next || PeriodYear(*next) != PeriodYear(*card.period) + 1)
        return KeoCardFailure(QStringLiteral("Nie przeniesiono KEO ") + number +
                              QStringLiteral(" - w programie brak okresu ") +
                              QString::number(card.period ? PeriodYear(*card.period) + 1 : 0));
    // The lookup below dereferences both, so a card lacking either is refused first.
    if (!card.department || !card.wastecode)
        return KeoCardFailure(QStringLiteral("Nie przeniesiono KEO ") + number);
    TKeoList existing;
    // Having the same waste code in the next year is not enough to refuse. Only a card that also
    // agrees in the "ex" flag and the "ex" description blocks the copy, so an ordinary card and an
    // "ex" card of one code can both be moved.
    DataDao()->GetKeoCardsForWasteCode(*card.department, *next, *card.wastecode, existing);
    for (const TKeoPtr &other : existing)
        if (other->EffectiveIsEx() == card.EffectiveIsEx() &&
            other->EffectiveExDescription() == card.EffectiveExDescription())
            return KeoCardFailure(QStringLiteral("Nie przeniesiono KEO ") + number +
                                  QStringLiteral(" - istnieje już odpowiednie KEO "));
    return CopyCardIntoPeriod(card, next, QStringLiteral("KEO"));
}

void TBdoKeoListFrame::MoveKeoToNextYearBtnClick()
{
    RunOnTickedCards(
        NoTickedCardText(), QStringLiteral("Przenieś KEO na kolejny rok"),
        [](const TKeoPtr &card) { return MoveCardToNextYear(*card); }, true);
}

void TBdoKeoListFrame::SyncKeoElementsWithBdoClick()
{
    // The grid is refilled from the callback, not right after the call, because the download goes
    // on after this method returns.
    OpenKeoEntryDownload(TickedCards(), [this] { FillGrid(); });
}

void TBdoKeoListFrame::SendKeoElementsToBdoClick()
{
    RunOnTickedCards(
        QStringLiteral("Należy zaznaczyć KEO"), QStringLiteral("Wyślij dane z KEO do BDO"),
        [](const TKeoPtr &card) { return BdoApiKeoBFInstance().SendCardEntries(*card); }, false);
}

// ---------------------------------------------------------------- produced service entries of 2023 and 2024

void TBdoKeoListFrame::OfferServiceCommuneRepair()
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentDepartment || !context.CurrentPeriod)
        return;
    // The repair concerns these two years only; in other periods the entries are not even searched
    // for.
    const int year = PeriodYear(*context.CurrentPeriod);
    if (year != 2023 && year != 2024)
        return;
    const TNewKeoElementList entries =
        ServiceInstance<TKeoBF>()->ListKpoProducedEntriesWithoutPgo(*context.CurrentDepartment, *context.CurrentPeriod);
    // With nothing to repair no question is asked, so resetting the list stays silent.
    if (entries.empty())
        return;
    if (MainServices().AskYesNo(QStringLiteral("Znaleziono %1 wpisów wytworzeń w ramach usług bez zapisanej gminy.<br>"
                                               "Czy chcesz uzupełnić gminę na podstawie KPO?")
                                    .arg(entries.size())) != mrYes)
        return;
    // The progress window works on the base bean type, so the entries are copied into a TBeanList;
    // the beans themselves are shared, not duplicated.
    TBaseProgressFrame *progress =
        OpenCardsProgress(QStringLiteral("Aktualizacja gmin"), TBeanList(entries.begin(), entries.end()));
    if (!progress)
        return;
    progress->PrepareResultTaskOf<TNewKeoElement>([](const TNewKeoElementPtr &entry) {
        return GuardedBulkStep([&entry] {
            TActionResult result;
            // Success is set beforehand, so an entry without a stored BDO copy or without a linked
            // KPO passes as done and stays unchanged.
            result.Success = true;
            // The links are followed one load at a time: the entry gives its BDO copy, and only
            // the loaded copy gives the KPO.
            ServiceInstance<TKeoBF>()->LoadKeoElement(*entry);
            const TBdoKeoElementPtr copy = entry->bdo_keo_element;
            if (!copy || copy->Id <= 0)
                return result;
            ServiceInstance<TBdoKeoBF>()->LoadBdoKeoElement(*copy);
            const TBdoKpoPtr kpo = copy->bdo_kpo;
            if (!kpo || kpo->Id <= 0)
                return result;
            // A linked KPO without a commune is a failure, unlike a missing link, and the message
            // gives its number so the user can find it.
            if (!kpo->commune)
                return KeoCardFailure(QStringLiteral("Brak gminy w powiązanym KPO ") + kpo->number.text());
            // Commune, poviat and voivodship are taken together from the same KPO; copying the
            // commune alone could leave it under the wrong poviat.
            entry->pgo_commune = kpo->commune;
            entry->pgo_poviat = kpo->poviat;
            entry->pgo_voivodship = kpo->voivodship;
            ServiceInstance<TKeoBF>()->StoreKeoElement(entry);
            return result;
        });
    });
    // One entry that fails, for instance for lack of a commune in its KPO, does not stop the rest.
    progress->SetContinueOnError(true);
}
