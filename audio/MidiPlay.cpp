// TMidiPlayer on FluidSynth. One synthesizer for the run renders the piece of
// the active player inside the device's music stream; every synthesizer and player
// call happens under SynthLock (the audio callback takes it too).

#include "audio/MidiPlay.h"

#include "audio/MusicLimiter.h"
#include "audio/AudioDevice.h"
#include "audio/SoundFontView.h"
#include "platform/Paths.h"
#include "platform/StartupTrace.h"
#include "base/WholeFile.h"

#include <QFile>
#include <malloc.h>
#include <QFileInfo>
#include <dlfcn.h>
#include <fcntl.h>
#include <fluidsynth.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// FluidSynth and the forty-odd libraries it needs are opened by the soundfont
// worker, off the start's path: the program links none of them.
// clang-format off
#define FLUID_FUNCTIONS(X) \
    X(new_fluid_settings) \
    X(delete_fluid_settings) \
    X(fluid_settings_setnum) \
    X(fluid_settings_setint) \
    X(fluid_set_log_function) \
    X(new_fluid_synth) \
    X(delete_fluid_synth) \
    X(fluid_synth_sfload) \
    X(new_fluid_defsfloader) \
    X(fluid_sfloader_set_callbacks) \
    X(fluid_synth_add_sfloader) \
    X(fluid_synth_write_float) \
    X(fluid_synth_all_sounds_off) \
    X(fluid_synth_system_reset) \
    X(fluid_synth_pin_preset) \
    X(fluid_synth_unpin_preset) \
    X(new_fluid_player) \
    X(delete_fluid_player) \
    X(fluid_player_add_mem) \
    X(fluid_player_play) \
    X(fluid_player_get_current_tick) \
    X(fluid_player_get_status)
// clang-format on

struct TFluidSynth {
#define FLUID_POINTER(name) decltype(&::name) name = nullptr;
    FLUID_FUNCTIONS(FLUID_POINTER)
#undef FLUID_POINTER
};

QByteArray LibraryName = MidiSynthLibrary;
QByteArray OpenedName;
TFluidSynth Fluid;  // filled by the worker, before a synthesizer exists
std::atomic<bool> LibraryMissing{false};

