#pragma once
// Helpers of the audio tests: tiny MIDI files, a program folder in a temporary
// directory, the stand-in desktop reporting to gtest, and live options and a
// music panel over the test's own check boxes and scheme box.

#include "support/StandInDesktop.h"
#include "platform/LiveOptions.h"
#include "platform/MusicLinks.h"
#include "platform/Platform.h"
#include "platform/SoundEffects.h"
#include "audio/Sound.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <gtest/gtest.h>

// A standard MIDI file (format 0) of one note of noteTicks, ending at
// endTicks, at tempo microseconds per quarter and ppq ticks per quarter.
inline QByteArray MakeMidi(int endTicks, int noteTicks = -1, int tempo = 100000, int ppq = 96) {
    if (noteTicks < 0) noteTicks = endTicks;
    auto vlq = [](uint32_t v) {
        QByteArray out(1, char(v & 0x7F));
        while (v >>= 7) out.prepend(char(0x80 | (v & 0x7F)));
        return out;
    };
    QByteArray track;
    track += QByteArray::fromHex("00ff5103") + char(tempo >> 16) + char(tempo >> 8) + char(tempo);
    track += QByteArray::fromHex("00c000") + QByteArray::fromHex("00904870");
    track += vlq(noteTicks) + QByteArray::fromHex("804800");
    track += vlq(endTicks - noteTicks) + QByteArray::fromHex("ff2f00");
    auto be32 = [](uint32_t v) {
        return QByteArray() + char(v >> 24) + char(v >> 16) + char(v >> 8) + char(v);
    };
    return "MThd" + be32(6) + QByteArray::fromHex("00000001") + char(ppq >> 8) + char(ppq) + "MTrk" +
           be32(uint32_t(track.size())) + track;
}

// The same file wrapped as RIFF-MIDI (.rmi), with a chunk before its data.
inline QByteArray MakeRmi(const QByteArray& smf) {
    auto le32 = [](uint32_t v) {
        return QByteArray() + char(v) + char(v >> 8) + char(v >> 16) + char(v >> 24);
    };
    QByteArray body =
        "RMID" + QByteArray("INFO") + le32(3) + "abc" + '\0' + "data" + le32(uint32_t(smf.size())) + smf;
    if (smf.size() & 1) body += '\0';
    return "RIFF" + le32(uint32_t(body.size())) + body;
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// The stand-in desktop, failing the running gtest on a dialog nobody scripted.
class TAudioDesktop : public TStandInDesktop {
public:
    TAudioDesktop() {
        OnUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    }
};

// The body of main: the tests run under a QApplication, with SDL's audio
// driver chosen before any device is opened.
inline int RunAudioTests(int argc, char** argv, const char* driver) {
    qputenv("SDL_AUDIODRIVER", driver);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The options dialog's switches as the audio reads them, from boxes of the
// test's own (a box not given is off). Installed with the real effects player
// while it lives. The tests read the boxes from other threads only while the
// user-interface thread waits for them.
class TBoxOptions : public TLiveOptions {
public:
    QCheckBox* Sound = nullptr;
    QCheckBox* Music = nullptr;
    QCheckBox* Shuffling = nullptr;

    TBoxOptions(QCheckBox* sound, QCheckBox* music = nullptr, QCheckBox* shuffling = nullptr)
        : Sound(sound), Music(music), Shuffling(shuffling) {
        SetLiveOptions(this);
        SetSoundEffects(&SdlSoundEffects());
    }
    ~TBoxOptions() override {
        SetSoundEffects(nullptr);
        SetLiveOptions(nullptr);
    }
    TBoxOptions(const TBoxOptions&) = delete;
    TBoxOptions& operator=(const TBoxOptions&) = delete;

    bool PreviewOn() const override { return false; }
    bool SoundOn() const override { return Sound && Sound->isEnabled() && Sound->isChecked(); }
    bool MusicOn() const override { return Music && Music->isChecked(); }
    bool ShufflingOn() const override { return Shuffling && Shuffling->isChecked(); }
};

// The music group as the options dialog shows it, on the test's own boxes.
class TBoxPanel : public TMusicPanel {
public:
    QCheckBox* Music;
    QCheckBox* Shuffling;
    QComboBox* Schemes;

    TBoxPanel(QCheckBox* music, QCheckBox* shuffling, QComboBox* schemes)
        : Music(music), Shuffling(shuffling), Schemes(schemes) {
        SetMusicPanel(this);
    }
    ~TBoxPanel() override { SetMusicPanel(nullptr); }
    TBoxPanel(const TBoxPanel&) = delete;
    TBoxPanel& operator=(const TBoxPanel&) = delete;

    int SchemeCount() const override { return Schemes->count(); }
    void AddSchemes(const QStringList& names) override {
        const QSignalBlocker quiet(Schemes);
        Schemes->addItems(names);
    }
    QString SchemeName(int index) const override { return Schemes->itemText(index); }
    int FindScheme(const QString& name) const override {
        return Schemes->findText(name, Qt::MatchFixedString);
    }
    int SchemeShown() const override { return Schemes->currentIndex(); }
    void ShowScheme(int index) override {
        const QSignalBlocker quiet(Schemes);
        Schemes->setCurrentIndex(index);
    }
    void OfferMusic(bool musicOn, bool shufflingOn) override {
        Music->setEnabled(true);
        Music->setChecked(musicOn);
        Shuffling->setEnabled(true);
        Shuffling->setChecked(shufflingOn);
        Schemes->setEnabled(Schemes->count() > 1);
    }
    void ShowMusicOn() override { Music->setChecked(true); }
};
