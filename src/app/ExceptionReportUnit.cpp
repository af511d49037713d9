/*
 * Turns exceptions that escape from event handling or worker threads into an error report and then
 * locks the program's database work. TApplication::notify wraps event delivery, and a caught
 * exception becomes a TErrorInfo while it is still active. A lost connection gets a log line and a
 * message; other errors get the report dialog, after which the working company is cleared and the
 * welcome page shown. Worker threads pass their errors to the application's thread through its
 * event queue. A shared flag keeps a second report from opening over the first.
 */
#include "ExceptionReportUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "DataUnit.h"
#include "DialogMessageUnit.h"
#include "FbClient.h"
#include "FileVersionInfo.h"
#include "FrameNumbers.h"
#include "MailServices.h"
#include "MainServicesUnit.h"
#include "NavigationHistoryUnit.h"
#include "ProgramStart.h"
#include "ProgramUtils.h"
#include "StackTraceUnit.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSysInfo>
#include <QTimer>

namespace {

const QString kSeparator = QString(78, QLatin1Char('-'));
// Serves as the first line of copied, saved and mailed reports, and as the subject of the mail.
const QString kReportTitle = QStringLiteral("Raport z programu");
const QString kNoMailProgram =
    QStringLiteral("Nie masz zainstalowanego domyślnego programu. Jeśli korzystasz z poczty przez przeglądarkę "
                   "internetową, to skopiuj i wklej nam tekst.");

constexpr int kClientWidth = 483;
constexpr int kClientHeight = 283;
// The line between explanation and details. The collapsed window ends just below it, at 119 + 2 =
// 121, and the details begin at 124.
constexpr int kBevelTop = 119;

// True while a report is being handled. The dialog runs an event loop, so further errors can
// arrive while it is open. It is a plain bool without a lock; thread errors are queued to the
// application's thread before they reach it.
bool g_handling = false;

QString GeneratedLine()
{
    return QStringLiteral("Stack list, generated %1").arg(DateTimeToStr(QDateTime::currentDateTime()));
}

// The drawing library of the program, as the report names it.
QString GuiLibraryLine()
{
    // The path and the version come from the Qt that is running. The file is only checked for
    // existence, not read; the fixed ".0" makes a version of four parts.
    const QString folder = QLibraryInfo::path(QLibraryInfo::LibrariesPath);
    const QString file = folder + QStringLiteral("/libQt6Gui.so.6");
    if (!QFile::exists(file))
        return QStringLiteral("Qt6Gui: file not found");
    const QVersionNumber version = QLibraryInfo::version();
    return QStringLiteral("Qt6Gui: %1.%2.%3.0 %4")
        .arg(version.majorVersion())
        .arg(version.minorVersion())
        .arg(version.microVersion())
        .arg(file);
}

QString SystemLine()
{
    // The five texts go in with one arg call, so a percent sign within one of them is not taken
    // for a placeholder.
    return QStringLiteral("System   : %1 %2, Version: %3, Build: %4, \"%5\"")
        .arg(QSysInfo::prettyProductName(), QSysInfo::productType(), QSysInfo::productVersion(),
             QSysInfo::kernelVersion(), QSysInfo::currentCpuArchitecture());
}

// The short form for an error that comes while a report is open. It locks nothing itself: the
// report underneath does so when it closes. An exception without a message is shown by its class
// name.
void ShowStandardExceptionBox(const TErrorInfo &error)
{
    const QString text = error.hasMessage ? error.message : error.className;
    RunMessageDialog(DialogKindOk, text,
                     QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry().center()
                                                      : QPoint());
}

// Disconnects and locks first and tells the user afterwards, so the program is already cut off
// from the database when he reads the message. The sentence about unsaved data depends on the
// error text beginning with "Błąd zapisu danych: "; if that wording changes where the error is
// raised, it has to change here too.
void HandleLostConnection(const TErrorInfo &error)
{
    const QString lost = QStringLiteral("Utracono połączenie z bazą danych na serwerze ") + Settings().Host;
    // Line breaks become blanks, so the error takes one line in the log.
    AppendLogLine(lost + QStringLiteral(": ") + QString(error.message).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    MainServices().DisconnectDatabase();
    // Locked as after an error report, but the panel stays: an editor keeps
    // what the user typed and did not save.
    WorkingContext().CurrentCompany = nullptr;
    MainServices().SetDatabaseUnusable(true);
    MainServices().UpdateLeftMenuAccess();
    // The connection is not made again under the open screens: their data
    // and the working context come from the database that was lost.
    MainServices().ShowInfo(lost + QLatin1Char('.') +
                            (error.message.startsWith(QStringLiteral("Błąd zapisu danych: "))
                                 ? QStringLiteral(" Dane nie zostały zapisane.")
                                 : QString()) +
                            QStringLiteral(" Program nie może dalej pracować na bazie danych: zamknij go i uruchom "
                                           "ponownie, gdy serwer będzie znów dostępny."));
}

// Opens one report at a time; an error that arrives meanwhile gets the simple box.
void HandleError(const TErrorInfo &error)
{
    if (g_handling) {
        ShowStandardExceptionBox(error);
        return;
    }
    g_handling = true;
    // Resets the flag in a destructor, so it is cleared even when showing the report throws. A
    // flag left set would reduce later errors to the simple box.
    struct TClear
    {
        ~TClear() { g_handling = false; }
    } clear;
    ShowErrorReport(error);
}

} // namespace

// ================================================================ the error

TErrorInfo CurrentErrorInfo()
{
    // To be called inside a catch block: the bare throw below raises the active exception again to
    // learn its type, and without one it would end the program. The data about the last throw is
    // read first, before the calls below could throw exceptions of their own.
    TErrorInfo info;
    info.className = CurrentExceptionClassName();
    info.exceptionStack = LastThrowStackLines();
    info.address = LastThrowAddress();
    try {
        // Handlers are tried from top to bottom, so EAppError stays above std::exception to have
        // its own Message() used. Other types fall to the last handler and leave the message part
        // unset; the report then names just the class.
        throw;
    } catch (const EAppError &e) {
        info.message = e.Message();
        info.hasMessage = true;
        info.lostConnection = IsLostConnection(e);
    } catch (const std::exception &e) {
        info.message = ErrorText(e);
        info.hasMessage = true;
        info.lostConnection = IsLostConnection(e);
    } catch (...) {
    }
    return info;
}

// ================================================================ report text

QStringList ErrorReportExplanation()
{
    return {QStringLiteral("Wystąpił błąd w aplikacji."),
            QStringLiteral("Prosimy o skopiowanie szczegółów do e-maila i wysłanie ich"),
            QStringLiteral("na adres ") + kSupportEmail + QStringLiteral(" lub skorzystanie z przycisku \"Wyślij\"."),
            QStringLiteral("Należy ponownie uruchomić program.")};
}

// Builds the part of the report that is known at once. The stacks are slower to read and are added
// by AddStackPart once the window is visible.
QStringList ErrorReportLines(const TErrorInfo &error)
{
    QStringList lines;
    lines << QStringLiteral("Program version: ") + kProgramTitle + QLatin1Char(' ') +
                 FormatFileVersion({}, QStringLiteral("%d.%d.%d.%d"));
    lines << QStringLiteral("Data path: ") + Settings().DataFolder;
    lines << QStringLiteral("Program path: ") + ProgramFileName();
    lines << kSeparator;
    lines << QStringLiteral("Exception class: %1").arg(error.className);
    if (error.hasMessage) {
        QString message = error.message;
        // Closes the message with a full stop unless it has one: "Brak pliku" becomes "Brak
        // pliku.", while "Brak pliku." stays as it is.
        if (!message.endsWith(QLatin1Char('.')))
            message += QLatin1Char('.');
        lines << QStringLiteral("Exception message: %1").arg(message);
    }
    // A report from a worker thread names the thread in place of the address. Otherwise the
    // address is padded to 16 hexadecimal digits in capitals, so 4a2f gives 0000000000004A2F.
    if (!error.threadDescription.isEmpty())
        lines << QStringLiteral("Thread: %1").arg(error.threadDescription);
    else
        lines << QStringLiteral("Exception address: ") +
                     QStringLiteral("%1").arg(error.address, 16, 16, QLatin1Char('0')).toUpper();
    lines << QStringLiteral("Custom Debug Data: ") + NavigationHistory();
    lines << kSeparator;
    lines << GuiLibraryLine();
    lines << kSeparator;
    lines << QStringLiteral("JSON:");
    lines << kSeparator;
    lines << LastResponseLine();
    return lines;
}

// ================================================================ the window

TErrorReportRunner &ErrorReportRunner()
{
    // exec returns when the user closes the dialog, and ShowErrorReport relies on that to lock the
    // program afterwards. A replacement receives a filled dialog that has not been shown, so it
    // has no stacks until AddStackPart is called.
    static TErrorReportRunner runner = [](TExceptionDialog &dialog) { dialog.exec(); };
    return runner;
}

TReportFileDialog &ErrorReportFileDialog()
{
    // An empty name means the user cancelled, and SaveReportToFile then writes nothing.
    static TReportFileDialog dialog = [](QWidget *parent, const QString &suggested) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Zapisz raport"), suggested,
                                            QStringLiteral("Plik tekstowy (*.txt)"));
    };
    return dialog;
}

