// The command line's save file named by bytes in any encoding: found, made absolute and handed on
// as those very bytes (a lossy conversion once made such a file "no such file").
#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QTemporaryDir>

#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/path_bytes.h"
#include "shell/command_line.h"

namespace arcsaga::test {
namespace {

#define BYTES(literal) QByteArray(literal, sizeof(literal) - 1)

// The command line as the system gives it: argv, bytes.
TCommandLine Read(const std::vector<QByteArray>& arguments)
{
    std::vector<QByteArray> words{QByteArray("arcsaga-patch")};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (QByteArray& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return ReadCommandLine(static_cast<int>(words.size()), argv.data());
}

struct FileCase {
    const char* name;
    QByteArray file;  // the save's name in the folder
};
void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

const FileCase kFiles[] = {
    {"Utf8", BYTES("セーブ01.dat")},
    {"ShiftJis", BYTES("\x83\x5A\x81\x5B\x83\x75"
                       "01.dat")},
    {"Latin1", BYTES("avsav\xE9.dat")},
};

class CommandLineBytes : public ::testing::TestWithParam<FileCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        folder_ = QFile::encodeName(dir_.path());
        const int fd = open((folder_ + "/" + GetParam().file).constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    QTemporaryDir dir_;
    QByteArray folder_;
};

// Named absolutely or relative to the working folder, the file is the one chosen, by its bytes.
TEST_P(CommandLineBytes, AFileOfAnyEncodingIsChosenByItsBytes)
{
    const QByteArray whole = folder_ + "/" + GetParam().file;
    const TCommandLine absolute = Read({whole});
    ASSERT_EQ(absolute.action, TCommandLine::TAction::Run) << absolute.problem.toStdString();
    EXPECT_EQ(PathBytes(absolute.file), whole);

    char* before = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(folder_.constData()), 0);
    const TCommandLine relative = Read({QByteArray("./") + GetParam().file});
    ASSERT_EQ(chdir(before), 0);
    free(before);
    ASSERT_EQ(relative.action, TCommandLine::TAction::Run) << relative.problem.toStdString();
    EXPECT_EQ(PathBytes(relative.file), whole) << "made absolute, the ./ taken out";
}

// A name that names nothing is told readably (the bytes that are not UTF-8 as U+FFFD).
TEST_P(CommandLineBytes, AMissingFileIsToldReadably)
{
    const TCommandLine line = Read({folder_ + "/gone-" + GetParam().file});
    ASSERT_EQ(line.action, TCommandLine::TAction::Wrong);
    EXPECT_TRUE(line.problem.contains(QStringLiteral("no such file"))) << line.problem.toStdString();
    EXPECT_TRUE(line.problem.contains(ShownPath(PathFromBytes(GetParam().file))))
        << line.problem.toStdString();
    EXPECT_EQ(ShownPath(line.problem), line.problem) << "no escaped byte in the text";
}

INSTANTIATE_TEST_SUITE_P(Names, CommandLineBytes, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A Qt option's value that is a file of such a name (-stylesheet) reaches Qt as the same bytes.
TEST(CommandLineBytesForQt, AnOptionsValueReachesQtAsItsBytes)
{
    const QByteArray sheet = BYTES("/styles/\x83\x5A.qss");
    TQtArguments qt(Read({QByteArray("-stylesheet"), sheet}));
    ASSERT_EQ(qt.Count(), 3);
    EXPECT_EQ(QByteArray(qt.Values()[2]), sheet);
}

}  // namespace
}  // namespace arcsaga::test
