#pragma once
// The options dialog. Its check boxes are the live store of four options: the
// game, the sound effects and the music read them at the moment of use.

#include <QDialog>
#include <QString>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QFrame;
class QGroupBox;
class QRadioButton;
class QButtonGroup;
class QPushButton;

// A radio group as a whole: its items and the index of the chosen one.
class TRadioGroup;

class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TOptionsForm(QWidget* parent = nullptr);

    QCheckBox* ShowNextBrickCB = nullptr;   // "Show next brick"
    TRadioGroup* GameTypeRG = nullptr;      // " Game type ": "Brikka", "Pentikka", "Heapikka"
    QGroupBox* MusicOptionsGB = nullptr;
    QComboBox* SchemeCB = nullptr;          // music schemes; item 0 "<No music scheme>"
    QCheckBox* ShufflingCB = nullptr;       // "Shuffling"
    QCheckBox* SoundCB = nullptr;           // "Sound"
    QCheckBox* MusicCB = nullptr;           // "Music"
    QGroupBox* BricksSchemeGB = nullptr;
    QLabel* BricksSchemeAuthor = nullptr;   // "Author: ..."
    QComboBox* BricksSchemeCB = nullptr;    // *.brk files of the Bricks folder
    QPushButton* CreateNewSchemeSB = nullptr;
    QGroupBox* BackGroundColorGB = nullptr;
    QLabel* ColorNumberPanel = nullptr;     // the colour as text
    QFrame* ColorPanel = nullptr;           // painted in the colour
    QPushButton* DefaultSB = nullptr;
    QSlider* RedTB = nullptr;
    QSlider* GreenTB = nullptr;
    QSlider* BlueTB = nullptr;

    // The scheme this dialog loaded last (starts empty).
    QString LoadedSchemeName;
    uint32_t ColorAtOpen = 0;

    void GameTypeRGClick();
    void BricksSchemeCBChange();
    void StartMusicFromTop();
};
