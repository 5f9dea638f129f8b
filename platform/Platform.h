#pragma once
// What the windows ask of the desktop: message boxes, questions, the input box,
// the picture dialog, the browser, the pointer. One interface, so a test can
// answer every dialog without touching a window's code.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

class TPlatform {
public:
    virtual ~TPlatform() = default;
    // Plain message box with OK. A "\n\r" pair in the text is one line break.
    // The splash, which stays on top of every window, is hidden while the box
    // is up, so the box can always be read and answered.
    void ShowMessage(const QString& text);
    // Yes/No question; true for Yes. warning selects the warning icon, else none.
    virtual bool AskYesNo(const QString& text, bool warning);
    // Input box; false when cancelled (value then unchanged).
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value);
    // Picture-open dialog; empty when cancelled.
    virtual QString OpenPictureFile(QWidget* parent, const QString& filter);
    // The shell's "open" on a web address or mail link.
    virtual void OpenUrl(const QString& url);
    // Holds the user interface still for a while (a program just started
    // through OpenUrl needs the time to come up).
    virtual void Wait(int milliseconds);
    virtual void SetCursorPos(QPoint screenPos);
    virtual QPoint CursorPos();

protected:
    // The box itself, with the splash out of the way.
    virtual void ShowMessageBox(const QString& text);
};

// The platform in force; the real desktop unless a test installed a stand-in.
TPlatform& Platform();
// Installs a stand-in (not owned); nullptr goes back to the real desktop.
void SetPlatform(TPlatform* platform);

// The splash window while it exists (nullptr when it is gone); messages move it aside.
void SetSplashWindow(QWidget* splash);

// Where a window of size outer goes to be centred in area: (area - window) div 2
// from the area's corner, as integer arithmetic has it. (QRect::center() would
// put it a pixel up and left for an even size.)
QPoint CentredTopLeft(const QRect& area, const QSize& outer);

// Turns the "\n\r" line breaks of the program's texts into "\n" for display.
QString DisplayText(const QString& text);

// Runs action; an exception it throws is shown with its text in a message box
// and goes no further (the handler stops where it failed, the program goes on).
// True when the action ran to its end.
bool ReportExceptions(const std::function<void()>& action);
