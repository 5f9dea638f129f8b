#pragma once
// What the generators of stored texts share: a text enciphered so that the
// program's key gives it back, written out as a constant code array.

#include "cipher/RsaLib.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The codes of plain enciphered with counterpart, the exponent that undoes key.
// False (after a message naming the text) when a code would be zero, which
// would end the text early, or a code does not come back whole.
inline bool EncipherStored(const char* name, const QByteArray& plain, uint8_t counterpart, TCipherKey key,
                           QByteArray& codes) {
    codes = CipherText(plain, counterpart, key.Modulus);
    if (codes.contains('\0') || CipherText(codes, key) != plain) {
        std::fprintf(stderr, "%s does not survive the cipher\n", name);
        return false;
    }
    return true;
}

// Writes codes as the array name, closed by a zero, twelve codes a line.
inline void WriteCodeArray(std::FILE* out, const char* name, const QByteArray& codes) {
    std::fprintf(out, "// %lld codes and the closing zero.\ninline constexpr uint8_t %s[%lld] = {",
                 static_cast<long long>(codes.size()), name, static_cast<long long>(codes.size() + 1));
    for (qsizetype i = 0; i < codes.size(); ++i)
        std::fprintf(out, "%s%u,", i % 12 == 0 ? "\n    " : " ", unsigned(uint8_t(codes[i])));
    std::fprintf(out, " 0,\n};\n\n");
}

// A generator's whole run: the one argument names the header, which gets the
// preamble and then each item through writeItem. 0 when all went well, 1 when an
// item was refused or the file could not be written, 2 on a wrong call.
template <class TItem, std::size_t Count>
int WriteStoredHeader(int argc, char** argv, const char* preamble, const TItem (&items)[Count],
                      bool (*writeItem)(std::FILE*, const TItem&)) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output header>\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fputs(preamble, out);
    bool ok = true;
    for (const TItem& item : items) ok = writeItem(out, item) && ok;
    ok = std::fclose(out) == 0 && ok;
    return ok ? 0 : 1;
}
