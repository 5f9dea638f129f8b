#pragma once
// The send-result window: mails the result that has just entered the champions
// table, with the player's details, to the developer. The numbers travel
// enciphered inside a line of random hexadecimal digits (ResultCarrier.h).

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QColor;
class QLabel;
class QLineEdit;
class QToolButton;
class TDeveloperMail;
class TIniFile;
class TSmtpClient;

// The player's details as the settings hold them, each missing key giving its
// default; the window shows them when it is made and writes them at every close.
struct TPlayerDetails {
    QString Name, City, Country, Email;
    bool EmailYes = false;
};
TPlayerDetails ReadPlayerDetails(const TIniFile& settings);

class TSendResultForm : public QDialog {
    Q_OBJECT
public:
    // settings is the program's settings object (not owned); it must outlive the
    // window. The details are read from it now, or taken as read earlier.
    explicit TSendResultForm(TIniFile* settings, QWidget* parent = nullptr);
    TSendResultForm(TIniFile* settings, const TPlayerDetails& details, QWidget* parent = nullptr);
    ~TSendResultForm() override;

    QLineEdit* NameEdit = nullptr;
    QLineEdit* CityEdit = nullptr;
    QLineEdit* CountryEdit = nullptr;
    QLineEdit* EmailEdit = nullptr;
    QCheckBox* YesCB = nullptr;
    QWidget* ToolBar = nullptr;  // the bottom bar: WebTB, PromptPanel, ExitTB
    QToolButton* WebTB = nullptr;
    QLabel* PromptPanel = nullptr;
    QToolButton* ExitTB = nullptr;
    std::unique_ptr<TSmtpClient> ResultSMTP;

    // The result to send, set by the champions window before it opens this one.
    uint32_t Score = 0;
    uint16_t Lines = 0;
    uint8_t GameType = 0;

    // Where the starting level is read at send time; by default the game object's.
    std::function<uint8_t()> StartLevelSource;

    void FormCreate();
    void FormActivate();
    void FormClose();
    void FormKeyPress(char key);
    void YesCBClick();
    void ExitTBClick();
    void WebTBClick();

    // Fills ResultSMTP's host, user and message for the current result and
    // details (without the environment's overrides); WebTBClick's first half.
    void PrepareMail();

    // The client's events.
    void ResultSMTPConnect();
    void ResultSMTPSendStart();
    void ResultSMTPSuccess();
    void ResultSMTPConnectionFailed();
    void ResultSMTPFailure();
    void ResultSMTPAuthenticationFailed(bool& handled);

    // A send is under way (from WebTBClick until its Connect returns).
    bool Sending() const;
    // Ends a send under way; closing the window does it too.
    void CancelSending();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    TIniFile* Settings;
    TPlayerDetails Details;  // what FormCreate shows
    std::unique_ptr<TDeveloperMail> ResultMail;

    void SetEmailColours(const QColor& background, const QColor& text);
};
