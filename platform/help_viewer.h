// The help viewer: the program's HTML help page shown at a topic in a help window.
#pragma once

#include <QString>

class QWidget;

namespace arcsaga {

// The help page the application uses; empty until set.
QString HelpFile();
void SetHelpFile(const QString& path);

// Where the help page of the running executable is: its name with ".html" next to it, else the
// same name in <prefix>/share/arcsaga-patch/ of an installed copy. The first when neither exists.
QString DefaultHelpFile();

// The anchor of a help context in the page ("context-1").
QString HelpContextAnchor(int context);

// Shows the help file at the topic in the help window owned by owner (one per owner, reused);
// a missing page is reported in a message box and nothing else happens. True when shown.
bool ShowHelpContext(int context, QWidget* owner);

}  // namespace arcsaga
