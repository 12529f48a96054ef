// Pixel font heights of a form's widgets, which a Designer file carries as a dynamic property.
#pragma once

class QWidget;

namespace arcsaga {

// Sets the pixel height of every widget's font that the Designer file gives as the dynamic
// property "fontHeight" (negative, as the screen tables give it); parents first, so children
// inherit it.
void ApplyDesignedFonts(QWidget* root);

}  // namespace arcsaga
