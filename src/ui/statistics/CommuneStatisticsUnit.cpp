/*
 * Turns a commune choice and a date range into a statistics table, for two panels: masses per
 * waste code, and liquid waste per contractor. In both, ChosenCommune reads the combo as one
 * commune, all communes or no choice; the DAO then delivers the rows and ShowStatsRows puts them
 * into the grid. The combo stores positions in a commune list, so ChosenCommune has to get the
 * same list the combo was filled from. The first panel drops its choice on a reset, the second
 * carries it over.
 */
#include "CommuneStatisticsUnit.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansStatistics.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "ServicesDao.h"
#include "StatsPageUnit.h"
#include "StatsTableUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kAllCommunesCaption = QStringLiteral("Wszystkie gminy");

QComboBox *NewCommuneBox(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("FCommune"));
    box->setMinimumWidth(260);
    return box;
}

// "Wszystkie gminy" after the communes, when there is any.
void AddAllCommunesItem(QComboBox *box, int communes)
{
    if (communes == 0)
        return;
    // The entry goes last and carries ComboAllPosition in place of a list position. ChosenCommune
    // goes by that value, not by the caption, and FillCommuneCombo counts on the last place when
    // it selects the entry again.
    box->addItem(kAllCommunesCaption);
    box->setItemData(box->count() - 1, ComboAllPosition, ComboListPositionRole);
    FitComboDropDownHeight(box);
    FitComboDropDownWidth(box);
}

// The commune of the chosen item; nullptr for "Wszystkie gminy". False when
// nothing (or a missing entry) is chosen.
bool ChosenCommune(const QComboBox *box, const TCommuneInfoList &choices, TCommunePtr &commune)
{
    // With three communes the positions 0 to 2 pick one and others fail, except ComboAllPosition.
    // That one is tested before the range check because it is no index into the list. The commune
    // is set to nullptr first, so false comes with nullptr too.
    const int position = ComboListPosition(box);
    commune = nullptr;
    if (position == ComboAllPosition)
        return true;
    if (position < 0 || position >= int(choices.size()))
        return false;
    commune = choices[position]->commune;
    return true;
}

QPushButton *NewCommuneStatsButton(QWidget *parent, const QString &caption, const char *name)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// The commune line (with whatever else stands in it) over the table, the
// filter and the button under it; the table shows all its columns and some
// rows.
void LayOutCommuneStats(QWidget *panel, std::initializer_list<QWidget *> top, TBeanGrid *grid, QWidget *filter,
                        QPushButton *exportButton)
{
    // The columns must already be in the grid, as its smallest width is their sum plus 24. For the
    // waste code table at its configured widths that is 44 + 75 + 90 + 90 + 80 + 90 = 469, so 493.
    int width = 0;
    for (int column = 0; column < int(grid->Model->Columns().size()); ++column)
        width += grid->ColumnWidth(column);
    grid->setMinimumSize(width + 24, 360);
    auto *layout = new QVBoxLayout(panel);
    auto *row = new QHBoxLayout;
    for (QWidget *widget : top)
        row->addWidget(widget);
    row->addStretch();
    layout->addLayout(row);
    layout->addWidget(grid, 1);
    layout->addWidget(filter);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(exportButton);
    buttons->addStretch();
    layout->addLayout(buttons);
}

const TWasteCode *CommuneStatsCodeOf(const TBean &bean)
{
    // The cast is unchecked, so this may serve only grids whose rows are TCommuneStats. The row
    // keeps ownership of the code; a row without one gives nullptr.
    return static_cast<const TCommuneStats &>(bean).wastecode.get();
}

} // namespace

