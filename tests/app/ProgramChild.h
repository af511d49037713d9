#pragma once

#include "TestFolders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

// The real program in a process of its own, as a user starts it: its data
// folder is "Veltrano/TavorinM/" under `home` (the user's data folder), its
// runtime folder `runtime`, its screen Qt's offscreen one.
class TProgramChild
{
public:
    TProgramChild(const QString &home, const QString &runtime)
        : m_dataFolder(home + QStringLiteral("Veltrano/TavorinM/"))
    {
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home);
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), home + QStringLiteral("common"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The program chooses the engine's lock folder itself, as it does for a user.
        environment.remove(QStringLiteral("FIREBIRD_LOCK"));
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(home);
    }
    ~TProgramChild()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    const QString &DataFolder() const { return m_dataFolder; }
    QProcess &Process() { return m_process; }

    // The settings file the program finds in its data folder.
    void WriteSettings(const QByteArray &ini) const
    {
        QDir().mkpath(m_dataFolder);
        QFile file(m_dataFolder + QStringLiteral("tavorin.ini"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }

    void Start()
    {
        m_process.start(ProgramExecutable(), {});
        ASSERT_TRUE(m_process.waitForStarted()) << ProgramExecutable().toStdString();
    }

    QByteArray Log() const
    {
        QFile file(m_dataFolder + QStringLiteral("tavorin.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Waits until the program's log holds the text; false when it ended or
    // a minute passed first.
    bool WaitForLog(const QByteArray &text)
    {
        QElapsedTimer timer;
        timer.start();
        while (!Log().contains(text)) {
            if (m_process.state() == QProcess::NotRunning || timer.elapsed() > 60000)
                return false;
            QThread::msleep(20);
        }
        return true;
    }

private:
    QString m_dataFolder;
    QProcess m_process;
};
