// The KEO card: its header, the save of the card, "Anuluj", the export of
// the entry grid and the frame's sizes.
#include "KeoUnit.h"

#include "BaseKeoElementUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "DocumentsFolder.h"
#include "ExcelExportUnit.h"
#include "FrameNumbers.h"
#include "KeoBFUnit.h"
#include "KeoGridExport.h"
#include "MainServicesUnit.h"
#include "PrintKeoUnit.h"
#include "SlowdownProbe.h"
#include "ThemeUtils.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <tuple>

namespace {

constexpr int kRowHeight = 26;
constexpr int kCardPanelHeight = 112;
// The card panel starts at 10 and is 112 high, so it ends at 122; the grid follows 10 lower.
constexpr int kGridTop = 132;
// The grid's strips around its rows: two header rows, the filter row, the sum row.
constexpr int kGridStrips = 2 * 26 + 27 + 27;

// The template of the card's era: from 2015 the one with produced waste in two columns.
QString ExportTemplateOf(const TPeriod *period)
{
    // Without a period the era counts as 0, which gives keo.xls, as do the eras other than 2 and
    // 3.
    const int era = period ? PeriodEra(*period) : 0;
    return era == 2 || era == 3 ? QStringLiteral("keo_15.xls") : QStringLiteral("keo.xls");
}

} // namespace

// The hand-over point between the card list and the editor: the list sets it before it opens the
// panel, and CardToShow reads it on reset.
TKeoPtr &EditedKeoCard()
{
    static TKeoPtr card;
    return card;
}

// Answers a reference, so the dialog can be replaced by another chooser. An empty name means that
// the user cancelled.
std::function<QString()> &KeoExportFileChooser()
{
    static std::function<QString()> chooser = [] {
        return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Eksport karty ewidencji"),
                                            InDocumentsFolder(QStringLiteral("keo.xlsx")),
                                            QStringLiteral("Arkusze (*.xlsx *.xls)"));
    };
    return chooser;
}

// Replaceable in the same way as the file chooser; both exports of this unit go through it.
TKeoGridExporter &KeoGridExport()
{
    static TKeoGridExporter exporter = &ExportGridsToSpreadsheet;
    return exporter;
}

// Writes three grids as three sheets of one workbook. The value lists are column positions for the
// sheets' numeric columns; the statistics sheet has a fixed list.
void ExportKezseiePages(const TBeanGrid &equipment, QList<int> equipmentValues, const TBeanGrid &waste,
                        QList<int> wasteValues, const TBeanGrid &stats, const QString &templateName)
{
    const QString file = KeoExportFileChooser()();
    if (file.isEmpty())
        return;
    // The sheet parameters keep plain pointers to these adapters, and the adapters refer to the
    // grids, so they have to live until the export call has returned.
    const TKeoGridExport equipmentGrid(equipment);
    const TKeoGridExport wasteGrid(waste);
    const TKeoGridExport statsGrid(stats);
    const auto sheet = [](const TExportGrid &grid, const char *name, QList<int> typed) {
        TExcelExportParameters parameters;
        parameters.Grid = &grid;
        parameters.SheetName = QString::fromUtf8(name);
        parameters.NumericColumns = std::move(typed);
        parameters.FirstRow = 3;
        parameters.FirstColumn = 1;
        parameters.WithHeaderRows = false;
        return parameters;
    };
    KeoGridExport()({sheet(equipmentGrid, "Zbieranie", std::move(equipmentValues)),
                     sheet(wasteGrid, "Gospodarowanie", std::move(wasteValues)),
                     sheet(statsGrid, "Grupy i rodzaje ZSEiE", {0, 3, 4, 5, 6})},
                    file, templateName, false);
}

// The header comes first, then the grid and the entry section. The size set at the end is a
// starting size; AdjustWidth and AdjustHeight work out the real one.
TKeoFrame::TKeoFrame(QWidget *parent) : TBeanEditFrame(parent)
{
    // The editor base lays its fields out in a column; the card places its own.
    TakeOverMainPanel();
    BuildHeader();
    KeoElementListGrid = new TBeanGrid(MainPanel);
    KeoElementListGrid->setObjectName(QStringLiteral("KeoElementListGrid"));
    SetTag(KeoElementListGrid->View, 2);
    BuildGrid();
    BuildEntrySection();
    resize(1080, 700);
}

