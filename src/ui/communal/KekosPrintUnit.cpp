/*
 * Prints a sludge card, runs the yearly summary for a contractor or for "Pozostali", and shows the
 * department's sums of produced and applied sludge. A caller stores a card id through
 * PrintKekosCardId and opens the options frame, which reads the id at the print click and not at
 * its reset. Both print frames gather their controls into a parameter object, hand it to a report
 * function and keep their button disabled while that runs. The statistics frame takes no input:
 * its reset loads the cards with their entries, sums them and fills two read-only grids. Period
 * and department come from the shared WorkingContext.
 */
#include "KekosPrintUnit.h"

#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "PrintKeoUnit.h"
#include "PrintKepUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "ServicesDao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Falls back to today's year when no period is set, so the date limits can be built in either
// case.
int KekosPrintYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : QDate::currentDate().year();
}

// The order has to match the row index worked out in SumKekosStatistics: 0 for purpose 1, 1 and 2
// for the two halves of purpose 2, 3 to 5 for the purposes of the same number, 6 for the total.
const char *const kKekosStatsRows[] = {"Uprawa płodów, produkcja pasz",
                                       "Rekultywacja na cele rolne",
                                       "Rekultywacja na cele nierolne",
                                       "Dostosowanie gruntów",
                                       "Produkcja kompostu",
                                       "Uprawa innych roślin",
                                       "Razem"};

QTableWidget *KekosStatsGrid(QWidget *parent, const QStringList &header, int rows)
{
    auto *grid = new QTableWidget(rows, int(header.size()), parent);
    grid->setHorizontalHeaderLabels(header);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // With 7 rows this is the header's height plus 214 pixels: 210 for the rows, set to 30 each
    // below, and 4 to spare.
    grid->setFixedHeight(grid->horizontalHeader()->sizeHint().height() + rows * 30 + 4);
    for (int row = 0; row < rows; ++row)
        grid->setRowHeight(row, 30);
    return grid;
}

// The grid owns the item and deletes the one it replaces, so filling the same cell at each reset
// does not pile items up.
void KekosStatsCell(QTableWidget *grid, int row, int column, const QString &text, bool number)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    grid->setItem(row, column, item);
}

// The Polish locale writes a decimal comma, and four places are kept: 1.5 becomes "1,5000".
QString KekosStatsNumber(double value)
{
    return QLocale(QLocale::Polish).toString(value, 'f', 4);
}

} // namespace

// Returns a reference to one static value, so a caller sets the card by assigning to the call. The
// value stays until the next assignment; it starts at 0.
int &PrintKekosCardId()
{
    static int id = 0;
    return id;
}

// ---------------------------------------------------------------- print options (150)

TPrintKekosFrame::TPrintKekosFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(470, 170);
    NewPrintOptionsCaption(MainPanel);
    const TPrintDateRangeRow dates = NewPrintDateRangeRow(MainPanel);
    DateCheckBox = dates.check;
    FDateFrom = dates.from;
    FDateTo = dates.to;
    MonthSum = new QCheckBox(QStringLiteral("Sumuj wytworzone odpady wg miesiąca"), MainPanel);
    MonthSum->setGeometry(20, 86, 430, 24);
    std::tie(PrintKeoButton, CancelButton) = NewPrintOptionsButtons(MainPanel, 126);
    // "clicked" comes from the user's click and not from setChecked, which is why ResetFrame calls
    // the handler itself.
    connect(DateCheckBox, &QCheckBox::clicked, this, [this] { DateCheckBoxClick(); });
    connect(PrintKeoButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintKeoButtonClick(); }); });
}

void TPrintKekosFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    const int year = KekosPrintYear();
    // The range goes first because a date edit keeps its date inside its range: limits left from
    // another year would not take the new year's dates.
    for (QDateEdit *date : {FDateFrom, FDateTo})
        date->setDateRange(QDate(year, 1, 1), QDate(year, 12, 31));
    FDateFrom->setDate(QDate(year, 1, 1));
    FDateTo->setDate(QDate(year, 12, 31));
    // Matches the enabled state of the two dates to the tick as it stands now.
    DateCheckBoxClick();
    PrintKeoButton->setEnabled(true);
}

// Unticking writes the whole year back into the locked fields, so printing can read the two dates
// in both states without looking at the box.
void TPrintKekosFrame::DateCheckBoxClick()
{
    const bool own = DateCheckBox->isChecked();
    FDateFrom->setEnabled(own);
    FDateTo->setEnabled(own);
    if (own)
        return;
    const int year = KekosPrintYear();
    FDateFrom->setDate(QDate(year, 1, 1));
    FDateTo->setDate(QDate(year, 12, 31));
}

