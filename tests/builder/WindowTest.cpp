// The bricks file builder as the player meets it: adding, deleting, dragging
// and clearing pictures, creating the scheme (and replacing the one in use),
// the bad inputs it must refuse by name, and the scheme mailed to a loopback
// SMTP server.
#include "builder/BuilderTestKit.h"
#include "support/ProgramFixture.h"

#include "app/Main.h"
#include "platform/Globals.h"
#include "program/ProgramWindows.h"
#include "net/ScriptedPeer.h"
#include "platform/FullDisk.h"
#include "net/SmtpClient.h"
#include "net/SmtpSink.h"
#include "render/BricksScheme.h"
#include "render/GraphBrikkaUnit.h"
#include "render/Jpeg.h"
#include "tools/BFBuilder.h"
#include "tools/Options.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// Prompt panel texts for each stage of the builder. They are compared verbatim against the form's
// panel.
const QString PromptAdd = QStringLiteral("Click [+] for add a picture");
const QString PromptMore = QStringLiteral("You must add ten pictures");
const QString PromptCreate = QStringLiteral("Now click [>] button");
const QString PromptSend = QStringLiteral("Please send new scheme to developer");

// The one attachment of a mail, decoded.
QByteArray AttachmentOf(const QByteArray& mail, QByteArray& fileName) {
    // With no attachment header this returns empty data and leaves fileName as it was.
    const qsizetype disposition = mail.indexOf("Content-Disposition: attachment; filename=\"");
    if (disposition < 0) return {};
    const qsizetype nameStart = mail.indexOf('"', disposition) + 1;
    fileName = mail.mid(nameStart, mail.indexOf('"', nameStart) - nameStart);
    // The body starts after the first blank line following the header. It ends at the next line
    // beginning "--", the part boundary.
    const qsizetype start = mail.indexOf("\r\n\r\n", disposition) + 4;
    const qsizetype end = mail.indexOf("\r\n--", start);
    // Base64 bodies are wrapped into CRLF-separated lines, and those breaks must go before
    // decoding.
    return QByteArray::fromBase64(mail.mid(start, end - start).replace("\r\n", ""));
}

}  // namespace

