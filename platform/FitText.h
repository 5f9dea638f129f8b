#pragma once
// Numbers in boxes of a fixed width (the score and lines panels, the champions
// grid) are never cut: a text too wide is drawn narrower and then smaller.

#include <QFont>
#include <QString>

// Below this a number is no longer legible; the fitting stops there.
constexpr int SmallestFittedPixelSize = 6;

// font when text fits into room pixels; otherwise font condensed step by step
// and, if that is not enough, made smaller (by pixels, down to the limit).
QFont FittedFont(QFont font, const QString& text, int room);
