/*
 * Builds and runs the panel on which one ZSEiE card is edited: its number, its four activity boxes
 * and pages for equipment entries, waste entries and statistics. OpenKezseieCard leaves the card
 * in a static slot, and ResetFrame later shows it through ShowCard, so the slot has to be filled
 * before the panel resets. Header edits go through ValidateInput and SaveBean, while entries are
 * edited in other frames that report back through hooks. SelectedEquipment and SelectedWaste carry
 * the current entry between the grids, the buttons and those editors. The page index decides which
 * of the two the Edit and Delete buttons work on.
 */
#include "KezseieUnit.h"

#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansStatistics.h"
#include "BeansTransfers.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KeoGridExport.h"
#include "KezseieBaseElementUnit.h"
#include "KezseieRules.h"
#include "MainServicesUnit.h"
#include "PrintKezseieUnit.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <utility>

namespace {

constexpr int kKezseieRowHeight = 24;
constexpr int kKezseieHeaderHeight = 120;
constexpr int kKezseieWidth = 960;

// A card's number and the numbers of the other cards of the department and period.
bool IsKezseieNumberFree(const QString &number, int cardId)
{
    // The card's own Id is skipped, so saving it again under its present number is not a clash.
    // Both numbers go through DocumentNumberKey, so it is the keys that must differ, not the typed
    // text. The search covers the cached card list, which is why SaveBean appends a new card
    // there.
    for (const TKezseiePtr &card : CachedList<TKezseie>(clkKezseieCards))
        if (card->Id != cardId && DocumentNumberKey(card->number.text()) == DocumentNumberKey(number))
            return false;
    return true;
}

// A new local transfer card of a ZSEiE entry.
TKpoPtr NewKezseieKpo(const TKezseie &card, int kpoType, int origin, const QDateTime &date, bool withCode)
{
    auto kpo = std::make_shared<TKpo>();
    kpo->kpo_type = kpoType;
    kpo->kpo_origin = origin;
    kpo->zseie = true;
    kpo->date = kpo->signature_date = date;
    kpo->period = WorkingContext().CurrentPeriod;
    kpo->department = WorkingContext().CurrentDepartment;
    // Without the code the card's wastecode stays empty here; OpenEntryEditor fills it from the
    // waste entry instead.
    if (withCode)
        kpo->wastecode = card.wastecode;
    return kpo;
}

} // namespace

QDateTime NewKezseieEntryDate(const TKezseie &card)
{
    // The card's own period comes first; the period worked in stands in when the card has none,
    // and with neither the entry starts at the current time.
    const TPeriodPtr &period = card.period ? card.period : WorkingContext().CurrentPeriod;
    return period ? DefaultEntryDate(PeriodSpanOf(*period, WorkingContext().CurrentSemester), false, 0)
                  : QDateTime::currentDateTime();
}

TKezseiePtr &EditedKezseieCard()
{
    // One slot for the whole program, returned by reference so that callers can assign to it. It
    // shares ownership, so the card stays alive until another one is put in its place.
    static TKezseiePtr card;
    return card;
}

void OpenKezseieCard(const TKezseiePtr &card)
{
    // The slot is filled before the panel opens, because ResetFrame takes its card from there.
    EditedKezseieCard() = card;
    MainServices().OpenMainPanel(fnKezseieEditFrame);
}

// One ticked item can stand for several kinds, so their lists are joined: ticked items of {1, 2}
// and {5} give {1, 2, 5}. Nothing ticked gives an empty list.
QList<int> TKezseieKindFilter::Ticked() const
{
    QList<int> kinds;
    for (const auto &[action, itemKinds] : Items)
        if (action->isChecked())
            kinds << itemKinds;
    return kinds;
}

TKezseieEditFrame::TKezseieEditFrame(QWidget *parent) : TBeanEditFrame(parent)
{
    // The build steps below give their widgets MainPanel as parent, so the panel is taken over
    // first.
    TakeOverMainPanel();
    BuildHeader();
    BuildPages();
    // The height is provisional; AdjustHeight works out the real one from the parent's height.
    resize(kKezseieWidth, 700);
}

TKezseieEditFrame::~TKezseieEditFrame() = default;

