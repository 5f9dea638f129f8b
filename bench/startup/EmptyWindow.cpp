// The floor to compare start-up against: an empty Qt window with a caption and
// nothing else. Quits BRIKKAMO_QUIT_WHEN_SHOWN milliseconds after it is shown,
// as the game does.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty"));
    window.show();
    const int quitAfter = qEnvironmentVariableIntValue("BRIKKAMO_QUIT_WHEN_SHOWN");
    if (quitAfter > 0) QTimer::singleShot(quitAfter, &app, &QCoreApplication::quit);
    return app.exec();
}
