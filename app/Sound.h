#pragma once
// The seven sound effects of the game, played from the unscrambled sound file.

enum TSoundId {
    DropSound,
    RowsSound,
    ExitSound,
    TopPlaceSound,
    LevelSound,
    ChampionsSound,
    GameOverSound
};

// Plays a sound when the options' "Sound" box is checked, testing it right before
// playing. Asynchronous returns at once; synchronous returns when the sound ended.
// A new sound replaces the one playing. Safe to call from any thread.
void PlaySoundEffect(TSoundId id, bool synchronous);
