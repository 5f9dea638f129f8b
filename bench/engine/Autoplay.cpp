// Plays many whole games with random moves, turns and throws through the engine's
// own calls, the way the game driver does, and prints steps and games per second.
// Usage: engine_autoplay [games per type] [seed]

#include "engine/MathBrikkaUnit.h"
#include "base/Random.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

struct TTally {
    uint64_t Steps = 0;  // player actions and fall steps
    uint64_t Bricks = 0;
    uint64_t Rows = 0;
    uint64_t Score = 0;
};

// Puts the next brick at the top; false when it does not fit (game over).
bool Deal(TMathBrikka& game, uint8_t& next, bool firstOfGame) {
    game.SetShape(next);
    game.X = DealColumn(game.ShapeWidth);
    game.Y = 1;
    next = firstOfGame ? DrawNextShape() : DrawNextShapeAfterLanding();
    if (!game.Fits()) return false;
    game.PlaceShape();
    return true;
}

void PlayGame(TMathBrikka& game, uint8_t& next, TTally& tally) {
    game.ClearWell();
    game.SetLevel(game.StartLevel);
    bool alive = Deal(game, next, true);
    while (alive) {
        // Each brick gets a random column and turn to aim for, sometimes a throw.
        const int turns = Random(4);
        for (int n = 0; n < turns; ++n, ++tally.Steps) game.Rotate();
        const int target = 1 + Random(10);
        const bool thrown = Random(3) == 0;
        bool landed = false;
        while (!landed) {
            if (game.X < target) {
                game.Move(KeyRight);
                ++tally.Steps;
            } else if (game.X > target) {
                game.Move(KeyLeft);
                ++tally.Steps;
            } else if (thrown) {
                game.Drop();
                ++tally.Steps;
            }
            game.Move(KeyDown);
            ++tally.Steps;
            landed = game.Blocked == 1;
        }
        ++tally.Bricks;
        if (game.FindFullRows()) game.RemoveFullRows();
        alive = Deal(game, next, false);
    }
    tally.Rows += game.Lines;
    tally.Score += game.Score;
}

TTally PlayType(int type, int games, uint32_t seed, double& seconds) {
    TMathBrikka game;
    game.StartLevel = 1;
    RandSeed(seed);
    uint8_t next = SelectGameType(type);
    TTally tally;
    const auto start = std::chrono::steady_clock::now();
    for (int g = 0; g < games; ++g) PlayGame(game, next, tally);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return tally;
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const auto seed = uint32_t(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 12345);
    std::printf("%-9s %8s %11s %9s %8s %10s %14s %12s  %s\n", "type", "games", "steps", "bricks", "rows",
                "mean score", "steps/s", "games/s", "replay");
    for (int type = 0; type < GameTypeCount; ++type) {
        double seconds = 0, again = 0;
        const TTally t = PlayType(type, games, seed, seconds);
        const TTally r = PlayType(type, games, seed, again);  // the same seed must give the same games
        const bool same = t.Steps == r.Steps && t.Score == r.Score && t.Rows == r.Rows;
        std::printf("%-9s %8d %11llu %9llu %8llu %10.1f %14.0f %12.0f  %s\n", GameTypeNames[type].data(),
                    games, (unsigned long long)t.Steps, (unsigned long long)t.Bricks,
                    (unsigned long long)t.Rows, double(t.Score) / games, double(t.Steps) / seconds,
                    games / seconds, same ? "same" : "DIFFERS");
        if (!same) return 1;
    }
    return 0;
}
