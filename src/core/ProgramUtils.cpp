/*
 * Holds the helpers shared across the program: the log, version comparison, format checks, text
 * and rounding tools, sort orders, period dates, captions and screen geometry. The log is the part
 * with shared state: AppendLogLine checks that the held stream still belongs to the log's name,
 * restarts or reopens the file when needed, then writes and flushes one line, all under
 * g_logMutex. The card number, date and number orders parse both texts first and fall back on
 * CompareTextNoCase when either does not parse. DefaultEntryDate and TodayWithinPeriod take the
 * current time as a parameter, so their results depend on their arguments alone.
 */
#include "ProgramUtils.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeansUnit.h"
#include "Cp1250.h"
#include "DataUnit.h"
#include "DisplayInfo.h"
#include "FileErrors.h"
#include "FileVersionInfo.h"
#include "ShellServices.h"

#include <QCollator>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QHostAddress>
#include <QMutex>
#include <QNetworkInterface>
#include <QScreen>
#include <QSysInfo>

#include <cerrno>
#include <cmath>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// ================================================================ log

namespace {

// Guards the remembered response, the open stream, the held lock descriptor and the cached time
// stamp. The helpers below do not lock it themselves; StartLogFile and AppendLogLine hold it
// around them.
QMutex g_logMutex;
QString g_lastResponseLine;

// Opens the log with a C stream: its error numbers tell a full disk apart.
std::FILE *OpenLog(const QString &fileName, const char *mode)
{
#ifdef Q_OS_WIN
    // wchar_t has 16 bits on Windows, so the UTF-16 data passes unchanged. The temporary string
    // with the mode lives until the call returns.
    return _wfopen(reinterpret_cast<const wchar_t *>(fileName.utf16()),
                   reinterpret_cast<const wchar_t *>(QString::fromLatin1(mode).utf16()));
#else
    return std::fopen(QFile::encodeName(fileName).constData(), mode);
#endif
}

// Takes the error number as an argument because building the message may overwrite errno. The
// exception carries the number on, which lets AppendLogLine tell a full disk from other failures.
[[noreturn]] void ThrowLogError(const QString &fileName, int error)
{
    throw EInOutError(
        QStringLiteral("Błąd zapisu pliku dziennika %1: %2").arg(fileName, SystemErrorReason(error, fileName)), error);
}

#ifndef Q_OS_UNIX
// Writes the whole text and closes the stream; the error number, 0 when all went well.
int WriteAndClose(std::FILE *file, const QByteArray &bytes)
{
    // Cleared first so that a number left by an earlier call is not reported. EIO stands in when
    // the library fails without setting one.
    errno = 0;
    int error = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file) != size_t(bytes.size()) || std::fflush(file) != 0)
        error = errno ? errno : EIO;
    // Closing can fail too, when buffered data is written out. The first error is kept, since it
    // is nearer to the cause.
    if (std::fclose(file) != 0 && error == 0)
        error = errno ? errno : EIO;
    return error;
}
#endif

QByteArray LogHeader()
{
    return (QStringLiteral("Program start ") + DateTimeToStr(QDateTime::currentDateTime()) + QStringLiteral("\n\n"))
        .toUtf8();
}

#ifdef Q_OS_UNIX
// The log this process rewrote at its start, held with a lock for as long as
// the process runs: a copy that finds the lock taken adds its lines instead
// of wiping those of the copy that writes the log.
int g_heldLog = -1;

int WriteAll(int fd, const QByteArray &bytes)
{
    // One write may take only part of the bytes, so the loop goes on from where it stopped: after
    // 10 of 30 bytes the next call gets the remaining 20. A call interrupted by a signal is
    // repeated.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written >= 0)
            done += written;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

// The file is opened without O_TRUNC, because until the lock is obtained it may belong to another
// running copy. O_CLOEXEC keeps the descriptor, and the lock with it, from passing to programs
// started from here.
void StartLogFileLocked(const QString &fileName)
{
    // The log tells what the program did, sometimes with what BDO answered: its owner's only.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        ThrowLogError(fileName, errno);
    // A flock lock belongs to the opened descriptor, not to the process, so the lock held from an
    // earlier start would make the new attempt on the same file fail. It has to be released first.
    if (g_heldLog >= 0) {
        ::close(g_heldLog);
        g_heldLog = -1;
    }
    int error = 0;
    // LOCK_NB returns at once instead of waiting for the other copy to end. Without the lock the
    // header goes after the existing text.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // The mode given to open counts only when the file is created, so fchmod narrows the
        // rights of a log that already existed.
        if (::ftruncate(fd, 0) != 0 || ::fchmod(fd, 0600) != 0)
            error = errno;
        // Kept even if emptying the file failed, so the lock stays with this process and the
        // descriptor is not closed below.
        g_heldLog = fd;
    } else if (::lseek(fd, 0, SEEK_END) < 0) {
        error = errno;
    }
    if (error == 0)
        error = WriteAll(fd, LogHeader());
    // Closing the held descriptor would give up the lock, so only one that did not get it is
    // closed here.
    if (g_heldLog != fd)
        ::close(fd);
    if (error != 0)
        ThrowLogError(fileName, error);
}
#else
// Opening with "wb" empties the file, and no lock is taken on this platform. WriteAndClose closes
// the stream whether or not the writing succeeds.
void StartLogFileLocked(const QString &fileName)
{
    std::FILE *file = OpenLog(fileName, "wb");
    if (!file)
        ThrowLogError(fileName, errno);
    if (const int error = WriteAndClose(file, LogHeader()))
        ThrowLogError(fileName, error);
}
#endif

} // namespace

