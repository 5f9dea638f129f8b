#pragma once
// Makes a file or folder refuse writes for the life of the object. Permission
// bits alone do not stop root, so root also gets the immutable flag.

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

class TReadOnly {
public:
    explicit TReadOnly(const QString& path) : Path(QFile::encodeName(path)) {
        struct stat st {};
        if (::stat(Path.constData(), &st) != 0) return;
        Mode = st.st_mode & 07777;
        ::chmod(Path.constData(), Mode & ~0222);
        if (::geteuid() == 0) Immutable = SetImmutable(true);
    }
    ~TReadOnly() {
        if (Immutable) SetImmutable(false);
        if (Mode) ::chmod(Path.constData(), Mode);
    }
    TReadOnly(const TReadOnly&) = delete;
    TReadOnly& operator=(const TReadOnly&) = delete;

    // False where this system lets the writer through anyway.
    bool Refuses() const { return ::access(Path.constData(), W_OK) != 0; }

private:
    QByteArray Path;
    mode_t Mode = 0;
    bool Immutable = false;

    bool SetImmutable(bool on) {
        const int fd = ::open(Path.constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }
};
