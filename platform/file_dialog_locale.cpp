// The file dialog's size and date columns in the program's locale.
#include "platform/file_dialog_locale.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace arcsaga {

namespace {

// The columns of QFileSystemModel.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

class TProgramLocaleModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Null for a source of another type; every cell then goes through the base class
        // unchanged.
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files != nullptr) {
            // The file model knows only its own indexes, so the proxy's index is translated before
            // it is asked for a date or size.
            const QModelIndex source = mapToSource(index);
            if (index.column() == kDateColumn)
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
            // A folder falls through to the base class and keeps what the file model shows for it,
            // instead of getting a byte count.
            if (index.column() == kSizeColumn && !files->isDir(source))
                return QLocale().formattedDataSize(files->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

void UseProgramLocale(QFileDialog& dialog)
{
    dialog.setProxyModel(new TProgramLocaleModel(&dialog));
}

}  // namespace arcsaga
