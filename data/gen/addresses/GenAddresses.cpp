// Writes the stored code arrays of the maker's addresses: each text enciphered
// with the counterpart of the key that deciphers it in the program.
// Usage: GenAddresses <output header>

#include "cipher/RsaLib.h"
#include "data/gen/StoredCodes.h"

#include <cstdio>

namespace {

struct TStored {
    const char* Name;
    QByteArray Plain;
    uint8_t Counterpart;  // the exponent that undoes the program's key
    TCipherKey Key;
};

bool Emit(std::FILE* out, const TStored& s) {
    QByteArray codes;
    if (!EncipherStored(s.Name, s.Plain, s.Counterpart, s.Key, codes)) return false;
    WriteCodeArray(out, s.Name, codes);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const TStored stored[] = {
        {"SiteCodes", "http://brikkamo.example", 63, SiteKey},
        {"ContactCodes", "E-mail: author@bk.test", 27, ContactKey},
    };
    return WriteStoredHeader(
        argc, argv,
        "#pragma once\n"
        "// Made by data/gen/addresses; do not edit. The maker's addresses, enciphered.\n\n"
        "#include <cstdint>\n\n",
        stored, Emit);
}
