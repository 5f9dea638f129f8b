/*
 * Resizes an image in place to an exact size, emptying it on a null image or a non-positive size.
 */
#include "render/StretchBitmap.h"

void StretchBitmap(int width, int height, QImage& bitmap) {
    if (bitmap.isNull() || width <= 0 || height <= 0) {
        bitmap = QImage();
        return;
    }
    // A matching size returns early, so that image keeps its own format.
    if (bitmap.width() == width && bitmap.height() == height) return;
    bitmap = bitmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                 .convertToFormat(QImage::Format_RGB32);
}
