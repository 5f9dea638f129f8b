// The bricks scheme file: byte routines, writing, reading, refusing damaged
// files, and the two schemes that ship with the game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <link.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/FullDisk.h"
#include "platform/SpecialFiles.h"
#include "render/BricksScheme.h"
#include "render/Jpeg.h"
#include "render/StreamBytes.h"

namespace {

// The scheme folder in the source tree, from a path fixed when the tests are built.
const QString ShippedBricks = QStringLiteral(BRIKKAMO_SOURCE_DIR "/data/Bricks");

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    // Each value is cut to a char, so bytes 128..255 can be written as plain numbers.
    for (int v : values) out.append(static_cast<char>(v));
    return out;
}

// Ten stand-in pictures of different lengths and contents (not JPEG: the
// splitting does not look inside them).
TSchemeJpegs FakeJpegs() {
    TSchemeJpegs jpegs;
    for (int i = 0; i < SchemePictureCount; ++i) {
        QByteArray d;
        for (int k = 0; k < 40 + 37 * i; ++k) d.append(static_cast<char>((k * 7 + i * 31) & 0xFF));
        jpegs[static_cast<size_t>(i)] = d;
    }
    return jpegs;
}

// Eight-by-eight tiles of different colours, encoded for real. They are used wherever the reader
// decodes the pictures.
TSchemeJpegs RealJpegs() {
    TSchemeJpegs jpegs;
    for (int i = 0; i < SchemePictureCount; ++i) {
        QImage tile(8, 8, QImage::Format_RGB32);
        tile.fill(qRgb(25 * i, 200 - 15 * i, 90));
        jpegs[static_cast<size_t>(i)] = EncodeJpeg(tile);
    }
    return jpegs;
}

QByteArray Block(const QByteArray& jpeg) {
    const auto n = static_cast<int>(jpeg.size());
    QByteArray reversed = jpeg;
    std::reverse(reversed.begin(), reversed.end());
    // A block is the length in two bytes, low byte first, followed by the picture reversed. For
    // example, 300 bytes is 0x12C, stored as 0x2C then 0x01.
    return Bytes({n & 0xFF, (n >> 8) & 0xFF}) + reversed;
}

// A file from an author line and a plain body, stored as the format stores it.
QByteArray StoreBody(const QByteArray& authorLine, QByteArray plain) {
    // The whole body is adjusted first and reversed second. LayoutMatchesTheFormat depends on this
    // order, and the author line is left untouched.
    ScrambleStreamBytes(true, 0, plain.size() - 1, plain);
    ReverseStreamBytes(0, plain.size() - 1, plain);
    return authorLine + plain;
}

QByteArray PlainBody(const TSchemeJpegs& jpegs, int count) {
    QByteArray body;
    // Only the first count pictures are used, so a count below ten builds a body that is short of
    // pictures.
    for (int i = 0; i < count; ++i) body += Block(jpegs[static_cast<size_t>(i)]);
    return body;
}

}  // namespace

TEST(StreamBytes, ReverseSwapsTheRangeOnly) {
    const struct {
        qsizetype first, last;
        const char* expected;
    } cases[] = {
        {0, 5, "fedcba"}, {1, 3, "adcbef"}, {0, 4, "edcbaf"}, {2, 2, "abcdef"}, {4, 1, "abcdef"},
    };
    for (const auto& c : cases) {
        QByteArray s("abcdef");
        // first and last are both included. When first is not below last ({2, 2} and {4, 1}),
        // nothing changes.
        ReverseStreamBytes(c.first, c.last, s);
        EXPECT_EQ(s, QByteArray(c.expected)) << c.first << ".." << c.last;
    }
}

TEST(StreamBytes, ScrambleAddsOnOddSubtractsOnEvenAndUndoes) {
    QByteArray s(6, '\0');
    // Counting k from 1 at the first byte in the range: k=1 adds 1, k=2 subtracts 2 (giving 254),
    // k=3 adds 3, and k=4 subtracts 4 (giving 252). The byte outside the range stays 0.
    ScrambleStreamBytes(true, 1, 4, s);
    EXPECT_EQ(s, Bytes({0, 1, 254, 3, 252, 0}));
    ScrambleStreamBytes(false, 1, 4, s);
    EXPECT_EQ(s, QByteArray(6, '\0'));
    // With false the signs flip on zeros: k=1 subtracts 1, giving 255, and k=2 adds 2.
    ScrambleStreamBytes(false, 0, 1, s);
    EXPECT_EQ(s.left(2), Bytes({255, 2}));
    QByteArray untouched("xyz");
    ScrambleStreamBytes(true, 2, 1, untouched);
    EXPECT_EQ(untouched, QByteArray("xyz"));
}

