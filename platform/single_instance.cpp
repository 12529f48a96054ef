// The single-instance guard on QLockFile, held for the whole life of the process.
#include "platform/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace arcsaga {

QString TSingleInstance::LockPath(const QString& name, const QString& folder)
{
    QString where = folder;
    if (where.isEmpty())
        where = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (where.isEmpty())
        where = QDir::tempPath();
    return where + QStringLiteral("/arcsaga-patch-%1.lock").arg(name);
}

TSingleInstance::TSingleInstance(const QString& name, const QString& folder)
    : lock_(std::make_unique<QLockFile>(LockPath(name, folder)))
{
    // Held for the life of the process: never stale by age, only when its owner is gone.
    lock_->setStaleLockTime(0);
    acquired_ = lock_->tryLock(0);
    if (!acquired_ && lock_->error() != QLockFile::LockFailedError)
        throw ESingleInstanceError(
            QStringLiteral("多重起動防止のロック %1 を作成できません")
                .arg(QDir::toNativeSeparators(LockPath(name, folder)))
                .toStdString());
}

TSingleInstance::~TSingleInstance() = default;

}  // namespace arcsaga
