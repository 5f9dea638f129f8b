/*
 * Implements the link-window machinery shared by the help window and the about box. TLinkLabel
 * only turns mouse events into signals. TLinkForm connects those signals for every label made with
 * AddLinkLabel: a move over a label lights that label alone, a press shifts it by one pixel, and a
 * release stores its Number in Timer1Tag and starts the one-shot Timer1, whose handler the
 * subclass supplies. Moves over widgets given to AttachBackground put every label back to rest,
 * and the filter that PreviewKeys installs lets Esc close the window from any child. The
 * small-font helpers are here too: FitSmallFont narrows and then shrinks a font until each text
 * fits its width.
 */
#include "tools/LinkLabel.h"

#include "platform/GameHost.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <qdrawutil.h>

#include <algorithm>
#include <cstdint>
#include <numeric>

// Mouse tracking lets mouseMoveEvent run with no button held, so the label can light up as the
// pointer passes over it.
TLinkLabel::TLinkLabel(int number, QWidget* parent) : QLabel(parent), Number(number) {
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setAutoFillBackground(false);
}

// At rest the label takes its parent's window-text colour, so it needs a parent widget by the time
// it is first made plain.
void TLinkLabel::SetLit(bool lit) {
    IsLit = lit;
    QPalette p = palette();
    p.setColor(QPalette::WindowText,
               lit ? LinkColor() : parentWidget()->palette().color(QPalette::WindowText));
    setPalette(p);
}

void TLinkLabel::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    emit MouseMove(this);
}

void TLinkLabel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    emit MouseDown(this);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // The label keeps the pointer from press to release, so a release away from
    // it still belongs to it; only the last button up counts.
    if (event->buttons() == Qt::NoButton) emit MouseUp(this);
}

TBevelPanel::TBevelPanel(QWidget* parent) : QFrame(parent) {}

// The outer one-pixel shade is drawn sunken and the inner one raised, one pixel in, so the two
// rings together form a double bevel.
void TBevelPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect outer = rect();
    qDrawShadePanel(&painter, outer, palette(), true, 1);
    qDrawShadePanel(&painter, outer.adjusted(1, 1, -1, -1), palette(), false, 1);
}

TLinkForm::TLinkForm(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Single shot, so one release runs the action once; the subclass's Timer1Timer then reads
    // Timer1Tag to pick that action.
    Timer1->setSingleShot(true);
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

// SetLit(false) gives the label its resting colour at once, and the entry in Labels is what lets
// BackgroundMouseMove reach it later.
TLinkLabel* TLinkForm::AddLinkLabel(int number, QWidget* parent, const QFont& font) {
    auto* label = new TLinkLabel(number, parent);
    QFont f = font;
    f.setUnderline(true);
    label->setFont(f);
    label->SetLit(false);
    connect(label, &TLinkLabel::MouseMove, this, &TLinkForm::LabelMouseMove);
    connect(label, &TLinkLabel::MouseDown, this, &TLinkForm::LabelMouseDown);
    connect(label, &TLinkLabel::MouseUp, this, &TLinkForm::LabelMouseUp);
    Labels.append(label);
    return label;
}

void TLinkForm::AttachBackground(QWidget* widget) {
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    Backgrounds.append(widget);
}

// Only children that exist at the moment of the call get the filter; controls added afterwards
// would not let Esc through this way.
void TLinkForm::PreviewKeys() {
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void TLinkForm::BackgroundMouseMove() {
    for (TLinkLabel* label : Labels) label->SetLit(false);
}

// Every label is put to rest first and then this one is lit, so a quick move from one link to the
// next never leaves two lit.
void TLinkForm::LabelMouseMove(TLinkLabel* label) {
    BackgroundMouseMove();
    label->SetLit(true);
}

// Pressed stops a second press from shifting the label again before a release has moved it back.
void TLinkForm::LabelMouseDown(TLinkLabel* label) {
    if (Pressed) return;
    Pressed = true;
    label->move(label->pos() + QPoint(1, 1));
}

// The label returns to its place before the timer starts, so its action begins about 10 ms later,
// after the label has been drawn back. Starting the timer again while it is still running restarts
// the delay.
void TLinkForm::LabelMouseUp(TLinkLabel* label) {
    if (!Pressed) return;
    Pressed = false;
    label->move(label->pos() - QPoint(1, 1));
    Timer1Tag = label->Number;
    Timer1->start();
}

void TLinkForm::FormKeyPress(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
    }
}

void TLinkForm::FormClose() {
    if (GameHost()) GameHost()->SecondaryWindowClosed();
}

// accept and reject both end here, so the host is told about the close only while the window is
// still shown, once for each showing.
void TLinkForm::done(int result) {
    if (isVisible()) FormClose();
    QDialog::done(result);
}

// Esc is swallowed in any watched child, so no control handles it; a mouse move is only noted and
// still goes on to its widget.
bool TLinkForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            FormKeyPress(key);
            return true;
        }
    } else if (event->type() == QEvent::MouseMove) {
        if (Backgrounds.contains(static_cast<QWidget*>(watched))) BackgroundMouseMove();
    }
    return QDialog::eventFilter(watched, event);
}

