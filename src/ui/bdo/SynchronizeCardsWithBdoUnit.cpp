/*
 * Downloads KPO or KPOK cards from BDO on one screen in a full, quick or date-range run, and keeps
 * the time a quick run starts from. The base class owns the widgets and the course of a run: Run
 * packs the chosen mode and dates into a TCardSyncRun, passes it to the subclass's Download, then
 * decides whether to store the time, calls the reload callback and shows the log. The subclasses
 * look up, create and store the time record and call their own service. That record depends on the
 * role, and for KPOK on the mode too, so these must be set before a run starts. Progress reports
 * process window events while the run is still on the stack, so inputs and context selectors stay
 * locked until it ends.
 */
#include "SynchronizeCardsWithBdoUnit.h"

#include "BdoApiKpoBFUnit.h"
#include "BdoApiKpokBFUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpokBFUnit.h"
#include "BeansPlain.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FormRows.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "MainThreadPump.h"
#include "ProgramUtils.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

// For example, mode 1 with no stop, no abort and success gives true, while the same outcome in
// mode 2 gives false. Run repeats the bound of 1 when it picks the message about an unchanged
// time, so the two must change together.
bool SyncRunStoresUpdateTime(int searchMode, bool stopped, bool aborted, bool success)
{
    // A date-range run says nothing of the cards outside its dates.
    return searchMode <= 1 && !stopped && !aborted && success;
}

TSynchronizeCardsWithBdoFrame::TSynchronizeCardsWithBdoFrame()
{
    FKeoType = new QButtonGroup(this);
    auto *modes = new QGroupBox(QStringLiteral("Wyszukiwanie"), FieldsPanel);
    auto *modesRow = new QHBoxLayout(modes);
    FullItem = new QRadioButton(QStringLiteral("pełne"), modes);
    QuickItem = new QRadioButton(QStringLiteral("szybkie"), modes);
    RangeItem = new QRadioButton(QStringLiteral("zakres dat"), modes);
    // The ids follow the order of the list: full is 0, quick 1, date range 2. Run reads the
    // checked id straight into SearchMode, so reordering the buttons would change what a run does.
    int id = 0;
    for (QRadioButton *item : {FullItem, QuickItem, RangeItem}) {
        FKeoType->addButton(item, id++);
        modesRow->addWidget(item);
    }
    FullItem->setChecked(true);
    FieldsLayout->addRow(modes);
    // idClicked comes only from a click, not from setChecked, which is why code that checks a
    // button itself calls FKeoTypeClick afterwards.
    connect(FKeoType, &QButtonGroup::idClicked, this, [this] { FKeoTypeClick(); });

    auto *dates = new QWidget(FieldsPanel);
    auto *datesRow = new QHBoxLayout(dates);
    datesRow->setContentsMargins(0, 0, 0, 0);
    FDateFrom = new QDateEdit(dates);
    FDateTo = new QDateEdit(dates);
    for (QDateEdit *picker : {FDateFrom, FDateTo}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    datesRow->addWidget(new QLabel(QStringLiteral("Od:"), dates));
    datesRow->addWidget(FDateFrom);
    datesRow->addWidget(new QLabel(QStringLiteral("do:"), dates));
    datesRow->addWidget(FDateTo);
    datesRow->addStretch();
    LTransportDate = AddFieldRow(QStringLiteral("Data transportu "), dates, false);

    SynchronizeBtn = new QPushButton(QStringLiteral("Pobierz dane"), FieldsPanel);
    SynchronizeBtn->setFixedWidth(140);
    FieldsLayout->addRow(SynchronizeBtn);
    connect(SynchronizeBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { SynchronizeBtnClick(); }); });

    ProgressGB = new QGroupBox(QStringLiteral("Postęp"), FieldsPanel);
    auto *bars = new QFormLayout(ProgressGB);
    DepartmentProgress = NewProgressBar(ProgressGB, QStringLiteral("%v/1"));
    DepartmentProgress->setRange(0, 1);
    SearchProgress = NewProgressBar(ProgressGB, QStringLiteral("%p%"));
    CheckProgress = NewProgressBar(ProgressGB, QStringLiteral("%p%"));
    SyncProgress = NewProgressBar(ProgressGB, QStringLiteral("%p%"));
    bars->addRow(QStringLiteral("Oddział"), DepartmentProgress);
    bars->addRow(QStringLiteral("Wyszukiwanie KPO"), SearchProgress);
    bars->addRow(QStringLiteral("Pobieranie danych"), CheckProgress);
    bars->addRow(QStringLiteral("Synchronizacja"), SyncProgress);
    FLog = AddBarsWithLog(ProgressGB, QSize(0, 170));
    resize(520, 420);
}

