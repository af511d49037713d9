#include "TestDatabase.h"

#include "FbClient.h"
#include "FbQuery.h"
#include "TestFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <stdexcept>

QString TestDbCacheFolder()
{
    return BuildFolder() + QStringLiteral("/test-db-cache/");
}

namespace {

const QString kLockVariable = QStringLiteral("FIREBIRD_LOCK");

QString TestEngineLockFolder()
{
    return TestDbCacheFolder() + QStringLiteral("firebird-lock");
}

// Set when PrepareTestEngine put the folder into this process's environment.
bool g_lockSetHere = false;

} // namespace

void PrepareTestEngine()
{
    // In a test program only: the benchmarks time the engine as it runs for the user.
    if (testing::UnitTest::GetInstance()->current_test_suite())
        KeepEngineMemoryBetweenTests();
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString lock = TestEngineLockFolder();
    QDir().mkpath(lock);
    if (!FbClientStarted() && qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
        g_lockSetHere = true;
    }
}

QProcessEnvironment ChildEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (g_lockSetHere)
        environment.remove(kLockVariable);
    return environment;
}

QProcessEnvironment TestEngineEnvironment()
{
    QProcessEnvironment environment = ChildEnvironment();
    if (!environment.contains(kLockVariable)) {
        QDir().mkpath(TestEngineLockFolder());
        environment.insert(kLockVariable, TestEngineLockFolder());
    }
    return environment;
}

void CreateDatabaseFile(const QString &file, const QStringList &statements)
{
    PrepareTestEngine();
    TFbDatabase db;
    db.DatabaseName = file;
    db.UserName = QStringLiteral("SYSDBA");
    db.Providers = QStringLiteral("Engine12");
    db.CreateDatabase(QStringLiteral("WIN1250"), 8192, false);
    TFbTransaction transaction(db, TFbIsolation::Snapshot);
    TFbQuery query(db, transaction);
    query.ParamCheck = false;
    for (const QString &statement : statements) {
        transaction.StartTransaction();
        query.SetSQL(statement);
        query.ExecSQL();
        transaction.Commit();
    }
    db.Close();
}

QStringList BaseSchemaDdl()
{
    return {
        QStringLiteral("CREATE GENERATOR \"GUID\""),
        QStringLiteral("CREATE TABLE \"version_info\" (\"version\" VARCHAR(10), \"v_data\" VARCHAR(20), "
                       "\"require_login\" VARCHAR(2))"),
        QStringLiteral("INSERT INTO \"version_info\" (\"version\", \"v_data\", \"require_login\") "
                       "VALUES ('6.00', '', '0')"),
    };
}

TDatabaseTemplate::TDatabaseTemplate(QString key, TBuilder builder)
    : m_key(std::move(key)), m_builder(std::move(builder))
{}

TDatabaseTemplate TDatabaseTemplate::FromDdl(const QStringList &statements)
{
    const QByteArray digest =
        QCryptographicHash::hash(statements.join(QStringLiteral("\n;\n")).toUtf8(), QCryptographicHash::Sha1);
    // The number changes whenever the way the files are made changes.
    return TDatabaseTemplate(QStringLiteral("ddl1-") + QString::fromLatin1(digest.toHex().left(16)),
                             [statements](const QString &file) { CreateDatabaseFile(file, statements); });
}

