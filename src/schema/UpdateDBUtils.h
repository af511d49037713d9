#pragma once

#include "AppErrors.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <variant>
#include <vector>

class TFbQuery;

// The last schema version this program knows; every start brings the
// database up to it.
inline const QString kLastSchemaVersion = QStringLiteral("B.78");
// The version of the supplied database; anything older is refused.
inline const QString kFirstSchemaVersion = QStringLiteral("6.00");

// Versions compare as texts: "9.99" < "A.00" < "B.66".
inline bool IsSchemaNewerThanProgram(const QString &version)
{
    return version > kLastSchemaVersion;
}
// What the user is told about a database whose schema is newer than the
// program knows: it needs a newer program, like a database a newer program
// opened.
QString NewerSchemaMessage(const QString &version);

// A step failed on its last attempt; the message is the step's own error.
class ESchemaStepError : public EAppError
{
public:
    ESchemaStepError(QString fromVersion, QString toVersion, const QString &message)
        : EAppError(message), m_from(std::move(fromVersion)), m_to(std::move(toVersion))
    {}
    const QString &FromVersion() const { return m_from; }
    const QString &ToVersion() const { return m_to; }

private:
    QString m_from;
    QString m_to;
};

// One block of schema steps (one unit each): RunSteps offers each of its steps
// to the runner in version order.
class TUpdateBlock
{
public:
    virtual ~TUpdateBlock() = default;
    virtual void RunSteps() = 0;
};

using TUpdateBlockFactory = std::function<std::unique_ptr<TUpdateBlock>()>;

// The program's blocks, from 6.00 up to the last version.
const std::vector<TUpdateBlockFactory> &ProgramUpdateBlocks();

// Brings the database from its stored version to the last one, step by step.
// Raises "Nieobsługiwana wersja bazy danych: " + version for a database older
// than 6.00, NewerSchemaMessage for one newer than the last version (nothing
// is run then), and ESchemaStepError for a step that failed on its last
// attempt; every failed attempt is logged with the server's error.
void UpgradeDatabaseSchema();
// The same over the given blocks (tests run small chains of their own).
void UpgradeDatabaseSchema(const std::vector<TUpdateBlockFactory> &blocks);

// The version the database is at during the run (the driver's own copy).
QString CurrentSchemaVersion();

// Runs a step when the database is at fromVersion: up to `attempts` times,
// logging each failure; the last one is raised as ESchemaStepError.
void RunUpdateStepWithRetry(const QString &fromVersion, const QString &toVersion, int attempts,
                            const std::function<void()> &step);
// One attempt: log, start the update query's transaction, run the step, write
// toVersion, commit; roll back on any error.
void RunUpdateStepInTransaction(const QString &fromVersion, const QString &toVersion,
                                const std::function<void()> &step);

// Runs body in a transaction of the update query of its own (one left open by
// someone else is rolled back first, or it would take body's changes with
// it): committed after body, rolled back when body fails, whose error is then
// raised again.
void RunInUpdateTransaction(const std::function<void()> &body);

// The query every step runs its statements on, inside the step's transaction.
TFbQuery &UpdateSql();
// Sets the text (every parameter NULL) and runs it.
void ExecuteUpdateSql(const QString &sql);

// One statement run for many rows, a block of rows a statement (EXECUTE
// BLOCK): over a network every statement waits for the server, and a built-in
// register has tens of thousands of rows. The statement names a row's values
// :name; `columns` gives each name with its SQL type (a text with the
// column's character set, or the server takes it in the database's own), in
// the order a row lists its values. Rows go in the order added.
class TBlockedRows
{
public:
    using TValue = std::variant<std::monostate, qint64, QString>;
    struct TColumn
    {
        QString name;
        QString type;
    };
    TBlockedRows(const QString &statement, std::vector<TColumn> columns, int rowsPerBlock);

    void Add(std::initializer_list<TValue> row);
    // Runs the rows not yet sent; a step ends with it.
    void Finish();

private:
    QString BlockSql(int rows) const;
    void Send();

    QStringList m_parts; // the statement's text around its values
    std::vector<int> m_valueColumns;
    std::vector<TColumn> m_columns;
    int m_rowsPerBlock;
    std::vector<TValue> m_pending;
    QString m_fullBlockSql;
};

// Column "c" of a count query.
int ReadUpdateCount(const QString &countSql);

// Count checks: the query's column "c" must equal `expected` (respectively
// differ from `value`), else "Błąd aktualizacji bazy danych: weryfikacja
// danych " + label.
void VerifyRateTableRows(const QString &sql, int expected, const QString &label);
void VerifyRowCountDiffers(const QString &sql, int value, const QString &label);

// The id of the period of that name (a year: "2021"); raises an error when
// the database has no such period.
int ReadPeriodId(const QString &periodName);

// Loads one built-in rate table for one year: each line of the resource is
// the value list of one row, inserted with insertPrefix and the year's period
// id as ":period_id".
void LoadRateTableResource(const QString &periodName, const QString &insertPrefix, const QString &resourceName);

// Told before every step that runs, with the version it updates from (the start-up's splash
// shows it); empty: nobody is told.
void SetUpdateProgress(std::function<void(const QString &fromVersion)> progress);

// Tests only. The hook runs inside every attempt's transaction before the
// step (to add data at a version, or to stop a run inside a step); resources
// found under the override prefix (":/...") take the place of the built-in
// ones of the same name. An empty hook or prefix turns them off.
void SetUpdateStepHook(std::function<void(const QString &fromVersion)> hook);
void SetSchemaResourceOverride(const QString &prefix);

// A built-in data resource as lines (Windows-1250, CR LF; a final line break
// adds no empty line). Raises an error naming a resource that is missing.
QStringList ReadResourceLines(const QString &resourceName);
