// The options dialog through the real windows: a program folder of its own, a
// stand-in desktop, the handlers driven by clicks and chosen items, the music
// through its real player on SDL's dummy device.
#include "support/ProgramFixture.h"
#include "platform/FullDisk.h"
#include "platform/ReadOnly.h"

#include "app/Main.h"
#include "audio/MidiPlay.h"
#include "audio/Music.h"
#include "platform/Globals.h"
#include "program/ProgramWindows.h"
#include "champions/BPList.h"
#include "render/GraphBrikkaUnit.h"
#include "tools/BFBuilder.h"
#include "tools/Options.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace {

// Music schemes beside the shipped ones: records padded with spaces (kept) and
// with tabs (dropped), and a scheme none of whose records names a file.
const QByteArray PaddedScheme =
    "  Night Shift.mid  \r\n"
    "\tTower Waltz.mid\r\n"
    "Tower Waltz.mid\t\r\n"
    "\r\n"
    "   \r\n"
    "Cloud Hopper.mid \r\n"
    "Missing.mid\r\n";
const QByteArray EmptyScheme = "\tCloud Hopper.mid\r\nMissing.mid\r\n  \r\n";

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The player's choice of an item: the box changes, then tells its handler.
void Choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// A click on the box's indicator, as the player makes it.
void ClickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(7, box->height() / 2)); }

// Pixels left beside the text of a button: a check box or radio button needs
// its indicator and the spacing, a flat button only its text.
int TextRoom(const QAbstractButton* button) {
    const QStyle* style = button->style();
    int needed = button->fontMetrics().horizontalAdvance(button->text());
    if (qobject_cast<const QCheckBox*>(button))
        needed += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                  style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    else if (qobject_cast<const QRadioButton*>(button))
        needed += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                  style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
    return button->width() - needed;
}

QRgb Rgb(uint32_t color) { return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

// Pixels of the preview inside its frame that are not the background.
int PreviewInk(const TGraphBrikka* game) {
    const QImage& p = game->PreviewBuffer;
    int ink = 0;
    for (int y = 1; y < p.height() - 1; ++y)
        for (int x = 1; x < p.width() - 1; ++x)
            if (p.pixel(x, y) != Rgb(game->BackColor)) ++ink;
    return ink;
}

}  // namespace

class OptionsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TProgramFixture> Fixture;
    TOptionsForm* F = nullptr;
    TGraphBrikka* G = nullptr;

    // A program folder with the extra music schemes; settings lines, when
    // given, replace the defaults of a first start.
    void Start(const QStringList& settings = {}) {
        Fixture = std::make_unique<TProgramFixture>();
        WriteFile(Fixture->PathOf("Music/Padded.txt"), PaddedScheme);
        WriteFile(Fixture->PathOf("Music/Empty.txt"), EmptyScheme);
        if (!settings.isEmpty()) Fixture->WriteSettings(settings);
        QVERIFY(Fixture->CreateWindows());
        F = OptionsForm;
        G = MainForm->Game;
        QCOMPARE(Fixture->Desktop.ErrorMessages(), QStringList());
    }
    void Restart() {
        Fixture->DestroyWindows();
        QVERIFY(Fixture->CreateWindows());
        F = OptionsForm;
        G = MainForm->Game;
    }
    QString Setting(const QString& key) const {
        for (const QString& line : Fixture->SettingsLines())
            if (line.startsWith(key + "=")) return line.mid(key.size() + 1);
        return "(missing)";
    }
    QStringList Errors() const { return Fixture->Desktop.ErrorMessages(); }
    QString Refused() const { return "Unable to write to " + Fixture->SettingsPath(); }
    QRgb WellPixel() const { return G->BoardBuffer.pixel(3, 3); }
    QRgb PreviewPixel() const { return G->PreviewBuffer.pixel(2, 2); }
    void SetBars(int red, int green, int blue) {
        F->RedTB->setValue(red);
        F->GreenTB->setValue(green);
        F->BlueTB->setValue(blue);
    }
    // Opens the dialog the way the Options button does, runs body inside it and
    // closes it with Esc sent to the given control.
    void OpenModally(const std::function<void()>& body, QWidget* escapeTo) {
        bool ran = false;
        QTimer::singleShot(0, F, [&] {
            ran = true;
            body();
            QTest::keyClick(escapeTo, Qt::Key_Escape);
        });
        MainForm->OptionsTBClick();
        QVERIFY(ran);
        QVERIFY(!F->isVisible());
    }

