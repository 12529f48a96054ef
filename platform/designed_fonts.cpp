// Applies the "fontHeight" property of a form's widgets as pixel font sizes, parents first.
#include "platform/designed_fonts.h"

#include <QFont>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace arcsaga {

namespace {

// The widget counts itself, so a window without a parent gives 1, its child 2 and null 0.
int Depth(const QWidget* w)
{
    int depth = 0;
    for (; w; w = w->parentWidget()) ++depth;
    return depth;
}

void ApplyHeight(QWidget* w)
{
    const QVariant height = w->property("fontHeight");
    if (!height.isValid())
        return;
    // Starts from the font the widget has now, so only its size changes.
    QFont font = w->font();
    font.setPixelSize(std::abs(height.toInt()));
    w->setFont(font);
}

}  // namespace

void ApplyDesignedFonts(QWidget* root)
{
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // Setting a parent's font afterwards could still change its children's. The stable sort keeps
    // findChildren's order within a depth.
    std::stable_sort(widgets.begin(), widgets.end(),
                     [](const QWidget* a, const QWidget* b) { return Depth(a) < Depth(b); });
    ApplyHeight(root);
    for (QWidget* w : widgets) ApplyHeight(w);
}

}  // namespace arcsaga
