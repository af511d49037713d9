#include "UpdateGuard.h"

#include "ApplicationSettingsUnit.h"
#include "DataDao.h"
#include "DbConnection.h"
#include "FbQuery.h"
#include "FileErrors.h"
#include "ProgramUtils.h"
#include "TerminationSignals.h"
#include "UpdateDBUtils.h"
#include "UpdateDao.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>
#include <QThread>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#endif

namespace {

// Hands what the system still holds of the file (or folder) to the disk.
// False with errno set when it could not.
bool FlushToDisk(const QString &path, bool folder = false)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), folder ? O_RDONLY | O_DIRECTORY : O_RDWR);
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return flushed;
#else
    if (folder)
        return true; // a rename is durable once done on Windows' file systems
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    return ::_commit(file.handle()) == 0;
#endif
}

// "nie można zapisać pliku X: " + the Polish reason, which ends the sentence.
EAppError FileFailure(const char *what, const QString &file, const QString &reason)
{
    return EAppError(QStringLiteral("nie można %1 pliku ").arg(QString::fromUtf8(what)) +
                     QDir::toNativeSeparators(file) + QStringLiteral(": ") + reason);
}

// Copies the file and flushes the copy to disk; the copy keeps the file's
// permissions. A failure says why in Polish (FileErrors), never in the
// system's English: "Unknown error" was all a full disk left in Qt's text.
void CopyDurably(const QString &source, const QString &target)
{
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly))
        throw FileFailure("odczytać", source, FileErrorReason(in));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw FileFailure("utworzyć", target, FileErrorReason(out));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), buffer.size());
        if (read < 0)
            throw FileFailure("odczytać", source, FileErrorReason(in));
        if (read == 0)
            break;
        if (out.write(buffer.constData(), read) != read)
            throw FileFailure("zapisać", target, FileErrorReason(out));
    }
    out.close();
    out.setPermissions(in.permissions());
    if (!FlushToDisk(target))
        throw FileFailure("zapisać", target, SystemErrorReason(errno, target));
}

QString LogFile()
{
    return QDir::toNativeSeparators(Settings().DataFolder + QStringLiteral("tavorin.log"));
}

// "Aktualizacja ... nie powiodła się ...: <the step's error>".
QString FailureText(const std::exception &error)
{
    QString text = QStringLiteral("Nie udało się zaktualizować bazy danych do wersji ") + kLastSchemaVersion;
    if (const auto *step = dynamic_cast<const ESchemaStepError *>(&error))
        text += QStringLiteral(" (krok ") + step->FromVersion() + QStringLiteral(" -> ") + step->ToVersion() +
                QLatin1Char(')');
    return text + QStringLiteral(":\n") + ErrorText(error);
}

QString ReadVersion()
{
    TUpdateDao *dao = UpdateDaoObject();
    if (!dao)
        ThrowNotConnected();
    return dao->ReadDbVersion();
}

// ---------------------------------------------------------------- embedded file

// The free space the update of a file needs beside it: its copy and the
// copy's growth. The whole chain grows the supplied database from 23.4 to
// 32.3 MB (by 38 %); half the file leaves a margin over that.
qint64 UpgradeSpaceNeeded(qint64 fileSize)
{
    return fileSize + fileSize / 2;
}

QString Megabytes(qint64 bytes, bool roundUp)
{
    constexpr qint64 kMegabyte = 1024 * 1024;
    return QLocale(QLocale::Polish).toString(roundUp ? (bytes + kMegabyte - 1) / kMegabyte : bytes / kMegabyte) +
           QStringLiteral(" MB");
}

// Refuses the update before anything is copied when the disk of the file has
// too little room for it: the user is told what to free, instead of the update
// failing half-way.
void CheckUpgradeSpace(const QString &file)
{
    const QFileInfo info(file);
    const QStorageInfo disk(info.absolutePath());
    const qint64 needed = UpgradeSpaceNeeded(info.size());
    if (!disk.isValid() || disk.bytesAvailable() < 0 || disk.bytesAvailable() >= needed)
        return;
    AppendLogLine(QStringLiteral("Za mało miejsca na dysku do aktualizacji bazy danych: potrzeba %1 B, wolne %2 B")
                      .arg(needed)
                      .arg(disk.bytesAvailable()));
    throw ESchemaUpgradeFailed(
        QStringLiteral("Za mało miejsca na dysku, aby zaktualizować bazę danych: aktualizacja potrzebuje ") +
        Megabytes(needed, true) + QStringLiteral(" wolnego miejsca w folderze ") +
        QDir::toNativeSeparators(info.absolutePath()) +
        QStringLiteral(" (na kopię pliku bazy danych i jej przyrost), a wolnych jest ") +
        Megabytes(disk.bytesAvailable(), false) +
        QStringLiteral(".\n\nPlik bazy danych pozostał bez zmian. Zwolnij miejsce na dysku i uruchom program "
                       "ponownie."));
}

