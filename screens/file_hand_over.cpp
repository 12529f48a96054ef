// Routing a handed-over file to the open search screen, or keeping it for the next one.
#include "screens/file_hand_over.h"

#include <QApplication>
#include <QWidget>

#include "screens/handed_file.h"
#include "screens/search_screen.h"

namespace arcsaga {

namespace {

TSearchScreen* OpenSearchScreen()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* screen = qobject_cast<TSearchScreen*>(window); screen != nullptr && screen->isVisible())
            return screen;
    }
    return nullptr;
}

}  // namespace

void HandOverFile(const QString& path)
{
    if (TSearchScreen* screen = OpenSearchScreen()) {
        ForgetHandedFile();
        screen->TakeHandedFile(path);
        return;
    }
    KeepHandedFile(path);
}

}  // namespace arcsaga
