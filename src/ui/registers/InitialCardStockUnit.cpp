/*
 * Lists the waste codes of the current department and edits, for one code, two figures meant to
 * agree: the warehouse stock and the openings on the cards. ShowBean gathers the stock, the
 * boundary sum and the cards, and a typed change runs FillCheck, which shows the difference. The
 * sides are stored apart, the stock by UpdateStockBtnClick and the openings by SaveBean. The rows
 * of StockGrid keep the order of m_cards, and m_filling keeps the frame's own filling from passing
 * for typing. The list can also set the stocks of ticked codes in bulk.
 */
#include "InitialCardStockUnit.h"

#include "AlertBAUnit.h"
#include "AppErrors.h"
#include "BaseProgressUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "CardOpeningsUnit.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "ThemeUtils.h"
#include "WarehouseBFUnit.h"
#include "ZseieChoiseUnit.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The openings agree with the warehouse within this (Mg).
constexpr double kAgreement = 0.0001;
// The editable column of StockGrid. Its cells hold the number under Qt::UserRole and the formatted
// text under Qt::DisplayRole; the sums and the saving read the number.
constexpr int kMassColumn = 5;
constexpr int kRowColumn = 6;

// "%.4n": four decimals with the Polish separators.
QString MassText(double mass)
{
    return QLocale(QLocale::Polish).toString(mass, 'f', 4);
}

// "%.4f": four decimals with the decimal comma, without grouping.
QString PlainMassText(double mass)
{
    QLocale polish(QLocale::Polish);
    polish.setNumberOptions(QLocale::OmitGroupSeparator);
    return polish.toString(mass, 'f', 4);
}

// The communal flag decides first: a card without it is "KEO" whatever its communal_keo_type
// holds. A communal card of type 0 or 1 gets its suffix, and another value falls back to the bare
// "KEOK".
QString KindText(const TKeo &card)
{
    if (!card.communal)
        return QStringLiteral("KEO");
    switch (card.communal_keo_type) {
    case 0:
        return QStringLiteral("KEOK Odbiór");
    case 1:
        return QStringLiteral("KEOK PSZOK");
    default:
        return QStringLiteral("KEOK");
    }
}

// The opening column's editor: the program's number box, from 0. A text it
// cannot take (a negative opening among them) is never committed nor put back
// to the cell's value: the box stays open with it, marked with the reason, and
// the editor refuses to save while it does.
class TOpeningDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        QDoubleSpinBox *spin = NewNumberEdit(parent, 4, [] {});
        spin->setObjectName(QStringLiteral("OpeningEdit"));
        spin->setRange(0, 1e9);
        spin->setGroupSeparatorShown(false);
        return spin;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // Reads the stored number, not the cell's text, so the decimal comma of the text is never
        // parsed back.
        static_cast<QDoubleSpinBox *>(editor)->setValue(index.data(Qt::UserRole).toDouble());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const auto *spin = static_cast<QDoubleSpinBox *>(editor);
        // Another cell chosen: the box goes, the cell keeps its value, and the
        // user hears why.
        if (const QString reason = NumberEditRefusal(spin); !reason.isEmpty()) {
            MainServices().ShowInfo(reason);
            return;
        }
        const double value = spin->value();
        // RowOpening reads this role, so the number is written before its text: the itemChanged it
        // raises already finds the new opening when the sums are made again.
        model->setData(index, value, Qt::UserRole);
        model->setData(index, PlainMassText(value), Qt::DisplayRole);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *spin = qobject_cast<QDoubleSpinBox *>(object);
        if (!spin || NumberEditRefusal(spin).isEmpty())
            return QStyledItemDelegate::eventFilter(object, event);
        // The view would read the text into the last value and close the box.
        const auto key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event)->key() : 0;
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return false; // the box itself marks the text and keeps it
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab || event->type() == QEvent::FocusOut) {
            // The sent Return passes through this filter again, takes the branch above and reaches
            // the box, which marks its text. Returning true then swallows the Tab or the loss of
            // focus, so the base class neither commits the cell nor closes the box.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(spin, &enter);
            return true;
        }
        // Other keys keep their usual effect even on a refused text: Escape still closes the box
        // without committing, which leaves the cell at its former value.
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