TEST(StreamBytes, AdjustmentRepeatsEvery256Bytes) {
    QByteArray s(700, '\0');
    ScrambleStreamBytes(true, 0, s.size() - 1, s);
    // Adding or subtracting 256 leaves a byte as it is, and k and k+256 share parity, so the
    // adjustment comes back every 256 bytes.
    for (int i = 0; i + 256 < s.size(); ++i) ASSERT_EQ(s[i], s[i + 256]) << i;
    EXPECT_EQ(static_cast<unsigned char>(s[255]), 0);  // k = 256 subtracts nothing
    EXPECT_EQ(static_cast<unsigned char>(s[256]), 1);  // k = 257 adds 1 again
}

TEST(SchemeFile, WriteThenReadGivesBackAuthorAndPictures) {
    const TSchemeJpegs jpegs = FakeJpegs();
    const QString author = QStringLiteral("Автор Brikkamo");  // Cyrillic is Windows-1251 in the file
    const QByteArray file = WriteBricksScheme(author, jpegs);
    // The author's Cyrillic is stored as single bytes, then a space, the Latin part and the line
    // feed.
    EXPECT_TRUE(file.startsWith(Bytes({0xC0, 0xE2, 0xF2, 0xEE, 0xF0, ' '}) + "Brikkamo\n"));
    // Parsing only splits the file, so the fake pictures come back without being decoded.
    const TSchemeContents back = ParseBricksScheme(file, QStringLiteral("a.brk"));
    EXPECT_EQ(back.Author, author);
    for (int i = 0; i < SchemePictureCount; ++i)
        EXPECT_EQ(back.Jpegs[static_cast<size_t>(i)], jpegs[static_cast<size_t>(i)]) << "picture " << i + 1;
}

TEST(SchemeFile, LayoutMatchesTheFormat) {
    const TSchemeJpegs jpegs = FakeJpegs();
    // Covers an empty author and a long one, to show the body does not depend on the author line.
    for (const char* author : {"Skromm", "", "A much longer author line of the workshop"}) {
        const QByteArray file = WriteBricksScheme(QString::fromLatin1(author), jpegs);
        const QByteArray line = QByteArray(author) + '\n';
        ASSERT_TRUE(file.startsWith(line)) << author;
        const QByteArray body = file.mid(line.size());
        // The body is the plain body adjusted (+1, -2, +3, ... from its first
        // byte, whatever the author's length) and then reversed.
        EXPECT_EQ(body, StoreBody(QByteArray(), PlainBody(jpegs, 10))) << author;
        // The first stored byte is the adjusted last plain byte: the first byte of
        // picture 10; the last stored byte is picture 1's length, low byte, plus 1.
        const qsizetype s = body.size();
        // The stored byte 0 was the last plain byte, adjusted with k = s mod 256, added when s is
        // odd and subtracted when it is even. Because blocks are reversed, that byte is picture
        // 10's first byte.
        const int k = static_cast<int>(s & 0xFF);
        const auto first10 = static_cast<unsigned char>(jpegs[9][0]);
        EXPECT_EQ(static_cast<unsigned char>(body[0]),
                  static_cast<unsigned char>((s % 2) ? first10 + k : first10 - k));
        // The last stored byte was the first plain byte, at k = 1, so it got +1.
        EXPECT_EQ(static_cast<unsigned char>(body[s - 1]),
                  static_cast<unsigned char>((jpegs[0].size() & 0xFF) + 1));
    }
}