TCommunalStatisticsFrame::TCommunalStatisticsFrame()
{
    using T = TCommuneStats;
    auto *label = new QLabel(QStringLiteral("Gmina"), MainPanel);
    FCommune = NewCommuneBox(MainPanel);
    CommuneStatsGrid = NewStatsGrid(
        MainPanel,
        {RowNumberColumn(QStringLiteral("Lp."), 44), StatsWasteCodeColumn(75, CommuneStatsCodeOf),
         // 90 px, not 85: "niezamiesz-" needs them in the bold header font
         StatsMassColumn<T>(QStringLiteral("zamieszka-\nłych"), 90, [](const T &s) { return s.mass0; }),
         StatsMassColumn<T>(QStringLiteral("niezamiesz-\nkałych"), 90, [](const T &s) { return s.mass1; }),
         StatsMassColumn<T>(QStringLiteral("razem"), 80, [](const T &s) { return s.total; }),
         StatsMassColumn<T>(QStringLiteral("Przyjęte do PSZOK"), 90, [](const T &s) { return s.pszok_mass; })},
        CommuneStatsCodeOf);
    CommuneStatsGrid->setObjectName(QStringLiteral("CommuneStatsGrid"));
    CommuneStatsGrid->SetHeaderRows(2, 36);
    // Columns 0, 1 and 5 span both header rows; columns 2 to 4 share one cell above and have their
    // own captions below. Adding or moving a column means renumbering these cells and the numeric
    // columns of the export.
    CommuneStatsGrid->SetHeaderCell(0, 0, QStringLiteral("Lp."), 2);
    CommuneStatsGrid->SetHeaderCell(0, 1, QStringLiteral("Kod odpadu"), 2);
    CommuneStatsGrid->SetHeaderCell(0, 2, QStringLiteral("Odebrane z nieruchomości"), 1, 3);
    CommuneStatsGrid->SetHeaderCell(1, 2, QStringLiteral("zamieszka-\nłych"));
    CommuneStatsGrid->SetHeaderCell(1, 3, QStringLiteral("niezamiesz-\nkałych"));
    CommuneStatsGrid->SetHeaderCell(1, 4, QStringLiteral("razem"));
    CommuneStatsGrid->SetHeaderCell(0, 5, QStringLiteral("Przyjęte do PSZOK"), 2);
    Filter = new TStatsDateFilter(MainPanel);
    ExportButton12 = NewCommuneStatsButton(MainPanel, QStringLiteral("Eksport"), "ExportButton12");
    LayOutCommuneStats(MainPanel, {label, FCommune}, CommuneStatsGrid, Filter, ExportButton12);

    // activated fires for the user's choice only, so setCurrentIndex in ResetFrame starts no load.
    connect(FCommune, &QComboBox::activated, this, [this] {
        RunButtonHandler([this] {
            Load();
            CommuneStatsGrid->Model->SetSelectedId(-1);
        });
    });
    connect(Filter->ApplyButton, &QPushButton::clicked, this, [this] {
        if (FCommune->currentIndex() < 0)
            return;
        Filter->ApplyButton->setFocus();
        RunButtonHandler([this] { Load(); });
    });
    connect(ExportButton12, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            // Column 1, the waste code, is not among the numeric columns. The 3 is the row after
            // the two header rows.
            ExportStatsGrid(*CommuneStatsGrid, QStringLiteral("Statystyki odpadów komunlanych"), {0, 2, 3, 4, 5}, 3,
                            QStringLiteral("statystyki_komunalne.xls"));
        });
    });
}

void TCommunalStatisticsFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    // The communes are read anew before the combo is filled, because Load looks the chosen
    // position up in this cached list. Index -1 leaves nothing chosen, so Load would return early
    // until the user picks an entry.
    ReloadCachedList(clkCommuneInfos);
    Filter->Reset();
    PopulateCommuneInfoCombo(FCommune, false, {});
    AddAllCommunesItem(FCommune, int(CachedList<TCommuneInfo>(clkCommuneInfos).size()));
    FCommune->setCurrentIndex(-1);
    m_rows.clear();
    ShowStatsRows(*CommuneStatsGrid, m_rows);
    CommuneStatsGrid->Model->SetSelectedId(-1);
}

void TCommunalStatisticsFrame::Load()
{
    TCommunePtr commune;
    // Without a valid choice the rows on show stay, while TOZBStatisticsFrame::LoadStats empties
    // its table in that case.
    if (!ChosenCommune(FCommune, CachedList<TCommuneInfo>(clkCommuneInfos), commune))
        return;
    const TWorkingContext &context = WorkingContext();
    TCommuneStatsList rows;
    // Without a current department the query gets 0. The rows arrive in a local list, so if the
    // query throws, m_rows still holds the former load.
    ConnectedDao().GetCommuneStats(commune, context.CurrentDepartment ? context.CurrentDepartment->Id : 0, rows,
                                   Filter->DateFrom->date(), Filter->DateTo->date(), context.CurrentPeriod);
    m_rows = std::move(rows);
    ShowStatsRows(*CommuneStatsGrid, m_rows);
}

