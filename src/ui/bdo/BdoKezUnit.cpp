// The BDO KEZSEiE card: its data, numbering and save, the opening stock of
// each equipment group, the card actions and the frame's sizes.
#include "BdoKezUnit.h"
#include "UnansweredCardCreate.h"

#include "BaseBdoKeoElementUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoPlannedCardUnit.h"
#include "BdoRestDocumentServiceUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "KezBFUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "SynchronizeElementsWithBdoUnit.h"
#include "WarehouseBFUnit.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The collapsible part of the header is the difference of the two heights: 222 - 78 = 144 pixels,
// which BuildHeader gives to SubPanel starting at y = 78. Whatever must stay visible on a
// collapsed card has to fit in the upper 78 pixels.
constexpr int kExpandedHeader = 222;
constexpr int kCollapsedHeader = 78;
// The number of equipment groups the card shows. It fixes the columns of the stock grid, the loop
// that fills them and the number of printouts, so these change together.
constexpr int kGroupCount = 6;

// The label is sized to the text it gets here. One created empty and filled later needs an
// explicit resize by the caller, as FCaption and FCodeDescription get, or its text would be cut.
QLabel *HeaderLabel(const QString &text, QWidget *parent, int left, int top)
{
    auto *label = new QLabel(text, parent);
    SetTag(label, 1);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QPushButton *HeaderButton(const QString &caption, QWidget *parent, int width)
{
    auto *button = new QPushButton(caption, parent);
    SetTag(button, 1);
    button->setFixedSize(width, 30);
    return button;
}

// Widths of "Gmina", "Informacje dodatkowe", "Utworzono" and "Zmodyfikowano"
// at each widening level.
const std::array<int, 4> kWideningWidths[] = {{0, 0, 0, 0}, {68, 77, 0, 0}, {0, 0, 145, 0}, {0, 0, 0, 145}};

} // namespace

// The slot through which the opened card reaches the frame: the opener assigns the returned
// reference and ResetFrame reads it, so the assignment has to come before the reset. It is empty
// until first assigned.
TKezseiePtr &CurrentKezseieCard()
{
    static TKezseiePtr card;
    return card;
}

// Each Build step creates the widgets that the layout lines after it use: BuildHeader the
// HeaderPanel, BuildPages the pager with the two widening buttons, BuildBottom the bottom row.
// Adding to the layout before the matching step would pass null pointers.
TBdoKezFrame::TBdoKezFrame(QWidget *parent) : TBeanEditFrame(parent)
{
    // The editor base lays its fields out in a column; the card has its own zones.
    TakeOverMainPanel();
    // Qt does not install a second layout on a widget, so MainPanel must have none by this point.
    auto *column = new QVBoxLayout(MainPanel);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(5);
    BuildHeader();
    column->addWidget(HeaderPanel);
    BuildPages();
    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    middle->addWidget(KezseiePager);
    auto *narrow = new QVBoxLayout;
    // One part of stretch above the widening buttons and two below put them about a third of the
    // way down the free height.
    narrow->addStretch(1);
    narrow->addWidget(ExpandGridBtn);
    narrow->addSpacing(40);
    narrow->addWidget(CollapseGridBtn);
    narrow->addStretch(2);
    middle->addLayout(narrow);
    middle->addStretch(1);
    column->addLayout(middle, 1);
    BuildBottom();
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    for (QPushButton *button : {PrintKezseieButton, ExportButton, KezseieBackButton})
        bottom->addWidget(button);
    column->addSpacing(10);
    column->addLayout(bottom);
    resize(1010, 760);
}

TBdoKezFrame::~TBdoKezFrame() = default;

