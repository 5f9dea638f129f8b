#pragma once
// Made by data/gen/about; do not edit. The about box's link text and the
// pieces of its mail links, enciphered, each with the key that deciphers it.

#include "cipher/RsaLib.h"

#include <cstdint>

inline constexpr TCipherKey LinkTextKey{13, 143};
// 20 codes and the closing zero.
inline constexpr uint8_t LinkTextCodes[21] = {
    87, 49, 118, 129, 62, 32, 129, 111, 32, 129, 91, 62, 32, 136, 39, 129, 91, 111, 49, 33, 0,
};

inline constexpr TCipherKey MailHeadKey{7, 247};
// 49 codes and the closing zero.
inline constexpr uint8_t MailHeadCodes[50] = {
    21,  98, 222, 186, 155, 214, 20,  98, 52, 155, 234, 214, 114, 64,  71,  107, 84,
    155, 23, 210, 155, 80,  210, 52,  71, 11, 23,  161, 155, 9,   196, 114, 222, 107,
    107, 98, 21,  214, 132, 145, 165, 66, 49, 84,  165, 78,  132, 145, 165, 0,
};

inline constexpr TCipherKey FirstSubjectKey{5, 235};
// 23 codes and the closing zero.
inline constexpr uint8_t FirstSubjectCodes[24] = {
    225, 56,  211, 81,  192, 155, 48,  211, 56, 192, 155, 48,
    211, 184, 81,  192, 155, 48,  139, 202, 77, 81,  29,  0,
};

inline constexpr TCipherKey SecondSubjectKey{9, 177};
// 17 codes and the closing zero.
inline constexpr uint8_t SecondSubjectCodes[18] = {
    166, 75, 136, 25, 44, 96, 73, 83, 123, 165, 44, 44, 79, 92, 136, 120, 5, 0,
};

inline constexpr TCipherKey GreetingKey{7, 161};
// 6 codes and the closing zero.
inline constexpr uint8_t GreetingCodes[7] = {
    121, 59, 150, 150, 83, 159, 0,
};

inline constexpr TCipherKey FirstTailKey{17, 209};
// 28 codes and the closing zero.
inline constexpr uint8_t FirstTailCodes[29] = {
    75,  84, 97, 128, 206, 152, 206, 75, 84,  97,  40, 191, 75,  84, 97,
    186, 11, 75, 84,  97,  33,  177, 29, 206, 115, 75, 97,  164, 0,
};

inline constexpr TCipherKey SecondTailKey{13, 217};
// 30 codes and the closing zero.
inline constexpr uint8_t SecondTailCodes[31] = {
    37,  162, 167, 199, 37,  162, 167, 119, 195, 96,  178, 121, 37,  162, 167, 178,
    210, 205, 157, 37,  162, 167, 60,  195, 37,  162, 167, 52,  202, 107, 0,
};
