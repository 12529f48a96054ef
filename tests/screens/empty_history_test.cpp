// An empty change history says so instead of showing bare column headers, in a row that cannot
// be chosen: nothing is selected and 元に戻す stays off.
#include <QPushButton>
#include <QTreeWidget>

#include "history/change_history.h"
#include "screen_fixture.h"
#include "screens/history_window.h"

namespace arcsaga::test {
namespace {

TEST_F(ScreenTest, AnEmptyHistorySaysThereAreNoChangesYet)
{
    TChangeHistory history(QFile::encodeName(Path(QStringLiteral("history.sqlite3"))).toStdString());
    const QString save = WriteFile(QStringLiteral("avsave01.dat"), Filler(64));
    for (const QString& file : {save, QString()}) {
        SCOPED_TRACE(file.isEmpty() ? "every save" : "one save");
        THistoryWindow window(nullptr, history, file);
        auto* list = window.findChild<QTreeWidget*>(QStringLiteral("ChangeList"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->topLevelItemCount(), 1);
        QTreeWidgetItem* row = list->topLevelItem(0);
        EXPECT_EQ(row->text(0), QStringLiteral("まだ変更はありません"));
        EXPECT_EQ(row->flags(), Qt::NoItemFlags) << "not a change to choose";
        EXPECT_TRUE(list->selectedItems().isEmpty());
        auto* undo = window.findChild<QPushButton*>(QStringLiteral("UndoButton"));
        ASSERT_NE(undo, nullptr);
        EXPECT_FALSE(undo->isEnabled());
    }
}

}  // namespace
}  // namespace arcsaga::test
