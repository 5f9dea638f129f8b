// The help window and the about box: the pages and their slices, the link
// labels, the stored texts, and what they tell the main window.

#include "platform/GameHost.h"
#include "platform/MusicLinks.h"
#include "platform/Platform.h"
#include "support/StandInDesktop.h"
#include "cipher/RsaLib.h"
#include "tools/BrikkamoHelp.h"
#include "tools/MyAbout.h"
#include "cipher/MyAboutCodes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Counts what the windows ask of the music.
struct TCountingMusic : TMusicControl {
    int KeepGoings = 0;
    void Switched(bool) override {}
    void ShufflingSwitched() override {}
    void StartFromTop() override {}
    void SchemeChanged(int) override {}
    void KeepGoing() override { ++KeepGoings; }
};

// A main window that only records what the secondary windows ask of it.
struct TRecordingHost : TGameHost {
    QStringList Calls;
    void SuspendForSecondaryWindow() override { Calls << "suspend"; }
    void SecondaryWindowClosed() override { Calls << "closed"; }
    // The getters report a host with no game, no settings and an open main window, so the dialogs
    // run without any game state behind them.
    uint8_t StartLevel() const override { return 1; }
    bool MainWindowClosed() const override { return false; }
    TGraphBrikka* CurrentGame() override { return nullptr; }
    TIniFile* CurrentSettings() override { return nullptr; }
};

// Logical rows of a page (its picture or bitmap) holding anything but the ground.
QList<bool> InkedRows(const QImage& page, QRgb ground) {
    // The ratio turns device rows into logical rows: a page 560 device pixels high at ratio 2
    // gives 280 entries, and device rows 2k and 2k+1 both mark logical row k.
    const qreal ratio = page.devicePixelRatio();
    QList<bool> inked(qRound(page.height() / ratio), false);
    // Each device row is scanned left to right, and the scan stops at the first pixel that differs
    // from the ground, since one such pixel is enough to mark the row.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != ground) {
                // Truncating y / ratio picks the logical row: device row 5 at ratio 2 lands in row
                // 2.
                inked[int(y / ratio)] = true;
                break;
            }
    return inked;
}

// The label's current pixmap becomes an image so it can be compared pixel by pixel with a page
// bitmap; callers still convert it to the page's format first.
QImage PictureOf(const QLabel* label) { return label->pixmap().toImage(); }

// Every size from the given one down to 8 pixels, and at each every stretch
// from 100 down to 85 %, until the texts fit: what the fitting must choose.
QFont FitByWalking(const QList<QPair<QString, int>>& texts, QFont font) {
    // Size is the outer loop and stretch the inner one, so any stretch at a larger size wins over
    // a smaller size: 12 px at 85 % is chosen before 11 px at 100 %.
    for (int pixels = font.pixelSize(); pixels >= 8; --pixels) {
        font.setPixelSize(pixels);
        for (int stretch = 100; stretch >= 85; --stretch) {
            font.setStretch(stretch);
            const QFontMetrics metrics(font);
            bool all = true;
            // Every text must fit its own width; one text that is too long rejects the whole size
            // and stretch pair.
            for (const auto& [text, width] : texts) all = all && metrics.horizontalAdvance(text) <= width;
            if (all) return font;
        }
    }
    // When nothing fits, the font keeps the last values set, 8 pixels at 85 %. A start below 8
    // pixels never enters the loop and comes back unchanged, which the "below 8 pixels" case
    // relies on.
    return font;
}

// Colours are compared by their #rrggbb name, so only red, green and blue count.
QString WindowTextName(const QWidget* w) { return w->palette().color(QPalette::WindowText).name(); }

}  // namespace

class HelpTest : public QObject {
    Q_OBJECT

    TStandInDesktop Recorder;
    // Music is registered for the whole run in initTestCase, so every window built by any test
    // reports its KeepGoing calls here.
    TCountingMusic Music;

private slots:
    // The recorder goes in before any test, so the windows' opened URLs and waits land in its
    // OpenedUrls and Waits lists, which the link test checks.
    void initTestCase() {
        Recorder.Install();
        SetMusicControl(&Music);
    }
    // Undoes initTestCase in reverse order: first the music control, then the recorder.
    void cleanupTestCase() {
        SetMusicControl(nullptr);
        Recorder.Uninstall();
    }
    // Qt Test runs this before every test. The link test also calls it for each case, so each case
    // sees only its own URL, waits and counts.
    void init() {
        Recorder.OpenedUrls.clear();
        Recorder.Waits.clear();
        Music.KeepGoings = 0;
    }

