/*
 * Runs a card screen with combos for role, mode and month above a row of status tabs, and builds a
 * tab's list only when it is first needed. InitFrame makes the tabs and starting choices, then
 * sets m_ready; until then ReloadActiveList does nothing. A pick is stored in ChosenRole,
 * ChosenMode or ChosenMonth and goes through ReloadActiveList, which resets the list CurrentList
 * returns. Role and mode select the list object, while the month is handed to it at each call. The
 * KPO and KPOK classes supply the pages, counts, list settings and download.
 */
#include "BdoCardMenuUnit.h"

#include "BaseProgressUnit.h"
#include "BdoApiKpoBFUnit.h"
#include "BdoApiKpokBFUnit.h"
#include "BdoCardListUnit.h"
#include "BdoFrames.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpokBFUnit.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "SynchronizeCardsWithBdoUnit.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

// InitFrame uses the result as an index into the month combo, so 0 has to stay the entry for the
// whole period and 1 to 12 the months. 5000 cards still give 0; 5001 cards on a day in March give
// 3.
int DefaultMenuMonth(int cardCount, const QDate &today)
{
    // A department with very many cards would wait long for the whole period.
    return cardCount > 5000 ? today.month() : 0;
}

namespace {

// AdjustHeight subtracts the same offset from the frame's height, so the pager ends inside the
// frame.
constexpr int kPagerTop = 50;

QComboBox *NewCombo(QWidget *parent, const QString &caption, int left, int width, QLabel **labelOut = nullptr)
{
    auto *label = new QLabel(caption, parent);
    if (labelOut)
        *labelOut = label;
    label->move(left, 16);
    // The label takes the size of its text here, because the combo's left edge is computed from
    // the label's width on the lines below.
    label->adjustSize();
    auto *combo = new QComboBox(parent);
    combo->setGeometry(left + label->width() + 6, 12, width, 26);
    return combo;
}

// The long page captions stand on two lines.
QString TwoLines(const QString &caption)
{
    // The first text of a pair must equal a caption from PageFrames character for character. A
    // caption without a match is returned unchanged and stays on one line.
    static const QList<std::pair<QString, QString>> split{
        {QStringLiteral("Potwierdzony transport"), QStringLiteral("Potwierdzony\ntransport")},
        {QStringLiteral("Zrealizowane przejęcie"), QStringLiteral("Zrealizowane\nprzejęcie")},
        {QStringLiteral("Potwierdzenie wygenerowane"), QStringLiteral("Potwierdzenie\nwygenerowane")},
        {QStringLiteral("Wszystkie statusy"), QStringLiteral("Wszystkie\nstatusy")}};
    for (const auto &[one, two] : split)
        if (caption == one)
            return two;
    return caption;
}

} // namespace

TBdoCardMenuFrame::TBdoCardMenuFrame()
{
    // The position of an item is the value kept in ChosenRole: 0, 1 and 2 are compared in
    // UpdateRoleTabs and used in the slot number in CurrentList. Reordering the items would change
    // the meaning of both.
    FRole = NewCombo(MainPanel, QStringLiteral("Rola"), 21, 150);
    FRole->addItems({QStringLiteral("Przekazujący"), QStringLiteral("Transportujący"), QStringLiteral("Przejmujący")});
    FMode = NewCombo(MainPanel, QStringLiteral("Rodzaj"), 230, 130, &m_modeLabel);
    FMode->addItems({QStringLiteral("Odbiór"), QStringLiteral("Przekazanie")});
    FMonth = NewCombo(MainPanel, QStringLiteral("Miesiąc"), 420, 130, &m_monthLabel);
    RefreshBdoKpoBtn = new QPushButton(QStringLiteral("Pobierz z BDO..."), MainPanel);
    SetTag(RefreshBdoKpoBtn, 1);
    RefreshBdoKpoBtn->setGeometry(620, 10, 140, 30);
    MenuPager = new QTabWidget(MainPanel);
    MenuPager->move(0, kPagerTop);
    // Room for the captions on two lines.
    MenuPager->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: 36px; }"));
    // A pick in the drop-down list, never a value set in code.
    connect(FRole, &QComboBox::activated, this,
            [this](int i) { RunButtonHandler([=] { FRoleItemSelectionChanged(i); }); });
    connect(FMode, &QComboBox::activated, this,
            [this](int i) { RunButtonHandler([=] { FModeItemSelectionChanged(i); }); });
    connect(FMonth, &QComboBox::activated, this,
            [this](int i) { RunButtonHandler([=] { FMonthItemSelectionChanged(i); }); });
    connect(RefreshBdoKpoBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { RefreshBdoKpoBtnClick(); }); });
    // Unlike activated, currentChanged also fires when code changes the page, which is why
    // InitFrame sets up the pages under a signal blocker.
    connect(MenuPager, &QTabWidget::currentChanged, this, [this] { RunButtonHandler([this] { MenuPagerChange(); }); });
    resize(1030, 600);
}

