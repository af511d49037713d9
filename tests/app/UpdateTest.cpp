/*
 * Exercises the update check, the package download and the news feed against a local server, then
 * the window parts that present an offer. A test scripts replies by path, starts the work and
 * turns the event loop until a callback or a changed result tells that it is done. Comparing
 * versions, cutting the change list and parsing news are tested directly, without the server. The
 * server tests steer the code through the shared Settings(), chiefly the custom update address.
 */
#include "ApplicationSettingsUnit.h"
#include "BdoSandbox.h"
#include "BeansDictionaries.h"
#include "MainPeriphery.h"
#include "NewsRestUnit.h"
#include "TestFolders.h"
#include "UpdateUnit.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// Script paths leave out the leading "/api/": the address set in SetUp ends in "/api/upd", so a
// request for changes.txt there matches "upd/changes.txt". On disk the download uses other names,
// update.inf and update.cab.
const QString kInfo = QStringLiteral("upd/update_tavorin.inf");
const QString kPackage = QStringLiteral("upd/update_tavorin.cab");
const QString kChanges = QStringLiteral("upd/changes.txt");

// The update service stands on a local server: the settings point the custom
// update address at it, the data folder is private.
class UpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // server.
        ASSERT_TRUE(server.Start());
        TSettings &settings = CreateSettings();
        settings.DataFolder = folder.Path();
        settings.UseCustomUpdateUrl = true;
        settings.CustomUpdateUrl = server.BaseAddress() + QStringLiteral("/api/upd");
    }

    // Tests that ask twice for one path, as the retry after a 500 does, script it once and count
    // on this reply for both requests.
    void Serve(const QString &endpoint, int status, const QByteArray &body)
    {
        TSandboxReply reply;
        reply.status = status;
        reply.body = body;
        server.Script(endpoint, reply, -1);
    }

    static QByteArray Info(const QByteArray &version, const QByteArray &hash = {})
    {
        QByteArray text = "[update]\r\nnewversion=" + version + "\r\ndescr=01.12.2026\r\n";
        // isNull, not isEmpty: with the default argument the hash line is left out, while "" is
        // empty but not null and writes "hash=" with no value. The digest test needs both forms.
        if (!hash.isNull())
            text += "hash=" + hash + "\r\n";
        return text + "[whatsnew1045]\r\nfile=changes.txt\r\n";
    }

    TVersionCheckResult Check(TUpdateChecker &checker)
    {
        std::optional<TVersionCheckResult> result;
        checker.Start([&](TVersionCheckResult r) { result = r; });
        Wait([&] { return result.has_value(); });
        // The fallback is reached only after a timeout, which Wait has already recorded as a
        // failure.
        return result.value_or(TVersionCheckResult::NothingToReport);
    }

    std::pair<bool, QString> Download(TUpdateDownload &download)
    {
        std::optional<std::pair<bool, QString>> outcome;
        // The handler is set before Start(), so that an outcome delivered at once, such as a
        // refused address, is not lost.
        download.OnFinished = [&](bool ok, const QString &text) { outcome = {ok, text}; };
        download.Start();
        Wait([&] { return outcome.has_value(); });
        return outcome.value_or(std::pair{false, QStringLiteral("no answer")});
    }

    // Returns void because ASSERT_TRUE needs it. The assertion leaves only this function: the
    // caller runs on after a timeout, which is why the helpers above supply a value of their own.
    template <typename F> static void Wait(F done)
    {
        QElapsedTimer timer;
        timer.start();
        // Replies and timers are delivered by Qt's event loop, and no exec() runs here, so it is
        // turned by hand until done() holds or 15 seconds have passed.
        while (!done() && timer.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(done()) << "no answer in time";
    }

    bool UpdateFileExists(const char *name) const
    {
        return QFile::exists(folder.Path(QStringLiteral("update/")) + QLatin1String(name));
    }

    TTestFolder folder;
    TBdoSandbox server;
};

