#pragma once

// Big-endian reading and writing of font tables: a read past the end of a
// table gives 0, so a damaged font reads as an empty one.

#include <QByteArray>
#include <QtEndian>

namespace report::fontbytes {

inline quint8 u8(const QByteArray& data, qsizetype at)
{
    return at >= 0 && at < data.size() ? quint8(data[at]) : 0;
}

inline quint16 u16(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return 0;
    return qFromBigEndian<quint16>(data.constData() + at);
}

inline quint32 u32(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 4 > data.size())
        return 0;
    return qFromBigEndian<quint32>(data.constData() + at);
}

inline void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

inline void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

inline void set16(QByteArray& data, qsizetype at, quint16 value) { qToBigEndian(value, data.data() + at); }
inline void set32(QByteArray& data, qsizetype at, quint32 value) { qToBigEndian(value, data.data() + at); }

} // namespace report::fontbytes
