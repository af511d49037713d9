/*
 * Downloads the entries of selected KEO, KEOK and KEZSEiE cards from BDO, with check boxes for the
 * kinds of entries and the options. The base class owns the bars, the log and the course of a run:
 * SynchronizeBtnClick resets the state, calls the subclass's Download and finishes through EndRun,
 * also when an exception passes. Each Download turns the kind boxes into search flags and gives
 * RunCards a lambda that loads one card's entries and calls the matching service. Progress reports
 * are thinned out by time, and the last one is kept so that the bars end on the true values. The
 * openers check the selection first, then hand the cards and the callback to the screen.
 */
#include "SynchronizeElementsWithBdoUnit.h"

#include "AppErrors.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BdoApiKezBFUnit.h"
#include "BdoKeoDTOUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "KeoBFUnit.h"
#include "KezBFUnit.h"
#include "MainServicesUnit.h"
#include "MainThreadPump.h"
#include "SlowdownProbe.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

// The bars are shown and the window's events processed at most this often
// during a run: often enough for the window to answer at once, seldom enough
// to cost the run nothing.
constexpr int kEventSpacingMs = 40;

} // namespace

// The subclasses differ in the data given here: the word for a card, the switches with their kind
// numbers, the length of the kind bar, and the texts by step number. A switch's number must match
// the one its Download passes to KindChecked, as nothing else links the two.
TSynchronizeElementsWithBdoFrame::TSynchronizeElementsWithBdoFrame(const QString &cardWord,
                                                                   const QList<TEntryKindSwitch> &switches, int kinds,
                                                                   const QMap<int, QString> &kindTexts)
    : m_cardWord(cardWord), m_kinds(kinds), m_kindTexts(kindTexts)
{
    SynchronizeBtn = new QPushButton(QStringLiteral("Pobierz dane"), FieldsPanel);
    SetTag(SynchronizeBtn, 1);
    SynchronizeBtn->setFixedSize(140, 30);
    FieldsLayout->addRow(SynchronizeBtn);
    connect(SynchronizeBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { SynchronizeBtnClick(); }); });

    auto *choices = new QWidget(FieldsPanel);
    auto *choicesRow = new QHBoxLayout(choices);
    choicesRow->setContentsMargins(0, 0, 0, 0);
    KindsGB = new QGroupBox(QStringLiteral("Rodzaj wpisów"), choices);
    auto *kindsColumn = new QVBoxLayout(KindsGB);
    for (const TEntryKindSwitch &entryKind : switches) {
        auto *box = new QCheckBox(entryKind.Caption, KindsGB);
        // The kind number is kept on the box itself, and KindBox finds the box by it, so the order
        // of the switches matters only for display.
        box->setProperty("entryKind", entryKind.Kind);
        box->setChecked(true);
        kindsColumn->addWidget(box);
        KindBoxes << box;
    }
    auto *options = new QGroupBox(QStringLiteral("Opcje synchronizacji"), choices);
    auto *optionsColumn = new QVBoxLayout(options);
    FNew = new QCheckBox(QStringLiteral("pobierz nowe"), options);
    FNew->setChecked(true);
    FUpdate = new QCheckBox(QStringLiteral("aktualizuj istniejące"), options);
    FDelete = new QCheckBox(QStringLiteral("pozostaw i oznacz usunięte w BDO"), options);
    for (QCheckBox *box : {FNew, FUpdate, FDelete})
        optionsColumn->addWidget(box);
    optionsColumn->addStretch(1);
    choicesRow->addWidget(KindsGB);
    choicesRow->addWidget(options, 1);
    FieldsLayout->addRow(choices);

    ProgressGB = new QGroupBox(QStringLiteral("Postęp synchronizacji"), FieldsPanel);
    auto *bars = new QFormLayout(ProgressGB);
    KeoProgress = NewProgressBar(ProgressGB, QStringLiteral("%v/0"));
    KindProgress = NewProgressBar(ProgressGB, QStringLiteral("%v/%1").arg(m_kinds));
    KindProgress->setRange(0, m_kinds);
    SearchProgress = NewProgressBar(ProgressGB, QStringLiteral("%p%"));
    CheckProgress = NewProgressBar(ProgressGB, QStringLiteral("%p%"));
    SyncProgress = NewProgressBar(ProgressGB, QStringLiteral("%p%"));
    bars->addRow(m_cardWord, KeoProgress);
    bars->addRow(QStringLiteral("Rodzaj wpisów"), KindProgress);
    bars->addRow(QStringLiteral("Wyszukiwanie"), SearchProgress);
    bars->addRow(QStringLiteral("Pobieranie"), CheckProgress);
    bars->addRow(QStringLiteral("Synchronizacja"), SyncProgress);
    FLog = AddBarsWithLog(ProgressGB, QSize(460, 190));
    // Replaces the bar's provisional range and text, so the screen starts at 0/0 before any cards
    // are set.
    SetCardCount(0);
    resize(520, 500);
}