TEST(SchemeFile, SamePicturesUnderOtherAuthorsGiveTheSameBody) {
    const TSchemeJpegs jpegs = FakeJpegs();
    const QByteArray a = WriteBricksScheme(QStringLiteral("Skromm"), jpegs);
    const QByteArray b = WriteBricksScheme(QStringLiteral("Brikkamo workshop"), jpegs);
    // 6 and 17 letters plus a line feed: the bodies start at 7 and 18 and must match byte for
    // byte.
    EXPECT_EQ(a.mid(7), b.mid(18));
}

TEST(SchemeFile, WriterRefusesWhatTheFormatCannotHold) {
    const TSchemeJpegs good = FakeJpegs();
    TSchemeJpegs largest = good, tooLarge = good, empty = good;
    largest[3] = QByteArray(65535, 'x');
    tooLarge[3] = QByteArray(65536, 'x');
    empty[5].clear();
    // 65535 is the largest length two bytes can hold, and it survives a write and a read.
    EXPECT_EQ(ParseBricksScheme(WriteBricksScheme("w", largest), "w.brk").Jpegs[3].size(), 65535);
    const struct {
        const char* name;
        QString author;
        TSchemeJpegs jpegs;
        const char* message;
    } cases[] = {
        {"65536 bytes", "w", tooLarge, "level 4 has 65536 bytes"},
        {"empty picture", "w", empty, "level 6 is empty"},
        {"line feed in author", "two\nlines", good, "line break"},
        {"author too long", QString(255, 'a'), good, "too long"},
    };
    for (const auto& c : cases) {
        try {
            WriteBricksScheme(c.author, c.jpegs);
            ADD_FAILURE() << c.name << ": written";
        } catch (const EBricksSchemeError& e) {
            // Messages count levels from 1, so index 3 is level 4.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST(SchemeFile, DamagedFilesAreRefusedWithFileAndFault) {
    const TSchemeJpegs jpegs = RealJpegs();
    const QByteArray line = "Tester\n";
    QByteArray cutJpeg = jpegs[6].left(jpegs[6].size() / 2);
    TSchemeJpegs withCut = jpegs, withGarbage = jpegs, withEmpty = jpegs;
    withCut[6] = cutJpeg;
    withGarbage[3] = QByteArray("this is no picture at all");
    withEmpty[1].clear();
    const struct {
        const char* name;
        QByteArray file;
        const char* fault;
    } cases[] = {
        {"empty", QByteArray(), "it is empty"},
        {"no line feed", QByteArray("Author without an end"), "no line feed"},
        {"line feed too late", QByteArray(300, 'a') + '\n' + PlainBody(jpegs, 10), "no line feed"},
        {"no body", line, "holds 0 pictures"},
        {"fewer than ten", StoreBody(line, PlainBody(jpegs, 9)), "holds 9 pictures instead of ten"},
        {"cut inside a length", StoreBody(line, PlainBody(jpegs, 9) + "\x05"),
         "ends inside the length of picture 10"},
        {"length past the end", StoreBody(line, PlainBody(jpegs, 9) + Block(jpegs[9]).left(40)),
         "picture 10 claims"},
        {"huge length", StoreBody(line, Bytes({0xFF, 0xFF}) + "abc"),
         "picture 1 claims 65535 bytes but only 3 remain"},
        {"bytes after the tenth", StoreBody(line, PlainBody(jpegs, 10) + "xyz"),
         "3 bytes follow the tenth picture"},
        {"empty picture", StoreBody(line, PlainBody(withEmpty, 10)), "picture 2 is empty"},
        {"not a JPEG", StoreBody(line, PlainBody(withGarbage, 10)),
         "picture 4 is not a readable JPEG picture"},
        {"JPEG cut short", StoreBody(line, PlainBody(withCut, 10)),
         "picture 7 is not a readable JPEG picture"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const auto& c : cases) {
        const QString name = dir.filePath(QStringLiteral("bad%1.brk").arg(++n));
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.file);
        f.close();
        try {
            LoadBricksScheme(name);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const EBricksSchemeError& e) {
            const std::string message = e.what();
            // Every refusal has to name the file as well as the fault.
            EXPECT_NE(message.find(name.toStdString()), std::string::npos) << c.name << ": " << message;
            EXPECT_NE(message.find(c.fault), std::string::npos) << c.name << ": " << message;
        }
    }
    try {
        LoadBricksScheme(dir.filePath("missing.brk"));
        ADD_FAILURE() << "a missing file was accepted";
    } catch (const EBricksSchemeError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.brk"), std::string::npos) << e.what();
    }
}

TEST(SchemeFile, AFileCutShortAnywhereIsRefused) {
    const QByteArray file = WriteBricksScheme("Tester", RealJpegs());
    ASSERT_EQ(DecodeBricksScheme(file, "whole.brk").Author, QStringLiteral("Tester"));
    // Every 13th length from 0 up is tried. Each shorter copy must be refused, never taken as a
    // smaller scheme.
    for (qsizetype size = 0; size < file.size(); size += 13)
        EXPECT_THROW(DecodeBricksScheme(file.left(size), "cut.brk"), EBricksSchemeError) << size;
}

TEST(SchemeFile, AFullDiskKeepsTheWholeOldScheme) {
    // The body runs once for each kind of full disk the platform helper provides.
    ForEachFullDisk([](TFullDisk& disk) {
        SCOPED_TRACE(disk.Name());
        const QString path = disk.FilePath("Mine.brk");
        // A good old scheme is written first, and its bytes are kept for comparison.
        SaveBricksScheme(path, "Old", FakeJpegs());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray old = f.readAll();
        f.close();
        disk.Fill();
        try {
            SaveBricksScheme(path, "New", RealJpegs());
            ADD_FAILURE() << "no error";
        } catch (const EBricksSchemeError& e) {
            EXPECT_NE(
                std::string(e.what()).find("Unable to write the bricks scheme file \"" + path.toStdString()),
                std::string::npos)
                << e.what();
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The failed save must leave the old bytes in place and no extra file in the folder.
        EXPECT_EQ(f.readAll(), old);
        EXPECT_EQ(disk.Entries(), QStringList{"Mine.brk"});
    });
}

// A named pipe must not block the reader, nor a device fill the memory; a
// file larger than ten of the largest pictures and an author line is no
// scheme either. Each is refused by the file's name.
TEST(SchemeFile, OnlyARegularFileWithinTheFormatsSizeIsRead) {
    QTemporaryDir dir;
    for (TSpecial kind : AllSpecials) {
        SCOPED_TRACE(SpecialName(kind));
        const QString path = dir.filePath(QStringLiteral("special%1.brk").arg(int(kind)));
        // Each kind of special file is made under a .brk name, and each must get exactly the same
        // message.
        ASSERT_TRUE(MakeSpecial(kind, path));
        try {
            LoadBricksScheme(path);
            ADD_FAILURE() << "accepted";
        } catch (const EBricksSchemeError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open the bricks scheme file \"" + path.toStdString() +
                                                 "\": it is not a regular file.");
        }
    }
    // 255 bytes for the author line and ten blocks of two length bytes plus 65535 picture bytes.
    EXPECT_EQ(SchemeMaxFileBytes, 255 + 10 * (2 + 65535));
    const QString large = dir.filePath("large.brk");
    QFile f(large);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte past the limit is enough for the file to be called too large.
    ASSERT_TRUE(f.resize(SchemeMaxFileBytes + 1));
    f.close();
    try {
        LoadBricksScheme(large);
        ADD_FAILURE() << "accepted";
    } catch (const EBricksSchemeError& e) {
        EXPECT_NE(std::string(e.what()).find("large.brk\" is damaged: it is too large"), std::string::npos)
            << e.what();
    }
}

// Start-up reads the scheme in play ahead, on a worker. The next loading takes
// those pictures only for that file holding the bytes decoded, and only once;
// with the JPEG library gone, a loading that succeeds took them, one that has
// to decode is refused.
TEST(SchemePrefetch, TheLoadingTakesThePicturesOnlyForTheBytesDecoded) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Play.brk");
    const QString otherPath = dir.filePath("Other.brk");
    TSchemeJpegs reversed = RealJpegs();
    std::reverse(reversed.begin(), reversed.end());
    const QByteArray first = WriteBricksScheme("First", RealJpegs());
    // The same pictures in reverse order give another file of equal size, so writing it in place
    // replaces every byte.
    const QByteArray second = WriteBricksScheme("Other", reversed);  // the same size
    ASSERT_EQ(first.size(), second.size());
    const TDecodedScheme firstDecoded = DecodeBricksScheme(first, path);
    const TDecodedScheme secondDecoded = DecodeBricksScheme(second, path);
    const auto put = [](const QString& file, const QByteArray& bytes) {
        // Opened for reading and writing without truncating, so the file's size stays as it is.
        QFile f(file);  // in place: the same file, rewritten
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.write(bytes) == bytes.size());
    };
    const auto same = [](const TDecodedScheme& a, const TDecodedScheme& b) {
        return a.Author == b.Author && a.Pictures == b.Pictures;
    };
    const auto prefetch = [](const QString& file) {
        PrefetchBricksScheme([file] { return file; });
        WaitForBricksSchemePrefetch();
    };
    struct TNoJpeg {
        // Points the loader at a library that cannot be found, so any decode fails. The destructor
        // restores the default.
        TNoJpeg() { SetJpegLibrary("libjpeg-brikkamo-missing.so.62"); }
        ~TNoJpeg() { SetJpegLibrary({}); }
    };
    put(path, first);
    put(otherPath, second);

    prefetch(path);
    {
        TNoJpeg gone;
        // Succeeds only by taking the pictures read ahead; the second load finds them used up.
        EXPECT_TRUE(same(LoadBricksScheme(path), firstDecoded));
        EXPECT_THROW(LoadBricksScheme(path), EBricksSchemeError);  // spent
    }

    prefetch(path);
    // The file is rewritten after the read-ahead, so its bytes no longer match. The loader has to
    // decode afresh and returns the second scheme.
    put(path, second);
    EXPECT_TRUE(same(LoadBricksScheme(path), secondDecoded));

    prefetch(otherPath);
    {
        TNoJpeg gone;
        // The read-ahead belongs to another file, so it is not used, and this load also discards
        // it.
        EXPECT_THROW(LoadBricksScheme(path), EBricksSchemeError);       // not the file read
        EXPECT_THROW(LoadBricksScheme(otherPath), EBricksSchemeError);  // nor kept for later
    }
}

