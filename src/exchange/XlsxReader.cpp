/*
 * Reads .xlsx workbooks: a zip package of XML parts, held in memory and unpacked with minizip
 * through the Memory callbacks. The TXlsxReader constructor loads the file, follows the
 * relationships from the package to the workbook part, and collects sheet names, shared strings
 * and date styles. LoadSheet later parses one sheet, with ReadCell turning each cell element into
 * a value by means of those strings and styles, so they have to be loaded first. Damaged content
 * is mostly answered with ESpreadsheetError, while optional parts may be absent.
 */
#include "XlsxReader.h"

#include "FileErrors.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <unzip.h>

namespace {

// No part of a workbook we read comes near this; a larger one is a zip bomb.
constexpr qint64 kMaxPartSize = 512LL * 1024 * 1024;

// ---------------------------------------------------------------- zip in memory

struct TMemoryFile
{
    // Points at the reader's m_bytes without owning it. The position stays between 0 and the size
    // of the data, because reading and seeking both keep to that range.
    const QByteArray *data = nullptr;
    qint64 pos = 0;
};

// The opaque pointer is the TMemoryFile itself, so it serves as the stream and the file name is
// ignored. A null result would tell minizip that opening failed.
voidpf MemoryOpen(voidpf opaque, const void *, int)
{
    return opaque;
}

// Copies no more than what is left: with 100 bytes and the position at 90, a request for 20
// returns 10. At the end it returns 0 and leaves the buffer untouched.
uLong MemoryRead(voidpf, voidpf stream, void *buffer, uLong size)
{
    auto *file = static_cast<TMemoryFile *>(stream);
    const qint64 available = std::max<qint64>(0, file->data->size() - file->pos);
    const qint64 count = std::min<qint64>(available, static_cast<qint64>(size));
    if (count > 0)
        memcpy(buffer, file->data->constData() + file->pos, static_cast<size_t>(count));
    file->pos += count;
    return static_cast<uLong>(count);
}

// The package is only read. Reporting zero bytes written would make any attempt to write come out
// as a failure.
uLong MemoryWrite(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T MemoryTell(voidpf, voidpf stream)
{
    return static_cast<ZPOS64_T>(static_cast<TMemoryFile *>(stream)->pos);
}

// A target outside the data is refused with -1 and the position stays as it was. The very end is
// allowed, since minizip seeks there and asks for the position to learn the size of the archive.
long MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *file = static_cast<TMemoryFile *>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = file->pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = file->data->size();
    const qint64 target = base + static_cast<qint64>(offset);
    if (target < 0 || target > file->data->size())
        return -1;
    file->pos = target;
    return 0;
}

// There is nothing to release, as the bytes belong to the reader.
int MemoryClose(voidpf, voidpf)
{
    return 0;
}
int MemoryError(voidpf, voidpf)
{
    return 0;
}

// _xHHHH_ stands for a character that XML cannot carry as it is.
QString DecodeEscapes(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString result;
    qsizetype last = 0;
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        result += text.mid(last, m.capturedStart() - last);
        // "_x000D_" becomes a carriage return. Matches do not overlap and the output is not
        // scanned again, so "_x005F_x000D_", where the first escape is an underscore, comes out as
        // the literal text "_x000D_".
        result += QChar(static_cast<char16_t>(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    result += text.mid(last);
    return result;
}

// The wanted attribute is usually written r:id, but the prefix is up to the file. Going by the
// local name together with a non-empty namespace finds it under any prefix and passes over a plain
// id.
QString RelationshipId(const QXmlStreamAttributes &attributes)
{
    for (const auto &attribute : attributes) {
        if (attribute.name() == QLatin1String("id") && !attribute.namespaceUri().isEmpty())
            return attribute.value().toString();
    }
    return {};
}

// "xl/" + "worksheets/sheet1.xml", or an absolute "/xl/..." target; none for
// a target that climbs out of the package.
std::optional<QString> ResolvePart(const QString &baseFolder, const QString &target)
{
    QString path = target.startsWith(u'/') ? target.mid(1) : baseFolder + target;
    QStringList parts;
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            // For "xl/" and "../../a.xml" the first ".." removes "xl" and the second finds nothing
            // left to remove, so there is no result. "../a.xml" would give "a.xml".
            if (parts.isEmpty())
                return std::nullopt;
            parts.removeLast();
        } else if (part != QLatin1String(".")) {
            parts << part;
        }
    }
    return parts.join(u'/');
}

// Reads a reference such as "AB12": A gives 1, B gives 1 * 26 + 2 = 28, and the digits give row
// 12. Letters may be in either case, but "$" signs, missing letters and missing digits are
// refused. Both outputs may have been changed even when the result is false, so callers must not
// use them then.
bool ParseCellReference(QStringView ref, int &row, int &column)
{
    qsizetype i = 0;
    column = 0;
    for (; i < ref.size() && i < 4; ++i) {
        const char16_t c = ref[i].unicode();
        const char16_t upper = (c >= u'a' && c <= u'z') ? c - u'a' + u'A' : c;
        if (upper < u'A' || upper > u'Z')
            break;
        column = column * 26 + (upper - u'A' + 1);
    }
    row = 0;
    if (i == ref.size())
        return false;
    for (; i < ref.size(); ++i) {
        const char16_t c = ref[i].unicode();
        // Checking the row before the next digit is added stops a long run of digits before the
        // number can overflow.
        if (c < u'0' || c > u'9' || row > kSheetMaxRow)
            return false;
        row = row * 10 + (c - u'0');
    }
    return column >= 1 && column <= kSheetMaxColumn && row >= 1 && row <= kSheetMaxRow;
}

// Keeps the zipped package in memory for its whole life and unpacks a sheet only when LoadSheet is
// called. The minizip callbacks hold a pointer to m_memory, which in turn points to m_bytes, so
// the object must stay at one address and m_bytes must not be changed.
class TXlsxReader : public TSpreadsheetReader
{
public:
    explicit TXlsxReader(const QString &fileName) : TSpreadsheetReader(fileName)
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw ESpreadsheetError(QStringLiteral("Nie można otworzyć pliku %1: %2")
                                        .arg(WrapInSelTag(QFileInfo(fileName).fileName()), FileErrorReason(file)));
        m_bytes = file.readAll();
        m_memory.data = &m_bytes;
        zlib_filefunc64_def functions{};
        functions.zopen64_file = MemoryOpen;
        functions.zread_file = MemoryRead;
        functions.zwrite_file = MemoryWrite;
        functions.ztell64_file = MemoryTell;
        functions.zseek64_file = MemorySeek;
        functions.zclose_file = MemoryClose;
        functions.zerror_file = MemoryError;
        functions.opaque = &m_memory;
        m_zip.reset(unzOpen2_64("workbook", &functions));
        if (!m_zip)
            throw ESpreadsheetError(DamagedMessage());

