#include "net/MailFormat.h"

#include "engine/Random.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>


namespace MailFormat {

namespace {

const QByteArray CrLf("\r\n");

// Unicode to Windows-1251 for the upper half, made once from the codec's own table.
const QHash<char16_t, char>& UpperHalf() {
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        QByteArray bytes;
        for (int b = 0x80; b <= 0xFF; ++b)
            bytes.append(char(b));
        QStringDecoder decode("windows-1251");
        const QString chars = decode(bytes);
        if (chars.size() == bytes.size()) {
            for (int i = 0; i < chars.size(); ++i)
                if (chars[i] != QChar::ReplacementCharacter)
                    t.insert(chars[i].unicode(), bytes[i]);
        }
        return t;
    }();
    return table;
}

QByteArray QuotedName(const QString& fileName) {
    // A quote would end the parameter early; line breaks would start a header.
    QString name = OneLine(fileName);
    name.replace(QLatin1Char('"'), QLatin1Char('\''));
    return '"' + EncodeText(name) + '"';
}

}  // namespace

QByteArray EncodeText(const QString& text) {
    const auto& upper = UpperHalf();
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            out.append(char(c));
            continue;
        }
        // A surrogate pair is one character outside the code page: one "?".
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            out.append('?');
            continue;
        }
        out.append(upper.value(c, '?'));
    }
    return out;
}

QString OneLine(const QString& value) {
    QString line = value;
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

QString ExtractAddress(const QString& entry) {
    qsizetype start = entry.indexOf(QLatin1Char('<'));
    QChar stop('>');
    if (start < 0) {
        start = entry.indexOf(QLatin1Char(':'));
        stop = QLatin1Char(':');
        if (start < 0)
            return entry;
    }
    const qsizetype end = entry.indexOf(stop, start + 1);
    return entry.mid(start + 1, end < 0 ? -1 : end - start - 1);
}

QByteArray StuffedLines(const QStringList& lines) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n\r|\r|\n"));
    QByteArray out;
    for (const QString& line : lines) {
        for (const QString& part : line.split(lineBreak)) {
            if (part.startsWith(QLatin1Char('.')))
                out.append('.');
            out.append(EncodeText(part));
            out.append(CrLf);
        }
    }
    return out;
}

QByteArray Base64Lines(const QByteArray& data) {
    constexpr qsizetype InputPerLine = 45;
    QByteArray out;
    out.reserve((data.size() + InputPerLine - 1) / InputPerLine * 62);
    for (qsizetype at = 0; at < data.size(); at += InputPerLine) {
        out.append(data.mid(at, InputPerLine).toBase64());
        out.append(CrLf);
    }
    return out;
}

QString NewBoundary() {
    QString letters;
    for (int i = 0; i < 6; ++i)
        letters.append(QChar('a' + Random(25)));
    return QStringLiteral("====================54535") + letters + QStringLiteral("====");
}

QString FileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ContentTypeOf(TSubType subType) {
    switch (subType) {
    case TSubType::mtEnriched: return QStringLiteral("text/enriched");
    case TSubType::mtSgml: return QStringLiteral("text/sgml");
    case TSubType::mtTabSeparated: return QStringLiteral("text/tab-separated-values");
    case TSubType::mtHtml: return QStringLiteral("text/html");
    case TSubType::mtPlain: break;
    }
    return QStringLiteral("text/plain");
}

QStringList HeaderLines(const TMailMessage& message, TSubType subType, const QString& charset,
                        const QString& boundary) {
    const auto joined = [](const QStringList& entries) {
        QStringList clean;
        for (const QString& e : entries)
            clean.append(OneLine(e));
        return clean.join(QLatin1Char(','));
    };
    QStringList lines;
    lines.append(QStringLiteral("From: ") + OneLine(message.FromName) + QLatin1Char('<') +
                 OneLine(message.FromAddress) + QLatin1Char('>'));
    if (!message.ToAddress.isEmpty())
        lines.append(QStringLiteral("To: ") + joined(message.ToAddress));
    if (!message.ToCarbonCopy.isEmpty())
        lines.append(QStringLiteral("CC: ") + joined(message.ToCarbonCopy));
    const std::pair<const char*, const QString*> fields[] = {{"Subject", &message.Subject},
                                                             {"X-Mailer", &message.LocalProgram},
                                                             {"Reply-To", &message.ReplyTo},
                                                             {"Date", &message.Date}};
    for (const auto& [name, value] : fields)
        if (!value->isEmpty())
            lines.append(QLatin1String(name) + QStringLiteral(": ") + OneLine(*value));
    lines.append(QStringLiteral("Mime-Version: 1.0"));
    if (boundary.isEmpty())
        lines.append(QStringLiteral("Content-Type: ") + ContentTypeOf(subType) + QStringLiteral("; charset=") +
                     OneLine(charset));
    else
        lines.append(QStringLiteral("Content-Type: multipart/mixed; boundary=\"") + boundary + QLatin1Char('"'));
    return lines;
}

QByteArray TextPartHead(const QString& boundary, const QString& charset) {
    return "--" + EncodeText(boundary) + CrLf + "Content-Type: text/plain; charset=" + EncodeText(OneLine(charset)) +
           CrLf + CrLf;
}

QByteArray AttachmentPart(const QString& boundary, const QString& fileName, const QByteArray& contents) {
    const QByteArray name = QuotedName(fileName);
    return "--" + EncodeText(boundary) + CrLf + "Content-Type: application/octet-stream; name=" + name + CrLf +
           "Content-Transfer-Encoding: base64" + CrLf + "Content-Disposition: attachment; filename=" + name + CrLf +
           CrLf + Base64Lines(contents);
}

QByteArray ClosingBoundary(const QString& boundary) { return "--" + EncodeText(boundary) + "--" + CrLf; }

}  // namespace MailFormat
