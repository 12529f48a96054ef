// The once-per-run notice of a settings file that cannot be written.
#include "platform/store_failure.h"

#include <QSet>

#include "platform/application.h"
#include "platform/deferred_notice.h"
#include "platform/registry.h"

namespace arcsaga {

namespace {

// The settings files whose failed write the user has been told of in this run.
QSet<QString>& ToldFiles()
{
    static QSet<QString> files;
    return files;
}

}  // namespace

void TellStoreFailureOnce(const ERegistryWriteError& error)
{
    if (ToldFiles().contains(error.File()))
        return;
    ToldFiles().insert(error.File());
    PostNotice(StoreFailureText(error.File(), error.Reason()), TApplication::Title(), TMsgIcon::Warning);
}

QString StoreFailureText(const QString& file, const QString& reason)
{
    return QStringLiteral("ウィンドウの位置を保存できませんでした。\n%1\n%2").arg(file, reason);
}

}  // namespace arcsaga
