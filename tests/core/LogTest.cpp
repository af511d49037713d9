#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "ContextServicesUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "TestFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override { CreateSettings().DataFolder = folder.Path(); }
    QStringList Lines() const { return QString::fromUtf8(folder.ReadFile(QStringLiteral("tavorin.log"))).split(u'\n'); }

    TTestFolder folder;
};

const QRegularExpression kStamp(QStringLiteral(R"(^\d\d\.\d\d\.\d{4}( \d\d:\d\d:\d\d)?: )"));

} // namespace

TEST_F(LogTest, StartRewritesWithHeaderAndLinesCarryDateAndTime)
{
    folder.WriteFile(QStringLiteral("tavorin.log"), "earlier run\n");
    StartLogFile();
    AppendLogLine(QStringLiteral("START DATA LOADING"));
    const QStringList lines = Lines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Program start "))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "");
    EXPECT_TRUE(kStamp.match(lines[2]).hasMatch()) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(": START DATA LOADING")));
    EXPECT_FALSE(folder.ReadFile(QStringLiteral("tavorin.log")).contains("earlier run"));
}

TEST_F(LogTest, ResponseLinesAreKeptOnlyWhenTheyStartExactly)
{
    StartLogFile();
    AppendLogLine(QStringLiteral("RESPONSE: {\"a\":1}"));
    AppendLogLine(QStringLiteral(" RESPONSE: not this"));
    AppendLogLine(QStringLiteral("response: nor this"));
    EXPECT_EQ(LastResponseLine(), QStringLiteral("RESPONSE: {\"a\":1}"));
    EXPECT_TRUE(folder.ReadFile(QStringLiteral("tavorin.log")).contains(" RESPONSE: not this"));
}

TEST_F(LogTest, DeletedLogIsRecreatedWithItsHeader)
{
    StartLogFile();
    AppendLogLine(QStringLiteral("one"));
    QFile::remove(folder.Path(QStringLiteral("tavorin.log")));
    AppendLogLine(QStringLiteral("two"));
    const QStringList lines = Lines();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Program start ")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(": two")));
    EXPECT_FALSE(folder.ReadFile(QStringLiteral("tavorin.log")).contains(": one"));
}

// The log is kept open between lines; a line still goes to the file the log
// names now: a new one when the old was moved away, the new folder's when
// the data folder changed.
TEST_F(LogTest, LinesGoToTheLogAsItIsNamedNow)
{
    const struct
    {
        const char *name;
        std::function<void(TTestFolder &other)> change;
        QString newLog; // relative to `folder`, or "other:" the other folder's
        QString oldLog;
    } cases[] = {
        {"moved away",
         [this](TTestFolder &) {
             QFile::rename(folder.Path(QStringLiteral("tavorin.log")), folder.Path(QStringLiteral("moved.log")));
         },
         QStringLiteral("tavorin.log"), QStringLiteral("moved.log")},
        {"replaced",
         [this](TTestFolder &) {
             QFile::rename(folder.Path(QStringLiteral("tavorin.log")), folder.Path(QStringLiteral("moved.log")));
             folder.WriteFile(QStringLiteral("tavorin.log"), "copied back\n");
         },
         QStringLiteral("tavorin.log"), QStringLiteral("moved.log")},
        {"other folder", [](TTestFolder &other) { Settings().DataFolder = other.Path(); }, QStringLiteral("other:"),
         QStringLiteral("tavorin.log")},
    };
    for (const auto &c : cases) {
        TTestFolder other;
        Settings().DataFolder = folder.Path();
        StartLogFile();
        AppendLogLine(QStringLiteral("before"));
        c.change(other);
        AppendLogLine(QStringLiteral("after"));
        const QByteArray now = c.newLog == QLatin1String("other:") ? other.ReadFile(QStringLiteral("tavorin.log"))
                                                                   : folder.ReadFile(c.newLog);
        EXPECT_TRUE(now.contains(": after\n")) << c.name << ": " << now.toStdString();
        EXPECT_FALSE(now.contains(": before")) << c.name;
        const QByteArray old = folder.ReadFile(c.oldLog);
        EXPECT_TRUE(old.contains(": before\n")) << c.name;
        EXPECT_FALSE(old.contains(": after")) << c.name;
        QFile::remove(folder.Path(QStringLiteral("moved.log")));
    }
}