TKeoFrame::~TKeoFrame() = default;

// A card editor of another kind overrides this to show its own card in the same frame.
TKeoPtr TKeoFrame::CardToShow() const
{
    return EditedKeoCard();
}

// The cached list that a newly stored card is appended to.
int TKeoFrame::CardListKind() const
{
    return clkKeoCards;
}

void TKeoFrame::BuildHeader()
{
    CardPanel = new QFrame(MainPanel);
    SetTag(CardPanel, 4);
    auto label = [](const QString &text, QWidget *parent) {
        auto *l = new QLabel(text, parent);
        SetTag(l, 1);
        l->adjustSize();
        return l;
    };
    LCaption = label(QStringLiteral("Karta ewidencji odpadu"), CardPanel);
    FCaption = label(QString(), CardPanel);
    // These labels get a fixed size, since FCaption is still empty here and its adjusted size
    // would not fit a later waste code.
    for (QLabel *title : {LCaption, FCaption}) {
        QFont font = title->font();
        font.setBold(true);
        font.setPointSize(font.pointSize() + 3);
        title->setFont(font);
        title->resize(300, 30);
    }
    LNumber = label(QStringLiteral("Numer karty"), CardPanel);
    LNumber->move(14, 47);
    FNumber = new QLineEdit(CardPanel);
    FNumber->setObjectName(QStringLiteral("FNumber"));
    FNumber->setMaxLength(30);
    FNumber->setGeometry(120, 43, 210, 26);
    // textChanged also fires when the program sets the text, so the code that shows a stored
    // number blocks the field's signals around it.
    connect(FNumber, &QLineEdit::textChanged, this, [this] { CheckModified(); });
    LWasteDescription = label(QStringLiteral("Nazwa odpadu"), CardPanel);
    LWasteDescription->move(14, 80);
    KeoWasteDescription = label(QString(), CardPanel);
    KeoWasteDescription->setGeometry(120, 76, 270, 26);
    LActivity = label(QStringLiteral("Rodzaj działalności"), CardPanel);
    AdvOfficeImage2 = new QLabel(CardPanel);
    AdvOfficeImage2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(20, 20));
    AdvOfficeImage2->resize(20, 20);
    AdvOfficeImage2->setToolTip(QStringLiteral("Rodzaj prowadzonej działalności może być wyznaczony:\n"
                                               "- na podstawie zaznaczonych rodzajów działalności w decyzjach,\n"
                                               "- na podstawie danych z wprowadzonych decyzji,\n"
                                               "- na podstawie wpisów w karcie ewidencji,\n"
                                               "- ręcznie dla każdej karty ewidencji.\n"
                                               "\n"
                                               "Odpowiednią opcję można wybrać w ustawieniach programu."));
    ActivityGroup = new QFrame(CardPanel);
    ActivityGroup->resize(260, 30);
    // `left` is the box's position and, divided by 50, also the index of its caption: FRecycle at
    // 100 gets caption 2, "Od". Another box needs another caption in the same place of the array.
    int left = 0;
    for (QCheckBox **flag : {&FProduce, &FCollect, &FRecycle, &FDispose, &FCommunity}) {
        static const char *const captions[] = {"W", "Zb", "Od", "Un", "Ok"};
        *flag = new QCheckBox(QString::fromUtf8(captions[left / 50]), ActivityGroup);
        (*flag)->setGeometry(left, 4, 48, 22);
        // clicked, unlike toggled, fires on the user's action and not on setChecked, so
        // ShowActivityFlags can fill the boxes without marking the card as changed.
        connect(*flag, &QCheckBox::clicked, this, [this] { CheckModified(); });
        left += 50;
    }
    // The base's save button is moved into the card panel. Qt hides a widget when its parent
    // changes, hence the show() after it.
    SaveBeanBtn->setParent(CardPanel);
    SaveBeanBtn->show();
    CancelKeoBtn = new QPushButton(QStringLiteral("Anuluj"), CardPanel);
    SetTag(CancelKeoBtn, 1);
    CancelKeoBtn->setFixedSize(80, 30);
    connect(CancelKeoBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { CancelKeoBtnClick(); }); });

    // The same pattern for the three buttons under the grid: a member function run inside
    // RunButtonHandler. Their places come from AdjustWidth (x) and AdjustHeight (y).
    auto bottomButton = [this](const QString &caption, void (TKeoFrame::*handler)()) {
        auto *button = new QPushButton(caption, MainPanel);
        SetTag(button, 1);
        button->setFixedSize(84, 30);
        connect(button, &QPushButton::clicked, this,
                [this, handler] { RunButtonHandler([this, handler] { (this->*handler)(); }); });
        return button;
    };
    PrintKeoButton2 = bottomButton(QStringLiteral("Drukuj..."), &TKeoFrame::PrintKeoButton2Click);
    ExportButton = bottomButton(QStringLiteral("Export..."), &TKeoFrame::ExportButtonClick);
    KeoBackButton = bottomButton(QStringLiteral("Zamknij"), &TKeoFrame::KeoBackButtonClick);
}

