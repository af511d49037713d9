/*
 * Brings a database to the program's schema version by running blocks of steps, and supplies the
 * helpers those steps use. The version read at the start is kept in g_currentVersion; a step runs
 * only when that equals its starting version, and its success moves the value on to the next.
 * Changes and the new version number are committed together, so a failed upgrade can resume from
 * the last finished step. The helpers share the DAO's update query, so the result of one has to be
 * read before another is called.
 */
#include "UpdateDBUtils.h"

#include "AppErrors.h"
#include "Cp1250.h"
#include "DataUtils.h"
#include "FbClient.h"
#include "FbQuery.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"
#include "UpdateBlocks.h"
#include "UpdateDao.h"

#include <QFile>
#include <algorithm>

// Resources of a static library are registered by name, outside any namespace.
static void InitSchemaResources()
{
    Q_INIT_RESOURCE(schema_data);
}

namespace {

// Follows the version stored in the database: read when an upgrade starts and moved on only after
// a step's commit.
QString g_currentVersion;
std::function<void(const QString &)> g_stepHook;
std::function<void(const QString &)> g_progress;
QString g_resourceOverride;

TUpdateDao &Dao()
{
    TUpdateDao *dao = UpdateDaoObject();
    if (!dao)
        ThrowNotConnected();
    return *dao;
}

[[noreturn]] void ThrowCheckFailed(const QString &label)
{
    throw EAppError(QStringLiteral("Błąd aktualizacji bazy danych: weryfikacja danych ") + label);
}

template <typename Block> TUpdateBlockFactory Factory()
{
    // Each call makes a new block, owned by the returned pointer. In the upgrade loop that pointer
    // is a temporary, so the block is destroyed as soon as its RunSteps returns.
    return [] { return std::unique_ptr<TUpdateBlock>(new Block); };
}

} // namespace

const std::vector<TUpdateBlockFactory> &ProgramUpdateBlocks()
{
    // Order matters: a step is passed over unless the current version equals its starting version,
    // so a block listed before its predecessor would find nothing to do.
    static const std::vector<TUpdateBlockFactory> blocks = {
        Factory<TUpdate60x>(), Factory<TUpdate61x>(), Factory<TUpdate62x>(), Factory<TUpdate63x>(),
        Factory<TUpdate64x>(), Factory<TUpdate65x>(), Factory<TUpdate66x>(), Factory<TUpdate67x>(),
        Factory<TUpdate68x>(), Factory<TUpdate69x>(), Factory<TUpdate70x>(), Factory<TUpdate71x>(),
        Factory<TUpdate72x>(), Factory<TUpdate73x>(), Factory<TUpdate74x>(), Factory<TUpdate75x>(),
        Factory<TUpdate76x>(), Factory<TUpdate77x>(), Factory<TUpdate78x>(), Factory<TUpdate79x>(),
        Factory<TUpdate80x>(), Factory<TUpdate81x>(), Factory<TUpdate82x>(), Factory<TUpdate83x>(),
        Factory<TUpdate84x>(), Factory<TUpdate85x>(), Factory<TUpdate86x>(), Factory<TUpdate87x>(),
        Factory<TUpdate88x>(), Factory<TUpdate89x>(), Factory<TUpdate90x>(), Factory<TUpdate91x>(),
        Factory<TUpdate92x>(), Factory<TUpdate93x>(), Factory<TUpdate94x>(), Factory<TUpdate95x>(),
        Factory<TUpdate96x>(), Factory<TUpdate97x>(), Factory<TUpdate98x>(), Factory<TUpdate99x>(),
    };
    return blocks;
}

void UpgradeDatabaseSchema()
{
    UpgradeDatabaseSchema(ProgramUpdateBlocks());
}

