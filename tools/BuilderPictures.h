#pragma once
// The builder's pictures, apart from its window: a picture file read, checked
// and cut down to what a bricks scheme stores.

#include <QByteArray>
#include <QImage>
#include <QString>

// A picture as the builder keeps it: the JPEG data a scheme will store, and
// the same picture decoded.
struct TBuilderPicture {
    QByteArray Jpeg;
    QImage Image;
};

// Pictures are cut down to at most this many pixels a side.
constexpr int BuilderPictureSide = 72;
constexpr int ThumbnailSide = 33;
constexpr int BuilderSlotCount = 10;

// Reads a picture file, decodes it and applies NormalizePicture. Throws
// std::runtime_error naming the file when it cannot be read, is not a readable
// JPEG picture, or its data are too long for a scheme (65536 bytes or more).
TBuilderPicture ReadBuilderPicture(const QString& fileName);

// A picture of at most 72 x 72 pixels stays exactly as loaded (its bytes too);
// a larger one becomes its centred square, shrunk to 72 x 72 when the side is
// larger, encoded again as a colour baseline JPEG of quality 90.
void NormalizePicture(TBuilderPicture& picture);