// ---------------------------------------------------------------- life cycle

void TKeoFrame::InitFrame()
{
    TBeanEditFrame::InitFrame();
    SetDirectSave(true);
    KeepOpen = true;
    NavigatingEntries = false;
    UpdateButtonCaptions();
}

// Runs for each card shown: it clears what the previous card left, shows the new one and takes
// over the callbacks of the entry editors. ShowCard must come before the new-card test, because it
// sets Modified back to false.
void TKeoFrame::ResetFrame()
{
    SLOWDOWN_PROBE("TKeoFrame::ResetFrame");
    TBeanEditFrame::ResetFrame();
    // The entry editors name products, installations and contractors: read
    // afresh for this card, the long contractor list once an editor opens.
    for (int kind : {clkProducts, clkPlants})
        ReloadCachedList(kind);
    // Only marks the contractors for a new read; OpenKeoEntryEditor does it when an editor opens,
    // so showing a card does not wait for the long list.
    m_contrahentsStale = true;
    SelectedEntry.reset();
    SelectedIndex = -1;
    SelectedRow = 0;
    // Emptied first, so no rows of the previous card stay while the new one is set up.
    KeoElementListGrid->Model->SetBeans({});
    ShowCard(CardToShow());
    // A card with Id 0 is not stored yet, so it counts as modified from the start: leaving it
    // brings up the question even when nothing was typed.
    if (Card && Card->Id == 0) {
        Modified = true;
        SetSaveButtonStyle(2);
    }
    // This card hears of its entry editors now.
    const QPointer<TKeoFrame> frame(this);
    // The registry is shared, and assigning the handlers replaces those of the card frame that
    // used it before. The QPointer turns null when this frame is destroyed, so a late call then
    // does nothing.
    TKeoEntryRegistry &registry = KeoEntryRegistry();
    registry.OnKeoEntryAdded = [frame](const TKeoElementPtr &entry) {
        if (frame)
            frame->EntryAdded(entry);
    };
    registry.OnKeoEntryChanged = [frame](const TKeoElementPtr &entry) {
        if (frame)
            frame->EntryChanged(entry);
    };
    registry.OnKeoEntryRemoved = [frame](const TKeoElementPtr &entry) {
        if (frame)
            frame->EntryRemoved(entry);
    };
    registry.OnKeoEntryNavigate = [frame](quint16 key) {
        if (frame)
            frame->NavigateEntries(key);
    };
    ApplyEraLayout();
}

void TKeoFrame::ApplyFrameTheme()
{
    KeoElementListGrid->Header->update();
}

// Puts a card, or nil, into the whole frame. A nil card gives empty fields, unticked boxes and a
// disabled activity group. Modified is reset at the end, so nothing done while the fields are
// filled is left as an edit.
void TKeoFrame::ShowCard(const TKeoPtr &card)
{
    Card = card;
    CurrentBean = card;
    // The boxes are open to the user in mode 3 alone; SaveBean tests the same mode before it takes
    // their values, so the two have to change together.
    const bool editable = card && card->activity_mode == 3;
    for (QCheckBox *flag : {FProduce, FCollect, FRecycle, FDispose, FCommunity})
        flag->setEnabled(editable);
    // The heading treats Id 0 as not stored: the number field stays empty and shows its
    // placeholder.
    ShowCardHeading(FNumber, FCaption, KeoWasteDescription, card ? card->number.text() : QString(),
                    card && card->Id != 0, card ? card->wastecode.get() : nullptr, card ? card->period.get() : nullptr);
    ShowActivityFlags();
    UpdateEntryButtons();
    FillEntryGrid();
    SelectedEntry.reset();
    SelectedIndex = -1;
    SelectedRow = 0;
    // -1 stands for no selection, matching SelectedIndex.
    KeoElementListGrid->Model->SetSelectedId(-1);
    Modified = false;
    SetSaveButtonStyle(1);
}

