// The save files' open dialog: its mode, filters, hidden folders, side bar and starting folder.
#include "screens/save_file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QList>
#include <QUrl>

#include "platform/file_dialog_locale.h"
#include "launchers/found_saves.h"
#include "launchers/save_search.h"
#include "screens/program_saves.h"

namespace arcsaga {

namespace {

const char* const kSavePattern = "avsave*.dat";
const char* const kSaveFilter = "セーブデータ（avsave*.dat） (avsave*.dat)";
const char* const kAllFilesFilter = "すべてのファイル (*)";
// More folders than this make the side bar a list to scroll through rather than a shortcut.
constexpr std::size_t kSideBarSaveFolders = 20;

// Qt's side bar (the computer, the home folder) and after it the folders of the newest saves the
// search has found so far; the window never waits for the search, and a later opening takes what
// it found since.
QList<QUrl> WithSaveFolders(const QList<QUrl>& standard)
{
    QList<QUrl> urls = standard;
    for (const std::filesystem::path& folder :
         NewestSaveFolders(ProgramSaveSearch().View().saves, kSideBarSaveFolders)) {
        const QUrl url = QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(folder.native())));
        if (!urls.contains(url))
            urls << url;
    }
    return urls;
}

void PrepareSaveDialog(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    UseProgramLocale(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name that names no file is refused by the dialog itself, which says so.
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Wine and Proton keep their prefixes, and so the saves, under folders whose names begin
    // with a dot; the side bar offers the save folders found in them.
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    dialog.setSidebarUrls(WithSaveFolders(dialog.sidebarUrls()));
    dialog.setNameFilters({QString::fromUtf8(kSaveFilter), QString::fromUtf8(kAllFilesFilter)});
}

}  // namespace

TSaveFileDialog::TSaveFileDialog(QWidget* owner) : QFileDialog(owner)
{
    PrepareSaveDialog(*this);
}

void TSaveFileDialog::done(int result)
{
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        if (QCompleter* completer = edit->completer()) {
            completer->popup()->hide();
            edit->setCompleter(nullptr);  // no late listing opens it again
        }
    }
    QFileDialog::done(result);
}

void StartSaveDialogAt(QFileDialog& dialog, const QString& file, bool selectFile)
{
    const QFileInfo info(file);
    if (info.filePath().isEmpty() || !info.absoluteDir().exists())
        return;
    dialog.setDirectory(info.absolutePath());
    if (selectFile && info.isFile()) {
        if (!QDir::match(QString::fromUtf8(kSavePattern), info.fileName()))
            dialog.selectNameFilter(QString::fromUtf8(kAllFilesFilter));
        dialog.selectFile(info.fileName());
    }
}

}  // namespace arcsaga
