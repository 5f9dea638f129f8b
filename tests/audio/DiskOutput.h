#pragma once
// What SDL's disk driver wrote: 16-bit stereo frames.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>

// Frames of the output file with a sample clearly above silence; -1 when the
// file cannot be read.
inline qint64 LoudFrames(const QString& rawFile) {
    QFile f(rawFile);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = f.readAll();
    const auto* s = reinterpret_cast<const int16_t*>(bytes.constData());
    qint64 loud = 0;
    for (qsizetype i = 0; i + 1 < bytes.size() / 2; i += 2)
        if (std::abs(s[i]) > 300 || std::abs(s[i + 1]) > 300) ++loud;
    return loud;
}
