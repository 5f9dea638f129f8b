/*
 * Holds the options dialog, whose controls are built only on first showing: until then every
 * start-up, music-panel and live-option call reads or writes the Early record, and afterwards the
 * same calls act on the controls, each choosing by Made. Player actions arrive through guarded
 * handlers that redraw the current game, pass music changes to the music control and write the
 * settings file. Background colour moves show in the game at once, but the board is rebuilt and
 * the colour saved only when the dialog closes, which also tells the host to resume. SoundMirror
 * copies the sound switch for threads other than the interface's.
 */
#include "tools/Options.h"

#include "platform/GameHost.h"
#include "platform/Globals.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "engine/MathBrikkaUnit.h"
#include "render/GraphBrikkaUnit.h"
#include "widgets/FormKit.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <array>

namespace {

// The settings section every option in this file is written under.
const QString General = QLatin1String(SettingsKey::Section);

// A game type's name, as the group shows it and the settings keep it.
QString GameTypeName(size_t type) {
    // No bounds check here: callers pass 0 to 2, or an index already found non-negative.
    return QString::fromLatin1(GameTypeNames[type].data(), qsizetype(GameTypeNames[type].size()));
}

// Colours are packed red in the low byte, then green, then blue: 0xFF8040 gives red 0x40, green
// 0x80, blue 0xFF.
QColor ToQColor(uint32_t color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

// Both return nullptr when there is no host, so every caller tests the result before use.
TGraphBrikka* Game() { return GameHost() ? GameHost()->CurrentGame() : nullptr; }
TIniFile* Settings() { return GameHost() ? GameHost()->CurrentSettings() : nullptr; }

// A sunken panel as the dialog's panels look.
QLabel* SunkenPanel(QWidget* parent, const QRect& geometry) {
    auto* panel = new QLabel(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setGeometry(geometry);
    return panel;
}

// One byte per channel, so 0 to 255; the bars start at 0 and are stacked by their top.
QSlider* ColorTrackBar(QWidget* parent, const char* name, int top) {
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(0, 255);
    bar->setSingleStep(1);
    bar->setPageStep(16);
    bar->setTickPosition(QSlider::NoTicks);
    bar->setValue(0);
    bar->setGeometry(2, top, 189, 17);
    return bar;
}

}  // namespace

// ---- TOptionsForm ------------------------------------------------------------

TOptionsForm::TOptionsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Fixed size matches the bevel made in MakeWidgets, which covers the whole dialog.
    setFixedSize(410, 186);
    setModal(true);
    // The layout's places are measured for an 8-point dialog font (11 pixels).
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
}

// The controls, made when the dialog first shows: until then start-up's
// settings wait in Early, and the controls start from them.
void TOptionsForm::MakeWidgets() {
    // Runs once; later showings keep the controls and their state.
    if (Made) return;
    Made = true;

    OptionsBevel = new QFrame(this);
    OptionsBevel->setObjectName(QStringLiteral("OptionsBevel"));
    OptionsBevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    OptionsBevel->setGeometry(0, 0, 410, 186);

    ShowNextBrickCB = new QCheckBox(QStringLiteral("Show next brick"), this);
    ShowNextBrickCB->setObjectName(QStringLiteral("ShowNextBrickCB"));
    ShowNextBrickCB->setGeometry(8, 8, 120, 17);

    // The three items come from GameTypeNames, in the same order as the indices saved and chosen.
    GameTypeRG = new TRadioGroup(QStringLiteral(" Game type "),
                                 {GameTypeName(0), GameTypeName(1), GameTypeName(2)}, this);
    GameTypeRG->setObjectName(QStringLiteral("GameTypeRG"));
    GameTypeRG->setGeometry(8, 32, 193, 41);

    MusicOptionsGB = new QGroupBox(QStringLiteral(" Music options "), this);
    MusicOptionsGB->setObjectName(QStringLiteral("MusicOptionsGB"));
    MusicOptionsGB->setGeometry(208, 8, 193, 65);

    SchemeCB = new QComboBox(MusicOptionsGB);
    SchemeCB->setObjectName(QStringLiteral("SchemeCB"));
    SchemeCB->setEditable(false);
    // A placeholder item 0; Early.MusicSchemes starts with the same text, which is why the list is
    // cleared before Early's copy is added.
    SchemeCB->addItem(QStringLiteral("<No music scheme>"));
    SchemeCB->setGeometry(8, 16, 177, 21);
    // Stays disabled until OfferMusic finds more than the placeholder.
    SchemeCB->setEnabled(false);

    ShufflingCB = new QCheckBox(QStringLiteral("Shuffling"), MusicOptionsGB);
    ShufflingCB->setObjectName(QStringLiteral("ShufflingCB"));
    ShufflingCB->setGeometry(120, 40, 70, 17);
    ShufflingCB->setEnabled(false);

    // Sound and Music sit in the music group's lower left, as children of the
    // dialog at the dialog's coordinates.
    SoundCB = new QCheckBox(QStringLiteral("Sound"), this);
    SoundCB->setObjectName(QStringLiteral("SoundCB"));
    SoundCB->setGeometry(216, 48, 56, 17);
    // Sound and Music stay disabled until OfferSound or OfferMusic enables them.
    SoundCB->setEnabled(false);

    MusicCB = new QCheckBox(QStringLiteral("Music"), this);
    MusicCB->setObjectName(QStringLiteral("MusicCB"));
    MusicCB->setGeometry(273, 48, 52, 17);
    MusicCB->setEnabled(false);

    BricksSchemeGB = new QGroupBox(QStringLiteral(" Bricks scheme "), this);
    BricksSchemeGB->setObjectName(QStringLiteral("BricksSchemeGB"));
    BricksSchemeGB->setGeometry(8, 80, 193, 97);

    BricksSchemeAuthor = new QLabel(QStringLiteral("Author:"), BricksSchemeGB);
    BricksSchemeAuthor->setObjectName(QStringLiteral("BricksSchemeAuthor"));
    BricksSchemeAuthor->setGeometry(8, 22, 177, 15);
    QPalette blue = BricksSchemeAuthor->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    BricksSchemeAuthor->setPalette(blue);

    BricksSchemeCB = new QComboBox(BricksSchemeGB);
    BricksSchemeCB->setObjectName(QStringLiteral("BricksSchemeCB"));
    BricksSchemeCB->setEditable(false);
    BricksSchemeCB->setGeometry(8, 40, 177, 21);

    CreateNewSchemeSB = new QPushButton(QStringLiteral("Create new scheme"), BricksSchemeGB);
    CreateNewSchemeSB->setObjectName(QStringLiteral("CreateNewSchemeSB"));
    CreateNewSchemeSB->setFlat(true);
    CreateNewSchemeSB->setGeometry(8, 66, 177, 20);

    BackGroundColorGB = new QGroupBox(QStringLiteral(" Background color "), this);
    BackGroundColorGB->setObjectName(QStringLiteral("BackGroundColorGB"));
    BackGroundColorGB->setGeometry(208, 80, 193, 97);

    ColorNumberPanel = SunkenPanel(BackGroundColorGB, QRect(8, 16, 81, 20));
    ColorNumberPanel->setObjectName(QStringLiteral("ColorNumberPanel"));
    ColorNumberPanel->setAlignment(Qt::AlignCenter);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPixelSize(13);
    ColorNumberPanel->setFont(fixed);

    ColorPanel = SunkenPanel(BackGroundColorGB, QRect(96, 16, 41, 20));
    ColorPanel->setObjectName(QStringLiteral("ColorPanel"));
    // Without automatic filling the palette's Window colour would not be painted.
    ColorPanel->setAutoFillBackground(true);

    DefaultSB = new QPushButton(QStringLiteral("Default"), BackGroundColorGB);
    DefaultSB->setObjectName(QStringLiteral("DefaultSB"));
    DefaultSB->setFlat(true);
    DefaultSB->setGeometry(144, 16, 45, 20);

    RedTB = ColorTrackBar(BackGroundColorGB, "RedTB", 40);
    GreenTB = ColorTrackBar(BackGroundColorGB, "GreenTB", 57);
    BlueTB = ColorTrackBar(BackGroundColorGB, "BlueTB", 74);

    // Speed buttons in spirit: Enter in the dialog must not press them.
    CreateNewSchemeSB->setAutoDefault(false);
    DefaultSB->setAutoDefault(false);

    // What start-up set, before any handler is connected.
    ShowNextBrickCB->setChecked(Early.ShowNextBrick);
    {
        const QSignalBlocker quiet(GameTypeRG);
        GameTypeRG->SetItemIndex(Early.GameType);
    }
    // Removes the placeholder added above, since Early.MusicSchemes already holds it as its first
    // item.
    SchemeCB->clear();
    SchemeCB->addItems(Early.MusicSchemes);
    SchemeCB->setCurrentIndex(Early.MusicScheme);
    SchemeCB->setEnabled(Early.MusicSchemeEnabled);
    ShufflingCB->setEnabled(Early.ShufflingEnabled);
    ShufflingCB->setChecked(Early.Shuffling);
    SoundCB->setEnabled(Early.SoundEnabled);
    SoundCB->setChecked(Early.Sound);
    MusicCB->setEnabled(Early.MusicEnabled);
    MusicCB->setChecked(Early.Music);
    BricksSchemeCB->addItems(Early.BricksSchemes);
    BricksSchemeCB->setCurrentIndex(Early.BricksScheme);
    BricksSchemeAuthor->setText(Early.AuthorText);
    // If start-up never showed a colour, the panels stay blank and the bars at 0.
    if (Early.ColorShown) {
        ShowColorPanels(Early.Color);
        // These moves change no game colour, because TrackBarChange is not connected yet.
        RedTB->setValue(int(Early.Color & 0xFF));
        GreenTB->setValue(int((Early.Color >> 8) & 0xFF));
        BlueTB->setValue(int((Early.Color >> 16) & 0xFF));
    }

    const auto guarded = [this](void (TOptionsForm::*handler)()) { return Guarded(this, handler); };
    // The check boxes act on the player's click only, never when the program sets them.
    connect(ShowNextBrickCB, &QCheckBox::clicked, this, guarded(&TOptionsForm::ShowNextBrickCBMouseUp));
    connect(SoundCB, &QCheckBox::clicked, this, guarded(&TOptionsForm::SoundCBMouseUp));
    connect(MusicCB, &QCheckBox::clicked, this, guarded(&TOptionsForm::MusicCBMouseUp));
    connect(ShufflingCB, &QCheckBox::clicked, this, guarded(&TOptionsForm::ShufflingCBMouseUp));
    connect(GameTypeRG, &TRadioGroup::Click, this, guarded(&TOptionsForm::GameTypeRGClick));
    // valueChanged fires for program moves too, so ShowColor moving the bars recolours the game;
    // each bar fires alone, mixing its new value with the other two bars' old ones.
    for (QSlider* bar : {RedTB, GreenTB, BlueTB})
        connect(bar, &QSlider::valueChanged, this, guarded(&TOptionsForm::TrackBarChange));
    connect(DefaultSB, &QPushButton::clicked, this, guarded(&TOptionsForm::DefaultSBClick));
    connect(CreateNewSchemeSB, &QPushButton::clicked, this, guarded(&TOptionsForm::CreateNewSchemeSBClick));
    // activated fires only for the player's choice, not for setCurrentIndex.
    connect(BricksSchemeCB, &QComboBox::activated, this, guarded(&TOptionsForm::BricksSchemeCBChange));
    connect(SchemeCB, &QComboBox::activated, this, guarded(&TOptionsForm::SchemeCBChange));
    // While the dialog is hidden only start-up chooses the scheme, and loads it.
    connect(BricksSchemeCB, &QComboBox::currentIndexChanged, this, [this] {
        if (!isVisible()) SchemeInUse = BricksSchemeCB->currentText();
    });

    // Covers only the children existing now: it lets Esc reach FormKeyPress from any focused
    // control and lets SoundCB's enabling reach MirrorSound.
    for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);
    // toggled fires for program changes as well as clicks, keeping SoundMirror current.
    connect(SoundCB, &QCheckBox::toggled, this, [this] { MirrorSound(); });
}

