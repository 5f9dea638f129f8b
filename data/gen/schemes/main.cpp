// Draws the ten level pictures of the two shipped bricks schemes and writes
// Scheme01.brk (glossy beads with emblems) and Scheme02.brk (bevelled tiles
// with patterns) into the folder given as the only argument.
//
// Same bytes on every run and machine: shapes are filled by QPainter without
// antialiasing at four times the size (outlines with miter joins, which need no
// trigonometry), shading is plain arithmetic (no sin, no exp), and the result
// is averaged down with plain rounding.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <vector>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "render/BricksScheme.h"
#include "render/Jpeg.h"

namespace {

constexpr int TileSize = 72;  // the largest picture the builder allows
constexpr int Super = 4;
constexpr int N = TileSize * Super;

struct TColor {
    double R = 0, G = 0, B = 0;
};

TColor Hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

TColor Mix(TColor a, TColor b, double t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

TColor Scale(TColor a, double k) { return {a.R * k, a.G * k, a.B * k}; }

const TColor White{1, 1, 1};
const TColor Black{0, 0, 0};

// Hue in degrees, saturation and value in 0..1.
TColor Hsv(double h, double s, double v) {
    h = std::fmod(h, 360.0) / 60.0;
    const int i = static_cast<int>(h);
    const double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
    }
}

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double Smooth(double t) {
    t = Clamp01(t);
    return t * t * (3 - 2 * t);
}

// A deterministic hash for grain: the same value for the same pixel everywhere.
double Grain(int x, int y, uint32_t seed) {
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 65535.0 - 0.5;
}

// A picture drawn at Super x Super samples per pixel. Coordinates of the
// shading functions are in picture pixels (0..72), taken at sample centres.
class TCanvas {
public:
    TCanvas() : Px(static_cast<size_t>(N) * N) {}

    void Shade(const std::function<void(double, double, TColor&)>& f) {
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                f((x + 0.5) / Super, (y + 0.5) / Super, Px[static_cast<size_t>(y) * N + x]);
    }

    // f only where the path (in picture pixels) covers the sample.
    void ShadeInside(const QPainterPath& path, const std::function<void(double, double, TColor&)>& f,
                     double penWidth = 0) {
        const std::vector<uint8_t> mask = Mask(path, penWidth);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                if (mask[static_cast<size_t>(y) * N + x])
                    f((x + 0.5) / Super, (y + 0.5) / Super, Px[static_cast<size_t>(y) * N + x]);
    }

