#pragma once
// Made by data/gen/addresses; do not edit. The maker's addresses, enciphered.

#include <cstdint>

// 23 codes and the closing zero.
inline constexpr uint8_t SiteCodes[24] = {
    169, 139, 139, 63,  192, 93, 93,  87,  229, 117, 226, 226,
    168, 120, 221, 184, 151, 76, 168, 120, 63,  58,  151, 0,
};

// 22 codes and the closing zero.
inline constexpr uint8_t ContactCodes[23] = {
    86, 12, 65, 125, 41, 158, 31, 43, 125, 94, 129, 25, 100, 159, 4, 21, 79, 40, 129, 84, 157, 129, 0,
};
