// Test fixture: a settings store of the test's own in a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QRect>
#include <QTemporaryDir>

#include <optional>

#include "platform/placement.h"
#include "platform/registry.h"

namespace arcsaga::test {

class FreshStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        previous_ = TRegistry::StoreFile();
        TRegistry::SetStoreFile(StorePath());
    }
    void TearDown() override { TRegistry::SetStoreFile(previous_); }

    QString StorePath() const { return dir_.filePath(QStringLiteral("store.ini")); }
    QString Folder() const { return dir_.path(); }

    // Writes the store file as a user (or an older copy of the program) might have left it.
    void WriteStoreText(const QByteArray& text) const
    {
        QFile file(StorePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // Makes the store impossible to write even for root: its folder is a plain file.
    void MakeStoreUnwritable()
    {
        QFile blocker(dir_.filePath(QStringLiteral("blocked")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TRegistry::SetStoreFile(dir_.filePath(QStringLiteral("blocked/store.ini")));
    }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// The placement stored under a screen's key name ("UNIT1", "Aboutman"), or nothing when any of
// the four values cannot be read.
inline std::optional<QRect> StoredPlacement(const QString& keyName)
{
    TRegistry registry;
    registry.OpenKey(QString::fromUtf8(kPlacementKeyBase) + keyName, false);
    try {
        const int top = registry.ReadInteger(QStringLiteral("Top"));
        const int left = registry.ReadInteger(QStringLiteral("Left"));
        return QRect(left, top, registry.ReadInteger(QStringLiteral("Width")),
                     registry.ReadInteger(QStringLiteral("Height")));
    } catch (const ERegistryException&) {
        return std::nullopt;
    }
}

// Stores a placement under a screen's key name as the program does when the screen closes.
inline void WritePlacement(const QString& keyName, const QRect& placement)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(QString::fromUtf8(kPlacementKeyBase) + keyName, true));
    registry.WriteInteger(QStringLiteral("Top"), placement.top());
    registry.WriteInteger(QStringLiteral("Left"), placement.left());
    registry.WriteInteger(QStringLiteral("Width"), placement.width());
    registry.WriteInteger(QStringLiteral("Height"), placement.height());
    registry.CloseKey();
}

}  // namespace arcsaga::test
