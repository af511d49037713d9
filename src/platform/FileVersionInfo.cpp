/*
 * Embeds a version record in the binary and finds such a record in a program file by scanning its
 * bytes. ReadFileVersionParts looks for the signature and hands the text after it to ParseDotted,
 * going on to the next signature when that text is no version. FileVersionRecord builds the same
 * layout of signature, text and closing zero byte, so the scan can read it.
 */
#include "FileVersionInfo.h"

#include "BuildVersion.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// The signature of the Windows fixed file information, little endian,
// followed by our own tag. The record is kept in the binary on purpose.
#define TAVORIN_VERSION_SIGNATURE                                                                                      \
    "\xBD\x04\xEF\xFE"                                                                                                 \
    "TavorinFileVersion:"

[[gnu::used]] const char kVersionRecord[] = TAVORIN_VERSION_SIGNATURE TAVORIN_VERSION_TEXT;

std::optional<TFileVersionParts> ParseDotted(const QByteArray &text)
{
    const QList<QByteArray> parts = text.split('.');
    if (parts.size() != 4)
        return std::nullopt;
    TFileVersionParts result{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int value = parts[i].toInt(&ok);
        if (!ok || value < 0 || value > 65535)
            return std::nullopt;
        result[i] = value;
    }
    return result;
}

} // namespace

QByteArray FileVersionRecord(const QString &dottedVersion)
{
    return QByteArray(TAVORIN_VERSION_SIGNATURE) + dottedVersion.toLatin1() + '\0';
}

std::optional<TFileVersionParts> ReadFileVersionParts(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    // An empty file is not mapped, and a failed mapping falls back to reading the whole file. The
    // mapped bytes stay valid only while the QFile object lives.
    uchar *mapped = size > 0 ? file.map(0, size) : nullptr;
    QByteArray loaded;
    QByteArrayView data;
    if (mapped) {
        data = QByteArrayView(reinterpret_cast<const char *>(mapped), size);
    } else {
        loaded = file.readAll();
        data = loaded;
    }
    const QByteArrayView signature(TAVORIN_VERSION_SIGNATURE);
    qsizetype from = 0;
    while (true) {
        const qsizetype at = data.indexOf(signature, from);
        if (at < 0)
            return std::nullopt;
        // The searching code holds the bare signature too: accept only a
        // signature that is followed by a complete dotted version.
        const qsizetype start = at + signature.size();
        qsizetype end = start;
        // The limit stops a long run without a zero byte; the longest plain version,
        // 65535.65535.65535.65535, has 23 characters.
        while (end < data.size() && end - start < 32 && data[end] != '\0')
            ++end;
        if (end < data.size() && data[end] == '\0') {
            if (auto parts = ParseDotted(data.sliced(start, end - start).toByteArray()))
                return parts;
        }
        from = at + 1;
    }
}

TFileVersionParts ProgramVersionParts()
{
    return {kVersionMajor, kVersionMinor, kVersionRelease, kVersionBuild};
}

QString ProgramFileName()
{
    return QCoreApplication::applicationFilePath();
}
