/*
 * Drives the on-screen lists of KPO and KPOK cards: their columns with matching filters, the
 * buttons beside the grid, and the export, copy, delete and download actions. The template frame
 * holds the common flow and leaves what differs to hooks such as `ListCards()`, `DeleteInBdo()`
 * and `SaveDocument()`, which the two card kinds fill in further down. `InitColumns()` fixes
 * column positions that the filter classes, hidden columns, balloons and export refer to by
 * number, so these have to change together. `FetchBeans()` fills `Beans`; a tick is the `Selected`
 * flag on a card there, and the bulk actions gather their cards from those flags. Downloads run
 * through a progress panel, which resets the frame when it closes.
 */
#include "BdoCardListUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BaseProgressUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoApiKpoBFUnit.h"
#include "BdoApiKpokBFUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpoPlannedUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoKpokPlannedUnit.h"
#include "BdoListExportUnit.h"
#include "BdoMonthlySheetUnit.h"
#include "BdoPlannedCardUnit.h"
#include "BdoRestDocumentServiceUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "BooleanEditLinkUnit.h"
#include "BusinessServices.h"
#include "CheckListEditLinkUnit.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "DialogCodes.h"
#include "DocumentsFolder.h"
#include "FrameNumbers.h"
#include "NumberFromToEditLinkUnit.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"
#include "SynchronizeCardsWithBdoUnit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <cmath>

namespace {

TBdoKpoBF &ListKpoBF()
{
    return *ServiceInstance<TBdoKpoBF>();
}

TBdoKpokBF &ListKpokBF()
{
    return *ServiceInstance<TBdoKpokBF>();
}

// A date in the year 1900 or earlier counts as no date, just like an invalid one, and gives an
// empty text instead of a meaningless day or hour.
QString DateTimeText(const QDateTime &date, const QString &format)
{
    return date.isValid() && date.date().year() > 1900 ? date.toString(format) : QString();
}

// The planned date stands in until a real transport date is there, by the same "after 1900" rule
// as `DateTimeText()`. The planned date itself is handed on unchecked, so the caller has to cope
// with an empty one.
QDateTime TransportOrPlanned(const TBdoKpoBase &card)
{
    return card.transport_date.isValid() && card.transport_date.date().year() > 1900 ? card.transport_date
                                                                                     : card.planned_date;
}

// Takes a raw pointer so that any bean type can be passed with `get()`; a card without that link
// gives an empty cell.
QString NameOf(const TBean *bean)
{
    return bean ? bean->GetDisplayName() : QString();
}

QString FirmName(const TBdoCompanyPtr &firm)
{
    return firm ? firm->name : QString();
}

// The columns both card kinds share up to "Masa potw." (0 to 11).
template <typename T> TColumnConfigArray LeadingColumns(std::vector<int> &filters)
{
    const auto text = [](const QString &caption, int width, std::function<QString(const T &)> get) {
        return TextColumn<T>(caption, width, [get](const T &card) { return get(card); });
    };
    // The order of the `push_back` calls is the numbering of the columns. `HiddenColumns()`,
    // `BalloonColumns()`, the balloon lists and the export all use these positions as plain
    // numbers, so a column inserted here shifts every one of them.
    TColumnConfigArray columns;
    columns.push_back(RowNumberColumn(QStringLiteral("Lp."), 45));
    TColumnConfig transport =
        DateColumn<T>(QStringLiteral("Data trans."), 82, [](const T &card) { return TransportOrPlanned(card); });
    columns.push_back(transport);
    // Reads the same source as the date column before it, so the hour belongs to the date shown
    // even when that is the planned one.
    columns.push_back(text(QStringLiteral("Godz."), 45, [](const T &card) {
        return DateTimeText(TransportOrPlanned(card), QStringLiteral("hh:mm"));
    }));
    TColumnConfig accepted = DateColumn<T>(QStringLiteral("Data przej."), 82, [](const T &card) {
        return card.accepted_date.isValid() && card.accepted_date.date().year() > 1900 ? card.accepted_date
                                                                                       : QDateTime();
    });
    columns.push_back(accepted);
    // A card not accepted yet shows "-" here, while the transport hour stays blank when it has no
    // date.
    columns.push_back(text(QStringLiteral("Godz."), 45, [](const T &card) {
                          const QString time = DateTimeText(card.accepted_date, QStringLiteral("hh:mm"));
                          return time.isEmpty() ? QStringLiteral("-") : time;
                      }).Hide());
    columns.push_back(text(QStringLiteral("Numer"), 160, [](const T &card) { return QString(card.number); }));
    columns.push_back(
        text(QStringLiteral("Status"), 75, [](const T &card) { return BdoKpoStatusCaption(card.status); }));
    columns.push_back(FlagColumn<T>(QStringLiteral("Korekta"), 55, [](const T &card) { return card.is_revised; }));
    columns.push_back(
        text(QStringLiteral("Kod odpadu"), 85, [](const T &card) { return NameOf(card.wastecode.get()); }));
    columns.push_back(FlagColumn<T>(QStringLiteral("Ex"), 30, [](const T &card) { return card.is_ex; }).Hide());
    columns.push_back(
        NumberColumn<T>(QStringLiteral("Masa dekl."), 80, 4, [](const T &card) { return card.mass; }).Sum());
    columns.push_back(
        NumberColumn<T>(QStringLiteral("Masa potw."), 80, 4, [](const T &card) { return card.corrected_mass; }).Sum());
    // One filter class per column, matched by position: entry 5 (`fcText`) is "Numer", entry 8
    // (`fcCode`) is "Kod odpadu", entries 10 and 11 (`fcMass`) are the two masses. A column added
    // above without its entry here would give each later column its neighbour's filter.
    filters = {fcNone, fcDate, fcText, fcDate, fcText, fcText, fcList, fcYesNo, fcCode, fcYesNo, fcMass, fcMass};
    return columns;
}

// "Przekazujący" and the others: the firm's and the place's names.
template <typename T> void AddPartyColumns(TColumnConfigArray &columns, std::vector<int> &filters)
{
    columns.push_back(TextColumn<T>(QStringLiteral("Przekazujący"), 100,
                                    [](const T &card) { return FirmName(card.sender_bdo_company); }));
    columns.push_back(
        TextColumn<T>(QStringLiteral("Oddział"), 100, [](const T &card) { return NameOf(card.sender_bdo_eup.get()); }));
    columns.push_back(TextColumn<T>(QStringLiteral("Przejmujący"), 100,
                                    [](const T &card) { return FirmName(card.receiver_bdo_company); }));
    columns.push_back(TextColumn<T>(QStringLiteral("Oddział"), 100,
                                    [](const T &card) { return NameOf(card.receiver_bdo_eup.get()); }));
    columns.push_back(TextColumn<T>(QStringLiteral("Transportujący"), 100,
                                    [](const T &card) { return FirmName(card.carrier_bdo_company); }));
    columns.push_back(TextColumn<T>(QStringLiteral("Nr rej."), 80, [](const T &card) { return card.car_number; }));
    // Six classes for the six columns just added, in the same order. Where they land depends on
    // what the caller added before: 12 to 17 for KPO, 14 to 19 for KPOK, which puts two columns of
    // its own first.
    filters.insert(filters.end(), {fcEntity, fcPlace, fcEntity, fcPlace, fcEntity, fcText});
}

// A firm's or a place's hint: its registration number over its name.
QString RegistrationOf(const TBdoRegisteredBean *bean)
{
    return bean ? bean->registration_number : QString();
}

} // namespace

