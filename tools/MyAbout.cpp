/*
 * Builds the about box on TLinkForm: a bevelled panel holding a drawn emblem, the title, a
 * dedication, the program's picture and three caption pictures, each drawn into an image at the
 * window's pixel ratio, with three link labels under the captions. The link texts and mail links
 * are rebuilt at run time from stored code arrays and their keys. The constructor lays out the
 * fixed controls, then FormCreate adds the link labels, and only after that are backgrounds
 * attached, key preview installed and objects named. Releasing a link reaches Timer1Timer, which
 * opens the matching link through Platform.
 */
#include "tools/MyAbout.h"

#include "widgets/Icons.h"
#include "platform/Platform.h"
#include "cipher/RsaLib.h"
#include "cipher/MyAboutCodes.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// A mail program is slow to come up; the box waits for it after handing over a link.
constexpr int MailWait = 500;  // milliseconds

// All entries of the code array but the last are turned to text and passed through CipherText with
// the key, and the bytes are read as Latin-1.
template <std::size_t N>
QString Stored(const uint8_t (&codes)[N], TCipherKey key) {
    return QString::fromLatin1(CipherText(CodesToText(codes, N - 1), key));
}

// size is in device-independent pixels. At a ratio of 2, a 34 x 34 picture holds 68 x 68 pixels
// and still lays out as 34 x 34.
QImage NewPicture(QSize size, qreal ratio) {
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// Each cell is given in cell units from origin. With cell 8 and origin (5, 9), cell (1, 1) covers
// the square from (13, 17) to (21, 25).
void DrawCells(QPainter& painter, qreal cell, QPointF origin, const QColor& face,
               std::initializer_list<QPoint> cells) {
    for (QPoint c : cells)
        DrawBrickCell(painter, QRectF(origin + QPointF(c.x() * cell, c.y() * cell), QSizeF(cell, cell)),
                      face);
}

// The emblem: a T brick on a dark blue tile.
QPixmap EmblemPicture(qreal ratio) {
    QImage image = NewPicture({34, 34}, ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 0, 128));
    painter.setPen(QPen(QColor(0, 0, 64), 1));
    // The half-pixel offset puts the one-pixel border on pixel centres, so it stays sharp inside
    // the 34 x 34 picture.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 33, 33), 5, 5);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The top row of three cells plus the middle one below make the T; two single cells of other
    // colours sit in the row under it.
    DrawCells(painter, 8, {5, 9}, QColor(255, 200, 0), {{0, 0}, {1, 0}, {2, 0}, {1, 1}});
    DrawCells(painter, 8, {5, 9}, QColor(0, 192, 0), {{0, 2}});
    DrawCells(painter, 8, {5, 9}, QColor(220, 0, 0), {{2, 2}});
    return QPixmap::fromImage(image);
}

// The program's picture, as on the desktop's menu, drawn for 48 pixels.
QPixmap ProgramPicture(qreal ratio) {
    QImage image = NewPicture({47, 47}, ratio);
    QPainter painter(&image);
    // The picture is drawn for 48 pixels and scaled by 47/48 so it fills the 47-pixel image.
    painter.scale(47.0 / 48, 47.0 / 48);
    DrawProgramPicture(painter, 48);
    return QPixmap::fromImage(image);
}

// A caption in one ink on a transparent ground, its lines one under the other.
QPixmap CaptionPicture(QSize size, const QStringList& lines, const QFont& font, const QColor& ink,
                       qreal ratio) {
    QImage image = NewPicture(size, ratio);
    const int count = int(lines.size());
    // Lines are at most 13 pixels apart and centred as a block. Two lines in 32 pixels get 13 each
    // and start at (32 - 26) / 2 = 3; a single line in 11 pixels gets all 11 and starts at 0.
    const int lineHeight = std::min(size.height() / count, 13);
    const int top = (size.height() - lineHeight * count) / 2;
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(ink);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRect(0, top + i * lineHeight, size.width(), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    return QPixmap::fromImage(image);
}

QLabel* NewImage(QWidget* parent, QRect geometry, const QPixmap& picture) {
    auto* image = new QLabel(parent);
    image->setGeometry(geometry);
    image->setPixmap(picture);
    return image;
}

}  // namespace

QString LinkText() { return Stored(LinkTextCodes, LinkTextKey); }

// Both mail links are put together as head, subject, "&body=", greeting and tail; only the subject
// and tail differ between them.
QString FirstMailLink() {
    return Stored(MailHeadCodes, MailHeadKey) + Stored(FirstSubjectCodes, FirstSubjectKey) +
           QStringLiteral("&body=") + Stored(GreetingCodes, GreetingKey) +
           Stored(FirstTailCodes, FirstTailKey);
}

QString SecondMailLink() {
    return Stored(MailHeadCodes, MailHeadKey) + Stored(SecondSubjectCodes, SecondSubjectKey) +
           QStringLiteral("&body=") + Stored(GreetingCodes, GreetingKey) +
           Stored(SecondTailCodes, SecondTailKey);
}

