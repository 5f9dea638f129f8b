/*
 * Raises each code to its exponent exactly, as a 100-byte number built by repeated byte
 * multiplication, then takes the remainder by a one-byte modulus from the top byte down;
 * CipherText applies this to every character.
 */
#include "cipher/RsaLib.h"

#include <stdexcept>

uint16_t BigLength(const TBigNumber& N) {
    auto len = static_cast<uint16_t>(N.size());
    while (len > 0 && N[len - 1] == 0) --len;
    return len;
}

TBigNumber BigPower(uint8_t Base, uint8_t Exponent) {
    TBigNumber w{};
    w[0] = 1;
    for (int step = 0; step < Exponent; ++step) {
        unsigned carry = 0;
        const uint16_t len = BigLength(w);
        for (uint16_t k = 0; k < len; ++k) {
            const unsigned t = w[k] * unsigned(Base) + carry;
            w[k] = uint8_t(t & 0xFF);
            carry = t >> 8;
        }
        // Base is below 256, so each step's final carry fits in one more byte.
        if (len < w.size())
            w[len] = uint8_t(carry);
        else if (carry != 0)
            throw std::overflow_error("BigPower: the power does not fit in 100 bytes");
    }
    return w;
}

uint8_t BigModByte(const TBigNumber& N, uint8_t Modulus) {
    if (Modulus == 0) throw std::invalid_argument("BigModByte: modulus 0");
    unsigned r = 0;
    // r stays below Modulus, so r * 256 cannot overflow; for 257 (bytes 1, 1) mod 10: r = 1, then
    // 257 % 10 = 7.
    for (int k = BigLength(N) - 1; k >= 0; --k) r = (r * 256 + N[k]) % Modulus;
    return uint8_t(r);
}

QByteArray CipherText(const QByteArray& Text, uint8_t Exponent, uint8_t Modulus) {
    QByteArray out = Text;
    for (char& c : out) c = char(BigModByte(BigPower(uint8_t(c), Exponent), Modulus));
    return out;
}

QByteArray CodesToText(std::span<const uint8_t> Codes, std::size_t HighIndex) {
    QByteArray text;
    for (std::size_t i = 0; i <= HighIndex && i < Codes.size() && Codes[i] != 0; ++i)
        text.append(char(Codes[i]));
    return text;
}
