/*
 * Fetches card documents from BDO with GET requests, decodes the Base64 replies and stores the
 * PDFs in the folder named in the settings. Each Save method builds an address and a file name and
 * passes both down to Download, which checks the folder, sends, decodes and writes, in that order.
 * The KPO and KPOK methods go through SaveCardPdf, which logs the address first and returns the
 * response. The KEO, KEOK and KEZ methods go through SaveRegisterCardPdf, which turns the response
 * into true or a message on the screen. File trouble travels as EBdoDocumentError, which Download
 * turns into a failed response.
 */
#include "BdoRestDocumentServiceUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BdoApiRestDTOUnit.h"
#include "BeansBdo.h"
#include "FileErrors.h"
#include "MainServicesUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

const QString kDocuments = QStringLiteral("WasteRegister/DocumentService/v1/");
const QString kOpenElsewhere = QStringLiteral("Dokument jest już otwarty w innym programie");

QString DocumentIdInUrl(const QString &id)
{
    // Everything but letters, digits and "-._~" is escaped, so "&" becomes "%26" and cannot start
    // another parameter. The result is plain ASCII, which makes fromLatin1 lossless.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// Names Windows keeps for its devices, whatever the extension.
bool ReservedDeviceName(const QString &name)
{
    static const QStringList devices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                        QStringLiteral("NUL")};
    // Only the part before the first dot counts: "nul.5" gives "NUL" and is reserved.
    const QString upper = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    if (devices.contains(upper))
        return true;
    // COM1 to COM9 and LPT1 to LPT9; "COM0" and "COM10" pass. The length is tested first, so at(3)
    // stays in range.
    return upper.size() == 4 && (upper.startsWith(QLatin1String("COM")) || upper.startsWith(QLatin1String("LPT"))) &&
           upper.at(3) >= QLatin1Char('1') && upper.at(3) <= QLatin1Char('9');
}

// True when another program holds a lock on the file: on Windows the file
// cannot be opened for writing, here a record lock on it is shown.
bool LockedByAnotherProgram(const QString &path)
{
#if defined(Q_OS_UNIX) && defined(F_OFD_GETLK)
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened counts as not locked; the checks and the write that follow
    // report their own reason.
    if (fd < 0)
        return false;
    // Zeroing matters: an open-file-description query requires l_pid to be 0, and l_len 0
    // stretches the range to the end of the file.
    struct flock lock = {};
    // A write lock conflicts with both shared and exclusive locks, so asking about one finds
    // either kind. Nothing is locked by the query.
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // The kernel sets l_type to F_UNLCK when nothing conflicts, otherwise it describes the
    // conflicting lock.
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return locked;
#else
    QFile file(path);
    // ExistingOnly keeps this probe from creating the file. The isWritable test leaves a read-only
    // file to WriteDocument, which has a separate message for it.
    return !file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) && file.error() == QFileDevice::OpenError &&
           QFileInfo(path).isWritable();
#endif
}

// Writes the document into the confirmations folder and answers its path.
// An earlier download of the same card is replaced, but only once the new
// document is whole on the disk. Throws EBdoDocumentError.
QString DocumentFolder()
{
    const QString folder = Settings().ConfirmationPath.trimmed();
    // Without a folder the document would land in the root of the disk.
    if (folder.isEmpty())
        throw EBdoDocumentError(QStringLiteral("Nie wybrano folderu, do którego mają być zapisywane dokumenty z BDO."));
    return folder;
}

QString WriteDocument(const QString &fileName, const QByteArray &pdf)
{
    const QString path = QDir(DocumentFolder()).filePath(fileName);
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo target(path);
    // A first download skips both checks, as there is no old file to replace.
    if (target.exists() && !target.isDir()) {
        if (LockedByAnotherProgram(path))
            throw EBdoDocumentError(kOpenElsewhere + QStringLiteral(": ") + shown);
        if (!(target.permissions() & QFileDevice::WriteOwner))
            throw EBdoDocumentError(
                QStringLiteral("Nie można zapisać dokumentu %1: plik jest tylko do odczytu.").arg(shown));
    }
    // An empty reason means the file was written.
    const QString reason = WriteWholeFile(path, pdf);
    if (!reason.isEmpty())
        throw EBdoDocumentError(QStringLiteral("Nie można zapisać dokumentu %1: %2").arg(shown, reason));
    return path;
}

