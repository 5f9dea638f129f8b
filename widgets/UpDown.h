#pragma once
// An up-down control: two arrows that step Position within Min..Max. Click
// runs on each step (pressing an arrow, and again while it is held); MouseUp
// when the button is released.

#include <QWidget>

class QTimer;

class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent = nullptr);

    int Position() const { return Pos; }
    // Clamped to Min..Max.
    void SetPosition(int position);
    int Min() const { return Minimum; }
    int Max() const { return Maximum; }
    void SetMin(int value);
    void SetMax(int value);

    // The two arrows, in the control's coordinates.
    QRect UpperArrow() const;
    QRect LowerArrow() const;

signals:
    void Click();
    void MouseUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Step();

    int Pos = 1, Minimum = 1, Maximum = 10;
    int Held = 0;  // +1 upper arrow held, -1 lower, 0 none
    QTimer* Repeat = nullptr;
};
