// Sound effects on the device's one effect channel, so a new sound replaces the one
// playing. The same audio device carries the music (see MidiPlay).

#include "audio/Sound.h"

#include "audio/AudioDevice.h"
#include "audio/SdlLibrary.h"
#include "platform/SvLib01.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::mutex Lock;  // guards Chunks, Pending, Generation
std::condition_variable ChannelStopped;
// Samples at the device's rate, 16-bit; empty: none. A mono sound stays mono
// (half the memory) and is heard on both sides.
struct TChunk {
    QByteArray Samples;
    int Channels = 2;
};
std::array<TChunk, SoundCount> Chunks;
uint64_t Generation = 0;  // counts sounds started, so a waiter sees its sound replaced

// Converting the effects to the device's rate is most of the start-up's work
// on sound, so a decoder thread does it, started once start-up has shown the
// main window (no sound is asked for before) so that it does not take a
// processor from it; a sound played before its turn starts it at once if
// need be, and waits for it.
std::mutex StartLock;  // guards Decoder and the file's bytes waiting for it
std::thread Decoder;
QByteArray Undecoded;
int UndecodedRate = 0;
std::atomic<bool> StopDecoding{false};
std::array<bool, SoundCount> Pending{};  // still with the decoder
std::condition_variable ChunkDecoded;

void ChannelDone() { ChannelStopped.notify_all(); }

void DecodeSounds(const QByteArray& buffer, int rate);

void StartDecoder() {
    const std::lock_guard<std::mutex> hold(StartLock);
    if (Decoder.joinable() || Undecoded.isEmpty()) return;
    Decoder = std::thread(DecodeSounds, std::move(Undecoded), UndecodedRate);
    Undecoded = {};
}

void FreeChunks() {
    HaltChannel();
    {
        const std::lock_guard<std::mutex> hold(StartLock);
        StopDecoding = true;
        if (Decoder.joinable()) Decoder.join();
        StopDecoding = false;
        Undecoded = {};
    }
    {
        std::lock_guard<std::mutex> guard(Lock);
        for (TChunk& c : Chunks) c = {};
        Pending.fill(false);
    }
    ChunkDecoded.notify_all();
}

// A wave image converted to the device's rate and 16-bit samples, as SDL_mixer's
// loader did it but for a mono sound, which stays mono: widened on both sides
// it is what that loader made, sample for sample. Kept at its exact size (the
// conversion's buffer is sized for its worst case, several times that).
// Empty when it is no wave image.
TChunk ConvertWave(const char* data, int length, int rate) {
    const TSdl* sdl = Sdl();
    if (!sdl) return {};
    SDL_RWops* rw = sdl->SDL_RWFromConstMem(data, length);
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 size = 0;
    if (!rw || !sdl->SDL_LoadWAV_RW(rw, 1, &spec, &samples, &size)) return {};
    SDL_AudioCVT cvt;
    TChunk out;
    out.Channels = spec.channels == 1 ? 1 : 2;
    QByteArray& bytes = out.Samples;
    if (sdl->SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, Uint8(out.Channels),
                               rate) < 0) {
    } else if (!cvt.needed) {
        bytes = QByteArray(reinterpret_cast<const char*>(samples), qsizetype(size));
    } else {
        const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
        cvt.len = int(size) & ~(frameBytes - 1);
        std::vector<Uint8> work(size_t(cvt.len) * size_t(cvt.len_mult));
        std::memcpy(work.data(), samples, size_t(cvt.len));
        cvt.buf = work.data();
        if (sdl->SDL_ConvertAudio(&cvt) == 0)
            bytes = QByteArray(reinterpret_cast<const char*>(work.data()), cvt.len_cvt);
    }
    sdl->SDL_FreeWAV(samples);
    return out;
}

void DecodeSounds(const QByteArray& buffer, int rate) {
    for (int i = 0; i < SoundCount && !StopDecoding; ++i) {
        TChunk chunk = ConvertWave(buffer.constData() + SoundOffsets[i], SoundLengths[i], rate);
        {
            std::lock_guard<std::mutex> guard(Lock);
            Chunks[i] = std::move(chunk);
            Pending[i] = false;
        }
        ChunkDecoded.notify_all();
    }
}

