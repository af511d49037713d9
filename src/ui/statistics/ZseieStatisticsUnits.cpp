/*
 * Shows the ZSEiE statistics on five pages under a tab menu, each page filling its tables from
 * queries for the working company and department. Menus in one window share the page frames, their
 * loaded marks and the chosen scope, so an existing frame moves to the menu being opened instead
 * of being built again. A menu event leads to LoadPage, which calls SetFilter and then ResetFrame;
 * the page queries, keeps the rows and gives its grid plain pointers to them. The balance page
 * takes the scope from that filter but not the dates.
 */
#include "ZseieStatisticsUnits.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansStatistics.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "ExcelExportUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"
#include "StatsPageUnit.h"
#include "StatsTableUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kZseieMenuPages = 5;
constexpr int kZseiePszokPage = 3;
constexpr int kZseieBalancePage = 4;
// The order is that of the tabs: it must agree with the captions in the menu's constructor and
// with the two page positions above.
constexpr int kZseiePageFrameNumbers[kZseieMenuPages] = {fnGlobalZseieStatisticsFrame, fnBasicKeoZseieStatisticsFrame,
                                                         fnKezZseieStatisticsFrame, fnPszokZseieStatisticsFrame,
                                                         fnZseieBalanceStatisticsFrame};

} // namespace

// What the three menus share for as long as the program's window lives; it
// hangs on that window, so a new window starts afresh.
class TZseieMenuShared : public QObject
{
public:
    using QObject::QObject;

    // A frame is a child of the page it sits on and can be destroyed with it; QPointer then turns
    // null, and PageFrame makes a new one.
    std::array<QPointer<TZseieStatsPageFrame>, kZseieMenuPages> frames;
    std::array<bool, kZseieMenuPages> loaded{};
    // 1 is the department and 0 the company, the same values the pages get through SetFilter.
    quint8 scope = 1;
};

namespace {

// A picker limited to the working period keeps its date when the period
// still holds it.
void LimitZseiePicker(QDateEdit *picker, int mode)
{
    // Read before the limits are set, since that call may change the date. Both end days count as
    // inside the period.
    const QDate remembered = picker->date();
    LimitPickerToPeriod(picker, mode);
    if (remembered >= picker->minimumDate() && remembered <= picker->maximumDate())
        picker->setDate(remembered);
}

const TZseieStats &ZseieRow(const TBean &bean)
{
    // The cast is unchecked: the grids using these helpers may hold nothing but rows derived from
    // TZseieStats.
    return static_cast<const TZseieStats &>(bean);
}

const TWasteCode *ZseieRowCode(const TBean &bean)
{
    return ZseieRow(bean).wastecode.get();
}

QString ZseieGroupSymbol(const TBean &bean)
{
    // A row without a group still shows, with a dash in place of the symbol.
    const TZseiePtr &zseie = ZseieRow(bean).zseie;
    return zseie ? zseie->GroupSymbol() : QStringLiteral("-");
}

QString ZseieSubgroupSymbol(const TBean &bean)
{
    const TZseiePtr &zseie = ZseieRow(bean).zseie;
    return zseie ? zseie->SubgroupSymbol() : QStringLiteral("-");
}

TColumnConfig ZseieMassColumn(const QString &caption, int width, double TZseieStats::*mass, bool filtered = true)
{
    TColumnConfig column =
        NumberColumn<TZseieStats>(caption, width, 4, [mass](const TZseieStats &row) { return row.*mass; });
    // The filtered column gets its total through StatsNumberFilter. The unfiltered one skips that
    // helper, so the total has to be switched on by hand below, and edNone leaves its filter cell
    // without an editor.
    if (filtered)
        return StatsNumberFilter(std::move(column), true);
    column.Summed = true;
    column.SumPositiveOnly = true;
    column.EditorType = edNone;
    return column;
}

// "Lp.", "Grupa", "Rodzaj", "Kod odpadu" and the masses; the balloons of the
// group (cut to `groupHint` characters), the kind and the waste code.
TBeanGrid *NewZseieStatsTable(QWidget *parent, const QString &name, const QStringList &masses, int groupHint = 130,
                              int unfilteredMass = -1)
{
    // The caption at position i is bound to mass i + 1 and lands in column 4 + i. There are four
    // fields, so `masses` may hold at most four captions.
    static constexpr double TZseieStats::*kMasses[] = {&TZseieStats::mass1, &TZseieStats::mass2, &TZseieStats::mass3,
                                                       &TZseieStats::mass4};
    TColumnConfigArray columns{RowNumberColumn(QStringLiteral("Lp."), 46),
                               TextColumn<TZseieStats>(QStringLiteral("Grupa"), 65, ZseieGroupSymbol),
                               TextColumn<TZseieStats>(QStringLiteral("Rodzaj"), 65, ZseieSubgroupSymbol),
                               StatsWasteCodeColumn(65, ZseieRowCode)};
    // `unfilteredMass` counts among the masses, not the columns: 3 means the fourth mass, in
    // column 7. The default -1 matches none, so they all get a filter.
    for (int i = 0; i < masses.size(); ++i)
        columns.push_back(ZseieMassColumn(masses[i], 130, kMasses[i], i != unfilteredMass));
    // No code function is passed, because NewStatsGrid would then treat column 1 as the waste
    // code, and here that column is the group. The code's hint for column 3 is set below instead.
    TBeanGrid *grid = NewStatsGrid(parent, std::move(columns));
    grid->setObjectName(name);
    // `groupHint` is captured by value because the function lives on in the model after this call
    // has returned.
    grid->Model->CellHint = [groupHint](const TBean &bean, int column) {
        const TZseieStats &row = ZseieRow(bean);
        if (column == 3)
            return row.wastecode ? row.wastecode->DescriptionForPeriod() : QString();
        if (!row.zseie || (column != 1 && column != 2))
            return QString();
        return column == 1 ? TruncateAtWordBoundary(row.zseie->GroupDescription(), groupHint)
                           : TruncateAtWordBoundary(row.zseie->SubgroupDescription(), 130);
    };
    return grid;
}

// Two header rows: the first four captions span both, each pair of mass
// columns from `first` on has its caption above.
void SetZseieTwoRowHeader(TBeanGrid &grid, const QStringList &above, int first = 4)
{
    grid.SetHeaderRows(2, 26);
    const auto &columns = grid.Model->Columns();
    for (int column = 0; column < first; ++column)
        grid.SetHeaderCell(0, column, columns[std::size_t(column)].Caption, 2);
    // With `first` 4, two captions land at columns 4 and 6 and cover 4 to 5 and 6 to 7. The number
    // of mass columns must therefore be twice the number of captions.
    for (int i = 0; i < above.size(); ++i)
        grid.SetHeaderCell(0, first + 2 * i, above[i], 1, 2);
    for (int column = first; column < int(columns.size()); ++column)
        grid.SetHeaderCell(1, column, columns[std::size_t(column)].Caption);
}

template <typename List> TZseieStatsList ZseieRowsOf(const List &list)
{
    // Each query has a row type of its own; turning them into lists of the common base lets one
    // member and one set of column functions serve them all.
    return TZseieStatsList(list.begin(), list.end());
}

QString ZseieExportFile(const QString &templateName)
{
    // "statystyki_zseie_zaklad.xls" is suggested as "statystyki_zseie_zaklad.xlsx". The name
    // passed in must still end in ".xls", as ".xlsx" would become ".xlsxx". An empty result means
    // the user cancelled.
    return StatsExportFileChooser()(QString(templateName).replace(QStringLiteral(".xls"), QStringLiteral(".xlsx")));
}

} // namespace

