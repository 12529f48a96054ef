// A save whose name is not UTF-8 (written on a system of another encoding), handed over as a
// later start hands a file from its command line: the screen shows its name readably and the
// search, the change, the backup and the history all act on the file of those very bytes.
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include "history/change_history.h"
#include "patch/record_kind.h"
#include "platform/last_save.h"
#include "platform/mask_edit.h"
#include "platform/path_bytes.h"
#include "screen_fixture.h"
#include "screens/edit_dialog.h"
#include "screens/program_history.h"
#include "screens/search_screen.h"

namespace arcsaga::test {
namespace {

// "セーブ/avsav<é>.dat" with the folder in Shift_JIS and the file in Latin-1.
const QByteArray kFolder("\x83\x5A\x81\x5B\x83\x75", 6);
// The lone byte E9 is followed by an ASCII dot, so it starts no valid UTF-8 sequence and the name
// cannot be decoded as it stands.
const QByteArray kFile("avsav\xE9.dat", 10);
// EF BF BD is U+FFFD, the replacement character: the one undecodable byte shows as one such
// character, and the rest of the name stays readable.
const QString kShownFile = QString::fromUtf8("avsav\xEF\xBF\xBD.dat");

// Goes through POSIX open with the raw path, so the check does not lean on the path conversion
// under test. A file that cannot be opened gives an empty array, which fails a comparison with a
// non-empty image.
QByteArray ReadBytesAt(const QByteArray& path)
{
    QByteArray bytes;
    const int fd = open(path.constData(), O_RDONLY);
    if (fd < 0)
        return bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    close(fd);
    return bytes;
}

// Creates or truncates the file and writes it in a single call; a short write counts as failure.
bool WriteBytesAt(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    const bool written =
        fd >= 0 && write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    if (fd >= 0)
        close(fd);
    return written;
}

class ByteNameRoadTest : public ScreenTest {};

TEST_F(ByteNameRoadTest, ASaveNamedInAnotherEncodingIsSearchedChangedAndRecordedByItsBytes)
{
    // The folder's bytes are joined after the encoding, so they never pass through a QString.
    const QByteArray folder = QFile::encodeName(Path(QString())) + kFolder;
    // Must come before the write, as O_CREAT makes the file but not its folder.
    ASSERT_EQ(mkdir(folder.constData(), 0700), 0);
    const QByteArray bytes = folder + "/" + kFile;
    const QByteArray image = Planted(Filler(4096), {{NationalPowerKind(), 1000, kNationalValues}});
    ASSERT_TRUE(WriteBytesAt(bytes, image));
    const QString save = PathFromBytes(bytes);

    const TFormPtr<TSearchScreen> screen = NewSearchScreen(NationalPowerKind(), nullptr);
    ShowActive(*screen);
    TypeNationalSearch(screen.get());
    screen->TakeHandedFile(save);
    EXPECT_EQ(PathBytes(screen->FileName()), bytes) << "the screen holds the file's own bytes";
    EXPECT_TRUE(screen->windowTitle().endsWith(QStringLiteral(" - ") + kShownFile))
        << screen->windowTitle().toStdString();
    EXPECT_EQ(ShownPath(screen->StatusText()), screen->StatusText()) << "shown without escaped bytes";
    EXPECT_TRUE(screen->StatusNote().contains(kShownFile)) << screen->StatusNote().toStdString();
    EXPECT_EQ(PathBytes(LastSave()), bytes) << "and it is the last save chosen";

    // The steps are queued before the click because the dialogs come up and are answered while
    // mouseClick is still running; the script is expected to be done as soon as it returns.
    TDialogScript script;
    script.Then(Is<TEditDialog>(), [&](QWidget* dialog) {
        ASSERT_TRUE(Activate(dialog));
        TypeInto(Field(dialog, 0), QStringLiteral("777"));
        QTest::keyClick(Field(dialog, 0), Qt::Key_Return);
    });
    script.Box();
    QTest::mouseClick(Button(screen.get(), kSearchButton), Qt::LeftButton);

    ASSERT_TRUE(script.Done());
    // Guards the indexing of the first box below.
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_TRUE(script.Boxes()[0].text.startsWith(QStringLiteral("書き換え処理は正常に終了しました。")))
        << script.Boxes()[0].text.toStdString();
    EXPECT_TRUE(script.Boxes()[0].text.contains(kShownFile + QStringLiteral(".bak")))
        << "the message names the backup readably";
    // Compares the whole file: only the first value becomes 777, while 20, 30, 40 and every byte
    // outside the record must stay.
    EXPECT_EQ(ReadBytesAt(bytes), Planted(image, {"national@1000=777,20,30,40"}))
        << "the file of those bytes was changed";
    EXPECT_EQ(ReadBytesAt(bytes + ".bak"), image) << "and backed up beside itself";
    // QByteArray::toStdString copies the bytes without decoding them, so the lookup uses the exact
    // name on disk.
    const auto recorded = ProgramHistory().List(bytes.toStdString());
    ASSERT_TRUE(recorded.ok()) << recorded.error();
    EXPECT_EQ(recorded.value().size(), 1u) << "the change is recorded under the file's bytes";
    screen->close();
}

}  // namespace
}  // namespace arcsaga::test
