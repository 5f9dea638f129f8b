// libFuzzer target: the checks a music file passes before the synthesizer gets
// it (the MIDI file inside an .mid or .rmi image, and its length in ticks). Any
// input must end in a length or an EMidiDeviceError; a crash, a read past the
// end, a leak or a hang is a fault.

#include <cstddef>
#include <cstdint>

#include "audio/MidiFile.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const QByteArray smf = UnwrapMidi(bytes, QStringLiteral("fuzz.mid"));
        // The MIDI file is the image itself or a part of it.
        FUZZ_CHECK(smf.startsWith("MThd") && bytes.contains(smf));
        FUZZ_CHECK(MidiLengthTicks(smf, QStringLiteral("fuzz.mid")) >= 0);
    } catch (const EMidiDeviceError& e) {
        FUZZ_CHECK(QByteArray(e.what()).contains("\"fuzz.mid\""));
    }
    return 0;
}
