#pragma once
// The champions window's show thread.

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <functional>

// Plays the champions sound to its end on its own thread, then has the
// user-interface thread run show (which shows the window modally) and waits for
// it to return. Created running; frees itself when done. Its owner stops every
// thread of its own with StopAll before it goes.
class TBPShowThread : public QThread {
    Q_OBJECT
public:
    TBPShowThread(QObject* owner, std::function<void()> show);
    ~TBPShowThread() override;

    // Cuts the owner's threads loose (none will show anything) and waits for
    // their sound to end.
    static void StopAll(QObject* owner);

protected:
    void run() override;

private:
    // Guards the links between the owners and their threads.
    static QMutex Lock;
    static QHash<QObject*, QList<TBPShowThread*>> Running;
    QObject* Owner;  // null once cut loose
    std::function<void()> Show;
    QSemaphore Closed;  // released when the window has closed
};
