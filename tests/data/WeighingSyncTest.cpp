// The weighing synchronisation step by step: the GS weighbridge database of
// the tests beside the program's, a connection that can be refused, lost or
// left hanging, and what the weights panel is told.
#include "WeighingSync.h"

#include "GsFixture.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BasicsFixture.h"
#include "BeansTransfers.h"
#include "DataUnit.h"
#include "DbConnection.h"
#include "TestFolders.h"
#include "WeightDao.h"

#include <atomic>
#include <functional>
#include <thread>

namespace {

// The GS access object with what the tests change: a refused login, a
// connection lost at the next read, an attempt that hangs.
class TTestGsDao : public TWeightDaoImplGs
{
public:
    // Opener() copies this into the attempt it builds, so a change takes effect with the next
    // connection attempt and not in one already under way.
    bool refuse = false;
    bool loseAtNextRead = false;
    // Shared rather than plain, because a connection attempt may still be running after the step
    // that started it has returned. The attempt keeps its own reference to the flag, and the flag
    // is atomic because test and attempt use it at the same time.
    std::shared_ptr<std::atomic<bool>> hang = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> attempts = std::make_shared<std::atomic<int>>(0);
    // Counts attempts that have left the opener, by return or by exception. Together with attempts
    // it tells a test whether one is still running: attempts 2 and ended 1 means one is.
    std::shared_ptr<std::atomic<int>> ended = std::make_shared<std::atomic<int>>(0);

    TWeightList ReadWeighings(int maxId, const QList<int> &unfinished) override
    {
        // std::exchange reads and clears the flag in one go, so exactly one read fails and the
        // next one reaches the real reader again.
        if (std::exchange(loseAtNextRead, false))
            throw EAppError(QStringLiteral("Error reading data from the connection."));
        return TWeightDaoImplGs::ReadWeighings(maxId, unfinished);
    }

protected:
    TOpener Opener() const override
    {
        // Everything is captured by copy and nothing through this, so the function can outlive the
        // step that asked for it. The base class's opener is fetched here too, while the object is
        // certainly alive.
        return [open = TWeightDaoImplGs::Opener(), refused = refuse, hang = hang, attempts = attempts, ended = ended] {
            ++*attempts;
            // Acts as a scope guard: a shared_ptr with a deleter of its own calls it even for a
            // null pointer, so ended is raised on a normal return as well as on a throw.
            const std::shared_ptr<void> end(nullptr, [ended](void *) { ++*ended; });
            // Holds the attempt until the test clears hang. A test that sets the flag has to clear
            // it again, or the attempt would never end.
            while (*hang)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Tested after the wait, so a hanging attempt can still end as a refused one. The step
            // table expects this message to reach the log as a wrong user or password.
            if (refused)
                throw EAppError(QStringLiteral("Your user name and password are not defined. Ask your database "
                                               "administrator to set up a Firebird login."));
            return open();
        };
    }
};

// Answers the synchronisation's questions from plain fields and records what it is told, so that a
// test can set the window's state and compare the calls afterwards.
class TRecordingView : public TWeighingSyncView
{
public:
    bool company = true;
    // True lets a step reload the list and select in it; it also turns each tenth step into a
    // sweep for deleted and corrected weighings.
    bool listAlone = false;
    QString status;
    QStringList log;
    int shown = 0;
    // Receives the weighing to select after a reload, or -1 after a sweep.
    QList<int> selected;

