/*
 * Runs a modal dialog in which the player loads BuilderSlotCount JPEG pictures into numbered
 * slots, reorders or removes them with the mouse, writes them as a bricks scheme, and can then
 * mail the file. Each thumbnail passes its mouse events to the form's handlers. These keep three
 * pieces of state in step: Thumbnails (slot to widget), PictureFiles (index slot - 1) and
 * SlotCount (the next free slot). The toolbar buttons and the prompt follow SlotCount: Create is
 * enabled only with every slot filled, Clear only with at least one picture, and Web only after a
 * scheme has been written. Writing and sending both resolve the typed name through SchemeFilePath,
 * and the SMTP client's events come back through the SchemeSMTP relays to SchemeMail.
 */
#include "tools/BFBuilder.h"

#include "widgets/Icons.h"
#include "platform/MusicLinks.h"
#include "platform/Paths.h"
#include "base/NoCase.h"
#include "platform/Platform.h"
#include "champions/DeveloperMail.h"
#include "base/Rounding.h"
#include "net/SmtpClient.h"
#include "render/BricksScheme.h"
#include "tools/Options.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

namespace {

// Shared by the edits, the toolbar and both panels, so all of them span the whole client width.
constexpr int FormWidth = 409;
// Client heights: the window's outer 124 and 173 less the usual frame, which
// is exactly what the controls above and in the help panel take.
constexpr int ShortHeight = 99;
constexpr int TallHeight = 148;
constexpr int FirstLeft = 8;
// The distance between the left edges of two neighbouring slots; SlotLeft and DropSlot both rely
// on it.
constexpr int SlotStep = 40;
// The rightmost left edge a dragged thumbnail may reach, even when fewer slots are filled;
// DropSlot then clamps the drop to the filled ones.
constexpr int LastLeft = FirstLeft + SlotStep * (BuilderSlotCount - 1);  // 368
constexpr int ThumbnailTop = 8;
constexpr int ButtonSide = 25;

const QString DefaultAuthor = QStringLiteral("Skromm");
// Qt separates the patterns with spaces ("*.jpg;*.jpeg" would match no file).
const QString PictureFilter = QStringLiteral("JPEG (*.jpg *.jpeg)");

const QString PromptAdd = QStringLiteral("Click [+] for add a picture");
const QString PromptMore = QStringLiteral("You must add ten pictures");
const QString PromptCreate = QStringLiteral("Now click [>] button");
const QString PromptSend = QStringLiteral("Please send new scheme to developer");

// Callers run this inside ReportExceptions, so a refusal becomes that call's false result after a
// message instead of leaving the handler.
[[noreturn]] void Refuse(const QString& text) { throw std::runtime_error(text.toStdString()); }

// A flat 25-pixel square placed 2 pixels down at left. The buttons sit edge to edge at 0, 25, 50
// and 75, and take focus only by Tab.
QToolButton* MakeToolButton(QWidget* bar, const char* name, int image, const QString& hint, int left) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setIcon(ImageIcon(image));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    button->setGeometry(left, 2, ButtonSide, ButtonSide);
    return button;
}

QFrame* SunkenPanel(QWidget* parent, const char* name, const QRect& geometry) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(geometry);
    return panel;
}

// The width a label needs for its text, at least its place in the layout.
int LabelWidth(const QLabel* label, int place) {
    // The 2 spare pixels keep the text off the edge. For example, text measuring 40 in a place of
    // 48 gives 48, while text measuring 60 gives 62, and the edit beside it shrinks by the
    // difference.
    return std::max(place, label->fontMetrics().horizontalAdvance(label->text()) + 2);
}

// The file name as typed must name a file directly inside "Bricks".
void CheckSchemeName(const QString& name) {
    if (name.isEmpty()) Refuse(QStringLiteral("Please type a file name for the bricks scheme."));
    // Any separator, ".", or ".." would point outside "Bricks" or at the folder itself, so only a
    // bare file name passes.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        Refuse(QStringLiteral("\"%1\" is not a valid file name for a bricks scheme: "
                              "type a name without folders, such as \"Scheme.brk\".")
                   .arg(name));
}

