#pragma once
// The seven sound effects as the windows ask for them. The audio library
// plays them; until it is installed (and in window tests) they are silent.

enum TSoundId { DropSound, RowsSound, ExitSound, TopPlaceSound, LevelSound, ChampionsSound, GameOverSound };

class TSoundEffects {
public:
    virtual ~TSoundEffects() = default;
    // Asynchronous returns at once; synchronous returns when the sound ended.
    // Safe to call from any thread.
    virtual void Play(TSoundId id, bool synchronous) = 0;
};

// Installs the player of the effects (not owned); nullptr makes them silent.
void SetSoundEffects(TSoundEffects* effects);
// Plays through the installed player, when the options' sound switch is on.
void PlaySoundEffect(TSoundId id, bool synchronous);
