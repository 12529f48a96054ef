// The last save chosen: this run's choice, else the one in the settings store.
#include "platform/last_save.h"

#include <sys/stat.h>

#include "platform/path_bytes.h"
#include "platform/registry.h"
#include "platform/store_failure.h"

namespace arcsaga {

namespace {

// This run's choice, with the store it was made for: a test (or a later store) that points
// the settings elsewhere does not see it.
struct TRunChoice {
    QString store;
    QString path;
};

TRunChoice& RunChoice()
{
    static TRunChoice choice;
    return choice;
}

QString KeyName()
{
    return QString::fromUtf8(kLastSaveKey);
}
QString ValueName()
{
    return QString::fromUtf8(kLastSaveValue);
}

QString StoredLastSave()
{
    TRegistry registry;
    if (!registry.OpenKey(KeyName(), false))
        return {};
    try {
        return PathFromBytes(registry.ReadBytes(ValueName()));
    } catch (const ERegistryException&) {
        return {};  // nothing stored yet
    }
}

}  // namespace

QString LastSaveChosen()
{
    const TRunChoice& choice = RunChoice();
    return choice.store == TRegistry::StoreFile() ? choice.path : StoredLastSave();
}

QString LastSave()
{
    const QString path = LastSaveChosen();
    struct stat st {};
    return !path.isEmpty() && stat(PathBytes(path).constData(), &st) == 0 && S_ISREG(st.st_mode) ? path
                                                                                                 : QString();
}

void RememberSave(const QString& path)
{
    RunChoice() = {TRegistry::StoreFile(), path};
    TRegistry registry;
    registry.OpenKey(KeyName(), true);
    try {
        // A name that is not UTF-8 is kept as its bytes: the settings file's text would lose them.
        const QByteArray bytes = PathBytes(path);
        if (QString::fromUtf8(bytes) == path)
            registry.WriteString(ValueName(), path);
        else
            registry.WriteBytes(ValueName(), bytes);
        registry.CloseKey();
    } catch (const ERegistryWriteError& error) {
        TellStoreFailureOnce(error);  // the choice holds for this run all the same
    }
}

}  // namespace arcsaga
