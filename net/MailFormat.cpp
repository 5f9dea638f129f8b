/*
 * Builds the bytes of an outgoing mail: header lines as strings, a dot-stuffed text body, and the
 * multipart boundary, text-part and base64 attachment blocks that TSmtpClient joins into one body.
 * Every value placed in a header or part header goes through OneLine, and text becomes bytes only
 * through EncodeText. The multipart pieces must share one boundary string, which the caller gets
 * once from NewBoundary and passes to TextPartHead, each AttachmentPart and ClosingBoundary in
 * that order.
 */
#include "net/MailFormat.h"

#include "base/AnsiText.h"
#include "base/Random.h"

#include <QRegularExpression>

namespace MailFormat {

namespace {

const QByteArray CrLf("\r\n");

// The quoted result serves both the name and filename parameters of a part, so a name like my
// "best".txt goes out as "my 'best'.txt".
QByteArray QuotedName(const QString& fileName) {
    // A quote would end the parameter early; line breaks would start a header.
    QString name = OneLine(fileName);
    name.replace(QLatin1Char('"'), QLatin1Char('\''));
    return '"' + EncodeText(name) + '"';
}

}  // namespace

QByteArray EncodeText(const QString& text) {
    const std::string bytes = EncodeAnsi(std::u16string_view(QStringView(text).utf16(), size_t(text.size())));
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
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
        if (start < 0) return entry;
    }
    const qsizetype end = entry.indexOf(stop, start + 1);
    return entry.mid(start + 1, end < 0 ? -1 : end - start - 1);
}

QByteArray StuffedLines(const QStringList& lines) {
    // The two-character breaks come first so CR LF or LF CR splits once instead of leaving an
    // empty line; the text "a", CR LF, ".b" yields "a" CR LF "..b" CR LF.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n\r|\r|\n"));
    QByteArray out;
    for (const QString& line : lines) {
        for (const QString& part : line.split(lineBreak)) {
            if (part.startsWith(QLatin1Char('.'))) out.append('.');
            out.append(EncodeText(part));
            out.append(CrLf);
        }
    }
    return out;
}

QByteArray Base64Lines(const QByteArray& data) {
    constexpr qsizetype InputPerLine = 45;
    QByteArray out;
    // A full line is 60 characters plus CR LF, 62 bytes: 100 input bytes make three lines, so 186
    // bytes are reserved; empty data gives empty output.
    out.reserve((data.size() + InputPerLine - 1) / InputPerLine * 62);
    for (qsizetype at = 0; at < data.size(); at += InputPerLine) {
        out.append(data.mid(at, InputPerLine).toBase64());
        out.append(CrLf);
    }
    return out;
}

QString NewBoundary() {
    QString letters;
    for (int i = 0; i < 6; ++i) letters.append(QChar('a' + Random(25)));
    return QStringLiteral("====================54535") + letters + QStringLiteral("====");
}

// lastIndexOf gives -1 without a slash, so the whole path comes back; only "/" separates.
QString FileNameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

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
    // Each entry is flattened before the comma join, so no entry can break the To or CC line.
    const auto joined = [](const QStringList& entries) {
        QStringList clean;
        for (const QString& e : entries) clean.append(OneLine(e));
        return clean.join(QLatin1Char(','));
    };
    QStringList lines;
    lines.append(QStringLiteral("From: ") + OneLine(message.FromName) + QLatin1Char('<') +
                 OneLine(message.FromAddress) + QLatin1Char('>'));
    if (!message.ToAddress.isEmpty()) lines.append(QStringLiteral("To: ") + joined(message.ToAddress));
    if (!message.ToCarbonCopy.isEmpty()) lines.append(QStringLiteral("CC: ") + joined(message.ToCarbonCopy));
    const std::pair<const char*, const QString*> fields[] = {{"Subject", &message.Subject},
                                                             {"X-Mailer", &message.LocalProgram},
                                                             {"Reply-To", &message.ReplyTo},
                                                             {"Date", &message.Date}};
    for (const auto& [name, value] : fields)
        if (!value->isEmpty()) lines.append(QLatin1String(name) + QStringLiteral(": ") + OneLine(*value));
    lines.append(QStringLiteral("Mime-Version: 1.0"));
    if (boundary.isEmpty())
        lines.append(QStringLiteral("Content-Type: ") + ContentTypeOf(subType) +
                     QStringLiteral("; charset=") + OneLine(charset));
    else
        lines.append(QStringLiteral("Content-Type: multipart/mixed; boundary=\"") + boundary +
                     QLatin1Char('"'));
    return lines;
}

// The trailing empty line ends the part header, so the stuffed text that BuildMessage appends
// directly after is the part's content.
QByteArray TextPartHead(const QString& boundary, const QString& charset) {
    return "--" + EncodeText(boundary) + CrLf +
           "Content-Type: text/plain; charset=" + EncodeText(OneLine(charset)) + CrLf + CrLf;
}

QByteArray AttachmentPart(const QString& boundary, const QString& fileName, const QByteArray& contents) {
    const QByteArray name = QuotedName(fileName);
    return "--" + EncodeText(boundary) + CrLf + "Content-Type: application/octet-stream; name=" + name +
           CrLf + "Content-Transfer-Encoding: base64" + CrLf +
           "Content-Disposition: attachment; filename=" + name + CrLf + CrLf + Base64Lines(contents);
}

QByteArray ClosingBoundary(const QString& boundary) { return "--" + EncodeText(boundary) + "--" + CrLf; }

}  // namespace MailFormat