// Places the header by fixed coordinates. The number, waste code, synchronisation button and
// collapse button are children of HeaderPanel itself and stay visible on a collapsed card; the ex
// code, activities, stock grid, cancel and save are children of SubPanel and disappear with it.
void TBdoKezFrame::BuildHeader()
{
    HeaderPanel = new QFrame(MainPanel);
    HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    SetTag(HeaderPanel, 4);
    HeaderPanel->setFixedHeight(kExpandedHeader);
    LCaption = HeaderLabel(QStringLiteral("Karta ewidencji ZSEiE"), HeaderPanel, 160, 8);
    FCaption = HeaderLabel(QString(), HeaderPanel, 480, 8);
    FCaption->setObjectName(QStringLiteral("FCaption"));
    for (QLabel *title : {LCaption, FCaption}) {
        QFont font = title->font();
        font.setBold(true);
        font.setPointSize(font.pointSize() + 3);
        title->setFont(font);
        // The labels were sized for the smaller font, and FCaption for an empty text, so both need
        // a new size after the font change.
        title->resize(title == LCaption ? 300 : 150, 26);
    }
    HeaderLabel(QStringLiteral("Numer"), HeaderPanel, 10, 46);
    FNumber = new QLineEdit(HeaderPanel);
    FNumber->setObjectName(QStringLiteral("FNumber"));
    FNumber->setMaxLength(30);
    FNumber->setGeometry(60, 42, 200, 26);
    // textChanged is also emitted for setText, not just for typing. Code that fills the field
    // therefore blocks its signals or sets m_filling, otherwise showing a card could count as
    // editing it.
    connect(FNumber, &QLineEdit::textChanged, this, [this] { CheckModified(); });
    HeaderLabel(QStringLiteral("Rodzaj odpadu"), HeaderPanel, 275, 46);
    FCodeDescription = HeaderLabel(QString(), HeaderPanel, 370, 46);
    FCodeDescription->setObjectName(QStringLiteral("FCodeDescription"));
    FCodeDescription->resize(330, 20);

    SendWaitingToBdoBtn = HeaderButton(QStringLiteral("Synchronizuj z BDO..."), HeaderPanel, 160);
    SendWaitingToBdoBtn->setObjectName(QStringLiteral("SendWaitingToBdoBtn"));
    SendWaitingToBdoBtn->move(790, 4);
    auto *syncMenu = new QMenu(SendWaitingToBdoBtn);
    PobiezzBDO1 = syncMenu->addAction(QStringLiteral("Pobierz z BDO"));
    connect(PobiezzBDO1, &QAction::triggered, this, [this] { RunButtonHandler([this] { PobiezzBDO1Click(); }); });
    SendWaitingToBdoBtn->setMenu(syncMenu);
    CollapseHeaderBtn = new QPushButton(QStringLiteral("mniej..."), HeaderPanel);
    CollapseHeaderBtn->setObjectName(QStringLiteral("CollapseHeaderBtn"));
    CollapseHeaderBtn->setFlat(true);
    CollapseHeaderBtn->setGeometry(880, 44, 70, 24);
    connect(CollapseHeaderBtn, &QPushButton::clicked, this, [this] { CollapseHeaderBtnClick(); });

    SubPanel = new QFrame(HeaderPanel);
    SubPanel->setObjectName(QStringLiteral("SubPanel"));
    SubPanel->setGeometry(0, kCollapsedHeader, 960, kExpandedHeader - kCollapsedHeader);
    FBdoSynchronized = new QCheckBox(QStringLiteral("BDO"), SubPanel);
    FBdoSynchronized->setObjectName(QStringLiteral("FBdoSynchronized"));
    // Display only: ShowCard ticks it from Linked() and the user cannot change it.
    FBdoSynchronized->setEnabled(false);
    FBdoSynchronized->setGeometry(10, 6, 60, 24);
    FIsEx = new QCheckBox(QStringLiteral("Kod ex"), SubPanel);
    FIsEx->setObjectName(QStringLiteral("FIsEx"));
    FIsEx->setGeometry(80, 6, 90, 24);
    // clicked is emitted for the user's click but not for setChecked, so ShowCard has to set the
    // read-only state of FExDescription itself.
    connect(FIsEx, &QCheckBox::clicked, this, [this] { FExDescription->setReadOnly(!FIsEx->isChecked()); });
    HeaderLabel(QStringLiteral("Rodzaj odpadu ex"), SubPanel, 180, 10);
    FExDescription = new QLineEdit(SubPanel);
    FExDescription->setObjectName(QStringLiteral("FExDescription"));
    FExDescription->setGeometry(300, 6, 150, 26);
    ActivityGroup = new QGroupBox(QStringLiteral("Zakres działalności"), SubPanel);
    ActivityGroup->setGeometry(470, 0, 220, 62);
    int left = 10;
    static const char *const captions[] = {"W", "Zb", "Od", "Un"};
    int caption = 0;
    // The order of the members must match the captions array. The boxes start at x = 10, 62, 114
    // and 166, so the last ends at 216, just inside the 220 pixel group box; a fifth one would not
    // fit.
    for (QCheckBox **flag : {&FProduce, &FCollect, &FRecycle, &FDispose}) {
        *flag = new QCheckBox(QString::fromUtf8(captions[caption++]), ActivityGroup);
        (*flag)->setGeometry(left, 28, 50, 24);
        connect(*flag, &QCheckBox::clicked, this, [this] { FActivityClick(); });
        left += 52;
    }

    // One row with eight columns: column 0 holds the row title, columns 1 to 6 the groups, and
    // column 7 is hidden. A group's number is thus also its column index.
    ZseieGrid = new QTableWidget(1, kGroupCount + 2, SubPanel);
    ZseieGrid->setObjectName(QStringLiteral("ZseieGrid"));
    // The width is the title column, six group columns and 4 spare pixels: 77 + 6 * 87 + 4 = 603.
    // The scroll bars are switched off, so a change of the column widths must be repeated here.
    ZseieGrid->setGeometry(10, 70, 77 + kGroupCount * 87 + 4, 58);
    ZseieGrid->verticalHeader()->hide();
    ZseieGrid->setSelectionMode(QAbstractItemView::NoSelection);
    ZseieGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ZseieGrid->setFocusPolicy(Qt::NoFocus);
    ZseieGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ZseieGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QStringList headers{QStringLiteral("ZSEIE")};
    for (int group = 1; group <= kGroupCount; ++group)
        headers << QStringLiteral("%1.").arg(group);
    headers << QString();
    ZseieGrid->setHorizontalHeaderLabels(headers);
    ZseieGrid->setColumnWidth(0, 77);
    for (int group = 1; group <= kGroupCount; ++group)
        ZseieGrid->setColumnWidth(group, 87);
    ZseieGrid->setColumnHidden(kGroupCount + 1, true);
    ZseieGrid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Masa[Mg]")));
    // The items are created once and only get new texts afterwards. FillStockGrid and StockTexts
    // use item(0, group) without a null check and rely on this loop having covered each group.
    for (int group = 1; group <= kGroupCount; ++group) {
        auto *item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ZseieGrid->setItem(0, group, item);
    }

    CancelKezseieBtn = HeaderButton(QStringLiteral("Anuluj"), SubPanel, 80);
    CancelKezseieBtn->setObjectName(QStringLiteral("CancelKezseieBtn"));
    CancelKezseieBtn->move(860, 96);
    connect(CancelKezseieBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { CancelKezseieBtnClick(); }); });
    // The save button comes from the editor base and is moved next to the cancel button: x = 860 -
    // 100 = 760 and a width of 90 leave a 10 pixel gap. setParent hides a widget, hence the show()
    // at the end. As a child of SubPanel it is out of sight while the header is collapsed.
    SaveBeanBtn->setParent(SubPanel);
    SaveBeanBtn->setFixedSize(90, 30);
    SaveBeanBtn->move(CancelKezseieBtn->x() - 100, CancelKezseieBtn->y());
    SaveBeanBtn->show();
}

