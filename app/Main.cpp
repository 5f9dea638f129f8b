#include "app/Main.h"

#include "app/Landing.h"
#include "app/SecondaryWindows.h"
#include "platform/FitText.h"
#include "platform/Globals.h"
#include "platform/IniFile.h"
#include "platform/LiveOptions.h"
#include "platform/Platform.h"
#include "platform/SoundEffects.h"
#include "audio/Music.h"
#include "engine/MathBrikkaUnit.h"
#include "base/Random.h"
#include "base/SettingsKeys.h"
#include "render/GraphBrikkaUnit.h"
#include "widgets/FormKit.h"
#include "widgets/Icons.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>

namespace {

const QString General = QLatin1String(SettingsKey::Section);

// A hard drop lands at the next turn of the message loop.
constexpr int DropIntervalMs = 1;

// Room of a number panel: its inside less two pixels of air at each side.
constexpr int PanelTextAir = 2;

// A number panel keeps its width: a number too wide for it at the panel's font
// size is fitted, never cut.
void ShowNumber(QLabel* panel, uint32_t value, int points) {
    const QString text = QString::number(value);
    SetFontPoints(panel, points);
    panel->setFont(FittedFont(panel->font(), text, panel->contentsRect().width() - 2 * PanelTextAir));
    panel->setText(text);
}

}  // namespace

// ---- TMainForm: the window ----------------------------------------------------

