/*
 * Builds the Help window: a tab widget of five pages, each holding a bevel panel with a label that
 * shows a pre-drawn picture. FormCreate collects every page's lines and chooses one font that fits
 * them all. It then draws three pages whole and two long pages, Controls and Sound, into tall
 * bitmaps. Those two pages' scroll bars pick which slice of the bitmap is shown. Icons on the
 * pages are drawn with their teal background cut out, and the Offers page carries a link label
 * that Timer1Timer opens.
 */
#include "tools/BrikkamoHelp.h"

#include "widgets/Icons.h"
#include "platform/MusicLinks.h"
#include "platform/Platform.h"
#include "cipher/RsaLib.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// The 360-wide panels are centred in the 368-wide client, at x 4.
constexpr int ClientWidth = 368;
constexpr int ClientHeight = 314;
constexpr int PanelWidth = 360;
constexpr int PanelHeight = 283;
constexpr int WidePageWidth = 356;  // the pages drawn straight into their picture
constexpr int SliceWidth = 333;     // the scrolled pages
constexpr int SliceHeight = 279;
// The Controls scroll maximum is 960 - 279 - 1 = 680, so the last slice covers rows 680 to 958.
constexpr int ControlsPageHeight = 960;
constexpr int SoundPageHeight = 518;
// The arrow and the page step are both 10 pixels.
constexpr int ScrollStep = 10;
constexpr int IconSize = 18;
// The icons' background, left out when they are put on a page.
const QColor Teal(0, 128, 128);

QLabel* NewPicture(QWidget* parent, int left, int width) {
    auto* picture = new QLabel(parent);
    picture->setGeometry(left, 2, width, SliceHeight);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return picture;
}

QScrollBar* NewScrollBar(QWidget* parent, int maximum) {
    auto* bar = new QScrollBar(Qt::Vertical, parent);
    // The bar sits at x 342, just right of a slice that starts at 6 and is 333 wide; it takes no
    // focus.
    bar->setGeometry(342, 2, 16, SliceHeight);
    bar->setRange(0, maximum);
    bar->setSingleStep(ScrollStep);
    bar->setPageStep(ScrollStep);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

// The wheel over a long page scrolls it as it does over the page's scroll bar.
class TWheelToBar : public QObject {
public:
    // The filter is owned by the page, so it is deleted along with the page.
    TWheelToBar(QLabel* page, QScrollBar* bar) : QObject(page), Bar(bar) { page->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Wheel events are forwarded to the bar and consumed; all other events go on to the page.
        if (event->type() != QEvent::Wheel) return false;
        QCoreApplication::sendEvent(Bar, event);
        return true;
    }

private:
    QScrollBar* Bar;
};

}  // namespace

QFont FitPageFont(const QList<QPair<QList<THelpLine>, int>>& pages) {
    // Two pixels to spare at the right edge.
    QList<QPair<QString, int>> texts;
    for (const auto& [lines, width] : pages)
        for (const THelpLine& line : lines) texts.append({line.Text, width - line.x - 2});
    return FitSmallFont(texts);
}

