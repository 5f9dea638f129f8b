/*
 * Writes, parses and decodes bricks scheme files. A file is an author line in the ANSI encoding,
 * ending in a line feed, then a body of SchemePictureCount pictures. Each picture is a two-byte
 * little-endian length and its JPEG bytes, reversed; the whole body is then scrambled and reversed
 * again. Decoding loads libjpeg once for all pictures. A worker may decode the start-up scheme
 * ahead of time, and LoadBricksScheme takes its result only when the file name and bytes still
 * match.
 */
#include "render/BricksScheme.h"

#include "base/AnsiText.h"
#include "base/WholeFile.h"
#include "render/Jpeg.h"
#include "render/StreamBytes.h"

#include <QFile>

#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

// Every fault in a file's content goes through here, so those errors share the "is damaged"
// wording; errors in opening or writing a file are thrown directly with their own wording.
[[noreturn]] void Refuse(const QString& fileName, const QString& fault) {
    throw EBricksSchemeError(
        QStringLiteral("The bricks scheme file \"%1\" is damaged: %2.").arg(fileName, fault).toStdString());
}

// The text is converted from its UTF-16 code units, so the limits in WriteBricksScheme count
// encoded bytes, not characters.
QByteArray AuthorToBytes(const QString& author) {
    const std::string bytes =
        EncodeAnsi(std::u16string_view(QStringView(author).utf16(), size_t(author.size())));
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

}  // namespace

QByteArray WriteBricksScheme(const QString& author, const TSchemeJpegs& jpegs) {
    const QByteArray authorBytes = AuthorToBytes(author);
    // A line feed would end the author line early, and the reader would take the rest of the text
    // as part of the body.
    if (authorBytes.contains('\n'))
        throw EBricksSchemeError("The author text of a bricks scheme cannot hold a line break.");
    if (authorBytes.size() > SchemeMaxAuthorBytes)
        throw EBricksSchemeError(QStringLiteral("The author text of a bricks scheme is too long "
                                                "(%1 bytes; at most %2).")
                                     .arg(authorBytes.size())
                                     .arg(SchemeMaxAuthorBytes)
                                     .toStdString());
    QByteArray file = authorBytes;
    file.append('\n');
    const qsizetype bodyStart = file.size();
    for (int i = 0; i < SchemePictureCount; ++i) {
        const QByteArray& d = jpegs[static_cast<size_t>(i)];
        if (d.isEmpty())
            throw EBricksSchemeError(
                QStringLiteral("The picture for level %1 is empty.").arg(i + 1).toStdString());
        if (d.size() > SchemeMaxJpegBytes)
            throw EBricksSchemeError(QStringLiteral("The picture for level %1 has %2 bytes of JPEG data; "
                                                    "a bricks scheme holds at most 65535 per picture.")
                                         .arg(i + 1)
                                         .arg(d.size())
                                         .toStdString());
        // The length is written low byte first: 1000 bytes gives 0xE8, then 0x03.
        file.append(static_cast<char>(d.size() & 0xFF));
        file.append(static_cast<char>((d.size() >> 8) & 0xFF));
        const qsizetype p = file.size();
        file.append(d);
        // Each picture is reversed on its own before the whole body is scrambled and reversed
        // below. ParseBricksScheme undoes these steps in the opposite order.
        ReverseStreamBytes(p, p + d.size() - 1, file);
    }
    // Only the body is scrambled, from bodyStart to the last byte, so the author line stays as
    // written. The flag is true here and false when parsing.
    ScrambleStreamBytes(true, bodyStart, file.size() - 1, file);
    ReverseStreamBytes(bodyStart, file.size() - 1, file);
    return file;
}

void SaveBricksScheme(const QString& fileName, const QString& author, const TSchemeJpegs& jpegs) {
    const QByteArray bytes = WriteBricksScheme(author, jpegs);
    QString reason;
    if (!SaveWholeFile(fileName, bytes, reason))
        throw EBricksSchemeError(QStringLiteral("Unable to write the bricks scheme file \"%1\": %2.")
                                     .arg(fileName, reason)
                                     .toStdString());
}