// Whether the database's page writes wait for the disk; true when it cannot
// be told.
bool ForcedWrites(TFbDatabase &database)
{
    TFbTransaction transaction(database, TFbIsolation::ReadCommitted);
    TFbQuery q(database, transaction);
    transaction.StartTransaction();
    bool forced = true;
    try {
        q.SetSQL(QStringLiteral("SELECT MON$FORCED_WRITES AS f FROM MON$DATABASE"));
        q.Open();
        forced = q.FieldByName("f").AsInteger() != 0;
        q.Close();
        transaction.Commit();
    } catch (const std::exception &error) {
        transaction.Rollback();
        AppendLogLine(QStringLiteral("Nie można odczytać trybu zapisu bazy danych: ") + ErrorText(error));
    }
    return forced;
}

// Opens the work copy with forced writes off; false when the user may not
// change them (not the database's owner), the copy then opened as it is.
bool OpenWithoutForcedWrites(TFbDatabase &database)
{
    try {
        database.OpenSettingForcedWrites(false);
        return true;
    } catch (const std::exception &error) {
        AppendLogLine(QStringLiteral("Aktualizacja bez wyłączenia wymuszonych zapisów: ") + ErrorText(error));
        database.Open();
        return false;
    }
}

void UpgradeEmbeddedFile(TFbDatabase &database)
{
    const QString file = database.DatabaseName;
    const QString work = UpgradeWorkFile(file);
    // A copy left by an interrupted run: the file itself was never touched.
    if (QFile::exists(work) && !QFile::remove(work))
        AppendLogLine(QStringLiteral("Nie można usunąć pliku ") + work);
    const QString version = ReadVersion();
    if (version == kLastSchemaVersion || IsSchemaNewerThanProgram(version) || version < kFirstSchemaVersion) {
        UpgradeDatabaseSchema();
        return;
    }

    CheckUpgradeSpace(file);
    const bool forcedWrites = ForcedWrites(database);
    AppendLogLine(QStringLiteral("Aktualizacja bazy danych na kopii ") + work);
    database.Close();
    // The file is attached again however the update ends; after a failure
    // the failure is what the user is told.
    const auto reattach = [&](bool afterFailure) {
        database.Close();
        database.DatabaseName = file;
        try {
            database.Open();
        } catch (const std::exception &) {
            if (!afterFailure)
                throw;
        }
    };
    try {
        CopyDurably(file, work);
    } catch (const EAppError &error) {
        QFile::remove(work);
        AppendLogLine(QStringLiteral("Błąd kopii bazy danych: ") + error.Message());
        reattach(true);
        throw ESchemaUpgradeFailed(
            QStringLiteral("Nie udało się przygotować kopii bazy danych do aktualizacji: ") + error.Message() +
            QStringLiteral("\n\nPlik bazy danych pozostał bez zmian. Zwolnij miejsce na dysku w folderze ") +
            QDir::toNativeSeparators(QFileInfo(file).absolutePath()) +
            QStringLiteral(
                " (aktualizacja potrzebuje półtora raza tyle miejsca, ile zajmuje plik bazy danych) i uruchom "
                "program ponownie."));
    }
    try {
        database.DatabaseName = work;
        // The copy counts only once every step is done and it is flushed
        // whole: its steps need not wait for the disk's writes of each page.
        bool relaxed = false;
        if (forcedWrites)
            relaxed = OpenWithoutForcedWrites(database);
        else
            database.Open();
        UpgradeDatabaseSchema();
        // The file the copy replaces keeps its setting.
        if (relaxed)
            database.OpenSettingForcedWrites(true);
        database.Close();
        if (!FlushToDisk(work))
            throw FileFailure("zapisać", work, SystemErrorReason(errno, work));
    } catch (const std::exception &error) {
        database.Close();
        QFile::remove(work);
        AppendLogLine(FailureText(error).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        reattach(true);
        throw ESchemaUpgradeFailed(
            FailureText(error) + QStringLiteral("\n\nPlik bazy danych pozostał bez zmian, w wersji ") + version +
            QStringLiteral(", w której ten program nie może na nim pracować. Nie usuwaj ani nie zastępuj pliku "
                           "bazy danych; przekaż plik dziennika ") +
            LogFile() + QStringLiteral(" pomocy technicznej, która wskaże, jak usunąć przyczynę błędu."));
    }
    // The one moment the file changes: the finished copy takes its name.
    std::error_code failed;
    std::filesystem::rename(QFile::encodeName(work).toStdString(), QFile::encodeName(file).toStdString(), failed);
    if (failed) {
        QFile::remove(work);
        reattach(true);
        throw ESchemaUpgradeFailed(QStringLiteral("Nie udało się zastąpić pliku bazy danych ") +
                                   QDir::toNativeSeparators(file) + QStringLiteral(" jego zaktualizowaną kopią: ") +
                                   QString::fromLocal8Bit(failed.message()) +
                                   QStringLiteral(".\n\nPlik bazy danych pozostał bez zmian. Sprawdź, czy folder "
                                                  "bazy danych jest zapisywalny, i uruchom program ponownie."));
    }
    FlushToDisk(QFileInfo(file).absolutePath(), true);
    reattach(false);
    AppendLogLine(QStringLiteral("Baza danych zaktualizowana do wersji ") + kLastSchemaVersion);
}

// ---------------------------------------------------------------- server

// Which attachment updates a server database: a variable of its session, which
// every attachment of the same user (or SYSDBA) finds in the server's list of
// them and which ends with its attachment, also when its program is killed.
// The value is the state and the workstation's name.
constexpr auto kUpdateMark = "TAVORIN_SCHEMA_UPDATE";

QString WorkstationName(const QString &mark)
{
    QString name = mark.section(QLatin1Char('|'), 1, 1);
    // Shown to the user: a plain host name or nothing.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]{1,63}$"));
    return plain.match(name).hasMatch() ? name : QString();
}

QString UpdatedElsewhereText(const QString &mark)
{
    const QString name = WorkstationName(mark);
    // The server lists the attachment with its program's process on the
    // workstation (after the last "|").
    const qint64 process = mark.count(QLatin1Char('|')) >= 2 ? mark.section(QLatin1Char('|'), -1).toLongLong() : 0;
    if (!name.isEmpty() && name == QSysInfo::machineHostName()) {
        const QString unchanged = QStringLiteral(" To uruchomienie niczego w bazie danych nie zmieniło.");
#ifdef Q_OS_UNIX
        if (process > 0 && ::kill(pid_t(process), 0) != 0 && errno == ESRCH)
            return QStringLiteral("Bazę danych oznaczyło jako aktualizowaną wcześniejsze uruchomienie programu na tym "
                                  "komputerze (proces %1), które już nie działa: zostało przerwane w czasie "
                                  "aktualizacji. Serwer usuwa to oznaczenie, gdy zamknie połączenie przerwanego "
                                  "programu, zwykle w ciągu kilku chwil. Uruchom program ponownie za chwilę.")
                       .arg(process) +
                   unchanged;
#endif
        return QStringLiteral(
                   "Baza danych jest właśnie aktualizowana do nowej wersji przez inny program uruchomiony na "
                   "tym komputerze (") +
               name + (process > 0 ? QStringLiteral(", proces %1").arg(process) : QString()) +
               QStringLiteral("). Poczekaj, aż aktualizacja się zakończy, i uruchom program ponownie.") + unchanged;
    }
    return QStringLiteral("Baza danych jest właśnie aktualizowana do nowej wersji na innym stanowisku") +
           (name.isEmpty() ? QString() : QStringLiteral(" (") + name + QLatin1Char(')')) +
           QStringLiteral(". Poczekaj, aż aktualizacja tam się zakończy, i uruchom program ponownie. To uruchomienie "
                          "niczego w bazie danych nie zmieniło.");
}

// This attachment's turn to update the database, marked while it lasts.
class TUpdateTurn
{
public:
    explicit TUpdateTurn(TFbDatabase &database) : m_database(database) {}
    ~TUpdateTurn() { Release(); }
    TUpdateTurn(const TUpdateTurn &) = delete;
    TUpdateTurn &operator=(const TUpdateTurn &) = delete;

    // Marks this attachment, or raises ESchemaUpgradeElsewhere when another
    // one updates. Two that mark themselves at the same moment both see the
    // other and step back for a random while, so one of them goes first.
    // Taken already, nothing happens.
    void Take()
    {
        if (m_taken)
            return;
        const QString self = QSysInfo::machineHostName();
        for (int attempt = 1;; ++attempt) {
            const QStringList others = Mark(QStringLiteral("claim|") + self, true);
            if (others.isEmpty()) {
                Mark(QStringLiteral("update|") + self, false);
                m_taken = true;
                return;
            }
            Mark(QString(), false);
            QString updating = others.first();
            for (const QString &other : others)
                if (other.startsWith(QLatin1String("update|")))
                    updating = other;
            if (updating.startsWith(QLatin1String("update|")) || attempt == kAttempts) {
                AppendLogLine(QStringLiteral("Aktualizacja bazy danych trwa na innym stanowisku: ") + updating);
                throw ESchemaUpgradeElsewhere(UpdatedElsewhereText(updating));
            }
            QThread::msleep(50 + QRandomGenerator::global()->bounded(250));
        }
    }

    void Release()
    {
        if (!m_taken)
            return;
        m_taken = false;
        try {
            if (m_database.Connected())
                Mark(QString(), false);
        } catch (const std::exception &) {
            // The mark ends with the attachment anyway.
        }
    }

private:
    static constexpr int kAttempts = 12;

    // Sets this attachment's mark (an empty one clears it) and, when asked,
    // answers the marks of the other attachments.
    QStringList Mark(const QString &value, bool readOthers)
    {
        QStringList others;
        TFbTransaction transaction(m_database, TFbIsolation::ReadCommitted);
        TFbQuery q(m_database, transaction);
        transaction.StartTransaction();
        try {
            q.SetSQL(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', '%1', :mark) AS n FROM RDB$DATABASE")
                         .arg(QLatin1String(kUpdateMark)));
            if (value.isEmpty())
                q.ParamByName("mark").SetNull();
            else
                q.ParamByName("mark").SetString(value);
            q.Open();
            q.Close();
            if (readOthers) {
                q.SetSQL(QStringLiteral("SELECT v.MON$VARIABLE_VALUE AS mark, a.MON$REMOTE_PID AS process FROM "
                                        "MON$CONTEXT_VARIABLES v LEFT JOIN MON$ATTACHMENTS a ON "
                                        "a.MON$ATTACHMENT_ID=v.MON$ATTACHMENT_ID WHERE v.MON$VARIABLE_NAME='%1' AND "
                                        "v.MON$ATTACHMENT_ID<>CURRENT_CONNECTION")
                             .arg(QLatin1String(kUpdateMark)));
                q.Open();
                for (; !q.Eof(); q.Next())
                    others << q.FieldByName("mark").AsString() + QLatin1Char('|') +
                                  QString::number(q.FieldByName("process").AsInteger());
                q.Close();
            }
            transaction.Commit();
        } catch (...) {
            transaction.Rollback();
            throw;
        }
        return others;
    }

    TFbDatabase &m_database;
    bool m_taken = false;
};

QString Gbak()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    return found.isEmpty() ? QStringLiteral("gbak") : found;
}

