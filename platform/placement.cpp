// The placement store: a screen's outer top, left, width and height under its key.
#include "platform/placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <exception>

#include "platform/form.h"
#include "platform/registry.h"

namespace arcsaga {

namespace {

QString KeyOf(const QString& keyName) { return QString::fromUtf8(kPlacementKeyBase) + keyName; }
QString ValueName(int index) { return QString::fromUtf8(kPlacementValues[index]); }

// True when some part of the rectangle lies on one of the screens.
bool OnSomeScreen(const QRect& placement)
{
    const QRect probe(placement.topLeft(),
                      QSize(std::max(1, placement.width()), std::max(1, placement.height())));
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&probe](const QScreen* screen) { return screen->geometry().intersects(probe); });
}

QRect PlacementOf(const TForm& form) { return {form.Left(), form.Top(), form.Width(), form.Height()}; }

void Apply(TForm& form, const QRect& placement)
{
    form.SetTop(placement.top());
    form.SetLeft(placement.left());
    form.SetWidth(placement.width());
    form.SetHeight(placement.height());
}

}  // namespace

void RestorePlacement(TForm& form, const QString& keyName)
{
    TRegistry registry;
    registry.SetRootKey(TRootKey::HKEY_LOCAL_MACHINE);
    registry.OpenKey(KeyOf(keyName), false);
    const QRect designed = PlacementOf(form);
    try {
        // Each value takes effect as it is read, so the ones before a failed read stay applied.
        form.SetTop(registry.ReadInteger(ValueName(0)));
        form.SetLeft(registry.ReadInteger(ValueName(1)));
        form.SetWidth(registry.ReadInteger(ValueName(2)));
        form.SetHeight(registry.ReadInteger(ValueName(3)));
    } catch (const std::exception&) {
        return;  // the form keeps what it has and stays screen-centred; no message
    }
    if (!OnSomeScreen(PlacementOf(form))) {
        Apply(form, designed);  // a monitor since removed: open centred at the designed size
        return;
    }
    form.SetPosition(TPosition::poDesigned);
}

void StorePlacement(TForm& form, const QString& keyName)
{
    TRegistry registry;
    registry.SetRootKey(TRootKey::HKEY_LOCAL_MACHINE);
    registry.OpenKey(KeyOf(keyName), true);
    const int values[] = {form.Top(), form.Left(), form.Width(), form.Height()};
    for (int i = 0; i < 4; ++i)
        registry.WriteInteger(ValueName(i), values[i]);  // a failure ends the store here
    registry.CloseKey();
}

}  // namespace arcsaga
