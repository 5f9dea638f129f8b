// Sound effects through SDL2_mixer: one channel, so a new sound replaces the one
// playing. The same audio device carries the music (see MidiPlay).

#include "audio/Sound.h"

#include "audio/AudioDevice.h"
#include "platform/SvLib01.h"

#include <QFileInfo>
#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

std::mutex Lock;  // guards Chunks, Pending, Generation
std::condition_variable ChannelStopped;
std::array<Mix_Chunk*, SoundCount> Chunks{};
uint64_t Generation = 0;  // counts sounds started, so a waiter sees its sound replaced

// Converting the effects to the device's rate is most of the start-up's work
// on sound, so a decoder thread does it; a sound played before its turn
// waits for it.
std::thread Decoder;
std::atomic<bool> StopDecoding{false};
std::array<bool, SoundCount> Pending{};  // still with the decoder
std::condition_variable ChunkDecoded;

void ChannelDone(int) { ChannelStopped.notify_all(); }

void FreeChunks() {
    Mix_HaltChannel(-1);
    StopDecoding = true;
    if (Decoder.joinable()) Decoder.join();
    StopDecoding = false;
    {
        std::lock_guard<std::mutex> guard(Lock);
        for (Mix_Chunk*& c : Chunks) {
            if (c) Mix_FreeChunk(c);
            c = nullptr;
        }
        Pending.fill(false);
    }
    ChunkDecoded.notify_all();
}

// The mixer's loader leaves the samples in a buffer sized for the worst case
// of the conversion, several times what they take.
void TrimChunk(Mix_Chunk* chunk) {
    if (!chunk->allocated || chunk->alen == 0) return;
    if (void* fitted = SDL_realloc(chunk->abuf, chunk->alen)) chunk->abuf = static_cast<Uint8*>(fitted);
}

void DecodeSounds(const QByteArray& buffer) {
    for (int i = 0; i < SoundCount && !StopDecoding; ++i) {
        SDL_RWops* rw = SDL_RWFromConstMem(buffer.constData() + SoundOffsets[i], SoundLengths[i]);
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (chunk) TrimChunk(chunk);
        {
            std::lock_guard<std::mutex> guard(Lock);
            Chunks[i] = chunk;
            Pending[i] = false;
        }
        ChunkDecoded.notify_all();
    }
}

// What the mixer's loader takes as a wave image, read without the conversion,
// so a broken file still counts as missing at once.
bool IsWaveImage(const char* data, int length) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, length);
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 size = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &samples, &size)) return false;
    SDL_FreeWAV(samples);
    return true;
}

void RunningKey(QByteArray& buffer, int direction) {
    const qsizetype end = std::min<qsizetype>(buffer.size(), SoundFileSize);
    uint8_t k = 0x4B;
    for (qsizetype i = SoundHeaderSize; i < end; ++i, ++k) {
        const int step = (k & 1) ? -k : k;
        buffer[i] = char(uint8_t(uint8_t(buffer[i]) + direction * step));
    }
}

// One channel, on every opening of the device; the effects go before it closes.
const bool HooksAdded = (AddDeviceHooks(
                             TAudioLayer::Effects,
                             [] {
                                 Mix_AllocateChannels(1);
                                 Mix_ChannelFinished(ChannelDone);
                             },
                             [] {
                                 FreeChunks();
                                 Mix_ChannelFinished(nullptr);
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
    Decoder = std::thread(DecodeSounds, std::move(buffer));
    return true;
}

QByteArray SoundSamples(TSoundId id) {
    std::unique_lock<std::mutex> guard(Lock);
    ChunkDecoded.wait(guard, [id] { return !Pending[id]; });
    const Mix_Chunk* chunk = Chunks[id];
    return chunk ? QByteArray(reinterpret_cast<const char*>(chunk->abuf), qsizetype(chunk->alen))
                 : QByteArray();
}

bool SoundPlaying() { return SoundDeviceRate() != 0 && Mix_Playing(0) != 0; }

void TSdlSoundEffects::Play(TSoundId id, bool synchronous) {
    if (id < 0 || id >= SoundCount) return;
    std::unique_lock<std::mutex> guard(Lock);
    ChunkDecoded.wait(guard, [id] { return !Pending[id]; });
    Mix_Chunk* chunk = Chunks[id];
    if (SoundDeviceRate() == 0 || !chunk) return;
    const uint64_t mine = ++Generation;
    if (Mix_PlayChannel(0, chunk, 0) < 0 || !synchronous) return;
    // Synchronous: until this sound ends or another one replaces it.
    while (Generation == mine && Mix_Playing(0))
        ChannelStopped.wait_for(guard, std::chrono::milliseconds(20));
}
