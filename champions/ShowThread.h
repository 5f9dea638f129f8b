#pragma once
// The champions window's show thread.

#include <QMutex>
#include <QSemaphore>
#include <QThread>

class TBestPlayerForm;

// Plays the champions sound to its end on its own thread, then has the
// user-interface thread show the champions window modally and waits for it to
// close. Created running; frees itself when done.
class TBPShowThread : public QThread {
    Q_OBJECT
public:
    explicit TBPShowThread(TBestPlayerForm* form);
    ~TBPShowThread() override;

protected:
    void run() override;

private:
    friend class TBestPlayerForm;
    // Guards the link between the window and its show threads, which the
    // window cuts when it is destroyed.
    static QMutex Lock;
    TBestPlayerForm* Form;  // null once the window has gone
    QSemaphore Closed;      // released when the window has closed
};