// Built from the settings on each call, so a changed data folder gives a new name, which
// LogStillHeld then notices.
QString LogFileName()
{
    return Settings().DataFolder + QStringLiteral("tavorin.log");
}

// Only exact midnight, to the millisecond, is written without a time; half a second later the text
// ends in 00:00:00.
QString DateTimeToStr(const QDateTime &value)
{
    const QString date = value.date().toString(QStringLiteral("dd.MM.yyyy"));
    if (value.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + value.time().toString(QStringLiteral("HH:mm:ss"));
}

namespace {

// The log stays open between lines (a sync writes thousands); each line is
// flushed on its own, so a crash loses none. It is opened again when the
// log's name changes or the file it names is no longer the one held.
struct TOpenLog
{
    std::FILE *file = nullptr;
    QString fileName;
#ifdef Q_OS_UNIX
    // Device and inode together identify the file itself, which shows when another file has taken
    // the log's name.
    dev_t device = 0;
    ino_t inode = 0;
#endif

    // May be called with nothing open. The result of fclose is not needed, as each line was
    // already flushed when it was written.
    void Close()
    {
        if (file)
            std::fclose(file);
        file = nullptr;
        fileName.clear();
    }
};

TOpenLog g_openLog;

// False when the file is gone (it is started again); throws as StartLogFileLocked.
bool LogStillHeld(const QString &fileName)
{
#ifdef Q_OS_UNIX
    struct stat named;
    // Asks about the name, not the open stream: a deleted file can still be written through an old
    // stream, and those lines would be lost.
    if (::stat(QFile::encodeName(fileName).constData(), &named) != 0)
        return false;
    // The stream belongs to another name or another file, so it is dropped. The result is still
    // true, because the named file exists and OpenHeldLog opens it next.
    if (g_openLog.file &&
        (g_openLog.fileName != fileName || named.st_dev != g_openLog.device || named.st_ino != g_openLog.inode))
        g_openLog.Close();
    return true;
#else
    if (!QFileInfo::exists(fileName))
        return false;
    if (g_openLog.file && g_openLog.fileName != fileName)
        g_openLog.Close();
    return true;
#endif
}

// 0 when the log is open for appending, else the error number.
int OpenHeldLog(const QString &fileName)
{
    // Relies on LogStillHeld having run just before, since the stream is reused here without
    // another check.
    if (g_openLog.file)
        return 0;
    // In append mode each write goes to the end of the file, also when another copy of the program
    // has added lines meanwhile.
    std::FILE *file = OpenLog(fileName, "ab");
    if (!file)
        return errno ? errno : EIO;
#ifdef Q_OS_UNIX
    // The identity is read from the opened stream rather than by name, so it describes the file
    // really held even if the name changes hands in between.
    struct stat opened;
    if (::fstat(fileno(file), &opened) != 0) {
        // Saved before fclose, which may change errno.
        const int error = errno;
        std::fclose(file);
        return error;
    }
    g_openLog.device = opened.st_dev;
    g_openLog.inode = opened.st_ino;
#endif
    g_openLog.file = file;
    g_openLog.fileName = fileName;
    return 0;
}

} // namespace

// Closes the append stream before the file is started again, so the next AppendLogLine opens it
// afresh and records its identity. Throws EInOutError when the log cannot be written.
void StartLogFile()
{
    QMutexLocker lock(&g_logMutex);
    g_openLog.Close();
    StartLogFileLocked(LogFileName());
}

// Writes one stamped line and may be called from several threads. A line that does not fit on a
// full disk is dropped silently; other write failures reach the caller as EInOutError.
void AppendLogLine(const QString &message)
{
    const QString fileName = LogFileName();
    QMutexLocker lock(&g_logMutex);
    // The log was removed while the program ran. The old stream is closed and a new file with its
    // header is started before the line is added.
    if (!LogStillHeld(fileName)) {
        g_openLog.Close();
        try {
            StartLogFileLocked(fileName);
        } catch (const EInOutError &e) {
            if (e.ErrorCode() == ENOSPC)
                return;
            throw;
        }
    }
    // Remembered before the stream is opened and written, so LastResponseLine has the response
    // even when that fails.
    if (message.startsWith(QLatin1String("RESPONSE:")))
        g_lastResponseLine = message;
    if (const int error = OpenHeldLog(fileName)) {
        if (error == ENOSPC)
            return;
        ThrowLogError(fileName, error);
    }
    // The time is written to the second, formatted once a second: a sync
    // writes many lines a second.
    static qint64 stampSecond = -1;
    static QString stamp;
    const QDateTime now = QDateTime::currentDateTime();
    // Within one second the stamp is reused. After exact midnight the cache stays marked as empty,
    // so a later line of that same second gets its 00:00:00 instead of the bare date.
    if (now.toSecsSinceEpoch() != stampSecond) {
        stamp = DateTimeToStr(now) + QStringLiteral(": ");
        // Midnight itself is written as the date alone.
        stampSecond = now.time() == QTime(0, 0) ? -1 : now.toSecsSinceEpoch();
    }
    const QByteArray line = (stamp + message + QLatin1Char('\n')).toUtf8();
    errno = 0;
    int error = 0;
    // fwrite may only fill the buffer, so a full disk can first show at fflush; both results have
    // to be checked.
    if (std::fwrite(line.constData(), 1, size_t(line.size()), g_openLog.file) != size_t(line.size()) ||
        std::fflush(g_openLog.file) != 0)
        error = errno ? errno : EIO;
    if (error == 0)
        return;
    // A stream that failed is not trusted with the next line.
    g_openLog.Close();
    // A full disk must not stop the program; every other failure is the caller's.
    if (error != ENOSPC)
        ThrowLogError(fileName, error);
}

// Returns a copy made under the lock, so another thread may log the next response while the caller
// uses this one.
QString LastResponseLine()
{
    QMutexLocker lock(&g_logMutex);
    return g_lastResponseLine;
}

// ================================================================ versions

TVersionPair ReadFileVersion(const QString &fileName)
{
    std::optional<TFileVersionParts> parts;
    const QFileInfo file(fileName);
    // Canonical paths resolve links, so the program is recognised under another path as well. The
    // existence check is needed because a missing file has an empty canonical path, and two empty
    // paths would compare equal.
    if (file.exists() && file.canonicalFilePath() == QFileInfo(ProgramFileName()).canonicalFilePath())
        parts = ProgramVersionParts();
    else
        parts = ReadFileVersionParts(fileName);
    if (!parts)
        return {};
    const auto &p = *parts;
    return {qint32(p[0] * 65536 + p[1]), qint32(p[2] * 65536 + p[3])};
}

// Reads a version separated by commas or dots into the same packing as ReadFileVersion. A comma
// wins when both occur, so "1,2.3" has the second part "2.3", which is no number, and the pair
// stays at its default.
TVersionPair ParseVersionText(const QString &text)
{
    TVersionPair pair;
    QChar separator;
    if (text.contains(u','))
        separator = u',';
    else if (text.contains(u'.'))
        separator = u'.';

    bool ok = false;
    // A text without a separator is a major version alone: "7" gives 7 * 65536 = 458752 and 0.
    if (separator.isNull()) {
        const qint64 n = text.toLongLong(&ok);
        if (ok)
            pair = {qint32(n * 65536), 0};
        return pair;
    }

    // Up to four parts; whatever follows the fourth separator belongs to d.
    QStringList parts;
    QString rest = text;
    while (parts.size() < 3) {
        const qsizetype at = rest.indexOf(separator);
        if (at < 0)
            break;
        parts << rest.left(at);
        rest = rest.mid(at + 1);
    }
    // At least one separator was found, so there are two parts or more and parts[1] exists below.
    parts << rest;

    bool okA = false;
    bool okB = false;
    const qint64 a = parts[0].toLongLong(&okA);
    const qint64 b = parts[1].toLongLong(&okB);
    // A version whose first parts are no numbers is never newer than a real one.
    if (!okA || !okB)
        return pair;
    pair.high = qint32(a * 65536 + (b % 65536));
    if (parts.size() == 2) {
        pair.low = 0;
    } else if (parts.size() == 3) {
        const qint64 c = parts[2].toLongLong(&ok);
        if (ok)
            pair.low = qint32(c * 65536);
    } else {
        // Both parts must be numbers or neither counts. In "1.2.3.4.5" the fourth part is "4.5",
        // so low keeps its default while high is still set.
        bool okC = false;
        const qint64 c = parts[2].toLongLong(&okC);
        const qint64 d = parts[3].toLongLong(&ok);
        if (okC && ok)
            pair.low = qint32(c * 65536 + (d % 65536));
    }
    return pair;
}

bool VersionIsNewer(const QString &fileName, const QString &versionText)
{
    const TVersionPair file = ReadFileVersion(fileName);
    const TVersionPair text = ParseVersionText(versionText);
    return text.high > file.high || (text.high == file.high && text.low > file.low);
}

// An empty file name means the running program. The format is a printf pattern and must ask for no
// more than the four whole numbers passed to it; an unreadable version gives an empty text.
QString FormatFileVersion(const QString &fileName, const QString &format)
{
    // The program's parts are wrapped in an optional so that both branches have the same type.
    const auto parts = fileName.isEmpty() ? std::optional(ProgramVersionParts()) : ReadFileVersionParts(fileName);
    if (!parts)
        return {};
    const auto &p = *parts;
    return QString::asprintf(format.toUtf8().constData(), p[0], p[1], p[2], p[3]);
}

// ================================================================ format checks

namespace {

// True for an empty text, so callers check the length as well. Digits of other scripts, which
// QChar::isDigit would accept, are refused.
bool AllAsciiDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

// Blanks and hyphens go first, then each "PL" in capitals: "PL 123-456-78-90" becomes
// "1234567890". A lower-case "pl" stays and makes IsNipFormatValid fail.
QString StripNip(const QString &text)
{
    QString result = text;
    result.remove(u' ').remove(u'-').remove(QStringLiteral("PL"), Qt::CaseSensitive);
    return result;
}

// Checks the form alone, not the check digit. An empty number passes, so a field that must be
// filled needs its own check.
bool IsNipFormatValid(const QString &text)
{
    const QString nip = StripNip(text);
    return nip.isEmpty() || (nip.size() == 10 && AllAsciiDigits(nip));
}

// Nine digits once blanks and hyphens are gone, or nothing at all.
bool IsBdoNumberFormatValid(const QString &text)
{
    QString number = text;
    number.remove(u' ').remove(u'-');
    return number.isEmpty() || (number.size() == 9 && AllAsciiDigits(number));
}

bool IsEmailFormatValid(const QString &text)
{
    if (text.trimmed().isEmpty())
        return true;
    const qsizetype at = text.indexOf(u'@');
    if (at < 1)
        return false;
    const QString domain = text.mid(at + 1);
    if (domain.contains(u'@'))
        return false;
    return domain.indexOf(u'.') >= 1;
}

// Looser than IsIpAddress: it wants digits and exactly three dots, so "1..2." passes here and
// fails there.
bool IsDottedDigits(const QString &text)
{
    const QString trimmed = text.trimmed();
    for (const QChar c : trimmed) {
        if (c != u'.' && !(c >= u'0' && c <= u'9'))
            return false;
    }
    return trimmed.count(u'.') == 3;
}

bool IsIpAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !IsDottedDigits(trimmed))
        return false;
    const QStringList parts = trimmed.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        // The length is tested before the value because toInt gives 0 for a number too large for
        // an int, which would pass the test against 255.
        if (part.isEmpty() || part.size() > 3 || part.toInt() > 255)
            return false;
    }
    return true;
}