    // Position p of a scroll bar shows rows p .. p + 278 of its page; at the
    // largest position the page's last row stays unseen.
    void theLongPagesShowTheSliceTheirScrollBarSelects() {
        // The bar's maximum is Height - 280, which is 680 for Controls and 238 for Sound. The
        // cases cover the top, a middle and the largest position. At 680 the slice is rows 680 to
        // 958, so row 959 stays unseen.
        THelpForm help;
        struct Case {
            QScrollBar* Bar;
            const QImage& Page;
            QLabel* Picture;
            int Height;
            int Position;
        } cases[] = {
            {help.ControlsScrollBar, help.ControlsPageBitmap, help.ControlsImage, 960, 680},
            {help.ControlsScrollBar, help.ControlsPageBitmap, help.ControlsImage, 960, 0},
            {help.ControlsScrollBar, help.ControlsPageBitmap, help.ControlsImage, 960, 350},
            {help.SoundScrollBar, help.SoundPageBitmap, help.SoundImage, 518, 238},
            {help.SoundScrollBar, help.SoundPageBitmap, help.SoundImage, 518, 10},
        };
        for (const Case& c : cases) {
            const qreal r = c.Page.devicePixelRatio();
            // The page bitmap uses the form's device pixel ratio, so its size is 333 by Height
            // logical pixels scaled by r.
            QCOMPARE(r, help.devicePixelRatioF());  // sharp on a HiDPI screen
            QCOMPARE(c.Page.size(), QSize(333, c.Height) * r);
            QCOMPARE(c.Bar->maximum(), c.Height - 280);
            QCOMPARE(c.Bar->singleStep(), 10);
            QCOMPARE(c.Bar->pageStep(), 10);
            QCOMPARE(c.Bar->focusPolicy(), Qt::NoFocus);
            c.Bar->setValue(c.Position);
            const QImage shown = PictureOf(c.Picture).convertToFormat(c.Page.format());
            // The expected slice is 279 logical rows from Position, scaled to device pixels. Sound
            // at 238 with r = 1 copies rows 238 to 516 of its 518.
            const QImage expected = c.Page.copy(QRect(QPoint(0, c.Position) * r, QSize(333, 279) * r));
            QCOMPARE(shown.size(), expected.size());
            QVERIFY2(shown == expected, qPrintable(QString("position %1").arg(c.Position)));
        }
    }

    // The font is chosen at run time, so check it against every line it draws.
    void everyLineFitsItsPageWithinItsThirteenPixels() {
        THelpForm help;
        // Each line owns 13 rows (see theLinesAreDrawnAtTheirRows), so the chosen font's full
        // height must fit in them.
        const QFontMetrics metrics(help.PageFont);
        QVERIFY2(metrics.height() <= 13, qPrintable(QString::number(metrics.height())));
        // The three text pages are 356 pixels wide. Controls and Sound are 333 wide, the width of
        // their scrolled bitmaps.
        const QList<QPair<QList<THelpLine>, int>> pages = {{DescriptionLines(), 356},
                                                           {OffersLines(), 356},
                                                           {HistoryLines(), 356},
                                                           {ControlsLines(), 333},
                                                           {SoundLines(), 333}};
        for (const auto& [lines, width] : pages)
            for (const THelpLine& line : lines)
                QVERIFY2(line.x + metrics.horizontalAdvance(line.Text) <= width, qPrintable(line.Text));
        // Label1 sits on the Offers page at (4, 256), wholly inside OffersPanel.
        const QRect label = help.Label1->geometry();
        QVERIFY(help.OffersPanel->rect().contains(label));
        QCOMPARE(label.topLeft(), QPoint(4, 256));
    }

