#pragma once
// The screen side of the renderer: the board and the preview each show a
// picture that the renderer copies to them rectangle by rectangle.

#include <QImage>
#include <QRect>
#include <QSize>

// What the renderer needs of an image control. Sizes and rectangles are in
// logical pixels; the source picture may carry a device pixel ratio above 1.
class TBoardView {
public:
    virtual ~TBoardView() = default;
    // The control's size in logical pixels.
    virtual QSize ViewSize() const = 0;
    // rect (logical, already inside source) of source has changed: copy it.
    virtual void CopyRect(const QImage& source, const QRect& rect) = 0;
};

// A view that keeps its own copy of the picture, updated by block copies of
// device pixels. A widget derives from it, draws Picture in its paint event and
// repaints the rectangle that PictureChanged names.
class TPictureView : public TBoardView {
public:
    QSize ViewSize() const override { return Size; }
    void CopyRect(const QImage& source, const QRect& rect) override;
    // Empties the picture (after a size change, before the board is rebuilt).
    void ClearPicture() { Picture = QImage(); }

    QSize Size;      // logical size of the control; its owner keeps it current
    QImage Picture;  // what the control shows, in device pixels

protected:
    virtual void PictureChanged(const QRect& /*rect*/) {}
};
