/*
 * Without full rows nothing changes and both flags stay false; otherwise rows go with their sound,
 * and a level differing from rememberedLevel sounds once and is remembered.
 */
#include "app/Landing.h"

#include "platform/SoundEffects.h"
#include "render/GraphBrikkaUnit.h"

TLanding LandBrick(TGraphBrikka& game, uint8_t& rememberedLevel) {
    TLanding landing;
    if (!game.FindFullRows()) return landing;
    PlaySoundEffect(RowsSound, false);
    game.RemoveRowsAndShow();
    landing.RowsRemoved = true;
    if (game.Level != rememberedLevel) {
        PlaySoundEffect(LevelSound, false);
        rememberedLevel = game.Level;
        landing.LevelReached = true;
    }
    return landing;
}
