// A failed read of a launcher's file, as the player is told of it.
#include "launchers/unused_file.h"

namespace arcsaga {

std::optional<TUnusedFile> UnusedFileOf(const TFileRead& read, const std::string& launcher,
                                        const std::filesystem::path& file)
{
    switch (read.problem) {
    case TFileRead::TProblem::None:
    case TFileRead::TProblem::Missing: return std::nullopt;
    case TFileRead::TProblem::NotRegular:
        return TUnusedFile{launcher, file, TUnusedFile::TWhy::NotRegular, 0};
    case TFileRead::TProblem::Unreadable:
        return TUnusedFile{launcher, file, TUnusedFile::TWhy::Unreadable, read.error};
    }
    return std::nullopt;
}

}  // namespace arcsaga
