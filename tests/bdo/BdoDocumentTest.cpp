/*
 * Downloads PDF documents through the document service from a sandboxed BDO and checks what was
 * asked for, what landed on disk and what the user or the log was told. The fixture gets a token,
 * makes a folder, points the shared settings at it and registers one card; a test then calls the
 * service and looks at the last request, the folder's files and the response. The card in memory
 * and the one in the sandbox share an id and a number, so change them together through the
 * fixture's helper.
 */
#include "BdoRestAuthUnit.h"
#include "BdoRestDocumentServiceUnit.h"
#include "BdoSandboxFixture.h"
#include "BeansBdo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Kept without the leading "/api/", which the tests add when they compare a request's target. The
// sandbox faults and the log lines use this shorter form, and the closing slash lets an endpoint
// name follow directly.
const QString kDocuments = QStringLiteral("WasteRegister/DocumentService/v1/");
const QString kCardId = QStringLiteral("7e2d0000-0000-4000-8000-00000000a001");

class BdoDocumentTest : public TBdoSandboxTest
{
protected:
    void SetUp() override
    {
        TBdoSandboxTest::SetUp();
        token = TBdoRestAuth().GenerateEupAccessToken(demo::Eup1, demo::ClientId, demo::ClientSecret)->Value;
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with an
        // empty token or without its folder.
        ASSERT_FALSE(token.isEmpty());
        ASSERT_TRUE(QDir().mkpath(folder.Path(QStringLiteral("potwierdzenia"))));
        Settings().ConfirmationPath = folder.Path(QStringLiteral("potwierdzenia"));
        card.bdo_id = kCardId;
        Card(QStringLiteral("KPO/2026/000017"));
    }

    // A card in BDO with a confirmation, under this number.
    void Card(const QString &number)
    {
        // The file name comes from this copy of the number, while the sandbox gets its own copy
        // below. The id stays the same, so a test may call this again to give the card another
        // number.
        card.number = number;
        sandbox.AddKpoCard(QJsonObject{{"kpoId", kCardId},
                                       {"cardStatusId", 5},
                                       {"cardNumber", number},
                                       {"senderEupId", demo::Eup1},
                                       {"senderCompanyId", demo::CompanyId}});
    }

    QString Target(const QString &name) const { return folder.Path(QStringLiteral("potwierdzenia/") + name); }

    QStringList Written() const
    {
        // Hidden files are listed too, so a temporary file left behind under a dotted name would
        // spoil the expected list or count.
        return QDir(folder.Path(QStringLiteral("potwierdzenia"))).entryList(QDir::Files | QDir::Hidden);
    }

    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        // A file that can't be opened reads as empty, so a check for the PDF header fails when
        // nothing was written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TBdoRestDocumentService service;
    QString token;
    TBdoKpo card;
};

} // namespace

