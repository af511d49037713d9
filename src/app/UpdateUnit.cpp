/*
 * Finds out whether a newer program version is offered and downloads its package. The address
 * functions build every location from the configured base or the built-in service. TUpdateChecker
 * fetches the description file, compares versions and, for a new one, fetches the list of changes
 * before reporting through one callback. TUpdateDownload brings the description and then the
 * package into the update folder, one after the other, and Complete accepts them only if the
 * package's SHA-1 matches the description. Both classes work through asynchronous replies and
 * allow one run at a time.
 */
#include "UpdateUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BdoHttpClient.h"
#include "FileErrors.h"
#include "IniFile.h"
#include "ProgramUtils.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// The update component's language section of the list of changes (Polish).
const QString kWhatsNewSection = QStringLiteral("whatsnew1045");
// A smaller "package" is an error page of the server, not a package.
constexpr qint64 kSmallestPackage = 501;

// DataFolder is joined without a separator, so it must already end with one.
QString UpdateFolder()
{
    return Settings().DataFolder + QStringLiteral("update/");
}

bool HasVersionForm(const QString &line)
{
    return line.size() == 7 && line[1] == u'.' && line[3] == u'.' && line[5] == u'.';
}

// Plain HTTP only where nothing leaves the machine.
bool SafeAddress(const QUrl &url)
{
    // An address without a scheme fails as well. That is how an empty base address ends: no
    // request is sent.
    return url.scheme() == QLatin1String("https") ||
           (url.scheme() == QLatin1String("http") && IsLoopbackHost(url.host()));
}

// The caller must release the reply with deleteLater. The timeout aborts a transfer that stalls,
// redirects from https down to http are not followed, and the cache is bypassed so that an old
// description is not read again.
QNetworkReply *Get(QNetworkAccessManager &manager, const QUrl &url, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return manager.get(request);
}

// No way to the network at all, as opposed to a server that did not answer.
bool NoConnection(QNetworkReply::NetworkError error)
{
    // A request aborted by the transfer timeout is not in this list, so it counts as a server
    // failure and can be retried.
    return error == QNetworkReply::HostNotFoundError || error == QNetworkReply::NetworkSessionFailedError ||
           error == QNetworkReply::TemporaryNetworkFailureError || error == QNetworkReply::UnknownNetworkError;
}

QString LocalPath(const QString &address)
{
    // A file: URL becomes a path; anything else is taken as a path already. "C:/updates/x" parses
    // as a URL with scheme "c", is not a local file and comes back unchanged.
    const QUrl url(address);
    return url.isLocalFile() ? url.toLocalFile() : address;
}

void RemoveUpdateFiles()
{
    QFile::remove(UpdateFolder() + QStringLiteral("update.inf"));
    QFile::remove(UpdateFolder() + QStringLiteral("update.cab"));
    QFile::remove(UpdateFolder() + QStringLiteral("update.cab.part"));
}

} // namespace

bool ReplySucceeded(const QNetworkReply &reply)
{
    // Without an HTTP status the attribute converts to 0 and passes, so then the network error
    // alone decides.
    return reply.error() == QNetworkReply::NoError &&
           reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() < 400;
}

// ================================================================ addresses

QString MakerServiceUrl()
{
    // Set by the release build; without it only a configured address is asked.
    return QStringLiteral(TAVORIN_UPDATE_SERVICE);
}

QString UpdateProductCode()
{
    return QStringLiteral("tavorin");
}

QString UpdateBaseUrl()
{
    const TSettings &settings = Settings();
    QString base = settings.UseCustomUpdateUrl ? settings.CustomUpdateUrl.trimmed() : MakerServiceUrl();
    // The slash lets callers append a file name directly. An empty base stays empty, because
    // InstallerUrl and ChangeHistoryUrl test for that to return no address.
    if (!base.isEmpty() && !base.endsWith(u'/'))
        base += u'/';
    return base;
}

QString UpdateInfoUrl()
{
    return UpdateBaseUrl() + QStringLiteral("update_") + UpdateProductCode() + QStringLiteral(".inf");
}

QString UpdatePackageUrl()
{
    return UpdateBaseUrl() + QStringLiteral("update_") + UpdateProductCode() + QStringLiteral(".cab");
}

QString UpdateCheckUrl()
{
    if (Settings().UseCustomUpdateUrl)
        return UpdateInfoUrl();
    const QString base = MakerServiceUrl();
    if (base.isEmpty())
        return {};
    return base + QStringLiteral("update_") + UpdateProductCode() + QStringLiteral(".php?vn=") +
           ProgramVersionText().remove(u'.');
}

