#pragma once
// The background colour as the settings file writes it.

#include <QString>
#include <cstdint>

// The background colour used when none is set or the stored text is bad.
constexpr uint32_t DefaultBackColor = 0x00B0FFFF;

// A colour 0x00BBGGRR as text: one of the sixteen names when it equals one,
// otherwise "$" and eight upper-case hexadecimal digits.
QString ColorToText(uint32_t color);
// The reverse: a colour name (letter case ignored) or "$" and eight hexadecimal
// digits with a zero top byte. False, with color untouched, for anything else.
bool TextToColor(const QString& text, uint32_t& color);
