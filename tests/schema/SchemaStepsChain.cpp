#include "SchemaStepsChain.h"

#include "TestDb.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Ends a run before a step, as a database that stopped there would be.
struct TStopBefore
{
};

// Turns the step hook off again, also when the run fails.
struct THookScope
{
    explicit THookScope(std::function<void(const QString &)> hook) { SetUpdateStepHook(std::move(hook)); }
    ~THookScope() { SetUpdateStepHook({}); }
};

} // namespace

std::vector<TUpdateBlockFactory> BlocksTo850()
{
    const std::vector<TUpdateBlockFactory> &all = ProgramUpdateBlocks();
    // TUpdate60x ... TUpdate84x
    return std::vector<TUpdateBlockFactory>(all.begin(), all.begin() + 25);
}

void RunStepsTo850(const QString &stopAt, const std::function<void(const QString &)> &hook)
{
    THookScope scope([stopAt, hook](const QString &from) {
        if (from == stopAt)
            throw TStopBefore();
        if (hook)
            hook(from);
    });
    try {
        UpgradeDatabaseSchema(BlocksTo850());
    } catch (const TStopBefore &) {
    }
}

TDatabaseTemplate SuppliedForSteps()
{
    // The cached supplied database has forced writes off already.
    return TDatabaseTemplate::Supplied();
}

TDatabaseTemplate SuppliedAt(const QString &version)
{
    // A new build of the test program (new steps) makes new files.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const TDatabaseTemplate supplied = SuppliedForSteps();
    const QString key = QStringLiteral("%1-at-%2-%3")
                            .arg(QFileInfo(supplied.CachedFile()).completeBaseName(), version)
                            .arg(program.lastModified().toMSecsSinceEpoch());
    return TDatabaseTemplate(key, [supplied, version](const QString &file) {
        supplied.CopyTo(QFileInfo(file).absolutePath(), QFileInfo(file).fileName());
        TTestDb db(TDbMode::Embedded, TExistingDatabase{file});
        RunStepsTo850(version == QStringLiteral("8.50") ? QString() : version);
    });
}