enum class TGbakEnd {
    // A copy, or a restore into a new file: ends with the program, whose next
    // start removes what it wrote.
    WithProgram,
    // A restore over the database: runs to its end, a database half restored
    // is no database.
    OnItsOwn,
};

// How long gbak may go without a line of output or a byte more of the file it
// writes before it counts as stuck.
constexpr int kGbakQuietSeconds = 300;

// Why gbak failed, in Polish, from its own English text (which goes to the log).
QString GbakFailureCause(const QString &output)
{
    const auto has = [&](const char *text) { return output.contains(QLatin1String(text), Qt::CaseInsensitive); };
    // Out of room, gbak asks for another volume ("Done with volume #0 ... Press
    // return to reopen that file") and, given none, ends "Backup incomplete".
    if (has("No space left on device") || has("volume") || has("Disk full"))
        return QStringLiteral("na dysku zabrakło miejsca na kopię bazy danych");
    if (has("Error reading data from the connection") || has("Error writing data to the connection") ||
        has("connection lost") || has("connection shutdown") || has("Unable to complete network request") ||
        has("Connection reset") || has("Connection refused"))
        return QStringLiteral("połączenie z serwerem bazy danych zostało przerwane");
    if (has("Your user name and password are not defined") || has("password"))
        return QStringLiteral("serwer bazy danych nie przyjął użytkownika lub hasła");
    if (has("Permission denied"))
        return QStringLiteral("brak uprawnień do pliku kopii lub bazy danych");
    return QStringLiteral("program gbak zakończył się błędem (szczegóły w pliku dziennika ") + LogFile() +
           QLatin1Char(')');
}

