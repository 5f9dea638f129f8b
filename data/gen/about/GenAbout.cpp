// Writes the about box's stored texts: each enciphered with the counterpart of
// the key that deciphers it in the program, the key written beside it.
// Usage: GenAbout <output header>

#include "champions/RsaLib.h"

#include <cstdio>

namespace {

struct TStored {
    const char* Name;
    QByteArray Plain;
    qsizetype Length;     // what the mail links are built to
    uint8_t Counterpart;  // the exponent that undoes the program's key
    TCipherKey Key;
};

bool Emit(std::FILE* out, const TStored& s) {
    const QByteArray codes = CipherText(s.Plain, s.Counterpart, s.Key.Modulus);
    // A zero code would end the text early; every code must come back whole.
    if (s.Plain.size() != s.Length || codes.contains('\0') || CipherText(codes, s.Key) != s.Plain) {
        std::fprintf(stderr, "%s is not %lld characters or does not survive the cipher\n", s.Name,
                     static_cast<long long>(s.Length));
        return false;
    }
    std::fprintf(out, "inline constexpr TCipherKey %sKey{%u, %u};\n", s.Name,
                 unsigned(s.Key.Exponent), unsigned(s.Key.Modulus));
    std::fprintf(out, "// %lld codes and the closing zero.\ninline constexpr uint8_t %sCodes[%lld] = {",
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
        {"LinkText", "Write to the author!", 20, 37, {13, 143}},
        {"MailHead", "mailto:author@bk.test?subject=Brikkamo%20v1.04%20", 49, 31, {7, 247}},
        {"FirstSubject", "note%20to%20the%20maker", 23, 37, {5, 235}},
        {"SecondSubject", "player%20feedback", 17, 13, {9, 177}},
        {"Greeting", "Hello!", 6, 19, {7, 161}},
        {"FirstTail", "%20Here%20is%20my%20note:%0A", 28, 53, {17, 209}},
        {"SecondTail", "%20I%20would%20like%20to%20say", 30, 97, {13, 217}},
    };
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "#pragma once\n"
                 "// Made by data/gen/about; do not edit. The about box's link text and the\n"
                 "// pieces of its mail links, enciphered, each with the key that deciphers it.\n\n"
                 "#include \"champions/RsaLib.h\"\n\n"
                 "#include <cstdint>\n\n");
    bool ok = true;
    for (const TStored& s : stored) ok = Emit(out, s) && ok;
    ok = std::fclose(out) == 0 && ok;
    return ok ? 0 : 1;
}
