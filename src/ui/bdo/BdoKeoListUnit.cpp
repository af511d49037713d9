#include "BdoKeoListUnit.h"

#include "BaseBdoKeoElementUnit.h"
#include "BaseProgressUnit.h"
#include "BdoApiKeoBFUnit.h"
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
#include "WasteCodeChoiseUnit.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace {

TActionResult Failure(const QString &message)
{
    TActionResult failed;
    failed.Message = message;
    return failed;
}

TColumnConfig YesNoColumn(const QString &caption, std::function<bool(const TKeo &)> flag)
{
    TColumnConfig column = FlagColumn<TKeo>(caption, 40, std::move(flag));
    column.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().Boolean); });
    return column;
}

const char *const kNoTickedCard = "Należy zaznaczyć KEO na liście";

} // namespace

TBdoKeoListFrame::TBdoKeoListFrame(QWidget *parent) : TBeanListFrameOf<TKeo>(parent)
{
    SetSelectionColumn(true);
    SetCustomAdd(true);
    const auto handled = [this](QAction *action, std::function<void()> handler) {
        connect(action, &QAction::triggered, this, [handler] { RunButtonHandler(handler); });
        return action;
    };
    QMenu *edit = AddButtonDropDown(EditBeanBtn);
    static const char *const activities[] = {"Ustaw wytwarzanie", "Ustaw zbieranie", "Ustaw odzysk",
                                             "Ustaw unieszkodliwianie"};
    QAction **marks[] = {&MarkProducedMenu, &MarkCollectMenu, &MarkRecyclingMenu, &MarkDisposalMenu};
    for (int activity = 0; activity < 4; ++activity)
        *marks[activity] = handled(edit->addAction(QString::fromUtf8(activities[activity])),
                                   [this, activity] { MarkActivityClick(activity); });
    QMenu *remove = AddButtonDropDown(DeleteBeanBtn);
    DeleteAllLocalMenu =
        handled(remove->addAction(QStringLiteral("Usuń zaznaczone")), [this] { DeleteAllLocalClick(); });
    DeleteBdoSyncMenu =
        handled(remove->addAction(QStringLiteral("Usuń powiązanie z BDO")), [this] { DeleteBdoSyncClick(); });
    RemoveBdoDataMenu =
        handled(remove->addAction(QStringLiteral("Usuń dane z KEO w BDO")), [this] { UsudanezKEOwBDO1Click(); });

    const auto button = [this](const QString &caption, std::function<void()> handler) {
        auto *b = new QPushButton(caption, MainPanel);
        SetTag(b, 1);
        b->setGeometry(0, 0, 150, 30);
        connect(b, &QPushButton::clicked, this, [handler] { RunButtonHandler(handler); });
        return b;
    };
    ChangeDateBtn = button(QStringLiteral("Zmień daty KPO(K)"), [this] { ChangeDateBtnClick(); });
    VerifyBtn = button(QStringLiteral("Weryfikacja"), [this] { VerifyBtnClick(); });
    MoveKeoToNextYearBtn = button(QStringLiteral("Przenieś na kolejny rok"), [this] { MoveKeoToNextYearBtnClick(); });
    SynchronizeBtn = new QPushButton(QStringLiteral("Synchronizuj z BDO"), MainPanel);
    SynchronizeBtn->setObjectName(QStringLiteral("SynchronizeBtn"));
    SetTag(SynchronizeBtn, 1);
    SynchronizeBtn->setGeometry(0, 0, 150, 30);
    auto *sync = new QMenu(SynchronizeBtn);
    SyncKeoListMenu =
        handled(sync->addAction(QStringLiteral("Synchronizacja listy KEO")), [this] { SyncKeoListWithBdoClick(); });
    SyncKeoElementsMenu =
        handled(sync->addAction(QStringLiteral("Pobierz wpisy z KEO")), [this] { SyncKeoElementsWithBdoClick(); });
    SendKeoElementsMenu =
        handled(sync->addAction(QStringLiteral("Wyślij wpisy do BDO")), [this] { SendKeoElementsToBdoClick(); });
    SynchronizeBtn->setMenu(sync);
}

