#include "BdoKeokListUnit.h"

#include "BaseProgressUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BdoCardFrameUnit.h"
#include "BdoCardListUnit.h"
#include "BdoEntryStateUnit.h"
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
#include "WasteCodeChoiseUnit.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace {

TActionResult KeokFailure(const QString &message)
{
    TActionResult failed;
    failed.Message = message;
    return failed;
}

// A linked card shows its BDO card's values.
const TBdoKeok *KeokLinkedBdoCard(const TKeo &card)
{
    return card.bdo_synchronized ? card.bdo_keok.get() : nullptr;
}

TColumnConfig KeokYesNoColumn(const QString &caption, std::function<bool(const TKeo &)> flag)
{
    TColumnConfig column = FlagColumn<TKeo>(caption, 40, std::move(flag));
    column.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().Boolean); });
    return column;
}

TColumnConfig KeokActivityColumn(const QString &caption, bool TBdoKeok::*bdoFlag, bool TKeo::*ownFlag)
{
    return KeokYesNoColumn(caption, [bdoFlag, ownFlag](const TKeo &card) {
        const TBdoKeok *bdo = KeokLinkedBdoCard(card);
        return bdo ? bdo->*bdoFlag : card.*ownFlag;
    });
}

const char *const kNoTickedKeok = "Należy zaznaczyć KEOK na liście";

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
    const bool fromKpok = entry.type == 7 || entry.type == 9 || entry.type == 10;
    const TBdoKpok *kpok = record.bdo_kpok && record.bdo_kpok->Id > 0 ? record.bdo_kpok.get() : nullptr;
    if (fromKpok && !kpok)
        return true;
    if (record.element_type == 3 && record.collected_type == 0)
        return true;
    if (entry.type == 9 && kpok && kpok->role == 0)
        return true;
    if (entry.type == 10 && kpok && kpok->mode == 1)
        return true;
    return !record.date.isValid() || record.date <= QDate(1899, 12, 31);
}

} // namespace

TBdoKeokListFrame::TBdoKeokListFrame(QWidget *parent) : TBeanListFrameOf<TKeo>(parent)
{
    SetSelectionColumn(true);
    SetCustomAdd(true);
    const auto handled = [this](QAction *action, std::function<void()> handler) {
        connect(action, &QAction::triggered, this, [handler] { RunButtonHandler(handler); });
        return action;
    };
    QMenu *edit = AddButtonDropDown(EditBeanBtn);
    static const char *const activities[] = {"Ustaw odbiór", "Ustaw zbieranie", "Ustaw odzysk",
                                             "Ustaw unieszkodliwianie"};
    QAction **marks[] = {&MarkReceivedMenu, &MarkCollectMenu, &MarkRecyclingMenu, &MarkDisposalMenu};
    for (int activity = 0; activity < 4; ++activity)
        *marks[activity] = handled(edit->addAction(QString::fromUtf8(activities[activity])),
                                   [this, activity] { MarkActivityClick(activity); });
    QMenu *remove = AddButtonDropDown(DeleteBeanBtn);
    DeleteAllLocalMenu =
        handled(remove->addAction(QStringLiteral("Usuń zaznaczone")), [this] { DeleteAllLocalClick(); });
    DeleteWrongEntryMenu =
        handled(remove->addAction(QStringLiteral("Usuń błędne wpisy z KEOK")), [this] { DeleteWrongEntryClick(); });
    DeleteBdoSyncMenu =
        handled(remove->addAction(QStringLiteral("Usuń powiązanie z BDO")), [this] { DeleteBdoSyncClick(); });

    const auto button = [this](const QString &caption, std::function<void()> handler) {
        auto *b = new QPushButton(caption, MainPanel);
        SetTag(b, 1);
        b->setGeometry(0, 0, 150, 30);
        connect(b, &QPushButton::clicked, this, [handler] { RunButtonHandler(handler); });
        return b;
    };
    VerifyBtn = button(QStringLiteral("Weryfikacja"), [this] { VerifyBtnClick(); });
    MoveKeoToNextYearBtn = button(QStringLiteral("Przenieś na kolejny rok"), [this] { MoveKeoToNextYearBtnClick(); });
    SynchronizeBtn = new QPushButton(QStringLiteral("Synchronizuj z BDO"), MainPanel);
    SynchronizeBtn->setObjectName(QStringLiteral("SynchronizeBtn"));
    SetTag(SynchronizeBtn, 1);
    SynchronizeBtn->setGeometry(0, 0, 150, 30);
    auto *sync = new QMenu(SynchronizeBtn);
    SyncKeoListMenu =
        handled(sync->addAction(QStringLiteral("Synchronizacja listy KEOK")), [this] { SyncKeoListWithBdoClick(); });
    SyncKeoElementsMenu =
        handled(sync->addAction(QStringLiteral("Pobierz wpisy z KEOK")), [this] { SyncKeoElementsWithBdoClick(); });
    SendKeoElementsMenu =
        handled(sync->addAction(QStringLiteral("Wyślij wpisy do BDO")), [this] { SendKeoElementsToBdoClick(); });
    SynchronizeBtn->setMenu(sync);
}

