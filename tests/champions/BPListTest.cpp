/*
 * Tests TBestPlayerForm, the champions table window, on its own: its neighbours (game host, result
 * receiver, sound device, options and desktop dialogs) are replaced by recorders that count calls
 * and keep their arguments. init installs them and resets every record before each test, and it
 * removes the table file in a temporary directory. The tests build table files byte by byte with
 * PutBlock and PutSlot and drive the form's methods. They then compare the saved bytes, dialog
 * texts, grid cells and recorded calls. The show-thread tests hold the champions sound on a
 * semaphore to control when the window may open.
 */
#include "platform/GameHost.h"
#include "platform/LiveOptions.h"
#include "platform/SoundEffects.h"
#include "platform/Platform.h"
#include "support/FixedOptions.h"
#include "support/StandInDesktop.h"
#include "champions/BPList.h"
#include "champions/ShowThread.h"
#include "platform/FullDisk.h"
#include "platform/ReadOnly.h"
#include "platform/SpecialFiles.h"
#include "TableBytes.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <QSemaphore>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <optional>
#include <tuple>
#include <thread>

// The sound device's stand-in: records every call, and holds the champions
// sound until the test lets it end.
namespace {
// SoundMutex guards SoundCalls, because Play also runs on the show thread while the test thread
// reads the list.
QMutex SoundMutex;
QList<QPair<TSoundId, bool>> SoundCalls;
// When set, Play of ChampionsSound waits on this semaphore for at most ten seconds, so a test
// decides when the sound ends; when null the sound ends at once.
QSemaphore* ChampionsGate = nullptr;
// Atomic because the show thread writes it while the user-interface thread reads it.
std::atomic<bool> ChampionsSoundEnded{false};
}  // namespace

namespace {

class TRecordingSound : public TSoundEffects {
public:
    void Play(TSoundId id, bool synchronous) override {
        {
            QMutexLocker lock(&SoundMutex);
            SoundCalls.append({id, synchronous});
        }
        if (id == ChampionsSound && ChampionsGate) ChampionsGate->tryAcquire(1, 10000);
        if (id == ChampionsSound) ChampionsSoundEnded = true;
    }
} RecordingSound;

TFixedOptions SoundOn = SoundOnly();

// The neighbouring windows' stand-ins.
int GameResumed = 0;
// Returned by MainWindowClosed; showThreadAfterQuitShowsNothing sets it so the show thread sees a
// player who has quit.
bool MainClosed = false;
int SendWindowShown = 0;
QList<std::tuple<uint32_t, uint16_t, uint8_t>> ResultsGiven;

class THostStandIn : public TGameHost {
public:
    void SuspendForSecondaryWindow() override {}
    // Each call counts as one resumed game, which escAndExitClose checks after two closings.
    void SecondaryWindowClosed() override { ++GameResumed; }
    uint8_t StartLevel() const override { return 1; }
    bool MainWindowClosed() const override { return MainClosed; }
    TGraphBrikka* CurrentGame() override { return nullptr; }
    TIniFile* CurrentSettings() override { return nullptr; }
} Host;

class TReceiverStandIn : public TResultReceiver {
public:
    void TakeResult(uint32_t score, uint16_t lines, uint8_t gameType) override {
        ResultsGiven.append({score, lines, gameType});
    }
    void ShowSending() override { ++SendWindowShown; }
} Receiver;

}  // namespace

namespace {

bool SoundCalled(TSoundId id, bool synchronous) {
    QMutexLocker lock(&SoundMutex);
    return SoundCalls.contains(qMakePair(id, synchronous));
}

// Returns the calls made so far and leaves the list empty, so a later check sees only calls made
// after it.
QList<QPair<TSoundId, bool>> TakeSoundCalls() {
    QMutexLocker lock(&SoundMutex);
    return std::exchange(SoundCalls, {});
}

}  // namespace

