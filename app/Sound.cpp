#include "app/Sound.h"

// Until the sound file is loaded there is nothing to play.
void PlaySoundEffect(TSoundId, bool) {}
