/*
 * Implements a two-arrow stepper. A left press on either half steps Pos by Held, +1 or -1, and
 * emits Click. The same timer then repeats the step until the button is released, which emits
 * MouseUp. Pos is clamped each time a bound or the position changes.
 */
#include "widgets/UpDown.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>

namespace {

// The auto-repeat of a held arrow: a first pause, then steady steps.
constexpr int RepeatDelayMs = 400;
constexpr int RepeatIntervalMs = 80;

}  // namespace

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    Repeat = new QTimer(this);
    // The first timeout comes after 400 ms. From then on the interval is 80 ms, until the button
    // is released.
    connect(Repeat, &QTimer::timeout, this, [this] {
        Repeat->setInterval(RepeatIntervalMs);
        Step();
    });
}

void TUpDown::SetPosition(int position) {
    // The std::max keeps the range valid when Maximum is below Minimum. For example, with Min 5
    // and Max 3, every position becomes 5.
    const int clamped = std::clamp(position, Minimum, std::max(Minimum, Maximum));
    if (clamped == Pos) return;
    Pos = clamped;
    update();
}

// Pos is clamped again against the new bound. The repaint is still needed when Pos does not move,
// because the arrows' enabled look depends on the bounds.
void TUpDown::SetMin(int value) {
    Minimum = value;
    SetPosition(Pos);
    update();
}

void TUpDown::SetMax(int value) {
    Maximum = value;
    SetPosition(Pos);
    update();
}

QRect TUpDown::UpperArrow() const { return QRect(0, 0, width(), height() / 2); }
// The lower arrow takes the odd pixel: at height 21 the upper arrow is 10 high and the lower one
// is 11.
QRect TUpDown::LowerArrow() const { return QRect(0, height() / 2, width(), height() - height() / 2); }

void TUpDown::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const struct {
        QRect rect;
        QStyle::PrimitiveElement arrow;
        bool enabled;
        int held;
    } arrows[] = {
        {UpperArrow(), QStyle::PE_IndicatorArrowUp, Pos < Maximum, +1},
        {LowerArrow(), QStyle::PE_IndicatorArrowDown, Pos > Minimum, -1},
    };
    for (const auto& a : arrows) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = a.rect;
        // The bevel is always drawn enabled, and sunken while its arrow is held. Only the arrow
        // itself is greyed at a bound.
        button.state = QStyle::State_Enabled | (Held == a.held ? QStyle::State_Sunken : QStyle::State_Raised);
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = a.rect.adjusted(3, 2, -3, -2);
        if (!a.enabled || !isEnabled()) arrow.state &= ~QStyle::State_Enabled;
        style()->drawPrimitive(a.arrow, &arrow, &painter, this);
    }
}

void TUpDown::Step() {
    // Click is emitted even when the position is at a bound and does not change.
    SetPosition(Pos + Held);
    emit Click();
}

void TUpDown::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Any point outside the upper arrow counts as the lower one.
    Held = UpperArrow().contains(event->position().toPoint()) ? +1 : -1;
    Step();
    Repeat->start(RepeatDelayMs);
    update();
}

void TUpDown::mouseReleaseEvent(QMouseEvent* event) {
    // A release with no arrow held does nothing, so MouseUp comes only after a press that this
    // control took.
    if (event->button() != Qt::LeftButton || Held == 0) return;
    Repeat->stop();
    Held = 0;
    update();
    emit MouseUp();
}