    QImage Picture() const {
        QImage out(TileSize, TileSize, QImage::Format_RGB32);
        for (int y = 0; y < TileSize; ++y)
            for (int x = 0; x < TileSize; ++x) {
                double r = 0, g = 0, b = 0;
                for (int sy = 0; sy < Super; ++sy)
                    for (int sx = 0; sx < Super; ++sx) {
                        const TColor& c = Px[static_cast<size_t>(y * Super + sy) * N + x * Super + sx];
                        r += Clamp01(c.R);
                        g += Clamp01(c.G);
                        b += Clamp01(c.B);
                    }
                constexpr double n = Super * Super;
                out.setPixel(x, y,
                             qRgb(static_cast<int>(std::lround(r / n * 255)),
                                  static_cast<int>(std::lround(g / n * 255)),
                                  static_cast<int>(std::lround(b / n * 255))));
            }
        return out;
    }

private:
    static std::vector<uint8_t> Mask(const QPainterPath& path, double penWidth) {
        QImage m(N, N, QImage::Format_RGB32);
        m.fill(Qt::black);
        {
            QPainter p(&m);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.scale(Super, Super);
            if (penWidth > 0) {
                p.setPen(QPen(Qt::white, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
                p.setBrush(Qt::white);
                p.drawPath(path);
            } else {
                p.fillPath(path, Qt::white);
            }
        }
        std::vector<uint8_t> out(static_cast<size_t>(N) * N);
        for (int y = 0; y < N; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(m.constScanLine(y));
            for (int x = 0; x < N; ++x) out[static_cast<size_t>(y) * N + x] = qRed(line[x]) > 127 ? 1 : 0;
        }
        return out;
    }

    std::vector<TColor> Px;
};

// ---- Scheme01: glossy beads, one hue and one emblem per level ---------------

// Cosine and sine by their series, so the corners do not depend on which
// variant of the C library's sin the machine picks.
void CosSin(double deg, double& c, double& s) {
    const double a = std::fmod(deg + 720.0, 360.0) * M_PI / 180.0 - M_PI;  // -pi..pi, shifted by pi
    double term = 1, cs = 0, sn = 0;
    for (int k = 0; k < 30; ++k) {  // term = a^k / k!
        switch (k % 4) {
        case 0: cs += term; break;
        case 1: sn += term; break;
        case 2: cs -= term; break;
        default: sn -= term; break;
        }
        term = term * a / (k + 1);
    }
    c = -cs;  // undo the shift by pi
    s = -sn;
}

QPolygonF RegularPolygon(int corners, double radius, double startDeg, double innerRadius = 0) {
    QPolygonF poly;
    const int steps = innerRadius > 0 ? corners * 2 : corners;
    for (int i = 0; i < steps; ++i) {
        double c = 0, s = 0;
        CosSin(startDeg + 360.0 * i / steps, c, s);
        const double r = (innerRadius > 0 && i % 2) ? innerRadius : radius;
        poly << QPointF(36 + r * c, 36 + r * s);
    }
    return poly;
}

QPainterPath Emblem(int level) {
    QPainterPath p;
    switch (level) {
    case 1:  // disc
        p.addEllipse(QPointF(36, 36), 14, 14);
        break;
    case 2:  // diamond
        p.addPolygon(QPolygonF({{36, 18}, {53, 36}, {36, 54}, {19, 36}}));
        break;
    case 3:  // five-pointed star
        p.addPolygon(RegularPolygon(5, 18, -90, 7.5));
        break;
    case 4:  // four-leaf clover
        for (auto c : {QPointF(36, 28), QPointF(44, 36), QPointF(36, 44), QPointF(28, 36)})
            p.addEllipse(c, 8, 8);
        p.setFillRule(Qt::WindingFill);
        break;
    case 5:  // triangle
        p.addPolygon(RegularPolygon(3, 18, -90));
        break;
    case 6: {  // heart
        p.moveTo(36, 52);
        p.cubicTo(14, 38, 18, 20, 29, 21);
        p.cubicTo(33, 21, 35, 24, 36, 27);
        p.cubicTo(37, 24, 39, 21, 43, 21);
        p.cubicTo(54, 20, 58, 38, 36, 52);
        p.closeSubpath();
        break;
    }
    case 7:  // ring
        p.addEllipse(QPointF(36, 36), 15, 15);
        p.addEllipse(QPointF(36, 36), 8, 8);
        p.setFillRule(Qt::OddEvenFill);
        break;
    case 8:  // plus
        p.addRect(31, 19, 10, 34);
        p.addRect(19, 31, 34, 10);
        p.setFillRule(Qt::WindingFill);
        break;
    case 9:  // hexagon
        p.addPolygon(RegularPolygon(6, 16, 0));
        break;
    default:  // crown
        p.addPolygon(QPolygonF({{19, 48}, {19, 24}, {27, 34}, {36, 20}, {45, 34}, {53, 24}, {53, 48}}));
        break;
    }
    return p;
}

// Signed distance to a rounded square centred in the picture (negative inside).
double RoundSquareDistance(double x, double y, double half, double radius) {
    const double qx = std::abs(x - 36) - (half - radius), qy = std::abs(y - 36) - (half - radius);
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

QImage BeadTile(int level) {
    static const double hues[] = {0, 28, 50, 118, 165, 195, 222, 268, 305, 338};
    static const double sats[] = {0.85, 0.9, 0.9, 0.75, 0.8, 0.8, 0.8, 0.7, 0.7, 0.55};
    const TColor base = Hsv(hues[level - 1], sats[level - 1], level == 10 ? 0.95 : 0.9);
    const TColor deep = Scale(base, 0.42);
    TCanvas c;
    // Dark gap around the bead, so neighbouring cells read as separate bricks.
    c.Shade([&](double, double y, TColor& px) { px = Scale(base, 0.22 + 0.12 * (1 - y / 72)); });
    // The bead: lighter at the top, darker towards its rim, with reflected light
    // along the bottom edge.
    c.Shade([&](double x, double y, TColor& px) {
        const double d = RoundSquareDistance(x, y, 34.5, 13);
        if (d > 0) return;
        const double depth = Smooth(-d / 11);
        TColor body = Mix(Mix(base, White, 0.28), Scale(base, 0.78), y / 72);
        body = Mix(deep, body, 0.35 + 0.65 * depth);
        const double reflect = Smooth((y - 52) / 18) * (1 - depth) * 0.55;
        px = Mix(body, Mix(base, White, 0.45), reflect);
    });
    // Emblem: a soft shadow, a dark outline, a light face shaded top to bottom.
    const QPainterPath emblem = Emblem(level);
    c.ShadeInside(
        emblem.translated(1.6, 2.2), [&](double, double, TColor& px) { px = Mix(px, deep, 0.55); }, 3.4);
    c.ShadeInside(
        emblem, [&](double, double, TColor& px) { px = Mix(px, deep, 0.85); }, 3.0);
    c.ShadeInside(emblem, [&](double, double y, TColor& px) {
        px = Mix(Mix(base, White, 0.82), Mix(base, White, 0.42), Clamp01((y - 18) / 36));
    });
    // Gloss: a white lens over the upper half, fading downwards, and a glint.
    c.Shade([&](double x, double y, TColor& px) {
        const double ex = (x - 36) / 27, ey = (y - 21) / 14.5;
        const double e = ex * ex + ey * ey;
        if (e < 1) px = Mix(px, White, 0.48 * (1 - Clamp01((y - 7) / 28)) * Smooth((1 - e) * 4));
        const double gx = (x - 17) / 4.2, gy = (y - 13) / 3.2;
        const double g = gx * gx + gy * gy;
        if (g < 1) px = Mix(px, White, 0.8 * Smooth((1 - g) * 2));
    });
    return c.Picture();
}

// ---- Scheme02: bevelled tiles, one pattern and one pair of colours per level --

struct TPattern {
    uint32_t A, B;
    std::function<double(double, double)> Mix;  // 0 = colour A, 1 = colour B
};

double Frac(double v) { return v - std::floor(v); }
double Band(double v, double period, double width) { return Frac(v / period) * period < width ? 1 : 0; }
// A smooth hump 0..1..0 over one period, from a parabola (no sine).
double Hump(double v) {
    const double t = Frac(v);
    return 4 * t * (1 - t);
}

const TPattern Patterns[10] = {
    {0xC8643C, 0xE9B98A, [](double u, double v) { return Band(u + v, 12, 6); }},  // stripes
    {0x3E5A86, 0x9DB7DA,
     [](double u, double v) {  // checks
         return double((static_cast<int>(std::floor(u / 14.5)) + static_cast<int>(std::floor(v / 14.5))) & 1);
     }},
    {0x6F7F2A, 0xE4E8B0,
     [](double u, double v) {  // dots
         const double du = Frac(u / 14.5) - 0.5, dv = Frac(v / 14.5) - 0.5;
         return du * du + dv * dv < 0.09 ? 1.0 : 0.0;
     }},
    {0xB5482F, 0xD9CDBA,
     [](double u, double v) {  // brick wall
         const int row = static_cast<int>(std::floor(v / 14.5));
         const double su = u + (row & 1) * 14.5;
         return (Frac(v / 14.5) * 14.5 < 2.2 || Frac(su / 29) * 29 < 2.2) ? 1.0 : 0.0;
     }},
    {0x1F7F7A, 0x9FE3D8, [](double u, double v) { return Band(v + 5 * Hump(u / 24), 12, 5.5); }},  // waves
    {0x6A3D8F, 0xD2B8EA,
     [](double u, double v) {  // chevrons
         return Band(v + std::abs(Frac(u / 19) * 19 - 9.5), 12, 6);
     }},
    {0xB8860B, 0xF6DE8D,
     [](double u, double v) {  // squares
         return Band(std::max(std::abs(u - 36), std::abs(v - 36)), 8, 4);
     }},
    {0x1D2F5E, 0xBFD6F2,
     [](double u, double v) {  // diamonds
         return std::abs(Frac(u / 14.5) - 0.5) + std::abs(Frac(v / 14.5) - 0.5) < 0.32 ? 1.0 : 0.0;
     }},
    {0x2E6B35, 0xA8D59B,
     [](double u, double v) {  // rings
         const double du = u - 36, dv = v - 36;
         return Band(std::sqrt(du * du + dv * dv), 9, 4.5);
     }},
    {0x2B2B30, 0xE0B040,
     [](double u, double v) {  // plaid
         const double a = Band(u + 3, 16, 5), b = Band(v + 3, 16, 5);
         const double thin = Band(u + 11, 16, 1.2) + Band(v + 11, 16, 1.2);
         return std::min(1.0, 0.45 * a + 0.45 * b + 0.6 * thin);
     }},
};

QImage PatternTile(int level) {
    const TPattern& pattern = Patterns[level - 1];
    const TColor a = Hex(pattern.A), b = Hex(pattern.B);
    constexpr double Bevel = 7;
    TCanvas c;
    c.Shade([&](double x, double y, TColor& px) {
        TColor face = Mix(a, b, pattern.Mix(x, y));
        face = Scale(face, 1 + 0.07 * Grain(static_cast<int>(x * Super), static_cast<int>(y * Super), level));
        // Light from the upper left: a gentle slope across the face.
        face = Scale(face, 1.06 - 0.12 * (x + y) / 144);
        const double left = x, top = y, right = 72 - x, bottom = 72 - y;
        const double m = std::min({left, top, right, bottom});
        if (m >= Bevel) {
            px = face;
            return;
        }
        const TColor edge = Mix(a, b, 0.35);
        const double t = m / Bevel;  // 0 at the outside, 1 where the face begins
        if (m == top)
            px = Mix(Mix(edge, White, 0.55), edge, t * 0.4);
        else if (m == left)
            px = Mix(Mix(edge, White, 0.35), edge, t * 0.4);
        else if (m == right)
            px = Mix(Scale(edge, 0.55), edge, t * 0.3);
        else
            px = Mix(Scale(edge, 0.4), edge, t * 0.3);
        if (m < 1) px = Mix(px, Black, 0.45);  // a thin dark outline between bricks
    });
    return c.Picture();
}

void WriteScheme(const QString& folder, const QString& name, QImage (*tile)(int)) {
    TSchemeJpegs jpegs;
    for (int level = 1; level <= SchemePictureCount; ++level)
        jpegs[static_cast<size_t>(level - 1)] = EncodeJpeg(tile(level), 90);
    SaveBricksScheme(QDir(folder).filePath(name), QStringLiteral("Brikkamo workshop"), jpegs);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_schemes <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    try {
        QDir().mkpath(folder);
        WriteScheme(folder, QStringLiteral("Scheme01.brk"), BeadTile);
        WriteScheme(folder, QStringLiteral("Scheme02.brk"), PatternTile);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen_schemes: %s\n", e.what());
        return 1;
    }
    return 0;
}