TOZBStatisticsFrame::TOZBStatisticsFrame()
{
    using T = TOZBStats;
    auto *label = new QLabel(QStringLiteral("Gmina"), MainPanel);
    FCommune = NewCommuneBox(MainPanel);
    auto *scope = new QGroupBox(MainPanel);
    scope->setObjectName(QStringLiteral("FCompanyDepartment"));
    auto *scopeLayout = new QHBoxLayout(scope);
    scopeLayout->setContentsMargins(6, 2, 6, 2);
    CompanyScope = new QRadioButton(QStringLiteral("Firma"), scope);
    CompanyScope->setObjectName(QStringLiteral("CompanyScope"));
    DepartmentScope = new QRadioButton(QStringLiteral("Oddział"), scope);
    DepartmentScope->setObjectName(QStringLiteral("DepartmentScope"));
    DepartmentScope->setChecked(true);
    scopeLayout->addWidget(CompanyScope);
    scopeLayout->addWidget(DepartmentScope);
    auto *scopes = new QButtonGroup(scope);
    // The ids equal the values Scope returns, though the handler below ignores the id and Scope
    // asks the button itself.
    scopes->addButton(CompanyScope, 0);
    scopes->addButton(DepartmentScope, 1);

    const auto contractor = [](const T &s) { return s.contrahent ? s.contrahent->GetDisplayName() : QString(); };
    OZBStatsGrid = NewStatsGrid(
        MainPanel,
        {RowNumberColumn(QStringLiteral("Lp."), 44), TextColumn<T>(QStringLiteral("Kontrahent"), 145, contractor),
         StatsMassColumn<T>(QStringLiteral("Odebrane"), 85, [](const T &s) { return s.received; }),
         StatsMassColumn<T>(QStringLiteral("Przekazane"), 85, [](const T &s) { return s.given; })});
    OZBStatsGrid->setObjectName(QStringLiteral("OZBStatsGrid"));
    // Only the contractor column has a hint; a row without a contractor gets an empty one, just as
    // its name is empty.
    OZBStatsGrid->Model->CellHint = [](const TBean &bean, int column) {
        const auto &row = static_cast<const T &>(bean);
        return column == 1 && row.contrahent ? row.contrahent->GetDescription() : QString();
    };
    Filter = new TStatsDateFilter(MainPanel);
    ExportButton = NewCommuneStatsButton(MainPanel, QStringLiteral("Eksport"), "ExportButton");
    LayOutCommuneStats(MainPanel, {label, FCommune, scope}, OZBStatsGrid, Filter, ExportButton);

    // The two scopes take their communes from different sources, so the combo is refilled first
    // and LoadStats then reads the choice that survived.
    connect(scopes, &QButtonGroup::idClicked, this, [this] {
        RunButtonHandler([this] {
            FillCommuneCombo();
            LoadStats();
        });
    });
    connect(FCommune, &QComboBox::activated, this, [this] { RunButtonHandler([this] { LoadStats(); }); });
    connect(Filter->ApplyButton, &QPushButton::clicked, this, [this] {
        Filter->ApplyButton->setFocus();
        RunButtonHandler([this] { LoadStats(); });
    });
    connect(ExportButton, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            ExportStatsGrid(*OZBStatsGrid, QStringLiteral("Statystyki nieczystości"), {0, 2, 3}, 2,
                            QStringLiteral("statystyki_ozb.xls"));
        });
    });
}

int TOZBStatisticsFrame::Scope() const
{
    return CompanyScope->isChecked() ? 0 : 1;
}

void TOZBStatisticsFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    // The dates and the combo must be ready before LoadStats, which reads both. The scope buttons
    // stay as the user left them.
    Filter->Reset();
    FillCommuneCombo();
    LoadStats();
    OZBStatsGrid->Model->SetSelectedId(-1);
}

void TOZBStatisticsFrame::FillCommuneCombo()
{
    // the chosen commune stays chosen when the new choices offer it
    TCommunePtr kept;
    // This has to run before m_choices is replaced, since the combo still holds positions in the
    // old list. A nullptr alone is ambiguous: with true it means "Wszystkie gminy", with false no
    // choice.
    const bool chosen = ChosenCommune(FCommune, m_choices, kept);
    const bool keptAll = chosen && !kept;
    TCommuneInfoList choices;
    if (Scope() == 0) {
        ConnectedDao().GetCompanyCommuneInfoList(choices);
    } else {
        ReloadCachedList(clkCommuneInfos);
        choices = CachedList<TCommuneInfo>(clkCommuneInfos);
    }
    m_choices = std::move(choices);
    QStringList captions;
    int select = -1;
    for (int i = 0; i < int(m_choices.size()); ++i) {
        const TCommuneInfo &info = *m_choices[i];
        // A name of 40 characters is cut to 32; with " (" that makes 34, which leaves 29 of the 63
        // for the poviat and its bracket. A poviat longer than 28 characters loses the closing
        // bracket.
        const QString name = (info.commune ? QString(info.commune->name) : QString()).left(32);
        captions << (name + QStringLiteral(" (") + (info.poviat ? QString(info.poviat->name) : QString()) +
                     QLatin1Char(')'))
                        .left(63);
        // Compared by Id, as the new list may hold another object for the same commune. The index
        // is used for the combo too, so its items must stand in the order of m_choices.
        if (select < 0 && kept && info.commune && info.commune->Id == kept->Id)
            select = i;
    }
    FillCombo(FCommune, QString(), captions);
    AddAllCommunesItem(FCommune, int(m_choices.size()));
    // The entry for all communes is the last one: index 3 after three communes. With no communes
    // it was not added, and the selection stays at -1.
    if (keptAll && !m_choices.empty())
        select = FCommune->count() - 1;
    FCommune->setCurrentIndex(select);
}

void TOZBStatisticsFrame::LoadStats()
{
    TCommunePtr commune;
    // Nothing chosen, or a commune the new scope does not offer, empties the table so that no
    // figures of the former choice remain.
    if (!ChosenCommune(FCommune, m_choices, commune)) {
        m_rows.clear();
    } else {
        TOZBStatsList rows;
        ConnectedDao().GetOzbStats(Scope(), commune, rows, Filter->DateFrom->date(), Filter->DateTo->date());
        m_rows = std::move(rows);
    }
    ShowStatsRows(*OZBStatsGrid, m_rows);
}
