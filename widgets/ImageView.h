#pragma once
// An image control: shows the picture the renderer copies to it.

#include "render/BoardView.h"

#include <QWidget>

class TImageView : public QWidget, public TPictureView {
    Q_OBJECT
public:
    explicit TImageView(QWidget* parent = nullptr);
    // Sets the geometry and the size the renderer reads, even while hidden
    // (a hidden widget gets its resize event only when shown).
    void Place(const QRect& geometry);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void PictureChanged(const QRect& rect) override;
};
