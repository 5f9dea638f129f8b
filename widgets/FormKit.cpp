#include "widgets/FormKit.h"

#include "widgets/Icons.h"

#include <QLabel>
#include <QToolButton>

// A font size in points as the panels use it, in pixels at 96 dots per inch,
// at the font's normal width (a number panel may have been narrowed to fit).
void SetFontPoints(QWidget* widget, int points) {
    QFont font = widget->font();
    font.setStretch(QFont::Unstretched);
    font.setPixelSize((points * 96 + 36) / 72);
    widget->setFont(font);
}

QLabel* Caption(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    SetFontPoints(label, 10);
    return label;
}

QLabel* Panel(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* panel = new QLabel(text, parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(geometry);
    panel->setAlignment(Qt::AlignCenter);
    SetFontPoints(panel, 10);
    return panel;
}

QToolButton* ToolButton(QWidget* parent, int image, const QString& hint, const QRect& geometry) {
    auto* button = new QToolButton(parent);
    button->setIcon(ImageIcon(image));
    button->setIconSize(QSize(ImageSize, ImageSize));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(geometry);
    return button;
}

QWidget* ToolBar(QWidget* parent, const char* name, const QRect& geometry) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setGeometry(geometry);
    return bar;
}