// Also used by the cancel button to put the boxes back to the card's values.
void TKeoFrame::ShowActivityFlags()
{
    const TKeo *card = Card.get();
    const std::pair<QCheckBox *, bool> flags[] = {{FProduce, card && card->produce},
                                                  {FCollect, card && card->collect},
                                                  {FRecycle, card && card->recycle},
                                                  {FDispose, card && card->dispose},
                                                  {FCommunity, card && card->community}};
    for (const auto &[box, value] : flags)
        box->setChecked(value);
}

// ---------------------------------------------------------------- save

bool TKeoFrame::HasChanges()
{
    if (!Card)
        return false;
    // Compares the fields with the card itself, so an edit typed and then undone is no change. The
    // number is trimmed as in SaveBean: "12 " equals a stored "12".
    return FNumber->text().trimmed() != Card->number.text() || FProduce->isChecked() != Card->produce ||
           FCollect->isChecked() != Card->collect || FRecycle->isChecked() != Card->recycle ||
           FDispose->isChecked() != Card->dispose || FCommunity->isChecked() != Card->community;
}

// A new card with an empty field passes and is numbered in SaveBean. A field with only blanks is
// refused for any card, and an empty one for a stored card.
bool TKeoFrame::ValidateInput()
{
    if (!Card)
        return false;
    // Takes away the mark of an earlier attempt, so a field corrected since does not stay marked.
    MarkError(nullptr);
    const QString number = FNumber->text().trimmed();
    // Only a new card may leave the number to the numbering; blanks are no number.
    if (number.isEmpty() && (Card->Id != 0 || !FNumber->text().isEmpty())) {
        MarkError(FNumber);
        MainServices().ShowInfo(QStringLiteral("Należy wprowadzić numer karty"));
        return false;
    }
    // The number is compared in its trimmed form, the form SaveBean stores.
    if (!IsKeoNumberFree(number, Card.get())) {
        MarkError(FNumber);
        MainServices().ShowInfo(QStringLiteral("Karta z podanym numerem już istnieje"));
        return false;
    }
    return true;
}

// Expects a card that passed ValidateInput, and uses it without a null check. The order is number,
// copy of the old values, new values, store. If the store throws, the card gets its old values
// back while the fields keep the user's input for another try.
void TKeoFrame::SaveBean()
{
    NumberCardOnSave(FNumber, dkKeo, Card->wastecode);
    // A store that fails leaves the card as it was.
    const QString number = Card->number;
    // Same order as in the std::tie of the catch block; a flag moved in one place has to move in
    // the other.
    const std::array<bool, 5> flags{Card->produce, Card->collect, Card->recycle, Card->dispose, Card->community};
    Card->number = FNumber->text().trimmed();
    if (Card->activity_mode == 3) {
        Card->produce = FProduce->isChecked();
        Card->collect = FCollect->isChecked();
        Card->recycle = FRecycle->isChecked();
        Card->dispose = FDispose->isChecked();
        Card->community = FCommunity->isChecked();
    }
    // Read before the store, while the Id still tells a new card from a stored one.
    const bool added = Card->Id <= 0;
    try {
        // Flags the permits or the entries gave are no input: the stored ones stay.
        ServiceInstance<TKeoBF>()->StoreKeo(Card, Card->activity_mode == 3);
    } catch (...) {
        Card->number = number;
        std::tie(Card->produce, Card->collect, Card->recycle, Card->dispose, Card->community) =
            std::tuple(flags[0], flags[1], flags[2], flags[3], flags[4]);
        // Passed on after the rollback, so the lines below, which list the card and report
        // success, are skipped.
        throw;
    }
    // Listed only once stored: the list, the number check and the chooser see it.
    if (added)
        AppendBean(CachedList<TKeo>(CardListKind()), Card);
    Saved = true;
    // Shows the number as the card holds it after the store, without the blanks the user may have
    // typed around it.
    ShowStoredCardNumber(FNumber, Card->number.text());
    MainServices().ShowToast(kSavedMessage);
}