TMainForm::TMainForm(TSecondaryWindows* windows, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    Windows = windows;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Brikkamo"));
    setWindowIcon(ProgramIcon());
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(204, 244);

    WorkArea = new TImageView(this);
    WorkArea->setObjectName(QStringLiteral("WorkArea"));
    WorkArea->Place(QRect(0, 0, 124, 244));

    ToolBar1 = ToolBar(this, "ToolBar1", QRect(125, 0, 79, 54));
    StartTB = ToolButton(ToolBar1, StartImage, QStringLiteral("Start"), QRect(2, 2, 37, 25));
    PauseTB = ToolButton(ToolBar1, PauseImage, QStringLiteral("Pause"), QRect(39, 2, 37, 25));
    PauseTB->setCheckable(true);
    PauseTB->setEnabled(false);
    BestPlayerTB = ToolButton(ToolBar1, ChampionsImage, QStringLiteral("Champions"), QRect(2, 27, 37, 25));
    OptionsTB = ToolButton(ToolBar1, OptionsImage, QStringLiteral("Options"), QRect(39, 27, 37, 25));

    ToolBar2 = ToolBar(this, "ToolBar2", QRect(125, 52, 79, 27));
    SizeLabel = Caption(ToolBar2, QStringLiteral("Size"), QRect(3, 3, 33, 21));
    SizePanel = Panel(ToolBar2, QStringLiteral("1"), QRect(38, 3, 22, 21));
    SizeUpDown = new TUpDown(ToolBar2);
    SizeUpDown->setGeometry(61, 2, 16, 23);

    ToolBar3 = ToolBar(this, "ToolBar3", QRect(125, 79, 79, 27));
    LevelLabel = Caption(ToolBar3, QStringLiteral("Level"), QRect(3, 3, 35, 21));
    LevelPanel = Panel(ToolBar3, QStringLiteral("1"), QRect(38, 3, 22, 21));
    LevelUpDown = new TUpDown(ToolBar3);
    LevelUpDown->setGeometry(61, 2, 16, 23);

    ToolBar4 = ToolBar(this, "ToolBar4", QRect(125, 104, 79, 27));
    ScoreLabel = Caption(ToolBar4, QStringLiteral("Score"), QRect(3, 3, 36, 21));
    ScorePanel = Panel(ToolBar4, QStringLiteral("0"), QRect(39, 3, 38, 21));

    ToolBar5 = ToolBar(this, "ToolBar5", QRect(125, 131, 79, 27));
    LinesLabel = Caption(ToolBar5, QStringLiteral("Lines"), QRect(3, 3, 36, 21));
    LinesPanel = Panel(ToolBar5, QStringLiteral("0"), QRect(39, 3, 38, 21));

    ToolBar6 = ToolBar(this, "ToolBar6", QRect(125, 156, 79, 61));
    PreviewImage = new TImageView(ToolBar6);
    PreviewImage->setObjectName(QStringLiteral("PreviewImage"));
    PreviewImage->Place(QRect(2, 2, 74, 56));

    ToolBar7 = ToolBar(this, "ToolBar7", QRect(125, 215, 79, 29));
    HelpTB = ToolButton(ToolBar7, HelpImage, QStringLiteral("Help"), QRect(2, 2, 25, 25));
    AboutTB = ToolButton(ToolBar7, AboutImage, QStringLiteral("About"), QRect(27, 2, 25, 25));
    ExitTB = ToolButton(ToolBar7, ExitImage, QStringLiteral("Exit"), QRect(52, 2, 25, 25));

    const struct {
        QObject* object;
        const char* name;
    } names[] = {
        {StartTB, "StartTB"},         {PauseTB, "PauseTB"},       {BestPlayerTB, "BestPlayerTB"},
        {OptionsTB, "OptionsTB"},     {HelpTB, "HelpTB"},         {AboutTB, "AboutTB"},
        {ExitTB, "ExitTB"},           {SizeLabel, "SizeLabel"},   {SizePanel, "SizePanel"},
        {SizeUpDown, "SizeUpDown"},   {LevelLabel, "LevelLabel"}, {LevelPanel, "LevelPanel"},
        {LevelUpDown, "LevelUpDown"}, {ScoreLabel, "ScoreLabel"}, {ScorePanel, "ScorePanel"},
        {LinesLabel, "LinesLabel"},   {LinesPanel, "LinesPanel"},
    };
    for (const auto& n : names) n.object->setObjectName(QLatin1String(n.name));

    SizeUpDown->SetMin(1);
    SizeUpDown->SetMax(10);
    SizeUpDown->SetPosition(1);
    LevelUpDown->SetMin(1);
    LevelUpDown->SetMax(10);
    LevelUpDown->SetPosition(1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);

    const auto guarded = [this](void (TMainForm::*handler)()) { return Guarded(this, handler); };
    connect(Timer1, &QTimer::timeout, this, guarded(&TMainForm::Timer1Timer));
    connect(StartTB, &QToolButton::clicked, this, guarded(&TMainForm::StartTBClick));
    connect(PauseTB, &QToolButton::clicked, this, guarded(&TMainForm::PauseTBClick));
    connect(BestPlayerTB, &QToolButton::clicked, this, guarded(&TMainForm::BestPlayerTBClick));
    connect(OptionsTB, &QToolButton::clicked, this, guarded(&TMainForm::OptionsTBClick));
    connect(HelpTB, &QToolButton::clicked, this, guarded(&TMainForm::HelpTBClick));
    connect(AboutTB, &QToolButton::clicked, this, guarded(&TMainForm::AboutTBClick));
    connect(ExitTB, &QToolButton::clicked, this, guarded(&TMainForm::ExitTBClick));
    connect(LevelUpDown, &TUpDown::Click, this, guarded(&TMainForm::LevelUpDownClick));
    connect(LevelUpDown, &TUpDown::MouseUp, this, guarded(&TMainForm::LevelUpDownMouseUp));
    connect(SizeUpDown, &TUpDown::Click, this, guarded(&TMainForm::SizeUpDownClick));
    connect(SizeUpDown, &TUpDown::MouseUp, this, guarded(&TMainForm::SizeUpDownMouseUp));

    // Focus moving to another program (not to one of the game's own windows,
    // which keep the application active) leaves the player's game paused.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) PauseWhileAway();
    });
}

// FormDestroy: the game before the image controls it draws into.
TMainForm::~TMainForm() {
    Timer1->stop();
    delete Game;
    Game = nullptr;
    SetMusicSettings(nullptr);
    delete Settings;
    Settings = nullptr;
    MusicList.clear();
}

bool TMainForm::PreviewOn() const { return LiveOptions() && LiveOptions()->PreviewOn(); }

