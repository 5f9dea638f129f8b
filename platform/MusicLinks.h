#pragma once
// How the windows and the music meet. The windows ask the music through
// TMusicControl (the music implements it); the music shows its state in the
// options dialog's music group through TMusicPanel (the dialog implements it).
// The program body installs both.

#include <QString>
#include <QStringList>

class TMusicControl {
public:
    virtual ~TMusicControl() = default;
    // "Music" released: play or stop.
    virtual void Switched(bool on) = 0;
    // "Shuffling" released: takes effect at the next cycle.
    virtual void ShufflingSwitched() = 0;
    // The play list from its first entry, music on.
    virtual void StartFromTop() = 0;
    // The music-scheme box changed to item index.
    virtual void SchemeChanged(int index) = 0;
    // Moves on when music is on and the piece has ended (for modal loops).
    virtual void KeepGoing() = 0;
};

class TMusicPanel {
public:
    virtual ~TMusicPanel() = default;
    // The scheme box: its items, the one shown (-1: none). Changes made here
    // are the music's own, not the player's: they call nothing back.
    virtual int SchemeCount() const = 0;
    virtual void AddSchemes(const QStringList& names) = 0;
    virtual QString SchemeName(int index) const = 0;
    virtual int FindScheme(const QString& name) const = 0;  // letter case ignored; -1 when absent
    virtual int SchemeShown() const = 0;
    virtual void ShowScheme(int index) = 0;
    // Music can play: the switches enabled and set, the scheme box enabled
    // when it offers a choice.
    virtual void OfferMusic(bool musicOn, bool shufflingOn) = 0;
    // "Music" shown switched on.
    virtual void ShowMusicOn() = 0;
};

// Those in force, nullptr while there are none.
TMusicControl* MusicControl();
void SetMusicControl(TMusicControl* control);
TMusicPanel* MusicPanel();
void SetMusicPanel(TMusicPanel* panel);

// Keeps the music going from a modal loop, when there is music.
inline void KeepMusicGoing() {
    if (TMusicControl* music = MusicControl()) music->KeepGoing();
}
