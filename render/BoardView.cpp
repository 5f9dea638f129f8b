/*
 * Keeps a view's own picture in step with the renderer's by copying only the changed rectangle,
 * row by row, in device pixels.
 */
#include "render/BoardView.h"

#include <cmath>
#include <cstring>

void TPictureView::CopyRect(const QImage& source, const QRect& rect) {
    if (source.isNull()) return;
    // A new size or format starts a fresh white picture of the source's size, so the row copies
    // below stay inside both images.
    if (Picture.size() != source.size() || Picture.format() != source.format()) {
        Picture = QImage(source.size(), source.format());
        Picture.fill(Qt::white);
    }
    const qreal ratio = source.devicePixelRatio();
    Picture.setDevicePixelRatio(ratio);
    // The same rounding as the renderer uses for its device pixels.
    auto dev = [ratio](int v) { return static_cast<int>(std::lround(v * ratio)); };
    // The edges are rounded, not the width. With ratio 1.5, rect x 1 and width 3 gives device
    // columns lround(1.5)=2 to lround(6.0)-1=5.
    const QRect device =
        QRect(QPoint(dev(rect.left()), dev(rect.top())),
              QPoint(dev(rect.left() + rect.width()) - 1, dev(rect.top() + rect.height()) - 1))
            .intersected(source.rect());
    if (device.isEmpty()) return;
    // depth() is in bits per pixel, so four device columns of a 32-bit image copy 16 bytes per
    // row.
    const int bytes = device.width() * source.depth() / 8;
    const int offset = device.left() * source.depth() / 8;
    for (int y = device.top(); y <= device.bottom(); ++y)
        std::memcpy(Picture.scanLine(y) + offset, source.constScanLine(y) + offset, bytes);
    PictureChanged(rect);
}
