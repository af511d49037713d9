/*
 * Lists the KEO cards of the current department and period and lets the user add, open, delete,
 * print and copy them. Adding takes two steps: a blank card waits in NewCard while the waste-code
 * chooser is open, and the chooser's callback fills it and hands it to the editor. The editor
 * reads its card from EditedKeoCard(), so that is set before the editor panel opens. Copying from
 * another period also waits for a callback, then stores header after header. Changes go to the
 * cached list once they are stored, and the grid works on a copy of that list, which has to be
 * taken again afterwards.
 */
#include "KeoListUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "CommunalKeoRules.h"
#include "ContextServicesUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "EvidencePermissionBFUnit.h"
#include "FrameNumbers.h"
#include "KeoBFUnit.h"
#include "KeoPdfExportUnit.h"
#include "KeoUnit.h"
#include "MoveEvidenceUnit.h"
#include "ProgramUtils.h"
#include "WasteCodeChoiseUnit.h"

#include <QPushButton>

TKeoListFrame::TKeoListFrame(QWidget *parent) : TBeanListFrameOf<TKeo>(parent)
{
    // The handler is a member pointer run inside RunButtonHandler, like the other button actions.
    // The position set here is provisional: PlaceButtons moves the buttons later.
    auto button = [this](const QString &caption, void (TKeoListFrame::*handler)()) {
        auto *b = new QPushButton(caption, MainPanel);
        SetTag(b, 1);
        b->setGeometry(0, 0, 130, 30);
        connect(b, &QPushButton::clicked, this,
                [this, handler] { RunButtonHandler([this, handler] { (this->*handler)(); }); });
        return b;
    };
    PrintAllKeoBtn = button(QStringLiteral("Drukuj wszystkie..."), &TKeoListFrame::PrintAllKeoBtnClick);
    MoveKeoFromOtherPeriodBtn =
        button(QStringLiteral("Kopiuj z okresu..."), &TKeoListFrame::MoveKeoFromOtherPeriodBtnClick);
}

void TKeoListFrame::InitFrame()
{
    TBeanListFrameOf<TKeo>::InitFrame();
    SetRowRange(5, 20);
}

void TKeoListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista KEO w oddziale"));
    TColumnConfig number = RowNumberColumn(QStringLiteral("Lp."), 35);
    SetColumns({number,
                Text(QStringLiteral("Nr karty"), 169, [](const TKeo &card) { return card.GetDisplayName(); })
                    .Order(&CardNumberOrder),
                Text(QStringLiteral("Kod odpadu"), 90,
                     [](const TKeo &card) { return card.wastecode ? card.wastecode->code.text() : QString(); })});
}

void TKeoListFrame::FetchBeans()
{
    // Reload first, then copy: in the other order the grid would show the cards of the previous
    // load.
    ReloadCachedList(clkKeoCards);
    Beans = CachedList<TKeo>(clkKeoCards);
}

void TKeoListFrame::BeforeLoad()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // Copying is offered from 2009 on: a period of 2008 hides the button, and so does having no
    // current period.
    MoveKeoFromOtherPeriodBtn->setVisible(period && PeriodYear(*period) > 2008);
}

QStringList CardCodeBalloonTitles(const TWasteCode *code)
{
    return {QString(), code ? code->code.text() : QString()};
}

QStringList CardCodeBalloonTexts(const TWasteCode *code, const TPeriod *period)
{
    return {QString(), code ? code->DescriptionForPeriod(period) : QString()};
}

// `number` is used by kind 1 alone, which puts it between the <sel> tags; a kind other than 0, 1
// and 2 gives an empty string.
QString RegisterCardListMessage(int kind, const QString &number)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć kartę na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć kartę <sel>") + number + QStringLiteral("</sel>?");
    case 2:
        return QStringLiteral("Karta została usunięta");
    default:
        return {};
    }
}

// The downcast relies on the list holding TKeo beans, as FetchBeans fills it. A card without a
// waste code gives empty texts.
QStringList TKeoListFrame::GetBalloonTitles(const TBean &bean)
{
    return CardCodeBalloonTitles(static_cast<const TKeo &>(bean).wastecode.get());
}

QStringList TKeoListFrame::GetBalloonTexts(const TBean &bean)
{
    const auto &card = static_cast<const TKeo &>(bean);
    return CardCodeBalloonTexts(card.wastecode.get(), card.period.get());
}

QString TKeoListFrame::GetListMessage(int kind)
{
    // Message 0 is asked for when nothing is selected, so the selection is tested before its
    // number is read.
    return RegisterCardListMessage(kind, Selected() ? Selected()->number.text() : QString());
}

void TKeoListFrame::PlaceButtons()
{
    // The base goes first, as the column continues below the delete button. With that button
    // ending at y = 200 the print button lands at 210 and the copy button, 30 + 10 lower, at 250.
    TBeanListFrameOf<TKeo>::PlaceButtons();
    int top = DeleteBeanBtn->y() + DeleteBeanBtn->height() + 10;
    for (QPushButton *b : {PrintAllKeoBtn, MoveKeoFromOtherPeriodBtn}) {
        b->move(ButtonsLeft(), top);
        top += b->height() + 10;
    }
}