// Each test gets a fresh program from init and drops it in cleanup, so no button state, slot or
// file carries over between tests.
class TBuilderWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TProgramFixture> Fixture;
    // A scripted desktop. Tests queue its file-dialog answers and yes/no answers beforehand, then
    // read back the messages, questions, filters and cursor moves it recorded.
    TStandInDesktop Desk;
    TBFBuilderForm* Form = nullptr;
    QStringList Files;  // ten picture files in the program folder's "Pictures"

    QString BricksPath(const QString& name) const {
        return Fixture->PathOf(QStringLiteral("Bricks/") + name);
    }
    // Hidden entries are listed too, so a hidden file left behind by a failed save would also
    // change the list.
    QStringList BricksEntries() const {
        return QDir(Fixture->PathOf(QStringLiteral("Bricks")))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // The answer is queued before the click because the add handler asks the desktop for a file
    // during the click. An empty answer acts as a cancel.
    void Add(const QString& file) {
        Desk.PictureAnswers << file;
        Form->AddTBClick();
    }
    void AddAll() {
        for (const QString& file : Files) Add(file);
        // SlotCount is one past the last filled slot: 1 when empty, 11 when all ten slots 1 to 10
        // hold a picture.
        QCOMPARE(Form->SlotCount, 11);
    }
    // Drags the thumbnail of slot from so its left edge is at left, and drops it.
    void Drag(int from, int left) {
        TThumbnail* image = Form->Thumbnails[from];
        // The press lands 10 px inside the thumbnail, so the move target adds the same 10 px. The
        // thumbnail's left edge then ends exactly at left in the panel's coordinates.
        const int grip = 10;
        Form->ImageMouseDown(image, Qt::LeftButton, grip);
        // The move takes a global x, so the panel's own screen position is added first.
        Form->ImageMouseMove(image, Form->ImagesPanel->mapToGlobal(QPoint(0, 0)).x() + left + grip);
        Form->ImageMouseUp(image, Qt::LeftButton);
    }
    // Every present thumbnail stands at its slot and knows it.
    void VerifySlots() {
        for (int slot = 1; slot < Form->SlotCount; ++slot) {
            QVERIFY(Form->Thumbnails[slot]);
            QCOMPARE(Form->Thumbnails[slot]->Tag, slot);
            // Slots are 40 px apart starting at x 8: slot 1 sits at 8 and slot 10 at 8 + 40 * 9 =
            // 368, each 33 x 33 at y 8.
            QCOMPARE(Form->Thumbnails[slot]->geometry(), QRect(8 + 40 * (slot - 1), 8, 33, 33));
        }
        // Every slot past the filled ones, up to 10, must be empty.
        for (int slot = Form->SlotCount; slot <= 10; ++slot) QVERIFY(!Form->Thumbnails[slot]);
    }
    QString Prompt() const { return Form->PromptPanel->text(); }

private slots:
    // Music and sound files are turned off for the fixture, and the scripted desktop is reset and
    // installed before the builder window is fetched.
    void init() {
        TFolderOptions options;
        options.Music = false;
        options.SoundFile = false;
        Fixture = std::make_unique<TProgramFixture>(options);
        QVERIFY(Fixture->CreateWindows());
        Desk.Reset();
        Desk.Install();
        Form = BuilderWindow();
        QVERIFY(Form);
        // Pictures of mixed sizes: some kept, some cut down.
        QDir().mkpath(Fixture->PathOf(QStringLiteral("Pictures")));
        Files.clear();
        for (int i = 0; i < 10; ++i) {
            // The hue steps by 36 degrees, reaching 324 at most, so all ten pictures differ in
            // colour.
            const QColor colour = QColor::fromHsv(i * 36, 220, 230);
            // Odd entries are 120 x 90 and get cut to a 72 x 72 square. Even entries are 40 to 48
            // wide and 40 high and are stored as they are.
            const QImage picture = i % 2 ? BandedPicture(120, 90, colour) : BandedPicture(40 + i, 40, colour);
            Files << Fixture->PathOf(QStringLiteral("Pictures/level %1.jpg").arg(i + 1));
            QVERIFY(WriteFile(Files.last(), JpegOf(picture)));
        }
        // By default mail points at a loopback port with nothing listening. Tests that exercise
        // sending point it at their own server instead.
        PointMailAt(ClosedLoopbackPort());
    }

    void cleanup() {
        // The form pointer was taken from the fixture's windows, so it is dropped together with
        // the fixture.
        Form = nullptr;
        Fixture.reset();
    }

    void LayoutAndStartState() {
        QCOMPARE(Form->windowTitle(), QStringLiteral("Bricks file builder"));
        // The window is 409 x 99: the picture strip sits at y 50 and is 49 high, which reaches
        // exactly to the bottom edge.
        QCOMPARE(Form->size(), QSize(409, 99));
        QCOMPARE(Form->FileNameEdit->text(), QStringLiteral("Scheme.brk"));
        QCOMPARE(Form->FileNameEdit->maxLength(), 30);
        QCOMPARE(Form->AuthorEdit->text(), QStringLiteral("Skromm"));
        QCOMPARE(Form->AuthorEdit->maxLength(), 50);
        // At start only Add, Help and Close are usable. Clear, Create and Send wait for pictures
        // or a created file.
        const struct {
            QToolButton* button;
            const char* hint;
            bool enabled;
        } buttons[] = {
            {Form->AddTB, "Add picture", true},
            {Form->ClearTB, "Delete all pictures", false},
            {Form->CreateTB, "Create bricks file", false},
            {Form->WebTB, "Send new scheme to developer", false},
            {Form->HelpTB, "Help", true},
            {Form->ExitTB, "Close window", true},
        };
        // Each button must have its hint, its start state and an icon, and must lie fully inside
        // the window.
        for (const auto& b : buttons) {
            QCOMPARE(b.button->toolTip(), QString::fromLatin1(b.hint));
            QCOMPARE(b.button->isEnabled(), b.enabled);
            QVERIFY(!b.button->icon().isNull());
            // Every button lies wholly inside the window.
            QVERIFY(Form->rect().contains(QRect(b.button->mapTo(Form, QPoint(0, 0)), b.button->size())));
        }
        // No text is cut off.
        for (QLabel* label :
             {Form->FileNameLabel, Form->AuthorLabel, Form->PromptPanel, Form->HelpLabel1, Form->HelpLabel2})
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width() &&
                         label->x() + label->width() <= label->parentWidget()->width(),
                     qPrintable(label->text()));
        QCOMPARE(Form->PromptPanel->size(), QSize(247, 25));
        QCOMPARE(Prompt(), PromptAdd);
        QCOMPARE(Form->ImagesPanel->geometry(), QRect(0, 50, 409, 49));
        QVERIFY(Form->HelpPanel->isHidden());
    }

    // Help adds 49 px (99 to 148) for its panel and takes them away when clicked again. Escape
    // then hides the whole window.
    void HelpButtonShowsThePanelAndEscCloses() {
        Form->show();
        Form->HelpTB->click();
        QVERIFY(Form->HelpPanel->isVisible());
        QCOMPARE(Form->size(), QSize(409, 148));
        QVERIFY(Form->rect().contains(Form->HelpPanel->geometry()));
        Form->HelpTB->click();
        QVERIFY(!Form->HelpPanel->isVisible());
        QCOMPARE(Form->size(), QSize(409, 99));
        QTest::keyClick(Form, Qt::Key_Escape);
        QVERIFY(!Form->isVisible());
    }

    // The state table: 0 pictures asks to add, 1 to 9 ask for more with Create off, and 10 turn
    // Add off and Create on.
    void AddingFollowsTheStateTable() {
        // Cancelling changes nothing.
        Desk.PictureAnswers << QString();
        Form->AddTBClick();
        QCOMPARE(Desk.PictureFilters, QStringList{QStringLiteral("JPEG (*.jpg *.jpeg)")});
        QCOMPARE(Form->SlotCount, 1);
        QCOMPARE(Prompt(), PromptAdd);

        // The cursor is set before adding, and the last cursor move must return to that spot. The
        // builder puts the pointer back where the player left it.
        Desk.Cursor = QPoint(123, 45);
        Add(Files[0]);
        QCOMPARE(Desk.CursorMoves.last(), QPoint(123, 45));
        QCOMPARE(Prompt(), PromptMore);
        QVERIFY(Form->AddTB->isEnabled() && Form->ClearTB->isEnabled() && !Form->CreateTB->isEnabled());
        for (int i = 1; i < 9; ++i) Add(Files[i]);
        QCOMPARE(Prompt(), PromptMore);
        QVERIFY(!Form->CreateTB->isEnabled());
        Add(Files[9]);
        QCOMPARE(Prompt(), PromptCreate);
        QVERIFY(!Form->AddTB->isEnabled() && Form->ClearTB->isEnabled() && Form->CreateTB->isEnabled());
        QCOMPARE(Form->PictureFiles, Files);
        VerifySlots();
        QVERIFY(Desk.Messages.isEmpty());
    }

    // A right-button press deletes the picture under it. Slot 3 holds Files[2], so that entry
    // drops out and the later slots close up.
    void DeletingWithTenReenablesAddAndDisablesCreate() {
        AddAll();
        // Send is switched on by hand so the test can show that deleting does not touch it. It is
        // still on at the end.
        Form->WebTB->setEnabled(true);  // deleting leaves it as it is
        Form->ImageMouseDown(Form->Thumbnails[3], Qt::RightButton, 5);
        QCOMPARE(Form->SlotCount, 10);
        QVERIFY(Form->AddTB->isEnabled() && !Form->CreateTB->isEnabled() && Form->ClearTB->isEnabled());
        QCOMPARE(Prompt(), PromptMore);
        QStringList expected = Files;
        expected.removeAt(2);
        QCOMPARE(Form->PictureFiles, expected);
        VerifySlots();

        Add(Files[2]);
        QVERIFY(Form->CreateTB->isEnabled());
        while (Form->SlotCount > 1) Form->ImageMouseDown(Form->Thumbnails[1], Qt::RightButton, 5);
        QVERIFY(!Form->ClearTB->isEnabled());
        QCOMPARE(Prompt(), PromptAdd);
        QVERIFY(Form->PictureFiles.isEmpty());
        QVERIFY(Form->WebTB->isEnabled());
    }

    void Dragging_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("to");
        // Left 28 is half way between slot 1 (x 8) and slot 2 (x 48) and resolves to slot 1. Left
        // 68, half way between slots 2 and 3, resolves to slot 3.
        QTest::newRow("slot 2 dropped at 28 goes to slot 1") << 10 << 2 << 28 << 1;
        QTest::newRow("slot 1 dropped at 68 goes to slot 3") << 10 << 1 << 68 << 3;
        QTest::newRow("slot 10 dragged far left stops at slot 1") << 10 << 10 << -500 << 1;
        QTest::newRow("slot 1 dragged far right stops at slot 10") << 10 << 1 << 900 << 10;
        // With four pictures, any point past slot 4 drops into slot 4. Left 85 is 3 px short of
        // slot 3's x 88, so that thumbnail stays in place.
        QTest::newRow("beyond the last of four goes to slot 4") << 4 << 1 << 250 << 4;
        QTest::newRow("dropped where it was") << 4 << 3 << 85 << 3;
    }

    void Dragging() {
        QFETCH(int, count);
        QFETCH(int, from);
        QFETCH(int, left);
        QFETCH(int, to);
        for (int i = 0; i < count; ++i) Add(Files[i]);
        TThumbnail* image = Form->Thumbnails[from];
        Form->ImageMouseDown(image, Qt::LeftButton, 10);
        Form->ImageMouseMove(image, Form->ImagesPanel->mapToGlobal(QPoint(0, 0)).x() + left + 10);
        // While moving, the thumbnail follows the mouse but is held between x 8 and x 368,
        // whatever the count. For example, -500 shows at 8.
        QCOMPARE(image->x(), std::clamp(left, 8, 368));
        QCOMPARE(image->y(), 8);
        Form->ImageMouseUp(image, Qt::LeftButton);
        QCOMPARE(Form->Thumbnails[to], image);
        QStringList expected = Files.mid(0, count);
        // Dropping takes the picture out and reinserts it at the target slot; the pictures between
        // shift by one. Moving 1 to 3 gives 2, 3, 1, 4, and so on.
        expected.move(from - 1, to - 1);
        QCOMPARE(Form->PictureFiles, expected);
        VerifySlots();
        // Create is usable only while all ten slots are full.
        QCOMPARE(Form->CreateTB->isEnabled(), count == 10);
    }

    void ClearRemovesEveryPicture() {
        AddAll();
        Form->ClearTB->click();
        QCOMPARE(Form->SlotCount, 1);
        QVERIFY(Form->PictureFiles.isEmpty());
        VerifySlots();
        QVERIFY(Form->AddTB->isEnabled() && !Form->ClearTB->isEnabled() && !Form->CreateTB->isEnabled());
        QCOMPARE(Prompt(), PromptAdd);
        // The thumbnails must be gone as children of the panel, not merely hidden.
        QVERIFY(Form->ImagesPanel->findChildren<TThumbnail*>().isEmpty());
    }

    // The file holds the ten normalised pictures in slot order, under "Skromm"
    // when the author was left empty, and its name joins the options list unselected.
    void CreatingWritesTheSchemeInSlotOrder() {
        AddAll();
        // Slot 10's picture is moved to slot 1 first, so the written order differs from the order
        // the pictures were added in.
        Drag(10, 8);
        const QStringList order = Form->PictureFiles;
        QCOMPARE(order.first(), Files[9]);
        // The author is cleared so the test can see the default author put back into the field and
        // written into the file.
        Form->AuthorEdit->clear();
        // The name has no extension and is used exactly as typed: the file is Bricks/Mine.
        Form->FileNameEdit->setText(QStringLiteral("Mine"));
        QComboBox* schemes = OptionsForm->BricksSchemeCB;
        const int chosen = schemes->currentIndex();
        const int items = schemes->count();

        Form->CreateTB->click();
        QCOMPARE(Form->AuthorEdit->text(), QStringLiteral("Skromm"));
        const QByteArray file = ReadFile(BricksPath(QStringLiteral("Mine")));
        QVERIFY(file.startsWith("Skromm\n"));
        const TSchemeContents contents = ParseBricksScheme(file, QStringLiteral("Mine"));
        QCOMPARE(contents.Author, QStringLiteral("Skromm"));
        // Each stored JPEG must equal what reading and normalising the source gives now, in slot
        // order.
        for (int i = 0; i < 10; ++i) QCOMPARE(contents.Jpegs[i], ReadBuilderPicture(order[i]).Jpeg);
        // Slot 1 now holds Files[9], whose odd index makes it 120 x 90, so it is stored cut to 72
        // x 72.
        QCOMPARE(DecodeJpeg(contents.Jpegs[0]).size(), QSize(72, 72));  // the 120 x 90 picture, cut down

        // The new name is appended to the end of the options list, and the scheme already selected
        // stays selected.
        QCOMPARE(schemes->count(), items + 1);
        QCOMPARE(schemes->itemText(items), QStringLiteral("Mine"));
        QCOMPARE(schemes->currentIndex(), chosen);
        QCOMPARE(Prompt(), PromptSend);
        QVERIFY(Form->WebTB->isEnabled() && !Form->CreateTB->isEnabled());
        QVERIFY(Desk.Questions.isEmpty() && Desk.Messages.isEmpty());
    }

    // Also when typed in other letters: it is the same file, as on the
    // platform the scheme names come from.
    void ReplacingTheSchemeInUseReloadsIt_data() {
        QTest::addColumn<bool>("upperCase");
        QTest::newRow("as listed") << false;
        QTest::newRow("in capitals") << true;
    }

    void ReplacingTheSchemeInUseReloadsIt() {
        QFETCH(bool, upperCase);
        const QString current = OptionsForm->BricksSchemeCB->currentText();
        QVERIFY(QFile::exists(BricksPath(current)));
        const int items = OptionsForm->BricksSchemeCB->count();
        const QStringList entries = BricksEntries();
        AddAll();
        Form->AuthorEdit->setText(QStringLiteral("Ann"));
        // The upper-case variant types the in-use name in capitals. It must still count as the
        // same file and reload the scheme.
        Form->FileNameEdit->setText(upperCase ? current.toUpper() : current);
        Desk.YesNoAnswers << true;
        Form->CreateTB->click();
        QCOMPARE(Desk.Questions, QStringList{QStringLiteral("File exists, replace it?")});
        // After replacing the scheme in use, the game's picture 1 is the first slot's normalised
        // picture, Files[0].
        QCOMPARE(MainForm->Game->Pictures[1], DecodeJpeg(ReadBuilderPicture(Files[0]).Jpeg));
        // The loaded name keeps the listed spelling, and neither the list nor the folder gains an
        // entry, so no second file appears under the typed spelling.
        QCOMPARE(OptionsForm->LoadedSchemeName, current);
        QCOMPARE(OptionsForm->BricksSchemeCB->count(), items);
        QCOMPARE(BricksEntries(), entries);
        QVERIFY(!Form->CreateTB->isEnabled());
        QCOMPARE(Prompt(), PromptSend);
    }

    void ReplacingAnotherSchemeOnlyWritesIt() {
        // A scheme that is not the one in use is written, so replacing it must leave the game's
        // shown pictures alone.
        TProgramFixture::WriteScheme(BricksPath(QStringLiteral("Other.brk")), QStringLiteral("Old"));
        const QImage shown = MainForm->Game->Pictures[1];
        AddAll();
        Form->FileNameEdit->setText(QStringLiteral("Other.brk"));
        Desk.YesNoAnswers << true;
        Form->CreateTB->click();
        // The author field was left at its start value, so that default author is what the
        // replaced file holds.
        QCOMPARE(ParseBricksScheme(ReadFile(BricksPath(QStringLiteral("Other.brk"))), "Other").Author,
                 QStringLiteral("Skromm"));
        QCOMPARE(MainForm->Game->Pictures[1], shown);
    }

    // Declining leaves the old file byte for byte. Create stays usable for another try, and the
    // prompt and Send still move on to the sending stage.
    void AnsweringNoKeepsTheFileAndCreateUsable() {
        const QString current = OptionsForm->BricksSchemeCB->currentText();
        const QByteArray before = ReadFile(BricksPath(current));
        AddAll();
        Form->FileNameEdit->setText(current);
        Desk.YesNoAnswers << false;
        Form->CreateTB->click();
        QCOMPARE(ReadFile(BricksPath(current)), before);
        QVERIFY(Form->CreateTB->isEnabled());
        QCOMPARE(Prompt(), PromptSend);
        QVERIFY(Form->WebTB->isEnabled());
    }

    // A disk that runs full under the save (the file layer's seam; the scheme
    // file's own test meets a real one): the builder's message, the scheme in
    // use whole and still shown, and Create usable again.
    void AFullDiskKeepsTheOldSchemeAndCreateUsable() {
        const QString current = OptionsForm->BricksSchemeCB->currentText();
        const QByteArray before = ReadFile(BricksPath(current));
        const QStringList entries = BricksEntries();
        const QImage shown = MainForm->Game->Pictures[1];
        AddAll();
        Form->FileNameEdit->setText(current);
        // Two yes answers are queued, one for the failed click and one for the retry after the
        // disk is freed.
        Desk.YesNoAnswers << true << true;
        TFullDisk disk(TDiskKind::Seam);
        disk.Fill();
        Form->CreateTB->click();
        QCOMPARE(Desk.Messages.size(), 1);
        QVERIFY2(Desk.Messages[0].startsWith("Unable to write the bricks scheme file \"") &&
                     Desk.Messages[0].contains(current),
                 qPrintable(Desk.Messages[0]));
        // The failed save must leave the old scheme's bytes, the folder listing and the shown
        // picture unchanged, with Send still off.
        QCOMPARE(ReadFile(BricksPath(current)), before);
        QCOMPARE(BricksEntries(), entries);
        QCOMPARE(MainForm->Game->Pictures[1], shown);
        QVERIFY(Form->CreateTB->isEnabled());
        QVERIFY(!Form->WebTB->isEnabled());

        // With space again, the same click succeeds without a second message and reloads the
        // in-use scheme from the new pictures.
        disk.Free();
        Form->CreateTB->click();
        QCOMPARE(Desk.Messages.size(), 1);
        QCOMPARE(MainForm->Game->Pictures[1], DecodeJpeg(ReadBuilderPicture(Files[0]).Jpeg));
        QVERIFY(Form->WebTB->isEnabled());
    }

    void UnreadablePictureIsRefusedWhenAdded() {
        const QString bad = Fixture->PathOf(QStringLiteral("Pictures/not a picture.jpg"));
        QVERIFY(WriteFile(bad, "plain text, not a JPEG"));
        // The cursor must come back to its spot even when the picture is refused.
        Desk.Cursor = QPoint(7, 9);
        Add(bad);
        QCOMPARE(Desk.Messages.size(), 1);
        QVERIFY(Desk.Messages[0].contains(bad));
        QCOMPARE(Form->SlotCount, 1);
        QCOMPARE(Prompt(), PromptAdd);
        QCOMPARE(Desk.CursorMoves.last(), QPoint(7, 9));
    }

    // A source picture spoilt after it was added stops the creation with its
    // name; nothing lands in "Bricks"; once it is mended the same click works.
    void SpoiltSourceIsReportedAndNothingIsWritten_data() {
        QTest::addColumn<QByteArray>("spoilt");  // empty: the file is removed
        QTest::newRow("removed") << QByteArray();
        QTest::newRow("not a JPEG any more") << QByteArray("garbage");
        // A 40 x 40 picture is stored byte for byte, so its 70000 comment bytes stay in and exceed
        // what a scheme can hold.
        QTest::newRow("too long for a scheme") << WithComments(JpegOf(BandedPicture(40, 40)), 70000);
    }

    void SpoiltSourceIsReportedAndNothingIsWritten() {
        QFETCH(QByteArray, spoilt);
        AddAll();
        // The good bytes are saved first so the same source can be mended later in the test.
        const QByteArray good = ReadFile(Files[4]);
        if (spoilt.isEmpty())
            QVERIFY(QFile::remove(Files[4]));
        else
            QVERIFY(WriteFile(Files[4], spoilt));
        const QStringList before = BricksEntries();
        Form->CreateTB->click();
        QCOMPARE(Desk.Messages.size(), 1);
        QVERIFY2(Desk.Messages[0].contains(Files[4]), qPrintable(Desk.Messages[0]));
        // The folder is unchanged, Create stays usable, Send stays off, and the prompt stays at
        // the create stage.
        QCOMPARE(BricksEntries(), before);
        QVERIFY(Form->CreateTB->isEnabled());
        QVERIFY(!Form->WebTB->isEnabled());
        QCOMPARE(Prompt(), PromptCreate);

        QVERIFY(WriteFile(Files[4], good));
        // After mending, the same click with the default name writes Scheme.brk.
        Form->CreateTB->click();
        QVERIFY(QFile::exists(BricksPath(QStringLiteral("Scheme.brk"))));
        QCOMPARE(Prompt(), PromptSend);
    }

    // Names that do not stand for a scheme file directly inside "Bricks"; the
    // tests make "Folder.brk" there and "Outside.brk" beside it.
    static void BadNameRows() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("with a folder") << QStringLiteral("sub/Mine.brk");
        QTest::newRow("up and out") << QStringLiteral("../Outside.brk");
        QTest::newRow("a full path") << QStringLiteral("/etc/passwd");
        QTest::newRow("with a back slash") << QStringLiteral("..\\Outside.brk");
        QTest::newRow("the parent folder") << QStringLiteral("..");
        QTest::newRow("a folder in Bricks") << QStringLiteral("Folder.brk");
    }

    void BadFileNamesAreReported_data() { BadNameRows(); }

    void BadFileNamesAreReported() {
        QFETCH(QString, name);
        // Outside.brk sits beside "Bricks" and must keep its bytes. Folder.brk is a real folder
        // inside, which must not be replaced.
        QVERIFY(WriteFile(Fixture->PathOf(QStringLiteral("Outside.brk")), "not a scheme"));
        QVERIFY(QDir().mkpath(BricksPath(QStringLiteral("Folder.brk"))));
        AddAll();
        const QStringList before = BricksEntries();
        const int items = OptionsForm->BricksSchemeCB->count();
        Form->FileNameEdit->setText(name);
        // Every question is answered yes, so a replace prompt for the folder cannot be what stops
        // the write.
        Desk.EveryQuestion = true;  // "replace" the folder
        Form->CreateTB->click();
        QCOMPARE(Desk.Messages.size(), 1);
        // An empty name is reported as a missing file name; any other name must appear in the
        // message.
        QVERIFY2(name.isEmpty() ? Desk.Messages[0].contains("file name") : Desk.Messages[0].contains(name),
                 qPrintable(Desk.Messages[0]));
        QCOMPARE(BricksEntries(), before);
        QCOMPARE(ReadFile(Fixture->PathOf(QStringLiteral("Outside.brk"))), QByteArray("not a scheme"));
        QVERIFY(QFileInfo(BricksPath(QStringLiteral("Folder.brk"))).isDir());
        QCOMPARE(OptionsForm->BricksSchemeCB->count(), items);
        QVERIFY(Form->CreateTB->isEnabled());
        QVERIFY(!Form->WebTB->isEnabled());

        // After a refusal the form is still usable, and a plain name is written.
        Form->FileNameEdit->setText(QStringLiteral("Fine.brk"));
        Form->CreateTB->click();
        QVERIFY(QFile::exists(BricksPath(QStringLiteral("Fine.brk"))));
    }

    // The name field may change after creating; a name that leads out of
    // "Bricks" or to a folder there is refused by name and nothing is sent.
    void BadAttachmentNamesAreRefused_data() { BadNameRows(); }

    void BadAttachmentNamesAreRefused() {
        QFETCH(QString, name);
        QVERIFY(WriteFile(Fixture->PathOf(QStringLiteral("Outside.brk")), "not a scheme"));
        QVERIFY(QDir().mkpath(BricksPath(QStringLiteral("Folder.brk"))));
        AddAll();
        // Create runs with the default name first so that Send becomes usable; the name is changed
        // only afterwards.
        Form->CreateTB->click();
        QVERIFY(Form->WebTB->isEnabled());
        Form->FileNameEdit->setText(name);
        Form->WebTB->click();
        QCOMPARE(Desk.Messages.size(), 1);
        QVERIFY2(name.isEmpty() ? Desk.Messages[0].contains("file name") : Desk.Messages[0].contains(name),
                 qPrintable(Desk.Messages[0]));
        // No attachment is queued, so nothing would be sent, and the prompt and Send stay as they
        // were.
        QVERIFY(Form->SchemeSMTP->MailMessage.Attachments.isEmpty());
        QCOMPARE(Prompt(), PromptSend);
        QVERIFY(Form->WebTB->isEnabled());
    }

    void SchemeMailArrivesWithItsAttachment() {
        TSmtpSink sink;
        // A port of 0 would mean the sink is not listening.
        QVERIFY(sink.Port != 0);
        PointMailAt(sink.Port);
        AddAll();
        Form->AuthorEdit->setText(QStringLiteral("Ann Lee"));
        Form->FileNameEdit->setText(QStringLiteral("Mine.brk"));
        Form->CreateTB->click();
        // Ten seconds is set in place of the 30-second default.
        Form->SchemeSMTP->TimeOut = 10000;
        Form->WebTB->click();

        // The click returns only once the send has finished, so the delivered prompt and Send
        // being off can be checked right away.
        QCOMPARE(Prompt(), QStringLiteral("Your scheme is delivered!"));
        QVERIFY(!Form->WebTB->isEnabled());
        // The envelope file holds the sender and then the recipient, one per line, both the
        // developer address.
        QCOMPARE(sink.Read(QStringLiteral("mail1.env")), QByteArray("author@bk.test\nauthor@bk.test\n"));
        const QByteArray mail = sink.Read(QStringLiteral("mail1.eml"));
        QVERIFY(
            mail.startsWith("From: Ann Lee<author@bk.test>\r\nTo: author@bk.test\r\n"
                            "Subject: The new bricks scheme.\r\n"));
        QByteArray name;
        // The decoded attachment must match the created file byte for byte. It is named by the
        // file name alone, without its folder.
        QCOMPARE(AttachmentOf(mail, name), ReadFile(BricksPath(QStringLiteral("Mine.brk"))));
        QCOMPARE(name, QByteArray("Mine.brk"));
        QCOMPARE(mail.count("Content-Disposition: attachment"), 1);
    }

    // The settings of the client, and the file named at the moment of sending.
    void MailIsAddressedToTheDeveloper() {
        Form->AuthorEdit->setText(QStringLiteral("Ann"));
        // Later.brk is never created. The attachment path is taken from the name field when the
        // mail is prepared, not from the last file created.
        Form->FileNameEdit->setText(QStringLiteral("Later.brk"));
        Form->PrepareMail();
        const TSmtpClient& client = *Form->SchemeSMTP;
        QCOMPARE(client.Host, QStringLiteral("smtp.bk.test"));
        QCOMPARE(client.UserID, QStringLiteral("author"));
        QCOMPARE(client.Port, uint16_t(25));
        QCOMPARE(client.Charset, QStringLiteral("us-ascii"));
        QVERIFY(client.ClearParams);
        QCOMPARE(client.MailMessage.FromName, QStringLiteral("Ann"));
        QCOMPARE(client.MailMessage.FromAddress, QStringLiteral("author@bk.test"));
        QCOMPARE(client.MailMessage.ToAddress, QStringList{QStringLiteral("author@bk.test")});
        QCOMPARE(client.MailMessage.Attachments, QStringList{BricksPath(QStringLiteral("Later.brk"))});
        QVERIFY(client.MailMessage.Body.isEmpty());
    }

    // A scheme the server took is not reported as failed because QUIT was
    // refused, so the player is not led into sending it twice; a click while
    // the mail is on its way starts no second one.
    void DeliveredSchemeStaysDelivered() {
        TPeerScript script;
        // QUIT gets a 554 refusal after the mail itself has been accepted.
        script.Replies["QUIT"] = {"554 Not now\r\n", true};
        TScriptedPeer peer(script);
        PointMailAt(peer.Port());
        AddAll();
        Form->CreateTB->click();
        auto& client = *Form->SchemeSMTP;
        client.TimeOut = 10000;
        // When sending starts, the form's start handler runs and then Send is clicked again
        // mid-send. Exactly one MAIL FROM shows that the second click started no new mail.
        client.OnSendStart = [&](TSmtpClient&) {
            Form->SchemeSMTPSendStart();
            Form->WebTBClick();
        };
        Form->WebTB->click();
        const std::vector<std::string> commands = peer.Commands();
        QCOMPARE(std::count(commands.begin(), commands.end(), std::string("MAIL FROM:<author@bk.test>")), 1);
        QVERIFY(peer.Data().contains("Subject: The new bricks scheme."));
        // QUIT was still the last command, and its refusal does not turn the prompt into a
        // failure.
        QCOMPARE(commands.back(), std::string("QUIT"));
        QCOMPARE(Prompt(), QStringLiteral("Your scheme is delivered!"));
        QVERIFY(!Form->WebTB->isEnabled());
    }

    // A server that accepts the connection and then says nothing: the send
    // ends after the time-out (30 s; shortened here) with the failure text.
    void SilentServerTimesOut() {
        // The default time-out is 30000 ms. It is cut to 200 ms after Create so the test ends
        // quickly.
        QCOMPARE(Form->SchemeSMTP->TimeOut, 30000);
        TPeerScript script;
        script.Greeting = {"", false, true};
        TScriptedPeer peer(script);
        PointMailAt(peer.Port());
        AddAll();
        Form->CreateTB->click();
        Form->SchemeSMTP->TimeOut = 200;
        Form->WebTB->click();
        QCOMPARE(Prompt(), QStringLiteral("Connection failed :("));
        QVERIFY(Form->WebTB->isEnabled());
        // After the time-out Send is usable again and the client is no longer connected.
        QVERIFY(!Form->SchemeSMTP->Connected());
    }

    // Closing the builder or the main window while the server keeps silent
    // cancels the mail, and the program's loop ends once the main window has
    // closed. With no time limit only the close can end the wait; a wait that
    // survived would hang here until the test's time limit fails it.
    void ClosingMidSendCancelsAndTheProgramEnds_data() {
        QTest::addColumn<bool>("closeBuilder");
        QTest::newRow("the builder, then the main window") << true;
        QTest::newRow("the main window") << false;
    }

    void ClosingMidSendCancelsAndTheProgramEnds() {
        QFETCH(bool, closeBuilder);
        TPeerScript script;
        script.Greeting = {"", false, true};
        TScriptedPeer peer(script);
        PointMailAt(peer.Port());
        AddAll();
        Form->CreateTB->click();
        // A time-out of 0 is the no-limit case from the comment above, so only closing a window
        // can end the wait.
        Form->SchemeSMTP->TimeOut = 0;
        MainForm->show();
        if (closeBuilder) Form->show();
        bool connectedWhenClosed = false;
        // Both actions run inside the event loop started below. When the builder is shown, the
        // main window is asked to close right after the send starts; the builder itself gets
        // Escape at 150 ms.
        QTimer::singleShot(0, Form, [&] {
            Form->WebTBClick();
            if (closeBuilder) MainForm->close();
        });
        QTimer::singleShot(150, Form, [&] {
            // Recording the connection just before closing proves the send was still live, so the
            // later checks show the close ended it.
            connectedWhenClosed = Form->SchemeSMTP->Connected();
            if (closeBuilder)
                QTest::keyClick(Form, Qt::Key_Escape);
            else
                MainForm->close();
        });
        // This returns only once the program's loop ends. A wait that survived the closes would
        // hang here.
        QApplication::exec();
        QVERIFY(connectedWhenClosed);
        QVERIFY(!Form->SchemeSMTP->Connected());
        QVERIFY(!Form->SchemeSMTP->Busy());
        // The scripted server must see the connection dropped within two seconds.
        QVERIFY(peer.WaitForHangUp(2000));
        QCOMPARE(Prompt(), QStringLiteral("Connection failed :("));
    }

    void FailedSendingsEndInConnectionFailed_data() {
        QTest::addColumn<QString>("command");  // "" : no server at all
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("seen");
        // Each row lists the prompts seen by the failure hooks, in order. A missing server reaches
        // only the connection-failed hook.
        QTest::newRow("no server") << QString() << QByteArray() << QStringList{"Connection failed :("};
        QTest::newRow("greeting word refused")
            << "HELO" << QByteArray("501 Who?\r\n") << QStringList{"Authentication failed :("};
        QTest::newRow("data refused") << "." << QByteArray("554 No\r\n") << QStringList{"Failure :("};
    }

    void FailedSendingsEndInConnectionFailed() {
        QFETCH(QString, command);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, seen);
        TPeerScript script;
        // Only the named command gets the scripted refusal; "." is the end of the mail data.
        if (!command.isEmpty()) script.Replies[command.toStdString()] = {reply};
        TScriptedPeer peer(script);
        // The no-server row uses the closed loopback port instead of the scripted peer.
        PointMailAt(command.isEmpty() ? ClosedLoopbackPort() : peer.Port());
        AddAll();
        Form->CreateTB->click();
        QStringList prompts;
        auto& client = *Form->SchemeSMTP;
        client.TimeOut = 10000;
        // Each hook runs the form's own handler and then records the prompt it left, so the list
        // shows which hooks fired.
        client.OnConnectionFailed = [&](TSmtpClient&) {
            Form->SchemeSMTPConnectionFailed();
            prompts << Prompt();
        };
        client.OnFailure = [&](TSmtpClient&) {
            Form->SchemeSMTPFailure();
            prompts << Prompt();
        };
        client.OnAuthenticationFailed = [&](bool& handled) {
            Form->SchemeSMTPAuthenticationFailed(handled);
            prompts << Prompt();
        };
        Form->WebTB->click();
        QCOMPARE(prompts, seen);
        // Whatever hook fired, the player is left with the connection-failure text and a usable
        // Send button.
        QCOMPARE(Prompt(), QStringLiteral("Connection failed :("));
        QVERIFY(Form->WebTB->isEnabled());
    }
};

BRIKKAMO_WINDOW_TEST_MAIN(TBuilderWindowTest)
#include "WindowTest.moc"