TSchemeContents ParseBricksScheme(const QByteArray& file, const QString& fileName) {
    // The author line with its line feed is at most 255 bytes.
    const qsizetype lineFeed = file.left(SchemeMaxAuthorBytes + 1).indexOf('\n');
    if (lineFeed < 0)
        Refuse(fileName, file.isEmpty() ? QStringLiteral("it is empty")
                                        : QStringLiteral("no line feed ends the author line"));
    TSchemeContents out;
    const std::u16string author = DecodeAnsi(std::string_view(file.constData(), size_t(lineFeed)));
    out.Author = QString::fromUtf16(author.data(), qsizetype(author.size()));

    // The undoing works on a copy: first the whole-body reversal, then the unscrambling, the
    // reverse of WriteBricksScheme's order.
    QByteArray plain = file;
    const qsizetype first = lineFeed + 1, last = plain.size() - 1;
    ReverseStreamBytes(first, last, plain);
    ScrambleStreamBytes(false, first, last, plain);

    const auto* bytes = reinterpret_cast<const unsigned char*>(plain.constData());
    const qsizetype end = plain.size();
    qsizetype pos = first;
    for (int i = 0; i < SchemePictureCount; ++i) {
        const int level = i + 1;
        // Reaching the end exactly where a picture should begin means there are too few pictures;
        // a single byte left means the length is cut off.
        if (pos == end) Refuse(fileName, QStringLiteral("it holds %1 pictures instead of ten").arg(i));
        if (end - pos < 2)
            Refuse(fileName, QStringLiteral("it ends inside the length of picture %1").arg(level));
        const qsizetype n = bytes[pos] | (bytes[pos + 1] << 8);
        pos += 2;
        if (n == 0) Refuse(fileName, QStringLiteral("picture %1 is empty").arg(level));
        // The length is checked against what remains, so a length running past the end is refused
        // before any bytes are taken.
        if (n > end - pos)
            Refuse(fileName, QStringLiteral("picture %1 claims %2 bytes but only %3 remain")
                                 .arg(level)
                                 .arg(n)
                                 .arg(end - pos));
        QByteArray& jpeg = out.Jpegs[static_cast<size_t>(i)];
        jpeg = plain.mid(pos, n);
        // This undoes the per-picture reversal on the picture's own copy, which is indexed from 0.
        ReverseStreamBytes(0, n - 1, jpeg);
        pos += n;
    }
    // Bytes left after the last picture make the whole file invalid, even when every picture read
    // correctly.
    if (pos != end) Refuse(fileName, QStringLiteral("%1 bytes follow the tenth picture").arg(end - pos));
    return out;
}

TDecodedScheme DecodeBricksScheme(const QByteArray& file, const QString& fileName) {
    TSchemeContents contents = ParseBricksScheme(file, fileName);
    TDecodedScheme out;
    out.Author = contents.Author;
    std::optional<TJpegHold> library;  // loaded once for the ten pictures
    try {
        library.emplace();
    } catch (const EJpegError& e) {
        // Not the file's fault: say so.
        throw EBricksSchemeError(QStringLiteral("The bricks scheme file \"%1\" cannot be read: %2.")
                                     .arg(fileName, QString::fromLocal8Bit(e.what()))
                                     .toStdString());
    }
    for (int i = 0; i < SchemePictureCount; ++i) {
        try {
            // One unreadable picture refuses the whole scheme, and the pictures already decoded
            // are dropped with out.
            out.Pictures[static_cast<size_t>(i)] = DecodeJpeg(contents.Jpegs[static_cast<size_t>(i)]);
        } catch (const EJpegError& e) {
            Refuse(fileName, QStringLiteral("picture %1 is not a readable JPEG picture (%2)")
                                 .arg(i + 1)
                                 .arg(QString::fromLocal8Bit(e.what())));
        }
    }
    return out;
}

