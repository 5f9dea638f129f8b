#pragma once
// The settings file's one section and its keys, each with the value a first
// start writes. A read of a missing key falls back to the same value, except
// for the two scheme keys: there a missing key means none was chosen.

#include <cstdint>

struct TSettingKey {
    enum class TKind { Integer, Flag, Text, Colour };
    const char* Name;
    TKind Kind;
    int Number = 0;          // Integer; Flag as 0 or 1
    const char* Words = "";  // Text
    uint32_t Colour = 0;     // Colour, 0x00BBGGRR, written in its text form
    constexpr bool On() const { return Number != 0; }
};

namespace SettingsKey {

inline constexpr const char* Section = "General";

inline constexpr TSettingKey Size{"Size", TSettingKey::TKind::Integer, 1};
inline constexpr TSettingKey StartingLevel{"Starting level", TSettingKey::TKind::Integer, 1};
inline constexpr TSettingKey ShowNextBrick{"Show next brick", TSettingKey::TKind::Flag, 1};
inline constexpr TSettingKey GameType{"Game type", TSettingKey::TKind::Text, 0, ""};
inline constexpr TSettingKey BackgroundColor{"Background color", TSettingKey::TKind::Colour, 0, "",
                                             0x00B0FFFF};
inline constexpr TSettingKey BricksScheme{"Bricks scheme", TSettingKey::TKind::Text, 0, "Scheme02.brk"};
inline constexpr TSettingKey Sound{"Sound", TSettingKey::TKind::Flag, 1};
inline constexpr TSettingKey Music{"Music", TSettingKey::TKind::Flag, 1};
inline constexpr TSettingKey ShufflingMusic{"Shuffling music", TSettingKey::TKind::Flag, 0};
inline constexpr TSettingKey MusicScheme{"Music scheme", TSettingKey::TKind::Text, 0, "Scheme01.txt"};
inline constexpr TSettingKey Name{"Name", TSettingKey::TKind::Text, 0, "Olev Tarkan"};
inline constexpr TSettingKey City{"City", TSettingKey::TKind::Text, 0, "Moscow"};
inline constexpr TSettingKey Country{"Country", TSettingKey::TKind::Text, 0, "Russia"};
inline constexpr TSettingKey Email{"Email", TSettingKey::TKind::Text, 0, ""};
inline constexpr TSettingKey EmailYes{"EmailYes", TSettingKey::TKind::Flag, 0};

// The keys a first start writes, in their order in the file.
inline constexpr TSettingKey FirstStart[] = {
    Size,           StartingLevel, ShowNextBrick, GameType, BackgroundColor, BricksScheme, Sound,    Music,
    ShufflingMusic, MusicScheme,   Name,          City,     Country,         Email,        EmailYes,
};

}  // namespace SettingsKey