// Lays the window out with fixed positions and leaves it collapsed. Resize events of a hidden
// window wait until it is shown, so resizeEvent does not meet a DetailsMemo that has not been
// created yet.
TExceptionDialog::TExceptionDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExceptionDialog"));
    setWindowTitle(QStringLiteral("Błąd"));
    resize(kClientWidth, kClientHeight);

    TextMemo = new QPlainTextEdit(this);
    TextMemo->setObjectName(QStringLiteral("TextMemo"));
    TextMemo->setReadOnly(true);
    TextMemo->setFrameShape(QFrame::NoFrame);
    TextMemo->setToolTip(QStringLiteral("Użyj Ctrl+C aby skopiować raport do schowka"));
    TextMemo->setGeometry(56, 8, 332, 97);
    TextMemo->setPlainText(ErrorReportExplanation().join(QLatin1Char('\n')));
    TextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    const auto newButton = [this](const QString &caption, const QString &name, int top, const QString &hint) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        // The left edge is 483 - 75 - 8 = 400, clear of the explanation text, which ends at 56 +
        // 332 = 388.
        button->setGeometry(kClientWidth - 75 - 8, top, 75, 25);
        button->setToolTip(hint);
        return button;
    };
    OkBtn = newButton(QStringLiteral("&OK"), QStringLiteral("OkBtn"), 4, {});
    SendBtn = newButton(QStringLiteral("Wyślij "), QStringLiteral("SendBtn"), 32, QStringLiteral("Wyślij mailem"));
    DetailsBtn = newButton(QStringLiteral("Szczegóły"), QStringLiteral("DetailsBtn"), 88,
                           QStringLiteral("Pokaż / ukryj szczegóły"));
    auto *sendMenu = new QMenu(SendBtn);
    SaveToFileAction = sendMenu->addAction(QStringLiteral("Zapisz do pliku..."));
    OpenMailAction = sendMenu->addAction(QStringLiteral("Otwórz w programie pocztowym"));
    // With a menu set, pressing the button opens the menu, so the work is connected to the two
    // actions and not to the button.
    SendBtn->setMenu(sendMenu);
    connect(SaveToFileAction, &QAction::triggered, this, [this] { SaveReportToFile(); });
    connect(OpenMailAction, &QAction::triggered, this, [this] { OpenInMailProgram(); });
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(DetailsBtn, &QPushButton::clicked, this, [this] { DetailsBtnClick(); });

    BevelDetails = new QFrame(this);
    BevelDetails->setObjectName(QStringLiteral("BevelDetails"));
    BevelDetails->setFrameShape(QFrame::HLine);
    BevelDetails->setFrameShadow(QFrame::Sunken);
    BevelDetails->setGeometry(0, kBevelTop, kClientWidth, 2);

    DetailsMemo = new QPlainTextEdit(this);
    DetailsMemo->setObjectName(QStringLiteral("DetailsMemo"));
    DetailsMemo->setReadOnly(true);
    DetailsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    DetailsMemo->setFont(mono);

    m_expandedHeight = kClientHeight;
    // Comes last because it uses DetailsBtn and DetailsMemo. It also sets the collapsed height,
    // which a later expansion is based on.
    SetDetailsShown(false);
}

