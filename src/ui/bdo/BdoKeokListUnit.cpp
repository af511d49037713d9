/*
 * Sets up the grid of communal waste cards and supplies the bulk actions that run over the ticked
 * ones. The clean-up, the copy into the next year and the sending each hand RunOnTickedCards a
 * function that takes one card and returns a TActionResult, while the entry download takes the
 * whole ticked list at once. The clean-up loads a card's entries with their BDO records, judges
 * them with WrongKeokEntry and removes the bad ones through BDO or locally. A new card reaches the
 * card panel through the shared CurrentBdoKeokCard, so it has to be put there before the panel
 * opens.
 */
#include "BdoKeokListUnit.h"

#include "BaseProgressUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BdoCardFrameUnit.h"
#include "BdoCardListUnit.h"
#include "BdoKeoVerifyUnit.h"
#include "BdoKeokBFUnit.h"
#include "BdoKeokUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BooleanEditLinkUnit.h"
#include "BusinessServices.h"
#include "CheckListEditLinkUnit.h"
#include "ContextServicesUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "KeoBFUnit.h"
#include "KeoListUnit.h"
#include "ProgramUtils.h"
#include "SynchronizeElementsWithBdoUnit.h"
#include "SynchronizeKeokWithBdoUnit.h"
#include "UnansweredCardCreate.h"
#include "WasteCodeChoiseUnit.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace {

// A linked card shows its BDO card's values.
const TBdoKeok *KeokLinkedBdoCard(const TKeo &card)
{
    // The flag alone is not enough: a card marked as synchronised but without a BDO record also
    // gives null, and callers then fall back to the card's own values.
    return card.bdo_synchronized ? card.bdo_keok.get() : nullptr;
}

TColumnConfig KeokActivityColumn(const QString &caption, bool TBdoKeok::*bdoFlag, bool TKeo::*ownFlag)
{
    // The two member pointers are captured by value because the grid keeps calling this getter
    // long after KeokActivityColumn has returned.
    return KeoCardYesNoColumn(caption, [bdoFlag, ownFlag](const TKeo &card) {
        const TBdoKeok *bdo = KeokLinkedBdoCard(card);
        return bdo ? bdo->*bdoFlag : card.*ownFlag;
    });
}

// The card's entry as the clean-up names it in the log.
QString KeokEntryText(const TNewKeoElement &entry)
{
    return QStringLiteral("wpis ") + BdoKeokEntryKindText(entry) + QStringLiteral(" z dnia ") +
           entry.date.date().toString(QStringLiteral("dd.MM.yyyy"));
}

// An entry the KEOK rules do not allow, with its record loaded: made from
// a transfer card that is gone, received without a transfer way, a receipt
// of a card the department sent, a collection on a transfer card, or one
// without a date.
bool WrongKeokEntry(const TNewKeoElement &entry, const TBdoKeokElement &record)
{
    // Entry types 7, 9 and 10 must have a transfer card behind them. A bdo_kpok object whose Id is
    // 0 counts as no card, just like a null pointer.
    const bool fromKpok = entry.type == 7 || entry.type == 9 || entry.type == 10;
    const TBdoKpok *kpok = record.bdo_kpok && record.bdo_kpok->Id > 0 ? record.bdo_kpok.get() : nullptr;
    if (fromKpok && !kpok)
        return true;
    if (record.element_type == 3 && record.collected_type == 0)
        return true;
    // An entry of type 9 or 10 gets this far only with a transfer card; the role and mode tests
    // below therefore decide on that card's data and not on its absence.
    if (entry.type == 9 && kpok && kpok->role == 0)
        return true;
    if (entry.type == 10 && kpok && kpok->mode == 1)
        return true;
    // Dates up to 31.12.1899 count as empty although QDate accepts them: 30.12.1899 is valid and
    // still makes the entry wrong, while 01.01.1900 passes.
    return !record.date.isValid() || record.date <= QDate(1899, 12, 31);
}

} // namespace

TBdoKeokListFrame::TBdoKeokListFrame(QWidget *parent) : TBdoKeoCardListFrame(true, parent)
{
    // Both names point to the same action, the one the base frame created; a change made through
    // one shows through the other.
    MarkReceivedMenu = MarkFirstActivityMenu;
    // Between "Usuń zaznaczone" and "Usuń powiązanie z BDO".
    DeleteWrongEntryMenu =
        AddMenuAction(RemoveMenu, QStringLiteral("Usuń błędne wpisy z KEOK"), [this] { DeleteWrongEntryClick(); });
    // removeAction only takes the action out of the menu and does not delete it, so the pointer
    // stays good for insertAction, which places it in front of DeleteBdoSyncMenu.
    RemoveMenu->removeAction(DeleteWrongEntryMenu);
    RemoveMenu->insertAction(DeleteBdoSyncMenu, DeleteWrongEntryMenu);
}

void TBdoKeokListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista KEOK w oddziale"));
    SetColumns({
        RowNumberColumn(QStringLiteral("Lp."), 30),
        Text(QStringLiteral("Nr karty"), 150, [](const TKeo &card) { return CardNumberWithCreateState(card); })
            .Order(&CardNumberOrder),
        Text(QStringLiteral("Gmina"), 164,
             [](const TKeo &card) {
                 return card.commune_info && card.commune ? card.commune->GetDisplayName() : QString();
             })
            .Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().CheckList); }),
        Text(QStringLiteral("Kod odpadu"), 90,
             [](const TKeo &card) { return card.wastecode ? card.wastecode->code.text() : QString(); }),
        KeoCardYesNoColumn(QStringLiteral("Ex"), [](const TKeo &card) { return card.EffectiveIsEx(); }),
        KeokActivityColumn(QStringLiteral("Ok"), &TBdoKeok::community, &TKeo::community),
        KeokActivityColumn(QStringLiteral("Zb"), &TBdoKeok::collect, &TKeo::collect),
        KeokActivityColumn(QStringLiteral("Od"), &TBdoKeok::recycle, &TKeo::recycle),
        KeokActivityColumn(QStringLiteral("Un"), &TBdoKeok::dispose, &TKeo::dispose),
        KeoCardYesNoColumn(QStringLiteral("BDO"), [](const TKeo &card) { return card.bdo_synchronized; }),
    });
    AlertUnansweredCardCreates<TKeo>(*BeanGrid->Model);
}

quint32 TBdoKeokListFrame::CheckBoxColumns()
{
    // Bit n stands for column n, counted from 0 in the order given in InitColumns. 0x3F0 is binary
    // 11 1111 0000, so bits 4 to 9 are set: "Ex" is 4, "Ok" 5, "Zb" 6, "Od" 7, "Un" 8 and "BDO" 9.
    // Adding or moving a column there means shifting this mask too.
    return 0x3F0; // columns 4 to 9
}

void TBdoKeokListFrame::AddCardForChosenCode()
{
    const TKeoPtr card = NewCommunalCardOfChosenCode(NewCard, 2);
    if (!card)
        return;
    // TBdoKeokFrame::ResetFrame takes its card from this shared pointer, so the assignment comes
    // before the panel is opened. When no card was made, the pointer keeps its former card and no
    // panel opens.
    CurrentBdoKeokCard() = card;
    MainServices().OpenMainPanel(fnBdoKeokFrame);
}

// Works through one card's entries and sorts the wrong ones into removed and refused. A refusal
// does not stop the loop, so the remaining entries are still tried. A card without entries is a
// failure, but a card whose entries are all correct is a success that reports 0 removed.
TActionResult TBdoKeokListFrame::DeleteWrongEntries(const TKeo &card)
{
    TKeoBF &keo = *ServiceInstance<TKeoBF>();
    const TNewKeoElementList entries = keo.ListCardEntries(card);
    if (entries.empty())
        return KeoCardFailure(QStringLiteral("KEOK ") + card.EffectiveNumber() + QStringLiteral(" nie ma wpisów"));
    // Every entry that goes is named; one BDO would not remove stays, in
    // its state, and fails the step.
    QStringList removed;
    QStringList refused;
    for (const TNewKeoElementPtr &entry : entries) {
        keo.LoadKeoElement(*entry);
        const TBdoKeokElementPtr record = entry->bdo_keok_element;
        // An entry without a stored BDO record is left alone: WrongKeokEntry needs the record's
        // fields, so such an entry is neither judged nor removed.
        if (!record || record->Id <= 0)
            continue;
        ServiceInstance<TBdoKeokBF>()->LoadBdoKeokElement(*record);
        if (!WrongKeokEntry(*entry, *record))
            continue;
        const QString text = KeokEntryText(*entry);
        // A linked entry has to go through BDO, and it counts as removed only when that call
        // succeeds. An entry that was never linked is deleted locally, with no request to BDO.
        if (entry->bdo_synchronized) {
            if (!BdoApiKeokBFInstance().RemoveEntry(entry).Success) {
                refused << text;
                continue;
            }
        } else {
            keo.DeleteKeoElement(*entry);
        }
        removed << text;
    }
    if (!removed.isEmpty())
        AppendLogLine(QStringLiteral("Usunięto ") + QString::number(removed.size()));
    const QString card_ = QStringLiteral("KEOK ") + card.EffectiveNumber() + QStringLiteral(": ");
    TActionResult result;
    // With two entries removed and one refused, Success is false, Info says "usunięto 2" with both
    // entries in brackets, and Message repeats that text and adds the refused one.
    result.Success = refused.isEmpty();
    result.Info = card_ + QStringLiteral("usunięto %1").arg(removed.size()) +
                  (removed.isEmpty() ? QString() : QStringLiteral(" (") + removed.join(QStringLiteral(", ")) + ')');
    if (!result.Success)
        result.Message = result.Info + QStringLiteral("; BDO nie usunęło: ") + refused.join(QStringLiteral(", "));
    return result;
}