TEST(BdoDocumentFileName, NeverAPathNorAnEmptyName)
{
    // Path separators and characters Windows forbids become dashes, then dots and blanks at the
    // ends go: "../../etc/passwd" turns into "..-..-etc-passwd" and loses its first two dots.
    // Nothing is left of "..", so it gets the fallback name, as an empty number does. Windows
    // device names count in either case and even with an extension, hence the underscore before
    // "lpt1.x".
    const struct
    {
        QString number;
        QString name;
    } cases[] = {
        {QStringLiteral("KPO/00012345/2026/17"), QStringLiteral("KPO-00012345-2026-17.pdf")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("-..-etc-passwd.pdf")},
        {QStringLiteral("..\\..\\Windows\\win.ini"), QStringLiteral("-..-Windows-win.ini.pdf")},
        {QStringLiteral("C:\\karty\\1"), QStringLiteral("C--karty-1.pdf")},
        {QStringLiteral("a*b?c\"d<e>f|g:h"), QStringLiteral("a-b-c-d-e-f-g-h.pdf")},
        {QStringLiteral("linia\nnowa\t1"), QStringLiteral("linia-nowa-1.pdf")},
        {QStringLiteral(".."), QStringLiteral("dokument.pdf")},
        {QStringLiteral(" karta. "), QStringLiteral("karta.pdf")},
        {QString(), QStringLiteral("dokument.pdf")},
        {QStringLiteral("CON"), QStringLiteral("_CON.pdf")},
        {QStringLiteral("lpt1.x"), QStringLiteral("_lpt1.x.pdf")},
        {QStringLiteral("Łódź 1/2"), QStringLiteral("Łódź 1-2.pdf")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BdoDocumentFileName(c.number), c.name) << c.number.toStdString();
    // The second argument takes the place of the whole ".pdf" ending, so it must bring the
    // extension itself.
    EXPECT_EQ(BdoDocumentFileName(QStringLiteral("KEZ/1"), QStringLiteral("-grupa3.pdf")),
              QStringLiteral("KEZ-1-grupa3.pdf"));
}

TEST_F(BdoDocumentTest, ConfirmationIsDecodedIntoTheConfirmationsFolder)
{
    const TBdoResponse response = service.SaveKpoConfirmationPdf(card, token);
    ASSERT_EQ(response.Status, bsDone) << response.Message.toStdString();
    const QString path = Target(QStringLiteral("KPO-2026-000017.pdf"));
    // On success the response's value is the path of the written file. Both sides go through
    // QFileInfo so that a different notation of the same path doesn't count.
    EXPECT_EQ(QFileInfo(response.Value).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
    // The sandbox writes the endpoint and the card number into the document, which shows that the
    // right one was fetched and decoded.
    EXPECT_TRUE(Read(path).startsWith("%PDF-1.4\n% kpo/confirmation KPO/2026/000017"));
    EXPECT_EQ(Written(), QStringList{QStringLiteral("KPO-2026-000017.pdf")});

    const TSandboxRequest request = sandbox.Requests().last();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/api/" + kDocuments.toUtf8() + "kpo/confirmation?KpoId=" + kCardId.toUtf8());
    EXPECT_EQ(request.Header("authorization"), "Bearer " + token.toUtf8());
    // The log line holds the address twice: first with the KpoId value left out, then as the full
    // URL with the id.
    EXPECT_TRUE(LogMessages().contains(
        QStringLiteral("API: ") + kDocuments + QStringLiteral("kpo/confirmation?KpoId=; REQUEST: ") +
        service.ApiUrl(kDocuments + QStringLiteral("kpo/confirmation?KpoId=") + kCardId)));
    // The document itself never goes to the log.
    EXPECT_FALSE(Log().contains(QStringLiteral("JVBERi0")));
}

TEST_F(BdoDocumentTest, EachDocumentHasItsAddressAndName)
{
    TBdoKpok kpok;
    kpok.bdo_id = QStringLiteral("kpok-1");
    kpok.number = QStringLiteral("KPOK/2026/5");
    const struct
    {
        // KPO and KPOK downloads return a response and the register printouts a plain bool, so
        // each call is wrapped to give one yes or no. The wrappers run in the loop below, not
        // while the table is built.
        std::function<bool()> download;
        const char *target;
        const char *file;
    } cases[] = {
        {[&] { return service.SaveKpoPrintoutPdf(card, token).Status == bsDone; },
         "kpo/printingpage?KpoId=7e2d0000-0000-4000-8000-00000000a001", "KPO-2026-000017.pdf"},
        {[&] { return service.SaveKpokConfirmationPdf(kpok, token).Status == bsDone; },
         "kpok/confirmation?KpokId=kpok-1", "KPOK-2026-5.pdf"},
        {[&] {
             // The mode picks the endpoint: 0 asks for the receive printout, 1 for the transfer
             // one. It is set inside the wrapper because the cases share one card by reference;
             // set outside, the last value would hold for both.
             kpok.mode = 0;
             return service.SaveKpokPrintoutPdf(kpok, token).Status == bsDone;
         },
         "kpok/receive/printingpage?KpokId=kpok-1", "KPOK-2026-5.pdf"},
        {[&] {
             kpok.mode = 1;
             return service.SaveKpokPrintoutPdf(kpok, token).Status == bsDone;
         },
         "kpok/transfer/printingpage?KpokId=kpok-1", "KPOK-2026-5.pdf"},
        {[&] { return service.SaveKeoPrintoutPdf(QStringLiteral("keo-1"), QStringLiteral("KEO/1/2026"), token); },
         "keo/printingpage?KeoId=keo-1", "KEO-1-2026.pdf"},
        {[&] { return service.SaveKeokPrintoutPdf(QStringLiteral("keok-1"), QStringLiteral("KEOK/2"), token); },
         "keok/printingpage?KeokId=keok-1", "KEOK-2.pdf"},
        {[&] { return service.SaveKezPrintoutPdf(QStringLiteral("kez-1"), QStringLiteral("KEZ/3"), 2, token); },
         "kezs/printingpage?KezsId=kez-1&GroupNumber=2", "KEZ-3-grupa2.pdf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_TRUE(c.download());
        // Valid only after the download has run, since it reads the newest request. The table's
        // targets leave out the common prefix.
        EXPECT_EQ(sandbox.Requests().last().target, "/api/" + kDocuments.toUtf8() + c.target);
        EXPECT_TRUE(Read(Target(QString::fromLatin1(c.file))).startsWith("%PDF"));
    }
    // The register printouts show their failures to the user themselves, so an empty list here
    // means that none of the downloads complained.
    EXPECT_TRUE(messages.isEmpty());

    // A KPOK card of no known mode has no address: nothing is sent.
    const qsizetype sent = sandbox.Requests().size();
    kpok.mode = 2;
    const TBdoResponse unknown = service.SaveKpokPrintoutPdf(kpok, token);
    EXPECT_EQ(unknown.Status, bsFailed);
    EXPECT_EQ(sandbox.Requests().size(), sent);
}

TEST_F(BdoDocumentTest, ANumberFromOutsideStaysInsideTheFolder)
{
    sandbox.ClearRequests();
    Card(QStringLiteral("../../../tmp/../wyciek"));
    const TBdoResponse response = service.SaveKpoConfirmationPdf(card, token);
    ASSERT_EQ(response.Status, bsDone) << response.Message.toStdString();
    // An empty name gives a path ending in a slash, so its absolutePath is the folder itself and
    // not the folder's parent.
    EXPECT_EQ(QFileInfo(response.Value).absolutePath(), QFileInfo(Target(QString())).absolutePath());
    // With slashes turned to dashes the number reads "..-..-..-tmp-..-wyciek"; only the leading
    // dots go, as the inner ones can't climb once no separator is left.
    EXPECT_EQ(Written(), QStringList{QStringLiteral("-..-..-tmp-..-wyciek.pdf")});
    EXPECT_FALSE(QFile::exists(folder.Path(QStringLiteral("wyciek.pdf"))));
}

TEST_F(BdoDocumentTest, ASecondDownloadReplacesTheFirstWhole)
{
    // A card's confirmation and its printout share this name, so the printout below has to replace
    // the confirmation.
    const QString path = Target(QStringLiteral("KPO-2026-000017.pdf"));
    ASSERT_EQ(service.SaveKpoConfirmationPdf(card, token).Status, bsDone);
    const QByteArray first = Read(path);
    ASSERT_EQ(service.SaveKpoPrintoutPdf(card, token).Status, bsDone);
    EXPECT_NE(Read(path), first);
    EXPECT_TRUE(Read(path).startsWith("%PDF-1.4\n% kpo/printingpage"));
    EXPECT_EQ(Written().size(), 1);

    // A reply that is no document leaves the file of the first download as it was.
    const QByteArray second = Read(path);
    // Three ways to fail: a broken body, an empty one and an HTTP error. The bytes are compared
    // after each, so emptying or partly overwriting the target before the reply is known to be
    // good would show.
    for (const TSandboxFault fault : {TSandboxFault::Malformed, TSandboxFault::Empty, TSandboxFault::Http500}) {
        sandbox.Fault(kDocuments + QStringLiteral("kpo/printingpage"), fault);
        const TBdoResponse failed = service.SaveKpoPrintoutPdf(card, token);
        EXPECT_EQ(failed.Status, bsFailed);
        EXPECT_FALSE(failed.Message.isEmpty());
        EXPECT_EQ(Read(path), second);
    }
    EXPECT_EQ(Written().size(), 1);
}

TEST_F(BdoDocumentTest, AReadOnlyOrLockedTargetIsReportedInPolish)
{
    const QString path = folder.WriteFile(QStringLiteral("potwierdzenia/KPO-2026-000017.pdf"), "stary dokument");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    const TBdoResponse readOnly = service.SaveKpoConfirmationPdf(card, token);
    EXPECT_EQ(readOnly.Status, bsFailed);
    EXPECT_EQ(readOnly.Message, QStringLiteral("Nie można zapisać dokumentu %1: plik jest tylko do odczytu.")
                                    .arg(QDir::toNativeSeparators(path)));
    EXPECT_EQ(Read(path), "stary dokument");
    EXPECT_TRUE(LogMessages().contains(QStringLiteral("Error: ") + readOnly.Message));

    // Write permission comes back first, so that the lock is the only obstacle in the next step.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
#if defined(Q_OS_UNIX) && defined(F_OFD_SETLK)
    // A viewer holding a lock on the file, as document viewers do.
    const int viewer = ::open(QFile::encodeName(path).constData(), O_RDWR);
    ASSERT_GE(viewer, 0);
    // This kind of lock belongs to the open file description, not to the process, so it conflicts
    // with the service's own access although both run in one process; a classic F_SETLK lock would
    // not. The zeroed length covers the file to its end, and the zeroed l_pid is required for
    // these locks.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(viewer, F_OFD_SETLK, &lock), 0);
    const TBdoResponse locked = service.SaveKpoConfirmationPdf(card, token);
    ::close(viewer);
    EXPECT_EQ(locked.Status, bsFailed);
    EXPECT_TRUE(locked.Message.startsWith(QStringLiteral("Dokument jest już otwarty w innym programie")))
        << locked.Message.toStdString();
    EXPECT_EQ(Read(path), "stary dokument");
#endif

    // Once the viewer is closed the download goes through.
    EXPECT_EQ(service.SaveKpoConfirmationPdf(card, token).Status, bsDone);
    EXPECT_TRUE(Read(path).startsWith("%PDF"));
}

TEST_F(BdoDocumentTest, NoFolderOrAMissingOneIsToldNotGuessed)
{
    Settings().ConfirmationPath.clear();
    // An unset folder has to be noticed before anything is sent, so the request count must not
    // move.
    const qsizetype sent = sandbox.Requests().size();
    const TBdoResponse noFolder = service.SaveKpoConfirmationPdf(card, token);
    EXPECT_EQ(noFolder.Status, bsFailed);
    EXPECT_EQ(noFolder.Message, QStringLiteral("Nie wybrano folderu, do którego mają być zapisywane dokumenty z BDO."));
    EXPECT_EQ(sandbox.Requests().size(), sent);

    Settings().ConfirmationPath = folder.Path(QStringLiteral("nie-ma"));
    const TBdoResponse missing = service.SaveKpoConfirmationPdf(card, token);
    EXPECT_EQ(missing.Status, bsFailed);
    EXPECT_TRUE(missing.Message.endsWith(QStringLiteral("folder nie istnieje."))) << missing.Message.toStdString();

    // The register cards' printouts tell the user themselves.
    sandbox.Fault(kDocuments + QStringLiteral("keo/printingpage"), TSandboxFault::Http500);
    // The folder is valid again, which leaves the HTTP error as the only reason to fail.
    Settings().ConfirmationPath = folder.Path(QStringLiteral("potwierdzenia"));
    EXPECT_FALSE(service.SaveKeoPrintoutPdf(QStringLiteral("keo-1"), QStringLiteral("KEO/1"), token));
    // Comparing the whole list also shows that the two failed KPO downloads above added no
    // message; they report through their response only.
    EXPECT_EQ(messages, QStringList{QStringLiteral("500 Internal server error")});
    EXPECT_TRUE(Written().isEmpty());
}
