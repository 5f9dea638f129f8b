// The builder's picture rules: small pictures kept byte for byte, larger ones
// cut to their centred square and shrunk to 72 x 72 as baseline colour JPEG;
// the slot a dragged thumbnail lands in; the preview of the picture dialog.
#include "builder/BuilderTestKit.h"
#include "render/Jpeg.h"
#include "support/ProgramFixture.h"
#include "platform/PicturePreview.h"
#include "tools/BFBuilder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QTreeView>
#include <QTimer>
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
        QTest::newRow("not a JPEG") << QByteArray("\x89PNG\r\n\x1a\nrest", 12)
                                    << QString("not a readable JPEG");
        QTest::newRow("cut short") << JpegOf(BandedPicture(40, 40)).left(200)
                                   << QString("not a readable JPEG");
        QTest::newRow("empty") << QByteArray() << QString("not a readable JPEG");
        QTest::newRow("72 x 72 with 70000 bytes of comments")
            << WithComments(JpegOf(BandedPicture(72, 72)), 70000) << QString("at most 65535");
        // Stored as it is, so it must pass the game's own decoding.
        QTest::newRow("40 x 40 with stray bytes")
            << WithStrayBytes(JpegOf(BandedPicture(40, 40))) << QString("not a readable JPEG");
        const QByteArray large = JpegOf(BandedPicture(300, 200));
        QTest::newRow("300 x 200 cut short")
            << large.left(large.size() / 2) << QString("not a readable JPEG");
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

    // The preview beside the picture dialog's list: the picture fitted into
    // its square (a small one at its own size) and its stored size in pixels.
    void PreviewShowsPictureAndSize_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("shown");  // empty: no picture
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<QString>("pictureText");
        QTest::newRow("a wide photo, fitted")
            << "wide.jpg" << JpegOf(BandedPicture(640, 480)) << QSize(160, 120) << "640 x 480"
            << "";
        QTest::newRow("a tall one, fitted")
            << "tall.jpg" << JpegOf(BandedPicture(200, 400)) << QSize(80, 160) << "200 x 400"
            << "";
        QTest::newRow("a small one, as it is")
            << "small.jpg" << JpegOf(BandedPicture(60, 40)) << QSize(60, 40) << "60 x 40"
            << "";
        QTest::newRow("damaged but readable")
            << "stray.jpg" << WithStrayBytes(JpegOf(BandedPicture(300, 200))) << QSize(160, 106)
            << "300 x 200"
            << "";
        QTest::newRow("not a picture") << "text.jpg" << QByteArray("just some text") << QSize() << ""
                                       << "No preview";
        QTest::newRow("beyond 100 megapixels")
            << "huge.jpg" << WithFrameSize(JpegOf(BandedPicture(64, 64)), 20000, 20000) << QSize()
            << "20000 x 20000"
            << "Too large";
    }
    void PreviewShowsPictureAndSize() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, shown);
        QFETCH(QString, sizeText);
        QFETCH(QString, pictureText);
        const QString path = Dir.filePath(name);
        QVERIFY(WriteFile(path, bytes));
        TPicturePreview preview;
        preview.ShowFile(path);
        const QPixmap pixmap = preview.Picture->pixmap();
        QCOMPARE(pixmap.isNull() ? QSize() : pixmap.deviceIndependentSize().toSize(), shown);
        if (!shown.isEmpty()) {
            QVERIFY(AllNear(
                pixmap.toImage().copy(QRect(QPoint(), pixmap.size())
                                          .adjusted(pixmap.width() / 2 - 2, pixmap.height() / 2 - 2,
                                                    -(pixmap.width() / 2 - 2), -(pixmap.height() / 2 - 2))),
                QColor(0, 200, 0)));
        }
        QCOMPARE(preview.SizeLabel->text(), sizeText);
        QCOMPARE(preview.Picture->text(), pictureText);

        // Pointing at a folder, or at nothing, clears it.
        preview.ShowFile(Dir.path());
        QVERIFY(preview.Picture->pixmap().isNull());
        QCOMPARE(preview.SizeLabel->text(), QString());
        preview.ShowFile(QString());
        QCOMPARE(preview.Picture->text(), QString());
    }

    // The desktop's picture dialog, answered by the test as a player would:
    // the preview stands beside the list and follows the file clicked; the
    // file chosen is returned and the next dialog opens in its folder.
    void PictureDialogShowsThePreview() {
        const QString path = Dir.filePath(QStringLiteral("chosen.jpg"));
        QVERIFY(WriteFile(path, JpegOf(BandedPicture(300, 200))));
        TPlatform desktop;
        QString sizeShown, folderShown;
        bool besideTheList = false;
        const auto clickTheFile = [&](QFileDialog* dialog) {
            auto* preview = dialog->findChild<TPicturePreview*>();
            // The list shows as a list or as details, whichever the dialog chose.
            QAbstractItemView* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
            if (dialog->viewMode() == QFileDialog::Detail)
                list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            QVERIFY(preview && list);
            auto* model = qobject_cast<QFileSystemModel*>(list->model());
            QVERIFY(model);
            dialog->setDirectory(Dir.path());  // the player goes to the pictures' folder
            // The folder is read in the background.
            QTRY_VERIFY(model->index(path).isValid() && list->visualRect(model->index(path)).isValid());
            const QRect item = list->visualRect(model->index(path));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
            sizeShown = preview->SizeLabel->text();
            besideTheList =
                preview->mapTo(dialog, QPoint()).x() >= list->mapTo(dialog, QPoint(list->width(), 0)).x();
        };
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            clickTheFile(dialog);
            static_cast<QDialog*>(dialog)->accept();  // as the Open button does
        });
        QCOMPARE(desktop.OpenPictureFile(nullptr, QStringLiteral("JPEG (*.jpg *.jpeg)")), path);
        QCOMPARE(sizeShown, QStringLiteral("300 x 200"));
        QVERIFY(besideTheList);

        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            folderShown = dialog->directory().absolutePath();
            dialog->reject();
        });
        QCOMPARE(desktop.OpenPictureFile(nullptr, QStringLiteral("JPEG (*.jpg *.jpeg)")), QString());
        QCOMPARE(folderShown, QDir(Dir.path()).absolutePath());
    }
};

BRIKKAMO_WINDOW_TEST_MAIN(TPictureTest)
#include "PictureTest.moc"
