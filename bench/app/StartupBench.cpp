// Time from process start to the main window shown: runs the staged program
// with BRIKKAMO_QUIT_WHEN_SHOWN=1 headless, several times, and prints the figures.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString program = QStringLiteral(BRIKKAMO_STAGE_DIR "/Brikkamo");
    // A count that is below 1 or unparsable (atoi gives 0) becomes 1; with no argument there are
    // 10 runs.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    if (!QFileInfo::exists(program)) {
        std::fprintf(stderr, "no staged program at %s (build the target \"stage\")\n", qPrintable(program));
        return 1;
    }
    // A fresh owner-only folder (0700) serves as the child's XDG_RUNTIME_DIR; Qt warns about a
    // runtime folder that others may access.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRIKKAMO_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    // The offscreen platform lets the window be shown with no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // An audio driver chosen by the caller is kept; otherwise SDL's dummy driver is used.
    if (!env.contains(QStringLiteral("SDL_AUDIODRIVER")))
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());

    std::vector<double> ms, exitMs;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.setProcessEnvironment(env);
        // The child's errors go straight to this process's stderr, while its standard output is
        // read here for the marker.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        process.start(program, {});
        // The program prints "shown" when its window is up; a start-up message
        // (missing data) would wait for a click instead: give up then.
        bool shown = false;
        // Each wait allows up to 20 s without output. Every chunk read is checked on its own, and
        // the loop stops at the first one containing "shown".
        while (!shown && process.waitForReadyRead(20000))
            shown = process.readAllStandardOutput().contains("shown");
        // The time is taken when the marker was read, so it includes the delay through the pipe.
        const double toShown = double(clock.nsecsElapsed()) / 1e6;
        // The child quits by itself once shown because of BRIKKAMO_QUIT_WHEN_SHOWN; this wait
        // bounds that.
        const bool ended = process.waitForFinished(20000);
        const double toEnd = double(clock.nsecsElapsed()) / 1e6;
        // A single failed run stops the whole benchmark with no figures printed.
        if (!shown || !ended) {
            process.kill();
            process.waitForFinished();
            std::fprintf(stderr, "run %d: no window within 20 s (a start-up message waiting?)\n", i + 1);
            return 1;
        }
        ms.push_back(toShown);
        // The exit time is counted from the moment of being shown, not from the start.
        exitMs.push_back(toEnd - toShown);
    }
    // ms keeps the run order for the per-run listing, and the sorted copy gives min, median and
    // max.
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    std::printf("start-up to main window shown (%d runs, offscreen, audio %s)\n", runs,
                qPrintable(env.value(QStringLiteral("SDL_AUDIODRIVER"))));
    for (size_t i = 0; i < ms.size(); ++i)
        std::printf("  run %2zu: %8.1f ms shown, then %7.1f ms to exit\n", i + 1, ms[i], exitMs[i]);
    // For an even count the median is the upper middle one: with 10 runs, sorted[5].
    std::printf("  min %.1f ms, median %.1f ms, max %.1f ms\n", sorted.front(), sorted[sorted.size() / 2],
                sorted.back());
    return 0;
}
