#pragma once

#include "AppErrors.h"

#include <QString>
#include <functional>
#include <stdexcept>

class TDbConnection;

// The schema update failed; the text tells the user what happened and what
// to do next (the step's error is in the log).
class ESchemaUpgradeFailed : public EAppError
{
public:
    using EAppError::EAppError;
};

// Another workstation is updating the server database: this start changed
// nothing, took no copy and offered no restore; the user is told to wait.
class ESchemaUpgradeElsewhere : public ESchemaUpgradeFailed
{
public:
    using ESchemaUpgradeFailed::ESchemaUpgradeFailed;
};

// Asked when an earlier update of a server database was interrupted and this
// one cannot finish either: true restores the copy taken before that update.
using TRestoreQuestion = std::function<bool(const QString &question)>;

// Brings the database of the connection to the program's schema version so
// that an interruption at any moment (a kill, a power cut) leaves a database
// the next start can bring up to date.
// - Embedded file: the steps run on a copy beside the file, which replaces
//   the file (flushed to disk, then renamed over it) only when every step is
//   done; the file itself is never changed half-way, and a copy left by an
//   interrupted run is removed.
// - Server: one workstation at a time: the attachment that updates is marked
//   in its session (the server lists the marks of every attachment of the
//   same user, and a mark ends with its attachment); a start that finds the
//   mark of another raises ESchemaUpgradeElsewhere before it copies,
//   restores or changes anything. gbak backs the database up into the data
//   folder before the first step; the copy stays until the update is done.
//   When a run fails while the copy of an earlier, unfinished run exists,
//   `askRestore` is offered its restore, after which the update runs again
//   from the start. Where the program reaches the database file (the server
//   runs on this machine), the copy is restored into a new file that
//   replaces the database only when the restore is done.
// Raises ESchemaUpgradeFailed with the user's text when the update cannot be
// done, and the refusal of UpgradeDatabaseSchema for a newer schema.
// - Server, a copy kept: a start that finds the restore of the copy begun and
//   not finished (the program or the server stopped during it), or the
//   database without its version, offers the restore again before anything
//   else. A copy is kept until a start has found its restore done and the
//   database updated.
void UpgradeConnectedDatabase(TDbConnection &connection, const TRestoreQuestion &askRestore = {});

// The start could not open a server database or read its version
// (`problem`) while the copy of an unfinished update is kept: names the copy
// and offers its restore. True when it was restored (the connection is open
// on the restored database), false when no copy is kept (or the database is
// an embedded file). Raises ESchemaUpgradeFailed naming the copy when the
// restore is declined or fails.
bool OfferKeptUpgradeCopy(TDbConnection &connection, const std::exception &problem, const TRestoreQuestion &askRestore);

// The work copy of an embedded database file during its update.
QString UpgradeWorkFile(const QString &databaseFile);
// The server database's copy taken before its update, in the data folder.
QString UpgradeBackupFile(const QString &connectionText);
