#include "SynchronizeKeoWithBdoUnit.h"

#include "BaseProgressUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoKeoBFUnit.h"
#include "BdoKpoBFUnit.h"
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
#include "MainServicesUnit.h"
#include "SyncCardGrid.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

TKeoList &LocalKeoCards()
{
    return CachedList<TKeo>(clkKeoCards);
}

QString WasteCodeText(const TWasteCodePtr &code)
{
    return code ? QString(code->code) : QString();
}

// A card's number for the user's messages: the BDO card's when linked.
QString KeoNumberText(const TKeo &card)
{
    return card.EffectiveNumber();
}

} // namespace

TSynchronizeKeoWithBdoFrame::TSynchronizeKeoWithBdoFrame()
{
    SynchronizeBtn = NewSyncCardButton(QStringLiteral("Pobierz KEO z BDO"), FieldsPanel, 140);
    ConnectBtn = NewSyncCardButton(QStringLiteral("Powiąż KEO"), FieldsPanel, 110);
    CreateLocalKeFromKpoBtn = NewSyncCardButton(QStringLiteral("Utwórz z KPO"), FieldsPanel, 110);
    const TSyncCardSides sides =
        AddSyncCardSides(FieldsPanel, FieldsLayout, {SynchronizeBtn, ConnectBtn, CreateLocalKeFromKpoBtn},
                         QStringLiteral("KEO lokalne"), QStringLiteral("KEO BDO"),
                         QStringLiteral("Przejmij zaznaczone KEO z BDO"), QStringLiteral("Załóż zaznaczone KEO w BDO"));
    KeoGrid = sides.Local;
    BdoKeoGrid = sides.Bdo;
    CreateLocalKeoFromKeoBtn = sides.TakeOver;
    SendToKeoBtn = sides.Create;

    const auto bind = [this](QPushButton *button, void (TSynchronizeKeoWithBdoFrame::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { RunButtonHandler([this, handler] { (this->*handler)(); }); });
    };
    bind(SynchronizeBtn, &TSynchronizeKeoWithBdoFrame::SynchronizeBtnClick);
    bind(ConnectBtn, &TSynchronizeKeoWithBdoFrame::ConnectBtnClick);
    bind(CreateLocalKeFromKpoBtn, &TSynchronizeKeoWithBdoFrame::CreateLocalKeFromKpoBtnClick);
    bind(CreateLocalKeoFromKeoBtn, &TSynchronizeKeoWithBdoFrame::CreateLocalKeoFromKeoBtnClick);
    bind(SendToKeoBtn, &TSynchronizeKeoWithBdoFrame::SendToKeoBtnClick);
    resize(780, 560);
}

void TSynchronizeKeoWithBdoFrame::InitFrame()
{
    TBeanEditFrame::InitFrame();
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Synchronizacja KEO"));
    KeoGrid->SetColumns(
        {RowNumberColumn(),
         TextColumn<TKeo>(QStringLiteral("Numer"), 80, [](const TKeo &card) { return card.GetDisplayName(); }),
         TextColumn<TKeo>(QStringLiteral("Kod odpadu"), 80,
                          [](const TKeo &card) { return WasteCodeText(card.wastecode); }),
         FlagColumn<TKeo>(QStringLiteral("Ex"), 35, [](const TKeo &card) { return card.is_ex; }),
         FlagColumn<TKeo>(QStringLiteral("BDO"), 40, [](const TKeo &card) { return card.bdo_synchronized; })});
    BdoKeoGrid->SetColumns(
        {RowNumberColumn(),
         TextColumn<TBdoKeo>(QStringLiteral("Numer"), 80,
                             [](const TBdoKeo &card) { return card.number.text().left(5); }),
         TextColumn<TBdoKeo>(QStringLiteral("Kod odpadu"), 80,
                             [](const TBdoKeo &card) { return WasteCodeText(card.wastecode); }),
         FlagColumn<TBdoKeo>(QStringLiteral("Ex"), 35, [](const TBdoKeo &card) { return card.is_ex; }),
         FlagColumn<TBdoKeo>(QStringLiteral("Sync."), 40, [](const TBdoKeo &card) { return card.keo_connected; })});
}

void TSynchronizeKeoWithBdoFrame::UpdateButtonCaptions()
{
    // Everything is stored by the actions themselves.
    SaveBeanBtn->hide();
    CloseBeanBtn->setText(QStringLiteral("Zamknij"));
}

