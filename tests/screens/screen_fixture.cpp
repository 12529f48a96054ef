// The screens' test support.
#include "screen_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

#include "platform/mask_edit.h"
#include "platform/registry.h"

namespace arcsaga {

namespace {

constexpr int kTickMs = 5;
// A window that no step matches is closed after this many ticks, and the test fails.
constexpr int kStrayTicks = 2000;

QList<QWidget*> Candidates()
{
    QList<QWidget*> list;
    if (QWidget* modal = QApplication::activeModalWidget())
        list.append(modal);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !list.contains(w))
            list.append(w);
    }
    return list;
}

}  // namespace

TDialogScript::TDialogScript()
{
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_.start();
}

TDialogScript::~TDialogScript()
{
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " scripted step(s) never came";
}

TDialogScript& TDialogScript::Then(Match match, Act act)
{
    steps_.push_back({std::move(match), std::move(act)});
    return *this;
}

TDialogScript& TDialogScript::Box()
{
    return Then(Is<QMessageBox>(), [this](QWidget* w) {
        auto* box = static_cast<QMessageBox*>(w);
        boxes_.push_back({box->windowTitle(), box->text(), box->icon()});
        box->buttons().first()->click();
    });
}

void TDialogScript::Tick()
{
    if (acting_)
        return;
    if (steps_.empty()) {
        // Nothing more is expected: a modal window now is a stray one.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && ++idleTicks_ > kStrayTicks) {
            ADD_FAILURE() << "unexpected modal window: " << modal->windowTitle().toStdString();
            modal->close();
            idleTicks_ = 0;
        }
        return;
    }
    for (QWidget* w : Candidates()) {
        if (!steps_.front().match(w))
            continue;
        TStep step = std::move(steps_.front());
        steps_.pop_front();
        acting_ = true;
        idleTicks_ = 0;
        QPointer<QWidget> target(w);
        QTimer::singleShot(0, this, [this, step = std::move(step), target] {
            acting_ = false;
            if (target)
                step.act(target);
        });
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget(); modal && ++idleTicks_ > kStrayTicks) {
        ADD_FAILURE() << "modal window matches no step: " << modal->windowTitle().toStdString();
        modal->close();
        idleTicks_ = 0;
    }
}

void ScreenTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    TRegistry::SetStoreFile(dir_.filePath(QStringLiteral("settings.ini")));
}

void ScreenTest::TearDown()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            w->close();
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor was left changed";
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

QString ScreenTest::WriteFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

QByteArray ScreenTest::ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray ScreenTest::Filler(int size)
{
    // Odd high bytes: no word of it is a value the fields can hold (all are below 0x8000).
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = static_cast<char>(i % 2 == 0 ? 0x5A ^ (i & 0x0F) : 0xC3);
    return image;
}

void ScreenTest::PutWord(QByteArray& image, int pos, std::uint16_t word)
{
    image[pos] = static_cast<char>(word & 0xFF);
    image[pos + 1] = static_cast<char>(word >> 8);
}

void ScreenTest::ShowScreen(QWidget& screen)
{
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
}

void ScreenTest::TypeInto(TMaskEdit* edit, const QString& text)
{
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

}  // namespace arcsaga

namespace arcsaga {
bool Activate(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}
}  // namespace arcsaga
