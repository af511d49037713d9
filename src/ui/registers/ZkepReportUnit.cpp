/*
 * Two frames lead to one printed vehicle statement. The first takes the person who prepares it,
 * loads the shredder operators and prints at once when there are none; otherwise it opens the
 * second, where the user splits each operator's mass into percentage shares. Both frames hold the
 * same parameter object, and its items are also those of a process-wide memory, so edited shares
 * can be carried into a later generation. The second frame needs its Parameter set before
 * ResetFrame, and hands control back through OnPrint once the shares are accepted.
 */
#include "ZkepReportUnit.h"

#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "KepRules.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

// The last generation's operators and the department and year of the last printout.
struct TZkepMemory
{
    TZKepShredderDataList List;
    // Both ids stay 0 until Print runs for the first time.
    int DepartmentId = 0;
    int PeriodId = 0;
};

// A function-local static, so the memory outlives both frames and lasts until the program ends.
TZkepMemory &ZkepMemory()
{
    static TZkepMemory memory;
    return memory;
}

// Column 2 the mass, then share and mass of recycling, energy recovery, other recovery, disposal.
constexpr int kZkepFirstShare = 3;
// Three leading columns and four pairs of share and mass: 3 + 4 * 2 = 11. The header labels and
// the widths array in the constructor must keep the same count.
constexpr int kZkepColumns = 11;

// Points into the item itself, so ShareEdited can write through the result. Null means that the
// column holds no share; ShowRow uses the same test to decide whether a cell is editable.
double *ShareOf(TZKepShredderData &item, int column)
{
    switch (column) {
    case 3:
        return &item.RecyclingPercent;
    case 5:
        return &item.EnergyPercent;
    case 7:
        return &item.OtherProcessesPercent;
    case 9:
        return &item.DisposalPercent;
    default:
        return nullptr;
    }
}

double MassOf(const TZKepShredderData &item, int column)
{
    switch (column) {
    case 2:
        return item.Mass;
    case 4:
        return item.RecyclingMass;
    case 6:
        return item.EnergyMass;
    case 8:
        return item.OtherProcessesMass;
    // Meant for column 10. A share column would land here too, so callers must ask ShareOf first,
    // as ShowRow does.
    default:
        return item.DisposalMass;
    }
}

// Shares with two decimals, masses with four; a share is typed with a spin box.
class TShareDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        // Only cells that hold a double are formatted; the row number and the contractor are
        // strings and pass through unchanged.
        return value.typeId() == QMetaType::Double ? locale.toString(value.toDouble(), 'f', m_decimals)
                                                   : QStyledItemDelegate::displayText(value, locale);
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *editor = new QDoubleSpinBox(parent);
        // Typed values outside 0..100 are taken and clamped when the edit ends.
        editor->setRange(-1000, 1000);
        // The spin box rounds to two decimals, so an edited share is stored with no more than it
        // shows.
        editor->setDecimals(2);
        editor->setButtonSymbols(QAbstractSpinBox::NoButtons);
        return editor;
    }
    int m_decimals = 2;
};

} // namespace

// ---------------------------------------------------------------- statement

TZkepReportFrame::TZkepReportFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(560, 170);
    auto *form = new QFormLayout(MainPanel);
    auto *title = new QLabel(QStringLiteral("Sprawozdanie o pojazdach"), MainPanel);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    title->setFont(font);
    form->addRow(title);
    FPerson = new QComboBox(MainPanel);
    FPerson->setObjectName(QStringLiteral("FPerson"));
    FPerson->setMinimumWidth(260);
    form->addRow(QStringLiteral("Osoba sporządzająca"), FPerson);
    PrintKepReportButton = new QPushButton(QStringLiteral("Generuj"), MainPanel);
    SetTag(PrintKepReportButton, 1);
    PrintKepReportButton->setFixedSize(90, 30);
    form->addRow(QString(), PrintKepReportButton);
    connect(PrintKepReportButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintKepReportButtonClick(); }); });
}

void TZkepReportFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    PrintKepReportButton->setEnabled(true);
    // The choice survives a refill by its position. With index 2 chosen and only two persons left,
    // it is dropped; a list of exactly one person is then chosen by itself.
    const int chosen = FPerson->currentIndex();
    m_persons = PopulateCompanyPersonCombo(FPerson, nullptr);
    if (chosen >= 0 && chosen < FPerson->count())
        FPerson->setCurrentIndex(chosen);
    else if (FPerson->count() == 1)
        FPerson->setCurrentIndex(0);
}