    // The fitting measures as few texts as it can; it must land on the font
    // that measuring every text at every size and stretch would stop at.
    void theFittedFontIsTheFirstThatFitsGoingDown() {
        // A bold 10 px start serves the about captions, and a 16 px start makes the search step
        // down through more sizes.
        QFont bold = SmallFont();
        bold.setBold(true);
        bold.setPixelSize(10);
        QFont large = SmallFont();
        large.setPixelSize(16);
        QList<QPair<QString, int>> pages;
        for (const auto& lines : {DescriptionLines(), OffersLines()})
            for (const THelpLine& line : lines) pages.append({line.Text, 356 - line.x - 2});
        const QString sentence = DescriptionLines().first().Text;
        struct Case {
            QString Name;
            QList<QPair<QString, int>> Texts;
            QFont Start;
        };
        // "nothing fits" uses a 10 pixel width, so both searches run to the end. "below 8 pixels"
        // starts at 7, where the walk returns the start unchanged.
        QList<Case> cases = {
            {"help pages", pages, SmallFont()},
            {"about links", {{LinkText(), 179}, {ContactAddress(), 179}, {SiteAddress(), 123}}, SmallFont()},
            {"about captions", {{"Home page and", 120}, {"Letters to the developer:", 137}}, bold},
            {"nothing fits", {{sentence, 10}}, SmallFont()},
            {"below 8 pixels",
             {{sentence, 10}},
             [] {
                 QFont f = SmallFont();
                 f.setPixelSize(7);
                 return f;
             }()},
        };
        // One text at every width from far too narrow to roomy, from two sizes.
        for (int width = 150; width <= 440; width += 7)
            for (const QFont& start : {SmallFont(), large})
                cases.append({QString("sentence in %1 from %2 px").arg(width).arg(start.pixelSize()),
                              {{sentence, width}, {"Score", width / 8}},
                              start});
        for (const Case& c : cases) {
            // FitSmallFont must give exactly the font the brute-force walk gives. QFont equality
            // compares size, stretch and the other properties together.
            const QFont fitted = FitSmallFont(c.Texts, c.Start);
            const QFont walked = FitByWalking(c.Texts, c.Start);
            QVERIFY2(fitted == walked, qPrintable(QString("%1: %2 px %3 %%, walking gives %4 px %5 %%")
                                                      .arg(c.Name)
                                                      .arg(fitted.pixelSize())
                                                      .arg(fitted.stretch())
                                                      .arg(walked.pixelSize())
                                                      .arg(walked.stretch())));
        }
    }

    // Ink only where a line (or its icon) stands: a line drawn at the wrong row,
    // or lost, leaves a row blank that should not be, or the other way round.
    void theLinesAreDrawnAtTheirRows() {
        THelpForm help;
        // The pages are filled with the Button palette colour, so any other pixel counts as ink.
        const QRgb ground = help.palette().color(QPalette::Button).rgb();
        help.ControlsScrollBar->setValue(0);
        struct Page {
            const char* Name;
            QImage Image;
            QList<THelpLine> Lines;
        } pages[] = {
            {"Description", PictureOf(help.DescriptionImage), DescriptionLines()},
            {"History", PictureOf(help.HistoryImage), HistoryLines()},
            {"Offers", PictureOf(help.OffersImage), OffersLines()},
            {"Controls", help.ControlsPageBitmap, ControlsLines()},
            {"Sound", help.SoundPageBitmap, SoundLines()},
        };
        for (const Page& page : pages) {
            // Converting to RGB32 makes pixel() return opaque values that compare directly with
            // ground.rgb().
            const QList<bool> inked = InkedRows(page.Image.convertToFormat(QImage::Format_RGB32), ground);
            QList<bool> expected(inked.size(), false);
            for (const THelpLine& line : page.Lines) {
                bool any = false;
                // A line must leave ink in at least one of the 13 rows starting at its y.
                for (int y = line.y; y < line.y + 13; ++y) any = any || inked[y];
                QVERIFY2(any, qPrintable(QString("%1: nothing at %2").arg(page.Name).arg(line.y)));
                // The line's own 13 rows are allowed to hold ink. A line with an icon also allows
                // rows y - 3 up to y + 14: at y 100 that is 97 to 114.
                for (int y = line.y; y < line.y + 13; ++y) expected[y] = true;
                if (line.Icon >= 0)
                    for (int y = line.y - 3; y < line.y + 15; ++y) expected[y] = true;
            }
            // Any inked row that no line's band covers means something was drawn between lines.
            for (int y = 0; y < inked.size(); ++y)
                if (inked[y] && !expected[y])
                    QFAIL(qPrintable(QString("%1: ink at row %2 between lines").arg(page.Name).arg(y)));
        }
    }

