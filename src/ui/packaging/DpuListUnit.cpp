/*
 * Lists the stored DPU documents, prints them or saves them as PDF files, and issues new ones for
 * producers and months still due. The issued list and the print list load the clkDpus cache
 * through a common base, and ticks are kept in the Selected flag of the beans. The two lists of
 * documents still due query the DAO for the month in their month bar; one opens the editor for a
 * single row, the other issues the ticked rows in bulk. For the bulk run the list leaves a step in
 * DpuBulkIssueState, and the additional data frame adds the person and date there, closes and runs
 * the step.
 */
#include "DpuListUnit.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "CheckListEditLinkUnit.h"
#include "ComboUtils.h"
#include "ContrahentBFUnit.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "DpuBFUnit.h"
#include "DpuUnit.h"
#include "FrameNumbers.h"
#include "NumberFromToEditLinkUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"
#include "ReportFrameworkUnit.h"
#include "ReportParameterUnit.h"
#include "ServicesDao.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// Gives 0 without a working period: CanAdd then refuses, and the additional data frame leaves the
// picker's upper limit as it was.
int DpuListYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

// The default entry date; in January of the year after the period's year, today.
QDate DpuNewDocumentDate(const QDate &today = QDate::currentDate())
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentPeriod)
        return today;
    const int year = PeriodYear(*context.CurrentPeriod);
    // For a 2023 period, 15 January 2024 is offered as it is; from 1 February 2024 the date comes
    // from DefaultEntryDate for the period and semester.
    if (today.year() == year + 1 && today.month() == 1)
        return today;
    return DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0).date();
}

QString DpuProducerShortName(const TContrahentPtr &contrahent)
{
    return contrahent ? contrahent->short_name.text() : QString();
}

QString DpuProducerLongName(const TContrahentPtr &contrahent)
{
    return contrahent ? contrahent->longname.text() : QString();
}

// The columns of the documents, shared by the list and the print list.
TColumnConfigArray DpuDocumentColumns(int lpWidth)
{
    // The producer has to stay at index 4, counting "Lp." as 0, because the balloon methods of the
    // document lists pass that number.
    TColumnConfig lp = RowNumberColumn(QStringLiteral("Lp."), lpWidth);
    lp.Alignment = Qt::AlignCenter;
    return {lp,
            DateColumn<TDpu>(QStringLiteral("Data"), 80, [](const TDpu &d) { return d.date; })
                .Filter(edCustom, [] { return FilterEditLinks().DateFromTo; }),
            TextColumn<TDpu>(QStringLiteral("Miesiąc"), 80, [](const TDpu &d) { return MonthNameOfNumber(d.month); })
                .Order(&MonthNameOrder)
                .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
            TextColumn<TDpu>(QStringLiteral("Numer"), 80, [](const TDpu &d) { return d.dpu_number.text(); })
                .Order(&CardNumberOrder),
            TextColumn<TDpu>(QStringLiteral("Wytwórca"), 139,
                             [](const TDpu &d) { return DpuProducerShortName(d.producer); })};
}

QStringList DpuProducerBalloon(const TContrahentPtr &producer, int column, bool title)
{
    // Starts with as many empty strings as there are columns before the producer: for column 4,
    // indexes 0-3 are empty and the name lands at 4.
    QStringList texts(column);
    texts << (title ? DpuProducerShortName(producer) : DpuProducerLongName(producer));
    return texts;
}

// January comes first, so a name's index plus 1 is its month number; the month bar depends on this
// order.
QStringList DpuMonthNames()
{
    QStringList names;
    for (int month = 1; month <= 12; ++month)
        names << MonthNameOfNumber(month);
    return names;
}