// Only creates the buttons; the constructor puts them into the bottom row. A click on the print
// button saves the BDO printouts, while its drop-down entry opens the local print.
void TBdoKezFrame::BuildBottom()
{
    PrintKezseieButton = HeaderButton(QStringLiteral("Drukuj..."), MainPanel, 110);
    PrintKezseieButton->setObjectName(QStringLiteral("PrintKezseieButton"));
    connect(PrintKezseieButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintKezseieButtonClick(); }); });
    QMenu *print = AddButtonDropDown(PrintKezseieButton);
    SaveLocalBtn = print->addAction(QStringLiteral("Drukuj lokalnie"));
    connect(SaveLocalBtn, &QAction::triggered, this, [this] { RunButtonHandler([this] { SaveLocalBtnClick(); }); });
    ExportButton = HeaderButton(QStringLiteral("Eksport..."), MainPanel, 100);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    connect(ExportButton, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ExportButtonClick(); }); });
    KezseieBackButton = HeaderButton(QStringLiteral("Wróć"), MainPanel, 100);
    KezseieBackButton->setObjectName(QStringLiteral("KezseieBackButton"));
    connect(KezseieBackButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { KezseieBackButtonClick(); }); });
}

// ---------------------------------------------------------------- life cycle

void TBdoKezFrame::InitFrame()
{
    TBeanEditFrame::InitFrame();
    SetDirectSave(true);
    KeepOpen = true;
    // Keeps the type 1 entries without a parent, in the order of the cached list. That order
    // matters: FillStockGrid matches by position, so Groups[0] is shown in column "1." and
    // Groups[5] in column "6.". Clearing first avoids duplicates when the frame is initialised
    // again.
    Groups.clear();
    for (const TZseiePtr &zseie : CachedZseieList())
        if (zseie->zseie_type == 1 && !zseie->parent)
            Groups.push_back(zseie);
    RegisterEntryHandlers();
    UpdateButtonCaptions();
}