// The reply is the document in Base64, the whole body (a JSON string of it
// is taken too).
QByteArray DecodedDocument(const QString &reply)
{
    // A character outside Latin-1 turns into "?", which is not Base64, so the decoding below
    // rejects it.
    QByteArray text = reply.trimmed().toLatin1();
    // The length test keeps a lone quote, which both starts and ends the text, from being cut.
    // JSON may write the Base64 character "/" as "\/", so that is undone.
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
        text = text.mid(1, text.size() - 2).replace("\\/", "/");
    // Strict decoding accepts no line breaks. Real ones become blanks and are dropped, then those
    // written as the two characters "\n" or "\r" are removed.
    text = text.simplified().replace(' ', QByteArray()).replace("\\n", QByteArray()).replace("\\r", QByteArray());
    // Without the abort option Qt skips invalid characters, and an error text could be decoded
    // into a meaningless file.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // An empty text decodes without an error, hence the second test.
    if (!decoded || decoded.decoded.isEmpty())
        throw EBdoReplyError(QStringLiteral("Nieprawidłowa odpowiedź BDO: brak dokumentu PDF w odpowiedzi."));
    return decoded.decoded;
}

// A number may be missing (a card BDO has not numbered yet): then the id names it.
QString NumberOrId(const QString &number, const QString &bdoId)
{
    return number.trimmed().isEmpty() ? bdoId : number;
}

} // namespace

// For example, "12/2024" becomes "12-2024.pdf", while ".." loses both dots and becomes
// "dokument.pdf".
QString BdoDocumentFileName(const QString &cardNumber, const QString &suffix)
{
    QString name;
    for (const QChar c : cardNumber) {
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
            name += QLatin1Char('-');
        else
            name += c;
    }
    // No name of dots alone ("..") and no trailing dot or blank, which Windows drops.
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("dokument");
    // Tested after the stripping, which can lay a device name bare: " .con" is reduced to "con"
    // and saved as "_con.pdf".
    if (ReservedDeviceName(name))
        name.prepend(QLatin1Char('_'));
    // The suffix is added as given, without the replacements above, so callers must pass one that
    // is valid in a file name.
    return name + suffix;
}

void TBdoRestDocumentService::Download(TBdoResponse &response, const QString &path, const QString &fileName,
                                       const QString &token)
{
    try {
        // Called only for its exception: without a folder, no request is sent.
        DocumentFolder();
        RunRequest(response, [&] {
            const QByteArray pdf = DecodedDocument(BdoReplyBody(Send("GET", path, {}, token)));
            // The status becomes bsDone only after the write has returned, so a failed write never
            // reports a finished download.
            response.Value = WriteDocument(fileName, pdf);
            response.Status = bsDone;
        });
    } catch (const EBdoDocumentError &error) {
        // HandleFileError: the user is told why the file could not be written.
        response.Status = bsFailed;
        response.Message = error.Message();
        AppendBdoLogLine(QStringLiteral("Error: ") + error.Message());
    }
}

// The address is logged before sending, so the log shows it even when the request fails.
TBdoResponse TBdoRestDocumentService::SaveCardPdf(const QString &path, const QString &logLine, const QString &fileName,
                                                  const QString &token)
{
    TBdoResponse response;
    AppendBdoLogLine(logLine + ApiUrl(path));
    Download(response, path, fileName, token);
    return response;
}

TBdoResponse TBdoRestDocumentService::SaveKpoConfirmationPdf(const TBdoKpo &card, const QString &token)
{
    const QString query = kDocuments + QStringLiteral("kpo/confirmation?KpoId=");
    return SaveCardPdf(query + DocumentIdInUrl(card.bdo_id),
                       QStringLiteral("API: ") + query + QStringLiteral("; REQUEST: "),
                       BdoDocumentFileName(NumberOrId(card.number, card.bdo_id)), token);
}

