// An installed copy: the shipped data under a read-only prefix, each player's
// own files in the XDG folders, listed together with the shipped ones, the
// player's own first; and a player whose folders cannot be made.
#include "support/ProgramFixture.h"
#include "platform/ReadOnly.h"

#include "app/Main.h"
#include "audio/AudioDevice.h"
#include "audio/Music.h"
#include "platform/Globals.h"
#include "program/ProgramWindows.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "champions/BPList.h"
#include "render/GraphBrikkaUnit.h"
#include "render/Jpeg.h"
#include "tools/BFBuilder.h"
#include "tools/Options.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <vector>

namespace {

// Sets an environment variable for the life of the object.
class TEnvironmentVariable {
public:
    TEnvironmentVariable(const char* name, const QString& value)
        : Name(name), Had(qEnvironmentVariableIsSet(name)), Old(qgetenv(name)) {
        qputenv(name, value.toLocal8Bit());
    }
    ~TEnvironmentVariable() {
        if (Had)
            qputenv(Name, Old);
        else
            qunsetenv(Name);
    }

private:
    const char* Name;
    bool Had;
    QByteArray Old;
};

void CopyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            CopyTree(entry.absoluteFilePath(), to + QLatin1Char('/') + entry.fileName());
        else
            QFile::copy(entry.absoluteFilePath(), to + QLatin1Char('/') + entry.fileName());
    }
}

