/*
 * Shows a small preview of the JPEG file the player points at in Qt's file dialog.
 * AddPicturePreview puts the widget in a new column of the dialog's grid and connects the dialog's
 * currentChanged signal to ShowFile. ShowFile reads the file, shows the stored size from
 * JpegPictureSize, decodes the picture and fits it into a square of PreviewSide logical pixels at
 * the screen's pixel ratio. A file that is too big, unreadable or no valid JPEG puts text in place
 * of the picture.
 */
#include "platform/PicturePreview.h"

#include "render/Jpeg.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// In logical pixels; the device size is this times the pixel ratio.
constexpr int PreviewSide = 160;
// Beyond this a file is no photo the builder would take; reading it whole
// on a mere click in the list would stall the dialog.
constexpr qint64 MaxPreviewBytes = 256LL * 1024 * 1024;

}  // namespace

TPicturePreview::TPicturePreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PicturePreview"));
    Picture = new QLabel(this);
    Picture->setObjectName(QStringLiteral("PreviewPicture"));
    Picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture->setAlignment(Qt::AlignCenter);
    // Word wrap lets the refusal texts fit inside the fixed square.
    Picture->setWordWrap(true);
    const int frame = 2 * Picture->frameWidth();
    // The frame is counted on both sides, so the area inside stays exactly PreviewSide square.
    Picture->setFixedSize(PreviewSide + frame, PreviewSide + frame);
    SizeLabel = new QLabel(this);
    SizeLabel->setObjectName(QStringLiteral("PreviewSize"));
    SizeLabel->setAlignment(Qt::AlignCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Picture);
    column->addWidget(SizeLabel);
    column->addStretch(1);
}

void TPicturePreview::ShowFile(const QString& path) {
    // Cleared first, so a folder or a failed read never leaves the previous picture showing.
    Picture->clear();
    SizeLabel->clear();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) return;
    QFile file(path);
    // The size is checked before the file is opened or read.
    if (info.size() > MaxPreviewBytes || !file.open(QIODevice::ReadOnly)) {
        Picture->setText(QStringLiteral("No preview"));
        return;
    }
    const QByteArray bytes = file.readAll();
    try {
        const QSize stored = JpegPictureSize(bytes);
        // Set before decoding, so it stays when EJpegTooLarge is thrown; only other JPEG errors
        // clear it below.
        SizeLabel->setText(QStringLiteral("%1 x %2").arg(stored.width()).arg(stored.height()));
        // A photo decodes at a fraction of its size: the preview needs no more.
        const qreal ratio = devicePixelRatioF();
        // Example: a ratio of 1.5 gives side = ceil(240) = 240 device pixels.
        const int side = qCeil(PreviewSide * ratio);
        const QImage image = DecodeJpeg(bytes, {JpegMaxPhotoPixels, side, true});
        QPixmap pixmap =
            QPixmap::fromImage(image.width() > side || image.height() > side
                                   ? image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                   : image);
        // With the ratio set, 240 device pixels fill 160 logical pixels.
        pixmap.setDevicePixelRatio(ratio);
        Picture->setPixmap(pixmap);
    } catch (const EJpegTooLarge&) {
        Picture->setText(QStringLiteral("Too large"));
    } catch (const EJpegError&) {
        SizeLabel->clear();
        Picture->setText(QStringLiteral("No preview"));
    }
}

TPicturePreview* AddPicturePreview(QFileDialog& dialog) {
    auto* preview = new TPicturePreview(&dialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        // columnCount() is one past the last column, so the preview takes a new column on the
        // right across every row.
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
        // Wider by the preview, so the list keeps its room.
        dialog.resize(dialog.width() + preview->sizeHint().width() + grid->horizontalSpacing(),
                      dialog.height());
    }
    // The signal gives the path of each entry pointed at, folders included; ShowFile clears the
    // preview for those.
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &TPicturePreview::ShowFile);
    return preview;
}
