// The help window, the about box, the bricks file builder and the send-result
// window: none is made at start; each is made the first time it opens, by any
// of its ways in, then reused, and behaves on that first opening as later.
#include "support/ProgramFixture.h"

#include "app/Main.h"
#include "champions/BPList.h"
#include "champions/SendResult.h"
#include "platform/Globals.h"
#include "program/ProgramWindows.h"
#include "tools/Options.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <stdexcept>

namespace {

// The ways in: keys and buttons of the main window, the options dialog's
// "Create new scheme", the champions window's send button.
enum class TWay { F1Key, HelpButton, F12Key, AboutButton, CreateNewScheme, SendResultButton };

const char* const LaterWindows[] = {"THelpForm", "TAboutBox", "TBFBuilderForm", "TSendResultForm"};

// The top-level widgets of that class alive now.
QList<QWidget*> Alive(const char* className) {
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits(className)) found << w;
    return found;
}

void Open(TWay way) {
    switch (way) {
    case TWay::F1Key: QTest::keyClick(MainForm, Qt::Key_F1); break;
    case TWay::HelpButton: MainForm->HelpTB->click(); break;
    case TWay::F12Key: QTest::keyClick(MainForm, Qt::Key_F12); break;
    case TWay::AboutButton: MainForm->AboutTB->click(); break;
    case TWay::CreateNewScheme:
        OptionsForm->show();
        OptionsForm->CreateNewSchemeSB->click();
        OptionsForm->hide();
        break;
    case TWay::SendResultButton: BestPlayerForm->WebTBClick(); break;
    }
}

void FailToMake(const char* window) { throw std::runtime_error(std::string("Cannot make ") + window); }

}  // namespace

class FirstUseTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TProgramFixture> Fixture;

    // While a window is up: what was modal, and whether the game's timer ran.
    struct TSeen {
        QWidget* Modal = nullptr;
        bool TimerRan = false;
    };
    // Opens the way and closes whatever comes up modally with Esc, as a player would.
    TSeen OpenAndEscape(TWay way) {
        TSeen seen;
        QTimer closer;
        closer.setSingleShot(true);
        connect(&closer, &QTimer::timeout, [&] {
            seen.Modal = QApplication::activeModalWidget();
            seen.TimerRan = MainForm->Timer1->isActive();
            if (seen.Modal) QTest::keyClick(seen.Modal, Qt::Key_Escape);
        });
        closer.start(0);
        Open(way);
        closer.stop();
        return seen;
    }

    void AddWays() {
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("fromMainWindow");  // it holds a running game while up
        QTest::newRow("help, F1") << int(TWay::F1Key) << "THelpForm" << true;
        QTest::newRow("help, button") << int(TWay::HelpButton) << "THelpForm" << true;
        QTest::newRow("about, F12") << int(TWay::F12Key) << "TAboutBox" << true;
        QTest::newRow("about, button") << int(TWay::AboutButton) << "TAboutBox" << true;
        QTest::newRow("builder") << int(TWay::CreateNewScheme) << "TBFBuilderForm" << false;
        QTest::newRow("send result") << int(TWay::SendResultButton) << "TSendResultForm" << false;
    }

    // A program without music or sound (nothing here needs them), started
    // with these settings, or a first start.
    bool Start(const QStringList& settings = {}) {
        Fixture.reset();
        TFolderOptions quiet;
        quiet.Music = false;
        quiet.SoundFile = false;
        Fixture = std::make_unique<TProgramFixture>(quiet);
        if (!settings.isEmpty()) Fixture->WriteSettings(settings);
        return Fixture->CreateWindows();
    }

