// The screens' test support.
#include "screen_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "platform/mask_edit.h"
#include "platform/path_bytes.h"

namespace arcsaga::test {

// Windows are closed before the base teardown because a closing search screen still stores its
// placement.
void ScreenTest::TearDown()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            w->close();
    }
    // Records the failure first, then pops every override cursor: Qt keeps them as a stack, so one
    // restore could leave another behind for the next test.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor was left changed";
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    FreshStore::TearDown();
}

QString ScreenTest::Path(const QString& name) const
{
    return QDir(Folder()).filePath(name);
}

QString ScreenTest::WriteFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = Path(name);
    QFile file(path);
    // EXPECT rather than ASSERT, since gtest's fatal assertions can't be used in a function that
    // returns a value.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

QByteArray ScreenTest::ReadFile(const QString& path)
{
    QFile file(path);
    // A file that can't be opened reads as empty, so a missing file shows up only in the caller's
    // comparison.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray ScreenTest::Filler(int size)
{
    // Odd high bytes: no word of it is a value the fields can hold (all are below 0x8000).
    QByteArray image(size, '\0');
    // The bytes run 5A C3 58 C3 5E C3 and repeat every 16.
    for (int i = 0; i < size; ++i) image[i] = static_cast<char>(i % 2 == 0 ? 0x5A ^ (i & 0x0F) : 0xC3);
    return image;
}

QByteArray ScreenTest::WithNationalRecord(int size, int at)
{
    return Planted(Filler(size), {{NationalPowerKind(), static_cast<std::size_t>(at), kNationalValues}});
}

TSaveIdentity SaveAt(const QString& path)
{
    return ResolveSaveIdentity(PathBytes(path).toStdString());
}

void TypeNationalSearch(const QWidget* screen)
{
    // Value i goes into field i: 10, 20, 30, 40 into fields 0 to 3.
    for (int i = 0; i < static_cast<int>(kNationalValues.size()); ++i) {
        TypeInto(Field(screen, i), QString::number(kNationalValues[static_cast<std::size_t>(i)]));
        QTest::keyClick(Field(screen, i), Qt::Key_Tab);
    }
}

TMaskEdit* Field(const QWidget* form, int i)
{
    return FindChild<TMaskEdit>(form, FieldName(i));
}

QPushButton* Button(const QWidget* form, const char* name)
{
    return FindChild<QPushButton>(form, name);
}

}  // namespace arcsaga::test