// Tells the user the reason itself when it refuses, so a caller just stops on false. The
// department is checked before the period, and only the first obstacle is reported.
bool BdoDownloadAllowed()
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentDepartment || !context.CurrentDepartment->bdo_synchronized) {
        MainServices().ShowInfo(QStringLiteral("Należy zsynchronizować firmę i oddział z BDO przed pobraniem danych"));
        return false;
    }
    // The year has to be 2020 or later: 2019 is refused, 2020 passes. Having no current period is
    // refused with the same message.
    if (!context.CurrentPeriod || PeriodYear(*context.CurrentPeriod) <= 2019) {
        MainServices().ShowInfo(QStringLiteral("Opcja dostępna od 2020 roku"));
        return false;
    }
    return true;
}

// Returns a reference to one shared function object, so assigning to the result replaces the file
// dialog for both the list export and the monthly export. An empty answer means that the user
// cancelled, and a replacement has to keep to that.
std::function<QString(const QString &)> &BdoListFileChooser()
{
    static std::function<QString(const QString &)> chooser = [](const QString &defaultName) {
        return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Zapisz jako"), InDocumentsFolder(defaultName),
                                            QStringLiteral("Arkusze (*.xlsx)"));
    };
    return chooser;
}

TBdoListTable GridListTable(const TBeanGrid &grid, int leftOut)
{
    const TBeanGridModel &model = *grid.Model;
    TBdoListTable table;
    // Hidden columns are flagged and not dropped, so a cell's position in `Rows` stays equal to
    // its grid column number and the export can address columns by the grid's numbers. The columns
    // from `IdColumn()` on are left out altogether.
    for (int column = 0; column < model.IdColumn(); ++column) {
        table.Captions << model.Columns()[std::size_t(column)].Caption;
        table.Hidden << (column == leftOut || grid.ColumnWidth(column) == 0);
    }
    table.Rows.reserve(std::size_t(model.ShownCount()));
    for (int row = 0; row < model.ShownCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < model.IdColumn(); ++column)
            texts << model.CellText(row, column);
        table.Rows.push_back(texts);
    }
    return table;
}

QString DeleteCardsQuestion(int count)
{
    if (count == 1)
        return QStringLiteral("Czy na pewno usunąć kartę?");
    if (count >= 2 && count <= 4)
        return QStringLiteral("Czy na pewno usunąć %1 karty?").arg(count);
    return QStringLiteral("Czy na pewno usunąć %1 kart?").arg(count);
}

// ================================================================ the common list