// Runs gbak with the connection's user and password; the password goes
// through the environment, never on the command line. gbak gets no input and
// no terminal: a full disk makes it ask for the next volume, which would wait
// for ever. It ends when it asks, when it stays quiet too long, and (unless it
// replaces the database) when the program is asked to end. `target` is the
// file it writes on this machine, whose growth counts as progress.
void RunGbak(const TFbDatabase &database, const QStringList &arguments, TGbakEnd end, const QString &target = {})
{
    QProcess gbak;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_USER"), database.UserName);
    environment.insert(QStringLiteral("ISC_PASSWORD"), database.Password);
    gbak.setProcessEnvironment(environment);
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    gbak.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_LINUX
    // The kernel ends the child when the program ends, also when it is
    // killed; a program gone before the child got that far ends it here.
    const pid_t program = ::getpid();
    const bool withProgram = end == TGbakEnd::WithProgram;
    gbak.setChildProcessModifier([program, withProgram] {
        ::setsid();
        if (withProgram) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != program)
                ::_exit(1);
        }
    });
#endif
    gbak.start(Gbak(), arguments);
    if (!gbak.waitForStarted(30000))
        throw EAppError(QStringLiteral("nie można uruchomić programu gbak (") + gbak.errorString() +
                        QStringLiteral(")"));
    QByteArray output;
    QElapsedTimer quiet;
    quiet.start();
    qint64 written = -1;
    QString stopped;
    while (gbak.state() != QProcess::NotRunning && !gbak.waitForFinished(200)) {
        const QByteArray more = gbak.readAll();
        const qint64 size = target.isEmpty() ? -1 : QFileInfo(target).size();
        if (!more.isEmpty() || size != written)
            quiet.restart();
        output += more;
        written = size;
        if (output.contains("volume"))
            stopped = GbakFailureCause(QStringLiteral("volume"));
        else if (end == TGbakEnd::WithProgram && TerminationRequested())
            stopped = QStringLiteral("program został zamknięty w trakcie jej wykonywania");
        else if (quiet.elapsed() > kGbakQuietSeconds * 1000)
            stopped = QStringLiteral("program gbak nie robił postępów przez %1 s").arg(kGbakQuietSeconds);
        if (!stopped.isEmpty()) {
            gbak.kill();
            gbak.waitForFinished(10000);
            AppendLogLine(QStringLiteral("gbak przerwany: ") + QString::fromLocal8Bit(output).simplified());
            throw EAppError(stopped);
        }
    }
    output += gbak.readAll();
    const QString text = QString::fromLocal8Bit(output).trimmed();
    if (gbak.exitStatus() != QProcess::NormalExit || gbak.exitCode() != 0) {
        AppendLogLine(QStringLiteral("gbak: ") + (text.isEmpty() ? gbak.errorString() : text).simplified());
        throw EAppError(GbakFailureCause(text));
    }
}

