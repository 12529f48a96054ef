// 一覧 in the edit dialog of both kinds: reached by Alt+L, no Tab stop, the list opened on the dialog's
// candidate, the one chosen there shown in its place, and Escape keeping the dialog's own.
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "image_candidates.h"
#include "patch/record_kind.h"
#include "platform/mask_edit.h"
#include "screen_fixture.h"
#include "screens/candidate_list_window.h"
#include "screens/edit_dialog.h"

namespace arcsaga::test {
namespace {

constexpr const char* kListButton = "Button4";  // "一覧(&L)..."

// Three records of the kind with the same first field, at 900, 500 and 100 (nearest the end
// first), their other fields 10 * candidate + field.
struct Candidates {
    explicit Candidates(const TRecordKind& kind)
        : kind(kind), list(Image(kind), {900, 500, 100}, kind.layout.length)
    {
    }
    static QByteArray Image(const TRecordKind& kind)
    {
        QByteArray image = ScreenTestImage();
        const int positions[] = {900, 500, 100};
        for (int c = 0; c < 3; ++c) {
            for (std::size_t f = 0; f < kind.layout.count(); ++f) {
                const std::uint16_t word =
                    f == 0 ? 7 : static_cast<std::uint16_t>(10 * c + static_cast<int>(f));
                const int at = positions[c] + kind.layout.fields[f].offset;
                image[at] = static_cast<char>(word & 0xFF);
                image[at + 1] = static_cast<char>(word >> 8);
            }
        }
        return image;
    }
    static QByteArray ScreenTestImage() { return QByteArray(1024, '\x5A'); }
    // The prompt of candidate i, as the run makes it.
    TMatchPrompt Prompt(std::size_t i) const
    {
        const std::span<const std::uint8_t> record = list.Record(i);
        TMatchPrompt match;
        for (const TFieldRule& rule : kind.layout.fields)
            match.words.push_back(
                static_cast<std::uint16_t>(record[rule.offset] | record[rule.offset + 1] << 8));
        match.position = list.PositionAt(i);
        match.index = i;
        match.count = list.Count();
        match.candidates = &list;
        return match;
    }
    const TRecordKind& kind;
    TImageCandidates list;
};

QStringList FieldTexts(QWidget* dialog, std::size_t count)
{
    QStringList texts;
    for (std::size_t i = 0; i < count; ++i) texts << Field(dialog, static_cast<int>(i))->Text().trimmed();
    return texts;
}

class CandidateChoiceTest : public ScreenTest, public ::testing::WithParamInterface<const TRecordKind*> {};

// Tab from 変更 reaches スキップ, 書き換え中止, the fields in order and comes round to 変更, and
// Shift+Tab walks the same ring backwards: 一覧 is no stop in it (after the last field it took
// the Tab, and Return there opened the list instead of writing the change; Alt+L opens it, see
// below). A match without candidates has 一覧 disabled, out of the way.
TEST_P(CandidateChoiceTest, ListButtonIsNoTabStop)
{
    const Candidates candidates(*GetParam());
    const auto dialog = MakeForm<TEditDialog>(nullptr, *GetParam());
    QPushButton* list = Button(dialog.get(), kListButton);
    EXPECT_EQ(list->text(), QStringLiteral("一覧(&L)..."));
    dialog->ShowMatch(candidates.Prompt(0));
    ASSERT_TRUE(list->isEnabled());
    TDialogScript script;
    script.Then(Is<TEditDialog>(), [&](QWidget* d) {
        ASSERT_TRUE(Activate(d));
        std::vector<QWidget*> ring{Button(d, kChangeButton), Button(d, kSkipButton), Button(d, kAbortButton)};
        for (std::size_t i = 0; i < GetParam()->layout.count(); ++i)
            ring.push_back(Field(d, static_cast<int>(i)));
        EXPECT_EQ(QApplication::focusWidget(), ring.front());
        for (std::size_t step = 1; step <= ring.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), ring[step % ring.size()]) << "Tab " << step;
        }
        for (std::size_t step = 1; step <= ring.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            EXPECT_EQ(QApplication::focusWidget(), ring[(ring.size() - step) % ring.size()])
                << "Shift+Tab " << step;
        }
        // The match line stays clear of the button column.
        EXPECT_GT(FindChild<QWidget>(d, "MatchLine")->geometry().top(), list->geometry().bottom());
        d->close();
    });
    dialog->exec();
    EXPECT_TRUE(script.Done());

    TMatchPrompt alone = candidates.Prompt(0);
    alone.candidates = nullptr;
    dialog->ShowMatch(alone);
    EXPECT_FALSE(list->isEnabled());
}

// 一覧 opens the list on the dialog's candidate; the one chosen there takes its place in the
// dialog (its values, its line, the focus on 変更), and 変更 answers for it. Escape in the list
// keeps the dialog's candidate and leaves the dialog open.
TEST_P(CandidateChoiceTest, TheCandidateChosenInTheListTakesTheDialogsPlace)
{
    const Candidates candidates(*GetParam());
    const std::size_t fields = GetParam()->layout.count();
    const auto dialog = MakeForm<TEditDialog>(nullptr, *GetParam());
    dialog->ShowMatch(candidates.Prompt(1));
    const QStringList second = FieldTexts(dialog.get(), fields);
    TDialogScript script;
    script.Then(Is<TEditDialog>(), [&](QWidget* d) {
        ASSERT_TRUE(Activate(d));
        QTest::keyClick(d, Qt::Key_L, Qt::AltModifier);
    });
    script.Then(Is<TCandidateListWindow>(), [&](QWidget* w) {
        auto* table = FindChild<QTableView>(w, "CandidateTable");
        EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 1) << "the dialog's candidate";
        QTest::keyClick(table, Qt::Key_Escape);
    });
    script.Then(Is<TEditDialog>(), [&](QWidget* d) {
        EXPECT_EQ(FieldTexts(d, fields), second) << "Escape keeps the dialog's candidate";
        EXPECT_EQ(dialog->Index(), 1u);
        QTest::mouseClick(Button(d, kListButton), Qt::LeftButton);
    });
    script.Then(Is<TCandidateListWindow>(), [&](QWidget* w) {
        auto* table = FindChild<QTableView>(w, "CandidateTable");
        QTest::keyClick(table, Qt::Key_Down);
        QTest::keyClick(table, Qt::Key_Return);
    });
    script.Then(Is<TEditDialog>(), [&](QWidget* d) {
        ASSERT_TRUE(Activate(d));
        QStringList third;
        for (std::size_t f = 0; f < fields; ++f) third << QString::number(f == 0 ? 7 : 20 + f);
        EXPECT_EQ(FieldTexts(d, fields), third) << "the third candidate's values";
        EXPECT_EQ(dialog->MatchLine(), QStringLiteral("候補 3 / 3　位置 0x00000064 (100)"));
        EXPECT_EQ(QApplication::focusWidget(), Button(d, kChangeButton));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog->exec(), mdChange);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(dialog->Index(), 2u);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, CandidateChoiceTest,
                         ::testing::Values(&NationalPowerKind(), &StatusKind()),
                         [](const auto& info) { return std::string(info.param->key); });

}  // namespace
}  // namespace arcsaga::test