    // The seven icons stand on the page without their teal ground.
    void theControlsIconsAreDrawnWithoutTheirTeal() {
        THelpForm help;
        const QImage page = help.ControlsPageBitmap.convertToFormat(QImage::Format_RGB32);
        const qreal r = page.devicePixelRatio();
        const QRgb ground = help.palette().color(QPalette::Button).rgb();
        int icons = 0;
        for (const THelpLine& line : ControlsLines()) {
            if (line.Icon < 0) continue;
            ++icons;
            int inked = 0;
            // The icon box is rows y - 3 to y + 14 and the first 18 logical columns, scaled by r
            // into device pixels.
            for (int y = int((line.y - 3) * r); y < int((line.y + 15) * r); ++y)
                for (int x = 0; x < int(18 * r); ++x) {
                    // No pixel may keep the icon's teal ground, qRgb(0, 128, 128); it must be
                    // drawn as the page ground instead.
                    QVERIFY(page.pixel(x, y) != qRgb(0, 128, 128));
                    if (page.pixel(x, y) != ground) ++inked;
                }
            // More than 20 non-ground pixels in the box shows the icon was drawn at all.
            QVERIFY2(inked > 20, qPrintable(QString("icon %1").arg(line.Icon)));
        }
        // Exactly seven Controls lines carry an icon.
        QCOMPARE(icons, 7);
    }

    void theContactAndMusicLinesNameWhatTheGameHas() {
        bool contact = false;
        // The contact line is found by its row, 823. If no line sits there, the test fails instead
        // of passing silently.
        for (const THelpLine& line : ControlsLines())
            if (line.y == 823) {
                contact = true;
                QCOMPARE(line.Text, "please send it to developer [" + ContactAddress() + "]");
            }
        QVERIFY(contact);
        // Three music names, listed on Sound row 329 after four spaces, joined by comma and space,
        // ending with a full stop.
        const QStringList names = ShippedMusicNames();
        QCOMPARE(names.size(), 3);
        for (const THelpLine& line : SoundLines())
            if (line.y == 329) QCOMPARE(line.Text, "    " + names.join(", ") + ".");
        // Only when the source tree's data/Music folder exists do the sorted names have to equal
        // its .mid and .rmi files, sorted by name.
        const QDir music(QStringLiteral(BRIKKAMO_SOURCE_DIR "/data/Music"));
        if (music.exists()) {
            QStringList shipped = music.entryList({"*.mid", "*.rmi"}, QDir::Files, QDir::Name);
            QStringList listed = names;
            listed.sort();
            QCOMPARE(listed, shipped);
        }
    }

    // Each slice shown gives the music a chance to move on to its next piece.
    void scrollingLetsTheMusicMoveOn() {
        THelpForm help;
        // Building the form already shows the first slice of both long pages, so the count is 2.
        QCOMPARE(Music.KeepGoings, 2);  // the first slice of each long page
        // Three more moves follow. Controls jumps to 100, Sound takes a single step from 0 to 10,
        // and Controls takes a page step from 100 to 110 (page step 10). That makes 5 in all.
        help.ControlsScrollBar->setValue(100);
        help.SoundScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        help.ControlsScrollBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(Music.KeepGoings, 5);
        QCOMPARE(help.ControlsScrollBar->value(), 110);
        QCOMPARE(help.SoundScrollBar->value(), 10);
    }