void TBdoCardMenuFrame::InitFrame()
{
    TBaseFrame::InitFrame();
    // HasModes is pure virtual in this class, so it can be asked here but not in the constructor,
    // where the derived class does not exist yet.
    FMode->setVisible(HasModes());
    m_modeLabel->setVisible(HasModes());
    if (!HasModes()) {
        // The month takes the place of the mode.
        m_monthLabel->move(230, 16);
        FMonth->move(230 + m_monthLabel->width() + 6, 12);
    }
    {
        // The first addTab makes its page current and would emit currentChanged while Pages is
        // still being filled.
        const QSignalBlocker blocker(MenuPager);
        for (const auto &[caption, frame] : PageFrames()) {
            TPage page;
            page.Caption = caption;
            page.Frame = frame;
            page.Page = new QWidget(MenuPager);
            MenuPager->addTab(page.Page, TwoLines(caption));
            // An entry's position in Pages equals its tab index, and CurrentList and
            // UpdateRoleTabs rely on that. Tabs are therefore hidden for a role, not removed.
            Pages.push_back(page);
        }
        MenuPager->setCurrentIndex(0);
    }
    FRole->setCurrentIndex(0);
    ChosenRole = 0;
    FMode->setCurrentIndex(0);
    ChosenMode = 0;
    // The combo needs its entries before an index can be set. setCurrentIndex does not emit
    // activated, so ChosenMonth is assigned by hand beside it.
    PopulateMonthCombo(FMonth);
    ChosenMonth = DefaultMenuMonth(CountCards(), QDate::currentDate());
    FMonth->setCurrentIndex(ChosenMonth);
    UpdateRoleTabs();
    // Set last, when pages, choices and visible tabs agree; from here on ReloadActiveList may
    // create and load lists.
    m_ready = true;
}

void TBdoCardMenuFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    ReloadActiveList();
    OfferMissingCommunes();
}

// Makes the list for one slot of a page, or returns nullptr when the frame number does not give a
// bean list. In that case the slot stays empty and the next CurrentList call tries again.
TBeanListFrame *TBdoCardMenuFrame::CreateList(TPage &page)
{
    TBaseFrame *frame = NewBdoFrame(page.Frame);
    auto *list = dynamic_cast<TBeanListFrame *>(frame);
    if (!list) {
        delete frame;
        return nullptr;
    }
    list->setParent(page.Page);
    // Role and mode are handed over before BuildColumns. They are not set again later, since each
    // combination of the two has its own list in the page's slots.
    ConfigureList(*list);
    list->BuildColumns();
    list->AfterPlaced();
    list->AdjustHeight();
    list->AdjustWidth();
    list->setGeometry(0, 1, page.Page->width(), page.Page->height() - 2);
    // Lists of all pages are gathered here so that the two Adjust methods can size them without
    // searching the slots.
    CreatedLists << list;
    return list;
}

