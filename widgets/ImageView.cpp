/*
 * Paints Picture only inside the damaged rectangle and keeps Size, which the renderer reads, in
 * step with the widget's size.
 */
#include "widgets/ImageView.h"

#include <QPaintEvent>
#include <QPainter>

TImageView::TImageView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (Picture.isNull()) {
        painter.fillRect(event->rect(), palette().window());
        return;
    }
    // The source rectangle is in the image's device pixels: at ratio 2, a 10 x 10 update at (4, 4)
    // copies 20 x 20 from (8, 8).
    painter.drawImage(event->rect(), Picture,
                      QRectF(event->rect().topLeft() * Picture.devicePixelRatio(),
                             event->rect().size() * Picture.devicePixelRatio()));
}

void TImageView::Place(const QRect& geometry) {
    setGeometry(geometry);
    Size = geometry.size();
}

void TImageView::resizeEvent(QResizeEvent* event) {
    Size = size();
    QWidget::resizeEvent(event);
}

void TImageView::PictureChanged(const QRect& rect) { update(rect); }