void TBdoKeoListFrame::InitFrame()
{
    TBeanListFrameOf<TKeo>::InitFrame();
    SetRowRange(5, 20);
}

void TBdoKeoListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista KEO"));
    SetColumns({
        RowNumberColumn(QStringLiteral("Lp."), 35),
        Text(QStringLiteral("Nr karty"), 150, [](const TKeo &card) { return card.GetDisplayName(); })
            .Order(&CardNumberOrder),
        Text(QStringLiteral("Kod odpadu"), 90,
             [](const TKeo &card) { return card.wastecode ? card.wastecode->code.text() : QString(); }),
        YesNoColumn(QStringLiteral("Ex"), [](const TKeo &card) { return card.EffectiveIsEx(); }),
        YesNoColumn(QStringLiteral("W"), [](const TKeo &card) { return card.EffectiveProduce(); }).Hide(),
        YesNoColumn(QStringLiteral("Zb"), [](const TKeo &card) { return card.EffectiveCollect(); }).Hide(),
        YesNoColumn(QStringLiteral("Od"), [](const TKeo &card) { return card.EffectiveRecycle(); }).Hide(),
        YesNoColumn(QStringLiteral("Un"), [](const TKeo &card) { return card.EffectiveDispose(); }).Hide(),
        YesNoColumn(QStringLiteral("BDO"), [](const TKeo &card) { return card.bdo_synchronized; }),
    });
}

quint32 TBdoKeoListFrame::CheckBoxColumns()
{
    return 0x1F8; // columns 3 to 8
}

void TBdoKeoListFrame::ResetFrame()
{
    TBeanListFrameOf<TKeo>::ResetFrame();
    ClearSelectAll();
    OfferServiceCommuneRepair();
}

void TBdoKeoListFrame::FetchBeans()
{
    ReloadCachedList(clkKeoCards);
    Beans = CachedList<TKeo>(clkKeoCards);
}

QString TBdoKeoListFrame::GetListMessage(int kind)
{
    if (kind == 0)
        return QStringLiteral("Należy zaznaczyć kartę na liście");
    if (kind == 2)
        return QStringLiteral("Karta została usunięta");
    return TBeanListFrameOf<TKeo>::GetListMessage(kind);
}

void TBdoKeoListFrame::PlaceButtons()
{
    TBeanListFrameOf<TKeo>::PlaceButtons();
    int top = DeleteBeanBtn->y() + DeleteBeanBtn->height() + 10;
    for (QPushButton *b : {ChangeDateBtn, VerifyBtn, MoveKeoToNextYearBtn, SynchronizeBtn}) {
        b->move(ButtonsLeft(), top);
        top += b->height() + 10;
    }
}

TKeoList TBdoKeoListFrame::TickedCards() const
{
    TKeoList ticked;
    for (const TKeoPtr &card : Beans)
        if (card->Selected)
            ticked.push_back(card);
    return ticked;
}

TBaseProgressFrame *TBdoKeoListFrame::OpenProgress(const QString &header, const TBeanList &beans)
{
    MainServices().OpenChildFrame(fnBaseProgressFrame);
    auto *progress = dynamic_cast<TBaseProgressFrame *>(MainServices().TopFrame());
    if (!progress)
        return nullptr;
    progress->SetHeaderText(header);
    progress->SetTaskBeans(beans);
    return progress;
}

// ---------------------------------------------------------------- opening and adding

void TBdoKeoListFrame::EditBeanBtnClick()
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
    CurrentBdoKeoCard() = card;
    MainServices().OpenMainPanel(fnBdoKeoFrame);
}

