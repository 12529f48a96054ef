// Unknown values on the search screens: "?" in a field passes its check and means any value; a
// search that knows no value at all is refused with a message before any file is used.
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

#include "patch/record_kind.h"
#include "platform/mask_edit.h"
#include "screen_fixture.h"
#include "support/save_image.h"
#include "screens/search_screen.h"
#include "screens/candidate_list_model.h"
#include "screens/candidate_list_window.h"
#include "screens/edit_dialog.h"

namespace arcsaga::test {
namespace {

// Types the texts into the screen's fields, leaving each by Tab as a user would.
void TypeSearch(TSearchScreen& screen, const std::vector<QString>& texts)
{
    for (std::size_t i = 0; i < texts.size(); ++i) {
        TypeInto(Field(&screen, static_cast<int>(i)), texts[i]);
        QTest::keyClick(Field(&screen, static_cast<int>(i)), Qt::Key_Tab);
    }
}

// Every field "?", on both screens, answered いいえ: the question whether to compare two saves,
// under the check's caption, and no search (no edit dialog, no outcome, the save untouched),
// although the file holds the pattern everywhere.
TEST_F(ScreenTest, ASearchWithEveryFieldUnknownShowsTheMessageAndSearchesNothing)
{
    for (const TRecordKind& kind : RecordKinds()) {
        SCOPED_TRACE(kind.key);
        const QByteArray image(512, '\0');  // every field of every record is 0 here
        const QString save = WriteFile(QStringLiteral("avsave01.dat"), image);
        const TFormPtr<TSearchScreen> screen = NewSearchScreen(kind, nullptr);
        ShowActive(*screen);
        TypeSearch(*screen, std::vector<QString>(kind.layout.count(), QStringLiteral("?")));
        screen->SetFileName(save);

        TDialogScript script;  // an edit dialog would be a stray window: closed, and a failure
        script.Box(QStringLiteral("いいえ(&N)"));
        QTest::mouseClick(Button(screen.get(), kSearchButton), Qt::LeftButton);
        ASSERT_TRUE(script.Done());
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_TRUE(script.Boxes()[0].text.contains(QStringLiteral("二つのセーブを比べて")))
            << script.Boxes()[0].text.toStdString();
        EXPECT_EQ(script.Boxes()[0].caption, QStringLiteral("入力確認"));
        EXPECT_EQ(script.Boxes()[0].icon, QMessageBox::Question);
        EXPECT_FALSE(screen->LastOutcome().has_value()) << "no run began";
        EXPECT_EQ(ReadFile(save), image);
        EXPECT_FALSE(QFile::exists(save + QStringLiteral(".bak")));
        screen->close();
    }
}

// Leaving a search field that holds "?" (typed, or full-width from an input method) shows no
// message and keeps the "?"; a number out of range beside it is still refused with its message.
TEST_F(ScreenTest, AnUnknownSearchFieldPassesItsCheckAndANumberKeepsItsRange)
{
    const TFormPtr<TSearchScreen> screen = NewSearchScreen(StatusKind(), nullptr);
    ShowActive(*screen);
    {
        TDialogScript none;  // a box now is a stray one: closed, recorded, and a failure
        TypeSearch(*screen, {QStringLiteral("?")});
        // The full-width question mark, as an input method types it.
        TMaskEdit* second = Field(screen.get(), 1);
        second->selectAll();
        QTest::sendKeyEvent(QTest::Click, second, Qt::Key_unknown, QString::fromUtf8("？"), Qt::NoModifier);
        QTest::keyClick(second, Qt::Key_Tab);
        EXPECT_TRUE(none.Boxes().empty());
    }
    EXPECT_EQ(Field(screen.get(), 0)->Text(), QStringLiteral("?  "));
    EXPECT_EQ(Field(screen.get(), 1)->Text(), QStringLiteral("?  "));

    TDialogScript script;
    script.Box();
    TypeSearch(*screen, {QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("101")});
    ASSERT_TRUE(script.Done());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, QStringLiteral("値が無効です。有効値は（0～100）です。"));
}

// Through the real run: 知力 and 兵数 "?" offer the records holding the other five values, each
// with its real values in every field; 一覧 on the first goes to the third of three (shown once
// 範囲外の値を含む候補を隠す is off: its 知力 65535 is out of range), and a skip there ends the
// offers (the run goes on below the one chosen), so no fourth dialog comes.
TEST_F(ScreenTest, UnknownFieldsOfferTheRecordsWithTheirRealValuesAndTheRunGoesOnFromTheOneChosen)
{
    const std::vector<std::vector<int>> records{
        {87, 1, 92, 45, 78, 100, 66}, {87, 64, 92, 45, 78, 850, 66}, {87, 65535, 92, 45, 78, 0, 66}};
    // Nearest the end first.
    const QByteArray image = Planted(Filler(4096), {{StatusKind(), 3001, records[0]},
                                                    {StatusKind(), 2000, records[1]},
                                                    {StatusKind(), 100, records[2]}});
    const QString save = WriteFile(QStringLiteral("avsave01.dat"), image);
    const TFormPtr<TSearchScreen> screen = NewSearchScreen(StatusKind(), nullptr);
    ShowActive(*screen);
    TypeSearch(*screen, {"87", "?", "92", "45", "78", "?", "66"});
    screen->SetFileName(save);

    const auto shows = [](QWidget* dialog, const std::vector<int>& values) {
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(Field(dialog, static_cast<int>(i))->Text().trimmed(), QString::number(values[i])) << i;
    };
    TDialogScript script;
    script.Then(Is<TEditDialog>(), [&](QWidget* d) {
        ASSERT_TRUE(Activate(d));
        shows(d, records[0]);
        EXPECT_TRUE(qobject_cast<TEditDialog*>(d)->MatchLine().startsWith(QStringLiteral("候補 1 / 3")));
        QTest::mouseClick(Button(d, "Button4"), Qt::LeftButton);
    });
    script.Then(Is<TCandidateListWindow>(), [&](QWidget* w) {
        auto* table = FindChild<QTableView>(w, "CandidateTable");
        EXPECT_EQ(table->model()->rowCount(), 2) << "the third is hidden at first";
        QTest::mouseClick(FindChild<QCheckBox>(w, "HideOutOfRangeBox"), Qt::LeftButton);
        EXPECT_EQ(table->model()->rowCount(), 3);
        QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(table, Qt::Key_Return);
    });
    script.Then(Is<TEditDialog>(), [&](QWidget* d) {
        ASSERT_TRUE(Activate(d));
        shows(d, records[2]);
        EXPECT_TRUE(qobject_cast<TEditDialog*>(d)->MatchLine().startsWith(QStringLiteral("候補 3 / 3")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    script.Box();  // the closing message: nothing changed
    QTest::mouseClick(Button(screen.get(), kSearchButton), Qt::LeftButton);
    ASSERT_TRUE(script.Done());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_TRUE(script.Boxes()[0].text.startsWith(QStringLiteral("書き換え箇所が見つかりませんでした。")))
        << script.Boxes()[0].text.toStdString();
    EXPECT_EQ(ReadFile(save), image);
}

// Every field "?" answered はい: the open dialog for the other save; the general whose troops
// differ between the two saves is the one candidate, the list opens first with that comparison,
// Enter goes to it and 変更 writes its record alone. Two identical saves: nothing found, no list.
TEST_F(ScreenTest, ASearchWithEveryFieldUnknownComparesTwoSavesAndFindsTheGeneralThatChanged)
{
    QByteArray image = Filler(8192);
    for (int k = 0; k < 10; ++k)
        image = Planted(
            std::move(image),
            {{StatusKind(), static_cast<std::size_t>(1000 + 100 * k), {70, 60, 50, 40, 80, 300 + k, 90}}});
    const QByteArray earlier =
        Planted(image, {"status@1500=70,60,50,40,80,900,90"});  // the sixth had 900 troops
    struct Row {
        const char* name;
        QByteArray other;
        bool found;
    };
    for (const Row& row : {Row{"one general changed", earlier, true}, Row{"identical saves", image, false}}) {
        SCOPED_TRACE(row.name);
        const QString save = WriteFile(QStringLiteral("avsave02.dat"), image);
        const QString other = WriteFile(QStringLiteral("avsave01.dat"), row.other);
        const TFormPtr<TSearchScreen> screen = NewSearchScreen(StatusKind(), nullptr);
        ShowActive(*screen);
        TypeSearch(*screen, std::vector<QString>(7, QStringLiteral("?")));
        screen->SetFileName(save);

        TDialogScript script;
        script.Box(QStringLiteral("はい(&Y)"));
        script.Then(Is<QFileDialog>(), [&](QWidget* w) {
            auto* name = FindChild<QLineEdit>(w, "fileNameEdit");
            QTest::keyClicks(name, other);
            QTest::keyClick(name, Qt::Key_Return);
        });
        if (row.found) {
            script.Then(Is<TCandidateListWindow>(), [&](QWidget* w) {
                ASSERT_TRUE(Activate(w));
                auto* table = FindChild<QTableView>(w, "CandidateTable");
                ASSERT_EQ(table->model()->rowCount(), 1);
                const auto& window = *qobject_cast<TCandidateListWindow*>(w);
                ASSERT_NE(window.Model().Comparison(), nullptr) << "opened with the comparison";
                EXPECT_EQ(window.Model().data(window.Model().index(0, 2)).toString(),
                          QStringLiteral("0x000005DC (1500)"));
                QTest::keyClick(table, Qt::Key_Return);
            });
            script.Then(Is<TEditDialog>(), [&](QWidget* d) {
                ASSERT_TRUE(Activate(d));
                EXPECT_EQ(Field(d, 5)->Text().trimmed(), QStringLiteral("305"));
                TypeInto(Field(d, 5), QStringLiteral("999"));
                QTest::mouseClick(Button(d, kChangeButton), Qt::LeftButton);
            });
        }
        script.Box();  // the closing message
        QTest::mouseClick(Button(screen.get(), kSearchButton), Qt::LeftButton);
        ASSERT_TRUE(script.Done());
        ASSERT_EQ(script.Boxes().size(), 2u);
        QByteArray expected = image;
        if (row.found) {
            expected = Planted(image, {"status@1500=70,60,50,40,80,999,90"});
            EXPECT_TRUE(
                script.Boxes()[1].text.startsWith(QStringLiteral("書き換え処理は正常に終了しました。")))
                << script.Boxes()[1].text.toStdString();
        } else {
            EXPECT_TRUE(
                script.Boxes()[1].text.startsWith(QStringLiteral("書き換え箇所が見つかりませんでした。")))
                << script.Boxes()[1].text.toStdString();
        }
        EXPECT_EQ(ReadFile(save), expected);
        EXPECT_EQ(ReadFile(other), row.other) << "the other save is only read";
        screen->close();
        QFile::remove(save + QStringLiteral(".bak"));
    }
}

}  // namespace
}  // namespace arcsaga::test