THelpForm::THelpForm(QWidget* parent) : TLinkForm(parent) {
    setWindowTitle(QStringLiteral("Help"));
    setFixedSize(ClientWidth, ClientHeight);

    HelpFormPgCtrl = new QTabWidget(this);
    HelpFormPgCtrl->setGeometry(0, 0, ClientWidth, ClientHeight);
    HelpFormPgCtrl->setDocumentMode(true);
    HelpFormPgCtrl->setUsesScrollButtons(false);
    HelpFormPgCtrl->tabBar()->setDrawBase(false);
    HelpFormPgCtrl->tabBar()->setExpanding(false);
    HelpFormPgCtrl->tabBar()->setFont(SmallFont());
    // Flat, button-like tabs; the chosen one looks pressed.
    HelpFormPgCtrl->setStyleSheet(
        QStringLiteral("QTabBar::tab { border: 1px solid palette(mid); border-radius: 2px; margin: 2px 1px;"
                       " padding: 2px 8px; background: palette(button); color: palette(button-text); }"
                       "QTabBar::tab:selected { background: palette(midlight); border-color: palette(dark); }"
                       "QTabBar::tab:hover { border-color: palette(highlight); }"));

    struct TPage {
        // These are references to the member pointers, so the loop below assigns the form's own
        // fields.
        QWidget*& Sheet;
        TBevelPanel*& Panel;
        const char* Caption;
    };
    TPage pages[] = {
        {DescriptionTabSheet, DescriptionPanel, "Description"},
        {TabSheet1, ControlsPanel, "Controls"},
        {SoundTabSheet, SoundPanel, "Sound"},
        {AboutTabSheet, HistoryPanel, "History"},
        {OffersTabSheet, OffersPanel, "Offers"},
    };
    for (TPage& page : pages) {
        // The sheet is created without a parent; addTab then places it in the tab widget.
        page.Sheet = new QWidget;
        page.Panel = new TBevelPanel(page.Sheet);
        page.Panel->setGeometry((ClientWidth - PanelWidth) / 2, 0, PanelWidth, PanelHeight);
        HelpFormPgCtrl->addTab(page.Sheet, QString::fromLatin1(page.Caption));
    }

    DescriptionImage = NewPicture(DescriptionPanel, 2, WidePageWidth);
    ControlsImage = NewPicture(ControlsPanel, 6, SliceWidth);
    ControlsScrollBar = NewScrollBar(ControlsPanel, ControlsPageHeight - SliceHeight - 1);
    SoundImage = NewPicture(SoundPanel, 6, SliceWidth);
    SoundScrollBar = NewScrollBar(SoundPanel, SoundPageHeight - SliceHeight - 1);
    HistoryImage = NewPicture(HistoryPanel, 2, WidePageWidth);
    OffersImage = NewPicture(OffersPanel, 2, WidePageWidth);

    connect(ControlsScrollBar, &QScrollBar::valueChanged, this, &THelpForm::ControlsScrollBarChange);
    connect(SoundScrollBar, &QScrollBar::valueChanged, this, &THelpForm::SoundScrollBarChange);
    new TWheelToBar(ControlsImage, ControlsScrollBar);
    new TWheelToBar(SoundImage, SoundScrollBar);

    // FormCreate needs the picture labels made above. Label1 only exists once it has run, so the
    // names are given after it.
    FormCreate();
    AttachBackground(OffersImage);
    PreviewKeys();

    setObjectName(QStringLiteral("HelpForm"));
    NameObjects({{HelpFormPgCtrl, "HelpFormPgCtrl"},
                 {DescriptionTabSheet, "DescriptionTabSheet"},
                 {TabSheet1, "TabSheet1"},
                 {SoundTabSheet, "SoundTabSheet"},
                 {AboutTabSheet, "AboutTabSheet"},
                 {OffersTabSheet, "OffersTabSheet"},
                 {DescriptionPanel, "DescriptionPanel"},
                 {ControlsPanel, "ControlsPanel"},
                 {SoundPanel, "SoundPanel"},
                 {HistoryPanel, "HistoryPanel"},
                 {OffersPanel, "OffersPanel"},
                 {DescriptionImage, "DescriptionImage"},
                 {ControlsImage, "ControlsImage"},
                 {SoundImage, "SoundImage"},
                 {HistoryImage, "HistoryImage"},
                 {OffersImage, "OffersImage"},
                 {ControlsScrollBar, "ControlsScrollBar"},
                 {SoundScrollBar, "SoundScrollBar"},
                 {Label1, "Label1"}});
}

THelpForm::~THelpForm() = default;

QImage THelpForm::NewPage(int width, int height) const {
    // The buffer is sized in device pixels and carries the ratio, so painting uses logical
    // coordinates. For example, at a ratio of 1.5 a 333 by 960 page becomes 500 by 1440.
    QImage page(QSize(width, height) * Ratio, QImage::Format_RGB32);
    page.setDevicePixelRatio(Ratio);
    page.fill(palette().color(QPalette::Button));
    return page;
}

void THelpForm::DrawLines(QImage& page, const QList<THelpLine>& lines) const {
    QPainter painter(&page);
    painter.setFont(PageFont);
    painter.setPen(palette().color(QPalette::WindowText));
    // Adding the ascent turns each line's y into the top of its text rather than its baseline.
    const int ascent = QFontMetrics(PageFont).ascent();
    for (const THelpLine& line : lines) {
        // A negative Icon means the line has no icon; otherwise it is drawn at the left edge, 3
        // pixels above the text top.
        if (line.Icon >= 0) DrawToolIcon(painter, line.Icon, 0, line.y - 3);
        painter.drawText(line.x, line.y + ascent, line.Text);
    }
}