private slots:
    void init() { QVERIFY(Start()); }
    void cleanup() {
        BeforeFirstUse = nullptr;
        Fixture.reset();
        for (const char* name : LaterWindows) QVERIFY2(Alive(name).isEmpty(), name);
    }

    void startMakesNoneOfThem() {
        for (const char* name : LaterWindows) QVERIFY2(Alive(name).isEmpty(), name);
        QVERIFY(!HelpForm && !AboutBox && !BFBuilderForm && !SendResultForm);
    }

    // Made at the first opening, the same window at the next; Esc closes it
    // both times and a running game is held while it is up.
    void eachIsMadeOnceAndReused_data() { AddWays(); }
    void eachIsMadeOnceAndReused() {
        QFETCH(int, way);
        QFETCH(QString, window);
        QFETCH(bool, fromMainWindow);
        const QByteArray className = window.toLatin1();
        MainForm->StartTB->click();
        QVERIFY(GameRunning);

        QWidget* first = nullptr;
        for (int opening = 1; opening <= 2; ++opening) {
            const TSeen seen = OpenAndEscape(TWay(way));
            const QList<QWidget*> alive = Alive(className.constData());
            QCOMPARE(alive.size(), 1);
            if (!first) first = alive.first();
            QCOMPARE(alive.first(), first);
            QCOMPARE(seen.Modal, first);
            QVERIFY(!first->isVisible());
            if (fromMainWindow) {
                QVERIFY(!seen.TimerRan);
                QVERIFY(MainForm->Timer1->isActive());
            }
        }
        QCOMPARE(Fixture->Desktop.ErrorMessages(), QStringList());
    }

    // A window that cannot be made is reported, nothing comes up, a game the
    // main window held goes on, and the next opening tries again.
    void aWindowThatCannotBeMadeIsReported_data() { AddWays(); }
    void aWindowThatCannotBeMadeIsReported() {
        QFETCH(int, way);
        QFETCH(QString, window);
        QFETCH(bool, fromMainWindow);
        const QByteArray className = window.toLatin1();
        MainForm->StartTB->click();

        BeforeFirstUse = &FailToMake;
        const TSeen failed = OpenAndEscape(TWay(way));
        QCOMPARE(failed.Modal, nullptr);
        QVERIFY(Alive(className.constData()).isEmpty());
        const QStringList reported = Fixture->Desktop.ErrorMessages();
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported.first().startsWith("Cannot make "), qPrintable(reported.first()));
        if (fromMainWindow) QVERIFY(MainForm->Timer1->isActive());

        BeforeFirstUse = nullptr;
        const TSeen made = OpenAndEscape(TWay(way));
        QVERIFY(made.Modal);
        QCOMPARE(Alive(className.constData()), QList<QWidget*>{made.Modal});
    }

    // The details shown are those the settings held at start, even when the
    // file changed before the first opening; a result handed over before the
    // window existed is the one it sends; closing writes the details back.
    void sendResultShowsTheStartDetailsAndTheHandedResult() {
        QVERIFY(Start({"Name=Early", "City=Tartu", "Country=Estonia", "Email=me@x.test", "EmailYes=1"}));
        Fixture->WriteSettings({"Name=Later"});

        BestPlayerForm->ResultReceiver->TakeResult(1234, 56, 2);
        QVERIFY(!SendResultForm);
        TSendResultForm* form = SendResultWindow();
        QVERIFY(form);
        QCOMPARE(form->Score, 1234u);
        QCOMPARE(form->Lines, uint16_t(56));
        QCOMPARE(form->GameType, uint8_t(2));
        QCOMPARE(form->NameEdit->text(), QStringLiteral("Early"));
        QCOMPARE(form->CityEdit->text(), QStringLiteral("Tartu"));
        QCOMPARE(form->CountryEdit->text(), QStringLiteral("Estonia"));
        QCOMPARE(form->EmailEdit->text(), QStringLiteral("me@x.test"));
        QVERIFY(form->YesCB->isChecked());
        QVERIFY(form->EmailEdit->isEnabled());

        // Handed over once the window exists: it goes straight to it.
        BestPlayerForm->ResultReceiver->TakeResult(7, 8, 1);
        QCOMPARE(form->Score, 7u);
        QCOMPARE(SendResultWindow(), form);

        OpenAndEscape(TWay::SendResultButton);
        QVERIFY(Fixture->SettingsLines().contains("Name=Early"));
        QVERIFY(Fixture->SettingsLines().contains("EmailYes=1"));
    }

    // Quitting with no mail window ever made gives up nothing and makes none.
    void quittingMakesNoWindow() {
        MainForm->close();
        for (const char* name : LaterWindows) QVERIFY2(Alive(name).isEmpty(), name);
    }
};

BRIKKAMO_WINDOW_TEST_MAIN(FirstUseTest)
#include "FirstUseTest.moc"
