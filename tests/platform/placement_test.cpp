// The placement store through a real form: absent, partial, complete, broken and off-screen
// placements, the round trip, and a store that cannot be written.
#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QScreen>

#include <map>

#include "platform/application.h"
#include "platform/placement.h"
#include "support/modal_poll.h"
#include "support/fresh_store.h"
#include "tests/platform/test_form.h"

namespace arcsaga::test {
namespace {

const QString kKeyName = QStringLiteral("UNIT1");

// A test form that restores and stores its placement as every screen does.
class PlacedForm : public TestForm {
protected:
    void FormClose() override
    {
        TestForm::FormClose();
        StorePlacement(*this, kKeyName);
    }
};

using Values = std::map<QString, QString>;

QRect Outer(const TForm& form) { return {form.Left(), form.Top(), form.Width(), form.Height()}; }
QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }
QPoint CentreFor(const QSize& outer)
{
    return {std::max(0, (Screen().width() - outer.width()) / 2),
            std::max(0, (Screen().height() - outer.height()) / 2)};
}

class PlacementStore : public FreshStore {
protected:
    void Store(const Values& values)
    {
        QByteArray text = "[SOFTWARE]\n";
        for (const auto& [name, value] : values)
            text += "KVT\\ARCSAGA_E\\UNIT1\\" + name.toUtf8() + "=" + value.toUtf8() + "\n";
        WriteStoreText(text);
    }
    std::optional<QRect> Stored() const { return StoredPlacement(kKeyName); }
    // Shows the form modally and closes it by its title bar; returns its outer placement while shown.
    QRect ShowAndClose(PlacedForm& form)
    {
        QRect shown;
        ModalPoll poll([&form](QWidget* w) { return w == &form; },
                       [&shown, &form](QWidget*) {
                           shown = Outer(form);
                           form.close();
                       });
        form.ShowModal();
        EXPECT_TRUE(poll.Answered());
        return shown;
    }
};

TEST_F(PlacementStore, WithoutKeysTheFormOpensCentredAtItsDesignedSizeAndStoresAllFour)
{
    PlacedForm form;
    const QRect designed = Outer(form);
    RestorePlacement(form, kKeyName);
    EXPECT_EQ(form.Position(), TPosition::poScreenCenter);
    const QRect shown = ShowAndClose(form);
    EXPECT_EQ(shown.size(), designed.size());
    EXPECT_EQ(shown.topLeft(), CentreFor(designed.size()));
    EXPECT_EQ(Stored(), shown) << "the close stored the placement it had";
}

TEST_F(PlacementStore, OnlyTopAndLeftAreSetButTheFormStaysCentred)
{
    Store({{"Top", "10"}, {"Left", "20"}});
    PlacedForm form;
    const QSize designed = Outer(form).size();
    RestorePlacement(form, kKeyName);
    EXPECT_EQ(form.Top(), 10);
    EXPECT_EQ(form.Left(), 20);
    EXPECT_EQ(form.Position(), TPosition::poScreenCenter);
    EXPECT_EQ(ShowAndClose(form), QRect(CentreFor(designed), designed));
}

TEST_F(PlacementStore, AllFourValuesAreAppliedAndTheFormIsNotMoved)
{
    Store({{"Top", "30"}, {"Left", "40"}, {"Width", "350"}, {"Height", "260"}});
    PlacedForm form;
    RestorePlacement(form, kKeyName);
    EXPECT_EQ(form.Position(), TPosition::poDesigned);
    EXPECT_EQ(ShowAndClose(form), QRect(40, 30, 350, 260));
}

TEST_F(PlacementStore, ANonIntegerValueStopsTheRestoreThere)
{
    Store({{"Top", "30"}, {"Left", "40"}, {"Width", "wide"}, {"Height", "260"}});
    PlacedForm form;
    const QSize designed = Outer(form).size();
    RestorePlacement(form, kKeyName);
    EXPECT_EQ(Outer(form), QRect(40, 30, designed.width(), designed.height()));
    EXPECT_EQ(form.Position(), TPosition::poScreenCenter);
}

TEST_F(PlacementStore, APlacementWhollyOffEveryScreenIsNotApplied)
{
    const QRect screen = Screen();
    Store({{"Top", "30"}, {"Left", QString::number(screen.right() + 100)}, {"Width", "350"}, {"Height", "260"}});
    PlacedForm form;
    const QRect designed = Outer(form);
    RestorePlacement(form, kKeyName);
    EXPECT_EQ(Outer(form), designed);
    EXPECT_EQ(form.Position(), TPosition::poScreenCenter);
    EXPECT_EQ(ShowAndClose(form).topLeft(), CentreFor(designed.size()));
}

TEST_F(PlacementStore, APlacementPartlyOnAScreenIsRestoredAsStored)
{
    const int left = Screen().right() - 50;
    Store({{"Top", "-100"}, {"Left", QString::number(left)}, {"Width", "350"}, {"Height", "260"}});
    PlacedForm form;
    RestorePlacement(form, kKeyName);
    EXPECT_EQ(form.Position(), TPosition::poDesigned);
    EXPECT_EQ(Outer(form), QRect(left, -100, 350, 260));
}

TEST_F(PlacementStore, StoreAndRestoreDoNotGrowTheFormByAFrameEachStart)
{
    Store({{"Top", "30"}, {"Left", "40"}, {"Width", "350"}, {"Height", "260"}});
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        PlacedForm form;
        RestorePlacement(form, kKeyName);
        EXPECT_EQ(ShowAndClose(form), QRect(40, 30, 350, 260));
        EXPECT_EQ(Stored(), QRect(40, 30, 350, 260));
    }
}

TEST_F(PlacementStore, AStoreThatCannotBeWrittenIsReportedNamingTheValueAndTheFormCloses)
{
    MakeStoreUnwritable();
    PlacedForm form;
    SeenBox seen;
    ModalPoll box(IsMessageBox(), ClickBoxButton(QStringLiteral("OK"), &seen));
    ShowAndClose(form);
    ASSERT_TRUE(box.Answered());
    EXPECT_TRUE(seen.text.contains(QStringLiteral("'Top'"))) << seen.text.toStdString();
    EXPECT_TRUE(seen.text.endsWith(QLatin1Char('.')));
    EXPECT_EQ(seen.caption, TApplication::Title());
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.closes, 1);
}

}  // namespace
}  // namespace arcsaga::test