TExceptionDialog::~TExceptionDialog() = default;

// Call it before the window is shown. The exception's stack is kept aside here for AddStackPart.
void TExceptionDialog::FillReport(const TErrorInfo &error)
{
    DetailsMemo->setPlainText(ErrorReportLines(error).join(QLatin1Char('\n')));
    m_exceptionStack = error.exceptionStack;
}

// Runs once, so a second call cannot repeat the stacks. The exception stack tells where the error
// was thrown; the call stack is read at this moment and tells where the program stands while the
// dialog is open.
void TExceptionDialog::AddStackPart()
{
    if (m_stackAdded)
        return;
    m_stackAdded = true;
    QStringList lines;
    if (!m_exceptionStack.isEmpty())
        lines << QStringLiteral("Exception stack") << GeneratedLine() << m_exceptionStack;
    lines << QStringLiteral("Call stack for main thread") << GeneratedLine() << CurrentStackLines(1);
    lines << SystemLine();
    lines << kSeparator;
    DetailsMemo->appendPlainText(lines.join(QLatin1Char('\n')));
}

QString TExceptionDialog::ReportText() const
{
    return DetailsMemo->toPlainText();
}

QStringList TExceptionDialog::ReportLines() const
{
    return ReportText().split(QLatin1Char('\n'));
}

