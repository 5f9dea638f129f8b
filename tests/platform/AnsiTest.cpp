// The one Windows-1251 conversion of the program: a character without a code is
// one "?", and the characters after it are not harmed.
#include "base/Ansi.h"
#include "base/AnsiText.h"
#include "net/MailFormat.h"
#include "render/BricksScheme.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

struct TCase {
    const char* What;
    QString Text;
    QByteArray Bytes;
};

const TCase Cases[] = {
    {"plain ASCII", QStringLiteral("Olev Tarkan 42"), "Olev Tarkan 42"},
    {"a Latin accent, then the rest", QString::fromUtf8("Müller Hans"), "M?ller Hans"},
    {"two accents apart", QString::fromUtf8("Jörg Ünal"), "J?rg ?nal"},
    {"Cyrillic", QString::fromUtf8("Ёжик Москва"), "\xA8\xE6\xE8\xEA \xCC\xEE\xF1\xEA\xE2\xE0"},
    {"the numero sign and guillemets", QString::fromUtf8("№5 «да»"),
     "\xB9"
     "5 \xAB\xE4\xE0\xBB"},
    {"an emoji is one character", QString::fromUtf8("a😀b"), "a?b"},
    {"a Cyrillic letter after a bad one", QString::fromUtf8("ü Я"), "? \xDF"},
    {"a lone surrogate", QString(QChar(0xD800)) + QLatin1Char('x'), "?x"},
    {"the euro sign", QString::fromUtf8("€"), "\x88"},
};

TEST(AnsiText, EveryCharacterIsOneByteAndOnlyTheUncodedOneIsAQuestionMark) {
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(ToAnsi(c.Text), c.Bytes);
        // The mail and the scheme file go through the same conversion.
        EXPECT_EQ(MailFormat::EncodeText(c.Text), c.Bytes);
        EXPECT_TRUE(WriteBricksScheme(c.Text, {QByteArray("j"), "j", "j", "j", "j", "j", "j", "j", "j", "j"})
                        .startsWith(c.Bytes + '\n'));
    }
}

// Every byte reads as the system's own Windows-1251 decoder reads it, and
// writing it back gives the same byte.
TEST(AnsiText, EveryByteReadsAsTheCodePageAndComesBack) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    const QString text = FromAnsi(all);
    EXPECT_EQ(text, QStringDecoder("windows-1251").decode(all));
    EXPECT_EQ(ToAnsi(text), all);
}

}  // namespace