TBeanListFrame *TBdoCardMenuFrame::CurrentList()
{
    // The index is -1 when the pager has no pages.
    const int index = MenuPager->currentIndex();
    if (index < 0 || index >= int(Pages.size()))
        return nullptr;
    TPage &page = Pages[std::size_t(index)];
    // All lists of a page share one parent and one place, so those of the other roles and modes
    // are hidden before the wanted one is shown.
    for (TBeanListFrame *list : page.Lists)
        if (list)
            list->hide();
    // A reference, so that the new list lands in the slot and is found there next time. Role 2
    // with mode 1 gives 2 + 3 * 1 = 5, the last of the six; KPO keeps mode 0 and uses slots 0 to
    // 2.
    TBeanListFrame *&list = page.Lists[std::size_t(ChosenRole + 3 * ChosenMode)];
    if (!list)
        list = CreateList(page);
    if (!list)
        return nullptr;
    list->show();
    // The month is not part of the slot number, so a list made earlier may still hold another
    // month and gets the chosen one at each call.
    SetListMonth(*list);
    return list;
}

void TBdoCardMenuFrame::ReloadActiveList()
{
    if (!m_ready)
        return;
    if (TBeanListFrame *list = CurrentList())
        list->ResetFrame();
}

void TBdoCardMenuFrame::UpdateRoleTabs()
{
    for (int i = 0; i < int(Pages.size()); ++i) {
        const int frame = Pages[std::size_t(i)].Frame;
        // Pages not named below stay visible for every role. Role 1 loses only the planned page,
        // role 2 loses the planned and the approved one.
        bool visible = true;
        if (frame == fnBdoKpoPlannedListFrame || frame == fnBdoKpokPlannedListFrame)
            visible = ChosenRole == 0;
        else if (frame == fnBdoKpoApprovedListFrame || frame == fnBdoKpokApprovedListFrame)
            visible = ChosenRole != 2;
        MenuPager->setTabVisible(i, visible);
    }
    if (!MenuPager->isTabVisible(MenuPager->currentIndex())) {
        const QSignalBlocker blocker(MenuPager);
        // Index 2 is "Potwierdzenie wygenerowane" in both PageFrames lists, a page no rule above
        // hides.
        MenuPager->setCurrentIndex(2);
    }
}

void TBdoCardMenuFrame::MenuPagerChange()
{
    ReloadActiveList();
}

void TBdoCardMenuFrame::FRoleItemSelectionChanged(int index)
{
    // activated also fires when the entry already chosen is picked again; nothing needs loading
    // then.
    if (index == ChosenRole)
        return;
    ChosenRole = index;
    // The tabs are settled first, because the reload takes the list of whichever page is current.
    UpdateRoleTabs();
    ReloadActiveList();
    OfferMissingCommunes();
}

void TBdoCardMenuFrame::FModeItemSelectionChanged(int index)
{
    if (index == ChosenMode)
        return;
    // Tabs depend on the role alone, so only the slot changes: with role 1, from slot 1 to slot 4.
    ChosenMode = index;
    ReloadActiveList();
}

void TBdoCardMenuFrame::FMonthItemSelectionChanged(int index)
{
    if (index == ChosenMonth)
        return;
    // The same list object stays in use; CurrentList hands it the new month before the reset.
    ChosenMonth = index;
    ReloadActiveList();
}

void TBdoCardMenuFrame::RefreshBdoKpoBtnClick()
{
    if (BdoDownloadAllowed())
        OpenDownload();
}

void TBdoCardMenuFrame::AdjustWidth()
{
    // The frame is never narrower than the 1030 set in the constructor: a parent of 900 gives
    // 1030, one of 1400 gives 1380.
    if (QWidget *parent = parentWidget())
        resize(std::max(parent->width() - 20, 1030), height());
    MenuPager->resize(width(), MenuPager->height());
    for (TBeanListFrame *list : std::as_const(CreatedLists)) {
        list->AdjustWidth();
        list->resize(MenuPager->width() - 4, list->height());
    }
}