    // The wheel over a long page moves its scroll bar, down and back up.
    void theWheelOverALongPageScrollsIt() {
        THelpForm help;
        struct Case {
            QLabel* Picture;
            QScrollBar* Bar;
            const QImage& Page;
        } cases[] = {
            {help.ControlsImage, help.ControlsScrollBar, help.ControlsPageBitmap},
            {help.SoundImage, help.SoundScrollBar, help.SoundPageBitmap},
        };
        for (const Case& c : cases) {
            // Sends a wheel event with the given vertical angle at (100, 100) inside the picture;
            // -120 is one notch towards the end of the page.
            auto turn = [&](int angle) {
                const QPointF inside(100, 100);
                QWheelEvent wheel(inside, c.Picture->mapToGlobal(inside), QPoint(), QPoint(0, angle),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(c.Picture, &wheel);
            };
            turn(-120);
            const int position = c.Bar->value();
            // Only the direction is checked here; whatever position one notch gives, the picture
            // must show that slice.
            QVERIFY(position > 0);
            const qreal r = c.Page.devicePixelRatio();
            const QImage shown = PictureOf(c.Picture).convertToFormat(c.Page.format());
            QVERIFY(shown == c.Page.copy(QRect(QPoint(0, position) * r, QSize(333, 279) * r)));
            turn(120);
            // One notch back up must return the bar to 0.
            QCOMPARE(c.Bar->value(), 0);
        }
    }

    void theWindowKeepsItsPageAndScrollPositions() {
        THelpForm help;
        // The window has a fixed size and five tabs in this order, and it opens on Description.
        QCOMPARE(help.size(), QSize(368, 314));
        QStringList captions;
        for (int i = 0; i < help.HelpFormPgCtrl->count(); ++i) captions << help.HelpFormPgCtrl->tabText(i);
        QCOMPARE(captions, QStringList({"Description", "Controls", "Sound", "History", "Offers"}));
        QCOMPARE(help.HelpFormPgCtrl->currentWidget(), help.DescriptionTabSheet);

        help.show();
        help.HelpFormPgCtrl->setCurrentWidget(help.SoundTabSheet);
        help.SoundScrollBar->setValue(120);
        help.ControlsScrollBar->setValue(680);
        // Escape hides the window without destroying it. When shown again, it keeps the tab and
        // both bar positions.
        QTest::keyClick(&help, Qt::Key_Escape);
        QVERIFY(!help.isVisible());
        help.show();
        QCOMPARE(help.HelpFormPgCtrl->currentWidget(), help.SoundTabSheet);
        QCOMPARE(help.SoundScrollBar->value(), 120);
        QCOMPARE(help.ControlsScrollBar->value(), 680);
        help.close();
    }

    // Under the pointer a label turns blue; onto the background, back to the
    // window-text colour at once.
    void linkLabelsLightUnderThePointerAndGoOutOverTheBackground() {
        THelpForm help;
        help.HelpFormPgCtrl->setCurrentWidget(help.OffersTabSheet);
        TAboutBox about;
        struct Case {
            TLinkForm* Form;
            TLinkLabel* Label;
            QWidget* Background;
        } cases[] = {
            {&help, help.Label1, help.OffersImage},    {&about, about.Label3, about.Panel1},
            {&about, about.Label4, about.Button1},     {&about, about.Label5, about.Label2},
            {&about, about.Label4, about.ProgramIcon}, {&about, about.Label3, about.WebImage},
        };
        for (const Case& c : cases) {
            // Each form is shown and exposed before the mouse moves, since hover needs a real
            // window under the pointer.
            c.Form->show();
            QVERIFY(QTest::qWaitForWindowExposed(c.Form));
            // The label must start in the form's window-text colour, and must return to it when
            // the pointer leaves.
            const QString rest = WindowTextName(c.Form);
            QCOMPARE(WindowTextName(c.Label), rest);
            QWindow* window = c.Form->windowHandle();
            QTest::mouseMove(window, c.Label->mapTo(c.Form, c.Label->rect().center()));
            QVERIFY(c.Label->Lit());
            QCOMPARE(WindowTextName(c.Label), QColor(0, 0, 255).name());
            // Only the hovered label is lit; every other label in Labels stays dark.
            for (TLinkLabel* other : c.Form->Labels)
                if (other != c.Label) QVERIFY(!other->Lit());
            // The pointer moves to (2, 2) inside the background, which may be a panel, a button,
            // another label or an image. The label must go out on each of them.
            QTest::mouseMove(window, c.Background->mapTo(c.Form, QPoint(2, 2)));
            QVERIFY2(!c.Label->Lit(), c.Background->metaObject()->className());
            QCOMPARE(WindowTextName(c.Label), rest);
            c.Form->close();
        }
    }

    // The label goes down and right by a pixel while pressed; the release belongs
    // to it wherever the pointer is, and 10 ms later the shell opens its target.
    void aReleaseAwayFromTheLabelStillOpensItsTarget() {
        THelpForm help;
        help.HelpFormPgCtrl->setCurrentWidget(help.OffersTabSheet);
        TAboutBox about;
        struct Case {
            TLinkForm* Form;
            TLinkLabel* Label;
            int Tag;
            QString Target;
            QList<int> Waits;
        } cases[] = {
            {&help, help.Label1, 0, SiteAddress(), {}},
            {&about, about.Label3, 0, FirstMailLink(), {500}},
            {&about, about.Label4, 1, SecondMailLink(), {500}},
            {&about, about.Label5, 2, SiteAddress(), {}},
        };
        // Tag tells which label started the timer. Only the about box's two mail links expect a
        // 500 ms wait; site links expect none.
        for (const Case& c : cases) {
            init();
            c.Form->show();
            QVERIFY(QTest::qWaitForWindowExposed(c.Form));
            QWindow* window = c.Form->windowHandle();
            const QPoint rest = c.Label->pos();
            const QPoint on = c.Label->mapTo(c.Form, c.Label->rect().center());
            QTest::mouseMove(window, on);
            QTest::mousePress(window, Qt::LeftButton, {}, on);
            QCOMPARE(c.Label->pos(), rest + QPoint(1, 1));
            // The release lands near the form's top-right corner, away from the label, yet still
            // completes the click and puts the label back.
            QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(c.Form->width() - 3, 3));
            QCOMPARE(c.Label->pos(), rest);
            // Nothing opens on release. A single-shot 10 ms Timer1 holds the action, Timer1Tag
            // records the label, and the label stays lit until the tick.
            QVERIFY(Recorder.OpenedUrls.isEmpty());
            QVERIFY(c.Form->Timer1->isActive());
            QVERIFY(c.Form->Timer1->isSingleShot());
            QCOMPARE(c.Form->Timer1->interval(), 10);
            QCOMPARE(c.Form->Timer1Tag, c.Tag);
            QVERIFY(c.Label->Lit());

            // Calling Timer1Timer runs the tick at once. It must stop the timer, open the target
            // once through the recorder, record the expected waits and turn the label off.
            c.Form->Timer1Timer();  // its tick, without waiting for it
            QVERIFY(!c.Form->Timer1->isActive());
            QCOMPARE(Recorder.OpenedUrls, QStringList{c.Target});
            QCOMPARE(Recorder.Waits, c.Waits);
            QVERIFY(!c.Label->Lit());
            c.Form->close();
        }
    }

