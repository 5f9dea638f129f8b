// The splash's places, its centring, and messages shown while it is up.
#include "support/ProgramFixture.h"

#include "app/Splash.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <memory>

class SplashTest : public QObject {
    Q_OBJECT

private slots:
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
};

BRIKKAMO_WINDOW_TEST_MAIN(SplashTest)
#include "SplashTest.moc"
