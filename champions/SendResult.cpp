/*
 * A dialog that sends the last champion result by mail. The player's name, city, country and
 * optional address come from the settings file, fill the edits, and are written back when the
 * dialog closes. FormActivate enables the send button only when the details are long enough. A
 * click has TDeveloperMail run PrepareMail, which builds the mail with the result carrier line,
 * and then connect. The client's events reach the ResultSMTP handlers through WireMailEvents and
 * go straight on to ResultMail. Score, Lines and GameType must be set from outside before a send,
 * as GiveResultToSendWindow does.
 */
#include "champions/SendResult.h"

#include "widgets/Icons.h"
#include "platform/GameHost.h"
#include "platform/IniFile.h"
#include "platform/Platform.h"
#include "base/SettingsKeys.h"
#include "champions/DeveloperMail.h"
#include "champions/ResultCarrier.h"
#include "net/SmtpClient.h"
#include "render/GraphBrikkaUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

namespace {

const QString General = QLatin1String(SettingsKey::Section);

// The details must each be this long before a result may go.
constexpr int MinDetailLength = 3;

// Bold 11-pixel navy text, 3 pixels below its edit's top so it lines up with the edit's text;
// every label is 55 pixels wide at x 4.
QLabel* MakeLabel(QWidget* parent, const QString& text, int top) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(11);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(palette);
    label->setGeometry(4, top + 3, 55, 16);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, int top, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(61, top, width, 21);
    return edit;
}

// Adds the button to the bar's layout, so the bar must already have one; the constructor creates
// the QHBoxLayout before the first call, and the call order gives the left-to-right order.
QToolButton* MakeToolButton(QWidget* bar, const char* name, int image, const QString& hint) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setIcon(ImageIcon(image));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    button->setFixedSize(27, 25);
    bar->layout()->addWidget(button);
    return button;
}

// The start level of the game in progress; 1 when there is no host or no current game, the same as
// the TResultNumbers default.
uint8_t GameStartLevel() {
    if (TGameHost* host = GameHost(); host && host->CurrentGame()) return host->StartLevel();
    return 1;
}

}  // namespace

TPlayerDetails ReadPlayerDetails(const TIniFile& settings) {
    TPlayerDetails details;
    details.Name = settings.ReadString(General, SettingsKey::Name.Name, SettingsKey::Name.Words);
    details.City = settings.ReadString(General, SettingsKey::City.Name, SettingsKey::City.Words);
    details.Country = settings.ReadString(General, SettingsKey::Country.Name, SettingsKey::Country.Words);
    details.Email = settings.ReadString(General, SettingsKey::Email.Name, SettingsKey::Email.Words);
    details.EmailYes = settings.ReadBool(General, SettingsKey::EmailYes.Name, SettingsKey::EmailYes.On());
    return details;
}

TSendResultForm::TSendResultForm(TIniFile* settings, QWidget* parent)
    : TSendResultForm(settings, ReadPlayerDetails(*settings), parent) {}

