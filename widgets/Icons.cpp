#include "widgets/Icons.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>
#include <QtMath>

#include <iterator>

namespace {

const QColor Outline(40, 40, 40);

void StartPicture(QPainter& p) {
    QPolygonF tri({QPointF(5, 3), QPointF(15, 9), QPointF(5, 15)});
    p.setPen(QPen(QColor(20, 100, 20), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(60, 180, 60));
    p.drawPolygon(tri);
}

void PausePicture(QPainter& p) {
    p.setPen(QPen(QColor(20, 40, 110), 1.0));
    p.setBrush(QColor(70, 110, 210));
    p.drawRoundedRect(QRectF(4.5, 3.5, 3.5, 11), 1, 1);
    p.drawRoundedRect(QRectF(10, 3.5, 3.5, 11), 1, 1);
}

void ChampionsPicture(QPainter& p) {
    const QColor gold(230, 180, 30), dark(140, 100, 10);
    p.setPen(QPen(dark, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(1.5, 3.5, 5, 5), 90 * 16, 180 * 16);  // handles
    p.drawArc(QRectF(11.5, 3.5, 5, 5), 270 * 16, 180 * 16);
    QPainterPath cup;
    cup.moveTo(4, 2.5);
    cup.lineTo(14, 2.5);
    cup.cubicTo(14, 9, 11, 11, 9, 11);
    cup.cubicTo(7, 11, 4, 9, 4, 2.5);
    p.setBrush(gold);
    p.drawPath(cup);
    p.drawRect(QRectF(8, 11, 2, 3));
    p.drawRoundedRect(QRectF(5, 14, 8, 2.5), 0.8, 0.8);
}

void OptionsPicture(QPainter& p) {
    // A cog: a toothed ring round a hole.
    QPainterPath cog;
    const QPointF c(9, 9);
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal r = (i % 2 == 0) ? 7.8 : 5.6;
        const qreal a0 = (i - 0.5) * M_PI / teeth, a1 = (i + 0.5) * M_PI / teeth;
        QPointF p0 = c + QPointF(r * qCos(a0), r * qSin(a0));
        QPointF p1 = c + QPointF(r * qCos(a1), r * qSin(a1));
        if (i == 0)
            cog.moveTo(p0);
        else
            cog.lineTo(p0);
        cog.lineTo(p1);
    }
    cog.closeSubpath();
    cog.addEllipse(c, 2.4, 2.4);
    cog.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(QColor(60, 60, 70), 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(150, 155, 170));
    p.drawPath(cog);
}

void LetterInDisc(QPainter& p, const QColor& fill, const QString& letter) {
    p.setPen(QPen(fill.darker(160), 1.0));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 15, 15));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(1.5, 1.5, 15, 15), Qt::AlignCenter, letter);
}

void ExitPicture(QPainter& p) {
    // An open door with an arrow leaving through it.
    p.setPen(QPen(QColor(90, 55, 20), 1.0));
    p.setBrush(QColor(190, 130, 70));
    p.drawRect(QRectF(2.5, 1.5, 8, 15));
    p.setBrush(QColor(120, 75, 30));
    QPolygonF leaf({QPointF(2.5, 1.5), QPointF(7, 3.5), QPointF(7, 16.5), QPointF(2.5, 16.5)});
    p.drawPolygon(leaf);
    p.setPen(QPen(QColor(200, 30, 30), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(9, 9), QPointF(16, 9));
    p.drawPolyline(QPolygonF({QPointF(13, 6), QPointF(16, 9), QPointF(13, 12)}));
}

void AddPicturePicture(QPainter& p) {
    p.setPen(QPen(Outline, 1.0));
    p.setBrush(QColor(170, 210, 250));
    p.drawRect(QRectF(1.5, 2.5, 12, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 150, 60));
    p.drawPolygon(
        QPolygonF({QPointF(2, 12), QPointF(6, 7), QPointF(9, 10), QPointF(11, 8), QPointF(13, 12)}));
    p.setBrush(QColor(250, 210, 40));
    p.drawEllipse(QPointF(10.5, 5.5), 1.3, 1.3);
    p.setBrush(QColor(30, 150, 30));
    p.drawEllipse(QRectF(9.5, 9.5, 8, 8));
    p.setPen(QPen(Qt::white, 1.6));
    p.drawLine(QPointF(13.5, 11.3), QPointF(13.5, 15.7));
    p.drawLine(QPointF(11.3, 13.5), QPointF(15.7, 13.5));
}

void DeletePicture(QPainter& p) {
    p.setPen(QPen(QColor(200, 30, 30), 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(14, 14));
    p.drawLine(QPointF(14, 4), QPointF(4, 14));
}

void SendPicture(QPainter& p) {
    p.setPen(QPen(QColor(120, 90, 30), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(250, 235, 190));
    p.drawRect(QRectF(1.5, 4.5, 15, 10));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(1.5, 4.5), QPointF(9, 10.5), QPointF(16.5, 4.5)}));
}

