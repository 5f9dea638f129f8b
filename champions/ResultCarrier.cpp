#include "champions/ResultCarrier.h"

#include "cipher/RsaLib.h"
#include "base/Random.h"

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// The place of the Score field follows from character 9, that of Lines from
// character 3 as well; the last two fields sit at fixed distances behind.
constexpr uint8_t ScoreBase = 37;
constexpr uint8_t LinesBase = 31;
constexpr uint8_t StartLevelStep = 14;
constexpr uint8_t GameTypeStep = 7;

void AppendHex(std::string& out, uint8_t value) {
    out += HexDigits[value >> 4];
    out += HexDigits[value & 0x0F];
}

char LengthMark(uint8_t length) { return static_cast<char>(length <= 9 ? length + 48 : length + 55); }

// Character 3 is the high digit of the second random byte; P jumps ahead by
// its code - 31 from the Score mark, so the Score digits end before the Lines
// mark while that code is at least 31 + their length.
bool ScoreFitsBeforeLines(uint8_t secondByte, uint32_t score) {
    const auto digits = static_cast<uint8_t>(std::to_string(score).size());
    const auto code = static_cast<uint8_t>(HexDigits[secondByte >> 4]);
    return code >= LinesBase + 2 * digits;
}

}  // namespace

void EmbedNumber(std::string& carrier, uint8_t& P, const std::string& text) {
    const QByteArray cipher = CipherText(QByteArray::fromStdString(text), ResultKey);
    std::string hex;
    for (char c : cipher) AppendHex(hex, static_cast<uint8_t>(c));
    const auto L = static_cast<uint8_t>(hex.size());
    carrier.at(P - 1) = LengthMark(L);
    P = static_cast<uint8_t>(P + 1);
    for (uint8_t k = 0; k < L; ++k) carrier.at(P - 1 + k) = hex[k];
}

std::string BuildResultCarrier(const TCarrierBytes& randomBytes, const TResultNumbers& result) {
    std::string carrier;
    carrier.reserve(ResultCarrierLength);
    for (uint8_t b : randomBytes) AppendHex(carrier, b);

    uint8_t P = static_cast<uint8_t>(carrier[8] - ScoreBase);
    EmbedNumber(carrier, P, std::to_string(result.Score));
    P = static_cast<uint8_t>(P + carrier[2] - LinesBase);
    EmbedNumber(carrier, P, std::to_string(result.Lines));
    P = static_cast<uint8_t>(P + StartLevelStep);
    EmbedNumber(carrier, P, std::to_string(result.StartLevel));
    P = static_cast<uint8_t>(P + GameTypeStep);
    EmbedNumber(carrier, P, std::to_string(result.GameType));
    return carrier;
}

std::string NewResultCarrier(const TResultNumbers& result) {
    Randomize();
    TCarrierBytes bytes;
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(Random(256));
    while (!ScoreFitsBeforeLines(bytes[1], result.Score)) bytes[1] = static_cast<uint8_t>(Random(256));
    return BuildResultCarrier(bytes, result);
}
