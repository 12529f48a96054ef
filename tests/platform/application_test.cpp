// The platform's set-up: the default title, the font substitutions, Qt's Japanese texts, the icon.
#include <gtest/gtest.h>

#include <QFont>
#include <QIcon>

#include "platform/application.h"
#include "support/qt_printers.h"

namespace arcsaga::test {
namespace {

TEST(ApplicationTitle, IsTheExecutablesNameWithEveryLetterAfterTheFirstInLowerCase)
{
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/opt/bin/Project1.exe", "Project1"},
        {"/usr/bin/arcsaga-patch", "arcsaga-patch"},
        {"/home/u/ARCSAGA-PATCH", "Arcsaga-patch"},
        {"relative/MyTool.tar.gz", "Mytool"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TApplication::TitleOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.title)) << c.path;
    EXPECT_EQ(TApplication::Title(), QStringLiteral("platform_tests")) << "this test program's own name";
}

TEST(PlatformSetUp, WindowsFacesAreSubstitutedByFacesWithTheirMetrics)
{
    // Qt keeps the family names of substitutions in lower case.
    EXPECT_EQ(QFont::substitutes(QStringLiteral("ＭＳ Ｐゴシック")),
              (QStringList{QStringLiteral("ipapgothic"), QStringLiteral("noto sans cjk jp")}));
    EXPECT_EQ(QFont::substitutes(QStringLiteral("ＭＳ ゴシック")),
              (QStringList{QStringLiteral("ipagothic"), QStringLiteral("noto sans mono cjk jp")}));
}

TEST(PlatformSetUp, QtsOwnTextsAreJapanese)
{
    // The file dialog's and the help window's own texts come from Qt's translations.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("開く"));
}

TEST(PlatformSetUp, TheProgramHasItsIcon)
{
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
}

}  // namespace
}  // namespace arcsaga::test