// Compares parsed addresses, not texts, with the addresses of all network interfaces of this
// computer. A text that is no address gives false.
bool IsLocalIpAddress(const QString &text)
{
    const QHostAddress wanted(text.trimmed());
    if (wanted.isNull())
        return false;
    const auto addresses = QNetworkInterface::allAddresses();
    return std::any_of(addresses.begin(), addresses.end(),
                       [&](const QHostAddress &address) { return address.isEqual(wanted); });
}

// ================================================================ text tools

QString SanitizeFileName(const QString &text)
{
    // Works on a copy and puts one blank for each character Windows refuses in file names, so the
    // length stays the same: "a/b:c" becomes "a b c". Path separators are replaced too, so pass a
    // bare name, not a path.
    QString result = text;
    for (QChar &c : result) {
        switch (c.unicode()) {
        case u'"':
        case u'*':
        case u'/':
        case u':':
        case u'<':
        case u'>':
        case u'?':
        case u'\\':
        case u'|':
            c = u' ';
            break;
        default:
            break;
        }
    }
    return result;
}

// Keeps room for the three dots and cuts at the last blank: "Odpady niebezpieczne" at limit 10 is
// first cut to "Odpady ", then to "Odpady...". A head without a blank is cut inside the word.
QString TruncateAtWordBoundary(const QString &text, int limit)
{
    if (text.size() <= limit)
        return text;
    QString head = text.left(std::max(0, limit - 3));
    const qsizetype blank = head.lastIndexOf(u' ');
    if (blank >= 0)
        head = head.left(blank);
    // One comma or full stop left at the cut is removed, so it does not run into the dots.
    if (head.endsWith(u',') || head.endsWith(u'.'))
        head.chop(1);
    return head + QStringLiteral("...");
}

