// The save files' open dialog: its mode, filters and starting folder.
#include "screens/save_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/file_dialog_locale.h"

namespace arcsaga {

namespace {

const char* const kSavePattern = "avsave*.dat";
const char* const kSaveFilter = "セーブデータ（avsave*.dat） (avsave*.dat)";
const char* const kAllFilesFilter = "すべてのファイル (*)";

}  // namespace

void PrepareSaveDialog(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    UseProgramLocale(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QString::fromUtf8(kSaveFilter), QString::fromUtf8(kAllFilesFilter)});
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
