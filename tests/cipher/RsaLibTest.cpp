#include "cipher/RsaLib.h"
#include "cipher/StoredAddresses.h"

#include <QFile>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(BigNumber, PowerLengthAndRemainderOfASmallNumber) {
    const TBigNumber n = BigPower(2, 10);
    EXPECT_EQ(n[0], 0x00);
    EXPECT_EQ(n[1], 0x04);
    for (size_t k = 2; k < n.size(); ++k) EXPECT_EQ(n[k], 0) << k;
    EXPECT_EQ(BigLength(n), 2);
    EXPECT_EQ(BigModByte(n, 7), 2);
}

// 255^99 is the largest power the keys may ask for: it needs all but the last byte.
TEST(BigNumber, TheLargestPowerFillsNinetyNineBytes) {
    const TBigNumber n = BigPower(255, 99);
    EXPECT_EQ(BigLength(n), 99);
    EXPECT_EQ(n[99], 0);
    EXPECT_EQ(n[0], 255);  // 255 = -1 mod 256, and the power is odd
    // 255 = 4 mod 251, so the remainder, which reads every byte, is 4^99 mod 251.
    unsigned expect = 1;
    for (int i = 0; i < 99; ++i) expect = expect * 4 % 251;
    EXPECT_EQ(BigModByte(n, 251), expect);
}

TEST(BigNumber, EdgesOfTheArguments) {
    EXPECT_EQ(BigLength(BigPower(0, 5)), 0);  // zero has no significant byte
    EXPECT_EQ(BigModByte(BigPower(0, 5), 7), 0);
    EXPECT_EQ(BigLength(BigPower(200, 0)), 1);
    EXPECT_EQ(BigModByte(BigPower(200, 0), 255), 1);
    EXPECT_THROW(BigPower(255, 101), std::overflow_error);
    EXPECT_THROW(BigModByte(BigPower(3, 3), 0), std::invalid_argument);
}

TEST(CipherText, KeepsTheLengthAndWorksCodeByCode) {
    EXPECT_EQ(CipherText(QByteArray(), 5, 221), QByteArray());
    // Exponent 1 leaves codes below the modulus and reduces the others.
    const QByteArray codes("\x01\x30\x7F\x80\xC8\xFF", 6);
    EXPECT_EQ(CipherText(codes, 1, 200), QByteArray("\x01\x30\x7F\x80\x00\x37", 6));
    // 2^5 = 32, 3^5 = 243 = 22 mod 221.
    EXPECT_EQ(CipherText(QByteArray("\x02\x03\x02", 3), ResultKey), QByteArray("\x20\x16\x20", 3));
}

TEST(CodesToText, StopsAtTheFirstZeroOrTheHighIndex) {
    const uint8_t codes[] = {'a', 'b', 0, 'c', 'd', 0};
    EXPECT_EQ(CodesToText(codes, 5), "ab");
    const uint8_t noZero[] = {'x', 'y', 'z'};
    EXPECT_EQ(CodesToText(noZero, 1), "xy");
    EXPECT_EQ(CodesToText(noZero, 10), "xyz");  // never beyond the array
}

// Each key and its counterpart undo each other for every code below the modulus.
TEST(CipherKeys, EveryCodeBelowTheModulusComesBack) {
    struct Case {
        TCipherKey key;
        uint8_t counterpart;
    } cases[] = {{SiteKey, 63}, {ContactKey, 27}, {ResultKey, 29}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "modulus " << int(c.key.Modulus));
        QByteArray all;
        for (int code = 0; code < c.key.Modulus; ++code) all.append(char(code));
        const QByteArray enciphered = CipherText(all, c.key);
        EXPECT_NE(enciphered, all);
        EXPECT_EQ(CipherText(enciphered, c.counterpart, c.key.Modulus), all);
        EXPECT_EQ(CipherText(CipherText(all, c.counterpart, c.key.Modulus), c.key), all);
    }
}

TEST(StoredAddresses, DecipherToTheMakersAddresses) {
    EXPECT_EQ(SiteAddress(), "http://brikkamo.example");
    EXPECT_EQ(ContactAddress(), "E-mail: author@bk.test");
    EXPECT_EQ(ContactMailbox(), "author@bk.test");
    EXPECT_EQ(ContactLocalPart(), "author");
    EXPECT_EQ(ContactDomain(), "bk.test");
    EXPECT_EQ(sizeof SiteCodes, 24u);
    EXPECT_EQ(sizeof ContactCodes, 23u);
}

// The plain addresses must not be readable in the compiled library.
TEST(StoredAddresses, ThePlainTextIsNotInTheProgram) {
    QFile lib(CIPHER_LIBRARY);
    ASSERT_TRUE(lib.open(QIODevice::ReadOnly)) << CIPHER_LIBRARY;
    const QByteArray bytes = lib.readAll();
    EXPECT_FALSE(bytes.contains("brikkamo.example"));
    EXPECT_FALSE(bytes.contains("author@bk.test"));
    EXPECT_TRUE(bytes.contains("ContactAddress"));  // the right file was read
}

}  // namespace
