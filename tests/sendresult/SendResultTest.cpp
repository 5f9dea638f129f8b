// The send-result window: its settings, the rule that enables sending, and a
// result mailed to a loopback SMTP server and read back as the receiver would.
#include "platform/IniFile.h"
#include "platform/Platform.h"
#include "support/StandInDesktop.h"
#include "champions/SendResult.h"
#include "net/SmtpClient.h"
#include "net/ScriptedPeer.h"
#include "net/SmtpSink.h"
#include "sendresult/ResultDecoder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// Tests the send-result window. Each test gets a fresh temporary directory and ini file from init,
// with the message recorder installed and mail pointed at the port from ClosedLoopbackPort;
// cleanup undoes this. Forms come from NewForm, and tests drive their widgets and compare the
// prompt text and whether WebTB is enabled. Sending tests swap in a TSmtpSink or TScriptedPeer
// port and wrap the client's event hooks, so the texts shown along the way are recorded before the
// form's own handler has the last word. A delivered carrier line is checked with DecodeCarrier.
// Prompt is the idle text expected whenever a send is on offer.
const QString Prompt = QStringLiteral("<<< click this button for start");

}  // namespace

// Qt Test runs each private slot as a test function, calling init before it and cleanup after it,
// so no settings file, recorder state or mail target carries over between tests.
class TSendResultTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> Dir;
    // Settings writes into Dir. cleanup resets it before Dir, so the ini object is gone before the
    // temporary directory is removed. RefusedSaveIsReportedNotThrown replaces it with one whose
    // path cannot be written.
    std::unique_ptr<TIniFile> Settings;
    // Collects the messages the form reports. ClosingSavesTheDetailsWithoutSending expects none,
    // and a refused save expects exactly one.
    TStandInDesktop Recorder;

    // The same path is reread by a separate TIniFile, which shows that closing really wrote the
    // file.
    QString IniPath() const { return Dir->filePath(QStringLiteral("Brikkamo.ini")); }

    // The form reads its fields from Settings when it is built, so WriteDetails must run before
    // this. The start level is fixed at 7, so a decoded StartLevel of 7 proves it came from this
    // source. The 10 s time-out replaces the 30 s default that SilentServerTimesOut checks.
    std::unique_ptr<TSendResultForm> NewForm() {
        auto form = std::make_unique<TSendResultForm>(Settings.get());
        form->StartLevelSource = [] { return uint8_t(7); };
        form->ResultSMTP->TimeOut = 10000;
        return form;
    }

    // Writes the five General keys the form loads. The EmailYes flag decides whether the e-mail
    // edit is enabled and whether the e-mail line goes into the mail body.
    void WriteDetails(const QString& email, bool yes) {
        Settings->WriteString(QStringLiteral("General"), QStringLiteral("Name"), QStringLiteral("Ann Lee"));
        Settings->WriteString(QStringLiteral("General"), QStringLiteral("City"), QStringLiteral("Tartu"));
        Settings->WriteString(QStringLiteral("General"), QStringLiteral("Country"),
                              QStringLiteral("Estonia"));
        Settings->WriteString(QStringLiteral("General"), QStringLiteral("Email"), email);
        Settings->WriteBool(QStringLiteral("General"), QStringLiteral("EmailYes"), yes);
    }

