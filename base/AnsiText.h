#pragma once
// Windows-1251, the single-byte code page of every file, setting and mail of the
// game. A fixed table, the same on every system; one conversion for all of them.

#include <cstdint>
#include <string>
#include <string_view>

// The character of one byte. 0x98, which has no letter, stands for U+0098 so
// that bytes read and written again stay as they were.
char16_t AnsiCharOf(uint8_t byte);

// One byte per character; a character without a code (an umlaut, a CJK sign, an
// emoji given as a surrogate pair) becomes one '?' and the rest is unharmed.
std::string EncodeAnsi(std::u16string_view text);
std::u16string DecodeAnsi(std::string_view bytes);