// The base runs first so that the card's caption and the hidden close button have the last word.
// KezseieBackButton is the card's own way back to the list.
void TBdoKezFrame::UpdateButtonCaptions()
{
    TBeanEditFrame::UpdateButtonCaptions();
    SaveBeanBtn->setText(QStringLiteral("Zapisz"));
    CloseBeanBtn->hide();
}

// Loads the frame for the card in CurrentKezseieCard(): dates of the working period, both entry
// lists, then the fields and the opening stock. The lists must be read before ShowCard, which
// fills the entry grids from them.
void TBdoKezFrame::ResetFrame()
{
    TBeanEditFrame::ResetFrame();
    // The entry editors choose among these.
    for (int kind : {clkContrahents, clkProducts, clkPlants})
        ReloadCachedList(kind);
    Card = CurrentKezseieCard();
    const TWorkingContext &context = WorkingContext();
    if (context.CurrentPeriod) {
        const TPeriodSpan span = PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester);
        // A Qt date edit keeps its date within its range, so the new range is set before the
        // dates; in the other order a date of the new period could be held back by the old range.
        // Without a current period the edits keep what they had.
        for (QDateEdit *date : {FDateFrom, FDateTo})
            date->setDateRange(span.dateFrom, span.dateTo);
        FDateFrom->setDate(span.dateFrom);
        FDateTo->setDate(span.dateTo);
    }
    KezseiePager->setCurrentIndex(0);
    KezseiePagerChange();
    SelectedCollected.reset();
    SelectedManaged.reset();
    // The lists were read when the list opened the card; a new card has none.
    Collected =
        Card && Card->Id > 0 ? ServiceInstance<TKezBF>()->ListCollectedEntries(Card) : TNewKezZseieElementList();
    Managed = Card && Card->Id > 0 ? ServiceInstance<TKezBF>()->ListManagedEntries(Card) : TNewKezManagedElementList();
    ShowCard();
    FillStockGrid();
    // A new card counts as modified from the start, so it can be saved without typing anything.
    // This has to follow ShowCard, which ends by clearing Modified and setting the save button to
    // style 1.
    if (Card && Card->Id == 0) {
        SetSaveButtonStyle(2);
        Modified = true;
    }
    RegisterEntryHandlers();
    UpdateButtonCaptions();
}

// Requires both the flag and the BDO card itself. Callers dereference Card->bdo_kez as soon as
// this is true, so neither half of the test can be dropped.
bool TBdoKezFrame::Linked() const
{
    return Card && Card->bdo_synchronized && Card->bdo_kez;
}

// Hiding SubPanel alone would leave an empty area, so the fixed height of HeaderPanel changes with
// it and AdjustHeight follows. ShowCard calls this too: a stored card opens collapsed, a new one
// expanded.
void TBdoKezFrame::ShowCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    SubPanel->setVisible(!collapsed);
    CollapseHeaderBtn->setText(collapsed ? QStringLiteral("więcej...") : QStringLiteral("mniej..."));
    HeaderPanel->setFixedHeight(collapsed ? kCollapsedHeader : kExpandedHeader);
    AdjustHeight();
}

