#pragma once
// The splash window: shown while the main window does its start-up work, with a
// progress bar that start-up moves; freed once every window exists.

#include <QFrame>

class QLabel;
class QProgressBar;

class TSplashForm : public QFrame {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);
    ~TSplashForm() override;

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;  // "Loading data..."
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label2 = nullptr;  // the site address

    // Moves the bar and paints it at once (start-up runs before the event loop).
    void SetProgress(int value);
    void SetSiteAddress(const QString& address);
};

// Moves the splash's bar, or shows the site address, when a splash exists;
// start-up calls them freely.
void SplashProgress(int value);
void SplashSiteAddress(const QString& address);
