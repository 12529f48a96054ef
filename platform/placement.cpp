// The placement store: a screen's outer top, left, width and height under its key.
#include "platform/placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/registry.h"
#include "platform/store_failure.h"

namespace arcsaga {

namespace {

QString KeyOf(const QString& keyName)
{
    return QString::fromUtf8(kPlacementKeyBase) + keyName;
}
QString ValueName(int index)
{
    return QString::fromUtf8(kPlacementValues[index]);
}

// Whether [from, from + length) lies within [areaFrom, areaFrom + areaLength), in 64 bits: stored
// values may be anything an int holds.
bool Within(std::int64_t from, std::int64_t length, std::int64_t areaFrom, std::int64_t areaLength)
{
    return from >= areaFrom && from + length <= areaFrom + areaLength;
}

}  // namespace

bool PlacementIsUsable(int top, int left, int width, int height, int designedWidth, int designedHeight)
{
    if (width < designedWidth || height < designedHeight)
        return false;
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
        const QRect area = screen->availableGeometry();
        return Within(left, width, area.left(), area.width()) &&
               Within(top, height, area.top(), area.height());
    });
}

void RestorePlacement(TForm& form, const QString& keyName)
{
    TRegistry registry;
    registry.OpenKey(KeyOf(keyName), false);
    std::array<int, 4> stored{};  // top, left, width, height
    try {
        for (int i = 0; i < 4; ++i) stored[i] = registry.ReadInteger(ValueName(i));
    } catch (const ERegistryException&) {
        return;  // a missing or broken placement: designed size, screen-centred; no message
    }
    const auto [top, left, width, height] = stored;
    // The frame a window manager puts around the form is not known before it is shown: the
    // designed client size is the least outer size any frame gives.
    if (!PlacementIsUsable(top, left, width, height, form.width(), form.height()))
        return;  // it would hide or swamp the window: as if none were stored
    form.SetTop(top);
    form.SetLeft(left);
    form.SetWidth(width);
    form.SetHeight(height);
    form.SetPosition(TPosition::poDesigned);
}

void StorePlacement(TForm& form, const QString& keyName)
{
    TRegistry registry;
    registry.OpenKey(KeyOf(keyName), true);
    const int values[] = {form.Top(), form.Left(), form.Width(), form.Height()};
    try {
        for (int i = 0; i < 4; ++i)
            registry.WriteInteger(ValueName(i), values[i]);  // a failure ends the store here
        registry.CloseKey();
    } catch (const ERegistryWriteError& error) {
        TellStoreFailureOnce(error);
    }
}

}  // namespace arcsaga