// Writes the card into the fields and accepts a null card, which leaves them empty. While
// m_filling is set HasChanges answers false, so half-filled fields are not taken for edits. The
// unmodified state is set last, after the grids and selections.
void TBdoKezFrame::ShowCard()
{
    m_filling = true;
    const TKezseie *card = Card.get();
    const bool stored = card && card->Id != 0;
    const bool linked = Linked();
    const TBdoKez *bdo = linked ? card->bdo_kez.get() : nullptr;
    ShowCollapsed(stored);
    FNumber->blockSignals(true);
    // A card not yet stored shows an empty number with the "{automatyczne}" placeholder, since
    // SaveBean draws the number. A linked card shows the number of its BDO card, read-only, and
    // any other card its own.
    FNumber->setText(!stored ? QString() : bdo ? bdo->number.text() : card->number.text());
    FNumber->setPlaceholderText(stored ? QString() : QStringLiteral("{automatyczne}"));
    FNumber->setReadOnly(linked);
    FNumber->blockSignals(false);
    FBdoSynchronized->setChecked(linked);
    ShowCardCreateState(*FBdoSynchronized, card && card->bdo_create_unanswered, card ? card->bdo_id : QString());
    const TWasteCode *code = card ? card->wastecode.get() : nullptr;
    FCaption->setText(code ? code->code.text() : QString());
    FCaption->setToolTip(code ? code->DescriptionForPeriod(card->period.get()) : QString());
    const QString description = code ? code->description_2015 : QString();
    FCodeDescription->setToolTip(description);
    // The description is shortened to the label's current width, the 330 pixels set in
    // BuildHeader; the tooltip keeps the full text.
    FCodeDescription->setText(
        FCodeDescription->fontMetrics().elidedText(description, Qt::ElideRight, FCodeDescription->width()));
    ShowActivityFlags();
    // A card of its own stores no ex code.
    FIsEx->setChecked(bdo && bdo->is_ex);
    FIsEx->setEnabled(!linked);
    FExDescription->setText(bdo ? bdo->ex_description : QString());
    FExDescription->setReadOnly(!FIsEx->isChecked());
    SendWaitingToBdoBtn->setVisible(linked);
    m_filling = false;
    FillCollectedGrid();
    FillManagedGrid();
    SelectCollected(nullptr);
    SelectManaged(nullptr);
    SetSaveButtonStyle(1);
    Modified = false;
}

// Uses setChecked, which does not emit clicked, so FActivityClick is not run. Without a card the
// four boxes are cleared.
void TBdoKezFrame::ShowActivityFlags()
{
    const TKezseie *card = Card.get();
    FProduce->setChecked(card && card->produce);
    FCollect->setChecked(card && card->collect);
    FRecycle->setChecked(card && card->recycle);
    FDispose->setChecked(card && card->dispose);
}

// Returns the texts as displayed, already formatted. Index 0 of the result belongs to group 1,
// because the title column is skipped.
QStringList TBdoKezFrame::StockTexts() const
{
    QStringList texts;
    for (int column = 1; column <= kGroupCount; ++column)
        texts << ZseieGrid->item(0, column)->text();
    return texts;
}

// Opening stock is the warehouse state at the last second before the card's period: for a period
// starting on 1 January it is asked for 31 December, 23:59:59. Without a card or a period that
// moment stays invalid and the columns show zero.
void TBdoKezFrame::FillStockGrid()
{
    const TWorkingContext &context = WorkingContext();
    QDateTime dayBefore;
    if (Card && Card->period)
        dayBefore =
            QDateTime(PeriodSpanOf(*Card->period, context.CurrentSemester).dateFrom.addDays(-1), QTime(23, 59, 59));
    for (int group = 0; group < kGroupCount; ++group) {
        double stock = 0;
        // The size test comes before Groups is indexed: with only four groups loaded, columns 5
        // and 6 show zero instead of reading past the end.
        if (Card && dayBefore.isValid() && group < int(Groups.size()))
            stock = ServiceInstance<TWarehouseBF>()->ZseieStockAt(context.CurrentDepartment, Card->wastecode, dayBefore,
                                                                  Groups[std::size_t(group)]);
        ZseieGrid->item(0, group + 1)->setText(FormatGridNumber(stock, 4));
    }
}