void TSynchronizeElementsWithBdoFrame::InitFrame()
{
    TBeanEditFrame::InitFrame();
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Pobieranie danych z BDO"));
}

void TSynchronizeElementsWithBdoFrame::ResetFrame()
{
    TBeanEditFrame::ResetFrame();
    FLog->clear();
    FLog->hide();
    Running = false;
    StopRequested = false;
    for (QProgressBar *bar : {SearchProgress, CheckProgress, SyncProgress})
        bar->setValue(0);
    KindProgress->setValue(0);
    // Takes away the kind text that the last run's ShowProgress added to the format.
    KindProgress->setFormat(QStringLiteral("%v/%1").arg(m_kinds));
    EnableInputs(true);
    UpdateButtonCaptions();
}

// Gives null when the screen has no switch of that kind.
QCheckBox *TSynchronizeElementsWithBdoFrame::KindBox(int kind) const
{
    for (QCheckBox *box : KindBoxes)
        if (box->property("entryKind").toInt() == kind)
            return box;
    return nullptr;
}

// A kind without a switch counts as not chosen, so asking the KEO screen for kind 5 gives false
// and not a crash.
bool TSynchronizeElementsWithBdoFrame::KindChecked(int kind) const
{
    const QCheckBox *box = KindBox(kind);
    return box && box->isChecked();
}

// The text shows the real count even where the range is widened: 3 cards give a range of 0..3 and
// "0/3", none give 0..1 and "0/0".
void TSynchronizeElementsWithBdoFrame::SetCardCount(int count)
{
    // A range of 0..0 would make the bar a busy indicator.
    KeoProgress->setRange(0, std::max(count, 1));
    KeoProgress->setValue(0);
    KeoProgress->setFormat(QStringLiteral("%v/%1").arg(count));
}

// Returns false once a stop is requested and leaves the bar on the card before; this is the point
// for a caller to end its loop between cards.
bool TSynchronizeElementsWithBdoFrame::BeginCard(int number, int count, const QString &name)
{
    if (StopRequested)
        return false;
    KeoProgress->setValue(number);
    // The name is joined on after the arg calls, so a "%1" inside it is not taken for a
    // placeholder. For 12 KEO cards the format is "%v/12 KEO:" followed by the name, and the bar
    // fills in %v itself.
    KeoProgress->setFormat(QStringLiteral("%v/%1 %2:").arg(count).arg(m_cardWord) + name);
    return true;
}

std::shared_ptr<TBdoUpdateProgres> TSynchronizeElementsWithBdoFrame::NewRunProgress()
{
    return std::make_shared<TBdoUpdateProgres>();
}

// Events are processed during a run, so the button must be off to prevent a nested run, and the
// boxes so that the choices on screen stay those the run began with.
void TSynchronizeElementsWithBdoFrame::EnableInputs(bool enabled)
{
    SynchronizeBtn->setEnabled(enabled);
    for (QCheckBox *box : KindBoxes)
        box->setEnabled(enabled);
    for (QCheckBox *box : {FNew, FUpdate, FDelete})
        box->setEnabled(enabled);
}

