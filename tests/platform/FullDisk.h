#pragma once
// A disk that runs full under a save, met in two ways: a real tiny tmpfs filled
// to its last byte (where the test may mount one: root, as in CI), and the file
// layer's seam that fails a save part-way as a full disk does.

#include "base/WholeFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <iostream>
#include <sys/mount.h>
#include <unistd.h>

enum class TDiskKind { Seam, Tmpfs };

inline const char* DiskName(TDiskKind kind) {
    return kind == TDiskKind::Seam ? "file layer seam" : "tiny tmpfs";
}

class TFullDisk {
public:
    explicit TFullDisk(TDiskKind kind) : Kind(kind) {
        if (Kind == TDiskKind::Tmpfs)
            Mounted =
                ::mount("tmpfs", QFile::encodeName(Dir.path()).constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~TFullDisk() {
        SetSaveSpaceForTests(-1);
        if (Mounted) ::umount2(QFile::encodeName(Dir.path()).constData(), MNT_DETACH);
    }
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;

    const char* Name() const { return DiskName(Kind); }
    // False where a tmpfs may not be mounted: skip that variant.
    bool Ready() const { return Kind == TDiskKind::Seam || Mounted; }
    // The folder on the disk.
    QString Path() const { return Dir.path(); }
    QString FilePath(const QString& name) const { return Dir.filePath(name); }

    // From now on a save finds no room: a few bytes go through, then the
    // write fails with "No space left on device".
    void Fill() {
        if (Kind == TDiskKind::Seam) {
            SetSaveSpaceForTests(7);
            return;
        }
        QFile filler(Dir.filePath(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size()) {
        }
        while (filler.write("f", 1) == 1) {
        }
    }
    // Room again, for the save that must then succeed.
    void Free() {
        SetSaveSpaceForTests(-1);
        QFile::remove(Dir.filePath(QStringLiteral(".filler")));
    }
    // The entries of the folder but the filler: no temporary file may stay.
    QStringList Entries() const {
        QStringList names =
            QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        names.removeAll(QStringLiteral(".filler"));
        return names;
    }

private:
    TDiskKind Kind;
    QTemporaryDir Dir;
    bool Mounted = false;
};

// Runs check on each kind of full disk to be had here; the tmpfs is skipped,
// with a note, where it cannot be mounted.
template <class Check>
void ForEachFullDisk(Check check) {
    for (TDiskKind kind : {TDiskKind::Seam, TDiskKind::Tmpfs}) {
        TFullDisk disk(kind);
        if (!disk.Ready()) {
            std::cout << "skipped: a " << disk.Name() << " cannot be mounted here\n";
            continue;
        }
        check(disk);
    }
}