void TZkepReportFrame::PrintKepReportButtonClick()
{
    const TPersonPtr person = ComboBean(FPerson, m_persons);
    // The person is required only while the box is visible. When it is hidden the statement goes
    // on, with PersonId 0 if nobody is chosen.
    if (FPerson->isVisible() && !person) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać osobę sporządzającą zestawienie"));
        return;
    }
    const TWorkingContext &context = WorkingContext();
    // The notice appears for 2019 and later years and does not stop the generation. Without a
    // current period it is skipped.
    if (context.CurrentPeriod && PeriodYear(*context.CurrentPeriod) > 2018)
        MainServices().ShowInfo(
            QStringLiteral("Sprawozdanie ma charakter poglądowy. Właściwe sprawozdanie należy składać w BDO, jednak "
                           "dotychczas nie zostało ono udostępnione. "));
    auto parameter = std::make_shared<TZKepReportParameter>();
    parameter->PersonId = person ? person->Id : 0;
    TZKepShredderDataList list;
    DataDao()->GetZKepShredderData(list);
    TZkepMemory &memory = ZkepMemory();
    // Shares are taken over only when department and period equal those of the last printout. This
    // must come before memory.List is overwritten below, as the old list is the source.
    if (IdOf(context.CurrentDepartment) == memory.DepartmentId && IdOf(context.CurrentPeriod) == memory.PeriodId)
        CarryOverZKepShares(memory.List, list);
    memory.List = list;
    // The items are shared, not duplicated: a share edited in the grid changes the same item that
    // memory.List holds.
    parameter->ShredderData.assign(list.begin(), list.end());
    // With no operators there are no shares to ask for. Print is called directly, as this method
    // already runs inside RunButtonHandler.
    if (list.empty()) {
        Print(*parameter);
        return;
    }
    MainServices().OpenChildFrame(fnZkepReportShredderFrame);
    auto *shredder = dynamic_cast<TZkepReportShredderFrame *>(MainServices().TopFrame());
    if (!shredder)
        return;
    shredder->Parameter = parameter;
    // The handler runs on this frame, because the shredder frame is already closed when it is
    // called. Capturing the pointer keeps the parameter alive until then.
    shredder->OnPrint = [this, parameter] { RunButtonHandler([this, parameter] { Print(*parameter); }); };
    // Must follow the assignment of Parameter, since ResetFrame fills no rows while it is null.
    shredder->ResetFrame();
}

void TZkepReportFrame::Print(TZKepReportParameter &parameter)
{
    const TWorkingContext &context = WorkingContext();
    // Noted before the report runs, so a run that throws leaves these ids set as well.
    ZkepMemory().DepartmentId = IdOf(context.CurrentDepartment);
    ZkepMemory().PeriodId = IdOf(context.CurrentPeriod);
    // Disabled while the report runs. The catch block enables it again and rethrows, so the caller
    // still sees the error.
    PrintKepReportButton->setEnabled(false);
    try {
        RunZKepReport(parameter);
    } catch (...) {
        PrintKepReportButton->setEnabled(true);
        throw;
    }
    PrintKepReportButton->setEnabled(true);
}

// ---------------------------------------------------------------- shredder operators

TZkepReportShredderFrame::TZkepReportShredderFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(1000, 420);
    auto *caption = new QLabel(QStringLiteral("Informacje o strzępieniu"), MainPanel);
    QFont font = caption->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    caption->setFont(font);
    caption->setGeometry(20, 10, 400, 28);
    auto *group = new QLabel(QStringLiteral("Sposób zagospodarowania odpadów wytworzonych ze strzępienia"), MainPanel);
    group->setAlignment(Qt::AlignCenter);
    // Spans the eight share and mass columns: it starts at the grid's left edge plus the first
    // three widths, 20 + 219 = 239, and is 8 * 84 = 672 wide.
    group->setGeometry(20 + 30 + 94 + 95, 44, 8 * 84, 22);
    ShredderGrid = new QTableWidget(0, kZkepColumns, MainPanel);
    ShredderGrid->setObjectName(QStringLiteral("ShredderGrid"));
    ShredderGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Lp."), QStringLiteral("Kontrahent"), QStringLiteral("Masa odpadów\nprzekazanych\n[Mg]"),
         QStringLiteral("Recykling\nUdział\nfrakcji [%]"), QStringLiteral("Recykling\nMasa [Mg]"),
         QStringLiteral("Odzysk\nenergii\nUdział\nfrakcji [%]"), QStringLiteral("Odzysk\nenergii\nMasa [Mg]"),
         QStringLiteral("Inne procesy\nodzysku\nUdział\nfrakcji [%]"),
         QStringLiteral("Inne procesy\nodzysku\nMasa [Mg]"),
         QStringLiteral("Unieszkod-\nliwianie\nUdział\nfrakcji [%]"),
         QStringLiteral("Unieszkod-\nliwianie\nMasa [Mg]")});
    ShredderGrid->verticalHeader()->hide();
    ShredderGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing or the edit key opens an editor; mouse clicks are handled by the cellClicked
    // connection below.
    ShredderGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    const int widths[] = {30, 94, 95, 84, 84, 84, 84, 84, 84, 84, 84};
    for (int column = 0; column < kZkepColumns; ++column) {
        ShredderGrid->setColumnWidth(column, widths[column]);
        auto *delegate = new TShareDelegate(ShredderGrid);
        // Column 5 gives (5 - 3) % 2 = 0 and so two decimals, column 6 gives 1 and so four. Column
        // 2 fails the first test and gets four as well.
        delegate->m_decimals = column >= kZkepFirstShare && (column - kZkepFirstShare) % 2 == 0 ? 2 : 4;
        ShredderGrid->setItemDelegateForColumn(column, delegate);
    }
    ShredderGrid->setGeometry(20, 68, 30 + 94 + 95 + 8 * 84 + 4, 280);
    PrintReportBtn = new QPushButton(QStringLiteral("Generuj"), MainPanel);
    CancelBtn = new QPushButton(QStringLiteral("Anuluj"), MainPanel);
    for (QPushButton *button : {PrintReportBtn, CancelBtn}) {
        SetTag(button, 1);
        button->resize(90, 30);
    }
    // Measured from the grid's right edge, so the grid geometry must be set first. With the edge
    // at 915 the buttons start at 725 and 825, which leaves a gap of 10 and ends the second flush
    // with the grid.
    PrintReportBtn->move(ShredderGrid->x() + ShredderGrid->width() - 190, 360);
    CancelBtn->move(ShredderGrid->x() + ShredderGrid->width() - 90, 360);
    // cellChanged also fires when the program writes a cell; m_filling keeps those writes away
    // from ShareEdited.
    connect(ShredderGrid, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!m_filling)
            ShareEdited(row, column);
    });
    // A click on a share cell starts its edit at once, the cell current or not.
    connect(ShredderGrid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        QTableWidgetItem *cell = ShredderGrid->item(row, column);
        if (cell && (cell->flags() & Qt::ItemIsEditable))
            ShredderGrid->editItem(cell);
    });
    connect(PrintReportBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintReportBtnClick(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
}

void TZkepReportShredderFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    if (!Parameter)
        return;
    m_filling = true;
    // Dropping all rows deletes the old cells, so ShowRow creates each one anew with its alignment
    // and flags.
    ShredderGrid->setRowCount(0);
    ShredderGrid->setRowCount(int(Parameter->ShredderData.size()));
    for (int row = 0; row < ShredderGrid->rowCount(); ++row)
        ShowRow(row);
    m_filling = false;
}

