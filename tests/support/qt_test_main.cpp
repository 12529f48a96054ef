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
    arcsaga::TApplication app(argc, argv);
    arcsaga::SetUpPlatform(app);
    // No test touches the user's settings: the whole process stores placements here, and a test
    // that needs a fresh store points TRegistry at a file of its own.
    QTemporaryDir store;
    if (!store.isValid())
        return 2;
    arcsaga::TRegistry::SetStoreFile(store.filePath(QStringLiteral("arcsaga-patch.ini")));
    // Nor the user's change history: the program's history lives in the same private folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(store.filePath(QStringLiteral("data"))));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
