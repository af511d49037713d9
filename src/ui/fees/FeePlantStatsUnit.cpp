/*
 * Shows a read-only table of what one installation pays, substance by substance, with the sum of
 * the fees below it. ResetFrame loads the installations of the working context and leaves none
 * chosen; choosing one fetches its lines into m_lines, and ShowLines rebuilds the table and the
 * sum from them. The combo box carries no ids: an item's index is the position in m_plants, so the
 * two have to be filled together and in the same order. PlantKind has to be set before ResetFrame,
 * which passes it to the query.
 */
#include "FeePlantStatsUnit.h"

#include "BeanGridModel.h"
#include "BeansDictionaries.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "ServicesDao.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

TEmissionTechEvidenceFrame::TEmissionTechEvidenceFrame()
{
    auto *layout = new QVBoxLayout(MainPanel);
    layout->setContentsMargins(10, 10, 10, 10);
    auto *choice = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Instalacja"), MainPanel);
    label->setObjectName(QStringLiteral("FDepartmentLabel"));
    choice->addWidget(label);
    FPlantComboBox = new QComboBox(MainPanel);
    FPlantComboBox->setObjectName(QStringLiteral("FPlantComboBox"));
    FPlantComboBox->setMinimumWidth(300);
    // activated fires on a user's choice only, so clearing and refilling the box in ResetFrame
    // fetches nothing.
    connect(FPlantComboBox, &QComboBox::activated, this, [this](int index) { FPlantComboBoxChosen(index); });
    choice->addWidget(FPlantComboBox);
    choice->addStretch();
    layout->addLayout(choice);

    TechEvidenceListGrid = new QTableWidget(0, 7, MainPanel);
    TechEvidenceListGrid->setObjectName(QStringLiteral("TechEvidenceListGrid"));
    TechEvidenceListGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Lp."), QStringLiteral("Kod i substancja"), QStringLiteral("Wskaźnik\n[kg/jednostka zużycia]"),
         QStringLiteral("Wielkość emisji\n[kg]"), QStringLiteral("Jednostkowa stawka\nopłat [zł/kg]"),
         QStringLiteral("Wysokość opłaty\n[zł]"), QString()});
    TechEvidenceListGrid->horizontalHeader()->setMinimumHeight(50);
    TechEvidenceListGrid->verticalHeader()->hide();
    TechEvidenceListGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TechEvidenceListGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    TechEvidenceListGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The last column holds the row's index as text and stays hidden; FitHeadings leaves it out of
    // the width.
    TechEvidenceListGrid->setColumnHidden(6, true);
    layout->addWidget(TechEvidenceListGrid, 1);

    auto *panel = new QGroupBox(QStringLiteral("Filtr"), MainPanel);
    m_filterPanel = panel;
    panel->setObjectName(QStringLiteral("KeoElementFilterPanel"));
    auto *row = new QHBoxLayout(panel);
    auto *bilans = new QLabel(QStringLiteral("Opłata:"), panel);
    bilans->setObjectName(QStringLiteral("LBilans"));
    row->addWidget(bilans);
    FBilansL = new QLabel(panel);
    FBilansL->setObjectName(QStringLiteral("FBilansL"));
    QFont bold = FBilansL->font();
    bold.setBold(true);
    FBilansL->setFont(bold);
    row->addWidget(FBilansL);
    row->addStretch();
    layout->addWidget(panel);
    // Measures the grid and caps the filter panel, so both have to exist by now.
    FitHeadings();
    resize(800, 500);
}

void TEmissionTechEvidenceFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    const TWorkingContext &context = WorkingContext();
    TFeePlantList plants;
    // Without a company or a period the list stays empty, and so does the combo box.
    if (context.CurrentCompany && context.CurrentPeriod)
        ConnectedDao().GetFeePlantList(context.CurrentCompany, context.CurrentPeriod, context.CurrentSemester,
                                       PlantKind, plants);
    m_plants = std::move(plants);
    FPlantComboBox->clear();
    for (const TFeePlantPtr &plant : m_plants)
        FPlantComboBox->addItem(plant->name.text());
    // Qt selects the first item added to an empty combo box. Going back to -1 keeps the box from
    // naming an installation whose lines were not fetched.
    FPlantComboBox->setCurrentIndex(-1);
    m_lines.clear();
    FitHeadings();
    ShowLines();
}

void TEmissionTechEvidenceFrame::FitHeadings()
{
    // A column is at least as wide as its two-line heading in the font the
    // style gives the heading, so none of it is cut.
    static const int kWidths[] = {30, 189, 120, 120, 120, 140};
    QHeaderView *header = TechEvidenceListGrid->horizontalHeader();
    // Until the heading is polished the style's font may not be applied, and the size hints below
    // would be too small.
    header->ensurePolished();
    int width = 4;
    for (int column = 0; column < int(std::size(kWidths)); ++column) {
        // A heading that needs 135 pixels widens a 120 column to 135; one that needs 90 leaves it
        // at 120.
        const int fitted = std::max(kWidths[column], header->sectionSizeHint(column));
        TechEvidenceListGrid->setColumnWidth(column, fitted);
        width += fitted;
    }
    // With no column widened, width is 4 + 719 = 723, so the grid and the panel may grow to 743
    // pixels and keep a common right edge.
    TechEvidenceListGrid->setMaximumWidth(width + 20);
    m_filterPanel->setMaximumWidth(width + 20);
}

void TEmissionTechEvidenceFrame::FPlantComboBoxChosen(int index)
{
    // Cleared first, so an index outside m_plants leaves an empty table and a zero sum instead of
    // the former installation's lines.
    m_lines.clear();
    if (index >= 0 && index < int(m_plants.size()))
        ConnectedDao().GetTechPlantStats(*m_plants[std::size_t(index)], m_lines);
    ShowLines();
}

void TEmissionTechEvidenceFrame::ShowLines()
{
    QTableWidget *grid = TechEvidenceListGrid;
    grid->setRowCount(int(m_lines.size()));
    double total = 0;
    const auto cell = [grid](int row, int column, const QString &text, Qt::Alignment alignment) {
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(alignment | Qt::AlignVCenter);
        // The grid owns the item and deletes the one it replaces, so rows can be refilled without
        // clearing them.
        grid->setItem(row, column, item);
        return item;
    };
    for (int row = 0; row < int(m_lines.size()); ++row) {
        const TFeeTechPlantStats &line = *m_lines[std::size_t(row)];
        const QString substance =
            line.substance ? line.substance->code.text() + QLatin1Char(' ') + line.substance->description.text()
                           : QString();
        cell(row, 0, QString::number(row + 1), Qt::AlignHCenter);
        // The tooltip gives the whole text when the column is too narrow for it.
        cell(row, 1, substance, Qt::AlignLeft)->setToolTip(substance);
        cell(row, 2, FormatGridNumber(line.rate, 4), Qt::AlignRight);
        cell(row, 3, FormatGridNumber(line.massAll, 4), Qt::AlignRight);
        cell(row, 4, FormatGridNumber(line.fee, 2) + (line.mg ? QStringLiteral(" [zł/Mg]") : QString()),
             Qt::AlignRight);
        cell(row, 5, FormatGridNumber(line.feeAll, 2), Qt::AlignRight);
        cell(row, 6, QString::number(row), Qt::AlignLeft);
        // Adds the unrounded fees, so the sum can differ from the rows as shown: 1.004 and 1.004
        // appear as 1.00 each, but add up to 2.01.
        total += line.feeAll;
    }
    grid->clearSelection();
    FBilansL->setText(FormatGridNumber(total, 2) + QStringLiteral(" zł"));
}
