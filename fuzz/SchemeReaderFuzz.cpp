// libFuzzer target: the bricks scheme reader with the decoding of its ten
// pictures. Any input must end in a scheme or an EBricksSchemeError; a crash,
// a read past the end, a leak or a hang is a fault.

#include <cstddef>
#include <cstdint>

#include "render/BricksScheme.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const TDecodedScheme scheme = DecodeBricksScheme(bytes, QStringLiteral("fuzz.brk"));
        for (const QImage& p : scheme.Pictures)
            if (p.isNull()) __builtin_trap();  // a scheme is never accepted without its ten pictures
    } catch (const EBricksSchemeError&) {
    }
    return 0;
}
