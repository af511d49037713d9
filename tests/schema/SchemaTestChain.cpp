/*
 * Builds the fixtures for schema update tests: a template database from DDL, update blocks made of
 * test steps, and a child process to kill partway. A test passes its steps to TestBlock, whose
 * factory yields a block that hands them in order to RunUpdateStepWithRetry. A step without its
 * own routine leaves its to-version in "steps_done", so a test can see which steps ran.
 * KillChildAtMarker is the parent's side of a kill test, and TChildDatabase opens the database in
 * the child.
 */
#include "SchemaTestChain.h"

#include "ApplicationSettingsUnit.h"
#include "DataDao.h"
#include "DataDaoImpl.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "FbQuery.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

TDatabaseTemplate DriverTestDatabase()
{
    // Firebird folds unquoted names to upper case, so queries must quote these lower-case names
    // too.
    return TDatabaseTemplate::FromDdl({
        QStringLiteral("CREATE GENERATOR \"GUID\""),
        QStringLiteral("CREATE TABLE \"version_info\" (\"version\" VARCHAR(10), \"v_data\" VARCHAR(20), "
                       "\"require_login\" VARCHAR(2))"),
        QStringLiteral("INSERT INTO \"version_info\" VALUES ('6.00', '', '0')"),
        QStringLiteral("CREATE TABLE \"period\" (\"id\" INTEGER NOT NULL PRIMARY KEY, \"period_name\" VARCHAR(10))"),
        QStringLiteral("INSERT INTO \"period\" VALUES (7, '2018')"),
        QStringLiteral("CREATE TABLE \"test_fees\" (\"id\" INTEGER NOT NULL PRIMARY KEY, \"period_id\" INTEGER, "
                       "\"fee\" DOUBLE PRECISION, \"name\" VARCHAR(40))"),
        QStringLiteral("CREATE TABLE \"steps_done\" (\"version\" VARCHAR(10))"),
    });
}

void RecordStep(const QString &version)
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral("INSERT INTO \"steps_done\" (\"version\") VALUES (:version)"));
    query.ParamByName("version").SetString(version);
    query.ExecSQL();
}

namespace {

class TTestBlock : public TUpdateBlock
{
public:
    explicit TTestBlock(std::vector<TTestStep> steps) : m_steps(std::move(steps)) {}
    void RunSteps() override
    {
        for (const TTestStep &step : m_steps) {
            const QString to = step.to;
            // An empty std::function tests false, which selects RecordStep with the to-version; a
            // custom routine replaces that record unless it calls RecordStep itself.
            RunUpdateStepWithRetry(step.from, step.to, step.attempts,
                                   step.routine ? step.routine : std::function<void()>([to] { RecordStep(to); }));
        }
    }

private:
    std::vector<TTestStep> m_steps;
};

} // namespace

TUpdateBlockFactory TestBlock(std::vector<TTestStep> steps)
{
    // The factory keeps its own copy of the steps, so it can be called repeatedly and each block
    // owns its list.
    return [steps] { return std::unique_ptr<TUpdateBlock>(new TTestBlock(steps)); };
}

TChildDatabase::TChildDatabase(const QString &file, const QString &marker)
{
    // absolutePath() has no trailing slash here: marker /tmp/a/m gives /tmp/a/.
    Settings().DataFolder = QFileInfo(marker).absolutePath() + QLatin1Char('/');
    PrepareTestEngine();
    m_connection = std::make_unique<TDbConnection>();
    m_connection->ApplySettings(QString(), QString(), file, QStringLiteral("SYSDBA"), QString());
    m_dao = std::make_unique<TDataDaoImpl>();
    // Only the raw pointer is handed over; m_dao keeps ownership.
    SetDataDao(m_dao.get());
    m_dao->Connect(*m_connection);
    FillQueryPool(*m_connection);
}

// Defined here because unique_ptr needs the complete types, which the header only
// forward-declares.
TChildDatabase::~TChildDatabase() = default;

::testing::AssertionResult KillChildAtMarker(const QString &program, const QString &file, const QString &marker)
{
    QProcess child;
    child.setProcessEnvironment(ChildEnvironment());
    child.start(program, {file, marker});
    if (!child.waitForStarted())
        return ::testing::AssertionFailure() << "cannot start " << program.toStdString();
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(marker) && child.state() == QProcess::Running && timer.elapsed() < 120000)
        QThread::msleep(20);
    // Checked again because the child may write the marker and exit between two polls; that still
    // counts as reached.
    const bool reached = QFile::exists(marker);
    child.kill();
    child.waitForFinished();
    if (!reached)
        return ::testing::AssertionFailure() << child.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}
