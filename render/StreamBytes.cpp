/*
 * Reverses or scrambles an inclusive byte range of a QByteArray in place. Both functions return at
 * once on an empty range and assert that the range lies inside the buffer before writing through
 * data().
 */
#include "render/StreamBytes.h"

#include <algorithm>
#include <cassert>

void ReverseStreamBytes(qsizetype first, qsizetype last, QByteArray& stream) {
    if (last < first) return;
    assert(first >= 0 && last < stream.size());
    char* p = stream.data();
    std::reverse(p + first, p + last + 1);
}

void ScrambleStreamBytes(bool addOnOdd, qsizetype first, qsizetype last, QByteArray& stream) {
    if (last < first) return;
    assert(first >= 0 && last < stream.size());
    auto* p = reinterpret_cast<unsigned char*>(stream.data());
    for (qsizetype i = first; i <= last; ++i) {
        // Only k mod 256 matters, so the arithmetic stays in bytes.
        const auto k = static_cast<unsigned char>(i - first + 1);
        const bool odd = (k & 1) != 0;
        // With addOnOdd true and first 10, byte 10 (k 1) gains 1 and byte 11 (k 2) loses 2; the
        // casts wrap each result mod 256.
        p[i] =
            (odd == addOnOdd) ? static_cast<unsigned char>(p[i] + k) : static_cast<unsigned char>(p[i] - k);
    }
}