// The size of the server's database (its allocated pages): its copy is never
// bigger. 0 when the server does not say.
qint64 ServerDatabaseSize(TFbDatabase &database)
{
    TFbTransaction transaction(database, TFbIsolation::ReadCommitted);
    TFbQuery q(database, transaction);
    transaction.StartTransaction();
    qint64 size = 0;
    try {
        q.SetSQL(QStringLiteral("SELECT CAST(MON$PAGE_SIZE AS BIGINT) * MON$PAGES AS n FROM MON$DATABASE"));
        q.Open();
        size = q.FieldByName("n").AsInt64();
        q.Close();
        transaction.Commit();
    } catch (const std::exception &error) {
        transaction.Rollback();
        AppendLogLine(QStringLiteral("Nie można odczytać rozmiaru bazy danych: ") + ErrorText(error));
    }
    return size;
}

// Refuses the backup before gbak starts when the folder of the copy has less
// room than the database takes.
void CheckBackupSpace(TFbDatabase &database, const QString &folder)
{
    const qint64 needed = ServerDatabaseSize(database);
    const QStorageInfo disk(folder);
    if (needed <= 0 || !disk.isValid() || disk.bytesAvailable() < 0 || disk.bytesAvailable() >= needed)
        return;
    AppendLogLine(QStringLiteral("Za mało miejsca na dysku na kopię bazy danych: potrzeba %1 B, wolne %2 B")
                      .arg(needed)
                      .arg(disk.bytesAvailable()));
    throw EAppError(QStringLiteral("za mało miejsca na dysku: kopia potrzebuje do ") + Megabytes(needed, true) +
                    QStringLiteral(" w folderze ") + QDir::toNativeSeparators(folder) +
                    QStringLiteral(", a wolnych jest ") + Megabytes(disk.bytesAvailable(), false));
}

void BackUpServerDatabase(TFbDatabase &database, const QString &backup)
{
    QDir().mkpath(QFileInfo(backup).absolutePath());
    const QString partial = backup + QStringLiteral(".partial");
    QFile::remove(partial);
    AppendLogLine(QStringLiteral("Kopia bazy danych przed aktualizacją: ") + backup);
    try {
        CheckBackupSpace(database, QFileInfo(backup).absolutePath());
        RunGbak(database, {QStringLiteral("-b"), database.DatabaseName, partial}, TGbakEnd::WithProgram, partial);
        if (!FlushToDisk(partial))
            throw FileFailure("zapisać", partial, SystemErrorReason(errno, partial));
        QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!QFile::rename(partial, backup))
            throw EAppError(QStringLiteral("nie można zapisać pliku ") + backup);
        FlushToDisk(QFileInfo(backup).absolutePath(), true);
    } catch (const EAppError &error) {
        QFile::remove(partial);
        AppendLogLine(QStringLiteral("Błąd kopii bazy danych: ") + error.Message());
        throw ESchemaUpgradeFailed(
            QStringLiteral("Nie udało się wykonać kopii bazy danych przed jej aktualizacją: ") + error.Message() +
            QStringLiteral("\n\nBaza danych pozostała bez zmian. Sprawdź, czy jest miejsce na dysku w folderze ") +
            QDir::toNativeSeparators(QFileInfo(backup).absolutePath()) +
            QStringLiteral(" i czy program gbak (narzędzia Firebird) jest zainstalowany, a potem uruchom program "
                           "ponownie."));
    }
}

// Kept beside the copy from the start of its restore until the restore is
// done: a start that finds it knows the database may be half restored
// (the program or the server stopped during the restore), whatever the
// database looks like, and offers the copy again.
QString RestoreMarkerFile(const QString &backup)
{
    return backup + QStringLiteral(".przywracanie");
}

// The marker's last line when the restore goes into a new file.
constexpr char kRestoreIntoNewFile[] = "nowy plik";

// The restore the marker stands for could not leave the database half
// restored: it went into a new file.
bool RestoreLeftDatabaseWhole(const QString &backup)
{
    QFile marker(RestoreMarkerFile(backup));
    if (!marker.open(QIODevice::ReadOnly))
        return false;
    return marker.readAll().split('\n').last().trimmed() == kRestoreIntoNewFile;
}

// The server's path of the database in the connection text host/port:path
// (a host holds no "/", a port no ":"; an IPv6 host or a Windows path may
// hold ":").
QString ServerPath(const QString &connectionText)
{
    const qsizetype slash = connectionText.indexOf(QLatin1Char('/'));
    const qsizetype colon = slash < 0 ? -1 : connectionText.indexOf(QLatin1Char(':'), slash + 1);
    return colon < 0 ? QString() : connectionText.mid(colon + 1);
}

