#pragma once
// The receiving side of a result mail: finds the four fields of a carrier from
// its characters 9 and 3, reads each length mark and deciphers every hex pair
// with exponent 29 modulo 221 (the counterpart of the result key).

#include <cstdint>
#include <optional>
#include <string>

struct TDecodedResult {
    uint64_t Score, Lines, StartLevel, GameType;
    bool operator==(const TDecodedResult&) const = default;
};

inline int PowMod(int base, int exponent, int modulus) {
    int r = 1;
    for (int i = 0; i < exponent; ++i) r = r * base % modulus;
    return r;
}

inline int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the field whose mark is at P (1-based) and moves P one past the mark,
// as the sender did; nothing when the field is damaged.
inline std::optional<uint64_t> ReadField(const std::string& carrier, int& P) {
    if (P < 1 || P > int(carrier.size())) return std::nullopt;
    const char mark = carrier[P - 1];
    const int L = mark <= '9' ? mark - 48 : mark - 55;
    ++P;
    if (L < 2 || L > 20 || L % 2 != 0 || P - 1 + L > int(carrier.size())) return std::nullopt;
    uint64_t value = 0;
    for (int k = 0; k < L; k += 2) {
        const int hi = HexValue(carrier[P - 1 + k]), lo = HexValue(carrier[P + k]);
        if (hi < 0 || lo < 0) return std::nullopt;
        const int digit = PowMod(hi * 16 + lo, 29, 221);
        if (digit < '0' || digit > '9') return std::nullopt;
        value = value * 10 + uint64_t(digit - '0');
    }
    return value;
}

inline std::optional<TDecodedResult> DecodeCarrier(const std::string& carrier) {
    if (carrier.size() != 100) return std::nullopt;
    int P = carrier[8] - 37;
    const auto score = ReadField(carrier, P);
    P += carrier[2] - 31;
    const auto lines = ReadField(carrier, P);
    P += 14;
    const auto startLevel = ReadField(carrier, P);
    P += 7;
    const auto gameType = ReadField(carrier, P);
    if (!score || !lines || !startLevel || !gameType) return std::nullopt;
    return TDecodedResult{*score, *lines, *startLevel, *gameType};
}
