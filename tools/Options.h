#pragma once
// The options dialog. Its check boxes are the live store of four options: the
// game, the sound effects and the music read them at the moment of use. Its
// controls are made when it first shows; until then what start-up sets is
// kept aside and read from there.

#include "base/SettingsKeys.h"
#include "platform/ColorText.h"
#include "platform/LiveOptions.h"
#include "platform/MusicLinks.h"
#include "platform/StartupOptions.h"
#include "widgets/RadioGroup.h"

#include <QDialog>
#include <QGroupBox>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>

class QCheckBox;
class QKeyEvent;
class QComboBox;
class QLabel;
class QSlider;
class QFrame;
class QRadioButton;
class QButtonGroup;
class QPushButton;

class TOptionsForm : public QDialog, public TLiveOptions, public TStartupOptions, public TMusicPanel {
    Q_OBJECT
public:
    explicit TOptionsForm(QWidget* parent = nullptr);

    // Set by the program body: the champions follow the game type chosen, and
    // "Create new scheme" opens the bricks file builder.
    std::function<void(uint8_t type)> GameTypeChosen;
    std::function<void()> ShowBuilder;

    // TLiveOptions.
    bool PreviewOn() const override;
    bool SoundOn() const override;
    bool MusicOn() const override;
    bool ShufflingOn() const override;

    // TStartupOptions.
    void OfferBricksSchemes(const QStringList& schemes) override;
    void ShowLoadedBricksScheme(int index, const QString& author) override;
    void SetShowNextBrick(bool on) override;
    void ChooseGameType(int type) override;
    void ResetMusicScheme() override;
    void OfferSound(bool on) override;

    // The bricks schemes offered and the one shown, without making the controls.
    QStringList BricksSchemes() const;
    QString BricksSchemeShown() const;

    // TMusicPanel.
    int SchemeCount() const override;
    void AddSchemes(const QStringList& names) override;
    QString SchemeName(int index) const override;
    int FindScheme(const QString& name) const override;
    int SchemeShown() const override;
    void ShowScheme(int index) override;
    void OfferMusic(bool musicOn, bool shufflingOn) override;
    void ShowMusicOn() override;

    // Makes the controls from what start-up set (once; showing does it).
    void MakeWidgets();
    // Made on first showing (or by MakeWidgets); nullptr until then.
    QFrame* OptionsBevel = nullptr;
    QCheckBox* ShowNextBrickCB = nullptr;  // "Show next brick"
    TRadioGroup* GameTypeRG = nullptr;     // " Game type ": "Brikka", "Pentikka", "Heapikka"
    QGroupBox* MusicOptionsGB = nullptr;
    QComboBox* SchemeCB = nullptr;     // music schemes; item 0 "<No music scheme>"
    QCheckBox* ShufflingCB = nullptr;  // "Shuffling"
    QCheckBox* SoundCB = nullptr;      // "Sound"
    QCheckBox* MusicCB = nullptr;      // "Music"
    QGroupBox* BricksSchemeGB = nullptr;
    QLabel* BricksSchemeAuthor = nullptr;  // "Author: ..."
    QComboBox* BricksSchemeCB = nullptr;   // *.brk files of the Bricks folder
    QPushButton* CreateNewSchemeSB = nullptr;
    QGroupBox* BackGroundColorGB = nullptr;
    QLabel* ColorNumberPanel = nullptr;  // the colour as text
    QFrame* ColorPanel = nullptr;        // painted in the colour
    QPushButton* DefaultSB = nullptr;
    QSlider* RedTB = nullptr;
    QSlider* GreenTB = nullptr;
    QSlider* BlueTB = nullptr;

    // The scheme this dialog loaded last (starts empty: the one start-up
    // loaded does not count, so choosing it again loads it).
    QString LoadedSchemeName;
    uint32_t ColorAtOpen = 0;

    void GameTypeRGClick();
    void BricksSchemeCBChange();
    void CreateNewSchemeSBClick();
    void SchemeCBChange();
    void StartMusicFromTop();
    // Shared by the three track bars; runs also when the program moves a bar.
    void TrackBarChange();
    void DefaultSBClick();
    void ShowNextBrickCBMouseUp();
    void SoundCBMouseUp();
    void MusicCBMouseUp();
    void ShufflingCBMouseUp();
    // Esc closes the dialog; true when the key was used.
    bool FormKeyPress(QKeyEvent* event);
    // What closing does, however the dialog closes (close box, Esc).
    void FormClose();

    // Shows the colour in the two panels and sets the track bars to its parts.
    void ShowColor(uint32_t color) override;

protected:
    void setVisible(bool visible) override;
    // FormActivate: what may change now, and the colour at opening.
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The dialog sees key presses before its controls.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowColorPanels(uint32_t color);

    // What start-up set before the controls exist; each as the control starts.
    struct TEarly {
        bool ShowNextBrick = false;
        int GameType = -1;
        QStringList BricksSchemes;
        int BricksScheme = -1;
        QString AuthorText = QStringLiteral("Author:");
        uint32_t Color = 0;
        bool ColorShown = false;  // the colour panels stay blank until then
        QStringList MusicSchemes{QStringLiteral("<No music scheme>")};
        int MusicScheme = 0;
        bool MusicSchemeEnabled = false;
        bool SoundEnabled = false, Sound = false;
        bool MusicEnabled = false, Music = false;
        bool ShufflingEnabled = false, Shuffling = false;
    } Early;
    bool Made = false;
    void SetEarlyBricksScheme(int index);

    // The bricks scheme whose pictures the game shows: the one start-up chose,
    // then each one this dialog loaded. A scheme that fails to load falls back to it.
    QString SchemeInUse;
    // "Sound" enabled and checked, for threads other than the user interface's.
    std::atomic<bool> SoundMirror{false};
    void MirrorSound();
    // "Sound" enabled and checked, on the controls or before them.
    bool SoundSwitchOn() const;
};