// The button belongs to the list's MainPanel and copies the size of EditBeanBtn, which must exist
// by then. The connection uses the list as its context, so it ends when the list is destroyed.
QPushButton *NewDpuListButton(TBeanListFrame &list, const QString &caption, std::function<void()> handler)
{
    auto *button = new QPushButton(caption, list.MainPanel);
    SetTag(button, 1);
    button->resize(list.EditBeanBtn->width(), list.EditBeanBtn->height());
    QObject::connect(button, &QPushButton::clicked, &list, [handler] { RunButtonHandler(handler); });
    return button;
}

} // namespace

// ================================================================ documents issued (13)

TDpuListFrame::TDpuListFrame()
{
    SetEditorPanel(fnDpuFrame);
    Delete = [this](TDpu &document) {
        // The stored document is deleted first, so if that throws the row stays in the list. The
        // row taken out is SelectedBean, which therefore has to be the document passed in.
        DpuBF().DeleteDpu(document.Id);
        RemoveListBean(SelectedBean);
    };
    PrintAllBtn = NewDpuListButton(*this, QStringLiteral("Drukuj wszystkie"),
                                   [] { MainServices().OpenChildFrame(fnDpuPDFExportFrame); });
    PrintAllBtn->setObjectName(QStringLiteral("PrintAllBtn"));
}

void TDpuListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista DPU"));
    SetColumns(DpuDocumentColumns(38));
}

void TDpuDocumentListFrame::FetchBeans()
{
    // The cache is reloaded before it is read; the other way round the list would show the
    // documents of the previous load.
    ReloadCachedList(clkDpus);
    Beans = CachedList<TDpu>(clkDpus);
}

void TDpuListFrame::PlaceButtons()
{
    TDpuDocumentListFrame::PlaceButtons();
    // Null until the constructor has made the button. It sits 60 pixels below the top of the
    // delete button and is at least 130 wide.
    if (PrintAllBtn)
        PrintAllBtn->setGeometry(ButtonsLeft(), DeleteBeanBtn->y() + 60, std::max(DeleteBeanBtn->width(), 130),
                                 DeleteBeanBtn->height());
}

bool TDpuListFrame::CanAdd()
{
    // The year is 0 without a working period, so adding is refused then too.
    if (DpuListYear() <= 2013) {
        MainServices().ShowInfo(
            QStringLiteral("Potwierdzenie unieszkodliwiania odpadów zakaźnych można wystawiać od 2014 roku"));
        return false;
    }
    return true;
}

void TDpuListFrame::BeforeAdd()
{
    auto document = std::make_shared<TDpu>();
    document->date = DpuNewDocumentDate();
    // The month follows the proposed date, so 31 May gives 5 and the two agree when the document
    // is created.
    document->month = document->date.month();
    SelectedBean = document;
}

QString TDpuListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć dokument na liście");
    case 1:
        // With nothing selected the number between the tags is empty.
        return QStringLiteral("Czy na pewno usunąć DPU <sel>") +
               (Selected() ? Selected()->dpu_number.text() : QString()) + QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Dokument został usunięty");
    }
}

QStringList TDpuDocumentListFrame::GetBalloonTitles(const TBean &bean)
{
    return DpuProducerBalloon(static_cast<const TDpu &>(bean).producer, 4, true);
}

QStringList TDpuDocumentListFrame::GetBalloonTexts(const TBean &bean)
{
    return DpuProducerBalloon(static_cast<const TDpu &>(bean).producer, 4, false);
}

// ================================================================ print and PDF list (97)

TDpuPDFExportFrame::TDpuPDFExportFrame()
{
    SetSelectionColumn(true);
    PrintBtn = NewDpuListButton(*this, QStringLiteral("Drukuj..."), [this] { PrintBtnClick(); });
    PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
    SavePdfBtn = NewDpuListButton(*this, QStringLiteral("Zapisz jako pliki PDF"), [this] { SavePdfBtnClick(); });
    SavePdfBtn->setObjectName(QStringLiteral("SavePdfBtn"));
    CloseBtn = NewDpuListButton(*this, QStringLiteral("Zamknij"), [] { MainServices().CloseChildFrame(); });
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    // SavePdfBtnClick asks for the folder through this function, so the dialog can be replaced
    // without touching the saving. QFileDialog returns a null string when the user cancels.
    ChooseFolder = [](QWidget *parent, const QString &start) {
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("Wybierz folder do zapisu"), start);
    };
}