        // The usual location, kept when the package has no root relationships or they name no
        // office document.
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        if (const auto rels = ReadPart(QStringLiteral("_rels/.rels"))) {
            for (const auto &rel : ParseRelationships(*rels)) {
                if (rel.type.endsWith(QLatin1String("/officeDocument")))
                    workbookPart = Resolve(QString(), rel.target);
            }
        }
        const auto workbook = ReadPart(workbookPart);
        if (!workbook)
            throw ESpreadsheetError(DamagedMessage());
        // "xl/workbook.xml" splits into the folder "xl/" and the name "workbook.xml", which makes
        // the relationships part "xl/_rels/workbook.xml.rels". A workbook part in the root gives
        // an empty folder, because lastIndexOf then returns -1.
        const QString folder = workbookPart.left(workbookPart.lastIndexOf(u'/') + 1);
        const QString relsPart =
            folder + QStringLiteral("_rels/") + workbookPart.mid(folder.size()) + QStringLiteral(".rels");
        QHash<QString, TRelationship> byId;
        if (const auto rels = ReadPart(relsPart)) {
            for (const auto &rel : ParseRelationships(*rels)) {
                byId.insert(rel.id, rel);
                // Only the end of the type is compared, because the address before it differs
                // between the strict and transitional forms of the format.
                if (rel.type.endsWith(QLatin1String("/sharedStrings")))
                    m_sharedStringsPart = Resolve(folder, rel.target);
                else if (rel.type.endsWith(QLatin1String("/styles")))
                    m_stylesPart = Resolve(folder, rel.target);
            }
        }

