/*
 * Reads the SQL fixture files into single statements and describes a cached database that holds
 * their rows. The file reader feeds the folder reader, whose list is passed to
 * SampleRowsDatabase(); the list decides both the cache key and what is run when the file is
 * built.
 */
#include "SampleRows.h"

#include "TestDb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList SqlFileStatements(const QString &path, bool *read)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (read)
        *read = opened;
    QStringList statements;
    QString statement;
    // Lines are trimmed and joined until one ends with a semicolon: "INSERT INTO a" and "VALUES
    // (1);" become one statement of two lines, without the semicolon. A semicolon inside a line
    // does not split, and text after the last closing one is not returned.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        statement += (statement.isEmpty() ? QString() : QStringLiteral("\n")) + trimmed;
        if (statement.endsWith(QLatin1Char(';'))) {
            statement.chop(1);
            statements << statement;
            statement.clear();
        }
    }
    return statements;
}

QStringList SampleRowStatements(QString *unreadable)
{
    QStringList statements;
    const QDir dir(QStringLiteral(TAVORIN_SCREEN_FIXTURES));
    for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        bool read = false;
        statements << SqlFileStatements(dir.filePath(name), &read);
        if (!read) {
            if (unreadable)
                *unreadable = name;
            // One unreadable file discards the rows already collected, so no partial set is
            // returned.
            return {};
        }
    }
    return statements;
}

TDatabaseTemplate SampleRowsDatabase(const QStringList &statements)
{
    const TDatabaseTemplate upgraded = TDatabaseTemplate::Upgraded();
    const QByteArray digest =
        QCryptographicHash::hash(statements.join(QStringLiteral("\n;\n")).toUtf8(), QCryptographicHash::Sha1);
    // A new upgraded database or other rows make a new file.
    const QString key = QStringLiteral("rows1-") + QString::fromLatin1(digest.toHex().left(16)) + QLatin1Char('-') +
                        QFileInfo(upgraded.CachedFile()).completeBaseName();
    // The lambda captures copies because it may run after this function has returned.
    return TDatabaseTemplate(key, [upgraded, statements](const QString &file) {
        upgraded.CopyTo(QFileInfo(file).absolutePath(), QFileInfo(file).fileName());
        TTestDb db(TDbMode::Embedded, TExistingDatabase{file, true});
        for (const QString &sql : statements)
            db.Execute(sql);
    });
}