// Puts the number and the boxes back to the card's values and stays on the card. The entries are
// not touched.
void TKeoFrame::CancelKeoBtnClick()
{
    if (!Card)
        return;
    // Blocked so that putting the number back does not run CheckModified halfway, with the boxes
    // still unrestored.
    FNumber->blockSignals(true);
    FNumber->setText(Card->number.text());
    FNumber->blockSignals(false);
    ShowActivityFlags();
    SetSaveButtonStyle(1);
    Modified = false;
}

// A number typed by the user is kept. If the store fails later, the assigned number stays in the
// field, so the next save finds it filled and does not ask the numbering again.
void NumberCardOnSave(QLineEdit *field, int kind, const TWasteCodePtr &wasteCode)
{
    if (field->text().trimmed().isEmpty()) {
        field->setText(ProposeDocumentNumber(kind, wasteCode, nullptr));
        // Another workstation may have taken the number meanwhile: then the fresh one stands.
        const QString fresh = CommitDocumentNumber(true);
        if (!fresh.isEmpty())
            field->setText(fresh);
    }
    // The field holds a real number from here on, so the "{automatyczne}" hint has no more use.
    field->setPlaceholderText(QString());
}

// Signals are blocked because the field's textChanged would otherwise start a check for changes.
void ShowStoredCardNumber(QLineEdit *field, const QString &number)
{
    field->blockSignals(true);
    field->setText(number);
    field->blockSignals(false);
}

// The stored flag, not the number's text, decides between the number and the placeholder. A nil
// code leaves the caption, the description and the hint empty.
void ShowCardHeading(QLineEdit *number, QLabel *caption, QLabel *description, const QString &storedNumber, bool stored,
                     const TWasteCode *code, const TPeriod *period)
{
    number->blockSignals(true);
    number->setText(stored ? storedNumber : QString());
    number->setPlaceholderText(stored ? QString() : QStringLiteral("{automatyczne}"));
    number->blockSignals(false);
    const QString text = code ? code->DescriptionForPeriod(period) : QString();
    // Cut to the label's present width. The tooltip keeps the whole text, and AdjustWidth cuts it
    // anew from there when the width changes.
    description->setText(description->fontMetrics().elidedText(text, Qt::ElideRight, description->width()));
    description->setToolTip(text);
    caption->setText(code ? code->code.text() : QString());
}

void ReturnToCardList(bool modified, int listFrame)
{
    if (modified)
        MainServices().SwitchMainPanel(listFrame);
    else
        MainServices().OpenMainPanel(listFrame);
}

void TKeoFrame::KeoBackButtonClick()
{
    ReturnToCardList(IsModified(), fnKeoListFrame);
}

void TKeoFrame::PrintKeoButton2Click()
{
    if (!Card)
        return;
    OpenOneKeoCardPrint(Card);
}

void TKeoFrame::ExportButtonClick()
{
    // Asked before the grid is changed, so a cancel leaves it as it was.
    const QString file = KeoExportFileChooser()();
    if (file.isEmpty())
        return;
    TBeanGrid &grid = *KeoElementListGrid;
    // The comments go into the sheet too.
    grid.SetColumnWidth(kecComment, 150);
    // The adapter leaves out columns of width 0, which is why the comment column is given a width
    // first. It reads the widths through its reference to the grid, so the width must stay until
    // the export is over.
    const TKeoGridExport table(grid);
    TExcelExportParameters sheet;
    sheet.Grid = &table;
    sheet.SheetName = QStringLiteral("Keo");
    sheet.NumericColumns = {0, 1, 2, 3, 4, 5, 6, 8, 11, 12};
    sheet.FirstRow = 3;
    sheet.FirstColumn = 1;
    sheet.WithHeaderRows = false;
    try {
        KeoGridExport()({sheet}, file, ExportTemplateOf(Card ? Card->period.get() : nullptr), false);
    } catch (...) {
        // The column is hidden again on failure as well; otherwise it would stay visible in the
        // card's grid.
        grid.SetColumnWidth(kecComment, 0);
        throw;
    }
    grid.SetColumnWidth(kecComment, 0);
}

// ---------------------------------------------------------------- sizes

