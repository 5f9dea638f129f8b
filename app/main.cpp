// Program body: one copy only, then the windows in their order, then the
// message loop until the main window closes.
#include "app/Main.h"
#include "tools/Options.h"
#include "app/SvLib01.h"
#include "app/platform/Globals.h"

#include <QApplication>
#include <QComboBox>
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
            // The bricks schemes offered and the one in play, for the test of
            // which schemes an installed copy finds.
            const QComboBox* box = OptionsForm->BricksSchemeCB;
            QStringList names;
            for (int i = 0; i < box->count(); ++i) names << box->itemText(i);
            std::printf("bricks schemes: %s\nbricks scheme in play: %s\n",
                        qPrintable(names.join(QStringLiteral(", "))), qPrintable(box->currentText()));
            std::fflush(stdout);
            QCoreApplication::quit();
        });

    const int result = app.exec();
    DestroyProgramWindows();
    return result;
}
