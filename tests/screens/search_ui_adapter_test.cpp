// The screens' side of a run, driven as a run drives it: the progress dialog's life from the
// first progress to the closing, when its panel and its window are drawn, and the closing message.
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <memory>

#include "savefile/backup_names.h"
#include "patch/search_report.h"
#include "screen_fixture.h"
#include "screens/edit_dialog.h"
#include "screens/progress_dialog.h"
#include "screens/search_ui_adapter.h"

namespace arcsaga::test {
namespace {

// Counts the paint events a widget gets outside any modal loop opened after it started: the
// paints made at once by a repaint, not those the event loop makes when it gets round to them.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : level_(QThread::currentThread()->loopLevel())
    {
        widget->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && QThread::currentThread()->loopLevel() <= level_)
            ++count;
        return false;
    }

private:
    int level_;
};

class SearchUiAdapterTest : public ScreenTest {
protected:
    TFormPtr<TEditDialog> NewEditDialog() { return MakeForm<TEditDialog>(&owner, NationalPowerKind()); }
    // The progress dialog of the run's first progress, up and drawn.
    TProgressDialog* BringUp()
    {
        ui.Progress(0, PercentText(0));
        auto* progress = ui.ProgressDialog();
        EXPECT_NE(progress, nullptr);
        EXPECT_TRUE(progress != nullptr && QTest::qWaitForWindowExposed(progress));
        return progress;
    }

    // The run's end without its message: the dialog, its hourglass and its filter go with the adapter.
    void TearDown() override
    {
        adapter.reset();
        ScreenTest::TearDown();
    }

    QWidget owner;
    std::unique_ptr<TQtSearchUi> adapter =
        std::make_unique<TQtSearchUi>(owner, [this] { return NewEditDialog(); });
    TQtSearchUi& ui = *adapter;
};

// The panel is drawn at once when its text changes and only then: a scan sets the bar after
// every slice, and a repaint each time would cost more than the scan; a change left to the
// event loop would not be seen until the scan ends. The bar takes every value.
TEST_F(SearchUiAdapterTest, ThePanelIsDrawnAtOnceExactlyWhenItsTextChanges)
{
    TProgressDialog* progress = BringUp();
    ASSERT_NE(progress, nullptr);
    const std::string copying = std::string(kBackupProgressText) + " 3 %";
    const struct {
        int percent;
        std::string text;
        bool drawn;
    } steps[] = {
        {0, "0 %", false}, {1, "1 %", true},   {1, "1 %", false},   {2, "2 %", true},
        {2, "2 %", false}, {3, copying, true}, {4, copying, false}, {100, "100 %", true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.percent) + " " + step.text);
        PaintCounter panel(progress->Panel1());
        ui.Progress(step.percent, step.text);
        EXPECT_EQ(panel.count, step.drawn ? 1 : 0);
        EXPECT_EQ(progress->Panel1()->text().toStdString(), step.text);
        EXPECT_EQ(progress->ProgressBar1()->value(), step.percent);
    }
    EXPECT_EQ(ui.ProgressDialog(), progress) << "one dialog for the whole run";
}

// After the edit dialog the progress window is brought forward and drawn at once, and after a
// skip drawn once more before the scan goes on; an abort ends the run and gets no second one.
TEST_F(SearchUiAdapterTest, AfterASkipTheProgressWindowIsDrawnOnceMore)
{
    const struct {
        const char* name;
        const char* button;
        int result;
        int drawn;
    } cases[] = {
        {"skip", kSkipButton, mdSkip, 2},
        {"abort", kAbortButton, mdAbort, 1},
    };
    TProgressDialog* progress = BringUp();
    ASSERT_NE(progress, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaintCounter window(progress);
        TDialogScript script;
        script.Then(Is<TEditDialog>(), [&](QWidget* dialog) {
            ASSERT_TRUE(Activate(dialog));
            QTest::mouseClick(Button(dialog, c.button), Qt::LeftButton);
        });

        const TPromptResult result = ui.Prompt(TMatchPrompt{{10, 20, 30, 40}, 200, 0, 1});

        ASSERT_TRUE(script.Done());
        EXPECT_EQ(result.modalResult, c.result);
        EXPECT_EQ(window.count, c.drawn);
    }
}

// The closing takes the progress dialog down and puts the cursor back before its message, so the
// message is answered with the normal cursor and no dialog behind it; a run that never showed
// one (the file was not there, or could not be opened) closes with its message alone.
TEST_F(SearchUiAdapterTest, TheClosingTakesTheDialogDownBeforeItsMessage)
{
    TSearchReport notFound;
    TSearchReport missing;
    missing.start = TPathKind::Missing;
    missing.places.save = "/saves/avsave01.dat";
    const struct {
        const char* name;
        bool shown;
        const TSearchReport* report;
        QMessageBox::Icon icon;
    } cases[] = {
        {"after a scan", true, &notFound, QMessageBox::Information},
        {"without a start", false, &missing, QMessageBox::Critical},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QCursor* cursorBefore = QGuiApplication::overrideCursor();
        if (c.shown) {
            ASSERT_NE(BringUp(), nullptr);
        }
        bool checkedAtBox = false;
        TDialogScript script;
        script.Then(Is<QMessageBox>(), [&](QWidget* box) {
            EXPECT_EQ(owner.findChild<TProgressDialog*>(), nullptr) << "the dialog is gone";
            EXPECT_EQ(ui.ProgressDialog(), nullptr);
            EXPECT_EQ(QGuiApplication::overrideCursor(), cursorBefore) << "the hourglass is gone";
            checkedAtBox = true;
            PressBoxButton(box, QStringLiteral("OK"));
        });

        ui.Closing(*c.report);

        ASSERT_TRUE(script.Done());
        EXPECT_TRUE(checkedAtBox);
        ASSERT_EQ(script.Boxes().size(), 1u);
        const TClosingMessage expected = ClosingMessageOf(*c.report);
        EXPECT_EQ(script.Boxes()[0].text.toStdString(), expected.text);
        EXPECT_EQ(script.Boxes()[0].caption.toStdString(), expected.caption);
        EXPECT_EQ(script.Boxes()[0].icon, c.icon);
        EXPECT_FALSE(ui.Cancelled()) << "no input is filtered after the closing";
    }
}

}  // namespace
}  // namespace arcsaga::test