// The server runs on this machine and its database file is one the program
// can replace: the restore can go into a new file that takes the database's
// name only once it is whole.
bool ReachesServerFile(const QString &host, const QString &path)
{
    const bool local = host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
                       host.startsWith(QLatin1String("127.")) || host == QLatin1String("::1") ||
                       host == QLatin1String("[::1]");
    const QFileInfo file(path);
    return local && file.isAbsolute() && file.isFile() && QFileInfo(file.absolutePath()).isWritable();
}

// The other attachments of the database as the server lists them (the
// server's own left out): who and from where.
QStringList OtherAttachments(TFbDatabase &database)
{
    QStringList others;
    TFbTransaction transaction(database, TFbIsolation::ReadCommitted);
    TFbQuery q(database, transaction);
    transaction.StartTransaction();
    try {
        q.SetSQL(QStringLiteral("SELECT MON$USER AS who, MON$REMOTE_HOST AS host, MON$REMOTE_ADDRESS AS address, "
                                "MON$REMOTE_PROCESS AS process FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> "
                                "CURRENT_CONNECTION AND COALESCE(MON$SYSTEM_FLAG, 0) = 0"));
        for (q.Open(); !q.Eof(); q.Next()) {
            QString other = q.FieldByName("who").AsString().trimmed();
            const QString host = q.FieldByName("host").AsString().trimmed();
            const QString address = q.FieldByName("address").AsString().trimmed();
            const QString process = QFileInfo(q.FieldByName("process").AsString().trimmed()).fileName();
            other += QStringLiteral(" na komputerze ") +
                     (host.isEmpty()      ? address
                      : address.isEmpty() ? host
                                          : host + QStringLiteral(" (") + address + QLatin1Char(')'));
            if (!process.isEmpty())
                other += QStringLiteral(", program ") + process;
            others << other;
        }
        q.Close();
        transaction.Commit();
    } catch (...) {
        transaction.Rollback();
        throw;
    }
    return others;
}

// A restore replaces the database under every attachment: their work since
// the copy would be lost and they would go on in the old file the server keeps
// open. Refused while any is open.
void RefuseRestoreWhileOthersAttached(TFbDatabase &database)
{
    if (!database.Connected()) {
        try {
            database.Open();
        } catch (const std::exception &) {
            return; // a database the server cannot open has nobody on it
        }
    }
    const QStringList others = OtherAttachments(database);
    if (others.isEmpty())
        return;
    AppendLogLine(QStringLiteral("Przywracanie odmówione, bazę danych mają otwartą: ") +
                  others.join(QStringLiteral("; ")));
    throw EAppError(QStringLiteral("bazę danych mają otwartą inne stanowiska: ") + others.join(QStringLiteral("; ")) +
                    QStringLiteral(". Przywrócenie zastąpiłoby bazę danych pod nimi i utraciłoby to, co zapisały. "
                                   "Zamknij program na tych stanowiskach i uruchom go tu ponownie. Baza danych "
                                   "pozostała bez zmian."));
}

// Holds the database file so that no server opens it meanwhile; refused
// while one holds it open (the server locks the files it has open).
class TFileHeldAlone
{
public:
    explicit TFileHeldAlone(const QString &path)
    {
#ifdef Q_OS_UNIX
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0)
            return;
        // The server closes a file a moment after its last attachment ends.
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_held = true;
                return;
            }
            QThread::msleep(100);
        }
#else
        Q_UNUSED(path);
        m_held = true;
#endif
    }
    ~TFileHeldAlone()
    {
#ifdef Q_OS_UNIX
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }
    TFileHeldAlone(const TFileHeldAlone &) = delete;
    TFileHeldAlone &operator=(const TFileHeldAlone &) = delete;
    bool Held() const
    {
        return m_held;
    }

private:
    int m_fd = -1;
    bool m_held = false;
};

