// Colours in the settings file: a named colour by its name, any other as
// "$00BBGGRR"; text that is neither is refused and leaves the colour alone.
#include "platform/ColorText.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorText, WritesNamesAndHexAndReadsThemBack) {
    const struct {
        uint32_t Color;
        const char* Text;
    } cases[] = {
        {0x00000000u, "clBlack"},   {0x000000FFu, "clRed"},     {0x00FFFF00u, "clAqua"},
        {0x00B0FFFFu, "$00B0FFFF"}, {0x00030201u, "$00030201"},  // blue first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ColorToText(c.Color), QString::fromLatin1(c.Text));
        uint32_t back = 0xDEADBEEF;
        EXPECT_TRUE(TextToColor(QString::fromLatin1(c.Text), back));
        EXPECT_EQ(back, c.Color);
    }
}

TEST(ColorText, RefusesWhatIsNeitherNameNorColourAndKeepsTheValue) {
    const struct {
        const char* Text;
        bool Ok;
        uint32_t Color;
    } cases[] = {
        {"CLWHITE", true, 0x00FFFFFFu},    // a name, in another letter case
        {"$00b0ffff", true, 0x00B0FFFFu},  // lower-case digits
        {"$12345678", false, 0},           // the top byte set
        {"$0B0FFFF", false, 0},            // seven digits
        {"00B0FFFF", false, 0},            // no dollar
        {"$00B0FFFG", false, 0},           // a bad digit
        {"clPink", false, 0},              // an unknown name
        {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        uint32_t value = 0xDEADBEEF;
        EXPECT_EQ(TextToColor(QString::fromLatin1(c.Text), value), c.Ok);
        EXPECT_EQ(value, c.Ok ? c.Color : 0xDEADBEEFu);
    }
}

}  // namespace
