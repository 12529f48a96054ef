// File names as bytes: whatever their encoding, a name goes through the program's QString and
// comes back the same bytes, and reads with a replacement character where it is not UTF-8.
#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QUrl>

#include <string>

#include "platform/path_bytes.h"

namespace arcsaga::test {
namespace {

struct NameCase {
    const char* name;
    QByteArray bytes;
    bool utf8;          // the bytes are valid UTF-8
    const char* shown;  // how the user reads it (UTF-8, with U+FFFD where bytes are not)
};
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

#define BYTES(literal) QByteArray(literal, sizeof(literal) - 1)

// A save named in the encodings Japanese Windows and older Linux systems wrote, and the byte
// patterns a UTF-8 decoder must not take for characters (overlong forms, encoded surrogates,
// cut sequences, beyond U+10FFFF).
const NameCase kNames[] = {
    {"Ascii", BYTES("/saves/avsave01.dat"), true, "/saves/avsave01.dat"},
    {"Utf8Japanese", BYTES("/saves/セーブ/avsave01.dat"), true, "/saves/セーブ/avsave01.dat"},
    {"Utf8FourBytes", BYTES("/saves/\xF0\x9F\x8E\xAE.dat"), true, "/saves/\xF0\x9F\x8E\xAE.dat"},
    {"ShiftJis", BYTES("/saves/\x83\x5A\x81\x5B\x83\x75/avsave01.dat"), false,
     "/saves/\xEF\xBF\xBDZ\xEF\xBF\xBD[\xEF\xBF\xBDu/avsave01.dat"},
    {"EucJp", BYTES("/saves/\xA5\xBB\xA1\xBC\xA5\xD6.dat"), false,
     "/saves/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.dat"},
    {"Latin1", BYTES("/saves/avsav\xE9.dat"), false, "/saves/avsav\xEF\xBF\xBD.dat"},
    {"Overlong", BYTES("/saves/\xC0\xAF.dat"), false, "/saves/\xEF\xBF\xBD\xEF\xBF\xBD.dat"},
    {"EncodedSurrogate", BYTES("/saves/\xED\xB2\x80.dat"), false,
     "/saves/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.dat"},
    {"CutSequence", BYTES("/saves/\xE3\x81.dat"), false, "/saves/\xEF\xBF\xBD\xEF\xBF\xBD.dat"},
    {"CutAtTheEnd", BYTES("/saves/a\xE3"), false, "/saves/a\xEF\xBF\xBD"},
    {"BeyondUnicode", BYTES("/saves/\xF4\x90\x80\x80"), false,
     "/saves/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"EscapeLookalikeAfterAPair", BYTES("/\xF0\x9F\x8E\xAE\x80"), false, "/\xF0\x9F\x8E\xAE\xEF\xBF\xBD"},
};

class PathBytesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PathBytesTest, ComeBackAsTheSameBytesAndReadWithReplacements)
{
    const NameCase& c = GetParam();
    const QString path = PathFromBytes(c.bytes);
    EXPECT_EQ(PathBytes(path), c.bytes) << "the name names the same file again";
    EXPECT_EQ(ShownPath(path), QString::fromUtf8(c.shown));
    if (c.utf8) {
        EXPECT_EQ(path, QString::fromUtf8(c.bytes)) << "a UTF-8 name is the text it always was";
    }
    // The drop of a file manager: a file:// URL with the bytes percent-encoded.
    const QUrl url(QStringLiteral("file://") + QString::fromLatin1(c.bytes.toPercentEncoding("/")));
    EXPECT_EQ(PathBytes(PathOfLocalFileUrl(url)), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Names, PathBytesTest, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

// Every byte value a name may hold, alone and after a UTF-8 character.
TEST(PathBytes, EveryByteComesBack)
{
    for (int b = 1; b < 256; ++b) {
        for (const QByteArray& bytes : {QByteArray(1, static_cast<char>(b)), BYTES("\xC3\xA9") + char(b)}) {
            SCOPED_TRACE(b);
            EXPECT_EQ(PathBytes(PathFromBytes(bytes)), bytes);
        }
    }
}

// The name shown for a path: its last part, readable.
TEST(PathBytes, TheFileNameShownIsTheLastPartReadable)
{
    EXPECT_EQ(ShownFileName(PathFromBytes(BYTES("/saves/\x83\x5A/avsav\xE9.dat"))),
              QString::fromUtf8("avsav\xEF\xBF\xBD.dat"));
    EXPECT_EQ(ShownFileName(QStringLiteral("avsave01.dat")), QStringLiteral("avsave01.dat"));
}

// The found-saves list tells apart names that differ only in bytes that are no UTF-8.
TEST(ReadablePathTest, ShowsUtf8AsItsCharactersAndEveryOtherByteEscaped)
{
    struct Case {
        std::string bytes;
        QString shown;
    };
    const Case cases[] = {
        {"avsave01.dat", QStringLiteral("avsave01.dat")},
        {"ゲーム/avsave01.dat", QStringLiteral("ゲーム/avsave01.dat")},
        {"a\xFF"
         "b",
         QStringLiteral("a\\xffb")},
        {"\xE3\x81", QStringLiteral("\\xe3\\x81")},           // cut short
        {"\xC0\xAF", QStringLiteral("\\xc0\\xaf")},           // an overlong '/'
        {"\xED\xA0\x80", QStringLiteral("\\xed\\xa0\\x80")},  // a surrogate
        {"\xF0\x9F\x8E\xAE", QString::fromUtf8("\xF0\x9F\x8E\xAE")},
        {"\xF4\x90\x80\x80", QStringLiteral("\\xf4\\x90\\x80\\x80")},  // beyond U+10FFFF
        {"", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ReadablePath(c.bytes), c.shown);
    }
}

}  // namespace
}  // namespace arcsaga::test