void TOptionsForm::setVisible(bool visible) {
    // The controls must exist before the base shows the dialog, because showEvent uses them.
    if (visible) MakeWidgets();
    QDialog::setVisible(visible);
}

bool TOptionsForm::SoundSwitchOn() const {
    // Enabled and checked are both needed: a box checked while sound is not offered counts as off.
    return Made ? SoundCB->isEnabled() && SoundCB->isChecked() : Early.SoundEnabled && Early.Sound;
}

void TOptionsForm::MirrorSound() { SoundMirror = SoundSwitchOn(); }

bool TOptionsForm::PreviewOn() const { return Made ? ShowNextBrickCB->isChecked() : Early.ShowNextBrick; }

bool TOptionsForm::SoundOn() const {
    const QCoreApplication* app = QCoreApplication::instance();
    // Controls are read only on the interface thread; other threads, or no application at all, get
    // the atomic copy.
    if (!app || QThread::currentThread() != app->thread()) return SoundMirror;
    return SoundSwitchOn();
}

bool TOptionsForm::MusicOn() const { return Made ? MusicCB->isChecked() : Early.Music; }

bool TOptionsForm::ShufflingOn() const { return Made ? ShufflingCB->isChecked() : Early.Shuffling; }

QStringList TOptionsForm::BricksSchemes() const {
    if (!Made) return Early.BricksSchemes;
    QStringList names;
    for (int i = 0; i < BricksSchemeCB->count(); ++i) names << BricksSchemeCB->itemText(i);
    return names;
}

