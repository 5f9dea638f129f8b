#pragma once
// The main window: the well, the column of controls at its right edge, and the
// game driver (the timer-driven fall, the keys, Start, Pause, Level and Size).

#include <QImage>
#include <QWidget>
#include <cstdint>

#include "render/BoardView.h"

class QLabel;
class QTimer;
class QToolButton;
class TGraphBrikka;
class TIniFile;

// An up-down control: two arrows that step Position within Min..Max. Click
// runs on each step (pressing an arrow, and again while it is held); MouseUp
// when the button is released.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent = nullptr);

    int Position() const { return Pos; }
    // Clamped to Min..Max.
    void SetPosition(int position);
    int Min() const { return Minimum; }
    int Max() const { return Maximum; }
    void SetMin(int value);
    void SetMax(int value);

    // The two arrows, in the control's coordinates.
    QRect UpperArrow() const;
    QRect LowerArrow() const;

signals:
    void Click();
    void MouseUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Step();

    int Pos = 1, Minimum = 1, Maximum = 10;
    int Held = 0;  // +1 upper arrow held, -1 lower, 0 none
    QTimer* Repeat = nullptr;
};

// An image control: shows the picture the renderer copies to it.
class TImageView : public QWidget, public TPictureView {
    Q_OBJECT
public:
    explicit TImageView(QWidget* parent = nullptr);
    // Sets the geometry and the size the renderer reads, even while hidden
    // (a hidden widget gets its resize event only when shown).
    void Place(const QRect& geometry);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void PictureChanged(const QRect& rect) override;
};

class TMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    TImageView* WorkArea = nullptr;
    QWidget* ToolBar1 = nullptr;
    QWidget* ToolBar2 = nullptr;
    QWidget* ToolBar3 = nullptr;
    QWidget* ToolBar4 = nullptr;
    QWidget* ToolBar5 = nullptr;
    QWidget* ToolBar6 = nullptr;
    QWidget* ToolBar7 = nullptr;
    QToolButton* StartTB = nullptr;
    QToolButton* PauseTB = nullptr;
    QToolButton* BestPlayerTB = nullptr;
    QToolButton* OptionsTB = nullptr;
    QToolButton* HelpTB = nullptr;
    QToolButton* AboutTB = nullptr;
    QToolButton* ExitTB = nullptr;
    QLabel* SizeLabel = nullptr;
    QLabel* SizePanel = nullptr;
    TUpDown* SizeUpDown = nullptr;
    QLabel* LevelLabel = nullptr;
    QLabel* LevelPanel = nullptr;
    TUpDown* LevelUpDown = nullptr;
    QLabel* ScoreLabel = nullptr;
    QLabel* ScorePanel = nullptr;
    QLabel* LinesLabel = nullptr;
    QLabel* LinesPanel = nullptr;
    TImageView* PreviewImage = nullptr;
    QTimer* Timer1 = nullptr;

    TGraphBrikka* Game = nullptr;  // owned
    TIniFile* Settings = nullptr;  // owned

    // Level for which the level sound was last played.
    uint8_t RememberedLevel = 0;
    // Size last applied by the Size control (0: none yet).
    uint16_t LastAppliedSize = 0;
    // The picture StartTB shows: StartImage (idle) or StopImage (playing).
    int StartTBImage = 0;
    // The window has closed: the program is ending.
    bool Closed = false;

    enum class TStartup { Ready, EndProgram };
    // The start-up work. EndProgram when play is impossible (no bricks, or an
    // error before the well could be set up); the message has been shown then.
    TStartup FormCreate();

    // Handlers.
    void Timer1Timer();
    void StartTBClick();
    void PauseTBClick();
    void BestPlayerTBClick();
    void OptionsTBClick();
    void HelpTBClick();
    void AboutTBClick();
    void ExitTBClick();
    void LevelUpDownClick();
    void LevelUpDownMouseUp();
    void SizeUpDownClick();
    void SizeUpDownMouseUp();
    // The key handlers of the window, by key event.
    void FormKeyDown(QKeyEvent* event);
    void FormKeyPress(QKeyEvent* event);

    void ResetPanels();
    void ArrangeWindow();
    // A secondary window (options, help, about, champions) closed: a running,
    // unpaused game goes on.
    void SecondaryWindowClosed();
    // Centres the window on the screen.
    void CentreOnScreen();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Minimising pauses a running game.
    void changeEvent(QEvent* event) override;

private:
    bool PreviewOn() const;
    void SpawnBrick(bool afterLanding);
    void ShowScore();
    void SetStartFace(int image);
    // The press is the keyboard repeating a held key.
    bool IsKeyRepeat(const QKeyEvent* event) const;
    // The last key released and when (the event's time stamp).
    int LastReleasedKey = 0;
    quint64 LastReleaseTime = 0;
    // The player went to another program or minimised the window: a running
    // game pauses as F3 pauses it, and goes on only by F3 or the Pause button.
    void PauseWhileAway();
    // Disables the timer when a game runs unpaused, before a secondary window opens.
    void SuspendForSecondaryWindow();
    void StartupSteps(bool& boardReady);
    void SetUpSoundAndMusic();
    void WriteDefaultSettings();
};

// The program body's window creation, in its order, without the event loop:
// options, champions, splash, main window (with its start-up work), the other
// windows; the splash is freed. False when the program must end (the windows
// made so far are then destroyed).
bool CreateProgramWindows();
// Destroys every window made by CreateProgramWindows and clears their pointers.
void DestroyProgramWindows();