bool IsUrlSafeChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("!'()*-._~", c) != nullptr;
}

QString PercentEncodeUtf8(const QString &text)
{
    static const char kHex[] = "0123456789ABCDEF";
    QString result;
    for (const char c : text.toUtf8()) {
        // The zero byte is tested apart because strchr also finds the terminator of its string and
        // would let it through as a plain character.
        if (c != '\0' && IsUrlSafeChar(c)) {
            result += QLatin1Char(c);
        } else {
            // Unsigned, because a byte above 127 may be negative as char and would give a wrong
            // table index. The letter ł, bytes C5 82, becomes "%C5%82".
            const auto b = static_cast<unsigned char>(c);
            result += QLatin1Char('%');
            result += QLatin1Char(kHex[b >> 4]);
            result += QLatin1Char(kHex[b & 15]);
        }
    }
    return result;
}

// The text goes in as it is, without escaping, so markup inside it stays markup.
QString WrapInSelTag(const QString &text)
{
    return QStringLiteral("<sel>") + text + QStringLiteral("</sel>");
}

// Replaces what the list held. The list is cleared before the text is read, so the text must not
// be one of its own elements.
void DelimitedTextToList(QChar delimiter, const QString &text, QStringList &list)
{
    list.clear();
    // split would turn an empty text into a list with one empty entry; here it gives an empty
    // list.
    if (text.isEmpty())
        return;
    list = text.split(delimiter);
}

