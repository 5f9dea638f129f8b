/*
 * Converts between QString and Windows-1251 bytes: ToAnsi writes one byte per character, and
 * FromAnsi decodes with Qt's decoder.
 */
#include "app/platform/Ansi.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray ToAnsi(const QString& text) {
    QStringEncoder enc("windows-1251");
    QByteArray out;
    out.reserve(text.size());
    // Encode one character at a time so an unmappable one becomes exactly one '?'.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is encoded together, so it yields one '?', not two.
        qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QByteArray b = enc.encode(QStringView(text).mid(i, len));
        if (enc.hasError() || b.size() != 1) {
            out.append('?');
            enc.resetState();
        } else {
            out.append(b);
        }
        i += len - 1;
    }
    return out;
}

QString FromAnsi(const QByteArray& bytes) {
    QStringDecoder dec("windows-1251");
    return dec.decode(bytes);
}
