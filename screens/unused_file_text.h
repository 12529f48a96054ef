// How a launcher's file that the save search could not use is told to the player.
#pragma once

#include <QString>
#include <vector>

#include "launchers/unused_file.h"

namespace arcsaga {

// One sentence naming the launcher, the file and why, and that the places it names were not
// searched: 「Steam のファイル /…/libraryfolders.vdf
// は壊れているため、そこに書かれた場所を探せませんでした。」
QString UnusedFileText(const TUnusedFile& file);

// The sentences of every file, one a line; empty when there is none.
QString UnusedFilesText(const std::vector<TUnusedFile>& files);

}  // namespace arcsaga
