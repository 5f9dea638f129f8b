#pragma once

#include <QImage>

// Replaces bitmap by itself stretched (smoothly) to width x height pixels.
void StretchBitmap(int width, int height, QImage& bitmap);