// KindName is pure virtual in this class and can't be called from its constructor, so the caption
// and the search bar's label get the card kind here, once the object is complete.
void TSynchronizeCardsWithBdoFrame::InitFrame()
{
    TBeanEditFrame::InitFrame();
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Pobieranie ") + KindName() + QStringLiteral(" z BDO"));
    if (auto *bars = qobject_cast<QFormLayout *>(ProgressGB->layout()))
        if (auto *label = qobject_cast<QLabel *>(bars->labelForField(SearchProgress)))
            label->setText(QStringLiteral("Wyszukiwanie ") + KindName());
}

void TSynchronizeCardsWithBdoFrame::ResetFrame()
{
    TBeanEditFrame::ResetFrame();
    FLog->clear();
    FLog->hide();
    Running = false;
    StopRequested = false;
    LimitPickerToPeriod(FDateFrom, 1);
    LimitPickerToPeriod(FDateTo, 0);
    const TWorkingContext &context = WorkingContext();
    // The range starts out as the current period's first day up to the date TodayWithinPeriod
    // gives for it. Without a current period no dates are set here.
    if (context.CurrentPeriod) {
        const TPeriodSpan span = PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester);
        FDateFrom->setDate(span.dateFrom);
        FDateTo->setDate(TodayWithinPeriod(span).date());
    }
    for (QProgressBar *bar : {DepartmentProgress, SearchProgress, CheckProgress, SyncProgress})
        bar->setValue(0);
    FKeoTypeClick();
    UpdateButtonCaptions();
}

// Run again whenever the role or mode changes, since the record found belongs to that combination.
// A null result means that no time is stored for it.
void TSynchronizeCardsWithBdoFrame::ReadStoredTime()
{
    LastUpdateTime = FindStoredTime();
    const bool quick = LastUpdateTime != nullptr;
    QuickItem->setEnabled(quick);
    // A quick run needs a time to start from, so the choice falls back to full when the record is
    // gone; otherwise a disabled button would stay checked.
    if (!quick && QuickItem->isChecked())
        FullItem->setChecked(true);
    FKeoTypeClick();
}

void TSynchronizeCardsWithBdoFrame::SetRole(int role)
{
    // The role has to be in place first, because FindStoredTime searches by it.
    Role = role;
    ReadStoredTime();
}

void TSynchronizeCardsWithBdoFrame::FKeoTypeClick()
{
    const bool range = RangeItem->isChecked();
    FDateFrom->setEnabled(range);
    FDateTo->setEnabled(range);
}

void TSynchronizeCardsWithBdoFrame::SynchronizeBtnClick()
{
    Run(true);
}

// Checking the button works even while it is disabled for lack of a stored time. Such a run still
// goes out as mode 1, with a null UpdateTime, and creates the record itself if it completes.
void TSynchronizeCardsWithBdoFrame::RunQuickSync()
{
    QuickItem->setChecked(true);
    FKeoTypeClick();
    Run(false);
}

