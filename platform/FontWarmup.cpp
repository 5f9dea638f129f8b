#include "platform/FontWarmup.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

TFontWarmup::TFontWarmup() : Worker([] { FcInit(); }) {}

TFontWarmup::~TFontWarmup() { Wait(); }

void TFontWarmup::ListQtFonts() {
    Wait();
    Worker = std::thread([] { QFontDatabase::families(); });
}

void TFontWarmup::Wait() {
    if (Worker.joinable()) Worker.join();
}
