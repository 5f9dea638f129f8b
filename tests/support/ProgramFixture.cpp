#include "support/ProgramFixture.h"

#include "app/Main.h"
#include "platform/Globals.h"
#include "program/ProgramWindows.h"
#include "platform/Paths.h"
#include "champions/BPList.h"
#include "tools/Options.h"
#include "render/BricksScheme.h"
#include "render/Jpeg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTextStream>

#include <stdexcept>
#include <unistd.h>

// ---- TProgramFixture ---------------------------------------------------------

namespace {

// Copies plain files only, not subfolders; QFile::copy does not overwrite, so a file already at
// the target stays as it was.
void CopyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files))
        QFile::copy(entry.absoluteFilePath(), to + QLatin1Char('/') + entry.fileName());
}

}  // namespace

void TProgramFixture::WriteScheme(const QString& fileName, const QString& author) {
    TSchemeJpegs jpegs;
    // Each picture gets its own hue, level * 36, so the pictures differ: level 0 gets hue 0 and
    // level 3 gets hue 108.
    for (int level = 0; level < SchemePictureCount; ++level) {
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(level * 36, 200, 220));
        jpegs[level] = EncodeJpeg(picture, 90);
    }
    SaveBricksScheme(fileName, author, jpegs);
}

TProgramFixture::TProgramFixture(const TFolderOptions& options) {
    // A temporary folder that could not be made ends construction before any path inside it is
    // used.
    if (!Dir.isValid()) throw std::runtime_error("no temporary folder");
    const QString source = QStringLiteral(BRIKKAMO_SOURCE_DIR "/data/");
    if (options.Bricks) {
        QDir().mkpath(PathOf(QStringLiteral("Bricks")));
        if (options.Scheme) {
            // With no shipped .brk files, one generated scheme is written as Scheme02.brk;
            // otherwise every shipped scheme is copied.
            if (QDir(source + QStringLiteral("Bricks")).entryList({QStringLiteral("*.brk")}).isEmpty())
                WriteScheme(PathOf(QStringLiteral("Bricks/Scheme02.brk")), QStringLiteral("Fixture"));
            else
                CopyFolder(source + QStringLiteral("Bricks"), PathOf(QStringLiteral("Bricks")));
        }
    }
    if (options.Music && QFileInfo::exists(source + QStringLiteral("Music")))
        CopyFolder(source + QStringLiteral("Music"), PathOf(QStringLiteral("Music")));
    if (options.SoundFile && QFileInfo::exists(source + QStringLiteral("Brikkamo.snd")))
        QFile::copy(source + QStringLiteral("Brikkamo.snd"), PathOf(QStringLiteral("Brikkamo.snd")));

    // The folder is already complete before the process moves into it; the old directory is saved
    // for the destructor to restore.
    OldCurrent = QDir::currentPath();
    QDir::setCurrent(Dir.path());
    SetExecutablePath(PathOf(QStringLiteral("Brikkamo")));
    Desktop.Install();
}

TProgramFixture::~TProgramFixture() {
    DestroyWindows();
    Desktop.Uninstall();
    SetExecutablePath(QString());
    QDir::setCurrent(OldCurrent);
}

QString TProgramFixture::Folder() const { return Dir.path() + QLatin1Char('/'); }
QString TProgramFixture::PathOf(const QString& name) const { return Folder() + name; }
QString TProgramFixture::SettingsPath() const { return PathOf(QStringLiteral("Brikkamo.ini")); }

// The file is truncated, so earlier settings are lost; each line is written as Latin-1 with a bare
// newline.
void TProgramFixture::WriteSettings(const QStringList& lines) {
    QFile file(SettingsPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("settings");
    file.write("[General]\n");
    for (const QString& line : lines) file.write(line.toLatin1() + '\n');
}

// Strips carriage returns and drops trailing blank lines, so "[General]\r\nA=1\r\n\r\n" gives
// "[General]" and "A=1".
QStringList TProgramFixture::SettingsLines() const {
    QFile file(SettingsPath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    for (QString& line : lines) line.remove(QLatin1Char('\r'));
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool TProgramFixture::CreateWindows() {
    // Set before creation, so DestroyWindows still tears down what a failed creation left behind.
    Created = true;
    if (!CreateProgramWindows()) return false;
    // The options dialog's controls, made from what start-up set (the game
    // makes them when the dialog first shows; tests look at them before).
    if (OptionsForm) OptionsForm->MakeWidgets();
    return true;
}

void TProgramFixture::DestroyWindows() {
    // This guard lets an explicit call and the destructor both run without destroying twice.
    if (!Created) return;
    Created = false;
    DestroyProgramWindows();
}

void FillChampionsTable(uint32_t score) {
    if (!BestPlayerForm) return;
    // Each type's block is cleared, then ten equal results are inserted, and each slot Insert
    // returns is named.
    for (int type = 0; type < TChampionsTable::TypeCount; ++type) {
        BestPlayerForm->Table.ClearBlock(type);
        for (int place = 1; place <= 10; ++place) {
            const int slot = BestPlayerForm->Table.Insert(type, score, 1);
            BestPlayerForm->Table.Slot(type, slot).SetName(QStringLiteral("Fixture"));
        }
    }
}

// Each variable is set only when empty, so a value the caller gave wins.
void PrepareHeadlessEnvironment() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray dir =
            QDir::tempPath().toLocal8Bit() + "/brikkamo-xdg-" + QByteArray::number(getuid());
        QDir().mkpath(QString::fromLocal8Bit(dir));
        QFile::setPermissions(QString::fromLocal8Bit(dir),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir);
    }
}
