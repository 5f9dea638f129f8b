// Whole-file reads within a bound: every byte of a file up to the bound, a
// refusal past it, and no more memory held than the file needs.
#include "base/WholeFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr qint64 Bound = 5000;

QByteArray Pattern(qsizetype size) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char(i * 13 + 1);
    return bytes;
}

TEST(ReadWholeRegularFile, ReadsUpToTheBoundAndRefusesPastIt) {
    QTemporaryDir dir;
    struct Case {
        qsizetype Size;
        TReadStatus Status;
    } const cases[] = {
        {0, TReadStatus::Ok},
        {1, TReadStatus::Ok},
        {Bound - 1, TReadStatus::Ok},
        {Bound, TReadStatus::Ok},
        {Bound + 1, TReadStatus::TooLarge},
        {3 * Bound, TReadStatus::TooLarge},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::number(c.Size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Pattern(c.Size));
        file.close();
        const TWholeRead read = ReadWholeRegularFile(path, Bound);
        EXPECT_EQ(read.Status, c.Status) << c.Size;
        if (c.Status == TReadStatus::Ok) {
            EXPECT_EQ(read.Bytes, Pattern(c.Size)) << c.Size;
            // A file far under its bound holds no room for the bound.
            EXPECT_LE(read.Bytes.capacity(), c.Size + 64) << c.Size;
        } else {
            EXPECT_TRUE(read.Bytes.isEmpty()) << c.Size;
        }
    }
}

// A file whose size the system gives as 0 still reads whole (the kernel's own
// files), within the same bound.
TEST(ReadWholeRegularFile, ReadsAFileLargerThanItsStatedSize) {
    QFile direct("/proc/self/maps");
    ASSERT_TRUE(direct.open(QIODevice::ReadOnly));
    ASSERT_EQ(direct.size(), 0);
    const TWholeRead read = ReadWholeRegularFile("/proc/self/maps", 1 << 24);
    ASSERT_EQ(read.Status, TReadStatus::Ok) << read.Reason.toStdString();
    EXPECT_TRUE(read.Bytes.contains("[stack]"));
    EXPECT_EQ(ReadWholeRegularFile("/proc/self/maps", 16).Status, TReadStatus::TooLarge);
}

}  // namespace
