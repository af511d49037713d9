/*
 * Reads an OLE compound file held in memory and hands out its streams by name. Open checks the
 * header, then builds the FAT, the directory and the mini stream in that order, since each step
 * follows chains through the tables before it. Stream then looks up the directory and reads
 * through ReadChain or ReadMiniChain, depending on the size. Streams may be asked for only after
 * Open has returned true, because a failed Open can leave the tables half filled.
 */
#include "CompoundFile.h"
#include "LittleEndian.h"

#include <limits>

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kMaxRegularSector = 0xFFFFFFFA;
constexpr quint64 kWholeChain = std::numeric_limits<quint64>::max();

} // namespace

// The header takes the place of one sector, hence index + 1: with 512-byte sectors, sector 2
// starts at byte 1536 and needs a file of at least 2048 bytes. The sums are 64-bit so that a large
// index cannot wrap round. Null means the sector is not wholly inside the data.
const char *TCompoundFile::Sector(quint32 index) const
{
    if (index > kMaxRegularSector)
        return nullptr;
    const quint64 offset = (static_cast<quint64>(index) + 1) * static_cast<quint64>(m_sectorSize);
    if (offset + static_cast<quint64>(m_sectorSize) > static_cast<quint64>(m_data.size()))
        return nullptr;
    return m_data.constData() + offset;
}

std::optional<QByteArray> TCompoundFile::ReadChain(quint32 start, quint64 size) const
{
    QByteArray result;
    if (size != kWholeChain) {
        // Checked before reserving, so a false size in the file cannot ask for a huge buffer.
        if (size > static_cast<quint64>(m_data.size()))
            return std::nullopt;
        result.reserve(static_cast<qsizetype>(size));
    }
    quint32 sector = start;
    size_t steps = 0;
    // With a given size the loop stops once enough is read, without needing the end mark;
    // kWholeChain is never reached, so there only the end mark stops it.
    while (sector != kEndOfChain && static_cast<quint64>(result.size()) < size) {
        const char *data = Sector(sector);
        // A chain cannot have more sectors than the FAT has entries; counting the steps ends one
        // that loops back on itself.
        if (!data || sector >= m_fat.size() || ++steps > m_fat.size())
            return std::nullopt;
        result.append(data, m_sectorSize);
        sector = m_fat[sector];
    }
    if (size != kWholeChain) {
        if (static_cast<quint64>(result.size()) < size)
            return std::nullopt;
        // Sectors are appended whole: for 1000 bytes in 512-byte sectors, 1024 are read and 24 cut
        // off.
        result.truncate(static_cast<qsizetype>(size));
    }
    return result;
}

std::optional<QByteArray> TCompoundFile::ReadMiniChain(quint32 start, quint64 size) const
{
    constexpr int kMiniSector = 64;
    if (size > static_cast<quint64>(m_miniStream.size()))
        return std::nullopt;
    QByteArray result;
    result.reserve(static_cast<qsizetype>(size));
    quint32 sector = start;
    size_t steps = 0;
    while (static_cast<quint64>(result.size()) < size) {
        // An end mark met too early is also beyond the table, so a chain shorter than its size
        // fails here.
        if (sector >= m_miniFat.size() || ++steps > m_miniFat.size())
            return std::nullopt;
        const qint64 offset = static_cast<qint64>(sector) * kMiniSector;
        if (offset + kMiniSector > m_miniStream.size())
            return std::nullopt;
        result.append(m_miniStream.constData() + offset, kMiniSector);
        sector = m_miniFat[sector];
    }
    result.truncate(static_cast<qsizetype>(size));
    return result;
}

