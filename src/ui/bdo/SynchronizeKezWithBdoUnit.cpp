#include "SynchronizeKezWithBdoUnit.h"

#include "BdoApiKezBFUnit.h"
#include "BdoKezBFUnit.h"
#include "BeanGridModel.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "KezBFUnit.h"
#include "MainServicesUnit.h"
#include "SyncCardGrid.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>

namespace {

TKezseieList &LocalKezCards()
{
    return CachedList<TKezseie>(clkKezseieCards);
}

QString KezCodeText(const TWasteCodePtr &code)
{
    return code ? QString(code->code) : QString();
}

// A new local card of the waste code for the BDO card, numbered as a new
// card of the list is, without activities; listed at once.
TKezseiePtr NewKezseieCard(const TBdoKezPtr &bdoCard)
{
    const TWorkingContext &context = WorkingContext();
    auto card = std::make_shared<TKezseie>();
    card->wastecode = bdoCard->wastecode;
    card->department = context.CurrentDepartment;
    card->period = context.CurrentPeriod;
    card->number = TakeDocumentNumber(dkKezseie, card->wastecode);
    BdoKezBFInstance()->LinkKez(card, bdoCard);
    AppendBean(LocalKezCards(), card);
    return card;
}

} // namespace

TSynchronizeKezWithBdoFrame::TSynchronizeKezWithBdoFrame()
{
    SynchronizeBtn = NewSyncCardButton(QStringLiteral("Pobierz KEZ z BDO"), FieldsPanel, 140);
    ConnectBtn = NewSyncCardButton(QStringLiteral("Powiąż KEZ"), FieldsPanel, 110);
    const TSyncCardSides sides =
        AddSyncCardSides(FieldsPanel, FieldsLayout, {SynchronizeBtn, ConnectBtn}, QStringLiteral("KEZSEiE lokalne"),
                         QStringLiteral("KEZSEiE BDO"), QStringLiteral("Przejmij zaznaczone KEZSEiE z BDO"),
                         QStringLiteral("Załóż zaznaczone KEZSEiE w BDO"));
    KezGrid = sides.Local;
    BdoKezGrid = sides.Bdo;
    CreateLocalKezFromKezBtn = sides.TakeOver;
    SendToKezBtn = sides.Create;
    const auto bind = [this](QPushButton *button, void (TSynchronizeKezWithBdoFrame::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { RunButtonHandler([this, handler] { (this->*handler)(); }); });
    };
    bind(SynchronizeBtn, &TSynchronizeKezWithBdoFrame::SynchronizeBtnClick);
    bind(ConnectBtn, &TSynchronizeKezWithBdoFrame::ConnectBtnClick);
    bind(CreateLocalKezFromKezBtn, &TSynchronizeKezWithBdoFrame::CreateLocalKezFromKezBtnClick);
    bind(SendToKezBtn, &TSynchronizeKezWithBdoFrame::SendToKezBtnClick);
    resize(780, 560);
}

void TSynchronizeKezWithBdoFrame::InitFrame()
{
    TBeanEditFrame::InitFrame();
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Synchronizacja z BDO"));
    const auto code = [](const auto &card) { return KezCodeText(card.wastecode); };
    KezGrid->SetColumns(
        {RowNumberColumn(),
         TextColumn<TKezseie>(QStringLiteral("Numer"), 100, [](const TKezseie &card) { return card.number.text(); }),
         TextColumn<TKezseie>(QStringLiteral("Kod odpadu"), 80, code),
         FlagColumn<TKezseie>(QStringLiteral("BDO"), 40, [](const TKezseie &card) { return card.bdo_synchronized; })});
    BdoKezGrid->SetColumns(
        {RowNumberColumn(),
         TextColumn<TBdoKez>(QStringLiteral("Numer"), 200, [](const TBdoKez &card) { return card.number.text(); }),
         TextColumn<TBdoKez>(QStringLiteral("Kod odpadu"), 80, code),
         FlagColumn<TBdoKez>(QStringLiteral("Sync."), 40, [](const TBdoKez &card) { return card.kez_connected; })});
}

void TSynchronizeKezWithBdoFrame::UpdateButtonCaptions()
{
    // Everything is stored by the actions themselves.
    SaveBeanBtn->hide();
    CloseBeanBtn->setText(QStringLiteral("Zamknij"));
}

void TSynchronizeKezWithBdoFrame::ResetFrame()
{
    TBeanEditFrame::ResetFrame();
    KezGrid->ForgetHighlight();
    UncheckAllBeans(LocalKezCards());
    UncheckAllBeans(CachedList<TBdoKez>(clkBdoKezs));
    KezGrid->ResetCheckAll();
    BdoKezGrid->ResetCheckAll();
    ReloadCachedList(clkBdoKezs);
    ListDepartmentBdoCards();
    FillLocalGrid();
    FillBdoGrid();
    TitleLabel->clear();
    UpdateButtonCaptions();
}

void TSynchronizeKezWithBdoFrame::ListDepartmentBdoCards()
{
    const TWorkingContext &context = WorkingContext();
    BdoCards.clear();
    for (const TBdoKezPtr &card : CachedList<TBdoKez>(clkBdoKezs))
        if ((!card->department || IdOf(card->department) == IdOf(context.CurrentDepartment)) &&
            (!card->period || IdOf(card->period) == IdOf(context.CurrentPeriod)))
            BdoCards.push_back(card);
}