void TBdoKeokListFrame::DeleteWrongEntryClick()
{
    RunOnTickedCards(
        NoTickedCardText(), QStringLiteral("Usuwanie błędnych wpisów"),
        [](const TKeoPtr &card) { return DeleteWrongEntries(*card); }, true);
}

// ---------------------------------------------------------------- verification, next year

TPeriodPtr TBdoKeokListFrame::FindPeriodByYear(int year)
{
    // The first period of the year wins, and null items in the cached list are skipped.
    for (const TPeriodPtr &period : CachedPeriodList())
        if (period && PeriodYear(*period) == year)
            return period;
    return nullptr;
}

// Checks everything the copy depends on before CopyCardIntoPeriod is called, so a refused card
// leaves the next period untouched. A card of 2024 needs a period of 2025 in the program, a
// department and a waste code, no equal card already there, and its commune among those served in
// that period.
TActionResult TBdoKeokListFrame::CopyKeokToNextPeriod(const TKeo &card)
{
    const QString number = card.EffectiveNumber();
    const QString notMoved = QStringLiteral("Nie przeniesiono KEOK ") + number;
    const int nextYear = card.period ? PeriodYear(*card.period) + 1 : 0;
    // The copy needs the period it is kept in.
    const TPeriodPtr next = card.period ? FindPeriodByYear(nextYear) : nullptr;
    if (!next)
        return KeoCardFailure(notMoved + QStringLiteral(" - w programie brak okresu ") + QString::number(nextYear));
    if (!card.department || !card.wastecode)
        return KeoCardFailure(notMoved);
    TKeoBF &keo = *ServiceInstance<TKeoBF>();
    // The query already narrows the cards to the same commune and waste code. The Ex flag and its
    // description are compared as well, so two cards that differ only in these can both be moved.
    for (const TKeoPtr &other : keo.ListCommuneKeokCards(card.department, next, card.commune, card.wastecode))
        if (other->EffectiveIsEx() == card.EffectiveIsEx() &&
            other->EffectiveExDescription() == card.EffectiveExDescription())
            return KeoCardFailure(notMoved + QStringLiteral(" - istnieje już odpowiednie KEOK "));
    bool served = false;
    // Communes are matched by Id within the next period's own settings; being served this year is
    // not enough. A card without a commune never matches and is refused.
    for (const TCommuneInfoPtr &info : keo.ListCommuneInfo(card.department, next))
        served = served || (info->commune && card.commune && info->commune->Id == card.commune->Id);
    if (!served)
        return KeoCardFailure(notMoved + QStringLiteral(" brak obsługiwanej gminy"));
    return CopyCardIntoPeriod(card, next, QStringLiteral("KEOK"));
}

void TBdoKeokListFrame::MoveKeoToNextYearBtnClick()
{
    RunOnTickedCards(
        NoTickedCardText(), QStringLiteral("Przenieś KEOK na kolejny rok"),
        [](const TKeoPtr &card) { return CopyKeokToNextPeriod(*card); }, true);
}

// ---------------------------------------------------------------- BDO synchronisation

void TBdoKeokListFrame::SyncKeoElementsWithBdoClick()
{
    const TKeoList ticked = TickedCards();
    if (ticked.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć KEOK"));
        return;
    }
    // One unlinked card among the ticked ones stops the whole download, and it does so before
    // anything is opened.
    for (const TKeoPtr &card : ticked)
        if (!card->bdo_synchronized) {
            MainServices().ShowInfo(QStringLiteral("Można pobrać dane tylko dla KEOK powiązanych z BDO"));
            return;
        }
    // The empty second argument means this list asks for no follow-up, unlike the card panel,
    // which passes a function that reloads its entries.
    OpenKeokEntryDownload(ticked, {});
}

void TBdoKeokListFrame::SendKeoElementsToBdoClick()
{
    // The list is not filled again after the send.
    RunOnTickedCards(
        QStringLiteral("Należy zaznaczyć KEOK"), QStringLiteral("Wyślij dane z KEOK do BDO"),
        [](const TKeoPtr &card) { return BdoApiKeokBFInstance().SendCardEntries(*card); }, false, false);
}
