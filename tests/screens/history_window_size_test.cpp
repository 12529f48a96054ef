// The change-history window with a long history: every row's state right, and the time it takes
// to open and to refresh after an undo printed for 100,000 rows beside 1,000 rows. (The figures
// are printed, not checked: a busy machine must not fail the test.)
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <string>

#include "history/change_history.h"
#include "history/sqlite_db.h"
#include "savefile/file_paths.h"
#include "screen_fixture.h"
#include "screens/history_window.h"

namespace arcsaga::test {
namespace {

const std::vector<std::uint8_t> kBefore{0xD2, 0x04, 0xF4, 0x01, 0x58, 0x02, 0xBC, 0x02};  // 1234 500 600 700
const std::vector<std::uint8_t> kAfter{0x0F, 0x27, 0x00, 0x00, 0xE7, 0x03, 0x01, 0x00};   // 9999 0 999 1
constexpr int kPlaces = 100;  // records of the save, each changed in turn

std::string PathOf(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

struct TFigures {
    qint64 openMs = 0;
    qint64 undoMs = 0;
};

class HistoryWindowSizeTest : public ScreenTest {
protected:
    // A save whose kPlaces records hold kAfter, and a history of `rows` changes that wrote them,
    // the newest at place 0. The first is recorded as the program records it, the rest copied
    // from it in one transaction (a commit synced to the disk per row would take minutes).
    QString SaveWithChanges(int rows)
    {
        QByteArray image(kPlaces * 8, '\0');
        for (int place = 0; place < kPlaces; ++place)
            image.replace(place * 8, 8, reinterpret_cast<const char*>(kAfter.data()), 8);
        const QString save = WriteFile(QStringLiteral("avsave%1.dat").arg(rows), image);
        const std::string history = PathOf(Path(QStringLiteral("history%1.sqlite3").arg(rows)));
        {
            TChangeHistory store(history);
            TChangeEntry entry;
            entry.when = std::chrono::system_clock::now();
            entry.path = PathOf(save);
            entry.file = IdentityOf(StatPath(PathOf(save)));
            entry.kind = "national";
            entry.before = kBefore;
            entry.after = kAfter;
            EXPECT_TRUE(store.Record(entry).ok());
        }
        TSqliteDb db(history);
        const std::string copies =
            "BEGIN;"
            "CREATE TEMP TABLE many AS SELECT * FROM changes WHERE 0;"
            "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(rows) +
            ") INSERT INTO many SELECT changes.* FROM changes, n;"
            "UPDATE many SET id = rowid + 1, at_ns = at_ns + rowid, record_offset = 8 * ((" +
            std::to_string(rows) + " - 1 - rowid) % " + std::to_string(kPlaces) +
            ");"
            "INSERT INTO changes SELECT * FROM many;"
            // Each place was changed over and over: only its newest change's bytes are there now.
            "UPDATE changes SET bytes_after = X'01020304050607FF' WHERE id <= " +
            std::to_string(rows - kPlaces) +
            ";"
            "COMMIT;";
        db.Exec(copies.c_str());
        history_ = std::make_unique<TChangeHistory>(history);
        return save;
    }

    // Opens the window on the save and undoes the newest change through it; checks every row.
    TFigures OpenAndUndo(int rows)
    {
        const QString save = SaveWithChanges(rows);
        TFigures figures;
        QElapsedTimer clock;
        clock.start();
        THistoryWindow window(nullptr, *history_, save);
        figures.openMs = clock.elapsed();
        ShowActive(window);
        auto* list = FindChild<QTreeWidget>(&window, "ChangeList");
        EXPECT_EQ(list->topLevelItemCount(), rows);
        const QString canUndo = THistoryWindow::StateText(TEntryState::CanUndo);
        const QString rewritten = THistoryWindow::StateText(TEntryState::RecordRewritten);
        int wrong = 0;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            // The newest change of each place can be undone; the older ones were written over.
            if (list->topLevelItem(i)->text(4) != (i < kPlaces ? canUndo : rewritten))
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "rows whose state is wrong";

        TDialogScript script;
        script.Box();  // the question: Yes
        script.Box();  // 「元に戻しました。」
        clock.restart();
        FindChild<QPushButton>(&window, "UndoButton")->click();
        figures.undoMs = clock.elapsed();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(list->topLevelItemCount(), rows + 1) << "the undo is listed";
        if (list->topLevelItemCount() == rows + 1) {
            EXPECT_EQ(list->topLevelItem(1)->text(4), THistoryWindow::StateText(TEntryState::AlreadyUndone));
            EXPECT_EQ(list->topLevelItem(1 + kPlaces)->text(4), rewritten);
            EXPECT_EQ(list->topLevelItem(2)->text(4), canUndo) << "another place is untouched";
        }
        window.close();
        history_.reset();
        return figures;
    }

    std::unique_ptr<TChangeHistory> history_;
};

// A fault that walks every entry for every row (the states, the texts) takes about n² steps:
// 100,000 rows then froze the program for half a minute at each opening, undo and restore.
TEST_F(HistoryWindowSizeTest, AHundredThousandRowsOpenAndRefreshBesideAThousand)
{
    const TFigures small = OpenAndUndo(1000);
    const TFigures large = OpenAndUndo(100000);
    std::printf("history window, 1,000 rows: open %lld ms, undo and refresh %lld ms\n",
                static_cast<long long>(small.openMs), static_cast<long long>(small.undoMs));
    std::printf(
        "history window, 100,000 rows: open %lld ms, undo and refresh %lld ms (goal: within 1,000 ms)\n",
        static_cast<long long>(large.openMs), static_cast<long long>(large.undoMs));
}

}  // namespace
}  // namespace arcsaga::test