void UpgradeDatabaseSchema(const std::vector<TUpdateBlockFactory> &blocks)
{
    SLOWDOWN_PROBE("UpgradeDatabaseSchema");
    InitSchemaResources();
    // The version is checked before any block runs, so a refused database is left unchanged. The
    // lower bound is compared as text, which agrees with numeric order only while versions keep
    // the same number of digits, as "6.10" and "9.90" do.
    g_currentVersion = Dao().ReadDbVersion();
    if (g_currentVersion < kFirstSchemaVersion)
        throw EAppError(QStringLiteral("Nieobsługiwana wersja bazy danych: ") + g_currentVersion);
    if (IsSchemaNewerThanProgram(g_currentVersion))
        throw EAppError(NewerSchemaMessage(g_currentVersion));
    // No block is picked by version here; the steps decide for themselves whether they apply. An
    // exception ends the loop, and the steps committed before it stay in the database.
    for (const TUpdateBlockFactory &factory : blocks)
        factory()->RunSteps();
}

QString NewerSchemaMessage(const QString &version)
{
    return QStringLiteral("Baza danych, na której pracujesz wymaga nowszej wersji programu: jej struktura ma wersję ") +
           version + QStringLiteral(", a ten program zna wersje do ") + kLastSchemaVersion +
           QStringLiteral(". Proszę wykonać aktualizację programu.");
}

QString CurrentSchemaVersion()
{
    return g_currentVersion;
}

void RunUpdateStepWithRetry(const QString &fromVersion, const QString &toVersion, int attempts,
                            const std::function<void()> &step)
{
    // Attempts must be at least 1 for the step to run. With 3, the first two failures lead to
    // another try and the third is thrown as ESchemaStepError. A failed try leaves
    // g_currentVersion unchanged, so the next one is not skipped. The step may therefore run more
    // than once, and whatever it changes outside the database must allow for that.
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        try {
            RunUpdateStepInTransaction(fromVersion, toVersion, step);
            return;
        } catch (const std::exception &error) {
            const QString text = ErrorText(error);
            // Line breaks become spaces in a copy, which keeps the log entry on one line; the
            // error thrown below carries the text unaltered.
            AppendLogLine(QStringLiteral("Błąd aktualizacji %1 -> %2 (próba %3 z %4): %5")
                              .arg(fromVersion, toVersion)
                              .arg(attempt)
                              .arg(attempts)
                              .arg(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
            if (attempt == attempts)
                throw ESchemaStepError(fromVersion, toVersion, text);
        } catch (...) {
            // An exception of another type has no text to log, so it is retried silently and
            // finally passed on as it is.
            if (attempt == attempts)
                throw;
        }
    }
}

void RunUpdateStepInTransaction(const QString &fromVersion, const QString &toVersion, const std::function<void()> &step)
{
    // This makes the whole list of steps repeatable: with a database at 9.80, the step from 9.70
    // returns here and the one from 9.80 runs.
    if (g_currentVersion != fromVersion)
        return;
    AppendLogLine(QStringLiteral("Start aktualizacji ") + fromVersion);
    if (g_progress)
        g_progress(fromVersion);
    TUpdateDao &dao = Dao();
    // The version is written in the same transaction as the step's changes, so neither can be
    // stored without the other. The hook runs inside it as well, and an exception from the hook
    // rolls the step back.
    RunInUpdateTransaction([&] {
        if (g_stepHook)
            g_stepHook(fromVersion);
        step();
        dao.WriteDbVersion(toVersion);
    });
    // Reached only after the commit; set any earlier, a failed step would look finished and its
    // retry would be skipped.
    g_currentVersion = toVersion;
    AppendLogLine(QStringLiteral("Koniec aktualizacji ") + fromVersion);
}

void RunInUpdateTransaction(const std::function<void()> &body)
{
    TFbQuery &query = UpdateSql();
    TFbTransaction &transaction = query.Transaction();
    // A transaction left open is discarded, not joined. Calls therefore cannot be nested: an inner
    // one would roll back the outer one's work.
    if (transaction.InTransaction())
        transaction.Rollback();
    transaction.StartTransaction();
    try {
        body();
        // The query is closed before the transaction ends, on the error path too, so a cursor the
        // body left open does not outlast it.
        query.Close();
        transaction.Commit();
    } catch (...) {
        query.Close();
        if (transaction.InTransaction()) {
            try {
                transaction.Rollback();
            } catch (...) {
                // The body's own error is the one to report.
            }
        }
        throw;
    }
}

TFbQuery &UpdateSql()
{
    return *Dao().UpdateQuery();
}

void ExecuteUpdateSql(const QString &sql)
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(sql);
    query.ExecSQL();
}

