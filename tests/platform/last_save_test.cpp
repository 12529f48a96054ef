// The last save chosen: kept in the settings store across runs, offered only while it exists,
// and held for the run when the store cannot be written.
#include <gtest/gtest.h>

#include <QTest>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include "support/dialog_script.h"
#include "platform/last_save.h"
#include "platform/path_bytes.h"
#include "platform/registry.h"
#include "support/fresh_store.h"
#include "support/qt_printers.h"

namespace arcsaga::test {
namespace {

class LastSaveStore : public FreshStore {
protected:
    QString MakeSave(const QString& name) const
    {
        const QString path = QDir(Folder()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    // The store as a later run reads it: only the file, none of this run's memory.
    static QString StoredValue()
    {
        TRegistry registry;
        if (!registry.OpenKey(QString::fromUtf8(kLastSaveKey), false))
            return QStringLiteral("(no key)");
        return registry.ReadString(QString::fromUtf8(kLastSaveValue));
    }
};

// A fresh store offers no file.
TEST_F(LastSaveStore, NothingChosenOffersNothing)
{
    EXPECT_EQ(LastSave(), QString());
    EXPECT_EQ(LastSaveChosen(), QString());
}

// The choice is written to the store at once (a later run finds it) and offered in this run.
TEST_F(LastSaveStore, AChoiceIsStoredAndOffered)
{
    const QString save = MakeSave(QStringLiteral("avsave01.dat"));
    RememberSave(save);
    EXPECT_EQ(StoredValue(), save);
    EXPECT_EQ(LastSave(), save);
}

// A save stored by an earlier run is offered; one removed since is not, though its path (and so
// its folder) is still known to the open dialog.
TEST_F(LastSaveStore, AStoredSaveIsOfferedOnlyWhileItExists)
{
    const QString save = QDir(Folder()).filePath(QStringLiteral("avsave02.dat"));
    WriteStoreText(QStringLiteral("[SOFTWARE]\nKVT\\ARCSAGA_E\\Files\\LastSave=%1\n").arg(save).toUtf8());
    EXPECT_EQ(LastSave(), QString()) << "not there yet";
    EXPECT_EQ(LastSaveChosen(), save);
    MakeSave(QStringLiteral("avsave02.dat"));
    EXPECT_EQ(LastSave(), save);
    ASSERT_TRUE(QFile::remove(save));
    EXPECT_EQ(LastSave(), QString());
    // A folder of that name is no save either.
    ASSERT_TRUE(QDir(Folder()).mkdir(QStringLiteral("avsave02.dat")));
    EXPECT_EQ(LastSave(), QString());
}

// A store that cannot be written does not stop the choice: it holds for the rest of the run,
// and the user is told later, once, by the settings notice (not by an error box at the choice).
TEST_F(LastSaveStore, AnUnwritableStoreDoesNotThrowAndTheChoiceHoldsForTheRun)
{
    const QString save = MakeSave(QStringLiteral("avsave03.dat"));
    MakeStoreUnwritable();
    TDialogScript script;
    script.Box();
    EXPECT_NO_THROW(RememberSave(save));
    EXPECT_EQ(LastSave(), save);
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.Done(); })) << "the notice came";
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text.split(QLatin1Char('\n')).value(1),
              QDir::toNativeSeparators(TRegistry::StoreFile()));
}

// This run's choice belongs to its store: another store (another user's settings, the next
// test) does not see it, and the newest choice wins over the stored one.
TEST_F(LastSaveStore, TheRunsChoiceBelongsToItsStore)
{
    const QString first = MakeSave(QStringLiteral("avsave04.dat"));
    const QString second = MakeSave(QStringLiteral("avsave05.dat"));
    RememberSave(first);
    RememberSave(second);
    EXPECT_EQ(LastSave(), second);
    const QString store = TRegistry::StoreFile();
    TRegistry::SetStoreFile(QDir(Folder()).filePath(QStringLiteral("other.ini")));
    EXPECT_EQ(LastSave(), QString());
    TRegistry::SetStoreFile(store);
    EXPECT_EQ(LastSave(), second);
}

// A save whose name is not UTF-8 is stored as its bytes: a later run (another reading of the
// store) is offered the same file. Kept as text, its bytes became U+FFFD and named no file.
TEST_F(LastSaveStore, ANameThatIsNotUtf8IsStoredAsItsBytes)
{
    const QByteArray bytes = QFile::encodeName(Folder()) + QByteArray("/avsav\xE9-\x83\x5A.dat");
    const int fd = open(bytes.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    RememberSave(PathFromBytes(bytes));
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(QString::fromUtf8(kLastSaveKey), false));
        EXPECT_EQ(registry.ReadBytes(QString::fromUtf8(kLastSaveValue)), bytes);
    }
    // A later run: a copy of the store file, which this run's memory knows nothing of.
    const QString store = TRegistry::StoreFile();
    const QString copy = QDir(Folder()).filePath(QStringLiteral("later.ini"));
    ASSERT_TRUE(QFile::copy(store, copy));
    TRegistry::SetStoreFile(copy);
    const QString later = LastSave();
    TRegistry::SetStoreFile(store);
    EXPECT_EQ(PathBytes(later), bytes) << "the file is offered again";
}

}  // namespace
}  // namespace arcsaga::test