void TKezseieEditFrame::BuildHeader()
{
    CardPanel = new QFrame(MainPanel);
    SetTag(CardPanel, 4);
    CardPanel->setGeometry(10, 10, kKezseieWidth - 20, kKezseieHeaderHeight - 20);
    auto label = [this](const QString &text, int x, int y) {
        auto *l = new QLabel(text, CardPanel);
        // The label is sized to its text at once, since neighbours such as the information icon
        // are placed by its width.
        SetTag(l, 1);
        l->adjustSize();
        l->move(x, y);
        return l;
    };
    LCaption = label(QStringLiteral("Karta ewidencji ZSEiE"), 14, 6);
    FCaption = label(QString(), 260, 6);
    // The larger bold font widens the captions, so they are sized again before FCaption is placed
    // to the right of LCaption.
    for (QLabel *title : {LCaption, FCaption}) {
        QFont font = title->font();
        font.setBold(true);
        font.setPointSize(font.pointSize() + 3);
        title->setFont(font);
        title->adjustSize();
    }
    FCaption->move(LCaption->x() + LCaption->width() + 16, 6);
    FCaption->resize(150, LCaption->height());
    label(QStringLiteral("Numer karty"), 14, 43);
    FNumber = new QLineEdit(CardPanel);
    FNumber->setObjectName(QStringLiteral("FNumber"));
    FNumber->setGeometry(120, 39, 210, 26);
    // textChanged also fires when code sets the text, unlike the clicked signal of the boxes
    // below. Code that fills the field therefore clears Modified afterwards.
    connect(FNumber, &QLineEdit::textChanged, this, [this] { CheckModified(); });
    label(QStringLiteral("Rodzaj odpadu"), 14, 74);
    KezseieWasteDescription = label(QString(), 120, 74);
    KezseieWasteDescription->setFixedSize(560, 20);
    auto *activity = label(QStringLiteral("Rodzaj działalności"), 350, 43);
    auto *info = new QLabel(CardPanel);
    info->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(20, 20));
    info->setGeometry(activity->x() + activity->width() + 6, 41, 20, 20);
    info->setToolTip(QStringLiteral("Rodzaj prowadzonej działalności może być wyznaczony:\n"
                                    "- na podstawie zaznaczonych rodzajów działalności w decyzjach,\n"
                                    "- na podstawie danych z wprowadzonych decyzji,\n"
                                    "- na podstawie wpisów w karcie ewidencji,\n"
                                    "- ręcznie dla każdej karty ewidencji.\n"
                                    "\n"
                                    "Odpowiednią opcję można wybrać w ustawieniach programu."));
    int left = info->x() + 30;
    // The pairs hold the addresses of the member pointers, so the loop can store each new box in
    // its field. Boxes are 46 wide at a step of 48, which leaves a gap of 2.
    for (auto [box, caption] : {std::pair{&FProduce, "W"}, {&FCollect, "Zb"}, {&FRecycle, "Od"}, {&FDispose, "Un"}}) {
        *box = new QCheckBox(QString::fromUtf8(caption), CardPanel);
        (*box)->setGeometry(left, 40, 46, 22);
        connect(*box, &QCheckBox::clicked, this, [this] { CheckModified(); });
        left += 48;
    }
    KezseieWasteDescription->setFixedWidth(560);
    // The save button comes from the base class. Qt hides a widget when its parent changes, so it
    // has to be shown again.
    SaveBeanBtn->setParent(CardPanel);
    SaveBeanBtn->show();
    CancelKezseieBtn = new QPushButton(QStringLiteral("Anuluj"), CardPanel);
    CancelKezseieBtn->setObjectName(QStringLiteral("CancelKezseieBtn"));
    SetTag(CancelKezseieBtn, 1);
    // The panel is 940 wide, so the cancel button starts at 849 and the save button at 764, 85 to
    // its left: its own 80 and a gap of 5.
    CancelKezseieBtn->setGeometry(CardPanel->width() - 91, 36, 80, 30);
    SaveBeanBtn->setGeometry(CancelKezseieBtn->x() - 85, 36, 80, 30);
    connect(CancelKezseieBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { CancelKezseieBtnClick(); }); });
}

void TKezseieEditFrame::BuildPages()
{
    KezseiePager = new QTabWidget(MainPanel);
    KezseiePager->setObjectName(QStringLiteral("KezseiePager"));
    // Two lines of caption on the first two tabs.
    KezseiePager->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: 36px; }"));
    // The order of the pages is fixed: 0 is equipment, 1 is waste and 2 is statistics. The
    // handlers compare against these indexes, so a page inserted or moved here means changing them
    // too.
    for (const char *caption :
         {"Zbieranie i przetwarzanie\nZSEIE", "Gospodarowanie odpadami\npowstałymi z ZSEiE", "Grupy i rodzaje ZSEiE"})
        KezseiePager->addTab(new QWidget(KezseiePager), QString::fromUtf8(caption));
    BuildGrids();

    // There is one button strip for all pages; PlaceButtonGroup moves it to the page shown.
    EntryButtons = new QFrame(MainPanel);
    auto button = [this](const QString &caption, int width, QWidget *parent, std::function<void()> handler) {
        auto *b = new QPushButton(caption, parent);
        SetTag(b, 1);
        b->resize(width, 30);
        // The handler is captured by copy, because the parameter is gone by the time the button is
        // clicked.
        connect(b, &QPushButton::clicked, this, [this, handler] { RunButtonHandler(handler); });
        return b;
    };
    ReceivedZseieBtn =
        button(QStringLiteral("Przyjęcie ZSEiE"), 120, EntryButtons, [this] { NewEquipmentEntry(kKezReceivedKpo); });
    TransferredZseieBtn =
        button(QStringLiteral("Przekazanie ZSEiE"), 130, EntryButtons, [this] { NewEquipmentEntry(kKezTransferred); });
    ProcessingZseieBtn =
        button(QStringLiteral("Przetwarzanie ZSEiE"), 140, EntryButtons, [this] { NewEquipmentEntry(kKezProcessed); });
    WasteProcessingBtn =
        button(QStringLiteral("Przetwarzanie"), 110, EntryButtons, [this] { NewWasteEntry(kKezRecovery); });
    WasteTransferBtn =
        button(QStringLiteral("Przekazanie"), 110, EntryButtons, [this] { NewWasteEntry(kKezWasteTransferred); });
    EditEntryBtn = button(QStringLiteral("Edytuj"), 80, EntryButtons, [this] { EditEntryBtnClick(); });
    DeleteEntryBtn = button(QStringLiteral("Usuń"), 80, EntryButtons, [this] { DeleteEntryBtnClick(); });
    BuildFilterPanels();
    PrintKezseieButton = button(QStringLiteral("Drukuj..."), 84, MainPanel, [this] { PrintKezseieButtonClick(); });
    ExportKezseieButton = button(QStringLiteral("Eksport..."), 84, MainPanel, [this] { ExportKezseieButtonClick(); });
    KezseieBackButton = button(QStringLiteral("Wróć"), 84, MainPanel, [this] { KezseieBackButtonClick(); });
    // Connected after the pages and buttons exist. Adding the first tab already emits
    // currentChanged, and PlaceButtonGroup would then touch buttons not yet created.
    connect(KezseiePager, &QTabWidget::currentChanged, this, [this](int page) {
        PlaceButtonGroup();
        if (page == 2 && !m_filling)
            RunButtonHandler([this] { FillStatsGrid(); });
    });
}

