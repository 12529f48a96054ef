// The change-history window driven by keys on real files: a change undone through it, an undo
// refused where the game rewrote the record, and the restore from the backup.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "history/change_history.h"
#include "history/history_operations.h"
#include "patch/safe_write.h"
#include "screen_fixture.h"
#include "screens/history_window.h"

namespace arcsaga::testing {
namespace {

const std::vector<std::uint8_t> kBefore{0xD2, 0x04, 0xF4, 0x01, 0x58, 0x02, 0xBC, 0x02};  // 1234 500 600 700
const std::vector<std::uint8_t> kAfter{0x0F, 0x27, 0x00, 0x00, 0xE7, 0x03, 0x01, 0x00};   // 9999 0 999 1
constexpr int kAt = 64;

class HistoryWindowTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        history_ = std::make_unique<TChangeHistory>(PathOf(Path(QStringLiteral("history.sqlite3"))));
    }

    static std::string PathOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

    // A save whose record at kAt holds `record`, and the history entry of a change that wrote kAfter.
    QString SaveWithChange(const std::vector<std::uint8_t>& record)
    {
        QByteArray image = Filler(256);
        for (std::size_t i = 0; i < record.size(); ++i)
            image[kAt + static_cast<int>(i)] = static_cast<char>(record[i]);
        const QString save = WriteFile(QStringLiteral("avsave01.dat"), image);
        const struct stat st = StatPath(PathOf(save));
        TChangeEntry entry;
        entry.when = std::chrono::system_clock::now();
        entry.path = PathOf(save);
        entry.file = IdentityOf(st);
        entry.kind = "national";
        entry.offset = kAt;
        entry.before = kBefore;
        entry.after = kAfter;
        EXPECT_TRUE(history_->Record(entry).ok());
        return save;
    }

    QByteArray RecordIn(const QString& save) const { return ReadFile(save).mid(kAt, 8); }

    static QByteArray Bytes(const std::vector<std::uint8_t>& bytes)
    {
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }

    std::unique_ptr<TChangeHistory> history_;
};

// Catches an undo that writes anything but the record's bytes before, that is not asked first,
// that is not itself recorded (so it could not be undone), or a row that does not show the change.
TEST_F(HistoryWindowTest, UndoesTheSelectedChangeByKeysAfterAskingAndRecordsTheUndo)
{
    const QString save = SaveWithChange(kAfter);
    const QByteArray image = ReadFile(save);
    THistoryWindow window(nullptr, *history_, save);
    ShowActive(window);
    auto* list = FindChild<QTreeWidget>(&window, "ChangeList");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("国力"));
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("0x00000040"));
    EXPECT_EQ(list->topLevelItem(0)->text(3),
              QStringLiteral("金 1234→9999、宝玉 500→0、家畜 600→999、劣鬼 700→1"));
    EXPECT_EQ(list->topLevelItem(0)->text(4), THistoryWindow::StateText(TEntryState::CanUndo));

    TDialogScript script;
    script.Box();  // the question: Yes is its first button
    script.Box();  // 「元に戻しました。」
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), FindChild<QPushButton>(&window, "UndoButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    ASSERT_TRUE(script.Done());
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_TRUE(script.Boxes()[0].text.startsWith(QStringLiteral("この変更を元に戻しますか？")));
    EXPECT_EQ(script.Boxes()[1].text, QStringLiteral("元に戻しました。"));
    QByteArray expected = image;
    expected.replace(kAt, 8, Bytes(kBefore));
    EXPECT_EQ(ReadFile(save), expected) << "only the record went back";
    ASSERT_EQ(list->topLevelItemCount(), 2) << "the undo is in the history, newest first";
    EXPECT_EQ(list->topLevelItem(0)->text(4), THistoryWindow::StateText(TEntryState::CanUndo))
        << "an undo can be undone";
    EXPECT_EQ(list->topLevelItem(1)->text(4), THistoryWindow::StateText(TEntryState::AlreadyUndone));
    window.close();
}

// Catches an undo offered over bytes the game wrote since: the row says why and the button is off.
TEST_F(HistoryWindowTest, ARecordTheGameRewroteCannotBeUndone)
{
    const QString save = SaveWithChange({1, 0, 2, 0, 3, 0, 4, 0});
    THistoryWindow window(nullptr, *history_, save);
    ShowActive(window);
    auto* list = FindChild<QTreeWidget>(&window, "ChangeList");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(4), THistoryWindow::StateText(TEntryState::RecordRewritten));
    EXPECT_FALSE(FindChild<QPushButton>(&window, "UndoButton")->isEnabled());
    window.close();
}

// The restore asks with the backup's time and size, then swaps the two files.
TEST_F(HistoryWindowTest, RestoresTheWholeFileFromItsBackupAfterAsking)
{
    const QString save = SaveWithChange(kAfter);
    const QByteArray played = ReadFile(save);
    const QByteArray older = Filler(300);
    WriteFile(QStringLiteral("avsave01.dat.bak"), older);
    THistoryWindow window(nullptr, *history_, save);
    ShowActive(window);
    EXPECT_TRUE(FindChild<QLabel>(&window, "BackupLabel")->text().contains(QStringLiteral("300 バイト")));

    TDialogScript script;
    script.Box();
    script.Box();
    QTest::mouseClick(FindChild<QPushButton>(&window, "RestoreButton"), Qt::LeftButton);

    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(script.Boxes()[0].text.contains(QStringLiteral("300 バイト")));
    EXPECT_EQ(script.Boxes()[1].text, QStringLiteral("バックアップから復元しました。"));
    EXPECT_EQ(ReadFile(save), older);
    EXPECT_EQ(ReadFile(save + QStringLiteral(".bak")), played);
    window.close();
}

}  // namespace
}  // namespace arcsaga::testing
