// Test support for the screens: a temporary folder and settings file of each test's own, save
// files in it, and the fields and buttons of a screen by what they are.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "savefile/save_identity.h"
#include "support/dialog_script.h"
#include "support/find_child.h"
#include "support/fresh_store.h"
#include "support/qt_printers.h"
#include "support/save_image.h"
#include "support/user_input.h"
#include "support/widget_names.h"

class QPushButton;
class QWidget;

namespace arcsaga {
class TMaskEdit;
}

namespace arcsaga::test {

class ScreenTest : public FreshStore {
protected:
    void TearDown() override;

    QString Path(const QString& name) const;
    // Writes a file of that content into the temporary folder and returns its path.
    QString WriteFile(const QString& name, const QByteArray& bytes) const;
    static QByteArray ReadFile(const QString& path);

    // A save-file image: size bytes of a filler pattern that matches no test record.
    static QByteArray Filler(int size);
    // A filler image of that size with a national-power record of kNationalValues at `at`.
    static QByteArray WithNationalRecord(int size, int at);
};

// The values of the national-power record that the tests of a whole road look for.
inline const std::vector<int> kNationalValues{10, 20, 30, 40};

// The save at path as a run resolves it, for a window that names the save searched.
TSaveIdentity SaveAt(const QString& path);

// Types kNationalValues into a national-power search screen's fields, Tab after each.
void TypeNationalSearch(const QWidget* screen);

// The masked field of the form for the layout's field i (from 0); fails the test if it is missing.
TMaskEdit* Field(const QWidget* form, int i);
// The form's push button of that objectName (see widget_names.h); fails the test if it is missing.
QPushButton* Button(const QWidget* form, const char* name);

}  // namespace arcsaga::test