QString TOptionsForm::BricksSchemeShown() const {
    if (Made) return BricksSchemeCB->currentText();
    // value gives an empty string when no scheme is current (index -1).
    return Early.BricksSchemes.value(Early.BricksScheme);
}

void TOptionsForm::OfferBricksSchemes(const QStringList& schemes) {
    if (Made) {
        BricksSchemeCB->addItems(schemes);
        return;
    }
    // As a box does: the first item of an empty box becomes the current one.
    const bool wasEmpty = Early.BricksSchemes.isEmpty();
    Early.BricksSchemes += schemes;
    // Mirrors the box: adding to an empty list makes item 0 current.
    if (wasEmpty && !schemes.isEmpty()) SetEarlyBricksScheme(0);
}

void TOptionsForm::SetEarlyBricksScheme(int index) {
    // Any out-of-range index becomes -1, the box's "none chosen".
    if (index < 0 || index >= Early.BricksSchemes.size()) index = -1;
    // An unchanged index leaves SchemeInUse as it is.
    if (index == Early.BricksScheme) return;
    Early.BricksScheme = index;
    // While the dialog is hidden only start-up chooses the scheme, and loads it.
    SchemeInUse = Early.BricksSchemes.value(index);
}

void TOptionsForm::ShowLoadedBricksScheme(int index, const QString& author) {
    if (!Made) {
        SetEarlyBricksScheme(index);
        // Kept for MakeWidgets to show in the author label.
        Early.AuthorText = QStringLiteral("Author: ") + author;
        return;
    }
    // While hidden this also sets SchemeInUse through the currentIndexChanged handler.
    BricksSchemeCB->setCurrentIndex(index);
    BricksSchemeAuthor->setText(QStringLiteral("Author: ") + author);
}

