/*
 * Converts between UTF-16 and Windows-1251 with one fixed mapping. Bytes below 0x80 are the same
 * code unit, and 0xC0..0xFF map by arithmetic onto the run FirstLetter..LastLetter. Only
 * 0x80..0xBF go through the Upper table. Decoding indexes that table directly, while encoding
 * scans it linearly, so each unit outside ASCII and the letter run costs up to 64 comparisons.
 */
#include "base/AnsiText.h"

#include <array>

namespace {

// Bytes 0x80..0xBF; 0xC0..0xFF are the Cyrillic capitals and small letters
// U+0410..U+044F in alphabetical order.
constexpr std::array<char16_t, 64> Upper = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};
constexpr char16_t FirstLetter = 0x0410;
constexpr char16_t LastLetter = 0x044F;

char EncodeOne(char16_t c) {
    if (c < 0x80) return char(c);
    // The offset from FirstLetter gives the byte: U+0411 is 1 past U+0410, so it becomes 0xC1.
    if (c >= FirstLetter && c <= LastLetter) return char(0xC0 + (c - FirstLetter));
    // The index i in the table is the byte's offset from 0x80.
    for (size_t i = 0; i < Upper.size(); ++i)
        if (Upper[i] == c) return char(0x80 + i);
    return '?';
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

char16_t AnsiCharOf(uint8_t byte) {
    if (byte < 0x80) return byte;
    if (byte >= 0xC0) return char16_t(FirstLetter + (byte - 0xC0));
    // Only 0x80..0xBF reach here, so the index is 0..63, inside Upper.
    return Upper[byte - 0x80];
}

std::string EncodeAnsi(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A character beyond the first plane is two units but one character.
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
        out.push_back(EncodeOne(text[i]));
    }
    return out;
}

std::u16string DecodeAnsi(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (char b : bytes) out.push_back(AnsiCharOf(uint8_t(b)));
    return out;
}