class BPListTest : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;
    QString Path;
    TStandInDesktop StandIn;

    // The item at (r, c) must exist, so FormActivate has to have filled the grid first.
    QString Cell(TBestPlayerForm& form, int r, int c) { return form.StringGrid->item(r, c)->text(); }
    // The "send result" button as the window shows it, made now if not yet.
    static bool SendButtonOn(TBestPlayerForm& form) {
        // WebTB exists only once the widgets are made, so MakeWidgets runs first; this lets a test
        // read the button's state before the window has ever been shown.
        form.MakeWidgets();
        return form.WebTB->isEnabled();
    }

private slots:
    // Runs before every test: the globals point at the recorders and the table file is removed, so
    // each form starts from a missing file unless the test writes one.
    void init() {
        SetGameHost(&Host);
        SetLiveOptions(&SoundOn);
        SetSoundEffects(&RecordingSound);
        Path = Dir.filePath("BestRes.dat");
        QFile::remove(Path);
        StandIn.Reset();
        StandIn.Install();
        // Drops calls left over from the previous test.
        TakeSoundCalls();
        GameResumed = SendWindowShown = 0;
        ResultsGiven.clear();
    }
    void cleanup() { StandIn.Uninstall(); }

    void missingFileIsCreatedEmpty() {
        TBestPlayerForm form(nullptr, Path);
        form.ResultReceiver = &Receiver;
        // Building the form reads or creates the file at once, but StringGrid stays null until the
        // widgets are made.
        QVERIFY(!form.StringGrid);  // the widgets wait for the first showing; the file does not
        // A missing file becomes 1056 zero bytes: three blocks of 352 bytes, each holding eleven
        // 32-byte slots, as the offsets in the deletion test show.
        QCOMPARE(ReadFile(Path), QByteArray(1056, '\0'));
        QVERIFY(StandIn.Messages.isEmpty());
        QVERIFY(!SendButtonOn(form));
    }

    void recordGameResult_data() {
        QTest::addColumn<QList<uint32_t>>("before");
        QTest::addColumn<uint32_t>("score");
        QTest::addColumn<uint16_t>("lines");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<int>("place");          // 11: not among the ten best
        QTest::addColumn<QByteArray>("stored");  // the name in the file
        // The two 60s make a tie, so the Cid row shows that a new equal score goes below older
        // ones: place 7, after both 60s.
        const QList<uint32_t> full{100, 90, 80, 70, 60, 60, 40, 30, 20, 10};
        using Name = std::optional<QString>;
        QTest::newRow("first of its type")
            << QList<uint32_t>{} << 500u << uint16_t(7) << Name("Ann") << 1 << QByteArray("Ann");
        // A score equal to the tenth does not enter; place 11 means that only the game-over
        // message appears.
        QTest::newRow("equal to the tenth")
            << full << 10u << uint16_t(3) << Name("Bob") << 11 << QByteArray();
        QTest::newRow("greater than the tenth, below equal older scores")
            << full << 60u << uint16_t(9) << Name("Cid") << 7 << QByteArray("Cid");
        QTest::newRow("a long name is cut to 20 characters")
            << QList<uint32_t>{5} << 6u << uint16_t(1) << Name("Abcdefghijklmnopqrstuvwxy") << 1
            << QByteArray("Abcdefghijklmnopqrst");
        QTest::newRow("Cyrillic name in Windows-1251")
            << QList<uint32_t>{5} << 5u << uint16_t(1) << Name(QString::fromUtf8("Ёж")) << 2
            << QByteArray("\xA8\xE6");
        QTest::newRow("a character outside Windows-1251 is one question mark")
            << QList<uint32_t>{5} << 5u << uint16_t(1) << Name(QString::fromUtf8("Müller Hans")) << 2
            << QByteArray("M?ller Hans");
        // Cancel is modelled by a null QString through value_or, the next row by a non-null empty
        // one; both store Skromm.
        QTest::newRow("cancel gives Skromm")
            << QList<uint32_t>{} << 1u << uint16_t(0) << Name() << 1 << QByteArray("Skromm");
        QTest::newRow("an empty name gives Skromm")
            << QList<uint32_t>{} << 0u << uint16_t(0) << Name("") << 1 << QByteArray("Skromm");
        // The largest score and line count, placed into a full block, take place 1 ahead of the
        // old 100.
        QTest::newRow("largest numbers")
            << full << 4294967295u << uint16_t(65535) << Name("Max") << 1 << QByteArray("Max");
    }

    // The file's bytes are checked against a file built slot by slot.
    void recordGameResult() {
        QFETCH(QList<uint32_t>, before);
        QFETCH(uint32_t, score);
        QFETCH(uint16_t, lines);
        QFETCH(std::optional<QString>, answer);
        QFETCH(int, place);
        QFETCH(QByteArray, stored);

        QByteArray file(1056, '\0');
        PutBlock(file, 0, {1, 2, 3});  // another game type's block stays as it is
        PutBlock(file, 1, before);
        QVERIFY(WriteFile(Path, file));
        TBestPlayerForm form(nullptr, Path);
        form.ResultReceiver = &Receiver;
        form.GameType = 1;
        StandIn.EveryInput = answer.value_or(QString());

        form.RecordGameResult(score, lines);

        // The game-over sound comes first and is played synchronously, the second field being
        // true.
        QCOMPARE(TakeSoundCalls().value(0), qMakePair(GameOverSound, true));
        // Not among the ten best: one message with the score and lines, no name prompt, a
        // byte-for-byte unchanged file, and nothing handed on.
        if (place == 11) {
            QCOMPARE(StandIn.Messages,
                     QStringList{QStringLiteral("Finish!\n\rScore: %1\n\rLines: %2").arg(score).arg(lines)});
            QVERIFY(StandIn.InputPrompts.isEmpty());
            QCOMPARE(ReadFile(Path), file);
            QVERIFY(!SendButtonOn(form));
            QCOMPARE(form.NewEntryRow, uint8_t(0));
            QVERIFY(ResultsGiven.isEmpty());
            return;
        }
        QVERIFY(StandIn.Messages.isEmpty());
        QCOMPARE(StandIn.InputCaptions, QStringList{"You are in ten of best!!!"});
        QCOMPARE(StandIn.InputPrompts, QStringList{"Input your name:"});
        QCOMPARE(form.NewEntryRow, uint8_t(place));
        QVERIFY(SendButtonOn(form));
        QCOMPARE(form.LastScore, score);
        QCOMPARE(form.LastLines, lines);
        QCOMPARE(form.LastGameType, uint8_t(1));
        QCOMPARE(ResultsGiven, (QList<std::tuple<uint32_t, uint16_t, uint8_t>>{{score, lines, 1}}));

        QList<uint32_t> scores = before;
        scores.insert(place - 1, score);
        QByteArray expected(1056, '\0');
        PutBlock(expected, 0, {1, 2, 3});
        for (int i = 0, slot = 1; i < scores.size() && slot <= 10; ++i, ++slot) {
            if (slot == place)
                PutSlot(expected, 1, slot, {stored, score, lines});
            else
                PutSlot(expected, 1, slot,
                        {"P" + QByteArray::number(i < place - 1 ? i + 1 : i), scores[i],
                         uint16_t(i < place - 1 ? i : i - 1)});
        }
        // In the Cid case the old tenth, score 10, moves into slot 11, whose first byte at 352 +
        // 320 = 672 is then cleared.
        if (before.size() == 10) {
            // The spare slot is emptied by its length byte; the rest stays as it was.
            PutSlot(expected, 1, 11, {"P10", before[9], 9});
            expected[352 + 10 * 32] = '\0';
        }
        QCOMPARE(ReadFile(Path), expected);

        // What the grid shows when the window opens.
        form.FormActivate();
        // FromAnsiName decodes the stored bytes the way the table does, so the Cyrillic and
        // question-mark rows compare against decoded text.
        QCOMPARE(Cell(form, place, 1), FromAnsiName(stored));
        QCOMPARE(Cell(form, place, 2), QString::number(score));
        QCOMPARE(Cell(form, place, 3), QString::number(lines));
        // The new row becomes current, and its number cell takes the palette's highlight colour.
        QCOMPARE(form.StringGrid->currentRow(), place);
        QCOMPARE(form.StringGrid->item(place, 0)->background().color(), form.palette().highlight().color());
        // The top-place sound, played asynchronously, follows only a first place.
        QCOMPARE(TakeSoundCalls().contains(qMakePair(TopPlaceSound, false)), place == 1);
        // NewEntryRow is back to zero after the window has shown the new entry.
        QCOMPARE(form.NewEntryRow, uint8_t(0));
    }

    void activationShowsTheCurrentType() {
        QByteArray file(1056, '\0');
        PutBlock(file, 2, {300, 200});
        QVERIFY(WriteFile(Path, file));
        TBestPlayerForm form(nullptr, Path);
        form.ResultReceiver = &Receiver;
        const char* captions[] = {"Champions of [ Brikka ]", "Champions of [ Pentikka ]",
                                  "Champions of [ Heapikka ]", "Champions of "};
        // Types 0 to 2 have named captions, while type 3 gets the bare prefix. Only type 2's block
        // holds entries, so DeleteTB is on only for it.
        for (uint8_t t = 0; t < 4; ++t) {
            form.GameType = t;
            form.FormActivate();
            QCOMPARE(form.windowTitle(), QString(captions[t]));
            QCOMPARE(form.DeleteTB->isEnabled(), t == 2);
        }
        form.GameType = 2;
        form.FormActivate();
        // Row 0 is the header row; its first cell is the numero sign, U+2116.
        QCOMPARE(Cell(form, 0, 0), QString(QChar(0x2116)));
        QCOMPARE(Cell(form, 0, 1), "Name:");
        QCOMPARE(Cell(form, 0, 2), "Score:");
        QCOMPARE(Cell(form, 0, 3), "Lines:");
        QCOMPARE(Cell(form, 10, 0), "10");
        QCOMPARE(Cell(form, 2, 2), "200");
        // Slot 3 is empty, yet its cell exists and holds an empty string, so Cell can read it.
        QCOMPARE(Cell(form, 3, 1), "");
        // Opened by the Champions button: row 1 marked, no top-place sound.
        QCOMPARE(form.StringGrid->currentRow(), 1);
        QVERIFY(TakeSoundCalls().isEmpty());
        QVERIFY(!form.StringGrid->isEnabled());
        for (int c = 0; c < 4; ++c)
            QCOMPARE(form.StringGrid->columnWidth(c), (QList<int>{20, 180, 45, 45})[c]);
        QCOMPARE(form.StringGrid->rowHeight(5), 16);
        QCOMPARE(form.size(), QSize(298, 221));
    }

    // The score and lines columns keep their narrow widths, yet the largest
    // numbers are drawn whole; a short number keeps the grid's own font.
    void everyNumberFitsItsCell() {
        QByteArray file(1056, '\0');
        PutSlot(file, 0, 1, {"Max", 4294967295u, 65535});
        PutSlot(file, 0, 2, {"Few", 900, 12});
        QVERIFY(WriteFile(Path, file));
        TBestPlayerForm form(nullptr, Path);
        form.ResultReceiver = &Receiver;
        form.GameType = 0;
        form.show();
        form.FormActivate();
        QTableWidget* grid = form.StringGrid;
        QStyle* style = grid->style();
        // The column less its grid line, the cell's padding and the text margins.
        const int margins =
            1 + 2 * 1 + 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        // The viewport is grabbed once, and any pixel that differs from the Base colour counts as
        // ink.
        const QImage shot = grid->viewport()->grab().toImage();
        const QRgb base = grid->palette().color(QPalette::Base).rgb();
        for (auto [row, column, text] : {std::tuple{1, 2, "4294967295"}, std::tuple{1, 3, "65535"},
                                         std::tuple{2, 2, "900"}, std::tuple{2, 3, "12"}}) {
            QTableWidgetItem* item = grid->item(row, column);
            QCOMPARE(item->text(), QString(text));
            // An item with no font of its own is drawn in the grid's font, so that font is the one
            // measured.
            const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : grid->font();
            QVERIFY2(
                QFontMetrics(font).horizontalAdvance(item->text()) <= grid->columnWidth(column) - margins,
                text);
            // Row 2's short numbers must not be given a smaller font.
            if (row == 2) QCOMPARE(font, grid->font());
            // The font must be sized in pixels, since pixelSize is -1 for a font sized in points,
            // and at least 6.
            QVERIFY2(font.pixelSize() >= 6, text);
            // Drawn whole: the ink stops short of the cell's right edge.
            const QRect cell = grid->visualItemRect(item);
            int inkRight = -1;
            // Scans the cell, leaving out its last two columns and rows, and keeps the rightmost x
            // that has ink. That x must lie past the left edge and at least four pixels before the
            // right edge.
            for (int x = cell.left(); x < cell.right() - 1; ++x)
                for (int y = cell.top(); y < cell.bottom() - 1; ++y)
                    if (shot.pixel(x, y) != base) inkRight = x;
            QVERIFY2(inkRight > cell.left(), text);
            QVERIFY2(inkRight < cell.right() - 3, text);
        }
    }

    void deletingEmptiesOnlyTheCurrentType() {
        QByteArray file(1056, '\0');
        PutBlock(file, 0, {5, 4});
        PutBlock(file, 1, {9, 8, 7});
        PutBlock(file, 2, {3});
        QVERIFY(WriteFile(Path, file));
        TBestPlayerForm form(nullptr, Path);
        form.ResultReceiver = &Receiver;
        form.GameType = 1;
        form.FormActivate();

        // A refused confirmation comes first, and both the file and the grid stay as they were.
        StandIn.EveryQuestion = false;
        form.DeleteButtonClick();
        QCOMPARE(ReadFile(Path), file);
        QCOMPARE(Cell(form, 1, 1), "P1");

        StandIn.EveryQuestion = true;
        form.DeleteButtonClick();
        // value(1) is the question from the confirmed click; index 0 is the refused one.
        QCOMPARE(StandIn.Questions.value(1), "Do you really want to delete all results from the table?");
        const QByteArray after = ReadFile(Path);
        // Blocks 0 and 2 (bytes 0 to 351 and 704 to 1055) are untouched; within block 1 each
        // slot's first byte is cleared.
        QCOMPARE(after.left(352), file.left(352));
        QCOMPARE(after.mid(704), file.mid(704));
        for (int s = 1; s <= 11; ++s) QCOMPARE(after[352 + (s - 1) * 32], '\0');
        QCOMPARE(after.mid(352 + 24, 4), file.mid(352 + 24, 4));  // only the length bytes change
        QCOMPARE(Cell(form, 1, 1), "");
        QCOMPARE(Cell(form, 1, 2), "");
        QCOMPARE(Cell(form, 1, 0), "1");
        // With block 1 empty, DeleteTB turns off, while row 1 stays current.
        QVERIFY(!form.DeleteTB->isEnabled());
        QCOMPARE(form.StringGrid->currentRow(), 1);
    }

    // A save that fails is reported; the file keeps the old table, and the
    // window is neither offered for sending nor shown.
    void aFailedSaveIsReportedAndKeepsTheFile() {
        QByteArray file(1056, '\0');
        PutBlock(file, 0, {50});
        QVERIFY(WriteFile(Path, file));
        TBestPlayerForm form(nullptr, Path);
        form.ResultReceiver = &Receiver;
        // The guard makes the directory refuse writes for as long as it lives; where the system
        // still lets writes through, the test is skipped.
        TReadOnly guard(Dir.path());
        if (!guard.Refuses()) QSKIP("this system lets every write through");
        StandIn.EveryInput = QStringLiteral("Dee");
        form.RecordGameResult(70, 2);
        // Exactly one message, and it names the path.
        QCOMPARE(StandIn.Messages.size(), 1);
        QVERIFY2(StandIn.Messages[0].contains(Path), qPrintable(StandIn.Messages[0]));
        QCOMPARE(ReadFile(Path), file);
        QVERIFY(!SendButtonOn(form));

        StandIn.Messages.clear();
        StandIn.EveryQuestion = true;
        form.DeleteButtonClick();  // nothing is deleted that the file still holds
        QCOMPARE(StandIn.Messages.size(), 1);
        QCOMPARE(ReadFile(Path), file);
        // Slot 1 of block 0 in the in-memory Table is still occupied, matching the unchanged file.
        QVERIFY(form.Table.Slot(0, 1).Occupied());
    }

    // The full disk of the files' own layer (the table test meets a real one
    // too): the save message, the old file whole, the result not handed on.
    void aFullDiskIsReportedAndKeepsTheFile() {
        QByteArray file(1056, '\0');
        PutBlock(file, 0, {50});
        QVERIFY(WriteFile(Path, file));
        TBestPlayerForm form(nullptr, Path);
        form.ResultReceiver = &Receiver;
        TFullDisk disk(TDiskKind::Seam);
        // The disk is filled before RecordGameResult, so the save meets no free space.
        disk.Fill();
        StandIn.EveryInput = QStringLiteral("Dee");
        form.RecordGameResult(70, 2);
        QCOMPARE(StandIn.Messages.size(), 1);
        // Only the start of the message is fixed; whatever follows the path is not checked.
        QVERIFY2(StandIn.Messages[0].startsWith("Cannot save the champions table " + Path),
                 qPrintable(StandIn.Messages[0]));
        QCOMPARE(ReadFile(Path), file);
        QVERIFY(!SendButtonOn(form));
        QVERIFY(ResultsGiven.isEmpty());
    }

    // A table that could not be read is reported as it is read, and never
    // written over: the first result that cannot be kept says so once, and
    // the results of the run stay in the window.
    void anUnreadableTableIsNeverWrittenOver_data() {
        QTest::addColumn<QByteArray>("bytes");  // a regular file of these bytes...
        QTest::addColumn<int>("special");       // ...unless this is a TSpecial
        QByteArray full(1056, '\0');
        PutBlock(full, 0, {50, 40});
        // A 100-byte file is shorter than the 1056 bytes the table needs; ToBytes then gives those
        // 100 bytes followed by 956 zeros.
        QTest::newRow("a damaged length") << full.left(100) << -1;
        // The special kinds take no bytes: MakeSpecial creates them and StillSpecial checks that
        // they were not replaced.
        QTest::newRow("named pipe") << QByteArray() << int(TSpecial::NamedPipe);
        QTest::newRow("link to /dev/zero") << QByteArray() << int(TSpecial::LinkToDevZero);
    }

    void anUnreadableTableIsNeverWrittenOver() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, special);
        QFile::remove(Path);
        if (special >= 0)
            QVERIFY(MakeSpecial(TSpecial(special), Path));
        else
            QVERIFY(WriteFile(Path, bytes));
        // Compares the file with what the test made: its bytes for a regular file, its kind for a
        // special one.
        const auto unchanged = [&] {
            return special >= 0 ? StillSpecial(TSpecial(special), Path) : ReadFile(Path) == bytes;
        };

        TBestPlayerForm form(nullptr, Path);
        form.ResultReceiver = &Receiver;
        // The read failure is reported once, while the form is being built.
        QCOMPARE(StandIn.Messages.size(), 1);
        QVERIFY2(StandIn.Messages[0].contains(Path), qPrintable(StandIn.Messages[0]));
        if (special < 0) QCOMPARE(form.Table.ToBytes(), bytes + QByteArray(956, '\0'));

        StandIn.EveryInput = QStringLiteral("Ann");
        form.RecordGameResult(70, 2);
        // The first result that cannot be saved adds exactly one more message, with this fixed
        // wording.
        QCOMPARE(StandIn.Messages.size(), 2);
        QCOMPARE(StandIn.Messages[1],
                 "The champions table " + Path +
                     " could not be read, so the results of this run cannot be kept in it.");
        QVERIFY(unchanged());
        QVERIFY(SendButtonOn(form));  // the result may still be sent
        // The result is kept in memory in slot 1 of block 0 even though the file is not written.
        QCOMPARE(form.Table.Slot(0, 1).NameText(), QStringLiteral("Ann"));

        form.RecordGameResult(80, 3);
        StandIn.EveryQuestion = true;
        form.DeleteButtonClick();
        // Neither the second result nor the confirmed delete adds a third message.
        QCOMPARE(StandIn.Messages.size(), 2);  // told once
        QVERIFY(unchanged());
        // The delete empties the in-memory slot, and the file is still left alone.
        QVERIFY(!form.Table.Slot(0, 1).Occupied());
    }

    // Not a check: BRIKKAMO_SHOT=<file> saves a picture of the window to look at.
    void picture() {
        // Runs only when BRIKKAMO_SHOT is set, saving the shown window with row 2 marked as new.
        if (qEnvironmentVariableIsEmpty("BRIKKAMO_SHOT")) QSKIP("no picture asked for");
        QByteArray file(1056, '\0');
        PutBlock(file, 0, {4294967295u, 900, 10});
        QVERIFY(WriteFile(Path, file));
        TBestPlayerForm form(nullptr, Path);
        form.ResultReceiver = &Receiver;
        form.NewEntryRow = 2;
        form.show();
        QVERIFY(form.grab().save(qEnvironmentVariable("BRIKKAMO_SHOT")));
    }

    void championshipPageOfTheCurrentType() {
        TBestPlayerForm form(nullptr, Path);
        form.ResultReceiver = &Receiver;
        // Type 7 has no page of its own, so its address ends at the bare folder.
        for (uint8_t t : {uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(7)}) {
            form.GameType = t;
            form.WebChampionsTBClick();
        }
        QCOMPARE(StandIn.OpenedUrls, (QStringList{"http://brikkamo.example/Championship/Brikka.html",
                                                  "http://brikkamo.example/Championship/Pentikka.html",
                                                  "http://brikkamo.example/Championship/Heapikka.html",
                                                  "http://brikkamo.example/Championship/"}));
    }

    void webTBSendsTheLastResultOnce() {
        TBestPlayerForm form(nullptr, Path);
        form.ResultReceiver = &Receiver;
        StandIn.EveryInput = QStringLiteral("Eve");
        form.GameType = 2;
        form.RecordGameResult(321, 12);
        form.GameType = 0;  // the options changed the type since
        ResultsGiven.clear();
        QVERIFY(SendButtonOn(form));  // made now, after the result
        // The click hands over the recorded result with its type 2, not the current GameType 0,
        // shows the send window once and turns the button off.
        form.WebTB->click();
        QVERIFY(!SendButtonOn(form));
        QCOMPARE(ResultsGiven, (QList<std::tuple<uint32_t, uint16_t, uint8_t>>{{321, 12, 2}}));
        QCOMPARE(SendWindowShown, 1);
    }

    void escAndExitClose() {
        TBestPlayerForm form(nullptr, Path);
        form.ResultReceiver = &Receiver;
        form.show();
        QVERIFY(form.isVisible());
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        form.show();
        form.ExitTB->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(GameResumed, 2);  // each closing lets a paused-for-us game go on
    }

    // The window opens only after the champions sound has ended, on the
    // user-interface thread, and the thread frees itself once it is closed.
    void showThreadWaitsForTheSound() {
        TBestPlayerForm form(nullptr, Path);
        form.ResultReceiver = &Receiver;
        QSemaphore gate;
        ChampionsGate = &gate;
        ChampionsSoundEnded = false;
        bool shownAfterSound = false;
        QTimer closer;
        closer.setInterval(1);
        // On its first tick with the form visible, the timer notes whether the sound had ended by
        // then and closes the window.
        connect(&closer, &QTimer::timeout, &form, [&] {
            if (!form.isVisible()) return;
            shownAfterSound = ChampionsSoundEnded;
            form.close();
        });
        closer.start();

        // QPointer turns null when the thread object is deleted, and that is how the test sees the
        // thread free itself.
        QPointer<TBPShowThread> thread = form.StartShowThread();
        // Twenty rounds of events with the gate still shut must not open the window.
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        QVERIFY(!form.isVisible());
        QVERIFY(!thread.isNull());
        // Releasing the gate lets Play return; then the window opens, the timer closes it, and the
        // thread goes.
        gate.release();
        QTRY_VERIFY(thread.isNull());
        ChampionsGate = nullptr;
        QVERIFY(shownAfterSound);
        QVERIFY(!form.isVisible());
        QVERIFY(TakeSoundCalls().contains(qMakePair(ChampionsSound, true)));
    }

    // The player quit while the sound played: the thread ends without showing.
    void showThreadAfterQuitShowsNothing() {
        TBestPlayerForm form(nullptr, Path);
        form.ResultReceiver = &Receiver;
        bool shown = false;
        QTimer closer;
        closer.setInterval(1);
        connect(&closer, &QTimer::timeout, &form, [&] {
            if (!form.isVisible()) return;
            shown = true;
            form.close();
        });
        closer.start();
        // The host now reports a closed main window, and the thread ends without showing anything.
        MainClosed = true;
        QPointer<TBPShowThread> thread = form.StartShowThread();
        QTRY_VERIFY(thread.isNull());
        // Reset so that later tests see an open main window.
        MainClosed = false;
        QVERIFY(!shown);
    }

    // A window destroyed while its show thread still plays the sound waits for
    // the thread and is never shown.
    void windowGoingWhileTheSoundPlays() {
        QSemaphore gate;
        ChampionsGate = &gate;
        // Declared outside the block so it can be joined after the form has been destroyed.
        std::thread soundEnds;
        {
            TBestPlayerForm form(nullptr, Path);
            form.ResultReceiver = &Receiver;
            form.StartShowThread();
            // Waits until the show thread is inside Play, held at the gate.
            QTRY_VERIFY(SoundCalled(ChampionsSound, true));
            // Releases the gate 30 ms later from another thread, because the form's destruction at
            // the end of the block waits for the show thread and would otherwise wait out the
            // ten-second timeout.
            soundEnds = std::thread([&gate] {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                gate.release();
            });
        }
        soundEnds.join();
        ChampionsGate = nullptr;
        // Shows that Play had finished by the time the form was gone.
        QVERIFY(ChampionsSoundEnded);
    }

private:
    static QString FromAnsiName(const QByteArray& bytes);
};

// Builds an entry from raw bytes and reads it back through NameText, so expected cells are decoded
// as the form decodes them; the bytes must fit in Name.
QString BPListTest::FromAnsiName(const QByteArray& bytes) {
    ChampionEntry e;
    e.NameLength = uint8_t(bytes.size());
    std::copy(bytes.begin(), bytes.end(), e.Name.begin());
    return e.NameText();
}

QTEST_MAIN(BPListTest)
#include "BPListTest.moc"
