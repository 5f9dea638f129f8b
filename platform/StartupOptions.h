#pragma once
// What the main window's start-up sets in the options dialog, in its order:
// the bricks schemes, the preview, the colour, the game type, the music
// scheme and the sound switch. The options dialog implements it.

#include <QString>
#include <QStringList>
#include <cstdint>

class TStartupOptions {
public:
    virtual ~TStartupOptions() = default;
    // The bricks schemes the dialog offers.
    virtual void OfferBricksSchemes(const QStringList& schemes) = 0;
    // The scheme start-up loaded (an index of the offered ones) and its author.
    virtual void ShowLoadedBricksScheme(int index, const QString& author) = 0;
    virtual void SetShowNextBrick(bool on) = 0;
    virtual void ShowColor(uint32_t color) = 0;
    // Chooses the game type as a click does, so the click's errors belong to start-up.
    virtual void ChooseGameType(int type) = 0;
    // The music-scheme box back at its first item.
    virtual void ResetMusicScheme() = 0;
    // The sound file is there: the sound switch is enabled and set.
    virtual void OfferSound(bool on) = 0;
};
