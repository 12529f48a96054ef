// The open dialog on a fake home folder with a Wine prefix and two Steam libraries: hidden
// folders shown, the save folders that hold saves in its side bar and nothing else, and a name
// that names no file refused.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QUrl>

#include <chrono>
#include <filesystem>
#include <thread>

#include "launchers/folder_reader.h"
#include "launchers/save_places.h"
#include "launchers/save_search.h"
#include "screen_fixture.h"
#include "screens/program_saves.h"
#include "screens/search_screen.h"
#include "support/scoped_variable.h"

namespace arcsaga::test {
namespace {

class OpenDialogTest : public ScreenTest {
protected:
    QString Home(const QString& relative = {}) const { return Path(QStringLiteral("home/") + relative); }

    // A file with its folders made, saved minutesAgo minutes ago; its folder's path.
    QString Save(const QString& path, int minutesAgo = 0) const
    {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Filler(64));
        file.close();
        std::filesystem::last_write_time(
            QFile::encodeName(path).toStdString(),
            std::filesystem::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
        return QFileInfo(path).canonicalPath();
    }

    // The program's save search made anew on this environment, finished before the test goes on.
    static void SearchAnew()
    {
        ResetProgramSaveSearch(std::make_unique<TSaveSearch>(SavePlacesFromEnvironment(),
                                                             std::make_shared<TDiskFolderReader>()));
        for (int i = 0; i < 1000 && !ProgramSaveSearch().View().finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(ProgramSaveSearch().View().finished);
    }

    void TearDown() override
    {
        ResetProgramSaveSearch(nullptr);
        ScreenTest::TearDown();
    }
};

TEST_F(OpenDialogTest, ShowsHiddenFoldersOffersTheSaveFoldersAndTakesOnlyExistingFiles)
{
    // ~/.wine with a save in its Program Files, one outside the usual places; Steam in ~/.steam
    // with a second library elsewhere, each with a Proton prefix, one of them without a save.
    const QString wine = Home(QStringLiteral(".wine/drive_c/"));
    const QString installed =
        Save(wine + QStringLiteral("Program Files (x86)/Maker/ARCVALE/avsave01.dat"), 1);
    Save(wine + QStringLiteral("windows/avsave01.dat"));
    const QString steam = Home(QStringLiteral(".steam/steam/"));
    const QString library = Path(QStringLiteral("disk/SteamLibrary"));
    Save(steam + QStringLiteral("steamapps/libraryfolders.vdf"));
    {
        QFile list(steam + QStringLiteral("steamapps/libraryfolders.vdf"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write("\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + library.toUtf8() +
                   "\"\n\t}\n}\n");
    }
    const QString proton = Save(
        steam + QStringLiteral(
                    "steamapps/compatdata/1000/pfx/drive_c/users/steamuser/Saved Games/ARCVALE/avsave02.dat"),
        2);
    const QString otherLibrary =
        Save(library +
                 QStringLiteral(
                     "/steamapps/compatdata/2000/pfx/drive_c/users/steamuser/Documents/ARCVALE/avsave03.dat"),
             3);
    ASSERT_TRUE(QDir().mkpath(
        library + QStringLiteral("/steamapps/compatdata/3000/pfx/drive_c/users/steamuser/Documents")));

    const ScopedVariable home("HOME", Home().toUtf8().constData());
    const ScopedVariable prefix("WINEPREFIX", nullptr);
    const ScopedVariable data("XDG_DATA_HOME", nullptr);
    const ScopedVariable config("XDG_CONFIG_HOME", nullptr);
    SearchAnew();

    QFileDialog plain;
    plain.setOption(QFileDialog::DontUseNativeDialog);
    const QList<QUrl> standard = plain.sidebarUrls();

    const auto screen = MakeForm<TSearchScreen>(nullptr, NationalPowerKind());
    ShowActive(*screen);
    bool refused = false;
    TDialogScript script;
    script.Then(Is<QFileDialog>(), [&](QWidget* w) {
        auto* dialog = static_cast<QFileDialog*>(w);
        EXPECT_TRUE(dialog->filter().testFlag(QDir::Hidden)) << "~/.wine and ~/.steam are listed";
        QList<QUrl> expected = standard;
        for (const QString& folder : {installed, proton, otherLibrary})
            expected << QUrl::fromLocalFile(folder);
        EXPECT_EQ(dialog->sidebarUrls(), expected)
            << "the folders that hold saves, the newest save's first, and nothing else";

        // A typed name of no file is not taken (the search would only say the file is gone).
        ASSERT_TRUE(Activate(dialog));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        QTest::keyClicks(name, Path(QStringLiteral("nosuch.dat")));
        QTest::keyClick(name, Qt::Key_Return);
        refused = dialog->isVisible() && dialog->result() != mrOk;
        dialog->reject();
    });
    script.Box();  // the dialog's own message that the file does not exist
    QTest::keyClick(screen.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(refused);
    ASSERT_EQ(script.Boxes().size(), 1u);
    // Qt's own words, in Japanese: the name and that it is not found.
    EXPECT_TRUE(script.Boxes()[0].text.contains(QStringLiteral("nosuch.dat")) &&
                script.Boxes()[0].text.contains(QStringLiteral("見つかりません")))
        << script.Boxes()[0].text.toStdString();
    EXPECT_EQ(screen->FileName(), QString()) << "nothing was chosen";
}

}  // namespace
}  // namespace arcsaga::test