void TBdoCardMenuFrame::AdjustHeight()
{
    if (QWidget *parent = parentWidget())
        resize(width(), parent->height() - 30);
    // With a parent 800 high the frame gets 770 and the pager 770 - 50 - 1 = 719. The pager is
    // resized before the loop, which reads the sizes of its pages.
    MenuPager->resize(width(), height() - kPagerTop - 1);
    for (TBeanListFrame *list : std::as_const(CreatedLists)) {
        if (QWidget *page = list->parentWidget())
            list->setGeometry(0, 1, page->width(), page->height() - 2);
        list->AdjustHeight();
    }
}

// ================================================================ KPO

namespace {

TBdoKpoBF &MenuKpoBF()
{
    return *ServiceInstance<TBdoKpoBF>();
}

TBdoKpokBF &MenuKpokBF()
{
    return *ServiceInstance<TBdoKpokBF>();
}

int CurrentPeriodYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // The 0 for a missing period fails both year checks in OfferMissingCommunes, so no cards are
    // looked up then.
    return period ? PeriodYear(*period) : 0;
}

template <typename T>
void OfferCommunes(const std::vector<std::shared_ptr<T>> &cards, const QString &question,
                   std::function<void(const std::shared_ptr<T> &)> refresh)
{
    // The empty list is tested first, so no question about zero cards is asked.
    if (cards.empty() || MainServices().AskYesNo(question) != mrYes)
        return;
    MainServices().OpenChildFrame(fnBaseProgressFrame);
    // The opened frame is fetched as the top one; if that is not a progress frame, nothing is
    // started.
    auto *progress = dynamic_cast<TBaseProgressFrame *>(MainServices().TopFrame());
    if (!progress)
        return;
    progress->SetHeaderText(QStringLiteral("Aktualizacja gmin"));
    progress->SetTaskBeans(cards);
    // The refresh function is captured by value, so the task keeps its own copy after this
    // function returns.
    progress->PrepareResultTaskOf<T>([refresh](const std::shared_ptr<T> &card) {
        // A card BDO does not give back keeps what it had: never a failure.
        refresh(card);
        TActionResult done;
        done.Success = true;
        return done;
    });
    progress->SetContinueOnError(true);
}

} // namespace

std::vector<std::pair<QString, int>> TBdoKpoMenuFrame::PageFrames() const
{
    // The order matters: it gives the tab order, and UpdateRoleTabs addresses the third entry by
    // its index.
    return {{QStringLiteral("Planowane"), fnBdoKpoPlannedListFrame},
            {QStringLiteral("Zatwierdzone"), fnBdoKpoApprovedListFrame},
            {QStringLiteral("Potwierdzenie wygenerowane"), fnBdoKpoConfirmedListFrame},
            {QStringLiteral("Zrealizowane przejęcie"), fnBdoKpoAcceptedListFrame},
            {QStringLiteral("Potwierdzony transport"), fnBdoKpoTransportedListFrame},
            {QStringLiteral("Wycofane"), fnBdoKpoWithdrownListFrame},
            {QStringLiteral("Odrzucone"), fnBdoKpoRejectedListFrame},
            {QStringLiteral("Papierowe"), fnBdoKpoIssuedListFrame},
            {QStringLiteral("Wszystkie statusy"), fnBdoKpoAllStatusListFrame}};
}

int TBdoKpoMenuFrame::CountCards()
{
    const TWorkingContext &context = WorkingContext();
    // Without a department or period the count is 0, which starts the menu on the whole period.
    if (!context.CurrentDepartment || !context.CurrentPeriod)
        return 0;
    return MenuKpoBF().CountKpo(context.CurrentDepartment->Id, context.CurrentPeriod->Id);
}

void TBdoKpoMenuFrame::ConfigureList(TBeanListFrame &list)
{
    if (auto *kpo = dynamic_cast<TBdoKpoRoleListFrame *>(&list))
        kpo->SetRole(ChosenRole);
}

void TBdoKpoMenuFrame::SetListMonth(TBeanListFrame &list)
{
    if (auto *kpo = dynamic_cast<TBdoKpoRoleListFrame *>(&list))
        kpo->SetMonth(ChosenMonth);
}