template <typename Base> TBdoCardBaseListFrameOf<Base>::TBdoCardBaseListFrameOf()
{
    // The positions given here are only provisional, as `PlaceButtons()` stacks the buttons anew.
    // `this->` is needed on inherited members throughout the template, because `Base` is a
    // template parameter and the compiler does not look into it for plain names.
    const auto button = [this](const QString &caption, int top) {
        auto *b = new QPushButton(caption, this->MainPanel);
        SetTag(b, 1);
        b->setGeometry(0, top, 110, 30);
        return b;
    };
    ExcellExportBtn = button(QStringLiteral("Export"), 60);
    CopyKpoBtn = button(QStringLiteral("Powiel"), 100);
    GetKpoPdfBtn = button(QStringLiteral("Pobierz PDF"), 140);
    GetFilesMenu = new QMenu(GetKpoPdfBtn);
    GetKpoMenu = GetFilesMenu->addAction(QStringLiteral("Wydruk KPO"));
    GetTransportConfirmationMenu = GetFilesMenu->addAction(QStringLiteral("Potwierdzenie transportu"));
    GetTransportConfirmationMenu->setVisible(false);
    GetKpoPdfBtn->setMenu(GetFilesMenu);
    // Sits in the caption panel and starts hidden; `ShowUpdateTime()` reveals it once an update
    // time is known, and `LayoutGrid()` positions it.
    RefreshKpoBtn = new QPushButton(QStringLiteral("⟳"), this->CaptionPanel);
    RefreshKpoBtn->setToolTip(QStringLiteral("Sprawdź KPO w BDO"));
    RefreshKpoBtn->resize(32, 32);
    RefreshKpoBtn->hide();
    QObject::connect(ExcellExportBtn, &QPushButton::clicked, this,
                     [this] { RunButtonHandler([this] { ExcellExportBtnClick(); }); });
    QObject::connect(CopyKpoBtn, &QPushButton::clicked, this,
                     [this] { RunButtonHandler([this] { CopyKpoBtnClick(); }); });
    QObject::connect(RefreshKpoBtn, &QPushButton::clicked, this,
                     [this] { RunButtonHandler([this] { RefreshKpoBtnClick(); }); });
    QObject::connect(GetKpoMenu, &QAction::triggered, this,
                     [this] { RunButtonHandler([this] { GetKpoMenuClick(); }); });
    QObject::connect(GetTransportConfirmationMenu, &QAction::triggered, this,
                     [this] { RunButtonHandler([this] { GetTransportConfirmationMenuClick(); }); });
    // Adding, editing and deleting are the status lists' to offer.
    for (QPushButton *b : {this->AddBeanBtn, this->EditBeanBtn, this->DeleteBeanBtn})
        b->hide();
    this->CaptionPanel->resize(this->CaptionPanel->width(), 40);
    this->SetSelectionColumn(true);
}

template <typename Base> void TBdoCardBaseListFrameOf<Base>::InitFrame()
{
    GetKpoMenu->setText(QStringLiteral("Wydruk ") + KindName());
    QFont font = this->CaptionLabel->font();
    font.setPointSize(12);
    this->CaptionLabel->setFont(font);
    this->CaptionLabel->setAlignment(Qt::AlignCenter);
    Base::InitFrame();
    this->SetRowRange(5, 100);
    // Kept for `OpenEditor()`, which opens nothing when the value is negative.
    this->EditorKind = EditorOfRole(this->Role);
}

template <typename Base>
QPushButton *TBdoCardBaseListFrameOf<Base>::AddOwnButton(const QString &caption, std::function<void()> handler)
{
    // The button gets a size but no position: joining `OwnButtons` is what makes `PlaceButtons()`
    // put it into the stack, after the add, edit and delete buttons and before the export. Own
    // buttons appear in the order in which they were added. The panel owns the button as its Qt
    // parent.
    auto *b = new QPushButton(caption, this->MainPanel);
    SetTag(b, 1);
    b->resize(130, 30);
    QObject::connect(b, &QPushButton::clicked, this, [handler] { RunButtonHandler(handler); });
    OwnButtons << b;
    return b;
}

template <typename Base> void TBdoCardBaseListFrameOf<Base>::OpenEditor(const TBeanPtr &bean, bool replace)
{
    // A role without an editor of the status opens nothing.
    if (this->EditorKind < 0)
        return;
    Base::OpenEditor(bean, replace);
}

template <typename Base> void TBdoCardBaseListFrameOf<Base>::ResetFrame()
{
    // The visibility has to be settled before `PlaceButtons()` below, which skips hidden buttons
    // and closes the gap they would leave.
    CopyKpoBtn->setVisible(this->Role == 0);
    Base::ResetFrame();
    PlaceButtons();
}

template <typename Base> void TBdoCardBaseListFrameOf<Base>::FetchBeans()
{
    this->Beans.clear();
    // The member is set first because `ShowUpdateTime()` reads it. Both run before the cards are
    // read, so the caption is refreshed even when the list turns out empty.
    UpdateTime = FindUpdateTime();
    ShowUpdateTime();
    if (Status > 0) {
        this->Beans = ListCards(Status);
        return;
    }
    // Every status, status 1 first, each in the order it was read.
    for (int status = 1; status <= 7; ++status) {
        std::vector<CardPtr> cards = ListCards(status);
        this->Beans.insert(this->Beans.end(), cards.begin(), cards.end());
    }
}

