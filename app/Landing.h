#pragma once
// What happens when the falling brick comes to rest, apart from the window
// that shows it: full rows go with their sound, and a level reached for the
// first time in the game is heard.

#include <cstdint>

class TGraphBrikka;

struct TLanding {
    bool RowsRemoved = false;   // lines, score and maybe the level changed
    bool LevelReached = false;  // a level not heard before in this game
};

// The brick has landed (game.Blocked set). rememberedLevel is the level last
// heard; it follows the game's level.
TLanding LandBrick(TGraphBrikka& game, uint8_t& rememberedLevel);