// A damaged file read ahead is refused by its loading, with its own message.
TEST(SchemePrefetch, ADamagedFileIsRefusedByTheLoading) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Cut.brk");
    {
        QFile f(path);
        const QByteArray file = WriteBricksScheme("Tester", RealJpegs());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(file.left(file.size() / 2)) > 0);
    }
    std::string plain;
    try {
        LoadBricksScheme(path);
    } catch (const EBricksSchemeError& e) {
        // The message from a plain load, with no read-ahead, to compare against.
        plain = e.what();
    }
    ASSERT_FALSE(plain.empty());
    PrefetchBricksScheme([path] { return path; });
    try {
        LoadBricksScheme(path);
        ADD_FAILURE() << "a damaged scheme loaded";
    } catch (const EBricksSchemeError& e) {
        // A read-ahead of the damaged file must end in the same message, word for word.
        EXPECT_EQ(std::string(e.what()), plain);
    }
}

TEST(ShippedSchemes, LoadWithTenDistinctSmallBaselinePictures) {
    QByteArray firstPictures[2];
    int s = 0;
    for (const char* name : {"Scheme01.brk", "Scheme02.brk"}) {
        const QString path = QDir(ShippedBricks).filePath(QString::fromLatin1(name));
        const TDecodedScheme scheme = LoadBricksScheme(path);
        EXPECT_EQ(scheme.Author, QStringLiteral("Brikkamo workshop"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const TSchemeContents contents = ParseBricksScheme(f.readAll(), path);
        for (int i = 0; i < SchemePictureCount; ++i) {
            const QImage& p = scheme.Pictures[static_cast<size_t>(i)];
            // Each shipped picture fits in 72 x 72. Its JPEG must hold the baseline frame marker,
            // and it must differ from every lower level's picture.
            EXPECT_TRUE(p.width() <= 72 && p.height() <= 72) << name << " level " << i + 1;
            const QByteArray& jpeg = contents.Jpegs[static_cast<size_t>(i)];
            EXPECT_TRUE(jpeg.contains("\xFF\xC0")) << name << " level " << i + 1 << " is not baseline";
            for (int j = 0; j < i; ++j)
                EXPECT_NE(p, scheme.Pictures[static_cast<size_t>(j)])
                    << name << " levels " << j + 1 << ", " << i + 1;
        }
        firstPictures[s++] = contents.Jpegs[0];
    }
    // The two shipped schemes must not share their first picture.
    EXPECT_NE(firstPictures[0], firstPictures[1]);
}

TEST(ShippedSchemes, RegeneratingGivesTheSameBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess gen;
    gen.start(QStringLiteral(GEN_SCHEMES_PATH), {dir.path()});
    // The generator gets up to two minutes. Its output must match the shipped files byte for byte.
    ASSERT_TRUE(gen.waitForFinished(120000));
    ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();
    for (const char* name : {"Scheme01.brk", "Scheme02.brk"}) {
        QFile shipped(QDir(ShippedBricks).filePath(QString::fromLatin1(name)));
        QFile fresh(QDir(dir.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly) && fresh.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(shipped.readAll() == fresh.readAll()) << name << " differs from its generator's output";
    }
}

namespace {

bool JpegLibraryMapped() {
    return dl_iterate_phdr(
               [](dl_phdr_info* info, size_t, void*) {
                   // Returning 1 ends the walk at the first loaded object whose name contains
                   // libjpeg. A nonzero result from the walk means one was found.
                   return info->dlpi_name && std::strstr(info->dlpi_name, "libjpeg") ? 1 : 0;
               },
               nullptr) != 0;
}

}  // namespace

// libjpeg is in the process only while pictures are read or written: a scheme
// read and written leaves it gone, and a run of pictures under one hold keeps it.
TEST(JpegLibrary, IsLoadedOnlyWhilePicturesAreReadOrWritten) {
    // Precondition: if the test program itself linked libjpeg, it would always be mapped and the
    // checks below would mean nothing.
    ASSERT_FALSE(JpegLibraryMapped()) << "this test program must not link libjpeg";
    const TDecodedScheme scheme = LoadBricksScheme(QDir(ShippedBricks).filePath("Scheme01.brk"));
    EXPECT_FALSE(scheme.Pictures[0].isNull());
    EXPECT_FALSE(JpegLibraryMapped());
    const QByteArray jpeg = EncodeJpeg(scheme.Pictures[0]);
    EXPECT_EQ(DecodeJpeg(jpeg).size(), scheme.Pictures[0].size());
    EXPECT_FALSE(JpegLibraryMapped());
    {
        // A hold keeps the library loaded. A second, nested hold still leaves it there, and it
        // goes away only after both end.
        const TJpegHold hold;
        EXPECT_TRUE(JpegLibraryMapped());
        const TJpegHold inner;
        EXPECT_EQ(JpegPictureSize(jpeg), scheme.Pictures[0].size());
        EXPECT_TRUE(JpegLibraryMapped());
    }
    EXPECT_FALSE(JpegLibraryMapped());
}

// Without libjpeg a scheme is refused with the file and the reason (not as
// damaged), and pictures are refused as faults; once it can be loaded again, all reads.
TEST(JpegLibrary, AMissingLibraryIsAFaultNamedInTheRefusal) {
    const QString path = QDir(ShippedBricks).filePath("Scheme01.brk");
    // A name that cannot be loaded. The refusal must name the scheme file and this library, and
    // must not call the file damaged.
    SetJpegLibrary("libjpeg-missing.so.0");
    try {
        LoadBricksScheme(path);
        ADD_FAILURE() << "a scheme was read without libjpeg";
    } catch (const EBricksSchemeError& e) {
        const QString message = QString::fromLocal8Bit(e.what());
        EXPECT_TRUE(message.contains("Scheme01.brk")) << e.what();
        EXPECT_TRUE(
            message.contains("cannot be read: the JPEG library libjpeg-missing.so.0 cannot be loaded"))
            << e.what();
        EXPECT_FALSE(message.contains("damaged")) << e.what();
    }
    EXPECT_THROW(EncodeJpeg(QImage(8, 8, QImage::Format_RGB32)), EJpegError);
    EXPECT_FALSE(JpegLibraryMapped());
    // Back to the default library, after which the same scheme loads again.
    SetJpegLibrary({});
    EXPECT_FALSE(LoadBricksScheme(path).Pictures[0].isNull());
}