// Prepares a statement to be repeated for many rows in one EXECUTE BLOCK. The text is cut at its
// parameters: "VALUES(:a, :b)" gives the parts "VALUES(", ", " and ")", between which BlockSql
// puts the names of each row. A block size below 1 is taken as 1.
TBlockedRows::TBlockedRows(const QString &statement, std::vector<TColumn> columns, int rowsPerBlock)
    : m_columns(std::move(columns)), m_rowsPerBlock(std::max(rowsPerBlock, 1))
{
    QString body = statement.trimmed();
    // BlockSql ends each statement with its own semicolon, so those at the end of the given text
    // are removed.
    while (body.endsWith(u';'))
        body.chop(1);
    QStringList names;
    const QString marked = ParseNamedParams(body, names);
    QString part;
    QChar quote;
    for (const QChar ch : marked) {
        // A question mark inside quotes is plain text and must not split the statement. A doubled
        // quote closes and reopens the quoted part, so the tracking still holds after it.
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            quote = ch;
        } else if (ch == u'?') {
            m_parts << part;
            part.clear();
            continue;
        }
        part += ch;
    }
    m_parts << part;
    // Entry i of m_valueColumns belongs between parts i and i + 1, so names must follow the order
    // of the question marks. One column may serve several parameters; a column that none uses
    // still needs a value in each row.
    for (const QString &name : std::as_const(names)) {
        const auto found = std::find_if(m_columns.begin(), m_columns.end(), [&](const TColumn &column) {
            return column.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (found == m_columns.end())
            throw EAppError(QStringLiteral("Brak parametru \"%1\" w zapytaniu.").arg(name));
        m_valueColumns.push_back(int(found - m_columns.begin()));
    }
    m_fullBlockSql = BlockSql(m_rowsPerBlock);
    m_pending.reserve(m_columns.size() * std::size_t(m_rowsPerBlock));
}

// The block's input is the values of each row as r<row>_<name>, in the order
// the rows' values are kept, so its parameters are numbered as they are. Its
// statements name them ": r0_name": a colon set apart is the server's variable
// marker still, and no parameter to the client's parsing of the text.
QString TBlockedRows::BlockSql(int rows) const
{
    QString header;
    QString statements;
    // For row 0 and a column a of type INTEGER, the header gets "r0_a INTEGER = :r0_a" and the
    // statement ": r0_a". The client thus sees one parameter per column and row, however often the
    // statement uses it.
    for (int row = 0; row < rows; ++row) {
        const QString prefix = QStringLiteral("r%1_").arg(row);
        for (const TColumn &column : m_columns) {
            if (!header.isEmpty())
                header += QStringLiteral(", ");
            header +=
                prefix + column.name + QLatin1Char(' ') + column.type + QStringLiteral(" = :") + prefix + column.name;
        }
        statements += m_parts.first();
        for (std::size_t i = 0; i < m_valueColumns.size(); ++i)
            statements += QStringLiteral(": ") + prefix + m_columns[std::size_t(m_valueColumns[i])].name +
                          m_parts.at(qsizetype(i) + 1);
        statements += QStringLiteral(";\n");
    }
    return QStringLiteral("EXECUTE BLOCK (") + header + QStringLiteral(")\nAS BEGIN\n") + statements +
           QStringLiteral("END");
}

void TBlockedRows::Add(std::initializer_list<TValue> row)
{
    if (row.size() != m_columns.size())
        throw EAppError(QStringLiteral("Błąd aktualizacji bazy danych: wiersz ma %1 wartości zamiast %2.")
                            .arg(row.size())
                            .arg(m_columns.size()));
    // Values must come in the order of the columns. Rows are added whole, so the size meets the
    // limit exactly: 3 columns and 50 rows per block send at 150 values.
    m_pending.insert(m_pending.end(), row.begin(), row.end());
    if (m_pending.size() == m_columns.size() * std::size_t(m_rowsPerBlock))
        Send();
}

// Call this after the last Add to send a block that did not fill up; with nothing waiting it does
// nothing.
void TBlockedRows::Finish()
{
    if (!m_pending.empty())
        Send();
}

void TBlockedRows::Send()
{
    const int rows = int(m_pending.size() / m_columns.size());
    TFbQuery &query = UpdateSql();
    // A short last block needs its own text: 120 values in 3 columns make 40 rows, and the text
    // for 50 would expect 150 parameters.
    query.SetSQL(rows == m_rowsPerBlock ? m_fullBlockSql : BlockSql(rows));
    // Values are bound by position, so a differing count is stopped here before any value can land
    // in the wrong parameter.
    if (std::size_t(query.ParamCount()) != m_pending.size())
        throw EAppError(QStringLiteral("Błąd aktualizacji bazy danych: blok wierszy ma %1 parametrów zamiast %2.")
                            .arg(query.ParamCount())
                            .arg(m_pending.size()));
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        TFbParam &param = query.Param(int(i));
        std::visit(
            [&](const auto &value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, qint64>)
                    param.SetInt64(value);
                else if constexpr (std::is_same_v<T, QString>)
                    param.SetString(value);
                else
                    param.SetNull();
            },
            m_pending[i]);
    }
    query.ExecSQL();
    m_pending.clear();
}

