#include "XlsReader.h"

#include "CompoundFile.h"
#include "Cp1250.h"
#include "FileErrors.h"
#include "LittleEndian.h"
#include "ProgramUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

constexpr quint16 kFormula = 0x0006;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kDateMode = 0x0022;
constexpr quint16 kFilePass = 0x002F;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kCodePage = 0x0042;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kMulRk = 0x00BD;
constexpr quint16 kMulBlank = 0x00BE;
constexpr quint16 kRString = 0x00D6;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kMergedCells = 0x00E5;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kBlank = 0x0201;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kLabel = 0x0204;
constexpr quint16 kBoolErr = 0x0205;
constexpr quint16 kString = 0x0207;
constexpr quint16 kRk = 0x027E;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kBof = 0x0809;

constexpr int kXlsMaxColumns = 256; // .xls sheets have 256 columns and 65,536 rows

QString ErrorCodeText(quint8 code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    default:
        return QStringLiteral("#ERR!");
    }
}

// A number packed into 32 bits.
double RkValue(quint32 rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = static_cast<qint32>(rk) >> 2;
    } else {
        const quint64 bits = static_cast<quint64>(rk & 0xFFFFFFFC) << 32;
        memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

struct TRecord
{
    quint16 type = 0;
    QByteArrayView data;
};

// The records of the workbook stream, read with bounds checks.
class TRecordReader
{
public:
    explicit TRecordReader(const QByteArray &stream) : m_stream(stream) {}

    void Seek(qsizetype offset) { m_pos = offset; }
    // False at the end of the stream; `damaged` is set when a record overruns it.
    bool Next(TRecord &record, bool &damaged)
    {
        if (m_pos + 4 > m_stream.size())
            return false;
        const char *p = m_stream.constData() + m_pos;
        record.type = U16(p);
        const quint16 length = U16(p + 2);
        if (m_pos + 4 + length > m_stream.size()) {
            damaged = true;
            return false;
        }
        record.data = QByteArrayView(p + 4, length);
        m_pos += 4 + length;
        return true;
    }
    quint16 PeekType() const
    {
        if (m_pos + 4 > m_stream.size())
            return 0;
        return U16(m_stream.constData() + m_pos);
    }

private:
    const QByteArray &m_stream;
    qsizetype m_pos = 0;
};

// Data that runs on over CONTINUE records: the shared strings, long texts.
// Characters split between records carry a fresh option byte in front of the
// continued part.
class TContinuedData
{
public:
    void Add(QByteArrayView part) { m_parts.push_back(part); }

    bool Byte(quint8 &value)
    {
        if (!Advance())
            return false;
        value = static_cast<quint8>(m_parts[m_part][m_pos++]);
        return true;
    }
    bool Word(quint16 &value)
    {
        quint8 low = 0, high = 0;
        if (!Byte(low) || !Byte(high))
            return false;
        value = static_cast<quint16>(low | (high << 8));
        return true;
    }
    bool Long(quint32 &value)
    {
        quint16 low = 0, high = 0;
        if (!Word(low) || !Word(high))
            return false;
        value = low | (static_cast<quint32>(high) << 16);
        return true;
    }
    bool Skip(quint64 count)
    {
        while (count > 0) {
            if (!Advance())
                return false;
            const qsizetype step = std::min<quint64>(count, m_parts[m_part].size() - m_pos);
            m_pos += step;
            count -= step;
        }
        return true;
    }
    bool Chars(int count, bool wide, QString &text)
    {
        text.clear();
        while (text.size() < count) {
            if (m_part >= m_parts.size())
                return false;
            if (m_pos >= m_parts[m_part].size()) {
                // the characters go on in the next record, behind its option byte
                if (++m_part >= m_parts.size())
                    return false;
                m_pos = 0;
                if (m_parts[m_part].isEmpty())
                    return false;
                wide = static_cast<quint8>(m_parts[m_part][m_pos++]) & 0x01;
            }
            const QByteArrayView part = m_parts[m_part];
            const qsizetype wanted = count - text.size();
            if (wide) {
                const qsizetype chars = std::min<qsizetype>(wanted, (part.size() - m_pos) / 2);
                if (chars == 0 && part.size() - m_pos == 1)
                    return false; // half a character
                text += QString::fromUtf16(reinterpret_cast<const char16_t *>(part.data() + m_pos), chars);
                m_pos += chars * 2;
            } else {
                const qsizetype chars = std::min<qsizetype>(wanted, part.size() - m_pos);
                text += QString::fromLatin1(part.data() + m_pos, chars);
                m_pos += chars;
            }
        }
        return true;
    }

private:
    // Moves to the next record when this one is used up.
    bool Advance()
    {
        while (m_part < m_parts.size() && m_pos >= m_parts[m_part].size()) {
            ++m_part;
            m_pos = 0;
        }
        return m_part < m_parts.size();
    }

    std::vector<QByteArrayView> m_parts;
    size_t m_part = 0;
    qsizetype m_pos = 0;
};

class TBiffParser
{
public:
    std::optional<TBiffWorkbook> Parse(const QByteArray &stream)
    {
        TRecordReader reader(stream);
        TRecord record;
        bool damaged = false;
        if (!reader.Next(record, damaged) || record.type != kBof || record.data.size() < 4)
            return std::nullopt;
        m_biff8 = U16(record.data.data()) == 0x0600;
        struct TSheetStart
        {
            QString name;
            quint32 offset;
        };
        std::vector<TSheetStart> starts;
        TBiffWorkbook workbook;
        while (reader.Next(record, damaged) && record.type != kEof) {
            const char *d = record.data.data();
            const auto size = record.data.size();
            switch (record.type) {
            case kFilePass:
                workbook.encrypted = true;
                return workbook;
            case kDateMode:
                if (size >= 2)
                    m_date1904 = U16(d) == 1;
                break;
            case kCodePage:
                if (size >= 2)
                    m_codePage = U16(d);
                break;
            case kFormat:
                if (size >= 3) {
                    qsizetype pos = 2;
                    m_formats.insert(U16(d), ReadString(record.data, pos, m_biff8 ? 2 : 1));
                }
                break;
            case kXf:
                if (size >= 4)
                    m_xfFormats.push_back(U16(d + 2));
                break;
            case kBoundSheet:
                if (size >= 7) {
                    qsizetype pos = 6;
                    starts.push_back({ReadString(record.data, pos, 1), U32(d)});
                }
                break;
            case kSst:
                if (!ReadSharedStrings(record, reader))
                    return std::nullopt;
                break;
            default:
                break;
            }
        }
        if (damaged)
            return std::nullopt;
        // Every sheet is held at once: together they take no more cells than one sheet may.
        qint64 cellsLeft = kMaxHeldCells;
        for (const TSheetStart &start : starts) {
            if (start.offset >= static_cast<quint32>(stream.size()))
                return std::nullopt;
            TBiffSheet sheet{start.name, {}};
            sheet.cells.cellLimit = cellsLeft;
            m_full = false;
            if (!ReadSheet(reader, start.offset, sheet.cells)) {
                if (!m_full)
                    return std::nullopt;
                workbook.tooLarge = true;
                workbook.sheets.clear();
                return workbook;
            }
            cellsLeft -= sheet.cells.cellCount;
            workbook.sheets.push_back(std::move(sheet));
        }
        return workbook;
    }

private:
    bool ReadSharedStrings(const TRecord &sst, TRecordReader &reader)
    {
        TContinuedData data;
        data.Add(sst.data);
        bool damaged = false;
        TRecord next;
        while (reader.PeekType() == kContinue && reader.Next(next, damaged))
            data.Add(next.data);
        if (damaged)
            return false;
        quint32 total = 0, unique = 0;
        if (!data.Long(total) || !data.Long(unique))
            return false;
        for (quint32 i = 0; i < unique; ++i) {
            quint16 count = 0;
            quint8 options = 0;
            if (!data.Word(count) || !data.Byte(options))
                return false;
            quint16 runs = 0;
            quint32 extended = 0;
            if ((options & 0x08) && !data.Word(runs))
                return false;
            if ((options & 0x04) && !data.Long(extended))
                return false;
            QString text;
            if (!data.Chars(count, options & 0x01, text) || !data.Skip(4ULL * runs) || !data.Skip(extended))
                return false;
            m_sharedStrings << text;
        }
        return true;
    }

    bool ReadSheet(TRecordReader &reader, quint32 offset, TSheetCells &cells)
    {
        reader.Seek(offset);
        TRecord record;
        bool damaged = false;
        if (!reader.Next(record, damaged) || record.type != kBof)
            return false;
        int depth = 1; // charts inside a sheet bring their own BOF..EOF
        // A text result waits for its STRING record; row 0 for none.
        int pendingRow = 0;
        int pendingColumn = 0;
        while (depth > 0 && reader.Next(record, damaged)) {
            if (record.type == kBof) {
                ++depth;
                continue;
            }
            if (record.type == kEof) {
                --depth;
                continue;
            }
            if (depth > 1)
                continue;
            const char *d = record.data.data();
            const auto size = record.data.size();
            const int row = size >= 2 ? U16(d) + 1 : 0;
            const int column = size >= 4 ? U16(d + 2) + 1 : 0;
            const quint16 xf = size >= 6 ? U16(d + 4) : 0;
            bool ok = true;
            switch (record.type) {
            case kNumber:
                ok = size >= 14 && Put(cells, row, column, NumberCell(xf, qFromLittleEndian<double>(d + 6)));
                break;
            case kRk:
                ok = size >= 10 && Put(cells, row, column, NumberCell(xf, RkValue(U32(d + 6))));
                break;
            case kMulRk: {
                ok = size >= 6 && (size - 6) % 6 == 0;
                const qsizetype entries = ok ? (size - 6) / 6 : 0;
                for (qsizetype i = 0; ok && i < entries; ++i) {
                    const char *entry = d + 4 + 6 * i;
                    ok = Put(cells, row, column + static_cast<int>(i), NumberCell(U16(entry), RkValue(U32(entry + 2))));
                }
                break;
            }
            case kLabelSst:
                if (size < 10 || U32(d + 6) >= static_cast<quint32>(m_sharedStrings.size()))
                    return false;
                ok = Put(cells, row, column, TCellValue::Text(m_sharedStrings[U32(d + 6)]));
                break;
            case kLabel:
            case kRString: {
                if (size < 8)
                    return false;
                qsizetype pos = 6;
                ok = Put(cells, row, column, TCellValue::Text(ReadString(record.data, pos, 2)));
                break;
            }
            case kBlank:
            case kMulBlank:
                ok = size >= 6 && Hold(cells, row, column);
                break;
            case kBoolErr:
                if (size < 8)
                    return false;
                ok = Put(cells, row, column,
                         d[7] != 0 ? TCellValue::Error(ErrorCodeText(static_cast<quint8>(d[6])))
                                   : TCellValue::Boolean(d[6] != 0));
                break;
            case kFormula: {
                if (size < 20)
                    return false;
                pendingRow = 0;
                const char *result = d + 6;
                TCellValue value;
                if (static_cast<quint8>(result[6]) == 0xFF && static_cast<quint8>(result[7]) == 0xFF) {
                    switch (static_cast<quint8>(result[0])) {
                    case 0: // the text follows in a STRING record
                        value = TCellValue::Text(QString());
                        pendingRow = row;
                        pendingColumn = column;
                        break;
                    case 1:
                        value = TCellValue::Boolean(result[2] != 0);
                        break;
                    case 2:
                        value = TCellValue::Error(ErrorCodeText(static_cast<quint8>(result[2])));
                        break;
                    default: // an empty text
                        break;
                    }
                } else {
                    value = NumberCell(xf, qFromLittleEndian<double>(result));
                }
                ok = value.IsEmpty() ? Hold(cells, row, column) : Put(cells, row, column, value);
                break;
            }
            case kString:
                if (pendingRow > 0) {
                    QString text;
                    if (!ReadFormulaText(record, reader, text))
                        return false;
                    if (TCellValue *value = cells.Find(pendingRow, pendingColumn))
                        value->text = text;
                    pendingRow = 0;
                }
                break;
            case kMergedCells: {
                if (size < 2)
                    return false;
                const int count = U16(d);
                if (size < 2 + 8 * count)
                    return false;
                for (int i = 0; i < count; ++i) {
                    const char *ref = d + 2 + 8 * i;
                    const TCellRange range{U16(ref) + 1, U16(ref + 4) + 1, U16(ref + 2) + 1, U16(ref + 6) + 1};
                    if (range.lastRow >= range.firstRow && range.lastColumn >= range.firstColumn &&
                        range.lastColumn <= kXlsMaxColumns)
                        cells.merges.push_back(range);
                }
                break;
            }
            default:
                break;
            }
            if (!ok)
                return false;
        }
        return !damaged && depth == 0;
    }

    bool Put(TSheetCells &cells, int row, int column, TCellValue value)
    {
        if (column > kXlsMaxColumns)
            return false;
        if (cells.Put(row, column, std::move(value)))
            return true;
        m_full = cells.cellCount >= cells.cellLimit;
        return false;
    }

    // A cell without a value: its row is held all the same.
    bool Hold(TSheetCells &cells, int row, int column) { return Put(cells, row, column, TCellValue()); }

    TCellValue NumberCell(quint16 xf, double value) const
    {
        if (!IsDateXf(xf))
            return TCellValue::Number(value);
        return TCellValue::Date(SerialFromDateSystem(value, m_date1904));
    }

    bool IsDateXf(quint16 xf) const
    {
        if (xf >= m_xfFormats.size())
            return false;
        const int format = m_xfFormats[xf];
        if (IsBuiltInDateFormat(format))
            return true;
        const auto code = m_formats.constFind(format);
        return code != m_formats.cend() && IsDateFormatCode(*code);
    }

    QString Bytes8(const char *data, qsizetype length) const
    {
        const QByteArrayView bytes(data, length);
        if (m_codePage == 1250)
            return Cp1250ToString(bytes);
        if (m_codePage == 65001)
            return QString::fromUtf8(bytes);
        return QString::fromLatin1(bytes);
    }

    // A string with a count of `countSize` bytes at `pos`; BIFF8 adds the
    // option byte (16-bit characters, formatting runs, phonetic data).
    QString ReadString(QByteArrayView data, qsizetype &pos, int countSize) const
    {
        if (pos + countSize > data.size())
            return {};
        const int count = countSize == 1 ? static_cast<quint8>(data[pos]) : U16(data.data() + pos);
        pos += countSize;
        if (!m_biff8) {
            const qsizetype length = std::min<qsizetype>(count, data.size() - pos);
            const QString text = Bytes8(data.data() + pos, length);
            pos += length;
            return text;
        }
        if (pos >= data.size())
            return {};
        const quint8 options = static_cast<quint8>(data[pos++]);
        if (options & 0x08)
            pos += 2;
        if (options & 0x04)
            pos += 4;
        const bool wide = options & 0x01;
        const qsizetype bytes = std::min<qsizetype>(static_cast<qsizetype>(count) * (wide ? 2 : 1),
                                                    std::max<qsizetype>(0, data.size() - pos));
        QString text;
        if (wide)
            text = QString::fromUtf16(reinterpret_cast<const char16_t *>(data.data() + pos), bytes / 2);
        else if (bytes > 0)
            text = QString::fromLatin1(data.data() + pos, bytes);
        pos += bytes;
        return text;
    }

    // The text result of a formula: a STRING record, continued in CONTINUE
    // records when long.
    bool ReadFormulaText(const TRecord &record, TRecordReader &reader, QString &text) const
    {
        if (record.data.size() < 2)
            return false;
        const int count = U16(record.data.data());
        if (!m_biff8) {
            text = Bytes8(record.data.data() + 2, std::min<qsizetype>(count, record.data.size() - 2));
            return true;
        }
        TContinuedData data;
        data.Add(record.data.sliced(2));
        bool damaged = false;
        TRecord next;
        while (reader.PeekType() == kContinue && reader.Next(next, damaged))
            data.Add(next.data);
        quint8 options = 0;
        return !damaged && (count == 0 || (data.Byte(options) && data.Chars(count, options & 0x01, text)));
    }

    bool m_biff8 = true;
    bool m_date1904 = false;
    bool m_full = false; // a sheet ran out of cells it may take
    quint16 m_codePage = 1252;
    QHash<int, QString> m_formats;
    std::vector<int> m_xfFormats;
    QStringList m_sharedStrings;
};

class TXlsReader : public TSpreadsheetReader
{
public:
    explicit TXlsReader(const QString &fileName) : TSpreadsheetReader(fileName)
    {
        const QString shown = WrapInSelTag(QFileInfo(fileName).fileName());
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw ESpreadsheetError(
                QStringLiteral("Nie można otworzyć pliku %1: %2").arg(shown, FileErrorReason(file)));
        TCompoundFile compound;
        if (!compound.Open(file.readAll()))
            throw ESpreadsheetError(DamagedMessage());
        auto stream = compound.Stream(QStringLiteral("Workbook"));
        if (!stream)
            stream = compound.Stream(QStringLiteral("Book"));
        if (!stream)
            throw ESpreadsheetError(DamagedMessage());
        auto workbook = ReadBiffWorkbook(*stream);
        if (!workbook)
            throw ESpreadsheetError(DamagedMessage());
        if (workbook->encrypted)
            throw ESpreadsheetError(
                QStringLiteral("Plik %1 jest zabezpieczony hasłem i nie można go odczytać.").arg(shown));
        if (workbook->tooLarge)
            throw ESpreadsheetError(TooBigMessage());
        m_sheets = std::move(workbook->sheets);
        QStringList names;
        for (const TBiffSheet &sheet : m_sheets)
            names << sheet.name;
        SetSheetNames(names);
    }

protected:
    TSheetCells LoadSheet(int index) override { return m_sheets[index].cells; }

private:
    std::vector<TBiffSheet> m_sheets;
};

} // namespace

std::optional<TBiffWorkbook> ReadBiffWorkbook(const QByteArray &workbookStream)
{
    return TBiffParser().Parse(workbookStream);
}

std::unique_ptr<TSpreadsheetReader> OpenXlsWorkbook(const QString &fileName)
{
    return std::make_unique<TXlsReader>(fileName);
}