// Copies the whole report, whether or not the details are visible, and ignores a selection in the
// memo.
void TExceptionDialog::CopyReport()
{
    QGuiApplication::clipboard()->setText(kReportTitle + QStringLiteral("\r\n") + ReportText());
}

void TExceptionDialog::SetDetailsShown(bool shown)
{
    // Set before the height changes, because resizing leads to resizeEvent, which stores the
    // height while this flag is true. Set later, it would let the collapsed height be kept as the
    // expanded one.
    m_detailsShown = shown;
    DetailsBtn->setText(shown ? QStringLiteral("<< Szczegóły") : QStringLiteral("Szczegóły >>"));
    if (!shown) {
        if (m_collapsedHeight == 0)
            m_collapsedHeight = kBevelTop + 2;
        // Makes the smallest and largest height equal, so the user cannot drag the collapsed
        // window open; the button is the way to the details.
        setFixedHeight(m_collapsedHeight);
        DetailsMemo->setEnabled(false);
        DetailsMemo->hide();
        return;
    }
    const QScreen *screen = this->screen();
    // The collapsed state fixed both limits at 121. They have to be widened before resize, which
    // would otherwise be held to that height. The new minimum is 121 + 100 = 221, and the maximum
    // is the usable height of the screen.
    setMinimumHeight(m_collapsedHeight + 100);
    setMaximumHeight(screen ? screen->availableGeometry().height() : QWIDGETSIZE_MAX);
    resize(width(), m_expandedHeight);
    DetailsMemo->setEnabled(true);
    DetailsMemo->show();
}

void TExceptionDialog::DetailsBtnClick()
{
    SetDetailsShown(!m_detailsShown);
}

void TExceptionDialog::SaveReportToFile()
{
    // Without a data folder the suggestion falls back to the user's home folder.
    const QString suggested = QDir(Settings().DataFolder.isEmpty() ? QDir::homePath() : Settings().DataFolder)
                                  .filePath(QStringLiteral("raport-bledu.txt"));
    const QString fileName = ErrorReportFileDialog()(this, suggested);
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    // The write is tried only after a successful open, and either failure gives the same message.
    // An existing file is replaced, and the text is stored as UTF-8.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write((kReportTitle + QStringLiteral("\r\n") + ReportText()).toUtf8()) < 0) {
        RunMessageDialog(DialogKindOk, QStringLiteral("Nie można zapisać pliku ") + fileName,
                         mapToGlobal(rect().center()));
    }
}

void TExceptionDialog::OpenInMailProgram()
{
    // A false result brings a message that tells the user to copy the text into his mail himself.
    if (!OpenMailMessage(kSupportEmail, kReportTitle, kReportTitle + QStringLiteral("\r\n") + ReportText()))
        RunMessageDialog(DialogKindOk, kNoMailProgram, mapToGlobal(rect().center()));
}

void TExceptionDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The stacks are already there when the window is shown again, so it neither beeps nor
    // prepares anything a second time.
    if (m_stackAdded)
        return;
    // Disabled until AfterShown has added the stacks, so a report saved or mailed from the menu is
    // complete.
    SendBtn->setEnabled(false);
    QApplication::beep();
    // The window paints first; the stacks are read afterwards.
    QTimer::singleShot(0, this, [this] { AfterShown(); });
}

// Second half of showing the window, run from the event loop by the timer in showEvent. The timer
// is bound to the dialog, so it does not fire once the dialog has been destroyed.
void TExceptionDialog::AfterShown()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    AddStackPart();
    QGuiApplication::restoreOverrideCursor();
    SendBtn->setEnabled(true);
    OkBtn->setEnabled(true);
    DetailsBtn->setEnabled(true);
    // Puts the cursor back at the top, so the details open at the program version and not at the
    // stacks just appended.
    DetailsMemo->moveCursor(QTextCursor::Start);
    OkBtn->setFocus();
}

void TExceptionDialog::keyPressEvent(QKeyEvent *event)
{
    // Key presses arrive here when the focused child leaves them. AfterShown gives the focus to
    // OkBtn, so Ctrl+C right after opening copies the whole report; the beep confirms it.
    if (event->matches(QKeySequence::Copy)) {
        CopyReport();
        QApplication::beep();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TExceptionDialog::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    // The icon starts at 56 - 15 - 32 = 9, which leaves 15 pixels between it and the text, and its
    // top is level with the text.
    painter.drawPixmap(TextMemo->x() - 15 - 32, TextMemo->y(), icon.pixmap(32, 32));
}

void TExceptionDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_detailsShown)
        m_expandedHeight = height();
    // At the full height of 283 the memo gets 283 - 119 - 8 = 156 from y 124, which leaves 3
    // pixels below it. At the collapsed 121 the sum is -6, so max makes it 0.
    DetailsMemo->setGeometry(3, kBevelTop + 5, width() - 6, std::max(0, height() - kBevelTop - 8));
}

// ================================================================ handling

void LockAfterErrorReport()
{
    // The company is cleared and the database marked unusable before the page and the menu are
    // updated, so both are brought up in the locked state. Unlike a lost connection, this leaves
    // the open screen for the welcome page.
    WorkingContext().CurrentCompany = nullptr;
    MainServices().SetDatabaseUnusable(true);
    MainServices().ShowMainFrame(fnWelcomeFrame);
    MainServices().UpdateLeftMenuAccess();
}

// Locks the program however the dialog was closed. The parent may be null when no window is
// active; the dialog then stands alone.
void ShowErrorReport(const TErrorInfo &error)
{
    TExceptionDialog dialog(QApplication::activeWindow());
    dialog.FillReport(error);
    ErrorReportRunner()(dialog);
    LockAfterErrorReport();
}

void OnApplicationException(const TErrorInfo &error)
{
    // A lost connection is settled without a report, since its cause lies outside the program and
    // the open editors are to stay.
    if (error.lostConnection) {
        HandleLostConnection(error);
        return;
    }
    HandleError(error);
}

// Runs in the application's thread, where RunThreadGuarded has queued it. Thread errors go
// straight to the report, without the separate path for a lost connection.
void OnThreadException(const TErrorInfo &error)
{
    HandleError(error);
}

// Stops exceptions before they reach Qt's event loop, which does not support them passing through.
// An event whose handler threw counts as not handled and gives false.
bool DispatchGuarded(const std::function<bool()> &dispatch)
{
    try {
        return dispatch();
    } catch (...) {
        OnApplicationException(CurrentErrorInfo());
    }
    return false;
}

void RunThreadGuarded(const QString &threadDescription, const std::function<void()> &work)
{
    try {
        work();
    } catch (...) {
        // Collected here, in the thread that threw, because the active exception cannot be
        // examined from another one.
        TErrorInfo error = CurrentErrorInfo();
        error.threadDescription = threadDescription;
        // The details are copied into the queued call, so they outlive this function. The worker
        // does not wait for the user to close the report.
        QMetaObject::invokeMethod(
            qApp, [error] { OnThreadException(error); }, Qt::QueuedConnection);
    }
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // Qt delivers events through notify, so this one override covers the slots and handlers that
    // run from them.
    return DispatchGuarded([&] { return QApplication::notify(receiver, event); });
}
