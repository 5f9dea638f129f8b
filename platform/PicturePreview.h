#pragma once
// The preview beside the picture dialog's list: the picture the player points
// at, fitted into a square, with its size in pixels below it.

#include <QWidget>

class QFileDialog;
class QLabel;

class TPicturePreview : public QWidget {
    Q_OBJECT
public:
    explicit TPicturePreview(QWidget* parent = nullptr);

    // Shows the JPEG picture in the file; an empty path or a folder clears the
    // preview, a file that is no readable picture says so.
    void ShowFile(const QString& path);

    QLabel* Picture = nullptr;    // the picture, or why there is none
    QLabel* SizeLabel = nullptr;  // "W x H" in pixels
};

// Puts a preview beside the list of a dialog that is not the desktop's own
// (Qt's dialog takes a side widget in its layout), following the file pointed at.
TPicturePreview* AddPicturePreview(QFileDialog& dialog);
