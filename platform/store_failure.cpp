// The once-per-run notice of a settings file that cannot be written.
#include "platform/store_failure.h"

#include "platform/application.h"
#include "platform/notice_topics.h"
#include "platform/registry.h"

namespace arcsaga {

void TellStoreFailureOnce(const ERegistryWriteError& error)
{
    TellOnce(TNoticeTopic::SettingsNotStored, error.File(), StoreFailureText(error.File(), error.Reason()),
             TApplication::Title(), TMsgIcon::Warning);
}

QString StoreFailureText(const QString& file, const QString& reason)
{
    return QStringLiteral("ウィンドウの位置を保存できませんでした。\n%1\n%2").arg(file, reason);
}

}  // namespace arcsaga
