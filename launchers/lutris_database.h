// Lutris's library, pga.db: each game's config file id, slug and folder. Read only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "launchers/unused_file.h"

namespace arcsaga {

struct TLutrisGameRow {
    std::string configpath;           // the game file's name without ".yml"
    std::string slug;                 // "arcvale-saga"
    std::filesystem::path directory;  // the game's folder, what $GAMEDIR stands for; may be empty
};

// The games of a pga.db; empty when the file is missing, not a regular file or not Lutris's
// database. The file is opened read-only and never written, also while Lutris has it open. A file
// there that could not be used is put into unused when given.
std::vector<TLutrisGameRow> ReadLutrisGames(const std::filesystem::path& database,
                                            std::optional<TUnusedFile>* unused = nullptr);

}  // namespace arcsaga
