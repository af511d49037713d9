/*
 * Runs a Firebird server as a child process with a temporary home folder, listening on the
 * loopback address. Start() copies a security database cached in the build tree, writes the
 * configuration for a free port, forks the server and polls the port until it answers. The process
 * id is the only running state: each path that reaps the child sets it back to -1, and Start()
 * relies on that for its retries. Port and password are valid only after a successful Start().
 */
#include "TestServer.h"

#include "TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kFirebirdRoot = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");

[[noreturn]] void Fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

// Draws 24 characters from the system's random generator. The alphabet leaves out look-alikes such
// as l, I, O, 0 and 1, and has no quote, so the password fits unescaped into the SQL literal given
// to isql.
QString RandomPassword()
{
    const QString letters = QStringLiteral("abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString password;
    for (int i = 0; i < 24; ++i)
        password += letters[QRandomGenerator::system()->bounded(int(letters.size()))];
    return password;
}

void WriteText(const QString &path, const QString &text, QFile::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(QStringLiteral("cannot write ") + path);
    // The permissions are set while the file is still empty, so the text is never in it under
    // wider ones.
    if (permissions)
        file.setPermissions(permissions);
    file.write(text.toUtf8());
}

QString ReadText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("cannot read ") + path);
    return QString::fromUtf8(file.readAll()).trimmed();
}

// A server home: the configuration of this server only. The client reads
// firebird.conf, firebird.msg and the intl folder relative to $FIREBIRD; the
// plugins come from the package's own folder.
void PrepareHome(const QString &home, int port)
{
    QDir().mkpath(home + QStringLiteral("/lock"));
    QDir().mkpath(home + QStringLiteral("/tmp"));
    // An IPv4-mapped address listens on 127.0.0.1 only and keeps the server
    // from logging about IPv6 options into the system's log.
    WriteText(home + QStringLiteral("/firebird.conf"), QStringLiteral("RemoteServicePort = %1\n"
                                                                      "RemoteBindAddress = ::ffff:127.0.0.1\n"
                                                                      "SecurityDatabase = %2/security3.fdb\n"
                                                                      "ServerMode = Super\n"
                                                                      "AuthServer = Srp\n"
                                                                      "UserManager = Srp\n"
                                                                      "TempDirectories = %2/tmp\n")
                                                           .arg(port)
                                                           .arg(home));
    WriteText(home + QStringLiteral("/databases.conf"), QString());
    QFile::link(kFirebirdRoot + QStringLiteral("/firebird.msg"), home + QStringLiteral("/firebird.msg"));
    // The character sets. The module must be a file of its own: loaded
    // through a link, it leaves WIN1250 "not installed".
    const QString intl = kFirebirdRoot + QStringLiteral("/intl/");
    QDir().mkpath(home + QStringLiteral("/intl"));
    QFile::copy(intl + QStringLiteral("libfbintl.so"), home + QStringLiteral("/intl/libfbintl.so"));
    QFile::link(intl + QStringLiteral("fbintl.conf"), home + QStringLiteral("/intl/fbintl.conf"));
}

// Only the returned copy is changed; this process keeps its own environment.
QProcessEnvironment HomeEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), home);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), home + QStringLiteral("/lock"));
    return env;
}