void TBdoKeoListFrame::AddBeanBtnClick()
{
    NewCard = std::make_shared<TKeo>();
    UnmarkGridRow(*BeanGrid, SelectedId, SelectedRow);
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
    ExcludedWasteCodes().clear();
    ExcludedWasteCodeText().clear();
    OnWasteCodeChosen() = [this] { RunButtonHandler([this] { AddCardForChosenCode(); }); };
}

void TBdoKeoListFrame::AddCardForChosenCode()
{
    if (const TKeoPtr card = NewCardOfChosenCode(NewCard, false)) {
        CurrentBdoKeoCard() = card;
        MainServices().OpenMainPanel(fnBdoKeoFrame);
    }
}

// ---------------------------------------------------------------- activities

void TBdoKeoListFrame::MarkActivityClick(int activity)
{
    const TKeoList ticked = TickedCards();
    if (ticked.empty()) {
        MainServices().ShowInfo(QString::fromUtf8(kNoTickedCard));
        return;
    }
    static const char *const headers[] = {"Oznacz na KEO wytwarzanie", "Oznacz na KEO zbieranie",
                                          "Oznacz na KEO odzysk", "Oznacz na KEO unieszkodliwianie"};
    TBaseProgressFrame *progress =
        OpenProgress(QString::fromUtf8(headers[activity]), TBeanList(ticked.begin(), ticked.end()));
    if (!progress)
        return;
    progress->PrepareResultTaskOf<TKeo>([activity](const TKeoPtr &card) {
        return GuardedBulkStep([&] {
            const auto flagOf = [activity](auto &bean) -> bool & {
                switch (activity) {
                case 0:
                    return bean.produce;
                case 1:
                    return bean.collect;
                case 2:
                    return bean.recycle;
                default:
                    return bean.dispose;
                }
            };
            if (card->bdo_synchronized && card->bdo_keo) {
                // BDO takes the flag on a copy; the card's BDO card only after it did.
                auto edited = std::make_shared<TBdoKeo>(*card->bdo_keo);
                flagOf(*edited) = true;
                if (!BdoApiKeoBFInstance().UpdateKeoInBdo(edited))
                    return Failure(QStringLiteral("Nie zaktualizowano KEO ") + card->EffectiveNumber() +
                                   QStringLiteral(" w BDO"));
                *card->bdo_keo = *edited;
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

void TBdoKeoListFrame::DeleteBeanBtnClick()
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
        MainServices().ShowInfo(QStringLiteral("Tymczasowo nie można usuwać KEO połączonych z BDO"));
        return;
    }
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    DataDao()->DeleteKeo(*card);
    // Stored: the lists follow.
    std::erase(CachedList<TKeo>(clkKeoCards), card);
    AfterDelete();
    MainServices().ShowToast(GetListMessage(2));
}

void TBdoKeoListFrame::DeleteAllLocalClick()
{
    const TKeoList ticked = TickedCards();
    for (const TKeoPtr &card : ticked) {
        if (!ServiceInstance<TKeoBF>()->ListCardEntries(*card).empty()) {
            MainServices().ShowInfo(QStringLiteral("Można usuwać tylko puste karty"));
            return;
        }
        if (card->bdo_synchronized) {
            MainServices().ShowInfo(QStringLiteral("Nie można usuwać KEO połączonych z BDO"));
            return;
        }
    }
    for (const TKeoPtr &card : ticked) {
        DataDao()->DeleteKeo(*card);
        std::erase(CachedList<TKeo>(clkKeoCards), card);
    }
    ResetFrame();
}

void TBdoKeoListFrame::DeleteBdoSyncClick()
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
    card->bdo_keo = nullptr;
    card->bdo_synchronized = false;
    card->bdo_id.clear();
    try {
        ServiceInstance<TKeoBF>()->StoreKeo(card);
    } catch (...) {
        card->bdo_keo = before.bdo_keo;
        card->bdo_synchronized = before.bdo_synchronized;
        card->bdo_id = before.bdo_id;
        throw;
    }
    FillGrid();
    MainServices().ShowToast(QStringLiteral("Powiązanie zostało usunięte"));
}

void TBdoKeoListFrame::UsudanezKEOwBDO1Click()
{
    const TKeoList ticked = TickedCards();
    if (ticked.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć KEO"));
        return;
    }
    TBaseProgressFrame *progress =
        OpenProgress(QStringLiteral("Usuń dane z KEO w BDO"), TBeanList(ticked.begin(), ticked.end()));
    if (!progress)
        return;
    progress->PrepareResultTaskOf<TKeo>([](const TKeoPtr &card) {
        return GuardedBulkStep([&card] { return BdoApiKeoBFInstance().RemoveCardDataFromBdo(card); });
    });
    progress->SetContinueOnError(false);
    progress->SetAfterCloseHandler([this] { FillGrid(); });
}

// ---------------------------------------------------------------- dates, verification, next year

void TBdoKeoListFrame::ChangeDateBtnClick()
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentDepartment || !context.CurrentPeriod)
        return;
    if (MainServices().AskYesNo(QStringLiteral("Czy zmienić daty wpisów powiązanych z KPO i KPOK na daty transportu?"
                                               "<br>Zmiana obejmie karty bieżącego oddziału w roku %1.")
                                    .arg(PeriodYear(*context.CurrentPeriod))) != mrYes)
        return;
    const int changed =
        ServiceInstance<TKeoBF>()->SetEntryDatesToTransportDates(*context.CurrentDepartment, *context.CurrentPeriod);
    MainServices().ShowInfo(QStringLiteral("Liczba wpisów, których datę zmieniono: %1").arg(changed));
}

void TBdoKeoListFrame::VerifyBtnClick()
{
    VerifyKeoCardsInProgress(TickedCards());
}

TActionResult TBdoKeoListFrame::MoveCardToNextYear(const TKeo &card)
{
    const QString number = card.EffectiveNumber();
    const TPeriodPtr next = card.period ? PeriodOfNextYear(CachedPeriodList(), card.period.get()) : nullptr;
    // The copy needs the period it is kept in.
    if (!next || PeriodYear(*next) != PeriodYear(*card.period) + 1)
        return Failure(QStringLiteral("Nie przeniesiono KEO ") + number +
                       QStringLiteral(" - w programie brak okresu ") +
                       QString::number(card.period ? PeriodYear(*card.period) + 1 : 0));
    if (!card.department || !card.wastecode)
        return Failure(QStringLiteral("Nie przeniesiono KEO ") + number);
    TKeoList existing;
    DataDao()->GetKeoCardsForWasteCode(*card.department, *next, *card.wastecode, existing);
    for (const TKeoPtr &other : existing)
        if (other->EffectiveIsEx() == card.EffectiveIsEx() &&
            other->EffectiveExDescription() == card.EffectiveExDescription())
            return Failure(QStringLiteral("Nie przeniesiono KEO ") + number +
                           QStringLiteral(" - istnieje już odpowiednie KEO "));
    const TKeoPtr copy = ServiceInstance<TKeoBF>()->CopyKeoHeader(card);
    QString copyNumber = card.number;
    const QString currentName = card.period->period_name.text();
    const qsizetype at = copyNumber.indexOf(currentName);
    if (at >= 0 && !currentName.isEmpty())
        copyNumber.replace(at, currentName.size(), next->period_name.text());
    copy->number = copyNumber.left(30);
    copy->period = next;
    copy->department = card.department;
    ServiceInstance<TKeoBF>()->StoreKeo(copy);
    TActionResult done;
    done.Success = true;
    done.Info = QStringLiteral("Przeniesiono KEO ") + number + QStringLiteral(" jako ") + copy->number.text();
    return done;
}

void TBdoKeoListFrame::MoveKeoToNextYearBtnClick()
{
    const TKeoList ticked = TickedCards();
    if (ticked.empty()) {
        MainServices().ShowInfo(QString::fromUtf8(kNoTickedCard));
        return;
    }
    TBaseProgressFrame *progress =
        OpenProgress(QStringLiteral("Przenieś KEO na kolejny rok"), TBeanList(ticked.begin(), ticked.end()));
    if (!progress)
        return;
    progress->PrepareResultTaskOf<TKeo>(
        [](const TKeoPtr &card) { return GuardedBulkStep([&card] { return MoveCardToNextYear(*card); }); });
    progress->SetContinueOnError(true);
    progress->SetAfterCloseHandler([this] { FillGrid(); });
}

// ---------------------------------------------------------------- BDO synchronisation

void TBdoKeoListFrame::SyncKeoListWithBdoClick()
{
    // The screen adds the cards it makes to the cached list the grid shows.
    OpenKeoCardSynchronization([this] {
        Beans = CachedList<TKeo>(clkKeoCards);
        FillGrid();
    });
}

void TBdoKeoListFrame::SyncKeoElementsWithBdoClick()
{
    OpenKeoEntryDownload(TickedCards(), [this] { FillGrid(); });
}

void TBdoKeoListFrame::SendKeoElementsToBdoClick()
{
    const TKeoList ticked = TickedCards();
    if (ticked.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć KEO"));
        return;
    }
    TBaseProgressFrame *progress =
        OpenProgress(QStringLiteral("Wyślij dane z KEO do BDO"), TBeanList(ticked.begin(), ticked.end()));
    if (!progress)
        return;
    progress->PrepareResultTaskOf<TKeo>([](const TKeoPtr &card) {
        return GuardedBulkStep([&card] { return BdoApiKeoBFInstance().SendCardEntries(*card); });
    });
    progress->SetContinueOnError(false);
    progress->SetAfterCloseHandler([this] { FillGrid(); });
}

// ---------------------------------------------------------------- produced service entries of 2023 and 2024

void TBdoKeoListFrame::OfferServiceCommuneRepair()
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentDepartment || !context.CurrentPeriod)
        return;
    const int year = PeriodYear(*context.CurrentPeriod);
    if (year != 2023 && year != 2024)
        return;
    const TNewKeoElementList entries =
        ServiceInstance<TKeoBF>()->ListKpoProducedEntriesWithoutPgo(*context.CurrentDepartment, *context.CurrentPeriod);
    if (entries.empty())
        return;
    if (MainServices().AskYesNo(QStringLiteral("Znaleziono %1 wpisów wytworzeń w ramach usług bez zapisanej gminy.<br>"
                                               "Czy chcesz uzupełnić gminę na podstawie KPO?")
                                    .arg(entries.size())) != mrYes)
        return;
    TBaseProgressFrame *progress =
        OpenProgress(QStringLiteral("Aktualizacja gmin"), TBeanList(entries.begin(), entries.end()));
    if (!progress)
        return;
    progress->PrepareResultTaskOf<TNewKeoElement>([](const TNewKeoElementPtr &entry) {
        return GuardedBulkStep([&entry] {
            TActionResult result;
            result.Success = true;
            ServiceInstance<TKeoBF>()->LoadKeoElement(*entry);
            const TBdoKeoElementPtr copy = entry->bdo_keo_element;
            if (!copy || copy->Id <= 0)
                return result;
            ServiceInstance<TBdoKeoBF>()->LoadBdoKeoElement(*copy);
            const TBdoKpoPtr kpo = copy->bdo_kpo;
            if (!kpo || kpo->Id <= 0)
                return result;
            if (!kpo->commune)
                return Failure(QStringLiteral("Brak gminy w powiązanym KPO ") + kpo->number.text());
            entry->pgo_commune = kpo->commune;
            entry->pgo_poviat = kpo->poviat;
            entry->pgo_voivodship = kpo->voivodship;
            ServiceInstance<TKeoBF>()->StoreKeoElement(entry);
            return result;
        });
    });
    progress->SetContinueOnError(true);
}
