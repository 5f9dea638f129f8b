#pragma once
// The window's image list: twelve 18 x 18 pictures drawn as vectors, so they
// stay crisp at any device pixel ratio. Other windows draw from it too.

#include <QIcon>
#include <QPixmap>

enum TImageIndex {
    StartImage = 0,
    PauseImage = 1,
    ChampionsImage = 2,
    OptionsImage = 3,
    HelpImage = 4,
    AboutImage = 5,
    ExitImage = 6,
    AddPictureImage = 7,
    DeleteImage = 8,
    SendImage = 9,
    StopImage = 10,
    InternetImage = 11,
};

constexpr int ImageCount = 12;
constexpr int ImageSize = 18;  // logical pixels

class QPainter;

// Draws picture index into the 18 x 18 logical square at the painter's origin.
// An index outside 0..ImageCount-1 draws nothing.
void DrawImage(QPainter& painter, int index);
// Picture index rendered for the given device pixel ratio (18 x 18 logical).
QPixmap ImagePixmap(int index, qreal devicePixelRatio = 1.0);
// Picture index as an icon, drawn for each size and pixel ratio when first shown at it.
QIcon ImageIcon(int index);

class QColor;
class QRectF;

// One cell of a brick: a face with a light upper-left and a dark lower-right edge.
void DrawBrickCell(QPainter& painter, const QRectF& cell, const QColor& face);
// The program's picture: a well with settled bricks and one falling, filling the
// side x side square at the painter's origin. Its cells are whole pixels at every
// side that is a multiple of 16 (the menu icons' sizes).
void DrawProgramPicture(QPainter& painter, int side);
// The program's picture as the window's icon.
QIcon ProgramIcon();
