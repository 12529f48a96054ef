// The single-copy guard's folder: $XDG_RUNTIME_DIR only when it is the user's own private folder,
// else a private folder of the user's own in the temporary folder, never the shared folder itself
// and never a name someone else made there.
#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime_folder.h"

namespace arcsaga::test {
namespace {

// Another user's id: root makes files of theirs with chown.
constexpr uid_t kOtherUser = 65534;

class RuntimeFolder : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        base_ = QFile::encodeName(dir_.path());
        // The shared temporary folder, as /tmp is: everyone may make names in it.
        temp_ = base_ + "/tmp";
        ASSERT_EQ(mkdir(temp_.constData(), 0777), 0);
        ASSERT_EQ(chmod(temp_.constData(), 01777), 0);
    }
    TRuntimePlaces Places(const QByteArray& xdg, const QByteArray& session = {}) const
    {
        return {xdg, session.isEmpty() ? base_ + "/no-session" : session, temp_, geteuid()};
    }
    QByteArray Path(const char* name) const { return base_ + "/" + name; }
    QByteArray Own() const { return OwnTempFolder(Places({})); }

protected:
    QTemporaryDir dir_;
    QByteArray base_;
    QByteArray temp_;
};

// Makes a folder at the path with the mode (exactly, whatever the umask).
void Folder(const QByteArray& path, mode_t mode)
{
    ASSERT_EQ(mkdir(path.constData(), 0700), 0);
    ASSERT_EQ(chmod(path.constData(), mode), 0);
}

bool NeedsRoot(bool needs)
{
    return needs && geteuid() != 0;
}

// What $XDG_RUNTIME_DIR may be: only the user's own folder that nobody else may enter is used.
// Any other was once taken as it was (or, through Qt, answered by the shared temporary folder),
// so that another user could hold the lock first or read the saves handed over.
struct XdgCase {
    const char* name;
    bool root;  // making it needs root
    std::function<QByteArray(const RuntimeFolder&)> make;
    bool used;  // the folder itself is chosen
};
void PrintTo(const XdgCase& c, std::ostream* os)
{
    *os << c.name;
}

class XdgRuntimeDir : public RuntimeFolder, public ::testing::WithParamInterface<XdgCase> {
public:
    static QByteArray Made(const RuntimeFolder& t, const char* name, mode_t mode)
    {
        const QByteArray path = t.Path(name);
        Folder(path, mode);
        return path;
    }
};

const XdgCase kXdgCases[] = {
    {"Private", false, [](const RuntimeFolder& t) { return XdgRuntimeDir::Made(t, "run", 0700); }, true},
    {"Unset", false, [](const RuntimeFolder&) { return QByteArray(); }, false},
    {"Missing", false, [](const RuntimeFolder& t) { return t.Path("gone"); }, false},
    {"Relative", false, [](const RuntimeFolder&) { return QByteArray("run"); }, false},
    {"WorldWritable", false, [](const RuntimeFolder& t) { return XdgRuntimeDir::Made(t, "run", 0777); },
     false},
    {"GroupReadable", false, [](const RuntimeFolder& t) { return XdgRuntimeDir::Made(t, "run", 0750); },
     false},
    {"ALinkToAPrivateFolder", false,
     [](const RuntimeFolder& t) {
         const QByteArray target = XdgRuntimeDir::Made(t, "real", 0700);
         const QByteArray link = t.Path("run");
         EXPECT_EQ(symlink(target.constData(), link.constData()), 0);
         return link;
     },
     false},
    {"AFile", false,
     [](const RuntimeFolder& t) {
         const QByteArray path = t.Path("run");
         const int fd = open(path.constData(), O_CREAT | O_WRONLY, 0600);
         EXPECT_GE(fd, 0);
         close(fd);
         return path;
     },
     false},
    {"AnotherUsers", true,
     [](const RuntimeFolder& t) {
         const QByteArray path = XdgRuntimeDir::Made(t, "run", 0700);
         EXPECT_EQ(chown(path.constData(), kOtherUser, kOtherUser), 0);
         return path;
     },
     false},
};