// What SDL takes as a wave image, read without the conversion,
// so a broken file still counts as missing at once.
bool IsWaveImage(const char* data, int length) {
    const TSdl* sdl = Sdl();
    if (!sdl) return false;
    SDL_RWops* rw = sdl->SDL_RWFromConstMem(data, length);
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 size = 0;
    if (!rw || !sdl->SDL_LoadWAV_RW(rw, 1, &spec, &samples, &size)) return false;
    sdl->SDL_FreeWAV(samples);
    return true;
}

void RunningKey(QByteArray& buffer, int direction) {
    const qsizetype end = std::min<qsizetype>(buffer.size(), SoundFileSize);
    if (end <= SoundHeaderSize) return;
    // The key comes round every 256 bytes: one turn of it, then an add per byte.
    uint8_t turn[256];
    for (int k = 0; k < 256; ++k) turn[k] = uint8_t(direction * ((k & 1) ? -k : k));
    uint8_t* bytes = reinterpret_cast<uint8_t*>(buffer.data());
    uint8_t k = 0x4B;
    for (qsizetype i = SoundHeaderSize; i < end; ++i, ++k) bytes[i] = uint8_t(bytes[i] + turn[k]);
}

// One channel, on every opening of the device; the effects go before it closes.
const bool HooksAdded = (AddDeviceHooks(
                             TAudioLayer::Effects, [] { SetChannelFinished(ChannelDone); },
                             [] {
                                 FreeChunks();
                                 SetChannelFinished(nullptr);
                             }),
                         true);

}  // namespace

TSdlSoundEffects& SdlSoundEffects() {
    static TSdlSoundEffects effects;
    return effects;
}

void ScrambleSoundBytes(QByteArray& buffer) { RunningKey(buffer, -1); }
void UnscrambleSoundBytes(QByteArray& buffer) { RunningKey(buffer, +1); }

bool LoadSoundFile(const QString& fileName) {
    if (SoundDeviceRate() == 0) return false;
    const QFileInfo info(fileName);
    // A short file would be read past its end: count it as missing.
    if (!info.isFile() || info.size() < SoundFileSize) return false;
    QByteArray buffer;
    try {
        buffer = ReadWholeFile(fileName);
    } catch (const std::exception&) {
        return false;
    }
    if (buffer.size() < SoundFileSize) return false;
    UnscrambleSoundBytes(buffer);

    FreeChunks();
    for (int i = 0; i < SoundCount; ++i)
        if (!IsWaveImage(buffer.constData() + SoundOffsets[i], SoundLengths[i])) return false;
    {
        std::lock_guard<std::mutex> guard(Lock);
        Pending.fill(true);
    }
    // The decoder keeps the file's bytes until it is done; the effects then
    // hold only their converted samples.
    {
        const std::lock_guard<std::mutex> hold(StartLock);
        Undecoded = std::move(buffer);
        UndecodedRate = SoundDeviceRate();
    }
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { StartDecoder(); });
    else
        StartDecoder();
    return true;
}

QByteArray SoundSamples(TSoundId id) {
    StartDecoder();
    std::unique_lock<std::mutex> guard(Lock);
    ChunkDecoded.wait(guard, [id] { return !Pending[id]; });
    const TChunk& chunk = Chunks[id];
    if (chunk.Channels == 2) return chunk.Samples;
    const qsizetype samples = chunk.Samples.size() / 2;
    QByteArray wide(samples * 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < samples; ++i) {
        std::memcpy(wide.data() + 4 * i, chunk.Samples.constData() + 2 * i, 2);
        std::memcpy(wide.data() + 4 * i + 2, chunk.Samples.constData() + 2 * i, 2);
    }
    return wide;
}

bool SoundPlaying() { return SoundDeviceRate() != 0 && ChannelPlaying(); }

void TSdlSoundEffects::Play(TSoundId id, bool synchronous) {
    if (id < 0 || id >= SoundCount) return;
    StartDecoder();
    std::unique_lock<std::mutex> guard(Lock);
    ChunkDecoded.wait(guard, [id] { return !Pending[id]; });
    const TChunk& chunk = Chunks[id];
    if (SoundDeviceRate() == 0 || chunk.Samples.isEmpty()) return;
    const uint64_t mine = ++Generation;
    PlayOnChannel(reinterpret_cast<const uint8_t*>(chunk.Samples.constData()), uint32_t(chunk.Samples.size()),
                  chunk.Channels);
    if (!synchronous) return;
    // Synchronous: until this sound ends or another one replaces it.
    while (Generation == mine && ChannelPlaying())
        ChannelStopped.wait_for(guard, std::chrono::milliseconds(20));
}
