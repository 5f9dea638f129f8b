// A machine without a sound card: the device does not open, and then sound and
// music stay off for the whole run, silently, with nothing listed as missing.

#include "AudioTestKit.h"
#include "audio/AudioDevice.h"
#include "audio/MidiPlay.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

TEST(NoDevice, EverythingStaysSilentAndNothingIsListed) {
    QTemporaryDir dir;
    // A real piece and the shipped sound file are in place, so nothing can be listed as missing
    // for want of files; only the device is absent.
    QDir(dir.path()).mkdir("Music");
    WriteFile(dir.path() + "/Music/a.mid", MakeMidi(96));
    QFile::copy(BRIKKAMO_SOURCE_DIR "/data/Brikkamo.snd", dir.path() + "/Brikkamo.snd");
    const QString before = QDir::currentPath();
    // Relative names such as "Brikkamo.snd" and "Music/a.mid" resolve from this folder, and the
    // earlier folder is put back at the end.
    QDir::setCurrent(dir.path());
    SetExecutablePath(dir.path() + "/Brikkamo");

    TAudioDesktop platform;
    platform.Install();
    QCheckBox sound, music, shuffling;
    QComboBox scheme;
    // The boxes start disabled, with only the sound box checked; with no device, setting up music
    // must leave the music, shuffling and scheme controls disabled.
    for (QCheckBox* box : {&sound, &music, &shuffling}) box->setEnabled(false);
    scheme.setEnabled(false);
    sound.setChecked(true);
    // They are held in optionals so they can be destroyed first at the end, ahead of the settings
    // and the platform.
    std::optional<TBoxOptions> options(std::in_place, &sound, &music, &shuffling);
    std::optional<TBoxPanel> panel(std::in_place, &music, &shuffling, &scheme);
    TIniFile settings(dir.path() + "/Brikkamo.ini");
    SetMusicSettings(&settings);

    // The driver name given in main names no driver, so opening fails and the rate stays 0.
    EXPECT_FALSE(OpenSoundDevice());
    EXPECT_EQ(SoundDeviceRate(), 0);
    EXPECT_FALSE(LoadSoundFile("Brikkamo.snd"));
    QStringList missing;
    std::vector<int> progress;
    SetUpMusic(missing, [&](int p) { progress.push_back(p); });
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_TRUE(platform.Messages.isEmpty());
    EXPECT_EQ(MusicPlayer(), nullptr);
    EXPECT_TRUE(MusicList.isEmpty());
    EXPECT_FALSE(music.isEnabled());
    EXPECT_FALSE(shuffling.isEnabled());
    EXPECT_FALSE(scheme.isEnabled());
    // Setting up music has left the current folder where it was; the comparison is made in
    // canonical form.
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());

    // The operations of the options dialog and the players find nothing to do.
    PlaySoundEffect(ExitSound, true);
    EXPECT_FALSE(SoundPlaying());
    MusicSwitched(true);
    ShufflingSwitched();
    StartMusicFromTop();
    MusicSchemeChanged(1);
    CheckMusicGoing();
    EXPECT_TRUE(platform.Messages.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.path() + "/Brikkamo.ini"));  // no setting written
    TMidiPlayer player;
    // Without a device a MIDI player fails to open with EMidiDeviceError, and it then reports its
    // position as equal to its length.
    EXPECT_THROW(player.Open("Music/a.mid"), EMidiDeviceError);
    EXPECT_EQ(player.Position(), player.Length());

    // Torn down in the reverse order of set-up.
    options.reset();
    panel.reset();
    SetMusicSettings(nullptr);
    platform.Uninstall();
    SetExecutablePath(QString());
    QDir::setCurrent(before);
}

int main(int argc, char** argv) { return RunAudioTests(argc, argv, "brikkamo-no-such-driver"); }