// Opens the library and finds every function; false when any is missing.
bool OpenFluidSynth() {
    if (!OpenedName.isEmpty() && OpenedName == LibraryName) return true;
    void* library = dlopen(LibraryName.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    TFluidSynth found;
    bool complete = true;
#define FLUID_FIND(name)                                                     \
    found.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    complete = complete && found.name;
    FLUID_FUNCTIONS(FLUID_FIND)
#undef FLUID_FIND
    // Kept open for the run: FluidSynth leaves state of its own behind.
    if (!complete) return false;
    Fluid = found;
    OpenedName = LibraryName;
    return true;
}

std::mutex SynthLock;
fluid_settings_t* Settings = nullptr;
fluid_synth_t* Synth = nullptr;
// The soundfont as the synthesizer has it: views of the file, each with the
// presets the pieces asked for that earlier views lacked, or, when the file
// cannot be cut into views, the whole file once.
struct TFontStack {
    int Whole = -1;                     // the whole file's font, when loaded
    std::map<TMidiPreset, int> Holder;  // the view's font holding each preset
    std::set<TMidiPreset> Asked;        // presets looked for, found or not
    int Views = 0;                      // views loaded
} Fonts;
bool WholeFontOnly = false;  // tests compare the views with the whole file
// The presets whose samples stay loaded: the piece's own (see Rewind).
std::vector<TMidiPreset> Pinned;
TMidiPlayer* Active = nullptr;  // the player heard; only its piece is rendered
// The synthesizer renders in floating point, so that peaks above full scale
// reach the limiter instead of being cut when converted.
std::unique_ptr<TMusicLimiter> Limiter;
std::vector<float> Rendered;

// The views the synthesizer was given, by the names it opens them with (again
// for each preset's samples, from whichever thread selects it).
std::mutex ViewLock;
std::map<std::string, std::shared_ptr<const TSoundFontView>> ViewFiles;

struct TViewHandle {
    std::shared_ptr<const TSoundFontView> View;
    int Fd = -1;
    qint64 At = 0;
};

void* OpenView(const char* name) {
    std::shared_ptr<const TSoundFontView> view;
    {
        std::lock_guard<std::mutex> guard(ViewLock);
        const auto found = ViewFiles.find(name);
        if (found == ViewFiles.end()) return nullptr;
        view = found->second;
    }
    const int fd = ::open(QFile::encodeName(view->FontFile()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return new TViewHandle{view, fd, 0};
}

int ReadView(void* buffer, fluid_long_long_t count, void* handle) {
    auto* h = static_cast<TViewHandle*>(handle);
    if (!h->View->Read(h->Fd, h->At, static_cast<char*>(buffer), count)) return FLUID_FAILED;
    h->At += count;
    return FLUID_OK;
}

int SeekView(void* handle, fluid_long_long_t offset, int origin) {
    auto* h = static_cast<TViewHandle*>(handle);
    const qint64 base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? h->At : h->View->Size();
    if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) return FLUID_FAILED;
    if (base + offset < 0) return FLUID_FAILED;
    h->At = base + offset;
    return FLUID_OK;
}

fluid_long_long_t TellView(void* handle) { return static_cast<TViewHandle*>(handle)->At; }

int CloseView(void* handle) {
    auto* h = static_cast<TViewHandle*>(handle);
    ::close(h->Fd);
    delete h;
    return FLUID_OK;
}

// Gives the synthesizer the wanted presets (sorted) it does not have yet, in a
// view of their own; the first load selects the presets afresh (reset). False
// when neither a view nor the whole file can be loaded. SynthLock held, or the
// synthesizer not yet shared.
bool AddPresets(fluid_synth_t* synth, const std::vector<TMidiPreset>& wanted, bool reset) {
    if (Fonts.Whole >= 0) return true;
    std::vector<TMidiPreset> missing;
    std::set_difference(wanted.begin(), wanted.end(), Fonts.Asked.begin(), Fonts.Asked.end(),
                        std::back_inserter(missing));
    if (missing.empty()) return true;
    const QString file = SoundFontFile();
    const std::shared_ptr<const TSoundFontView> view =
        WholeFontOnly ? nullptr : TSoundFontView::Make(file, missing);
    if (view && view->Presets().empty()) {
        Fonts.Asked.insert(missing.begin(), missing.end());
        return true;
    }
    if (view) {
        const std::string name =
            "brikkamo-view-" + std::to_string(Fonts.Views + 1) + ":" + file.toStdString();
        {
            std::lock_guard<std::mutex> guard(ViewLock);
            ViewFiles[name] = view;
        }
        const int id = Fluid.fluid_synth_sfload(synth, name.c_str(), reset ? 1 : 0);
        if (id != FLUID_FAILED) {
            ++Fonts.Views;
            for (const TMidiPreset& p : view->Presets()) Fonts.Holder[p] = id;
            Fonts.Asked.insert(missing.begin(), missing.end());
            return true;
        }
        std::lock_guard<std::mutex> guard(ViewLock);
        ViewFiles.erase(name);
    }
    // Not a file we can cut (or a view refused): the whole file, as it is.
    const QByteArray whole = QFile::encodeName(file);
    Fonts.Whole = Fluid.fluid_synth_sfload(synth, whole.constData(), reset ? 1 : 0);
    return Fonts.Whole != FLUID_FAILED;
}

// The font that holds a preset; -1 when none does.
int FontHolding(const TMidiPreset& preset) {
    if (Fonts.Whole >= 0) return Fonts.Whole;
    const auto found = Fonts.Holder.find(preset);
    return found == Fonts.Holder.end() ? -1 : found->second;
}

// Loads the samples of the presets wanted here, off the audio thread; a
// preset selected during the render then finds them (a preset that no channel
// holds would lose them again). The last piece's others are let go.
void PinPresets(fluid_synth_t* synth, const std::vector<TMidiPreset>& wanted) {
    for (const TMidiPreset& p : wanted)
        if (const int font = FontHolding(p); font >= 0)
            Fluid.fluid_synth_pin_preset(synth, font, p.Bank, p.Program);
    for (const TMidiPreset& p : Pinned)
        if (const int font = FontHolding(p);
            font >= 0 && !std::binary_search(wanted.begin(), wanted.end(), p))
            Fluid.fluid_synth_unpin_preset(synth, font, p.Bank, p.Program);
    Pinned = wanted;
}

// The soundfont takes from 25 ms to half a second to load: a worker thread
// loads it while start-up goes on, and music starts once it is there.
std::thread Loader;
std::atomic<bool> LoadFailed{false};

// Whoever opened a piece before the failure was known hears of it now.
void LoadingFailed() {
    LoadFailed = true;
    std::lock_guard<std::mutex> guard(SynthLock);
    TMidiPlayer::SynthFailed();
}

void LoadSynth(int rate) {
    if (!OpenFluidSynth()) {
        LibraryMissing = true;
        LoadingFailed();
        return;
    }
    // FluidSynth's warnings (missing presets and the like) are not the player's business.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        Fluid.fluid_set_log_function(level, nullptr, nullptr);
    fluid_settings_t* settings = Fluid.new_fluid_settings();
    Fluid.fluid_settings_setnum(settings, "synth.sample-rate", rate);
    Fluid.fluid_settings_setint(settings, "synth.threadsafe-api", 0);  // SynthLock serialises
    // Near FluidSynth's default gain, which General MIDI music from elsewhere
    // is made for: more makes such music clip. Our own pieces are loud enough
    // beside the effects through their velocities and volumes.
    Fluid.fluid_settings_setnum(settings, "synth.gain", 0.25);
    // Locked pages would keep the whole soundfont resident for nothing: the
    // render needs no real-time guarantee beyond what the mixer's buffer gives.
    Fluid.fluid_settings_setint(settings, "synth.lock-memory", 0);
    // Our own pieces peak at 72 voices; the rest is headroom for a player's
    // denser General MIDI music, where a stereo sample takes two voices per
    // note. Half the default, which sizes buffers for 256.
    Fluid.fluid_settings_setint(settings, "synth.polyphony", 128);
    // Only the samples of the presets a piece selects are read, pinned
    // before it plays so that no note waits for the disk.
    Fluid.fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_synth_t* synth = Fluid.new_fluid_synth(settings);
    // Our loader goes first: it reads the views of the soundfont (the
    // synthesizer keeps the loader with it).
    if (synth) {
        fluid_sfloader_t* views = Fluid.new_fluid_defsfloader(settings);
        if (views) {
            Fluid.fluid_sfloader_set_callbacks(views, OpenView, ReadView, SeekView, TellView, CloseView);
            Fluid.fluid_synth_add_sfloader(synth, views);
        }
    }
    // The soundfont with what a reset selects; a piece's own presets follow
    // as it is opened.
    if (!synth || !AddPresets(synth, {std::begin(ResetPresets), std::end(ResetPresets)}, true)) {
        if (synth) Fluid.delete_fluid_synth(synth);
        Fluid.delete_fluid_settings(settings);
        LoadingFailed();
        return;
    }
    TraceStartup("soundfont loaded");
    // The piece opened meanwhile gets its presets and their samples while
    // the synthesizer is still this thread's alone: the render and the
    // user-interface thread never wait for that loading.
    std::vector<TMidiPreset> early;
    {
        std::lock_guard<std::mutex> guard(SynthLock);
        early = TMidiPlayer::ActivePresets();
    }
    AddPresets(synth, early, false);
    PinPresets(synth, early);
    {
        std::lock_guard<std::mutex> guard(SynthLock);
        Settings = settings;
        Synth = synth;
        Limiter = std::make_unique<TMusicLimiter>(rate);
        Rendered.resize(2 * 4096);
        TMidiPlayer::SynthArrived();
    }
    TraceStartup("soundfont shared");
    // The soundfont is the last of start-up's loading: what it and the rest
    // of start-up (pictures, fonts, the effects' conversion) freed goes back
    // to the system instead of staying with each thread's heap.
    malloc_trim(0);
}

// Start-up holds the loading back while it makes its windows: on two
// processors the loader's 40 libraries and the soundfont took turns with the
// windows' making and with the X server. User-interface thread only.
bool LoadingHeld = false;
bool LoadingAsked = false;

void StartLoading() {
    if (Loader.joinable() || LoadFailed) return;
    {
        std::lock_guard<std::mutex> guard(SynthLock);
        if (Synth) return;
    }
    const int rate = SoundDeviceRate();
    if (rate <= 0) return;
    // Outside SynthLock: the render runs with the device locked and then takes SynthLock.
    SetMusicRender(&TMidiPlayer::Render);
    Loader = std::thread(LoadSynth, rate);
}

}  // namespace

void StartMidiSynth() {
    if (LoadingHeld)
        LoadingAsked = true;
    else
        StartLoading();
}

void HoldMidiSynthLoading() { LoadingHeld = true; }

void ReleaseMidiSynthLoading() {
    LoadingHeld = false;
    if (!std::exchange(LoadingAsked, false)) return;
    TraceStartup("soundfont loading let go");
    StartLoading();
}

bool PrepareMidiSynth() {
    StartLoading();
    if (Loader.joinable()) Loader.join();
    std::lock_guard<std::mutex> guard(SynthLock);
    return Synth != nullptr;
}

void UseWholeSoundFont(bool whole) { WholeFontOnly = whole; }

int SoundFontViews() {
    std::lock_guard<std::mutex> guard(SynthLock);
    return Fonts.Views;
}

void SetMidiSynthLibrary(const QByteArray& fileName) {
    LibraryName = fileName.isEmpty() ? QByteArray(MidiSynthLibrary) : fileName;
}

void ReleaseMidiSynth() {
    SetMusicRender(nullptr);  // returns once the render has stopped running
    if (Loader.joinable()) Loader.join();
    LoadFailed = false;
    LibraryMissing = false;
    std::lock_guard<std::mutex> guard(SynthLock);
    if (Active) return;  // a player still uses it
    if (Synth) Fluid.delete_fluid_synth(Synth);
    if (Settings) Fluid.delete_fluid_settings(Settings);
    Synth = nullptr;
    Settings = nullptr;
    Fonts = {};
    {
        std::lock_guard<std::mutex> views(ViewLock);
        ViewFiles.clear();
    }
    Pinned.clear();
    Limiter.reset();
    Rendered = {};
}

TMidiPlayer::TMidiPlayer(QObject* parent) : QObject(parent) {}

TMidiPlayer::~TMidiPlayer() {
    std::lock_guard<std::mutex> guard(SynthLock);
    if (Player) Fluid.delete_fluid_player(Player);
    Player = nullptr;
    if (Active == this) Active = nullptr;
}

std::vector<TMidiPreset> TMidiPlayer::ActivePresets() {
    return Active ? Active->Presets : std::vector<TMidiPreset>();
}

void TMidiPlayer::SynthArrived() {
    if (Active && !Active->Smf.isEmpty() && !Active->Player) Active->Rewind();
}

void TMidiPlayer::SynthFailed() {
    TMidiPlayer* self = Active;
    if (!self || self->Smf.isEmpty()) return;
    QMetaObject::invokeMethod(
        self, [self] { emit self->Notify(); }, Qt::QueuedConnection);
}

void TMidiPlayer::Render(unsigned char* stream, int len) {
    std::lock_guard<std::mutex> guard(SynthLock);
    TMidiPlayer* self = Active;
    if (!self || !Synth || !self->Running || !self->Player) return;
    const int frames = len / 4;
    if (Rendered.size() < size_t(2 * frames)) Rendered.resize(size_t(2 * frames));
    Fluid.fluid_synth_write_float(Synth, frames, Rendered.data(), 0, 2, Rendered.data(), 1, 2);
    Limiter->Process(Rendered.data(), reinterpret_cast<int16_t*>(stream), frames);
    static std::atomic<bool> firstBuffer{true};
    if (firstBuffer.exchange(false)) TraceStartup("first music buffer rendered");
    // The tick reaching the total is the end; FluidSynth's own "done" comes seconds later.
    if (Fluid.fluid_player_get_current_tick(self->Player) >= self->Ticks ||
        Fluid.fluid_player_get_status(self->Player) == FLUID_PLAYER_DONE) {
        self->Running = false;
        self->AtEnd = true;
        QMetaObject::invokeMethod(
            self, [self] { emit self->Notify(); }, Qt::QueuedConnection);
    }
}

void TMidiPlayer::Rewind() {
    if (Player) Fluid.delete_fluid_player(Player);
    Player = nullptr;
    if (!Synth) return;  // made when the synthesizer arrives
    AddPresets(Synth, Presets, false);
    PinPresets(Synth, Presets);
    Fluid.fluid_synth_all_sounds_off(Synth, -1);
    Fluid.fluid_synth_system_reset(Synth);
    Player = Fluid.new_fluid_player(Synth);
    if (Player) {
        Fluid.fluid_player_add_mem(Player, Smf.constData(), size_t(Smf.size()));
        Fluid.fluid_player_play(Player);
    }
}

void TMidiPlayer::Open(const QString& fileName) {
    Close();
    // A named pipe must not block the music, nor a device fill the memory.
    const TWholeRead file = ReadWholeRegularFile(fileName, MaxMidiFileBytes);
    if (file.Status == TReadStatus::TooLarge)
        throw EMidiFileError(QStringLiteral("The music file \"%1\" is damaged or is not a MIDI file.")
                                 .arg(QFileInfo(fileName).fileName())
                                 .toStdString());
    if (file.Status != TReadStatus::Ok)
        throw EMidiFileError(QStringLiteral("The music file \"%1\" cannot be opened.")
                                 .arg(QFileInfo(fileName).fileName())
                                 .toStdString());
    const QByteArray smf = UnwrapMidi(file.Bytes, fileName);
    const int ticks = MidiLengthTicks(smf, fileName);
    std::vector<TMidiPreset> presets = MidiPresets(smf, fileName);
    StartMidiSynth();
    if (LibraryMissing)
        throw EMidiDeviceError(QStringLiteral("The MIDI synthesizer %1 cannot be loaded.")
                                   .arg(QString::fromLocal8Bit(LibraryName))
                                   .toStdString());
    if (LoadFailed || SoundDeviceRate() <= 0)
        throw EMidiDeviceError(QStringLiteral("The MIDI synthesizer cannot load its sound font %1.")
                                   .arg(SoundFontFile())
                                   .toStdString());
    std::lock_guard<std::mutex> guard(SynthLock);
    Smf = smf;
    Ticks = ticks;
    Presets = std::move(presets);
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
        Fluid.delete_fluid_player(Player);
        Fluid.fluid_synth_all_sounds_off(Synth, -1);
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
    return std::min(Fluid.fluid_player_get_current_tick(Player), Ticks);
}

int TMidiPlayer::Length() const {
    std::lock_guard<std::mutex> guard(SynthLock);
    return Ticks;
}

bool TMidiPlayer::Playing() const {
    std::lock_guard<std::mutex> guard(SynthLock);
    return Running && !Smf.isEmpty();
}

namespace {

// The soundfont loads as soon as the device opens, while start-up goes on.
const bool HooksAdded = (AddDeviceHooks(TAudioLayer::Player, StartMidiSynth, ReleaseMidiSynth), true);

}  // namespace
