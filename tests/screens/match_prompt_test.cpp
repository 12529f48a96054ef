// What the user is told at a match and at the end of a run: which match of how many and where,
// how many were skipped, why a run failed; and that input made before an edit dialog appeared
// never answers it.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "savefile/file_stream.h"
#include "platform/mask_edit.h"
#include "screen_fixture.h"
#include "screens/search_screen.h"
#include "screens/edit_dialog.h"
#include "screens/progress_dialog.h"
#include "screens/search_ui_adapter.h"

namespace arcsaga::test {
namespace {

const QString kNotFound = QStringLiteral("書き換え箇所が見つかりませんでした。");
const QString kFailed = QStringLiteral("書き換え処理でエラーが発生しました。");

// The realm every test here searches for.
const std::vector<int> kRealm{10, 20, 30, 40};

void StartSearch(TSearchScreen& screen)
{
    QTest::mouseClick(Button(&screen, kSearchButton), Qt::LeftButton);
}

class MatchLineTest : public ScreenTest, public ::testing::WithParamInterface<int> {};

// Two identical records used to bring up identical dialogs; each now says which it is and where
// (a wrong count, order or position would send the user to the wrong record).
TEST_P(MatchLineTest, EachDialogSaysWhichMatchOfHowManyAndWhere)
{
    const int count = GetParam();
    QByteArray image = Filler(4096);
    std::vector<int> positions;
    for (int i = 0; i < count; ++i) {
        positions.insert(positions.begin(), 100 + 700 * i);  // offered from the end backwards
        image = Planted(std::move(image),
                        {{NationalPowerKind(), static_cast<std::size_t>(100 + 700 * i), kRealm}});
    }
    const QString save = WriteFile(QStringLiteral("avsave01.dat"), image);
    const auto screenForm = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    TSearchScreen& screen = *screenForm;
    ShowActive(screen);
    for (int i = 0; i < 4; ++i) TypeInto(Field(&screen, i), QString::number(10 * (i + 1)));
    screen.SetFileName(save);

    std::vector<QString> lines;
    TDialogScript script;
    for (int i = 0; i < count; ++i)
        script.Then(Is<TEditDialog>(), [&](QWidget* dialog) {
            lines.push_back(FindChild<QLabel>(dialog, "MatchLine")->text());
            ASSERT_TRUE(Activate(dialog));
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);  // skip
        });
    script.Box();
    StartSearch(screen);

    ASSERT_TRUE(script.Done());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int pos = positions[static_cast<std::size_t>(i)];
        EXPECT_EQ(lines[static_cast<std::size_t>(i)],
                  QStringLiteral("候補 %1 / %2　位置 0x%3 (%4)")
                      .arg(i + 1)
                      .arg(count)
                      .arg(QString::number(pos, 16).toUpper().rightJustified(8, QLatin1Char('0')))
                      .arg(pos));
    }
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(
        script.Boxes()[0].text,
        kNotFound +
            QStringLiteral("\n見つかった %1 箇所は、すべてスキップしたため変更していません。").arg(count));
}

INSTANTIATE_TEST_SUITE_P(Counts, MatchLineTest, ::testing::Values(1, 2, 5));

// A failed run says why, with the warning icon, and the screen keeps the kind for what comes
// next; the reason also goes to standard error for a bug report.
TEST_F(ScreenTest, AFailedSearchExplainsItselfAndLogsTheReason)
{
    const QByteArray image = Planted(Filler(512), {{NationalPowerKind(), 200, kRealm}});
    const QString save = WriteFile(QStringLiteral("avsave01.dat"), image);
    TFileStream game(QFile::encodeName(save).toStdString(),
                     TFileStream::Mode::OpenReadWrite);  // holds the lock
    const auto screenForm = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    TSearchScreen& screen = *screenForm;
    ShowActive(screen);
    screen.SetFileName(save);

    TDialogScript script;
    script.Box();
    ::testing::internal::CaptureStderr();
    StartSearch(screen);
    const std::string logged = ::testing::internal::GetCapturedStderr();

    ASSERT_TRUE(script.Done());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(
        script.Boxes()[0].text,
        kFailed + QStringLiteral(
                      "\nゲームなどほかのプログラムがファイル「%1」を使用中です。そのプログラムを終了してか"
                      "ら、もう一度検索してください。")
                      .arg(save));
    EXPECT_EQ(script.Boxes()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(screen.LastOutcome(), TSearchOutcome::soFailed);
    EXPECT_EQ(screen.LastFailure().kind, TFailureKind::Locked);
    // Qt's offscreen platform writes notes of its own there; the line is among them.
    EXPECT_NE(logged.find("arcsaga-patch: " + screen.LastFailure().reason + "\n"), std::string::npos)
        << logged;
}

// An Enter meant for "中止" that is still waiting when a match is found must not answer the edit
// dialog with "変更": it is taken as the cancel it was meant to be, and no dialog is shown.
TEST_F(ScreenTest, AnEnterMeantForCancelThatLandsAsADialogOpensCancels)
{
    QWidget owner;
    int dialogsMade = 0;
    TQtSearchUi ui(owner, [&] {
        ++dialogsMade;
        return MakeForm<TEditDialog>(&owner, NationalPowerKind());
    });
    ui.Progress(0, PercentText(0));
    auto* progress = owner.findChild<TProgressDialog*>();
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(Activate(progress));
    QCoreApplication::postEvent(progress->btnCancel1(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));

    const TPromptResult result = ui.Prompt(TMatchPrompt{{10, 20, 30, 40}, 200, 0, 1});

    EXPECT_NE(result.modalResult, mdChange);
    EXPECT_EQ(dialogsMade, 0) << "no dialog was shown for the waiting press to answer";
    EXPECT_TRUE(ui.Cancelled()) << "the press waits for the run's poll";
}

}  // namespace
}  // namespace arcsaga::test