// The security database with SYSDBA and its password, made once per build
// tree by isql in a home of its own.
void CachedSecurityDatabase(QString &file, QString &password)
{
    const QString folder = TestDbCacheFolder() + QStringLiteral("server/");
    QDir().mkpath(folder);
    file = folder + QStringLiteral("security3.fdb");
    const QString passwordFile = folder + QStringLiteral("sysdba.password");
    QLockFile lock(folder + QStringLiteral("build.lock"));
    // Zero switches off the age limit, so a build that takes long does not lose its lock to a
    // waiting process.
    lock.setStaleLockTime(0);
    if (!lock.lock())
        Fail(QStringLiteral("cannot lock ") + folder);
    // Both files are needed, since the password cannot be read back from the database. The
    // password file is written last, so a first build cut short before it is done again.
    if (QFile::exists(file) && QFile::exists(passwordFile)) {
        password = ReadText(passwordFile);
        return;
    }
    QTemporaryDir home;
    // The port does not matter here: isql gets a plain file path and no server is started.
    PrepareHome(home.path(), 0);
    password = RandomPassword();
    // The same path as SecurityDatabase in the home's firebird.conf, so CREATE USER stores SYSDBA
    // in the very database being created.
    const QString building = home.path() + QStringLiteral("/security3.fdb");
    QProcess isql;
    isql.setProcessEnvironment(HomeEnvironment(home.path()));
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
    if (!isql.waitForStarted())
        Fail(QStringLiteral("isql-fb (package firebird3.0-utils) cannot be started"));
    isql.write(QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA';\n"
                              "CREATE USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\n"
                              "COMMIT;\nEXIT;\n")
                   .arg(building, password)
                   .toUtf8());
    // The end of input lets isql finish even if it does not get as far as EXIT.
    isql.closeWriteChannel();
    isql.waitForFinished(60000);
    const QString output = QString::fromUtf8(isql.readAll());
    if (isql.exitCode() != 0 || !QFile::exists(building))
        Fail(QStringLiteral("the test security database was not created: ") + output);
    // QFile::copy does not overwrite, so a file left without its password has to go first.
    QFile::remove(file);
    if (!QFile::copy(building, file))
        Fail(QStringLiteral("cannot store ") + file);
    WriteText(passwordFile, password, QFile::ReadOwner | QFile::WriteOwner);
}

// Binding to port 0 lets the kernel choose, and getsockname tells which port it was. The port is
// free again after the close, so another process can take it before the server does; Start() then
// tries a new one.
int FreePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        Fail(QStringLiteral("no free port on 127.0.0.1"));
    ::close(s);
    // The port is in network byte order: 40000 is stored as the bytes 9C 40, which a little-endian
    // machine would read as 16540 without the conversion.
    return ntohs(address.sin_port);
}

// Tells whether anything listens on the port, not whether it is this server; WaitUntilListening()
// therefore checks the child first.
bool Accepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(s);
    return ok;
}

} // namespace

QString FirebirdServerProgram()
{
    return QStringLiteral("/usr/sbin/firebird");
}

TTestServer::TTestServer() = default;

TTestServer::~TTestServer()
{
    if (Running())
        Stop();
}

// The static object is built on the first call and its destructor stops the server at program
// exit. After a Stop() or Kill() the next call starts the server again, possibly on another port,
// so ask for Port() anew.
TTestServer &TTestServer::Shared()
{
    static TTestServer server;
    if (!server.Running())
        server.Start();
    return server;
}