void TMainForm::SetStartFace(int image) {
    StartTBImage = image;
    StartTB->setIcon(ImageIcon(image));
    StartTB->setToolTip(image == StopImage ? QStringLiteral("Stop") : QStringLiteral("Start"));
}

void TMainForm::ShowScore() { ShowNumber(ScorePanel, Game->Score, Game->Score > 99999 ? 8 : 10); }

void TMainForm::ResetPanels() {
    ShowNumber(ScorePanel, 0, 10);
    ShowNumber(LinesPanel, 0, 10);
    LevelPanel->setText(QString::number(Game->StartLevel));
    LevelUpDown->SetMin(1);
    LevelUpDown->SetPosition(Game->StartLevel);
    LevelUpDown->update();
}

void TMainForm::ArrangeWindow() {
    const int s = SizeUpDown->Position();
    const int step = Game ? Game->SizeStep : 0;
    // The window's outer sizes less its frame: the client area is what we control.
    const int clientHeight = (s - 1) * step * 20 + 244;
    const int clientWidth = clientHeight / 2 + 82;
    setFixedSize(clientWidth, clientHeight);
    WorkArea->Place(QRect(0, 0, clientHeight / 2 + 2, clientHeight));
    for (QWidget* bar : {ToolBar1, ToolBar2, ToolBar3, ToolBar4, ToolBar5, ToolBar6, ToolBar7})
        bar->move(clientWidth - 79, bar->y());
}

void TMainForm::CentreOnScreen() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect outer = frameGeometry();
    move(CentredTopLeft(area, outer.size()) + (pos() - outer.topLeft()));
}

// ---- The game loop ----------------------------------------------------------

void TMainForm::SpawnBrick(bool afterLanding) {
    Game->SetShape(Game->NextShape);
    Game->SetBrickX(DealColumn(Game->ShapeWidth));
    Game->SetBrickY(1);
    Game->NextShape = afterLanding ? DrawNextShapeAfterLanding() : DrawNextShape();
    if (PreviewOn()) Game->DrawPreview(true);
}

void TMainForm::Timer1Timer() {
    Game->MoveAndShow(KeyDown);
    if (Game->Blocked == 0) return;

    if (LandBrick(*Game, RememberedLevel).RowsRemoved) {
        ShowNumber(LinesPanel, Game->Lines, 10);
        LevelPanel->setText(QString::number(Game->Level));
        if (Game->Lines <= 90) {
            LevelUpDown->SetMin(Game->Lines / 10 + 1);
            LevelUpDown->SetPosition(Game->Level);
            LevelUpDown->update();
        }
    }
    ShowScore();
    Timer1->setInterval(Game->Interval);
    SpawnBrick(true);
    if (Game->Fits()) {
        Game->ShowNewBrick();
        return;
    }

    // Game over; the brick that does not fit is not drawn.
    if (!PreviewOn()) {
        Game->AddBonus(10);
        ShowScore();
    }
    GameRunning = false;
    Timer1->stop();
    PauseTB->setEnabled(false);
    SetStartFace(StartImage);
    // A table that cannot be saved is reported; the well is cleared all the same.
    const uint32_t score = Game->Score;
    const uint16_t lines = Game->Lines;
    ReportExceptions([&] {
        if (Windows) Windows->RecordGameResult(score, lines);
    });
    Game->ClearBoard();
    ResetPanels();
    // Back to the starting level the Level panel now shows, preview or not: a
    // level chosen next is measured against it, and the next game starts with it.
    Game->ChangeLevel(Game->StartLevel);
    if (PreviewOn()) Game->DrawPreview(true);
}

void TMainForm::StartTBClick() {
    if (StartTBImage == StopImage) {
        Timer1->stop();
        GameRunning = false;
        Game->ClearBoard();
        Game->ChangeLevel(Game->StartLevel);
        if (PreviewOn()) Game->DrawPreview(true);
        ResetPanels();
        PauseTB->setEnabled(false);
        SetStartFace(StartImage);
        return;
    }
    Randomize();
    Game->ClearBoard();
    Game->ChangeLevel(Game->StartLevel);
    RememberedLevel = Game->StartLevel;
    SpawnBrick(false);
    Game->ShowNewBrick();
    ResetPanels();
    Settings->WriteInteger(General, SettingsKey::StartingLevel.Name, Game->StartLevel);
    GameRunning = true;
    PauseTB->setChecked(false);
    PauseTB->setEnabled(true);
    SetStartFace(StopImage);
    Timer1->setInterval(Game->Interval);
    Timer1->start();
}

