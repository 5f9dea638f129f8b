#pragma once
// What the help window and the about box share: link labels that light up under
// the pointer and open their target a moment after release, the bevelled panel,
// Esc closing the window, and the game resuming when the window closes.

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QList>

#include <initializer_list>
#include <utility>

class QTimer;

// A single-line label that opens something: underlined, hand pointer, the
// window-text colour at rest and blue while lit. It only reports the mouse;
// its window decides what the reports mean.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    TLinkLabel(int number, QWidget* parent);

    // The timer tag of this label's action.
    const int Number;

    void SetLit(bool lit);
    bool Lit() const { return IsLit; }

signals:
    void MouseMove(TLinkLabel* label);
    void MouseDown(TLinkLabel* label);
    void MouseUp(TLinkLabel* label);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool IsLit = false;
};

// A panel with a lowered outer and a raised inner bevel.
class TBevelPanel : public QFrame {
public:
    explicit TBevelPanel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A secondary window with link labels. The action of a released label runs from
// Timer1 (one shot, 10 ms) so the press has been drawn back before the shell
// is asked to open anything.
class TLinkForm : public QDialog {
    Q_OBJECT
public:
    explicit TLinkForm(QWidget* parent);

    QTimer* Timer1 = nullptr;
    int Timer1Tag = 0;          // Number of the label released last
    QList<TLinkLabel*> Labels;  // every link label of the window

    // The pointer over the window's background: every label back to rest.
    void BackgroundMouseMove();
    void LabelMouseMove(TLinkLabel* label);
    void LabelMouseDown(TLinkLabel* label);
    void LabelMouseUp(TLinkLabel* label);
    // Esc closes the window, whichever control has the focus.
    void FormKeyPress(QKeyEvent* event);
    // Closing by any way: the game goes on unless the player had paused it.
    void FormClose();
    virtual void Timer1Timer() = 0;

    void done(int result) override;

protected:
    TLinkLabel* AddLinkLabel(int number, QWidget* parent, const QFont& font);
    // Mouse moves over widget count as moves over the background.
    void AttachBackground(QWidget* widget);
    // Lets the window see key presses before its controls; call when every
    // control exists.
    void PreviewKeys();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Each opening comes up in the middle of the screen.
    void showEvent(QShowEvent* event) override;

private:
    QList<QWidget*> Backgrounds;
    bool Pressed = false;
};

// Gives each object its name, so the controls can be found by the names they have
// in the form.
void NameObjects(std::initializer_list<std::pair<QObject*, const char*>> names);

// Pixel size of SmallFont: 8 points at 96 dots per inch.
constexpr int SmallFontPixels = 11;
// The 8-point sans serif of the windows' small text, as a pixel size so it looks
// the same at any screen resolution setting.
QFont SmallFont();
// font (SmallFont unless given) narrowed down to 85 % and then made smaller, as
// little as it takes for each text to fit within the width given with it.
QFont FitSmallFont(const QList<QPair<QString, int>>& texts, QFont font = SmallFont());

// The link colour, 0x00FF0000 in the game's BGR colour order.
QColor LinkColor();