// Answers `edCustom` where the column needs a special editor, which `BdoListFilterEditLink()` then
// supplies. Dates, masses, codes, firms and places get one only if the frame's option asks for a
// range or a list; otherwise they are typed in, a mass as a number. List and yes/no columns have
// no typed form, and an unlisted class gets no editor.
int BdoListFilterEditorType(const TBeanListFrame &list, int kind)
{
    switch (kind) {
    case fcText:
        return edNormal;
    case fcDate:
        return list.DateFilterAsRange() ? edCustom : edNormal;
    case fcMass:
        return list.MassFilterAsRange() ? edCustom : edFloat;
    case fcCode:
        return list.CodeFilterAsList() ? edCustom : edNormal;
    case fcEntity:
        return list.EntityFilterAsList() ? edCustom : edNormal;
    case fcPlace:
        return list.DepartmentFilterAsList() ? edCustom : edNormal;
    case fcList:
    case fcYesNo:
        return edCustom;
    default:
        return edNone;
    }
}

// The default covers the code, firm, place and list classes, which share the check list. It would
// answer the check list for a plain text column as well, so a caller has to see `edCustom` from
// `BdoListFilterEditorType()` first.
TGridEditLink *BdoListFilterEditLink(int kind)
{
    switch (kind) {
    case fcDate:
        return FilterEditLinks().DateFromTo;
    case fcMass:
        return FilterEditLinks().NumberFromTo;
    case fcYesNo:
        return FilterEditLinks().Boolean;
    default:
        return FilterEditLinks().CheckList;
    }
}

template <typename Base> int TBdoCardBaseListFrameOf<Base>::FilterEditorType(int column)
{
    // A column past the end of `FilterClasses` is treated as having no filter, so columns without
    // a class of their own are not looked up outside the vector.
    return BdoListFilterEditorType(*this,
                                   column < int(FilterClasses.size()) ? FilterClasses[std::size_t(column)] : fcNone);
}

template <typename Base> TGridEditLink *TBdoCardBaseListFrameOf<Base>::FilterEditLink(int column)
{
    // The direct index relies on `FilterEditorType()`: a column beyond the classes answers
    // `edNone` there and is not looked up here.
    return FilterEditorType(column) == edCustom ? BdoListFilterEditLink(FilterClasses[std::size_t(column)]) : nullptr;
}

template <typename Base> void TBdoCardBaseListFrameOf<Base>::ShowUpdateTime()
{
    // Without a recorded update time the quick refresh is not offered, and the caption shows "-"
    // in place of the time.
    if (UpdateTime && UpdateTime->date.isValid()) {
        this->SetCaption(QStringLiteral("Aktualizacja: ") +
                         UpdateTime->date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        RefreshKpoBtn->show();
    } else {
        this->SetCaption(QStringLiteral("Aktualizacja: -"));
        RefreshKpoBtn->hide();
    }
}

template <typename Base> void TBdoCardBaseListFrameOf<Base>::HideRoleColumns()
{
    const QList<int> hidden = HiddenColumns();
    // Starts at 1, so the row number column keeps its width whatever `HiddenColumns()` says, and
    // the selection column is left alone too. A width of 0 is also what `GridListTable()` takes as
    // hidden, so role columns are flagged in the export as well.
    for (int column = 1; column < int(this->Columns.size()); ++column) {
        if (column == this->SelectionColumn)
            continue;
        TColumnConfig &config = this->Columns[std::size_t(column)];
        if (hidden.contains(column))
            config.Width = 0;
    }
}

template <typename Base> void TBdoCardBaseListFrameOf<Base>::PlaceButtons()
{
    Base::PlaceButtons();
    // The buttons shown, one under the other.
    QList<QPushButton *> order{this->AddBeanBtn, this->EditBeanBtn, this->DeleteBeanBtn};
    order << OwnButtons << ExcellExportBtn << CopyKpoBtn << GetKpoPdfBtn;
    int top = 60 + this->TopExtraHeight;
    for (QPushButton *b : order) {
        // `isHidden()` is used because it tells whether the button itself was hidden;
        // `isVisible()` would be false for all of them while the frame is not on screen yet. With
        // no extra height, no own buttons and the first three hidden, export is at 60, copy at 100
        // and PDF at 140; with copy hidden too, PDF moves up to 100.
        if (b->isHidden())
            continue;
        b->setGeometry(this->ButtonsLeft(), top, 130, 30);
        top += 40;
    }
}

template <typename Base> int TBdoCardBaseListFrameOf<Base>::GridWidth()
{
    // Keeps at least 210 pixels of the parent free beside the grid: in a parent 1200 wide the grid
    // gets 990 at most. A frame without a parent uses the natural width.
    const int natural = Base::GridWidth();
    QWidget *parent = this->parentWidget();
    return parent ? std::min(natural, parent->width() - 210) : natural;
}

template <typename Base> void TBdoCardBaseListFrameOf<Base>::LayoutGrid()
{
    Base::LayoutGrid();
    const int half = int(std::lround(this->CaptionPanel->width() / 2.0));
    // Puts the button 150 pixels right of the centre, but no further than 36 pixels from the right
    // edge, so its 32 pixels stay inside the panel. A panel of 800 gives 550; one of 300 would
    // give 300 and is held at 264. The inner `max` keeps the position from going negative on a
    // very narrow panel.
    RefreshKpoBtn->move(std::min(half + 150, std::max(0, this->CaptionPanel->width() - 36)), 4);
}

template <typename Base>
std::vector<typename TBdoCardBaseListFrameOf<Base>::CardPtr> TBdoCardBaseListFrameOf<Base>::TickedCards() const
{
    // Reads the flags on `Beans`, not the rows of the grid, and keeps the list order. The result
    // holds its own shared pointers, so a caller may remove cards from `Beans` while walking
    // through it.
    std::vector<CardPtr> ticked;
    for (const CardPtr &card : this->Beans)
        if (card->Selected)
            ticked.push_back(card);
    return ticked;
}

TBaseProgressFrame *OpenCardsProgress(const QString &header, TBeanList cards)
{
    // The panel is opened by its frame number and then picked up as the top frame. If something
    // else is on top, the answer is null and the caller has to give up, as `DownloadDocuments()`
    // does.
    MainServices().OpenChildFrame(fnBaseProgressFrame);
    auto *progress = dynamic_cast<TBaseProgressFrame *>(MainServices().TopFrame());
    if (!progress)
        return nullptr;
    progress->SetHeaderText(header);
    progress->SetTaskBeans(std::move(cards));
    return progress;
}

template <typename Base>
TBaseProgressFrame *TBdoCardBaseListFrameOf<Base>::OpenProgress(const QString &header,
                                                                const std::vector<CardPtr> &cards)
{
    return OpenCardsProgress(header, TBeanList(cards.begin(), cards.end()));
}

template <typename Base>
bool TBdoCardBaseListFrameOf<Base>::RefusePastDates(const std::vector<CardPtr> &cards, QDateTime Card::*date,
                                                    const QString &message)
{
    // True means refused, and the message has been shown once, for the first card found. `date`
    // selects which of the card's dates is tested. The reference time is the default entry date of
    // the current period, or the clock when there is no period. One day of grace is given: with a
    // reference of 10:00 on the 15th, a card of 09:00 on the 14th is refused and one of 12:00 on
    // the 14th passes.
    const TWorkingContext &context = WorkingContext();
    const QDateTime now =
        context.CurrentPeriod
            ? DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0)
            : QDateTime::currentDateTime();
    const QDateTime limit = now.addDays(-1);
    for (const CardPtr &card : cards)
        if (limit > (*card).*date) {
            MainServices().ShowInfo(message);
            return true;
        }
    return false;
}