void TKezseieEditFrame::InitFrame()
{
    TBeanEditFrame::InitFrame();
    SetDirectSave(true);
    KeepOpen = true;
}

// Shows the card waiting in EditedKezseieCard from a clean start: lists read again, first page,
// whole period in the statistics pickers.
void TKezseieEditFrame::ResetFrame()
{
    SLOWDOWN_PROBE("TKezseieEditFrame::ResetFrame");
    TBeanEditFrame::ResetFrame();
    for (int kind : {clkContrahents, clkProducts, clkPlants})
        ReloadCachedList(kind);
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // While this is set, the page handler does not fill the statistics; they are filled below,
    // once the dates and the card are in place.
    m_filling = true;
    if (period) {
        // The allowed range goes before the dates. A QDateEdit keeps its date inside its range, so
        // dates of a new period would not hold against the range of the old one.
        for (QDateEdit *picker : {FStatsFrom, FStatsTo})
            picker->setDateRange(period->date_from, period->date_to);
        FStatsFrom->setDate(period->date_from);
        FStatsTo->setDate(period->date_to);
    }
    KezseiePager->setCurrentIndex(0);
    m_filling = false;
    ShowCard(EditedKezseieCard());
    FillStatsGrid();
    // A card not stored yet counts as modified before anything is typed, so it can be saved as it
    // stands. ShowCard clears the flag, so this must come after it.
    if (Card && Card->Id <= 0) {
        Modified = true;
        SetSaveButtonStyle(2);
    }
    // Called directly because currentChanged is not emitted when the first page was already the
    // current one.
    PlaceButtonGroup();
}

// Puts a card into the header and both entry grids. A null card is allowed and gives an empty
// number, unticked and disabled boxes.
void TKezseieEditFrame::ShowCard(const TKezseiePtr &card)
{
    Card = card;
    CurrentBean = card;
    const bool stored = card && card->Id > 0;
    ShowCardHeading(FNumber, FCaption, KezseieWasteDescription, card ? card->number.text() : QString(), stored,
                    card ? card->wastecode.get() : nullptr, card ? card->period.get() : nullptr);
    const std::pair<QCheckBox *, bool> flags[] = {{FProduce, card && card->produce},
                                                  {FCollect, card && card->collect},
                                                  {FRecycle, card && card->recycle},
                                                  {FDispose, card && card->dispose}};
    for (const auto &[box, value] : flags) {
        box->setChecked(value);
        // The user can tick the boxes in activity mode 3 alone; SaveBean takes their values under
        // the same condition.
        box->setEnabled(card && card->activity_mode == 3);
    }
    // The selected entries belong to the card shown before, so they are dropped before the grids
    // are filled with the new one.
    SelectedEquipment.reset();
    SelectedWaste.reset();
    FillEquipmentGrid();
    FillWasteGrid();
    // Done last, since filling the number field above can run CheckModified through textChanged.
    Modified = false;
    SetSaveButtonStyle(1);
}