namespace {

// Allows one background decode at a time. The result fields are written only by the worker and
// read only after Join, so the join orders the reads after the writes.
struct TPrefetch {
    std::mutex Lock;  // over Worker's start and join
    std::thread Worker;
    // Written by the worker, read after it is joined.
    QString File;
    QByteArray Bytes;  // what was decoded
    std::optional<TDecodedScheme> Scheme;

    void Join() {
        const std::lock_guard<std::mutex> guard(Lock);
        if (Worker.joinable()) Worker.join();
    }
    ~TPrefetch() { Join(); }
} Prefetch;

// The prefetched scheme when it was decoded from fileName's bytes as they are
// now; the prefetch is spent either way.
std::optional<TDecodedScheme> TakePrefetched(const QString& fileName, const QByteArray& bytes) {
    // Blocks until any running worker ends; without this, the fields could still be half written.
    Prefetch.Join();
    std::optional<TDecodedScheme> scheme = std::exchange(Prefetch.Scheme, std::nullopt);
    const QString file = std::exchange(Prefetch.File, QString());
    const QByteArray decoded = std::exchange(Prefetch.Bytes, QByteArray());
    // Any mismatch discards the result: a scheme from another file, bytes that have changed since,
    // or a prefetch that produced no scheme.
    if (!scheme || file != fileName || decoded != bytes) return {};
    return scheme;
}

}  // namespace

void PrefetchBricksScheme(std::function<QString()> fileName) {
    const std::lock_guard<std::mutex> guard(Prefetch.Lock);
    // A worker that is running, or that has finished but not been joined, is left alone, and this
    // call does nothing.
    if (Prefetch.Worker.joinable()) return;
    // Results of an earlier run are cleared before the new worker starts.
    Prefetch.Scheme.reset();
    Prefetch.File.clear();
    Prefetch.Bytes.clear();
    // fileName is called on the worker, so the name is worked out there; an empty name leaves no
    // result.
    Prefetch.Worker = std::thread([fileName = std::move(fileName)] {
        try {
            const QString file = fileName();
            if (file.isEmpty()) return;
            const TWholeRead read = ReadWholeRegularFile(file, SchemeMaxFileBytes);
            if (read.Status != TReadStatus::Ok) return;
            // A read or decode failure leaves all three fields empty, and LoadBricksScheme then
            // meets the fault when it reads the file itself.
            Prefetch.Scheme = DecodeBricksScheme(read.Bytes, file);
            Prefetch.File = file;
            Prefetch.Bytes = read.Bytes;
        } catch (...) {
            // the loading meets the fault itself and reports it
        }
    });
}

// Waits without taking the result, which stays until the next TakePrefetched or
// PrefetchBricksScheme.
void WaitForBricksSchemePrefetch() { Prefetch.Join(); }

// The file is always read again here, so a prefetch is used only when the bytes now on disk equal
// the ones it decoded. A file that is too large counts as damaged; any other read failure counts
// as unopenable.
TDecodedScheme LoadBricksScheme(const QString& fileName) {
    const TWholeRead read = ReadWholeRegularFile(fileName, SchemeMaxFileBytes);
    if (read.Status == TReadStatus::TooLarge)
        Refuse(fileName, QStringLiteral("it is too large to be a bricks scheme (%1)").arg(read.Reason));
    if (read.Status != TReadStatus::Ok)
        throw EBricksSchemeError(QStringLiteral("Cannot open the bricks scheme file \"%1\": %2.")
                                     .arg(fileName, read.Reason)
                                     .toStdString());
    // Read ahead from these same bytes: decoded already.
    if (std::optional<TDecodedScheme> prefetched = TakePrefetched(fileName, read.Bytes))
        return std::move(*prefetched);
    // With no prefetch, or a stale one, the decoding happens here on the calling thread.
    return DecodeBricksScheme(read.Bytes, fileName);
}