TEST_P(XdgRuntimeDir, IsUsedOnlyWhenPrivate)
{
    const XdgCase& c = GetParam();
    if (NeedsRoot(c.root))
        GTEST_SKIP() << "making another user's folder needs root";
    const QByteArray xdg = c.make(*this);
    const TRuntimeFolder chosen = ChooseRuntimeFolder(Places(xdg));
    ASSERT_FALSE(chosen.path.isEmpty()) << chosen.problem.toStdString();
    EXPECT_EQ(QFile::encodeName(chosen.path), c.used ? xdg : Own());
    EXPECT_NE(QFile::encodeName(chosen.path), temp_) << "never the shared folder itself";
    EXPECT_EQ(WhyNotPrivate(QFile::encodeName(chosen.path), geteuid()), QString())
        << "the chosen one is private";
}

INSTANTIATE_TEST_SUITE_P(Cases, XdgRuntimeDir, ::testing::ValuesIn(kXdgCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After `su` the variable names the other user's folder: the session folder the system made for
// this user comes next, before the temporary folder.
TEST_F(RuntimeFolder, AForeignXdgFolderGivesWayToTheUsersSessionFolder)
{
    if (NeedsRoot(true))
        GTEST_SKIP() << "making another user's folder needs root";
    const QByteArray foreign = Path("run");
    Folder(foreign, 0700);
    ASSERT_EQ(chown(foreign.constData(), kOtherUser, kOtherUser), 0);
    const QByteArray session = Path("session");
    Folder(session, 0700);
    EXPECT_EQ(QFile::encodeName(ChooseRuntimeFolder(Places(foreign, session)).path), session);
}

// The user's own folder in the temporary folder: made private when missing, narrowed when the
// user's own and wider, and refused (left as it is, with the reason) when someone else made the
// name first, so that another user cannot hold it for us.
struct OwnCase {
    const char* name;
    bool root;
    std::function<void(const QByteArray& own)> make;
    bool used;
    const char* reasonHas;  // in the refusal
};
void PrintTo(const OwnCase& c, std::ostream* os)
{
    *os << c.name;
}
class OwnTempFolderTest : public RuntimeFolder, public ::testing::WithParamInterface<OwnCase> {};

const OwnCase kOwnCases[] = {
    {"MadeWhenMissing", false, [](const QByteArray&) {}, true, ""},
    {"OursButOpenToAll", false, [](const QByteArray& own) { Folder(own, 0777); }, true, ""},
    {"AnotherUsersFolder", true,
     [](const QByteArray& own) {
         Folder(own, 0700);
         ASSERT_EQ(chown(own.constData(), kOtherUser, kOtherUser), 0);
     },
     false, "別のユーザー"},
    {"AnotherUsersFolderOpenToAll", true,
     [](const QByteArray& own) {
         Folder(own, 0777);
         ASSERT_EQ(chown(own.constData(), kOtherUser, kOtherUser), 0);
     },
     false, "別のユーザー"},
    {"ALinkToAFolderOfOurs", false,
     [](const QByteArray& own) {
         const QByteArray target = own + "-elsewhere";
         Folder(target, 0700);
         ASSERT_EQ(symlink(target.constData(), own.constData()), 0);
     },
     false, "リンク"},
    {"AFile", false,
     [](const QByteArray& own) {
         const int fd = open(own.constData(), O_CREAT | O_WRONLY, 0600);
         ASSERT_GE(fd, 0);
         close(fd);
     },
     false, "フォルダではありません"},
};

TEST_P(OwnTempFolderTest, IsPrivateOrRefused)
{
    const OwnCase& c = GetParam();
    if (NeedsRoot(c.root))
        GTEST_SKIP() << "making another user's folder needs root";
    c.make(Own());
    struct stat before {};
    const bool existed = lstat(Own().constData(), &before) == 0;
    const TRuntimeFolder chosen = ChooseRuntimeFolder(Places({}));
    if (c.used) {
        ASSERT_EQ(QFile::encodeName(chosen.path), Own()) << chosen.problem.toStdString();
        struct stat st {};
        ASSERT_EQ(lstat(Own().constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, geteuid());
        return;
    }
    EXPECT_EQ(chosen.path, QString()) << "nothing else is chosen in its place";
    EXPECT_TRUE(chosen.problem.contains(QFile::decodeName(Own()))) << chosen.problem.toStdString();
    EXPECT_TRUE(chosen.problem.contains(QString::fromUtf8(c.reasonHas))) << chosen.problem.toStdString();
    struct stat after {};
    ASSERT_TRUE(existed);
    ASSERT_EQ(lstat(Own().constData(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode) << "what someone else made is left alone";
    EXPECT_EQ(after.st_uid, before.st_uid);
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnTempFolderTest, ::testing::ValuesIn(kOwnCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace arcsaga::test
