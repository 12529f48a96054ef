// Which save the user chose: the path as chosen, the real file it names, and that file's identity.
#pragma once

#include <cstdint>
#include <string>

namespace arcsaga {

struct TSaveIdentity {
    std::string chosenPath;  // as the user chose it (through a link, relative, ...)
    std::string realPath;    // absolute, every link followed; the chosen path when it names nothing
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool found = false;  // whether the path named a file when it was resolved

    bool operator==(const TSaveIdentity&) const = default;
};

// Resolves the chosen path once, when a save is chosen: the run, the history (its records and
// its queries), the backup lookup and the history window all take the save from this value.
// Never throws: a path that names nothing gives found false and the path itself as realPath.
TSaveIdentity ResolveSaveIdentity(const std::string& chosenPath);

}  // namespace arcsaga
