// The sentences of the launchers' files passed over.
#include "screens/unused_file_text.h"

#include <QStringList>

#include "platform/os_error_text.h"
#include "platform/path_bytes.h"

namespace arcsaga {

// Picks a Japanese sentence by the reason a launcher's file was passed over, adding the system's
// error text only for an unreadable one; a list becomes these sentences in its own order.
QString UnusedFileText(const TUnusedFile& file)
{
    const QString launcher =
        QString::fromUtf8(file.launcher.data(), static_cast<qsizetype>(file.launcher.size()));
    const QString path = ReadablePath(file.file.native());
    switch (file.why) {
    case TUnusedFile::TWhy::NotRegular:
        // One arg call fills every place in a single pass, so a path that itself contains %1 is
        // left intact.
        return QStringLiteral(
                   "%1 のファイル %2 "
                   "は通常のファイルではないため読まず、そこに書かれた場所を探せませんでした。")
            .arg(launcher, path);
    case TUnusedFile::TWhy::Unreadable:
        return QStringLiteral(
                   "%1 のファイル %2 を読めなかったため（%3）、そこに書かれた場所を探せませんでした。")
            .arg(launcher, path, OsErrorText(file.error));
    // Leaves the switch for the return below, which also covers a value outside the enumerators.
    case TUnusedFile::TWhy::Broken: break;
    }
    return QStringLiteral("%1 のファイル %2 は壊れているため、そこに書かれた場所を探せませんでした。")
        .arg(launcher, path);
}

QString UnusedFilesText(const std::vector<TUnusedFile>& files)
{
    QStringList lines;
    for (const TUnusedFile& file : files) lines << UnusedFileText(file);
    // Breaks stand only between sentences: three files give two, with none at the end.
    return lines.join(QLatin1Char('\n'));
}

}  // namespace arcsaga