// Turning the button off keeps a second run from starting inside the first, as progress reports
// process clicks while Download is still working.
void TSynchronizeCardsWithBdoFrame::EnableInputs(bool enabled)
{
    SynchronizeBtn->setEnabled(enabled);
    // The quick button comes back only if there is a time record. After the first complete full
    // run LastUpdateTime is set, so this call is also what makes quick available without reopening
    // the screen.
    for (QAbstractButton *item : FKeoType->buttons())
        item->setEnabled(enabled && (item != QuickItem || LastUpdateTime));
    // The pickers depend on the mode as well as on the end of the run, so their state is worked
    // out again rather than simply switched on.
    if (enabled)
        FKeoTypeClick();
}

// Passes progress both ways: the percentages go to the bars and the stop request goes back in
// Cancel. Cancel is set again after the events, so a stop made while they are processed counts in
// this report and not only in the next.
void TSynchronizeCardsWithBdoFrame::UpdateProgress(TBdoUpdateProgres &progress)
{
    progress.Cancel = StopRequested;
    SearchProgress->setValue(progress.SearchPercent);
    CheckProgress->setValue(progress.DetailsPercent);
    SyncProgress->setValue(progress.StorePercent);
    TMainThreadPump::ProcessEvents();
    progress.Cancel = progress.Cancel || StopRequested;
}

void TSynchronizeCardsWithBdoFrame::Run(bool byButton)
{
    FLog->clear();
    FLog->hide();
    // The context stays locked for the whole run. NewContextUpdateTime reads the period, company
    // and department after the download, and a switch in between would file the time under a
    // context that was not downloaded.
    MainServices().DisableContextSelectors();
    EnableInputs(false);

    TCardSyncRun run;
    run.SearchMode = FKeoType->checkedId();
    const TWorkingContext &context = WorkingContext();
    if (run.SearchMode == 2) {
        run.From = FDateFrom->date().startOfDay();
        // Both bounds are midnights, so an end date of 31.01 is passed as 31.01 00:00.
        run.To = FDateTo->date().startOfDay();
    } else if (context.CurrentPeriod) {
        // Full and quick runs cover the whole current period, whatever the pickers show. Without a
        // period both bounds stay invalid QDateTime values.
        const TPeriodSpan span = PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester);
        run.From = span.dateFrom.startOfDay();
        run.To = span.dateTo.startOfDay();
    }
    run.OnProgress = [this](TBdoUpdateProgres &progress) { UpdateProgress(progress); };

    // Cards changed in BDO while the run reads the others are not missed by
    // the next quick run: it starts from when this run started.
    const QDateTime started = QDateTime::currentDateTime();
    Running = true;
    // Cleared before the download, as a stop left from an earlier run would cancel this one at its
    // first report.
    StopRequested = false;
    CheckModified();
    DepartmentProgress->setValue(1);
    for (QProgressBar *bar : {SearchProgress, CheckProgress, SyncProgress})
        bar->setValue(0);

    TKpoSearchResult result;
    {
        // The inner block ends the long run before the callback and the log are handled.
        TLongRun longRun;
        result = Download(run);
    }
    // Taken once, so that storing the time and calling the callback are decided on the same
    // answer.
    const bool stopped = StopRequested;
    QStringList lines = run.Log;
    // A quick refresh started by code gets only the service's own log, and an aborted run shows no
    // counts.
    if (byButton && !run.Aborted) {
        lines << QStringLiteral("Wyszukiwanie zwróciło %1 %2").arg(result.Found).arg(KindName())
              << QStringLiteral("Pobrano %1 %2").arg(result.Added).arg(KindName())
              << QStringLiteral("Zaktualizowano %1 %2").arg(result.Updated).arg(KindName());
    }
    if (SyncRunStoresUpdateTime(run.SearchMode, stopped, run.Aborted, result.Success)) {
        // The first complete run creates the record; later ones move the date of the same object.
        // Its date is the start of the run, so with a start at 10:00 and an end at 10:20 the next
        // quick run begins from 10:00.
        if (!LastUpdateTime)
            LastUpdateTime = NewUpdateTime();
        LastUpdateTime->date = started;
        StoreUpdateTime(LastUpdateTime);
    } else if (run.SearchMode <= 1) {
        lines << QStringLiteral("Czas ostatniej aktualizacji nie został zmieniony: pobieranie nie zostało zakończone.");
    }
    // Only a stop holds the callback back; it also follows a failed or aborted run.
    if (!stopped && m_onSynchronized)
        m_onSynchronized();
    Running = false;
    FLog->setPlainText(lines.join(QLatin1Char('\n')));
    FLog->show();
    CheckModified();
    EnableInputs(true);
    MainServices().EnableContextSelectors();
}

