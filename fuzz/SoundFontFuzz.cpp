// libFuzzer target: the preset data of a soundfont cut down to some presets.
// Any input must give a view or nothing; a view must hold its own header and
// cut again to itself. A crash, a read past the end, a leak or a hang is a fault.

#include <cstddef>
#include <cstdint>

#include "audio/SoundFontView.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the presets wanted: programs of bank 0 below it,
    // and the first drum kit.
    std::vector<TMidiPreset> wanted;
    for (int p = 0; p < data[0] % 129; ++p) wanted.push_back({0, p});
    wanted.push_back({DrumKitBank, 0});
    const QByteArray list(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    std::vector<TMidiPreset> kept;
    const QByteArray view = PresetDataSubset(list, wanted, &kept);
    if (view.isEmpty()) return 0;
    FUZZ_CHECK(view.startsWith("LIST") && view.mid(8, 4) == "pdta");
    FUZZ_CHECK(kept.size() <= wanted.size());
    std::vector<TMidiPreset> again;
    FUZZ_CHECK(PresetDataSubset(view, wanted, &again) == view && again == kept);
    return 0;
}