void TMainForm::PauseTBClick() {
    const bool down = PauseTB->isChecked();
    if (down)
        Timer1->stop();
    else
        Timer1->start();
    StartTB->setEnabled(!down);
}

void TMainForm::PauseWhileAway() {
    if (!GameRunning || !PauseTB->isEnabled() || PauseTB->isChecked()) return;
    PauseTB->setChecked(true);
    PauseTBClick();
}

void TMainForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && isMinimized()) PauseWhileAway();
    QWidget::changeEvent(event);
}

void TMainForm::SuspendForSecondaryWindow() {
    if (GameRunning && !PauseTB->isChecked()) Timer1->stop();
}

void TMainForm::SecondaryWindowClosed() {
    if (GameRunning && !PauseTB->isChecked()) Timer1->start();
}

uint8_t TMainForm::StartLevel() const { return Game ? Game->StartLevel : 1; }

void TMainForm::BestPlayerTBClick() {
    SuspendForSecondaryWindow();
    if (Windows) Windows->ShowChampions();
}

void TMainForm::OptionsTBClick() {
    SuspendForSecondaryWindow();
    // The dialog resumes the game itself when it closes, however it closes.
    if (Windows) Windows->ShowOptions();
}

// The help window and the about box resume the game when they close.
void TMainForm::HelpTBClick() {
    SuspendForSecondaryWindow();
    if (Windows) Windows->ShowHelp();
}

void TMainForm::AboutTBClick() {
    SuspendForSecondaryWindow();
    if (Windows) Windows->ShowAbout();
}

void TMainForm::ExitTBClick() { close(); }

void TMainForm::closeEvent(QCloseEvent* event) {
    // FormClose: the window goes only when the exit sound has ended. A mail
    // still waiting for its server must not keep the program alive.
    if (Windows) Windows->CancelSending();
    Timer1->stop();
    PlaySoundEffect(ExitSound, true);
    Closed = true;
    event->accept();
}

void TMainForm::LevelUpDownClick() { LevelPanel->setText(QString::number(LevelUpDown->Position())); }

void TMainForm::LevelUpDownMouseUp() {
    const int position = LevelUpDown->Position();
    if (position == Game->Level) return;
    PlaySoundEffect(LevelSound, false);
    Game->ChangeLevel(static_cast<uint8_t>(position));
    if (!GameRunning) Game->StartLevel = Game->Level;
    Game->RepaintOccupied();
    if (PreviewOn()) Game->DrawPreview(true);
    Timer1->setInterval(Game->Interval);
}

void TMainForm::SizeUpDownClick() { SizePanel->setText(QString::number(SizeUpDown->Position())); }

void TMainForm::SizeUpDownMouseUp() {
    const int position = SizeUpDown->Position();
    if (position == LastAppliedSize) return;
    Settings->WriteInteger(General, SettingsKey::Size.Name, position);
    const bool running = Timer1->isActive();
    Timer1->stop();
    LastAppliedSize = static_cast<uint16_t>(position);
    ArrangeWindow();
    WorkArea->ClearPicture();
    WorkArea->update();
    const int oldCellSize = Game->CellSize;
    Game->CellSize = (position - 1) * Game->SizeStep + 12;
    Game->RebuildBoard();
    if (running) Timer1->start();
    CentreOnScreen();
    // The pointer follows the control to its new place, onto the arrow it used.
    const QRect arrow = Game->CellSize > oldCellSize ? SizeUpDown->UpperArrow() : SizeUpDown->LowerArrow();
    Platform().SetCursorPos(SizeUpDown->mapToGlobal(arrow.center()));
}