// Makes a grid that cannot be edited and selects whole rows, one at a time. StockGrid turns its
// edit triggers on again afterwards.
QTableWidget *NewGrid(QWidget *parent, const QString &name, const QStringList &captions)
{
    auto *grid = new QTableWidget(0, int(captions.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(captions);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

// A control of the editor's own, bound to no member of the bean.
void AddUnboundField(TBeanEditFrameOf<TWasteCode> &editor, const QString &caption, QWidget *control)
{
    // The callbacks do nothing and the last one answers false, so the base editor sees no change
    // in such a control. What counts as a change to save is decided in HasChanges of the frame.
    editor.AddCustomField(
        caption, control, false, [](const TBean &) {}, [](TBean &) {}, [](const TBean &) { return false; });
}

QTableWidgetItem *Cell(const QString &text, bool right = false)
{
    auto *item = new QTableWidgetItem(text);
    // Without Qt::ItemIsEditable the cell stays read-only even in StockGrid, where a double click
    // or a key opens an editor; the mass cells are made separately for that reason.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (right)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The bulk step: one code's opening stock from its cards.
TActionResult StockFromOpenings(const TWasteCodePtr &code)
{
    // An EAppError becomes a failed result with the code's text in front of the message, so the
    // user can tell which of the ticked codes it concerns. Other exceptions are not caught here
    // and leave the function.
    TActionResult result;
    try {
        StockFromCardOpenings(code);
        result.Success = true;
    } catch (const EAppError &error) {
        result.Message = (code ? code->code.text() + QStringLiteral(": ") : QString()) + error.Message();
    }
    return result;
}

} // namespace

// ================================================================ list (487)

TInitialCardStockListFrame::TInitialCardStockListFrame()
{
    SetEditorPanel(fnInitialCardStockFrame);
    SetSelectionColumn(true);
    CompareBtn = new QPushButton(QStringLiteral("Porównaj z magazynem"), MainPanel);
    CompareBtn->setObjectName(QStringLiteral("CompareBtn"));
    UpdateStockBtn = new QPushButton(QStringLiteral("Aktualizuj magazyn"), MainPanel);
    UpdateStockBtn->setObjectName(QStringLiteral("UpdateStockBtn"));
    UpdateStockMenu = new QMenu(this);
    LdCheckKeoMenu =
        UpdateStockMenu->addAction(QStringLiteral("Ustaw stan magazynowy na podstawie bilansu otwarcia KEO/KEOK"));
    // A child of UpdateStockBtn, so it moves and hides with that button, and PlaceButtons gives
    // its position in the button's own coordinates.
    UpdateStockMenuBtn = new QToolButton(UpdateStockBtn);
    UpdateStockMenuBtn->setObjectName(QStringLiteral("UpdateStockMenuBtn"));
    UpdateStockMenuBtn->setArrowType(Qt::DownArrow);
    UpdateStockMenuBtn->setMenu(UpdateStockMenu);
    UpdateStockMenuBtn->setPopupMode(QToolButton::InstantPopup);
    for (QPushButton *button : {CompareBtn, UpdateStockBtn})
        connect(button, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { CheckLimitBtnClick(); }); });
    connect(LdCheckKeoMenu, &QAction::triggered, this, [this] { RunButtonHandler([this] { LdCheckKeoMenuClick(); }); });
}

void TInitialCardStockListFrame::InitFrame()
{
    TBeanListFrameOf<TWasteCode>::InitFrame();
    AddBeanBtn->hide();
    DeleteBeanBtn->hide();
}

void TInitialCardStockListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Bilans otwarcia"));
    SetTopExtraHeight(50);
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 29),
                Text(QStringLiteral("Kod odpadu"), 90, [](const TWasteCode &code) { return code.code.text(); })});
}

void TInitialCardStockListFrame::FetchBeans()
{
    // Copies: ticking a row marks no bean of the catalogue.
    Beans.clear();
    for (const TWasteCodePtr &code : WarehouseBF().ListDepartmentWasteCodes(WorkingContext().CurrentDepartment))
        Beans.push_back(std::make_shared<TWasteCode>(*code));
}

