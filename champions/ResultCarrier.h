#pragma once
// The line of 100 upper-case hexadecimal digits that carries a result in a mail.
// Its digits are random; the four numbers are written into it enciphered, each
// behind a length mark, at places that follow from its characters 9 and 3, which
// the receiving side reads to find them again.

#include <array>
#include <cstdint>
#include <string>

struct TResultNumbers {
    uint32_t Score = 0;
    uint16_t Lines = 0;
    uint8_t StartLevel = 1;
    uint8_t GameType = 0;
};

constexpr int ResultCarrierLength = 100;
constexpr int CarrierRandomBytes = ResultCarrierLength / 2;

using TCarrierBytes = std::array<uint8_t, CarrierRandomBytes>;

// Enciphers text (decimal digits) with the result key and writes it into the
// carrier: the length mark at position P (1-based), the hexadecimal pairs from
// P + 1 on. P is left one past the mark; the caller moves it past the digits.
void EmbedNumber(std::string& carrier, uint8_t& P, const std::string& text);

// The carrier made from the given random bytes (two digits each, high first)
// with the four numbers embedded.
std::string BuildResultCarrier(const TCarrierBytes& randomBytes, const TResultNumbers& result);

// A fresh carrier from the process generator, seeded from the clock. The bytes
// are drawn so that a Score of nine or ten digits never runs into the Lines field.
std::string NewResultCarrier(const TResultNumbers& result);
