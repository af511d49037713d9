/*
 * Turns system error numbers and Qt file errors into Polish reasons, and replaces a file's whole
 * content in one step. SystemErrorReason is the common end point: FileErrorReason works back from
 * a Qt file to an error number and passes it on, and WriteWholeFile passes on errno or the failed
 * Qt file. On Unix the new content goes through a temporary file, with mode, bytes, sync, close
 * and rename in that order; elsewhere QSaveFile does the exchange.
 */
#include "FileErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// One row of the table that SystemErrorReason searches from the top; the first row with a matching
// number gives the text.
struct TReason
{
    int error;
    const char *text;
};

// ENOENT depends on the path and is answered apart.
const TReason kReasons[] = {
    {ENOTDIR, "folder nie istnieje."},
    {EACCES, "brak uprawnień."},
    {EPERM, "brak uprawnień."},
    {EROFS, "dysk jest tylko do odczytu."},
    {ENOSPC, "brak miejsca na dysku."},
#ifdef EDQUOT
    {EDQUOT, "brak miejsca na dysku (wyczerpany limit użytkownika)."},
#endif
    {EBUSY, "plik jest używany przez inny program."},
    {ETXTBSY, "plik jest używany przez inny program."},
    {EAGAIN, "plik jest używany przez inny program."},
    {EISDIR, "to jest folder."},
    {EFBIG, "plik jest za duży."},
    {EIO, "błąd odczytu lub zapisu dysku."},
    {ENAMETOOLONG, "nazwa pliku jest za długa."},
    {ELOOP, "ścieżka zawiera zapętlone dowiązania."},
    {EMFILE, "otwarto zbyt wiele plików."},
    {ENFILE, "otwarto zbyt wiele plików."},
    {EEXIST, "plik już istnieje."},
};

// On Unix ModeOf turns these flags into 0644: the owner reads and writes, the group and others
// only read.
constexpr auto kDocumentPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                      QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;

#ifdef Q_OS_UNIX
// Qt has separate flags for the owner and for the current user, while a Unix mode has one set of
// owner bits, so either flag sets the same bit. ReadOwner alone gives 0400, and so does ReadUser
// alone.
mode_t ModeOf(QFileDevice::Permissions permissions)
{
    const std::pair<QFileDevice::Permissions, mode_t> bits[] = {
        {QFileDevice::ReadOwner | QFileDevice::ReadUser, S_IRUSR},
        {QFileDevice::WriteOwner | QFileDevice::WriteUser, S_IWUSR},
        {QFileDevice::ExeOwner | QFileDevice::ExeUser, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP},
        {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},
        {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH},
    };
    mode_t mode = 0;
    for (const auto &[flags, bit] : bits) {
        if (permissions & flags)
            mode |= bit;
    }
    return mode;
}
#endif

} // namespace

QString SystemErrorReason(int error, const QString &fileName)
{
    if (error == ENOENT) {
        // A relative name is resolved against the working folder. Without a name the folder cannot
        // be tested, so the answer is the missing file.
        const bool folderMissing = !fileName.isEmpty() && !QFileInfo(fileName).absoluteDir().exists();
        return folderMissing ? QStringLiteral("folder nie istnieje.") : QStringLiteral("plik nie istnieje.");
    }
    for (const TReason &reason : kReasons) {
        if (reason.error == error)
            return QString::fromUtf8(reason.text);
    }
    return QStringLiteral("błąd systemu nr %1.").arg(error);
}

QString FileErrorReason(const QFileDevice &file)
{
    const QString fileName = file.fileName();
    // A folder is answered first, whatever error the Qt object holds.
    if (!fileName.isEmpty() && QFileInfo(fileName).isDir())
        return SystemErrorReason(EISDIR, fileName);
    // Qt keeps only the system's text of the error: find the number it came from.
    const QString text = file.errorString();
    if (!text.isEmpty()) {
        // Each number's system text is compared with the stored one. If the text equals
        // strerror(13), for example, 13 goes to SystemErrorReason; a matched number outside its
        // table still gives the numbered message.
        for (int error = 1; error < 256; ++error) {
            if (text == QString::fromLocal8Bit(std::strerror(error)))
                return SystemErrorReason(error, fileName);
        }
    }
    // Reached when no system text matched; Qt's broader error class then picks the nearest reason.
    switch (file.error()) {
    case QFileDevice::ResourceError:
        return SystemErrorReason(ENOSPC, fileName);
    case QFileDevice::PermissionsError:
        return SystemErrorReason(EACCES, fileName);
    case QFileDevice::ReadError:
        return QStringLiteral("błąd odczytu.");
    case QFileDevice::WriteError:
        return QStringLiteral("błąd zapisu.");
    default:
        return QStringLiteral("nieznany błąd systemu.");
    }
}

QString WriteWholeFile(const QString &fileName, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QFileInfo target(fileName);
    // The file a link points to is the one replaced, not the link.
    if (target.isSymLink())
        target = QFileInfo(target.symLinkTarget());
    if (target.isDir())
        return SystemErrorReason(EISDIR, fileName);
    // Empty flags mean "not given", so a caller cannot ask for a file with no permissions at all.
    if (!permissions)
        permissions = target.exists() ? target.permissions() : kDocumentPermissions;
#ifdef Q_OS_UNIX
    // The temporary file lies in the target's own folder because rename() cannot move a file
    // between file systems. mkostemp writes the chosen name over the X's in this buffer, which
    // rename and unlink use later.
    QByteArray temporary =
        QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return SystemErrorReason(errno, target.absoluteFilePath());
    // From here the first failure is kept in `error`, and each later step except close is skipped
    // once it is set.
    int error = 0;
    // mkostemp creates the file for its owner only. The mode is set on the open descriptor,
    // unaffected by the umask, before the file takes the target's name.
    if (::fchmod(fd, ModeOf(permissions)) != 0)
        error = errno;
    // write() may take fewer bytes than asked: if 4 of 10 are taken, the next call starts at byte
    // 4 and asks for 6. A call interrupted by a signal is repeated.
    for (qsizetype done = 0; error == 0 && done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written >= 0)
            done += written;
        else if (errno != EINTR)
            error = errno;
    }
    // write() only hands the bytes to the system; fsync answers whether they reached the disk.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // The descriptor is closed after a failure too, but an earlier error is the one reported.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // rename() swaps the name in one step, so a reader opening the target finds either the old
    // content or the new.
    if (error == 0 && ::rename(temporary.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return SystemErrorReason(error, target.absoluteFilePath());
    }
    // The new name is on the disk once the folder is.
    const int folder = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The target already has its new content here, so a folder that cannot be opened or synced
    // does not change the answer.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
#else
    QSaveFile file(target.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return FileErrorReason(file);
    file.setPermissions(permissions);
    // write() only fills a buffer: a failed flush must stop the commit.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // The reason is read before cancelWriting() so that it describes the failed write.
        const QString reason = FileErrorReason(file);
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return FileErrorReason(file);
    return {};
#endif
}