void TDpuPDFExportFrame::InitFrame()
{
    // The standard buttons are hidden after the inherited setup, as this list just prints and
    // saves documents.
    TDpuDocumentListFrame::InitFrame();
    AddBeanBtn->hide();
    EditBeanBtn->hide();
    DeleteBeanBtn->hide();
}

void TDpuPDFExportFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista DPU w oddziale"));
    SetColumns(DpuDocumentColumns(30));
}

void TDpuPDFExportFrame::ResetFrame()
{
    // The ticks are cleared after the inherited reset, on the beans the list then holds. The flags
    // are set directly on the beans, so the selection column has to be refreshed afterwards.
    TDpuDocumentListFrame::ResetFrame();
    for (const TDpuPtr &document : Beans)
        document->Selected = false;
    ClearSelectAll();
    BeanGrid->Model->RefreshColumn(SelectionColumn);
}

void TDpuPDFExportFrame::PlaceButtons()
{
    TDpuDocumentListFrame::PlaceButtons();
    // The constructor makes CloseBtn last, so once it is set PrintBtn and SavePdfBtn exist as
    // well.
    if (!CloseBtn)
        return;
    const int left = ButtonsLeft();
    const int width = std::max(SavePdfBtn->sizeHint().width(), 150);
    PrintBtn->setGeometry(left, 60, width, PrintBtn->height());
    SavePdfBtn->setGeometry(left, 100, width, SavePdfBtn->height());
    // Aligns the bottom of the button with that of the grid: a grid at y 40 with height 500 and a
    // button 30 high give y 510.
    CloseBtn->setGeometry(left, BeanGrid->y() + BeanGrid->height() - CloseBtn->height(), width, CloseBtn->height());
}

// Keeps the list's order and shares the documents with Beans, so a change to Selected through the
// result also changes the tick in the list.
TDpuList TDpuPDFExportFrame::TickedDocuments() const
{
    TDpuList ticked;
    for (const TDpuPtr &document : Beans)
        if (document->Selected)
            ticked.push_back(document);
    return ticked;
}

void TDpuPDFExportFrame::PrintBtnClick()
{
    const TDpuList ticked = TickedDocuments();
    if (ticked.empty()) {
        MainServices().ShowInfo(QStringLiteral("Nie wybrano żadnych kart"));
        return;
    }
    // The ticked list serves just the empty test. The report gets all listed documents, and the
    // choice travels in their Selected flags.
    RunDpuReportFrom(PrintBtn, TDpuList(Beans.begin(), Beans.end()));
}

void TDpuPDFExportFrame::SavePdfBtnClick()
{
    const TDpuList ticked = TickedDocuments();
    if (ticked.empty()) {
        MainServices().ShowInfo(QStringLiteral("Nie wybrano żadnych kart"));
        return;
    }
    // The folder used last, while the program runs.
    static QString lastFolder;
    const QString folder = ChooseFolder ? ChooseFolder(this, lastFolder) : QString();
    // A null string means the dialog was cancelled, which ends quietly; a blank but non-null path
    // gets a message instead.
    if (folder.isNull())
        return;
    if (folder.trimmed().isEmpty()) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać folder do zapisu"));
        return;
    }
    // Stored before the saving starts, so the next dialog opens here even if a report fails.
    lastFolder = folder;
    for (const TDpuPtr &document : ticked) {
        // One document at a time: only the one being saved is selected.
        for (const TDpuPtr &other : ticked)
            other->Selected = other == document;
        try {
            RunDpuReportFrom(SavePdfBtn, {document}, DpuPdfFileName(folder, document->dpu_number.text()));
        } catch (...) {
            // The loop has left one document selected. The ticks are put back before the error
            // goes on, so the user can try again with the same choice; documents after the failed
            // one are not processed.
            for (const TDpuPtr &other : ticked)
                other->Selected = true;
            throw;
        }
    }
    // After the loop just the last document is still selected, so the user's ticks are restored
    // here too.
    for (const TDpuPtr &document : ticked)
        document->Selected = true;
    const int count = int(ticked.size());
    MainServices().ShowInfo(QStringLiteral("Zapisano ") + QString::number(count) + QStringLiteral(" ") +
                            DpuCardsNoun(count) + QStringLiteral(" w folderze ") + folder);
}

