// Test helper: a form's widget by its objectName; a missing one fails the test, naming it.
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace arcsaga::test {

// Thrown once a missing widget has failed the test, so that no caller goes on with a null pointer.
// GoogleTest ends the test body with it; the dialog script ends the step that threw it.
class EMissingChild : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The child of that class and objectName; a renamed or missing widget fails the test with the
// name and the parent's objectName, and throws EMissingChild.
template <class T>
T* FindChild(const QObject* parent, const QString& name)
{
    T* child = parent != nullptr ? parent->findChild<T*>(name) : nullptr;
    if (child == nullptr) {
        const std::string what =
            "no " + std::string(T::staticMetaObject.className()) + " named \"" + name.toStdString() +
            "\" in \"" + (parent != nullptr ? parent->objectName().toStdString() : "(no parent)") + "\"";
        ADD_FAILURE() << what;
        throw EMissingChild(what);
    }
    return child;
}

template <class T>
T* FindChild(const QObject* parent, const char* name)
{
    return FindChild<T>(parent, QString::fromLatin1(name));
}

}  // namespace arcsaga::test
