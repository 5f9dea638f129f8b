// TMidiPlayer on FluidSynth. One synthesizer for the run renders the piece of
// the active player inside SDL_mixer's music hook; every synthesizer and player
// call happens under SynthLock (the audio callback takes it too).

#include "app/MidiPlay.h"

#include "app/Sound.h"
#include "files/WholeFile.h"

#include <QFileInfo>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

std::mutex SynthLock;
fluid_settings_t* Settings = nullptr;
fluid_synth_t* Synth = nullptr;
TMidiPlayer* Active = nullptr;  // the player heard; the hook renders only it

uint32_t Be32(const QByteArray& b, qsizetype at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}
uint32_t Le32(const QByteArray& b, qsizetype at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

[[noreturn]] void Damaged(const QString& fileName) {
    throw EMidiFileError(QStringLiteral("The music file \"%1\" is damaged or is not a MIDI file.")
                               .arg(QFileInfo(fileName).fileName())
                               .toStdString());
}

// Reads a variable-length quantity of at most four bytes; false past end.
bool ReadVlq(const QByteArray& b, qsizetype& at, qsizetype end, uint32_t& value) {
    value = 0;
    for (int n = 0; n < 4; ++n) {
        if (at >= end) return false;
        const uint8_t c = uint8_t(b[at++]);
        value = (value << 7) | (c & 0x7F);
        if (!(c & 0x80)) return true;
    }
    return false;
}

// Ticks of one track chunk's events in [at, end); -1 when damaged.
int64_t TrackTicks(const QByteArray& b, qsizetype at, qsizetype end) {
    int64_t ticks = 0;
    uint8_t status = 0;
    while (at < end) {
        uint32_t delta = 0;
        if (!ReadVlq(b, at, end, delta) || at >= end) return -1;
        ticks += delta;
        uint8_t c = uint8_t(b[at]);
        if (c & 0x80) {
            ++at;
            status = c;
        } else if (status < 0x80 || status >= 0xF0) {
            return -1;  // running status without a channel message before it
        }
        uint32_t len = 0;
        if (status == 0xFF) {
            if (at >= end) return -1;
            const uint8_t type = uint8_t(b[at++]);
            if (!ReadVlq(b, at, end, len) || len > uint32_t(end - at)) return -1;
            at += len;
            status = 0;
            if (type == 0x2F) return ticks;
        } else if (status == 0xF0 || status == 0xF7) {
            if (!ReadVlq(b, at, end, len) || len > uint32_t(end - at)) return -1;
            at += len;
            status = 0;
        } else if (status >= 0xF0) {
            return -1;
        } else {
            const int data = (status & 0xE0) == 0xC0 ? 1 : 2;
            if (end - at < data) return -1;
            at += data;
        }
    }
    return ticks;
}

}  // namespace

QByteArray UnwrapMidi(const QByteArray& bytes, const QString& fileName) {
    if (bytes.startsWith("MThd")) return bytes;
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "RMID") Damaged(fileName);
    const qsizetype end = std::min<qsizetype>(bytes.size(), qsizetype(Le32(bytes, 4)) + 8);
    qsizetype at = 12;
    while (end - at >= 8) {
        const uint32_t size = Le32(bytes, at + 4);
        if (size > uint32_t(end - at - 8)) break;
        if (bytes.mid(at, 4) == "data") {
            QByteArray smf = bytes.mid(at + 8, size);
            if (!smf.startsWith("MThd")) break;
            return smf;
        }
        at += 8 + qsizetype(size) + (size & 1);
    }
    Damaged(fileName);
}

int MidiLengthTicks(const QByteArray& smf, const QString& fileName) {
    if (smf.size() < 14 || !smf.startsWith("MThd")) Damaged(fileName);
    const uint32_t headerSize = Be32(smf, 4);
    if (headerSize < 6 || headerSize > uint32_t(smf.size() - 8)) Damaged(fileName);
    if (smf[12] == 0 && smf[13] == 0) Damaged(fileName);  // no time division
    int64_t longest = 0;
    int tracks = 0;
    qsizetype at = 8 + qsizetype(headerSize);
    while (smf.size() - at >= 8) {
        const uint32_t size = Be32(smf, at + 4);
        if (size > uint32_t(smf.size() - at - 8)) Damaged(fileName);
        if (smf.mid(at, 4) == "MTrk") {
            const int64_t ticks = TrackTicks(smf, at + 8, at + 8 + size);
            if (ticks < 0) Damaged(fileName);
            longest = std::max(longest, ticks);
            ++tracks;
        }
        at += 8 + qsizetype(size);
    }
    if (tracks == 0 || longest > INT32_MAX) Damaged(fileName);
    return int(longest);
}

namespace {

// The soundfont takes from 25 ms to half a second to load: a worker thread
// loads it while start-up goes on, and music starts once it is there.
std::thread Loader;
std::atomic<bool> LoadFailed{false};

void LoadSynth(int rate) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);  // SynthLock serialises
    // FluidSynth's default gain leaves the music some 20 dB under the effects.
    fluid_settings_setnum(settings, "synth.gain", 0.6);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth || fluid_synth_sfload(synth, SoundFontPath, 1) == FLUID_FAILED) {
        if (synth) delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        LoadFailed = true;
        return;
    }
    std::lock_guard<std::mutex> guard(SynthLock);
    Settings = settings;
    Synth = synth;
    TMidiPlayer::SynthArrived();
}

}  // namespace

