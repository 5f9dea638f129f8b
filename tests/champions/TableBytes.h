#pragma once
// Builds the bytes of a champions file by hand, slot by slot, so the tests
// check the stored layout without going through the code under test.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QtEndian>

#include <cstdint>

struct TSlotBytes {
    QByteArray Name;  // Windows-1251
    uint32_t Score;
    uint16_t Lines;
};

inline void PutSlot(QByteArray& file, int type, int slot, const TSlotBytes& s) {
    uchar* p = reinterpret_cast<uchar*>(file.data()) + type * 352 + (slot - 1) * 32;
    p[0] = uchar(s.Name.size());
    for (int i = 0; i < s.Name.size(); ++i) p[1 + i] = uchar(s.Name[i]);
    qToLittleEndian<quint32>(s.Score, p + 24);
    qToLittleEndian<quint16>(s.Lines, p + 28);
}

// A block of type filled from slot 1 with the given scores, named "P1", "P2"...
inline void PutBlock(QByteArray& file, int type, const QList<uint32_t>& scores) {
    for (int i = 0; i < scores.size(); ++i)
        PutSlot(file, type, i + 1, {"P" + QByteArray::number(i + 1), scores[i], uint16_t(i)});
}

inline QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