template <typename Base> void TBdoCardBaseListFrameOf<Base>::DeleteTickedPlannedCards()
{
    std::vector<CardPtr> ticked = TickedCards();
    if (MainServices().AskYesNo(DeleteCardsQuestion(int(ticked.size()))) != mrYes)
        return;
    // The last card first, as the list shows them.
    std::reverse(ticked.begin(), ticked.end());
    for (const CardPtr &card : ticked) {
        // A card without a BDO id exists only in the program, so it is removed without calling
        // BDO.
        bool gone = card->bdo_id.isEmpty();
        if (!gone) {
            const TBdoResponse response = DeleteInBdo(*card);
            // Only a deletion BDO confirmed, or a card BDO does not know, releases the local copy.
            // On a time-out, a refusal or another failure the card stays in the list, and the loop
            // carries on with the next one.
            switch (response.Status) {
            case bsDone:
            case bsNotFound:
                // Not in BDO (any more): the local copy goes too.
                gone = true;
                break;
            case bsTimeOut:
                MainServices().ShowInfo(
                    QStringLiteral("Przekroczono czas oczekiwania na odpowiedź.<br> Należy ponowić próbę."));
                break;
            case bsForbidden:
                MainServices().ShowInfo(
                    QStringLiteral("Wykonano niedozwoloną akcję. Prawdopodobnie karta zmieniła status w BDO.<br>"
                                   "Należy pobrać KPO z BDO w celu aktualizacji danych."));
                break;
            case bsFailed:
                MainServices().ShowInfo(QStringLiteral("Wystąpił nieznany błąd: ") + response.Message);
                break;
            default:
                break;
            }
        }
        if (gone) {
            // The database copy goes first, then the list entry. `card` comes from the separate
            // `ticked` vector, so it stays alive and the loop is not disturbed when `Beans`
            // shrinks.
            DeleteLocally(*card);
            DeleteFromBeanList(this->Beans, card);
        }
    }
    // The selected card may be among those deleted, so the id, the row and the pointer are all
    // cleared before the grid is filled again. Row 0 means no selection, which `CopyKpoBtnClick()`
    // relies on.
    this->SelectedId = -1;
    this->SelectedRow = 0;
    this->SelectedBean.reset();
    this->FillGrid();
    this->BeanGrid->View->scrollToTop();
}

template <typename Base> void TBdoCardBaseListFrameOf<Base>::ExportMonthBtnClick()
{
    const QString file = BdoListFileChooser()(KindName().toLower() + QStringLiteral("_miesiecznie.xlsx"));
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(file) && MainServices().AskYesNo(QStringLiteral("Plik <sel>") + file +
                                                           QStringLiteral("</sel> już istnieje, nadpisać?")) != mrYes)
        return;
    ExportMonthly(file);
}