// Moves the shared button strip under the grid of the current page and shows the buttons and
// filter panel that belong there. It reads the grid's position and height, so it has to run again
// after either changes.
void TKezseieEditFrame::PlaceButtonGroup()
{
    const int page = KezseiePager->currentIndex();
    QWidget *host = KezseiePager->currentWidget();
    if (!host)
        return;
    EntryButtons->setParent(host);
    const TBeanGrid *grid = page == 1 ? WasteGrid : page == 2 ? StatsGrid : EquipmentGrid;
    // The strip starts 3 pixels below the grid. Its 72 pixels hold the filter panel (0 to 36) and
    // the buttons, which start at 40 and are 30 high.
    EntryButtons->setGeometry(0, grid->y() + grid->height() - 3 + 6, host->width(), 72);
    for (QWidget *w : {static_cast<QWidget *>(ReceivedZseieBtn), static_cast<QWidget *>(TransferredZseieBtn),
                       static_cast<QWidget *>(ProcessingZseieBtn)})
        w->setVisible(page == 0);
    WasteProcessingBtn->setVisible(page == 1);
    WasteTransferBtn->setVisible(page == 1);
    EquipmentFilterPanel->setVisible(page == 0);
    WasteFilterPanel->setVisible(page == 1);
    StatsFilterPanel->setVisible(page == 2);
    const int buttonsTop = 40;
    ReceivedZseieBtn->move(7, buttonsTop);
    TransferredZseieBtn->move(ReceivedZseieBtn->x() + ReceivedZseieBtn->width() + 6, buttonsTop);
    ProcessingZseieBtn->move(TransferredZseieBtn->x() + TransferredZseieBtn->width() + 6, buttonsTop);
    WasteProcessingBtn->move(7, buttonsTop);
    WasteTransferBtn->move(WasteProcessingBtn->x() + WasteProcessingBtn->width() + 6, buttonsTop);
    // Delete and Edit are placed from the right edge inwards, so they keep their distance to it
    // whatever the strip's width.
    DeleteEntryBtn->move(EntryButtons->width() - DeleteEntryBtn->width() - 7, buttonsTop);
    EditEntryBtn->move(DeleteEntryBtn->x() - EditEntryBtn->width() - 6, buttonsTop);
    for (QFrame *panel : {EquipmentFilterPanel, WasteFilterPanel, StatsFilterPanel})
        panel->setGeometry(0, 0, EntryButtons->width(), 36);
    // Needed after setParent above, which hides the strip.
    EntryButtons->show();
}

// Fits the grids to the parent's height in whole rows, from 5 to 20 of them, then places
// everything below them.
void TKezseieEditFrame::AdjustHeight()
{
    TBeanEditFrame::AdjustHeight();
    const int parentHeight = parentWidget() ? parentWidget()->height() : height();
    // The header strips of the grids (two rows and the filter row) come on top of the data rows.
    const int strips = 80 + kKezseieRowHeight + 2;
    const int chrome = kKezseieHeaderHeight + strips + 190;
    // With a parent 800 high, strips is 106 and chrome is 416, so (800 - 120 - 416) / 24 gives 11
    // extra rows. The grid becomes 106 + 16 * 24 + 5 = 495 high and the frame 795. A parent too
    // low for 5 rows gives a negative number, which the clamp turns into 0.
    const int extra = std::clamp((parentHeight - 5 * kKezseieRowHeight - chrome) / kKezseieRowHeight, 0, 15);
    const int gridHeight = strips + (extra + 5) * kKezseieRowHeight + 5;
    const int width = kKezseieWidth - 20;
    // The 130 beyond the grid's height leave room for the tab bar and the 72 pixel button strip.
    KezseiePager->setGeometry(10, kKezseieHeaderHeight, width, gridHeight + 130);
    EquipmentGrid->setGeometry(4, 4, width - 14, gridHeight);
    WasteGrid->setGeometry(4, 4, width - 14, gridHeight);
    StatsGrid->setGeometry(4, 4, width - 14, gridHeight);
    const int buttonsTop = KezseiePager->y() + KezseiePager->height() + 10;
    // The three buttons are laid out from right to left, each placed by the one before it, so the
    // order of these lines matters.
    KezseieBackButton->move(width + 10 - KezseieBackButton->width(), buttonsTop);
    ExportKezseieButton->move(KezseieBackButton->x() - 6 - ExportKezseieButton->width(), buttonsTop);
    PrintKezseieButton->move(ExportKezseieButton->x() - 6 - PrintKezseieButton->width(), buttonsTop);
    resize(width + 20, buttonsTop + 40);
    // Last, because the strip is placed by the grid geometry set above.
    PlaceButtonGroup();
}

// ---------------------------------------------------------------- header

bool TKezseieEditFrame::HasChanges()
{
    if (!Card)
        return false;
    // The typed number is trimmed as it is on saving, so blanks around it are not a change.
    return FNumber->text().trimmed() != Card->number.text() || FProduce->isChecked() != Card->produce ||
           FCollect->isChecked() != Card->collect || FRecycle->isChecked() != Card->recycle ||
           FDispose->isChecked() != Card->dispose;
}

