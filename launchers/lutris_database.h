// Lutris's library, pga.db: each game's config file id, slug and folder. Read only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace arcsaga {

struct TLutrisGameRow {
    std::string configpath;           // the game file's name without ".yml"
    std::string slug;                 // "arcvale-saga"
    std::filesystem::path directory;  // the game's folder, what $GAMEDIR stands for; may be empty
};

// The games of a pga.db; empty when the file is not a regular file or not Lutris's database. The
// file is opened read-only and never written, also while Lutris has it open.
std::vector<TLutrisGameRow> ReadLutrisGames(const std::filesystem::path& database);

}  // namespace arcsaga