void TBdoKpoMenuFrame::OpenDownload()
{
    // The callback reads the chosen role and month when it runs, not when the button was clicked.
    OpenKpoDownload(ChosenRole, [this] { ReloadActiveList(); });
}

void TBdoKpoMenuFrame::OfferMissingCommunes()
{
    // 2023 is the first year for which the offer is made.
    if (CurrentPeriodYear() <= 2022)
        return;
    const TBdoKpoList cards = MenuKpoBF().ListServiceKpoWithoutCommune(ChosenRole);
    OfferCommunes<TBdoKpo>(cards,
                           QStringLiteral("Znaleziono %1 KPO w ramach usług bez zapisanej gminy.<br>Czy chcesz teraz "
                                          "pobrać brakujące gminy z BDO?")
                               .arg(cards.size()),
                           [](const TBdoKpoPtr &card) {
                               // The load comes first, so the status passed on the next line is
                               // the one the card holds after it.
                               MenuKpoBF().LoadBdoKpo(*card);
                               BdoApiKpoBFInstance().RefreshKpoFromBdo(card, card->status);
                           });
}

// ================================================================ KPOK

std::vector<std::pair<QString, int>> TBdoKpokMenuFrame::PageFrames() const
{
    // Same order as the KPO pages, as the fallback to index 2 in UpdateRoleTabs serves both
    // screens.
    return {{QStringLiteral("Planowane"), fnBdoKpokPlannedListFrame},
            {QStringLiteral("Zatwierdzone"), fnBdoKpokApprovedListFrame},
            {QStringLiteral("Potwierdzenie wygenerowane"), fnBdoKpokConfirmedListFrame},
            {QStringLiteral("Zrealizowane przejęcie"), fnBdoKpokAcceptedListFrame},
            {QStringLiteral("Potwierdzony transport"), fnBdoKpokTransportedListFrame},
            {QStringLiteral("Wycofane"), fnBdoKpokWithdrownListFrame},
            {QStringLiteral("Odrzucone"), fnBdoKpokRejectedListFrame},
            {QStringLiteral("Papierowe"), fnBdoKpokIssuedListFrame},
            {QStringLiteral("Wszystkie statusy"), fnBdoKpokAllStatusListFrame}};
}

int TBdoKpokMenuFrame::CountCards()
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentDepartment || !context.CurrentPeriod)
        return 0;
    return MenuKpokBF().CountKpok(context.CurrentDepartment->Id, context.CurrentPeriod->Id);
}

void TBdoKpokMenuFrame::ConfigureList(TBeanListFrame &list)
{
    if (auto *kpok = dynamic_cast<TBdoKpokRoleModeListFrame *>(&list)) {
        // The mode first: the role's columns depend on it.
        kpok->SetMode(ChosenMode);
        kpok->SetRole(ChosenRole);
    }
}

void TBdoKpokMenuFrame::SetListMonth(TBeanListFrame &list)
{
    if (auto *kpok = dynamic_cast<TBdoKpokRoleModeListFrame *>(&list))
        kpok->SetMonth(ChosenMonth);
}

void TBdoKpokMenuFrame::OpenDownload()
{
    OpenKpokDownload(ChosenRole, ChosenMode, [this] { ReloadActiveList(); });
}

void TBdoKpokMenuFrame::OfferMissingCommunes()
{
    // The offer is limited to 2024 and to mode 0, "Odbiór". A change of mode does not call this
    // method; a reset or a pick of another role does.
    if (CurrentPeriodYear() != 2024 || ChosenMode != 0)
        return;
    const TBdoKpokList cards = MenuKpokBF().ListCollectedKpokWithoutCommune(ChosenRole);
    OfferCommunes<TBdoKpok>(
        cards,
        QStringLiteral("Znaleziono %1 KPOK bez zapisanej gminy.<br>Czy chcesz teraz pobrać brakujące gminy z BDO?")
            .arg(cards.size()),
        [](const TBdoKpokPtr &card) {
            MenuKpokBF().LoadBdoKpok(*card);
            BdoApiKpokBFInstance().RefreshBdoKpokAfterApiRequest(card, card->status);
        });
}
