#include "platform/Platform.h"

#include "platform/PicturePreview.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QUrl>

#include <exception>

namespace {
TPlatform RealPlatform;
// Never null: SetPlatform turns nullptr into the real platform.
TPlatform* Current = &RealPlatform;
// The QPointer becomes null when the splash is destroyed, so a gone splash is simply skipped.
QPointer<QWidget> Splash;

// May be null when no window of the application is active; the box then has no parent.
QWidget* DialogParent() { return QApplication::activeWindow(); }
}  // namespace

TPlatform& Platform() { return *Current; }
void SetPlatform(TPlatform* platform) { Current = platform ? platform : &RealPlatform; }

QString DisplayText(const QString& text) {
    QString s = text;
    // "\n\r" is replaced first; replacing a lone '\r' first would turn each "\n\r" into two
    // breaks. Example: "a\n\rb" becomes "a\nb".
    s.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

void SetSplashWindow(QWidget* splash) { Splash = splash; }

QPoint CentredTopLeft(const QRect& area, const QSize& outer) {
    // Example: an area 100 wide at x 0 and a window 51 wide give x = 49 / 2 = 24; a window 120
    // wide gives -10.
    return area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
}

void TPlatform::ShowMessage(const QString& text) {
    // The splash stays on top of every window, the box included: out of the way
    // while the box is up, back afterwards (start-up may go on).
    struct TSplashAside {
        QPointer<QWidget> Hidden;
        TSplashAside() {
            // Only a visible splash is hidden, so one that was already hidden stays hidden
            // afterwards.
            if (Splash && Splash->isVisible()) {
                Hidden = Splash;
                Hidden->hide();
            }
        }
        ~TSplashAside() {
            // The destructor also runs when the box throws; a splash destroyed in the meantime is
            // skipped.
            if (Hidden) {
                Hidden->show();
                // Painted at once, since start-up may go on without returning to the event loop.
                Hidden->repaint();
            }
        }
    } aside;
    ShowMessageBox(text);
}

void TPlatform::ShowMessageBox(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), DisplayText(text), QMessageBox::Ok,
                    DialogParent());
    box.exec();
}

bool TPlatform::AskYesNo(const QString& text, bool warning) {
    QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::NoIcon, QApplication::applicationName(),
                    DisplayText(text), QMessageBox::Yes | QMessageBox::No, DialogParent());
    return box.exec() == QMessageBox::Yes;
}

bool TPlatform::InputQuery(const QString& caption, const QString& prompt, QString& value) {
    bool ok = false;
    // The current value is the default text; it is overwritten only when the box is accepted.
    QString answer = QInputDialog::getText(DialogParent(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok) value = answer;
    return ok;
}

QString TPlatform::OpenPictureFile(QWidget* parent, const QString& filter) {
    // Ten pictures usually come from one folder: open where the last one was.
    static QString lastFolder;
    // Qt's own dialog, not the desktop's: only it takes the preview beside its list.
    QFileDialog dialog(parent, QString(), lastFolder, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    AddPicturePreview(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    const QString file = dialog.selectedFiles().constFirst();
    // absolutePath is the folder that holds the chosen file.
    lastFolder = QFileInfo(file).absolutePath();
    return file;
}

void TPlatform::OpenUrl(const QString& url) { QDesktopServices::openUrl(QUrl(url)); }

// Blocks the calling thread; when that is the user interface thread, nothing repaints or takes
// input meanwhile.
void TPlatform::Wait(int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); }

void TPlatform::SetCursorPos(QPoint screenPos) { QCursor::setPos(screenPos); }

QPoint TPlatform::CursorPos() { return QCursor::pos(); }

bool ReportExceptions(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        // The exception's text is read as UTF-8.
        Platform().ShowMessage(QString::fromUtf8(e.what()));
    } catch (...) {
        Platform().ShowMessage(QStringLiteral("Unknown error."));
    }
    return false;
}
