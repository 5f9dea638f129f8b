#pragma once
// The main window: the well, the column of controls at its right edge, and the
// game driver (the timer-driven fall, the keys, Start, Pause, Level and Size).

#include <QImage>
#include <QWidget>
#include <cstdint>

#include "platform/GameHost.h"
#include "widgets/ImageView.h"
#include "widgets/UpDown.h"

class QLabel;
class QTimer;
class QToolButton;
class TGraphBrikka;
class TIniFile;
class TSecondaryWindows;

class TMainForm : public QWidget, public TGameHost {
    Q_OBJECT
public:
    // The secondary windows it opens (not owned; may be nullptr in a test
    // that opens none).
    explicit TMainForm(TSecondaryWindows* windows, QWidget* parent = nullptr);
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
    // Starts reading the bricks scheme FormCreate will load first, on a
    // worker, so that its loading finds the pictures decoded.
    static void PrefetchStartupScheme();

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
    // TGameHost. A secondary window (options, help, about, champions) closed:
    // a running, unpaused game goes on.
    void SuspendForSecondaryWindow() override;
    void SecondaryWindowClosed() override;
    uint8_t StartLevel() const override;
    bool MainWindowClosed() const override { return Closed; }
    TGraphBrikka* CurrentGame() override { return Game; }
    TIniFile* CurrentSettings() override { return Settings; }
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
    void StartupSteps(bool& boardReady);
    void SetUpSoundAndMusic();
    void WriteDefaultSettings();

    TSecondaryWindows* Windows = nullptr;
};