// ================================================================ KPO

namespace {

TBdoKpoBF &SyncKpoBF()
{
    return *ServiceInstance<TBdoKpoBF>();
}

TBdoKpokBF &SyncKpokBF()
{
    return *ServiceInstance<TBdoKpokBF>();
}

// A new record of the last complete run of the working context's department.
template <typename T> std::shared_ptr<T> NewContextUpdateTime(int role)
{
    const TWorkingContext &context = WorkingContext();
    auto time = std::make_shared<T>();
    time->period = context.CurrentPeriod;
    time->company = context.CurrentCompany;
    time->department = context.CurrentDepartment;
    time->role = role;
    // The date is still unset here. Run fills it in before the record is stored.
    return time;
}

// Sets what both card kinds have in common; the callers add the stored time, and for KPOK the
// mode. A template serves both parameter types.
template <typename P> void FillParam(P &param, int role, const TCardSyncRun &run)
{
    param.Role = role;
    param.PageIndex = 1;
    // The range is on in all three modes: in full and quick runs it holds the bounds of the
    // period.
    param.UseDateRange = true;
    param.DateFrom = run.From;
    param.DateTo = run.To;
    // The search mode travels in OrderColumn as 0, 1 or 2.
    param.OrderColumn = run.SearchMode;
    // A new object for each run, so that a Cancel or percentages from the last one don't carry
    // over.
    param.Progress = std::make_shared<TBdoUpdateProgres>();
    param.OnProgress = run.OnProgress;
}

} // namespace

TSynchronizeKpoWithBdoFrame::TSynchronizeKpoWithBdoFrame() = default;

TBdoKpoUpdateTimePtr TSynchronizeKpoWithBdoFrame::FindStoredTime()
{
    return SyncKpoBF().FindKpoUpdateTime(Role);
}

TBdoKpoUpdateTimePtr TSynchronizeKpoWithBdoFrame::NewUpdateTime()
{
    return NewContextUpdateTime<TBdoKpoUpdateTime>(Role);
}

void TSynchronizeKpoWithBdoFrame::StoreUpdateTime(const TBdoKpoUpdateTimePtr &time)
{
    SyncKpoBF().StoreKpoUpdateTime(time);
}

// The parameter works in both directions: the service leaves its log and abort flag in it, and
// they are copied to the run after the call. The stored time goes along in all modes and may be
// null.
TKpoSearchResult TSynchronizeKpoWithBdoFrame::Download(TCardSyncRun &run)
{
    TKpoSearchParam param;
    FillParam(param, Role, run);
    param.UpdateTime = LastUpdateTime;
    TKpoSearchResult result = BdoApiKpoBFInstance().SyncKpoCardsWithBdo(param);
    run.Log = param.Log;
    run.Aborted = param.Aborted;
    return result;
}

// ================================================================ KPOK

TSynchronizeKpokWithBdoFrame::TSynchronizeKpokWithBdoFrame()
{
    // One department's cards at a time, and no bar for it.
    DepartmentProgress->hide();
    if (auto *bars = qobject_cast<QFormLayout *>(ProgressGB->layout()))
        SetFormRowVisible(bars, DepartmentProgress, false);
    // Only the label's text goes; the row with the two pickers stays for the date-range mode.
    LTransportDate->setText(QString());
}