template <typename Base> void TBdoCardBaseListFrameOf<Base>::CopyKpoBtnClick()
{
    // Works on the selected row and not on the ticks. Both checks are needed: the id may no longer
    // be in the list, and row 0 means that nothing is selected.
    const CardPtr card = std::static_pointer_cast<Card>(this->ListBeanWithId(this->SelectedId));
    if (!card || this->SelectedRow == 0) {
        MainServices().ShowInfo(this->GetListMessage(0));
        return;
    }
    OpenCopy(card);
}

template <typename Base> void TBdoCardBaseListFrameOf<Base>::ExcellExportBtnClick()
{
    const QString file =
        BdoListFileChooser()(QStringLiteral("lista_") + KindName().toLower() + QStringLiteral(".xlsx"));
    if (file.isEmpty())
        return;
    // What the grid shows, without the selection column.
    ExportBdoListTable(GridListTable(*this->BeanGrid, this->SelectionColumn), KindName(), {1, 3, 10, 11}, file,
                       QStringLiteral("lista_") + KindName().toLower() + QStringLiteral("_bdo.xls"));
}

template <typename Base> void TBdoCardBaseListFrameOf<Base>::RefreshKpoBtnClick()
{
    if (BdoDownloadAllowed())
        RunQuickDownload();
}

template <typename Base> void TBdoCardBaseListFrameOf<Base>::GetKpoMenuClick()
{
    DownloadDocuments(false);
}

template <typename Base> void TBdoCardBaseListFrameOf<Base>::GetTransportConfirmationMenuClick()
{
    DownloadDocuments(true);
}

template <typename Base> void TBdoCardBaseListFrameOf<Base>::DownloadDocuments(bool confirmation)
{
    // The ticks are checked before the folder is asked for, and cancelling the folder dialog ends
    // the action before any progress panel is opened.
    const std::vector<CardPtr> cards = TickedCards();
    if (cards.empty()) {
        MainServices().ShowInfo(NoCardToDownloadMessage(confirmation));
        return;
    }
    const QString folder = ChooseBdoDocumentFolder(QStringLiteral("Wybierz katalog na pliki PDF"));
    if (folder.isEmpty())
        return;
    TBaseProgressFrame *progress = OpenProgress(
        confirmation ? QStringLiteral("Pobierz potwierdzenie transportu") : QStringLiteral("Pobierz KPO"), cards);
    if (!progress)
        return;
    // The task runs once for each card, after this method has set it up. It captures `this` for
    // `SaveDocument()` and `KindName()`, so the frame has to live as long as the panel's run.
    progress->PrepareResultTaskOf<Card>([this, confirmation](const CardPtr &card) {
        TActionResult result;
        TBdoResponse response;
        // A time-out is tried again with a fresh token, five more times at most.
        for (int attempt = 0; attempt < 6; ++attempt) {
            const QString token = BdoAuthBFInstance().GetContextToken();
            TBdoRestDocumentService service;
            response = SaveDocument(service, *card, confirmation, token);
            // Only a time-out is worth another attempt; success and any other failure end the loop
            // at once. After six time-outs the last response is the one reported.
            if (response.Status != bsTimeOut)
                break;
        }
        // The message names the card so that failures can be told apart in a long run: kind "KPO",
        // number "12" and the text "error" give "KPO:12 error".
        result.Success = response.Status == bsDone;
        if (!result.Success)
            result.Message =
                KindName() + QStringLiteral(":") + QString(card->number) + QStringLiteral(" ") + response.Message;
        return result;
    });
    // The frame decides through this hook whether one failed card ends the run or the remaining
    // ones are still tried.
    progress->SetContinueOnError(DownloadsGoOnAfterFailure());
    progress->SetAfterCloseHandler([this] { this->ResetFrame(); });
}

// ================================================================ KPO

void TBdoKpoBaseListFrame::InitColumns()
{
    // `filters` grows in step with `columns`: 12 shared entries, 6 for the parties and 5 added
    // here make 23 for columns 0 to 22. `HideRoleColumns()` has to come last, since it changes the
    // widths of the columns that `SetColumns()` put in place.
    std::vector<int> filters;
    TColumnConfigArray columns = LeadingColumns<TBdoKpo>(filters);
    AddPartyColumns<TBdoKpo>(columns, filters);
    columns.push_back(
        FlagColumn<TBdoKpo>(QStringLiteral("Usługi"), 55, [](const TBdoKpo &c) { return c.service_produced; }));
    columns.push_back(TextColumn<TBdoKpo>(QStringLiteral("Usługi - gmina"), 80, [](const TBdoKpo &c) {
                          return NameOf(c.commune.get());
                      }).Hide());
    columns.push_back(TextColumn<TBdoKpo>(QStringLiteral("Usługi - uwagi"), 100, [](const TBdoKpo &c) {
                          return QString(c.service_comment);
                      }).Hide());
    columns.push_back(TextColumn<TBdoKpo>(QStringLiteral("Dodatkowe dane"), 100, [](const TBdoKpo &c) {
                          return QString(c.additional_info);
                      }).Hide());
    columns.push_back(TextColumn<TBdoKpo>(QStringLiteral("Uwagi - korekta"), 100, [](const TBdoKpo &c) {
                          return QString(c.comment);
                      }).Hide());
    filters.insert(filters.end(), {fcYesNo, fcText, fcText, fcText, fcText});
    FilterClasses = filters;
    SetColumns(std::move(columns));
    HideRoleColumns();
}

