// The settings store on a per-user INI file: a key path is a group, values are integers or texts.
#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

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

QString Quoted(const QString& name) { return QStringLiteral("'%1'").arg(name); }

}  // namespace

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

QString TRegistry::StoreFile()
{
    if (!StoreFileOverride().isEmpty())
        return StoreFileOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/arcsaga-patch/arcsaga-patch.ini");
}

void TRegistry::SetStoreFile(const QString& path) { StoreFileOverride() = path; }

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    CloseKey();
    auto settings = std::make_unique<QSettings>(StoreFile(), QSettings::IniFormat);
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

QString TRegistry::ReadString(const QString& name) const
{
    if (!settings_)
        throw ERegistryException(QStringLiteral("キーが開かれていないため、値 %1 を読めません")
                                     .arg(Quoted(name)).toStdString());
    const QString path = key_ + QLatin1Char('/') + name;
    if (!settings_->contains(path))
        throw ERegistryException(QStringLiteral("値 %1 がありません").arg(Quoted(name)).toStdString());
    return settings_->value(path).toString();
}

int TRegistry::ReadInteger(const QString& name) const
{
    bool ok = false;
    const int value = ReadString(name).trimmed().toInt(&ok);
    if (!ok)
        throw ERegistryException(QStringLiteral("値 %1 は整数ではありません").arg(Quoted(name)).toStdString());
    return value;
}

void TRegistry::WriteInteger(const QString& name, int value) { WriteValue(name, value); }

void TRegistry::WriteString(const QString& name, const QString& value) { WriteValue(name, value); }

void TRegistry::WriteValue(const QString& name, const QVariant& value)
{
    const auto failed = [&name](const QString& reason) {
        return ERegistryException(QStringLiteral("値 %1 を書き込めません（%2）")
                                      .arg(Quoted(name), reason).toStdString());
    };
    if (!settings_)
        throw failed(QStringLiteral("キーが開かれていません"));
    if (!settings_->isWritable())
        throw failed(QDir::toNativeSeparators(StoreFile()));
    settings_->setValue(key_ + QLatin1Char('/') + name, value);
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        throw failed(QDir::toNativeSeparators(StoreFile()));
}

void TRegistry::CloseKey()
{
    if (settings_)
        settings_->sync();
    settings_.reset();
    key_.clear();
}

}  // namespace arcsaga