// ================================================================ pages

void TZseieStatsPageFrame::SetFilter(quint8 scope, const QDate &dateFrom, const QDate &dateTo)
{
    // Stores the values without loading anything; they take effect at the next ResetFrame, so this
    // has to be called first.
    m_scope = scope;
    m_dateFrom = dateFrom;
    m_dateTo = dateTo;
}

TZseieStatsRange TZseieStatsPageFrame::Range() const
{
    // Company, department and period are read from the working context at each call, while scope
    // and dates are those of the last SetFilter. A range should therefore be built for the query
    // at hand and not kept.
    const TWorkingContext &context = WorkingContext();
    TZseieStatsRange range;
    range.scope = m_scope;
    range.company = IdOf(context.CurrentCompany);
    range.department = IdOf(context.CurrentDepartment);
    range.period = context.CurrentPeriod;
    range.dateFrom = m_dateFrom;
    range.dateTo = m_dateTo;
    return range;
}

// ================================================================ menu

TZseieStatisticsMenuFrame::TZseieStatisticsMenuFrame()
{
    m_statsType = new QButtonGroup(this);
    QWidget *switchBox = NewStatsScopeSwitch(MainPanel, m_statsType, CompanyScope, DepartmentScope);

    MenuPager = new QTabWidget(MainPanel);
    MenuPager->setObjectName(QStringLiteral("MenuPager"));
    const char *captions[kZseieMenuPages] = {"Ogólne", "Ewidencja", "Zakład ZSEiE", "PSZOK", "Bilans"};
    for (int i = 0; i < kZseieMenuPages; ++i) {
        // The pages start empty. Their frames are made or fetched by PageFrame when a tab is first
        // loaded, which keeps opening the menu cheap.
        m_pages[std::size_t(i)] = new QWidget;
        m_pages[std::size_t(i)]->setObjectName(QStringLiteral("Page%1").arg(kZseiePageFrameNumbers[i]));
        MenuPager->addTab(m_pages[std::size_t(i)], QString::fromUtf8(captions[i]));
    }
    FilterPanel = new TStatsDateFilter(MainPanel);

    auto *layout = new QVBoxLayout(MainPanel);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(switchBox);
    layout->addWidget(MenuPager, 1);
    layout->addWidget(FilterPanel);

    connect(m_statsType, &QButtonGroup::idClicked, this, [this] { RunButtonHandler([this] { StatsTypeClick(); }); });
    connect(FilterPanel->ApplyButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { DateFilterClick(); }); });
    // Tab changes before the frame is initialized load nothing. QTabWidget reports -1 when it has
    // no current page.
    connect(MenuPager, &QTabWidget::currentChanged, this, [this](int index) {
        if (Initialized && index >= 0)
            RunButtonHandler([this, index] { MenuPagerChange(index); });
    });
    resize(800, 500);
}