TBdoResponse TBdoRestDocumentService::SaveKpoPrintoutPdf(const TBdoKpo &card, const QString &token)
{
    return SaveCardPdf(kDocuments + QStringLiteral("kpo/printingpage?KpoId=") + DocumentIdInUrl(card.bdo_id),
                       QStringLiteral("Request: "), BdoDocumentFileName(NumberOrId(card.number, card.bdo_id)), token);
}

TBdoResponse TBdoRestDocumentService::SaveKpokConfirmationPdf(const TBdoKpok &card, const QString &token)
{
    const QString query = kDocuments + QStringLiteral("kpok/confirmation?KpokId=");
    return SaveCardPdf(query + DocumentIdInUrl(card.bdo_id),
                       QStringLiteral("API: ") + query + QStringLiteral("; REQUEST: "),
                       BdoDocumentFileName(NumberOrId(card.number, card.bdo_id)), token);
}

// The mode selects part of the address: 0 gives "kpok/receive/printingpage", 1 gives
// "kpok/transfer/printingpage". Any other mode has no address and fails before a request is sent.
TBdoResponse TBdoRestDocumentService::SaveKpokPrintoutPdf(const TBdoKpok &card, const QString &token)
{
    QString kind;
    if (card.mode == 0)
        kind = QStringLiteral("receive");
    else if (card.mode == 1)
        kind = QStringLiteral("transfer");
    else {
        TBdoResponse response;
        response.Status = bsFailed;
        response.Message = QStringLiteral("Nieznany rodzaj karty KPOK: %1.").arg(card.mode);
        AppendBdoLogLine(QStringLiteral("Error: ") + response.Message);
        return response;
    }
    return SaveCardPdf(kDocuments + QStringLiteral("kpok/") + kind + QStringLiteral("/printingpage?KpokId=") +
                           DocumentIdInUrl(card.bdo_id),
                       QStringLiteral("Request: "), BdoDocumentFileName(NumberOrId(card.number, card.bdo_id)), token);
}

bool TBdoRestDocumentService::SaveRegisterCardPdf(const QString &path, const QString &fileName, const QString &token)
{
    TBdoResponse response;
    Download(response, path, fileName, token);
    if (response.Status == bsDone)
        return true;
    // A timeout gets a fixed text here; other failures show the message left in the response.
    MainServices().ShowInfo(response.Status == bsTimeOut ? QStringLiteral("Przekroczono czas oczekiwania na odpowiedź.")
                                                         : response.Message);
    return false;
}

bool TBdoRestDocumentService::SaveKeoPrintoutPdf(const QString &keoId, const QString &cardNumber, const QString &token)
{
    return SaveRegisterCardPdf(kDocuments + QStringLiteral("keo/printingpage?KeoId=") + DocumentIdInUrl(keoId),
                               BdoDocumentFileName(NumberOrId(cardNumber, keoId)), token);
}

bool TBdoRestDocumentService::SaveKeokPrintoutPdf(const QString &keokId, const QString &cardNumber,
                                                  const QString &token)
{
    return SaveRegisterCardPdf(kDocuments + QStringLiteral("keok/printingpage?KeokId=") + DocumentIdInUrl(keokId),
                               BdoDocumentFileName(NumberOrId(cardNumber, keokId)), token);
}

// The group number goes into both the query and the file name, so printouts of different groups of
// one card do not replace each other: group 2 of card "5/2024" is saved as "5-2024-grupa2.pdf".
bool TBdoRestDocumentService::SaveKezPrintoutPdf(const QString &kezsId, const QString &cardNumber, int groupNumber,
                                                 const QString &token)
{
    return SaveRegisterCardPdf(
        kDocuments + QStringLiteral("kezs/printingpage?KezsId=") + DocumentIdInUrl(kezsId) +
            QStringLiteral("&GroupNumber=") + QString::number(groupNumber),
        BdoDocumentFileName(NumberOrId(cardNumber, kezsId), QStringLiteral("-grupa%1.pdf").arg(groupNumber)), token);
}