void TPrintKekosFrame::PrintKeoButtonClick()
{
    PrintKeoButton->setEnabled(false);
    // The controls are read after this call, so the frame object has to outlive the closing of its
    // panel.
    MainServices().CloseChildFrame();
    TKekosReportParameter parameter;
    parameter.KekosId = PrintKekosCardId();
    // Both ends are the first moment of their day; the end date names the last day and carries no
    // end-of-day time.
    parameter.DateFrom = FDateFrom->date().startOfDay();
    parameter.DateTo = FDateTo->date().startOfDay();
    parameter.MonthSum = MonthSum->isChecked();
    try {
        RunKekosReport(parameter);
    } catch (...) {
        // The button is given back before the error goes on to RunButtonHandler, or a failed
        // report would leave it disabled until the next reset.
        PrintKeoButton->setEnabled(true);
        throw;
    }
    PrintKeoButton->setEnabled(true);
}

// ---------------------------------------------------------------- yearly statement (263)

TZKekosReportFrame::TZKekosReportFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(560, 200);
    auto *layout = new QVBoxLayout(MainPanel);
    layout->addWidget(NewPanelCaption(MainPanel, QStringLiteral("Zestawienie zbiorcze KOŚ")));
    auto *hint = new QLabel(QStringLiteral("Wybierz kontrahenta, który stosował komunalne osady ściekowe do "
                                           "rekultywacji lub dostosowania gruntów, albo \"Pozostali\" dla "
                                           "zestawienia oczyszczalni."),
                            MainPanel);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addWidget(new QLabel(QStringLiteral("Kontrahent"), MainPanel));
    ContrahentComboBox = new QComboBox(MainPanel);
    ContrahentComboBox->setMinimumWidth(300);
    layout->addWidget(ContrahentComboBox, 0, Qt::AlignLeft);
    PrintZKekosButton = new QPushButton(QStringLiteral("Generuj"), MainPanel);
    SetTag(PrintZKekosButton, 1);
    PrintZKekosButton->setFixedSize(90, 30);
    layout->addWidget(PrintZKekosButton, 0, Qt::AlignLeft);
    layout->addStretch();
    connect(PrintZKekosButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintZKekosButtonClick(); }); });
}

void TZKekosReportFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    const TWorkingContext &context = WorkingContext();
    // Emptied before the condition, so without a department or period no contractors of an earlier
    // reset remain and the box offers just "Pozostali".
    m_contrahents.clear();
    if (context.CurrentDepartment && context.CurrentPeriod)
        ConnectedDao().GetKekosContrahentList(*context.CurrentDepartment, *context.CurrentPeriod, m_contrahents);
    RefreshComboBox();
    PrintZKekosButton->setEnabled(true);
}

// Items stand in the order of m_contrahents, with "Pozostali" after them, and the print click maps
// the index back. With three contractors, 0 to 2 are theirs and 3 is "Pozostali". The index -1
// leaves nothing chosen, so the user has to pick.
void TZKekosReportFrame::RefreshComboBox()
{
    ContrahentComboBox->clear();
    for (const TContrahentPtr &contrahent : m_contrahents)
        ContrahentComboBox->addItem(contrahent->short_name.text());
    ContrahentComboBox->addItem(QStringLiteral("Pozostali"));
    ContrahentComboBox->setCurrentIndex(-1);
}

void TZKekosReportFrame::PrintZKekosButtonClick()
{
    const int chosen = ContrahentComboBox->currentIndex();
    if (chosen < 0) {
        MainServices().ShowInfo(QStringLiteral("Nie wybrałeś kontrahenta"));
        return;
    }
    PrintZKekosButton->setEnabled(false);
    // "Pozostali" reaches the report as a newly made TContrahent, not as a null pointer; a missing
    // department is passed as id 0.
    TZKekosReportParameter parameter;
    parameter.DepartmentId = WorkingContext().CurrentDepartment ? WorkingContext().CurrentDepartment->Id : 0;
    // by the position in the list: two contractors may share a short name
    parameter.Contrahent =
        chosen < int(m_contrahents.size()) ? m_contrahents[size_t(chosen)] : std::make_shared<TContrahent>();
    try {
        RunZKekosReport(parameter);
    } catch (...) {
        PrintZKekosButton->setEnabled(true);
        throw;
    }
    PrintZKekosButton->setEnabled(true);
}

// ---------------------------------------------------------------- statistics (73)

