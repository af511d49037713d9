#pragma once

// Little-endian numbers of the binary spreadsheet formats (.xls and its
// compound file).
#include <QtEndian>

inline quint16 U16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}
inline quint32 U32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}
inline quint64 U64(const char *p)
{
    return qFromLittleEndian<quint64>(p);
}