void TBdoKeokListFrame::InitFrame()
{
    TBeanListFrameOf<TKeo>::InitFrame();
    SetRowRange(5, 20);
}

void TBdoKeokListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista KEOK w oddziale"));
    SetColumns({
        RowNumberColumn(QStringLiteral("Lp."), 30),
        Text(QStringLiteral("Nr karty"), 150, [](const TKeo &card) { return card.GetDisplayName(); })
            .Order(&CardNumberOrder),
        Text(QStringLiteral("Gmina"), 164,
             [](const TKeo &card) {
                 return card.commune_info && card.commune ? card.commune->GetDisplayName() : QString();
             })
            .Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().CheckList); }),
        Text(QStringLiteral("Kod odpadu"), 90,
             [](const TKeo &card) { return card.wastecode ? card.wastecode->code.text() : QString(); }),
        KeokYesNoColumn(QStringLiteral("Ex"), [](const TKeo &card) { return card.EffectiveIsEx(); }),
        KeokActivityColumn(QStringLiteral("Ok"), &TBdoKeok::community, &TKeo::community),
        KeokActivityColumn(QStringLiteral("Zb"), &TBdoKeok::collect, &TKeo::collect),
        KeokActivityColumn(QStringLiteral("Od"), &TBdoKeok::recycle, &TKeo::recycle),
        KeokActivityColumn(QStringLiteral("Un"), &TBdoKeok::dispose, &TKeo::dispose),
        KeokYesNoColumn(QStringLiteral("BDO"), [](const TKeo &card) { return card.bdo_synchronized; }),
    });
}

quint32 TBdoKeokListFrame::CheckBoxColumns()
{
    return 0x3F0; // columns 4 to 9
}

void TBdoKeokListFrame::ResetFrame()
{
    TBeanListFrameOf<TKeo>::ResetFrame();
    ClearSelectAll();
}

void TBdoKeokListFrame::FetchBeans()
{
    // The commune column needs the department's settings of the period.
    ReloadCachedList(clkCommuneInfos);
    ReloadCachedList(clkCommunalKeoCards2);
    Beans = CachedList<TKeo>(clkCommunalKeoCards2);
}

QString TBdoKeokListFrame::GetListMessage(int kind)
{
    if (kind == 0)
        return QStringLiteral("Należy zaznaczyć kartę na liście");
    if (kind == 2)
        return QStringLiteral("Karta została usunięta");
    return TBeanListFrameOf<TKeo>::GetListMessage(kind);
}

void TBdoKeokListFrame::PlaceButtons()
{
    TBeanListFrameOf<TKeo>::PlaceButtons();
    int top = DeleteBeanBtn->y() + DeleteBeanBtn->height() + 10;
    for (QPushButton *b : {VerifyBtn, MoveKeoToNextYearBtn, SynchronizeBtn}) {
        b->move(ButtonsLeft(), top);
        top += b->height() + 10;
    }
}