void TKeoFrame::AdjustWidth()
{
    TBeanEditFrame::AdjustWidth();
    const QWidget *parent = parentWidget();
    // A parent of exactly 1080 still gets the narrow layout of 810; a frame without a parent gets
    // the wide one.
    WideLayout = !parent || parent->width() > 1080;
    const int width = WideLayout ? 1080 : 810;
    const int inner = width - 20;
    resize(width, height());
    CardPanel->setGeometry(10, 10, inner, kCardPanelHeight);
    LCaption->move(WideLayout ? 300 : 160, 6);
    FCaption->move(LCaption->x() + 320, 6);
    LActivity->move(WideLayout ? 400 : 255, 47);
    // The field fills the space up to the activity label: 400 - 10 - 120 = 270 in the wide layout,
    // 255 - 10 - 120 = 125 in the narrow one.
    FNumber->resize(LActivity->x() - 10 - FNumber->x(), FNumber->height());
    AdvOfficeImage2->move(LActivity->x() + 145, 45);
    ActivityGroup->move(LActivity->x() + 170, 40);
    // Placed from the right edge inwards: the save button goes by this one and the description by
    // the save button, so the order of these lines matters. In the wide layout they come to x =
    // 969 and 884, which leaves the description 754.
    CancelKeoBtn->move(inner - 11 - CancelKeoBtn->width(), 74);
    SaveBeanBtn->move(CancelKeoBtn->x() - 85, 74);
    KeoWasteDescription->resize(SaveBeanBtn->x() - 10 - KeoWasteDescription->x(), KeoWasteDescription->height());
    // Cut from the tooltip, which holds the full text; the label's own text may already be
    // shortened and could not grow back.
    if (Card)
        KeoWasteDescription->setText(KeoWasteDescription->fontMetrics().elidedText(
            KeoWasteDescription->toolTip(), Qt::ElideRight, KeoWasteDescription->width()));
    KeoElementListGrid->resize(inner, KeoElementListGrid->height());
    // Width 0 hides these three columns, which the narrow layout has no room for.
    for (int column : {kecContrahent, kecCommune, kecPlant})
        KeoElementListGrid->SetColumnWidth(column, WideLayout ? 90 : 0);
    LayoutFilterPanel();
    EntryButtonsGroup->resize(inner, EntryButtonsGroup->height());
    EditKeoElementBtn->move(inner - 175, EditKeoElementBtn->y());
    DeleteKeoElementBtn->move(EditKeoElementBtn->x() + EditKeoElementBtn->width() + 10, DeleteKeoElementBtn->y());
    // Again from right to left. In the wide layout the buttons start at 990, 900 and 810, each 84
    // wide with a gap of 6.
    KeoBackButton->move(width - 90, KeoBackButton->y());
    ExportButton->move(KeoBackButton->x() - 6 - ExportButton->width(), KeoBackButton->y());
    PrintKeoButton2->move(ExportButton->x() - 6 - PrintKeoButton2->width(), KeoBackButton->y());
}

// Gives the grid as many whole rows as the parent's height allows, with five as the minimum, and
// stacks the panels below it.
void TKeoFrame::AdjustHeight()
{
    TBeanEditFrame::AdjustHeight();
    const int parentHeight = parentWidget() ? parentWidget()->height() : height();
    // Five rows and the 430 around them need 560. A parent of 700 leaves 140, which is five more
    // rows of 26, so the grid shows ten and the frame becomes 690 high. A lower parent gives no
    // extra rows, as the difference is held at 0.
    const int extraRows = std::max(0, parentHeight - (5 * kRowHeight + 430)) / kRowHeight;
    const int rows = extraRows + 5;
    resize(width(), extraRows * kRowHeight + 5 * kRowHeight + 430);
    // For ten rows the height is 106 + 260 + 5 = 371, so the grid ends at 503. The width is kept
    // as AdjustWidth set it.
    KeoElementListGrid->setGeometry(10, kGridTop, KeoElementListGrid->width(), kGridStrips + rows * kRowHeight + 5);
    const int gridBottom = KeoElementListGrid->y() + KeoElementListGrid->height();
    // Each part takes its top from the one above, so the grid must have its new size before this.
    FilterPanel->move(10, gridBottom + 2);
    EntryButtonsGroup->move(10, FilterPanel->y() + FilterPanel->height() - 3);
    const int buttonsTop = EntryButtonsGroup->y() + EntryButtonsGroup->height() + 10;
    for (QPushButton *button : {PrintKeoButton2, ExportButton, KeoBackButton})
        button->move(button->x(), buttonsTop);
}