        QStringList names;
        QXmlStreamReader xml(*workbook);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const auto value = xml.attributes().value(QLatin1String("date1904"));
                m_date1904 = value == QLatin1String("1") || value == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                names << xml.attributes().value(QLatin1String("name")).toString();
                const auto rel = byId.value(RelationshipId(xml.attributes()));
                // A sheet that is not a worksheet, or whose relationship is not found, still gets
                // an empty entry. That keeps this list in step with the names, so one index serves
                // both.
                m_sheetParts << (rel.type.endsWith(QLatin1String("/worksheet")) ? Resolve(folder, rel.target)
                                                                                : QString());
            }
        }
        // atEnd() also turns true on malformed XML, so only this check after the loop tells a
        // finished part from a broken one. The other parsing loops end the same way.
        if (xml.hasError())
            throw ESpreadsheetError(DamagedMessage());
        // Both calls need the part names found above, and LoadSheet relies on their results. If
        // either part is absent, its list stays empty.
        LoadSharedStrings();
        LoadStyles();
        SetSheetNames(names);
    }

protected:
    // Walks the sheet's XML once, keeping the current row and column so that cells and rows
    // without a reference can be placed after the previous one. ReadCell takes the reader on to
    // the end of its cell, so the loop does not see the elements inside.
    TSheetCells LoadSheet(int index) override
    {
        SLOWDOWN_PROBE("TXlsxReader::LoadSheet");
        TSheetCells data;
        const QString part = m_sheetParts.value(index);
        if (part.isEmpty())
            return data; // a chart sheet: no cells
        const auto content = ReadPart(part);
        if (!content)
            throw ESpreadsheetError(DamagedMessage());
        QXmlStreamReader xml(*content);
        int row = 0;
        int column = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = xml.name();
            if (name == u"c") {
                const QXmlStreamAttributes attributes = xml.attributes();
                const QStringView ref = attributes.value(QLatin1String("r"));
                if (!ref.isEmpty()) {
                    if (!ParseCellReference(ref, row, column))
                        throw ESpreadsheetError(DamagedMessage());
                } else {
                    // A cell without a reference follows the one before it: after C5 comes D5.
                    // Outside a row there is no position to continue from, so the sheet is
                    // refused.
                    ++column;
                    if (row < 1 || column > kSheetMaxColumn)
                        throw ESpreadsheetError(DamagedMessage());
                }
                if (!data.Put(row, column, ReadCell(xml, attributes)))
                    throw ESpreadsheetError(TooBigMessage());
            } else if (name == u"row") {
                bool ok = false;
                const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
                // A row without a number comes right after the previous one. The column goes back
                // to 0 so that the first cell without a reference lands in column 1.
                row = ok ? r : row + 1;
                column = 0;
                if (row < 1 || row > kSheetMaxRow)
                    throw ESpreadsheetError(DamagedMessage());
            } else if (name == u"mergeCell") {
                // "A1:C3" is split at the colon into its two corners. A merge that cannot be read
                // is left out and the sheet is still loaded, unlike a bad cell reference, which
                // refuses the file.
                const QStringList ends = xml.attributes().value(QLatin1String("ref")).toString().split(u':');
                TCellRange range;
                if (ends.size() == 2 && ParseCellReference(ends[0], range.firstRow, range.firstColumn) &&
                    ParseCellReference(ends[1], range.lastRow, range.lastColumn))
                    data.merges.push_back(range);
            }
        }
        if (xml.hasError())
            throw ESpreadsheetError(DamagedMessage());
        return data;
    }

