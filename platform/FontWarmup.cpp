/*
 * The constructor starts FcInit on a thread; Wait joins it, and repeating Wait does nothing.
 */
#include "platform/FontWarmup.h"

#include <fontconfig/fontconfig.h>

TFontWarmup::TFontWarmup() : Worker([] { FcInit(); }) {}

TFontWarmup::~TFontWarmup() { Wait(); }

void TFontWarmup::Wait() {
    if (Worker.joinable()) Worker.join();
}