    // The controls carry the names they have in the form, so they can be found by them.
    void theControlsAreFoundByTheirFormNames() {
        THelpForm help;
        TAboutBox about;
        // Each form's own objectName must match its form name.
        QCOMPARE(help.objectName(), QStringLiteral("HelpForm"));
        QCOMPARE(about.objectName(), QStringLiteral("AboutBox"));
        const struct {
            const QObject* Form;
            const char* Name;
            const QObject* Member;
        } cases[] = {
            {&help, "HelpFormPgCtrl", help.HelpFormPgCtrl},
            {&help, "DescriptionTabSheet", help.DescriptionTabSheet},
            {&help, "TabSheet1", help.TabSheet1},
            {&help, "SoundTabSheet", help.SoundTabSheet},
            {&help, "AboutTabSheet", help.AboutTabSheet},
            {&help, "OffersTabSheet", help.OffersTabSheet},
            {&help, "DescriptionPanel", help.DescriptionPanel},
            {&help, "ControlsPanel", help.ControlsPanel},
            {&help, "SoundPanel", help.SoundPanel},
            {&help, "HistoryPanel", help.HistoryPanel},
            {&help, "OffersPanel", help.OffersPanel},
            {&help, "DescriptionImage", help.DescriptionImage},
            {&help, "ControlsImage", help.ControlsImage},
            {&help, "SoundImage", help.SoundImage},
            {&help, "HistoryImage", help.HistoryImage},
            {&help, "OffersImage", help.OffersImage},
            {&help, "ControlsScrollBar", help.ControlsScrollBar},
            {&help, "SoundScrollBar", help.SoundScrollBar},
            {&help, "Label1", help.Label1},
            {&help, "Timer1", help.Timer1},
            {&about, "Panel1", about.Panel1},
            {&about, "Image1", about.Image1},
            {&about, "Label2", about.Label2},
            {&about, "Bevel1", about.Bevel1},
            {&about, "Label1", about.Label1},
            {&about, "ProgramIcon", about.ProgramIcon},
            {&about, "RealizImage", about.RealizImage},
            {&about, "Label5", about.Label5},
            {&about, "PrgImage", about.PrgImage},
            {&about, "Label4", about.Label4},
            {&about, "WebImage", about.WebImage},
            {&about, "Label3", about.Label3},
            {&about, "Button1", about.Button1},
            {&about, "Timer1", about.Timer1},
        };
        for (const auto& c : cases) {
            // The search must find exactly one object with the name, and it must be the member: a
            // duplicate name or a wrong member fails.
            const QList<QObject*> found = c.Form->findChildren<QObject*>(QLatin1String(c.Name));
            QVERIFY2(found.size() == 1 && found[0] == c.Member, c.Name);
        }
    }

