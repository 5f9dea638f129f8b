/*
 * Fits text into room pixels by first condensing the font in three steps and then reducing its
 * pixel size.
 */
#include "platform/FitText.h"

#include <QFontMetrics>

QFont FittedFont(QFont font, const QString& text, int room) {
    if (QFontMetrics(font).horizontalAdvance(text) <= room) return font;
    // Narrower before smaller: tall digits read better than tiny ones.
    for (int stretch : {QFont::Condensed, QFont::ExtraCondensed, QFont::UltraCondensed}) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(text) <= room) return font;
    }
    // Shrinks by one pixel per step and stops at SmallestFittedPixelSize even if still too wide; a
    // font sized in points has pixelSize() -1 and is not shrunk.
    while (QFontMetrics(font).horizontalAdvance(text) > room && font.pixelSize() > SmallestFittedPixelSize)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}