void TBdoKezFrame::RefreshActivities()
{
    if (!Card)
        return;
    // Reads the activities into the card again, then sets the boxes from it, replacing whatever is
    // ticked at that moment. The number field is not touched.
    DataDao()->LoadKezseieActivities(Card, false);
    m_filling = true;
    ShowActivityFlags();
    m_filling = false;
}

// ---------------------------------------------------------------- save

bool TBdoKezFrame::HasChanges()
{
    if (!Card || m_filling)
        return false;
    // A linked card shows its BDO card's number, which is no change.
    const QString shown = Linked() ? Card->bdo_kez->number.text() : Card->number.text();
    // Numbers are compared trimmed, so " 12 " against a stored "12" is no change. The ex code
    // fields take no part, here or in SaveBean.
    return FNumber->text().trimmed() != shown.trimmed() || FProduce->isChecked() != Card->produce ||
           FCollect->isChecked() != Card->collect || FRecycle->isChecked() != Card->recycle ||
           FDispose->isChecked() != Card->dispose;
}

bool TBdoKezFrame::ValidateInput()
{
    if (!Card)
        return false;
    MarkError(nullptr);
    const QString number = FNumber->text().trimmed();
    // Only a new card may leave the number to the numbering; blanks are no number.
    if (number.isEmpty() && (Card->Id != 0 || !FNumber->text().isEmpty())) {
        MarkError(FNumber);
        MainServices().ShowInfo(QStringLiteral("Należy wprowadzić numer karty"));
        return false;
    }
    // The card itself is skipped both as the same object and as another object with the same Id,
    // so a stored card can keep its number. Numbers are compared by DocumentNumberKey rather than
    // as raw text.
    for (const TKezseiePtr &other : CachedList<TKezseie>(clkKezseieCards))
        if (other.get() != Card.get() && other->Id != Card->Id &&
            DocumentNumberKey(other->number.text()) == DocumentNumberKey(number)) {
            MarkError(FNumber);
            MainServices().ShowInfo(QStringLiteral("Karta z podanym numerem już istnieje"));
            return false;
        }
    return true;
}

// Relies on ValidateInput having passed: Card is used without a null check, and an empty number is
// expected on a new card only.
void TBdoKezFrame::SaveBean()
{
    // The drawn number is written into the field, so when the store below fails, the next attempt
    // finds it there and does not draw another.
    if (FNumber->text().isEmpty())
        FNumber->setText(TakeDocumentNumber(dkKezseie, Card->wastecode));
    FNumber->setPlaceholderText(QString());
    // The typed values go in on a copy: a store that fails leaves the card as it was.
    auto edited = std::make_shared<TKezseie>(*Card);
    edited->number = FNumber->text().trimmed().left(30);
    edited->produce = FProduce->isChecked();
    edited->collect = FCollect->isChecked();
    edited->recycle = FRecycle->isChecked();
    edited->dispose = FDispose->isChecked();
    // Must be read before the stored copy is assigned back, because that assignment overwrites the
    // card's Id.
    const bool added = Card->Id <= 0;
    // If this throws, nothing below runs: the card is neither changed, listed nor marked as saved.
    // After success the values are copied into the existing object, so other holders of the same
    // pointer see them as well.
    ServiceInstance<TKezBF>()->StoreKezseie(edited);
    *Card = *edited;
    // Listed only once stored: the list and the number check see it.
    if (added)
        AppendBean(CachedList<TKezseie>(clkKezseieCards), Card);
    Saved = true;
    MainServices().ShowToast(kSavedMessage);
}

void TBdoKezFrame::CancelKezseieBtnClick()
{
    if (!Card)
        return;
    // Setting the number emits textChanged; with m_filling set, HasChanges answers false for the
    // change check it triggers.
    m_filling = true;
    FNumber->setText(Card->number.text());
    ShowActivityFlags();
    m_filling = false;
    SetSaveButtonStyle(1);
    Modified = false;
}