    bool CompanyChosen() const override { return company; }
    void SetDatabaseStatus(const QString &text) override { status = text; }
    void AddWeightStatus(const QString &text) override { log << text; }
    void ShowWeightsPanel() override { ++shown; }
    bool WeighingListAlone() const override { return listAlone; }
    void ReloadAndSelect(int id) override { selected << id; }
};

// The members are public because the step table's functions reach them through a WeighingSyncSteps
// reference. Protected members could not be used that way, not even from the test class derived
// from this one.
class WeighingSyncSteps : public BasicsTest
{
public:
    WeighingSyncSteps()
    {
        Settings().WeightDBInstance = QStringLiteral("Default");
        // Each test works on a copy of its own, which it may fill, change or even strip of a
        // column without touching the next test's data.
        gsFile = GsDatabase().CopyTo(folder.Path(), QStringLiteral("gs.fdb"));
        gs = ConnectEmbedded(gsFile);
        settings.GSHost = QStringLiteral("waga");
        settings.GSPort = QStringLiteral("3050");
        settings.GSDBPath = gsFile;
        settings.GSUser = QStringLiteral("SYSDBA");
        settings.GSPassword = QStringLiteral("haslo");
        // Has to come before the host is cleared, because it fills Target from the settings, which
        // name a host.
        dao.BuildConnectionString(settings);
        dao.Target.host.clear(); // the embedded engine opens the tests' file
        // Long enough for a step to wait until its own connection attempt is done, so one
        // RunStep() both connects and reads. The hanging test sets it to 0 to see a step return
        // earlier.
        sync.ConnectWaitMs = 30000;
    }
    // On the GS side: kind 1 entry only, 2 entry and exit, 3 single.
    void Gs(const QString &sql)
    {
        // Each statement is committed at once, since the synchronisation reads over a connection
        // of its own and would not see uncommitted rows.
        gs->IBTransaction2.StartTransaction();
        gs->IBUpdateQuery.SetSQL(sql);
        gs->IBUpdateQuery.ExecSQL();
        gs->IBTransaction2.Commit();
    }
    void Weighing(int id, int kind, const char *in)
    {
        // The single arg() calls fill %1 and %2, the last one %3 and %4 together. Weighing(1, 2,
        // "2024-05-06 08:00:00") gets that time as both entry and exit; kinds 1 and 3 get NULL as
        // the exit. The 1000 is the net mass in kilograms, stored by the program as 1 Mg.
        Gs(QStringLiteral(R"(INSERT INTO "WAZENIA" VALUES (%1, 1000, '%3', %4, %2, 'LU 1', 70, 30, 0))")
               .arg(id)
               .arg(kind)
               .arg(QLatin1String(in),
                    kind == 2 ? QStringLiteral("'%1'").arg(QLatin1String(in)) : QStringLiteral("NULL")));
    }
    // Puts the May list, as the database has it now, into the cache the sweep works from. What a
    // test changes after this call is unknown to that list.
    void LoadMonth()
    {
        TWeightList list;
        db.Dao().GetMonthWeights(5, list);
        CachedList<TWeight>(clkMonthWeights) = list;
    }
    // Changes the program's own database, whereas Gs() changes the weighbridge's.
    void Sql(const QString &sql) { db.Execute(sql); }
    qint64 Rows(const QString &where)
    {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"weights\" WHERE ") + where);
    }

    // Declaration order matters: members are destroyed in reverse, so sync goes before the dao and
    // view it was given, and the connections go before the folder with their database file.
    TTestFolder folder;
    QString gsFile;
    std::unique_ptr<TDbConnection> gs;
    TSettings settings;
    TTestGsDao dao;
    TRecordingView view;
    TWeighingSync sync{dao, view};
};

// One row is one RunStep(): before prepares it, then log, status and attempts are compared, then
// check looks at the rest. Both functions may be null.
struct TSyncStep
{
    const char *what;
    std::function<void(WeighingSyncSteps &)> before;
    QStringList log; // the lines this step adds
    // The whole status text after the step, also when the step did not change it.
    const char *status;
    // A running total. Losing the connection leaves it at 2, because reconnecting is left to the
    // next step, which makes it 3.
    int attempts; // connection attempts so far
    std::function<void(WeighingSyncSteps &)> check;
};

