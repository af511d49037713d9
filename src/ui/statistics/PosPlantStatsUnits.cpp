/*
 * Builds the statistics of what a department's installations produced: a menu with two pages, one
 * listing a mass per installation, the other the waste codes of a chosen installation. Both pages
 * follow one path: the date filter, and on the second page also the combo, feeds Load, which
 * queries the DAO for ScopeDepartment(), keeps the rows in m_rows and hands them to the grid.
 * ResetFrame has to reset the dates before it loads, since Load reads them straight from the
 * editors.
 */
#include "PosPlantStatsUnits.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansStatistics.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "ServicesDao.h"
#include "StatsTableUnit.h"
#include "ThemeUtils.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kPosPlantStatsSheet = QStringLiteral("Statystyki instalacji");
const QString kPosPlantStatsRest = QStringLiteral("Pozostałe");

// The cast is unchecked, so this may only serve a grid whose rows are TPlantStats2. The pointer is
// borrowed from the row and is null for a row without a code.
const TWasteCode *PosPlantStatsCodeOf(const TBean &bean)
{
    return static_cast<const TPlantStats2 &>(bean).wastecode.get();
}

// The table, the date filter and "Eksport" under it.
void LayOutPosPlantStatsPage(QWidget *panel, QLayout *top, TBeanGrid *grid, QWidget *filter, QPushButton *exportBtn)
{
    auto *layout = new QVBoxLayout(panel);
    if (top)
        layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addWidget(filter);
    auto *row = new QHBoxLayout;
    row->addWidget(exportBtn);
    row->addStretch();
    layout->addLayout(row);
}

QPushButton *NewPosPlantExportButton(QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("Eksport"), parent);
    button->setObjectName(QStringLiteral("ExportBtn"));
    return button;
}

} // namespace

TPosPlantStatsMenuFrame::TPosPlantStatsMenuFrame()
{
    // the department's installations only
    CompanyScope->parentWidget()->hide();
    AddMenuPage(QStringLiteral("Ogólne"), fnPosAllPlantStatsFrame);
    AddMenuPage(QStringLiteral("Według instalacji"), fnPosPlantStatsFrame);
}

TPosAllPlantStatsFrame::TPosAllPlantStatsFrame()
{
    using T = TAllPlantStats;
    // A row without a plant is the remainder and gets the fixed caption. The export below names
    // columns by position, 0 the row number and 2 the mass, so moving a column means changing that
    // list too.
    PosAllPlantStatsGrid = NewStatsGrid(
        MainPanel,
        {RowNumberColumn(QStringLiteral("Lp."), 50),
         TextColumn<T>(QStringLiteral("Nazwa instalacji"), 180,
                       [](const T &s) { return s.plant ? s.plant->shortname.text() : kPosPlantStatsRest; }),
         StatsMassColumn<T>(QStringLiteral("Odpady wytworzone [Mg]"), 129, [](const T &s) { return s.mass; })});
    PosAllPlantStatsGrid->setObjectName(QStringLiteral("PosAllPlantStatsGrid"));
    Filter = new TStatsDateFilter(MainPanel);
    // Taking the focus first makes a date editor that still has it finish its typed text, so Load
    // reads the final date.
    connect(Filter->ApplyButton, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            Filter->ApplyButton->setFocus();
            Load();
        });
    });
    ExportBtn = NewPosPlantExportButton(MainPanel);
    connect(ExportBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            ExportStatsGrid(*PosAllPlantStatsGrid, kPosPlantStatsSheet, {0, 2}, 2,
                            QStringLiteral("statystyki_instalacje_all_pos.xls"));
        });
    });
    LayOutPosPlantStatsPage(MainPanel, nullptr, PosAllPlantStatsGrid, Filter, ExportBtn);
}

void TPosAllPlantStatsFrame::ResetFrame()
{
    TStatsPageFrame::ResetFrame();
    Filter->Reset();
    Load();
    PosAllPlantStatsGrid->Model->SetSelectedId(-1);
}

void TPosAllPlantStatsFrame::Load()
{
    // The query fills a local list and m_rows changes after it returns, so an exception leaves the
    // shown rows and the member as they were.
    TAllPlantStatsList rows;
    ConnectedDao().GetAllPosPlantStats(ScopeDepartment(), rows, Filter->DateFrom->date(), Filter->DateTo->date());
    m_rows = std::move(rows);
    ShowStatsRows(*PosAllPlantStatsGrid, m_rows);
}

