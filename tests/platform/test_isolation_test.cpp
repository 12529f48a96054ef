// The widget tests' own entry keeps Qt's state out of the developer's config folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "support/qt_printers.h"

namespace arcsaga::test {
namespace {

// Qt's file dialog stores its state (QtProject.conf) in the user's config folder when it goes;
// a test run left it in the developer's own ~/.config.
TEST(TestIsolation, QtsOwnFileDialogStateStaysInTheTestsTemporaryFolder)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_TRUE(config.startsWith(QDir::tempPath() + QLatin1Char('/'))) << config.toStdString();
    EXPECT_FALSE(config.startsWith(QDir::homePath() + QStringLiteral("/.config"))) << config.toStdString();
    {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        dialog.close();
    }
    const QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_EQ(QFileInfo(qt.fileName()).absolutePath(), config) << "Qt's settings read the same folder";
    EXPECT_TRUE(QFileInfo::exists(QDir(config).filePath(QStringLiteral("QtProject.conf"))))
        << "the dialog stored its state, here";
}

}  // namespace
}  // namespace arcsaga::test