int ReadUpdateCount(const QString &countSql)
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(countSql);
    query.Open();
    // The count query has to name its result "c".
    const int count = query.FieldByName("c").AsInteger();
    query.Close();
    return count;
}

void VerifyRateTableRows(const QString &sql, int expected, const QString &label)
{
    if (ReadUpdateCount(sql) != expected)
        ThrowCheckFailed(label);
}

void VerifyRowCountDiffers(const QString &sql, int value, const QString &label)
{
    // The given value is the forbidden one: 0 demands at least one row. The exception makes the
    // surrounding step roll back.
    if (ReadUpdateCount(sql) == value)
        ThrowCheckFailed(label);
}

int ReadPeriodId(const QString &periodName)
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral("SELECT \"id\" FROM \"period\" WHERE \"period_name\"=:period_name"));
    query.ParamByName("period_name").SetString(periodName);
    query.Open();
    if (query.Eof()) {
        query.Close();
        throw EAppError(QStringLiteral("Błąd aktualizacji bazy danych: brak okresu ") + periodName);
    }
    const int periodId = query.FieldByName("id").AsInteger();
    query.Close();
    return periodId;
}

void LoadRateTableResource(const QString &periodName, const QString &insertPrefix, const QString &resourceName)
{
    // Looked up before the loop because ReadPeriodId uses the same query and would replace the
    // insert's text.
    const int periodId = ReadPeriodId(periodName);
    TFbQuery &query = UpdateSql();
    for (const QString &line : ReadResourceLines(resourceName)) {
        // The resource is built into the program; its lines are SQL value lists.
        query.SetSQL(insertPrefix + QLatin1Char('(') + line + QLatin1Char(')'));
        // The prefix or the line must contain :period_id, since the value is bound anew for each
        // row.
        query.ParamByName("period_id").SetInteger(periodId);
        query.ExecSQL();
    }
}

void SetUpdateStepHook(std::function<void(const QString &fromVersion)> hook)
{
    g_stepHook = std::move(hook);
}

void SetUpdateProgress(std::function<void(const QString &fromVersion)> progress)
{
    g_progress = std::move(progress);
}

void SetSchemaResourceOverride(const QString &prefix)
{
    g_resourceOverride = prefix;
}

QStringList ReadResourceLines(const QString &resourceName)
{
    InitSchemaResources();
    QByteArray bytes;
    // The prefix and name are simply joined, so a directory needs its closing separator. Without a
    // prefix, or when the file cannot be opened, the built-in resource is used.
    QFile replacement(g_resourceOverride + resourceName);
    if (!g_resourceOverride.isEmpty() && replacement.open(QIODevice::ReadOnly)) {
        bytes = replacement.readAll();
    } else {
        try {
            bytes = ReadRcData(resourceName);
        } catch (const EAppError &) {
            throw EAppError(QStringLiteral("Błąd aktualizacji bazy danych: brak zasobu ") + resourceName);
        }
    }
    QString text = Cp1250ToString(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(u'\n');
    // Only the empty piece after a final line break is dropped: "a\r\nb\r\n" gives "a" and "b".
    // Blank lines elsewhere reach the caller, and an empty resource gives an empty list.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}