TAboutBox::TAboutBox(QWidget* parent) : TLinkForm(parent) {
    setWindowTitle(QStringLiteral("About Brikkamo"));
    setFixedSize(193, 233);
    const qreal ratio = devicePixelRatioF();
    // Captions in a dark red, or a light one where the desktop's windows are dark.
    const bool darkWindow = palette().color(QPalette::Window).lightness() < 128;
    const QColor ink = darkWindow ? QColor(255, 160, 160) : QColor(128, 0, 0);

    Panel1 = new TBevelPanel(this);
    Panel1->setGeometry(0, 0, 193, 209);

    Image1 = NewImage(Panel1, {8, 8, 34, 34}, EmblemPicture(ratio));
    Image1->setScaledContents(true);

    Label2 = new QLabel(QStringLiteral("Brikkamo Version 1.04"), Panel1);
    Label2->setGeometry(56, 5, 113, 40);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);
    QFont title(QStringLiteral("Georgia"));
    title.setStyleHint(QFont::Serif);
    title.setBold(true);
    // Where Georgia is missing the serif standing in for it may be wider: smaller
    // then, until the two lines fit.
    for (int pixels = 17; pixels >= 12; --pixels) {
        title.setPixelSize(pixels);
        Label2->setFont(title);
        if (Label2->heightForWidth(Label2->width()) <= Label2->height()) break;
    }
    QPalette titlePalette = Label2->palette();
    // The title colour is fixed and does not follow the window's light or dark palette.
    titlePalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label2->setPalette(titlePalette);

    Bevel1 = new QFrame(Panel1);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 48, 177, 2);

    Label1 = new QLabel(QStringLiteral("To the inventor of falling blocks, with thanks."), Panel1);
    Label1->setGeometry(8, 56, 177, 26);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);

    ProgramIcon = NewImage(Panel1, {8, 89, 47, 47}, ProgramPicture(ratio));
    const QStringList realiz = {QStringLiteral("Home page and"), QStringLiteral("championship:")};
    const QString prg = QStringLiteral("Letters to the developer:");
    const QString web = QStringLiteral("Ideas, wishes, bugs:");
    // One caption font, 11 pixels high at most, narrowed to fit the widest.
    QFont captionFont = SmallFont();
    captionFont.setBold(true);
    captionFont.setPixelSize(10);
    // Each caption's width matches the picture it is drawn into (120, 137 and 128), so the chosen
    // font fits every caption in its picture.
    captionFont = FitSmallFont({{realiz[0], 120}, {realiz[1], 120}, {prg, 137}, {web, 128}}, captionFont);
    RealizImage =
        NewImage(Panel1, {64, 89, 120, 32}, CaptionPicture({120, 32}, realiz, captionFont, ink, ratio));
    PrgImage = NewImage(Panel1, {8, 143, 137, 11}, CaptionPicture({137, 11}, {prg}, captionFont, ink, ratio));
    WebImage = NewImage(Panel1, {8, 173, 128, 11}, CaptionPicture({128, 11}, {web}, captionFont, ink, ratio));

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(56, 211, 81, 21);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    // The link labels are made here, before the steps below: PreviewKeys reaches only children
    // that already exist, and NameObjects names Label3 to Label5.
    FormCreate();

    // The link labels are left out; their own moves reach LabelMouseMove, which puts the others to
    // rest anyway.
    for (QWidget* background :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Image1),
          static_cast<QWidget*>(ProgramIcon), static_cast<QWidget*>(RealizImage),
          static_cast<QWidget*>(PrgImage), static_cast<QWidget*>(WebImage), static_cast<QWidget*>(Label1),
          static_cast<QWidget*>(Label2), static_cast<QWidget*>(Button1)})
        AttachBackground(background);
    PreviewKeys();

    setObjectName(QStringLiteral("AboutBox"));
    NameObjects({{Panel1, "Panel1"},
                 {Image1, "Image1"},
                 {Label2, "Label2"},
                 {Bevel1, "Bevel1"},
                 {Label1, "Label1"},
                 {ProgramIcon, "ProgramIcon"},
                 {RealizImage, "RealizImage"},
                 {Label5, "Label5"},
                 {PrgImage, "PrgImage"},
                 {Label4, "Label4"},
                 {WebImage, "WebImage"},
                 {Label3, "Label3"},
                 {Button1, "Button1"}});
}

void TAboutBox::FormCreate() {
    const QString linkText = LinkText();
    const QString contact = ContactAddress();
    const QString site = SiteAddress();
    // Each label as wide as the box leaves it from its left edge.
    const QFont font = FitSmallFont({{linkText, 193 - 8 - 6}, {contact, 193 - 8 - 6}, {site, 193 - 64 - 6}});
    Label1->setFont(font);

    // The numbers 2, 1 and 0 are the Timer1Tag values that Timer1Timer's cases match.
    Label5 = AddLinkLabel(2, Panel1, font);
    Label5->setText(site);
    Label5->move(64, 122);
    Label4 = AddLinkLabel(1, Panel1, font);
    Label4->setText(contact);
    Label4->move(8, 154);
    Label3 = AddLinkLabel(0, Panel1, font);
    Label3->setText(linkText);
    Label3->move(8, 184);
    // Each label is sized to its text, so the area that reacts to the mouse is the text itself.
    for (TLinkLabel* label : Labels) label->adjustSize();
}

void TAboutBox::FormMouseMove() { BackgroundMouseMove(); }

// The two mail links wait MailWait milliseconds after being handed to the shell, while the site
// link does not; each label goes back to rest once its link has been handed over.
void TAboutBox::Timer1Timer() {
    Timer1->stop();
    switch (Timer1Tag) {
    case 0:
        Platform().OpenUrl(FirstMailLink());
        Platform().Wait(MailWait);
        Label3->SetLit(false);
        break;
    case 1:
        Platform().OpenUrl(SecondMailLink());
        Platform().Wait(MailWait);
        Label4->SetLit(false);
        break;
    case 2:
        Platform().OpenUrl(Label5->text());
        Label5->SetLit(false);
        break;
    }
}