// ================================================================ pager (353)

TDpuListMenuFrame::TDpuListMenuFrame()
{
    // The last two pages share a caption and differ by their panel: one handles single rows, the
    // other the bulk issue.
    AddMenuPage(QStringLiteral("Wystawione"), fnDpuListFrame);
    AddMenuPage(QStringLiteral("Do wystawienia"), fnDpuToBeSetListFrame);
    AddMenuPage(QStringLiteral("Do wystawienia"), fnDpuToBeSetSzpitalListFrame);
}

void TDpuListMenuFrame::ResetFrame()
{
    TPageMenuFrame::ResetFrame();
    // A reset need not change the current page, so the page showing is reset explicitly.
    MenuPagerChange(MenuPager->currentIndex());
}

void TDpuListMenuFrame::MenuPagerChange(int index)
{
    if (TBaseFrame *frame = PageFrame(index))
        frame->ResetFrame();
}

// ================================================================ month bar

void TDpuMonthBar::Build(QWidget *parent, std::function<void()> search)
{
    FMonth = new QComboBox(parent);
    FMonth->setObjectName(QStringLiteral("FMonth"));
    FMonth->addItems(DpuMonthNames());
    FMonth->resize(150, 26);
    SearchBtn = new QPushButton(QStringLiteral("Szukaj"), parent);
    SearchBtn->setObjectName(QStringLiteral("SearchBtn"));
    SearchBtn->resize(90, 28);
    // The button is the context of its own connection, and the search function is copied into it,
    // so the caller's function object need not outlive Build.
    QObject::connect(SearchBtn, &QPushButton::clicked, SearchBtn, [search] { RunButtonHandler(search); });
}

void TDpuMonthBar::Place(int left, int top)
{
    FMonth->move(left, top);
    // The button is 28 high and the combo 26, so moving it up by 1 centres them on each other.
    // With left 20 the button starts at 20 + 150 + 10 = 180.
    SearchBtn->move(left + FMonth->width() + 10, top - 1);
}

void TDpuMonthBar::SelectDefaultMonth()
{
    // Months run from 1 and combo indexes from 0, so May selects index 4.
    FMonth->setCurrentIndex(DpuNewDocumentDate().month() - 1);
}

int TDpuMonthBar::Month() const
{
    // Gives 0 when the combo has no current entry, as its index is then -1.
    return FMonth->currentIndex() + 1;
}

// ================================================================ still to be issued (354)

TDpuToBeSetListFrame::TDpuToBeSetListFrame()
{
    SetEditorPanel(fnDpuFrame);
    // Place, Month and SelectDefaultMonth use the bar's widgets without a null test, so the bar is
    // built in the constructor, ahead of resets and layout.
    MonthBar.Build(MainPanel, [this] { Search(); });
}

void TDpuToBeSetListFrame::InitFrame()
{
    TBeanListFrameOf<TDpuToBeSet>::InitFrame();
    EditBeanBtn->hide();
    DeleteBeanBtn->hide();
}

void TDpuToBeSetListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Dokumenty do wystawienia"));
    // Makes room above the grid for the month bar, which PlaceButtons puts 42 pixels above the
    // grid's top edge.
    SetTopExtraHeight(50);
    TColumnConfig lp = RowNumberColumn(QStringLiteral("Lp."), 29);
    lp.Alignment = Qt::AlignCenter;
    // Producer and collector are columns 1 and 6, counting "Lp." as 0; the balloon methods fill
    // those two indexes and must follow a change of order.
    SetColumns(
        {lp,
         Text(QStringLiteral("Wytwórca"), 100, [](const TDpuToBeSet &r) { return DpuProducerShortName(r.producer); }),
         Text(QStringLiteral("Województwo"), 135,
              [](const TDpuToBeSet &r) { return r.voivodship ? r.voivodship->name.text() : QString(); })
             .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
         Text(QStringLiteral("Miesiąc"), 90, [](const TDpuToBeSet &r) { return MonthNameOfNumber(r.month); })
             .Order(&MonthNameOrder)
             .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
         Number(QStringLiteral("Liczba KPO"), 80, 0, [](const TDpuToBeSet &r) { return double(r.kpo_count); }),
         Number(QStringLiteral("Masa [Mg]"), 90, 4, [](const TDpuToBeSet &r) { return r.mass; })
             .Filter(edCustom, [] { return FilterEditLinks().NumberFromTo; }),
         Text(QStringLiteral("Zbierający"), 100,
              [](const TDpuToBeSet &r) { return DpuProducerShortName(r.collector); })});
}

void TDpuToBeSetListFrame::ResetFrame()
{
    // FetchBeans reads the month from the bar, so the default has to be selected before the
    // inherited reset.
    MonthBar.SelectDefaultMonth();
    TBeanListFrameOf<TDpuToBeSet>::ResetFrame();
}

void TDpuToBeSetListFrame::FetchBeans()
{
    ConnectedDao().GetDpuToBeSetList(MonthBar.Month(), Beans);
}

void TDpuToBeSetListFrame::PlaceButtons()
{
    TBeanListFrameOf<TDpuToBeSet>::PlaceButtons();
    MonthBar.Place(BeanGrid->x(), BeanGrid->y() - 42);
}

void TDpuToBeSetListFrame::Search()
{
    // The selection and the grid are cleared first, because FetchBeans replaces the rows they
    // refer to. The month is read from the bar during the fetch, so a new choice there takes
    // effect with this call.
    SelectedId = -1;
    SelectedRow = 0;
    SelectedBean = nullptr;
    ClearGrid();
    BeforeLoad();
    FetchBeans();
    FillGrid();
}

void TDpuToBeSetListFrame::AddBeanBtnClick()
{
    // Search leaves -1 and 0 here, so after a new search a row must be selected again before a
    // document can be made.
    const TDpuToBeSetPtr row = SelectedId > 0 && SelectedRow != 0
                                   ? std::static_pointer_cast<TDpuToBeSet>(ListBeanWithId(SelectedId))
                                   : nullptr;
    if (!row) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć pozycję na liście"));
        return;
    }
    // The producer is loaded through the business service before the document takes over the same
    // object. A row without a producer skips this and gives a document without one.
    if (row->producer)
        ServiceInstance<TContrahentBF>()->LoadContrahent(row->producer);
    auto document = std::make_shared<TDpu>();
    document->date = DpuNewDocumentDate();
    // The month is the row's, not that of the date: a March row issued with an April date keeps
    // month 3.
    document->month = row->month;
    document->producer = row->producer;
    document->voivodship = row->voivodship;
    document->collector = row->collector;
    // The new document replaces the row as the selected bean, so the row's mark is removed from
    // the grid while SelectedId and SelectedRow still point to it.
    UnmarkGridRow(*BeanGrid, SelectedId, SelectedRow);
    SelectedBean = document;
    OpenEditor(document, false);
}

