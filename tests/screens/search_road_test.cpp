// The whole road through the real search screens, edit dialogs and progress dialog, checked in
// the save file and its backup byte by byte.
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <iterator>
#include <memory>

#include "history/change_history.h"
#include "patch/entry_value.h"
#include "screens/program_history.h"
#include "patch/record_kind.h"
#include "platform/cursor_guard.h"
#include "platform/mask_edit.h"
#include "screen_fixture.h"
#include "screens/search_screen.h"
#include "screens/edit_dialog.h"
#include "screens/progress_dialog.h"

namespace arcsaga::test {
namespace {

// What a change ends with: the changed text, then where the backup of the save is and how to
// take the change back.
QString ChangedMessage(const QString& save)
{
    return QStringLiteral(
               "書き換え処理は正常に終了しました。\n変更前のデータは %1.bak にあります。"
               "「File」の「変更履歴...」でこの変更を元に戻せます。")
        .arg(QFileInfo(save).canonicalFilePath());
}
const QString kAborted = QStringLiteral("書き換え処理は中止されました。");
// What a search with no file chosen says: the missing-file text, then why.
const QString kMissing = QStringLiteral(
    "指定されたファイルが存在しません。\nセーブデータが選ばれていません。「File」の「Open」で選んでください"
    "。");
const QString kOutcomeCaption = QStringLiteral("ファイル書き換え処理");

class SearchRoadTest : public ScreenTest {
protected:
    // Types the texts into the screen's fields, leaving each by Tab as a user would.
    static void TypeSearch(TSearchScreen& screen, const std::vector<QString>& texts)
    {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            TypeInto(Field(&screen, static_cast<int>(i)), texts[i]);
            QTest::keyClick(Field(&screen, static_cast<int>(i)), Qt::Key_Tab);
        }
    }

    static void PressSearch(TSearchScreen& screen)
    {
        QTest::mouseClick(Button(&screen, kSearchButton), Qt::LeftButton);
    }
};

struct RoadCase {
    const char* name;
    const TRecordKind* kind;
    std::vector<QString> typed;   // what the user types on the search screen
    std::vector<int> found;       // the record's values (equal to the typed ones)
    std::vector<QString> change;  // what the user types in the edit dialog
    std::vector<int> written;     // the values the record must hold afterwards
};
void PrintTo(const RoadCase& c, std::ostream* os)
{
    *os << c.name;
}

const RoadCase kRoads[] = {
    {"NationalPower",
     &NationalPowerKind(),
     {"9999", "007", "0", "256"},
     {9999, 7, 0, 256},
     {"123", "999", "5", "0"},
     {123, 999, 5, 0}},
    {"Status",
     &StatusKind(),
     {"100", "0", "55", "1", "99", "1000", "7"},
     {100, 0, 55, 1, 99, 1000, 7},
     {"1", "2", "3", "4", "100", "255", "0"},
     {1, 2, 3, 4, 100, 255, 0}},
};

class RoadTest : public SearchRoadTest, public ::testing::WithParamInterface<RoadCase> {};

// Types the search values, chooses the file, searches, changes the record in the edit dialog;
// the file then holds exactly the change and the backup the file as it was.
TEST_P(RoadTest, ChangesOnlyTheRecordAndKeepsABackup)
{
    const RoadCase& c = GetParam();
    const TRecordLayout& layout = c.kind->layout;
    const QByteArray image = Planted(Filler(4096), {{*c.kind, 1000, c.found}});
    const QString save = WriteFile(QStringLiteral("avsave01.dat"), image);

    const TFormPtr<TSearchScreen> screen = NewSearchScreen(*c.kind, nullptr);
    ShowActive(*screen);
    TypeSearch(*screen, c.typed);
    screen->SetFileName(save);

    TDialogScript script;
    script.Then(Is<TEditDialog>(), [&](QWidget* dialog) {
        ASSERT_TRUE(Activate(dialog));
        // The record's words in plain decimal: a search text "007" shows as "7".
        for (std::size_t i = 0; i < layout.count(); ++i)
            EXPECT_EQ(Field(dialog, int(i))->Text().trimmed(), QString::number(c.found[i])) << i;
        EXPECT_EQ(ScreenCursor(), Qt::ArrowCursor) << "an open edit dialog shows the normal cursor";
        for (std::size_t i = 0; i < c.change.size(); ++i) {
            TypeInto(Field(dialog, int(i)), c.change[i]);
            QTest::keyClick(Field(dialog, int(i)), Qt::Key_Tab);
        }
        QTest::mouseClick(Button(dialog, kChangeButton), Qt::LeftButton);
    });
    script.Box();
    PressSearch(*screen);

    ASSERT_TRUE(script.Done());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, ChangedMessage(save));
    EXPECT_EQ(script.Boxes()[0].caption, kOutcomeCaption);
    EXPECT_EQ(ReadFile(save), Planted(image, {{*c.kind, 1000, c.written}}))
        << "only the record's known words change";
    EXPECT_EQ(ReadFile(save + QStringLiteral(".bak")), image) << "the backup holds the file as it was";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The change is in the program's history, of its kind, at its place, so it can be undone.
    const auto recorded = ProgramHistory().List(QFileInfo(save).canonicalFilePath().toStdString());
    ASSERT_TRUE(recorded.ok()) << recorded.error();
    ASSERT_EQ(recorded.value().size(), 1u);
    EXPECT_EQ(recorded.value()[0].kind, std::string(c.kind->key));
    EXPECT_EQ(recorded.value()[0].offset, 1000);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, RoadTest, ::testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.name); });