TKekosStatistics SumKekosStatistics(const TKekosList &cards)
{
    TKekosStatistics sums;
    for (const TKekosPtr &card : cards)
        for (const TKekosElementPtr &entry : card->elements) {
            // A produced entry ends here, so whatever its applied masses hold does not reach the
            // applied rows.
            if (entry->type == 1) {
                sums.produced[0] += entry->produced_mass;
                sums.produced[1] += entry->dry_produced_mass;
                continue;
            }
            if (entry->type != 2)
                continue;
            // A purpose outside 1 to 5 keeps -1: it has no row but still counts in the total,
            // which can therefore exceed the sum of the six rows above it.
            int row = -1;
            switch (entry->purpose) {
            case 1:
                row = 0;
                break;
            case 2:
                // Only 0 goes to the agricultural row; other values, the -1 of a new entry among
                // them, go to row 2.
                row = entry->reclamation == 0 ? 1 : 2;
                break;
            case 3:
            case 4:
            case 5:
                row = entry->purpose;
                break;
            default:
                break;
            }
            // Adds the entry to its own row and to the total. Purpose 4 with 2.5 Mg adds 2.5 to
            // rows 4 and 6; with purpose 0 the pair is -1 and 6, and row 6 alone grows.
            for (const int r : {row, 6}) {
                if (r < 0)
                    continue;
                sums.applied[size_t(r)][0] += entry->manage_mass;
                sums.applied[size_t(r)][1] += entry->dry_manage_mass;
            }
        }
    return sums;
}

TKekosStatsFrame::TKekosStatsFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(640, 460);
    auto *layout = new QVBoxLayout(MainPanel);
    layout->addWidget(NewPanelCaption(MainPanel, QStringLiteral("Wytworzone komunalne osady ściekowe")));
    KekosProducedStatsGrid =
        KekosStatsGrid(MainPanel, {QString(), QStringLiteral("Masa [Mg]"), QStringLiteral("Sucha masa [Mg]")}, 1);
    layout->addWidget(KekosProducedStatsGrid);
    layout->addWidget(NewPanelCaption(MainPanel, QStringLiteral("Zastosowane komunalne osady ściekowe")));
    // Seven rows, as many as kKekosStatsRows and the applied sums hold; ResetFrame fills them by
    // the same index.
    KekosManagedStatsGrid = KekosStatsGrid(
        MainPanel, {QStringLiteral("Cel stosowania"), QStringLiteral("Masa [Mg]"), QStringLiteral("Sucha masa [Mg]")},
        7);
    layout->addWidget(KekosManagedStatsGrid);
    layout->addStretch();
}

void TKekosStatsFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    const TWorkingContext &context = WorkingContext();
    TKekosList cards;
    if (context.CurrentDepartment && context.CurrentPeriod) {
        // The cached list is refreshed first, then each card is read before its entries are
        // walked, and each entry is read in turn, because the sums need its type, purpose and
        // masses.
        ReloadCachedList(clkKekosCards);
        cards = CachedList<TKekos>(clkKekosCards);
        for (const TKekosPtr &card : cards) {
            ConnectedDao().GetKekos(card);
            for (const TKekosElementPtr &entry : card->elements)
                ConnectedDao().GetKekosElement(entry);
        }
    }
    // Without a department or period the cards are empty and the sums zero, so the grids are still
    // filled and show nothing from an earlier period.
    const TKekosStatistics sums = SumKekosStatistics(cards);
    KekosStatsCell(KekosProducedStatsGrid, 0, 0, QStringLiteral("Wytworzenie"), false);
    for (int c = 0; c < 2; ++c)
        KekosStatsCell(KekosProducedStatsGrid, 0, c + 1, KekosStatsNumber(sums.produced[size_t(c)]), true);
    for (int row = 0; row < 7; ++row) {
        KekosStatsCell(KekosManagedStatsGrid, row, 0, QString::fromUtf8(kKekosStatsRows[row]), false);
        for (int c = 0; c < 2; ++c) {
            const double value = sums.applied[size_t(row)][size_t(c)];
            // A zero stays blank here, while the produced row above writes "0,0000".
            KekosStatsCell(KekosManagedStatsGrid, row, c + 1, value > 0 ? KekosStatsNumber(value) : QString(), true);
        }
    }
    // the total row stands out as the theme's total rows do
    for (int c = 0; c < 3; ++c) {
        // The loop above has just made these items, so they are not null. They are new at each
        // reset, so the bold font has to be set again each time.
        QFont font = KekosManagedStatsGrid->item(6, c)->font();
        font.setBold(true);
        KekosManagedStatsGrid->item(6, c)->setFont(font);
    }
}