QStringList TDpuToBeSetListFrame::GetBalloonTitles(const TBean &bean)
{
    const auto &row = static_cast<const TDpuToBeSet &>(bean);
    // One entry for each of the seven columns, 0-6; those other than 1 and 6 stay empty.
    QStringList titles(7);
    titles[1] = row.producer ? row.producer->GetDisplayName() : QString();
    titles[6] = row.collector ? row.collector->GetDisplayName() : QString();
    return titles;
}

QStringList TDpuToBeSetListFrame::GetBalloonTexts(const TBean &bean)
{
    const auto &row = static_cast<const TDpuToBeSet &>(bean);
    QStringList texts(7);
    texts[1] = row.producer ? row.producer->GetDescription() : QString();
    texts[6] = row.collector ? row.collector->GetDescription() : QString();
    return texts;
}

// ================================================================ hospital variant (355)

TDpuBulkIssueState &DpuBulkIssueState()
{
    // One object for the whole run of the program, shared by the bulk list and the additional data
    // frame. The person chosen stays in it and is proposed again for the next bulk issue.
    static TDpuBulkIssueState state;
    return state;
}

TDpuToBeSetSzpitalListFrame::TDpuToBeSetSzpitalListFrame()
{
    SetSelectionColumn(true);
    MonthBar.Build(MainPanel, [this] { Search(); });
    CreateDpuBtn = NewDpuListButton(*this, QStringLiteral("Wystaw dla zaznaczonych"), [this] { CreateDpuBtnClick(); });
    CreateDpuBtn->setObjectName(QStringLiteral("CreateDpuBtn"));
}

void TDpuToBeSetSzpitalListFrame::InitFrame()
{
    TBeanListFrameOf<TDpuToBeSetccSzpital>::InitFrame();
    AddBeanBtn->hide();
    EditBeanBtn->hide();
    DeleteBeanBtn->hide();
}

void TDpuToBeSetSzpitalListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Dokumenty do wystawienia"));
    SetTopExtraHeight(50);
    TColumnConfig lp = RowNumberColumn(QStringLiteral("Lp."), 29);
    lp.Alignment = Qt::AlignCenter;
    SetColumns(
        {lp,
         Text(QStringLiteral("Wytwórca"), 100,
              [](const TDpuToBeSetccSzpital &r) { return DpuProducerShortName(r.producer); }),
         Text(QStringLiteral("Województwo"), 135,
              [](const TDpuToBeSetccSzpital &r) { return r.voivodship ? r.voivodship->name.text() : QString(); })
             .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
         Text(QStringLiteral("Miesiąc"), 90, [](const TDpuToBeSetccSzpital &r) { return MonthNameOfNumber(r.month); })
             .Order(&MonthNameOrder)
             .Filter(edCustom, [] { return FilterEditLinks().CheckList; })});
}

void TDpuToBeSetSzpitalListFrame::ResetFrame()
{
    ClearSelectAll();
    // As in the single-row list, the month must be set before the inherited reset, since
    // FetchBeans takes it from the bar.
    MonthBar.SelectDefaultMonth();
    TBeanListFrameOf<TDpuToBeSetccSzpital>::ResetFrame();
}

void TDpuToBeSetSzpitalListFrame::FetchBeans()
{
    ConnectedDao().GetDpuToBeSetSzpitalList(MonthBar.Month(), Beans);
}

void TDpuToBeSetSzpitalListFrame::PlaceButtons()
{
    TBeanListFrameOf<TDpuToBeSetccSzpital>::PlaceButtons();
    MonthBar.Place(BeanGrid->x(), BeanGrid->y() - 42);
    if (CreateDpuBtn)
        CreateDpuBtn->setGeometry(ButtonsLeft(), 60, std::max(CreateDpuBtn->sizeHint().width(), 150),
                                  CreateDpuBtn->height());
}

void TDpuToBeSetSzpitalListFrame::Search()
{
    SelectedId = -1;
    SelectedRow = 0;
    SelectedBean = nullptr;
    ClearGrid();
    BeforeLoad();
    // The ticks belong to the rows about to be replaced, so the select-all state is cleared before
    // the new rows arrive.
    ClearSelectAll();
    FetchBeans();
    FillGrid();
}