// Role must already be set, since the lookup uses both values.
void TSynchronizeKpokWithBdoFrame::SetMode(int mode)
{
    Mode = mode;
    ReadStoredTime();
}

TBdoKpoUpdateTimePtr TSynchronizeKpokWithBdoFrame::FindStoredTime()
{
    return SyncKpokBF().FindKpokUpdateTime(Role, Mode);
}

// Returned as the base type but created as TBdoKpokUpdateTime. StoreUpdateTime and Download cast
// it back without a check, so LastUpdateTime must never hold a plain KPO record on this screen.
TBdoKpoUpdateTimePtr TSynchronizeKpokWithBdoFrame::NewUpdateTime()
{
    auto time = NewContextUpdateTime<TBdoKpokUpdateTime>(Role);
    time->mode = Mode;
    return time;
}

void TSynchronizeKpokWithBdoFrame::StoreUpdateTime(const TBdoKpoUpdateTimePtr &time)
{
    SyncKpokBF().StoreKpokUpdateTime(std::static_pointer_cast<TBdoKpokUpdateTime>(time));
}

TKpoSearchResult TSynchronizeKpokWithBdoFrame::Download(TCardSyncRun &run)
{
    TKpokSearchParam param;
    FillParam(param, Role, run);
    // Narrowed to eight bits, so a mode must lie within 0 to 255; 256 would arrive as 0.
    param.Mode = quint8(Mode);
    param.UpdateTime = std::static_pointer_cast<TBdoKpokUpdateTime>(LastUpdateTime);
    TKpoSearchResult result = BdoApiKpokBFInstance().SyncKpokCardsWithBdo(param);
    run.Log = param.Log;
    // The KPOK run has no aborted flag of its own.
    run.Aborted = false;
    return result;
}

// ================================================================ openers

namespace {

// Opens the screen by its number and then takes whatever is on top. The result is null if that is
// not the expected class, and the openers pass the null on.
template <typename F> F *OpenDownload(int frame)
{
    MainServices().OpenChildFrame(frame);
    auto *screen = dynamic_cast<F *>(MainServices().TopFrame());
    if (screen)
        screen->EditExisting = false;
    return screen;
}

} // namespace

TSynchronizeKpoWithBdoFrame *OpenKpoDownload(int role, std::function<void()> reload)
{
    auto *screen = OpenDownload<TSynchronizeKpoWithBdoFrame>(fnSynchronizeKpoWithBdoFrame);
    if (!screen)
        return nullptr;
    screen->SetRole(role);
    screen->SetOnSynchronized(std::move(reload));
    return screen;
}

TSynchronizeKpokWithBdoFrame *OpenKpokDownload(int role, int mode, std::function<void()> reload)
{
    auto *screen = OpenDownload<TSynchronizeKpokWithBdoFrame>(fnSynchronizeKpokWithBdoFrame);
    if (!screen)
        return nullptr;
    // The field is set directly, not through SetRole, so the single lookup in SetMode sees both
    // new values. SetRole would first search with the old mode.
    screen->Role = role;
    screen->SetMode(mode);
    screen->SetOnSynchronized(std::move(reload));
    return screen;
}

void RunQuickKpoDownload(int role, std::function<void()> reload)
{
    TSynchronizeKpoWithBdoFrame *screen = OpenKpoDownload(role, std::move(reload));
    if (!screen)
        return;
    // Lets pending window events through before the download occupies the main thread.
    TMainThreadPump::ProcessEvents();
    screen->RunQuickSync();
    // Closed only after Run has returned, so the list's reload has already run while this screen
    // was still open. The pointer must not be used after this.
    MainServices().CloseChildFrame();
}

void RunQuickKpokDownload(int role, int mode, std::function<void()> reload)
{
    TSynchronizeKpokWithBdoFrame *screen = OpenKpokDownload(role, mode, std::move(reload));
    if (!screen)
        return;
    TMainThreadPump::ProcessEvents();
    screen->RunQuickSync();
    MainServices().CloseChildFrame();
}