TEST_F(LogTest, FullDiskIsIgnoredOtherErrorsAreThrown)
{
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), folder.Path(QStringLiteral("tavorin.log"))));
    EXPECT_NO_THROW(AppendLogLine(QStringLiteral("lost on a full disk")));

    Settings().DataFolder = folder.Path(QStringLiteral("no/such/folder/"));
    EXPECT_THROW(StartLogFile(), EInOutError);
    EXPECT_THROW(AppendLogLine(QStringLiteral("x")), EInOutError);
}

TEST_F(LogTest, LogIsReadableByItsOwnerOnly)
{
    // A log left readable by others by an earlier version is closed as well.
    const QString log = folder.WriteFile(QStringLiteral("tavorin.log"), "earlier run\n");
    QFile::setPermissions(log, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    StartLogFile();
    EXPECT_EQ(QFileInfo(log).permissions() & 0x0077, 0);

    QFile::remove(log);
    AppendLogLine(QStringLiteral("a new log"));
    EXPECT_EQ(QFileInfo(log).permissions() & 0x0077, 0);
}

TEST_F(LogTest, WriteErrorsSayWhyInPolish)
{
    Settings().DataFolder = folder.Path(QStringLiteral("no/such/folder/"));
    try {
        StartLogFile();
        FAIL() << "no error";
    } catch (const EInOutError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Błąd zapisu pliku dziennika %1: folder nie istnieje.")
                                   .arg(folder.Path(QStringLiteral("no/such/folder/tavorin.log"))));
    }
}

TEST_F(LogTest, LinesFromSeveralThreadsStayWhole)
{
    StartLogFile();
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([t] {
            for (int i = 0; i < kLines; ++i)
                AppendLogLine(QStringLiteral("thread %1 line %2 ").arg(t).arg(i) + QString(200, u'x'));
        }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        thread->wait();
    const QStringList lines = Lines().mid(2);
    int whole = 0;
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        EXPECT_TRUE(kStamp.match(line).hasMatch() && line.endsWith(QString(200, u'x'))) << line.toStdString();
        ++whole;
    }
    EXPECT_EQ(whole, kThreads * kLines);
}

TEST(LogFormat, DateTimeLeavesOutMidnight)
{
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))), "05.03.2024 07:08:09");
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "05.03.2024");
}

// A service called before anything installed it does nothing but says so: its
// name goes to the log and to the handler (in a test program, a failure).
TEST_F(LogTest, AServiceCalledBeforeItWasInstalledIsNamed)
{
    StartLogFile();
    ResetMainServices();
    ResetContextServices();
    QStringList heard;
    const TUninstalledHookHandler handler =
        SetUninstalledHookHandler([&](const char *name) { heard << QString::fromLatin1(name); });
    MainServices().ShowInfo(QStringLiteral("Dane zostały zapisane"));
    EXPECT_EQ(ContextServices().CountLocalCommunalCards(), 0);
    MainServices().ShowToast = [](const QString &) {};
    MainServices().ShowToast(QStringLiteral("installed"));
    SetUninstalledHookHandler(handler);
    ResetMainServices();

    EXPECT_EQ(heard, QStringList({"MainServices.ShowInfo", "ContextServices.CountLocalCommunalCards"}));
    const QStringList lines = Lines();
    EXPECT_TRUE(lines.filter(QStringLiteral(": HOOK NOT INSTALLED: MainServices.ShowInfo")).size() == 1)
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("MainServices.ShowToast")).isEmpty());
}