// The info file carries the digest as hexadecimal text, hence toHex() and not the 20 raw bytes.
QByteArray Sha1(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

} // namespace

TEST(UpdateVersions, ComparedPartByPartAsNumbers)
{
    const struct
    {
        const char *offered;
        bool newer;
    } cases[] = {
        {"5.9.6.3", true}, {"5.9.6.2", false}, {"5.9.6.1", false},    {"5.10.0.0", true}, {"5,9,6,3", true},
        {"6.0", true},     {"5.9.10.0", true}, {"4.99.99.99", false}, {"letters", false}, {"", false},
    };
    // The test itself turns commas into dots, so the function is given dots only. Commas as the
    // service sends them are covered by CheckResultsFromTheService.
    for (const auto &c : cases)
        EXPECT_EQ(OfferedVersionIsNewer(QString::fromLatin1(c.offered).replace(u',', u'.'), QStringLiteral("5.9.6.2")),
                  c.newer)
            << c.offered;
}

TEST(UpdateVersions, ChangeListStopsAtTheInstalledVersion)
{
    const QString changes =
        QStringLiteral("5.9.6.4\r\n- nowe raporty\r\n5.9.6.3\r\n- poprawki\r\n5.9.6.2\r\n- stare\r\n");
    EXPECT_EQ(ChangesSince(changes, QStringLiteral("5.9.6.2")),
              QStringLiteral("5.9.6.4\r\n- nowe raporty\r\n5.9.6.3\r\n- poprawki"));
    EXPECT_EQ(ChangesSince(changes, QStringLiteral("5.9.6.4")), QString());
}

TEST_F(UpdateTest, CheckResultsFromTheService)
{
    const struct
    {
        const char *offered;
        TVersionCheckResult result;
    } cases[] = {
        {"5.9.6.3", TVersionCheckResult::NewVersion},  {"5,9,6,3", TVersionCheckResult::NewVersion},
        {"5.10.0.0", TVersionCheckResult::NewVersion}, {"5.9.6.2", TVersionCheckResult::UpToDate},
        {"5.9.6.1", TVersionCheckResult::UpToDate},
    };
    for (const auto &c : cases) {
        server.ClearScripts();
        Serve(kChanges, 200, "5.9.6.3\r\n- poprawki\r\n5.9.6.2\r\n- stare\r\n");
        Serve(kInfo, 200, Info(c.offered));
        TUpdateChecker checker(QStringLiteral("5.9.6.2"));
        EXPECT_EQ(Check(checker), c.result) << c.offered;
        if (c.result == TVersionCheckResult::NewVersion) {
            // The offer is kept with dots even when the service wrote commas.
            EXPECT_EQ(checker.Offered.newVersion, QString::fromLatin1(c.offered).replace(u',', u'.'));
            EXPECT_EQ(checker.Offered.descr, "01.12.2026");
            EXPECT_EQ(checker.Changes, "5.9.6.3\r\n- poprawki");
            // The same offer is not reported twice.
            EXPECT_EQ(Check(checker), TVersionCheckResult::NothingToReport) << c.offered;
        }
    }
}

// The retry happens inside one check: the caller gets a single ServerError although two requests
// went out.
TEST_F(UpdateTest, ServerFailureIsTriedOnceMoreThenReported)
{
    TUpdateChecker checker(QStringLiteral("5.9.6.2"));
    Serve(kInfo, 500, "Internal Server Error");
    EXPECT_EQ(Check(checker), TVersionCheckResult::ServerError);
    EXPECT_EQ(server.Requests(kInfo).size(), 2) << "the first failure since the start is retried";
    // The failed answers must not leave a version behind as already offered.
    EXPECT_EQ(checker.LastOffered, "0.0.0.1");

    // A refused connection is a server that failed too; the retry is used up.
    TSettings &settings = Settings();
    settings.CustomUpdateUrl = QStringLiteral("http://127.0.0.1:1/upd/");
    EXPECT_EQ(Check(checker), TVersionCheckResult::ServerError);
}

