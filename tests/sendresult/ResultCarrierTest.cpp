// The result carrier as the sender builds it and as the receiver reads it back.
#include "champions/ResultCarrier.h"
#include "sendresult/ResultDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

std::string HexOf(int value) {
    char s[3];
    std::snprintf(s, sizeof s, "%02X", value);
    return s;
}

// What the result key makes of one decimal digit, worked out apart from the cipher unit.
std::string EncipheredDigit(char digit) { return HexOf(PowMod(digit, 5, 221)); }

TCarrierBytes RandomBytes(std::mt19937& gen) {
    TCarrierBytes bytes;
    for (uint8_t& b : bytes) b = uint8_t(gen() & 0xFF);
    return bytes;
}

// Hex digits throughout, except the length marks of long numbers (G, I, K).
bool IsCarrierLine(const std::string& s) {
    return s.size() == 100 && std::all_of(s.begin(), s.end(), [](char c) {
               return HexValue(c) >= 0 || c == 'G' || c == 'I' || c == 'K';
           });
}

}  // namespace

// Score 0 is the text "0": one enciphered character, two hex digits, mark "2".
TEST(EmbedNumber, WritesTheMarkThenTheEncipheredPairs) {
    std::string carrier(100, 'F');
    uint8_t P = 11;
    EmbedNumber(carrier, P, "0");
    EXPECT_EQ(P, 12);
    EXPECT_EQ(carrier.substr(10, 3), "2" + EncipheredDigit('0'));
    EXPECT_EQ(carrier.substr(0, 10), std::string(10, 'F'));
    EXPECT_EQ(carrier.substr(13), std::string(87, 'F'));

    // Ten digits make 20 hex digits behind the mark "K".
    P = 40;
    EmbedNumber(carrier, P, "4294967295");
    EXPECT_EQ(carrier[39], 'K');
    std::string hex;
    for (char d : std::string("4294967295")) hex += EncipheredDigit(d);
    EXPECT_EQ(carrier.substr(40, 20), hex);
}

// The marks follow the number of digits: 2, 4, 6, 8, then A, C, E, G, I, K.
TEST(EmbedNumber, LengthMarksGoFromDigitsToLetters) {
    const struct {
        const char* text;
        char mark;
    } cases[] = {
        {"2", '2'},      {"10", '4'},      {"655", '6'},      {"1234", '8'},      {"65535", 'A'},
        {"123456", 'C'}, {"1234567", 'E'}, {"99999999", 'G'}, {"100000000", 'I'},
    };
    for (const auto& c : cases) {
        std::string carrier(100, '0');
        uint8_t P = 20;
        EmbedNumber(carrier, P, c.text);
        EXPECT_EQ(carrier[19], c.mark) << c.text;
    }
}

// GameType 2 and StartLevel 10 stand in fields marked "2" and "4", where the
// receiver expects them.
TEST(ResultCarrier, SmallFieldsCarryTheirMarks) {
    std::mt19937 gen(7);
    const TCarrierBytes bytes = RandomBytes(gen);
    const std::string carrier = BuildResultCarrier(bytes, {1234, 56, 10, 2});
    int P = carrier[8] - 37;
    ReadField(carrier, P);
    P += carrier[2] - 31;
    ReadField(carrier, P);
    P += 14;
    EXPECT_EQ(carrier[P - 1], '4');
    EXPECT_EQ(ReadField(carrier, P), 10u);
    P += 7;
    EXPECT_EQ(carrier[P - 1], '2');
    EXPECT_EQ(ReadField(carrier, P), 2u);
}

// Any result below 100000000 comes back whole from any random line, and the
// two characters the receiver steers by stay as drawn.
TEST(ResultCarrier, EveryResultDecodesBack) {
    std::mt19937 gen(2024);
    for (int i = 0; i < 5000; ++i) {
        const TCarrierBytes bytes = RandomBytes(gen);
        const TResultNumbers result{uint32_t(gen() % 100000000), uint16_t(gen()), uint8_t(1 + gen() % 10),
                                    uint8_t(gen() % 3)};
        const std::string carrier = BuildResultCarrier(bytes, result);
        ASSERT_TRUE(IsCarrierLine(carrier)) << carrier;
        ASSERT_EQ(carrier.substr(2, 1), HexOf(bytes[1]).substr(0, 1));
        ASSERT_EQ(carrier.substr(8, 1), HexOf(bytes[4]).substr(0, 1));
        const auto decoded = DecodeCarrier(carrier);
        ASSERT_TRUE(decoded) << carrier;
        EXPECT_EQ(*decoded, (TDecodedResult{result.Score, result.Lines, result.StartLevel, result.GameType}))
            << carrier;
    }
}

// The extremes of every field, including scores of nine and ten digits, which
// a carrier made with a small character 3 would lose under the Lines field.
TEST(ResultCarrier, FreshCarriersKeepLongScoresWhole) {
    const TResultNumbers cases[] = {
        {0, 0, 1, 0},
        {99999999, 65535, 10, 2},
        {100000000, 1, 5, 1},
        {4294967295u, 65535, 10, 2},
    };
    for (const auto& result : cases) {
        for (int i = 0; i < 300; ++i) {
            const std::string carrier = NewResultCarrier(result);
            ASSERT_TRUE(IsCarrierLine(carrier)) << carrier;
            const auto decoded = DecodeCarrier(carrier);
            ASSERT_TRUE(decoded) << carrier;
            ASSERT_EQ(*decoded,
                      (TDecodedResult{result.Score, result.Lines, result.StartLevel, result.GameType}))
                << carrier;
        }
    }
}

// Two sends of the same result give different lines.
TEST(ResultCarrier, EachCarrierIsDrawnAfresh) {
    const TResultNumbers result{500, 20, 3, 0};
    EXPECT_NE(NewResultCarrier(result), NewResultCarrier(result));
}