void TBdoKezFrame::CollapseHeaderBtnClick()
{
    ShowCollapsed(!m_collapsed);
}

void TBdoKezFrame::FActivityClick()
{
    CheckModified();
}

// ---------------------------------------------------------------- card actions

void TBdoKezFrame::PobiezzBDO1Click()
{
    if (!Card)
        return;
    // The callback holds the frame's plain pointer, so the frame has to exist for as long as the
    // download can call it.
    OpenKezEntryDownload({Card}, [this] { ReloadEntries(); });
}

// The selections are dropped first, because they refer to entries of the lists about to be
// replaced. Each list is read before its grid is filled.
void TBdoKezFrame::ReloadEntries()
{
    SelectCollected(nullptr);
    SelectManaged(nullptr);
    Collected = ServiceInstance<TKezBF>()->ListCollectedEntries(Card);
    FillCollectedGrid();
    Managed = ServiceInstance<TKezBF>()->ListManagedEntries(Card);
    FillManagedGrid();
}

void TBdoKezFrame::PrintKezseieButtonClick()
{
    if (!Card)
        return;
    const QString folder = ChooseBdoDocumentFolder(QStringLiteral("Wybierz katalog"));
    // Cancelled: nothing is printed.
    if (folder.isEmpty())
        return;
    TBdoRestDocumentService documents;
    // A card BDO does not know has no printout there: nothing is asked.
    bool saved = !Card->bdo_id.trimmed().isEmpty();
    // One printout per equipment group; the first failure ends the run.
    for (int group = 1; group <= kGroupCount && saved; ++group) {
        // The token is requested anew for each printout instead of being kept for the whole run.
        const QString token = BdoAuthBFInstance().GetContextToken();
        saved = documents.SaveKezPrintoutPdf(Card->bdo_id, Card->number.text(), group, token);
    }
    MainServices().ShowInfo(saved ? QStringLiteral("Dokumenty zostały zapisane w podanej lokalizacji")
                                  : QStringLiteral("Wystąpił błąd, należy spróbować ponownie"));
}

void TBdoKezFrame::SaveLocalBtnClick()
{
    if (Card)
        MainServices().OpenChildFrame(fnPrintKezseieFrame);
}

void TBdoKezFrame::KezseieBackButtonClick()
{
    // The leave question of a modified card (a new one is) comes first.
    if (IsModified())
        MainServices().SwitchMainPanel(fnBdoKezListFrame);
    else
        MainServices().OpenMainPanel(fnBdoKezListFrame);
}

// ---------------------------------------------------------------- sizes

void TBdoKezFrame::ApplyWideningLevel()
{
    // The clamp keeps the index within the four rows of the table. Each level replaces the columns
    // of the one before: level 1 gives widths to the first two (68 + 77), level 2 only to the
    // third (145), level 3 only to the fourth (145).
    const std::array<int, 4> &widths = kWideningWidths[std::clamp(WideningLevel, 0, 3)];
    // Works only while the four columns have consecutive indexes from bzcCommune, in the same
    // order as the widths in the table.
    for (int i = 0; i < 4; ++i)
        KezseieCollectedListGrid->SetColumnWidth(bzcCommune + i, widths[std::size_t(i)]);
    // Levels 1 to 3 each add 145 pixels of columns, so one wider size serves them: 970 + 145 =
    // 1115.
    const int width = WideningLevel == 0 ? 970 : 1115;
    KezseiePager->setFixedWidth(width);
    HeaderPanel->setFixedWidth(width);
    resize(width + 40 + ExpandGridBtn->width(), height());
}

// The level stays between 0 and 3; at either end the matching button does nothing.
void TBdoKezFrame::ExpandGridBtnClick()
{
    if (WideningLevel < 3) {
        ++WideningLevel;
        ApplyWideningLevel();
    }
}

void TBdoKezFrame::CollapseGridBtnClick()
{
    if (WideningLevel > 0) {
        --WideningLevel;
        ApplyWideningLevel();
    }
}

// The widening level is applied after the base adjustment so that its widths are the ones that
// remain.
void TBdoKezFrame::AdjustWidth()
{
    TBeanEditFrame::AdjustWidth();
    ApplyWideningLevel();
}
