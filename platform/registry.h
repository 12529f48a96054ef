// The settings store the placements and preferences live in: keys of values, in a per-user INI file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>

class QSettings;
class QVariant;

namespace arcsaga {

// A failed read or write of the store; its text names the value.
class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A write that did not reach the settings file: where (the file) and why (the system's reason).
class ERegistryWriteError : public ERegistryException {
public:
    ERegistryWriteError(const QString& valueName, const QString& file, const QString& reason);
    const QString& File() const { return file_; }
    const QString& Reason() const { return reason_; }

private:
    QString file_;
    QString reason_;
};

class TRegistry {
public:
    TRegistry();
    ~TRegistry();

    // Where the store lives; tests redirect it to a file of their own.
    static QString StoreFile();
    static void SetStoreFile(const QString& path);

    // Opens a key such as "SOFTWARE\KVT\ARCSAGA_E\UNIT1"; true when it exists (or was created).
    // A store file that cannot be parsed is first kept aside as "<file>.corrupt-YYYYMMDD-HHMMSS"
    // and a fresh one takes its place.
    bool OpenKey(const QString& key, bool canCreate);
    // Throws ERegistryException when the key or value is absent or not an integer.
    int ReadInteger(const QString& name) const;
    // Throws ERegistryWriteError, naming the value, when it cannot be written.
    void WriteInteger(const QString& name, int value);
    // The same for a text value; reads throw only when the key or value is absent.
    QString ReadString(const QString& name) const;
    void WriteString(const QString& name, const QString& value);
    // The same for bytes (kept as Qt's @ByteArray form); a text value reads as its UTF-8 bytes.
    QByteArray ReadBytes(const QString& name) const;
    void WriteBytes(const QString& name, const QByteArray& value);
    void CloseKey();

private:
    QVariant ReadValue(const QString& name) const;
    void WriteValue(const QString& name, const QVariant& value);

    QString key_;
    std::unique_ptr<QSettings> settings_;
};

}  // namespace arcsaga
