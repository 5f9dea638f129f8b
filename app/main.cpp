// Program body: one copy only, then the windows in their order, then the
// message loop until the main window closes.
#include "app/Main.h"
#include "app/SvLib01.h"
#include "app/platform/Globals.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Brikkamo"));
    if (!IsOnlyCopy()) return 0;  // another copy runs: end silently

    // The data lie beside the executable, wherever the program was started from.
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    if (!CreateProgramWindows()) return 0;
    MainForm->show();

    // For the start-up benchmark: say so and stop as soon as the window is up.
    if (qEnvironmentVariableIntValue("BRIKKAMO_QUIT_WHEN_SHOWN") == 1)
        QTimer::singleShot(0, &app, [] {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            QCoreApplication::quit();
        });

    const int result = app.exec();
    DestroyProgramWindows();
    return result;
}
