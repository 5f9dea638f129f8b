// The colour text of the options dialog, the radio group, the up-down control
// and the image list.
#include "support/ProgramFixture.h"

#include "widgets/Icons.h"
#include "app/Main.h"
#include "app/Splash.h"
#include "platform/Platform.h"
#include "tools/Options.h"

#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <memory>

class WidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void colorToText_data() {
        QTest::addColumn<uint>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("black") << 0x00000000u << "clBlack";
        QTest::newRow("red") << 0x000000FFu << "clRed";
        QTest::newRow("aqua") << 0x00FFFF00u << "clAqua";
        QTest::newRow("default") << 0x00B0FFFFu << "$00B0FFFF";
        QTest::newRow("blue first") << 0x00030201u << "$00030201";
    }
    void colorToText() {
        QFETCH(uint, color);
        QFETCH(QString, text);
        QCOMPARE(ColorToText(color), text);
        uint32_t back = 0xDEADBEEF;
        QVERIFY(TextToColor(text, back));
        QCOMPARE(back, color);
    }

    void textToColor_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("color");
        QTest::newRow("name, other case") << "CLWHITE" << true << 0x00FFFFFFu;
        QTest::newRow("lower-case digits") << "$00b0ffff" << true << 0x00B0FFFFu;
        QTest::newRow("top byte set") << "$12345678" << false << 0u;
        QTest::newRow("seven digits") << "$0B0FFFF" << false << 0u;
        QTest::newRow("no dollar") << "00B0FFFF" << false << 0u;
        QTest::newRow("bad digit") << "$00B0FFFG" << false << 0u;
        QTest::newRow("unknown name") << "clPink" << false << 0u;
        QTest::newRow("empty") << "" << false << 0u;
    }
    void textToColor() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(uint, color);
        uint32_t value = 0xDEADBEEF;
        QCOMPARE(TextToColor(text, value), ok);
        QCOMPARE(value, ok ? color : 0xDEADBEEFu);
    }

    // Choosing an item runs Click once, by program or by user; choosing it again does not.
    void radioGroupClicksOnChangeOnly() {
        TRadioGroup group(" Game type ", {"Brikka", "Pentikka", "Heapikka"});
        QSignalSpy clicks(&group, &TRadioGroup::Click);
        QCOMPARE(group.ItemIndex(), -1);
        group.SetItemIndex(0);
        group.SetItemIndex(0);
        QCOMPARE(clicks.count(), 1);
        group.Item(2)->click();
        group.Item(2)->click();
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(group.ItemIndex(), 2);
        QVERIFY(group.Item(2)->isChecked());
    }

    // An arrow steps within the range and clicks; the release is its own event.
    void upDownStepsWithinItsRange() {
        TUpDown updown;
        updown.resize(16, 23);
        updown.SetMin(1);
        updown.SetMax(3);
        updown.SetPosition(2);
        QSignalSpy clicks(&updown, &TUpDown::Click);
        QSignalSpy ups(&updown, &TUpDown::MouseUp);
        for (int i = 0; i < 3; ++i) {
            QTest::mousePress(&updown, Qt::LeftButton, {}, updown.UpperArrow().center());
            QTest::mouseRelease(&updown, Qt::LeftButton, {}, updown.UpperArrow().center());
        }
        QCOMPARE(updown.Position(), 3);
        QCOMPARE(clicks.count(), 3);
        QCOMPARE(ups.count(), 3);
        QTest::mousePress(&updown, Qt::LeftButton, {}, updown.LowerArrow().center());
        QCOMPARE(updown.Position(), 2);
        QCOMPARE(ups.count(), 3);  // not yet released
        QTest::mouseRelease(&updown, Qt::LeftButton, {}, updown.LowerArrow().center());
        QCOMPARE(ups.count(), 4);
        updown.SetMax(1);
        QCOMPARE(updown.Position(), 1);
        updown.SetPosition(-5);
        QCOMPARE(updown.Position(), 1);
    }

    // The splash's places: "Loading data..." starts at 64,5 and its line ends
    // above the bar; the picture, the bar and the address have theirs.
    void splashLayout() {
        TSplashForm splash;
        QCOMPARE(splash.size(), QSize(237, 62));
        QCOMPARE(splash.Image1->geometry(), QRect(9, 8, 47, 47));
        QCOMPARE(splash.ProgressBar1->geometry(), QRect(64, 27, 163, 14));
        QCOMPARE(splash.Label2->pos(), QPoint(64, 43));
        QCOMPARE(splash.Label1->text(), QStringLiteral("Loading data..."));
        QCOMPARE(splash.Label1->font().pixelSize(), 17);
        // The serif the package list installs, not whatever the desktop falls back to.
        const QFontInfo serif(splash.Label1->font());
        QCOMPARE(serif.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(serif.styleName(), QStringLiteral("Condensed"));
        const QRect label = splash.Label1->geometry();
        const QFontMetrics metrics(splash.Label1->font());
        const QRect text = QStyle::alignedRect(
            Qt::LeftToRight, splash.Label1->alignment(),
            QSize(metrics.horizontalAdvance(splash.Label1->text()), metrics.height()), label);
        QCOMPARE(text.topLeft(), QPoint(64, 5));
        QVERIFY(label.contains(text));
        QVERIFY(label.bottom() < splash.ProgressBar1->y());
    }

    // Centred means (area - window) div 2 from the area's corner; QRect::center()
    // lands a pixel up and left for even sizes, or for odd screens.
    void centring_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("main window, 1280 x 1024")
            << QRect(0, 0, 1280, 1024) << QSize(204, 244) << QPoint(538, 390);
        QTest::newRow("splash, 1280 x 1024") << QRect(0, 0, 1280, 1024) << QSize(237, 62) << QPoint(521, 481);
        QTest::newRow("splash, odd screen") << QRect(0, 0, 1279, 1023) << QSize(237, 62) << QPoint(521, 480);
        QTest::newRow("area below a panel") << QRect(0, 30, 1280, 994) << QSize(204, 244) << QPoint(538, 405);
        QTest::newRow("second screen") << QRect(1280, 0, 1024, 768) << QSize(205, 245) << QPoint(1689, 261);
    }
    void centring() {
        QFETCH(QRect, area);
        QFETCH(QSize, window);
        QFETCH(QPoint, topLeft);
        QCOMPARE(CentredTopLeft(area, window), topLeft);
    }

    void splashIsCentred() {
        TSplashForm splash;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(splash.pos(), CentredTopLeft(area, QSize(237, 62)));
    }

    // A message moves the splash out of its way and brings it back afterwards;
    // with the splash gone, messages go on.
    void messageMovesTheSplashAside() {
        TStandInDesktop desktop;
        desktop.Install();
        QStringList seen;
        auto splash = std::make_unique<TSplashForm>();
        desktop.OnMessage = [&](const QString&) {
            seen << (splash && splash->isVisible() ? "splash over the box" : "no splash over the box");
        };
        Platform().ShowMessage("while hidden");  // a splash not shown stays hidden
        QVERIFY(!splash->isVisible());
        splash->show();
        Platform().ShowMessage("while shown");
        QVERIFY(splash->isVisible());
        splash.reset();
        Platform().ShowMessage("after");
        desktop.Uninstall();
        QCOMPARE(desktop.Messages, QStringList({"while hidden", "while shown", "after"}));
        QCOMPARE(seen, QStringList(3, "no splash over the box"));
    }

    // Each picture is drawn at the device's resolution and differs from the others.
    void imagesAreCrispAndDistinct() {
        QList<QImage> images;
        for (int i = 0; i < ImageCount; ++i) {
            const QPixmap pixmap = ImagePixmap(i, 2.0);
            QCOMPARE(pixmap.size(), QSize(36, 36));
            QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(18, 18));
            const QImage image = pixmap.toImage();
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
            QVERIFY2(opaque > 40, qPrintable(QString("picture %1 is almost empty").arg(i)));
            for (int j = 0; j < images.size(); ++j)
                QVERIFY2(images[j] != image,
                         qPrintable(QString("pictures %1 and %2 are equal").arg(j).arg(i)));
            images << image;
        }
        QVERIFY(ImagePixmap(ImageCount).toImage().pixel(9, 9) == 0);  // out of range: blank
    }
};

BRIKKAMO_WINDOW_TEST_MAIN(WidgetsTest)
#include "WidgetsTest.moc"