QString InstallerFileName()
{
    return QStringLiteral("Aktualizacja_") + QStringLiteral("Tavorin") + QStringLiteral("M") + QStringLiteral(".exe");
}

QString InstallerUrl()
{
    const QString base = UpdateBaseUrl();
    return base.isEmpty() ? QString() : base + InstallerFileName();
}

QString ChangeHistoryUrl()
{
    const QString base = UpdateBaseUrl();
    return base.isEmpty() ? QString()
                          : base + QStringLiteral("zmiany_") + UpdateProductCode() + QStringLiteral(".html");
}

QString ProgramVersionText()
{
    return FormatFileVersion({}, QStringLiteral("%d.%d.%d.%d"));
}

// ================================================================ the description file

TUpdateDescription ReadUpdateDescription(const QString &iniFile)
{
    const TIniFile ini(iniFile);
    const QString section = QStringLiteral("update");
    TUpdateDescription description;
    description.newVersion = ini.ReadString(section, QStringLiteral("newversion"), {}).replace(u',', u'.');
    description.descr = ini.ReadString(section, QStringLiteral("descr"), {});
    // Lower case because CheckUpdatePackage compares it as text with toHex(), which gives
    // lower-case digits.
    description.hash = ini.ReadString(section, QStringLiteral("hash"), {}).toLower();
    description.changesUrl = ini.ReadString(kWhatsNewSection, QStringLiteral("file"), {});
    // The general section serves only as a fallback when the language section names no file.
    if (description.changesUrl.isEmpty())
        description.changesUrl = ini.ReadString(QStringLiteral("whatsnew"), QStringLiteral("file"), {});
    return description;
}

bool OfferedVersionIsNewer(const QString &offered, const QString &current)
{
    const TVersionPair a = ParseVersionText(offered.trimmed());
    const TVersionPair b = ParseVersionText(current.trimmed());
    // An offered version with a negative part is never newer, so a text parsed that way cannot
    // trigger an update. The high part decides first and the low part only on a tie; equal
    // versions are not newer.
    if (a.high < 0 || a.low < 0)
        return false;
    return a.high > b.high || (a.high == b.high && a.low > b.low);
}

QString ChangesSince(const QString &changeFile, const QString &current)
{
    QStringList lines;
    for (const QString &line : QString(changeFile).remove(u'\r').split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (HasVersionForm(trimmed) && !OfferedVersionIsNewer(trimmed, current))
            break;
        lines << line;
    }
    // Drops the blank lines that separated the last kept block from the next heading.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n"));
}

// Missing also covers a package that exists but cannot be opened or read. An absent digest gets
// its own result, so a description without one never counts as a match.
TPackageCheck CheckUpdatePackage(const QString &infoFile, const QString &packageFile)
{
    QFile package(packageFile);
    if (!QFile::exists(infoFile) || !package.open(QIODevice::ReadOnly))
        return TPackageCheck::Missing;
    const QString expected = ReadUpdateDescription(infoFile).hash;
    if (expected.isEmpty())
        return TPackageCheck::NoDigest;
    QCryptographicHash digest(QCryptographicHash::Sha1);
    if (!digest.addData(&package))
        return TPackageCheck::Missing;
    return QString::fromLatin1(digest.result().toHex()) == expected ? TPackageCheck::Verified
                                                                    : TPackageCheck::WrongDigest;
}

// ================================================================ check

TUpdateChecker::TUpdateChecker(QString programVersion)
    : m_programVersion(std::move(programVersion)), m_manager(std::make_unique<QNetworkAccessManager>())
{}

// The manager is the parent of its replies, so requests still under way are destroyed with it,
// together with the connections that hold this object.
TUpdateChecker::~TUpdateChecker() = default;

void TUpdateChecker::Start(std::function<void(TVersionCheckResult)> done)
{
    // A call during a running check is dropped, and its callback is never called.
    if (m_running)
        return;
    m_done = std::move(done);
    m_running = true;
    Attempt();
}

