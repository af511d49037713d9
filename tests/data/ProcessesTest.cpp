/*
 * Runs the data layer across real process boundaries: an embedded file held by a second program, a
 * writer killed in the middle of its work, an engine started in a child, and a server that
 * vanishes under an open connection. The embedded tests copy the sample template into a temporary
 * folder, pass its path to a child and check the child's output for a marker word. The server test
 * runs one scenario twice, for an orderly stop and for a kill.
 */
#include "ChildProcess.h"
#include "DataUtils.h"
#include "SampleDao.h"
#include "TestDb.h"
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(TwoPrograms, SecondProgramOnAnEmbeddedFileGetsAClearError)
{
    TTestFolder folder;
    const QString file = SampleDatabase().CopyTo(folder.Path());
    TChild holder({QStringLiteral("hold"), file}, "ready");
    ASSERT_TRUE(holder.Output().contains("ready")) << holder.Output().toStdString();

    QString error;
    try {
        // The child still holds the file, so this open has to fail. If it succeeded, error would
        // stay empty and the comparison below would report it.
        ConnectEmbedded(file);
    } catch (const EAppError &e) {
        error = e.Message();
    }
    EXPECT_EQ(error, QStringLiteral("Plik bazy danych \"%1\" jest już otwarty przez inny program. Bez serwera "
                                    "Firebird plik bazy może otworzyć tylko jeden program naraz.")
                         .arg(file));

    // With the holder gone the same path must open, which shows that the refusal came from the
    // other process and not from the file.
    holder.Kill();
    EXPECT_NO_THROW(ConnectEmbedded(file));
}

TEST(KilledProgram, WriteCutOffMidwayLeavesNoRowsAndTheFileOpensCleanly)
{
    TTestFolder folder;
    const QString file = SampleDatabase().CopyTo(folder.Path());
    {
        TChild writer({QStringLiteral("write"), file, QStringLiteral("200")}, "inserted");
        ASSERT_TRUE(writer.Output().contains("inserted")) << writer.Output().toStdString();
        writer.Kill();
    }
    // Opens the file the writer left behind, not a fresh copy, so the counts see whatever the kill
    // left in it.
    TTestDb db(TDbMode::Embedded, TExistingDatabase{file});
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"sample\"")), 0);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"sample_line\"")), 0);
    // A header with three lines saved afterwards shows that the file still takes writes as well as
    // reads.
    auto sample = Sample(QStringLiteral("K"), QStringLiteral("po awarii"));
    SaveSampleWithLines(sample, 3);
    EXPECT_EQ(ListSamples().size(), 1u);
}

// The engine maps its lock table from its lock folder: kept in the user's
// runtime folder (in memory), a full data disk cannot fault it.
TEST(EmbeddedEngine, ProgramKeepsTheEnginesLockFilesInItsRuntimeFolder)
{
    // This process's own engine is started first, as when the whole test
    // program runs in one process.
    PrepareTestEngine();
    TTestFolder folder;
    const QString file = SampleDatabase().CopyTo(folder.Path());
    const QString dataFolder = folder.Path(QStringLiteral("dane/"));
    const QString runtime = folder.Path(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = ChildEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    TChild program({QStringLiteral("settings"), dataFolder, file}, "connected", environment);
    EXPECT_TRUE(program.Output().contains("connected")) << program.Output().toStdString();
    // entryList is also empty for a missing folder, so this one check covers both the folder and
    // the files in it.
    EXPECT_FALSE(QDir(runtime + QStringLiteral("/tavorin-firebird")).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dataFolder + QStringLiteral("firebird-lock")));
}

// The server shut down in order, or killed at once as a crash would.
class ServerGone : public ::testing::TestWithParam<bool>
{
};

TEST_P(ServerGone, LostConnectionIsRecognisedAndLeavesNoOpenTransaction)
{
    TTestServer server;
    server.Start();
    TTestFolder folder;
    const QString file = SampleDatabase().CopyTo(folder.Path());
    TDbConnection connection;
    connection.ApplySettings(server.Host(), QString::number(server.Port()), file, server.User(), server.Password());
    connection.IBDatabase1.Open();
    FillQueryPool(connection);
    auto sample = Sample(QStringLiteral("S"), QStringLiteral("przed"));
    SaveSample(sample);
    ASSERT_EQ(ListSamples().size(), 1u);

    if (GetParam())
        server.Kill();
    else
        server.Stop();

    try {
        ListSamples();
        ADD_FAILURE() << "a read without a server succeeded";
    } catch (const std::exception &e) {
        EXPECT_TRUE(IsLostConnection(e)) << e.what();
    }
    // The pooled query inside ListSamples goes out of scope as the exception unwinds, so the index
    // has to be back at -1 even after a failed read.
    EXPECT_EQ(PooledQueryIndex(), -1);
    try {
        SaveSample(sample);
        ADD_FAILURE() << "a write without a server succeeded";
    } catch (const std::exception &e) {
        EXPECT_TRUE(IsLostConnection(e)) << e.what();
    }
    // A facade's write reports it with the write error text, which still
    // names the lost connection.
    try {
        // NewId alone needs the server, so no row has to be prepared for this write.
        RunInWriteTransaction([] { NewId(); });
        ADD_FAILURE() << "a write without a server succeeded";
    } catch (const EAppError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Błąd zapisu danych: "))) << e.what();
        EXPECT_TRUE(IsLostConnectionText(e.Message())) << e.what();
    }
    EXPECT_FALSE(connection.IBTransaction2.InTransaction());
    connection.IBDatabase1.Close();
    EXPECT_FALSE(connection.IBDatabase1.Connected());
    ClearQueryPool();
}

// The value false takes the Stop branch and true the Kill branch; the lambda turns them into the
// test name endings ShutDown and Killed.
INSTANTIATE_TEST_SUITE_P(Server, ServerGone, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "Killed" : "ShutDown");
                         });

} // namespace
