// A file's name as bytes, shown readably: the bytes that are UTF-8 as their characters, each
// other byte as \xNN, so that a name no text encoding can show is still told apart and never
// turned into another file's name.
#pragma once

#include <QString>

#include <string_view>

namespace arcsaga {

QString ReadablePath(std::string_view bytes);

}  // namespace arcsaga
