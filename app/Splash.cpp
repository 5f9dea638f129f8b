#include "app/Splash.h"

#include "platform/Platform.h"
#include "platform/StartupTrace.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

namespace {

// A small stack of bricks in the game's own colours.
QPixmap SplashPicture(qreal ratio) {
    const int side = 47;
    QPixmap pixmap(qCeil(side * ratio), qCeil(side * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    struct Cell {
        int col, row;
        QColor color;
    } cells[] = {
        {1, 0, QColor(230, 70, 60)},  {0, 1, QColor(230, 70, 60)},  {1, 1, QColor(230, 70, 60)},
        {2, 1, QColor(230, 70, 60)},  {0, 2, QColor(60, 130, 220)}, {1, 2, QColor(250, 190, 40)},
        {2, 2, QColor(250, 190, 40)}, {3, 2, QColor(250, 190, 40)}, {3, 1, QColor(70, 170, 90)},
        {3, 0, QColor(70, 170, 90)},  {0, 3, QColor(60, 130, 220)}, {1, 3, QColor(60, 130, 220)},
        {2, 3, QColor(150, 80, 190)}, {3, 3, QColor(150, 80, 190)},
    };
    const qreal edge = 11.0;
    for (const Cell& c : cells) {
        QRectF r(1 + c.col * edge, 1 + c.row * edge, edge - 1, edge - 1);
        p.setPen(QPen(c.color.darker(150), 1.0));
        p.setBrush(c.color);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
        p.setPen(QPen(c.color.lighter(140), 1.0));
        p.drawLine(r.topLeft() + QPointF(2, 2), r.topRight() + QPointF(-2, 2));
    }
    return pixmap;
}

QFont SplashSerif() {
    // Georgia is rarely installed here, and what stands in for it varies from
    // one desktop to the next; DejaVu Serif Condensed (fonts-dejavu-extra) has
    // its width and its large lower case, so the splash looks the same everywhere.
    QFont serif;
    serif.setFamilies({QStringLiteral("DejaVu Serif")});
    serif.setStretch(QFont::SemiCondensed);
    serif.setStyleHint(QFont::Serif);
    serif.setPixelSize(17);
    return serif;
}

}  // namespace

namespace {
// The splash of start-up while it exists; SplashProgress moves its bar.
TSplashForm* Current = nullptr;
}  // namespace

TSplashForm::TSplashForm(QWidget* parent)
    : QFrame(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashForm"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setFixedSize(237, 62);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(9, 8, 47, 47);
    Image1->setPixmap(SplashPicture(qApp ? qApp->devicePixelRatio() : 1.0));

    const QColor navy(0, 0, 128);
    QPalette navyText = palette();
    navyText.setColor(QPalette::WindowText, navy);

    Label1 = new QLabel(QStringLiteral("Loading data..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(SplashSerif());
    Label1->setPalette(navyText);
    // The text starts at the label's top, as a label draws it, above the bar.
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(64, 5, 170, 21);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(64, 27, 163, 14);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont small = font();
    small.setPixelSize(11);
    Label2->setFont(small);
    Label2->setPalette(navyText);
    Label2->setGeometry(64, 43, 170, 15);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(CentredTopLeft(screen->availableGeometry(), size()));
    SetSplashWindow(this);
    Current = this;
}

TSplashForm::~TSplashForm() {
    SetSplashWindow(nullptr);
    if (Current == this) Current = nullptr;
}

void TSplashForm::SetProgress(int value) {
    // Start-up holds the event loop: a visible progress bar paints itself at
    // once when its value moves, and nothing else on the splash changed.
    ProgressBar1->setValue(value);
}

void TSplashForm::SetSiteAddress(const QString& address) {
    Label2->setText(address);
    // Only the label changed; start-up holds the event loop, so it is painted now.
    if (isVisible()) Label2->repaint();
}

void SplashSiteAddress(const QString& address) {
    if (Current) Current->SetSiteAddress(address);
}

void SplashProgress(int value) {
    if (Current) Current->SetProgress(value);
    TraceStartup("progress", value);
}
