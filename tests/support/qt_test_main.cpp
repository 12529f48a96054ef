// Entry of every widget test program: the program's own application object on Qt's offscreen
// platform, its platform set-up, a settings store of the test process's own, then GoogleTest.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/application.h"
#include "platform/registry.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test touches the user's files. The process's own folder is made before the application,
    // so that Qt reads its config folder from here the first time it looks: Qt's own state (the
    // file dialog's QtProject.conf) lands here, and so does the program's history (data).
    // Programs a test starts inherit both.
    QTemporaryDir store;
    if (!store.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(store.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(store.filePath(QStringLiteral("data"))));
    arcsaga::TApplication app(argc, argv);
    arcsaga::SetUpPlatform(app);
    // The whole process stores placements here; a test that needs a fresh store points TRegistry
    // at a file of its own.
    arcsaga::TRegistry::SetStoreFile(store.filePath(QStringLiteral("arcsaga-patch.ini")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
