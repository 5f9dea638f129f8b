#pragma once
// Fontconfig reads its configuration and font caches when a window first draws
// text, about 10 ms before the splash can show. A worker reads them while the
// application object is being made, so the splash finds them read.

#include <thread>

class TFontWarmup {
public:
    TFontWarmup();
    ~TFontWarmup();  // waits for the worker
    TFontWarmup(const TFontWarmup&) = delete;
    TFontWarmup& operator=(const TFontWarmup&) = delete;

    // Waits until the fonts are read (before the first text is drawn, so that
    // they are not read twice).
    void Wait();

private:
    std::thread Worker;
};
