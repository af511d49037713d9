#pragma once

#include <QString>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// What a version check found.
enum class TVersionCheckResult : int {
    NoInternet = 0,
    NewVersion = 1,
    UpToDate = 2,
    ServerError = 3,
    NothingToReport = 255,
};

// A reply without a network error and with an HTTP status below 400.
bool ReplySucceeded(const QNetworkReply &reply);

// ---------------------------------------------------------------- addresses

// The maker's update and news service, a folder address ending in "/"; empty
// in a build that names none. Plain HTTP is refused: the package is code the
// updater runs.
QString MakerServiceUrl();
QString UpdateProductCode();
// The setting CustomUpdateUrl when UseCustomUpdateUrl is on, else the maker's
// update service; a folder address ending in "/".
QString UpdateBaseUrl();
QString UpdateInfoUrl();
QString UpdatePackageUrl();
// With a custom address the description file itself, else the service's
// check page with the program's version digits.
QString UpdateCheckUrl();
// The program's file version as "a.b.c.d".
QString ProgramVersionText();
// The installer of the update, for a user whose automatic update fails:
// "Aktualizacja_TavorinM.exe" in the update service's folder (empty
// without a service).
QString InstallerFileName();
QString InstallerUrl();
// The page with the changes of every version (empty without a service).
QString ChangeHistoryUrl();

// ---------------------------------------------------------------- the description file

struct TUpdateDescription
{
    // Dotted: commas are read as dots.
    QString newVersion;
    QString descr;
    // SHA-1 of the package, lower-case hexadecimal; empty when the file has none.
    QString hash;
    // Address of the list of changes; empty when the file names none.
    QString changesUrl;
};

TUpdateDescription ReadUpdateDescription(const QString &iniFile);
// True when the offered version is newer than the current one, part by part
// as numbers (5.10.0.0 is newer than 5.9.6.2); a text that is no version never is.
bool OfferedVersionIsNewer(const QString &offered, const QString &current);
// The lines of the change file up to the first version line that is not newer
// than the current version.
QString ChangesSince(const QString &changeFile, const QString &current);

// A downloaded package passes only with a digest that matches: a package
// whose description names no digest cannot be told from a replaced one.
enum class TPackageCheck { Verified, NoDigest, WrongDigest, Missing };
TPackageCheck CheckUpdatePackage(const QString &infoFile, const QString &packageFile);

// ---------------------------------------------------------------- check and download

// Asks the update service whether a newer version exists. Runs on the main
// thread's event loop (the network is asynchronous), so the window stays alive;
// `done` is called once per Start.
class TUpdateChecker
{
public:
    explicit TUpdateChecker(QString programVersion = ProgramVersionText());
    ~TUpdateChecker();
    TUpdateChecker(const TUpdateChecker &) = delete;
    TUpdateChecker &operator=(const TUpdateChecker &) = delete;

    void Start(std::function<void(TVersionCheckResult)> done);
    bool Running() const { return m_running; }

    // Reported once per offered version, and not while a download was asked for.
    QString LastOffered = QStringLiteral("0.0.0.1");
    int Failures = 0;
    bool DownloadRequested = false;
    TVersionCheckResult LastResult = TVersionCheckResult::NothingToReport;
    // Of the last result 1: the offered version, its date text and the changes.
    TUpdateDescription Offered;
    QString Changes;
    int TimeoutMs = 20000;

private:
    void Attempt();
    void Finish(TVersionCheckResult result);

    QString m_programVersion;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::function<void(TVersionCheckResult)> m_done;
    bool m_running = false;
};

// Downloads the description and the package into DataFolder + "update/" and
// checks the package's digest; a package that fails is deleted, so the next
// start never hands it to the updater.
class TUpdateDownload
{
public:
    TUpdateDownload();
    ~TUpdateDownload();
    TUpdateDownload(const TUpdateDownload &) = delete;
    TUpdateDownload &operator=(const TUpdateDownload &) = delete;

    // Percent of the package received.
    std::function<void(int)> OnProgress;
    // True with "Aktualizacja została pobrana", else the failure text.
    std::function<void(bool, const QString &)> OnFinished;

    void Start();
    // Stops a running download; its files are removed and nothing is reported.
    void Cancel();
    bool Running() const { return m_running; }
    int TimeoutMs = 20000;

private:
    struct TState;
    void Fetch(const QString &url, const QString &target, bool package);
    void Complete();
    void Fail(const QString &text);

    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::shared_ptr<TState> m_state;
    bool m_running = false;
};

inline const QString kUpdateDownloaded = QStringLiteral("Aktualizacja została pobrana");
inline const QString kUpdateFailed = QStringLiteral("Aktualizacja zakończona niepowodzeniem");