bool TKezseieEditFrame::ValidateInput()
{
    if (!Card)
        return false;
    MarkError(nullptr);
    const QString typed = FNumber->text();
    const QString number = typed.trimmed();
    // Returns false so that a check can mark the field, show its message and end the validation in
    // one statement.
    const auto refuse = [this](const QString &message) {
        MarkError(FNumber);
        MainServices().ShowInfo(message);
        return false;
    };
    // An empty number is given at the save of a new card; blanks are no number.
    if ((number.isEmpty() && Card->Id > 0) || (number.isEmpty() && !typed.isEmpty()))
        return refuse(QStringLiteral("Należy wprowadzić numer karty"));
    // An empty number gets this far on a new card alone and is not compared, because it is
    // assigned during the save.
    if (!number.isEmpty() && !IsKezseieNumberFree(number, Card->Id))
        return refuse(QStringLiteral("Karta z podanym numerem już istnieje"));
    return true;
}

// Writes the header into the card first and stores it afterwards, so a failed save has to put the
// old values back. Expects ValidateInput to have passed; the card is used without a null check.
void TKezseieEditFrame::SaveBean()
{
    // Comes before the field is read below, so that a number given here to a new card reaches
    // Card->number.
    NumberCardOnSave(FNumber, dkKezseie, Card->wastecode);
    // Copies of the stored values, taken before the first one is overwritten, for the catch block.
    const QString number = Card->number.text();
    const bool produce = Card->produce, collect = Card->collect, recycle = Card->recycle, dispose = Card->dispose;
    // At most 30 characters are kept, so a longer number is cut without a message.
    Card->number = FNumber->text().trimmed().left(30);
    if (Card->activity_mode == 3) {
        Card->produce = FProduce->isChecked();
        Card->collect = FCollect->isChecked();
        Card->recycle = FRecycle->isChecked();
        Card->dispose = FDispose->isChecked();
    }
    // Read before the save, because afterwards a new card can no longer be told by its Id.
    const bool added = Card->Id <= 0;
    try {
        DataDao()->SaveKezseie(Card);
    } catch (...) {
        // The card keeps what is stored; the controls keep the input.
        Card->number = number;
        Card->produce = produce;
        Card->collect = collect;
        Card->recycle = recycle;
        Card->dispose = dispose;
        // The save may have set an Id before it failed. Back at 0, the card counts as new on the
        // next attempt.
        if (added)
            Card->Id = 0;
        // Passed on so that the caller learns of the failure; the lines below, which report
        // success, are skipped.
        throw;
    }
    // A new card joins the cached list after it is stored, so a failed save leaves no trace there
    // and the check for a free number can rely on the list.
    if (added)
        AppendBean(CachedList<TKezseie>(clkKezseieCards), Card);
    Saved = true;
    // The field gets the number as stored, which may be trimmed or cut compared with what was
    // typed.
    ShowStoredCardNumber(FNumber, Card->number.text());
    MainServices().ShowToast(kSavedMessage);
}

void TKezseieEditFrame::CancelKezseieBtnClick()
{
    if (!Card)
        return;
    ShowStoredCardNumber(FNumber, Card->number.text());
    if (Card->Id <= 0)
        FNumber->setPlaceholderText(QStringLiteral("{automatyczne}"));
    // setChecked does not emit clicked, so restoring the boxes does not run CheckModified.
    for (const auto &[box, value] : {std::pair{FProduce, Card->produce}, std::pair{FCollect, Card->collect},
                                     std::pair{FRecycle, Card->recycle}, std::pair{FDispose, Card->dispose}})
        box->setChecked(value);
    // After the number is put back, because that change can run CheckModified.
    Modified = false;
    SetSaveButtonStyle(1);
}

void TKezseieEditFrame::KezseieBackButtonClick()
{
    ReturnToCardList(IsModified(), fnKezseieListFrame);
}

void TKezseieEditFrame::PrintKezseieButtonClick()
{
    if (!Card)
        return;
    // The print frame is given the Id rather than the card object, and the Id is set before the
    // frame opens.
    KezseiePrintCardId() = Card->Id;
    MainServices().OpenChildFrame(fnPrintKezseieFrame);
}

// ---------------------------------------------------------------- entries

bool TKezseieEditFrame::CanAddEntry()
{
    // An entry refers to its card, so the card must have an Id from the database first.
    if (Card && Card->Id > 0)
        return true;
    MainServices().ShowInfo(QStringLiteral("Przed dodaniem wpisu w ewidencji należy zapisać kartę ewidencji ZSEiE"));
    return false;
}

// Prepares an entry with the defaults of its kind and opens its editor. The entry is not in the
// card's list yet; EquipmentEntryStored adds it once it is saved, so an abandoned one leaves the
// card as it was.
void TKezseieEditFrame::NewEquipmentEntry(int kind)
{
    if (!CanAddEntry())
        return;
    auto entry = std::make_shared<TKezseieElement>();
    entry->kezseie = Card;
    entry->type = kind;
    entry->date = NewKezseieEntryDate(*Card);
    if (kind == kKezReceivedKpo)
        entry->kpo = NewKezseieKpo(*Card, 1, 9, entry->date, true);
    else if (kind == kKezTransferred)
        entry->kpo = NewKezseieKpo(*Card, 0, 10, entry->date, true);
    else if (kind == kKezProcessed) {
        // Processing has no transfer card. It gets a part number under the next free name, with
        // the date of the entry and the department and period of the card, and one empty line to
        // begin with.
        entry->part_nr = std::make_shared<TPartNr>();
        entry->part_nr->name = NextFreePartNrName();
        entry->part_nr->date = entry->date;
        entry->part_nr->department = Card->department;
        entry->part_nr->period = Card->period;
        auto line = std::make_shared<TZseieElement>();
        entry->zseie_elements.push_back(line);
    }
    // The editor receives its entry through SelectedEquipment, so this is set before opening. The
    // grid's selection is cleared because no row stands for the new entry.
    SelectedEquipment = entry;
    EquipmentGrid->Model->SetSelectedId(-1);
    OpenEntryEditor(KezseieEquipmentEntryFrame(kind), true);
}