// The rows build on one another and cannot be reordered. The first is not counted as a step,
// because no company is chosen, so the tenth row is step 9 and the eleventh is step 10, the sweep.
// A row added before them would move the sweep.
TEST_F(WeighingSyncSteps, ATableOfStepsAgainstTheGsDatabase)
{
    const QString newOne = QStringLiteral("Nowe ważenie z datą: 06.05.2024 %1");
    const std::vector<TSyncStep> steps = {
        {"no company chosen: nothing, the counter stays",
         [](auto &t) {
             // The refused login is set up already here, so an attempt made without a company
             // would show in the log and in the attempt count.
             t.view.company = false;
             t.dao.refuse = true;
         },
         {},
         "",
         0,
         [](auto &t) { EXPECT_EQ(t.sync.StepCount(), 0); }},
        {"a wrong password is logged once",
         [](auto &t) { t.view.company = true; },
         {QStringLiteral("rozłączony (Błędny użytkownik/hasło)")},
         "rozłączony",
         1,
         nullptr},
        {"and not tried again", nullptr, {}, "rozłączony", 1, nullptr},
        {"until the settings change",
         [](auto &t) {
             // SettingsChanged() lifts the block left by the wrong password. The settings still
             // name a host, so it is cleared once more before the step connects.
             t.dao.refuse = false;
             t.sync.SettingsChanged(t.settings);
             t.dao.Target.host.clear();
         },
         {QStringLiteral("podłączony")},
         "połączony",
         2,
         nullptr},
        {"new weighings: the open one waits as a placeholder",
         [](auto &t) {
             // One weighing of each state: 1 with entry and exit, 2 still open, 3 single. All
             // three get a row, but the open one is not announced until it is finished.
             t.Weighing(1, 2, "2024-05-06 08:00:00");
             t.Weighing(2, 1, "2024-05-06 09:00:00");
             t.Weighing(3, 3, "2024-05-06 10:00:00");
         },
         {newOne.arg(QStringLiteral("08:00:00")), newOne.arg(QStringLiteral("10:00:00"))},
         "połączony",
         2,
         [](auto &t) {
             EXPECT_EQ(t.Rows(QStringLiteral("\"deleted\"=0")), 3);
             EXPECT_EQ(t.Rows(QStringLiteral("\"unfinished_in_external_database\"<>0 AND \"weight_id\"=2")), 1);
             // The panel is brought up once for the step, not once for each of the two weighings
             // logged.
             EXPECT_EQ(t.view.shown, 1);
             EXPECT_TRUE(t.view.selected.isEmpty()); // the list is not on screen
         }},
        {"the open one finished later completes its placeholder",
         [](auto &t) {
             // The exit is at 11:00, yet the expected line says 09:00: a weighing is announced
             // under its entry time.
             t.Gs(QStringLiteral(R"(UPDATE "WAZENIA" SET "RODZ_WAZENIA"=2, "DATA_WYJAZD"='2024-05-06 11:00:00' )"
                                 R"(WHERE "ID"=2)"));
         },
         {newOne.arg(QStringLiteral("09:00:00"))},
         "połączony",
         2,
         [](auto &t) {
             // Still three rows, so the placeholder was filled in and no second row was added for
             // weighing 2.
             EXPECT_EQ(t.Rows(QStringLiteral("\"deleted\"=0")), 3);
             EXPECT_EQ(t.Rows(QStringLiteral("\"unfinished_in_external_database\"<>0")), 0);
         }},
        {"a lost connection is logged",
         [](auto &t) { t.dao.loseAtNextRead = true; },
         {QStringLiteral("rozłączony (utracono połączenie)")},
         "rozłączony",
         2,
         nullptr},
        {"the reconnection is logged once", nullptr, {QStringLiteral("podłączony")}, "połączony", 3, nullptr},
        {"and then nothing", nullptr, {}, "połączony", 3, nullptr},
        {"the list on screen, a ninth step still imports",
         [](auto &t) {
             t.view.listAlone = true;
             t.Weighing(4, 3, "2024-05-06 12:00:00");
         },
         {newOne.arg(QStringLiteral("12:00:00"))},
         "połączony",
         3,
         [](auto &t) {
             EXPECT_EQ(t.view.selected.size(), 1);
             // weighing 1 used meanwhile for a card; 1 and 3 deleted at the weighbridge
             t.Sql(QStringLiteral("UPDATE \"weights\" SET \"action\"=1 WHERE \"weight_id\"=1"));
             // Read after weighing 1 was marked as used and before the weighbridge deletes 1 and
             // 3, so the cached list still holds both as live when the next step sweeps it.
             t.LoadMonth();
             t.Gs(QStringLiteral(R"(UPDATE "WAZENIA" SET "USUNIETY"=1 WHERE "ID" IN (1, 3))"));
             // Added before the tenth step, which must leave it alone; the eleventh picks it up.
             t.Weighing(5, 3, "2024-05-06 13:00:00");
         }},
        {"the tenth step with the list alone deletes only: a used weighing stays",
         nullptr,
         {},
         "połączony",
         3,
         [](auto &t) {
             EXPECT_EQ(t.sync.StepCount(), 10);
             // Two weighings are flagged as deleted at the weighbridge, but one row follows: 3 is
             // free, while 1 has an action and stays.
             EXPECT_EQ(t.Rows(QStringLiteral("\"deleted\"<>0")), 1);
             EXPECT_EQ(t.Rows(QStringLiteral("\"deleted\"<>0 AND \"weight_id\"=3")), 1);
             EXPECT_EQ(t.Rows(QStringLiteral("\"weight_id\"=5")), 0);
             EXPECT_EQ(t.view.selected.back(), -1);
         }},
        {"the eleventh imports again",
         nullptr,
         {newOne.arg(QStringLiteral("13:00:00"))},
         "połączony",
         3,
         [](auto &t) { EXPECT_EQ(t.Rows(QStringLiteral("\"weight_id\"=5")), 1); }},
    };
    for (const TSyncStep &step : steps) {
        SCOPED_TRACE(step.what);
        if (step.before)
            step.before(*this);
        // Taken after before() and ahead of the step, so that mid(logged) holds just the lines
        // this step added, or an empty list for a silent one.
        const qsizetype logged = view.log.size();
        sync.RunStep();
        EXPECT_EQ(view.log.mid(logged), step.log);
        EXPECT_EQ(view.status, QString::fromUtf8(step.status));
        EXPECT_EQ(*dao.attempts, step.attempts);
        if (step.check)
            step.check(*this);
    }
}