QList<int> TBdoKpoBaseListFrame::HiddenColumns()
{
    // Positions from `InitColumns()`: 6 is the status and 22 the correction remarks, hidden for
    // every role. Role 0 also loses the sender's firm and place (12, 13), role 1 the carrier (16)
    // and other roles the receiver's firm and place (14, 15).
    QList<int> hidden{6, 22};
    switch (Role) {
    case 0:
        hidden << 12 << 13;
        break;
    case 1:
        hidden << 16;
        break;
    default:
        hidden << 14 << 15;
        break;
    }
    return hidden;
}

quint32 TBdoKpoBaseListFrame::BalloonColumns()
{
    // One bit per column that has a balloon: 5 is the number, 8 the waste code, and `0x3F` shifted
    // by 12 covers columns 12 to 17, from the sender to the car number.
    return (1u << 5) | (1u << 8) | (0x3Fu << 12);
}

QStringList TBdoKpoBaseListFrame::GetBalloonTitles(const TBean &bean)
{
    const auto &card = static_cast<const TBdoKpo &>(bean);
    // The lists are indexed by column minus one: the waste code in column 8 has its title at 7,
    // and the sender in column 12 at 11. The number and the car number have no title, only a text
    // in `GetBalloonTexts()`.
    QStringList titles(22);
    titles[7] = NameOf(card.wastecode.get());
    titles[11] = RegistrationOf(card.sender_bdo_company.get());
    titles[12] = RegistrationOf(card.sender_bdo_eup.get());
    titles[13] = RegistrationOf(card.receiver_bdo_company.get());
    titles[14] = RegistrationOf(card.receiver_bdo_eup.get());
    titles[15] = RegistrationOf(card.carrier_bdo_company.get());
    return titles;
}

QStringList TBdoKpoBaseListFrame::GetBalloonTexts(const TBean &bean)
{
    const auto &card = static_cast<const TBdoKpo &>(bean);
    // Same indexing as in `GetBalloonTitles()`, so both lists need the same size and shift. Each
    // column flagged in `BalloonColumns()` has its slot filled here; index 16 is the car number of
    // column 17.
    QStringList texts(22);
    texts[4] = card.number;
    texts[7] = card.wastecode ? card.wastecode->DescriptionForPeriod() : QString();
    texts[11] = FirmName(card.sender_bdo_company);
    texts[12] = NameOf(card.sender_bdo_eup.get());
    texts[13] = FirmName(card.receiver_bdo_company);
    texts[14] = NameOf(card.receiver_bdo_eup.get());
    texts[15] = FirmName(card.carrier_bdo_company);
    texts[16] = card.car_number;
    return texts;
}

TBdoKpoUpdateTimePtr TBdoKpoBaseListFrame::FindUpdateTime()
{
    return ListKpoBF().FindKpoUpdateTime(Role);
}

std::vector<TBdoKpoBaseListFrame::CardPtr> TBdoKpoBaseListFrame::ListCards(int status)
{
    SLOWDOWN_PROBE("TBdoKpoBaseListFrame::ListCards");
    return ListKpoBF().ListBdoKpo(Role, status, Month);
}

void TBdoKpoBaseListFrame::RunQuickDownload()
{
    RunQuickKpoDownload(Role, [this] { ResetFrame(); });
}

void TBdoKpoBaseListFrame::OpenCopy(const CardPtr &card)
{
    OpenKpoCopy(card, Role);
}

TBdoResponse TBdoKpoBaseListFrame::SaveDocument(TBdoRestDocumentService &service, const Card &card, bool confirmation,
                                                const QString &token)
{
    return confirmation ? service.SaveKpoConfirmationPdf(card, token) : service.SaveKpoPrintoutPdf(card, token);
}

TBdoResponse TBdoKpoBaseListFrame::DeleteInBdo(const Card &card)
{
    return BdoApiKpoBFInstance().DeleteKpoInBdo(card);
}

void TBdoKpoBaseListFrame::DeleteLocally(const Card &card)
{
    ListKpoBF().DeleteBdoKpo(card);
}

void TBdoKpoBaseListFrame::ExportMonthly(const QString &fileName)
{
    ExportMonthlyKpoSheet(fileName);
}

QString TBdoKpoBaseListFrame::NoCardToDownloadMessage(bool) const
{
    // The flag is ignored: both documents share one message for this kind.
    return QStringLiteral("Należy zaznaczyć KPO do pobrania");
}

// ================================================================ KPOK

void TBdoKpokBaseListFrame::InitColumns()
{
    // The commune and its area take columns 12 and 13, so the party columns start at 14 here and
    // not at 12 as for KPO. Their two filter classes have to be inserted before
    // `AddPartyColumns()` appends its own, or the classes would no longer match the columns. There
    // are 21 columns in all, 0 to 20.
    std::vector<int> filters;
    TColumnConfigArray columns = LeadingColumns<TBdoKpok>(filters);
    columns.push_back(
        TextColumn<TBdoKpok>(QStringLiteral("Gmina"), 100, [](const TBdoKpok &c) { return NameOf(c.commune.get()); }));
    columns.push_back(TextColumn<TBdoKpok>(QStringLiteral("Obszar"), 100, [](const TBdoKpok &c) {
                          return QString(c.commune_area);
                      }).Hide());
    filters.insert(filters.end(), {fcList, fcText});
    AddPartyColumns<TBdoKpok>(columns, filters);
    columns.push_back(TextColumn<TBdoKpok>(QStringLiteral("Dodatkowe dane"), 100, [](const TBdoKpok &c) {
                          return QString(c.additional_info);
                      }).Hide());
    filters.push_back(fcText);
    FilterClasses = filters;
    SetColumns(std::move(columns));
    HideRoleColumns();
}