void TSynchronizeKezWithBdoFrame::FillLocalGrid()
{
    KezGrid->Fill(LocalKezCards());
}

void TSynchronizeKezWithBdoFrame::FillBdoGrid()
{
    BdoKezGrid->Fill(BdoCards);
}

void TSynchronizeKezWithBdoFrame::Synchronized()
{
    FillLocalGrid();
    FillBdoGrid();
    if (m_onSynchronized)
        m_onSynchronized();
}

void TSynchronizeKezWithBdoFrame::SynchronizeBtnClick()
{
    TBdoKezList downloaded;
    BdoApiKezBFInstance().SyncKezCardsWithBdo(downloaded);
    ReloadCachedList(clkBdoKezs);
    ListDepartmentBdoCards();
    FillBdoGrid();
}

void TSynchronizeKezWithBdoFrame::ConnectBtnClick()
{
    TKezseieList local;
    SelectedBeans(LocalKezCards(), local);
    TBdoKezList bdo;
    SelectedBeans(BdoCards, bdo);
    if (bdo.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć przynajmniej jedną KEZSEiE z BDO"));
        return;
    }
    if (local.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć przynajmniej jedną lokalną KEZSEiE"));
        return;
    }
    if (MainServices().AskYesNo(
            QStringLiteral("Po powiązaniu kart rodzaj działalności i stan magazynowy<br>zostanie pobrany z BDO. "
                           "<br>Karty z kodem ex należy łączyć pojedynczo. Czy kontynuować?")) != mrYes)
        return;
    int count = 0;
    try {
        for (std::size_t i = 0; i < local.size(); ++i)
            for (std::size_t j = 0; j < bdo.size(); ++j) {
                const TKezseiePtr &card = local[i];
                const TBdoKezPtr &bdoCard = bdo[j];
                // A local card has no ex code: an ex BDO card only as the first pair.
                const bool exAllowed = (i == 0 && j == 0) || !bdoCard->is_ex;
                if (!card->bdo_synchronized && !bdoCard->kez_connected &&
                    IdOf(card->wastecode) == IdOf(bdoCard->wastecode) && exAllowed) {
                    BdoKezBFInstance()->LinkKez(card, bdoCard);
                    ++count;
                }
            }
    } catch (...) {
        // What was linked before the failure stays linked: the grids show it.
        Synchronized();
        throw;
    }
    MainServices().ShowInfo(QStringLiteral("Połączono %1 kart").arg(count));
    Synchronized();
}

void TSynchronizeKezWithBdoFrame::CreateLocalKezFromKezBtnClick()
{
    // One local card a BDO card: two local cards would feed one BDO card.
    QStringList report;
    try {
        for (const TBdoKezPtr &bdoCard : BdoCards) {
            if (!bdoCard->Selected || bdoCard->kez_connected)
                continue;
            TKezseiePtr free;
            QStringList left;
            for (const TKezseiePtr &card : LocalKezCards())
                if (!card->bdo_synchronized && IdOf(card->wastecode) == IdOf(bdoCard->wastecode)) {
                    if (!free)
                        free = card;
                    else
                        left << card->number.text();
                }
            if (free) {
                BdoKezBFInstance()->LinkKez(free, bdoCard);
                QString line = QStringLiteral("KEZSEiE BDO %1 (%2): powiązano %3")
                                   .arg(bdoCard->number.text(), KezCodeText(bdoCard->wastecode), free->number.text());
                if (!left.isEmpty())
                    line += QStringLiteral(", bez powiązania pozostały ") + left.join(QStringLiteral(", "));
                report << line;
                continue;
            }
            const TKezseiePtr card = NewKezseieCard(bdoCard);
            report << QStringLiteral("KEZSEiE BDO %1 (%2): utworzono %3")
                          .arg(bdoCard->number.text(), KezCodeText(bdoCard->wastecode), card->number.text());
        }
    } catch (...) {
        Synchronized();
        throw;
    }
    Synchronized();
    if (!report.isEmpty())
        MainServices().ShowInfo(report.join(QStringLiteral("<br>")));
}

void TSynchronizeKezWithBdoFrame::SendToKezBtnClick()
{
    if (!CardsMayBeCreatedInBdo())
        return;
    TKezseieList chosen;
    for (const TKezseiePtr &card : LocalKezCards())
        if (card->Selected && !card->bdo_synchronized)
            chosen.push_back(card);
    for (const TKezseiePtr &card : chosen)
        if (!card->produce && !card->collect && !card->recycle && !card->dispose) {
            MainServices().ShowInfo(CardWithoutActivityText(card->number.text()));
            return;
        }
    // A card BDO refuses stays unlinked: the grids show which ones were created.
    for (const TKezseiePtr &card : chosen)
        BdoApiKezBFInstance().CreateKezInBdo(card);
    FillLocalGrid();
    ReloadCachedList(clkBdoKezs);
    ListDepartmentBdoCards();
    FillBdoGrid();
}

TSynchronizeKezWithBdoFrame *OpenKezCardSynchronization(std::function<void()> onSynchronized)
{
    auto *screen =
        dynamic_cast<TSynchronizeKezWithBdoFrame *>(OpenCardSynchronizationFrame(fnSynchronizeKezWithBdoFrame));
    if (screen)
        screen->SetOnSynchronized(std::move(onSynchronized));
    return screen;
}
