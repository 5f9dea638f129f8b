#include "base/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

qint64 SaveSpace = -1;

QString ErrnoText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

class TFd {
public:
    explicit TFd(int fd) : Fd(fd) {}
    ~TFd() {
        if (Fd >= 0) ::close(Fd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Fd;
};

}  // namespace

TWholeRead ReadWholeRegularFile(const QString& path, qint64 maxBytes) {
    TWholeRead out;
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK: opening a named pipe must not wait for a writer. The type is
    // checked on what was opened, so a link swapped in between cannot slip by.
    TFd file(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Fd < 0) {
        const int code = errno;
        out.Status = code == ENOENT ? TReadStatus::Missing : TReadStatus::Failed;
        out.Reason = ErrnoText(code);
        return out;
    }
    struct stat st {};
    if (::fstat(file.Fd, &st) != 0) {
        out.Reason = ErrnoText(errno);
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.Status = TReadStatus::NotRegular;
        out.Reason = QStringLiteral("it is not a regular file");
        return out;
    }
    const auto tooLarge = [&](qint64 size) {
        out.Status = TReadStatus::TooLarge;
        out.Bytes.clear();
        out.Reason = QStringLiteral("it is too large (%1 bytes; at most %2)").arg(size).arg(maxBytes);
        return out;
    };
    if (st.st_size > maxBytes) return tooLarge(st.st_size);
    // Room for the size fstat saw and one byte more, which tells a file that
    // grew since; it grows up to one byte past the bound, never beyond.
    out.Bytes.resize(qsizetype(st.st_size) + 1);
    qint64 got = 0;
    for (;;) {
        if (got == out.Bytes.size()) {
            if (got > maxBytes) break;
            out.Bytes.resize(qsizetype(std::min(maxBytes + 1, 2 * got)));
        }
        const ssize_t n = ::read(file.Fd, out.Bytes.data() + got, size_t(out.Bytes.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.Bytes.clear();
            out.Reason = ErrnoText(errno);
            return out;
        }
        if (n == 0) break;
        got += n;
    }
    if (got > maxBytes) return tooLarge(got);
    out.Bytes.truncate(qsizetype(got));
    out.Bytes.squeeze();
    out.Status = TReadStatus::Ok;
    return out;
}

bool SaveWholeFile(const QString& path, const QByteArray& bytes, QString& reason) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            reason = QStringLiteral("it is not a regular file");
            return false;
        }
        // A file the player made read-only is left alone, as the platform would.
        if (::access(native.constData(), W_OK) != 0) {
            reason = QStringLiteral("the file is read-only");
            return false;
        }
    }
    QSaveFile out(path);
    // Unbuffered: QSaveFile's buffered write hides a full disk and commit()
    // then renames a short file over the old one.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = out.errorString();
        return false;
    }
    const auto fail = [&](const QString& why) {
        out.cancelWriting();
        reason = why;
        return false;
    };
    qint64 done = 0;
    while (done < bytes.size()) {
        qint64 chunk = bytes.size() - done;
        if (SaveSpace >= 0 && done + chunk > SaveSpace) chunk = SaveSpace - done;
        if (chunk <= 0) return fail(ErrnoText(ENOSPC));
        const qint64 n = out.write(bytes.constData() + done, chunk);
        if (n <= 0) return fail(out.errorString());
        done += n;
    }
    if (!out.flush()) return fail(out.errorString());
    // Some file systems report a full disk only when the data is synced.
    if (::fsync(out.handle()) != 0) return fail(ErrnoText(errno));
    if (!out.commit()) {
        reason = out.errorString();
        return false;
    }
    return true;
}

bool WholeFileReplaceable(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) == 0 &&
        (!S_ISREG(st.st_mode) || ::access(native.constData(), W_OK) != 0))
        return false;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::access(folder.constData(), W_OK) == 0;
}

void SetSaveSpaceForTests(qint64 bytes) { SaveSpace = bytes; }