void TInitialCardStockListFrame::PlaceButtons()
{
    TBeanListFrameOf<TWasteCode>::PlaceButtons();
    // In the room "Dodaj" and "Usuń" leave.
    const int left = ButtonsLeft();
    // Each button stands 10 below the one before. With EditBeanBtn at y 40 and 25 high, CompareBtn
    // comes to 75 and UpdateStockBtn to 110. The arrow takes the last 18 of the 160 width, from x
    // 142.
    CompareBtn->setGeometry(left, EditBeanBtn->y() + EditBeanBtn->height() + 10, 160, EditBeanBtn->height());
    UpdateStockBtn->setGeometry(left, CompareBtn->y() + CompareBtn->height() + 10, 160, EditBeanBtn->height());
    UpdateStockMenuBtn->setGeometry(UpdateStockBtn->width() - 18, 0, 18, UpdateStockBtn->height());
}

QString TInitialCardStockListFrame::GetListMessage(int kind)
{
    return kind == 0 ? QStringLiteral("Należy zaznaczyć kod odpadu na liście")
                     : TBeanListFrameOf<TWasteCode>::GetListMessage(kind);
}

void TInitialCardStockListFrame::CheckLimitBtnClick()
{
    AlertBA().RefreshOpeningStockDifference();
}

void TInitialCardStockListFrame::LdCheckKeoMenuClick()
{
    TWasteCodeList ticked;
    SelectedBeans(Beans, ticked);
    if (ticked.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć kody odpadów"));
        return;
    }
    // Both card lists, the plain and the communal, are reloaded before the progress panel gets its
    // task, so the bulk step starts after the cached cards have been refreshed.
    ReloadCachedList(clkKeoCards);
    ReloadCachedList(clkCommunalKeoCards2);
    MainServices().OpenChildFrame(fnBaseProgressFrame);
    // The panel just opened is looked up as the top frame. If another kind of frame is on top, the
    // method ends here and no task is handed over.
    auto *progress = dynamic_cast<TBaseProgressFrame *>(MainServices().TopFrame());
    if (!progress)
        return;
    progress->SetHeaderText(QStringLiteral("Aktualizuj stany początkowe"));
    progress->SetTaskBeans(ticked);
    progress->PrepareResultTaskOf<TWasteCode>(&StockFromOpenings);
    // One code that fails must not stop the rest: StockFromOpenings reports it as an unsuccessful
    // result and the run goes on with the next code.
    progress->SetContinueOnError(true);
}

// ================================================================ editor (488)