void TZseieStatisticsMenuFrame::InitFrame()
{
    TBaseFrame::InitFrame();
    // Checking a button from code does not emit idClicked, so this does not run StatsTypeClick and
    // starts no load.
    DepartmentScope->setChecked(true);
    MenuPager->setCurrentIndex(0);
}

void TZseieStatisticsMenuFrame::ResetFrame()
{
    // The dates come first because LoadPage below passes them to the page.
    LimitZseiePicker(FilterPanel->DateFrom, 1);
    LimitZseiePicker(FilterPanel->DateTo, 2);
    // The marks are shared, so a page loaded earlier under another menu would otherwise keep its
    // old figures here.
    Shared().loaded.fill(false);
    AttachPageFrames();
    LoadPage(MenuPager->currentIndex());
    TBaseFrame::ResetFrame();
}

void TZseieStatisticsMenuFrame::AdjustWidth()
{
    TBaseFrame::AdjustWidth();
    // Leaves 40 pixels of the box free but never goes under 400: a box 1000 wide gives 960, one
    // 420 wide gives 400. The height follows the same pattern with 50 and 200.
    if (QWidget *box = parentWidget())
        resize(std::max(400, box->width() - 40), height());
    DockPageFrames();
}

void TZseieStatisticsMenuFrame::AdjustHeight()
{
    TBaseFrame::AdjustHeight();
    if (QWidget *box = parentWidget())
        resize(width(), std::max(200, box->height() - 50));
    DockPageFrames();
}

void TZseieStatisticsMenuFrame::DockPageFrames()
{
    // Makes the layout apply the new size at once; otherwise the frames would be docked to pages
    // that still have their old size.
    MainPanel->layout()->activate();
    // A shared frame may at the moment sit on a page of another menu, and then it is not this
    // menu's to resize.
    for (int i = 0; i < kZseieMenuPages; ++i)
        if (TZseieStatsPageFrame *frame = MadePageFrame(i); frame && frame->parentWidget() == m_pages[std::size_t(i)])
            DockFrameOnPage(*frame);
}

TZseieMenuShared &TZseieStatisticsMenuFrame::Shared() const
{
    // The object belongs to the top window, so the menu must already be inside it: a menu without
    // a parent is its own window and would get a shared object of its own.
    QWidget *top = window();
    // TZseieMenuShared declares no Q_OBJECT, so it cannot be searched for by its type. The name
    // alone justifies the cast, and no other direct child of the window may use it.
    auto *shared = static_cast<TZseieMenuShared *>(
        top->findChild<QObject *>(QStringLiteral("ZseieStatisticsShared"), Qt::FindDirectChildrenOnly));
    if (!shared) {
        shared = new TZseieMenuShared(top);
        shared->setObjectName(QStringLiteral("ZseieStatisticsShared"));
    }
    return *shared;
}

TZseieStatsPageFrame *TZseieStatisticsMenuFrame::MadePageFrame(int index) const
{
    // Never creates a frame, unlike PageFrame. Null means a bad index, a page not yet opened or a
    // frame since destroyed.
    return index >= 0 && index < kZseieMenuPages ? Shared().frames[std::size_t(index)].data() : nullptr;
}

bool TZseieStatisticsMenuFrame::IsPageLoaded(int index) const
{
    return index >= 0 && index < kZseieMenuPages && Shared().loaded[std::size_t(index)];
}

quint8 TZseieStatisticsMenuFrame::RememberedScope() const
{
    return Shared().scope;
}

TZseieStatsPageFrame *TZseieStatisticsMenuFrame::PageFrame(int index)
{
    if (index < 0 || index >= kZseieMenuPages)
        return nullptr;
    // A reference into the shared array, so the assignment below makes the new frame known to the
    // other menus as well.
    QPointer<TZseieStatsPageFrame> &frame = Shared().frames[std::size_t(index)];
    if (!frame) {
        auto *made =
            dynamic_cast<TZseieStatsPageFrame *>(MainServices().NewStandaloneFrame(kZseiePageFrameNumbers[index]));
        if (!made)
            return nullptr;
        frame = made;
        // The mark may still be true from a destroyed predecessor; without clearing it the new
        // frame would be shown empty.
        Shared().loaded[std::size_t(index)] = false;
    }
    // True for a new frame and for one last shown by another menu. Qt hides a widget when its
    // parent changes, so show() is needed each time, and the frame then takes the size of its new
    // page.
    if (frame->parentWidget() != m_pages[std::size_t(index)]) {
        frame->setParent(m_pages[std::size_t(index)]);
        frame->show();
        DockFrameOnPage(*frame);
    }
    return frame;
}

// The frames made so far move onto this menu's pages.
void TZseieStatisticsMenuFrame::AttachPageFrames()
{
    // The check matters: calling PageFrame for every index would build all five frames at once.
    for (int i = 0; i < kZseieMenuPages; ++i)
        if (MadePageFrame(i))
            PageFrame(i);
}

void TZseieStatisticsMenuFrame::LoadPage(int index)
{
    TZseieStatsPageFrame *frame = PageFrame(index);
    if (!frame)
        return;
    // The page reads scope and dates while it resets, so they must be set before. An id other than
    // 0, also -1 for none, means the department.
    frame->SetFilter(quint8(m_statsType->checkedId() == 0 ? 0 : 1), FilterPanel->DateFrom->date(),
                     FilterPanel->DateTo->date());
    frame->ResetFrame();
    // Marked only after the reset has come back; if a query throws, the page stays unmarked and is
    // loaded again on the next visit.
    Shared().loaded[std::size_t(index)] = true;
}