// The frame geometry, title bar included, is centred on the primary screen's free area each time
// the window is shown.
void TLinkForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TLinkForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        FormKeyPress(event);
    else
        QDialog::keyPressEvent(event);
}

void NameObjects(std::initializer_list<std::pair<QObject*, const char*>> names) {
    for (const auto& [object, name] : names) object->setObjectName(QLatin1String(name));
}

QFont SmallFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(SmallFontPixels);
    return font;
}

// Returns the font unchanged when its pixel size is below 8, for example when it was set in points
// and pixelSize gives -1.
QFont FitSmallFont(const QList<QPair<QString, int>>& texts, QFont font) {
    // Shaping a text at a new size is the cost, and the widths do not always
    // grow with the stretch (another face may serve a narrower one), so every
    // font is tried in turn but with as few texts as can tell: the tightest
    // (most characters for the width) first, then whichever refused the font
    // before, which mostly refuses the next one too.
    QList<qsizetype> order(texts.size());
    // order holds indices into texts, so a reorder only moves indices and the caller's list stays
    // as it was.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const auto& [textA, widthA] = texts[a];
        const auto& [textB, widthB] = texts[b];
        // Texts with a width of zero or less come first, since no text with any width can fit
        // them.
        if (widthA <= 0 || widthB <= 0) return widthA <= 0 && widthB > 0;
        // Compares characters per pixel without division. For example, 20 characters in 100 px
        // against 30 in 200 px gives 20*200 = 4000 > 30*100 = 3000, so the first text is tried
        // first.
        return int64_t(textA.size()) * widthB > int64_t(textB.size()) * widthA;
    });
    auto fits = [&](const QFont& tried) {
        const QFontMetrics metrics(tried);
        for (auto at = order.begin(); at != order.end(); ++at) {
            const auto& [text, width] = texts[*at];
            if (metrics.horizontalAdvance(text) > width) {
                // Moves the refusing text to the front and keeps the order of the rest, so the
                // next font is tried first on the text that refused this one.
                std::rotate(order.begin(), at, at + 1);
                return false;
            }
        }
        return true;
    };
    // Every narrowing from 100 % down to 85 % is tried before the size drops by a pixel. When
    // nothing fits, the loop ends with the font at 8 px and 85 %.
    for (int pixels = font.pixelSize(); pixels >= 8; --pixels) {
        font.setPixelSize(pixels);
        for (int stretch = 100; stretch >= 85; --stretch) {
            font.setStretch(stretch);
            if (fits(font)) return font;
        }
    }
    return font;
}

// Pure blue in Qt's RGB order.
QColor LinkColor() { return QColor(0, 0, 255); }