void TSynchronizeElementsWithBdoFrame::ShowProgress(const TBdoUpdateProgres &progress)
{
    const int kind = progress.Step;
    // A kind past the bar's end stands it full.
    KindProgress->setValue(std::clamp(kind, 0, m_kinds));
    // The text is looked up by the step as reported, not by the limited bar value. KEOK has four
    // kinds numbered 2 to 5, so step 5 shows a bar value of 4 with the text of kind 5. A step
    // without a text shows just the numbers.
    const QString text = m_kindTexts.value(kind);
    KindProgress->setFormat(QStringLiteral("%v/%1").arg(m_kinds) +
                            (text.isEmpty() ? QString() : QLatin1Char(' ') + text));
    SearchProgress->setValue(progress.SearchPercent);
    CheckProgress->setValue(progress.DetailsPercent);
    SyncProgress->setValue(progress.StorePercent);
}

// Passes the stop request back in Cancel on every report, even on those that don't touch the
// window.
void TSynchronizeElementsWithBdoFrame::UpdateProgress(TBdoUpdateProgres &progress)
{
    progress.Cancel = StopRequested;
    // Kept on each report because the bars may skip this one; EndRun shows the last copy.
    m_lastProgress = progress;
    // A report comes after every entry: the bars (each value a repaint of
    // its own) and the window's events follow a few times a second.
    if (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= kEventSpacingMs) {
        // If reports come 0, 10 and 50 ms into a run and the events take next to no time, the
        // first and third reach the window and the second is skipped.
        ShowProgress(progress);
        TMainThreadPump::ProcessEvents();
        // Restarted after the events, so the time they took doesn't count towards the spacing and
        // slow repaints can't fill the run.
        m_sinceEvents.start();
    }
    // Reads the request again, as it may have been made during the events just processed; the
    // service then learns of it in this report.
    progress.Cancel = progress.Cancel || StopRequested;
}

// Locks the inputs and the context, clears what the last run left, and runs Download on the main
// thread. A failure is written to the log and also thrown on, so the handler around the click
// receives it too.
void TSynchronizeElementsWithBdoFrame::SynchronizeBtnClick()
{
    SLOWDOWN_PROBE("TSynchronizeElementsWithBdoFrame::SynchronizeBtnClick");
    FLog->clear();
    FLog->hide();
    EnableInputs(false);
    MainServices().DisableContextSelectors();
    for (QProgressBar *bar : {SearchProgress, CheckProgress, SyncProgress})
        bar->setValue(0);
    m_lines.clear();
    // An empty report, so that EndRun shows zeros and not the last run's values when a run ends
    // before its first report.
    m_lastProgress = TBdoUpdateProgres();
    // An invalid timer makes the first report show at once, without waiting for the spacing.
    m_sinceEvents.invalidate();
    Running = true;
    StopRequested = false;
    CheckModified();
    try {
        // Declared inside the try block, so the long run is over before a handler, the callback or
        // EndRun is reached.
        TLongRun longRun;
        Download();
    } catch (const std::exception &error) {
        // The run ends with the failure's text; what was stored before it stays.
        m_lines << ErrorText(error);
        // The list is reloaded after a failure too, because entries stored before it remain and
        // the list would otherwise show old data.
        if (!StopRequested && m_onSynchronized)
            m_onSynchronized();
        EndRun();
        throw;
    } catch (...) {
        // An exception of another type has no text to log, but the screen must still be unlocked
        // before it goes on.
        EndRun();
        throw;
    }
    // After a stop the callback is not called, though EndRun still shows the log.
    if (!StopRequested && m_onSynchronized)
        m_onSynchronized();
    EndRun();
}

// The common end of a run, whether it finished, was stopped or failed. Without it the inputs and
// context selectors would stay locked.
void TSynchronizeElementsWithBdoFrame::EndRun()
{
    // Shows the last report, which the spacing may have held back; without this a finished run
    // could stand at, say, 97%.
    ShowProgress(m_lastProgress);
    Running = false;
    CheckModified();
    FLog->setPlainText(m_lines.join(QLatin1Char('\n')));
    FLog->show();
    EnableInputs(true);
    MainServices().EnableContextSelectors();
}

// ================================================================ KEO

TSynchronizeKeoElementWithBdoFrame::TSynchronizeKeoElementWithBdoFrame()
    : TSynchronizeCardElementsFrame(QStringLiteral("KEO"),
                                    {{QStringLiteral("wytworzone"), 1},
                                     {QStringLiteral("przyjęte"), 4},
                                     {QStringLiteral("przetwarzane"), 3},
                                     {QStringLiteral("przekazane"), 2}},
                                    4,
                                    {{1, QStringLiteral("wytwarzanie")},
                                     {2, QStringLiteral("przekazanie")},
                                     {3, QStringLiteral("przetwarzanie")},
                                     {4, QStringLiteral("przyjęcie")}})
{}

