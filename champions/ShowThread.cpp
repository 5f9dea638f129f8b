#include "champions/ShowThread.h"

#include "platform/SoundEffects.h"
#include "champions/BPList.h"

QMutex TBPShowThread::Lock;

TBPShowThread::TBPShowThread(TBestPlayerForm* form) : Form(form) {
    {
        QMutexLocker lock(&Lock);
        if (Form) Form->Threads.append(this);
    }
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

TBPShowThread::~TBPShowThread() {
    QMutexLocker lock(&Lock);
    if (Form) Form->Threads.removeOne(this);
}

void TBPShowThread::run() {
    PlaySoundEffect(ChampionsSound, true);
    {
        QMutexLocker lock(&Lock);
        TBestPlayerForm* form = Form;
        if (!form) return;
        QMetaObject::invokeMethod(
            form,
            [form, this] {
                form->ShowChampions();
                Closed.release();
            },
            Qt::QueuedConnection);
    }
    Closed.acquire();
}