void THelpForm::ShowPage(QLabel* picture, const QList<THelpLine>& lines) {
    // Pages shown whole are one slice high and wide-page wide, with no scrolling.
    QImage page = NewPage(WidePageWidth, SliceHeight);
    DrawLines(page, lines);
    picture->setPixmap(QPixmap::fromImage(page));
}

void THelpForm::FormCreate() {
    // The ratio must be known before any page is drawn, because NewPage and DrawToolIcon size
    // their buffers with it.
    Ratio = devicePixelRatioF();
    const QList<THelpLine> description = DescriptionLines();
    const QList<THelpLine> offers = OffersLines();
    const QList<THelpLine> history = HistoryLines();
    const QList<THelpLine> controls = ControlsLines();
    const QList<THelpLine> sound = SoundLines();
    // One font for all five pages, so the text looks the same on every tab.
    PageFont = FitPageFont({{description, WidePageWidth},
                            {offers, WidePageWidth},
                            {history, WidePageWidth},
                            {controls, SliceWidth},
                            {sound, SliceWidth}});

    ShowPage(DescriptionImage, description);

    ShowPage(OffersImage, offers);
    Label1 = AddLinkLabel(0, OffersPanel, PageFont);
    Label1->setText(SiteAddress());
    Label1->adjustSize();
    // The link label is placed on the Offers picture and raised above it.
    Label1->move(4, 256);
    Label1->raise();

    ShowPage(HistoryImage, history);

    ControlsPageBitmap = NewPage(SliceWidth, ControlsPageHeight);
    DrawLines(ControlsPageBitmap, controls);
    // Each tall bitmap is drawn once; this call shows its slice at the bar's starting value.
    ControlsScrollBarChange();

    SoundPageBitmap = NewPage(SliceWidth, SoundPageHeight);
    DrawLines(SoundPageBitmap, sound);
    SoundScrollBarChange();
}

void THelpForm::DrawToolIcon(QPainter& painter, int index, int x, int y) const {
    auto render = [&](const QColor& ground) {
        // The icon is drawn twice at the same size: once over teal to mark the background, once
        // over transparency to supply the pixels kept.
        QImage icon(QSize(IconSize, IconSize) * Ratio, QImage::Format_ARGB32);
        icon.setDevicePixelRatio(Ratio);
        icon.fill(ground);
        QPainter iconPainter(&icon);
        iconPainter.setRenderHint(QPainter::Antialiasing);
        DrawImage(iconPainter, index);
        return icon;
    };
    // Teal marks what is left out; the icon's smoothed edges come from a drawing
    // over nothing, so no teal shows through them onto the page.
    const QImage onTeal = render(Teal);
    QImage shown = render(Qt::transparent);
    const QRgb teal = Teal.rgb();
    // Both images share size and format, so their rows line up pixel by pixel.
    for (int row = 0; row < shown.height(); ++row) {
        const auto* marks = reinterpret_cast<const QRgb*>(onTeal.constScanLine(row));
        auto* pixels = reinterpret_cast<QRgb*>(shown.scanLine(row));
        for (int col = 0; col < shown.width(); ++col)
            if (marks[col] == teal) pixels[col] = qRgba(0, 0, 0, 0);
    }
    painter.drawImage(QPoint(x, y), shown);
}

void THelpForm::ShowHelpSlice(const QImage& bitmap, int position, QLabel* picture) {
    // Position and size are scaled to device pixels. For example, at a ratio of 2 and position 100
    // the copy takes device rows 200 to 757.
    QImage slice = bitmap.copy(QRect(QPoint(0, position) * Ratio, QSize(SliceWidth, SliceHeight) * Ratio));
    slice.setDevicePixelRatio(Ratio);
    picture->setPixmap(QPixmap::fromImage(slice));
    KeepMusicGoing();
}

void THelpForm::ControlsScrollBarChange() {
    ShowHelpSlice(ControlsPageBitmap, ControlsScrollBar->value(), ControlsImage);
}

void THelpForm::SoundScrollBarChange() {
    ShowHelpSlice(SoundPageBitmap, SoundScrollBar->value(), SoundImage);
}

void THelpForm::OffersImageMouseMove() { BackgroundMouseMove(); }

void THelpForm::Timer1Timer() {
    // Stopping first makes each start of the timer fire once; the link text is opened only when
    // Timer1Tag is 0.
    Timer1->stop();
    if (Timer1Tag == 0) {
        Platform().OpenUrl(Label1->text());
        Label1->SetLit(false);
    }
}