// Restores the copy into the database. Where the program reaches the file, the
// copy is restored into a new file beside it, which replaces the database only
// once gbak has finished: an interruption leaves the database as it was. Else
// gbak replaces the database itself. Either way the marker stays until the
// restore is done. The connection is open again afterwards, when it can be.
void RestoreServerDatabase(TFbDatabase &database, const QString &host, const QString &backup, TUpdateTurn *turn)
{
    AppendLogLine(QStringLiteral("Przywracanie bazy danych z kopii ") + backup);
    RefuseRestoreWhileOthersAttached(database);
    const QString marker = RestoreMarkerFile(backup);
    const bool markedBefore = QFile::exists(marker);
    const QString path = ServerPath(database.DatabaseName);
    const bool intoNewFile = ReachesServerFile(host, path);
    // Whether the database is whole however this restore ends: one restored
    // into a new file replaces it only once whole, unless an earlier restore
    // over it was cut short.
    const bool whole = intoNewFile && (!markedBefore || RestoreLeftDatabaseWhole(backup));
    const QString written = WriteWholeFile(marker,
                                           QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + '\n' +
                                               database.DatabaseName.toUtf8() +
                                               (whole ? QByteArray("\n") + kRestoreIntoNewFile : QByteArray()),
                                           QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!written.isEmpty())
        throw FileFailure("zapisać", marker, written);
    // The restore detaches: the turn is taken again on the restored database.
    if (turn)
        turn->Release();
    database.Close();
    try {
        if (intoNewFile) {
            const QString fresh = path + QStringLiteral(".przywracanie");
            // What an interrupted restore left.
            QFile::remove(fresh);
            RunGbak(database, {QStringLiteral("-c"), backup, database.DatabaseName + QStringLiteral(".przywracanie")},
                    TGbakEnd::WithProgram, fresh);
            if (!FlushToDisk(fresh))
                throw FileFailure("zapisać", fresh, SystemErrorReason(errno, fresh));
            // Never renamed over a file the server holds open: whoever attached
            // meanwhile would go on in the old one.
            const TFileHeldAlone alone(path);
            if (!alone.Held()) {
                QFile::remove(fresh);
                if (!markedBefore)
                    QFile::remove(marker);
                throw EAppError(QStringLiteral("serwer ma plik bazy danych otwarty: na innym stanowisku ktoś "
                                               "połączył się z bazą danych. Zamknij program na pozostałych "
                                               "stanowiskach i uruchom go tu ponownie. Baza danych pozostała bez "
                                               "zmian."));
            }
            std::error_code failed;
            std::filesystem::rename(QFile::encodeName(fresh).toStdString(), QFile::encodeName(path).toStdString(),
                                    failed);
            if (failed)
                throw FileFailure("zapisać", path, SystemErrorReason(failed.value(), path));
            FlushToDisk(QFileInfo(path).absolutePath(), true);
        } else {
            RunGbak(database, {QStringLiteral("-rep"), backup, database.DatabaseName}, TGbakEnd::OnItsOwn);
        }
    } catch (...) {
        try {
            database.Open();
        } catch (const std::exception &) {
            // The restore's own error is the one to report.
        }
        throw;
    }
    QFile::remove(marker);
    FlushToDisk(QFileInfo(marker).absolutePath(), true);
    AppendLogLine(QStringLiteral("Baza danych przywrócona z kopii ") + backup);
    database.Open();
    if (turn)
        turn->Take();
}

// The offer of the copy's restore, the end of every restore question.
QString RestoreOffer(const QString &backup)
{
    const QString taken =
        QLocale(QLocale::Polish).toString(QFileInfo(backup).lastModified(), QStringLiteral("dd.MM.yyyy HH:mm"));
    return QStringLiteral("\n\nCzy przywrócić bazę danych z kopii wykonanej przed przerwaną aktualizacją (") + taken +
           QStringLiteral(", plik ") + QDir::toNativeSeparators(backup) +
           QStringLiteral(") i wykonać aktualizację od nowa? Zmiany zapisane w bazie danych po wykonaniu tej kopii "
                          "zostaną utracone. Przed przywróceniem zamknij program na pozostałych stanowiskach.");
}

QString RestoreQuestion(const std::exception &error, const QString &backup)
{
    return QStringLiteral("Poprzednia aktualizacja bazy danych została przerwana, a tej nie da się dokończyć.\n") +
           FailureText(error) + RestoreOffer(backup);
}

QString KeptBackupText(const QString &backup)
{
    return QStringLiteral("Kopia bazy danych sprzed aktualizacji jest w pliku ") + QDir::toNativeSeparators(backup) +
           QStringLiteral(
               "; przy następnym uruchomieniu program zaproponuje jej przywrócenie. Przekaż plik dziennika ") +
           LogFile() + QStringLiteral(" pomocy technicznej.");
}

// What a start finds wrong with a database whose copy is kept: the restore of
// the copy did not finish, or (`problem`) the database cannot be opened or has
// no version (a restore over it cut short leaves such a database).
QString KeptCopyProblem(const QString &backup, const QString &problem)
{
    if (QFile::exists(RestoreMarkerFile(backup)))
        return RestoreLeftDatabaseWhole(backup)
                   ? QStringLiteral("Przywracanie bazy danych z kopii sprzed aktualizacji zostało przerwane. Baza "
                                    "danych na serwerze jest cała: przywracana kopia zastępuje ją dopiero w całości, "
                                    "więc jest taka jak przed przywracaniem albo już w całości przywrócona.")
                   : QStringLiteral("Przywracanie bazy danych z kopii sprzed aktualizacji zostało przerwane, więc "
                                    "baza danych na serwerze może być niepełna.");
    return QStringLiteral("Nie można otworzyć bazy danych na serwerze ani odczytać jej wersji, a jej poprzednia "
                          "aktualizacja nie została dokończona:\n") +
           problem;
}