// A record kind added to the table without a road of its own would go untested here.
TEST(RoadTable, EveryRecordKindHasARoad)
{
    for (const TRecordKind& kind : RecordKinds()) {
        const bool found = std::any_of(std::begin(kRoads), std::end(kRoads),
                                       [&kind](const RoadCase& c) { return c.kind == &kind; });
        EXPECT_TRUE(found) << kind.key;
    }
}

// Two matches: the one nearer the end comes first; Escape skips it, "変更" on the other
// changes only the other.
TEST_F(SearchRoadTest, SkipThenChangeChangesOnlyTheSecondMatch)
{
    const std::vector<int> values{10, 20, 30, 40};
    const QByteArray image =
        Planted(Filler(2048), {{NationalPowerKind(), 300, values}, {NationalPowerKind(), 1500, values}});
    const QString save = WriteFile(QStringLiteral("avsave02.dat"), image);

    const auto screenForm = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());

    TSearchScreen& screen = *screenForm;
    ShowActive(screen);
    TypeSearch(screen, {"10", "20", "30", "40"});
    screen.SetFileName(save);

    int offered = 0;
    TDialogScript script;
    script.Then(Is<TEditDialog>(), [&](QWidget* dialog) {
        ++offered;
        ASSERT_TRUE(Activate(dialog));
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    });
    script.Then(Is<TEditDialog>(), [&](QWidget* dialog) {
        ++offered;
        ASSERT_TRUE(Activate(dialog));
        TypeInto(Field(dialog, 0), QStringLiteral("777"));
        QTest::keyClick(Field(dialog, 0), Qt::Key_Return);
    });
    script.Box();
    PressSearch(screen);

    ASSERT_TRUE(script.Done());
    EXPECT_EQ(offered, 2);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, ChangedMessage(save));
    EXPECT_EQ(ReadFile(save), Planted(image, {"national@300=777,20,30,40"}))
        << "the skipped record near the end stays as it was";
}

struct AbortCase {
    const char* name;
    std::function<void(QWidget*)> answer;
};
void PrintTo(const AbortCase& c, std::ostream* os)
{
    *os << c.name;
}

class AbortTest : public SearchRoadTest, public ::testing::WithParamInterface<AbortCase> {};

// "書き換え中止" and the title-bar close both end the run at once; nothing is written.
TEST_P(AbortTest, LeavesTheFileUntouched)
{
    const std::vector<int> values{1, 2, 3, 4, 5, 6, 7};
    const QByteArray image = Planted(Filler(1024), {{StatusKind(), 500, values}});
    const QString save = WriteFile(QStringLiteral("avsave03.dat"), image);

    const auto screenForm = MakeForm<TSearchScreen>(nullptr, StatusKind());

    TSearchScreen& screen = *screenForm;
    ShowActive(screen);
    TypeSearch(screen, {"1", "2", "3", "4", "5", "6", "7"});
    screen.SetFileName(save);

    TDialogScript script;
    script.Then(Is<TEditDialog>(), [&](QWidget* dialog) {
        ASSERT_TRUE(Activate(dialog));
        TypeInto(Field(dialog, 0), QStringLiteral("99"));  // typed, but never accepted
        GetParam().answer(dialog);
    });
    script.Box();
    PressSearch(screen);

    ASSERT_TRUE(script.Done());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, kAborted);
    EXPECT_EQ(ReadFile(save), image);
    EXPECT_FALSE(QFile::exists(save + QStringLiteral(".bak"))) << "no write, so no backup";
}

const AbortCase kAborts[] = {
    {"AbortButton", [](QWidget* d) { QTest::mouseClick(Button(d, kAbortButton), Qt::LeftButton); }},
    {"TitleBarClose", [](QWidget* d) { d->close(); }},
};

INSTANTIATE_TEST_SUITE_P(Answers, AbortTest, ::testing::ValuesIn(kAborts),
                         [](const auto& info) { return std::string(info.param.name); });

// The status screen opens on "検索開始": Enter or Space at once searches with the initial
// values and, with no file chosen, reports the missing file. The national-power screen opens in
// the "金" field, where Enter starts nothing: a screen whose Enter pressed "検索開始" from a
// field would run a search on the chosen file here.
TEST_F(SearchRoadTest, InitialFocusOfEachScreen)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        const auto statusForm = MakeForm<TSearchScreen>(nullptr, StatusKind());
        TSearchScreen& status = *statusForm;
        ShowActive(status);
        ASSERT_EQ(QApplication::focusWidget(), Button(&status, kSearchButton));
        TDialogScript script;
        script.Box();
        QTest::keyClick(QApplication::focusWidget(), key);
        ASSERT_TRUE(script.Done()) << "key " << key;
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].text, kMissing);
        EXPECT_EQ(script.Boxes()[0].caption, QStringLiteral("ファイルＩ／Ｏエラー"));
        EXPECT_EQ(script.Boxes()[0].icon, QMessageBox::Critical);
        status.close();
    }
    const auto powerForm = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    TSearchScreen& power = *powerForm;
    ShowActive(power);
    // A real file, so that a search that wrongly started would run and leave its outcome.
    power.SetFileName(WriteFile(QStringLiteral("avsave06.dat"), Filler(64)));
    ASSERT_EQ(QApplication::focusWidget(), Field(&power, 0));
    TDialogScript none;  // a box now is a stray one: closed, recorded, and a failure
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(power.LastOutcome().has_value()) << "Enter in the field ran a search";
    EXPECT_TRUE(none.Boxes().empty()) << "Enter in the field showed a message";
}

// A field without a number stops "検索開始" with the conversion error before any file is used.
TEST_F(SearchRoadTest, FieldWithoutNumberStopsTheSearch)
{
    const auto screenForm = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    TSearchScreen& screen = *screenForm;
    Field(&screen, 2)->SetText(QString());
    EXPECT_THROW(screen.Button1Click(), EConvertError);
}

}  // namespace
}  // namespace arcsaga::test
