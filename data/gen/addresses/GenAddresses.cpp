// Writes the stored code arrays of the maker's addresses: each text enciphered
// with the counterpart of the key that deciphers it in the program.
// Usage: GenAddresses <output header>

#include "champions/RsaLib.h"

#include <cstdio>
#include <string>

namespace {

struct TStored {
    const char* Name;
    QByteArray Plain;
    uint8_t Counterpart;  // the exponent that undoes the program's key
    TCipherKey Key;
};

bool Emit(std::FILE* out, const TStored& s) {
    const QByteArray codes = CipherText(s.Plain, s.Counterpart, s.Key.Modulus);
    // A zero code would end the text early; every code must come back whole.
    if (codes.contains('\0') || CipherText(codes, s.Key) != s.Plain) {
        std::fprintf(stderr, "%s does not survive the cipher\n", s.Name);
        return false;
    }
    std::fprintf(out, "// %lld codes and the closing zero.\ninline constexpr uint8_t %s[%lld] = {",
                 static_cast<long long>(codes.size()), s.Name, static_cast<long long>(codes.size() + 1));
    for (qsizetype i = 0; i < codes.size(); ++i)
        std::fprintf(out, "%s%u,", i % 12 == 0 ? "\n    " : " ", unsigned(uint8_t(codes[i])));
    std::fprintf(out, " 0,\n};\n\n");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output header>\n", argv[0]);
        return 2;
    }
    const TStored stored[] = {
        {"SiteCodes", "http://brikkamo.example", 63, SiteKey},
        {"ContactCodes", "E-mail: author@bk.test", 27, ContactKey},
    };
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "#pragma once\n"
                 "// Made by data/gen/addresses; do not edit. The maker's addresses, enciphered.\n\n"
                 "#include <cstdint>\n\n");
    bool ok = true;
    for (const TStored& s : stored) ok = Emit(out, s) && ok;
    ok = std::fclose(out) == 0 && ok;
    return ok ? 0 : 1;
}
