// Writes the about box's stored texts: each enciphered with the counterpart of
// the key that deciphers it in the program, the key written beside it.
// Usage: GenAbout <output header>

#include "cipher/RsaLib.h"
#include "data/gen/StoredCodes.h"

#include <cstdio>
#include <string>

namespace {

struct TStored {
    const char* Name;
    QByteArray Plain;
    qsizetype Length;     // what the mail links are built to
    uint8_t Counterpart;  // the exponent that undoes the program's key
    TCipherKey Key;
};

bool Emit(std::FILE* out, const TStored& s) {
    if (s.Plain.size() != s.Length) {
        std::fprintf(stderr, "%s is not %lld characters\n", s.Name, static_cast<long long>(s.Length));
        return false;
    }
    QByteArray codes;
    if (!EncipherStored(s.Name, s.Plain, s.Counterpart, s.Key, codes)) return false;
    std::fprintf(out, "inline constexpr TCipherKey %sKey{%u, %u};\n", s.Name, unsigned(s.Key.Exponent),
                 unsigned(s.Key.Modulus));
    WriteCodeArray(out, (std::string(s.Name) + "Codes").c_str(), codes);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const TStored stored[] = {
        {"LinkText", "Write to the author!", 20, 37, {13, 143}},
        {"MailHead", "mailto:author@bk.test?subject=Brikkamo%20v1.04%20", 49, 31, {7, 247}},
        {"FirstSubject", "note%20to%20the%20maker", 23, 37, {5, 235}},
        {"SecondSubject", "player%20feedback", 17, 13, {9, 177}},
        {"Greeting", "Hello!", 6, 19, {7, 161}},
        {"FirstTail", "%20Here%20is%20my%20note:%0A", 28, 53, {17, 209}},
        {"SecondTail", "%20I%20would%20like%20to%20say", 30, 97, {13, 217}},
    };
    return WriteStoredHeader(
        argc, argv,
        "#pragma once\n"
        "// Made by data/gen/about; do not edit. The about box's link text and the\n"
        "// pieces of its mail links, enciphered, each with the key that deciphers it.\n\n"
        "#include \"cipher/RsaLib.h\"\n\n"
        "#include <cstdint>\n\n",
        stored, Emit);
}