void StartMidiSynth() {
    if (Loader.joinable() || LoadFailed) return;
    {
        std::lock_guard<std::mutex> guard(SynthLock);
        if (Synth) return;
    }
    const int rate = SoundDeviceRate();
    if (rate <= 0) return;
    // FluidSynth's warnings (missing presets and the like) are not the player's business.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
    // Outside SynthLock: the hook runs with the audio lock held and then takes SynthLock.
    Mix_HookMusic(&TMidiPlayer::Render, nullptr);
    Loader = std::thread(LoadSynth, rate);
}

bool PrepareMidiSynth() {
    StartMidiSynth();
    if (Loader.joinable()) Loader.join();
    std::lock_guard<std::mutex> guard(SynthLock);
    return Synth != nullptr;
}

void ReleaseMidiSynth() {
    Mix_HookMusic(nullptr, nullptr);  // returns once the hook has stopped running
    if (Loader.joinable()) Loader.join();
    LoadFailed = false;
    std::lock_guard<std::mutex> guard(SynthLock);
    if (Active) return;  // a player still uses it
    if (Synth) delete_fluid_synth(Synth);
    if (Settings) delete_fluid_settings(Settings);
    Synth = nullptr;
    Settings = nullptr;
}

TMidiPlayer::TMidiPlayer(QObject* parent) : QObject(parent) {}

TMidiPlayer::~TMidiPlayer() {
    std::lock_guard<std::mutex> guard(SynthLock);
    if (Player) delete_fluid_player(Player);
    Player = nullptr;
    if (Active == this) Active = nullptr;
}

void TMidiPlayer::SynthArrived() {
    if (Active && !Active->Smf.isEmpty() && !Active->Player) Active->Rewind();
}

void TMidiPlayer::Render(void*, unsigned char* stream, int len) {
    std::lock_guard<std::mutex> guard(SynthLock);
    TMidiPlayer* self = Active;
    if (!self || !Synth || !self->Running || !self->Player) return;
    fluid_synth_write_s16(Synth, len / 4, stream, 0, 2, stream, 1, 2);
    // The tick reaching the total is the end; FluidSynth's own "done" comes seconds later.
    if (fluid_player_get_current_tick(self->Player) >= self->Ticks ||
        fluid_player_get_status(self->Player) == FLUID_PLAYER_DONE) {
        self->Running = false;
        self->AtEnd = true;
        QMetaObject::invokeMethod(self, [self] { emit self->Notify(); }, Qt::QueuedConnection);
    }
}

void TMidiPlayer::Rewind() {
    if (Player) delete_fluid_player(Player);
    Player = nullptr;
    if (!Synth) return;  // made when the synthesizer arrives
    fluid_synth_all_sounds_off(Synth, -1);
    fluid_synth_system_reset(Synth);
    Player = new_fluid_player(Synth);
    if (Player) {
        fluid_player_add_mem(Player, Smf.constData(), size_t(Smf.size()));
        fluid_player_play(Player);
    }
}

void TMidiPlayer::Open(const QString& fileName) {
    Close();
    // A named pipe must not block the music, nor a device fill the memory.
    const TWholeRead file = ReadWholeRegularFile(fileName, MaxMidiFileBytes);
    if (file.Status == TReadStatus::TooLarge) Damaged(fileName);
    if (file.Status != TReadStatus::Ok)
        throw EMidiFileError(QStringLiteral("The music file \"%1\" cannot be opened.")
                                 .arg(QFileInfo(fileName).fileName())
                                 .toStdString());
    const QByteArray smf = UnwrapMidi(file.Bytes, fileName);
    const int ticks = MidiLengthTicks(smf, fileName);
    StartMidiSynth();
    if (LoadFailed || SoundDeviceRate() <= 0)
        throw EMidiDeviceError(QStringLiteral("The MIDI synthesizer cannot load its sound font %1.")
                                   .arg(QString::fromUtf8(SoundFontPath))
                                   .toStdString());
    std::lock_guard<std::mutex> guard(SynthLock);
    Smf = smf;
    Ticks = ticks;
    Rewind();
    Active = this;
}

void TMidiPlayer::Play() {
    std::lock_guard<std::mutex> guard(SynthLock);
    if (Smf.isEmpty()) return;
    if (AtEnd) {
        Rewind();
        AtEnd = false;
    }
    Running = true;
    Active = this;
}

void TMidiPlayer::Stop() {
    std::lock_guard<std::mutex> guard(SynthLock);
    Running = false;
}

void TMidiPlayer::Close() {
    std::lock_guard<std::mutex> guard(SynthLock);
    if (Player) {
        delete_fluid_player(Player);
        fluid_synth_all_sounds_off(Synth, -1);
    }
    Player = nullptr;
    Smf.clear();
    Ticks = 0;
    Running = false;
    AtEnd = false;
    if (Active == this) Active = nullptr;
}

int TMidiPlayer::Position() const {
    std::lock_guard<std::mutex> guard(SynthLock);
    if (Smf.isEmpty() || AtEnd || LoadFailed) return Ticks;
    if (!Player) return 0;  // waiting for the synthesizer
    return std::min(fluid_player_get_current_tick(Player), Ticks);
}

int TMidiPlayer::Length() const {
    std::lock_guard<std::mutex> guard(SynthLock);
    return Ticks;
}

bool TMidiPlayer::Playing() const {
    std::lock_guard<std::mutex> guard(SynthLock);
    return Running && !Smf.isEmpty();
}
