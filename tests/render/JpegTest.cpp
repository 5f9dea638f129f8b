// JPEG through libjpeg: pictures survive a round trip, the encoder writes
// colour baseline 4:4:4, and bad data become an exception, never exit() or noise.

#include <gtest/gtest.h>

#include <cstdlib>

#include "render/Jpeg.h"

namespace {

QImage Gradient(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), 128));
    return image;
}

// Offset of the first marker 0xFF code in data, or -1.
qsizetype FindMarker(const QByteArray& data, unsigned char code) {
    for (qsizetype i = 0; i + 1 < data.size(); ++i)
        if (static_cast<unsigned char>(data[i]) == 0xFF && static_cast<unsigned char>(data[i + 1]) == code)
            return i;
    return -1;
}

}  // namespace

TEST(Jpeg, RoundTripKeepsSizeAndColours) {
    const QImage original = Gradient(72, 40);
    const QImage decoded = DecodeJpeg(EncodeJpeg(original, 90));
    ASSERT_EQ(decoded.size(), original.size());
    EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
    int worst = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 72; ++x) {
            const QRgb a = original.pixel(x, y), b = decoded.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
            EXPECT_EQ(qAlpha(b), 255);
        }
    EXPECT_LE(worst, 12);
}

TEST(Jpeg, EncoderWritesColourBaselineWithFullChroma) {
    const QByteArray data = EncodeJpeg(Gradient(16, 16));
    const qsizetype sof0 = FindMarker(data, 0xC0);
    ASSERT_GE(sof0, 0) << "no baseline frame header";
    EXPECT_LT(FindMarker(data, 0xC2), 0) << "progressive frame found";
    // SOF0: length(2) precision(1) height(2) width(2) components(1), then per
    // component: id, sampling factors, table.
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(data[sof0 + 2 + i]); };
    ASSERT_EQ(at(7), 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(at(8 + 3 * c + 1), 0x11) << "component " << c;
}

TEST(Jpeg, BadDataThrowsQuietly) {
    const QByteArray good = EncodeJpeg(Gradient(32, 32));
    QByteArray huge = good;
    const qsizetype sof0 = FindMarker(huge, 0xC0);
    huge[sof0 + 5] = char(0xEA);  // height 60000
    huge[sof0 + 6] = char(0x60);
    huge[sof0 + 7] = char(0xEA);  // width 60000
    huge[sof0 + 8] = char(0x60);
    QByteArray corrupt = good;
    for (qsizetype i = corrupt.size() / 2; i < corrupt.size() - 2; i += 7)
        corrupt[i] = char(0xFF);
    const struct {
        const char* name;
        QByteArray data;
        const char* reason;  // part of the message, or empty
    } cases[] = {
        {"empty", QByteArray(), "empty"},
        {"not a JPEG", QByteArray("GIF89a, certainly not a JPEG picture"), "JPEG"},
        {"cut in half", good.left(good.size() / 2), "end"},
        {"only the start marker", good.left(2), ""},
        {"absurd size", huge, "too large"},
        {"corrupt scan", corrupt, ""},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        try {
            DecodeJpeg(c.data);
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const EJpegError& e) {
            EXPECT_NE(std::string(e.what()), "") << c.name;
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
    }
}