// The collection point works on the department alone; leaving it shows the
// scope chosen before.
void TZseieStatisticsMenuFrame::MenuPagerChange(int index)
{
    // The buttons are set from code, which leaves the remembered scope alone. With the company
    // chosen (0), PSZOK shows the department; on the next tab both parts of the condition are
    // false and the company is checked again. This has to happen before LoadPage, which reads the
    // checked button.
    const bool pszok = index == kZseiePszokPage;
    CompanyScope->setEnabled(!pszok);
    DepartmentScope->setEnabled(!pszok);
    (pszok || Shared().scope != 0 ? DepartmentScope : CompanyScope)->setChecked(true);
    // The balance covers all cached periods and does not use the two dates, so their panel is
    // hidden there.
    FilterPanel->setVisible(index != kZseieBalancePage);
    if (!IsPageLoaded(index))
        LoadPage(index);
}

void TZseieStatisticsMenuFrame::StatsTypeClick()
{
    // Only a click by the user changes the remembered scope. All marks are cleared because the
    // other pages still hold rows of the former scope; they reload when their tabs are opened.
    Shared().scope = quint8(m_statsType->checkedId() == 0 ? 0 : 1);
    Shared().loaded.fill(false);
    LoadPage(MenuPager->currentIndex());
}

void TZseieStatisticsMenuFrame::DateFilterClick()
{
    // The dates apply to the hidden pages too, so they lose their marks and reload when shown.
    Shared().loaded.fill(false);
    LoadPage(MenuPager->currentIndex());
}

// ================================================================ tables

TZseieStatsGridFrame::TZseieStatsGridFrame(TKind kind) : m_kind(kind)
{
    auto *layout = new QVBoxLayout(MainPanel);
    // The commune box exists for this kind alone; FCommune stays null in the other tables, which
    // SelectedCommune checks for.
    if (kind == zskPszok) {
        auto *communeRow = new QHBoxLayout;
        communeRow->addWidget(new QLabel(QStringLiteral("Gmina"), MainPanel));
        FCommune = new QComboBox(MainPanel);
        FCommune->setObjectName(QStringLiteral("FCommune"));
        FCommune->setMinimumWidth(250);
        communeRow->addWidget(FCommune);
        communeRow->addStretch();
        layout->addLayout(communeRow);
        // `activated` is emitted when the user picks an entry, not when code selects one, so
        // filling the box starts no query.
        connect(FCommune, &QComboBox::activated, this, [this] { RunButtonHandler([this] { LoadStats(); }); });
    }
    switch (kind) {
    case zskGlobal:
        // Descriptions of the group are cut to 99 characters here, and the mass at position 3,
        // "Bilans", gets no filter.
        StatsGrid = NewZseieStatsTable(MainPanel, QStringLiteral("StatsGrid"),
                                       {QStringLiteral("Przyjęte [Mg]"), QStringLiteral("Przekazane [Mg]"),
                                        QStringLiteral("Przetworzone [Mg]"), QStringLiteral("Bilans [Mg]")},
                                       99, 3);
        break;
    case zskEvidence:
        StatsGrid = NewZseieStatsTable(
            MainPanel, QStringLiteral("StatsGrid"),
            {QStringLiteral("z gosp. domowych [Mg]"), QStringLiteral("od innych użytkowników [Mg]"),
             QStringLiteral("z gosp. domowych [Mg]"), QStringLiteral("od innych użytkowników [Mg]")});
        SetZseieTwoRowHeader(*StatsGrid, {QStringLiteral("Przyjęte"), QStringLiteral("Przekazane")});
        break;
    case zskPszok:
        StatsGrid = NewZseieStatsTable(
            MainPanel, QStringLiteral("StatsGrid"),
            {QStringLiteral("z gospodarstw domowych [Mg]"), QStringLiteral("od innych użytkowników [Mg]"),
             QStringLiteral("z gospodarstw domowych [Mg]"), QStringLiteral("od innych użytkowników [Mg]")});
        SetZseieTwoRowHeader(*StatsGrid, {QStringLiteral("Zebrane na PSZOK"), QStringLiteral("Przekazane z PSZOK")});
        break;
    }
    layout->addWidget(StatsGrid, 1);
    ExportButton = new QPushButton(QStringLiteral("Eksport"), MainPanel);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    connect(ExportButton, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ExportButtonClick(); }); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ExportButton);
    buttons->addStretch();
    layout->addLayout(buttons);
}

void TZseieStatsGridFrame::ResetFrame()
{
    // The communes must be known before the query, because LoadStats narrows it to the one
    // selected.
    if (m_kind == zskPszok) {
        FillCommuneCombo();
        LoadStats();
        TZseieStatsPageFrame::ResetFrame();
        return;
    }
    TZseieStatsPageFrame::ResetFrame();
    LoadStats();
}

