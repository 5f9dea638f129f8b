#include "platform/SvLib01.h"
#include "platform/ReadOnly.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// Another copy of this test program that takes the single-copy lock, says
// whether it got it, and keeps running until told to end.
class TOtherCopy {
public:
    explicit TOtherCopy(const QString& program = QCoreApplication::applicationFilePath(),
                        const QString& runtimeFolder = {}) {
        if (!runtimeFolder.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("XDG_RUNTIME_DIR", runtimeFolder);
            Process.setProcessEnvironment(env);
        }
        Process.start(program, {"--other-copy"});
        if (Process.waitForReadyRead(10000)) Answer = Process.readLine().trimmed();
    }
    ~TOtherCopy() { End(); }
    QByteArray Answer;  // "only" or "second"
    void End() {
        if (Process.state() == QProcess::NotRunning) return;
        Process.closeWriteChannel();
        Process.waitForFinished(10000);
    }
    void Kill() {
        Process.kill();
        Process.waitForFinished(10000);
    }

private:
    QProcess Process;
};

// A copy that is running, or that died without cleaning up, is told apart; the
// lock is held until the process ends.
TEST(IsOnlyCopy, FailsWhileAnotherLiveCopyHoldsTheLock) {
    {
        TOtherCopy first;
        ASSERT_EQ(first.Answer, "only");
        TOtherCopy second;
        EXPECT_EQ(second.Answer, "second");
        first.End();
        TOtherCopy third;
        EXPECT_EQ(third.Answer, "only");
        third.Kill();  // leaves its lock file behind
        TOtherCopy fourth;
        EXPECT_EQ(fourth.Answer, "only");
    }
    EXPECT_TRUE(IsOnlyCopy());
    EXPECT_TRUE(IsOnlyCopy());  // asking again in the same copy
    TOtherCopy late;
    EXPECT_EQ(late.Answer, "second");
}

// A copy whose folder it may not write is an installed one: it keeps its lock
// in the player's runtime folder and still finds a second copy.
TEST(IsOnlyCopy, WorksFromAFolderThatCannotBeWritten) {
    QTemporaryDir dir, runtime;
    const QString program = dir.filePath("Brikkamo");
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), program));
    TReadOnly guard(dir.path());
    if (!guard.Refuses()) GTEST_SKIP() << "this system lets every write through";
    TOtherCopy first(program, runtime.path());
    EXPECT_EQ(first.Answer, "only");
    TOtherCopy second(program, runtime.path());
    EXPECT_EQ(second.Answer, "second");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Brikkamo.lock")));
    EXPECT_TRUE(QFileInfo::exists(runtime.filePath("brikkamo.lock")));
}

TEST(CreateEmptyFile, CreatesOrEmptiesAndReportsFailure) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Brikkamo.ini");
    CreateEmptyFile(path);
    EXPECT_TRUE(QFileInfo::exists(path));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Size=3\n");
    }
    CreateEmptyFile(path);
    EXPECT_EQ(QFileInfo(path).size(), 0);

    const QString bad = dir.filePath("Brikkamo.ini/inside.ini");  // a file is no folder
    try {
        CreateEmptyFile(bad);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::strstr(e.what(), bad.toUtf8().constData()), nullptr) << e.what();
    }
}

TEST(ReadWholeFile, ReadsEveryByteAndNamesAMissingFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Brikkamo.snd");
    QByteArray data(70000, '\0');
    for (int i = 0; i < data.size(); ++i) data[i] = char(i * 7);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    EXPECT_EQ(ReadWholeFile(path), data);

    const QString missing = dir.filePath("missing.snd");
    try {
        ReadWholeFile(missing);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::strstr(e.what(), missing.toUtf8().constData()), nullptr) << e.what();
    }
    EXPECT_THROW(ReadWholeFile(dir.path()), std::runtime_error);  // a folder
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--other-copy") == 0) {
        std::printf("%s\n", IsOnlyCopy() ? "only" : "second");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