// Reads the boxes once at the start, so one set of kinds applies to all cards of the run.
void TSynchronizeKeoElementWithBdoFrame::Download()
{
    SLOWDOWN_PROBE("TSynchronizeKeoElementWithBdoFrame::Download");
    TKeoElementSearchParam param;
    param.FetchGenerated = KindChecked(1);
    param.FetchForwarded = KindChecked(2);
    param.FetchTreated = KindChecked(3);
    param.FetchCollected = KindChecked(4);
    // One list object is passed to the service for all the cards. The lambda holds it by
    // reference, so RunCards must be done with the lambda before this method returns.
    TBdoKeoElementList downloaded;
    // The cards go in as a separate list, so a change to m_cards while events are processed
    // doesn't disturb the run.
    RunCards(param, TKeoList(m_cards), [&downloaded](TKeoElementSearchParam &request, const TKeoPtr &card) {
        request.Card = card;
        request.BdoCardId = card->bdo_id;
        // The card's stored entries are listed just before its own synchronisation, so they
        // include what the run has stored up to then.
        request.CardEntries = KeoBFInstance()->ListCardEntries(*card);
        BdoApiKeoBFInstance().SyncKeoEntriesWithBdo(request, downloaded);
    });
}

// ================================================================ KEOK

TSynchronizeKeokElementWithBdoFrame::TSynchronizeKeokElementWithBdoFrame()
    : TSynchronizeCardElementsFrame(QStringLiteral("KEOK"),
                                    {{QStringLiteral("odebrane"), 5},
                                     {QStringLiteral("przyjęte"), 4},
                                     {QStringLiteral("przetwarzane"), 3},
                                     {QStringLiteral("przekazane"), 2}},
                                    4,
                                    {{2, QStringLiteral("przekazanie")},
                                     {3, QStringLiteral("przetwarzanie")},
                                     {4, QStringLiteral("przyjęcie")},
                                     {5, QStringLiteral("odebrane")}})
{}

// Differs from the KEO run in its first kind: 5 sets FetchOwnerCollected, and kind 1 has no switch
// here. The service also takes no list shared between the cards.
void TSynchronizeKeokElementWithBdoFrame::Download()
{
    TKeoElementSearchParam param;
    param.FetchOwnerCollected = KindChecked(5);
    param.FetchForwarded = KindChecked(2);
    param.FetchTreated = KindChecked(3);
    param.FetchCollected = KindChecked(4);
    RunCards(param, TKeoList(m_cards), [](TKeoElementSearchParam &request, const TKeoPtr &card) {
        request.Card = card;
        request.BdoCardId = card->bdo_id;
        request.CardEntries = KeoBFInstance()->ListCardEntries(*card);
        BdoApiKeokBFInstance().SyncKeokEntriesWithBdo(request);
    });
}

// ================================================================ KEZSEiE

TSynchronizeKezElementWithBdoFrame::TSynchronizeKezElementWithBdoFrame()
    : TSynchronizeCardElementsFrame(QStringLiteral("KEO"),
                                    {{QStringLiteral("wytworzone"), 1},
                                     {QStringLiteral("przekazane ZSEiE"), 2},
                                     {QStringLiteral("przetworzone ZSEiE"), 3},
                                     {QStringLiteral("zebrane ZSEiE"), 4},
                                     {QStringLiteral("przekazane"), 5}},
                                    5,
                                    {{1, QStringLiteral("wytwarzanie")},
                                     {2, QStringLiteral("przekazanie ZSEiE")},
                                     {3, QStringLiteral("przetwarzanie ZSEiE")},
                                     {4, QStringLiteral("przyjęcie ZSEiE")},
                                     {5, QStringLiteral("przekazanie")}})
{}

