#pragma once
// The pieces of a mail as it goes on the wire: header lines, dot-stuffed body
// lines, base64 attachment parts. Text leaves as Windows-1251.

#include "net/MailMessage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// Kind of the text body.
enum class TSubType { mtPlain, mtEnriched, mtSgml, mtTabSeparated, mtHtml };
// Attachment encoding; base64 is the one there is.
enum class TEncodeType { etMime };

namespace MailFormat {

// Single-byte Windows-1251; a character without a code there becomes "?".
QByteArray EncodeText(const QString& text);

// The value with every carriage return and line feed made a blank, so it cannot
// start a header line or a command of its own.
QString OneLine(const QString& value);

// The address inside a recipient entry: between "<" and ">", else after the first
// ":" up to the next ":", else the whole entry.
QString ExtractAddress(const QString& entry);

// Each line followed by CR LF, a leading "." doubled. A line holding line breaks
// goes out as several lines, each stuffed, so no text can end the data early.
QByteArray StuffedLines(const QStringList& lines);

// Base64 in lines of 60 characters (45 input bytes) each ending CR LF; the last
// line holds the rest.
QByteArray Base64Lines(const QByteArray& data);

// "====================54535", six letters from "a" to "y", "====".
QString NewBoundary();

// The last component of a path.
QString FileNameOf(const QString& path);

// "text/plain" and its kin.
QString ContentTypeOf(TSubType subType);

// The header lines in their order; `boundary` is empty for a mail without attachments.
QStringList HeaderLines(const TMailMessage& message, TSubType subType, const QString& charset,
                        const QString& boundary);

// The multipart opening: the first boundary line and the text part's header.
QByteArray TextPartHead(const QString& boundary, const QString& charset);
// One attachment: its boundary line, part header, blank line and base64 lines.
QByteArray AttachmentPart(const QString& boundary, const QString& fileName, const QByteArray& contents);
// The closing boundary line.
QByteArray ClosingBoundary(const QString& boundary);

}  // namespace MailFormat
