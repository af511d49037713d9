/*
 * Checks the Polish reasons given for file errors, and the permissions that WriteWholeFile leaves
 * behind. A reason comes from a failed QFile through FileErrorReason, from a bare error number
 * through SystemErrorReason, or as the result of WriteWholeFile, where an empty string means
 * success. Faults that can be staged are produced on a real file system, and the others are fed in
 * as numbers.
 */
#include "FileErrors.h"
#include "TestFolders.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include <cerrno>

TEST(FileErrors, RealFaultsGetThePolishReason)
{
    TTestFolder folder;
    folder.WriteFile(QStringLiteral("plik.txt"), "x");
    // Opening and asking for the reason share one lambda because the reason is read from the QFile
    // that failed, which must still exist.
    const auto openFailure = [&](const QString &path, QIODevice::OpenMode mode) {
        QFile file(path);
        EXPECT_FALSE(file.open(mode)) << path.toStdString();
        return FileErrorReason(file);
    };
    struct TCase
    {
        const char *fault;
        // Held as a function so that the fault happens when the loop reaches its case, and not
        // while the table is built.
        std::function<QString()> reason;
        QString expected;
    };
    // A missing file and a missing folder both give ENOENT, yet the texts differ, so the number
    // alone cannot decide: the path has to be looked at as well. A plain file in the middle of a
    // path also counts as a missing folder.
    const TCase cases[] = {
        {"reading a missing file",
         [&] { return openFailure(folder.Path(QStringLiteral("brak.txt")), QIODevice::ReadOnly); },
         QStringLiteral("plik nie istnieje.")},
        {"writing into a missing folder",
         [&] { return openFailure(folder.Path(QStringLiteral("brak/plik.txt")), QIODevice::WriteOnly); },
         QStringLiteral("folder nie istnieje.")},
        {"opening a folder as a file", [&] { return openFailure(folder.Path(), QIODevice::WriteOnly); },
         QStringLiteral("to jest folder.")},
        {"a full disk",
         [] {
             // Linux lets /dev/full be opened but fails writes to it with ENOSPC. QFile buffers
             // the single byte, so the error shows at flush and not at write.
             QFile full(QStringLiteral("/dev/full"));
             EXPECT_TRUE(full.open(QIODevice::WriteOnly));
             full.write("x");
             EXPECT_FALSE(full.flush());
             return FileErrorReason(full);
         },
         QStringLiteral("brak miejsca na dysku.")},
        {"replacing a file in a missing folder",
         [&] { return WriteWholeFile(folder.Path(QStringLiteral("brak/plik.txt")), "x"); },
         QStringLiteral("folder nie istnieje.")},
        {"a file where a folder should be",
         [&] { return WriteWholeFile(folder.Path(QStringLiteral("plik.txt/inny.txt")), "x"); },
         QStringLiteral("folder nie istnieje.")},
        {"replacing a folder", [&] { return WriteWholeFile(folder.Path(), "x"); }, QStringLiteral("to jest folder.")},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(c.reason(), c.expected) << c.fault;
}

// What a test run as root cannot bring about: refused rights, a file another
// program holds, a read-only disk.
TEST(FileErrors, SystemErrorNumbersTheUserMeets)
{
    // Without a path to look at, ENOENT is reported as a missing file. 9999 stands for a number
    // with no text of its own; the answer then carries the number itself.
    const std::pair<int, QString> cases[] = {
        {EACCES, QStringLiteral("brak uprawnień.")},
        {EPERM, QStringLiteral("brak uprawnień.")},
        {EBUSY, QStringLiteral("plik jest używany przez inny program.")},
        {ETXTBSY, QStringLiteral("plik jest używany przez inny program.")},
        {EROFS, QStringLiteral("dysk jest tylko do odczytu.")},
        {ENOSPC, QStringLiteral("brak miejsca na dysku.")},
        {ENOENT, QStringLiteral("plik nie istnieje.")},
        {9999, QStringLiteral("błąd systemu nr 9999.")},
    };
    for (const auto &[error, expected] : cases)
        EXPECT_EQ(SystemErrorReason(error), expected) << error;
}

TEST(FileErrors, WholeFileKeepsOrSetsThePermissions)
{
    TTestFolder folder;
    const QString existing = folder.WriteFile(QStringLiteral("raport.pdf"), "old");
    QFile::setPermissions(existing, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                        QFileDevice::WriteGroup);
    EXPECT_EQ(WriteWholeFile(existing, "new"), QString());
    EXPECT_EQ(folder.ReadFile(QStringLiteral("raport.pdf")), "new");
    // The mask covers Qt's user, group and other digits, which are hex and not octal. 0x0660 is
    // read and write for user and group; the separate owner digit, 0x7000, is left out.
    EXPECT_EQ(QFile::permissions(existing) & 0x0777, 0x0660) << "the replaced file's rights are kept";

    const QString fresh = folder.Path(QStringLiteral("nowy.rtf"));
    EXPECT_EQ(WriteWholeFile(fresh, "x"), QString());
    EXPECT_EQ(QFile::permissions(fresh) & 0x0777, 0x0644) << "an ordinary document";
    // Rights passed by the caller win over those of the file being replaced, so 0x0644 becomes
    // 0x0600 here.
    EXPECT_EQ(WriteWholeFile(fresh, "y", QFileDevice::ReadOwner | QFileDevice::WriteOwner), QString());
    EXPECT_EQ(QFile::permissions(fresh) & 0x0777, 0x0600);
}