// From each entry separated by semicolons takes the text in its first brackets, or the whole entry
// when it has none: "Jan (AB 123);XY 456" gives "AB 123, XY 456". Blank entries are skipped.
QString JoinRegistrationNumbers(const QString &text)
{
    QStringList numbers;
    for (const QString &entry : text.split(u';')) {
        if (entry.trimmed().isEmpty())
            continue;
        const qsizetype open = entry.indexOf(u'(');
        const qsizetype close = entry.indexOf(u')', open + 1);
        if (open >= 0 && close > open)
            numbers << entry.mid(open + 1, close - open - 1);
        else
            numbers << entry;
    }
    return numbers.join(QStringLiteral(", "));
}

// The name must match exactly, including case and blanks; any other name gives an empty text.
QString PackMaterialShortName(const QString &packagingKindName)
{
    static const std::pair<const char16_t *, const char16_t *> kNames[] = {
        {u"Opakowania z tworzyw sztucznych", u"tworzywa sztuczne"},
        {u"Opakowania z aluminium", u"aluminium"},
        {u"Opakowania ze stali, w tym z blachy stalowej", u"stal"},
        {u"Opakowania z papieru i tektury", u"papier i tektura"},
        {u"Opakowania ze szkła", u"szkło"},
        {u"Opakowania z drewna", u"drewno"},
        {u"Pozostałe opakowania", u"pozostałe"},
    };
    for (const auto &[name, shortName] : kNames) {
        if (packagingKindName == QStringView(name))
            return QString::fromUtf16(shortName);
    }
    return {};
}

namespace {

// The value times 10^digits as the decimal number it prints as, so that
// binary representation error (1.005 * 100 = 100.4999...) does not decide
// the rounding.
double ScaledDecimal(double value, double scale)
{
    char text[64];
    // Fifteen significant digits are what a double holds reliably as a decimal, so
    // 100.49999999999999 prints as 100.5. snprintf and strtod use the same C locale, so the
    // decimal separator reads back as written.
    std::snprintf(text, sizeof text, "%.15g", value * scale);
    return std::strtod(text, nullptr);
}

} // namespace

// Halves are judged on the decimal value, so 1.005 at 2 digits gives 1.01. std::round takes them
// away from zero, so -1.005 gives -1.01.
double RoundHalfUp(int digits, double value)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, digits);
    return std::round(ScaledDecimal(value, scale)) / scale;
}

// Halves are judged on the exact binary value, unlike RoundHalfUp. 2.675 is stored slightly below
// that number; its product with 100 rounds to 267.5, but the negative error shows it is less than
// a half, so the result is 2.67.
double RoundBinaryHalfUp(int digits, double value)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, digits);
    // The rounding works on the magnitude and the sign returns at the end, so halves go away from
    // zero on both sides.
    const double magnitude = std::fabs(value);
    // product + error is the exact product, so a half is told from a value
    // a hair below or above it without wider arithmetic.
    const double product = magnitude * scale;
    const double error = std::fma(magnitude, scale, -product);
    double whole = std::floor(product);
    const double fraction = product - whole;
    if (fraction > 0.5 || (fraction == 0.5 && error >= 0))
        whole += 1;
    const double result = whole / scale;
    return value < 0 ? -result : result;
}

// Halves go to the even neighbour, judged on the decimal value: 0.125 at 2 digits gives 0.12 and
// 0.135 gives 0.14. Infinities and NaN come back unchanged.
double RoundHalfEven(int digits, double value)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, digits);
    const double scaled = ScaledDecimal(value, scale);
    const double lower = std::floor(scaled);
    const double fraction = scaled - lower;
    // floor goes down for negative values too, so -12.5 has lower -13, which is odd, and goes up
    // to the even -12.
    const bool up = fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0);
    return (up ? lower + 1 : lower) / scale;
}

// Hashes the Windows-1250 bytes, not UTF-8. Another encoding would change the hash of any text
// with Polish letters and break comparison with hashes made here. TextToSha512Hex encodes the same
// way.
QString TextToSha1Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(StringToCp1250(text), QCryptographicHash::Sha1).toHex());
}

QString TextToSha512Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(StringToCp1250(text), QCryptographicHash::Sha512).toHex());
}

// ================================================================ sort orders

namespace {

// Takes a 64-bit difference and reduces it to its sign, so a large difference is not cut when the
// result becomes an int.
int Sign(qint64 value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

int SignOf(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

QDate ParseShortDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
}

QDateTime ParseShortDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Each format has to match the whole text, so they go from the fullest to the date alone. The
    // last one is needed for texts of DateTimeToStr, which leaves out a midnight time.
    for (const char *format : {"d.M.yyyy H:mm:ss", "d.M.yyyy H:mm", "d.M.yyyy"}) {
        const QDateTime value = QDateTime::fromString(trimmed, QString::fromLatin1(format));
        if (value.isValid())
            return value;
    }
    return {};
}

const QLocale &PolishLocale()
{
    static const QLocale locale(QLocale::Polish, QLocale::Poland);
    return locale;
}

} // namespace

