#pragma once
// Picture files for the builder's tests.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

// A picture whose centred square is inner and the rest outer, so a correct
// cut shows inner only.
QImage BandedPicture(int width, int height, QColor inner = QColor(0, 200, 0),
                     QColor outer = QColor(220, 0, 0));
// JPEG data (quality 90) of a picture.
QByteArray JpegOf(const QImage& picture);
// The JPEG data with comment segments inserted after the start marker, total
// extra bytes at least extra: a file that decodes the same but is longer.
QByteArray WithComments(const QByteArray& jpeg, int extra);
// The JPEG data with a few stray bytes before a marker: libjpeg warns and
// decodes the picture unharmed.
QByteArray WithStrayBytes(const QByteArray& jpeg);
// The JPEG data claiming another size in its baseline frame header.
QByteArray WithFrameSize(const QByteArray& jpeg, int width, int height);
// Writes bytes to path; false on failure.
bool WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);
// True when the decoded picture's every pixel is within tolerance of color.
bool AllNear(const QImage& picture, QColor color, int tolerance = 40);
