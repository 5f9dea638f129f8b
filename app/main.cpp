// Program body: one copy only, then the windows in their order, then the
// message loop until the main window closes.
#include "app/Main.h"
#include "app/SvLib01.h"
#include "app/platform/Globals.h"
#include "app/platform/StartupTrace.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    TraceStartup("main");
    QApplication app(argc, argv);
    TraceStartup("application made");
    app.setApplicationName(QStringLiteral("Brikkamo"));
    if (!IsOnlyCopy()) return 0;  // another copy runs: end silently

    // The data lie beside the executable, wherever the program was started from.
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    if (!CreateProgramWindows()) return 0;
    MainForm->show();
    TraceStartup("main window shown");

    // For the start-up benchmarks: say so once the window is up and stop, at
    // once (1) or that many milliseconds later (more than 1).
    if (const int quitAfter = qEnvironmentVariableIntValue("BRIKKAMO_QUIT_WHEN_SHOWN"); quitAfter > 0)
        QTimer::singleShot(0, &app, [quitAfter] {
            TraceStartup("event loop running");
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            QTimer::singleShot(quitAfter > 1 ? quitAfter : 0, qApp, &QCoreApplication::quit);
        });

    const int result = app.exec();
    DestroyProgramWindows();
    return result;
}