namespace {

// One run of one of the engine's tools on a file of the cache.
void RunTemplateTool(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessEnvironment(TestEngineEnvironment());
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForFinished(300000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        throw std::runtime_error(program.toStdString() + " " + arguments.join(u' ').toStdString() + " failed (exit " +
                                 std::to_string(tool.exitCode()) + "): " + tool.readAll().toStdString());
}

// One request to the engine's service manager on a file of the cache.
void RunTemplateService(const QStringList &request)
{
    RunTemplateTool(QStringLiteral("fbsvcmgr"),
                    QStringList{QStringLiteral("service_mgr"), QStringLiteral("user"), QStringLiteral("SYSDBA")} +
                        request);
}

// A database file the build makes: a rebuild of it makes a new cache entry.
// The cached file differs from the built one only where no test looks:
// - forced writes are off, as on every test file: copies are thrown away, and
//   a synchronous write per page made every commit wait for the disk;
// - it is swept once: the schema update leaves old record versions behind,
//   and the engine's garbage collection would clean them again in every
//   test's copy on its first reads, writing each page it cleans.
TDatabaseTemplate FromBuildFile(const QString &keyPrefix, const QString &path, const char *missing)
{
    const QFileInfo built(path);
    const QString stamp =
        QString::number(built.lastModified().toMSecsSinceEpoch()) + QLatin1Char('-') + QString::number(built.size());
    // The number after the prefix changes whenever the way the files are made changes.
    return TDatabaseTemplate(keyPrefix + QStringLiteral("2-") + stamp, [path, missing](const QString &file) {
        if (!QFile::copy(path, file))
            throw std::runtime_error(missing);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        RunTemplateService({QStringLiteral("action_properties"), QStringLiteral("dbname"), file,
                            QStringLiteral("prp_write_mode"), QStringLiteral("prp_wm_async")});
        RunTemplateService(
            {QStringLiteral("action_repair"), QStringLiteral("dbname"), file, QStringLiteral("rpr_sweep_db")});
    });
}

// The same file with 4 KB pages instead of its 16 KB, restored from a backup
// of it (which also leaves the old record versions behind). Its 248 tables,
// almost all empty in a new database, take a pointer page, an index root
// page and a page per index each whatever their size: 50 MB in 16 KB pages,
// 18 MB in 4 KB ones. Every test copies the file and the engine maps a page
// cache of so many pages, so smaller pages make a test's database cheaper
// to make and to open. The rows, the metadata and the generators stay.
TDatabaseTemplate WithSmallPages(const TDatabaseTemplate &source, const QString &keyPrefix)
{
    const QString key = keyPrefix + QFileInfo(source.CachedFile()).completeBaseName();
    return TDatabaseTemplate(key, [source](const QString &file) {
        const QString backup = file + QStringLiteral(".fbk");
        QFile::remove(backup);
        try {
            const QStringList user{QStringLiteral("-user"), QStringLiteral("SYSDBA")};
            RunTemplateTool(QStringLiteral("gbak"),
                            user + QStringList{QStringLiteral("-b"), source.CachedFile(), backup});
            RunTemplateTool(QStringLiteral("gbak"),
                            user + QStringList{QStringLiteral("-c"), QStringLiteral("-page_size"),
                                               QStringLiteral("4096"), backup, file});
        } catch (...) {
            QFile::remove(backup);
            throw;
        }
        QFile::remove(backup);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        RunTemplateService({QStringLiteral("action_properties"), QStringLiteral("dbname"), file,
                            QStringLiteral("prp_write_mode"), QStringLiteral("prp_wm_async")});
    });
}

} // namespace

TDatabaseTemplate TDatabaseTemplate::Upgraded()
{
    return WithSmallPages(UpgradedAsBuilt(), QStringLiteral("small1-"));
}

TDatabaseTemplate TDatabaseTemplate::UpgradedAsBuilt()
{
    // The build upgrades the supplied database once.
    return FromBuildFile(QStringLiteral("upgraded-"), QStringLiteral(TAVORIN_UPGRADED_DATABASE),
                         "the upgraded database of the build is missing");
}

TDatabaseTemplate TDatabaseTemplate::Supplied()
{
    return FromBuildFile(QStringLiteral("supplied-"), QStringLiteral(TAVORIN_BASE_DATABASE),
                         "the supplied database of the build is missing");
}

QString TDatabaseTemplate::CachedFile() const
{
    const QString folder = TestDbCacheFolder();
    QDir().mkpath(folder);
    const QString file = folder + m_key + QStringLiteral(".fdb");
    // Several test programs may ask for the same file at once.
    QLockFile lock(file + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock())
        throw std::runtime_error("cannot lock the test database cache");
    if (!QFile::exists(file)) {
        const QString building = file + QStringLiteral(".building");
        QFile::remove(building);
        m_builder(building);
        if (!QFile::rename(building, file))
            throw std::runtime_error("cannot store the test database template");
    }
    return file;
}

QString TDatabaseTemplate::CopyTo(const QString &folder, const QString &name) const
{
    const QString source = CachedFile();
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(name);
    QFile::remove(target);
    if (!QFile::copy(source, target))
        throw std::runtime_error("cannot copy the test database");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return target;
}