void TUpdateChecker::Attempt()
{
    const QUrl url(UpdateCheckUrl());
    if (!SafeAddress(url)) {
        // Reached without any request, so the callback runs before Start returns.
        Finish(TVersionCheckResult::ServerError);
        return;
    }
    QNetworkReply *reply = Get(*m_manager, url, TimeoutMs);
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, url] {
        reply->deleteLater();
        if (!ReplySucceeded(*reply)) {
            // Decided before the failure is counted, so a missing connection does not use up the
            // single retry.
            if (NoConnection(reply->error())) {
                Finish(TVersionCheckResult::NoInternet);
                return;
            }
            // The first failure since the start is tried once more.
            if (++Failures == 1) {
                // m_running stays set: the retry belongs to the same check, which still ends in
                // one Finish.
                Attempt();
                return;
            }
            Finish(TVersionCheckResult::ServerError);
            return;
        }
        // The description reader works on a file, so the answer passes through a temporary folder
        // that is deleted when this handler ends.
        QTemporaryDir temporary;
        const QString file = temporary.filePath(QStringLiteral("update.inf"));
        WriteWholeFile(file, reply->readAll());
        const TUpdateDescription description = ReadUpdateDescription(file);
        if (!OfferedVersionIsNewer(description.newVersion, m_programVersion)) {
            LastOffered = m_programVersion;
            Finish(TVersionCheckResult::UpToDate);
            return;
        }
        // Silent when this version was already reported, when a download has been requested, or
        // when there is no list of changes to show.
        if (description.newVersion == LastOffered || DownloadRequested || description.changesUrl.isEmpty()) {
            Finish(TVersionCheckResult::NothingToReport);
            return;
        }
        // The list may be given relative to the address just asked: "list.txt" is looked up beside
        // it. The result can point to another host, so it passes the address check again.
        const QUrl changes = url.resolved(QUrl(description.changesUrl));
        if (!SafeAddress(changes)) {
            Finish(TVersionCheckResult::NothingToReport);
            return;
        }
        QNetworkReply *list = Get(*m_manager, changes, TimeoutMs);
        QObject::connect(list, &QNetworkReply::finished, list, [this, list, description] {
            list->deleteLater();
            if (!ReplySucceeded(*list)) {
                Finish(TVersionCheckResult::NothingToReport);
                return;
            }
            // Remembered only once the list has arrived. After a failed list the same version is
            // still unreported and the next check tries again.
            LastOffered = description.newVersion;
            Offered = description;
            Changes = ChangesSince(QString::fromUtf8(list->readAll()), m_programVersion);
            Finish(TVersionCheckResult::NewVersion);
        });
    });
}

void TUpdateChecker::Finish(TVersionCheckResult result)
{
    // Forgets the version reported last, so after a failed check it can be reported anew.
    if (result == TVersionCheckResult::NoInternet || result == TVersionCheckResult::ServerError)
        LastOffered = QStringLiteral("0.0.0.1");
    LastResult = result;
    // The result and the running flag are settled before the callback, which may read them.
    m_running = false;
    if (m_done)
        m_done(result);
}

// ================================================================ download

struct TUpdateDownload::TState
{
    // Shared with the reply handlers, so each one sees the flag of the download it belongs to,
    // even after a later Start has put a new state in place.
    bool cancelled = false;
};

TUpdateDownload::TUpdateDownload() : m_manager(std::make_unique<QNetworkAccessManager>()) {}

TUpdateDownload::~TUpdateDownload()
{
    // Set before the members are destroyed, so a handler that still runs returns before it touches
    // this object. Unlike Cancel, this leaves the files in place.
    if (m_state)
        m_state->cancelled = true;
}

void TUpdateDownload::Start()
{
    // Ends a running download first; its handlers keep their own cancelled state and cannot write
    // into the new one.
    Cancel();
    m_state = std::make_shared<TState>();
    m_running = true;
    QDir().mkpath(UpdateFolder());
    // A description left by an earlier download would vouch for its own
    // package: only this download's description counts.
    QFile::remove(UpdateFolder() + QStringLiteral("update.inf"));
    if (Settings().UpdateType != 0) {
        // The files lie on a share: copied, then checked like a download.
        for (const auto &[from, to] : {std::pair{UpdateInfoUrl(), QStringLiteral("update.inf")},
                                       std::pair{UpdatePackageUrl(), QStringLiteral("update.cab")}}) {
            // QFile::copy does not overwrite, so the old file has to go first. A failed copy just
            // leaves the file absent, which Complete then reports.
            QFile::remove(UpdateFolder() + to);
            QFile::copy(LocalPath(from), UpdateFolder() + to);
        }
        Complete();
        return;
    }
    // Starts the chain: description, package, Complete. An update.cab from an earlier run may
    // still lie in the folder; if the new one does not arrive, Complete measures the old one
    // against the fresh description.
    Fetch(UpdateInfoUrl(), QStringLiteral("update.inf"), false);
}

