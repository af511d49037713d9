#pragma once

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <functional>

class QFrame;
class QPlainTextEdit;
class QPushButton;
class QAction;

// What the report says about one error, gathered where it was caught.
struct TErrorInfo
{
    QString className;
    QString message;
    bool hasMessage = false;     // an exception object that carries a text
    bool lostConnection = false; // the database connection is gone
    // Set for an error of a background thread: its description.
    QString threadDescription;
    quintptr address = 0;
    // Where it was thrown, recorded at the throw.
    QStringList exceptionStack;
};

// The error being handled, inside a catch block.
TErrorInfo CurrentErrorInfo();

// The error report window: the explanation, "&OK", "Wyślij " (save the report
// to a file, or open it as a new message in the mail program) and the
// details with the report text.
class TExceptionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TExceptionDialog(QWidget *parent = nullptr);
    ~TExceptionDialog() override;

    // Fills the explanation and the report up to the stack part.
    void FillReport(const TErrorInfo &error);
    // The call stacks and the system line; the window adds them once shown.
    void AddStackPart();
    QString ReportText() const;
    QStringList ReportLines() const;

    // Ctrl+C: "Raport z programu", CR LF and the report on the clipboard.
    void CopyReport();
    void DetailsBtnClick();
    bool DetailsShown() const { return m_detailsShown; }
    // The two ways "Wyślij " sends the report.
    void SaveReportToFile();
    void OpenInMailProgram();

    QPlainTextEdit *TextMemo = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *SendBtn = nullptr;
    QPushButton *DetailsBtn = nullptr;
    QFrame *BevelDetails = nullptr;
    QPlainTextEdit *DetailsMemo = nullptr;
    QAction *SaveToFileAction = nullptr;
    QAction *OpenMailAction = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void SetDetailsShown(bool shown);
    void AfterShown();

    // Where the error was thrown, for the stack part.
    QStringList m_exceptionStack;
    bool m_detailsShown = true;
    bool m_stackAdded = false;
    int m_collapsedHeight = 0;
    int m_expandedHeight = 0;
};

// The explanation of the report window, one line each.
QStringList ErrorReportExplanation();
// Lines 1 to 14 of the report.
QStringList ErrorReportLines(const TErrorInfo &error);

// Shows the window modally; tests put their own runner in place to read the
// report and press its buttons.
using TErrorReportRunner = std::function<void(TExceptionDialog &)>;
TErrorReportRunner &ErrorReportRunner();
// Asks for the file to save the report into; empty cancels.
using TReportFileDialog = std::function<QString(QWidget *parent, const QString &suggested)>;
TReportFileDialog &ErrorReportFileDialog();

// Every exception that nobody caught on the main thread ends here: a lost
// database connection is told in a message, anything else opens the report.
// While a report is open another error gets a plain message box.
void OnApplicationException(const TErrorInfo &error);
// An error of a background thread, handed to the main thread.
void OnThreadException(const TErrorInfo &error);
// Creates the window, fills it, shows it and locks the main window after it.
void ShowErrorReport(const TErrorInfo &error);

// Runs the event delivery and sends what it throws to OnApplicationException
// (the application's notify).
bool DispatchGuarded(const std::function<bool()> &dispatch);
// Runs a background thread's work; an error is handed to the main thread.
void RunThreadGuarded(const QString &threadDescription, const std::function<void()> &work);

// After a report or a lost connection the program can only be closed: no
// company, the database unusable, panel 0, every menu and selector disabled.
void LockAfterErrorReport();

// The program's application object: every event handler runs guarded.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};