    // Both windows come up in the middle of the screen, not over whichever
    // window happened to be active, and again after being moved and reopened.
    void bothWindowsOpenCentredOnTheScreen() {
        // A small active window in the top-left corner. A dialog placed over the active window
        // would centre near (110, 85), not on the screen.
        QWidget owner;
        owner.setGeometry(10, 10, 200, 150);
        owner.show();
        owner.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        THelpForm help;
        TAboutBox about;
        const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
        for (QDialog* window : {static_cast<QDialog*>(&help), static_cast<QDialog*>(&about)}) {
            // Each window opens twice. Before the second opening it is moved to (0, 0) and hidden,
            // so centring must happen on every show.
            for (int opening = 0; opening < 2; ++opening) {
                window->show();
                QVERIFY(QTest::qWaitForWindowExposed(window));
                const QPoint centre = window->frameGeometry().center();
                // Frame centre and screen centre may differ by 2 pixels in Manhattan distance, to
                // allow for rounding.
                QVERIFY2(
                    (centre - middle).manhattanLength() <= 2,
                    qPrintable(
                        QString("%1 at %2,%3").arg(window->windowTitle()).arg(centre.x()).arg(centre.y())));
                window->move(0, 0);
                window->hide();
            }
        }
    }

    void theAboutBoxShowsItsTextsUncut() {
        TAboutBox about;
        // The about box has a fixed size and title, and its three link labels show the deciphered
        // link, contact and site texts.
        QCOMPARE(about.size(), QSize(193, 233));
        QCOMPARE(about.windowTitle(), QString("About Brikkamo"));
        QCOMPARE(about.Label3->text(), LinkText());
        QCOMPARE(about.Label4->text(), ContactAddress());
        QCOMPARE(about.Label5->text(), SiteAddress());
        // Every link label must end more than 2 pixels before Panel1's right edge, be underlined
        // and show the pointing-hand cursor.
        for (TLinkLabel* label : about.Labels) {
            QVERIFY2(label->geometry().right() < about.Panel1->width() - 2, qPrintable(label->text()));
            QVERIFY(label->font().underline());
            QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        }
        // The wrapped texts must fit their heights: Label2 at width 113 in 40 pixels, Label1 at
        // 177 in 26.
        QVERIFY(about.Label2->heightForWidth(113) <= 40);
        QVERIFY(about.Label1->heightForWidth(177) <= 26);
        QVERIFY(!about.Label1->text().isEmpty());
    }

