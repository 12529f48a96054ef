// TRegistry over the INI store: keys as groups, integer reads that throw, text values, writes
// that throw naming the value, the file and the reason, and a corrupt file kept aside.
#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/fresh_store.h"

namespace arcsaga::test {
namespace {

const QString kKey = QStringLiteral("SOFTWARE\\KVT\\ARCSAGA_E\\UNIT1");

using RegistryStore = FreshStore;

TEST_F(RegistryStore, WrittenValuesReadBackInANewAccessor)
{
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kKey, true));
        registry.WriteInteger(QStringLiteral("Top"), -32768);
        registry.WriteInteger(QStringLiteral("Width"), 65536);
        registry.CloseKey();
    }
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kKey, false));
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("Top")), -32768);
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("Width")), 65536);
}

TEST_F(RegistryStore, KeysAreSeparate)
{
    TRegistry writer;
    writer.OpenKey(kKey, true);
    writer.WriteInteger(QStringLiteral("Top"), 1);
    TRegistry other;
    ASSERT_FALSE(other.OpenKey(QStringLiteral("SOFTWARE\\KVT\\ARCSAGA_E\\UNIT2"), false));
    EXPECT_THROW(other.ReadInteger(QStringLiteral("Top")), ERegistryException);
}

TEST_F(RegistryStore, OpeningWithoutCreatingFailsForAnAbsentKey)
{
    TRegistry registry;
    EXPECT_FALSE(registry.OpenKey(kKey, false));
    EXPECT_THROW(registry.ReadInteger(QStringLiteral("Top")), ERegistryException);
    EXPECT_FALSE(QFile::exists(StorePath())) << "reading creates no store";
}

TEST_F(RegistryStore, ReadsThrowForAbsentAndNonIntegerValues)
{
    WriteStoreText(
        "[SOFTWARE]\n"
        "KVT\\ARCSAGA_E\\UNIT1\\Top=12\n"
        "KVT\\ARCSAGA_E\\UNIT1\\Word=abc\n"
        "KVT\\ARCSAGA_E\\UNIT1\\Tail=12x\n"
        "KVT\\ARCSAGA_E\\UNIT1\\Fraction=1.5\n"
        "KVT\\ARCSAGA_E\\UNIT1\\Huge=99999999999\n"
        "KVT\\ARCSAGA_E\\UNIT1\\Empty=\n");
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kKey, false));
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("Top")), 12) << "the file layout the store writes";
    for (const char* name : {"Word", "Tail", "Fraction", "Huge", "Empty", "Absent"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(registry.ReadInteger(QString::fromLatin1(name)), ERegistryException);
    }
}

// Paths are stored as text: the INI file's own characters (comma, semicolon, equals sign, quote,
// backslash), spaces and Japanese must come back unchanged, not split into a list or cut.
TEST_F(RegistryStore, TextValuesReadBackAsWritten)
{
    const QString texts[] = {
        QStringLiteral("/home/u/saves/avsave01.dat"),
        QStringLiteral("/home/u/セーブ データ/avsave01.dat"),
        QStringLiteral("/a,b;c=d#e\\f\"g'h/avsave02.dat"),
        QStringLiteral("@Variant(not one)"),
        QStringLiteral(" leading and trailing "),
        QString(),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        {
            TRegistry registry;
            ASSERT_TRUE(registry.OpenKey(kKey, true));
            registry.WriteString(QStringLiteral("Path"), text);
            registry.CloseKey();
        }
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kKey, false));
        EXPECT_EQ(registry.ReadString(QStringLiteral("Path")), text);
    }
    TRegistry registry;
    registry.OpenKey(kKey, false);
    EXPECT_THROW(registry.ReadString(QStringLiteral("Absent")), ERegistryException);
}