TPosPlantStatsFrame::TPosPlantStatsFrame()
{
    using T = TPlantStats2;
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Instalacja"), MainPanel));
    PlantStatsComboBox = new QComboBox(MainPanel);
    PlantStatsComboBox->setObjectName(QStringLiteral("PlantStatsComboBox"));
    PlantStatsComboBox->setMinimumWidth(200);
    top->addWidget(PlantStatsComboBox);
    top->addStretch();
    // only the user's choice loads: the refills of the combo do not
    connect(PlantStatsComboBox, &QComboBox::activated, this, [this] { RunButtonHandler([this] { PlantChosen(); }); });

    PosPlantStatsGrid = NewStatsGrid(
        MainPanel,
        {RowNumberColumn(QStringLiteral("Lp."), 50), StatsWasteCodeColumn(90, PosPlantStatsCodeOf),
         StatsMassColumn<T>(QStringLiteral("Odpady wytworzone [Mg]"), 130, [](const T &s) { return s.produced; }),
         StatsMassColumn<T>(
             QStringLiteral("Decyzja wytwarzanie [Mg]"), 130, [](const T &s) { return s.permitted; }, false)},
        PosPlantStatsCodeOf);
    PosPlantStatsGrid->setObjectName(QStringLiteral("PosPlantStatsGrid"));
    Filter = new TStatsDateFilter(MainPanel);
    connect(Filter->ApplyButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ApplyFilterBtnClick(); }); });
    ExportBtn = NewPosPlantExportButton(MainPanel);
    connect(ExportBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            ExportStatsGrid(*PosPlantStatsGrid, kPosPlantStatsSheet, {0, 2, 3}, 2,
                            QStringLiteral("statystyki_instalacje_pos.xls"));
        });
    });
    LayOutPosPlantStatsPage(MainPanel, top, PosPlantStatsGrid, Filter, ExportBtn);
}

void TPosPlantStatsFrame::ResetFrame()
{
    TStatsPageFrame::ResetFrame();
    PosPlantStatsGrid->Model->SetSelectedId(-1);
    Filter->Reset();
    m_rows.clear();
    ReloadCachedList(clkPlants);
    m_plants.clear();
    // Combo entry i stands for m_plants[i], and Load relies on that, so the captions must come
    // from this filtered list in the same order.
    for (const TPlantPtr &plant : CachedList<TPlant>(clkPlants))
        if (plant->kind == 1)
            m_plants.push_back(plant);
    QStringList captions = DisplayNames(m_plants);
    // The remainder goes behind the plants, at index m_plants.size(), where Load's range check
    // turns it into a null plant.
    captions << kPosPlantStatsRest;
    FillCombo(PlantStatsComboBox, QString(), captions);
    QFont font = PlantStatsComboBox->font();
    ApplyComboItemFont(font);
    PlantStatsComboBox->setItemData(PlantStatsComboBox->count() - 1, font, Qt::FontRole);
    // one choice only: it is shown at once; more: the user chooses
    if (m_plants.size() <= 1) {
        // setCurrentIndex does not raise activated, so Load is called by hand. Without plants the
        // last entry, the remainder, is picked; with one plant it is entry 0, and the remainder
        // can still be chosen from the list.
        PlantStatsComboBox->setCurrentIndex(m_plants.empty() ? PlantStatsComboBox->count() - 1 : 0);
        Load();
    } else {
        ShowStatsRows(*PosPlantStatsGrid, m_rows);
    }
}

void TPosPlantStatsFrame::PlantChosen()
{
    Load();
    PosPlantStatsGrid->Model->SetSelectedId(-1);
}

void TPosPlantStatsFrame::ApplyFilterBtnClick()
{
    // With nothing chosen Load would pass a null plant, the same as for the remainder, and fill
    // the grid with rows the user did not ask for.
    if (PlantStatsComboBox->currentIndex() < 0)
        return;
    Filter->ApplyButton->setFocus();
    Load();
}

void TPosPlantStatsFrame::Load()
{
    const int index = PlantStatsComboBox->currentIndex();
    // With three plants, indexes 0 to 2 give a plant and index 3, the remainder, gives null. Index
    // -1 gives null as well, which is why ApplyFilterBtnClick checks for it first.
    const TPlantPtr plant = index >= 0 && index < int(m_plants.size()) ? m_plants[std::size_t(index)] : nullptr;
    TPlantStats2List rows;
    ConnectedDao().GetPosPlantStats(ScopeDepartment(), plant, rows, Filter->DateFrom->date(), Filter->DateTo->date(),
                                    WorkingContext().CurrentPeriod);
    m_rows = std::move(rows);
    ShowStatsRows(*PosPlantStatsGrid, m_rows);
}