// Picks one record for each leading digit of the group symbol: the first one in the cached list's
// order. Symbols "1.1", "1.2", "A" and "4.1" give the records of "1.1" and "4.1".
TZseieList TSynchronizeKezElementWithBdoFrame::EquipmentGroups()
{
    TZseieList groups;
    QSet<QString> seen;
    for (const TZseiePtr &zseie : CachedZseieList()) {
        const QString group = zseie->GroupSymbol().left(1);
        // The check for an empty symbol must come first, because at(0) is not allowed on an empty
        // string.
        if (group.isEmpty() || !group.at(0).isDigit() || seen.contains(group))
            continue;
        seen.insert(group);
        groups.push_back(zseie);
    }
    return groups;
}

void TSynchronizeKezElementWithBdoFrame::Download()
{
    TKezElementSearchParam param;
    param.FetchProduced = KindChecked(1);
    param.FetchForwarded = KindChecked(2);
    param.FetchProcessed = KindChecked(3);
    param.FetchCollected = KindChecked(4);
    param.FetchGiven = KindChecked(5);
    // The groups don't depend on the card, so they are worked out once for the whole run.
    param.Groups = EquipmentGroups();
    TBdoKezZseieElementList downloaded;
    RunCards(param, TKezseieList(m_cards), [&downloaded](TKezElementSearchParam &request, const TKezseiePtr &card) {
        request.Card = card;
        // A KEZSEiE card has two sets of stored entries, collected and managed, and the service
        // gets both; no BdoCardId is set as for the other cards.
        request.CardEntries = KezBFInstance()->ListCollectedEntries(card);
        request.CardWasteEntries = KezBFInstance()->ListManagedEntries(card);
        BdoApiKezBFInstance().SyncKezEntriesWithBdo(request, downloaded);
    });
}

// ================================================================ openers

namespace {

// Returns null, and drops the callback, when no card is selected, when a card is not linked with
// BDO, or when the top screen is not of the expected class. The word is used only in the two
// messages.
template <typename Frame, typename Card>
Frame *OpenEntryDownload(int frame, const std::vector<std::shared_ptr<Card>> &cards,
                         std::function<void()> onSynchronized, const QString &word)
{
    if (cards.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć ") + word);
        return nullptr;
    }
    // The whole selection is checked before the screen opens: one unlinked card among three
    // refuses all three, so a run never starts on part of what the user marked.
    for (const std::shared_ptr<Card> &card : cards)
        if (!card->bdo_synchronized) {
            MainServices().ShowInfo(QStringLiteral("Można pobrać dane tylko dla %1 powiązanych z BDO").arg(word));
            return nullptr;
        }
    MainServices().OpenChildFrame(frame);
    auto *screen = dynamic_cast<Frame *>(MainServices().TopFrame());
    if (!screen)
        return nullptr;
    screen->EditExisting = false;
    // The cards and the callback are set before control returns to the window, so they are in
    // place when the user can first press the button.
    screen->SetCards(cards);
    screen->SetOnSynchronized(std::move(onSynchronized));
    return screen;
}

} // namespace

// Only the screen's class is named; the card type follows from the list, so a list of another card
// type fails to compile where SetCards doesn't accept it.
TSynchronizeKeoElementWithBdoFrame *OpenKeoEntryDownload(const TKeoList &cards, std::function<void()> onSynchronized)
{
    return OpenEntryDownload<TSynchronizeKeoElementWithBdoFrame>(fnSynchronizeKeoElementWithBdoFrame, cards,
                                                                 std::move(onSynchronized), QStringLiteral("KEO"));
}

TSynchronizeKeokElementWithBdoFrame *OpenKeokEntryDownload(const TKeoList &cards, std::function<void()> onSynchronized)
{
    return OpenEntryDownload<TSynchronizeKeokElementWithBdoFrame>(fnSynchronizeKeokElementWithBdoFrame, cards,
                                                                  std::move(onSynchronized), QStringLiteral("KEOK"));
}

TSynchronizeKezElementWithBdoFrame *OpenKezEntryDownload(const TKezseieList &cards,
                                                         std::function<void()> onSynchronized)
{
    return OpenEntryDownload<TSynchronizeKezElementWithBdoFrame>(fnSynchronizeKezElementWithBdoFrame, cards,
                                                                 std::move(onSynchronized), QStringLiteral("KEZSEiE"));
}
