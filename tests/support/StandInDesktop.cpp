#include "support/StandInDesktop.h"

#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

// Installed whenever no stand-in is: scripts nothing, so every dialog fails.
TStandInDesktop& Guard() {
    // As a function-local static it exists on first use, including from GuardInstalled's
    // initializer during static start-up.
    static TStandInDesktop guard;
    return guard;
}

}  // namespace

void InstallDesktopGuard() { SetPlatform(&Guard()); }

namespace {
// From the start of every program that links the stand-in, before any test.
const bool GuardInstalled = (InstallDesktopGuard(), true);
}  // namespace

TStandInDesktop::~TStandInDesktop() {
    if (&Platform() == this) SetPlatform(this == &Guard() ? nullptr : &Guard());
}

void TStandInDesktop::Install() { SetPlatform(this); }

void TStandInDesktop::Uninstall() {
    if (&Platform() == this) InstallDesktopGuard();
}

void TStandInDesktop::Reset() {
    Messages.clear();
    Questions.clear();
    InputCaptions.clear();
    InputPrompts.clear();
    PictureFilters.clear();
    OpenedUrls.clear();
    Waits.clear();
    CursorMoves.clear();
    Cursor = QPoint();
    Unexpected.clear();
    YesNoAnswers.clear();
    InputAnswers.clear();
    PictureAnswers.clear();
    EveryQuestion.reset();
    EveryInput.reset();
    EveryPicture.reset();
    OnMessage = nullptr;
}

// The dialog is recorded before failing. A set OnUnexpected handler is used first, then a Qt Test
// failure inside a test function, and otherwise the program aborts.
void TStandInDesktop::Fail(const QString& what) {
    Unexpected << what;
    const QByteArray text = "unexpected dialog: " + what.toUtf8();
    if (OnUnexpected) {
        OnUnexpected(QString::fromUtf8(text));
    } else if (QTest::currentTestFunction()) {
        QTest::qFail(text.constData(), __FILE__, __LINE__);
    } else {
        // Outside any test function there is no test to fail: end the program.
        std::fprintf(stderr, "%s\n", text.constData());
        std::abort();
    }
}

void TStandInDesktop::ShowMessageBox(const QString& text) {
    Messages << text;
    if (OnMessage) OnMessage(text);
    // A message box needs no reply, so recording it is enough; only the guard treats one as
    // unexpected.
    if (this == &Guard()) Fail(QStringLiteral("message \"%1\"").arg(text));
}

bool TStandInDesktop::AskYesNo(const QString& text, bool) {
    Questions << text;
    if (OnMessage) OnMessage(text);
    // A yes/no question is answered from the scripted list first, then from the standing reply,
    // and otherwise it fails and answers No.
    if (!YesNoAnswers.isEmpty()) return YesNoAnswers.takeFirst();
    if (EveryQuestion) return *EveryQuestion;
    Fail(QStringLiteral("question \"%1\"").arg(text));
    return false;
}

bool TStandInDesktop::InputQuery(const QString& caption, const QString& prompt, QString& value) {
    InputCaptions << caption;
    InputPrompts << prompt;
    if (OnMessage) OnMessage(prompt);
    if (!InputAnswers.isEmpty()) {
        value = InputAnswers.takeFirst();
        return true;
    }
    if (!EveryInput) {
        Fail(QStringLiteral("input box \"%1\"").arg(prompt));
        return false;
    }
    // A null standing input cancels and leaves value untouched, while an empty but non-null text
    // confirms an empty answer.
    if (EveryInput->isNull()) return false;
    value = *EveryInput;
    return true;
}

QString TStandInDesktop::OpenPictureFile(QWidget*, const QString& filter) {
    PictureFilters << filter;
    if (!PictureAnswers.isEmpty()) return PictureAnswers.takeFirst();
    if (EveryPicture) return *EveryPicture;
    Fail(QStringLiteral("picture dialog \"%1\"").arg(filter));
    return QString();
}

void TStandInDesktop::OpenUrl(const QString& url) {
    OpenedUrls << url;
    if (this == &Guard()) Fail(QStringLiteral("open \"%1\"").arg(url));
}

void TStandInDesktop::Wait(int milliseconds) { Waits << milliseconds; }

void TStandInDesktop::SetCursorPos(QPoint screenPos) {
    CursorMoves << screenPos;
    Cursor = screenPos;
}

QPoint TStandInDesktop::CursorPos() { return Cursor; }

// A message is dropped when it starts with the missing-files text; every other message is kept in
// order.
QStringList TStandInDesktop::ErrorMessages() const {
    QStringList errors;
    for (const QString& m : Messages)
        if (!m.startsWith(QLatin1String("There are no these files in the application:"))) errors << m;
    return errors;
}
