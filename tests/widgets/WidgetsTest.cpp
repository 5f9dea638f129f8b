// The radio group, the up-down control and the program's images.
#include "widgets/Icons.h"
#include "widgets/RadioGroup.h"
#include "widgets/UpDown.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

class WidgetsTest : public QObject {
    Q_OBJECT

private slots:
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

    // An icon shows at every ratio exactly the picture drawn for that ratio, never
    // larger, and greyed by the style when disabled, as an icon of those pictures would.
    void iconsShowThePictureDrawnForTheRatio() {
        QStyleOption option(0);
        option.palette = QGuiApplication::palette();
        for (int i = 0; i < ImageCount; ++i) {
            const QIcon icon = ImageIcon(i);
            for (qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
                const QByteArray where = QByteArray::number(i) + " at " + QByteArray::number(ratio);
                const QPixmap expected = ImagePixmap(i, ratio);
                const QPixmap shown = icon.pixmap(QSize(ImageSize, ImageSize), ratio);
                QVERIFY2(shown.toImage() == expected.toImage(), where);
                QCOMPARE(shown.devicePixelRatio(), ratio);
                // A tool bar asking for more room still gets the picture at its own size.
                QVERIFY2(icon.pixmap(QSize(24, 24), ratio).toImage() == expected.toImage(), where);
                const QPixmap greyed =
                    QApplication::style()->generatedIconPixmap(QIcon::Disabled, expected, &option);
                QVERIFY2(icon.pixmap(QSize(ImageSize, ImageSize), ratio, QIcon::Disabled).toImage() ==
                             greyed.toImage(),
                         where);
                // Painted by the icon itself (as views paint icons) onto a surface of that ratio.
                QImage surface(expected.size(), QImage::Format_ARGB32_Premultiplied);
                surface.setDevicePixelRatio(ratio);
                surface.fill(Qt::transparent);
                {
                    QPainter painter(&surface);
                    icon.paint(&painter, QRect(0, 0, ImageSize, ImageSize));
                }
                QVERIFY2(surface == expected.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                         where);
            }
        }
    }

    // The program's icon draws a pixmap only when asked, and answers as an
    // icon holding the pixmaps of all its sizes does: sizes offered, size
    // taken, pixels and ratio of every pixmap, in every mode, and as painted.
    void programIconAnswersAsAnIconOfAllItsPixmaps() {
        QIcon all;
        for (int side : {16, 24, 32, 48, 64, 128, 256}) {
            QPixmap pixmap(side, side);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            DrawProgramPicture(painter, side);
            painter.end();
            all.addPixmap(pixmap);
        }
        const QIcon icon = ProgramIcon();
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.availableSizes(), all.availableSizes());
        const QSize sizes[] = {{1, 1},   {16, 16},   {17, 17},   {20, 20},   {24, 24},   {40, 40},  {48, 48},
                               {90, 90}, {128, 128}, {200, 200}, {256, 256}, {300, 300}, {20, 100}, {64, 16}};
        for (const QSize& size : sizes) {
            const QByteArray where =
                QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
            QCOMPARE(icon.actualSize(size), all.actualSize(size));
            for (qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0})
                for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                    const QByteArray at =
                        where + " at " + QByteArray::number(ratio) + " mode " + QByteArray::number(int(mode));
                    const QPixmap shown = icon.pixmap(size, ratio, mode),
                                  expected = all.pixmap(size, ratio, mode);
                    QVERIFY2(shown.toImage() == expected.toImage(), at);
                    QCOMPARE(shown.devicePixelRatio(), expected.devicePixelRatio());
                }
            for (qreal ratio : {1.0, 2.0}) {
                QImage painted[2];
                for (int which = 0; which < 2; ++which) {
                    painted[which] = QImage(size * ratio + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
                    painted[which].setDevicePixelRatio(ratio);
                    painted[which].fill(Qt::transparent);
                    QPainter painter(&painted[which]);
                    (which ? all : icon).paint(&painter, QRect(QPoint(2, 2), size));
                }
                QVERIFY2(painted[0] == painted[1], where + " painted at " + QByteArray::number(ratio));
            }
        }
    }
};

QTEST_MAIN(WidgetsTest)
#include "WidgetsTest.moc"