// Writes "Top" once; the error's value name, file and reason, or "written".
std::string WriteTop()
{
    TRegistry registry;
    registry.OpenKey(kKey, true);
    try {
        registry.WriteInteger(QStringLiteral("Top"), 5);
        return "written";
    } catch (const ERegistryWriteError& error) {
        if (std::string(error.what()).find("'Top'") == std::string::npos)
            return std::string("the error does not name the value: ") + error.what();
        if (error.File() != QDir::toNativeSeparators(TRegistry::StoreFile()))
            return "the error names another file: " + error.File().toStdString();
        return error.Reason().toStdString();
    }
}

// A write that cannot reach the file says which value, which file and why, in the user's words:
// the user is told where and why (a bare "cannot write" leaves nothing to do about it).
struct WriteFault {
    const char* name;
    std::function<QString(const QString& folder)> storeIn;  // makes the fault, gives the store path
    const char* reason;
};
void PrintTo(const WriteFault& c, std::ostream* os)
{
    *os << c.name;
}

const WriteFault kWriteFaults[] = {
    {"FolderIsAFile",
     [](const QString& folder) {
         QFile(folder + QStringLiteral("/blocked")).open(QIODevice::WriteOnly);
         return folder + QStringLiteral("/blocked/store.ini");
     },
     "パスの途中にフォルダではないものがあります（ENOTDIR）"},
    {"StoreIsAFolder",
     [](const QString& folder) {
         QDir(folder).mkdir(QStringLiteral("store.ini"));
         return folder + QStringLiteral("/store.ini");
     },
     "ファイルの場所にフォルダがあります（EISDIR）"},
};

class WriteFaultTest : public FreshStore, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(WriteFaultTest, TheWriteThrowsNamingValueFileAndReason)
{
    TRegistry::SetStoreFile(GetParam().storeIn(Folder()));
    EXPECT_EQ(WriteTop(), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Faults, WriteFaultTest, ::testing::ValuesIn(kWriteFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder the user may not write (root may write anywhere, so a child drops to "nobody").
TEST(RegistryWriteFault, AFolderWithoutWritePermissionGivesThePermissionReason)
{
    QTemporaryDir shared(QStringLiteral("/tmp/arcsaga-registry-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(chmod(QFile::encodeName(shared.path()).constData(), 0555), 0);
    const QString previous = TRegistry::StoreFile();
    TRegistry::SetStoreFile(shared.filePath(QStringLiteral("store.ini")));
    const std::string expected = "アクセス権がありません（EACCES）";
    std::string got;
    if (geteuid() == 0) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(2);
            _exit(WriteTop() == expected ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another reason, 2: no unprivileged identity";
    } else {
        EXPECT_EQ(WriteTop(), expected);
    }
    TRegistry::SetStoreFile(previous);
    chmod(QFile::encodeName(shared.path()).constData(), 0700);
}

// A file QSettings cannot parse is renamed aside, whole, and the store goes on in a fresh file.
TEST_F(RegistryStore, ACorruptFileIsKeptAsideAndAFreshOneTakesItsPlace)
{
    const QByteArray corrupt = "[SOFTWARE\nKVT\\ARCSAGA_E\\UNIT1\\Top=12\n\x01\x02";
    WriteStoreText(corrupt);
    {
        TRegistry registry;
        EXPECT_TRUE(registry.OpenKey(kKey, true));
        registry.WriteInteger(QStringLiteral("Top"), 7);
    }
    const QStringList aside = QDir(Folder()).entryList({QStringLiteral("store.ini.corrupt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    const QRegularExpression name(QStringLiteral("^store\\.ini\\.corrupt-\\d{8}-\\d{6}$"));
    EXPECT_TRUE(name.match(aside[0]).hasMatch()) << aside[0].toStdString();
    QFile kept(QDir(Folder()).filePath(aside[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), corrupt);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kKey, false));
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("Top")), 7) << "the fresh file holds the new value";
    EXPECT_EQ(QDir(Folder()).entryList({QStringLiteral("store.ini.corrupt-*")}, QDir::Files).size(), 1)
        << "the fresh file is not taken for corrupt";
}

}  // namespace
}  // namespace arcsaga::test