// Does not call OnFinished. Requests are not stopped at once: a package transfer aborts at its
// next progress signal, and the finished handlers return as soon as they see the flag.
void TUpdateDownload::Cancel()
{
    if (!m_running)
        return;
    m_state->cancelled = true;
    m_running = false;
    RemoveUpdateFiles();
}

void TUpdateDownload::Fetch(const QString &address, const QString &target, bool package)
{
    const QUrl url(address);
    if (!SafeAddress(url)) {
        // Never fetched: counts as a file that did not arrive.
        if (!package)
            Fetch(UpdatePackageUrl(), QStringLiteral("update.cab"), true);
        else
            Complete();
        return;
    }
    QNetworkReply *reply = Get(*m_manager, url, TimeoutMs);
    // A copy of the pointer, because m_state may belong to another download by the time the reply
    // answers.
    const std::shared_ptr<TState> state = m_state;
    if (package) {
        if (OnProgress)
            OnProgress(0);
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [this, state, reply](qint64 got, qint64 total) {
                             if (state->cancelled) {
                                 // abort() emits finished, whose handler releases the reply and
                                 // then returns on the flag.
                                 reply->abort();
                                 return;
                             }
                             // The total is -1 when the server gives no length; no percentage is
                             // reported then. 250 of 1000 bytes gives 25.
                             if (total > 0 && OnProgress)
                                 OnProgress(int(got * 100 / total));
                         });
    }
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, state, reply, target, package] {
        reply->deleteLater();
        // Has to come before any use of the folder or the callbacks, or a cancelled download would
        // bring back files that Cancel removed.
        if (state->cancelled)
            return;
        if (ReplySucceeded(*reply)) {
            const QByteArray bytes = reply->readAll();
            // The package goes in under its own name only whole.
            if (!package) {
                WriteWholeFile(UpdateFolder() + target, bytes);
            } else if (bytes.size() >= kSmallestPackage) {
                // Written beside the target and then renamed, so a failed write leaves no partial
                // update.cab. The old package is removed first because QFile::rename does not
                // replace an existing file.
                const QString part = UpdateFolder() + target + QStringLiteral(".part");
                if (WriteWholeFile(part, bytes).isEmpty()) {
                    QFile::remove(UpdateFolder() + target);
                    QFile::rename(part, UpdateFolder() + target);
                }
            }
        }
        if (!package) {
            // The package is fetched even if the description failed, so that Complete can tell
            // which of the two is absent.
            Fetch(UpdatePackageUrl(), QStringLiteral("update.cab"), true);
            return;
        }
        // Reported after a failed transfer too: 100 means the transfer is over, not that the
        // package was accepted.
        if (OnProgress)
            OnProgress(100);
        Complete();
    });
}

void TUpdateDownload::Complete()
{
    const QString info = UpdateFolder() + QStringLiteral("update.inf");
    const QString package = UpdateFolder() + QStringLiteral("update.cab");
    const bool hasInfo = QFile::exists(info);
    const bool hasPackage = QFile::exists(package);
    if (!hasInfo || !hasPackage) {
        // 1 means only the description is absent, 2 only the package, 3 both.
        const int code = hasPackage ? 1 : hasInfo ? 2 : 3;
        Fail(kUpdateFailed + QStringLiteral(" (kod błędu: %1)").arg(code));
        return;
    }
    switch (CheckUpdatePackage(info, package)) {
    case TPackageCheck::Verified:
        // The verified files stay in the update folder; every other outcome goes through Fail,
        // which deletes them.
        m_running = false;
        if (OnFinished)
            OnFinished(true, kUpdateDownloaded);
        return;
    case TPackageCheck::NoDigest:
        Fail(kUpdateFailed + QStringLiteral(" (brak sumy kontrolnej SHA)"));
        return;
    case TPackageCheck::WrongDigest:
        Fail(kUpdateFailed + QStringLiteral(" (błędne SHA)"));
        return;
    // Both files existed a moment ago, so this means that the package could not be opened or read,
    // or that a file has vanished since.
    case TPackageCheck::Missing:
        Fail(kUpdateFailed + QStringLiteral(" (kod błędu: 1)"));
        return;
    }
}

void TUpdateDownload::Fail(const QString &text)
{
    m_running = false;
    // Deleted before the callback, so a rejected package is already gone when the caller hears of
    // the failure.
    RemoveUpdateFiles();
    if (OnFinished)
        OnFinished(false, text);
}