TKeoList TBdoKeokListFrame::TickedCards() const
{
    TKeoList ticked;
    for (const TKeoPtr &card : Beans)
        if (card->Selected)
            ticked.push_back(card);
    return ticked;
}

TBaseProgressFrame *TBdoKeokListFrame::OpenProgress(const QString &header, const TKeoList &cards)
{
    return OpenCardsProgress(header, TBeanList(cards.begin(), cards.end()));
}

// ---------------------------------------------------------------- opening and adding

void TBdoKeokListFrame::EditBeanBtnClick()
{
    const TKeoPtr card = SelectedId > 0 ? std::static_pointer_cast<TKeo>(ListBeanWithId(SelectedId)) : nullptr;
    if (!card) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    SelectedBean = card;
    DataDao()->LoadKeoCardContent(card, false);
    if (card->wastecode && !card->wastecode->Loaded)
        ContextServices().LoadWasteCodeDecrees(*card->wastecode);
    CurrentBdoKeokCard() = card;
    MainServices().OpenMainPanel(fnBdoKeokFrame);
}

void TBdoKeokListFrame::AddBeanBtnClick()
{
    NewCard = std::make_shared<TKeo>();
    UnmarkGridRow(*BeanGrid, SelectedId, SelectedRow);
    // The card screen offers the department's communes.
    ReloadCachedList(clkCommuneInfos);
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
    ExcludedWasteCodes().clear();
    ExcludedWasteCodeText().clear();
    OnWasteCodeChosen() = [this] { RunButtonHandler([this] { AddCardForChosenCode(); }); };
}

void TBdoKeokListFrame::AddCardForChosenCode()
{
    const TWasteCodePtr code = ChosenWasteCode();
    // A chapter or group is no code: the chooser stays.
    if (!code || code->level < 2 || !NewCard)
        return;
    if (!code->communal) {
        MainServices().ShowInfo(QStringLiteral(
            "Wybrany kod nie jest odpadem komunalnym. Użyj filtra pod tabelą, aby pokazać właściwe kody"));
        return;
    }
    if (!code->Loaded)
        ContextServices().LoadWasteCodeDecrees(*code);
    const TWorkingContext &context = WorkingContext();
    const TKeoPtr card = NewCard;
    NewCard.reset();
    card->wastecode = code;
    card->number = QString();
    card->department = context.CurrentDepartment;
    card->period = context.CurrentPeriod;
    card->communal = true;
    card->communal_keo_type = 2;
    DataDao()->LoadKeoCardContent(card, true);
    CurrentBdoKeokCard() = card;
    MainServices().OpenMainPanel(fnBdoKeokFrame);
}

// ---------------------------------------------------------------- activities

void TBdoKeokListFrame::MarkActivityClick(int activity)
{
    const TKeoList ticked = TickedCards();
    if (ticked.empty()) {
        MainServices().ShowInfo(QString::fromUtf8(kNoTickedKeok));
        return;
    }
    static const char *const headers[] = {"Oznacz na KEOK odbiór", "Oznacz na KEOK zbieranie", "Oznacz na KEOK odzysk",
                                          "Oznacz na KEOK unieszkodliw."};
    TBaseProgressFrame *progress = OpenProgress(QString::fromUtf8(headers[activity]), ticked);
    if (!progress)
        return;
    progress->PrepareResultTaskOf<TKeo>([activity](const TKeoPtr &card) {
        return GuardedBulkStep([&] {
            const auto flagOf = [activity](auto &bean) -> bool & {
                switch (activity) {
                case 0:
                    return bean.community;
                case 1:
                    return bean.collect;
                case 2:
                    return bean.recycle;
                default:
                    return bean.dispose;
                }
            };
            if (card->bdo_synchronized && card->bdo_keok) {
                // BDO takes the flag on a copy; the card's BDO card only after it did.
                auto edited = std::make_shared<TBdoKeok>(*card->bdo_keok);
                flagOf(*edited) = true;
                if (!BdoApiKeokBFInstance().UpdateKeokInBdo(edited))
                    return KeokFailure(QStringLiteral("Nie zaktualizowano KEOK ") + card->EffectiveNumber() +
                                       QStringLiteral(" w BDO"));
                *card->bdo_keok = *edited;
            }
            const bool before = flagOf(*card);
            flagOf(*card) = true;
            try {
                ServiceInstance<TKeoBF>()->StoreKeo(card);
            } catch (...) {
                flagOf(*card) = before;
                throw;
            }
            TActionResult done;
            done.Success = true;
            return done;
        });
    });
    progress->SetContinueOnError(false);
    progress->SetAfterCloseHandler([this] { FillGrid(); });
}

