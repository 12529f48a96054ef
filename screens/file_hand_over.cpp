// Routing a handed-over file to the open search screen, or keeping it for the next one.
#include "screens/file_hand_over.h"

#include <QApplication>
#include <QWidget>

#include "platform/last_save.h"
#include "platform/path_bytes.h"
#include "screens/search_screen.h"

namespace arcsaga {

namespace {

QString& Waiting()
{
    static QString path;
    return path;
}

TSearchScreen* OpenSearchScreen()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* screen = qobject_cast<TSearchScreen*>(window); screen != nullptr && screen->isVisible())
            return screen;
    }
    return nullptr;
}

}  // namespace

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

void HandOverFile(const QString& path)
{
    if (TSearchScreen* screen = OpenSearchScreen()) {
        Waiting().clear();
        screen->TakeHandedFile(path);
        return;
    }
    Waiting() = path;
    RememberSave(path);  // a store that cannot be written is told; the choice holds for the run
}

QString TakeHandOverNote(const QString& screenFile)
{
    if (Waiting().isEmpty() || Waiting() != screenFile)
        return {};
    Waiting().clear();
    return HandedOverNote(screenFile);
}

}  // namespace arcsaga
