#pragma once
// The bricks file builder: the player picks ten JPEG pictures, orders them by
// dragging their thumbnails, and writes them as a new bricks scheme into the
// "Bricks" folder; the new scheme can then be mailed to the developer.

#include "tools/BuilderPictures.h"

#include <QByteArray>

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

class QFrame;
class QLineEdit;
class QToolButton;
class TBFBuilderForm;
class TOptionsForm;
class TDeveloperMail;
class TSmtpClient;

// The left edge of a thumbnail in slot (1..10).
int SlotLeft(int slot);
// The slot a thumbnail dropped at left lands in, among count pictures:
// Round((left - 8) / 40) + 1, an exact half to the even neighbour, within 1..count.
int DropSlot(int left, int count);

// One slot's thumbnail; its mouse events go to the builder's handlers.
class TThumbnail : public QLabel {
public:
    TThumbnail(TBFBuilderForm* form, QWidget* parent, const QImage& picture, int slot);
    int Tag;  // the slot it stands for

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TBFBuilderForm* Form;
};

class TBFBuilderForm : public QDialog {
    Q_OBJECT
public:
    explicit TBFBuilderForm(QWidget* parent = nullptr);
    ~TBFBuilderForm() override;

    // The options dialog whose scheme list a written scheme joins (set by the
    // program body; nullptr: none).
    TOptionsForm* Options = nullptr;

    QLabel* FileNameLabel = nullptr;
    QLineEdit* FileNameEdit = nullptr;
    QLabel* AuthorLabel = nullptr;
    QLineEdit* AuthorEdit = nullptr;
    QFrame* ToolBar = nullptr;
    QToolButton* AddTB = nullptr;
    QToolButton* ClearTB = nullptr;
    QToolButton* CreateTB = nullptr;
    QToolButton* WebTB = nullptr;
    QLabel* PromptPanel = nullptr;
    QFrame* Terminator = nullptr;
    QToolButton* HelpTB = nullptr;
    QToolButton* ExitTB = nullptr;
    QFrame* ImagesPanel = nullptr;
    QFrame* HelpPanel = nullptr;
    QLabel* HelpLabel1 = nullptr;
    QLabel* HelpLabel2 = nullptr;
    std::unique_ptr<TSmtpClient> SchemeSMTP;

    // The next free slot (1 with no picture, 11 with ten).
    uint8_t SlotCount = 1;
    // The source file of each picture, in slot order.
    QStringList PictureFiles;
    // The thumbnail of each slot (index 0 unused; nullptr where empty).
    std::array<TThumbnail*, BuilderSlotCount + 1> Thumbnails{};
    int DragStartX = 0;
    bool Dragging = false;

    void FormCreate();
    void FormKeyPress(char key);
    void AddTBClick();
    void ClearTBClick();
    void CreateTBClick();
    void WebTBClick();
    void HelpTBClick();
    void ExitTBClick();
    // x: the pointer inside the thumbnail.
    void ImageMouseDown(TThumbnail* image, Qt::MouseButton button, int x);
    void ImageMouseMove(TThumbnail* image, int screenX);
    void ImageMouseUp(TThumbnail* image, Qt::MouseButton button);

    // Fills SchemeSMTP's host, user and message (without the environment's
    // overrides); WebTBClick's first half.
    void PrepareMail();

    // Ends a send under way; closing the window does it too.
    void CancelSending();
    void done(int result) override;

    void SchemeSMTPConnect();
    void SchemeSMTPSendStart();
    void SchemeSMTPSuccess();
    void SchemeSMTPConnectionFailed();
    void SchemeSMTPFailure();
    void SchemeSMTPAuthenticationFailed(bool& handled);

    // The scheme's path for the name as typed; an existing folder or file whose
    // name differs only in letter case is the one meant.
    static QString SchemePath(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetPrompt(const QString& text);
    void PlaceInSlot(TThumbnail* image, int slot);
    // Writes the scheme; false (after a message) when it could not be made;
    // declined when the player chose not to replace an existing file.
    bool WriteScheme(const QString& name, bool& declined);

    std::unique_ptr<TDeveloperMail> SchemeMail;
};