void TKezseieEditFrame::NewWasteEntry(int kind)
{
    if (!CanAddEntry())
        return;
    auto entry = std::make_shared<TKezseieManaged>();
    entry->kezseie = Card;
    entry->type = kind;
    // A waste entry keeps the day alone, while its transfer card below gets the full date and
    // time.
    entry->date = NewKezseieEntryDate(*Card).date();
    // The card is made without a waste code: a waste entry has a code of its own, which
    // OpenEntryEditor copies over.
    if (kind == kKezWasteTransferred)
        entry->kpo = NewKezseieKpo(*Card, 0, 11, NewKezseieEntryDate(*Card), false);
    SelectedWaste = entry;
    WasteGrid->Model->SetSelectedId(-1);
    OpenEntryEditor(KezseieWasteEntryFrame(kind), false);
}

void TKezseieEditFrame::SelectEquipmentRow(int row)
{
    TBeanGridModel &model = *EquipmentGrid->Model;
    // Rows count from 1 and shown beans from 0, so row 3 reads bean 2. Anything outside the shown
    // rows leaves the selection as it is.
    if (!Card || row < 1 || row > model.ShownCount())
        return;
    const TBean *bean = model.ShownBean(row - 1);
    // The model gives a plain pointer, so the card's list is searched for the shared pointer to
    // the same object, which keeps the entry alive while it is selected.
    for (const TKezseieElementPtr &entry : Card->collected_entries)
        if (entry.get() == bean)
            SelectedEquipment = entry;
    model.SetSelectedId(bean->Id);
}

void TKezseieEditFrame::SelectWasteRow(int row)
{
    TBeanGridModel &model = *WasteGrid->Model;
    // The same row rule as in the equipment grid: data rows run from 1 to ShownCount.
    if (!Card || row < 1 || row > model.ShownCount())
        return;
    const TBean *bean = model.ShownBean(row - 1);
    for (const TKezseieManagedPtr &entry : Card->managed_entries)
        if (entry.get() == bean)
            SelectedWaste = entry;
    model.SetSelectedId(bean->Id);
}

// Opens the editor for the selected entry, ties it to this panel and shows the entry in it. The
// caller sets SelectedEquipment or SelectedWaste first; the equipment flag says which of them is
// meant.
void TKezseieEditFrame::OpenEntryEditor(int frame, bool equipment)
{
    // The flag is read and cleared in one step, before the early return, so it holds for a single
    // opening.
    const bool replace = std::exchange(m_replaceEditor, false);
    if (frame <= 0)
        return;
    // Only for a waste entry not stored yet, and only while its transfer card has no code; a code
    // already there is kept.
    if (equipment == false && SelectedWaste && SelectedWaste->Id <= 0 && SelectedWaste->kpo &&
        !SelectedWaste->kpo->wastecode)
        SelectedWaste->kpo->wastecode = SelectedWaste->wastecode;
    if (replace)
        MainServices().ReplaceChildFrame(frame);
    else
        MainServices().OpenChildFrame(frame);
    // Read after the opening, when the editor is the top frame.
    TBaseFrame *top = MainServices().TopFrame();
    // The card's hooks go with every opening: an editor opened from elsewhere carries its own.
    if (auto *editor = dynamic_cast<TKezseieBaseElementFrame *>(top)) {
        // The hooks hold a plain pointer to this panel, so they may be called only while it
        // exists.
        editor->Hooks.EquipmentStored = [this](const TKezseieElementPtr &entry, bool added) {
            EquipmentEntryStored(entry, added);
        };
        editor->Hooks.WasteStored = [this](const TKezseieManagedPtr &entry, bool added) {
            WasteEntryStored(entry, added);
        };
        editor->Hooks.WasteListChanged = [this] { ReloadWasteEntries(); };
        // The equipment flag is captured by value, so the keys move the selection in the grid this
        // editor was opened from, whatever page is shown later.
        editor->Hooks.Navigate = [this, equipment](quint16 key) {
            if (equipment)
                NavigateEquipmentEntry(key);
            else
                NavigateWasteEntry(key);
        };
        editor->ShowBean(equipment ? TBeanPtr(SelectedEquipment) : TBeanPtr(SelectedWaste));
    } else if (auto *other = dynamic_cast<TBeanEditFrame *>(top)) {
        // An editor not built yet shows the "not available" panel instead.
        other->ShowBean(equipment ? TBeanPtr(SelectedEquipment) : TBeanPtr(SelectedWaste));
    }
}