private slots:
    // The recorder is reset before it is installed, so messages from an earlier test never count.
    // The mail target is set last, so a test that never points elsewhere fails to connect instead
    // of sending.
    void init() {
        Dir = std::make_unique<QTemporaryDir>();
        Settings = std::make_unique<TIniFile>(IniPath());
        Recorder.Reset();
        Recorder.Install();
        // Never the real mail host: every test points the sender at loopback.
        PointMailAt(ClosedLoopbackPort());
    }
    // Reverse of init: stop recording, then drop the settings object before its directory.
    void cleanup() {
        Recorder.Uninstall();
        Settings.reset();
        Dir.reset();
    }

    // With an empty ini the defaults load. Each default field has at least three characters and
    // the box is unticked, so once shown the form offers sending with the idle prompt.
    void FreshSettingsGiveTheDefaults() {
        auto form = NewForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("Send result to KORVENA site"));
        QCOMPARE(form->size(), QSize(258, 125));
        QCOMPARE(form->NameEdit->text(), QStringLiteral("Olev Tarkan"));
        QCOMPARE(form->CityEdit->text(), QStringLiteral("Moscow"));
        QCOMPARE(form->CountryEdit->text(), QStringLiteral("Russia"));
        QCOMPARE(form->EmailEdit->text(), QString());
        QVERIFY(!form->YesCB->isChecked());
        QVERIFY(!form->EmailEdit->isEnabled());
        form->show();
        QCOMPARE(form->PromptPanel->text(), Prompt);
        QVERIFY(form->WebTB->isEnabled());
    }

    // The window comes up in the middle of the screen, not over whichever
    // window happened to be active, and again after being moved and reopened.
    void OpensCentredOnTheScreen() {
        // A small active window at the top-left checks that the form is placed by the screen
        // centre, not by whichever window is active.
        QWidget owner;
        owner.setGeometry(10, 10, 200, 150);
        owner.show();
        owner.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        auto form = NewForm();
        const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
        // The second pass runs after move(0,0) and hide, so reopening must centre the form again.
        // Two pixels of Manhattan distance allow for rounding of odd frame sizes.
        for (int opening = 0; opening < 2; ++opening) {
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            const QPoint centre = form->frameGeometry().center();
            QVERIFY2((centre - middle).manhattanLength() <= 2,
                     qPrintable(QString("at %1,%2").arg(centre.x()).arg(centre.y())));
            form->move(0, 0);
            form->hide();
        }
    }

    // A stored tick alone enables the e-mail edit when the form is built, without any user action.
    void StoredTickEnablesTheEmail() {
        WriteDetails(QStringLiteral("ann@home.test"), true);
        auto form = NewForm();
        QVERIFY(form->YesCB->isChecked());
        QVERIFY(form->EmailEdit->isEnabled());
        QCOMPARE(form->EmailEdit->text(), QStringLiteral("ann@home.test"));
        QCOMPARE(form->NameEdit->text(), QStringLiteral("Ann Lee"));
    }

    // The rows spell out the enable rule: name, city and country each need at least three
    // characters. When ticked, the e-mail must also pass: "a@b" passes, while a leading first '@',
    // no '@' at all, or the two characters "a@" fail. When unticked, the e-mail text is ignored.
    void EnableRule_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("country");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("three characters each") << "Ann"
                                               << "Rom"
                                               << "Ita" << false << "" << true;
        QTest::newRow("two-character name") << "An"
                                            << "Rome"
                                            << "Italy" << false << "" << false;
        QTest::newRow("two-character city") << "Ann"
                                            << "Ro"
                                            << "Italy" << false << "" << false;
        QTest::newRow("two-character country") << "Ann"
                                               << "Rome"
                                               << "It" << false << "" << false;
        QTest::newRow("e-mail with @ second") << "Ann"
                                              << "Rome"
                                              << "Italy" << true << "a@b" << true;
        QTest::newRow("e-mail starting with @") << "Ann"
                                                << "Rome"
                                                << "Italy" << true << "@ab.test" << false;
        QTest::newRow("first @ leads, a later one does not count") << "Ann"
                                                                   << "Rome"
                                                                   << "Italy" << true << "@a@b" << false;
        QTest::newRow("e-mail without @") << "Ann"
                                          << "Rome"
                                          << "Italy" << true << "ann.home" << false;
        QTest::newRow("e-mail of two characters") << "Ann"
                                                  << "Rome"
                                                  << "Italy" << true << "a@" << false;
        QTest::newRow("unticked ignores the e-mail") << "Ann"
                                                     << "Rome"
                                                     << "Italy" << false << "@" << true;
    }
    // Tick and e-mail are set before the three text fields, so the state checked is the one after
    // the last edit. No row may change the prompt away from the idle text.
    void EnableRule() {
        QFETCH(QString, name);
        QFETCH(QString, city);
        QFETCH(QString, country);
        QFETCH(bool, yes);
        QFETCH(QString, email);
        QFETCH(bool, enabled);
        auto form = NewForm();
        form->show();
        form->YesCB->setChecked(yes);
        form->EmailEdit->setText(email);
        form->NameEdit->setText(name);
        form->CityEdit->setText(city);
        form->CountryEdit->setText(country);
        QCOMPARE(form->WebTB->isEnabled(), enabled);
        QCOMPARE(form->PromptPanel->text(), Prompt);
    }

    // Ticking and clearing the box toggles the edit; cleared, its text is painted
    // out in the face colour but kept, and it is saved on close.
    void ClearingTheTickHidesButKeepsTheEmail() {
        // Ticking enables the edit, and a visible text colour differs from its base.
        auto form = NewForm();
        form->show();
        form->YesCB->setChecked(true);
        QVERIFY(form->EmailEdit->isEnabled());
        form->EmailEdit->setText(QStringLiteral("ann@home.test"));
        const QPalette shown = form->EmailEdit->palette();
        QVERIFY(shown.color(QPalette::Base) != shown.color(QPalette::Text));
        // Once cleared, the disabled text and base colours both equal the application's button
        // colour, which hides the text. The text itself is left in the edit.
        form->YesCB->setChecked(false);
        QVERIFY(!form->EmailEdit->isEnabled());
        const QPalette hidden = form->EmailEdit->palette();
        QCOMPARE(hidden.color(QPalette::Disabled, QPalette::Text),
                 hidden.color(QPalette::Disabled, QPalette::Base));
        QCOMPARE(hidden.color(QPalette::Disabled, QPalette::Base),
                 QApplication::palette().color(QPalette::Button));
        QCOMPARE(form->EmailEdit->text(), QStringLiteral("ann@home.test"));
        // Closing writes the hidden address together with EmailYes false, so a later tick brings
        // the address back.
        form->close();
        QCOMPARE(Settings->ReadString(QStringLiteral("General"), QStringLiteral("Email"), QString()),
                 QStringLiteral("ann@home.test"));
        QCOMPARE(Settings->ReadBool(QStringLiteral("General"), QStringLiteral("EmailYes"), true), false);
    }

    void ClosingSavesTheDetailsWithoutSending() {
        auto form = NewForm();
        form->show();
        form->NameEdit->setText(QStringLiteral("Mia"));
        form->CityEdit->setText(QStringLiteral("Oslo"));
        form->CountryEdit->setText(QStringLiteral("Norway"));
        form->YesCB->setChecked(true);
        form->EmailEdit->setText(QStringLiteral("mia@x.test"));
        // Escape in an edit closes the window. Closing saves every field, and EmailYes is stored
        // as the text "1".
        QTest::keyClick(form->NameEdit, Qt::Key_Escape);
        QVERIFY(!form->isVisible());

        TIniFile reread(IniPath());
        const struct {
            const char* key;
            const char* value;
        } expected[] = {{"Name", "Mia"},
                        {"City", "Oslo"},
                        {"Country", "Norway"},
                        {"Email", "mia@x.test"},
                        {"EmailYes", "1"}};
        // Values are reread through a new TIniFile, so they must be in the file and not only in
        // memory. The empty recorder confirms nothing was sent or reported.
        for (const auto& e : expected)
            QCOMPARE(reread.ReadString(QStringLiteral("General"), QLatin1String(e.key), QString()),
                     QLatin1String(e.value));
        QVERIFY(Recorder.Messages.isEmpty());
    }

    void RefusedSaveIsReportedNotThrown() {
        // The ini path lies in a subdirectory that does not exist, so the save on close fails. The
        // window still closes, and the failure arrives as exactly one message, not an exception.
        Settings = std::make_unique<TIniFile>(Dir->filePath(QStringLiteral("missing/Brikkamo.ini")));
        auto form = NewForm();
        form->show();
        form->ExitTB->click();
        QVERIFY(!form->isVisible());
        QCOMPARE(Recorder.Messages.size(), 1);
        QVERIFY(Recorder.Messages[0].startsWith(QStringLiteral("Unable to write to ")));
    }

    // YesCB is ticked first so EmailEdit is enabled and takes part in the tab chain.
    void TabOrderFollowsTheForm() {
        auto form = NewForm();
        form->YesCB->setChecked(true);
        const QWidget* expected[] = {form->CountryEdit, form->CityEdit,  form->WebTB,
                                     form->ExitTB,      form->EmailEdit, form->YesCB};
        // The walk starts at NameEdit and skips widgets without tab focus. The expected order runs
        // from the country and city edits through the two buttons, then the e-mail edit and the
        // box.
        QWidget* w = form->NameEdit;
        for (const QWidget* next : expected) {
            w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus)) w = w->nextInFocusChain();
            QCOMPARE(w, next);
        }
    }

    // Host, sender and recipient come from the contact address; the overrides
    // are not part of this step.
    void MailIsAddressedToTheDeveloper() {
        WriteDetails(QStringLiteral("ann@home.test"), false);
        auto form = NewForm();
        // PrepareMail only fills the client's fields and opens no connection. Host, user, sender
        // and recipient come from the contact address, while the sender name and subject come from
        // the stored details.
        form->PrepareMail();
        const TMailMessage& mail = form->ResultSMTP->MailMessage;
        QCOMPARE(form->ResultSMTP->Host, QStringLiteral("smtp.bk.test"));
        QCOMPARE(form->ResultSMTP->UserID, QStringLiteral("author"));
        QCOMPARE(mail.FromName, QStringLiteral("Ann Lee"));
        QCOMPARE(mail.FromAddress, QStringLiteral("author@bk.test"));
        QCOMPARE(mail.ToAddress, QStringList{QStringLiteral("author@bk.test")});
        QCOMPARE(mail.Subject, QStringLiteral("New brikka result from Tartu, Estonia"));
        // Unticked, the body has the three details plus one line the test leaves unchecked. When
        // ticked, the e-mail comes first, as in ResultArrivesAndDecodes.
        QCOMPARE(mail.Body.size(), 4);  // unticked: no e-mail line
        QCOMPARE(mail.Body.mid(0, 3), (QStringList{"Ann Lee", "Tartu", "Estonia"}));
        QCOMPARE(form->ResultSMTP->Charset, QStringLiteral("us-ascii"));
    }

    void ResultArrivesAndDecodes() {
        // A port of 0 would mean the sink could not listen. Each accepted mail is stored as an
        // envelope file and a message file.
        TSmtpSink sink;
        QVERIFY(sink.Port != 0);
        PointMailAt(sink.Port);
        WriteDetails(QStringLiteral("ann@home.test"), true);
        auto form = NewForm();
        form->show();
        // Score, Lines and GameType are set directly, while the start level comes from the source
        // set in NewForm.
        form->Score = 123456;
        form->Lines = 789;
        form->GameType = 2;
        form->WebTB->click();

        // These checks run right after click, so the click returns only after the send has
        // finished. On delivery the button turns off.
        QCOMPARE(form->PromptPanel->text(), QStringLiteral("Your result is delivered!"));
        QVERIFY(!form->WebTB->isEnabled());
        QCOMPARE(sink.Count(), 1);
        // The envelope holds the sender, then the recipient, one per line.
        QCOMPARE(sink.Read(QStringLiteral("mail1.env")), QByteArray("author@bk.test\nauthor@bk.test\n"));

        const QByteArray mail = sink.Read(QStringLiteral("mail1.eml"));
        const QList<QByteArray> lines = mail.split('\n');
        QCOMPARE(lines.size(), 13);  // twelve lines ending CR LF, then nothing
        const QByteArray expected[] = {"From: Ann Lee<author@bk.test>\r",
                                       "To: author@bk.test\r",
                                       "Subject: New brikka result from Tartu, Estonia\r",
                                       "Mime-Version: 1.0\r",
                                       "Content-Type: text/plain; charset=us-ascii\r",
                                       "\r",
                                       "\r",
                                       "ann@home.test\r",
                                       "Ann Lee\r",
                                       "Tartu\r",
                                       "Estonia\r"};
        for (int i = 0; i < 11; ++i) QCOMPARE(lines[i], expected[i]);
        // chopped(1) drops the trailing CR. DecodeCarrier rejects any line that is not exactly 100
        // characters long.
        const std::string carrier = lines[11].chopped(1).toStdString();
        const auto decoded = DecodeCarrier(carrier);
        QVERIFY2(decoded.has_value(), carrier.c_str());
        QCOMPARE(decoded->Score, 123456u);
        QCOMPARE(decoded->Lines, 789u);
        QCOMPARE(decoded->StartLevel, 7u);
        QCOMPARE(decoded->GameType, 2u);

        // Sending stays off until the player changes something.
        form->CityEdit->setText(QStringLiteral("Tallinn"));
        // Any edit after delivery offers sending again and restores the idle prompt.
        QVERIFY(form->WebTB->isEnabled());
        QCOMPARE(form->PromptPanel->text(), Prompt);
    }

    // No peer listens at the port set in init, so the send ends as a connection failure. The
    // button stays on and no send is left running.
    void ServerDownEndsInConnectionFailed() {
        auto form = NewForm();
        form->show();
        form->WebTB->click();
        QCOMPARE(form->PromptPanel->text(), QStringLiteral("Connection failed :("));
        QVERIFY(form->WebTB->isEnabled());
        QVERIFY(!form->Sending());
    }

    // A refused end of data is a failure; the catch-all has the last word.
    void RefusedDataEndsInConnectionFailed() {
        // Only the end-of-data reply is refused. The wrapped failure hook records "Failure :("
        // after the form's own handler runs, and the final prompt still turns out as the
        // connection-failure text.
        TPeerScript script;
        script.Replies["."] = {"554 Transaction failed\r\n"};
        TScriptedPeer peer(script);
        PointMailAt(peer.Port());
        auto form = NewForm();
        form->show();
        QStringList seen;
        form->ResultSMTP->OnFailure = [&](TSmtpClient&) {
            form->ResultSMTPFailure();
            seen << form->PromptPanel->text();
        };
        form->WebTB->click();
        QCOMPARE(seen, QStringList{QStringLiteral("Failure :(")});
        QCOMPARE(form->PromptPanel->text(), QStringLiteral("Connection failed :("));
        QVERIFY(form->WebTB->isEnabled());
    }

    // Every refusal the server may give, and every reply that is no reply, ends
    // as the window's texts say: a HELO refusal and a refused end of data show
    // their own text first; a refused recipient alone stops nothing.
    void EveryRefusalEndsAsItShould_data() {
        // A "greeting" row replaces the server's opening line, and any other command replaces that
        // command's reply.
        QTest::addColumn<QString>("command");  // "greeting" for the server's first words
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("seen");  // the text an event showed before the end
        QTest::addColumn<QString>("final");
        const QString failed = QStringLiteral("Connection failed :(");
        const QString delivered = QStringLiteral("Your result is delivered!");
        const QString auth = QStringLiteral("Authentication failed :(");
        const QString failure = QStringLiteral("Failure :(");
        const struct {
            const char* name;
            const char* command;
            QByteArray reply;
            QString seen, final;
        } rows[] = {
            {"greeting 421", "greeting", "421 busy\r\n", {}, failed},
            {"HELO 421", "HELO", "421 later\r\n", auth, failed},
            {"HELO 554", "HELO", "554 no\r\n", auth, failed},
            {"MAIL FROM 400", "MAIL", "400 later\r\n", {}, failed},
            {"MAIL FROM 550", "MAIL", "550 no\r\n", {}, failed},
            {"RCPT TO 450", "RCPT", "450 later\r\n", {}, delivered},
            {"RCPT TO 550", "RCPT", "550 no\r\n", {}, delivered},
            {"DATA 400", "DATA", "400 later\r\n", {}, failed},
            {"DATA 554", "DATA", "554 no\r\n", {}, failed},
            {"end of data 400", ".", "400 later\r\n", failure, failed},
            {"end of data: a word", ".", "queued\r\n", {}, failed},
            {"end of data: two digits", ".", "25 ok\r\n", {}, failed},
            {"end of data: a megabyte of random bytes", ".", RandomBytes(1 << 20), {}, failed},
            {"end of data: multi-line, then 554", ".", "250-queued\r\n554 rejected\r\n", {}, failed},
            {"every reply sent with the greeting",
             "greeting",
             "220 hi\r\n250 ok\r\n250 ok\r\n250 ok\r\n250 ok\r\n354 go\r\n250 ok\r\n",
             {},
             failed},
        };
        // Row names go to Qt Test as they are, and each field is passed in the column order
        // declared above.
        for (const auto& row : rows)
            QTest::newRow(row.name) << QString::fromLatin1(row.command) << row.reply << row.seen << row.final;
    }

    // Both failure hooks are wrapped so any text they show is recorded in order. The button stays
    // enabled in every case except delivery, and the client is disconnected in every row.
    void EveryRefusalEndsAsItShould() {
        QFETCH(QString, command);
        QFETCH(QByteArray, reply);
        QFETCH(QString, seen);
        QFETCH(QString, final);
        TPeerScript script;
        if (command == QLatin1String("greeting"))
            script.Greeting = {reply};
        else
            script.Replies[command.toStdString()] = {reply};
        TScriptedPeer peer(script);
        PointMailAt(peer.Port());
        auto form = NewForm();
        form->show();
        QStringList shown;
        form->ResultSMTP->OnFailure = [&](TSmtpClient&) {
            form->ResultSMTPFailure();
            shown << form->PromptPanel->text();
        };
        form->ResultSMTP->OnAuthenticationFailed = [&](bool& handled) {
            form->ResultSMTPAuthenticationFailed(handled);
            shown << form->PromptPanel->text();
        };
        form->WebTB->click();
        // An empty seen column means no event text may appear before the final prompt.
        QCOMPARE(shown, seen.isEmpty() ? QStringList() : QStringList{seen});
        QCOMPARE(form->PromptPanel->text(), final);
        QCOMPARE(form->WebTB->isEnabled(), final != QStringLiteral("Your result is delivered!"));
        QVERIFY(!form->ResultSMTP->Connected());
    }

    // A server that accepts the connection and then says nothing: the send
    // ends after the time-out (30 s; shortened here) with the failure text.
    void SilentServerTimesOut_data() {
        // Each row leaves the server silent at one point: before its greeting, or after the end of
        // data.
        QTest::addColumn<QString>("silentAt");
        QTest::newRow("no greeting") << QStringLiteral("greeting");
        QTest::newRow("no answer to the end of data") << QStringLiteral(".");
    }

    void SilentServerTimesOut() {
        QFETCH(QString, silentAt);
        // A throwaway form confirms the 30 s default before the test cuts it to 200 ms so it stays
        // quick.
        QCOMPARE(TSendResultForm(Settings.get()).ResultSMTP->TimeOut, 30000);
        TPeerScript script;
        if (silentAt == QLatin1String("greeting"))
            script.Greeting = {"", false, true};
        else
            script.Replies[silentAt.toStdString()] = {"", false, true};
        TScriptedPeer peer(script);
        PointMailAt(peer.Port());
        auto form = NewForm();
        // Set after NewForm, this overrides its 10 s value. The silent peer is reached only after
        // the short time-out expires.
        form->ResultSMTP->TimeOut = 200;
        form->show();
        form->WebTB->click();
        QCOMPARE(form->PromptPanel->text(), QStringLiteral("Connection failed :("));
        QVERIFY(form->WebTB->isEnabled());
        QVERIFY(!form->Sending());
        QVERIFY(!form->ResultSMTP->Connected());
    }

    // Closing the window while the server keeps silent ends the send: the
    // connection is closed and the client is ready for another. With no time
    // limit, only the close can end it (a hang fails on the test's time limit).
    void ClosingTheWindowCancelsTheSend() {
        TPeerScript script;
        script.Greeting = {"", false, true};
        TScriptedPeer peer(script);
        PointMailAt(peer.Port());
        auto form = NewForm();
        // A time-out of 0 leaves the close as the only thing that can end the send.
        form->ResultSMTP->TimeOut = 0;
        form->show();
        bool sendingWhenClosed = false;
        // The timer fires while click is still waiting on the silent server. It first records that
        // a send is running, then presses Escape on the window.
        QTimer::singleShot(100, form.get(), [&] {
            sendingWhenClosed = form->Sending();
            QTest::keyClick(form.get(), Qt::Key_Escape);
        });
        form->WebTB->click();
        QVERIFY(sendingWhenClosed);
        QVERIFY(!form->isVisible());
        QVERIFY(!form->Sending());
        QVERIFY(!form->ResultSMTP->Connected());
        QVERIFY(!form->ResultSMTP->Busy());
        // The peer must see the connection dropped within two seconds, which confirms the close
        // really hung up.
        QVERIFY(peer.WaitForHangUp(2000));
        // Opened again, the window offers a new send.
        form->show();
        // On reopening, the form shows the idle prompt and offers sending again.
        QCOMPARE(form->PromptPanel->text(), Prompt);
        QVERIFY(form->WebTB->isEnabled());
    }

    // A mail the server took is not reported as failed because QUIT was refused,
    // so the player is not led into sending it twice.
    void RefusedQuitAfterDeliveryStaysDelivered() {
        TPeerScript script;
        // Only QUIT is refused, after the mail has been taken.
        script.Replies["QUIT"] = {"554 Not now\r\n", true};
        TScriptedPeer peer(script);
        PointMailAt(peer.Port());
        auto form = NewForm();
        form->show();
        form->WebTB->click();
        const std::vector<std::string> commands = peer.Commands();
        // Commands are read in the order sent: HELO with the user name first, then MAIL FROM and
        // RCPT TO at indices 2 and 3. Non-empty data confirms the mail was sent before QUIT.
        QVERIFY(commands.size() >= 6);
        QCOMPARE(commands[0], std::string("HELO author"));
        QCOMPARE(commands[2], std::string("MAIL FROM:<author@bk.test>"));
        QCOMPARE(commands[3], std::string("RCPT TO:<author@bk.test>"));
        QVERIFY(!peer.Data().isEmpty());
        QCOMPARE(form->PromptPanel->text(), QStringLiteral("Your result is delivered!"));
        QVERIFY(!form->WebTB->isEnabled());
    }

    // Typing while the mail is on its way neither hides the progress nor offers
    // a second send.
    void TypingDuringASendKeepsSendingOff() {
        // A real sink lets the send complete, so the final prompt can be checked after typing
        // partway through.
        TSmtpSink sink;
        QVERIFY(sink.Port != 0);
        PointMailAt(sink.Port);
        auto form = NewForm();
        form->show();
        bool enabledMidway = true;
        QString promptMidway;
        // The wrapped start hook runs the form's own handler first, then edits a field that would
        // normally re-enable sending, and records the button state and prompt at that moment.
        form->ResultSMTP->OnSendStart = [&](TSmtpClient&) {
            form->ResultSMTPSendStart();
            form->NameEdit->setText(QStringLiteral("Someone Else"));
            enabledMidway = form->WebTB->isEnabled();
            promptMidway = form->PromptPanel->text();
        };
        form->WebTB->click();
        QVERIFY(!enabledMidway);
        QCOMPARE(promptMidway, QStringLiteral("Send data..."));
        QCOMPARE(form->PromptPanel->text(), QStringLiteral("Your result is delivered!"));
    }
};

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TSendResultTest)
#include "SendResultTest.moc"