private slots:
    // The champions show thread asks for the sound switch off the user-interface
    // thread: it hears what the box says, enabled and checked, at that moment.
    void theSoundSwitchReadsTheSameOnAnyThread() {
        TOptionsForm form;
        const auto fromThread = [&form] {
            bool on = false;
            std::thread reader([&] { on = form.SoundOn(); });
            reader.join();
            return on;
        };
        QVERIFY(!form.SoundOn() && !fromThread());  // no sound file: disabled
        form.OfferSound(true);
        QVERIFY(form.SoundOn() && fromThread());
        form.MakeWidgets();  // the box starts as it was offered
        QVERIFY(form.SoundCB->isEnabled() && form.SoundCB->isChecked());
        QVERIFY(form.SoundOn() && fromThread());
        struct Case {
            bool enabled, checked;
        } cases[] = {{true, false}, {false, true}, {true, true}};
        for (const Case& c : cases) {
            form.SoundCB->setEnabled(c.enabled);
            form.SoundCB->setChecked(c.checked);
            QCOMPARE(form.SoundOn(), c.enabled && c.checked);
            QCOMPARE(fromThread(), c.enabled && c.checked);
        }
    }

    // Start-up sets the dialog before its controls exist; the controls made
    // afterwards must show what they would have shown had they been there
    // all along, and every answer in between must be the same.
    void startUpSettingsReadTheSameBeforeTheControlsExist() {
        TOptionsForm early, made;
        made.MakeWidgets();
        QList<int> earlyTypes, madeTypes;
        early.GameTypeChosen = [&](uint8_t t) { earlyTypes << t; };
        made.GameTypeChosen = [&](uint8_t t) { madeTypes << t; };
        const std::function<void(TOptionsForm&)> steps[] = {
            [](TOptionsForm& f) { f.OfferBricksSchemes({"a.brk", "b.brk", "c.brk"}); },
            [](TOptionsForm& f) { f.ShowLoadedBricksScheme(2, "Olev"); },
            [](TOptionsForm& f) { f.SetShowNextBrick(true); },
            [](TOptionsForm& f) { f.ShowColor(0x00B0FFFF); },
            [](TOptionsForm& f) { f.ChooseGameType(7); },  // no such type: the last one stays
            [](TOptionsForm& f) { f.ChooseGameType(1); },
            [](TOptionsForm& f) { f.ResetMusicScheme(); },
            [](TOptionsForm& f) { f.AddSchemes({"Scheme01.txt", "Scheme02.txt"}); },
            [](TOptionsForm& f) { f.ShowScheme(99); },
            [](TOptionsForm& f) { f.ShowScheme(f.FindScheme("scheme02.TXT")); },
            [](TOptionsForm& f) { f.OfferMusic(true, false); },
            [](TOptionsForm& f) { f.OfferSound(false); },
            [](TOptionsForm& f) { f.ShowMusicOn(); },
            [](TOptionsForm& f) { f.ShowColor(0x00102030); },
            [](TOptionsForm& f) { f.OfferBricksSchemes({"d.brk"}); },
        };
        const auto answers = [](const TOptionsForm& f) {
            QStringList a{f.BricksSchemes().join('|'), f.BricksSchemeShown()};
            for (int i = -1; i <= f.SchemeCount(); ++i) a << f.SchemeName(i);
            a << QString::number(f.SchemeShown()) << QString::number(f.FindScheme("<no music scheme>"));
            for (bool b : {f.PreviewOn(), f.SoundOn(), f.MusicOn(), f.ShufflingOn()}) a << QString::number(b);
            return a;
        };
        for (const auto& step : steps) {
            step(early);
            step(made);
            QCOMPARE(answers(early), answers(made));
            QCOMPARE(earlyTypes, madeTypes);
        }
        early.MakeWidgets();
        const auto controls = [](const TOptionsForm& f) {
            QStringList c;
            for (const QCheckBox* box : {f.ShowNextBrickCB, f.SoundCB, f.MusicCB, f.ShufflingCB})
                c << QStringLiteral("%1 %2").arg(box->isEnabled()).arg(box->isChecked());
            for (const QComboBox* box : {f.BricksSchemeCB, f.SchemeCB}) {
                c << QString::number(box->currentIndex()) << QString::number(box->isEnabled());
                for (int i = 0; i < box->count(); ++i) c << box->itemText(i);
            }
            c << QString::number(f.GameTypeRG->ItemIndex()) << f.BricksSchemeAuthor->text()
              << f.ColorNumberPanel->text() << f.ColorPanel->palette().color(QPalette::Window).name();
            for (const QSlider* bar : {f.RedTB, f.GreenTB, f.BlueTB}) c << QString::number(bar->value());
            return c;
        };
        QCOMPARE(controls(early), controls(made));
        QCOMPARE(answers(early), answers(made));
        // Handlers run on the controls from now on, as on any dialog.
        early.GreenTB->setValue(255);
        made.GreenTB->setValue(255);
        QCOMPARE(controls(early), controls(made));
    }

    void init() { Start(); }
    void cleanup() {
        Fixture.reset();
        F = nullptr;
        G = nullptr;
    }

    // Caption, fixed client area, the texts of the controls, and room for each text.
    void layout() {
        QCOMPARE(F->windowTitle(), QStringLiteral("Options"));
        QCOMPARE(F->size(), QSize(410, 186));
        QCOMPARE(F->minimumSize(), F->maximumSize());
        QVERIFY(F->isModal());
        QCOMPARE(F->GameTypeRG->title(), QStringLiteral(" Game type "));
        QCOMPARE(F->MusicOptionsGB->title(), QStringLiteral(" Music options "));
        QCOMPARE(F->BricksSchemeGB->title(), QStringLiteral(" Bricks scheme "));
        QCOMPARE(F->BackGroundColorGB->title(), QStringLiteral(" Background color "));
        QCOMPARE(F->SchemeCB->itemText(0), QStringLiteral("<No music scheme>"));
        QVERIFY(!F->SchemeCB->isEditable() && !F->BricksSchemeCB->isEditable());
        for (QSlider* bar : {F->RedTB, F->GreenTB, F->BlueTB}) {
            QCOMPARE(bar->minimum(), 0);
            QCOMPARE(bar->maximum(), 255);
            QCOMPARE(bar->singleStep(), 1);
        }
        const struct {
            QAbstractButton* Button;
            const char* Text;
        } buttons[] = {{F->ShowNextBrickCB, "Show next brick"},
                       {F->ShufflingCB, "Shuffling"},
                       {F->SoundCB, "Sound"},
                       {F->MusicCB, "Music"},
                       {F->GameTypeRG->Item(0), "Brikka"},
                       {F->GameTypeRG->Item(1), "Pentikka"},
                       {F->GameTypeRG->Item(2), "Heapikka"},
                       {F->CreateNewSchemeSB, "Create new scheme"},
                       {F->DefaultSB, "Default"}};
        for (const auto& b : buttons) {
            QCOMPARE(b.Button->text(), QString::fromLatin1(b.Text));
            QVERIFY2(TextRoom(b.Button) >= 0, b.Text);
        }
        // Every control lies inside its parent; the longest colour text fits its panel.
        for (QWidget* w : F->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(F->rect().contains(w->geometry()), qPrintable(w->objectName()));
        for (QGroupBox* group : {F->MusicOptionsGB, F->BricksSchemeGB, F->BackGroundColorGB})
            for (QWidget* w : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                QVERIFY2(group->rect().contains(w->geometry()), qPrintable(w->objectName()));
        F->ColorNumberPanel->setText("$00B0FFFF");
        QVERIFY(F->ColorNumberPanel->sizeHint().width() <= F->ColorNumberPanel->width());
    }

    // The dialog sees Esc before its controls, also when a drop-down list has the focus.
    void escapeCloses_data() {
        QTest::addColumn<QString>("control");
        for (const char* name : {"OptionsForm", "BricksSchemeCB", "SchemeCB", "RedTB", "ShowNextBrickCB"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void escapeCloses() {
        QFETCH(QString, control);
        QWidget* target = control == F->objectName() ? F : F->findChild<QWidget*>(control);
        QVERIFY(target);
        OpenModally([] {}, target);
    }

    // During a game, also a paused one, the game type and the preview wait for
    // the next game; the rest works, and the game goes on as it was.
    void duringAGame_data() {
        QTest::addColumn<bool>("paused");
        QTest::newRow("running") << false;
        QTest::newRow("paused") << true;
    }
    void duringAGame() {
        QFETCH(bool, paused);
        QVERIFY(MusicPlayer());
        MainForm->StartTB->click();
        QVERIFY(GameRunning);
        if (paused) MainForm->PauseTB->click();
        OpenModally(
            [&] {
                QVERIFY(!MainForm->Timer1->isActive());
                QVERIFY(!F->ShowNextBrickCB->isEnabled());
                QVERIFY(!F->GameTypeRG->isEnabled());
                for (QWidget* w : std::initializer_list<QWidget*>{F->BricksSchemeCB, F->RedTB, F->DefaultSB,
                                                                  F->SoundCB, F->MusicCB, F->ShufflingCB,
                                                                  F->SchemeCB, F->CreateNewSchemeSB})
                    QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
                Choose(F->BricksSchemeCB, "Scheme01.brk");
                ClickBox(F->SoundCB);
                SetBars(1, 2, 3);
            },
            F->BricksSchemeCB);
        QCOMPARE(Setting("Bricks scheme"), QStringLiteral("Scheme01.brk"));
        QCOMPARE(Setting("Sound"), QStringLiteral("0"));
        QCOMPARE(Setting("Background color"), QStringLiteral("$00030201"));
        QCOMPARE(WellPixel(), qRgb(1, 2, 3));
        QCOMPARE(MainForm->Timer1->isActive(), !paused);
        QVERIFY(GameRunning);
        QCOMPARE(Errors(), QStringList());

        if (paused) MainForm->PauseTB->click();
        MainForm->StartTB->click();  // stop: between games everything may change
        QVERIFY(!GameRunning);
        OpenModally([&] { QVERIFY(F->ShowNextBrickCB->isEnabled() && F->GameTypeRG->isEnabled()); }, F);
    }

    // A first choice always loads, even of the scheme start-up loaded; choosing
    // the scheme the dialog loaded last does nothing.
    void bricksSchemeLoadsANewChoiceOnly() {
        F->show();
        QCOMPARE(F->LoadedSchemeName, QString());
        QCOMPARE(F->BricksSchemeCB->currentText(), QStringLiteral("Scheme02.brk"));
        const QImage before = G->Pictures[1];
        TProgramFixture::WriteScheme(Fixture->PathOf("Bricks/Scheme02.brk"), "Changed");
        Choose(F->BricksSchemeCB, "Scheme02.brk");
        QCOMPARE(F->BricksSchemeAuthor->text(), QStringLiteral("Author: Changed"));
        QVERIFY(G->Pictures[1] != before);
        QCOMPARE(F->LoadedSchemeName, QStringLiteral("Scheme02.brk"));

        TProgramFixture::WriteScheme(Fixture->PathOf("Bricks/Scheme02.brk"), "Again");
        const QImage changed = G->Pictures[1];
        Choose(F->BricksSchemeCB, "Scheme02.brk");
        QCOMPARE(F->BricksSchemeAuthor->text(), QStringLiteral("Author: Changed"));
        QCOMPARE(G->Pictures[1], changed);

        TProgramFixture::WriteScheme(Fixture->PathOf("Bricks/Scheme01.brk"), "Other");
        Choose(F->BricksSchemeCB, "Scheme01.brk");
        QCOMPARE(F->BricksSchemeAuthor->text(), QStringLiteral("Author: Other"));
        QCOMPARE(F->LoadedSchemeName, QStringLiteral("Scheme01.brk"));
        QCOMPARE(Setting("Bricks scheme"), QStringLiteral("Scheme01.brk"));
        QCOMPARE(Errors(), QStringList());
    }

    // A scheme deleted or damaged after start-up is reported by name; the game
    // keeps its pictures and the list its choice, and a repaired file loads.
    void brokenBricksSchemeKeepsWhatIsInUse_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exists");
        QTest::newRow("deleted") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("not a scheme") << QByteArray("Author\n\x05\x00garbage", 15) << true;
    }
    void brokenBricksSchemeKeepsWhatIsInUse() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exists);
        F->show();
        const QString path = Fixture->PathOf("Bricks/Scheme01.brk");
        QFile::remove(path);
        if (exists) WriteFile(path, bytes);
        const QImage before = G->Pictures[1];
        const QString author = F->BricksSchemeAuthor->text();

        Choose(F->BricksSchemeCB, "Scheme01.brk");
        QCOMPARE(Errors().size(), 1);
        QVERIFY2(Errors()[0].contains(path), qPrintable(Errors()[0]));
        QCOMPARE(G->Pictures[1], before);
        QCOMPARE(F->BricksSchemeAuthor->text(), author);
        QCOMPARE(F->BricksSchemeCB->currentText(), QStringLiteral("Scheme02.brk"));
        QCOMPARE(F->LoadedSchemeName, QString());
        QCOMPARE(Setting("Bricks scheme"), QStringLiteral("Scheme02.brk"));

        TProgramFixture::WriteScheme(path, "Repaired");
        Choose(F->BricksSchemeCB, "Scheme01.brk");
        QCOMPARE(F->BricksSchemeAuthor->text(), QStringLiteral("Author: Repaired"));
        QCOMPARE(Errors().size(), 1);
    }

    // The track bars set the colour and its two panels at once; the well and
    // the preview take it, and the settings file keeps it, when the dialog closes.
    void colourTakesTheWellOnClose() {
        F->show();
        const QRgb old = WellPixel();
        QCOMPARE(old, Rgb(DefaultBackColor));
        SetBars(10, 20, 30);
        QCOMPARE(G->BackColor, 0x001E140Au);
        QCOMPARE(F->ColorNumberPanel->text(), QStringLiteral("$001E140A"));
        QCOMPARE(F->ColorPanel->palette().color(QPalette::Window), QColor(10, 20, 30));
        QCOMPARE(WellPixel(), old);
        QCOMPARE(PreviewPixel(), old);
        QCOMPARE(Setting("Background color"), QStringLiteral("$00B0FFFF"));
        F->close();
        QCOMPARE(WellPixel(), qRgb(10, 20, 30));
        QCOMPARE(PreviewPixel(), qRgb(10, 20, 30));
        QVERIFY(PreviewInk(G) > 0);  // the next brick is drawn again
        QCOMPARE(Setting("Background color"), QStringLiteral("$001E140A"));
    }

    // Back at the opening colour (here by "Default") nothing is written: the
    // settings file refuses writes, and no refusal is reported.
    void colourBackAtItsOpeningValueWritesNothing() {
        F->show();
        SetBars(0, 0, 0);
        F->DefaultSB->click();
        QCOMPARE(G->BackColor, DefaultBackColor);
        QCOMPARE(F->ColorNumberPanel->text(), QStringLiteral("$00B0FFFF"));
        QCOMPARE(F->RedTB->value(), 255);
        QCOMPARE(F->GreenTB->value(), 255);
        QCOMPARE(F->BlueTB->value(), 176);
        TReadOnly guard(Fixture->SettingsPath());
        if (!guard.Refuses()) QSKIP("this system lets the write through");
        F->close();
        QCOMPARE(Errors(), QStringList());
    }

    // Colour names where the value has one, "$" and eight digits otherwise; both
    // read back at the next start.
    void colourAsText_data() {
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::addColumn<QString>("text");
        QTest::newRow("black") << 0 << 0 << 0 << "clBlack";
        QTest::newRow("blue") << 0 << 0 << 255 << "clBlue";
        QTest::newRow("blue first") << 1 << 2 << 3 << "$00030201";
        QTest::newRow("default") << 255 << 255 << 176 << "$00B0FFFF";
    }
    void colourAsText() {
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        QFETCH(QString, text);
        Fixture.reset();
        Start({"Background color=clRed"});
        QCOMPARE(G->BackColor, 0x000000FFu);
        QCOMPARE(F->RedTB->value(), 255);
        QCOMPARE(F->ColorNumberPanel->text(), QStringLiteral("clRed"));
        F->show();
        SetBars(red, green, blue);
        QCOMPARE(F->ColorNumberPanel->text(), text);
        F->close();
        QCOMPARE(Setting("Background color"), text);

        Restart();
        const uint32_t color = uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
        QCOMPARE(G->BackColor, color);
        QCOMPARE(F->ColorNumberPanel->text(), text);
        QCOMPARE(F->ColorPanel->palette().color(QPalette::Window), QColor(red, green, blue));
        QCOMPARE(QList<int>({F->RedTB->value(), F->GreenTB->value(), F->BlueTB->value()}),
                 QList<int>({red, green, blue}));
        QCOMPARE(WellPixel(), qRgb(red, green, blue));
    }

    // The four boxes act on the player's click only: the program setting them
    // writes nothing.
    void checkBoxesActOnThePlayersClickOnly_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::newRow("preview") << "ShowNextBrickCB"
                                 << "Show next brick";
        QTest::newRow("sound") << "SoundCB"
                               << "Sound";
        QTest::newRow("music") << "MusicCB"
                               << "Music";
        QTest::newRow("shuffling") << "ShufflingCB"
                                   << "Shuffling music";
    }
    void checkBoxesActOnThePlayersClickOnly() {
        QFETCH(QString, box);
        QFETCH(QString, key);
        QVERIFY(MusicPlayer());
        F->show();
        auto* cb = F->findChild<QCheckBox*>(box);
        QVERIFY(cb && cb->isEnabled());
        const QString saved = Setting(key);
        const bool was = cb->isChecked();
        cb->setChecked(!was);
        cb->setChecked(was);
        QCOMPARE(Setting(key), saved);

        MusicIndex = 0;
        ClickBox(cb);
        QCOMPARE(cb->isChecked(), !was);
        QCOMPARE(Setting(key), QString::number(int(!was)));
        if (cb == F->ShowNextBrickCB) QCOMPARE(PreviewInk(G) > 0, !was);
        if (cb == F->MusicCB) QCOMPARE(MusicPlayer()->Playing(), !was);
        if (cb == F->ShufflingCB) QCOMPARE(int(MusicIndex), MusicList.size() - 1);
        ClickBox(cb);
        QCOMPARE(Setting(key), QString::number(int(was)));
        if (cb == F->ShowNextBrickCB) QCOMPARE(PreviewInk(G) > 0, was);
        if (cb == F->MusicCB) QCOMPARE(MusicPlayer()->Playing(), was);
        QCOMPARE(Errors(), QStringList());
    }

    // A scheme's records lose their padding spaces but not their tabs; a record
    // naming no file is dropped. Applying it switches music on and starts it
    // from its first record; choosing it again does nothing.
    void musicSchemeWithPaddedRecords() {
        QVERIFY(MusicPlayer());
        F->show();
        ClickBox(F->MusicCB);
        QVERIFY(!F->MusicCB->isChecked() && !MusicPlayer()->Playing());
        Choose(F->SchemeCB, "Padded.txt");
        QCOMPARE(MusicList, QStringList({"Night Shift.mid", "Cloud Hopper.mid"}));
        QCOMPARE(MusicSchemeIndex, F->SchemeCB->findText("Padded.txt"));
        QCOMPARE(int(MusicIndex), 0);
        QVERIFY(F->MusicCB->isChecked());
        QVERIFY(MusicPlayer()->Playing());
        QCOMPARE(Setting("Music"), QStringLiteral("1"));
        QCOMPARE(Setting("Music scheme"), QStringLiteral("Padded.txt"));

        MusicIndex = 1;
        Choose(F->SchemeCB, "Padded.txt");
        QCOMPARE(int(MusicIndex), 1);
        QCOMPARE(Errors(), QStringList());
    }

    // "<No music scheme>" plays every piece of the folder from the first.
    void noMusicScheme() {
        QVERIFY(MusicPlayer());
        F->show();
        Choose(F->SchemeCB, "<No music scheme>");
        QCOMPARE(MusicList.size(), 3);
        QCOMPARE(int(MusicIndex), 0);
        QCOMPARE(MusicSchemeIndex, 0);
        QVERIFY(MusicPlayer()->Playing());
        QCOMPARE(Setting("Music scheme"), QString());
        QCOMPARE(Errors(), QStringList());
    }

    // A scheme naming no existing file: reported, the list goes back to the
    // scheme in force, and nothing else changes.
    void musicSchemeNamingNoFile() {
        QVERIFY(MusicPlayer());
        F->show();
        const QStringList list = MusicList;
        const int inForce = MusicSchemeIndex;
        QCOMPARE(F->SchemeCB->itemText(inForce), QStringLiteral("Scheme01.txt"));
        Choose(F->SchemeCB, "Empty.txt");
        QCOMPARE(Errors(), QStringList("Bad music scheme."));
        QCOMPARE(F->SchemeCB->currentIndex(), inForce);
        QCOMPARE(MusicSchemeIndex, inForce);
        QCOMPARE(MusicList, list);
        QCOMPARE(Setting("Music scheme"), QStringLiteral("Scheme01.txt"));
    }

    // A scheme file gone since start-up: reported; the music and the settings
    // go on, the chosen entry stays and counts as chosen.
    void missingMusicSchemeFile() {
        QVERIFY(MusicPlayer());
        F->show();
        const QStringList list = MusicList;
        QVERIFY(QFile::remove(Fixture->PathOf("Music/Scheme02.txt")));
        Choose(F->SchemeCB, "Scheme02.txt");
        QCOMPARE(Errors(), QStringList("The music scheme not found."));
        QCOMPARE(MusicList, list);
        QCOMPARE(Setting("Music scheme"), QStringLiteral("Scheme01.txt"));
        QCOMPARE(F->SchemeCB->currentText(), QStringLiteral("Scheme02.txt"));
        QCOMPARE(MusicSchemeIndex, F->SchemeCB->currentIndex());
        Choose(F->SchemeCB, "Scheme02.txt");
        QCOMPARE(Errors().size(), 1);
    }

    // A settings file that refuses writes, read-only or on a full disk: each
    // handler reports it and stops, the file stays whole and nothing crashes;
    // the champions still follow the bricks being dealt, and the game resumes
    // when the dialog closes.
    void refusedWritesAreReported_data() {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("read-only file") << false;
        QTest::newRow("full disk") << true;
    }
    void refusedWritesAreReported() {
        QFETCH(bool, fullDisk);
        const QByteArray before = ReadFile(Fixture->SettingsPath());
        MainForm->StartTB->click();
        std::optional<TReadOnly> guard;
        TFullDisk disk(TDiskKind::Seam);  // the file layer's seam; the settings test meets a real one too
        if (fullDisk) {
            disk.Fill();
        } else {
            guard.emplace(Fixture->SettingsPath());
            if (!guard->Refuses()) QSKIP("this system lets the write through");
        }
        OpenModally(
            [&] {
                ClickBox(F->SoundCB);
                SetBars(1, 2, 3);
            },
            F->RedTB);
        QCOMPARE(Errors(), QStringList({Refused(), Refused()}));
        QVERIFY(MainForm->Timer1->isActive());

        MainForm->StartTB->click();  // stop
        F->show();
        F->GameTypeRG->Item(2)->click();
        QCOMPARE(Errors().size(), 3);
        QCOMPARE(int(BestPlayerForm->GameType), 2);
        QCOMPARE(int(ShapeFirst), 1);
        QCOMPARE(int(ShapeCount), 29);
        Choose(F->SchemeCB, "Padded.txt");
        QCOMPARE(Errors().size(), 4);
        QCOMPARE(Errors().last(), Refused());
        QCOMPARE(ReadFile(Fixture->SettingsPath()), before);
    }

    // "Create new scheme" shows the bricks file builder over the dialog, modally.
    void createNewSchemeShowsTheBuilder() {
        F->show();
        bool shown = false;
        QTimer::singleShot(0, F, [&] {
            shown = BFBuilderForm && BFBuilderForm->isVisible() &&
                    QApplication::activeModalWidget() == BFBuilderForm;
            if (BFBuilderForm) BFBuilderForm->reject();
        });
        F->CreateNewSchemeSB->click();
        QVERIFY(shown);
        QVERIFY(F->isVisible());
    }
};

BRIKKAMO_WINDOW_TEST_MAIN(OptionsTest)
#include "OptionsTest.moc"
