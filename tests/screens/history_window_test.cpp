// The change-history window driven by keys on real files: a change undone through it, an undo
// refused where the game rewrote the record, and the restore from the backup.
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QFileInfo>
#include <QTest>
#include <QTreeWidget>

#include <fcntl.h>

#include "history/change_history.h"
#include "history/history_operations.h"
#include "history/pending_step.h"
#include "savefile/held_open.h"
#include "savefile/backup_names.h"
#include "savefile/file_paths.h"
#include "screen_fixture.h"
#include "screens/history_window.h"

namespace arcsaga::test {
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

    // Records a change of that kind at `offset` of the save that wrote `after` over `before`.
    void Record(const QString& save, const char* kind, int offset, const std::vector<std::uint8_t>& before,
                const std::vector<std::uint8_t>& after)
    {
        TChangeEntry entry;
        entry.when = std::chrono::system_clock::now();
        entry.path = PathOf(save);
        entry.file = IdentityOf(StatPath(PathOf(save)));
        entry.kind = kind;
        entry.offset = offset;
        entry.before = before;
        entry.after = after;
        EXPECT_TRUE(history_->Record(entry).ok());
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

// The restore asks with the backup's time and size, swaps the two files, and names where the
// save as it was is kept.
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
    // The message afterwards names where the save as it was went.
    EXPECT_EQ(
        script.Boxes()[1].text,
        QStringLiteral("バックアップから復元しました。\n復元前のセーブデータは %1 に残しました（もう一度"
                       "復元すると戻ります）。")
            .arg(save + QStringLiteral(".bak")));
    EXPECT_EQ(ReadFile(save), older);
    EXPECT_EQ(ReadFile(save + QStringLiteral(".bak")), played);
    window.close();
}

// A game that holds the save open for writing without a lock (as under Wine): neither the undo
// nor the restore writes, and the message says which program holds it. Catches a message that
// leaves the user guessing what to close, and a write into a save the game is saving.
TEST_F(HistoryWindowTest, UndoAndRestoreOfASaveTheGameHoldsNameTheGame)
{
    struct Case {
        const char* button;
        const char* failed;
    };
    const Case cases[] = {{"UndoButton", "元に戻せませんでした。"},
                          {"RestoreButton", "復元できませんでした。"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const QString save = SaveWithChange(kAfter);
        WriteFile(QStringLiteral("avsave01.dat.bak"), Filler(300));
        const QByteArray image = ReadFile(save);
        THistoryWindow window(nullptr, *history_, save);
        ShowActive(window);
        THeldOpen game(PathOf(save), O_RDWR, "ArcvaleSaga.exe");

        TDialogScript script;
        script.Box();  // the question: Yes
        script.Box();  // the failure
        QTest::mouseClick(FindChild<QPushButton>(&window, c.button), Qt::LeftButton);

        ASSERT_TRUE(script.Done());
        ASSERT_EQ(script.Boxes().size(), 2u);
        EXPECT_EQ(script.Boxes()[1].text,
                  QString::fromUtf8(c.failed) +
                      QStringLiteral(
                          "\nゲームなどほかのプログラムがファイル「%1」を使用中です（ArcvaleSaga.exe、PID "
                          "%2）。そのプログラムを終了してから、もう一度検索してください。")
                          .arg(save)
                          .arg(game.pid()));
        EXPECT_EQ(ReadFile(save), image);
        window.close();
    }
}

// A restore killed after its swap left the save restored, the game's progress only under the
// kept name and no backup; the row then blamed the game. Opening the window finishes it: the kept
// copy is the backup again, the restore is recorded, the change's row says the restore took it
// back, and the user is told once where each state is.
TEST_F(HistoryWindowTest, ARestoreCutShortAfterItsSwapIsFinishedWhenTheWindowOpens)
{
    const QString save = SaveWithChange(kAfter);
    const QByteArray played = ReadFile(save);
    QByteArray older = played;
    older.replace(kAt, 8, Bytes(kBefore));
    const QString backup = WriteFile(QStringLiteral("avsave01.dat.bak"), older);
    const QString kept = save + QStringLiteral(".before-restore-20261221-061500");
    // As the kill left them: the save's file under the kept name, the backup's file at the save.
    TPendingStep step;
    step.when = std::chrono::system_clock::now();
    step.action = TChangeAction::Restore;
    step.path = PathOf(save);
    step.file = IdentityOf(StatPath(PathOf(save)));
    step.copyPath = PathOf(kept);
    step.backupPath = PathOf(backup);
    step.backupFile = IdentityOf(StatPath(PathOf(backup)));
    ASSERT_TRUE(history_->BeginStep(step).ok());
    RenameFile(PathOf(save), PathOf(kept));
    RenameFile(PathOf(backup), PathOf(save));

    TDialogScript script;
    script.Box();
    THistoryWindow window(nullptr, *history_, save);
    window.show();  // the notice comes up over it at the first quiet moment
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 5000);

    const QString told = script.Boxes()[0].text;
    EXPECT_TRUE(told.contains(save) && told.contains(backup)) << told.toStdString();
    EXPECT_EQ(ReadFile(save), older);
    EXPECT_EQ(ReadFile(backup), played) << "the game's progress is the backup again";
    EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_TRUE(history_->PendingSteps().value().empty()) << "told once: the step has ended";
    auto* list = FindChild<QTreeWidget>(&window, "ChangeList");
    ASSERT_EQ(list->topLevelItemCount(), 2) << "the restore is recorded";
    EXPECT_EQ(list->topLevelItem(1)->text(4), THistoryWindow::StateText(TEntryState::RestoredBefore));
    window.close();
}

// A copy the program kept beside the save that nothing explains any more is named under the
// list each time the window opens, and left where it is.
TEST_F(HistoryWindowTest, AKeptCopyBesideTheSaveIsNamedAndLeftAlone)
{
    const QString save = SaveWithChange(kAfter);
    const QString kept = WriteFile(QStringLiteral("avsave01.dat.before-change-20261221-060000"), Filler(64));
    THistoryWindow window(nullptr, *history_, save);
    ShowActive(window);
    EXPECT_TRUE(FindChild<QLabel>(&window, "BackupLabel")->text().contains(kept));
    window.close();
    EXPECT_TRUE(QFileInfo::exists(kept));
}

// The reason a row cannot be undone sat in the last column, pushed out of sight by a long change,
// and Tab went from the list past the disabled 元に戻す to バックアップから復元 without a word. The
// selected row's state stands whole on a line of its own under the list, and follows the selection.
TEST_F(HistoryWindowTest, TheSelectedRowsStateIsOnALineOfItsOwnWhereverTabGoes)
{
    const QString save = SaveWithChange(kAfter);          // undoable
    Record(save, "national", kAt + 32, kBefore, kAfter);  // newer, but the file holds other bytes there
    THistoryWindow window(nullptr, *history_, save);
    ShowActive(window);
    auto* list = FindChild<QTreeWidget>(&window, "ChangeList");
    auto* state = FindChild<QLabel>(&window, "StateLabel");
    auto* undo = FindChild<QPushButton>(&window, "UndoButton");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_GT(state->geometry().top(), list->geometry().bottom()) << "under the list";
    EXPECT_TRUE(window.rect().contains(state->geometry())) << "inside the window";

    struct Step {
        Qt::Key key;           // pressed in the list first
        const char* focusTo;   // where Tab then goes
        TEntryState selected;  // the state of the row selected
    };
    const Step steps[] = {
        {Qt::Key_Home, "RestoreButton", TEntryState::RecordRewritten},
        {Qt::Key_Down, "UndoButton", TEntryState::CanUndo},
        {Qt::Key_Up, "RestoreButton", TEntryState::RecordRewritten},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.focusTo);
        list->setFocus();
        QTest::keyClick(list, step.key);
        EXPECT_EQ(state->text(), THistoryWindow::StateText(step.selected));
        EXPECT_EQ(undo->isEnabled(), step.selected == TEntryState::CanUndo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), FindChild<QPushButton>(&window, step.focusTo));
        EXPECT_TRUE(state->isVisible()) << "the reason stays in sight";
        EXPECT_EQ(state->text(), THistoryWindow::StateText(step.selected));
    }
    window.close();
}