// ---------------------------------------------------------------- adding and opening

void TKeoListFrame::AddBeanBtnClick()
{
    // A fresh card for each click, so one left over from an abandoned choice is not used again.
    NewCard = std::make_shared<TKeo>();
    UnmarkGridRow(*BeanGrid, SelectedId, SelectedRow);
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
    // A second card of a code only where the settings allow several.
    ExcludedWasteCodes().clear();
    // The list was cleared just before, so exclusions of an earlier opening do not stay. Cards
    // without a code exclude nothing.
    if (!Settings().MultiKeo)
        for (const TKeoPtr &card : CachedList<TKeo>(clkKeoCards))
            if (card->wastecode)
                ExcludedWasteCodes().push_back(card->wastecode);
    ExcludedWasteCodeText() = QStringLiteral("Karta z wybranym kodem już istnieje");
    OnWasteCodeChosen() = [this] { RunButtonHandler([this] { AddCardForChosenCode(); }); };
}

// `pending` is given up only when the code has passed every check. After a refusal the same
// pending card serves the next choice; after a success a repeated call finds it empty and answers
// nil.
TKeoPtr NewCardOfChosenCode(TKeoPtr &pending, bool withEntries)
{
    const TWasteCodePtr code = ChosenWasteCode();
    // A chapter or group is no code: the chooser stays.
    if (!code || code->level < 2 || !pending)
        return nullptr;
    // A code whose decrees are already loaded is not read again.
    if (!code->Loaded)
        ContextServices().LoadWasteCodeDecrees(*code);
    QString refusal;
    if (EvidencePermissionBF().DenyKeoWithoutDecision(*code, refusal)) {
        MainServices().ShowInfo(refusal);
        return nullptr;
    }
    const TWorkingContext &context = WorkingContext();
    // `pending` refers to the list's own pointer, so the card is copied out before the reset,
    // which could otherwise destroy it.
    const TKeoPtr card = pending;
    pending.reset();
    card->wastecode = code;
    // Left empty on purpose: an empty number is filled in by the numbering when the card is saved
    // in the editor.
    card->number = QString();
    card->department = context.CurrentDepartment;
    card->period = context.CurrentPeriod;
    // Comes last, when the card already has its code, department and period.
    DataDao()->LoadKeoCardContent(card, withEntries);
    return card;
}

// Differs from NewCardOfChosenCode in its test: the code must be communal waste, and the permits
// are not asked. The entries are loaded in every case. A refused code leaves `pending` for another
// choice.
TKeoPtr NewCommunalCardOfChosenCode(TKeoPtr &pending, int communalType)
{
    const TWasteCodePtr code = ChosenWasteCode();
    // A chapter or group is no code: the chooser stays.
    if (!code || code->level < 2 || !pending)
        return nullptr;
    if (!code->communal) {
        MainServices().ShowInfo(QStringLiteral(
            "Wybrany kod nie jest odpadem komunalnym. Użyj filtra pod tabelą, aby pokazać właściwe kody"));
        return nullptr;
    }
    if (!code->Loaded)
        ContextServices().LoadWasteCodeDecrees(*code);
    const TWorkingContext &context = WorkingContext();
    const TKeoPtr card = pending;
    pending.reset();
    card->wastecode = code;
    card->number = QString();
    card->department = context.CurrentDepartment;
    card->period = context.CurrentPeriod;
    card->communal = true;
    card->communal_keo_type = communalType;
    DataDao()->LoadKeoCardContent(card, true);
    return card;
}

void TKeoListFrame::AddCardForChosenCode()
{
    // Nil means that the choice was refused or is not a code yet; the editor then stays closed.
    if (const TKeoPtr card = NewCardOfChosenCode(NewCard, true)) {
        OpenCardEditor(card);
    }
}

void TKeoListFrame::EditBeanBtnClick()
{
    // A row without a positive id counts as no selection. The pointer cast shares ownership of the
    // listed card and passes a nil result through to the check below.
    const TKeoPtr card = SelectedId > 0 ? std::static_pointer_cast<TKeo>(ListBeanWithId(SelectedId)) : nullptr;
    if (!card) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    SelectedBean = card;
    // The card's content is read again at each opening, into the same object the editor is then
    // given.
    DataDao()->LoadKeoCardContent(card, true);
    if (card->wastecode && !card->wastecode->Loaded)
        ContextServices().LoadWasteCodeDecrees(*card->wastecode);
    OpenCardEditor(card);
}

// Deleting, printing and copying go through this kind, so a derived list that overrides it works
// on its own cached cards.
int TKeoListFrame::CardListKind() const
{
    return clkKeoCards;
}