void TDpuToBeSetSzpitalListFrame::CreateDpuBtnClick()
{
    const bool any = std::any_of(Beans.begin(), Beans.end(), [](const auto &row) { return row->Selected; });
    if (!any) {
        MainServices().ShowInfo(QStringLiteral("Nie wybrano żadnych kart"));
        return;
    }
    // The step holds a pointer to this list, so the list must still exist when the additional data
    // frame runs it. Cancelling that frame leaves the step stored but not run; the next click here
    // replaces it.
    DpuBulkIssueState().Step = [this] { CreateAndSaveDpus(); };
    MainServices().OpenChildFrame(fnDpuToBeSetSzpitalAdditionalDataFrame);
}

void TDpuToBeSetSzpitalListFrame::CreateAndSaveDpus()
{
    // The ticked rows are copied because the callback below removes rows from Beans during the
    // run, which would upset a loop over Beans itself. The shared pointers keep the removed rows
    // alive until the end.
    TDpuToBeSetccSzpitalList ticked;
    for (const TDpuToBeSetccSzpitalPtr &row : Beans)
        if (row->Selected)
            ticked.push_back(row);
    // Date and Person were put here by the additional data frame just before it ran this step.
    const TDpuBulkIssueState &state = DpuBulkIssueState();
    TDpuBF::TBulkResult result;
    try {
        result =
            DpuBF().CreateAndSaveDpus(ticked, state.Date, state.Person,
                                      [this](const TDpuToBeSetccSzpitalPtr &row) { DeleteFromBeanList(Beans, row); });
    } catch (...) {
        // The documents stored before the failure stay: the list shows what is left.
        Search();
        // Thrown on after the refresh, so the caller still learns of the failure and no summary is
        // shown.
        throw;
    }
    // No new query is needed after success: the callback has already taken its rows out of Beans,
    // and the grid is rebuilt from what remains.
    ClearGrid();
    FillGrid();
    ClearSelectAll();
    QString text = QStringLiteral("Zapisano ") + QString::number(result.Stored) + QStringLiteral(" ") +
                   DpuDocumentsNoun(result.Stored);
    // Refused documents follow the count, one per line, so a partly successful run reports both
    // results.
    if (!result.Refused.isEmpty())
        text += QStringLiteral("\n\nNie wystawiono dokumentów:\n") + result.Refused.join(QLatin1Char('\n'));
    MainServices().ShowInfo(text);
}

QStringList TDpuToBeSetSzpitalListFrame::GetBalloonTitles(const TBean &bean)
{
    const auto &row = static_cast<const TDpuToBeSetccSzpital &>(bean);
    // Two entries are enough, as the producer at index 1 is the last column with a balloon.
    return {QString(), row.producer ? row.producer->GetDisplayName() : QString()};
}

QStringList TDpuToBeSetSzpitalListFrame::GetBalloonTexts(const TBean &bean)
{
    const auto &row = static_cast<const TDpuToBeSetccSzpital &>(bean);
    return {QString(), row.producer ? row.producer->GetDescription() : QString()};
}

// ================================================================ additional data (356)

