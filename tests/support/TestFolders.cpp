/*
 * Gives a test files in its own temporary folder, reads them and the program's log back, and
 * locates the built program.
 */
#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TTestFolder::TTestFolder()
{
    EXPECT_TRUE(m_dir.isValid());
}

QString TTestFolder::Path(const QString &relative) const
{
    return m_dir.path() + QLatin1Char('/') + relative;
}

QString TTestFolder::WriteFile(const QString &relative, const QByteArray &content) const
{
    const QString path = Path(relative);
    // QFile creates a file but not its missing parent folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
    return path;
}

QByteArray TTestFolder::ReadFile(const QString &relative) const
{
    QFile file(Path(relative));
    // A missing file reads as empty, so LogMessages() then returns an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList TTestFolder::LogMessages() const
{
    // Each line is "date time: message".
    QStringList messages;
    // The first ": " ends the time, whose own colons have no space after them: "2024-05-01
    // 10:20:30: a: b" gives "a: b". Lines without it are dropped.
    for (const QString &line : QString::fromUtf8(ReadFile(QStringLiteral("tavorin.log"))).split(u'\n'))
        if (const qsizetype at = line.indexOf(QStringLiteral(": ")); at > 0)
            messages << line.mid(at + 2);
    return messages;
}

QString BuildFolder()
{
    return QStringLiteral(TAVORIN_BUILD_DIR);
}

QString ProgramExecutable()
{
    return BuildFolder() + QStringLiteral("/src/app/tavorin");
}
