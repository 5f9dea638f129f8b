/*
 * Adapts the Windows-1251 conversions of AnsiText to Qt's QString and QByteArray.
 */
#include "base/Ansi.h"

#include "base/AnsiText.h"

QByteArray ToAnsi(const QString& text) {
    // Every UTF-16 unit, surrogate halves included, goes to EncodeAnsi, and its byte string is
    // then copied into the array.
    const std::string bytes = EncodeAnsi(std::u16string_view(QStringView(text).utf16(), size_t(text.size())));
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QString FromAnsi(const QByteArray& bytes) {
    const std::u16string text = DecodeAnsi(std::string_view(bytes.constData(), size_t(bytes.size())));
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}
