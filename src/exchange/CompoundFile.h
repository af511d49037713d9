#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The OLE2 compound file that holds an .xls workbook: enough of it to take out
// one stream of the root storage by name. Every offset and chain is checked,
// so a damaged or crafted file makes Open or Stream fail instead of reading
// out of bounds or looping.
class TCompoundFile
{
public:
    // False when the data is not a sound compound file.
    bool Open(const QByteArray &data);
    // The stream of that name (compared without regard to case) in the root
    // storage; no value when there is none or its chain is broken.
    std::optional<QByteArray> Stream(const QString &name) const;

private:
    struct TEntry
    {
        QString name;
        int type = 0; // 1 storage, 2 stream, 5 root
        quint32 start = 0;
        quint64 size = 0;
    };

    std::optional<QByteArray> ReadChain(quint32 start, quint64 size) const;
    std::optional<QByteArray> ReadMiniChain(quint32 start, quint64 size) const;
    const char *Sector(quint32 index) const;

    QByteArray m_data;
    int m_sectorSize = 512;
    quint32 m_miniCutoff = 4096;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    QByteArray m_miniStream;
    std::vector<TEntry> m_entries;
};