TInitialCardStockFrame::TInitialCardStockFrame()
{
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Bilans otwarcia na kartach ewidencji"));
    FDate = new QDateEdit(FieldsPanel);
    FDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    FDate->setObjectName(QStringLiteral("FDate"));
    // The date is shown but cannot be changed: ShowBean sets the reference date, and
    // UpdateStockBtnClick reads it back from this control as the day the stock is stored for.
    FDate->setEnabled(false);
    AddUnboundField(*this, QStringLiteral("Stan na dzień"), FDate);
    FWastecodeL = AddLabelField(QStringLiteral("Kod odpadu"), [](const TWasteCode &code) {
        return code.code.text() + QStringLiteral(" ") + code.DescriptionForPeriod();
    });
    FWastecodeL->setWordWrap(true);
    auto *stockRow = new QWidget(FieldsPanel);
    auto *row = new QHBoxLayout(stockRow);
    row->setContentsMargins(0, 0, 0, 0);
    // A stock may be below 0 as the register computes it.
    FMass = NewNumberEdit(stockRow, 4, [] {});
    FMass->setObjectName(QStringLiteral("FMass"));
    FMass->setRange(-1e9, 1e9);
    FMass->setGroupSeparatorShown(false);
    UpdateStockBtn = new QPushButton(QStringLiteral("Zapisz stan magazynowy"), stockRow);
    UpdateStockBtn->setObjectName(QStringLiteral("UpdateStockBtn"));
    row->addWidget(FMass);
    row->addWidget(UpdateStockBtn);
    row->addStretch(1);
    AddUnboundField(*this, QStringLiteral("Masa [Mg]"), stockRow);

    QStringList zseieCaptions{QStringLiteral("ZSEIE")};
    // Six group columns follow the caption column. FillZseie keeps to the same six, so a change of
    // this number has to be made there and in the widths below as well.
    for (int group = 1; group <= 6; ++group)
        zseieCaptions << QStringLiteral("%1.").arg(group);
    ZseieGrid = NewGrid(FieldsPanel, QStringLiteral("ZseieGrid"), zseieCaptions);
    ZseieGrid->setColumnWidth(0, 77);
    for (int column = 1; column <= 6; ++column)
        ZseieGrid->setColumnWidth(column, 87);
    ZseieGrid->setFixedHeight(58);
    AddUnboundField(*this, QString(), ZseieGrid);

    StockGrid = NewGrid(FieldsPanel, QStringLiteral("StockGrid"),
                        {QStringLiteral("Lp."), QStringLiteral("Rodzaj"), QStringLiteral("Numer"),
                         QStringLiteral("Gmina"), QStringLiteral("ZSEiE"), QStringLiteral("Masa [Mg]"), QString()});
    StockGrid->setColumnHidden(kRowColumn, true);
    for (const auto &[column, width] : {std::pair{0, 35}, {1, 95}, {2, 150}, {3, 120}, {4, 60}, {5, 100}})
        StockGrid->setColumnWidth(column, width);
    StockGrid->setItemDelegateForColumn(kMassColumn, new TOpeningDelegate(StockGrid));
    StockGrid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    StockGrid->setMinimumHeight(150);
    AddUnboundField(*this, QString(), StockGrid);

    CheckGrid = NewGrid(FieldsPanel, QStringLiteral("CheckGrid"),
                        {QString(), QStringLiteral("Stan\nmagazynowy"), QStringLiteral("Suma\notwarć KEO"),
                         QStringLiteral("Suma wpisów\ngranicznych"), QStringLiteral("Zgodność")});
    CheckGrid->horizontalHeader()->setFixedHeight(38);
    CheckGrid->setColumnWidth(0, 50);
    for (int column = 1; column <= 4; ++column)
        CheckGrid->setColumnWidth(column, 110);
    CheckGrid->setFixedHeight(70);
    AddUnboundField(*this, QString(), CheckGrid);

    // One click on a mass cell opens its editor at once, without the second click that the edit
    // triggers of the grid would ask for.
    connect(StockGrid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == kMassColumn && row >= 0)
            StockGrid->editItem(StockGrid->item(row, column));
    });
    // Filling the grid raises itemChanged for its cells too. Without the flag the totals would be
    // made again, and the modified state checked, on a half-filled grid.
    connect(StockGrid, &QTableWidget::itemChanged, this, [this] {
        if (m_filling)
            return;
        RefreshModified();
        FillCheck();
    });
    // A typed stock lights its own button instead of marking the frame as modified, because
    // SaveBean does not store it. The agreement is shown anew at once.
    connect(FMass, &QDoubleSpinBox::valueChanged, this, [this] {
        if (m_filling)
            return;
        ApplyGlowButtonTheme(UpdateStockBtn, 2);
        UpdateStockBtn->setProperty("highlighted", true);
        FillCheck();
    });
    connect(UpdateStockBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { UpdateStockBtnClick(); }); });
    resize(720, 600);
}