// The communes of the department and period with a register card of a
// ZSEiE code; "Wszystkie gminy" unless there is exactly one.
void TZseieStatsGridFrame::FillCommuneCombo()
{
    const TWorkingContext &context = WorkingContext();
    TCommuneInfoList communes;
    ConnectedDao().GetZseieCommuneInfoIds(IdOf(context.CurrentDepartment), context.CurrentPeriod, communes);
    // Stored before the box is filled, because SelectedCommune turns a chosen entry into a
    // position in this very list.
    m_communes = std::move(communes);
    const QSignalBlocker blocker(FCommune);
    PopulateCommuneInfoCombo(FCommune, true, m_communes);
    // With no commune or with several, the entry added here is the last; with exactly one, the
    // commune itself is. Choosing the last entry below is therefore right in each case.
    if (m_communes.size() != 1)
        FCommune->addItem(QStringLiteral("Wszystkie gminy"));
    FitComboDropDownHeight(FCommune);
    FitComboDropDownWidth(FCommune);
    FCommune->setCurrentIndex(FCommune->count() - 1);
}

TCommunePtr TZseieStatsGridFrame::SelectedCommune() const
{
    if (!FCommune || FCommune->currentIndex() < 0)
        return nullptr;
    // The entry carries its place in m_communes, as the box need not list them in that order.
    // "Wszystkie gminy" has no such value, so its own index is used: after three communes that is
    // 3, beyond the list, and the result is null, meaning no single commune.
    const QVariant position = FCommune->currentData(ComboListPositionRole);
    const int index = position.isValid() ? position.toInt() : FCommune->currentIndex();
    return index >= 0 && index < int(m_communes.size()) ? m_communes[std::size_t(index)]->commune : nullptr;
}

void TZseieStatsGridFrame::LoadStats()
{
    TDataDao &dao = ConnectedDao();
    // Each kind has its own query and row type, but all end as the base type in m_rows, which owns
    // the rows.
    switch (m_kind) {
    case zskGlobal: {
        TZseieGlobalStatsList rows;
        dao.GetZseieGlobalStatsList(Range(), rows);
        m_rows = ZseieRowsOf(rows);
        break;
    }
    case zskEvidence: {
        TZseieEvidenceStatsList rows;
        dao.GetZseieEvidenceStatsList(Range(), rows);
        m_rows = ZseieRowsOf(rows);
        break;
    }
    case zskPszok: {
        TZseieCommunalStatsList rows;
        dao.GetZseieCommunalStats(Range(), SelectedCommune(), rows);
        m_rows = ZseieRowsOf(rows);
        break;
    }
    }
    // Must follow the change of m_rows directly: until then the grid still has the pointers of the
    // previous fill.
    ShowStatsRows(*StatsGrid, m_rows);
}

void TZseieStatsGridFrame::ExportButtonClick()
{
    // Columns 4 to 7 are the four masses and 0 the row number; 1 to 3 hold symbols and codes and
    // are not written as numbers.
    switch (m_kind) {
    case zskGlobal:
        ExportStatsGrid(*StatsGrid, QStringLiteral("Statystyki ogólne"), {0, 4, 5, 6, 7}, 2,
                        QStringLiteral("statystyki_zseie_ogolne.xls"));
        break;
    case zskEvidence:
        ExportStatsGrid(*StatsGrid, QStringLiteral("Statystyki ogólne"), {0, 4, 5, 6, 7}, 2,
                        QStringLiteral("statystyki_zseie_ewidencja.xls"));
        break;
    case zskPszok:
        ExportStatsGrid(*StatsGrid, QStringLiteral("Zebrane na PSZOK"), {0, 4, 5, 6, 7}, 3,
                        QStringLiteral("statystyki_zseie_pszok.xls"));
        break;
    }
}

// ================================================================ plant

