#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

// Database files for tests. Creating a Firebird database takes a while, so
// each distinct database is built once per build tree (in the build folder's
// "test-db-cache", guarded against parallel test processes) and every test
// gets its own copy of that file.
class TDatabaseTemplate
{
public:
    // Builds the file at the given path (it does not exist yet).
    using TBuilder = std::function<void(const QString &file)>;

    // An empty WIN1250 database on which the statements are run in order,
    // each committed before the next.
    static TDatabaseTemplate FromDdl(const QStringList &statements);
    // The database the program works on after its schema update: the
    // supplied database brought to the program's schema version by the build,
    // in 4 KB pages (a third of the file to copy; TestDatabase.cpp).
    static TDatabaseTemplate Upgraded();
    // The same in the build's own 16 KB pages, as the user's file has them:
    // for the benchmarks, whose disk writes are pages.
    static TDatabaseTemplate UpgradedAsBuilt();
    // The supplied database as it is installed, at schema version 6.00.
    static TDatabaseTemplate Supplied();
    // Any other recipe; the key names the cached file.
    TDatabaseTemplate(QString key, TBuilder builder);

    // The cached file, built when missing.
    QString CachedFile() const;
    // A fresh copy in the folder, writable by the test; returns its path.
    QString CopyTo(const QString &folder, const QString &name = QStringLiteral("test.fdb")) const;

private:
    QString m_key;
    TBuilder m_builder;
};

// Creates an empty WIN1250 database file (forced writes off: test files are
// thrown away) and runs the statements on it, each in its own transaction.
void CreateDatabaseFile(const QString &file, const QStringList &statements);

// The statements of TDatabaseTemplate::Upgraded().
QStringList BaseSchemaDdl();

// Points the embedded engine's lock files to the build folder (once per
// process, before the first attach). The engine reads the folder from the
// environment, so it is set there; child programs do not inherit it.
void PrepareTestEngine();
// Keeps the embedded engine's memory maps for the next database of the
// process instead of unmapping them (EngineMemoryCache.cpp).
void KeepEngineMemoryBetweenTests();
// The environment to start a child program with: this process's own, without
// the lock folder PrepareTestEngine set, so that a program under test chooses
// its own. A child that opens files embedded calls PrepareTestEngine itself or
// gets TestEngineEnvironment().
QProcessEnvironment ChildEnvironment();
// The child environment with the test engine's lock folder (the engine's own
// tools, such as gfix).
QProcessEnvironment TestEngineEnvironment();

// The folder of the cached files and of the engine's lock files.
QString TestDbCacheFolder();
