#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private folder per test, removed afterwards; paths end with "/".
class TTestFolder
{
public:
    TTestFolder();
    // The folder, or a path inside it.
    QString Path(const QString &relative = {}) const;
    // Writes a file (creating its folders) and returns its path.
    QString WriteFile(const QString &relative, const QByteArray &content) const;
    QByteArray ReadFile(const QString &relative) const;
    // The messages of the program's log in this folder, without their date and time.
    QStringList LogMessages() const;

private:
    QTemporaryDir m_dir;
};

// The build folder and the program built in it.
QString BuildFolder();
QString ProgramExecutable();
