#pragma once
// The help window: five pages of text drawn once, when the window is made, into
// pictures; the two long pages are tall bitmaps shown a slice at a time.

#include "tools/HelpPages.h"
#include "tools/LinkLabel.h"

#include <QImage>
#include <QList>
#include <QString>

class QLabel;
class QPainter;
class QScrollBar;
class QTabWidget;

class THelpForm : public TLinkForm {
    Q_OBJECT
public:
    explicit THelpForm(QWidget* parent = nullptr);
    ~THelpForm() override;

    QTabWidget* HelpFormPgCtrl = nullptr;
    QWidget* DescriptionTabSheet = nullptr;
    QWidget* TabSheet1 = nullptr;  // "Controls"
    QWidget* SoundTabSheet = nullptr;
    QWidget* AboutTabSheet = nullptr;  // "History"
    QWidget* OffersTabSheet = nullptr;
    TBevelPanel* DescriptionPanel = nullptr;
    TBevelPanel* ControlsPanel = nullptr;
    TBevelPanel* SoundPanel = nullptr;
    TBevelPanel* HistoryPanel = nullptr;
    TBevelPanel* OffersPanel = nullptr;
    QLabel* DescriptionImage = nullptr;
    QLabel* ControlsImage = nullptr;
    QLabel* SoundImage = nullptr;
    QLabel* HistoryImage = nullptr;
    QLabel* OffersImage = nullptr;
    QScrollBar* ControlsScrollBar = nullptr;
    QScrollBar* SoundScrollBar = nullptr;
    TLinkLabel* Label1 = nullptr;  // the site address on the Offers page

    // The whole of the two long pages, at the screen's pixel ratio.
    QImage ControlsPageBitmap;
    QImage SoundPageBitmap;
    // The font the pages are drawn with: the small font, narrowed and if need be
    // made smaller until the widest line fits its page.
    QFont PageFont;

    void ControlsScrollBarChange();
    void SoundScrollBarChange();
    void OffersImageMouseMove();
    void Timer1Timer() override;

    // Draws picture index of the main window's image list at (x, y), its teal
    // background left out.
    void DrawToolIcon(QPainter& painter, int index, int x, int y) const;
    // Shows the 333 x 279 slice of bitmap that starts at row position.
    void ShowHelpSlice(const QImage& bitmap, int position, QLabel* picture);

private:
    void FormCreate();
    QImage NewPage(int width, int height) const;
    void DrawLines(QImage& page, const QList<THelpLine>& lines) const;
    void ShowPage(QLabel* picture, const QList<THelpLine>& lines);
    qreal Ratio = 1.0;
};

// The page font: the small font fitted to every line of pages (lines, width).
QFont FitPageFont(const QList<QPair<QList<THelpLine>, int>>& pages);