void TOptionsForm::SetShowNextBrick(bool on) {
    if (Made)
        ShowNextBrickCB->setChecked(on);
    else
        Early.ShowNextBrick = on;
}

void TOptionsForm::ChooseGameType(int type) {
    // The group starts with no item chosen, so this always counts as a change
    // and runs the group's click handler, whose errors belong to start-up.
    if (Made) {
        const QSignalBlocker quiet(GameTypeRG);
        GameTypeRG->SetItemIndex(type);
    } else if (type >= -1 && type < int(GameTypeNames.size())) {
        Early.GameType = type;
    }
    GameTypeRGClick();
}

void TOptionsForm::ResetMusicScheme() {
    if (Made)
        SchemeCB->setCurrentIndex(0);
    else
        Early.MusicScheme = Early.MusicSchemes.isEmpty() ? -1 : 0;
}

int TOptionsForm::SchemeCount() const { return Made ? SchemeCB->count() : int(Early.MusicSchemes.size()); }

void TOptionsForm::AddSchemes(const QStringList& names) {
    if (!Made) {
        const bool wasEmpty = Early.MusicSchemes.isEmpty();
        Early.MusicSchemes += names;
        // Adding to an empty list makes the first name current, as the box would.
        if (wasEmpty && !names.isEmpty()) Early.MusicScheme = 0;
        return;
    }
    // Keeps the box's signals quiet while names are appended.
    const QSignalBlocker quiet(SchemeCB);
    SchemeCB->addItems(names);
}