void TTestServer::Start()
{
    if (Running())
        return;
    if (!QFile::exists(FirebirdServerProgram()))
        Fail(QStringLiteral("The Firebird server is not installed (%1, package firebird3.0-server): "
                            "run scripts/install-deps.")
                 .arg(FirebirdServerProgram()));
    if (!m_home.isValid())
        Fail(QStringLiteral("no temporary folder for the test server"));
    QString security;
    CachedSecurityDatabase(security, m_password);
    const QString home = m_home.path();
    // A restart finds the copy of the previous run here, and QFile::copy would refuse to replace
    // it.
    QFile::remove(home + QStringLiteral("/security3.fdb"));
    if (!QFile::copy(security, home + QStringLiteral("/security3.fdb")))
        Fail(QStringLiteral("cannot copy the security database"));
    QFile::setPermissions(home + QStringLiteral("/security3.fdb"), QFile::ReadOwner | QFile::WriteOwner);
    WriteText(home + QStringLiteral("/sysdba.password"), m_password, QFile::ReadOwner | QFile::WriteOwner);

    // Up to three attempts, each with a new port. A failed wait leaves m_pid at -1, so Running()
    // is false and the loop goes on; the third failure (attempt 2) is thrown to the caller.
    for (int attempt = 0; attempt < 3 && !Running(); ++attempt) {
        m_port = FreePort();
        // QFile::link and QFile::copy fail on an existing target, so what an earlier attempt put
        // here is removed before PrepareHome() makes it again.
        QFile::remove(home + QStringLiteral("/firebird.msg"));
        QDir(home + QStringLiteral("/intl")).removeRecursively();
        PrepareHome(home, m_port);
        const QByteArray program = QFile::encodeName(FirebirdServerProgram());
        // Everything the child needs is made before fork().
        std::vector<QByteArray> variables;
        for (char **e = environ; *e; ++e) {
            // The three variables set below are left out to avoid duplicates. The lengths include
            // the equals sign, so "FIREBIRD=" (9) does not also match FIREBIRD_LOCK.
            if (::strncmp(*e, "FIREBIRD=", 9) != 0 && ::strncmp(*e, "FIREBIRD_LOCK=", 14) != 0 &&
                ::strncmp(*e, "LD_PRELOAD=", 11) != 0)
                variables.emplace_back(*e);
        }
        variables.push_back("FIREBIRD=" + QFile::encodeName(home));
        variables.push_back("FIREBIRD_LOCK=" + QFile::encodeName(home + QStringLiteral("/lock")));
        // The engine's memory kept between databases, as in the test programs
        // (EngineMemoryCache.cpp): only how the server maps its memory changes.
        QByteArray preload(TAVORIN_ENGINE_MEMORY_PRELOAD_LIBRARY);
        // A library already preloaded stays in the list, after this one.
        if (!qEnvironmentVariableIsEmpty("LD_PRELOAD"))
            preload += ':' + qgetenv("LD_PRELOAD");
        variables.push_back("LD_PRELOAD=" + preload);
        // These pointers lead into the strings of `variables`, which must stay unchanged until
        // execve; the null pointer marks the end of the list.
        std::vector<char *> envp;
        for (QByteArray &v : variables)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        char *argv[] = {const_cast<char *>(program.constData()), nullptr};
        // Taken before the fork, so that the child can compare it with its current parent.
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid < 0)
            Fail(QStringLiteral("cannot start the test server"));
        if (pid == 0) {
            // The server must not outlive a test program that crashes.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // If the parent died before prctl took effect, no signal would come any more; a
            // changed parent id shows that case.
            if (::getppid() != parent)
                ::_exit(1);
            ::execve(program.constData(), argv, envp.data());
            ::_exit(127);
        }
        m_pid = pid;
        try {
            WaitUntilListening();
        } catch (const std::exception &) {
            if (attempt == 2)
                throw;
        }
    }
}

// Polls every 20 ms for up to 15 s. Both failures throw with the child reaped and m_pid at -1, as
// the retry loop in Start() needs.
void TTestServer::WaitUntilListening()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
        int status = 0;
        // The child is checked before the port: if it ended because another process holds the
        // port, that process would answer the connection.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            Fail(QStringLiteral("the test server ended at start (status %1)").arg(status));
        }
        if (Accepts(m_port))
            return;
        QThread::msleep(20);
    }
    Kill();
    Fail(QStringLiteral("the test server does not answer on port %1").arg(m_port));
}

// Gives the server 10 s to end after SIGTERM, then falls back to Kill().
void TTestServer::Stop()
{
    if (!Running())
        return;
    ::kill(m_pid, SIGTERM);
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    // With WNOHANG, 0 means the child still runs; its process id means it has ended and is reaped.
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (timer.elapsed() > 10000) {
            Kill();
            return;
        }
        QThread::msleep(10);
    }
    m_pid = -1;
}

void TTestServer::Kill()
{
    if (!Running())
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    // The system may reuse the number once the child is reaped, so it must not be signalled again.
    m_pid = -1;
}
