// JPEG through libjpeg: pictures survive a round trip, the encoder writes
// colour baseline 4:4:4, and bad data become an exception, never exit() or noise.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <cstdio>

#include <jpeglib.h>

#include "render/Jpeg.h"

namespace {

QImage Gradient(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), 128));
    return image;
}

// Offset of the first marker 0xFF code in data, or -1.
qsizetype FindMarker(const QByteArray& data, unsigned char code) {
    for (qsizetype i = 0; i + 1 < data.size(); ++i)
        if (static_cast<unsigned char>(data[i]) == 0xFF && static_cast<unsigned char>(data[i + 1]) == code)
            return i;
    return -1;
}

// A JPEG in another colour space than ours writes: grey (one component) or
// CMYK (four, stored inverted as Adobe does). Every sample is value.
QByteArray EncodeOther(J_COLOR_SPACE space, int components, unsigned char value) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = 16;
    c.image_height = 16;
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    if (space == JCS_CMYK) c.write_Adobe_marker = TRUE;
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(16 * components), value);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray out(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return out;
}

// The data with a few stray bytes before the quantisation table: libjpeg
// warns about them and decodes the picture unharmed.
QByteArray WithStrayBytes(const QByteArray& data) {
    QByteArray out = data;
    out.insert(FindMarker(out, 0xDB), QByteArray("junk"));
    return out;
}

}  // namespace

TEST(Jpeg, GreyAndCmykPicturesDecodeToColour) {
    const struct {
        const char* name;
        QByteArray data;
        QRgb expected;
    } cases[] = {
        {"grey", EncodeOther(JCS_GRAYSCALE, 1, 100), qRgb(100, 100, 100)},
        // Inverted CMYK: 255 means no ink, so all 255 is white and K = 64 dark.
        {"cmyk white", EncodeOther(JCS_CMYK, 4, 255), qRgb(255, 255, 255)},
        {"cmyk dark", EncodeOther(JCS_CMYK, 4, 64), qRgb(16, 16, 16)},
    };
    for (const auto& c : cases) {
        const QImage image = DecodeJpeg(c.data);
        ASSERT_EQ(image.size(), QSize(16, 16)) << c.name;
        const QRgb p = image.pixel(8, 8);
        EXPECT_NEAR(qRed(p), qRed(c.expected), 3) << c.name;
        EXPECT_NEAR(qGreen(p), qGreen(c.expected), 3) << c.name;
        EXPECT_NEAR(qBlue(p), qBlue(c.expected), 3) << c.name;
        EXPECT_EQ(qAlpha(p), 255) << c.name;
    }
}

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
    for (int c = 0; c < 3; ++c) EXPECT_EQ(at(8 + 3 * c + 1), 0x11) << "component " << c;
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
    for (qsizetype i = corrupt.size() / 2; i < corrupt.size() - 2; i += 7) corrupt[i] = char(0xFF);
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

// The strict rules (the game's) refuse damage the lenient ones let pass; a
// picture cut short is refused by both.
TEST(Jpeg, DamageToleratedOnlyWhenAsked) {
    const QByteArray good = EncodeJpeg(Gradient(64, 48));
    const QByteArray stray = WithStrayBytes(good);
    TJpegDecodeOptions lenient;
    lenient.TolerateWarnings = true;
    EXPECT_THROW(DecodeJpeg(stray), EJpegError);
    EXPECT_EQ(DecodeJpeg(stray, lenient), DecodeJpeg(good));
    EXPECT_THROW(DecodeJpeg(good.left(good.size() * 3 / 4), lenient), EJpegError);
}

// Reduced decoding takes the smallest of 1/8, 1/4, 1/2 that keeps the shorter
// side long enough, and a larger pixel limit lets big pictures in.
TEST(Jpeg, ScaledDecodingKeepsTheShorterSide) {
    const struct {
        int width, height, minSide;
        QSize decoded;
    } cases[] = {
        {1200, 800, 73, QSize(150, 100)},  // 1/8
        {1200, 400, 73, QSize(300, 100)},  // 1/4
        {146, 300, 73, QSize(73, 150)},    // 1/2, exactly the least side
        {144, 144, 73, QSize(144, 144)},   // half would be too short
        {1200, 800, 0, QSize(1200, 800)},  // not asked for
    };
    for (const auto& c : cases) {
        TJpegDecodeOptions options;
        options.MinScaledSide = c.minSide;
        EXPECT_EQ(DecodeJpeg(EncodeJpeg(Gradient(c.width, c.height)), options).size(), c.decoded)
            << c.width << " x " << c.height;
    }
}

TEST(Jpeg, PixelLimits) {
    // 6000 x 5000 in the frame header: refused before any memory is taken.
    QByteArray big = EncodeJpeg(Gradient(32, 32));
    const qsizetype sof0 = FindMarker(big, 0xC0);
    big[sof0 + 5] = char(0x13), big[sof0 + 6] = char(0x88);  // height 5000
    big[sof0 + 7] = char(0x17), big[sof0 + 8] = char(0x70);  // width 6000
    EXPECT_THROW(DecodeJpeg(big), EJpegTooLarge);
    TJpegDecodeOptions photo;
    photo.MaxPixels = JpegMaxPhotoPixels;
    // Allowed, but decoded whole it would exceed what any decode may take.
    EXPECT_THROW(DecodeJpeg(big, photo), EJpegTooLarge);
    // At 1/8 it is small; the scan data are only 32 x 32, so it is cut short.
    photo.MinScaledSide = 73;
    try {
        DecodeJpeg(big, photo);
        ADD_FAILURE() << "decoded";
    } catch (const EJpegTooLarge& e) {
        ADD_FAILURE() << e.what();
    } catch (const EJpegError&) {
    }
    photo.MaxPixels = 6000LL * 5000 - 1;
    EXPECT_THROW(DecodeJpeg(big, photo), EJpegTooLarge);
}

// The stored size comes from the header alone: also for a picture too large
// to decode or cut short; data that do not start as JPEG are refused quietly.
TEST(Jpeg, PictureSizeFromTheHeader) {
    const QByteArray good = EncodeJpeg(Gradient(300, 200));
    QByteArray huge = good;
    const qsizetype sof0 = FindMarker(huge, 0xC0);
    huge[sof0 + 5] = char(0xEA), huge[sof0 + 6] = char(0x60);  // height 60000
    huge[sof0 + 7] = char(0x13), huge[sof0 + 8] = char(0x88);  // width 5000
    EXPECT_EQ(JpegPictureSize(good), QSize(300, 200));
    EXPECT_EQ(JpegPictureSize(good.left(good.size() / 2)), QSize(300, 200));
    EXPECT_EQ(JpegPictureSize(huge), QSize(5000, 60000));
    testing::internal::CaptureStderr();
    EXPECT_THROW(JpegPictureSize(QByteArray()), EJpegError);
    EXPECT_THROW(JpegPictureSize(QByteArray("GIF89a, not a JPEG picture")), EJpegError);
    EXPECT_THROW(JpegPictureSize(good.left(2)), EJpegError);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
