// The settings store on a per-user INI file: a key path is a group, values are integers or texts.
#include "platform/registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os_error_text.h"

namespace arcsaga {

namespace {

QString& StoreFileOverride()
{
    static QString path;
    return path;
}

QString GroupOf(const QString& key)
{
    QString group = key;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return group;
}

QString Quoted(const QString& name)
{
    return QStringLiteral("'%1'").arg(name);
}

// Makes the folders of the path as the store would; the errno of the first that fails, or 0.
int MakeFolders(const QString& folder)
{
    const QStringList parts = QDir::cleanPath(folder).split(QLatin1Char('/'));
    QString path;
    for (const QString& part : parts) {
        path += part.isEmpty() && path.isEmpty() ? QStringLiteral("/") : part + QLatin1Char('/');
        const QByteArray native = QFile::encodeName(path);
        struct stat st {};
        if (stat(native.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return ENOTDIR;
            continue;
        }
        if (errno != ENOENT)
            return errno;
        if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

// Why the store file cannot be written, found by doing what the store does: make its folder,
// open the file, write a new file beside it. 0 when every step works.
int WriteProblem(const QString& file)
{
    const QFileInfo info(file);
    if (const int error = MakeFolders(info.absolutePath()))
        return error;
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    struct stat st {};
    if (stat(native.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return EISDIR;
        const int fd = open(native.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0)
            return errno;
        close(fd);
    }
    QByteArray probe = QFile::encodeName(info.absolutePath()) + "/.arcsaga-patch-probe-XXXXXX";
    const int fd = mkstemp(probe.data());
    if (fd < 0)
        return errno;
    int error = 0;
    const char block[4096] = {};
    if (write(fd, block, sizeof block) < 0 || fsync(fd) != 0)
        error = errno;
    close(fd);
    unlink(probe.constData());
    return error;
}

QString WriteProblemText(const QString& file)
{
    const int error = WriteProblem(file);
    return error != 0 ? OsErrorText(error) : QStringLiteral("原因を特定できませんでした");
}

// Renames a store file that cannot be parsed to "<file>.corrupt-YYYYMMDD-HHMMSS" (with "-2",
// "-3" ... when that name is taken), so that nothing of it is lost and a fresh file takes its place.
void KeepAside(const QString& file)
{
    const QString base = file + QStringLiteral(".corrupt-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside) && n < 100; ++n) aside = base + QStringLiteral("-%1").arg(n);
    QFile::rename(file, aside);  // when it cannot be renamed, a failed write will say so
}

std::unique_ptr<QSettings> OpenStore()
{
    const QString file = TRegistry::StoreFile();
    auto settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    settings->allKeys();  // the file is read on first use; its status says how that went
    if (settings->status() != QSettings::FormatError)
        return settings;
    settings.reset();
    KeepAside(file);
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

}  // namespace

ERegistryWriteError::ERegistryWriteError(const QString& valueName, const QString& file, const QString& reason)
    : ERegistryException(QStringLiteral("値 %1 を書き込めません: %2: %3")
                             .arg(Quoted(valueName), file, reason)
                             .toStdString()),
      file_(file),
      reason_(reason)
{
}

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

QString TRegistry::StoreFile()
{
    if (!StoreFileOverride().isEmpty())
        return StoreFileOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/arcsaga-patch/arcsaga-patch.ini");
}

void TRegistry::SetStoreFile(const QString& path)
{
    StoreFileOverride() = path;
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    CloseKey();
    auto settings = OpenStore();
    const QString group = GroupOf(key);
    settings->beginGroup(group);
    const bool exists = !settings->childKeys().isEmpty() || !settings->childGroups().isEmpty();
    settings->endGroup();
    if (!exists && !canCreate)
        return false;
    key_ = group;
    settings_ = std::move(settings);
    return true;
}

QVariant TRegistry::ReadValue(const QString& name) const
{
    if (!settings_)
        throw ERegistryException(
            QStringLiteral("キーが開かれていないため、値 %1 を読めません").arg(Quoted(name)).toStdString());
    const QString path = key_ + QLatin1Char('/') + name;
    if (!settings_->contains(path))
        throw ERegistryException(QStringLiteral("値 %1 がありません").arg(Quoted(name)).toStdString());
    return settings_->value(path);
}

QString TRegistry::ReadString(const QString& name) const
{
    return ReadValue(name).toString();
}

QByteArray TRegistry::ReadBytes(const QString& name) const
{
    const QVariant value = ReadValue(name);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
}

void TRegistry::WriteBytes(const QString& name, const QByteArray& value)
{
    WriteValue(name, value);
}

int TRegistry::ReadInteger(const QString& name) const
{
    bool ok = false;
    const int value = ReadString(name).trimmed().toInt(&ok);
    if (!ok)
        throw ERegistryException(
            QStringLiteral("値 %1 は整数ではありません").arg(Quoted(name)).toStdString());
    return value;
}

void TRegistry::WriteInteger(const QString& name, int value)
{
    WriteValue(name, value);
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
    WriteValue(name, value);
}

void TRegistry::WriteValue(const QString& name, const QVariant& value)
{
    const QString file = QDir::toNativeSeparators(StoreFile());
    if (!settings_)
        throw ERegistryWriteError(name, file, QStringLiteral("キーが開かれていません"));
    if (!settings_->isWritable())
        throw ERegistryWriteError(name, file, WriteProblemText(StoreFile()));
    settings_->setValue(key_ + QLatin1Char('/') + name, value);
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        throw ERegistryWriteError(name, file, WriteProblemText(StoreFile()));
}

void TRegistry::CloseKey()
{
    if (settings_)
        settings_->sync();
    settings_.reset();
    key_.clear();
}

}  // namespace arcsaga