void TKeoListFrame::OpenCardEditor(const TKeoPtr &card)
{
    // Set before the panel opens, because the editor takes its card from here when it resets.
    EditedKeoCard() = card;
    MainServices().OpenMainPanel(fnKeoFrame);
}

// ---------------------------------------------------------------- deleting

void TKeoListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    const TKeoPtr card = Selected();
    if (!card)
        return;
    // Asked before the question, so the user does not confirm a deletion that is then refused.
    const QString refusal = DataDao()->CheckKeoDeletable(*card);
    if (!refusal.isEmpty()) {
        MainServices().ShowInfo(refusal);
        return;
    }
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    // Loaded with the entries, since the card is deleted together with them.
    DataDao()->LoadKeoCardContent(card, true);
    ServiceInstance<TKeoBF>()->DeleteKeoCard(*card);
    // Stored: the lists follow.
    std::erase(CachedList<TKeo>(CardListKind()), card);
    // An exception from DeleteKeoCard does not get this far, so a failed deletion leaves the lists
    // alone. The local `card` keeps the object alive after it was erased from the cached list.
    ListKeoEntries(card, {});
    AfterDelete();
    MainServices().ShowToast(GetListMessage(2));
}

// ---------------------------------------------------------------- printing and copying

void TKeoListFrame::PrintAllKeoBtnClick()
{
    // Handed over before the panel opens, as the panel fetches its rows from this list.
    SetKeoPdfExportList(CachedList<TKeo>(CardListKind()));
    MainServices().OpenChildFrame(fnKeoPdfExportFrame);
}

void TKeoListFrame::MoveKeoFromOtherPeriodBtnClick()
{
    OnCopyFromPeriod() = [this] { CopyFromPeriod(); };
    MainServices().OpenChildFrame(fnMoveEvidenceFrame);
}

void TKeoListFrame::CopyFromPeriod()
{
    const TPeriodPtr source = CopySourcePeriod();
    const TWorkingContext &context = WorkingContext();
    // ReadCardsToCarryOver dereferences the department and the period without a check of its own,
    // so both must be present here.
    if (!source || !context.CurrentDepartment || !context.CurrentPeriod)
        return;
    const TPeriodPtr &current = context.CurrentPeriod;
    TKeoList cards;
    ReadCardsToCarryOver(*source, cards);
    int count = 0;
    QStringList skipped;
    // Beans is a copy of the cached list: cards appended below show only after it is copied again
    // and the grid refilled.
    const auto refill = [this] {
        Beans = CachedList<TKeo>(CardListKind());
        FillGrid();
    };
    try {
        for (const TKeoPtr &old : cards) {
            // These cards are passed over silently: they are neither counted nor named in the
            // message.
            if (!MayCarryOver(*old))
                continue;
            const TKeoPtr card = ServiceInstance<TKeoBF>()->CopyKeoHeader(*old);
            // Set before PrepareCarriedOverCard, so an override sees the new number and may still
            // change it.
            card->number = CarriedOverCardNumber(old->number, source->period_name.text(), current->period_name.text());
            // The department and the period are assigned after this hook: an override can't read
            // them from the card yet, and values it set would be overwritten.
            PrepareCarriedOverCard(*card, *old);
            card->department = context.CurrentDepartment;
            card->period = current;
            // A card of the year already carries the number: it is not copied again.
            if (!ServiceInstance<TKeoBF>()->StoreCopiedKeo(card)) {
                skipped << WrapInSelTag(card->number.text());
                continue;
            }
            // Reached only by a stored card, so the cached list gets no card that the store turned
            // down.
            AppendBean(CachedList<TKeo>(CardListKind()), card);
            ++count;
        }
    } catch (...) {
        // The cards stored before the failure stay.
        refill();
        // The grid shows what was stored so far, and the failure still reaches the caller.
        throw;
    }
    refill();
    // Of five cards read, one refused by the permits and one whose number is taken leave a count
    // of 3; the message names only the second of these two.
    QString message = CarriedOverCardsMessage(count);
    if (!skipped.isEmpty())
        message += QStringLiteral(". Pominięto karty, których numer ma już karta tego okresu: ") +
                   skipped.join(QStringLiteral(", "));
    MainServices().ShowInfo(message);
}

void TKeoListFrame::ReadCardsToCarryOver(const TPeriod &source, TKeoList &cards)
{
    const TWorkingContext &context = WorkingContext();
    DataDao()->GetKeoCardsToCarryOver(*context.CurrentDepartment, source, *context.CurrentPeriod, false, 0, cards);
}

// The refusal text is dropped here, so a long list does not bring up a message for each card.
bool TKeoListFrame::MayCarryOver(const TKeo &card)
{
    QString refusal;
    return card.wastecode && !EvidencePermissionBF().DenyKeoWithoutDecision(*card.wastecode, refusal);
}

// The plain list has nothing to add to the copied header.
void TKeoListFrame::PrepareCarriedOverCard(TKeo &, const TKeo &) {}