QString TOptionsForm::SchemeName(int index) const {
    return Made ? SchemeCB->itemText(index) : Early.MusicSchemes.value(index);
}

int TOptionsForm::FindScheme(const QString& name) const {
    // MatchFixedString without a case flag compares case-insensitively, as the hidden branch below
    // does.
    if (Made) return SchemeCB->findText(name, Qt::MatchFixedString);
    for (int i = 0; i < Early.MusicSchemes.size(); ++i)
        if (Early.MusicSchemes[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int TOptionsForm::SchemeShown() const { return Made ? SchemeCB->currentIndex() : Early.MusicScheme; }

void TOptionsForm::ShowScheme(int index) {
    if (!Made) {
        // Out-of-range indices become -1, as the box shows no item for them.
        Early.MusicScheme = index >= 0 && index < Early.MusicSchemes.size() ? index : -1;
        return;
    }
    const QSignalBlocker quiet(SchemeCB);
    SchemeCB->setCurrentIndex(index);
}

void TOptionsForm::OfferMusic(bool musicOn, bool shufflingOn) {
    if (!Made) {
        Early.MusicEnabled = Early.ShufflingEnabled = true;
        Early.Music = musicOn;
        Early.Shuffling = shufflingOn;
        // The scheme box is usable only with something beyond the placeholder: one item leaves it
        // disabled, two enable it.
        Early.MusicSchemeEnabled = Early.MusicSchemes.size() > 1;
        return;
    }
    MusicCB->setEnabled(true);
    MusicCB->setChecked(musicOn);
    ShufflingCB->setEnabled(true);
    ShufflingCB->setChecked(shufflingOn);
    SchemeCB->setEnabled(SchemeCB->count() > 1);
}

void TOptionsForm::ShowMusicOn() {
    if (Made)
        MusicCB->setChecked(true);
    else
        Early.Music = true;
}

void TOptionsForm::OfferSound(bool on) {
    if (Made) {
        SoundCB->setEnabled(true);
        SoundCB->setChecked(on);
    } else {
        Early.SoundEnabled = true;
        Early.Sound = on;
    }
    // Needed in both branches: enabling alone need not toggle the box, so toggled may not fire.
    MirrorSound();
}

void TOptionsForm::GameTypeRGClick() {
    // -1 means no type is chosen yet, and nothing is dealt or saved.
    const int t = Made ? GameTypeRG->ItemIndex() : Early.GameType;
    if (t < 0) return;
    TGraphBrikka* game = Game();
    // The value SelectGameType returns becomes the game's next shape, and the preview is redrawn
    // with it.
    const uint8_t next = SelectGameType(t);
    if (game) {
        game->NextShape = next;
        game->DrawPreview(PreviewOn());
    }
    // The champions follow the bricks dealt before the choice is saved: a refused
    // write must not leave a game of one type scored in the table of another.
    if (GameTypeChosen) GameTypeChosen(static_cast<uint8_t>(t));
    // The type is saved by name, not by index.
    if (TIniFile* settings = Settings())
        settings->WriteString(General, SettingsKey::GameType.Name, GameTypeName(size_t(t)));
}

void TOptionsForm::BricksSchemeCBChange() {
    const QString chosen = BricksSchemeCB->currentText();
    // LoadedSchemeName starts empty, so the first choice always loads, even the scheme start-up
    // loaded.
    if (chosen == LoadedSchemeName) return;
    TGraphBrikka* game = Game();
    // Without a game there is nothing to load into, and the box keeps the new name.
    if (!game) return;
    QString author;
    try {
        game->LoadScheme(Paths().BricksFile(chosen), author);
    } catch (const std::exception& e) {
        // A scheme deleted or damaged since start-up: the game keeps its pictures,
        // and the list and LoadedSchemeName keep naming the scheme in use.
        Platform().ShowMessage(QString::fromUtf8(e.what()));
        // Quiet so that putting the box back does not report a change.
        const QSignalBlocker quiet(BricksSchemeCB);
        const int inUse = BricksSchemeCB->findText(SchemeInUse);
        // If the scheme in use is not in the list, the box stays on the name that failed.
        if (inUse >= 0) BricksSchemeCB->setCurrentIndex(inUse);
        return;
    }
    LoadedSchemeName = chosen;
    SchemeInUse = chosen;
    // Re-applying the current level and repainting makes the new pictures show at once.
    game->ChangeLevel(game->Level);
    game->RepaintOccupied();
    game->DrawPreview(ShowNextBrickCB->isChecked());
    BricksSchemeAuthor->setText(QStringLiteral("Author: ") + author);
    if (TIniFile* settings = Settings())
        settings->WriteString(General, SettingsKey::BricksScheme.Name, chosen);
}

void TOptionsForm::CreateNewSchemeSBClick() {
    if (ShowBuilder) ShowBuilder();
}

// The music operations write "Music", "Shuffling music" and "Music scheme" themselves.
void TOptionsForm::SchemeCBChange() {
    // Each music handler does nothing when there is no music control.
    if (TMusicControl* music = MusicControl()) music->SchemeChanged(SchemeCB->currentIndex());
}

void TOptionsForm::StartMusicFromTop() {
    if (TMusicControl* music = MusicControl()) music->StartFromTop();
}

void TOptionsForm::MusicCBMouseUp() {
    if (TMusicControl* music = MusicControl()) music->Switched(MusicCB->isChecked());
}

void TOptionsForm::ShufflingCBMouseUp() {
    if (TMusicControl* music = MusicControl()) music->ShufflingSwitched();
}

void TOptionsForm::SoundCBMouseUp() {
    // Only saves the choice; SoundOn reads the box itself at each use.
    if (TIniFile* settings = Settings())
        settings->WriteBool(General, SettingsKey::Sound.Name, SoundCB->isChecked());
}

void TOptionsForm::ShowNextBrickCBMouseUp() {
    if (TGraphBrikka* game = Game()) game->DrawPreview(ShowNextBrickCB->isChecked());
    if (TIniFile* settings = Settings())
        settings->WriteBool(General, SettingsKey::ShowNextBrick.Name, ShowNextBrickCB->isChecked());
}

void TOptionsForm::TrackBarChange() {
    // For example red 64, green 128, blue 255 gives 64 + 32768 + 16711680 = 0xFF8040.
    const uint32_t color =
        uint32_t(RedTB->value()) + 256u * uint32_t(GreenTB->value()) + 65536u * uint32_t(BlueTB->value());
    // The game takes the colour at once; the board is rebuilt with it only in FormClose.
    if (TGraphBrikka* game = Game()) game->BackColor = color;
    ShowColorPanels(color);
}

void TOptionsForm::DefaultSBClick() {
    if (TGraphBrikka* game = Game()) game->BackColor = DefaultBackColor;
    // ShowColor moves the bars, and after the last changed bar the game colour equals the default
    // again.
    ShowColor(DefaultBackColor);
}

void TOptionsForm::ShowColorPanels(uint32_t color) {
    if (!Made) {
        Early.Color = color;
        Early.ColorShown = true;
        return;
    }
    ColorNumberPanel->setText(ColorToText(color));
    QPalette palette = ColorPanel->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    ColorPanel->setPalette(palette);
}

void TOptionsForm::ShowColor(uint32_t color) {
    if (!Made) {
        // What moving the bars would do: a bar that moves shows its colour
        // in the game.
        const uint32_t bars = Early.ColorShown ? Early.Color : 0;
        if (bars != color)
            if (TGraphBrikka* game = Game()) game->BackColor = color;
        ShowColorPanels(color);
        return;
    }
    ShowColorPanels(color);
    // A bar already at its value emits nothing, so TrackBarChange runs only for the parts that
    // change.
    RedTB->setValue(color & 0xFF);
    GreenTB->setValue((color >> 8) & 0xFF);
    BlueTB->setValue((color >> 16) & 0xFF);
}

void TOptionsForm::showEvent(QShowEvent* event) {
    // A paused game counts as running: type and preview change only between games.
    ShowNextBrickCB->setEnabled(!GameRunning);
    GameTypeRG->setEnabled(!GameRunning);
    // FormClose compares against this to decide whether to rebuild and save.
    if (TGraphBrikka* game = Game()) ColorAtOpen = game->BackColor;
    // Centres the dialog on the primary screen's free area at each showing.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TOptionsForm::FormClose() {
    ReportExceptions([this] {
        TGraphBrikka* game = Game();
        // An unchanged colour means no rebuild and no write.
        if (!game || game->BackColor == ColorAtOpen) return;
        // Updated first, so the next close compares with this colour.
        ColorAtOpen = game->BackColor;
        game->RebuildBoard();
        game->DrawPreview(PreviewOn());
        if (TIniFile* settings = Settings())
            settings->WriteString(General, SettingsKey::BackgroundColor.Name, ColorToText(game->BackColor));
    });
    // Even when the colour could not be saved, a suspended game resumes: a game
    // left without its timer would otherwise hang with Pause up.
    if (GameHost()) GameHost()->SecondaryWindowClosed();
}

void TOptionsForm::done(int result) {
    // Closing reaches done through reject; the visibility test keeps FormClose to one run per
    // showing.
    if (isVisible()) FormClose();
    QDialog::done(result);
}

bool TOptionsForm::FormKeyPress(QKeyEvent* event) {
    // Only Esc is used; other keys go on to the control or the dialog.
    if (event->key() != Qt::Key_Escape) return false;
    // close leads to reject and done, where FormClose runs.
    close();
    return true;
}

void TOptionsForm::keyPressEvent(QKeyEvent* event) {
    if (!FormKeyPress(event)) QDialog::keyPressEvent(event);
}

bool TOptionsForm::eventFilter(QObject* watched, QEvent* event) {
    // The type first: a box being destroyed must not be looked at further.
    if (event->type() == QEvent::EnabledChange && watched == SoundCB) MirrorSound();
    // Only while the dialog shows, so keys sent to hidden controls are left alone.
    if (event->type() == QEvent::KeyPress && isVisible() && FormKeyPress(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}