// The scheme file a name as typed stands for: a file directly inside "Bricks",
// never a folder there.
QString SchemeFilePath(const QString& name) {
    CheckSchemeName(name);
    // The path is resolved without regard to letter case, so the folder check below also catches a
    // folder whose name differs from the typed one only in case.
    const QString path = TBFBuilderForm::SchemePath(name);
    if (QFileInfo(path).isDir())
        Refuse(
            QStringLiteral("\"%1\" is a folder in \"Bricks\", not a bricks scheme file: type another name.")
                .arg(name));
    return path;
}

}  // namespace

// ---- Slots ---------------------------------------------------------------------

int SlotLeft(int slot) { return FirstLeft + SlotStep * (slot - 1); }

int DropSlot(int left, int count) {
    // The division is done in long double so an exact half stays exact for RoundHalfEven. For
    // example, left 108 gives 100 / 40 = 2.5, which rounds to 2, so slot 3; left 148 gives 3.5,
    // which rounds to 4, so slot 5.
    const int slot = int(RoundHalfEven(static_cast<long double>(left - FirstLeft) / SlotStep)) + 1;
    // The clamp keeps the result within 1..count. With count 0 the upper bound is raised to 1, so
    // the range never inverts.
    return std::clamp(slot, 1, std::max(count, 1));
}

// ---- Thumbnails ----------------------------------------------------------------

