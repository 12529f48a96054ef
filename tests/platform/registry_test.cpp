// TRegistry over the INI store: keys as groups, integer reads that throw, text values, writes
// that throw naming the value.
#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QFile>

#include "support/fresh_store.h"

namespace arcsaga::testing {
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
    WriteStoreText("[SOFTWARE]\n"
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

TEST_F(RegistryStore, AWriteThatCannotReachTheFileThrowsNamingTheValue)
{
    MakeStoreUnwritable();
    TRegistry registry;
    registry.OpenKey(kKey, true);
    try {
        registry.WriteInteger(QStringLiteral("Top"), 5);
        FAIL() << "the write did not throw";
    } catch (const ERegistryException& error) {
        EXPECT_NE(std::string(error.what()).find("'Top'"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace arcsaga::testing
