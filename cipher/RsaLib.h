#pragma once
// A small power-and-remainder cipher on single character codes (textbook RSA
// with one-byte keys). It hides the maker's addresses inside the program and
// protects the numbers of a result mail. Powers are computed exactly as
// 100-byte numbers before the remainder is taken.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// Unsigned, little-endian: byte 0 is the least significant.
using TBigNumber = std::array<uint8_t, 100>;

struct TCipherKey {
    uint8_t Exponent;
    uint8_t Modulus;
};

// Deciphers the stored site address.
inline constexpr TCipherKey SiteKey{7, 253};
// Deciphers the stored contact text.
inline constexpr TCipherKey ContactKey{3, 187};
// Enciphers the decimal digits of a result; the receiver deciphers with 29.
inline constexpr TCipherKey ResultKey{5, 221};

// 1-based position of the most significant non-zero byte; 0 for the number zero.
uint16_t BigLength(const TBigNumber& N);
// Base raised to Exponent. Throws std::overflow_error when the power does not
// fit in 100 bytes, which only exponents above 99 can cause.
TBigNumber BigPower(uint8_t Base, uint8_t Exponent);
// N mod Modulus; throws std::invalid_argument for a zero modulus.
uint8_t BigModByte(const TBigNumber& N, uint8_t Modulus);

// Every code c of Text becomes c^Exponent mod Modulus; the length is kept.
QByteArray CipherText(const QByteArray& Text, uint8_t Exponent, uint8_t Modulus);
inline QByteArray CipherText(const QByteArray& Text, TCipherKey key) {
    return CipherText(Text, key.Exponent, key.Modulus);
}
// The codes of Codes[0..HighIndex] up to the first zero code.
QByteArray CodesToText(std::span<const uint8_t> Codes, std::size_t HighIndex);

// The maker's web site, without a trailing '/' (deciphered at each call).
QString SiteAddress();
// The contact text "E-mail: " and the maker's mailbox (deciphered at each call).
QString ContactAddress();
// Its characters 9-22: the mailbox; 9-14: its local part; 16-22: its domain.
QString ContactMailbox();
QString ContactLocalPart();
QString ContactDomain();