TThumbnail::TThumbnail(TBFBuilderForm* form, QWidget* parent, const QImage& picture, int slot)
    : QLabel(parent), Tag(slot), Form(form) {
    setObjectName(QStringLiteral("Thumbnail"));
    // The picture is stretched to a square thumbnail, ignoring its aspect ratio.
    setPixmap(QPixmap::fromImage(
        picture.scaled(ThumbnailSide, ThumbnailSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    setGeometry(SlotLeft(slot), ThumbnailTop, ThumbnailSide, ThumbnailSide);
}

void TThumbnail::mousePressEvent(QMouseEvent* event) {
    // The x position inside the thumbnail becomes DragStartX, the grab offset that ImageMouseMove
    // subtracts.
    Form->ImageMouseDown(this, event->button(), int(event->position().x()));
}

void TThumbnail::mouseMoveEvent(QMouseEvent* event) {
    // The global x is used because the thumbnail moves under the pointer during a drag, which
    // would make a local x drift.
    Form->ImageMouseMove(this, int(event->globalPosition().x()));
}

void TThumbnail::mouseReleaseEvent(QMouseEvent* event) { Form->ImageMouseUp(this, event->button()); }

// ---- The window ----------------------------------------------------------------

TBFBuilderForm::TBFBuilderForm(QWidget* parent)
    : QDialog(parent), SchemeSMTP(std::make_unique<TSmtpClient>()) {
    setObjectName(QStringLiteral("BFBuilderForm"));
    setWindowTitle(QStringLiteral("Bricks file builder"));
    // The fixed-size hint and the absence of a maximize button fit the setFixedSize calls that
    // switch between the two heights.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    // The layout's places are measured for an 8-point dialog font (11 pixels).
    QFont small = font();
    // Every hard-coded geometry below assumes this 11-pixel font.
    small.setPixelSize(11);
    setFont(small);

    // The labels take the room their text needs here, and the edits the rest
    // of their places (48 + 145 and 34 + 177 pixels with the original font).
    FileNameLabel = new QLabel(QStringLiteral("File name"), this);
    FileNameLabel->setObjectName(QStringLiteral("FileNameLabel"));
    FileNameLabel->setAlignment(Qt::AlignCenter);
    const int fileLabelWidth = LabelWidth(FileNameLabel, 48);
    FileNameLabel->setGeometry(0, 0, fileLabelWidth, 19);
    FileNameEdit = new QLineEdit(QStringLiteral("Scheme.brk"), this);
    FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    FileNameEdit->setMaxLength(30);
    // The file name edit fills the space from its label to x 193, whatever width the label took.
    FileNameEdit->setGeometry(fileLabelWidth, 0, 193 - fileLabelWidth, 21);
    AuthorLabel = new QLabel(QStringLiteral("Author"), this);
    AuthorLabel->setObjectName(QStringLiteral("AuthorLabel"));
    AuthorLabel->setAlignment(Qt::AlignCenter);
    const int authorLabelWidth = LabelWidth(AuthorLabel, 34);
    AuthorLabel->setGeometry(198, 0, authorLabelWidth, 19);
    AuthorEdit = new QLineEdit(DefaultAuthor, this);
    AuthorEdit->setObjectName(QStringLiteral("AuthorEdit"));
    AuthorEdit->setMaxLength(50);
    // The author edit runs from its label to the right edge of the form.
    AuthorEdit->setGeometry(198 + authorLabelWidth, 0, FormWidth - 198 - authorLabelWidth, 21);

    ToolBar = new QFrame(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setGeometry(0, 21, FormWidth, 29);
    AddTB = MakeToolButton(ToolBar, "AddTB", AddPictureImage, QStringLiteral("Add picture"), 0);
    ClearTB = MakeToolButton(ToolBar, "ClearTB", DeleteImage, QStringLiteral("Delete all pictures"), 25);
    CreateTB = MakeToolButton(ToolBar, "CreateTB", StartImage, QStringLiteral("Create bricks file"), 50);
    WebTB = MakeToolButton(ToolBar, "WebTB", SendImage, QStringLiteral("Send new scheme to developer"), 75);
    // The prompt spans x 100 to 347, between the four left buttons (which end at 100) and the
    // separator at 347 to 355.
    PromptPanel = new QLabel(PromptAdd, ToolBar);
    PromptPanel->setObjectName(QStringLiteral("PromptPanel"));
    PromptPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PromptPanel->setAlignment(Qt::AlignCenter);
    PromptPanel->setGeometry(100, 2, 247, 25);
    Terminator = new QFrame(ToolBar);
    Terminator->setObjectName(QStringLiteral("Terminator"));
    Terminator->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    Terminator->setGeometry(347, 2, 8, 25);
    HelpTB = MakeToolButton(ToolBar, "HelpTB", HelpImage, QStringLiteral("Help"), 355);
    HelpTB->setCheckable(true);
    ExitTB = MakeToolButton(ToolBar, "ExitTB", ExitImage, QStringLiteral("Close window"), 380);
    // The mail helper is given the prompt panel, the send button and the success text; it reports
    // its progress through them.
    SchemeMail = std::make_unique<TDeveloperMail>(*SchemeSMTP, PromptPanel, WebTB,
                                                  QStringLiteral("Your scheme is delivered!"));

    // The images panel ends at y 99 (ShortHeight), and the help panel ends at 148 (TallHeight), so
    // changing only the height hides or reveals help.
    ImagesPanel = SunkenPanel(this, "ImagesPanel", QRect(0, 50, FormWidth, 49));
    HelpPanel = SunkenPanel(this, "HelpPanel", QRect(0, 99, FormWidth, 49));
    HelpLabel1 =
        new QLabel(QStringLiteral(" [Delete brick]: click right mouse button on the brick."), HelpPanel);
    HelpLabel1->setObjectName(QStringLiteral("HelpLabel1"));
    HelpLabel1->move(8, 8);
    HelpLabel1->adjustSize();
    HelpLabel2 = new QLabel(
        QStringLiteral(" [Move brick]: click left mouse button on the brick and drag it."), HelpPanel);
    HelpLabel2->setObjectName(QStringLiteral("HelpLabel2"));
    HelpLabel2->move(8, 24);
    HelpLabel2->adjustSize();

    connect(AddTB, &QToolButton::clicked, this, [this] { AddTBClick(); });
    connect(ClearTB, &QToolButton::clicked, this, [this] { ClearTBClick(); });
    connect(CreateTB, &QToolButton::clicked, this, [this] { CreateTBClick(); });
    connect(WebTB, &QToolButton::clicked, this, [this] { WebTBClick(); });
    // The handler is tied to toggled rather than clicked, so it runs on every change of the
    // checked state and reads that state back.
    connect(HelpTB, &QToolButton::toggled, this, [this] { HelpTBClick(); });
    connect(ExitTB, &QToolButton::clicked, this, [this] { ExitTBClick(); });

    // The six member functions receive the SMTP client's events; each one simply passes the event
    // on to SchemeMail.
    WireMailEvents<TBFBuilderForm>(
        *SchemeSMTP, this,
        {&TBFBuilderForm::SchemeSMTPConnect, &TBFBuilderForm::SchemeSMTPSendStart,
         &TBFBuilderForm::SchemeSMTPSuccess, &TBFBuilderForm::SchemeSMTPFailure,
         &TBFBuilderForm::SchemeSMTPConnectionFailed, &TBFBuilderForm::SchemeSMTPAuthenticationFailed});

    // The initial state is set only after every widget exists, because FormCreate touches the
    // buttons and panels.
    FormCreate();
}

TBFBuilderForm::~TBFBuilderForm() = default;

// Called only from the constructor, while Thumbnails is still all null. It deletes no thumbnail
// and leaves AddTB enabled as created.
void TBFBuilderForm::FormCreate() {
    Dragging = false;
    SlotCount = 1;
    PictureFiles.clear();
    ClearTB->setEnabled(false);
    CreateTB->setEnabled(false);
    WebTB->setEnabled(false);
    HelpPanel->hide();
    setFixedSize(FormWidth, ShortHeight);
}

void TBFBuilderForm::SetPrompt(const QString& text) { PromptPanel->setText(text); }

void TBFBuilderForm::FormKeyPress(char key) {
    // 27 is the Escape code that keyPressEvent passes in.
    if (key == 27) close();
}

void TBFBuilderForm::HelpTBClick() {
    const bool down = HelpTB->isChecked();
    HelpPanel->setVisible(down);
    setFixedSize(FormWidth, down ? TallHeight : ShortHeight);
}

void TBFBuilderForm::ExitTBClick() { close(); }

// Keeps Thumbnails, the thumbnail's Tag and its on-screen position in agreement. The slot the
// thumbnail leaves is not cleared here; each caller overwrites or nulls it.
void TBFBuilderForm::PlaceInSlot(TThumbnail* image, int slot) {
    Thumbnails[slot] = image;
    image->Tag = slot;
    image->move(SlotLeft(slot), ThumbnailTop);
}

void TBFBuilderForm::AddTBClick() {
    // SlotCount is BuilderSlotCount + 1 once every slot is filled, so no further picture is taken.
    if (SlotCount > BuilderSlotCount) return;
    // The pointer position is saved before the file dialog and restored after it.
    const QPoint pointer = Platform().CursorPos();
    const QString fileName = Platform().OpenPictureFile(this, PictureFilter);
    if (!fileName.isEmpty()) {
        // ReadBuilderPicture is called before any state changes, so a picture that cannot be read
        // leaves the slots, the file list and the buttons as they were.
        ReportExceptions([&] {
            const TBuilderPicture picture = ReadBuilderPicture(fileName);
            auto* image = new TThumbnail(this, ImagesPanel, picture.Image, SlotCount);
            Thumbnails[SlotCount] = image;
            image->show();
            PictureFiles << fileName;
            ++SlotCount;
            // Filling the last slot (SlotCount moving from 10 to 11 with ten slots) disables Add
            // and enables Create.
            if (SlotCount == BuilderSlotCount + 1) {
                AddTB->setEnabled(false);
                CreateTB->setEnabled(true);
                SetPrompt(PromptCreate);
            }
            // The first picture (SlotCount moving from 1 to 2) makes Clear usable.
            if (SlotCount == 2) {
                ClearTB->setEnabled(true);
                SetPrompt(PromptMore);
            }
        });
        Platform().SetCursorPos(pointer);
    }
    KeepMusicGoing();
}

void TBFBuilderForm::ClearTBClick() {
    PictureFiles.clear();
    // Deleting a null entry does nothing, so empty slots and the unused index 0 are harmless.
    // Immediate delete is fine here because this runs from a button, not from inside a thumbnail's
    // own handler.
    for (TThumbnail*& image : Thumbnails) {
        delete image;
        image = nullptr;
    }
    // WebTB keeps its state, so a scheme already written can still be sent after clearing.
    Dragging = false;
    SlotCount = 1;
    AddTB->setEnabled(true);
    CreateTB->setEnabled(false);
    ClearTB->setEnabled(false);
    SetPrompt(PromptAdd);
}

void TBFBuilderForm::ImageMouseDown(TThumbnail* image, Qt::MouseButton button, int x) {
    DragStartX = x;
    if (button == Qt::RightButton) {
        const int slot = image->Tag;
        // A disabled Add means every slot was full. Removing one makes room again, and Create must
        // wait until the set is complete.
        if (!AddTB->isEnabled()) {
            AddTB->setEnabled(true);
            CreateTB->setEnabled(false);
        }
        // PictureFiles is 0-based while slots start at 1.
        PictureFiles.removeAt(slot - 1);
        Thumbnails[slot] = nullptr;
        // Deleted later: this runs inside the thumbnail's own mouse handler.
        image->hide();
        image->deleteLater();
        Dragging = false;
        --SlotCount;
        // Later thumbnails shift one slot left. For example, with four pictures (SlotCount 5),
        // deleting slot 2 makes SlotCount 4, moves slots 3 and 4 to 2 and 3, and the next line
        // nulls the stale slot 4.
        for (int j = slot + 1; j <= SlotCount; ++j) PlaceInSlot(Thumbnails[j], j - 1);
        Thumbnails[SlotCount] = nullptr;
        if (SlotCount == 1) {
            ClearTB->setEnabled(false);
            SetPrompt(PromptAdd);
        } else {
            SetPrompt(PromptMore);
        }
    } else if (button == Qt::LeftButton) {
        Dragging = true;
        // Raising the thumbnail keeps it drawn above its neighbours while it is dragged.
        image->raise();
    }
}

void TBFBuilderForm::ImageMouseMove(TThumbnail* image, int screenX) {
    if (!Dragging) return;
    // The new left edge is the pointer's global x, less the panel's global left edge, less the
    // grab offset; the clamp keeps it between the first and last slot.
    const int left = screenX - ImagesPanel->mapToGlobal(QPoint(0, 0)).x() - DragStartX;
    image->move(std::clamp(left, FirstLeft, LastLeft), image->y());
}

void TBFBuilderForm::ImageMouseUp(TThumbnail* image, Qt::MouseButton button) {
    // A right press has already deleted the thumbnail, and Dragging is false then, so only the end
    // of a left drag is handled.
    if (button != Qt::LeftButton || !Dragging) return;
    Dragging = false;
    const int count = SlotCount - 1;
    const int from = image->Tag;
    const int to = DropSlot(image->x(), count);
    // The thumbnails in between shift toward the origin. For example, moving slot 2 to slot 5
    // moves slots 3 to 5 into 2 to 4, then the dragged one takes 5; moving 5 to 2 shifts 2 to 4 up
    // by one.
    if (to > from)
        for (int j = from + 1; j <= to; ++j) PlaceInSlot(Thumbnails[j], j - 1);
    else if (to < from)
        for (int j = from - 1; j >= to; --j) PlaceInSlot(Thumbnails[j], j + 1);
    // This also snaps a thumbnail dropped near its own slot back into place.
    PlaceInSlot(image, to);
    // QList::move removes the entry and reinserts it at the new index, which mirrors the shift
    // just done on the thumbnails.
    PictureFiles.move(from - 1, to - 1);
    // With every slot filled, a new order may be written again, even after Create was disabled by
    // a successful write.
    if (count == BuilderSlotCount) CreateTB->setEnabled(true);
}

QString TBFBuilderForm::SchemePath(const QString& name) {
    return ResolveNoCase(Paths().PlayerBricks() + name);
}

// All pictures are read again from their source files here, so a file changed or removed since it
// was added makes this write fail with a message.
bool TBFBuilderForm::WriteScheme(const QString& name, bool& declined) {
    return ReportExceptions([&] {
        const QString path = SchemeFilePath(name);
        TSchemeJpegs jpegs;
        for (int i = 0; i < BuilderSlotCount; ++i) jpegs[i] = ReadBuilderPicture(PictureFiles.at(i)).Jpeg;
        const bool replaced = QFileInfo::exists(path);
        // A shipped scheme of that name is not replaced but hidden by the
        // player's own, so there is nothing to ask.
        const QString listed = replaced ? path : Paths().BricksFile(name);
        const bool inList = QFileInfo(listed).isFile();
        // The question is asked only when the player's own file would be overwritten.
        declined = replaced && !Platform().AskYesNo(QStringLiteral("File exists, replace it?"), true);
        if (declined) return;
        // Creates the player's "Bricks" folder if it does not exist yet.
        QDir().mkpath(Paths().PlayerBricks());
        // Written whole to a temporary file and renamed: a failure leaves no part behind.
        SaveBricksScheme(path, AuthorEdit->text(), jpegs);
        if (!Options) return;
        // Called before BricksSchemeCB is used.
        Options->MakeWidgets();
        QComboBox* schemes = Options->BricksSchemeCB;
        // A name not listed before is added, unless the list already holds it with the same exact
        // case.
        if (!inList && schemes->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            schemes->addItem(name);
        // The name of the file listed, which may differ from the typed one in letter case.
        if (inList && QFileInfo(listed).fileName() == schemes->currentText()) {
            // The current selection was just rewritten, so its loaded name is cleared and the
            // change handler runs again to take up the new file.
            Options->LoadedSchemeName.clear();
            Options->BricksSchemeCBChange();
        }
    });
}

void TBFBuilderForm::CreateTBClick() {
    if (PictureFiles.size() != BuilderSlotCount) return;
    // Create stays disabled after a successful write until a drag with all slots filled enables it
    // again.
    CreateTB->setEnabled(false);
    // An empty author falls back to the default before the file is written.
    if (AuthorEdit->text().isEmpty()) AuthorEdit->setText(DefaultAuthor);
    const QString name = FileNameEdit->text();
    bool declined = false;
    const bool done = WriteScheme(name, declined);
    // After No, or when the file could not be made, the player may change the
    // name or the pictures and try again.
    if (!done || declined) CreateTB->setEnabled(true);
    if (!done) return;
    SetPrompt(PromptSend);
    WebTB->setEnabled(true);
}

// ---- Sending -------------------------------------------------------------------

void TBFBuilderForm::PrepareMail() {
    AddressToDeveloper(*SchemeSMTP);
    TMailMessage& mail = SchemeSMTP->MailMessage;
    mail.FromName = AuthorEdit->text();
    mail.Subject = QStringLiteral("The new bricks scheme.");
    // The attachment path comes from the name typed now. A refused name throws from inside the
    // callback handed to Send.
    mail.Attachments = QStringList{SchemeFilePath(FileNameEdit->text())};
}

void TBFBuilderForm::WebTBClick() {
    // Clicks are ignored while a mail is being sent.
    if (SchemeMail->Sending()) return;
    // The name may have changed since the file was made; what is attached must
    // still be a scheme inside "Bricks", never another file of the player's.
    if (!ReportExceptions([this] { SchemeFilePath(FileNameEdit->text()); })) {
        // After a refused name, the button is enabled again so the player can retype and retry.
        WebTB->setEnabled(true);
        return;
    }
    // Send runs PrepareMail itself, so the message is filled in only when sending goes ahead.
    SchemeMail->Send([this] { PrepareMail(); });
}

void TBFBuilderForm::CancelSending() { SchemeMail->Cancel(); }

void TBFBuilderForm::SchemeSMTPConnect() { SchemeMail->Connected(); }
void TBFBuilderForm::SchemeSMTPSendStart() { SchemeMail->SendStarted(); }
void TBFBuilderForm::SchemeSMTPSuccess() { SchemeMail->Succeeded(); }
void TBFBuilderForm::SchemeSMTPConnectionFailed() { SchemeMail->ConnectionFailed(); }
void TBFBuilderForm::SchemeSMTPFailure() { SchemeMail->Failed(); }
// The handled flag is passed through by reference, so SchemeMail's answer reaches the SMTP client.
void TBFBuilderForm::SchemeSMTPAuthenticationFailed(bool& handled) {
    SchemeMail->AuthenticationFailed(handled);
}

// ---- Window events -------------------------------------------------------------

void TBFBuilderForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centres the whole frame, title bar included, on the primary screen's free area once the
    // window has been shown; without a primary screen it stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TBFBuilderForm::done(int result) {
    // A mail still waiting for the server goes with the window.
    CancelSending();
    QDialog::done(result);
}

void TBFBuilderForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        FormKeyPress(27);
        return;
    }
    QDialog::keyPressEvent(event);
}