private:
    // One link from a part to another part. The target is kept as written in the XML, often
    // relative to the folder of the part that holds it, and has to pass through Resolve before
    // ReadPart can use it.
    struct TRelationship
    {
        QString id;
        QString type;
        QString target;
    };

    struct TZipCloser
    {
        void operator()(void *zip) const { unzClose(zip); }
    };

    // Turns a target that climbs out of the package into the error for a damaged file.
    QString Resolve(const QString &baseFolder, const QString &target) const
    {
        const auto part = ResolvePart(baseFolder, target);
        if (!part)
            throw ESpreadsheetError(DamagedMessage());
        return *part;
    }

    // Tells a missing part, returned as no value, from a damaged one, which throws. Each caller
    // decides whether it can do without the part: a workbook or sheet cannot be missing, while
    // relationships, shared strings and styles can. The archive has one current file, so parts are
    // read one after another.
    std::optional<QByteArray> ReadPart(const QString &name)
    {
        // The 2 asks minizip to ignore case, so a part is found even if its name in the archive is
        // capitalised differently from the relationship.
        if (unzLocateFile(m_zip.get(), name.toUtf8().constData(), 2) != UNZ_OK)
            return std::nullopt;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(m_zip.get()) != UNZ_OK)
            throw ESpreadsheetError(DamagedMessage());
        QByteArray content;
        // The size stated in the archive is only a hint for reserving memory, and one at or above
        // the limit is ignored. The limit itself is applied below to the bytes really unpacked, at
        // most one 64 KB block past it.
        if (info.uncompressed_size > 0 && info.uncompressed_size < static_cast<ZPOS64_T>(kMaxPartSize))
            content.reserve(static_cast<qsizetype>(info.uncompressed_size));
        char buffer[65536];
        int read = 0;
        while ((read = unzReadCurrentFile(m_zip.get(), buffer, sizeof buffer)) > 0) {
            content.append(buffer, read);
            if (content.size() > kMaxPartSize) {
                unzCloseCurrentFile(m_zip.get());
                throw ESpreadsheetError(DamagedMessage());
            }
        }
        // A broken stream, or one whose checksum does not match
        if (unzCloseCurrentFile(m_zip.get()) != UNZ_OK || read < 0)
            throw ESpreadsheetError(DamagedMessage());
        return content;
    }

    std::vector<TRelationship> ParseRelationships(const QByteArray &content) const
    {
        std::vector<TRelationship> result;
        QXmlStreamReader xml(content);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                const auto a = xml.attributes();
                // An external target, such as a hyperlink, lies outside the package, so there is
                // no part to resolve or read.
                if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                    continue;
                result.push_back({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                                  a.value(QLatin1String("Target")).toString()});
            }
        }
        if (xml.hasError())
            throw ESpreadsheetError(DamagedMessage());
        return result;
    }

    // The text of an <si> or <is> element: its <t> elements, phonetic hints left out.
    static QString ReadRichText(QXmlStreamReader &xml)
    {
        // Starts on the opening tag of the element and leaves the reader on its closing tag.
        // Formatted text comes in runs, so "Ala " and "ma" in two <t> elements are joined into
        // "Ala ma".
        QString text;
        const QString element = xml.name().toString();
        int phonetic = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("rPh"))
                    ++phonetic;
                else if (xml.name() == QLatin1String("t") && phonetic == 0)
                    text += xml.readElementText();
            } else if (xml.isEndElement()) {
                if (xml.name() == QLatin1String("rPh"))
                    --phonetic;
                else if (xml.name() == element)
                    break;
            }
        }
        return DecodeEscapes(text);
    }

    // Cells refer to these texts by position, so every entry is added in file order, empty ones
    // included. Without this part the list stays empty, and a cell that points into it is then
    // refused by ReadCell.
    void LoadSharedStrings()
    {
        if (m_sharedStringsPart.isEmpty())
            return;
        const auto content = ReadPart(m_sharedStringsPart);
        if (!content)
            return;
        QXmlStreamReader xml(*content);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                m_sharedStrings << ReadRichText(xml);
        }
        if (xml.hasError())
            throw ESpreadsheetError(DamagedMessage());
    }

    // A date cell holds an ordinary number, and only its style says that it is a date. This works
    // out one flag for each xf in cellXfs, in order, as a cell's s attribute counts them. With the
    // number formats 0 and 164 listed there, s="1" means 164, whose code is looked up among the
    // numFmts. Other lists hold xf elements too, hence the inCellXfs flag.
    void LoadStyles()
    {
        if (m_stylesPart.isEmpty())
            return;
        const auto content = ReadPart(m_stylesPart);
        if (!content)
            return;
        QHash<int, QString> formats;
        std::vector<int> xfFormats;
        bool inCellXfs = false;
        bool inNumFmts = false; // differential formats carry numFmt elements too
        QXmlStreamReader xml(*content);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const auto a = xml.attributes();
                if (xml.name() == QLatin1String("numFmts"))
                    inNumFmts = true;
                else if (inNumFmts && xml.name() == QLatin1String("numFmt"))
                    formats.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                   a.value(QLatin1String("formatCode")).toString());
                else if (xml.name() == QLatin1String("cellXfs"))
                    inCellXfs = true;
                else if (inCellXfs && xml.name() == QLatin1String("xf"))
                    xfFormats.push_back(a.value(QLatin1String("numFmtId")).toInt());
            } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            } else if (xml.isEndElement() && xml.name() == QLatin1String("numFmts")) {
                inNumFmts = false;
            }
        }
        if (xml.hasError())
            throw ESpreadsheetError(DamagedMessage());
        // Done after the whole part is read, so a style can use a format code wherever that code
        // was defined.
        for (const int format : xfFormats) {
            const auto code = formats.constFind(format);
            m_dateStyles.push_back(IsBuiltInDateFormat(format) || (code != formats.cend() && IsDateFormatCode(*code)));
        }
    }

    TCellValue ReadCell(QXmlStreamReader &xml, const QXmlStreamAttributes &attributes)
    {
        const QStringView type = attributes.value(QLatin1String("t"));
        const int style = attributes.value(QLatin1String("s")).toInt();
        QString value;
        bool hasValue = false;
        QString inlineText;
        bool hasInline = false;
        // Counts open elements, starting inside the cell. In <c><f>A1</f><v>5</v></c> the formula
        // is skipped together with its end tag, <v> raises the depth to 2, </v> brings it back to
        // 1 and </c> to 0, which ends the loop. ReadRichText likewise consumes its own end tag and
        // leaves the depth alone.
        int depth = 1;
        bool inValue = false;
        while (depth > 0 && !xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                if (depth == 1 && xml.name() == u"v") {
                    inValue = hasValue = true;
                    ++depth;
                } else if (depth == 1 && xml.name() == u"is") {
                    inlineText = ReadRichText(xml);
                    hasInline = true;
                } else {
                    xml.skipCurrentElement(); // the formula itself and extensions
                }
                break;
            case QXmlStreamReader::Characters:
                // The parser may deliver one value in several pieces, so they are appended rather
                // than assigned.
                if (inValue)
                    value += xml.text();
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                inValue = false;
                break;
            default:
                break;
            }
        }
        // Decided before the check for a value, because inline text is stored in <is> and has no
        // <v>.
        if (type == u"inlineStr")
            return hasInline ? TCellValue::Text(inlineText) : TCellValue();
        // A formula saved without its result has an empty value.
        if (!hasValue || value.isEmpty())
            return {};
        if (type == u"s") {
            bool ok = false;
            const int index = value.toInt(&ok);
            // An index outside the shared strings means that the parts do not agree, so the file
            // is refused instead of showing a wrong text.
            if (!ok || index < 0 || index >= m_sharedStrings.size())
                throw ESpreadsheetError(DamagedMessage());
            return TCellValue::Text(m_sharedStrings[index]);
        }
        if (type == u"str")
            return TCellValue::Text(DecodeEscapes(value));
        if (type == u"b")
            return TCellValue::Boolean(value.trimmed() == QLatin1String("1"));
        if (type == u"e")
            return TCellValue::Error(value);
        // This type stores the date as text rather than as a serial number. What cannot be parsed
        // is kept as plain text, so the content is not lost.
        if (type == u"d") {
            const auto date = ParseSheetDateTime(value);
            return date ? TCellValue::Date(DateTimeToSerial(*date)) : TCellValue::Text(value);
        }
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            throw ESpreadsheetError(DamagedMessage());
        // A missing s attribute reads as 0, the first style. A style number beyond the list is not
        // an error; the value is then taken as a plain number.
        if (style >= 0 && style < static_cast<int>(m_dateStyles.size()) && m_dateStyles[style])
            return TCellValue::Date(SerialFromDateSystem(number, m_date1904));
        return TCellValue::Number(number);
    }

    // The order of these three members matters: they are destroyed from last to first, so the
    // archive is closed while the stream and the bytes it points to still exist.
    QByteArray m_bytes;
    TMemoryFile m_memory;
    std::unique_ptr<void, TZipCloser> m_zip;
    QString m_sharedStringsPart;
    QString m_stylesPart;
    QStringList m_sharedStrings;
    std::vector<bool> m_dateStyles;
    // Part names in workbook order, with an empty name for a sheet that has no cells to read.
    QStringList m_sheetParts;
    bool m_date1904 = false;
};

} // namespace

// The constructor does the opening, so a file that cannot be opened or parsed throws from here and
// the result is never null.
std::unique_ptr<TSpreadsheetReader> OpenXlsxWorkbook(const QString &fileName)
{
    return std::make_unique<TXlsxReader>(fileName);
}