// StartLevelSource is called only when a mail is prepared, so it gives the level at the moment of
// sending and can be replaced before then.
TSendResultForm::TSendResultForm(TIniFile* settings, const TPlayerDetails& details, QWidget* parent)
    : QDialog(parent),
      ResultSMTP(std::make_unique<TSmtpClient>()),
      StartLevelSource(GameStartLevel),
      Settings(settings),
      Details(details) {
    setObjectName(QStringLiteral("SendResultForm"));
    setWindowTitle(QStringLiteral("Send result to KORVENA site"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(258, 125);

    MakeLabel(this, SettingsKey::Name.Name, 4);
    MakeLabel(this, SettingsKey::City.Name, 26);
    MakeLabel(this, SettingsKey::Country.Name, 48);
    MakeLabel(this, QStringLiteral("E-mail"), 70);
    NameEdit = MakeEdit(this, "NameEdit", 4, 193);
    CityEdit = MakeEdit(this, "CityEdit", 26, 193);
    CountryEdit = MakeEdit(this, "CountryEdit", 48, 193);
    // Narrower than the other edits to leave room for YesCB; it stays disabled until the box is
    // ticked.
    EmailEdit = MakeEdit(this, "EmailEdit", 70, 145);
    EmailEdit->setEnabled(false);
    YesCB = new QCheckBox(QStringLiteral("Yes"), this);
    YesCB->setObjectName(QStringLiteral("YesCB"));
    YesCB->setGeometry(210, 72, 46, 17);

    ToolBar = new QWidget(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setGeometry(0, 96, 258, 29);
    auto* bar = new QHBoxLayout(ToolBar);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(2);
    WebTB = MakeToolButton(ToolBar, "WebTB", SendImage, QStringLiteral("Send result"));
    PromptPanel = new QLabel(ToolBar);
    PromptPanel->setObjectName(QStringLiteral("PromptPanel"));
    PromptPanel->setFixedSize(196, 25);
    PromptPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PromptPanel->setAlignment(Qt::AlignCenter);
    bar->addWidget(PromptPanel);
    ExitTB = MakeToolButton(ToolBar, "ExitTB", ExitImage, QStringLiteral("Close window"));
    // Needs PromptPanel and WebTB, so it is made after them; the client it uses was made first, in
    // the member list.
    ResultMail = std::make_unique<TDeveloperMail>(*ResultSMTP, PromptPanel, WebTB,
                                                  QStringLiteral("Your result is delivered!"));

    // Tab goes name, country, city, then the two buttons, with the address and its box last.
    setTabOrder(NameEdit, CountryEdit);
    setTabOrder(CountryEdit, CityEdit);
    setTabOrder(CityEdit, WebTB);
    setTabOrder(WebTB, ExitTB);
    setTabOrder(ExitTB, EmailEdit);
    setTabOrder(EmailEdit, YesCB);

    // The form's own look until YesCB is first ticked: button face behind normal text.
    SetEmailColours(QApplication::palette().color(QPalette::Button),
                    QApplication::palette().color(QPalette::Text));

    for (QLineEdit* edit : {NameEdit, CityEdit, CountryEdit, EmailEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { FormActivate(); });
    connect(YesCB, &QCheckBox::toggled, this, [this] { YesCBClick(); });
    connect(WebTB, &QToolButton::clicked, this, [this] { WebTBClick(); });
    connect(ExitTB, &QToolButton::clicked, this, [this] { ExitTBClick(); });

    WireMailEvents<TSendResultForm>(
        *ResultSMTP, this,
        {&TSendResultForm::ResultSMTPConnect, &TSendResultForm::ResultSMTPSendStart,
         &TSendResultForm::ResultSMTPSuccess, &TSendResultForm::ResultSMTPFailure,
         &TSendResultForm::ResultSMTPConnectionFailed, &TSendResultForm::ResultSMTPAuthenticationFailed});

    // Runs after the connections. Setting a ticked YesCB fires toggled, so YesCBClick enables the
    // address and gives it its normal colours; an unticked box emits nothing and keeps the look
    // set above. Each setText also calls FormActivate.
    FormCreate();
}

TSendResultForm::~TSendResultForm() = default;

void TSendResultForm::FormCreate() {
    NameEdit->setText(Details.Name);
    CityEdit->setText(Details.City);
    CountryEdit->setText(Details.Country);
    EmailEdit->setText(Details.Email);
    YesCB->setChecked(Details.EmailYes);
}

// Example: with the box ticked, an address of three characters starting with '@' fails because '@'
// needs at least one character before it, while a@b passes. Any of name, city or country under
// three characters also disables the button.
void TSendResultForm::FormActivate() {
    // While a mail is on its way the progress stays on show and no second send can start.
    if (Sending()) return;
    PromptPanel->setText(QStringLiteral("<<< click this button for start"));
    const auto longEnough = [](const QLineEdit* edit) { return edit->text().size() >= MinDetailLength; };
    const QString email = EmailEdit->text();
    const bool emailOk =
        !YesCB->isChecked() || (email.size() >= MinDetailLength && email.indexOf(QLatin1Char('@')) >= 1);
    WebTB->setEnabled(longEnough(NameEdit) && longEnough(CityEdit) && longEnough(CountryEdit) && emailOk);
}

// All five values are written back at each close, the address even when the box is unticked.
void TSendResultForm::FormClose() {
    ReportExceptions([this] {
        Settings->WriteString(General, SettingsKey::Name.Name, NameEdit->text());
        Settings->WriteString(General, SettingsKey::City.Name, CityEdit->text());
        Settings->WriteString(General, SettingsKey::Country.Name, CountryEdit->text());
        Settings->WriteString(General, SettingsKey::Email.Name, EmailEdit->text());
        Settings->WriteBool(General, SettingsKey::EmailYes.Name, YesCB->isChecked());
    });
}

void TSendResultForm::FormKeyPress(char key) {
    if (key == 27) close();
}

void TSendResultForm::YesCBClick() {
    const bool ticked = YesCB->isChecked();
    EmailEdit->setEnabled(ticked);
    const QPalette standard = QApplication::palette();
    const QColor face = standard.color(QPalette::Button);
    // Unticked, the address is painted in the face colour: out of sight, but kept.
    if (ticked)
        SetEmailColours(standard.color(QPalette::Base), Qt::black);
    else
        SetEmailColours(face, face);
    FormActivate();
}

// Set for all three colour groups, so the disabled edit shows the same colours; when text and
// background are both the face colour, the address cannot be seen.
void TSendResultForm::SetEmailColours(const QColor& background, const QColor& text) {
    QPalette palette = EmailEdit->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, background);
        palette.setColor(group, QPalette::Text, text);
    }
    EmailEdit->setPalette(palette);
}

void TSendResultForm::ExitTBClick() { close(); }

bool TSendResultForm::Sending() const { return ResultMail->Sending(); }

// AddressToDeveloper runs at every send, so host, sender and recipient are set afresh. The body
// holds the address first only when the box is ticked, then name, city, country and the carrier
// line built from the current result.
void TSendResultForm::PrepareMail() {
    AddressToDeveloper(*ResultSMTP);
    TMailMessage& mail = ResultSMTP->MailMessage;
    mail.FromName = NameEdit->text();
    mail.Subject = QStringLiteral("New brikka result from ") + CityEdit->text() + QStringLiteral(", ") +
                   CountryEdit->text();

    const TResultNumbers result{Score, Lines, StartLevelSource(), GameType};
    mail.Body.clear();
    if (YesCB->isChecked()) mail.Body << EmailEdit->text();
    mail.Body << NameEdit->text() << CityEdit->text() << CountryEdit->text()
              << QString::fromStdString(NewResultCarrier(result));
}

// PrepareMail runs inside Send's error handling, so a failure while building the mail also ends in
// the retry state.
void TSendResultForm::WebTBClick() {
    ResultMail->Send([this] { PrepareMail(); });
}

void TSendResultForm::ResultSMTPConnect() { ResultMail->Connected(); }
void TSendResultForm::ResultSMTPSendStart() { ResultMail->SendStarted(); }
void TSendResultForm::ResultSMTPSuccess() { ResultMail->Succeeded(); }
void TSendResultForm::ResultSMTPConnectionFailed() { ResultMail->ConnectionFailed(); }
void TSendResultForm::ResultSMTPFailure() { ResultMail->Failed(); }
void TSendResultForm::ResultSMTPAuthenticationFailed(bool& handled) {
    ResultMail->AuthenticationFailed(handled);
}

void TSendResultForm::CancelSending() { ResultMail->Cancel(); }

// Every accept or reject passes here, so the details are saved whichever way the dialog ends.
void TSendResultForm::done(int result) {
    // A mail still waiting for the server goes with the window.
    CancelSending();
    FormClose();
    QDialog::done(result);
}

void TSendResultForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // In the middle of the screen at every opening.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // Resets the prompt and the button for this opening, unless a send is still under way.
    FormActivate();
}

bool TSendResultForm::event(QEvent* event) {
    // Re-checks the button each time the window becomes active again.
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(event);
}

// Escape goes to FormKeyPress and is not passed on to QDialog.
void TSendResultForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        FormKeyPress(27);
        return;
    }
    QDialog::keyPressEvent(event);
}
