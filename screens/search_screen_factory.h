// The search screen of each record kind, for the main menu.
#pragma once

#include <memory>

#include "patch/record_kind.h"

class QWidget;

namespace arcsaga {

class TSearchScreen;

// A new search screen of the kind, owned by owner. Throws std::logic_error for a kind that has
// no screen.
std::unique_ptr<TSearchScreen> NewSearchScreen(const TRecordKind& kind, QWidget* owner);

}  // namespace arcsaga
