// The handed-over file kept for the next search screen, and the notes that tell of one.
#include "screens/handed_file.h"

#include "platform/last_save.h"
#include "platform/path_bytes.h"

namespace arcsaga {

namespace {

QString& Waiting()
{
    static QString path;
    return path;
}

}  // namespace

void KeepHandedFile(const QString& path)
{
    Waiting() = path;
    RememberSave(path);  // a store that cannot be written is told; the choice holds for the run
}

void ForgetHandedFile()
{
    Waiting().clear();
}

QString TakeHandOverNote(const QString& screenFile)
{
    if (Waiting().isEmpty() || Waiting() != screenFile)
        return {};
    Waiting().clear();
    return HandedOverNote(screenFile);
}

QString HandedOverNote(const QString& path)
{
    return QStringLiteral("別に起動されたプログラムから渡されたファイル %1 を選びました")
        .arg(ShownFileName(path));
}

QString HandedOverAfterSearchNote(const QString& path)
{
    return QStringLiteral("別に起動されたプログラムから渡されたファイル %1 を、検索が終わってから選びます")
        .arg(ShownFileName(path));
}

}  // namespace arcsaga
