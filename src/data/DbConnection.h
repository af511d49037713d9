#pragma once

#include "FbClient.h"
#include "FbQuery.h"

#include <QString>

class TSettings;

// The database components the main window owns: one attachment, the read
// transaction of the four pooled queries (read committed, started by the first
// read and kept open) and the write transaction of the shared update query
// (snapshot, started and ended by every write).
class TDbConnection
{
public:
    TDbConnection();

    TFbDatabase IBDatabase1;
    TFbTransaction IBTransaction1;
    TFbTransaction IBTransaction2;
    TFbQuery IBQueryL1;
    TFbQuery IBQueryL2;
    TFbQuery IBQueryL3;
    TFbQuery IBQueryL4;
    TFbQuery IBUpdateQuery;

    // The host the connection goes to; empty for the embedded engine.
    const QString &Host() const { return m_host; }

    // Login parameters and database name from the settings' [DB] keys. An
    // empty host opens the file with the embedded engine as SYSDBA (the engine
    // checks no password); otherwise the server at host and port is asked with
    // the settings' user and password. Also sets the connection text.
    void ApplySettings(const TSettings &settings);
    void ApplySettings(const QString &host, const QString &port, const QString &path, const QString &user,
                       const QString &password);

private:
    QString m_host;
};

// The embedded engine keeps its lock files in FIREBIRD_LOCK; the program points
// it to a folder of its own before the first attach, so no system folder has
// to be writable. Does nothing once the client has started, or when the
// environment names a lock folder already.
void PrepareEmbeddedEngine(const QString &dataFolder);
// That folder: "tavorin-firebird" in the user's runtime folder, which lives in
// memory, because the engine maps its lock table from there and a page of it
// that a full disk cannot give kills the program (SIGBUS) where a write
// would only fail; "firebird-lock" in the data folder where there is none
// (Windows).
QString EmbeddedEngineLockFolder(const QString &dataFolder);

// Why the database could not be opened, in Polish, when the error or the file
// itself tells it: the file does not exist, is damaged, cannot be written or
// is opened by another program. Empty when neither says more than the error.
// The file is looked at only for the embedded engine (an empty host): a
// server's path names a file on the server.
QString DatabaseFileProblem(const std::exception &error, const QString &host, const QString &path);

// Seconds a statement waits for a row another workstation holds.
inline constexpr int kLockTimeoutSeconds = 30;

// Opens a connection of its own with these values, the way the program will
// connect at its next start (an empty host: the file with the embedded
// engine), and closes it again. Throws the client's error when it cannot.
// The running connection and its connection text are not touched.
void TestDatabaseConnection(const QString &host, const QString &port, const QString &path, const QString &user,
                            const QString &password);
