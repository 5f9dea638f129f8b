// The builder's picture rules: small pictures kept byte for byte, larger ones
// cut to their centred square and shrunk to 72 x 72 as baseline colour JPEG;
// the slot a dragged thumbnail lands in.
#include "builder/BuilderTestKit.h"
#include "render/Jpeg.h"
#include "support/ProgramFixture.h"
#include "tools/BFBuilder.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

class TPictureTest : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

    // Start-of-frame markers: C0 baseline, C2 progressive.
    static bool HasMarker(const QByteArray& jpeg, char marker) {
        return jpeg.contains(QByteArray("\xFF", 1) + marker);
    }

private slots:
    void Normalize_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("side");  // 0: kept as loaded
        QTest::newRow("60 x 40 is kept") << 60 << 40 << 0;
        QTest::newRow("72 x 72 is kept") << 72 << 72 << 0;
        QTest::newRow("100 x 50 gives its middle 50 x 50") << 100 << 50 << 50;
        QTest::newRow("300 x 200 gives its middle shrunk to 72") << 300 << 200 << 72;
        QTest::newRow("73 x 10 gives its middle 10 x 10") << 73 << 10 << 10;
        QTest::newRow("a tall 40 x 90 gives its middle 40 x 40") << 40 << 90 << 40;
    }

    void Normalize() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, side);
        const QByteArray source = JpegOf(BandedPicture(width, height));
        TBuilderPicture picture{source, DecodeJpeg(source)};
        NormalizePicture(picture);
        if (side == 0) {
            QCOMPARE(picture.Jpeg, source);
            QCOMPARE(picture.Image.size(), QSize(width, height));
            return;
        }
        const QImage stored = DecodeJpeg(picture.Jpeg);
        QCOMPARE(stored.size(), QSize(side, side));
        QCOMPARE(picture.Image.size(), QSize(side, side));
        // Only the centred square survives: no trace of the outer colour.
        QVERIFY(AllNear(stored, QColor(0, 200, 0)));
        QVERIFY(HasMarker(picture.Jpeg, '\xC0'));
        QVERIFY(!HasMarker(picture.Jpeg, '\xC2'));
    }

    // The cut is encoded again at quality 90, in colour even from a grey picture.
    void CutIsEncodedInColourAtQuality90() {
        const QImage grey = BandedPicture(150, 150).convertToFormat(QImage::Format_Grayscale8);
        const QByteArray source = EncodeJpeg(grey, 50);
        TBuilderPicture picture{source, DecodeJpeg(source)};
        NormalizePicture(picture);
        QCOMPARE(picture.Jpeg, EncodeJpeg(picture.Image, 90));
        const qsizetype frame = picture.Jpeg.indexOf(QByteArray("\xFF\xC0", 2));
        QVERIFY(frame > 0);
        QCOMPARE(int(uint8_t(picture.Jpeg.at(frame + 9))), 3);  // components
    }

    // A picture file that cannot be used names itself in the error.
    void UnusableFilesAreRefusedByName_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a JPEG") << QByteArray("\x89PNG\r\n\x1a\nrest", 12) << QString("not a readable JPEG");
        QTest::newRow("cut short") << JpegOf(BandedPicture(40, 40)).left(200) << QString("not a readable JPEG");
        QTest::newRow("empty") << QByteArray() << QString("not a readable JPEG");
        QTest::newRow("72 x 72 with 70000 bytes of comments")
            << WithComments(JpegOf(BandedPicture(72, 72)), 70000) << QString("at most 65535");
        // Stored as it is, so it must pass the game's own decoding.
        QTest::newRow("40 x 40 with stray bytes") << WithStrayBytes(JpegOf(BandedPicture(40, 40)))
                                                  << QString("not a readable JPEG");
        const QByteArray large = JpegOf(BandedPicture(300, 200));
        QTest::newRow("300 x 200 cut short") << large.left(large.size() / 2) << QString("not a readable JPEG");
        QTest::newRow("20000 x 10000") << WithFrameSize(large, 20000, 10000) << QString("100 megapixels");
    }

    void UnusableFilesAreRefusedByName() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path = Dir.filePath(QStringLiteral("bad picture.jpg"));
        QVERIFY(WriteFile(path, bytes));
        try {
            ReadBuilderPicture(path);
            QFAIL("accepted");
        } catch (const std::runtime_error& e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(text.contains(path) && text.contains(reason), qPrintable(text));
        }
    }

    // A long file that is cut down is fine: only what is stored must fit.
    void LargeFileCutDownIsAccepted() {
        const QString path = Dir.filePath(QStringLiteral("long.jpg"));
        QVERIFY(WriteFile(path, WithComments(JpegOf(BandedPicture(100, 100)), 70000)));
        QCOMPARE(ReadBuilderPicture(path).Image.size(), QSize(72, 72));
    }

    // Players' own photos: large, or with damage the decoder gets past, they
    // are cut down all the same.
    void PhotosAreCutDown_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a 6000 x 4000 camera photo") << JpegOf(BandedPicture(6000, 4000));
        QTest::newRow("300 x 200 with stray bytes") << WithStrayBytes(JpegOf(BandedPicture(300, 200)));
    }

    void PhotosAreCutDown() {
        QFETCH(QByteArray, bytes);
        const QString path = Dir.filePath(QStringLiteral("photo.jpg"));
        QVERIFY(WriteFile(path, bytes));
        const TBuilderPicture picture = ReadBuilderPicture(path);
        QCOMPARE(picture.Image.size(), QSize(72, 72));
        const QImage stored = DecodeJpeg(picture.Jpeg);
        QCOMPARE(stored.size(), QSize(72, 72));
        QVERIFY(AllNear(stored, QColor(0, 200, 0)));
    }

    void MissingFileIsRefusedByName() {
        const QString path = Dir.filePath(QStringLiteral("gone.jpg"));
        try {
            ReadBuilderPicture(path);
            QFAIL("accepted");
        } catch (const std::runtime_error& e) {
            QVERIFY(QString::fromUtf8(e.what()).contains(path));
        }
    }

    void DropSlots_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("slot");
        QTest::newRow("left 8 is slot 1") << 8 << 10 << 1;
        QTest::newRow("left 28, half way, goes to slot 1") << 28 << 10 << 1;
        QTest::newRow("left 29 is slot 2") << 29 << 10 << 2;
        QTest::newRow("left 68, half way, goes to slot 3") << 68 << 10 << 3;
        QTest::newRow("left 108, half way, goes to slot 3") << 108 << 10 << 3;
        QTest::newRow("left 148, half way, goes to slot 5") << 148 << 10 << 5;
        QTest::newRow("left 368 is slot 10") << 368 << 10 << 10;
        QTest::newRow("beyond the last of four is slot 4") << 300 << 4 << 4;
        QTest::newRow("with one picture always slot 1") << 368 << 1 << 1;
    }

    void DropSlots() {
        QFETCH(int, left);
        QFETCH(int, count);
        QFETCH(int, slot);
        QCOMPARE(DropSlot(left, count), slot);
    }
};

BRIKKAMO_WINDOW_TEST_MAIN(TPictureTest)
#include "PictureTest.moc"