TKezZseieStatisticsFrame::TKezZseieStatisticsFrame()
{
    MenuPager = new QTabWidget(MainPanel);
    MenuPager->setObjectName(QStringLiteral("MenuPager"));
    // The grids are created on MainPanel and move to their tab here; the tab widget then owns the
    // page and through it the grid.
    const auto page = [this](const QString &name, const QString &caption, TBeanGrid *grid) {
        auto *widget = new QWidget;
        widget->setObjectName(name);
        auto *layout = new QVBoxLayout(widget);
        layout->setContentsMargins(2, 2, 2, 2);
        grid->setParent(widget);
        layout->addWidget(grid);
        MenuPager->addTab(widget, caption);
    };
    const QString users = QStringLiteral("od użytkownika sprzętu [Mg]");
    const QString collector = QStringLiteral("od innego zbierającego [Mg]");
    const QString households = QStringLiteral("z gospodarstw domowych [Mg]");
    const QString others = QStringLiteral("od innych użytkowników [Mg]");
    // Three captions bind mass1 to mass3; this table has no fourth column, and its export lists
    // columns 4 to 6 accordingly.
    MainStatsGrid = NewZseieStatsTable(
        MainPanel, QStringLiteral("MainStatsGrid"),
        {QStringLiteral("Przyjęte [Mg]"), QStringLiteral("Przekazane [Mg]"), QStringLiteral("Przetworzone [Mg]")});
    ReceivedStatsGrid =
        NewZseieStatsTable(MainPanel, QStringLiteral("ReceivedStatsGrid"), {collector, users, collector, users});
    SetZseieTwoRowHeader(*ReceivedStatsGrid, {QStringLiteral("Przyjęte z gosp. domowych"),
                                              QStringLiteral("Przyjęte od innych użytkowników")});
    ProcessedStatsGrid = NewZseieStatsTable(MainPanel, QStringLiteral("ProcessedStatsGrid"), {households, others});
    SetZseieTwoRowHeader(*ProcessedStatsGrid, {QStringLiteral("Przetworzone")});
    GivenStatsGrid = NewZseieStatsTable(MainPanel, QStringLiteral("GivenStatsGrid"), {households, others});
    SetZseieTwoRowHeader(*GivenStatsGrid, {QStringLiteral("Przekazane")});

    // the produced waste by the processed group
    TColumnConfig produced = ZseieMassColumn(QStringLiteral("Masa [Mg]"), 90, &TZseieStats::mass1);
    TColumnConfig code = StatsWasteCodeColumn(65, ZseieRowCode);
    // Replaces the text function of the ready-made column, so that a row without a waste code
    // shows a dash like the group does.
    code.Text = [](const TBean &bean) {
        const TWasteCode *wastecode = ZseieRowCode(bean);
        return wastecode ? QString(wastecode->code) : QStringLiteral("-");
    };
    ProducedStatsGrid =
        NewStatsGrid(MainPanel, {RowNumberColumn(QStringLiteral("Lp."), 46),
                                 TextColumn<TZseieStats>(QStringLiteral("Przetworzona grupa"), 150, ZseieGroupSymbol),
                                 code, produced});
    ProducedStatsGrid->setObjectName(QStringLiteral("ProducedStatsGrid"));
    // The `wastecode` check matters as the code may be missing; a cell without a description gets
    // an empty hint.
    ProducedStatsGrid->Model->CellHint = [](const TBean &bean, int column) {
        const TZseieStats &row = ZseieRow(bean);
        if (column == 1 && row.zseie)
            return TruncateAtWordBoundary(row.zseie->GroupDescription(), 130);
        if (column == 2 && row.wastecode)
            return row.wastecode->DescriptionForPeriod();
        return QString();
    };

    page(QStringLiteral("MainPage"), QStringLiteral("Ogólne"), MainStatsGrid);
    page(QStringLiteral("ReceivedPage"), QStringLiteral("Przyjęte"), ReceivedStatsGrid);
    page(QStringLiteral("ProcessedPage"), QStringLiteral("Przetworzone"), ProcessedStatsGrid);
    page(QStringLiteral("GivenPage"), QStringLiteral("Przekazane"), GivenStatsGrid);
    page(QStringLiteral("ProducedPage"), QStringLiteral("Wytworzone"), ProducedStatsGrid);

    ExportButton = new QPushButton(QStringLiteral("Eksport"), MainPanel);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    connect(ExportButton, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ExportButtonClick(); }); });
    auto *layout = new QVBoxLayout(MainPanel);
    layout->addWidget(MenuPager, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ExportButton);
    buttons->addStretch();
    layout->addLayout(buttons);
}

// All five tables load together, whichever is shown.
void TKezZseieStatisticsFrame::ResetFrame()
{
    TZseieStatsPageFrame::ResetFrame();
    TDataDao &dao = ConnectedDao();
    // One range serves all five queries, so the tables agree on scope, period and dates.
    const TZseieStatsRange range = Range();
    TZseieZpZseieGlobalStatsList main;
    dao.GetZseieZpZseieGlobalStats(range, main);
    TZseieZpZseieReceivedStatsList received;
    dao.GetZseieZpZseieReceivedStats(range, received);
    TZseieZpZseieProcessedStatsList processed;
    dao.GetZseieZpZseieProcessedStats(range, processed);
    TZseieZpZseieProducedStatsList produced;
    dao.GetZseieZpZseieProducedStats(range, produced);
    TZseieZpZseieGivenStatsList given;
    dao.GetZseieZpZseieGivenStats(range, given);
    // The order must be that of `grids` below, which pairs lists and grids by position. It is not
    // the order of the tabs, where "Przekazane" comes before "Wytworzone".
    m_rows = {ZseieRowsOf(main), ZseieRowsOf(received), ZseieRowsOf(processed), ZseieRowsOf(produced),
              ZseieRowsOf(given)};
    TBeanGrid *grids[] = {MainStatsGrid, ReceivedStatsGrid, ProcessedStatsGrid, ProducedStatsGrid, GivenStatsGrid};
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        ShowStatsRows(*grids[i], m_rows[i]);
}

