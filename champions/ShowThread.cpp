/*
 * Keeps a static table from each owner to its live show threads, guarded by Lock; a thread adds
 * itself when created and removes itself when destroyed. StopAll takes an owner's list, nulls each
 * Owner and releases Closed, so run either returns without posting the show or stops waiting, then
 * waits for each thread.
 */
#include "champions/ShowThread.h"

#include "platform/SoundEffects.h"

QMutex TBPShowThread::Lock;
QHash<QObject*, QList<TBPShowThread*>> TBPShowThread::Running;

TBPShowThread::TBPShowThread(QObject* owner, std::function<void()> show)
    : Owner(owner), Show(std::move(show)) {
    {
        QMutexLocker lock(&Lock);
        if (Owner) Running[Owner].append(this);
    }
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

TBPShowThread::~TBPShowThread() {
    QMutexLocker lock(&Lock);
    if (!Owner) return;
    auto it = Running.find(Owner);
    if (it == Running.end()) return;
    it->removeOne(this);
    if (it->isEmpty()) Running.erase(it);
}

void TBPShowThread::StopAll(QObject* owner) {
    QList<TBPShowThread*> running;
    {
        QMutexLocker lock(&Lock);
        running = Running.take(owner);
        for (TBPShowThread* t : running) {
            t->Owner = nullptr;
            t->Closed.release();
        }
    }
    // Their sound may still be playing; the window they would show is going.
    for (TBPShowThread* t : running) {
        t->wait();
        delete t;
    }
}

void TBPShowThread::run() {
    PlaySoundEffect(ChampionsSound, true);
    {
        QMutexLocker lock(&Lock);
        // Checked under the same lock StopAll holds, so the show is posted only while the owner is
        // still linked.
        if (!Owner) return;
        QMetaObject::invokeMethod(
            Owner,
            [this] {
                Show();
                Closed.release();
            },
            Qt::QueuedConnection);
    }
    Closed.acquire();
}