// Both the check and the download must refuse such an address. Code 3 is the one
// MissingFilesGiveTheirCodes expects when neither file could be had.
TEST_F(UpdateTest, PlainHttpToAnotherMachineIsNeverAsked)
{
    Settings().CustomUpdateUrl = QStringLiteral("http://aktualizacje.example.com/upd/");
    TUpdateChecker checker(QStringLiteral("5.9.6.2"));
    EXPECT_EQ(Check(checker), TVersionCheckResult::ServerError);
    TUpdateDownload download;
    const auto [ok, text] = Download(download);
    EXPECT_FALSE(ok);
    EXPECT_EQ(text, "Aktualizacja zakończona niepowodzeniem (kod błędu: 3)");
}

TEST_F(UpdateTest, DownloadKeepsOnlyAPackageThatMatchesItsDigest)
{
    // Large enough to pass as a package; that test shows 500 bytes being turned down for their
    // size.
    const QByteArray package(4096, 'p');
    Serve(kPackage, 200, package);
    Serve(kInfo, 200, Info("5.9.6.3", Sha1(package)));
    TUpdateDownload download;
    QList<int> progress;
    download.OnProgress = [&](int percent) { progress << percent; };
    const auto [ok, text] = Download(download);
    EXPECT_TRUE(ok) << text.toStdString();
    EXPECT_EQ(text, "Aktualizacja została pobrana");
    EXPECT_EQ(folder.ReadFile(QStringLiteral("update/update.cab")), package);
    EXPECT_TRUE(UpdateFileExists("update.inf"));
    ASSERT_FALSE(progress.isEmpty());
    // Progress must start at 0, end at 100 and never go back; is_sorted lets the same value come
    // twice.
    EXPECT_EQ(progress.first(), 0);
    EXPECT_EQ(progress.last(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(UpdateTest, PackageThatFailsItsDigestIsDeleted)
{
    const QByteArray package(4096, 'p');
    // The first digest is well formed but belongs to other bytes, so the comparison itself must
    // fail. A missing hash line and an empty one share a message of their own, so a package
    // without a digest is refused rather than let through unchecked.
    const struct
    {
        QByteArray info;
        const char *text;
    } cases[] = {
        {Info("5.9.6.3", Sha1("another package")), "Aktualizacja zakończona niepowodzeniem (błędne SHA)"},
        // Without a digest nothing tells the package from a replaced one.
        {Info("5.9.6.3"), "Aktualizacja zakończona niepowodzeniem (brak sumy kontrolnej SHA)"},
        {Info("5.9.6.3", ""), "Aktualizacja zakończona niepowodzeniem (brak sumy kontrolnej SHA)"},
    };
    for (const auto &c : cases) {
        server.ClearScripts();
        Serve(kPackage, 200, package);
        Serve(kInfo, 200, c.info);
        TUpdateDownload download;
        const auto [ok, text] = Download(download);
        EXPECT_FALSE(ok);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        // The package was delivered in full, so these checks show that it is removed again, under
        // its final name and under the .part name, together with its info file.
        EXPECT_FALSE(UpdateFileExists("update.cab")) << c.text;
        EXPECT_FALSE(UpdateFileExists("update.cab.part")) << c.text;
        EXPECT_FALSE(UpdateFileExists("update.inf")) << c.text;
    }
}

TEST_F(UpdateTest, EarlierDownloadDoesNotPassForThisOne)
{
    const QByteArray package(4096, 'p');
    // The files left behind match each other by digest, so they would pass the SHA check if they
    // were taken for the new download. The result has to come from this run's replies, and the old
    // package must be gone afterwards.
    folder.WriteFile(QStringLiteral("update/update.inf"), Info("5.9.6.3", Sha1(package)));
    folder.WriteFile(QStringLiteral("update/update.cab"), package);
    Serve(kInfo, 404, "");
    Serve(kPackage, 404, "");
    TUpdateDownload download;
    const auto [ok, text] = Download(download);
    EXPECT_FALSE(ok);
    EXPECT_EQ(text, "Aktualizacja zakończona niepowodzeniem (kod błędu: 1)");
    EXPECT_FALSE(UpdateFileExists("update.cab"));
}

// Code 1 stands for the info file alone, 2 for the package alone and 3 for both, so 3 is the sum
// of the other two. In the first two cases one file does arrive, and it must be deleted along with
// the failed attempt.
TEST_F(UpdateTest, MissingFilesGiveTheirCodes)
{
    const QByteArray package(4096, 'p');
    const struct
    {
        int infoStatus;
        int packageStatus;
        QByteArray packageBody;
        int code;
    } cases[] = {
        {404, 200, package, 1},
        {200, 404, package, 2},
        // An error page answered with 200 is too small to be a package.
        {200, 200, QByteArray(500, 'x'), 2},
        {404, 404, package, 3},
    };
    for (const auto &c : cases) {
        server.ClearScripts();
        // The digest is taken from the body actually served, so the 500-byte page matches it and
        // only its size can cause the refusal.
        Serve(kInfo, c.infoStatus, Info("5.9.6.3", Sha1(c.packageBody)));
        Serve(kPackage, c.packageStatus, c.packageBody);
        TUpdateDownload download;
        const auto [ok, text] = Download(download);
        EXPECT_FALSE(ok) << c.code;
        EXPECT_EQ(text, QStringLiteral("Aktualizacja zakończona niepowodzeniem (kod błędu: %1)").arg(c.code));
        EXPECT_FALSE(UpdateFileExists("update.cab")) << c.code;
        EXPECT_FALSE(UpdateFileExists("update.inf")) << c.code;
    }
}

TEST(NewsFeed, ReadsTheMessagesUpToTheFirstBadOne)
{
    // The entry without an id ends the reading, so 15 is dropped although it is sound itself. An
    // id given as a string is accepted, and an unreadable date costs only the date, not the entry.
    // In the raw string \n reaches the parser as a JSON escape, and the stored texts have "\r\n"
    // in its place.
    const TNewsList news = ParseNewsFeed(R"([
        {"id": 12, "subject": "Nowa\nwersja", "message": "Linia 1\nLinia 2", "date": "2026-12-01T08:15:30.123Z"},
        {"id": "13", "subject": "Bez daty", "message": "", "date": "wczoraj"},
        {"subject": "bez id"},
        {"id": 15, "subject": "za zepsutym", "message": "", "date": "2026-12-02T08:00:00"}
    ])");
    ASSERT_EQ(news.size(), 2u);
    EXPECT_EQ(news[0]->message_id, 12);
    EXPECT_EQ(news[0]->subject.text(), "Nowa\r\nwersja");
    EXPECT_EQ(news[0]->message.text(), "Linia 1\r\nLinia 2");
    EXPECT_EQ(news[0]->date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), "2026-12-01 08:15:30");
    EXPECT_EQ(news[1]->message_id, 13);
    EXPECT_TRUE(news[1]->date.isNull()) << "a date that cannot be read is no date";
    // "[1, 2]" is valid JSON, but its items are not objects, so it yields an empty list like the
    // text that is not JSON at all.
    for (const char *feed : {"", "{}", "[]", "not json", "[1, 2]"})
        EXPECT_TRUE(ParseNewsFeed(feed).empty()) << feed;
}

TEST_F(UpdateTest, NewsFeedFromTheService)
{
    const QString feed = QStringLiteral("upd/news/list.json");
    // The fetcher's own limit of 3 seconds is well below the 15 of Wait, so a silent server should
    // end in the fetcher's answer rather than in a test timeout. The empty fallback cannot hide a
    // timeout, since Wait has failed the test by then.
    auto fetch = [] {
        std::optional<TNewsList> result;
        TNewsFetcher fetcher;
        fetcher.TimeoutMs = 3000;
        fetcher.Start([&](const TNewsList &news) { result = news; });
        Wait([&] { return result.has_value(); });
        return result.value_or(TNewsList{});
    };
    Serve(feed, 200, R"([{"id": 1, "subject": "A", "message": "B", "date": "2026-12-01T08:00:00Z"}])");
    const TNewsList news = fetch();
    ASSERT_EQ(news.size(), 1u);
    // value(0) gives a default request when the list is empty, so a request that never came fails
    // the comparison instead of reading past the end.
    EXPECT_EQ(server.Requests(feed).value(0).Query(QStringLiteral("id")), "1");

    // A failure reaches the caller as an empty list, with no separate error, and that includes a
    // 200 whose body is a web page.
    const struct
    {
        int status;
        QByteArray body;
    } failures[] = {{500, "error"}, {404, ""}, {200, "<html>"}};
    for (const auto &f : failures) {
        server.ClearScripts();
        Serve(feed, f.status, f.body);
        EXPECT_TRUE(fetch().empty()) << f.status;
    }
    Settings().CustomUpdateUrl = QStringLiteral("http://wiadomosci.example.com/");
    EXPECT_TRUE(fetch().empty()) << "plain HTTP to another machine is never asked";
}

// A window with the footer and the parts around the panels; the service
// offers version 99.0.0.0.
struct TOfferWindow
{
    // The initialisers run in the order the members are declared, not as written here, so window,
    // footer and row have to be declared before periphery, which takes all three. The footer
    // belongs to the window and the row to the footer, so neither is deleted by hand. Being last,
    // periphery is destroyed first, while the widgets it was given still exist.
    TOfferWindow() : footer(new QFrame(&window)), row(new QHBoxLayout(footer)), periphery(&window, footer, row)
    {
        window.show();
    }
    QWidget window;
    QFrame *footer;
    QHBoxLayout *row;
    TMainPeriphery periphery;
};

TEST_F(UpdateTest, MainWindowShowsTheOfferAndItsChanges)
{
    Serve(kInfo, 200, Info("99.0.0.0"));
    Serve(kChanges, 200, "99.0.0.0\r\n- nowa wersja\r\n");
    TOfferWindow offer;
    QWidget &window = offer.window;
    TMainPeriphery &periphery = offer.periphery;
    // isVisibleTo asks whether the button would show together with the window, so the result does
    // not depend on the window really being on screen.
    EXPECT_FALSE(periphery.NewVersionButton->isVisibleTo(&window));

    // Called directly, so the test need not wait for the timer.
    periphery.UpdateTimerFired();
    // LastResult stands at NothingToReport until a check has an outcome, so a change of it marks
    // the end of the check.
    Wait([&] { return periphery.Checker().LastResult != TVersionCheckResult::NothingToReport; });
    EXPECT_EQ(periphery.Checker().LastResult, TVersionCheckResult::NewVersion);
    EXPECT_TRUE(periphery.NewVersionButton->isVisibleTo(&window));
    EXPECT_EQ(periphery.Hints, QStringList{QStringLiteral("Dostępna jest nowa wersja programu")});

    // The window opened afterwards shows the offer without asking again.
    periphery.CheckNewVersion();
    ASSERT_NE(periphery.UpdateForm, nullptr);
    EXPECT_EQ(periphery.UpdateForm->OfferedVersionLabel->text(), "99.0.0.0 (z dnia 01.12.2026)");
    // The text box returns "\n" where the service sent "\r\n". The list has no line for the
    // installed version, so all of it is shown.
    EXPECT_EQ(periphery.UpdateForm->ChangesMemo->toPlainText(), "99.0.0.0\n- nowa wersja");
    EXPECT_TRUE(periphery.UpdateForm->UpdateBtn->isVisibleTo(periphery.UpdateForm));
    // Still one request after the timer and the opened window together: the window reused the
    // stored result.
    EXPECT_EQ(server.Requests(kInfo).size(), 1);
    periphery.UpdateForm->reject();
}

// With a new version the window names the installer to download by hand
// (not in a portable installation); with none, the history of the changes.
TEST_F(UpdateTest, TheWindowLinksTheInstallerOfANewVersionAndOtherwiseTheHistoryOfChanges)
{
    Serve(kInfo, 200, Info("99.0.0.0"));
    Serve(kChanges, 200, "99.0.0.0\r\n- nowa wersja\r\n");
    TOfferWindow offer;
    TMainPeriphery &periphery = offer.periphery;
    // No check has run yet, so opening the window has to start one, and the open form is filled in
    // when the answer comes.
    periphery.CheckNewVersion();
    TUpdateForm *form = periphery.UpdateForm;
    ASSERT_NE(form, nullptr);
    Wait([&] { return periphery.Checker().LastResult != TVersionCheckResult::NothingToReport; });
    ASSERT_EQ(periphery.Checker().LastResult, TVersionCheckResult::NewVersion);
    EXPECT_EQ(form->NoticeLabel->text(), QStringLiteral("Uwaga!"));
    EXPECT_EQ(form->InstallerText->text(),
              QStringLiteral("W przypadku problemów z automatyczną aktualizacją prosimy o pobranie instalatora "
                             "aktualizacji z poniższego linku:"));
    for (QLabel *label : {form->NoticeLabel, form->InstallerText, form->InstallerLink})
        EXPECT_TRUE(label->isVisibleTo(form)) << label->text().toStdString();
    // The link is built on the update address from the settings, here the local server.
    EXPECT_TRUE(form->InstallerLink->text().contains(server.BaseAddress() +
                                                     QStringLiteral("/api/upd/Aktualizacja_TavorinM.exe")))
        << form->InstallerLink->text().toStdString();
    EXPECT_FALSE(form->HistoryCaption->isVisibleTo(form));
    form->reject();

    // A portable installation is updated by hand anyway: no installer link.
    folder.WriteFile(QStringLiteral("program/portable.inf"), "");
    // The marker file is looked for in the program folder, so pointing the setting at a folder
    // that has one is enough. ShowLinks(true) then repeats the display for a new version, and only
    // the marker can hide the link.
    Settings().ProgramFolder = folder.Path(QStringLiteral("program/"));
    form->ShowLinks(true);
    EXPECT_FALSE(form->InstallerLink->isVisibleTo(form));
    // The folder is put back so that the part below runs as an ordinary installation again.
    Settings().ProgramFolder.clear();

    // Up to date: the history of the changes.
    server.ClearScripts();
    Serve(kInfo, 200, Info("0.0.0.2"));
    TUpdateChecker &checker = periphery.Checker();
    // Reset by hand for two reasons: the wait below ends on any other value, so the old NewVersion
    // would end it at once, and a stored offer would be shown without asking the service again.
    checker.LastResult = TVersionCheckResult::NothingToReport;
    periphery.CheckNewVersion();
    Wait([&] { return checker.LastResult != TVersionCheckResult::NothingToReport; });
    ASSERT_EQ(checker.LastResult, TVersionCheckResult::UpToDate);
    EXPECT_EQ(form->OfferedVersionLabel->text(), QStringLiteral("Posiadasz najnowszą wersję programu"));
    EXPECT_EQ(form->HistoryCaption->text(), QStringLiteral("Archiwum zmian w programie:"));
    EXPECT_TRUE(form->HistoryCaption->isVisibleTo(form));
    EXPECT_TRUE(form->HistoryLink->isVisibleTo(form));
    EXPECT_TRUE(form->HistoryLink->text().contains(QStringLiteral("zmiany_tavorin.html")))
        << form->HistoryLink->text().toStdString();
    EXPECT_FALSE(form->InstallerLink->isVisibleTo(form));
    form->reject();
}