void TKezZseieStatisticsFrame::ExportButtonClick()
{
    // The file is asked for first, so a cancelled dialog ends the export before anything is
    // prepared.
    const QString file = ZseieExportFile(QStringLiteral("statystyki_zseie_zaklad.xls"));
    if (file.isEmpty())
        return;
    struct TSheet
    {
        const char *name;
        const TBeanGrid *grid;
        QList<int> numeric;
        int firstRow;
    };
    // The numeric columns depend on the table: three masses are 4 to 6, two are 4 and 5, and the
    // produced waste has its one mass in column 3.
    const TSheet sheets[] = {{"Ogólne", MainStatsGrid, {0, 4, 5, 6}, 2},
                             {"Przyjęte", ReceivedStatsGrid, {0, 4, 5, 6, 7}, 3},
                             {"Przetworzone", ProcessedStatsGrid, {0, 4, 5}, 3},
                             {"Przekazane", GivenStatsGrid, {0, 4, 5}, 3},
                             {"Wytworzone", ProducedStatsGrid, {0, 3}, 2}};
    // The parameters hold plain pointers to these adapters, so the list must live until the export
    // has returned. Each adapter is allocated separately, which keeps its address valid while the
    // vector grows.
    std::vector<std::unique_ptr<TStatsGridExport>> tables;
    TExcelExportParametersList parameters;
    for (const TSheet &sheet : sheets) {
        tables.push_back(std::make_unique<TStatsGridExport>(*sheet.grid));
        TExcelExportParameters parameter;
        parameter.Grid = tables.back().get();
        parameter.SheetName = QString::fromUtf8(sheet.name);
        parameter.NumericColumns = sheet.numeric;
        parameter.FirstRow = sheet.firstRow;
        parameter.FirstColumn = 1;
        parameter.WithHeaderRows = false;
        parameters.push_back(parameter);
    }
    ExportGridsToSpreadsheet(parameters, file, QStringLiteral("statystyki_zseie_zaklad.xls"), false);
}

// ================================================================ balance

namespace {

constexpr int kZseieBalancePeriodWidth = 72;

const TZseieBalanceStat &ZseieBalanceRow(const TBean &bean)
{
    // An unchecked cast, for the balance grid alone: its rows are a different type from those
    // ZseieRow expects.
    return static_cast<const TZseieBalanceStat &>(bean);
}

} // namespace

TZseieBalanceStatisticsFrame::TZseieBalanceStatisticsFrame()
{
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(new QLabel(QStringLiteral("Kod odpadu"), MainPanel));
    WasteCodeCB = new QComboBox(MainPanel);
    WasteCodeCB->setObjectName(QStringLiteral("WasteCodeCB"));
    WasteCodeCB->setMinimumWidth(120);
    codeRow->addWidget(WasteCodeCB);
    codeRow->addStretch();
    connect(WasteCodeCB, &QComboBox::activated, this,
            [this](int index) { RunButtonHandler([this, index] { WasteCodeChanged(index); }); });

    // Starts without columns, since they depend on the cached periods; LayOut supplies them now
    // and again whenever that list changes.
    BilansGrid = NewStatsGrid(MainPanel, {});
    BilansGrid->setObjectName(QStringLiteral("BilansGrid"));
    LayOut();
    ExportButton = new QPushButton(QStringLiteral("Eksport"), MainPanel);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    connect(ExportButton, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ExportButtonClick(); }); });

    auto *layout = new QVBoxLayout(MainPanel);
    layout->addLayout(codeRow);
    layout->addWidget(BilansGrid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ExportButton);
    buttons->addStretch();
    layout->addLayout(buttons);
}

// The columns of the periods of the cached list; no filter row, no "Suma".
void TZseieBalanceStatisticsFrame::LayOut()
{
    using T = TZseieBalanceStat;
    // Kept for as long as these columns are in use: ResetFrame compares it with the cache to see
    // whether the layout is out of date, and FillStatsGrid walks it to find the period columns.
    m_periods = CachedPeriodList();
    TColumnConfigArray columns{
        RowNumberColumn(QStringLiteral("Lp."), 45),
        TextColumn<T>(QStringLiteral("Grupa"), 64,
                      [](const T &row) { return row.zseie ? row.zseie->GroupSymbol() : QStringLiteral("-"); }),
        TextColumn<T>(QStringLiteral("Rodzaj"), 64,
                      [](const T &row) { return row.zseie ? row.zseie->SubgroupSymbol() : QStringLiteral("-"); })};
    // the opening stock shows for the department only, when it has its date
    TColumnConfig opening = TextColumn<T>(QStringLiteral("Stan początkowy"), 81, [this](const T &row) {
        // The scope is read when the cell's text is asked for, so a change of scope needs new rows
        // but no new columns. Without a valid date the cell stays empty and does not show a zero
        // stock.
        return Scope() == 1 && row.opening_date.isValid() ? FormatGridNumber(row.opening_balance, 4) : QString();
    });
    opening.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    columns.push_back(opening);
    columns.push_back(TextColumn<T>(QStringLiteral("Stan z dnia"), 75, [this](const T &row) {
        return Scope() == 1 && row.opening_date.isValid() ? row.opening_date.toString(QStringLiteral("dd.MM.yyyy"))
                                                          : QString();
    }));
    // Columns 0 to 4 are fixed, so period i is column 5 + i and the stock comes after the last
    // one: with three periods they are 5, 6 and 7, and the stock is 8.
    for (std::size_t i = 0; i < m_periods.size(); ++i) {
        TColumnConfig column = TextColumn<T>(m_periods[i]->period_name, kZseieBalancePeriodWidth, [i](const T &row) {
            // The row's lists must follow the order of the cached periods, and `masses` must be at
            // least as long as `periods`, whose length alone is checked. A period without movement
            // is left blank, which tells it from a mass of 0.
            return i < row.periods.size() && row.periods[i] ? FormatGridNumber(row.masses[i], 4) : QString();
        });
        column.Alignment = Qt::AlignRight | Qt::AlignVCenter;
        columns.push_back(column);
    }
    TColumnConfig stock =
        NumberColumn<T>(QStringLiteral("Stan magazynowy"), 90, 4, [](const T &row) { return row.balance; });
    columns.push_back(stock);
    // The filter row is switched off below, so no column needs an editor, including those whose
    // helper may have set one.
    for (TColumnConfig &column : columns)
        column.EditorType = edNone;
    BilansGrid->SetColumns(std::move(columns));
    BilansGrid->SetFilterRowVisible(false);
    BilansGrid->Model->CellHint = [](const TBean &bean, int column) {
        const TZseieBalanceStat &row = ZseieBalanceRow(bean);
        if (!row.zseie || (column != 1 && column != 2))
            return QString();
        return TruncateAtWordBoundary(column == 1 ? row.zseie->GroupDescription() : row.zseie->SubgroupDescription(),
                                      130);
    };
}

