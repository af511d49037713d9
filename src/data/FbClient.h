#pragma once

#include "AppErrors.h"

#include <QList>
#include <QString>
#include <vector>

namespace Firebird {
class IAttachment;
class IMaster;
class IStatus;
class ITransaction;
class IUtil;
} // namespace Firebird

class TFbQuery;
class TFbTransaction;

// An error of the Firebird client or server: the server's own text, the codes
// of its status vector (the first one is the main one), SQLCODE and SQLSTATE.
// The help-context number stays 0, as for every database error.
class EFbError : public EAppError
{
public:
    EFbError(const QString &message, QList<qint64> codes, int sqlCode = 0, QString sqlState = {});

    qint64 GdsCode() const { return m_codes.isEmpty() ? 0 : m_codes.first(); }
    const QList<qint64> &Codes() const { return m_codes; }
    bool HasCode(qint64 code) const { return m_codes.contains(code); }
    bool LostConnection() const override;
    int SqlCode() const { return m_sqlCode; }
    const QString &SqlState() const { return m_sqlState; }

private:
    QList<qint64> m_codes;
    int m_sqlCode;
    QString m_sqlState;
};

// Throws the error held by a failed status.
[[noreturn]] void ThrowFbError(Firebird::IStatus *status);

// Another transaction changed or holds the row (an update conflict, a
// deadlock, a lock conflict).
bool IsConcurrentUpdate(const EFbError &error);
// A unique index refused a second row with the same key.
bool IsDuplicateKey(const EFbError &error);

// "Brak połączenia z bazą danych.": an operation that needs the database ran
// before it was connected or after it was closed.
[[noreturn]] void ThrowNotConnected();

Firebird::IMaster *FbMaster();
Firebird::IUtil *FbUtil();
// True once this process has attached or created a database: from then on the
// client has read its environment (FIREBIRD_LOCK and the like).
bool FbClientStarted();

// One attachment to a database. A name with a host ("host/port:path") goes to
// a Firebird server; a bare file path is opened by the embedded engine.
class TFbDatabase
{
public:
    TFbDatabase() = default;
    ~TFbDatabase();
    TFbDatabase(const TFbDatabase &) = delete;
    TFbDatabase &operator=(const TFbDatabase &) = delete;

    QString DatabaseName;
    QString UserName;
    QString Password;
    // The connection character set; Firebird converts from the database's own.
    QString CharacterSet = QStringLiteral("UTF8");
    // The client's "Providers" for this attachment only: "Engine12" for the
    // embedded engine, "Remote" for a server, empty for the client's default.
    QString Providers;

    void Open();
    // Attaches and sets whether the database's page writes wait for the disk
    // (forced writes), as its owner or SYSDBA only; the setting is kept in the
    // file.
    void OpenSettingForcedWrites(bool forcedWrites);
    // Ends the cursors, rolls back open transactions and detaches. Never
    // throws: after a lost connection the handles are simply dropped.
    void Close();
    bool Connected() const { return m_attachment != nullptr; }

    // Creates the database file named by DatabaseName and stays attached.
    // Forced writes off suits files that may be thrown away (tests).
    void CreateDatabase(const QString &defaultCharset, int pageSize = 8192, bool forcedWrites = true);

    Firebird::IAttachment *Handle() const;
    // Prepared statements are cached per query; a change of the schema makes
    // them stale.
    quint64 StatementGeneration() const { return m_statementGeneration; }
    void InvalidateStatements();

private:
    friend class TFbTransaction;
    friend class TFbQuery;
    std::vector<unsigned char> BuildDpb(bool create, const QString &charset, int pageSize, bool forcedWrites,
                                        bool setForcedWrites) const;
    void Attach(bool create, const QString &charset, int pageSize, bool forcedWrites, bool setForcedWrites = false);
    [[noreturn]] void ThrowAttachError(Firebird::IStatus *status) const;

    Firebird::IAttachment *m_attachment = nullptr;
    std::vector<TFbTransaction *> m_transactions;
    std::vector<TFbQuery *> m_queries;
    quint64 m_statementGeneration = 0;
};

enum class TFbIsolation {
    // Each statement sees what is committed when it runs; never waits for
    // writers (record versions).
    ReadCommitted,
    // Each statement reads the latest committed version of a row, waiting
    // for the end of a writer that holds a newer one (no record versions):
    // an update then builds on what the writer committed.
    ReadCommittedWaiting,
    // The whole transaction sees one snapshot of the database.
    Snapshot,
};

class TFbTransaction
{
public:
    TFbTransaction(TFbDatabase &database, TFbIsolation isolation);
    ~TFbTransaction();
    TFbTransaction(const TFbTransaction &) = delete;
    TFbTransaction &operator=(const TFbTransaction &) = delete;

    TFbDatabase &Database() const { return m_database; }
    TFbIsolation Isolation() const { return m_isolation; }

    // Seconds a statement waits for a row locked by another transaction
    // before it fails; 0 waits without limit.
    int LockTimeout = 0;
    // Started by the first statement that needs it (the read transaction);
    // otherwise a statement outside a started transaction is an error.
    bool AutoStart = false;
    // A statement other than SELECT is committed with commit-retaining right
    // after it runs, so it takes effect while the transaction stays open.
    bool CommitRetainingAfterWrites = false;

    void StartTransaction();
    void Commit();
    void CommitRetaining();
    // Always leaves the transaction ended, even when the server cannot be
    // told (a lost connection); the error, if any, is thrown afterwards.
    void Rollback();
    void RollbackRetaining();
    bool InTransaction() const { return m_transaction != nullptr; }

    Firebird::ITransaction *Handle();

private:
    friend class TFbDatabase;
    friend class TFbQuery;
    void CloseCursors();
    void Drop();
    void CheckActive() const;

    TFbDatabase &m_database;
    TFbIsolation m_isolation;
    Firebird::ITransaction *m_transaction = nullptr;
    std::vector<TFbQuery *> m_queries;
};