void TZkepReportShredderFrame::ShowRow(int row)
{
    TZKepShredderData &item = *Parameter->ShredderData[std::size_t(row)];
    // The previous value is restored at the end, so a call from ResetFrame does not switch the
    // guard off before the remaining rows are filled.
    const bool filling = m_filling;
    m_filling = true;
    auto put = [this, row](int column, const QVariant &value, bool editable) {
        // A cell being edited is kept: its edit is still running.
        if (QTableWidgetItem *shown = ShredderGrid->item(row, column)) {
            shown->setData(Qt::EditRole, value);
            return;
        }
        auto *cell = new QTableWidgetItem;
        cell->setData(Qt::EditRole, value);
        cell->setTextAlignment(column == 0   ? Qt::AlignCenter
                               : column == 1 ? Qt::AlignLeft | Qt::AlignVCenter
                                             : Qt::AlignRight | Qt::AlignVCenter);
        if (!editable)
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
        ShredderGrid->setItem(row, column, cell);
    };
    put(0, QString::number(row + 1), false);
    put(1, item.contrahent ? item.contrahent->short_name.text() : QString(), false);
    if (item.contrahent)
        ShredderGrid->item(row, 1)->setToolTip(item.contrahent->longname.text());
    for (int column = 2; column < kZkepColumns; ++column) {
        const double *share = ShareOf(item, column);
        put(column, share ? *share : MassOf(item, column), share != nullptr);
    }
    m_filling = filling;
}

// Takes a finished edit into the item. Typing 120 stores 100, the item's masses are worked out
// again, and ShowRow writes both back to the grid without coming here a second time.
void TZkepReportShredderFrame::ShareEdited(int row, int column)
{
    if (!Parameter || row < 0 || row >= int(Parameter->ShredderData.size()))
        return;
    TZKepShredderData &item = *Parameter->ShredderData[std::size_t(row)];
    double *share = ShareOf(item, column);
    if (!share)
        return;
    *share = ClampZKepShare(ShredderGrid->item(row, column)->data(Qt::EditRole).toDouble());
    item.UpdateFractionMasses();
    ShowRow(row);
}

// Moving the focus to the button makes the delegate commit an open editor, so ShareEdited has
// stored the last typed share before the sums are checked.
void TZkepReportShredderFrame::PrintReportBtnClick()
{
    // An open edit ends first.
    PrintReportBtn->setFocus();
    if (!Parameter)
        return;
    // The masses come from the shares, not from what a cell shows.
    for (const auto &item : Parameter->ShredderData)
        item->UpdateFractionMasses();
    TZKepShredderDataList list(Parameter->ShredderData.begin(), Parameter->ShredderData.end());
    // An empty text means that the shares are accepted. Otherwise the message is shown and the
    // frame stays open for correction.
    const QString refusal = ZKepShareSumRefusal(list);
    if (!refusal.isEmpty()) {
        MainServices().ShowInfo(refusal);
        return;
    }
    // Copied before the close, so the call below does not depend on a member of a frame that has
    // been closed.
    const std::function<void()> print = OnPrint;
    MainServices().CloseChildFrame();
    if (print)
        print();
}