TDpuToBeSetSzpitalAdditionalDataFrame::TDpuToBeSetSzpitalAdditionalDataFrame()
{
    auto *layout = new QVBoxLayout(MainPanel);
    auto *top = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("Dane dodatkowe"), MainPanel);
    SetTag(caption, 1);
    top->addWidget(caption, 1);
    auto *closeIcon = new QToolButton(MainPanel);
    closeIcon->setObjectName(QStringLiteral("IconCloseBtn"));
    closeIcon->setText(QStringLiteral("X"));
    top->addWidget(closeIcon);
    layout->addLayout(top);
    auto *form = new QFormLayout;
    // The change handler is empty because the date is read when "Dalej" is pressed.
    FDate = NewDateEdit(MainPanel, [] {});
    FDate->setObjectName(QStringLiteral("FDate"));
    form->addRow(QStringLiteral("Data wystawienia"), FDate);
    FPerson = new QComboBox(MainPanel);
    FPerson->setObjectName(QStringLiteral("FPerson"));
    FPerson->setMinimumWidth(220);
    form->addRow(QStringLiteral("Osoba sporządzająca"), FPerson);
    layout->addLayout(form);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    NextBtn = new QPushButton(QStringLiteral("Dalej"), MainPanel);
    NextBtn->setObjectName(QStringLiteral("NextBtn"));
    BackBtn = new QPushButton(QStringLiteral("Wróć"), MainPanel);
    BackBtn->setObjectName(QStringLiteral("BackBtn"));
    buttons->addWidget(NextBtn);
    buttons->addWidget(BackBtn);
    layout->addLayout(buttons);
    layout->addSpacing(30);
    connect(NextBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { SetAdditionalDataBtnClick(); }); });
    connect(BackBtn, &QPushButton::clicked, this, [] { RunButtonHandler([] { MainServices().CloseChildFrame(); }); });
    connect(closeIcon, &QToolButton::clicked, this, [] { RunButtonHandler([] { MainServices().CloseChildFrame(); }); });
    resize(420, 220);
}

// Keeps the fixed size the constructor sets, whatever the width of the surroundings; the two sizes
// should stay equal.
void TDpuToBeSetSzpitalAdditionalDataFrame::AdjustWidth()
{
    resize(420, 220);
}

void TDpuToBeSetSzpitalAdditionalDataFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    // Qt shows a special value text in place of the minimum date; clearing it lets the first
    // allowed day appear as a date.
    FDate->setSpecialValueText(QString());
    const int year = DpuListYear();
    // Extends the limit past the period to the end of the next January: a 2023 period allows dates
    // up to 31 January 2024. That matches DpuNewDocumentDate, which proposes today in that month.
    if (year > 0)
        FDate->setMaximumDate(QDate(year + 1, 1, 31));
    // Set after the limits, since a date edit forces its value into the current range and a
    // January date would be cut back before the extension.
    SetDateEditValue(FDate, DpuNewDocumentDate());
    TDpuBulkIssueState &state = DpuBulkIssueState();
    // A person left from an earlier issue is kept. Otherwise a sole candidate is preselected; with
    // none or several, no person is proposed and the user has to choose.
    if (!state.Person) {
        const TPersonList persons = DpuOwnLivePersons();
        if (persons.size() == 1)
            state.Person = persons.front();
    }
    // The list returned belongs to the entries of the combo and is kept so that ComboBean can turn
    // the chosen entry back into a person.
    m_persons = PopulateCompanyPersonCombo(FPerson, state.Person.get());
}

void TDpuToBeSetSzpitalAdditionalDataFrame::SetAdditionalDataBtnClick()
{
    TDpuBulkIssueState &state = DpuBulkIssueState();
    const TPersonPtr person = ComboBean(FPerson, m_persons);
    if (!person) {
        // Forgetting the earlier person lets the next reset propose a sole candidate again. The
        // frame stays open and the step is not run.
        state.Person = nullptr;
        MainServices().ShowInfo(QStringLiteral("Wybierz osobę sporządzającą"));
        return;
    }
    state.Person = person;
    state.Date = DateEditValue(FDate);
    // The step is copied and the frame closed before it runs, so its messages appear over the
    // list, and the copy stays valid even if the shared state changes meanwhile. Person and date
    // must be stored first, as CreateAndSaveDpus reads them from that state.
    const std::function<void()> step = state.Step;
    MainServices().CloseChildFrame();
    // Calling an empty std::function throws, so a state without a step just closes the frame.
    if (step)
        step();
}
