#include "app/SvLib01.h"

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
    // Runs before the application object exists, so the executable is found
    // through the process itself.
    const QFileInfo exe(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    const QString name = exe.completeBaseName().isEmpty() ? exe.fileName() : exe.completeBaseName();
    const QString path = exe.absolutePath() + QLatin1Char('/') + name + QStringLiteral(".lock");
    const QLockFile::LockError error = TryLock(path);
    if (error == QLockFile::NoError || error == QLockFile::LockFailedError)
        return error == QLockFile::NoError;

    // A program folder we may not write to (an installed copy) keeps its lock in
    // the temporary folder instead, one per program folder.
    const QByteArray folderHash =
        QCryptographicHash::hash(QFile::encodeName(exe.absolutePath()), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return TryLock(QDir::tempPath() + QLatin1Char('/') + name + QLatin1Char('-') +
                   QString::fromLatin1(folderHash) + QStringLiteral(".lock")) == QLockFile::NoError;
}

void CreateEmptyFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(("Cannot create file " + QFileInfo(fileName).absoluteFilePath() +
                                  ": " + f.errorString())
                                     .toStdString());
}

QByteArray ReadWholeFile(const QString& fileName) {
    QFile f(fileName);
    const auto fail = [&] {
        return std::runtime_error(("Cannot read file " + QFileInfo(fileName).absoluteFilePath() +
                                   ": " + f.errorString())
                                      .toStdString());
    };
    if (!f.open(QIODevice::ReadOnly)) throw fail();
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError) throw fail();
    return data;
}
