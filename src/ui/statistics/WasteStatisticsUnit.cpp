/*
 * Shows one row per waste code with the masses queried for the chosen scope and the two dates of
 * the filter, and exports them. Opening the panel resets the dates, loads the rows and then fits
 * the columns to the working period; the apply button repeats the load alone. The rows stay in
 * m_rows because the grid works on plain pointers to them. The transaction balance is a separate
 * export that takes the scope but not the dates.
 */
#include "WasteStatisticsUnit.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansDictionaries.h"
#include "BeansStatistics.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"
#include "StatsTableUnit.h"
#include "TransactionBalanceSheetUnit.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

enum TWasteStatsColumn {
    // Positions in the column list given to NewStatsGrid, where 0 is the row number. A column
    // moved there must move here and in the numeric columns of the export.
    wscCode = 1,
    wscPermittedProduced,
    wscPgo,
    wscProduced,
    wscCollectPermit,
    wscReceived,
    wscGiven,
    wscPermittedRecovery,
    wscRecovery,
    wscPermittedDisposed,
    wscDisposed
};

const TWasteCode *WasteStatsCodeOf(const TBean &bean)
{
    // The cast is unchecked, so this is for rows of TWasteStats alone. The row keeps ownership of
    // the code, which may be null.
    return static_cast<const TWasteStats &>(bean).wastecode.get();
}

} // namespace

TWasteStatisticsFrame::TWasteStatisticsFrame()
{
    using T = TWasteStats;
    // The pointer to member picks the field, so &T::produced makes a column that reads s.produced,
    // with a total and four decimals unless told otherwise.
    const auto mass = [](const char *caption, int width, double T::*field, bool summed = true, int decimals = 4) {
        return StatsMassColumn<T>(
            QString::fromUtf8(caption), width, [field](const T &s) { return s.*field; }, summed, decimals);
    };
    // The permits' masses have width 0 but still take up positions 2, 8 and 10, so the indexes of
    // TWasteStatsColumn hold for the columns after them.
    WasteStatisticsGrid = NewStatsGrid(
        MainPanel,
        {RowNumberColumn(QStringLiteral("Lp."), 46), StatsWasteCodeColumn(65, WasteStatsCodeOf),
         mass("decyzja", 0, &T::permitted_produced, false, 1),
         StatsFlagColumn<T>(QStringLiteral("PGO"), 35, [](const T &s) { return s.pgo_permitted; }),
         mass("stan", 80, &T::produced),
         StatsFlagColumn<T>(QStringLiteral("zezwolenie"), 0, [](const T &s) { return s.collect_permitted; }),
         mass("stan", 80, &T::received), mass("stan", 85, &T::given),
         mass("decyzja", 0, &T::permitted_recovery, false, 1), mass("stan", 80, &T::recovery),
         mass("decyzja", 0, &T::permitted_disposed, false, 1), mass("stan", 80, &T::disposed)},
        WasteStatsCodeOf);
    WasteStatisticsGrid->setObjectName(QStringLiteral("WasteStatisticsGrid"));
    WasteStatisticsGrid->SetHeaderRows(2, 24);
    WasteStatisticsGrid->SetHeaderCell(0, 0, QStringLiteral("Lp."), 2);
    WasteStatisticsGrid->SetHeaderCell(0, wscCode, QStringLiteral("Kod odpadu"), 2);
    // The last two arguments are the rows and columns spanned: this caption covers columns 2 to 4
    // of the first row, the two above span both rows.
    WasteStatisticsGrid->SetHeaderCell(0, wscPermittedProduced, QStringLiteral("Wytworzone"), 1, 3);
    WasteStatisticsGrid->SetHeaderCell(0, wscCollectPermit, QStringLiteral("Przyjęte"), 1, 2);
    WasteStatisticsGrid->SetHeaderCell(0, wscGiven, QStringLiteral("Przekazane"));
    WasteStatisticsGrid->SetHeaderCell(0, wscPermittedRecovery, QStringLiteral("Odzysk"), 1, 2);
    WasteStatisticsGrid->SetHeaderCell(0, wscPermittedDisposed, QStringLiteral("Unieszk."), 1, 2);
    for (int column = wscPermittedProduced; column <= wscDisposed; ++column)
        WasteStatisticsGrid->SetHeaderCell(1, column,
                                           WasteStatisticsGrid->Model->Columns()[std::size_t(column)].Caption);

    Filter = new TStatsDateFilter(MainPanel);
    connect(Filter->ApplyButton, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { Load(); }); });
    ExportButton1 = new QPushButton(QStringLiteral("Eksport"), MainPanel);
    ExportButton1->setObjectName(QStringLiteral("ExportButton1"));
    connect(ExportButton1, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ExportButton1Click(); }); });
    ExportKpoPriceBtn = new QPushButton(QStringLiteral("Bilans transakcji"), MainPanel);
    ExportKpoPriceBtn->setObjectName(QStringLiteral("ExportKpoPriceBtn"));
    connect(ExportKpoPriceBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ExportKpoPriceBtnClick(); }); });

    auto *layout = new QVBoxLayout(MainPanel);
    layout->addWidget(WasteStatisticsGrid, 1);
    layout->addWidget(Filter);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ExportButton1);
    buttons->addWidget(ExportKpoPriceBtn);
    buttons->addStretch();
    layout->addLayout(buttons);
}

