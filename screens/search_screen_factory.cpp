// Which unit is the search screen of which record kind.
#include "screens/search_screen_factory.h"

#include <stdexcept>
#include <string>

#include "screens/Unit3.h"
#include "screens/Unit8.h"

namespace arcsaga {

std::unique_ptr<TSearchScreen> NewSearchScreen(const TRecordKind& kind, QWidget* owner)
{
    if (&kind == &NationalPowerKind())
        return std::make_unique<TForm3>(owner);
    if (&kind == &StatusKind())
        return std::make_unique<TForm8>(owner);
    throw std::logic_error("no search screen for the record kind \"" + std::string(kind.key) + "\"");
}

}  // namespace arcsaga
