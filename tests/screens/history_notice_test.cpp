// The history's notices, told through the program's one notice service: each trouble once per
// run, none silencing another, and none before the closing message of the change it concerns.
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "history/change_history.h"
#include "platform/mask_edit.h"
#include "screen_fixture.h"
#include "screens/edit_dialog.h"
#include "screens/search_screen.h"
#include "screens/program_history.h"
#include "support/notice_marker.h"

namespace arcsaga::test {
namespace {

const QString kMovedAside = QStringLiteral("変更履歴のファイルが読めなかったため、");
const QString kUnavailable = QStringLiteral("変更履歴を保存できません。");
const QString kNotRecorded = QStringLiteral("変更は書き込みましたが、変更履歴に記録できませんでした。\n");

class HistoryNoticeTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        dataHome_ = qgetenv("XDG_DATA_HOME");
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", dataHome_);
        ResetProgramHistory(std::string());  // the next test opens the default history again
        ScreenTest::TearDown();
    }

    QByteArray dataHome_;

    // The texts of the notices waiting now, each answered with its first button (from a timer:
    // a box runs a loop of its own), up to a marker posted behind them.
    static std::vector<QString> BoxesShown()
    {
        std::vector<QString> texts;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text());
                box->buttons().first()->click();
            }
        });
        answer.start(5);
        EXPECT_TRUE(ShowNoticesUpToAMarker(texts));
        if (!texts.empty() && texts.back() == NoticeMarkerText())
            texts.pop_back();
        return texts;
    }
};

struct Trouble {
    const char* name;
    // Makes the history at `path` unusable in its own way.
    void (*make)(const QString& path);
    const QString* told;  // how its notice begins
};
void PrintTo(const Trouble& t, std::ostream* os)
{
    *os << t.name;
}

void MakeNoDatabase(const QString& path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database at all, though long enough to be read as the header of one");
}

// A file where the history's folder should be: nothing can be kept there.
void MakeFolderAFile(const QString& path)
{
    const QFileInfo folder(QFileInfo(path).path());
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    QFile file(folder.filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

const Trouble kTroubles[] = {
    {"NoDatabase", MakeNoDatabase, &kMovedAside},
    {"FolderIsAFile", MakeFolderAFile, &kUnavailable},
};

class OpeningTroubleTest : public HistoryNoticeTest, public ::testing::WithParamInterface<Trouble> {};

// A single "told already" flag served every history notice: after the opening's trouble had been
// told, the later "the change could not be recorded" was swallowed, and the user believed the
// change could be undone. Each is told once, the other still is.
TEST_P(OpeningTroubleTest, IsToldOnceAndLeavesTheNotRecordedNoticeToBeTold)
{
    const QString path = Path(QStringLiteral("data/history.sqlite3"));
    GetParam().make(path);

    ResetProgramHistory(QFile::encodeName(path).toStdString());
    ProgramHistory();  // a later use tells nothing new
    std::vector<QString> shown = BoxesShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].startsWith(*GetParam().told)) << shown[0].toStdString();

    TellHistoryNotRecorded("disk full");
    TellHistoryNotRecorded("disk full");
    shown = BoxesShown();
    ASSERT_EQ(shown.size(), 1u) << "the second time is silent";
    EXPECT_EQ(shown[0], kNotRecorded + QStringLiteral("disk full"));
}

INSTANTIATE_TEST_SUITE_P(Troubles, OpeningTroubleTest, ::testing::ValuesIn(kTroubles),
                         [](const auto& info) { return std::string(info.param.name); });

// A real change with a history that cannot be kept: the closing message comes first and alone,
// then what the history could not do, each once.
TEST_F(HistoryNoticeTest, AChangeNobodyCanRecordIsToldAfterItsClosingMessage)
{
    // The history opens at the first search, in a data folder where nothing can be kept.
    MakeFolderAFile(Path(QStringLiteral("data/arcsaga-patch/history.sqlite3")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(Path(QStringLiteral("data"))));
    ResetProgramHistory(std::string());

    const QString save = WriteFile(QStringLiteral("avsave01.dat"), WithNationalRecord(2048, 600));
    const auto screenForm = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    TSearchScreen& screen = *screenForm;
    ShowActive(screen);
    TypeNationalSearch(&screen);
    screen.SetFileName(save);

    for (int change = 0; change < 2; ++change) {
        SCOPED_TRACE(change);
        TDialogScript script;
        script.Then(Is<TEditDialog>(), [change](QWidget* dialog) {
            ASSERT_TRUE(Activate(dialog));
            TypeInto(Field(dialog, 1), QString::number(21 + change));
            QTest::keyClick(Field(dialog, 1), Qt::Key_Return);
        });
        script.Box();  // the closing message
        if (change == 0) {
            script.Box();  // the history that cannot be kept
            script.Box();  // the change that was not recorded
        }
        QTest::mouseClick(Button(&screen, kSearchButton), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.Done(); }));
        script.Box();  // a notice told twice would come before the marker
        PostNoticeMarker();
        ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }));

        ASSERT_EQ(script.Boxes().size(), change == 0 ? 4u : 2u) << "each trouble told once in the run";
        EXPECT_EQ(script.Boxes().back().text, NoticeMarkerText());
        EXPECT_TRUE(script.Boxes()[0].text.startsWith(QStringLiteral("書き換え処理は正常に終了しました。")))
            << script.Boxes()[0].text.toStdString();
        if (change == 0) {
            EXPECT_TRUE(script.Boxes()[1].text.startsWith(kUnavailable))
                << script.Boxes()[1].text.toStdString();
            EXPECT_TRUE(script.Boxes()[2].text.startsWith(kNotRecorded))
                << script.Boxes()[2].text.toStdString();
        }
        TypeInto(Field(&screen, 1), QString::number(21 + change));  // search for what was written
    }
    screen.close();
}

}  // namespace
}  // namespace arcsaga::test