void TInitialCardStockFrame::ShowBean(const TBeanPtr &bean)
{
    // Held until the controls are all filled, so that setting FMass does not light the button and
    // no check runs on figures of two different codes. FillCheck is then called once by hand.
    m_filling = true;
    TBeanEditFrameOf<TWasteCode>::ShowBean(bean);
    const TWasteCodePtr code = Bean();
    const TWorkingContext &context = WorkingContext();
    const QDate date = OpeningsReferenceDate();
    TPeriodPtr previous;
    if (context.CurrentPeriod)
        for (const TPeriodPtr &period : CachedPeriodList())
            if (PeriodYear(*period) == PeriodYear(*context.CurrentPeriod) - 1)
                previous = period;
    // The boundary sum is taken from the period of the year before: with a current period in 2024,
    // the one of 2023. If several periods fall in that year, the last in the list is used; if
    // there is none, or no current period, the sum is 0.
    m_boundarySum = previous ? WarehouseBF().SumKeoMassAfterPeriodEnd(context.CurrentDepartment, code, previous) : 0;
    FDate->setDate(date);
    // The stock is asked for at the last millisecond of the reference date, so movements made
    // during that day are counted in it.
    FMass->setValue(
        WarehouseBF().WasteCodeStockAt(context.CurrentDepartment, code, QDateTime(date, QTime(23, 59, 59, 999))));
    FillZseie();
    m_cards = code ? CollectOpeningCards(*code) : TKeoList{};
    FillCards();
    m_filling = false;
    FillCheck();
    // Puts out the highlight that a stock typed for the previous code, and never stored, may have
    // left on the button.
    ApplyGlowButtonTheme(UpdateStockBtn, 1);
    UpdateStockBtn->setProperty("highlighted", false);
    CheckModified();
}

void TInitialCardStockFrame::FillZseie()
{
    const TWasteCodePtr code = Bean();
    const bool zseie = code && code->zseie;
    SetFieldVisible(ZseieGrid, zseie);
    // Rows and groups are cleared before the early return, so a code without ZSEiE keeps nothing
    // of the code shown before it.
    ZseieGrid->setRowCount(0);
    m_groups.clear();
    if (!zseie || !WorkingContext().CurrentPeriod)
        return;
    // Takes the groups without a parent from the catalogue of the current period's year, in
    // catalogue order and at most six. Group i goes to column i + 1, since column 0 holds the
    // caption.
    for (const TZseiePtr &group : ZseieCatalogueForYear(PeriodYear(*WorkingContext().CurrentPeriod)))
        if (!group->parent && m_groups.size() < 6)
            m_groups.push_back(group);
    ZseieGrid->setRowCount(1);
    ZseieGrid->setItem(0, 0, Cell(QStringLiteral("Masa[Mg]")));
    const QDateTime at(OpeningsReferenceDate(), QTime(23, 59, 59, 999));
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        ZseieGrid->setItem(
            0, int(i) + 1,
            Cell(MassText(WarehouseBF().ZseieStockAt(WorkingContext().CurrentDepartment, code, at, m_groups[i])),
                 true));
}

void TInitialCardStockFrame::FillCards()
{
    // The former value is put back at the end, not simply false: within ShowBean the flag has to
    // stay set after this call, while after SaveBean it returns to false.
    const bool filling = m_filling;
    m_filling = true;
    StockGrid->setRowCount(0);
    StockGrid->setRowCount(int(m_cards.size()));
    // Row i must stay the row of m_cards[i]: HasChanges and SaveBean pair them by index, so
    // sorting the grid would give openings to the wrong cards.
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        const TKeo &card = *m_cards[i];
        const int row = int(i);
        StockGrid->setItem(row, 0, Cell(QString::number(row + 1), true));
        StockGrid->setItem(row, 1, Cell(KindText(card)));
        StockGrid->setItem(row, 2, Cell(card.EffectiveNumber()));
        StockGrid->setItem(row, 3, Cell(card.communal && card.commune ? card.commune->name.text() : QString()));
        StockGrid->setItem(row, 4, Cell(QString()));
        auto *mass = new QTableWidgetItem(PlainMassText(card.initial_mass));
        // The card's mass is kept here unrounded while the text shows four decimals; RowOpening
        // rounds it when it is read.
        mass->setData(Qt::UserRole, card.initial_mass);
        mass->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        mass->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        StockGrid->setItem(row, kMassColumn, mass);
        StockGrid->setItem(row, kRowColumn, Cell(QString::number(row)));
    }
    m_filling = filling;
}

double TInitialCardStockFrame::RowOpening(int row) const
{
    // A missing cell, or one whose data are not a number, counts as 0. A stored 1.23456 is
    // returned as 1.2346.
    const QTableWidgetItem *item = StockGrid->item(row, kMassColumn);
    bool number = false;
    const double value = item ? item->data(Qt::UserRole).toDouble(&number) : 0;
    return number ? RoundHalfUp(4, value) : 0;
}