void StopPicture(QPainter& p) {
    p.setPen(QPen(QColor(130, 20, 20), 1.0));
    p.setBrush(QColor(210, 50, 50));
    p.drawRoundedRect(QRectF(4, 4, 10, 10), 1.2, 1.2);
}

void InternetPicture(QPainter& p) {
    p.setPen(QPen(QColor(20, 70, 130), 1.0));
    p.setBrush(QColor(110, 170, 230));
    p.drawEllipse(QRectF(1.5, 1.5, 15, 15));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5.5, 1.5, 7, 15));
    p.drawLine(QPointF(9, 1.5), QPointF(9, 16.5));
    p.drawLine(QPointF(1.5, 9), QPointF(16.5, 9));
    p.drawLine(QPointF(3, 5.3), QPointF(15, 5.3));
    p.drawLine(QPointF(3, 12.7), QPointF(15, 12.7));
}

}  // namespace

void DrawImage(QPainter& painter, int index) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    switch (index) {
    case StartImage: StartPicture(painter); break;
    case PauseImage: PausePicture(painter); break;
    case ChampionsImage: ChampionsPicture(painter); break;
    case OptionsImage: OptionsPicture(painter); break;
    case HelpImage: LetterInDisc(painter, QColor(40, 110, 210), QStringLiteral("?")); break;
    case AboutImage: LetterInDisc(painter, QColor(30, 150, 140), QStringLiteral("i")); break;
    case ExitImage: ExitPicture(painter); break;
    case AddPictureImage: AddPicturePicture(painter); break;
    case DeleteImage: DeletePicture(painter); break;
    case SendImage: SendPicture(painter); break;
    case StopImage: StopPicture(painter); break;
    case InternetImage: InternetPicture(painter); break;
    default: break;
    }
    painter.restore();
}

QPixmap ImagePixmap(int index, qreal devicePixelRatio) {
    if (devicePixelRatio <= 0) devicePixelRatio = 1.0;
    const int side = qCeil(ImageSize * devicePixelRatio);
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    DrawImage(painter, index);
    return pixmap;
}

namespace {

// Draws the picture when a size is first asked for, at exactly that size, so an
// icon costs one drawing for the screen it is shown on instead of one for every
// ratio a screen might have. Other modes than Normal are made from it by the
// style, as for an icon of pixmaps.
class TImageIconEngine : public QIconEngine {
public:
    explicit TImageIconEngine(int index) : Index(index) {}

    QIconEngine* clone() const override { return new TImageIconEngine(*this); }

    // Never larger than the picture's own 18 x 18, as with an icon of pixmaps;
    // smaller when asked.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        QSize natural(ImageSize, ImageSize);
        if (natural.width() > size.width() || natural.height() > size.height())
            natural.scale(size, Qt::KeepAspectRatio);
        return natural;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const QSize shown = actualSize(size, mode, state);
        return Drawn(shown, mode, state, qreal(shown.width()) / ImageSize);
    }

    // QIcon::pixmap with a pixel ratio asks through here, with the size in
    // device pixels.
    void virtual_hook(int id, void* data) override {
        if (id != QIconEngine::ScaledPixmapHook) return QIconEngine::virtual_hook(id, data);
        auto& asked = *static_cast<QIconEngine::ScaledPixmapArgument*>(data);
        if (asked.scale <= 0) return;
        asked.pixmap =
            AtRatio((QSizeF(asked.size) / asked.scale).toSize(), asked.scale, asked.mode, asked.state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = AtRatio(rect.size(), ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), picture);
    }

private:
    int Index;
    QHash<QString, QPixmap> Made;

    // The picture for a logical size at a pixel ratio, drawn as ImagePixmap
    // draws at that ratio.
    QPixmap AtRatio(const QSize& asked, qreal ratio, QIcon::Mode mode, QIcon::State state) {
        const QSize logical = actualSize(asked, mode, state);
        const QSize device = logical == QSize(ImageSize, ImageSize)
                                 ? QSize(qCeil(ImageSize * ratio), qCeil(ImageSize * ratio))
                                 : logical * ratio;
        return Drawn(device, mode, state, ratio * logical.width() / ImageSize);
    }

    QPixmap Drawn(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) {
        if (size.isEmpty() || scale <= 0) return {};
        const QString key = QStringLiteral("%1x%2@%3/%4/%5")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(scale)
                                .arg(int(mode))
                                .arg(int(state));
        if (const auto it = Made.constFind(key); it != Made.constEnd()) return *it;
        QPixmap made(size);
        made.fill(Qt::transparent);
        {
            QPainter painter(&made);
            painter.scale(scale, scale);
            DrawImage(painter, Index);
        }
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, made, &option);
            if (!generated.isNull()) made = generated;
        }
        Made.insert(key, made);
        return made;
    }
};

}  // namespace