// Built once in each thread, so comparing needs no lock. The reference is not const: a setting
// changed through it also affects CompareTextNoCase in that thread.
QCollator &NoCaseCollator()
{
    thread_local QCollator collator = [] {
        QCollator c(PolishLocale());
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

int CompareTextNoCase(const QString &a, const QString &b)
{
    return Sign(NoCaseCollator().compare(a, b));
}

// Compares the number before the first slash by value, then the rest as text, so "9/2024" comes
// before "10/2024". Without a slash or a number in both, the whole texts are compared.
int CardNumberOrder(const QString &a, const QString &b)
{
    const qsizetype slashA = a.indexOf(u'/');
    const qsizetype slashB = b.indexOf(u'/');
    if (slashA >= 0 && slashB >= 0) {
        bool okA = false;
        bool okB = false;
        const qint64 numberA = a.left(slashA).toLongLong(&okA);
        const qint64 numberB = b.left(slashB).toLongLong(&okB);
        if (okA && okB) {
            if (numberA != numberB)
                return Sign(numberA - numberB);
            return CompareTextNoCase(a.mid(slashA), b.mid(slashB));
        }
    }
    return CompareTextNoCase(a, b);
}

int DateTextOrder(const QString &a, const QString &b)
{
    const QDate dateA = ParseShortDate(a);
    const QDate dateB = ParseShortDate(b);
    if (!dateA.isValid() || !dateB.isValid())
        return CompareTextNoCase(a, b);
    // daysTo counts from b to a, so the sign is positive when a is the later date.
    return Sign(dateB.daysTo(dateA));
}

int DateTimeTextOrder(const QString &a, const QString &b)
{
    const QDateTime valueA = ParseShortDateTime(a);
    const QDateTime valueB = ParseShortDateTime(b);
    if (!valueA.isValid() || !valueB.isValid())
        return CompareTextNoCase(a, b);
    return Sign(valueB.msecsTo(valueA));
}

int NumberTextOrder(const QString &a, const QString &b)
{
    QString textA = a;
    QString textB = b;
    // A no-break space may separate thousands in a Polish number and is removed before reading: "1
    // 234,5" written with one is read as 1234.5.
    textA.remove(QChar(0xA0));
    textB.remove(QChar(0xA0));
    bool okA = false;
    bool okB = false;
    const double valueA = PolishLocale().toDouble(textA.trimmed(), &okA);
    const double valueB = PolishLocale().toDouble(textB.trimmed(), &okB);
    if (!okA || !okB)
        return CompareTextNoCase(a, b);
    return SignOf(valueA, valueB);
}

// Ignores case and outer blanks. A name that is no month has number 0 and so sorts before January.
int MonthNameOrder(const QString &a, const QString &b)
{
    return Sign(MonthNumberOfName(a.toLower().trimmed()) - MonthNumberOfName(b.toLower().trimmed()));
}

// Compares two entries by index and, unlike MonthNameOrder, takes names exactly as written.
// Unknown names come first and are equal to each other.
int MonthListOrder(const QStringList &list, int i, int j)
{
    const int a = MonthNumberOfName(list.at(i));
    const int b = MonthNumberOfName(list.at(j));
    return Sign((a ? a : -1) - (b ? b : -1));
}

// Orders codes made of a letter and a number. Empty entries come first, R codes stand before D
// codes, and within one letter the number decides by value, so "R3" precedes "R12".
int RdCodeListOrder(const QStringList &list, int i, int j)
{
    const QString &a = list.at(i);
    const QString &b = list.at(j);
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() ? (b.isEmpty() ? 0 : -1) : 1;
    if (a.front() == b.front()) {
        bool okA = false;
        bool okB = false;
        const qint64 numberA = a.mid(1).toLongLong(&okA);
        const qint64 numberB = b.mid(1).toLongLong(&okB);
        return okA && okB ? Sign(numberA - numberB) : 0;
    }
    if (a.front() == u'R' && b.front() == u'D')
        return -1;
    return 1;
}

// ================================================================ months and dates

namespace {

const char16_t *const kMonthNames[12] = {
    u"styczeń", u"luty",     u"marzec",   u"kwiecień",    u"maj",      u"czerwiec",
    u"lipiec",  u"sierpień", u"wrzesień", u"październik", u"listopad", u"grudzień",
};

} // namespace

QString MonthNameOfNumber(int month)
{
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf16(kMonthNames[month - 1]);
}

QString MonthNameOfDate(const QDate &date)
{
    return date.isValid() ? MonthNameOfNumber(date.month()) : QString();
}

// Only the exact lower-case name matches, hence the toLower in MonthNameOrder. 0 means no month.
int MonthNumberOfName(const QString &name)
{
    for (int i = 0; i < 12; ++i) {
        if (name == QStringView(kMonthNames[i]))
            return i + 1;
    }
    return 0;
}

TPeriodSpan PeriodSpanOf(const TPeriod &period, int currentSemester)
{
    // The semester passed in counts from 0 and the span's from 1, which is what DefaultEntryDate
    // compares with: 0 becomes 1, the first half-year.
    return TPeriodSpan{period.date_from, period.date_to, PeriodReportScheme(period) == 0, currentSemester + 1};
}

std::shared_ptr<TPeriod> PeriodOfNextYear(const std::vector<std::shared_ptr<TPeriod>> &periods, const TPeriod *current)
{
    if (!current)
        return nullptr;
    const int nextYear = PeriodYear(*current) + 1;
    std::shared_ptr<TPeriod> found;
    // The loop does not stop at a match, so when several periods fall in the next year the last
    // one in the list is returned.
    for (const auto &period : periods)
        if (PeriodYear(*period) == nextYear)
            found = period;
    return found;
}

std::shared_ptr<TPeriod> PeriodOfNextYear()
{
    return PeriodOfNextYear(CachedPeriodList(), WorkingContext().CurrentPeriod.get());
}

// Offers now when it fits the period and otherwise a date that does. In a half-yearly period of
// 2024 with semester 2, a now in March gives 1 July 2024.
QDateTime DefaultEntryDate(const TPeriodSpan &period, bool halfYearAware, int month, const QDateTime &now)
{
    QDate start = period.dateFrom;
    QDate end = period.dateTo;
    const int year = period.dateFrom.year();
    if (halfYearAware && period.halfYearly) {
        if (period.semester == 1)
            end = QDate(year, 6, 30);
        else if (period.semester == 2)
            start = QDate(year, 7, 1);
    }
    // A month outside 1 to 12 means that no month was asked for. The upper bound is the midnight
    // after the last day, so the whole last day still counts.
    if (month < 1 || month > 12) {
        if (now >= start.startOfDay() && now <= end.addDays(1).startOfDay())
            return now;
        return start.startOfDay();
    }
    const QDate today = now.date();
    if (today <= end && today >= start && today.month() == month)
        return now;
    // Now lies in another month or outside the bounds, so the first day of the asked month is
    // used, in the year the period starts.
    return QDate(year, month, 1).startOfDay();
}

std::shared_ptr<TKeo> FirstKeoOfWasteCode(const TWasteCode *wasteCode)
{
    if (!wasteCode)
        return nullptr;
    // Compares ids rather than pointers, as the same waste code may be held in separate objects.
    // The first match in the order of the cached list wins.
    for (const auto &keo : CachedList<TKeo>(clkKeoCards))
        if (keo->wastecode && keo->wastecode->Id == wasteCode->Id)
            return keo;
    return nullptr;
}

QDateTime DefaultEntryDateToMinute(const TPeriodSpan &period, const QDateTime &now)
{
    QDateTime value = DefaultEntryDate(period, false, 0, now);
    const QTime time = value.time();
    // The new time has no seconds or milliseconds, so 10:15:42 becomes 10:15:00.
    value.setTime(QTime(time.hour(), time.minute()));
    return value;
}

QDateTime TodayWithinPeriod(const TPeriodSpan &period, const QDateTime &now)
{
    // Compared with the midnight that begins the last day, so later on that day the result is its
    // midnight, not the current time.
    if (now > period.dateTo.startOfDay())
        return period.dateTo.startOfDay();
    if (now >= period.dateFrom.startOfDay())
        return now;
    // Before the period starts, the result is 31 January of its first year rather than its first
    // day.
    return QDate(period.dateFrom.year(), 1, 31).startOfDay();
}

QDateTime TodayAtMidnight(const QDate &today)
{
    return today.startOfDay();
}

// Reads year, month and day separated by hyphens and ignores parts after the third. A time joined
// to the day, as in "2024-05-07T10:00", makes the day unreadable and throws EConvertError, as does
// a date not in the calendar.
QDate DateFromIsoText(const QString &text)
{
    const QStringList parts = text.split(u'-');
    if (parts.size() >= 3) {
        bool okY = false;
        bool okM = false;
        bool okD = false;
        const QDate date(parts[0].toInt(&okY), parts[1].toInt(&okM), parts[2].toInt(&okD));
        if (okY && okM && okD && date.isValid())
            return date;
    }
    throw EConvertError(QStringLiteral("\"%1\" nie jest poprawną datą").arg(text));
}

QString DateCellText(const QDate &date)
{
    // The zero date of the old records (30 December 1899) stands for no date.
    if (!date.isValid() || date == QDate(1899, 12, 30))
        return {};
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString DateCellText(const QDateTime &date)
{
    return DateCellText(date.date());
}

// ================================================================ captions

QString EntryStatusCaption(int status)
{
    switch (status) {
    case 0:
        return QStringLiteral("Synchronizacja nie obsługiwana");
    case 1:
        return QStringLiteral("Do wysłania do BDO (nowy wpis)");
    case 2:
        return QStringLiteral("Wpis w BDO");
    case 3:
        return QStringLiteral("Błąd dodawania do BDO");
    case 4:
        return QStringLiteral("Błąd aktualizacji w BDO");
    case 5:
        return QStringLiteral("Błąd usuwania w BDO");
    case 6:
        return QStringLiteral("Pobrany z BDO, wymaga uzupełnienia");
    case 7:
        return QStringLiteral("Wpis lokalny do modyfikacji");
    case 8:
        return QStringLiteral("Do aktualizacji w BDO (zmiana lokalna)");
    case 9:
        return QStringLiteral("Usunięty w BDO");
    case 10:
        return QStringLiteral("Brak odpowiedzi BDO na dodanie (do sprawdzenia)");
    case 255:
        return QStringLiteral("Nowy wpis");
    // An unknown status gives an empty text, not an error.
    default:
        return {};
    }
}

namespace {

// Indexed by the voivodship id minus 1. The adjective table below keeps the same order, so an
// entry moved in one has to move in the other.
const char16_t *const kVoivodshipGenitive[16] = {
    u"Pomorskiego",           u"Lubelskiego",     u"Mazowieckiego",        u"Podlaskiego", u"Świętokrzyskiego",
    u"Małopolskiego",         u"Wielkopolskiego", u"Kujawsko-Pomorskiego", u"Łódzkiego",   u"Śląskiego",
    u"Warmińsko-Mazurskiego", u"Podkarpackiego",  u"Dolnośląskiego",       u"Opolskiego",  u"Lubuskiego",
    u"Zachodniopomorskiego",
};

const char16_t *const kVoivodshipAdjective[16] = {
    u"Pomorski",           u"Lubelski",     u"Mazowiecki",        u"Podlaski", u"Świętokrzyski",
    u"Małopolski",         u"Wielkopolski", u"Kujawsko-Pomorski", u"Łódzki",   u"Śląski",
    u"Warmińsko-Mazurski", u"Podkarpacki",  u"Dolnośląski",       u"Opolski",  u"Lubuski",
    u"Zachodniopomorski",
};

} // namespace

QString VoivodshipGenitiveName(int voivodshipId)
{
    return voivodshipId >= 1 && voivodshipId <= 16 ? QString::fromUtf16(kVoivodshipGenitive[voivodshipId - 1])
                                                   : QString();
}

QString InspectorateVoivodshipName(int voivodshipId)
{
    return voivodshipId >= 1 && voivodshipId <= 16 ? QString::fromUtf16(kVoivodshipAdjective[voivodshipId - 1])
                                                   : QString();
}

// ================================================================ screen helpers

namespace {
// A bound equal to its marker switches that side off. Both are whole numbers, so the rounding in
// mode 2 leaves them recognisable to the exact comparison.
constexpr double kNoUpperBound = 87878;
constexpr double kNoLowerBound = -87878;
} // namespace

double ClampValue(double value, int mode, double min, double max)
{
    // Mode 1 limits the value as it is and mode 2 rounds value and bounds to whole numbers first;
    // in other modes the value passes unchanged.
    if (mode != 1 && mode != 2)
        return value;
    if (mode == 2) {
        value = std::round(value);
        min = std::round(min);
        max = std::round(max);
    }
    if (max != kNoUpperBound && value > max)
        value = max;
    // Tested after the upper bound, so the lower one wins if the two cross.
    if (min != kNoLowerBound && value < min)
        value = min;
    return value;
}

double DpiScale()
{
    // 96 dots per inch is scale 1, so 120 gives 1.25. When the system scales fonts itself, the
    // factor stays 1 so that nothing is scaled twice.
    return SystemScalesFonts() ? 1.0 : Settings().Dpi / 96.0;
}

void AdjustFontToDpi(QFont &font)
{
    // A font set in pixels reports -1 as its point size and is left alone. At scale 1.25 a
    // 10-point font becomes 8 points.
    if (font.pointSize() > 0)
        font.setPointSize(int(std::lround(font.pointSize() / DpiScale())));
}

// Picks the screen that shares the largest area with the rectangle; on a tie the first one stays.
// The choice uses the full screen geometry, but the result is the available part, without areas
// such as the taskbar.
QRect MonitorRectOf(const QRect &rect)
{
    const auto screens = QGuiApplication::screens();
    QScreen *best = nullptr;
    qint64 bestArea = 0;
    for (QScreen *screen : screens) {
        const QRect common = screen->geometry().intersected(rect);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (!best) {
        // None holds a part of it: the nearest one.
        qint64 bestDistance = std::numeric_limits<qint64>::max();
        for (QScreen *screen : screens) {
            const QPoint d = screen->geometry().center() - rect.center();
            // Squared distances between centres are enough to compare, and 64 bits keep the
            // squares from overflowing.
            const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
            if (distance < bestDistance) {
                best = screen;
                bestDistance = distance;
            }
        }
    }
    if (!best)
        best = QGuiApplication::primaryScreen();
    // Without any screen the result is an empty rectangle, so callers need not check for null.
    return best ? best->availableGeometry() : QRect();
}

int WorkAreaBottom(const QRect &mainWindowRect)
{
    // QRect::bottom is the last row inside the rectangle: 1039 for an area of height 1040 that
    // starts at 0.
    return MonitorRectOf(mainWindowRect).bottom();
}

// The caller owns the returned stream, already open for reading. It is never null, because a
// missing resource or an empty name throws EAppError.
std::unique_ptr<QIODevice> OpenRcDataStream(const QString &name)
{
    auto file = std::make_unique<QFile>(QStringLiteral(":/rcdata/") + name);
    if (name.isEmpty() || !file->open(QIODevice::ReadOnly))
        throw EAppError(QStringLiteral("Nie znaleziono zasobu programu %1").arg(name));
    return file;
}

QByteArray ReadRcData(const QString &name)
{
    // The temporary stream lives until the end of the statement, so it is closed only after all
    // bytes have been read.
    return OpenRcDataStream(name)->readAll();
}

bool OpenInShell(const QString &text)
{
    return ShellOpen(text);
}

QString LocalComputerName()
{
    return QSysInfo::machineHostName();
}
