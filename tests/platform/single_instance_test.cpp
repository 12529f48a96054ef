// The single-instance guard: one holder at a time, a crashed holder's lock taken over, and a
// lock that cannot be made reported as an error.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/single_instance.h"

namespace arcsaga::test {
namespace {

class Guard : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Folder() const { return dir_.path(); }
    QTemporaryDir dir_;
};

TEST_F(Guard, OnlyOneHolderAtATimeAndTheLockIsFreedWithIt)
{
    {
        TSingleInstance first(QStringLiteral("AppMutex"), Folder());
        ASSERT_TRUE(first.Acquired());
        EXPECT_TRUE(QFile::exists(TSingleInstance::LockPath(QStringLiteral("AppMutex"), Folder())));
        TSingleInstance second(QStringLiteral("AppMutex"), Folder());
        EXPECT_FALSE(second.Acquired());
        TSingleInstance otherName(QStringLiteral("OtherMutex"), Folder());
        EXPECT_TRUE(otherName.Acquired()) << "the lock is named";
    }
    TSingleInstance after(QStringLiteral("AppMutex"), Folder());
    EXPECT_TRUE(after.Acquired());
}

TEST_F(Guard, ALockLeftByACopyThatCrashedIsTakenOver)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The crashed copy: takes the lock and ends without releasing it.
        auto* held = new TSingleInstance(QStringLiteral("AppMutex"), Folder());
        _exit(held->Acquired() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child took the lock";
    ASSERT_TRUE(QFile::exists(TSingleInstance::LockPath(QStringLiteral("AppMutex"), Folder())))
        << "the crashed copy left its lock behind";
    TSingleInstance next(QStringLiteral("AppMutex"), Folder());
    EXPECT_TRUE(next.Acquired());
}

TEST_F(Guard, ALockThatCannotBeMadeIsAnError)
{
    QFile plain(dir_.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_THROW(TSingleInstance(QStringLiteral("AppMutex"), plain.fileName()), ESingleInstanceError);
}

}  // namespace
}  // namespace arcsaga::test