void TKezseieEditFrame::EquipmentEntryStored(const TKezseieElementPtr &entry, bool added)
{
    if (!Card || !entry)
        return;
    auto &list = Card->collected_entries;
    // The search is by object, not by Id: an edited entry is found in place, a new one is
    // appended. The iterator is taken again after push_back, which may move the list's storage.
    auto it = std::find(list.begin(), list.end(), entry);
    if (it == list.end()) {
        list.push_back(entry);
        it = list.end() - 1;
    }
    // Storing may have changed the date, so the entry is moved to where that date belongs.
    MoveEntryToItsDate(list, int(it - list.begin()), added, [](const TKezseieElement &e) { return e.date; });
    SelectedEquipment = entry;
    FillEquipmentGrid();
    // The row is selected after the refill, using the Id the entry has once stored.
    EquipmentGrid->Model->SetSelectedId(entry->Id);
}

void TKezseieEditFrame::WasteEntryStored(const TKezseieManagedPtr &entry, bool added)
{
    if (!Card || !entry)
        return;
    auto &list = Card->managed_entries;
    auto it = std::find(list.begin(), list.end(), entry);
    if (it == list.end()) {
        list.push_back(entry);
        it = list.end() - 1;
    }
    // The same steps as for equipment, but on managed_entries, whose entries are ordered by their
    // own date field.
    MoveEntryToItsDate(list, int(it - list.begin()), added, [](const TKezseieManaged &e) { return e.date; });
    SelectedWaste = entry;
    FillWasteGrid();
    WasteGrid->Model->SetSelectedId(entry->Id);
}

// Moves the selection in the equipment grid by the key, then opens the entry now selected in place
// of the current editor. With nothing selected the search starts from Id -1.
void TKezseieEditFrame::NavigateEquipmentEntry(quint16 key)
{
    HandleGridNavigationKey(key, *EquipmentGrid, SelectedEquipment ? SelectedEquipment->Id : -1,
                            [this](int row) { SelectEquipmentRow(row); });
    m_replaceEditor = true;
    // EditEntryBtnClick chooses the list by the page, so the equipment page is brought up first.
    KezseiePager->setCurrentIndex(0);
    RunButtonHandler([this] { EditEntryBtnClick(); });
    // OpenEntryEditor clears the flag itself, but the edit handler can return before reaching it.
    // Left set, the flag would make the next ordinary opening replace a frame.
    m_replaceEditor = false;
}

void TKezseieEditFrame::NavigateWasteEntry(quint16 key)
{
    HandleGridNavigationKey(key, *WasteGrid, SelectedWaste ? SelectedWaste->Id : -1,
                            [this](int row) { SelectWasteRow(row); });
    m_replaceEditor = true;
    // Page 1 makes the edit handler take SelectedWaste.
    KezseiePager->setCurrentIndex(1);
    RunButtonHandler([this] { EditEntryBtnClick(); });
    m_replaceEditor = false;
}

void TKezseieEditFrame::EditEntryBtnClick()
{
    const int page = KezseiePager->currentIndex();
    if (page == 0) {
        if (!SelectedEquipment) {
            MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć element na liście"));
            return;
        }
        // The details are read into the object the grid already holds, so the editor works on the
        // same entry. Its transfer card is read only when it has been stored, that is with an Id
        // above 0.
        DataDao()->LoadKezseieCollected(*SelectedEquipment);
        if (SelectedEquipment->kpo && SelectedEquipment->kpo->Id > 0)
            DataDao()->GetKpo(SelectedEquipment->kpo);
        OpenEntryEditor(KezseieEquipmentEntryFrame(SelectedEquipment->type), true);
    } else if (page == 1) {
        if (!SelectedWaste) {
            MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć element na liście"));
            return;
        }
        DataDao()->LoadKezseieManaged(*SelectedWaste);
        if (SelectedWaste->kpo && SelectedWaste->kpo->Id > 0)
            DataDao()->GetKpo(SelectedWaste->kpo);
        OpenEntryEditor(KezseieWasteEntryFrame(SelectedWaste->type), false);
    }
}

// Reads the activity flags again, because they can depend on the entries, and fills the grid from
// the entries in memory. The list itself is not read from the database here.
void TKezseieEditFrame::ReloadEquipmentGrid()
{
    DataDao()->LoadKezseieActivities(Card, false);
    for (const auto &[box, value] : {std::pair{FProduce, Card->produce}, std::pair{FCollect, Card->collect},
                                     std::pair{FRecycle, Card->recycle}, std::pair{FDispose, Card->dispose}})
        box->setChecked(value);
    SelectedEquipment.reset();
    FillEquipmentGrid();
}

