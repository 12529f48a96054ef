// A launcher's own file that the save search could not use. The places it names are not searched,
// so the player is told of it rather than left to wonder where a save went.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "launchers/regular_file.h"

namespace arcsaga {

struct TUnusedFile {
    enum class TWhy {
        NotRegular,  // a folder, a FIFO, a device or a socket at its name
        Unreadable,  // it could not be opened or read (error)
        Broken,      // read, but not in its format (cut off, another kind of file)
    };
    std::string launcher;  // "Steam", "Lutris", "Bottles", "Heroic"
    std::filesystem::path file;
    TWhy why = TWhy::Broken;
    int error = 0;  // the errno of Unreadable

    bool operator==(const TUnusedFile&) const = default;
};

// The unused file a failed read makes, or nullopt for a read that gave the text or found nothing
// there (a launcher that keeps no such file).
std::optional<TUnusedFile> UnusedFileOf(const TFileRead& read, const std::string& launcher,
                                        const std::filesystem::path& file);

}  // namespace arcsaga