// ---- Keys -------------------------------------------------------------------

void TMainForm::keyPressEvent(QKeyEvent* event) {
    ReportExceptions([&] {
        FormKeyDown(event);
        FormKeyPress(event);
    });
}

namespace {

// Keys whose held repeats would throw brick after brick, or start and stop,
// pause and resume the game over and over: one press, one action.
bool ActsOncePerPress(int key) { return key == Qt::Key_Down || key == Qt::Key_F2 || key == Qt::Key_F3; }

// The + and - of the level (alone) and of the size (with exactly Ctrl): the
// keypad's, and for keyboards without a keypad the main row's, where "+" is
// often typed with Shift, so Shift counts for nothing there.
struct TLevelOrSizeKey {
    int Delta = 0;  // +1, -1, or 0 when the key is neither
    bool Size = false;
};

TLevelOrSizeKey LevelOrSizeKey(const QKeyEvent* event) {
    const int key = event->key();
    Qt::KeyboardModifiers mods = event->modifiers();
    int delta = 0;
    if (mods.testFlag(Qt::KeypadModifier)) {
        delta = key == Qt::Key_Plus ? +1 : key == Qt::Key_Minus ? -1 : 0;
        mods &= ~Qt::KeypadModifier;
    } else {
        delta = key == Qt::Key_Plus || key == Qt::Key_Equal ? +1 : key == Qt::Key_Minus ? -1 : 0;
        mods &= ~Qt::ShiftModifier;
    }
    if (mods != Qt::NoModifier && mods != Qt::ControlModifier) return {};
    return {delta, mods == Qt::ControlModifier};
}

}  // namespace

void TMainForm::keyReleaseEvent(QKeyEvent* event) {
    LastReleasedKey = event->key();
    LastReleaseTime = event->timestamp();
    QWidget::keyReleaseEvent(event);
}

// X11 repeats a held key as a release and a press with one time stamp; Qt marks
// the pair only when the press has already arrived as it reads the release, so
// most repeats come unmarked. The release that went before tells them apart.
bool TMainForm::IsKeyRepeat(const QKeyEvent* event) const {
    if (event->isAutoRepeat()) return true;
    return event->timestamp() != 0 && event->key() == LastReleasedKey &&
           event->timestamp() == LastReleaseTime;
}

void TMainForm::FormKeyDown(QKeyEvent* event) {
    const int key = event->key();
    if (ActsOncePerPress(key) && IsKeyRepeat(event)) return;
    if (Timer1->isActive()) {
        switch (key) {
        case Qt::Key_Left: Game->MoveAndShow(KeyLeft); break;
        case Qt::Key_Right: Game->MoveAndShow(KeyRight); break;
        case Qt::Key_Up: Game->RotateAndShow(); break;
        case Qt::Key_Down:
            PlaySoundEffect(DropSound, false);
            Game->DropAndShow();
            Timer1->setInterval(DropIntervalMs);
            break;
        default: break;
        }
    }

    if (const TLevelOrSizeKey step = LevelOrSizeKey(event); step.Delta != 0) {
        if (step.Size) {
            SizeUpDown->SetPosition(SizeUpDown->Position() + step.Delta);
            SizeUpDownMouseUp();
            SizeUpDownClick();
        } else {
            LevelUpDown->SetPosition(LevelUpDown->Position() + step.Delta);
            LevelUpDownMouseUp();
            LevelUpDownClick();
        }
        return;
    }
    switch (key) {
    case Qt::Key_F1: HelpTBClick(); break;
    case Qt::Key_F2:
        if (StartTB->isEnabled()) StartTBClick();
        break;
    case Qt::Key_F3:
        if (PauseTB->isEnabled()) {
            PauseTB->setChecked(!PauseTB->isChecked());
            PauseTBClick();
        }
        break;
    case Qt::Key_F4: BestPlayerTBClick(); break;
    case Qt::Key_F5: OptionsTBClick(); break;
    case Qt::Key_F12: AboutTBClick(); break;
    default: break;
    }
}

void TMainForm::FormKeyPress(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) close();
}
