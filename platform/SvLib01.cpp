#include "platform/SvLib01.h"
#include "platform/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <memory>
#include <stdexcept>

namespace {

// Held from the first successful test until the process ends.
std::unique_ptr<QLockFile> OnlyCopyLock;

QLockFile::LockError TryLock(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path);
    // A lock left by a copy that died is taken over at once.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return lock->error();
    OnlyCopyLock = std::move(lock);
    return QLockFile::NoError;
}

}  // namespace

bool IsOnlyCopy() {
    if (OnlyCopyLock) return true;
    const QFileInfo lock(Paths().LockFile);
    const QLockFile::LockError error = TryLock(lock.absoluteFilePath());
    if (error == QLockFile::NoError || error == QLockFile::LockFailedError)
        return error == QLockFile::NoError;

    // A lock folder we may not write to keeps its lock in the temporary folder
    // instead, one per lock folder.
    const QByteArray folderHash =
        QCryptographicHash::hash(QFile::encodeName(lock.absolutePath()), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return TryLock(QDir::tempPath() + QLatin1Char('/') + lock.completeBaseName() + QLatin1Char('-') +
                   QString::fromLatin1(folderHash) + QStringLiteral(".lock")) == QLockFile::NoError;
}

void CreateEmptyFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(
            ("Cannot create file " + QFileInfo(fileName).absoluteFilePath() + ": " + f.errorString())
                .toStdString());
}

QByteArray ReadWholeFile(const QString& fileName) {
    QFile f(fileName);
    const auto fail = [&] {
        return std::runtime_error(
            ("Cannot read file " + QFileInfo(fileName).absoluteFilePath() + ": " + f.errorString())
                .toStdString());
    };
    if (!f.open(QIODevice::ReadOnly)) throw fail();
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError) throw fail();
    return data;
}