// A finished weighing corrected at the weighbridge after it was read: a free
// one takes the new mass when the month list is swept, one a document took
// (here meanwhile, after the list was read) keeps its own and is told once.
TEST_F(WeighingSyncSteps, AWeighingCorrectedAtTheWeighbridgeIsRefreshedOrTold)
{
    Weighing(1, 3, "2024-05-06 08:00:00");
    Weighing(2, 2, "2024-05-06 09:00:00");
    Weighing(3, 3, "2024-05-06 10:00:00");
    sync.RunStep();
    // All three arrive with a net mass of 1000 kg, which is 1 Mg here.
    ASSERT_EQ(Rows(QStringLiteral("\"deleted\"=0 AND \"mass\"=1")), 3);
    view.listAlone = true;
    LoadMonth();
    // Comes after LoadMonth() on purpose: the cached list still shows weighing 2 as free, so the
    // sweep has to notice from the database row that it is in use.
    Sql(QStringLiteral("UPDATE \"weights\" SET \"action\"=1 WHERE \"weight_id\"=2"));
    // 1 and 2 weighed again (1 250 kg, 1 500 kg); 3 untouched
    Gs(QStringLiteral(R"(UPDATE "WAZENIA" SET "NETTO"=1250, "REJESTRACJA_SAMOCHODU"='LU 2' WHERE "ID"=1)"));
    Gs(QStringLiteral(R"(UPDATE "WAZENIA" SET "NETTO"=1500 WHERE "ID"=2)"));

    const qsizetype logged = view.log.size();
    const int shown = view.shown;
    // The import was step 1. The loop goes on to step 10, the one that sweeps.
    while (sync.StepCount() < 10)
        sync.RunStep();
    EXPECT_EQ(view.log.mid(logged),
              (QStringList{QStringLiteral("Ważenie z datą: 06.05.2024 08:00:00 poprawione w bazie wagi, masa 1,250 Mg"),
                           QStringLiteral("Ważenie z datą: 06.05.2024 09:00:00 zmienione w bazie wagi po użyciu w "
                                          "dokumencie: masa w bazie wagi 1,500 Mg, w programie 1,000 Mg")}));
    // Two lines were logged, but the panel is brought up once.
    EXPECT_EQ(view.shown, shown + 1);
    EXPECT_EQ(view.selected.back(), -1);
    EXPECT_EQ(Rows(QStringLiteral("\"weight_id\"=1 AND \"mass\"=1.25 AND \"car_number\"='LU 2'")), 1);
    EXPECT_EQ(Rows(QStringLiteral("\"weight_id\"=2 AND \"mass\"=1 AND \"action\"=1")), 1);
    EXPECT_EQ(Rows(QStringLiteral("\"weight_id\"=3 AND \"mass\"=1")), 1);

    // The next sweep: the refreshed one is even, the used one told already.
    LoadMonth();
    const qsizetype told = view.log.size();
    // The sweep comes round every ten steps, so the next one is step 20.
    while (sync.StepCount() < 20)
        sync.RunStep();
    EXPECT_EQ(view.log.mid(told), QStringList{});
    EXPECT_EQ(Rows(QStringLiteral("\"deleted\"=0")), 3);
}