// ---------------------------------------------------------------- deleting and unlinking

void TBdoKeokListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    const TKeoPtr card = Selected();
    if (!card)
        return;
    if (!ServiceInstance<TKeoBF>()->ListCardEntries(*card).empty()) {
        MainServices().ShowInfo(QStringLiteral("Można usuwać tylko puste karty"));
        return;
    }
    if (card->bdo_synchronized) {
        MainServices().ShowInfo(QStringLiteral("Tymczasowo nie można usuwać KEOK połączonych z BDO"));
        return;
    }
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    DataDao()->DeleteKeo(*card);
    std::erase(CachedList<TKeo>(clkCommunalKeoCards2), card);
    AfterDelete();
    MainServices().ShowToast(GetListMessage(2));
}

void TBdoKeokListFrame::DeleteAllLocalClick()
{
    const TKeoList ticked = TickedCards();
    // Every card is checked before the first goes.
    for (const TKeoPtr &card : ticked) {
        if (!ServiceInstance<TKeoBF>()->ListCardEntries(*card).empty()) {
            MainServices().ShowInfo(QStringLiteral("Można usuwać tylko puste karty"));
            return;
        }
        if (card->bdo_synchronized) {
            MainServices().ShowInfo(QStringLiteral("Nie można usuwać KEOK połączonych z BDO"));
            return;
        }
    }
    for (const TKeoPtr &card : ticked) {
        DataDao()->DeleteKeo(*card);
        std::erase(CachedList<TKeo>(clkCommunalKeoCards2), card);
    }
    ResetFrame();
}