// A general's change of seven values is wider than the window: the columns still fit, the change
// column cut short and its whole text in the tooltip, at the designed size and narrower.
TEST_F(HistoryWindowTest, ColumnsFitTheWindowAndALongChangeIsCutShortWithItsTooltip)
{
    const std::vector<std::uint8_t> before(22, 0x01);
    std::vector<std::uint8_t> after(22, 0x01);
    for (const int offset : {0, 2, 4, 6, 10, 16, 20}) after[static_cast<std::size_t>(offset)] = 0x63;
    const QString save = WriteFile(QStringLiteral("avsave01.dat"), Filler(256));
    Record(save, "status", 100, before, after);
    THistoryWindow window(nullptr, *history_, save);
    ShowActive(window);
    auto* list = FindChild<QTreeWidget>(&window, "ChangeList");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = list->topLevelItem(0);
    EXPECT_EQ(row->toolTip(3), row->text(3));
    EXPECT_EQ(row->toolTip(4), row->text(4));

    for (const int width : {window.width(), window.width() - 120}) {
        SCOPED_TRACE(width);
        window.resize(width, window.height());
        QTest::qWait(20);
        const QHeaderView* header = list->header();
        const int stateEnd = header->sectionViewportPosition(4) + header->sectionSize(4);
        EXPECT_LE(stateEnd, list->viewport()->width()) << "the state column is in sight";
        EXPECT_LT(header->sectionSize(3), list->fontMetrics().horizontalAdvance(row->text(3)))
            << "the change is cut short, not the window widened";
        EXPECT_GT(header->sectionSize(3), 0);
    }
    window.close();
}

// 元に戻す and バックアップから復元 each answer their mnemonic, as the captions show it.
TEST_F(HistoryWindowTest, UndoAndRestoreAnswerTheirMnemonics)
{
    const QString save = SaveWithChange(kAfter);
    WriteFile(QStringLiteral("avsave01.dat.bak"), Filler(300));
    const QByteArray image = ReadFile(save);
    THistoryWindow window(nullptr, *history_, save);
    ShowActive(window);
    EXPECT_EQ(FindChild<QPushButton>(&window, "UndoButton")->text(), QStringLiteral("元に戻す(&U)"));
    EXPECT_EQ(FindChild<QPushButton>(&window, "RestoreButton")->text(),
              QStringLiteral("バックアップから復元(&B)"));

    for (const Qt::Key key : {Qt::Key_U, Qt::Key_B}) {
        TDialogScript script;
        script.Box(QStringLiteral("いいえ(&N)"));  // each asks first; No changes nothing
        ASSERT_TRUE(Activate(&window));
        QTest::keyClick(window.focusWidget(), key, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }));
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].icon, QMessageBox::Question) << script.Boxes()[0].text.toStdString();
    }
    EXPECT_EQ(ReadFile(save), image);
    window.close();
}

}  // namespace
}  // namespace arcsaga::test