// A weighbridge database without a column the program reads: told once, in
// Polish, the status not "połączony", and no read again until the settings
// change.
TEST_F(WeighingSyncSteps, AStructureTheProgramCannotReadIsToldOnce)
{
    Gs(QStringLiteral(R"(ALTER TABLE "WAZENIA" DROP "REJESTRACJA_SAMOCHODU")"));
    const QString told = QStringLiteral("rozłączony (baza danych wagi ma strukturę, której program nie obsługuje "
                                        "(brak tabeli lub kolumny); ważenia nie są odczytywane)");
    sync.RunStep();
    EXPECT_EQ(view.status, QStringLiteral("rozłączony"));
    // Stops the test here if nothing was logged, since last() must not be called on an empty list.
    ASSERT_FALSE(view.log.isEmpty());
    EXPECT_EQ(view.log.last(), told);
    const qsizetype logged = view.log.size();
    // The three steps that follow must add neither a log line nor a connection attempt to these
    // counts.
    const int attempts = *dao.attempts;
    for (int step = 0; step < 3; ++step)
        sync.RunStep();
    EXPECT_EQ(view.log.size(), logged) << view.log.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(view.status, QStringLiteral("rozłączony"));
    EXPECT_EQ(*dao.attempts, attempts) << "tried again before the settings changed";
    // A read error that does not point to a missing table or column gets the general text instead
    // of the one about the structure.
    EXPECT_EQ(WeighbridgeReadFaultText(QStringLiteral("SQL error: connection reset")),
              QStringLiteral("nie można odczytać ważeń z bazy danych wagi; ważenia nie są odczytywane"));
}

// The window never waits for a hanging connection: a step collects what an
// earlier one started, and an attempt past its time counts as failed.
TEST_F(WeighingSyncSteps, AHangingConnectionNeitherBlocksTheStepNorOutlastsItsTime)
{
    *dao.hang = true;
    // With no waiting time the step starts the attempt and returns at once, leaving it open:
    // connecting, but nothing to log yet.
    sync.ConnectWaitMs = 0;
    sync.RunStep();
    EXPECT_TRUE(dao.Connecting());
    EXPECT_TRUE(view.log.isEmpty());

    *dao.hang = false;
    // The finished attempt is collected by a later step, so the loop has to keep stepping and not
    // merely wait. The single log line afterwards shows that it was collected once.
    while (dao.Connecting())
        sync.RunStep();
    EXPECT_EQ(view.log, QStringList{QStringLiteral("podłączony")});

    dao.Disconnect();
    *dao.hang = true;
    // The attempt's own limit of 100 ms is now far below the step's waiting time of 30 s, so the
    // step ends by giving the attempt up. The message tells the limit in whole seconds, as 1 s.
    dao.ConnectTimeoutMs = 100;
    sync.ConnectWaitMs = 30000;
    sync.RunStep();
    EXPECT_FALSE(dao.Connecting());
    EXPECT_EQ(view.log.last(), QStringLiteral("rozłączony (brak odpowiedzi bazy danych wagi w ciągu 1 s)"));
    *dao.hang = false; // the given-up attempt ends on its own
    // Like a refused login, an attempt that timed out is not repeated by the next step, so the
    // count stays at 2.
    sync.RunStep();
    EXPECT_EQ(*dao.attempts, 2);
    // Waits until the given-up attempt has left the opener too, so that it is not still opening
    // the database file while the fixture is being taken down.
    while (*dao.ended < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Zero and negative values switch the interval off (0), 3 is raised to 5, 5000 is cut to 3600, and
// values between, such as 90, stay as they are.
TEST(WeighingSyncInterval, IsClampedToFiveSecondsAnHourOrNone)
{
    for (const auto &[configured, seconds] : {std::pair{0, 0}, {-4, 0}, {3, 5}, {5, 5}, {90, 90}, {5000, 3600}})
        EXPECT_EQ(WeighingSyncIntervalSeconds(configured), seconds) << configured;
}

} // namespace
