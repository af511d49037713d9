#pragma once

#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

// A private Firebird server on 127.0.0.1 for tests: its own folder with its
// own configuration, lock files, security database and a random SYSDBA
// password kept in a file only the user can read. Nothing outside its folder
// and the build folder is touched, and it dies with the test process.
// A missing server package makes Start() throw: server tests fail, they are
// never skipped.
class TTestServer
{
public:
    TTestServer();
    ~TTestServer();
    TTestServer(const TTestServer &) = delete;
    TTestServer &operator=(const TTestServer &) = delete;

    void Start();
    // Shuts the server down (SIGTERM) and waits for it.
    void Stop();
    // Kills the server at once (SIGKILL), as a crash would.
    void Kill();
    bool Running() const { return m_pid > 0; }

    QString Host() const { return QStringLiteral("127.0.0.1"); }
    int Port() const { return m_port; }
    QString User() const { return QStringLiteral("SYSDBA"); }
    QString Password() const { return m_password; }
    // A folder the server can read and write, for the tests' database files.
    QString Folder() const { return m_home.path(); }

    // One server per test program, started on first use and stopped when the
    // program ends.
    static TTestServer &Shared();

private:
    void WriteHome();
    void WaitUntilListening();

    QTemporaryDir m_home;
    QString m_password;
    int m_port = 0;
    pid_t m_pid = -1;
};

// The server binary of the firebird3.0-server package.
QString FirebirdServerProgram();
