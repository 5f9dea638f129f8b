#pragma once
// The one stand-in for the desktop in every test that shows a window: it answers
// every dialog of TPlatform at once, records what was asked, and answers from
// the replies the test scripted. A question, input box or picture dialog the
// test scripted no reply for is unexpected: it gets the default answer (No,
// cancelled) so nothing waits, is recorded, and fails the running test.

#include "platform/Platform.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TStandInDesktop : public TPlatform {
public:
    TStandInDesktop() = default;
    ~TStandInDesktop() override;
    TStandInDesktop(const TStandInDesktop&) = delete;
    TStandInDesktop& operator=(const TStandInDesktop&) = delete;

    // Makes this the desktop in force until Uninstall or its end.
    void Install();
    // Back to a desktop that answers nothing: every dialog is unexpected.
    void Uninstall();
    // Forgets what was asked and every reply scripted.
    void Reset();

    // What was asked, in order.
    QStringList Messages;       // message boxes (answered OK)
    QStringList Questions;      // yes/no questions
    QStringList InputCaptions;  // input boxes
    QStringList InputPrompts;
    QStringList PictureFilters;  // picture dialogs
    QStringList OpenedUrls;
    QList<int> Waits;  // milliseconds; the stand-in returns at once
    QList<QPoint> CursorMoves;
    QPoint Cursor;           // what CursorPos answers
    QStringList Unexpected;  // the dialogs the test scripted no reply for

    // The script of replies, each taken from the front.
    QList<bool> YesNoAnswers;
    QStringList InputAnswers;    // an answer typed and confirmed
    QStringList PictureAnswers;  // a file chosen; an empty text cancels
    // Standing replies once a list is used up; unset, a further dialog is unexpected.
    std::optional<bool> EveryQuestion;
    std::optional<QString> EveryInput;    // a null text: cancelled
    std::optional<QString> EveryPicture;  // an empty text: cancelled

    // Runs inside every message box, question and input box, while the program waits.
    std::function<void(const QString&)> OnMessage;
    // How an unexpected dialog fails the running test; a Qt Test failure unless set.
    std::function<void(const QString&)> OnUnexpected;

    // The messages other than the start-up list of missing files (which depends
    // on whether this machine has a sound device).
    QStringList ErrorMessages() const;

    void ShowMessageBox(const QString& text) override;
    bool AskYesNo(const QString& text, bool warning) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    QString OpenPictureFile(QWidget* parent, const QString& filter) override;
    void OpenUrl(const QString& url) override;
    void Wait(int milliseconds) override;
    void SetCursorPos(QPoint screenPos) override;
    QPoint CursorPos() override;

private:
    void Fail(const QString& what);
};

// The desktop in force whenever no stand-in is installed (from the program's
// start on): any dialog at all is unexpected, so no test ever reaches the real
// desktop and waits for a click.
void InstallDesktopGuard();
