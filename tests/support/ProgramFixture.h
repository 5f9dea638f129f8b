#pragma once
// A program folder in a temporary directory (Bricks with a valid scheme, and
// optionally music and the sound file), the current directory switched into it,
// a stand-in desktop that records every message and answers every question, and
// the program body's window creation without its event loop.

#include "support/StandInDesktop.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

struct TFolderOptions {
    bool Bricks = true;     // the "Bricks" folder
    bool Scheme = true;     // a scheme file in it
    bool Music = true;      // the "Music" folder with the shipped pieces, when they exist
    bool SoundFile = true;  // "Brikkamo.snd", when it exists in the source tree
};

class TProgramFixture {
public:
    explicit TProgramFixture(const TFolderOptions& options = {});
    ~TProgramFixture();
    TProgramFixture(const TProgramFixture&) = delete;
    TProgramFixture& operator=(const TProgramFixture&) = delete;

    QString Folder() const;  // with a trailing '/'
    QString PathOf(const QString& name) const;
    QString SettingsPath() const;  // Brikkamo.ini in the folder
    // Writes the settings file: "[General]" then these lines.
    void WriteSettings(const QStringList& lines);
    // The settings file's lines, empty when it does not exist.
    QStringList SettingsLines() const;

    // Runs the program body's window creation; false when the program would end.
    bool CreateWindows();
    void DestroyWindows();

    // Writes a small valid scheme: ten plain-coloured pictures and an author.
    static void WriteScheme(const QString& fileName, const QString& author);

    TStandInDesktop Desktop;

private:
    QTemporaryDir Dir;
    QString OldCurrent;
    bool Created = false;
};

// Sets the environment a headless window test needs (offscreen, quiet audio)
// unless the caller set it already. Call before QApplication exists.
void PrepareHeadlessEnvironment();

// Fills every game type's ten places of the champions window with results of
// score points, so that an ordinary game ends with the plain "Finish!" message.
void FillChampionsTable(uint32_t score);

// A Qt Test main for window tests: headless environment, then the application.
#define BRIKKAMO_WINDOW_TEST_MAIN(TestClass)    \
    int main(int argc, char* argv[]) {          \
        PrepareHeadlessEnvironment();           \
        QApplication app(argc, argv);           \
        TestClass test;                         \
        return QTest::qExec(&test, argc, argv); \
    }
