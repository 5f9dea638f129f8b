// Start-up of the game against an empty Qt window, under a real X display:
// both are started in turn, and the X server's own map notices time the splash
// and the main window; resident memory is read two seconds after the main
// window maps (music playing). Prints medians and ratios.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/startup/bench_startup_vs_empty [runs [folder...]]
//
// Program folders named after the runs (another build's staged folder) are
// started in turn instead of this build's, each after the same empty window.
#include <X11/Xlib.h>

#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRssDelayMs = 2000;
constexpr int kQuitAfterMs = kRssDelayMs + 1000;

struct TRun {
    double firstMapMs = -1;  // the first window of the process (the game's splash)
    double mainMapMs = -1;   // the window captioned as the main window
    double rssMb = -1;
};

double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double ResidentMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

bool CaptionIs(Display* display, Window window, const char* caption) {
    char* name = nullptr;
    bool same = false;
    if (XFetchName(display, window, &name) && name) {
        same = std::strcmp(name, caption) == 0;
        XFree(name);
    }
    return same;
}

// Waits for the next X event up to the deadline; false on time-out.
bool NextEvent(Display* display, XEvent& event, Clock::time_point deadline) {
    while (!XPending(display)) {
        const double left = std::chrono::duration<double, std::milli>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(display), &fds);
        timeval tv{static_cast<long>(left / 1000), static_cast<long>(std::fmod(left, 1000.0) * 1000)};
        select(ConnectionNumber(display) + 1, &fds, nullptr, nullptr, &tv);
    }
    XNextEvent(display, &event);
    return true;
}

TRun RunOnce(Display* display, const std::string& program, const char* mainCaption, const fs::path& folder) {
    TRun run;
    XSync(display, True);  // drop notices of earlier runs
    std::fflush(stdout);   // or the child repeats what is buffered
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!folder.empty()) fs::current_path(folder);
        setenv("BRIKKAMO_QUIT_WHEN_SHOWN", std::to_string(kQuitAfterMs).c_str(), 1);
        std::freopen("/dev/null", "w", stdout);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const Clock::time_point deadline = t0 + std::chrono::seconds(20);
    XEvent event;
    while (run.mainMapMs < 0 && NextEvent(display, event, deadline)) {
        if (event.type != MapNotify) continue;
        const double at = MsSince(t0);
        if (run.firstMapMs < 0) run.firstMapMs = at;
        if (CaptionIs(display, event.xmap.window, mainCaption)) run.mainMapMs = at;
    }
    if (run.mainMapMs >= 0) {
        const double wait = run.mainMapMs + kRssDelayMs - MsSince(t0);
        if (wait > 0) usleep(static_cast<useconds_t>(wait * 1000));
        run.rssMb = ResidentMb(pid);
    }
    for (int i = 0; i < 200; ++i) {  // the program quits by itself; give it 10 s
        if (waitpid(pid, nullptr, WNOHANG) == pid) return run;
        usleep(50000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// A fresh copy of the staged program folder, so every run starts as a first start.
fs::path FreshCopy(const fs::path& stage, const fs::path& scratch) {
    fs::remove_all(scratch);
    fs::copy(stage, scratch, fs::copy_options::recursive);
    fs::remove(scratch / "Brikkamo.ini");
    return scratch;
}

struct TSeries {
    std::vector<double> splashMap, mainMap, splashToMain, rss, splashRatio, mainRatio;
};

}  // namespace

int main(int argc, char* argv[]) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    // Further arguments are program folders (another build's staged folder)
    // to start in turn, each after the same empty window.
    std::vector<fs::path> stages;
    for (int i = 2; i < argc; ++i) stages.push_back(fs::absolute(argv[i]));
    if (stages.empty()) stages.push_back(BRIKKAMO_STAGE_DIR);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display: run under xvfb-run\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (!getenv("XDG_RUNTIME_DIR")) {
        char runtime[] = "/tmp/brikkamo-xdg.XXXXXX";
        if (mkdtemp(runtime)) setenv("XDG_RUNTIME_DIR", runtime, 1);  // made 0700
    }
    setenv("SDL_AUDIODRIVER", getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "dummy", 1);
    const fs::path scratch = fs::temp_directory_path() / ("brikkamo-startup-" + std::to_string(getpid()));

    std::vector<double> emptyMap, emptyRss;
    std::vector<TSeries> games(stages.size());
    for (int i = 0; i <= runs; ++i) {  // run 0 warms the caches and is not counted
        const TRun empty = RunOnce(display, EMPTY_WINDOW, "Empty", {});
        if (i > 0) {
            emptyMap.push_back(empty.mainMapMs);
            emptyRss.push_back(empty.rssMb);
            std::printf("run %d: empty %6.1f ms %5.1f MB", i, empty.mainMapMs, empty.rssMb);
        }
        for (size_t g = 0; g < stages.size(); ++g) {
            const fs::path folder = FreshCopy(stages[g], scratch);
            const TRun game = RunOnce(display, (folder / "Brikkamo").string(), "Brikkamo", folder);
            if (empty.mainMapMs < 0 || game.mainMapMs < 0) {
                std::fprintf(stderr, "\nrun %d: a window did not map within 20 s\n", i);
                fs::remove_all(scratch);
                return 1;
            }
            if (i == 0) continue;
            std::printf(" | splash %6.1f ms, main %6.1f ms %5.1f MB", game.firstMapMs, game.mainMapMs,
                        game.rssMb);
            TSeries& series = games[g];
            series.splashMap.push_back(game.firstMapMs);
            series.mainMap.push_back(game.mainMapMs);
            series.splashToMain.push_back(game.mainMapMs - game.firstMapMs);
            series.rss.push_back(game.rssMb);
            series.splashRatio.push_back(game.firstMapMs / empty.mainMapMs);
            series.mainRatio.push_back(game.mainMapMs / empty.mainMapMs);
        }
        if (i > 0) std::printf("\n");
    }
    fs::remove_all(scratch);
    std::printf("\nmedians of %d alternating starts (xcb, audio %s)\n", runs, getenv("SDL_AUDIODRIVER"));
    std::printf("  empty window mapped   %7.1f ms   resident %6.1f MB\n", Median(emptyMap), Median(emptyRss));
    for (size_t g = 0; g < stages.size(); ++g) {
        const TSeries& series = games[g];
        if (stages.size() > 1) std::printf("  %s\n", stages[g].c_str());
        std::printf("  game splash mapped    %7.1f ms   ratio %.2f (goal 1.2)\n", Median(series.splashMap),
                    Median(series.splashRatio));
        std::printf("  game main mapped      %7.1f ms   ratio %.2f (goal 1.5)\n", Median(series.mainMap),
                    Median(series.mainRatio));
        // The game's own share, steadier than either time when the machine's speed drifts.
        std::printf("  splash to main window %7.1f ms\n", Median(series.splashToMain));
        std::printf("  game resident         %7.1f MB   %+.1f MB over the empty window (goal +15)\n",
                    Median(series.rss), Median(series.rss) - Median(emptyRss));
    }
    XCloseDisplay(display);
    return 0;
}
