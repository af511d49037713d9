#pragma once

#include "TestDatabase.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// The test's other program (db_child), started and waited for until it
// prints the line that says it is where the test wants it. Killed at the end.
class TChild
{
public:
    TChild(const QStringList &arguments, const QByteArray &expected,
           const QProcessEnvironment &environment = ChildEnvironment())
    {
        m_process.setProgram(QStringLiteral(DB_CHILD_PROGRAM));
        m_process.setArguments(arguments);
        m_process.setProcessEnvironment(environment);
        m_process.start();
        ReadUntil(expected);
    }
    ~TChild() { Kill(); }
    TChild(const TChild &) = delete;
    TChild &operator=(const TChild &) = delete;

    const QByteArray &Output() const { return m_output; }
    // Reads what it prints until the text appears or it ends.
    void ReadUntil(const QByteArray &expected, int timeoutMs = 30000)
    {
        while (!m_output.contains(expected) && m_process.state() != QProcess::NotRunning &&
               m_process.waitForReadyRead(timeoutMs))
            m_output += m_process.readAllStandardOutput();
        m_output += m_process.readAllStandardOutput();
    }
    void Write(const QByteArray &line)
    {
        m_process.write(line);
        m_process.waitForBytesWritten(10000);
    }
    void Kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

private:
    QProcess m_process;
    QByteArray m_output;
};