    // What the generator enciphered comes back, each piece as long as the links
    // are built to be, and no two pieces share a key.
    void theStoredTextsDecipherToWhatWasEnciphered() {
        QCOMPARE(LinkText(), QString("Write to the author!"));
        QCOMPARE(LinkText().size(), 20);
        const QString head = "mailto:author@bk.test?subject=Brikkamo%20v1.04%20";
        // The first link adds 23 for its subject, 6 for "&body=", 6 for the greeting and 28 for
        // its tail; the second adds 17 and 30. The size checks below sum these.
        QCOMPARE(head.size(), 49);
        const QString first =
            head + "note%20to%20the%20maker" + "&body=" + "Hello!" + "%20Here%20is%20my%20note:%0A";
        const QString second =
            head + "player%20feedback" + "&body=" + "Hello!" + "%20I%20would%20like%20to%20say";
        QCOMPARE(FirstMailLink(), first);
        QCOMPARE(SecondMailLink(), second);
        QCOMPARE(FirstMailLink().size(), 49 + 23 + 6 + 6 + 28);
        QCOMPARE(SecondMailLink().size(), 49 + 17 + 6 + 6 + 30);

        // Ten keys, so 45 pairs, and every pair must differ in exponent or modulus.
        const QList<TCipherKey> keys = {LinkTextKey, MailHeadKey,  FirstSubjectKey, SecondSubjectKey,
                                        GreetingKey, FirstTailKey, SecondTailKey,   SiteKey,
                                        ContactKey,  ResultKey};
        for (int i = 0; i < keys.size(); ++i)
            for (int j = i + 1; j < keys.size(); ++j)
                QVERIFY(keys[i].Exponent != keys[j].Exponent || keys[i].Modulus != keys[j].Modulus);

        // The plain texts live only in the generator (and here).
        QDirIterator sources(QStringLiteral(BRIKKAMO_SOURCE_DIR "/tools"), QDir::Files);
        // Only files directly in tools are read, with no subfolders. Each must open, and none may
        // hold any of the four plain fragments as raw bytes.
        while (sources.hasNext()) {
            QFile file(sources.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            for (const char* plain : {"author@bk.test", "Write to the author", "feedback", "Hello!"})
                QVERIFY2(!text.contains(plain), qPrintable(file.fileName() + ": " + plain));
        }
    }

    // However either window closes, it tells the main window once, so that a
    // game held while it was up goes on (the main window's side of it is
    // tested with the main window).
    void closingAWindowAnyWayTellsTheMainWindowOnce() {
        THelpForm help;
        TAboutBox about;
        TRecordingHost host;
        // The recording host takes the main window's place for this test and is removed at its
        // end.
        SetGameHost(&host);
        struct Way {
            const char* Name;
            TLinkForm* Form;
            std::function<void()> Close;
        } ways[] = {
            {"help Esc", &help, [&] { QTest::keyClick(&help, Qt::Key_Escape); }},
            {"help Esc on its tabs", &help,
             [&] { QTest::keyClick(help.HelpFormPgCtrl->tabBar(), Qt::Key_Escape); }},
            {"help close box", &help, [&] { help.close(); }},
            {"about Esc on OK", &about, [&] { QTest::keyClick(about.Button1, Qt::Key_Escape); }},
            {"about OK", &about, [&] { QTest::mouseClick(about.Button1, Qt::LeftButton); }},
            {"about close box", &about, [&] { about.close(); }},
        };
        // For each way, a zero-delay timer fires inside exec's event loop. It notes whether the
        // window is visible, then closes it that way, and exec returns.
        for (const Way& way : ways) {
            host.Calls.clear();
            bool shown = false;
            QTimer::singleShot(0, this, [&] {
                shown = way.Form->isVisible();
                way.Close();
            });
            way.Form->exec();
            QVERIFY2(shown, way.Name);
            QVERIFY2(!way.Form->isVisible(), way.Name);
            // Exactly one "closed" and nothing else: a second notice or a "suspend" fails the way.
            QVERIFY2(host.Calls == QStringList{"closed"}, way.Name);
        }
        SetGameHost(nullptr);
    }
};

// QTEST_MAIN builds the application and runs each private slot, with initTestCase first, init
// before each test and cleanupTestCase last.
QTEST_MAIN(HelpTest)
#include "HelpTest.moc"