void TSynchronizeKeoWithBdoFrame::ResetFrame()
{
    TBeanEditFrame::ResetFrame();
    KeoGrid->ForgetHighlight();
    UncheckAllBeans(LocalKeoCards());
    UncheckAllBeans(CachedList<TBdoKeo>(clkBdoKeos));
    KeoGrid->ResetCheckAll();
    BdoKeoGrid->ResetCheckAll();
    ReloadCachedList(clkBdoKeos);
    ListDepartmentBdoCards();
    ResetStaleConnections();
    FillLocalGrid();
    FillBdoGrid();
    const TWorkingContext &context = WorkingContext();
    TitleLabel->setText((context.CurrentPeriod ? context.CurrentPeriod->period_name.text() : QString()) +
                        QLatin1Char(' ') +
                        (context.CurrentDepartment ? context.CurrentDepartment->GetDisplayName() : QString()));
    UpdateButtonCaptions();
}

void TSynchronizeKeoWithBdoFrame::ListDepartmentBdoCards()
{
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    const QString ending = department ? department->bdo_number.text().trimmed() : QString();
    BdoCards.clear();
    for (const TBdoKeoPtr &card : CachedList<TBdoKeo>(clkBdoKeos))
        if (ending.isEmpty() || card->number.text().trimmed().endsWith(ending))
            BdoCards.push_back(card);
}

void TSynchronizeKeoWithBdoFrame::ResetStaleConnections()
{
    QSet<int> linked;
    for (const TKeoPtr &card : LocalKeoCards())
        if (card->bdo_keo)
            linked.insert(card->bdo_keo->Id);
    for (const TBdoKeoPtr &card : BdoCards)
        if (card->keo_connected && !linked.contains(card->Id))
            card->keo_connected = false;
}

void TSynchronizeKeoWithBdoFrame::FillLocalGrid()
{
    KeoGrid->Fill(LocalKeoCards());
}

void TSynchronizeKeoWithBdoFrame::FillBdoGrid()
{
    BdoKeoGrid->Fill(BdoCards);
}

void TSynchronizeKeoWithBdoFrame::Synchronized()
{
    if (m_onSynchronized)
        m_onSynchronized();
}

// ================================================================ download

TActionResult TSynchronizeKeoWithBdoFrame::DownloadCards()
{
    const TActionResult result = BdoApiKeoBFInstance().SyncKeoCardsWithBdo(WorkingContext().CurrentDepartment);
    ReloadCachedList(clkBdoKeos);
    ListDepartmentBdoCards();
    ResetStaleConnections();
    FillBdoGrid();
    return result;
}

void TSynchronizeKeoWithBdoFrame::SynchronizeBtnClick()
{
    MainServices().OpenChildFrame(fnBaseProgressFrame);
    auto *progress = dynamic_cast<TBaseProgressFrame *>(MainServices().TopFrame());
    if (!progress)
        return;
    progress->SetHeaderText(QStringLiteral("Pobieranie KEO z BDO"));
    TPeriodList periods;
    if (WorkingContext().CurrentPeriod)
        periods.push_back(WorkingContext().CurrentPeriod);
    progress->SetTaskBeans(periods);
    progress->PrepareResultTask([this](const TBeanPtr &) { return DownloadCards(); });
    progress->SetContinueOnError(true);
}

// ================================================================ links

void TSynchronizeKeoWithBdoFrame::ConnectBtnClick()
{
    TKeoList local;
    SelectedBeans(LocalKeoCards(), local);
    TBdoKeoList bdo;
    SelectedBeans(BdoCards, bdo);
    if (bdo.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć przynajmniej jedną KEO z BDO"));
        return;
    }
    if (local.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć przynajmniej jedną lokalną KEO"));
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
                const TKeoPtr &card = local[i];
                const TBdoKeoPtr &bdoCard = bdo[j];
                // An ex card only as the first chosen card of each side.
                const bool exAllowed = (i == 0 && j == 0) || (!card->is_ex && !bdoCard->is_ex);
                if (!card->bdo_synchronized && !bdoCard->keo_connected &&
                    IdOf(card->wastecode) == IdOf(bdoCard->wastecode) && exAllowed) {
                    BdoKeoBFInstance()->LinkKeo(card, bdoCard, true);
                    ++count;
                }
            }
    } catch (...) {
        // What was linked before the failure stays linked: the grids show it.
        FillLocalGrid();
        FillBdoGrid();
        Synchronized();
        throw;
    }
    MainServices().ShowInfo(QStringLiteral("Połączono %1 kart").arg(count));
    FillLocalGrid();
    FillBdoGrid();
    Synchronized();
}