bool TCompoundFile::Open(const QByteArray &data)
{
    static const QByteArray signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    m_data = data;
    m_fat.clear();
    m_miniFat.clear();
    m_miniStream.clear();
    m_entries.clear();
    if (m_data.size() < 512 || !m_data.startsWith(signature))
        return false;
    const char *h = m_data.constData();
    if (U16(h + 28) != 0xFFFE)
        return false;
    const quint16 sectorShift = U16(h + 30);
    if (sectorShift != 9 && sectorShift != 12)
        return false;
    // 6 means mini sectors of 64 bytes, the size ReadMiniChain has built in.
    if (U16(h + 32) != 6)
        return false;
    m_sectorSize = 1 << sectorShift;
    const quint32 fatSectors = U32(h + 44);
    const quint32 firstDirectory = U32(h + 48);
    m_miniCutoff = U32(h + 56);
    const quint32 firstMiniFat = U32(h + 60);
    const quint32 miniFatSectors = U32(h + 64);
    quint32 difatSector = U32(h + 68);
    const quint32 difatSectors = U32(h + 72);

    // Bounds the sector counts by the file's length, which also limits the loops and the FAT
    // allocation below.
    const quint64 sectorsInFile = static_cast<quint64>(m_data.size()) / m_sectorSize;
    if (fatSectors == 0 || fatSectors > sectorsInFile || difatSectors > sectorsInFile)
        return false;

    // The FAT sectors: 109 listed in the header, the rest in the DIFAT chain.
    std::vector<quint32> fatList;
    for (quint32 i = 0; i < 109 && fatList.size() < fatSectors; ++i)
        fatList.push_back(U32(h + 76 + 4 * i));
    // The last number in a DIFAT sector points to the next one, which leaves 127 FAT sectors
    // listed per 512 bytes.
    const int perDifat = m_sectorSize / 4 - 1;
    for (quint32 d = 0; d < difatSectors && fatList.size() < fatSectors; ++d) {
        const char *s = Sector(difatSector);
        if (!s)
            return false;
        for (int i = 0; i < perDifat && fatList.size() < fatSectors; ++i)
            fatList.push_back(U32(s + 4 * i));
        difatSector = U32(s + 4 * perDifat);
    }
    if (fatList.size() < fatSectors)
        return false;
    const int perSector = m_sectorSize / 4;
    m_fat.reserve(fatList.size() * perSector);
    // The list order matters, as an entry's position is its sector number: with 128 entries per
    // sector, sector 300 is entry 44 of the third FAT sector.
    for (const quint32 index : fatList) {
        const char *s = Sector(index);
        if (!s)
            return false;
        for (int i = 0; i < perSector; ++i)
            m_fat.push_back(U32(s + 4 * i));
    }

    const auto directory = ReadChain(firstDirectory, kWholeChain);
    if (!directory || directory->isEmpty())
        return false;
    for (qsizetype offset = 0; offset + 128 <= directory->size(); offset += 128) {
        const char *e = directory->constData() + offset;
        TEntry entry;
        const int nameBytes = U16(e + 64);
        // The length counts the closing zero, so 10 bytes make 4 characters; a length out of range
        // leaves the name empty.
        if (nameBytes >= 2 && nameBytes <= 64)
            entry.name = QString::fromUtf16(reinterpret_cast<const char16_t *>(e), nameBytes / 2 - 1);
        entry.type = static_cast<quint8>(e[66]);
        entry.start = U32(e + 116);
        // With 512-byte sectors only the low half of the size field is used, as some writers leave
        // the high half unset.
        entry.size = m_sectorSize == 512 ? U32(e + 120) : U64(e + 120);
        m_entries.push_back(entry);
    }
    if (m_entries.empty() || m_entries.front().type != 5)
        return false;

    if (miniFatSectors > 0) {
        const auto miniFat = ReadChain(firstMiniFat, static_cast<quint64>(miniFatSectors) * m_sectorSize);
        if (!miniFat)
            return false;
        for (qsizetype i = 0; i + 4 <= miniFat->size(); i += 4)
            m_miniFat.push_back(U32(miniFat->constData() + i));
        // The root entry's chain holds the mini stream, from which small streams are cut.
        const TEntry &root = m_entries.front();
        const auto mini = ReadChain(root.start, root.size);
        if (!mini)
            return false;
        m_miniStream = *mini;
    }
    return true;
}

// The first stream entry of that name in directory order wins, whatever storage it belongs to. No
// value means either that the name is absent or that its chain is broken; a stream of size 0 gives
// an empty array.
std::optional<QByteArray> TCompoundFile::Stream(const QString &name) const
{
    for (const TEntry &entry : m_entries) {
        if (entry.type != 2 || entry.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // With a cutoff of 4096, a stream of 4095 bytes lies in the mini stream and one of 4096 in
        // regular sectors.
        if (entry.size < m_miniCutoff)
            return ReadMiniChain(entry.start, entry.size);
        return ReadChain(entry.start, entry.size);
    }
    return std::nullopt;
}