QList<int> TBdoKpokBaseListFrame::HiddenColumns()
{
    // The numbers follow this kind's own `InitColumns()`, two higher than KPO's for the parties:
    // sender 14 and 15, receiver 16 and 17, carrier 18. With `Mode` 0 and `Role` 0 the result is
    // 6, 10, 14 and 15.
    QList<int> hidden{6};
    // Receive cards have no declared mass.
    if (Mode == 0)
        hidden << 10;
    switch (Role) {
    case 0:
        hidden << 14 << 15;
        break;
    case 1:
        hidden << 18;
        break;
    default:
        hidden << 16 << 17;
        break;
    }
    return hidden;
}

quint32 TBdoKpokBaseListFrame::BalloonColumns()
{
    // `0x1F` shifted by 14 covers columns 14 to 18, from the sender to the carrier. Unlike the KPO
    // list, the car number in column 19 has no balloon.
    return (1u << 5) | (1u << 8) | (0x1Fu << 14);
}

QStringList TBdoKpokBaseListFrame::GetBalloonTitles(const TBean &bean)
{
    const auto &card = static_cast<const TBdoKpok &>(bean);
    // Column minus one again, so the sender in column 14 is at index 13 and the carrier in column
    // 18 at 17. The KPO lists cannot be reused, as the party columns sit two places further on
    // here.
    QStringList titles(20);
    titles[7] = NameOf(card.wastecode.get());
    titles[13] = RegistrationOf(card.sender_bdo_company.get());
    titles[14] = RegistrationOf(card.sender_bdo_eup.get());
    titles[15] = RegistrationOf(card.receiver_bdo_company.get());
    titles[16] = RegistrationOf(card.receiver_bdo_eup.get());
    titles[17] = RegistrationOf(card.carrier_bdo_company.get());
    return titles;
}

QStringList TBdoKpokBaseListFrame::GetBalloonTexts(const TBean &bean)
{
    const auto &card = static_cast<const TBdoKpok &>(bean);
    QStringList texts(20);
    texts[4] = card.number;
    texts[7] = card.wastecode ? card.wastecode->DescriptionForPeriod() : QString();
    texts[13] = FirmName(card.sender_bdo_company);
    texts[14] = NameOf(card.sender_bdo_eup.get());
    texts[15] = FirmName(card.receiver_bdo_company);
    texts[16] = NameOf(card.receiver_bdo_eup.get());
    texts[17] = FirmName(card.carrier_bdo_company);
    return texts;
}

TBdoKpoUpdateTimePtr TBdoKpokBaseListFrame::FindUpdateTime()
{
    return ListKpokBF().FindKpokUpdateTime(Role, Mode);
}

std::vector<TBdoKpokBaseListFrame::CardPtr> TBdoKpokBaseListFrame::ListCards(int status)
{
    // This kind is told apart by `Mode` as well as `Role`, so both go into the query, and likewise
    // into the update time, the quick download and the copy. Leaving one out would mix the cards
    // of different lists.
    return ListKpokBF().ListBdoKpok(Role, Mode, status, Month);
}

void TBdoKpokBaseListFrame::RunQuickDownload()
{
    RunQuickKpokDownload(Role, Mode, [this] { ResetFrame(); });
}

void TBdoKpokBaseListFrame::OpenCopy(const CardPtr &card)
{
    OpenKpokCopy(card, Role, Mode);
}

TBdoResponse TBdoKpokBaseListFrame::SaveDocument(TBdoRestDocumentService &service, const Card &card, bool confirmation,
                                                 const QString &token)
{
    return confirmation ? service.SaveKpokConfirmationPdf(card, token) : service.SaveKpokPrintoutPdf(card, token);
}

TBdoResponse TBdoKpokBaseListFrame::DeleteInBdo(const Card &card)
{
    return BdoApiKpokBFInstance().DeleteKpokInBdo(card);
}

void TBdoKpokBaseListFrame::DeleteLocally(const Card &card)
{
    ListKpokBF().DeleteBdoKpok(card);
}

void TBdoKpokBaseListFrame::ExportMonthly(const QString &fileName)
{
    ExportMonthlyKpokSheet(fileName);
}

QString TBdoKpokBaseListFrame::NoCardToDownloadMessage(bool confirmation) const
{
    return confirmation ? QStringLiteral("Należy zaznaczyć KPOK do pobrania")
                        : QStringLiteral("Należy zaznaczyć KPO do pobrania");
}

// The template's member functions are defined in this source file, so other units can link to them
// only for the bases instantiated here. A list built on another base needs its own line, placed
// after all the definitions above.
template class TBdoCardBaseListFrameOf<TBdoKpoRoleListFrame>;
template class TBdoCardBaseListFrameOf<TBdoKpokRoleModeListFrame>;