void TZseieBalanceStatisticsFrame::ResetFrame()
{
    // Comes before the fill, which sets widths by period: with a changed list the old columns
    // would no longer match.
    if (CachedPeriodList() != m_periods)
        LayOut();
    const TWorkingContext &context = WorkingContext();
    TWasteCodeList codes;
    ConnectedDao().GetZseieBalanceWasteCodeList(IdOf(context.CurrentCompany), IdOf(context.CurrentDepartment), codes,
                                                Scope());
    // The order counts from here on: the box is filled from m_codes, LoadStats reads the chosen
    // entry, and FillStatsGrid needs the loaded rows to decide which periods to show.
    m_codes = std::move(codes);
    FillWasteCodeCombo();
    LoadStats();
    FillStatsGrid();
    TZseieStatsPageFrame::ResetFrame();
}

// "Wszystkie" and the codes; the code chosen before stays chosen while it is
// offered.
void TZseieBalanceStatisticsFrame::FillWasteCodeCombo()
{
    const QSignalBlocker blocker(WasteCodeCB);
    // Read before the box is cleared. Entry 0 is "Wszystkie" and an empty box reports -1, and both
    // give 0, the value for no code.
    const int remembered = WasteCodeCB->currentIndex() > 0 ? WasteCodeCB->currentData().toInt() : 0;
    WasteCodeCB->clear();
    WasteCodeCB->addItem(QStringLiteral("Wszystkie"), 0);
    // The fallback when the remembered code is no longer offered; the loop below replaces it only
    // on a match.
    WasteCodeCB->setCurrentIndex(0);
    for (const TWasteCodePtr &code : m_codes) {
        WasteCodeCB->addItem(QString(code->code), code->Id);
        if (code->Id == remembered)
            WasteCodeCB->setCurrentIndex(WasteCodeCB->count() - 1);
    }
    FitComboDropDownHeight(WasteCodeCB);
    FitComboDropDownWidth(WasteCodeCB);
}

void TZseieBalanceStatisticsFrame::LoadStats()
{
    const TWorkingContext &context = WorkingContext();
    const int index = WasteCodeCB->currentIndex();
    // Entry 0 is "Wszystkie", so the codes are shifted by one: entry 3 is m_codes[2]. For entry 0
    // or no entry the code is null and the query is not narrowed to one.
    const TWasteCodePtr code = index > 0 && index <= int(m_codes.size()) ? m_codes[std::size_t(index - 1)] : nullptr;
    TZseieBalanceStatList rows;
    ConnectedDao().GetZseieBalanceStatList(IdOf(context.CurrentCompany), IdOf(context.CurrentDepartment), rows, true,
                                           code, Scope());
    m_rows = std::move(rows);
}

// A period in which no group moved keeps no visible column.
void TZseieBalanceStatisticsFrame::FillStatsGrid()
{
    for (std::size_t i = 0; i < m_periods.size(); ++i) {
        // One row with the period set is enough to show the column, and with no rows at all every
        // period is hidden. The choice is made anew at each fill, so a period hidden for one waste
        // code can return for another.
        const bool moved = std::any_of(m_rows.begin(), m_rows.end(), [i](const TZseieBalanceStatPtr &row) {
            return i < row->periods.size() && row->periods[i];
        });
        BilansGrid->SetColumnWidth(PeriodColumn(int(i)), moved ? kZseieBalancePeriodWidth : 0);
    }
    // Follows the widths because the fill fits the header captions to the columns then in sight.
    ShowStatsRows(*BilansGrid, m_rows);
}

void TZseieBalanceStatisticsFrame::WasteCodeChanged(int)
{
    // The list of codes stays as it is, so only the rows are fetched again; LoadStats takes the
    // choice from the box itself, which is why the index passed in is not used.
    LoadStats();
    FillStatsGrid();
}

void TZseieBalanceStatisticsFrame::ExportButtonClick()
{
    // Column 3 is the opening stock; 4 is left out because it holds a date. The periods are added
    // by position, hidden ones too, since their number varies with the cached list.
    QList<int> numeric{0, 3, StockColumn()};
    for (std::size_t i = 0; i < m_periods.size(); ++i)
        numeric << PeriodColumn(int(i));
    // The header rows are written along with the data, starting in row 1, as the captions of the
    // periods are known only from the grid.
    ExportStatsGrid(*BilansGrid, QStringLiteral("Bilans ZSEiE"), numeric, 1,
                    QStringLiteral("statystyki_zseie_bilans.xls"), true);
}
