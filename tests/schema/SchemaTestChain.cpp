#include "SchemaTestChain.h"

#include "FbQuery.h"

TDatabaseTemplate DriverTestDatabase()
{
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
    return [steps] { return std::unique_ptr<TUpdateBlock>(new TTestBlock(steps)); };
}
