// The help window: a QTextBrowser over the HTML help page, one per owner.
#include "platform/help_viewer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/message_box.h"

namespace arcsaga {

namespace {

// The path lives in a function-local static, built on the first call. The reference handed out is
// what SetHelpFile writes through and HelpFile reads.
QString& HelpFileStore()
{
    static QString file;
    return file;
}

const char* const kHelpWindowName = "HelpWindow";

// Finds the owner's help window by its object name among direct children, or builds one. Without
// an owner there is nothing to search, so each call makes a new window.
QDialog* HelpWindowOf(QWidget* owner)
{
    if (owner) {
        if (auto* existing =
                owner->findChild<QDialog*>(QLatin1String(kHelpWindowName), Qt::FindDirectChildrenOnly))
            return existing;
    }
    auto* window = new QDialog(owner);
    window->setObjectName(QLatin1String(kHelpWindowName));
    window->setWindowTitle(QStringLiteral("ヘルプ"));
    window->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    window->setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    auto* browser = new QTextBrowser(window);
    browser->setObjectName(QStringLiteral("HelpBrowser"));
    browser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    window->resize(560, 480);
    // An owned window is only hidden by closing and is found again next time; its owner deletes
    // it. One without an owner has to delete itself.
    if (!owner)
        window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

}  // namespace

QString HelpFile()
{
    return HelpFileStore();
}

void SetHelpFile(const QString& path)
{
    HelpFileStore() = path;
}

QString DefaultHelpFile()
{
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    // Only the last suffix is dropped: "game.v2.exe" gives "game.v2.html".
    const QString name = exe.completeBaseName() + QStringLiteral(".html");
    const QString beside = QDir(exe.absolutePath()).filePath(name);
    // From /usr/bin this leads to /usr/share/arcsaga-patch/ once cleanPath has folded the "..".
    const QString installed =
        QDir(exe.absolutePath()).filePath(QStringLiteral("../share/arcsaga-patch/") + name);
    if (!QFileInfo(beside).isFile() && QFileInfo(installed).isFile())
        return QDir::cleanPath(installed);
    return beside;
}

QString HelpContextAnchor(int context)
{
    return QStringLiteral("context-%1").arg(context);
}

bool ShowHelpContext(int context, QWidget* owner)
{
    const QString file = HelpFile();
    // isFile also turns away a directory.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        ShowMessageBox(
            QStringLiteral("ヘルプ ファイル「%1」が見つかりません。").arg(QDir::toNativeSeparators(file)),
            QStringLiteral("ヘルプ"), TMsgIcon::Warning);
        return false;
    }
    // A window under an application-modal one takes no input: the help goes with the modal window.
    if (QWidget* modal = QApplication::activeModalWidget())
        owner = modal;
    QDialog* window = HelpWindowOf(owner);
    // HelpWindowOf gives the browser this same object name; if the two differ, the result is null
    // and setSource below crashes.
    auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
    // fromLocalFile keeps a "#" in the path from being read as the start of the fragment.
    QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    url.setFragment(HelpContextAnchor(context));
    browser->setSource(url);
    browser->scrollToAnchor(HelpContextAnchor(context));
    window->show();
    // show does nothing for a window already open, perhaps behind others, so it is raised and
    // activated too.
    window->raise();
    window->activateWindow();
    return true;
}

}  // namespace arcsaga