double TInitialCardStockFrame::OpeningsSum() const
{
    double sum = 0;
    for (int row = 0; row < StockGrid->rowCount(); ++row)
        sum += RowOpening(row);
    return sum;
}

double TInitialCardStockFrame::Agreement() const
{
    // Positive when the warehouse side is the larger. A stock of 10, boundary entries of 2.5 and
    // openings of 12.5 give 0; openings of 12 would give 0.5.
    return FMass->value() + m_boundarySum - OpeningsSum();
}

void TInitialCardStockFrame::FillCheck()
{
    CheckGrid->setRowCount(1);
    CheckGrid->setItem(0, 0, Cell(QStringLiteral("[Mg]")));
    CheckGrid->setItem(0, 1, Cell(MassText(FMass->value()), true));
    CheckGrid->setItem(0, 2, Cell(MassText(OpeningsSum()), true));
    CheckGrid->setItem(0, 3, Cell(MassText(m_boundarySum), true));
    // The colour ignores the sign and follows the rounded figure: a difference of 0.00004 rounds
    // to 0 and is green, while -0.0002 takes the alert colours.
    const double agreement = Agreement();
    QTableWidgetItem *cell = Cell(MassText(agreement), true);
    // As the cell shows it: four decimals.
    if (RoundHalfUp(4, std::abs(agreement)) <= kAgreement) {
        cell->setBackground(QColor(Qt::green));
    } else {
        const auto [text, back] = AlertRowColors();
        cell->setBackground(back);
        cell->setForeground(text);
    }
    CheckGrid->setItem(0, 4, cell);
}

bool TInitialCardStockFrame::HasChanges()
{
    // Both sides are rounded to four decimals before they are compared, so a card holding 1.23456
    // is not reported as changed when nobody touched it. The small tolerance absorbs the
    // inexactness of doubles. The stock in FMass takes no part.
    for (int row = 0; row < StockGrid->rowCount() && row < int(m_cards.size()); ++row)
        if (std::abs(RowOpening(row) - RoundHalfUp(4, m_cards[std::size_t(row)]->initial_mass)) > 0.00000001)
            return true;
    return false;
}

void TInitialCardStockFrame::RefreshModified()
{
    CheckModified();
}

void TInitialCardStockFrame::UpdateStockBtnClick()
{
    if (!NumbersAccepted())
        return;
    // Moving the focus to the button makes a number box that is still being typed in take over its
    // text before the value is read below.
    UpdateStockBtn->setFocus();
    StoreOpeningStockAt(Bean(), FDate->date(), FMass->value());
    // Reached when the store has returned; an exception from it skips these lines and leaves the
    // button lit, as the typed stock is still not stored.
    ApplyGlowButtonTheme(UpdateStockBtn, 1);
    UpdateStockBtn->setProperty("highlighted", false);
}

void TInitialCardStockFrame::SaveBean()
{
    // Taking the focus away from a cell being edited makes the delegate commit it. Otherwise the
    // opening typed last would be missing from the rows collected below.
    SaveBeanBtn->setFocus();
    std::vector<TCardOpening> openings;
    for (int row = 0; row < StockGrid->rowCount() && row < int(m_cards.size()); ++row)
        openings.push_back({m_cards[std::size_t(row)], RowOpening(row)});
    // The openings go in one call, each with its card, and the cards that could not be sent come
    // back. Saved becomes true when none do; otherwise the user gets a message about them in place
    // of the toast.
    const TKeoList unsent = StoreCardOpenings(openings);
    Saved = unsent.empty();
    // The grid shows what each card holds now.
    FillCards();
    // Called by hand because FillCards sets m_filling, which silences the itemChanged handler that
    // would otherwise renew the check.
    FillCheck();
    CheckModified();
    if (!unsent.empty()) {
        MainServices().ShowInfo(UnsentOpeningsMessage(unsent));
        return;
    }
    MainServices().ShowToast(kSavedMessage);
}