void TSynchronizeKeoWithBdoFrame::CreateLocalKeFromKpoBtnClick()
{
    TWasteCodeList codes;
    for (const TWasteCodePtr &code : ServiceInstance<TBdoKpoBF>()->ListKpoWasteCodes()) {
        bool held = false;
        for (const TKeoPtr &card : LocalKeoCards())
            held = held || IdOf(card->wastecode) == IdOf(code);
        if (!held)
            codes.push_back(code);
    }
    const int count = int(codes.size());
    if (MainServices().AskYesNo(
            QStringLiteral("Czy utworzyć %1 KEO dla kodów, które<br>występują na KPO?").arg(count)) != mrYes)
        return;
    try {
        for (const TWasteCodePtr &code : codes)
            NewKeoCard(code);
    } catch (...) {
        FillLocalGrid();
        Synchronized();
        throw;
    }
    MainServices().ShowInfo(QStringLiteral("Utworzono %1 KEO. Należy ustawić rodzaje<br>działalności i stan "
                                           "magazynowy na 1 stycznia.")
                                .arg(count));
    FillLocalGrid();
    Synchronized();
}

void TSynchronizeKeoWithBdoFrame::CreateLocalKeoFromKeoBtnClick()
{
    // Every unlinked local card of the code joins the BDO card, ex or not:
    // the user is told which ones did.
    QStringList report;
    try {
        for (const TBdoKeoPtr &bdoCard : BdoCards) {
            if (!bdoCard->Selected || bdoCard->keo_connected)
                continue;
            QStringList linked;
            for (const TKeoPtr &card : TKeoList(LocalKeoCards()))
                if (!card->bdo_synchronized && IdOf(card->wastecode) == IdOf(bdoCard->wastecode)) {
                    BdoKeoBFInstance()->LinkKeo(card, bdoCard, false);
                    linked << card->number.text();
                }
            if (!linked.isEmpty()) {
                report << QStringLiteral("KEO BDO %1 (%2): powiązano %3")
                              .arg(bdoCard->number.text(), WasteCodeText(bdoCard->wastecode),
                                   linked.join(QStringLiteral(", ")));
                continue;
            }
            const TKeoPtr card = NewKeoCard(bdoCard->wastecode);
            BdoKeoBFInstance()->LinkKeo(card, bdoCard, true);
            report << QStringLiteral("KEO BDO %1 (%2): utworzono %3")
                          .arg(bdoCard->number.text(), WasteCodeText(bdoCard->wastecode), card->number.text());
        }
    } catch (...) {
        FillLocalGrid();
        FillBdoGrid();
        Synchronized();
        throw;
    }
    FillLocalGrid();
    FillBdoGrid();
    Synchronized();
    if (!report.isEmpty())
        MainServices().ShowInfo(report.join(QStringLiteral("<br>")));
}

void TSynchronizeKeoWithBdoFrame::SendToKeoBtnClick()
{
    if (!CardsMayBeCreatedInBdo())
        return;
    TKeoList chosen;
    for (const TKeoPtr &card : LocalKeoCards())
        if (card->Selected && !card->bdo_synchronized)
            chosen.push_back(card);
    for (const TKeoPtr &card : chosen)
        if (!card->produce && !card->collect && !card->recycle && !card->dispose) {
            MainServices().ShowInfo(CardWithoutActivityText(KeoNumberText(*card)));
            return;
        }
    // A card BDO refuses stays unlinked: the grids show which ones were created.
    for (const TKeoPtr &card : chosen)
        BdoApiKeoBFInstance().CreateKeoInBdo(card);
    FillLocalGrid();
    ReloadCachedList(clkBdoKeos);
    ListDepartmentBdoCards();
    ResetStaleConnections();
    Synchronized();
    FillBdoGrid();
}

// ================================================================ opener

TSynchronizeKeoWithBdoFrame *OpenKeoCardSynchronization(std::function<void()> onSynchronized)
{
    auto *screen =
        dynamic_cast<TSynchronizeKeoWithBdoFrame *>(OpenCardSynchronizationFrame(fnSynchronizeKeoWithBdoFrame));
    if (screen)
        screen->SetOnSynchronized(std::move(onSynchronized));
    return screen;
}
