#pragma once
// Fontconfig reads its configuration and font caches when a window first draws
// text, about 10 ms before the splash can show, and Qt then lists every font
// it offers (3 ms here, more with many fonts installed). Workers do both
// while the main thread makes the application object and the splash, so the
// splash finds them done.

#include <thread>

class TFontWarmup {
public:
    TFontWarmup();   // starts reading fontconfig's configuration and caches
    ~TFontWarmup();  // waits for the worker
    TFontWarmup(const TFontWarmup&) = delete;
    TFontWarmup& operator=(const TFontWarmup&) = delete;

    // Once the application object exists: waits for fontconfig, then lists
    // Qt's fonts on a worker. The main thread's first text waits for that
    // list under Qt's own lock instead of making it.
    void ListQtFonts();
    // Waits for the worker.
    void Wait();

private:
    std::thread Worker;
};
