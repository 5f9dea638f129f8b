/*
 * Holds the process-wide links between the windows and the services they use. Each setter stores a
 * pointer and each getter returns it, with nullptr until it is set. The options and the effects
 * are atomic because another thread reads them.
 */
#include "platform/GameHost.h"
#include "platform/LiveOptions.h"
#include "platform/MusicLinks.h"
#include "platform/SoundEffects.h"

#include <atomic>

namespace {
// The options and the effects are read by the champions show thread too.
TGameHost* Host = nullptr;
std::atomic<TLiveOptions*> Options{nullptr};
std::atomic<TSoundEffects*> Effects{nullptr};
TMusicControl* Music = nullptr;
TMusicPanel* Panel = nullptr;
}  // namespace

TGameHost* GameHost() { return Host; }
void SetGameHost(TGameHost* host) { Host = host; }

TLiveOptions* LiveOptions() { return Options; }
void SetLiveOptions(TLiveOptions* options) { Options = options; }

TMusicControl* MusicControl() { return Music; }
void SetMusicControl(TMusicControl* control) { Music = control; }
TMusicPanel* MusicPanel() { return Panel; }
void SetMusicPanel(TMusicPanel* panel) { Panel = panel; }

void SetSoundEffects(TSoundEffects* effects) { Effects = effects; }

void PlaySoundEffect(TSoundId id, bool synchronous) {
    // Each pointer is loaded once, so the check and the call below use the same objects even if a
    // setter changes them in between.
    TSoundEffects* effects = Effects;
    TLiveOptions* options = Options;
    if (!effects || !options || !options->SoundOn()) return;
    effects->Play(id, synchronous);
}
