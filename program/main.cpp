// Program body: the command line's --help and --version, then one copy only,
// then the windows in their order, then the message loop until the main
// window closes.
#include "program/ProgramWindows.h"

#include "app/Main.h"
#include "platform/FontWarmup.h"
#include "platform/Paths.h"
#include "platform/StartupTrace.h"
#include "platform/SvLib01.h"
#include "tools/Options.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// Answers --help and --version; true when the program should end then. Runs
// before anything else, so it opens no window and touches no file.
bool AnswerCommandLine(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Brikkamo %s\n", BRIKKAMO_VERSION);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            const char* slash = std::strrchr(argv[0], '/');
            const char* name = slash ? slash + 1 : argv[0];
            std::printf(
                "Usage: %s [--help | --version]\n"
                "Brikkamo %s, a falling-block puzzle game.\n"
                "\n"
                "  --help     print this help and exit\n"
                "  --version  print the version and exit\n"
                "\n"
                "A copy installed for all users keeps each player's settings in\n"
                "$XDG_CONFIG_HOME/brikkamo, the champions and the player's own bricks\n"
                "schemes and music in $XDG_DATA_HOME/brikkamo (Bricks, Music); a program\n"
                "folder its player can write keeps them all beside the program.\n"
                "\n"
                "Environment: BRIKKAMO_SOUNDFONT names the General MIDI soundfont;\n"
                "BRIKKAMO_SMTP_HOST and BRIKKAMO_SMTP_PORT name the mail server.\n",
                name, BRIKKAMO_VERSION);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    TraceStartup("main");
    if (AnswerCommandLine(argc, argv)) return 0;
    if (!IsOnlyCopy()) return 0;  // another copy runs: end silently
    TFontWarmup fonts;
    QApplication app(argc, argv);
    TraceStartup("application made");
    app.setApplicationName(QStringLiteral("Brikkamo"));

    // Names that slip through relative still find the shipped data, wherever
    // the program was started from.
    QDir::setCurrent(Paths().DataFolder);

    fonts.Wait();
    TraceStartup("fonts read");
    if (!CreateProgramWindows()) return 0;
    MainForm->show();
    TraceStartup("main window shown");

    // For the start-up benchmarks: say so once the window is up and stop, at
    // once (1) or that many milliseconds later (more than 1).
    if (const int quitAfter = qEnvironmentVariableIntValue("BRIKKAMO_QUIT_WHEN_SHOWN"); quitAfter > 0)
        QTimer::singleShot(0, &app, [quitAfter] {
            TraceStartup("event loop running");
            std::fputs("shown\n", stdout);
            // The bricks schemes offered and the one in play, for the test of
            // which schemes an installed copy finds.
            std::printf("bricks schemes: %s\nbricks scheme in play: %s\n",
                        qPrintable(OptionsForm->BricksSchemes().join(QStringLiteral(", "))),
                        qPrintable(OptionsForm->BricksSchemeShown()));
            std::fflush(stdout);
            QTimer::singleShot(quitAfter > 1 ? quitAfter : 0, qApp, &QCoreApplication::quit);
        });

    const int result = app.exec();
    DestroyProgramWindows();
    return result;
}
