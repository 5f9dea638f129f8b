#pragma once
// The game object with everything visual: the level pictures of the bricks
// scheme, an off-screen board redrawn cell by cell, the next-brick preview and
// the range of cell sizes the screen allows.

#include <array>
#include <cstdint>

#include <QImage>
#include <QString>

#include "base/SettingsKeys.h"
#include "engine/MathBrikkaUnit.h"
#include "render/BoardView.h"

// A rectangle of the board in logical pixels; Right and Bottom are exclusive.
struct TRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    bool operator==(const TRect&) const = default;
};

class TGraphBrikka : public TMathBrikka {
public:
    TGraphBrikka();
    ~TGraphBrikka() override;
    TGraphBrikka(const TGraphBrikka&) = delete;
    TGraphBrikka& operator=(const TGraphBrikka&) = delete;

    int32_t SizeStep = 0;     // pixels added to the cell edge per size setting
    int32_t SizeCount = 0;    // size settings run from 1 to SizeCount
    int32_t BoardHeight = 0;  // logical pixels
    int32_t BoardWidth = 0;
    // Decoded level pictures of the current scheme; slot L is used at level L
    // (slot 0 is unused). Empty until a scheme is loaded.
    std::array<QImage, 11> Pictures;
    uint8_t NextShape = 0;
    uint32_t BackColor = SettingsKey::BackgroundColor.Colour;  // 0x00BBGGRR
    // Cell pictures in device pixels (CellSize x DevicePixelRatio).
    QImage EmptyCellPicture;
    QImage CellPicture;
    QImage PreviewCellPicture;
    // Off-screen board: BoardWidth x BoardHeight logical pixels, stored at
    // device resolution with its device pixel ratio set.
    QImage BoardBuffer;
    TBoardView* BoardView = nullptr;    // not owned
    TBoardView* PreviewView = nullptr;  // not owned
    int32_t CellSize = 12;
    TRect DirtyRect;
    int32_t BrickLeft = 0, BrickTop = 0;
    // Device pixels per logical pixel of the screen (devicePixelRatioF); set it
    // before RebuildBoard. At 1 every picture is exactly the logical one.
    qreal DevicePixelRatio = 1.0;
    // The preview's off-screen picture, the size of PreviewView.
    QImage PreviewBuffer;

    // Sets SizeStep and SizeCount from the screen height in pixels.
    void ComputeSizeRange(int screenHeight);
    // Reads and decodes a bricks scheme into Pictures and returns its author
    // through author. Throws EBricksSchemeError (a std::runtime_error naming the
    // file and the fault) and then leaves Pictures and author untouched.
    void LoadScheme(const QString& fileName, QString& author);
    // CellPicture, PreviewCellPicture and EmptyCellPicture for Level.
    void PrepareLevelPictures();
    void ChangeLevel(uint8_t level);
    // Full redraw after a change of size or colour; the board's height is the
    // height of BoardView (the caller sets it to 20 x CellSize + 4 first).
    void RebuildBoard();
    void RepaintOccupied();
    void ClearBoard();
    void DrawPreview(bool show);
    void SetBrickX(uint8_t column);
    void SetBrickY(uint8_t row);
    // picture (CellPicture or EmptyCellPicture) at every "1" cell of the brick.
    void DrawBrickCells(const QImage& picture);
    void ShowNewBrick();
    void MoveAndShow(uint16_t key);
    void RotateAndShow();
    void DropAndShow();
    void RemoveRowsAndShow();

private:
    int Dev(int logical) const;  // device pixel of a logical coordinate
    QRect DeviceRect(int left, int top, int right, int bottom) const;
    void FillLogical(QImage& image, int left, int top, int right, int bottom, QRgb color) const;
    void DrawCell(int left, int top, const QImage& picture);
    void DrawWellCell(int column, int row, const QImage& picture);
    void CopyToBoard(const TRect& rect);
    TRect BrickBox() const;
};