// Offers the kept copy's restore for the problem; restored, the connection is
// open again. Declined or failed: ESchemaUpgradeFailed naming the copy. With
// a connection (`turn`), nothing is offered while another workstation updates.
void OfferKeptCopy(TFbDatabase &database, const QString &host, const QString &backup, const QString &problem,
                   const TRestoreQuestion &askRestore, TUpdateTurn *turn)
{
    if (turn) {
        try {
            turn->Take();
        } catch (const ESchemaUpgradeElsewhere &) {
            throw;
        } catch (const std::exception &error) {
            // A database the server cannot read lists no marks either.
            AppendLogLine(QStringLiteral("Nie można sprawdzić, czy bazę danych aktualizuje inne stanowisko: ") +
                          ErrorText(error));
        }
    }
    const QString found = KeptCopyProblem(backup, problem);
    AppendLogLine(QString(found).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    if (!askRestore || !askRestore(found + RestoreOffer(backup)))
        throw ESchemaUpgradeFailed(found + QStringLiteral("\n\n") + KeptBackupText(backup));
    try {
        RestoreServerDatabase(database, host, backup, turn);
    } catch (const ESchemaUpgradeElsewhere &) {
        throw;
    } catch (const std::exception &error) {
        AppendLogLine(QStringLiteral("Błąd przywracania bazy danych: ") + ErrorText(error));
        throw ESchemaUpgradeFailed(QStringLiteral("Nie udało się przywrócić bazy danych z kopii: ") + ErrorText(error) +
                                   QStringLiteral("\n\n") + KeptBackupText(backup));
    }
}

// The update itself, in this workstation's turn: the copy first, the steps,
// and the restore the user may choose when an earlier start left a copy.
void UpgradeServerDatabaseInTurn(TFbDatabase &database, const QString &host, const TRestoreQuestion &askRestore,
                                 TUpdateTurn &turn, const QString &backup, bool earlier)
{
    if (!earlier)
        BackUpServerDatabase(database, backup);
    try {
        UpgradeDatabaseSchema();
    } catch (const std::exception &error) {
        AppendLogLine(FailureText(error).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        if (!earlier || !askRestore || !askRestore(RestoreQuestion(error, backup)))
            throw ESchemaUpgradeFailed(FailureText(error) + QStringLiteral("\n\nBaza danych na serwerze ma wersję ") +
                                       CurrentSchemaVersion() + QStringLiteral(". ") + KeptBackupText(backup));
        try {
            RestoreServerDatabase(database, host, backup, &turn);
            UpgradeDatabaseSchema();
        } catch (const ESchemaUpgradeElsewhere &) {
            throw;
        } catch (const std::exception &again) {
            AppendLogLine(FailureText(again).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            throw ESchemaUpgradeFailed(FailureText(again) + QStringLiteral("\n\n") + KeptBackupText(backup));
        }
    }
    QFile::remove(backup);
    AppendLogLine(QStringLiteral("Baza danych zaktualizowana do wersji ") + kLastSchemaVersion);
}

bool NothingToUpdate(const QString &version)
{
    return version == kLastSchemaVersion || IsSchemaNewerThanProgram(version) || version < kFirstSchemaVersion;
}

void UpgradeServerDatabase(TFbDatabase &database, const QString &host, const TRestoreQuestion &askRestore)
{
    const QString backup = UpgradeBackupFile(ConnectionText());
    const bool earlier = QFile::exists(backup);
    // Nothing is copied, changed or restored while another workstation updates.
    TUpdateTurn turn(database);
    QString version;
    try {
        // A database whose restore did not finish is not worked on at all.
        if (earlier && QFile::exists(RestoreMarkerFile(backup)))
            OfferKeptCopy(database, host, backup, {}, askRestore, &turn);
        version = ReadVersion();
    } catch (const ESchemaUpgradeFailed &) {
        throw;
    } catch (const std::exception &error) {
        if (!earlier)
            throw;
        OfferKeptCopy(database, host, backup, ErrorText(error), askRestore, &turn);
        version = ReadVersion();
    }
    if (!NothingToUpdate(version)) {
        turn.Take();
        // One that finished meanwhile left nothing to do.
        version = ReadVersion();
    }
    if (NothingToUpdate(version)) {
        UpgradeDatabaseSchema();
        // A run that was stopped after its last step.
        if (earlier && version == kLastSchemaVersion)
            QFile::remove(backup);
        return;
    }
    UpgradeServerDatabaseInTurn(database, host, askRestore, turn, backup, earlier);
}

} // namespace

QString UpgradeWorkFile(const QString &databaseFile)
{
    return databaseFile + QStringLiteral(".aktualizacja");
}

QString UpgradeBackupFile(const QString &connectionText)
{
    const QByteArray key = QCryptographicHash::hash(connectionText.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return Settings().DataFolder + QStringLiteral("kopie/przed-aktualizacja-") + QString::fromLatin1(key) +
           QStringLiteral(".fbk");
}

void UpgradeConnectedDatabase(TDbConnection &connection, const TRestoreQuestion &askRestore)
{
    if (connection.Host().isEmpty())
        UpgradeEmbeddedFile(connection.IBDatabase1);
    else
        UpgradeServerDatabase(connection.IBDatabase1, connection.Host(), askRestore);
}

bool OfferKeptUpgradeCopy(TDbConnection &connection, const std::exception &problem, const TRestoreQuestion &askRestore)
{
    if (connection.Host().isEmpty())
        return false;
    const QString backup = UpgradeBackupFile(ConnectionText());
    if (!QFile::exists(backup))
        return false;
    OfferKeptCopy(connection.IBDatabase1, connection.Host(), backup, ErrorText(problem), askRestore, nullptr);
    return true;
}