void TBdoKeokListFrame::DeleteBdoSyncClick()
{
    const TKeoPtr card = SelectedId > 0 ? std::static_pointer_cast<TKeo>(ListBeanWithId(SelectedId)) : nullptr;
    if (!card) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    if (!ServiceInstance<TKeoBF>()->ListCardEntries(*card).empty()) {
        MainServices().ShowInfo(QStringLiteral("Można usuwać synchronizację tylko z pustych kart"));
        return;
    }
    if (!card->bdo_synchronized) {
        MainServices().ShowInfo(QStringLiteral("Karta nie jest powiązana z BDO"));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy usunąć powiązanie KEO z BDO?")) != mrYes)
        return;
    const TKeo before = *card;
    card->bdo_keok = nullptr;
    card->bdo_synchronized = false;
    card->bdo_id.clear();
    try {
        ServiceInstance<TKeoBF>()->StoreKeo(card);
    } catch (...) {
        card->bdo_keok = before.bdo_keok;
        card->bdo_synchronized = before.bdo_synchronized;
        card->bdo_id = before.bdo_id;
        throw;
    }
    FillGrid();
    MainServices().ShowToast(QStringLiteral("Powiązanie zostało usunięte"));
}

TActionResult TBdoKeokListFrame::DeleteWrongEntries(const TKeo &card)
{
    TKeoBF &keo = *ServiceInstance<TKeoBF>();
    const TNewKeoElementList entries = keo.ListCardEntries(card);
    if (entries.empty())
        return KeokFailure(QStringLiteral("KEOK ") + card.EffectiveNumber() + QStringLiteral(" nie ma wpisów"));
    // Every entry that goes is named; one BDO would not remove stays, in
    // its state, and fails the step.
    QStringList removed;
    QStringList refused;
    for (const TNewKeoElementPtr &entry : entries) {
        keo.LoadKeoElement(*entry);
        const TBdoKeokElementPtr record = entry->bdo_keok_element;
        if (!record || record->Id <= 0)
            continue;
        ServiceInstance<TBdoKeokBF>()->LoadBdoKeokElement(*record);
        if (!WrongKeokEntry(*entry, *record))
            continue;
        const QString text = KeokEntryText(*entry);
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
    result.Success = refused.isEmpty();
    result.Info = card_ + QStringLiteral("usunięto %1").arg(removed.size()) +
                  (removed.isEmpty() ? QString() : QStringLiteral(" (") + removed.join(QStringLiteral(", ")) + ')');
    if (!result.Success)
        result.Message = result.Info + QStringLiteral("; BDO nie usunęło: ") + refused.join(QStringLiteral(", "));
    return result;
}

void TBdoKeokListFrame::DeleteWrongEntryClick()
{
    const TKeoList ticked = TickedCards();
    if (ticked.empty()) {
        MainServices().ShowInfo(QString::fromUtf8(kNoTickedKeok));
        return;
    }
    TBaseProgressFrame *progress = OpenProgress(QStringLiteral("Usuwanie błędnych wpisów"), ticked);
    if (!progress)
        return;
    progress->PrepareResultTaskOf<TKeo>(
        [](const TKeoPtr &card) { return GuardedBulkStep([&card] { return DeleteWrongEntries(*card); }); });
    progress->SetContinueOnError(true);
    progress->SetAfterCloseHandler([this] { FillGrid(); });
}

// ---------------------------------------------------------------- verification, next year

void TBdoKeokListFrame::VerifyBtnClick()
{
    VerifyKeokCardsInProgress(TickedCards());
}

TPeriodPtr TBdoKeokListFrame::FindPeriodByYear(int year)
{
    for (const TPeriodPtr &period : CachedPeriodList())
        if (period && PeriodYear(*period) == year)
            return period;
    return nullptr;
}

TActionResult TBdoKeokListFrame::CopyKeokToNextPeriod(const TKeo &card)
{
    const QString number = card.EffectiveNumber();
    const QString notMoved = QStringLiteral("Nie przeniesiono KEOK ") + number;
    const int nextYear = card.period ? PeriodYear(*card.period) + 1 : 0;
    // The copy needs the period it is kept in.
    const TPeriodPtr next = card.period ? FindPeriodByYear(nextYear) : nullptr;
    if (!next)
        return KeokFailure(notMoved + QStringLiteral(" - w programie brak okresu ") + QString::number(nextYear));
    if (!card.department || !card.wastecode)
        return KeokFailure(notMoved);
    TKeoBF &keo = *ServiceInstance<TKeoBF>();
    for (const TKeoPtr &other : keo.ListCommuneKeokCards(card.department, next, card.commune, card.wastecode))
        if (other->EffectiveIsEx() == card.EffectiveIsEx() &&
            other->EffectiveExDescription() == card.EffectiveExDescription())
            return KeokFailure(notMoved + QStringLiteral(" - istnieje już odpowiednie KEOK "));
    bool served = false;
    for (const TCommuneInfoPtr &info : keo.ListCommuneInfo(card.department, next))
        served = served || (info->commune && card.commune && info->commune->Id == card.commune->Id);
    if (!served)
        return KeokFailure(notMoved + QStringLiteral(" brak obsługiwanej gminy"));
    const TKeoPtr copy = keo.CopyKeoHeader(card);
    QString copyNumber = card.number;
    const QString currentName = card.period->period_name.text();
    const qsizetype at = currentName.isEmpty() ? -1 : copyNumber.indexOf(currentName);
    if (at >= 0)
        copyNumber.replace(at, currentName.size(), next->period_name.text());
    copy->number = copyNumber.left(30);
    copy->period = next;
    copy->department = card.department;
    keo.StoreKeo(copy);
    TActionResult done;
    done.Success = true;
    done.Info = QStringLiteral("Przeniesiono KEOK ") + number + QStringLiteral(" jako ") + copy->number.text();
    return done;
}

void TBdoKeokListFrame::MoveKeoToNextYearBtnClick()
{
    const TKeoList ticked = TickedCards();
    if (ticked.empty()) {
        MainServices().ShowInfo(QString::fromUtf8(kNoTickedKeok));
        return;
    }
    TBaseProgressFrame *progress = OpenProgress(QStringLiteral("Przenieś KEOK na kolejny rok"), ticked);
    if (!progress)
        return;
    progress->PrepareResultTaskOf<TKeo>(
        [](const TKeoPtr &card) { return GuardedBulkStep([&card] { return CopyKeokToNextPeriod(*card); }); });
    progress->SetContinueOnError(true);
    progress->SetAfterCloseHandler([this] { FillGrid(); });
}

// ---------------------------------------------------------------- BDO synchronisation

void TBdoKeokListFrame::SyncKeoListWithBdoClick()
{
    // The screen adds the cards it makes to the cached list the grid shows.
    OpenKeokCardSynchronization([this] {
        Beans = CachedList<TKeo>(clkCommunalKeoCards2);
        FillGrid();
    });
}

void TBdoKeokListFrame::SyncKeoElementsWithBdoClick()
{
    const TKeoList ticked = TickedCards();
    if (ticked.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć KEOK"));
        return;
    }
    for (const TKeoPtr &card : ticked)
        if (!card->bdo_synchronized) {
            MainServices().ShowInfo(QStringLiteral("Można pobrać dane tylko dla KEOK powiązanych z BDO"));
            return;
        }
    OpenKeokEntryDownload(ticked, {});
}

TActionResult TBdoKeokListFrame::SendCardEntries(const TKeo &card)
{
    if (BdoAuthBFInstance().GetContextToken().isEmpty())
        return KeokFailure(QStringLiteral("Brak dostępu do BDO dla KEOK ") + card.EffectiveNumber());
    TKeoBF &keo = *ServiceInstance<TKeoBF>();
    int sent = 0;
    int failed = 0;
    for (const TNewKeoElementPtr &entry : keo.ListCardEntries(card)) {
        // Changed while in BDO (8, or a refused update 4): sent as an update.
        if (entry->entry_status != besNotHandled && entry->entry_status != besToSend &&
            entry->entry_status != besAddError && entry->entry_status != besToUpdate &&
            entry->entry_status != besUpdateError)
            continue;
        keo.LoadKeoElement(*entry);
        const TBdoKeokElementPtr record = entry->bdo_keok_element;
        if (!record || record->Id <= 0)
            continue;
        ServiceInstance<TBdoKeokBF>()->LoadBdoKeokElement(*record);
        const bool sendable = record->element_type == 1 || record->element_type == 0 ||
                              (record->element_type == 3 && record->collected_type != 2);
        if (!sendable)
            continue;
        record->keok_id = card.bdo_id;
        // A record BDO gave its id to is updated, never created a second time.
        if (BdoApiKeokBFInstance().SaveAndSendEntry(entry).Success)
            ++sent;
        else
            ++failed;
    }
    TActionResult result;
    result.Success = failed == 0;
    const QString prefix = QStringLiteral("KEOK ") + card.EffectiveNumber() + QStringLiteral(": ");
    result.Info = prefix + QStringLiteral("wysłano wpisów: %1").arg(sent);
    result.Message = prefix + QStringLiteral("wysłano wpisów: %1, nie wysłano: %2").arg(sent).arg(failed);
    return result;
}

void TBdoKeokListFrame::SendKeoElementsToBdoClick()
{
    const TKeoList ticked = TickedCards();
    if (ticked.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć KEOK"));
        return;
    }
    TBaseProgressFrame *progress = OpenProgress(QStringLiteral("Wyślij dane z KEOK do BDO"), ticked);
    if (!progress)
        return;
    progress->PrepareResultTaskOf<TKeo>(
        [](const TKeoPtr &card) { return GuardedBulkStep([&card] { return SendCardEntries(*card); }); });
    progress->SetContinueOnError(false);
}
