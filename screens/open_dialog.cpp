// The open dialog: start folder, filters, hidden folders and the save folders in its side bar.
#include "screens/open_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QList>
#include <QUrl>

#include "platform/file_dialog_locale.h"
#include "platform/save_folders.h"

namespace arcsaga {

namespace {

const char* const kSavePattern = "avsave*.dat";
const char* const kSaveFilter = "セーブデータ（avsave*.dat） (avsave*.dat)";
const char* const kAllFilesFilter = "すべてのファイル (*)";

// Qt's side bar (the computer, the home folder) and after it each save folder found.
QList<QUrl> SideBar(const QList<QUrl>& standard)
{
    QList<QUrl> urls = standard;
    for (const std::filesystem::path& folder : FindSaveFolders(SavePlacesFromEnvironment()).folders) {
        const QUrl url = QUrl::fromLocalFile(QString::fromStdString(folder.string()));
        if (!urls.contains(url))
            urls << url;
    }
    return urls;
}

}  // namespace

QString AskForSaveFile(QWidget* owner, const QString& current)
{
    QFileDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    // Qt's own dialog, so that it speaks the program's language and behaves the same everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    UseProgramLocale(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name that names no file is refused by the dialog itself, which says so.
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Wine and Proton keep their prefixes, and so the saves, under folders whose names begin
    // with a dot.
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    dialog.setSidebarUrls(SideBar(dialog.sidebarUrls()));
    dialog.setNameFilters({QString::fromUtf8(kSaveFilter), QString::fromUtf8(kAllFilesFilter)});
    // It opens in the folder of the last save chosen, with that save selected.
    const QFileInfo last(current);
    if (!last.filePath().isEmpty() && last.absoluteDir().exists()) {
        dialog.setDirectory(last.absolutePath());
        if (last.isFile()) {
            if (!QDir::match(QString::fromUtf8(kSavePattern), last.fileName()))
                dialog.selectNameFilter(QString::fromUtf8(kAllFilesFilter));
            dialog.selectFile(last.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

}  // namespace arcsaga