QIcon ImageIcon(int index) { return QIcon(new TImageIconEngine(index)); }

void DrawBrickCell(QPainter& painter, const QRectF& cell, const QColor& face) {
    painter.fillRect(cell, face);
    const qreal edge = cell.width() / 6;
    painter.fillRect(QRectF(cell.left(), cell.top(), cell.width(), edge), face.lighter(150));
    painter.fillRect(QRectF(cell.left(), cell.top(), edge, cell.height()), face.lighter(150));
    painter.fillRect(QRectF(cell.left(), cell.bottom() - edge, cell.width(), edge), face.darker(170));
    painter.fillRect(QRectF(cell.right() - edge, cell.top(), edge, cell.height()), face.darker(170));
}

void DrawProgramPicture(QPainter& painter, int side) {
    // A well seven cells wide and deep: walls half a cell thick on three sides,
    // half a cell of air above it.
    constexpr int Cells = 7;
    const int cell = side / 8;
    const int wall = (side - Cells * cell) / 2;
    const int well = Cells * cell;
    const int top = side - well - wall;
    const QColor wallColor(44, 52, 72);
    const QColor back(0xFF, 0xFF, 0xB0);  // the well's default background, 0x00B0FFFF

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, top, wall, well + wall), wallColor);
    painter.fillRect(QRect(wall + well, top, side - wall - well, well + wall), wallColor);
    painter.fillRect(QRect(wall, top + well, well, wall), wallColor);
    painter.fillRect(QRect(wall, top, well, well), back);

    struct TBrick {
        QColor Face;
        QPoint Cells[4];
    };
    // Settled bricks leave a slot three deep in column 4; a long brick falls towards it.
    const TBrick bricks[] = {
        {QColor(250, 190, 30), {{0, 5}, {1, 5}, {0, 6}, {1, 6}}},
        {QColor(40, 100, 230), {{2, 6}, {3, 6}, {3, 5}, {3, 4}}},
        {QColor(220, 40, 40), {{5, 6}, {6, 6}, {6, 5}, {6, 4}}},
        {QColor(150, 60, 190), {{0, 4}, {0, 3}, {1, 4}, {0, 2}}},
        {QColor(40, 170, 70), {{5, 5}, {5, 4}, {5, 3}, {6, 3}}},
        {QColor(0, 180, 200), {{4, 0}, {4, 1}, {4, 2}, {4, 3}}},
    };
    for (const TBrick& brick : bricks)
        for (QPoint c : brick.Cells)
            DrawBrickCell(painter, QRectF(wall + c.x() * cell, top + c.y() * cell, cell, cell), brick.Face);
    painter.restore();
}

namespace {

const int ProgramIconSides[] = {16, 24, 32, 48, 64, 128, 256};

QPixmap ProgramPixmap(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    DrawProgramPicture(painter, side);
    return pixmap;
}

// The icon answers as an icon of the pixmaps at ProgramIconSides would, but
// draws the one pixmap a request takes when it comes: the window system keeps
// its own copy of the window's icon, so the pixmaps (a third of a megabyte)
// need not stay for the run.
class TProgramIconEngine : public QIconEngine {
public:
    QIconEngine* clone() const override { return new TProgramIconEngine; }
    bool isNull() override { return false; }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int side : ProgramIconSides) sizes.append(QSize(side, side));
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        QSize actual(Best(size), Best(size));
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    // Drawn for each request and not kept: an icon of pixmaps would keep its
    // answers in the pixmap cache for the run.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (mode != QIcon::Normal)
            return Single(size).pixmap(size, 1.0, mode, state);  // as the style makes it
        const QPixmap drawn = ProgramPixmap(Best(size));
        const QSize actual = actualSize(size, mode, state);
        return drawn.size() == actual ? drawn
                                      : drawn.scaled(actual, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio =
            painter->device() ? painter->device()->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

private:
    // The side an icon of all the pixmaps takes for a request: the smallest
    // whose area is at least the request's, or else the largest.
    static int Best(const QSize& size) {
        const qint64 asked = qint64(size.width()) * size.height();
        for (int side : ProgramIconSides)
            if (qint64(side) * side >= asked) return side;
        return ProgramIconSides[std::size(ProgramIconSides) - 1];
    }

    // An icon of the one pixmap that request would take.
    static QIcon Single(const QSize& deviceSize) {
        QIcon icon;
        icon.addPixmap(ProgramPixmap(Best(deviceSize)));
        return icon;
    }
};

}  // namespace

QIcon ProgramIcon() { return QIcon(new TProgramIconEngine); }
