/*
 * Converts the background colour between its number and the text stored in settings. Both
 * directions search the sixteen-entry name table first. Any other value is written as "$" and
 * eight hex digits and read back only in exactly that form.
 */
#include "platform/ColorText.h"

#include <array>

namespace {

struct TNamedColor {
    const char* Name;
    uint32_t Value;
};

const std::array<TNamedColor, 16> NamedColors{{
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
}};

}  // namespace

QString ColorToText(uint32_t color) {
    for (const TNamedColor& named : NamedColors)
        if (named.Value == color) return QLatin1String(named.Name);
    // Hex from arg is lower case, so toUpper follows, e.g. 0x00B0FFFF gives "$00B0FFFF".
    return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

bool TextToColor(const QString& text, uint32_t& color) {
    for (const TNamedColor& named : NamedColors) {
        if (text.compare(QLatin1String(named.Name), Qt::CaseInsensitive) == 0) {
            color = named.Value;
            return true;
        }
    }
    // Exactly "$" and eight characters.
    if (text.size() != 9 || text[0] != QLatin1Char('$')) return false;
    for (int i = 1; i < 9; ++i) {
        const char c = text[i].toLatin1();
        // Every one of the eight must be a hex digit, so toUInt sees only that form.
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
    }
    bool ok = false;
    const uint32_t value = text.mid(1).toUInt(&ok, 16);
    // The top byte of a colour value is always zero; anything else is no colour.
    if (!ok || (value & 0xFF000000u) != 0) return false;
    color = value;
    return true;
}