void TKezseieEditFrame::ReloadWasteGrid()
{
    DataDao()->LoadKezseieActivities(Card, false);
    for (const auto &[box, value] : {std::pair{FProduce, Card->produce}, std::pair{FCollect, Card->collect},
                                     std::pair{FRecycle, Card->recycle}, std::pair{FDispose, Card->dispose}})
        box->setChecked(value);
    // The selected entry may be the one just removed from the list, so the selection is dropped
    // before the refill.
    SelectedWaste.reset();
    FillWasteGrid();
}

void TKezseieEditFrame::ReloadWasteEntries()
{
    if (!Card)
        return;
    // Read into a local list first, so an exception during the read leaves the card's present
    // entries untouched.
    TKezseieManagedList managed;
    DataDao()->GetKezseieManagedList(Card, managed);
    // The entries read are linked to this card object before they replace the old list.
    for (const TKezseieManagedPtr &entry : managed)
        entry->kezseie.ListIn(Card);
    Card->managed_entries = std::move(managed);
    ReloadWasteGrid();
}

void TKezseieEditFrame::DeleteEntryBtnClick()
{
    const int page = KezseiePager->currentIndex();
    if (page == 0) {
        if (!SelectedEquipment) {
            MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć element na liście"));
            return;
        }
        // A pointer of its own keeps the entry alive after it leaves the list and
        // ReloadEquipmentGrid resets SelectedEquipment; its type and part number are still needed
        // below.
        const TKezseieElementPtr entry = SelectedEquipment;
        DataDao()->LoadKezseieCollected(*entry);
        QString question;
        switch (entry->type) {
        case kKezReceived:
        case kKezReceivedKpo:
            question = QStringLiteral("Czy na pewno usunąć przyjęcie ZSEiE?");
            break;
        case kKezTransferred:
            question = QStringLiteral("Czy na pewno usunąć przekazanie ZSEiE?");
            break;
        case kKezProcessed:
            question = QStringLiteral("Czy na pewno usunąć przetwarzanie ZSEiE?");
            break;
        default:
            // Equipment moved in from another department is deleted with its move.
            return;
        }
        if (MainServices().AskYesNo(question) != mrYes)
            return;
        // The stored entry is deleted before the one in memory, so if the deletion throws, the
        // list still shows it.
        DeleteKezseieEquipmentEntry(*entry);
        std::erase(Card->collected_entries, entry);
        if (entry->type == kKezProcessed) {
            // Deleting a processing also takes out its results: produced waste, reused equipment
            // and reused parts with the same part number Id. With part number 15, a produced entry
            // of 15 goes, while a recovery entry of 15 or a produced entry of 16 stays.
            std::erase_if(Card->managed_entries, [&entry](const TKezseieManagedPtr &waste) {
                return entry->part_nr && waste->part_nr && waste->part_nr->Id == entry->part_nr->Id &&
                       (waste->type == kKezProduced || waste->type == kKezReusedEquipment ||
                        waste->type == kKezReusedParts);
            });
            // The waste grid is filled again here because the results just removed were listed
            // there.
            ReloadWasteGrid();
        }
        ReloadEquipmentGrid();
        return;
    }
    // The statistics page has no entries, so there is nothing to delete.
    if (page != 1)
        return;
    if (!SelectedWaste) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć element na liście"));
        return;
    }
    // Held separately for the same reason as on the equipment page: ReloadWasteGrid resets
    // SelectedWaste.
    const TKezseieManagedPtr entry = SelectedWaste;
    DataDao()->LoadKezseieManaged(*entry);
    QString question;
    // Recovery, disposal and transfer can be deleted here after a question. Results of processing
    // and waste sent abroad are refused with a message naming the editor where they can be
    // removed; other kinds are left alone silently.
    switch (entry->type) {
    case kKezProduced:
        MainServices().ShowInfo(
            QStringLiteral("Odpady wytworzone w wyniku przetwarzania można usuwać tylko w edycji przetwarzania"));
        return;
    case kKezRecovery:
        question = QStringLiteral("Czy na pewno usunąć odzysk?");
        break;
    case kKezDisposal:
        question = QStringLiteral("Czy na pewno usunąć unieszkodliwienie?");
        break;
    case kKezReusedEquipment:
        MainServices().ShowInfo(QStringLiteral(
            "Sprzęt do ponownego użycia wytworzony w wyniku przetwarzania można usuwać tylko w edycji przetwarzania"));
        return;
    case kKezReusedParts:
        MainServices().ShowInfo(QStringLiteral(
            "Części do ponownego użycia wytworzone w wyniku przetwarzania można usuwać tylko w edycji przetwarzania"));
        return;
    case kKezWasteTransferred:
        question = QStringLiteral("Czy na pewno usunąć przekazanie?");
        break;
    case kKezAbroad:
        MainServices().ShowInfo(
            QStringLiteral("Odpady przekazane za granicę można usuwać tylko w edycji załącznika nr 7."));
        return;
    default:
        return;
    }
    if (MainServices().AskYesNo(question) != mrYes)
        return;
    DeleteKezseieWasteEntry(*entry);
    std::erase(Card->managed_entries, entry);
    ReloadWasteGrid();
}