void TWasteStatisticsFrame::ResetFrame()
{
    TStatsPageFrame::ResetFrame();
    Filter->Reset();
    Load();
    // Comes after the load because it changes widths once the fill has fitted the captions, and so
    // has to fit them again.
    ShowPeriodColumns();
}

void TWasteStatisticsFrame::Load()
{
    TWasteStatsList rows;
    ConnectedDao().GetWasteStats(StatsScope, ScopeCompany(), rows, Filter->DateFrom->date(), Filter->DateTo->date(),
                                 WorkingContext().CurrentPeriod, ScopeDepartment());
    // The key is the waste code's id, not the place in the list (hence `true` below), so a code
    // has the same key after a load with other dates.
    for (const TWasteStatsPtr &row : rows)
        row->Id = IdOf(row->wastecode);
    m_rows = std::move(rows);
    ShowStatsRows(*WasteStatisticsGrid, m_rows, true);
}

// The PGO and collection permit flags belong to the forms of 2012.
void TWasteStatisticsFrame::ShowPeriodColumns()
{
    // Without a working period both flag columns stay hidden.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const bool year2012 = period && IsPeriod2012(*period);
    WasteStatisticsGrid->SetColumnWidth(wscPgo, year2012 ? 35 : 0);
    WasteStatisticsGrid->SetColumnWidth(wscCollectPermit, year2012 ? 45 : 0);
    WasteStatisticsGrid->SetHeaderCell(1, wscCollectPermit,
                                       year2012 ? QStringLiteral("zezw.") : QStringLiteral("zezwolenie"));
    FitStatsHeaderCaptions(*WasteStatisticsGrid);
}

void TWasteStatisticsFrame::ExportButton1Click()
{
    // The list names the columns written as numbers: the row number and the masses. Columns 1, 3
    // and 5 are left out because they hold the code and the two flags.
    ExportStatsGrid(*WasteStatisticsGrid, QStringLiteral("Statystyki ogólne"), {0, 2, 4, 6, 7, 8, 9, 10, 11}, 3,
                    QStringLiteral("statystyki_odpadow_ogolne.xls"));
}

void TWasteStatisticsFrame::ExportKpoPriceBtnClick()
{
    const QString file = StatsExportFileChooser()(QStringLiteral("bilans_transakcji.xlsx"));
    if (file.isEmpty())
        return;
    // This export does not go through ExportStatsGrid, so the question is asked here; any answer
    // but yes leaves the file as it is.
    if (QFileInfo::exists(file) && MainServices().AskYesNo(QStringLiteral("Plik <sel>") + file +
                                                           QStringLiteral("</sel> już istnieje, nadpisać?")) != mrYes)
        return;
    ExportTransactionBalanceToXls(file, StatsScope);
}