// Every entry below folder with its size and time, to see that nothing changed.
QStringList Snapshot(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << info.filePath() +
                       QStringLiteral(" %1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A prefix as "cmake --install" lays it out (the executable in games/, the
// data in share/games/brikkamo/), made read-only, and a player's home whose
// XDG folders point into it.
class TInstalledCopy {
public:
    explicit TInstalledCopy(const QString& configHome = {}, const QString& dataHome = {})
        : Config("XDG_CONFIG_HOME", configHome.isEmpty() ? Root.filePath("home/.config") : configHome),
          Data("XDG_DATA_HOME", dataHome.isEmpty() ? Root.filePath("home/.local/share") : dataHome) {
        CopyTree(QStringLiteral(BRIKKAMO_SOURCE_DIR "/data/Bricks"), Shipped("Bricks"));
        CopyTree(QStringLiteral(BRIKKAMO_SOURCE_DIR "/data/Music"), Shipped("Music"));
        QFile::copy(QStringLiteral(BRIKKAMO_SOURCE_DIR "/data/Brikkamo.snd"), Shipped("Brikkamo.snd"));
        QDir().mkpath(Prefix("games"));
        QFile(Prefix("games/brikkamo")).open(QIODevice::WriteOnly);
        SetExecutablePath(Prefix("games/brikkamo"));
        Desktop.Install();
    }
    ~TInstalledCopy() {
        DestroyProgramWindows();
        Desktop.Uninstall();
        SetExecutablePath(QString());
        Guards.clear();  // writable again before the folder goes
    }

    // Every file and folder of the prefix refuses writes from here on.
    bool MakeReadOnly() {
        QStringList paths{Prefix("")};
        QDirIterator it(Prefix(""), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) paths << it.next();
        for (const QString& path : paths) Guards.push_back(std::make_unique<TReadOnly>(path));
        return Guards.front()->Refuses();
    }

    QString Prefix(const QString& name) const { return Root.filePath(QStringLiteral("prefix/") + name); }
    QString Shipped(const QString& name) const {
        return Prefix(QStringLiteral("share/games/brikkamo/") + name);
    }
    QString Home(const QString& name) const { return Root.filePath(QStringLiteral("home/") + name); }
    QString Own(const QString& name) const { return Home(QStringLiteral(".local/share/brikkamo/") + name); }

    TStandInDesktop Desktop;

private:
    QTemporaryDir Root;
    TEnvironmentVariable Config, Data;
    std::vector<std::unique_ptr<TReadOnly>> Guards;
};

}  // namespace

class InstalledTest : public QObject {
    Q_OBJECT

private slots:
    // The player's files appear in the XDG folders and nothing under the
    // prefix; the player's schemes and music are listed beside the shipped
    // ones and win where a name is in both; the builder writes only there.
    void playsFromAReadOnlyPrefix() {
        TInstalledCopy copy;
        QDir().mkpath(copy.Own("Bricks"));
        QDir().mkpath(copy.Own("Music"));
        TProgramFixture::WriteScheme(copy.Own("Bricks/Mine.brk"), "Mine");
        TProgramFixture::WriteScheme(copy.Own("Bricks/scheme02.brk"),
                                     "Player");  // hides the shipped Scheme02.brk
        QFile::copy(copy.Shipped("Music/Tower Waltz.mid"), copy.Own("Music/cloud hopper.mid"));
        QFile::copy(copy.Shipped("Music/Tower Waltz.mid"), copy.Own("Music/Mine.mid"));
        {
            QFile scheme(copy.Own("Music/Mine.txt"));
            QVERIFY(scheme.open(QIODevice::WriteOnly));
            scheme.write("Mine.mid\r\nNight Shift.mid\r\nGone.mid\r\n");
        }
        const bool readOnly = copy.MakeReadOnly();
        const QStringList before = Snapshot(copy.Prefix(""));

        QVERIFY(Paths().Installed);
        QVERIFY(CreateProgramWindows());
        QCOMPARE(copy.Desktop.ErrorMessages(), QStringList());

        // The fifteen defaults and an empty table, in the player's folders.
        const QString ini = copy.Home(".config/brikkamo/Brikkamo.ini");
        QCOMPARE(MainForm->Settings->FileName(), ini);
        QVERIFY(ReadAll(ini).startsWith("[General]\nSize=1\nStarting level=1\n"));
        QCOMPARE(ReadAll(ini).count('\n'), 16);
        QCOMPARE(ReadAll(copy.Own("BestRes.dat")), QByteArray(1056, '\0'));

        QCOMPARE(OptionsForm->BricksSchemes(), QStringList({"Mine.brk", "Scheme01.brk", "scheme02.brk"}));
        QCOMPARE(OptionsForm->BricksSchemeShown(), QStringLiteral("scheme02.brk"));
        OptionsForm->MakeWidgets();  // as the dialog's first showing does
        QComboBox* bricks = OptionsForm->BricksSchemeCB;
        QStringList listed;
        for (int i = 0; i < bricks->count(); ++i) listed << bricks->itemText(i);
        QCOMPARE(listed, QStringList({"Mine.brk", "Scheme01.brk", "scheme02.brk"}));
        QCOMPARE(bricks->currentText(), QStringLiteral("scheme02.brk"));
        QCOMPARE(OptionsForm->BricksSchemeAuthor->text(), QStringLiteral("Author: Player"));

        // Music: the player's piece first, then the shipped one.
        const QStringList folders = Paths().MusicFolders();
        QCOMPARE(Paths().MusicFile("Cloud Hopper.mid"), copy.Own("Music/cloud hopper.mid"));
        QCOMPARE(Paths().MusicFile("Tower Waltz.mid"), copy.Shipped("Music/Tower Waltz.mid"));
        QCOMPARE(ReadMusicScheme(copy.Own("Music/Mine.txt"), folders),
                 QStringList({"Mine.mid", "Night Shift.mid"}));
        if (OpenSoundDevice()) {
            QStringList schemes;
            for (int i = 0; i < OptionsForm->SchemeCB->count(); ++i)
                schemes << OptionsForm->SchemeCB->itemText(i);
            QCOMPARE(schemes, QStringList({"<No music scheme>", "Mine.txt", "Scheme01.txt", "Scheme02.txt"}));
            OptionsForm->SchemeCB->setCurrentIndex(0);  // every piece of both folders
            OptionsForm->SchemeCBChange();
            QCOMPARE(MusicList,
                     QStringList({"cloud hopper.mid", "Mine.mid", "Night Shift.mid", "Tower Waltz.mid"}));
        }

        // The builder: a shipped name is hidden, never replaced, so nothing is
        // asked; the player's own file is asked about as always.
        QTemporaryDir pictures;
        for (int i = 0; i < 10; ++i) {
            QImage picture(20, 20, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(i * 36, 200, 220));
            const QString file = pictures.filePath(QStringLiteral("%1.jpg").arg(i));
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(EncodeJpeg(picture, 90));
            out.close();
            copy.Desktop.PictureAnswers << file;
            BuilderWindow()->AddTBClick();
        }
        BFBuilderForm->FileNameEdit->setText("Scheme01.brk");
        BFBuilderForm->CreateTB->click();
        QCOMPARE(copy.Desktop.Questions, QStringList());
        QVERIFY(QFileInfo(copy.Own("Bricks/Scheme01.brk")).isFile());
        QCOMPARE(bricks->count(), 3);
        BFBuilderForm->FileNameEdit->setText("Mine.brk");
        copy.Desktop.YesNoAnswers << true;
        BFBuilderForm->CreateTBClick();  // the button is off until the pictures change
        QCOMPARE(copy.Desktop.Questions, QStringList{"File exists, replace it?"});

        // Playing writes its settings without a word.
        MainForm->StartTB->click();
        QVERIFY(GameRunning);
        MainForm->StartTB->click();
        QCOMPARE(copy.Desktop.ErrorMessages(), QStringList());

        DestroyProgramWindows();
        QCOMPARE(Snapshot(copy.Prefix("")), before);
        if (!readOnly)
            qWarning("the prefix could not be made read-only here; only its contents were compared");
    }

    // The issue as a player met it: a copy of the program folder made
    // read-only is an installed copy and plays, its files in the XDG folders.
    void aReadOnlyProgramFolderPlays() {
        QTemporaryDir home;
        TEnvironmentVariable config("XDG_CONFIG_HOME", home.filePath("config"));
        TEnvironmentVariable data("XDG_DATA_HOME", home.filePath("data"));
        TProgramFixture fixture;
        TReadOnly guard(fixture.Folder());
        if (!guard.Refuses()) QSKIP("this system lets every write through");
        SetExecutablePath(fixture.PathOf("Brikkamo"));  // decided again, now read-only
        QVERIFY(fixture.CreateWindows());
        QCOMPARE(fixture.Desktop.ErrorMessages(), QStringList());
        MainForm->StartTB->click();
        QVERIFY(GameRunning);
        QCOMPARE(fixture.Desktop.ErrorMessages(), QStringList());
        QVERIFY(QFileInfo(home.filePath("config/brikkamo/Brikkamo.ini")).isFile());
        QVERIFY(QFileInfo(home.filePath("data/brikkamo/BestRes.dat")).isFile());
        QVERIFY(!QFileInfo::exists(fixture.SettingsPath()));
    }

    // Folders that cannot be made: one message naming them, then the game
    // plays with its defaults, in memory, saving nothing and saying nothing more.
    void playerFoldersThatCannotBeMade() {
        QTemporaryDir blocker;
        QFile file(blocker.filePath("file"));
        QVERIFY(file.open(QIODevice::WriteOnly));  // a file is no folder, even for root
        file.close();
        const QString config = blocker.filePath("file/config"), data = blocker.filePath("file/data");
        TInstalledCopy copy(config, data);
        QVERIFY(CreateProgramWindows());
        QCOMPARE(copy.Desktop.Messages.size(), 1);
        const QString message = copy.Desktop.Messages[0];
        QVERIFY2(message.contains(config + "/brikkamo:") && message.contains(data + "/brikkamo:"),
                 qPrintable(message));
        QCOMPARE(MainForm->Settings->ReadString("General", "Bricks scheme", ""),
                 QStringLiteral("Scheme02.brk"));
        QCOMPARE(OptionsForm->BricksSchemeShown(), QStringLiteral("Scheme02.brk"));

        MainForm->StartTB->click();
        QVERIFY(GameRunning);
        MainForm->StartTB->click();
        MainForm->StartTB->click();
        QCOMPARE(MainForm->Settings->ReadInteger("General", "Starting level", 0), 1);
        BestPlayerForm->Table.Insert(0, 500, 3);
        QVERIFY(BestPlayerForm->SaveTable());
        QCOMPARE(BestPlayerForm->Table.Slot(0, 1).Score, 500u);
        QCOMPARE(copy.Desktop.Messages.size(), 1);
    }
};

BRIKKAMO_WINDOW_TEST_MAIN(InstalledTest)
#include "InstalledTest.moc"
